// The extension colour pickers: the hue read from a touch on the ring and the saturation and
// brightness from a touch in the square, the markers they move, the colour the panel holds and
// sends, a colour set from outside, and a sheet that lacks a picture.
#include <gtest/gtest.h>

#include "ControlTestSupport.h"
#include "foundation/events/EventListenerTouch.h"
#include "gui/controls/ControlColourPicker.h"
#include "gui/controls/ControlHuePicker.h"
#include "gui/controls/ControlSaturationBrightnessPicker.h"
#include "platform/FileUtils.h"
#include "scene/Sprite.h"

#include <cmath>
#include <string>
#include <vector>

using controltest::Code;
using controltest::kTouchSlack;
using controltest::kValueChanged;
using engine::Color3B;
using engine::Vec2;
using engine::extension::ControlColourPicker;
using engine::extension::ControlHuePicker;
using engine::extension::ControlSaturationBrightnessPicker;
using engine::extension::ControlUtils;
using engine::extension::HSV;
using spritetest::pixelNear;

namespace {

// The sheet of make_control_fixtures.py: a 200 x 180 panel centred on the picker, the ring's
// lower-left corner at (-92, -82), the square's at (-72, -62); both centres at (-10, 0). The
// square's box runs from x -37 and y -27, 62 wide and high. The picker stands at (240, 160).
const Vec2 kPickerAt(240, 160);
const Vec2 kPickerCentre(-10, 0);

// A point of the picker's space in the drawing space.
Vec2 screen(Vec2 inPicker)
{
    return kPickerAt + inPicker;
}

testing::AssertionResult near(Vec2 actual, Vec2 expected, float slack = 0.01f)
{
    if (std::fabs(actual.x - expected.x) <= slack && std::fabs(actual.y - expected.y) <= slack)
        return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << "(" << actual.x << ", " << actual.y << ") is not (" << expected.x << ", " << expected.y << ")";
}

Color3B asBytes(HSV hsv)
{
    return engine::extension::color3BFromRGBA(ControlUtils::rgbFromHsv(hsv));
}

class ControlColourPickerTest : public controltest::ControlTouchTest {
protected:
    void SetUp() override
    {
        controltest::ControlTouchTest::SetUp();
        engine::FileUtils* files = engine::FileUtils::getInstance();
        savedPaths = files->getSearchPaths();
        useSheetUnder(test::fixturesDir() + "/gui");
        picker = show(ControlColourPicker::create(), kPickerAt);
        hue = picker->getHuePicker();
        square = picker->getcolourPicker();
        ASSERT_NE(hue, nullptr);
        ASSERT_NE(square, nullptr);
    }
    void TearDown() override
    {
        engine::FileUtils::getInstance()->setSearchPaths(savedPaths);
        controltest::ControlTouchTest::TearDown();
    }
    // The sheet's name is fixed: the folder that holds its "extensions/" folder is searched.
    void useSheetUnder(const std::string& folder)
    {
        std::vector<std::string> paths = savedPaths;
        paths.insert(paths.begin(), folder);
        engine::FileUtils::getInstance()->setSearchPaths(paths);
    }

