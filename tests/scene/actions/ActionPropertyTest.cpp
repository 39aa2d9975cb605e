// Transform and property actions over stepped frames: the node's state after every step against
// the closed form of each action, exact end states whatever the frame split, stacking with
// other movers, the shortest turn, blinking, fades with their reverse links, tints, the float
// tween, and the reverse and clone of every action.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "ActionsTestSupport.h"
#include "foundation/base/AutoreleasePool.h"
#include "scene/Node.h"
#include "scene/actions/ActionInterval.h"

using actionstest::expectedProgress;
using namespace engine;

namespace {

using State = std::vector<double>;

// Widening float to double loses nothing, so these values can be compared both within a tolerance
// and, against `final`, exactly.
State positionOf(Node* n)
{
    return {n->getPositionX(), n->getPositionY()};
}

// One coordinate of a cubic Bezier curve that starts at 0, so the term of the start point drops
// out; callers add the node's start position and pass control points relative to it. With c1 = 0,
// c2 = 100, e = 100 and t = 0.5 the terms are 0 + 37.5 + 12.5 = 50.
double bernstein(double c1, double c2, double e, double t)
{
    return 3 * t * (1 - t) * (1 - t) * c1 + 3 * t * t * (1 - t) * c2 + t * t * t * e;
}

// Height above the straight path: one parabola for each jump, 0 at both its ends and `height` at
// its middle. For height 50 and 2 jumps, t = 0.25 gives frac 0.5 and 4 * 50 * 0.5 * 0.5 = 50,
// while t = 0.5 and t = 1 give frac 0 and height 0.
double jumpHeight(double height, int jumps, double t)
{
    const double frac = std::fmod(t * jumps, 1.0);
    return 4 * height * frac * (1 - frac);
}

// One action with the closed form of its effect. `make` must give a duration of 1 s, because the
// frame splits and the expected progress are laid out for that, and `expected` and `final` must
// list their values in the order `read` returns them.
struct PropertyCase {
    // More than a label: the reverse test takes "By" in this text, or the exact names FadeIn and
    // FadeOut, to mean that the action has a reverse. A new case must be named accordingly.
    const char* what;
    std::function<void(Node*)> setUp;
    // A factory rather than an action, since each frame split and each test needs one that has not
    // run yet.
    std::function<ActionInterval*()> make;
    std::function<State(Node*)> read;
    std::function<State(double)> expected; // at progress t
    // Compared without tolerance, so it has to be a value that float arithmetic can reach exactly.
    State final;
    // Applies to the state between start and end. Fades and tints allow 1.0 because they truncate:
    // progress a hair below a whole value lands one lower than the closed form.
    double tolerance;
};

std::vector<PropertyCase> propertyCases()
{
    // x and y are captured by value because the returned setter outlives this call.
    auto at = [](float x, float y) { return [x, y](Node* n) { n->setPosition(x, y); }; };
    auto none = [](Node*) {};
    auto opacity = [](Node* n) { return State{static_cast<double>(n->getOpacity())}; };
    auto color = [](Node* n) {
        const Color3B& c = n->getColor();
        return State{static_cast<double>(c.r), static_cast<double>(c.g), static_cast<double>(c.b)};
    };
    return {
        {"MoveBy",
         at(10, 20),
         [] { return MoveBy::create(1.0f, Vec2(100.0f, -30.0f)); },
         positionOf,
         [](double t) {
             return State{10 + 100 * t, 20 - 30 * t};
         },
         {110, -10},
         1e-3},
        {"MoveBy in depth",
         none,
         [] { return MoveBy::create(1.0f, Vec3(0.0f, 0.0f, 12.0f)); },
         [](Node* n) { return State{n->getPositionZ()}; },
         [](double t) { return State{12 * t}; },
         {12},
         1e-4},
        {"MoveTo",
         at(10, 20),
         [] { return MoveTo::create(1.0f, Vec2(-50.0f, 40.0f)); },
         positionOf,
         [](double t) {
             // The changes are target minus start: -50 - 10 = -60 and 40 - 20 = 20.
             return State{10 - 60 * t, 20 + 20 * t};
         },
         {-50, 40},
         1e-3},
        {"RotateTo the short way",
         [](Node* n) { n->setRotation(350.0f); },
         [] { return RotateTo::create(1.0f, 10.0f); },
         [](Node* n) { return State{n->getRotation()}; },
         [](double t) { return State{350 + 20 * t}; },
         {370},
         1e-3},
        {"RotateTo with X and Y apart",
         none,
         [] { return RotateTo::create(1.0f, -20.0f, 40.0f); },
         [](Node* n) {
             return State{n->getRotationSkewX(), n->getRotationSkewY()};
         },
         [](double t) {
             return State{-20 * t, 40 * t};
         },
         {-20, 40},
         1e-4},
        {"RotateTo in 3D",
         none,
         [] { return RotateTo::create(1.0f, Vec3(30.0f, 60.0f, 90.0f)); },
         [](Node* n) {
             const Vec3 r = n->getRotation3D();
             return State{r.x, r.y, r.z};
         },
         [](double t) {
             // A fresh node starts at 0 on each axis and each angle is below half a turn, so no
             // axis takes the other way round.
             return State{30 * t, 60 * t, 90 * t};
         },
         {30, 60, 90},
         1e-3},
        {"RotateBy",
         [](Node* n) { n->setRotation(15.0f); },
         [] { return RotateBy::create(1.0f, 45.0f); },
         [](Node* n) { return State{n->getRotation()}; },
         [](double t) { return State{15 + 45 * t}; },
         {60},
         1e-4},
        // Skews apart: the turn goes to each of them, not to the rotation of both.
        {"RotateBy with X and Y apart",
         [](Node* n) {
             n->setRotationSkewX(10.0f);
             n->setRotationSkewY(30.0f);
         },
         [] { return RotateBy::create(1.0f, 90.0f); },
         [](Node* n) {
             return State{n->getRotationSkewX(), n->getRotationSkewY()};
         },
         [](double t) {
             return State{10 + 90 * t, 30 + 90 * t};
         },
         {100, 120},
         1e-4},
        {"RotateBy in 3D",
         [](Node* n) { n->setRotation3D(Vec3(5.0f, 0.0f, -10.0f)); },
         [] { return RotateBy::create(1.0f, Vec3(10.0f, 20.0f, 30.0f)); },
         [](Node* n) {
             const Vec3 r = n->getRotation3D();
             return State{r.x, r.y, r.z};
         },
         [](double t) {
             return State{5 + 10 * t, 20 * t, -10 + 30 * t};
         },
         {15, 20, 20},
         1e-3},
        {"ScaleTo towards z 1",
         [](Node* n) { n->setScaleZ(2.0f); },
         [] { return ScaleTo::create(1.0f, 2.0f, 3.0f); },
         [](Node* n) {
             return State{n->getScaleX(), n->getScaleY(), n->getScaleZ()};
         },
         [](double t) {
             // Given two factors, the action still drives z, towards 1: z falls from the 2 set
             // above while x and y grow from a fresh node's 1.
             return State{1 + t, 1 + 2 * t, 2 - t};
         },
         {2, 3, 1},
         1e-5},
        {"ScaleBy",
         [](Node* n) { n->setScale(1.5f); },
         [] { return ScaleBy::create(1.0f, 2.0f); },
         [](Node* n) {
             return State{n->getScaleX(), n->getScaleY(), n->getScaleZ()};
         },
         [](double t) {
             // The factor multiplies the scale the node has at start: 1.5 * 2 = 3, a change of 1.5
             // on each axis, z included.
             return State{1.5 + 1.5 * t, 1.5 + 1.5 * t, 1.5 + 1.5 * t};
         },
         {3, 3, 3},
         1e-5},
        // The start skews are reduced, x modulo 180 (200 is 20) and y modulo 360 (400 is 40);
        // a turn of exactly half a circle either way is kept as it is.
        {"SkewTo",
         [](Node* n) {
             n->setSkewX(200.0f);
             n->setSkewY(400.0f);
         },
         [] { return SkewTo::create(1.0f, 200.0f, -140.0f); },
         [](Node* n) {
             return State{n->getSkewX(), n->getSkewY()};
         },
         [](double t) {
             // From the reduced starts, 200 - 20 = 180 and -140 - 40 = -180, both exactly half a
             // circle, so the end values are the requested angles themselves.
             return State{20 + 180 * t, 40 - 180 * t};
         },
         {200, -140},
         1e-4},
        {"SkewBy",
         [](Node* n) {
             n->setSkewX(5.0f);
             n->setSkewY(5.0f);
         },
         [] { return SkewBy::create(1.0f, 10.0f, 20.0f); },
         [](Node* n) {
             return State{n->getSkewX(), n->getSkewY()};
         },
         [](double t) {
             return State{5 + 10 * t, 5 + 20 * t};
         },
         {15, 25},
         1e-4},
        {"JumpBy",
         at(10, 20),
         [] { return JumpBy::create(1.0f, Vec2(100.0f, 0.0f), 50.0f, 2); },
         positionOf,
         [](double t) {
             // The arc is added to the straight move: at t = 0.25 the node is at x = 35 and at the
             // top of its first jump, y = 70.
             return State{10 + 100 * t, 20 + jumpHeight(50, 2, t)};
         },
         {110, 20},
         2e-3},
        {"JumpTo",
         at(10, 20),
         [] { return JumpTo::create(1.0f, Vec2(0.0f, 0.0f), 30.0f, 1); },
         positionOf,
         [](double t) {
             // The jump rides on the line down to the target: at t = 0.5, y is 20 + 30 - 10 = 40.
             return State{10 - 10 * t, 20 + jumpHeight(30, 1, t) - 20 * t};
         },
         {0, 0},
         2e-3},
        {"BezierBy",
         at(10, 20),
         [] {
             // For the "By" form the control points and the end are offsets from the node's start,
             // so they enter the closed form unchanged.
             ccBezierConfig c;
             c.controlPoint_1 = Vec2(0.0f, 100.0f);
             c.controlPoint_2 = Vec2(100.0f, 100.0f);
             c.endPosition = Vec2(100.0f, 0.0f);
             return BezierBy::create(1.0f, c);
         },
         positionOf,
         [](double t) {
             return State{10 + bernstein(0, 100, 100, t), 20 + bernstein(100, 100, 0, t)};
         },
         {110, 20},
         2e-3},
        {"BezierTo",
         at(10, 20),
         [] {
             // For the "To" form these are positions in the parent's space, not offsets.
             ccBezierConfig c;
             c.controlPoint_1 = Vec2(50.0f, 80.0f);
             c.controlPoint_2 = Vec2(80.0f, 50.0f);
             c.endPosition = Vec2(-20.0f, -20.0f);
             return BezierTo::create(1.0f, c);
         },
         positionOf,
         [](double t) {
             // The offsets are the points less the start (10, 20): (50, 80) becomes (40, 60), (80,
             // 50) becomes (70, 30) and (-20, -20) becomes (-30, -40).
             return State{10 + bernstein(40, 70, -30, t), 20 + bernstein(60, 30, -40, t)};
         },
         {-20, -20},
         2e-3},
        {"FadeTo",
         none,
         [] { return FadeTo::create(1.0f, 100); },
         opacity,
         [](double t) { return State{std::floor(255 - 155 * t)}; },
         {100},
         1.0},
        {"FadeIn",
         [](Node* n) { n->setOpacity(0); },
         [] { return FadeIn::create(1.0f); },
         opacity,
         [](double t) { return State{std::floor(255 * t)}; },
         {255},
         1.0},
        {"FadeOut",
         none,
         [] { return FadeOut::create(1.0f); },
         opacity,
         [](double t) { return State{std::floor(255 - 255 * t)}; },
         {0},
         1.0},
        {"TintTo",
         none,
         [] { return TintTo::create(1.0f, 0, 128, 255); },
         color,
         [](double t) {
             // Green goes from 255 to 128, a change of -127: at t = 0.5 that is 191.5, truncated
             // to 191. Blue is at its target from the start.
             return State{std::floor(255 - 255 * t), std::floor(255 - 127 * t), 255};
         },
         {0, 128, 255},
         1.0},
        {"TintBy",
         none,
         [] { return TintBy::create(1.0f, -255, -100, 0); },
         color,
         [](double t) {
             return State{std::floor(255 - 255 * t), std::floor(255 - 100 * t), 255};
         },
         {0, 155, 255},
         1.0},
    };
}

// Ways of cutting the run into frames. The first frame shows the start state whatever its length,
// so it is the frames after it that must add up to at least 1 s, or the action would not be
// finished when the end state is checked.
const std::vector<std::vector<float>>& frameSplits()
{
    static const std::vector<std::vector<float>> splits = [] {
        std::vector<std::vector<float>> s;
        // The first of the 62 frames does not count; the other 61 come to a little over 1 s, which
        // leaves room for rounding in the sum.
        s.push_back(std::vector<float>(62, 1.0f / 60.0f));
        s.push_back({0.02f, 0.13f, 0.21f, 0.08f, 0.3f, 0.17f, 0.15f});
        // After the first frame progress stands at 0.999, just short of the end, and the next
        // frame runs past it.
        s.push_back({0.5f, 0.999f, 0.2f});
        // Quarters add up in float without rounding, so the last frame lands on exactly 1.
        s.push_back({0.0f, 0.25f, 0.25f, 0.25f, 0.25f});
        s.push_back({0.0f, 1.0f});
        // One frame far longer than the action: it has to stop at its end instead of carrying on
        // to seven times the change.
        s.push_back({0.016f, 7.0f});
        return s;
    }();
    return splits;
}

class Properties : public actionstest::SteppedActionsTest {};

TEST_F(Properties, EveryActionFollowsItsClosedFormAndEndsExactly)
{
    for (const PropertyCase& c : propertyCases()) {
        for (const std::vector<float>& dts : frameSplits()) {
            SCOPED_TRACE(std::string(c.what) + " over " + ::testing::PrintToString(dts));
            // A new node for each split: the closed forms count on its defaults (position 0, scale
            // 1, opacity 255) wherever setUp leaves them alone.
            Node* n = Node::create();
            c.setUp(n);
            run(c.make(), n);
            // Holds one progress value per frame, so it is indexed together with dts below.
            const std::vector<double> progress = expectedProgress(1.0f, dts);
            for (size_t i = 0; i < dts.size(); ++i) {
                step(dts[i]);
                const State actual = c.read(n);
                const State expected = c.expected(progress[i]);
                // Stops the test here on a mismatch, since the loop below indexes both lists by
                // the size of `actual`.
                ASSERT_EQ(actual.size(), expected.size());
                for (size_t k = 0; k < actual.size(); ++k)
                    EXPECT_NEAR(actual[k], expected[k], c.tolerance) << "step " << i << ", value " << k;
            }
            // The loop above would accept an end that is off by the tolerance; this demands that
            // no rounding left over from the split remains.
            EXPECT_EQ(c.read(n), c.final) << "exactly at the end";
            EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(n), 0);
        }
    }
}

