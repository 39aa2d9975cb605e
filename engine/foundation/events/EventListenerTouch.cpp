// The touch listeners. They install no general callback: the dispatcher calls their handlers
// itself, because claiming and swallowing need the dispatcher's view of the whole touch event.
#include "foundation/events/EventListenerTouch.h"

#include <new>

namespace engine {

// Creates, checks and copies the two kinds of touch listener. Each registers under its own id with
// a null base callback, so its public handlers are the only way a touch reaches user code. They
// differ in what makes them usable: one needs its began handler, the other any one of its four.
const std::string EventListenerTouchOneByOne::LISTENER_ID = "__cc_touch_one_by_one";
const std::string EventListenerTouchAllAtOnce::LISTENER_ID = "__cc_touch_all_at_once";

bool EventListenerTouchOneByOne::init()
{
    return EventListener::init(Type::TOUCH_ONE_BY_ONE, LISTENER_ID, nullptr);
}

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create()
{
    auto* listener = new (std::nothrow) EventListenerTouchOneByOne();
    return autoreleaseOrDelete(listener, listener && listener->init());
}

bool EventListenerTouchOneByOne::checkAvailable()
{
    // The began handler is where a touch is claimed, and moves and ends follow a claim, so the
    // other three handlers are no use without it.
    return static_cast<bool>(onTouchBegan);
}

EventListenerTouchOneByOne* EventListenerTouchOneByOne::clone()
{
    EventListenerTouchOneByOne* copy = create();
    if (copy) {
        copy->onTouchBegan = onTouchBegan;
        copy->onTouchMoved = onTouchMoved;
        copy->onTouchEnded = onTouchEnded;
        copy->onTouchCancelled = onTouchCancelled;
        // Claims are copied as they stand: a clone made in mid-touch holds the same unowned
        // pointers.
        copy->_claimedTouches = _claimedTouches;
        copy->_swallowTouches = _swallowTouches;
    }
    return copy;
}

bool EventListenerTouchAllAtOnce::init()
{
    return EventListener::init(Type::TOUCH_ALL_AT_ONCE, LISTENER_ID, nullptr);
}

EventListenerTouchAllAtOnce* EventListenerTouchAllAtOnce::create()
{
    auto* listener = new (std::nothrow) EventListenerTouchAllAtOnce();
    return autoreleaseOrDelete(listener, listener && listener->init());
}

bool EventListenerTouchAllAtOnce::checkAvailable()
{
    // A listener interested in a single phase, say only ended touches, is accepted.
    return onTouchesBegan || onTouchesMoved || onTouchesEnded || onTouchesCancelled;
}

EventListenerTouchAllAtOnce* EventListenerTouchAllAtOnce::clone()
{
    EventListenerTouchAllAtOnce* copy = create();
    if (copy) {
        copy->onTouchesBegan = onTouchesBegan;
        copy->onTouchesMoved = onTouchesMoved;
        copy->onTouchesEnded = onTouchesEnded;
        copy->onTouchesCancelled = onTouchesCancelled;
    }
    return copy;
}

} // namespace engine
