// engine::AffineTransform, the 2D affine transform (x, y) -> (a·x + c·y + tx, b·x + d·y + ty), and
// the free functions that apply it or a Mat4 to points and rectangles and convert between the two.
#pragma once

#include "foundation/math/Geometry.h"
#include "foundation/math/Mat4.h"
#include "foundation/math/Vec2.h"

namespace engine {

struct AffineTransform {
    float a = 0.0f;
    float b = 0.0f;
    float c = 0.0f;
    float d = 0.0f;
    float tx = 0.0f;
    float ty = 0.0f;
};

AffineTransform AffineTransformMake(float a, float b, float c, float d, float tx, float ty);
Vec2 PointApplyAffineTransform(const Vec2& point, const AffineTransform& t);
// The point (x, y, 0, 1) transformed; x and y of the result.
Vec2 PointApplyTransform(const Vec2& point, const Mat4& transform);
// The bounding rectangle of the four transformed corners.
Rect RectApplyAffineTransform(const Rect& rect, const AffineTransform& anAffineTransform);
Rect RectApplyTransform(const Rect& rect, const Mat4& transform);
// t1 applied first, then t2.
AffineTransform AffineTransformConcat(const AffineTransform& t1, const AffineTransform& t2);
// m1 x m2.
Mat4 TransformConcat(const Mat4& m1, const Mat4& m2);
// The inverse; a singular transform (|a·d - b·c| <= MATH_TOLERANCE) is returned unchanged.
AffineTransform AffineTransformInvert(const AffineTransform& t);
void affineTransformToMat4(const AffineTransform& t, Mat4& outMat4);
void mat4ToAffineTransform(const Mat4& mat, AffineTransform& outAffineTransform);

} // namespace engine
