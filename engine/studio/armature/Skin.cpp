// studio::Skin: creation from a file or a frame name, the skin data, and the node transform
// composed from the bone's matrix.
#include "studio/armature/Skin.h"

#include <new>
#include <utility>

#include "foundation/math/AffineTransform.h"
#include "renderer/RenderHost.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureAtlas.h"
#include "scene/SpriteFrameCache.h"
#include "studio/armature/Armature.h"
#include "studio/armature/Bone.h"

namespace studio {

namespace {
// Radians to degrees, as the editor's skins convert them.
constexpr float kRadiansToDegrees = 57.29578f;
} // namespace

// Composes a bone's matrix with the skin's own transform and turns the result into the corners of
// a sprite quad. setSkinData() rebuilds the own transform, updateArmatureTransform() the product,
// updateTransform() the corners, and draw() queues the quad. A moved bone therefore shows only
// after updateArmatureTransform() and then updateTransform() have run.
Skin* Skin::create()
{
    auto* skin = new (std::nothrow) Skin();
    return engine::autoreleaseOrDelete(skin, skin && skin->init());
}

Skin* Skin::create(const std::string& fileName)
{
    auto* skin = new (std::nothrow) Skin();
    return engine::autoreleaseOrDelete(skin, skin && skin->initWithFile(fileName));
}

Skin* Skin::createWithSpriteFrameName(const std::string& frameName)
{
    auto* skin = new (std::nothrow) Skin();
    return engine::autoreleaseOrDelete(skin, skin && skin->initWithSpriteFrameName(frameName));
}

bool Skin::initWithSpriteFrameName(const std::string& frameName)
{
    // Stored before the checks, so getDisplayName() gives the requested name even when no frame is
    // found.
    _displayName = frameName;
    if (frameName.empty())
        return false;
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    engine::SpriteFrame* frame = cache ? cache->getSpriteFrameByName(frameName) : nullptr;
    return frame && initWithSpriteFrame(frame);
}

bool Skin::initWithFile(const std::string& fileName)
{
    const bool done = engine::Sprite::initWithFile(fileName);
    _displayName = fileName;
    return done;
}

void Skin::setSkinData(const BaseData& data)
{
    _skinData.copy(&data);
    setScaleX(_skinData.scaleX);
    setScaleY(_skinData.scaleY);
    setRotationSkewX(_skinData.skewX * kRadiansToDegrees);
    // The record's Y skew has the opposite sign to the node's: 0.5 in both fields becomes about
    // 28.65 degrees for X and -28.65 for Y.
    setRotationSkewY(_skinData.skewY * -kRadiansToDegrees);
    setPosition(_skinData.x, _skinData.y);
    // The own transform is made from the properties alone, whatever the bone last wrote.
    _transformDirty = true;
    // Must be saved before the next call, which overwrites `_transform` with the product that
    // includes the bone.
    _skinTransform = engine::Node::getNodeToParentTransform();
    updateArmatureTransform();
}

void Skin::setBone(Bone* bone)
{
    // Only the link changes here; the node transform follows the new bone at the next
    // updateArmatureTransform().
    _bone = bone;
    if (bone && bone->getArmature())
        _armature = bone->getArmature();
}

void Skin::updateArmatureTransform()
{
    _transform =
        _bone ? engine::TransformConcat(_bone->getNodeToArmatureTransform(), _skinTransform) : _skinTransform;
    // Marked as up to date, because a rebuild from position, scale and rotation would drop the
    // bone's matrix. The inverse does have to be made again.
    _transformDirty = false;
    _inverseDirty = true;
    noteTransformChange();
}

void Skin::updateTransform()
{
    if (!isVisible()) {
        // A hidden skin collapses to a point. Its batch slot is still rewritten below, so the old
        // image does not stay on screen.
        _quad.bl.vertices = _quad.br.vertices = _quad.tl.vertices = _quad.tr.vertices = engine::Vec3(0, 0, 0);
    } else {
        const engine::Mat4& m = getNodeToParentTransform();
        float x1 = _offsetPosition.x;
        float y1 = _offsetPosition.y;
        float x2 = x1 + _rect.size.width;
        float y2 = y1 + _rect.size.height;
        // Swapping the edges mirrors the image within the same rectangle: with edges 0 and 40, the
        // left corners go to x = 40 and the right ones to x = 0.
        if (_flippedX)
            std::swap(x1, x2);
        if (_flippedY)
            std::swap(y1, y2);
        const float z = _positionZ;
        auto corner = [&](float x, float y) {
            // Elements 12 and 13 are the translation. Depth comes from the node's own z, not from
            // the matrix.
            return engine::Vec3(m.m[0] * x + m.m[4] * y + m.m[12], m.m[1] * x + m.m[5] * y + m.m[13], z);
        };
        _quad.bl.vertices = corner(x1, y1);
        _quad.br.vertices = corner(x2, y1);
        _quad.tl.vertices = corner(x1, y2);
        _quad.tr.vertices = corner(x2, y2);
    }
    // In a sprite batch the skin rewrites its own slot; a slot it does not have is left alone
    // rather than appended every frame.
    if (_textureAtlas && _atlasIndex >= 0 && _atlasIndex < _textureAtlas->getTotalQuads())
        _textureAtlas->updateQuad(&_quad, _atlasIndex);
}

void Skin::draw(engine::Renderer* renderer, const engine::Mat4&, uint32_t flags)
{
    engine::RenderHost* host = engine::RenderHost::current();
    if (!host || !_texture)
        return;
    // The corners already contain the skin's transform, so the passed matrix is ignored; one that
    // included the skin's transform would apply it twice.
    const engine::Mat4& modelView = host->getMatrix(engine::MatrixStackType::MATRIX_STACK_MODELVIEW);
    _quadCommand.init(_globalZOrder, _texture->getName(), getGLProgramState(), _blendFunc, &_quad, 1,
                      modelView, flags);
    renderer->addCommand(&_quadCommand);
}

engine::Mat4 Skin::getNodeToWorldTransform() const
{
    const engine::Mat4& local = getNodeToParentTransform();
    return _armature ? engine::TransformConcat(_armature->getNodeToWorldTransform(), local) : local;
}

engine::Mat4 Skin::getNodeToWorldTransformAR() const
{
    engine::Mat4 displayTransform = getNodeToParentTransform();
    // The anchor is mapped through the still unchanged matrix, then replaces its translation:
    // anchor (20, 10) under a pure shift of (100, 50) gives (120, 60).
    const engine::Vec2 anchor = engine::PointApplyTransform(getAnchorPointInPoints(), displayTransform);
    displayTransform.m[12] = anchor.x;
    displayTransform.m[13] = anchor.y;
    return _armature ? engine::TransformConcat(_armature->getNodeToWorldTransform(), displayTransform)
                     : displayTransform;
}

} // namespace studio
