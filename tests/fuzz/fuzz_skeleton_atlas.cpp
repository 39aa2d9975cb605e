// Atlas text as the skeleton runtime reads it: pages (whose images load from the scratch folder)
// and regions, then every region looked up by name.
#include <string>

#include "FuzzSupport.h"
#include "skeleton/Atlas.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::initGL();
    fuzz::copyFixture("skeleton/page1.png", "page1.png");
    fuzz::copyFixture("skeleton/page2.png", "page2.png");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string folder = fuzz::scratchDir();
    spAtlas* atlas = spAtlas_create(reinterpret_cast<const char*>(data), static_cast<int>(size),
                                    folder.substr(0, folder.size() - 1).c_str(), nullptr);
    if (atlas) {
        for (const spAtlasRegion* region = atlas->regions; region; region = region->next)
            (void)spAtlas_findRegion(atlas, region->name);
        spAtlas_dispose(atlas);
    }
    fuzz::endInput();
    return 0;
}
