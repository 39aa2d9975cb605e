// engine::extension::ControlSaturationBrightnessPicker: the square's pictures, the marker's place
// for a colour, and touches.
#include "gui/controls/ControlSaturationBrightnessPicker.h"

#include "scene/Sprite.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace extension {

namespace {

// The box starts this far inside the picture's lower-left corner.
constexpr int kBoxInset = 35;

} // namespace

ControlSaturationBrightnessPicker* ControlSaturationBrightnessPicker::create(Node* target, Vec2 pos)
{
    return createInitialised<ControlSaturationBrightnessPicker>(
        [&](ControlSaturationBrightnessPicker* picker) { return picker->initWithTargetAndPos(target, pos); });
}

ControlSaturationBrightnessPicker::~ControlSaturationBrightnessPicker()
{
    removeAllChildrenWithCleanup(true);
}

bool ControlSaturationBrightnessPicker::initWithTargetAndPos(Node* target, Vec2 pos)
{
    if (!Control::init())
        return false;
    // These members are plain pointers and hold no reference: the target must keep the sprites for
    // as long as the picker uses them.
    _background = ControlUtils::addSpriteToTarget("colourPickerBackground.png", target, pos, Vec2::ZERO);
    _overlay = ControlUtils::addSpriteToTarget("colourPickerOverlay.png", target, pos, Vec2::ZERO);
    _shadow = ControlUtils::addSpriteToTarget("colourPickerShadow.png", target, pos, Vec2::ZERO);
    _slider = ControlUtils::addSpriteToTarget("colourPicker.png", target, pos, Vec2(0.5f, 0.5f));
    if (!_background || !_overlay || !_shadow || !_slider)
        return false;
    _startPos = pos;
    _boxPos = kBoxInset;
    // Half the picture's unscaled width, cut to a whole number: a width of 151 gives a box of 75.
    _boxSize = static_cast<int>(_background->getContentSize().width * 0.5f);
    return true;
}

void ControlSaturationBrightnessPicker::setEnabled(bool enabled)
{
    Control::setEnabled(enabled);
    if (_slider)
        _slider->setOpacity(enabled ? 255 : kControlDisabledOpacity);
}

void ControlSaturationBrightnessPicker::updateBackgroundForHSV(HSV hsv)
{
    if (!_background)
        return;
    // `hsv` is a copy, so the caller's colour keeps its saturation and brightness; only the hue
    // reaches the tint.
    hsv.s = 1;
    hsv.v = 1;
    _background->setColor(color3BFromRGBA(ControlUtils::rgbFromHsv(hsv)));
}

void ControlSaturationBrightnessPicker::updateSliderForHSV(HSV hsv)
{
    if (!_background)
        return;
    const float box = static_cast<float>(_boxSize);
    // Saturation runs against x. In a box of 100, saturation 0.25 and brightness 0.5 put the
    // marker 75 right of and 50 above the box's corner. No event is sent on this path.
    const Vec2 position(_startPos.x + _boxPos + box * static_cast<float>(1.0 - hsv.s),
                        _startPos.y + _boxPos + box * static_cast<float>(hsv.v));
    updateSliderPosition(position);
}

Vec2 ControlSaturationBrightnessPicker::pictureCentre() const
{
    const Size size = _background->getBoundingBox().size;
    return Vec2(_startPos.x + size.width * 0.5f, _startPos.y + size.height * 0.5f);
}

void ControlSaturationBrightnessPicker::updateSliderPosition(Vec2 location)
{
    const Vec2 centre = pictureCentre();
    const float limit = _background->getBoundingBox().size.width * 0.5f;
    const float dx = location.x - centre.x;
    const float dy = location.y - centre.y;
    // Too far out, the point moves to the rim in the same direction: with a limit of 100, an
    // offset of (300, 400) becomes (60, 80). checkSliderPosition has already turned such touches
    // away, so this matters for updateSliderForHSV.
    if (std::sqrt(dx * dx + dy * dy) > limit) {
        const float angle = std::atan2(dy, dx);
        location = Vec2(centre.x + limit * std::cos(angle), centre.y + limit * std::sin(angle));
    }
    // Placed before the location is held to the box, so the marker may stand outside the box,
    // within the circle, while the values stay at the box's edge.
    _slider->setPosition(location);

    // One point more upwards than sideways: the top edge reads as full brightness, the right
    // edge stops one point short of no saturation.
    const float left = _startPos.x + _boxPos;
    const float bottom = _startPos.y + _boxPos;
    location.x = std::min(std::max(location.x, left), left + _boxSize - 1);
    location.y = std::min(std::max(location.y, bottom), bottom + _boxSize);

    // The location is already at or beyond the left and bottom edges, so fabs only drops the minus
    // sign. In a box of 80, a point 20 right and 60 up gives saturation 0.75 and brightness 0.75.
    _saturation = 1.0f - std::fabs((left - location.x) / static_cast<float>(_boxSize));
    _brightness = std::fabs((bottom - location.y) / static_cast<float>(_boxSize));
}

bool ControlSaturationBrightnessPicker::checkSliderPosition(Vec2 location)
{
    const Vec2 centre = pictureCentre();
    const float radius = _background->getBoundingBox().size.width * 0.5f;
    const float dx = location.x - centre.x;
    const float dy = location.y - centre.y;
    // The test uses the whole picture's circle, not the box, so touches beside the box still count
    // and pick its nearest edge.
    if (std::sqrt(dx * dx + dy * dy) > radius)
        return false;
    updateSliderPosition(location);
    // Sent last, once both values are stored for a listener to read.
    sendActionsForControlEvents(EventType::VALUE_CHANGED);
    return true;
}

bool ControlSaturationBrightnessPicker::onTouchBegan(Touch* touch, Event*)
{
    if (!isEnabled() || !isVisible() || !_background)
        return false;
    return checkSliderPosition(getTouchLocation(touch));
}

// A move outside the circle is ignored and the last saturation and brightness stay.
void ControlSaturationBrightnessPicker::onTouchMoved(Touch* touch, Event*)
{
    if (_background)
        checkSliderPosition(getTouchLocation(touch));
}

} // namespace extension
} // namespace engine
