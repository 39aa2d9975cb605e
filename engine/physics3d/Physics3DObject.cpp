// Physics3DObject and Physics3DRigidBody: the world pointer's bookkeeping, the callback, the
// rigid body's construction from its descriptor, its constraint list and its Bullet forwarders.
#include "physics3d/Physics3DObject.h"

#include <algorithm>
#include <new>
#include <utility>

#include "physics3d/Physics3DConstraint.h"
#include "physics3d/Physics3DShape.h"

namespace engine {

// ---- [Physics3DObject] --------------------------------------------------------------------------

Physics3DObject::~Physics3DObject()
{
    // By now a derived destructor has finished, so the world must treat this as a plain object
    // pointer while detaching it.
    if (_physicsWorld)
        _physicsWorld->detachObject(this);
    _physicsWorld = nullptr;
}

// Leaves the old world before joining the new one, so the object is not registered with two at
// once. Passing null just leaves; passing the current world does nothing, which avoids a second
// registration.
void Physics3DObject::setPhysicsWorld(Physics3DWorld* world)
{
    if (world == _physicsWorld)
        return;
    if (_physicsWorld)
        _physicsWorld->detachObject(this);
    _physicsWorld = world;
    if (world)
        world->attachObject(this);
}

void Physics3DObject::setCollisionCallback(const CollisionCallbackFunc& callback)
{
    _collisionCallback = callback;
    // Advanced on every assignment, even of an empty callback, so code that compares the number
    // can tell that callbacks changed.
    ++generationSlot();
}

// ---- [Physics3DRigidBody] -----------------------------------------------------------------------

Physics3DRigidBody::Physics3DRigidBody() = default;

// A failed allocation gives a null body, and the && then keeps init() from running on it. A body
// whose init() fails is not handed out.
Physics3DRigidBody* Physics3DRigidBody::create(Physics3DRigidBodyDescriptor* info)
{
    auto* body = new (std::nothrow) Physics3DRigidBody();
    return autoreleaseOrDelete(body, body && body->init(info));
}

bool Physics3DRigidBody::init(Physics3DRigidBodyDescriptor* info)
{
    // Checked before a member is touched, so a refused descriptor leaves the body empty.
    if (!info || !info->shape || !info->shape->getbtShape())
        return false;
    btVector3 inertia = vec3ToBullet(info->localInertia);
    // Bullet treats mass 0 as a static body, for which the descriptor's inertia is passed on as it
    // is. For other masses the shape computes the inertia and overwrites the descriptor's value.
    if (info->mass != 0.0f)
        info->shape->getbtShape()->calculateLocalInertia(info->mass, inertia);
    // Made before the body because Bullet takes the starting transform from the motion state and
    // keeps a raw pointer to it.
    _motionState = std::make_unique<btDefaultMotionState>(mat4ToBulletTransform(info->originalTransform));
    btRigidBody::btRigidBodyConstructionInfo construction(info->mass, _motionState.get(),
                                                          info->shape->getbtShape(), inertia);
    _btRigidBody = std::make_unique<btRigidBody>(construction);
    _type = Physics3DObjectType::RIGID_BODY;
    // Retained because the Bullet body keeps a plain pointer to the shape's Bullet shape.
    _physics3DShape = info->shape;
    if (info->disableSleep)
        _btRigidBody->setActivationState(DISABLE_DEACTIVATION);
    return true;
}

// Takes things apart from the outside in: constraints leave the world first, then the list lets go
// of them, then the Bullet body goes before what it points to. _physicsWorld stays set for the
// base destructor, which detaches the object.
Physics3DRigidBody::~Physics3DRigidBody()
{
    if (_physicsWorld) {
        // Each removal erases the constraint from this list: the walk runs over a copy.
        const std::vector<Physics3DConstraint*> constraints(_constraintList.begin(), _constraintList.end());
        for (Physics3DConstraint* constraint : constraints)
            _physicsWorld->removePhysics3DConstraint(constraint);
    }
    // Without a world the list still holds references; the constraints' Bullet objects name this
    // body, so they must not outlive it unreleased.
    _constraintList.clear();
    // The Bullet body names the shape's Bullet shape: it goes first.
    _btRigidBody.reset();
    // Released after the Bullet body, which holds a raw pointer to it.
    _motionState.reset();
    _physics3DShape.reset();
}

// Reads the transform held by the Bullet body, not the motion state. Like the forwarders below, it
// requires a successful init(), as _btRigidBody is not checked.
Mat4 Physics3DRigidBody::getWorldTransform() const
{
    return bulletTransformToMat4(_btRigidBody->getWorldTransform());
}

// Null and duplicates are ignored, so one removeConstraint() is enough to undo repeated adds. This
// changes the list alone and does not add the constraint to a world.
void Physics3DRigidBody::addConstraint(Physics3DConstraint* constraint)
{
    if (!constraint ||
        std::find(_constraintList.begin(), _constraintList.end(), constraint) != _constraintList.end())
        return;
    _constraintList.push_back(constraint);
}

// Drops the list's reference, which may be the last, so the caller's pointer may be dead
// afterwards. A constraint not in the list is ignored.
void Physics3DRigidBody::removeConstraint(Physics3DConstraint* constraint)
{
    auto it = std::find(_constraintList.begin(), _constraintList.end(), constraint);
    if (it == _constraintList.end())
        return;
    // Released once the list is whole again.
    RefPtr<Physics3DConstraint> removed = std::move(*it);
    _constraintList.erase(it);
}

void Physics3DRigidBody::removeConstraint(unsigned int idx)
{
    // An index past the end becomes null, which the list cannot contain, so the call does nothing.
    removeConstraint(getConstraint(idx));
}

// Returns a borrowed pointer. Indices shift down when an earlier constraint is removed.
Physics3DConstraint* Physics3DRigidBody::getConstraint(unsigned int idx) const
{
    return idx < _constraintList.size() ? _constraintList[idx].get() : nullptr;
}

unsigned int Physics3DRigidBody::getConstraintCount() const
{
    return static_cast<unsigned int>(_constraintList.size());
}

// False asks Bullet to let the body fall asleep; it does not freeze it at once. Bullet's
// setActivationState() leaves a body in DISABLE_DEACTIVATION unchanged, so this has no effect on
// one created with disableSleep or made kinematic.
void Physics3DRigidBody::setActive(bool active)
{
    if (_btRigidBody)
        _btRigidBody->setActivationState(active ? ACTIVE_TAG : WANTS_DEACTIVATION);
}

void Physics3DRigidBody::setKinematic(bool kinematic)
{
    if (kinematic) {
        // Sets one bit and keeps the other collision flags, such as the static one.
        _btRigidBody->setCollisionFlags(_btRigidBody->getCollisionFlags() |
                                        btCollisionObject::CF_KINEMATIC_OBJECT);
        // A kinematic body is moved by the program, and Bullet must not put it to sleep or it
        // would stop following those moves.
        _btRigidBody->setActivationState(DISABLE_DEACTIVATION);
    } else {
        _btRigidBody->setCollisionFlags(_btRigidBody->getCollisionFlags() &
                                        ~btCollisionObject::CF_KINEMATIC_OBJECT);
        _btRigidBody->setActivationState(ACTIVE_TAG);
    }
}

bool Physics3DRigidBody::isKinematic() const
{
    return _btRigidBody && (_btRigidBody->getCollisionFlags() & btCollisionObject::CF_KINEMATIC_OBJECT) != 0;
}

// ---- [Forwarders] -------------------------------------------------------------------------------

void Physics3DRigidBody::applyForce(const Vec3& force, const Vec3& rel_pos)
{
    // rel_pos is the offset from the centre of mass along world axes. With factors of 1, force (0,
    // 10, 0) at (2, 0, 0) adds torque (0, 0, 20). Forces accumulate until Bullet clears them after
    // stepping.
    _btRigidBody->applyForce(vec3ToBullet(force), vec3ToBullet(rel_pos));
}
void Physics3DRigidBody::applyCentralForce(const Vec3& force)
{
    _btRigidBody->applyCentralForce(vec3ToBullet(force));
}
void Physics3DRigidBody::applyCentralImpulse(const Vec3& impulse)
{
    // Changes velocity at once rather than over a step: impulse (0, 6, 0) on mass 2 adds 3 to the
    // Y velocity.
    _btRigidBody->applyCentralImpulse(vec3ToBullet(impulse));
}
void Physics3DRigidBody::applyTorque(const Vec3& torque)
{
    _btRigidBody->applyTorque(vec3ToBullet(torque));
}
void Physics3DRigidBody::applyTorqueImpulse(const Vec3& torque)
{
    _btRigidBody->applyTorqueImpulse(vec3ToBullet(torque));
}
void Physics3DRigidBody::applyImpulse(const Vec3& impulse, const Vec3& rel_pos)
{
    _btRigidBody->applyImpulse(vec3ToBullet(impulse), vec3ToBullet(rel_pos));
}
void Physics3DRigidBody::applyDamping(float timeStep)
{
    // Bullet multiplies each velocity by (1 - damping) raised to timeStep: damping 0.5 over 2
    // seconds leaves a quarter.
    _btRigidBody->applyDamping(timeStep);
}
void Physics3DRigidBody::setLinearVelocity(const Vec3& lin_vel)
{
    _btRigidBody->setLinearVelocity(vec3ToBullet(lin_vel));
}
Vec3 Physics3DRigidBody::getLinearVelocity() const
{
    return bulletToVec3(_btRigidBody->getLinearVelocity());
}
void Physics3DRigidBody::setLinearFactor(const Vec3& linearFactor)
{
    // Scales the motion per axis: (1, 1, 0) stops forces and impulses from moving the body along
    // Z.
    _btRigidBody->setLinearFactor(vec3ToBullet(linearFactor));
}
Vec3 Physics3DRigidBody::getLinearFactor() const
{
    return bulletToVec3(_btRigidBody->getLinearFactor());
}
void Physics3DRigidBody::setAngularFactor(const Vec3& angFac)
{
    _btRigidBody->setAngularFactor(vec3ToBullet(angFac));
}
void Physics3DRigidBody::setAngularFactor(float angFac)
{
    // Uses one factor for all three axes; 0 keeps forces and contacts from turning the body.
    _btRigidBody->setAngularFactor(angFac);
}
Vec3 Physics3DRigidBody::getAngularFactor() const
{
    return bulletToVec3(_btRigidBody->getAngularFactor());
}
void Physics3DRigidBody::setAngularVelocity(const Vec3& ang_vel)
{
    _btRigidBody->setAngularVelocity(vec3ToBullet(ang_vel));
}
Vec3 Physics3DRigidBody::getAngularVelocity() const
{
    return bulletToVec3(_btRigidBody->getAngularVelocity());
}
void Physics3DRigidBody::setCenterOfMassTransform(const Mat4& xform)
{
    // Moves the body at once, without sweeping the path between, and does not write to the motion
    // state.
    _btRigidBody->setCenterOfMassTransform(mat4ToBulletTransform(xform));
}
Mat4 Physics3DRigidBody::getCenterOfMassTransform() const
{
    return bulletTransformToMat4(_btRigidBody->getCenterOfMassTransform());
}
void Physics3DRigidBody::setDamping(float lin_damping, float ang_damping)
{
    // Bullet clamps both values to the range 0 to 1.
    _btRigidBody->setDamping(lin_damping, ang_damping);
}
float Physics3DRigidBody::getLinearDamping() const
{
    return _btRigidBody->getLinearDamping();
}
float Physics3DRigidBody::getAngularDamping() const
{
    return _btRigidBody->getAngularDamping();
}
void Physics3DRigidBody::setGravity(const Vec3& acceleration)
{
    // Takes an acceleration, which Bullet multiplies by the mass. Adding a dynamic body to a
    // Bullet world normally overwrites it with the world's gravity, so a value for one body is set
    // after that.
    _btRigidBody->setGravity(vec3ToBullet(acceleration));
}
Vec3 Physics3DRigidBody::getGravity() const
{
    return bulletToVec3(_btRigidBody->getGravity());
}
void Physics3DRigidBody::setInvInertiaDiagLocal(const Vec3& diagInvInertia)
{
    // These are inverses: 0 on an axis means infinite inertia, so torque cannot turn the body
    // about it.
    _btRigidBody->setInvInertiaDiagLocal(vec3ToBullet(diagInvInertia));
}
Vec3 Physics3DRigidBody::getInvInertiaDiagLocal() const
{
    return bulletToVec3(_btRigidBody->getInvInertiaDiagLocal());
}
void Physics3DRigidBody::setMassProps(float mass, const Vec3& inertia)
{
    // Mass 0 makes the body static. Bullet stores inverses, so mass 4 reads back as 0.25 from
    // getInvMass().
    _btRigidBody->setMassProps(mass, vec3ToBullet(inertia));
}
float Physics3DRigidBody::getInvMass() const
{
    return _btRigidBody->getInvMass();
}
Vec3 Physics3DRigidBody::getTotalForce() const
{
    // The sum gathered since forces were last cleared, so it is usually zero just after a step.
    return bulletToVec3(_btRigidBody->getTotalForce());
}
Vec3 Physics3DRigidBody::getTotalTorque() const
{
    return bulletToVec3(_btRigidBody->getTotalTorque());
}
void Physics3DRigidBody::setRestitution(float rest)
{
    _btRigidBody->setRestitution(rest);
}
float Physics3DRigidBody::getRestitution() const
{
    return _btRigidBody->getRestitution();
}
void Physics3DRigidBody::setFriction(float frict)
{
    // By default Bullet multiplies the friction of the two touching bodies: 0.5 against 0.4 acts
    // as 0.2. Restitution combines the same way.
    _btRigidBody->setFriction(frict);
}
float Physics3DRigidBody::getFriction() const
{
    return _btRigidBody->getFriction();
}
void Physics3DRigidBody::setRollingFriction(float frict)
{
    _btRigidBody->setRollingFriction(frict);
}
float Physics3DRigidBody::getRollingFriction() const
{
    return _btRigidBody->getRollingFriction();
}
void Physics3DRigidBody::setHitFraction(float hitFraction)
{
    _btRigidBody->setHitFraction(hitFraction);
}
float Physics3DRigidBody::getHitFraction() const
{
    return _btRigidBody->getHitFraction();
}
void Physics3DRigidBody::setCcdMotionThreshold(float ccdMotionThreshold)
{
    // Continuous collision is tried when the body moves farther than this in one step; 0 turns it
    // off.
    _btRigidBody->setCcdMotionThreshold(ccdMotionThreshold);
}
float Physics3DRigidBody::getCcdMotionThreshold() const
{
    return _btRigidBody->getCcdMotionThreshold();
}
void Physics3DRigidBody::setCcdSweptSphereRadius(float radius)
{
    // The radius of the sphere swept in place of the real shape, so it should fit inside that
    // shape.
    _btRigidBody->setCcdSweptSphereRadius(radius);
}
float Physics3DRigidBody::getCcdSweptSphereRadius() const
{
    return _btRigidBody->getCcdSweptSphereRadius();
}

} // namespace engine
