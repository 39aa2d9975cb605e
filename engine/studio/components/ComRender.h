// ComRender: a component that holds one render node (a sprite, tile map, particle system,
// armature or widget tree) and attaches it to its owner. Older editor scene files describe such
// components by class name and resource; serialize reads that description and makes the node.
#pragma once

#include <string>

#include "foundation/base/ObjectFactory.h"
#include "scene/Component.h"

namespace engine {
class Node;
}

namespace studio {

class ComRender : public engine::Component {
public:
    static const std::string COMPONENT_NAME;
    static engine::ObjectFactory::TInfo __Type;

    static ComRender* create();
    // Holds `node` (retained, may be null) under the name.
    static ComRender* create(engine::Node* node, const char* comName);

    // `data` is a ComponentData: a JSON component object, or the component's attribute records of
    // the old binary tree (node, nodeCount). A node made by an earlier call is released first.
    bool serialize(void* data) override;
    // Both attach the render node to the owner when it has no parent yet.
    void onEnter() override;
    void onAdd() override;
    // Both take it off the owner only when it has no parent, so a node attached stays attached.
    void onExit() override;
    void onRemove() override;

    virtual engine::Node* getNode();
    virtual void setNode(engine::Node* node);

protected:
    ComRender();
    ComRender(engine::Node* node, const char* comName);
    ~ComRender() override;

private:
    engine::Node* armatureFromJson(const std::string& path);
    engine::Node* armatureFromBinary(const std::string& path);

    engine::RefPtr<engine::Node> _render;
};

} // namespace studio
