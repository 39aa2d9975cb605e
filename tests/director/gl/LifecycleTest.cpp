// Lifecycle from SDL window and application events: the transitions the shell is told of and
// their order, and the display-link caller skipping frames while the application is inactive.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GLTestFixture.h"
#include "director/Director.h"
#include "platform/linux/CCDirectorCaller.h"
#include "platform/linux/CCEAGLView.h"
#include "platform/linux/PlatformApplication.h"
#include "platform/linux/SDLEventPump.h"

namespace {

using engine::ApplicationNotification;
using engine::ApplicationState;
using engine::PlatformApplication;

// Pushes synthetic SDL events through the event pump, or calls the application directly, and
// checks the resulting transitions from three sides: a delegate that logs each callback as a word,
// the application's state, and the number of frames the director draws. The fixture installs the
// delegate on the shared application before each test body runs. Taking the log empties it, so
// each expectation covers only what happened since the previous one, and a transition that should
// be silent shows up as an empty list.
class RecordingShell : public engine::PlatformApplicationDelegate {
public:
    void applicationWillResignActive() override { calls.push_back("resign"); }
    void applicationDidBecomeActive() override { calls.push_back("active"); }
    void applicationDidEnterBackground() override { calls.push_back("background"); }
    void applicationWillEnterForeground() override { calls.push_back("foreground"); }
    void applicationWillTerminate() override { calls.push_back("terminate"); }
    void applicationDidReceiveMemoryWarning() override { calls.push_back("memory"); }

    std::vector<std::string> take()
    {
        std::vector<std::string> out;
        out.swap(calls);
        return out;
    }
    std::vector<std::string> calls;
};

// GoogleTest builds a new fixture object for each test, so every test starts with an empty log in
// its own shell.
class LifecycleTest : public test::GLTestFixture {
protected:
    void SetUp() override
    {
        test::GLTestFixture::SetUp();
        application()->setDelegate(&shell);
    }

    static PlatformApplication* application() { return PlatformApplication::sharedApplication(); }

    // Addresses the event to the launch view's window and pumps at once, so the callbacks it
    // causes have run by the time this returns.
    static void windowEvent(Uint8 what)
    {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.windowID = test::eaglView()->getWindowID();
        event.window.event = what;
        SDL_PushEvent(&event);
        engine::SDLEventPump::pumpEvents();
    }

    // Application events carry no window id; only the type is set.
    static void appEvent(Uint32 type)
    {
        SDL_Event event{};
        event.type = type;
        SDL_PushEvent(&event);
        engine::SDLEventPump::pumpEvents();
    }

    // Frames the director drew during `frames` ticks.
    int framesDrawnIn(int frames)
    {
        // Measures the change in the director's own frame counter and checks that stepFrames()
        // reports the same number. While the application is inactive both must be 0, however many
        // ticks are asked for.
        const unsigned int before = director()->getTotalFrames();
        const int passes = test::stepFrames(frames);
        EXPECT_EQ(static_cast<unsigned int>(passes), director()->getTotalFrames() - before);
        return static_cast<int>(director()->getTotalFrames() - before);
    }

