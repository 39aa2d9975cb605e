// jsb.PolygonInfo and jsb.AutoPolygon: the polygon-sprite data for scripts. Neither native is a
// reference-counted engine object: each script object owns its native object and its finalizer
// deletes it.
//
// The owned native lives in reserved slot 1 of its script object, not only in its proxy: the
// collector drops the proxies of dying objects before finalizers run, and the runtime's cleanup
// drops every proxy before the last collection, so a finalizer that looked for the proxy would
// find none and leak the native.
#include <cmath>
#include <cstdlib>
#include <new>
#include <string>
#include <typeinfo>

#include "foundation/base/Log.h"
#include "jsb_engine_manual.h"
#include "scene/AutoPolygon.h"
#include "scripting/js-bindings/manual/ScriptingCore.h"
#include "scripting/js-bindings/manual/js_manual_conversions.h"
#include "scripting/js-bindings/manual/jsb_bind_frame.h"
#include "scripting/js-bindings/manual/jsb_frame.h"
#include "scripting/js-bindings/manual/jsb_templates.h"

namespace {

constexpr uint32_t kPolygonOwnedSlot = 1;

void polygonInfoFinalize(JS::GCContext*, JSObject* obj)
{
    delete JS::GetMaybePtrFromReservedSlot<engine::PolygonInfo>(obj, kPolygonOwnedSlot);
}

void autoPolygonFinalize(JS::GCContext*, JSObject* obj)
{
    delete JS::GetMaybePtrFromReservedSlot<engine::AutoPolygon>(obj, kPolygonOwnedSlot);
}

const JSClassOps s_polygonInfoOps = {
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, polygonInfoFinalize, nullptr, nullptr, nullptr};
const JSClassOps s_autoPolygonOps = {
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, autoPolygonFinalize, nullptr, nullptr, nullptr};

constexpr unsigned kPolygonPropertyFlags = JSPROP_ENUMERATE | JSPROP_PERMANENT;

// A new script object of the class registered for T that owns `native` (deleted when the
// allocation of the object fails). Not rooted: the collector decides when the pair goes.
template <class T> JSObject* polygonMakeOwner(JSContext* cx, T* native)
{
    js_type_class_t* typeClass = jsb_find_type_class(typeid(T).name());
    JS::RootedObject jsobj(cx);
    if (typeClass && typeClass->jsclass) {
        JS::RootedObject proto(cx, typeClass->proto);
        jsobj = JS_NewObjectWithGivenProto(cx, typeClass->jsclass, proto);
    }
    if (!jsobj) {
        delete native;
        if (!JS_IsExceptionPending(cx))
            jsb_fail_out_of_memory(cx);
        return nullptr;
    }
    JS::SetReservedSlot(jsobj, kPolygonOwnedSlot, JS::PrivateValue(native));
    jsb_new_proxy(native, jsobj);
    return jsobj;
}

// Script subclasses: the object's own _ctor, when it has one, runs with the constructor's
// arguments.
bool polygonRunCtor(JSContext* cx, JS::HandleObject jsobj, const JS::CallArgs& args)
{
    bool hasCtor = false;
    if (!JS_HasProperty(cx, jsobj, "_ctor", &hasCtor))
        return false;
    if (hasCtor) {
        JS::RootedValue self(cx, JS::ObjectValue(*jsobj));
        ScriptingCore::getInstance()->executeFunctionWithOwner(self, "_ctor", args.length(), args.array());
    }
    return true;
}

template <class T>
void polygonRegister(JSContext* cx, JS::HandleObject ns, const char* name, const JSClassOps* ops,
                     JSNative constructor, const JSPropertySpec* properties, const JSFunctionSpec* functions,
                     const JSFunctionSpec* statics)
{
    // The type registry frees its classes with the runtime, so each start makes its own.
    JSClass* jsclass = jsb_bind_class(name, ops);
    if (!jsclass)
        return;
    JS::RootedObject proto(
        cx, JS_InitClass(cx, ns, nullptr, jsclass, constructor, 0, properties, functions, nullptr, statics));
    if (!proto) {
        jsb_report_pending_exception(cx);
        std::free(jsclass);
        return;
    }
    // A class registered under the name already keeps its record; the registry keeps this one
    // for its prototype (its objects still refer to it) until the cleanup.
    JS::RootedObject noParent(cx);
    if (!jsb_register_class<T>(cx, jsclass, proto, noParent))
        engine::log("jsb: %s is registered already", name);
}

} // namespace

