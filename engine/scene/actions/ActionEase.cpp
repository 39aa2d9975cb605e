// Ease actions: the inner action's lifetime, start and stop, and the curve and reverse of each
// class.
#include "scene/actions/ActionEase.h"

#include <cmath>
#include <new>

#include "scene/actions/TweenFunction.h"

namespace engine {

namespace {

// The curves these classes compute in place (the same values as the tween functions).
float easeSineOutInPlace(float t)
{
    return std::sin(t * 1.5707964f);
}

float easeBackInInPlace(float t)
{
    return t * t * (t * 2.70158f - 1.70158f);
}

float easeBackOutInPlace(float t)
{
    t = t - 1.0f;
    return t * t * (t * 2.70158f + 1.70158f) + 1.0f;
}

} // namespace

// ---- [ActionEase] -------------------------------------------------------------------------------

ActionEase::~ActionEase()
{
    dropAction(_inner);
}

bool ActionEase::initWithAction(ActionInterval* action)
{
    if (!action || !takeNestingDepth({action}, "ActionEase::initWithAction"))
        return false;
    ActionInterval::initWithDuration(action->getDuration());
    holdAction(_inner, action);
    return true;
}

ActionEase* ActionEase::clone() const
{
    return nullptr;
}

ActionEase* ActionEase::reverse() const
{
    return nullptr;
}

void ActionEase::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    if (_inner)
        _inner->startWithTarget(target);
}

void ActionEase::stop()
{
    if (_inner)
        _inner->stop();
    ActionInterval::stop();
}

void ActionEase::update(float time)
{
    if (_inner)
        _inner->update(time);
}

// ---- [EaseRateAction and the rate classes] ------------------------------------------------------

EaseRateAction* EaseRateAction::create(ActionInterval* action, float rate)
{
    auto* ease = new (std::nothrow) EaseRateAction();
    return autoreleaseOrDelete(ease, ease && ease->initWithAction(action, rate));
}

bool EaseRateAction::initWithAction(ActionInterval* action, float rate)
{
    if (!ActionEase::initWithAction(action))
        return false;
    _rate = rate;
    return true;
}

EaseRateAction* EaseRateAction::clone() const
{
    return nullptr;
}

EaseRateAction* EaseRateAction::reverse() const
{
    return nullptr;
}

#define ENGINE_EASE_DEFINE_RATE(CLASSNAME, CURVE, REVERSE_RATE)                                              \
    CLASSNAME* CLASSNAME::create(ActionInterval* action, float rate)                                         \
    {                                                                                                        \
        auto* ease = new (std::nothrow) CLASSNAME();                                                         \
        return autoreleaseOrDelete(ease, ease && ease->initWithAction(action, rate));                        \
    }                                                                                                        \
    CLASSNAME* CLASSNAME::clone() const                                                                      \
    {                                                                                                        \
        return _inner ? CLASSNAME::create(_inner->clone(), _rate) : nullptr;                                 \
    }                                                                                                        \
    CLASSNAME* CLASSNAME::reverse() const                                                                    \
    {                                                                                                        \
        return _inner ? CLASSNAME::create(_inner->reverse(), REVERSE_RATE) : nullptr;                        \
    }                                                                                                        \
    void CLASSNAME::update(float time)                                                                       \
    {                                                                                                        \
        if (_inner)                                                                                          \
            _inner->update(CURVE(time, _rate));                                                              \
    }

ENGINE_EASE_DEFINE_RATE(EaseIn, tweenfunc::rateIn, 1.0f / _rate)
ENGINE_EASE_DEFINE_RATE(EaseOut, tweenfunc::rateOut, 1.0f / _rate)
ENGINE_EASE_DEFINE_RATE(EaseInOut, tweenfunc::rateInOut, _rate)

#undef ENGINE_EASE_DEFINE_RATE

// ---- [EaseElastic and the elastic classes] ------------------------------------------------------

