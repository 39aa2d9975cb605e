// Event: the base of everything delivered through the event dispatcher. Producers build an event
// (usually on the stack), hand it to EventDispatcher::dispatchEvent and destroy it afterwards;
// listeners must not keep the pointer.
#pragma once

#include <cstdint>

#include "foundation/base/Ref.h"

namespace engine {

class Node;

class Event : public Ref {
public:
    enum class Type : int32_t {
        TOUCH = 0,
        KEYBOARD = 1,
        ACCELERATION = 2,
        MOUSE = 3,
        FOCUS = 4,
        GAME_CONTROLLER = 5,
        CUSTOM = 6,
    };

    explicit Event(Type type);
    ~Event() override;

    Type getType() const { return _type; }
    void stopPropagation() { _stopped = true; }
    bool isStopped() const { return _stopped; }
    // The node of the listener being called; null for fixed-priority listeners.
    Node* getCurrentTarget() const { return _currentTarget; }

protected:
    void setCurrentTarget(Node* target) { _currentTarget = target; }

    Type _type;
    bool _stopped = false;
    Node* _currentTarget = nullptr;

    friend class EventDispatcher;
};

} // namespace engine
