// engine::Device: system-font text bitmaps (size, alignment, wrapping, stroke padding, colours,
// font names and the fallback font; right-to-left and joined scripts, fallback for characters the
// font lacks, colour emoji), screen density, the accelerometer dispatcher, vibration and keeping
// the screen on.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "director/Director.h"
#include "foundation/events/EventDispatcher.h"
#include "foundation/events/EventListenerAcceleration.h"
#include "platform/Device.h"
#include "platform/linux/DeviceAccelerometer.h"

namespace {

using engine::Data;
using engine::Device;
using engine::FontDefinition;
using engine::Size;

// Carries the result of one text render from deviceRender to the checks: tightly packed rows of
// RGBA bytes, four to a pixel, with y growing downwards. Most text tests build a font with
// deviceFont, render through deviceRender, then compare sizes, raw bytes or inkBounds against a
// second render or against Device::measureText. Width and height start at -1, so a call that
// writes no size can be told from one that produced a bitmap.
struct Bitmap {
    int width = -1;
    int height = -1;
    bool premultiplied = false;
    std::vector<unsigned char> rgba;

    // Does no range check, so x and y must lie inside the bitmap. The cast widens y before the
    // multiplication. In a bitmap 10 pixels wide, (3, 2) reads byte (2 * 10 + 3) * 4 + 3 = 95.
    int alpha(int x, int y) const { return rgba[(static_cast<size_t>(y) * width + x) * 4 + 3]; }
    // Inclusive bounds of the pixels with alpha; -1 when there are none.
    void inkBounds(int& minX, int& minY, int& maxX, int& maxY) const
    {
        // The out values are reset first, so one set of variables can be reused across several
        // bitmaps without keeping old bounds.
        minX = minY = maxX = maxY = -1;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                if (alpha(x, y) == 0)
                    continue;
                // The minimum needs its own test for -1, because std::min(-1, x) would stay at -1
                // for good. The maximum needs none: the first x found is already greater than -1.
                minX = minX < 0 ? x : std::min(minX, x);
                minY = minY < 0 ? y : std::min(minY, y);
                maxX = std::max(maxX, x);
                maxY = std::max(maxY, y);
            }
        }
    }
};

// Passes the bitmap's own fields as the out parameters, so width and height show exactly what the
// call wrote or left alone. A null result leaves rgba empty, which the refusal test checks for.
Bitmap deviceRender(const char* text, const FontDefinition& def,
                    Device::TextAlign align = Device::TextAlign::TOP_LEFT)
{
    Bitmap bitmap;
    Data data =
        Device::getTextureDataForText(text, def, align, bitmap.width, bitmap.height, bitmap.premultiplied);
    // The bytes are copied into the vector, so the bitmap can be used after data is destroyed on
    // return.
    if (!data.isNull())
        bitmap.rgba.assign(data.getBytes(), data.getBytes() + data.getSize());
    return bitmap;
}

// Size::ZERO means no box: the bitmap then takes the size of the measured text. Fields not set
// here keep the defaults of FontDefinition, and tests change them on the returned copy.
FontDefinition deviceFont(int size = 20, const Size& dimensions = Size::ZERO)
{
    FontDefinition def;
    def._fontName = "DejaVu Sans";
    def._fontSize = size;
    def._dimensions = dimensions;
    return def;
}

TEST(DeviceTextTest, BitmapIsTheMeasuredTextOrTheGivenBox)
{
    const Size measured = Device::measureText("Hello", "DejaVu Sans", 20.0f, Size::ZERO);
    // Only loose lower bounds, enough to show that something was measured. The exact check is that
    // the bitmap agrees with the measurement.
    EXPECT_GT(measured.width, 30.0f);
    EXPECT_GT(measured.height, 15.0f);
    Bitmap text = deviceRender("Hello", deviceFont());
    EXPECT_EQ(text.width, static_cast<int>(measured.width));
    EXPECT_EQ(text.height, static_cast<int>(measured.height));
    EXPECT_TRUE(text.premultiplied);
    // Four bytes per pixel and no padding between rows is what the index in alpha() relies on.
    ASSERT_EQ(text.rgba.size(), static_cast<size_t>(text.width * text.height * 4));

    // An empty text in a 200 x 100 box: the box, all transparent.
    Bitmap empty = deviceRender("", deviceFont(20, Size(200, 100)));
    EXPECT_EQ(empty.width, 200);
    EXPECT_EQ(empty.height, 100);
    EXPECT_TRUE(std::all_of(empty.rgba.begin(), empty.rgba.end(), [](unsigned char v) { return v == 0; }));

    // A null text gives nothing and leaves the out values alone.
    int w = -7;
    int h = -7;
    bool premultiplied = false;
    EXPECT_TRUE(
        Device::getTextureDataForText(nullptr, deviceFont(), Device::TextAlign::CENTER, w, h, premultiplied)
            .isNull());
    EXPECT_EQ(w, -7);
    EXPECT_EQ(h, -7);
}

