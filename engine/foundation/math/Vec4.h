// engine::Vec4: the four-component float vector of homogeneous points and shader colours.
#pragma once

#include <cmath>

namespace engine {

// Holds four public floats and treats them all alike: w takes part in sums, scaling, dot products
// and lengths just as x, y and z do. Named operations change the vector in place and the compound
// operators forward to them, while the binary operators return new values. Nothing is cached, so
// components may be written directly.
class Vec4 {
public:
    float x;
    float y;
    float z;
    float w;

    // w starts at 0 here, so a homogeneous point needs its w of 1 set explicitly.
    constexpr Vec4() : x(0.0f), y(0.0f), z(0.0f), w(0.0f) {}
    constexpr Vec4(float xx, float yy, float zz, float ww) : x(xx), y(yy), z(zz), w(ww) {}
    constexpr Vec4(const Vec4& other) = default;
    Vec4& operator=(const Vec4& other) = default;

    // From a packed 0xRRGGBBAA: each byte divided by 255.
    static Vec4 fromColor(unsigned int color);

    void set(float xx, float yy, float zz, float ww)
    {
        x = xx;
        y = yy;
        z = zz;
        w = ww;
    }
    void set(const Vec4& other) { *this = other; }

    void add(const Vec4& v)
    {
        x += v.x;
        y += v.y;
        z += v.z;
        w += v.w;
    }
    void subtract(const Vec4& v)
    {
        x -= v.x;
        y -= v.y;
        z -= v.z;
        w -= v.w;
    }
    // Scales w too, so a homogeneous point keeps the same position after the divide by w, for a
    // non-zero s.
    void scale(float s)
    {
        x *= s;
        y *= s;
        z *= s;
        w *= s;
    }
    // Per component: raised to min when below it, then lowered to max when above it (max wins
    // where min > max).
    void clamp(const Vec4& min, const Vec4& max);

    float dot(const Vec4& v) const { return x * v.x + y * v.y + z * v.z + w * v.w; }
    static float dot(const Vec4& a, const Vec4& b) { return a.dot(b); }
    float length() const { return std::sqrt(x * x + y * y + z * z + w * w); }
    float lengthSquared() const { return x * x + y * y + z * z + w * w; }
    // Includes the difference in w, so it matches the 3D distance only when both w values are
    // equal.
    float distance(const Vec4& v) const
    {
        const float dx = v.x - x, dy = v.y - y, dz = v.z - z, dw = v.w - w;
        return std::sqrt(dx * dx + dy * dy + dz * dz + dw * dw);
    }

    Vec4 operator+(const Vec4& v) const { return Vec4(x + v.x, y + v.y, z + v.z, w + v.w); }
    Vec4 operator-(const Vec4& v) const { return Vec4(x - v.x, y - v.y, z - v.z, w - v.w); }
    Vec4 operator-() const { return Vec4(-x, -y, -z, -w); }
    Vec4 operator*(float s) const { return Vec4(x * s, y * s, z * s, w * s); }
    Vec4 operator/(float s) const { return Vec4(x / s, y / s, z / s, w / s); }
    Vec4& operator+=(const Vec4& v)
    {
        add(v);
        return *this;
    }
    Vec4& operator-=(const Vec4& v)
    {
        subtract(v);
        return *this;
    }
    Vec4& operator*=(float s)
    {
        scale(s);
        return *this;
    }
    // Exact comparison, without a tolerance for rounding.
    bool operator==(const Vec4& v) const { return x == v.x && y == v.y && z == v.z && w == v.w; }
    bool operator!=(const Vec4& v) const { return !(*this == v); }
};

inline Vec4 operator*(float s, const Vec4& v)
{
    // Forwards to the member operator, so both operand orders give the same result.
    return v * s;
}

} // namespace engine
