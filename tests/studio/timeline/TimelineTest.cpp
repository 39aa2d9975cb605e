// One timeline's walk over its key frames: jumping enters only the covering frame and applies the
// progress towards the next; stepping enters every passed event frame at its own index on the way;
// frames stay in frame order whatever order they are added or renumbered in, so both walks end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scene/Node.h"
#include "studio/timeline/Timeline.h"
#include "support/GLTestFixture.h"

namespace {

using studio::timeline::Frame;
using studio::timeline::Timeline;

// What the timeline did with its frames, one entry per call: "enter 10>20 @15", "apply 10 0.5".
using Calls = std::vector<std::string>;

class ProbeFrame : public Frame {
public:
    static ProbeFrame* create(unsigned int index, Calls* calls, bool passed = false)
    {
        auto* frame = new ProbeFrame();
        frame->setFrameIndex(index);
        frame->_calls = calls;
        frame->_enterWhenPassed = passed;
        frame->autorelease();
        return frame;
    }
    void onFrameEnter(Frame* next, int current) override
    {
        _calls->push_back("enter " + std::to_string(getFrameIndex()) + ">" +
                          std::to_string(next->getFrameIndex()) + " @" + std::to_string(current));
    }
    void apply(float percent) override
    {
        char text[64];
        std::snprintf(text, sizeof text, "apply %u %.2f", getFrameIndex(), percent);
        _calls->push_back(text);
    }
    Frame* clone() const override { return create(getFrameIndex(), _calls, _enterWhenPassed); }

private:
    Calls* _calls = nullptr;
};

Timeline* timelineOf(const std::vector<unsigned int>& indices, Calls* calls, bool passed = false)
{
    Timeline* timeline = Timeline::create();
    for (unsigned int index : indices)
        timeline->addFrame(ProbeFrame::create(index, calls, passed));
    return timeline;
}

std::vector<unsigned int> indicesOf(const Timeline* timeline)
{
    std::vector<unsigned int> indices;
    for (Frame* frame : timeline->getFrames())
        indices.push_back(frame->getFrameIndex());
    return indices;
}

// The scene graph the frames change runs on the program's director.
class TimelineTest : public test::GLTestFixture {};

TEST_F(TimelineTest, JumpingEntersTheCoveringFrameOnceAndAppliesItsProgress)
{
    struct Case {
        std::vector<unsigned int> frames;
        std::vector<int> gotos;
        Calls expected;
    };
    const Case cases[] = {
        {{0, 10, 20}, {15, 16}, {"enter 10>20 @15", "apply 10 0.50", "apply 10 0.60"}},
        {{0, 10, 20}, {25}, {"enter 20>20 @25", "apply 20 0.00"}},
        {{5, 10}, {2}, {"enter 5>5 @2", "apply 5 0.40"}},
        // Back before the first frame from later on enters it again.
        {{5, 10},
         {7, 2, 3},
         {"enter 5>10 @7", "apply 5 0.40", "enter 5>5 @2", "apply 5 0.40", "apply 5 0.60"}},
        // A negative index counts as lying after every key frame.
        {{0, 10}, {-1}, {"enter 10>10 @-1", "apply 10 0.00"}},
    };
    for (const Case& c : cases) {
        Calls calls;
        Timeline* timeline = timelineOf(c.frames, &calls);
        for (int index : c.gotos)
            timeline->gotoFrame(index);
        EXPECT_EQ(calls, c.expected) << "first goto " << c.gotos.front();
    }
}

TEST_F(TimelineTest, SteppingEntersEveryPassedEventFrameAtItsOwnIndex)
{
    Calls calls;
    Timeline* events = timelineOf({0, 10, 20, 30}, &calls, true);
    for (int frame = 0; frame <= 25; ++frame)
        events->stepToFrame(frame);
    Calls entered;
    for (const std::string& call : calls)
        if (call.rfind("enter", 0) == 0)
            entered.push_back(call);
    EXPECT_EQ(entered, (Calls{"enter 0>10 @0", "enter 10>20 @10", "enter 20>30 @20"}));

    calls.clear();
    Timeline* skipping = timelineOf({0, 10, 20, 30}, &calls, true);
    skipping->stepToFrame(5);
    skipping->stepToFrame(25);
    EXPECT_EQ(calls, (Calls{"enter 0>10 @5", "apply 0 0.50", "enter 10>20 @10", "enter 20>30 @25",
                            "apply 20 0.50"}));

    // Past the last frame it is entered once, at its own index, and nothing more until moved back.
    calls.clear();
    skipping->stepToFrame(40);
    skipping->stepToFrame(41);
    EXPECT_EQ(calls, (Calls{"enter 30>30 @30", "apply 30 0.00", "apply 30 0.00"}));

    // The same index twice enters nothing the second time; frames without the flag are not entered
    // when passed.
    calls.clear();
    Timeline* plain = timelineOf({0, 10, 20}, &calls);
    plain->stepToFrame(1);
    plain->stepToFrame(15);
    plain->stepToFrame(15);
    EXPECT_EQ(calls,
              (Calls{"enter 0>10 @1", "apply 0 0.10", "enter 10>20 @15", "apply 10 0.50", "apply 10 0.50"}));
}

TEST_F(TimelineTest, FramesStayInOrderSoWalksEndWhateverOrderTheyArriveIn)
{
    Calls calls;
    Timeline* timeline = timelineOf({20, 0, 30, 10, 10}, &calls, true);
    EXPECT_EQ(indicesOf(timeline), (std::vector<unsigned int>{0, 10, 10, 20, 30}));

    // Renumbered after it was added, a frame moves to its place; inserting at a place that would
    // break the order puts it where it belongs instead.
    timeline->getFrames().at(0)->setFrameIndex(25);
    EXPECT_EQ(indicesOf(timeline), (std::vector<unsigned int>{10, 10, 20, 25, 30}));
    timeline->insertFrame(ProbeFrame::create(5, &calls, true), 4);
    timeline->insertFrame(ProbeFrame::create(40, &calls, true), 6);
    EXPECT_EQ(indicesOf(timeline), (std::vector<unsigned int>{5, 10, 10, 20, 25, 30, 40}));
    // A place that keeps the order is taken as given, also among equal frame indices.
    Frame* among = ProbeFrame::create(10, &calls, true);
    timeline->insertFrame(among, 2);
    EXPECT_EQ(timeline->getFrames().at(2), among);
    timeline->removeFrame(among);

    for (int frame = 0; frame <= 45; frame += 3)
        timeline->stepToFrame(frame);
    timeline->gotoFrame(22);
    Calls entered;
    for (const std::string& call : calls)
        if (call.rfind("enter", 0) == 0)
            entered.push_back(call.substr(0, call.find('>')));
    EXPECT_EQ(entered, (Calls{"enter 5", "enter 5", "enter 10", "enter 10", "enter 20", "enter 25",
                              "enter 30", "enter 40", "enter 20"}));
}

TEST_F(TimelineTest, HoldsItsFramesAndClonesThemApart)
{
    Calls calls;
    Timeline* timeline = timelineOf({0, 10}, &calls);
    timeline->setActionTag(4);
    EXPECT_EQ(timeline->getNode(), nullptr);
    engine::Node* node = engine::Node::create();
    timeline->setNode(node);
    EXPECT_EQ(timeline->getNode(), node);
    for (Frame* frame : timeline->getFrames()) {
        EXPECT_EQ(frame->getNode(), node);
        EXPECT_EQ(frame->getTimeline(), timeline);
    }

    Timeline* copy = timeline->clone();
    EXPECT_EQ(copy->getActionTag(), 4);
    EXPECT_EQ(copy->getNode(), nullptr);
    ASSERT_EQ(copy->getFrames().size(), 2u);
    copy->getFrames().at(1)->setTween(false);
    EXPECT_TRUE(timeline->getFrames().at(1)->isTween());
    EXPECT_EQ(copy->getFrames().at(1)->getTimeline(), copy);
    EXPECT_EQ(copy->getFrames().at(1)->getNode(), nullptr);

    // The timeline held the only reference: removing the current frame leaves nothing dangling.
    timeline->gotoFrame(12);
    Frame* last = timeline->getFrames().at(1);
    timeline->removeFrame(last);
    ASSERT_EQ(timeline->getFrames().size(), 1u);
    calls.clear();
    timeline->gotoFrame(12);
    EXPECT_EQ(calls, (Calls{"enter 0>0 @12", "apply 0 0.00"}));

    // A frame that is not held only loses its timeline.
    Frame* stray = ProbeFrame::create(3, &calls);
    stray->setTimeline(timeline);
    timeline->removeFrame(stray);
    EXPECT_EQ(stray->getTimeline(), nullptr);
    EXPECT_EQ(timeline->getFrames().size(), 1u);
}

} // namespace
