// studio::Tween: playing a bone's track of a movement, finding the key frames around the played
// time, the eased pose between them and the frame events at each key frame.
#include "studio/armature/Tween.h"

#include <cmath>
#include <new>

#include "scene/actions/TweenFunction.h"
#include "studio/armature/Armature.h"
#include "studio/armature/ArmatureAnimation.h"
#include "studio/armature/ArmatureTransformMath.h"
#include "studio/armature/Bone.h"
#include "studio/armature/DisplayManager.h"

namespace studio {

namespace {
// A key frame's easing that turns interpolation off: the pose holds and only key frames act.
constexpr int kNoTween = 10000;
} // namespace

// Turns the clock's percentage into a bone's pose. play() sets up a first segment, usually a
// blend-in from the present pose, and handleProgress() later moves on to the key frames, where
// locateFrame() finds the segment around the played time. setSegment() stores a segment as a
// start, `_from`, and a difference, `_between`; applyPose() writes start plus percent times
// difference into the tween data taken from the bone. What cannot be interpolated, such as display
// and blending, is switched by enterKeyFrame() whenever a segment is set.
Tween* Tween::create(Bone* bone)
{
    auto* tween = new (std::nothrow) Tween();
    return engine::autoreleaseOrDelete(tween, tween && tween->init(bone));
}

Tween::~Tween() = default;

bool Tween::init(Bone* bone)
{
    // A bone made by new has no tween data to drive until its init.
    if (!bone->getTweenData())
        return false;
    _from = FrameData::create();
    _between = FrameData::create();
    if (!_from || !_between)
        return false;
    _bone = bone;
    _tweenData = _bone->getTweenData();
    _tweenData->displayIndex = -1;
    // Null for a bone that is not in an armature yet; no frame events are queued until
    // setAnimation() supplies one.
    _animation = _bone->getArmature() ? _bone->getArmature()->getAnimation() : nullptr;
    return true;
}

void Tween::play(MovementBoneData* movementBoneData, int durationTo, int durationTween, int loop,
                 int tweenEasing)
{
    ProcessBase::play(durationTo, durationTween, loop, tweenEasing);
    _loopType = loop ? LoopEntering : OnceEntering;

    _totalDuration = 0;
    _betweenDuration = 0;
    _fromIndex = _toIndex = 0;

    // Compared before the pointer is replaced: without a loop delay, playing the same track again
    // starts on its first key frame instead of blending in.
    const bool differentMovement = movementBoneData != _movementBoneData;
    _movementBoneData = movementBoneData;
    _rawDuration = static_cast<int>(_movementBoneData->duration);

    FrameData* nextKeyFrame = _movementBoneData->getFrameData(0);
    // Taking over the index first makes both ends of a blend to this key frame agree on
    // visibility, so setSegment() interpolates from the present pose instead of jumping. It also
    // shows the first key frame's display from the start of the blend.
    _tweenData->displayIndex = nextKeyFrame->displayIndex;

    if (_bone->getArmature() &&
        _bone->getArmature()->getArmatureData()->dataVersion >= kCombinedDataVersion) {
        ArmatureTransformMath::nodeSub(*_tweenData, *_bone->getBoneData());
        // After the subtraction the scales are differences around 0; adding one makes 1 the
        // neutral value again.
        _tweenData->scaleX += 1;
        _tweenData->scaleY += 1;
    }

    if (_rawDuration == 0) {
        _loopType = SingleFrame;
        if (durationTo == 0)
            setSegment(nextKeyFrame, nextKeyFrame);
        else
            setSegment(_tweenData, nextKeyFrame);
        _frameTweenEasing = engine::tweenfunc::Linear;
    } else if (_movementBoneData->frameList.size() > 1) {
        // The track's scale stretches or shortens its playing time: 30 frames at scale 0.5 become
        // 15.
        _durationTween = static_cast<int>(durationTween * _movementBoneData->scale);
        // A delayed loop blends towards the pose at 1 - delay, the point where handleProgress()
        // starts the loop: a delay of 0.25 gives 0.75.
        if (loop && _movementBoneData->delay != 0)
            setSegment(_tweenData, applyPose(locateFrame(1 - _movementBoneData->delay), _between));
        else if (!differentMovement || durationTo == 0)
            setSegment(nextKeyFrame, nextKeyFrame);
        else
            setSegment(_tweenData, nextKeyFrame);
    }
    // Shows the start of the segment at once, without waiting for the first update.
    applyPose(0);
}

void Tween::gotoAndPlay(int frameIndex)
{
    ProcessBase::jumpToFrame(frameIndex);
    // An empty segment at 0 contains no time, so the next locateFrame() searches again from the
    // first key frame.
    _totalDuration = 0;
    _betweenDuration = 0;
    _fromIndex = _toIndex = 0;
    _isPlaying = true;
    _isComplete = _isPause = false;
    // A track of one frame stays at its start.
    _currentPercent = _rawDuration > 1 ? static_cast<float>(_curFrameIndex) / (_rawDuration - 1) : 0.0f;
    // The counter must match the percentage, since update() counts on from it: frame 5 of a
    // duration of 11 is 0.5, which is frame 10 of a 20-frame stretch.
    _currentFrame = _nextFrameIndex * _currentPercent;
}

void Tween::gotoAndPause(int frameIndex)
{
    // Comes first because it clears the pause flag.
    gotoAndPlay(frameIndex);
    pause();
}

void Tween::handleProgress()
{
    if (_currentPercent >= 1) {
        switch (_loopType) {
        case OnceEntering: {
            _loopType = Once;
            // Carries the frames played beyond the blend-in over to the track: 1.2 of a 10-frame
            // blend is 2 frames too many, or 0.1 of a 20-frame track. A track without length, or
            // one wholly overrun, ends at once.
            const float rest =
                _durationTween > 0 ? (_currentPercent - 1) * _nextFrameIndex / _durationTween : 1.0f;
            if (rest >= 1.0f) {
                _currentPercent = 1;
                _isComplete = true;
                _isPlaying = false;
                break;
            }
            _currentPercent = rest;
            _nextFrameIndex = _durationTween;
            _currentFrame = _currentPercent * _nextFrameIndex;
            _totalDuration = 0;
            _betweenDuration = 0;
            _fromIndex = _toIndex = 0;
            break;
        }
        case Once:
        case SingleFrame:
            _currentPercent = 1;
            _isComplete = true;
            _isPlaying = false;
            break;
        case LoopEntering:
            _loopType = Looping;
            // At least one frame, because the count is used as a divisor.
            _nextFrameIndex = _durationTween > 0 ? _durationTween : 1;
            if (_movementBoneData->delay != 0) {
                _currentFrame = (1 - _movementBoneData->delay) * static_cast<float>(_nextFrameIndex);
                _currentPercent = _currentFrame / static_cast<float>(_nextFrameIndex);
            } else {
                _currentPercent = 0;
                _currentFrame = 0;
            }
            _totalDuration = 0;
            _betweenDuration = 0;
            _fromIndex = _toIndex = 0;
            break;
        default:
            // The percentage may stay above 1 here. Without a delay that takes locateFrame() past
            // the last key frame, so this key frame is still entered before the loop starts over.
            _currentFrame = std::fmod(_currentFrame, static_cast<float>(_nextFrameIndex));
            break;
        }
    }

    float percent = _currentPercent;
    if (_currentPercent < 1 && _loopType < 0) {
        // The blend-in slows towards its end: 0.5 becomes about 0.71. update() recomputes the
        // percentage from the frame counter, so the easing does not build up.
        _currentPercent = static_cast<float>(std::sin(_currentPercent * M_PI / 2.0));
        percent = _currentPercent;
    }
    if (_loopType >= 0)
        percent = locateFrame(percent);
    if (_frameTweenEasing != kNoTween)
        applyPose(percent);
}

void Tween::setSegment(FrameData* from, FrameData* to, bool limit)
{
    // When only one end shows a display, the pose of that end is held and the difference is zero,
    // so the bone does not slide to or from a hidden pose.
    if (from->displayIndex < 0 && to->displayIndex >= 0) {
        _from->copy(to);
        _between->subtract(to, to, limit);
    } else if (to->displayIndex < 0 && from->displayIndex >= 0) {
        _from->copy(from);
        _between->subtract(to, to, limit);
    } else {
        _from->copy(from);
        _between->subtract(from, to, limit);
    }
    if (!from->isTween) {
        _tweenData->copy(from);
        // The tween data can be the start of a later blend, and a start with this flag off would
        // be held still by applyPose().
        _tweenData->isTween = true;
    }
    enterKeyFrame(from);
}

FrameData* Tween::applyPose(float percent, FrameData* node)
{
    if (!node)
        node = _tweenData;
    if (!_from->isTween)
        percent = 0;
    node->x = _from->x + percent * _between->x;
    node->y = _from->y + percent * _between->y;
    node->scaleX = _from->scaleX + percent * _between->scaleX;
    node->scaleY = _from->scaleY + percent * _between->scaleY;
    node->skewX = _from->skewX + percent * _between->skewX;
    node->skewY = _from->skewY + percent * _between->skewY;
    _bone->setTransformDirty(true);
    if (_between->isUseColorInfo)
        applyColor(percent, node);
    return node;
}

void Tween::applyColor(float percent, FrameData* node)
{
    // The cast cuts off the fraction: from 255 with a difference of -255, half way gives 127.
    node->a = static_cast<int>(_from->a + percent * _between->a);
    node->r = static_cast<int>(_from->r + percent * _between->r);
    node->g = static_cast<int>(_from->g + percent * _between->g);
    node->b = static_cast<int>(_from->b + percent * _between->b);
    _bone->updateColor();
}

float Tween::locateFrame(float progress)
{
    if (progress > 1 && _movementBoneData->delay != 0)
        progress = std::fmod(progress, 1.0f);

    // Key frames count from 0, so a duration of 11 ends at frame 10 and progress 0.5 is frame 5.
    const float playedTime = static_cast<float>(_rawDuration - 1) * progress;
    const engine::Vector<FrameData*>& frames = _movementBoneData->frameList;
    const int length = static_cast<int>(frames.size());

    if (playedTime < _totalDuration || playedTime >= _totalDuration + _betweenDuration) {
        FrameData* from = nullptr;
        FrameData* to = nullptr;
        if (playedTime < frames.at(0)->frameIndex) {
            // With the same key frame at both ends the difference is zero, so the percentage
            // returned has no effect on the pose.
            from = to = frames.at(0);
            setSegment(from, to);
            return _currentPercent;
        }
        if (playedTime >= frames.at(length - 1)->frameIndex) {
            // The first time past the last key frame, the walk below still runs, so that it is
            // entered and its event queued; after that its pose is just held.
            if (_passLastFrame) {
                from = to = frames.at(length - 1);
                setSegment(from, to);
                return _currentPercent;
            }
            _passLastFrame = true;
        } else {
            _passLastFrame = false;
        }

        // The walk goes on from the previous segment, so key frames skipped by a long step still
        // queue their events. With keys at 0, 5 and 10, going from time 3 to 7 enters key 5 and
        // stops, as 7 lies before 10.
        do {
            _fromIndex = _toIndex;
            from = frames.at(_fromIndex);
            _totalDuration = from->frameIndex;
            _toIndex = _fromIndex + 1;
            if (_toIndex >= length)
                _toIndex = 0;
            to = frames.at(_toIndex);

            if (!from->eventName.empty() && _animation && !_animation->isIgnoringFrameEvents())
                _animation->queueFrameEvent(_bone, from->eventName, from->frameIndex,
                                            static_cast<int>(playedTime));

            // An exact hit needs no interval, and the last key frame has no later one that could
            // contain the time.
            if (playedTime == from->frameIndex || (_passLastFrame && _fromIndex == length - 1))
                break;
        } while (playedTime < from->frameIndex || playedTime >= to->frameIndex);

        _betweenDuration = to->frameIndex - from->frameIndex;
        _frameTweenEasing = from->tweenEasing;
        setSegment(from, to, false);
    }

    float segmentProgress =
        _betweenDuration == 0 ? 0.0f : (playedTime - _totalDuration) / static_cast<float>(_betweenDuration);
    // The key frame's own easing wins; the movement's applies only where the key frame is linear.
    const int tweenType = _frameTweenEasing != engine::tweenfunc::Linear ? _frameTweenEasing : _tweenEasing;
    if (tweenType != engine::tweenfunc::Linear && tweenType != kNoTween && !_passLastFrame)
        segmentProgress = engine::tweenfunc::tweenTo(segmentProgress, tweenType, _from->easingParams.get());
    return segmentProgress;
}

void Tween::enterKeyFrame(FrameData* keyFrame)
{
    DisplayManager* displayManager = _bone->getDisplayManager();
    if (!displayManager->isForceChangeDisplay())
        displayManager->changeDisplayWithIndex(keyFrame->displayIndex, false);
    _tweenData->zOrder = keyFrame->zOrder;
    _bone->updateZOrder();
    _bone->setBlendFunc(keyFrame->blendFunc);
    Armature* childArmature = _bone->getChildArmature();
    // A key frame that names no movement leaves the child armature as it is.
    if (childArmature && !keyFrame->movementName.empty())
        childArmature->getAnimation()->play(keyFrame->movementName, -1, -1);
}

} // namespace studio
