// studio::timeline::ActionTimelineData and studio::timeline::ActionTimeline: playing, pausing and
// jumping, the frame step through the timelines, named animations and frame-event callbacks.
//
// Sections: [ActionTimelineData] [ActionTimeline]
#include "studio/timeline/ActionTimeline.h"

#include <cmath>
#include <new>

#include "foundation/base/Utils.h"
#include "scene/Node.h"
#include "studio/components/ComExtensionData.h"

namespace studio {
namespace timeline {

// ---- [ActionTimelineData] -----------------------------------------------------------------------

ActionTimelineData* ActionTimelineData::create(int actionTag)
{
    // With nothrow a failed allocation gives null, and the && then skips init; the helper receives
    // both the pointer and the outcome.
    ActionTimelineData* data = new (std::nothrow) ActionTimelineData();
    return engine::autoreleaseOrDelete(data, data && data->init(actionTag));
}

bool ActionTimelineData::init(int actionTag)
{
    _actionTag = actionTag;
    return true;
}

// ---- [ActionTimeline] ---------------------------------------------------------------------------

ActionTimeline* ActionTimeline::create()
{
    ActionTimeline* action = new (std::nothrow) ActionTimeline();
    return engine::autoreleaseOrDelete(action, action && action->init());
}

ActionTimeline::ActionTimeline() = default;

ActionTimeline::~ActionTimeline()
{
    // Timelines are reference counted and may outlive this object, so their back pointers are
    // cleared here; otherwise they would dangle.
    for (Timeline* timeline : _timelineList)
        timeline->setActionTimeline(nullptr);
}

// Each timeline is cloned too, because a timeline points back to one ActionTimeline. The play
// range, current frame, loop flag, listeners and callbacks added directly by frame are not copied;
// end callbacks held in the animation infos are registered again by addAnimationInfo.
ActionTimeline* ActionTimeline::clone() const
{
    ActionTimeline* action = create();
    if (!action)
        return nullptr;
    action->setDuration(_duration);
    action->setTimeSpeed(_timeSpeed);
    for (const auto& tagged : _timelineMap)
        for (Timeline* timeline : tagged.second)
            action->addTimeline(timeline->clone());
    for (const auto& named : _animationInfos)
        action->addAnimationInfo(named.second);
    return action;
}

void ActionTimeline::startWithTarget(engine::Node* target)
{
    Action::startWithTarget(target);
    if (!target)
        return;
    // The action takes over its target's tag, replacing one set earlier.
    setTag(target->getTag());

    // Depth first, parent before children; an explicit stack keeps deep trees off the call stack.
    std::vector<engine::Node*> pending{target};
    while (!pending.empty()) {
        engine::Node* node = pending.back();
        pending.pop_back();
        // A node without this component is passed over, but its children are still visited. If two
        // nodes carry the same action tag, setNode runs for both, the later one in the walk last.
        if (auto* data =
                dynamic_cast<ComExtensionData*>(node->getComponent(ComExtensionData::COMPONENT_NAME))) {
            auto found = _timelineMap.find(data->getActionTag());
            if (found != _timelineMap.end()) {
                // Iterating over a copy keeps the loop valid should setNode lead to a change of
                // the map's own list.
                const engine::Vector<Timeline*> timelines = found->second;
                for (Timeline* timeline : timelines)
                    timeline->setNode(node);
            }
        }
        const auto& children = node->getChildren();
        // Pushed in reverse so that the first child is popped first: for children A and B, A's
        // whole subtree is handled before B.
        for (auto child = children.rbegin(); child != children.rend(); ++child)
            pending.push_back(*child);
    }
}

void ActionTimeline::stop()
{
    // Stopping is only a pause here; the base class's stop is not called.
    pause();
}

void ActionTimeline::play(const std::string& name, bool loop)
{
    // An unknown name is ignored, and whatever is playing goes on.
    auto found = _animationInfos.find(name);
    if (found == _animationInfos.end())
        return;
    gotoFrameAndPlay(found->second.startIndex, found->second.endIndex, loop);
}

void ActionTimeline::gotoFrameAndPlay(int startIndex)
{
    gotoFrameAndPlay(startIndex, true);
}

void ActionTimeline::gotoFrameAndPlay(int startIndex, bool loop)
{
    gotoFrameAndPlay(startIndex, _duration, loop);
}

void ActionTimeline::gotoFrameAndPlay(int startIndex, int endIndex, bool loop)
{
    gotoFrameAndPlay(startIndex, endIndex, startIndex, loop);
}

// The other overloads end up here. The indices are not checked against each other or against the
// duration.
void ActionTimeline::gotoFrameAndPlay(int startIndex, int endIndex, int currentFrameIndex, bool loop)
{
    _startFrame = startIndex;
    _endFrame = endIndex;
    _currentFrame = currentFrameIndex;
    _loop = loop;
    // The time must match the frame, since step derives the next frame from it: with an interval
    // of 0.1, frame 30 gives about 3 seconds.
    _time = static_cast<double>(static_cast<float>(currentFrameIndex) * _frameInterval);
    resume();
    // Comes last so that listeners reached from the timelines see the new range and a running
    // state. Frame-end callbacks are not run by a jump.
    gotoFrame(currentFrameIndex);
}

void ActionTimeline::gotoFrameAndPause(int startIndex)
{
    // The paused frame also becomes the start of the range, while the end stays: after pausing at
    // 20, setCurrentFrame refuses 10.
    _startFrame = _currentFrame = startIndex;
    _time = static_cast<double>(static_cast<float>(startIndex) * _frameInterval);
    pause();
    gotoFrame(startIndex);
}

void ActionTimeline::setCurrentFrame(int frameIndex)
{
    // Both ends of the range are accepted. The timelines are not told here, so the nodes change
    // only with a later step or jump.
    if (frameIndex < _startFrame || frameIndex > _endFrame)
        return;
    _currentFrame = frameIndex;
    _time = static_cast<double>(static_cast<float>(frameIndex) * _frameInterval);
}

void ActionTimeline::start()
{
    gotoFrameAndPlay(0);
}

namespace {

// The time in frames. Times are sums and products of the float frame interval, which round either
// way: a time within a thousandth of a frame of a frame's start is at that frame, so that stepping
// at the timeline's own rate reaches every frame once.
constexpr double kFrameTolerance = 1e-3;

double framesAt(double time, float interval)
{
    // The interval must not be zero. As an example of the rounding, 2.9996 frames becomes 3, while
    // 2.99 stays as it is.
    const double frames = time / static_cast<double>(interval);
    const double nearest = std::round(frames);
    return std::fabs(frames - nearest) < kFrameTolerance ? nearest : frames;
}

} // namespace

void ActionTimeline::step(float delta)
{
    if (!_playing || _timelineMap.empty() || _duration == 0)
        return;

    // The time is added before the early return below, so short deltas accumulate: at frame 5, a
    // time of 5.7 frames waits and 6.0 moves on. The absolute difference makes this work for a
    // negative speed too.
    _time += static_cast<double>(delta * _timeSpeed);
    const float interval = _frameInterval;
    const double frames = framesAt(_time, interval);
    // Less than one frame since the current frame: nothing to do.
    if (std::fabs(frames - static_cast<double>(_currentFrame)) < 1.0)
        return;

    // The end frame lasts one full frame. With an end of 10, 10.4 frames still takes the branch
    // below and calls the last-frame listener, while 11.0 is past the end.
    const double endOffset = frames - static_cast<double>(_endFrame);
    if (endOffset < 1.0) {
        // A speed from a file can send the time far below the start: the frame stays an int.
        _currentFrame = engine::utils::clampToInt(frames);
        stepToFrame(_currentFrame);
        runFrameEndCallFuncs(_currentFrame);
        if (endOffset >= 0.0 && _lastFrameListener)
            _lastFrameListener();
        return;
    }

    _playing = _loop;
    if (_playing) {
        // A loop restarts exactly at the start frame; time beyond the end is not carried over.
        gotoFrameAndPlay(_startFrame, _endFrame, true);
        return;
    }
    _time = static_cast<double>(static_cast<float>(_endFrame) * interval);
    // If the end frame was already reached, its callbacks have run and must not run twice. A large
    // delta, say from frame 8 to 12 with an end of 10, skips it, so it is shown and reported
    // below.
    if (_currentFrame == _endFrame)
        return;
    _currentFrame = _endFrame;
    stepToFrame(_endFrame);
    runFrameEndCallFuncs(_endFrame);
    if (_lastFrameListener)
        _lastFrameListener();
}

void ActionTimeline::gotoFrame(int frameIndex)
{
    // Before startWithTarget there is no target and the timelines are left alone; the frame and
    // time set by the caller still hold.
    if (!_target)
        return;
    // By position and retained across the call: a listener may add or remove timelines.
    for (size_t i = 0; i < _timelineList.size(); ++i) {
        engine::RefPtr<Timeline> timeline = _timelineList.at(i);
        timeline->gotoFrame(frameIndex);
    }
}

void ActionTimeline::stepToFrame(int frameIndex)
{
    for (size_t i = 0; i < _timelineList.size(); ++i) {
        engine::RefPtr<Timeline> timeline = _timelineList.at(i);
        timeline->stepToFrame(frameIndex);
    }
}

void ActionTimeline::addTimeline(Timeline* timeline)
{
    if (!timeline)
        return;
    // The map finds timelines by action tag for binding, the list drives stepping, and both must
    // hold the same timelines. A timeline's tag must not change while it is in here, as removal
    // looks it up by tag. Adding does not bind a node; startWithTarget does.
    engine::Vector<Timeline*>& tagged = _timelineMap[timeline->getActionTag()];
    if (tagged.contains(timeline))
        return;
    _timelineList.pushBack(timeline);
    tagged.pushBack(timeline);
    timeline->setActionTimeline(this);
}

void ActionTimeline::removeTimeline(Timeline* timeline)
{
    if (!timeline)
        return;
    auto found = _timelineMap.find(timeline->getActionTag());
    if (found == _timelineMap.end() || !found->second.contains(timeline))
        return;
    // The two containers may hold the last references, so this one keeps the timeline alive until
    // both erasures are done.
    engine::RefPtr<Timeline> keep = timeline;
    timeline->setActionTimeline(nullptr);
    found->second.eraseObject(timeline);
    _timelineList.eraseObject(timeline);
}

void ActionTimeline::dispatchFrameEvent(Frame* frame)
{
    if (_frameEventListener)
        _frameEventListener(frame);
}

void ActionTimeline::addAnimationInfo(const AnimationInfo& info)
{
    // The first info under a name wins; to replace it, remove it first.
    if (_animationInfos.count(info.name))
        return;
    _animationInfos[info.name] = info;
    // The callback is keyed by end frame and name, so two animations ending at frame 30 keep
    // separate ones. Both run whenever a step reaches frame 30, whichever animation was started.
    addFrameEndCallFunc(info.endIndex, info.name, info.clipEndCallBack);
}

void ActionTimeline::removeAnimationInfo(const std::string& name)
{
    auto found = _animationInfos.find(name);
    if (found == _animationInfos.end())
        return;
    // Must precede the erase, which would destroy the entry that endIndex is read from.
    removeFrameEndCallFunc(found->second.endIndex, name);
    _animationInfos.erase(found);
}

bool ActionTimeline::IsAnimationInfoExists(const std::string& name) const
{
    return _animationInfos.count(name) != 0;
}

AnimationInfo ActionTimeline::getAnimationInfo(const std::string& name) const
{
    auto found = _animationInfos.find(name);
    // An unknown name gives a default info; IsAnimationInfoExists tells the two cases apart.
    return found == _animationInfos.end() ? AnimationInfo() : found->second;
}

void ActionTimeline::setAnimationEndCallFunc(const std::string& name, std::function<void()> func)
{
    auto found = _animationInfos.find(name);
    if (found == _animationInfos.end())
        return;
    // Copied here before the move below, which leaves func unusable.
    found->second.clipEndCallBack = func;
    addFrameEndCallFunc(found->second.endIndex, name, std::move(func));
}

void ActionTimeline::addFrameEndCallFunc(int frameIndex, const std::string& key, std::function<void()> func)
{
    // An empty function is not stored, so runFrameEndCallFuncs can call every entry unchecked. The
    // same key on the same frame replaces the earlier function.
    if (func)
        _frameEndCallFuncs[frameIndex][key] = std::move(func);
}

void ActionTimeline::removeFrameEndCallFunc(int frameIndex, const std::string& key)
{
    auto found = _frameEndCallFuncs.find(frameIndex);
    if (found == _frameEndCallFuncs.end())
        return;
    found->second.erase(key);
    // Dropping the emptied entry leaves only frames that have callbacks in the map.
    if (found->second.empty())
        _frameEndCallFuncs.erase(found);
}

void ActionTimeline::removeFrameEndCallFuncs(int frameIndex)
{
    _frameEndCallFuncs.erase(frameIndex);
}

void ActionTimeline::clearFrameEndCallFuncs()
{
    _frameEndCallFuncs.clear();
}

void ActionTimeline::runFrameEndCallFuncs(int frameIndex)
{
    auto found = _frameEndCallFuncs.find(frameIndex);
    if (found == _frameEndCallFuncs.end())
        return;
    // A copy: callbacks may add or remove callbacks.
    const std::map<std::string, std::function<void()>> callbacks = found->second;
    // Callbacks run in key order. One removed by an earlier callback still runs this time, and one
    // added waits until the frame is next reached.
    for (const auto& callback : callbacks)
        callback.second();
}

} // namespace timeline
} // namespace studio
