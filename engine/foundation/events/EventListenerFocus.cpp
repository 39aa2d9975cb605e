// The focus listener: reports the widget losing focus, then the one getting it.
#include "foundation/events/EventListenerFocus.h"

#include <new>

#include "foundation/events/EventFocus.h"

namespace engine {

const std::string EventListenerFocus::LISTENER_ID = "__cc_focus_event";

bool EventListenerFocus::init()
{
    auto listener = [this](Event* event) {
        // A custom event may carry this listener id as its name; only focus events are read.
        if (event->getType() != Event::Type::FOCUS || !onFocusChanged)
            return;
        auto* focusEvent = static_cast<EventFocus*>(event);
        onFocusChanged(focusEvent->_widgetLoseFocus, focusEvent->_widgetGetFocus);
    };
    return EventListener::init(Type::FOCUS, LISTENER_ID, listener);
}

EventListenerFocus* EventListenerFocus::create()
{
    auto* listener = new (std::nothrow) EventListenerFocus();
    return autoreleaseOrDelete(listener, listener && listener->init());
}

bool EventListenerFocus::checkAvailable()
{
    return static_cast<bool>(onFocusChanged);
}

EventListenerFocus* EventListenerFocus::clone()
{
    EventListenerFocus* copy = create();
    if (copy)
        copy->onFocusChanged = onFocusChanged;
    return copy;
}

} // namespace engine
