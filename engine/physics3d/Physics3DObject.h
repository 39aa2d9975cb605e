// Physics3DObject: the engine side of everything a 3D physics world simulates (type, user
// pointer, world, collision callback, mask); Physics3DRigidBody: the object that owns one Bullet
// rigid body built from a descriptor, keeps its shape alive, forwards the body's dynamics to
// Bullet and lists the constraints attached to it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "foundation/base/Ref.h"
#include "physics3d/Physics3DWorld.h"

namespace engine {

class Physics3DConstraint;
class Physics3DShape;

class Physics3DObject : public Ref {
    friend class Physics3DWorld;

public:
    using CollisionCallbackFunc = std::function<void(const Physics3DCollisionInfo&)>;

    virtual Physics3DObjectType getObjType() const { return _type; }

    void setUserData(void* userData) { _userData = userData; }
    void* getUserData() const { return _userData; }

    // Not retained. The world clears it when it goes first.
    void setPhysicsWorld(Physics3DWorld* world);
    Physics3DWorld* getPhysicsWorld() const { return _physicsWorld; }

    virtual Mat4 getWorldTransform() const = 0;

    // Worlds see a new or changed callback at their next step.
    void setCollisionCallback(const CollisionCallbackFunc& callback);
    const CollisionCallbackFunc& getCollisionCallback() const { return _collisionCallback; }
    bool needCollisionCallback() const { return static_cast<bool>(_collisionCallback); }

    void setMask(int32_t mask) { _mask = mask; }
    int32_t getMask() const { return _mask; }

    // Bumped by every callback change, so that a world knows its cached answer is stale.
    static uint64_t callbackGeneration() { return generationSlot(); }

protected:
    Physics3DObject() = default;
    ~Physics3DObject() override;

    Physics3DObjectType _type = Physics3DObjectType::UNKNOWN;
    void* _userData = nullptr;
    Physics3DWorld* _physicsWorld = nullptr;
    CollisionCallbackFunc _collisionCallback;
    int32_t _mask = -1;

private:
    static uint64_t& generationSlot()
    {
        static uint64_t generation = 0;
        return generation;
    }
};

struct Physics3DRigidBodyDescriptor {
    float mass = 0.0f;
    Vec3 localInertia = Vec3(0.0f, 0.0f, 0.0f);
    Physics3DShape* shape = nullptr;
    Mat4 originalTransform;
    bool disableSleep = false;
};

class Physics3DRigidBody : public Physics3DObject {
public:
    static Physics3DRigidBody* create(Physics3DRigidBodyDescriptor* info);

    Physics3DRigidBody();
    bool init(Physics3DRigidBodyDescriptor* info);

    btRigidBody* getRigidBody() const { return _btRigidBody.get(); }
    Physics3DShape* getShape() const { return _physics3DShape; }

    void applyForce(const Vec3& force, const Vec3& rel_pos);
    void applyCentralForce(const Vec3& force);
    void applyCentralImpulse(const Vec3& impulse);
    void applyTorque(const Vec3& torque);
    void applyTorqueImpulse(const Vec3& torque);
    void applyImpulse(const Vec3& impulse, const Vec3& rel_pos);
    void applyDamping(float timeStep);

    void setLinearVelocity(const Vec3& lin_vel);
    Vec3 getLinearVelocity() const;
    void setLinearFactor(const Vec3& linearFactor);
    Vec3 getLinearFactor() const;
    void setAngularFactor(const Vec3& angFac);
    void setAngularFactor(float angFac);
    Vec3 getAngularFactor() const;
    void setAngularVelocity(const Vec3& ang_vel);
    Vec3 getAngularVelocity() const;
    void setCenterOfMassTransform(const Mat4& xform);
    Mat4 getCenterOfMassTransform() const;
    void setDamping(float lin_damping, float ang_damping);
    float getLinearDamping() const;
    float getAngularDamping() const;
    void setGravity(const Vec3& acceleration);
    Vec3 getGravity() const;
    void setInvInertiaDiagLocal(const Vec3& diagInvInertia);
    Vec3 getInvInertiaDiagLocal() const;
    void setMassProps(float mass, const Vec3& inertia);
    float getInvMass() const;
    Vec3 getTotalForce() const;
    Vec3 getTotalTorque() const;
    void setRestitution(float rest);
    float getRestitution() const;
    void setFriction(float frict);
    float getFriction() const;
    void setRollingFriction(float frict);
    float getRollingFriction() const;
    void setHitFraction(float hitFraction);
    float getHitFraction() const;
    void setCcdMotionThreshold(float ccdMotionThreshold);
    float getCcdMotionThreshold() const;
    void setCcdSweptSphereRadius(float radius);
    float getCcdSweptSphereRadius() const;

    void setActive(bool active);
    void setKinematic(bool kinematic);
    bool isKinematic() const;

    void addConstraint(Physics3DConstraint* constraint);
    void removeConstraint(Physics3DConstraint* constraint);
    void removeConstraint(unsigned int idx);
    Physics3DConstraint* getConstraint(unsigned int idx) const;
    unsigned int getConstraintCount() const;

    Mat4 getWorldTransform() const override;

protected:
    friend class Physics3DWorld;
    ~Physics3DRigidBody() override;

    // The body reads its motion state, which is made before it and outlives it.
    std::unique_ptr<btDefaultMotionState> _motionState;
    std::unique_ptr<btRigidBody> _btRigidBody;
    RefPtr<Physics3DShape> _physics3DShape;
    std::vector<RefPtr<Physics3DConstraint>> _constraintList;
};

} // namespace engine
