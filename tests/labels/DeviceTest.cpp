// engine::Device: system-font text bitmaps (size, alignment, wrapping, stroke padding, colours,
// font names and the fallback font), screen density, the accelerometer dispatcher, vibration and
// keeping the screen on.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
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

struct Bitmap {
    // Stays -1 when a render gives nothing, since the call then leaves its out values alone.
    int width = -1;
    int height = -1;
    bool premultiplied = false;
    std::vector<unsigned char> rgba;

    // Four bytes a pixel, alpha last, with rows packed without padding. The coordinates are not
    // checked, so they must lie inside the bitmap.
    int alpha(int x, int y) const { return rgba[(static_cast<size_t>(y) * width + x) * 4 + 3]; }
    // Inclusive bounds of the pixels with alpha; -1 when there are none.
    void inkBounds(int& minX, int& minY, int& maxX, int& maxY) const
    {
        // With -1 as the start, the maxima need no special case, since any coordinate is larger.
        // The minima do: std::min would keep the -1 for good.
        minX = minY = maxX = maxY = -1;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                // Any alpha above 0 counts as ink, so the faint pixels at a glyph's edge widen the
                // bounds too.
                if (alpha(x, y) == 0)
                    continue;
                minX = minX < 0 ? x : std::min(minX, x);
                minY = minY < 0 ? y : std::min(minY, y);
                maxX = std::max(maxX, x);
                maxY = std::max(maxY, y);
            }
        }
    }
};

Bitmap deviceRender(const char* text, const FontDefinition& def,
                    Device::TextAlign align = Device::TextAlign::TOP_LEFT)
{
    Bitmap bitmap;
    Data data =
        Device::getTextureDataForText(text, def, align, bitmap.width, bitmap.height, bitmap.premultiplied);
    // The bytes are copied, so the bitmap outlives the Data. A null result leaves rgba empty.
    if (!data.isNull())
        bitmap.rgba.assign(data.getBytes(), data.getBytes() + data.getSize());
    return bitmap;
}

// Dimensions of zero mean no box: the bitmap then takes the size of the text.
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
    // Loose lower limits, enough to tell real text from an empty measure without fixing the exact
    // metrics of the font.
    EXPECT_GT(measured.width, 30.0f);
    EXPECT_GT(measured.height, 15.0f);
    Bitmap text = deviceRender("Hello", deviceFont());
    EXPECT_EQ(text.width, static_cast<int>(measured.width));
    EXPECT_EQ(text.height, static_cast<int>(measured.height));
    EXPECT_TRUE(text.premultiplied);
    // Exactly four bytes for each pixel, the layout that alpha() relies on.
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

TEST(DeviceTextTest, VerticalAlignmentStartsTheTextLower)
{
    const Size measured = Device::measureText("Hi", "DejaVu Sans", 20.0f, Size(200, 100));
    const int th = static_cast<int>(measured.height);
    int minX = 0, top = 0, maxX = 0, maxY = 0;
    Bitmap atTop = deviceRender("Hi", deviceFont(20, Size(200, 100)), Device::TextAlign::TOP_LEFT);
    atTop.inkBounds(minX, top, maxX, maxY);
    // A negative top would mean no ink at all, and the differences below would say nothing.
    ASSERT_GE(top, 0);

    // The start is where the text block begins in the 100-pixel box. Were the text 24 high, it
    // would be (100 - 24) / 2 = 38 when centred and 100 - 24 = 76 at the bottom.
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
        // Ink begins a little below the top of its line. That gap is the same in both bitmaps, so
        // subtracting the top-aligned row leaves only the shift of the block.
        EXPECT_EQ(y - top, c.start) << static_cast<int>(c.align);
    }

    // Horizontally: right-aligned ink ends near the right edge, left-aligned near the left.
    Bitmap right = deviceRender("Hi", deviceFont(20, Size(200, 100)), Device::TextAlign::TOP_RIGHT);
    right.inkBounds(minX, top, maxX, maxY);
    EXPECT_GT(minX, 150);
    EXPECT_GE(maxX, 190);
    Bitmap centre = deviceRender("Hi", deviceFont(20, Size(200, 100)), Device::TextAlign::TOP);
    centre.inkBounds(minX, top, maxX, maxY);
    // The tolerance allows for the unequal blank space beside the first and last glyphs.
    EXPECT_NEAR((minX + maxX) / 2.0, 100.0, 4.0);
}

