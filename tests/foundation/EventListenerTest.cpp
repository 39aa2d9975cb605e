// Events, touches and listener kinds: touch point bookkeeping (including bad positions and ids),
// which listeners can be registered, what each kind's callback does with its event, and clones.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "foundation/events/EventAcceleration.h"
#include "foundation/events/EventCustom.h"
#include "foundation/events/EventDispatcher.h"
#include "foundation/events/EventFocus.h"
#include "foundation/events/EventKeyboard.h"
#include "foundation/events/EventListenerAcceleration.h"
#include "foundation/events/EventListenerFocus.h"
#include "foundation/events/EventListenerKeyboard.h"
#include "foundation/events/EventListenerMouse.h"
#include "foundation/events/EventListenerTouch.h"
#include "foundation/events/EventMouse.h"
#include "foundation/events/EventTouch.h"
#include "foundation/events/Touch.h"

using namespace engine;

namespace {

// A dispatcher enabled for the test, freed at its end.
class EventListenerTest : public ::testing::Test {
protected:
    // The tests that dispatch events use this fixture. Those on touches, mouse points and the
    // properties of listener kinds work on bare objects and need no dispatcher.
    void SetUp() override
    {
        dispatcher = new EventDispatcher();
        dispatcher->setEnabled(true);
    }
    void TearDown() override { dispatcher->release(); }

    EventDispatcher* dispatcher = nullptr;
};

TEST(Touch, FirstInfoSetsStartAndPreviousSoTheFirstDeltaIsZero)
{
    Touch touch;
    EXPECT_EQ(touch.getID(), 0);
    EXPECT_EQ(touch.getLocationInView(), Vec2::ZERO);

    // The first point fills start, previous and current alike. Otherwise the first delta would be
    // measured from the zero point and come out as (10, 20) although the finger has not moved.
    touch.setTouchInfo(7, 10, 20);
    EXPECT_EQ(touch.getID(), 7);
    EXPECT_EQ(touch.getStartLocationInView(), Vec2(10, 20));
    EXPECT_EQ(touch.getPreviousLocationInView(), Vec2(10, 20));
    EXPECT_EQ(touch.getLocationInView(), Vec2(10, 20));

    // From the second call on, previous takes over what current was and start stays put: previous
    // is (10, 20) and current (15, 20). The next call shifts (15, 20) into previous in the same
    // way.
    touch.setTouchInfo(7, 15, 20);
    EXPECT_EQ(touch.getStartLocationInView(), Vec2(10, 20));
    EXPECT_EQ(touch.getPreviousLocationInView(), Vec2(10, 20));
    EXPECT_EQ(touch.getLocationInView(), Vec2(15, 20));

    touch.setTouchInfo(7, 18, 25, 0.5f, 6.0f);
    EXPECT_EQ(touch.getPreviousLocationInView(), Vec2(15, 20));
    EXPECT_EQ(touch.getCurrentForce(), 0.5f);
    EXPECT_EQ(touch.getMaxForce(), 6.0f);
    touch.setTouchInfo(7, 19, 25);
    EXPECT_EQ(touch.getCurrentForce(), 0.0f) << "the short form clears the force";
    EXPECT_EQ(touch.getMaxForce(), 0.0f);
}

TEST(Touch, ConvertedDeltaIsCurrentMinusPreviousKeepsSingletons)
{
    Touch touch;
    touch.setTouchInfo(1, 10, 20);
    EXPECT_EQ(touch.getDelta(), Vec2::ZERO);
    touch.setTouchInfo(1, 14, 23);
    const Vec2 delta = touch.getDelta();
    const Vec2 expected = touch.getLocation() - touch.getPreviousLocation();
    EXPECT_EQ(delta, expected);
    // Only the magnitudes are checked, 14 - 10 = 4 and 23 - 20 = 3, so the test does not depend on
    // the direction in which the conversion from view coordinates runs an axis.
    EXPECT_FLOAT_EQ(std::fabs(delta.x), 4.0f);
    EXPECT_FLOAT_EQ(std::fabs(delta.y), 3.0f);
}

TEST(Touch, KeepsOutOfRangeIdsAndNonFinitePositionsAsGiven)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    Touch touch;
    // The first point counts as the start even when it is not finite. The checks use isnan and
    // isinf on single coordinates, because a NaN never compares equal and EXPECT_EQ on the whole
    // point would fail.
    touch.setTouchInfo(-1, nan, inf);
    EXPECT_EQ(touch.getID(), -1);
    EXPECT_TRUE(std::isnan(touch.getStartLocationInView().x));
    EXPECT_TRUE(std::isinf(touch.getLocationInView().y));

