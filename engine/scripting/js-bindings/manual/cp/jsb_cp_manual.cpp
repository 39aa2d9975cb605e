// The hand-written part of `cp`: cp.Base, body user data, the collision handlers, post-step
// callbacks, arbiter pairs, polygon geometry and the natives the tables name.
//
// Sections: [cp.Base] [Body user data] [Collision handlers] [Post-step callbacks] [Arbiter pairs]
// [Polygon geometry] [Natives the tables name]
#include "jsb_cp_manual.h"

#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "jsb_chipmunk_auto.h"
#include "jsb_cp_classes.h"
#include "jsb_cp_conversions.h"
#include "jsb_cp_handles.h"
#include "jsb_cp_natives.h"
#include "scripting/js-bindings/manual/ScriptingCore.h"
#include "scripting/js-bindings/manual/js_manual_conversions.h"
#include "scripting/js-bindings/manual/jsb_census.h"
#include "scripting/js-bindings/manual/jsb_failures.h"
#include "scripting/js-bindings/manual/jsb_roots.h"

namespace {

// Vertex lists longer than this are refused: the library keeps hulls and polygon sums on the
// stack and in quadratic loops.
constexpr size_t kMaxPolyVertices = 4096;

bool failCount(JSContext* cx)
{
    return JSB_FAIL_LOGGED(cx, jsb_fail_invalid_count_logged);
}
// Says why a handler's arguments were refused: a space, type or function that did not convert, or a
// locked space (the library's handler table may not change while the space steps).
bool refuseHandler(JSContext* cx, const char* function, bool converted, bool functions, cpSpace* space)
{
    if (!converted)
        return JSB_FAIL_CP_REFUSED(cx, function, "the space or a collision type did not convert");
    if (!functions)
        return JSB_FAIL_CP_REFUSED(cx, function, "a phase is neither a function nor null");
    cpjsRefusalClear();
    if (!cpjsUnlocked(space))
        return JSB_FAIL_CP_REFUSED(cx, function, "%s", cpjsRefusal("the space is locked"));
    return true;
}

// ---- [cp.Base] ----------------------------------------------------------------------------------
// A script object around any id. The id sits in a reserved slot; the table binds the object
// weakly, so the object needs no finalizer and never frees what its id names.

const JSClass kBaseClass = {"Base", JSCLASS_HAS_RESERVED_SLOTS(1), nullptr, nullptr, nullptr, nullptr};
JSBRoot<JSObject*> gBasePrototype;

bool baseId(JSContext* cx, JS::HandleValue value, int32_t* id)
{
    double d = 0;
    if (!JS::ToNumber(cx, value, &d) || std::isnan(d))
        return false;
    return jsval_to_int32(cx, value, id);
}

void bindBase(JSObject* object, int32_t id)
{
    if (void* target = cpids::resolveAny(id))
        cpids::bindScriptObject(target, object);
}

bool baseConstructor(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (argc != 1)
        return JSB_FAIL_LOGGED(cx, jsb_fail_cp_base_count);
    int32_t id = 0;
    if (!baseId(cx, args[0], &id))
        return JSB_FAIL_LOGGED(cx, jsb_fail_cp_base_args);
    JS::RootedObject object(cx, JS_NewObjectWithGivenProto(cx, &kBaseClass, gBasePrototype.handle()));
    if (!object)
        return false;
    JS::SetReservedSlot(object, 0, JS::Int32Value(id));
    bindBase(object, id);
    args.rval().setObject(*object);
    return true;
}

bool baseThis(const JS::CallArgs& args, JS::MutableHandleObject out)
{
    if (!args.thisv().isObject())
        return false;
    out.set(&args.thisv().toObject());
    return JS::GetClass(out) == &kBaseClass || jsb_cp_is_physics_object(out);
}

bool baseGetHandle(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    JS::RootedObject self(cx);
    if (!baseThis(args, &self))
        return JSB_FAIL_LOGGED(cx, jsb_fail_cp_this);
    if (argc != 0)
        return JSB_FAIL_LOGGED(cx, jsb_fail_invalid_count_logged);
    args.rval().set(JS::GetReservedSlot(self, 0));
    return true;
}

bool baseSetHandle(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    JS::RootedObject self(cx);
    if (!baseThis(args, &self))
        return JSB_FAIL_LOGGED(cx, jsb_fail_cp_this);
    if (argc != 1)
        return JSB_FAIL_LOGGED(cx, jsb_fail_invalid_count_logged);
    int32_t id = 0;
    if (!baseId(cx, args[0], &id))
        return JSB_FAIL_LOGGED(cx, jsb_fail_cp_parsing);
    const JS::Value old = JS::GetReservedSlot(self, 0);
    if (old.isInt32()) {
        void* previous = cpids::resolveAny(old.toInt32());
        if (previous && cpids::scriptObject(previous) == self)
            cpids::bindScriptObject(previous, nullptr);
    }
    if (jsb_cp_is_physics_object(self))
        jsb_cp_rebind(self, id);
    else
        JS::SetReservedSlot(self, 0, JS::Int32Value(id));
    bindBase(self, id);
    args.rval().setUndefined();
    return true;
}

const JSFunctionSpec kBaseFunctions[] = {
    JS_FN("getHandle", baseGetHandle, 0, JSPROP_ENUMERATE | JSPROP_PERMANENT),
    JS_FN("setHandle", baseSetHandle, 1, JSPROP_ENUMERATE | JSPROP_PERMANENT),
    JS_FS_END,
};

// ---- [Body user data] ---------------------------------------------------------------------------
// Kept by the body's owning script object or in the id table (jsb_cp_body_user_data), rather than
// as a raw pointer in the body the collector cannot see or update.

bool bodyId(JSContext* cx, JS::HandleValue value, cpBody** body)
{
    int32_t id = 0;
    if (!jsval_to_int32(cx, value, &id))
        return false;
    *body = cpids::resolveAs<cpBody>(id);
    return *body != nullptr;
}

bool bodyGetUserData(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (argc != 1)
        return failCount(cx);
    cpBody* body = nullptr;
    if (!bodyId(cx, args[0], &body))
        return JSB_FAIL_CP_REFUSED(cx, "cp.bodyGetUserData",
                                   "argument 1 (body) is not the id of a live body");
    JSObject* data = jsb_cp_body_user_data(body);
    args.rval().set(data ? JS::ObjectValue(*data) : JS::NullValue());
    return true;
}

bool bodySetUserData(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (argc != 2)
        return failCount(cx);
    cpBody* body = nullptr;
    const bool haveBody = bodyId(cx, args[0], &body);
    JS::RootedObject data(cx);
    if (!haveBody || !JS_ValueToObject(cx, args[1], &data))
        return JSB_FAIL_LOGGED(cx, jsb_fail_cp_parse_arguments);
    jsb_cp_set_body_user_data(body, data);
    args.rval().setUndefined();
    return true;
}

// ---- [Collision handlers] -----------------------------------------------------------------------
// One record per space and type pair, so that equal types in two spaces keep their own
// functions. The library's handler keeps pointing at its record; the record holds the script
// functions as roots the collector traces and moves. A pair without script functions (removed,
// or a phase not given) does what the library's default does: it calls the wildcard handlers.

enum Phase { kBegin, kPreSolve, kPostSolve, kSeparate, kPhases };

struct HandlerRecord {
    JS::Heap<JS::Value> functions[kPhases];
    // The object form passes the arbiter and space objects (and the space object as `this`);
    // the function form passes their ids.
    bool objects = false;
    // The space's default handler has no default of its own to fall back on.
    bool isDefault = false;
    // The library's handler, which points back at this record until the record goes.
    cpCollisionHandler* handler = nullptr;
};

using HandlerKey = std::tuple<cpSpace*, cpCollisionType, cpCollisionType>;
// The default handler's key: script types are 32-bit, so no pair can have it.
constexpr cpCollisionType kDefaultType = CP_WILDCARD_COLLISION_TYPE;

std::map<HandlerKey, std::unique_ptr<HandlerRecord>>& handlerRecords()
{
    static auto* records = new std::map<HandlerKey, std::unique_ptr<HandlerRecord>>();
    return *records;
}

// Calls the phase's script function; `called` tells whether the record had one. Begin and
// pre-solve ignore the pair only when the function returns the boolean false, or throws.
bool callPhase(cpArbiter* arbiter, cpSpace* space, void* data, Phase phase, const char* trampoline,
               bool* called)
{
    *called = false;
    auto* record = static_cast<HandlerRecord*>(data);
    ScriptingCore* core = ScriptingCore::getInstance();
    JSContext* cx = core ? core->getGlobalContext() : nullptr;
    // No script runs from inside the collector: a finalizer that takes its shape out of a space
    // ends the shape's contacts without their separate phase.
    if (JS::RuntimeHeapIsBusy() || !record || !cx || record->functions[phase].get().isUndefined())
        return true;
    *called = true;
    JSAutoRealm realm(cx, core->getGlobalObject());
    // The function stays rooted here even when the script removes its handler while it runs.
    JS::RootedValue function(cx, record->functions[phase].get());
    cpids::ArbiterScope scope(arbiter);
    JS::RootedValueArray<2> argv(cx);
    JS::RootedObject self(cx);
    if (record->objects) {
        argv[0].set(jsb_cp_object_for(cx, arbiter, CpKind::Arbiter));
        argv[1].set(jsb_cp_object_for(cx, space, CpKind::Space));
        if (argv[1].isObject())
            self = &argv[1].toObject();
    } else {
        argv[0].setInt32(cpids::idOf(arbiter));
        argv[1].setInt32(cpids::idOf(space));
    }
    JS::RootedValue result(cx);
    if (!JS_CallFunctionValue(cx, self, function, argv, &result)) {
        jsb_fail_cp_callback(cx, __FILE__, __LINE__, trampoline, static_cast<int>(phase));
        jsb_report_pending_exception(cx);
        return false;
    }
    return !(result.isBoolean() && !result.toBoolean());
}

bool isDefaultRecord(void* data)
{
    return data && static_cast<HandlerRecord*>(data)->isDefault;
}

cpBool beginPhase(cpArbiter* arbiter, cpSpace* space, void* data)
{
    bool called = false;
    const bool result = callPhase(arbiter, space, data, kBegin, __func__, &called);
    if (called || isDefaultRecord(data))
        return result;
    const cpBool a = cpArbiterCallWildcardBeginA(arbiter, space);
    const cpBool b = cpArbiterCallWildcardBeginB(arbiter, space);
    return a && b;
}

cpBool preSolvePhase(cpArbiter* arbiter, cpSpace* space, void* data)
{
    bool called = false;
    const bool result = callPhase(arbiter, space, data, kPreSolve, __func__, &called);
    if (called || isDefaultRecord(data))
        return result;
    const cpBool a = cpArbiterCallWildcardPreSolveA(arbiter, space);
    const cpBool b = cpArbiterCallWildcardPreSolveB(arbiter, space);
    return a && b;
}

void postSolvePhase(cpArbiter* arbiter, cpSpace* space, void* data)
{
    bool called = false;
    callPhase(arbiter, space, data, kPostSolve, __func__, &called);
    if (!called && !isDefaultRecord(data)) {
        cpArbiterCallWildcardPostSolveA(arbiter, space);
        cpArbiterCallWildcardPostSolveB(arbiter, space);
    }
}

void separatePhase(cpArbiter* arbiter, cpSpace* space, void* data)
{
    bool called = false;
    callPhase(arbiter, space, data, kSeparate, __func__, &called);
    if (!called && !isDefaultRecord(data)) {
        cpArbiterCallWildcardSeparateA(arbiter, space);
        cpArbiterCallWildcardSeparateB(arbiter, space);
    }
}

bool spaceId(JSContext* cx, JS::HandleValue value, cpSpace** space)
{
    int32_t id = 0;
    if (!jsval_to_int32(cx, value, &id))
        return false;
    *space = cpids::resolveAs<cpSpace>(id);
    return *space != nullptr;
}

bool phaseFunctions(const JS::CallArgs& args, unsigned first)
{
    for (unsigned i = first; i < first + kPhases; ++i) {
        const JS::Value& v = args[i];
        if (!v.isNullOrUndefined() && !(v.isObject() && JS::IsCallable(&v.toObject())))
            return false;
    }
    return true;
}

// Installs (or replaces) the record of a pair, or of the space's default handler.
void installHandler(cpSpace* space, cpCollisionType a, cpCollisionType b, const JS::CallArgs& args,
                    unsigned first, bool objects, bool isDefault)
{
    auto& slot = handlerRecords()[HandlerKey(space, a, b)];
    if (!slot)
        slot = std::make_unique<HandlerRecord>();
    for (unsigned i = 0; i < kPhases; ++i)
        slot->functions[i].set(args[first + i].isObject() ? args[first + i].get() : JS::UndefinedValue());
    slot->objects = objects;
    slot->isDefault = isDefault;
    cpCollisionHandler* handler =
        isDefault ? cpSpaceAddDefaultCollisionHandler(space) : cpSpaceAddCollisionHandler(space, a, b);
    handler->beginFunc = beginPhase;
    handler->preSolveFunc = preSolvePhase;
    handler->postSolveFunc = postSolvePhase;
    handler->separateFunc = separatePhase;
    handler->userData = slot.get();
    slot->handler = handler;
}

// Every record goes with the runtime; spaces that outlive it (their ids stay live) then collide
// as by default.
void dropAllHandlers()
{
    for (auto& entry : handlerRecords()) {
        if (entry.second->handler)
            entry.second->handler->userData = nullptr;
    }
    handlerRecords().clear();
}

void removeHandler(cpSpace* space, cpCollisionType a, cpCollisionType b)
{
    auto& records = handlerRecords();
    // The library matches a pair in either order; so does the record's key.
    auto found = records.find(HandlerKey(space, a, b));
    if (found == records.end())
        found = records.find(HandlerKey(space, b, a));
    if (found != records.end()) {
        cpCollisionHandler* handler = cpSpaceAddCollisionHandler(space, a, b);
        handler->userData = nullptr;
        records.erase(found);
    }
}

// cp.spaceAddCollisionHandler(space, typeA, typeB, begin, preSolve, postSolve, separate): each
// phase a function, or null/undefined for the default.
bool spaceAddCollisionHandler(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (argc != 7)
        return failCount(cx);
    cpSpace* space = nullptr;
    cpCollisionType a = 0, b = 0;
    bool ok = spaceId(cx, args[0], &space);
    ok = jsval_to_cpCollisionType(cx, args[1], &a) && ok;
    ok = jsval_to_cpCollisionType(cx, args[2], &b) && ok;
    if (!ok || !phaseFunctions(args, 3) || cpSpaceIsLocked(space))
        return refuseHandler(cx, "cp.spaceAddCollisionHandler", ok, phaseFunctions(args, 3), space);
    installHandler(space, a, b, args, 3, false, false);
    args.rval().setUndefined();
    return true;
}

bool spaceRemoveCollisionHandler(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (argc != 3)
        return failCount(cx);
    cpSpace* space = nullptr;
    cpCollisionType a = 0, b = 0;
    bool ok = spaceId(cx, args[0], &space);
    ok = jsval_to_cpCollisionType(cx, args[1], &a) && ok;
    ok = jsval_to_cpCollisionType(cx, args[2], &b) && ok;
    if (!ok || cpSpaceIsLocked(space))
        return refuseHandler(cx, "cp.spaceRemoveCollisionHandler", ok, true, space);
    removeHandler(space, a, b);
    args.rval().setUndefined();
    return true;
}

cpSpace* thisSpace(JSContext* cx, const JS::CallArgs& args)
{
    cpSpace* space = static_cast<cpSpace*>(jsb_cp_this_object(args.thisv(), CpKind::Space));
    if (!space)
        JSB_FAIL_LOGGED(cx, jsb_fail_cp_this);
    return space;
}

// space.addCollisionHandler(typeA, typeB, begin, preSolve, postSolve, separate).
bool spaceObjectAddCollisionHandler(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (argc != 6)
        return failCount(cx);
    cpSpace* space = thisSpace(cx, args);
    if (!space)
        return false;
    cpCollisionType a = 0, b = 0;
    bool ok = jsval_to_cpCollisionType(cx, args[0], &a);
    ok = jsval_to_cpCollisionType(cx, args[1], &b) && ok;
    if (!ok || !phaseFunctions(args, 2) || cpSpaceIsLocked(space))
        return refuseHandler(cx, "space.addCollisionHandler", ok, phaseFunctions(args, 2), space);
    installHandler(space, a, b, args, 2, true, false);
    args.rval().setUndefined();
    return true;
}

bool spaceObjectRemoveCollisionHandler(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (argc != 2)
        return failCount(cx);
    cpSpace* space = thisSpace(cx, args);
    if (!space)
        return false;
    cpCollisionType a = 0, b = 0;
    bool ok = jsval_to_cpCollisionType(cx, args[0], &a);
    ok = jsval_to_cpCollisionType(cx, args[1], &b) && ok;
    if (!ok || cpSpaceIsLocked(space))
        return refuseHandler(cx, "space.removeCollisionHandler", ok, true, space);
    removeHandler(space, a, b);
    args.rval().setUndefined();
    return true;
}

// space.setDefaultCollisionHandler(begin, preSolve, postSolve, separate).
bool spaceObjectSetDefaultCollisionHandler(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (argc != 4)
        return failCount(cx);
    cpSpace* space = thisSpace(cx, args);
    if (!space)
        return false;
    if (!phaseFunctions(args, 0) || cpSpaceIsLocked(space))
        return refuseHandler(cx, "space.setDefaultCollisionHandler", true, phaseFunctions(args, 0), space);
    installHandler(space, kDefaultType, kDefaultType, args, 0, true, true);
    args.rval().setUndefined();
    return true;
}

// ---- [Post-step callbacks] ----------------------------------------------------------------------
// Each registration is its own record (the library's key), freed once it has run or when its
// space goes; the function is traced meanwhile (cpTraceSpaceScripts).

struct PostStepRecord {
    cpSpace* space;
    JS::Heap<JS::Value> function;
};

std::multimap<cpSpace*, std::unique_ptr<PostStepRecord>>& postStepRecords()
{
    static auto* records = new std::multimap<cpSpace*, std::unique_ptr<PostStepRecord>>();
    return *records;
}

void runPostStep(cpSpace* space, void*, void* data)
{
    auto& records = postStepRecords();
    std::unique_ptr<PostStepRecord> record;
    auto range = records.equal_range(space);
    for (auto it = range.first; it != range.second; ++it) {
        if (it->second.get() == data) {
            record = std::move(it->second);
            records.erase(it);
            break;
        }
    }
    ScriptingCore* core = ScriptingCore::getInstance();
    JSContext* cx = core ? core->getGlobalContext() : nullptr;
    if (!record || !cx)
        return;
    JSAutoRealm realm(cx, core->getGlobalObject());
    JS::RootedValue function(cx, record->function.get());
    record.reset();
    JS::RootedValue result(cx);
    cpSpaceNotePostStep(space, 1);
    if (!JS_CallFunctionValue(cx, nullptr, function, JS::HandleValueArray::empty(), &result))
        jsb_report_pending_exception(cx);
    cpSpaceNotePostStep(space, -1);
}

// ---- [Arbiter pairs] ----------------------------------------------------------------------------

bool arbiterPair(JSContext* cx, unsigned argc, JS::Value* vp, bool bodies)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (argc != 1)
        return failCount(cx);
    int32_t id = 0;
    cpArbiter* arbiter = jsval_to_int32(cx, args[0], &id) ? cpids::resolveAs<cpArbiter>(id) : nullptr;
    if (!arbiter)
        return JSB_FAIL_CP_REFUSED(cx, bodies ? "cp.arbiterGetBodies" : "cp.arbiterGetShapes",
                                   "argument 1 (arbiter) is not the id of an arbiter of a running callback");
    int32_t first = 0, second = 0;
    if (bodies) {
        cpBody *a = nullptr, *b = nullptr;
        cpArbiterGetBodies(arbiter, &a, &b);
        first = cpids::idOf(a);
        second = cpids::idOf(b);
    } else {
        cpShape *a = nullptr, *b = nullptr;
        cpArbiterGetShapes(arbiter, &a, &b);
        first = cpids::idOf(a);
        second = cpids::idOf(b);
    }
    JS::RootedValueArray<2> pair(cx);
    pair[0].setInt32(first);
    pair[1].setInt32(second);
    JS::RootedObject array(cx, JS::NewArrayObject(cx, pair));
    if (!array)
        return false;
    args.rval().setObject(*array);
    return true;
}

