// Out-of-line parts of engine::Quaternion: axis-angle construction, inversion, normalisation and
// the two interpolations.
#include "foundation/math/Quaternion.h"

#include <cmath>

#include "foundation/math/Mat4.h"

namespace engine {

// Builds rotations, inverts and normalises them, and blends between two of them. The axis-angle
// constructor hands its work to createFromAxisAngle, and the quaternion form of slerp unpacks its
// arguments for the component form, which holds the arithmetic. Apart from the constant objects
// behind identity() and zero(), no state is shared, so calls need no particular order. Unit length
// is the caller's concern: inverse() copes with other lengths, while slerp's polynomial assumes
// unit inputs.
Quaternion::Quaternion(const Vec3& axis, float angle) : x(0.0f), y(0.0f), z(0.0f), w(1.0f)
{
    createFromAxisAngle(axis, angle, this);
}

const Quaternion& Quaternion::identity()
{
    static const Quaternion value(0.0f, 0.0f, 0.0f, 1.0f);
    return value;
}

const Quaternion& Quaternion::zero()
{
    static const Quaternion value(0.0f, 0.0f, 0.0f, 0.0f);
    return value;
}

// Turning by pi about (0, 0, 2) normalises the axis to (0, 0, 1), and with a half angle of pi/2
// gives roughly (0, 0, 1, 0).
void Quaternion::createFromAxisAngle(const Vec3& axis, float angle, Quaternion* dst)
{
    const float halfAngle = angle * 0.5f;
    const float sinHalfAngle = std::sin(halfAngle);

    Vec3 normal(axis);
    normal.normalize();
    dst->x = normal.x * sinHalfAngle;
    dst->y = normal.y * sinHalfAngle;
    dst->z = normal.z * sinHalfAngle;
    dst->w = std::cos(halfAngle);
}

void Quaternion::createFromRotationMatrix(const Mat4& m, Quaternion* dst)
{
    m.getRotation(dst);
}

bool Quaternion::inverse()
{
    // The inverse is the conjugate divided by the squared length: (0, 0, 0, 2) has n = 4 and
    // becomes (0, 0, 0, 0.5).
    const float n = x * x + y * y + z * z + w * w;
    if (n == 1.0f) {
        x = -x;
        y = -y;
        z = -z;
        return true;
    }
    // The tolerance meets the squared length here, but the length itself in normalize().
    if (n < MATH_QUATERNION_TOLERANCE)
        return false;

    x = -x / n;
    y = -y / n;
    z = -z / n;
    w = w / n;
    return true;
}

void Quaternion::normalize()
{
    float n = x * x + y * y + z * z + w * w;
    if (n == 1.0f)
        return;
    n = std::sqrt(n);
    if (n < MATH_QUATERNION_TOLERANCE)
        return;
    n = 1.0f / n;
    x *= n;
    y *= n;
    z *= n;
    w *= n;
}

void Quaternion::lerp(const Quaternion& q1, const Quaternion& q2, float t, Quaternion* dst)
{
    if (t == 0.0f) {
        *dst = q1;
        return;
    }
    if (t == 1.0f) {
        *dst = q2;
        return;
    }
    // The signs of the inputs are not compared, so unlike slerp this may blend along the longer
    // way round.
    const float t1 = 1.0f - t;
    dst->set(q1.x * t1 + q2.x * t, q1.y * t1 + q2.y * t, q1.z * t1 + q2.z * t, q1.w * t1 + q2.w * t);
}

void Quaternion::slerp(const Quaternion& q1, const Quaternion& q2, float t, Quaternion* dst)
{
    // Components travel by value, so dst may be q1 or q2.
    slerp(q1.x, q1.y, q1.z, q1.w, q2.x, q2.y, q2.z, q2.w, t, &dst->x, &dst->y, &dst->z, &dst->w);
}

// Polynomial spherical interpolation: no trigonometry, division or square root, yet accurate to
// single precision over the whole arc. All arithmetic stays in float on purpose.
void Quaternion::slerp(float q1x, float q1y, float q1z, float q1w, float q2x, float q2y, float q2z, float q2w,
                       float t, float* dstx, float* dsty, float* dstz, float* dstw)
{
    if (t == 0.0f || (q1x == q2x && q1y == q2y && q1z == q2z && q1w == q2w)) {
        *dstx = q1x;
        *dsty = q1y;
        *dstz = q1z;
        *dstw = q1w;
        return;
    }
    if (t == 1.0f) {
        *dstx = q2x;
        *dsty = q2y;
        *dstz = q2z;
        *dstw = q2w;
        return;
    }

    const float cosTheta = q1z * q2z + (q1y * q2y + (q1x * q2x + q1w * q2w));

    // Fold onto the shorter arc.
    float alpha = cosTheta >= 0.0f ? 1.0f : -1.0f;
    // For unit inputs this is 2cos²(theta/2), between 1 and 2.
    const float halfY = 1.0f + alpha * cosTheta;

    // Splits the arc at its midpoint: f1 weighs the midpoint, f2a or f2b the nearer end. For t =
    // 0.25, f1 = 0.5, f2a = 0.5 and f2b = 0.
    float f2b = t - 0.5f;
    float u = std::fabs(f2b);
    float f2a = u - f2b;
    f2b = f2b + u;
    u = u + u;
    float f1 = 1.0f - u;

    // A quadratic first guess at 1 / (2cos(theta/2)), sharpened on the next line by one Newton
    // step for an inverse square root.
    float halfSecHalfTheta = 1.09f - (0.476537f - 0.0903321f * halfY) * halfY;
    halfSecHalfTheta = halfSecHalfTheta * (1.5f - halfY * halfSecHalfTheta * halfSecHalfTheta);
    const float versHalfTheta = 1.0f - halfY * halfSecHalfTheta;

    const float r2 = 4.409171e-5f * versHalfTheta;

    // Horner evaluation of sin(f1 * h) / (f1 * sin(h)), with h = theta/2; ratio2 does the same for
    // u.
    const float sqNotU = f1 * f1;
    float ratio1 = -0.0015873016f + (sqNotU - 16.0f) * r2;
    ratio1 = 0.033333335f + ratio1 * (sqNotU - 9.0f) * versHalfTheta;
    ratio1 = -0.33333334f + ratio1 * (sqNotU - 4.0f) * versHalfTheta;
    ratio1 = 1.0f + ratio1 * (sqNotU - 1.0f) * versHalfTheta;

    const float sqU = u * u;
    float ratio2 = -0.0015873016f + (sqU - 16.0f) * r2;
    ratio2 = 0.033333335f + ratio2 * (sqU - 9.0f) * versHalfTheta;
    ratio2 = -0.33333334f + ratio2 * (sqU - 4.0f) * versHalfTheta;
    ratio2 = 1.0f + ratio2 * (sqU - 1.0f) * versHalfTheta;

    f1 = f1 * ratio1 * halfSecHalfTheta;
    f2a = f2a * ratio2;
    f2b = f2b * ratio2;
    // The folding sign lands on q1, so q2 keeps its own sign.
    alpha = alpha * (f1 + f2a);
    const float beta = f1 + f2b;

    const float w = alpha * q1w + beta * q2w;
    const float x = alpha * q1x + beta * q2x;
    const float y = alpha * q1y + beta * q2y;
    const float z = alpha * q1z + beta * q2z;

    // One Newton step towards unit length.
    const float k = 1.5f - 0.5f * (w * w + x * x + y * y + z * z);
    *dstw = w * k;
    *dstx = x * k;
    *dsty = y * k;
    *dstz = z * k;
}

} // namespace engine
