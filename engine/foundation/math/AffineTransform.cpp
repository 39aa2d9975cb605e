// The 2D affine transform functions and the conversions between AffineTransform and Mat4.
#include "foundation/math/AffineTransform.h"

#include <algorithm>
#include <cmath>

namespace engine {

AffineTransform AffineTransformMake(float a, float b, float c, float d, float tx, float ty)
{
    AffineTransform t;
    t.a = a;
    t.b = b;
    t.c = c;
    t.d = d;
    t.tx = tx;
    t.ty = ty;
    return t;
}

// Trace: with a = 2, d = 3, tx = 10, ty = 20 and b = c = 0, the point (1, 1) becomes (2 + 10, 3 +
// 20) = (12, 23). The result is narrowed to float once per coordinate, after the whole sum.
Vec2 PointApplyAffineTransform(const Vec2& point, const AffineTransform& t)
{
    // Summed in double so that large translations do not swallow small offsets.
    const double x = static_cast<double>(t.a) * point.x + static_cast<double>(t.c) * point.y + t.tx;
    const double y = static_cast<double>(t.b) * point.x + static_cast<double>(t.d) * point.y + t.ty;
    return Vec2(static_cast<float>(x), static_cast<float>(y));
}

Vec2 PointApplyTransform(const Vec2& point, const Mat4& transform)
{
    Vec3 result;
    // With z = 0 the third column adds nothing, and w = 1 brings in the translation column. Only
    // three rows are computed, so there is no divide by w and a perspective matrix is not
    // projected here.
    transform.transformVector(point.x, point.y, 0.0f, 1.0f, &result);
    return Vec2(result.x, result.y);
}

namespace {

// The corners may come in any order, because each axis takes its own minimum and maximum; width
// and height are therefore not negative even after a rotation or mirroring. A quarter turn (a = 0,
// b = 1, c = -1, d = 0) of the rectangle (0, 0, 2, 1) gives corners (0, 0), (0, 2), (-1, 0), (-1,
// 2) and the result (-1, 0, 1, 2).
Rect affineBoundingRectOfCorners(const Vec2& p0, const Vec2& p1, const Vec2& p2, const Vec2& p3)
{
    const float minX = std::min({p0.x, p1.x, p2.x, p3.x});
    const float maxX = std::max({p0.x, p1.x, p2.x, p3.x});
    const float minY = std::min({p0.y, p1.y, p2.y, p3.y});
    const float maxY = std::max({p0.y, p1.y, p2.y, p3.y});
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

} // namespace

Rect RectApplyAffineTransform(const Rect& rect, const AffineTransform& anAffineTransform)
{
    const float left = rect.getMinX();
    const float right = rect.getMaxX();
    const float bottom = rect.getMinY();
    const float top = rect.getMaxY();
    return affineBoundingRectOfCorners(PointApplyAffineTransform(Vec2(left, bottom), anAffineTransform),
                                       PointApplyAffineTransform(Vec2(right, bottom), anAffineTransform),
                                       PointApplyAffineTransform(Vec2(left, top), anAffineTransform),
                                       PointApplyAffineTransform(Vec2(right, top), anAffineTransform));
}

Rect RectApplyTransform(const Rect& rect, const Mat4& transform)
{
    const float left = rect.getMinX();
    const float right = rect.getMaxX();
    const float bottom = rect.getMinY();
    const float top = rect.getMaxY();
    return affineBoundingRectOfCorners(PointApplyTransform(Vec2(left, bottom), transform),
                                       PointApplyTransform(Vec2(right, bottom), transform),
                                       PointApplyTransform(Vec2(left, top), transform),
                                       PointApplyTransform(Vec2(right, top), transform));
}

AffineTransform AffineTransformConcat(const AffineTransform& t1, const AffineTransform& t2)
{
    // The translation of t1 passes through the linear part of t2 before t2's own is added, so
    // order matters: move by 5 then scale by 2 gives tx = 10, scale then move gives tx = 5.
    return AffineTransformMake(t1.a * t2.a + t1.b * t2.c, t1.a * t2.b + t1.b * t2.d,
                               t1.c * t2.a + t1.d * t2.c, t1.c * t2.b + t1.d * t2.d,
                               t1.tx * t2.a + t1.ty * t2.c + t2.tx, t1.tx * t2.b + t1.ty * t2.d + t2.ty);
}

Mat4 TransformConcat(const Mat4& m1, const Mat4& m2)
{
    // The right operand reaches points first, the reverse of AffineTransformConcat: the
    // counterpart of concatenating t1, t2 there is m1 built from t2 and m2 built from t1.
    return m1 * m2;
}

AffineTransform AffineTransformInvert(const AffineTransform& t)
{
    // A singular transform has no inverse; like Mat4::getInversed, hand it back unchanged rather
    // than spreading infinities and NaNs through every point it touches.
    const float det = t.a * t.d - t.b * t.c;
    if (std::fabs(det) <= MATH_TOLERANCE)
        return t;
    // Holds the reciprocal of det. For a = d = 2, b = c = 0 and tx = 10 it is 0.25, giving a = 0.5
    // and tx = 0.25 * (-2 * 10) = -5, which takes x = 16 back to 3.
    const float determinant = 1.0f / det;
    return AffineTransformMake(determinant * t.d, -determinant * t.b, -determinant * t.c, determinant * t.a,
                               determinant * (t.c * t.ty - t.d * t.tx),
                               determinant * (t.b * t.tx - t.a * t.ty));
}

void affineTransformToMat4(const AffineTransform& t, Mat4& outMat4)
{
    float* m = outMat4.m;
    for (int k = 0; k < 16; ++k)
        m[k] = 0.0f;
    m[0] = t.a;
    m[1] = t.b;
    m[4] = t.c;
    m[5] = t.d;
    m[12] = t.tx;
    m[13] = t.ty;
    // Ones here and at m[15] pass z and w through unchanged; every earlier value of the output has
    // been overwritten.
    m[10] = 1.0f;
    m[15] = 1.0f;
}

void mat4ToAffineTransform(const Mat4& mat, AffineTransform& outAffineTransform)
{
    const float* m = mat.m;
    // Only the x and y rows of columns 0, 1 and 3 survive. Anything the matrix does with z or w is
    // dropped, so the round trip is exact only for matrices of the form affineTransformToMat4
    // writes.
    outAffineTransform = AffineTransformMake(m[0], m[1], m[4], m[5], m[12], m[13]);
}

} // namespace engine
