// Physics3DWorld: the Bullet world's construction and teardown, the object and constraint lists,
// the step with its node syncs, the collision reports, ray casts and debug drawing.
#include "physics3d/Physics3DWorld.h"

#include <BulletCollision/CollisionDispatch/btGhostObject.h>

#include <algorithm>
#include <new>

#include "foundation/base/Log.h"
#include "physics3d/Physics3DComponent.h"
#include "physics3d/Physics3DConstraint.h"
#include "physics3d/Physics3DDebugDrawer.h"
#include "physics3d/Physics3DObject.h"
#include "scene/Scene.h"

namespace engine {

// ---- [Conversions] ------------------------------------------------------------------------------

Mat4 bulletTransformToMat4(const btTransform& transform)
{
    Mat4 m;
    const btMatrix3x3& basis = transform.getBasis();
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c)
            m.m[4 * c + r] = static_cast<float>(basis[r][c]);
    }
    const btVector3& origin = transform.getOrigin();
    m.m[12] = static_cast<float>(origin.x());
    m.m[13] = static_cast<float>(origin.y());
    m.m[14] = static_cast<float>(origin.z());
    return m;
}

btTransform mat4ToBulletTransform(const Mat4& m)
{
    const btMatrix3x3 basis(m.m[0], m.m[4], m.m[8], m.m[1], m.m[5], m.m[9], m.m[2], m.m[6], m.m[10]);
    return btTransform(basis, btVector3(m.m[12], m.m[13], m.m[14]));
}

// ---- [Scene world maker] ------------------------------------------------------------------------

namespace {

ScenePhysics3DWorld* physics3DMakeSceneWorld()
{
    Physics3DWorldDescriptor descriptor;
    return Physics3DWorld::create(&descriptor);
}

// Installs the maker before main, so that every scene of a program linking this library can own
// a 3D world.
struct Physics3DSceneMakerInstaller {
    Physics3DSceneMakerInstaller() { ScenePhysics3DWorld::installMaker(&physics3DMakeSceneWorld); }
} s_physics3DSceneMakerInstaller;

} // namespace

// The library's CMake file names it, so that the linker keeps the installer above.
extern "C" void engine_physics3d_link_anchor() {}

// ---- [Lifecycle] --------------------------------------------------------------------------------

Physics3DWorld::Physics3DWorld() = default;

Physics3DWorld* Physics3DWorld::create(Physics3DWorldDescriptor* descriptor)
{
    auto* world = new (std::nothrow) Physics3DWorld();
    return autoreleaseOrDelete(world, world && world->init(descriptor));
}

Physics3DWorld* Physics3DWorld::ofScene(const Scene* scene)
{
    return scene ? dynamic_cast<Physics3DWorld*>(scene->getPhysics3DWorld()) : nullptr;
}

bool Physics3DWorld::init(Physics3DWorldDescriptor* descriptor)
{
    Physics3DWorldDescriptor defaults;
    if (!descriptor)
        descriptor = &defaults;
    _collisionConfiguration = std::make_unique<btDefaultCollisionConfiguration>();
    _dispatcher = std::make_unique<btCollisionDispatcher>(_collisionConfiguration.get());
    _broadphase = std::make_unique<btDbvtBroadphase>();
    _constraintSolver = std::make_unique<btSequentialImpulseConstraintSolver>();
    _ghostCallback = std::make_unique<btGhostPairCallback>();
    _btWorld = std::make_unique<btDiscreteDynamicsWorld>(
        _dispatcher.get(), _broadphase.get(), _constraintSolver.get(), _collisionConfiguration.get());
    _btWorld->setGravity(vec3ToBullet(descriptor->gravity));
    if (descriptor->debugDrawEnabled) {
        _debugDrawer = std::make_unique<Physics3DDebugDrawer>();
        _btWorld->setDebugDrawer(_debugDrawer.get());
    }
    return true;
}

Physics3DWorld::~Physics3DWorld()
{
    if (_btWorld) {
        removeAllPhysics3DConstraints();
        removeAllPhysics3DObjects();
        // Constraints between bodies this world does not list are still in Bullet's list.
        for (int i = _btWorld->getNumConstraints() - 1; i >= 0; --i)
            _btWorld->removeConstraint(_btWorld->getConstraint(i));
        _btWorld->setDebugDrawer(nullptr);
        _broadphase->getOverlappingPairCache()->setInternalGhostPairCallback(nullptr);
    }
    // Bullet's objects go in the reverse order of their creation, before the objects and
    // components below are let go.
    _btWorld.reset();
    _ghostCallback.reset();
    _constraintSolver.reset();
    _broadphase.reset();
    _dispatcher.reset();
    _collisionConfiguration.reset();
    _debugDrawer.reset();

    for (Physics3DObject* object : _attachedObjects)
        object->_physicsWorld = nullptr;
    _attachedObjects.clear();
    std::vector<Physics3DComponent*> components;
    components.swap(_components);
    for (Physics3DComponent* component : components) {
        component->_listedIn = nullptr;
        component->setPhysics3DObject(nullptr);
    }
}

