// Texture2D: pixel conversions, uploads, filtering, simple drawing and
// nine-slice insets.
//
// Sections: [FORMATS] [CONVERSION] [LIFETIME] [UPLOAD] [FILTERING] [DRAWING] [NINE-SLICE]
#include "renderer/Texture2D.h"

#include <GLES2/gl2ext.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

#include "foundation/base/Configuration.h"
#include "foundation/base/FrameServices.h"
#include "foundation/base/Log.h"
#include "foundation/base/Utils.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLStateCache.h"
#include "renderer/RenderHost.h"
#include "renderer/Renderer.h"

#include "platform/Device.h"
#include "platform/Image.h"

namespace engine {

// ---- [FORMATS] ----------------------------------------------------------------------------------

namespace {

using Texture2DFormat = Texture2D::PixelFormat;
using Texture2DFormatInfo = Texture2D::PixelFormatInfo;

// Null means the format has no table entry. initWithMipmaps and updateWithData depend on that to
// turn such a format away before they use its GL constants.
const Texture2DFormatInfo* texture2DInfoFor(Texture2DFormat format)
{
    const auto& map = getPixelFormatInfoMap();
    auto it = map.find(format);
    return it == map.end() ? nullptr : &it->second;
}

// "%.2f" in the "C" locale whatever the process locale is.
std::string texture2DFixed2(float value)
{
    // The largest finite float has 39 digits before the point, so with a sign, the point and two
    // decimals it still fits in 64 characters. to_chars writes no terminating zero, which is why
    // the string is built from the pointer range. 0.5 gives "0.50".
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::fixed, 2);
    return result.ec == std::errc() ? std::string(buffer, result.ptr) : std::string("nan");
}

} // namespace

// One setting shared by all textures. It is read at the moment an image or text is uploaded, so
// changing it leaves existing textures as they are.
Texture2D::PixelFormat Texture2D::_defaultAlphaPixelFormat = Texture2D::PixelFormat::AUTO;

void Texture2D::setDefaultAlphaPixelFormat(PixelFormat format)
{
    _defaultAlphaPixelFormat = format;
}

Texture2D::PixelFormat Texture2D::getDefaultAlphaPixelFormat()
{
    return _defaultAlphaPixelFormat;
}

const Texture2D::PixelFormatInfoMap& Texture2D::getPixelFormatInfoMap()
{
    // The engine:: qualifier is needed: the bare name would find this member first and the
    // function would call itself without end.
    return engine::getPixelFormatInfoMap();
}

const char* Texture2D::getStringForFormat() const
{
    // The results are string literals, so they outlive the texture and must not be freed.
    switch (_pixelFormat) {
    case PixelFormat::RGBA8888:
        return "RGBA8888";
    case PixelFormat::RGB888:
        return "RGB888";
    case PixelFormat::RGB565:
        return "RGB565";
    case PixelFormat::A8:
        return "A8";
    case PixelFormat::I8:
        return "I8";
    case PixelFormat::AI88:
        return "AI88";
    case PixelFormat::RGBA4444:
        return "RGBA4444";
    case PixelFormat::RGB5A1:
        return "RGB5A1";
    case PixelFormat::PVRTC4:
        return "PVRTC4";
    case PixelFormat::PVRTC4A:
        return "PVRTC4A";
    case PixelFormat::PVRTC2:
        return "PVRTC2";
    case PixelFormat::PVRTC2A:
        return "PVRTC2A";
    case PixelFormat::ETC:
        return "ETC";
    case PixelFormat::S3TC_DXT1:
        return "S3TC_DXT1";
    case PixelFormat::S3TC_DXT3:
        return "S3TC_DXT3";
    case PixelFormat::S3TC_DXT5:
        return "S3TC_DXT5";
    case PixelFormat::ATC_RGB:
        return "ATC_RGB";
    case PixelFormat::ATC_EXPLICIT_ALPHA:
        return "ATC_EXPLICIT_ALPHA";
    case PixelFormat::ATC_INTERPOLATED_ALPHA:
        return "ATC_INTERPOLATED_ALPHA";
    default:
        return nullptr;
    }
}

