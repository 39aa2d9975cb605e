// ScenePhysics3DWorld: what a scene asks of the 3D physics world it owns: a step per frame and a
// debug view after the camera passes. The world itself lives in the 3D layer above the scene;
// that layer installs the maker that `Scene::initWithPhysics` calls, so a program built without
// 3D physics makes scenes without a 3D world.
#pragma once

#include "foundation/base/Ref.h"

namespace engine {

class Renderer;

class ScenePhysics3DWorld : public Ref {
public:
    // Makes an autoreleased world with debug drawing off and the default gravity, or null.
    using Maker = ScenePhysics3DWorld* (*)();

    static void installMaker(Maker maker) { makerSlot() = maker; }
    static Maker installedMaker() { return makerSlot(); }

    virtual void stepSimulate(float dt) = 0;
    virtual bool isDebugDrawEnabled() const = 0;
    // Queues the debug lines; the caller has loaded the debug camera's projection.
    virtual void debugDraw(Renderer* renderer) = 0;

protected:
    ~ScenePhysics3DWorld() override = default;

private:
    static Maker& makerSlot()
    {
        static Maker maker = nullptr;
        return maker;
    }
};

} // namespace engine
