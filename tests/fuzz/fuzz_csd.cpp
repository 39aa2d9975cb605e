// Editor .csd XML as the preview path converts it: any text, then, when the converter gives a
// buffer, the whole-buffer check (which the converter's output must always pass) and the action
// read from it.
#include <cstdlib>

#include "FuzzSupport.h"
#include "studio/readers/CsdFlatBufferConverter.h"
#include "studio/readers/SceneBuffer.h"
#include "studio/timeline/FlatBufferTimelineReader.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::initFiles();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzz::writeScratchFile("input.csd", data, size);
    studio::CsdFlatBufferConverter* converter = studio::CsdFlatBufferConverter::getInstance();
    converter->isSimulator = size % 2 == 0;
    if (flatbuffers::FlatBufferBuilder* builder = converter->createFlatBufferForSimulator(path)) {
        const studio::SceneBytes bytes(builder->GetBufferPointer(), builder->GetSize());
        const studio::csb::CsbRoot* root = studio::verifiedSceneRoot(bytes);
        if (!root)
            std::abort();
        (void)studio::timeline::createActionFromCsbRoot(root, path);
        converter->releaseBuilder();
    }
    fuzz::endInput();
    return 0;
}
