// Event dispatcher without a scene: fixed-priority order, custom events by name, registry changes
// from inside handlers (deferred until the outermost dispatch ends, released exactly once),
// bulk removal, enabling, and touch claiming and swallowing among fixed-priority listeners,
// including bad touch input.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "foundation/events/EventCustom.h"
#include "foundation/events/EventDispatcher.h"
#include "foundation/events/EventKeyboard.h"
#include "foundation/events/EventListenerCustom.h"
#include "foundation/events/EventListenerKeyboard.h"
#include "foundation/events/EventListenerTouch.h"
#include "foundation/events/EventTouch.h"
#include "foundation/events/Touch.h"

using namespace engine;

namespace {

using Calls = std::vector<std::string>;

// Each test gets its own dispatcher, so no registration carries over from one test to the next.
// Handlers append to `calls` while an event is dispatched, and the test then compares the whole
// sequence with what `take()` returns. A missing call, an extra call and a wrong order therefore
// all show up in one comparison.
class EventDispatcherTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The fixture owns the reference that comes with `new` and gives it back in TearDown. A
        // disabled dispatcher delivers nothing, so it is switched on before a test sends its first
        // event.
        dispatcher = new EventDispatcher();
        dispatcher->setEnabled(true);
    }
    void TearDown() override { dispatcher->release(); }

    // A custom listener of `name` that writes `tag` down; `extra` runs after that.
    EventListenerCustom* addNamed(const std::string& name, const std::string& tag, int priority,
                                  std::function<void(EventCustom*)> extra = nullptr)
    {
        // `tag` and `extra` are captured by value because the handler outlives this call. The
        // returned pointer brings no reference for the caller: a test that looks at a listener
        // after its removal must retain it first.
        auto* listener = EventListenerCustom::create(name, [this, tag, extra](EventCustom* event) {
            calls.push_back(tag);
            if (extra)
                extra(event);
        });
        dispatcher->addEventListenerWithFixedPriority(listener, priority);
        return listener;
    }

    Calls take()
    {
        // The swap leaves `calls` empty, so an expectation covers just what happened since the
        // previous `take()`. Some tests call it without using the result, to drop calls they do
        // not check.
        Calls taken;
        taken.swap(calls);
        return taken;
    }

    EventDispatcher* dispatcher = nullptr;
    Calls calls;
};

TEST_F(EventDispatcherTest, FixedPrioritiesRunLowestFirstAndStopPropagationEndsDelivery)
{
    // The priorities are registered out of order, so the expected sequence can come from sorting
    // alone and not from the order of registration.
    for (int priority : {3, -5, 10, -1, 1})
        addNamed("tick", std::to_string(priority), priority);
    dispatcher->dispatchCustomEvent("tick");
    EXPECT_EQ(take(), (Calls{"-5", "-1", "1", "3", "10"}));

    // Priority 2 puts the stopper between 1 and 3. addNamed writes the tag down before it runs the
    // extra function, so "stopper" is still listed, while 3 and 10 are never reached.
    addNamed("tick", "stopper", 2, [](EventCustom* event) { event->stopPropagation(); });
    dispatcher->dispatchCustomEvent("tick");
    EXPECT_EQ(take(), (Calls{"-5", "-1", "1", "stopper"}));
}

TEST_F(EventDispatcherTest, CustomEventsReachOnlyListenersOfTheirNameWithTheirUserData)
{
    void* seen = nullptr;
    std::string seenName;
    Event* seenEvent = nullptr;
    // A made-up non-null pointer that is never dereferenced. Had it started as nullptr, the check
    // below would pass even if the handler had not stored the event's target.
    Node* seenTarget = reinterpret_cast<Node*>(1);
    addNamed("game_on_hide", "hide", 1, [&](EventCustom* event) {
        seen = event->getUserData();
        seenName = event->getEventName();
        seenTarget = event->getCurrentTarget();
        seenEvent = event;
    });
    addNamed("game_on_show", "show", 1);

    int data = 0;
    dispatcher->dispatchCustomEvent("game_on_hide", &data);
    EXPECT_EQ(take(), (Calls{"hide"}));
    EXPECT_EQ(seen, &data);
    EXPECT_EQ(seenName, "game_on_hide");
    EXPECT_EQ(seenTarget, nullptr) << "fixed-priority listeners have no target node";

    // An event object made by the caller can be dispatched directly as well. Its name alone picks
    // the listeners, so "show" runs and "hide" does not, and a name without listeners is
    // dispatched without effect.
    EventCustom own("game_on_show");
    dispatcher->dispatchEvent(&own);
    dispatcher->dispatchCustomEvent("nobody_listens");
    EXPECT_EQ(take(), (Calls{"show"}));
    // `seenEvent` is written by the "hide" handler alone. It would equal the address of `own` if
    // that handler had also been given the "game_on_show" event.
    EXPECT_NE(seenEvent, &own);
}

