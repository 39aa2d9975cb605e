// The keyboard listener: routes a key event to the pressed or the released handler.
#include "foundation/events/EventListenerKeyboard.h"

#include <new>

namespace engine {

const std::string EventListenerKeyboard::LISTENER_ID = "__cc_keyboard";

bool EventListenerKeyboard::init()
{
    auto callback = [this](Event* event) {
        // A custom event may carry this listener id as its name; only key events are read.
        if (event->getType() != Event::Type::KEYBOARD)
            return;
        auto* keyEvent = static_cast<EventKeyboard*>(event);
        if (keyEvent->_isPressed) {
            if (onKeyPressed)
                onKeyPressed(keyEvent->_keyCode, event);
        } else if (onKeyReleased) {
            onKeyReleased(keyEvent->_keyCode, event);
        }
    };
    return EventListener::init(Type::KEYBOARD, LISTENER_ID, callback);
}

EventListenerKeyboard* EventListenerKeyboard::create()
{
    auto* listener = new (std::nothrow) EventListenerKeyboard();
    return autoreleaseOrDelete(listener, listener && listener->init());
}

bool EventListenerKeyboard::checkAvailable()
{
    return onKeyPressed || onKeyReleased;
}

EventListenerKeyboard* EventListenerKeyboard::clone()
{
    EventListenerKeyboard* copy = create();
    if (copy) {
        copy->onKeyPressed = onKeyPressed;
        copy->onKeyReleased = onKeyReleased;
    }
    return copy;
}

} // namespace engine
