// engine::Size and engine::Rect, the plain float size and rectangle passed around by value, and
// the parsers of the brace notation ({x,y}, {w,h}, {{x,y},{w,h}}) used in property lists.
#pragma once

#include <string>

#include "foundation/math/Vec2.h"

namespace engine {

class Size {
public:
    float width;
    float height;

    constexpr Size() : width(0.0f), height(0.0f) {}
    constexpr Size(float w, float h) : width(w), height(h) {}
    constexpr Size(const Size& other) = default;
    Size& operator=(const Size& other) = default;

    void setSize(float w, float h)
    {
        width = w;
        height = h;
    }

    Size operator+(const Size& s) const { return Size(width + s.width, height + s.height); }
    Size operator-(const Size& s) const { return Size(width - s.width, height - s.height); }
    Size operator*(float a) const { return Size(width * a, height * a); }
    // The divisor is not checked.
    Size operator/(float a) const { return Size(width / a, height / a); }

    // Both dimensions within MATH_FLOAT_EPSILON (strict).
    bool equals(const Size& s) const;

    static const Size ZERO;
};

inline constexpr Size Size::ZERO{0.0f, 0.0f};

class Rect {
public:
    Vec2 origin;
    Size size;

    constexpr Rect() : origin(), size() {}
    constexpr Rect(float x, float y, float width, float height) : origin(x, y), size(width, height) {}
    constexpr Rect(const Vec2& pos, const Size& dimension) : origin(pos), size(dimension) {}
    constexpr Rect(const Rect& other) = default;
    Rect& operator=(const Rect& other) = default;

    void setRect(float x, float y, float width, float height)
    {
        origin.set(x, y);
        size.setSize(width, height);
    }

    float getMinX() const { return origin.x; }
    float getMinY() const { return origin.y; }
    float getMaxX() const { return origin.x + size.width; }
    float getMaxY() const { return origin.y + size.height; }

    // Origins by Vec2::equals, width and height each within MATH_FLOAT_EPSILON.
    bool equals(const Rect& rect) const;
    // Edges included.
    bool containsPoint(const Vec2& point) const;
    // Rectangles that only touch along an edge or at a corner intersect.
    bool intersectsRect(const Rect& rect) const;

    static const Rect ZERO;
};

inline constexpr Rect Rect::ZERO{0.0f, 0.0f, 0.0f, 0.0f};

// Parsers of the brace notation; malformed text gives the zero point, size or rectangle, and
// `wellFormed`, when given, tells whether the text had the form. Numbers are read in the "C"
// locale whatever the process locale is.
Vec2 PointFromString(const std::string& str, bool* wellFormed = nullptr);
Size SizeFromString(const std::string& str, bool* wellFormed = nullptr);
Rect RectFromString(const std::string& str, bool* wellFormed = nullptr);

} // namespace engine
