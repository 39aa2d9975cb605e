// studio::timeline::SkeletonNode: the bones by name, the suits, the rack, and the drawing order of
// the skins.
//
// Sections: [Rack] [Drawing order]
#include "studio/timeline/SkeletonNode.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <new>
#include <utility>

#include "foundation/base/Ref.h"
#include "foundation/math/AffineTransform.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "renderer/GLStateCache.h"
#include "renderer/Renderer.h"
#include "scene/SceneHost.h"

namespace studio {
namespace timeline {

using engine::Node;

SkeletonNode::SkeletonNode() = default;

SkeletonNode::~SkeletonNode()
{
    // Bones are not owned by their skeleton pointer: every bone that points here lets go, the
    // mapped ones and those a name already taken kept out of the map.
    for (auto& entry : _subBonesMap) {
        // Covers the bones registered by name; the loop after it reaches those that never got into
        // the map. The test for this skeleton leaves alone a bone that has another root.
        if (entry.second->_rootSkeleton == this)
            entry.second->_rootSkeleton = nullptr;
    }
    for (BoneNode* bone : getAllSubBones()) {
        if (bone->_rootSkeleton == this)
            bone->_rootSkeleton = nullptr;
    }
}

SkeletonNode* SkeletonNode::create()
{
    auto* skeleton = new (std::nothrow) SkeletonNode();
    // The null test comes first because init must not run on a failed allocation; the helper then
    // gets false.
    return engine::autoreleaseOrDelete(skeleton, skeleton && skeleton->init());
}

bool SkeletonNode::init()
{
    // Both sizes must be set before updateRackVertices, which works out the eight corners from
    // them.
    _rackWidth = 20;
    _rackLength = 20;
    updateRackVertices();
    setGLProgramState(engine::GLProgramState::getOrCreateWithGLProgramName(
        engine::GLProgram::SHADER_NAME_POSITION_COLOR_NO_MVP));
    // Marks the skeleton as its own root, so code that follows _rootSkeleton from it ends here.
    _rootSkeleton = this;
    return true;
}

BoneNode* SkeletonNode::getBoneNode(const std::string& boneName)
{
    // An unregistered name gives null here rather than an exception, unlike std::map::at;
    // changeSkins leans on the same behaviour when it tests the result.
    return _subBonesMap.at(boneName);
}

void SkeletonNode::addSkinGroup(std::string groupName, std::map<std::string, std::string> boneSkinNameMap)
{
    _skinGroupMap.emplace(std::move(groupName), std::move(boneSkinNameMap));
}

void SkeletonNode::changeSkins(const std::string& groupName)
{
    // find, not operator[], so asking for an unknown group does not leave an empty group behind.
    auto group = _skinGroupMap.find(groupName);
    if (group != _skinGroupMap.end())
        changeSkins(group->second);
}

void SkeletonNode::changeSkins(const std::map<std::string, std::string>& boneSkinNameMap)
{
    for (const auto& pair : boneSkinNameMap) {
        // The true asks the bone to hide its other skins, so a suit replaces what the bone showed
        // instead of adding to it. Bones the map does not name keep their skins.
        if (BoneNode* bone = _subBonesMap.at(pair.first))
            bone->displaySkin(pair.second, true);
    }
}

// ---- [Rack] -------------------------------------------------------------------------------------

void SkeletonNode::updateRackVertices()
{
    // Converted to float before dividing: 20 / 8 must give 2.5, not 2.
    const float length = static_cast<float>(_rackLength);
    const float width = static_cast<float>(_rackWidth);
    const engine::Vec2 origin = _anchorPointInPoints;
    // Two crossed diamonds around the anchor point, four corners each. With length and width 20
    // and the origin at zero, the first is (0,-10), (2.5,0), (-2.5,0), (0,10) and the second
    // (0,-2.5), (-10,0), (10,0), (0,2.5). The two middle corners of each four are the edge its two
    // triangles share, which is the order drawRack's triangle strip needs.
    _squareVertices[0] = engine::Vec2(0, -width / 2) + origin;
    _squareVertices[1] = engine::Vec2(length / 8, 0) + origin;
    _squareVertices[2] = engine::Vec2(-length / 8, 0) + origin;
    _squareVertices[3] = engine::Vec2(0, width / 2) + origin;
    _squareVertices[4] = engine::Vec2(0, -width / 8) + origin;
    _squareVertices[5] = engine::Vec2(-length / 2, 0) + origin;
    _squareVertices[6] = engine::Vec2(length / 2, 0) + origin;
    _squareVertices[7] = engine::Vec2(0, width / 8) + origin;
    markTransformDirty();
    _contentSizeDirty = true;
}

void SkeletonNode::updateColor()
{
    for (engine::Color4F& colour : _squareColors)
        colour = _rackColor;
    markTransformDirty();
}

void SkeletonNode::draw(engine::Renderer* renderer, const engine::Mat4& transform, uint32_t flags)
{
    // Queues the skeleton's own rack; drawRack later reads the same _noMVPVertices array, with its
    // count of 8.
    queueRack(renderer, transform, flags, _squareVertices, _noMVPVertices, 8);
}

void SkeletonNode::drawRack(const engine::Mat4& transform, uint32_t /*flags*/)
{
    drawRackVertices(transform, _noMVPVertices, _squareColors, 8, 4, GL_TRIANGLE_STRIP);
}

// ---- [Drawing order] ----------------------------------------------------------------------------

void SkeletonNode::refreshDrawingOrder()
{
    // Collecting and sorting have separate flags, so a change of z order alone sorts the list
    // again without walking the bones. A fresh collection needs the sort as well, which is why
    // markBonesDirty sets both.
    if (_subBonesDirty) {
        _subOrderedAllBones.clear();
        std::vector<BoneNode*> stack;
        auto pushVisible = [&stack](const engine::Vector<BoneNode*>& bones) {
            // A nested skeleton draws its own bones' skins.
            for (BoneNode* bone : bones) {
                // A bone skipped here never reaches the stack, so its whole subtree is left out
                // too: hiding a bone also hides the skins of the bones below it.
                if (bone->isVisible() && !dynamic_cast<SkeletonNode*>(bone))
                    stack.push_back(bone);
            }
        };
        // The walk begins at the child bones, so the skeleton itself is not in the list. Taking
        // from the back puts later siblings first; the sort below settles the final order.
        pushVisible(_childBones);
        while (!stack.empty()) {
            BoneNode* top = stack.back();
            stack.pop_back();
            _subOrderedAllBones.pushBack(top);
            pushVisible(top->_childBones);
        }
        _subBonesDirty = false;
    }
    if (_subBonesOrderDirty) {
        sortNodes(_subOrderedAllBones);
        _subBonesOrderDirty = false;
    }
}

void SkeletonNode::visit(engine::Renderer* renderer, const engine::Mat4& parentTransform,
                         uint32_t parentFlags)
{
    // A hidden skeleton leaves the dirty flags as they are, so the list is refreshed on the next
    // visible visit.
    if (!_visible)
        return;
    const uint32_t flags = processParentFlags(parentTransform, parentFlags);
    // This push is paired with the pop at the end under the same _director test; a return added in
    // between would leave the matrix stack one level too deep.
    if (_director) {
        _director->pushMatrix(engine::MatrixStackType::MATRIX_STACK_MODELVIEW);
        _director->loadMatrix(engine::MatrixStackType::MATRIX_STACK_MODELVIEW, _modelViewTransform);
    }
    if (!_children.empty()) {
        sortAllChildren();
        size_t index = 0;
        visitChildrenFrom(_children, index, true, renderer, flags);
        visitChildrenFrom(_children, index, false, renderer, flags);
    }
    // Placed after the children's visits, so bones they add, hide or re-order already count in
    // this pass.
    refreshDrawingOrder();
    // Held for the pass: a skin's visit may change the order.
    const engine::Vector<BoneNode*> ordered = _subOrderedAllBones;
    for (BoneNode* bone : ordered)
        visitBoneSkins(renderer, bone);
    if (_isRackShow) {
        draw(renderer, _modelViewTransform, flags);
        // The command runs later, when the renderer gets to it, so the lambda keeps its own copy
        // of the matrix. It also holds a bare this, and the command is a member: the skeleton must
        // live until the renderer has run it.
        const engine::Mat4 transform = _modelViewTransform;
        _batchBoneCommand.init(_globalZOrder, transform, parentFlags);
        _batchBoneCommand.func = [this, transform]() { drawBatchedRacks(transform); };
        renderer->addCommand(&_batchBoneCommand);
    }
    if (_director)
        _director->popMatrix(engine::MatrixStackType::MATRIX_STACK_MODELVIEW);
}

void SkeletonNode::drawBatchedRacks(const engine::Mat4& transform)
{
    // Refreshed again because this runs after visit has returned, and bones may have changed
    // since.
    refreshDrawingOrder();
    // The count, not the size of the vectors, tells the draw loop where this batch ends, so it
    // starts from zero each time.
    _batchedVeticesCount = 0;
    for (BoneNode* bone : _subOrderedAllBones)
        appendRackToBatch(bone);
    engine::GLProgram* program = getGLProgram();
    if (!program)
        return;
    program->use();
    program->setUniformsForBuiltins(transform);
    engine::GL::enableVertexAttribs(engine::VERTEX_ATTRIB_FLAG_POSITION | engine::VERTEX_ATTRIB_FLAG_COLOR);
    // With no buffer bound, GL takes the two pointers below as addresses in client memory; with
    // one bound it would read them as offsets into it. The vectors must not be resized until the
    // draw calls are done.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glVertexAttribPointer(engine::GLProgram::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, 0,
                          _batchedBoneVertices.data());
    glVertexAttribPointer(engine::GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_FLOAT, GL_FALSE, 0,
                          _batchedBoneColors.data());
    engine::GL::blendFunc(_blendFunc.src, _blendFunc.dst);
    // Each rack takes four consecutive vertices in fan order, unlike the strip order of the
    // skeleton's own rack. Three bones give a count of 12 and fans starting at 0, 4 and 8.
    for (int first = 0; first < _batchedVeticesCount; first += 4)
        glDrawArrays(GL_TRIANGLE_FAN, first, 4);
    if (engine::Renderer* r = renderer()) {
        r->addDrawnBatches(1);
        r->addDrawnVertices(_batchedVeticesCount);
    }
}

engine::Rect SkeletonNode::getBoundingBox() const
{
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool started = false;
    auto grow = [&](const engine::Rect& box) {
        if (box.equals(engine::Rect::ZERO))
            return;
        // The first box sets the bounds outright. Merging it with the initial zeros would always
        // pull the skeleton's origin into the result.
        if (!started) {
            minX = box.getMinX();
            minY = box.getMinY();
            maxX = box.getMaxX();
            maxY = box.getMaxY();
            started = true;
            return;
        }
        minX = std::min(minX, box.getMinX());
        minY = std::min(minY, box.getMinY());
        maxX = std::max(maxX, box.getMaxX());
        maxY = std::max(maxY, box.getMaxY());
    };
    grow(getVisibleSkinsRect());
    for (BoneNode* bone : getAllSubBones()) {
        // Brings a bone's box into the skeleton's space, however deep the bone lies, since boxes
        // can be merged only in a common space. The const_cast just satisfies the parameter type.
        const engine::Rect inSkeleton = engine::RectApplyAffineTransform(
            bone->getVisibleSkinsRect(),
            bone->getNodeToParentAffineTransform(const_cast<SkeletonNode*>(this)));
        grow(inSkeleton);
    }
    // Boxes at (10,10) sized 5x5 and at (20,0) sized 10x10 merge to (10,0) sized 20x15. If nothing
    // was merged, this is a zero box, which the transform below moves to where the skeleton's
    // origin lies in its parent.
    const engine::Rect box(minX, minY, maxX - minX, maxY - minY);
    return engine::RectApplyAffineTransform(box, getNodeToParentAffineTransform());
}

} // namespace timeline
} // namespace studio
