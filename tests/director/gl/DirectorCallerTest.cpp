// The display-link caller: frame intervals from animation intervals, stepping frames with a fixed
// delta, starting and stopping, destruction (also from inside a tick), the timer-driven run loop,
// and the application retiming it when the director pauses and resumes.
#include <gtest/gtest.h>
#include <sys/time.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "GLTestFixture.h"
#include "director/Director.h"
#include "foundation/events/EventDispatcher.h"
#include "platform/Application.h"
#include "platform/FrameLoop.h"
#include "platform/linux/CCDirectorCaller.h"
#include "platform/linux/PlatformApplication.h"

namespace {

using engine::CCDirectorCaller;

// The program's one application object, as the game's delegate would be; it lives until exit.
class CallerTestApplication : public engine::Application {
public:
    bool applicationDidFinishLaunching() override
    {
        // Counted before the result is returned, so a launch that reports failure counts as well.
        ++launches;
        return launchSucceeds;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}

    bool launchSucceeds = true;
    int launches = 0;
};

CallerTestApplication& callerTestApplication()
{
    // Created on the first call and never deleted, so no destructor runs at exit. Tests that need
    // an application call this first and so don't depend on each other's order.
    static CallerTestApplication* application = new CallerTestApplication();
    return *application;
}

class DirectorCallerTest : public test::GLTestFixture {
protected:
    // Looks the shared caller up on each use. Some tests destroy it midway, and a pointer kept
    // from before would then dangle.
    static CCDirectorCaller* caller() { return CCDirectorCaller::sharedDirectorCaller(); }
};

TEST_F(DirectorCallerTest, AnimationIntervalsBecomeWholeRefreshes)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float seconds;
        int interval;
    };
    // The application passes the director's float, widened.
    for (const Case& c :
         {Case{1.0f / 60.0f, 1}, Case{1.0f / 30.0f, 2}, Case{0.05f, 3}, Case{0.25f, 15},
          Case{1.0f / 120.0f, 1}, Case{0.0f, 1}, Case{-1.0f, 1}, Case{nan, 1}, Case{1e30f, 216000}}) {
        // An interval counts refreshes at 60 per second: 0.05 s * 60 = 3. 1.0f / 60.0f widens to
        // slightly more than 1/60, so rounding up would wrongly give 2. Zero, negative and NaN
        // input yield 1, and a huge value stops at 216000 instead of overflowing the int.
        caller()->setAnimationInterval(static_cast<double>(c.seconds));
        EXPECT_EQ(caller()->getInterval(), c.interval) << c.seconds;
        EXPECT_TRUE(caller()->isRunning());
    }
}

TEST_F(DirectorCallerTest, SteppingRunsOneMainLoopPerFrameWithTheFixedDelta)
{
    const unsigned int before = director()->getTotalFrames();
    EXPECT_EQ(test::stepFrames(5, 0.02f), 5);
    EXPECT_EQ(director()->getTotalFrames(), before + 5);
    EXPECT_NEAR(director()->getDeltaTime(), 0.02f, 1e-5f);
    // A second, different delta shows that the value follows the argument and isn't left over from
    // the frames before.
    test::stepFrames(1, 0.5f);
    EXPECT_NEAR(director()->getDeltaTime(), 0.5f, 1e-5f);
}

// A busy machine steps frames slower than the time they step: the next stepping still gives its
// first tick the fixed delta, not the real time that passed meanwhile.
TEST_F(DirectorCallerTest, SteppingGoesOnFromItsOwnClockOnceRealTimeHasPassedIt)
{
    test::stepFrames(1, 0.02f);
    const int64_t stepped = engine::FrameLoop::lastWallClockReading();
    // Readings are in microseconds. The wait leaves real time at least 0.2 s ahead, ten times the
    // step, so a delta taken from the system clock would miss the tolerance below by far.
    ASSERT_TRUE(test::waitUntil(
        [stepped] {
            timeval now{};
            gettimeofday(&now, nullptr);
            return static_cast<int64_t>(now.tv_sec) * 1000000 + now.tv_usec > stepped + 200000;
        },
        "the system clock 0.2 s past the stepped one"));
    test::stepFrames(1, 0.02f);
    EXPECT_NEAR(director()->getDeltaTime(), 0.02f, 1e-5f);
    // Exactly one step further: 0.02 s is 20000 microseconds, with none of the waited time added.
    EXPECT_EQ(engine::FrameLoop::lastWallClockReading(), stepped + 20000);
}

