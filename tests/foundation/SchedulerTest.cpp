// Scheduler and timers: firing counts over stepped frames, ordering of per-frame updates, safe
// changes from inside callbacks, pausing, bulk removal, the time scale, long frames, bad deltas
// and the cross-thread queue.
//
// Sections: [Fixture] [Timers] [Changes from callbacks] [Per-frame updates]
// [Pausing and bulk removal] [Time scale, long frames and bad deltas] [Queued functions]
#include <gtest/gtest.h>

#include <atomic>
#include <cfloat>
#include <climits>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "TestSupport.h"
#include "foundation/scheduler/Scheduler.h"

using namespace engine;

// ---- [Fixture] ----------------------------------------------------------------------------------

namespace {

// Every test starts with a fresh scheduler, so keys, pauses and the time scale do not leak between
// tests. The test body's locals die before TearDown runs, while callbacks still scheduled then
// hold references to them; releasing the scheduler may destroy those callbacks but must not call
// them.
class SchedulerTest : public ::testing::Test {
protected:
    void SetUp() override { scheduler = new Scheduler(); }
    void TearDown() override { scheduler->release(); }

    // Records the deltas a timer fires with.
    SchedulerFunc recorder(std::vector<float>& fires)
    {
        // Holds the vector by reference, so the vector must outlive the last update that can fire
        // this timer. Tests that loop over cases with a vector per case therefore unschedule
        // before the iteration ends.
        return [&fires](float dt) { fires.push_back(dt); };
    }
    SchedulerFunc logger(std::vector<std::string>& log, std::string name)
    {
        // The log is shared by reference so that entries from several callbacks interleave in call
        // order; the name is copied because the parameter is gone by the time the callback runs.
        return [&log, name](float) { log.push_back(name); };
    }

    Scheduler* scheduler = nullptr;
    // Untyped targets: only their addresses matter.
    int targetA = 0, targetB = 0, targetC = 0, targetD = 0, targetE = 0;
};

// Target for the selector and scheduleUpdate forms, which call member functions instead of
// closures. The tests keep it on the stack, so it must be unscheduled before it leaves scope if
// the scheduler still holds its address.
struct Ticker : Ref {
    std::vector<float> ticks;
    std::vector<float> tocks;
    std::vector<float> updates;
    void tick(float dt) { ticks.push_back(dt); }
    void tock(float dt) { tocks.push_back(dt); }
    void update(float dt) { updates.push_back(dt); }
};

} // namespace

// ---- [Timers] -----------------------------------------------------------------------------------

