// Nine-patch pictures: the stretch markers read from a decoded ".9.png" for the whole picture and
// for a frame inside it (possibly rotated), the frame taken from the first eight input bytes.
#include "FuzzSupport.h"
#include "platform/Image.h"
#include "platform/NinePatchImageParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Bytes in(data, size);
    const float x = static_cast<int8_t>(in.byte());
    const float y = static_cast<int8_t>(in.byte());
    const float w = in.byte() * 2;
    const float h = in.byte() * 2;
    const bool rotated = (in.byte() & 1) != 0;
    in.take(3);

    engine::Image* image = new engine::Image();
    if (image->initWithImageData(in.data(), static_cast<ssize_t>(in.size()))) {
        const engine::Rect whole(0, 0, image->getWidth(), image->getHeight());
        engine::NinePatchImageParser parser(image, whole, false);
        (void)parser.parseCapInset();
        parser.setSpriteFrameInfo(image, whole, true);
        (void)parser.parseCapInset();
        parser.setSpriteFrameInfo(image, engine::Rect(x, y, w, h), rotated);
        (void)parser.parseCapInset();
    }
    image->release();
    (void)engine::NinePatchImageParser::isNinePatchImage(
        std::string(reinterpret_cast<const char*>(data), size < 16 ? size : 16));
    return 0;
}
