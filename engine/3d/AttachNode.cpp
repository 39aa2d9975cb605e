// engine::AttachNode: the world transform taken from the followed bone of the sprite's skeleton.
#include "3d/AttachNode.h"

#include "3d/Skeleton3D.h"

namespace engine {

// Multiplies the followed bone's current matrix into the node's own local transform each time that
// transform is asked for, so no bone pose is kept between calls. A node without a bone uses a
// default matrix in its place.
AttachNode* AttachNode::create(Bone3D* attachBone)
{
    auto* node = new (std::nothrow) AttachNode();
    if (node)
        node->_attachBone = attachBone;
    return autoreleaseOrDelete(node, node && node->init());
}

Mat4 AttachNode::boneMatrix() const
{
    return _attachBone ? _attachBone->getWorldMat() : Mat4();
}

const Mat4& AttachNode::getNodeToParentTransform() const
{
    // With the bone on the left, the node's own offset applies inside the bone's space.
    _transformToParent = boneMatrix() * Node::getNodeToParentTransform();
    return _transformToParent;
}

Mat4 AttachNode::getNodeToWorldTransform() const
{
    return Node::getNodeToWorldTransform();
}

Mat4 AttachNode::getWorldToNodeTransform() const
{
    const Mat4 local = boneMatrix() * Node::getNodeToParentTransform();
    return _parent ? _parent->getWorldToNodeTransform() * local : local;
}

void AttachNode::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t /*parentFlags*/)
{
    Node::visit(renderer, parentTransform, FLAGS_DIRTY_MASK);
}

} // namespace engine
