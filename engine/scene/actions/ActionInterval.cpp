// The interval actions: composition (pairs folded from lists, the split of a sequence, the
// repetition bookkeeping, endless cycles with carried-over time) and the node transforms and
// properties, which capture their start values when started and write through the node's
// setters on every update; and Animate, which steps through a frame animation.
//
// Sections: [Sequence] [Spawn] [Repeat] [RepeatForever] [DelayTime] [ReverseTime] [TargetedAction]
// [ExtraAction] [MoveBy, MoveTo] [RotateTo, RotateBy] [ScaleTo, ScaleBy] [SkewTo, SkewBy]
// [JumpBy, JumpTo] [BezierBy, BezierTo] [Blink] [FadeTo, FadeIn, FadeOut] [TintTo, TintBy]
// [ActionFloat] [Animate]
#include "scene/actions/ActionInterval.h"

#include <cfloat>
#include <cmath>
#include <cstdarg>
#include <new>
#include <typeinfo>
#include <utility>

#include "foundation/base/FrameServices.h"
#include "foundation/base/Log.h"
#include "foundation/events/EventCustom.h"
#include "foundation/events/EventDispatcher.h"
#include "scene/Animation.h"
#include "scene/Node.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrame.h"
#include "scene/actions/TweenFunction.h"

namespace engine {

namespace {

// Colour channels and opacities are bytes; a value an overshooting ease or a large tint pushes
// out of 0..255 is clamped (converting such a float to an unsigned byte is undefined), and in
// range the value is truncated, not rounded. NaN gives 0.
uint8_t intervalActionToByte(float value)
{
    if (!(value > 0.0f))
        return 0;
    if (value >= 255.0f)
        return 255;
    return static_cast<uint8_t>(value);
}

// An instant action does its whole work on every update it receives. The composites that hand
// every update to their inner actions (spawns, reversed and targeted actions) give an instant
// one a single update per start, so that a callback inside them runs once.
bool intervalActionIsInstant(const FiniteTimeAction* action)
{
    return dynamic_cast<const ActionInstant*>(action) != nullptr;
}

// The pair action `Pair` (Sequence or Spawn) of a null-terminated argument list, nested from the
// left; a single action is paired with an ExtraAction.
template <class Pair> Pair* intervalActionPairList(FiniteTimeAction* action1, va_list params)
{
    Pair* result = nullptr;
    bool single = true;
    FiniteTimeAction* previous = action1;
    while (FiniteTimeAction* next = va_arg(params, FiniteTimeAction*)) {
        single = false;
        result = Pair::createWithTwoActions(previous, next);
        previous = result;
    }
    if (single)
        result = Pair::createWithTwoActions(action1, ExtraAction::create());
    return result;
}

// Initialises `pair` with the actions of `list` nested from the left: all but the last are
// folded into new pairs, which `pair` then joins with the last one.
template <class Pair> bool intervalActionInitPairs(Pair* pair, const Vector<FiniteTimeAction*>& list)
{
    const size_t count = list.size();
    if (count == 0)
        return true;
    if (count == 1)
        return pair->initWithTwoActions(list.at(0), ExtraAction::create());

    FiniteTimeAction* previous = list.at(0);
    for (size_t i = 1; i < count - 1 && previous; ++i)
        previous = Pair::createWithTwoActions(previous, list.at(i));
    return pair->initWithTwoActions(previous, list.at(count - 1));
}

} // namespace

// ---- [Sequence] ---------------------------------------------------------------------------------

Sequence* Sequence::create(FiniteTimeAction* action1, ...)
{
    if (!action1)
        return nullptr;
    va_list params;
    va_start(params, action1);
    Sequence* result = intervalActionPairList<Sequence>(action1, params);
    va_end(params);
    return result;
}

Sequence* Sequence::create(const Vector<FiniteTimeAction*>& arrayOfActions)
{
    if (arrayOfActions.empty())
        return nullptr;
    auto* ret = new (std::nothrow) Sequence();
    return autoreleaseOrDelete(ret, ret && ret->init(arrayOfActions));
}

Sequence* Sequence::createWithTwoActions(FiniteTimeAction* actionOne, FiniteTimeAction* actionTwo)
{
    auto* ret = new (std::nothrow) Sequence();
    return autoreleaseOrDelete(ret, ret && ret->initWithTwoActions(actionOne, actionTwo));
}

Sequence::~Sequence()
{
    for (FiniteTimeAction*& action : _actions)
        dropAction(action);
}

bool Sequence::init(const Vector<FiniteTimeAction*>& arrayOfActions)
{
    return intervalActionInitPairs(this, arrayOfActions);
}

bool Sequence::initWithTwoActions(FiniteTimeAction* actionOne, FiniteTimeAction* actionTwo)
{
    if (!actionOne || !actionTwo || !takeNestingDepth({actionOne, actionTwo}, "Sequence::initWithTwoActions"))
        return false;
    ActionInterval::initWithDuration(actionOne->getDuration() + actionTwo->getDuration());
    holdAction(_actions[0], actionOne);
    holdAction(_actions[1], actionTwo);
    _plainHalf[0] = isPlainSequence(actionOne);
    _plainHalf[1] = isPlainSequence(actionTwo);
    return true;
}

Sequence* Sequence::clone() const
{
    if (!_actions[0] || !_actions[1]) {
        auto* empty = new (std::nothrow) Sequence();
        return autoreleaseOrDelete(empty, empty != nullptr);
    }
    return createWithTwoActions(_actions[0]->clone(), _actions[1]->clone());
}

Sequence* Sequence::reverse() const
{
    if (!_actions[0] || !_actions[1])
        return nullptr;
    return createWithTwoActions(_actions[1]->reverse(), _actions[0]->reverse());
}

void Sequence::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    _split = _actions[0] ? _actions[0]->getDuration() / _duration : 0.0f;
    _last = -1;
}

void Sequence::stop()
{
    if (_last != -1 && _actions[_last])
        _actions[_last]->stop();
    ActionInterval::stop();
}

bool Sequence::isPlainSequence(const FiniteTimeAction* action)
{
    return action && typeid(*action) == typeid(Sequence);
}

