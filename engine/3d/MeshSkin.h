// The skin of one mesh: the ordered bones that deform it (vertex blend indices count in this
// order), their inverse bind poses, and the matrix palette the skinning programs read.
#pragma once

#include <string>
#include <vector>

#include "3d/Skeleton3D.h"
#include "foundation/base/Ref.h"
#include "foundation/base/Vector.h"
#include "foundation/math/Mat4.h"
#include "foundation/math/Vec4.h"

namespace engine {

class MeshSkin : public Ref {
public:
    // The skinning programs hold room for this many bones (three palette rows each).
    static constexpr size_t kMaxSkinBones = 60;

    // Null, with one log line, when a name is not a bone of `skeleton` (blend indices would
    // point at nothing) or when there are more names than the programs can receive.
    static MeshSkin* create(Skeleton3D* skeleton, const std::vector<std::string>& boneNames,
                            const std::vector<Mat4>& invBindPose);

    size_t getSkinBoneCount() const { return _skinBones.size(); }
    Bone3D* getBoneByIndex(unsigned int index) const { return _skinBones.at(index); }
    Bone3D* getBoneByName(const std::string& id) const;
    int getBoneIndex(Bone3D* bone) const;
    Skeleton3D* getSkeleton() const { return _skeleton; }

    // The bone's inverse bind pose, or the identity when it is not one of the skin's bones.
    const Mat4& getInvBindPose(const Bone3D* bone) const;

    // Three rows per skin bone of (bone world x inverse bind pose), refreshed for the current
    // world matrices.
    const Vec4* getMatrixPalette();
    // A count of Vec4 rows: 3 per skin bone.
    int getMatrixPaletteSize() const { return static_cast<int>(_skinBones.size() * 3); }

    void removeAllBones();

protected:
    MeshSkin() = default;
    ~MeshSkin() override;

    Vector<Bone3D*> _skinBones;
    std::vector<Mat4> _invBindPoses;
    RefPtr<Skeleton3D> _skeleton;
    std::vector<Vec4> _matrixPalette;
};

} // namespace engine
