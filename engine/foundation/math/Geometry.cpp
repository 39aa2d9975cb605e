// engine::Size and engine::Rect, and the brace-notation parsers of points, sizes and rectangles.
#include "foundation/math/Geometry.h"

#include <cmath>

#include "foundation/base/Utils.h"

namespace engine {

bool Size::equals(const Size& s) const
{
    // The tolerance is absolute and strict. Floats of 1 or more lie at least 2^-23 apart, so from
    // there up two different values no longer pass; the slack matters only for smaller ones. A NaN
    // dimension makes the result false.
    return std::fabs(width - s.width) < MATH_FLOAT_EPSILON &&
           std::fabs(height - s.height) < MATH_FLOAT_EPSILON;
}

bool Rect::equals(const Rect& rect) const
{
    // Compares the stored fields, not the area covered: (2, 0, -2, 1) and (0, 0, 2, 1) are not
    // equal.
    return origin.equals(rect.origin) && std::fabs(size.width - rect.size.width) < MATH_FLOAT_EPSILON &&
           std::fabs(size.height - rect.size.height) < MATH_FLOAT_EPSILON;
}

bool Rect::containsPoint(const Vec2& point) const
{
    // A negative width or height puts the maximum below the minimum, so such a rectangle contains
    // no point. A zero-sized one contains just its origin.
    return point.x >= getMinX() && point.x <= getMaxX() && point.y >= getMinY() && point.y <= getMaxY();
}

bool Rect::intersectsRect(const Rect& rect) const
{
    // Negates the four ways of lying apart. For (0, 0, 10, 10) and (10, 0, 5, 5) the test 10 < 10
    // is false, so the shared edge counts.
    return !(getMaxX() < rect.getMinX() || rect.getMaxX() < getMinX() || getMaxY() < rect.getMinY() ||
             rect.getMaxY() < getMinY());
}

namespace {

// The engine's digit-limited number reading, in the "C" locale whatever the process locale is.
float geometryParseFloat(const std::string& text)
{
    return static_cast<float>(utils::atof(text.c_str()));
}

// Splits "{a,b}" into its two number texts; false for anything else.
bool geometrySplitPair(const std::string& text, std::string& first, std::string& second)
{
    if (text.empty())
        return false;

    // Text outside the braces is skipped, which lets geometrySplitRect hand over halves with
    // spaces around them.
    const size_t open = text.find('{');
    const size_t close = text.find('}');
    if (open == std::string::npos || close == std::string::npos || close < open)
        return false;

    const std::string content = text.substr(open + 1, close - open - 1);
    // Since the first "}" ends the content, this catches a second "{", as in "{{1,2}", as well as
    // the empty "{}".
    if (content.empty() || content.find_first_of("{}") != std::string::npos)
        return false;

    // Exactly one comma is accepted, so "{1}" and "{1,2,3}" both fail.
    const size_t comma = content.find(',');
    if (comma == std::string::npos || content.find(',', comma + 1) != std::string::npos)
        return false;

    first = content.substr(0, comma);
    second = content.substr(comma + 1);
    // Tests only that both texts are present, not that they are numbers. The outputs may already
    // be written when this is false, so callers use them only on true.
    return !first.empty() && !second.empty();
}

} // namespace

Vec2 PointFromString(const std::string& str, bool* wellFormed)
{
    std::string x, y;
    const bool formed = geometrySplitPair(str, x, y);
    // Set on success and failure alike, before the early return: it is what tells a malformed text
    // from a genuine "{0,0}".
    if (wellFormed)
        *wellFormed = formed;
    if (!formed)
        return Vec2::ZERO;
    return Vec2(geometryParseFloat(x), geometryParseFloat(y));
}

Size SizeFromString(const std::string& str, bool* wellFormed)
{
    std::string width, height;
    const bool formed = geometrySplitPair(str, width, height);
    if (wellFormed)
        *wellFormed = formed;
    if (!formed)
        return Size::ZERO;
    return Size(geometryParseFloat(width), geometryParseFloat(height));
}

namespace {

// The four number texts of "{{x,y},{w,h}}"; false for anything else.
bool geometrySplitRect(const std::string& str, std::string& x, std::string& y, std::string& width,
                       std::string& height)
{
    if (str.empty())
        return false;

    const size_t open = str.find('{');
    // In "{{1,2},{3,4}}" close moves from 5 to 11 to 12, and the content between the outer braces
    // is "{1,2},{3,4}". With fewer than three closing braces it ends as npos and the text is
    // refused.
    size_t close = str.find('}');
    // The third "}" closes the outer braces of {{x,y},{w,h}}.
    for (int i = 1; i < 3 && close != std::string::npos; ++i)
        close = str.find('}', close + 1);
    if (open == std::string::npos || close == std::string::npos || close < open)
        return false;

    const std::string content = str.substr(open + 1, close - open - 1);
    const size_t pointEnd = content.find('}');
    if (pointEnd == std::string::npos)
        return false;
    // Searching from the end of the point steps over the comma inside it: in "{1,2},{3,4}" the
    // separator is at 5, not at 2.
    const size_t comma = content.find(',', pointEnd);
    if (comma == std::string::npos)
        return false;

    return geometrySplitPair(content.substr(0, comma), x, y) &&
           geometrySplitPair(content.substr(comma + 1), width, height);
}

} // namespace

Rect RectFromString(const std::string& str, bool* wellFormed)
{
    std::string x, y, width, height;
    const bool formed = geometrySplitRect(str, x, y, width, height);
    if (wellFormed)
        *wellFormed = formed;
    if (!formed)
        return Rect::ZERO;
    return Rect(geometryParseFloat(x), geometryParseFloat(y), geometryParseFloat(width),
                geometryParseFloat(height));
}

} // namespace engine