    // The start point stays captured: a later finite point does not restart the touch.
    touch.setTouchInfo(std::numeric_limits<int>::max(), 1, 2);
    EXPECT_EQ(touch.getID(), std::numeric_limits<int>::max());
    EXPECT_TRUE(std::isnan(touch.getStartLocationInView().x));
    // The shift from current to previous takes any value as it is, so the NaN of the first call
    // turns up here, while current is already finite.
    EXPECT_TRUE(std::isnan(touch.getPreviousLocationInView().x));
    EXPECT_EQ(touch.getLocationInView(), Vec2(1, 2));
}

TEST(EventMouse, CursorPositionCapturesTheStartButKeepsThePreviousPoint)
{
    EventMouse mouse(EventMouse::MouseEventType::MOVE);
    EXPECT_EQ(mouse.getType(), Event::Type::MOUSE);
    EXPECT_EQ(mouse.getMouseButton(), -1);
    // The first position sets start and current but leaves previous at zero. A delta taken from
    // the previous point would therefore be (3, 4) after this call, where a touch gives zero.
    mouse.setCursorPosition(3, 4);
    EXPECT_EQ(mouse.getCursorX(), 3.0f);
    EXPECT_EQ(mouse.getStartLocationInView(), Vec2(3, 4));
    EXPECT_EQ(mouse.getPreviousLocationInView(), Vec2::ZERO) << "unlike a touch, not reset";
    // From here on the points shift as they do for a touch: the old current (3, 4) becomes
    // previous, and start no longer changes.
    mouse.setCursorPosition(5, 6);
    EXPECT_EQ(mouse.getPreviousLocationInView(), Vec2(3, 4));
    EXPECT_EQ(mouse.getLocationInView(), Vec2(5, 6));
    EXPECT_EQ(mouse.getStartLocationInView(), Vec2(3, 4));
    mouse.setScrollData(1.5f, -2.0f);
    EXPECT_EQ(mouse.getScrollX(), 1.5f);
    EXPECT_EQ(mouse.getScrollY(), -2.0f);
}

