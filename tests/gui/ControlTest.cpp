// The control base: event bits sent one at a time to their registrations in order, removal by
// target and action, registrations changed by an action while its bit is sent, touches that
// reach the most derived handler through the control's own swallowing listener, the box edges,
// the state and flags, the colour and rectangle helpers, and creates whose init fails.
#include <gtest/gtest.h>

#include "ControlTestSupport.h"
#include "foundation/events/EventListenerTouch.h"
#include "gui/controls/Control.h"
#include "gui/controls/ControlButton.h"
#include "gui/controls/ControlHuePicker.h"
#include "gui/controls/ControlPotentiometer.h"
#include "gui/controls/ControlSaturationBrightnessPicker.h"
#include "gui/controls/ControlSlider.h"
#include "gui/controls/ControlStepper.h"
#include "gui/controls/ControlSwitch.h"
#include "gui/controls/ControlUtils.h"
#include "scene/Sprite.h"
#include "widgets/Scale9Sprite.h"
#include "widgets/WidgetTestSupport.h"

#include "foundation/base/AutoreleasePool.h"

#include <cmath>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

using engine::extension::Control;
using engine::extension::ControlUtils;
using EventType = engine::extension::Control::EventType;

namespace {

// Writes down every action call: "<name> <bit>".
class Target : public engine::Ref {
public:
    // The log is borrowed, not owned: it must outlive each target that writes to it.
    explicit Target(std::string name, std::vector<std::string>* log) : _name(std::move(name)), _log(log) {}
    // The event is written as its number, so a send that passed a combined mask through would show
    // as "a 3" and not as "a 1" and "a 2".
    void onEvent(engine::Ref*, EventType event)
    {
        _log->push_back(_name + " " + std::to_string(static_cast<int>(event)));
    }
    void onOther(engine::Ref*, EventType event)
    {
        _log->push_back(_name + " other " + std::to_string(static_cast<int>(event)));
    }
    // Must be set before onRun is reached, because calling an empty std::function throws.
    std::function<void()> during;
    // The line is written before `during` runs, so the log shows this call ahead of anything the
    // action sets off.
    void onRun(engine::Ref*, EventType) { _log->push_back(_name + " run"), during(); }

private:
    std::string _name;
    std::vector<std::string>* _log;
};

// The casts are needed because these point to members of Target while the control takes the
// handler type of a base class; calling one is defined only on an object that really is a Target.
// Removal is given the same constants as registration, so the two compare equal.
const auto kOnEvent = static_cast<Control::ActionHandler>(&Target::onEvent);
const auto kOnOther = static_cast<Control::ActionHandler>(&Target::onOther);
const auto kOnRun = static_cast<Control::ActionHandler>(&Target::onRun);

// Lets the tests write masks as plain numbers, including combinations such as 1 | 2 = 3 and bits
// beyond those a control sends.
EventType bits(int mask)
{
    return static_cast<EventType>(mask);
}

// Both targets write into one log, so the order of calls across targets can be checked, not just
// the calls of each.
class ControlDispatch : public testing::Test {
protected:
    void SetUp() override
    {
        control = Control::create();
        // create leaves its reference to the autorelease pool; this one belongs to the fixture and
        // keeps the control alive when a test clears the pool.
        control->retain();
        // new gives each target a count of one, which TearDown releases.
        a = new Target("a", &log);
        b = new Target("b", &log);
    }
    void TearDown() override
    {
        // Null when a test has already dropped the fixture's reference itself; releasing again
        // would touch a freed control.
        if (control)
            control->release();
        a->release();
        b->release();
    }
    // Clears the log first and returns a copy, so each result holds the calls of this one send and
    // stays unchanged by later ones.
    std::vector<std::string> send(int mask)
    {
        log.clear();
        control->sendActionsForControlEvents(bits(mask));
        return log;
    }

