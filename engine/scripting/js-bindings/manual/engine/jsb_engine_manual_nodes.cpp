// Hand-written natives of the node classes and their neighbours: script retain and release, the
// node setters that take a value object or separate numbers, pause and resume that cover script
// schedules too, world-space conversion, tile arrays and flags, the touch list of a touch event,
// layer and clipping-node initialisers, the forms of new cc.Sprite its constructor does itself,
// menus from argument lists, TrueType labels, batch-node children, camera projections and
// cc.EventKeyboard.
//
// Sections: [REFERENCES] [NODE] [TILES AND TOUCHES] [MENUS] [NODE FAMILY] [CONSTRUCTORS] [LABELS]
// [CAMERA] [KEYBOARD EVENTS]
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <iterator>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

#include <jsfriendapi.h>

#include "director/Director.h"
#include "engine_specifics.h"
#include "foundation/base/AutoreleasePool.h"
#include "foundation/base/Log.h"
#include "foundation/base/Value.h"
#include "foundation/events/EventKeyboard.h"
#include "foundation/events/EventTouch.h"
#include "foundation/events/Touch.h"
#include "jsb_engine_auto.h"
#include "jsb_engine_manual.h"
#include "renderer/GLStateCache.h"
#include "scene/Camera.h"
#include "scene/ClippingNode.h"
#include "scene/FontAtlasCache.h"
#include "scene/Label.h"
#include "scene/Layer.h"
#include "scene/Menu.h"
#include "scene/MenuItem.h"
#include "scene/Node.h"
#include "scene/Sprite.h"
#include "scene/SpriteBatchNode.h"
#include "scene/tilemaps/TMXLayer.h"
#include "scripting/js-bindings/manual/ScriptingCore.h"
#include "scripting/js-bindings/manual/js_manual_conversions.h"
#include "scripting/js-bindings/manual/jsb_bind_frame.h"
#include "scripting/js-bindings/manual/jsb_frame.h"
#include "scripting/js-bindings/manual/jsb_lookups.h"
#include "scripting/js-bindings/manual/jsb_name_keys.h"
#include "scripting/js-bindings/manual/jsb_report.h"
#include "scripting/js-bindings/manual/jsb_templates.h"

namespace {

// Converts one argument unless an earlier conversion left an exception pending: every argument
// is converted even after one failed, but scripts never run under a pending exception.
template <class T>
bool nodesConvert(JSContext* cx, bool (*convert)(JSContext*, JS::HandleValue, T*), JS::HandleValue value,
                  T* out)
{
    return !JS_IsExceptionPending(cx) && convert(cx, value, out);
}

bool nodesToNumber(JSContext* cx, JS::HandleValue value, double* out)
{
    return JS::ToNumber(cx, value, out);
}

} // namespace

// ---- [REFERENCES] -------------------------------------------------------------------------------

namespace {

// The retains scripts have made and not yet released, per object. A release is taken only against
// one of them: a script that releases what it never retained would otherwise free an object that
// its parent, an action or the autorelease pool still holds. An object retained here cannot go
// before its release, so no entry outlives its object.
std::unordered_map<const engine::Ref*, uint32_t>& nodesScriptRetains()
{
    static std::unordered_map<const engine::Ref*, uint32_t> retains;
    return retains;
}

} // namespace

bool js_engine_retain(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    engine::Ref* ref = jsb_get_native_this<engine::Ref>(args);
    if (!ref)
        return JSB_FAIL_THIS(cx, __func__);
    try {
        ++nodesScriptRetains()[ref];
    } catch (const std::exception&) {
        return jsb_fail_out_of_memory(cx);
    }
    ref->retain();
    args.rval().setUndefined();
    return true;
}

bool js_engine_release(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    engine::Ref* ref = jsb_get_native_this<engine::Ref>(args);
    if (!ref)
        return JSB_FAIL_THIS(cx, __func__);
    auto& retains = nodesScriptRetains();
    const auto retained = retains.find(ref);
    // Also the last reference of an object the autorelease pool still owes a release to: dropping
    // it here would leave the pool a freed object to release at the end of the frame.
    if (retained == retains.end() ||
        (ref->getReferenceCount() == 1 && engine::PoolManager::getInstance()->isObjectInPools(ref)))
        return JSB_FAIL_LOGGED(cx, jsb_fail_unmatched_release);
    if (--retained->second == 0)
        retains.erase(retained);
    ref->release();
    args.rval().setUndefined();
    return true;
}

