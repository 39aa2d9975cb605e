// The hand-written 3D-physics natives: the rigid-body descriptor read from a plain object (for a
// body and for a physics sprite), mesh, convex-hull and height-field shapes from script arrays, a
// script function as a physics object's collision callback, and the world's ray cast with its hit
// as a plain object.
//
// Bullet reads a mesh's corners, a hull's points and a height field's samples through bare
// pointers: every native here measures the script's array against what the engine will read
// before handing its storage over.
#include "jsb_engine_physics3d_manual.h"

#include <memory>
#include <string>

#include "jsb_engine_physics3d_auto.h"
#include "physics3d/PhysicsSprite3D.h"
#include "scripting/js-bindings/manual/jsb_bind_frame.h"
#include "scripting/js-bindings/manual/jsb_failures.h"

namespace {

constexpr unsigned kPhysics3DPlainProperty = JSPROP_ENUMERATE | JSPROP_PERMANENT;

bool physics3dDefineVec3(JSContext* cx, JS::HandleObject object, const char* name, const engine::Vec3& v)
{
    JS::RootedValue value(cx, Vec3_to_jsval(cx, v));
    return !value.isNull() && JS_DefineProperty(cx, object, name, value, kPhysics3DPlainProperty);
}

bool physics3dDefineValue(JSContext* cx, JS::HandleObject object, const char* name, JS::HandleValue value)
{
    return JS_DefineProperty(cx, object, name, value, kPhysics3DPlainProperty);
}

// ---- [Shapes from arrays] -----------------------------------------------------------------------

enum class Physics3DShapeCall { init, create };

// The result of a create, or the engine's verdict of an init.
bool physics3dShapeResult(JSContext* cx, const JS::CallArgs& args, Physics3DShapeCall call, bool built,
                          engine::Physics3DShape* created)
{
    if (call == Physics3DShapeCall::init)
        args.rval().setBoolean(built);
    else
        args.rval().set(jsb_object_to_jsval<engine::Physics3DShape>(cx, created));
    return true;
}

// The this-shape of an init native; null after the failure was reported.
engine::Physics3DShape* physics3dInitThis(JSContext* cx, const JS::CallArgs& args, const char* native)
{
    auto* shape = jsb_get_native_this<engine::Physics3DShape>(args);
    if (!shape)
        jsb_fail_this(cx, __FILE__, __LINE__, native);
    return shape;
}

// (points, count): the array of {x, y, z} and how many of them (or how many triangles of three).
bool physics3dPointsShape(JSContext* cx, unsigned argc, JS::Value* vp, Physics3DShapeCall call, bool mesh,
                          const char* native)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (argc != 2)
        return jsb_fail_no_match(cx, native);
    engine::Physics3DShape* shape = nullptr;
    if (call == Physics3DShapeCall::init) {
        if (!(shape = physics3dInitThis(cx, args, native)))
            return false;
    }
    std::vector<engine::Vec3> points;
    // Null is no points: with a count of 0 it makes an empty hull.
    const bool pointsOk =
        args[0].isNull() || jsval_to_std_vector_Vec3(cx, args[0], &points, kJsbPhysics3DMaxPoints);
    int64_t count = 0;
    bool countOk = false;
    if (mesh) {
        uint32_t triangles = 0;
        countOk = jsval_to_uint32(cx, args[1], &triangles);
        count = triangles;
    } else {
        int32_t hullPoints = 0;
        countOk = jsval_to_int32(cx, args[1], &hullPoints);
        count = hullPoints;
    }
    // A triangle takes three corners, a hull point one: the engine reads that many from the array.
    if (!pointsOk || !countOk || count < 0 || count * (mesh ? 3 : 1) > int64_t(points.size()))
        return jsb_fail_args(cx, __FILE__, __LINE__, native);
    const engine::Vec3* data = points.empty() ? nullptr : points.data();
    if (call == Physics3DShapeCall::init) {
        // A shape keeps the Bullet shape it has: a body built on it holds Bullet's pointer.
        if (shape->getbtShape())
            return physics3dShapeResult(cx, args, call, false, nullptr);
        const bool built = mesh ? shape->initMesh(data, static_cast<int>(count))
                                : shape->initConvexHull(data, static_cast<int>(count));
        return physics3dShapeResult(cx, args, call, built, nullptr);
    }
    engine::Physics3DShape* created =
        mesh ? engine::Physics3DShape::createMesh(data, static_cast<int>(count))
             : engine::Physics3DShape::createConvexHull(data, static_cast<int>(count));
    return physics3dShapeResult(cx, args, call, true, created);
}

