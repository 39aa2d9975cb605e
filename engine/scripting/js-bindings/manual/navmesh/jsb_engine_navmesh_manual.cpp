// The hand-written parts of the navigation-mesh module (see jsb_engine_navmesh_manual.h).
//
// A move callback is held by its agent alone: the script function and its this object live in a
// wrapper the engine callback shares, so the agent's script object is no root of its own and the
// agent goes with its node as any component does; the wrapper goes with it.
#include "jsb_engine_navmesh_manual.h"

#include <cmath>
#include <memory>

#include "jsb_engine_navmesh_auto.h"
#include "scripting/js-bindings/manual/jsb_bind_frame.h"

// Reads the agent settings from a script object over the values already in param, which must not
// be null. A missing or undefined property keeps its old value: {radius: 2} changes the radius
// alone. The work is done on a copy, so a false return leaves param untouched.
bool jsval_to_NavMeshAgentParam(JSContext* cx, JS::HandleValue value, engine::NavMeshAgentParam* param)
{
    if (!value.isObject())
        return false;
    JS::RootedObject obj(cx, &value.toObject());
    // The order ties the names to the arrays below: indexes 0 to 6 go to floats, 7 to 9 to bytes
    // and limits. A new field has to be added at the matching place, and the counts 10 and 7 in
    // the loop adjusted.
    static const char* const names[] = {"radius",
                                        "height",
                                        "maxAcceleration",
                                        "maxSpeed",
                                        "collisionQueryRange",
                                        "pathOptimizationRange",
                                        "separationWeight",
                                        "updateFlags",
                                        "obstacleAvoidanceType",
                                        "queryFilterType"};
    engine::NavMeshAgentParam read = *param;
    float* floats[] = {&read.radius,
                       &read.height,
                       &read.maxAcceleration,
                       &read.maxSpeed,
                       &read.collisionQueryRange,
                       &read.pathOptimizationRange,
                       &read.separationWeight};
    unsigned char* bytes[] = {&read.updateFlags, &read.obstacleAvoidanceType, &read.queryFilterType};
    // The crowd indexes its avoidance settings and its filters with the two types.
    const unsigned limits[] = {256, DT_CROWD_MAX_OBSTAVOIDANCE_PARAMS, DT_CROWD_MAX_QUERY_FILTER_TYPE};
    for (size_t i = 0; i < 10; ++i) {
        JS::RootedValue field(cx);
        if (!JS_GetProperty(cx, obj, names[i], &field))
            return false;
        if (field.isUndefined())
            continue;
        double number = 0;
        // Undefined was skipped above, but null is converted and becomes 0. Text that is no number
        // gives NaN and fails the whole read.
        if (!JS::ToNumber(cx, field, &number) || std::isnan(number))
            return false;
        if (i < 7) {
            *floats[i] = static_cast<float>(number);
            continue;
        }
        uint32_t whole = 0;
        if (!jsval_to_uint32(cx, field, &whole))
            return false;
        // Only the low byte is kept, and the limit is tested on that: 257 becomes 1. For
        // updateFlags the limit of 256 therefore never rejects; for the two types it keeps the
        // index inside the crowd's tables.
        const unsigned byte = whole & 0xffu;
        if (byte >= limits[i - 7])
            return false;
        *bytes[i - 7] = static_cast<unsigned char>(byte);
    }
    *param = read;
    return true;
}

JS::Value offMeshLinkData_to_jsval(JSContext* cx, const engine::OffMeshLinkData& data)
{
    JS::RootedObject obj(cx, JS_NewPlainObject(cx));
    if (!obj)
        return JS::NullValue();
    // Both positions are rooted, because making the second, or defining a property, can trigger a
    // collection.
    JS::RootedValue start(cx, Vec3_to_jsval(cx, data.startPosition));
    JS::RootedValue end(cx, Vec3_to_jsval(cx, data.endPosition));
    if (!JS_DefineProperty(cx, obj, "startPosition", start, JSPROP_ENUMERATE | JSPROP_PERMANENT) ||
        !JS_DefineProperty(cx, obj, "endPosition", end, JSPROP_ENUMERATE | JSPROP_PERMANENT))
        return JS::NullValue();
    return JS::ObjectValue(*obj);
}

// Sends the agent to a destination. With a second argument, the script function is called with the
// agent's script object and a number of seconds whenever the agent runs the callback.
bool jsb_engine_navmesh_NavMeshAgent_move(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    auto* agent = jsb_get_native_this<engine::NavMeshAgent>(args);
    if (!agent)
        return JSB_FAIL_OBJECT(cx, __func__);
    if (argc != 1 && argc != 2)
        return jsb_fail_count_expecting(cx, __func__, argc, "1 or 2");
    engine::Vec3 destination;
    if (!jsval_to_Vec3(cx, args[0], &destination))
        return JSB_FAIL_ARGS(cx, __func__);
    if (argc == 1) {
        agent->move(destination);
        args.rval().setUndefined();
        return true;
    }
    JS::RootedObject self(cx, &args.thisv().toObject());
    auto function = std::make_shared<JSFunctionWrapper>(cx, self, args[1]);
    // The lambda captures the shared pointer by value, so copies of the callback share one
    // wrapper, which is freed with the last of them.
    agent->move(destination, [function](engine::NavMeshAgent* moved, float seconds) {
        // The callback runs outside this native call, so it takes its context from the scope and
        // does nothing when the scope is not live.
        JSBCallbackScope scope;
        if (!scope.live())
            return;
        JSContext* cx = scope.cx();
        JS::RootedValueArray<2> argv(cx);
        argv[0].set(jsb_object_to_jsval<engine::NavMeshAgent>(cx, moved));
        argv[1].setNumber(static_cast<double>(seconds));
        JS::RootedValue rval(cx);
        scope.invoke(*function, argv, &rval);
    });
    args.rval().setUndefined();
    return true;
}
