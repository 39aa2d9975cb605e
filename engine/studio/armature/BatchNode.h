// A plain node for armatures: the render commands of each run of consecutive armature children
// go into a render group of their own, one group command per run.
#pragma once

#include <memory>
#include <vector>

#include "renderer/GroupCommand.h"
#include "scene/Node.h"

namespace studio {

class BatchNode : public engine::Node {
public:
    static BatchNode* create();

    BatchNode() = default;
    ~BatchNode() override;

    using engine::Node::addChild;
    void addChild(engine::Node* child, int zOrder, int tag) override;
    void addChild(engine::Node* child, int zOrder, const std::string& name) override;
    void removeChild(engine::Node* child, bool cleanup) override;
    void draw(engine::Renderer* renderer, const engine::Mat4& transform, uint32_t flags) override;
    void visit(engine::Renderer* renderer, const engine::Mat4& parentTransform,
               uint32_t parentFlags) override;
    using engine::Node::draw;
    using engine::Node::visit;
    bool init() override;

    // The group commands made so far: as many as the most runs one frame had.
    size_t getGroupCommandCount() const { return _groupCommands.size(); }

private:
    void noteArmatureChild(engine::Node* child);
    void pushArmatureGroup(engine::Renderer* renderer, size_t run);

    std::vector<std::unique_ptr<engine::GroupCommand>> _groupCommands;
};

} // namespace studio