TEST_F(Properties, AOneSecondMoveInSevenUnevenStepsEndsOnItsTarget)
{
    // Start, change and sum are all exact in binary, so the comparison at the end needs no
    // tolerance.
    node->setPosition(3.25f, -7.5f);
    run(MoveBy::create(1.0f, Vec2(100.0f, 0.5f)));
    const std::vector<float> dts = {0.3f, 0.11f, 0.27f, 0.05f, 0.33f, 0.09f, 0.19f};
    for (size_t i = 0; i < dts.size(); ++i) {
        // Leaving out the first frame, 0.85 s have passed before the last step, so the action is
        // still running there; the last 0.19 s take it to 1.04 s.
        EXPECT_EQ(running(), 1) << "before step " << i;
        step(dts[i]);
    }
    EXPECT_EQ(running(), 0);
    EXPECT_EQ(node->getPosition(), Vec2(103.25f, -7.0f));
}

TEST_F(Properties, PositionalActionsStack)
{
    // Two moves at once add up.
    run(MoveBy::create(1.0f, Vec2(100.0f, 0.0f)));
    run(MoveBy::create(1.0f, Vec2(100.0f, 0.0f)));
    for (float dt : {0.0f, 0.3f, 0.45f, 0.3f})
        step(dt);
    // If each move set the position from its own start, the second would overwrite the first and
    // the node would end at 100.
    EXPECT_FLOAT_EQ(node->getPositionX(), 200.0f);
    EXPECT_EQ(node->getPositionY(), 0.0f);

    // A MoveTo while another action moves the node keeps the other displacement.
    Node* n = Node::create();
    run(MoveTo::create(1.0f, Vec2(100.0f, 0.0f)), n);
    run(MoveBy::create(1.0f, Vec2(0.0f, 50.0f)), n);
    // Both actions are stepped in the same frames, so a MoveTo that wrote its y each frame would
    // wipe out what the MoveBy had added.
    for (float dt : {0.0f, 0.2f, 0.2f, 0.2f, 0.2f, 0.2f})
        step(dt);
    EXPECT_FLOAT_EQ(n->getPositionX(), 100.0f);
    EXPECT_FLOAT_EQ(n->getPositionY(), 50.0f);

    // Code that moves the node meanwhile is kept too, by moves, jumps and Bezier paths alike.
    ccBezierConfig c;
    c.controlPoint_1 = Vec2(0.0f, 10.0f);
    c.controlPoint_2 = Vec2(10.0f, 10.0f);
    c.endPosition = Vec2(10.0f, 0.0f);
    for (ActionInterval* action : std::vector<ActionInterval*>{
             MoveBy::create(1.0f, Vec2(10.0f, 0.0f)), JumpBy::create(1.0f, Vec2(10.0f, 0.0f), 5.0f, 3),
             BezierBy::create(1.0f, c)}) {
        Node* pushed = Node::create();
        run(action, pushed);
        step(0.0f);
        step(0.5f);
        // Moves the node half way through the action, between two of its steps; the next step must
        // add to this position instead of going back to the path it began on.
        pushed->setPosition(pushed->getPosition() + Vec2(0.0f, 1000.0f));
        step(0.5f);
        EXPECT_FLOAT_EQ(pushed->getPositionX(), 10.0f);
        // Each of the three paths ends at its start height, so what is left of y is the push
        // alone.
        EXPECT_FLOAT_EQ(pushed->getPositionY(), 1000.0f);
    }
}

