// EventListener: the base of every listener kind. A listener is filed by the dispatcher under its
// listener id and carries the dispatcher's bookkeeping (registration, priority, node, paused).
// `enabled` belongs to the user alone.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "foundation/base/Ref.h"

namespace engine {

class Event;
class Node;

class EventListener : public Ref {
public:
    enum class Type : int32_t {
        TOUCH_ONE_BY_ONE = 1,
        TOUCH_ALL_AT_ONCE = 2,
        KEYBOARD = 3,
        MOUSE = 4,
        ACCELERATION = 5,
        FOCUS = 6,
        CUSTOM = 8,
    };

    using ListenerID = std::string;

    // The id of game-controller events; no listener kind of this engine files under it.
    static const ListenerID CONTROLLER_LISTENER_ID;

    // Whether the listener has what it needs to be registered.
    virtual bool checkAvailable();
    // A fresh, autoreleased listener of the same kind with the same handlers: unregistered,
    // paused and enabled.
    virtual EventListener* clone() = 0;

    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }

    Type getType() const { return _type; }
    const ListenerID& getListenerID() const { return _listenerID; }
    bool isRegistered() const { return _registered; }
    bool isPaused() const { return _paused; }
    int getFixedPriority() const { return _fixedPriority; }
    Node* getAssociatedNode() const { return _node; }

    // How many times any listener has gone from registered to unregistered; unchanged means no
    // listener anywhere has lost its registration since.
    static uint64_t unregistrationCount() { return s_unregistrationCount; }

protected:
    EventListener();
    ~EventListener() override;

    bool init(Type type, const ListenerID& listenerID, const std::function<void(Event*)>& callback);

    void setPaused(bool paused) { _paused = paused; }
    void setRegistered(bool registered)
    {
        if (_registered && !registered)
            ++s_unregistrationCount;
        _registered = registered;
    }
    void setFixedPriority(int fixedPriority) { _fixedPriority = fixedPriority; }
    void setAssociatedNode(Node* node) { _node = node; }

    std::function<void(Event*)> _onEvent;
    Type _type = static_cast<Type>(0);
    ListenerID _listenerID;
    bool _registered = false;
    // 0 for scene-graph listeners.
    int32_t _fixedPriority = 0;
    Node* _node = nullptr;
    bool _paused = true;
    bool _enabled = true;

    inline static uint64_t s_unregistrationCount = 0;

    friend class EventDispatcher;
};

} // namespace engine
