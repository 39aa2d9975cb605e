// ResourceData: what a widget answers for one of its image or font files: the texture resource
// type (0 an image file, 1 a sprite-frame name), the file or frame name, and a sprite-sheet name
// the widgets leave empty.
#pragma once

#include <string>

namespace engine {

struct ResourceData {
    int type = 0;
    std::string file;
    std::string plist;
};

} // namespace engine
