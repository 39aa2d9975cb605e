// The easing curves. Precision follows the curves' definitions: single precision throughout,
// except the roots of circIn and circInOut and the comparisons of bounceTime, which are done in
// double as the stored animations expect.
#include "scene/actions/TweenFunction.h"

#include <cmath>

namespace engine {
namespace tweenfunc {

namespace {
constexpr float kTweenPi = 3.1415927f;
constexpr float kTweenHalfPi = 1.5707964f;
constexpr float kTweenTwoPi = kTweenPi * 2.0f;
constexpr float kTweenDefaultPeriod = 0.3f;
constexpr float kTweenElasticInOutFallbackPeriod = 0.45f; // 0.3 * 1.5
constexpr float kTweenBackOvershoot = 1.70158f;
// One more than kTweenBackOvershoot, which is what makes backIn(1) come out as 2.70158 - 1.70158 =
// 1. The two have to change together.
constexpr float kTweenBackOvershootPlusOne = 2.70158f;
constexpr float kTweenBackInOutOvershoot = 2.5949094f; // 1.70158 * 1.525
constexpr float kTweenBackInOutOvershootPlusOne = 3.5949094f;
} // namespace

float tweenTo(float time, int type, const float* easingParam)
{
    switch (type) {
    case Custom:
        return customBezier(time, easingParam);
    case Linear:
        return time;
    case SineIn:
        return sineIn(time);
    case SineOut:
        return sineOut(time);
    case SineInOut:
        return sineInOut(time);
    case QuadIn:
        return quadIn(time);
    case QuadOut:
        return quadOut(time);
    case QuadInOut:
        return quadInOut(time);
    case CubicIn:
        return cubicIn(time);
    case CubicOut:
        return cubicOut(time);
    case CubicInOut:
        return cubicInOut(time);
    case QuartIn:
        return quartIn(time);
    case QuartOut:
        return quartOut(time);
    case QuartInOut:
        return quartInOut(time);
    case QuintIn:
        return quintIn(time);
    case QuintOut:
        return quintOut(time);
    case QuintInOut:
        return quintInOut(time);
    case ExpoIn:
        return expoIn(time);
    case ExpoOut:
        return expoOut(time);
    case ExpoInOut:
        return expoInOut(time);
    case CircIn:
        return circIn(time);
    case CircOut:
        return circOut(time);
    case CircInOut:
        return circInOut(time);
    case ElasticIn:
        return elasticIn(time, easingParam ? easingParam[0] : kTweenDefaultPeriod);
    case ElasticOut:
        return elasticOut(time, easingParam ? easingParam[0] : kTweenDefaultPeriod);
    // Without parameters the period is 0.3 here as well. The 0.45 inside elasticInOut() applies
    // only when the caller passes a period of 0.
    case ElasticInOut:
        return elasticInOut(time, easingParam ? easingParam[0] : kTweenDefaultPeriod);
    case BackIn:
        return backIn(time);
    case BackOut:
        return backOut(time);
    case BackInOut:
        return backInOut(time);
    case BounceIn:
        return bounceIn(time);
    case BounceOut:
        return bounceOut(time);
    case BounceInOut:
        return bounceInOut(time);
    default:
        return sineInOut(time);
    }
}

// ---- [Sine] -------------------------------------------------------------------------------------

float sineIn(float time)
{
    // A quarter turn of the cosine, turned upside down and lifted by 1: it starts flat and ends
    // steep, with 0.5 giving 1 - 0.7071 = 0.2929.
    return -1.0f * std::cos(time * kTweenHalfPi) + 1.0f;
}

float sineOut(float time)
{
    return std::sin(time * kTweenHalfPi);
}

float sineInOut(float time)
{
    // Over half a turn the cosine falls from 1 to -1, so the result climbs from 0 to 1 and is flat
    // at both ends; 0.25 gives 0.1464 and 0.5 gives 0.5.
    return -0.5f * (std::cos(kTweenPi * time) - 1.0f);
}

// ---- [Powers] -----------------------------------------------------------------------------------

float quadIn(float time)
{
    return time * time;
}

float quadOut(float time)
{
    // The same as 1 - (1 - t)^2, so the curve slows towards the end: 0.5 gives -0.5 * -1.5 = 0.75.
    return -1.0f * time * (time - 2.0f);
}

float quadInOut(float time)
{
    // Doubling lets 1 mark the middle. Below it the plain square runs at half height: 0.25 becomes
    // 0.5 and gives 0.125.
    time = time * 2.0f;
    if (time < 1.0f)
        return 0.5f * time * time;
    // The second half now runs from 0 to 1 and starts at 0.5, where the first half stopped: 0.75
    // was doubled to 1.5, becomes 0.5 and gives 0.875.
    --time;
    return -0.5f * (time * (time - 2.0f) - 1.0f);
}

float cubicIn(float time)
{
    return time * time * time;
}

float cubicOut(float time)
{
    // Shifted to -1..0, the cube is negative and shrinks to 0, so adding 1 gives a rise that
    // levels out: 0.5 gives -0.125 + 1 = 0.875.
    time -= 1.0f;
    return time * time * time + 1.0f;
}

float cubicInOut(float time)
{
    time = time * 2.0f;
    if (time < 1.0f)
        return 0.5f * time * time * time;
    // Puts the second half on -1..0, so it ends at exactly 0.5 * 2 = 1: 0.75 becomes -0.5 and
    // gives 0.5 * 1.875 = 0.9375.
    time -= 2.0f;
    return 0.5f * (time * time * time + 2.0f);
}

float quartIn(float time)
{
    return time * time * time * time;
}

float quartOut(float time)
{
    time -= 1.0f;
    // An even power loses the sign of the shifted time, hence the negation that cubicOut() and
    // quintOut() do without: 0.5 gives -(0.0625 - 1) = 0.9375.
    return -(time * time * time * time - 1.0f);
}

float quartInOut(float time)
{
    time = time * 2.0f;
    if (time < 1.0f)
        return 0.5f * time * time * time * time;
    time -= 2.0f;
    // Negated for the same reason as in quartOut(): 0.75 becomes -0.5, its fourth power is 0.0625,
    // and the result is 0.96875.
    return -0.5f * (time * time * time * time - 2.0f);
}

float quintIn(float time)
{
    return time * time * time * time * time;
}

float quintOut(float time)
{
    time -= 1.0f;
    return time * time * time * time * time + 1.0f;
}

float quintInOut(float time)
{
    time = time * 2.0f;
    if (time < 1.0f)
        return 0.5f * time * time * time * time * time;
    time -= 2.0f;
    // The fifth power keeps its sign, so nothing is negated: 0.75 becomes -0.5 and gives 0.5 *
    // (-0.03125 + 2) = 0.984375.
    return 0.5f * (time * time * time * time * time + 2.0f);
}

// ---- [Exponential] ------------------------------------------------------------------------------

float expoIn(float time)
{
    // The test makes the start exactly 0, where the formula would give 2^-10 - 0.001, about
    // -0.00002. Just above 0 the result is therefore very slightly negative.
    return time == 0.0f ? 0.0f : std::pow(2.0f, 10.0f * (time - 1.0f)) - 0.001f;
}

float expoOut(float time)
{
    // At 1 the formula would stop at 1 - 2^-10, about 0.999, so the end is returned by itself.
    return time == 1.0f ? 1.0f : -std::pow(2.0f, -10.0f * time) + 1.0f;
}

float expoInOut(float time)
{
    time *= 2.0f;
    // At the middle the doubled time is 1 and takes the second formula, 0.5 * (-1 + 2) = 0.5,
    // which is also what the first one approaches.
    if (time < 1.0f)
        return 0.5f * std::pow(2.0f, 10.0f * (time - 1.0f));
    return 0.5f * (-std::pow(2.0f, -10.0f * (time - 1.0f)) + 2.0f);
}

// ---- [Circle] -----------------------------------------------------------------------------------

float circIn(float time)
{
    // The argument of the root is computed in float and only then widened. A time beyond 1 makes
    // it negative and the result NaN; inside the range, 0.6 gives 1 - 0.8 = 0.2.
    return static_cast<float>(-1.0 * (std::sqrt(static_cast<double>(1.0f - time * time)) - 1.0));
}

float circOut(float time)
{
    time = time - 1.0f;
    return std::sqrt(1.0f - time * time);
}

float circInOut(float time)
{
    double x = static_cast<double>(time) * 2.0;
    if (x < 1.0)
        return static_cast<float>(-0.5 * (std::sqrt(1.0 - x * x) - 1.0));
    // Moves the second half to -1..0, the rising side of the circle: 0.7 becomes -0.6 and gives
    // 0.5 * (0.8 + 1) = 0.9.
    x -= 2.0;
    return static_cast<float>(0.5 * (std::sqrt(1.0 - x * x) + 1.0));
}

// ---- [Elastic] ----------------------------------------------------------------------------------

float elasticIn(float time, float period)
{
    // The ends are returned before the period is used. They are exact for any period, while the
    // formula would leave a remainder of up to 2^-10 at 0.
    if (time == 0.0f || time == 1.0f)
        return time;
    // A quarter period of shift puts the sine at -1 when the shifted time reaches 0, so with the
    // leading minus the swing arrives at 1.
    const float s = period / 4.0f;
    time = time - 1.0f;
    return -std::pow(2.0f, 10.0f * time) * std::sin((time - s) * kTweenTwoPi / period);
}

float elasticOut(float time, float period)
{
    if (time == 0.0f || time == 1.0f)
        return time;
    // Here the same shift serves the start: near 0 the sine is -1 at full strength and cancels the
    // 1 that is added.
    const float s = period / 4.0f;
    return std::pow(2.0f, -10.0f * time) * std::sin((time - s) * kTweenTwoPi / period) + 1.0f;
}

float elasticInOut(float time, float period)
{
    if (time == 0.0f || time == 1.0f)
        return time;
    // Has to come before s is computed, as the period is a divisor from there on.
    if (period == 0.0f)
        period = kTweenElasticInOutFallbackPeriod;
    const float s = period / 4.0f;
    // Time now runs from -1 to 1 and its sign picks the half. At 0 the second formula gives -1 *
    // 0.5 + 1 = 0.5, where the halves join.
    time = time * 2.0f - 1.0f;
    if (time < 0.0f)
        return -0.5f * std::pow(2.0f, 10.0f * time) * std::sin((time - s) * kTweenTwoPi / period);
    return std::pow(2.0f, -10.0f * time) * std::sin((time - s) * kTweenTwoPi / period) * 0.5f + 1.0f;
}

// ---- [Back] -------------------------------------------------------------------------------------

float backIn(float time)
{
    // Negative until time passes 1.70158 / 2.70158, about 0.63, which is the pull back before the
    // start: 0.5 gives 0.25 * -0.35079, about -0.088.
    return time * time * (kTweenBackOvershootPlusOne * time - kTweenBackOvershoot);
}

float backOut(float time)
{
    time = time - 1.0f;
    // backIn() turned round, so it overshoots above 1 instead: 0.5 becomes -0.5 and gives about
    // 1.088.
    return time * time * (kTweenBackOvershootPlusOne * time + kTweenBackOvershoot) + 1.0f;
}

float backInOut(float time)
{
    time = time * 2.0f;
    if (time < 1.0f)
        return 0.5f * time * time * (kTweenBackInOutOvershootPlusOne * time - kTweenBackInOutOvershoot);
    // The second half mirrors the first around the middle: 0.25 gives about -0.0997 and 0.75 about
    // 1.0997.
    time = time - 2.0f;
    return 0.5f * time * time * (kTweenBackInOutOvershootPlusOne * time + kTweenBackInOutOvershoot) + 1.0f;
}

// ---- [Bounce] -----------------------------------------------------------------------------------

float bounceTime(float time)
{
    // The thresholds are compared in double (1 / 2.75 and so on), the offsets are floats.
    if (time < 1 / 2.75)
        return 7.5625f * time * time;
    // 7.5625 is 2.75 squared, so the first arc reaches 1 exactly at 1 / 2.75. Each further arc is
    // the same parabola around a later centre, raised so that it touches 1 at its edges: here 0.5
    // squared is 0.25, plus 0.75.
    if (time < 2 / 2.75) {
        time -= 1.5f / 2.75f;
        return 7.5625f * time * time + 0.75f;
    }
    if (time < 2.5 / 2.75) {
        time -= 2.25f / 2.75f;
        return 7.5625f * time * time + 0.9375f;
    }
    // The last arc is centred at 2.625 / 2.75; at time 1 the distance is 0.125 / 2.75, so it adds
    // 0.015625 to 0.984375 and ends on 1.
    time -= 2.625f / 2.75f;
    return 7.5625f * time * time + 0.984375f;
}

float bounceIn(float time)
{
    // The bounce played backwards and upside down, so the small hops come first: 0.5 gives 1 -
    // 0.765625 = 0.234375.
    return 1.0f - bounceTime(1.0f - time);
}

float bounceOut(float time)
{
    return bounceTime(time);
}

float bounceInOut(float time)
{
    // Each half is a whole bounce at half height: 0.25 runs bounceIn(0.5) and gives 0.1171875,
    // while 0.75 runs bounceOut(0.5) and gives 0.8828125.
    if (time < 0.5f) {
        time = time * 2.0f;
        return (1.0f - bounceTime(1.0f - time)) * 0.5f;
    }
    return bounceTime(time * 2.0f - 1.0f) * 0.5f + 0.5f;
}

// ---- [Rate] -------------------------------------------------------------------------------------

float rateIn(float time, float rate)
{
    return std::pow(time, rate);
}

float rateOut(float time, float rate)
{
    // Undoes rateIn() for the same rate: with rate 2, rateIn() takes 0.5 to 0.25 and this takes
    // 0.25 back to 0.5. The rate is a divisor, so it must not be 0.
    return std::pow(time, 1.0f / rate);
}

float rateInOut(float time, float rate)
{
    time *= 2.0f;
    if (time < 1.0f)
        return 0.5f * std::pow(time, rate);
    // The first half mirrored, by measuring back from the end: with rate 2, 0.75 is doubled to 1.5
    // and gives 1 - 0.5 * 0.25 = 0.875.
    return 1.0f - 0.5f * std::pow(2.0f - time, rate);
}

// ---- [Bezier] -----------------------------------------------------------------------------------

float bezierAt(float a, float b, float c, float d, float t)
{
    // The four weights add up to 1 for every t, so equal values give that value back. At 0.5 they
    // are 0.125, 0.375, 0.375 and 0.125.
    return std::pow(1.0f - t, 3.0f) * a + 3.0f * t * std::pow(1.0f - t, 2.0f) * b +
           3.0f * std::pow(t, 2.0f) * (1.0f - t) * c + std::pow(t, 3.0f) * d;
}

float customBezier(float time, const float* easingParam)
{
    if (!easingParam)
        return time;
    // Index 7 is read, so a non-null array must hold all eight floats. The x values at the even
    // indexes have no influence.
    return bezierAt(easingParam[1], easingParam[3], easingParam[5], easingParam[7], time);
}

} // namespace tweenfunc
} // namespace engine