unsigned int Texture2D::getBitsPerPixelForFormat() const
{
    return getBitsPerPixelForFormat(_pixelFormat);
}

unsigned int Texture2D::getBitsPerPixelForFormat(PixelFormat format) const
{
    const Texture2DFormatInfo* info = texture2DInfoFor(format);
    // Zero stands for an unknown format, so a caller that divides by the result has to test it
    // first.
    return info ? static_cast<unsigned int>(info->bpp) : 0u;
}

// ---- [CONVERSION] -------------------------------------------------------------------------------

namespace {

// One source pixel: colour, alpha (255 for formats without), and its grey level, which is the
// intensity of the grey formats and the luma of the colour ones.
struct Texture2DPixel {
    unsigned r, g, b, a, grey;
};

// Bytes per pixel of the formats that can be converted from; 0 marks any other format and makes
// convertDataToFormat hand the input back. Keep it in step with texture2DReadPixel: a format
// listed here without a case there would be read as four-byte RGBA8888.
int texture2DSourceBytes(Texture2DFormat format)
{
    switch (format) {
    case Texture2DFormat::I8:
        return 1;
    case Texture2DFormat::AI88:
        return 2;
    case Texture2DFormat::RGB888:
        return 3;
    case Texture2DFormat::RGBA8888:
        return 4;
    default:
        return 0;
    }
}

// The same for the formats that can be converted to, a wider set than the sources. Each format
// listed here needs a case in texture2DWritePixel, since otherwise the output would keep the
// uninitialised bytes malloc returned.
int texture2DTargetBytes(Texture2DFormat format)
{
    switch (format) {
    case Texture2DFormat::A8:
    case Texture2DFormat::I8:
        return 1;
    case Texture2DFormat::AI88:
    case Texture2DFormat::RGB565:
    case Texture2DFormat::RGBA4444:
    case Texture2DFormat::RGB5A1:
        return 2;
    case Texture2DFormat::RGB888:
        return 3;
    case Texture2DFormat::RGBA8888:
        return 4;
    default:
        return 0;
    }
}

inline unsigned texture2DLuma(unsigned r, unsigned g, unsigned b)
{
    // The weights add up to 1000 and the 500 rounds to nearest, so the result stays within 0 to
    // 255. Pure red (255, 0, 0) gives (76245 + 500) / 1000 = 76, and white gives exactly 255.
    return (299 * r + 587 * g + 114 * b + 500) / 1000;
}

// Widens one source pixel to the common form, in the order r, g, b, a, grey. The two grey formats
// repeat their first byte in all three colours, and AI88 keeps alpha in its second byte. The
// default case sees only RGBA8888, because convertDataToFormat stops earlier for sources whose
// byte count is 0.
Texture2DPixel texture2DReadPixel(Texture2DFormat format, const unsigned char* p)
{
    switch (format) {
    case Texture2DFormat::I8:
        return {p[0], p[0], p[0], 255, p[0]};
    case Texture2DFormat::AI88:
        return {p[0], p[0], p[0], p[1], p[0]};
    case Texture2DFormat::RGB888:
        return {p[0], p[1], p[2], 255, texture2DLuma(p[0], p[1], p[2])};
    default: // RGBA8888
        return {p[0], p[1], p[2], p[3], texture2DLuma(p[0], p[1], p[2])};
    }
}

// Stores the word in the machine's own byte order, which is how GL reads packed 16-bit pixels.
// memcpy is used because a byte pointer carries no promise of two-byte alignment.
inline void texture2DWriteWord(unsigned char* out, unsigned value)
{
    const auto word = static_cast<uint16_t>(value);
    std::memcpy(out, &word, sizeof(word));
}

// `sourceHasAlpha` picks what A8 takes from a source: its alpha, or for RGB888 its luma.
void texture2DWritePixel(Texture2DFormat format, const Texture2DPixel& px, bool sourceHasAlpha,
                         unsigned char* out)
{
    switch (format) {
    case Texture2DFormat::RGBA8888:
        out[0] = static_cast<unsigned char>(px.r);
        out[1] = static_cast<unsigned char>(px.g);
        out[2] = static_cast<unsigned char>(px.b);
        out[3] = static_cast<unsigned char>(px.a);
        break;
    case Texture2DFormat::RGB888:
        out[0] = static_cast<unsigned char>(px.r);
        out[1] = static_cast<unsigned char>(px.g);
        out[2] = static_cast<unsigned char>(px.b);
        break;
    case Texture2DFormat::RGB565:
        // The low bits are dropped, not rounded: (255, 128, 0) becomes 31, 32, 0 and packs to
        // 0xFC00.
        texture2DWriteWord(out, ((px.r >> 3) << 11) | ((px.g >> 2) << 5) | (px.b >> 3));
        break;
    case Texture2DFormat::A8:
        out[0] = static_cast<unsigned char>(sourceHasAlpha ? px.a : px.grey);
        break;
    case Texture2DFormat::I8:
        out[0] = static_cast<unsigned char>(px.grey);
        break;
    case Texture2DFormat::AI88:
        out[0] = static_cast<unsigned char>(px.grey);
        out[1] = static_cast<unsigned char>(px.a);
        break;
    case Texture2DFormat::RGBA4444:
        // Four bits per channel with red at the top: (255, 128, 0, 255) becomes 15, 8, 0, 15 and
        // packs to 0xF80F.
        texture2DWriteWord(out, ((px.r >> 4) << 12) | ((px.g >> 4) << 8) | ((px.b >> 4) << 4) | (px.a >> 4));
        break;
    case Texture2DFormat::RGB5A1:
        // Alpha shrinks to its top bit, so 127 turns fully transparent and 128 fully opaque.
        texture2DWriteWord(out, ((px.r >> 3) << 11) | ((px.g >> 3) << 6) | ((px.b >> 3) << 1) | (px.a >> 7));
        break;
    default:
        break;
    }
}

} // namespace

