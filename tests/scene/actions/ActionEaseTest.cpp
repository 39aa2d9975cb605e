// Ease actions: every class feeds its inner action the curve of its row at every step, reverses
// into the class and parameter of its row, clones with its parameters, stops its inner action,
// and eased moves land exactly on their target over uneven frames.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

#include "ActionsTestSupport.h"
#include "scene/Node.h"
#include "scene/actions/ActionEase.h"
#include "scene/actions/ActionInterval.h"
#include "scene/actions/TweenFunction.h"

using actionstest::ProbeInterval;
using actionstest::takeJournal;
using namespace engine;
namespace tf = engine::tweenfunc;

namespace {

// Runs a table of ease classes, each row pairing a factory with the tween curve its inner action
// must be fed and a check on the class of its reverse. The curve is made visible by wrapping a
// ProbeInterval, which records the progress values it is handed. Actions are either stepped
// through the fixture or driven directly with startWithTarget and then update, which skips the
// summing of frames. Further tests cover parameters, single points of some curves, stopping, and
// the end position of real moves. Tests that use probes empty the shared journal before they end.
class Eases : public actionstest::SteppedActionsTest {};

// Ties one ease class to what is expected of it. make must also accept a null inner action and
// return null for it, since the test calls every factory that way.
struct EaseRow {
    const char* name;
    std::function<ActionEase*(ActionInterval*)> make;
    std::function<float(float)> curve;
    // The class its reverse must be, checked on a made reverse.
    std::function<bool(ActionInterval*)> reverseIs;
};

// Compares the exact dynamic type, so a subclass does not pass for its base as it would with
// dynamic_cast. The null test comes first because typeid on a dereferenced null pointer throws
// std::bad_typeid.
template <class T> bool isA(ActionInterval* action)
{
    return action && typeid(*action) == typeid(T);
}

// Parameters stand in both make and curve and must be changed together. Two rows also pin down
// fallbacks: EaseElasticIn without a period must follow 0.3, and EaseElasticInOut given 0 must
// follow 0.45. The exponential, sine, elastic, bounce and back rows swap In with Out on reversing;
// the others keep their own class.
std::vector<EaseRow> easeRows()
{
    return {
        {"EaseIn", [](ActionInterval* a) { return EaseIn::create(a, 2.0f); },
         [](float t) { return tf::rateIn(t, 2.0f); }, isA<EaseIn>},
        {"EaseOut", [](ActionInterval* a) { return EaseOut::create(a, 3.0f); },
         [](float t) { return tf::rateOut(t, 3.0f); }, isA<EaseOut>},
        {"EaseInOut", [](ActionInterval* a) { return EaseInOut::create(a, 2.5f); },
         [](float t) { return tf::rateInOut(t, 2.5f); }, isA<EaseInOut>},
        {"EaseExponentialIn", [](ActionInterval* a) { return EaseExponentialIn::create(a); }, tf::expoIn,
         isA<EaseExponentialOut>},
        {"EaseExponentialOut", [](ActionInterval* a) { return EaseExponentialOut::create(a); }, tf::expoOut,
         isA<EaseExponentialIn>},
        {"EaseExponentialInOut", [](ActionInterval* a) { return EaseExponentialInOut::create(a); },
         tf::expoInOut, isA<EaseExponentialInOut>},
        {"EaseSineIn", [](ActionInterval* a) { return EaseSineIn::create(a); }, tf::sineIn, isA<EaseSineOut>},
        {"EaseSineOut", [](ActionInterval* a) { return EaseSineOut::create(a); }, tf::sineOut,
         isA<EaseSineIn>},
        {"EaseSineInOut", [](ActionInterval* a) { return EaseSineInOut::create(a); }, tf::sineInOut,
         isA<EaseSineInOut>},
        {"EaseElasticIn", [](ActionInterval* a) { return EaseElasticIn::create(a); },
         [](float t) { return tf::elasticIn(t, 0.3f); }, isA<EaseElasticOut>},
        {"EaseElasticOut", [](ActionInterval* a) { return EaseElasticOut::create(a, 0.45f); },
         [](float t) { return tf::elasticOut(t, 0.45f); }, isA<EaseElasticIn>},
        {"EaseElasticInOut", [](ActionInterval* a) { return EaseElasticInOut::create(a, 0.0f); },
         [](float t) { return tf::elasticInOut(t, 0.45f); }, isA<EaseElasticInOut>},
        {"EaseBounceIn", [](ActionInterval* a) { return EaseBounceIn::create(a); }, tf::bounceIn,
         isA<EaseBounceOut>},
        {"EaseBounceOut", [](ActionInterval* a) { return EaseBounceOut::create(a); }, tf::bounceOut,
         isA<EaseBounceIn>},
        {"EaseBounceInOut", [](ActionInterval* a) { return EaseBounceInOut::create(a); }, tf::bounceInOut,
         isA<EaseBounceInOut>},
        {"EaseBackIn", [](ActionInterval* a) { return EaseBackIn::create(a); }, tf::backIn, isA<EaseBackOut>},
        {"EaseBackOut", [](ActionInterval* a) { return EaseBackOut::create(a); }, tf::backOut,
         isA<EaseBackIn>},
        {"EaseBackInOut", [](ActionInterval* a) { return EaseBackInOut::create(a); }, tf::backInOut,
         isA<EaseBackInOut>},
        {"EaseBezierAction",
         [](ActionInterval* a) {
             EaseBezierAction* e = EaseBezierAction::create(a);
             // create returns null for a null inner action, and the test asks for exactly that, so
             // the values are set only on a real ease.
             if (e)
                 e->setBezierParamer(0.0f, 0.2f, 0.8f, 1.0f);
             return e;
         },
         [](float t) { return tf::bezierAt(0.0f, 0.2f, 0.8f, 1.0f, t); }, isA<EaseBezierAction>},
        {"EaseQuadraticActionIn", [](ActionInterval* a) { return EaseQuadraticActionIn::create(a); },
         tf::quadIn, isA<EaseQuadraticActionIn>},
        {"EaseQuadraticActionOut", [](ActionInterval* a) { return EaseQuadraticActionOut::create(a); },
         tf::quadOut, isA<EaseQuadraticActionOut>},
        {"EaseQuadraticActionInOut", [](ActionInterval* a) { return EaseQuadraticActionInOut::create(a); },
         tf::quadInOut, isA<EaseQuadraticActionInOut>},
        {"EaseQuarticActionIn", [](ActionInterval* a) { return EaseQuarticActionIn::create(a); }, tf::quartIn,
         isA<EaseQuarticActionIn>},
        {"EaseQuarticActionOut", [](ActionInterval* a) { return EaseQuarticActionOut::create(a); },
         tf::quartOut, isA<EaseQuarticActionOut>},
        {"EaseQuarticActionInOut", [](ActionInterval* a) { return EaseQuarticActionInOut::create(a); },
         tf::quartInOut, isA<EaseQuarticActionInOut>},
        {"EaseQuinticActionIn", [](ActionInterval* a) { return EaseQuinticActionIn::create(a); }, tf::quintIn,
         isA<EaseQuinticActionIn>},
        {"EaseQuinticActionOut", [](ActionInterval* a) { return EaseQuinticActionOut::create(a); },
         tf::quintOut, isA<EaseQuinticActionOut>},
        {"EaseQuinticActionInOut", [](ActionInterval* a) { return EaseQuinticActionInOut::create(a); },
         tf::quintInOut, isA<EaseQuinticActionInOut>},
        {"EaseCircleActionIn", [](ActionInterval* a) { return EaseCircleActionIn::create(a); }, tf::circIn,
         isA<EaseCircleActionIn>},
        {"EaseCircleActionOut", [](ActionInterval* a) { return EaseCircleActionOut::create(a); }, tf::circOut,
         isA<EaseCircleActionOut>},
        {"EaseCircleActionInOut", [](ActionInterval* a) { return EaseCircleActionInOut::create(a); },
         tf::circInOut, isA<EaseCircleActionInOut>},
        {"EaseCubicActionIn", [](ActionInterval* a) { return EaseCubicActionIn::create(a); }, tf::cubicIn,
         isA<EaseCubicActionIn>},
        {"EaseCubicActionOut", [](ActionInterval* a) { return EaseCubicActionOut::create(a); }, tf::cubicOut,
         isA<EaseCubicActionOut>},
        {"EaseCubicActionInOut", [](ActionInterval* a) { return EaseCubicActionInOut::create(a); },
         tf::cubicInOut, isA<EaseCubicActionInOut>},
    };
}

TEST_F(Eases, EveryClassFeedsItsCurveAndReversesAsItsRowSays)
{
    // The first frame only starts the action, so 1.15 of these seconds count against a duration of
    // 1. Progress runs 0, 0.05, 0.35, 0.46, 0.5, 0.75 and 1, which covers both ends and the
    // middle.
    const std::vector<float> dts = {0.2f, 0.05f, 0.3f, 0.11f, 0.04f, 0.25f, 0.4f};
    for (const EaseRow& row : easeRows()) {
        SCOPED_TRACE(row.name);
        ProbeInterval* inner = ProbeInterval::create("inner", 1.0f);
        ActionEase* ease = row.make(inner);
        ASSERT_NE(ease, nullptr);
        EXPECT_EQ(ease->getDuration(), 1.0f);
        EXPECT_EQ(ease->getInnerAction(), inner);
        run(ease);
        for (float dt : dts)
            step(dt);
        EXPECT_EQ(running(), 0) << "done when its own duration has elapsed";
        // The ease's own progress, accumulated in float as the stepping does: the steep ends of
        // some curves (circInOut at 0.5) turn a last-bit difference into a visible one.
        ASSERT_EQ(inner->progress.size(), dts.size());
        float elapsed = 0.0f;
        for (size_t i = 0; i < dts.size(); ++i) {
            // The first step reports progress 0 whatever its dt, so dts[0] is left out of the sum.
            if (i > 0)
                elapsed += dts[i];
            // The last frame overshoots, 0.75 + 0.4 being 1.15, and the curve must then be read at
            // 1.
            const float t = std::fmin(elapsed, 1.0f);
            EXPECT_NEAR(inner->progress[i], row.curve(t), 1e-5f) << "step " << i;
        }

        // The reverse: the row's class around a reversed inner action (a MoveBy here, as the
        // probe has no reverse).
        ActionEase* around = row.make(MoveBy::create(1.0f, Vec2(1.0f, 0.0f)));
        ActionInterval* back = around->reverse();
        // reverseIs accepts null and answers false, so a missing reverse is reported here and then
        // ends the test at the assertion below, before back is dereferenced.
        EXPECT_TRUE(row.reverseIs(back));
        ASSERT_NE(back, nullptr);
        ActionInterval* backInner = static_cast<ActionEase*>(back)->getInnerAction();
        EXPECT_NE(backInner, around->getInnerAction());
        EXPECT_TRUE(isA<MoveBy>(backInner));

        // The clone: the same class and curve around a clone of the inner action.
        ActionEase* copy = around->clone();
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(typeid(*copy), typeid(*around));
        EXPECT_NE(copy->getInnerAction(), around->getInnerAction());
        ProbeInterval* probe = ProbeInterval::create("probe", 1.0f);
        ActionEase* probeEase = row.make(probe);
        probeEase->startWithTarget(node);
        // 0.3 goes straight to the ease without any summing of frames, so the next check can
        // demand the exact float instead of a tolerance.
        probeEase->update(0.3f);
        EXPECT_EQ(probe->progress.back(), row.curve(0.3f));

        // An ease without an inner action has nothing to run.
        EXPECT_EQ(row.make(nullptr), nullptr);
        // Drops the events logged by this row's probes before the next row begins.
        takeJournal();
    }
}

TEST_F(Eases, ParametersOfReversesAndClones)
{
    MoveBy* move = MoveBy::create(1.0f, Vec2(1.0f, 0.0f));
    // A rate ease raises the progress to its rate, which the reciprocal rate undoes: 2 turns into
    // 1/2 and 4 into 1/4. The InOut form keeps its rate.
    EXPECT_FLOAT_EQ(EaseIn::create(move, 2.0f)->reverse()->getRate(), 0.5f);
    EXPECT_FLOAT_EQ(EaseOut::create(move, 4.0f)->reverse()->getRate(), 0.25f);
    EXPECT_FLOAT_EQ(EaseInOut::create(move, 3.0f)->reverse()->getRate(), 3.0f);
    EXPECT_FLOAT_EQ(EaseIn::create(move, 2.0f)->clone()->getRate(), 2.0f);

    // 0.3 is the period used when none is given. Unlike a rate, a period passes to the reverse
    // unchanged.
    EXPECT_FLOAT_EQ(EaseElasticIn::create(move)->getPeriod(), 0.3f);
    EXPECT_FLOAT_EQ(EaseElasticIn::create(move, 0.6f)->reverse()->getPeriod(), 0.6f);
    EXPECT_FLOAT_EQ(EaseElasticOut::create(move, 0.7f)->clone()->getPeriod(), 0.7f);

    // The Bezier ease reverses the order of its values.
    EaseBezierAction* bezier = EaseBezierAction::create(move);
    bezier->setBezierParamer(0.0f, 0.2f, 0.8f, 1.0f);
    EaseBezierAction* moveBack = bezier->reverse();
    ASSERT_NE(moveBack, nullptr);
    ProbeInterval* checker = ProbeInterval::create("c", 1.0f);
    EaseBezierAction* mirrored = EaseBezierAction::create(checker);
    // The values the reversed ease should hold, set by hand around a probe, so that the curve can
    // be read directly and not only through a node's position.
    mirrored->setBezierParamer(1.0f, 0.8f, 0.2f, 0.0f);
    Node* n = Node::create();
    moveBack->startWithTarget(n);
    mirrored->startWithTarget(n);
    // The point 0.25 tells the two orders apart: a cubic Bezier over 0, 0.2, 0.8, 1 is 0.2125
    // there and the reversed order 0.7875, while at 0.5 both are 0.5.
    moveBack->update(0.25f);
    mirrored->update(0.25f);
    // The inner move is reversed too and covers -1 along x from a start at 0, so the position is
    // the curve's value with its sign turned.
    EXPECT_FLOAT_EQ(n->getPositionX(), -checker->progress.back())
        << "values 1, 0.8, 0.2, 0 on the reversed move";

    // The plain rate ease passes the progress through and makes neither clone nor reverse.
    ProbeInterval* rated = ProbeInterval::create("rated", 1.0f);
    EaseRateAction* rate = EaseRateAction::create(rated, 2.0f);
    EXPECT_EQ(rate->clone(), nullptr);
    EXPECT_EQ(rate->reverse(), nullptr);
    rate->startWithTarget(n);
    // Applied as a power, the rate of 2 would turn 0.3 into 0.09; this class must hand on 0.3
    // itself.
    rate->update(0.3f);
    EXPECT_EQ(rated->progress.back(), 0.3f);

    // Until its values are set, a Bezier ease passes the progress through.
    ProbeInterval* plain = ProbeInterval::create("plain", 1.0f);
    EaseBezierAction* unset = EaseBezierAction::create(plain);
    unset->startWithTarget(n);
    unset->update(0.3f);
    EXPECT_NEAR(plain->progress.back(), 0.3f, 1e-6f);
    takeJournal();
}

TEST_F(Eases, PointValuesAndStopping)
{
    struct Case {
        const char* what;
        ActionEase* ease;
        float t;
        float passed;
    };
    auto probe = [] { return ProbeInterval::create("p", 1.0f); };
    ProbeInterval* inners[5] = {probe(), probe(), probe(), probe(), probe()};
    // EaseIn with rate 2 squares the progress, 0.5 to 0.25. EaseBackIn first swings back behind
    // its start, so an inner action has to cope with negative progress.
    const Case cases[] = {
        {"EaseIn rate 2", EaseIn::create(inners[0], 2.0f), 0.5f, 0.25f},
        {"EaseSineOut at 1", EaseSineOut::create(inners[1]), 1.0f, 1.0f},
        {"EaseBackIn at 0.5", EaseBackIn::create(inners[2]), 0.5f, -0.0876975f},
        {"EaseBackOut at 0", EaseBackOut::create(inners[3]), 0.0f, 0.0f},
        {"EaseBackOut at 1", EaseBackOut::create(inners[4]), 1.0f, 1.0f},
    };
    // The count must follow both arrays when a case is added, and inners[i] must be the probe
    // wrapped by cases[i].
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(cases[i].what);
        cases[i].ease->startWithTarget(node);
        cases[i].ease->update(cases[i].t);
        EXPECT_NEAR(inners[i]->progress.back(), cases[i].passed, 1e-6f);
    }

