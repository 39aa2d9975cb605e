// What the generated natives of `cp` (one per library function, from the tables under
// js-bindings/auto/chipmunk/) call: the conversions of their argument kinds, the preconditions they
// check before the call (the library aborts the process on a failed assertion, so nothing it
// would refuse may reach it: wrong kinds and dead ids, masses, moments, biases, damping, friction,
// elasticity, gear ratios, hash sizes, indexes, sleep rules, members added twice or absent, a
// locked space, numbers that are not finite where they reach a body, a step the library cannot
// solve; nor a solver iteration count that would hold a step for minutes), and the calls that keep
// the id table in step with the library (frees retire ids, membership roots script objects). Also
// the row and class tables the classes read.
#pragma once

#include "jsb_cp_conversions.h"
#include "jsb_cp_handles.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "foundation/base/Macros.h"
#include "scene/physics/PhysicsPostSteps.h"
#include "scripting/js-bindings/manual/js_manual_conversions.h"

// ---- [Rows] -------------------------------------------------------------------------------------

struct CpFunctionRow {
    const char* name; // the script name on `cp`
    JSNative native;
    uint16_t length;
    // The kind of library object the member returns as an id, or None.
    CpKind result;
};

struct CpMethodRow {
    const char* name;
    JSNative native;
    uint16_t length;
};

struct CpClassRow {
    const char* name;
    const char* parent; // null: cp.Base
    const char* prefix; // the rows that become its methods
    CpKind kind;
    // The rows that make its library object (null-terminated; chosen by argument count), or null.
    const char* const* constructorRows;
    JSNative constructorNative; // a hand-written constructor, or null
    const char* destroyRow;     // the row `destroy` calls, or null
    const CpMethodRow* methods; // hand-written methods (ended by a null name), or null
};

// The rows in the order they are defined on `cp`, and the classes parents first (generated).
const CpFunctionRow* cpFunctionRows(size_t* count);
const CpClassRow* cpClassRows(size_t* count);

// The row of that script name, or null.
const CpFunctionRow* cpFindFunctionRow(const char* name);

// ---- [Argument kinds] ---------------------------------------------------------------------------

inline bool jsval_to_cpFloat(JSContext* cx, JS::HandleValue v, cpFloat* out)
{
    double d = 0;
    if (v.isInt32())
        d = v.toInt32();
    else if (v.isDouble())
        d = v.toDouble();
    else if (!JS::ToNumber(cx, v, &d))
        return false;
    *out = cpjsNarrow(d);
    return true;
}

// The low byte of the saturated 16-bit value, as the library's flag.
inline bool jsval_to_cpBool(JSContext* cx, JS::HandleValue v, cpBool* out)
{
    uint16_t wide = 0;
    if (!jsval_to_uint16(cx, v, &wide))
        return false;
    *out = static_cast<cpBool>(wide & 0xff);
    return true;
}

// Collision types and groups are pointer-sized in the library and 32-bit numbers in scripts, which
// give them signed or unsigned: -1 and 4294967295 are the same type. The number is truncated
// toward zero and held to -2^31..2^32-1, and its 32 bits are the value; NaN is refused.
inline bool jsval_to_cp32Bits(JSContext* cx, JS::HandleValue v, uint32_t* out)
{
    double d = 0;
    if (!JS::ToNumber(cx, v, &d) || std::isnan(d))
        return false;
    d = std::trunc(d);
    if (d < 0)
        *out = static_cast<uint32_t>(static_cast<int32_t>(std::max(d, -2147483648.0)));
    else
        *out = static_cast<uint32_t>(std::min(d, 4294967295.0));
    return true;
}
inline bool jsval_to_cpCollisionType(JSContext* cx, JS::HandleValue v, cpCollisionType* out)
{
    uint32_t bits = 0;
    if (!jsval_to_cp32Bits(cx, v, &bits))
        return false;
    *out = bits;
    return true;
}
inline bool jsval_to_cpGroup(JSContext* cx, JS::HandleValue v, cpGroup* out)
{
    uint32_t bits = 0;
    if (!jsval_to_cp32Bits(cx, v, &bits))
        return false;
    *out = bits;
    return true;
}

inline bool jsval_to_cpBodyType(JSContext* cx, JS::HandleValue v, cpBodyType* out)
{
    int32_t code = 0;
    if (!jsval_to_int32(cx, v, &code) || code < CP_BODY_TYPE_DYNAMIC || code > CP_BODY_TYPE_STATIC)
        return false;
    *out = static_cast<cpBodyType>(code);
    return true;
}