// ---- [Settings] ---------------------------------------------------------------------------------

void Physics3DWorld::setGravity(const Vec3& gravity)
{
    _btWorld->setGravity(vec3ToBullet(gravity));
}

Vec3 Physics3DWorld::getGravity() const
{
    return bulletToVec3(_btWorld->getGravity());
}

void Physics3DWorld::setDebugDrawEnable(bool enableDebugDraw)
{
    if (!enableDebugDraw) {
        _btWorld->setDebugDrawer(nullptr);
        return;
    }
    if (_btWorld->getDebugDrawer())
        return;
    if (!_debugDrawer)
        _debugDrawer = std::make_unique<Physics3DDebugDrawer>();
    _btWorld->setDebugDrawer(_debugDrawer.get());
}

bool Physics3DWorld::isDebugDrawEnabled() const
{
    return _btWorld && _btWorld->getDebugDrawer() != nullptr;
}

// ---- [Objects] ----------------------------------------------------------------------------------

namespace {

btCollisionObject* physics3DBulletObjectOf(const Physics3DObject* object)
{
    if (object->getObjType() == Physics3DObjectType::RIGID_BODY)
        return static_cast<const Physics3DRigidBody*>(object)->getRigidBody();
    return nullptr;
}

} // namespace

bool Physics3DWorld::isInAnotherWorld(const Physics3DObject* object) const
{
    // Bullet keeps one broadphase entry per object: a second world would take it over, and the
    // first world's removal would then free the entry the second one still steps.
    const btCollisionObject* bulletObject = physics3DBulletObjectOf(object);
    ENGINE_FAIL_IF(bulletObject && bulletObject->getBroadphaseHandle() && !isListed(object), true,
                   "Physics3DWorld: the object is in another world already and is not added");
    return false;
}

bool Physics3DWorld::isListed(const Physics3DObject* object) const
{
    return std::find(_objects.begin(), _objects.end(), object) != _objects.end();
}

void Physics3DWorld::addPhysics3DObject(Physics3DObject* physicsObj)
{
    if (!physicsObj || isListed(physicsObj))
        return;
    if (isInAnotherWorld(physicsObj))
        return;
    _objects.push_back(physicsObj);
    if (physicsObj->getObjType() == Physics3DObjectType::RIGID_BODY)
        _btWorld->addRigidBody(static_cast<Physics3DRigidBody*>(physicsObj)->getRigidBody());
    _needCollisionChecking = true;
    _needGhostPairCallbackChecking = true;
}

void Physics3DWorld::removePhysics3DObject(Physics3DObject* physicsObj)
{
    auto it = std::find(_objects.begin(), _objects.end(), physicsObj);
    if (it == _objects.end())
        return;
    if (physicsObj->getObjType() == Physics3DObjectType::RIGID_BODY)
        _btWorld->removeRigidBody(static_cast<Physics3DRigidBody*>(physicsObj)->getRigidBody());
    // Held until its joints are gone.
    RefPtr<Physics3DObject> removed = std::move(*it);
    _objects.erase(it);
    removeJointsOf(physicsObj);
    removed.reset();
    _needCollisionChecking = true;
    _needGhostPairCallbackChecking = true;
}

void Physics3DWorld::removeAllPhysics3DObjects()
{
    // Releasing may free an object whose destruction calls back into this world: the list is
    // emptied before the first release.
    std::vector<RefPtr<Physics3DObject>> objects;
    objects.swap(_objects);
    for (Physics3DObject* object : objects) {
        if (object->getObjType() == Physics3DObjectType::RIGID_BODY)
            _btWorld->removeRigidBody(static_cast<Physics3DRigidBody*>(object)->getRigidBody());
    }
    // The objects are still held here while their joints go.
    for (Physics3DObject* object : objects)
        removeJointsOf(object);
    objects.clear();
    _needCollisionChecking = true;
    _needGhostPairCallbackChecking = true;
}

