// engine::MeshSkin: creation from a skeleton and the skin's bone names, the inverse bind poses and
// the matrix palette filled each frame.
#include "3d/MeshSkin.h"

#include <new>

#include "foundation/base/Log.h"

namespace engine {

namespace {
// One product for every skin's palette: the palettes are refreshed on the main thread only.
Mat4 s_paletteScratch;
} // namespace

MeshSkin* MeshSkin::create(Skeleton3D* skeleton, const std::vector<std::string>& boneNames,
                           const std::vector<Mat4>& invBindPose)
{
    ENGINE_FAIL_IF(!skeleton, nullptr, "MeshSkin: no skeleton for %zu bones", boneNames.size());
    ENGINE_FAIL_IF(boneNames.size() > kMaxSkinBones, nullptr,
                   "MeshSkin: %zu bones, more than the %zu a skinning program receives", boneNames.size(),
                   kMaxSkinBones);
    for (const std::string& name : boneNames)
        ENGINE_FAIL_IF(!skeleton->getBoneByName(name), nullptr,
                       "MeshSkin: bone \"%s\" is not in the skeleton", name.c_str());

    auto* skin = new (std::nothrow) MeshSkin();
    if (!skin)
        return nullptr;
    skin->_skeleton = skeleton;
    for (const std::string& name : boneNames)
        skin->_skinBones.pushBack(skeleton->getBoneByName(name));
    skin->_invBindPoses = invBindPose;
    // A pose list shorter than the bones would leave palette rows unread; the missing poses are
    // the identity.
    if (skin->_invBindPoses.size() < boneNames.size())
        skin->_invBindPoses.resize(boneNames.size(), Mat4::IDENTITY);
    return autoreleaseOrDelete(skin, true);
}

MeshSkin::~MeshSkin()
{
    removeAllBones();
}

Bone3D* MeshSkin::getBoneByName(const std::string& id) const
{
    for (Bone3D* bone : _skinBones) {
        if (bone->getName() == id)
            return bone;
    }
    return nullptr;
}

int MeshSkin::getBoneIndex(Bone3D* bone) const
{
    const ptrdiff_t index = _skinBones.getIndex(bone);
    return index < 0 ? -1 : static_cast<int>(index);
}

const Mat4& MeshSkin::getInvBindPose(const Bone3D* bone) const
{
    const ptrdiff_t index = _skinBones.getIndex(bone);
    if (index < 0 || static_cast<size_t>(index) >= _invBindPoses.size())
        return Mat4::IDENTITY;
    return _invBindPoses[static_cast<size_t>(index)];
}

const Vec4* MeshSkin::getMatrixPalette()
{
    if (_matrixPalette.empty())
        _matrixPalette.resize(_skinBones.size() * 3);
    size_t row = 0;
    for (size_t i = 0; i < _skinBones.size(); ++i) {
        Mat4::multiply(_skinBones.at(i)->getWorldMat(), _invBindPoses[i], &s_paletteScratch);
        const float* m = s_paletteScratch.m;
        _matrixPalette[row++].set(m[0], m[4], m[8], m[12]);
        _matrixPalette[row++].set(m[1], m[5], m[9], m[13]);
        _matrixPalette[row++].set(m[2], m[6], m[10], m[14]);
    }
    return _matrixPalette.data();
}

void MeshSkin::removeAllBones()
{
    _skinBones.clear();
    _matrixPalette.clear();
    _matrixPalette.shrink_to_fit();
}

} // namespace engine
