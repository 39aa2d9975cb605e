// EventKeyboard: a key going down or up. Key codes come from scripts and are interpreted by the
// widgets that listen; only the d-pad codes have a meaning inside the engine.
#pragma once

#include <cstdint>

#include "foundation/events/Event.h"

namespace engine {

class EventKeyboard : public Event {
public:
    enum class KeyCode : int32_t {
        KEY_NONE = 0,
        KEY_DPAD_LEFT = 159,
        KEY_DPAD_RIGHT = 160,
        KEY_DPAD_UP = 161,
        KEY_DPAD_DOWN = 162,
    };

    EventKeyboard(KeyCode keyCode, bool isPressed);

private:
    KeyCode _keyCode;
    bool _isPressed;

    friend class EventListenerKeyboard;
};

} // namespace engine
