// Scene buffers as the timeline action cache reads them: the whole-buffer check, the action with
// its timelines and frames, a clone of it played on a small node tree whose nodes carry action
// tags.
#include "TimelineDriver.h"
#include "foundation/base/Data.h"
#include "studio/timeline/TimelineActionCache.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::initFiles();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace studio::timeline;
    engine::Data bytes;
    bytes.copy(data, static_cast<int>(size));
    TimelineActionCache* cache = TimelineActionCache::getInstance();
    fuzz::playTimeline(cache->createActionWithDataBuffer(bytes, "input.csb"));
    return 0;
}
