// FrameServices: the installed services and the starter that makes them.
#include "foundation/base/FrameServices.h"

namespace engine {

namespace {
FrameServices* frameServicesInstalled = nullptr;
FrameServices::Starter frameServicesStarter = nullptr;
} // namespace

FrameServices* FrameServices::current()
{
    if (!frameServicesInstalled)
        start();
    // Read again after start, because the starter delivers its result by calling install and may
    // have failed to do so.
    return frameServicesInstalled;
}

void FrameServices::install(FrameServices* services)
{
    // Only the pointer is kept, so later changes to the struct's fields are visible at once, and
    // it must outlive its installation.
    frameServicesInstalled = services;
}

FrameServices* FrameServices::installed()
{
    return frameServicesInstalled;
}

void FrameServices::setStarter(Starter starter)
{
    frameServicesStarter = starter;
}

void FrameServices::start()
{
    // A starter has to install the services before it reads any: until then current() still finds
    // none and would call the starter again.
    if (!frameServicesInstalled && frameServicesStarter)
        frameServicesStarter();
}

Scheduler* FrameServices::getScheduler()
{
    FrameServices* services = current();
    return services ? services->scheduler : nullptr;
}

EventDispatcher* FrameServices::getEventDispatcher()
{
    FrameServices* services = current();
    return services ? services->eventDispatcher : nullptr;
}

float FrameServices::getContentScaleFactor()
{
    FrameServices* services = current();
    return services ? services->contentScaleFactor : 1.0f;
}

Vec2 FrameServices::toGL(const Vec2& point)
{
    FrameServices* services = current();
    // The point comes back unchanged both when no services could be had and when they carry no
    // conversion.
    return services && services->convertToGL ? services->convertToGL(point) : point;
}

} // namespace engine
