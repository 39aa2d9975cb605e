// Physics joints: their place in the bodies' joint lists, making their constraints, and the pin
// joint.
#include "scene/physics/PhysicsJoint.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "scene/physics/PhysicsBody.h"
#include "scene/physics/PhysicsWorld.h"

namespace engine {

// Ties a joint to its two bodies and carries it from construction into a space. construct checks
// the input, and init enters the joint in the bodies' joint lists. The world later calls
// initJoint, which has the subclass build its constraints once through createConstraints and then
// adds them to the space. The constraints outlast a removal from the space, so a second initJoint
// only adds them back. The destructor undoes the ties to the bodies first, then those to the
// space.
PhysicsJoint::PhysicsJoint() = default;

PhysicsJoint::~PhysicsJoint()
{
    detachFromBodies();
    for (cpConstraint* constraint : _cpConstraints) {
        if (cpSpace* space = cpConstraintGetSpace(constraint)) {
            if (cpSpaceIsLocked(space))
                continue; // left to the space rather than freed under it
            cpSpaceRemoveConstraint(space, constraint);
        }
        cpConstraintFree(constraint);
    }
    _cpConstraints.clear();
}

bool PhysicsJoint::init(PhysicsBody* a, PhysicsBody* b)
{
    if ((!a && !b) || a == b)
        return false;
    _bodyA = a;
    _bodyB = b;
    attachToBodies();
    return true;
}

void PhysicsJoint::attachToBodies()
{
    for (PhysicsBody* body : {_bodyA, _bodyB}) {
        if (!body)
            continue;
        auto& joints = body->_joints;
        if (std::find(joints.begin(), joints.end(), this) == joints.end())
            joints.push_back(this);
    }
}

void PhysicsJoint::detachFromBodies()
{
    for (PhysicsBody* body : {_bodyA, _bodyB}) {
        if (!body)
            continue;
        auto& joints = body->_joints;
        joints.erase(std::remove(joints.begin(), joints.end(), this), joints.end());
    }
}

void PhysicsJoint::setMaxForce(float force)
{
    // Written as a negated test because a comparison with NaN is false, so NaN is turned away
    // along with the negatives.
    if (!(force >= 0.0f))
        return;
    // Kept as well as applied: a joint that has no constraints yet gets the value in initJoint.
    _maxForce = force;
    for (cpConstraint* constraint : _cpConstraints)
        cpConstraintSetMaxForce(constraint, force);
}

cpBody* PhysicsJoint::cpBodyOrStatic(PhysicsBody* body) const
{
    if (body)
        return body->getCPBody();
    return _world && _world->getSpace() ? cpSpaceGetStaticBody(_world->getSpace()) : nullptr;
}

bool PhysicsJoint::initJoint()
{
    cpSpace* space = _world ? _world->getSpace() : nullptr;
    if (!space || cpSpaceIsLocked(space))
        return false;
    if (_initDirty) {
        if (!createConstraints())
            return false;
        for (cpConstraint* constraint : _cpConstraints) {
            cpConstraintSetMaxForce(constraint, _maxForce);
            cpConstraintSetErrorBias(constraint, PhysicsWorld::JOINT_ERROR_BIAS);
        }
        _initDirty = false;
    }
    // A joint taken out of a world and given to one again comes back whole.
    attachToBodies();
    for (cpConstraint* constraint : _cpConstraints)
        if (!cpConstraintGetSpace(constraint))
            cpSpaceAddConstraint(space, constraint);
    return true;
}

PhysicsJointPin* PhysicsJointPin::construct(PhysicsBody* a, PhysicsBody* b, const Vec2& pivot)
{
    if (!std::isfinite(pivot.x) || !std::isfinite(pivot.y))
        return nullptr;
    auto* joint = new (std::nothrow) PhysicsJointPin();
    if (!joint)
        return nullptr;
    if (!joint->init(a, b)) {
        // init refused before it stored a body, so the destructor has no joint list to leave.
        delete joint;
        return nullptr;
    }
    joint->_pivot = pivot;
    return joint;
}

bool PhysicsJointPin::createConstraints()
{
    cpBody* a = cpBodyOrStatic(_bodyA);
    cpBody* b = cpBodyOrStatic(_bodyB);
    if (!a || !b || a == b)
        return false;
    // Chipmunk turns the world point into an anchor on each body from where the bodies stand now,
    // so they must be in place before this call.
    cpConstraint* constraint = cpPivotJointNew(a, b, cpv(_pivot.x, _pivot.y));
    if (!constraint)
        return false;
    _cpConstraints.push_back(constraint);
    return true;
}

} // namespace engine
