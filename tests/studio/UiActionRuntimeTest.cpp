// The UI-layout action runtime on plain nodes: positioning a node's frames to a time, playing an
// action over stepped frames with its end callback, looping, pausing and stopping, a unit time of
// 0, and an end callback that drops the action it belongs to.
#include <gtest/gtest.h>

#include <functional>

#include "director/Director.h"
#include "foundation/scheduler/Scheduler.h"
#include "scene/Node.h"
#include "scene/actions/ActionInstant.h"
#include "studio/actions/ActionObject.h"

using namespace studio;

namespace {

// A running node (actions on a node that is not running are paused), taken off at the end.
class RunningNode {
public:
    RunningNode() : _node(engine::Node::create())
    {
        _node->retain();
        _node->onEnter();
    }
    ~RunningNode()
    {
        _node->onExit();
        _node->cleanup();
        _node->release();
    }
    engine::Node* operator->() const { return _node; }
    engine::Node* get() const { return _node; }

private:
    engine::Node* _node;
};

void step(float dt)
{
    engine::Director::getInstance()->getScheduler()->update(dt);
}

template <class Frame> Frame* frameAt(int index)
{
    auto* frame = new Frame();
    frame->autorelease();
    frame->setFrameIndex(index);
    return frame;
}

ActionMoveFrame* moveAt(int index, float x, float y)
{
    ActionMoveFrame* frame = frameAt<ActionMoveFrame>(index);
    frame->setPosition(engine::Vec2(x, y));
    return frame;
}

ActionFadeFrame* fadeAt(int index, int opacity)
{
    ActionFadeFrame* frame = frameAt<ActionFadeFrame>(index);
    frame->setOpacity(opacity);
    return frame;
}

ActionNode* newNode(engine::Ref* target, std::initializer_list<ActionFrame*> frames)
{
    auto* node = new ActionNode();
    node->autorelease();
    node->setTarget(target);
    for (ActionFrame* frame : frames)
        node->addFrame(frame);
    node->setUnitTime(0.1f);
    return node;
}

// An action of one node moving its target from x 0 to x 100 over frames 0 to 10 (one second).
ActionObject* newMoveAction(engine::Node* target)
{
    auto* action = new ActionObject();
    action->autorelease();
    action->addActionNode(newNode(target, {moveAt(0, 0, 0), moveAt(10, 100, 0)}));
    return action;
}

engine::CallFunc* counter(int& calls)
{
    return engine::CallFunc::create([&calls] { ++calls; });
}

TEST(UiActionRuntime, PositioningToATimeAppliesTheFramesAroundIt)
{
    RunningNode widget;
    // Moves at frames 0, 10 and 20; the fade list starts later, at frame 10, and ends at 30.
    ActionNode* node = newNode(widget.get(), {moveAt(0, 0, 0), moveAt(10, 100, 0), moveAt(20, 100, 50),
                                              fadeAt(10, 0), fadeAt(30, 200)});
    EXPECT_EQ(node->getFirstFrameIndex(), 0);
    EXPECT_EQ(node->getLastFrameIndex(), 30);

    const struct {
        float time;
        float x, y;
        int opacity;
        bool decided;
    } rows[] = {
        // Before the fade's first frame: its state, and the fade list (the last) says false.
        {0.0f, 0, 0, 0, false},
        {0.5f, 50, 0, 0, false},
        {1.0f, 100, 0, 0, true},
        {1.5f, 100, 25, 50, true},
        {2.0f, 100, 50, 100, true},
        // Past the last move frame the position stays as it was.
        {3.0f, 100, 50, 200, true},
        {4.0f, 100, 50, 200, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.time);
        EXPECT_EQ(node->updateToFrameByTime(row.time), row.decided);
        EXPECT_NEAR(widget->getPositionX(), row.x, 1e-3f);
        EXPECT_NEAR(widget->getPositionY(), row.y, 1e-3f);
        EXPECT_EQ(widget->getOpacity(), row.opacity);
    }
}

TEST(UiActionRuntime, NodesWithoutTargetOrTransitionsPlayNothing)
{
    ActionNode* orphan = newNode(nullptr, {moveAt(0, 0, 0), moveAt(10, 100, 0)});
    EXPECT_EQ(orphan->rebuildAction(), nullptr);
    EXPECT_FALSE(orphan->updateToFrameByTime(0.0f));
    orphan->play();
    EXPECT_TRUE(orphan->isActionDone());

    // One frame per list: no transition to run, but positioning still shows the frame.
    RunningNode widget;
    ActionNode* still = newNode(widget.get(), {moveAt(5, 40, 30), fadeAt(5, 90)});
    EXPECT_EQ(still->rebuildAction(), nullptr);
    EXPECT_FALSE(still->updateToFrameByTime(0.0f));
    EXPECT_EQ(widget->getPosition(), engine::Vec2(40, 30));
    EXPECT_EQ(widget->getOpacity(), 90);
    EXPECT_EQ(ActionNode().getFirstFrameIndex(), 0);
    EXPECT_EQ(ActionNode().getLastFrameIndex(), 0);
}

TEST(UiActionRuntime, PlaysOverSteppedFramesAndCallsBackOnceAtTheEnd)
{
    RunningNode widget;
    widget->setPosition(7, 7);
    ActionObject* action = newMoveAction(widget.get());
    int ends = 0;
    action->play(counter(ends));
    EXPECT_TRUE(action->isPlaying());
    EXPECT_EQ(widget->getPosition(), engine::Vec2(0, 0)) << "play starts from the first frames";

    step(0.0f);
    step(0.5f);
    EXPECT_NEAR(widget->getPositionX(), 50.0f, 1e-3f);
    EXPECT_TRUE(action->isPlaying());
    for (int i = 0; i < 4; ++i)
        step(0.5f);
    EXPECT_NEAR(widget->getPositionX(), 100.0f, 1e-3f);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(action->isPlaying());

    // A plain play keeps the callback; stop ends the run where it is, without a callback.
    action->play();
    step(0.0f);
    step(0.25f);
    action->stop();
    EXPECT_FALSE(action->isPlaying());
    for (int i = 0; i < 4; ++i)
        step(0.5f);
    EXPECT_NEAR(widget->getPositionX(), 25.0f, 1e-3f);
    EXPECT_EQ(ends, 1);
}

TEST(UiActionRuntime, AListStartingLateTransitionsAtOnce)
{
    // The time before a list's first frame is not waited for: frames 10 to 20 fade from the
    // first step of the run.
    RunningNode widget;
    auto* action = new ActionObject();
    action->autorelease();
    action->addActionNode(newNode(widget.get(), {fadeAt(10, 0), fadeAt(20, 200)}));
    action->play();
    EXPECT_EQ(widget->getOpacity(), 0);
    step(0.0f);
    step(0.5f);
    EXPECT_EQ(widget->getOpacity(), 100);
    action->stop();
}

TEST(UiActionRuntime, LoopingRestartsAndPausingOnlyChangesTheFlags)
{
    RunningNode widget;
    ActionObject* action = newMoveAction(widget.get());
    action->setLoop(true);
    int ends = 0;
    action->play(counter(ends));
    step(0.0f);
    for (int i = 0; i < 3; ++i)
        step(0.5f);
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(action->isPlaying());
    EXPECT_NEAR(widget->getPositionX(), 0.0f, 1e-3f) << "back at the first frame";
    step(0.0f);
    step(0.5f);
    EXPECT_NEAR(widget->getPositionX(), 50.0f, 1e-3f);

    action->pause();
    EXPECT_FALSE(action->isPlaying());
    step(0.25f);
    EXPECT_NEAR(widget->getPositionX(), 75.0f, 1e-3f) << "the run goes on";
    for (int i = 0; i < 3; ++i)
        step(0.5f);
    EXPECT_EQ(ends, 2);
    action->stop();
}

TEST(UiActionRuntime, AUnitTimeOfZeroEndsAtTheLastFrames)
{
    RunningNode widget;
    ActionObject* action = newMoveAction(widget.get());
    action->setUnitTime(0.0f);
    int ends = 0;
    action->play(counter(ends));
    for (int i = 0; i < 3; ++i)
        step(1.0f / 60.0f);
    EXPECT_EQ(widget->getPosition(), engine::Vec2(100, 0));
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(action->isPlaying());
    // Every frame's time is 0: positioning to 0 lands on the first frame of the list.
    action->updateToFrameByTime(0.0f);
    EXPECT_EQ(widget->getPosition(), engine::Vec2(0, 0));
}

TEST(UiActionRuntime, AnActionWithoutNodesEndsAtItsFirstCheck)
{
    auto* action = new ActionObject();
    action->autorelease();
    int ends = 0;
    action->play(counter(ends));
    // The scheduler starts a new timer on the frame after it was made: the first check comes one
    // frame after play. A looping action then ends and starts again on every frame.
    step(0.1f);
    EXPECT_EQ(ends, 0);
    step(0.1f);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(action->isPlaying());

    action->setLoop(true);
    action->play();
    for (int i = 0; i < 6; ++i)
        step(0.1f);
    EXPECT_EQ(ends, 6);
    EXPECT_TRUE(action->isPlaying());
    action->stop();
    for (int i = 0; i < 4; ++i)
        step(0.1f);
    EXPECT_EQ(ends, 6);
}

TEST(UiActionRuntime, AnEndCallbackMayDropItsOwnAction)
{
    RunningNode widget;
    auto* action = new ActionObject();
    action->addActionNode(newNode(widget.get(), {moveAt(0, 0, 0), moveAt(1, 10, 0)}));
    int ends = 0;
    action->play(engine::CallFunc::create([&] {
        ++ends;
        action->release();
    }));
    for (int i = 0; i < 4; ++i)
        step(0.1f);
    EXPECT_EQ(ends, 1);
}

} // namespace