TEST(DeviceTextTest, BoxesAndStrokesPastTheLargestBitmapAreRefused)
{
    // Finite as a float, but far beyond what an int can hold, so a size check has to happen before
    // the conversion to pixels.
    const float huge = 3e38f;
    const float infinite = std::numeric_limits<float>::infinity();
    // Each case makes either the box or the stroke too large. The last one combines them: a side
    // of 3e38 with -1.5e38 added on both sides comes to 0, so a look at the padded size alone
    // would not notice it.
    const struct {
        const char* name;
        Size box;
        float stroke;
    } cases[] = {
        {"huge height", Size(60, huge), 0},
        {"infinite height", Size(60, infinite), 0},
        {"huge width", Size(huge, 100), 0},
        {"huge stroke", Size::ZERO, huge},
        {"infinite stroke", Size::ZERO, infinite},
        {"stroke below minus the largest side", Size(huge, huge), -huge / 2},
    };
    for (const auto& c : cases) {
        FontDefinition def = deviceFont(20, c.box);
        // The box cases carry a stroke of 0 and run with the stroke off, so their refusal can only
        // come from the box.
        def._stroke._strokeEnabled = c.stroke != 0;
        def._stroke._strokeSize = c.stroke;
        // These alignments put the text at the top, the middle and the bottom of the box. The
        // refusal must come with each of them.
        for (auto align : {Device::TextAlign::TOP_LEFT, Device::TextAlign::LEFT, Device::TextAlign::BOTTOM}) {
            // A new capture for each render, so a "refused" line logged for an earlier case cannot
            // satisfy this one.
            test::LogCapture log;
            const Bitmap bitmap = deviceRender("Hi", def, align);
            EXPECT_TRUE(bitmap.rgba.empty()) << c.name;
            EXPECT_EQ(bitmap.width, -1) << c.name;
            EXPECT_NE(log.take().find("refused"), std::string::npos) << c.name;
        }
    }
}

TEST(DeviceTextTest, VerticalAlignmentStartsTheTextLower)
{
    const Size measured = Device::measureText("Hi", "DejaVu Sans", 20.0f, Size(200, 100));
    // Whole pixels, as in the expected offsets below. With a text height of 24 in the box of 100,
    // LEFT starts at (100 - 24) / 2 = 38 and BOTTOM_LEFT at 100 - 24 = 76.
    const int th = static_cast<int>(measured.height);
    int minX = 0, top = 0, maxX = 0, maxY = 0;
    // The reference render. Its first ink row is the gap between the top of the line and the top
    // of the glyphs, and subtracting it from the other renders leaves just the shift made by the
    // alignment.
    Bitmap atTop = deviceRender("Hi", deviceFont(20, Size(200, 100)), Device::TextAlign::TOP_LEFT);
    atTop.inkBounds(minX, top, maxX, maxY);
    // inkBounds gives -1 for a bitmap without ink, which would make the differences below
    // meaningless, so the test stops here in that case.
    ASSERT_GE(top, 0);

    const struct {
        Device::TextAlign align;
        int start;
    } cases[] = {
        {Device::TextAlign::LEFT, (100 - th) / 2},
        {Device::TextAlign::BOTTOM_LEFT, 100 - th},
    };
    for (const auto& c : cases) {
        Bitmap bitmap = deviceRender("Hi", deviceFont(20, Size(200, 100)), c.align);
        int y = 0;
        bitmap.inkBounds(minX, y, maxX, maxY);
        EXPECT_EQ(y - top, c.start) << static_cast<int>(c.align);
    }

    // Horizontally: right-aligned ink ends near the right edge, left-aligned near the left.
    Bitmap right = deviceRender("Hi", deviceFont(20, Size(200, 100)), Device::TextAlign::TOP_RIGHT);
    // From here on top is only a place for the unused vertical bound; the comparisons that needed
    // its earlier value are done.
    right.inkBounds(minX, top, maxX, maxY);
    EXPECT_GT(minX, 150);
    EXPECT_GE(maxX, 190);
    Bitmap centre = deviceRender("Hi", deviceFont(20, Size(200, 100)), Device::TextAlign::TOP);
    centre.inkBounds(minX, top, maxX, maxY);
    // Dividing by 2.0 keeps half pixels. The tolerance allows for glyphs whose ink is not centred
    // in their advance width.
    EXPECT_NEAR((minX + maxX) / 2.0, 100.0, 4.0);
}

