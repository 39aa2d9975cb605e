// TrueType and OpenType fonts through the label path: Label::createWithTTF (plain, outlined or as
// a distance field, picked by the input size) reads the font with FreeType, renders glyphs into
// the atlas and lays text out.
#include "FuzzLabel.h"
#include "FuzzSupport.h"
#include "scene/FontAtlasCache.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::initGL();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzz::writeScratchFile("input.ttf", data, size);
    engine::TTFConfig config(path, 14.0f);
    switch (size % 3) {
    case 1:
        config.outlineSize = 2;
        break;
    case 2:
        config.distanceFieldEnabled = true;
        break;
    default:
        break;
    }
    if (engine::Label* label = engine::Label::createWithTTF(config, fuzz::labelText()))
        fuzz::layOutLabel(label, size / 3);
    fuzz::endInput();
    return 0;
}