void Sequence::update(float t)
{
    // A nested pair whose running half is again a plain sequence would call this same function
    // through two virtual calls per level (its isDone and its update); the loop descends into
    // it directly instead, with the same arithmetic and the same order of effects. Each level
    // it passed through records its half again once the levels below have run, as the nested
    // calls would on their way back.
    constexpr int kMaxLevels = 16;
    Sequence* passed[kMaxLevels];
    int halves[kMaxLevels];
    int depth = 0;
    Sequence* sequence = this;
    float time = t;
    while (sequence->_actions[0] && sequence->_actions[1]) {
        const int found = time < sequence->_split ? 0 : 1;
        if (found != sequence->_last || !sequence->_plainHalf[found] ||
            sequence->_scriptType == kScriptTypeJavascript || depth == kMaxLevels) {
            sequence->updateHalves(time);
            break;
        }
        auto* inner = static_cast<Sequence*>(sequence->_actions[found]);
        if (inner->_elapsed >= inner->_duration) // its isDone, without the call
            break;
        const float split = sequence->_split;
        time = found == 0 ? (split != 0.0f ? time / split : 1.0f)
                          : (split == 1.0f ? 1.0f : (time - split) / (1.0f - split));
        passed[depth] = sequence;
        halves[depth++] = found;
        sequence = inner;
    }
    while (depth > 0) {
        --depth;
        passed[depth]->_last = halves[depth];
    }
}

void Sequence::updateHalves(float t)
{
    int found;
    float newT;
    if (t < _split) {
        found = 0;
        newT = _split != 0.0f ? t / _split : 1.0f;
        if (_last == 1) {
            // Time went back past the split: the second half is rewound and stopped.
            updateWithScriptHook(_actions[1], 0.0f);
            _actions[1]->stop();
        }
    } else {
        found = 1;
        newT = _split == 1.0f ? 1.0f : (t - _split) / (1.0f - _split);
        if (_last == -1) {
            // The first update already lies past the split: the first half never ran.
            _actions[0]->startWithTarget(_target);
        }
        if (_last == -1 || _last == 0) {
            // The first half always finishes before the second begins, however long the frame.
            updateWithScriptHook(_actions[0], 1.0f);
            _actions[0]->stop();
        }
    }

    FiniteTimeAction* active = _actions[found];
    if (found == _last && active->isDone())
        return;
    if (found != _last)
        active->startWithTarget(_target);
    updateWithScriptHook(active, newT);
    _last = found;
}

// ---- [Spawn] ------------------------------------------------------------------------------------

Spawn* Spawn::create(FiniteTimeAction* action1, ...)
{
    if (!action1)
        return nullptr;
    va_list params;
    va_start(params, action1);
    Spawn* result = intervalActionPairList<Spawn>(action1, params);
    va_end(params);
    return result;
}

Spawn* Spawn::create(const Vector<FiniteTimeAction*>& arrayOfActions)
{
    if (arrayOfActions.empty())
        return nullptr;
    auto* ret = new (std::nothrow) Spawn();
    return autoreleaseOrDelete(ret, ret && ret->init(arrayOfActions));
}

Spawn* Spawn::createWithTwoActions(FiniteTimeAction* action1, FiniteTimeAction* action2)
{
    auto* ret = new (std::nothrow) Spawn();
    return autoreleaseOrDelete(ret, ret && ret->initWithTwoActions(action1, action2));
}

Spawn::~Spawn()
{
    dropAction(_one);
    dropAction(_two);
}

bool Spawn::init(const Vector<FiniteTimeAction*>& arrayOfActions)
{
    return intervalActionInitPairs(this, arrayOfActions);
}

bool Spawn::initWithTwoActions(FiniteTimeAction* action1, FiniteTimeAction* action2)
{
    if (!action1 || !action2)
        return false;
    const float d1 = action1->getDuration();
    const float d2 = action2->getDuration();

    FiniteTimeAction* one = action1;
    FiniteTimeAction* two = action2;
    if (d1 > d2)
        two = Sequence::createWithTwoActions(action2, DelayTime::create(d1 - d2));
    else if (d1 < d2)
        one = Sequence::createWithTwoActions(action1, DelayTime::create(d2 - d1));
    if (!one || !two || !takeNestingDepth({one, two}, "Spawn::initWithTwoActions"))
        return false;
    ActionInterval::initWithDuration(std::fmax(d1, d2));
    holdAction(_one, one);
    holdAction(_two, two);
    return true;
}

Spawn* Spawn::clone() const
{
    if (!_one || !_two) {
        auto* empty = new (std::nothrow) Spawn();
        return autoreleaseOrDelete(empty, empty != nullptr);
    }
    return createWithTwoActions(_one->clone(), _two->clone());
}

Spawn* Spawn::reverse() const
{
    if (!_one || !_two)
        return nullptr;
    return createWithTwoActions(_one->reverse(), _two->reverse());
}

void Spawn::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    _oneIsInstant = intervalActionIsInstant(_one);
    _twoIsInstant = intervalActionIsInstant(_two);
    _oneRan = _twoRan = false;
    if (_one)
        _one->startWithTarget(target);
    if (_two)
        _two->startWithTarget(target);
}

void Spawn::stop()
{
    if (_one)
        _one->stop();
    if (_two)
        _two->stop();
    ActionInterval::stop();
}

void Spawn::update(float t)
{
    if (_one && !_oneRan) {
        updateWithScriptHook(_one, t);
        _oneRan = _oneIsInstant;
    }
    if (_two && !_twoRan) {
        updateWithScriptHook(_two, t);
        _twoRan = _twoIsInstant;
    }
}

// ---- [Repeat] -----------------------------------------------------------------------------------

Repeat* Repeat::create(FiniteTimeAction* action, unsigned int times)
{
    auto* ret = new (std::nothrow) Repeat();
    return autoreleaseOrDelete(ret, ret && ret->initWithAction(action, times));
}

Repeat::~Repeat()
{
    dropAction(_innerAction);
}

bool Repeat::initWithAction(FiniteTimeAction* action, unsigned int times)
{
    if (!action || !takeNestingDepth({action}, "Repeat::initWithAction"))
        return false;
    ActionInterval::initWithDuration(action->getDuration() * static_cast<float>(times));
    _times = times;
    holdAction(_innerAction, action);
    _actionInstant = dynamic_cast<ActionInstant*>(action) != nullptr;
    _total = 0;
    return true;
}

void Repeat::setInnerAction(FiniteTimeAction* action)
{
    if (_innerAction == action || !takeNestingDepth({action}, "Repeat::setInnerAction"))
        return;
    holdAction(_innerAction, action);
}

Repeat* Repeat::clone() const
{
    return _innerAction ? Repeat::create(_innerAction->clone(), _times) : nullptr;
}

Repeat* Repeat::reverse() const
{
    return _innerAction ? Repeat::create(_innerAction->reverse(), _times) : nullptr;
}

