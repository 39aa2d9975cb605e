// The nine-slice sprite: creation, the image it slices, the grid mesh and its draw.
//
// Sections: [Creation] [Initialisers] [Blending] [Image and geometry] [Flipping and scale]
// [Forwarding to the image] [Colour and opacity] [The grid mesh] [Visit and draw]
#include "widgets/Scale9Sprite.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "foundation/base/FrameServices.h"
#include "foundation/base/Log.h"
#include "foundation/base/Ref.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "renderer/RenderHost.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "scene/Camera.h"
#include "scene/SceneHost.h"
#include "scene/Sprite.h"
#include "scene/SpriteBatchNode.h"
#include "scene/SpriteFrame.h"
#include "scene/SpriteFrameCache.h"

namespace engine {
namespace ui {

namespace {

// A quotient that stays finite: a zero (or non-finite) divisor gives 0. Degenerate images (an
// empty texture, a zero-sized centre cell, borders of no width) then collapse to points instead
// of spreading infinities through the mesh.
float ratio(float numerator, float denominator)
{
    const float q = denominator != 0.0f ? numerator / denominator : 0.0f;
    return std::isfinite(q) ? q : 0.0f;
}

// The four trimmed margins of a frame, in pixels: left, top, right, bottom.
struct Margins {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
};

// Insets that lie (partly) outside the image are cut to it: origin inside, size up to the edge.
Rect clampedToImage(const Rect& insets, const Size& image)
{
    // A nine-patch image can arrive here with a negative size once its marker border is taken off.
    // The floor at zero keeps the bounds given to std::clamp in order, as it requires low <= high.
    const float width = std::max(image.width, 0.0f);
    const float height = std::max(image.height, 0.0f);
    Rect r;
    r.origin.x = std::clamp(insets.origin.x, 0.0f, width);
    r.origin.y = std::clamp(insets.origin.y, 0.0f, height);
    // The origin is already inside the image, so the upper bound here is never negative. In an
    // image 30 wide, an inset starting at 20 with width 15 is cut to width 10.
    r.size.width = std::clamp(insets.size.width, 0.0f, width - r.origin.x);
    r.size.height = std::clamp(insets.size.height, 0.0f, height - r.origin.y);
    return r;
}

} // namespace

// ---- [Creation] ---------------------------------------------------------------------------------

Scale9Sprite::Scale9Sprite()
{
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

Scale9Sprite::~Scale9Sprite()
{
    releaseSliceBuffers();
}

Scale9Sprite* Scale9Sprite::create()
{
    // The nothrow form of new yields null on failure, and the && below then skips the initialiser,
    // so no method is called on a null sprite. The other factories follow the same pattern.
    auto* sprite = new (std::nothrow) Scale9Sprite();
    return autoreleaseOrDelete(sprite, sprite && sprite->init());
}

Scale9Sprite* Scale9Sprite::create(const std::string& file, const Rect& rect, const Rect& capInsets)
{
    auto* sprite = new (std::nothrow) Scale9Sprite();
    return autoreleaseOrDelete(sprite, sprite && sprite->initWithFile(file, rect, capInsets));
}

Scale9Sprite* Scale9Sprite::create(const std::string& file, const Rect& rect)
{
    auto* sprite = new (std::nothrow) Scale9Sprite();
    return autoreleaseOrDelete(sprite, sprite && sprite->initWithFile(file, rect));
}

Scale9Sprite* Scale9Sprite::create(const Rect& capInsets, const std::string& file)
{
    auto* sprite = new (std::nothrow) Scale9Sprite();
    return autoreleaseOrDelete(sprite, sprite && sprite->initWithFile(capInsets, file));
}

Scale9Sprite* Scale9Sprite::create(const std::string& file)
{
    auto* sprite = new (std::nothrow) Scale9Sprite();
    return autoreleaseOrDelete(sprite, sprite && sprite->initWithFile(file));
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrame(SpriteFrame* spriteFrame, const Rect& capInsets)
{
    auto* sprite = new (std::nothrow) Scale9Sprite();
    return autoreleaseOrDelete(sprite, sprite && sprite->initWithSpriteFrame(spriteFrame, capInsets));
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrame(SpriteFrame* spriteFrame)
{
    auto* sprite = new (std::nothrow) Scale9Sprite();
    return autoreleaseOrDelete(sprite, sprite && sprite->initWithSpriteFrame(spriteFrame));
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& spriteFrameName,
                                                      const Rect& capInsets)
{
    auto* sprite = new (std::nothrow) Scale9Sprite();
    return autoreleaseOrDelete(sprite, sprite && sprite->initWithSpriteFrameName(spriteFrameName, capInsets));
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& spriteFrameName)
{
    auto* sprite = new (std::nothrow) Scale9Sprite();
    Scale9Sprite* made =
        autoreleaseOrDelete(sprite, sprite && sprite->initWithSpriteFrameName(spriteFrameName));
    if (!made)
        log("Could not allocate Scale9Sprite()");
    return made;
}

// ---- [Initialisers] -----------------------------------------------------------------------------

bool Scale9Sprite::init()
{
    // A sprite without an image is a valid state: the shared initialiser returns true for a null
    // image, and one can be supplied later through updateWithSprite or setSpriteFrame.
    return init(nullptr, Rect::ZERO, Rect::ZERO);
}

bool Scale9Sprite::initWithFile(const std::string& file, const Rect& rect, const Rect& capInsets)
{
    if (file.empty())
        return false;
    return init(Sprite::create(file), rect, capInsets);
}

bool Scale9Sprite::initWithFile(const std::string& file, const Rect& rect)
{
    return initWithFile(file, rect, Rect::ZERO);
}

bool Scale9Sprite::initWithFile(const Rect& capInsets, const std::string& file)
{
    return initWithFile(file, Rect::ZERO, capInsets);
}

bool Scale9Sprite::initWithFile(const std::string& file)
{
    return initWithFile(file, Rect::ZERO, Rect::ZERO);
}

bool Scale9Sprite::initWithSpriteFrame(SpriteFrame* spriteFrame, const Rect& capInsets)
{
    // Both checks come before any sprite is created, because the rect, offset and original size
    // passed on below describe a region of the frame's texture.
    if (!spriteFrame || !spriteFrame->getTexture())
        return false;
    Sprite* sprite = Sprite::createWithSpriteFrame(spriteFrame);
    if (!sprite)
        return false;
    // The offset and original size carry the trimming of the frame. rebuildSlices uses them to
    // leave the trimmed margins empty rather than stretch the stored pixels over them.
    return init(sprite, spriteFrame->getRect(), spriteFrame->isRotated(), spriteFrame->getOffset(),
                spriteFrame->getOriginalSize(), capInsets);
}

bool Scale9Sprite::initWithSpriteFrame(SpriteFrame* spriteFrame)
{
    return initWithSpriteFrame(spriteFrame, Rect::ZERO);
}

bool Scale9Sprite::initWithSpriteFrameName(const std::string& spriteFrameName, const Rect& capInsets)
{
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    if (!cache)
        return false;
    if (SpriteFrame* frame = cache->getSpriteFrameByName(spriteFrameName))
        return initWithSpriteFrame(frame, capInsets);
    // An unknown frame name falls back to a placeholder picture. The caller's insets were measured
    // for the requested frame, so they are dropped; zero insets make rebuildSlices cut the
    // placeholder into equal thirds.
    return initWithFile("_nopic_.png", Rect::ZERO, Rect::ZERO);
}

bool Scale9Sprite::initWithSpriteFrameName(const std::string& spriteFrameName)
{
    return initWithSpriteFrameName(spriteFrameName, Rect::ZERO);
}

bool Scale9Sprite::init(Sprite* sprite, const Rect& rect, bool rotated, const Rect& capInsets)
{
    // With no offset and an original size equal to the rect, the region counts as untrimmed. A
    // zero rect gives a zero original size too, and updateWithSprite then replaces both with the
    // texture's full size.
    return init(sprite, rect, rotated, Vec2::ZERO, rect.size, capInsets);
}

bool Scale9Sprite::init(Sprite* sprite, const Rect& rect, const Rect& capInsets)
{
    return init(sprite, rect, false, capInsets);
}

bool Scale9Sprite::init(Sprite* sprite, const Rect& rect, bool rotated, const Vec2& offset,
                        const Size& originalSize, const Rect& capInsets)
{
    // No image is not a failure here, unlike in updateWithSprite, which returns false when it ends
    // up without one.
    if (!sprite)
        return true;
    Rect insets = capInsets;
    Texture2D* texture = sprite->getTexture();
    // Insets stored with a nine-patch texture are used only when the caller passed none; explicit
    // insets win. The flag is set in both cases, and before the update below, which reads it to
    // take the marker border off the content size.
    if (texture && texture->isContain9PatchInfo()) {
        const Rect patch = texture->getSpriteFrameCapInset(sprite->getSpriteFrame());
        if (!patch.equals(Rect::ZERO)) {
            _isPatch9 = true;
            if (capInsets.equals(Rect::ZERO))
                insets = patch;
        }
    }
    return updateWithSprite(sprite, rect, rotated, offset, originalSize, insets);
}

bool Scale9Sprite::initFromBatchNode(SpriteBatchNode* batchNode, const Rect& rect, bool rotated,
                                     const Rect& capInsets)
{
    // A null batch node leads to a null image, which the initialiser accepts, so the result is a
    // sprite without an image and not a failure.
    Sprite* sprite = batchNode ? Sprite::createWithTexture(batchNode->getTexture()) : nullptr;
    return init(sprite, rect, rotated, capInsets);
}

bool Scale9Sprite::initFromBatchNode(SpriteBatchNode* batchNode, const Rect& rect, const Rect& capInsets)
{
    return initFromBatchNode(batchNode, rect, false, capInsets);
}

Scale9Sprite* Scale9Sprite::resizableSpriteWithCapInsets(const Rect& capInsets) const
{
    auto* sprite = new (std::nothrow) Scale9Sprite();
    return autoreleaseOrDelete(sprite, sprite && sprite->init(_scale9Image, _spriteRect, _spriteFrameRotated,
                                                              Vec2::ZERO, _originalSize, capInsets));
}

// ---- [Blending] ---------------------------------------------------------------------------------

void Scale9Sprite::setBlendFunc(const BlendFunc& blendFunc)
{
    // The value lasts until the next updateWithSprite, which derives the blend function afresh
    // from the texture. Code that needs a custom one sets it after changing the image or the
    // insets.
    _blendFunc = blendFunc;
    if (_scale9Image)
        _scale9Image->setBlendFunc(blendFunc);
}

void Scale9Sprite::applyTextureBlendFunc(Texture2D* texture)
{
    // A missing texture counts as straight alpha. The blend function and the opacity flag are set
    // together because they must agree: premultiplied pixels need vertex colours already scaled by
    // opacity, which rebuildSlices does when the image reports that flag.
    const bool premultiplied = texture && texture->hasPremultipliedAlpha();
    _blendFunc = BlendFunc::forAlpha(premultiplied);
    setOpacityModifyRGB(premultiplied);
}

// ---- [Image and geometry] -----------------------------------------------------------------------

bool Scale9Sprite::updateWithSprite(Sprite* sprite, const Rect& rect, bool rotated, const Rect& capInsets)
{
    return updateWithSprite(sprite, rect, rotated, Vec2::ZERO, rect.size, capInsets);
}

bool Scale9Sprite::updateWithSprite(Sprite* sprite, const Rect& rect, bool rotated, const Vec2& offset,
                                    const Size& originalSize, const Rect& capInsets)
{
    releaseSliceBuffers();
    // Whatever follows, the next visit rebuilds the mesh (or finds nothing to build) before any
    // draw: a call that fails below must not leave the image drawing a mesh that was released.
    _sliceSpriteDirty = true;

    if (sprite) {
        applyTextureBlendFunc(sprite->getTexture());
        SpriteFrame* frame = sprite->getSpriteFrame();
        if (!frame)
            return false;
        // An image that is already held stays the same object and only takes over the new frame;
        // the passed sprite is adopted only when there was none. Callers may therefore pass
        // _scale9Image itself, as setCapInsets does to re-run the update.
        if (_scale9Image)
            _scale9Image->setSpriteFrame(frame);
        else
            _scale9Image = sprite;
    } else {
        _blendFunc = {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
        setOpacityModifyRGB(false);
        _scale9Image = nullptr;
    }
    if (!_scale9Image)
        return false;

    Rect r = rect;
    // A zero rect stands for the whole texture, and a zero original size for an untrimmed region.
    // For a 64 by 32 texture with both left at zero, the rect becomes (0, 0, 64, 32) and the
    // original size 64 by 32.
    if (r.equals(Rect::ZERO)) {
        Texture2D* texture = _scale9Image->getTexture();
        r = Rect(Vec2::ZERO, texture ? texture->getContentSize() : Size::ZERO);
    }
    Size s = originalSize;
    if (s.equals(Size::ZERO))
        s = r.size;

    _spriteRect = r;
    _spriteFrameRotated = rotated;
    _originalSize = s;
    _preferredSize = s;
    _offset = offset;
    _capInsetsInternal = capInsets;

    // Mesh positions are measured from this node's lower-left corner, so a sliced image has its
    // own anchor and position at zero. placeUnslicedImage sets them again for the unsliced mode.
    if (_scale9Enabled) {
        _scale9Image->setAnchorPoint(Vec2::ZERO);
        _scale9Image->setPosition(Vec2::ZERO);
    }
    _scale9Image->setBlendFunc(_blendFunc);
    // A program state already set on this node wins and is passed to the image. Otherwise setState
    // picks the program from the remembered state and hands it to both node and image.
    if (_glProgramState)
        _scale9Image->setGLProgramState(_glProgramState);
    else
        setState(_brightState);

    // The marker border takes one unit on each side, so a 34 by 34 picture reports a content size
    // of 32 by 32.
    if (_isPatch9) {
        s.width -= 2.0f;
        s.height -= 2.0f;
    }
    setContentSize(s);
    return true;
}

void Scale9Sprite::setSpriteFrame(SpriteFrame* spriteFrame, const Rect& capInsets)
{
    if (!spriteFrame)
        return;
    Sprite* sprite = Sprite::createWithTexture(spriteFrame->getTexture());
    updateWithSprite(sprite, spriteFrame->getRect(), spriteFrame->isRotated(), spriteFrame->getOffset(),
                     spriteFrame->getOriginalSize(), capInsets);
    // The centre rectangle is also kept as four border widths, so that a single border can be
    // changed later. _originalSize has to be read after the update above, which sets it. With an
    // original width of 30, a centre starting at 10 and 12 wide leaves a right border of 30 - 10 -
    // 12 = 8.
    _insetLeft = capInsets.origin.x;
    _insetTop = capInsets.origin.y;
    _insetRight = _originalSize.width - _insetLeft - capInsets.size.width;
    _insetBottom = _originalSize.height - _insetTop - capInsets.size.height;
}

void Scale9Sprite::setCapInsets(const Rect& insets)
{
    // This must be a copy, not a reference: updateWithSprite resets the content size to the
    // image's original size, and the last line puts the stretched size back. Without it, changing
    // the insets of a 30-wide image stretched to 200 would shrink the node to 30.
    const Size contentSize = _contentSize;
    updateWithSprite(_scale9Image, _spriteRect, _spriteFrameRotated, _offset, _originalSize, insets);
    _insetLeft = insets.origin.x;
    _insetTop = insets.origin.y;
    _insetRight = _originalSize.width - _insetLeft - insets.size.width;
    _insetBottom = _originalSize.height - _insetTop - insets.size.height;
    setContentSize(contentSize);
}

void Scale9Sprite::recomputeCapInsets()
{
    // This is the inverse of the conversion in setCapInsets: the centre is what the borders leave
    // over. With an original width of 30 and borders of 10 and 8, the centre starts at 10 and is
    // 12 wide.
    setCapInsets(Rect(_insetLeft, _insetTop, _originalSize.width - _insetLeft - _insetRight,
                      _originalSize.height - _insetTop - _insetBottom));
}

void Scale9Sprite::setInsetLeft(float value)
{
    _insetLeft = value;
    recomputeCapInsets();
}

void Scale9Sprite::setInsetTop(float value)
{
    _insetTop = value;
    recomputeCapInsets();
}

void Scale9Sprite::setInsetRight(float value)
{
    _insetRight = value;
    recomputeCapInsets();
}

void Scale9Sprite::setInsetBottom(float value)
{
    _insetBottom = value;
    recomputeCapInsets();
}

void Scale9Sprite::clearInsets()
{
    // Each setter runs a complete setCapInsets, so the order does not matter. At the end the
    // centre covers the whole original image. That differs from a zero rectangle, which
    // rebuildSlices would take as a request for thirds.
    setInsetTop(0.0f);
    setInsetBottom(0.0f);
    setInsetLeft(0.0f);
    setInsetRight(0.0f);
}

void Scale9Sprite::setContentSize(const Size& size)
{
    // An unchanged size returns early and so costs no mesh rebuild.
    if (_contentSize.equals(size))
        return;
    Node::setContentSize(size);
    // rebuildSlices stretches the grid to _preferredSize, so it has to follow the content size,
    // and the mesh is marked stale with it.
    _preferredSize = size;
    _sliceSpriteDirty = true;
    placeUnslicedImage();
}

void Scale9Sprite::setAnchorPoint(const Vec2& anchorPoint)
{
    Node::setAnchorPoint(anchorPoint);
    // While slicing is on, only the node's anchor changes, because the image must stay at the
    // origin of the mesh. In unsliced mode the anchor is also remembered, so that
    // placeUnslicedImage can apply it again.
    if (!_scale9Enabled && _scale9Image) {
        _nonSliceSpriteAnchor = anchorPoint;
        _scale9Image->setAnchorPoint(anchorPoint);
        placeUnslicedImage();
    }
}

void Scale9Sprite::placeUnslicedImage()
{
    if (!_scale9Image || _scale9Enabled)
        return;
    _scale9Image->setAnchorPoint(_nonSliceSpriteAnchor);
    const Vec2& anchor = _scale9Image->getAnchorPoint();
    // The image is moved, not resized: its anchor lands on the same relative point of the content
    // box. For a box of 100 by 40 and an anchor of (0.5, 0.5) that point is (50, 20), so the image
    // sits centred at its own size.
    _scale9Image->setPosition(Vec2(_contentSize.width * anchor.x, _contentSize.height * anchor.y));
}

void Scale9Sprite::setScale9Enabled(bool enabled)
{
    if (_scale9Enabled == enabled)
        return;
    _scale9Enabled = enabled;
    releaseSliceBuffers();
    markTransformDirty();
    if (_scale9Image) {
        if (enabled) {
            // The image takes its frame again and moves back to the origin, and the mesh is left
            // for the next visit to build. The update also returns the content size to the
            // original size, so a stretched size is set after slicing is enabled.
            updateWithSprite(_scale9Image, _spriteRect, _spriteFrameRotated, Vec2::ZERO, _originalSize,
                             _capInsetsInternal);
        } else {
            // Back to the image's own quad: resetting its rect makes it view the quad again.
            _scale9Image->setTextureRect(_scale9Image->getTextureRect(), _scale9Image->isTextureRectRotated(),
                                         _scale9Image->getContentSize());
            _scale9Image->updateColor();
        }
    }
    // This does nothing when slicing was just enabled. When it was disabled, it restores the
    // anchor and position that the sliced mode had set to zero.
    placeUnslicedImage();
}

void Scale9Sprite::setRenderingType(RenderingType type)
{
    if (_renderingType == type)
        return;
    _renderingType = type;
    // The change takes effect at the next visit with slicing enabled. Building a SIMPLE mesh
    // clears the stored insets, so after a return to SLICE the borders have no width until insets
    // are set again.
    _sliceSpriteDirty = true;
}

void Scale9Sprite::setState(State state)
{
    const char* program = state == State::GRAY ? GLProgram::SHADER_NAME_POSITION_GRAYSCALE
                                               : GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP;
    // The call goes through this class's override, so the program reaches the image as well, which
    // is where draw reads it from. The state is stored so that updateWithSprite can choose a
    // program when none is set.
    setGLProgramState(GLProgramState::getOrCreateWithGLProgramName(program));
    _brightState = state;
}

void Scale9Sprite::resetRender()
{
    // With the buffers released and the image gone, draw returns at once and a visit finds nothing
    // to rebuild.
    releaseSliceBuffers();
    _scale9Image = nullptr;
}

// ---- [Flipping and scale] -----------------------------------------------------------------------

void Scale9Sprite::setFlippedX(bool flippedX)
{
    // A flip is stored as a negative scale on the node, while callers of getScaleX see the sign
    // they set. The scale must be read before the flag changes, since the getter depends on it.
    // Flipping at scale 2 reads 2, sets the flag and stores -2; getScaleX still returns 2.
    const float scale = getScaleX();
    _flippedX = flippedX;
    setScaleX(scale);
}

void Scale9Sprite::setFlippedY(bool flippedY)
{
    const float scale = getScaleY();
    _flippedY = flippedY;
    setScaleY(scale);
}

void Scale9Sprite::setScaleX(float scaleX)
{
    Node::setScaleX(_flippedX ? -scaleX : scaleX);
}

float Scale9Sprite::getScaleX() const
{
    const float scale = Node::getScaleX();
    return _flippedX ? -scale : scale;
}

void Scale9Sprite::setScaleY(float scaleY)
{
    Node::setScaleY(_flippedY ? -scaleY : scaleY);
}

float Scale9Sprite::getScaleY() const
{
    const float scale = Node::getScaleY();
    return _flippedY ? -scale : scale;
}

void Scale9Sprite::setScale(float scale)
{
    setScaleX(scale);
    setScaleY(scale);
    // Flipping exists only for X and Y, so Z goes straight to the node. The two-argument overload
    // leaves Z unchanged.
    Node::setScaleZ(scale);
}

void Scale9Sprite::setScale(float scaleX, float scaleY)
{
    setScaleX(scaleX);
    setScaleY(scaleY);
}

float Scale9Sprite::getScale() const
{
    // Only the horizontal scale is reported, even when the vertical one differs.
    return getScaleX();
}

// ---- [Forwarding to the image] ------------------------------------------------------------------

void Scale9Sprite::setGlobalZOrder(float globalZOrder)
{
    Node::setGlobalZOrder(globalZOrder);
    // draw takes the global order from the image and not from this node, so the image has to be
    // kept in step. The same holds for the program state below.
    if (_scale9Image)
        _scale9Image->setGlobalZOrder(globalZOrder);
}

void Scale9Sprite::setCameraMask(unsigned short mask, bool applyChildren)
{
    Node::setCameraMask(mask, applyChildren);
    if (_scale9Image)
        _scale9Image->setCameraMask(mask, applyChildren);
}

void Scale9Sprite::setGLProgram(GLProgram* glProgram)
{
    Node::setGLProgram(glProgram);
    if (_scale9Image)
        _scale9Image->setGLProgram(glProgram);
}

void Scale9Sprite::setGLProgramState(GLProgramState* glProgramState)
{
    Node::setGLProgramState(glProgramState);
    if (_scale9Image)
        _scale9Image->setGLProgramState(glProgramState);
}

// ---- [Colour and opacity] -----------------------------------------------------------------------

void Scale9Sprite::updateDisplayedOpacity(uint8_t parentOpacity)
{
    // Opacities multiply as fractions of 255 and the result is cut to a whole number: 200 under a
    // parent of 128 gives 100.39, stored as 100.
    _displayedOpacity = static_cast<uint8_t>(_realOpacity * parentOpacity / 255.0);
    updateColor();
    // The image is not looked up among _children here, so it is updated by hand, and regardless of
    // the cascade flag: rebuildSlices takes the vertex colours from the image's displayed values.
    if (_scale9Image)
        _scale9Image->updateDisplayedOpacity(_displayedOpacity);
    if (_cascadeOpacityEnabled) {
        for (Node* child : _children)
            child->updateDisplayedOpacity(_displayedOpacity);
    }
}

void Scale9Sprite::updateDisplayedColor(const Color3B& parentColor)
{
    _displayedColor.r = static_cast<uint8_t>(_realColor.r * parentColor.r / 255.0);
    _displayedColor.g = static_cast<uint8_t>(_realColor.g * parentColor.g / 255.0);
    _displayedColor.b = static_cast<uint8_t>(_realColor.b * parentColor.b / 255.0);
    updateColor();
    if (_scale9Image)
        _scale9Image->updateDisplayedColor(_displayedColor);
    if (_cascadeColorEnabled) {
        for (Node* child : _children)
            child->updateDisplayedColor(_displayedColor);
    }
}

void Scale9Sprite::disableCascadeColor()
{
    // White is the neutral factor in the colour product, so each child goes back to showing its
    // own colour. For opacity, the neutral factor used below is 255.
    for (Node* child : _children)
        child->updateDisplayedColor(Color3B::WHITE);
    if (_scale9Image)
        _scale9Image->updateDisplayedColor(Color3B::WHITE);
}

void Scale9Sprite::disableCascadeOpacity()
{
    _displayedOpacity = _realOpacity;
    for (Node* child : _children)
        child->updateDisplayedOpacity(255);
}

// ---- [The grid mesh] ----------------------------------------------------------------------------

void Scale9Sprite::releaseSliceBuffers()
{
    // Assigning a fresh vector gives the storage back, while clear() would keep the capacity. The
    // triangles must be reset together with the vectors, as they hold raw pointers into them; the
    // null vertex pointer is also how draw knows that there is no mesh.
    _sliceVerts = std::vector<PosColorTexVertex>();
    _sliceIndices = std::vector<unsigned short>();
    _sliceTriangles = TrianglesCommand::Triangles();
}

void Scale9Sprite::rebuildSlices()
{
    if (!_scale9Image || !_scale9Image->getTexture())
        return;
    // A single quad has no borders. The insets must be cleared before anything is copied below,
    // because clearInsets rewrites _capInsetsInternal. It also releases the buffers and marks the
    // mesh stale again, which is why visit resets that flag only after this method returns.
    if (_renderingType == RenderingType::SIMPLE)
        clearInsets();
    Texture2D* texture = _scale9Image->getTexture();
    const bool slice = _renderingType == RenderingType::SLICE;
    const bool rotated = _spriteFrameRotated;

    // Everything in pixels from here on.
    const float f = FrameServices::getContentScaleFactor();
    Rect capInsets(_capInsetsInternal.origin.x * f, _capInsetsInternal.origin.y * f,
                   _capInsetsInternal.size.width * f, _capInsetsInternal.size.height * f);
    Rect textureRect(_spriteRect.origin.x * f, _spriteRect.origin.y * f, _spriteRect.size.width * f,
                     _spriteRect.size.height * f);
    Size original(_originalSize.width * f, _originalSize.height * f);
    const Vec2 offset(_offset.x * f, _offset.y * f);

    Margins trim;
    // The offset runs from the centre of the original image to the centre of the stored region,
    // with y pointing up. For an original width of 100, a stored width of 80 and an offset of 5,
    // the left margin is 5 + 10 = 15 and the right one 100 - 80 - 15 = 5.
    trim.left = offset.x + (original.width - textureRect.size.width) * 0.5f;
    trim.bottom = offset.y + (original.height - textureRect.size.height) * 0.5f;
    trim.right = original.width - textureRect.size.width - trim.left;
    trim.top = original.height - textureRect.size.height - trim.bottom;

    if (_isPatch9) {
        original.width -= 2.0f;
        original.height -= 2.0f;
    }
    // Without insets the image is cut into equal thirds: 90 by 60 gives a centre of (30, 20, 30,
    // 20). This comes after the marker border is removed, so the thirds refer to the visible
    // picture.
    if (capInsets.equals(Rect::ZERO)) {
        capInsets = Rect(original.width / 3.0f, original.height / 3.0f, original.width / 3.0f,
                         original.height / 3.0f);
    }
    // After clamping, the centre ends inside the image, so the right and bottom borders computed
    // from getMaxX and getMaxY cannot be negative before trimming is taken off.
    capInsets = clampedToImage(capInsets, original);

    // Texture coordinates: the cells' sizes in the stored (possibly rotated) region.
    float left, centreW, right, top, centreH, bottom;
    if (!rotated) {
        // Trimmed margins are not stored in the texture, so they are taken off the borders: a left
        // border of 20 with a trimmed margin of 15 has only 5 stored pixels.
        left = capInsets.origin.x - trim.left;
        centreW = capInsets.size.width;
        right = original.width - capInsets.getMaxX() - trim.right;
        top = capInsets.origin.y - trim.top;
        centreH = capInsets.size.height;
        bottom = original.height - capInsets.getMaxY() - trim.bottom;
    } else {
        // A rotated frame lies on its side in the texture. The stored left column holds the
        // image's bottom border, the right column its top border, the stored top row its left
        // border and the bottom row its right border.
        left = original.height - capInsets.size.height - capInsets.origin.y - trim.bottom;
        centreW = capInsets.size.height;
        right = capInsets.origin.y - trim.top;
        top = capInsets.origin.x - trim.left;
        centreH = capInsets.size.width;
        bottom = original.width - capInsets.getMaxX() - trim.right;
    }
    // A negative border means that trimming reached into the centre, so the overhang is taken from
    // the centre. A border of 10 with a margin of 15 gives -5; a centre of 30 then keeps 25 stored
    // pixels and the border none.
    if (left < 0.0f) {
        centreW += left;
        left = 0.0f;
    }
    // The value of right needs no reset to zero, because it is not read again: the outer edge u3
    // comes from the region itself. The same applies to bottom.
    if (right < 0.0f)
        centreW += right;
    if (top < 0.0f) {
        centreH += top;
        top = 0.0f;
    }
    if (bottom < 0.0f)
        centreH += bottom;

    // A trimmed margin wider than the border it eats into shrinks the centre, at most to nothing.
    centreW = std::max(centreW, 0.0f);
    centreH = std::max(centreH, 0.0f);

    // A nine-patch picture's region lies inside its 1-texel marker border.
    Rect t = textureRect;
    if (_isPatch9)
        t = Rect(t.origin.x + 1.3f, t.origin.y + 1.3f, t.size.width - 2.0f, t.size.height - 2.0f);
    const float texW = static_cast<float>(texture->getPixelsWide());
    const float texH = static_cast<float>(texture->getPixelsHigh());
    const float u0 = ratio(t.origin.x, texW);
    const float u1 = ratio(left + t.origin.x, texW);
    const float u2 = ratio(left + centreW + t.origin.x, texW);
    // _spriteRect keeps the upright size, so a rotated region extends by its height along U and by
    // its width along V.
    const float u3 = ratio(t.origin.x + (rotated ? t.size.height : t.size.width), texW);
    float v0, v1, v2, v3;
    if (!rotated) {
        v0 = ratio(t.origin.y, texH);
        v1 = ratio(top + t.origin.y, texH);
        v2 = ratio(top + centreH + t.origin.y, texH);
        v3 = ratio(t.origin.y + t.size.height, texH);
    } else {
        // The V edges run in the opposite order for a rotated frame. Index 0 of the uv table then
        // stands for the image's left edge, so that V rises with the column when the vertices are
        // filled.
        v3 = ratio(t.origin.y, texH);
        v2 = ratio(top + t.origin.y, texH);
        v1 = ratio(top + centreH + t.origin.y, texH);
        v0 = ratio(t.origin.y + t.size.width, texH);
    }
    Vec2 uv[4], xy[4];
    int n;
    if (slice) {
        n = 4;
        // Texture V grows downwards while mesh rows go upwards, so index 0 pairs the smallest U
        // with v3, the bottom edge of an upright region.
        uv[0] = Vec2(u0, v3);
        uv[1] = Vec2(u1, v2);
        uv[2] = Vec2(u2, v1);
        uv[3] = Vec2(u3, v0);
    } else {
        n = 2;
        uv[0] = Vec2(u0, v3);
        uv[1] = Vec2(u3, v0);
    }

    // Positions, in points.
    const float pw = _preferredSize.width;
    const float ph = _preferredSize.height;
    if (slice) {
        float l = ratio(capInsets.origin.x, f);
        float r = ratio(original.width - capInsets.getMaxX(), f);
        const float cw = ratio(capInsets.size.width, f);
        float tp = ratio(capInsets.origin.y, f);
        float bt = ratio(original.height - capInsets.getMaxY(), f);
        const float ch = ratio(capInsets.size.height, f);
        float offLeft = ratio(trim.left, f);
        const float offTop = ratio(trim.top, f);
        const float offRight = ratio(trim.right, f);
        float offBottom = ratio(trim.bottom, f);

        // Borders keep their natural size and the centre takes the rest. With a width of 200,
        // borders of 10 and a centre of 10, the centre becomes 180 wide and hScale is 18.
        float sizableW = pw - l - r;
        float sizableH = ph - tp - bt;
        const float hScale = ratio(sizableW, cw);
        const float vScale = ratio(sizableH, ch);

        l -= offLeft;
        r -= offRight;
        tp -= offTop;
        bt -= offBottom;
        if (l < 0.0f) {
            // The part of the centre that was trimmed away is stretched too, so it costs its width
            // times hScale. The offset already counts it once, hence the factor hScale - 1. With a
            // border of 10, a margin of 15 and hScale 3, l is -5: the centre loses 15 and the
            // offset becomes 15 + 10 = 25, which is 10 + 5 * 3.
            sizableW += l * hScale;
            offLeft -= l * (hScale - 1.0f);
            l = 0.0f;
        }
        if (r < 0.0f) {
            // Positions add up from the left, so a margin on the right only shortens the centre
            // and needs no shift of the start. Vertically the same is true of the top, as rows add
            // up from the bottom.
            sizableW += r * hScale;
            r = 0.0f;
        }
        if (tp < 0.0f) {
            sizableH += tp * vScale;
            tp = 0.0f;
        }
        if (bt < 0.0f) {
            sizableH += bt * vScale;
            offBottom -= bt * (vScale - 1.0f);
            bt = 0.0f;
        }

        xy[0].x = offLeft;
        if (sizableW >= 0.0f) {
            xy[1].x = xy[0].x + l;
            xy[2].x = xy[1].x + sizableW;
            xy[3].x = xy[2].x + r;
        } else {
            // When the node is too narrow for both borders, the centre column collapses and the
            // borders shrink in proportion. For a width of 15 with borders of 10 and 20, k is 0.5
            // and they become 5 and 10.
            const float k = ratio(pw, l + r);
            xy[1].x = xy[0].x + l * k;
            xy[2].x = xy[1].x;
            xy[3].x = xy[1].x + r * k;
        }
        xy[0].y = offBottom;
        if (sizableH >= 0.0f) {
            xy[1].y = xy[0].y + bt;
            xy[2].y = xy[1].y + sizableH;
            xy[3].y = xy[2].y + tp;
        } else {
            const float k = ratio(ph, tp + bt);
            xy[1].y = xy[0].y + bt * k;
            xy[2].y = xy[1].y;
            xy[3].y = xy[1].y + tp * k;
        }
    } else {
        // Without slicing, the trimmed margins stretch with the picture. For an original width of
        // 100 drawn at 200, hScale is 2; margins of 15 on the left and 5 on the right put the quad
        // between x = 30 and x = 190.
        const float hScale = ratio(pw, ratio(original.width, f));
        const float vScale = ratio(ph, ratio(original.height, f));
        xy[0] = Vec2(ratio(trim.left, f) * hScale, ratio(trim.bottom, f) * vScale);
        xy[1] = Vec2(pw - ratio(trim.right, f) * hScale, ph - ratio(trim.top, f) * vScale);
    }

    // The mesh: rows bottom to top, columns left to right.
    releaseSliceBuffers();
    // A sliced grid has 16 vertices and 9 cells of two triangles, so 54 indices; a simple quad has
    // 4 and 6.
    const int vertCount = n * n;
    const int indexCount = (n - 1) * (n - 1) * 6;
    _sliceVerts.resize(static_cast<size_t>(vertCount));
    _sliceIndices.resize(static_cast<size_t>(indexCount));
    // The pointers are taken after both resizes, as a resize may move the storage.
    PosColorTexVertex* verts = _sliceVerts.data();
    unsigned short* indices = _sliceIndices.data();

    const uint8_t opacity = _scale9Image->getDisplayedOpacity();
    Color4B colour(_scale9Image->getDisplayedColor());
    colour.a = opacity;
    // For premultiplied textures the colour channels are scaled by opacity here, to match the
    // blend function: 200 at opacity 128 becomes 100. Alpha keeps the plain opacity.
    if (_scale9Image->isOpacityModifyRGB()) {
        colour.r = static_cast<uint8_t>(colour.r * (opacity / 255.0f));
        colour.g = static_cast<uint8_t>(colour.g * (opacity / 255.0f));
        colour.b = static_cast<uint8_t>(colour.b * (opacity / 255.0f));
    }
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < n; ++i) {
            PosColorTexVertex& v = verts[j * n + i];
            v.vertices = Vec3(xy[i].x, xy[j].y, 0.0f);
            v.colors = colour;
            // For a rotated frame the axes swap: the mesh row picks U and the column picks V.
            if (!rotated)
                v.texCoords = Tex2F{uv[i].x, uv[j].y};
            else
                v.texCoords = Tex2F{uv[j].x, uv[i].y};
        }
    }
    if (slice) {
        int k = 0;
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 3; ++column) {
                // b is the cell's lower-left vertex in a grid four wide, so b + 1 lies to its
                // right and b + 4 above it. The centre cell has b = 5 and gives the triangles 9,
                // 5, 10 and 6, 10, 5, both counter-clockwise.
                const auto b = static_cast<unsigned short>(row * 4 + column);
                const unsigned short cell[6] = {
                    static_cast<unsigned short>(b + 4), b,
                    static_cast<unsigned short>(b + 5), static_cast<unsigned short>(b + 1),
                    static_cast<unsigned short>(b + 5), b};
                for (unsigned short index : cell)
                    indices[k++] = index;
            }
        }
    } else {
        // Vertices 0 and 1 are the bottom pair and 2 and 3 the top pair; both triangles wind
        // counter-clockwise, like the cells of the sliced grid.
        const unsigned short quad[6] = {0, 1, 2, 3, 2, 1};
        std::copy(quad, quad + 6, indices);
    }
    _sliceTriangles.verts = verts;
    _sliceTriangles.indices = indices;
    _sliceTriangles.vertCount = vertCount;
    _sliceTriangles.indexCount = indexCount;

    PolygonInfo mesh;
    mesh.setTriangles(_sliceTriangles);
    // draw takes its triangles from the image's polygon info, so the mesh must be handed over
    // after each rebuild.
    _scale9Image->setPolygonInfo(mesh);
}

// ---- [Visit and draw] ---------------------------------------------------------------------------

void Scale9Sprite::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags)
{
    // A hidden node skips its children as well, and a stale mesh stays marked until the node is
    // visible again.
    if (!_visible)
        return;
    // Setters only mark the mesh as stale, so many changes between two visits cost one rebuild. It
    // has to happen before draw runs further down.
    if (_scale9Enabled && _sliceSpriteDirty) {
        rebuildSlices();
        _sliceSpriteDirty = false;
    }

    const uint32_t flags = processParentFlags(parentTransform, parentFlags);
    if (_director) {
        _director->pushMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW);
        _director->loadMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW, _modelViewTransform);
    }

    // The loop below stops at the first child whose local order is not negative, so it relies on
    // sorted children. The index i is kept, and the last loop continues from that child.
    sortAllChildren();
    size_t i = 0;
    for (; i < _children.size(); ++i) {
        Node* child = _children.at(i);
        if (child->getLocalZOrder() >= 0)
            break;
        child->visit(renderer, _modelViewTransform, flags);
    }
    const bool imageBehind = _scale9Image && _scale9Image->getLocalZOrder() < 0;
    // An unsliced image is visited like a child, behind or in front of this node's own draw
    // according to its local order. When slicing is on, the image is not visited and draw submits
    // its mesh instead; draw in turn does nothing when slicing is off.
    if (!_scale9Enabled && _scale9Image && imageBehind)
        _scale9Image->visit(renderer, _modelViewTransform, flags);
    if (isVisitableByVisitingCamera())
        draw(renderer, _modelViewTransform, flags);
    if (!_scale9Enabled && _scale9Image && !imageBehind)
        _scale9Image->visit(renderer, _modelViewTransform, flags);
    for (; i < _children.size(); ++i)
        _children.at(i)->visit(renderer, _modelViewTransform, flags);

    // This uses the same condition as the push above, so the matrix stack stays balanced.
    if (_director)
        _director->popMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW);
}