// Library objects: ids of the table, resolved to a live object of the wanted kind.
template <class T> bool jsval_to_cpObject(JSContext* cx, JS::HandleValue v, T** out)
{
    int32_t id = 0;
    if (!jsval_to_int32(cx, v, &id))
        return false;
    *out = cpids::resolveAs<T>(id);
    return *out != nullptr;
}
inline bool jsval_to_cpSpace(JSContext* cx, JS::HandleValue v, cpSpace** out)
{
    return jsval_to_cpObject(cx, v, out);
}
inline bool jsval_to_cpBody(JSContext* cx, JS::HandleValue v, cpBody** out)
{
    return jsval_to_cpObject(cx, v, out);
}
inline bool jsval_to_cpShape(JSContext* cx, JS::HandleValue v, cpShape** out)
{
    return jsval_to_cpObject(cx, v, out);
}
inline bool jsval_to_cpConstraint(JSContext* cx, JS::HandleValue v, cpConstraint** out)
{
    return jsval_to_cpObject(cx, v, out);
}
inline bool jsval_to_cpArbiter(JSContext* cx, JS::HandleValue v, cpArbiter** out)
{
    return jsval_to_cpObject(cx, v, out);
}
// The id 0 for none, else a live body.
inline bool jsval_to_cpBodyOrNull(JSContext* cx, JS::HandleValue v, cpBody** out)
{
    int32_t id = 0;
    if (!jsval_to_int32(cx, v, &id))
        return false;
    *out = cpids::resolveAs<cpBody>(id);
    return id == 0 || *out;
}

// ---- [Numbers] ----------------------------------------------------------------------------------
// A number that is not finite, once it reaches a body, aborts the library's next sanity check.

inline bool cpjsFinite(cpFloat v)
{
    return std::isfinite(v);
}
inline bool cpjsFinite(cpVect v)
{
    return std::isfinite(v.x) && std::isfinite(v.y);
}
inline bool cpjsFinite(const cpBB& bb)
{
    return cpjsFinite(cpv(bb.l, bb.b)) && cpjsFinite(cpv(bb.r, bb.t));
}
inline bool cpjsFinite(const cpTransform& t)
{
    return cpjsFinite(cpv(t.a, t.b)) && cpjsFinite(cpv(t.c, t.d)) && cpjsFinite(cpv(t.tx, t.ty));
}
inline bool cpjsNotNaN(cpFloat v)
{
    return !std::isnan(v);
}

// ---- [Preconditions] ----------------------------------------------------------------------------

// The most cells the library makes a spatial hash of; it aborts on a larger count.
constexpr int32_t kCpjsLargestHashCount = 1610612741;
// The most solver iterations a space runs in one step: 100 times the library's default. Each
// iteration goes over every contact and joint once, so a step's time grows with the count (a pile
// of 400 touching balls takes about 7 ms a step at this count on a desktop machine); a count of
// billions would hold a step, and the frame, for minutes.
constexpr int32_t kCpjsMostIterations = 1000;

// Why a check refused, for the failure text of the native that asked (JSB_FAIL_CP_REFUSED): a
// check that refuses records its reason with cpjsRefuse (a printf format; objects named by their
// ids), which returns false. cpjsRefusal gives the reason recorded since cpjsRefusalClear, else
// its own format filled in.
bool cpjsRefuse(const char* format, ...) ENGINE_FORMAT_PRINTF(1, 2);
void cpjsRefusalClear();
const char* cpjsRefusal(const char* format, ...) ENGINE_FORMAT_PRINTF(1, 2);

// Whether the space (or no space) may be changed now.
bool cpjsUnlocked(cpSpace* space);
bool cpjsIsCircleShape(const cpShape* shape);
bool cpjsIsSegmentShape(const cpShape* shape);
bool cpjsIsPolyShape(const cpShape* shape);
bool cpjsContactIndex(const cpArbiter* arbiter, int index);
bool cpjsPolyIndex(const cpShape* shape, int index);
// A mass finite and not negative, a moment not negative.
bool cpjsMassAndMoment(cpFloat mass, cpFloat moment);
bool cpjsMassSettable(cpBody* body, cpFloat mass);
bool cpjsMomentSettable(cpBody* body, cpFloat moment);
bool cpjsShapeMassSettable(cpShape* shape, cpFloat mass);
// A body the library's velocity and impulse updates can move: its moment is above 0 (its
// inverse stays finite) and, when it is dynamic, its mass too.
bool cpjsSimulable(cpBody* body);
// A type change outside a step, and none of a sleeping body (the library would leave it asleep in
// its sleeping set, or crash making it static).
bool cpjsTypeSettable(cpBody* body, cpBodyType type);
// A dynamic body in an unlocked space that lets bodies sleep; a group that is null or asleep (for
// a body asleep already, the group it sleeps in); the dynamic bodies its joints tie it to in its
// space and awake or asleep in that group (they sleep with it, cpjsBodySleepWithGroup).
bool cpjsSleepable(cpBody* body);
bool cpjsSleepableWithGroup(cpBody* body, cpBody* group);
// A body is freed (or re-initialised) only out of every space with no shape or joint naming it;
// a space's own static body counts as in its space, so it never is.
bool cpjsBodyFreeable(cpBody* body);
bool cpjsShapeFreeable(cpShape* shape);
bool cpjsConstraintFreeable(cpConstraint* constraint);
// A space is freed (or re-initialised) only unlocked and outside its post-step callbacks.
bool cpjsSpaceFreeable(cpSpace* space);
// A body joins a space only when it is in none and the shapes and joints it has in spaces are in
// that one. A shape or joint joins a space whose bodies are static, in that space or in no space
// yet (the order the library takes: the step waits for them), never one with a body of another.
// A body leaves its space only once its shapes and joints there have left it.
bool cpjsCanAddBody(cpSpace* space, cpBody* body);
bool cpjsCanAddShape(cpSpace* space, cpShape* shape);
bool cpjsCanAddConstraint(cpSpace* space, cpConstraint* constraint);
bool cpjsCanRemoveBody(cpSpace* space, cpBody* body);
bool cpjsCanRemoveShape(cpSpace* space, cpShape* shape);
bool cpjsCanRemoveConstraint(cpSpace* space, cpConstraint* constraint);
bool cpjsCanReindexShape(cpSpace* space, cpShape* shape);
bool cpjsCanReindexBody(cpSpace* space, cpBody* body);
// A step outside the space's step and post-step callbacks, forward in time, of a space whose
// bodies other than static ones are simulable, whose joints join simulable bodies of which one can
// follow the joint (for a turning joint one with a finite moment, for any other one with a finite
// mass), whose shapes and joints name no body but static ones and its own (one added before its
// body waits for it) and, while a kinematic body is in it, whose sleep time threshold is above 0
// (the library would put that body to sleep).
bool cpjsCanStep(cpSpace* space, cpFloat dt);

