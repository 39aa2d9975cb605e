// SceneHost: what the scene graph and the actions read of the frame's owner: the running scene
// and a transition's hand-over to its in scene, the window size, the projection, the GL view and
// the action manager, besides everything the renderer reads (RenderHost). The director implements
// it and installs itself when it is made, uninstalling as it is destroyed.
#pragma once

#include "foundation/math/Geometry.h"
#include "renderer/RenderHost.h"

namespace engine {

class Scene;
class TransitionScene;
class GLView;
class ActionManager;

class SceneHost : public RenderHost, public InstalledByDirector<SceneHost> {
public:
    enum class Projection {
        _2D = 0,
        _3D = 1,
        CUSTOM = 2,
    };

    virtual Scene* getRunningScene() const = 0;
    // The hand-over of the running transition, as its animation ends: its in scene takes its
    // place and comes at the next frame. False when it is stale (the host has left the transition,
    // or was asked for another scene since): nothing changes.
    virtual bool handOver(TransitionScene* transition) = 0;
    virtual ActionManager* getActionManager() const = 0;
    virtual GLView* getOpenGLView() const = 0;

    // The design resolution of the view, in points.
    virtual const Size& getWinSize() const = 0;
    virtual Size getWinSizeInPixels() const = 0;
    // The part of the design resolution the view shows, in points.
    virtual Size getVisibleSize() const = 0;
    virtual Vec2 getVisibleOrigin() const = 0;
    virtual void setProjection(Projection projection) = 0;
    virtual Projection getProjection() const = 0;
    virtual float getZEye() const = 0;
    virtual void setViewport() = 0;

    // The installed scene host (RenderHost's are the renderer's view of the same director).
    using InstalledByDirector<SceneHost>::current;
    using InstalledByDirector<SceneHost>::install;
    using InstalledByDirector<SceneHost>::installed;

protected:
    ~SceneHost() = default;
};

} // namespace engine