TEST(EventListener, IdsTypesAndAvailabilityOfEachKind)
{
    struct Case {
        const char* name;
        // A factory instead of a finished listener, so that the object is created inside the loop,
        // under the trace that names its case.
        std::function<EventListener*()> make;
        EventListener::Type type;
        std::string id;
        bool available;
    };
    // Availability follows a different rule for each kind. One-by-one listeners need the began
    // callback, while for all-at-once and keyboard listeners a single callback such as cancelled
    // or released is enough. A mouse listener is available with none set. Focus and custom
    // listeners without a handler are not available.
    const std::vector<Case> cases = {
        {"one by one without began", [] { return EventListenerTouchOneByOne::create(); },
         EventListener::Type::TOUCH_ONE_BY_ONE, "__cc_touch_one_by_one", false},
        {"one by one with began",
         [] {
             auto* l = EventListenerTouchOneByOne::create();
             l->onTouchBegan = [](Touch*, Event*) { return true; };
             return l;
         },
         EventListener::Type::TOUCH_ONE_BY_ONE, "__cc_touch_one_by_one", true},
        {"one by one with only ended",
         [] {
             // Ended alone is not enough for this kind. A touch is claimed through the return
             // value of onTouchBegan, and without a claim there would be no end to report.
             auto* l = EventListenerTouchOneByOne::create();
             l->onTouchEnded = [](Touch*, Event*) {};
             return l;
         },
         EventListener::Type::TOUCH_ONE_BY_ONE, "__cc_touch_one_by_one", false},
        {"all at once empty", [] { return EventListenerTouchAllAtOnce::create(); },
         EventListener::Type::TOUCH_ALL_AT_ONCE, "__cc_touch_all_at_once", false},
        {"all at once with cancelled only",
         [] {
             auto* l = EventListenerTouchAllAtOnce::create();
             l->onTouchesCancelled = [](const std::vector<Touch*>&, Event*) {};
             return l;
         },
         EventListener::Type::TOUCH_ALL_AT_ONCE, "__cc_touch_all_at_once", true},
        {"keyboard empty", [] { return EventListenerKeyboard::create(); }, EventListener::Type::KEYBOARD,
         "__cc_keyboard", false},
        {"keyboard with released only",
         [] {
             auto* l = EventListenerKeyboard::create();
             l->onKeyReleased = [](EventKeyboard::KeyCode, Event*) {};
             return l;
         },
         EventListener::Type::KEYBOARD, "__cc_keyboard", true},
        {"mouse empty", [] { return EventListenerMouse::create(); }, EventListener::Type::MOUSE, "__cc_mouse",
         true},
        {"acceleration", [] { return EventListenerAcceleration::create([](Acceleration*, Event*) {}); },
         EventListener::Type::ACCELERATION, "__cc_acceleration", true},
        {"focus empty", [] { return EventListenerFocus::create(); }, EventListener::Type::FOCUS,
         "__cc_focus_event", false},
        {"custom with handler",
         [] { return EventListenerCustom::create("game_on_show", [](EventCustom*) {}); },
         EventListener::Type::CUSTOM, "game_on_show", true},
        {"custom with empty handler", [] { return EventListenerCustom::create("game_on_show", nullptr); },
         EventListener::Type::CUSTOM, "game_on_show", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EventListener* listener = c.make();
        ASSERT_NE(listener, nullptr);
        EXPECT_EQ(listener->getType(), c.type);
        EXPECT_EQ(listener->getListenerID(), c.id);
        EXPECT_EQ(listener->checkAvailable(), c.available);
        EXPECT_FALSE(listener->isRegistered());
        // A new listener is paused but enabled, two separate states. Registering it with a fixed
        // priority ends the pause, whereas the enabled flag is the caller's switch.
        EXPECT_TRUE(listener->isPaused());
        EXPECT_TRUE(listener->isEnabled());
        EXPECT_EQ(listener->getFixedPriority(), 0);
        EXPECT_EQ(listener->getAssociatedNode(), nullptr);
    }
    // The table has no controller listener, so this ID is checked on its own.
    EXPECT_EQ(EventListener::CONTROLLER_LISTENER_ID, "__cc_controller");
}

TEST_F(EventListenerTest, KeyboardListenerRoutesByPressedFlag)
{
    std::vector<std::string> calls;
    auto* releasedOnly = EventListenerKeyboard::create();
    releasedOnly->onKeyReleased = [&](EventKeyboard::KeyCode code, Event*) {
        calls.push_back("released " + std::to_string(static_cast<int>(code)));
    };
    dispatcher->addEventListenerWithFixedPriority(releasedOnly, 1);

    // The listener has no onKeyPressed. The event has to be skipped, because calling an empty
    // std::function throws std::bad_function_call.
    EventKeyboard down(EventKeyboard::KeyCode::KEY_DPAD_UP, true);
    dispatcher->dispatchEvent(&down);
    EXPECT_TRUE(calls.empty()) << "key-down ignored without onKeyPressed";

    auto* both = EventListenerKeyboard::create();
    both->onKeyPressed = [&](EventKeyboard::KeyCode code, Event*) {
        calls.push_back("pressed " + std::to_string(static_cast<int>(code)));
    };
    // The handler is copied, so both listeners write the same text for a key-up. That is why one
    // event for key 159 is expected twice, once from priority 1 and once from priority 2. "pressed
    // 161" appears once, since `releasedOnly` again ignores the key-down.
    both->onKeyReleased = releasedOnly->onKeyReleased;
    dispatcher->addEventListenerWithFixedPriority(both, 2);
    dispatcher->dispatchEvent(&down);
    EventKeyboard up(EventKeyboard::KeyCode::KEY_DPAD_LEFT, false);
    dispatcher->dispatchEvent(&up);
    EXPECT_EQ(calls, (std::vector<std::string>{"pressed 161", "released 159", "released 159"}));
}

TEST_F(EventListenerTest, MouseListenerCallsTheHandlerOfTheEventType)
{
    std::vector<std::string> calls;
    auto* listener = EventListenerMouse::create();
    listener->onMouseDown = [&](EventMouse*) { calls.push_back("down"); };
    listener->onMouseUp = [&](EventMouse*) { calls.push_back("up"); };
    listener->onMouseMove = [&](EventMouse*) { calls.push_back("move"); };
    listener->onMouseScroll = [&](EventMouse* e) {
        // std::to_string prints a float with six decimals, so a scroll of 2 becomes "2.000000" in
        // the expected list.
        calls.push_back("scroll " + std::to_string(e->getScrollY()));
    };
    dispatcher->addEventListenerWithFixedPriority(listener, 1);

    // Types 1 to 4 are down, up, move and scroll, in the order of the expected calls. The loop
    // goes one step beyond them at both ends, to 0 and 5. Scroll data is set on every event, but
    // just the scroll handler reads it.
    for (int type = 0; type <= 5; ++type) {
        EventMouse event(static_cast<EventMouse::MouseEventType>(type));
        event.setScrollData(0, 2);
        dispatcher->dispatchEvent(&event);
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"down", "up", "move", "scroll 2.000000"}))
        << "type 0 and unknown types call nothing";
}

