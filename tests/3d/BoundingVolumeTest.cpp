// Boxes, rays, planes and frusta: the empty box and its growth, corners, overlap and containment,
// transforms, the oriented box's separating-axis test, ray hits against both boxes, plane sides
// and frustum culling against a perspective camera.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "director/Director.h"
#include "foundation/base/AutoreleasePool.h"
#include "scene/AABB.h"
#include "scene/Camera.h"
#include "scene/Ray.h"

using engine::AABB;
using engine::Camera;
using engine::Frustum;
using engine::Mat4;
using engine::OBB;
using engine::Plane;
using engine::Quaternion;
using engine::Ray;
using engine::Vec3;

namespace {

// The minimum lies above the maximum on every axis, so the first point added replaces both bounds
// as long as its coordinates stay within 99999 of zero.
const Vec3 EMPTY_MIN(99999, 99999, 99999);
const Vec3 EMPTY_MAX(-99999, -99999, -99999);

// Compares each component within eps, for results that pass through sines, cosines or square roots
// and so cannot be expected to match exactly.
void expectVec3Near(const Vec3& actual, const Vec3& expected, const std::string& what, float eps = 1e-4f)
{
    EXPECT_NEAR(actual.x, expected.x, eps) << what;
    EXPECT_NEAR(actual.y, expected.y, eps) << what;
    EXPECT_NEAR(actual.z, expected.z, eps) << what;
}

// An axis-aligned OBB of half sizes `half` around `center`, all eight fields filled.
OBB axisBox(const Vec3& center, const Vec3& half)
{
    OBB box;
    box.center = center;
    box.xAxis.set(1, 0, 0);
    box.yAxis.set(0, 1, 0);
    box.zAxis.set(0, 0, 1);
    box.extents = half;
    // The scaled axes repeat what the axes and extents already say, so any change to an axis or a
    // half size has to be followed by computing them again.
    box.extentX = box.xAxis * half.x;
    box.extentY = box.yAxis * half.y;
    box.extentZ = box.zAxis * half.z;
    return box;
}

// The same box turned by `angle` radians about z.
OBB turnedBox(const Vec3& center, const Vec3& half, float angle)
{
    OBB box = axisBox(center, half);
    // Only x and y turn. The z axis, the half sizes and extentZ stay valid from axisBox, but
    // extentX and extentY were computed from the old axes and are redone below.
    box.xAxis.set(std::cos(angle), std::sin(angle), 0);
    box.yAxis.set(-std::sin(angle), std::cos(angle), 0);
    box.extentX = box.xAxis * half.x;
    box.extentY = box.yAxis * half.y;
    return box;
}

TEST(BoundingBox, EmptyBoxIsTheSentinelsAndGrowsFromPoints)
{
    AABB box;
    EXPECT_EQ(box.min, EMPTY_MIN);
    EXPECT_EQ(box.max, EMPTY_MAX);
    EXPECT_TRUE(box.isEmpty());
    // With the minimum above the maximum no coordinate can lie between them, so the empty box
    // contains no point and overlaps nothing, not even a box around the origin.
    EXPECT_FALSE(box.containPoint(Vec3::ZERO));
    EXPECT_FALSE(box.intersects(AABB(Vec3(-10, -10, -10), Vec3(10, 10, 10))));
    // The sentinels are opposite numbers and cancel out, so a zero centre does not tell an empty
    // box from one centred on the origin; isEmpty does.
    EXPECT_EQ(box.getCenter(), Vec3::ZERO);

    const Vec3 points[] = {Vec3(1, -2, 3), Vec3(-4, 5, 0)};
    box.updateMinMax(points, 0);
    box.updateMinMax(points, -3);
    EXPECT_TRUE(box.isEmpty()) << "a count of zero or less changes nothing";

    box.updateMinMax(points, 1);
    EXPECT_EQ(box.min, points[0]);
    EXPECT_EQ(box.max, points[0]);
    // Adds only the second point, (-4, 5, 0). Each axis keeps its extremes: x from -4 to 1, y from
    // -2 to 5, z from 0 to 3.
    box.updateMinMax(points + 1, 1);
    EXPECT_EQ(box.min, Vec3(-4, -2, 0)) << "grown, not replaced";
    EXPECT_EQ(box.max, Vec3(1, 5, 3));

    box.reset();
    EXPECT_EQ(box.min, EMPTY_MIN);
    EXPECT_EQ(box.max, EMPTY_MAX);
}

TEST(BoundingBox, CornersCentreAndMerge)
{
    const AABB box(Vec3(0, 0, 0), Vec3(1, 2, 3));
    Vec3 corners[8];
    box.getCorners(corners);
    // The order is fixed: four corners on the max-z face starting at min x, max y and going down,
    // across and up, then four on the min-z face starting at max x, max y. The oriented box lists
    // its corners in the same order.
    const Vec3 expected[8] = {Vec3(0, 2, 3), Vec3(0, 0, 3), Vec3(1, 0, 3), Vec3(1, 2, 3),
                              Vec3(1, 2, 0), Vec3(1, 0, 0), Vec3(0, 0, 0), Vec3(0, 2, 0)};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(corners[i], expected[i]) << "corner " << i;
    EXPECT_EQ(box.getCenter(), Vec3(0.5f, 1, 1.5f));

    AABB merged = box;
    // Bounds are taken axis by axis, so either box may supply each side: max y 5 comes from the
    // added box, max z 3 from the original.
    merged.merge(AABB(Vec3(-1, 1, 1), Vec3(0.5f, 5, 2)));
    EXPECT_EQ(merged.min, Vec3(-1, 0, 0));
    EXPECT_EQ(merged.max, Vec3(1, 5, 3));

    // The constructor does not sort its corners, so a caller that passes them swapped gets a box
    // whose minimum is above its maximum.
    const AABB reversed(Vec3(1, 1, 1), Vec3(0, 0, 0));
    EXPECT_EQ(reversed.min, Vec3(1, 1, 1)) << "corners are kept as given";
}

TEST(BoundingBox, OverlapAndContainmentTable)
{
    // Bounds are closed: boxes that share just a face or a corner overlap, and a point lying on a
    // face is inside.
    const AABB unit(Vec3(0, 0, 0), Vec3(1, 1, 1));
    struct Case {
        const char* name;
        AABB other;
        bool overlaps;
    };
    const Case cases[] = {
        {"same box", unit, true},
        {"shares the max-x face", AABB(Vec3(1, 0, 0), Vec3(2, 1, 1)), true},
        {"shares one corner", AABB(Vec3(1, 1, 1), Vec3(2, 2, 2)), true},
        {"inside", AABB(Vec3(0.25f, 0.25f, 0.25f), Vec3(0.5f, 0.5f, 0.5f)), true},
        {"encloses", AABB(Vec3(-5, -5, -5), Vec3(5, 5, 5)), true},
        {"apart on x", AABB(Vec3(1.01f, 0, 0), Vec3(2, 1, 1)), false},
        {"apart on y only", AABB(Vec3(0, -3, 0), Vec3(1, -0.1f, 1)), false},
        {"apart on z only", AABB(Vec3(0, 0, 2), Vec3(1, 1, 3)), false},
        {"empty box", AABB(), false},
    };
    // Asked both ways round, since overlap must not depend on which box makes the call. An
    // enclosing box is the telling row, as none of its corners lies inside the unit box.
    for (const Case& c : cases) {
        EXPECT_EQ(unit.intersects(c.other), c.overlaps) << c.name;
        EXPECT_EQ(c.other.intersects(unit), c.overlaps) << c.name << " (reversed)";
    }

    struct PointCase {
        Vec3 point;
        bool inside;
    };
    const PointCase points[] = {
        {Vec3(0.5f, 0.5f, 0.5f), true},
        {Vec3(0, 0, 0), true},
        {Vec3(1, 1, 1), true},
        {Vec3(1, 0.5f, 0), true},
        {Vec3(1.001f, 0.5f, 0.5f), false},
        {Vec3(0.5f, -0.001f, 0.5f), false},
        {Vec3(0.5f, 0.5f, 2), false},
    };
    for (const PointCase& p : points)
        EXPECT_EQ(unit.containPoint(p.point), p.inside)
            << "(" << p.point.x << ", " << p.point.y << ", " << p.point.z << ")";
}

TEST(BoundingBox, TransformTable)
{
    Mat4 turn;
    Mat4::createRotation(Vec3(0, 0, 1), float(M_PI) / 2, &turn);
    Mat4 move;
    Mat4::createTranslation(Vec3(10, 0, -5), &move);
    Mat4 scale;
    Mat4::createScale(2, -1, 1, &scale);
    struct Case {
        const char* name;
        Mat4 matrix;
        Vec3 min, max;
    };
    // The quarter turn sends (x, y) to (-y, x), so x 0..1 and y 0..2 become x -2..0 and y 0..1.
    // The mirroring scale turns y 0..2 into -2..0. In both cases moving the old min and max alone
    // would leave them swapped on an axis, so the bounds have to be found again.
    const Case cases[] = {
        {"identity", Mat4::IDENTITY, Vec3(0, 0, 0), Vec3(1, 2, 3)},
        {"translation", move, Vec3(10, 0, -5), Vec3(11, 2, -2)},
        {"quarter turn about z", turn, Vec3(-2, 0, 0), Vec3(0, 1, 3)},
        {"mirroring scale", scale, Vec3(0, -2, 0), Vec3(2, 0, 3)},
    };
    for (const Case& c : cases) {
        AABB box(Vec3(0, 0, 0), Vec3(1, 2, 3));
        box.transform(c.matrix);
        expectVec3Near(box.min, c.min, std::string(c.name) + " min");
        expectVec3Near(box.max, c.max, std::string(c.name) + " max");
    }

    // The box is exactly the bounds of its eight corners moved one by one as points, to the last
    // bit, under matrices whose products round.
    Mat4 odd;
    Mat4::createRotation(Vec3(0.3f, -0.7f, 0.2f), 0.913f, &odd);
    odd.m[12] = 0.1f;
    odd.m[13] = -3.3f;
    odd.m[14] = 7.77f;
    // Overwriting single entries makes the matrix more than a rotation with an offset. It mixes a
    // value that rounds, a negative zero and a large factor, where a different order of additions
    // could change the last bits.
    Mat4 skewed = odd;
    skewed.m[1] = 1.0f / 3.0f;
    skewed.m[8] = -0.0f;
    skewed.m[6] = 12345.678f;
    for (const Mat4& matrix : {odd, skewed, cases[2].matrix}) {
        AABB box(Vec3(-0.1f, 0.2f, -7.5f), Vec3(0.3f, 2.9f, 1.0f / 7.0f));
        Vec3 corners[8];
        box.getCorners(corners);
        // The reference starts empty and grows by the eight moved corners, so its bounds come from
        // those points alone.
        AABB expected;
        for (Vec3& corner : corners)
            matrix.transformPoint(&corner);
        expected.updateMinMax(corners, 8);
        box.transform(matrix);
        for (int axis = 0; axis < 3; ++axis) {
            // Stepping from x by axis reaches y and z, which relies on Vec3 storing its three
            // floats next to each other.
            const float* got[2] = {&box.min.x, &box.max.x};
            const float* want[2] = {&expected.min.x, &expected.max.x};
            // Comparing bytes is stricter than ==, which would accept 0.0 for -0.0.
            for (int side = 0; side < 2; ++side)
                EXPECT_EQ(std::memcmp(got[side] + axis, want[side] + axis, sizeof(float)), 0)
                    << "axis " << axis << (side ? " max " : " min ") << got[side][axis] << " against "
                    << want[side][axis];
        }
    }

    // The empty box has no corners to move: it stays empty under every matrix rather than
    // turning into a box of 2 x 99999 on each side that contains and overlaps everything.
    for (const Case& c : cases) {
        AABB empty;
        empty.transform(c.matrix);
        EXPECT_TRUE(empty.isEmpty()) << c.name;
        EXPECT_FALSE(empty.containPoint(Vec3::ZERO)) << c.name;
        EXPECT_FALSE(empty.intersects(AABB(Vec3(0, 0, 0), Vec3(1, 1, 1)))) << c.name;
    }
}

TEST(OrientedBox, CornersDirectionsAndInterval)
{
    // Centre and half sizes are equal, so the box spans 0..2, 0..4 and 0..6 with one corner at the
    // origin.
    const OBB box = axisBox(Vec3(1, 2, 3), Vec3(1, 2, 3));
    Vec3 corners[8];
    box.getCorners(corners);
    const Vec3 expected[8] = {Vec3(0, 4, 6), Vec3(0, 0, 6), Vec3(2, 0, 6), Vec3(2, 4, 6),
                              Vec3(2, 4, 0), Vec3(2, 0, 0), Vec3(0, 0, 0), Vec3(0, 4, 0)};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(corners[i], expected[i]) << "corner " << i;

    struct Direction {
        int index;
        Vec3 edge, face;
    };
    // Faces do not follow the edge order: index 0 gives +z, 1 gives +x and 2 gives -y. An index
    // outside 0..2 yields the zero vector.
    const Direction directions[] = {
        {0, Vec3(1, 0, 0), Vec3(0, 0, 1)},  {1, Vec3(0, 1, 0), Vec3(1, 0, 0)},
        {2, Vec3(0, 0, 1), Vec3(0, -1, 0)}, {3, Vec3::ZERO, Vec3::ZERO},
        {-1, Vec3::ZERO, Vec3::ZERO},
    };
    for (const Direction& d : directions) {
        expectVec3Near(box.getEdgeDirection(d.index), d.edge, "edge " + std::to_string(d.index));
        expectVec3Near(box.getFaceDirection(d.index), d.face, "face " + std::to_string(d.index));
    }

    float lo = 0, hi = 0;
    // The corners reach y = 4, whose dot product with (0, 2, 0) is 8; multiplied by the axis
    // length 2 it gives 16. Intervals can therefore be compared only when both were taken along
    // the same axis vector.
    OBB::getInterval(box, Vec3(0, 2, 0), lo, hi);
    EXPECT_FLOAT_EQ(lo, 0.0f);
    EXPECT_FLOAT_EQ(hi, 16.0f) << "projections are scaled by the axis length";
    EXPECT_TRUE(OBB().intersects(OBB())) << "the default box is all zeros";
}

TEST(OrientedBox, SeparatingAxisTable)
{
    const Vec3 half(1, 0.5f, 0.5f);
    const OBB box = axisBox(Vec3::ZERO, half);
    struct Case {
        const char* name;
        OBB other;
        bool intersects;
    };
    // Along x the half sizes add up to 2, so a distance of exactly 2 touches and counts as a hit,
    // while 2.01 does not. Along z they add up to 1, so 1.2 is apart. Turned by 45 degrees, the
    // box reaches about 1.06 from its centre along x, so from 1.5 it comes back to about 0.44,
    // inside the first box.
    const Case cases[] = {
        {"copy", box, true},
        {"moved along x by twice the half size touches", axisBox(Vec3(2, 0, 0), half), true},
        {"moved a little further", axisBox(Vec3(2.01f, 0, 0), half), false},
        {"apart on z", axisBox(Vec3(0, 0, 1.2f), half), false},
        {"turned, overlapping", turnedBox(Vec3(1.5f, 0, 0), half, float(M_PI) / 4), true},
        // Only an edge cross product or the turned box's faces separate these.
        {"turned, near a corner but apart", turnedBox(Vec3(2.6f, 1.6f, 0), half, float(M_PI) / 4), false},
    };
    // The turned rows make the reversed call matter, because the two boxes then have different
    // face axes.
    for (const Case& c : cases) {
        EXPECT_EQ(box.intersects(c.other), c.intersects) << c.name;
        EXPECT_EQ(c.other.intersects(box), c.intersects) << c.name << " (reversed)";
    }
}

TEST(RayTest, AgainstBoxTable)
{
    const AABB box(Vec3(-1, -1, -1), Vec3(1, 1, 1));
    struct Case {
        const char* name;
        Vec3 origin, direction;
        bool hits;
        float distance; // written on every answer from outside the box
    };
    // Distances are lengths in space, not multiples of the given direction: from (-3, -3, -3) to
    // the corner (-1, -1, -1) is 2 on each axis, so 2 * sqrt(3). On a face the direction decides:
    // pointing in is a hit at 0, pointing away is a miss.
    const Case cases[] = {
        {"from -z along +z", Vec3(0, 0, -10), Vec3(0, 0, 1), true, 9},
        {"from +z along +z", Vec3(0, 0, 10), Vec3(0, 0, 1), false, 0},
        {"from +x along -x", Vec3(5, 0.5f, 0.5f), Vec3(-1, 0, 0), true, 4},
        {"on the min-z face, pointing in", Vec3(0, 0, -1), Vec3(0, 0, 1), true, 0},
        {"on the min-z face, pointing away", Vec3(0, 0, -1), Vec3(0, 0, -1), false, 0},
        {"on the max-z face, pointing in", Vec3(0.5f, -0.5f, 1), Vec3(0, 0, -1), true, 0},
        {"on the max-z face, pointing away", Vec3(0.5f, -0.5f, 1), Vec3(0, 0, 1), false, 0},
        {"grazing an edge", Vec3(1, 1, -5), Vec3(0, 0, 1), true, 4},
        {"passing beside", Vec3(1.01f, 0, -5), Vec3(0, 0, 1), false, 0},
        {"diagonal to a corner", Vec3(-3, -3, -3), Vec3(1, 1, 1), true, 2 * std::sqrt(3.0f)},
        {"parallel to a face, outside", Vec3(0, 2, -5), Vec3(0, 0, 1), false, 0},
    };
    for (const Case& c : cases) {
        Ray ray(c.origin, c.direction);
        // The starting value -7 shows whether the call wrote a distance. A miss from outside has
        // to overwrite it with 0, so a distance of 0 alone does not mean a hit.
        float distance = -7;
        EXPECT_EQ(ray.intersects(box, &distance), c.hits) << c.name;
        EXPECT_NEAR(distance, c.distance, 1e-4f) << c.name;
        EXPECT_EQ(ray.intersects(box), c.hits) << c.name << " without a distance";
    }

    float distance = -7;
    // From inside the box the ray hits but reports no distance, so callers must set the variable
    // beforehand if they mean to read it.
    EXPECT_TRUE(Ray(Vec3(0.5f, 0, 0), Vec3(1, 0, 0)).intersects(box, &distance));
    EXPECT_EQ(distance, -7) << "an origin inside leaves the distance alone";
}

TEST(RayTest, SetTransformAndOrientedBox)
{
    Ray ray;
    EXPECT_EQ(ray.origin, Vec3::ZERO);
    EXPECT_EQ(ray.direction, Vec3(0, 0, 1));
    // The given direction has length 5 and is stored with length 1.
    ray.set(Vec3(1, 2, 3), Vec3(0, 0, 5));
    EXPECT_EQ(ray.direction, Vec3(0, 0, 1));

    Mat4 matrix;
    Mat4::createTranslation(Vec3(10, 0, 0), &matrix);
    // The origin (1, 2, 3) goes to (1 + 10, 2, 3 * 3). The direction ignores the translation, is
    // stretched to (0, 0, 3) and has to be brought back to unit length, or later hit distances
    // would be off by that factor.
    matrix.scale(1, 1, 3);
    ray.transform(matrix);
    EXPECT_EQ(ray.origin, Vec3(11, 2, 9)) << "a point";
    expectVec3Near(ray.direction, Vec3(0, 0, 1), "a direction, unmoved and renormalised");
    Mat4 turn;
    // A quarter turn about x sends (y, z) to (-z, y), so the origin (11, 2, 9) becomes (11, -9, 2)
    // and the direction +z becomes -y.
    Mat4::createRotation(Vec3(1, 0, 0), float(M_PI) / 2, &turn);
    ray.transform(turn);
    expectVec3Near(ray.origin, Vec3(11, -9, 2), "a point, turned");
    expectVec3Near(ray.direction, Vec3(0, -1, 0), "a direction, turned");

    // A box turned 45 degrees about z: along x the ray meets its corner edge at sqrt(2).
    const OBB box = turnedBox(Vec3(5, 0, 0), Vec3(1, 1, 1), float(M_PI) / 4);
    float distance = 0;
    EXPECT_TRUE(Ray(Vec3(0, 0, 0), Vec3(1, 0, 0)).intersects(box, &distance));
    EXPECT_NEAR(distance, 5 - std::sqrt(2.0f), 1e-4f);
    // The turned box reaches only sqrt(2), about 1.414, above its centre, so a ray at y = 1.5
    // passes over it. The last ray starts on the box's level but points away from it.
    EXPECT_FALSE(Ray(Vec3(0, 1.5f, 0), Vec3(1, 0, 0)).intersects(box, &distance));
    EXPECT_FALSE(Ray(Vec3(0, 0, 0), Vec3(-1, 0, 0)).intersects(box, &distance));
}

TEST(PlaneTest, NormalisesAndTellsSides)
{
    Plane plane;
    EXPECT_EQ(plane.normal, Vec3(0, 0, 1));
    EXPECT_EQ(plane.dist, 0.0f);
    // Normal and distance are both divided by the normal's length 2, which keeps the same plane, y
    // = 2. Dividing the normal alone would move it to y = 4.
    plane.initPlane(Vec3(0, 2, 0), 4);
    EXPECT_EQ(plane.normal, Vec3(0, 1, 0));
    EXPECT_EQ(plane.dist, 2.0f);
    // A point's side follows from its dot product with the normal compared with dist: y = 2 is in
    // the plane, 3 in front and 1 behind.
    EXPECT_EQ(plane.getSide(Vec3(5, 2, -1)), Plane::PointSide::IN_PLANE);
    EXPECT_EQ(plane.getSide(Vec3(0, 3, 0)), Plane::PointSide::FRONT_PLANE);
    EXPECT_EQ(plane.getSide(Vec3(0, 1, 0)), Plane::PointSide::BEHIND_PLANE);
}

// The camera asks for the director's services; they are made before the first test so that they
// do not count against its reference balance.
class FrustumTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        engine::Director::getInstance();
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
    }
};