TEST(DeviceTextTest, WordsWrapAtTheBoxWidth)
{
    const Size one = Device::measureText("wrap", "DejaVu Sans", 20.0f, Size::ZERO);
    // The 20 extra pixels are less than a space and another word need, so each line holds one word
    // and the text takes three lines. The box height of 0 sets no limit on the height.
    const Size three =
        Device::measureText("wrap wrap wrap", "DejaVu Sans", 20.0f, Size(one.width + 20.0f, 0));
    EXPECT_FLOAT_EQ(three.height, 3 * one.height);
    EXPECT_LE(three.width, one.width + 20.0f);
    const Size lines = Device::measureText("a\nb\nc", "DejaVu Sans", 20.0f, Size::ZERO);
    EXPECT_FLOAT_EQ(lines.height, 3 * one.height);
    // A word wider than the box is broken between its characters.
    const Size broken = Device::measureText("wwwwwwwwww", "DejaVu Sans", 20.0f, Size(40.0f, 0));
    EXPECT_LE(broken.width, 40.0f);
    EXPECT_GT(broken.height, one.height);
}

TEST(DeviceTextTest, StrokePadsTheBitmapOnEverySide)
{
    FontDefinition def = deviceFont();
    const Bitmap plain = deviceRender("Hi", def);
    def._stroke._strokeEnabled = true;
    def._stroke._strokeSize = 1.5f;
    def._stroke._strokeColor = engine::Color3B::RED;
    const Bitmap stroked = deviceRender("Hi", def);
    // ceil(1.5) = 2 pixels on each side.
    EXPECT_EQ(stroked.width, plain.width + 4);
    EXPECT_EQ(stroked.height, plain.height + 4);
    // The stroke shows in its colour around the glyphs.
    int reddish = 0;
    for (size_t i = 0; i < stroked.rgba.size(); i += 4)
        if (stroked.rgba[i] > 200 && stroked.rgba[i + 1] < 60 && stroked.rgba[i + 3] > 200)
            ++reddish;
    EXPECT_GT(reddish, 20);
}

// Premultiplied means each colour byte is already scaled by alpha / 255. For a fully covered pixel
// at alpha 128, red is 255 * 128 / 255 = 128 and green is 128 * 128 / 255, about 64; the tolerance
// of 1 covers rounding.
TEST(DeviceTextTest, ColoursArePremultiplied)
{
    FontDefinition def = deviceFont(30);
    def._fontFillColor = engine::Color3B(255, 128, 0);
    def._fontAlpha = 128;
    const Bitmap bitmap = deviceRender("I", def);
    int solid = 0;
    for (size_t i = 0; i < bitmap.rgba.size(); i += 4) {
        // Holds on the soft edges too, where coverage lowers alpha and colour together: no
        // premultiplied channel can exceed its alpha.
        EXPECT_LE(bitmap.rgba[i], bitmap.rgba[i + 3]);
        EXPECT_EQ(bitmap.rgba[i + 2], 0);
        if (bitmap.rgba[i + 3] == 128) {
            ++solid;
            EXPECT_EQ(bitmap.rgba[i], 128);
            EXPECT_NEAR(bitmap.rgba[i + 1], 64, 1);
        }
    }
    // Without this count the loop would also pass on a bitmap with no fully covered pixels, as the
    // exact colour checks would not run.
    EXPECT_GT(solid, 10);
}