    Control* control = nullptr;
    Target* a = nullptr;
    Target* b = nullptr;
    std::vector<std::string> log;
};

TEST_F(ControlDispatch, EachBitIsSentAloneInOrder)
{
    control->addTargetWithActionForControlEvents(a, kOnEvent, bits(2));
    // One call with two bits registers under each of them. Bit 1 then holds b, a (a is added to it
    // by the next line) while bit 2 holds a, b.
    control->addTargetWithActionForControlEvents(b, kOnEvent, bits(1 | 2));
    control->addTargetWithActionForControlEvents(a, kOnEvent, bits(1));
    control->addTargetWithActionForControlEvents(a, kOnEvent, bits(256 | 512));
    // The mask 3 goes out as bit 1 and then bit 2, the lowest first. Within a bit the order is
    // that of registration, so b leads for 1 and a leads for 2.
    EXPECT_EQ(send(3), (std::vector<std::string>{"b 1", "a 1", "a 2", "b 2"}));
    EXPECT_EQ(send(0), std::vector<std::string>{});
    // The nine bits run from 1 to 256. Target a was registered for 512 as well, and still nothing
    // arrives.
    EXPECT_EQ(send(512 | 1024), std::vector<std::string>{}); // beyond the nine bits
    EXPECT_EQ(send(256), std::vector<std::string>{"a 256"});
    // A null target or a null action registers nothing, so the next send of 256 still makes the
    // single call to a.
    control->addTargetWithActionForControlEvents(nullptr, kOnEvent, bits(256));
    control->addTargetWithActionForControlEvents(a, nullptr, bits(256));
    EXPECT_EQ(send(256), std::vector<std::string>{"a 256"});
}

// A null target matches every target and a null action every action; bits outside the mask keep
// their registrations. The four rows cover each combination of given and null.
TEST_F(ControlDispatch, RemovalMatchesTargetAndAction)
{
    struct Case {
        const char* what;
        bool byA;
        bool byAction;
        int mask;
        std::vector<std::string> left;
    };
    // `left` is what a send of 1 | 32 still reaches. With nothing removed it would be a, a other,
    // b for bit 1 and the same three for bit 32; the first row loses only "a 1".
    const std::vector<Case> cases = {
        {"target and action, one bit", true, true, 1, {"a other 1", "b 1", "a 32", "a other 32", "b 32"}},
        {"any target's action", false, true, 1 | 32, {"a other 1", "a other 32"}},
        {"every action of a target", true, false, 1, {"b 1", "a 32", "a other 32", "b 32"}},
        {"everything of the bits", false, false, 32, {"a 1", "a other 1", "b 1"}},
    };
    for (const Case& c : cases) {
        // 511 is all nine bits set, so with both filters null this empties the control of what the
        // previous row left behind.
        control->removeTargetWithActionForControlEvents(nullptr, nullptr, bits(511));
        control->addTargetWithActionForControlEvents(a, kOnEvent, bits(1 | 32));
        control->addTargetWithActionForControlEvents(a, kOnOther, bits(1 | 32));
        control->addTargetWithActionForControlEvents(b, kOnEvent, bits(1 | 32));
        control->removeTargetWithActionForControlEvents(c.byA ? a : nullptr, c.byAction ? kOnEvent : nullptr,
                                                        bits(c.mask));
        EXPECT_EQ(send(1 | 32), c.left) << c.what;
    }
}

TEST_F(ControlDispatch, ActionsMayChangeTheRegistrationsOfTheBitBeingSent)
{
    // An action adds a registration of the bit being sent: it runs from the next send on.
    a->during = [this]() { control->addTargetWithActionForControlEvents(b, kOnOther, bits(1)); };
    control->addTargetWithActionForControlEvents(a, kOnRun, bits(1));
    EXPECT_EQ(send(1), std::vector<std::string>{"a run"});
    // An action that does nothing, not an empty function, since onRun calls it unconditionally. It
    // also keeps the second send from registering b once more.
    a->during = [] {};
    EXPECT_EQ(send(1), (std::vector<std::string>{"a run", "b other 1"}));

    // The first action removes every registration of the bit and drops the last reference to
    // the control: the send goes on over what was registered when it began, then frees it.
    control->removeTargetWithActionForControlEvents(nullptr, nullptr, bits(1));
    // Runs in the middle of the send. Setting `control` to null is what tells TearDown that the
    // reference has already been given up.
    a->during = [this]() {
        control->removeTargetWithActionForControlEvents(nullptr, nullptr, bits(1));
        control->release();
        control = nullptr;
    };
    control->addTargetWithActionForControlEvents(a, kOnRun, bits(1));
    control->addTargetWithActionForControlEvents(b, kOnEvent, bits(1));
    engine::PoolManager::getInstance()->getCurrentPool()->clear(); // the test's is the last reference
    // The action sets `control` to null, so the call goes through a copy of the pointer. The copy
    // dangles once the send returns and must not be used after it.
    Control* sender = control;
    // Counted after the pool was cleared, so a drop in the count comes from the send itself. The
    // fixture still holds both targets, which leaves the control to account for it.
    const long before = engine::Ref::liveObjectCount();
    log.clear();
    sender->sendActionsForControlEvents(bits(1));
    // b is called although its registration was removed by the action that ran just before it.
    EXPECT_EQ(log, (std::vector<std::string>{"a run", "b 1"}));
    EXPECT_EQ(control, nullptr);
    EXPECT_LT(engine::Ref::liveObjectCount(), before);
}

TEST(ControlState, EnablingSetsTheStateAndFlagsCallForLayout)
{
    // Counts the layout requests in place of the base's handling, which is not called.
    struct Counting : Control {
        int layouts = 0;
        void needsLayout() override { ++layouts; }
    };
    // Made with new, so no pool holds it: init has to be called by hand, and the release at the
    // end gives back the only reference taken here.
    auto* control = new Counting();
    ASSERT_TRUE(control->init());
    // init runs the three setters through the virtuals.
    EXPECT_EQ(control->layouts, 3);
    EXPECT_TRUE(control->isEnabled());
    EXPECT_FALSE(control->isSelected());
    EXPECT_FALSE(control->isHighlighted());
    EXPECT_FALSE(control->isOpacityModifyRGB());
    EXPECT_EQ(control->getState(), Control::State::NORMAL);
    control->setEnabled(false);
    EXPECT_EQ(control->getState(), Control::State::DISABLED);
    control->setHighlighted(true);
    control->setSelected(true);
    // Being disabled outranks the other two flags: both setters ran and the state did not move.
    EXPECT_EQ(control->getState(), Control::State::DISABLED);
    // Three from init and one for each of the three setters called since.
    EXPECT_EQ(control->layouts, 6);
    control->setEnabled(true);
    // Highlighted and selected were set to true and not reset, yet enabling brings the state back
    // to NORMAL: it does not follow those flags.
    EXPECT_EQ(control->getState(), Control::State::NORMAL);

    Control* child = Control::create();
    control->addChild(child);
    // The setting is handed down to children already added, which is why the child is added first.
    control->setOpacityModifyRGB(true);
    EXPECT_TRUE(child->isOpacityModifyRGB());
    control->release();
}

// ---- [Touches] ----------------------------------------------------------------------------------

// A control that claims touches inside it and writes down each phase.
class TouchProbe : public Control {
public:
    static TouchProbe* create()
    {
        auto* probe = new TouchProbe();
        return engine::autoreleaseOrDelete(probe, probe->init());
    }
    // The return value claims the touch. When it is false the later phases of that touch do not
    // come here.
    bool onTouchBegan(engine::Touch* touch, engine::Event*) override
    {
        phases.push_back(isTouchInside(touch) ? "began inside" : "began outside");
        return isTouchInside(touch);
    }
    void onTouchMoved(engine::Touch* touch, engine::Event*) override
    {
        // The location is in the control's own space: a touch at (60, 70) on a probe whose corner
        // is at (50, 60) is written as "moved 10,10". The casts cut off fractions.
        const engine::Vec2 local = getTouchLocation(touch);
        phases.push_back("moved " + std::to_string(int(local.x)) + "," + std::to_string(int(local.y)));
    }
    void onTouchEnded(engine::Touch*, engine::Event*) override { phases.push_back("ended"); }
    void onTouchCancelled(engine::Touch*, engine::Event*) override { phases.push_back("cancelled"); }
    std::vector<std::string> phases;
};

class ControlTouches : public widgettest::RunningSceneTest {};

TEST_F(ControlTouches, TouchesReachTheControlAndStopThere)
{
    TouchProbe* probe = TouchProbe::create();
    probe->ignoreAnchorPointForPosition(false);
    probe->setContentSize(engine::Size(100, 40));
    // With the anchor at the lower left corner the position is that corner, so the box covers x 50
    // to 150 and y 60 to 100.
    probe->setAnchorPoint(engine::Vec2(0, 0));
    probe->setPosition(engine::Vec2(50, 60));
    scene->addChild(probe);
    int below = 0;
    auto* listener = engine::EventListenerTouchOneByOne::create();
    // Claims whatever reaches it, so `below` counts the touches that the probe let pass.
    listener->onTouchBegan = [&below](engine::Touch*, engine::Event*) { return ++below, true; };
    dispatcher->addEventListenerWithFixedPriority(listener, 10);

    using Code = engine::EventTouch::EventCode;
    touch(Code::BEGAN, {50, 60}); // the corner: inside
    touch(Code::MOVED, {60, 70});
    touch(Code::ENDED, {60, 70});
    EXPECT_EQ(probe->phases, (std::vector<std::string>{"began inside", "moved 10,10", "ended"}));
    // The probe claimed the touch and swallowed it, so the listener behind never saw it.
    EXPECT_EQ(below, 0);

    probe->phases.clear();
    touch(Code::BEGAN, {150.5f, 60}); // past the right edge
    touch(Code::ENDED, {150.5f, 60});
    // No "ended" follows, since the touch was not claimed when it began.
    EXPECT_EQ(probe->phases, std::vector<std::string>{"began outside"});
    EXPECT_EQ(below, 1);
    // The callback holds a reference to the local `below`, so the listener has to go before the
    // test returns.
    dispatcher->removeEventListener(listener);
}

TEST_F(ControlTouches, ParentsDecideVisibility)
{
    Control* control = Control::create();
    // With no parent there is nothing to hide it, so the answer is true.
    EXPECT_TRUE(control->hasVisibleParents());
    engine::Node* parent = engine::Node::create();
    scene->addChild(parent);
    parent->addChild(control);
    control->setVisible(false);
    // The control's own flag is not looked at, only those of the nodes above it.
    EXPECT_TRUE(control->hasVisibleParents());
    scene->setVisible(false);
    // The scene is the grandparent here and the direct parent is still visible, so the whole chain
    // is walked.
    EXPECT_FALSE(control->hasVisibleParents());
    scene->setVisible(true);
}

// A create whose init fails gives null, never a control without the parts its init makes; the
// suite's reference balance shows that the control it made is gone.
class ControlCreation : public controltest::ControlTouchTest {};

TEST_F(ControlCreation, InitThatFailsGivesNull)
{
    using namespace engine::extension;
    using engine::Sprite;
    // Without the colour picker's sheet in the frame cache the pickers find none of their pictures.
    leaftest::dropSharedCaches();
    // The picker rows capture this by reference; they are called in the loop below, while it is
    // still in scope.
    const engine::Vec2 at(0, 0);
    // [what fails, create]
    const std::vector<std::pair<std::string, std::function<engine::Ref*()>>> rows = {
        {"slider of missing files", [] { return ControlSlider::create("none.png", "none.png", "none.png"); }},
        {"slider of four missing files",
         [] { return ControlSlider::create("none.png", "none.png", "none.png", "none.png"); }},
        {"slider without a thumb",
         [] { return ControlSlider::create(Sprite::create(), Sprite::create(), nullptr); }},
        {"slider without a selected thumb",
         [] { return ControlSlider::create(Sprite::create(), Sprite::create(), Sprite::create(), nullptr); }},
        {"button without a background", [] { return ControlButton::create(nullptr); }},
        {"button without a label",
         [] { return ControlButton::create(nullptr, engine::ui::Scale9Sprite::create()); }},
        {"button without a label, kept to size",
         [] { return ControlButton::create(nullptr, engine::ui::Scale9Sprite::create(), false); }},
        {"hue picker without its pictures",
         [&] { return ControlHuePicker::create(engine::Node::create(), at); }},
        {"saturation picker without its pictures",
         [&] { return ControlSaturationBrightnessPicker::create(engine::Node::create(), at); }},
        {"switch strip without a mask",
         [] {
             return ControlSwitchSprite::create(nullptr, Sprite::create(), Sprite::create(), Sprite::create(),
                                                nullptr, nullptr);
         }},
    };
    // Each create runs here and not when the table is built, so it meets the emptied caches and a
    // failure is reported with its row's name.
    for (const auto& [what, create] : rows)
        EXPECT_EQ(create(), nullptr) << what;
}

// ---- [Utilities] --------------------------------------------------------------------------------

TEST(ControlUtilities, ColoursBetweenRgbAndHsv)
{
    struct Case {
        engine::extension::RGBA rgb;
        double h, s, v;
    };
    // The last row by hand: the largest part is 0.8, so v is 0.8; the spread is 0.8 - 0.2 = 0.6,
    // so s is 0.6 / 0.8 = 0.75; blue leads, so h is 60 * (4 + (0.2 - 0.4) / 0.6) = 220. Black has
    // no hue and gives -1.
    const Case cases[] = {
        {{1, 0, 0, 0.3}, 0, 1, 1},
        {{0, 0, 1, 1}, 240, 1, 1},
        {{0, 0, 0, 1}, -1, 0, 0},
        {{0, 1, 0, 1}, 120, 1, 1},
        {{1, 0, 1, 1}, 300, 1, 1},
        {{0.5, 0.25, 0.25, 1}, 0, 0.5, 0.5},
        {{0.2, 0.4, 0.8, 1}, 220, 0.75, 0.8},
    };
    for (const Case& c : cases) {
        const engine::extension::HSV hsv = ControlUtils::hsvFromRgb(c.rgb);
        EXPECT_NEAR(hsv.h, c.h, 1e-9) << c.rgb.r << " " << c.rgb.g << " " << c.rgb.b;
        EXPECT_NEAR(hsv.s, c.s, 1e-9);
        EXPECT_NEAR(hsv.v, c.v, 1e-9);
        // Black's hue of -1 marks that there is none, so that row is not converted back.
        if (hsv.h >= 0) {
            const engine::extension::RGBA back = ControlUtils::rgbFromHsv(hsv);
            EXPECT_NEAR(back.r, c.rgb.r, 1e-9);
            EXPECT_NEAR(back.g, c.rgb.g, 1e-9);
            EXPECT_NEAR(back.b, c.rgb.b, 1e-9);
            // Alpha does not survive the trip: the first row goes in with 0.3 and comes back with
            // 1.
            EXPECT_EQ(back.a, 1);
        }
    }
    // Equal parts other than black give a hue that is not a number, which no comparison within a
    // tolerance can match, so grey stands outside the table.
    const engine::extension::HSV grey = ControlUtils::hsvFromRgb({0.5, 0.5, 0.5, 1});
    EXPECT_TRUE(std::isnan(grey.h));
    EXPECT_EQ(grey.s, 0);
    // The undefined hue is accepted on the way back and gives the grey again.
    EXPECT_EQ(ControlUtils::rgbFromHsv(grey).g, 0.5);
    EXPECT_EQ(ControlUtils::rgbFromHsv({10, 0, 0.5}).g, 0);
    // A full circle is the same hue as 0, so 360 gives pure red.
    const engine::extension::RGBA red = ControlUtils::rgbFromHsv({360, 1, 1});
    EXPECT_EQ(red.r, 1);
    EXPECT_EQ(red.g, 0);
    EXPECT_EQ(red.b, 0);
}

TEST(ControlUtilities, RectangleUnion)
{
    // The union reaches from the smaller origin to the larger far edge: x from 0 to 15, y from -5
    // to 10, hence 15 by 15.
    const engine::Rect u = ControlUtils::rectUnion(engine::Rect(0, 0, 10, 10), engine::Rect(5, -5, 10, 10));
    EXPECT_EQ(u.origin.x, 0);
    EXPECT_EQ(u.origin.y, -5);
    EXPECT_EQ(u.size.width, 15);
    EXPECT_EQ(u.size.height, 15);
}

// Controls made with new and never initialised, as a script's new leaves them, lack the sprites,
// labels and strip their init makes: the setters and steps that would reach them change nothing
// and send nothing.
TEST(ControlsWithoutInit, ValueSettersChangeNothingAndSendNothing)
{
    // new on these empty types runs the constructors alone, which leaves the controls in the state
    // under test.
    struct Knob : engine::extension::ControlPotentiometer {};
    struct Stepper : engine::extension::ControlStepper {};
    struct Switch : engine::extension::ControlSwitch {};
    std::vector<std::string> log;
    auto* target = new Target("t", &log);
    auto* knob = new Knob();
    auto* stepper = new Stepper();
    auto* toggle = new Switch();
    // All three report to one target, so a single empty log at the end covers every setter and
    // step below.
    for (Control* control : std::initializer_list<Control*>{knob, stepper, toggle})
        control->addTargetWithActionForControlEvents(target, kOnEvent, EventType::VALUE_CHANGED);
    const engine::Vec2 at(1, 1);

    knob->setValue(0.5f);
    knob->setMinimumValue(0.2f);
    knob->setMaximumValue(2);
    knob->potentiometerBegan(at);
    knob->potentiometerMoved(at);
    knob->potentiometerEnded(at);
    // The bounds stay at 0 along with the value: a setter that is turned away leaves no half-made
    // change behind.
    EXPECT_EQ(knob->getValue(), 0);
    EXPECT_EQ(knob->getMinimumValue(), 0);
    EXPECT_EQ(knob->getMaximumValue(), 0);
    EXPECT_FALSE(knob->isSelected());

    stepper->setValue(3);
    stepper->setValueWithSendingEvent(3, true);
    stepper->setWraps(true);
    stepper->setMinimumValue(-4);
    stepper->setMaximumValue(9);
    stepper->updateLayoutUsingTouchLocation(at);
    EXPECT_EQ(stepper->getValue(), 0);
    // Tried once more with wrapping turned off again and a value below zero.
    stepper->setWraps(false);
    stepper->setValue(-1);
    EXPECT_EQ(stepper->getValue(), 0);

    toggle->setOn(true);
    // The form with a second argument is a separate way in and has to hold back as well.
    toggle->setOn(true, true);
    EXPECT_FALSE(toggle->isOn());

    EXPECT_EQ(log, std::vector<std::string>{});
    // Each was made with new and is owned by the test, so each is released here; the target
    // follows once they are done.
    for (Control* control : std::initializer_list<Control*>{knob, stepper, toggle})
        control->release();
    target->release();
}

// The sprite-frame cache is made on first use and kept.
TEST(ControlUtilities, MissingSpriteFramesAddNothingKeepsSingletons)
{
    Control* target = Control::create();
    // A name that the cache lacks gives null, and the target is left without a new child.
    EXPECT_EQ(ControlUtils::addSpriteToTarget("no such frame", target, {1, 2}, {0, 0}), nullptr);
    EXPECT_TRUE(target->getChildren().empty());
}

} // namespace
