// EventFocus: keyboard focus moving from one widget to another.
#pragma once

#include "foundation/events/Event.h"

namespace engine {

namespace ui {
class Widget;
}

class EventFocus : public Event {
public:
    // The widget losing focus comes first.
    EventFocus(ui::Widget* widgetLoseFocus, ui::Widget* widgetGetFocus);

private:
    ui::Widget* _widgetGetFocus;
    ui::Widget* _widgetLoseFocus;

    friend class EventListenerFocus;
};

} // namespace engine
