// EventListenerAcceleration: hands each accelerometer sample to its one handler.
#pragma once

#include <functional>
#include <string>

#include "foundation/events/Acceleration.h"
#include "foundation/events/EventListener.h"

namespace engine {

class EventListenerAcceleration : public EventListener {
public:
    static const std::string LISTENER_ID;

    // `callback` must be set: the listener is always accepted by the dispatcher.
    static EventListenerAcceleration* create(const std::function<void(Acceleration*, Event*)>& callback);

    EventListenerAcceleration* clone() override;
    bool checkAvailable() override;

    std::function<void(Acceleration*, Event*)> onAccelerationEvent;

protected:
    EventListenerAcceleration() = default;
    bool init(const std::function<void(Acceleration*, Event*)>& callback);
};

} // namespace engine
