// InputDelegate: lets an object switch touch, keyboard and accelerometer input on and off. Each
// input that is on has exactly one listener on the frame's event dispatcher, whose callbacks are
// the delegate's own handlers; the dispatcher owns the listener, the delegate only remembers it
// to remove it again. Every handler does nothing by default, and a single touch is claimed.
#pragma once

#include <vector>

#include "foundation/base/Ref.h"
#include "foundation/events/EventKeyboard.h"

namespace engine {
class Acceleration;
class Event;
class EventListener;
class Touch;
} // namespace engine

namespace studio {

class InputDelegate {
public:
    // Touch modes: every touch in one event, or one touch at a time (any value but 0).
    static constexpr int kTouchesAllAtOnce = 0;
    static constexpr int kTouchesOneByOne = 1;

    InputDelegate() = default;
    InputDelegate(const InputDelegate&) = delete;
    InputDelegate& operator=(const InputDelegate&) = delete;
    // Removes the three listeners and switches the device accelerometer off.
    virtual ~InputDelegate();

    virtual bool isTouchEnabled() const;
    virtual void setTouchEnabled(bool enabled);
    virtual bool isAccelerometerEnabled() const;
    virtual void setAccelerometerEnabled(bool enabled);
    virtual bool isKeypadEnabled() const;
    virtual void setKeypadEnabled(bool enabled);
    // Changing either while touch is on rebuilds the touch listener.
    virtual void setTouchMode(int mode);
    virtual int getTouchMode() const;
    virtual void setTouchPriority(int priority);
    virtual int getTouchPriority() const;

    virtual void onAcceleration(engine::Acceleration* acceleration, engine::Event* event);
    virtual void onKeyPressed(engine::EventKeyboard::KeyCode keyCode, engine::Event* event);
    virtual void onKeyReleased(engine::EventKeyboard::KeyCode keyCode, engine::Event* event);
    virtual bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    virtual void onTouchMoved(engine::Touch* touch, engine::Event* event);
    virtual void onTouchEnded(engine::Touch* touch, engine::Event* event);
    virtual void onTouchCancelled(engine::Touch* touch, engine::Event* event);
    virtual void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event);
    virtual void onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event* event);
    virtual void onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event* event);
    virtual void onTouchesCancelled(const std::vector<engine::Touch*>& touches, engine::Event* event);

protected:
    bool _touchEnabled = false;
    // The listeners are held here as well as by the dispatcher: one emptied by its
    // removeAllEventListeners lets go of them while the delegate may still remove them.
    engine::RefPtr<engine::EventListener> _touchListener;
    bool _accelerometerEnabled = false;
    engine::RefPtr<engine::EventListener> _accelerometerListener;
    bool _keypadEnabled = false;
    engine::RefPtr<engine::EventListener> _keyboardListener;
    int _touchPriority = -1;
    int _touchMode = kTouchesAllAtOnce;
};

} // namespace studio
