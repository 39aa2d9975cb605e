// Every image container on to the GPU: the bytes decoded by Image (the first input byte picks
// the software decoders or the GPU's formats) and uploaded by Texture2D, converted to the format
// the second byte names, as the texture cache does for a file.
#include "FuzzSupport.h"
#include "platform/Image.h"
#include "renderer/Texture2D.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::initGL();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    using engine::Texture2D;
    engine::Image::TextureSupport support;
    if (data[0] & 1)
        support.npot = support.pvrtc = support.etc = support.s3tc = support.atitc = support.bgra8888 = true;
    engine::Image::setTextureSupportOverride(&support);
    static const Texture2D::PixelFormat formats[] = {
        Texture2D::PixelFormat::AUTO,     Texture2D::PixelFormat::RGBA8888, Texture2D::PixelFormat::RGB888,
        Texture2D::PixelFormat::RGB565,   Texture2D::PixelFormat::A8,       Texture2D::PixelFormat::I8,
        Texture2D::PixelFormat::AI88,     Texture2D::PixelFormat::RGBA4444, Texture2D::PixelFormat::RGB5A1,
        Texture2D::PixelFormat::BGRA8888,
    };
    const Texture2D::PixelFormat format = formats[data[1] % (sizeof formats / sizeof formats[0])];

    engine::Image* image = new engine::Image();
    if (image->initWithImageData(data + 2, static_cast<ssize_t>(size - 2))) {
        Texture2D* texture = new Texture2D();
        if (format == Texture2D::PixelFormat::AUTO)
            texture->initWithImage(image);
        else
            texture->initWithImage(image, format);
        texture->release();
    }
    image->release();
    engine::Image::setTextureSupportOverride(nullptr);
    fuzz::endInput();
    return 0;
}
