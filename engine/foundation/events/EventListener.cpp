// The listener base: registration state shared by every kind, and the fixed listener ids.
#include "foundation/events/EventListener.h"

namespace engine {

const EventListener::ListenerID EventListener::CONTROLLER_LISTENER_ID = "__cc_controller";

EventListener::EventListener() = default;

EventListener::~EventListener() = default;

bool EventListener::init(Type type, const ListenerID& listenerID, const std::function<void(Event*)>& callback)
{
    _onEvent = callback;
    _type = type;
    _listenerID = listenerID;
    setRegistered(false);
    _paused = true;
    _enabled = true;
    return true;
}

bool EventListener::checkAvailable()
{
    return static_cast<bool>(_onEvent);
}

} // namespace engine
