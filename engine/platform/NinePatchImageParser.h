// engine::NinePatchImageParser: reads the stretch markers of a nine-patch picture (a ".9.png" file
// whose outermost top row and left column carry runs of opaque pixels) from a decoded image, for
// the whole image or for one sprite frame inside an atlas (possibly stored rotated), and gives
// the cap insets in points.
#pragma once

#include <string>

#include "foundation/math/Geometry.h"

namespace engine {

class Image;

class NinePatchImageParser {
public:
    // True for paths of at least 7 characters ending in ".9.png" (case-sensitive).
    static bool isNinePatchImage(const std::string& filepath);

    NinePatchImageParser();
    // The image is not retained: it must outlive the parser's use. RGBA8888 pixels are expected.
    NinePatchImageParser(Image* image, const Rect& frame, bool rotated);
    virtual ~NinePatchImageParser();

    void setSpriteFrameInfo(Image* image, const Rect& frameRect, bool rotated);

    // The insets in points (pixels divided by the director's content scale factor). A frame that
    // is empty or does not lie inside an RGBA8888 image gives Rect::ZERO.
    Rect parseCapInset() const;

private:
    // (start, end) of the first opaque run along a line of `length` pixels from (x, y), stepping
    // right or down.
    void parseMarkerRun(int x, int y, int length, bool vertical, int* start, int* end) const;

    Image* _image = nullptr;
    Rect _imageFrame = Rect::ZERO;
    bool _isRotated = false;
};

} // namespace engine