TEST_F(FrustumTest, CullsAgainstAPerspectiveCamera)
{
    // At the origin looking down -z, 90 degrees wide, near 1, far 100.
    Camera* camera = Camera::createPerspective(90, 1, 1, 100);
    // Until initFrustum has run there are no planes to test against, and the answer is "not
    // outside", so that even a box far away would still be drawn.
    Frustum frustum;
    EXPECT_FALSE(frustum.isOutOfFrustum(AABB(Vec3(1000, 1000, 1000), Vec3(1001, 1001, 1001))))
        << "a frustum never built culls nothing";
    EXPECT_TRUE(frustum.initFrustum(camera));
    EXPECT_TRUE(frustum.initialized);

    // Every plane's normal points out of the volume: a point in the middle is behind them all.
    for (const Plane& plane : frustum.planes)
        EXPECT_EQ(plane.getSide(Vec3(0, 0, -50)), Plane::PointSide::BEHIND_PLANE);

    struct Case {
        const char* name;
        AABB box;
        bool culled;         // with the near and far planes
        bool culledWithoutZ; // with the side planes only
    };
    // At 90 degrees the half width equals the depth, so around z = -10 the sides lie near x = -10
    // and 10. The straddling box reaches in to x = -9 and stays; the one ending at x = -20 is
    // culled. The side planes meet at the eye, so a box behind it fails them even without near and
    // far. The last two rows lie within the sides and are culled by depth alone.
    const Case cases[] = {
        {"in the middle", AABB(Vec3(-1, -1, -11), Vec3(1, 1, -9)), false, false},
        {"straddling the left plane", AABB(Vec3(-15, -1, -11), Vec3(-9, 1, -9)), false, false},
        {"left of the volume", AABB(Vec3(-30, -1, -11), Vec3(-20, 1, -9)), true, true},
        {"above the volume", AABB(Vec3(-1, 20, -11), Vec3(1, 30, -9)), true, true},
        {"behind the eye", AABB(Vec3(-1, -1, 5), Vec3(1, 1, 6)), true, true},
        {"beyond far, within the sides", AABB(Vec3(-1, -1, -160), Vec3(1, 1, -150)), true, false},
        {"nearer than near", AABB(Vec3(-0.1f, -0.1f, -0.5f), Vec3(0.1f, 0.1f, -0.2f)), true, false},
    };
    for (const Case& c : cases) {
        // clipZ is read at each query, so it can be switched without building the frustum again.
        // Both values are set for every row, so no row depends on what the previous one left.
        frustum.clipZ = true;
        EXPECT_EQ(frustum.isOutOfFrustum(c.box), c.culled) << c.name;
        frustum.clipZ = false;
        EXPECT_EQ(frustum.isOutOfFrustum(c.box), c.culledWithoutZ) << c.name << " without clipZ";
    }
}

} // namespace
