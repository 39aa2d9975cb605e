// Physics3DWorld: the 3D rigid-body world. It owns one Bullet discrete dynamics world with the
// collision configuration, dispatcher, broadphase, solver and ghost-pair callback it runs on,
// lists the engine objects it simulates and the components that tie them to nodes, steps once per
// frame, reports contact manifolds to the objects that asked for them, answers closest-hit ray
// casts and draws Bullet's debug lines. Also the conversions between Bullet's math and the
// engine's, which every class of the 3D physics uses.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/math/Mat4.h"
#include "foundation/math/Quaternion.h"
#include "foundation/math/Vec3.h"
#include "scene/ScenePhysics3DWorld.h"

class btGhostPairCallback;

namespace engine {

class Camera;
class Physics3DComponent;
class Physics3DConstraint;
class Physics3DDebugDrawer;
class Physics3DObject;
class Renderer;
class Scene;

// ---- [Conversions] ------------------------------------------------------------------------------

// None of them normalises or checks its input: a scaled basis reaches Bullet scaled.
inline Vec3 bulletToVec3(const btVector3& v)
{
    return Vec3(static_cast<float>(v.x()), static_cast<float>(v.y()), static_cast<float>(v.z()));
}
inline btVector3 vec3ToBullet(const Vec3& v)
{
    return btVector3(v.x, v.y, v.z);
}
Mat4 bulletTransformToMat4(const btTransform& transform);
btTransform mat4ToBulletTransform(const Mat4& m);
inline btQuaternion quatToBullet(const Quaternion& q)
{
    return btQuaternion(q.x, q.y, q.z, q.w);
}

// ---- [Records] ----------------------------------------------------------------------------------

enum class Physics3DObjectType : int32_t {
    UNKNOWN = 0,
    RIGID_BODY = 1,
    COLLIDER = 2,
};

struct Physics3DWorldDescriptor {
    bool debugDrawEnabled = false;
    Vec3 gravity = Vec3(0.0f, -9.8f, 0.0f);
};

// One contact manifold, as handed to the collision callbacks of its two objects.
struct Physics3DCollisionInfo {
    struct ContactPoint {
        Vec3 localPositionOnA;
        Vec3 worldPositionOnA;
        Vec3 localPositionOnB;
        Vec3 worldPositionOnB;
        Vec3 worldNormalOnB;
    };

    Physics3DObject* objA = nullptr;
    Physics3DObject* objB = nullptr;
    std::vector<ContactPoint> collisionPointList;
};

struct Physics3DRayHit {
    Vec3 hitPosition;
    Vec3 hitNormal;
    Physics3DObject* hitObj = nullptr;
};

// ---- [Physics3DWorld] ---------------------------------------------------------------------------

class Physics3DWorld : public ScenePhysics3DWorld {
    friend class Physics3DObject;
    friend class Physics3DComponent;

public:
    static Physics3DWorld* create(Physics3DWorldDescriptor* descriptor);
    // The scene's 3D world when it has one made by this library, else null.
    static Physics3DWorld* ofScene(const Scene* scene);

    Physics3DWorld();
    bool init(Physics3DWorldDescriptor* descriptor);

    void setGravity(const Vec3& gravity);
    Vec3 getGravity() const;

    void setDebugDrawEnable(bool enableDebugDraw);
    bool isDebugDrawEnabled() const override;

    void addPhysics3DObject(Physics3DObject* physicsObj);
    void removePhysics3DObject(Physics3DObject* physicsObj);
    void removeAllPhysics3DObjects();
    const std::vector<RefPtr<Physics3DObject>>& getPhysicsObjects() const { return _objects; }

    void addPhysics3DConstraint(Physics3DConstraint* constraint,
                                bool disableCollisionsBetweenLinkedObjs = true);
    void removePhysics3DConstraint(Physics3DConstraint* constraint);
    void removeAllPhysics3DConstraints();

    void stepSimulate(float dt) override;

    bool needCollisionChecking();
    void collisionChecking();
    void setGhostPairCallback();

    bool rayCast(const Vec3& startPos, const Vec3& endPos, Physics3DRayHit* result);
    Physics3DObject* getPhysicsObject(const btCollisionObject* btObj) const;

    void debugDraw(Renderer* renderer) override;
    // The drawer of the debug lines, null until debug drawing was first enabled.
    Physics3DDebugDrawer* getDebugDrawer() const { return _debugDrawer.get(); }

    const std::vector<Physics3DComponent*>& getPhysicsComponents() const { return _components; }
    btDiscreteDynamicsWorld* getBtWorld() const { return _btWorld.get(); }

protected:
    ~Physics3DWorld() override;

    std::vector<RefPtr<Physics3DObject>> _objects;
    std::vector<Physics3DComponent*> _components;
    bool _collisionCheckingFlag = false;
    bool _needCollisionChecking = false;
    bool _needGhostPairCallbackChecking = false;

    // In the order of their creation: each Bullet object holds the ones made before it.
    std::unique_ptr<btDefaultCollisionConfiguration> _collisionConfiguration;
    std::unique_ptr<btCollisionDispatcher> _dispatcher;
    std::unique_ptr<btBroadphaseInterface> _broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> _constraintSolver;
    std::unique_ptr<btGhostPairCallback> _ghostCallback;
    std::unique_ptr<btDiscreteDynamicsWorld> _btWorld;
    std::unique_ptr<Physics3DDebugDrawer> _debugDrawer;

private:
    // Objects whose world pointer names this world, listed or not: the world clears their
    // pointers when it goes, and they leave this list when they go or move to another world.
    void attachObject(Physics3DObject* object);
    void detachObject(Physics3DObject* object);
    // Components listed here leave the list when they go.
    void forgetComponent(Physics3DComponent* component);
    bool isListed(const Physics3DObject* object) const;
    // True, with one log line, when the object is in the simulation of another world: an object
    // takes part in one world at a time, and leaves the first before it joins a second.
    bool isInAnotherWorld(const Physics3DObject* object) const;
    // Takes the joints of a body that leaves this world out of it (Bullet and both bodies' lists).
    void removeJointsOf(Physics3DObject* object);
    bool hasBulletConstraint(const btTypedConstraint* joint) const;

    std::vector<Physics3DObject*> _attachedObjects;
    // The callback generation (Physics3DObject) the cached collision answer was computed at.
    uint64_t _callbackGeneration = 0;
};

} // namespace engine
