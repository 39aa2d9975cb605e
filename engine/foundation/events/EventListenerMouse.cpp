// The mouse listener: routes a mouse event to the handler of its type.
#include "foundation/events/EventListenerMouse.h"

#include <new>

namespace engine {

// Turns one base callback into four mouse handlers by switching on the event's type. create()
// installs the callback through init(), and the callback reads the handlers at dispatch time, so
// they can be set or replaced afterwards. clone() goes through the same path and then copies the
// handlers.
const std::string EventListenerMouse::LISTENER_ID = "__cc_mouse";

bool EventListenerMouse::init()
{
    auto callback = [this](Event* event) {
        // A custom event may carry this listener id as its name; only mouse events are read.
        if (event->getType() != Event::Type::MOUSE)
            return;
        auto* mouseEvent = static_cast<EventMouse*>(event);
        switch (mouseEvent->getMouseEventType()) {
        case EventMouse::MouseEventType::DOWN:
            if (onMouseDown)
                onMouseDown(mouseEvent);
            break;
        case EventMouse::MouseEventType::UP:
            if (onMouseUp)
                onMouseUp(mouseEvent);
            break;
        case EventMouse::MouseEventType::MOVE:
            if (onMouseMove)
                onMouseMove(mouseEvent);
            break;
        case EventMouse::MouseEventType::SCROLL:
            if (onMouseScroll)
                onMouseScroll(mouseEvent);
            break;
        // NONE ends here without a call.
        default:
            break;
        }
    };
    return EventListener::init(Type::MOUSE, LISTENER_ID, callback);
}

EventListenerMouse* EventListenerMouse::create()
{
    auto* listener = new (std::nothrow) EventListenerMouse();
    return autoreleaseOrDelete(listener, listener && listener->init());
}

bool EventListenerMouse::checkAvailable()
{
    // Holds even with no handler set; the callback tests each handler before calling it.
    return true;
}

EventListenerMouse* EventListenerMouse::clone()
{
    // The installed callback captures `this`, so the copy needs its own from create(), bound to
    // its own handlers.
    EventListenerMouse* copy = create();
    if (copy) {
        copy->onMouseDown = onMouseDown;
        copy->onMouseUp = onMouseUp;
        copy->onMouseMove = onMouseMove;
        copy->onMouseScroll = onMouseScroll;
    }
    return copy;
}

} // namespace engine
