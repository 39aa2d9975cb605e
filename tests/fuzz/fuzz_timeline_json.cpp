// Timeline JSON as the timeline action cache reads it from a JSON node file: the "action" object
// with its timelines and frames, made by frame creators for position, rotation and visibility
// frames, and a clone of it played on a small node tree whose nodes carry action tags.
#include <string>

#include <rapidjson/document.h>

#include "TimelineDriver.h"
#include "studio/timeline/Frame.h"
#include "studio/timeline/TimelineActionCache.h"

namespace {

using namespace studio::timeline;

float number(const rapidjson::Value& frame, const char* name)
{
    const auto member = frame.FindMember(name);
    return member != frame.MemberEnd() && member->value.IsNumber() ? member->value.GetFloat() : 0.0f;
}

void addCreators(TimelineActionCache* cache)
{
    cache->setFrameCreator("PositionFrame", [](const rapidjson::Value& json) -> Frame* {
        PositionFrame* frame = PositionFrame::create();
        frame->setX(number(json, "x"));
        frame->setY(number(json, "y"));
        return frame;
    });
    cache->setFrameCreator("RotationFrame", [](const rapidjson::Value& json) -> Frame* {
        RotationFrame* frame = RotationFrame::create();
        frame->setRotation(number(json, "rotation"));
        return frame;
    });
    cache->setFrameCreator("VisibleFrame", [](const rapidjson::Value& json) -> Frame* {
        VisibleFrame* frame = VisibleFrame::create();
        frame->setVisible(number(json, "visible") != 0.0f);
        return frame;
    });
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::initFiles();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string content(reinterpret_cast<const char*>(data), size);
    TimelineActionCache* cache = TimelineActionCache::getInstance();
    addCreators(cache);
    fuzz::playTimeline(cache->createActionFromJson("input.json", content));
    return 0;
}
