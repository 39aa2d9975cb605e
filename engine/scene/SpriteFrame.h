// engine::SpriteFrame: one named region of a texture with what a sprite needs to place it inside
// its untrimmed bounds: the region in points and pixels, whether it is stored turned by 90 degrees,
// the trimmed region's offset from the untrimmed centre, the untrimmed size, an optional anchor
// point and an optional polygon mesh. A frame holds either a texture or only the file name of one,
// fetched from the texture cache when asked for.
//
// Points and pixels are tied by the director's content scale factor, read at every conversion.
#pragma once

#include <string>

#include "foundation/base/Clonable.h"
#include "foundation/base/Ref.h"
#include "foundation/math/Geometry.h"
#include "foundation/math/Vec2.h"
#include "scene/AutoPolygon.h"

namespace engine {

class Texture2D;

class SpriteFrame : public Ref, public Clonable {
    friend struct engine::Creation;

public:
    // Rect in points.
    static SpriteFrame* create(const std::string& filename, const Rect& rect);
    // Rect, offset and size in pixels.
    static SpriteFrame* create(const std::string& filename, const Rect& rect, bool rotated,
                               const Vec2& offset, const Size& originalSize);
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect);
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated,
                                          const Vec2& offset, const Size& originalSize);

    bool initWithTexture(Texture2D* texture, const Rect& rect);
    bool initWithTextureFilename(const std::string& filename, const Rect& rect);
    bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                         const Size& originalSize);
    bool initWithTextureFilename(const std::string& filename, const Rect& rect, bool rotated,
                                 const Vec2& offset, const Size& originalSize);

    const Rect& getRectInPixels() const { return _rectInPixels; }
    void setRectInPixels(const Rect& rectInPixels);
    const Rect& getRect() const { return _rect; }
    void setRect(const Rect& rect);

    bool isRotated() const { return _rotated; }
    void setRotated(bool rotated) { _rotated = rotated; }

    const Vec2& getOffset() const { return _offset; }
    void setOffset(const Vec2& offsets);
    const Vec2& getOffsetInPixels() const { return _offsetInPixels; }
    void setOffsetInPixels(const Vec2& offsetInPixels);

    // Neither setter converts into the other field.
    const Size& getOriginalSize() const { return _originalSize; }
    void setOriginalSize(const Size& sizeInPoints) { _originalSize = sizeInPoints; }
    const Size& getOriginalSizeInPixels() const { return _originalSizeInPixels; }
    void setOriginalSizeInPixels(const Size& sizeInPixels) { _originalSizeInPixels = sizeInPixels; }

    const Vec2& getAnchorPoint() const { return _anchorPoint; }
    void setAnchorPoint(const Vec2& anchorPoint) { _anchorPoint = anchorPoint; }
    bool hasAnchorPoint() const;

    // The held texture, or else the texture cache's texture for the file name (loaded on first
    // use and not kept here); null when neither gives one.
    Texture2D* getTexture();
    void setTexture(Texture2D* texture);
    const std::string& getTextureFilename() const { return _textureFilename; }

    void setPolygonInfo(const PolygonInfo& polygonInfo) { _polygonInfo = polygonInfo; }
    const PolygonInfo& getPolygonInfo() const { return _polygonInfo; }
    bool hasPolygonInfo() const { return _polygonInfo.triangles.vertCount != 0; }

    // Without the anchor point and the polygon.
    SpriteFrame* clone() const override;

protected:
    SpriteFrame();
    ~SpriteFrame() override;

    Vec2 _offset;
    Vec2 _anchorPoint;
    Size _originalSize;
    Rect _rectInPixels;
    bool _rotated = false;
    Rect _rect;
    Vec2 _offsetInPixels;
    Size _originalSizeInPixels;
    RefPtr<Texture2D> _texture;
    std::string _textureFilename;
    PolygonInfo _polygonInfo;
};

} // namespace engine
