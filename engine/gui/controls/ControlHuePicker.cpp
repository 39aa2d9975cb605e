// engine::extension::ControlHuePicker: the hue and the marker on its ring, and touches.
#include "gui/controls/ControlHuePicker.h"

#include "gui/controls/ControlUtils.h"
#include "scene/Sprite.h"

#include <cmath>

namespace engine {
namespace extension {

namespace {

// The ring a touch must land on: a band round a point 10 to the left of the picker's origin.
constexpr double kRingInner = 59.0;
constexpr double kRingOuter = 80.0;
// Both limits are exclusive. A location at (60, 0) is 70 from this point and lands on the ring;
// one at (45, 0) is 55 away and falls in the hole.
constexpr double kRingCentreX = -10.0;
// How far inside the ring's outer edge the marker runs.
constexpr float kMarkerInset = 15.0f;

} // namespace

ControlHuePicker* ControlHuePicker::create(Node* target, Vec2 pos)
{
    return createInitialised<ControlHuePicker>(
        [&](ControlHuePicker* picker) { return picker->initWithTargetAndPos(target, pos); });
}

ControlHuePicker::~ControlHuePicker()
{
    removeAllChildrenWithCleanup(true);
}

bool ControlHuePicker::initWithTargetAndPos(Node* target, Vec2 pos)
{
    if (!Control::init())
        return false;
    // The ring is anchored at its lower-left corner and the marker at its middle, so setPosition
    // on the marker puts its centre on the ring.
    setBackground(ControlUtils::addSpriteToTarget("huePickerBackground.png", target, pos, Vec2::ZERO));
    setSlider(ControlUtils::addSpriteToTarget("colourPicker.png", target, pos, Vec2(0.5f, 0.5f)));
    if (!_background || !_slider)
        return false;
    _slider->setPosition(Vec2(pos.x, pos.y + _background->getBoundingBox().size.height * 0.5f));
    _startPos = pos;
    _hue = 0;
    _huePercentage = 0;
    return true;
}

// Stores nothing that lasts by itself: setHuePercentage works _hue out again from the fraction, so
// 90 degrees passes through as 0.25. Sends no event.
void ControlHuePicker::setHue(float hueValue)
{
    _hue = hueValue;
    setHuePercentage(_hue / 360.0f);
}

// Reads _background without a check, so callers must have made sure of it first.
Vec2 ControlHuePicker::ringCentre() const
{
    const Size size = _background->getBoundingBox().size;
    return Vec2(_startPos.x + size.width * 0.5f, _startPos.y + size.height * 0.5f);
}

void ControlHuePicker::setHuePercentage(float hueValueInPercent)
{
    // Not held to 0 to 1: 1.25 is kept as 450 degrees, though the marker stands where 0.25 puts
    // it.
    _huePercentage = hueValueInPercent;
    _hue = _huePercentage * 360.0f;
    if (!_background || !_slider)
        return;
    // The hue of a grey is not a number: the marker stays where it was.
    if (!std::isfinite(_huePercentage))
        return;
    const Vec2 centre = ringCentre();
    const float limit = _background->getBoundingBox().size.width * 0.5f - kMarkerInset;
    // Hue 0 lies on the left: 0 gives -180 degrees, 0.25 gives -90 (bottom), 0.5 gives 0 (right)
    // and 0.75 gives 90 (top).
    const double angle = (_huePercentage * 360.0 - 180.0) * kControlPi / 180.0;
    _slider->setPosition(Vec2(centre.x + limit * static_cast<float>(std::cos(angle)),
                              centre.y + limit * static_cast<float>(std::sin(angle))));
}

void ControlHuePicker::setBackground(Sprite* sprite)
{
    _background = sprite;
}

void ControlHuePicker::setSlider(Sprite* sprite)
{
    _slider = sprite;
}

void ControlHuePicker::setEnabled(bool enabled)
{
    Control::setEnabled(enabled);
    if (_slider)
        _slider->setOpacity(enabled ? 255 : kControlDisabledOpacity);
}

bool ControlHuePicker::checkSliderPosition(Vec2 location)
{
    const double dx = static_cast<double>(location.x) - kRingCentreX;
    const double dy = location.y;
    const double distance = std::sqrt(dx * dx + dy * dy);
    // Written as a negated test so that a distance that is not a number is refused too.
    if (!(distance > kRingInner && distance < kRingOuter))
        return false;
    const Vec2 centre = ringCentre();
    // Adding 180 undoes the shift in setHuePercentage, so the marker ends up in the direction of
    // the touch: straight right of the centre is 0 + 180, hue 180.
    const double angle =
        std::atan2(location.y - centre.y, location.x - centre.x) * 180.0 / kControlPi + 180.0;
    setHue(static_cast<float>(angle));
    // Sent after setHue, so a listener reads the new hue. Only touches send; setting the hue from
    // code is silent.
    sendActionsForControlEvents(EventType::VALUE_CHANGED);
    return true;
}

bool ControlHuePicker::onTouchBegan(Touch* touch, Event*)
{
    if (!isEnabled() || !isVisible() || !_background)
        return false;
    return checkSliderPosition(getTouchLocation(touch));
}

// Locations off the ring change nothing: the hue holds until the finger comes back onto the band.
void ControlHuePicker::onTouchMoved(Touch* touch, Event*)
{
    if (_background)
        checkSliderPosition(getTouchLocation(touch));
}

} // namespace extension
} // namespace engine
