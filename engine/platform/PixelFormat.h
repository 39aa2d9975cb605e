// engine::PixelFormat: the formats decoded images and GL textures hold their pixels in, the GL
// upload parameters of the formats a texture can be made in, and one mipmap level of pixel bytes.
#pragma once

#include <GLES2/gl2.h>

#include <map>

namespace engine {

enum class PixelFormat : int {
    NONE = -1,
    AUTO = 0,
    BGRA8888,
    RGBA8888,
    RGB888,
    RGB565,
    A8,
    I8,
    AI88,
    RGBA4444,
    RGB5A1,
    PVRTC4,
    PVRTC4A,
    PVRTC2,
    PVRTC2A,
    ETC,
    S3TC_DXT1,
    S3TC_DXT3,
    S3TC_DXT5,
    ATC_RGB,
    ATC_EXPLICIT_ALPHA,
    ATC_INTERPOLATED_ALPHA,
    DEFAULT = AUTO,
};

struct PixelFormatInfo {
    PixelFormatInfo(GLenum anInternalFormat, GLenum aFormat, GLenum aType, int aBpp, bool aCompressed,
                    bool anAlpha)
        : internalFormat(anInternalFormat), format(aFormat), type(aType), bpp(aBpp), compressed(aCompressed),
          alpha(anAlpha)
    {
    }

    GLenum internalFormat;
    GLenum format;
    GLenum type;
    int bpp;
    bool compressed;
    bool alpha;
};

using PixelFormatInfoMap = std::map<PixelFormat, const PixelFormatInfo>;

// One mipmap level: its bytes and their length.
struct MipmapInfo {
    unsigned char* address = nullptr;
    int len = 0;
};

// The 13 formats textures can be made in on this platform.
const PixelFormatInfoMap& getPixelFormatInfoMap();

} // namespace engine
