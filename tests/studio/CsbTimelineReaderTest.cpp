// The timeline action of .csb buffers: every property becomes its frame kind with the file's
// values, timelines are added (and stepped) ordered by property, fields the writers leave out take
// their defaults, texture names resolve under the resource roots, and a buffer that does not check
// out gives no action and one line.
#include <gtest/gtest.h>

#include <string>

#include "studio/StudioTestSupport.h"
#include "studio/timeline/ActionTimeline.h"
#include "studio/timeline/FlatBufferTimelineReader.h"

namespace {

using namespace studio::timeline;

ActionTimeline* read(const std::string& name)
{
    const std::string bytes = studiotest::fixtureBytes(name);
    return createActionFromCsbBuffer(bytes.data(), bytes.size(), name);
}

TEST(CsbTimelineReader, EveryPropertyBecomesItsFrameKindAndTimelinesAreOrderedByProperty)
{
    studiotest::SearchPaths paths({test::fixturesDir()});
    const std::string png = engine::FileUtils::getInstance()->fullPathForFilename("sprites/quadrants.png");
    ASSERT_FALSE(png.empty());
    test::LogCapture log;
    ActionTimeline* made = read("timelines.csb");
    ASSERT_NE(made, nullptr);
    const std::string lines = log.take();
    // Only the name that climbs out of the resource roots is refused, in one line.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 1) << lines;
    EXPECT_NE(lines.find("../outside.png"), std::string::npos) << lines;

    const std::string expected = "duration 60 speed 1\n"
                                 "tag 4\n 0 tween inner 1 'run' 6 0..0\n"              // ActionValue
                                 "tag 2\n 0 tween alpha 255\n 30 tween alpha 64\n"     // Alpha
                                 "tag 3\n 0 tween anchor 0.25,0.75\n"                  // AnchorPoint
                                 "tag 4\n 0 tween blend 770,1\n 4 tween blend 1,771\n" // BlendFunc
                                 "tag 3\n 0 tween colour 10,20,30 ease -1\n"           // CColor
                                 "tag 4\n 0 tween texture '" +
                                 png +
                                 "' ease -1\n 1 tween texture '' ease -1\n" // FileData
                                 " 2 tween texture 'f0_quad' ease -1\n 3 tween texture '' ease -1\n"
                                 " 4 tween texture '' ease -1\n"
                                 "tag 1\n 3 tween event 'step'\n 7 tween event ''\n" // FrameEvent
                                 "tag 2\n 0 tween position 10,20\n"                  // Position
                                 " 10 still position 30,-40 ease -1 0.1 0.2 0.8 0.9\n"
                                 "tag 3\n 0 tween rotation skew 15,-15\n"                    // RotationSkew
                                 "tag 2\n 0 tween scale 1,1\n 20 tween scale 2,0.5 ease 2\n" // Scale
                                 "tag 5\n"                                                   // Unknown
                                 "tag 1\n 0 tween visible 0\n 5 tween visible 1\n" // VisibleForFrame
                                 "tag 3\n 0 tween z -3\n 9 still z 2 ease 2\n";    // ZOrder
    EXPECT_EQ(studiotest::dumpAction(made), expected);
    // The buffer written field by field at the format's slots reads the same.
    ActionTimeline* bySlot = read("timelines_slots.csb");
    ASSERT_NE(bySlot, nullptr);
    EXPECT_EQ(studiotest::dumpAction(bySlot), expected);

    // Named ranges are there (a repeated name keeps its first range), and inner actions play by name.
    EXPECT_EQ(made->getAnimationInfo("walk").endIndex, 30);
    EXPECT_EQ(made->getAnimationInfo("run").startIndex, 31);
    auto* inner = static_cast<InnerActionFrame*>(made->getTimelines().at(0)->getFrames().at(0));
    inner->setStartFrameIndex(9);
    EXPECT_EQ(inner->getStartFrameIndex(), 0);
}

TEST(CsbTimelineReader, FieldsTheWritersLeaveOutTakeTheFormatsDefaults)
{
    ActionTimeline* action = read("defaults_slots.csb");
    ASSERT_NE(action, nullptr);
    // No speed stored: 0, so the action stands still until a speed is set. A timeline without a
    // property and a frame without its member are left out; a frame without its value keeps the
    // kind's default.
    EXPECT_EQ(studiotest::dumpAction(action),
              "duration 12 speed 0\n"
              "tag 0\n 0 tween alpha 0\n"
              "tag 7\n 4 tween position 0,0 ease -1 0.1 0.2 0.8 0.9\n 8 tween position 0,0\n"
              "tag 7\n 0 tween visible 1\n");
}

TEST(CsbTimelineReader, BuffersThatDoNotCheckOutGiveNoActionAndOneLine)
{
    for (const char* name :
         {"cut", "empty", "root_outside", "huge_textures", "huge_timelines", "vtable_outside",
          "wrapped_offset", "deep_tree", "wrong_type", "struct_past_end"}) {
        test::LogCapture log;
        EXPECT_EQ(read(std::string("hostile_") + name + ".csb"), nullptr) << name;
        EXPECT_EQ(log.lineCount(), 1) << name;
    }
    test::LogCapture log;
    EXPECT_EQ(createActionFromCsbBuffer(nullptr, 40, "none"), nullptr);
    EXPECT_EQ(log.take(), "TimelineActionCache: none: no bytes\n");
}

} // namespace
