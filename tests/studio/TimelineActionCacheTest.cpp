// The timeline action cache: a file is read once per name as passed and every request gets its own
// clone; what cannot be read or does not check out is not cached, so a later good file is read;
// JSON actions take their defaults and keep only timelines whose frame type has a creator.
#include <gtest/gtest.h>

#include <string>

#include <rapidjson/document.h>

#include "foundation/base/Data.h"
#include "studio/StudioTestSupport.h"
#include "studio/timeline/ActionTimeline.h"
#include "studio/timeline/TimelineActionCache.h"

namespace {

using namespace studio::timeline;

class TimelineActionCacheTest : public testing::Test {
protected:
    void TearDown() override { TimelineActionCache::destroyInstance(); }

    TimelineActionCache* cache() const { return TimelineActionCache::getInstance(); }
    test::TempDir _dir;
    studiotest::SearchPaths _paths{{_dir.path(), _dir.path() + "/a"}};
};

TEST_F(TimelineActionCacheTest, AFileIsReadOncePerNameAndEachRequestGetsItsOwnClone)
{
    const std::string good = studiotest::fixtureBytes("timelines.csb");
    const std::string other = studiotest::fixtureBytes("defaults_slots.csb");
    _dir.write("a/b.csb", good);
    ActionTimeline* first = cache()->createActionWithFlatBuffersFile("b.csb");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getDuration(), 60);

    // Changed on disk, the file is not read again under the same name; another name for the same
    // file is another entry.
    _dir.write("a/b.csb", other);
    ActionTimeline* second = cache()->createActionWithFlatBuffersFile("b.csb");
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(second->getDuration(), 60);
    EXPECT_EQ(second->getTimelines().size(), first->getTimelines().size());
    ActionTimeline* renamed = cache()->createActionWithFlatBuffersFile("a/b.csb");
    ASSERT_NE(renamed, nullptr);
    EXPECT_EQ(renamed->getDuration(), 12);

    // Bytes in memory are cached under their name too.
    const engine::Data data = engine::FileUtils::getInstance()->getDataFromFile(_dir.file("a/b.csb"));
    ActionTimeline* fromData = cache()->createActionWithDataBuffer(data, "memory");
    ASSERT_NE(fromData, nullptr);
    EXPECT_EQ(cache()->createActionWithDataBuffer(engine::Data(), "memory")->getDuration(), 12);

    // After the cache is gone the file is read again.
    TimelineActionCache::destroyInstance();
    EXPECT_EQ(cache()->createActionWithFlatBuffersFile("b.csb")->getDuration(), 12);
}

TEST_F(TimelineActionCacheTest, WhatCannotBeReadOrDoesNotCheckOutIsNotCached)
{
    _dir.write("kept.csb", studiotest::fixtureBytes("defaults_slots.csb"));
    ASSERT_NE(cache()->createActionWithFlatBuffersFile("kept.csb"), nullptr);

    EXPECT_EQ(cache()->createActionWithFlatBuffersFile("later.csb"), nullptr);
    EXPECT_EQ(cache()->createActionWithDataBuffer(engine::Data(), "later.csb"), nullptr);
    for (const char* name : {"cut", "huge_timelines", "wrong_type"}) {
        _dir.write("later.csb", studiotest::fixtureBytes(std::string("hostile_") + name + ".csb"));
        test::LogCapture log;
        EXPECT_EQ(cache()->createActionWithFlatBuffersFile("later.csb"), nullptr) << name;
        EXPECT_EQ(log.lineCount(), 1) << name;
    }
    _dir.write("later.csb", studiotest::fixtureBytes("timelines.csb"));
    ActionTimeline* later = cache()->createActionWithFlatBuffersFile("later.csb");
    ASSERT_NE(later, nullptr);
    EXPECT_EQ(later->getDuration(), 60);
    // What was cached before is still there.
    _dir.write("kept.csb", "");
    EXPECT_EQ(cache()->createActionWithFlatBuffersFile("kept.csb")->getDuration(), 12);
}

TEST_F(TimelineActionCacheTest, JsonActionsTakeTheirDefaultsAndKeepTimelinesWithACreator)
{
    // The template itself, once per name: the second content is ignored.
    ActionTimeline* plain = cache()->loadAnimationActionWithContent("plain.json", R"({"action": {}})");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain, cache()->loadAnimationActionWithContent("plain.json", R"({"action": {"duration": 9}})"));
    EXPECT_EQ(plain->getDuration(), 0);
    EXPECT_EQ(plain->getTimeSpeed(), 1.0f);

    for (const char* content : {"", "not json", R"({"nodeTree": {}})", R"({"action": {"speed": null}})"}) {
        ActionTimeline* action = cache()->createActionFromJson(content, content);
        ASSERT_NE(action, nullptr) << content;
        EXPECT_EQ(action->getDuration(), 0) << content;
        EXPECT_EQ(action->getTimeSpeed(), 1.0f) << content;
    }

    const std::string json = R"({"action": {"duration": 30, "speed": 0.5, "timelines": [
        {"frameType": "PositionFrame", "actionTag": 3, "frames": [
            {"frameIndex": 10, "x": 4}, {"frameIndex": 0, "tween": true, "x": 1}, {"x": "skipped"}, 5]},
        {"frameType": "NoCreator", "actionTag": 4, "frames": [{"frameIndex": 1}]},
        {"actionTag": 5},
        {"frameType": "PositionFrame", "frames": []}]}})";
    _dir.write("node.json", json);
    EXPECT_TRUE(cache()->createAction("node.json")->getTimelines().empty());

    cache()->setFrameCreator("PositionFrame", [](const rapidjson::Value& frame) -> Frame* {
        const auto x = frame.FindMember("x");
        if (x == frame.MemberEnd() || !x->value.IsNumber())
            return nullptr;
        PositionFrame* position = PositionFrame::create();
        position->setX(x->value.GetFloat());
        return position;
    });
    ActionTimeline* action = cache()->createActionFromJson("with creator", json);
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->getDuration(), 30);
    EXPECT_EQ(action->getTimeSpeed(), 0.5f);
    ASSERT_EQ(action->getTimelines().size(), 2u);
    // A clone steps its timelines by tag: the one without an "actionTag" (0) comes first.
    EXPECT_EQ(action->getTimelines().at(0)->getActionTag(), 0);
    EXPECT_TRUE(action->getTimelines().at(0)->getFrames().empty());
    const Timeline* timeline = action->getTimelines().at(1);
    EXPECT_EQ(timeline->getActionTag(), 3);
    ASSERT_EQ(timeline->getFrames().size(), 2u);
    const auto* first = static_cast<const PositionFrame*>(timeline->getFrames().at(0));
    const auto* second = static_cast<const PositionFrame*>(timeline->getFrames().at(1));
    EXPECT_EQ(first->getFrameIndex(), 0u);
    EXPECT_TRUE(first->isTween());
    EXPECT_EQ(first->getX(), 1.0f);
    EXPECT_EQ(second->getFrameIndex(), 10u);
    EXPECT_FALSE(second->isTween());
}

} // namespace
