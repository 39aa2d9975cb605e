// studio::BatchNode: the visit that gathers each run of armature children into a group command of
// its own.
#include "studio/armature/BatchNode.h"

#include <new>

#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "renderer/Renderer.h"
#include "scene/SceneHost.h"
#include "studio/armature/Armature.h"

namespace studio {

BatchNode* BatchNode::create()
{
    // The nothrow new gives null instead of throwing, so init is reached only through the null
    // test.
    auto* batchNode = new (std::nothrow) BatchNode();
    return engine::autoreleaseOrDelete(batchNode, batchNode && batchNode->init());
}

BatchNode::~BatchNode()
{
    // An armature held elsewhere can outlive this node, so its link back is cleared while the
    // child list still exists.
    for (engine::Node* child : _children)
        if (auto* armature = dynamic_cast<Armature*>(child))
            armature->setBatchNode(nullptr);
}

bool BatchNode::init()
{
    if (!engine::Node::init())
        return false;
    setGLProgramState(engine::GLProgramState::getOrCreateWithGLProgramName(
        engine::GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR));
    return true;
}

void BatchNode::noteArmatureChild(engine::Node* child)
{
    auto* armature = dynamic_cast<Armature*>(child);
    if (!armature)
        return;
    // The link is set after the base class has taken the child. Making the first group command
    // here spares the first draw that allocation.
    armature->setBatchNode(this);
    if (_groupCommands.empty())
        _groupCommands.push_back(std::make_unique<engine::GroupCommand>());
}

void BatchNode::addChild(engine::Node* child, int zOrder, int tag)
{
    engine::Node::addChild(child, zOrder, tag);
    noteArmatureChild(child);
}

void BatchNode::addChild(engine::Node* child, int zOrder, const std::string& name)
{
    engine::Node::addChild(child, zOrder, name);
    noteArmatureChild(child);
}

void BatchNode::removeChild(engine::Node* child, bool cleanup)
{
    // The link goes first, because the base removal may release the last reference to the child.
    if (auto* armature = dynamic_cast<Armature*>(child))
        armature->setBatchNode(nullptr);
    engine::Node::removeChild(child, cleanup);
}

void BatchNode::visit(engine::Renderer* renderer, const engine::Mat4& parentTransform, uint32_t parentFlags)
{
    // draw visits the children itself, so walking them here as well would visit each one twice.
    visitSelfOnly(renderer, parentTransform, parentFlags);
}

void BatchNode::pushArmatureGroup(engine::Renderer* renderer, size_t run)
{
    // A command is queued once per frame: every run has its own, kept for the next frames.
    while (_groupCommands.size() <= run)
        _groupCommands.push_back(std::make_unique<engine::GroupCommand>());
    // The renderer is given this address. Growing the vector moves only the owning pointers, so
    // commands queued earlier in the frame stay where they are.
    engine::GroupCommand& command = *_groupCommands[run];
    command.init(_globalZOrder);
    // The command is queued before its group is pushed, so it lands in the enclosing queue and the
    // armature's commands land in its own.
    renderer->addCommand(&command);
    renderer->pushGroup(command.getRenderQueueID());
}

void BatchNode::draw(engine::Renderer* renderer, const engine::Mat4& transform, uint32_t flags)
{
    if (_children.empty())
        return;
    bool groupOpen = false;
    size_t runs = 0;
    // For the children armature, armature, sprite, armature, the first two share run 0, the sprite
    // is visited outside any group, and the last opens run 1.
    for (engine::Node* child : _children) {
        if (auto* armature = dynamic_cast<Armature*>(child)) {
            if (!groupOpen) {
                pushArmatureGroup(renderer, runs++);
                groupOpen = true;
            }
            armature->visit(renderer, transform, flags);
        } else {
            if (groupOpen) {
                renderer->popGroup();
                groupOpen = false;
            }
            child->visit(renderer, transform, flags);
        }
    }
    // A list ending in an armature leaves its group open, and each push needs its pop.
    if (groupOpen)
        renderer->popGroup();
}

} // namespace studio
