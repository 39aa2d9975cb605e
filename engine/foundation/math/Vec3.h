// engine::Vec3: the three-component float vector of 3D positions, directions and normals.
#pragma once

#include <cmath>

#include "foundation/math/MathUtil.h"

namespace engine {

// Holds three public floats and the arithmetic on them, with no invariant between the components.
// The named operations such as add, scale and normalize change the vector in place, and the
// compound operators mostly forward to them; the binary operators and getNormalized leave their
// operands alone and return a new value. Lengths and distances are computed afresh on each call,
// so writing a component directly leaves nothing stale.
class Vec3 {
public:
    float x;
    float y;
    float z;

    constexpr Vec3() : x(0.0f), y(0.0f), z(0.0f) {}
    constexpr Vec3(float xx, float yy, float zz) : x(xx), y(yy), z(zz) {}
    constexpr Vec3(const Vec3& other) = default;
    Vec3& operator=(const Vec3& other) = default;

    // From a packed 0xRRGGBB: each byte divided by 255.
    static Vec3 fromColor(unsigned int color);

    void set(float xx, float yy, float zz)
    {
        x = xx;
        y = yy;
        z = zz;
    }
    void set(const Vec3& other) { *this = other; }
    // Exact test: -0.0 counts as zero, a tiny non-zero component does not.
    bool isZero() const { return x == 0.0f && y == 0.0f && z == 0.0f; }

    void add(const Vec3& v)
    {
        x += v.x;
        y += v.y;
        z += v.z;
    }
    void subtract(const Vec3& v)
    {
        x -= v.x;
        y -= v.y;
        z -= v.z;
    }
    // dst = a - b.
    static void subtract(const Vec3& a, const Vec3& b, Vec3* dst)
    {
        // The differences are computed before set() writes, so dst may be a or b.
        dst->set(a.x - b.x, a.y - b.y, a.z - b.z);
    }
    void scale(float s)
    {
        x *= s;
        y *= s;
        z *= s;
    }

    float dot(const Vec3& v) const { return x * v.x + y * v.y + z * v.z; }
    static float dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // this = this x v.
    void cross(const Vec3& v) { cross(*this, v, this); }
    // dst = a x b (right-handed); dst may be a or b.
    static void cross(const Vec3& a, const Vec3& b, Vec3* dst)
    {
        // Working on local copies keeps the inputs intact until the final set(), which is what
        // lets the member cross() pass this as both input and destination.
        const float va[3] = {a.x, a.y, a.z};
        const float vb[3] = {b.x, b.y, b.z};
        float out[3];
        MathUtil::crossVec3(va, vb, out);
        dst->set(out[0], out[1], out[2]);
    }

    float length() const { return std::sqrt(x * x + y * y + z * z); }
    // Skips the square root, which is enough for comparing lengths against a squared limit.
    float lengthSquared() const { return x * x + y * y + z * z; }
    float distance(const Vec3& v) const
    {
        const float dx = v.x - x;
        const float dy = v.y - y;
        const float dz = v.z - z;
        return std::sqrt(dx * dx + dy * dy + dz * dz);
    }
    float distanceSquared(const Vec3& v) const
    {
        const float dx = v.x - x;
        const float dy = v.y - y;
        const float dz = v.z - z;
        return dx * dx + dy * dy + dz * dz;
    }

    // Scales to length 1; length exactly 1 is kept bit for bit, shorter than MATH_TOLERANCE left.
    inline void normalize();
    Vec3 getNormalized() const
    {
        Vec3 v(*this);
        v.normalize();
        return v;
    }

    Vec3 operator+(const Vec3& v) const { return Vec3(x + v.x, y + v.y, z + v.z); }
    Vec3 operator-(const Vec3& v) const { return Vec3(x - v.x, y - v.y, z - v.z); }
    Vec3 operator-() const { return Vec3(-x, -y, -z); }
    Vec3 operator*(float s) const { return Vec3(x * s, y * s, z * s); }
    // No check for zero: dividing by 0 yields infinities or NaN under IEEE arithmetic.
    Vec3 operator/(float s) const { return Vec3(x / s, y / s, z / s); }
    Vec3& operator+=(const Vec3& v)
    {
        add(v);
        return *this;
    }
    Vec3& operator-=(const Vec3& v)
    {
        subtract(v);
        return *this;
    }
    Vec3& operator*=(float s)
    {
        scale(s);
        return *this;
    }
    Vec3& operator/=(float s)
    {
        x /= s;
        y /= s;
        z /= s;
        return *this;
    }
    // Exact comparison with no tolerance, so results of different calculations may differ in the
    // last bit; a NaN component makes a vector unequal even to itself.
    bool operator==(const Vec3& v) const { return x == v.x && y == v.y && z == v.z; }
    bool operator!=(const Vec3& v) const { return !(*this == v); }

    static const Vec3 ZERO;
};

// Defined outside the class because a constexpr object needs the complete type; inline allows the
// header to be included in many sources.
inline constexpr Vec3 Vec3::ZERO{0.0f, 0.0f, 0.0f};

inline Vec3 operator*(float s, const Vec3& v)
{
    return Vec3(v.x * s, v.y * s, v.z * s);
}

inline void Vec3::normalize()
{
    // Tests the squared length first, so an exact unit vector skips the root and its rounding. For
    // (0, 3, 4), n goes from 25 to 5 to 0.2, giving about (0, 0.6, 0.8).
    float n = x * x + y * y + z * z;
    if (n == 1.0f)
        return;
    n = std::sqrt(n);
    if (n < MATH_TOLERANCE)
        return;
    n = 1.0f / n;
    x *= n;
    y *= n;
    z *= n;
}

} // namespace engine
