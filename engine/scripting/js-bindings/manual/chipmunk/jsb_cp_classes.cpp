/*
 * Gives scripts a class hierarchy over a flat table of physics functions. A script object holds an
 * integer id and an ownership flag instead of a pointer, and cpids maps the id to the library
 * object and back to the script object bound to it. Method calls run through classMethod into
 * callMember, which swaps objects for ids on the way in and ids for objects on the way out. The
 * constructors meet in finishConstruction, and finalizeObject frees what a collected object still
 * owns. All of it shares kClasses, whose prototypes and constructors are filled by
 * jsb_cp_register_classes, so registration has to come before any object is made.
 */
#include "jsb_cp_classes.h"

#include <cctype>
#include <chipmunk/chipmunk_structs.h>
#include <cstring>
#include <jsfriendapi.h>
#include <string>
#include <vector>

#include "../ScriptingCore.h"
#include "../js_manual_conversions.h"
#include "../jsb_failures.h"
#include "../jsb_roots.h"
#include "foundation/base/Log.h"
#include "jsb_cp_conversions.h"
#include "jsb_cp_handles.h"
#include "jsb_cp_natives.h"

namespace {

// Reserved slots of a physics object: its id, whether it owns the library object, and the
// objects it was made from (a shape's body, a joint's two bodies), kept alive with it.
enum ObjectSlot { kIdSlot, kOwnedSlot, kMadeFromA, kMadeFromB, kSlotCount };

void finalizeObject(JS::GCContext*, JSObject* object);

// Finalize is the only hook. No trace hook is needed for the objects kept in the reserved slots,
// because the engine traces those slots itself.
const JSClassOps kClassOps = {nullptr, nullptr,        nullptr, nullptr, nullptr,
                              nullptr, finalizeObject, nullptr, nullptr, nullptr};

// One row per script class. The address of jsclass is the identity of the class, which classOf
// compares, so rows must stay where they are and must not be copied.
struct ClassInfo {
    const char* name;
    const char* parent; // null: cp.Base
    const char* prefix; // the flat members that become its methods
    CpKind kind;
    // Null both for classes with a constructor native of their own (Body, PolyShape) and for those
    // a script cannot construct (Constraint, Arbiter, Shape).
    const char* constructorRow; // the flat member that makes its library object, or null
    JSClass jsclass;
    JSBRoot<JSObject*> proto;
    JSBRoot<JSObject*> constructor;
};

// Foreground finalization keeps finalizeObject on the main thread, where it can call the physics
// library and cpids. The two roots start empty and are set at registration.
#define CP_CLASS(name, parent, prefix, kind, ctor)                                                           \
    {                                                                                                        \
        name, parent, prefix, kind, ctor,                                                                    \
            {name,       JSCLASS_HAS_RESERVED_SLOTS(kSlotCount) | JSCLASS_FOREGROUND_FINALIZE,               \
             &kClassOps, nullptr,                                                                            \
             nullptr,    nullptr},                                                                           \
            {},                                                                                              \
        {                                                                                                    \
        }                                                                                                    \
    }

// A parent has to stand before its children: registration walks the table in order and reads the
// parent's prototype while making the child's.
ClassInfo kClasses[] = {
    CP_CLASS("Constraint", nullptr, "constraint", CpKind::Constraint, nullptr),
    CP_CLASS("GrooveJoint", "Constraint", "grooveJoint", CpKind::Constraint, "grooveJointNew"),
    CP_CLASS("SimpleMotor", "Constraint", "simpleMotor", CpKind::Constraint, "simpleMotorNew"),
    CP_CLASS("PivotJoint", "Constraint", "pivotJoint", CpKind::Constraint, "pivotJointNew"),
    CP_CLASS("PinJoint", "Constraint", "pinJoint", CpKind::Constraint, "pinJointNew"),
    CP_CLASS("SlideJoint", "Constraint", "slideJoint", CpKind::Constraint, "slideJointNew"),
    CP_CLASS("GearJoint", "Constraint", "gearJoint", CpKind::Constraint, "gearJointNew"),
    CP_CLASS("DampedRotarySpring", "Constraint", "dampedRotarySpring", CpKind::Constraint,
             "dampedRotarySpringNew"),
    CP_CLASS("DampedSpring", "Constraint", "dampedSpring", CpKind::Constraint, "dampedSpringNew"),
    CP_CLASS("RatchetJoint", "Constraint", "ratchetJoint", CpKind::Constraint, "ratchetJointNew"),
    CP_CLASS("RotaryLimitJoint", "Constraint", "rotaryLimitJoint", CpKind::Constraint, "rotaryLimitJointNew"),
    CP_CLASS("Arbiter", nullptr, "arbiter", CpKind::Arbiter, nullptr),
    CP_CLASS("Space", nullptr, "space", CpKind::Space, "spaceNew"),
    CP_CLASS("Body", nullptr, "body", CpKind::Body, nullptr),
    CP_CLASS("Shape", nullptr, "shape", CpKind::Shape, nullptr),
    CP_CLASS("CircleShape", "Shape", "circleShape", CpKind::Shape, "circleShapeNew"),
    CP_CLASS("SegmentShape", "Shape", "segmentShape", CpKind::Shape, "segmentShapeNew"),
    CP_CLASS("PolyShape", "Shape", "polyShape", CpKind::Shape, nullptr),
};

// The names are matched exactly. Registration uses the result for a parent without a null test, so
// each parent named in the table needs a row of its own.
ClassInfo* classNamed(const char* name)
{
    for (ClassInfo& info : kClasses) {
        if (std::strcmp(info.name, name) == 0)
            return &info;
    }
    return nullptr;
}

ClassInfo* classOf(JSObject* object)
{
    const JSClass* clasp = JS::GetClass(object);
    for (ClassInfo& info : kClasses) {
        if (&info.jsclass == clasp)
            return &info;
    }
    return nullptr;
}

// The class a library object's wrapper gets: the most specific one the library can tell.
ClassInfo* classFor(void* object, CpKind kind)
{
    switch (kind) {
    case CpKind::Space:
        return classNamed("Space");
    case CpKind::Body:
        return classNamed("Body");
    case CpKind::Arbiter:
        return classNamed("Arbiter");
    case CpKind::Shape: {
        // The cast relies on the object having been resolved with the same kind. The shape's own
        // type field then picks the class.
        switch (static_cast<cpShape*>(object)->klass->type) {
        case CP_CIRCLE_SHAPE:
            return classNamed("CircleShape");
        case CP_SEGMENT_SHAPE:
            return classNamed("SegmentShape");
        case CP_POLY_SHAPE:
            return classNamed("PolyShape");
        default:
            return classNamed("Shape");
        }
    }
    // Constraints are told apart by the library's test functions, asked one after another. A
    // constraint that none of them knows gets the plain Constraint class.
    case CpKind::Constraint: {
        const cpConstraint* c = static_cast<cpConstraint*>(object);
        struct {
            cpBool (*is)(const cpConstraint*);
            const char* name;
        } const kinds[] = {
            {cpConstraintIsGrooveJoint, "GrooveJoint"},
            {cpConstraintIsSimpleMotor, "SimpleMotor"},
            {cpConstraintIsPivotJoint, "PivotJoint"},
            {cpConstraintIsPinJoint, "PinJoint"},
            {cpConstraintIsSlideJoint, "SlideJoint"},
            {cpConstraintIsGearJoint, "GearJoint"},
            {cpConstraintIsDampedRotarySpring, "DampedRotarySpring"},
            {cpConstraintIsDampedSpring, "DampedSpring"},
            {cpConstraintIsRatchetJoint, "RatchetJoint"},
            {cpConstraintIsRotaryLimitJoint, "RotaryLimitJoint"},
        };
        for (const auto& k : kinds) {
            if (k.is(c))
                return classNamed(k.name);
        }
        return classNamed("Constraint");
    }
    default:
        return nullptr;
    }
}

// The two made-from slots stay undefined here; finishConstruction fills them. `owned` decides
// whether finalizeObject may free the library object.
JSObject* newObject(JSContext* cx, ClassInfo* info, int32_t id, bool owned)
{
    JS::RootedObject object(cx, JS_NewObjectWithGivenProto(cx, &info->jsclass, info->proto.handle()));
    if (!object)
        return nullptr;
    JS::SetReservedSlot(object, kIdSlot, JS::Int32Value(id));
    JS::SetReservedSlot(object, kOwnedSlot, JS::BooleanValue(owned));
    return object;
}

// The script object of an id: the one bound to it, else a new wrapper that does not own it.
JS::Value objectForId(JSContext* cx, int32_t id, CpKind kind)
{
    // An id that is dead or belongs to another kind becomes null in the script, not an error.
    void* target = cpids::resolve(id, kind);
    if (!target)
        return JS::NullValue();
    // Reusing the bound object keeps identity: two calls that return the same body give objects
    // that compare equal with ===.
    if (JSObject* bound = cpids::scriptObject(target))
        return JS::ObjectValue(*bound);
    ClassInfo* info = classFor(target, kind);
    // The wrapper is only a view, so collecting it leaves the library object alone.
    JSObject* wrapper = info ? newObject(cx, info, id, false) : nullptr;
    if (!wrapper)
        return JS::NullValue();
    cpids::bindScriptObject(target, wrapper);
    return JS::ObjectValue(*wrapper);
}

// Physics objects given as arguments travel to the flat members as their ids.
JS::Value argumentForMember(JS::HandleValue value)
{
    // The slot is read only after classOf has matched, since objects of other classes may have no
    // such slot.
    if (value.isObject() && classOf(&value.toObject()))
        return JS::GetReservedSlot(&value.toObject(), kIdSlot);
    // Base objects have a class outside the table, so they are known by class name, and their id
    // is in slot 0. Other values pass unchanged, which lets a script give a plain numeric id as
    // well.
    if (value.isObject() && std::strcmp(JS::GetClass(&value.toObject())->name, "Base") == 0)
        return JS::GetReservedSlot(&value.toObject(), 0);
    return value;
}

// Calls a flat member with `leading` (the this-object's id, or nothing) and the arguments.
bool callMember(JSContext* cx, const CpFunctionRow& row, const JS::CallArgs& args, const JS::Value* leading,
                JS::MutableHandleValue result)
{
    JS::RootedValueVector vp(cx);
    // The vector follows the engine's native call layout: callee, this, then arguments. With a
    // leading id and two script arguments, argc is 3, the vector has 5 entries and the arguments
    // fill entries 2 to 4.
    const unsigned argc = args.length() + (leading ? 1 : 0);
    if (!vp.resize(argc + 2))
        return false;
    vp[0].set(args.calleev());
    vp[1].setUndefined();
    unsigned at = 2;
    if (leading)
        vp[at++].set(*leading);
    JS::RootedValue arg(cx);
    for (unsigned i = 0; i < args.length(); ++i) {
        arg = args[i];
        vp[at++].set(argumentForMember(arg));
    }
    if (!row.native(cx, argc, vp.begin()))
        return false;
    // A native leaves its return value in entry 0, over the callee put there before.
    result.set(vp[0]);
    // Only a row that declares a result kind has its integer turned into an object. For other rows
    // an integer is a plain number and must stay one.
    if (row.result != CpKind::None && result.isInt32())
        result.set(objectForId(cx, result.toInt32(), row.result));
    return true;
}

bool thisObject(JSContext* cx, const JS::CallArgs& args, JS::MutableHandleObject out)
{
    // Any class of the table is accepted, not just the one the method was defined on. The id then
    // goes to the flat member.
    if (args.thisv().isObject() && classOf(&args.thisv().toObject())) {
        out.set(&args.thisv().toObject());
        return true;
    }
    return JSB_REPORT_LOGGED(cx, "Invalid jsthis object");
}

bool classMethod(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    JS::RootedObject self(cx);
    if (!thisObject(cx, args, &self))
        return false;
    size_t count = 0;
    const CpFunctionRow* rows = cpFunctionRows(&count);
    // One native serves all table methods. The row is found by the index that registration stored
    // in the function's reserved slot.
    const int32_t index = js::GetFunctionNativeReserved(&args.callee(), 0).toInt32();
    // The id is an int32 and not a collected thing, so this unrooted copy stays valid whatever the
    // call below allocates.
    const JS::Value id = JS::GetReservedSlot(self, kIdSlot);
    JS::RootedValue result(cx);
    if (!callMember(cx, rows[index], args, &id, &result))
        return false;
    args.rval().set(result);
    return true;
}

// `destroy`: frees the library object now (when the flat free's checks allow it); the later
// finalization finds the id dead and frees nothing twice.
bool classDestroy(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    JS::RootedObject self(cx);
    if (!thisObject(cx, args, &self))
        return false;
    ClassInfo* info = classOf(self);
    // The choice goes by kind, not by class, so a PinJoint uses constraintFree and a CircleShape
    // uses shapeFree. An Arbiter has no free row and fails below.
    const char* freeRow = info->kind == CpKind::Space        ? "spaceFree"
                          : info->kind == CpKind::Body       ? "bodyFree"
                          : info->kind == CpKind::Shape      ? "shapeFree"
                          : info->kind == CpKind::Constraint ? "constraintFree"
                                                             : nullptr;
    const CpFunctionRow* row = freeRow ? cpFindFunctionRow(freeRow) : nullptr;
    if (!row || argc != 0)
        return JSB_FAIL_LOGGED(cx, jsb_fail_invalid_count_logged);
    const JS::Value id = JS::GetReservedSlot(self, kIdSlot);
    JS::RootedValue result(cx);
    if (!callMember(cx, *row, args, &id, &result))
        return false;
    // Ownership is given up only after the free has succeeded. If it fails, the flag stays and
    // finalization can still free the object.
    JS::SetReservedSlot(self, kOwnedSlot, JS::BooleanValue(false));
    args.rval().setUndefined();
    return true;
}

// Binds the constructed object to its new library object and keeps the objects it was made from.
bool finishConstruction(JSContext* cx, const JS::CallArgs& args, ClassInfo* info, int32_t id, bool owned)
{
    // Checks the new id against the class's kind before any script object is made for it.
    void* target = cpids::resolve(id, info->kind);
    if (!target)
        return JSB_FAIL_LOGGED(cx, jsb_fail_processing);
    JS::RootedObject object(cx, newObject(cx, info, id, owned));
    if (!object)
        return false;
    // Keeps the first two physics objects among the arguments, in order. A pin joint made from two
    // bodies and two anchors fills both slots with the bodies; a circle made from a body, a radius
    // and an offset fills only the first. While the slots hold them, these bodies cannot be
    // collected before the object that uses them.
    unsigned kept = kMadeFromA;
    for (unsigned i = 0; i < args.length() && kept < kSlotCount; ++i) {
        if (args[i].isObject() && classOf(&args[i].toObject()))
            JS::SetReservedSlot(object, kept++, args[i]);
    }
    cpids::bindScriptObject(target, object);
    args.rval().setObject(*object);
    return true;
}

bool classConstructor(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    ClassInfo* info = nullptr;
    // The callee is compared with the constructors recorded at registration. Without a match info
    // stays null and the call ends in "No constructor".
    for (ClassInfo& candidate : kClasses) {
        if (candidate.constructor.get() == &args.callee())
            info = &candidate;
    }
    const char* rowName = info ? info->constructorRow : nullptr;
    // The pivot joint has two forms: one pivot in world coordinates, or an anchor on each body.
    if (info && std::strcmp(info->name, "PivotJoint") == 0 && argc == 4)
        rowName = "pivotJointNew2";
    const CpFunctionRow* row = rowName ? cpFindFunctionRow(rowName) : nullptr;
    if (!row)
        return JSB_REPORT_LOGGED(cx, "No constructor");
    JS::RootedValue id(cx);
    // No leading id is passed, as there is no library object yet: the script's arguments are the
    // flat member's arguments.
    if (!callMember(cx, *row, args, nullptr, &id))
        return false;
    // callMember made a wrapper for the new id; the constructed object replaces it as the owner.
    if (id.isObject()) {
        JS::RootedValue raw(cx, JS::GetReservedSlot(&id.toObject(), kIdSlot));
        return finishConstruction(cx, args, info, raw.toInt32(), true);
    }
    return JSB_FAIL_LOGGED(cx, jsb_fail_processing);
}

// new cp.Body(mass, moment): both infinite make a static body, which the object does not own.
bool bodyConstructor(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (argc != 2)
        return JSB_FAIL_LOGGED(cx, jsb_fail_invalid_count_logged);
    double mass = 0, moment = 0;
    bool ok = JS::ToNumber(cx, args[0], &mass);
    ok = JS::ToNumber(cx, args[1], &moment) && ok;
    if (!ok)
        return JSB_FAIL_LOGGED(cx, jsb_fail_processing);
    ClassInfo* info = classNamed("Body");
    // Tested on the script's own numbers, before they are narrowed. Both must be positive
    // infinity; one alone goes on to the checks below.
    if (mass == INFINITY && moment == INFINITY)
        return finishConstruction(cx, args, info, cpids::idOf(cpBodyNewStatic()), false);
    const cpFloat m = cpjsNarrow(mass), i = cpjsNarrow(moment);
    // The mass must be finite, but the moment may be infinite, which gives a body that moves
    // without turning. So (1, Infinity) passes, while (Infinity, 1), (-1, 5) and any NaN fail.
    // Zero passes for either.
    if (!std::isfinite(m) || m < 0 || std::isnan(i) || i < 0)
        return JSB_FAIL_LOGGED(cx, jsb_fail_processing);
    return finishConstruction(cx, args, info, cpids::idOf(cpBodyNew(m, i)), true);
}

// new cp.PolyShape(body, verts, offset) or (body, verts, transform, radius).
bool polyShapeConstructor(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (argc != 3 && argc != 4)
        return JSB_FAIL_LOGGED(cx, jsb_fail_invalid_count_logged);
    // A body object becomes its id here and a plain number stays as it is, so both forms reach the
    // same lookup.
    JS::RootedValue bodyArg(cx, argumentForMember(args[0]));
    int32_t bodyId = 0;
    bool ok = jsval_to_int32(cx, bodyArg, &bodyId);
    cpBody* body = ok ? cpids::resolveAs<cpBody>(bodyId) : nullptr;
    std::vector<cpVect> verts;
    ok = jsval_to_array_of_cpvect(cx, args[1], &verts, 4096) && ok;
    cpTransform transform = cpTransformIdentity;
    cpFloat radius = 0;
    // The offset form is the transform form with a pure translation and a radius of 0.
    if (argc == 3) {
        cpVect offset = cpvzero;
        ok = jsval_to_cpVect(cx, args[2], &offset) && ok;
        transform = cpTransformTranslate(offset);
    } else {
        double r = 0;
        ok = jsval_to_cpTransform(cx, args[2], &transform) && ok;
        ok = JS::ToNumber(cx, args[3], &r) && ok;
        radius = cpjsNarrow(r);
    }
    // Every number is checked before the library sees it, because one NaN or infinity would spread
    // through the hull, the bounding box and the collision results.
    auto finite = [](cpFloat v) { return std::isfinite(v); };
    bool numbers = finite(radius) && radius >= 0 && finite(transform.a) && finite(transform.b) &&
                   finite(transform.c) && finite(transform.d) && finite(transform.tx) && finite(transform.ty);
    for (const cpVect& v : verts)
        numbers = numbers && finite(v.x) && finite(v.y);
    // One exit for all failures. The steps above can run on after an earlier one failed because
    // their outputs start with defaults and are not used until this test has passed.
    if (!ok || !body || !numbers || verts.empty())
        return JSB_FAIL_LOGGED(cx, jsb_fail_processing);
    // The library builds the convex hull of the transformed points, so getVerts can return fewer
    // vertices than were given, and in another order.
    cpShape* shape = cpPolyShapeNew(body, static_cast<int>(verts.size()), verts.data(), transform, radius);
    return finishConstruction(cx, args, classNamed("PolyShape"), cpids::idOf(shape), true);
}

bool polyShapeGetVerts(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    JS::RootedObject self(cx);
    if (!thisObject(cx, args, &self))
        return false;
    cpShape* shape = cpids::resolveAs<cpShape>(JS::GetReservedSlot(self, kIdSlot).toInt32());
    // A script can call this method on another kind of shape, so the type is tested before the
    // functions that read polygon data.
    if (!shape || shape->klass->type != CP_POLY_SHAPE)
        return JSB_FAIL_LOGGED(cx, jsb_fail_processing);
    JS::RootedObject array(cx, JS::NewArrayObject(cx, 0));
    if (!array)
        return false;
    const int count = cpPolyShapeGetCount(shape);
    // The result is a flat list with vertex i at 2i and 2i + 1, so a triangle gives six numbers:
    // x0, y0, x1, y1, x2, y2.
    for (int i = 0; i < count; ++i) {
        const cpVect v = cpPolyShapeGetVert(shape, i);
        JS::RootedValue x(cx, cpFloat_to_jsval(v.x)), y(cx, cpFloat_to_jsval(v.y));
        if (!JS_SetElement(cx, array, 2 * i, x) || !JS_SetElement(cx, array, 2 * i + 1, y))
            return false;
    }
    args.rval().setObject(*array);
    return true;
}

// ---- [Finalization] -----------------------------------------------------------------------------

bool spaceBusy(cpSpace* space)
{
    // An object in no space has a null space and counts as not busy. The library locks a space
    // while it steps, and members must not be removed during that time.
    return space && cpSpaceIsLocked(space);
}

// Runs during collection, when other script objects may already be gone. It therefore reads only
// the plain id and flag from the slots and leaves the made-from objects alone.
void finalizeObject(JS::GCContext*, JSObject* object)
{
    if (!JS::GetReservedSlot(object, kOwnedSlot).isTrue())
        return;
    ClassInfo* info = classOf(object);
    // The id is looked up afresh because the library object may have been freed while the script
    // object lived on.
    void* target =
        info ? cpids::resolve(JS::GetReservedSlot(object, kIdSlot).toInt32(), info->kind) : nullptr;
    if (!target)
        return; // freed already (destroy, a flat free, or its space)
    switch (info->kind) {
    case CpKind::Space: {
        auto* space = static_cast<cpSpace*>(target);
        if (spaceBusy(space)) {
            engine::log("cp: a space collected while it steps is left to the flat free");
            return;
        }
        // The members go with the space, so a member's own finalizer that runs later stops at the
        // test for a dead id.
        cpFreeSpaceWithMembers(space);
        return;
    }
    case CpKind::Body: {
        auto* body = static_cast<cpBody*>(target);
        // Counts the attached shapes and constraints, with the counter passed to the callbacks
        // through the data pointer. The library lists them on a body only while they are in a
        // space, so one never added is not counted.
        int members = 0;
        cpBodyEachShape(
            body, [](cpBody*, cpShape*, void* d) { ++*static_cast<int*>(d); }, &members);
        cpBodyEachConstraint(
            body, [](cpBody*, cpConstraint*, void* d) { ++*static_cast<int*>(d); }, &members);
        cpSpace* space = cpBodyGetSpace(body);
        if (members > 0 || spaceBusy(space))
            return; // still named by shapes or joints: left to the flat free
        // The space keeps a pointer to its members, so the body has to leave it before the memory
        // is freed.
        if (space)
            cpSpaceRemoveBody(space, body);
        // The id is retired before the memory goes, so that it does not lead to a freed body.
        cpids::retire(body);
        cpBodyFree(body);
        return;
    }
    case CpKind::Shape: {
        auto* shape = static_cast<cpShape*>(target);
        cpSpace* space = cpShapeGetSpace(shape);
        if (spaceBusy(space))
            return;
        // Removal also takes the shape off its body's list, so a body finalized later no longer
        // counts it.
        if (space)
            cpSpaceRemoveShape(space, shape);
        cpids::retire(shape);
        cpShapeFree(shape);
        return;
    }
    case CpKind::Constraint: {
        auto* constraint = static_cast<cpConstraint*>(target);
        cpSpace* space = cpConstraintGetSpace(constraint);
        if (spaceBusy(space))
            return;
        // Removal also unlinks the constraint from both of its bodies, which would otherwise keep
        // pointers to freed memory.
        if (space)
            cpSpaceRemoveConstraint(space, constraint);
        cpids::retire(constraint);
        cpConstraintFree(constraint);
        return;
    }
    default:
        return;
    }
}

bool startsMember(const char* name, const char* prefix, std::string* method)
{
    // The prefix must be followed by a capital: with "body", a name such as "bodyGetMass" gives
    // "getMass", while "bodyguard" would not match. The character at n is read only after the
    // prefix has matched, so at worst it is the terminator.
    const size_t n = std::strlen(prefix);
    if (std::strncmp(name, prefix, n) != 0 || !std::isupper(static_cast<unsigned char>(name[n])))
        return false;
    const char* rest = name + n;
    // Creation and freeing are not methods; constructors and destroy cover them. Only the first
    // three letters of "New" are compared, so "pivotJointNew2" is left out along with
    // "pivotJointNew".
    if (std::strncmp(rest, "New", 3) == 0 || std::strcmp(rest, "Free") == 0 ||
        std::strcmp(rest, "Destroy") == 0)
        return false;
    *method = rest;
    (*method)[0] = static_cast<char>(std::tolower(static_cast<unsigned char>((*method)[0])));
    return true;
}

} // namespace