// The outputs are first pointed at the input, so each early return, a failed allocation included,
// hands back the caller's own data with its own format. Callers must therefore go on with the
// returned format, not the one they asked for, and compare *outData with `data` to learn whether
// there is a buffer to free.
Texture2D::PixelFormat Texture2D::convertDataToFormat(const unsigned char* data, ssize_t dataLen,
                                                      PixelFormat fromFormat, PixelFormat toFormat,
                                                      unsigned char** outData, ssize_t* outDataLen)
{
    *outData = const_cast<unsigned char*>(data);
    *outDataLen = dataLen;

    const int fromBytes = texture2DSourceBytes(fromFormat);
    const int toBytes = texture2DTargetBytes(toFormat);
    // I8 has no A8 form: grey pixels carry no alpha to keep.
    if (toFormat == fromFormat || toFormat == PixelFormat::AUTO || fromBytes == 0 || toBytes == 0 ||
        (fromFormat == PixelFormat::I8 && toFormat == PixelFormat::A8) || !data || dataLen <= 0)
        return fromFormat;

    // The division drops a trailing partial pixel: 10 bytes of RGB888 are 3 pixels, which become
    // 12 bytes of RGBA8888.
    const size_t pixels = static_cast<size_t>(dataLen) / static_cast<size_t>(fromBytes);
    const size_t outLength = pixels * static_cast<size_t>(toBytes);
    // malloc(0) may return null, which would look like a failed allocation, so at least one byte
    // is requested. Input shorter than one pixel then counts as converted, with an output length
    // of 0.
    auto* out = static_cast<unsigned char*>(std::malloc(outLength > 0 ? outLength : 1));
    if (!out)
        return fromFormat;

    // Of the four source formats only these two store alpha. It matters for an A8 target alone.
    const bool sourceHasAlpha = fromFormat == PixelFormat::AI88 || fromFormat == PixelFormat::RGBA8888;
    for (size_t i = 0; i < pixels; ++i) {
        const Texture2DPixel px = texture2DReadPixel(fromFormat, data + i * static_cast<size_t>(fromBytes));
        texture2DWritePixel(toFormat, px, sourceHasAlpha, out + i * static_cast<size_t>(toBytes));
    }
    *outData = out;
    *outDataLen = static_cast<ssize_t>(outLength);
    return toFormat;
}