void Repeat::startWithTarget(Node* target)
{
    _total = 0;
    _nextDt = _innerAction ? _innerAction->getDuration() / _duration : 0.0f;
    ActionInterval::startWithTarget(target);
    if (_innerAction)
        _innerAction->startWithTarget(target);
}

void Repeat::stop()
{
    if (_innerAction)
        _innerAction->stop();
    ActionInterval::stop();
}

namespace {

// The bound on the repetitions of one step (see Repeat): the Repeat that may stop at it now (the
// one stepped, then the Repeat nested directly in the one running), what is left of the bound,
// and whether a Repeat stopped at it in this step. Actions run on the main thread only.
const Repeat* repeatBounded = nullptr;
unsigned int repeatRepetitionsLeft = 0;
bool repeatStoppedAtBound = false;

// Whether another repetition fits in the step under way; false stops the Repeat asking (and
// those it is nested in) there.
bool repeatTakeRepetition()
{
    if (repeatRepetitionsLeft > 0) {
        --repeatRepetitionsLeft;
        return true;
    }
    repeatStoppedAtBound = true;
    return false;
}

// While a bounded Repeat runs its inner action, the inner action is the one that may stop.
class RepeatBoundScope {
public:
    explicit RepeatBoundScope(const Repeat* inner) : _saved(repeatBounded) { repeatBounded = inner; }
    ~RepeatBoundScope() { repeatBounded = _saved; }
    RepeatBoundScope(const RepeatBoundScope&) = delete;
    RepeatBoundScope& operator=(const RepeatBoundScope&) = delete;

private:
    const Repeat* _saved;
};

} // namespace

void Repeat::step(float dt)
{
    const Repeat* savedBounded = repeatBounded;
    const unsigned int savedLeft = repeatRepetitionsLeft;
    const bool savedStopped = repeatStoppedAtBound;
    repeatBounded = this;
    repeatRepetitionsLeft = kMaxRepetitionsPerStep;
    repeatStoppedAtBound = false;
    ActionInterval::step(dt);
    if (repeatStoppedAtBound && !_toldOfBound) {
        _toldOfBound = true;
        log("Repeat: more than %u repetitions fell in one frame; the rest run in the frames that follow",
            kMaxRepetitionsPerStep);
    }
    repeatBounded = savedBounded;
    repeatRepetitionsLeft = savedLeft;
    repeatStoppedAtBound = savedStopped;
}

void Repeat::update(float dt)
{
    // Zero repetitions run nothing at all: not even the first update of the inner action, which
    // for a sequence starting with an instant action would already run that action once.
    if (!_innerAction || _times == 0)
        return;

    const bool bounded = repeatBounded == this;
    // A repetition that a nested Repeat stopped in the middle of is neither counted nor
    // restarted: it goes on at the next step.
    RepeatBoundScope scope(bounded ? dynamic_cast<Repeat*>(_innerAction) : nullptr);
    const float share = _innerAction->getDuration() / _duration;
    if (dt >= _nextDt) {
        while (_total < _times) {
            if (bounded && !repeatTakeRepetition())
                return;
            updateWithScriptHook(_innerAction, 1.0f);
            if (bounded && repeatStoppedAtBound)
                return;
            ++_total;
            _innerAction->stop();
            _innerAction->startWithTarget(_target);
            _nextDt = share * static_cast<float>(_total + 1);
            if (_nextDt > dt)
                break;
        }
        // Float rounding may leave the last repetition a hair short of the end.
        if (std::fabs(dt - 1.0f) < FLT_EPSILON && _total < _times) {
            if (bounded && !repeatTakeRepetition())
                return;
            updateWithScriptHook(_innerAction, 1.0f);
            if (bounded && repeatStoppedAtBound)
                return;
            ++_total;
        }
        if (_actionInstant)
            return;
        if (_total == _times)
            _innerAction->stop();
        else
            // The time past the last boundary, in the inner action's own progress (the share of
            // one repetition scales it back up), so the frame that crosses a boundary lands
            // where its neighbours do.
            updateWithScriptHook(_innerAction, (dt - (_nextDt - share)) / share);
    } else {
        updateWithScriptHook(_innerAction, std::fmod(dt * static_cast<float>(_times), 1.0f));
    }
}

bool Repeat::isDone() const
{
    return _total == _times;
}

// ---- [RepeatForever] ----------------------------------------------------------------------------

RepeatForever* RepeatForever::create(ActionInterval* action)
{
    auto* ret = new (std::nothrow) RepeatForever();
    return autoreleaseOrDelete(ret, ret && ret->initWithAction(action));
}

RepeatForever::~RepeatForever()
{
    dropAction(_innerAction);
}

bool RepeatForever::initWithAction(ActionInterval* action)
{
    if (!action || !takeNestingDepth({action}, "RepeatForever::initWithAction"))
        return false;
    holdAction(_innerAction, action);
    return true;
}

void RepeatForever::setInnerAction(ActionInterval* action)
{
    if (_innerAction == action || !takeNestingDepth({action}, "RepeatForever::setInnerAction"))
        return;
    holdAction(_innerAction, action);
}

RepeatForever* RepeatForever::clone() const
{
    return _innerAction ? RepeatForever::create(_innerAction->clone()) : nullptr;
}

RepeatForever* RepeatForever::reverse() const
{
    return _innerAction ? RepeatForever::create(_innerAction->reverse()) : nullptr;
}

void RepeatForever::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    if (_innerAction)
        _innerAction->startWithTarget(target);
}

void RepeatForever::step(float dt)
{
    if (!_innerAction)
        return;
    _innerAction->step(dt);
    if (!_innerAction->isDone())
        return;
    // The time the cycle overshot goes into the next one, so the phase is kept.
    const float duration = _innerAction->getDuration();
    float diff = _innerAction->getElapsed() - duration;
    if (diff > duration)
        diff = std::fmod(diff, duration);
    _innerAction->startWithTarget(_target);
    _innerAction->step(0.0f);
    _innerAction->step(diff);
}

bool RepeatForever::isDone() const
{
    return false;
}

// ---- [DelayTime] --------------------------------------------------------------------------------

DelayTime* DelayTime::create(float d)
{
    auto* ret = new (std::nothrow) DelayTime();
    return autoreleaseOrDelete(ret, ret && ret->initWithDuration(d));
}

DelayTime* DelayTime::clone() const
{
    return DelayTime::create(_duration);
}

DelayTime* DelayTime::reverse() const
{
    return DelayTime::create(_duration);
}

