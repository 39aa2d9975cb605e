// engine::extension::Control: the base of the extension controls. A layer with three flags
// (enabled, selected, highlighted) and a state, which follows single touches through a touch
// listener of its own and tells registered target-action pairs about its events, one event bit
// per call.
#pragma once

#include "scene/Layer.h"

#include "foundation/base/Vector.h"

#include <unordered_map>

namespace engine {

class Touch;
class Event;

namespace extension {

class Invocation;

class Control : public Layer {
public:
    enum class EventType {
        TOUCH_DOWN = 1 << 0,
        DRAG_INSIDE = 1 << 1,
        DRAG_OUTSIDE = 1 << 2,
        DRAG_ENTER = 1 << 3,
        DRAG_EXIT = 1 << 4,
        TOUCH_UP_INSIDE = 1 << 5,
        TOUCH_UP_OUTSIDE = 1 << 6,
        TOUCH_CANCEL = 1 << 7,
        VALUE_CHANGED = 1 << 8,
    };
    enum class State { NORMAL = 1, HIGHLIGHTED = 2, DISABLED = 4 };
    // The number of event bits a control looks at.
    static constexpr int kEventBits = 9;

    using ActionHandler = void (Ref::*)(Ref*, EventType);

    static Control* create();
    ~Control() override;
    bool init() override;

    virtual void setEnabled(bool enabled);
    virtual bool isEnabled() const { return _enabled; }
    virtual void setSelected(bool selected);
    virtual bool isSelected() const { return _selected; }
    virtual void setHighlighted(bool highlighted);
    virtual bool isHighlighted() const { return _highlighted; }
    virtual void needsLayout() {}

    // Calls the action of every registration of each bit set in `events`, lowest bit first and in
    // the order of registration, with this control and that one bit.
    virtual void sendActionsForControlEvents(EventType events);
    // One registration per bit set in `events`.
    virtual void addTargetWithActionForControlEvents(Ref* target, ActionHandler action, EventType events);
    // A null target or action matches every one; both null remove everything of those bits.
    virtual void removeTargetWithActionForControlEvents(Ref* target, ActionHandler action, EventType events);

    // The touch in the control's own space; whether it lies in the control's box, edges included.
    virtual Vec2 getTouchLocation(Touch* touch);
    virtual bool isTouchInside(Touch* touch);
    bool hasVisibleParents() const;
    virtual State getState() const { return _state; }

    // Targets that the user object holds (itself, or the elements of an array) go with it:
    // replacing the user object detaches them first, as nothing else keeps them alive.
    void setUserObject(Ref* userObject) override;

    void setOpacityModifyRGB(bool value) override;
    bool isOpacityModifyRGB() const override { return _isOpacityModifyRGB; }

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;

protected:
    Control() = default;
    Vector<Invocation*>& dispatchListForControlEvent(int bit);

    bool _enabled = false;
    bool _selected = false;
    bool _highlighted = false;
    std::unordered_map<int, Vector<Invocation*>> _dispatchTable;
    bool _isOpacityModifyRGB = false;
    State _state = State::NORMAL;
};

inline Control::EventType operator|(Control::EventType a, Control::EventType b)
{
    return static_cast<Control::EventType>(static_cast<int>(a) | static_cast<int>(b));
}

// One registration: the action to call on the target for one event bit.
class Invocation : public Ref {
public:
    static Invocation* create(Ref* target, Control::ActionHandler action, Control::EventType controlEvent);
    // Calls the action on the target with the sender and the stored bit; nothing without both.
    void invoke(Ref* sender);

    virtual Control::ActionHandler getAction() const { return _action; }
    virtual Ref* getTarget() const { return _target; }
    virtual Control::EventType getControlEvent() const { return _controlEvent; }

private:
    Invocation(Ref* target, Control::ActionHandler action, Control::EventType event)
        : _action(action), _target(target), _controlEvent(event)
    {
    }
    Control::ActionHandler _action;
    Ref* _target;
    Control::EventType _controlEvent;
};

} // namespace extension
} // namespace engine
