// Tests of Mat4 (layout, builders, products, inversion, decomposition), the float kernels and the
// 2D affine transform functions.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "MathTestSupport.h"
#include "foundation/math/Math.h"

using namespace engine;

using test::kPi;

namespace {

// Values go in storage order, four per column, so the last four of a full list form the
// translation column. The array starts zeroed: a short list leaves the rest at 0, and matrixOf({})
// is the all-zero matrix. The count is not checked, so callers pass at most 16 values.
Mat4 matrixOf(std::initializer_list<float> values)
{
    float m[16] = {};
    int k = 0;
    for (float v : values)
        m[k++] = v;
    Mat4 result;
    result.set(m);
    return result;
}

// A fixed, well-conditioned matrix with every element distinct.
Mat4 sampleMatrix()
{
    // Elements 3, 7 and 11 are 0 and element 15 is 1, so this matrix is affine, with translation
    // (7, -3, 2).
    return matrixOf({2, 0.5f, -1, 0, 0.25f, 3, 0.75f, 0, -0.5f, 1, 4, 0, 7, -3, 2, 1});
}

// A general (non-affine) matrix.
Mat4 projectiveMatrix()
{
    // Elements 3, 7, 11 and 15 are 4, 1, 0.2 and 8, so code that assumed a bottom row of 0 0 0 1
    // would give different results here.
    return matrixOf({1, 2, 3, 4, -2, 1, 0.5f, 1, 0.3f, -1, 2, 0.2f, 5, 6, -7, 8});
}

void expectMatNear(const Mat4& expected, const Mat4& actual, float tolerance)
{
    for (int k = 0; k < 16; ++k)
        EXPECT_NEAR(expected.m[k], actual.m[k], tolerance) << "element " << k;
}

// Quaternions q and -q are the same rotation.
void expectSameRotation(const Quaternion& expected, const Quaternion& actual, float tolerance)
{
    // The sign of the four-component dot product tells whether the two lie in opposite halves. For
    // actual = -expected with unit length the dot is -1, so actual is negated before the
    // comparison.
    const float sign =
        (expected.x * actual.x + expected.y * actual.y + expected.z * actual.z + expected.w * actual.w) < 0
            ? -1.0f
            : 1.0f;
    EXPECT_NEAR(expected.x, sign * actual.x, tolerance);
    EXPECT_NEAR(expected.y, sign * actual.y, tolerance);
    EXPECT_NEAR(expected.z, sign * actual.z, tolerance);
    EXPECT_NEAR(expected.w, sign * actual.w, tolerance);
}

} // namespace

TEST(MathMat4, DefaultIsIdentityAndIdentityProductsAreExact)
{
    const Mat4 id;
    EXPECT_TRUE(id.isIdentity());
    EXPECT_TRUE(id == Mat4::IDENTITY);
    for (int k = 0; k < 16; ++k)
        EXPECT_EQ(k % 5 == 0 ? 1.0f : 0.0f, id.m[k]);

    // Multiplying by 1 and adding zero products is exact for these finite, nonzero values, so the
    // results are compared byte by byte, without a tolerance.
    const Mat4 m = projectiveMatrix();
    Mat4 left = m;
    left.multiply(Mat4::IDENTITY);
    EXPECT_EQ(0, std::memcmp(m.m, left.m, sizeof m.m));
    Mat4 right;
    Mat4::multiply(Mat4::IDENTITY, m, &right);
    EXPECT_EQ(0, std::memcmp(m.m, right.m, sizeof m.m));
}

TEST(MathMat4, ProductIsColumnMajorAndAllowsAliasing)
{
    const Mat4 a = projectiveMatrix();
    const Mat4 b = sampleMatrix();

    // Column j of a x b is a applied to column j of b.
    Mat4 expected;
    // Element (row i, column j) sits at 4 * j + i. For element 0 the sum is 1*2 + (-2)*0.5 +
    // 0.3*(-1) + 5*0 = 0.7. Summing in double leaves one rounding at the end.
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) {
            double sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += double(a.m[4 * k + i]) * b.m[4 * j + k];
            expected.m[4 * j + i] = float(sum);
        }
    expectMatNear(expected, a * b, 1e-4f);

    // The destination is first the left operand, then the right one. A product that wrote elements
    // while still reading its inputs would spoil the later sums.
    Mat4 inPlace = a;
    Mat4::multiply(inPlace, b, &inPlace);
    EXPECT_TRUE(inPlace == a * b);
    inPlace = b;
    Mat4::multiply(a, inPlace, &inPlace);
    EXPECT_TRUE(inPlace == a * b);
    // The right-hand argument acts first here, the reverse of AffineTransformConcat, which applies
    // its first argument first.
    EXPECT_TRUE(TransformConcat(a, b) == a * b);

    // Translate-after-scale: T x S moves the scaled point.
    Mat4 t, s;
    // The point (1, 1, 1) is scaled to (2, 3, 4) and then moved to (12, 23, 34). Moving first
    // would give (22, 63, 124), so the result pins the order.
    Mat4::createTranslation(10, 20, 30, &t);
    Mat4::createScale(2, 3, 4, &s);
    Vec3 p(1, 1, 1);
    (t * s).transformPoint(&p);
    EXPECT_TRUE(p == Vec3(12, 23, 34));
}