void Physics3DWorld::removeJointsOf(Physics3DObject* object)
{
    // Bullet steps a joint over both of its bodies, wherever they are: a joint whose body left
    // the world would be solved against a body Bullet no longer counts, and, once scripts let go
    // of it, a freed one. The body's joints registered here leave with it.
    if (object->getObjType() != Physics3DObjectType::RIGID_BODY)
        return;
    auto* body = static_cast<Physics3DRigidBody*>(object);
    const std::vector<Physics3DConstraint*> constraints(body->_constraintList.begin(),
                                                        body->_constraintList.end());
    for (Physics3DConstraint* constraint : constraints) {
        if (hasBulletConstraint(constraint->getbtContraint()))
            removePhysics3DConstraint(constraint);
    }
}

bool Physics3DWorld::hasBulletConstraint(const btTypedConstraint* joint) const
{
    for (int i = 0; i < _btWorld->getNumConstraints(); ++i) {
        if (_btWorld->getConstraint(i) == joint)
            return true;
    }
    return false;
}

void Physics3DWorld::attachObject(Physics3DObject* object)
{
    if (std::find(_attachedObjects.begin(), _attachedObjects.end(), object) == _attachedObjects.end())
        _attachedObjects.push_back(object);
}

void Physics3DWorld::detachObject(Physics3DObject* object)
{
    auto it = std::find(_attachedObjects.begin(), _attachedObjects.end(), object);
    if (it != _attachedObjects.end())
        _attachedObjects.erase(it);
}

void Physics3DWorld::forgetComponent(Physics3DComponent* component)
{
    auto it = std::find(_components.begin(), _components.end(), component);
    if (it != _components.end())
        _components.erase(it);
}

Physics3DObject* Physics3DWorld::getPhysicsObject(const btCollisionObject* btObj) const
{
    for (Physics3DObject* object : _objects) {
        if (physics3DBulletObjectOf(object) == btObj && btObj)
            return object;
    }
    return nullptr;
}

// ---- [Constraints] ------------------------------------------------------------------------------

void Physics3DWorld::addPhysics3DConstraint(Physics3DConstraint* constraint,
                                            bool disableCollisionsBetweenLinkedObjs)
{
    if (!constraint)
        return;
    if (Physics3DRigidBody* body = constraint->getBodyA())
        body->addConstraint(constraint);
    if (Physics3DRigidBody* body = constraint->getBodyB())
        body->addConstraint(constraint);
    // Bullet lists a joint as often as it is added but drops it once per removal: a second entry
    // would outlive the joint.
    btTypedConstraint* joint = constraint->getbtContraint();
    if (!hasBulletConstraint(joint))
        _btWorld->addConstraint(joint, disableCollisionsBetweenLinkedObjs);
}

void Physics3DWorld::removePhysics3DConstraint(Physics3DConstraint* constraint)
{
    if (!constraint)
        return;
    _btWorld->removeConstraint(constraint->getbtContraint());
    // Both bodies are read first: the first detach may drop the last reference to the constraint.
    Physics3DRigidBody* bodyA = constraint->getBodyA();
    Physics3DRigidBody* bodyB = constraint->getBodyB();
    if (bodyA)
        bodyA->removeConstraint(constraint);
    if (bodyB)
        bodyB->removeConstraint(constraint);
}

void Physics3DWorld::removeAllPhysics3DConstraints()
{
    // Bodies taken out of the world still point at it and may hold joints it registered: they
    // are freed of them too, or body and joint would keep each other alive for good.
    std::vector<Physics3DObject*> bodies(_objects.begin(), _objects.end());
    for (Physics3DObject* object : _attachedObjects) {
        if (!isListed(object))
            bodies.push_back(object);
    }
    for (Physics3DObject* object : bodies) {
        if (object->getObjType() != Physics3DObjectType::RIGID_BODY)
            continue;
        auto* body = static_cast<Physics3DRigidBody*>(object);
        std::vector<RefPtr<Physics3DConstraint>> constraints;
        constraints.swap(body->_constraintList);
        for (RefPtr<Physics3DConstraint>& constraint : constraints) {
            _btWorld->removeConstraint(constraint->getbtContraint());
            constraint.reset();
        }
    }
}

// ---- [Step] -------------------------------------------------------------------------------------

void Physics3DWorld::stepSimulate(float dt)
{
    if (!_btWorld)
        return;
    // A component's sync or a collision callback may drop the last reference to this world.
    RefPtr<Physics3DWorld> keep = this;
    setGhostPairCallback();
    // The syncs run over a copy: a sync may make a node leave the scene, which unlists components.
    std::vector<Physics3DComponent*> components = _components;
    for (Physics3DComponent* component : components) {
        if (component->_listedIn == this)
            component->syncBeforeStep();
    }
    _btWorld->stepSimulation(dt, 3, 1.0f / 60.0f);
    components = _components;
    for (Physics3DComponent* component : components) {
        if (component->_listedIn == this)
            component->syncAfterStep();
    }
    if (needCollisionChecking())
        collisionChecking();
}