bool arbiterGetBodies(JSContext* cx, unsigned argc, JS::Value* vp)
{
    return arbiterPair(cx, argc, vp, true);
}
bool arbiterGetShapes(JSContext* cx, unsigned argc, JS::Value* vp)
{
    return arbiterPair(cx, argc, vp, false);
}

// ---- [Polygon geometry] -------------------------------------------------------------------------

bool floatArg(JSContext* cx, JS::HandleValue value, cpFloat* out)
{
    double d = 0;
    if (!JS::ToNumber(cx, value, &d))
        return false;
    *out = cpjsNarrow(d);
    return true;
}

bool areaForPoly(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (argc != 1 && argc != 2)
        return failCount(cx);
    std::vector<cpVect> verts;
    cpFloat radius = 0;
    bool ok = jsval_to_array_of_cpvect(cx, args[0], &verts, kMaxPolyVertices);
    if (argc == 2)
        ok = floatArg(cx, args[1], &radius) && ok;
    if (!ok)
        return JSB_FAIL_LOGGED(cx, jsb_fail_cp_parse_array);
    args.rval().set(cpFloat_to_jsval(cpAreaForPoly(static_cast<int>(verts.size()), verts.data(), radius)));
    return true;
}

bool momentForPoly(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (argc != 3 && argc != 4)
        return failCount(cx);
    cpFloat mass = 0, radius = 0;
    std::vector<cpVect> verts;
    cpVect offset = cpvzero;
    bool ok = floatArg(cx, args[0], &mass);
    ok = jsval_to_array_of_cpvect(cx, args[1], &verts, kMaxPolyVertices) && ok;
    ok = jsval_to_cpVect(cx, args[2], &offset) && ok;
    if (argc == 4)
        ok = floatArg(cx, args[3], &radius) && ok;
    if (!ok || verts.empty())
        return JSB_FAIL_LOGGED(cx, jsb_fail_cp_parse_args);
    args.rval().set(cpFloat_to_jsval(
        cpMomentForPoly(mass, static_cast<int>(verts.size()), verts.data(), offset, radius)));
    return true;
}