TEST_F(EventDispatcherTest, DisabledDispatcherAndDisabledListenersDeliverNothing)
{
    EventListenerCustom* a = addNamed("e", "a", 1);
    addNamed("e", "b", 2);
    // Switching the dispatcher off keeps the registrations but drops the event. It is not queued
    // either: after the dispatcher is enabled again, a single dispatch gives a single "b", not
    // two.
    dispatcher->setEnabled(false);
    EXPECT_FALSE(dispatcher->isEnabled());
    dispatcher->dispatchCustomEvent("e");
    EXPECT_TRUE(take().empty());

    dispatcher->setEnabled(true);
    // A disabled listener stays registered and keeps its priority. Once enabled again it is called
    // before "b", without having been added a second time.
    a->setEnabled(false);
    dispatcher->dispatchCustomEvent("e");
    EXPECT_EQ(take(), (Calls{"b"}));
    a->setEnabled(true);
    dispatcher->dispatchCustomEvent("e");
    EXPECT_EQ(take(), (Calls{"a", "b"}));
}

TEST_F(EventDispatcherTest, RegistrationRefusesUnavailableAndAlreadyRegisteredListeners)
{
    // Without a handler the listener is not available, so the dispatcher hands it back
    // unregistered instead of returning null. Callers have to ask isRegistered() to learn whether
    // it was accepted.
    EventListenerCustom* empty = dispatcher->addCustomEventListener("e", nullptr);
    ASSERT_NE(empty, nullptr);
    EXPECT_FALSE(empty->isRegistered());

    EventListenerCustom* listener = addNamed("e", "once", 1);
    EXPECT_TRUE(listener->isRegistered());
    EXPECT_FALSE(listener->isPaused());
    EXPECT_EQ(listener->getFixedPriority(), 1);
    // Counted after the first registration. The refused second one must not take another
    // reference, since a single removal would then leave one behind. The single "once" further
    // down shows that the listener was not listed twice either.
    const unsigned int references = listener->getReferenceCount();
    dispatcher->addEventListenerWithFixedPriority(listener, 5);
    EXPECT_EQ(listener->getReferenceCount(), references);
    dispatcher->dispatchCustomEvent("e");
    EXPECT_EQ(take(), (Calls{"once"}));

    // Null and never-held listeners are ignored.
    dispatcher->removeEventListener(nullptr);
    dispatcher->setPriority(nullptr, 3);
    dispatcher->removeEventListener(empty);
    dispatcher->dispatchCustomEvent("e");
    EXPECT_EQ(take(), (Calls{"once"}));
}

TEST_F(EventDispatcherTest, SetPriorityReordersFixedListeners)
{
    EventListenerCustom* a = addNamed("e", "a", 1);
    addNamed("e", "b", 2);
    dispatcher->dispatchCustomEvent("e");
    EXPECT_EQ(take(), (Calls{"a", "b"}));
    // The list has already been dispatched in its old order, so the change has to reorder a list
    // that is in use. Going from 1 to 3 moves "a" behind "b" at 2, and -3 brings it back to the
    // front.
    dispatcher->setPriority(a, 3);
    EXPECT_EQ(a->getFixedPriority(), 3);
    dispatcher->dispatchCustomEvent("e");
    EXPECT_EQ(take(), (Calls{"b", "a"}));
    dispatcher->setPriority(a, -3);
    dispatcher->dispatchCustomEvent("e");
    EXPECT_EQ(take(), (Calls{"a", "b"}));
}

