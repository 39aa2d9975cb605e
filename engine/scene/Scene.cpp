// Scene: the default camera, the camera and light lists, and the camera passes of a frame.
#include "scene/Scene.h"

#include <algorithm>
#include <cstdio>

#include "foundation/base/FrameServices.h"
#include "foundation/events/EventDispatcher.h"
#include "foundation/events/EventListenerCustom.h"
#include "renderer/FrameBuffer.h"
#include "renderer/Renderer.h"
#include "scene/Camera.h"
#include "scene/Light.h"
#include "scene/SceneHost.h"
#include "scene/SceneNavigation.h"
#include "scene/ScenePhysics3DWorld.h"
#include "scene/physics/PhysicsWorld.h"

namespace engine {

Scene::Scene()
{
    _ignoreAnchorPointForPosition = true;
    Node::setAnchorPoint(Vec2(0.5f, 0.5f));
    _cameraOrderDirty = true;

    // Held by the scene as well as by its children, so that a caller who removes the camera
    // by hand cannot leave the scene pointing at a freed camera.
    _defaultCamera = Camera::create();
    if (_defaultCamera)
        addChild(_defaultCamera);

    // The node's own retained dispatcher: the scene may outlive the director that made it.
    if (_eventDispatcher) {
        _event = _eventDispatcher->addCustomEventListener(
            FrameServices::EVENT_PROJECTION_CHANGED,
            [this](EventCustom* event) { onProjectionChanged(event); });
    }
    Camera::setVisitingCamera(nullptr);
}

Scene::~Scene()
{
    if (_event && _eventDispatcher)
        _eventDispatcher->removeEventListener(_event);
    // The worlds and the navigation go before the camera and light lists are let go.
    _physicsWorld.reset();
    _physics3DWorld = nullptr;
    _physics3DDebugCamera = nullptr;
    releaseNavigation();
    // The cameras outlive this body (the children are released after it) and must not
    // reach back into the lists being destroyed here.
    for (Camera* camera : _cameras)
        camera->_scene = nullptr;
    _cameras.clear();
    for (BaseLight* light : _lights)
        light->_listedIn = nullptr;
    _lights.clear();
}

Scene* Scene::create()
{
    Scene* scene = new (std::nothrow) Scene();
    return autoreleaseOrDelete(scene, scene && scene->init());
}

Scene* Scene::createWithSize(const Size& size)
{
    Scene* scene = new (std::nothrow) Scene();
    return autoreleaseOrDelete(scene, scene && scene->initWithSize(size));
}

bool Scene::init()
{
    if (_director)
        setContentSize(_director->getWinSize());
    return true;
}

bool Scene::initWithSize(const Size& size)
{
    setContentSize(size);
    return true;
}

std::string Scene::getDescription() const
{
    char text[48];
    std::snprintf(text, sizeof(text), "<Scene | tag = %d>", _tag);
    return text;
}

const std::vector<Camera*>& Scene::getCameras()
{
    if (_cameraOrderDirty) {
        std::stable_sort(_cameras.begin(), _cameras.end(), [](const Camera* a, const Camera* b) {
            return a->getRenderOrder() < b->getRenderOrder();
        });
        _cameraOrderDirty = false;
    }
    return _cameras;
}

void Scene::onProjectionChanged(EventCustom* /*event*/)
{
    if (_defaultCamera)
        _defaultCamera->initDefault();
}

void Scene::removeAllChildren()
{
    // The scene's own reference keeps the default camera through the removal.
    Node::removeAllChildren();
    if (_defaultCamera)
        addChild(_defaultCamera);
}

bool Scene::initWithPhysics()
{
    SceneHost* host = SceneHost::current();
    if (!host)
        return false;
    if (!_physicsWorld)
        _physicsWorld.reset(PhysicsWorld::construct(this));
    if (!_physicsWorld)
        return false;
    setContentSize(host->getWinSize());
    if (!_physics3DWorld) {
        if (ScenePhysics3DWorld::Maker make = ScenePhysics3DWorld::installedMaker()) {
            _physics3DWorld = make();
            return _physics3DWorld != nullptr;
        }
    }
    return true;
}

void Scene::setPhysics3DDebugCamera(Camera* camera)
{
    _physics3DDebugCamera = camera;
}

void Scene::stepPhysicsAndNavigation(float deltaTime)
{
    if (_physicsWorld && _physicsWorld->isAutoStep())
        _physicsWorld->update(deltaTime, false);
    if (_physics3DWorld)
        _physics3DWorld->stepSimulate(deltaTime);
    // The navigation mesh steps last.
    stepNavigation(deltaTime);
}

void Scene::render(Renderer* renderer)
{
    SceneHost* host = _director ? _director : SceneHost::current();
    if (!host)
        return;
    const Mat4 transform = getNodeToParentTransform();

    // A pass may add or remove cameras (and free a removed one): the passes run over a
    // retained copy of the list, skipping cameras that have left the scene meanwhile.
    const std::vector<Camera*>& listed = getCameras();
    std::vector<RefPtr<Camera>> cameras(listed.begin(), listed.end());

    Camera* defaultPassCamera = nullptr;
    for (Camera* camera : cameras) {
        if (camera->_scene != this || !camera->isVisible())
            continue;

        Camera::setVisitingCamera(camera);
        // Read before the visit, which may change it.
        const bool isDefaultPass = camera->getCameraFlag() == CameraFlag::DEFAULT;
        host->pushMatrix(MatrixStackType::MATRIX_STACK_PROJECTION);
        host->loadMatrix(MatrixStackType::MATRIX_STACK_PROJECTION, camera->getViewProjectionMatrix());

        camera->apply();
        camera->clearBackground();

        visit(renderer, transform, 0);
        drawNavigationDebug(camera, renderer);

        // Each pass draws at once: the next camera may target another frame buffer and
        // viewport, and its brush clears what this pass would otherwise draw later.
        if (renderer)
            renderer->render();
        host->popMatrix(MatrixStackType::MATRIX_STACK_PROJECTION);
        if (isDefaultPass)
            defaultPassCamera = camera;
    }

    Camera* debugCamera = _physics3DDebugCamera ? _physics3DDebugCamera.get() : defaultPassCamera;
    if (_physics3DWorld && _physics3DWorld->isDebugDrawEnabled() && debugCamera) {
        host->pushMatrix(MatrixStackType::MATRIX_STACK_PROJECTION);
        host->loadMatrix(MatrixStackType::MATRIX_STACK_PROJECTION, debugCamera->getViewProjectionMatrix());
        _physics3DWorld->debugDraw(renderer);
        if (renderer)
            renderer->render();
        host->popMatrix(MatrixStackType::MATRIX_STACK_PROJECTION);
    }

    cameras.clear();

    Camera::setVisitingCamera(nullptr);
    experimental::FrameBuffer::applyDefaultFBO();
}

// ---- [Navigation] -------------------------------------------------------------------------------

void Scene::setNavMesh(SceneNavigation* navMesh)
{
    _navMesh = navMesh;
}

void Scene::setNavMeshDebugCamera(Camera* camera)
{
    _navMeshDebugCamera = camera;
}

void Scene::stepNavigation(float deltaTime)
{
    if (_navMesh)
        _navMesh->update(deltaTime);
}

void Scene::drawNavigationDebug(Camera* camera, Renderer* renderer)
{
    if (_navMesh && renderer && camera == _navMeshDebugCamera)
        _navMesh->debugDraw(renderer);
}

void Scene::releaseNavigation()
{
    setNavMesh(nullptr);
    setNavMeshDebugCamera(nullptr);
}

} // namespace engine
