// Sprite frames: creation, the point/pixel conversions and the lazily fetched texture.
#include "scene/SpriteFrame.h"

#include <cmath>
#include <limits>
#include <new>

#include "foundation/base/FrameServices.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"
#include "scene/SceneHost.h"

namespace engine {

namespace {

// Builds sprite frames and keeps their measures in points and in pixels, tied by the content scale
// factor. The initialisers that take points scale the rectangle up and hand it to the pixel ones,
// which derive the point values from it. The factor is read at the moment of conversion, so values
// already stored do not follow a later change. A frame made from a file name holds no texture, and
// getTexture then asks the texture cache on every call.
float spriteFrameScaleFactor()
{
    return FrameServices::getContentScaleFactor();
}

// Origin and size are scaled alike. The scale factor itself turns points into pixels, its
// reciprocal pixels into points.
Rect spriteFrameScaled(const Rect& r, float factor)
{
    return Rect(r.origin.x * factor, r.origin.y * factor, r.size.width * factor, r.size.height * factor);
}

// Marks an anchor point that was never set. No ordinary number could do this, as zero, negative
// and large values are all usable anchors.
constexpr float kSpriteFrameNoAnchor = std::numeric_limits<float>::quiet_NaN();

} // namespace

SpriteFrame* SpriteFrame::create(const std::string& filename, const Rect& rect)
{
    return createInitialised<SpriteFrame>(
        [&](SpriteFrame* frame) { return frame->initWithTextureFilename(filename, rect); });
}

// Goes straight to the pixel initialiser; nothing is scaled up on the way.
SpriteFrame* SpriteFrame::create(const std::string& filename, const Rect& rect, bool rotated,
                                 const Vec2& offset, const Size& originalSize)
{
    return createInitialised<SpriteFrame>([&](SpriteFrame* frame) {
        return frame->initWithTextureFilename(filename, rect, rotated, offset, originalSize);
    });
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect)
{
    return createInitialised<SpriteFrame>(
        [&](SpriteFrame* frame) { return frame->initWithTexture(texture, rect); });
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated,
                                            const Vec2& offset, const Size& originalSize)
{
    return createInitialised<SpriteFrame>([&](SpriteFrame* frame) {
        return frame->initWithTexture(texture, rect, rotated, offset, originalSize);
    });
}

SpriteFrame::SpriteFrame() = default;

SpriteFrame::~SpriteFrame() = default;

// For an untrimmed, unrotated region in points. At a scale factor of 2, (10, 20, 30, 40) becomes
// (20, 40, 60, 80) in pixels, and the pixel initialiser halves it again for _rect. The original
// size is the region's own.
bool SpriteFrame::initWithTexture(Texture2D* texture, const Rect& rect)
{
    const Rect rectInPixels = spriteFrameScaled(rect, spriteFrameScaleFactor());
    return initWithTexture(texture, rectInPixels, false, Vec2::ZERO, rectInPixels.size);
}

bool SpriteFrame::initWithTextureFilename(const std::string& filename, const Rect& rect)
{
    const Rect rectInPixels = spriteFrameScaled(rect, spriteFrameScaleFactor());
    return initWithTextureFilename(filename, rectInPixels, false, Vec2::ZERO, rectInPixels.size);
}

// The initialiser the others end in. A null texture is accepted, since the file name form relies
// on it, and the result is true in every case.
bool SpriteFrame::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                  const Size& originalSize)
{
    _texture = texture;
    const float csf = spriteFrameScaleFactor();
    _rectInPixels = rect;
    _rect = spriteFrameScaled(rect, 1.0f / csf);
    _offsetInPixels = offset;
    _offset = Vec2(offset.x / csf, offset.y / csf);
    _originalSizeInPixels = originalSize;
    _originalSize = Size(originalSize.width / csf, originalSize.height / csf);
    _rotated = rotated;
    // Until setAnchorPoint is called, hasAnchorPoint answers false.
    _anchorPoint = Vec2(kSpriteFrameNoAnchor, kSpriteFrameNoAnchor);
    return true;
}

bool SpriteFrame::initWithTextureFilename(const std::string& filename, const Rect& rect, bool rotated,
                                          const Vec2& offset, const Size& originalSize)
{
    // The null texture also clears one held before, so that getTexture turns to the file name.
    initWithTexture(nullptr, rect, rotated, offset, originalSize);
    _textureFilename = filename;
    return true;
}

void SpriteFrame::setRect(const Rect& rect)
{
    _rect = rect;
    // Both forms are written together; a setter that changed one alone would leave getRect and
    // getRectInPixels describing different regions.
    _rectInPixels = spriteFrameScaled(rect, spriteFrameScaleFactor());
}

void SpriteFrame::setRectInPixels(const Rect& rectInPixels)
{
    _rectInPixels = rectInPixels;
    _rect = spriteFrameScaled(rectInPixels, 1.0f / spriteFrameScaleFactor());
}

void SpriteFrame::setOffset(const Vec2& offsets)
{
    _offset = offsets;
    const float csf = spriteFrameScaleFactor();
    _offsetInPixels = Vec2(offsets.x * csf, offsets.y * csf);
}

void SpriteFrame::setOffsetInPixels(const Vec2& offsetInPixels)
{
    _offsetInPixels = offsetInPixels;
    const float csf = spriteFrameScaleFactor();
    _offset = Vec2(offsetInPixels.x / csf, offsetInPixels.y / csf);
}

bool SpriteFrame::hasAnchorPoint() const
{
    // Testing x is enough because the initialiser sets both coordinates to NaN; an anchor given
    // with a NaN x counts as none.
    return !std::isnan(_anchorPoint.x);
}

void SpriteFrame::setTexture(Texture2D* texture)
{
    // A held texture takes precedence over the file name. Setting null makes getTexture fall back
    // to that name.
    _texture = texture;
}

Texture2D* SpriteFrame::getTexture()
{
    if (_texture)
        return _texture;
    if (_textureFilename.empty())
        return nullptr;
    SceneHost* host = SceneHost::current();
    TextureCache* cache = host ? host->getTextureCache() : nullptr;
    return cache ? cache->addImage(_textureFilename) : nullptr;
}

// Built from the pixel values, so the copy's point values are derived afresh with the current
// scale factor.
SpriteFrame* SpriteFrame::clone() const
{
    auto* copy = createInitialised<SpriteFrame>([&](SpriteFrame* frame) {
        return frame->initWithTextureFilename(_textureFilename, _rectInPixels, _rotated, _offsetInPixels,
                                              _originalSizeInPixels);
    });
    // Has to follow the initialiser, which sets the texture to null. The copy thus carries both
    // the file name and the texture held here, if there is one.
    if (copy)
        copy->setTexture(_texture);
    return copy;
}

} // namespace engine
