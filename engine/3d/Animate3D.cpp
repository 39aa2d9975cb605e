// engine::Animate3D: creation over a window of an animation, its speed, weight and quality
// settings, the start and stop, and the update that samples the curves into the bones and nodes.
//
// Sections: [Creation] [Settings] [Starting and stopping] [Update]
#include "3d/Animate3D.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>
#include <vector>

#include "3d/Skeleton3D.h"
#include "3d/Sprite3D.h"
#include "foundation/base/Configuration.h"
#include "foundation/base/FrameServices.h"
#include "foundation/events/EventCustom.h"
#include "foundation/events/EventDispatcher.h"
#include "foundation/math/Mat4.h"
#include "scene/Node.h"
#include "scene/actions/ActionManager.h"

namespace engine {

namespace {
const char* const kDisplayedEventName = "CCAnimate3DDisplayedNotification";

Animate3DQuality configuredQuality()
{
    return static_cast<Animate3DQuality>(Configuration::getInstance()->getAnimate3DQuality());
}

void eraseIfIs(std::unordered_map<Node*, Animate3D*>& map, Node* target, const Animate3D* action)
{
    auto found = map.find(target);
    if (found != map.end() && found->second == action)
        map.erase(found);
}

// The part of a cross-fade done after `seconds`; a transition time set to 0 during the fade ends it.
float fadeFraction(float seconds)
{
    const float transition = Animate3D::getTransitionTime();
    return transition > 0.0f ? seconds / transition : 1.0f;
}
} // namespace

float Animate3D::_transTime = 0.1f;
uint64_t Animate3D::s_updates = 1;
std::unordered_map<Node*, Animate3D*> Animate3D::s_fadeInAnimates;
std::unordered_map<Node*, Animate3D*> Animate3D::s_fadeOutAnimates;
std::unordered_map<Node*, Animate3D*> Animate3D::s_runningAnimates;

// ---- [Creation] ---------------------------------------------------------------------------------

Animate3D* Animate3D::create(Animation3D* animation)
{
    auto* animate = new (std::nothrow) Animate3D();
    return autoreleaseOrDelete(animate, animate && animate->init(animation));
}

Animate3D* Animate3D::create(Animation3D* animation, float fromTime, float duration)
{
    auto* animate = new (std::nothrow) Animate3D();
    return autoreleaseOrDelete(animate, animate && animate->init(animation, fromTime, duration));
}

Animate3D* Animate3D::createWithFrames(Animation3D* animation, int startFrame, int endFrame, float frameRate)
{
    auto* animate = new (std::nothrow) Animate3D();
    return autoreleaseOrDelete(
        animate, animate && animate->initWithFrames(animation, startFrame, endFrame, frameRate));
}

Animate3D::Animate3D()
{
    _boneCurves.max_load_factor(1.0f);
    _nodeCurves.max_load_factor(1.0f);
    _keyFrameUserInfos.max_load_factor(1.0f);
    _keyFrameEvent.max_load_factor(1.0f);
    _displayedEventInfo.max_load_factor(1.0f);
}

Animate3D::~Animate3D()
{
    removeFromMap();
}

bool Animate3D::init(Animation3D* animation)
{
    if (!animation)
        return false;
    _animation = animation;
    initWithDuration(animation->getDuration());
    _originInterval = animation->getDuration();
    setQuality(configuredQuality());
    return true;
}

bool Animate3D::init(Animation3D* animation, float fromTime, float duration)
{
    if (!animation)
        return false;
    const float fullDuration = animation->getDuration();
    if (duration > fullDuration - fromTime)
        duration = fullDuration - fromTime;
    // A zero-length animation has no fractions: the window is the whole (empty) animation.
    if (fullDuration > 0.0f) {
        _start = fromTime / fullDuration;
        _last = duration / fullDuration;
    } else {
        _start = 0.0f;
        _last = 1.0f;
    }
    initWithDuration(duration);
    _originInterval = duration;
    _animation = animation;
    setQuality(configuredQuality());
    return true;
}

bool Animate3D::initWithFrames(Animation3D* animation, int startFrame, int endFrame, float frameRate)
{
    _frameRate = frameRate;
    // The difference is taken in 64-bit integers: frames at opposite ends of the int range
    // overflow an int.
    const int64_t frames = static_cast<int64_t>(endFrame) - startFrame;
    return init(animation, static_cast<float>(startFrame) / frameRate,
                static_cast<float>(frames) / frameRate);
}

Animate3D* Animate3D::clone() const
{
    Animate3D* copy = Animate3D::create(_animation);
    if (!copy)
        return nullptr;
    copy->_absSpeed = _absSpeed;
    copy->_weight = _weight;
    copy->_elapsed = _elapsed;
    copy->_start = _start;
    copy->_last = _last;
    copy->_playReverse = _playReverse;
    copy->setDuration(_duration);
    copy->setOriginInterval(_originInterval);
    return copy;
}

Animate3D* Animate3D::reverse() const
{
    Animate3D* copy = clone();
    if (copy)
        copy->_playReverse = !copy->_playReverse;
    return copy;
}

// ---- [Settings] ---------------------------------------------------------------------------------

void Animate3D::setSpeed(float speed)
{
    _absSpeed = std::fabs(speed);
    _playReverse = speed < 0.0f;
    _duration = _originInterval / _absSpeed;
}

void Animate3D::setWeight(float weight)
{
    _weight = std::fabs(weight);
}

void Animate3D::setQuality(Animate3DQuality quality)
{
    if (quality == Animate3DQuality::QUALITY_LOW) {
        _translateEvaluate = EvaluateType::INT_NEAR;
        _roteEvaluate = EvaluateType::INT_NEAR;
        _scaleEvaluate = EvaluateType::INT_NEAR;
    } else if (quality == Animate3DQuality::QUALITY_HIGH) {
        _translateEvaluate = EvaluateType::INT_LINEAR;
        _roteEvaluate = EvaluateType::INT_QUAT_SLERP;
        _scaleEvaluate = EvaluateType::INT_LINEAR;
    }
    _quality = quality;
}

void Animate3D::setKeyFrameUserInfo(int keyFrame, const ValueMap& userInfo)
{
    _keyFrameUserInfos[keyFrame] = userInfo;
}

void Animate3D::setTransitionTime(float transTime)
{
    if (transTime >= 0.0f)
        _transTime = transTime;
}

// ---- [Starting and stopping] --------------------------------------------------------------------

Node* Animate3D::findChildByNameRecursively(Node* node, const std::string& name)
{
    if (!node)
        return nullptr;
    if (node->getName() == name)
        return node;
    for (Node* child : node->getChildren()) {
        if (Node* found = findChildByNameRecursively(child, name))
            return found;
    }
    return nullptr;
}

void Animate3D::mapCurves(Node* target)
{
    _boneCurves.clear();
    _nodeCurves.clear();
    if (!_animation || !target)
        return;

    auto mapNode = [&](const std::string& name) {
        Node* node = target->getName() == name ? target : findChildByNameRecursively(target, name);
        if (!node)
            return;
        if (Animation3D::Curve* curve = _animation->getBoneCurveByName(name))
            _nodeCurves[node] = curve;
    };

    if (auto* sprite = dynamic_cast<Sprite3D*>(target)) {
        Skeleton3D* skeleton = sprite->getSkeleton();
        if (!skeleton)
            return;
        for (const auto& [name, curve] : _animation->getBoneCurves()) {
            if (Bone3D* bone = skeleton->getBoneByName(name))
                _boneCurves[bone] = curve;
            else
                mapNode(name);
        }
        return;
    }
    for (const auto& entry : _animation->getBoneCurves())
        mapNode(entry.first);
}

void Animate3D::startWithTarget(Node* target)
{
    // A repeat starts its animate again at once after the update that ended a cycle, with no other
    // animate updated in between (a Repeat stops it first): the restart carries on the share of the
    // target's weight the animate had, so that one faded out stays out and one fading in goes on.
    const bool restart = target && target == _originalTarget && _cycleEndedAt == s_updates;
    _cycleEndedAt = 0;
    const bool remap = _target != target;
    // The bookkeeping names an animate under its own target only: moving to another node (one
    // that a script starts it on after it was taken off the first) leaves the first's entries.
    if (remap)
        removeFromMap();
    ActionInterval::startWithTarget(target);
    if (remap)
        mapCurves(target);
    _fadeMark = 0.0f;
    _pass = ActionManager::updatesBegun();
    if (restart) {
        rejoinFades();
        return;
    }

    auto running = s_runningAnimates.find(target);
    if (running != s_runningAnimates.end()) {
        Animate3D* other = running->second;
        if (other == this)
            return;
        if (_transTime < 0.001f) {
            s_runningAnimates[target] = this;
            _state = Animate3DState::Running;
            _weight = 1.0f;
        } else {
            s_fadeOutAnimates[target] = other;
            other->_state = Animate3DState::FadeOut;
            other->_accTransTime = 0.0f;
            other->_weight = 1.0f;
            other->_lastTime = 0.0f;
            s_fadeInAnimates[target] = this;
            _state = Animate3DState::FadeIn;
            _accTransTime = 0.0f;
            _weight = 0.0f;
            _lastTime = 0.0f;
        }
        return;
    }
    s_fadeInAnimates.erase(target);
    s_runningAnimates[target] = this;
    _state = Animate3DState::Running;
    _weight = 1.0f;
}

void Animate3D::rejoinFades()
{
    switch (_state) {
    case Animate3DState::Running:
        s_runningAnimates.emplace(_target, this);
        break;
    case Animate3DState::FadeIn:
        s_fadeInAnimates.emplace(_target, this);
        break;
    case Animate3DState::FadeOut:
        // Out already: the weight went to another, which keeps it.
        if (_weight <= 0.0f)
            break;
        s_fadeOutAnimates.emplace(_target, this);
        s_runningAnimates.emplace(_target, this);
        break;
    }
}

void Animate3D::stop()
{
    removeFromMap();
    ActionInterval::stop();
}

void Animate3D::targetGoing(Node* node)
{
    if (_target == node)
        removeFromMap();
    _boneCurves.clear();
    _nodeCurves.clear();
}

void Animate3D::removeFromMap()
{
    if (!_target)
        return;
    eraseIfIs(s_fadeInAnimates, _target, this);
    eraseIfIs(s_fadeOutAnimates, _target, this);
    eraseIfIs(s_runningAnimates, _target, this);
}

// ---- [Update] -----------------------------------------------------------------------------------

void Animate3D::update(float t)
{
    if (!_target)
        return;
    ++s_updates;
    _cycleEndedAt = t >= 1.0f ? s_updates : 0;
    const uint64_t pass = ActionManager::updatesBegun();
    if (pass != _pass) {
        _previousPass = _pass;
        _pass = pass;
    }

    // The two sides of a cross-fade share one clock, the time the fading-out animate has played
    // since the fade began, counted from progress within each cycle: the fading-in one, stepped
    // after it, takes the rest of the weight, so the two always sum to 1.
    const float played = (t - _fadeMark) * getDuration();
    _fadeMark = t;
    if (_state == Animate3DState::FadeOut) {
        _accTransTime = std::max(0.0f, _accTransTime + played);
        _weight = std::clamp(1.0f - fadeFraction(_accTransTime), 0.0f, 1.0f);
        if (_weight <= 0.0f) {
            _accTransTime = _transTime;
            _weight = 0.0f;
            // Only the side the fade-out map names hands its partner the whole weight: one that a
            // repeat keeps stepping after its fade ended must not end a later fade.
            auto fadingOut = s_fadeOutAnimates.find(_target);
            if (fadingOut != s_fadeOutAnimates.end() && fadingOut->second == this) {
                s_fadeOutAnimates.erase(fadingOut);
                auto fadingIn = s_fadeInAnimates.find(_target);
                if (fadingIn != s_fadeInAnimates.end())
                    fadingIn->second->_accTransTime = _transTime;
            }
            auto holds = [this](std::unordered_map<Node*, Animate3D*>& map) {
                auto found = map.find(_target);
                if (found == map.end() || found->second == this)
                    return false;
                if (!lagsBehind(found->second))
                    return true;
                map.erase(found);
                return false;
            };
            if (holds(s_runningAnimates) || holds(s_fadeInAnimates)) {
                _target->stopAction(this);
                return;
            }
            // The one this handed its weight to has gone (stopped, freed or taken off), and this one
            // still runs (a repeat steps it, or nothing took the weight): it drives the target alone.
            _state = Animate3DState::Running;
            _weight = 1.0f;
            s_runningAnimates[_target] = this;
        }
    } else if (_state == Animate3DState::FadeIn) {
        Animate3D* fadingOut = nullptr;
        auto mine = s_fadeInAnimates.find(_target);
        auto other = s_fadeOutAnimates.find(_target);
        if (mine != s_fadeInAnimates.end() && mine->second == this && other != s_fadeOutAnimates.end() &&
            other->second->_state == Animate3DState::FadeOut) {
            fadingOut = other->second;
            if (lagsBehind(fadingOut)) {
                // The game took it off and kept it: this one fades in by itself.
                eraseIfIs(s_runningAnimates, _target, fadingOut);
                s_fadeOutAnimates.erase(other);
                fadingOut = nullptr;
            }
        }
        if (fadingOut) {
            _accTransTime = fadingOut->_accTransTime;
            _weight = 1.0f - fadingOut->_weight;
        } else {
            // The other side went first (it ended or was stopped): this one goes on by itself.
            _accTransTime = std::max(0.0f, _accTransTime + played);
            _weight = std::clamp(fadeFraction(_accTransTime), 0.0f, 1.0f);
        }
        if (_weight >= 1.0f) {
            _accTransTime = _transTime;
            _weight = 1.0f;
            _state = Animate3DState::Running;
            s_fadeInAnimates.erase(_target);
            s_runningAnimates[_target] = this;
        }
    }

    const float previous = _lastTime;
    _lastTime = t;

    if (_quality == Animate3DQuality::QUALITY_NONE || _weight <= 0.0f)
        return;

    auto fraction = [this](float x) { return _start + _last * (_playReverse ? 1.0f - x : x); };
    const float current = fraction(t);

    float translate[3];
    float rotate[4];
    float scale[3];
    for (const auto& [bone, curve] : _boneCurves) {
        // Each bone gets only its own components: a bone without a rotation curve keeps its
        // blend state's default, not the rotation of the bone before it.
        const float* trans = nullptr;
        const float* rot = nullptr;
        const float* scl = nullptr;
        if (curve->translateCurve) {
            curve->translateCurve->evaluate(current, translate, _translateEvaluate);
            trans = translate;
        }
        if (curve->rotCurve) {
            curve->rotCurve->evaluate(current, rotate, _roteEvaluate);
            rot = rotate;
        }
        if (curve->scaleCurve) {
            curve->scaleCurve->evaluate(current, scale, _scaleEvaluate);
            scl = scale;
        }
        bone->setAnimationValue(trans, rot, scl, this, _weight);
    }

    for (const auto& [node, curve] : _nodeCurves) {
        Mat4 transform;
        if (curve->translateCurve) {
            curve->translateCurve->evaluate(current, translate, _translateEvaluate);
            transform.translate(translate[0], translate[1], translate[2]);
        }
        if (curve->rotCurve) {
            curve->rotCurve->evaluate(current, rotate, _roteEvaluate);
            transform.rotate(Quaternion(rotate[0], rotate[1], rotate[2], rotate[3]));
        }
        if (curve->scaleCurve) {
            curve->scaleCurve->evaluate(current, scale, _scaleEvaluate);
            transform.scale(scale[0], scale[1], scale[2]);
        }
        node->setAdditionalTransform(&transform);
    }

    if (!_keyFrameUserInfos.empty())
        dispatchKeyFrameEvents(current, fraction(previous));
}

void Animate3D::dispatchKeyFrameEvents(float currentFraction, float previousFraction)
{
    const float keyTime = currentFraction * getDuration() * _frameRate;
    const float preKeyTime = previousFraction * getDuration() * _frameRate;

    std::vector<Animate3DDisplayedEventInfo*> passed;
    for (const auto& [frame, userInfo] : _keyFrameUserInfos) {
        const float f = static_cast<float>(frame);
        const bool forward = preKeyTime <= f && f < keyTime;
        const bool backward = keyTime <= f && f < preKeyTime;
        if (!forward && !backward)
            continue;
        RefPtr<EventCustom>& event = _keyFrameEvent[frame];
        if (!event)
            event = RefPtr<EventCustom>::adopt(new EventCustom(kDisplayedEventName));
        Animate3DDisplayedEventInfo& info = _displayedEventInfo[frame];
        info.frame = frame;
        info.target = _target;
        info.userInfo = &userInfo;
        event->setUserData(&info);
        passed.push_back(&info);
    }
    if (passed.empty())
        return;
    std::sort(passed.begin(), passed.end(),
              [this](const Animate3DDisplayedEventInfo* a, const Animate3DDisplayedEventInfo* b) {
                  return _playReverse ? a->frame > b->frame : a->frame < b->frame;
              });
    EventDispatcher* dispatcher = FrameServices::getEventDispatcher();
    if (!dispatcher)
        return;
    // Collected first and sent afterwards: a listener may change the user infos of this action.
    std::vector<EventCustom*> events;
    events.reserve(passed.size());
    for (const Animate3DDisplayedEventInfo* info : passed)
        events.push_back(_keyFrameEvent[info->frame]);
    RefPtr<Animate3D> keep = this;
    for (EventCustom* event : events)
        dispatcher->dispatchEvent(event);
}

} // namespace engine
