// Bad input: zero, negative and NaN durations, NaN and out-of-range parameters, eases that push
// progress outside [0, 1] into actions that index or convert with it, empty sequences and
// spawns, missing inner actions, repeats of zero times, splines with fewer than two points, and
// negative jump and blink counts, sprite-only actions on a plain node. None may crash or hang; each either
// does what it was asked or visibly nothing.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "ActionsTestSupport.h"
#include "scene/Animation.h"
#include "scene/Node.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrame.h"
#include "scene/actions/ActionCamera.h"
#include "scene/actions/ActionCatmullRom.h"
#include "scene/actions/ActionEase.h"
#include "scene/actions/ActionInstant.h"
#include "scene/actions/ActionInterval.h"
#include "scene/actions/ActionTween.h"

using namespace engine;

namespace {

// NaN is unequal to everything, itself included, so a result that may be NaN can't be checked with
// EXPECT_EQ; the tests look at std::isnan or at whether the action ended.
const float kNaN = std::numeric_limits<float>::quiet_NaN();

class BadInput : public actionstest::SteppedActionsTest {};

// Two points are the fewest a spline accepts. Each call builds a new array, since a spline shares
// the array it is given and one test shrinks it. The last point puts the end of a relative spline
// from the origin at x = 100.
PointArray* twoPoints()
{
    PointArray* array = PointArray::create(2);
    array->addControlPoint(Vec2(0.0f, 0.0f));
    array->addControlPoint(Vec2(100.0f, 50.0f));
    return array;
}

// The end state must be exact however odd the duration: the actions may finish quickly, but they
// may not skip their final update.
TEST_F(BadInput, ZeroNegativeAndNaNDurationsCompleteOnTheSecondStep)
{
    // -0.0f compares equal to 0 but carries a sign, and NaN fails every ordered comparison, so a
    // guard written as "duration <= 0" would let NaN through.
    for (float duration : {0.0f, -0.0f, -1.0f, -1e30f, kNaN}) {
        SCOPED_TRACE(duration);
        // Factories rather than ready actions, so that each one is built inside its own trace with
        // the duration under test. The moves add up to x = 10 in each case (5 + 5 in the sequence,
        // 2 times 5 in the repeat); the spline at index 5 goes to 100.
        std::vector<std::function<ActionInterval*()>> makers = {
            [=] { return MoveBy::create(duration, Vec2(10.0f, 0.0f)); },
            [=] {
                return Sequence::create(MoveBy::create(duration, Vec2(5.0f, 0.0f)),
                                        MoveBy::create(duration, Vec2(5.0f, 0.0f)), nullptr);
            },
            [=] {
                return Spawn::create(MoveBy::create(duration, Vec2(10.0f, 0.0f)), DelayTime::create(duration),
                                     nullptr);
            },
            [=] { return Repeat::create(MoveBy::create(duration, Vec2(5.0f, 0.0f)), 2); },
            [=] { return EaseSineInOut::create(MoveBy::create(duration, Vec2(10.0f, 0.0f))); },
            [=] { return CatmullRomBy::create(duration, twoPoints()); },
        };
        for (size_t k = 0; k < makers.size(); ++k) {
            SCOPED_TRACE(k);
            ActionInterval* action = makers[k]();
            ASSERT_NE(action, nullptr);
            // Greater-than is false for NaN too, so this one check rules out zero, negative and
            // NaN durations, none of which progress could be divided by.
            EXPECT_GT(action->getDuration(), 0.0f);
            Node* n = Node::create();
            run(action, n);
            // The first step puts an action at progress 0 whatever its dt, so even the shortest
            // interval needs a second step to finish.
            step(0.016f);
            EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(n), 1) << "first step at progress 0";
            step(0.016f);
            EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(n), 0);
            EXPECT_EQ(n->getPositionX(), k == 5 ? 100.0f : 10.0f) << "the end state is reached";
        }
    }
}