bool js_is_native_obj(JSContext*, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    args.rval().setBoolean(true);
    return true;
}

// ---- [jsb.PolygonInfo] --------------------------------------------------------------------------

bool js_engine_PolygonInfo_constructor(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    auto* info = new (std::nothrow) engine::PolygonInfo();
    if (!info)
        return jsb_fail_out_of_memory(cx);
    JS::RootedObject jsobj(cx, polygonMakeOwner(cx, info));
    if (!jsobj || !polygonRunCtor(cx, jsobj, args))
        return false;
    args.rval().setObject(*jsobj);
    return true;
}

namespace {

// getArea, getTrianglesCount and getVertCount: no arguments, one number of the polygon.
template <class Count>
bool polygonInfoCount(JSContext* cx, uint32_t argc, JS::Value* vp, const char* native, Count count)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    engine::PolygonInfo* info = jsb_get_native_this<engine::PolygonInfo>(args);
    if (!info)
        return JSB_FAIL_THIS(cx, native);
    if (argc != 0)
        return jsb_fail_count(cx, native, argc, 0);
    args.rval().set(count(cx, *info));
    return true;
}

// The rect and filename accessors. A getter whose value cannot be made fails; a setter ignores a
// value that does not convert and leaves the field as it was.
template <class V>
bool polygonInfoRead(JSContext* cx, uint32_t argc, JS::Value* vp, const char* name,
                     V engine::PolygonInfo::*field, JS::Value (*toValue)(JSContext*, const V&))
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    engine::PolygonInfo* info = jsb_get_native_this<engine::PolygonInfo>(args);
    if (!info)
        return jsb_fail_no_native(cx, name);
    JS::RootedValue value(cx, toValue(cx, info->*field));
    if (value.isNull()) {
        if (!JS_IsExceptionPending(cx))
            return jsb_fail_out_of_memory(cx);
        return false;
    }
    args.rval().set(value);
    return true;
}

template <class V>
bool polygonInfoWrite(JSContext* cx, uint32_t argc, JS::Value* vp, const char* name,
                      V engine::PolygonInfo::*field, bool (*fromValue)(JSContext*, JS::HandleValue, V*))
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    engine::PolygonInfo* info = jsb_get_native_this<engine::PolygonInfo>(args);
    if (!info)
        return jsb_fail_no_native(cx, name);
    V value;
    if (fromValue(cx, args.get(0), &value))
        info->*field = value;
    JS_ClearPendingException(cx);
    args.rval().setUndefined();
    return true;
}

} // namespace

bool js_engine_PolygonInfo_getArea(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    return polygonInfoCount(cx, argc, vp, __func__, [](JSContext*, const engine::PolygonInfo& info) {
        return JS::NumberValue(static_cast<double>(info.getArea()));
    });
}

bool js_engine_PolygonInfo_getTrianglesCount(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    return polygonInfoCount(cx, argc, vp, __func__, [](JSContext* context, const engine::PolygonInfo& info) {
        return uint32_to_jsval(context, info.getTrianglesCount());
    });
}

bool js_engine_PolygonInfo_getVertCount(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    return polygonInfoCount(cx, argc, vp, __func__, [](JSContext* context, const engine::PolygonInfo& info) {
        return uint32_to_jsval(context, info.getVertCount());
    });
}

bool js_get_PolygonInfo_rect(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    return polygonInfoRead(cx, argc, vp, __func__, &engine::PolygonInfo::rect, Rect_to_jsval);
}

bool js_set_PolygonInfo_rect(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    return polygonInfoWrite(cx, argc, vp, __func__, &engine::PolygonInfo::rect, jsval_to_Rect);
}

bool js_get_PolygonInfo_filename(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    return polygonInfoRead(cx, argc, vp, __func__, &engine::PolygonInfo::filename, std_string_to_jsval);
}

