// FrameLoop: the wall clock.
#include "platform/FrameLoop.h"

#include <sys/time.h>

namespace engine {

namespace {

FrameLoop::WallClock frameLoopWallClock = nullptr;

bool frameLoopSystemClock(long& seconds, long& microseconds)
{
    timeval now{};
    if (gettimeofday(&now, nullptr) != 0)
        return false;
    seconds = static_cast<long>(now.tv_sec);
    microseconds = static_cast<long>(now.tv_usec);
    return true;
}

} // namespace

void FrameLoop::setWallClock(WallClock clock)
{
    frameLoopWallClock = clock;
}

bool FrameLoop::readWallClock(long& seconds, long& microseconds)
{
    return frameLoopWallClock ? frameLoopWallClock(seconds, microseconds)
                              : frameLoopSystemClock(seconds, microseconds);
}

} // namespace engine