bool centroidForPoly(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (argc != 1)
        return failCount(cx);
    std::vector<cpVect> verts;
    if (!jsval_to_array_of_cpvect(cx, args[0], &verts, kMaxPolyVertices) || verts.empty())
        return JSB_FAIL_LOGGED(cx, jsb_fail_cp_parse_args);
    args.rval().set(cpVect_to_jsval(cx, cpCentroidForPoly(static_cast<int>(verts.size()), verts.data())));
    return true;
}

// The library has no such function; the call is refused as an error a script can catch.
bool recenterPoly(JSContext* cx, unsigned, JS::Value*)
{
    return JSB_FAIL_CP_REFUSED(cx, "cp.recenterPoly", "the physics library has no such function");
}

bool momentForSegment(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (argc != 3 && argc != 4)
        return failCount(cx);
    int32_t mass = 0;
    cpVect a = cpvzero, b = cpvzero;
    cpFloat radius = 0;
    bool ok = jsval_to_int32(cx, args[0], &mass);
    ok = jsval_to_cpVect(cx, args[1], &a) && ok;
    ok = jsval_to_cpVect(cx, args[2], &b) && ok;
    if (argc == 4)
        ok = floatArg(cx, args[3], &radius) && ok;
    if (!ok)
        return JSB_FAIL_CP_REFUSED(cx, "cp.momentForSegment", "the mass, ends or radius did not convert");
    args.rval().set(cpFloat_to_jsval(cpMomentForSegment(mass, a, b, radius)));
    return true;
}