// ---- [NODE] -------------------------------------------------------------------------------------

namespace {

// setPosition, setAnchorPoint and setContentSize: (value object) or its two numbers.
template <class V>
bool nodesSetPair(JSContext* cx, uint32_t argc, JS::Value* vp,
                  bool (*convert)(JSContext*, JS::HandleValue, V*), void (engine::Node::*setter)(const V&))
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    engine::Node* node = jsb_get_native_this<engine::Node>(args);
    if (!node)
        return jsb_fail_invalid_object(cx);
    V value;
    if (argc == 2) {
        double first = 0.0;
        double second = 0.0;
        bool ok = nodesConvert(cx, nodesToNumber, args[0], &first);
        ok &= nodesConvert(cx, nodesToNumber, args[1], &second);
        if (!ok)
            return JSB_FAIL_LOGGED(cx, jsb_fail_processing);
        value = V(static_cast<float>(first), static_cast<float>(second));
    } else if (argc == 1) {
        if (!convert(cx, args[0], &value))
            return JSB_FAIL_LOGGED(cx, jsb_fail_processing);
    } else {
        return jsb_fail_count_unnamed(cx, argc, 1);
    }
    (node->*setter)(value);
    args.rval().setUndefined();
    return true;
}

bool nodesPauseOrResume(JSContext* cx, uint32_t argc, JS::Value* vp, bool pause, const char* name)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    engine::Node* node = jsb_get_native_this<engine::Node>(args);
    if (!node)
        return JSB_FAIL_THIS(cx, name);
    if (argc != 0)
        return jsb_fail_count(cx, name, argc, 0);
    ScriptingCore* core = ScriptingCore::getInstance();
    js_proxy_t* proxy = jsb_get_js_proxy(&args.thisv().toObject());
    if (pause) {
        core->pauseSchedulesAndActions(proxy);
        node->pause();
    } else {
        core->resumeSchedulesAndActions(proxy);
        node->resume();
    }
    args.rval().setUndefined();
    return true;
}

bool nodesToWorld(JSContext* cx, uint32_t argc, JS::Value* vp, bool fromAnchor, const char* name)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    engine::Node* node = jsb_get_native_this<engine::Node>(args);
    if (!node)
        return JSB_FAIL_THIS(cx, name);
    if (argc > 1)
        return jsb_fail_count_expecting(cx, name, argc, "0 or 1");
    engine::Vec2 point;
    if (argc == 1 && !jsval_to_Vec2(cx, args[0], &point))
        return JSB_FAIL_ARGS(cx, name);
    const engine::Vec2 world =
        fromAnchor ? node->convertToWorldSpaceAR(point) : node->convertToWorldSpace(point);
    args.rval().set(Vec2_to_jsval(cx, world));
    return true;
}

} // namespace

bool js_engine_CCNode_setPosition(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    return nodesSetPair<engine::Vec2>(cx, argc, vp, jsval_to_point, &engine::Node::setPosition);
}

bool js_engine_CCNode_setAnchorPoint(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    return nodesSetPair<engine::Vec2>(cx, argc, vp, jsval_to_point, &engine::Node::setAnchorPoint);
}

bool js_engine_CCNode_setContentSize(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    return nodesSetPair<engine::Size>(cx, argc, vp, jsval_to_Size, &engine::Node::setContentSize);
}

bool js_engine_CCNode_setColor(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    engine::Node* node = jsb_get_native_this<engine::Node>(args);
    if (!node)
        return JSB_FAIL_THIS_OF(cx, "js_engine_Node_setColor");
    if (argc != 1)
        return jsb_fail_count(cx, "js_engine_Node_setColor", argc, 1);
    engine::Color3B color;
    if (!jsval_to_Color3B(cx, args[0], &color))
        return JSB_FAIL_ARGS_OF(cx, "js_engine_Node_setColor");
    node->setColor(color);
    args.rval().setUndefined();
    return true;
}

