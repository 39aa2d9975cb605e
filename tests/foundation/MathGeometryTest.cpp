// Tests of Size, Rect, the brace-notation parsers and the colour types.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>

#include "foundation/base/Types.h"
#include "foundation/math/Geometry.h"

using namespace engine;

TEST(MathGeometry, SizeAndRectComparisons)
{
    // Near 10 a float cannot hold a step of 1e-8, so both widths are the same number. The next two
    // lines test the tolerance itself: 1e-6 is outside it, and a difference of exactly
    // MATH_FLOAT_EPSILON already counts as unequal.
    EXPECT_TRUE(Size(10, 5).equals(Size(10 + 1e-8f, 5)));
    EXPECT_FALSE(Size(0, 5).equals(Size(1e-6f, 5)));
    EXPECT_FALSE(Size(0, 0).equals(Size(0, MATH_FLOAT_EPSILON))); // strict bound
    EXPECT_TRUE((Size(1, 2) + Size(3, 4)).equals(Size(4, 6)));
    EXPECT_TRUE((Size(4, 6) / 2).equals(Size(2, 3)));
    EXPECT_TRUE(Size::ZERO.equals(Size()));

    EXPECT_TRUE(Rect(1, 2, 3, 4).equals(Rect(Vec2(1, 2 + 1e-8f), Size(3, 4))));
    EXPECT_FALSE(Rect(1, 2, 3, 4).equals(Rect(1, 2, 3, 4.001f)));
    EXPECT_TRUE(Rect::ZERO.equals(Rect()));

    Rect r;
    // The origin is the minimum corner: x runs from -1 to -1 + 3 = 2, and y up to 2 + 4 = 6.
    r.setRect(-1, 2, 3, 4);
    EXPECT_EQ(-1.0f, r.getMinX());
    EXPECT_EQ(2.0f, r.getMaxX());
    EXPECT_EQ(6.0f, r.getMaxY());

    const Rect box(0, 0, 10, 10);
    struct PointCase {
        Vec2 p;
        bool inside;
    };
    // All four edges belong to the rectangle, so both (0, 0) and (10, 10) are inside, while a
    // thousandth beyond an edge is outside.
    for (const PointCase& c : {PointCase{{10, 10}, true}, PointCase{{0, 0}, true}, PointCase{{5, 10}, true},
                               PointCase{{10.001f, 5}, false}, PointCase{{5, -0.001f}, false}})
        EXPECT_EQ(c.inside, box.containsPoint(c.p)) << c.p.x << "," << c.p.y;

    struct RectCase {
        Rect other;
        bool hits;
    };
    // Touching counts as intersecting, at a corner or along an edge. The misses leave a real gap:
    // the last one covers y from -6 to -1, one unit short of the box.
    for (const RectCase& c : {RectCase{{10, 10, 5, 5}, true}, // corner contact
                              RectCase{{10.5f, 0, 5, 5}, false}, RectCase{{2, 2, 1, 1}, true}, // inside
                              RectCase{{-5, -5, 30, 30}, true},                                // around
                              RectCase{{0, 10, 10, 5}, true},                                  // edge
                              RectCase{{0, -6, 10, 5}, false}}) {
        EXPECT_EQ(c.hits, box.intersectsRect(c.other)) << c.other.origin.x << "," << c.other.origin.y;
        // The answer must not depend on which rectangle is asked.
        EXPECT_EQ(c.hits, c.other.intersectsRect(box));
    }
}

TEST(MathGeometry, PointAndSizeFromStringAcceptOnlyOneBracedPair)
{
    struct Case {
        const char* text;
        Vec2 expected;
        bool formed;
    };
    // A refused text gives zeros, but so does the last case, which is well formed with unreadable
    // numbers. Only the flag tells the two apart.
    const Case cases[] = {
        {"{3, 4}", {3, 4}, true},
        {"{-1.5,2e2}", {-1.5f, 200}, true},
        {"junk {7,8} tail", {7, 8}, true},          // text outside the braces is ignored
        {"{0.123456789,1}", {0.1234567f, 1}, true}, // digits past the seventh after the point are dropped
        {"{3,4,5}", {0, 0}, false},
        {"{3,}", {0, 0}, false},
        {"{,4}", {0, 0}, false},
        {"{}", {0, 0}, false},
        {"3,4", {0, 0}, false},
        {"}{3,4}", {0, 0}, false},
        {"{{3,4}}", {0, 0}, false},
        {"{3,4", {0, 0}, false},
        {"", {0, 0}, false},
        {"{abc,def}", {0, 0}, true}, // not numbers: read as 0
    };
    for (const Case& c : cases) {
        // The flags start at the opposite of the expected value, so a parser that never writes its
        // flag fails the case.
        bool pointFormed = !c.formed, sizeFormed = !c.formed;
        const Vec2 p = PointFromString(c.text, &pointFormed);
        EXPECT_TRUE(p == c.expected) << '"' << c.text << "\" gave " << p.x << "," << p.y;
        EXPECT_EQ(pointFormed, c.formed) << c.text;
        // The flag is optional; leaving it out must not change the parsed value.
        EXPECT_TRUE(PointFromString(c.text) == p);
        const Size s = SizeFromString(c.text, &sizeFormed);
        EXPECT_TRUE(s.width == c.expected.x && s.height == c.expected.y) << c.text;
        EXPECT_EQ(sizeFormed, c.formed) << c.text;
    }
}

