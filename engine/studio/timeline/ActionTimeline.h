// studio::timeline::ActionTimeline: the action that plays an editor scene's timelines on the
// scene's node tree. Run on the root node, it gives each timeline the node whose extension-data
// component carries the timeline's action tag, and moves all timelines together through frame
// indices at 60 frames a second while playing. It adds named frame ranges (animation infos), a
// listener of event frames, a listener of the last frame and callbacks keyed by frame index.
//
// ActionTimelineData is the small record of a node's action tag that the extension-data component
// holds. Main thread only; listeners and callbacks run inside step and the goto calls.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "foundation/base/Ref.h"
#include "foundation/base/Vector.h"
#include "scene/actions/Action.h"
#include "scene/particles/PlayableProtocol.h"
#include "studio/timeline/Frame.h"
#include "studio/timeline/Timeline.h"

namespace studio {
namespace timeline {

class ActionTimelineData : public engine::Ref {
public:
    static ActionTimelineData* create(int actionTag);

    virtual void setActionTag(int actionTag) { _actionTag = actionTag; }
    virtual int getActionTag() const { return _actionTag; }
    virtual bool init(int actionTag);

protected:
    ActionTimelineData() = default;

    int _actionTag = 0;
};

// A named, inclusive frame range; `clipEndCallBack` runs when playing reaches its end index.
struct AnimationInfo {
    AnimationInfo() = default;
    AnimationInfo(const std::string& otherName, int otherStartIndex, int otherEndIndex)
        : name(otherName), startIndex(otherStartIndex), endIndex(otherEndIndex)
    {
    }

    std::string name;
    int startIndex = 0;
    int endIndex = 0;
    std::function<void()> clipEndCallBack;
};

class ActionTimeline : public engine::Action, public engine::PlayableProtocol {
public:
    static ActionTimeline* create();
    ~ActionTimeline() override;

    // ---- [As an action] -------------------------------------------------------------------------
    // Never done by itself; stop only pauses.
    ActionTimeline* clone() const override;
    ActionTimeline* reverse() const override { return nullptr; }
    bool isDone() const override { return false; }
    void startWithTarget(engine::Node* target) override;
    void stop() override;
    void step(float delta) override;

    // Plays the named animation info's range; nothing for an unknown name.
    virtual void play(const std::string& animationName, bool loop);
    virtual bool init() { return true; }

    virtual void gotoFrameAndPlay(int startIndex);
    virtual void gotoFrameAndPlay(int startIndex, bool loop);
    virtual void gotoFrameAndPlay(int startIndex, int endIndex, bool loop);
    virtual void gotoFrameAndPlay(int startIndex, int endIndex, int currentFrameIndex, bool loop);
    virtual void gotoFrameAndPause(int startIndex);

    virtual void pause() { _playing = false; }
    virtual void resume() { _playing = true; }
    virtual bool isPlaying() const { return _playing; }

    virtual void setTimeSpeed(float speed) { _timeSpeed = speed; }
    virtual float getTimeSpeed() const { return _timeSpeed; }

    virtual void setDuration(int duration) { _duration = duration; }
    virtual int getDuration() const { return _duration; }

    virtual int getStartFrame() const { return _startFrame; }
    virtual int getEndFrame() const { return _endFrame; }

    // Only inside the played range; the timelines are not moved.
    virtual void setCurrentFrame(int frameIndex);
    virtual int getCurrentFrame() const { return _currentFrame; }

    virtual void addTimeline(Timeline* timeline);
    virtual void removeTimeline(Timeline* timeline);
    // In the order of stepping.
    virtual const engine::Vector<Timeline*>& getTimelines() const { return _timelineList; }

    // A name already there keeps its first info.
    virtual void addAnimationInfo(const AnimationInfo& animationInfo);
    virtual void removeAnimationInfo(const std::string& animationName);
    virtual bool IsAnimationInfoExists(const std::string& animationName) const;
    // An empty info for an unknown name.
    virtual AnimationInfo getAnimationInfo(const std::string& animationName) const;
    virtual void setAnimationEndCallFunc(const std::string& animationName, std::function<void()> func);

    // An empty function changes nothing.
    virtual void addFrameEndCallFunc(int frameIndex, const std::string& funcKey, std::function<void()> func);
    virtual void removeFrameEndCallFunc(int frameIndex, const std::string& funcKey);
    virtual void removeFrameEndCallFuncs(int frameIndex);
    virtual void clearFrameEndCallFuncs();

    // Plays the whole duration, looping.
    void start() override;

    // Hands an event frame to the frame-event listener.
    virtual void dispatchFrameEvent(Frame* frame);

    void setFrameEventCallFunc(std::function<void(Frame*)> listener)
    {
        _frameEventListener = std::move(listener);
    }
    void clearFrameEventCallFunc() { _frameEventListener = nullptr; }
    void setLastFrameCallFunc(std::function<void()> listener) { _lastFrameListener = std::move(listener); }
    void clearLastFrameCallFunc() { _lastFrameListener = nullptr; }

protected:
    ActionTimeline();

    // Moves every timeline; gotoFrame needs a target.
    virtual void gotoFrame(int frameIndex);
    virtual void stepToFrame(int frameIndex);
    virtual void runFrameEndCallFuncs(int frameIndex);

    std::map<int, engine::Vector<Timeline*>> _timelineMap;
    engine::Vector<Timeline*> _timelineList;
    int _duration = 0;
    double _time = 0.0;
    float _timeSpeed = 1.0f;
    float _frameInterval = 1.0f / 60.0f;
    bool _playing = false;
    int _currentFrame = 0;
    int _startFrame = 0;
    int _endFrame = 0;
    bool _loop = false;
    std::function<void(Frame*)> _frameEventListener;
    std::function<void()> _lastFrameListener;
    std::map<int, std::map<std::string, std::function<void()>>> _frameEndCallFuncs;
    std::map<std::string, AnimationInfo> _animationInfos;
};

} // namespace timeline
} // namespace studio