bool jsb_cp_is_physics_object(JSObject* object)
{
    return classOf(object) != nullptr;
}

void jsb_cp_rebind(JSObject* object, int32_t id)
{
    // The object now names another id and gives up ownership, so collecting it will not free the
    // new target. The made-from slots keep what they held, and no binding in cpids is made here.
    JS::SetReservedSlot(object, kIdSlot, JS::Int32Value(id));
    JS::SetReservedSlot(object, kOwnedSlot, JS::BooleanValue(false));
}

void jsb_cp_register_classes(JSContext* cx, JS::HandleObject cp, JS::HandleObject baseProto)
{
    size_t count = 0;
    const CpFunctionRow* rows = cpFunctionRows(&count);
    for (size_t c = 0; c < sizeof(kClasses) / sizeof(kClasses[0]); ++c) {
        ClassInfo& info = kClasses[c];
        // The parent's prototype becomes the prototype of this one, so a CircleShape finds the
        // "shape" methods by inheritance and gets only the "circleShape" ones itself.
        JS::RootedObject parent(cx, info.parent ? classNamed(info.parent)->proto.get() : baseProto.get());
        JSNative constructor = std::strcmp(info.name, "Body") == 0        ? bodyConstructor
                               : std::strcmp(info.name, "PolyShape") == 0 ? polyShapeConstructor
                                                                          : classConstructor;
        JS::RootedObject proto(cx, JS_InitClass(cx, cp, parent, &info.jsclass, constructor, 0, nullptr,
                                                nullptr, nullptr, nullptr));
        // A class that fails is reported and skipped, and the loop goes on with the next row.
        if (!proto) {
            ScriptingCore::reportPendingException(cx);
            continue;
        }
        info.proto.set(proto);
        // The shared constructor tells its class by the function it was called through.
        info.constructor.set(JS_GetConstructor(cx, proto));
        for (size_t r = 0; r < count; ++r) {
            std::string method;
            if (!startsMember(rows[r].name, info.prefix, &method))
                continue;
            // The flat member's first parameter is the id, which callMember supplies, so the
            // script sees one parameter fewer: a row of length 3 becomes a method of length 2.
            JSFunction* fn =
                js::DefineFunctionWithReserved(cx, proto, method.c_str(), classMethod, rows[r].length - 1,
                                               JSPROP_ENUMERATE | JSPROP_PERMANENT);
            // Stores the row's index for classMethod, which reads the same table, so the index
            // names the same row there.
            if (fn)
                js::SetFunctionNativeReserved(JS_GetFunctionObject(fn), 0,
                                              JS::Int32Value(static_cast<int32_t>(r)));
        }
        if (std::strcmp(info.name, "PolyShape") == 0)
            JS_DefineFunction(cx, proto, "getVerts", polyShapeGetVerts, 0,
                              JSPROP_ENUMERATE | JSPROP_PERMANENT);
        // Arbiters get no destroy, matching classDestroy, which has no free row for their kind.
        if (info.kind != CpKind::Arbiter)
            JS_DefineFunction(cx, proto, "destroy", classDestroy, 0, JSPROP_ENUMERATE | JSPROP_PERMANENT);
    }
}