// ---- [Calls] ------------------------------------------------------------------------------------
// A free retires the id first, so no later call reaches the freed memory through it.

void cpjsBodyFree(cpBody* body);
void cpjsShapeFree(cpShape* shape);
void cpjsConstraintFree(cpConstraint* constraint);
// A space goes with its members taken out first: they would keep naming the freed space. Its
// static body goes with it unless shapes or joints still name it: it then stays, a static body of
// no space and an orphan, until the last of them goes (or takes another body).
void cpjsSpaceFree(cpSpace* space);
// A shape takes another body; the old one is freed when it was an orphan nothing else names.
void cpjsShapeSetBody(cpShape* shape, cpBody* body);
// Puts a body to sleep (in `group`, or a group of its own) with the awake dynamic bodies its joints
// tie it to, as the library's step sleeps a component; cpjsSleepableWithGroup says when it may.
void cpjsBodySleepWithGroup(cpBody* body, cpBody* group);
// Re-initialises a body in place; the user data a script stored in it goes, as the library's goes.
cpBody* cpjsBodyInit(cpBody* body, cpFloat mass, cpFloat moment);
// Re-initialises a space in place: its members are taken out and what the library held for it is
// released first, so nothing keeps naming the old state and nothing leaks.
cpSpace* cpjsSpaceInit(cpSpace* space);

// While a member is in a space, the script object bound to it is a root: an owning object is
// never collected (and its library object freed) out from under the space.
cpBody* cpjsSpaceAddBody(cpSpace* space, cpBody* body);
cpShape* cpjsSpaceAddShape(cpSpace* space, cpShape* shape);
cpConstraint* cpjsSpaceAddConstraint(cpSpace* space, cpConstraint* constraint);
void cpjsSpaceRemoveBody(cpSpace* space, cpBody* body);
void cpjsSpaceRemoveShape(cpSpace* space, cpShape* shape);
void cpjsSpaceRemoveConstraint(cpSpace* space, cpConstraint* constraint);

// ---- [Owners collected] -------------------------------------------------------------------------
// The script object owning a library object was collected: the object is freed now or, while
// something still holds it, as soon as that lets go. A body waits for the last shape or joint
// naming it to be freed (or to take another body); a member of a locked space, and a space that
// is stepping, wait for the end of the step.

void cpjsOwnerCollected(void* object, CpKind kind);

// Steps the space, then frees what was collected while it stepped.
void cpjsSpaceStep(cpSpace* space, cpFloat dt);

// ---- [Spaces] -----------------------------------------------------------------------------------

// A space's post-step callbacks run at the end of its step. The library also runs them as it
// unlocks the space after a query, an iteration or the removal of a shape, where a script could
// free or take out what the call is still working on (the members gathered, the shape a query
// found, the shape being removed or a space being taken apart): the binding's calls hold them
// meanwhile, for the next step.
using CpPostStepsHeld = engine::extension::PhysicsPostStepsHeld;

// Takes every member out of the space (unrooting their script objects), then frees the space.
// The space must not be locked.
void cpFreeSpaceWithMembers(cpSpace* space);

// Whether a script post-step callback of the space is running: the library is then inside its
// step (though unlocked), so the space is neither stepped nor freed.
bool cpSpaceInPostStep(cpSpace* space);
void cpSpaceNotePostStep(cpSpace* space, int delta);

// Registers a script function to run after the space's current (or next) step.
bool cpAddPostStepCallback(JSContext* cx, cpSpace* space, JS::HandleValue function);

// Frees what a script has no other way to reach once its space goes: the space's collision
// handler records and its member ids.
void cpForgetSpace(cpSpace* space);

// The script functions of a space's handlers and post-step callbacks are traced from its owning
// script object while one is bound to it, and are roots otherwise. Once that object dies they go:
// its handlers collide as by default and its pending post-step callbacks never run.
void cpTraceSpaceScripts(JSTracer* trc, cpSpace* space);
void cpForgetSpaceScripts(cpSpace* space);
