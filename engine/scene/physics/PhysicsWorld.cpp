// The 2D physics world: the Chipmunk space of a scene, the queues of bodies and joints, the frame
// update with its node synchronisation, the collision filter and contact events, and debug
// drawing.
//
// Sections: [Debug drawing callbacks] [Construction] [Joints] [Bodies] [The frame] [Collisions]
// [Debug drawing] [PhysicsContact]
#include "scene/physics/PhysicsWorld.h"

#include <chipmunk/chipmunk_structs.h>
// The library's header of its threaded space has no C++ linkage guard of its own.
extern "C" {
#include <chipmunk/cpHastySpace.h>
}

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <new>

#include "foundation/events/EventDispatcher.h"
#include "scene/DrawNode.h"
#include "scene/Node.h"
#include "scene/Scene.h"
#include "scene/SceneHost.h"

namespace engine {

// Runs a Chipmunk space in step with a tree of nodes. Additions of bodies and joints wait in
// queues, and removals wait too while the space is locked by a step; update drains them. update
// also copies node transforms into the bodies, steps the space, and copies the results back to the
// nodes. During a step Chipmunk calls the static callbacks, which find the world through the
// handler's user data, filter the pair and send its PhysicsContact to the listeners. The
// destructor takes joints and bodies out before it frees the space.
const float PhysicsWorld::JOINT_ERROR_BIAS = 5.822859e-5f;

namespace {

constexpr double kPhysicsWorldDegreesPerRadian = 57.29578;

Vec2 physicsWorldPoint(cpVect v)
{
    return Vec2(static_cast<float>(v.x), static_cast<float>(v.y));
}

Color4F physicsWorldColor(cpSpaceDebugColor c)
{
    return Color4F(c.r, c.g, c.b, c.a);
}

// ---- [Debug drawing callbacks] ------------------------------------------------------------------

void physicsWorldDrawFatSegment(cpVect a, cpVect b, cpFloat radius, cpSpaceDebugColor outline,
                                cpSpaceDebugColor /*fill*/, cpDataPointer data)
{
    auto* node = static_cast<DrawNode*>(data);
    // A plain segment arrives here with radius 0, which would have no width on screen, so it is
    // drawn with radius 1.
    const float r = radius == 0.0 ? 1.0f : static_cast<float>(radius);
    node->drawSegment(physicsWorldPoint(a), physicsWorldPoint(b), r, physicsWorldColor(outline));
}

void physicsWorldDrawCircle(cpVect pos, cpFloat /*angle*/, cpFloat radius, cpSpaceDebugColor outline,
                            cpSpaceDebugColor fill, cpDataPointer data)
{
    auto* node = static_cast<DrawNode*>(data);
    constexpr int kSides = 12;
    Vec2 verts[kSides];
    for (int j = 0; j < kSides; ++j) {
        // Twelve vertices lie 30 degrees apart: j = 3 gives 90 degrees, the point (pos.x, pos.y +
        // radius).
        const double a = 2.0 * 3.14159265358979323846 * j / kSides;
        verts[j] = Vec2(static_cast<float>(pos.x + radius * std::cos(a)),
                        static_cast<float>(pos.y + radius * std::sin(a)));
    }
    // DrawNode takes the fill before the outline, while Chipmunk hands them over the other way
    // round.
    node->drawPolygon(verts, kSides, physicsWorldColor(fill), 1.0f, physicsWorldColor(outline));
}

void physicsWorldDrawSegment(cpVect a, cpVect b, cpSpaceDebugColor color, cpDataPointer data)
{
    physicsWorldDrawFatSegment(a, b, 0.0, color, color, data);
}

void physicsWorldDrawPolygon(int count, const cpVect* verts, cpFloat /*radius*/, cpSpaceDebugColor outline,
                             cpSpaceDebugColor fill, cpDataPointer data)
{
    if (count <= 0)
        return;
    auto* node = static_cast<DrawNode*>(data);
    std::vector<Vec2> points(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        points[static_cast<size_t>(i)] = physicsWorldPoint(verts[i]);
    node->drawPolygon(points.data(), count, physicsWorldColor(fill), 1.0f, physicsWorldColor(outline));
}

void physicsWorldDrawDot(cpFloat /*size*/, cpVect pos, cpSpaceDebugColor color, cpDataPointer data)
{
    static_cast<DrawNode*>(data)->drawDot(physicsWorldPoint(pos), 2.0f, physicsWorldColor(color));
}

cpSpaceDebugColor physicsWorldColorForShape(cpShape* shape, cpDataPointer /*data*/)
{
    // The first match decides, so a sensor is white even when its body sleeps. Kinematic and
    // dynamic bodies that match no earlier test share the last colour.
    if (cpShapeGetSensor(shape))
        return cpSpaceDebugColor{1.0f, 1.0f, 1.0f, 0.3f};
    cpBody* body = cpShapeGetBody(shape);
    if (cpBodyIsSleeping(body))
        return cpSpaceDebugColor{0.2f, 0.2f, 0.2f, 0.3f};
    cpSpace* space = cpShapeGetSpace(shape);
    if (space && body->sleeping.idleTime > cpSpaceGetSleepTimeThreshold(space))
        return cpSpaceDebugColor{0.66f, 0.66f, 0.66f, 0.3f};
    if (cpBodyGetType(body) == CP_BODY_TYPE_STATIC)
        return cpSpaceDebugColor{0.15f, 0.0f, 0.0f, 0.3f};
    return cpSpaceDebugColor{0.75f, 0.0f, 0.0f, 0.3f};
}

} // namespace

// ---- [Construction] -----------------------------------------------------------------------------

PhysicsWorld* PhysicsWorld::construct(Scene* scene)
{
    std::unique_ptr<PhysicsWorld> world(new (std::nothrow) PhysicsWorld());
    // When init fails, the unique_ptr runs the destructor on a world without a space, which is why
    // the destructor tests _cpSpace before using it.
    if (!world || !world->init(scene))
        return nullptr;
    return world.release();
}

PhysicsWorld::PhysicsWorld() = default;

bool PhysicsWorld::init(Scene* scene)
{
    // A space made by cpHastySpaceNew has to be stepped with cpHastySpaceStep and freed with
    // cpHastySpaceFree, as stepSpace and the destructor do.
    _cpSpace = cpHastySpaceNew();
    if (!_cpSpace)
        return false;
    // The library picks the worker count (0: as many as it finds useful).
    cpHastySpaceSetThreads(_cpSpace, 0);
    cpSpaceSetGravity(_cpSpace, cpv(_gravity.x, _gravity.y));
    cpCollisionHandler* handler = cpSpaceAddDefaultCollisionHandler(_cpSpace);
    handler->beginFunc = beginCallback;
    handler->preSolveFunc = preSolveCallback;
    handler->postSolveFunc = postSolveCallback;
    handler->separateFunc = separateCallback;
    // This pointer comes back as the data argument of the four callbacks, so the world must stay
    // at one address for as long as the space exists.
    handler->userData = this;
    _scene = scene;
    // With no scene the dispatcher is null: contacts are still filtered, but no event is sent.
    _eventDispatcher = scene ? scene->getEventDispatcher() : nullptr;
    return true;
}

PhysicsWorld::~PhysicsWorld()
{
    // Joints given to the world but not yet in the space are the world's to delete too.
    std::vector<PhysicsJoint*> pending = _pendingAddJoints;
    // The loop runs over a copy because removeJoint erases the joint from _pendingAddJoints.
    for (PhysicsJoint* joint : pending)
        removeJoint(joint, true);
    removeAllJoints(true);
    removeAllBodies();
    // Removals still queued are carried out now, so that bodies and shapes that outlive the world
    // do not point to a freed space.
    if (_cpSpace)
        applyPendingBodies();
    if (_cpSpace)
        cpHastySpaceFree(_cpSpace);
    _cpSpace = nullptr;
    _debugDraw = nullptr;
    _pendingAddBodies.clear();
    _pendingRemoveBodies.clear();
    _pendingAddJoints.clear();
    _pendingRemoveJoints.clear();
}

// ---- [Joints] -----------------------------------------------------------------------------------

bool PhysicsWorld::jointListContains(PhysicsJoint* joint) const
{
    return std::find(_joints.begin(), _joints.end(), joint) != _joints.end();
}

void PhysicsWorld::addJoint(PhysicsJoint* joint)
{
    if (!joint)
        return;
    // Set while the joint is only queued, so that removeJoint already recognises it as this
    // world's.
    joint->_world = this;
    auto removing = std::find(_pendingRemoveJoints.begin(), _pendingRemoveJoints.end(), joint);
    if (removing != _pendingRemoveJoints.end()) {
        // A joint waiting for removal still has its constraints in the space, so cancelling the
        // removal is enough; queueing it as well would enter it in _joints twice.
        _pendingRemoveJoints.erase(removing);
        return;
    }
    if (std::find(_pendingAddJoints.begin(), _pendingAddJoints.end(), joint) == _pendingAddJoints.end())
        _pendingAddJoints.push_back(joint);
}

void PhysicsWorld::removeJoint(PhysicsJoint* joint, bool destroy)
{
    if (!joint)
        return;
    // Another world's joint (or one in no world) is not destroyed from here. Without destroy it
    // still leaves its world, but through that world: its constraints are in that world's space
    // and its lists, which this one's removal would leave holding a joint with no world.
    if (joint->_world != this && destroy)
        return;
    if (joint->_world && joint->_world != this) {
        joint->_world->removeJoint(joint, false);
        return;
    }
    // The choice is stored on the joint because the removal may run later, in applyPendingJoints,
    // where the argument is gone.
    joint->_destoryMark = destroy;
    bool wasPendingAdd = false;
    auto adding = std::find(_pendingAddJoints.begin(), _pendingAddJoints.end(), joint);
    if (adding != _pendingAddJoints.end()) {
        _pendingAddJoints.erase(adding);
        wasPendingAdd = true;
    }
    // A joint that was only waiting to be added has nothing in the space, so it can go at once
    // even while the space steps; otherwise it would be left in no list, never deleted.
    if (!cpSpaceIsLocked(_cpSpace) || wasPendingAdd) {
        removeJointNow(joint);
        return;
    }
    if (std::find(_pendingRemoveJoints.begin(), _pendingRemoveJoints.end(), joint) ==
        _pendingRemoveJoints.end())
        _pendingRemoveJoints.push_back(joint);
}

void PhysicsWorld::removeAllJoints(bool destroy)
{
    // A copy, since removeJointNow erases from _joints during the loop.
    const std::vector<PhysicsJoint*> joints = _joints;
    for (PhysicsJoint* joint : joints)
        removeJoint(joint, destroy);
}

void PhysicsWorld::removeJointNow(PhysicsJoint* joint)
{
    // The constraints leave the space before the joint can be deleted. The test skips those that
    // were never added, as with a joint taken from the add queue.
    for (cpConstraint* constraint : joint->_cpConstraints)
        if (cpSpaceContainsConstraint(_cpSpace, constraint))
            cpSpaceRemoveConstraint(_cpSpace, constraint);
    _joints.erase(std::remove(_joints.begin(), _joints.end(), joint), _joints.end());
    _pendingRemoveJoints.erase(std::remove(_pendingRemoveJoints.begin(), _pendingRemoveJoints.end(), joint),
                               _pendingRemoveJoints.end());
    _pendingAddJoints.erase(std::remove(_pendingAddJoints.begin(), _pendingAddJoints.end(), joint),
                            _pendingAddJoints.end());
    // A joint that is not destroyed keeps its built constraints but belongs to no world and no
    // body list; initJoint restores both ties if it is added again.
    joint->_world = nullptr;
    joint->detachFromBodies();
    if (joint->_destoryMark)
        delete joint;
}

void PhysicsWorld::applyPendingJoints()
{
    if (cpSpaceIsLocked(_cpSpace))
        return;
    std::vector<PhysicsJoint*> adding;
    // Swapping empties the member queue first, so a joint queued while this loop runs waits for
    // the next call instead of changing the vector being walked.
    adding.swap(_pendingAddJoints);
    for (PhysicsJoint* joint : adding) {
        // initJoint reads the space, and the static body that stands in for a null one, through
        // _world. If it fails, the joint is deleted here and the pointer held by whoever added it
        // is no longer valid.
        joint->_world = this;
        if (joint->initJoint())
            _joints.push_back(joint);
        else
            delete joint;
    }
    std::vector<PhysicsJoint*> removing;
    removing.swap(_pendingRemoveJoints);
    for (PhysicsJoint* joint : removing)
        removeJointNow(joint);
}

// ---- [Bodies] -----------------------------------------------------------------------------------

void PhysicsWorld::addBody(PhysicsBody* body)
{
    if (!body || body->_world == this)
        return;
    // Moving a body goes through the old world's removeBody, which also destroys the joints that
    // world holds for it.
    if (body->_world)
        body->_world->removeBody(body);
    queueBodyAdd(body);
    _bodies.pushBack(body);
    body->_world = this;
}

void PhysicsWorld::queueBodyAdd(PhysicsBody* body)
{
    auto removing = _pendingRemoveBodies.find(body);
    if (removing != _pendingRemoveBodies.end()) {
        // The body has not left the space yet, so dropping the queued removal restores it.
        // Removing and re-adding a body inside one contact callback thus leaves the space
        // unchanged.
        _pendingRemoveBodies.eraseObject(body);
        return;
    }
    if (!_pendingAddBodies.contains(body))
        _pendingAddBodies.pushBack(body);
}

void PhysicsWorld::removeBody(PhysicsBody* body)
{
    if (!body || body->_world != this)
        return;
    // A copy, because removing a joint detaches it and so edits body->_joints.
    const std::vector<PhysicsJoint*> joints = body->_joints;
    for (PhysicsJoint* joint : joints)
        removeJoint(joint, true);
    // removeJoint with destroy passes over joints that belong to no world or to another one, so
    // those entries are still in the list at this point.
    body->_joints.clear();
    // Kept alive by the queue or by this call until the body is out of the space.
    RefPtr<PhysicsBody> keep = body;
    queueBodyRemove(body);
    body->_world = nullptr;
    _bodies.eraseObject(body);
}

void PhysicsWorld::removeBodyByTag(int tag)
{
    if (PhysicsBody* body = getBody(tag))
        removeBody(body);
}

PhysicsBody* PhysicsWorld::getBody(int tag) const
{
    // Tags need not be unique; the first match in the order of _bodies is returned.
    for (PhysicsBody* body : _bodies)
        if (body->getTag() == tag)
            return body;
    return nullptr;
}

void PhysicsWorld::removeAllBodies()
{
    const Vector<PhysicsBody*> bodies = _bodies;
    for (PhysicsBody* body : bodies) {
        // Their joints go too: a constraint left in the space would hold a body that may be
        // freed once the world lets it go.
        const std::vector<PhysicsJoint*> joints = body->_joints;
        for (PhysicsJoint* joint : joints)
            removeJoint(joint, true);
        queueBodyRemove(body);
        body->_world = nullptr;
    }
    _bodies.clear();
}

void PhysicsWorld::queueBodyRemove(PhysicsBody* body)
{
    // Three cases: a body still waiting to be added only leaves the queue, a locked space defers
    // the removal until applyPendingBodies, and otherwise the body goes at once.
    if (_pendingAddBodies.contains(body)) {
        _pendingAddBodies.eraseObject(body);
        return;
    }
    if (cpSpaceIsLocked(_cpSpace)) {
        if (!_pendingRemoveBodies.contains(body))
            _pendingRemoveBodies.pushBack(body);
        return;
    }
    removeBodyNow(body);
}

void PhysicsWorld::applyPendingBodies()
{
    if (cpSpaceIsLocked(_cpSpace))
        return;
    // Copies: adding or removing can call back into the lists.
    const Vector<PhysicsBody*> adding = _pendingAddBodies;
    _pendingAddBodies.clear();
    for (PhysicsBody* body : adding)
        addBodyNow(body);
    const Vector<PhysicsBody*> removing = _pendingRemoveBodies;
    _pendingRemoveBodies.clear();
    for (PhysicsBody* body : removing)
        removeBodyNow(body);
}

void PhysicsWorld::addBodyNow(PhysicsBody* body)
{
    // A disabled body leaves the queue without entering the space, though it remains in _bodies.
    if (!body->isEnabled())
        return;
    cpBody* cpb = body->getCPBody();
    if (cpSpaceContainsBody(_cpSpace, cpb)) {
        // already there
    } else if (cpBodyGetSpace(cpb)) {
        return; // in another space: Chipmunk would abort
    } else {
        cpSpaceAddBody(_cpSpace, cpb);
    }
    // Runs for a body already in the space too, so shapes it gained since are added; addShape
    // skips those that have a space.
    for (PhysicsShape* shape : body->getShapes())
        addShape(shape);
}

void PhysicsWorld::removeBodyNow(PhysicsBody* body)
{
    // Shapes go before their body, so the space is not left holding shapes whose body it no longer
    // has.
    for (PhysicsShape* shape : body->getShapes())
        removeShape(shape);
    cpBody* cpb = body->getCPBody();
    if (cpSpaceContainsBody(_cpSpace, cpb))
        cpSpaceRemoveBody(_cpSpace, cpb);
}

void PhysicsWorld::addShape(PhysicsShape* shape)
{
    if (!shape || cpSpaceIsLocked(_cpSpace))
        return;
    for (cpShape* cps : shape->getShapes()) {
        cpBody* body = cpShapeGetBody(cps);
        // Chipmunk takes a shape only once and only after its body.
        if (cpShapeGetSpace(cps) || !body || cpBodyGetSpace(body) != _cpSpace)
            continue;
        cpSpaceAddShape(_cpSpace, cps);
    }
}

void PhysicsWorld::removeShape(PhysicsShape* shape)
{
    if (!shape || cpSpaceIsLocked(_cpSpace))
        return;
    for (cpShape* cps : shape->getShapes())
        if (cpSpaceContainsShape(_cpSpace, cps))
            cpSpaceRemoveShape(_cpSpace, cps);
}

// ---- [The frame] --------------------------------------------------------------------------------

void PhysicsWorld::stepSpace(float dt)
{
    // A step from inside a step (a contact listener calling update) would corrupt the space.
    if (!(dt > 0.0f) || !std::isfinite(dt) || cpSpaceIsLocked(_cpSpace))
        return;
    cpHastySpaceStep(_cpSpace, dt);
}

PhysicsBody* PhysicsWorld::bodyOf(Node* node) const
{
    auto* body = dynamic_cast<PhysicsBody*>(node->getPhysicsBody());
    // A body that is in no world or in another one counts as none, so this world's synchronisation
    // leaves its node alone.
    return body && body->_world == this ? body : nullptr;
}

void PhysicsWorld::update(float delta, bool userCall)
{
    if (!_pendingAddBodies.empty() || !_pendingRemoveBodies.empty())
        applyPendingBodies();

    const Mat4 sceneTransform = _scene ? _scene->getNodeToParentTransform() : Mat4::IDENTITY;
    if (_scene)
        beforeSimulation(_scene, sceneTransform, 1.0f, 1.0f, 0.0f);

    // Joints come after beforeSimulation because a pin's anchors are worked out from where its
    // bodies stand; built earlier, they would be taken from positions the nodes have since left.
    if (!_pendingAddJoints.empty() || !_pendingRemoveJoints.empty())
        applyPendingJoints();

    // A zero delta still applies the queues and moves the bodies to their nodes, but steps nothing
    // and writes nothing back.
    if (delta < FLT_EPSILON)
        return;

    if (userCall) {
        // A step asked for by the caller takes delta as it is: neither _speed nor the accumulated
        // time enters into it.
        stepSpace(delta);
    } else {
        _updateTime += delta;
        if (_fixedRate > 0) {
            const float step = 1.0f / static_cast<float>(_fixedRate);
            // The remainder is carried to the next frame. At a rate of 50 the step is 0.02, so an
            // accumulated 0.05 gives two steps and leaves about 0.01.
            while (_updateTime > step) {
                const float left = _updateTime - step;
                // A frame so long that a step no longer changes the sum would loop for ever.
                if (left == _updateTime) {
                    _updateTime = 0.0f;
                    break;
                }
                _updateTime = left;
                stepSpace(step * _speed);
            }
        } else {
            // The space steps on every _updateRate-th call, with the time gathered since the last
            // one split evenly. With rate 2, two substeps, speed 1 and frames of 0.016, the first
            // call only accumulates and the second makes two steps of 0.016. Values below 1 count
            // as 1.
            if (++_updateRateCount >= std::max(1, _updateRate)) {
                const int substeps = std::max(1, _substeps);
                const float dt = _updateTime * _speed / static_cast<float>(substeps);
                for (int i = 0; i < substeps; ++i) {
                    stepSpace(dt);
                    // A copy, so the loop stays valid if an update changes _bodies.
                    const Vector<PhysicsBody*> bodies = _bodies;
                    for (PhysicsBody* body : bodies)
                        body->update(dt);
                }
                _updateRateCount = 0;
                _updateTime = 0.0f;
            }
        }
    }

    if (_debugDrawMask != 0)
        debugDraw();

    if (_scene)
        afterSimulation(_scene, sceneTransform, 0.0f);
}

void PhysicsWorld::beforeSimulation(Node* node, const Mat4& parentToWorldTransform, float nodeParentScaleX,
                                    float nodeParentScaleY, float parentRotation)
{
    // Scales multiply and rotations add on the way down, giving the body world values: a child
    // scaled 0.5 and turned 15 degrees under a parent scaled 2 and turned 30 gets scale 1 and 45
    // degrees.
    const float scaleX = node->getScaleX() * nodeParentScaleX;
    const float scaleY = node->getScaleY() * nodeParentScaleY;
    const float rotation = parentRotation + node->getRotation();
    const Mat4 nodeToWorld = parentToWorldTransform * node->getNodeToParentTransform();

    if (PhysicsBody* body = bodyOf(node)) {
        if (scaleX != body->_recordScaleX || scaleY != body->_recordScaleY)
            body->setScale(scaleX, scaleY);
        if (rotation != body->_recordedRotation)
            body->setRotation(rotation);

        Vec3 worldPosition;
        const Vec3& centre = body->_ownerCenterOffset;
        nodeToWorld.transformVector(centre.x, centre.y, centre.z, 1.0f, &worldPosition);
        body->setPosition(worldPosition.x, worldPosition.y);
        // Recorded so that afterSimulation can tell whether the step moved the body.
        body->_recordPosX = worldPosition.x;
        body->_recordPosY = worldPosition.y;

        const Vec2& anchor = node->getAnchorPoint();
        // With an anchor off the middle, the body's centre and the node's position differ, and
        // _offset keeps that difference in the parent's space. A node at (100, 100) whose centre
        // falls at (120, 110) gets (20, 10); if the step moves the centre to (125, 110), the node
        // is set to (105, 100).
        if (anchor.x != 0.5f || anchor.y != 0.5f) {
            Vec3 inParent;
            parentToWorldTransform.getInversed().transformVector(worldPosition.x, worldPosition.y,
                                                                 worldPosition.z, 1.0f, &inParent);
            body->_offset = Vec2(inParent.x - node->getPosition().x, inParent.y - node->getPosition().y);
        }
    }

    for (Node* child : node->getChildren())
        beforeSimulation(child, nodeToWorld, scaleX, scaleY, rotation);
}

void PhysicsWorld::afterSimulation(Node* node, const Mat4& parentToWorldTransform, float parentRotation)
{
    const Mat4 nodeToWorld = parentToWorldTransform * node->getNodeToParentTransform();
    const float nodeRotation = node->getRotation();

    if (PhysicsBody* body = bodyOf(node)) {
        const cpVect cp = cpBodyGetPosition(body->getCPBody());
        const float x = static_cast<float>(cp.x) - body->_positionOffset.x;
        const float y = static_cast<float>(cp.y) - body->_positionOffset.y;
        // A node whose body did not move is not written, which spares it the rounding of a trip
        // through the inverse matrix.
        if (x != body->_recordPosX || y != body->_recordPosY) {
            Vec3 q;
            parentToWorldTransform.getInversed().transformVector(x, y, 0.0f, 1.0f, &q);
            node->setPosition(q.x - body->_offset.x, q.y - body->_offset.y);
        }
        const double angle = cpBodyGetAngle(body->getCPBody());
        if (angle != body->_recordedAngle) {
            // Chipmunk's counterclockwise radians become clockwise degrees: an angle of 1.5708
            // with no offset gives about -90. An unchanged angle keeps the recorded rotation and
            // avoids a conversion back and forth.
            body->_recordedRotation =
                static_cast<float>(-angle * kPhysicsWorldDegreesPerRadian) - body->_rotationOffset;
            body->_recordedAngle = angle;
        }
        // The recorded rotation is a world value, so the parents' share that beforeSimulation
        // added is taken off: -90 under a parent turned by 30 sets -120.
        node->setRotation(body->_recordedRotation - parentRotation);
    }

    for (Node* child : node->getChildren())
        afterSimulation(child, nodeToWorld, nodeRotation + parentRotation);
}

// ---- [Collisions] -------------------------------------------------------------------------------

// The space's default handler, with the world as its user data.

cpBool PhysicsWorld::beginCallback(cpArbiter* arb, cpSpace* /*space*/, cpDataPointer data)
{
    CP_ARBITER_GET_SHAPES(arb, a, b);
    auto* shapeA = static_cast<PhysicsShape*>(cpShapeGetUserData(a));
    auto* shapeB = static_cast<PhysicsShape*>(cpShapeGetUserData(b));
    auto* world = static_cast<PhysicsWorld*>(data);
    PhysicsContact* contact = world ? PhysicsContact::construct(shapeA, shapeB) : nullptr;
    // Without a contact, for instance when a shape carries no user data, the pair collides
    // normally and raises no events.
    if (!contact)
        return cpTrue;
    // The arbiter carries the contact through the later callbacks of this pair, until
    // separateCallback takes it off and releases it.
    cpArbiterSetUserData(arb, contact);
    contact->_contactInfo = arb;
    return world->collisionBegin(*contact);
}

cpBool PhysicsWorld::preSolveCallback(cpArbiter* arb, cpSpace* /*space*/, cpDataPointer data)
{
    auto* contact = static_cast<PhysicsContact*>(cpArbiterGetUserData(arb));
    auto* world = static_cast<PhysicsWorld*>(data);
    if (!contact || !world)
        return cpTrue;
    // The arbiter is stored afresh in each callback, because getContactData reads the contact
    // points through it.
    contact->_contactInfo = arb;
    return world->collisionPreSolve(*contact);
}

void PhysicsWorld::postSolveCallback(cpArbiter* arb, cpSpace* /*space*/, cpDataPointer data)
{
    auto* contact = static_cast<PhysicsContact*>(cpArbiterGetUserData(arb));
    auto* world = static_cast<PhysicsWorld*>(data);
    if (!contact || !world)
        return;
    contact->_contactInfo = arb;
    world->collisionPostSolve(*contact);
}

void PhysicsWorld::separateCallback(cpArbiter* arb, cpSpace* /*space*/, cpDataPointer data)
{
    auto* contact = static_cast<PhysicsContact*>(cpArbiterGetUserData(arb));
    if (!contact)
        return;
    // Cleared before the release below, so the arbiter is not left pointing to a contact that may
    // be gone.
    cpArbiterSetUserData(arb, nullptr);
    contact->_contactInfo = arb;
    if (auto* world = static_cast<PhysicsWorld*>(data))
        world->collisionSeparate(*contact);
    contact->release();
}

void PhysicsWorld::dispatchContact(PhysicsContact& contact, PhysicsContact::EventCode code)
{
    contact._eventCode = code;
    contact._world = this;
    if (_eventDispatcher)
        _eventDispatcher->dispatchEvent(&contact);
}

bool PhysicsWorld::collisionBegin(PhysicsContact& contact)
{
    PhysicsShape* shapeA = contact.getShapeA();
    PhysicsShape* shapeB = contact.getShapeB();
    PhysicsBody* bodyA = shapeA->getBody();
    PhysicsBody* bodyB = shapeB->getBody();

    if (bodyA) {
        const std::vector<PhysicsJoint*> joints = bodyA->getJoints();
        for (PhysicsJoint* joint : joints) {
            // A joint still waiting in the add queue is not in _joints and does not yet keep its
            // bodies apart.
            if (!jointListContains(joint) || joint->isCollisionEnabled())
                continue;
            PhysicsBody* other = joint->getBodyA() == bodyA ? joint->getBodyB() : joint->getBodyA();
            if (other == bodyB) {
                // The flag stays on the contact, so the later stages of this pair send no events
                // either.
                contact.setNotificationEnable(false);
                return false;
            }
        }
    }

    // Both directions must match: with category 1 and contact test 2 on both shapes, 1 & 2 is 0
    // and listeners hear nothing. This decides the events only, not whether the shapes collide.
    if ((shapeA->getCategoryBitmask() & shapeB->getContactTestBitmask()) == 0 ||
        (shapeA->getContactTestBitmask() & shapeB->getCategoryBitmask()) == 0)
        contact.setNotificationEnable(false);

    bool collide = true;
    // A shared group other than 0 overrides the masks: two shapes in group 2 collide, two in group
    // -2 do not. Different groups, such as 2 and 3, leave the decision to the category and
    // collision masks, again in both directions.
    if (shapeA->getGroup() != 0 && shapeA->getGroup() == shapeB->getGroup()) {
        collide = shapeA->getGroup() > 0;
    } else {
        collide = (shapeA->getCategoryBitmask() & shapeB->getCollisionBitmask()) != 0 &&
                  (shapeB->getCategoryBitmask() & shapeA->getCollisionBitmask()) != 0;
    }

    // Sent before the collide test, so listeners learn of an overlap even when the masks let the
    // shapes pass through each other.
    if (contact.isNotificationEnabled())
        dispatchContact(contact, PhysicsContact::EventCode::BEGIN);

    if (!collide)
        return false;
    // A listener may have set the result to false, which makes Chipmunk ignore the pair until it
    // separates. It is reset to true so that the answer does not carry over to the next stage.
    const bool result = contact.getResult();
    contact.setResult(true);
    return result;
}

bool PhysicsWorld::collisionPreSolve(PhysicsContact& contact)
{
    if (!contact.isNotificationEnabled())
        return true;
    dispatchContact(contact, PhysicsContact::EventCode::PRESOLVE);
    // Here a false result drops the collision for the current step only; the reset lets the next
    // step start from true.
    const bool result = contact.getResult();
    contact.setResult(true);
    return result;
}

void PhysicsWorld::collisionPostSolve(PhysicsContact& contact)
{
    if (contact.isNotificationEnabled())
        dispatchContact(contact, PhysicsContact::EventCode::POSTSOLVE);
}

void PhysicsWorld::collisionSeparate(PhysicsContact& contact)
{
    if (contact.isNotificationEnabled())
        dispatchContact(contact, PhysicsContact::EventCode::SEPARATE);
}

// ---- [Debug drawing] ----------------------------------------------------------------------------

void PhysicsWorld::debugDraw()
{
    if (!_debugDraw) {
        _debugDraw = DrawNode::create(2);
        if (!_debugDraw)
            return;
        SceneHost* host = SceneHost::current();
        if (Scene* running = host ? host->getRunningScene() : nullptr)
            running->addChild(_debugDraw);
    }
    // The node keeps what was drawn into it, so without this the frames would pile up.
    _debugDraw->clear();

    cpSpaceDebugDrawOptions options;
    options.drawCircle = physicsWorldDrawCircle;
    options.drawSegment = physicsWorldDrawSegment;
    options.drawFatSegment = physicsWorldDrawFatSegment;
    options.drawPolygon = physicsWorldDrawPolygon;
    options.drawDot = physicsWorldDrawDot;
    options.flags = static_cast<cpSpaceDebugDrawFlags>(_debugDrawMask);
    options.shapeOutlineColor = cpSpaceDebugColor{1.0f, 0.0f, 0.0f, 1.0f};
    options.colorForShape = physicsWorldColorForShape;
    options.constraintColor = cpSpaceDebugColor{0.0f, 0.75f, 0.0f, 1.0f};
    options.collisionPointColor = cpSpaceDebugColor{0.0f, 0.0f, 1.0f, 1.0f};
    // Handed to the drawing callbacks as their data argument, which they cast back to a DrawNode.
    options.data = _debugDraw;
    cpSpaceDebugDraw(_cpSpace, &options);
}

// ---- [PhysicsContact] ---------------------------------------------------------------------------

PhysicsContact::PhysicsContact() : EventCustom(PHYSICSCONTACT_EVENT_NAME) {}

PhysicsContact::~PhysicsContact() = default;

PhysicsContact* PhysicsContact::construct(PhysicsShape* a, PhysicsShape* b)
{
    // Later code relies on this: collisionBegin uses both shapes without testing them.
    if (!a || !b)
        return nullptr;
    auto* contact = new (std::nothrow) PhysicsContact();
    if (!contact)
        return nullptr;
    contact->_shapeA = a;
    contact->_shapeB = b;
    return contact;
}

const PhysicsContactData* PhysicsContact::getContactData()
{
    if (!_contactInfo)
        return _contactData.get();
    // Built aside, so a failed allocation leaves the current and previous data as they were.
    std::unique_ptr<PhysicsContactData> data(new (std::nothrow) PhysicsContactData());
    if (!data)
        return _contactData.get();
    const cpContactPointSet set = cpArbiterGetContactPointSet(_contactInfo);
    // Limited to the size of the points array; of each contact, only the point on the first shape
    // is kept.
    data->count = std::min(set.count, PhysicsContactData::POINT_MAX);
    for (int i = 0; i < data->count; ++i)
        data->points[i] = physicsWorldPoint(set.points[i].pointA);
    data->normal = physicsWorldPoint(set.normal);
    // Each successful call moves the current data to _preContactData, so a second call within one
    // callback makes the previous data a copy of the same contact points.
    _preContactData = std::move(_contactData);
    _contactData = std::move(data);
    return _contactData.get();
}

} // namespace engine
