// The extension stepper and potentiometer: the step a tap takes on either half, the ends held or
// wrapped and their greyed signs, the repeat of a held half on a stepped clock; the knob's value
// turned by a drag round its centre, across the cut of its angles, and its range setters.
#include <gtest/gtest.h>

#include "ControlTestSupport.h"
#include "gui/controls/ControlPotentiometer.h"
#include "gui/controls/ControlStepper.h"
#include "scene/Label.h"
#include "scene/ProgressTimer.h"
#include "scene/Sprite.h"

#include <cmath>
#include <string>
#include <vector>

using controltest::Code;
using controltest::controlFixture;
using controltest::kPressedTint;
using controltest::kValueChanged;
using controltest::Step;
using engine::Color3B;
using engine::Sprite;
using engine::Vec2;
using engine::extension::ControlPotentiometer;
using engine::extension::ControlStepper;
using leaftest::fixture;
using spritetest::pixelNear;

namespace {

const Color3B kSignEnabled(55, 55, 55);
const Color3B kSignAtLimit(147, 147, 147);

// ---- [Stepper] ----------------------------------------------------------------------------------

// Two 30 x 30 halves: the stepper is 60 x 30 centred at (240, 160), minus from x 210 to 240,
// plus from 240 to 270.
const Vec2 kStepperAt(240, 160);
const Vec2 kMinus(220, 160);
const Vec2 kPlus(260, 160);
const Vec2 kOff(300, 160);

// The clock advances in steps of 10 ms; no wall time is involved.
constexpr float kTick = 0.01f;
void advance(float seconds)
{
    test::stepFrames(static_cast<int>(std::lround(seconds / kTick)), kTick);
}

class ControlStepperTest : public controltest::ControlTouchTest {
protected:
    void SetUp() override
    {
        controltest::ControlTouchTest::SetUp();
        stepper = show(ControlStepper::create(Sprite::create(fixture("pressed.png")),
                                              Sprite::create(fixture("disabled.png"))),
                       kStepperAt);
        ASSERT_NE(stepper, nullptr);
    }
    ControlStepper* stepper = nullptr;
};

TEST_F(ControlStepperTest, MadeWithItsSignsOnTheHalves)
{
    EXPECT_TRUE(widgettest::sizeIs(stepper->getContentSize(), engine::Size(60, 30)));
    EXPECT_EQ(stepper->getValue(), 0);
    EXPECT_TRUE(stepper->isContinuous());
    EXPECT_EQ(stepper->getMinusSprite()->getPosition(), Vec2(15, 15));
    EXPECT_EQ(stepper->getPlusSprite()->getPosition(), Vec2(45, 15));
    EXPECT_EQ(stepper->getMinusLabel()->getString(), "-");
    EXPECT_EQ(stepper->getMinusLabel()->getParent(), stepper->getMinusSprite());
    EXPECT_EQ(stepper->getPlusLabel()->getString(), "+");
    EXPECT_EQ(stepper->getPlusLabel()->getPosition(), Vec2(15, 15));
    for (engine::Label* sign : {stepper->getMinusLabel(), stepper->getPlusLabel()}) {
        EXPECT_EQ(sign->getSystemFontName(), "CourierNewPSMT");
        EXPECT_FLOAT_EQ(sign->getSystemFontSize(), 40);
        EXPECT_EQ(sign->getAnchorPoint(), Vec2(0.5f, 0.5f));
    }
    // At the minimum of 0 .. 100 only the plus sign is dark.
    EXPECT_EQ(stepper->getMinusLabel()->getColor(), kSignAtLimit);
    EXPECT_EQ(stepper->getPlusLabel()->getColor(), kSignEnabled);
    EXPECT_EQ(ControlStepper::create(nullptr, Sprite::create(fixture("disabled.png"))), nullptr);
}

TEST_F(ControlStepperTest, TapsStepByTheHalfTheFingerRoseOn)
{
    struct Case {
        const char* what;
        bool wraps;
        double start;
        std::vector<Step> steps;
        double value;
        std::vector<int> events;
        Color3B minusSign, plusSign;
    };
    const Case cases[] = {
        {"plus",
         false,
         0,
         {{Code::BEGAN, kPlus}, {Code::ENDED, kPlus}},
         1,
         {256},
         kSignEnabled,
         kSignEnabled},
        // Held at the end and still sent.
        {"minus at the minimum",
         false,
         0,
         {{Code::BEGAN, kMinus}, {Code::ENDED, kMinus}},
         0,
         {256},
         kSignAtLimit,
         kSignEnabled},
        {"plus to the maximum",
         false,
         99,
         {{Code::BEGAN, kPlus}, {Code::ENDED, kPlus}},
         100,
         {256},
         kSignEnabled,
         kSignAtLimit},
        {"plus at the maximum",
         false,
         100,
         {{Code::BEGAN, kPlus}, {Code::ENDED, kPlus}},
         100,
         {256},
         kSignEnabled,
         kSignAtLimit},
        // Wrapping, both signs stay dark.
        {"minus at the minimum, wrapping",
         true,
         0,
         {{Code::BEGAN, kMinus}, {Code::ENDED, kMinus}},
         100,
         {256},
         kSignEnabled,
         kSignEnabled},
        {"plus at the maximum, wrapping",
         true,
         100,
         {{Code::BEGAN, kPlus}, {Code::ENDED, kPlus}},
         0,
         {256},
         kSignEnabled,
         kSignEnabled},
        {"began on plus, rose on minus",
         false,
         5,
         {{Code::BEGAN, kPlus}, {Code::MOVED, kMinus}, {Code::ENDED, kMinus}},
         4,
         {256},
         kSignEnabled,
         kSignEnabled},
        {"rose outside",
         false,
         5,
         {{Code::BEGAN, kPlus}, {Code::MOVED, kOff}, {Code::ENDED, kOff}},
         5,
         {},
         kSignEnabled,
         kSignEnabled},
        {"began outside",
         false,
         5,
         {{Code::BEGAN, kOff}, {Code::MOVED, kPlus}, {Code::ENDED, kPlus}},
         5,
         {},
         kSignEnabled,
         kSignEnabled},
    };
    for (const Case& c : cases) {
        stepper->setWraps(c.wraps);
        stepper->setValue(c.start);
        log->events.clear();
        play(c.steps);
        EXPECT_EQ(stepper->getValue(), c.value) << c.what;
        EXPECT_EQ(log->events, c.events) << c.what;
        EXPECT_EQ(stepper->getMinusLabel()->getColor(), c.minusSign) << c.what;
        EXPECT_EQ(stepper->getPlusLabel()->getColor(), c.plusSign) << c.what;
        EXPECT_EQ(stepper->getMinusSprite()->getColor(), Color3B::WHITE) << c.what;
        EXPECT_EQ(stepper->getPlusSprite()->getColor(), Color3B::WHITE) << c.what;
    }
}

TEST_F(ControlStepperTest, HeldHalfRepeatsAfterTheDelay)
{
    touch(Code::BEGAN, kPlus);
    EXPECT_EQ(stepper->getPlusSprite()->getColor(), kPressedTint);
    EXPECT_EQ(stepper->getMinusSprite()->getColor(), Color3B::WHITE);
    // Four steps 0.45 s apart, then one every 0.15 s from 2.25 s on; each is sent.
    struct Sample {
        float at;
        double value;
    };
    const Sample samples[] = {{0.40f, 0}, {0.50f, 1}, {0.85f, 1}, {0.95f, 2}, {1.30f, 2}, {1.40f, 3},
                              {1.75f, 3}, {1.85f, 4}, {2.20f, 4}, {2.30f, 5}, {2.45f, 6}, {2.60f, 7}};
    float now = 0;
    for (const Sample& s : samples) {
        advance(s.at - now);
        now = s.at;
        EXPECT_EQ(stepper->getValue(), s.value) << "at " << s.at << " s";
        EXPECT_EQ(log->events.size(), static_cast<size_t>(s.value)) << "at " << s.at << " s";
    }
    // Rising takes one more step and ends the repeat.
    touch(Code::ENDED, kPlus);
    EXPECT_EQ(stepper->getValue(), 8);
    advance(1.0f);
    EXPECT_EQ(stepper->getValue(), 8);
    EXPECT_EQ(stepper->getPlusSprite()->getColor(), Color3B::WHITE);

    // The minus half at the minimum is not picked: holding it repeats nothing.
    stepper->setValue(0);
    log->events.clear();
    touch(Code::BEGAN, kMinus);
    EXPECT_EQ(stepper->getMinusSprite()->getColor(), Color3B::WHITE);
    advance(1.0f);
    EXPECT_TRUE(log->events.empty());
    touch(Code::ENDED, kMinus);
    EXPECT_EQ(stepper->getValue(), 0);
    EXPECT_EQ(log->events, std::vector<int>{kValueChanged});
}

TEST_F(ControlStepperTest, SlidingOffStopsTheRepeatAndBackRestartsItsDelay)
{
    touch(Code::BEGAN, kPlus);
    advance(0.30f);
    touch(Code::MOVED, kOff);
    EXPECT_EQ(stepper->getPlusSprite()->getColor(), Color3B::WHITE);
    advance(0.40f);
    EXPECT_EQ(stepper->getValue(), 0);
    touch(Code::MOVED, kPlus);
    EXPECT_EQ(stepper->getPlusSprite()->getColor(), kPressedTint);
    advance(0.40f);
    EXPECT_EQ(stepper->getValue(), 0);
    advance(0.10f);
    EXPECT_EQ(stepper->getValue(), 1);
    // Moving within the stepper picks the other half without restarting the delay.
    stepper->setValue(10);
    touch(Code::MOVED, kMinus);
    EXPECT_EQ(stepper->getMinusSprite()->getColor(), kPressedTint);
    advance(0.45f);
    EXPECT_EQ(stepper->getValue(), 9);
    touch(Code::ENDED, kMinus);
    EXPECT_EQ(stepper->getValue(), 8);
    // From minus to plus the tint goes with the finger too.
    touch(Code::BEGAN, kMinus);
    touch(Code::MOVED, kPlus);
    EXPECT_EQ(stepper->getMinusSprite()->getColor(), Color3B::WHITE);
    EXPECT_EQ(stepper->getPlusSprite()->getColor(), kPressedTint);
    touch(Code::CANCELLED, kPlus);
}

// A cancelled touch ends the repeat and the tint and takes no last step.
TEST_F(ControlStepperTest, CancelledTouchStopsRepeating)
{
    touch(Code::BEGAN, kPlus);
    advance(0.50f);
    EXPECT_EQ(stepper->getValue(), 1);
    touch(Code::CANCELLED, kPlus);
    EXPECT_EQ(stepper->getPlusSprite()->getColor(), Color3B::WHITE);
    advance(3.0f);
    EXPECT_EQ(stepper->getValue(), 1);
    EXPECT_EQ(log->events, std::vector<int>{kValueChanged});
    // The next touch starts afresh.
    touch(Code::BEGAN, kMinus);
    touch(Code::ENDED, kMinus);
    EXPECT_EQ(stepper->getValue(), 0);
}

TEST_F(ControlStepperTest, RangeSettersClampTheValue)
{
    stepper->setValue(50);
    log->events.clear();
    stepper->setMaximumValue(20);
    EXPECT_EQ(stepper->getValue(), 20);
    EXPECT_EQ(stepper->getPlusLabel()->getColor(), kSignAtLimit);
    stepper->setMinimumValue(30);
    EXPECT_EQ(stepper->getValue(), 30);
    stepper->setStepValue(0.5);
    stepper->setMaximumValue(100);
    stepper->setMinimumValue(0);
    play({{Code::BEGAN, kMinus}, {Code::ENDED, kMinus}});
    EXPECT_EQ(stepper->getValue(), 29.5);
    // Every setter sends, and a value set quietly does not.
    EXPECT_EQ(log->events.size(), 5u);
    stepper->setValueWithSendingEvent(3, false);
    EXPECT_EQ(stepper->getValue(), 3);
    EXPECT_EQ(log->events.size(), 5u);
}

// ---- [Potentiometer] ----------------------------------------------------------------------------

// A 100 x 100 knob whose centre is its position, (240, 160); touches count within 50 of it.
const Vec2 kKnobAt(240, 160);

// The point `radius` from the centre at `degrees` clockwise from straight up.
Vec2 onCircle(float degrees, float radius = 40)
{
    const double rad = degrees * 3.14159265358979323846 / 180.0;
    return Vec2(kKnobAt.x + radius * static_cast<float>(std::sin(rad)),
                kKnobAt.y + radius * static_cast<float>(std::cos(rad)));
}

class ControlPotentiometerTest : public controltest::ControlTouchTest {
protected:
    void SetUp() override
    {
        controltest::ControlTouchTest::SetUp();
        knob = show(ControlPotentiometer::create(controlFixture("knob-track.png"),
                                                 controlFixture("knob-progress.png"),
                                                 controlFixture("knob-thumb.png")),
                    kKnobAt);
        ASSERT_NE(knob, nullptr);
    }
    // A drag round the circle through the given angles, the first where it begins.
    void turn(const std::vector<float>& degrees)
    {
        touch(Code::BEGAN, onCircle(degrees.front()));
        for (size_t i = 1; i < degrees.size(); ++i)
            touch(Code::MOVED, onCircle(degrees[i]));
        touch(Code::ENDED, onCircle(degrees.back()));
    }
    ControlPotentiometer* knob = nullptr;
};

TEST_F(ControlPotentiometerTest, DragsRoundTheCentreTurnTheValue)
{
    struct Case {
        const char* what;
        float start;
        std::vector<float> degrees;
        float value;
    };
    const Case cases[] = {
        {"a quarter turn clockwise", 0, {0, 30, 60, 90}, 0.25f},
        {"a quarter turn back", 0.5f, {0, -30, -60, -90}, 0.25f},
        // Across the cut of the angles at the bottom: a small turn, not a whole one.
        {"across the bottom clockwise", 0.5f, {170, 190}, 0.5f + 20.0f / 360},
        {"across the bottom back", 0.5f, {190, 170}, 0.5f - 20.0f / 360},
        {"past the maximum", 0.9f, {0, 60, 120, 180}, 1.0f},
        {"past the minimum", 0.1f, {0, -60, -120}, 0.0f},
    };
    for (const Case& c : cases) {
        knob->setValue(c.start);
        log->events.clear();
        turn(c.degrees);
        EXPECT_NEAR(knob->getValue(), c.value, 0.002f) << c.what;
        // Nothing on the touch down; one event for every move.
        EXPECT_EQ(log->events, std::vector<int>(c.degrees.size() - 1, kValueChanged)) << c.what;
        EXPECT_NEAR(knob->getProgressTimer()->getPercentage(), knob->getValue() * 100, 0.01f) << c.what;
        EXPECT_NEAR(knob->getThumbSprite()->getRotation(), knob->getValue() * 360, 0.01f) << c.what;
        EXPECT_FALSE(knob->isSelected()) << c.what;
    }
}

TEST_F(ControlPotentiometerTest, TouchesCountWithinTheCircleOnly)
{
    struct Case {
        const char* what;
        Vec2 at;
        bool claimed;
    };
    const Case cases[] = {
        {"near the rim", onCircle(45, 49), true},
        {"in the box's corner", onCircle(45, 60), false},
        {"beyond the side", onCircle(90, 51), false},
    };
    for (const Case& c : cases) {
        touch(Code::BEGAN, c.at);
        EXPECT_EQ(knob->isSelected(), c.claimed) << c.what;
        EXPECT_EQ(knob->getThumbSprite()->getColor(), c.claimed ? kPressedTint : Color3B::WHITE) << c.what;
        touch(Code::ENDED, c.at);
        EXPECT_EQ(knob->getThumbSprite()->getColor(), Color3B::WHITE) << c.what;
    }
    knob->setEnabled(false);
    EXPECT_EQ(knob->getThumbSprite()->getOpacity(), 128);
    log->events.clear();
    turn({0, 90});
    EXPECT_TRUE(log->events.empty());
    EXPECT_EQ(knob->getValue(), 0);
}

TEST_F(ControlPotentiometerTest, NewBoundsMoveTheValueToTheOtherBound)
{
    struct Case {
        const char* what;
        bool setMinimum;
        float bound;
        float minimum, maximum, value;
    };
    const Case cases[] = {
        {"a minimum", true, 0.2f, 0.2f, 1, 1},
        {"a maximum", false, 0.5f, 0.2f, 0.5f, 0.2f},
        {"a maximum below the minimum", false, -1, -2, -1, -2},
        {"a minimum above the maximum", true, 3, 3, 4, 4},
        {"a maximum at the minimum", false, 3, 2, 3, 2},
    };
    for (const Case& c : cases) {
        log->events.clear();
        if (c.setMinimum)
            knob->setMinimumValue(c.bound);
        else
            knob->setMaximumValue(c.bound);
        EXPECT_FLOAT_EQ(knob->getMinimumValue(), c.minimum) << c.what;
        EXPECT_FLOAT_EQ(knob->getMaximumValue(), c.maximum) << c.what;
        EXPECT_FLOAT_EQ(knob->getValue(), c.value) << c.what;
        EXPECT_EQ(log->events, std::vector<int>{kValueChanged}) << c.what;
    }
}

// At a quarter the progress picture shows in the upper right quadrant only.
TEST_F(ControlPotentiometerTest, ProgressShowsTheTurnedPart)
{
    knob->setValue(0.25f);
    const test::Pixel progress{0xe0, 0xe0, 0, 255}, track{0x60, 0x60, 0x60, 255};
    // Clear of the thumb, which lies across the centre.
    const std::vector<test::Pixel> seen = drawAndRead({{270, 195}, {210, 195}, {270, 125}, {210, 125}});
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_TRUE(pixelNear(seen[0], progress));
    for (size_t i = 1; i < seen.size(); ++i)
        EXPECT_TRUE(pixelNear(seen[i], track)) << "point " << i;
}

} // namespace