TEST_F(EventDispatcherTest, ListenerAddedDuringDispatchWaitsForTheNextEvent)
{
    EventListenerCustom* added = nullptr;
    addNamed("e", "adder", 1, [&](EventCustom*) {
        // The adder runs again on the second event. Without this guard it would create and
        // register another listener then.
        if (added)
            return;
        added = EventListenerCustom::create("e", [&](EventCustom*) { calls.push_back("added"); });
        dispatcher->addEventListenerWithFixedPriority(added, 2);
        // The registered flag is set at once, although the calls start later. Priority 2 comes
        // after the running priority 1, so the new listener would be called within this same event
        // if it were inserted immediately.
        EXPECT_TRUE(added->isRegistered());
    });
    dispatcher->dispatchCustomEvent("e");
    EXPECT_EQ(take(), (Calls{"adder"}));
    dispatcher->dispatchCustomEvent("e");
    EXPECT_EQ(take(), (Calls{"adder", "added"}));
}

TEST_F(EventDispatcherTest, ListenerRemovedDuringDispatchIsCalledNoMoreAndReleasedOnce)
{
    EventListenerCustom* victim = nullptr;
    int victimCalls = 0;
    bool removeTwice = false;
    // Priority 1 runs before the victim's 2, so the removal takes place before the victim's turn.
    // `victim` and `removeTwice` are captured by reference, which lets the loop below change both
    // for its second round without a new remover.
    addNamed("e", "remover", 1, [&](EventCustom*) {
        dispatcher->removeEventListener(victim);
        if (removeTwice)
            dispatcher->removeEventListener(victim);
        EXPECT_FALSE(victim->isRegistered());
    });

    for (bool twice : {false, true}) {
        SCOPED_TRACE(twice ? "removed twice" : "removed once");
        removeTwice = twice;
        victim = EventListenerCustom::create("e", [&](EventCustom*) { ++victimCalls; });
        victim->retain(); // the test's own reference, to watch the dispatcher's
        dispatcher->addEventListenerWithFixedPriority(victim, 2);
        // Taken after the registration, so it includes the dispatcher's reference. After the
        // dispatch the count must be `held - 1`: `held` would mean the reference was kept, and
        // `held - 2` that the double removal released it twice.
        const unsigned int held = victim->getReferenceCount();

        dispatcher->dispatchCustomEvent("e");
        EXPECT_EQ(victimCalls, 0);
        EXPECT_EQ(victim->getReferenceCount(), held - 1) << "the registration's reference, exactly once";
        // The remover runs again and passes in a victim that is no longer registered. The test's
        // own reference keeps that pointer valid, and the removal must have no further effect.
        dispatcher->dispatchCustomEvent("e");
        EXPECT_EQ(victimCalls, 0);
        // This has to follow the last dispatch of the round, because the remover still uses
        // `victim` whenever "e" is dispatched.
        victim->release();
        take();
    }
}

TEST_F(EventDispatcherTest, ListenerRemovedFromItsOwnHandlerStaysAliveUntilTheDispatchEnds)
{
    EventListenerCustom* self = nullptr;
    // `self` is captured by reference because create() returns the pointer only after the lambda
    // has been built. By the time the handler runs, the variable holds the listener.
    self = EventListenerCustom::create("e", [&](EventCustom*) {
        calls.push_back("self");
        dispatcher->removeEventListener(self);
        // Still alive: the dispatcher holds it until the outermost dispatch ends.
        EXPECT_FALSE(self->isRegistered());
        calls.push_back(self->getListenerID());
    });
    dispatcher->addEventListenerWithFixedPriority(self, 1);
    addNamed("e", "after", 2);
    dispatcher->dispatchCustomEvent("e");
    dispatcher->dispatchCustomEvent("e");
    // The first event gives "self", then the listener ID "e", which is the event name, then
    // "after". The second event reaches just "after", since the removed listener has gone.
    EXPECT_EQ(take(), (Calls{"self", "e", "after", "after"}));
}

