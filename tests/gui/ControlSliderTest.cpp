// The extension slider and switch: the value a touch picks along the bar, the allowed range, the
// widened touch box, the bar shown up to the thumb; the switch's slide when tapped, dragged and
// released on either half, its clipped strip and what it sends.
#include <gtest/gtest.h>

#include "ControlTestSupport.h"
#include "gui/controls/ControlSlider.h"
#include "gui/controls/ControlSwitch.h"
#include "scene/ClippingNode.h"
#include "scene/Label.h"
#include "scene/Sprite.h"

#include <string>
#include <vector>

using controltest::Code;
using controltest::controlFixture;
using controltest::kPressedTint;
using controltest::kTouchSlack;
using controltest::kValueChanged;
using controltest::Step;
using engine::Color3B;
using engine::Sprite;
using engine::Vec2;
using engine::extension::ControlSlider;
using engine::extension::ControlSwitch;
using engine::extension::ControlSwitchSprite;
using leaftest::fixture;
using spritetest::pixelNear;

namespace {

constexpr float kValueSlack = 0.002f;

// ---- [Slider] -----------------------------------------------------------------------------------

// A 200 x 20 bar under a 30 x 30 thumb: the slider is 200 x 30, centred at (240, 160), so its bar
// runs from x 140 to 340 and a touch at x picks (x - 140) / 200.
const Vec2 kSliderAt(240, 160);

class ControlSliderTest : public controltest::ControlTouchTest {
protected:
    void SetUp() override
    {
        controltest::ControlTouchTest::SetUp();
        slider = show(
            ControlSlider::create(controlFixture("track.png"), fixture("bar.png"), fixture("pressed.png")),
            kSliderAt);
    }
    ControlSlider* slider = nullptr;
};

TEST_F(ControlSliderTest, MadeWithItsSprites)
{
    EXPECT_TRUE(widgettest::sizeIs(slider->getContentSize(), engine::Size(200, 30)));
    EXPECT_EQ(slider->getValue(), 0);
    EXPECT_EQ(slider->getMinimumValue(), 0);
    EXPECT_EQ(slider->getMaximumValue(), 1);
    // The selected thumb is the thumb's picture, tinted and hidden.
    Sprite* selected = slider->getSelectedThumbSprite();
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(selected->getTexture(), slider->getThumbSprite()->getTexture());
    EXPECT_EQ(selected->getColor(), kPressedTint);
    EXPECT_FALSE(selected->isVisible());
    EXPECT_EQ(slider->getBackgroundSprite()->getPosition(), Vec2(100, 15));
    EXPECT_EQ(slider->getProgressSprite()->getAnchorPoint(), Vec2(0, 0.5f));
}

TEST_F(ControlSliderTest, AnActionMayTakeTheSliderAwayAtTheEndOfATouch)
{
    // Held by the scene alone, the slider is taken out by the action its release sends; the
    // release still puts the thumbs back on the slider it holds.
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    ASSERT_EQ(slider->getReferenceCount(), 1u);
    const ssize_t before = scene->getChildrenCount();
    touch(Code::BEGAN, kSliderAt);
    bool releasing = true;
    log->during = [&]() {
        if (!releasing)
            return;
        releasing = false;
        slider->removeTargetWithActionForControlEvents(
            log, nullptr, static_cast<engine::extension::Control::EventType>(511));
        listened.clear();
        slider->removeFromParent();
    };
    log->events.clear();
    touch(Code::ENDED, kSliderAt);
    EXPECT_EQ(log->events, std::vector<int>{kValueChanged});
    EXPECT_EQ(scene->getChildrenCount(), before - 1);
    log->during = nullptr;
}

TEST_F(ControlSliderTest, TouchesPickTheValueUnderTheFinger)
{
    struct Case {
        const char* what;
        bool rangeSet; // both bounds set through their setters, which sets the allowed range too
        std::vector<Step> steps;
        float value;
        std::vector<int> events;
    };
    const Case cases[] = {
        // Until then the allowed range is 0 .. 0: every touch picks 0.
        {"a new slider", false, {{Code::BEGAN, {290, 160}}, {Code::ENDED, {290, 160}}}, 0, {256, 256}},
        {"three quarters", true, {{Code::BEGAN, {290, 160}}, {Code::ENDED, {290, 160}}}, 0.75f, {256, 256}},
        // The value follows the moves; the finger rising elsewhere changes nothing.
        {"dragged",
         true,
         {{Code::BEGAN, {190, 160}},
          {Code::MOVED, {240, 170}},
          {Code::MOVED, {290, 150}},
          {Code::ENDED, {180, 160}}},
         0.75f,
         {256, 256, 256, 256}},
        {"past the end",
         true,
         {{Code::BEGAN, {330, 160}}, {Code::MOVED, {420, 160}}, {Code::ENDED, {420, 160}}},
         1.0f,
         {256, 256, 256}},
        {"before the start",
         true,
         {{Code::BEGAN, {150, 160}}, {Code::MOVED, {20, 100}}, {Code::ENDED, {20, 100}}},
         0.0f,
         {256, 256, 256}},
        // Half a thumb beyond either end still reaches the slider; farther does not.
        {"just left of the box",
         true,
         {{Code::BEGAN, {126, 160}}, {Code::ENDED, {126, 160}}},
         0.0f,
         {256, 256}},
        {"just right of the box",
         true,
         {{Code::BEGAN, {354, 160}}, {Code::ENDED, {354, 160}}},
         1.0f,
         {256, 256}},
        {"left of the widened box", true, {{Code::BEGAN, {124, 160}}, {Code::ENDED, {124, 160}}}, 0.5f, {}},
        {"above the box", true, {{Code::BEGAN, {240, 176}}, {Code::ENDED, {240, 176}}}, 0.5f, {}},
    };
    for (const Case& c : cases) {
        if (c.rangeSet) {
            slider->setMinimumValue(0);
            slider->setMaximumValue(1);
            slider->setValue(0.5f);
        }
        log->events.clear();
        play(c.steps);
        EXPECT_NEAR(slider->getValue(), c.value, kValueSlack) << c.what;
        EXPECT_EQ(log->events, c.events) << c.what;
        EXPECT_FALSE(slider->isSelected()) << c.what;
        EXPECT_TRUE(slider->getThumbSprite()->isVisible()) << c.what;
        EXPECT_FALSE(slider->getSelectedThumbSprite()->isVisible()) << c.what;
    }
}

TEST_F(ControlSliderTest, SelectedThumbShowsWhileDragging)
{
    slider->setMaximumValue(1);
    touch(Code::BEGAN, {240, 160});
    EXPECT_TRUE(slider->isSelected());
    EXPECT_FALSE(slider->getThumbSprite()->isVisible());
    EXPECT_TRUE(slider->getSelectedThumbSprite()->isVisible());
    touch(Code::MOVED, {290, 160});
    EXPECT_NEAR(slider->getThumbSprite()->getPositionX(), 150, kTouchSlack);
    EXPECT_NEAR(slider->getSelectedThumbSprite()->getPositionX(), 150, kTouchSlack);
    // A cancelled touch leaves the drag as it was until the next touch ends.
    touch(Code::CANCELLED, {290, 160});
    EXPECT_TRUE(slider->isSelected());
    EXPECT_TRUE(slider->getSelectedThumbSprite()->isVisible());
}

TEST_F(ControlSliderTest, RangeSettersKeepTheValueInside)
{
    struct Case {
        const char* what;
        float minimum, maximum; // set in this order
        float value;            // then set
        float wantMinimum, wantMaximum, wantValue;
    };
    const Case cases[] = {
        {"inside", 0, 10, 4, 0, 10, 4},
        {"above the maximum", 0, 10, 12, 0, 10, 10},
        {"below the minimum", 2, 10, -1, 2, 10, 2},
        // A maximum at or below the minimum moves the minimum to one below it.
        {"maximum at the minimum", 5, 5, 5, 4, 5, 5},
        {"maximum below the minimum", 5, 3, 0, 2, 3, 2},
        // A minimum at or above the maximum moves the maximum to one above it.
        {"minimum above the maximum", 0, 0, 0, -1, 0, 0},
    };
    for (const Case& c : cases) {
        slider->setMaximumValue(100);
        slider->setMinimumValue(-100);
        slider->setMinimumValue(c.minimum);
        slider->setMaximumValue(c.maximum);
        log->events.clear();
        slider->setValue(c.value);
        EXPECT_FLOAT_EQ(slider->getMinimumValue(), c.wantMinimum) << c.what;
        EXPECT_FLOAT_EQ(slider->getMaximumValue(), c.wantMaximum) << c.what;
        EXPECT_FLOAT_EQ(slider->getValue(), c.wantValue) << c.what;
        // Sent also when the value stays where it was.
        EXPECT_EQ(log->events, std::vector<int>{kValueChanged}) << c.what;
    }
    // The allowed range narrows what touches pick, not what the setter stores.
    slider->setMinimumValue(0);
    slider->setMaximumValue(1);
    slider->setMaximumAllowedValue(0.5f);
    slider->setValue(0.9f);
    EXPECT_FLOAT_EQ(slider->getValue(), 0.9f);
    play({{Code::BEGAN, {330, 160}}, {Code::ENDED, {330, 160}}});
    EXPECT_FLOAT_EQ(slider->getValue(), 0.5f);

    // The bar shows the value's share of the range: 5 of 2 to 6 is three quarters of its 200.
    slider->setMaximumValue(6);
    slider->setMinimumValue(2);
    slider->setValue(5);
    EXPECT_EQ(slider->getProgressSprite()->getTextureRect().size.width, 150);
    // A slider short of a part takes values without laying them out.
    slider->setProgressSprite(nullptr);
    slider->setValue(3);
    EXPECT_FLOAT_EQ(slider->getValue(), 3);
}

TEST_F(ControlSliderTest, DisabledSliderDimsItsThumbAndTakesNoTouch)
{
    slider->setEnabled(false);
    EXPECT_EQ(slider->getThumbSprite()->getOpacity(), 128);
    play({{Code::BEGAN, {290, 160}}, {Code::ENDED, {290, 160}}});
    EXPECT_TRUE(log->events.empty());
    slider->setEnabled(true);
    EXPECT_EQ(slider->getThumbSprite()->getOpacity(), 255);
}

// The bar shows its first quarters up to the thumb; the rest shows the track.
TEST_F(ControlSliderTest, BarShowsUpToTheThumb)
{
    slider->setMaximumValue(1);
    slider->setValue(0.75f);
    EXPECT_EQ(slider->getProgressSprite()->getTextureRect().size.width, 150);
    // bar.png's quarters (make_widget_fixtures.py), red, green, blue, yellow; the thumb covers
    // x 275 to 305.
    const test::Pixel red{255, 0, 0, 255}, blue{0, 0, 255, 255}, yellow{255, 255, 0, 255};
    const test::Pixel track{0x40, 0x60, 0xa0, 255};
    std::vector<test::Pixel> seen = drawAndRead({{165, 160}, {260, 160}, {320, 160}, {335, 160}});
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_TRUE(pixelNear(seen[0], red));
    EXPECT_TRUE(pixelNear(seen[1], blue));
    EXPECT_TRUE(pixelNear(seen[2], track));
    EXPECT_FALSE(pixelNear(seen[3], yellow));

    slider->setValue(0.25f);
    seen = drawAndRead({{165, 160}, {220, 160}});
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_TRUE(pixelNear(seen[0], red));
    EXPECT_TRUE(pixelNear(seen[1], track));
}

// ---- [Switch] -----------------------------------------------------------------------------------

// A 120 x 40 window on a strip of a 100-wide on half, a 40-wide thumb and a 100-wide off half:
// the off position is 40 / 2 - 100 = -80. The switch is centred at (240, 160): x 180 to 300.
const Vec2 kSwitchAt(240, 160);
const test::Pixel kOnColour{0, 0xc0, 0, 255};
const test::Pixel kOffColour{0xc0, 0, 0, 255};
const test::Pixel kThumbColour{0, 0, 0xc0, 255};

Sprite* picture(const char* name)
{
    return Sprite::create(controlFixture(name));
}

class ControlSwitchTest : public controltest::ControlTouchTest {
protected:
    void SetUp() override
    {
        controltest::ControlTouchTest::SetUp();
        control = show(ControlSwitch::create(picture("switch-mask.png"), picture("switch-on.png"),
                                             picture("switch-off.png"), picture("switch-thumb.png")),
                       kSwitchAt);
        ASSERT_NE(control, nullptr);
        strip = control->getSwitchSprite();
    }
    // Past the 0.2 s slide.
    void settle() { test::stepFrames(5, 0.05f); }