void Scale9Sprite::draw(Renderer* renderer, const Mat4& transform, uint32_t flags)
{
    // Without a mesh (nothing built yet, or the image's texture is gone) there is nothing to draw.
    if (!_scale9Image || !_scale9Enabled || !_sliceTriangles.verts)
        return;
    const Camera* visiting = Camera::getVisitingCamera();
    // For the default camera the visibility result is kept in _insideBounds and refreshed only
    // when the transform or the camera's view has changed. For another camera it is computed on
    // each draw, since the remembered result may belong to a different view.
    if (visiting != Camera::getDefaultCamera()) {
        _insideBounds = renderer->checkVisibility(transform, _contentSize);
    } else if ((flags & FLAGS_TRANSFORM_DIRTY) || (visiting && visiting->isViewProjectionUpdated())) {
        _insideBounds = renderer->checkVisibility(transform, _contentSize);
    }
    if (!_insideBounds)
        return;
    Texture2D* texture = _scale9Image->getTexture();
    _trianglesCommand.init(_scale9Image->getGlobalZOrder(), texture ? texture->getName() : 0,
                           _scale9Image->getGLProgramState(), _scale9Image->getBlendFunc(),
                           _scale9Image->getPolygonInfo().triangles, transform, flags);
    // The renderer receives a pointer to a member of this node, and the command's triangles refer
    // to the slice buffers. Both have to stay in place until the renderer has processed the
    // command.
    renderer->addCommand(&_trianglesCommand);
}

} // namespace ui
} // namespace engine
