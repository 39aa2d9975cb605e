// engine::Vec2: the two-component float vector of positions, sizes in points and 2D directions.
// Angles are radians, counter-clockwise positive.
#pragma once

#include <cmath>

#include "foundation/math/MathUtil.h"

namespace engine {

class Vec2 {
public:
    float x;
    float y;

    constexpr Vec2() : x(0.0f), y(0.0f) {}
    constexpr Vec2(float xx, float yy) : x(xx), y(yy) {}
    constexpr Vec2(const Vec2& other) = default;
    Vec2& operator=(const Vec2& other) = default;

    void set(float xx, float yy)
    {
        x = xx;
        y = yy;
    }
    void set(const Vec2& other) { *this = other; }
    bool isZero() const { return x == 0.0f && y == 0.0f; }

    void add(const Vec2& v)
    {
        x += v.x;
        y += v.y;
    }
    void subtract(const Vec2& v)
    {
        x -= v.x;
        y -= v.y;
    }
    void scale(float s)
    {
        x *= s;
        y *= s;
    }

    float dot(const Vec2& v) const { return x * v.x + y * v.y; }
    static float dot(const Vec2& a, const Vec2& b) { return a.x * b.x + a.y * b.y; }
    // The z component of the 3D cross product of (x, y, 0) and (v.x, v.y, 0).
    float cross(const Vec2& v) const { return x * v.y - y * v.x; }

    float length() const { return std::sqrt(x * x + y * y); }
    float lengthSquared() const { return x * x + y * y; }
    float distance(const Vec2& v) const
    {
        const float dx = v.x - x;
        const float dy = v.y - y;
        return std::sqrt(dx * dx + dy * dy);
    }
    float distanceSquared(const Vec2& v) const
    {
        const float dx = v.x - x;
        const float dy = v.y - y;
        return dx * dx + dy * dy;
    }

    // Scales to length 1; a vector of length exactly 1 is kept bit for bit and one shorter than
    // MATH_TOLERANCE (the zero vector included) is left as it is.
    inline void normalize();
    Vec2 getNormalized() const
    {
        Vec2 v(*this);
        v.normalize();
        return v;
    }

    // Each component within MATH_FLOAT_EPSILON (strict).
    bool equals(const Vec2& v) const
    {
        return std::fabs(x - v.x) < MATH_FLOAT_EPSILON && std::fabs(y - v.y) < MATH_FLOAT_EPSILON;
    }

    // This point turned by angle about pivot.
    Vec2 rotateByAngle(const Vec2& pivot, float angle) const;

    // Intersection of the infinite lines A-B and C-D. False for a degenerate line (A == B or
    // C == D exactly) or parallel lines, leaving S and T untouched; otherwise S and T (when
    // given) place the hit at A + S(B - A) and at C + T(D - C).
    static bool isLineIntersect(const Vec2& A, const Vec2& B, const Vec2& C, const Vec2& D,
                                float* S = nullptr, float* T = nullptr);

    Vec2 operator+(const Vec2& v) const { return Vec2(x + v.x, y + v.y); }
    Vec2 operator-(const Vec2& v) const { return Vec2(x - v.x, y - v.y); }
    Vec2 operator-() const { return Vec2(-x, -y); }
    Vec2 operator*(float s) const { return Vec2(x * s, y * s); }
    Vec2 operator/(float s) const { return Vec2(x / s, y / s); }
    Vec2& operator+=(const Vec2& v)
    {
        add(v);
        return *this;
    }
    Vec2& operator-=(const Vec2& v)
    {
        subtract(v);
        return *this;
    }
    Vec2& operator*=(float s)
    {
        scale(s);
        return *this;
    }
    Vec2& operator/=(float s)
    {
        x /= s;
        y /= s;
        return *this;
    }
    // Exact comparison; use equals for the tolerant one.
    bool operator==(const Vec2& v) const { return x == v.x && y == v.y; }
    bool operator!=(const Vec2& v) const { return !(*this == v); }

    static const Vec2 ZERO;
};

inline constexpr Vec2 Vec2::ZERO{0.0f, 0.0f};

inline Vec2 operator*(float s, const Vec2& v)
{
    return Vec2(v.x * s, v.y * s);
}

inline void Vec2::normalize()
{
    float n = x * x + y * y;
    if (n == 1.0f)
        return;
    n = std::sqrt(n);
    if (n < MATH_TOLERANCE)
        return;
    n = 1.0f / n;
    x *= n;
    y *= n;
}

} // namespace engine
