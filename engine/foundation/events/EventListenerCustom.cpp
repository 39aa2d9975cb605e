// The custom-event listener: filed under the event's name.
#include "foundation/events/EventListenerCustom.h"

#include <new>

namespace engine {

bool EventListenerCustom::init(const ListenerID& listenerId,
                               const std::function<void(EventCustom*)>& callback)
{
    onCustomEvent = callback;
    auto listener = [this](Event* event) {
        // Any event kind can be dispatched under a name that is also a fixed listener id;
        // only custom events are for this listener.
        if (event->getType() == Event::Type::CUSTOM && onCustomEvent)
            onCustomEvent(static_cast<EventCustom*>(event));
    };
    return EventListener::init(Type::CUSTOM, listenerId, listener);
}

EventListenerCustom* EventListenerCustom::create(const std::string& eventName,
                                                 const std::function<void(EventCustom*)>& callback)
{
    auto* listener = new (std::nothrow) EventListenerCustom();
    return autoreleaseOrDelete(listener, listener && listener->init(eventName, callback));
}

bool EventListenerCustom::checkAvailable()
{
    return EventListener::checkAvailable() && onCustomEvent;
}

EventListenerCustom* EventListenerCustom::clone()
{
    return create(_listenerID, onCustomEvent);
}

} // namespace engine
