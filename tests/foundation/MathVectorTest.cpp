// Tests of the vectors and quaternions: normalisation tolerances, line intersection, packed
// colours, quaternion algebra and the approximate spherical interpolation.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "MathTestSupport.h"
#include "foundation/math/Math.h"

using namespace engine;

using test::kPi;

namespace {

bool sameBits(float a, float b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Exact spherical interpolation of unit quaternions along the shorter arc, in double.
Quaternion referenceSlerp(const Quaternion& a, Quaternion b, double t)
{
    double dot = double(a.x) * b.x + double(a.y) * b.y + double(a.z) * b.z + double(a.w) * b.w;
    if (dot < 0) {
        b = Quaternion(-b.x, -b.y, -b.z, -b.w);
        dot = -dot;
    }
    const double theta = std::acos(std::min(1.0, dot));
    const double s = std::sin(theta);
    const double ka = std::sin((1 - t) * theta) / s;
    const double kb = std::sin(t * theta) / s;
    return Quaternion(float(ka * a.x + kb * b.x), float(ka * a.y + kb * b.y), float(ka * a.z + kb * b.z),
                      float(ka * a.w + kb * b.w));
}

void expectQuatNear(const Quaternion& expected, const Quaternion& actual, float tolerance)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
    EXPECT_NEAR(expected.w, actual.w, tolerance);
}

} // namespace

TEST(MathVec2, NormalizeHonoursTheToleranceAndKeepsUnitVectors)
{
    struct Case {
        Vec2 in;
        Vec2 out;
    };
    const Case cases[] = {
        {{0, 0}, {0, 0}},           // zero stays zero (no NaN)
        {{3, 4}, {0.6f, 0.8f}},     // textbook
        {{0, -1}, {0, -1}},         // already unit
        {{1e-19f, 0}, {1, 0}},      // tiny but above the tolerance once square-rooted
        {{3e-37f, 0}, {3e-37f, 0}}, // squares underflow: left as it is
    };
    for (const Case& c : cases) {
        Vec2 v = c.in;
        v.normalize();
        EXPECT_NEAR(c.out.x, v.x, 1e-6f) << c.in.x << "," << c.in.y;
        EXPECT_NEAR(c.out.y, v.y, 1e-6f) << c.in.x << "," << c.in.y;
        EXPECT_FALSE(std::isnan(v.x) || std::isnan(v.y));
        EXPECT_TRUE(c.in.getNormalized() == v);
    }

    // A vector whose squared length is exactly 1 is returned bit for bit.
    const Vec2 unit(0.6f, 0.8f);
    if (unit.x * unit.x + unit.y * unit.y == 1.0f) {
        const Vec2 n = unit.getNormalized();
        EXPECT_TRUE(sameBits(unit.x, n.x) && sameBits(unit.y, n.y));
    }

    Vec3 zero;
    zero.normalize();
    EXPECT_TRUE(zero == Vec3::ZERO);
    Vec3 v3(0, 3, 4);
    v3.normalize();
    EXPECT_NEAR(0.6f, v3.y, 1e-7f);
    EXPECT_NEAR(0.8f, v3.z, 1e-7f);
}

TEST(MathVec2, EqualsIsStrictWithinFloatEpsilon)
{
    const Vec2 a(1, 1);
    EXPECT_TRUE(a.equals(Vec2(1 + 1e-8f, 1)));
    EXPECT_FALSE(a.equals(Vec2(1, 1 + 1e-6f)));
    // The bound itself does not count as equal.
    EXPECT_FALSE(Vec2(0, 0).equals(Vec2(MATH_FLOAT_EPSILON, 0)));
}

TEST(MathVec2, RotateByAngleIsCounterClockwiseAboutThePivot)
{
    const Vec2 r = Vec2(1, 0).rotateByAngle(Vec2::ZERO, kPi / 2);
    EXPECT_NEAR(0.0f, r.x, 1e-6f);
    EXPECT_NEAR(1.0f, r.y, 1e-6f);

    const Vec2 p = Vec2(2, 1).rotateByAngle(Vec2(1, 1), kPi);
    EXPECT_NEAR(0.0f, p.x, 1e-6f);
    EXPECT_NEAR(1.0f, p.y, 1e-6f);

    const Vec2 q = Vec2(3, 1).rotateByAngle(Vec2(1, 1), kPi / 2);
    EXPECT_NEAR(1.0f, q.x, 1e-6f);
    EXPECT_NEAR(3.0f, q.y, 1e-6f);
}