bool js_engine_CCNode_pause(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    return nodesPauseOrResume(cx, argc, vp, true, "js_engine_Node_pause");
}

bool js_engine_CCNode_resume(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    return nodesPauseOrResume(cx, argc, vp, false, "js_engine_Node_resume");
}

bool js_engine_CCNode_convertToWorldSpace(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    return nodesToWorld(cx, argc, vp, false, "js_engine_CCNode_convertToWorldSpace");
}

bool js_engine_CCNode_convertToWorldSpaceAR(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    return nodesToWorld(cx, argc, vp, true, "js_engine_CCNode_convertToWorldSpaceAR");
}

// ---- [TILES AND TOUCHES] ------------------------------------------------------------------------

bool js_engine_CCTMXLayer_getTiles(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    engine::TMXLayer* layer = jsb_get_native_this<engine::TMXLayer>(args);
    if (!layer)
        return JSB_FAIL_LOGGED(cx, jsb_fail_object);
    if (argc != 0)
        return jsb_fail_count_unnamed(cx, argc, 0);
    const engine::Size& size = layer->getLayerSize();
    const float cells = size.width * size.height;
    const uint32_t* tiles = layer->getTiles();
    // A layer without tiles, or with a size that is no count, has nothing to copy.
    const size_t count = tiles && cells >= 1.0f && std::isfinite(cells) ? static_cast<size_t>(cells) : 0;
    JS::RootedObject array(cx, JS_NewUint32Array(cx, count));
    if (!array)
        return jsb_fail_alloc_unnamed(cx);
    if (count > 0) {
        JS::AutoCheckCannotGC nogc;
        bool isShared = false;
        std::copy(tiles, tiles + count, JS_GetUint32ArrayData(array, &isShared, nogc));
    }
    args.rval().setObject(*array);
    return true;
}

bool js_engine_EventTouch_getTouches(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    engine::EventTouch* event = jsb_get_native_this<engine::EventTouch>(args);
    if (!event)
        return JSB_FAIL_THIS(cx, __func__);
    if (argc != 0)
        return jsb_fail_count(cx, __func__, argc, 0);
    JS::RootedObject array(cx, JS::NewArrayObject(cx, 0));
    if (!array)
        return false;
    const std::vector<engine::Touch*> touches = event->getTouches();
    uint32_t index = 0;
    for (engine::Touch* touch : touches) {
        JS::RootedValue value(cx);
        if (touch) {
            if (JSObject* jsobj = js_get_or_create_jsobject<engine::Touch>(cx, touch))
                value.setObject(*jsobj);
        }
        if (!JS_SetElement(cx, array, index++, value)) {
            JS_ClearPendingException(cx);
            break;
        }
    }
    args.rval().setObject(*array);
    return true;
}

bool js_engine_EventTouch_setTouches(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    engine::EventTouch* event = jsb_get_native_this<engine::EventTouch>(args);
    if (!event)
        return JSB_FAIL_THIS(cx, __func__);
    if (argc != 1)
        return jsb_fail_count(cx, __func__, argc, 1);
    bool isArray = false;
    JS::RootedObject array(cx, args[0].isObject() ? &args[0].toObject() : nullptr);
    if (!array || !JS::IsArrayObject(cx, array, &isArray) || !isArray) {
        // Refused without a message of its own; the script still gets an error to catch.
        return jsb_fail_args_if_clear(cx, "js_engine_EventTouch_setTouches");
    }
    uint32_t length = 0;
    if (!jsb_array_length(cx, array, &length))
        return jsb_fail_args_if_clear(cx, "js_engine_EventTouch_setTouches");
    std::vector<engine::Touch*> touches;
    for (uint32_t i = 0; i < length; ++i) {
        JS::RootedValue element(cx);
        if (!JS_GetElement(cx, array, i, &element)) {
            JS_ClearPendingException(cx);
            continue;
        }
        if (engine::Touch* touch = jsb_get_native<engine::Touch>(element))
            touches.push_back(touch);
    }
    event->setTouches(touches);
    args.rval().setUndefined();
    return true;
}

// ---- [MENUS] ------------------------------------------------------------------------------------