bool Physics3DWorld::needCollisionChecking()
{
    // A callback set after the answer was cached counts as a change of the object set.
    if (_callbackGeneration != Physics3DObject::callbackGeneration()) {
        _callbackGeneration = Physics3DObject::callbackGeneration();
        _needCollisionChecking = true;
    }
    if (_needCollisionChecking) {
        _collisionCheckingFlag =
            std::any_of(_objects.begin(), _objects.end(),
                        [](const Physics3DObject* object) { return object->needCollisionCallback(); });
        _needCollisionChecking = false;
    }
    return _collisionCheckingFlag;
}

void Physics3DWorld::collisionChecking()
{
    const int count = _dispatcher->getNumManifolds();
    if (count <= 0)
        return;

    // Callbacks may add or remove objects, which makes Bullet drop or move manifolds: every
    // record is read before the first callback runs, and its objects are held until the last
    // (and let go before this world is).
    RefPtr<Physics3DWorld> keep = this;
    std::vector<Physics3DCollisionInfo> reports;
    std::vector<RefPtr<Physics3DObject>> held;
    for (int i = 0; i < count; ++i) {
        btPersistentManifold* manifold = _dispatcher->getManifoldByIndexInternal(i);
        const int contacts = manifold->getNumContacts();
        if (contacts == 0)
            continue;
        Physics3DObject* objA = getPhysicsObject(manifold->getBody0());
        Physics3DObject* objB = getPhysicsObject(manifold->getBody1());
        if (!objA || !objB)
            continue;
        if (!objA->needCollisionCallback() && !objB->needCollisionCallback())
            continue;
        Physics3DCollisionInfo info;
        info.objA = objA;
        info.objB = objB;
        info.collisionPointList.reserve(static_cast<size_t>(contacts));
        for (int j = 0; j < contacts; ++j) {
            const btManifoldPoint& point = manifold->getContactPoint(j);
            info.collisionPointList.push_back(
                {bulletToVec3(point.m_localPointA), bulletToVec3(point.getPositionWorldOnA()),
                 bulletToVec3(point.m_localPointB), bulletToVec3(point.getPositionWorldOnB()),
                 bulletToVec3(point.m_normalWorldOnB)});
        }
        held.push_back(objA);
        held.push_back(objB);
        reports.push_back(std::move(info));
    }

    for (const Physics3DCollisionInfo& info : reports) {
        // An object an earlier callback took out of the world hears nothing more this step.
        for (Physics3DObject* object : {info.objA, info.objB}) {
            if (!object->needCollisionCallback() || !isListed(object))
                continue;
            // A copy: the callback may replace itself.
            const Physics3DObject::CollisionCallbackFunc callback = object->getCollisionCallback();
            callback(info);
        }
    }
}

void Physics3DWorld::setGhostPairCallback()
{
    if (!_needGhostPairCallbackChecking)
        return;
    const bool hasCollider = std::any_of(_objects.begin(), _objects.end(), [](const Physics3DObject* object) {
        return object->getObjType() == Physics3DObjectType::COLLIDER;
    });
    _broadphase->getOverlappingPairCache()->setInternalGhostPairCallback(hasCollider ? _ghostCallback.get()
                                                                                     : nullptr);
    _needGhostPairCallbackChecking = false;
}

// ---- [Queries and drawing] ----------------------------------------------------------------------

bool Physics3DWorld::rayCast(const Vec3& startPos, const Vec3& endPos, Physics3DRayHit* result)
{
    // A world that was never initialised has nothing to hit.
    if (!_btWorld) {
        if (result)
            result->hitObj = nullptr;
        return false;
    }
    const btVector3 from = vec3ToBullet(startPos);
    const btVector3 to = vec3ToBullet(endPos);
    btCollisionWorld::ClosestRayResultCallback callback(from, to);
    _btWorld->rayTest(from, to, callback);
    if (callback.hasHit()) {
        if (result) {
            result->hitObj = getPhysicsObject(callback.m_collisionObject);
            result->hitPosition = bulletToVec3(callback.m_hitPointWorld);
            result->hitNormal = bulletToVec3(callback.m_hitNormalWorld);
        }
        return true;
    }
    if (result)
        result->hitObj = nullptr;
    return false;
}

void Physics3DWorld::debugDraw(Renderer* renderer)
{
    if (!_debugDrawer)
        return;
    _debugDrawer->clear();
    _btWorld->debugDrawWorld();
    _debugDrawer->draw(renderer);
}

} // namespace engine