// Three concerns in turn: parameters that are NaN themselves, eased progress outside [0, 1]
// written to byte-sized values, and such progress used to pick a spline segment or an animation
// frame.
TEST_F(BadInput, NaNAndOutOfRangeParametersNeitherCrashNorHang)
{
    // NaN amounts: the actions run their course; what they write is the caller's NaN.
    std::vector<ActionInterval*> actions = {
        MoveBy::create(0.5f, Vec2(kNaN, 1.0f)),
        RotateTo::create(0.5f, kNaN),
        ScaleBy::create(0.5f, kNaN),
        SkewTo::create(0.5f, kNaN, kNaN),
        JumpBy::create(0.5f, Vec2(1.0f, 1.0f), kNaN, 3),
        FadeTo::create(0.5f, 10),
        EaseIn::create(MoveBy::create(0.5f, Vec2(1.0f, 1.0f)), kNaN),
        EaseElasticIn::create(MoveBy::create(0.5f, Vec2(1.0f, 1.0f)), 0.0f),
        OrbitCamera::create(0.5f, kNaN, kNaN, kNaN, kNaN, kNaN, kNaN),
        ActionTween::create(0.5f, "", kNaN, kNaN),
    };
    for (ActionInterval* action : actions)
        run(action);
    run(Speed::create(MoveBy::create(0.5f, Vec2(1.0f, 0.0f)), kNaN));
    // The first step counts as time 0, so the five steps cover 0.8 s, enough for each 0.5 s action
    // to end.
    for (int i = 0; i < 5; ++i)
        step(0.2f);
    EXPECT_EQ(running(), 1) << "only the Speed of NaN, which like a speed of 0 never ends";

    // An overshooting ease drives colours and opacities outside 0..255: they stop at the ends
    // instead of wrapping around to the other end.
    Node* faded = Node::create();
    // Both values start at the end they would be pushed past: opacity can't go below 0 and the
    // colour can't go above 255. If the ease dips to -0.08, for example, opacity comes to about
    // -20, which as a byte would wrap to 236, almost opaque.
    faded->setOpacity(0);
    faded->setColor(Color3B(255, 255, 255));
    run(EaseBackIn::create(FadeIn::create(1.0f)), faded);
    run(EaseBackIn::create(TintTo::create(1.0f, 0, 0, 0)), faded);
    step(0.0f);
    // This lands in the early part of the back ease, where its progress is below 0.
    step(0.3f);
    EXPECT_EQ(faded->getOpacity(), 0);
    EXPECT_EQ(faded->getColor(), Color3B(255, 255, 255));
    // At 1.0 s in total the ease is back at exactly 1, so the targets must be met exactly in spite
    // of the earlier clamping.
    step(0.7f);
    EXPECT_EQ(faded->getOpacity(), 255);
    EXPECT_EQ(faded->getColor(), Color3B(0, 0, 0));

    // Overshooting and NaN progress into a spline (which picks a segment by the progress) and
    // an animation (which counts loops with it).
    Node* path = Node::create();
    run(EaseElasticInOut::create(CatmullRomTo::create(1.0f, twoPoints())), path);
    Node* nanPath = Node::create();
    // A position off the spline's path and away from the origin.
    nanPath->setPosition(7.0f, 7.0f);
    // The NaN rate turns the progress handed to the spline into NaN, and a segment index computed
    // from that would be meaningless.
    run(EaseIn::create(CardinalSplineTo::create(1.0f, twoPoints(), 0.5f), kNaN), nanPath);
    Sprite* sprite = actionstest::bareSprite();
    Vector<AnimationFrame*> frames;
    for (int i = 0; i < 3; ++i)
        frames.pushBack(AnimationFrame::create(SpriteFrame::createWithTexture(nullptr, Rect(0, 0, 1, 1)),
                                               1.0f, ValueMap()));
    // Three frames of one unit at 0.1 s, played three times, last 0.9 s. The ease goes below 0 at
    // the start and above 1 near the end, so both the first and the last frame index are put to
    // the test.
    run(EaseBackInOut::create(Animate::create(Animation::create(frames, 0.1f, 3))), sprite);
    // A delay of 0 makes the whole animation last no time, on top of the NaN progress.
    run(EaseIn::create(Animate::create(Animation::create(frames, 0.0f, 2)), kNaN), sprite);
    step(0.0f);
    // Twelve steps of 0.1 s after the starting step cover 1.2 s, more than the 1 s splines and the
    // 0.9 s animation.
    for (int i = 0; i < 12; ++i) {
        step(0.1f);
        // Checked after each step, because a NaN written halfway could be hidden by a good final
        // position.
        EXPECT_FALSE(std::isnan(nanPath->getPositionX()));
    }
    EXPECT_EQ(path->getPosition(), Vec2(100.0f, 50.0f));
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(sprite), 0);
}