namespace {

// The new autoreleased object as a new script object of its own class (else `fallback`'s).
template <class T>
bool nodesReturnNew(JSContext* cx, const JS::CallArgs& args, T* native, const char* rootName)
{
    JSObject* jsobj = jsb_ref_autoreleased_create_jsobject(cx, native, jsb_get_type_class(native), rootName);
    if (!jsobj)
        return jsb_fail_invalid_object(cx);
    args.rval().setObject(*jsobj);
    return true;
}

} // namespace

bool js_engine_CCMenu_create(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    engine::Vector<engine::MenuItem*> items;
    for (unsigned i = 0; i < argc; ++i) {
        engine::MenuItem* item = jsb_get_native<engine::MenuItem>(args[i]);
        if (!item)
            return jsb_fail_invalid_object(cx);
        items.pushBack(item);
    }
    engine::Menu* menu = engine::Menu::createWithArray(items);
    if (!menu)
        return jsb_fail_no_match_unnamed(cx);
    return nodesReturnNew(cx, args, menu, "engine::Menu");
}

bool js_engine_CCMenuItemToggle_create(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (argc < 1)
        return jsb_fail_no_match_unnamed(cx);
    engine::MenuItemToggle* toggle = engine::MenuItemToggle::create();
    if (!toggle)
        return jsb_fail_no_match_unnamed(cx);
    for (unsigned i = 0; i < argc; ++i) {
        engine::MenuItem* item = jsb_get_native<engine::MenuItem>(args[i]);
        if (!item)
            return jsb_fail_invalid_object(cx);
        toggle->addSubItem(item);
    }
    toggle->setSelectedIndex(0);
    return nodesReturnNew(cx, args, toggle, "engine::MenuItemToggle");
}

bool js_engine_ccGLEnableVertexAttribs(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (argc != 1)
        return jsb_fail_count_unnamed(cx, argc, 1);
    uint32_t flags = 0;
    if (!jsval_to_uint32(cx, args[0], &flags))
        return JSB_FAIL_LOGGED(cx, jsb_fail_processing);
    engine::GL::enableVertexAttribs(flags);
    args.rval().setUndefined();
    return true;
}

// ---- [NODE FAMILY] ------------------------------------------------------------------------------

namespace {

bool nodesAlign(JSContext* cx, uint32_t argc, JS::Value* vp,
                void (engine::Menu::*align)(const std::vector<int>&), const char* name)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    engine::Menu* menu = jsb_get_native_this<engine::Menu>(args);
    if (!menu)
        return jsb_fail_invalid_object(cx);
    engine::ValueVector values;
    if (!jsvals_variadic_to_ValueVector(cx, args.array(), static_cast<int>(argc), &values))
        return jsb_fail_error_in(cx, name);
    std::vector<int> counts;
    counts.reserve(values.size());
    for (const engine::Value& value : values)
        counts.push_back(value.asInt());
    (menu->*align)(counts);
    args.rval().setUndefined();
    return true;
}

} // namespace

bool js_engine_Sprite_textureLoaded(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    engine::Sprite* sprite = jsb_get_native_this<engine::Sprite>(args);
    if (!sprite)
        return jsb_fail_invalid_object(cx);
    args.rval().setBoolean(sprite->getTexture() != nullptr);
    return true;
}

bool js_engine_CCMenu_alignItemsInRows(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    return nodesAlign(cx, argc, vp, &engine::Menu::alignItemsInRows, "js_engine_CCMenu_alignItemsInRows");
}

bool js_engine_CCMenu_alignItemsInColumns(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    return nodesAlign(cx, argc, vp, &engine::Menu::alignItemsInColumns,
                      "js_engine_CCMenu_alignItemsInColumns");
}

bool js_engine_CCLayer_init(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    engine::Layer* layer = jsb_get_native_this<engine::Layer>(args);
    if (!layer)
        return JSB_FAIL_THIS(cx, __func__);
    if (argc != 0)
        return jsb_fail_count(cx, __func__, argc, 0);
    args.rval().setBoolean(layer->init());
    return true;
}

