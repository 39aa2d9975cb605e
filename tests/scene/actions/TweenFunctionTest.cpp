// The easing curves: every curve at chosen points (the ends included) against closed forms
// written out here in double precision, the exact end values that saved animations rely on,
// and the dispatch by curve number with its fallbacks and parameters.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "scene/actions/TweenFunction.h"

namespace tf = engine::tweenfunc;

namespace {

// Checks the float easing curves against formulas computed separately in double. One table pairs
// each curve with its formula and its dispatch number; the first two tests walk the whole table,
// the other two look at single properties such as overshoot, fallbacks and parameters. A new curve
// therefore needs only a new row to get the basic checks. Row names are more than labels, since
// the end value test leaves out two curves by name.
constexpr double kPi = 3.14159265358979323846;
constexpr double kBack = 1.70158;
// About 2.5949, a stronger overshoot than kBack, so the halves of backInOut are not simply backIn
// scaled down.
constexpr double kBackInOut = 1.70158 * 1.525;

// Four parabolas that meet at height 1, because 7.5625 is 2.75 squared: at t = 1 / 2.75 the first
// piece gives exactly 1, and the later ones dip to 0.75, 0.9375 and 0.984375 between their joints.
// For t = 0.5 the second piece gives 0.015625 + 0.75 = 0.765625.
double bounceOutClosed(double t)
{
    if (t < 1 / 2.75)
        return 7.5625 * t * t;
    if (t < 2 / 2.75)
        return 7.5625 * (t - 1.5 / 2.75) * (t - 1.5 / 2.75) + 0.75;
    if (t < 2.5 / 2.75)
        return 7.5625 * (t - 2.25 / 2.75) * (t - 2.25 / 2.75) + 0.9375;
    return 7.5625 * (t - 2.625 / 2.75) * (t - 2.625 / 2.75) + 0.984375;
}

double elasticInClosed(double t, double p)
{
    // The start needs this case: for p = 0.3 the formula alone would give about -0.00049 at t = 0.
    // At t = 1 the sine is taken at minus a quarter turn, so the formula reaches 1 by itself, up
    // to rounding.
    if (t == 0 || t == 1)
        return t;
    return -std::pow(2.0, 10 * (t - 1)) * std::sin((t - 1 - p / 4) * 2 * kPi / p);
}

double elasticOutClosed(double t, double p)
{
    if (t == 0 || t == 1)
        return t;
    // The mirror image 1 - in(1 - t), written out: the quarter-period shift turns both forms into
    // 1 - 2^(-10t) * cos(2 * pi * t / p).
    return std::pow(2.0, -10 * t) * std::sin((t - p / 4) * 2 * kPi / p) + 1;
}

double elasticInOutClosed(double t, double p)
{
    if (t == 0 || t == 1)
        return t;
    if (p == 0)
        p = 0.45;
    // Maps [0, 1] to [-1, 1]. At t = 0.5, u is 0 and the second branch gives 0.5 * -1 + 1 = 0.5,
    // where the two halves join.
    const double u = 2 * t - 1;
    const double wave = std::sin((u - p / 4) * 2 * kPi / p);
    return u < 0 ? -0.5 * std::pow(2.0, 10 * u) * wave : 0.5 * std::pow(2.0, -10 * u) * wave + 1;
}

// In-out curves as two mirrored halves of the in curve.
double inOut(double t, const std::function<double(double)>& in)
{
    // With a square as the in curve, t = 0.75 gives 1 - 0.25 / 2 = 0.875. At t = 0.5 the second
    // half applies and gives 0.5 for any in curve that ends at 1.
    return t < 0.5 ? in(2 * t) / 2 : 1 - in(2 - 2 * t) / 2;
}

struct Curve {
    const char* name;
    int type; // the tweenTo number, or -100 for curves tweenTo does not dispatch to
    // A std::function, so that plain curves and lambdas that fix a period or a rate fit the same
    // column.
    std::function<float(float)> actual;
    std::function<double(double)> expected;
};

std::vector<Curve> curves()
{
    // The inner lambda copies n, and the two helpers below copy their curve, because the returned
    // functions live on in the table after these calls have ended.
    auto power = [](int n) { return [n](double t) { return std::pow(t, n); }; };
    auto out = [](std::function<double(double)> in) { return [in](double t) { return 1 - in(1 - t); }; };
    auto inout = [](std::function<double(double)> in) { return [in](double t) { return inOut(t, in); }; };
    // Negative for t below kBack / (kBack + 1), about 0.63, and exactly 1 at t = 1 in real
    // arithmetic.
    auto backIn = [](double t) { return t * t * ((kBack + 1) * t - kBack); };
    auto backInOutIn = [](double x) { return x * x * ((kBackInOut + 1) * x - kBackInOut); };
    auto circIn = [](double t) { return 1 - std::sqrt(1 - t * t); };
    return {
        {"sineIn", tf::SineIn, tf::sineIn, [](double t) { return 1 - std::cos(t * kPi / 2); }},
        {"sineOut", tf::SineOut, tf::sineOut, [](double t) { return std::sin(t * kPi / 2); }},
        {"sineInOut", tf::SineInOut, tf::sineInOut, [](double t) { return (1 - std::cos(kPi * t)) / 2; }},
        {"quadIn", tf::QuadIn, tf::quadIn, power(2)},
        {"quadOut", tf::QuadOut, tf::quadOut, out(power(2))},
        {"quadInOut", tf::QuadInOut, tf::quadInOut, inout(power(2))},
        {"cubicIn", tf::CubicIn, tf::cubicIn, power(3)},
        {"cubicOut", tf::CubicOut, tf::cubicOut, out(power(3))},
        {"cubicInOut", tf::CubicInOut, tf::cubicInOut, inout(power(3))},
        {"quartIn", tf::QuartIn, tf::quartIn, power(4)},
        {"quartOut", tf::QuartOut, tf::quartOut, out(power(4))},
        {"quartInOut", tf::QuartInOut, tf::quartInOut, inout(power(4))},
        {"quintIn", tf::QuintIn, tf::quintIn, power(5)},
        {"quintOut", tf::QuintOut, tf::quintOut, out(power(5))},
        {"quintInOut", tf::QuintInOut, tf::quintInOut, inout(power(5))},
        {"expoIn", tf::ExpoIn, tf::expoIn,
         [](double t) { return t == 0 ? 0.0 : std::pow(2.0, 10 * (t - 1)) - 0.001; }},
        {"expoOut", tf::ExpoOut, tf::expoOut,
         [](double t) { return t == 1 ? 1.0 : 1 - std::pow(2.0, -10 * t); }},
        // No special case at the ends: 2^-11 and 1 - 2^-11.
        {"expoInOut", tf::ExpoInOut, tf::expoInOut,
         [](double t) {
             // Both branches give 0.5 at the middle: 2^0 / 2 from the left and 1 - 2^0 / 2 from
             // the right.
             return t < 0.5 ? std::pow(2.0, 20 * t - 10) / 2 : 1 - std::pow(2.0, 10 - 20 * t) / 2;
         }},
        {"circIn", tf::CircIn, tf::circIn, circIn},
        {"circOut", tf::CircOut, tf::circOut, out(circIn)},
        {"circInOut", tf::CircInOut, tf::circInOut, inout(circIn)},
        {"elasticIn 0.3", tf::ElasticIn, [](float t) { return tf::elasticIn(t, 0.3f); },
         [](double t) { return elasticInClosed(t, 0.3); }},
        {"elasticOut 0.3", tf::ElasticOut, [](float t) { return tf::elasticOut(t, 0.3f); },
         [](double t) { return elasticOutClosed(t, 0.3); }},
        {"elasticInOut 0.3", tf::ElasticInOut, [](float t) { return tf::elasticInOut(t, 0.3f); },
         [](double t) { return elasticInOutClosed(t, 0.3); }},
        {"elasticIn 0.5", -100, [](float t) { return tf::elasticIn(t, 0.5f); },
         [](double t) { return elasticInClosed(t, 0.5); }},
        {"elasticOut 0.5", -100, [](float t) { return tf::elasticOut(t, 0.5f); },
         [](double t) { return elasticOutClosed(t, 0.5); }},
        {"elasticInOut period 0 means 0.45", -100, [](float t) { return tf::elasticInOut(t, 0.0f); },
         [](double t) { return elasticInOutClosed(t, 0.45); }},
        {"backIn", tf::BackIn, tf::backIn, backIn},
        {"backOut", tf::BackOut, tf::backOut, out(backIn)},
        {"backInOut", tf::BackInOut, tf::backInOut, inout(backInOutIn)},
        {"bounceIn", tf::BounceIn, tf::bounceIn, [](double t) { return 1 - bounceOutClosed(1 - t); }},
        {"bounceOut", tf::BounceOut, tf::bounceOut, bounceOutClosed},
        {"bounceTime", -100, tf::bounceTime, bounceOutClosed},
        {"bounceInOut", tf::BounceInOut, tf::bounceInOut,
         [](double t) {
             // The first half is the bounce run backwards at double speed and half height, the
             // second the normal bounce raised by 0.5; they meet at 0.5.
             return t < 0.5 ? (1 - bounceOutClosed(1 - 2 * t)) / 2 : bounceOutClosed(2 * t - 1) / 2 + 0.5;
         }},
        {"rateIn 2.5", -100, [](float t) { return tf::rateIn(t, 2.5f); },
         [](double t) { return std::pow(t, 2.5); }},
        {"rateOut 2.5", -100, [](float t) { return tf::rateOut(t, 2.5f); },
         [](double t) { return std::pow(t, 1 / 2.5); }},
        {"rateInOut 3", -100, [](float t) { return tf::rateInOut(t, 3.0f); }, inout(power(3))},
        {"linear", tf::Linear, [](float t) { return tf::tweenTo(t, tf::Linear, nullptr); },
         [](double t) { return t; }},
    };
}

// The points reach all four pieces of the bounce, whose joints lie near 0.364, 0.727 and 0.909,
// and include 0.5, where the in-out formulas change branch.
const float kPoints[] = {0.0f, 0.05f, 0.1f, 0.25f, 0.4f, 0.5f, 0.6f, 0.75f, 0.9f, 0.97f, 1.0f};

TEST(TweenFunction, EveryCurveMatchesItsClosedForm)
{
    for (const Curve& curve : curves()) {
        for (float t : kPoints) {
            SCOPED_TRACE(std::string(curve.name) + " at " + std::to_string(t));
            EXPECT_NEAR(curve.actual(t), curve.expected(t), 2e-6);
            if (curve.type != -100) {
                // Must equal the period of the elastic rows that carry a dispatch number. The
                // comparison below is exact, so any other period would make those rows fail; rows
                // with another period carry -100 for that reason.
                const float param = 0.3f;
                EXPECT_EQ(tf::tweenTo(t, curve.type, &param), curve.actual(t)) << "tweenTo dispatches to it";
            }
        }
    }
}

TEST(TweenFunction, ExactValuesAtTheEnds)
{
    // Every curve that is meant to start at 0 and end at 1 does so exactly, so an eased action
    // lands exactly on its end value.
    for (const Curve& curve : curves()) {
        const std::string name = curve.name;
        // These two do not reach both ends exactly, so their end values are pinned one by one
        // after the loop.
        if (name == "expoIn" || name == "expoInOut")
            continue;
        SCOPED_TRACE(name);
        EXPECT_EQ(curve.actual(0.0f), 0.0f);
        EXPECT_EQ(curve.actual(1.0f), 1.0f);
    }
    EXPECT_EQ(tf::expoIn(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(tf::expoIn(1.0f), 0.999f);
    // 2^-11 and, on the next line, 1 - 2^-11 are exact in float, so plain equality works; 0.999
    // above is not, hence the looser comparison there.
    EXPECT_EQ(tf::expoInOut(0.0f), 0.00048828125f);
    EXPECT_EQ(tf::expoInOut(1.0f), 0.99951171875f);
}

TEST(TweenFunction, OvershootAndMidpoints)
{
    // The back curves leave [0, 1]: backIn dips to its minimum near t = 0.42.
    float lowest = 1.0f;
    float lowestAt = 0.0f;
    for (int i = 0; i <= 1000; ++i) {
        const float t = static_cast<float>(i) / 1000.0f;
        // Strictly less, so the first of equal minima is kept. Setting the derivative to zero
        // gives t = 2 * 1.70158 / (3 * 2.70158), about 0.42, with a value near -0.1.
        if (tf::backIn(t) < lowest) {
            lowest = tf::backIn(t);
            lowestAt = t;
        }
    }
    EXPECT_LT(lowest, 0.0f);
    EXPECT_NEAR(lowestAt, 0.42f, 0.01f);
    // The mirrored dip: 1 - backIn(0.4) is about 1.099.
    EXPECT_GT(tf::backOut(0.6f), 1.0f);

    // Every in-out curve passes the midpoint continuously.
    for (auto inOutCurve : {tf::sineInOut, tf::quadInOut, tf::cubicInOut, tf::quartInOut, tf::quintInOut,
                            tf::expoInOut, tf::circInOut, tf::backInOut, tf::bounceInOut}) {
        // The tolerance is set by circInOut, which is vertical at the middle: it gives about 0.49
        // just before and 0.51 just after, close to the 0.02 allowed. Elastic and rate curves take
        // a second argument and so do not fit this list.
        EXPECT_NEAR(inOutCurve(0.5f - 1e-4f), inOutCurve(0.5f + 1e-4f), 2e-2f);
        EXPECT_NEAR(inOutCurve(0.5f), 0.5f, 1e-6f);
    }
}

TEST(TweenFunction, DispatchFallbacksAndParameters)
{
    // Unknown numbers fall back to sineInOut.
    for (int type : {-2, 31, 99, -1000}) {
        SCOPED_TRACE(type);
        // Compared away from the middle, because at 0.5 the linear curve and the in-out curves
        // agree and a wrong fallback would not show. Here sineInOut gives about 0.206.
        EXPECT_EQ(tf::tweenTo(0.3f, type, nullptr), tf::sineInOut(0.3f));
    }
    EXPECT_FLOAT_EQ(tf::tweenTo(0.5f, 3, nullptr), 0.5f);
    EXPECT_FLOAT_EQ(tf::tweenTo(0.5f, 99, nullptr), 0.5f);

    // The elastic types take their period from the parameters, 0.3 without them.
    const float period = 0.6f;
    for (int type : {tf::ElasticIn, tf::ElasticOut, tf::ElasticInOut}) {
        SCOPED_TRACE(type);
        const float t = 0.37f;
        const float withDefault = tf::tweenTo(t, type, nullptr);
        // The period 0.6 differs from the default, so a dispatch that ignored the parameter would
        // fail the exact comparisons below.
        const float withPeriod = tf::tweenTo(t, type, &period);
        if (type == tf::ElasticIn) {
            EXPECT_EQ(withDefault, tf::elasticIn(t, 0.3f));
            EXPECT_EQ(withPeriod, tf::elasticIn(t, 0.6f));
        } else if (type == tf::ElasticOut) {
            EXPECT_EQ(withDefault, tf::elasticOut(t, 0.3f));
            EXPECT_EQ(withPeriod, tf::elasticOut(t, 0.6f));
        } else {
            EXPECT_EQ(withDefault, tf::elasticInOut(t, 0.3f));
            EXPECT_EQ(withPeriod, tf::elasticInOut(t, 0.6f));
        }
    }

    // Custom: only the y values of the four control points count; no points is the identity.
    const float points[8] = {0.0f, 0.0f, 0.3f, 1.2f, 0.6f, -0.2f, 1.0f, 1.0f};
    const double t = 0.5;
    // The y values 0, 1.2, -0.2 and 1 sit at the odd indices of the array. At t = 0.5 the terms
    // are 0 + 0.45 - 0.075 + 0.125 = 0.5.
    const double bezier =
        std::pow(1 - t, 3) * 0 + 3 * t * (1 - t) * (1 - t) * 1.2 + 3 * t * t * (1 - t) * -0.2 + t * t * t * 1;
    EXPECT_NEAR(tf::tweenTo(0.5f, tf::Custom, points), bezier, 1e-6);
    EXPECT_NEAR(tf::customBezier(0.5f, points), bezier, 1e-6);
    EXPECT_EQ(tf::tweenTo(0.42f, tf::Custom, nullptr), 0.42f);
    // With t = 0.25 the weights are 0.421875, 0.421875, 0.140625 and 0.015625, which add up to 1;
    // the expected value is 2.921875.
    EXPECT_NEAR(tf::bezierAt(2.0f, 3.0f, 5.0f, 7.0f, 0.25f),
                0.421875 * 2 + 3 * 0.25 * 0.5625 * 3 + 3 * 0.0625 * 0.75 * 5 + 0.015625 * 7, 1e-5);
}

} // namespace