// ---- [LIFETIME] ---------------------------------------------------------------------------------

Texture2D::Texture2D() = default;

Texture2D::~Texture2D()
{
    if (_name)
        GL::deleteTexture(_name);
}

std::string Texture2D::getDescription() const
{
    return "<Texture2D | Name = " + std::to_string(_name) + " | Dimensions = " + std::to_string(_pixelsWide) +
           " x " + std::to_string(_pixelsHigh) + " | Coordinates = (" + texture2DFixed2(_maxS) + ", " +
           texture2DFixed2(_maxT) + ")>";
}

Size Texture2D::getContentSize() const
{
    // A scale of 2 turns 200 pixels into 100 points. A scale of zero or less returns the pixel
    // size unchanged and so avoids the division.
    const float scale = FrameServices::getContentScaleFactor();
    return scale > 0.0f ? Size(_contentSize.width / scale, _contentSize.height / scale) : _contentSize;
}

// With a null program drawQuad returns without drawing.
void Texture2D::setGLProgram(GLProgram* program)
{
    _shaderProgram = program;
}

// ---- [UPLOAD] -----------------------------------------------------------------------------------

bool Texture2D::initWithData(const void* data, ssize_t dataLen, PixelFormat pixelFormat, int pixelsWide,
                             int pixelsHigh, const Size& contentSize)
{
    (void)contentSize;
    // Wraps the data as a single level. The cast drops const only to fit MipmapInfo; the upload
    // just reads the bytes. The length is clamped to the range of int, so a very large buffer
    // cannot wrap to a negative number and fail the size check.
    MipmapInfo mipmap;
    mipmap.address = static_cast<unsigned char*>(const_cast<void*>(data));
    mipmap.len =
        static_cast<int>(std::min<ssize_t>(std::max<ssize_t>(dataLen, 0), std::numeric_limits<int>::max()));
    return initWithMipmaps(&mipmap, 1, pixelFormat, pixelsWide, pixelsHigh);
}

