// JSON as the engine reads it from outside (version files of the asset manager, with the depth
// check that runs before the parser): any document, well-formed or not.
#include "FuzzSupport.h"
#include "assets-manager/Manifest.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::initFiles();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using engine::extension::Manifest;
    const std::string path = fuzz::writeScratchFile("version.manifest", data, size);
    Manifest* manifest = new Manifest();
    manifest->loadVersionFile(path);
    (void)manifest->getGroupVersions();
    (void)manifest->sameVersionAs(manifest);
    manifest->release();
    fuzz::endInput();
    return 0;
}
