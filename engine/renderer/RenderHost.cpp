// RenderHost: the installed host.
#include "renderer/RenderHost.h"

#include "foundation/base/FrameServices.h"

namespace engine {

namespace {
RenderHost* renderHostInstalled = nullptr;
}

RenderHost* RenderHost::current()
{
    // FrameServices::start gives a host the chance to install itself. The pointer is read again
    // afterwards, so the result is null if none did.
    if (!renderHostInstalled)
        FrameServices::start();
    return renderHostInstalled;
}

void RenderHost::install(RenderHost* host)
{
    renderHostInstalled = host;
}

RenderHost* RenderHost::installed()
{
    return renderHostInstalled;
}

} // namespace engine
