// SceneHost: the installed host.
#include "scene/SceneHost.h"

#include "foundation/base/FrameServices.h"

namespace engine {

namespace {
// Keeps the one installed host: current() first starts the frame services when none is there,
// while installed() only reads the pointer.
SceneHost* sceneHostInstalled = nullptr;
}

SceneHost* SceneHost::current()
{
    if (!sceneHostInstalled)
        FrameServices::start();
    return sceneHostInstalled;
}

void SceneHost::install(SceneHost* host)
{
    sceneHostInstalled = host;
}

SceneHost* SceneHost::installed()
{
    return sceneHostInstalled;
}

} // namespace engine