void DelayTime::update(float /*time*/) {}

// ---- [ReverseTime] ------------------------------------------------------------------------------

ReverseTime* ReverseTime::create(FiniteTimeAction* action)
{
    if (!action)
        return nullptr;
    auto* ret = new (std::nothrow) ReverseTime();
    return autoreleaseOrDelete(ret, ret && ret->initWithAction(action->clone()));
}

ReverseTime::~ReverseTime()
{
    dropAction(_other);
}

bool ReverseTime::initWithAction(FiniteTimeAction* action)
{
    if (!action || !takeNestingDepth({action}, "ReverseTime::initWithAction"))
        return false;
    ActionInterval::initWithDuration(action->getDuration());
    holdAction(_other, action);
    return true;
}

ReverseTime* ReverseTime::clone() const
{
    return _other ? ReverseTime::create(_other) : nullptr;
}

ActionInterval* ReverseTime::reverse() const
{
    if (!_other)
        return nullptr;
    FiniteTimeAction* forward = _other->clone();
    if (auto* interval = dynamic_cast<ActionInterval*>(forward))
        return interval;
    return forward ? clone() : nullptr;
}

void ReverseTime::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    _otherIsInstant = intervalActionIsInstant(_other);
    _otherRan = false;
    if (_other)
        _other->startWithTarget(target);
}

void ReverseTime::stop()
{
    if (_other)
        _other->stop();
    ActionInterval::stop();
}

void ReverseTime::update(float time)
{
    if (!_other || _otherRan)
        return;
    updateWithScriptHook(_other, 1.0f - time);
    _otherRan = _otherIsInstant;
}

// ---- [TargetedAction] ---------------------------------------------------------------------------

TargetedAction* TargetedAction::create(Node* target, FiniteTimeAction* action)
{
    auto* ret = new (std::nothrow) TargetedAction();
    return autoreleaseOrDelete(ret, ret && ret->initWithTarget(target, action));
}

TargetedAction::~TargetedAction()
{
    if (_forcedTarget)
        _forcedTarget->release();
    dropAction(_action);
}

bool TargetedAction::initWithTarget(Node* target, FiniteTimeAction* action)
{
    if (!action || !takeNestingDepth({action}, "TargetedAction::initWithTarget"))
        return false;
    ActionInterval::initWithDuration(action->getDuration());
    setForcedTarget(target);
    holdAction(_action, action);
    return true;
}

void TargetedAction::setForcedTarget(Node* forcedTarget)
{
    if (_forcedTarget == forcedTarget)
        return;
    retainAssign(_forcedTarget, forcedTarget);
}

TargetedAction* TargetedAction::clone() const
{
    return _action ? TargetedAction::create(_forcedTarget, _action->clone()) : nullptr;
}

TargetedAction* TargetedAction::reverse() const
{
    return _action ? TargetedAction::create(_forcedTarget, _action->reverse()) : nullptr;
}

void TargetedAction::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    _actionIsInstant = intervalActionIsInstant(_action);
    _actionRan = false;
    if (_action)
        _action->startWithTarget(_forcedTarget);
}

void TargetedAction::stop()
{
    if (_action)
        _action->stop();
}

void TargetedAction::update(float time)
{
    if (!_action || _actionRan)
        return;
    updateWithScriptHook(_action, time);
    _actionRan = _actionIsInstant;
}

// ---- [ExtraAction] ------------------------------------------------------------------------------

ExtraAction* ExtraAction::create()
{
    auto* ret = new (std::nothrow) ExtraAction();
    return autoreleaseOrDelete(ret, ret != nullptr);
}

ExtraAction* ExtraAction::clone() const
{
    return ExtraAction::create();
}

ExtraAction* ExtraAction::reverse() const
{
    return ExtraAction::create();
}

void ExtraAction::update(float /*time*/) {}

void ExtraAction::step(float /*dt*/) {}

// ---- [MoveBy, MoveTo] ---------------------------------------------------------------------------

MoveBy* MoveBy::create(float duration, const Vec2& deltaPosition)
{
    return create(duration, Vec3(deltaPosition.x, deltaPosition.y, 0.0f));
}

MoveBy* MoveBy::create(float duration, const Vec3& deltaPosition)
{
    auto* ret = new (std::nothrow) MoveBy();
    return autoreleaseOrDelete(ret, ret && ret->initWithDuration(duration, deltaPosition));
}

bool MoveBy::initWithDuration(float duration, const Vec2& deltaPosition)
{
    return initWithDuration(duration, Vec3(deltaPosition.x, deltaPosition.y, 0.0f));
}

bool MoveBy::initWithDuration(float duration, const Vec3& deltaPosition)
{
    ActionInterval::initWithDuration(duration);
    _positionDelta = deltaPosition;
    return true;
}

MoveBy* MoveBy::clone() const
{
    return MoveBy::create(_duration, _positionDelta);
}

MoveBy* MoveBy::reverse() const
{
    return MoveBy::create(_duration, -_positionDelta);
}

void MoveBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    if (target)
        _previousPosition = _startPosition = target->getPosition3D();
}

void MoveBy::update(float t)
{
    if (!_target)
        return;
    // Whatever moved the node since this action last wrote it is kept.
    const Vec3 current = _target->getPosition3D();
    _startPosition += current - _previousPosition;
    const Vec3 newPosition = _startPosition + _positionDelta * t;
    _target->setPosition3D(newPosition);
    _previousPosition = newPosition;
}

MoveTo* MoveTo::create(float duration, const Vec2& position)
{
    return create(duration, Vec3(position.x, position.y, 0.0f));
}

MoveTo* MoveTo::create(float duration, const Vec3& position)
{
    auto* ret = new (std::nothrow) MoveTo();
    return autoreleaseOrDelete(ret, ret && ret->initWithDuration(duration, position));
}

bool MoveTo::initWithDuration(float duration, const Vec2& position)
{
    return initWithDuration(duration, Vec3(position.x, position.y, 0.0f));
}

bool MoveTo::initWithDuration(float duration, const Vec3& position)
{
    ActionInterval::initWithDuration(duration);
    _endPosition = position;
    return true;
}

MoveTo* MoveTo::clone() const
{
    return MoveTo::create(_duration, _endPosition);
}

MoveTo* MoveTo::reverse() const
{
    return nullptr;
}

void MoveTo::startWithTarget(Node* target)
{
    MoveBy::startWithTarget(target);
    if (target)
        _positionDelta = _endPosition - target->getPosition3D();
}

// ---- [RotateTo, RotateBy] -----------------------------------------------------------------------