TEST_F(SchedulerTest, TimersFireOncePerWholeIntervalOverSteppedFrames)
{
    // One timer and the frames it is stepped through. The first delta is always swallowed by
    // starting the clock, whatever its size, which is why most rows begin with 0. The binary
    // fractions make the remainder row exact: 0.875 holds three intervals of 0.25 and leaves
    // 0.125, and the next 0.125 completes the fourth.
    struct Case {
        const char* name;
        float interval;
        // Counts the firings after the first, so 2 means three firings and 0 means one. With a
        // delay of 0.5 and an interval of 1, a 10 s frame gives 0.5, 1, 1 and then stops, although
        // time is left over.
        unsigned int repeat;
        float delay;
        std::vector<float> deltas;
        std::vector<float> fires;
        // False where the repeat count ran out within the deltas: such a timer removes its own key
        // without any unschedule call.
        bool scheduledAfter;
    };
    const Case cases[] = {
        {"first frame only starts the clock", 1.0f, kRepeatForever, 0.0f, {5.0f}, {}, true},
        {"repeat 2 fires three times then cancels", 1.0f, 2, 0.0f, {0.5f, 1, 1, 1, 1}, {1, 1, 1}, false},
        {"one long frame spans several intervals, remainder kept",
         0.25f,
         kRepeatForever,
         0.0f,
         {0, 0.875f, 0.125f},
         {0.25f, 0.25f, 0.25f, 0.25f},
         true},
        {"0.35 s over a 0.1 s interval", 0.1f, kRepeatForever, 0.0f, {0, 0.35f}, {0.1f, 0.1f, 0.1f}, true},
        {"delay fires first with the delay", 1.0f, kRepeatForever, 2.0f, {0, 1, 1, 1, 1}, {2, 1, 1}, true},
        {"delay and every repeat in one frame", 1.0f, 2, 0.5f, {0, 10}, {0.5f, 1, 1}, false},
        {"repeat 0 fires once", 0.5f, 0, 0.0f, {0, 2}, {0.5f}, false},
        {"zero interval fires every frame with its time, even 0",
         0.0f,
         kRepeatForever,
         0.0f,
         {0, 0.5f, 0, 0.25f},
         {0.5f, 0, 0.25f},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<float> fires;
        scheduler->schedule(recorder(fires), &targetA, c.interval, c.repeat, c.delay, false, "t");
        for (float dt : c.deltas)
            scheduler->update(dt);
        // Must stop the test on a mismatch, since the loop below indexes both vectors by the same
        // counter.
        ASSERT_EQ(fires.size(), c.fires.size());
        for (size_t i = 0; i < fires.size(); ++i)
            EXPECT_FLOAT_EQ(fires[i], c.fires[i]) << "fire " << i;
        EXPECT_EQ(scheduler->isScheduled("t", &targetA), c.scheduledAfter);
        // The key "t" is used again by the next case. A timer left from this one would only have
        // its interval changed and would go on writing to this iteration's vector, which is about
        // to be destroyed.
        scheduler->unscheduleAllForTarget(&targetA);
    }
}

TEST_F(SchedulerTest, ReschedulingAKeyOnlyChangesTheInterval)
{
    std::vector<float> first, second;
    scheduler->schedule(recorder(first), &targetA, 1.0f, 1, 0.0f, false, "k");
    // Each ignored argument would show in the result. Two seconds pass after the starting frame,
    // so a delay of 3 would allow no firing at all, and repeating forever at 0.5 would give four
    // firings instead of two.
    scheduler->schedule(recorder(second), &targetA, 0.5f, kRepeatForever, 3.0f, false, "k");
    for (float dt : {0.0f, 0.5f, 0.5f, 0.5f, 0.5f})
        scheduler->update(dt);
    // The first call's callback, repeat count (1: two firings) and missing delay stay.
    EXPECT_EQ(first, (std::vector<float>{0.5f, 0.5f}));
    EXPECT_TRUE(second.empty());
    EXPECT_FALSE(scheduler->isScheduled("k", &targetA));
}

TEST_F(SchedulerTest, SelectorTimersMatchBySelector)
{
    Ticker ticker;
    scheduler->schedule(schedule_selector(Ticker::tick), &ticker, 1.0f, false);
    scheduler->schedule(schedule_selector(Ticker::tick), &ticker, 0.5f, false); // interval only
    // Its own selector makes this a second timer on the same target, not a change to the first.
    // Repeat 0 lets it fire once in the 1 s frame, while tick, now at 0.5, fires twice.
    scheduler->schedule(schedule_selector(Ticker::tock), &ticker, 0.5f, 0, 0.0f, false);
    scheduler->update(0);
    scheduler->update(1.0f);
    EXPECT_EQ(ticker.ticks, (std::vector<float>{0.5f, 0.5f}));
    EXPECT_EQ(ticker.tocks, (std::vector<float>{0.5f})); // repeat 0: cancelled itself by selector

    scheduler->unschedule(schedule_selector(Ticker::tick), &ticker);
    // A null target or a null selector is ignored. The cast names the selector overload, since
    // unschedule also takes a key.
    scheduler->unschedule(schedule_selector(Ticker::tick), nullptr);
    scheduler->unschedule(static_cast<SEL_SCHEDULE>(nullptr), &ticker);
    scheduler->update(1.0f);
    EXPECT_EQ(ticker.ticks.size(), 2u);
    EXPECT_EQ(ticker.tocks.size(), 1u);
}

// ---- [Changes from callbacks] -------------------------------------------------------------------

TEST_F(SchedulerTest, TimerUnschedulingItselfStopsAndTheNextTimerStillRuns)
{
    std::vector<float> self, next;
    // Removing the timer in its first firing must also cancel the three further intervals owed in
    // the same 1 s frame. The neighbour on the same target still gets its four, so the walk over
    // the target's timers has to survive losing the entry it stands on.
    scheduler->schedule(
        [&](float dt) {
            self.push_back(dt);
            scheduler->unschedule("self", &targetA);
        },
        &targetA, 0.25f, false, "self");
    scheduler->schedule(recorder(next), &targetA, 0.25f, false, "next");
    scheduler->update(0);
    scheduler->update(1.0f); // four intervals in one frame
    EXPECT_EQ(self.size(), 1u);
    EXPECT_EQ(next.size(), 4u);
    EXPECT_FALSE(scheduler->isScheduled("self", &targetA));
    scheduler->update(1.0f);
    EXPECT_EQ(self.size(), 1u);
    EXPECT_EQ(next.size(), 8u);
}

TEST_F(SchedulerTest, UnscheduleAllForTargetFromItsOwnTimer)
{
    // The running timer (and so what its callback owns) lives until its callback returns.
    std::vector<std::string> log;
    auto owned = std::make_shared<int>(1);
    // Watches the callback's lifetime without extending it. It tells whether the closure still
    // exists, both from inside the closure after the removal and once the update has returned.
    const std::weak_ptr<int> ownedByTheTimer = owned;
    bool ownedAfterTheRemoval = false;
    scheduler->schedulePerFrame(logger(log, "A update"), &targetA, 0, false);
    // The explicit copy of owned makes the closure an owner, while everything else is captured by
    // reference. The last statement uses those captures after the removal, so it relies on the
    // closure still being alive at that point.
    scheduler->schedule(
        [&, owned](float) {
            log.push_back("A1");
            scheduler->unscheduleAllForTarget(&targetA);
            ownedAfterTheRemoval = !ownedByTheTimer.expired();
        },
        &targetA, 0.0f, false, "1");
    // Leaves the timer's callback as the sole owner. If the test kept its own reference, the weak
    // pointer would never expire and would say nothing about the timer.
    owned.reset();
    scheduler->schedule(logger(log, "A2"), &targetA, 0.0f, false, "2");
    scheduler->schedule(logger(log, "A3"), &targetA, 0.0f, false, "3");
    scheduler->schedule(logger(log, "B"), &targetB, 0.0f, false, "b");

    scheduler->update(0); // starts the timers
    // The per-frame update already ran in the frame that merely started the timers, so its entry
    // is dropped before the pass under test.
    log.clear();
    scheduler->update(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"A update", "A1", "B"}));
    EXPECT_TRUE(ownedAfterTheRemoval);
    EXPECT_TRUE(ownedByTheTimer.expired());
    log.clear();
    scheduler->update(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"B"}));
    EXPECT_FALSE(scheduler->isScheduled("2", &targetA));

    // The element went away: a new timer makes a fresh one that takes the paused argument.
    scheduler->schedule(logger(log, "A again"), &targetA, 0.0f, true, "4");
    EXPECT_TRUE(scheduler->isTargetPaused(&targetA));
}

