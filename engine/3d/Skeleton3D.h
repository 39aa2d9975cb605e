// The joints of a skinned model. A Skeleton3D is the tree of Bone3D joints made from the
// skeleton node records of a model file; animations never write bone matrices, they record a
// blend state per bone and frame, which the bone blends into its local matrix when its world
// matrix is next computed. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "foundation/base/Prefetch.h"
#include "foundation/base/Ref.h"
#include "foundation/base/Vector.h"
#include "foundation/math/Mat4.h"
#include "foundation/math/Quaternion.h"
#include "foundation/math/Vec3.h"

namespace engine {

struct NodeData;

class Bone3D : public Ref {
public:
    // One animation's contribution to a bone in one frame, identified by its tag.
    struct BoneBlendState {
        Vec3 localTranslate;
        Quaternion localRot;
        Vec3 localScale = Vec3(1.0f, 1.0f, 1.0f);
        float weight = 1.0f;
        void* tag = nullptr;
    };

    static Bone3D* create(const std::string& id);

    const std::string& getName() const { return _name; }
    Bone3D* getParentBone() const { return _parent; }
    void setParentBone(Bone3D* parent) { _parent = parent; }
    // Appends and retains `bone` unless it is a child already; the caller sets its parent.
    void addChildBone(Bone3D* bone);
    size_t getChildBoneCount() const { return _children.size(); }
    Bone3D* getChildBoneByIndex(size_t index) const { return _children.at(index); }
    const Vector<Bone3D*>& getChildBones() const { return _children; }

    void setRestPose(const Mat4& pose) { _bindPose = pose; }
    const Mat4& getRestPose() const { return _bindPose; }
    void setLocalMat(const Mat4& local) { _local = local; }
    const Mat4& getLocalMat() const { return _local; }
    // Local = rest pose here and in every descendant.
    void resetPose();

    void setWorldMatDirty(bool dirty = true);
    bool isWorldMatDirty() const { return _worldDirty; }
    // Parent world x local, recomputed (blending the recorded states) first when dirty.
    const Mat4& getWorldMat();
    void updateWorldMat();

    // Records `tag`'s contribution for this frame. Each of the three arrays may be null, which
    // leaves that component of an earlier record by the same tag (or its default) in place.
    void setAnimationValue(const float* trans, const float* rot, const float* scale, void* tag = nullptr,
                           float weight = 1.0f);
    // Blends the recorded states into the local matrix and forgets them.
    void updateLocalMat();

    const std::vector<BoneBlendState>& getBlendStates() const { return _blendStates; }

protected:
    explicit Bone3D(const std::string& id) : _name(id) {}
    ~Bone3D() override;

    std::string _name;
    Mat4 _bindPose;
    Bone3D* _parent = nullptr;
    Vector<Bone3D*> _children;
    bool _worldDirty = true;
    Mat4 _world;
    Mat4 _local;
    std::vector<BoneBlendState> _blendStates;
};

class Skeleton3D : public Ref {
public:
    // The bone trees of the skeleton root records, null entries skipped.
    static Skeleton3D* create(const std::vector<NodeData*>& skeletonData);

    size_t getBoneCount() const { return _bones.size(); }
    // Bones come in post-order: each after all of its descendants.
    Bone3D* getBoneByIndex(unsigned int index) const { return _bones.at(index); }
    Bone3D* getBoneByName(const std::string& id) const;
    int getBoneIndex(Bone3D* bone) const;

    size_t getRootCount() const { return _rootBones.size(); }
    Bone3D* getRootBone(int index) const { return _rootBones.at(static_cast<size_t>(index)); }

    // Marks every bone dirty and recomputes local and world matrices from the roots down.
    void updateBoneMatrix();
    // Notes the line updateBoneMatrix reads first (Prefetch.h).
    void noteUpdateLines(LineRecord& record) const { record.note(&_rootBones, sizeof _rootBones); }

    void addBone(Bone3D* bone);
    void removeAllBones();

protected:
    Skeleton3D() = default;
    ~Skeleton3D() override;

    bool initFromSkeletonData(const std::vector<NodeData*>& skeletonData);
    Bone3D* createBone3D(const NodeData& nodedata);

    Vector<Bone3D*> _bones;
    Vector<Bone3D*> _rootBones;
};

} // namespace engine
