// FrameLoop: the installed loop and the wall clock.
#include "platform/FrameLoop.h"

#include <sys/time.h>

#include "foundation/base/FrameServices.h"

namespace engine {

namespace {

FrameLoop* frameLoopInstalled = nullptr;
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

FrameLoop* FrameLoop::current()
{
    if (!frameLoopInstalled)
        FrameServices::start();
    return frameLoopInstalled;
}

void FrameLoop::install(FrameLoop* loop)
{
    frameLoopInstalled = loop;
}

FrameLoop* FrameLoop::installed()
{
    return frameLoopInstalled;
}

} // namespace engine