RotateTo* RotateTo::create(float duration, float dstAngle)
{
    return create(duration, dstAngle, dstAngle);
}

RotateTo* RotateTo::create(float duration, float dstAngleX, float dstAngleY)
{
    auto* ret = new (std::nothrow) RotateTo();
    return autoreleaseOrDelete(ret, ret && ret->initWithDuration(duration, dstAngleX, dstAngleY));
}

RotateTo* RotateTo::create(float duration, const Vec3& dstAngle3D)
{
    auto* ret = new (std::nothrow) RotateTo();
    return autoreleaseOrDelete(ret, ret && ret->initWithDuration(duration, dstAngle3D));
}

bool RotateTo::initWithDuration(float duration, float dstAngleX, float dstAngleY)
{
    ActionInterval::initWithDuration(duration);
    _dstAngle = Vec3(dstAngleX, dstAngleY, 0.0f);
    _is3D = false;
    return true;
}

bool RotateTo::initWithDuration(float duration, const Vec3& dstAngle3D)
{
    ActionInterval::initWithDuration(duration);
    _dstAngle = dstAngle3D;
    _is3D = true;
    return true;
}

RotateTo* RotateTo::clone() const
{
    return _is3D ? RotateTo::create(_duration, _dstAngle)
                 : RotateTo::create(_duration, _dstAngle.x, _dstAngle.y);
}

RotateTo* RotateTo::reverse() const
{
    return nullptr;
}

void RotateTo::calculateAngles(float& start, float& diff, float dst)
{
    start = start > 0.0f ? std::fmod(start, 360.0f) : std::fmod(start, -360.0f);
    diff = dst - start;
    if (diff > 180.0f)
        diff -= 360.0f;
    if (diff < -180.0f)
        diff += 360.0f;
}

void RotateTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    if (!target)
        return;
    if (_is3D)
        _startAngle = target->getRotation3D();
    else
        _startAngle = Vec3(target->getRotationSkewX(), target->getRotationSkewY(), 0.0f);
    calculateAngles(_startAngle.x, _diffAngle.x, _dstAngle.x);
    calculateAngles(_startAngle.y, _diffAngle.y, _dstAngle.y);
    calculateAngles(_startAngle.z, _diffAngle.z, _dstAngle.z);
}

void RotateTo::update(float time)
{
    if (!_target)
        return;
    if (_is3D) {
        _target->setRotation3D(_startAngle + _diffAngle * time);
    } else if (_startAngle.x == _startAngle.y && _diffAngle.x == _diffAngle.y) {
        _target->setRotation(_startAngle.x + _diffAngle.x * time);
    } else {
        // The X and Y rotations differ: each is animated on its own.
        _target->setRotationSkewX(_startAngle.x + _diffAngle.x * time);
        _target->setRotationSkewY(_startAngle.y + _diffAngle.y * time);
    }
}

RotateBy* RotateBy::create(float duration, float deltaAngle)
{
    auto* ret = new (std::nothrow) RotateBy();
    return autoreleaseOrDelete(ret, ret && ret->initWithDuration(duration, deltaAngle));
}

RotateBy* RotateBy::create(float duration, float deltaAngleZ_X, float deltaAngleZ_Y)
{
    auto* ret = new (std::nothrow) RotateBy();
    return autoreleaseOrDelete(ret, ret && ret->initWithDuration(duration, deltaAngleZ_X, deltaAngleZ_Y));
}

RotateBy* RotateBy::create(float duration, const Vec3& deltaAngle3D)
{
    auto* ret = new (std::nothrow) RotateBy();
    return autoreleaseOrDelete(ret, ret && ret->initWithDuration(duration, deltaAngle3D));
}

bool RotateBy::initWithDuration(float duration, float deltaAngle)
{
    return initWithDuration(duration, deltaAngle, deltaAngle);
}

bool RotateBy::initWithDuration(float duration, float deltaAngleZ_X, float deltaAngleZ_Y)
{
    ActionInterval::initWithDuration(duration);
    _deltaAngle = Vec3(deltaAngleZ_X, deltaAngleZ_Y, 0.0f);
    _is3D = false;
    return true;
}

bool RotateBy::initWithDuration(float duration, const Vec3& deltaAngle3D)
{
    ActionInterval::initWithDuration(duration);
    _deltaAngle = deltaAngle3D;
    _is3D = true;
    return true;
}

RotateBy* RotateBy::clone() const
{
    return _is3D ? RotateBy::create(_duration, _deltaAngle)
                 : RotateBy::create(_duration, _deltaAngle.x, _deltaAngle.y);
}

RotateBy* RotateBy::reverse() const
{
    return _is3D ? RotateBy::create(_duration, -_deltaAngle)
                 : RotateBy::create(_duration, -_deltaAngle.x, -_deltaAngle.y);
}

void RotateBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    if (!target)
        return;
    if (_is3D)
        _startAngle = target->getRotation3D();
    else
        _startAngle = Vec3(target->getRotationSkewX(), target->getRotationSkewY(), 0.0f);
}

void RotateBy::update(float time)
{
    if (!_target)
        return;
    if (_is3D) {
        _target->setRotation3D(_startAngle + _deltaAngle * time);
    } else if (_startAngle.x == _startAngle.y && _deltaAngle.x == _deltaAngle.y) {
        _target->setRotation(_startAngle.x + _deltaAngle.x * time);
    } else {
        _target->setRotationSkewX(_startAngle.x + _deltaAngle.x * time);
        _target->setRotationSkewY(_startAngle.y + _deltaAngle.y * time);
    }
}

// ---- [ScaleTo, ScaleBy] -------------------------------------------------------------------------

ScaleTo* ScaleTo::create(float duration, float s)
{
    auto* ret = new (std::nothrow) ScaleTo();
    return autoreleaseOrDelete(ret, ret && ret->initWithDuration(duration, s));
}

ScaleTo* ScaleTo::create(float duration, float sx, float sy)
{
    auto* ret = new (std::nothrow) ScaleTo();
    return autoreleaseOrDelete(ret, ret && ret->initWithDuration(duration, sx, sy));
}

ScaleTo* ScaleTo::create(float duration, float sx, float sy, float sz)
{
    auto* ret = new (std::nothrow) ScaleTo();
    return autoreleaseOrDelete(ret, ret && ret->initWithDuration(duration, sx, sy, sz));
}

bool ScaleTo::initWithDuration(float duration, float s)
{
    return initWithDuration(duration, s, s, s);
}

