// engine::Bone3D (the blend states of a bone and its world matrix) and engine::Skeleton3D (the
// joint tree made from node records, lookups by name and the per-frame update).
//
// Sections: [Bone3D] [Skeleton3D]
#include "3d/Skeleton3D.h"

#include <cmath>
#include <new>

#include "3d/Bundle3DData.h"

namespace engine {

// ---- [Bone3D] -----------------------------------------------------------------------------------

Bone3D* Bone3D::create(const std::string& id)
{
    auto* bone = new (std::nothrow) Bone3D(id);
    return autoreleaseOrDelete(bone, bone != nullptr);
}

Bone3D::~Bone3D() = default;

void Bone3D::addChildBone(Bone3D* bone)
{
    if (bone && !_children.contains(bone))
        _children.pushBack(bone);
}

void Bone3D::resetPose()
{
    // Only the local matrices change here. World matrices stay as cached until the bones are
    // marked dirty.
    _local = _bindPose;
    for (Bone3D* child : _children)
        child->resetPose();
}

void Bone3D::setWorldMatDirty(bool dirty)
{
    // The whole subtree is marked because each world matrix is built on its parent's; a descendant
    // left clean would keep returning its old position.
    _worldDirty = dirty;
    for (Bone3D* child : _children)
        child->setWorldMatDirty(dirty);
}

const Mat4& Bone3D::getWorldMat()
{
    if (_worldDirty) {
        // Blending comes first because the product below reads _local. The parent call climbs
        // until it meets a clean ancestor, so asking for one bone brings its dirty ancestors up to
        // date too.
        updateLocalMat();
        if (_parent)
            Mat4::multiply(_parent->getWorldMat(), _local, &_world);
        else
            _world = _local;
        _worldDirty = false;
    }
    return _world;
}

void Bone3D::updateWorldMat()
{
    // This bone is made clean before its children are visited, so each child finds its parent's
    // matrix ready and no bone is blended twice in one pass.
    getWorldMat();
    for (Bone3D* child : _children)
        child->updateWorldMat();
}

void Bone3D::setAnimationValue(const float* trans, const float* rot, const float* scale, void* tag,
                               float weight)
{
    auto fill = [&](BoneBlendState& state) {
        if (trans)
            state.localTranslate.set(trans[0], trans[1], trans[2]);
        if (rot)
            state.localRot.set(rot[0], rot[1], rot[2], rot[3]);
        if (scale)
            state.localScale.set(scale[0], scale[1], scale[2]);
        state.weight = weight;
    };
    // A second call with the same tag overwrites that tag's state instead of adding one, so its
    // weight counts once. Calls that leave the tag at its null default share a single state.
    for (BoneBlendState& state : _blendStates) {
        if (state.tag == tag) {
            fill(state);
            return;
        }
    }
    BoneBlendState state;
    fill(state);
    state.tag = tag;
    _blendStates.push_back(state);
}

void Bone3D::updateLocalMat()
{
    // With nothing recorded, the local matrix keeps its last value: the rest pose, an earlier
    // blend or one given to setLocalMat.
    if (_blendStates.empty())
        return;

    Vec3 translate(0.0f, 0.0f, 0.0f);
    Vec3 scale(0.0f, 0.0f, 0.0f);
    Quaternion quat(0.0f, 0.0f, 0.0f, 0.0f);

    float total = 0.0f;
    for (const BoneBlendState& state : _blendStates)
        total += state.weight;

    if (total != 0.0f) {
        // A lone state has a normalized weight of 1 whatever its own weight, so its values are
        // taken as they are.
        if (_blendStates.size() == 1) {
            const BoneBlendState& only = _blendStates.front();
            translate = only.localTranslate;
            scale = only.localScale;
            quat = only.localRot;
        } else {
            // Weights are divided by their sum and need not add up to 1. Weights 1 and 3 become
            // 0.25 and 0.75, so x translations of 0 and 8 blend to 6.
            const float invTotal = 1.0f / total;
            const Quaternion& first = _blendStates.front().localRot;
            for (const BoneBlendState& state : _blendStates) {
                const float w = state.weight * invTotal;
                translate += state.localTranslate * w;
                scale.x += state.localScale.x * w;
                scale.y += state.localScale.y * w;
                scale.z += state.localScale.z * w;
                // The hemisphere test reads the first state's rotation against the running sum.
                const bool started = quat.x != 0.0f || quat.y != 0.0f || quat.z != 0.0f || quat.w != 0.0f;
                const float dot = first.x * quat.x + first.y * quat.y + first.z * quat.z + first.w * quat.w;
                const float rw = (started && dot < 0.0f) ? -w : w;
                quat.x += state.localRot.x * rw;
                quat.y += state.localRot.y * rw;
                quat.z += state.localRot.z * rw;
                quat.w += state.localRot.w * rw;
            }
            // A weighted sum of differing unit quaternions is shorter than one, and createRotation
            // is meant to get a unit rotation.
            quat.normalize();
        }
    }

    // Translation x rotation x scale, composed in place: the rotation's columns scaled, the
    // translation as the last column.
    Mat4::createRotation(quat, &_local);
    float* m = _local.m;
    for (int row = 0; row < 3; ++row) {
        m[row] *= scale.x;
        m[4 + row] *= scale.y;
        m[8 + row] *= scale.z;
    }
    m[12] = translate.x;
    m[13] = translate.y;
    m[14] = translate.z;

    // Cleared so the next frame starts from its own records only; clear() keeps the capacity,
    // which spares a fresh allocation each frame.
    _blendStates.clear();
}

// ---- [Skeleton3D] -------------------------------------------------------------------------------

Skeleton3D* Skeleton3D::create(const std::vector<NodeData*>& skeletonData)
{
    auto* skeleton = new (std::nothrow) Skeleton3D();
    return autoreleaseOrDelete(skeleton, skeleton && skeleton->initFromSkeletonData(skeletonData));
}

Skeleton3D::~Skeleton3D()
{
    removeAllBones();
}

bool Skeleton3D::initFromSkeletonData(const std::vector<NodeData*>& skeletonData)
{
    for (const NodeData* root : skeletonData) {
        if (!root)
            continue;
        Bone3D* bone = createBone3D(*root);
        // Must follow createBone3D, which has set the rest poses of the whole tree by then; this
        // copies them into the local matrices, giving unanimated bones their pose.
        bone->resetPose();
        _rootBones.pushBack(bone);
    }
    return true;
}

Bone3D* Skeleton3D::createBone3D(const NodeData& nodedata)
{
    Bone3D* bone = Bone3D::create(nodedata.id);
    for (const NodeData* child : nodedata.children) {
        if (!child)
            continue;
        Bone3D* childBone = createBone3D(*child);
        bone->addChildBone(childBone);
        childBone->setParentBone(bone);
    }
    // Added after the recursion, which gives the post-order: a root with children A and B, where A
    // has child C, is stored as C, A, B, root.
    _bones.pushBack(bone);
    bone->setRestPose(nodedata.transform);
    return bone;
}

Bone3D* Skeleton3D::getBoneByName(const std::string& id) const
{
    for (Bone3D* bone : _bones) {
        if (bone->getName() == id)
            return bone;
    }
    return nullptr;
}

int Skeleton3D::getBoneIndex(Bone3D* bone) const
{
    const ptrdiff_t index = _bones.getIndex(bone);
    return index < 0 ? -1 : static_cast<int>(index);
}

void Skeleton3D::updateBoneMatrix()
{
    for (Bone3D* root : _rootBones) {
        // Marking comes first, since updateWorldMat skips the blend and product of any bone that
        // is still clean.
        root->setWorldMatDirty(true);
        root->updateWorldMat();
    }
}

void Skeleton3D::addBone(Bone3D* bone)
{
    // The bone joins the name and index lookups only. updateBoneMatrix starts from the roots, so
    // it reaches this bone only if it hangs below one of them.
    if (bone)
        _bones.pushBack(bone);
}

void Skeleton3D::removeAllBones()
{
    _bones.clear();
    _rootBones.clear();
}

} // namespace engine