// Traces the script functions of one space's records or, with no space, those of every space
// without an owning script object bound to it.
void traceRecords(JSTracer* trc, cpSpace* space)
{
    const auto wanted = [space](cpSpace* of) { return space ? of == space : !cpids::boundToOwner(of); };
    for (auto& [key, record] : handlerRecords()) {
        if (!wanted(std::get<0>(key)))
            continue;
        for (auto& function : record->functions)
            JS::TraceEdge(trc, &function, "cp handler function");
    }
    for (auto& [of, record] : postStepRecords()) {
        if (wanted(of))
            JS::TraceEdge(trc, &record->function, "cp post-step function");
    }
}

// The ids' roots, and the script functions of spaces without an owning script object.
void traceTable(JSTracer* trc, void*)
{
    cpids::trace(trc);
    traceRecords(trc, nullptr);
}
void sweepZones(JSTracer* trc, void*)
{
    for (cpSpace* space : cpids::sweep(trc))
        cpForgetSpaceScripts(space);
}

} // namespace

// ---- [Natives the tables name] ------------------------------------------------------------------

bool JSB_cpSpaceAddCollisionHandler(JSContext* cx, unsigned argc, JS::Value* vp)
{
    return spaceAddCollisionHandler(cx, argc, vp);
}
bool JSB_cpSpaceRemoveCollisionHandler(JSContext* cx, unsigned argc, JS::Value* vp)
{
    return spaceRemoveCollisionHandler(cx, argc, vp);
}
bool JSB_cpArbiterGetBodies(JSContext* cx, unsigned argc, JS::Value* vp)
{
    return arbiterGetBodies(cx, argc, vp);
}
bool JSB_cpArbiterGetShapes(JSContext* cx, unsigned argc, JS::Value* vp)
{
    return arbiterGetShapes(cx, argc, vp);
}
bool JSB_cpBodyGetUserData(JSContext* cx, unsigned argc, JS::Value* vp)
{
    return bodyGetUserData(cx, argc, vp);
}
bool JSB_cpBodySetUserData(JSContext* cx, unsigned argc, JS::Value* vp)
{
    return bodySetUserData(cx, argc, vp);
}
bool JSB_cpAreaForPoly(JSContext* cx, unsigned argc, JS::Value* vp)
{
    return areaForPoly(cx, argc, vp);
}
bool JSB_cpMomentForPoly(JSContext* cx, unsigned argc, JS::Value* vp)
{
    return momentForPoly(cx, argc, vp);
}
bool JSB_cpCentroidForPoly(JSContext* cx, unsigned argc, JS::Value* vp)
{
    return centroidForPoly(cx, argc, vp);
}
bool JSB_cpRecenterPoly(JSContext* cx, unsigned argc, JS::Value* vp)
{
    return recenterPoly(cx, argc, vp);
}
bool JSB_cpMomentForSegment(JSContext* cx, unsigned argc, JS::Value* vp)
{
    return momentForSegment(cx, argc, vp);
}
bool JSB_cpSpace_addCollisionHandler(JSContext* cx, unsigned argc, JS::Value* vp)
{
    return spaceObjectAddCollisionHandler(cx, argc, vp);
}
bool JSB_cpSpace_removeCollisionHandler(JSContext* cx, unsigned argc, JS::Value* vp)
{
    return spaceObjectRemoveCollisionHandler(cx, argc, vp);
}
bool JSB_cpSpace_setDefaultCollisionHandler(JSContext* cx, unsigned argc, JS::Value* vp)
{
    return spaceObjectSetDefaultCollisionHandler(cx, argc, vp);
}

