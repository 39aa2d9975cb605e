// The hand-written natives of the 3D module (see jsb_engine_3d_manual.h).
#include "jsb_engine_3d_manual.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "3d/Animation3D.h"
#include "3d/Bundle3D.h"
#include "3d/Mesh.h"
#include "3d/Sprite3D.h"
#include "3d/Terrain.h"
#include "jsb_engine_3d_auto.h"
#include "renderer/TextureCube.h"
#include "scripting/js-bindings/manual/jsb_bind_frame.h"
#include "scripting/js-bindings/manual/jsb_roots.h"

namespace {

// A number property: false when it cannot be read or converted or is NaN; a missing one leaves
// `out` as it is.
bool optionalNumber(JSContext* cx, JS::HandleObject obj, const char* name, float* out)
{
    JS::RootedValue value(cx);
    // JS_GetProperty succeeds with undefined when the property is absent; it fails only when the
    // read itself does, such as when a getter throws.
    if (!JS_GetProperty(cx, obj, name, &value))
        return false;
    // This test has to come before the conversion: ToNumber turns undefined into NaN, so a missing
    // property would be refused below instead of keeping its default.
    if (value.isUndefined())
        return true;
    double number = 0;
    // ToNumber follows the script rules, so "12" gives 12 and null gives 0, while "abc" gives NaN
    // and is refused.
    if (!JS::ToNumber(cx, value, &number) || std::isnan(number))
        return false;
    *out = static_cast<float>(number);
    return true;
}

} // namespace

// ---- [Terrain descriptions] ---------------------------------------------------------------------

bool jsval_to_DetailMap(JSContext* cx, JS::HandleValue value, engine::Terrain::DetailMap* detailMap)
{
    // null is not an object to isObject, so it is refused here and toObject below is only reached
    // with a real object.
    if (!value.isObject())
        return false;
    JS::RootedObject obj(cx, &value.toObject());
    JS::RootedValue file(cx);
    // Work goes into a copy that is stored back only after both properties have been read. A
    // failure halfway leaves the caller's record as it was, and a missing size keeps the value the
    // caller put there.
    engine::Terrain::DetailMap read = *detailMap;
    if (!JS_GetProperty(cx, obj, "file", &file) || !jsval_to_std_string(cx, file, &read.file) ||
        !optionalNumber(cx, obj, "size", &read.size))
        return false;
    *detailMap = read;
    return true;
}

// Fills a copy of the record in stages: the plain properties first, then the fixed values, then
// the list of detail maps through jsval_to_DetailMap. The copy replaces the caller's record only
// at the end, so a bad last detail map undoes the whole conversion.
bool jsval_to_TerrainData(JSContext* cx, JS::HandleValue value, engine::Terrain::TerrainData* data)
{
    if (!value.isObject())
        return false;
    JS::RootedObject obj(cx, &value.toObject());
    engine::Terrain::TerrainData read = *data;
    JS::RootedValue heightMap(cx);
    JS::RootedValue alphaMap(cx);
    JS::RootedValue chunkSize(cx);
    JS::RootedValue detailMaps(cx);
    if (!JS_GetProperty(cx, obj, "heightMap", &heightMap) ||
        !JS_GetProperty(cx, obj, "alphaMap", &alphaMap) ||
        !JS_GetProperty(cx, obj, "chunkSize", &chunkSize) ||
        !jsval_to_std_string(cx, heightMap, &read.heightMap) ||
        !jsval_to_std_string(cx, alphaMap, &read.alphaMap) ||
        !jsval_to_Size(cx, chunkSize, &read.chunkSize) ||
        !optionalNumber(cx, obj, "mapHeight", &read.mapHeight) ||
        !optionalNumber(cx, obj, "mapScale", &read.mapScale) ||
        !JS_GetProperty(cx, obj, "detailMap", &detailMaps))
        return false;
    // Set whatever the record held before, since the description has no property for it.
    read.skirtHeightRatio = 1.0f;
    // Cleared before the list is looked at, so that a description without detailMap ends with no
    // detail maps even when the record passed in had some.
    read.detailMapAmount = 0;
    // Only undefined counts as absent; an explicit null goes on to the object test and is refused.
    if (!detailMaps.isUndefined()) {
        if (!detailMaps.isObject())
            return false;
        JS::RootedObject list(cx, &detailMaps.toObject());
        uint32_t length = 0;
        if (!JS::GetArrayLength(cx, list, &length))
            return false;
        // The record holds four: a longer list is refused rather than cut.
        if (length > static_cast<uint32_t>(engine::Terrain::kMaxDetailMaps))
            return false;
        for (uint32_t i = 0; i < length; ++i) {
            JS::RootedValue element(cx);
            // Each entry starts from a fresh DetailMap, because jsval_to_DetailMap keeps the
            // present size when the script gives none: without this, an old entry's size would
            // survive. A hole in the list reads as undefined and fails the conversion.
            read.detailMap[i] = engine::Terrain::DetailMap();
            if (!JS_GetElement(cx, list, i, &element) || !jsval_to_DetailMap(cx, element, &read.detailMap[i]))
                return false;
        }
        // Counted only after every element has converted: a list of two fills entries 0 and 1 and
        // gives 2 here.
        read.detailMapAmount = static_cast<int>(length);
    }
    *data = read;
    return true;
}

