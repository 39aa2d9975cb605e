// studio::ProcessBase: the clock's play, pause, resume and stop, and the frame update that drives
// the loop states.
#include "studio/armature/ProcessBase.h"

#include <cmath>

#include "renderer/RenderHost.h"

namespace studio {

// Advances a frame counter by elapsed time, expresses it as a share of the current stretch of
// `_nextFrameIndex` frames, and hands over to handleProgress(), where a subclass acts on it.
// play() sets the flags and the first stretch, while pause, resume and stop only flip flags, so
// the counter survives a pause. The frame length is read from the render host once, at
// construction, and stays 1/60 s without a host.
ProcessBase::ProcessBase() : _animationInterval(1.0f / 60.0f)
{
    if (engine::RenderHost* host = engine::RenderHost::current())
        _animationInterval = host->getAnimationInterval();
}

void ProcessBase::play(int durationTo, int /*durationTween*/, int /*loop*/, int tweenEasing)
{
    _isComplete = false;
    _isPause = false;
    _isPlaying = true;
    _currentFrame = 0;
    _nextFrameIndex = durationTo;
    _tweenEasing = tweenEasing;
}

void ProcessBase::pause()
{
    _isPause = true;
    _isPlaying = false;
}

void ProcessBase::resume()
{
    _isPause = false;
    _isPlaying = true;
}

void ProcessBase::stop()
{
    _isComplete = true;
    _isPlaying = false;
}

void ProcessBase::update(float dt)
{
    if (_isComplete || _isPause)
        return;
    // A stalled frame is dropped rather than caught up.
    if (_rawDuration <= 0 || dt > 1)
        return;
    if (_nextFrameIndex <= 0) {
        _currentPercent = 1;
        _currentFrame = 0;
    } else {
        _currentFrame += _processScale * (dt / _animationInterval);
        // Taken before the wrap below, so handleProgress() can see that the end was passed: frame
        // 10.5 of 10 gives 1.05, and the counter goes on from 0.5.
        _currentPercent = _currentFrame / _nextFrameIndex;
        _currentFrame = std::fmod(_currentFrame, static_cast<float>(_nextFrameIndex));
    }
    handleProgress();
}

void ProcessBase::jumpToFrame(int frameIndex)
{
    if (_loopType == OnceEntering)
        _loopType = Once;
    else if (_loopType == LoopEntering)
        _loopType = Looping;
    _curFrameIndex = frameIndex;
    _nextFrameIndex = _durationTween;
}

int ProcessBase::getCurrentFrameIndex()
{
    _curFrameIndex = static_cast<int>((_rawDuration - 1) * _currentPercent);
    return _curFrameIndex;
}

} // namespace studio
