// CCDirectorCaller: display-link ticks into the director's main loop, the activity gate, and
// frame stepping on a clock that advances by a fixed delta.
#include "platform/linux/CCDirectorCaller.h"

#include <sys/time.h>

#include <cmath>
#include <cstdint>

#include "platform/FrameLoop.h"
#include "platform/GLView.h"
#include "platform/linux/CCEAGLView.h"
#include "platform/linux/PlatformApplication.h"
#include "platform/linux/SDLEventPump.h"

namespace engine {

namespace {

CCDirectorCaller* directorCallerShared = nullptr;

// The stepped clock, in microseconds since the epoch.
int64_t directorCallerSteppedMicros = 0;

bool directorCallerSteppedClock(long& seconds, long& microseconds)
{
    seconds = static_cast<long>(directorCallerSteppedMicros / 1000000);
    microseconds = static_cast<long>(directorCallerSteppedMicros % 1000000);
    return true;
}

// Runs one main-loop pass when the application is active; false when the tick was skipped.
bool directorCallerTick(bool appActive)
{
    if (!appActive)
        return false;
    FrameLoop* loop = FrameLoop::current();
    if (!loop)
        return false;
    if (GLView* glview = loop->getOpenGLView())
        if (auto* eaglview = static_cast<CCEAGLView*>(glview->getEAGLView()))
            eaglview->makeCurrent();
    // May end the director, and with it this caller: nothing of the caller is touched after.
    loop->mainLoop();
    return true;
}

} // namespace

CCDirectorCaller* CCDirectorCaller::sharedDirectorCaller()
{
    if (!directorCallerShared)
        directorCallerShared = new CCDirectorCaller();
    return directorCallerShared;
}

void CCDirectorCaller::destroy()
{
    CCDirectorCaller* caller = directorCallerShared;
    if (!caller)
        return;
    directorCallerShared = nullptr;
    caller->stopMainLoop();
    delete caller;
}

CCDirectorCaller::CCDirectorCaller()
{
    PlatformApplication* application = PlatformApplication::sharedApplication();
    if (!application)
        return;
    _isAppActive = application->getApplicationState() == ApplicationState::Active;
    _activeObserver = application->addObserver(ApplicationNotification::DidBecomeActive,
                                               [this]() { appDidBecomeActive(); });
    _inactiveObserver = application->addObserver(ApplicationNotification::WillResignActive,
                                                 [this]() { appDidBecomeInactive(); });
}

CCDirectorCaller::~CCDirectorCaller()
{
    if (PlatformApplication* application = PlatformApplication::sharedApplication()) {
        application->removeObserver(_activeObserver);
        application->removeObserver(_inactiveObserver);
    }
    if (_displayLink)
        _displayLink->invalidate();
}

void CCDirectorCaller::startMainLoop()
{
    stopMainLoop();
    _displayLink = DisplayLink::create([this](DisplayLink* sender) { doCaller(sender); });
    if (!_displayLink)
        return;
    _displayLink->setFrameInterval(_interval);
    _displayLink->addToRunLoop();
}

void CCDirectorCaller::stopMainLoop()
{
    if (!_displayLink)
        return;
    _displayLink->invalidate();
    _displayLink.reset();
}

void CCDirectorCaller::setAnimationInterval(double seconds)
{
    stopMainLoop();
    const double refreshes = seconds * 60.0;
    // Below one refresh (or not a number) the link fires at every refresh; far beyond an hour
    // makes no difference and keeps the conversion defined.
    if (!(refreshes >= 1.0))
        _interval = 1;
    else
        _interval = refreshes > 216000.0 ? 216000 : static_cast<int>(refreshes);
    startMainLoop();
}

void CCDirectorCaller::doCaller(DisplayLink*)
{
    directorCallerTick(_isAppActive);
}

int CCDirectorCaller::stepFrames(int frames, float delta)
{
    // The stepped clock runs on from the time the frame loop last read, by either clock, so that
    // the first tick of each stepping sees exactly `delta` too: back-to-back steppings continue
    // where the last one stopped, even once real time has passed it (a busy machine steps frames
    // slower than the time they step), and after frames or a restart on the system clock the
    // stepping starts from the time those read.
    directorCallerSteppedMicros = FrameLoop::lastWallClockReading();
    if (directorCallerSteppedMicros <= 0) {
        timeval now{};
        gettimeofday(&now, nullptr);
        directorCallerSteppedMicros = static_cast<int64_t>(now.tv_sec) * 1000000 + now.tv_usec;
    }
    const double deltaMicros = std::isfinite(delta) && delta > 0.0f ? std::round(delta * 1e6) : 0.0;
    FrameLoop::setWallClock(directorCallerSteppedClock);

    int passes = 0;
    for (int i = 0; i < frames; ++i) {
        SDLEventPump::pumpEvents();
        CCDirectorCaller* caller = directorCallerShared;
        if (!caller)
            break;
        if (!caller->_displayLink)
            continue;
        directorCallerSteppedMicros += static_cast<int64_t>(deltaMicros);
        if (directorCallerTick(caller->_isAppActive))
            ++passes;
    }

    FrameLoop::setWallClock(nullptr);
    return passes;
}

} // namespace engine