bool js_engine_ClippingNode_init(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    engine::ClippingNode* clipper = jsb_get_native_this<engine::ClippingNode>(args);
    if (!clipper)
        return JSB_FAIL_THIS(cx, __func__);
    if (argc == 0) {
        args.rval().setBoolean(clipper->init());
        return true;
    }
    if (argc != 1)
        return jsb_fail_count(cx, __func__, argc, 1);
    // A stencil is required when one is passed: null is no node.
    engine::Node* stencil = nullptr;
    const JsbObjectArg state = args[0].isNull() ? JsbObjectArg::notObject : jsb_to_object(args[0], &stencil);
    if (state == JsbObjectArg::notObject)
        return JSB_FAIL_ARGS(cx, __func__);
    if (state != JsbObjectArg::ok)
        return JSB_FAIL_LOGGED(cx, jsb_fail_object);
    args.rval().setBoolean(clipper->init(stencil));
    return true;
}

bool js_engine_CCTMXLayer_getTileFlagsAt(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    engine::TMXLayer* layer = jsb_get_native_this<engine::TMXLayer>(args);
    if (!layer)
        return jsb_fail_invalid_object(cx);
    if (argc != 1)
        return jsb_fail_count_unnamed(cx, argc, 1);
    engine::Vec2 position;
    if (!jsval_to_Vec2(cx, args[0], &position))
        return JSB_FAIL_LOGGED(cx, jsb_fail_processing);
    uint32_t flags = 0;
    layer->getTileGIDAt(position, &flags);
    args.rval().set(uint32_to_jsval(cx, flags));
    return true;
}

bool js_engine_SpriteBatchNode_getDescendants(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    engine::SpriteBatchNode* batch = jsb_get_native_this<engine::SpriteBatchNode>(args);
    if (!batch)
        return JSB_FAIL_THIS(cx, __func__);
    if (argc != 0)
        return jsb_fail_count(cx, __func__, argc, 0);
    const std::vector<engine::Sprite*> descendants = batch->getDescendants();
    JS::RootedObject array(cx, JS::NewArrayObject(cx, 0));
    if (!array)
        return false;
    if (!descendants.empty()) {
        // One class for every element: the first descendant's.
        js_type_class_t* typeClass = jsb_get_type_class(descendants.front());
        uint32_t index = 0;
        for (engine::Sprite* sprite : descendants) {
            JS::RootedValue value(cx);
            if (JSObject* jsobj = jsb_ref_get_or_create_jsobject(cx, sprite, typeClass, "engine::Sprite"))
                value.setObject(*jsobj);
            if (!JS_SetElement(cx, array, index++, value))
                return false;
        }
    }
    args.rval().setObject(*array);
    return true;
}

// ---- [CONSTRUCTORS] -----------------------------------------------------------------------------