    std::vector<std::string> savedPaths;
    ControlColourPicker* picker = nullptr;
    ControlHuePicker* hue = nullptr;
    ControlSaturationBrightnessPicker* square = nullptr;
};

TEST_F(ControlColourPickerTest, NewPickerIsBlackWithItsMarkersAtTheStart)
{
    EXPECT_TRUE(widgettest::sizeIs(picker->getContentSize(), engine::Size(200, 180)));
    EXPECT_EQ(picker->getHSV().h, 0);
    EXPECT_EQ(picker->getHSV().s, 0);
    EXPECT_EQ(picker->getHSV().v, 0);
    EXPECT_EQ(hue->getParent(), picker);
    EXPECT_EQ(square->getParent(), picker);
    EXPECT_TRUE(near(hue->getStartPos(), Vec2(-92, -82)));
    EXPECT_TRUE(near(square->getStartPos(), Vec2(-72, -62)));
    // Hue 0 puts the marker at -180 degrees: 164 / 2 - 15 to the left of the ring's centre.
    EXPECT_EQ(hue->getHuePercentage(), 0);
    EXPECT_TRUE(near(hue->getSlider()->getPosition(), kPickerCentre + Vec2(-67, 0)));
    // No saturation and no brightness: placed from the box's right end at its bottom.
    EXPECT_TRUE(near(square->getSlider()->getPosition(), Vec2(-37 + 62, -27)));
    // The pictures stand in the picker's batch, not under the inner pickers.
    EXPECT_EQ(hue->getBackground()->getParent(), square->getBackground()->getParent());
    EXPECT_NE(hue->getBackground()->getParent(), hue);
    EXPECT_EQ(hue->getChildrenCount(), 0);
}

TEST_F(ControlColourPickerTest, SetColourMovesBothMarkersAndSendsNothing)
{
    struct Case {
        const char* what;
        Color3B colour;
        HSV hsv;
        Vec2 hueMarker, squareMarker;
        Color3B squareTint;
    };
    const Case cases[] = {
        {"red",
         Color3B(255, 0, 0),
         {0, 1, 1},
         kPickerCentre + Vec2(-67, 0),
         Vec2(-37, 35),
         Color3B(255, 0, 0)},
        // 240 degrees: 60 degrees up from the right of the ring's centre.
        {"blue",
         Color3B(0, 0, 255),
         {240, 1, 1},
         kPickerCentre + Vec2(33.5f, 58.024f),
         Vec2(-37, 35),
         Color3B(0, 0, 255)},
        {"dark cyan",
         Color3B(0, 102, 102),
         {180, 1, 0.4},
         kPickerCentre + Vec2(67, 0),
         Vec2(-37, -27 + 24.8f),
         Color3B(0, 255, 255)},
    };
    for (const Case& c : cases) {
        log->events.clear();
        picker->setColor(c.colour);
        EXPECT_EQ(picker->getColor(), c.colour) << c.what;
        EXPECT_NEAR(picker->getHSV().h, c.hsv.h, 1e-6) << c.what;
        EXPECT_NEAR(picker->getHSV().s, c.hsv.s, 1e-6) << c.what;
        EXPECT_NEAR(picker->getHSV().v, c.hsv.v, 1e-6) << c.what;
        EXPECT_TRUE(near(hue->getSlider()->getPosition(), c.hueMarker, 0.01f)) << c.what;
        EXPECT_TRUE(near(square->getSlider()->getPosition(), c.squareMarker, 0.01f)) << c.what;
        EXPECT_EQ(square->getBackground()->getColor(), c.squareTint) << c.what;
        EXPECT_TRUE(log->events.empty()) << c.what;
    }

    // A grey has no hue: the colour comes back grey all the same, and the hue marker stays.
    const Vec2 hueMarker = hue->getSlider()->getPosition();
    picker->setColor(Color3B(128, 128, 128));
    EXPECT_TRUE(std::isnan(picker->getHSV().h));
    EXPECT_EQ(picker->getHSV().s, 0);
    EXPECT_EQ(asBytes(picker->getHSV()), Color3B(128, 128, 128));
    EXPECT_EQ(hue->getSlider()->getPosition(), hueMarker);
    EXPECT_TRUE(near(square->getSlider()->getPosition(), Vec2(-37 + 62, -27 + 62 * 128.0f / 255), 0.01f));
}

TEST_F(ControlColourPickerTest, RingTouchesSetTheHue)
{
    picker->setColor(Color3B(255, 0, 0));
    // The colour the panel holds while it sends.
    std::vector<Color3B> sentWith;
    log->during = [&]() { sentWith.push_back(picker->getColor()); };
    struct Case {
        const char* what;
        Vec2 at; // in the picker
        float hue;
        Color3B colour;
    };
    const Case cases[] = {
        // The hue is the angle from the ring's centre plus 180 degrees.
        {"top", Vec2(-10, 70), 270, Color3B(127, 0, 255)},
        {"right", Vec2(60, 0), 180, Color3B(0, 255, 255)},
        {"left, near the outer edge", Vec2(-89, 0), 0, Color3B(255, 0, 0)},
        // Just outside the square's circle, which takes the band's inner 3 points.
        {"bottom, near the square", Vec2(-10, -64), 90, Color3B(127, 255, 0)},
    };
    for (const Case& c : cases) {
        log->events.clear();
        sentWith.clear();
        touch(Code::BEGAN, screen(c.at));
        touch(Code::ENDED, screen(c.at));
        EXPECT_EQ(log->events, std::vector<int>{kValueChanged}) << c.what;
        EXPECT_NEAR(hue->getHue(), c.hue, 0.5f) << c.what;
        EXPECT_NEAR(picker->getHSV().h, c.hue, 0.5f) << c.what;
        ASSERT_EQ(sentWith.size(), 1u) << c.what;
        EXPECT_NEAR(sentWith[0].r, c.colour.r, 2) << c.what;
        EXPECT_NEAR(sentWith[0].g, c.colour.g, 2) << c.what;
        EXPECT_NEAR(sentWith[0].b, c.colour.b, 2) << c.what;
        // The square shows the new hue at full saturation and brightness.
        EXPECT_EQ(square->getBackground()->getColor(), asBytes({picker->getHSV().h, 1, 1})) << c.what;
        // The marker runs on the circle 67 from the centre, in the touch's direction.
        const Vec2 marker = hue->getSlider()->getPosition() - kPickerCentre;
        EXPECT_NEAR(marker.length(), 67, kTouchSlack) << c.what;
        const double turn =
            std::atan2(marker.y, marker.x) - std::atan2(c.at.y - kPickerCentre.y, c.at.x - kPickerCentre.x);
        EXPECT_NEAR(std::remainder(turn, 2 * engine::extension::kControlPi), 0, 0.01) << c.what;
    }

    // A drag that leaves the ring changes nothing until it comes back.
    log->events.clear();
    touch(Code::BEGAN, screen(Vec2(-10, 70)));
    touch(Code::MOVED, screen(Vec2(-10, 95)));
    touch(Code::MOVED, screen(Vec2(60, 0)));
    touch(Code::ENDED, screen(Vec2(60, 0)));
    EXPECT_EQ(log->events, (std::vector<int>{kValueChanged, kValueChanged}));
    EXPECT_NEAR(hue->getHue(), 180, 0.5f);
}

TEST_F(ControlColourPickerTest, SquareTouchesSetSaturationAndBrightness)
{
    picker->setColor(Color3B(255, 0, 0));
    struct Case {
        const char* what;
        Vec2 at; // in the picker
        float saturation, brightness;
        Vec2 marker;
    };
    const Case cases[] = {
        // The right edge stops one point short: saturation 1 / 62, never 0.
        {"right edge", Vec2(25, 4), 1.0f / 62, 31.0f / 62, Vec2(25, 4)},
        {"top edge", Vec2(0, 35), 1 - 37.0f / 62, 1, Vec2(0, 35)},
        // Beyond the box but inside the picture's circle: the marker goes there, the values
        // stay at the box's edge.
        {"above the box", Vec2(0, 45), 1 - 37.0f / 62, 1, Vec2(0, 45)},
        {"lower-left corner", Vec2(-37, -27), 1, 0, Vec2(-37, -27)},
        {"centre", Vec2(-6, 4), 0.5f, 0.5f, Vec2(-6, 4)},
    };
    for (const Case& c : cases) {
        log->events.clear();
        touch(Code::BEGAN, screen(c.at));
        touch(Code::ENDED, screen(c.at));
        EXPECT_EQ(log->events, std::vector<int>{kValueChanged}) << c.what;
        EXPECT_NEAR(square->getSaturation(), c.saturation, 0.005f) << c.what;
        EXPECT_NEAR(square->getBrightness(), c.brightness, 0.005f) << c.what;
        EXPECT_NEAR(picker->getHSV().s, c.saturation, 0.005f) << c.what;
        EXPECT_NEAR(picker->getHSV().v, c.brightness, 0.005f) << c.what;
        EXPECT_EQ(picker->getColor(), asBytes(picker->getHSV())) << c.what;
        EXPECT_TRUE(near(square->getSlider()->getPosition(), c.marker, kTouchSlack)) << c.what;
    }

    // A move beyond the circle is pulled onto it; the hue stays.
    touch(Code::BEGAN, screen(Vec2(-10, 0)));
    touch(Code::MOVED, screen(Vec2(-10 + 61, 0)));
    EXPECT_TRUE(near(square->getSlider()->getPosition(), Vec2(51, 0), kTouchSlack));
    touch(Code::ENDED, screen(Vec2(-10 + 61, 0)));
    EXPECT_EQ(picker->getHSV().h, 0);
}

TEST_F(ControlColourPickerTest, TouchesBesideBothPickersPassThrough)
{
    int below = 0;
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](engine::Touch*, engine::Event*) {
        ++below;
        return false;
    };
    dispatcher->addEventListenerWithFixedPriority(listener, 1);
    // On the panel but outside the ring, in the ring's hole outside the square, and on the
    // panel's corner.
    for (Vec2 at : {Vec2(-10, 85), Vec2(-95, -85), Vec2(85, 80)}) {
        touch(Code::BEGAN, screen(at));
        touch(Code::ENDED, screen(at));
    }
    EXPECT_EQ(below, 3);
    EXPECT_TRUE(log->events.empty());

