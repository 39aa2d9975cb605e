// studio::timeline::BoneNode: child bones and skins, the debug rack, the node operations passed to
// the skins, and the drawing.
//
// Sections: [Children] [Skins] [Debug rack] [Node operations] [Drawing]
#include "studio/timeline/BoneNode.h"

#include <GLES2/gl2.h>

#include <new>
#include <vector>

#include "foundation/base/Ref.h"
#include "foundation/base/Utils.h"
#include "foundation/math/AffineTransform.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "renderer/GLStateCache.h"
#include "renderer/Renderer.h"
#include "scene/SceneHost.h"
#include "studio/timeline/SkeletonNode.h"

namespace studio {
namespace timeline {

using engine::Node;

BoneNode::BoneNode() = default;

BoneNode::~BoneNode() = default;

// The init call is short-circuited, so a failed allocation passes null and false on to the helper
// without touching the bone.
BoneNode* BoneNode::create()
{
    auto* bone = new (std::nothrow) BoneNode();
    return engine::autoreleaseOrDelete(bone, bone && bone->init());
}

BoneNode* BoneNode::create(int length)
{
    // The length goes in after init, because init resets the rack to its default length. A null
    // from create is passed straight on.
    BoneNode* bone = create();
    if (bone)
        bone->setDebugDrawLength(static_cast<float>(length));
    return bone;
}

// Sets up the rack's geometry, its colours and the GL program state. The program takes positions
// without a model-view-projection matrix, which is why queueRack projects the corners on the CPU.
// The base class's init is not called here.
bool BoneNode::init()
{
    _rackLength = 50;
    _rackWidth = 20;
    updateRackVertices();
    updateColor();
    setGLProgramState(engine::GLProgramState::getOrCreateWithGLProgramName(
        engine::GLProgram::SHADER_NAME_POSITION_COLOR_NO_MVP));
    return true;
}

engine::Renderer* BoneNode::renderer() const
{
    return _director ? _director->getRenderer() : nullptr;
}

// ---- [Children] ---------------------------------------------------------------------------------

template <typename Add> void BoneNode::addChildAndRegister(Node* child, Add&& add)
{
    // Only a child the node really adopts joins the lists: a refused one (null, already
    // parented, an ancestor) leaves them as they are.
    const bool free = child && child->getParent() == nullptr;
    // The child's parent has to be read before this call. Afterwards a child that was already here
    // would also report this node as its parent, and would be listed a second time.
    add();
    if (free && child->getParent() == this)
        onChildAdded(child);
}

void BoneNode::addChild(Node* child, int localZOrder, int tag)
{
    addChildAndRegister(child, [&]() { Node::addChild(child, localZOrder, tag); });
}

void BoneNode::addChild(Node* child, int localZOrder, const std::string& name)
{
    addChildAndRegister(child, [&]() { Node::addChild(child, localZOrder, name); });
}

void BoneNode::removeChild(Node* child, bool cleanup)
{
    if (!child || _children.getIndex(child) < 0)
        return;
    // The lists keep the child alive until the node has let go of it.
    engine::RefPtr<Node> keep = child;
    // The lists are updated while the child is still attached to this node. Since that may drop
    // references, the local holder above carries the child through to the end of the base call.
    onChildRemoved(child);
    Node::removeChild(child, cleanup);
}

// Sorts a new child by its runtime type: a BoneNode, or anything derived from it, joins the child
// bones, and any other node becomes a skin. onChildRemoved makes the same test, so a child leaves
// the list it entered.
void BoneNode::onChildAdded(Node* child)
{
    if (!child)
        return;
    if (auto* bone = dynamic_cast<BoneNode*>(child))
        registerChildBone(bone);
    else
        registerSkin(child);
}

void BoneNode::onChildRemoved(Node* child)
{
    if (!child)
        return;
    if (auto* bone = dynamic_cast<BoneNode*>(child))
        unregisterChildBone(bone);
    else
        unregisterSkin(child);
}

void BoneNode::registerSkin(Node* skin)
{
    _boneSkins.pushBack(skin);
    // A skin that supports blending takes over the bone's current blend function on joining,
    // because setBlendFunc reaches just the skins listed at the time it is called.
    if (auto* blend = dynamic_cast<engine::BlendProtocol*>(skin)) {
        if (blend->getBlendFunc() != _blendFunc)
            blend->setBlendFunc(_blendFunc);
    }
}

void BoneNode::unregisterSkin(Node* skin)
{
    _boneSkins.eraseObject(skin);
}

// Lists the bone and, when this bone belongs to a skeleton, brings the bone and its whole subtree
// into that skeleton. Without a skeleton just the list changes; the subtree is picked up later,
// when an ancestor of it is registered under a skeleton.
void BoneNode::registerChildBone(BoneNode* bone)
{
    _childBones.pushBack(bone);
    SkeletonNode* skeleton = _rootSkeleton;
    if (!skeleton)
        return;
    // A nested skeleton keeps its own bones, and so does a bone that already belongs to one.
    if (dynamic_cast<SkeletonNode*>(bone) || bone->_rootSkeleton) {
        skeleton->markBonesDirty();
        return;
    }
    // getAllSubBones leaves out the bone itself, so it is put in front. Parents then come before
    // their descendants, and where two joining bones share a name, the one nearer the front takes
    // the map entry.
    engine::Vector<BoneNode*> joining = bone->getAllSubBones();
    joining.insert(0, bone);
    for (BoneNode* joiner : joining) {
        if (joiner->_rootSkeleton)
            continue;
        // The skeleton pointer is set even when the name is already taken. Such a bone belongs to
        // the skeleton but cannot be found by name, so code that walks the name map will miss it.
        joiner->_rootSkeleton = skeleton;
        if (!skeleton->_subBonesMap.contains(joiner->getName())) {
            skeleton->_subBonesMap.insert(joiner->getName(), joiner);
            skeleton->markBonesDirty();
        }
    }
}

// Undoes registerChildBone: the bone and those of its descendants that belong to this skeleton
// lose their skeleton pointer and their name entries. A nested skeleton keeps its bones, and the
// outer one is just marked dirty. The child list is changed last, after the subtree has been
// collected.
void BoneNode::unregisterChildBone(BoneNode* bone)
{
    if (SkeletonNode* skeleton = _rootSkeleton) {
        if (dynamic_cast<SkeletonNode*>(bone)) {
            skeleton->markBonesDirty();
        } else {
            engine::Vector<BoneNode*> leaving = bone->getAllSubBones();
            leaving.insert(0, bone);
            for (BoneNode* leaver : leaving) {
                // Bones of a nested skeleton stay with it.
                if (leaver->_rootSkeleton != skeleton)
                    continue;
                leaver->_rootSkeleton = nullptr;
                // Another bone of the same name may hold the entry; it keeps it.
                auto entry = skeleton->_subBonesMap.find(leaver->getName());
                if (entry != skeleton->_subBonesMap.end() && entry->second == leaver)
                    skeleton->_subBonesMap.erase(entry);
                skeleton->markBonesDirty();
            }
        }
    }
    _childBones.eraseObject(bone);
}

// Walks the tree with an explicit stack instead of recursion. Popping from the back gives the last
// child first: with child bones B and C, where B has a child D, the stack starts as B, C and the
// result is C, B, D.
engine::Vector<BoneNode*> BoneNode::getAllSubBones() const
{
    engine::Vector<BoneNode*> all;
    std::vector<BoneNode*> stack(_childBones.begin(), _childBones.end());
    while (!stack.empty()) {
        BoneNode* top = stack.back();
        stack.pop_back();
        all.pushBack(top);
        stack.insert(stack.end(), top->_childBones.begin(), top->_childBones.end());
    }
    return all;
}

engine::Vector<Node*> BoneNode::getAllSubSkins() const
{
    engine::Vector<Node*> skins;
    for (BoneNode* bone : getAllSubBones())
        skins.pushBack(bone->_boneSkins);
    return skins;
}

// ---- [Skins] ------------------------------------------------------------------------------------

void BoneNode::addSkin(Node* skin, bool display)
{
    addSkin(skin, display, false);
}

void BoneNode::addSkin(Node* skin, bool display, bool hideOthers)
{
    if (!skin)
        return;
    if (hideOthers) {
        // The others are hidden before the new skin joins the list, so its own visibility depends
        // on display alone.
        for (Node* other : _boneSkins)
            other->setVisible(false);
    }
    addChild(skin);
    skin->setVisible(display);
}

// Showing works by comparing against the listed skins. A node that is not a skin of this bone is
// therefore not shown, yet with hideOthers set the listed skins are still all hidden.
void BoneNode::displaySkin(Node* skin, bool hideOthers)
{
    for (Node* each : _boneSkins) {
        if (each == skin)
            each->setVisible(true);
        else if (hideOthers)
            each->setVisible(false);
    }
}

void BoneNode::displaySkin(const std::string& skinName, bool hideOthers)
{
    for (Node* each : _boneSkins) {
        if (each->getName() == skinName)
            each->setVisible(true);
        else if (hideOthers)
            each->setVisible(false);
    }
}

engine::Vector<Node*> BoneNode::getVisibleSkins() const
{
    engine::Vector<Node*> visible;
    for (Node* skin : _boneSkins) {
        if (skin->isVisible())
            visible.pushBack(skin);
    }
    return visible;
}

// Stores the function for skins added later and passes it to the present skins that support
// blending. An equal value returns early, so a skin whose blend function was changed directly is
// not reset by setting the same value again.
void BoneNode::setBlendFunc(const engine::BlendFunc& blendFunc)
{
    if (blendFunc == _blendFunc)
        return;
    _blendFunc = blendFunc;
    for (Node* skin : _boneSkins) {
        if (auto* blend = dynamic_cast<engine::BlendProtocol*>(skin))
            blend->setBlendFunc(blendFunc);
    }
}

// ---- [Debug rack] -------------------------------------------------------------------------------

void BoneNode::setDebugDrawLength(float length)
{
    _rackLength = engine::utils::clampToInt(length);
    updateRackVertices();
}

void BoneNode::setDebugDrawWidth(float width)
{
    _rackWidth = engine::utils::clampToInt(width);
    updateRackVertices();
}

void BoneNode::setDebugDrawColor(const engine::Color4F& color)
{
    _rackColor = color;
    updateColor();
}

void BoneNode::updateColor()
{
    // The rack has one colour per corner, and they are kept equal so that it is drawn in a single
    // flat colour.
    for (engine::Color4F& colour : _squareColors)
        colour = _rackColor;
    markTransformDirty();
}

// Rebuilds the four corners from length, width and anchor. With length 50, width 20 and the anchor
// at the origin they are (5, -10), (0, 0), (5, 10) and (50, 0). The order matters: a triangle fan
// from the first corner fills the kite with the triangles 0-1-2 and 0-2-3.
void BoneNode::updateRackVertices()
{
    const float length = static_cast<float>(_rackLength);
    const float width = static_cast<float>(_rackWidth);
    const engine::Vec2 origin = _anchorPointInPoints;
    _squareVertices[0] = engine::Vec2(0.1f * length, -width / 2) + origin;
    _squareVertices[1] = origin;
    _squareVertices[2] = engine::Vec2(0.1f * length, width / 2) + origin;
    _squareVertices[3] = engine::Vec2(length, 0) + origin;
    markTransformDirty();
    _contentSizeDirty = true;
}

engine::Rect BoneNode::getVisibleSkinsRect() const
{
    engine::Rect result = engine::Rect::ZERO;
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool started = false;
    // The rack counts towards the box when it is switched on both for this bone and for its
    // skeleton. It is taken as the rectangle from (0, 0) to (length, width), and the skins then
    // widen it.
    if (_isRackShow && _rootSkeleton && _rootSkeleton->_isRackShow) {
        maxX = static_cast<float>(_rackLength);
        maxY = static_cast<float>(_rackWidth);
        started = true;
    }
    for (Node* skin : _boneSkins) {
        if (!skin->isVisible())
            continue;
        const engine::Rect box = skin->getBoundingBox();
        // An empty box is passed over, as it would otherwise pull the union towards the origin.
        if (box.equals(engine::Rect::ZERO))
            continue;
        // The first box seeds the limits instead of being merged with zeros. Boxes from (10, 10)
        // to (30, 30) and from (25, 5) to (35, 15) give the limits (10, 5) and (35, 30), so a
        // rectangle at (10, 5) of size 25 by 25.
        if (!started) {
            minX = box.getMinX();
            minY = box.getMinY();
            maxX = box.getMaxX();
            maxY = box.getMaxY();
            started = true;
        } else {
            minX = std::min(minX, box.getMinX());
            minY = std::min(minY, box.getMinY());
            maxX = std::max(maxX, box.getMaxX());
            maxY = std::max(maxY, box.getMaxY());
        }
        result.setRect(minX, minY, maxX - minX, maxY - minY);
    }
    return result;
}

// The skins' box is in the bone's own space; the node-to-parent transform carries it into the
// parent's, as callers of a node's bounding box expect.
engine::Rect BoneNode::getBoundingBox() const
{
    return engine::RectApplyAffineTransform(getVisibleSkinsRect(), getNodeToParentAffineTransform());
}

// ---- [Node operations] --------------------------------------------------------------------------

void BoneNode::setName(const std::string& name)
{
    const std::string oldName = getName();
    Node::setName(name);
    if (!_rootSkeleton || oldName == name)
        return;
    engine::Map<std::string, BoneNode*>& map = _rootSkeleton->_subBonesMap;
    auto entry = map.find(oldName);
    if (entry == map.end() || entry->second != this || map.contains(name))
        return;
    // Erasing the entry may release a reference to this bone, so it is held until it is inserted
    // again.
    engine::RefPtr<BoneNode> keep = this;
    map.erase(entry);
    map.insert(name, this);
}

void BoneNode::setLocalZOrder(int localZOrder)
{
    Node::setLocalZOrder(localZOrder);
    // The skeleton draws bones in an order of its own across the whole tree, so a changed z order
    // has to be reported to it as well as to the parent.
    if (_rootSkeleton)
        _rootSkeleton->_subBonesOrderDirty = true;
}

void BoneNode::setVisible(bool visible)
{
    if (visible == _visible)
        return;
    Node::setVisible(visible);
    if (_rootSkeleton)
        _rootSkeleton->markBonesDirty();
}

void BoneNode::setContentSize(const engine::Size& contentSize)
{
    Node::setContentSize(contentSize);
    // The anchor in points depends on the content size, and the rack's corners are offset by it,
    // so they must be rebuilt after the base call has updated it.
    updateRackVertices();
}

void BoneNode::setAnchorPoint(const engine::Vec2& anchorPoint)
{
    Node::setAnchorPoint(anchorPoint);
    updateRackVertices();
}

void BoneNode::sortAllChildren()
{
    // The bone and skin lists are separate from the node's child list, so they are sorted here
    // under the same dirty flag, ahead of the base sort.
    if (_reorderChildDirty) {
        sortNodes(_childBones);
        sortNodes(_boneSkins);
    }
    Node::sortAllChildren();
}

void BoneNode::updateDisplayedColor(const engine::Color3B& /*parentColor*/)
{
    if (!_cascadeColorEnabled)
        return;
    // Skins receive this bone's displayed colour; child bones are not visited here.
    for (Node* skin : _boneSkins)
        skin->updateDisplayedColor(_displayedColor);
}

void BoneNode::updateDisplayedOpacity(uint8_t /*parentOpacity*/)
{
    if (!_cascadeOpacityEnabled)
        return;
    for (Node* skin : _boneSkins)
        skin->updateDisplayedOpacity(_displayedOpacity);
}

void BoneNode::disableCascadeColor()
{
    // White is the neutral factor when colours are multiplied, so the skins go back to their own
    // colour. disableCascadeOpacity does the same with 255.
    for (Node* skin : _boneSkins)
        skin->updateDisplayedColor(engine::Color3B::WHITE);
}

void BoneNode::disableCascadeOpacity()
{
    for (Node* skin : _boneSkins)
        skin->updateDisplayedOpacity(255);
}

// ---- [Drawing] ----------------------------------------------------------------------------------

void BoneNode::draw(engine::Renderer* renderer, const engine::Mat4& transform, uint32_t flags)
{
    queueRack(renderer, transform, flags, _squareVertices, _noMVPVertices, 4);
}

void BoneNode::drawRack(const engine::Mat4& transform, uint32_t /*flags*/)
{
    drawRackVertices(transform, _noMVPVertices, _squareColors, 4, 4, GL_TRIANGLE_FAN);
}

// The command's function runs later, when the renderer works through its queue, so filling the
// projected corners after adding the command is early enough. The function captures this node and
// the command is its member, so the node must stay alive until then.
void BoneNode::queueRack(engine::Renderer* renderer, const engine::Mat4& transform, uint32_t flags,
                         const engine::Vec2* corners, engine::Vec3* projected, int count)
{
    _customCommand.init(_globalZOrder, transform, flags);
    _customCommand.func = [this, transform, flags]() { drawRack(transform, flags); };
    renderer->addCommand(&_customCommand);
    for (int i = 0; i < count; ++i) {
        engine::Vec4 pos(corners[i].x, corners[i].y, _positionZ, 1);
        _modelViewTransform.transformVector(&pos);
        // Dividing by w completes the perspective projection, which the GL program does not do for
        // these vertices.
        projected[i] = engine::Vec3(pos.x, pos.y, pos.z) / pos.w;
    }
}

void BoneNode::drawRackVertices(const engine::Mat4& transform, const engine::Vec3* vertices,
                                const engine::Color4F* colours, int count, int run, unsigned int mode)
{
    engine::GLProgram* program = getGLProgram();
    if (!program)
        return;
    program->use();
    program->setUniformsForBuiltins(transform);
    engine::GL::enableVertexAttribs(engine::VERTEX_ATTRIB_FLAG_POSITION | engine::VERTEX_ATTRIB_FLAG_COLOR);
    // With no buffer bound, the two attribute pointers below are read as addresses in client
    // memory. A buffer left bound would turn them into offsets into it.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glVertexAttribPointer(engine::GLProgram::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, 0, vertices);
    glVertexAttribPointer(engine::GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_FLOAT, GL_FALSE, 0, colours);
    engine::GL::blendFunc(_blendFunc.src, _blendFunc.dst);
    // Each run is a primitive of its own: a count of 8 with runs of 4 draws at 0 and at 4, so
    // neighbouring racks are not joined. The count should be a multiple of the run, or the last
    // draw would read past the vertices.
    for (int first = 0; first < count; first += run)
        glDrawArrays(mode, first, run);
    if (engine::Renderer* r = renderer()) {
        r->addDrawnBatches(1);
        r->addDrawnVertices(count);
    }
}

// Updates the model-view transform, then visits children with a negative z order, draws the rack
// and visits the rest. For children at -1, 0 and 2 the rack comes between -1 and 0. A bone in a
// skeleton still visits its child bones, which refreshes their transforms, but leaves out its
// skins and rack.
void BoneNode::visit(engine::Renderer* renderer, const engine::Mat4& parentTransform, uint32_t parentFlags)
{
    if (!_visible)
        return;
    const uint32_t flags = processParentFlags(parentTransform, parentFlags);
    if (_director) {
        _director->pushMatrix(engine::MatrixStackType::MATRIX_STACK_MODELVIEW);
        _director->loadMatrix(engine::MatrixStackType::MATRIX_STACK_MODELVIEW, _modelViewTransform);
    }
    const bool drawOwnRack = isVisitableByVisitingCamera() && _isRackShow && !_rootSkeleton;
    if (!_children.empty()) {
        sortAllChildren();
        // The skins of a bone in a skeleton are the skeleton's to visit.
        auto visitable = [this](Node* child) { return !_rootSkeleton || !_boneSkins.contains(child); };
        // Each child is held during its visit and the walk resumes after it wherever it stands
        // then, so a child that removes itself or its siblings cannot break the walk.
        auto visitFrom = [&](size_t& index, bool negativeOnly) {
            while (index < _children.size()) {
                Node* child = _children.at(index);
                // Stopping at the first non-negative child relies on the sort above. The index is
                // shared by both passes, so the second goes on where the first stopped.
                if (negativeOnly && child->getLocalZOrder() >= 0)
                    break;
                engine::RefPtr<Node> keep = child;
                if (visitable(child))
                    child->visit(renderer, _modelViewTransform, flags);
                index = nextIndexAfter(_children, index, child);
            }
        };
        size_t index = 0;
        visitFrom(index, true);
        if (drawOwnRack)
            draw(renderer, _modelViewTransform, flags);
        visitFrom(index, false);
    } else if (drawOwnRack) {
        draw(renderer, _modelViewTransform, flags);
    }
    if (_director)
        _director->popMatrix(engine::MatrixStackType::MATRIX_STACK_MODELVIEW);
}

// Relies on the bone's model-view transform being current, so the bone must have been visited
// earlier in the frame. The matrix is pushed and popped around the skins, leaving the stack as it
// was found.
void BoneNode::visitBoneSkins(engine::Renderer* renderer, BoneNode* bone)
{
    if (!bone->_visible)
        return;
    if (_director) {
        _director->pushMatrix(engine::MatrixStackType::MATRIX_STACK_MODELVIEW);
        _director->loadMatrix(engine::MatrixStackType::MATRIX_STACK_MODELVIEW, bone->_modelViewTransform);
    }
    if (!bone->_boneSkins.empty()) {
        bone->sortAllChildren();
        // A copy, so that a skin that changes the list while visited cannot break the walk.
        const engine::Vector<Node*> skins = bone->_boneSkins;
        // The dirty flag is passed whatever the bone's own flags were, since they are not kept
        // from its visit.
        for (Node* skin : skins)
            skin->visit(renderer, bone->_modelViewTransform, engine::FLAGS_TRANSFORM_DIRTY);
    }
    if (_director)
        _director->popMatrix(engine::MatrixStackType::MATRIX_STACK_MODELVIEW);
}

// Projects the bone's four corners and appends them to the arrays of the skeleton this node
// belongs to. As in visitBoneSkins, the bone's transform must already be current.
void BoneNode::appendRackToBatch(BoneNode* bone)
{
    if (!bone->isVisitableByVisitingCamera() || !_rootSkeleton)
        return;
    SkeletonNode* skeleton = _rootSkeleton;
    const size_t count = static_cast<size_t>(skeleton->_batchedVeticesCount);
    // Both arrays grow together, with slack so that not every rack resizes them. From empty they
    // go to 100 entries; at a count of 96 the 104 needed no longer fit, and they grow to 196. The
    // count, not the array size, tells how many vertices are in use.
    if (skeleton->_batchedBoneVertices.size() < count + 8) {
        skeleton->_batchedBoneVertices.resize(count + 100);
        skeleton->_batchedBoneColors.resize(count + 100);
    }
    for (size_t i = 0; i < 4; ++i) {
        engine::Vec4 pos(bone->_squareVertices[i].x, bone->_squareVertices[i].y, bone->_positionZ, 1);
        bone->_modelViewTransform.transformVector(&pos);
        skeleton->_batchedBoneVertices[count + i] = engine::Vec3(pos.x, pos.y, pos.z) / pos.w;
        skeleton->_batchedBoneColors[count + i] = bone->_squareColors[i];
    }
    skeleton->_batchedVeticesCount += 4;
}

} // namespace timeline
} // namespace studio
