// engine::extension::Control: its flags and state, the target-action pairs and the events sent to
// them, and its touch listener.
#include "gui/controls/Control.h"

#include "foundation/base/LegacyArray.h"
#include "foundation/events/EventDispatcher.h"
#include "foundation/events/EventListenerTouch.h"
#include "foundation/events/Touch.h"

#include <new>
#include <vector>

namespace engine {
namespace extension {

Control* Control::create()
{
    auto* control = new (std::nothrow) Control();
    return autoreleaseOrDelete(control, control && control->init());
}

Control::~Control() = default;

// A failed base init returns before any listener exists. A missing dispatcher is no failure: the
// control is then created without its touch listener registered.
bool Control::init()
{
    if (!Layer::init())
        return false;
    _state = State::NORMAL;
    setEnabled(true);
    setSelected(false);
    setHighlighted(false);

    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    // The handlers hold the control: an action they send may take it out of its parent with the
    // last reference to it, and each handler goes on after its actions.
    handleTouchesHeld(listener, this);
    if (EventDispatcher* dispatcher = getEventDispatcher())
        dispatcher->addEventListenerWithSceneGraphPriority(listener, this);
    return true;
}

// Overwrites the state whatever it was, so enabling a control that is already enabled still puts
// it back to NORMAL. The selected and highlighted flags are left as they are.
void Control::setEnabled(bool enabled)
{
    _enabled = enabled;
    _state = enabled ? State::NORMAL : State::DISABLED;
    needsLayout();
}

void Control::setSelected(bool selected)
{
    _selected = selected;
    needsLayout();
}

void Control::setHighlighted(bool highlighted)
{
    _highlighted = highlighted;
    needsLayout();
}

// Takes the position of the bit, not its mask: the event with value 4 is found under 2. The list
// is returned by reference, so callers edit the registrations in place.
Vector<Invocation*>& Control::dispatchListForControlEvent(int bit)
{
    return _dispatchTable[bit];
}

// Sends the events one bit at a time, lowest first: a mask of 5 runs list 0, then list 2. An
// action registered for both bits runs twice.
void Control::sendActionsForControlEvents(EventType events)
{
    // An action may drop the last other reference to this control, or change the registrations
    // of the bit being sent: the walk goes over a copy, which keeps each invocation alive.
    RefPtr<Control> keep = this;
    for (int i = 0; i < kEventBits; ++i) {
        const int bit = 1 << i;
        if (!(static_cast<int>(events) & bit))
            continue;
        // Copied when the bit's turn comes, so an action's changes to a higher bit still count in
        // this send, while an invocation removed from the current bit still runs.
        const Vector<Invocation*> invocations = dispatchListForControlEvent(bit);
        for (Invocation* invocation : invocations)
            invocation->invoke(this);
    }
}

// Makes a separate invocation for each bit, so a mask of 6 gives two, carrying 2 and 4. Duplicates
// are not looked for: a pair added twice is called twice.
void Control::addTargetWithActionForControlEvents(Ref* target, ActionHandler action, EventType events)
{
    for (int i = 0; i < kEventBits; ++i) {
        const int bit = 1 << i;
        if (static_cast<int>(events) & bit)
            dispatchListForControlEvent(bit).pushBack(
                Invocation::create(target, action, static_cast<EventType>(bit)));
    }
}

// A null target or action matches anything, and both null empty the list of each given bit.
void Control::removeTargetWithActionForControlEvents(Ref* target, ActionHandler action, EventType events)
{
    for (int i = 0; i < kEventBits; ++i) {
        const int bit = 1 << i;
        if (!(static_cast<int>(events) & bit))
            continue;
        Vector<Invocation*>& list = dispatchListForControlEvent(bit);
        if (!target && !action) {
            list.clear();
            continue;
        }
        // Matches are gathered first because erasing from the list would upset the loop walking
        // it.
        std::vector<Invocation*> matching;
        for (Invocation* invocation : list)
            if ((!target || invocation->getTarget() == target) &&
                (!action || invocation->getAction() == action))
                matching.push_back(invocation);
        for (Invocation* invocation : matching)
            list.eraseObject(invocation);
    }
}

Vec2 Control::getTouchLocation(Touch* touch)
{
    return convertToNodeSpace(touch->getLocation());
}

bool Control::isTouchInside(Touch* touch)
{
    if (!_parent)
        return false;
    // The bounding box is in the parent's coordinates, so the touch is converted to that space and
    // not to the control's own, as getTouchLocation does.
    const Vec2 location = _parent->convertToNodeSpace(touch->getLocation());
    return getBoundingBox().containsPoint(location);
}

void Control::setUserObject(Ref* userObject)
{
    // Setting the same object again keeps its registrations. Otherwise the old targets are removed
    // while _userObject still refers to them, before the base class replaces it.
    if (_userObject && userObject != _userObject) {
        const auto all = static_cast<EventType>((1 << kEventBits) - 1);
        if (auto* array = dynamic_cast<__Array*>(_userObject.get())) {
            for (int i = 0; array->data && i < static_cast<int>(array->data->count); ++i) {
                // A null item must be skipped: passed on with the null action, it would clear
                // every registration.
                if (Ref* target = array->data->items[i])
                    removeTargetWithActionForControlEvents(target, nullptr, all);
            }
        } else {
            removeTargetWithActionForControlEvents(_userObject, nullptr, all);
        }
    }
    Layer::setUserObject(userObject);
}

// The control's own visibility is not looked at, and without a parent the answer is true.
bool Control::hasVisibleParents() const
{
    for (const Node* node = _parent; node; node = node->getParent())
        if (!node->isVisible())
            return false;
    return true;
}

void Control::setOpacityModifyRGB(bool value)
{
    _isOpacityModifyRGB = value;
    for (Node* child : _children)
        child->setOpacityModifyRGB(value);
}

bool Control::onTouchBegan(Touch*, Event*)
{
    // The touch is not claimed, so the listener neither swallows it nor reports its later moves
    // and end.
    return false;
}

void Control::onTouchMoved(Touch*, Event*) {}

void Control::onTouchEnded(Touch*, Event*) {}

void Control::onTouchCancelled(Touch*, Event*) {}

Invocation* Invocation::create(Ref* target, Control::ActionHandler action, Control::EventType controlEvent)
{
    return autoreleaseOrDelete(new (std::nothrow) Invocation(target, action, controlEvent), true);
}

void Invocation::invoke(Ref* sender)
{
    if (_target && _action)
        (_target->*_action)(sender, _controlEvent);
}

} // namespace extension
} // namespace engine