TEST(MathVec2, IsLineIntersectReportsParametersOfTheInfiniteLines)
{
    struct Case {
        Vec2 a, b, c, d;
        bool hit;
        float s, t;
    };
    const Case cases[] = {
        {{0, 0}, {2, 2}, {0, 2}, {2, 0}, true, 0.5f, 0.5f},
        // Beyond the segments: lines, not segments, are tested.
        {{0, 0}, {1, 0}, {3, -1}, {3, 1}, true, 3.0f, 0.5f},
        {{0, 0}, {1, 1}, {0, 1}, {1, 2}, false, 0, 0}, // parallel
        {{0, 0}, {1, 1}, {2, 2}, {3, 3}, false, 0, 0}, // collinear
        {{1, 1}, {1, 1}, {0, 2}, {2, 0}, false, 0, 0}, // A == B
        {{0, 0}, {2, 2}, {5, 5}, {5, 5}, false, 0, 0}, // C == D
    };
    for (const Case& c : cases) {
        float s = -99, t = -99;
        EXPECT_EQ(c.hit, Vec2::isLineIntersect(c.a, c.b, c.c, c.d, &s, &t));
        if (c.hit) {
            EXPECT_NEAR(c.s, s, 1e-6f);
            EXPECT_NEAR(c.t, t, 1e-6f);
            const Vec2 p1 = c.a + (c.b - c.a) * s;
            const Vec2 p2 = c.c + (c.d - c.c) * t;
            EXPECT_NEAR(p1.x, p2.x, 1e-5f);
            EXPECT_NEAR(p1.y, p2.y, 1e-5f);
        } else {
            EXPECT_EQ(-99, s); // outputs untouched on failure
            EXPECT_EQ(-99, t);
        }
    }
    // The outputs are optional.
    EXPECT_TRUE(Vec2::isLineIntersect({0, 0}, {2, 2}, {0, 2}, {2, 0}));
}

TEST(MathVec3Vec4, PackedColoursCrossAndClamp)
{
    const Vec4 c4 = Vec4::fromColor(0xFF000080u);
    EXPECT_EQ(1.0f, c4.x);
    EXPECT_EQ(0.0f, c4.y);
    EXPECT_EQ(0.0f, c4.z);
    EXPECT_NEAR(0.50196f, c4.w, 1e-5f);
    EXPECT_TRUE(Vec3::fromColor(0x00FF00u) == Vec3(0, 1, 0));
    // Bits above the colour are ignored.
    EXPECT_TRUE(Vec3::fromColor(0xAB0000FFu) == Vec3(0, 0, 1));

    Vec3 a(1, 0, 0);
    Vec3::cross(a, Vec3(0, 1, 0), &a); // the output may alias an operand
    EXPECT_TRUE(a == Vec3(0, 0, 1));
    Vec3 d;
    Vec3::subtract(Vec3(5, 7, 9), Vec3(1, 2, 3), &d);
    EXPECT_TRUE(d == Vec3(4, 5, 6));
    EXPECT_EQ(32.0f, Vec3::dot(Vec3(1, 2, 3), Vec3(4, 5, 6)));

    Vec4 v(-5, 0.5f, 10, 3);
    v.clamp(Vec4(0, 0, 0, 5), Vec4(1, 1, 1, 4)); // w: min 5 > max 4, max wins
    EXPECT_TRUE(v == Vec4(0, 0.5f, 1, 4));
}

TEST(MathQuaternion, InverseNormalizeAndProduct)
{
    EXPECT_TRUE(Quaternion() == Quaternion::identity());
    EXPECT_TRUE(Quaternion::identity() == Quaternion(0, 0, 0, 1));

    Quaternion zero(0, 0, 0, 0);
    EXPECT_TRUE(zero.isZero());
    EXPECT_FALSE(zero.inverse());
    EXPECT_TRUE(zero.isZero());

    Quaternion unit(0, 0, 0.6f, 0.8f);
    if (unit.x * unit.x + unit.y * unit.y + unit.z * unit.z + unit.w * unit.w == 1.0f) {
        Quaternion inv = unit;
        EXPECT_TRUE(inv.inverse());
        EXPECT_TRUE(inv == Quaternion(0, 0, -0.6f, 0.8f));
    }
    Quaternion scaled(0, 0, 0, 2);
    EXPECT_TRUE(scaled.inverse());
    EXPECT_TRUE(scaled == Quaternion(0, 0, 0, 0.5f));

    Quaternion q(1, 2, 3, 4);
    Quaternion inv = q;
    ASSERT_TRUE(inv.inverse());
    expectQuatNear(Quaternion::identity(), q * inv, 1e-6f);

    // i j = k, j i = -k; the destination may be an operand.
    Quaternion i(1, 0, 0, 0), j(0, 1, 0, 0);
    EXPECT_TRUE(i * j == Quaternion(0, 0, 1, 0));
    Quaternion::multiply(j, i, &j);
    EXPECT_TRUE(j == Quaternion(0, 0, -1, 0));

    Quaternion n(0, 0, 3, 4);
    n.normalize();
    expectQuatNear(Quaternion(0, 0, 0.6f, 0.8f), n, 1e-7f);
    Quaternion tiny(1e-7f, 0, 0, 0); // shorter than 1e-6: kept
    tiny.normalize();
    EXPECT_TRUE(tiny == Quaternion(1e-7f, 0, 0, 0));
}