bool EaseElastic::initWithAction(ActionInterval* action, float period)
{
    if (!ActionEase::initWithAction(action))
        return false;
    _period = period;
    return true;
}

EaseElastic* EaseElastic::clone() const
{
    return nullptr;
}

EaseElastic* EaseElastic::reverse() const
{
    return nullptr;
}

#define ENGINE_EASE_DEFINE_ELASTIC(CLASSNAME, CURVE, REVERSE_CLASS)                                          \
    CLASSNAME* CLASSNAME::create(ActionInterval* action, float period)                                       \
    {                                                                                                        \
        auto* ease = new (std::nothrow) CLASSNAME();                                                         \
        return autoreleaseOrDelete(ease, ease && ease->initWithAction(action, period));                      \
    }                                                                                                        \
    CLASSNAME* CLASSNAME::create(ActionInterval* action)                                                     \
    {                                                                                                        \
        return create(action, 0.3f);                                                                         \
    }                                                                                                        \
    CLASSNAME* CLASSNAME::clone() const                                                                      \
    {                                                                                                        \
        return _inner ? CLASSNAME::create(_inner->clone(), _period) : nullptr;                               \
    }                                                                                                        \
    EaseElastic* CLASSNAME::reverse() const                                                                  \
    {                                                                                                        \
        return _inner ? REVERSE_CLASS::create(_inner->reverse(), _period) : nullptr;                         \
    }                                                                                                        \
    void CLASSNAME::update(float time)                                                                       \
    {                                                                                                        \
        if (_inner)                                                                                          \
            _inner->update(CURVE(time, _period));                                                            \
    }

ENGINE_EASE_DEFINE_ELASTIC(EaseElasticIn, tweenfunc::elasticIn, EaseElasticOut)
ENGINE_EASE_DEFINE_ELASTIC(EaseElasticOut, tweenfunc::elasticOut, EaseElasticIn)
ENGINE_EASE_DEFINE_ELASTIC(EaseElasticInOut, tweenfunc::elasticInOut, EaseElasticInOut)

#undef ENGINE_EASE_DEFINE_ELASTIC

// ---- [The curve classes without parameters] -----------------------------------------------------

#define ENGINE_EASE_DEFINE(CLASSNAME, CURVE, REVERSE_CLASS)                                                  \
    CLASSNAME* CLASSNAME::create(ActionInterval* action)                                                     \
    {                                                                                                        \
        auto* ease = new (std::nothrow) CLASSNAME();                                                         \
        return autoreleaseOrDelete(ease, ease && ease->initWithAction(action));                              \
    }                                                                                                        \
    CLASSNAME* CLASSNAME::clone() const                                                                      \
    {                                                                                                        \
        return _inner ? CLASSNAME::create(_inner->clone()) : nullptr;                                        \
    }                                                                                                        \
    ActionEase* CLASSNAME::reverse() const                                                                   \
    {                                                                                                        \
        return _inner ? REVERSE_CLASS::create(_inner->reverse()) : nullptr;                                  \
    }                                                                                                        \
    void CLASSNAME::update(float time)                                                                       \
    {                                                                                                        \
        if (_inner)                                                                                          \
            _inner->update(CURVE(time));                                                                     \
    }

ENGINE_EASE_DEFINE(EaseBounceIn, tweenfunc::bounceIn, EaseBounceOut)
ENGINE_EASE_DEFINE(EaseBounceOut, tweenfunc::bounceOut, EaseBounceIn)
ENGINE_EASE_DEFINE(EaseBounceInOut, tweenfunc::bounceInOut, EaseBounceInOut)

