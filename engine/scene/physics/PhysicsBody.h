// PhysicsBody and PhysicsShape: the bodies the 2D physics world simulates. A body is a component
// of the node it moves (component name "PhysicsBody", set with Node::setPhysicsBody); it owns one
// Chipmunk body and the shapes attached to it. A shape owns its Chipmunk shape and carries the
// bitmasks and group that the world's collision filter reads.
//
// Bodies enter a world with PhysicsWorld::addBody. Between frames the world copies each node's
// position, rotation and scale into its body and, after stepping, the body's position and rotation
// back into the node. The body sits at the centre of the node's content (the centre offset, taken
// when the body is attached); node offset and rotation offset keep node and body apart where the
// node's anchor or starting rotation says so.
//
// Every call into Chipmunk is checked first: the library aborts the process on a failed
// precondition (a NaN position, a shape added twice, a change while the space is stepping).
#pragma once

#include <chipmunk/chipmunk.h>

#include <cstdint>
#include <vector>

#include "foundation/base/Vector.h"
#include "foundation/math/Geometry.h"
#include "foundation/math/Vec2.h"
#include "foundation/math/Vec3.h"
#include "scene/Component.h"

namespace engine {

class PhysicsBody;
class PhysicsJoint;
class PhysicsWorld;

class PhysicsShape : public Ref {
public:
    enum class Type { CIRCLE, BOX, SEGMENT };

    // Shapes in the body's own coordinates (origin at the body's position). Null for sizes that
    // are not positive and finite.
    static PhysicsShape* createCircle(float radius, const Vec2& offset = Vec2::ZERO);
    static PhysicsShape* createBox(const Size& size, const Vec2& offset = Vec2::ZERO);
    static PhysicsShape* createSegment(const Vec2& a, const Vec2& b, float border = 0.0f);

    Type getType() const { return _type; }
    // The body the shape is attached to, or null.
    PhysicsBody* getBody() const { return _body; }
    // The Chipmunk shapes: made when the shape is attached to a body.
    const std::vector<cpShape*>& getShapes() const { return _cpShapes; }

    // Which categories this shape belongs to, which it collides with, and which contacts with it
    // are reported as "PhysicsContactEvent" events. Defaults: all, all, none.
    uint32_t getCategoryBitmask() const { return _categoryBitmask; }
    void setCategoryBitmask(uint32_t bitmask) { _categoryBitmask = bitmask; }
    uint32_t getCollisionBitmask() const { return _collisionBitmask; }
    void setCollisionBitmask(uint32_t bitmask) { _collisionBitmask = bitmask; }
    uint32_t getContactTestBitmask() const { return _contactTestBitmask; }
    void setContactTestBitmask(uint32_t bitmask) { _contactTestBitmask = bitmask; }
    // Shapes of one non-zero group always collide (positive) or never do (negative), whatever
    // their bitmasks say.
    int getGroup() const { return _group; }
    void setGroup(int group) { _group = group; }

    // Scales the geometry as made, about the body's origin; the world calls it when the node's
    // scale changes. Zero and non-finite factors are ignored.
    void applyScale(float scaleX, float scaleY);

protected:
    friend class PhysicsBody;

    PhysicsShape();
    ~PhysicsShape() override;

    // Makes the Chipmunk shape on `body`; false (and nothing attached) when it cannot be made.
    bool attach(PhysicsBody* body);
    void detach();

    Type _type = Type::CIRCLE;
    PhysicsBody* _body = nullptr;
    std::vector<cpShape*> _cpShapes;
    uint32_t _categoryBitmask = 0xFFFFFFFFu;
    uint32_t _collisionBitmask = 0xFFFFFFFFu;
    uint32_t _contactTestBitmask = 0x00000000u;
    int _group = 0;

    // The geometry as made: circle (radius, offset), box (size, offset), segment (a, b, border).
    float _radius = 0.0f;
    Vec2 _offset;
    Size _size;
    Vec2 _a;
    Vec2 _b;
};

class PhysicsBody : public Component {
public:
    static const char* const COMPONENT_NAME;

    // A dynamic body; the mass must be positive and finite, the moment positive (INFINITY: the
    // body never turns). Null otherwise.
    static PhysicsBody* create(float mass, float moment);
    // A static body: it does not move by itself; its node places it.
    static PhysicsBody* createStatic();

    // Attaches the shape (retained); false when it is attached to a body already or this body
    // is in a space (shapes are given to a body before it enters a world).
    bool addShape(PhysicsShape* shape);
    const Vector<PhysicsShape*>& getShapes() const { return _shapes; }

    cpBody* getCPBody() const { return _cpBody; }
    bool isDynamic() const;
    PhysicsWorld* getWorld() const { return _world; }
    Node* getNode() const { return _owner; }
    const std::vector<PhysicsJoint*>& getJoints() const { return _joints; }

    int getTag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }

    // The body's position (the Chipmunk position less the position offset) and rotation in
    // degrees, clockwise as node rotations are.
    Vec2 getPosition() const;
    float getRotation() const;
    Vec2 getVelocity() const;
    // Ignored for non-finite values and static bodies.
    void setVelocity(const Vec2& velocity);

    // Called by the world with the node's values; each ignores non-finite input.
    virtual void setScale(float scaleX, float scaleY);
    virtual void setRotation(float rotation);
    virtual void setPosition(float positionX, float positionY);
    // Called by the world after every variable-rate step, and by the node each frame as every
    // component is: Chipmunk integrates the body itself, so there is nothing to do here.
    void update(float delta) override;

    void onAdd() override;
    void onRemove() override;

protected:
    friend class PhysicsWorld;
    friend class PhysicsJoint;

    PhysicsBody();
    ~PhysicsBody() override;

    bool initWithCPBody(cpBody* body);

    cpBody* _cpBody = nullptr;
    Vector<PhysicsShape*> _shapes;
    std::vector<PhysicsJoint*> _joints;
    int _tag = 0;
    PhysicsWorld* _world = nullptr;

    float _recordScaleX = 1.0f;
    float _recordScaleY = 1.0f;
    float _recordPosX = 0.0f;
    float _recordPosY = 0.0f;
    float _recordedRotation = 0.0f;
    double _recordedAngle = 0.0;
    float _rotationOffset = 0.0f;
    Vec2 _positionOffset;
    Vec3 _ownerCenterOffset;
    Vec2 _offset;
};

} // namespace engine
