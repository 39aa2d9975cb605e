// Character-map fonts: the property list Label::createWithCharMap reads (first character, item
// size, picture), then text laid out with what it describes.
#include "FuzzLabel.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::initGL();
    fuzz::copyFixture("fonts/bmfont/charmap.png", "charmap.png");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzz::writeScratchFile("input.plist", data, size);
    if (engine::Label* label = engine::Label::createWithCharMap(path)) {
        label->setString("0123456789:;<=>?@ABC");
        fuzz::layOutLabel(label, size);
    }
    fuzz::endInput();
    return 0;
}