TEST_F(DirectorCallerTest, AStoppedCallerDeliversNoTicks)
{
    caller()->stopMainLoop();
    // Stopping twice must be harmless, and a single start below must be enough to undo both.
    caller()->stopMainLoop();
    EXPECT_FALSE(caller()->isRunning());
    const unsigned int before = director()->getTotalFrames();
    EXPECT_EQ(test::stepFrames(3), 0);
    EXPECT_EQ(director()->getTotalFrames(), before);
    caller()->startMainLoop();
    EXPECT_EQ(test::stepFrames(3), 3);
}

TEST_F(DirectorCallerTest, AFreshCallerReadsTheApplicationStateAndStartsAtIntervalOne)
{
    // Sets the old caller to 15 refreshes, so the 1 read below can only come from a new one.
    caller()->setAnimationInterval(0.25);
    // Must come before the destruction: the new caller then can't have heard the change as it
    // happened and has to read the current state.
    engine::PlatformApplication::sharedApplication()->resignActive();
    CCDirectorCaller::destroy();
    EXPECT_FALSE(caller()->isAppActive());
    EXPECT_EQ(caller()->getInterval(), 1);
    EXPECT_FALSE(caller()->isRunning());

    // The new caller hears the application too.
    engine::PlatformApplication::sharedApplication()->becomeActive();
    EXPECT_TRUE(caller()->isAppActive());
}

TEST_F(DirectorCallerTest, DestroyingTheCallerFromInsideATickStopsTheStepping)
{
    int frames = 0;
    auto* listener = director()->getEventDispatcher()->addCustomEventListener(
        engine::Director::EVENT_AFTER_DRAW, [&frames](engine::EventCustom*) {
            ++frames;
            CCDirectorCaller::destroy();
        });
    // The first frame's listener destroys the caller while its tick is still on the stack. That
    // frame counts as delivered, the other three never run.
    EXPECT_EQ(test::stepFrames(4), 1);
    EXPECT_EQ(frames, 1);
    // The listener holds a reference to the local counter, so it has to go before the counter
    // does.
    director()->getEventDispatcher()->removeEventListener(listener);
}

TEST_F(DirectorCallerTest, TheRunLoopTicksOnItsTimerUntilAskedToQuit)
{
    int frames = 0;
    auto* listener = director()->getEventDispatcher()->addCustomEventListener(
        engine::Director::EVENT_AFTER_DRAW, [&frames](engine::EventCustom*) {
            if (++frames == 3)
                engine::PlatformApplication::sharedApplication()->requestQuit();
        });
    // Needed before run(): without ticks no frame is drawn, the listener never asks to quit, and
    // run() would not return.
    caller()->startMainLoop();
    engine::PlatformApplication::sharedApplication()->run();
    // An exact count, so a tick delivered after the quit request would fail here.
    EXPECT_EQ(frames, 3);
    director()->getEventDispatcher()->removeEventListener(listener);
}

TEST_F(DirectorCallerTest, RunStartsTheMainLoopOnlyAfterASuccessfulLaunch)
{
    CallerTestApplication& application = callerTestApplication();
    ASSERT_EQ(engine::Application::getInstance(), &application);
    // The application object is shared between tests, so the count starts afresh.
    application.launches = 0;

    // Makes sure that a running caller after either launch is the work of run().
    caller()->stopMainLoop();
    application.launchSucceeds = false;
    EXPECT_EQ(application.run(), 0);
    EXPECT_FALSE(caller()->isRunning());

    // Also leaves the shared object in its default state for later tests.
    application.launchSucceeds = true;
    EXPECT_EQ(application.run(), 0);
    EXPECT_TRUE(caller()->isRunning());
    EXPECT_EQ(application.launches, 2);
}

TEST_F(DirectorCallerTest, PausingTheDirectorSlowsTheDisplayLinkThroughTheApplication)
{
    // Called only so that the application exists: it is what passes the director's new interval on
    // to the caller.
    callerTestApplication();
    director()->pause();
    // 15 refreshes are 0.25 s, as in the interval table of the first test.
    EXPECT_EQ(caller()->getInterval(), 15);
    EXPECT_TRUE(caller()->isRunning());
    director()->resume();
    EXPECT_EQ(caller()->getInterval(), 1);
}

} // namespace