TEST_F(SchedulerTest, TimersChangingOtherTargetsDuringThePass)
{
    std::vector<std::string> log;
    // Repeat 0 keeps A out of the second pass, so the final log shows just the targets that
    // remain. Targets are visited in the order they were first scheduled: A, B, C, then D once it
    // is added. Removing B must not make the walk lose C.
    scheduler->schedule(
        [&](float) {
            log.push_back("A");
            scheduler->unscheduleAllForTarget(&targetB); // B runs next in this pass
            scheduler->schedule(logger(log, "D"), &targetD, 0.0f, false, "d");
        },
        &targetA, 0.0f, 0, 0.0f, false, "a");
    scheduler->schedule(logger(log, "B"), &targetB, 0.0f, false, "b");
    scheduler->schedule(logger(log, "C"), &targetC, 0.0f, false, "c");

    scheduler->update(0);
    scheduler->update(0.1f);
    // D was added behind C and started in this pass, so it fires in the next.
    EXPECT_EQ(log, (std::vector<std::string>{"A", "C"}));
    log.clear();
    scheduler->update(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"C", "D"}));
}

TEST_F(SchedulerTest, UnscheduleAllFromACallbackIsSafe)
{
    std::vector<std::string> log;
    scheduler->schedulePerFrame(logger(log, "B update"), &targetB, 5, false);
    // The per-frame entry of B still appears in the first checked pass because those updates run
    // before timers. B's timer, which comes after A's, must not fire once everything is removed,
    // and the next pass finds neither kind left.
    scheduler->schedule(
        [&](float) {
            log.push_back("A");
            scheduler->unscheduleAll();
        },
        &targetA, 0.0f, false, "a");
    scheduler->schedule(logger(log, "B"), &targetB, 0.0f, false, "b");
    scheduler->update(0);
    log.clear();
    scheduler->update(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"B update", "A"}));
    log.clear();
    scheduler->update(0.1f);
    EXPECT_TRUE(log.empty());
}

