// Ease actions: each wraps one interval action and runs it with the same duration on the same
// target, feeding its update an eased progress f(t) instead of t. The curves are the tween
// functions; the classes here fix which curve, which parameter, and how each reverses. An ease
// is done exactly when its own duration has elapsed, whatever its inner action reports.
#pragma once

#include "scene/actions/Action.h"

namespace engine {

class ActionEase : public ActionInterval {
public:
    ~ActionEase() override;

    // Takes the inner action's duration and retains it; false when `action` is null.
    bool initWithAction(ActionInterval* action);

    virtual ActionInterval* getInnerAction() { return _inner; }

    // Null here: only the concrete eases know what to make.
    ActionEase* clone() const override;
    ActionEase* reverse() const override;
    void startWithTarget(Node* target) override;
    // Stops the inner action first.
    void stop() override;
    // Passes t unchanged.
    void update(float time) override;

protected:
    ActionEase() = default;

    RefPtr<ActionInterval> _inner;
};

// An ease with a rate (the exponent of EaseIn, EaseOut and EaseInOut).
class EaseRateAction : public ActionEase {
public:
    static EaseRateAction* create(ActionInterval* action, float rate);

    EaseRateAction() = default;

    bool initWithAction(ActionInterval* action, float rate);

    void setRate(float rate) { _rate = rate; }
    float getRate() const { return _rate; }

    EaseRateAction* clone() const override;
    EaseRateAction* reverse() const override;

protected:
    float _rate = 0.0f;
};

#define ENGINE_EASE_RATE_CLASS(CLASSNAME)                                                                    \
    class CLASSNAME : public EaseRateAction {                                                                \
    public:                                                                                                  \
        static CLASSNAME* create(ActionInterval* action, float rate);                                        \
        CLASSNAME() = default;                                                                               \
        CLASSNAME* clone() const override;                                                                   \
        CLASSNAME* reverse() const override;                                                                 \
        void update(float time) override;                                                                    \
    };

// t to the power rate; reverses with the reciprocal rate.
ENGINE_EASE_RATE_CLASS(EaseIn)
// t to the power 1 / rate; reverses with the reciprocal rate.
ENGINE_EASE_RATE_CLASS(EaseOut)
// Reverses with the same rate.
ENGINE_EASE_RATE_CLASS(EaseInOut)

#undef ENGINE_EASE_RATE_CLASS

// An ease with a period (the elastic curves); never made itself.
class EaseElastic : public ActionEase {
public:
    bool initWithAction(ActionInterval* action, float period = 0.3f);

    float getPeriod() const { return _period; }
    void setPeriod(float fPeriod) { _period = fPeriod; }

    EaseElastic* clone() const override;
    EaseElastic* reverse() const override;

protected:
    EaseElastic() = default;

    float _period = 0.3f;
};

#define ENGINE_EASE_ELASTIC_CLASS(CLASSNAME)                                                                 \
    class CLASSNAME : public EaseElastic {                                                                   \
    public:                                                                                                  \
        static CLASSNAME* create(ActionInterval* action, float period);                                      \
        /* The period 0.3. */                                                                                \
        static CLASSNAME* create(ActionInterval* action);                                                    \
        CLASSNAME() = default;                                                                               \
        CLASSNAME* clone() const override;                                                                   \
        EaseElastic* reverse() const override;                                                               \
        void update(float time) override;                                                                    \
    };

ENGINE_EASE_ELASTIC_CLASS(EaseElasticIn)
ENGINE_EASE_ELASTIC_CLASS(EaseElasticOut)
// A period of 0 is taken as 0.45.
ENGINE_EASE_ELASTIC_CLASS(EaseElasticInOut)

#undef ENGINE_EASE_ELASTIC_CLASS

// The base of the bounce curves; never made itself.
class EaseBounce : public ActionEase {
protected:
    EaseBounce() = default;
};

#define ENGINE_EASE_CLASS(CLASSNAME, BASE)                                                                   \
    class CLASSNAME : public BASE {                                                                          \
    public:                                                                                                  \
        static CLASSNAME* create(ActionInterval* action);                                                    \
        CLASSNAME() = default;                                                                               \
        CLASSNAME* clone() const override;                                                                   \
        ActionEase* reverse() const override;                                                                \
        void update(float time) override;                                                                    \
    };

ENGINE_EASE_CLASS(EaseBounceIn, EaseBounce)
ENGINE_EASE_CLASS(EaseBounceOut, EaseBounce)
ENGINE_EASE_CLASS(EaseBounceInOut, EaseBounce)

// The exponential, sine and back families reverse into their mirror class (In <-> Out).
ENGINE_EASE_CLASS(EaseExponentialIn, ActionEase)
ENGINE_EASE_CLASS(EaseExponentialOut, ActionEase)
ENGINE_EASE_CLASS(EaseExponentialInOut, ActionEase)
ENGINE_EASE_CLASS(EaseSineIn, ActionEase)
ENGINE_EASE_CLASS(EaseSineOut, ActionEase)
ENGINE_EASE_CLASS(EaseSineInOut, ActionEase)
ENGINE_EASE_CLASS(EaseBackIn, ActionEase)
ENGINE_EASE_CLASS(EaseBackOut, ActionEase)
ENGINE_EASE_CLASS(EaseBackInOut, ActionEase)

// The quadratic, quartic, quintic, circle and cubic families reverse into the same class
// around the reversed inner action.
ENGINE_EASE_CLASS(EaseQuadraticActionIn, ActionEase)
ENGINE_EASE_CLASS(EaseQuadraticActionOut, ActionEase)
ENGINE_EASE_CLASS(EaseQuadraticActionInOut, ActionEase)
ENGINE_EASE_CLASS(EaseQuarticActionIn, ActionEase)
ENGINE_EASE_CLASS(EaseQuarticActionOut, ActionEase)
ENGINE_EASE_CLASS(EaseQuarticActionInOut, ActionEase)
ENGINE_EASE_CLASS(EaseQuinticActionIn, ActionEase)
ENGINE_EASE_CLASS(EaseQuinticActionOut, ActionEase)
ENGINE_EASE_CLASS(EaseQuinticActionInOut, ActionEase)
ENGINE_EASE_CLASS(EaseCircleActionIn, ActionEase)
ENGINE_EASE_CLASS(EaseCircleActionOut, ActionEase)
ENGINE_EASE_CLASS(EaseCircleActionInOut, ActionEase)
ENGINE_EASE_CLASS(EaseCubicActionIn, ActionEase)
ENGINE_EASE_CLASS(EaseCubicActionOut, ActionEase)
ENGINE_EASE_CLASS(EaseCubicActionInOut, ActionEase)

#undef ENGINE_EASE_CLASS

// A one-dimensional cubic Bezier from p0 (at 0) to p3 (at 1) with control values p1 and p2.
// Until setBezierParamer is called the values are 0, 1/3, 2/3 and 1, which make the curve the
// identity.
class EaseBezierAction : public ActionEase {
public:
    static EaseBezierAction* create(ActionInterval* action);

    EaseBezierAction() = default;

    virtual void setBezierParamer(float p0, float p1, float p2, float p3);

    EaseBezierAction* clone() const override;
    // The values in the opposite order.
    EaseBezierAction* reverse() const override;
    void update(float time) override;

protected:
    float _p0 = 0.0f;
    float _p1 = 1.0f / 3.0f;
    float _p2 = 2.0f / 3.0f;
    float _p3 = 1.0f;
};

} // namespace engine
