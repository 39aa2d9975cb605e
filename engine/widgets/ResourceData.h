// engine::ResourceData: the record a widget answers for one of its image or font files.
#pragma once

#include <string>

namespace engine {

struct ResourceData {
    // The widget's texture resource type: 0 an image file, 1 a sprite-frame name.
    int type = 0;
    std::string file;
    // The sprite-sheet name; always empty from the widgets.
    std::string plist;
};

} // namespace engine
