// The clock shared by an armature's movement player and its bones' tweens: a frame counter run at
// the director's animation interval and scaled, with the loop state machine that the two drive.
#pragma once

#include "foundation/base/Ref.h"

namespace studio {

// The loop state of a clock. The negative states are the blend-in (or a pose without frames); from
// Once on the clock walks the key frames.
enum AnimationLoopType {
    SingleFrame = -4,
    OnceEntering = -3,
    LoopEntering = -2,
    Once = 0,
    Looping = 2,
};

class ProcessBase : public engine::Ref {
public:
    ProcessBase();
    ~ProcessBase() override = default;

    // Starts the clock with a blend-in of `durationTo` frames; the other two arguments are the
    // subclasses'.
    virtual void play(int durationTo, int durationTween, int loop, int tweenEasing);
    virtual void pause();
    virtual void resume();
    virtual void stop();
    virtual void update(float dt);
    virtual int getCurrentFrameIndex();

    virtual void setProcessScale(float processScale) { _processScale = processScale; }
    virtual float getProcessScale() const { return _processScale; }
    virtual void setIsPause(bool pause) { _isPause = pause; }
    virtual bool isPause() const { return _isPause; }
    virtual void setIsComplete(bool complete) { _isComplete = complete; }
    virtual bool isComplete() const { return _isComplete; }
    virtual void setIsPlaying(bool playing) { _isPlaying = playing; }
    virtual bool isPlaying() const { return _isPlaying; }
    virtual float getCurrentPercent() const { return _currentPercent; }
    virtual int getRawDuration() const { return _rawDuration; }

protected:
    // Leaves a pending blend-in and puts the clock on `frameIndex`.
    virtual void jumpToFrame(int frameIndex);
    // Run after every step of the clock.
    virtual void handleProgress() {}

    float _processScale = 1.0f;
    bool _isComplete = true;
    bool _isPause = true;
    bool _isPlaying = false;
    float _currentPercent = 0.0f;
    int _rawDuration = 0;
    int _loopType = LoopEntering;
    int _tweenEasing = 0;
    // Seconds per frame.
    float _animationInterval;
    int _curFrameIndex = 0;
    float _currentFrame = 0.0f;
    int _nextFrameIndex = 0;
    int _durationTween = 0;
};

} // namespace studio