// The argument, format and length checks all run before the old texture is deleted, so a call they
// refuse leaves the existing texture and its fields untouched.
bool Texture2D::initWithMipmaps(MipmapInfo* mipmaps, int mipmapsNum, PixelFormat pixelFormat, int pixelsWide,
                                int pixelsHigh)
{
    if (mipmapsNum < 1 || !mipmaps)
        return false;
    const Texture2DFormatInfo* info = texture2DInfoFor(pixelFormat);
    if (!info)
        return false;
    if (info->compressed) {
        Configuration* conf = Configuration::getInstance();
        if (!conf ||
            !(conf->supportsPVRTC() || conf->supportsETC() || conf->supportsS3TC() || conf->supportsATITC()))
            return false;
    }
    if (pixelsWide <= 0 || pixelsHigh <= 0)
        return false;

    // GL reads width x height pixels from each uncompressed level whatever its length says: a
    // shorter level would be read past its end.
    if (!info->compressed) {
        // 64-bit arithmetic, because the byte count of a large level can exceed an int.
        int64_t width = pixelsWide;
        int64_t height = pixelsHigh;
        for (int i = 0; i < mipmapsNum; ++i) {
            // At 16 bits per pixel a 5 x 3 level needs 80 / 8 * 3 = 30 bytes, and the 2 x 1 level
            // after it needs 4. A null address passes: GL then allocates the level with undefined
            // contents and reads nothing.
            const int64_t needed = width * info->bpp / 8 * height;
            if (mipmaps[i].address && mipmaps[i].len < needed)
                return false;
            // Each side halves, rounding down, and stops at 1. The upload loop below must step
            // through the same sizes, or the lengths checked here would belong to other levels.
            width = std::max<int64_t>(width / 2, 1);
            height = std::max<int64_t>(height / 2, 1);
        }
    }

    // GL starts each row at a multiple of the alignment, so the value must divide the row length
    // or GL would expect padding the data does not have. Ten RGB888 pixels take 30 bytes, which
    // gives 2; with 4, GL would step 32 bytes per row. Several levels have differing row lengths,
    // so they use 1, which fits them all.
    GLint alignment = 1;
    if (mipmapsNum == 1 && !info->compressed) {
        const int64_t bytesPerRow = static_cast<int64_t>(pixelsWide) * info->bpp / 8;
        if (bytesPerRow % 8 == 0)
            alignment = 8;
        else if (bytesPerRow % 4 == 0)
            alignment = 4;
        else if (bytesPerRow % 2 == 0)
            alignment = 2;
    }
    // The object is named so that it lives until the function returns and covers the uploads
    // below.
    const GL::PixelAlignmentScope rows(GL_UNPACK_ALIGNMENT, alignment);

    // The new texture starts with GL's default parameters, so anything set earlier through
    // setTexParameters is lost and the filters and wrap modes are set again below.
    if (_name) {
        GL::deleteTexture(_name);
        _name = 0;
    }
    glGenTextures(1, &_name);
    GL::bindTexture2D(_name);

    // A single level must not get a mipmap filter: GL would treat the texture as incomplete and
    // not sample the image. The flag left by the anti-alias setters, possibly before any texture
    // existed, picks between linear and nearest.
    GLint minFilter;
    if (mipmapsNum == 1)
        minFilter = _antialiasEnabled ? GL_LINEAR : GL_NEAREST;
    else
        minFilter = _antialiasEnabled ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, _antialiasEnabled ? GL_LINEAR : GL_NEAREST);
    // OpenGL ES 2.0 requires clamping for textures whose sides are not powers of two; with repeat
    // they would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    // Reading an error also clears it, so one raised by earlier calls is not blamed on the first
    // level in the loop below. It is logged and the upload goes on.
    const GLenum setupError = glGetError();
    if (setupError != GL_NO_ERROR)
        log("OpenGL error 0x%04X in %s %s %d", setupError, "Texture2D.cpp", "initWithMipmaps", __LINE__);

    int width = pixelsWide;
    int height = pixelsHigh;
    for (int i = 0; i < mipmapsNum; ++i) {
        const MipmapInfo& level = mipmaps[i];
        if (info->compressed)
            glCompressedTexImage2D(GL_TEXTURE_2D, i, info->internalFormat, width, height, 0, level.len,
                                   level.address);
        else
            glTexImage2D(GL_TEXTURE_2D, i, static_cast<GLint>(info->internalFormat), width, height, 0,
                         info->format, info->type, level.address);
        // GL reports a lack of memory or a rejected format only through its error state, so it is
        // checked after each level, and the first error stops the upload.
        if (glGetError() != GL_NO_ERROR)
            return false;
        width = std::max(width / 2, 1);
        height = std::max(height / 2, 1);
    }

    // The size, format and flags are recorded only once all levels are in place.
    _contentSize = Size(static_cast<float>(pixelsWide), static_cast<float>(pixelsHigh));
    _pixelsWide = pixelsWide;
    _pixelsHigh = pixelsHigh;
    _pixelFormat = pixelFormat;
    _maxS = 1.0f;
    _maxT = 1.0f;
    // Raw pixels count as not premultiplied. initWithImage and initWithString know better and set
    // the flag after this function has returned.
    _hasPremultipliedAlpha = false;
    _hasMipmaps = mipmapsNum > 1;

    // Each successful upload installs this default program, so a custom one has to be set after
    // the init call.
    GLProgramCache* programCache = GLProgramCache::getInstance();
    setGLProgram(programCache ? programCache->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE)
                              : nullptr);
    return true;
}

