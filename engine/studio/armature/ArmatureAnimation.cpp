// studio::ArmatureAnimation: playing movements by name, index or list, speed, pause and stop, the
// per-frame update of the tweens, and the queued movement and frame events.
#include "studio/armature/ArmatureAnimation.h"

#include <cmath>
#include <new>

#include "studio/armature/Armature.h"
#include "studio/armature/Bone.h"
#include "studio/armature/DisplayManager.h"
#include "studio/armature/Tween.h"

namespace studio {

// Drives one armature's movements: play looks a movement up in the animation data, works out its
// timing and collects in _tweenList the tweens of the bones that have frames in it. update then
// steps the player's own clock and those tweens, and handleProgress moves the loop type from
// blend-in to playing, looping or complete. Events raised on the way wait in two queues until the
// tweens are done, so that listeners can start another movement without disturbing the loop over
// _tweenList. A movement list runs through the same path, because completion calls
// updateMovementList, which plays the next name.
ArmatureAnimation* ArmatureAnimation::create(Armature* armature)
{
    auto* animation = new (std::nothrow) ArmatureAnimation();
    return engine::autoreleaseOrDelete(animation, animation && animation->init(armature));
}

ArmatureAnimation::~ArmatureAnimation() = default;

// The armature is kept as a plain pointer and not retained.
bool ArmatureAnimation::init(Armature* armature)
{
    _armature = armature;
    _tweenList.clear();
    return true;
}

// Reaches the tweens of the current movement only. The list is kept, so resume finds the same
// tweens.
void ArmatureAnimation::pause()
{
    for (Tween* tween : _tweenList)
        tween->pause();
    ProcessBase::pause();
}

void ArmatureAnimation::resume()
{
    for (Tween* tween : _tweenList)
        tween->resume();
    ProcessBase::resume();
}

// Clearing the list means later updates step no tween until play fills it again.
void ArmatureAnimation::stop()
{
    for (Tween* tween : _tweenList)
        tween->stop();
    _tweenList.clear();
    ProcessBase::stop();
}

// The speed multiplies with the movement's own scale: speed 2 on a movement of scale 0.5 gives a
// process scale of 1. Child armatures receive that product as their speed, so the factors multiply
// down through nested armatures.
void ArmatureAnimation::setSpeedScale(float speedScale)
{
    if (!_armature || speedScale == _speedScale)
        return;
    _speedScale = speedScale;
    _processScale = _movementData ? _speedScale * _movementData->scale : _speedScale;
    for (const auto& entry : _armature->getBoneDic()) {
        Bone* bone = entry.second;
        bone->getTween()->setProcessScale(_processScale);
        if (Armature* child = bone->getChildArmature())
            child->getAnimation()->setSpeedScale(_processScale);
    }
}

// An unknown name leaves _movementData null, and gotoAndPlay then does nothing until a known
// movement is played.
void ArmatureAnimation::play(const std::string& name, int durationTo, int loop)
{
    if (!_armature || name.empty() || !_animationData)
        return;
    _movementData = _animationData->getMovement(name);
    if (!_movementData)
        return;

    _rawDuration = _movementData->duration;
    _movementID = name;
    _processScale = _speedScale * _movementData->scale;

    durationTo = (durationTo == -1) ? _movementData->durationTo : durationTo;
    // A tween duration of 0 stands for the movement's own length: duration 30 with durationTween 0
    // plays over 30 frames.
    const int durationTween = _movementData->durationTween == 0 ? _rawDuration : _movementData->durationTween;
    const int tweenEasing = _movementData->tweenEasing;
    loop = (loop < 0) ? (_movementData->loop ? 1 : 0) : loop;

    // A direct play ends any running list. updateMovementList, which also comes through here, sets
    // the flag again afterwards.
    _onMovementList = false;
    ProcessBase::play(durationTo, durationTween, loop, tweenEasing);

    // A movement without duration has nothing to blend into, so it goes straight to the type that
    // handleProgress completes.
    if (_rawDuration == 0) {
        _loopType = SingleFrame;
    } else {
        _loopType = loop ? LoopEntering : OnceEntering;
        _durationTween = durationTween;
    }

    // The list is rebuilt from nothing, so tweens of the previous movement that have no frames in
    // this one are no longer stepped.
    _tweenList.clear();
    for (const auto& entry : _armature->getBoneDic()) {
        Bone* bone = entry.second;
        MovementBoneData* boneData = _movementData->getMovementBoneData(bone->getName());
        Tween* tween = bone->getTween();
        if (boneData && !boneData->frameList.empty()) {
            _tweenList.push_back(tween);
            boneData->duration = static_cast<float>(_movementData->duration);
            tween->play(boneData, durationTo, durationTween, loop, tweenEasing);
            tween->setProcessScale(_processScale);
            if (Armature* child = bone->getChildArmature())
                child->getAnimation()->setSpeedScale(_processScale);
        } else if (!bone->isIgnoreMovementBoneData()) {
            // A bone without frames in this movement gets display index -1 and its tween stops,
            // unless the bone is set to ignore missing movement data.
            bone->getDisplayManager()->changeDisplayWithIndex(-1, false);
            tween->stop();
        }
    }
    // A step of zero time runs the armature's update at once, without moving the clock on.
    _armature->update(0);
}

void ArmatureAnimation::playWithIndex(int index, int durationTo, int loop)
{
    if (!_animationData || index < 0 || static_cast<size_t>(index) >= _animationData->movementNames.size())
        return;
    play(_animationData->movementNames[index], durationTo, loop);
}

// The first movement starts at once and the others follow as each one completes.
void ArmatureAnimation::playWithNames(const std::vector<std::string>& names, int durationTo, bool loop)
{
    _movementList.clear();
    _movementListLoop = loop;
    _movementListDurationTo = durationTo;
    _onMovementList = true;
    _movementIndex = 0;
    _movementList = names;
    updateMovementList();
}

// Indexes become names here: with three movements, 0, 7, 2 gives a list of two. If none is left,
// updateMovementList returns and nothing new starts.
void ArmatureAnimation::playWithIndexes(const std::vector<int>& indexes, int durationTo, bool loop)
{
    _movementList.clear();
    _movementListLoop = loop;
    _movementListDurationTo = durationTo;
    _onMovementList = true;
    _movementIndex = 0;
    if (_animationData) {
        const std::vector<std::string>& names = _animationData->movementNames;
        for (int index : indexes) {
            if (index >= 0 && static_cast<size_t>(index) < names.size())
                _movementList.push_back(names[index]);
        }
    }
    updateMovementList();
}

// Valid frames run from 0 to duration - 1, so a movement of duration 0 accepts none.
void ArmatureAnimation::gotoAndPlay(int frameIndex)
{
    if (!_movementData || frameIndex < 0 || frameIndex >= _movementData->duration)
        return;
    const bool ignoreFrameEvent = _ignoreFrameEvent;
    _ignoreFrameEvent = true;

    _isPlaying = true;
    _isComplete = false;
    _isPause = false;

    ProcessBase::jumpToFrame(frameIndex);
    // A movement of one frame has nowhere to go but its start.
    const int lastFrame = _movementData->duration - 1;
    // The last frame counts as 1, so frame 5 of an 11-frame movement is 5 / 10 = 0.5.
    _currentPercent =
        lastFrame > 0 ? static_cast<float>(_curFrameIndex) / static_cast<float>(lastFrame) : 0.0f;
    _currentFrame = _nextFrameIndex * _currentPercent;

    for (Tween* tween : _tweenList)
        tween->gotoAndPlay(frameIndex);
    _armature->update(0);

    // Put back and not just cleared, because a frame listener may call this while update holds the
    // flag set.
    _ignoreFrameEvent = ignoreFrameEvent;
}

// An index that gotoAndPlay refuses still pauses the player where it is.
void ArmatureAnimation::gotoAndPause(int frameIndex)
{
    gotoAndPlay(frameIndex);
    pause();
}

int ArmatureAnimation::getMovementCount() const
{
    return _animationData ? _animationData->getMovementCount() : 0;
}

std::string ArmatureAnimation::getCurrentMovementID() const
{
    return _isComplete ? std::string() : _movementID;
}

void ArmatureAnimation::setAnimationData(AnimationData* data)
{
    _animationData = data;
}

void ArmatureAnimation::setUserObject(engine::Ref* userObject)
{
    _userObject = userObject;
}

void ArmatureAnimation::update(float dt)
{
    ProcessBase::update(dt);
    for (Tween* tween : _tweenList)
        tween->update(dt);

    if (!_frameEventQueue.empty() || !_movementEventQueue.empty()) {
        // A listener may take the armature out of the scene; it stays alive until the frame ends.
        engine::RefPtr<Armature>(_armature).detach()->autorelease();
    }
    while (!_frameEventQueue.empty()) {
        // The event is moved out and removed before the call, so a listener may queue more; the
        // loop delivers those in the same update.
        FrameEvent event = std::move(_frameEventQueue.front());
        _frameEventQueue.pop_front();
        _ignoreFrameEvent = true;
        if (_frameListener)
            _frameListener(event.bone, event.frameEventName, event.originFrameIndex, event.currentFrameIndex);
        _ignoreFrameEvent = false;
    }
    while (!_movementEventQueue.empty()) {
        MovementEvent event = std::move(_movementEventQueue.front());
        _movementEventQueue.pop_front();
        if (_movementListener)
            _movementListener(event.armature, event.movementType, event.movementID);
    }
}

void ArmatureAnimation::handleProgress()
{
    if (_currentPercent < 1)
        return;
    switch (_loopType) {
    case OnceEntering:
        _loopType = Once;
        // Time past the blend-in carries over. With _nextFrameIndex 10, _durationTween 20 and
        // percent 1.2, the frame becomes 2 and the percent 0.1.
        _currentFrame = (_currentPercent - 1) * _nextFrameIndex;
        _currentPercent = _currentFrame / _durationTween;
        if (_currentPercent < 1.0f) {
            _nextFrameIndex = _durationTween;
            queueMovementEvent(_armature, MovementEventType::START, _movementID);
        }
        break;
    case Once:
    case SingleFrame:
        _currentPercent = 1;
        _isComplete = true;
        _isPlaying = false;
        // Queued before the list moves on, since play overwrites _movementID and the event must
        // name the movement that ended.
        queueMovementEvent(_armature, MovementEventType::COMPLETE, _movementID);
        updateMovementList();
        break;
    case LoopEntering:
        _loopType = Looping;
        _currentPercent = std::fmod(_currentPercent, 1.0f);
        _currentFrame =
            _nextFrameIndex == 0 ? 0 : std::fmod(_currentFrame, static_cast<float>(_nextFrameIndex));
        // At least 1, because the looping case below takes the remainder by this value.
        _nextFrameIndex = _durationTween > 0 ? _durationTween : 1;
        queueMovementEvent(_armature, MovementEventType::START, _movementID);
        break;
    default:
        _currentFrame = std::fmod(_currentFrame, static_cast<float>(_nextFrameIndex));
        queueMovementEvent(_armature, MovementEventType::LOOP_COMPLETE, _movementID);
        break;
    }
}

void ArmatureAnimation::updateMovementList()
{
    if (!_onMovementList || _movementList.empty())
        return;
    if (_movementListLoop) {
        if (_movementIndex >= _movementList.size())
            _movementIndex = 0;
        // Loop 0 makes each entry end in the completing case of handleProgress, the one place that
        // calls for the next entry.
        play(_movementList[_movementIndex], _movementListDurationTo, 0);
        _movementIndex++;
        if (_movementIndex >= _movementList.size())
            _movementIndex = 0;
    } else {
        if (_movementIndex < _movementList.size()) {
            play(_movementList[_movementIndex], _movementListDurationTo, 0);
            _movementIndex++;
        }
    }
    // play has just cleared the flag; without this the list would stop after one movement.
    _onMovementList = true;
}

void ArmatureAnimation::queueFrameEvent(Bone* bone, const std::string& eventName, int originFrameIndex,
                                        int currentFrameIndex)
{
    if (_frameListener)
        _frameEventQueue.push_back({bone, eventName, originFrameIndex, currentFrameIndex});
}

// The name is copied into the event, so it stays right when _movementID changes before delivery.
void ArmatureAnimation::queueMovementEvent(Armature* armature, MovementEventType type,
                                           const std::string& movementID)
{
    if (_movementListener)
        _movementEventQueue.push_back({armature, type, movementID});
}

} // namespace studio