TEST_F(EventDispatcherTest, ListenerRemovedAndAddedAgainDuringDispatchIsListedOnce)
{
    EventListenerCustom* target = addNamed("e", "target", 3);
    bool churn = true;
    // The churner at priority 1 runs before the target at 3, so the removal and the new
    // registration both happen while the target's old entry is waiting to be cleaned up. `churn`
    // limits this to one pass.
    addNamed("e", "churner", 1, [&](EventCustom*) {
        if (!churn)
            return;
        churn = false;
        dispatcher->removeEventListener(target);
        dispatcher->addEventListenerWithFixedPriority(target, 2);
    });
    dispatcher->dispatchCustomEvent("e");
    // The calls of the churning dispatch are dropped unchecked. What the test fixes is the state
    // after the clean-up: one entry for the target, neither lost nor doubled.
    take();
    dispatcher->dispatchCustomEvent("e");
    EXPECT_EQ(take(), (Calls{"churner", "target"}));
    // Once its old entry has gone, the removal is done with: later dispatches leave it listed.
    dispatcher->dispatchCustomEvent("e");
    EXPECT_EQ(take(), (Calls{"churner", "target"}));

    // The same through a bulk removal by name.
    churn = true;
    EventListenerCustom* other = addNamed("f", "other", 1);
    // Here the changed list is that of "f" while "e" is being dispatched, so the clean-up must
    // also reach lists other than the one being walked. At priority -1 this handler runs before
    // the churner and clears the shared `churn` flag, so the churner does nothing this time.
    addNamed("e", "bulk", -1, [&](EventCustom*) {
        if (!churn)
            return;
        churn = false;
        dispatcher->removeCustomEventListeners("f");
        dispatcher->addEventListenerWithFixedPriority(other, 1);
    });
    dispatcher->dispatchCustomEvent("e");
    take();
    dispatcher->dispatchCustomEvent("f");
    EXPECT_EQ(take(), (Calls{"other"}));
}

TEST_F(EventDispatcherTest, NestedDispatchDeliversAndOnlyTheOutermostCleansUp)
{
    EventListenerCustom* late = nullptr;
    addNamed("outer", "outer", 1, [&](EventCustom*) {
        dispatcher->dispatchCustomEvent("inner");
        // Added during the inner dispatch: still pending here.
        dispatcher->dispatchCustomEvent("inner");
    });
    addNamed("inner", "inner", 1, [&](EventCustom*) {
        if (!late) {
            late = EventListenerCustom::create("inner", [&](EventCustom*) { calls.push_back("late"); });
            dispatcher->addEventListenerWithFixedPriority(late, 2);
        }
    });
    dispatcher->dispatchCustomEvent("outer");
    // The first inner dispatch registers `late`. If it also cleaned up at its own end, the second
    // inner dispatch would already call `late` and a fourth entry would appear. It first runs in
    // the dispatch after "outer" has ended.
    EXPECT_EQ(take(), (Calls{"outer", "inner", "inner"}));
    dispatcher->dispatchCustomEvent("inner");
    EXPECT_EQ(take(), (Calls{"inner", "late"}));
}

TEST_F(EventDispatcherTest, RemoveAllKeepsProtectedNamesAndRemoveForTypeOnlyItsKind)
{
    for (const char* name :
         {"event_come_to_foreground", "event_come_to_background", "event_renderer_recreated", "game_on_hide"})
        addNamed(name, name, 1);
    auto* keyboard = EventListenerKeyboard::create();
    keyboard->onKeyPressed = [&](EventKeyboard::KeyCode, Event*) { calls.push_back("key"); };
    dispatcher->addEventListenerWithFixedPriority(keyboard, 1);

    // No focus listener is registered, and asking for CUSTOM leaves the custom listeners in place,
    // so "game_on_hide" is still called afterwards.
    dispatcher->removeEventListenersForType(EventListener::Type::FOCUS);
    dispatcher->removeEventListenersForType(EventListener::Type::CUSTOM);
    dispatcher->dispatchCustomEvent("game_on_hide");
    EXPECT_EQ(take(), (Calls{"game_on_hide"}));
    dispatcher->removeEventListenersForType(EventListener::Type::KEYBOARD);
    EXPECT_FALSE(keyboard->isRegistered());
    // A pressed key is what onKeyPressed reacts to, so the empty call list shows that the listener
    // has gone and not that the event did not suit it.
    EventKeyboard key(EventKeyboard::KeyCode::KEY_NONE, true);
    dispatcher->dispatchEvent(&key);
    EXPECT_TRUE(take().empty());

    dispatcher->removeAllEventListeners();
    for (const char* name :
         {"event_come_to_foreground", "event_come_to_background", "event_renderer_recreated", "game_on_hide"})
        dispatcher->dispatchCustomEvent(name);
    EXPECT_EQ(take(),
              (Calls{"event_come_to_foreground", "event_come_to_background", "event_renderer_recreated"}));
}

