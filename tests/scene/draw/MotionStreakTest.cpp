// The motion streak: how points are recorded, aged and dropped, the strip and texture coordinates
// built from them, its head-position setters, and the ribbon it draws.
#include <gtest/gtest.h>

#include <cstdint>

#include "DrawTestSupport.h"
#include "renderer/Texture2D.h"
#include "scene/MotionStreak.h"

namespace {

using drawtest::readPixel;
using engine::Color3B;
using engine::MotionStreak;
using engine::Texture2D;
using engine::Vec2;

// A null result is reported but still returned, because EXPECT_NE does not end the test; a caller
// that wants to stop there needs its own ASSERT_NE.
MotionStreak* makeStreak(float fade, float minSegment, float stroke, Texture2D* texture = nullptr)
{
    MotionStreak* streak = MotionStreak::create(fade, minSegment, stroke, Color3B::WHITE, texture);
    EXPECT_NE(streak, nullptr);
    return streak;
}

// A recorded point owns two strip vertices of four colour bytes, so it spans 8 bytes, and alpha is
// the last byte of a vertex. Point 1, side 1 reads byte 8 + 4 + 3 = 15.
uint8_t alphaOf(const MotionStreak* streak, unsigned int point, int side)
{
    return streak->getVertexColors()[point * 8 + side * 4 + 3];
}

class MotionStreakTest : public drawtest::DrawGLTest {};

TEST_F(MotionStreakTest, PointsFadeAndAreDroppedWhenTheirLifeRunsOut)
{
    MotionStreak* streak = makeStreak(0.5f, 1.0f, 10.0f);
    ASSERT_NE(streak, nullptr);
    EXPECT_EQ(streak->getMaxPoints(), 32u) << "30 points for half a second at 60 Hz, and two more";

    streak->update(0.125f);
    EXPECT_EQ(streak->getPointCount(), 0u) << "nothing before the head is placed";

    streak->setPosition(Vec2(5.0f, 5.0f));
    // An update of 0.125 takes 0.125 / 0.5 = 0.25 off the life, and alpha is 255 times the life
    // with the fraction cut off: 191.25 gives 191, 63.75 gives 63. The first value is still 255
    // because update ages the existing points before it records the head.
    const uint8_t expected[] = {255, 191, 127, 63};
    for (int frame = 0; frame < 4; ++frame) {
        streak->update(0.125f);
        ASSERT_EQ(streak->getPointCount(), 1u) << "the head did not move: no second point";
        EXPECT_EQ(alphaOf(streak, 0, 0), expected[frame]) << "frame " << frame;
        EXPECT_EQ(alphaOf(streak, 0, 1), expected[frame]) << "frame " << frame;
    }
    // The fourth ageing takes the life to exactly 0: that point goes, and the head starts anew.
    streak->update(0.125f);
    ASSERT_EQ(streak->getPointCount(), 1u);
    EXPECT_EQ(streak->getPointLives()[0], 1.0f);
    EXPECT_EQ(alphaOf(streak, 0, 0), 255);

    // With tenth-of-a-second frames single-precision life keeps a sliver after five updates.
    MotionStreak* tenths = makeStreak(0.5f, 1.0f, 10.0f);
    tenths->setPosition(Vec2(1.0f, 1.0f));
    tenths->update(0.1f);
    // The update above records the point and the five here age it by 0.2 each. What rounding
    // leaves is above 0, so the point stays in the list although its alpha already cuts to 0.
    for (int frame = 0; frame < 5; ++frame)
        tenths->update(0.1f);
    ASSERT_EQ(tenths->getPointCount(), 1u);
    EXPECT_GT(tenths->getPointLives()[0], 0.0f);
    EXPECT_LT(tenths->getPointLives()[0], 1e-5f);
    EXPECT_EQ(alphaOf(tenths, 0, 0), 0);
}

TEST_F(MotionStreakTest, HeadMustMoveFarEnoughToRecordAPoint)
{
    // A negative minimum segment makes the streak derive it from the stroke: 10 / 5 = 2, kept as 4
    // so that squared distances can be compared directly.
    MotionStreak* streak = makeStreak(1.0f, -1.0f, 10.0f);
    ASSERT_NE(streak, nullptr);
    EXPECT_EQ(streak->getMinSegmentSquared(), 4.0f) << "a fifth of the stroke, squared";

    struct Step {
        Vec2 head;
        unsigned int points;
    };
    // A new point has two limits to clear: a squared distance of 4 from the last point and of 8
    // from the one before. For (4.2, 2) the last is (5.2, 0), giving 1 + 4 = 5, which passes, but
    // from (3, 0) it is 1.44 + 4 = 5.44, which does not.
    const Step steps[] = {
        {{0.0f, 0.0f}, 1},  {{1.5f, 0.0f}, 1}, // closer than 2 to the last point
        {{3.0f, 0.0f}, 2},  {{4.5f, 0.0f}, 2}, // closer than 2 to the last point again
        {{5.2f, 0.0f}, 3},  {{4.2f, 2.0f}, 3}, // over 2 from the last, but within 2.83 of the one before
        {{20.0f, 0.0f}, 4},
    };
    for (const Step& step : steps) {
        streak->setPosition(step.head);
        // A zero time step ages nothing, so the count can change through recording alone.
        streak->update(0.0f);
        EXPECT_EQ(streak->getPointCount(), step.points) << step.head.x << ", " << step.head.y;
    }
    // reset empties the point list but leaves the head position, which is why the next update can
    // record (20, 0) without another setPosition.
    streak->reset();
    EXPECT_EQ(streak->getPointCount(), 0u);
    streak->update(0.0f);
    EXPECT_EQ(streak->getPointCount(), 1u) << "a new ribbon starts at the head";
    EXPECT_EQ(streak->getPathPoints()[0], Vec2(20.0f, 0.0f));
}

TEST_F(MotionStreakTest, StripAndTextureCoordinatesFollowThePath)
{
    for (bool fast : {true, false}) {
        SCOPED_TRACE(fast ? "fast mode" : "full rebuild");
        MotionStreak* streak = makeStreak(1.0f, 1.0f, 4.0f);
        ASSERT_NE(streak, nullptr);
        streak->setFastMode(fast);
        for (float x : {0.0f, 10.0f, 20.0f}) {
            streak->setPosition(x, 7.0f);
            streak->update(0.0f);
        }
        ASSERT_EQ(streak->getPointCount(), 3u);
        // Vertices come in pairs per point, first the one at y 7 - 2, then the one at y 7 + 2.
        // Across the pair u goes from 0 to 1, and v is the point's index over the point count.
        const Vec2* v = streak->getVertices();
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(v[2 * i].x, 10.0f * i, 1e-4f);
            EXPECT_NEAR(v[2 * i].y, 5.0f, 1e-4f) << "half the stroke below";
            EXPECT_NEAR(v[2 * i + 1].x, 10.0f * i, 1e-4f);
            EXPECT_NEAR(v[2 * i + 1].y, 9.0f, 1e-4f) << "half the stroke above";
            EXPECT_FLOAT_EQ(streak->getTexCoords()[2 * i].u, 0.0f);
            EXPECT_FLOAT_EQ(streak->getTexCoords()[2 * i + 1].u, 1.0f);
            EXPECT_FLOAT_EQ(streak->getTexCoords()[2 * i].v, i / 3.0f) << "the last v is 2/3, never 1";
        }
    }
}