TEST(MathQuaternion, AxisAngleNormalisesTheAxisAndComposes)
{
    const Quaternion q(Vec3(0, 0, 5), kPi / 2);
    expectQuatNear(Quaternion(0, 0, std::sqrt(0.5f), std::sqrt(0.5f)), q, 1e-6f);

    // A zero axis stays zero: only the scalar part is set.
    Quaternion z;
    Quaternion::createFromAxisAngle(Vec3::ZERO, kPi, &z);
    EXPECT_EQ(0.0f, z.x);
    EXPECT_EQ(0.0f, z.y);
    EXPECT_EQ(0.0f, z.z);

    // Two quarter turns make a half turn.
    const Quaternion half = q * q;
    expectQuatNear(Quaternion(0, 0, 1, 0), half, 1e-6f);

    // Round trip through a rotation matrix.
    Mat4 m;
    Mat4::createRotation(Quaternion(Vec3(1, 2, 3), 0.7f), &m);
    Quaternion back(9, 9, 9, 9);
    Quaternion::createFromRotationMatrix(m, &back);
    expectQuatNear(Quaternion(Vec3(1, 2, 3), 0.7f), back, 1e-6f);
}

TEST(MathQuaternion, LerpIsComponentWiseAndNotRenormalised)
{
    Quaternion dst;
    Quaternion::lerp(Quaternion::identity(), Quaternion(0, 0, 0, -1), 0.5f, &dst);
    EXPECT_TRUE(dst.isZero());

    const Quaternion a(0.1f, 0.2f, 0.3f, 0.4f), b(1, 2, 3, 4);
    Quaternion::lerp(a, b, 0.0f, &dst);
    EXPECT_TRUE(dst == a);
    Quaternion::lerp(a, b, 1.0f, &dst);
    EXPECT_TRUE(dst == b);
    Quaternion::lerp(a, b, 0.25f, &dst);
    expectQuatNear(Quaternion(0.325f, 0.65f, 0.975f, 1.3f), dst, 1e-6f);
}

TEST(MathQuaternion, SlerpTracksTheExactArcAndTakesTheShorterWay)
{
    const Quaternion id = Quaternion::identity();
    const Quaternion quarter(Vec3(0, 0, 1), kPi / 2);
    Quaternion dst;
    Quaternion::slerp(id, quarter, 0.5f, &dst);
    expectQuatNear(Quaternion(Vec3(0, 0, 1), kPi / 4), dst, 1e-6f);

    // End points and equal inputs are copied exactly.
    Quaternion::slerp(id, quarter, 0.0f, &dst);
    EXPECT_TRUE(dst == id);
    Quaternion::slerp(id, quarter, 1.0f, &dst);
    EXPECT_TRUE(dst == quarter);
    Quaternion::slerp(quarter, quarter, 0.3f, &dst);
    EXPECT_TRUE(dst == quarter);

    // Across the sweep of angles and parameters the approximation stays within a few float ulps
    // of the exact arc (its error grows towards opposite rotations).
    const Quaternion from(Vec3(1, 1, 0), 0.3f);
    for (float angle : {0.2f, 1.0f, 2.0f, 3.0f}) {
        const Quaternion to(Vec3(0, 1, 1), angle);
        for (float t : {0.1f, 0.25f, 0.5f, 0.75f, 0.9f}) {
            Quaternion::slerp(from, to, t, &dst);
            SCOPED_TRACE(testing::Message() << "angle " << angle << " t " << t);
            expectQuatNear(referenceSlerp(from, to, t), dst, 5e-6f);
        }
    }

    // Toward -q the interpolation folds onto the shorter arc: the same rotations as toward q,
    // with the sign of the far end.
    const Quaternion negQuarter(-quarter.x, -quarter.y, -quarter.z, -quarter.w);
    Quaternion viaNeg;
    Quaternion::slerp(id, negQuarter, 0.5f, &viaNeg);
    const Quaternion eighth(Vec3(0, 0, 1), kPi / 4);
    expectQuatNear(Quaternion(-eighth.x, -eighth.y, -eighth.z, -eighth.w), viaNeg, 1e-6f);

    // The eight-float form agrees with the value form.
    float x, y, z, w;
    Quaternion::slerp(id.x, id.y, id.z, id.w, quarter.x, quarter.y, quarter.z, quarter.w, 0.5f, &x, &y, &z,
                      &w);
    Quaternion::slerp(id, quarter, 0.5f, &dst);
    EXPECT_TRUE(Quaternion(x, y, z, w) == dst);
}
