// The accelerometer listener: hands the event's own copy of the sample to the handler.
#include "foundation/events/EventListenerAcceleration.h"

#include <new>

#include "foundation/events/EventAcceleration.h"

namespace engine {

const std::string EventListenerAcceleration::LISTENER_ID = "__cc_acceleration";

bool EventListenerAcceleration::init(const std::function<void(Acceleration*, Event*)>& callback)
{
    auto listener = [this](Event* event) {
        // A custom event may carry this listener id as its name; only samples are read.
        if (event->getType() != Event::Type::ACCELERATION || !onAccelerationEvent)
            return;
        auto* accEvent = static_cast<EventAcceleration*>(event);
        onAccelerationEvent(&accEvent->_acc, event);
    };
    if (!EventListener::init(Type::ACCELERATION, LISTENER_ID, listener))
        return false;
    onAccelerationEvent = callback;
    return true;
}

EventListenerAcceleration*
EventListenerAcceleration::create(const std::function<void(Acceleration*, Event*)>& callback)
{
    auto* listener = new (std::nothrow) EventListenerAcceleration();
    return autoreleaseOrDelete(listener, listener && listener->init(callback));
}

bool EventListenerAcceleration::checkAvailable()
{
    return true;
}

EventListenerAcceleration* EventListenerAcceleration::clone()
{
    return create(onAccelerationEvent);
}

} // namespace engine
