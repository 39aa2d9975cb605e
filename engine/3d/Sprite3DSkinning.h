// What a 3D sprite, its meshes and its attach nodes ask of skeletal skinning, as plain functions
// over reference-counted handles: the skeleton built from a model's skeleton trees, its bones,
// the skin of one drawable part and the palette a skinned mesh uploads. The skeleton code
// installs them. While none are installed a model gets no skeleton and no skins, and its skinned
// meshes draw in their bind pose: every palette entry is the identity.
#pragma once

#include <string>
#include <vector>

#include "3d/Bundle3DData.h"
#include "foundation/base/Ref.h"
#include "foundation/math/Mat4.h"
#include "foundation/math/Vec4.h"

namespace engine {

struct Sprite3DSkinning {
    // The skeleton of these trees (autoreleased), or null when they hold no bone.
    Ref* (*createSkeleton)(const std::vector<NodeData*>& skeletonRoots) = nullptr;
    // The bone of that name, or null.
    Ref* (*findBone)(Ref* skeleton, const std::string& name) = nullptr;
    // A bone's matrix in the sprite's space, as of the last update.
    Mat4 (*boneWorldMatrix)(Ref* bone) = nullptr;
    // Brings every bone's matrix up to date; the sprite calls it once a draw.
    void (*updateBoneMatrix)(Ref* skeleton) = nullptr;
    // The skin of a part over the skeleton (autoreleased), or null.
    Ref* (*createSkin)(Ref* skeleton, const std::vector<std::string>& bones,
                       const std::vector<Mat4>& invBindPose) = nullptr;
    // The skin's palette: `rows` receives the number of Vec4 rows (three a bone).
    const Vec4* (*matrixPalette)(Ref* skin, int* rows) = nullptr;
    // The transform of the skin's root bone times its inverse bind pose, which places the
    // part's model box; false when the skin has no bone.
    bool (*rootBoxTransform)(Ref* skin, Mat4* transform) = nullptr;

    static void install(const Sprite3DSkinning& functions);
    static const Sprite3DSkinning& installed();
};

} // namespace engine
