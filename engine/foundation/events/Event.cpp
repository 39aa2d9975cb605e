// The event kinds' construction; everything else about them is inline.
#include "foundation/events/Event.h"

#include "foundation/events/EventAcceleration.h"
#include "foundation/events/EventCustom.h"
#include "foundation/events/EventFocus.h"
#include "foundation/events/EventKeyboard.h"
#include "foundation/events/EventTouch.h"

namespace engine {

// The dispatcher picks its static_cast from this type, so TOUCH must come only from an EventTouch
// and CUSTOM only from an EventCustom.
Event::Event(Type type) : _type(type) {}

Event::~Event() = default;

EventTouch::EventTouch() : Event(Type::TOUCH)
{
    // Reserves capacity only: the list starts empty and takes up to MAX_TOUCHES entries without
    // reallocating.
    _touches.reserve(MAX_TOUCHES);
}

EventKeyboard::EventKeyboard(KeyCode keyCode, bool isPressed)
    : Event(Type::KEYBOARD), _keyCode(keyCode), _isPressed(isPressed)
{
}

EventAcceleration::EventAcceleration(const Acceleration& acc) : Event(Type::ACCELERATION), _acc(acc) {}

// Both parameters share one type, so swapped arguments still compile; the widget losing focus
// comes first.
EventFocus::EventFocus(ui::Widget* widgetLoseFocus, ui::Widget* widgetGetFocus)
    : Event(Type::FOCUS), _widgetGetFocus(widgetGetFocus), _widgetLoseFocus(widgetLoseFocus)
{
}

// User data stays null until setUserData is called.
EventCustom::EventCustom(const std::string& eventName) : Event(Type::CUSTOM), _eventName(eventName) {}

} // namespace engine