TEST_F(SchedulerTest, TimerCallbacksWhoseDestructionCallsBackIn)
{
    // A callback owning an object that changes its target's timers when it dies, as a node freed
    // with its last timer might.
    struct CallsBack {
        Scheduler* scheduler;
        void* target;
        bool unscheduleAll;
        // Runs while the scheduler is dropping the callback that owns the object, so it re-enters
        // the scheduler in the middle of a removal. It uses a plain pointer, so the scheduler must
        // still exist whenever the last owner goes.
        ~CallsBack()
        {
            if (unscheduleAll)
                scheduler->unscheduleAllForTarget(target);
            else
                scheduler->schedule([](float) {}, target, 1.0f, false, "from destructor");
        }
    };
    // What is removed from outside, what the destructor then does, and which keys remain. In the
    // first row the outer call takes "a" and "b", yet the timer added by the destructor stays. In
    // the last row only "a" is removed by key, but the destructor takes "b" with it.
    struct Case {
        const char* name;
        bool removeAll;
        bool destructorUnschedulesAll;
        bool rescheduled;
        bool otherLeft;
    };
    const Case cases[] = {
        {"unscheduleAllForTarget, destructor schedules", true, false, true, false},
        {"unschedule by key, destructor schedules", false, false, true, true},
        {"unschedule by key, destructor unschedules the target", false, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto owned = std::make_shared<CallsBack>(CallsBack{scheduler, &targetA, c.destructorUnschedulesAll});
        scheduler->schedule([owned](float) {}, &targetA, 1.0f, false, "a");
        scheduler->schedule([](float) {}, &targetA, 1.0f, false, "b");
        // From here the callback of "a" holds the last reference, so the destructor fires inside
        // the removal call below and not at the end of the iteration.
        owned.reset();
        if (c.removeAll)
            scheduler->unscheduleAllForTarget(&targetA);
        else
            scheduler->unschedule("a", &targetA);
        EXPECT_FALSE(scheduler->isScheduled("a", &targetA));
        EXPECT_EQ(scheduler->isScheduled("from destructor", &targetA), c.rescheduled);
        EXPECT_EQ(scheduler->isScheduled("b", &targetA), c.otherLeft);
        // Walks the lists once after the nested changes, to show that they can still be stepped
        // through.
        scheduler->update(0);
        scheduler->unscheduleAll();
    }
}

// ---- [Per-frame updates] ------------------------------------------------------------------------

TEST_F(SchedulerTest, PerFrameUpdatesRunByPriorityThenSchedulingOrder)
{
    std::vector<std::string> log;
    // Scheduled out of priority order on purpose. Lower numbers run first, and equal ones keep the
    // order in which they were added, so C and E at -5 come before B and D at 0, with A at 3 last.
    scheduler->schedulePerFrame(logger(log, "3"), &targetA, 3, false);
    scheduler->schedulePerFrame(logger(log, "0 first"), &targetB, 0, false);
    scheduler->schedulePerFrame(logger(log, "-5 first"), &targetC, -5, false);
    scheduler->schedulePerFrame(logger(log, "0 second"), &targetD, 0, false);
    scheduler->schedulePerFrame(logger(log, "-5 second"), &targetE, -5, false);
    Ticker actions;
    scheduler->scheduleUpdate(&actions, INT_MIN, false);
    scheduler->update(0.25f);
    EXPECT_EQ(log, (std::vector<std::string>{"-5 first", "-5 second", "0 first", "0 second", "3"}));
    EXPECT_EQ(actions.updates, (std::vector<float>{0.25f}));

    // Between updates a new priority re-files the entry; the same priority leaves it in place.
    scheduler->schedulePerFrame(logger(log, "3 moved to -10"), &targetA, -10, false);
    // With an unchanged priority the new callback is discarded as well: the log keeps showing "-5
    // first". The call above changes the priority from 3 to -10, and there the new callback takes
    // over.
    scheduler->schedulePerFrame(logger(log, "not used"), &targetC, -5, false);
    log.clear();
    scheduler->update(0.25f);
    EXPECT_EQ(log,
              (std::vector<std::string>{"3 moved to -10", "-5 first", "-5 second", "0 first", "0 second"}));
    // The ticker is a local that dies before TearDown, so its address is taken out of the
    // scheduler first.
    scheduler->unscheduleUpdate(&actions);
}

TEST_F(SchedulerTest, UpdateRunsPerFrameThenTimersThenQueuedFunctions)
{
    std::vector<std::string> log;
    // Scheduled before the per-frame update, so the expected log shows that the kind of callback
    // decides the order, not the order of registration.
    scheduler->schedule(logger(log, "timer"), &targetA, 0.0f, false, "t");
    scheduler->schedulePerFrame(logger(log, "update"), &targetB, 1, false);
    scheduler->update(0);
    log.clear();
    scheduler->performFunctionInMainThread([&] { log.push_back("function"); });
    scheduler->update(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"update", "timer", "function"}));
}