bool cpAddPostStepCallback(JSContext* cx, cpSpace* space, JS::HandleValue function)
{
    if (!function.isObject() || !JS::IsCallable(&function.toObject()))
        return JSB_FAIL_CP_REFUSED(cx, "space.addPostStepCallback", "argument 1 is not a function");
    auto record = std::make_unique<PostStepRecord>();
    record->space = space;
    record->function.set(function);
    PostStepRecord* key = record.get();
    postStepRecords().emplace(space, std::move(record));
    cpSpaceAddPostStepCallback(space, runPostStep, key, key);
    return true;
}

void cpForgetSpace(cpSpace* space)
{
    postStepRecords().erase(space);
    auto& records = handlerRecords();
    for (auto it = records.begin(); it != records.end();) {
        if (std::get<0>(it->first) == space)
            it = records.erase(it);
        else
            ++it;
    }
}

void cpTraceSpaceScripts(JSTracer* trc, cpSpace* space)
{
    traceRecords(trc, space);
}

void cpForgetSpaceScripts(cpSpace* space)
{
    // The records stay, without functions, while the library may still pass them to a phase.
    for (auto& [key, record] : handlerRecords()) {
        if (std::get<0>(key) == space) {
            for (auto& function : record->functions)
                function = JS::UndefinedValue();
        }
    }
    postStepRecords().erase(space);
}