TEST(MathMat4, PostMultipliedTransformsApplyFirst)
{
    const Mat4 base = sampleMatrix();

    Mat4 translated = base;
    translated.translate(1, 2, 3);
    Mat4 t;
    Mat4::createTranslation(Vec3(1, 2, 3), &t);
    EXPECT_TRUE(translated == base * t);
    Vec3 moved;
    // With w = 0 the base's own translation stays out of the result, leaving the offset as seen
    // through its linear part. For x that is 2*1 + 0.25*2 - 0.5*3 = 1, and adding m[12] = 7 gives
    // 8.
    base.transformVector(1, 2, 3, 0, &moved);
    EXPECT_NEAR(moved.x + base.m[12], translated.m[12], 1e-5f);
    EXPECT_NEAR(moved.y + base.m[13], translated.m[13], 1e-5f);
    EXPECT_NEAR(moved.z + base.m[14], translated.m[14], 1e-5f);

    const Quaternion q(Vec3(0, 1, 0), 0.4f);
    Mat4 rotated = base;
    rotated.rotate(q);
    Mat4 r;
    Mat4::createRotation(q, &r);
    EXPECT_TRUE(rotated == base * r);

    Mat4 scaled = base;
    scaled.scale(Vec3(2, 3, 4));
    Mat4 s;
    Mat4::createScale(2, 3, 4, &s);
    EXPECT_TRUE(scaled == base * s);
}

TEST(MathMat4, RotationBuildersAgree)
{
    Mat4 fromAxis, fromQuat;
    // A quarter turn about z must carry +x onto +y, which fixes the direction of positive angles.
    Mat4::createRotation(Vec3(0, 0, 1), kPi / 2, &fromAxis);
    Vec3 x(1, 0, 0);
    fromAxis.transformVector(&x);
    EXPECT_NEAR(0.0f, x.x, 1e-6f);
    EXPECT_NEAR(1.0f, x.y, 1e-6f);
    EXPECT_NEAR(0.0f, x.z, 1e-6f);

    // None of these axes has unit length, so both builders must normalise. Otherwise the
    // determinant checked below would move away from 1.
    const Vec3 axes[] = {{0, 0, 5}, {1, 2, 3}, {-1, 0.5f, 0.25f}};
    for (const Vec3& axis : axes) {
        // Every element is written, whatever the matrix held before.
        Mat4::createTranslation(7, 8, 9, &fromAxis);
        Mat4::createTranslation(7, 8, 9, &fromQuat);
        Mat4::createRotation(axis, 1.1f, &fromAxis);
        Mat4::createRotation(Quaternion(axis, 1.1f), &fromQuat);
        expectMatNear(fromQuat, fromAxis, 1e-6f);
        EXPECT_NEAR(1.0f, fromAxis.determinant(), 1e-5f);
    }

    // The quaternion is used as given: a non-unit one scales as well as rotates.
    Mat4::createRotation(Quaternion(0, 0, 0, 2), &fromQuat);
    // The scalar part enters the matrix only multiplied by x, y or z, so with a zero vector part w
    // = 2 changes nothing.
    EXPECT_TRUE(fromQuat.isIdentity());
    Mat4::createRotation(Quaternion(0, 0, 1, 1), &fromQuat);
    EXPECT_EQ(-1.0f, fromQuat.m[0]); // 1 - 2·z² with z = 1

    // An axis too short to normalise is used unchanged (nearly no rotation terms).
    Mat4::createRotation(Vec3(1e-7f, 0, 0), kPi / 2, &fromAxis);
    // The diagonal still holds cos(90°) = 0, while m[6] is the sine times 1e-7. A normalised axis
    // would give 1 in both places.
    EXPECT_NEAR(0.0f, fromAxis.m[0], 1e-6f);
    EXPECT_NEAR(0.0f, fromAxis.m[6], 1e-6f);
}

