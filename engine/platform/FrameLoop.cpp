// FrameLoop: the wall clock and its last reading.
#include "platform/FrameLoop.h"

#include <sys/time.h>

namespace engine {

namespace {

// Reads the wall clock through a replaceable function pointer, falling back on gettimeofday while
// the pointer is null, and keeps the last successful reading as a single microsecond count.
FrameLoop::WallClock frameLoopWallClock = nullptr;
int64_t frameLoopLastReading = 0;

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
    const bool read = frameLoopWallClock ? frameLoopWallClock(seconds, microseconds)
                                         : frameLoopSystemClock(seconds, microseconds);
    // A failed read leaves the earlier reading in place. 2 seconds and 500000 microseconds become
    // 2500000; widening before the multiplication keeps a 32-bit long from overflowing.
    if (read)
        frameLoopLastReading = static_cast<int64_t>(seconds) * 1000000 + microseconds;
    return read;
}

int64_t FrameLoop::lastWallClockReading()
{
    return frameLoopLastReading;
}

} // namespace engine