TEST_F(SchedulerTest, PerFrameChangesDuringTheUpdateAreDeferred)
{
    std::vector<std::string> log;
    bool revive = false;
    // Priorities put A first (-1), then C (0), then B (1), so A acts on an entry that has not run
    // yet in this pass. Without the revival B is skipped at once; with it B keeps its place at 1
    // and its old callback, and neither the 7 nor the replacement is used. In the third update B
    // has no entry left, and unscheduling it again changes nothing.
    scheduler->schedulePerFrame(
        [&](float) {
            log.push_back("A");
            scheduler->unscheduleUpdate(&targetB);
            if (revive)
                scheduler->schedulePerFrame(logger(log, "B replacement"), &targetB, 7, false);
        },
        &targetA, -1, false);
    scheduler->schedulePerFrame(logger(log, "B"), &targetB, 1, false);
    // An update that removes itself while it runs: it is logged in the first pass and absent from
    // the later ones.
    scheduler->schedulePerFrame(
        [&](float) {
            log.push_back("C");
            scheduler->unscheduleUpdate(&targetC);
        },
        &targetC, 0, false);

    revive = true;
    scheduler->update(0.1f);
    // Revived in the same pass: the old entry runs once, with its own callback.
    EXPECT_EQ(log, (std::vector<std::string>{"A", "C", "B"}));

    revive = false;
    log.clear();
    scheduler->update(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"A"}));
    log.clear();
    scheduler->update(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"A"}));

    // A timer unscheduling an update: it stays in the lists until after the timers, and a
    // reschedule in the same pass revives it.
    scheduler->schedulePerFrame(logger(log, "D"), &targetD, 0, false);
    // Fires in the second of the three updates, after D has already run in that pass. D then shows
    // once per update throughout: a lost revival would leave it out of the third, and a second
    // entry would log "D twice".
    scheduler->schedule(
        [&](float) {
            scheduler->unscheduleUpdate(&targetD);
            scheduler->schedulePerFrame(logger(log, "D twice"), &targetD, 0, false);
        },
        &targetE, 0.0f, 0, 0.0f, false, "e");
    log.clear();
    scheduler->update(0.1f); // starts the timer
    scheduler->update(0.1f); // fires it
    scheduler->update(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"A", "D", "A", "D", "A", "D"}));
}

// ---- [Pausing and bulk removal] -----------------------------------------------------------------

TEST_F(SchedulerTest, PauseAndResumeTargets)
{
    Ticker ticker;
    scheduler->scheduleUpdate(&ticker, 0, false);
    scheduler->schedule(schedule_selector(Ticker::tick), &ticker, 0.0f, false);
    scheduler->update(0);
    scheduler->pauseTarget(&ticker);
    EXPECT_TRUE(scheduler->isTargetPaused(&ticker));
    // Time spent paused is not saved up. After the resume the zero-interval timer reports 0.5, the
    // length of that frame alone, and not the 1.0 that passed in total.
    scheduler->update(0.5f);
    EXPECT_EQ(ticker.updates.size(), 1u);
    EXPECT_TRUE(ticker.ticks.empty());
    scheduler->resumeTarget(&ticker);
    EXPECT_FALSE(scheduler->isTargetPaused(&ticker));
    scheduler->update(0.5f);
    EXPECT_EQ(ticker.updates.size(), 2u);
    EXPECT_EQ(ticker.ticks, (std::vector<float>{0.5f}));
    // Removing everything also clears the pause state. It comes before the ticker leaves scope,
    // too.
    scheduler->unscheduleAllForTarget(&ticker);
    EXPECT_FALSE(scheduler->isTargetPaused(&ticker));

    // Paused timers with a running update: the timer element decides.
    std::vector<float> fires, updates;
    scheduler->schedule(recorder(fires), &targetA, 0.0f, true, "t");
    scheduler->schedule(recorder(fires), &targetA, 0.0f, false, "u"); // the element stays paused
    scheduler->schedulePerFrame(recorder(updates), &targetA, 0, false);
    EXPECT_TRUE(scheduler->isTargetPaused(&targetA));
    for (int i = 0; i < 3; ++i)
        scheduler->update(0.1f);
    EXPECT_TRUE(fires.empty());
    EXPECT_EQ(updates.size(), 3u);

    // Pausing from inside a callback takes effect at the next update.
    scheduler->resumeTarget(&targetA);
    // Target A's timers were added earlier, so "t" and "u" have both fired by the time this
    // callback pauses their target. That gives two entries in that frame and none in the next. The
    // update just below only starts the clock of "p".
    scheduler->schedule([&](float) { scheduler->pauseTarget(&targetA); }, &targetB, 0.0f, false, "p");
    scheduler->update(0.1f);
    fires.clear();
    scheduler->update(0.1f);
    EXPECT_EQ(fires.size(), 2u);
    EXPECT_TRUE(scheduler->isTargetPaused(&targetA));
    scheduler->update(0.1f);
    EXPECT_EQ(fires.size(), 2u);

    // A target whose last timer is unscheduled keeps no pause: its next timer starts afresh.
    scheduler->schedule(recorder(fires), &targetE, 0.0f, true, "paused");
    scheduler->unschedule("paused", &targetE);
    scheduler->schedule(recorder(fires), &targetE, 0.0f, false, "fresh");
    EXPECT_FALSE(scheduler->isTargetPaused(&targetE));
}