// There is no length parameter to check, so `data` must hold width x height pixels in the
// texture's format. True means the call was issued; GL's error state is not consulted. Only level
// 0 changes, so smaller levels keep the old picture until generateMipmap runs again.
bool Texture2D::updateWithData(const void* data, int offsetX, int offsetY, int width, int height)
{
    if (!_name)
        return false;
    const Texture2DFormatInfo* info = texture2DInfoFor(_pixelFormat);
    if (!info)
        return false;
    GL::bindTexture2D(_name);
    // The rows come tightly packed; an alignment left by an earlier upload would make GL skip
    // bytes at the end of each row and read past the data.
    const GL::PixelAlignmentScope rows(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, offsetX, offsetY, width, height, info->format, info->type, data);
    return true;
}

bool Texture2D::initWithImage(Image* image)
{
    return initWithImage(image, _defaultAlphaPixelFormat);
}

bool Texture2D::initWithImage(Image* image, PixelFormat format)
{
    if (!image)
        return false;
    _filePath = image->getFilePath();

    Configuration* conf = Configuration::getInstance();
    // Without a Configuration the limit is 0, so an image with a positive width or height is
    // refused.
    const int maxTextureSize = conf ? conf->getMaxTextureSize() : 0;
    if (image->getWidth() > maxTextureSize || image->getHeight() > maxTextureSize)
        return false;

    const PixelFormat renderFormat = image->getRenderFormat();
    bool uploaded = false;
    // Mipmapped and compressed images go up in the format they were decoded to, and `format` has
    // no effect on them. Only a plain single-level image takes the conversion route.
    const int levels = image->getNumberOfMipmaps();
    if (levels > 1 || image->isCompressed()) {
        // Levels as the container recorded them, copied into this class's level records.
        const int count = std::max(levels, 1);
        // Sixteen levels are a full chain for a side of 32768 pixels (2 to the 15th, down to 1). A
        // longer chain is refused before anything is copied. The records only borrow the image's
        // memory.
        MipmapInfo mipmaps[16];
        if (count > 16)
            return false;
        if (levels > 1) {
            const auto* source = image->getMipmaps();
            for (int i = 0; i < count; ++i) {
                mipmaps[i].address = source[i].address;
                mipmaps[i].len = source[i].len;
            }
        } else {
            mipmaps[0].address = image->getData();
            mipmaps[0].len = static_cast<int>(image->getDataLen());
        }
        uploaded = initWithMipmaps(mipmaps, count, renderFormat, image->getWidth(), image->getHeight());
    } else {
        const PixelFormat target =
            (format == PixelFormat::NONE || format == PixelFormat::AUTO) ? renderFormat : format;
        unsigned char* converted = nullptr;
        ssize_t convertedLen = 0;
        // `result` differs from `target` when the conversion is not possible, and the upload must
        // describe the bytes it really gets.
        const PixelFormat result = convertDataToFormat(image->getData(), image->getDataLen(), renderFormat,
                                                       target, &converted, &convertedLen);
        uploaded =
            initWithData(converted, convertedLen, result, image->getWidth(), image->getHeight(),
                         Size(static_cast<float>(image->getWidth()), static_cast<float>(image->getHeight())));
        // A differing pointer means convertDataToFormat allocated the buffer with malloc. GL
        // copies the pixels during the upload call, so it can go at once.
        if (converted != image->getData())
            std::free(converted);
    }
    // Has to follow the upload, which resets the flag to false.
    _hasPremultipliedAlpha = image->hasPremultipliedAlpha();
    return uploaded;
}

bool Texture2D::initWithString(const char* text, const std::string& fontName, float fontSize,
                               const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment)
{
    FontDefinition definition;
    definition._fontName = fontName;
    definition._fontSize = utils::clampToInt(fontSize);
    definition._dimensions = dimensions;
    definition._alignment = hAlignment;
    definition._vertAlignment = vAlignment;
    definition._fontFillColor = Color3B::WHITE;
    return initWithString(text, definition);
}