namespace {

// Calls obj[name] (read once, as the boot script's form reads it) with the arguments, into result:
// the table's native called at once when that is what the object has, anything else called as a
// script would call it.
template <size_t N>
bool nodesCallInit(JSContext* cx, JS::HandleObject obj, const char* name, JSNative native,
                   JS::RootedValueArray<N>& call, unsigned argc, JS::MutableHandleValue result)
{
    JS::RootedId key(cx);
    if (!jsb_literal_name_key(cx, name, &key))
        return false;
    call[1].setObject(*obj);
    JsbKeptFunction what = JsbKeptFunction::kNone;
    bool isNative = jsb_kept_function(obj, key, native, &what) && what == JsbKeptFunction::kNative;
    if (isNative) {
        // The table's natives never read their callee: the function is only told, not handed out.
        call[0].setUndefined();
    } else {
        // Anything else is read for the call (once: a getter runs once, as in the form).
        if (!jsb_get_property_kept(cx, obj, key, call[0]))
            return false;
        isNative = call[0].isObject() && JS_IsNativeFunction(&call[0].toObject(), native);
    }
    if (isNative) {
        if (!native(cx, argc, call.begin()))
            return false;
        result.set(call[0]);
        return true;
    }
    JS::RootedValue method(cx, call[0]);
    JS::RootedValue self(cx, call[1]);
    return JS::Call(cx, self, method, JS::HandleValueArray::subarray(call, 2, argc), result);
}

// The functions new cc.Sprite's form asks about: its `_ctor`, then the two inits it calls.
constexpr JsbFunctionName kSpriteNewFormNames[] = {
    {"_ctor", nullptr},
    {"init", js_engine_Node_init},
    {"initWithTexture", js_engine_Sprite_initWithTexture},
};
enum : uint32_t { kSpriteNewCtor, kSpriteNewInit, kSpriteNewInitWithTexture };
JsbFunctionSet s_spriteNewFormSet{kSpriteNewFormNames, static_cast<uint32_t>(std::size(kSpriteNewFormNames))};

// new cc.Sprite() and new cc.Sprite(texture) (trailing undefined arguments aside), as the boot
// script's form does them: init() for the first, initWithTexture(texture) for the second, with
// the form's log line where that makes nothing. Every other form is the script's. Where the
// object has the table's init native, its engine object is made and inited here, as that native
// would make and init it, without the call. What the look-up told is looked at before anything
// can collect.
bool spriteNewForm(JSContext* cx, const JS::CallArgs& args, JS::HandleObject obj, const JsbOwnFormTold& told,
                   bool* done)
{
    *done = false;
    if (args.length() == 0 || args[0].isUndefined()) {
        *done = true;
        if (jsb_own_form_native(told, kSpriteNewInit)) {
            if (engine::Sprite* sprite = jsb_make_pending_native<engine::Sprite>(cx, obj)) {
                sprite->init();
                return true;
            }
        }
        JS::RootedValueArray<3> call(cx);
        JS::RootedValue result(cx);
        return nodesCallInit(cx, obj, "init", js_engine_Node_init, call, 0, &result);
    }
    for (unsigned i = 1; i < args.length(); ++i) {
        if (!args[i].isUndefined())
            return true;
    }
    // An object of the bound texture class, of its own prototype: neither a string, nor a sprite
    // frame, nor a polygon, whatever the script half tests it for. The bound classes are ordinary
    // objects, whose prototype is the one their shape holds.
    if (!args[0].isObject() || !jsb_engine_Texture2D_class ||
        JS::GetClass(&args[0].toObject()) != jsb_engine_Texture2D_class)
        return true;
    JSObject* proto = js::GetStaticPrototype(&args[0].toObject());
    if (!proto || proto != jsb_engine_Texture2D_prototype.unbarrieredGet())
        return true;
    *done = true;
    bool made = true;
    engine::Texture2D* texture = nullptr;
    engine::Sprite* sprite = nullptr;
    // A texture without its engine object, or memory run out, fails as the native fails.
    if (jsb_own_form_native(told, kSpriteNewInitWithTexture) &&
        jsb_to_object(args[0], &texture) == JsbObjectArg::ok && texture)
        sprite = jsb_make_pending_native<engine::Sprite>(cx, obj);
    if (sprite) {
        made = sprite->initWithTexture(texture);
    } else {
        JS::RootedValueArray<3> call(cx);
        JS::RootedValue result(cx);
        call[2].set(args[0]);
        if (!nodesCallInit(cx, obj, "initWithTexture", js_engine_Sprite_initWithTexture, call, 1, &result))
            return false;
        made = !result.isFalse();
    }
    if (made)
        return true;
    std::string given = "an object";
    for (unsigned i = 1; i < args.length() && i < 8; ++i)
        given += ", undefined";
    if (args.length() > 8)
        given += ", ...";
    js_log("new cc.Sprite(%s): initWithTexture made nothing of these arguments, the object stays empty",
           given.c_str());
    return true;
}

} // namespace

const JsbOwnForm jsb_engine_Sprite_new_form{&s_spriteNewFormSet, &spriteNewForm};

// ---- [LABELS] -----------------------------------------------------------------------------------