    // Disabled, the pickers take no touch and dim their markers.
    picker->setEnabled(false);
    EXPECT_EQ(hue->getSlider()->getOpacity(), 128);
    EXPECT_EQ(square->getSlider()->getOpacity(), 128);
    EXPECT_FALSE(hue->isEnabled());
    for (Vec2 at : {Vec2(-10, 70), Vec2(-10, 0)}) {
        touch(Code::BEGAN, screen(at));
        touch(Code::ENDED, screen(at));
    }
    EXPECT_EQ(below, 5);
    EXPECT_TRUE(log->events.empty());
    dispatcher->removeEventListener(listener);
}

// A sheet without the ring's picture: the picker is made without a usable ring, and setting a
// colour or touching where the ring would be does no harm.
TEST_F(ControlColourPickerTest, SheetWithoutTheRing)
{
    leaftest::dropSharedCaches();
    useSheetUnder(controltest::controlFixture("no-ring"));
    ControlColourPicker* partial = show(ControlColourPicker::create(), Vec2(240, 160));
    ASSERT_NE(partial, nullptr);
    ASSERT_NE(partial->getHuePicker(), nullptr);
    EXPECT_EQ(partial->getHuePicker()->getBackground(), nullptr);
    partial->setColor(Color3B(0, 0, 255));
    EXPECT_EQ(partial->getColor(), Color3B(0, 0, 255));
    log->events.clear();
    touch(Code::BEGAN, screen(Vec2(-10, 70)));
    touch(Code::ENDED, screen(Vec2(-10, 70)));
    // The new picker's ring takes nothing: the complete picker beneath it answers.
    EXPECT_EQ(log->events, std::vector<int>{kValueChanged});
}

TEST_F(ControlColourPickerTest, SquareShowsTheHue)
{
    const test::Pixel panel{0x40, 0x40, 0x40, 255}, ring{0x80, 0x80, 0x80, 255};
    picker->setColor(Color3B(0, 0, 255));
    std::vector<test::Pixel> seen = drawAndRead({screen({-10, -10}), screen({-95, -85}), screen({-75, 75})});
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_TRUE(pixelNear(seen[0], test::Pixel{0, 0, 255, 255}));
    EXPECT_TRUE(pixelNear(seen[1], panel));
    EXPECT_TRUE(pixelNear(seen[2], ring));

    touch(Code::BEGAN, screen({60, 0}));
    touch(Code::ENDED, screen({60, 0}));
    seen = drawAndRead({screen({-10, -10})});
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_TRUE(pixelNear(seen[0], test::Pixel{0, 255, 255, 255}));
}

} // namespace
