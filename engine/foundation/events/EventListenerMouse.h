// EventListenerMouse: calls the handler that matches a mouse event's type.
#pragma once

#include <functional>
#include <string>

#include "foundation/events/EventListener.h"
#include "foundation/events/EventMouse.h"

namespace engine {

// Offers one optional handler per routed mouse event type. A caller creates the listener, then
// sets the fields it needs; an empty one means events of that type are ignored. clone() carries
// all four over.
class EventListenerMouse : public EventListener {
public:
    static const std::string LISTENER_ID;

    static EventListenerMouse* create();

    EventListenerMouse* clone() override;
    bool checkAvailable() override;

    std::function<void(EventMouse*)> onMouseDown;
    std::function<void(EventMouse*)> onMouseUp;
    std::function<void(EventMouse*)> onMouseMove;
    std::function<void(EventMouse*)> onMouseScroll;

protected:
    EventListenerMouse() = default;
    bool init();
};

} // namespace engine
