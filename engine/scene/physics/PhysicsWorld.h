// PhysicsWorld: the 2D rigid-body space of one scene. Every frame the scene calls update, which
// applies the bodies and joints added or removed since the last frame, copies node transforms into
// the bodies, steps the Chipmunk space (at a fixed rate, or at a variable rate with sub-steps),
// draws the space for debugging when asked to, and copies body positions and rotations back into
// their nodes. Collisions are filtered by the shapes' bitmasks and groups and by joints with
// collisions disabled, and reported as PhysicsContact events through the scene's dispatcher.
//
// Additions are applied at the next update; removals while the space steps (a contact listener
// removing a body) wait for it too. The settings (gravity, speed, rates, sub-steps, debug mask)
// keep the values they are made with.
//
// Main thread only. The collision callbacks run inside the step.
#pragma once

#include <chipmunk/chipmunk.h>

#include <cstdint>
#include <vector>

#include "foundation/base/Vector.h"
#include "foundation/math/Mat4.h"
#include "foundation/math/Vec2.h"
#include "scene/physics/PhysicsBody.h"
#include "scene/physics/PhysicsContact.h"
#include "scene/physics/PhysicsJoint.h"

namespace engine {

class DrawNode;
class EventDispatcher;
class Node;
class Scene;

class PhysicsWorld {
public:
    // Error bias of every joint constraint: the share of joint error left after 1/60 s.
    static const float JOINT_ERROR_BIAS;

    // The world of `scene` (not retained); null when the space cannot be made.
    static PhysicsWorld* construct(Scene* scene);

    virtual void addJoint(PhysicsJoint* joint);
    // With destroy set the joint is deleted once it is out of the space, and another world's joint
    // is left alone; without it, a joint of any world leaves that world and stays the caller's.
    virtual void removeJoint(PhysicsJoint* joint, bool destroy = true);
    virtual void removeAllJoints(bool destroy = true);

    virtual void removeBody(PhysicsBody* body);
    virtual void removeBodyByTag(int tag);
    virtual void removeAllBodies();
    // The body is retained; it leaves any other world first.
    virtual void addBody(PhysicsBody* body);

    // Adds or removes the Chipmunk shapes of `shape`; refused while the space steps.
    virtual void addShape(PhysicsShape* shape);
    virtual void removeShape(PhysicsShape* shape);

    // One frame of simulation; userCall steps once by exactly `delta`.
    virtual void update(float delta, bool userCall = false);
    // Draws the space into the debug draw node, made on first use as a child of the running
    // scene.
    virtual void debugDraw();

    // Collision callbacks, entered from inside the step; false ignores the collision.
    virtual bool collisionBegin(PhysicsContact& contact);
    virtual bool collisionPreSolve(PhysicsContact& contact);
    virtual void collisionPostSolve(PhysicsContact& contact);
    virtual void collisionSeparate(PhysicsContact& contact);

    // The immediate forms of the queued operations, and the queues themselves.
    virtual void addBodyNow(PhysicsBody* body);
    virtual void removeBodyNow(PhysicsBody* body);
    virtual void removeJointNow(PhysicsJoint* joint);
    virtual void queueBodyAdd(PhysicsBody* body);
    virtual void queueBodyRemove(PhysicsBody* body);
    virtual void applyPendingBodies();
    virtual void applyPendingJoints();

    virtual ~PhysicsWorld();

    // ---- [Reading the state] --------------------------------------------------------------------
    const Vec2& getGravity() const { return _gravity; }
    float getSpeed() const { return _speed; }
    int getUpdateRate() const { return _updateRate; }
    int getSubsteps() const { return _substeps; }
    int getFixedUpdateRate() const { return _fixedRate; }
    bool isAutoStep() const { return _autoStep; }
    int getDebugDrawMask() const { return _debugDrawMask; }
    Scene* getScene() const { return _scene; }
    cpSpace* getSpace() const { return _cpSpace; }
    DrawNode* getDebugDrawNode() const { return _debugDraw; }

    const Vector<PhysicsBody*>& getAllBodies() const { return _bodies; }
    // The first body with that tag, or null.
    PhysicsBody* getBody(int tag) const;
    const std::vector<PhysicsJoint*>& getAllJoints() const { return _joints; }

protected:
    PhysicsWorld();
    bool init(Scene* scene);

    // Steps the space once by dt (checked: positive, finite, space unlocked).
    void stepSpace(float dt);
    void beforeSimulation(Node* node, const Mat4& parentToWorldTransform, float nodeParentScaleX,
                          float nodeParentScaleY, float parentRotation);
    void afterSimulation(Node* node, const Mat4& parentToWorldTransform, float parentRotation);
    // The node's body when it is one of this world's.
    PhysicsBody* bodyOf(Node* node) const;
    static cpBool beginCallback(cpArbiter* arb, cpSpace* space, cpDataPointer data);
    static cpBool preSolveCallback(cpArbiter* arb, cpSpace* space, cpDataPointer data);
    static void postSolveCallback(cpArbiter* arb, cpSpace* space, cpDataPointer data);
    static void separateCallback(cpArbiter* arb, cpSpace* space, cpDataPointer data);
    void dispatchContact(PhysicsContact& contact, PhysicsContact::EventCode code);
    bool jointListContains(PhysicsJoint* joint) const;

    Vec2 _gravity{0.0f, -98.0f};
    float _speed = 1.0f;
    int _updateRate = 1;
    int _updateRateCount = 0;
    float _updateTime = 0.0f;
    int _substeps = 1;
    int _fixedRate = 0;
    cpSpace* _cpSpace = nullptr;
    Vector<PhysicsBody*> _bodies;
    std::vector<PhysicsJoint*> _joints;
    Scene* _scene = nullptr;
    bool _autoStep = true;
    RefPtr<DrawNode> _debugDraw;
    int _debugDrawMask = 0;
    EventDispatcher* _eventDispatcher = nullptr;

    Vector<PhysicsBody*> _pendingAddBodies;
    Vector<PhysicsBody*> _pendingRemoveBodies;
    std::vector<PhysicsJoint*> _pendingAddJoints;
    std::vector<PhysicsJoint*> _pendingRemoveJoints;

private:
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;
};

} // namespace engine
