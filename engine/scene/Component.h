// Component: behaviour attached to a node without subclassing it. The node keeps its components
// in a ComponentContainer and forwards its enter, exit and per-frame update to them. Under the
// JavaScript runtime the base class reports its life events to the script side, so that
// components written in script receive them.
#pragma once

#include <string>

#include "foundation/base/Ref.h"

namespace engine {

class Node;

class Component : public Ref {
public:
    static Component* create();

    virtual bool init();

    // Only stored: the container calls disabled components like the others, and each subclass
    // decides what being disabled means.
    virtual void setEnabled(bool enabled);
    virtual void setName(const std::string& name);
    // Not retained: the owner holds the container that holds the component.
    virtual void setOwner(Node* owner);

    virtual void update(float delta);
    virtual bool serialize(void* data);
    virtual void onEnter();
    virtual void onExit();
    virtual void onAdd();
    virtual void onRemove();

    const std::string& getName() const { return _name; }
    Node* getOwner() const { return _owner; }
    bool isEnabled() const { return _enabled; }

protected:
    Component();
    ~Component() override;

    Node* _owner = nullptr;
    std::string _name;
    bool _enabled = true;
    int _scriptType = 0;

private:
    // Sends a component event with the given action code when the script runtime is JavaScript.
    void sendComponentEventToScript(int action);
};

} // namespace engine