TEST(MathMat4, ProjectionAndViewBuilders)
{
    // 0 and 180 degrees leave the destination untouched.
    for (float fov : {0.0f, 180.0f}) {
        // Starting from a filled matrix makes any write visible. The tangent of the half angle is
        // zero at 0 degrees and unbounded at 180, so neither angle gives a usable scale.
        Mat4 dst = sampleMatrix();
        Mat4::createPerspective(fov, 1.5f, 1, 100, &dst);
        EXPECT_TRUE(dst == sampleMatrix()) << fov;
    }

    Mat4 p = sampleMatrix();
    // With near 1 and far 3, m[10] = (3 + 1) / (1 - 3) = -2 and m[14] = 2*3*1 / (1 - 3) = -3. A
    // point at z = -1 then gets depth (2 - 3) / 1 = -1, and one at z = -3 gets (6 - 3) / 3 = 1.
    Mat4::createPerspective(90, 1, 1, 3, &p);
    EXPECT_NEAR(1.0f, p.m[0], 1e-6f);
    EXPECT_NEAR(1.0f, p.m[5], 1e-6f);
    EXPECT_FLOAT_EQ(-2.0f, p.m[10]);
    EXPECT_EQ(-1.0f, p.m[11]);
    EXPECT_FLOAT_EQ(-3.0f, p.m[14]);
    for (int k : {1, 2, 3, 4, 6, 7, 8, 9, 12, 13, 15})
        EXPECT_EQ(0.0f, p.m[k]) << k;
    Mat4::createPerspective(60, 2, 1, 3, &p);
    // The field of view is vertical: the aspect ratio divides the horizontal scale alone.
    EXPECT_NEAR(p.m[5] / 2, p.m[0], 1e-6f);

    // Orthographic: the box maps onto the cube -1..1.
    Mat4 o = sampleMatrix();
    Mat4::createOrthographicOffCenter(0, 640, 0, 960, -1024, 1024, &o);
    // The view looks down -z, so the near distance -1024 is the plane z = +1024, which maps to
    // depth -1.
    Vec3 lo(0, 0, 1024), hi(640, 960, -1024);
    o.transformPoint(&lo);
    o.transformPoint(&hi);
    EXPECT_TRUE(lo == Vec3(-1, -1, -1));
    EXPECT_TRUE(hi == Vec3(1, 1, 1));
    EXPECT_EQ(0.0f, o.m[3]);
    EXPECT_EQ(1.0f, o.m[15]);

    // Look-at: a camera on +z looking at the origin with y up.
    Mat4 view;
    // The up vector has length 3, yet the view is a pure move by -5 along z, so its length must
    // not leak into the result.
    Mat4::createLookAt(Vec3(0, 0, 5), Vec3::ZERO, Vec3(0, 3, 0), &view);
    Mat4 expected;
    expected.m[14] = -5;
    EXPECT_TRUE(view == expected);

    Mat4::createLookAt(4, 5, 6, 1, -2, 0.5f, 0, 1, 0, &view);
    Vec3 target(1, -2, 0.5f);
    view.transformPoint(&target);
    // The target must land on the -z axis at its distance from the eye, here sqrt(9 + 49 + 30.25),
    // about 9.39.
    const float distance = Vec3(4, 5, 6).distance(Vec3(1, -2, 0.5f));
    EXPECT_NEAR(0.0f, target.x, 1e-5f);
    EXPECT_NEAR(0.0f, target.y, 1e-5f);
    EXPECT_NEAR(-distance, target.z, 1e-5f);
}