TEST(DeviceTextTest, FontNamesAreBareFamilyNamesAndUnknownOnesFallBack)
{
    const Bitmap byName = deviceRender("Text", deviceFont());
    FontDefinition path = deviceFont();
    // The directory and the extension are dropped, which leaves the same family name that
    // deviceFont uses, so the pixels must match byte for byte.
    path._fontName = "fonts/DejaVu Sans.ttf";
    EXPECT_EQ(deviceRender("Text", path).rgba, byName.rgba);
    FontDefinition unknown = deviceFont();
    unknown._fontName = "Marker Felt";
    EXPECT_EQ(deviceRender("Text", unknown).rgba, byName.rgba);
    EXPECT_NE(Device::getSystemFontPath("Helvetica").find("DejaVuSans"), std::string::npos);

    FontDefinition mono = deviceFont();
    mono._fontName = "DejaVu Sans Mono";
    // A known second family must look different. Otherwise the equalities above would also hold if
    // the font name were ignored.
    EXPECT_NE(deviceRender("Text", mono).rgba, byName.rgba);
}

// Columns [from, from + width) of a bitmap, as alpha rows.
std::vector<int> deviceColumns(const Bitmap& bitmap, int from, int width)
{
    std::vector<int> alphas;
    // Columns outside the bitmap yield -1, which no alpha value can equal, so a range that runs
    // off the edge does not match real pixels. The length of the result depends on the height, so
    // bitmaps of different heights differ as well.
    for (int y = 0; y < bitmap.height; ++y)
        for (int x = from; x < from + width; ++x)
            alphas.push_back(x >= 0 && x < bitmap.width ? bitmap.alpha(x, y) : -1);
    return alphas;
}

// Opaque pixels whose channels differ widely: only a colour glyph makes them from a white fill.
int deviceColouredPixels(const Bitmap& bitmap, int fromX = 0)
{
    // White text has equal red, green and blue at any alpha, a spread of 0, while a yellow such as
    // (250, 200, 40) has a spread of 210. Starting at fromX lets a caller skip the letters drawn
    // before an emoji.
    int coloured = 0;
    for (int y = 0; y < bitmap.height; ++y) {
        for (int x = fromX; x < bitmap.width; ++x) {
            const unsigned char* p = &bitmap.rgba[(static_cast<size_t>(y) * bitmap.width + x) * 4];
            const int spread = std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]});
            if (p[3] > 100 && spread > 80)
                ++coloured;
        }
    }
    return coloured;
}

TEST(DeviceTextTest, EveryScriptIsDrawnAtItsMeasuredSize)
{
    const struct {
        const char* name;
        const char* text;
    } cases[] = {
        {"hebrew", "\u05E9\u05DC\u05D5\u05DD"},
        {"arabic", "\u0633\u0644\u0627\u0645"},
        {"cjk and latin", "Hello \u4E16\u754C"},
        {"emoji", "\U0001F600"},
        {"mixed directions", "abc \u05E9\u05DC\u05D5\u05DD 123"},
    };
    for (const auto& c : cases) {
        const Size measured = Device::measureText(c.text, "DejaVu Sans", 20.0f, Size::ZERO);
        const Bitmap bitmap = deviceRender(c.text, deviceFont());
        EXPECT_GT(measured.width, 10.0f) << c.name;
        EXPECT_EQ(bitmap.width, static_cast<int>(measured.width)) << c.name;
        EXPECT_EQ(bitmap.height, static_cast<int>(measured.height)) << c.name;
        int minX = 0, minY = 0, maxX = 0, maxY = 0;
        // The bounds are inclusive, hence the + 1 in the check below. The limit uses integer
        // division: a bitmap 50 pixels wide needs ink across at least 37.
        bitmap.inkBounds(minX, minY, maxX, maxY);
        // The ink spans most of the measured width: nothing is dropped or drawn off the bitmap.
        EXPECT_GE(maxX - minX + 1, bitmap.width * 3 / 4) << c.name;
    }
}

