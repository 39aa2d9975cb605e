// engine::extension::ControlStepper: the value and its steps, the signs' sprites and labels, the
// auto-repeat, and touches.
//
// Sections: [Value] [Sprites and labels] [Auto-repeat] [Touches]
#include "gui/controls/ControlStepper.h"

#include "foundation/events/Touch.h"
#include "foundation/scheduler/Scheduler.h"
#include "gui/controls/ControlUtils.h"
#include "scene/Label.h"
#include "scene/Sprite.h"

#include <new>

namespace engine {
namespace extension {

namespace {

// The darker colour marks a sign whose step can be taken, the lighter one a sign whose bound the
// value has reached.
const Color3B kSignEnabled(55, 55, 55);
const Color3B kSignDisabled(147, 147, 147);

// The delay is three intervals long, so a still press steps after 0.45 s and then, while slow, on
// every third 0.15 s tick: at 0.45, 0.90, 1.35 s and so on.
constexpr float kAutorepeatDelay = 0.45f;
constexpr float kAutorepeatInterval = 0.15f;
// Below this many ticks only every third one steps.
constexpr int kAutorepeatIncreaseTime = 12;

// The label becomes a child of the sprite whose size is passed in, so half of that size, with a
// centred anchor, puts the sign in the middle of its half.
Label* signLabel(const std::string& sign, const Color3B& colour, const Size& under)
{
    Label* label = Label::createWithSystemFont(sign, "CourierNewPSMT", 40, Size::ZERO, TextHAlignment::LEFT,
                                               TextVAlignment::TOP);
    label->setColor(colour);
    label->setAnchorPoint(Vec2(0.5f, 0.5f));
    label->setPosition(Vec2(under.width / 2, under.height / 2));
    return label;
}

} // namespace

ControlStepper* ControlStepper::create(Sprite* minusSprite, Sprite* plusSprite)
{
    // The nothrow new yields null when memory runs out, and the && then keeps init from being
    // called on it.
    auto* stepper = new (std::nothrow) ControlStepper();
    return autoreleaseOrDelete(stepper,
                               stepper && stepper->initWithMinusSpriteAndPlusSprite(minusSprite, plusSprite));
}

// The header merely forward-declares Sprite and Label; here both are complete types when the
// RefPtr members are destroyed.
ControlStepper::~ControlStepper() = default;

bool ControlStepper::initWithMinusSpriteAndPlusSprite(Sprite* minusSprite, Sprite* plusSprite)
{
    // The sprites are tested first, so a null one fails before Control::init runs and before
    // anything is read from it.
    if (!minusSprite || !plusSprite || !Control::init())
        return false;
    _autorepeat = true;
    _continuous = true;
    _minimumValue = 0;
    _maximumValue = 100;
    _value = 0;
    _stepValue = 1;
    _wraps = false;
    ignoreAnchorPointForPosition(false);

    const Size minus = minusSprite->getContentSize();
    const Size plus = plusSprite->getContentSize();

    setMinusSprite(minusSprite);
    _minusSprite->setPosition(Vec2(minus.width / 2, minus.height / 2));
    addChild(_minusSprite);
    // The value starts at the minimum, so the minus sign starts grey and the plus sign dark. The
    // colours are given directly instead of through setValue, so making a stepper sends no event.
    setMinusLabel(signLabel("-", kSignDisabled, minus));
    _minusSprite->addChild(_minusLabel);

    setPlusSprite(plusSprite);
    // The plus half starts where the minus half ends and is centred on the minus half's height.
    // With widths 30 and 40 its x is 30 + 20 = 50, and the stepper becomes 70 wide.
    _plusSprite->setPosition(Vec2(minus.width + plus.width / 2, minus.height / 2));
    addChild(_plusSprite);
    setPlusLabel(signLabel("+", kSignEnabled, plus));
    _plusSprite->addChild(_plusLabel);

    const Rect both = ControlUtils::rectUnion(_minusSprite->getBoundingBox(), _plusSprite->getBoundingBox());
    setContentSize(Size(minus.width + plus.width, both.size.height));
    return true;
}

// ---- [Value] ------------------------------------------------------------------------------------

void ControlStepper::setWraps(bool wraps)
{
    if (!hasParts())
        return;
    _wraps = wraps;
    // Both signs are painted here because setValueWithSendingEvent leaves the colours alone while
    // wrapping. When wrapping is turned off, the setValue below repaints them from the bounds.
    if (_wraps) {
        _minusLabel->setColor(kSignEnabled);
        _plusLabel->setColor(kSignEnabled);
    }
    setValue(_value);
}

void ControlStepper::setMinimumValue(double minimumValue)
{
    if (!hasParts())
        return;
    _minimumValue = minimumValue;
    // Setting the value again brings it into the new range, repaints the signs and sends
    // VALUE_CHANGED. While wrapping, a value now under the minimum jumps to the maximum: 5 with a
    // new minimum of 10 and a maximum of 100 becomes 100.
    setValue(_value);
}

void ControlStepper::setMaximumValue(double maximumValue)
{
    if (!hasParts())
        return;
    _maximumValue = maximumValue;
    setValue(_value);
}

void ControlStepper::setValue(double value)
{
    setValueWithSendingEvent(value, true);
}

// Every change of the value after init passes through here: the setters, the repeat tick and the
// lifted finger. The flag decides about the event alone; the value and the colours are updated
// either way.
void ControlStepper::setValueWithSendingEvent(double value, bool send)
{
    if (!hasParts())
        return;
    // Wrapping lands exactly on the opposite bound and drops the excess: with a range of 0 to 100
    // and a step of 5, 99 goes to 104 and then to 0, not 4. Without wrapping it stops at 100.
    if (value < _minimumValue)
        value = _wraps ? _maximumValue : _minimumValue;
    else if (value > _maximumValue)
        value = _wraps ? _minimumValue : _maximumValue;
    _value = value;

    if (!_wraps) {
        // Exact comparison works for a value that ran past an end, since it was just replaced by
        // the bound itself.
        _minusLabel->setColor(value == _minimumValue ? kSignDisabled : kSignEnabled);
        _plusLabel->setColor(value == _maximumValue ? kSignDisabled : kSignEnabled);
    }
    if (send)
        sendActionsForControlEvents(EventType::VALUE_CHANGED);
}

// ---- [Sprites and labels] -----------------------------------------------------------------------

void ControlStepper::setMinusSprite(Sprite* sprite)
{
    // This changes the held reference and nothing else: placing the sprite and adding it as a
    // child are separate steps, which init does itself after the call.
    _minusSprite = sprite;
}

void ControlStepper::setPlusSprite(Sprite* sprite)
{
    _plusSprite = sprite;
}

void ControlStepper::setMinusLabel(Label* label)
{
    _minusLabel = label;
}

void ControlStepper::setPlusLabel(Label* label)
{
    _plusLabel = label;
}

// ---- [Auto-repeat] ------------------------------------------------------------------------------

void ControlStepper::startAutorepeat()
{
    // Starting at -1 makes the first tick count 0, which is divisible by 3 and therefore steps at
    // once when the delay is over.
    _autorepeatCount = -1;
    schedule(schedule_selector(ControlStepper::update), kAutorepeatInterval, kRepeatForever,
             kAutorepeatDelay);
}

void ControlStepper::stopAutorepeat()
{
    unschedule(schedule_selector(ControlStepper::update));
}

void ControlStepper::update(float)
{
    ++_autorepeatCount;
    // Counts 0, 3, 6 and 9 step and the others below 12 are skipped; from 12 on each tick steps,
    // three times as fast.
    if (_autorepeatCount < kAutorepeatIncreaseTime && _autorepeatCount % 3 != 0)
        return;
    // With no half picked the tick changes nothing, but the count has already gone up, so the
    // speed-up depends on the time held and not on the steps taken.
    if (_touchedPart == Part::PLUS)
        setValueWithSendingEvent(_value + _stepValue, _continuous);
    else if (_touchedPart == Part::MINUS)
        setValueWithSendingEvent(_value - _stepValue, _continuous);
}

// ---- [Touches] ----------------------------------------------------------------------------------

void ControlStepper::updateLayoutUsingTouchLocation(Vec2 location)
{
    if (!hasParts())
        return;
    const float minusWidth = _minusSprite->getContentSize().width;
    // The halves meet at the minus sprite's width, and a touch exactly on that edge belongs to
    // plus. Each branch sets both tints, so sliding from one half to the other leaves no stale
    // tint behind.
    if (location.x < minusWidth && _value > _minimumValue) {
        _touchedPart = Part::MINUS;
        _minusSprite->setColor(kControlPressedTint);
        _plusSprite->setColor(Color3B::WHITE);
    } else if (location.x >= minusWidth && _value < _maximumValue) {
        _touchedPart = Part::PLUS;
        _minusSprite->setColor(Color3B::WHITE);
        _plusSprite->setColor(kControlPressedTint);
    } else {
        _touchedPart = Part::NONE;
        _minusSprite->setColor(Color3B::WHITE);
        _plusSprite->setColor(Color3B::WHITE);
    }
}

bool ControlStepper::onTouchBegan(Touch* touch, Event*)
{
    if (!isTouchInside(touch) || !isEnabled() || !isVisible())
        return false;
    // The half is picked before the repeat starts, so the first tick finds it in _touchedPart.
    updateLayoutUsingTouchLocation(getTouchLocation(touch));
    _touchInsideFlag = true;
    if (_autorepeat)
        startAutorepeat();
    return true;
}

void ControlStepper::onTouchMoved(Touch* touch, Event*)
{
    if (isTouchInside(touch)) {
        updateLayoutUsingTouchLocation(getTouchLocation(touch));
        // The repeat is started on re-entry alone. Doing it on each move would reset the count and
        // the speed-up would never be reached while the finger moves.
        if (!_touchInsideFlag) {
            _touchInsideFlag = true;
            if (_autorepeat)
                startAutorepeat();
        }
        return;
    }
    // Clearing the flag lets a finger that comes back start a new repeat, with the full delay and
    // the slow steps again.
    _touchInsideFlag = false;
    _touchedPart = Part::NONE;
    _minusSprite->setColor(Color3B::WHITE);
    _plusSprite->setColor(Color3B::WHITE);
    if (_autorepeat)
        stopAutorepeat();
}

void ControlStepper::onTouchEnded(Touch* touch, Event*)
{
    _minusSprite->setColor(Color3B::WHITE);
    _plusSprite->setColor(Color3B::WHITE);
    if (_autorepeat)
        stopAutorepeat();
    // The last step is taken by the half the finger rose on, whichever was picked.
    if (isTouchInside(touch)) {
        const bool minus = getTouchLocation(touch).x < _minusSprite->getContentSize().width;
        // This step is sent even when the stepper is not continuous, so listeners get the final
        // value after silent repeats. A short tap gets its single step here, before the first tick
        // is due.
        setValue(_value + (minus ? -_stepValue : _stepValue));
    }
}

void ControlStepper::onTouchCancelled(Touch*, Event*)
{
    _touchInsideFlag = false;
    _touchedPart = Part::NONE;
    _minusSprite->setColor(Color3B::WHITE);
    _plusSprite->setColor(Color3B::WHITE);
    if (_autorepeat)
        stopAutorepeat();
}

} // namespace extension
} // namespace engine
