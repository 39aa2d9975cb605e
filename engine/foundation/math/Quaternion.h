// engine::Quaternion: the rotation quaternion (x, y, z vector part, w scalar part; identity
// (0, 0, 0, 1)) of node and bone rotations, with the cheap interpolations that animation uses.
#pragma once

#include "foundation/math/Vec3.h"

namespace engine {

class Mat4;

class Quaternion {
public:
    float x;
    float y;
    float z;
    float w;

    constexpr Quaternion() : x(0.0f), y(0.0f), z(0.0f), w(1.0f) {}
    constexpr Quaternion(float xx, float yy, float zz, float ww) : x(xx), y(yy), z(zz), w(ww) {}
    // The rotation by angle (radians) about axis; the axis need not be normalised.
    Quaternion(const Vec3& axis, float angle);
    constexpr Quaternion(const Quaternion& other) = default;
    Quaternion& operator=(const Quaternion& other) = default;

    // The shared identity (0, 0, 0, 1).
    static const Quaternion& identity();
    // The shared zero quaternion (0, 0, 0, 0).
    static const Quaternion& zero();

    static void createFromAxisAngle(const Vec3& axis, float angle, Quaternion* dst);
    // The rotation part of m; dst is left untouched when m has a zero scale.
    static void createFromRotationMatrix(const Mat4& m, Quaternion* dst);

    void set(float xx, float yy, float zz, float ww)
    {
        x = xx;
        y = yy;
        z = zz;
        w = ww;
    }
    void set(const Vec3& axis, float angle) { createFromAxisAngle(axis, angle, this); }
    void set(const Quaternion& q) { *this = q; }

    // All four components exactly 0.
    bool isZero() const { return x == 0.0f && y == 0.0f && z == 0.0f && w == 0.0f; }

    // False (and unchanged) when the squared length is below 1e-6.
    bool inverse();

    // this = this x q.
    void multiply(const Quaternion& q) { multiply(*this, q, this); }
    // dst = q1 x q2 (Hamilton product); dst may be q1 or q2.
    static void multiply(const Quaternion& q1, const Quaternion& q2, Quaternion* dst)
    {
        const float nx = q1.w * q2.x + q1.x * q2.w + q1.y * q2.z - q1.z * q2.y;
        const float ny = q1.w * q2.y - q1.x * q2.z + q1.y * q2.w + q1.z * q2.x;
        const float nz = q1.w * q2.z + q1.x * q2.y - q1.y * q2.x + q1.z * q2.w;
        const float nw = q1.w * q2.w - q1.x * q2.x - q1.y * q2.y - q1.z * q2.z;
        dst->set(nx, ny, nz, nw);
    }

    // Unit length; kept as it is when already exactly unit or shorter than 1e-6.
    void normalize();
    Quaternion getNormalized() const
    {
        Quaternion q(*this);
        q.normalize();
        return q;
    }

    // Component-wise, not renormalised; t == 0 and t == 1 copy the end points exactly.
    static void lerp(const Quaternion& q1, const Quaternion& q2, float t, Quaternion* dst);
    // Spherical interpolation along the shorter arc by a polynomial approximation.
    static void slerp(const Quaternion& q1, const Quaternion& q2, float t, Quaternion* dst);
    static void slerp(float q1x, float q1y, float q1z, float q1w, float q2x, float q2y, float q2z, float q2w,
                      float t, float* dstx, float* dsty, float* dstz, float* dstw);

    Quaternion operator*(const Quaternion& q) const
    {
        Quaternion result;
        multiply(*this, q, &result);
        return result;
    }
    Quaternion& operator*=(const Quaternion& q)
    {
        multiply(q);
        return *this;
    }
    bool operator==(const Quaternion& q) const { return x == q.x && y == q.y && z == q.z && w == q.w; }
    bool operator!=(const Quaternion& q) const { return !(*this == q); }
};

} // namespace engine