TEST_F(Properties, RotateToTurnsTheShorterWay)
{
    // `turn` is signed: the change in rotation expected from start to end, not the final angle.
    struct Case {
        float from, to, turn;
    };
    // Whole turns are dropped first: 720 counts as 0 and -400 as -40. A difference beyond half a
    // circle then goes the other way: -170 to 170 is 340, less 360 gives -20. Differences of
    // exactly 180 or -180 keep their sign.
    for (const Case& c : {Case{350, 10, 20}, Case{-170, 170, -20}, Case{0, 190, -170}, Case{720, 10, 10},
                          Case{-400, 0, 40}, Case{90, 270, 180}, Case{270, 90, -180}}) {
        SCOPED_TRACE(::testing::PrintToString(c.from) + " to " + ::testing::PrintToString(c.to));
        Node* n = Node::create();
        n->setRotation(c.from);
        run(RotateTo::create(1.0f, c.to), n);
        step(0.0f);
        // Read after the first frame rather than taken from c.from, so that the turn is measured
        // correctly even if starting the action takes whole turns off the node's angle.
        const float start = n->getRotation();
        step(1.0f);
        EXPECT_FLOAT_EQ(n->getRotation() - start, c.turn);
        // The end may differ from the requested angle by whole turns: 350 plus 20 is 370, which is
        // 360 past the target 10, and the remainder is 0.
        EXPECT_FLOAT_EQ(std::fmod(n->getRotation() - c.to, 360.0f), 0.0f);
    }
}