TEST_F(SchedulerTest, ATargetCountsAsScheduledUntilItsLastRegistrationIsRemoved)
{
    // Removals made while the pass runs count at once, though the scheduler keeps what it is
    // walking until the pass ends; a paused target is still scheduled.
    std::vector<float> fires;
    EXPECT_FALSE(scheduler->isTargetScheduled(&targetA));
    scheduler->schedulePerFrame(recorder(fires), &targetA, 0, true);
    scheduler->schedule(recorder(fires), &targetB, 0.0f, false, "b");
    EXPECT_TRUE(scheduler->isTargetScheduled(&targetA));
    EXPECT_TRUE(scheduler->isTargetScheduled(&targetB));
    // The expected values in order: the per-frame callback of C adds false in each of the two
    // updates, then the timer of D, which fires only in the second, adds false for its own target
    // and true for B. The query about D is made from the very timer that was just removed.
    std::vector<bool> seen;
    scheduler->schedulePerFrame(
        [&](float) {
            scheduler->unscheduleUpdate(&targetA);
            seen.push_back(scheduler->isTargetScheduled(&targetA));
        },
        &targetC, 0, false);
    scheduler->schedule(
        [&](float) {
            scheduler->unscheduleAllForTarget(&targetD);
            seen.push_back(scheduler->isTargetScheduled(&targetD));
            seen.push_back(scheduler->isTargetScheduled(&targetB));
        },
        &targetD, 0.0f, false, "d");
    scheduler->update(0.1f); // starts the timers
    scheduler->update(0.1f);
    EXPECT_EQ(seen, (std::vector<bool>{false, false, false, true}));
    EXPECT_FALSE(scheduler->isTargetScheduled(&targetA));
    scheduler->unscheduleAll();
    EXPECT_FALSE(scheduler->isTargetScheduled(&targetB));
}

TEST_F(SchedulerTest, UnscheduleAllWithMinPriorityZero)
{
    std::vector<std::string> log;
    scheduler->schedulePerFrame(logger(log, "actions"), &targetA, INT_MIN, false);
    scheduler->schedulePerFrame(logger(log, "-3"), &targetB, -3, false);
    // Its priority lies below the bound, yet the expected log lacks it: a target that has a timer
    // loses its per-frame update along with the timer. Target B, at the same priority but without
    // a timer, keeps its update.
    scheduler->schedulePerFrame(logger(log, "-3 with timer"), &targetC, -3, false);
    scheduler->schedule(logger(log, "timer"), &targetC, 0.0f, false, "t");
    scheduler->schedulePerFrame(logger(log, "0"), &targetD, 0, false);
    scheduler->schedulePerFrame(logger(log, "4"), &targetE, 4, false);
    scheduler->schedule(logger(log, "timer of E"), &targetE, 0.0f, false, "t");

    scheduler->unscheduleAllWithMinPriority(0);
    // Two updates are needed, because a zero-interval timer that survived would not fire before
    // the second.
    scheduler->update(0);
    scheduler->update(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"actions", "-3", "actions", "-3"}));

    // Unlike the bounded removal, this one reaches the entry at INT_MIN as well.
    scheduler->unscheduleAll();
    log.clear();
    scheduler->update(0.1f);
    EXPECT_TRUE(log.empty());
}

// ---- [Time scale, long frames and bad deltas] ---------------------------------------------------

TEST_F(SchedulerTest, TimeScaleScalesTimersAndUpdatesButNotQueuedFunctions)
{
    std::vector<float> fires, updates;
    int functions = 0;
    scheduler->schedule(recorder(fires), &targetA, 0.0f, false, "t");
    scheduler->schedulePerFrame(recorder(updates), &targetB, 0, false);
    scheduler->update(0);
    scheduler->setTimeScale(0.5f);
    EXPECT_FLOAT_EQ(scheduler->getTimeScale(), 0.5f);
    scheduler->performFunctionInMainThread([&] { ++functions; });
    // Half of 1/30 is 1/60, and timers and updates both see the scaled value. The queued function
    // takes no delta and runs once per update whatever the scale.
    scheduler->update(1.0f / 30.0f);
    ASSERT_EQ(fires.size(), 1u);
    EXPECT_FLOAT_EQ(fires[0], 1.0f / 60.0f);
    EXPECT_FLOAT_EQ(updates.back(), 1.0f / 60.0f);
    EXPECT_EQ(functions, 1);

    // A zero scale is refused (see the table of refused scales): the half scale stays.
    scheduler->setTimeScale(0.0f);
    scheduler->performFunctionInMainThread([&] { ++functions; });
    scheduler->update(1.0f);
    EXPECT_EQ(functions, 2);
    EXPECT_FLOAT_EQ(updates.back(), 0.5f);
}

