// The physics debug node: one pass over the shapes and constraints of the space per frame.
#include "scene/physics/PhysicsDebugNode.h"

#include <chipmunk/chipmunk_structs.h>

#include <algorithm>
#include <new>
#include <unordered_set>
#include <vector>

#include "foundation/base/Log.h"
#include "scene/physics/PhysicsPostSteps.h"

namespace engine {
namespace extension {

namespace {

const Color4F kPhysicsDebugConstraintColor(0.0f, 1.0f, 0.0f, 0.5f);

Vec2 physicsDebugPoint(cpVect v)
{
    return Vec2(static_cast<float>(v.x), static_cast<float>(v.y));
}

// An anchor of `body` in world space: turned by the body's angle, moved by its position.
Vec2 physicsDebugAnchor(cpBody* body, cpVect anchor)
{
    return physicsDebugPoint(cpvadd(cpBodyGetPosition(body), cpvrotate(anchor, cpBodyGetRotation(body))));
}

// The tests run from most to least at rest: mid grey for static or sleeping bodies, darker grey
// for bodies idle longer than the space's sleep threshold but not yet asleep, red for the rest.
// Chipmunk's default threshold is infinite, so the darker grey appears only once a finite one is
// set.
Color4F physicsDebugShapeColor(cpShape* shape)
{
    cpBody* body = cpShapeGetBody(shape);
    if (cpBodyGetType(body) == CP_BODY_TYPE_STATIC || cpBodyIsSleeping(body))
        return Color4F(0.5f, 0.5f, 0.5f, 0.5f);
    cpSpace* space = cpShapeGetSpace(shape);
    if (space && body->sleeping.idleTime > cpSpaceGetSleepTimeThreshold(space))
        return Color4F(0.33f, 0.33f, 0.33f, 0.5f);
    return Color4F(1.0f, 0.0f, 0.0f, 0.5f);
}

// Called by Chipmunk for each shape of the space, with the debug node as data. Geometry is stored
// in body coordinates, so every point goes through cpBodyLocalToWorld before it is drawn.
void physicsDebugDrawShape(cpShape* shape, void* data)
{
    auto* node = static_cast<DrawNode*>(data);
    cpBody* body = cpShapeGetBody(shape);
    if (!body)
        return;
    const Color4F color = physicsDebugShapeColor(shape);
    switch (shape->klass->type) {
    case CP_CIRCLE_SHAPE: {
        const cpFloat radius = cpCircleShapeGetRadius(shape);
        const cpVect centre = cpBodyLocalToWorld(body, cpCircleShapeGetOffset(shape));
        // The dot is at least 1 in radius so that tiny circles stay visible: a radius of 0.4 is
        // drawn as 1.
        node->drawDot(physicsDebugPoint(centre), static_cast<float>(std::max<cpFloat>(radius, 1.0)), color);
        // A line from the centre to the rim shows the turn, which a plain disc would hide. With
        // centre (5, 5), radius 10 and angle 0 it ends at (15, 5).
        const cpVect edge = cpvadd(centre, cpvmult(cpvforangle(cpBodyGetAngle(body)), radius));
        node->drawSegment(physicsDebugPoint(centre), physicsDebugPoint(edge), 1.0f, color);
        break;
    }
    case CP_SEGMENT_SHAPE: {
        const cpVect a = cpBodyLocalToWorld(body, cpSegmentShapeGetA(shape));
        const cpVect b = cpBodyLocalToWorld(body, cpSegmentShapeGetB(shape));
        // A segment may have no border at all; the minimum of 2 keeps it visible.
        const auto radius = static_cast<float>(std::max<cpFloat>(cpSegmentShapeGetRadius(shape), 2.0));
        node->drawSegment(physicsDebugPoint(a), physicsDebugPoint(b), radius, color);
        break;
    }
    case CP_POLY_SHAPE: {
        const int count = cpPolyShapeGetCount(shape);
        if (count <= 0)
            break;
        std::vector<Vec2> verts(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
            verts[static_cast<size_t>(i)] =
                physicsDebugPoint(cpBodyLocalToWorld(body, cpPolyShapeGetVert(shape, i)));
        // The outline has the fill's colour at a higher alpha, so edges stand out where shapes
        // overlap.
        node->drawPolygon(verts.data(), count, color, 1.0f, Color4F(color.r, color.g, color.b, 0.75f));
        break;
    }
    default:
        // The library has no other kind of shape.
        log("PhysicsDebugNode: a shape of unknown type %d is not drawn",
            static_cast<int>(shape->klass->type));
        break;
    }
}

// Draws pin, slide, pivot and groove joints; a constraint of another kind matches no branch and
// leaves no mark.
void physicsDebugDrawConstraint(cpConstraint* constraint, void* data)
{
    auto* node = static_cast<DrawNode*>(data);
    cpBody* bodyA = cpConstraintGetBodyA(constraint);
    cpBody* bodyB = cpConstraintGetBodyB(constraint);
    if (!bodyA || !bodyB)
        return;
    const Color4F& color = kPhysicsDebugConstraintColor;
    if (cpConstraintIsPinJoint(constraint) || cpConstraintIsSlideJoint(constraint)) {
        // Pin and slide joints look the same here, but the getter has to match the kind, because
        // Chipmunk's typed getters abort on a different constraint.
        const bool pin = cpConstraintIsPinJoint(constraint);
        const Vec2 a = physicsDebugAnchor(bodyA, pin ? cpPinJointGetAnchorA(constraint)
                                                     : cpSlideJointGetAnchorA(constraint));
        const Vec2 b = physicsDebugAnchor(bodyB, pin ? cpPinJointGetAnchorB(constraint)
                                                     : cpSlideJointGetAnchorB(constraint));
        node->drawDot(a, 3.0f, color);
        node->drawDot(b, 3.0f, color);
        node->drawSegment(a, b, 1.0f, color);
    } else if (cpConstraintIsPivotJoint(constraint)) {
        node->drawDot(physicsDebugAnchor(bodyA, cpPivotJointGetAnchorA(constraint)), 3.0f, color);
        node->drawDot(physicsDebugAnchor(bodyB, cpPivotJointGetAnchorB(constraint)), 3.0f, color);
    } else if (cpConstraintIsGrooveJoint(constraint)) {
        // Both ends of the groove are fixed to body A and turn with it, while the dot marks the
        // anchor on body B that slides along it.
        const Vec2 grooveA = physicsDebugAnchor(bodyA, cpGrooveJointGetGrooveA(constraint));
        const Vec2 grooveB = physicsDebugAnchor(bodyA, cpGrooveJointGetGrooveB(constraint));
        node->drawDot(physicsDebugAnchor(bodyB, cpGrooveJointGetAnchorB(constraint)), 3.0f, color);
        node->drawSegment(grooveA, grooveB, 1.0f, color);
    }
}

// The nodes alive now, so that a space's free can reach every node still drawing it.
std::unordered_set<PhysicsDebugNode*>& livePhysicsDebugNodes()
{
    // Allocated once and never destroyed, so a node that dies during program shutdown can still
    // take itself out of the set.
    static auto* live = new std::unordered_set<PhysicsDebugNode*>();
    return *live;
}

} // namespace

PhysicsDebugNode::PhysicsDebugNode() : DrawNode(2)
{
    livePhysicsDebugNodes().insert(this);
}

PhysicsDebugNode::~PhysicsDebugNode()
{
    // Every node must leave the set here, or forgetSpace would write to a destroyed one.
    livePhysicsDebugNodes().erase(this);
}

// To be called when a space is freed: nodes drawing it drop the pointer and their geometry, and
// their draw returns early from then on. They stay in the set, so the loop does not disturb what
// it walks.
void PhysicsDebugNode::forgetSpace(cpSpace* space)
{
    // Nodes without a space hold null as well, so a null argument would match and clear them.
    if (!space)
        return;
    for (PhysicsDebugNode* node : livePhysicsDebugNodes()) {
        if (node->_spacePtr == space) {
            node->_spacePtr = nullptr;
            node->clear();
        }
    }
}

// The node borrows the space and never frees it. A null space is accepted and gives a node that
// draws nothing.
PhysicsDebugNode* PhysicsDebugNode::create(cpSpace* space)
{
    auto* node = new (std::nothrow) PhysicsDebugNode();
    node = autoreleaseOrDelete(node, node && node->init());
    if (node)
        node->_spacePtr = space;
    return node;
}

void PhysicsDebugNode::draw(Renderer* renderer, const Mat4& transform, uint32_t flags)
{
    if (!_spacePtr)
        return;
    // Geometry is rebuilt from the space on each draw; without the clear, every frame's shapes
    // would pile up on those before.
    clear();
    {
        // The walk's unlock would run the space's pending post-step callbacks, scripts among them,
        // in the middle of the renderer's visit: they wait for the space's next step.
        PhysicsPostStepsHeld held(_spacePtr);
        // Shapes are added before constraints, so joint marks come later in the draw order than
        // the bodies they connect.
        cpSpaceEachShape(_spacePtr, physicsDebugDrawShape, this);
        cpSpaceEachConstraint(_spacePtr, physicsDebugDrawConstraint, this);
    }
    // The hold ends with the block above, so only the walk is covered by it and not the submission
    // of the finished geometry.
    DrawNode::draw(renderer, transform, flags);
}

} // namespace extension
} // namespace engine