bool ScaleTo::initWithDuration(float duration, float sx, float sy)
{
    return initWithDuration(duration, sx, sy, 1.0f);
}

bool ScaleTo::initWithDuration(float duration, float sx, float sy, float sz)
{
    ActionInterval::initWithDuration(duration);
    _endScale = Vec3(sx, sy, sz);
    return true;
}

ScaleTo* ScaleTo::clone() const
{
    return ScaleTo::create(_duration, _endScale.x, _endScale.y, _endScale.z);
}

ScaleTo* ScaleTo::reverse() const
{
    return nullptr;
}

void ScaleTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    if (!target)
        return;
    _startScale = Vec3(target->getScaleX(), target->getScaleY(), target->getScaleZ());
    _deltaScale = _endScale - _startScale;
}

void ScaleTo::update(float time)
{
    if (!_target)
        return;
    _target->setScaleX(_startScale.x + _deltaScale.x * time);
    _target->setScaleY(_startScale.y + _deltaScale.y * time);
    _target->setScaleZ(_startScale.z + _deltaScale.z * time);
}

ScaleBy* ScaleBy::create(float duration, float s)
{
    auto* ret = new (std::nothrow) ScaleBy();
    return autoreleaseOrDelete(ret, ret && ret->initWithDuration(duration, s));
}

ScaleBy* ScaleBy::create(float duration, float sx, float sy)
{
    auto* ret = new (std::nothrow) ScaleBy();
    return autoreleaseOrDelete(ret, ret && ret->initWithDuration(duration, sx, sy));
}

ScaleBy* ScaleBy::create(float duration, float sx, float sy, float sz)
{
    auto* ret = new (std::nothrow) ScaleBy();
    return autoreleaseOrDelete(ret, ret && ret->initWithDuration(duration, sx, sy, sz));
}

ScaleBy* ScaleBy::clone() const
{
    return ScaleBy::create(_duration, _endScale.x, _endScale.y, _endScale.z);
}

ScaleBy* ScaleBy::reverse() const
{
    return ScaleBy::create(_duration, 1.0f / _endScale.x, 1.0f / _endScale.y, 1.0f / _endScale.z);
}

void ScaleBy::startWithTarget(Node* target)
{
    ScaleTo::startWithTarget(target);
    if (!target)
        return;
    _deltaScale.x = _startScale.x * _endScale.x - _startScale.x;
    _deltaScale.y = _startScale.y * _endScale.y - _startScale.y;
    _deltaScale.z = _startScale.z * _endScale.z - _startScale.z;
}

// ---- [SkewTo, SkewBy] ---------------------------------------------------------------------------

SkewTo* SkewTo::create(float t, float sx, float sy)
{
    auto* ret = new (std::nothrow) SkewTo();
    return autoreleaseOrDelete(ret, ret && ret->initWithDuration(t, sx, sy));
}

bool SkewTo::initWithDuration(float t, float sx, float sy)
{
    ActionInterval::initWithDuration(t);
    _endSkewX = sx;
    _endSkewY = sy;
    return true;
}

SkewTo* SkewTo::clone() const
{
    return SkewTo::create(_duration, _endSkewX, _endSkewY);
}

SkewTo* SkewTo::reverse() const
{
    return nullptr;
}

void SkewTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    if (!target)
        return;

    // X is reduced modulo 180 and Y modulo 360, then each turns the shorter way.
    _startSkewX = target->getSkewX();
    _startSkewX = _startSkewX > 0.0f ? std::fmod(_startSkewX, 180.0f) : std::fmod(_startSkewX, -180.0f);
    _deltaX = _endSkewX - _startSkewX;
    if (_deltaX > 180.0f)
        _deltaX -= 360.0f;
    if (_deltaX < -180.0f)
        _deltaX += 360.0f;

    _startSkewY = target->getSkewY();
    _startSkewY = _startSkewY > 0.0f ? std::fmod(_startSkewY, 360.0f) : std::fmod(_startSkewY, -360.0f);
    _deltaY = _endSkewY - _startSkewY;
    if (_deltaY > 180.0f)
        _deltaY -= 360.0f;
    if (_deltaY < -180.0f)
        _deltaY += 360.0f;
}

void SkewTo::update(float time)
{
    if (!_target)
        return;
    _target->setSkewX(_startSkewX + _deltaX * time);
    _target->setSkewY(_startSkewY + _deltaY * time);
}

SkewBy* SkewBy::create(float t, float deltaSkewX, float deltaSkewY)
{
    auto* ret = new (std::nothrow) SkewBy();
    return autoreleaseOrDelete(ret, ret && ret->initWithDuration(t, deltaSkewX, deltaSkewY));
}

bool SkewBy::initWithDuration(float t, float deltaSkewX, float deltaSkewY)
{
    SkewTo::initWithDuration(t, deltaSkewX, deltaSkewY);
    _skewX = deltaSkewX;
    _skewY = deltaSkewY;
    return true;
}

SkewBy* SkewBy::clone() const
{
    return SkewBy::create(_duration, _skewX, _skewY);
}

SkewBy* SkewBy::reverse() const
{
    return SkewBy::create(_duration, -_skewX, -_skewY);
}

void SkewBy::startWithTarget(Node* target)
{
    SkewTo::startWithTarget(target);
    _deltaX = _skewX;
    _deltaY = _skewY;
    _endSkewX = _startSkewX + _deltaX;
    _endSkewY = _startSkewY + _deltaY;
}

// ---- [JumpBy, JumpTo] ---------------------------------------------------------------------------

JumpBy* JumpBy::create(float duration, const Vec2& position, float height, int jumps)
{
    auto* ret = new (std::nothrow) JumpBy();
    if (!ret)
        return nullptr;
    ret->initWithDuration(duration, position, height, jumps);
    ret->autorelease();
    return ret;
}

bool JumpBy::initWithDuration(float duration, const Vec2& position, float height, int jumps)
{
    ActionInterval::initWithDuration(duration);
    if (jumps < 0)
        return false;
    _delta = position;
    _height = height;
    _jumps = jumps;
    return true;
}

JumpBy* JumpBy::clone() const
{
    return JumpBy::create(_duration, _delta, _height, _jumps);
}

JumpBy* JumpBy::reverse() const
{
    return JumpBy::create(_duration, -_delta, _height, _jumps);
}

void JumpBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    if (target)
        _previousPosition = _startPosition = target->getPosition();
}