bool physics3dHeightfieldShape(JSContext* cx, unsigned argc, JS::Value* vp, Physics3DShapeCall call,
                               const char* native)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (argc != 8 && argc != 9)
        return jsb_fail_no_match(cx, native);
    engine::Physics3DShape* shape = nullptr;
    if (call == Physics3DShapeCall::init) {
        if (!(shape = physics3dInitThis(cx, args, native)))
            return false;
    }
    int32_t width = 0;
    int32_t length = 0;
    std::vector<float> heights;
    float scale = 0.0f;
    float minHeight = 0.0f;
    float maxHeight = 0.0f;
    bool ok = jsval_to_int32(cx, args[0], &width);
    ok = jsval_to_int32(cx, args[1], &length) && ok;
    ok = jsval_to_std_vector_float(cx, args[2], &heights) && ok;
    ok = jsb_to_float(cx, args[3], &scale) && ok;
    ok = jsb_to_float(cx, args[4], &minHeight) && ok;
    ok = jsb_to_float(cx, args[5], &maxHeight) && ok;
    const bool floatData = JS::ToBoolean(args[6]);
    const bool flipQuadEdges = JS::ToBoolean(args[7]);
    const bool diamond = argc == 9 && JS::ToBoolean(args[8]);
    // The engine copies width x length samples from the array's storage: four bytes each as
    // floats, one byte each as 8-bit heights (read from the same float storage).
    const int64_t samples = int64_t(width) * int64_t(length);
    const int64_t available = int64_t(heights.size()) * (floatData ? 1 : int64_t(sizeof(float)));
    if (!ok || width < 0 || length < 0 || samples > available ||
        samples > engine::Physics3DShape::kMaxHeightfieldSamples)
        return jsb_fail_args(cx, __FILE__, __LINE__, native);
    const void* data = heights.empty() ? nullptr : heights.data();
    if (call == Physics3DShapeCall::init) {
        if (shape->getbtShape())
            return physics3dShapeResult(cx, args, call, false, nullptr);
        const bool built = shape->initHeightfield(width, length, data, scale, minHeight, maxHeight, floatData,
                                                  flipQuadEdges, diamond);
        return physics3dShapeResult(cx, args, call, built, nullptr);
    }
    engine::Physics3DShape* created = engine::Physics3DShape::createHeightfield(
        width, length, data, scale, minHeight, maxHeight, floatData, flipQuadEdges, diamond);
    return physics3dShapeResult(cx, args, call, true, created);
}

} // namespace

// ---- [Conversions] ------------------------------------------------------------------------------