TEST_F(EventDispatcherTest, RemoveAllDuringDispatchSilencesTheRestOfIt)
{
    // The handler clears the registry while its own call is still running. "second" is removed
    // before its turn at priority 2, and the next dispatch finds nobody, so two dispatches give
    // one entry.
    addNamed("e", "first", 1, [&](EventCustom*) { dispatcher->removeAllEventListeners(); });
    addNamed("e", "second", 2);
    dispatcher->dispatchCustomEvent("e");
    dispatcher->dispatchCustomEvent("e");
    EXPECT_EQ(take(), (Calls{"first"}));
}

// ---- [Touches among fixed-priority listeners] ---------------------------------------------------

class DispatcherTouchTest : public EventDispatcherTest {
protected:
    void send(EventTouch::EventCode code, const std::vector<Touch*>& touches)
    {
        // The event lives on the stack for one dispatch and refers to the touches by pointer. The
        // Touch objects must outlast the call, which the fixture's array provides.
        EventTouch event;
        event.setEventCode(code);
        event.setTouches(touches);
        dispatcher->dispatchEvent(&event);
    }

    // A one-by-one listener that writes "<tag> <phase> <id>" and claims what `claim` says.
    EventListenerTouchOneByOne* addOneByOne(const std::string& tag, int priority,
                                            std::function<bool(Touch*)> claim, bool swallow)
    {
        auto* listener = EventListenerTouchOneByOne::create();
        listener->setSwallowTouches(swallow);
        auto note = [this, tag](const char* phase, Touch* t) {
            calls.push_back(tag + " " + phase + " " + std::to_string(t->getID()));
        };
        // The call is noted before `claim` is asked, so a refused touch still leaves a "began"
        // line. The returned value decides whether the listener gets the later phases of that
        // touch.
        listener->onTouchBegan = [note, claim](Touch* t, Event*) {
            note("began", t);
            return claim(t);
        };
        listener->onTouchMoved = [note](Touch* t, Event*) { note("moved", t); };
        listener->onTouchEnded = [note](Touch* t, Event*) { note("ended", t); };
        listener->onTouchCancelled = [note](Touch* t, Event*) { note("cancelled", t); };
        dispatcher->addEventListenerWithFixedPriority(listener, priority);
        return listener;
    }

    EventListenerTouchAllAtOnce* addAllAtOnce(const std::string& tag, int priority)
    {
        auto* listener = EventListenerTouchAllAtOnce::create();
        // One call gives one line holding the ids of its touches, as in "all began 0 2". This
        // tells a single call with two touches from two calls with one touch each.
        auto note = [this, tag](const char* phase, const std::vector<Touch*>& touches) {
            std::string line = tag + " " + phase;
            for (Touch* t : touches)
                line += " " + std::to_string(t->getID());
            calls.push_back(line);
        };
        listener->onTouchesBegan = [note](const std::vector<Touch*>& t, Event*) { note("began", t); };
        listener->onTouchesMoved = [note](const std::vector<Touch*>& t, Event*) { note("moved", t); };
        listener->onTouchesEnded = [note](const std::vector<Touch*>& t, Event*) { note("ended", t); };
        dispatcher->addEventListenerWithFixedPriority(listener, priority);
        return listener;
    }

    Touch* touch(int index, int id, float x = 10, float y = 10)
    {
        // The same index gives back the same object with its point updated, so a touch keeps its
        // identity from began to ended, as a claim on it requires.
        touches[index].setTouchInfo(id, x, y);
        return &touches[index];
    }

    Touch touches[3];
};

TEST_F(DispatcherTouchTest, ClaimedTouchesFollowTheClaimerAndUnclaimedOnesAreNotReported)
{
    auto claimAll = [](Touch*) { return true; };
    auto claimNone = [](Touch*) { return false; };
    addOneByOne("claimer", 1, claimAll, false);
    addOneByOne("passer", 2, claimNone, false);
    Touch* t = touch(0, 4);
    send(EventTouch::EventCode::BEGAN, {t});
    // The touch has moved far from where it began, yet the claimer still receives it: the claim
    // decides, not the position.
    send(EventTouch::EventCode::MOVED, {touch(0, 4, 500, 500)});
    send(EventTouch::EventCode::ENDED, {t});
    send(EventTouch::EventCode::MOVED, {t});
    EXPECT_EQ(take(), (Calls{"claimer began 4", "passer began 4", "claimer moved 4", "claimer ended 4"}))
        << "a claim without swallowing lets the touch go on; the claim ends with the touch";
}