bool js_engine_Terrain_create(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (argc != 1 && argc != 2)
        return jsb_fail_no_match(cx, __func__);
    engine::Terrain::TerrainData data;
    bool ok = jsval_to_TerrainData(cx, args[0], &data);
    // The crack fix mode used when the script passes only the description; a second argument
    // overwrites it.
    int32_t mode = 1;
    if (argc == 2)
        ok &= jsb_to_int32(cx, args[1], &mode);
    if (!ok)
        return JSB_FAIL_ARGS(cx, __func__);
    engine::Terrain* terrain =
        engine::Terrain::create(data, static_cast<engine::Terrain::CrackFixMode>(mode));
    args.rval().set(jsb_object_to_jsval<engine::Terrain>(cx, terrain));
    return true;
}

bool js_engine_Terrain_getHeightData(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (argc != 0)
        return jsb_fail_no_match(cx, __func__);
    auto* terrain = jsb_get_native_this<engine::Terrain>(args);
    if (!terrain)
        return JSB_FAIL_THIS(cx, __func__);
    args.rval().set(std_vector_float_to_jsval(cx, terrain->getHeightData()));
    return true;
}

// ---- [Sprites, animations, bundles, cube textures] ----------------------------------------------

bool js_engine_Sprite3D_getAABB(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    auto* sprite = jsb_get_native_this<engine::Sprite3D>(args);
    if (!sprite)
        return JSB_FAIL_THIS(cx, __func__);
    if (argc != 0)
        return jsb_fail_no_match(cx, __func__);
    // The box is held by value, so the script gets a snapshot: the result does not follow the
    // sprite when it moves later.
    const engine::AABB box = sprite->getAABB();
    JS::RootedObject obj(cx, JS_NewPlainObject(cx));
    if (!obj)
        return false;
    // Both corners are rooted before either is attached, since making the second one can start a
    // collection that would free or move the first.
    JS::RootedValue min(cx, Vec3_to_jsval(cx, box.min));
    JS::RootedValue max(cx, Vec3_to_jsval(cx, box.max));
    // Permanent but not read-only: a script may assign to min and max, but cannot delete or
    // redefine them.
    if (!JS_DefineProperty(cx, obj, "min", min, JSPROP_ENUMERATE | JSPROP_PERMANENT) ||
        !JS_DefineProperty(cx, obj, "max", max, JSPROP_ENUMERATE | JSPROP_PERMANENT))
        return JSB_FAIL_ARGS(cx, __func__);
    args.rval().setObject(*obj);
    return true;
}

bool js_engine_3d_Animation3D_create(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (argc != 1 && argc != 2)
        return jsb_fail_no_match(cx, __func__);
    std::string file;
    std::string name;
    bool ok = jsval_to_std_string(cx, args[0], &file);
    if (argc == 2)
        ok &= jsval_to_std_string(cx, args[1], &name);
    if (!ok)
        return JSB_FAIL_ARGS(cx, __func__);
    args.rval().set(jsb_object_to_jsval<engine::Animation3D>(cx, engine::Animation3D::create(file, name)));
    return true;
}

bool js_engine_Bundle3D_getTrianglesList(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (argc != 1)
        return jsb_fail_no_match(cx, __func__);
    std::string path;
    if (!jsval_to_std_string(cx, args[0], &path))
        return JSB_FAIL_ARGS(cx, __func__);
    const std::vector<engine::Vec3> points = engine::Bundle3D::getTrianglesList(path);
    // Created at its final length, one element per point; a list without points gives an empty
    // array, not null.
    JS::RootedObject array(cx, JS::NewArrayObject(cx, points.size()));
    if (!array) {
        args.rval().setNull();
        return true;
    }
    for (size_t i = 0; i < points.size(); ++i) {
        // The point is rooted because storing it may allocate, and at that moment nothing else
        // refers to it.
        JS::RootedValue point(cx, Vec3_to_jsval(cx, points[i]));
        if (!JS_SetElement(cx, array, static_cast<uint32_t>(i), point))
            return false;
    }
    args.rval().setObject(*array);
    return true;
}

