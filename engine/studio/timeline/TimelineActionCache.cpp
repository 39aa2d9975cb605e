// studio::timeline::TimelineActionCache: the shared cache, the timeline actions read from JSON and
// scene buffers, and the clones it hands out.
#include "studio/timeline/TimelineActionCache.h"

#include <rapidjson/document.h>

#include "foundation/base/Log.h"
#include "foundation/base/ShellJson.h"
#include "platform/FileUtils.h"
#include "studio/readers/CsdFlatBufferConverter.h"
#include "studio/timeline/ActionTimeline.h"
#include "studio/timeline/FlatBufferTimelineReader.h"

namespace studio {
namespace timeline {

namespace {

TimelineActionCache* sharedTimelineActionCache = nullptr;

// Typed reads of a JSON object's members: a missing member, null or a value of another type gives
// the default.
int jsonInt(const rapidjson::Value& object, const char* key, int fallback)
{
    // IsInt holds only for a number written as an integer that fits an int, so 12 gives 12, while
    // 12.0 or a quoted "12" gives the fallback.
    const rapidjson::Value* value = engine::shelljson::member(&object, key);
    return value && value->IsInt() ? value->GetInt() : fallback;
}

float jsonFloat(const rapidjson::Value& object, const char* key, float fallback)
{
    const rapidjson::Value* value = engine::shelljson::member(&object, key);
    return value && value->IsNumber() ? static_cast<float>(value->GetDouble()) : fallback;
}

bool jsonBool(const rapidjson::Value& object, const char* key, bool fallback)
{
    const rapidjson::Value* value = engine::shelljson::member(&object, key);
    return value && value->IsBool() ? value->GetBool() : fallback;
}

// Gives null for anything but an array, so callers test the pointer once and can then iterate. It
// leads into the parsed document and is valid only as long as that is.
const rapidjson::Value* jsonArray(const rapidjson::Value& object, const char* key)
{
    const rapidjson::Value* value = engine::shelljson::member(&object, key);
    return value && value->IsArray() ? value : nullptr;
}

} // namespace

TimelineActionCache* TimelineActionCache::getInstance()
{
    if (!sharedTimelineActionCache)
        sharedTimelineActionCache = new TimelineActionCache();
    return sharedTimelineActionCache;
}

void TimelineActionCache::destroyInstance()
{
    // Deleting null does nothing, so a call without an instance is allowed. The frame creators go
    // with the cache and have to be registered again on the next instance.
    delete sharedTimelineActionCache;
    sharedTimelineActionCache = nullptr;
}

TimelineActionCache::TimelineActionCache()
{
    _frameCreators.max_load_factor(1.0f);
    _actions.max_load_factor(1.0f);
}

TimelineActionCache::~TimelineActionCache() = default;

ActionTimeline* TimelineActionCache::cached(const std::string& fileName) const
{
    // A lookup with find adds no entry on a miss, which operator[] would do.
    auto found = _actions.find(fileName);
    return found == _actions.end() ? nullptr : found->second;
}

ActionTimeline* TimelineActionCache::cloneOfCached(const std::string& fileName) const
{
    // Both kinds of source share one map, so a name already loaded as JSON also answers a .csb
    // request for it, and the other way round.
    ActionTimeline* action = cached(fileName);
    return action ? action->clone() : nullptr;
}

void TimelineActionCache::cache(const std::string& fileName, ActionTimeline* action)
{
    // The RefPtr in the map keeps the action alive after the calling method returns; an entry
    // already under the name is replaced.
    _actions[fileName] = action;
}

void TimelineActionCache::setFrameCreator(const std::string& frameType, FrameCreator creator)
{
    // A creator is looked up only while a timeline is being built, so it must be registered before
    // the file is loaded: an action already cached is not rebuilt.
    if (creator)
        _frameCreators[frameType] = std::move(creator);
    else
        _frameCreators.erase(frameType);
}

ActionTimeline* TimelineActionCache::createAction(const std::string& fileName)
{
    if (ActionTimeline* clone = cloneOfCached(fileName))
        return clone;
    engine::FileUtils* files = engine::FileUtils::getInstance();
    // The path is resolved only for reading; the cache key remains fileName, so two spellings of
    // one path give two cached actions.
    const std::string content = files->getStringFromFile(files->fullPathForFilename(fileName));
    // The loader caches even the empty action made from text that does not parse, so later calls
    // for this name get clones of it and do not read the file again.
    ActionTimeline* action = loadAnimationActionWithContent(fileName, content);
    return action ? action->clone() : nullptr;
}

ActionTimeline* TimelineActionCache::createActionFromJson(const std::string& fileName,
                                                          const std::string& content)
{
    if (ActionTimeline* clone = cloneOfCached(fileName))
        return clone;
    ActionTimeline* action = loadAnimationActionWithContent(fileName, content);
    return action ? action->clone() : nullptr;
}

ActionTimeline* TimelineActionCache::createActionWithFlatBuffersFile(const std::string& fileName)
{
    if (ActionTimeline* clone = cloneOfCached(fileName))
        return clone;
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const engine::Data data = files->getDataFromFile(files->fullPathForFilename(fileName));
    return createActionWithDataBuffer(data, fileName);
}

ActionTimeline* TimelineActionCache::createActionWithDataBuffer(const engine::Data& data,
                                                                const std::string& fileName)
{
    if (ActionTimeline* clone = cloneOfCached(fileName))
        return clone;
    // Null data is passed on with size 0. A null answer leaves the cache untouched, so a later
    // call with the same name tries again.
    ActionTimeline* action =
        createActionFromCsbBuffer(data.getBytes(), data.isNull() ? 0 : data.getSize(), fileName);
    if (!action)
        return nullptr;
    cache(fileName, action);
    return action->clone();
}

ActionTimeline* TimelineActionCache::createActionWithFlatBuffersForSimulator(const std::string& fileName)
{
    studio::CsdFlatBufferConverter* converter = studio::CsdFlatBufferConverter::getInstance();
    ENGINE_FAIL_IF(!converter, nullptr, "TimelineActionCache: %s: out of memory", fileName.c_str());
    converter->isSimulator = true;
    flatbuffers::FlatBufferBuilder* builder = converter->createFlatBufferForSimulator(fileName);
    ENGINE_FAIL_IF(!builder, nullptr, "TimelineActionCache: %s: holds no editor scene", fileName.c_str());
    // The bytes belong to the converter's builder, so the action has to be built before
    // releaseBuilder is called.
    ActionTimeline* action =
        createActionFromCsbBuffer(builder->GetBufferPointer(), builder->GetSize(), fileName);
    converter->releaseBuilder();
    return action;
}

ActionTimeline* TimelineActionCache::loadAnimationActionWithContent(const std::string& fileName,
                                                                    const std::string& content)
{
    if (ActionTimeline* action = cached(fileName))
        return action;

    ActionTimeline* action = ActionTimeline::create();
    if (!action)
        return nullptr;
    // Text that does not parse, or has no "action", gives an empty action at speed 1.
    rapidjson::Document document;
    // The pointer leads into `document`, which is why the document is declared outside this
    // expression and has to outlive the loop over the timelines.
    const rapidjson::Value* json = engine::shelljson::parse(content, document)
                                       ? engine::shelljson::member(&document, "action")
                                       : nullptr;
    if (json && json->IsObject()) {
        action->setDuration(jsonInt(*json, "duration", 0));
        action->setTimeSpeed(jsonFloat(*json, "speed", 1.0f));
        if (const rapidjson::Value* timelines = jsonArray(*json, "timelines"))
            for (const rapidjson::Value& timeline : timelines->GetArray())
                action->addTimeline(loadTimelineFromJson(timeline));
    } else {
        action->setTimeSpeed(1.0f);
    }
    // The caller gets the master that later clones are made from, not a copy, so createAction and
    // createActionFromJson clone it before handing it out.
    cache(fileName, action);
    return action;
}

Timeline* TimelineActionCache::loadTimelineFromJson(const rapidjson::Value& json)
{
    const rapidjson::Value* frameType = engine::shelljson::member(&json, "frameType");
    if (!frameType || !frameType->IsString())
        return nullptr;
    // The iterator is used for every frame below, so a creator must not add or remove creators
    // while it runs.
    auto creator = _frameCreators.find(std::string(frameType->GetString(), frameType->GetStringLength()));
    if (creator == _frameCreators.end())
        return nullptr;
    Timeline* timeline = Timeline::create();
    if (!timeline)
        return nullptr;
    timeline->setActionTag(jsonInt(json, "actionTag", 0));
    if (const rapidjson::Value* frames = jsonArray(json, "frames")) {
        for (const rapidjson::Value& frameJson : frames->GetArray()) {
            if (!frameJson.IsObject())
                continue;
            Frame* frame = creator->second(frameJson);
            if (!frame)
                continue;
            // The index is set before addFrame, which uses it to find the place: frames listed as
            // 10, 0, 5 end up as 0, 5, 10.
            frame->setFrameIndex(static_cast<unsigned int>(jsonInt(frameJson, "frameIndex", 0)));
            frame->setTween(jsonBool(frameJson, "tween", false));
            timeline->addFrame(frame);
        }
    }
    return timeline;
}

} // namespace timeline
} // namespace studio