ENGINE_EASE_DEFINE(EaseExponentialIn, tweenfunc::expoIn, EaseExponentialOut)
ENGINE_EASE_DEFINE(EaseExponentialOut, tweenfunc::expoOut, EaseExponentialIn)
ENGINE_EASE_DEFINE(EaseExponentialInOut, tweenfunc::expoInOut, EaseExponentialInOut)
ENGINE_EASE_DEFINE(EaseSineIn, tweenfunc::sineIn, EaseSineOut)
ENGINE_EASE_DEFINE(EaseSineOut, easeSineOutInPlace, EaseSineIn)
ENGINE_EASE_DEFINE(EaseSineInOut, tweenfunc::sineInOut, EaseSineInOut)
ENGINE_EASE_DEFINE(EaseBackIn, easeBackInInPlace, EaseBackOut)
ENGINE_EASE_DEFINE(EaseBackOut, easeBackOutInPlace, EaseBackIn)
ENGINE_EASE_DEFINE(EaseBackInOut, tweenfunc::backInOut, EaseBackInOut)

ENGINE_EASE_DEFINE(EaseQuadraticActionIn, tweenfunc::quadIn, EaseQuadraticActionIn)
ENGINE_EASE_DEFINE(EaseQuadraticActionOut, tweenfunc::quadOut, EaseQuadraticActionOut)
ENGINE_EASE_DEFINE(EaseQuadraticActionInOut, tweenfunc::quadInOut, EaseQuadraticActionInOut)
ENGINE_EASE_DEFINE(EaseQuarticActionIn, tweenfunc::quartIn, EaseQuarticActionIn)
ENGINE_EASE_DEFINE(EaseQuarticActionOut, tweenfunc::quartOut, EaseQuarticActionOut)
ENGINE_EASE_DEFINE(EaseQuarticActionInOut, tweenfunc::quartInOut, EaseQuarticActionInOut)
ENGINE_EASE_DEFINE(EaseQuinticActionIn, tweenfunc::quintIn, EaseQuinticActionIn)
ENGINE_EASE_DEFINE(EaseQuinticActionOut, tweenfunc::quintOut, EaseQuinticActionOut)
ENGINE_EASE_DEFINE(EaseQuinticActionInOut, tweenfunc::quintInOut, EaseQuinticActionInOut)
ENGINE_EASE_DEFINE(EaseCircleActionIn, tweenfunc::circIn, EaseCircleActionIn)
ENGINE_EASE_DEFINE(EaseCircleActionOut, tweenfunc::circOut, EaseCircleActionOut)
ENGINE_EASE_DEFINE(EaseCircleActionInOut, tweenfunc::circInOut, EaseCircleActionInOut)
ENGINE_EASE_DEFINE(EaseCubicActionIn, tweenfunc::cubicIn, EaseCubicActionIn)
ENGINE_EASE_DEFINE(EaseCubicActionOut, tweenfunc::cubicOut, EaseCubicActionOut)
ENGINE_EASE_DEFINE(EaseCubicActionInOut, tweenfunc::cubicInOut, EaseCubicActionInOut)

#undef ENGINE_EASE_DEFINE

// ---- [EaseBezierAction] -------------------------------------------------------------------------

EaseBezierAction* EaseBezierAction::create(ActionInterval* action)
{
    auto* ease = new (std::nothrow) EaseBezierAction();
    return autoreleaseOrDelete(ease, ease && ease->initWithAction(action));
}

void EaseBezierAction::setBezierParamer(float p0, float p1, float p2, float p3)
{
    _p0 = p0;
    _p1 = p1;
    _p2 = p2;
    _p3 = p3;
}

EaseBezierAction* EaseBezierAction::clone() const
{
    EaseBezierAction* ease = _inner ? EaseBezierAction::create(_inner->clone()) : nullptr;
    if (ease)
        ease->setBezierParamer(_p0, _p1, _p2, _p3);
    return ease;
}

EaseBezierAction* EaseBezierAction::reverse() const
{
    EaseBezierAction* ease = _inner ? EaseBezierAction::create(_inner->reverse()) : nullptr;
    if (ease)
        ease->setBezierParamer(_p3, _p2, _p1, _p0);
    return ease;
}

void EaseBezierAction::update(float time)
{
    if (_inner)
        _inner->update(tweenfunc::bezierAt(_p0, _p1, _p2, _p3, time));
}

} // namespace engine