bool jsval_to_TTFConfig(JSContext* cx, JS::HandleValue value, engine::TTFConfig* config,
                        std::string* customGlyphs)
{
    if (!value.isObject())
        return false;
    JS::RootedObject jsobj(cx, &value.toObject());
    JS::RootedValue fontFilePath(cx);
    JS::RootedValue fontSize(cx);
    JS::RootedValue glyphs(cx);
    JS::RootedValue custom(cx);
    JS::RootedValue distanceField(cx);
    JS::RootedValue outlineSize(cx);
    if (!JS_GetProperty(cx, jsobj, "fontFilePath", &fontFilePath) ||
        !JS_GetProperty(cx, jsobj, "fontSize", &fontSize) || !JS_GetProperty(cx, jsobj, "glyphs", &glyphs) ||
        !JS_GetProperty(cx, jsobj, "customGlyphs", &custom) ||
        !JS_GetProperty(cx, jsobj, "distanceFieldEnable", &distanceField) ||
        !JS_GetProperty(cx, jsobj, "outlineSize", &outlineSize))
        return false;
    double size = 0.0;
    double glyphSet = 0.0;
    double outline = 0.0;
    std::string path;
    std::string customText;
    if (!JS::ToNumber(cx, fontSize, &size) || !JS::ToNumber(cx, glyphs, &glyphSet) ||
        !JS::ToNumber(cx, outlineSize, &outline) || !jsval_to_std_string(cx, fontFilePath, &path) ||
        !jsval_to_std_string(cx, custom, &customText))
        return false;
    // Truncated like a C cast; NaN and out-of-range values give 0 rather than undefined behaviour.
    auto truncated = [](double number) {
        return std::isfinite(number) && std::fabs(number) < 2147483648.0 ? static_cast<int>(number) : 0;
    };
    config->fontFilePath = path;
    config->fontSize = static_cast<float>(truncated(size));
    config->glyphs = static_cast<engine::GlyphSet>(truncated(glyphSet));
    config->distanceFieldEnabled = JS::ToBoolean(distanceField);
    config->outlineSize = truncated(outline);
    *customGlyphs = customText;
    config->customGlyphs = config->glyphs == engine::GlyphSet::CUSTOM && !customGlyphs->empty()
                               ? customGlyphs->c_str()
                               : nullptr;
    return true;
}

bool js_engine_Label_createWithTTF(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (argc < 2) {
        // Refused without a message of its own; the script still gets an error to catch.
        return jsb_fail_no_match_if_clear(cx, "js_engine_Label_createWithTTF");
    }
    if (argc > 4)
        return jsb_fail_no_match(cx, "js_engine_Label_createWithTTF");
    engine::TTFConfig config;
    std::string customGlyphs;
    std::string text;
    int32_t alignment = 0;
    int32_t maxLineWidth = 0;
    bool ok = jsval_to_TTFConfig(cx, args[0], &config, &customGlyphs);
    ok &= nodesConvert(cx, jsval_to_std_string, args[1], &text);
    if (argc >= 3)
        ok &= nodesConvert(cx, jsval_to_int32, args[2], &alignment);
    if (argc == 4)
        ok &= nodesConvert(cx, jsval_to_int32, args[3], &maxLineWidth);
    if (!ok)
        return JSB_FAIL_ARGS(cx, __func__);
    engine::Label* label = engine::Label::create();
    if (!label)
        return jsb_fail_out_of_memory(cx);
    // A font that cannot be set up still gives a label, as scripts expect.
    label->initWithTTF(config, text, static_cast<engine::TextHAlignment>(alignment), maxLineWidth);
    return nodesReturnNew(cx, args, label, "engine::Label");
}

bool js_engine_Label_setTTFConfig(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    engine::Label* label = jsb_get_native_this<engine::Label>(args);
    if (!label)
        return JSB_FAIL_THIS(cx, __func__);
    if (argc != 1)
        return jsb_fail_no_match(cx, __func__);
    engine::TTFConfig config;
    std::string customGlyphs;
    if (!jsval_to_TTFConfig(cx, args[0], &config, &customGlyphs))
        return JSB_FAIL_ARGS(cx, __func__);
    label->setTTFConfig(config);
    args.rval().setUndefined();
    return true;
}

// ---- [CAMERA] -----------------------------------------------------------------------------------

