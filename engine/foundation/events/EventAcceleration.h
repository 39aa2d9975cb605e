// EventAcceleration: carries a copy of one accelerometer sample.
#pragma once

#include "foundation/events/Acceleration.h"
#include "foundation/events/Event.h"

namespace engine {

class EventAcceleration : public Event {
public:
    explicit EventAcceleration(const Acceleration& acc);

private:
    Acceleration _acc;

    friend class EventListenerAcceleration;
};

} // namespace engine
