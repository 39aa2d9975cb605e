// engine::extension::ControlPotentiometer: value and range, and the touches that turn the knob.
//
// Sections: [Value and range] [Touches]
#include "gui/controls/ControlPotentiometer.h"

#include "foundation/events/Touch.h"
#include "gui/controls/ControlUtils.h"
#include "scene/ProgressTimer.h"
#include "scene/Sprite.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace engine {
namespace extension {

// Builds a rotary knob from three pictures and turns drags round its centre into a value. An
// accepted touch stores its location; each move measures the angle from the stored location to the
// new one, adds that share of the range to the value and stores the new location, so a move relies
// on the touch that began before it. Init, the bound setters and the drags all end in setValue,
// which clamps, updates the timer and the thumb, and sends VALUE_CHANGED. A picture that comes
// back null makes init refuse the knob.
ControlPotentiometer* ControlPotentiometer::create(const std::string& backgroundFile,
                                                   const std::string& progressFile,
                                                   const std::string& thumbFile)
{
    auto* knob = new (std::nothrow) ControlPotentiometer();
    if (!knob)
        return nullptr;
    Sprite* track = Sprite::create(backgroundFile);
    Sprite* thumb = Sprite::create(thumbFile);
    Sprite* progress = Sprite::create(progressFile);
    ProgressTimer* timer = progress ? ProgressTimer::create(progress) : nullptr;
    return autoreleaseOrDelete(knob,
                               knob->initWithTrackSprite_ProgressTimer_ThumbSprite(track, timer, thumb));
}

ControlPotentiometer::~ControlPotentiometer() = default;

bool ControlPotentiometer::initWithTrackSprite_ProgressTimer_ThumbSprite(Sprite* trackSprite,
                                                                         ProgressTimer* progressTimer,
                                                                         Sprite* thumbSprite)
{
    // The parts are tested before Control::init, so a missing one is refused before the control is
    // changed at all.
    if (!trackSprite || !progressTimer || !thumbSprite || !Control::init())
        return false;
    setProgressTimer(progressTimer);
    setThumbSprite(thumbSprite);
    // The thumb shares the timer's position. The same point is the centre for the touch circle and
    // for the drag angles, so moving the timer alone would leave the thumb behind.
    _thumbSprite->setPosition(_progressTimer->getPosition());

    // The z orders, not the order of these calls, put the thumb above the progress and the
    // progress above the track.
    addChild(_thumbSprite, 2);
    addChild(_progressTimer, 1);
    addChild(trackSprite);

    setContentSize(trackSprite->getContentSize());

    // The range must be set before setValue: both bounds start at 0, and the share of an empty
    // range would be 0 / 0.
    _minimumValue = 0.0f;
    _maximumValue = 1.0f;
    setValue(_minimumValue);
    return true;
}

// ---- [Value and range] --------------------------------------------------------------------------

void ControlPotentiometer::setValue(float value)
{
    if (!hasParts())
        return;
    value = std::max(value, _minimumValue);
    value = std::min(value, _maximumValue);
    _value = value;

    // In a range of 0 to 10 a value of 2.5 gives 0.25: the timer shows 25 percent and the thumb is
    // turned 90 degrees. The bound setters push the other bound away to keep this divisor above
    // zero.
    const float percent = (value - _minimumValue) / (_maximumValue - _minimumValue);
    _progressTimer->setPercentage(percent * 100.0f);
    _thumbSprite->setRotation(percent * 360.0f);
    sendActionsForControlEvents(EventType::VALUE_CHANGED);
}

void ControlPotentiometer::setMinimumValue(float minimumValue)
{
    if (!hasParts())
        return;
    _minimumValue = minimumValue;
    // With a maximum of 1, a new minimum of 5 moves the maximum to 6, and the value becomes 6.
    if (_minimumValue >= _maximumValue)
        _maximumValue = _minimumValue + 1.0f;
    setValue(_maximumValue);
}

void ControlPotentiometer::setMaximumValue(float maximumValue)
{
    if (!hasParts())
        return;
    _maximumValue = maximumValue;
    // With a minimum of 0, a new maximum of -2 moves the minimum to -3, and the value becomes -3.
    if (_maximumValue <= _minimumValue)
        _minimumValue = _maximumValue - 1.0f;
    setValue(_minimumValue);
}

void ControlPotentiometer::setThumbSprite(Sprite* sprite)
{
    _thumbSprite = sprite;
}

// Changes the reference only. Adding the timer as a child and lining the thumb up with it is done
// in init, not here.
void ControlPotentiometer::setProgressTimer(ProgressTimer* timer)
{
    _progressTimer = timer;
}

void ControlPotentiometer::setEnabled(bool enabled)
{
    Control::setEnabled(enabled);
    if (_thumbSprite)
        _thumbSprite->setOpacity(enabled ? 255 : kControlDisabledOpacity);
}

// ---- [Touches] ----------------------------------------------------------------------------------

bool ControlPotentiometer::isTouchInside(Touch* touch)
{
    if (!_progressTimer)
        return false;
    const float distance =
        distanceBetweenPointAndPoint(_progressTimer->getPosition(), getTouchLocation(touch));
    // A knob of 100 by 60 answers within 30 of the centre, so the corners of its box take no
    // touch.
    return distance < std::min(_contentSize.width / 2, _contentSize.height / 2);
}

bool ControlPotentiometer::onTouchBegan(Touch* touch, Event*)
{
    if (!isTouchInside(touch) || !isEnabled() || !isVisible())
        return false;
    // The first move measures its angle from here; without this it would turn the knob by the
    // distance from the last drag's end.
    _previousLocation = getTouchLocation(touch);
    potentiometerBegan(_previousLocation);
    return true;
}

// The circle is not tested again, so the knob keeps following a finger that has left it.
void ControlPotentiometer::onTouchMoved(Touch* touch, Event*)
{
    potentiometerMoved(getTouchLocation(touch));
}

void ControlPotentiometer::onTouchEnded(Touch* touch, Event*)
{
    potentiometerEnded(getTouchLocation(touch));
}

void ControlPotentiometer::potentiometerBegan(Vec2)
{
    if (!hasParts())
        return;
    setSelected(true);
    _thumbSprite->setColor(kControlPressedTint);
}

void ControlPotentiometer::potentiometerMoved(Vec2 location)
{
    if (!hasParts())
        return;
    const Vec2 centre = _progressTimer->getPosition();
    // Each angle lies between -180 and 180 with the cut straight below the centre. Going from 170
    // to -170 gives -340, which the correction below turns into the real step of 20 degrees.
    float angle = angleInDegreesBetweenLineFromPoint_toPoint_toLineFromPoint_toPoint(centre, location, centre,
                                                                                     _previousLocation);
    // Across the top the two angles lie on either side of the cut: no jump of a whole turn.
    if (angle > 180)
        angle -= 360;
    else if (angle < -180)
        angle += 360;
    // In a range of 0 to 10 a step of 36 degrees adds 1. What goes past a bound is dropped by
    // setValue, so turning back takes effect at once instead of first unwinding the excess.
    setValue(_value + angle / 360.0f * (_maximumValue - _minimumValue));
    _previousLocation = location;
}

void ControlPotentiometer::potentiometerEnded(Vec2)
{
    if (!hasParts())
        return;
    _thumbSprite->setColor(Color3B::WHITE);
    setSelected(false);
}

float ControlPotentiometer::distanceBetweenPointAndPoint(Vec2 point1, Vec2 point2)
{
    const float dx = point1.x - point2.x;
    const float dy = point1.y - point2.y;
    return std::sqrt(dx * dx + dy * dy);
}

float ControlPotentiometer::angleInDegreesBetweenLineFromPoint_toPoint_toLineFromPoint_toPoint(
    Vec2 beginLineA, Vec2 endLineA, Vec2 beginLineB, Vec2 endLineB)
{
    // x first: angles grow clockwise from the positive y axis.
    const double a = std::atan2(endLineA.x - beginLineA.x, endLineA.y - beginLineA.y);
    // A point right on the centre gives atan2(0, 0), which is 0 and not an error, so it counts as
    // straight up.
    const double b = std::atan2(endLineB.x - beginLineB.x, endLineB.y - beginLineB.y);
    return static_cast<float>((a - b) * 180.0 / kControlPi);
}

} // namespace extension
} // namespace engine
