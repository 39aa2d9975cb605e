// engine::AttachNode: a node that follows one bone of a 3D sprite's skeleton, so that whatever
// hangs from it moves with the bone. The bone is not retained: the sprite's skeleton holds it and
// outlives the node.
#pragma once

#include "foundation/math/Mat4.h"
#include "scene/Node.h"

namespace engine {

class Bone3D;

class AttachNode : public Node {
public:
    static AttachNode* create(Bone3D* attachBone);

    const Mat4& getNodeToParentTransform() const override;
    Mat4 getNodeToWorldTransform() const override;
    Mat4 getWorldToNodeTransform() const override;
    // Visits with the transform marked dirty every time: the bone moves without telling the
    // node.
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;

protected:
    // The bone moves without telling the node: a chain through it is always compared.
    AttachNode() { _reportsTransformChanges = false; }
    ~AttachNode() override = default;

    Mat4 boneMatrix() const;

    Bone3D* _attachBone = nullptr;
    mutable Mat4 _transformToParent;
};

} // namespace engine
