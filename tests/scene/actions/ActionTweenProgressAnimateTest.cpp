// Single-value actions and frame animations: ActionTween through its delegate, the progress
// actions on a progress timer, and Animate: the frames shown over stepped frames, loops, frames
// skipped by a long step shown in order with their notifications, the restored first frame,
// reverse and clone.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ActionsTestSupport.h"
#include "director/Director.h"
#include "foundation/events/EventCustom.h"
#include "foundation/events/EventDispatcher.h"
#include "foundation/events/EventListenerCustom.h"
#include "scene/Animation.h"
#include "scene/Node.h"
#include "scene/ProgressTimer.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrame.h"
#include "scene/actions/ActionInterval.h"
#include "scene/actions/ActionProgressTimer.h"
#include "scene/actions/ActionTween.h"

using namespace engine;

namespace {

// Runs actions by hand-fed time steps and compares what the target records or shows with exact
// expected values. The single-value tests read the calls kept by a delegate node or the percentage
// of a timer. The animation tests share a sprite, four frames and an event listener, so that each
// step can be checked both by the frame on show and by the notifications gathered so far.
// Throughout, the first step after an action is run only puts it at progress 0; its time is not
// counted, which is why most runs open with a step of 0.
class SingleValues : public actionstest::SteppedActionsTest {};

// Records each value and key it is handed, in order, so a test can compare the whole call sequence
// rather than just the last value.
class TweenNode : public Node, public ActionTweenDelegate {
public:
    static TweenNode* create()
    {
        auto* node = new TweenNode();
        node->init();
        // The pool takes over the reference from `new`, so tests use the node without releasing
        // it.
        node->autorelease();
        return node;
    }
    void updateTweenAction(float value, const std::string& key) override { calls.emplace_back(value, key); }
    std::vector<std::pair<float, std::string>> calls;
};

TEST_F(SingleValues, ActionTweenDrivesItsDelegate)
{
    using Calls = std::vector<std::pair<float, std::string>>;
    TweenNode* target = TweenNode::create();
    ActionTween* tween = ActionTween::create(1.0f, "width", 200.0f, 300.0f);
    run(tween, target);
    // The 0.3 only starts the tween; the two steps of 0.5 then give progress 0.5 and 1, hence 200,
    // 250 and 300.
    for (float dt : {0.3f, 0.5f, 0.5f})
        step(dt);
    EXPECT_EQ(target->calls, (Calls{{200.0f, "width"}, {250.0f, "width"}, {300.0f, "width"}}));

    target->calls.clear();
    // Both run on one target at once and step in the order they were added, so the calls
    // interleave: 300 (reverse) and 200 (clone) at the start, then 200 and 300 at the end.
    run(tween->reverse(), target);
    run(tween->clone(), target);
    step(0.0f);
    step(1.0f);
    EXPECT_EQ(target->calls,
              (Calls{{300.0f, "width"}, {200.0f, "width"}, {200.0f, "width"}, {300.0f, "width"}}));

    // A node that is no delegate is left alone.
    run(ActionTween::create(1.0f, "width", 0.0f, 1.0f));
    step(0.0f);
    step(1.0f);
    EXPECT_EQ(running(), 0);
}

TEST_F(SingleValues, ProgressActionsSetThePercentage)
{
    ProgressTimer* timer = actionstest::bareProgressTimer();
    timer->setPercentage(25.0f);
    ProgressTo* to = ProgressTo::create(1.0f, 100.0f);
    run(to, timer);
    std::vector<float> seen;
    for (float dt : {0.1f, 0.5f, 0.5f}) {
        step(dt);
        seen.push_back(timer->getPercentage());
    }
    // From 25 to 100, half way is 25 + 0.5 x 75 = 62.5.
    EXPECT_EQ(seen, (std::vector<float>{25.0f, 62.5f, 100.0f}));
    // Run again after it finished, it starts from where the timer is.
    run(to, timer);
    step(0.0f);
    step(0.5f);
    // Start and goal are both 100 now, so half way reads 100; a start kept from the first run
    // would give 62.5 here.
    EXPECT_EQ(timer->getPercentage(), 100.0f);
    // Lets the action finish, as it would otherwise go on writing to the timer during the runs
    // below.
    step(0.5f);
    // The reverse of a ProgressTo is null, so a caller has to check it before use.
    EXPECT_EQ(to->reverse(), nullptr);
    EXPECT_NE(to->clone(), nullptr);

    // FromTo ignores the timer's percentage; its reverse runs back.
    timer->setPercentage(40.0f);
    ProgressFromTo* fromTo = ProgressFromTo::create(1.0f, 0.0f, 80.0f);
    run(fromTo, timer);
    step(0.0f);
    EXPECT_EQ(timer->getPercentage(), 0.0f);
    step(1.0f);
    EXPECT_EQ(timer->getPercentage(), 80.0f);
    run(fromTo->reverse(), timer);
    step(0.0f);
    EXPECT_EQ(timer->getPercentage(), 80.0f);
    step(0.25f);
    // A quarter of the way from 80 down to 0: 80 - 0.25 x 80 = 60.
    EXPECT_EQ(timer->getPercentage(), 60.0f);
    step(0.75f);
    EXPECT_EQ(timer->getPercentage(), 0.0f);
    run(fromTo->clone(), timer);
    step(0.0f);
    step(1.0f);
    EXPECT_EQ(timer->getPercentage(), 80.0f);

    // On a node that is no progress timer nothing happens.
    run(ProgressFromTo::create(1.0f, 0.0f, 80.0f));
    run(ProgressTo::create(1.0f, 80.0f));
    step(0.0f);
    step(1.0f);
    EXPECT_EQ(running(), 0);
}

class Animations : public actionstest::SteppedActionsTest {
protected:
    void SetUp() override
    {
        SteppedActionsTest::SetUp();
        for (int i = 0; i < 4; ++i) {
            // The x of each rect is the frame's index, which lets a test recognise a frame by its
            // rect as well as by its pointer.
            frames[i] =
                SpriteFrame::createWithTexture(nullptr, Rect(static_cast<float>(i), 0.0f, 1.0f, 1.0f));
            // The fixture keeps raw pointers for the whole test, so it holds its own reference to
            // each frame and to the sprite; TearDown gives them back.
            frames[i]->retain();
        }
        sprite = actionstest::bareSprite();
        sprite->retain();
        // Frame 3 is in none of the animations built here, so seeing it again means the original
        // frame was restored.
        sprite->setSpriteFrame(frames[3]);
        listener =
            EventListenerCustom::create("CCAnimationFrameDisplayedNotification", [this](EventCustom* event) {
                auto* info = static_cast<Animate::FrameDisplayedInfo*>(event->getUserData());
                EXPECT_EQ(info->target, sprite);
                // Throws when "name" is absent, so a frame with user information must carry that
                // key; animation() fills in no other.
                announced.push_back(info->userInfo->at("name").asString());
            });
        EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
        // The director enables its dispatcher once it has a view, which unit tests have not.
        dispatcherWasEnabled = dispatcher->isEnabled();
        dispatcher->setEnabled(true);
        dispatcher->addEventListenerWithFixedPriority(listener, 1);
    }
    void TearDown() override
    {
        // The dispatcher belongs to the shared director and outlives the test. The listener
        // captures this fixture, so it has to go before the fixture does, and the enabled flag is
        // put back for the tests that follow.
        EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
        dispatcher->removeEventListener(listener);
        dispatcher->setEnabled(dispatcherWasEnabled);
        for (SpriteFrame* frame : frames)
            frame->release();
        sprite->release();
        SteppedActionsTest::TearDown();
    }

