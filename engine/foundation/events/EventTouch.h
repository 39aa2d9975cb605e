// EventTouch: a phase (began, moved, ended, cancelled) of one or more touches. The touches are
// the producer's; the event only points at them.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/events/Event.h"

namespace engine {

class Touch;

class EventTouch : public Event {
public:
    // The most touches the GL view tracks at once.
    static const int MAX_TOUCHES = 15;

    enum class EventCode : int32_t {
        BEGAN = 0,
        MOVED = 1,
        ENDED = 2,
        CANCELLED = 3,
    };

    EventTouch();

    EventCode getEventCode() const { return _eventCode; }
    void setEventCode(EventCode eventCode) { _eventCode = eventCode; }
    const std::vector<Touch*>& getTouches() const { return _touches; }
    void setTouches(const std::vector<Touch*>& touches) { _touches = touches; }

private:
    // Left to the producer, which always sets it before dispatching.
    EventCode _eventCode;
    std::vector<Touch*> _touches;
};

} // namespace engine