bool jsval_to_Physics3DRigidBodyDescriptor(JSContext* cx, JS::HandleValue value,
                                           engine::Physics3DRigidBodyDescriptor* descriptor)
{
    if (!value.isObject())
        return true;
    JS::RootedObject object(cx, &value.toObject());
    JS::RootedValue field(cx);
    if (JS_GetProperty(cx, object, "mass", &field)) {
        if (field.isInt32())
            descriptor->mass = static_cast<float>(field.toInt32());
        else if (field.isDouble())
            descriptor->mass = static_cast<float>(field.toDouble());
        else
            descriptor->mass = 0.0f;
    }
    if (JS_GetProperty(cx, object, "shape", &field)) {
        // Bullet builds the body on the shape's Bullet shape: only a shape that has one counts.
        engine::Physics3DShape* shape = nullptr;
        if (field.isObject() && jsb_to_object<engine::Physics3DShape>(field, &shape) == JsbObjectArg::ok &&
            shape && shape->getbtShape())
            descriptor->shape = shape;
    }
    if (JS_GetProperty(cx, object, "localInertia", &field)) {
        engine::Vec3 inertia(0.0f, 0.0f, 0.0f);
        if (!jsval_to_Vec3(cx, field, &inertia))
            inertia = engine::Vec3(0.0f, 0.0f, 0.0f);
        descriptor->localInertia = inertia;
    }
    if (JS_GetProperty(cx, object, "originalTransform", &field)) {
        engine::Mat4 transform;
        if (!jsval_to_Mat4(cx, field, &transform))
            transform = engine::Mat4();
        descriptor->originalTransform = transform;
    }
    if (JS_GetProperty(cx, object, "disableSleep", &field))
        descriptor->disableSleep = field.isTrue() || (field.isInt32() && field.toInt32() != 0);
    // A property that threw or did not convert leaves its default, not an exception.
    JS_ClearPendingException(cx);
    return true;
}

JS::Value Physics3DCollisionPoint_to_jsval(JSContext* cx,
                                           const engine::Physics3DCollisionInfo::ContactPoint& point)
{
    JS::RootedObject object(cx, JS_NewPlainObject(cx));
    if (!object || !physics3dDefineVec3(cx, object, "localPositionOnA", point.localPositionOnA) ||
        !physics3dDefineVec3(cx, object, "localPositionOnB", point.localPositionOnB) ||
        !physics3dDefineVec3(cx, object, "worldPositionOnA", point.worldPositionOnA) ||
        !physics3dDefineVec3(cx, object, "worldPositionOnB", point.worldPositionOnB) ||
        !physics3dDefineVec3(cx, object, "worldNormalOnB", point.worldNormalOnB))
        return JS::NullValue();
    return JS::ObjectValue(*object);
}

JS::Value Physics3DCollisionInfo_to_jsval(JSContext* cx, const engine::Physics3DCollisionInfo& info)
{
    JS::RootedObject object(cx, JS_NewPlainObject(cx));
    if (!object)
        return JS::NullValue();
    JS::RootedValue objA(cx, jsb_object_to_jsval<engine::Physics3DObject>(cx, info.objA));
    JS::RootedValue objB(cx, jsb_object_to_jsval<engine::Physics3DObject>(cx, info.objB));
    JS::RootedObject points(cx, JS::NewArrayObject(cx, info.collisionPointList.size()));
    if (!points || !physics3dDefineValue(cx, object, "objA", objA) ||
        !physics3dDefineValue(cx, object, "objB", objB))
        return JS::NullValue();
    JS::RootedValue point(cx);
    for (size_t i = 0; i < info.collisionPointList.size(); ++i) {
        point = Physics3DCollisionPoint_to_jsval(cx, info.collisionPointList[i]);
        if (point.isNull() ||
            !JS_DefineElement(cx, points, static_cast<uint32_t>(i), point, JSPROP_ENUMERATE))
            return JS::NullValue();
    }
    JS::RootedValue list(cx, JS::ObjectValue(*points));
    if (!physics3dDefineValue(cx, object, "collisionPointList", list))
        return JS::NullValue();
    return JS::ObjectValue(*object);
}

