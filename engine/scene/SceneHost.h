// SceneHost: what the scene graph and the actions read of the frame's owner: the running scene
// and the switch to the next one, the window size, the projection, the GL view and the action
// manager, besides everything the renderer reads (RenderHost). The director implements it and
// installs itself when it is made, uninstalling as it is destroyed.
#pragma once

#include "foundation/math/Geometry.h"
#include "renderer/RenderHost.h"

namespace engine {

class Scene;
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
    // The scene chosen to follow the running one at the next frame; null when none is.
    virtual Scene* getNextScene() const = 0;
    // Only chooses the next scene; the switch happens at the next frame.
    virtual void replaceScene(Scene* scene) = 0;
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