bool js_engine_Camera_unproject(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    engine::Camera* camera = jsb_get_native_this<engine::Camera>(args);
    if (!camera)
        return JSB_FAIL_THIS(cx, __func__);
    if (argc == 0)
        return jsb_fail_count(cx, __func__, argc, 1);
    engine::Vec3 result;
    if (argc == 1) {
        engine::Vec3 source;
        if (!jsval_to_Vec3(cx, args[0], &source))
            return JSB_FAIL_ARGS(cx, __func__);
        result = camera->unproject(source);
    } else {
        engine::Size viewport;
        engine::Vec3 source;
        bool ok = nodesConvert(cx, jsval_to_Size, args[0], &viewport);
        ok &= nodesConvert(cx, jsval_to_Vec3, args[1], &source);
        if (!ok)
            return JSB_FAIL_ARGS(cx, __func__);
        camera->unproject(viewport, &source, &result);
    }
    args.rval().set(Vec3_to_jsval(cx, result));
    return true;
}

bool js_engine_Camera_isVisibleInFrustum(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    engine::Camera* camera = jsb_get_native_this<engine::Camera>(args);
    if (!camera)
        return JSB_FAIL_THIS(cx, __func__);
    if (argc != 1)
        return jsb_fail_count(cx, __func__, argc, 1);
    bool ok = args[0].isObject();
    engine::Vec3 min;
    engine::Vec3 max;
    if (ok) {
        JS::RootedObject box(cx, &args[0].toObject());
        JS::RootedValue minValue(cx);
        JS::RootedValue maxValue(cx);
        ok = JS_GetProperty(cx, box, "min", &minValue) && JS_GetProperty(cx, box, "max", &maxValue) &&
             jsval_to_Vec3(cx, minValue, &min) && jsval_to_Vec3(cx, maxValue, &max);
    }
    if (!ok)
        return JSB_FAIL_ARGS(cx, __func__);
    args.rval().setBoolean(camera->isVisibleInFrustum(engine::AABB(min, max)));
    return true;
}

// ---- [KEYBOARD EVENTS] --------------------------------------------------------------------------

bool js_engine_EventKeyboard_constructor(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    ScriptingCore* core = ScriptingCore::getInstance();
    JS::RootedValue global(cx, JS::ObjectValue(*JS::CurrentGlobalOrNull(cx)));
    JS::RootedValue keyValue(cx);
    // The key names are the game scripts' own: they translate them into key codes.
    core->executeFunctionWithOwner(global, "parseKeyCode", argc, args.array(), &keyValue);
    int32_t keyCode = 0;
    if (!jsval_to_int32(cx, keyValue, &keyCode))
        return JSB_FAIL_ARGS(cx, __func__);
    const bool pressed = JS::ToBoolean(args.get(1));
    auto event = engine::RefPtr<engine::EventKeyboard>::adopt(new (std::nothrow) engine::EventKeyboard(
        static_cast<engine::EventKeyboard::KeyCode>(keyCode), pressed));
    if (!event)
        return jsb_fail_out_of_memory(cx);
    JSObject* jsobj =
        jsb_ref_create_jsobject(cx, event, jsb_get_type_class(event.get()), "engine::EventKeyboard");
    if (!jsobj)
        return jsb_fail_this_bare(cx, "js_engine_EventKeyboard_constructor");
    // The script object took the event's reference over (it autoreleases it).
    static_cast<void>(event.detach());
    args.rval().setObject(*jsobj);
    return true;
}

void js_register_engine_EventKeyboard(JSContext* cx, JS::HandleObject ns)
{
    JSClass* jsclass = jsb_bind_class("EventKeyboard");
    if (!jsclass)
        return;
    static const JSPropertySpec properties[] = {
        JS_PSG("__nativeObj", js_is_native_obj, JSPROP_ENUMERATE | JSPROP_PERMANENT), JS_PS_END};
    JS::RootedObject parent(cx, jsb_engine_Event_prototype);
    JS::RootedObject proto(cx, JS_InitClass(cx, ns, parent, jsclass, js_engine_EventKeyboard_constructor, 0,
                                            properties, nullptr, nullptr, nullptr));
    if (!proto) {
        jsb_report_pending_exception(cx);
        std::free(jsclass);
        return;
    }
    if (!jsb_register_class<engine::EventKeyboard>(cx, jsclass, proto, parent))
        engine::log("jsb: EventKeyboard is registered already");
}