JS::Value Physics3DRayHit_to_jsval(JSContext* cx, const engine::Physics3DRayHit& hit)
{
    JS::RootedObject object(cx, JS_NewPlainObject(cx));
    if (!object)
        return JS::NullValue();
    // A hit on a Bullet object that no engine object of the world wraps has no hit object.
    JS::RootedValue hitObj(cx);
    if (hit.hitObj)
        hitObj = jsb_object_to_jsval<engine::Physics3DObject>(cx, hit.hitObj);
    if (!physics3dDefineVec3(cx, object, "hitPosition", hit.hitPosition) ||
        !physics3dDefineVec3(cx, object, "hitNormal", hit.hitNormal) ||
        !physics3dDefineValue(cx, object, "hitObj", hitObj))
        return JS::NullValue();
    return JS::ObjectValue(*object);
}

// ---- [Rigid bodies] -----------------------------------------------------------------------------

bool js_engine_physics3d_Physics3DRigidBody_create(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (argc != 1)
        return jsb_fail_no_match(cx, "js_engine_physics3d_Physics3DRigidBody_create");
    engine::Physics3DRigidBodyDescriptor descriptor;
    jsval_to_Physics3DRigidBodyDescriptor(cx, args[0], &descriptor);
    engine::Physics3DRigidBody* body = engine::Physics3DRigidBody::create(&descriptor);
    args.rval().set(jsb_object_to_jsval<engine::Physics3DRigidBody>(cx, body));
    return true;
}

bool js_engine_physics3d_Physics3DRigidBody_init(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    static const char* const native = "js_engine_physics3d_Physics3DRigidBody_init";
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    auto* body = jsb_get_native_this<engine::Physics3DRigidBody>(args);
    if (!body)
        return JSB_FAIL_THIS(cx, native);
    if (argc != 1)
        return jsb_fail_count(cx, native, argc, 1);
    // A second init would leave the first Bullet body, which a world may hold, without its owner.
    if (body->getRigidBody()) {
        args.rval().setBoolean(false);
        return true;
    }
    engine::Physics3DRigidBodyDescriptor descriptor;
    jsval_to_Physics3DRigidBodyDescriptor(cx, args[0], &descriptor);
    args.rval().setBoolean(body->init(&descriptor));
    return true;
}

// ---- [Physics sprites] --------------------------------------------------------------------------

bool js_engine_physics3d_PhysicsSprite3D_create(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    static const char* const native = "js_engine_physics3d_PhysicsSprite3D_create";
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (argc < 2 || argc > 4)
        return jsb_fail_no_match(cx, native);
    std::string path;
    bool ok = jsval_to_std_string(cx, args[0], &path);
    engine::Physics3DRigidBodyDescriptor descriptor;
    jsval_to_Physics3DRigidBodyDescriptor(cx, args[1], &descriptor);
    // A descriptor without a usable shape makes no body: the sprite's component then holds no
    // physics object.
    ok = args[1].isObject() && ok;
    engine::Vec3 translation(0.0f, 0.0f, 0.0f);
    // The all-zero quaternion, which the component takes for no rotation.
    engine::Quaternion rotation(0.0f, 0.0f, 0.0f, 0.0f);
    if (argc >= 3)
        ok = jsval_to_Vec3(cx, args[2], &translation) && ok;
    if (argc == 4)
        ok = jsval_to_Quaternion(cx, args[3], &rotation) && ok;
    if (!ok)
        return jsb_fail_args_of(cx, __FILE__, __LINE__, "js_engine_PhysicsSprite3D_create", native);
    engine::PhysicsSprite3D* sprite =
        engine::PhysicsSprite3D::create(path, &descriptor, translation, rotation);
    args.rval().set(jsb_object_to_jsval<engine::PhysicsSprite3D>(cx, sprite));
    return true;
}

// ---- [Shapes] -----------------------------------------------------------------------------------

bool js_engine_physics3d_Physics3dShape_initMesh(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    return physics3dPointsShape(cx, argc, vp, Physics3DShapeCall::init, true,
                                "js_engine_physics3d_Physics3DShape_initMesh");
}

bool js_engine_physics3d_Physics3dShape_createMesh(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    return physics3dPointsShape(cx, argc, vp, Physics3DShapeCall::create, true,
                                "js_engine_physics3d_Physics3dShape_createMesh");
}