bool js_set_PolygonInfo_filename(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    return polygonInfoWrite(cx, argc, vp, __func__, &engine::PolygonInfo::filename, jsval_to_std_string);
}

void js_register_engine_PolygonInfo(JSContext* cx, JS::HandleObject ns)
{
    static const JSPropertySpec properties[] = {
        JS_PSG("__nativeObj", js_is_native_obj, kPolygonPropertyFlags),
        JS_PSGS("rect", js_get_PolygonInfo_rect, js_set_PolygonInfo_rect, kPolygonPropertyFlags),
        JS_PSGS("filename", js_get_PolygonInfo_filename, js_set_PolygonInfo_filename, kPolygonPropertyFlags),
        JS_PS_END};
    static const JSFunctionSpec functions[] = {
        JS_FN("getArea", js_engine_PolygonInfo_getArea, 0, kPolygonPropertyFlags),
        JS_FN("getTrianglesCount", js_engine_PolygonInfo_getTrianglesCount, 0, kPolygonPropertyFlags),
        JS_FN("getTriaglesCount", js_engine_PolygonInfo_getTrianglesCount, 0, kPolygonPropertyFlags),
        JS_FN("getVertCount", js_engine_PolygonInfo_getVertCount, 0, kPolygonPropertyFlags), JS_FS_END};
    polygonRegister<engine::PolygonInfo>(cx, ns, "PolygonInfo", &s_polygonInfoOps,
                                         js_engine_PolygonInfo_constructor, properties, functions, nullptr);
}

// ---- [jsb.AutoPolygon] --------------------------------------------------------------------------

bool js_engine_AutoPolygon_constructor(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    std::string file;
    if (!jsval_to_std_string(cx, args.get(0), &file))
        return JSB_FAIL_ARGS(cx, __func__);
    auto* tracer = new (std::nothrow) engine::AutoPolygon(file);
    if (!tracer)
        return jsb_fail_out_of_memory(cx);
    JS::RootedObject jsobj(cx, polygonMakeOwner(cx, tracer));
    if (!jsobj || !polygonRunCtor(cx, jsobj, args))
        return false;
    args.rval().setObject(*jsobj);
    return true;
}

bool js_engine_AutoPolygon_generatePolygon(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (argc < 1 || argc > 4)
        return jsb_fail_no_match(cx, "js_engine_AutoPolygon_generatePolygon");
    std::string file;
    engine::Rect rect = engine::Rect::ZERO;
    double epsilon = 2.0;
    double threshold = 0.05;
    bool ok = jsval_to_std_string(cx, args[0], &file);
    if (argc >= 2)
        ok &= jsval_to_Rect(cx, args[1], &rect);
    if (argc >= 3)
        ok &= JS::ToNumber(cx, args[2], &epsilon) && !std::isnan(epsilon);
    if (argc >= 4)
        ok &= JS::ToNumber(cx, args[3], &threshold) && !std::isnan(threshold);
    if (!ok)
        return JSB_FAIL_ARGS(cx, __func__);
    auto* info = new (std::nothrow) engine::PolygonInfo(engine::AutoPolygon::generatePolygon(
        file, rect, static_cast<float>(epsilon), static_cast<float>(threshold)));
    if (!info) {
        args.rval().setNull();
        return true;
    }
    // Owned by its script object like a constructed one, so that what scripts drop is freed.
    JSObject* jsobj = polygonMakeOwner(cx, info);
    if (!jsobj)
        return false;
    args.rval().setObject(*jsobj);
    return true;
}

void js_register_engine_AutoPolygon(JSContext* cx, JS::HandleObject ns)
{
    static const JSPropertySpec properties[] = {
        JS_PSG("__nativeObj", js_is_native_obj, kPolygonPropertyFlags), JS_PS_END};
    static const JSFunctionSpec statics[] = {
        JS_FN("generatePolygon", js_engine_AutoPolygon_generatePolygon, 1, kPolygonPropertyFlags), JS_FS_END};
    polygonRegister<engine::AutoPolygon>(cx, ns, "AutoPolygon", &s_autoPolygonOps,
                                         js_engine_AutoPolygon_constructor, properties, nullptr, statics);
}