TEST(DeviceTextTest, RightToLeftTextStartsAtTheRight)
{
    // Shin then lamed: read from the right, so shin is drawn at the right end.
    const char* shin = "\u05E9";
    const char* lamed = "\u05DC";
    const Bitmap word = deviceRender("\u05E9\u05DC", deviceFont(30));
    const Bitmap first = deviceRender(shin, deviceFont(30));
    const Bitmap second = deviceRender(lamed, deviceFont(30));
    // The column ranges below rest on this sum: lamed takes the first second.width columns and
    // shin the rest. If the widths did not add up, comparing the ranges would say nothing.
    ASSERT_EQ(word.width, first.width + second.width);
    EXPECT_EQ(deviceColumns(word, second.width, first.width), deviceColumns(first, 0, first.width));
    EXPECT_EQ(deviceColumns(word, 0, second.width), deviceColumns(second, 0, second.width));

    // Left alignment keeps a right-to-left line at the left edge of its box.
    int minX = 0, minY = 0, maxX = 0, maxY = 0;
    // The temporary bitmap lives until the end of the statement, and inkBounds writes into local
    // integers, so the results outlast it.
    deviceRender("\u05E9\u05DC", deviceFont(30, Size(200, 50)), Device::TextAlign::TOP_LEFT)
        .inkBounds(minX, minY, maxX, maxY);
    EXPECT_LT(minX, 5);
    deviceRender("\u05E9\u05DC", deviceFont(30, Size(200, 50)), Device::TextAlign::TOP_RIGHT)
        .inkBounds(minX, minY, maxX, maxY);
    EXPECT_GT(maxX, 190);
}

TEST(DeviceTextTest, ArabicLettersJoin)
{
    // Seen, lam, meem: joined, each takes its narrower connected form.
    const char* letters[] = {"\u0633", "\u0644", "\u0645"};
    // Sum of the widths measured one letter at a time, where no neighbour can make a letter take a
    // connected form.
    float isolated = 0.0f;
    for (const char* letter : letters)
        isolated += Device::measureText(letter, "DejaVu Sans", 30.0f, Size::ZERO).width;
    const Size joined = Device::measureText("\u0633\u0644\u0645", "DejaVu Sans", 30.0f, Size::ZERO);
    EXPECT_LT(joined.width, isolated);

    // The same letters separated by a joiner-breaking space draw differently from the word.
    const Bitmap word = deviceRender("\u0633\u0644\u0645", deviceFont(30));
    // U+200C is the zero width non-joiner. It stops the letters on either side from connecting and
    // has no width of its own, so the extra width comes from the unjoined letter forms.
    const Bitmap apart = deviceRender("\u0633\u200C\u0644\u200C\u0645", deviceFont(30));
    EXPECT_NE(word.rgba, apart.rgba);
    EXPECT_GT(apart.width, word.width);
}

TEST(DeviceTextTest, CharactersTheFontLacksComeFromAnotherFont)
{
    // Ideographs come from a CJK font, a full em wide each, not from missing-glyph boxes.
    const Size ideographs = Device::measureText("\u4E16\u754C", "DejaVu Sans", 20.0f, Size::ZERO);
    // Two ideographs of one em each at size 20 make 2 * 20 = 40 pixels.
    EXPECT_NEAR(ideographs.width, 40.0f, 1.0f);
    // The Latin run keeps DejaVu's own pixels in front of them.
    const Bitmap latin = deviceRender("Hello ", deviceFont());
    const Bitmap mixed = deviceRender("Hello \u4E16\u754C", deviceFont());
    EXPECT_NEAR(mixed.width, latin.width + 40, 1);
    int minX = 0, minY = 0, maxX = 0, maxY = 0;
    mixed.inkBounds(minX, minY, maxX, maxY);
    // The second ideograph starts about 20 pixels after the Latin run, so ink at 30 or beyond
    // shows that it was drawn and not just given space.
    EXPECT_GE(maxX, latin.width + 30);
    // CJK breaks between any two ideographs.
    const Size wrapped =
        Device::measureText("\u4E16\u754C\u4E16\u754C", "DejaVu Sans", 20.0f, Size(45.0f, 0.0f));
    // A width of 45 has room for two ideographs of 20 pixels but not for three, so four of them
    // need at least two lines.
    EXPECT_LE(wrapped.width, 45.0f);
    EXPECT_GE(wrapped.height, 2 * ideographs.height);
}