bool js_engine_CCTextureCube_setTexParameters(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    auto* cube = jsb_get_native_this<engine::TextureCube>(args);
    if (!cube)
        return JSB_FAIL_THIS(cx, __func__);
    if (argc != 4)
        return jsb_fail_count(cx, __func__, argc, 4);
    uint32_t values[4] = {0, 0, 0, 0};
    bool ok = true;
    // All four arguments are converted before the texture is touched, so one bad value leaves its
    // parameters unchanged.
    for (unsigned i = 0; i < 4; ++i)
        ok &= jsb_to_uint32(cx, args[i], &values[i]);
    if (!ok)
        return JSB_FAIL_ARGS(cx, __func__);
    // The values are matched to the fields of TexParams by position, so the script's argument
    // order is the field order of that struct.
    cube->setTexParameters(engine::Texture2D::TexParams{values[0], values[1], values[2], values[3]});
    args.rval().setUndefined();
    return true;
}

// ---- [Asynchronous model loads] -----------------------------------------------------------------

namespace {

// What a load carries to its one callback: the script function and its this object, and the
// caller's parameter, traced until then. A restart of the runtime empties the roots.
struct AsyncLoadCall {
    AsyncLoadCall(JSContext* cx, JS::HandleObject target, JS::HandleValue callback, JS::HandleValue parameter)
        : function(cx, target, callback), param(parameter.get()), live(callback.get())
    {
    }
    JSFunctionWrapper function;
    // May rightly be undefined when the caller passes that, so it cannot tell whether the roots
    // were emptied; that is why the callback has a root of its own below.
    JSBRoot<JS::Value> param;
    // Emptied with every root when the runtime that made the call goes.
    JSBRoot<JS::Value> live;
};

// Runs when the engine ends a load. It first asks whether the call's own runtime is still there,
// then opens a callback scope, and only then makes script values and invokes the function.
void finishAsyncLoad(const std::shared_ptr<AsyncLoadCall>& call, engine::Sprite3D* sprite)
{
    // The callback was checked to be a function when the load began, so undefined here can only
    // mean that the roots were emptied. The scope's own test cannot replace this one: after a
    // restart a new runtime may be live while this call belonged to the old one.
    if (call->live.get().isUndefined())
        return;
    JSBCallbackScope scope;
    if (!scope.live())
        return;
    JSContext* cx = scope.cx();
    // The arguments sit in a rooted array because wrapping the sprite can allocate and so start a
    // collection.
    JS::RootedValueArray<2> argv(cx);
    argv[0].set(jsb_object_to_jsval<engine::Sprite3D>(cx, sprite));
    argv[1].set(call->param.get());
    // Receives what the callback returns, which is then dropped.
    JS::RootedValue rval(cx);
    scope.invoke(call->function, argv, &rval);
}

} // namespace

// Takes (modelPath, callback, target, parameter), or the same with texturePath after modelPath.
// The sprite reaches the script only through the callback, as its first argument, with the
// parameter second.
bool js_engine_Sprite3D_createAsync(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (argc != 4 && argc != 5)
        return jsb_fail_no_match(cx, __func__);
    std::string modelPath;
    std::string texturePath;
    bool ok = jsval_to_std_string(cx, args[0], &modelPath);
    if (argc == 5)
        ok &= jsval_to_std_string(cx, args[1], &texturePath);
    // The last three arguments are the same in both forms, so they are counted from the end: with
    // four arguments the callback is args[1] and the target args[2], with five they are args[2]
    // and args[3].
    JS::HandleValue callback = args[argc - 3];
    JS::HandleValue target = args[argc - 2];
    // The callback must be a function and its this object an object or null: anything else could
    // only fail when the load ends, long after the caller could be told.
    if (!ok || !callback.isObject() || !JS::IsCallable(&callback.toObject()) ||
        !(target.isObject() || target.isNull()))
        return JSB_FAIL_ARGS(cx, __func__);
    JS::RootedObject targetObj(cx, target.isObject() ? &target.toObject() : nullptr);
    // The argument slots are valid only during this native call, so the values move into roots
    // that outlast it. They are shared because the closure below may be copied: each copy then
    // refers to the same roots, which go with the last copy.
    auto call = std::make_shared<AsyncLoadCall>(cx, targetObj, callback, args[argc - 1]);
    // The closure carries all its state, so the engine's user data pointer stays unused and null
    // is passed for it below.
    auto done = [call](engine::Sprite3D* sprite, void*) { finishAsyncLoad(call, sprite); };
    if (argc == 4)
        engine::Sprite3D::createAsync(modelPath, done, nullptr);
    else
        engine::Sprite3D::createAsync(modelPath, texturePath, done, nullptr);
    args.rval().setUndefined();
    return true;
}
