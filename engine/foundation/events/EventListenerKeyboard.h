// EventListenerKeyboard: calls onKeyPressed or onKeyReleased for keyboard events.
#pragma once

#include <functional>
#include <string>

#include "foundation/events/EventKeyboard.h"
#include "foundation/events/EventListener.h"

namespace engine {

// Both handlers are public fields, empty at first and looked up at each event, so they can be set
// after create(). One is enough for checkAvailable(), and clone() copies both into a fresh
// listener.
class EventListenerKeyboard : public EventListener {
public:
    static const std::string LISTENER_ID;

    static EventListenerKeyboard* create();

    EventListenerKeyboard* clone() override;
    bool checkAvailable() override;

    std::function<void(EventKeyboard::KeyCode, Event*)> onKeyPressed;
    std::function<void(EventKeyboard::KeyCode, Event*)> onKeyReleased;

protected:
    EventListenerKeyboard() = default;
    bool init();
};

} // namespace engine