// Refusal means a null result from create, so callers must check it before running or nesting the
// action.
TEST_F(BadInput, EmptyOrMissingInnerActionsAreRefused)
{
    const Vector<FiniteTimeAction*> none;
    EXPECT_EQ(Sequence::create(none), nullptr);
    EXPECT_EQ(Spawn::create(none), nullptr);
    // The argument list ends at the first null, so a null in first place reads as an empty list.
    EXPECT_EQ(Sequence::create(nullptr, nullptr), nullptr);
    EXPECT_EQ(Spawn::create(nullptr, nullptr), nullptr);

    MoveBy* move = MoveBy::create(1.0f, Vec2(1.0f, 0.0f));
    // Either half can be the missing one, so the sequence is tried both ways round.
    EXPECT_EQ(Sequence::createWithTwoActions(move, nullptr), nullptr);
    EXPECT_EQ(Sequence::createWithTwoActions(nullptr, move), nullptr);
    EXPECT_EQ(Spawn::createWithTwoActions(nullptr, move), nullptr);
    EXPECT_EQ(Repeat::create(nullptr, 3), nullptr);
    EXPECT_EQ(RepeatForever::create(nullptr), nullptr);
    EXPECT_EQ(ReverseTime::create(nullptr), nullptr);
    EXPECT_EQ(TargetedAction::create(node, nullptr), nullptr);
    EXPECT_EQ(Speed::create(nullptr, 1.0f), nullptr);
    EXPECT_EQ(Follow::create(nullptr), nullptr);
    EXPECT_EQ(EaseIn::create(nullptr, 2.0f), nullptr);
    EXPECT_EQ(EaseElasticOut::create(nullptr), nullptr);
    EXPECT_EQ(Animate::create(nullptr), nullptr);

    // Composites made empty (as scripts do, with a constructor and init) run as nothing.
    auto* emptySequence = new Sequence();
    // init accepts the same empty list that create refuses just above; the two ways of making a
    // composite differ here.
    EXPECT_TRUE(emptySequence->init(none));
    // new leaves the test owning a reference; autorelease gives it up, so nothing has to be
    // deleted by hand.
    emptySequence->autorelease();
    auto* emptySpawn = new Spawn();
    EXPECT_TRUE(emptySpawn->init(none));
    emptySpawn->autorelease();
    // No init at all here: the Repeat and the Speed have no inner action, which is a different
    // state from a composite initialised with an empty list.
    auto* bareRepeat = new Repeat();
    bareRepeat->autorelease();
    auto* bareSpeed = new Speed();
    bareSpeed->autorelease();
    for (Action* action : std::vector<Action*>{emptySequence, emptySpawn, bareRepeat, bareSpeed}) {
        run(action);
        // Only the two without an inner action have nothing to clone and return null; the empty
        // sequence and spawn do give a copy.
        EXPECT_EQ(action->clone() == nullptr, action == bareRepeat || action == bareSpeed);
    }
    // Unlike clone, reverse has no result for an empty composite.
    EXPECT_EQ(emptySequence->reverse(), nullptr);
    EXPECT_EQ(emptySpawn->reverse(), nullptr);
    step(0.0f);
    step(0.1f);
    EXPECT_EQ(running(), 0);
    EXPECT_EQ(node->getPosition(), Vec2(0.0f, 0.0f));
}

TEST_F(BadInput, RepeatOfZeroTimesRunsNothing)
{
    int calls = 0;
    // The callback comes first in the sequence, so even an update at progress 0 would raise the
    // count.
    run(Repeat::create(Sequence::create(CallFunc::create([&calls] { ++calls; }),
                                        MoveBy::create(1.0f, Vec2(10.0f, 0.0f)), nullptr),
                       0));
    // An instant inner action is a case of its own, as a Repeat runs all its repetitions in the
    // first step.
    run(Repeat::create(CallFunc::create([&calls] { ++calls; }), 0));
    // A blink toggles visibility, so a stray run could leave the node hidden.
    run(Repeat::create(Blink::create(1.0f, 4), 0));
    // A single step suffices: with no repetitions there is no interval to wait for.
    step(0.0f);
    EXPECT_EQ(running(), 0) << "done at once";
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(node->getPosition(), Vec2(0.0f, 0.0f));
    EXPECT_TRUE(node->isVisible());
}

