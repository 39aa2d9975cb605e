// Bitmap fonts (.fnt, text and binary) through the label path: Label::createWithBMFont reads the
// file, loads its page picture and lays text out with it.
#include "FuzzLabel.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::initGL();
    // The page names the seeds use.
    fuzz::writeScratchPng("page.png", 64, 64);
    fuzz::writeScratchPng("test.png", 64, 64);
    fuzz::writeScratchPng("pages_0.png", 32, 32);
    fuzz::writeScratchPng("pages_1.png", 32, 32);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzz::writeScratchFile("input.fnt", data, size);
    if (engine::Label* label = engine::Label::createWithBMFont(path, fuzz::labelText()))
        fuzz::layOutLabel(label, size);
    fuzz::endInput();
    return 0;
}