    // Frames 0, 1, 2 with the given delay units; those with a name carry it as user information.
    Animation* animation(std::vector<float> units, unsigned int loops, std::vector<std::string> names = {})
    {
        // Takes at most four units, one per entry of `frames`. `names` may be shorter than
        // `units`; a missing or empty name leaves the information empty, and such a frame
        // announces nothing. One loop lasts the sum of the units times 0.1 s.
        Vector<AnimationFrame*> list;
        for (size_t i = 0; i < units.size(); ++i) {
            ValueMap info;
            if (i < names.size() && !names[i].empty())
                info["name"] = Value(names[i]);
            list.pushBack(AnimationFrame::create(frames[i], units[i], info));
        }
        return Animation::create(list, 0.1f, loops);
    }

    // Index of the frame on the sprite, compared by pointer, or -1 when it is none of the four.
    int shown() const
    {
        for (int i = 0; i < 4; ++i)
            if (sprite->getSpriteFrame() == frames[i])
                return i;
        return -1;
    }

    SpriteFrame* frames[4] = {};
    Sprite* sprite = nullptr;
    EventListenerCustom* listener = nullptr;
    bool dispatcherWasEnabled = false;
    std::vector<std::string> announced;
};

TEST_F(Animations, ShowsEachFrameFromItsStart)
{
    // Three frames of one unit at 0.1 s: 0.3 s; frames start at 0, 1/3 and 2/3.
    // Frame splits that never land on a frame boundary, where float rounding would decide.
    for (const auto& dts : std::vector<std::vector<float>>{
             {0.0f, 0.035f, 0.035f, 0.035f, 0.035f, 0.035f, 0.035f, 0.035f, 0.035f, 0.035f},
             {0.2f, 0.11f, 0.12f, 0.2f}}) {
        SCOPED_TRACE(::testing::PrintToString(dts));
        Animate* animate = Animate::create(animation({1, 1, 1}, 1));
        EXPECT_FLOAT_EQ(animate->getDuration(), 0.3f);
        run(animate, sprite);
        float elapsed = 0.0f;
        for (size_t i = 0; i < dts.size(); ++i) {
            step(dts[i]);
            // The first step's time is left out of the sum, as the action does not count it: in
            // the second split 0.2 is dropped, and 0.11 / 0.3 = 0.37 shows frame 1.
            if (i > 0)
                elapsed += dts[i];
            const float t = std::fmin(elapsed / 0.3f, 1.0f);
            const int expected = t >= 2.0f / 3.0f ? 2 : (t >= 1.0f / 3.0f ? 1 : 0);
            EXPECT_EQ(shown(), expected) << "step " << i;
            EXPECT_EQ(animate->getCurrentFrameIndex(), expected);
        }
        EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(sprite), 0);
        EXPECT_EQ(shown(), 2) << "the last frame stays";
    }
}