    RecordingShell shell;
};

TEST_F(LifecycleTest, FocusDecidesWhetherFramesAreDrawn)
{
    EXPECT_EQ(framesDrawnIn(2), 2);

    windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    EXPECT_EQ(shell.take(), (std::vector<std::string>{"resign"}));
    EXPECT_EQ(application()->getApplicationState(), ApplicationState::Inactive);
    EXPECT_FALSE(engine::CCDirectorCaller::sharedDirectorCaller()->isAppActive());
    EXPECT_EQ(framesDrawnIn(3), 0);

    // A second loss of focus is no second resignation.
    windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    EXPECT_TRUE(shell.take().empty());

    windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    // Only "active" is expected, without "foreground", because losing focus never put the
    // application in the background.
    EXPECT_EQ(shell.take(), (std::vector<std::string>{"active"}));
    // Three ticks draw exactly three frames: the three skipped while inactive are not made up for.
    EXPECT_EQ(framesDrawnIn(3), 3);
}

TEST_F(LifecycleTest, MinimisingAndRestoringKeepThePhoneOrder)
{
    windowEvent(SDL_WINDOWEVENT_MINIMIZED);
    // One minimise event has to produce both steps, resigning before entering the background.
    EXPECT_EQ(shell.take(), (std::vector<std::string>{"resign", "background"}));
    EXPECT_EQ(application()->getApplicationState(), ApplicationState::Background);
    EXPECT_EQ(framesDrawnIn(2), 0);

    // Focus coming back alone does not bring a backgrounded application back.
    windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    // If focus alone activated the application here, "active" would come before "foreground" and
    // the order checked below would break.
    EXPECT_TRUE(shell.take().empty());

    windowEvent(SDL_WINDOWEVENT_RESTORED);
    EXPECT_EQ(shell.take(), (std::vector<std::string>{"foreground", "active"}));
    EXPECT_EQ(application()->getApplicationState(), ApplicationState::Active);
    EXPECT_EQ(framesDrawnIn(2), 2);

    // Hidden and shown are the same pair.
    windowEvent(SDL_WINDOWEVENT_HIDDEN);
    windowEvent(SDL_WINDOWEVENT_SHOWN);
    // Taken once after both events, so the order across the whole round trip is checked too.
    EXPECT_EQ(shell.take(), (std::vector<std::string>{"resign", "background", "foreground", "active"}));
}

TEST_F(LifecycleTest, ApplicationEventsMapOneToOne)
{
    // Unlike a minimised window, which causes two callbacks, each of these types causes one, so
    // the six must be sent in this order to walk through a full cycle.
    for (Uint32 type : {SDL_APP_WILLENTERBACKGROUND, SDL_APP_DIDENTERBACKGROUND, SDL_APP_WILLENTERFOREGROUND,
                        SDL_APP_DIDENTERFOREGROUND, SDL_APP_LOWMEMORY, SDL_APP_TERMINATING})
        appEvent(type);
    EXPECT_EQ(shell.take(), (std::vector<std::string>{"resign", "background", "foreground", "active",
                                                      "memory", "terminate"}));
    // The memory and terminate events leave the state alone; it is still what entering the
    // foreground made it.
    EXPECT_EQ(application()->getApplicationState(), ApplicationState::Active);
}

TEST_F(LifecycleTest, ObserversHearAfterTheShellAndMayLeaveWhileHearing)
{
    std::vector<std::string> heard;
    // Declared ahead of the first observer because that lambda captures it by reference. The real
    // id is assigned only by the later addObserver() call, before any notification goes out.
    int second = 0;
    const int first = application()->addObserver(ApplicationNotification::WillResignActive, [&]() {
        // The log size recorded here is 1 if the shell has already been told of the resignation,
        // hence "first:1".
        heard.push_back("first:" + std::to_string(shell.calls.size()));
        application()->removeObserver(second);
    });
    second = application()->addObserver(ApplicationNotification::WillResignActive,
                                        [&]() { heard.push_back("second"); });
    application()->resignActive();
    // The second observer was removed during this very notification, before its turn, and must not
    // be called any more.
    EXPECT_EQ(heard, (std::vector<std::string>{"first:1"}));
    application()->removeObserver(first);
    // The application has to be active again for the next resignation to be a real transition;
    // otherwise the unchanged count would prove nothing about the removed observers.
    application()->becomeActive();
    application()->resignActive();
    EXPECT_EQ(heard.size(), 1u);
}

TEST_F(LifecycleTest, QuittingEndsTheRunLoop)
{
    SDL_Event event{};
    event.type = SDL_QUIT;
    SDL_PushEvent(&event);
    // The quit event is already queued, so run() meets it and returns; if it were ignored, the
    // test would hang here.
    application()->run();
    // The request is cleared once run() has returned, so a later run does not end because of an
    // old one.
    EXPECT_FALSE(application()->isQuitRequested());

    // Closing the window asks the same.
    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.windowID = test::eaglView()->getWindowID();
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    SDL_PushEvent(&close);
    // Pumped by hand instead of through run(), which would clear the request before it could be
    // seen.
    engine::SDLEventPump::pumpEvents();
    EXPECT_TRUE(application()->isQuitRequested());
    // A request made before run() starts must still end it. Were the flag reset on entry, the loop
    // would have no close event left to stop it.
    application()->run();
    EXPECT_FALSE(application()->isQuitRequested());
}

} // namespace
