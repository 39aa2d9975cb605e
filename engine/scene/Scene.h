// Scene: the root of what the director shows. It owns a default camera, keeps the cameras and
// lights that are inside it, and renders itself once per visible camera in render order, each
// pass under that camera's view-projection matrix.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "scene/Node.h"

namespace engine {

class BaseLight;
class Camera;
class EventCustom;
class EventListenerCustom;
class PhysicsWorld;
class ScenePhysics3DWorld;
class SceneNavigation;

class Scene : public Node {
    friend class Camera;
    friend class BaseLight;

public:
    static Scene* create();
    static Scene* createWithSize(const Size& size);

    std::string getDescription() const override;

    // The scene's own camera, also one of its children.
    Camera* getDefaultCamera() const { return _defaultCamera; }
    // The cameras inside the scene by ascending render order; cameras of equal order keep the
    // order in which they joined. Not retained: valid until a camera enters or leaves.
    const std::vector<Camera*>& getCameras();
    void setCameraOrderDirty() { _cameraOrderDirty = true; }
    // The lights inside the scene; not retained.
    const std::vector<BaseLight*>& getLights() const { return _lights; }

    // Keeps the default camera.
    void removeAllChildren() override;

    // One pass per visible camera: apply it, clear its background, visit the tree, draw.
    virtual void render(Renderer* renderer);
    // Steps the physics worlds and the navigation mesh the scene owns, before rendering.
    void stepPhysicsAndNavigation(float deltaTime);

    // Rebuilds the default camera for the director's current projection.
    void onProjectionChanged(EventCustom* event);

    bool init() override;
    bool initWithSize(const Size& size);
    // Gives the scene a 2D physics world and a 3D one (each once) and the window's size; false
    // without a director or when a world cannot be made. A program built without 3D physics
    // installs no maker of 3D worlds: its scenes get the 2D world only.
    bool initWithPhysics();
    // The scene's own 2D physics world, or null; deleted with the scene.
    PhysicsWorld* getPhysicsWorld() const { return _physicsWorld.get(); }
    // The scene's 3D physics world (retained), or null.
    ScenePhysics3DWorld* getPhysics3DWorld() const { return _physics3DWorld; }
    // The camera whose view the 3D physics debug lines are drawn in (retained); without one, the
    // last default-flagged camera of the frame's passes.
    void setPhysics3DDebugCamera(Camera* camera);
    Camera* getPhysics3DDebugCamera() const { return _physics3DDebugCamera; }

    // ---- [Navigation] ---------------------------------------------------------------------------
    // The scene's navigation mesh, retained; stepped after the physics worlds every frame.
    void setNavMesh(SceneNavigation* navMesh);
    SceneNavigation* getNavMesh() const { return _navMesh; }
    // The camera whose pass draws the navigation mesh's debug view (retained; null: none).
    void setNavMeshDebugCamera(Camera* camera);
    Camera* getNavMeshDebugCamera() const { return _navMeshDebugCamera; }

protected:
    void stepNavigation(float deltaTime);
    void drawNavigationDebug(Camera* camera, Renderer* renderer);
    void releaseNavigation();

    Scene();
    ~Scene() override;

    std::vector<Camera*> _cameras;
    RefPtr<Camera> _defaultCamera;
    bool _cameraOrderDirty = true;
    RefPtr<EventListenerCustom> _event;
    std::vector<BaseLight*> _lights;
    std::unique_ptr<PhysicsWorld> _physicsWorld;
    RefPtr<ScenePhysics3DWorld> _physics3DWorld;
    RefPtr<Camera> _physics3DDebugCamera;
    RefPtr<SceneNavigation> _navMesh;
    RefPtr<Camera> _navMeshDebugCamera;
};

} // namespace engine
