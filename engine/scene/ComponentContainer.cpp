// ComponentContainer: add, remove and forward the owner's events to its components.
#include "scene/ComponentContainer.h"

#include <utility>
#include <vector>

#include "scene/Component.h"
#include "scene/Node.h"

namespace engine {

namespace {
// The components held right now, each retained, so that a component removed (and released)
// by a call made during the walk stays valid until the walk is over.
std::vector<RefPtr<Component>>
heldComponentSnapshot(const std::unordered_map<std::string, RefPtr<Component>>& components)
{
    std::vector<RefPtr<Component>> snapshot;
    snapshot.reserve(components.size());
    for (const auto& entry : components)
        snapshot.push_back(entry.second);
    return snapshot;
}
} // namespace

ComponentContainer::ComponentContainer(Node* owner) : _owner(owner) {}

// The owner empties the container first; whatever is still here goes with the map.
ComponentContainer::~ComponentContainer() = default;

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
    component->setOwner(_owner);
    component->onAdd();
    return true;
}

bool ComponentContainer::remove(const std::string& name)
{
    auto found = _components.find(name);
    if (found == _components.end())
        return false;
    RefPtr<Component> component = std::move(found->second);
    _components.erase(found);
    component->onRemove();
    component->setOwner(nullptr);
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
    std::unordered_map<std::string, RefPtr<Component>> components;
    components.swap(_components);
    for (auto& entry : components) {
        entry.second->onRemove();
        entry.second->setOwner(nullptr);
        entry.second.reset();
    }
    if (_owner)
        _owner->unscheduleUpdate();
}

void ComponentContainer::visit(float delta)
{
    if (_components.empty())
        return;
    RefPtr<Node> keepOwner = _owner;
    std::vector<RefPtr<Component>> snapshot = heldComponentSnapshot(_components);
    for (Component* component : snapshot) {
        // Skip a component that an earlier update took out of the container.
        if (component->getOwner() == _owner)
            component->update(delta);
    }
}

void ComponentContainer::onEnter()
{
    for (Component* component : heldComponentSnapshot(_components))
        component->onEnter();
}

void ComponentContainer::onExit()
{
    for (Component* component : heldComponentSnapshot(_components))
        component->onExit();
}

} // namespace engine
