// studio::InputDelegate: switching touch, keyboard and accelerometer input on and off, one
// dispatcher listener each.
#include "studio/components/InputDelegate.h"

#include "foundation/base/FrameServices.h"
#include "foundation/events/EventDispatcher.h"
#include "foundation/events/EventListenerAcceleration.h"
#include "foundation/events/EventListenerKeyboard.h"
#include "foundation/events/EventListenerTouch.h"
#include "platform/Device.h"

namespace studio {

namespace {

// Each input kind has a flag, a listener and a setter that ignores a request matching the flag.
// Switching on builds a listener whose lambdas forward to the delegate's virtual handlers;
// switching off goes through removeListener. Because the lambdas capture a bare `this`, the
// listeners have to leave the dispatcher before the delegate is gone, and the destructor sees to
// that. Touch mode and priority take effect only when the touch listener is built, so changing
// them while touch is on means a switch off and on again.
void removeListener(engine::RefPtr<engine::EventListener>& listener)
{
    if (!listener)
        return;
    if (engine::EventDispatcher* dispatcher = engine::FrameServices::getEventDispatcher())
        dispatcher->removeEventListener(listener);
    // Cleared even when there is no dispatcher to ask, so the delegate's reference is given up and
    // a second call returns at the check above.
    listener = nullptr;
}

void addListener(engine::EventListener* listener, int priority)
{
    if (engine::EventDispatcher* dispatcher = engine::FrameServices::getEventDispatcher())
        dispatcher->addEventListenerWithFixedPriority(listener, priority);
}

} // namespace

// Works on the listeners directly and not through the setters, which would skip an input whose
// flag is already false.
InputDelegate::~InputDelegate()
{
    removeListener(_touchListener);
    removeListener(_keyboardListener);
    removeListener(_accelerometerListener);
    engine::Device::setAccelerometerEnabled(false);
}

bool InputDelegate::isTouchEnabled() const
{
    return _touchEnabled;
}

void InputDelegate::setTouchEnabled(bool enabled)
{
    // Without this check, a second `true` would register another listener and overwrite the only
    // reference to the first.
    if (_touchEnabled == enabled)
        return;
    _touchEnabled = enabled;
    if (!enabled) {
        removeListener(_touchListener);
        return;
    }
    if (_touchMode == kTouchesAllAtOnce) {
        auto* listener = engine::EventListenerTouchAllAtOnce::create();
        if (!listener)
            return;
        listener->onTouchesBegan = [this](const std::vector<engine::Touch*>& touches, engine::Event* event) {
            onTouchesBegan(touches, event);
        };
        listener->onTouchesMoved = [this](const std::vector<engine::Touch*>& touches, engine::Event* event) {
            onTouchesMoved(touches, event);
        };
        listener->onTouchesEnded = [this](const std::vector<engine::Touch*>& touches, engine::Event* event) {
            onTouchesEnded(touches, event);
        };
        listener->onTouchesCancelled = [this](const std::vector<engine::Touch*>& touches,
                                              engine::Event* event) { onTouchesCancelled(touches, event); };
        _touchListener = listener;
    } else {
        auto* listener = engine::EventListenerTouchOneByOne::create();
        if (!listener)
            return;
        listener->setSwallowTouches(true);
        // The one touch callback with a result: the handler's answer goes back to the dispatcher,
        // so an override that returns false declines the touch.
        listener->onTouchBegan = [this](engine::Touch* touch, engine::Event* event) {
            return onTouchBegan(touch, event);
        };
        listener->onTouchMoved = [this](engine::Touch* touch, engine::Event* event) {
            onTouchMoved(touch, event);
        };
        listener->onTouchEnded = [this](engine::Touch* touch, engine::Event* event) {
            onTouchEnded(touch, event);
        };
        listener->onTouchCancelled = [this](engine::Touch* touch, engine::Event* event) {
            onTouchCancelled(touch, event);
        };
        _touchListener = listener;
    }
    // Registered last, with its callbacks already set. The priority is read at this moment; a
    // later change reaches the dispatcher only through a rebuild.
    addListener(_touchListener, _touchPriority);
}

bool InputDelegate::isAccelerometerEnabled() const
{
    return _accelerometerEnabled;
}

void InputDelegate::setAccelerometerEnabled(bool enabled)
{
    if (_accelerometerEnabled == enabled)
        return;
    _accelerometerEnabled = enabled;
    // Removal comes before the branch on `enabled`, so both directions start from no listener; on
    // an empty one it does nothing.
    removeListener(_accelerometerListener);
    engine::Device::setAccelerometerEnabled(enabled);
    if (!enabled)
        return;
    // This listener takes its callback at creation, so there are no callback fields to fill in as
    // for touch and keyboard.
    _accelerometerListener = engine::EventListenerAcceleration::create(
        [this](engine::Acceleration* acceleration, engine::Event* event) {
            onAcceleration(acceleration, event);
        });
    // The priority is fixed at -1 here and for the keyboard; setTouchPriority affects touch alone.
    if (_accelerometerListener)
        addListener(_accelerometerListener, -1);
}

bool InputDelegate::isKeypadEnabled() const
{
    return _keypadEnabled;
}

void InputDelegate::setKeypadEnabled(bool enabled)
{
    if (_keypadEnabled == enabled)
        return;
    _keypadEnabled = enabled;
    removeListener(_keyboardListener);
    if (!enabled)
        return;
    auto* listener = engine::EventListenerKeyboard::create();
    if (!listener)
        return;
    listener->onKeyPressed = [this](engine::EventKeyboard::KeyCode key, engine::Event* event) {
        onKeyPressed(key, event);
    };
    listener->onKeyReleased = [this](engine::EventKeyboard::KeyCode key, engine::Event* event) {
        onKeyReleased(key, event);
    };
    // Stored before it is registered, so that a later switch off or the destructor can find it.
    _keyboardListener = listener;
    addListener(_keyboardListener, -1);
}

void InputDelegate::setTouchMode(int mode)
{
    if (_touchMode == mode)
        return;
    _touchMode = mode;
    if (_touchEnabled) {
        // The step through false is needed: with the flag already true, setTouchEnabled(true)
        // alone would return at once and keep the old listener. Going from mode 0 to 1, the first
        // call removes the all-at-once listener and the second builds the one-by-one listener.
        setTouchEnabled(false);
        setTouchEnabled(true);
    }
}

int InputDelegate::getTouchMode() const
{
    return _touchMode;
}

void InputDelegate::setTouchPriority(int priority)
{
    if (_touchPriority == priority)
        return;
    // With touch off the value is only stored, and is used the next time touch is switched on.
    _touchPriority = priority;
    if (_touchEnabled) {
        setTouchEnabled(false);
        setTouchEnabled(true);
    }
}

int InputDelegate::getTouchPriority() const
{
    return _touchPriority;
}

void InputDelegate::onAcceleration(engine::Acceleration*, engine::Event*) {}

void InputDelegate::onKeyPressed(engine::EventKeyboard::KeyCode, engine::Event*) {}

void InputDelegate::onKeyReleased(engine::EventKeyboard::KeyCode, engine::Event*) {}

bool InputDelegate::onTouchBegan(engine::Touch*, engine::Event*)
{
    return true;
}

void InputDelegate::onTouchMoved(engine::Touch*, engine::Event*) {}

void InputDelegate::onTouchEnded(engine::Touch*, engine::Event*) {}

void InputDelegate::onTouchCancelled(engine::Touch*, engine::Event*) {}

// The four handlers for sets of touches are reached only in mode kTouchesAllAtOnce; in other modes
// the single-touch handlers above run instead.
void InputDelegate::onTouchesBegan(const std::vector<engine::Touch*>&, engine::Event*) {}

void InputDelegate::onTouchesMoved(const std::vector<engine::Touch*>&, engine::Event*) {}

void InputDelegate::onTouchesEnded(const std::vector<engine::Touch*>&, engine::Event*) {}

void InputDelegate::onTouchesCancelled(const std::vector<engine::Touch*>&, engine::Event*) {}

} // namespace studio