TEST_F(Properties, JumpsBlinksAndTints)
{
    // Without jumps a jump is a straight line; with two, the node is back at the start height
    // half way.
    Node* straight = Node::create();
    run(JumpBy::create(1.0f, Vec2(0.0f, 100.0f), 80.0f, 0), straight);
    Node* two = Node::create();
    run(JumpBy::create(1.0f, Vec2(100.0f, 0.0f), 80.0f, 2), two);
    step(0.0f);
    step(0.5f);
    // At half way the straight move has covered 50 of 100. For two jumps t * 2 is 1, whose
    // fraction is 0, so that node is on the ground between its jumps.
    EXPECT_FLOAT_EQ(straight->getPositionY(), 50.0f);
    EXPECT_FLOAT_EQ(two->getPositionY(), 0.0f);
    // Progress 0.75 is the middle of the second jump, where the full height of 80 is reached.
    step(0.25f);
    EXPECT_FLOAT_EQ(two->getPositionY(), 80.0f);

    // Two blinks over 1 s: visible in the second half of each 0.5 s slice; the visibility the
    // node had at start comes back when the action stops.
    Node* blinking = Node::create();
    // Hidden at the start, so that restoring the old visibility can be told apart from simply
    // leaving the node visible at the end.
    blinking->setVisible(false);
    run(Blink::create(1.0f, 2), blinking);
    step(0.0f);
    std::vector<bool> seen;
    // Seven steps of 0.125 reach 0.875 and leave the action running, so what is seen is the
    // blinking and not the restored state. Progress 0.25 is exactly the middle of the first slice
    // and still counts as hidden.
    for (int i = 0; i < 7; ++i) {
        step(0.125f);
        seen.push_back(blinking->isVisible());
    }
    // Progress 0.125 .. 0.875: 0.375 and 0.875 lie in the second half of their slice.
    EXPECT_EQ(seen, (std::vector<bool>{false, false, true, false, false, false, true}));
    step(0.5f);
    EXPECT_FALSE(blinking->isVisible()) << "restored";
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(blinking), 0);

    // Tints are truncated, not rounded; a tint past 255 stops at 255 rather than wrapping.
    Node* half = Node::create();
    half->setColor(Color3B(0, 0, 0));
    run(TintTo::create(1.0f, 255, 255, 1), half);
    Node* white = Node::create();
    run(TintBy::create(1.0f, -255, 0, 0), white);
    Node* over = Node::create();
    over->setColor(Color3B(200, 100, 0));
    // Both limits are hit: 200 + 100 and 0 + 300 stop at 255, and 100 - 200 stops at 0.
    run(TintBy::create(1.0f, 100, -200, 300), over);
    step(0.0f);
    step(0.5f);
    // Half of 255 is 127.5 and half of 1 is 0.5; truncation gives 127 and 0 where rounding would
    // give 128 and 1.
    EXPECT_EQ(half->getColor(), Color3B(127, 127, 0));
    step(0.5f);
    EXPECT_EQ(white->getColor(), Color3B(0, 255, 255));
    EXPECT_EQ(over->getColor(), Color3B(255, 0, 255));
}

