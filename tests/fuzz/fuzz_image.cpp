// Image containers as Image::initWithImageData reads them (PNG, JPEG, TIFF, WebP, PVR v2/v3, PKM,
// DDS, KTX, TGA, plain or wrapped in CCZ or gzip), once with the software decoders forced and
// once as if the GPU sampled every compressed format. A decoded image must describe only bytes it
// holds. The same harness serves one fuzz target per container, each with its own seeds.
#include <cstdio>
#include <cstdlib>

#include "FuzzSupport.h"
#include "platform/Image.h"

namespace {

void fuzzImageFail(const engine::Image& image, const char* what)
{
    std::fprintf(stderr, "image: %s (container %d, %d x %d, %zd bytes, format %d)\n", what,
                 static_cast<int>(image.getFileType()), image.getWidth(), image.getHeight(),
                 image.getDataLen(), static_cast<int>(image.getRenderFormat()));
    std::abort();
}

void fuzzImageCheck(const engine::Image& image)
{
    const unsigned char* bytes = image.getData();
    const ssize_t length = image.getDataLen();
    if (!bytes || length <= 0) {
        // A container that declares no picture at all (a KTX file without levels) reads as an
        // empty image; anything else must have its pixels.
        if (image.getWidth() != 0 || image.getHeight() != 0 || image.getNumberOfMipmaps() != 0)
            fuzzImageFail(image, "decoded without pixels");
        return;
    }
    if (image.getWidth() <= 0 || image.getHeight() <= 0 || image.getWidth() > engine::Image::kMaxImageSide ||
        image.getHeight() > engine::Image::kMaxImageSide)
        fuzzImageFail(image, "size out of range");
    volatile unsigned char sink = bytes[0];
    sink = bytes[length - 1];
    const int levels = image.getNumberOfMipmaps();
    if (levels < 0 || levels > engine::Image::kMaxMipmaps)
        fuzzImageFail(image, "level count out of range");
    for (int i = 0; i < levels; ++i) {
        const engine::Image::MipmapInfo& level = image.getMipmaps()[i];
        if (level.len <= 0)
            continue;
        // A level is either inside the pixel data or in a buffer of its own; either way every
        // byte of it must be readable.
        sink = level.address[0];
        sink = level.address[level.len - 1];
    }
    (void)sink;
    (void)image.getBitPerPixel();
    (void)image.hasAlpha();
    (void)image.isCompressed();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    engine::Image::TextureSupport software;
    engine::Image::TextureSupport hardware;
    hardware.npot = hardware.pvrtc = hardware.etc = hardware.s3tc = hardware.atitc = hardware.bgra8888 = true;
    for (const engine::Image::TextureSupport* support : {&software, &hardware}) {
        engine::Image::setTextureSupportOverride(support);
        engine::Image* image = new engine::Image();
        if (image->initWithImageData(data, static_cast<ssize_t>(size)))
            fuzzImageCheck(*image);
        image->release();
    }
    engine::Image::setTextureSupportOverride(nullptr);

    if (engine::TgaImageInfo* tga = engine::tgaLoadBuffer(data, static_cast<ssize_t>(size))) {
        if (tga->status == engine::TgaStatus::Ok) {
            if (!tga->imageData || tga->width <= 0 || tga->height <= 0) {
                std::fprintf(stderr, "image: TGA read without pixels\n");
                std::abort();
            }
            const size_t bytes = static_cast<size_t>(tga->width) * tga->height * tga->pixelDepth / 8;
            if (bytes > 0) {
                volatile unsigned char sink = tga->imageData[bytes - 1];
                (void)sink;
            }
        }
        engine::tgaDestroy(tga);
    }
    fuzz::endInput();
    return 0;
}
