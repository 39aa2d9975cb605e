// The pose maths of armatures: poses to matrices and back, and the sums and differences of poses.
#include "studio/armature/ArmatureTransformMath.h"

#include <cmath>

namespace studio {

namespace {

// Turns poses into 2D matrices and back, and adds, subtracts or re-bases poses. Both matrix types
// share one routine for the linear part and one for recovering skews and scales, so they follow
// the same conventions. Re-basing goes through matrices, while the sums and differences work
// directly on the fields. Colour, zOrder and tweenRotate are not touched by any of these
// operations.
constexpr float kHalfPi = 1.5707964f;

struct LinearPart {
    float a, b, c, d;
};

LinearPart linearPart(const BaseData& node)
{
    // A plain rotation needs one sine and one cosine instead of two of each. The result matches
    // the general formula below, because sin(skewY) is then -sin(skewX).
    if (node.skewX == -node.skewY) {
        const double sine = std::sin(static_cast<double>(node.skewX));
        const double cosine = std::cos(static_cast<double>(node.skewX));
        return {static_cast<float>(node.scaleX * cosine), static_cast<float>(-(node.scaleX * sine)),
                static_cast<float>(node.scaleY * sine), static_cast<float>(node.scaleY * cosine)};
    }
    return {static_cast<float>(node.scaleX * std::cos(static_cast<double>(node.skewY))),
            static_cast<float>(node.scaleX * std::sin(static_cast<double>(node.skewY))),
            static_cast<float>(node.scaleY * std::sin(static_cast<double>(node.skewX))),
            static_cast<float>(node.scaleY * std::cos(static_cast<double>(node.skewX)))};
}

// Skews and scales from the images of the two unit axes, taken relative to the origin's image.
void axesToNode(const engine::Vec2& xAxis, const engine::Vec2& yAxis, float tx, float ty, BaseData& node)
{
    // An unskewed y axis points at pi/2, hence the offset: a skewX of 0.5 puts the axis at pi/2 -
    // 0.5, and this line gives 0.5 back.
    node.skewX = -(std::atan2(yAxis.y, yAxis.x) - kHalfPi);
    node.skewY = std::atan2(xAxis.y, xAxis.x);
    // Lengths are never negative, so a mirrored pose does not return field for field: scaleX -1
    // with no skew comes back as scaleX 1 with skewY near pi.
    node.scaleX = std::sqrt(xAxis.x * xAxis.x + xAxis.y * xAxis.y);
    node.scaleY = std::sqrt(yAxis.x * yAxis.x + yAxis.y * yAxis.y);
    node.x = tx;
    node.y = ty;
}

} // namespace

void ArmatureTransformMath::nodeToMatrix(const BaseData& node, engine::AffineTransform& matrix)
{
    const LinearPart linear = linearPart(node);
    matrix.a = linear.a;
    matrix.b = linear.b;
    matrix.c = linear.c;
    matrix.d = linear.d;
    matrix.tx = node.x;
    matrix.ty = node.y;
}

void ArmatureTransformMath::nodeToMatrix(const BaseData& node, engine::Mat4& matrix)
{
    // Starting from a fresh Mat4 keeps old contents out of the elements not assigned below.
    matrix = engine::Mat4();
    const LinearPart linear = linearPart(node);
    matrix.m[0] = linear.a;
    matrix.m[1] = linear.b;
    matrix.m[4] = linear.c;
    matrix.m[5] = linear.d;
    matrix.m[12] = node.x;
    matrix.m[13] = node.y;
}

void ArmatureTransformMath::matrixToNode(const engine::AffineTransform& matrix, BaseData& node)
{
    const engine::Vec2 origin(matrix.tx, matrix.ty);
    // Applying the matrix to a point also adds the translation, so the origin is subtracted to
    // leave the bare axis direction.
    const engine::Vec2 yAxis = engine::PointApplyAffineTransform(engine::Vec2(0, 1), matrix) - origin;
    const engine::Vec2 xAxis = engine::PointApplyAffineTransform(engine::Vec2(1, 0), matrix) - origin;
    axesToNode(xAxis, yAxis, matrix.tx, matrix.ty, node);
}

void ArmatureTransformMath::matrixToNode(const engine::Mat4& matrix, BaseData& node)
{
    const engine::Vec2 origin(matrix.m[12], matrix.m[13]);
    const engine::Vec2 yAxis = engine::PointApplyTransform(engine::Vec2(0, 1), matrix) - origin;
    const engine::Vec2 xAxis = engine::PointApplyTransform(engine::Vec2(1, 0), matrix) - origin;
    axesToNode(xAxis, yAxis, matrix.m[12], matrix.m[13], node);
}

void ArmatureTransformMath::nodeConcat(BaseData& target, const BaseData& source)
{
    target.x += source.x;
    target.y += source.y;
    target.skewX += source.skewX;
    target.skewY += source.skewY;
    // Scales are added, not multiplied, so source normally holds offsets: 1 plus 0.2 gives 1.2,
    // while two full poses of scale 1 would give 2.
    target.scaleX += source.scaleX;
    target.scaleY += source.scaleY;
}

void ArmatureTransformMath::nodeSub(BaseData& target, const BaseData& source)
{
    target.x -= source.x;
    target.y -= source.y;
    target.skewX -= source.skewX;
    target.skewY -= source.skewY;
    target.scaleX -= source.scaleX;
    target.scaleY -= source.scaleY;
}

void ArmatureTransformMath::transformFromParent(BaseData& node, const BaseData& parent)
{
    engine::AffineTransform self;
    engine::AffineTransform parentMatrix;
    nodeToMatrix(node, self);
    nodeToMatrix(parent, parentMatrix);

    const engine::AffineTransform& m = parentMatrix;
    // This equals scaleX * scaleY * cos(skewX + skewY), so for a plain rotation it is the product
    // of the scales, and the parent's scales must not be zero.
    const float det = m.a * m.d - m.b * m.c;
    const float inverseDet = 1.0f / det;
    engine::AffineTransform inverse;
    inverse.a = inverseDet * m.d;
    inverse.b = inverseDet * -m.b;
    inverse.c = inverseDet * -m.c;
    inverse.d = inverseDet * m.a;
    // The translation is chosen so that the parent's own position maps to 0. For an unrotated
    // parent at x 10 with scale 2, tx is -5, and a node at x 30 becomes 30 * 0.5 - 5 = 10.
    inverse.tx = inverseDet * (m.c * m.ty - m.d * m.tx);
    inverse.ty = inverseDet * (m.b * m.tx - m.a * m.ty);

    // The node's own matrix applies first, then the parent's inverse. Both were built beforehand,
    // so overwriting node here is fine.
    matrixToNode(engine::AffineTransformConcat(self, inverse), node);
}

} // namespace studio