bool js_engine_physics3d_Physics3DShape_initConvexHull(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    return physics3dPointsShape(cx, argc, vp, Physics3DShapeCall::init, false,
                                "js_engine_physics3d_Physics3DShape_initConvexHull");
}

bool js_engine_physics3d_Physics3DShape_createConvexHull(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    return physics3dPointsShape(cx, argc, vp, Physics3DShapeCall::create, false,
                                "js_engine_physics3d_Physics3DShape_createConvexHull");
}

bool js_engine_physics3d_Physics3dShape_initHeightfield(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    return physics3dHeightfieldShape(cx, argc, vp, Physics3DShapeCall::init,
                                     "js_engine_physics3d_Physics3DShape_initHeightfield");
}

bool js_engine_physics3d_Physics3dShape_createHeightfield(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    return physics3dHeightfieldShape(cx, argc, vp, Physics3DShapeCall::create,
                                     "js_engine_physics3d_Physics3DShape_createHeightfield");
}

// ---- [Collision callbacks] ----------------------------------------------------------------------

bool jsb_engine_Physics3DObject_setCollisionCallback(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    static const char* const native = "jsb_engine_Physics3DObject_setCollisionCallback";
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (argc != 2)
        return jsb_fail_no_match(cx, native);
    auto* object = jsb_get_native_this<engine::Physics3DObject>(args);
    if (!object)
        return JSB_FAIL_THIS(cx, native);
    JS::RootedObject target(cx, args[1].isObject() ? &args[1].toObject() : nullptr);
    auto function = std::make_shared<JSFunctionWrapper>(cx, target, args[0]);
    // The world walks its contacts first and calls afterwards, with both objects held: a callback
    // may take objects out of the world or drop its own script object.
    object->setCollisionCallback([function](const engine::Physics3DCollisionInfo& info) {
        JSBCallbackScope scope;
        if (!scope.live())
            return;
        JSContext* cx = scope.cx();
        JS::RootedValueArray<1> argv(cx);
        argv[0].set(Physics3DCollisionInfo_to_jsval(cx, info));
        JS::RootedValue rval(cx);
        scope.invoke(*function, argv, &rval);
    });
    args.rval().setUndefined();
    return true;
}

// ---- [Ray casts] --------------------------------------------------------------------------------

bool js_engine_physics3d_Physics3DWorld_rayCast(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    static const char* const native = "js_engine_physics3d_Physics3DWorld_rayCast";
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    auto* world = jsb_get_native_this<engine::Physics3DWorld>(args);
    if (!world)
        return JSB_FAIL_THIS(cx, native);
    if (argc < 2)
        return jsb_fail_count(cx, native, argc, 2);
    engine::Vec3 start;
    engine::Vec3 end;
    bool ok = jsval_to_Vec3(cx, args[0], &start);
    ok = jsval_to_Vec3(cx, args[1], &end) && ok;
    if (!ok)
        return jsb_fail_args(cx, __FILE__, __LINE__, native);
    // A world made by new has no Bullet world to cast in: it counts as unbound, as for the
    // generated natives of its class.
    if (!jsb_physics3d_world_ready(world))
        return JSB_FAIL_THIS(cx, native);
    engine::Physics3DRayHit hit;
    if (!world->rayCast(start, end, &hit)) {
        args.rval().setBoolean(false);
        return true;
    }
    args.rval().set(Physics3DRayHit_to_jsval(cx, hit));
    return true;
}

// ---- [Registration] -----------------------------------------------------------------------------

void register_all_engine_physics3d_manual(JSContext* cx, JS::HandleObject global)
{
    // Every hand-written native is registered with its class; a game that registers the
    // hand-written part alone still finds jsb.
    JS::RootedObject ns(cx);
    jsb_bind_namespace(cx, global, "jsb", &ns);
}