TEST_F(SchedulerTest, TimeScalesNotFiniteOrNotPositiveAreRefusedAndHugeOnesHeld)
{
    const float inf = std::numeric_limits<float>::infinity();
    // The scale to set, the one that must be in force afterwards, and whether a message is
    // expected. Refused values leave the earlier 0.5, while values above the maximum are replaced
    // by the maximum; both log. The maximum itself and tiny positive scales are accepted silently.
    const struct {
        const char* name;
        float scale;
        float kept;
        bool logs;
    } cases[] = {
        {"NaN", std::numeric_limits<float>::quiet_NaN(), 0.5f, true},
        {"+infinity", inf, 0.5f, true},
        {"-infinity", -inf, 0.5f, true},
        {"negative", -2.0f, 0.5f, true},
        {"zero", 0.0f, 0.5f, true},
        {"negative zero", -0.0f, 0.5f, true},
        {"tiny", 1e-30f, 1e-30f, false},
        {"double speed", 2.0f, 2.0f, false},
        {"the largest", Scheduler::kMaxTimeScale, Scheduler::kMaxTimeScale, false},
        {"huge", 1e5f, Scheduler::kMaxTimeScale, true},
        {"largest float", FLT_MAX, Scheduler::kMaxTimeScale, true},
    };
    std::vector<float> updates;
    scheduler->schedulePerFrame(recorder(updates), &targetB, 0, false);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Restores a known scale before each case, so that a refusal shows as 0.5 and not as the
        // previous row's result. It is done before the capture starts, so the capture covers only
        // the call under test.
        scheduler->setTimeScale(0.5f);
        test::LogCapture capture;
        scheduler->setTimeScale(c.scale);
        EXPECT_EQ(!capture.take().empty(), c.logs);
        EXPECT_EQ(scheduler->getTimeScale(), c.kept);
        // Checks the scale through its effect as well as through the getter: a refused value must
        // give 0.25 * 0.5 = 0.125.
        scheduler->update(0.25f);
        EXPECT_FLOAT_EQ(updates.back(), 0.25f * c.kept);
    }
}

// A timer far behind fires at most the bound in one update and drops the firings still owed,
// keeping the interval begun; the dropped ones do not count towards its repeat count.
TEST_F(SchedulerTest, ATimerFarBehindFiresAtMostTheBoundInOneUpdate)
{
    constexpr unsigned int kBound = Timer::kMaxFiringsPerUpdate;
    const float interval = 1.0f / 1024.0f; // exact in binary, so are the sums below
    std::vector<float> endless, counted;
    scheduler->schedule(recorder(endless), &targetA, interval, false, "endless");
    // A repeat count of kBound + 500 allows kBound + 501 firings. The first long frame uses
    // kBound, the short one 5, which leaves the 496 that the second long frame delivers, so the
    // timer ends by its count and not by the bound.
    scheduler->schedule(recorder(counted), &targetB, interval, kBound + 500, 0.0f, false, "counted");
    scheduler->update(0);

    std::string told;
    {
        test::LogCapture capture;
        scheduler->update(100.0f); // 102,400 intervals
        told = capture.take();
    }
    EXPECT_EQ(endless.size(), kBound);
    EXPECT_EQ(counted.size(), kBound);
    EXPECT_FLOAT_EQ(endless.back(), interval);
    EXPECT_NE(told.find("dropped"), std::string::npos) << told;

    // What was owed is gone: five and a half intervals later it fires five times.
    scheduler->update(5.5f * interval);
    EXPECT_EQ(endless.size(), kBound + 5);
    // A second cut says nothing more; the counted timer fires its last 496 and is done.
    {
        test::LogCapture capture;
        scheduler->update(100.0f);
        told = capture.take();
    }
    EXPECT_EQ(told, "");
    EXPECT_EQ(endless.size(), 2 * kBound + 5);
    EXPECT_EQ(counted.size(), kBound + 501);
    EXPECT_FALSE(scheduler->isScheduled("counted", &targetB));

    // Under the largest time scale a 0.1 ms timer still fires the bound per frame.
    scheduler->setTimeScale(1e5f);
    scheduler->schedule(recorder(counted), &targetC, 0.0001f, false, "fast");
    scheduler->update(0);
    // The recorder is shared with the finished timer, so its old entries are removed before the
    // bound is counted again.
    counted.clear();
    scheduler->update(1.0f / 60.0f);
    EXPECT_EQ(counted.size(), kBound);
}