TEST(MathGeometry, RectFromStringNeedsTwoBracedPairsInsideBraces)
{
    struct Case {
        const char* text;
        Rect expected;
        bool formed;
    };
    // Spaces around braces and numbers are accepted, but both inner pairs, the comma between them
    // and the outer braces are required. One bad pair refuses the whole text, so no half-filled
    // rectangle comes back.
    const Case cases[] = {
        {"{{1,2},{3,4}}", {1, 2, 3, 4}, true},
        {" { {1.5, -2} , { 30,40 } } ", {1.5f, -2, 30, 40}, true},
        {"{{1,2}}", {0, 0, 0, 0}, false},
        {"{1,2,3,4}", {0, 0, 0, 0}, false},
        {"{{1,2},{3,4,5}}", {0, 0, 0, 0}, false},
        {"{{1,2}{3,4}}", {0, 0, 0, 0}, false},
        {"{{1,2},{3}}", {0, 0, 0, 0}, false},
        {"}}}{", {0, 0, 0, 0}, false}, // closing braces before the opening one
        {"{{,},{,}}", {0, 0, 0, 0}, false},
        {"", {0, 0, 0, 0}, false},
    };
    for (const Case& c : cases) {
        bool formed = !c.formed;
        const Rect r = RectFromString(c.text, &formed);
        EXPECT_EQ(formed, c.formed) << c.text;
        EXPECT_TRUE(r.origin == c.expected.origin && r.size.width == c.expected.size.width &&
                    r.size.height == c.expected.size.height)
            << '"' << c.text << "\" gave " << r.origin.x << "," << r.origin.y << "," << r.size.width << ","
            << r.size.height;
    }

    // Long garbage is refused without reading past the text.
    const std::string longText = "{{" + std::string(1000, '9') + "." + std::string(1000, '1') + ",2},{3,4}}";
    // A thousand nines exceed the float range, so the first number may come back as infinity or as
    // a huge value. The height of 4 shows that the second pair is still read correctly after it.
    const Rect r = RectFromString(longText);
    EXPECT_TRUE(std::isinf(r.origin.x) || r.origin.x > 1e30f);
    EXPECT_EQ(4.0f, r.size.height);
}

TEST(MathGeometry, ParsersReadTheCLocaleWhateverTheProcessLocale)
{
    // Copied into a string because a later setlocale call may overwrite the text that the returned
    // pointer refers to.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    // Systems spell the locale name in either way. A failed setlocale changes nothing, so skipping
    // here leaves nothing to restore.
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8") && !std::setlocale(LC_ALL, "de_DE.utf8"))
        GTEST_SKIP() << "no locale with a decimal comma installed";

    // In this locale a parser that follows the process setting would stop at the point and read
    // 1.5 as 1.
    const Vec2 p = PointFromString("{1.5,2.25}");
    const Rect r = RectFromString("{{0.5,1},{2.75,3}}");
    // The locale belongs to the whole process, so it is restored before the checks and before
    // other tests run.
    std::setlocale(LC_ALL, previous.c_str());

    EXPECT_TRUE(p == Vec2(1.5f, 2.25f));
    EXPECT_TRUE(r.origin == Vec2(0.5f, 1) && r.size.width == 2.75f);
}