TEST(DeviceTextTest, WordsWrapAtTheBoxWidth)
{
    const Size one = Device::measureText("wrap", "DejaVu Sans", 20.0f, Size::ZERO);
    // The box holds one word and 20 pixels more, too little for a second word, so each word gets
    // its own line. The height of 0 sets no limit.
    const Size three =
        Device::measureText("wrap wrap wrap", "DejaVu Sans", 20.0f, Size(one.width + 20.0f, 0));
    EXPECT_FLOAT_EQ(three.height, 3 * one.height);
    EXPECT_LE(three.width, one.width + 20.0f);
    // Line breaks in the text count even without a box, and a line is as high whatever letters it
    // holds.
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
    // Rendered before the stroke is switched on, as the size to compare with.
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
    // High red and alpha pick out the stroke, and green below 60 keeps white or grey pixels from
    // being counted.
    for (size_t i = 0; i < stroked.rgba.size(); i += 4)
        if (stroked.rgba[i] > 200 && stroked.rgba[i + 1] < 60 && stroked.rgba[i + 3] > 200)
            ++reddish;
    EXPECT_GT(reddish, 20);
}

TEST(DeviceTextTest, ColoursArePremultiplied)
{
    FontDefinition def = deviceFont(30);
    // At alpha 128 full red becomes 128 and the green 128 * 128 / 255, about 64, while blue stays
    // 0.
    def._fontFillColor = engine::Color3B(255, 128, 0);
    def._fontAlpha = 128;
    const Bitmap bitmap = deviceRender("I", def);
    int solid = 0;
    for (size_t i = 0; i < bitmap.rgba.size(); i += 4) {
        // In premultiplied data no colour can exceed its alpha, and this holds for partly covered
        // edge pixels as well.
        EXPECT_LE(bitmap.rgba[i], bitmap.rgba[i + 3]);
        EXPECT_EQ(bitmap.rgba[i + 2], 0);
        // Only pixels the glyph covers completely reach the full text alpha, so only these have
        // colours that can be given in advance.
        if (bitmap.rgba[i + 3] == 128) {
            ++solid;
            EXPECT_EQ(bitmap.rgba[i], 128);
            EXPECT_NEAR(bitmap.rgba[i + 1], 64, 1);
        }
    }
    // Guards the checks inside the loop, which would pass unnoticed if no pixel were solid.
    EXPECT_GT(solid, 10);
}

TEST(DeviceTextTest, FontNamesAreBareFamilyNamesAndUnknownOnesFallBack)
{
    const Bitmap byName = deviceRender("Text", deviceFont());
    FontDefinition path = deviceFont();
    // The folder and the extension are both dropped, which leaves the plain family name and so the
    // same pixels.
    path._fontName = "fonts/DejaVu Sans.ttf";
    EXPECT_EQ(deviceRender("Text", path).rgba, byName.rgba);
    FontDefinition unknown = deviceFont();
    unknown._fontName = "Marker Felt";
    EXPECT_EQ(deviceRender("Text", unknown).rgba, byName.rgba);
    EXPECT_NE(Device::getSystemFontPath("Helvetica").find("DejaVuSans"), std::string::npos);

    FontDefinition mono = deviceFont();
    mono._fontName = "DejaVu Sans Mono";
    // Shows that the name does matter: if every name led to one font, the equalities above would
    // hold for nothing. It needs the mono family to be installed.
    EXPECT_NE(deviceRender("Text", mono).rgba, byName.rgba);
}