TEST_F(EventListenerTest, AccelerationAndFocusListenersReceiveTheirEventsFields)
{
    Acceleration seen;
    Event* seenEvent = nullptr;
    dispatcher->addEventListenerWithFixedPriority(
        EventListenerAcceleration::create([&](Acceleration* acc, Event* e) {
            // The values are copied out, so the checks after the dispatch do not rely on the
            // pointer that was passed to the callback.
            seen = *acc;
            seenEvent = e;
        }),
        1);
    Acceleration sample;
    sample.x = 0.25;
    sample.y = -1.0;
    sample.z = 9.5;
    sample.timestamp = 12.0;
    EventAcceleration accEvent(sample);
    sample.x = 100; // the event holds its own copy
    dispatcher->dispatchEvent(&accEvent);
    // `sample.x` was 100 at the time of the dispatch, so 0.25 shows that the listener was given
    // the event's copy. Exact comparison works because these values have exact binary forms.
    EXPECT_EQ(seen.x, 0.25);
    EXPECT_EQ(seen.y, -1.0);
    EXPECT_EQ(seen.z, 9.5);
    EXPECT_EQ(seen.timestamp, 12.0);
    EXPECT_EQ(seenEvent, &accEvent);

    // Widgets are opaque here; only their identity travels.
    int a = 0, b = 0;
    // The addresses of two local ints serve as distinct, non-null widget pointers. They are
    // compared but never dereferenced.
    auto* widgetA = reinterpret_cast<ui::Widget*>(&a);
    auto* widgetB = reinterpret_cast<ui::Widget*>(&b);
    std::vector<ui::Widget*> order;
    auto* focus = EventListenerFocus::create();
    focus->onFocusChanged = [&](ui::Widget* losing, ui::Widget* getting) { order = {losing, getting}; };
    dispatcher->addEventListenerWithFixedPriority(focus, 1);
    EventFocus focusEvent(widgetA, widgetB);
    dispatcher->dispatchEvent(&focusEvent);
    EXPECT_EQ(order, (std::vector<ui::Widget*>{widgetA, widgetB})) << "the widget losing focus comes first";
}