TEST_F(SchedulerTest, BadDeltasNeitherCrashNorStickTheTimers)
{
    const float inf = std::numeric_limits<float>::infinity();
    // The raw delta, the value callbacks must see in its place, and how often the 0.5 s timer
    // fires in that frame. Deltas that are negative or not finite are passed on as 0; a huge but
    // finite one goes through unchanged.
    struct Case {
        const char* name;
        float dt;
        float updateSees;
        size_t firesDuringBadFrame;
    };
    const Case cases[] = {
        {"NaN", std::numeric_limits<float>::quiet_NaN(), 0.0f, 0},
        {"+infinity", inf, 0.0f, 0},
        {"-infinity", -inf, 0.0f, 0},
        {"negative", -3.0f, 0.0f, 0},
        // Beyond float precision the intervals cannot be counted: it fires once and starts over.
        {"largest float", FLT_MAX, FLT_MAX, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<float> fires, updates, zeroIntervalFires;
        scheduler->schedule(recorder(fires), &targetA, 0.5f, false, "t");
        scheduler->schedule(recorder(zeroIntervalFires), &targetA, 0.0f, false, "z");
        scheduler->schedulePerFrame(recorder(updates), &targetB, 0, false);
        scheduler->update(0);
        scheduler->update(c.dt);
        EXPECT_EQ(fires.size(), c.firesDuringBadFrame);
        ASSERT_EQ(updates.size(), 2u);
        EXPECT_EQ(updates[1], c.updateSees);
        // Its first frame only started the clock, so this is the firing of the bad frame. It
        // happens even when the delta was turned into 0.
        ASSERT_EQ(zeroIntervalFires.size(), 1u);
        EXPECT_EQ(zeroIntervalFires[0], c.updateSees);

        // An ordinary frame afterwards shows that the timer's elapsed time was not spoiled. A NaN
        // added to it would make every later comparison false and silence the timer for good, and
        // a leftover from the huge delta would cause more than one firing.
        scheduler->update(0.5f);
        EXPECT_EQ(fires.size(), c.firesDuringBadFrame + 1);
        EXPECT_FLOAT_EQ(fires.back(), 0.5f);
        EXPECT_FLOAT_EQ(zeroIntervalFires.back(), 0.5f);
        // The three vectors belong to this iteration, and the next one schedules under the same
        // keys.
        scheduler->unscheduleAll();
    }
}

// ---- [Queued functions] -------------------------------------------------------------------------

TEST_F(SchedulerTest, FunctionsQueuedWhileTheBatchRunsWaitForTheNextUpdate)
{
    std::vector<std::string> log;
    // An empty std::function throws when called, so it must be dropped instead of run with the
    // batch.
    scheduler->performFunctionInMainThread(std::function<void()>()); // ignored
    scheduler->performFunctionInMainThread([&] {
        log.push_back("first");
        scheduler->performFunctionInMainThread([&] { log.push_back("queued by the batch"); });
        // The worker is joined inside a queued function, so its post has to finish while the batch
        // is still running. If the scheduler held the queue's lock during the calls, the join
        // would never return. Joining here also fixes the order of the two late entries.
        std::thread worker(
            [&] { scheduler->performFunctionInMainThread([&] { log.push_back("queued by a worker"); }); });
        worker.join();
    });
    scheduler->performFunctionInMainThread([&] { log.push_back("second"); });
    scheduler->update(0);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
    scheduler->update(0);
    EXPECT_EQ(log,
              (std::vector<std::string>{"first", "second", "queued by the batch", "queued by a worker"}));
}

TEST_F(SchedulerTest, FunctionsPostedFromManyThreadsArriveOnceAndInOrder)
{
    constexpr int kThreads = 8;
    constexpr int kPostsPerThread = 5000;
    const std::thread::id mainThread = std::this_thread::get_id();
    // Written only by the queued functions, which are expected to run on the main thread, so it
    // needs no lock. The counters beside it are atomic because workers may touch them.
    std::vector<std::vector<int>> received(kThreads);
    std::atomic<int> offMainThread{0};
    std::atomic<int> finished{0};

    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kPostsPerThread; ++i) {
                // The thread and post numbers are copied, since the loop variables will have moved
                // on or gone by the time the function runs. The other captures refer to locals of
                // the test, which outlive the last update.
                scheduler->performFunctionInMainThread([&, t, i] {
                    if (std::this_thread::get_id() != mainThread)
                        ++offMainThread;
                    received[t].push_back(i);
                });
            }
            // Counted after the thread's last post, so once the main loop sees all eight, nothing
            // more will be queued.
            ++finished;
        });
    }
    // The main thread keeps updating while the workers post.
    while (finished.load() < kThreads)
        scheduler->update(1.0f / 60.0f);
    for (auto& thread : threads)
        thread.join();
    // Posts may have arrived after the loop's last update began, so one more update empties the
    // queue. With the workers joined, a single one is enough.
    scheduler->update(1.0f / 60.0f);

    EXPECT_EQ(offMainThread.load(), 0);
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(received[t].size(), static_cast<size_t>(kPostsPerThread)) << "thread " << t;
        // Order is checked within each thread only; how the threads interleave is left open. The
        // size check above must pass first, since this loop indexes up to 4999.
        for (int i = 0; i < kPostsPerThread; ++i)
            ASSERT_EQ(received[t][i], i) << "thread " << t;
    }
}
