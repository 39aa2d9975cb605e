// Animate, the interval action that steps a sprite through the frames of an animation.
#include <cmath>
#include <new>

#include "foundation/base/FrameServices.h"
#include "foundation/events/EventCustom.h"
#include "foundation/events/EventDispatcher.h"
#include "scene/Animation.h"
#include "scene/Node.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrame.h"
#include "scene/actions/ActionInterval.h"

namespace engine {

// ---- [Animate] ----------------------------------------------------------------------------------

Animate* Animate::create(Animation* animation)
{
    auto* ret = new (std::nothrow) Animate();
    return autoreleaseOrDelete(ret, ret && ret->initWithAnimation(animation));
}

bool Animate::initWithAnimation(Animation* animation)
{
    if (!animation)
        return false;
    const float singleDuration = animation->getTotalDelayUnits() * animation->getDelayPerUnit();
    ActionInterval::initWithDuration(singleDuration * static_cast<float>(animation->getLoops()));
    _nextFrame = 0;
    setAnimation(animation);
    _origFrame = nullptr;
    _executedLoops = 0;

    // Frame i starts at the delay units before it over the total.
    const float unit = singleDuration / animation->getTotalDelayUnits();
    float accumulatedUnits = 0.0f;
    _splitTimes.clear();
    _splitTimes.reserve(animation->getFrames().size());
    for (AnimationFrame* frame : animation->getFrames()) {
        _splitTimes.push_back((accumulatedUnits * unit) / singleDuration);
        accumulatedUnits += frame->getDelayUnits();
    }
    return true;
}

void Animate::setAnimation(Animation* animation)
{
    if (_animation == animation)
        return;
    _animation = animation;
}

Animate* Animate::clone() const
{
    return _animation ? Animate::create(_animation->clone()) : nullptr;
}

Animate* Animate::reverse() const
{
    if (!_animation)
        return nullptr;
    const Vector<AnimationFrame*>& frames = _animation->getFrames();
    Vector<AnimationFrame*> reversed(frames.size());
    for (auto it = frames.rbegin(); it != frames.rend(); ++it) {
        if (!*it)
            break;
        reversed.pushBack((*it)->clone());
    }
    Animation* animation = Animation::create(reversed, _animation->getDelayPerUnit(), _animation->getLoops());
    if (!animation)
        return nullptr;
    animation->setRestoreOriginalFrame(_animation->getRestoreOriginalFrame());
    return Animate::create(animation);
}

void Animate::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    _origFrame = nullptr;
    // Frames are shown only on a sprite; on any other node (a script can run this on one) the
    // animation runs its time and its frame events and shows nothing.
    auto* sprite = dynamic_cast<Sprite*>(target);
    if (_animation && _animation->getRestoreOriginalFrame() && sprite)
        _origFrame = sprite->getSpriteFrame();
    _nextFrame = 0;
    _executedLoops = 0;
}

void Animate::stop()
{
    if (_animation && _animation->getRestoreOriginalFrame() && _origFrame)
        if (auto* sprite = dynamic_cast<Sprite*>(_target))
            sprite->setSpriteFrame(_origFrame);
    ActionInterval::stop();
}

void Animate::update(float t)
{
    if (!_animation || !_target)
        return;

    // Below 1 the progress is mapped into the current loop; at 1 the last loop ends on its
    // last frame.
    if (t < 1.0f) {
        const float loops = static_cast<float>(_animation->getLoops());
        const float scaled = t * loops;
        // Negative progress (an overshooting ease) lies in the first loop.
        const unsigned int loopNumber = scaled > 0.0f ? static_cast<unsigned int>(scaled) : 0u;
        if (loopNumber > _executedLoops) {
            _nextFrame = 0;
            ++_executedLoops;
        }
        t = std::fmod(scaled, 1.0f);
    }

    // A listener may stop this action or drop the animation while a frame is announced: the
    // animation is kept for the loop, and the loop ends once the action has no target.
    RefPtr<Animation> animation = _animation;
    for (size_t i = static_cast<size_t>(_nextFrame); _target; ++i) {
        const Vector<AnimationFrame*>& frames = animation->getFrames();
        // Frames added after the split times were worked out have none and are not shown.
        if (i >= frames.size() || i >= _splitTimes.size() || _splitTimes[i] > t)
            break;
        AnimationFrame* frame = frames.at(i);
        _currFrameIndex = static_cast<int>(i);
        if (auto* sprite = dynamic_cast<Sprite*>(_target))
            sprite->setSpriteFrame(frame->getSpriteFrame());
        _nextFrame = static_cast<int>(i) + 1;

        const ValueMap& userInfo = frame->getUserInfo();
        if (!userInfo.empty()) {
            if (!_frameDisplayedEvent)
                _frameDisplayedEvent = RefPtr<EventCustom>::adopt(
                    new (std::nothrow) EventCustom("CCAnimationFrameDisplayedNotification"));
            if (_frameDisplayedEvent) {
                _frameDisplayedInfo.target = _target;
                _frameDisplayedInfo.userInfo = &userInfo;
                _frameDisplayedEvent->setUserData(&_frameDisplayedInfo);
                RefPtr<AnimationFrame> keepFrame = frame;
                FrameServices::getEventDispatcher()->dispatchEvent(_frameDisplayedEvent);
            }
        }
    }
}

} // namespace engine
