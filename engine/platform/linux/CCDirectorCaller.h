// CCDirectorCaller: the frame clock. It owns the display link that fires on the main run loop
// every `interval` refreshes of a 60 Hz display and, on each tick, makes the engine's GL
// context current and runs one pass of the director's main loop. Ticks are skipped while the
// application is not active. Tests drive it by stepping frames with a fixed delta instead.
// Main thread only.
#pragma once

#include <memory>

namespace engine {

class DisplayLink;

class CCDirectorCaller {
public:
    // Created on first use, reading the application's activity state at that moment.
    static CCDirectorCaller* sharedDirectorCaller();
    // Stops the shared caller's main loop and deletes it; the next sharedDirectorCaller makes a
    // fresh one. Safe from inside a tick.
    static void destroy();

    // (Re)starts the display link at the current interval.
    void startMainLoop();
    // Invalidates the display link; nothing when already stopped.
    void stopMainLoop();
    // interval = the whole part of seconds x 60, at least 1 (shorter intervals than one
    // refresh run at every refresh); then restarts the display link.
    void setAnimationInterval(double seconds);
    // The per-tick callback of the display link.
    void doCaller(DisplayLink* sender);

    void appDidBecomeActive() { _isAppActive = true; }
    void appDidBecomeInactive() { _isAppActive = false; }

    int getInterval() const { return _interval; }
    void setInterval(int interval) { _interval = interval; }
    bool isAppActive() const { return _isAppActive; }
    bool isRunning() const { return _displayLink != nullptr; }
    DisplayLink* getDisplayLink() const { return _displayLink.get(); }

    // Runs `frames` ticks at once, as the display link would deliver them (skipped while the
    // application is inactive, none while the link is stopped), with platform input handled
    // before each. The director sees `delta` seconds pass per tick. Returns the number of main
    // loop passes run; stops early when a tick destroyed the caller (the director ended).
    static int stepFrames(int frames, float delta);

private:
    CCDirectorCaller();
    ~CCDirectorCaller();
    CCDirectorCaller(const CCDirectorCaller&) = delete;
    CCDirectorCaller& operator=(const CCDirectorCaller&) = delete;

    std::shared_ptr<DisplayLink> _displayLink;
    int _interval = 1;
    bool _isAppActive = false;
    int _activeObserver = 0;
    int _inactiveObserver = 0;
};

} // namespace engine
