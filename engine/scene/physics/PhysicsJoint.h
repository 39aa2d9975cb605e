// PhysicsJoint: a constraint between two bodies of the 2D physics world (either may be null: it
// is then held to the world's static body). A joint is owned by whoever made it until it is given
// to a world (PhysicsWorld::addJoint); the world then owns it, makes its Chipmunk constraints on
// the next update, and deletes it when it is removed with destroy set, when one of its bodies
// leaves the world, or with the world. A joint whose collisions are disabled keeps its two bodies
// from colliding with each other.
#pragma once

#include <chipmunk/chipmunk.h>

#include <vector>

#include "foundation/math/Vec2.h"

namespace engine {

class PhysicsBody;
class PhysicsWorld;

class PhysicsJoint {
public:
    virtual ~PhysicsJoint();

    PhysicsBody* getBodyA() const { return _bodyA; }
    PhysicsBody* getBodyB() const { return _bodyB; }
    PhysicsWorld* getWorld() const { return _world; }
    const std::vector<cpConstraint*>& getConstraints() const { return _cpConstraints; }

    bool isCollisionEnabled() const { return _collisionEnable; }
    void setCollisionEnable(bool enable) { _collisionEnable = enable; }
    float getMaxForce() const { return _maxForce; }
    // Negative and NaN forces are ignored; INFINITY (the default) means no limit.
    void setMaxForce(float force);

protected:
    friend class PhysicsWorld;
    friend class PhysicsBody;

    PhysicsJoint();
    // Records the bodies and enters the joint in their joint lists.
    bool init(PhysicsBody* a, PhysicsBody* b);
    // Makes the Chipmunk constraints into _cpConstraints; false when they cannot be made.
    virtual bool createConstraints() = 0;
    // Makes the constraints once and adds them to the world's space; false on failure.
    bool initJoint();
    // The Chipmunk body of `body`, or the world's static body for a null one.
    cpBody* cpBodyOrStatic(PhysicsBody* body) const;
    // Enters or leaves the joint lists of both bodies.
    void attachToBodies();
    void detachFromBodies();

    PhysicsBody* _bodyA = nullptr;
    PhysicsBody* _bodyB = nullptr;
    std::vector<cpConstraint*> _cpConstraints;
    PhysicsWorld* _world = nullptr;
    bool _collisionEnable = true;
    bool _destoryMark = false;
    bool _initDirty = true;
    float _maxForce = INFINITY;

private:
    PhysicsJoint(const PhysicsJoint&) = delete;
    PhysicsJoint& operator=(const PhysicsJoint&) = delete;
};

// Pins two bodies together at one point given in world coordinates: they may turn about it.
class PhysicsJointPin : public PhysicsJoint {
public:
    // A new joint the caller owns until it is added to a world; null when a body is missing from
    // both sides or the pivot is not finite.
    static PhysicsJointPin* construct(PhysicsBody* a, PhysicsBody* b, const Vec2& pivot);

protected:
    bool createConstraints() override;

    Vec2 _pivot;
};

} // namespace engine