TEST_F(Animations, LoopsStartOverAndLongStepsShowEverySkippedFrame)
{
    // Two loops: half way the first frame is shown again.
    run(Animate::create(animation({1, 1, 1}, 2)), sprite);
    step(0.0f);
    // Each loop takes 0.3 s. At 0.25 s the first is 0.83 through, on frame 2; at 0.31 s the second
    // has just begun, on frame 0.
    step(0.25f);
    EXPECT_EQ(shown(), 2);
    step(0.06f);
    EXPECT_EQ(shown(), 0);
    step(1.0f);
    EXPECT_EQ(shown(), 2);

    // One step from 0 to 0.9: frames 1 and 2 are shown in that order, each announcing itself
    // when it has user information; a frame without any announces nothing.
    Animate* animate = Animate::create(animation({1, 1, 1}, 1, {"", "second", "third"}));
    run(animate, sprite);
    step(0.0f);
    // Frame 0 is already on show here but has an empty name, and the unnamed frames of the two
    // loops above were silent too.
    EXPECT_TRUE(announced.empty());
    step(0.27f);
    EXPECT_EQ(announced, (std::vector<std::string>{"second", "third"}));
    EXPECT_EQ(shown(), 2);
    step(0.1f);
    EXPECT_EQ(announced.size(), 2u) << "frames already shown are not shown again";
}

TEST_F(Animations, RestoresTheOriginalFrame)
{
    Animation* restoring = animation({1, 2}, 1);
    restoring->setRestoreOriginalFrame(true);
    run(Animate::create(restoring), sprite);
    step(0.0f);
    EXPECT_EQ(shown(), 0);
    step(1.0f);
    EXPECT_EQ(shown(), 3) << "back to the frame shown before, on completion";

    // Driven without the manager, so that stop() can be called part way. The run above put frame 3
    // back, so that is again the frame to restore.
    Animate* stopped = Animate::create(restoring);
    stopped->startWithTarget(sprite);
    stopped->step(0.0f);
    // The units 1 and 2 make 0.3 s with frame 1 starting at 0.1 s, so 0.15 s falls inside it.
    stopped->step(0.15f);
    EXPECT_EQ(shown(), 1);
    stopped->stop();
    EXPECT_EQ(shown(), 3) << "and when stopped early";
}

TEST_F(Animations, ReverseAndClone)
{
    Animation* original = animation({1, 2, 1}, 3);
    original->setRestoreOriginalFrame(true);
    Animate* animate = Animate::create(original);
    Animate* back = animate->reverse();
    ASSERT_NE(back, nullptr);
    const Vector<AnimationFrame*>& reversed = back->getAnimation()->getFrames();
    ASSERT_EQ(reversed.size(), 3u);
    // Compares rects rather than pointers, so the check holds whether or not the reverse shares
    // its frame objects with the original.
    EXPECT_TRUE(reversed.at(0)->getSpriteFrame()->getRect().equals(frames[2]->getRect()));
    EXPECT_TRUE(reversed.at(1)->getSpriteFrame()->getRect().equals(frames[1]->getRect()));
    EXPECT_TRUE(reversed.at(2)->getSpriteFrame()->getRect().equals(frames[0]->getRect()));
    EXPECT_EQ(reversed.at(1)->getDelayUnits(), 2.0f);
    EXPECT_EQ(back->getAnimation()->getLoops(), 3u);
    EXPECT_TRUE(back->getAnimation()->getRestoreOriginalFrame());
    EXPECT_FLOAT_EQ(back->getDuration(), animate->getDuration());

    Animate* copy = animate->clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->getAnimation(), animate->getAnimation());
    // Four units x 0.1 s x 3 loops = 1.2 s.
    EXPECT_FLOAT_EQ(copy->getDuration(), 1.2f);
    EXPECT_EQ(Animate::create(nullptr), nullptr);
}

} // namespace
