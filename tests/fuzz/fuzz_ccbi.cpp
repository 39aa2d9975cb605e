// .ccbi scene documents as the reader decodes them: the header, the string cache, the sequences
// with their callback and sound tracks, then keyframe records of every track type until the
// document ends or turns out corrupt.
#include "FuzzSupport.h"
#include "editor-support/ccb/CCBReader.h"
#include "foundation/base/Data.h"

#include <memory>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::initFiles();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto bytes = std::make_shared<engine::Data>();
    bytes->copy(data, static_cast<int>(size));
    builder::CCBReader* reader = new builder::CCBReader();
    reader->setCCBRootPath(fuzz::scratchDir().c_str());
    reader->attachDocument(bytes, "input.ccbi");
    if (reader->readHeader() && reader->readStringCache() && reader->readSequences()) {
        static const int kTypes[] = {0, 4, 5, 9, 10, 12, 13, 27, 6};
        for (int i = 0; !reader->isCorrupt() && i < 4096; ++i)
            reader->readKeyframe(kTypes[i % (sizeof kTypes / sizeof kTypes[0])]);
    }
    reader->release();
    fuzz::endInput();
    return 0;
}