TEST(MathMat4, InverseAndDeterminant)
{
    for (const Mat4& m : {sampleMatrix(), projectiveMatrix()}) {
        Mat4 inv = m;
        ASSERT_TRUE(inv.inverse());
        // The inverse is checked from both sides, and getInversed must match the in-place form
        // while leaving its source alone.
        expectMatNear(Mat4::IDENTITY, m * inv, 1e-5f);
        expectMatNear(Mat4::IDENTITY, inv * m, 1e-5f);
        EXPECT_TRUE(inv == m.getInversed());
    }

    Mat4 s;
    Mat4::createScale(2, 3, 4, &s);
    EXPECT_EQ(24.0f, s.determinant());
    // Exchanging two axes mirrors space, hence the negative determinant.
    Mat4 swapXY = matrixOf({0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    EXPECT_EQ(-1.0f, swapXY.determinant());

    // Singular: refused, left unchanged.
    const Mat4 zero = matrixOf({});
    Mat4 z = zero;
    EXPECT_FALSE(z.inverse());
    EXPECT_TRUE(z == zero);
    // The second column is twice the first, and with these small whole numbers the determinant
    // comes out as exactly 0, with no rounding residue.
    const Mat4 rankTwo = matrixOf({1, 2, 3, 0, 2, 4, 6, 0, 0, 0, 1, 0, 5, 5, 5, 1});
    EXPECT_EQ(0.0f, rankTwo.determinant());
    EXPECT_TRUE(rankTwo.getInversed() == rankTwo);
}

// The normal matrix is the upper 3 x 3 of the transposed inverse of the matrix with its
// translation cleared: on a non-affine matrix every translation element matters.
TEST(MathMat4, NormalMatrixIsTheTransposedInverseWithoutTranslation)
{
    // For this one inverse() refuses and leaves the matrix as it was, so the expected result is
    // just the transpose with the translation cleared: entry 1 is m[4] = 2.
    const Mat4 singular = matrixOf({1, 2, 3, 0, 2, 4, 6, 0, 0, 0, 1, 0, 5, 5, 5, 1});
    for (const Mat4& m : {sampleMatrix(), projectiveMatrix(), singular}) {
        Mat4 expected = m;
        expected.m[12] = expected.m[13] = expected.m[14] = 0.0f;
        expected.inverse();
        expected.transpose();
        float normal[9];
        m.getNormalMatrix(normal);
        // These storage indices skip 3, 7 and 11, because the nine outputs are packed as three
        // columns of three; normal[3] corresponds to element 4.
        const int upper[9] = {0, 1, 2, 4, 5, 6, 8, 9, 10};
        for (int i = 0; i < 9; ++i)
            EXPECT_EQ(normal[i], expected.m[upper[i]]) << "entry " << i;
    }
}

TEST(MathMat4, DecomposeRecoversScaleRotationAndTranslation)
{
    // A pure scale with a negative z: the determinant's sign lands on z.
    Mat4 s;
    Mat4::createScale(2, 3, -4, &s);
    // The nines are markers: an output that decompose failed to write would still show them.
    Vec3 scale, translation(9, 9, 9);
    Quaternion rotation(9, 9, 9, 9);
    EXPECT_TRUE(s.decompose(&scale, &rotation, &translation));
    EXPECT_TRUE(scale == Vec3(2, 3, -4));
    EXPECT_TRUE(rotation == Quaternion::identity());
    EXPECT_TRUE(translation == Vec3::ZERO);

    // T x R x S for rotations that reach every branch of the matrix-to-quaternion step
    // (positive trace and each of the three half-turn branches).
    const Quaternion rotations[] = {
        Quaternion(Vec3(1, 2, 3), 0.9f), Quaternion(Vec3(1, 0, 0), kPi),  Quaternion(Vec3(0, 1, 0), kPi),
        Quaternion(Vec3(0, 0, 1), kPi),  Quaternion(Vec3(1, 1, 0), 3.0f),
    };
    // The trace of a rotation is 1 + 2·cos(angle): about 2.24 for 0.9 radians, -1 for the half
    // turns and about -0.98 for 3.0 radians.
    for (const Quaternion& q : rotations) {
        Mat4 m;
        Mat4::createTranslation(5, -6, 7, &m);
        // Both calls multiply on the right, so the translation built first stays (5, -6, 7) and
        // the scale acts first on a point. Scaling after the rotation could leave the axes no
        // longer perpendicular, and the parts could not be recovered.
        m.rotate(q);
        m.scale(1.5f, 2, 0.5f);
        Vec3 outScale, outTranslation;
        Quaternion outRotation(9, 9, 9, 9);
        ASSERT_TRUE(m.decompose(&outScale, &outRotation, &outTranslation));
        EXPECT_TRUE(outTranslation == Vec3(5, -6, 7));
        EXPECT_NEAR(1.5f, outScale.x, 1e-5f);
        EXPECT_NEAR(2.0f, outScale.y, 1e-5f);
        EXPECT_NEAR(0.5f, outScale.z, 1e-5f);
        SCOPED_TRACE(testing::Message() << q.x << " " << q.y << " " << q.z << " " << q.w);
        expectSameRotation(q, outRotation, 1e-5f);

        // Compared directly, not up to sign: getRotation must return the very quaternion decompose
        // gave.
        Quaternion only;
        ASSERT_TRUE(m.getRotation(&only));
        EXPECT_TRUE(only == outRotation);
    }

    // Zero scale with a rotation wanted: scale and translation written, rotation untouched.
    Mat4 zero = matrixOf({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 1});
    // Earlier calls filled these outputs, so they are reset to tell written from untouched. A
    // zero-length axis has no direction from which to derive a rotation.
    scale.set(9, 9, 9);
    rotation.set(9, 9, 9, 9);
    EXPECT_FALSE(zero.decompose(&scale, &rotation, &translation));
    EXPECT_TRUE(scale == Vec3::ZERO);
    EXPECT_TRUE(rotation == Quaternion(9, 9, 9, 9));
    EXPECT_TRUE(translation == Vec3(1, 2, 3));
    // Without a rotation the same matrix decomposes.
    EXPECT_TRUE(zero.decompose(&scale, nullptr, nullptr));
    EXPECT_TRUE(zero.decompose(nullptr, nullptr, &translation));
}

TEST(MathMat4, TransformVectorIgnoresTranslationAndPointIncludesIt)
{
    Mat4 m;
    Mat4::createTranslation(10, 20, 30, &m);
    m.scale(2, 2, 2);

    Vec3 v(1, 2, 3), dst;
    m.transformVector(v, &dst);
    EXPECT_TRUE(dst == Vec3(2, 4, 6));
    m.transformPoint(v, &dst);
    EXPECT_TRUE(dst == Vec3(12, 24, 36));
    // The fourth argument weights the translation: (2, 4, 6) + 0.5 * (10, 20, 30) = (7, 14, 21).
    m.transformVector(1, 2, 3, 0.5f, &dst);
    EXPECT_TRUE(dst == Vec3(7, 14, 21));

    Vec4 h(1, 2, 3, 1);
    m.transformVector(&h);
    EXPECT_TRUE(h == Vec4(12, 24, 36, 1));
    Vec4 out;
    projectiveMatrix().transformVector(Vec4(1, 0, 0, 0), &out);
    EXPECT_TRUE(out == Vec4(1, 2, 3, 4)); // the first column

    // A 2D point is taken with z = 0 and w = 1, so the translation applies.
    EXPECT_TRUE(PointApplyTransform(Vec2(1, 2), m) == Vec2(12, 24));
}

TEST(MathUtil, KernelsAllowTheOutputToAliasAnInput)
{
    const Mat4 a = projectiveMatrix();
    const Mat4 b = sampleMatrix();

    float product[16];
    MathUtil::multiplyMatrix(a.m, b.m, product);
    float aliased[16];
    std::memcpy(aliased, a.m, sizeof aliased);
    MathUtil::multiplyMatrix(aliased, b.m, aliased);
    EXPECT_EQ(0, std::memcmp(product, aliased, sizeof product));

    // Source and destination are the same array, so a plain element-by-element copy would
    // overwrite m[1] before it reached m[4].
    float t[16];
    std::memcpy(t, a.m, sizeof t);
    MathUtil::transposeMatrix(t, t);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(a.m[4 * c + r], t[4 * r + c]);
    Mat4 twice = a;
    twice.transpose();
    twice.transpose();
    EXPECT_TRUE(twice == a);

    float scaled[16];
    MathUtil::multiplyMatrix(a.m, -2.0f, scaled);
    for (int k = 0; k < 16; ++k)
        EXPECT_EQ(a.m[k] * -2.0f, scaled[k]);

    float v[4] = {1, 1, 1, 1};
    // With an input of ones each output is a row sum: 1 - 2 + 0.3 + 5 = 4.3 for v[0]. Storing that
    // before v[3] is computed would put 4.3 in place of the first 1.
    MathUtil::transformVec4(a.m, v, v);
    EXPECT_EQ(a.m[0] + a.m[4] + a.m[8] + a.m[12], v[0]);
    EXPECT_EQ(a.m[3] + a.m[7] + a.m[11] + a.m[15], v[3]);

    float c[3] = {1, 0, 0};
    const float yAxis[3] = {0, 1, 0};
    // c[2] needs the original c[0] = 1, which becomes 0 in the result, so writing c[0] too early
    // would turn the final 1 into 0.
    MathUtil::crossVec3(c, yAxis, c);
    EXPECT_EQ(0.0f, c[0]);
    EXPECT_EQ(0.0f, c[1]);
    EXPECT_EQ(1.0f, c[2]);
}

TEST(MathAffine, PointsAndRectangles)
{
    // This maps (x, y) to (-y, x). The corners (2, 0) and (0, 1) go to (0, 2) and (-1, 0), so the
    // bounding box starts at (-1, 0) and is 1 wide and 2 high.
    const AffineTransform quarterTurn = AffineTransformMake(0, 1, -1, 0, 0, 0);
    const Rect r = RectApplyAffineTransform(Rect(0, 0, 2, 1), quarterTurn);
    EXPECT_TRUE(r.equals(Rect(-1, 0, 1, 2)));

    const AffineTransform t = AffineTransformMake(1, 0, 0, 1, 5, -5);
    EXPECT_TRUE(PointApplyAffineTransform(Vec2(1, 2), t) == Vec2(6, -3));

    // The sums are formed in double before narrowing: 2^24 + 1 + 1 stays 2^24 + 2 instead of
    // being rounded back to 2^24 at each float step.
    const AffineTransform big = AffineTransformMake(1, 0, 1, 1, 1, 0);
    EXPECT_EQ(16777218.0f, PointApplyAffineTransform(Vec2(16777216.0f, 1), big).x);

    // The matrix forms agree with the affine ones.
    const AffineTransform skew = AffineTransformMake(1.5f, 0.5f, -0.25f, 2, 3, 4);
    // The matrix starts with other contents to show that all 16 elements are written: a, b, c, d
    // land in 0, 1, 4, 5 and the translation in 12 and 13.
    Mat4 m = sampleMatrix();
    affineTransformToMat4(skew, m);
    const float expected[16] = {1.5f, 0.5f, 0, 0, -0.25f, 2, 0, 0, 0, 0, 1, 0, 3, 4, 0, 1};
    EXPECT_EQ(0, std::memcmp(expected, m.m, sizeof expected));
    EXPECT_TRUE(PointApplyTransform(Vec2(7, -2), m).equals(PointApplyAffineTransform(Vec2(7, -2), skew)));
    EXPECT_TRUE(
        RectApplyTransform(Rect(1, 2, 3, 4), m).equals(RectApplyAffineTransform(Rect(1, 2, 3, 4), skew)));

    // The six values are carried over without arithmetic, so the round trip is compared exactly.
    AffineTransform back;
    mat4ToAffineTransform(m, back);
    EXPECT_TRUE(back.a == skew.a && back.b == skew.b && back.c == skew.c && back.d == skew.d &&
                back.tx == skew.tx && back.ty == skew.ty);
}

TEST(MathAffine, ConcatAppliesTheFirstThenTheSecondAndInvertUndoes)
{
    const AffineTransform t1 = AffineTransformMake(2, 0.5f, -1, 1.5f, 3, -4);
    const AffineTransform t2 = AffineTransformMake(0, 1, -1, 0, 10, 20);
    const Vec2 p(1.25f, -2.5f);

    // t1 takes p to (8, -7.125) and t2 takes that to (17.125, 28). In the opposite order t2 would
    // first give (12.5, 21.25), so a swapped concatenation shows up.
    const Vec2 stepwise = PointApplyAffineTransform(PointApplyAffineTransform(p, t1), t2);
    const Vec2 combined = PointApplyAffineTransform(p, AffineTransformConcat(t1, t2));
    EXPECT_NEAR(stepwise.x, combined.x, 1e-5f);
    EXPECT_NEAR(stepwise.y, combined.y, 1e-5f);

    // The determinant is 2*1.5 - 0.5*(-1) = 3.5, so t1 can be undone.
    const AffineTransform inv = AffineTransformInvert(t1);
    const Vec2 round = PointApplyAffineTransform(PointApplyAffineTransform(p, t1), inv);
    EXPECT_NEAR(p.x, round.x, 1e-5f);
    EXPECT_NEAR(p.y, round.y, 1e-5f);

    // A singular transform has no inverse and comes back unchanged rather than as NaNs.
    const AffineTransform flat = AffineTransformMake(1, 2, 2, 4, 5, 6);
    // Here a*d - b*c = 1*4 - 2*2 = 0, and an inverse would have to divide by it.
    const AffineTransform notInverted = AffineTransformInvert(flat);
    EXPECT_TRUE(notInverted.a == 1 && notInverted.b == 2 && notInverted.c == 2 && notInverted.d == 4 &&
                notInverted.tx == 5 && notInverted.ty == 6);
}
