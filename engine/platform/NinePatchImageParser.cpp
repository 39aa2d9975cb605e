// engine::NinePatchImageParser: the marker-run scan along the top row and left column of a
// nine-patch frame and the conversion of the runs into cap insets.
#include "platform/NinePatchImageParser.h"

#include <cstdint>

#include "foundation/base/FrameServices.h"
#include "foundation/base/Log.h"
#include "platform/Image.h"

namespace engine {

bool NinePatchImageParser::isNinePatchImage(const std::string& filepath)
{
    static const std::string kSuffix = ".9.png";
    return filepath.size() >= 7 &&
           filepath.compare(filepath.size() - kSuffix.size(), kSuffix.size(), kSuffix) == 0;
}

NinePatchImageParser::NinePatchImageParser() = default;

NinePatchImageParser::NinePatchImageParser(Image* image, const Rect& frame, bool rotated)
    : _image(image), _imageFrame(frame), _isRotated(rotated)
{
}

NinePatchImageParser::~NinePatchImageParser() = default;

void NinePatchImageParser::setSpriteFrameInfo(Image* image, const Rect& frameRect, bool rotated)
{
    _image = image;
    _imageFrame = frameRect;
    _isRotated = rotated;
}

void NinePatchImageParser::parseMarkerRun(int x, int y, int length, bool vertical, int* start, int* end) const
{
    *start = 0;
    *end = 0;
    if (length <= 0)
        return;
    const unsigned char* pixels = _image->getData();
    const int64_t width = _image->getWidth();
    const int64_t step = vertical ? width : 1;
    const unsigned char* p = pixels + (int64_t(y) * width + x) * 4 + 3;
    unsigned char previous = *p;
    for (int i = 0; i < length; ++i, p += step * 4) {
        const unsigned char alpha = *p;
        if (alpha != previous) {
            if (alpha != 0) {
                *start = i;
            } else {
                *end = i;
                return;
            }
        }
        previous = alpha;
    }
    // No drop back to transparent before the end of the line.
    *end = 0;
}

Rect NinePatchImageParser::parseCapInset() const
{
    const int x = static_cast<int>(_imageFrame.origin.x);
    const int y = static_cast<int>(_imageFrame.origin.y);
    const int width = static_cast<int>(_imageFrame.size.width);
    const int height = static_cast<int>(_imageFrame.size.height);
    if (!_image || width <= 0 || height <= 0)
        return Rect::ZERO;

    // The frame comes from atlas data: the part of the image it covers must lie inside the
    // pixels before anything is read.
    const int64_t coveredWidth = _isRotated ? height : width;
    const int64_t coveredHeight = _isRotated ? width : height;
    const int64_t imageWidth = _image->getWidth(), imageHeight = _image->getHeight();
    ENGINE_FAIL_IF(
        _image->getRenderFormat() != PixelFormat::RGBA8888 || !_image->getData() || x < 0 || y < 0 ||
            x + coveredWidth > imageWidth || y + coveredHeight > imageHeight ||
            _image->getDataLen() < imageWidth * imageHeight * 4,
        Rect::ZERO, "NinePatchImageParser: %s: frame %d,%d %dx%d does not lie inside the RGBA8888 pixels",
        _image->getFilePath().empty() ? "(image)" : _image->getFilePath().c_str(), x, y, width, height);

    int hStart, hEnd, vStart, vEnd;
    parseMarkerRun(x, y, _isRotated ? height : width, false, &hStart, &hEnd);
    parseMarkerRun(_isRotated ? x + height - 1 : x, y, _isRotated ? width : height, true, &vStart, &vEnd);

    Rect insets;
    if (!_isRotated) {
        insets = Rect(float(hStart), float(vStart), float(hEnd - hStart), float(vEnd - vStart));
    } else {
        // Stored rotated a quarter turn clockwise: the right-hand column, read downwards, is the
        // picture's top row, and the top row, read rightwards, its left column from the bottom up.
        insets = Rect(float(vStart), float(height - hEnd), float(vEnd - vStart), float(hEnd - hStart));
    }
    const float scale = FrameServices::getContentScaleFactor();
    if (scale > 0.0f) {
        insets.origin.x /= scale;
        insets.origin.y /= scale;
        insets.size.width /= scale;
        insets.size.height /= scale;
    }
    return insets;
}

} // namespace engine
