// Physics bodies and shapes: their Chipmunk objects, the checks made before every call into the
// library, and the body's link to its node and world.
#include "scene/physics/PhysicsBody.h"

#include <chipmunk/chipmunk_unsafe.h>

#include <cmath>
#include <new>

#include "foundation/base/Log.h"
#include "scene/Node.h"
#include "scene/physics/PhysicsJoint.h"
#include "scene/physics/PhysicsWorld.h"

namespace engine {

namespace {

// Takes up to two values so that a coordinate pair fits one call; a single argument is paired with
// 0, which is finite. The setters and shape factories below test their input with it, because one
// NaN or infinity would otherwise reach Chipmunk.
bool physicsBodyFinite(float a, float b = 0.0f)
{
    return std::isfinite(a) && std::isfinite(b);
}

// Degrees, clockwise, to Chipmunk radians, counter-clockwise, and back.
constexpr double kPhysicsBodyRadiansPerDegree = 0.017453292;
constexpr double kPhysicsBodyDegreesPerRadian = 57.29578;

} // namespace

// ---- [PhysicsShape] -----------------------------------------------------------------------------

PhysicsShape::PhysicsShape() = default;

// Runs detach again even if the body has already done so; the second pass finds an empty list and
// does nothing.
PhysicsShape::~PhysicsShape()
{
    detach();
}

PhysicsShape* PhysicsShape::createCircle(float radius, const Vec2& offset)
{
    // Writing the test as a negated comparison also rejects NaN, for which every comparison is
    // false; the finite checks then reject infinity.
    if (!(radius > 0.0f) || !physicsBodyFinite(radius, offset.x) || !std::isfinite(offset.y))
        return nullptr;
    auto* shape = new (std::nothrow) PhysicsShape();
    if (!shape)
        return nullptr;
    // Only the geometry is stored here. The Chipmunk shape needs a body to belong to, so attach
    // makes it later from these fields.
    shape->_type = Type::CIRCLE;
    shape->_radius = radius;
    shape->_offset = offset;
    shape->autorelease();
    return shape;
}

PhysicsShape* PhysicsShape::createBox(const Size& size, const Vec2& offset)
{
    if (!(size.width > 0.0f) || !(size.height > 0.0f) || !physicsBodyFinite(size.width, size.height) ||
        !physicsBodyFinite(offset.x, offset.y))
        return nullptr;
    auto* shape = new (std::nothrow) PhysicsShape();
    if (!shape)
        return nullptr;
    shape->_type = Type::BOX;
    shape->_size = size;
    shape->_offset = offset;
    shape->autorelease();
    return shape;
}

PhysicsShape* PhysicsShape::createSegment(const Vec2& a, const Vec2& b, float border)
{
    // A border of 0 is allowed here, unlike a circle's radius: it gives a segment without
    // thickness. Equal end points pass as well.
    if (!physicsBodyFinite(a.x, a.y) || !physicsBodyFinite(b.x, b.y) || !(border >= 0.0f) ||
        !std::isfinite(border))
        return nullptr;
    auto* shape = new (std::nothrow) PhysicsShape();
    if (!shape)
        return nullptr;
    shape->_type = Type::SEGMENT;
    shape->_a = a;
    shape->_b = b;
    shape->_radius = border;
    shape->autorelease();
    return shape;
}

// Builds the Chipmunk shape from the stored geometry and joins it to the body's Chipmunk body. A
// shape serves one body at a time, so one that has a body is refused until detach clears the link.
// The new shape is not put into a space here.
bool PhysicsShape::attach(PhysicsBody* body)
{
    if (!body || _body || !body->getCPBody())
        return false;
    cpBody* cpb = body->getCPBody();
    cpShape* shape = nullptr;
    switch (_type) {
    case Type::CIRCLE:
        shape = cpCircleShapeNew(cpb, _radius, cpv(_offset.x, _offset.y));
        break;
    case Type::BOX: {
        // Half extents around the offset: a 4 by 2 box with offset (1, 0) gives hw 2 and hh 1, so
        // it spans (-1, -1) to (3, 1) in body coordinates.
        const cpFloat hw = _size.width / 2.0, hh = _size.height / 2.0;
        const cpBB box = cpBBNew(_offset.x - hw, _offset.y - hh, _offset.x + hw, _offset.y + hh);
        shape = cpBoxShapeNew2(cpb, box, 0.0);
        break;
    }
    case Type::SEGMENT:
        shape = cpSegmentShapeNew(cpb, cpv(_a.x, _a.y), cpv(_b.x, _b.y), _radius);
        break;
    }
    if (!shape)
        return false;
    // The back pointer leads from a bare Chipmunk shape to this object. It is not a retained
    // reference, so the Chipmunk shape must not outlive the object.
    cpShapeSetUserData(shape, this);
    _cpShapes.push_back(shape);
    _body = body;
    return true;
}

// Undoes attach: each Chipmunk shape leaves its space before it is freed. The stored geometry
// stays, so a shape that someone still retains can be attached to another body afterwards.
void PhysicsShape::detach()
{
    for (cpShape* shape : _cpShapes) {
        // A shape still in a space would leave the space pointing at freed memory.
        if (cpSpace* space = cpShapeGetSpace(shape)) {
            if (cpSpaceIsLocked(space)) {
                log("PhysicsShape: freed while its space steps; the shape is left in the space");
                continue;
            }
            cpSpaceRemoveShape(space, shape);
        }
        cpShapeFree(shape);
    }
    _cpShapes.clear();
    _body = nullptr;
}

// Each case computes from the geometry as made, not from the current Chipmunk shape, so factors
// replace each other: scale 2 followed by scale 3 leaves the shape at three times its size, not
// six.
void PhysicsShape::applyScale(float scaleX, float scaleY)
{
    // Factors within 1e-6 of zero would collapse the shape to a point or a line, so the shape
    // keeps its present size.
    if (!physicsBodyFinite(scaleX, scaleY) || std::fabs(scaleX) < 1e-6f || std::fabs(scaleY) < 1e-6f)
        return;
    for (cpShape* shape : _cpShapes) {
        cpSpace* space = cpShapeGetSpace(shape);
        if (space && cpSpaceIsLocked(space))
            return;
        switch (_type) {
        case Type::CIRCLE:
            // A Chipmunk circle cannot become an ellipse, so the radius follows the horizontal
            // factor alone. With radius 10, offset (3, 0) and factors (-2, 1) the radius becomes
            // 20 and the offset (-6, 0): mirroring moves the centre but must not make the radius
            // negative.
            cpCircleShapeSetRadius(shape, _radius * std::fabs(scaleX));
            cpCircleShapeSetOffset(shape, cpv(_offset.x * scaleX, _offset.y * scaleY));
            break;
        case Type::BOX: {
            const cpFloat hw = _size.width / 2.0, hh = _size.height / 2.0;
            cpVect verts[4] = {cpv((_offset.x - hw) * scaleX, (_offset.y - hh) * scaleY),
                               cpv((_offset.x - hw) * scaleX, (_offset.y + hh) * scaleY),
                               cpv((_offset.x + hw) * scaleX, (_offset.y + hh) * scaleY),
                               cpv((_offset.x + hw) * scaleX, (_offset.y - hh) * scaleY)};
            // The hull is taken again, so a mirrored box keeps its winding.
            cpPolyShapeSetVerts(shape, 4, verts, cpTransformIdentity);
            break;
        }
        case Type::SEGMENT:
            // Only the end points scale; the border keeps the thickness it was made with.
            cpSegmentShapeSetEndpoints(shape, cpv(_a.x * scaleX, _a.y * scaleY),
                                       cpv(_b.x * scaleX, _b.y * scaleY));
            break;
        }
        // The space finds collisions through stored bounding boxes, so a resized shape needs its
        // entry renewed. A shape outside any space has no entry.
        if (space)
            cpSpaceReindexShape(space, shape);
    }
}

// ---- [PhysicsBody] ------------------------------------------------------------------------------

const char* const PhysicsBody::COMPONENT_NAME = "PhysicsBody";

PhysicsBody::PhysicsBody()
{
    _name = COMPONENT_NAME;
}

PhysicsBody::~PhysicsBody()
{
    // A joint in a world goes with the body (its constraint names the body's Chipmunk body);
    // one not yet given to a world only forgets it.
    const std::vector<PhysicsJoint*> inWorld = _joints;
    // The loop walks a copy because removing a joint may change _joints while it runs.
    for (PhysicsJoint* joint : inWorld)
        if (PhysicsWorld* world = joint->getWorld())
            world->removeJoint(joint, true);
    // What is left has no world. The swap empties the member first, then each joint loses just the
    // ends that name this body and keeps its other end.
    std::vector<PhysicsJoint*> joints;
    joints.swap(_joints);
    for (PhysicsJoint* joint : joints) {
        if (joint->_bodyA == this)
            joint->_bodyA = nullptr;
        if (joint->_bodyB == this)
            joint->_bodyB = nullptr;
    }
    // Shapes go before the body, since their Chipmunk shapes point at the Chipmunk body freed
    // below.
    for (PhysicsShape* shape : _shapes)
        shape->detach();
    _shapes.clear();
    if (_cpBody) {
        if (cpSpace* space = cpBodyGetSpace(_cpBody)) {
            if (cpSpaceIsLocked(space)) {
                // Cannot happen through the world, which keeps bodies alive while it steps.
                log("PhysicsBody: freed while its space steps; its Chipmunk body is kept");
                _cpBody = nullptr;
                return;
            }
            cpSpaceRemoveBody(space, _cpBody);
        }
        cpBodyFree(_cpBody);
        _cpBody = nullptr;
    }
}

PhysicsBody* PhysicsBody::create(float mass, float moment)
{
    ENGINE_FAIL_IF(!(mass > 0.0f) || !std::isfinite(mass) || !(moment > 0.0f) || std::isnan(moment), nullptr,
                   "PhysicsBody: a dynamic body needs a positive finite mass and a positive moment (%g, %g)",
                   static_cast<double>(mass), static_cast<double>(moment));
    auto* body = new (std::nothrow) PhysicsBody();
    // The && matters: no Chipmunk body is made when the allocation above failed.
    return autoreleaseOrDelete(body, body && body->initWithCPBody(cpBodyNew(mass, moment)));
}

PhysicsBody* PhysicsBody::createStatic()
{
    auto* body = new (std::nothrow) PhysicsBody();
    return autoreleaseOrDelete(body, body && body->initWithCPBody(cpBodyNewStatic()));
}

// Takes ownership of the Chipmunk body: once it is stored, the destructor removes it from its
// space and frees it.
bool PhysicsBody::initWithCPBody(cpBody* body)
{
    if (!body || !Component::init())
        return false;
    _name = COMPONENT_NAME;
    _cpBody = body;
    cpBodySetUserData(_cpBody, this);
    return true;
}

bool PhysicsBody::isDynamic() const
{
    // Static and kinematic bodies both give false, and so does a missing Chipmunk body.
    return _cpBody && cpBodyGetType(_cpBody) == CP_BODY_TYPE_DYNAMIC;
}

bool PhysicsBody::addShape(PhysicsShape* shape)
{
    if (!shape || shape->getBody())
        return false;
    ENGINE_FAIL_IF(cpBodyGetSpace(_cpBody), false,
                   "PhysicsBody: shapes are added before the body enters a world");
    // Attach comes before the list, so a shape that could not be made is never retained. It also
    // sets the shape's body, which makes a second addShape of the same shape fail.
    if (!shape->attach(this))
        return false;
    _shapes.pushBack(shape);
    return true;
}

// Inverse of setPosition: with a position offset of (5, 0), setPosition(10, 20) places the
// Chipmunk body at (15, 20) and this returns (10, 20).
Vec2 PhysicsBody::getPosition() const
{
    const cpVect p = cpBodyGetPosition(_cpBody);
    return Vec2(static_cast<float>(p.x) - _positionOffset.x, static_cast<float>(p.y) - _positionOffset.y);
}

float PhysicsBody::getRotation() const
{
    // The sign flips because nodes turn clockwise and Chipmunk counter-clockwise. An angle of
    // -1.5708 with no rotation offset reads as about 90 degrees.
    return static_cast<float>(-cpBodyGetAngle(_cpBody) * kPhysicsBodyDegreesPerRadian) - _rotationOffset;
}

Vec2 PhysicsBody::getVelocity() const
{
    const cpVect v = cpBodyGetVelocity(_cpBody);
    return Vec2(static_cast<float>(v.x), static_cast<float>(v.y));
}

void PhysicsBody::setVelocity(const Vec2& velocity)
{
    if (!isDynamic() || !physicsBodyFinite(velocity.x, velocity.y))
        return;
    cpBodySetVelocity(_cpBody, cpv(velocity.x, velocity.y));
}

void PhysicsBody::setScale(float scaleX, float scaleY)
{
    if (!physicsBodyFinite(scaleX, scaleY))
        return;
    // Kept as passed in, even when applyScale goes on to ignore a factor near zero.
    _recordScaleX = scaleX;
    _recordScaleY = scaleY;
    for (PhysicsShape* shape : _shapes)
        shape->applyScale(scaleX, scaleY);
}

void PhysicsBody::setRotation(float rotation)
{
    if (!std::isfinite(rotation))
        return;
    // The offset is added in degrees before the conversion, mirroring getRotation, which subtracts
    // it after converting back.
    const double angle = -(static_cast<double>(rotation) + _rotationOffset) * kPhysicsBodyRadiansPerDegree;
    cpBodySetAngle(_cpBody, angle);
    // The same turn is kept in two forms: the degrees as given, without the offset, and the
    // Chipmunk angle with it.
    _recordedRotation = rotation;
    _recordedAngle = angle;
    // Static shapes are indexed where they were; moving their body needs a new index entry.
    cpSpace* space = cpBodyGetSpace(_cpBody);
    if (space && !isDynamic() && !cpSpaceIsLocked(space))
        cpSpaceReindexShapesForBody(space, _cpBody);
}

void PhysicsBody::setPosition(float positionX, float positionY)
{
    if (!physicsBodyFinite(positionX, positionY))
        return;
    cpBodySetPosition(_cpBody, cpv(positionX + _positionOffset.x, positionY + _positionOffset.y));
    cpSpace* space = cpBodyGetSpace(_cpBody);
    // As in setRotation, only a body that is not dynamic needs this, since stepping refreshes the
    // index for dynamic ones. Chipmunk aborts on a reindex while the space is locked.
    if (space && !isDynamic() && !cpSpaceIsLocked(space))
        cpSpaceReindexShapesForBody(space, _cpBody);
}

void PhysicsBody::update(float /*delta*/) {}

void PhysicsBody::onAdd()
{
    Component::onAdd();
    if (_owner) {
        const Size& size = _owner->getContentSize();
        // Half the content size at this moment: a 100 by 40 node gives (50, 20, 0). A later change
        // of the node's size does not update it here.
        _ownerCenterOffset = Vec3(size.width / 2.0f, size.height / 2.0f, 0.0f);
        _rotationOffset = 0.0f;
    }
}

void PhysicsBody::onRemove()
{
    // A body without its node has nothing to move: it leaves its world too.
    if (_world)
        _world->removeBody(this);
    // The owner is held in a local because unlinking may clear _owner. The comparison leaves the
    // node alone when it already has a different body or none.
    Node* owner = _owner;
    if (owner && owner->getPhysicsBody() == this)
        owner->setPhysicsBody(nullptr);
    Component::onRemove();
}

} // namespace engine