TEST_F(MotionStreakTest, TintKeepsTheFadeAndOpacityIsNotItsOwn)
{
    MotionStreak* streak = makeStreak(0.5f, 1.0f, 4.0f);
    ASSERT_NE(streak, nullptr);
    streak->setPosition(0.0f, 0.0f);
    streak->update(0.0f);
    streak->setPosition(10.0f, 0.0f);
    // This update ages the first point from 1 to 0.75 and then records the second at full life,
    // which leaves alphas 191 and 255 for the tint to preserve.
    streak->update(0.125f);
    streak->tintWithColor(Color3B(10, 20, 30));
    const uint8_t* colors = streak->getVertexColors();
    for (int vertex = 0; vertex < 4; ++vertex) {
        EXPECT_EQ(colors[vertex * 4], 10);
        EXPECT_EQ(colors[vertex * 4 + 1], 20);
        EXPECT_EQ(colors[vertex * 4 + 2], 30);
    }
    EXPECT_EQ(colors[3], 191) << "the older point keeps its fading alpha";
    EXPECT_EQ(colors[11], 255);
    EXPECT_EQ(streak->getColor(), Color3B(10, 20, 30));

    // A colour set without a tint reaches only the points recorded after it; when the oldest
    // point goes, both sides of every later one move down with their own colours.
    MotionStreak* coloured = makeStreak(0.5f, 1.0f, 4.0f);
    const Color3B colours[] = {Color3B(200, 0, 0), Color3B(0, 150, 0), Color3B(0, 0, 100)};
    for (int i = 0; i < 3; ++i) {
        coloured->setColor(colours[i]);
        coloured->setPosition(10.0f * static_cast<float>(i), 0.0f);
        // The first point is recorded with a zero step, then aged twice in this loop and twice
        // below. Four quarters bring it to 0 while the other two still have 0.25 and 0.5 left.
        coloured->update(i == 0 ? 0.0f : 0.125f);
    }
    coloured->update(0.125f);
    coloured->update(0.125f);
    ASSERT_EQ(coloured->getPointCount(), 2u);
    for (unsigned int point = 0; point < 2; ++point)
        for (int side = 0; side < 2; ++side) {
            const uint8_t* vertex = coloured->getVertexColors() + point * 8 + side * 4;
            EXPECT_EQ(Color3B(vertex[0], vertex[1], vertex[2]), colours[point + 1])
                << "point " << point << ", side " << side;
        }

    streak->setOpacity(200);
    EXPECT_EQ(streak->getOpacity(), 0);

    // The node stays where it is; its position is the head's.
    streak->setPositionX(3.0f);
    streak->setPositionY(4.0f);
    EXPECT_EQ(streak->getPosition(), Vec2(3.0f, 4.0f));
    // m[12] is the x translation of the column-major matrix. It stays 0 with the head at x 3, so a
    // ribbon built from head positions is not shifted a second time.
    EXPECT_EQ(streak->getNodeToParentTransform().m[12], 0.0f);
}