TEST_F(BadInput, SplinesNeedTwoPoints)
{
    PointArray* one = PointArray::create(1);
    one->addControlPoint(Vec2(5.0f, 5.0f));
    EXPECT_EQ(CardinalSplineTo::create(1.0f, one, 0.5f), nullptr);
    EXPECT_EQ(CardinalSplineBy::create(1.0f, one, 0.5f), nullptr);
    EXPECT_EQ(CatmullRomTo::create(1.0f, PointArray::create(0)), nullptr);
    EXPECT_EQ(CatmullRomBy::create(1.0f, nullptr), nullptr);

    // The array is shared: points removed after the action was made leave the node alone.
    PointArray* shrinking = twoPoints();
    CatmullRomBy* spline = CatmullRomBy::create(1.0f, shrinking);
    ASSERT_NE(spline, nullptr);
    // One point is left, which is too few both for reversing and for moving along.
    shrinking->removeControlPointAtIndex(1);
    EXPECT_EQ(spline->reverse(), nullptr);
    // Away from the origin, where the remaining point lies, so that any write by the spline would
    // show.
    node->setPosition(3.0f, 4.0f);
    run(spline);
    step(0.0f);
    step(0.5f);
    // The action still runs its full second and ends in the normal way, so a sequence around it
    // would not stall.
    step(0.5f);
    EXPECT_EQ(running(), 0);
    EXPECT_EQ(node->getPosition(), Vec2(3.0f, 4.0f));
}

TEST_F(BadInput, NegativeJumpAndBlinkCountsChangeNothing)
{
    JumpBy* jump = JumpBy::create(1.0f, Vec2(50.0f, 50.0f), 20.0f, -2);
    ASSERT_NE(jump, nullptr) << "returned all the same";
    // create does not pass the failure on, so init is called once more to see its false result.
    // The object that failed to initialise is then run below.
    EXPECT_FALSE(jump->initWithDuration(1.0f, Vec2(50.0f, 50.0f), 20.0f, -2));
    JumpTo* jumpTo = JumpTo::create(1.0f, Vec2(50.0f, 50.0f), 20.0f, -1);
    ASSERT_NE(jumpTo, nullptr);
    EXPECT_FALSE(jumpTo->initWithDuration(1.0f, Vec2(50.0f, 50.0f), 20.0f, -1));
    Blink* blink = Blink::create(1.0f, -3);
    ASSERT_NE(blink, nullptr);
    EXPECT_FALSE(blink->initWithDuration(1.0f, -3));
    Node* jumper = Node::create();
    run(jump, jumper);
    Node* blinker = Node::create();
    run(blink, blinker);
    run(Blink::create(1.0f, 0), blinker);
    // The steps add up to 1.1 s, past the 1 s asked for. Checking inside the loop also catches a
    // jump or a hidden frame that is undone by the end.
    for (float dt : {0.0f, 0.3f, 0.3f, 0.5f}) {
        step(dt);
        EXPECT_EQ(jumper->getPosition(), Vec2(0.0f, 0.0f));
        EXPECT_TRUE(blinker->isVisible());
    }
    EXPECT_EQ(running(), 0);
}

} // namespace

// These actions work on a Sprite, so on a plain Node they have to find that out in start, update
// and stop and still finish.
TEST_F(BadInput, SpriteActionsOnANodeThatIsNotASpriteChangeNothing)
{
    Animation* animation = Animation::create();
    animation->addSpriteFrame(SpriteFrame::createWithTexture(nullptr, Rect(0.0f, 0.0f, 1.0f, 1.0f)));
    animation->setDelayPerUnit(0.1f);
    // Restoring the first frame gives the animation work to do when it stops, so that path meets
    // the plain node too.
    animation->setRestoreOriginalFrame(true);
    for (Action* action : std::initializer_list<Action*>{FlipX::create(true), FlipY::create(true),
                                                         Animate::create(animation)}) {
        ASSERT_NE(action, nullptr);
        Node* plain = Node::create();
        run(action, plain);
        step(0.0f);
        // Longer than the single 0.1 s frame, so the animation reaches its end.
        step(0.2f);
        EXPECT_EQ(plain->getNumberOfRunningActions(), 0) << "the action ran to its end";
    }
}