TEST(DeviceTextTest, EmojiAreDrawnInColour)
{
    FontDefinition def = deviceFont(30);
    const Bitmap emoji = deviceRender("A\U0001F600", def);
    const Bitmap letter = deviceRender("A", def);
    EXPECT_EQ(deviceColouredPixels(letter), 0);
    // Counting starts after the width of the lone letter, so the coloured pixels belong to the
    // emoji.
    EXPECT_GT(deviceColouredPixels(emoji, letter.width), 100);

    // The colour glyphs fade with the fill alpha.
    def._fontAlpha = 64;
    const Bitmap faded = deviceRender("\U0001F600", def);
    int maxAlpha = 0;
    for (size_t i = 3; i < faded.rgba.size(); i += 4)
        maxAlpha = std::max<int>(maxAlpha, faded.rgba[i]);
    // The lower bound shows that the emoji is still visible, the upper one that its alpha was
    // scaled down to the fill's 64, with 1 allowed for rounding.
    EXPECT_GT(maxAlpha, 32);
    EXPECT_LE(maxAlpha, 65);

    // A colour emoji family still draws the letters it lacks, from a text font.
    FontDefinition family = deviceFont(30);
    family._fontName = "Noto Color Emoji";
    const Bitmap both = deviceRender("Hi\U0001F600", family);
    const Bitmap hi = deviceRender("Hi", family);
    int minX = 0, minY = 0, maxX = 0, maxY = 0;
    hi.inkBounds(minX, minY, maxX, maxY);
    // A minimum of -1 would mean that the letters left no ink at all.
    EXPECT_GE(minX, 0);
    EXPECT_GT(deviceColouredPixels(both, hi.width), 100);
}

TEST(DeviceTextTest, BrokenBytesShowAndCarriageReturnsVanish)
{
    // Each pair must give identical pixels. EF BF BD is U+FFFD, the replacement character. E4 B8
    // is the start of a three-byte sequence, so its two bytes give two marks. The literals around
    // "b" are split because b is a hex digit and would otherwise be read as part of the escape
    // before it.
    const struct {
        const char* text;
        const char* same;
    } cases[] = {
        {"a\xFF"
         "b",
         "a\xEF\xBF\xBD"
         "b"},                                                      // not a lead byte
        {"a\xE4\xB8", "a\xEF\xBF\xBD\xEF\xBF\xBD"},                 // cut short: one mark per byte
        {"a\xED\xA0\x80", "a\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"}, // an encoded surrogate
        {"a\r\nb", "a\nb"},
        {"a\rb", "ab"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(deviceRender(c.text, deviceFont()).rgba, deviceRender(c.same, deviceFont()).rgba) << c.same;
    }
}

TEST(DeviceTest, DensityIsKeptAfterTheFirstQuery)
{
    // Zero clears the stored density, so the next getDPI has to work it out again instead of
    // returning a value set earlier.
    Device::setDPI(0);
    const int dpi = Device::getDPI();
    EXPECT_GE(dpi, 1);
    EXPECT_EQ(Device::getDPI(), dpi);
    Device::setDPI(326);
    EXPECT_EQ(Device::getDPI(), 326);
    // Clears the 326 again, so that it does not reach tests that run later in the same process.
    Device::setDPI(0);
}

TEST(DeviceTest, VibrationIsLoggedAndScreenSaverFollowsKeepScreenOn)
{
    test::LogCapture log;
    Device::vibrate(0.5f);
    EXPECT_EQ(log.lineCount(), 1);

    Device::setKeepScreenOn(true);
    EXPECT_TRUE(Device::isKeepScreenOn());
    // The screen saver state belongs to SDL's video subsystem, so it is checked only when that
    // subsystem is running. The flag kept by Device is checked either way.
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        EXPECT_FALSE(SDL_IsScreenSaverEnabled());
    }
    Device::setKeepScreenOn(false);
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        EXPECT_TRUE(SDL_IsScreenSaverEnabled());
    }
}

// The accelerometer closes the sensor subsystem only when it started it: one that another part
// of the program started stays running when the accelerometer is switched off.
TEST(DeviceTest, AccelerometerLeavesASensorSubsystemItDidNotStartRunning)
{
    // Starts from a known state, so that the enabling below is a real change from off to on.
    Device::setAccelerometerEnabled(false);
    // SDL counts the starts of a subsystem. This one belongs to the test, stands for another user
    // of the sensors, and is given back by the SDL_QuitSubSystem call below.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_SENSOR), 0) << SDL_GetError();
    Device::setAccelerometerEnabled(true);
    Device::setAccelerometerEnabled(false);
    EXPECT_NE(SDL_WasInit(SDL_INIT_SENSOR), 0u);
    SDL_QuitSubSystem(SDL_INIT_SENSOR);
    // The dispatcher is shared by the whole process; destroying it keeps its state from reaching
    // the next test.
    engine::CCAccelerometerDispatcher::destroySharedAccelerometerDispatcher();
}