void JumpBy::update(float t)
{
    if (!_target)
        return;
    const float frac = std::fmod(t * static_cast<float>(_jumps), 1.0f);
    float y = (1.0f - frac) * (frac * (_height * 4.0f));
    y += _delta.y * t;
    const float x = _delta.x * t;

    const Vec2 current = _target->getPosition();
    _startPosition += current - _previousPosition;
    const Vec2 newPosition = _startPosition + Vec2(x, y);
    _target->setPosition(newPosition);
    _previousPosition = newPosition;
}

JumpTo* JumpTo::create(float duration, const Vec2& position, float height, int jumps)
{
    auto* ret = new (std::nothrow) JumpTo();
    if (!ret)
        return nullptr;
    ret->initWithDuration(duration, position, height, jumps);
    ret->autorelease();
    return ret;
}

bool JumpTo::initWithDuration(float duration, const Vec2& position, float height, int jumps)
{
    ActionInterval::initWithDuration(duration);
    if (jumps < 0)
        return false;
    _endPosition = position;
    _height = height;
    _jumps = jumps;
    return true;
}

JumpTo* JumpTo::clone() const
{
    return JumpTo::create(_duration, _endPosition, _height, _jumps);
}

JumpTo* JumpTo::reverse() const
{
    return nullptr;
}

void JumpTo::startWithTarget(Node* target)
{
    JumpBy::startWithTarget(target);
    _delta = _endPosition - _startPosition;
}

// ---- [BezierBy, BezierTo] -----------------------------------------------------------------------

BezierBy* BezierBy::create(float t, const ccBezierConfig& c)
{
    auto* ret = new (std::nothrow) BezierBy();
    return autoreleaseOrDelete(ret, ret && ret->initWithDuration(t, c));
}

bool BezierBy::initWithDuration(float t, const ccBezierConfig& c)
{
    ActionInterval::initWithDuration(t);
    _config = c;
    return true;
}

BezierBy* BezierBy::clone() const
{
    return BezierBy::create(_duration, _config);
}

BezierBy* BezierBy::reverse() const
{
    ccBezierConfig r;
    r.endPosition = -_config.endPosition;
    r.controlPoint_1 = _config.controlPoint_2 - _config.endPosition;
    r.controlPoint_2 = _config.controlPoint_1 - _config.endPosition;
    return BezierBy::create(_duration, r);
}

void BezierBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    if (target)
        _previousPosition = _startPosition = target->getPosition();
}

void BezierBy::update(float time)
{
    if (!_target)
        return;
    const float x = tweenfunc::bezierAt(0.0f, _config.controlPoint_1.x, _config.controlPoint_2.x,
                                        _config.endPosition.x, time);
    const float y = tweenfunc::bezierAt(0.0f, _config.controlPoint_1.y, _config.controlPoint_2.y,
                                        _config.endPosition.y, time);

    const Vec2 current = _target->getPosition();
    _startPosition += current - _previousPosition;
    const Vec2 newPosition = _startPosition + Vec2(x, y);
    _target->setPosition(newPosition);
    _previousPosition = newPosition;
}

BezierTo* BezierTo::create(float t, const ccBezierConfig& c)
{
    auto* ret = new (std::nothrow) BezierTo();
    return autoreleaseOrDelete(ret, ret && ret->initWithDuration(t, c));
}

bool BezierTo::initWithDuration(float t, const ccBezierConfig& c)
{
    ActionInterval::initWithDuration(t);
    _toConfig = c;
    return true;
}

BezierTo* BezierTo::clone() const
{
    return BezierTo::create(_duration, _toConfig);
}

BezierTo* BezierTo::reverse() const
{
    return nullptr;
}

void BezierTo::startWithTarget(Node* target)
{
    BezierBy::startWithTarget(target);
    _config.controlPoint_1 = _toConfig.controlPoint_1 - _startPosition;
    _config.controlPoint_2 = _toConfig.controlPoint_2 - _startPosition;
    _config.endPosition = _toConfig.endPosition - _startPosition;
}

// ---- [Blink] ------------------------------------------------------------------------------------

Blink* Blink::create(float duration, int blinks)
{
    auto* ret = new (std::nothrow) Blink();
    if (!ret)
        return nullptr;
    ret->initWithDuration(duration, blinks);
    ret->autorelease();
    return ret;
}

bool Blink::initWithDuration(float duration, int blinks)
{
    ActionInterval::initWithDuration(duration);
    if (blinks < 0)
        return false;
    _times = blinks;
    return true;
}

Blink* Blink::clone() const
{
    return Blink::create(_duration, _times);
}

Blink* Blink::reverse() const
{
    return Blink::create(_duration, _times);
}

void Blink::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    if (target)
        _startVisible = target->isVisible();
}

void Blink::stop()
{
    if (_target)
        _target->setVisible(_startVisible);
    ActionInterval::stop();
}

void Blink::update(float time)
{
    // Without a count there are no slices: the visibility is left alone rather than hidden for
    // the whole duration.
    if (!_target || isDone() || _times <= 0)
        return;
    const float slice = 1.0f / static_cast<float>(_times);
    const float m = std::fmod(time, slice);
    _target->setVisible(m > slice / 2.0f);
}

// ---- [FadeTo, FadeIn, FadeOut] ------------------------------------------------------------------

FadeTo* FadeTo::create(float duration, uint8_t opacity)
{
    auto* ret = new (std::nothrow) FadeTo();
    return autoreleaseOrDelete(ret, ret && ret->initWithDuration(duration, opacity));
}

bool FadeTo::initWithDuration(float duration, uint8_t opacity)
{
    ActionInterval::initWithDuration(duration);
    _toOpacity = opacity;
    return true;
}

FadeTo* FadeTo::clone() const
{
    return FadeTo::create(_duration, _toOpacity);
}

FadeTo* FadeTo::reverse() const
{
    return nullptr;
}

void FadeTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    if (target)
        _fromOpacity = target->getOpacity();
}

void FadeTo::update(float time)
{
    if (!_target)
        return;
    const float from = _fromOpacity;
    _target->setOpacity(intervalActionToByte(from + (static_cast<float>(_toOpacity) - from) * time));
}

FadeTo::~FadeTo()
{
    if (_reverseAction)
        _reverseAction->release();
}

void FadeTo::linkReverseAction(FadeTo* action)
{
    if (action == this || action == _reverseAction)
        return;
    retainAssign(_reverseAction, action);
}

void FadeTo::startFadingTo(Node* target, uint8_t opacity)
{
    _toOpacity = _reverseAction ? _reverseAction->_fromOpacity : opacity;
    FadeTo::startWithTarget(target);
}

