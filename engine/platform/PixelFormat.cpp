// The table of pixel formats with their GL upload parameters.
#include "platform/PixelFormat.h"

#include <GLES2/gl2ext.h>

namespace engine {

namespace {

// Compressed formats have no client format or type.
constexpr GLenum kPixelFormatNoEnum = 0xFFFFFFFF;

} // namespace

// The map is built on the first call, exactly once even when threads race to it, and stays until
// the program ends, so callers may keep the reference. Some PixelFormat values have no entry,
// among them AUTO, ETC and S3TC_DXT1; look formats up with find() and compare with end(), because
// at() throws for those and a const map has no operator[].
const PixelFormatInfoMap& getPixelFormatInfoMap()
{
    // The bits per pixel cover the whole pixel, not one channel: RGBA4444 packs four channels into
    // one 16-bit short, while AI88 reaches 16 with two separate bytes. A compressed format can
    // stay below one byte, as PVRTC2 does with 2, so sizes must be multiplied out in bits before
    // dividing by 8.
    static const PixelFormatInfoMap kMap = {
        {PixelFormat::BGRA8888, PixelFormatInfo(GL_BGRA_EXT, GL_BGRA_EXT, GL_UNSIGNED_BYTE, 32, false, true)},
        {PixelFormat::RGBA8888, PixelFormatInfo(GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE, 32, false, true)},
        {PixelFormat::RGBA4444,
         PixelFormatInfo(GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, 16, false, true)},
        {PixelFormat::RGB5A1, PixelFormatInfo(GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, 16, false, true)},
        {PixelFormat::RGB565, PixelFormatInfo(GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 16, false, false)},
        {PixelFormat::RGB888, PixelFormatInfo(GL_RGB, GL_RGB, GL_UNSIGNED_BYTE, 24, false, false)},
        {PixelFormat::A8, PixelFormatInfo(GL_ALPHA, GL_ALPHA, GL_UNSIGNED_BYTE, 8, false, false)},
        {PixelFormat::I8, PixelFormatInfo(GL_LUMINANCE, GL_LUMINANCE, GL_UNSIGNED_BYTE, 8, false, false)},
        {PixelFormat::AI88,
         PixelFormatInfo(GL_LUMINANCE_ALPHA, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, 16, false, true)},
        {PixelFormat::PVRTC2, PixelFormatInfo(GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG, kPixelFormatNoEnum,
                                              kPixelFormatNoEnum, 2, true, false)},
        {PixelFormat::PVRTC2A, PixelFormatInfo(GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG, kPixelFormatNoEnum,
                                               kPixelFormatNoEnum, 2, true, true)},
        {PixelFormat::PVRTC4, PixelFormatInfo(GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG, kPixelFormatNoEnum,
                                              kPixelFormatNoEnum, 4, true, false)},
        {PixelFormat::PVRTC4A, PixelFormatInfo(GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG, kPixelFormatNoEnum,
                                               kPixelFormatNoEnum, 4, true, true)},
    };
    return kMap;
}

} // namespace engine
