// The action timeline: frame time at 60 frames a second scaled by the speed, ranges played once or
// looping with the last-frame listener, frame-end and animation-end callbacks, clones that keep the
// named ranges but not the listeners, and the nodes found through their extension-data component.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "director/Director.h"
#include "scene/Node.h"
#include "scene/Scene.h"
#include "studio/components/ComExtensionData.h"
#include "studio/timeline/ActionTimeline.h"
#include "support/GLTestFixture.h"

namespace {

using engine::Node;
using namespace studio::timeline;

constexpr float kFrame = 1.0f / 60.0f;

class ActionTimelineTest : public test::GLTestFixture {};

// An action of `duration` frames with one event frame at each of `events`, started on a node.
struct Rig {
    Node* node = Node::create();
    ActionTimeline* action = ActionTimeline::create();
    std::vector<std::string> log;

    explicit Rig(int duration, const std::vector<unsigned int>& events = {0})
    {
        action->setDuration(duration);
        Timeline* timeline = Timeline::create();
        for (unsigned int index : events) {
            EventFrame* frame = EventFrame::create();
            frame->setFrameIndex(index);
            frame->setEvent(std::to_string(index));
            timeline->addFrame(frame);
        }
        action->addTimeline(timeline);
        action->setFrameEventCallFunc(
            [this](Frame* frame) { log.push_back("event " + static_cast<EventFrame*>(frame)->getEvent()); });
        action->setLastFrameCallFunc([this] { log.push_back("last"); });
        action->startWithTarget(node);
        timeline->setNode(node);
    }
    void endOfFrame(int frame)
    {
        action->addFrameEndCallFunc(frame, "log",
                                    [this, frame] { log.push_back("end " + std::to_string(frame)); });
    }
    std::vector<int> steps(const std::vector<float>& deltas)
    {
        std::vector<int> frames;
        for (float delta : deltas) {
            action->step(delta);
            frames.push_back(action->getCurrentFrame());
        }
        return frames;
    }
};

TEST_F(ActionTimelineTest, FrameTimeAdvancesWholeFramesScaledByTheSpeed)
{
    struct Case {
        float speed;
        std::vector<float> deltas;
        std::vector<int> frames;
    };
    const Case cases[] = {
        {1.0f, {kFrame}, {1}},
        {1.0f, {kFrame / 2, kFrame / 2}, {0, 1}},
        {1.0f, {kFrame, kFrame, kFrame * 3}, {1, 2, 5}},
        {2.0f, {kFrame, kFrame}, {2, 4}},
        {0.5f, {kFrame, kFrame, kFrame}, {0, 1, 1}},
        // No speed stored: the action stands still.
        {0.0f, {kFrame, kFrame}, {0, 0}},
        // Played backwards the frames fall below the start; a file's speed far past any frame
        // count stops at the lowest frame there is.
        {-1.0f, {kFrame, kFrame}, {-1, -2}},
        {-1e30f, {kFrame}, {INT_MIN}},
    };
    for (const Case& c : cases) {
        Rig rig(60);
        rig.action->setTimeSpeed(c.speed);
        rig.action->gotoFrameAndPlay(0);
        EXPECT_EQ(rig.steps(c.deltas), c.frames) << "speed " << c.speed;
    }

    // A duration of 0, an action without timelines, or one that is paused (playing before), never
    // advances.
    Rig none(0);
    none.action->gotoFrameAndPlay(0, 10, false);
    EXPECT_EQ(none.steps({kFrame, kFrame}), (std::vector<int>{0, 0}));
    ActionTimeline* empty = ActionTimeline::create();
    empty->setDuration(10);
    empty->gotoFrameAndPlay(0);
    empty->step(kFrame);
    EXPECT_EQ(empty->getCurrentFrame(), 0);
    Rig paused(60);
    paused.action->gotoFrameAndPlay(0);
    paused.action->gotoFrameAndPause(5);
    EXPECT_EQ(paused.steps({kFrame}), (std::vector<int>{5}));
    // Pausing sets the start frame as well, so the range now begins at 5.
    paused.action->setCurrentFrame(3);
    EXPECT_EQ(paused.action->getCurrentFrame(), 5);
}

TEST_F(ActionTimelineTest, SteppedAtItsOwnRateItReachesEveryFrameOnce)
{
    // Ten seconds of steps: the float frame interval's sums and products round both ways on the way.
    constexpr int kLast = 600;
    struct Case {
        float delta;
        float speed;
        int framesPerStep;
    };
    const Case cases[] = {{kFrame, 1.0f, 1}, {1.0f / 30.0f, 1.0f, 2}, {kFrame, 2.0f, 2}};
    std::vector<unsigned int> everyFrame;
    for (unsigned int f = 0; f <= kLast; ++f)
        everyFrame.push_back(f);
    for (const Case& c : cases) {
        SCOPED_TRACE("steps of " + std::to_string(c.delta) + " s at speed " + std::to_string(c.speed));
        Rig rig(kLast, everyFrame);
        rig.action->setTimeSpeed(c.speed);
        rig.action->gotoFrameAndPlay(0, kLast, false);
        rig.log.clear();
        const std::vector<int> frames = rig.steps(std::vector<float>(kLast / c.framesPerStep, c.delta));
        for (size_t i = 0; i < frames.size(); ++i) {
            const int expected = static_cast<int>(i + 1) * c.framesPerStep;
            if (frames[i] != expected) {
                ADD_FAILURE() << "step " << i + 1 << " reached frame " << frames[i] << ", not " << expected;
                break;
            }
        }
        // Every event frame is raised once, in order, and the last frame is told once.
        std::vector<std::string> expected;
        for (int f = 1; f <= kLast; ++f)
            expected.push_back("event " + std::to_string(f));
        expected.push_back("last");
        EXPECT_EQ(rig.log.size(), expected.size());
        const auto mismatch = std::mismatch(rig.log.begin(), rig.log.end(), expected.begin(), expected.end());
        EXPECT_TRUE(mismatch.first == rig.log.end())
            << "first difference: " << *mismatch.first << " where "
            << (mismatch.second == expected.end() ? std::string("nothing") : *mismatch.second) << " was due";
    }
}

TEST_F(ActionTimelineTest, FastPlayRaisesPassedEventsButSkipsTheCallbacksOfSkippedFrames)
{
    Rig rig(60, {0, 1, 2, 3, 4, 5});
    for (int frame = 1; frame <= 4; ++frame)
        rig.endOfFrame(frame);
    rig.action->setTimeSpeed(2.0f);
    rig.action->gotoFrameAndPlay(0);
    rig.log.clear();
    rig.steps({kFrame, kFrame});
    EXPECT_EQ(rig.log,
              (std::vector<std::string>{"event 1", "event 2", "end 2", "event 3", "event 4", "end 4"}));
}

TEST_F(ActionTimelineTest, ARangeEndsOnceWithTheLastFrameListenerOrRestartsWhenLooping)
{
    Rig once(60);
    once.endOfFrame(10);
    once.action->gotoFrameAndPlay(0, 10, false);
    once.log.clear();
    std::vector<float> deltas(12, kFrame);
    once.steps(deltas);
    EXPECT_EQ(once.log, (std::vector<std::string>{"end 10", "last"}));
    EXPECT_FALSE(once.action->isPlaying());
    EXPECT_EQ(once.action->getCurrentFrame(), 10);

    // A jump past the end of a range played once still lands on the end frame and ends it.
    Rig jump(60);
    jump.endOfFrame(10);
    jump.action->gotoFrameAndPlay(0, 10, false);
    jump.log.clear();
    EXPECT_EQ(jump.steps({kFrame * 30, kFrame}), (std::vector<int>{10, 10}));
    EXPECT_EQ(jump.log, (std::vector<std::string>{"end 10", "last"}));

    Rig loop(60, {});
    loop.endOfFrame(0);
    loop.action->gotoFrameAndPlay(0, 10, true);
    loop.log.clear();
    std::vector<float> tenFrames(10, kFrame);
    loop.steps(tenFrames);
    EXPECT_EQ(loop.log, (std::vector<std::string>{"last"}));
    loop.log.clear();
    // The step that passes frame 10 goes back to 0 through a jump: no callbacks, no listener.
    EXPECT_EQ(loop.steps({kFrame, kFrame}), (std::vector<int>{0, 1}));
    EXPECT_TRUE(loop.log.empty());
    EXPECT_TRUE(loop.action->isPlaying());
}

TEST_F(ActionTimelineTest, AnimationInfosNameRangesAndCarryEndCallbacks)
{
    Rig rig(60, {});
    std::vector<std::string>& log = rig.log;
    AnimationInfo walk("walk", 2, 5);
    walk.clipEndCallBack = [&log] { log.push_back("walk ends"); };
    rig.action->addAnimationInfo(walk);
    rig.action->addAnimationInfo(AnimationInfo("walk", 7, 9));
    EXPECT_EQ(rig.action->getAnimationInfo("walk").endIndex, 5);
    EXPECT_TRUE(rig.action->IsAnimationInfoExists("walk"));
    EXPECT_EQ(rig.action->getAnimationInfo("none").name, "");

    rig.action->play("walk", false);
    EXPECT_EQ(rig.action->getStartFrame(), 2);
    EXPECT_EQ(rig.action->getEndFrame(), 5);
    rig.action->setAnimationEndCallFunc("walk", [&log] { log.push_back("replaced"); });
    // An empty function leaves the one in place.
    rig.action->setAnimationEndCallFunc("walk", nullptr);
    rig.action->addFrameEndCallFunc(5, "other", [&log] { log.push_back("other"); });
    rig.action->addFrameEndCallFunc(5, "a-self", [&rig, &log] {
        log.push_back("self");
        rig.action->removeFrameEndCallFunc(5, "a-self");
    });
    rig.steps({kFrame, kFrame, kFrame});
    EXPECT_EQ(log, (std::vector<std::string>{"self", "other", "replaced", "last"}));

    log.clear();
    rig.action->removeAnimationInfo("walk");
    rig.action->removeFrameEndCallFunc(5, "other");
    EXPECT_FALSE(rig.action->IsAnimationInfoExists("walk"));
    rig.action->gotoFrameAndPlay(2, 5, false);
    rig.steps({kFrame, kFrame, kFrame});
    EXPECT_EQ(log, (std::vector<std::string>{"last"}));
    // Unknown names and frames change nothing.
    rig.action->pause();
    rig.action->play("walk", true);
    EXPECT_FALSE(rig.action->isPlaying());
    rig.action->removeFrameEndCallFuncs(40);
    rig.action->setAnimationEndCallFunc("walk", [] {});
}

TEST_F(ActionTimelineTest, ClonesKeepRangesAndTheirCallbacksButNotListenersAndStepByTag)
{
    ActionTimeline* action = ActionTimeline::create();
    action->setDuration(30);
    action->setTimeSpeed(1.5f);
    for (int tag : {9, 2, 9, 5}) {
        Timeline* timeline = Timeline::create();
        timeline->setActionTag(tag);
        timeline->addFrame(PositionFrame::create());
        action->addTimeline(timeline);
    }
    // The same timeline twice is held once.
    action->addTimeline(action->getTimelines().at(0));
    int ends = 0;
    AnimationInfo info("jump", 0, 1);
    info.clipEndCallBack = [&ends] { ++ends; };
    action->addAnimationInfo(info);
    int events = 0;
    action->setFrameEventCallFunc([&events](Frame*) { ++events; });
    action->setLastFrameCallFunc([&events] { ++events; });
    action->addFrameEndCallFunc(1, "extra", [&events] { ++events; });

    ActionTimeline* copy = action->clone();
    EXPECT_EQ(copy->getDuration(), 30);
    EXPECT_EQ(copy->getTimeSpeed(), 1.5f);
    std::vector<int> tags;
    for (Timeline* timeline : copy->getTimelines()) {
        tags.push_back(timeline->getActionTag());
        EXPECT_EQ(timeline->getActionTimeline(), copy);
    }
    EXPECT_EQ(tags, (std::vector<int>{2, 5, 9, 9}));
    EXPECT_NE(copy->getTimelines().at(0), action->getTimelines().at(1));

    Node* node = Node::create();
    copy->startWithTarget(node);
    copy->gotoFrameAndPlay(0, 1, false);
    copy->setTimeSpeed(1.0f);
    copy->step(kFrame);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(events, 0);

    Timeline* removed = copy->getTimelines().at(0);
    removed->retain();
    copy->removeTimeline(removed);
    EXPECT_EQ(removed->getActionTimeline(), nullptr);
    EXPECT_EQ(copy->getTimelines().size(), 3u);
    removed->release();
}

TEST_F(ActionTimelineTest, TimelinesFindTheirNodesThroughTheExtensionDataComponent)
{
    // root (tag 1) > a (tag 2) > b (tag 2); root > c without the component.
    Node* root = Node::create();
    root->setTag(77);
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    root->addChild(a);
    a->addChild(b);
    root->addChild(c);
    const std::vector<std::pair<Node*, int>> tagged{{root, 1}, {a, 2}, {b, 2}};
    for (const auto& entry : tagged) {
        studio::ComExtensionData* data = studio::ComExtensionData::create();
        data->setActionTag(entry.second);
        entry.first->addComponent(data);
    }
    c->setTag(3);

    ActionTimeline* action = ActionTimeline::create();
    action->setDuration(10);
    for (int tag : {1, 2, 3}) {
        Timeline* timeline = Timeline::create();
        timeline->setActionTag(tag);
        PositionFrame* frame = PositionFrame::create();
        frame->setPosition(engine::Vec2(float(tag), 0));
        timeline->addFrame(frame);
        action->addTimeline(timeline);
    }
    // Before the action has a target a jump moves nothing.
    action->gotoFrameAndPause(0);
    EXPECT_EQ(root->getPositionX(), 0.0f);

    action->startWithTarget(root);
    EXPECT_EQ(action->getTag(), 77);
    std::vector<Node*> nodes;
    for (Timeline* timeline : action->getTimelines())
        nodes.push_back(timeline->getNode());
    // The last node visited with a tag wins; a node's own tag does not count.
    EXPECT_EQ(nodes, (std::vector<Node*>{root, b, nullptr}));
    action->gotoFrameAndPause(0);
    EXPECT_EQ(root->getPositionX(), 1.0f);
    EXPECT_EQ(b->getPositionX(), 2.0f);
    EXPECT_EQ(a->getPositionX(), 0.0f);
    EXPECT_EQ(c->getPositionX(), 0.0f);
}

TEST_F(ActionTimelineTest, RunOnANodeOfTheRunningSceneItPlaysFrameByFrame)
{
    engine::Scene* scene = engine::Scene::create();
    Node* node = Node::create();
    scene->addChild(node);
    studio::ComExtensionData* data = studio::ComExtensionData::create();
    data->setActionTag(4);
    node->addComponent(data);

    ActionTimeline* action = ActionTimeline::create();
    action->setDuration(20);
    Timeline* timeline = Timeline::create();
    timeline->setActionTag(4);
    for (auto keyFrame : {std::make_pair(0u, 0.0f), std::make_pair(20u, 200.0f)}) {
        PositionFrame* frame = PositionFrame::create();
        frame->setFrameIndex(keyFrame.first);
        frame->setPosition(engine::Vec2(keyFrame.second, 0));
        timeline->addFrame(frame);
    }
    action->addTimeline(timeline);

    // Before the frame drains the pool that holds the new action.
    node->runAction(action);
    director()->pushScene(scene);
    test::stepFrames(1);
    action->gotoFrameAndPlay(0, false);
    test::stepFrames(5, kFrame);
    EXPECT_NEAR(node->getPositionX(), 10.0f * action->getCurrentFrame(), 0.01f);
    EXPECT_GE(action->getCurrentFrame(), 4);
    test::stepFrames(30, kFrame);
    EXPECT_EQ(action->getCurrentFrame(), 20);
    EXPECT_FLOAT_EQ(node->getPositionX(), 200.0f);
    EXPECT_FALSE(action->isPlaying());
    node->stopAllActions();
    director()->popScene();
    test::stepFrames(1);
}

} // namespace