    ControlSwitch* control = nullptr;
    ControlSwitchSprite* strip = nullptr;
};

TEST_F(ControlSwitchTest, MadeOnWithTheStripAtTheOnPosition)
{
    EXPECT_TRUE(control->isOn());
    EXPECT_TRUE(widgettest::sizeIs(control->getContentSize(), engine::Size(120, 40)));
    EXPECT_EQ(strip->getOnPosition(), 0);
    EXPECT_EQ(strip->getOffPosition(), -80);
    EXPECT_EQ(strip->getSliderXPosition(), 0);
    EXPECT_EQ(strip->getOnSprite()->getPosition(), Vec2(50, 20));
    EXPECT_EQ(strip->getOffSprite()->getPosition(), Vec2(150, 20));
    EXPECT_EQ(strip->getThumbSprite()->getPosition(), Vec2(100, 20));
    // Without labels only the three pictures are clipped.
    EXPECT_EQ(strip->getOnLabel(), nullptr);
    ASSERT_EQ(strip->getChildrenCount(), 1);
    auto* clipper = dynamic_cast<engine::ClippingNode*>(strip->getChildren().at(0));
    ASSERT_NE(clipper, nullptr);
    EXPECT_EQ(clipper->getChildrenCount(), 3);

    // The slider position stays between the two ends.
    strip->setSliderXPosition(-200);
    EXPECT_EQ(strip->getSliderXPosition(), -80);
    EXPECT_EQ(strip->getOnSprite()->getPosition(), Vec2(-30, 20));
    strip->setSliderXPosition(30);
    EXPECT_EQ(strip->getSliderXPosition(), 0);
}

TEST_F(ControlSwitchTest, TapsToggleAndDragsLandOnTheHalfReleasedOn)
{
    struct Case {
        const char* what;
        bool startOn;
        std::vector<Step> steps;
        bool on;
    };
    const Case cases[] = {
        {"tap while on", true, {{Code::BEGAN, {230, 160}}, {Code::ENDED, {230, 160}}}, false},
        {"tap while off", false, {{Code::BEGAN, {230, 160}}, {Code::ENDED, {230, 160}}}, true},
        // A drag decides by where the finger rose: x >= 60 in the switch is the on half.
        {"dragged left, released on the left",
         true,
         {{Code::BEGAN, {280, 160}}, {Code::MOVED, {220, 160}}, {Code::ENDED, {220, 160}}},
         false},
        {"dragged right, released on the right",
         false,
         {{Code::BEGAN, {200, 160}}, {Code::MOVED, {260, 160}}, {Code::ENDED, {260, 160}}},
         true},
        {"dragged out and back, released right",
         true,
         {{Code::BEGAN, {280, 160}},
          {Code::MOVED, {100, 160}},
          {Code::MOVED, {241, 160}},
          {Code::ENDED, {241, 160}}},
         true},
        {"released exactly on the middle",
         false,
         {{Code::BEGAN, {200, 160}}, {Code::MOVED, {240, 160}}, {Code::ENDED, {240, 160}}},
         true},
        // A cancelled touch ends like a lifted one.
        {"cancelled after a drag left",
         true,
         {{Code::BEGAN, {280, 160}}, {Code::MOVED, {190, 160}}, {Code::CANCELLED, {190, 160}}},
         false},
        {"began outside", true, {{Code::BEGAN, {310, 160}}, {Code::ENDED, {310, 160}}}, true},
    };
    for (const Case& c : cases) {
        control->setOn(c.startOn);
        log->events.clear();
        play(c.steps);
        const bool claimed = c.steps.front().at.x < 300;
        EXPECT_EQ(log->events, claimed ? std::vector<int>{kValueChanged} : std::vector<int>{}) << c.what;
        EXPECT_EQ(control->isOn(), c.on) << c.what;
        EXPECT_EQ(strip->getThumbSprite()->getColor(), Color3B::WHITE) << c.what;
        settle();
        EXPECT_EQ(strip->getSliderXPosition(), c.on ? 0 : -80) << c.what;
    }
}

TEST_F(ControlSwitchTest, StripFollowsTheFingerAndSlidesHome)
{
    touch(Code::BEGAN, {280, 160});
    EXPECT_EQ(strip->getThumbSprite()->getColor(), kPressedTint);
    // The strip keeps the offset between the finger and itself.
    touch(Code::MOVED, {250, 160});
    EXPECT_NEAR(strip->getSliderXPosition(), -30, kTouchSlack);
    EXPECT_TRUE(control->hasMoved());
    touch(Code::MOVED, {100, 160});
    EXPECT_EQ(strip->getSliderXPosition(), -80);
    touch(Code::MOVED, {270, 160});
    EXPECT_NEAR(strip->getSliderXPosition(), -10, kTouchSlack);
    touch(Code::ENDED, {270, 160});
    // Sent when the slide starts.
    EXPECT_EQ(log->events, std::vector<int>{kValueChanged});
    EXPECT_TRUE(control->isOn());
    EXPECT_NEAR(strip->getSliderXPosition(), -10, kTouchSlack);

    // A tap slides to the other end over 0.2 s.
    play({{Code::BEGAN, {240, 160}}, {Code::ENDED, {240, 160}}});
    test::stepFrames(2, 0.05f);
    EXPECT_LT(strip->getSliderXPosition(), 0);
    EXPECT_GT(strip->getSliderXPosition(), -80);
    settle();
    EXPECT_EQ(strip->getSliderXPosition(), -80);
    EXPECT_FALSE(control->isOn());

    // Set without animation, it is there at once, and sent even when nothing changed.
    log->events.clear();
    control->setOn(false);
    control->setOn(true);
    EXPECT_EQ(strip->getSliderXPosition(), 0);
    EXPECT_EQ(log->events, (std::vector<int>{kValueChanged, kValueChanged}));
}

TEST_F(ControlSwitchTest, DisabledSwitchDimsAndKeepsItsState)
{
    control->setEnabled(false);
    EXPECT_FALSE(control->isEnabled());
    EXPECT_EQ(strip->getOpacity(), 128);
    // Unlike the other controls, the state stays as it was.
    EXPECT_EQ(control->getState(), engine::extension::Control::State::NORMAL);
    play({{Code::BEGAN, {230, 160}}, {Code::ENDED, {230, 160}}});
    EXPECT_TRUE(log->events.empty());
    EXPECT_TRUE(control->isOn());
    control->setEnabled(true);
    EXPECT_EQ(strip->getOpacity(), 255);
}

TEST_F(ControlSwitchTest, LabelsRideBesideTheThumb)
{
    engine::Label* onLabel = engine::Label::createWithSystemFont("I", "Arial", 12);
    engine::Label* offLabel = engine::Label::createWithSystemFont("O", "Arial", 12);
    ControlSwitch* labelled =
        ControlSwitch::create(picture("switch-mask.png"), picture("switch-on.png"), picture("switch-off.png"),
                              picture("switch-thumb.png"), onLabel, offLabel);
    ASSERT_NE(labelled, nullptr);
    ControlSwitchSprite* sprite = labelled->getSwitchSprite();
    EXPECT_EQ(sprite->getOnLabel(), onLabel);
    EXPECT_EQ(onLabel->getAnchorPoint(), Vec2(0.5f, 0.5f));
    // A sixth of the thumb's width beyond the centre of each half.
    EXPECT_FLOAT_EQ(onLabel->getPositionX(), 50 - 40.0f / 6);
    EXPECT_FLOAT_EQ(offLabel->getPositionX(), 150 + 40.0f / 6);
    sprite->setSliderXPosition(-80);
    EXPECT_FLOAT_EQ(onLabel->getPositionX(), -30 - 40.0f / 6);
    EXPECT_EQ(onLabel->getParent(), offLabel->getParent());
    EXPECT_EQ(onLabel->getParent()->getChildrenCount(), 5);
    // Without a picture there is no switch.
    EXPECT_EQ(ControlSwitch::create(nullptr, picture("switch-on.png"), picture("switch-off.png"),
                                    picture("switch-thumb.png")),
              nullptr);
}

// The strip shows only through the mask's window: at the on end the on half and the thumb,
// at the off end the thumb and the off half; beyond the window nothing of it.
TEST_F(ControlSwitchTest, StripShowsThroughTheMaskOnly)
{
    struct Case {
        const char* what;
        bool on;
        std::vector<std::pair<Vec2, test::Pixel>> shown;
    };
    const Case cases[] = {
        {"on", true, {{{200, 160}, kOnColour}, {{290, 160}, kThumbColour}}},
        {"off", false, {{{190, 160}, kThumbColour}, {{250, 160}, kOffColour}}},
    };
    for (const Case& c : cases) {
        control->setOn(c.on);
        std::vector<Vec2> points;
        for (const auto& [at, colour] : c.shown)
            points.push_back(at);
        // Where the strip runs on beyond the window: the off half when on, the on half when off.
        points.push_back(c.on ? Vec2(330, 160) : Vec2(150, 160));
        const std::vector<test::Pixel> seen = drawAndRead(points);
        ASSERT_EQ(seen.size(), points.size()) << c.what;
        for (size_t i = 0; i < c.shown.size(); ++i)
            EXPECT_TRUE(pixelNear(seen[i], c.shown[i].second)) << c.what << " point " << i;
        EXPECT_FALSE(pixelNear(seen.back(), c.on ? kOffColour : kOnColour)) << c.what;
    }
}

} // namespace
