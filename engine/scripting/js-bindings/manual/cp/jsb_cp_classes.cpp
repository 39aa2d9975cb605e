// The `cp` classes: their objects over library ids, the constructors and members taken from the
// class table, queries, iteration and post-step callbacks, finalization, the hand-written methods
// and the registration.
//
// Sections: [Class table and objects] [Members, methods and constructors]
// [Constructors with arguments of their own] [Queries, iteration and post-step callbacks]
// [Finalization] [Methods the class table names] [Registration]
#include "jsb_cp_classes.h"

#include <cctype>
#include <chipmunk/chipmunk_structs.h>
#include <cstring>
#include <jsfriendapi.h>
#include <memory>
#include <string>
#include <vector>

#include "jsb_chipmunk_auto.h"
#include "jsb_cp_conversions.h"
#include "jsb_cp_handles.h"
#include "jsb_cp_natives.h"
#include "scripting/js-bindings/manual/ScriptingCore.h"
#include "scripting/js-bindings/manual/js_manual_conversions.h"
#include "scripting/js-bindings/manual/jsb_failures.h"
#include "scripting/js-bindings/manual/jsb_roots.h"

// ---- [Class table and objects] ------------------------------------------------------------------

namespace {

// Reserved slots of a physics object: its id, whether it owns the library object, the objects it
// was made from (a shape's body, a joint's two bodies), kept alive with it, and the user data a
// script stored in the body it owns (which lives as long as the owner, and so may name it).
enum ObjectSlot { kIdSlot, kOwnedSlot, kMadeFromA, kMadeFromB, kUserDataSlot, kSlotCount };

void finalizeObject(JS::GCContext*, JSObject* object);
void traceObject(JSTracer* trc, JSObject* object);

// The entries are positional, so finalize and trace must stay at the seventh and tenth places.
// Every class registered here points to this one table, which is why both hooks first look at the
// object's own slots and class before they act.
const JSClassOps kClassOps = {nullptr, nullptr,        nullptr, nullptr, nullptr,
                              nullptr, finalizeObject, nullptr, nullptr, traceObject};

// What registration keeps for one class. The address of `jsclass` is the identity of the class:
// `classOf` compares it with the class pointer of an object, so moving or copying a record would
// leave live objects without a class. `proto` and `constructor` are rooted because later calls use
// them from native code.
struct ClassInfo {
    const CpClassRow* row;
    JSClass jsclass;
    JSBRoot<JSObject*> proto;
    JSBRoot<JSObject*> constructor;
};

// Filled once at registration from the class table; the JSClass records must stay where they are.
constexpr size_t kMaxClasses = 32;
// Only the first `gClassCount` records are in use, and the lookups below stop there.
ClassInfo kClasses[kMaxClasses];
size_t gClassCount = 0;

// Gives null for a name that is not registered yet. During registration this means a class can be
// found only once its own record has been started.
ClassInfo* classNamed(const char* name)
{
    for (size_t i = 0; i < gClassCount; ++i) {
        if (std::strcmp(kClasses[i].row->name, name) == 0)
            return &kClasses[i];
    }
    return nullptr;
}

// Doubles as the test for "is this a physics object": any object whose JSClass is not one of the
// registered records gives null. The code calls it before reading reserved slots of objects that
// come from scripts, since the slots of another class would mean something else.
ClassInfo* classOf(JSObject* object)
{
    const JSClass* clasp = JS::GetClass(object);
    for (size_t i = 0; i < gClassCount; ++i) {
        if (&kClasses[i].jsclass == clasp)
            return &kClasses[i];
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
        // The concrete shape type is read from the library's private structure, which is what
        // chipmunk_structs.h is included for. The pointer must therefore be a live shape;
        // `objectForId` gets it from `cpids::resolve` just before.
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
        // The first predicate that accepts the constraint names the class. One that matches none
        // of them still gets a wrapper, of the general Constraint class.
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

// Makes the object and fills its id and ownership slots, but does not tell the handle table about
// it: each caller must follow with `cpids::bindScriptObject`, or the next lookup of the id would
// make a second object. The result is a bare pointer, so it has to be rooted before anything else
// allocates.
JSObject* newObject(JSContext* cx, ClassInfo* info, int32_t id, bool owned)
{
    JS::RootedObject object(cx, JS_NewObjectWithGivenProto(cx, &info->jsclass, info->proto.handle()));
    if (!object)
        return nullptr;
    JS::SetReservedSlot(object, kIdSlot, JS::Int32Value(id));
    JS::SetReservedSlot(object, kOwnedSlot, JS::BooleanValue(owned));
    return object;
}

// The script object of an id: the one bound to it, else a new wrapper that does not own it (or,
// for an orphan whose owner was collected, one that owns it from now on).
JS::Value objectForId(JSContext* cx, int32_t id, CpKind kind)
{
    // A dead id, or one of another kind, becomes a script null here instead of an object that
    // names nothing.
    void* target = cpids::resolve(id, kind);
    if (!target)
        return JS::NullValue();
    // Returning the bound object keeps identity: a script that reads the same body twice gets the
    // same object, with the properties it has set on it.
    if (JSObject* bound = cpids::scriptObject(target))
        return JS::ObjectValue(*bound);
    ClassInfo* info = classFor(target, kind);
    // Read before the wrapper exists, because the answer goes both into its ownership slot and
    // into the binding. Clearing the orphan mark afterwards leaves the new wrapper as the one
    // owner, whose finalization then frees the library object.
    const bool adopt = cpids::isOrphan(target);
    JSObject* wrapper = info ? newObject(cx, info, id, adopt) : nullptr;
    if (!wrapper)
        return JS::NullValue();
    cpids::bindScriptObject(target, wrapper, adopt);
    cpids::setOrphan(target, false);
    return JS::ObjectValue(*wrapper);
}

// ---- [Members, methods and constructors] --------------------------------------------------------

// Physics objects given as arguments travel to the flat members as their ids.
JS::Value argumentForMember(JS::HandleValue value)
{
    // The kind is not checked here. A shape passed where a body is expected still travels as its
    // id, and the flat native refuses it when it resolves the id.
    if (value.isObject() && classOf(&value.toObject()))
        return JS::GetReservedSlot(&value.toObject(), kIdSlot);
    // Objects of the class named Base are not in the class records, so they are known by class
    // name, and their slot 0 is passed on in place of the object.
    if (value.isObject() && std::strcmp(JS::GetClass(&value.toObject())->name, "Base") == 0)
        return JS::GetReservedSlot(&value.toObject(), 0);
    // Numbers, vectors, functions and other plain values reach the native as they are.
    return value;
}

// Calls a flat member with `leading` (the this-object's id, or nothing) and the arguments.
bool callMember(JSContext* cx, const CpFunctionRow& row, const JS::CallArgs& args, const JS::Value* leading,
                JS::MutableHandleValue result)
{
    // Builds a fresh call frame in the layout natives expect: callee, this, then the arguments. A
    // method called with one argument has `argc` 2 and a frame of 4 values: callee, undefined, the
    // id of the this-object, the argument. The frame is a rooted vector since the native may run a
    // collection.
    JS::RootedValueVector vp(cx);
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
    // On failure the native has already reported its error, so false is simply passed up. On
    // success its return value stands in `vp[0]`, where the callee was.
    if (!row.native(cx, argc, vp.begin()))
        return false;
    result.set(vp[0]);
    // Only an int32 from a row that declares a kind is read as an id. A null or undefined result
    // of such a row goes back unchanged, and a plain number from a row marked None stays a number.
    if (row.result != CpKind::None && result.isInt32())
        result.set(objectForId(cx, result.toInt32(), row.result));
    return true;
}

// Accepts an object of any physics class, whatever method is called on it. Whether the kind suits
// the method is settled later, when the id is resolved.
bool thisObject(JSContext* cx, const JS::CallArgs& args, JS::MutableHandleObject out)
{
    if (args.thisv().isObject() && classOf(&args.thisv().toObject())) {
        out.set(&args.thisv().toObject());
        return true;
    }
    return JSB_FAIL_LOGGED(cx, jsb_fail_cp_this);
}

// One native serves all the generated methods. It learns which flat function to call from the row
// index that registration stored in the function object, then passes the id of the this-object as
// the first argument.
bool classMethod(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    JS::RootedObject self(cx);
    if (!thisObject(cx, args, &self))
        return false;
    size_t count = 0;
    const CpFunctionRow* rows = cpFunctionRows(&count);
    // The index is meaningful only while `cpFunctionRows` returns the rows in the same order as it
    // did at registration.
    const int32_t index = js::GetFunctionNativeReserved(&args.callee(), 0).toInt32();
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
    // The row comes from the object's own class, not from the prototype on which `destroy` was
    // found. A class that merely inherits the method and names no free function of its own is
    // refused here.
    const char* freeRow = classOf(self)->row->destroyRow;
    const CpFunctionRow* row = freeRow ? cpFindFunctionRow(freeRow) : nullptr;
    if (!row || argc != 0)
        return JSB_FAIL_LOGGED(cx, jsb_fail_invalid_count_logged);
    const JS::Value id = JS::GetReservedSlot(self, kIdSlot);
    JS::RootedValue result(cx);
    if (!callMember(cx, *row, args, &id, &result))
        return false;
    // Ownership is dropped only after the flat free has succeeded. If it refuses, for instance
    // because of a locked space, the object still owns its library object and finalization can
    // free it later.
    JS::SetReservedSlot(self, kOwnedSlot, JS::BooleanValue(false));
    args.rval().setUndefined();
    return true;
}

// Binds the constructed object to its new library object and keeps the objects it was made from.
bool finishConstruction(JSContext* cx, const JS::CallArgs& args, ClassInfo* info, int32_t id, bool owned)
{
    // Resolving first catches a library call that gave no object before any script object is made
    // for it, and checks that the id has the kind this class stands for.
    void* target = cpids::resolve(id, info->row->kind);
    if (!target)
        return JSB_FAIL_CP_REFUSED(cx, info->row->name, "the library made no object of these arguments");
    JS::RootedObject object(cx, newObject(cx, info, id, owned));
    if (!object)
        return false;
    // Keeps at most the first two physics objects among the arguments, in order. For a joint made
    // from two bodies and an anchor, the bodies go to `kMadeFromA` and `kMadeFromB` and the anchor
    // vector is skipped. Slots that are traced with the object keep those bodies from being
    // collected before what is attached to them.
    unsigned kept = kMadeFromA;
    for (unsigned i = 0; i < args.length() && kept <= kMadeFromB; ++i) {
        if (args[i].isObject() && classOf(&args[i].toObject()))
            JS::SetReservedSlot(object, kept++, args[i]);
    }
    // From here on lookups of the library object give this object, also where `callMember` had
    // bound an intermediate wrapper.
    cpids::bindScriptObject(target, object, owned);
    args.rval().setObject(*object);
    return true;
}

// Shared by the classes that have no constructor native of their own. It finds the class by its
// callee, picks a flat creation function by argument count, calls it without a leading id and lets
// `finishConstruction` bind the result.
bool classConstructor(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    ClassInfo* info = nullptr;
    for (size_t i = 0; i < gClassCount; ++i) {
        if (kClasses[i].constructor.get() == &args.callee())
            info = &kClasses[i];
    }
    // The row whose length is the argument count, else the first (which then refuses the count).
    const CpFunctionRow* row = nullptr;
    // Takes the first row as a fallback and lets a row of matching length replace it. With rows of
    // lengths 2 and 3, three arguments select the second; five arguments leave the first, whose
    // native then reports the wrong count.
    for (const char* const* name = info ? info->row->constructorRows : nullptr; name && *name; ++name) {
        const CpFunctionRow* candidate = cpFindFunctionRow(*name);
        if (!row || candidate->length == argc)
            row = candidate;
    }
    if (!row)
        return JSB_FAIL_LOGGED(cx, jsb_fail_cp_no_constructor);
    JS::RootedValue id(cx);
    if (!callMember(cx, *row, args, nullptr, &id))
        return false;
    // callMember made a wrapper for the new id; the constructed object replaces it as the owner.
    if (id.isObject()) {
        // Takes the bare id back out of the intermediate wrapper. That wrapper was made as a
        // non-owner, so its own finalization leaves the library object alone.
        JS::RootedValue raw(cx, JS::GetReservedSlot(&id.toObject(), kIdSlot));
        return finishConstruction(cx, args, info, raw.toInt32(), true);
    }
    return JSB_FAIL_CP_REFUSED(cx, info->row->name, "the library made no object of these arguments");
}

} // namespace

// ---- [Constructors with arguments of their own] -------------------------------------------------

// new cp.Body(mass, moment): both infinite make a static body, which the object does not own.
bool JSB_cpBody_constructor(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (argc != 2)
        return JSB_FAIL_LOGGED(cx, jsb_fail_invalid_count_logged);
    double mass = 0, moment = 0;
    // Both conversions run whatever the first one gives, and `ok` gathers the results, so one
    // message covers either failure.
    bool ok = JS::ToNumber(cx, args[0], &mass);
    ok = JS::ToNumber(cx, args[1], &moment) && ok;
    if (!ok)
        return JSB_FAIL_CP_REFUSED(cx, "new cp.Body", "the mass or moment is not a number");
    ClassInfo* info = classNamed("Body");
    // Tested on the doubles as the script gave them, before narrowing. (Infinity, Infinity) makes
    // a static body; with only one of them infinite, such as (1, Infinity), the values go on to
    // the mass and moment check.
    if (mass == INFINITY && moment == INFINITY)
        return finishConstruction(cx, args, info, cpids::idOf(cpBodyNewStatic()), false);
    const cpFloat m = cpjsNarrow(mass), i = cpjsNarrow(moment);
    // The refusal text is shared state: it is cleared before the check so that the message below
    // is the one this check left, or the given default, and not one from an earlier call.
    cpjsRefusalClear();
    if (!cpjsMassAndMoment(m, i))
        return JSB_FAIL_CP_REFUSED(cx, "new cp.Body", "%s", cpjsRefusal("mass or moment refused"));
    return finishConstruction(cx, args, info, cpids::idOf(cpBodyNew(m, i)), true);
}

// new cp.PolyShape(body, verts, offset) or (body, verts, transform, radius).
bool JSB_cpPolyShape_constructor(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (argc != 3 && argc != 4)
        return JSB_FAIL_LOGGED(cx, jsb_fail_invalid_count_logged);
    // The body may be given as a script object or directly as an id; both end up as an int32 to
    // resolve. If either step fails `body` stays null, which is why the message further down tests
    // the body first.
    JS::RootedValue bodyArg(cx, argumentForMember(args[0]));
    int32_t bodyId = 0;
    bool ok = jsval_to_int32(cx, bodyArg, &bodyId);
    cpBody* body = ok ? cpids::resolveAs<cpBody>(bodyId) : nullptr;
    std::vector<cpVect> verts;
    ok = jsval_to_array_of_cpvect(cx, args[1], &verts, 4096) && ok;
    cpTransform transform = cpTransformIdentity;
    cpFloat radius = 0;
    // The short form is reduced to the long one: an offset of (5, 0) becomes the identity matrix
    // with `tx` 5 and `ty` 0, and the radius stays 0. After this branch both forms share the same
    // checks and the same library call.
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
    auto finite = [](cpFloat v) { return std::isfinite(v); };
    // Checked before the library sees the numbers, because one NaN or infinite value would spread
    // through the computed hull, its bounds and then the body. A radius of 0 is allowed and gives
    // sharp corners.
    bool numbers = finite(radius) && radius >= 0 && finite(transform.a) && finite(transform.b) &&
                   finite(transform.c) && finite(transform.d) && finite(transform.tx) && finite(transform.ty);
    for (const cpVect& v : verts)
        numbers = numbers && finite(v.x) && finite(v.y);
    // The message picks the first cause that applies: body, conversion, numbers, then an empty
    // list. The order matters since a failed conversion can leave the list empty, and that must
    // not be reported as an empty list.
    if (!ok || !body || !numbers || verts.empty())
        return JSB_FAIL_CP_REFUSED(
            cx, "new cp.PolyShape", "%s",
            !body      ? "argument 1 (body) is not a live body"
            : !ok      ? "the vertices, offset, transform or radius did not convert"
            : !numbers ? "a vertex, the transform or the radius is not finite, or the radius is negative"
                       : "the vertex list is empty");
    // The library applies the transform and builds the convex hull itself, in its own storage, so
    // the local vector may go out of scope after the call.
    cpShape* shape = cpPolyShapeNew(body, static_cast<int>(verts.size()), verts.data(), transform, radius);
    return finishConstruction(cx, args, classNamed("PolyShape"), cpids::idOf(shape), true);
}

// Returns the vertices as one flat array of numbers: three vertices give six elements, with x at
// the even and y at the odd indexes. They are the library's stored ones, with the transform
// applied and reduced to the convex hull, so their number and order can differ from the list given
// to the constructor.
bool JSB_cpPolyShape_getVerts(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    JS::RootedObject self(cx);
    if (!thisObject(cx, args, &self))
        return false;
    cpShape* shape = cpids::resolveAs<cpShape>(JS::GetReservedSlot(self, kIdSlot).toInt32());
    // The method can be called on any physics object, for example through `call`, and the polygon
    // getters below demand a polygon, so the shape type is checked as well as the id.
    if (!shape || shape->klass->type != CP_POLY_SHAPE)
        return JSB_FAIL_CP_REFUSED(cx, "shape.getVerts", "the object names no live polygon shape");
    JS::RootedObject array(cx, JS::NewArrayObject(cx, 0));
    if (!array)
        return false;
    const int count = cpPolyShapeGetCount(shape);
    for (int i = 0; i < count; ++i) {
        const cpVect v = cpPolyShapeGetVert(shape, i);
        JS::RootedValue x(cx, cpFloat_to_jsval(v.x)), y(cx, cpFloat_to_jsval(v.y));
        if (!JS_SetElement(cx, array, 2 * i, x) || !JS_SetElement(cx, array, 2 * i + 1, y))
            return false;
    }
    args.rval().setObject(*array);
    return true;
}

namespace {

// ---- [Queries, iteration and post-step callbacks] -----------------------------------------------

bool defineValue(JSContext* cx, JS::HandleObject object, const char* name, JS::HandleValue value)
{
    // Enumerable and permanent: a script can list and overwrite these properties but not delete
    // them.
    return JS_DefineProperty(cx, object, name, value, JSPROP_ENUMERATE | JSPROP_PERMANENT);
}

// A record's shape is its script object; a miss (no shape) gives null rather than an object
// bound to the null id.
JS::Value queryRecord(JSContext* cx, const cpShape* shape, cpVect point, cpVect second, double number,
                      const char* secondName, const char* numberName, const char* secondAlias,
                      const char* numberAlias)
{
    // The id first: a collection while the record is made may free the shape.
    const int32_t shapeId = cpids::idOf(const_cast<cpShape*>(shape));
    JS::RootedObject record(cx, JS_NewPlainObject(cx));
    if (!record)
        return JS::UndefinedValue();
    // The id is resolved again only now, after the allocation of the record. If a collection freed
    // the shape meanwhile, the id is dead and the property becomes null instead of a dangling
    // pointer being used.
    JS::RootedValue shapeValue(cx, shapeId ? objectForId(cx, shapeId, CpKind::Shape) : JS::NullValue());
    JS::RootedValue pointValue(cx, cpVect_to_jsval(cx, point));
    JS::RootedValue secondValue(cx, cpVect_to_jsval(cx, second));
    JS::RootedValue numberValue(cx, cpFloat_to_jsval(number));
    defineValue(cx, record, "shape", shapeValue);
    defineValue(cx, record, "point", pointValue);
    // The two branches differ only in the order of definition, which is the order a script sees
    // when it enumerates the record: normal before alpha for segments, distance before gradient
    // for points.
    if (std::strcmp(secondName, "normal") == 0) {
        defineValue(cx, record, secondName, secondValue);
        defineValue(cx, record, numberName, numberValue);
    } else {
        defineValue(cx, record, numberName, numberValue);
        defineValue(cx, record, secondName, secondValue);
    }
    // The aliases share the values of the long names. `p` and `point` are the same vector object,
    // so changing its x shows through both, while the number under its short name is a separate
    // copy.
    defineValue(cx, record, "p", pointValue);
    if (secondAlias)
        defineValue(cx, record, secondAlias, secondValue);
    defineValue(cx, record, numberAlias, numberValue);
    return JS::ObjectValue(*record);
}

// The gradient has no short alias, hence the null; the distance is also given as `d`.
JS::Value pointRecord(JSContext* cx, const cpPointQueryInfo& info)
{
    return queryRecord(cx, info.shape, info.point, info.gradient, info.distance, "gradient", "distance",
                       nullptr, "d");
}

// Here both values have a short name: `n` for the normal and `t` for alpha, the fraction of the
// way from start to end at which the hit lies.
JS::Value segmentRecord(JSContext* cx, const cpSegmentQueryInfo& info)
{
    return queryRecord(cx, info.shape, info.point, info.normal, info.alpha, "normal", "alpha", "n", "t");
}

// Resolves the this-object to a live library object of type T. A null result means that an error
// has been reported already, so callers return false without adding one. An object of another kind
// fails here as well, since the id is resolved for T.
template <class T> T* thisAs(JSContext* cx, const JS::CallArgs& args)
{
    JS::RootedObject self(cx);
    if (!thisObject(cx, args, &self))
        return nullptr;
    T* target = cpids::resolveAs<T>(JS::GetReservedSlot(self, kIdSlot).toInt32());
    if (!target)
        JSB_FAIL_CP_REFUSED(cx, "a cp method",
                            "the %s object names no live library object (freed, or never made)",
                            JS::GetClass(self)->name);
    return target;
}

// Leaves `*out` untouched when the conversion fails, so a caller's default survives.
bool floatOf(JSContext* cx, JS::HandleValue value, cpFloat* out)
{
    double d = 0;
    if (!JS::ToNumber(cx, value, &d))
        return false;
    *out = cpjsNarrow(d);
    return true;
}

// Returns a record of the first hit, or null when nothing is hit. The steps keep a fixed order:
// resolve the space, convert, check the lock, query, and only then create script objects.
bool spaceSegmentQueryFirst(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    cpSpace* space = thisAs<cpSpace>(cx, args);
    if (!space)
        return false;
    cpVect a, b;
    cpFloat radius = 0;
    cpShapeFilter filter;
    // `args.get` yields undefined for an absent argument, which is needed because no count check
    // comes first; indexing past the end is not allowed.
    bool ok = jsval_to_cpVect(cx, args.get(0), &a);
    ok = jsval_to_cpVect(cx, args.get(1), &b) && ok;
    ok = floatOf(cx, args.get(2), &radius) && ok;
    ok = jsval_to_cpShapeFilter(cx, args.get(3), &filter) && ok;
    if (!ok)
        return JSB_FAIL_CP_REFUSED(cx, "space.segmentQueryFirst",
                                   "the start, end, radius or filter did not convert");
    cpjsRefusalClear();
    if (!cpjsUnlocked(space))
        return JSB_FAIL_CP_REFUSED(cx, "space.segmentQueryFirst", "%s", cpjsRefusal("the space is locked"));
    cpSegmentQueryInfo info = {};
    bool found = false;
    {
        // The inner block limits the hold to the library call. It has ended by the time the record
        // is built, so no script object is created under it.
        CpPostStepsHeld held(space);
        found = cpSpaceSegmentQueryFirst(space, a, b, radius, filter, &info);
    }
    if (!found) {
        args.rval().setNull();
        return true;
    }
    args.rval().set(segmentRecord(cx, info));
    return true;
}

// Built like `spaceSegmentQueryFirst`, with a point and a maximum distance. A miss gives null, so
// a script tests the result itself and not its `shape`.
bool spacePointQueryNearest(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    cpSpace* space = thisAs<cpSpace>(cx, args);
    if (!space)
        return false;
    cpVect point;
    cpFloat distance = 0;
    cpShapeFilter filter;
    bool ok = jsval_to_cpVect(cx, args.get(0), &point);
    ok = floatOf(cx, args.get(1), &distance) && ok;
    ok = jsval_to_cpShapeFilter(cx, args.get(2), &filter) && ok;
    if (!ok)
        return JSB_FAIL_CP_REFUSED(cx, "space.pointQueryNearest",
                                   "the point, distance or filter did not convert");
    cpjsRefusalClear();
    if (!cpjsUnlocked(space))
        return JSB_FAIL_CP_REFUSED(cx, "space.pointQueryNearest", "%s", cpjsRefusal("the space is locked"));
    cpPointQueryInfo info = {};
    bool found = false;
    {
        CpPostStepsHeld held(space);
        found = cpSpacePointQueryNearest(space, point, distance, filter, &info);
    }
    if (!found) {
        args.rval().setNull();
        return true;
    }
    args.rval().set(pointRecord(cx, info));
    return true;
}

// Measures against this one shape without searching a space, so there is no lock check, and the
// result is a record even when the point lies outside. The distance is negative inside the shape.
bool shapePointQuery(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (argc != 1)
        return JSB_FAIL_LOGGED(cx, jsb_fail_invalid_count_logged);
    cpShape* shape = thisAs<cpShape>(cx, args);
    if (!shape)
        return false;
    cpVect point;
    if (!jsval_to_cpVect(cx, args[0], &point))
        return JSB_FAIL_CP_REFUSED(cx, "shape.pointQuery", "argument 1 (point) is not a vector {x, y}");
    cpPointQueryInfo info = {};
    cpShapePointQuery(shape, point, &info);
    args.rval().set(pointRecord(cx, info));
    return true;
}

// Unlike the space query, a miss does not return null: the library then fills the info with no
// shape, the end point and an alpha of 1, so a script has to test `shape` of the record.
bool shapeSegmentQuery(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (argc != 2 && argc != 3)
        return JSB_FAIL_LOGGED(cx, jsb_fail_invalid_count_logged);
    cpShape* shape = thisAs<cpShape>(cx, args);
    if (!shape)
        return false;
    cpVect a, b;
    // Used when the third argument is left out; only an argument that is really given replaces it.
    cpFloat radius = 10;
    bool ok = jsval_to_cpVect(cx, args[0], &a);
    ok = jsval_to_cpVect(cx, args[1], &b) && ok;
    if (argc == 3)
        ok = floatOf(cx, args[2], &radius) && ok;
    if (!ok)
        return JSB_FAIL_CP_REFUSED(cx, "shape.segmentQuery", "the start, end or radius did not convert");
    cpSegmentQueryInfo info = {};
    cpShapeSegmentQuery(shape, a, b, radius, &info);
    args.rval().set(segmentRecord(cx, info));
    return true;
}

// Iteration: the members are gathered first, as ids, and each one's script object (when it has
// one) is passed to the function, so what the function frees or collects loses no member and
// reaches no freed one.
template <class Member>
bool callForMembers(JSContext* cx, JS::HandleValue function, const std::vector<int32_t>& ids)
{
    JS::RootedValue result(cx), arg(cx);
    for (int32_t id : ids) {
        // Each id is resolved just before its call, since an earlier call may have freed the
        // member. Members without a script object are passed over silently, so the function can
        // run fewer times than there are members.
        JSObject* object = cpids::scriptObject(cpids::resolveAs<Member>(id));
        if (!object)
            continue;
        arg.setObject(*object);
        // An exception thrown by the function ends the iteration at once and is passed to the
        // caller. What the function returns is ignored.
        if (!JS_CallFunctionValue(cx, nullptr, function, JS::HandleValueArray(arg), &result))
            return false;
    }
    return true;
}

// Runs inside the library's own iteration, so it does no more than note the id: calling scripts
// here could change the lists being walked.
template <class Member> void collect(Member* member, void* data)
{
    static_cast<std::vector<int32_t>*>(data)->push_back(cpids::idOf(member));
}
// The body iterators pass the body as an extra first argument; this drops it.
template <class Member> void collectOfBody(cpBody*, Member* member, void* data)
{
    collect(member, data);
}

// Selects, at compile time, the iterator and member type used by `eachMember`.
enum class Each { SpaceShapes, SpaceBodies, SpaceConstraints, BodyShapes, BodyConstraints, BodyArbiters };

// One template for the six iterations: check the function, collect the ids, then call. The space
// variants return before the body part is reached, so the this-object is resolved as a space or as
// a body, not both.
template <Each What> bool eachMember(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (argc != 1)
        return JSB_FAIL_LOGGED(cx, jsb_fail_invalid_count_logged);
    JS::RootedValue function(cx, args[0]);
    if (!function.isObject() || !JS::IsCallable(&function.toObject()))
        return JSB_FAIL_CP_REFUSED(cx, "an each method", "argument 1 is not a function");
    args.rval().setUndefined();
    std::vector<int32_t> ids;
    if constexpr (What == Each::SpaceShapes || What == Each::SpaceBodies || What == Each::SpaceConstraints) {
        cpSpace* space = thisAs<cpSpace>(cx, args);
        if (!space)
            return false;
        // Lasts until the end of the enclosing block. The script function is called after that,
        // when the library has left its iteration and the hold is gone.
        CpPostStepsHeld held(space);
        if constexpr (What == Each::SpaceShapes)
            cpSpaceEachShape(space, collect<cpShape>, &ids);
        else if constexpr (What == Each::SpaceBodies)
            cpSpaceEachBody(space, collect<cpBody>, &ids);
        else
            cpSpaceEachConstraint(space, collect<cpConstraint>, &ids);
    }
    if constexpr (What == Each::SpaceShapes)
        return callForMembers<cpShape>(cx, function, ids);
    if constexpr (What == Each::SpaceBodies)
        return callForMembers<cpBody>(cx, function, ids);
    if constexpr (What == Each::SpaceConstraints)
        return callForMembers<cpConstraint>(cx, function, ids);
    cpBody* body = thisAs<cpBody>(cx, args);
    if (!body)
        return false;
    if constexpr (What == Each::BodyShapes) {
        cpBodyEachShape(body, collectOfBody<cpShape>, &ids);
        return callForMembers<cpShape>(cx, function, ids);
    } else if constexpr (What == Each::BodyConstraints) {
        cpBodyEachConstraint(body, collectOfBody<cpConstraint>, &ids);
        return callForMembers<cpConstraint>(cx, function, ids);
    } else {
        // Arbiters have no objects of their own: each gets a wrapper whose id lives only for this
        // iteration, in which the body's space is neither stepped nor freed (the space's
        // arbiters are its memory).
        std::vector<cpArbiter*> arbiters;
        // The arbiters are copied out before anything is created for them, so no script object is
        // allocated while the library walks the body's list.
        cpBodyEachArbiter(
            body,
            [](cpBody*, cpArbiter* a, void* d) { static_cast<std::vector<cpArbiter*>*>(d)->push_back(a); },
            &arbiters);
        // Declared outside the loop so that the scopes last until the function returns. Inside the
        // loop each would end at once, and the ids would be dead before `callForMembers` resolves
        // them.
        std::vector<std::unique_ptr<cpids::ArbiterScope>> scopes;
        for (cpArbiter* arbiter : arbiters) {
            scopes.push_back(std::make_unique<cpids::ArbiterScope>(arbiter));
            ids.push_back(cpids::idOf(arbiter));
            JS::RootedValue wrapper(cx, objectForId(cx, ids.back(), CpKind::Arbiter));
            (void)wrapper;
        }
        // Null for a body that is in no space; there is then nothing to mark.
        cpSpace* space = cpBodyGetSpace(body);
        if (space)
            cpSpaceNotePostStep(space, 1);
        // The result is kept in a variable so that the mark is taken back on failure too. An early
        // return here would leave the space refusing to be stepped or freed.
        const bool ok = callForMembers<cpArbiter>(cx, function, ids);
        if (space)
            cpSpaceNotePostStep(space, -1);
        return ok;
    }
}

bool spaceAddPostStepCallback(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (argc != 1)
        return JSB_FAIL_LOGGED(cx, jsb_fail_invalid_count_logged);
    cpSpace* space = thisAs<cpSpace>(cx, args);
    // Both failures have been reported by the function that found them, so they share one return.
    if (!space || !cpAddPostStepCallback(cx, space, args[0]))
        return false;
    args.rval().setUndefined();
    return true;
}

// arbiter.getBodies() and getShapes(): the pair as objects, in the order of the running handler.
template <bool Bodies> bool arbiterPairObjects(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (argc != 0)
        return JSB_FAIL_LOGGED(cx, jsb_fail_invalid_count_logged);
    cpArbiter* arbiter = thisAs<cpArbiter>(cx, args);
    if (!arbiter)
        return false;
    JS::RootedValueArray<2> pair(cx);
    // Each object goes into the rooted pair before the next is made, because making the second may
    // run a collection. A side whose id no longer resolves is null in the array, so the length
    // stays 2.
    if constexpr (Bodies) {
        cpBody *a = nullptr, *b = nullptr;
        cpArbiterGetBodies(arbiter, &a, &b);
        pair[0].set(objectForId(cx, cpids::idOf(a), CpKind::Body));
        pair[1].set(objectForId(cx, cpids::idOf(b), CpKind::Body));
    } else {
        cpShape *a = nullptr, *b = nullptr;
        cpArbiterGetShapes(arbiter, &a, &b);
        pair[0].set(objectForId(cx, cpids::idOf(a), CpKind::Shape));
        pair[1].set(objectForId(cx, cpids::idOf(b), CpKind::Shape));
    }
    JS::RootedObject array(cx, JS::NewArrayObject(cx, pair));
    if (!array)
        return false;
    args.rval().setObject(*array);
    return true;
}

// ---- [Finalization] -----------------------------------------------------------------------------

// An owning object frees its library object, at once or as soon as nothing holds it any more.
void finalizeObject(JS::GCContext*, JSObject* object)
{
    // Wrappers that merely name a library object end here, and the library object lives on. Slots
    // start out undefined, so an object that was never fully set up counts as a non-owner too.
    if (!JS::GetReservedSlot(object, kOwnedSlot).isTrue())
        return;
    ClassInfo* info = classOf(object);
    void* target =
        info ? cpids::resolve(JS::GetReservedSlot(object, kIdSlot).toInt32(), info->row->kind) : nullptr;
    if (target) // else freed already (destroy, a flat free, or its space)
        cpjsOwnerCollected(target, info->row->kind);
}

// A space's owning object holds the script functions its handlers and post-step callbacks call,
// so that a function naming the space (or what holds it) keeps nothing alive by itself.
void traceObject(JSTracer* trc, JSObject* object)
{
    // Tracing through the owner alone ties the life of these functions to the space's script
    // object: once that is unreachable, a cycle from a function back to the space can be collected
    // as a whole.
    if (!JS::GetReservedSlot(object, kOwnedSlot).isTrue())
        return;
    ClassInfo* info = classOf(object);
    if (info && info->row->kind == CpKind::Space) {
        if (auto* space = cpids::resolveAs<cpSpace>(JS::GetReservedSlot(object, kIdSlot).toInt32()))
            cpTraceSpaceScripts(trc, space);
    }
}

// Turns a flat name into a method name: with the prefix `body`, `bodyGetMass` gives `getMass`. The
// letter after the prefix must be a capital, so a longer word that merely begins with the prefix
// does not match. Creation and freeing functions are left out, since they are reached through
// constructors and `destroy`.
bool startsMember(const char* name, const char* prefix, std::string* method)
{
    const size_t n = std::strlen(prefix);
    if (std::strncmp(name, prefix, n) != 0 || !std::isupper(static_cast<unsigned char>(name[n])))
        return false;
    const char* rest = name + n;
    if (std::strncmp(rest, "New", 3) == 0 || std::strcmp(rest, "Free") == 0 ||
        std::strcmp(rest, "Destroy") == 0)
        return false;
    *method = rest;
    (*method)[0] = static_cast<char>(std::tolower(static_cast<unsigned char>((*method)[0])));
    return true;
}

} // namespace

JS::Value jsb_cp_object_for(JSContext* cx, void* object, CpKind kind)
{
    // The pointer is turned into an id first, so native code gets the same object that scripts
    // already hold for it, or a new wrapper if there is none.
    return objectForId(cx, cpids::idFor(object, kind), kind);
}

// Null for an unknown class name, and also for a class whose registration failed, as its root was
// not set.
JSObject* jsb_cp_prototype(const char* className)
{
    ClassInfo* info = classNamed(className);
    return info ? info->proto.get() : nullptr;
}

// Null covers three cases: not a physics object, a dead id, or an id of another kind. No error is
// reported, so that is left to the caller.
void* jsb_cp_this_object(JS::HandleValue thisValue, CpKind kind)
{
    if (!thisValue.isObject() || !classOf(&thisValue.toObject()))
        return nullptr;
    return cpids::resolve(JS::GetReservedSlot(&thisValue.toObject(), kIdSlot).toInt32(), kind);
}

bool jsb_cp_is_physics_object(JSObject* object)
{
    return classOf(object) != nullptr;
}

// Points an existing object at another id as a non-owner, so its finalization frees nothing. The
// user data is dropped because it belonged to the former body. Only the slots change: the binding
// in the handle table is not touched here.
void jsb_cp_rebind(JSObject* object, int32_t id)
{
    JS::SetReservedSlot(object, kIdSlot, JS::Int32Value(id));
    JS::SetReservedSlot(object, kOwnedSlot, JS::BooleanValue(false));
    JS::SetReservedSlot(object, kUserDataSlot, JS::UndefinedValue());
}

namespace {

// The script object owning the library object, or null.
JSObject* ownerOf(void* object)
{
    // The class test comes before the slot is read, because the bound object may be of a class
    // unknown to this table, whose slots hold other things.
    JSObject* bound = cpids::scriptObject(object);
    return bound && classOf(bound) && JS::GetReservedSlot(bound, kOwnedSlot).isTrue() ? bound : nullptr;
}

} // namespace

// The data lives in one of two places, and the choice must match `jsb_cp_set_body_user_data`: in
// the owner's slot when a script object owns the body, otherwise in the handle table.
JSObject* jsb_cp_body_user_data(cpBody* body)
{
    if (JSObject* owner = ownerOf(body)) {
        const JS::Value data = JS::GetReservedSlot(owner, kUserDataSlot);
        return data.isObject() ? &data.toObject() : nullptr;
    }
    return cpids::userData(body);
}

void jsb_cp_set_body_user_data(cpBody* body, JSObject* data)
{
    if (JSObject* owner = ownerOf(body)) {
        // In the slot the data is an ordinary reference of the owner, so data that refers back to
        // its body forms a cycle the collector can free.
        JS::SetReservedSlot(owner, kUserDataSlot, data ? JS::ObjectValue(*data) : JS::UndefinedValue());
        data = nullptr;
    }
    // Runs in both cases. With an owner `data` is null by now, which clears the table's entry, so
    // the two places do not hold different values for one body.
    cpids::setUserData(body, data);
}

// ---- [Methods the class table names] ------------------------------------------------------------

bool JSB_cpSpace_segmentQueryFirst(JSContext* cx, unsigned argc, JS::Value* vp)
{
    // The functions from here to the registration only forward. The natives and templates they
    // call are local to this source file, so these give them names that a table elsewhere can
    // refer to.
    return spaceSegmentQueryFirst(cx, argc, vp);
}
bool JSB_cpSpace_pointQueryNearest(JSContext* cx, unsigned argc, JS::Value* vp)
{
    return spacePointQueryNearest(cx, argc, vp);
}
bool JSB_cpSpace_eachShape(JSContext* cx, unsigned argc, JS::Value* vp)
{
    return eachMember<Each::SpaceShapes>(cx, argc, vp);
}
bool JSB_cpSpace_eachBody(JSContext* cx, unsigned argc, JS::Value* vp)
{
    return eachMember<Each::SpaceBodies>(cx, argc, vp);
}
bool JSB_cpSpace_eachConstraint(JSContext* cx, unsigned argc, JS::Value* vp)
{
    return eachMember<Each::SpaceConstraints>(cx, argc, vp);
}
bool JSB_cpSpace_addPostStepCallback(JSContext* cx, unsigned argc, JS::Value* vp)
{
    return spaceAddPostStepCallback(cx, argc, vp);
}
bool JSB_cpBody_eachShape(JSContext* cx, unsigned argc, JS::Value* vp)
{
    return eachMember<Each::BodyShapes>(cx, argc, vp);
}
bool JSB_cpBody_eachConstraint(JSContext* cx, unsigned argc, JS::Value* vp)
{
    return eachMember<Each::BodyConstraints>(cx, argc, vp);
}
bool JSB_cpBody_eachArbiter(JSContext* cx, unsigned argc, JS::Value* vp)
{
    return eachMember<Each::BodyArbiters>(cx, argc, vp);
}
bool JSB_cpShape_pointQuery(JSContext* cx, unsigned argc, JS::Value* vp)
{
    return shapePointQuery(cx, argc, vp);
}
bool JSB_cpShape_segmentQuery(JSContext* cx, unsigned argc, JS::Value* vp)
{
    return shapeSegmentQuery(cx, argc, vp);
}
bool JSB_cpArbiter_getBodies(JSContext* cx, unsigned argc, JS::Value* vp)
{
    // The template argument chooses between the pair of bodies (true) and the pair of shapes
    // (false).
    return arbiterPairObjects<true>(cx, argc, vp);
}
bool JSB_cpArbiter_getShapes(JSContext* cx, unsigned argc, JS::Value* vp)
{
    return arbiterPairObjects<false>(cx, argc, vp);
}

// ---- [Registration] -----------------------------------------------------------------------------

void jsb_cp_register_classes(JSContext* cx, JS::HandleObject cp, JS::HandleObject baseProto)
{
    size_t count = 0;
    const CpFunctionRow* rows = cpFunctionRows(&count);
    size_t classCount = 0;
    const CpClassRow* classRows = cpClassRows(&classCount);
    // Starting from zero makes a repeated registration refill the records from the first one.
    gClassCount = 0;
    // The second condition guards the fixed array: table rows beyond `kMaxClasses` are not
    // registered, so the constant has to grow with the table.
    for (size_t c = 0; c < classCount && c < kMaxClasses; ++c) {
        // Counted before anything can fail, so a class that does not initialize still keeps its
        // record and the later ones move no address.
        ClassInfo& info = kClasses[gClassCount++];
        info.row = &classRows[c];
        // Foreground finalization is required because the finalizer works on the handle table and
        // the physics library, which must not be entered from a background collection thread.
        info.jsclass = {info.row->name, JSCLASS_HAS_RESERVED_SLOTS(kSlotCount) | JSCLASS_FOREGROUND_FINALIZE,
                        &kClassOps,     nullptr,
                        nullptr,        nullptr};
        // The parent is looked up among the classes handled so far, so the table must list a
        // parent before its children. A row without a parent derives from `baseProto`.
        JS::RootedObject parent(cx, info.row->parent ? classNamed(info.row->parent)->proto.get()
                                                     : baseProto.get());
        JSNative constructor = info.row->constructorNative ? info.row->constructorNative : classConstructor;
        JS::RootedObject proto(cx, JS_InitClass(cx, cp, parent, &info.jsclass, constructor, 0, nullptr,
                                                nullptr, nullptr, nullptr));
        // One failed class is reported and skipped, and the remaining ones are still registered.
        if (!proto) {
            jsb_report_pending_exception(cx);
            continue;
        }
        info.proto.set(proto);
        // The shared constructor tells its class by the function it was called through.
        info.constructor.set(JS_GetConstructor(cx, proto));
        // Goes through all the flat functions for each class and defines those whose name starts
        // with the class's prefix. Functions of a parent's prefix are not repeated: they are
        // reached through the prototype chain.
        for (size_t r = 0; r < count; ++r) {
            std::string method;
            if (!startsMember(rows[r].name, info.row->prefix, &method))
                continue;
            // The length is one less than that of the flat function, whose first argument, the id,
            // is supplied by `classMethod`. A flat function of length 2 thus shows as a method of
            // length 1.
            JSFunction* fn =
                js::DefineFunctionWithReserved(cx, proto, method.c_str(), classMethod, rows[r].length - 1,
                                               JSPROP_ENUMERATE | JSPROP_PERMANENT);
            if (fn)
                js::SetFunctionNativeReserved(JS_GetFunctionObject(fn), 0,
                                              JS::Int32Value(static_cast<int32_t>(r)));
        }
        // The list ends at the row with a null name, and a null list means the class has no
        // hand-written methods.
        for (const CpMethodRow* m = info.row->methods; m && m->name; ++m)
            JS_DefineFunction(cx, proto, m->name, m->native, m->length, JSPROP_ENUMERATE | JSPROP_PERMANENT);
        if (info.row->destroyRow)
            JS_DefineFunction(cx, proto, "destroy", classDestroy, 0, JSPROP_ENUMERATE | JSPROP_PERMANENT);
    }
}