TEST_F(Properties, FadeReversesRememberWhereTheyStarted)
{
    // A FadeIn reversed fades back to the opacity the FadeIn started from, not to 0.
    node->setOpacity(40);
    FadeIn* in = FadeIn::create(1.0f);
    // The reverse is made before the FadeIn has run, when the start opacity is not yet known, so
    // it has to look that value up in the FadeIn when its own turn comes.
    run(Sequence::create(in, in->reverse(), nullptr));
    // The first step shows the start; the other four cover the 2 s of the sequence.
    for (int i = 0; i < 5; ++i)
        step(0.5f);
    EXPECT_EQ(node->getOpacity(), 40);

    // And a FadeOut reversed fades back up to where it started.
    Node* n = Node::create();
    n->setOpacity(200);
    FadeOut* out = FadeOut::create(1.0f);
    run(Sequence::create(out, out->reverse(), nullptr), n);
    step(0.0f);
    step(1.0f);
    EXPECT_EQ(n->getOpacity(), 0);
    step(1.0f);
    EXPECT_EQ(n->getOpacity(), 200);

    // The reverse keeps the action it was made from: run alone after the original is gone, it
    // fades to that action's (never taken) start opacity, 0, and reads nothing freed.
    FadeTo* orphan = FadeIn::create(1.0f)->reverse();
    // Needed before the pool is cleared, which would otherwise let go of the reverse along with
    // the FadeIn it was made from.
    orphan->retain();
    PoolManager::getInstance()->getCurrentPool()->clear();
    Node* lone = Node::create();
    run(orphan, lone);
    // From here on it is the running of the action that keeps it alive.
    orphan->release();
    step(0.0f);
    step(1.0f);
    EXPECT_EQ(lone->getOpacity(), 0);
}