TEST_F(DispatcherTouchTest, SwallowedTouchesAreHiddenFromLowerAndAllAtOnceListeners)
{
    // The upper listener claims and swallows touch id 1 only.
    addOneByOne(
        "upper", -2, [](Touch* t) { return t->getID() == 1; }, true);
    addOneByOne(
        "lower", -1, [](Touch*) { return true; }, false);
    addAllAtOnce("all", 1);

    Touch* a = touch(0, 0);
    Touch* b = touch(1, 1);
    Touch* c = touch(2, 2);
    // Touches go through the one-by-one listeners one at a time, in priority order: 0 passes
    // "upper" and is offered to "lower", 1 is swallowed by "upper", and 2 passes again. The
    // all-at-once listener comes last and gets what is left, 0 and 2, in a single call.
    send(EventTouch::EventCode::BEGAN, {a, b, c});
    EXPECT_EQ(take(), (Calls{"upper began 0", "lower began 0", "upper began 1", "upper began 2",
                             "lower began 2", "all began 0 2"}));
    send(EventTouch::EventCode::ENDED, {b});
    EXPECT_EQ(take(), (Calls{"upper ended 1"}))
        << "everything swallowed: all-at-once listeners are not called";
}

TEST_F(DispatcherTouchTest, StoppingATouchEventEndsItsDeliveryAndCleansUp)
{
    EventListenerTouchOneByOne* removed = nullptr;
    auto* stopper = EventListenerTouchOneByOne::create();
    stopper->onTouchBegan = [&](Touch*, Event* event) {
        calls.push_back("stopper");
        // `removed` is still null when this lambda is built, but it is captured by reference and
        // set before the first touch is sent. Removing and then stopping leaves a deferred removal
        // behind in a dispatch that ends early.
        dispatcher->removeEventListener(removed);
        event->stopPropagation();
        return false;
    };
    dispatcher->addEventListenerWithFixedPriority(stopper, 1);
    removed = addOneByOne(
        "removed", 2, [](Touch*) { return true; }, false);
    addAllAtOnce("all", 3);
    removed->retain();
    const unsigned int held = removed->getReferenceCount();

    // Two touches are sent, but "stopper" appears once: stopping at the first touch also ends
    // delivery of the second and keeps the all-at-once listener from being called.
    send(EventTouch::EventCode::BEGAN, {touch(0, 0), touch(1, 1)});
    EXPECT_EQ(take(), (Calls{"stopper"}));
    EXPECT_EQ(removed->getReferenceCount(), held - 1) << "released by the clean-up of the stopped dispatch";
    removed->release();
}

TEST_F(DispatcherTouchTest, BadTouchInputNeitherCrashesNorLeavesAClaimBehind)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    addOneByOne(
        "one", 1, [](Touch*) { return true; }, false);
    addAllAtOnce("all", 2);

    Touch* odd = touch(0, -7, nan, inf);
    Touch* huge = touch(1, 1 << 30, -inf, nan);
    send(EventTouch::EventCode::BEGAN, {odd, huge});
    // The platform repeats a began for a touch that is already down.
    send(EventTouch::EventCode::BEGAN, {odd});
    // `odd` has been claimed twice by now, through the repeated began. Its end must be reported
    // once and clear the claim completely, or the following move would add "one moved -7".
    send(EventTouch::EventCode::ENDED, {odd, huge});
    send(EventTouch::EventCode::MOVED, {odd, huge});
    // Neither the unknown code nor the empty cancelled list adds a line to the expected calls.
    send(static_cast<EventTouch::EventCode>(42), {odd});
    send(EventTouch::EventCode::CANCELLED, {});
    EXPECT_EQ(take(), (Calls{"one began -7", "one began 1073741824", "all began -7 1073741824",
                             "one began -7", "all began -7", "one ended -7", "one ended 1073741824",
                             "all ended -7 1073741824", "all moved -7 1073741824"}))
        << "after the end no claim is left: the later move reaches only the all-at-once listener";
    // NaN is unequal even to itself, so the point is tested with isnan. It has gone through the
    // dispatches unaltered.
    EXPECT_TRUE(std::isnan(odd->getLocationInView().x));
}

} // namespace