FadeIn* FadeIn::create(float d)
{
    auto* ret = new (std::nothrow) FadeIn();
    return autoreleaseOrDelete(ret, ret && ret->initWithDuration(d, 255));
}

FadeIn* FadeIn::clone() const
{
    return FadeIn::create(_duration);
}

FadeTo* FadeIn::reverse() const
{
    FadeOut* action = FadeOut::create(_duration);
    if (action)
        action->setReverseAction(const_cast<FadeIn*>(this));
    return action;
}

FadeOut* FadeOut::create(float d)
{
    auto* ret = new (std::nothrow) FadeOut();
    return autoreleaseOrDelete(ret, ret && ret->initWithDuration(d, 0));
}

FadeOut* FadeOut::clone() const
{
    return FadeOut::create(_duration);
}

FadeTo* FadeOut::reverse() const
{
    FadeIn* action = FadeIn::create(_duration);
    if (action)
        action->setReverseAction(const_cast<FadeOut*>(this));
    return action;
}

// ---- [TintTo, TintBy] ---------------------------------------------------------------------------

TintTo* TintTo::create(float duration, uint8_t red, uint8_t green, uint8_t blue)
{
    auto* ret = new (std::nothrow) TintTo();
    return autoreleaseOrDelete(ret, ret && ret->initWithDuration(duration, red, green, blue));
}

TintTo* TintTo::create(float duration, const Color3B& color)
{
    return create(duration, color.r, color.g, color.b);
}

bool TintTo::initWithDuration(float duration, uint8_t red, uint8_t green, uint8_t blue)
{
    ActionInterval::initWithDuration(duration);
    _to = Color3B(red, green, blue);
    return true;
}

TintTo* TintTo::clone() const
{
    return TintTo::create(_duration, _to);
}

TintTo* TintTo::reverse() const
{
    return nullptr;
}

void TintTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    if (target)
        _from = target->getColor();
}

void TintTo::update(float time)
{
    if (!_target)
        return;
    _target->setColor(Color3B(intervalActionToByte(_from.r + (_to.r - _from.r) * time),
                              intervalActionToByte(_from.g + (_to.g - _from.g) * time),
                              intervalActionToByte(_from.b + (_to.b - _from.b) * time)));
}

TintBy* TintBy::create(float duration, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue)
{
    auto* ret = new (std::nothrow) TintBy();
    return autoreleaseOrDelete(ret, ret && ret->initWithDuration(duration, deltaRed, deltaGreen, deltaBlue));
}

bool TintBy::initWithDuration(float duration, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue)
{
    ActionInterval::initWithDuration(duration);
    _deltaR = deltaRed;
    _deltaG = deltaGreen;
    _deltaB = deltaBlue;
    return true;
}

TintBy* TintBy::clone() const
{
    return TintBy::create(_duration, _deltaR, _deltaG, _deltaB);
}

TintBy* TintBy::reverse() const
{
    return TintBy::create(_duration, static_cast<int16_t>(-_deltaR), static_cast<int16_t>(-_deltaG),
                          static_cast<int16_t>(-_deltaB));
}

void TintBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    if (!target)
        return;
    const Color3B& color = target->getColor();
    _fromR = color.r;
    _fromG = color.g;
    _fromB = color.b;
}

void TintBy::update(float time)
{
    if (!_target)
        return;
    _target->setColor(Color3B(intervalActionToByte(_fromR + _deltaR * time),
                              intervalActionToByte(_fromG + _deltaG * time),
                              intervalActionToByte(_fromB + _deltaB * time)));
}

// ---- [ActionFloat] ------------------------------------------------------------------------------

ActionFloat* ActionFloat::create(float duration, float from, float to, ActionFloatCallback callback)
{
    auto* ret = new (std::nothrow) ActionFloat();
    return autoreleaseOrDelete(ret, ret && ret->initWithDuration(duration, from, to, std::move(callback)));
}

bool ActionFloat::initWithDuration(float duration, float from, float to, ActionFloatCallback callback)
{
    ActionInterval::initWithDuration(duration);
    _from = from;
    _to = to;
    _callback = std::move(callback);
    return true;
}

ActionFloat* ActionFloat::clone() const
{
    return ActionFloat::create(_duration, _from, _to, _callback);
}

ActionFloat* ActionFloat::reverse() const
{
    return ActionFloat::create(_duration, _to, _from, _callback);
}

void ActionFloat::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    _delta = _to - _from;
}

void ActionFloat::update(float delta)
{
    if (_callback)
        _callback(_to - _delta * (1.0f - delta));
}

// ---- [Animate] ----------------------------------------------------------------------------------

Animate* Animate::create(Animation* animation)
{
    auto* ret = new (std::nothrow) Animate();
    return autoreleaseOrDelete(ret, ret && ret->initWithAnimation(animation));
}

Animate::~Animate()
{
    if (_animation)
        _animation->release();
    if (_origFrame)
        _origFrame->release();
    if (_frameDisplayedEvent)
        _frameDisplayedEvent->release();
}

bool Animate::initWithAnimation(Animation* animation)
{
    if (!animation)
        return false;
    const float singleDuration = animation->getTotalDelayUnits() * animation->getDelayPerUnit();
    ActionInterval::initWithDuration(singleDuration * static_cast<float>(animation->getLoops()));
    _nextFrame = 0;
    setAnimation(animation);
    if (_origFrame) {
        _origFrame->release();
        _origFrame = nullptr;
    }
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
    retainAssign(_animation, animation);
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
    if (_origFrame) {
        _origFrame->release();
        _origFrame = nullptr;
    }
    // Frames are shown only on a sprite; on any other node (a script can run this on one) the
    // animation runs its time and its frame events and shows nothing.
    auto* sprite = dynamic_cast<Sprite*>(target);
    if (_animation && _animation->getRestoreOriginalFrame() && sprite) {
        _origFrame = sprite->getSpriteFrame();
        if (_origFrame)
            _origFrame->retain();
    }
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
    Animation* animation = _animation;
    animation->retain();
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
                _frameDisplayedEvent =
                    new (std::nothrow) EventCustom("CCAnimationFrameDisplayedNotification");
            if (_frameDisplayedEvent) {
                _frameDisplayedInfo.target = _target;
                _frameDisplayedInfo.userInfo = &userInfo;
                _frameDisplayedEvent->setUserData(&_frameDisplayedInfo);
                frame->retain();
                FrameServices::getEventDispatcher()->dispatchEvent(_frameDisplayedEvent);
                frame->release();
            }
        }
    }
    animation->release();
}

} // namespace engine