TEST_F(Properties, ActionFloatCallsBackFromStartToEnd)
{
    std::vector<float> values;
    ActionFloat* tween = ActionFloat::create(1.0f, 0.0f, 10.0f, [&values](float v) { values.push_back(v); });
    run(tween);
    // Elapsed time is 0, 0.25, 0.75 and 1 s, as the 0.3 of the first frame does not count; hence
    // the values 0, 2.5, 7.5 and 10.
    for (float dt : {0.3f, 0.25f, 0.5f, 0.25f})
        step(dt);
    EXPECT_EQ(values, (std::vector<float>{0.0f, 2.5f, 7.5f, 10.0f}));

    values.clear();
    // The reverse and the clone below call the same callback, so they write to the same list,
    // which is why it is emptied before each run.
    run(tween->reverse());
    step(0.0f);
    step(1.0f);
    EXPECT_EQ(values, (std::vector<float>{10.0f, 0.0f}));

    values.clear();
    run(tween->clone());
    step(0.0f);
    // Twice the duration in one frame still reports the end value 10, not 20.
    step(2.0f);
    EXPECT_EQ(values, (std::vector<float>{0.0f, 10.0f}));
}

// Every action's clone makes the same change on a fresh node; every "By" action's reverse undoes
// its change exactly; the "To" actions and FadeTo/TintTo have no reverse.
TEST_F(Properties, ReverseAndCloneOfEveryAction)
{
    for (const PropertyCase& c : propertyCases()) {
        SCOPED_TRACE(c.what);
        ActionInterval* original = c.make();
        // Cloned before the original runs, so the copy holds what was configured and must take its
        // start from its own node.
        ActionInterval* copy = original->clone();
        ASSERT_NE(copy, nullptr);
        EXPECT_NE(copy, original);
        EXPECT_FLOAT_EQ(copy->getDuration(), original->getDuration());

        Node* a = Node::create();
        Node* b = Node::create();
        c.setUp(a);
        c.setUp(b);
        const State before = c.read(a);
        run(original, a);
        run(copy, b);
        State early;
        // The last frame overshoots (0.4 + 0.7 = 1.1), which ends the action.
        for (float dt : {0.0f, 0.4f, 0.7f}) {
            step(dt);
            // Comparing floats with == is sound here, as dt is a copy of this very literal.
            if (dt == 0.4f)
                early = c.read(a);
        }
        EXPECT_EQ(c.read(a), c.final);
        EXPECT_EQ(c.read(b), c.final) << "the clone makes the same change";

        ActionInterval* back = original->reverse();
        const std::string name = c.what;
        const bool hasReverse = name.find("By") != std::string::npos || name == "FadeIn" || name == "FadeOut";
        if (!hasReverse) {
            EXPECT_EQ(back, nullptr);
            continue;
        }
        ASSERT_NE(back, nullptr);
        // Run on the node the original has just finished on, since the reverse is relative to that
        // end state.
        run(back, a);
        // The reverse goes back along the same path: at 0.6 it is where the original was at 0.4
        // (a curve's control points reversed, a jump's arcs, a scale's factor inverted).
        for (float dt : {0.0f, 0.6f, 0.7f}) {
            step(dt);
            if (dt != 0.6f)
                continue;
            const State middle = c.read(a);
            // The loop below indexes both states by the size of `middle`.
            ASSERT_EQ(middle.size(), early.size());
            for (size_t k = 0; k < middle.size(); ++k)
                EXPECT_NEAR(middle[k], early[k], c.tolerance) << "value " << k << " of the reverse at 0.6";
        }
        EXPECT_EQ(c.read(a), before) << "the reverse undoes the change";
    }

    // Blink: its reverse is a blink again; clones keep the count.
    Blink* blink = Blink::create(1.0f, 3);
    EXPECT_NE(blink->reverse(), nullptr);
    EXPECT_NE(blink->clone(), nullptr);
    // 3D rotations reverse in 3D.
    Node* n = Node::create();
    // The second rotation is a separate action that is reversed without having run, so its reverse
    // can rest on nothing but the configured angles.
    run(Sequence::create(RotateBy::create(1.0f, Vec3(10.0f, 20.0f, 30.0f)),
                         RotateBy::create(1.0f, Vec3(10.0f, 20.0f, 30.0f))->reverse(), nullptr),
        n);
    for (int i = 0; i < 5; ++i)
        step(0.5f);
    // An exact comparison: turning forward and back must leave no rounding error on any axis.
    EXPECT_EQ(n->getRotation3D(), Vec3(0.0f, 0.0f, 0.0f));
}

} // namespace
