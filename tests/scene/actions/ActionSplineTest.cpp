// Spline actions and point arrays: the path against the cardinal spline written out here, exact
// ends whatever the frame split, the tangents that the tension gives, point look-ups clamped at
// both ends, relative paths and their reverse, clones, and other movers kept as an offset.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ActionsTestSupport.h"
#include "scene/Node.h"
#include "scene/actions/ActionCatmullRom.h"
#include "scene/actions/ActionInterval.h"

using actionstest::expectedProgress;
using namespace engine;

namespace {

class Splines : public actionstest::SteppedActionsTest {};

PointArray* points(std::initializer_list<Vec2> list)
{
    PointArray* array = PointArray::create(static_cast<ssize_t>(list.size()));
    for (const Vec2& p : list)
        array->addControlPoint(p);
    return array;
}

// The cardinal spline through `pts` at progress t, in double.
Vec2 splineAt(const std::vector<Vec2>& pts, double tension, double t)
{
    const int n = static_cast<int>(pts.size());
    const double dt = 1.0 / (n - 1);
    int p;
    double lt;
    if (t >= 1) {
        p = n - 1;
        lt = 1;
    } else {
        p = static_cast<int>(t / dt);
        lt = (t - dt * p) / dt;
    }
    auto at = [&](int i) { return pts[static_cast<size_t>(i < 0 ? 0 : (i >= n ? n - 1 : i))]; };
    const Vec2 p0 = at(p - 1), p1 = at(p), p2 = at(p + 1), p3 = at(p + 2);
    // Hermite form: tangents m1 = s (p2 - p0), m2 = s (p3 - p1) with s = (1 - tension) / 2.
    const double s = (1 - tension) / 2;
    const double h00 = 2 * lt * lt * lt - 3 * lt * lt + 1, h10 = lt * lt * lt - 2 * lt * lt + lt;
    const double h01 = -2 * lt * lt * lt + 3 * lt * lt, h11 = lt * lt * lt - lt * lt;
    auto coord = [&](double a0, double a1, double a2, double a3) {
        return h00 * a1 + h10 * s * (a2 - a0) + h01 * a2 + h11 * s * (a3 - a1);
    };
    return Vec2(static_cast<float>(coord(p0.x, p1.x, p2.x, p3.x)),
                static_cast<float>(coord(p0.y, p1.y, p2.y, p3.y)));
}

TEST_F(Splines, FollowsTheSplineAndEndsOnTheLastPoint)
{
    const std::vector<Vec2> pts = {Vec2(0.0f, 0.0f), Vec2(100.0f, 0.0f), Vec2(100.0f, 100.0f),
                                   Vec2(-20.0f, 60.0f)};
    for (float tension : {0.0f, 0.5f, 1.0f}) {
        for (const auto& dts : std::vector<std::vector<float>>{
                 std::vector<float>(40, 0.05f), {0.1f, 0.37f, 0.02f, 0.9f, 0.13f, 0.6f}, {0.0f, 5.0f}}) {
            SCOPED_TRACE(::testing::PrintToString(tension) + " over " + ::testing::PrintToString(dts));
            Node* n = Node::create();
            PointArray* array = PointArray::create(4);
            for (const Vec2& p : pts)
                array->addControlPoint(p);
            run(CardinalSplineTo::create(1.5f, array, tension), n);
            const std::vector<double> progress = expectedProgress(1.5f, dts);
            for (size_t i = 0; i < dts.size(); ++i) {
                step(dts[i]);
                const Vec2 expected = splineAt(pts, tension, progress[i]);
                EXPECT_NEAR(n->getPositionX(), expected.x, 2e-3) << "step " << i;
                EXPECT_NEAR(n->getPositionY(), expected.y, 2e-3) << "step " << i;
            }
            EXPECT_EQ(n->getPosition(), Vec2(-20.0f, 60.0f));
        }
    }

    // The example path: segment boundaries land on the points.
    Node* n = Node::create();
    run(CardinalSplineTo::create(2.0f, points({Vec2(0, 0), Vec2(100, 0), Vec2(100, 100)}), 0.3f), n);
    step(0.0f);
    step(1.0f);
    EXPECT_EQ(n->getPosition(), Vec2(100.0f, 0.0f));
    step(1.0f);
    EXPECT_EQ(n->getPosition(), Vec2(100.0f, 100.0f));
}

TEST_F(Splines, TensionSetsTheTangents)
{
    const Vec2 p0(0, 0), p1(10, 0), p2(20, 30), p3(50, 30);
    // Tension 1: zero tangents, so the middle of a segment is the middle of its two points.
    EXPECT_EQ(cardinalSplineAt(p0, p1, p2, p3, 1.0f, 0.5f), Vec2(15.0f, 15.0f));
    // Tension 0.5 (Catmull-Rom): the tangent at a point is 0.25 x (next - previous).
    const float h = 1e-3f;
    const Vec2 slope =
        (cardinalSplineAt(p0, p1, p2, p3, 0.5f, h) - cardinalSplineAt(p0, p1, p2, p3, 0.5f, -h)) / (2 * h);
    EXPECT_NEAR(slope.x, 0.25f * (p2.x - p0.x), 0.05f);
    EXPECT_NEAR(slope.y, 0.25f * (p2.y - p0.y), 0.05f);
    // The ends of a segment are its points.
    EXPECT_EQ(cardinalSplineAt(p0, p1, p2, p3, 0.5f, 0.0f), p1);
    EXPECT_EQ(cardinalSplineAt(p0, p1, p2, p3, 0.5f, 1.0f), p2);
}

TEST_F(Splines, PointArrayIndicesAreClamped)
{
    PointArray* array = points({Vec2(1, 1), Vec2(2, 2), Vec2(3, 3)});
    EXPECT_EQ(array->count(), 3);
    EXPECT_EQ(array->getControlPointAtIndex(-1), Vec2(1, 1));
    EXPECT_EQ(array->getControlPointAtIndex(5), Vec2(3, 3));
    array->insertControlPoint(Vec2(9, 9), 1);
    array->replaceControlPoint(Vec2(8, 8), 3);
    array->removeControlPointAtIndex(0);
    EXPECT_EQ(array->count(), 3);
    EXPECT_EQ(array->getControlPointAtIndex(0), Vec2(9, 9));
    EXPECT_EQ(array->getControlPointAtIndex(2), Vec2(8, 8));
    // Out of range: ignored, or an append for an insert past the end.
    array->replaceControlPoint(Vec2(0, 0), 3);
    array->replaceControlPoint(Vec2(0, 0), -1);
    array->removeControlPointAtIndex(7);
    array->removeControlPointAtIndex(-2);
    array->insertControlPoint(Vec2(4, 4), 99);
    array->insertControlPoint(Vec2(4, 4), -1);
    EXPECT_EQ(array->count(), 4);
    EXPECT_EQ(array->getControlPointAtIndex(3), Vec2(4, 4));

    PointArray* reversed = array->reverse();
    PointArray* copy = array->clone();
    EXPECT_EQ(reversed->getControlPointAtIndex(0), Vec2(4, 4));
    EXPECT_EQ(copy->getControlPointAtIndex(0), Vec2(9, 9));
    copy->replaceControlPoint(Vec2(7, 7), 0);
    EXPECT_EQ(array->getControlPointAtIndex(0), Vec2(9, 9)) << "copies hold their own points";

    PointArray* empty = PointArray::create(0);
    EXPECT_EQ(empty->count(), 0);
    EXPECT_EQ(empty->getControlPointAtIndex(0), Vec2(0, 0));

    auto* list = new std::vector<Vec2*>{new Vec2(5, 6)};
    empty->setControlPoints(list);
    EXPECT_EQ(empty->getControlPointAtIndex(0), Vec2(5, 6));
}

TEST_F(Splines, RelativePathsAndTheirReverse)
{
    node->setPosition(50.0f, 50.0f);
    run(CardinalSplineBy::create(1.0f, points({Vec2(0, 0), Vec2(10, 0)}), 0.0f));
    step(0.0f);
    step(1.0f);
    EXPECT_EQ(node->getPosition(), Vec2(60.0f, 50.0f));

    // A relative path and its reverse bring the node back, through the same points.
    for (bool catmullRom : {false, true}) {
        SCOPED_TRACE(catmullRom ? "CatmullRomBy" : "CardinalSplineBy");
        Node* n = Node::create();
        n->setPosition(50.0f, 50.0f);
        PointArray* path = points({Vec2(0, 0), Vec2(10, 0), Vec2(10, 10), Vec2(30, 40)});
        CardinalSplineBy* forward = catmullRom
                                        ? static_cast<CardinalSplineBy*>(CatmullRomBy::create(1.0f, path))
                                        : CardinalSplineBy::create(1.0f, path, 0.2f);
        CardinalSplineBy* back = forward->reverse();
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->getPoints()->getControlPointAtIndex(0), Vec2(0, 0));
        EXPECT_EQ(back->getPoints()->getControlPointAtIndex(1), Vec2(-20, -30));
        EXPECT_EQ(back->getPoints()->getControlPointAtIndex(2), Vec2(-20, -40));
        EXPECT_EQ(back->getPoints()->getControlPointAtIndex(3), Vec2(-30, -40));
        if (catmullRom) {
            EXPECT_NE(dynamic_cast<CatmullRomBy*>(back), nullptr);
        }
        run(Sequence::create(forward, back, nullptr), n);
        step(0.0f);
        step(1.0f);
        EXPECT_EQ(n->getPosition(), Vec2(80.0f, 90.0f));
        step(1.0f);
        EXPECT_EQ(n->getPosition(), Vec2(50.0f, 50.0f));
    }

