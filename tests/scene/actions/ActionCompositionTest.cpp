// Composition: sequences and spawns over stepped frames (their boundaries, instant halves that
// run once even when one frame spans them, exact end states whatever the frame split), repeats
// with instant and interval inner actions, endless repeats carrying time over, delays, reversed
// and targeted actions, and the reverse and clone of each.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "ActionsTestSupport.h"
#include "TestSupport.h"
#include "foundation/base/AutoreleasePool.h"
#include "scene/Node.h"
#include "scene/actions/ActionInstant.h"
#include "scene/actions/ActionInterval.h"

using actionstest::expectedProgress;
using actionstest::ProbeInstant;
using actionstest::ProbeInterval;
using actionstest::takeJournal;
using engine::Vec2;
using namespace engine;
using Journal = std::vector<std::string>;

namespace {

// Probe actions record each progress value they receive and write their calls to a shared journal.
// takeJournal empties it as it returns it, so a bare call drops the events of one part before the
// next is checked.
class Composition : public actionstest::SteppedActionsTest {};

TEST_F(Composition, SequenceHandsOverAtTheSplit)
{
    ProbeInterval* a = ProbeInterval::create("a", 1.0f);
    ProbeInterval* b = ProbeInterval::create("b", 1.0f);
    Sequence* seq = Sequence::create(a, b, nullptr);
    ASSERT_NE(seq, nullptr);
    EXPECT_FLOAT_EQ(seq->getDuration(), 2.0f);
    run(seq);
    // The first step counts as 0, so the five steps reach 0, 0.5, 1.0, 1.5 and 2.0 s. The third
    // lands exactly on the split: it finishes a and also starts b at progress 0, which is why both
    // record three values.
    for (int i = 0; i < 5; ++i)
        step(0.5f);
    EXPECT_EQ(a->progress, (std::vector<float>{0.0f, 0.5f, 1.0f}));
    EXPECT_EQ(b->progress, (std::vector<float>{0.0f, 0.5f, 1.0f}));
    // a stops before b starts, so b reads its starting state from what a left behind.
    EXPECT_EQ(takeJournal(), (Journal{"a.start", "a.update", "a.update", "a.update", "a.stop", "b.start",
                                      "b.update", "b.update", "b.update", "b.stop"}));
    EXPECT_EQ(running(), 0);
}

TEST_F(Composition, InstantHalvesRunOnceAtTheirBoundary)
{
    struct Case {
        const char* what;
        // The first entry starts the sequence and its length is not counted. In the uneven case
        // the times are therefore 0, 0.33, 0.74 and 1.01 s, which puts the instant on step 3.
        std::vector<float> dts;
        // Which step (0-based) the instant runs on.
        int instantStep;
    };
    // Sequence (1 s, instant, 1 s): split at the middle.
    const Case cases[] = {
        {"small steps", {0.0f, 0.25f, 0.25f, 0.25f, 0.25f, 0.5f, 0.5f}, 4},
        {"one frame spans the instant", {0.0f, 0.4f, 1.3f, 0.5f}, 2},
        {"one frame spans everything", {0.0f, 5.0f}, 1},
        {"uneven", {0.016f, 0.33f, 0.41f, 0.27f, 0.02f, 0.6f, 0.4f}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProbeInterval* first = ProbeInterval::create("first", 1.0f);
        ProbeInstant* instant = ProbeInstant::create("instant");
        ProbeInterval* second = ProbeInterval::create("second", 1.0f);
        Sequence* seq = Sequence::create(first, instant, second, nullptr);
        run(seq);
        int ranOn = -1;
        for (size_t i = 0; i < c.dts.size(); ++i) {
            // A growing progress list is how a run of the instant is noticed; comparing before and
            // after ties it to one step.
            const size_t before = instant->progress.size();
            step(c.dts[i]);
            if (instant->progress.size() != before) {
                EXPECT_EQ(ranOn, -1) << "ran twice";
                ranOn = static_cast<int>(i);
            }
        }
        EXPECT_EQ(ranOn, c.instantStep);
        EXPECT_EQ(instant->progress.size(), 1u);
        // When a frame jumps from 0.4 s to 1.7 s, the first interval still gets its closing update
        // at 1 before the instant and the second interval run.
        EXPECT_EQ(first->progress.back(), 1.0f) << "the first half always finishes";
        EXPECT_EQ(second->progress.back(), 1.0f);
        EXPECT_EQ(running(), 0);
        takeJournal();
    }
}

TEST_F(Composition, InstantsAtEitherEndOfASequence)
{
    // (instant, 1 s): the instant fires on the first step, the interval starts at progress 0 on
    // the same step.
    {
        ProbeInstant* instant = ProbeInstant::create("i");
        ProbeInterval* move = ProbeInterval::create("m", 1.0f);
        run(Sequence::create(instant, move, nullptr));
        // The 0.3 s is not counted, being the first step, so the interval behind the instant
        // begins at 0 and not at 0.3.
        step(0.3f);
        EXPECT_EQ(takeJournal(), (Journal{"i.update", "m.start", "m.update"}));
        EXPECT_EQ(move->progress, (std::vector<float>{0.0f}));
        step(0.5f);
        // The step that ends the interval must not fire the instant again; its progress list still
        // has one entry afterwards.
        step(0.5f);
        EXPECT_EQ(instant->progress.size(), 1u);
        EXPECT_EQ(move->progress, (std::vector<float>{0.0f, 0.5f, 1.0f}));
        EXPECT_EQ(running(), 0);
    }
    takeJournal();
    // (1 s, instant): the instant fires on the step where the sequence reaches 1.
    {
        ProbeInterval* move = ProbeInterval::create("m", 1.0f);
        ProbeInstant* instant = ProbeInstant::create("i");
        run(Sequence::create(move, instant, nullptr));
        step(0.0f);
        // 0.6 s is short of the split at the very end, so the instant has to wait. The next step
        // passes it at 1.2 s.
        step(0.6f);
        EXPECT_TRUE(instant->progress.empty());
        step(0.6f);
        EXPECT_EQ(instant->progress.size(), 1u);
        EXPECT_EQ(running(), 0);
    }
    takeJournal();
    // Two instants: both on the first step (the second sees 0), done on the second step.
    {
        ProbeInstant* one = ProbeInstant::create("one");
        ProbeInstant* two = ProbeInstant::create("two");
        run(Sequence::create(one, two, nullptr));
        step(0.1f);
        EXPECT_EQ(one->progress, (std::vector<float>{1.0f}));
        // An instant acts on any update, whatever the progress, so seeing 0 means it has already
        // run.
        EXPECT_EQ(two->progress, (std::vector<float>{0.0f}));
        EXPECT_EQ(running(), 1);
        // The sequence needs this second step to reach its end, but the instant that ran at
        // progress 0 may not run again on the way.
        step(0.1f);
        EXPECT_EQ(two->progress.size(), 1u);
        EXPECT_EQ(running(), 0);
    }
    takeJournal();
}

TEST_F(Composition, SingleActionAndVectorForms)
{
    // A sequence of one action must add no time and must pass its progress through unchanged.
    ProbeInterval* only = ProbeInterval::create("only", 1.0f);
    Sequence* single = Sequence::create(only, nullptr);
    EXPECT_FLOAT_EQ(single->getDuration(), 1.0f);
    run(single);
    step(0.0f);
    step(1.0f);
    EXPECT_EQ(only->progress, (std::vector<float>{0.0f, 1.0f}));
    EXPECT_EQ(running(), 0);

    // These delays are never run, only measured. No smaller selection of 1, 2 and 4 adds up to 7,
    // so a dropped element shows in the sequence's length, while the spawn takes the longest, 4.
    Vector<FiniteTimeAction*> list{DelayTime::create(1.0f), DelayTime::create(2.0f), DelayTime::create(4.0f)};
    Sequence* fromVector = Sequence::create(list);
    ASSERT_NE(fromVector, nullptr);
    EXPECT_FLOAT_EQ(fromVector->getDuration(), 7.0f);
    Spawn* spawnFromVector = Spawn::create(list);
    ASSERT_NE(spawnFromVector, nullptr);
    EXPECT_FLOAT_EQ(spawnFromVector->getDuration(), 4.0f);
    EXPECT_FLOAT_EQ(Spawn::create(DelayTime::create(2.0f), nullptr)->getDuration(), 2.0f);
    takeJournal();
}

// A sequence of moves over many frame splits: the node follows the closed form after every step
// and ends exactly on the target.
TEST_F(Composition, SequenceOfMovesEndsExactlyWhateverTheSplit)
{
    // The splits cover many equal steps whose float sum is inexact, uneven steps, a frame that
    // overruns the whole sequence, and one that lands exactly on the boundary at 1 s.
    const std::vector<std::vector<float>> splits = {
        {0.5f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f,
         0.1f},
        {0.0f, 0.7f, 0.05f, 0.5f, 0.01f, 0.3f},
        {0.016f, 0.016f, 0.9f, 0.016f, 0.2f, 0.9f},
        {3.0f, 3.0f},
        {0.0f, 1.0f, 0.5f},
    };
    for (const auto& dts : splits) {
        SCOPED_TRACE(::testing::PrintToString(dts));
        Node* mover = Node::create();
        // Starting away from the origin shows that the moves are added to the node's own position.
        mover->setPosition(10.0f, 20.0f);
        run(Sequence::create(MoveBy::create(1.0f, Vec2(100.0f, 0.0f)),
                             MoveBy::create(0.5f, Vec2(0.0f, 50.0f)), nullptr),
            mover);
        const std::vector<double> progress = expectedProgress(1.5f, dts);
        for (size_t i = 0; i < dts.size(); ++i) {
            step(dts[i]);
            // Elapsed time in seconds, from which the closed form follows. At 1.2 s the first move
            // is complete, so x = 110, and the second has done 0.2 of its 0.5 s, so y = 20 + 50 *
            // 0.2 / 0.5 = 40.
            const double e = progress[i] * 1.5;
            const double x = 10 + 100 * (e < 1 ? e : 1);
            const double y = 20 + (e < 1 ? 0 : 50 * (e - 1) / 0.5);
            EXPECT_NEAR(mover->getPositionX(), x, 1e-3) << "step " << i;
            EXPECT_NEAR(mover->getPositionY(), y, 1e-3) << "step " << i;
        }
        // No tolerance here, unlike the steps on the way: the final update is made at progress 1,
        // so rounding in the summed frame times may not reach the end position.
        EXPECT_EQ(mover->getPosition(), Vec2(110.0f, 70.0f));
        EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(mover), 0);
    }
}

TEST_F(Composition, SpawnLengthensTheShorterAction)
{
    ProbeInterval* shorter = ProbeInterval::create("short", 1.0f);
    ProbeInterval* longer = ProbeInterval::create("long", 3.0f);
    // The spawn lasts as long as its longer half, and the shorter one is followed by idle time up
    // to that length.
    Spawn* spawn = Spawn::createWithTwoActions(shorter, longer);
    EXPECT_FLOAT_EQ(spawn->getDuration(), 3.0f);
    run(spawn);
    // Elapsed times are 0, 0.5, 1.0, 1.5 and 3.0 s. The shorter action reaches 1 on the third
    // step; the longer one is at 1.5 / 3 = 0.5 on the fourth.
    for (float dt : {0.0f, 0.5f, 0.5f, 0.5f, 1.5f})
        step(dt);
    // The shorter one finished at a third of the spawn and was not updated again.
    EXPECT_EQ(shorter->progress, (std::vector<float>{0.0f, 0.5f, 1.0f}));
    EXPECT_EQ(longer->progress.size(), 5u);
    EXPECT_FLOAT_EQ(longer->progress[3], 0.5f);
    EXPECT_EQ(longer->progress.back(), 1.0f);
    EXPECT_EQ(running(), 0);
    takeJournal();
}

// Three different durations in one spawn, so the padding nests: the rotation must hold from 1 s
// and the fade from 0.5 s while the move goes on to 2 s.
TEST_F(Composition, SpawnOfPropertiesEndsExactlyWhateverTheSplit)
{
    for (const auto& dts : std::vector<std::vector<float>>{
             {0.0f, 0.3f, 0.3f, 0.3f, 0.3f, 0.3f, 0.3f, 0.3f},
             {0.2f, 0.013f, 0.77f, 0.04f, 1.3f},
             {0.0f, 5.0f},
         }) {
        SCOPED_TRACE(::testing::PrintToString(dts));
        Node* n = Node::create();
        run(Spawn::create(MoveBy::create(2.0f, Vec2(-40.0f, 30.0f)), RotateBy::create(1.0f, 90.0f),
                          FadeTo::create(0.5f, 55), nullptr),
            n);
        const std::vector<double> progress = expectedProgress(2.0f, dts);
        for (size_t i = 0; i < dts.size(); ++i) {
            step(dts[i]);
            const double e = progress[i] * 2.0;
            EXPECT_NEAR(n->getPositionX(), -40 * e / 2, 1e-3);
            EXPECT_NEAR(n->getRotation(), 90 * (e < 1 ? e : 1), 1e-3);
            // At 0.25 s the fade is halfway: 255 - 200 * 0.5 = 155. From 0.5 s on it stays at 55.
            const double opacity = 255 + (55 - 255) * (e < 0.5 ? e / 0.5 : 1);
            // Opacity is stored in whole steps, so it may be off by one from the exact value on
            // the way.
            EXPECT_NEAR(n->getOpacity(), opacity, 1.0);
        }
        // The three end values are compared exactly, even for the properties that finished long
        // before the spawn did.
        EXPECT_EQ(n->getPosition(), Vec2(-40.0f, 30.0f));
        EXPECT_EQ(n->getRotation(), 90.0f);
        EXPECT_EQ(n->getOpacity(), 55);
    }
}

// An instant has no length over which the repetitions could be spread, so the Repeat runs them all
// and ends within its first step. Each repetition gets progress 1.
TEST_F(Composition, RepeatOfAnInstantRunsAllRepetitionsAtOnce)
{
    ProbeInstant* instant = ProbeInstant::create("i");
    Repeat* repeat = Repeat::create(instant, 3);
    run(repeat);
    step(0.1f);
    EXPECT_EQ(instant->progress, (std::vector<float>{1.0f, 1.0f, 1.0f}));
    EXPECT_EQ(running(), 0);
    takeJournal();
}

TEST_F(Composition, RepeatRestartsAtEachBoundary)
{
    ProbeInterval* inner = ProbeInterval::create("p", 1.0f);
    run(Repeat::create(inner, 2));
    step(0.0f);
    // The Repeat lasts 2 s, so 0.8 s is 0.4 of it, and the inner action stands at 0.8 of its first
    // repetition.
    step(0.8f); // 0.4 of the repeat
    takeJournal();
    step(0.4f); // 0.6: crosses the boundary at 0.5
    // The crossing frame finishes the old repetition before it restarts the action. Without the
    // stop and start between them, an inner action would go on from its old starting state.
    EXPECT_EQ(takeJournal(), (Journal{"p.update", "p.stop", "p.start", "p.update"}));
    // The four values are 0, 0.8, 1 and 0.2. The second repetition gets no separate update at 0;
    // its first one already holds the time past the boundary.
    ASSERT_EQ(inner->progress.size(), 4u);
    EXPECT_FLOAT_EQ(inner->progress[1], 0.8f);
    EXPECT_EQ(inner->progress[2], 1.0f);
    // 0.1 of the repeat past the boundary is 0.2 of the second repetition (not 0.1, which
    // would leave the crossing frame behind its neighbours).
    EXPECT_NEAR(inner->progress[3], 0.2f, 1e-6f);
    // This brings the total to 2.2 s, past the end, and the last repetition must still close at
    // exactly 1.
    step(1.0f);
    EXPECT_EQ(inner->progress.back(), 1.0f);
    EXPECT_EQ(running(), 0);
    takeJournal();
}

TEST_F(Composition, RepeatedMovesStackAndEndExactly)
{
    struct Case {
        float inner;
        unsigned int times;
        // In the second case the step of 1.4 s goes from 0.9 to 2.3 s and so crosses two
        // boundaries in one frame; with 10 s in one frame all of them are crossed.
        std::vector<float> dts;
    };
    for (const Case& c : std::vector<Case>{
             {1.0f,
              3,
              {0.0f, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f}},
             {1.0f, 3, {0.1f, 0.9f, 1.4f, 0.05f, 0.8f}},
             {1.0f, 3, {0.0f, 10.0f}},
             // 35 shares of 0.3 / 10.5 add up to a hair over 1 in float: the last repetition
             // still ends whole on the step that ends the Repeat.
             {0.3f, 35, {0.0f, 20.0f}},
         }) {
        SCOPED_TRACE(::testing::PrintToString(c.dts));
        Node* n = Node::create();
        // A relative move reads its start again for each repetition, so the distances stack: at
        // 2.3 s of three 1 s moves the node is at 10 + 10 + 3 = 23.
        run(Repeat::create(MoveBy::create(c.inner, Vec2(10.0f, 0.0f)), c.times), n);
        const float end = 10.0f * static_cast<float>(c.times);
        const std::vector<double> progress = expectedProgress(c.inner * static_cast<float>(c.times), c.dts);
        for (size_t i = 0; i < c.dts.size(); ++i) {
            step(c.dts[i]);
            // The repetitions are equal linear moves, so the whole Repeat is linear as well, and
            // the position follows its overall progress.
            EXPECT_NEAR(n->getPositionX(), end * progress[i], 1e-3);
        }
        // Exact again: 35 repetitions must give 350, with none left out and none run twice.
        EXPECT_EQ(n->getPosition(), Vec2(end, 0.0f));
    }
}

TEST_F(Composition, RepeatForeverCarriesTheOvershoot)
{
    ProbeInterval* inner = ProbeInterval::create("p", 1.0f);
    RepeatForever* forever = RepeatForever::create(inner);
    run(forever);
    step(0.0f);
    step(2.5f);
    // Done at 1, restarted, first tick 0, then the 1.5 s overshoot reduced to 0.5.
    EXPECT_EQ(inner->progress, (std::vector<float>{0.0f, 1.0f, 0.0f, 0.5f}));
    EXPECT_FALSE(forever->isDone());
    // Continues from the carried 0.5 to 0.75; had the overshoot been dropped at the restart, this
    // would read 0.25.
    step(0.25f);
    EXPECT_FLOAT_EQ(inner->progress.back(), 0.75f);
    EXPECT_EQ(running(), 1);

    // A forever-rotating node keeps its phase over uneven frames.
    Node* spinner = Node::create();
    // One turn per second makes the angle show the phase directly, and time lost at a restart
    // would show as a lasting lag.
    run(RepeatForever::create(RotateBy::create(1.0f, 360.0f)), spinner);
    double t = 0;
    bool first = true;
    // The last step, from 2.4 to 4.7 s, is longer than two turns, so the carry has to cope with
    // more than one whole repetition.
    for (float dt : {0.3f, 0.7f, 0.45f, 1.2f, 0.05f, 2.3f}) {
        step(dt);
        // The expected clock leaves out the first frame, just as the action does.
        if (!first)
            t += dt;
        first = false;
        // At t = 1.15 s, for example, the phase is 0.15 and the expected angle 54 degrees.
        const double phase = t - std::floor(t);
        // The rotation may have grown past a full turn, so only its remainder is compared.
        const double angle = std::fmod(spinner->getRotation(), 360.0f);
        EXPECT_NEAR(angle, 360 * phase, 1e-2) << "after " << t << " s";
    }
    takeJournal();
}

TEST_F(Composition, ReverseTimeAndTargetedAction)
{
    node->setPosition(0.0f, 0.0f);
    run(ReverseTime::create(MoveBy::create(1.0f, Vec2(100.0f, 0.0f))));
    step(0.0f);
    EXPECT_EQ(node->getPosition(), Vec2(100.0f, 0.0f)) << "the move at 1 when the reverse is at 0";
    // The reversed action at 0.25 drives the move at 0.75, hence x = 75.
    step(0.25f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 75.0f);
    step(0.75f);
    EXPECT_EQ(node->getPosition(), Vec2(0.0f, 0.0f));

    Node* other = Node::create();
    // The action is run on the fixture's node but carries its own target, and the change must go
    // there.
    run(TargetedAction::create(other, MoveBy::create(1.0f, Vec2(0.0f, 40.0f))));
    step(0.0f);
    step(0.5f);
    EXPECT_EQ(other->getPosition(), Vec2(0.0f, 20.0f));
    EXPECT_EQ(node->getPosition(), Vec2(0.0f, 0.0f)) << "the runner is not moved";
    step(0.5f);
    EXPECT_EQ(other->getPosition(), Vec2(0.0f, 40.0f));
    EXPECT_EQ(running(), 0);
}

// Reverse and clone of every composite: the clone replays the same change on a fresh node, the
// reverse undoes it; a composite over an action without a reverse has none.
TEST_F(Composition, ReverseAndCloneOfComposites)
{
    // ASSERT_NE needs a function returning void, which this lambda is. A null action ends the
    // lambda but not the test around it.
    auto runToEnd = [this](FiniteTimeAction* action, Node* n) {
        ASSERT_NE(action, nullptr);
        run(action, n);
        // Forty steps of 0.25 s, the first counted as 0, cover 9.75 s, well beyond the longest
        // action passed in.
        for (int i = 0; i < 40; ++i)
            step(0.25f);
        EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(n), 0);
    };
    struct Case {
        const char* what;
        std::function<FiniteTimeAction*()> make;
        // The full displacement after one run; the delay has none, so for it the three runs below
        // check only that it ends.
        Vec2 moved;
    };
    const Case cases[] = {
        {"sequence",
         [] {
             return Sequence::create(MoveBy::create(1.0f, Vec2(10.0f, 0.0f)),
                                     MoveBy::create(1.0f, Vec2(0.0f, 5.0f)), nullptr);
         },
         Vec2(10.0f, 5.0f)},
        {"spawn",
         [] {
             return Spawn::create(MoveBy::create(1.0f, Vec2(10.0f, 0.0f)),
                                  MoveBy::create(2.0f, Vec2(0.0f, 5.0f)), nullptr);
         },
         Vec2(10.0f, 5.0f)},
        {"repeat", [] { return Repeat::create(MoveBy::create(0.5f, Vec2(3.0f, 1.0f)), 4); },
         Vec2(12.0f, 4.0f)},
        {"delay", [] { return DelayTime::create(0.5f); }, Vec2(0.0f, 0.0f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FiniteTimeAction* original = c.make();
        // Copy and reverse are both taken before the original has run, so neither may rely on
        // anything an action sets up when it starts.
        FiniteTimeAction* copy = original->clone();
        ASSERT_NE(copy, nullptr);
        EXPECT_NE(copy, original);
        EXPECT_FLOAT_EQ(copy->getDuration(), original->getDuration());
        FiniteTimeAction* back = original->reverse();
        ASSERT_NE(back, nullptr);
        EXPECT_FLOAT_EQ(back->getDuration(), original->getDuration());

        Node* n = Node::create();
        n->setPosition(50.0f, 50.0f);
        runToEnd(original, n);
        EXPECT_EQ(n->getPosition(), Vec2(50.0f, 50.0f) + c.moved);
        // The three actions run one after another on the same node: the original moves it away
        // from (50, 50), the reverse brings it back exactly, and the copy moves it away again.
        runToEnd(back, n);
        EXPECT_EQ(n->getPosition(), Vec2(50.0f, 50.0f));
        runToEnd(copy, n);
        EXPECT_EQ(n->getPosition(), Vec2(50.0f, 50.0f) + c.moved);
    }

    // ReverseTime moves the node back to where it was; its reverse is the forward move.
    {
        Node* n = Node::create();
        ReverseTime* backwards = ReverseTime::create(MoveBy::create(1.0f, Vec2(7.0f, 0.0f)));
        ASSERT_NE(backwards->clone(), nullptr);
        // The backwards move jumps to x = 7 at its start and returns to 0, so a node at the origin
        // ends where it began.
        runToEnd(backwards->clone(), n);
        EXPECT_EQ(n->getPosition(), Vec2(0.0f, 0.0f));
        runToEnd(backwards->reverse(), n);
        EXPECT_EQ(n->getPosition(), Vec2(7.0f, 0.0f));
    }

    // A sequence reverses its halves in the opposite order.
    Sequence* seq =
        Sequence::createWithTwoActions(MoveBy::create(1.0f, Vec2(1.0f, 0.0f)), RotateBy::create(2.0f, 30.0f));
    Node* n = Node::create();
    // The sequence was a move of 1 s and then a turn of 30 degrees in 2 s. Reversed, the turn
    // leads, so after 1 s it is half done at -15 degrees and the move has not begun.
    Sequence* back = seq->reverse();
    run(back, n);
    step(0.0f);
    step(1.0f);
    EXPECT_FLOAT_EQ(n->getRotation(), -15.0f) << "the rotation, reversed, comes first";
    EXPECT_EQ(n->getPosition(), Vec2(0.0f, 0.0f));

    // Inner actions without a reverse: the composites have none either.
    MoveTo* to = MoveTo::create(1.0f, Vec2(5.0f, 5.0f));
    // A MoveTo knows its destination but not where it will start, so it has no reverse. A MoveBy
    // has one, so the null results below come from the other half, tried in both places.
    MoveBy* by = MoveBy::create(1.0f, Vec2(5.0f, 5.0f));
    EXPECT_EQ(Sequence::create(to, by, nullptr)->reverse(), nullptr);
    EXPECT_EQ(Spawn::create(by, to, nullptr)->reverse(), nullptr);
    EXPECT_EQ(Repeat::create(to, 2)->reverse(), nullptr);
    EXPECT_EQ(RepeatForever::create(to)->reverse(), nullptr);
    EXPECT_EQ(TargetedAction::create(n, to)->reverse(), nullptr);
    EXPECT_NE(ReverseTime::create(to)->reverse(), nullptr) << "the forward action is a clone";

    // RepeatForever, TargetedAction and ExtraAction.
    RepeatForever* forever = RepeatForever::create(RotateBy::create(1.0f, 10.0f));
    // The copy owns a separate inner action, because an action keeps its running state in itself
    // and two repeats sharing one would disturb each other.
    EXPECT_NE(forever->clone()->getInnerAction(), forever->getInnerAction());
    Node* spun = Node::create();
    // Stepped by hand rather than with runToEnd, which expects the action to finish.
    run(forever->reverse(), spun);
    step(0.0f);
    step(0.5f);
    EXPECT_FLOAT_EQ(spun->getRotation(), -5.0f);

    Node* forced = Node::create();
    TargetedAction* targeted = TargetedAction::create(forced, MoveBy::create(1.0f, Vec2(0.0f, 8.0f)));
    // The target is kept as it is and not copied: the clone moves the very same node.
    EXPECT_EQ(targeted->clone()->getForcedTarget(), forced);
    // The reversed sequence from above may still be running on n, with less than 3 s to go. The
    // 9.75 s covered here finish it as well, so the check for no running actions holds.
    runToEnd(targeted->reverse(), n);
    // The reverse keeps the forced target too; the move of 8 is negated and still does not touch
    // the node that runs it.
    EXPECT_EQ(forced->getPosition(), Vec2(0.0f, -8.0f));

    EXPECT_NE(ExtraAction::create()->clone(), nullptr);
    EXPECT_NE(ExtraAction::create()->reverse(), nullptr);
    // Done before it has ever been stepped, so it takes up no time where a composite needs a
    // filler.
    EXPECT_TRUE(ExtraAction::create()->isDone());
    takeJournal();
}

} // namespace
