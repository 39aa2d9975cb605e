// What the 3D nodes read of the director: its texture cache and running scene. Both are null
// while no director is installed.
#pragma once

#include "renderer/TextureCache.h"
#include "scene/Scene.h"
#include "scene/SceneHost.h"

namespace engine {

// The director's texture cache (reading it starts the engine, as asking the director does).
inline TextureCache* directorTextureCache()
{
    SceneHost* host = SceneHost::current();
    return host ? host->getTextureCache() : nullptr;
}

// The running scene, without starting anything.
inline Scene* directorRunningScene()
{
    SceneHost* host = SceneHost::installed();
    return host ? host->getRunningScene() : nullptr;
}

} // namespace engine