TEST_F(EventListenerTest, EventsDispatchedUnderAnotherKindsIdReachNoWrongHandler)
{
    // Names are free text from scripts: a custom event may be named like a fixed listener id,
    // and a custom listener may be filed under one.
    int keyboardCalls = 0, customCalls = 0, touchCalls = 0;
    auto* keyboard = EventListenerKeyboard::create();
    keyboard->onKeyPressed = [&](EventKeyboard::KeyCode, Event*) { ++keyboardCalls; };
    dispatcher->addEventListenerWithFixedPriority(keyboard, 1);
    auto* touch = EventListenerTouchOneByOne::create();
    // The comma expression counts the call and then returns true, so the touch is claimed.
    touch->onTouchBegan = [&](Touch*, Event*) { return ++touchCalls, true; };
    dispatcher->addEventListenerWithFixedPriority(touch, 1);
    // This puts a custom listener into the same list as the keyboard listener, since lists are
    // found by ID. The ID alone therefore does not tell a listener what kind of event it is given,
    // and the type of the event has to be checked before it is treated as a key or a touch.
    dispatcher->addCustomEventListener("__cc_keyboard", [&](EventCustom*) { ++customCalls; });
    dispatcher->addCustomEventListener("__cc_touch_one_by_one", [&](EventCustom*) { ++customCalls; });

    dispatcher->dispatchCustomEvent("__cc_keyboard");
    dispatcher->dispatchCustomEvent("__cc_touch_one_by_one");
    // Each of the two custom events reached the one custom listener filed under its name, which
    // makes 2.
    EXPECT_EQ(customCalls, 2);
    EventKeyboard key(EventKeyboard::KeyCode::KEY_NONE, true);
    dispatcher->dispatchEvent(&key);
    // Exactly one call, from the real key event. A count of 2 would mean that the custom event
    // named "__cc_keyboard" had been handled as a key press as well.
    EXPECT_EQ(keyboardCalls, 1);
    EXPECT_EQ(customCalls, 2) << "a custom listener takes only custom events";

    Touch finger;
    finger.setTouchInfo(0, 1, 1);
    EventTouch began;
    began.setEventCode(EventTouch::EventCode::BEGAN);
    began.setTouches({&finger});
    dispatcher->dispatchEvent(&began);
    // One call again: the custom event sent under the touch ID earlier was not taken for a touch,
    // and the real touch was not passed to the custom listener.
    EXPECT_EQ(touchCalls, 1);
    EXPECT_EQ(customCalls, 2);
}

TEST_F(EventListenerTest, CloneOfOneByOneKeepsClaimsAndSwallowButNotRegistration)
{
    Touch first, second;
    first.setTouchInfo(0, 1, 1);
    second.setTouchInfo(1, 2, 2);

    std::vector<std::string> calls;
    auto* original = EventListenerTouchOneByOne::create();
    original->setSwallowTouches(true);
    original->onTouchBegan = [&](Touch*, Event*) { return true; };
    original->onTouchMoved = [&](Touch* t, Event*) {
        calls.push_back("moved " + std::to_string(t->getID()));
    };
    dispatcher->addEventListenerWithFixedPriority(original, 1);

    EventTouch event;
    event.setEventCode(EventTouch::EventCode::BEGAN);
    event.setTouches({&first, &second});
    // The began has to be dispatched before the clone is made, as it gives the original its claims
    // on both touches. A clone taken earlier would have none to copy.
    dispatcher->dispatchEvent(&event);

    EventListenerTouchOneByOne* copy = original->clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->isSwallowTouches());
    EXPECT_FALSE(copy->isRegistered());
    EXPECT_TRUE(copy->isPaused());
    EXPECT_TRUE(copy->isEnabled());
    // The original is registered with priority 1, but the copy starts at 0, unregistered and
    // paused like a newly created listener. It takes no part in dispatching until it is added
    // itself.
    EXPECT_EQ(copy->getFixedPriority(), 0);

    // The copy holds the same two claims: it gets their moves without a began of its own.
    dispatcher->removeEventListener(original);
    // The original has been removed first because both listeners share the same onTouchMoved code.
    // With both registered, the lines could not be traced to one of them.
    dispatcher->addEventListenerWithFixedPriority(copy, 1);
    // The same event object is used again with another code. It still carries both touches, so one
    // dispatch gives "moved 0" and "moved 1".
    event.setEventCode(EventTouch::EventCode::MOVED);
    dispatcher->dispatchEvent(&event);
    EXPECT_EQ(calls, (std::vector<std::string>{"moved 0", "moved 1"}));

    auto* custom = EventListenerCustom::create("name", [&](EventCustom*) { calls.push_back("custom"); });
    EventListenerCustom* customCopy = custom->clone();
    EXPECT_EQ(customCopy->getListenerID(), "name");
    // A custom listener is available only with a handler, so this shows that the handler was
    // cloned along with the name.
    EXPECT_TRUE(customCopy->checkAvailable());
    auto* acc = EventListenerAcceleration::create([](Acceleration*, Event*) {})->clone();
    // An empty std::function converts to false, so the check shows that the clone carries the
    // acceleration callback.
    EXPECT_TRUE(static_cast<bool>(acc->onAccelerationEvent));
}

} // namespace
