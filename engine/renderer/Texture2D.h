// engine::Texture2D: one GL 2D texture made from raw pixels (with or without mipmap levels) or a
// decoded image, with its size, pixel format, filtering, premultiplied-alpha flag, the program
// of its simple drawing helpers and, for nine-slice images, the cap insets. Also the conversions
// between the uncompressed pixel formats. Main (GL) thread only: every
// function that touches the texture makes GL calls.
#pragma once

#include <GLES2/gl2.h>
#include <sys/types.h>

#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include "foundation/base/Ref.h"
#include "foundation/math/Geometry.h"
#include "foundation/math/Vec2.h"
#include "platform/PixelFormat.h"

namespace engine {

class GLProgram;
class Image;
class SpriteFrame;
struct FontDefinition;
enum class TextHAlignment : int;
enum class TextVAlignment : int;

struct NinePatchInfo {
    Rect capInsetSize;
    std::unordered_map<SpriteFrame*, Rect> capInsetMap;
};

class Texture2D : public Ref {
public:
    // The pixel formats, their GL table and the mipmap level live with the images that decode
    // into them (platform/PixelFormat.h); the texture's names stay the ones callers know.
    using PixelFormat = engine::PixelFormat;
    using PixelFormatInfo = engine::PixelFormatInfo;
    using PixelFormatInfoMap = engine::PixelFormatInfoMap;
    using MipmapInfo = engine::MipmapInfo;

    struct TexParams {
        GLuint minFilter;
        GLuint magFilter;
        GLuint wrapS;
        GLuint wrapT;
    };

    // The format images and text are uploaded in when the caller names none; AUTO keeps the
    // source's own format.
    static void setDefaultAlphaPixelFormat(PixelFormat format);
    static PixelFormat getDefaultAlphaPixelFormat();

    // The 13 formats textures can be made in on this platform (engine::getPixelFormatInfoMap).
    static const PixelFormatInfoMap& getPixelFormatInfoMap();

    // Converts `dataLen` bytes of `fromFormat` pixels to `toFormat`. When the pair is not
    // convertible (or the formats are equal, or the target is AUTO) *outData is `data` itself and
    // the result is `fromFormat`; otherwise *outData is a new buffer the caller frees with free()
    // and the result is `toFormat`.
    static PixelFormat convertDataToFormat(const unsigned char* data, ssize_t dataLen, PixelFormat fromFormat,
                                           PixelFormat toFormat, unsigned char** outData,
                                           ssize_t* outDataLen);

    Texture2D();
    ~Texture2D() override;

    virtual std::string getDescription() const;

    // ---- [Creation and upload] ------------------------------------------------------------------
    // One level of `pixelFormat` pixels; the content size becomes the pixel size whatever
    // `contentSize` says.
    bool initWithData(const void* data, ssize_t dataLen, PixelFormat pixelFormat, int pixelsWide,
                      int pixelsHigh, const Size& contentSize);
    // Replaces any GL texture this object had. Uncompressed levels shorter than their pixels need
    // are refused.
    bool initWithMipmaps(MipmapInfo* mipmaps, int mipmapsNum, PixelFormat pixelFormat, int pixelsWide,
                         int pixelsHigh);
    // Writes `width` x `height` pixels of the texture's own format into level 0.
    bool updateWithData(const void* data, int offsetX, int offsetY, int width, int height);
    // From a decoded image, in the default alpha pixel format or `format` (NONE and AUTO keep the
    // image's own); defined when the build has engine::Image.
    bool initWithImage(Image* image);
    bool initWithImage(Image* image, PixelFormat format);
    // The text drawn by the platform's system fonts, in the default alpha pixel format (RGBA8888
    // when that is AUTO). The font size counts whole points; false for a null or empty text.
    bool initWithString(const char* text, const std::string& fontName, float fontSize, const Size& dimensions,
                        TextHAlignment hAlignment, TextVAlignment vAlignment);
    bool initWithString(const char* text, const FontDefinition& textDefinition);
    void releaseGLTexture();

    // ---- [Filtering] ----------------------------------------------------------------------------
    void setTexParameters(const TexParams& texParams);
    void setAntiAliasTexParameters();
    void setAliasTexParameters();
    void generateMipmap();
    bool hasMipmaps() const { return _hasMipmaps; }

    // ---- [Formats] ------------------------------------------------------------------------------
    // The name of this texture's format; null for NONE, AUTO and BGRA8888.
    const char* getStringForFormat() const;
    unsigned int getBitsPerPixelForFormat() const;
    // 0 for NONE, AUTO and the formats without a table entry.
    unsigned int getBitsPerPixelForFormat(PixelFormat format) const;

    // ---- [Accessors] ----------------------------------------------------------------------------
    PixelFormat getPixelFormat() const { return _pixelFormat; }
    int getPixelsWide() const { return _pixelsWide; }
    int getPixelsHigh() const { return _pixelsHigh; }
    GLuint getName() const { return _name; }
    const Size& getContentSizeInPixels() const { return _contentSize; }
    // In points: the pixel size divided by the director's content scale factor.
    Size getContentSize() const;
    float getMaxS() const { return _maxS; }
    void setMaxS(float maxS) { _maxS = maxS; }
    float getMaxT() const { return _maxT; }
    void setMaxT(float maxT) { _maxT = maxT; }
    bool hasPremultipliedAlpha() const { return _hasPremultipliedAlpha; }
    const std::string& getPath() const { return _filePath; }
    GLProgram* getGLProgram() const { return _shaderProgram; }
    void setGLProgram(GLProgram* program);

    // ---- [Simple drawing (not batched; debugging and legacy code)] ------------------------------
    // The texture at its pixel size scaled by (maxS, maxT), lower-left corner at `point`.
    void drawAtPoint(const Vec2& point);
    void drawInRect(const Rect& rect);

    // ---- [Nine-slice insets] --------------------------------------------------------------------
    // A null frame sets the insets of the whole texture.
    void addSpriteFrameCapInset(SpriteFrame* spriteFrame, const Rect& capInsets);
    bool isContain9PatchInfo() const { return _ninePatchInfo != nullptr; }
    // The frame's insets when it has some, else the texture's; empty without nine-slice info.
    Rect getSpriteFrameCapInset(SpriteFrame* spriteFrame) const;
    void removeSpriteFrameCapInset(SpriteFrame* spriteFrame);

protected:
    void drawQuad(float x, float y, float width, float height);

    PixelFormat _pixelFormat = PixelFormat::AUTO;
    int _pixelsWide = 0;
    int _pixelsHigh = 0;
    GLuint _name = 0;
    float _maxS = 0.0f;
    float _maxT = 0.0f;
    Size _contentSize;
    bool _hasPremultipliedAlpha = false;
    bool _hasMipmaps = false;
    RefPtr<GLProgram> _shaderProgram;
    bool _antialiasEnabled = true;
    std::unique_ptr<NinePatchInfo> _ninePatchInfo;
    std::string _filePath;

    static PixelFormat _defaultAlphaPixelFormat;
};

} // namespace engine
