// ComponentContainer: the components of one node, by name. Owned by the node, which creates it
// with its first component and empties it with removeAll before deleting it.
#pragma once

#include <string>
#include <unordered_map>

#include "foundation/base/Ref.h"

namespace engine {

class Component;
class Node;

class ComponentContainer {
public:
    explicit ComponentContainer(Node* owner);
    ~ComponentContainer();

    ComponentContainer(const ComponentContainer&) = delete;
    ComponentContainer& operator=(const ComponentContainer&) = delete;

    // Null when no component has the name.
    Component* get(const std::string& name) const;
    // False (and nothing changes) when a component of that name is already held.
    bool add(Component* component);
    bool remove(const std::string& name);
    bool remove(Component* component);
    // Detaches every component and stops the owner's per-frame update; an empty container
    // does nothing.
    void removeAll();
    bool isEmpty() const { return _components.empty(); }

    // The order of the calls is the map's and not defined. Components added or removed by a
    // call are picked up from the next call on.
    void visit(float delta);
    void onEnter();
    void onExit();

private:
    std::unordered_map<std::string, RefPtr<Component>> _components;
    Node* _owner = nullptr;
};

} // namespace engine
