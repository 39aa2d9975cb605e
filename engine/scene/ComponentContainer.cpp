// ComponentContainer: add, remove and forward the owner's events to its components.
#include "scene/ComponentContainer.h"

#include <vector>

#include "scene/Component.h"
#include "scene/Node.h"

namespace engine {

namespace {
// The components held right now, each retained, so that a component removed (and released)
// by a call made during the walk stays valid until the walk is over.
std::vector<Component*>
retainedComponentSnapshot(const std::unordered_map<std::string, Component*>& components)
{
    std::vector<Component*> snapshot;
    snapshot.reserve(components.size());
    for (const auto& entry : components) {
        entry.second->retain();
        snapshot.push_back(entry.second);
    }
    return snapshot;
}

void releaseComponentSnapshot(std::vector<Component*>& snapshot)
{
    for (Component* component : snapshot)
        component->release();
    snapshot.clear();
}
} // namespace

ComponentContainer::ComponentContainer(Node* owner) : _owner(owner) {}

ComponentContainer::~ComponentContainer()
{
    // The owner empties the container first; whatever is still here is released so that
    // nothing leaks.
    for (auto& entry : _components)
        entry.second->release();
    _components.clear();
}

Component* ComponentContainer::get(const std::string& name) const
{
    auto found = _components.find(name);
    return found == _components.end() ? nullptr : found->second;
}

bool ComponentContainer::add(Component* component)
{
    if (!component)
        return false;
    if (_components.find(component->getName()) != _components.end())
        return false;
    _components.emplace(component->getName(), component);
    component->retain();
    component->setOwner(_owner);
    component->onAdd();
    return true;
}

bool ComponentContainer::remove(const std::string& name)
{
    auto found = _components.find(name);
    if (found == _components.end())
        return false;
    Component* component = found->second;
    _components.erase(found);
    component->onRemove();
    component->setOwner(nullptr);
    component->release();
    return true;
}

bool ComponentContainer::remove(Component* component)
{
    if (!component)
        return false;
    // Only the very component: another one that happens to carry the same name stays.
    auto found = _components.find(component->getName());
    if (found == _components.end() || found->second != component)
        return false;
    return remove(component->getName());
}

void ComponentContainer::removeAll()
{
    if (_components.empty())
        return;
    // Taken out first, so that a component's onRemove that touches the container sees it in
    // its final state.
    std::unordered_map<std::string, Component*> components;
    components.swap(_components);
    for (auto& entry : components) {
        entry.second->onRemove();
        entry.second->setOwner(nullptr);
        entry.second->release();
    }
    if (_owner)
        _owner->unscheduleUpdate();
}

void ComponentContainer::visit(float delta)
{
    if (_components.empty())
        return;
    Node* owner = _owner;
    if (owner)
        owner->retain();
    std::vector<Component*> snapshot = retainedComponentSnapshot(_components);
    for (Component* component : snapshot) {
        // Skip a component that an earlier update took out of the container.
        if (component->getOwner() == _owner)
            component->update(delta);
    }
    releaseComponentSnapshot(snapshot);
    if (owner)
        owner->release();
}

void ComponentContainer::onEnter()
{
    std::vector<Component*> snapshot = retainedComponentSnapshot(_components);
    for (Component* component : snapshot)
        component->onEnter();
    releaseComponentSnapshot(snapshot);
}

void ComponentContainer::onExit()
{
    std::vector<Component*> snapshot = retainedComponentSnapshot(_components);
    for (Component* component : snapshot)
        component->onExit();
    releaseComponentSnapshot(snapshot);
}

} // namespace engine