bool Texture2D::initWithString(const char* text, const FontDefinition& textDefinition)
{
    if (!text || !*text)
        return false;

    // The vertical choice fills the high hex digit and the horizontal one the low digit, and both
    // are ORed into one Device::TextAlign value: top left is 0x11, centred both ways 0x33, bottom
    // right 0x22. The numbers must match that enum. An unknown vertical alignment fails the call,
    // while an unknown horizontal one falls through to 0x2.
    int vertical = 0;
    switch (textDefinition._vertAlignment) {
    case TextVAlignment::TOP:
        vertical = 0x10;
        break;
    case TextVAlignment::CENTER:
        vertical = 0x30;
        break;
    case TextVAlignment::BOTTOM:
        vertical = 0x20;
        break;
    default:
        return false;
    }
    const int horizontal = textDefinition._alignment == TextHAlignment::LEFT     ? 0x1
                           : textDefinition._alignment == TextHAlignment::CENTER ? 0x3
                                                                                 : 0x2;

    // The platform renders in pixels.
    const float scale = FrameServices::getContentScaleFactor();
    // Works on a copy because the caller's definition is const and in points. At a scale of 2 a
    // 24-point font is requested at 48 pixels, and the box and stroke grow alike. The shadow is
    // switched off in the copy, so none is requested from the platform.
    FontDefinition pixels = textDefinition;
    pixels._fontSize = utils::clampToInt(static_cast<double>(textDefinition._fontSize) * scale);
    pixels._dimensions.width *= scale;
    pixels._dimensions.height *= scale;
    pixels._stroke._strokeSize *= scale;
    pixels._shadow._shadowEnabled = false;

    int width = 0;
    int height = 0;
    bool premultiplied = false;
    // `data` must stay in scope until the upload is over: when no conversion happens, `converted`
    // points straight into it.
    Data data = Device::getTextureDataForText(
        text, pixels, static_cast<Device::TextAlign>(vertical | horizontal), width, height, premultiplied);
    if (data.isNull() || width <= 0 || height <= 0)
        return false;

    // The rendered text is taken as RGBA8888, so with AUTO the two formats are equal and no second
    // buffer is made.
    const PixelFormat target =
        _defaultAlphaPixelFormat == PixelFormat::AUTO ? PixelFormat::RGBA8888 : _defaultAlphaPixelFormat;
    unsigned char* converted = nullptr;
    ssize_t convertedLen = 0;
    const PixelFormat result = convertDataToFormat(data.getBytes(), data.getSize(), PixelFormat::RGBA8888,
                                                   target, &converted, &convertedLen);
    const bool uploaded = initWithData(converted, convertedLen, result, width, height,
                                       Size(static_cast<float>(width), static_cast<float>(height)));
    if (converted != data.getBytes())
        std::free(converted);
    // Set after initWithData, which clears it.
    _hasPremultipliedAlpha = premultiplied;
    return uploaded;
}

void Texture2D::releaseGLTexture()
{
    if (_name)
        GL::deleteTexture(_name);
    // Zero means there is no texture. Without this reset the destructor or the next init would
    // delete the name a second time, by when GL may have given it to another texture.
    _name = 0;
}

// ---- [FILTERING] --------------------------------------------------------------------------------