    // Absolute paths reverse by walking the points backwards; clones copy the points.
    CatmullRomTo* to = CatmullRomTo::create(1.0f, points({Vec2(0, 0), Vec2(5, 5), Vec2(9, 1)}));
    CatmullRomTo* backTo = to->reverse();
    EXPECT_EQ(backTo->getPoints()->getControlPointAtIndex(0), Vec2(9, 1));
    CatmullRomTo* copy = to->clone();
    EXPECT_NE(copy->getPoints(), to->getPoints());
    EXPECT_EQ(copy->getPoints()->getControlPointAtIndex(1), Vec2(5, 5));
    Node* n = Node::create();
    run(Sequence::create(copy, backTo, nullptr), n);
    step(0.0f);
    step(1.0f);
    EXPECT_EQ(n->getPosition(), Vec2(9.0f, 1.0f));
    step(1.0f);
    EXPECT_EQ(n->getPosition(), Vec2(0.0f, 0.0f));
    EXPECT_NE(CardinalSplineTo::create(1.0f, points({Vec2(0, 0), Vec2(1, 1)}), 0.7f)->clone(), nullptr);
}

TEST_F(Splines, OtherMoversAreKept)
{
    // Moved once in the middle of the path: the node stays moved for the rest of it.
    run(CardinalSplineTo::create(1.0f, points({Vec2(0, 0), Vec2(100, 0)}), 1.0f));
    step(0.0f);
    step(0.5f);
    node->setPosition(node->getPosition() + Vec2(0.0f, 25.0f));
    step(0.25f);
    EXPECT_FLOAT_EQ(node->getPositionY(), 25.0f);
    step(0.25f);
    EXPECT_EQ(node->getPosition(), Vec2(100.0f, 25.0f));

    // A move running alongside adds its displacement.
    Node* n = Node::create();
    run(CatmullRomTo::create(1.0f, points({Vec2(0, 0), Vec2(40, 0), Vec2(80, 0)})), n);
    run(MoveBy::create(1.0f, Vec2(0.0f, 30.0f)), n);
    for (float dt : {0.0f, 0.3f, 0.3f, 0.3f, 0.3f})
        step(dt);
    EXPECT_FLOAT_EQ(n->getPositionX(), 80.0f);
    EXPECT_FLOAT_EQ(n->getPositionY(), 30.0f);
}

} // namespace
