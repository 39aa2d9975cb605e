// SceneNavigation: what a scene needs of the navigation mesh it holds, which lives in the 3D layer
// above this one and implements it: a step per frame after the physics worlds, and the debug view
// drawn in the pass of the scene's navigation debug camera.
#pragma once

#include "foundation/base/Ref.h"

namespace engine {

class Renderer;

class SceneNavigation : public Ref {
public:
    virtual void update(float deltaTime) = 0;
    virtual void debugDraw(Renderer* renderer) = 0;

protected:
    ~SceneNavigation() override = default;
};

} // namespace engine
