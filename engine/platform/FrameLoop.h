// FrameLoop: how the platform drives the frame (the display-link caller, the views, the keyboard
// and the accelerometer reach the frame's owner through it). The director implements it and
// installs itself when it is made, uninstalling as it is destroyed.
#pragma once

#include <cstdint>

#include "foundation/base/FrameServices.h"
#include "foundation/math/Geometry.h"

namespace engine {

class GLView;

class FrameLoop : public InstalledByDirector<FrameLoop> {
public:
    // One pass of the loop; may destroy the loop itself, which nothing may touch afterwards.
    virtual void mainLoop() = 0;
    // Draws one frame.
    virtual void drawScene() = 0;
    virtual GLView* getOpenGLView() const = 0;
    // The view's design resolution changed: it becomes the window size.
    virtual void designResolutionChanged(const Size& designSize) = 0;

    // The wall clock the frame time is measured with: fills seconds and microseconds and
    // returns false when the time cannot be read. Replaceable so that tools and tests can run
    // the frame loop on a clock of their own; null restores the system clock.
    using WallClock = bool (*)(long& seconds, long& microseconds);
    static void setWallClock(WallClock clock);
    // Reads the current wall clock through the installed WallClock.
    static bool readWallClock(long& seconds, long& microseconds);
    // What readWallClock last gave, by whichever clock, in microseconds since the epoch; 0 before
    // its first reading.
    static int64_t lastWallClockReading();

protected:
    ~FrameLoop() = default;
};

} // namespace engine
