// The interval actions that compose others: pairs folded from lists (Sequence, Spawn), the split
// of a sequence, the repetition bookkeeping (Repeat), endless cycles with carried-over time
// (RepeatForever), the pause, the reversed and the targeted action, and the empty ExtraAction.
// The node transforms are in ActionIntervalTransform.cpp, the property actions in
// ActionIntervalProperties.cpp, Animate in ActionIntervalAnimate.cpp.
//
// Sections: [Sequence] [Spawn] [Repeat] [RepeatForever] [DelayTime] [ReverseTime] [TargetedAction]
// [ExtraAction]
#include "scene/actions/ActionInterval.h"

#include <cfloat>
#include <cmath>
#include <cstdarg>
#include <new>
#include <typeinfo>

#include "foundation/base/Log.h"
#include "scene/Node.h"
#include "scene/actions/ActionStepBound.h"

namespace engine {

namespace {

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
    for (RefPtr<FiniteTimeAction>& action : _actions)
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
        auto* inner = static_cast<Sequence*>(sequence->_actions[found].get());
        if (inner->_elapsed >= inner->_duration && !inner->_held) // its isDone, without the call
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
            if (ActionStepBound::held())
                return;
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
            // The first half always finishes before the second begins, however long the frame;
            // held at the bound of the step, it finishes in a later one.
            updateWithScriptHook(_actions[0], 1.0f);
            if (ActionStepBound::held()) {
                _last = 0;
                return;
            }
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
        if (ActionStepBound::held())
            return;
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

void ActionStepBound::tellHeld()
{
    log("Actions: more than %u repetitions fell in one step of an action; the rest run in the steps that "
        "follow",
        kMaxRepetitions);
}

void Repeat::update(float dt)
{
    // Zero repetitions run nothing at all: not even the first update of the inner action, which
    // for a sequence starting with an instant action would already run that action once.
    if (!_innerAction || _times == 0)
        return;

    // Each repetition run whole counts towards the bound of the step (ActionStepBound.h); one
    // that a Repeat inside it stopped in the middle of is neither counted nor restarted: it goes
    // on at the next step.
    const float share = _innerAction->getDuration() / _duration;
    if (dt >= _nextDt) {
        while (_total < _times) {
            if (!ActionStepBound::mayRepeat())
                return;
            updateWithScriptHook(_innerAction, 1.0f);
            if (ActionStepBound::held())
                return;
            ActionStepBound::repeated();
            ++_total;
            _innerAction->stop();
            _innerAction->startWithTarget(_target);
            _nextDt = share * static_cast<float>(_total + 1);
            if (_nextDt > dt)
                break;
        }
        // Float rounding may leave the last repetition a hair short of the end.
        if (std::fabs(dt - 1.0f) < FLT_EPSILON && _total < _times) {
            if (!ActionStepBound::mayRepeat())
                return;
            updateWithScriptHook(_innerAction, 1.0f);
            if (ActionStepBound::held())
                return;
            ActionStepBound::repeated();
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
    ActionStepBound::Scope bound(_toldOfHeldStep);
    if (!_innerAction)
        return;
    ActionStepBound::stepInner(_innerAction.get(), dt);
    if (!_innerAction->isDone()) // nor while it is held at the bound of the step
        return;
    // The time the cycle overshot goes into the next one, so the phase is kept.
    const float duration = _innerAction->getDuration();
    float diff = _innerAction->getElapsed() - duration;
    if (diff > duration)
        diff = std::fmod(diff, duration);
    _innerAction->startWithTarget(_target);
    ActionStepBound::stepInner(_innerAction.get(), 0.0f);
    ActionStepBound::stepInner(_innerAction.get(), diff);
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
    _forcedTarget.reset();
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
    _forcedTarget = forcedTarget;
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

} // namespace engine