TEST(DeviceTest, DensityIsKeptAfterTheFirstQuery)
{
    // Setting 0 forgets the stored density, so the next getDPI has to find it out again; any other
    // value is returned as given.
    Device::setDPI(0);
    const int dpi = Device::getDPI();
    EXPECT_GE(dpi, 1);
    EXPECT_EQ(Device::getDPI(), dpi);
    Device::setDPI(326);
    EXPECT_EQ(Device::getDPI(), 326);
    Device::setDPI(0);
}

TEST(DeviceTest, VibrationIsLoggedAndScreenSaverFollowsKeepScreenOn)
{
    test::LogCapture log;
    Device::vibrate(0.5f);
    EXPECT_EQ(log.lineCount(), 1);

    Device::setKeepScreenOn(true);
    EXPECT_TRUE(Device::isKeepScreenOn());
    // The screen saver state is asked of SDL only when its video part is running; the device's own
    // flag is checked either way.
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        EXPECT_FALSE(SDL_IsScreenSaverEnabled());
    }
    Device::setKeepScreenOn(false);
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        EXPECT_TRUE(SDL_IsScreenSaverEnabled());
    }
}

TEST(DeviceTest, AccelerometerSamplesAreTurnedAndDispatched)
{
    using engine::CCAccelerometerDispatcher;
    // The listener writes to this local by reference, so it has to be removed before the test
    // returns.
    std::vector<engine::Acceleration> received;
    auto* listener = engine::EventListenerAcceleration::create(
        [&received](engine::Acceleration* acc, engine::Event*) { received.push_back(*acc); });
    engine::EventDispatcher* events = engine::Director::getInstance()->getEventDispatcher();
    events->addEventListenerWithFixedPriority(listener, 1);

    CCAccelerometerDispatcher* dispatcher = CCAccelerometerDispatcher::sharedAccelerometerDispatcher();
    CCAccelerometerDispatcher::Sample sample;
    sample.x = 0.1;
    sample.y = 0.2;
    sample.z = -0.9;
    sample.timestamp = 3.0;
    dispatcher->deliverSample(sample); // not enabled: nothing
    EXPECT_TRUE(received.empty());

    Device::setAccelerometerEnabled(true);
    Device::setAccelerometerInterval(0.05f);
    // The float literal is deliberate: the interval was passed as a float, and 0.05f widened to
    // double is not equal to 0.05.
    EXPECT_DOUBLE_EQ(dispatcher->getAccelerometerInterval(), 0.05f);
    // The sample (0.1, 0.2) turned by quarter steps: landscape right gives (-y, x), landscape left
    // (y, -x) and upside down (-x, -y). The z value and the timestamp pass through unchanged.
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
        received.clear();
        CCAccelerometerDispatcher::setStatusBarOrientation(c.orientation);
        dispatcher->deliverSample(sample);
        // Stops here if nothing arrived, because the lines below read the first element.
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
        // The capture lives only in this block, so it holds just what this one delivery logs.
        test::LogCapture log;
        dispatcher->deliverSample(sample);
        EXPECT_NE(log.take().find("unknow orientation"), std::string::npos);
    }
    EXPECT_TRUE(received.empty());

    // The orientation is static and would carry over into later tests, so it goes back to
    // portrait. This also means the silence checked next comes from the disabling and not from the
    // bad orientation.
    CCAccelerometerDispatcher::setStatusBarOrientation(CCAccelerometerDispatcher::ORIENTATION_PORTRAIT);
    Device::setAccelerometerEnabled(false);
    dispatcher->deliverSample(sample);
    EXPECT_TRUE(received.empty());
    events->removeEventListener(listener);
    // Drops the shared dispatcher, so its interval does not reach a later test.
    CCAccelerometerDispatcher::destroySharedAccelerometerDispatcher();
}

} // namespace