void jsb_register_chipmunk(JSContext* cx, JS::HandleObject global)
{
    // Ids and script objects of a runtime mean nothing once it goes: they are dropped while its
    // context still exists.
    static bool cleanupAdded = false;
    if (!cleanupAdded) {
        cleanupAdded = true;
        jsb_add_cleanup_step([] {
            cpids::reset();
            dropAllHandlers();
            postStepRecords().clear();
        });
        census::addCount("cp objects", [] { return static_cast<long>(cpids::liveObjects().total()); });
    }
    JS_AddExtraGCRootsTracer(cx, traceTable, nullptr);
    JS_AddWeakPointerZonesCallback(cx, sweepZones, nullptr);

    JS::RootedObject cp(cx, JS_NewPlainObject(cx));
    JS::RootedValue cpValue(cx, cp ? JS::ObjectValue(*cp) : JS::NullValue());
    JS_SetProperty(cx, global, "cp", cpValue);
    if (!cp)
        return;

    JS::RootedObject baseProto(cx, JS_InitClass(cx, cp, nullptr, &kBaseClass, baseConstructor, 0, nullptr,
                                                kBaseFunctions, nullptr, nullptr));
    gBasePrototype.set(baseProto);
    if (!baseProto)
        jsb_report_pending_exception(cx);

    if (baseProto)
        jsb_cp_register_classes(cx, cp, baseProto);
    jsb_chipmunk_define_functions(cx, cp);
}