TEST(MathColor, NamedConstants)
{
    struct Case {
        const char* name;
        Color3B c3;
        Color4B c4;
        Color4F cf;
        Color3B bytes;
        Color4F floats;
    };
    // The byte and float constants are listed separately because one does not always follow from
    // the other. Orange agrees with truncation, 0.5 * 255 = 127.5 giving 127, but gray does not:
    // 0.65 * 255 = 165.75 would give 165, and its byte is 166.
    const Case cases[] = {
        {"white", Color3B::WHITE, Color4B::WHITE, Color4F::WHITE, {255, 255, 255}, {1, 1, 1, 1}},
        {"yellow", Color3B::YELLOW, Color4B::YELLOW, Color4F::YELLOW, {255, 255, 0}, {1, 1, 0, 1}},
        {"green", Color3B::GREEN, Color4B::GREEN, Color4F::GREEN, {0, 255, 0}, {0, 1, 0, 1}},
        {"blue", Color3B::BLUE, Color4B::BLUE, Color4F::BLUE, {0, 0, 255}, {0, 0, 1, 1}},
        {"red", Color3B::RED, Color4B::RED, Color4F::RED, {255, 0, 0}, {1, 0, 0, 1}},
        {"magenta", Color3B::MAGENTA, Color4B::MAGENTA, Color4F::MAGENTA, {255, 0, 255}, {1, 0, 1, 1}},
        {"black", Color3B::BLACK, Color4B::BLACK, Color4F::BLACK, {0, 0, 0}, {0, 0, 0, 1}},
        {"orange", Color3B::ORANGE, Color4B::ORANGE, Color4F::ORANGE, {255, 127, 0}, {1, 0.5f, 0, 1}},
        {"gray", Color3B::GRAY, Color4B::GRAY, Color4F::GRAY, {166, 166, 166}, {0.65f, 0.65f, 0.65f, 1}},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(c.c3 == c.bytes) << c.name;
        EXPECT_TRUE(c.c4 == Color4B(c.bytes)) << c.name; // opaque
        EXPECT_TRUE(c.cf == c.floats) << c.name;
    }
    EXPECT_TRUE(STD_STRING_EMPTY.empty());
}

TEST(MathColor, ConversionsAndMixedComparisons)
{
    // The default three-channel colour is black; the defaults with alpha are fully transparent,
    // not opaque black.
    EXPECT_TRUE(Color3B() == Color3B(0, 0, 0));
    EXPECT_TRUE(Color4B() == Color4B(0, 0, 0, 0));
    EXPECT_TRUE(Color4F() == Color4F(0, 0, 0, 0));

    EXPECT_TRUE(Color3B(Color4B(1, 2, 3, 4)) == Color3B(1, 2, 3));
    EXPECT_TRUE(Color4B(Color3B(1, 2, 3)) == Color4B(1, 2, 3, 255));
    EXPECT_TRUE(Color4B(Color4F(1, 0.5f, 0, 1)) == Color4B(255, 127, 0, 255));
    // Truncation takes 0.999 * 255 = 254.7 to 254 and 0.0039 * 255 = 0.99 to 0; rounding would
    // give 255 and 1. The zero alpha is dropped and does not darken the colour.
    EXPECT_TRUE(Color3B(Color4F(0.999f, 0.5f, 0.0039f, 0)) == Color3B(254, 127, 0)); // truncation
    EXPECT_TRUE(Color4F(Color3B(255, 51, 0)) == Color4F(1, 51 / 255.0f, 0, 1));
    EXPECT_TRUE(Color4B(1, 2, 3, 4) != Color4B(1, 2, 3, 5));

    // The two mixed equalities differ: 0.5 matches the byte 127 from the byte side only.
    const Color4F half(0.5f, 0.5f, 0.5f, 0.5f);
    // From the byte side, 0.5 * 255 = 127.5 counts as 127. From the float side, 127 / 255 is about
    // 0.498 and 128 / 255 about 0.502, so neither byte equals 0.5.
    EXPECT_TRUE(Color4B(127, 127, 127, 127) == half);
    EXPECT_FALSE(Color4B(127, 127, 127, 127) != half);
    EXPECT_FALSE(half == Color4B(127, 127, 127, 127));
    EXPECT_FALSE(half == Color4B(128, 128, 128, 128));
    EXPECT_TRUE(half != Color4B(128, 128, 128, 128));
    // Floats made from bytes compare equal in both directions; the alpha is 255 because a colour
    // without alpha converts to an opaque one.
    const Color4F exact(Color3B(10, 20, 30));
    EXPECT_TRUE(exact == Color4B(10, 20, 30, 255));
    EXPECT_TRUE(Color4B(10, 20, 30, 255) == exact);

    // Channels outside 0-1 saturate instead of wrapping.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // 1.5 and 1e30 become 255, while -0.5 and the NaN become 0.
    EXPECT_TRUE(Color4B(Color4F(1.5f, -0.5f, nan, 1e30f)) == Color4B(255, 0, 0, 255));
    // Comparing does not saturate as converting does: a red of 1.5 converts to 255 but is not
    // equal to it.
    EXPECT_FALSE(Color4B(255, 0, 0, 255) == Color4F(1.5f, 0, 0, 1));
}