TEST_F(MotionStreakTest, FullBufferRecordsNothingMore)
{
    MotionStreak* streak = makeStreak(0.05f, 1.0f, 4.0f);
    ASSERT_NE(streak, nullptr);
    // 0.05 seconds at 60 points a second is 3, and two more give room for 5.
    ASSERT_EQ(streak->getMaxPoints(), 5u);
    for (int i = 0; i < 8; ++i) {
        streak->setPosition(10.0f * i, 0.0f);
        streak->update(0.0f);
    }
    EXPECT_EQ(streak->getPointCount(), 5u);
    // Heads at x 0 to 40 fill the buffer, and the later ones at 50, 60 and 70 are discarded rather
    // than pushing out older points.
    EXPECT_EQ(streak->getPathPoints()[4], Vec2(40.0f, 0.0f));
}

TEST_F(MotionStreakTest, BadFadeTimeMakesNoStreak)
{
    EXPECT_EQ(MotionStreak::create(0.0f, 1.0f, 4.0f, Color3B::WHITE, static_cast<Texture2D*>(nullptr)),
              nullptr);
    EXPECT_EQ(MotionStreak::create(-1.0f, 1.0f, 4.0f, Color3B::WHITE, static_cast<Texture2D*>(nullptr)),
              nullptr);
}

TEST_F(MotionStreakTest, DrawsTheRibbonInTheStreakColour)
{
    Texture2D* texture = new Texture2D();
    const uint8_t white[4] = {255, 255, 255, 255};
    ASSERT_TRUE(texture->initWithData(white, 4, Texture2D::PixelFormat::RGBA8888, 1, 1, engine::Size(1, 1)));
    MotionStreak* streak = MotionStreak::create(2.0f, 1.0f, 10.0f, Color3B::RED, texture);
    // The test gives up its own reference before the null check, so a failed create does not leak
    // the texture. The draws below rely on the reference the streak holds.
    texture->release();
    ASSERT_NE(streak, nullptr);

    streak->setPosition(50.0f, 100.0f);
    streak->update(0.0f);
    drawTree(streak);
    EXPECT_TRUE(drawtest::pixelNear(readPixel(50, 100), drawtest::kBlack)) << "one point draws nothing";

    for (float x : {100.0f, 150.0f, 200.0f}) {
        streak->setPosition(x, 100.0f);
        streak->update(0.0f);
    }
    // The points run from x 50 to 200 at y 100 with half a stroke of 5, so the ribbon covers y 95
    // to 105. The white texel leaves the red vertex colour unchanged.
    drawTree(streak);
    EXPECT_TRUE(drawtest::pixelNear(readPixel(120, 100), drawtest::kRed));
    EXPECT_TRUE(drawtest::pixelNear(readPixel(120, 103), drawtest::kRed)) << "within half the stroke";
    EXPECT_TRUE(drawtest::pixelNear(readPixel(120, 108), drawtest::kBlack)) << "beyond half the stroke";
    EXPECT_TRUE(drawtest::pixelNear(readPixel(230, 100), drawtest::kBlack)) << "past the head";
}

} // namespace
