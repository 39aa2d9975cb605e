// The polyline ribbon: the pair of vertices each point gets, how ends, corners and repeated points
// are spread, the untwisting of crossed quads, and the line-crossing helper it relies on.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "foundation/base/PolylineRibbon.h"

namespace {

using engine::Vec2;
using engine::vertexLineIntersect;
using engine::vertexLineToPolygon;

void expectNear(const Vec2& actual, const Vec2& expected, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
}

TEST(RibbonTest, EndsSpreadAcrossTheLine)
{
    const Vec2 points[] = {{1.0f, 0.0f}, {3.0f, 0.0f}};
    Vec2 vertices[4];
    vertexLineToPolygon(points, 2.0f, vertices, 0, 2);
    expectNear(vertices[0], Vec2(1.0f, -1.0f), "first point, first side");
    expectNear(vertices[1], Vec2(1.0f, 1.0f), "first point, second side");
    expectNear(vertices[2], Vec2(3.0f, -1.0f), "last point, first side (no swap)");
    expectNear(vertices[3], Vec2(3.0f, 1.0f), "last point, second side");
}

TEST(RibbonTest, RightAngleCornerSpreadsAlongTheBisectorAndStaysUntwisted)
{
    const Vec2 points[] = {{0.0f, 0.0f}, {10.0f, 0.0f}, {10.0f, 10.0f}};
    Vec2 vertices[6];
    vertexLineToPolygon(points, 2.0f, vertices, 0, 3);

    // The corner's pair lies on the bisector line (1, -1) through the corner, one stroke apart.
    const float h = std::sqrt(0.5f);
    expectNear(vertices[2], Vec2(10.0f + h, -h), "corner, outer side");
    expectNear(vertices[3], Vec2(10.0f - h, h), "corner, inner side");
    // Every pair keeps the same side first: right of the direction of travel.
    expectNear(vertices[0], Vec2(0.0f, -1.0f), "start");
    expectNear(vertices[4], Vec2(11.0f, 10.0f), "end, right of upward travel");
    expectNear(vertices[5], Vec2(9.0f, 10.0f), "end, left");
}

TEST(RibbonTest, SharpAndStraightInnerPoints)
{
    struct Case {
        const char* name;
        Vec2 previous, point, next;
        Vec2 firstVertex;
    };
    const Case cases[] = {
        // Straight on: the chord's perpendicular, as at an end.
        {"straight", {0, 0}, {5, 0}, {10, 0}, {5, -1}},
        // A 45-degree hairpin is sharper than 70 degrees: across the bisector.
        {"hairpin", {0, 0}, {10, 0}, {0, 10}, {10.0f - 0.38268343f, -0.9238795f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Vec2 points[] = {c.previous, c.point, c.next};
        Vec2 vertices[6];
        vertexLineToPolygon(points, 2.0f, vertices, 0, 3);
        // The pair straddles the point, one half-stroke each way.
        EXPECT_NEAR(vertices[2].distance(c.point), 1.0f, 1e-4f);
        EXPECT_NEAR(vertices[3].distance(c.point), 1.0f, 1e-4f);
        const bool asExpected =
            vertices[2].distance(c.firstVertex) < 1e-4f || vertices[3].distance(c.firstVertex) < 1e-4f;
        EXPECT_TRUE(asExpected) << vertices[2].x << ", " << vertices[2].y;
    }
}

TEST(RibbonTest, RepeatedPointCollapsesItsPair)
{
    const Vec2 points[] = {{5.0f, 5.0f}, {5.0f, 5.0f}, {10.0f, 5.0f}};
    Vec2 vertices[6];
    vertexLineToPolygon(points, 4.0f, vertices, 0, 3);
    expectNear(vertices[0], Vec2(5.0f, 5.0f), "no direction from a repeated point");
    expectNear(vertices[1], Vec2(5.0f, 5.0f), "no direction from a repeated point");
}

TEST(RibbonTest, OnlyTheRequestedPointsAreWritten)
{
    const Vec2 points[] = {{0.0f, 0.0f}, {10.0f, 0.0f}, {20.0f, 0.0f}};
    const Vec2 untouched(-99.0f, -99.0f);
    std::vector<Vec2> vertices(6, untouched);
    // Nothing below two points in all.
    vertexLineToPolygon(points, 2.0f, vertices.data(), 0, 1);
    for (const Vec2& v : vertices)
        EXPECT_EQ(v, untouched);

    // The newest point alone, as a streak adds it: computed as the end of the line.
    vertexLineToPolygon(points, 2.0f, vertices.data(), 0, 2);
    vertexLineToPolygon(points, 2.0f, vertices.data(), 2, 1);
    expectNear(vertices[4], Vec2(20.0f, -1.0f), "newest point");
    expectNear(vertices[5], Vec2(20.0f, 1.0f), "newest point");
    expectNear(vertices[2], Vec2(10.0f, -1.0f), "earlier pair left as it was");
}

TEST(RibbonTest, NewPairFollowsTheSidesOfThePairBefore)
{
    // The pair before `start` has its sides the other way round: the new pair is swapped to match
    // it, so the quad between them is not twisted.
    const Vec2 points[] = {{0.0f, 0.0f}, {10.0f, 0.0f}};
    Vec2 vertices[4] = {{0.0f, 1.0f}, {0.0f, -1.0f}, {}, {}};
    vertexLineToPolygon(points, 2.0f, vertices, 1, 1);
    expectNear(vertices[2], Vec2(10.0f, 1.0f), "swapped to the side of vertex 0");
    expectNear(vertices[3], Vec2(10.0f, -1.0f), "swapped to the side of vertex 1");
    expectNear(vertices[0], Vec2(0.0f, 1.0f), "the earlier pair is not rewritten");

    // After a whole zigzag no quad of the strip is twisted.
    const Vec2 zigzag[] = {{0.0f, 0.0f}, {10.0f, 0.0f}, {10.0f, 10.0f}, {20.0f, 12.0f}, {0.0f, 20.0f}};
    Vec2 strip[10];
    vertexLineToPolygon(zigzag, 2.0f, strip, 0, 5);
    for (int j = 0; j < 4; ++j) {
        float t = -1.0f;
        ASSERT_TRUE(vertexLineIntersect(strip[2 * j].x, strip[2 * j].y, strip[2 * j + 3].x,
                                        strip[2 * j + 3].y, strip[2 * j + 1].x, strip[2 * j + 1].y,
                                        strip[2 * j + 2].x, strip[2 * j + 2].y, &t));
        EXPECT_GE(t, 0.0f) << "quad " << j << " is twisted";
        EXPECT_LE(t, 1.0f) << "quad " << j << " is twisted";
    }
}

TEST(RibbonTest, LineIntersection)
{
    float t = 7.0f;
    EXPECT_TRUE(vertexLineIntersect(0, 0, 4, 0, 1, -1, 1, 1, &t));
    EXPECT_FLOAT_EQ(t, 0.25f);
    EXPECT_TRUE(vertexLineIntersect(2, 2, 2, 6, -1, 5, 1, 5, &t));
    EXPECT_FLOAT_EQ(t, 0.75f);
    // Outside the segment the fraction runs past 1.
    EXPECT_TRUE(vertexLineIntersect(0, 0, 4, 0, 8, -1, 8, 1, &t));
    EXPECT_FLOAT_EQ(t, 2.0f);

    t = 7.0f;
    EXPECT_FALSE(vertexLineIntersect(1, 1, 1, 1, 0, 0, 3, 3, &t)) << "A equals B";
    EXPECT_FALSE(vertexLineIntersect(0, 0, 3, 3, 2, 2, 2, 2, &t)) << "C equals D";
    EXPECT_FALSE(vertexLineIntersect(0, 0, 4, 0, 0, 1, 4, 1, &t)) << "parallel";
    EXPECT_EQ(t, 7.0f) << "a failed test leaves T alone";
}

} // namespace
