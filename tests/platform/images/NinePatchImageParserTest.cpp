// Nine-patch markers: the file-name rule, the marker-run scan along the top row and left column,
// frames inside an atlas (also stored rotated), the content scale factor and frames that do not
// lie inside the picture.
#include <gtest/gtest.h>

#include "ImageTestSupport.h"
#include "foundation/base/AutoreleasePool.h"
#include "foundation/base/FrameServices.h"
#include "platform/NinePatchImageParser.h"
#include "support/TestSupport.h"

using engine::FrameServices;
using engine::NinePatchImageParser;
using engine::Rect;
using namespace imagetest;

namespace {

// A transparent RGBA picture with opaque marker pixels.
struct Canvas {
    int width, height;
    Bytes pixels;
    Canvas(int w, int h) : width(w), height(h), pixels(size_t(w) * h * 4, 0) {}
    void mark(int x, int y, unsigned char alpha = 255) { pixels[(size_t(y) * width + x) * 4 + 3] = alpha; }
    void markRow(int y, int from, int to)
    {
        for (int x = from; x < to; ++x)
            mark(x, y);
    }
    void markColumn(int x, int from, int to)
    {
        for (int y = from; y < to; ++y)
            mark(x, y);
    }
};

void expectRect(const Rect& actual, const Rect& expected)
{
    EXPECT_FLOAT_EQ(actual.origin.x, expected.origin.x);
    EXPECT_FLOAT_EQ(actual.origin.y, expected.origin.y);
    EXPECT_FLOAT_EQ(actual.size.width, expected.size.width);
    EXPECT_FLOAT_EQ(actual.size.height, expected.size.height);
}

// The frame's services supply the content scale factor; each test installs its own.
class NinePatch : public testing::Test {
protected:
    void SetUp() override { FrameServices::install(&services); }
    void TearDown() override
    {
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
        FrameServices::install(nullptr);
    }

    FrameServices services;

    Rect parse(const Canvas& canvas, const Rect& frame, bool rotated = false)
    {
        ImageRef image;
        EXPECT_TRUE(image->initWithRawData(canvas.pixels.data(), ssize_t(canvas.pixels.size()), canvas.width,
                                           canvas.height, 8, false));
        NinePatchImageParser parser(image.get(), frame, rotated);
        return parser.parseCapInset();
    }
};

} // namespace

TEST(NinePatchName, SuffixRule)
{
    EXPECT_TRUE(NinePatchImageParser::isNinePatchImage("button.9.png"));
    EXPECT_TRUE(NinePatchImageParser::isNinePatchImage("a.9.png"));
    EXPECT_TRUE(NinePatchImageParser::isNinePatchImage("ui/dir.9/button.9.png"));
    EXPECT_FALSE(NinePatchImageParser::isNinePatchImage(".9.png"));
    EXPECT_FALSE(NinePatchImageParser::isNinePatchImage("button.9.PNG"));
    EXPECT_FALSE(NinePatchImageParser::isNinePatchImage("button.png"));
    EXPECT_FALSE(NinePatchImageParser::isNinePatchImage(""));
}

TEST_F(NinePatch, MarkerRunsGiveTheInsetsKeepsSingletons)
{
    struct Case {
        const char* what;
        int topFrom, topTo;   // opaque run on the top row, [from, to)
        int leftFrom, leftTo; // opaque run on the left column
        Rect expected;
    };
    // Runs reaching the end of their line have no end (0), as have lines without a run.
    const Case cases[] = {
        {"middle runs", 3, 7, 2, 5, Rect(3, 2, 4, 3)},
        {"no runs", 0, 0, 0, 0, Rect(0, 0, 0, 0)},
        {"top run to the end", 3, 10, 2, 5, Rect(3, 2, -3, 3)},
        {"runs from the corner", 0, 4, 0, 6, Rect(0, 0, 4, 6)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Canvas canvas(10, 8);
        canvas.markRow(0, c.topFrom, c.topTo);
        canvas.markColumn(0, c.leftFrom, c.leftTo);
        expectRect(parse(canvas, Rect(0, 0, 10, 8)), c.expected);
    }
}

TEST_F(NinePatch, InsetsAreInPointsKeepsSingletons)
{
    services.contentScaleFactor = 2.0f;
    Canvas canvas(20, 20);
    canvas.markRow(0, 4, 14);
    canvas.markColumn(0, 6, 14);
    expectRect(parse(canvas, Rect(0, 0, 20, 20)), Rect(2, 3, 5, 4));
}

TEST_F(NinePatch, FramesInsideAnAtlasPlainAndRotatedKeepsSingletons)
{
    // A 6 x 5 nine-patch picture: top markers at x 2-3, left markers at y 1-2.
    const int w = 6, h = 5;
    auto marked = [](int x, int y) {
        return (y == 0 && (x == 2 || x == 3)) || (x == 0 && (y == 1 || y == 2));
    };
    Canvas atlas(20, 16);
    // Plain at (3, 4).
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (marked(x, y))
                atlas.mark(3 + x, 4 + y);
    // Rotated a quarter turn clockwise at (12, 2): picture pixel (x, y) lands on (h - 1 - y, x).
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (marked(x, y))
                atlas.mark(12 + (h - 1 - y), 2 + x);
    const Rect expected(2, 1, 2, 2);
    expectRect(parse(atlas, Rect(3, 4, w, h)), expected);
    expectRect(parse(atlas, Rect(12, 2, w, h), true), expected);
}

TEST_F(NinePatch, DecodedNinePatchFileKeepsSingletons)
{
    ImageRef image;
    ASSERT_TRUE(image->initWithImageFile(fixturePath("button.9.png")));
    NinePatchImageParser parser;
    parser.setSpriteFrameInfo(image.get(), Rect(0, 0, float(image->getWidth()), float(image->getHeight())),
                              false);
    expectRect(parser.parseCapInset(), Rect(4, 3, 4, 3));
}

TEST_F(NinePatch, FramesOutsideThePixelsGiveNoInsetsKeepsSingletons)
{
    Canvas canvas(8, 8);
    canvas.markRow(0, 2, 4);
    ImageRef image;
    ASSERT_TRUE(image->initWithRawData(canvas.pixels.data(), ssize_t(canvas.pixels.size()), 8, 8, 8, false));
    struct Case {
        Rect frame;
        bool rotated;
    };
    // The third frame would fit unrotated; rotated it covers 4 x 8 pixels from y 2.
    for (const Case c : {Case{Rect(4, 0, 8, 8), false}, Case{Rect(-1, 0, 4, 4), false},
                         Case{Rect(0, 2, 8, 4), true}, Case{Rect(0, 0, 1e9f, 1e9f), false}}) {
        test::LogCapture logs;
        NinePatchImageParser parser(image.get(), c.frame, c.rotated);
        expectRect(parser.parseCapInset(), Rect::ZERO);
        EXPECT_EQ(logs.lineCount(), 1);
    }
    // An empty frame or no image: nothing to read, nothing to say.
    test::LogCapture logs;
    expectRect(NinePatchImageParser(image.get(), Rect::ZERO, false).parseCapInset(), Rect::ZERO);
    expectRect(NinePatchImageParser().parseCapInset(), Rect::ZERO);
    EXPECT_EQ(logs.lineCount(), 0);
}
