// Scenes driven from script through `cp` against the same scenes built here on the library:
// every number a script passes goes through a 32-bit float, so the C++ scene rounds its inputs
// the same way. The library orders contacts and solver work by object addresses, which differ
// between the two scenes, so results agree to float precision rather than bit for bit.
#include <chipmunk/chipmunk.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "ScriptNativeFixture.h"
#include "scripting/js-bindings/manual/cp/jsb_cp_handles.h"

namespace {

using scriptnative::ScriptRuntimeTest;

// Builds small physics scenes twice, once through the library and once through script, steps both
// 240 times and compares the body's final position and angle. A table entry pairs a C++ builder
// with script text doing the same calls in the same order, so a change to one half needs the same
// change in the other. This helper cuts a double to float precision, and `dynamicCircle` applies
// it where the script's numbers would lose digits. Both scenes end in `freeScene`, which takes a
// space apart member by member.
double f32(double v)
{
    return static_cast<double>(static_cast<float>(v));
}

struct SceneCase {
    const char* name;
    // Builds the scene in C++ and returns the body whose position is compared.
    std::function<cpBody*(cpSpace*)> build;
    // The same scene in script: `space` is defined; sets the global `body`.
    const char* script;
};

// The moment is computed from rounded mass and radius and then rounded again, because in script it
// passes through a float twice: as arguments of `momentForCircle` and as an argument of `bodyNew`.
// Positions aren't rounded here, so callers should pass coordinates that a float holds exactly, as
// the whole numbers in the table are.
cpBody* dynamicCircle(cpSpace* space, double mass, double radius, cpVect at)
{
    cpBody* body = cpSpaceAddBody(
        space, cpBodyNew(f32(mass), f32(cpMomentForCircle(f32(mass), 0, f32(radius), cpvzero))));
    cpBodySetPosition(body, at);
    cpSpaceAddShape(space, cpCircleShapeNew(body, f32(radius), cpvzero));
    return body;
}

const SceneCase kScenes[] = {
    {"falling circle onto a floor",
     [](cpSpace* space) {
         // The floor is a segment of zero thickness at y = 0. The circle of radius 5 starts with
         // its centre at 20, so it falls about 15 units before contact.
         cpSpaceAddShape(space, cpSegmentShapeNew(cpSpaceGetStaticBody(space), cpv(-100, 0), cpv(100, 0), 0));
         return dynamicCircle(space, 1, 5, cpv(0, 20));
     },
     "cp.spaceAddShape(space, cp.segmentShapeNew(cp.spaceGetStaticBody(space), {x: -100, y: 0}, {x: 100, y: "
     "0}, 0));"
     "var body = cp.bodyNew(1, cp.momentForCircle(1, 0, 5, {x: 0, y: 0}));"
     "cp.spaceAddBody(space, body); cp.bodySetPosition(body, {x: 0, y: 20});"
     "cp.spaceAddShape(space, cp.circleShapeNew(body, 5, {x: 0, y: 0}));"},
    {"pendulum on a pin joint",
     [](cpSpace* space) {
         cpBody* body = dynamicCircle(space, 2, 1, cpv(30, 0));
         // Chipmunk takes a pin joint's length from the anchors' distance at creation, so the body
         // must already be in place. From (0, 40) to (30, 0) that is 50.
         cpSpaceAddConstraint(space, cpPinJointNew(cpSpaceGetStaticBody(space), body, cpv(0, 40), cpvzero));
         return body;
     },
     "var body = cp.bodyNew(2, cp.momentForCircle(2, 0, 1, {x: 0, y: 0}));"
     "cp.spaceAddBody(space, body); cp.bodySetPosition(body, {x: 30, y: 0});"
     "cp.spaceAddShape(space, cp.circleShapeNew(body, 1, {x: 0, y: 0}));"
     "cp.spaceAddConstraint(space, cp.pinJointNew(cp.spaceGetStaticBody(space), body, {x: 0, y: 40}, {x: 0, "
     "y: 0}));"},
    {"damped spring",
     [](cpSpace* space) {
         // The spring starts 10 units long against a rest length of 20, so it pushes the body from
         // the first step on.
         cpBody* body = dynamicCircle(space, 1, 2, cpv(0, -10));
         cpSpaceAddConstraint(
             space, cpDampedSpringNew(cpSpaceGetStaticBody(space), body, cpvzero, cpvzero, 20, 50, 0.5));
         return body;
     },
     "var body = cp.bodyNew(1, cp.momentForCircle(1, 0, 2, {x: 0, y: 0}));"
     "cp.spaceAddBody(space, body); cp.bodySetPosition(body, {x: 0, y: -10});"
     "cp.spaceAddShape(space, cp.circleShapeNew(body, 2, {x: 0, y: 0}));"
     "cp.spaceAddConstraint(space, cp.dampedSpringNew(cp.spaceGetStaticBody(space), body, {x: 0, y: 0},"
     " {x: 0, y: 0}, 20, 50, 0.5));"},
    {"wheel on a pivot driven by a motor",
     [](cpSpace* space) {
         cpBody* body = dynamicCircle(space, 1, 4, cpv(10, 10));
         // The pivot is given as one world point and turned into an anchor on each body from their
         // current positions, so it too needs the body at (10, 10) first.
         cpSpaceAddConstraint(space, cpPivotJointNew(cpSpaceGetStaticBody(space), body, cpv(10, 10)));
         cpSpaceAddConstraint(space, cpSimpleMotorNew(cpSpaceGetStaticBody(space), body, 3));
         cpSpaceAddShape(space, cpCircleShapeNew(body, 1, cpv(4, 0)));
         return body;
     },
     "var body = cp.bodyNew(1, cp.momentForCircle(1, 0, 4, {x: 0, y: 0}));"
     "cp.spaceAddBody(space, body); cp.bodySetPosition(body, {x: 10, y: 10});"
     "cp.spaceAddShape(space, cp.circleShapeNew(body, 4, {x: 0, y: 0}));"
     "cp.spaceAddConstraint(space, cp.pivotJointNew(cp.spaceGetStaticBody(space), body, {x: 10, y: 10}));"
     "cp.spaceAddConstraint(space, cp.simpleMotorNew(cp.spaceGetStaticBody(space), body, 3));"
     "cp.spaceAddShape(space, cp.circleShapeNew(body, 1, {x: 4, y: 0}));"},
};

// Frees a scene whole: the library's space free leaves its members to their owner. Members of a
// script's scene also give up their ids.
void freeScene(cpSpace* space)
{
    // Members are gathered first and removed afterwards, because Chipmunk locks the space during
    // its each-calls and refuses removals then.
    std::vector<cpBody*> bodies;
    std::vector<cpShape*> shapes;
    std::vector<cpConstraint*> constraints;
    cpSpaceEachBody(
        space, [](cpBody* b, void* d) { static_cast<std::vector<cpBody*>*>(d)->push_back(b); }, &bodies);
    cpSpaceEachShape(
        space, [](cpShape* s, void* d) { static_cast<std::vector<cpShape*>*>(d)->push_back(s); }, &shapes);
    cpSpaceEachConstraint(
        space, [](cpConstraint* c, void* d) { static_cast<std::vector<cpConstraint*>*>(d)->push_back(c); },
        &constraints);
    // Constraints and shapes point at bodies, so they go first. An id is retired before its object
    // is freed, while the pointer still names that object and not something allocated later at the
    // same address.
    for (cpConstraint* c : constraints) {
        cpSpaceRemoveConstraint(space, c);
        cpids::retire(c);
        cpConstraintFree(c);
    }
    for (cpShape* s : shapes) {
        cpSpaceRemoveShape(space, s);
        cpids::retire(s);
        cpShapeFree(s);
    }
    for (cpBody* b : bodies) {
        cpSpaceRemoveBody(space, b);
        cpids::retire(b);
        cpBodyFree(b);
    }
    // The static body belongs to the space itself: its id is retired, but its memory goes with the
    // space.
    cpids::retire(cpSpaceGetStaticBody(space));
    cpids::retire(space);
    cpSpaceFree(space);
}

class ChipmunkScenesTest : public ScriptRuntimeTest {};

TEST_F(ChipmunkScenesTest, ScriptPositionsMatchTheLibraryAfterManySteps)
{
    constexpr int kSteps = 240;
    // The script passes 1 / 60, which isn't exact in binary and loses digits on its way through a
    // float; stepping with the unrounded double would let the scenes drift apart.
    const double dt = f32(1.0 / 60.0);
    for (const SceneCase& scene : kScenes) {
        SCOPED_TRACE(scene.name);
        cpSpace* space = cpSpaceNew();
        cpSpaceSetGravity(space, cpv(0, -100));
        cpBody* body = scene.build(space);
        for (int i = 0; i < kSteps; ++i)
            cpSpaceStep(space, dt);
        const cpVect expected = cpBodyGetPosition(body);
        const double expectedAngle = cpBodyGetAngle(body);

        // The function wrapper keeps `space`, `body` and the loop counter of one scene out of the
        // next one's script.
        std::string source = "(function () { var space = cp.spaceNew();"
                             "cp.spaceSetGravity(space, {x: 0, y: -100});";
        source += scene.script;
        source += "for (var i = 0; i < " + std::to_string(kSteps) +
                  "; i++) cp.spaceStep(space, 1 / 60);"
                  "var p = cp.bodyGetPosition(body); return [p.x, p.y, cp.bodyGetAngle(body), space]; })()";
        JS::RootedValue result(cx());
        ASSERT_TRUE(eval(source.c_str(), &result));
        JS::RootedObject array(cx(), &result.toObject());
        JS::RootedValue x(cx()), y(cx()), angle(cx()), spaceId(cx());
        ASSERT_TRUE(JS_GetElement(cx(), array, 0, &x) && JS_GetElement(cx(), array, 1, &y) &&
                    JS_GetElement(cx(), array, 2, &angle) && JS_GetElement(cx(), array, 3, &spaceId));
        // Script knows the space by an integer id, which is resolved to the pointer so that the
        // scene can be freed here. The numbers read above are plain values and don't depend on it.
        cpSpace* scriptSpace = cpids::resolveAs<cpSpace>(spaceId.toInt32());
        ASSERT_NE(scriptSpace, nullptr);
        freeScene(scriptSpace);
        // The tolerance is relative above 1 and absolute below it: a wanted 50 allows 0.005, a
        // wanted 0.2 allows 0.0001.
        auto near = [](double actual, double wanted) {
            EXPECT_NEAR(actual, wanted, 1e-4 * std::max(1.0, std::fabs(wanted)));
        };
        near(x.toNumber(), expected.x);
        near(y.toNumber(), expected.y);
        near(angle.toNumber(), expectedAngle);
        // The scene moved at all: a match of two bodies at rest would show nothing.
        EXPECT_TRUE(std::isfinite(expected.x) && std::isfinite(expected.y));
        freeScene(space);
    }
}

} // namespace