    // Stopping an ease stops its inner action.
    ProbeInterval* inner = probe();
    // The ease takes over the probe's duration of 1. The zero step starts it and the step of 2
    // completes it, whereupon the ease is stopped; the probe counts a stop only if the ease passes
    // it on, and it must do so exactly once.
    run(EaseCubicActionOut::create(inner));
    step(0.0f);
    step(2.0f);
    EXPECT_EQ(inner->stopCount, 1);
    takeJournal();
}

TEST_F(Eases, EasedMovesLandExactlyOnTheirTarget)
{
    for (const EaseRow& row : easeRows()) {
        // A std::string makes == compare the text rather than two pointers, and lets the name be
        // joined into the trace below.
        const std::string name = row.name;
        // These two curves end short of 1 by their definition (0.999 and 1 - 2^-11).
        if (name == "EaseExponentialIn" || name == "EaseExponentialInOut")
            continue;
        // In both lists the first frame only starts the move and the rest exceed its 1.5 seconds,
        // with 1.65 and 1.57, so the final update is cut off at progress 1.
        for (const auto& dts : std::vector<std::vector<float>>{{0.1f, 0.33f, 0.33f, 0.33f, 0.33f, 0.33f},
                                                               {0.0f, 0.9f, 0.07f, 0.6f}}) {
            SCOPED_TRACE(name + " over " + ::testing::PrintToString(dts));
            Node* n = Node::create();
            n->setPosition(-3.0f, 4.0f);
            run(row.make(MoveBy::create(1.5f, Vec2(64.0f, -32.0f))), n);
            for (float dt : dts)
                step(dt);
            // -3 + 64 is 61 and 4 - 32 is -28. A curve ending at 0.999 would leave x at 60.936 and
            // fail.
            EXPECT_EQ(n->getPosition(), Vec2(61.0f, -28.0f));
        }
    }
}

} // namespace
