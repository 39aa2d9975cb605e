// studio::timeline::TimelineActionCache: the process-wide cache of the timeline actions of editor
// files. Each file is read once; the action built from it stays cached under the file name exactly
// as passed, and every request hands out a fresh clone, so each loaded node tree plays its own.
// Two sources: .csb scene buffers, and the "action" member of editor JSON node files.
//
// The JSON action ("duration", "speed" 1.0 by default, "timelines") holds timelines with a
// "frameType", an "actionTag" and "frames" ("frameIndex", "tween" false by default); each frame
// is built by the creator registered under its frame type, and a timeline whose type has no
// creator is left out. No creator is registered by default. Main thread only.
#pragma once

#include <functional>
#include <string>
#include <unordered_map>

#include <rapidjson/fwd.h>

#include "foundation/base/Data.h"
#include "foundation/base/Ref.h"

namespace studio {
namespace timeline {

class ActionTimeline;
class Frame;
class Timeline;

class TimelineActionCache {
public:
    using FrameCreator = std::function<Frame*(const rapidjson::Value& frame)>;

    static TimelineActionCache* getInstance();
    // Releases every cached action; the next getInstance makes a new, empty cache.
    static void destroyInstance();

    // A clone of the JSON node file's action.
    ActionTimeline* createAction(const std::string& fileName);
    // A clone of the .csb file's action; null (nothing cached) when the file has no bytes or its
    // buffer fails verification.
    ActionTimeline* createActionWithFlatBuffersFile(const std::string& fileName);
    // A clone of the action of JSON content, cached under `fileName`.
    ActionTimeline* createActionFromJson(const std::string& fileName, const std::string& content);
    // A clone of the action of .csb bytes already in memory; null as for the file.
    ActionTimeline* createActionWithDataBuffer(const engine::Data& data, const std::string& fileName);
    // The action of an editor .csd file converted in memory, not cached; null (with one line) when
    // the file holds no scene.
    ActionTimeline* createActionWithFlatBuffersForSimulator(const std::string& fileName);
    // The cached action itself (not a clone), built from `content` when nothing is cached yet.
    ActionTimeline* loadAnimationActionWithContent(const std::string& fileName, const std::string& content);

    // The creator of the JSON frames of `frameType`; an empty function removes it.
    void setFrameCreator(const std::string& frameType, FrameCreator creator);

private:
    TimelineActionCache();
    ~TimelineActionCache();

    ActionTimeline* cloneOfCached(const std::string& fileName) const;
    ActionTimeline* cached(const std::string& fileName) const;
    void cache(const std::string& fileName, ActionTimeline* action);
    Timeline* loadTimelineFromJson(const rapidjson::Value& json);

    std::unordered_map<std::string, FrameCreator> _frameCreators;
    std::unordered_map<std::string, engine::RefPtr<ActionTimeline>> _actions;
};

} // namespace timeline
} // namespace studio
