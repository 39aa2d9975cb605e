// The triangulator against outlines whose area is known: the triangles must cover the outline
// less its holes exactly, which is checked three ways: every triangle turns counter-clockwise
// with positive area, the areas add up to the polygon's, and every sample point of a fine grid
// that lies strictly inside the polygon is covered by exactly one triangle while points outside
// are covered by none.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "scene/Triangulator.h"

namespace {

using engine::Triangulator;
using engine::TriangulatorPoint;
using Ring = std::vector<TriangulatorPoint>;

double triRingArea(const Ring& ring)
{
    double twice = 0.0;
    for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++)
        twice += ring[j].x * ring[i].y - ring[i].x * ring[j].y;
    return twice / 2.0;
}

// Even-odd inside test; false for points on an edge, which the grid avoids.
bool triInsideRing(const Ring& ring, double x, double y)
{
    bool inside = false;
    for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
        const TriangulatorPoint& a = ring[i];
        const TriangulatorPoint& b = ring[j];
        if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

struct TriCase {
    const char* name;
    Ring outline;
    std::vector<Ring> holes;
};

std::vector<TriCase> triCases()
{
    return {
        {"convex square", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {}},
        {"clockwise hexagon", {{0, 5}, {3, 10}, {8, 10}, {11, 5}, {8, 0}, {3, 0}}, {}},
        {"concave L", {{0, 0}, {10, 0}, {10, 4}, {4, 4}, {4, 10}, {0, 10}}, {}},
        {"comb",
         {{0, 0},
          {12, 0},
          {12, 10},
          {10, 10},
          {10, 3},
          {8, 3},
          {8, 10},
          {6, 10},
          {6, 3},
          {4, 3},
          {4, 10},
          {2, 10},
          {2, 3},
          {0, 3}},
         {}},
        {"spiral-ish",
         {{0, 0},
          {9, 0},
          {9, 9},
          {2, 9},
          {2, 3},
          {6, 3},
          {6, 6},
          {4, 6},
          {4, 5},
          {5, 5},
          {5, 4},
          {3, 4},
          {3, 8},
          {8, 8},
          {8, 1},
          {0, 1}},
         {}},
        {"square with a hole", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {{{3, 3}, {7, 3}, {7, 7}, {3, 7}}}},
        // The hole's bridge lands on the outline's first edge.
        {"hole facing the first edge",
         {{10, 0}, {10, 10}, {0, 10}, {0, 0}},
         {{{3, 3}, {7, 3}, {7, 7}, {3, 7}}}},
        {"two holes, one clockwise",
         {{0, 0}, {20, 0}, {20, 10}, {0, 10}},
         {{{2, 2}, {6, 2}, {6, 8}, {2, 8}}, {{14, 2}, {14, 8}, {18, 8}, {18, 2}}}},
        {"holes sharing the bridge column",
         {{0, 0}, {20, 0}, {20, 20}, {0, 20}},
         {{{5, 2}, {9, 2}, {9, 6}, {5, 6}},
          {{5, 12}, {9, 12}, {9, 16}, {5, 16}},
          {{12, 8}, {16, 8}, {16, 11}}}},
        {"collinear points on every edge",
         {{0, 0}, {2, 0}, {5, 0}, {10, 0}, {10, 3}, {10, 10}, {6, 10}, {0, 10}, {0, 4}},
         {}},
        {"repeated points", {{0, 0}, {0, 0}, {10, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 10}, {0, 0}}, {}},
        {"spike of no width", {{0, 0}, {10, 0}, {10, 5}, {15, 5}, {10, 5}, {10, 10}, {0, 10}}, {}},
        // The outline passes twice through (5, 5): two squares joined at one corner.
        {"touching at a vertex", {{0, 0}, {5, 0}, {5, 5}, {10, 5}, {10, 10}, {5, 10}, {5, 5}, {0, 5}}, {}},
        // A notch whose tip touches the opposite part of the outline at (5, 5).
        {"pinched to a point",
         {{0, 0}, {10, 0}, {10, 10}, {6, 10}, {5, 5}, {4, 10}, {0, 10}, {0, 5}, {5, 5}, {0, 5}, {0, 0}},
         {}},
        {"hole touching the outline", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {{{3, 0}, {5, 4}, {7, 0}}}},
    };
}

TEST(TriangulatorTest, TrianglesCoverThePolygonExactly)
{
    for (const TriCase& c : triCases()) {
        SCOPED_TRACE(c.name);
        std::vector<unsigned int> triangles;
        ASSERT_TRUE(Triangulator::triangulate(c.outline, c.holes, triangles));
        ASSERT_EQ(triangles.size() % 3, 0u);

        Ring all = c.outline;
        for (const Ring& hole : c.holes)
            all.insert(all.end(), hole.begin(), hole.end());
        double expected = std::fabs(triRingArea(c.outline));
        for (const Ring& hole : c.holes)
            expected -= std::fabs(triRingArea(hole));

        double sum = 0.0;
        for (size_t t = 0; t < triangles.size(); t += 3) {
            ASSERT_LT(triangles[t + 2], all.size());
            const TriangulatorPoint& a = all[triangles[t]];
            const TriangulatorPoint& b = all[triangles[t + 1]];
            const TriangulatorPoint& d = all[triangles[t + 2]];
            const double area = ((b.x - a.x) * (d.y - a.y) - (b.y - a.y) * (d.x - a.x)) / 2.0;
            EXPECT_GT(area, 0.0) << "triangle " << t / 3 << " is flat or clockwise";
            sum += area;
        }
        EXPECT_NEAR(sum, expected, 1e-9);

        // Sample points never fall on an edge: the outlines use whole numbers.
        for (double y = -0.5 + 0.0625; y < 21.0; y += 0.25) {
            for (double x = -0.5 + 0.0625; x < 21.0; x += 0.25) {
                bool inside = triInsideRing(c.outline, x, y);
                for (const Ring& hole : c.holes)
                    inside = inside && !triInsideRing(hole, x, y);
                int covered = 0;
                for (size_t t = 0; t < triangles.size(); t += 3) {
                    const Ring tri = {all[triangles[t]], all[triangles[t + 1]], all[triangles[t + 2]]};
                    covered += triInsideRing(tri, x, y) ? 1 : 0;
                }
                ASSERT_EQ(covered, inside ? 1 : 0) << "at (" << x << ", " << y << ")";
            }
        }
    }
}

TEST(TriangulatorTest, OutlinesWithoutAreaGiveNoTriangles)
{
    const std::vector<std::pair<const char*, Ring>> cases = {
        {"empty", {}},
        {"two points", {{0, 0}, {1, 1}}},
        {"one point repeated", {{2, 2}, {2, 2}, {2, 2}, {2, 2}}},
        {"all on one line", {{0, 0}, {1, 1}, {2, 2}, {5, 5}, {3, 3}}},
    };
    for (const auto& [name, outline] : cases) {
        SCOPED_TRACE(name);
        std::vector<unsigned int> triangles;
        EXPECT_FALSE(Triangulator::triangulate(outline, {}, triangles));
        EXPECT_TRUE(triangles.empty());
    }
}

TEST(TriangulatorTest, IndicesCountHolePointsAfterTheOutline)
{
    const Ring outline = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const std::vector<Ring> holes = {{{4, 4}, {6, 4}, {6, 6}, {4, 6}}};
    std::vector<unsigned int> triangles;
    ASSERT_TRUE(Triangulator::triangulate(outline, holes, triangles));
    std::vector<bool> used(8, false);
    for (unsigned int index : triangles) {
        ASSERT_LT(index, 8u);
        used[index] = true;
    }
    for (size_t i = 0; i < used.size(); ++i)
        EXPECT_TRUE(used[i]) << "point " << i << " is in no triangle";
    // Four outline points and four hole points: 4 + 4 + 2 * 1 - 2 triangles.
    EXPECT_EQ(triangles.size(), 8u * 3u);
}

} // namespace