void Texture2D::setTexParameters(const TexParams& texParams)
{
    // Needs an existing texture, since name 0 is GL's default one. The values are kept by GL
    // alone: _antialiasEnabled does not change, so the two anti-alias setters still go by their
    // own last state.
    GL::bindTexture2D(_name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(texParams.minFilter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(texParams.magFilter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLint>(texParams.wrapS));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLint>(texParams.wrapT));
}

void Texture2D::setAntiAliasTexParameters()
{
    if (_antialiasEnabled)
        return;
    // Recorded even without a texture, so that the next initWithMipmaps picks matching filters.
    _antialiasEnabled = true;
    if (!_name)
        return;
    GL::bindTexture2D(_name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, _hasMipmaps ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

void Texture2D::setAliasTexParameters()
{
    if (!_antialiasEnabled)
        return;
    _antialiasEnabled = false;
    if (!_name)
        return;
    GL::bindTexture2D(_name);
    // Only the shrinking filter has mipmap variants, so _hasMipmaps affects this one and not the
    // magnifying filter.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    _hasMipmaps ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

// Builds the smaller levels from level 0 but leaves the filter alone. A texture made with one
// level has a plain filter that samples level 0 only; the new levels come into use once a later
// filter change selects a mipmap filter, which the anti-alias setters do by reading _hasMipmaps.
void Texture2D::generateMipmap()
{
    if (!_name)
        return;
    GL::bindTexture2D(_name);
    glGenerateMipmap(GL_TEXTURE_2D);
    _hasMipmaps = true;
}

// ---- [DRAWING] ----------------------------------------------------------------------------------

void Texture2D::drawAtPoint(const Vec2& point)
{
    // A 256 x 128 texture with maxS 0.5 and maxT 1 draws as 128 x 128.
    drawQuad(point.x, point.y, static_cast<float>(_pixelsWide) * _maxS,
             static_cast<float>(_pixelsHigh) * _maxT);
}

void Texture2D::drawInRect(const Rect& rect)
{
    drawQuad(rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
}

void Texture2D::drawQuad(float x, float y, float width, float height)
{
    if (!_shaderProgram)
        return;
    // Corner order for a triangle strip: lower left, lower right, upper left, upper right, giving
    // two triangles that share a diagonal. The coordinates must keep the same order. The lower
    // corners take _maxT because the first uploaded row, the top of the picture, lies at t = 0.
    const GLfloat vertices[] = {x, y, x + width, y, x, y + height, x + width, y + height};
    const GLfloat coordinates[] = {0.0f, _maxT, _maxS, _maxT, 0.0f, 0.0f, _maxS, 0.0f};

    GL::enableVertexAttribs(VERTEX_ATTRIB_FLAG_POSITION | VERTEX_ATTRIB_FLAG_TEX_COORD);
    // The program has to be in use before its uniforms are set, as GL writes uniforms to the
    // current program.
    _shaderProgram->use();
    _shaderProgram->setUniformsForBuiltins();
    GL::bindTexture2D(_name);

    // The arrays live in client memory, which GL reads only while no array buffer is bound.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    // GL keeps only the addresses of these local arrays until glDrawArrays reads them, so the draw
    // must happen before this function returns.
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 2, GL_FLOAT, GL_FALSE, 0, vertices);
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, 0, coordinates);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);

    // Only the statistics depend on a host and a renderer; by now the quad is already drawn.
    RenderHost* host = RenderHost::current();
    if (Renderer* renderer = host ? host->getRenderer() : nullptr) {
        renderer->addDrawnBatches(1);
        renderer->addDrawnVertices(4);
    }
}

// ---- [NINE-SLICE] -------------------------------------------------------------------------------

void Texture2D::addSpriteFrameCapInset(SpriteFrame* spriteFrame, const Rect& capInsets)
{
    // Created on the first call, and from then on isContain9PatchInfo stays true, even after the
    // frames' insets are removed. If the allocation fails, the insets are dropped silently.
    if (!_ninePatchInfo) {
        _ninePatchInfo.reset(new (std::nothrow) NinePatchInfo());
        if (!_ninePatchInfo)
            return;
    }
    if (!spriteFrame)
        _ninePatchInfo->capInsetSize = capInsets;
    else
        _ninePatchInfo->capInsetMap[spriteFrame] = capInsets;
}

Rect Texture2D::getSpriteFrameCapInset(SpriteFrame* spriteFrame) const
{
    if (!_ninePatchInfo)
        return Rect::ZERO;
    // Looks up with find, so asking about an unknown frame adds no entry. A null frame goes
    // straight to the insets of the whole texture.
    if (spriteFrame) {
        auto it = _ninePatchInfo->capInsetMap.find(spriteFrame);
        if (it != _ninePatchInfo->capInsetMap.end())
            return it->second;
    }
    return _ninePatchInfo->capInsetSize;
}

// The map keeps plain pointers and does not hold the frames alive. Remove a frame's entry before
// the frame is destroyed, or a later frame at the same address would inherit its insets. A null
// frame removes nothing, because the texture-wide insets are stored outside the map.
void Texture2D::removeSpriteFrameCapInset(SpriteFrame* spriteFrame)
{
    if (_ninePatchInfo)
        _ninePatchInfo->capInsetMap.erase(spriteFrame);
}

} // namespace engine
