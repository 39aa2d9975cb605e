// EventListenerFocus: reports focus moving between widgets (losing widget first).
#pragma once

#include <functional>
#include <string>

#include "foundation/events/EventListener.h"

namespace engine {

namespace ui {
class Widget;
}

class EventListenerFocus : public EventListener {
public:
    static const std::string LISTENER_ID;

    static EventListenerFocus* create();

    EventListenerFocus* clone() override;
    bool checkAvailable() override;

    std::function<void(ui::Widget*, ui::Widget*)> onFocusChanged;

protected:
    EventListenerFocus() = default;
    bool init();
};

} // namespace engine