TEST(DeviceTest, AccelerometerSamplesAreTurnedAndDispatched)
{
    using engine::CCAccelerometerDispatcher;
    std::vector<engine::Acceleration> received;
    // The callback stores a copy of each acceleration and holds received by reference, so the
    // listener must be removed before that vector goes out of scope.
    auto* listener = engine::EventListenerAcceleration::create(
        [&received](engine::Acceleration* acc, engine::Event*) { received.push_back(*acc); });
    engine::EventDispatcher* events = engine::Director::getInstance()->getEventDispatcher();
    events->addEventListenerWithFixedPriority(listener, 1);

    CCAccelerometerDispatcher* dispatcher = CCAccelerometerDispatcher::sharedAccelerometerDispatcher();
    // The motion source samples every 0.02 s until the game asks for another interval.
    EXPECT_DOUBLE_EQ(dispatcher->getAccelerometerInterval(), 0.02);
    // x and y differ in size, so a swap of the axes shows up as well as a wrong sign.
    CCAccelerometerDispatcher::Sample sample;
    sample.x = 0.1;
    sample.y = 0.2;
    sample.z = -0.9;
    sample.timestamp = 3.0;
    dispatcher->deliverSample(sample); // not enabled: nothing
    EXPECT_TRUE(received.empty());

    Device::setAccelerometerEnabled(true);
    Device::setAccelerometerInterval(0.05f);
    // The expected value is the same float literal widened to double. 0.05f is not exactly 0.05,
    // and the double literal would fail this comparison.
    EXPECT_DOUBLE_EQ(dispatcher->getAccelerometerInterval(), 0.05f);
    // Expected results of turning (0.1, 0.2) with the screen: landscape right gives (-y, x),
    // landscape left gives (y, -x), and upside down negates both. z and the timestamp pass through
    // unchanged.
    const struct {
        int orientation;
        double x, y;
    } cases[] = {
        {CCAccelerometerDispatcher::ORIENTATION_PORTRAIT, 0.1, 0.2},
        {CCAccelerometerDispatcher::ORIENTATION_LANDSCAPE_RIGHT, -0.2, 0.1},
        {CCAccelerometerDispatcher::ORIENTATION_LANDSCAPE_LEFT, 0.2, -0.1},
        {CCAccelerometerDispatcher::ORIENTATION_PORTRAIT_UPSIDE_DOWN, -0.1, -0.2},
    };
    for (const auto& c : cases) {
        // Emptied for each orientation, so the size check below proves that one sample leads to
        // exactly one event.
        received.clear();
        CCAccelerometerDispatcher::setStatusBarOrientation(c.orientation);
        dispatcher->deliverSample(sample);
        ASSERT_EQ(received.size(), 1u) << c.orientation;
        EXPECT_DOUBLE_EQ(received[0].x, c.x) << c.orientation;
        EXPECT_DOUBLE_EQ(received[0].y, c.y) << c.orientation;
        EXPECT_DOUBLE_EQ(received[0].z, -0.9);
        EXPECT_DOUBLE_EQ(received[0].timestamp, 3.0);
    }

    // An orientation the platform does not have: logged, not dispatched.
    received.clear();
    CCAccelerometerDispatcher::setStatusBarOrientation(9);
    {
        test::LogCapture log;
        dispatcher->deliverSample(sample);
        EXPECT_NE(log.take().find("unknow orientation"), std::string::npos);
    }
    EXPECT_TRUE(received.empty());

    // The orientation is set through a static call and would outlast this test, so portrait is put
    // back. It also makes sure that the last sample is held back by the disabled accelerometer and
    // not by the unknown orientation.
    CCAccelerometerDispatcher::setStatusBarOrientation(CCAccelerometerDispatcher::ORIENTATION_PORTRAIT);
    Device::setAccelerometerEnabled(false);
    dispatcher->deliverSample(sample);
    EXPECT_TRUE(received.empty());
    events->removeEventListener(listener);
    CCAccelerometerDispatcher::destroySharedAccelerometerDispatcher();
}

} // namespace
