// Hand-written natives: namespace objects and script-side references, the callback wrapper, the
// base lifecycle natives of cc.Node, the cc.ComponentJS natives and the event-listener create
// natives (see engine_specifics.h).
//
// Sections: [NAMESPACES] [REFERENCES] [SNIPPETS] [CALLBACK WRAPPER] [NODE LIFECYCLE]
// [COMPONENTS] [LISTENERS]
#include "engine_specifics.h"

#include <cstring>
#include <memory>
#include <vector>

#include "ScriptingCore.h"
#include "foundation/base/StringUtils.h"
#include "foundation/events/EventKeyboard.h"
#include "foundation/events/EventListenerFocus.h"
#include "foundation/events/EventListenerKeyboard.h"
#include "foundation/events/EventListenerMouse.h"
#include "foundation/events/EventListenerTouch.h"
#include "foundation/events/EventMouse.h"
#include "js_manual_conversions.h"
#include "jsb_failures.h"
#include "jsb_frame.h"
#include "jsb_templates.h"
#include "scene/Node.h"
#include "scene/actions/Action.h"
#include "scripting/js-bindings/manual/engine/ComponentJS.h"

// ---- [NAMESPACES] -------------------------------------------------------------------------------

void get_or_create_js_obj(JSContext* cx, JS::HandleObject parent, const std::string& name,
                          JS::MutableHandleObject jsObj)
{
    if (!cx || !parent) {
        jsObj.set(nullptr);
        return;
    }
    JS::RootedValue value(cx);
    if (!JS_GetProperty(cx, parent, name.c_str(), &value)) {
        ScriptingCore::reportPendingException(cx);
        jsObj.set(nullptr);
        return;
    }
    if (value.isUndefined()) {
        JS::RootedObject made(cx, JS_NewPlainObject(cx));
        JS::RootedValue madeVal(cx, made ? JS::ObjectValue(*made) : JS::UndefinedValue());
        if (!made || !JS_SetProperty(cx, parent, name.c_str(), madeVal)) {
            ScriptingCore::reportPendingException(cx);
            jsObj.set(nullptr);
            return;
        }
        jsObj.set(made);
        return;
    }
    // A number or a string there has no object to give.
    jsObj.set(value.isObject() ? &value.toObject() : nullptr);
}

void get_or_create_js_obj(const std::string& path, JS::MutableHandleObject jsObj)
{
    ScriptingCore* core = ScriptingCore::getInstance();
    JSContext* cx = core->getGlobalContext();
    if (!cx || !core->getGlobalObject() || path.empty() || path.back() == '.')
        return;
    JSAutoRealm realm(cx, core->getGlobalObject());
    JS::RootedObject current(cx, core->getGlobalObject());
    size_t start = 0;
    for (size_t dot = path.find('.'); dot != std::string::npos; dot = path.find('.', start)) {
        if (dot > start) {
            JS::RootedObject next(cx);
            get_or_create_js_obj(cx, current, path.substr(start, dot - start), &next);
            current = next;
        }
        start = dot + 1;
    }
    JS::RootedObject last(cx);
    get_or_create_js_obj(cx, current, path.substr(start), &last);
    jsObj.set(last);
}

// ---- [REFERENCES] -------------------------------------------------------------------------------

namespace {

// Calls jsb[function](owner, target) through the core; nothing without a runtime or jsb.
void specificsCallJsb(const char* function, JS::HandleValue owner, JS::HandleValue target)
{
    ScriptingCore* core = ScriptingCore::getInstance();
    JSContext* cx = core->getGlobalContext();
    if (!cx || !core->getGlobalObject())
        return;
    JSAutoRealm realm(cx, core->getGlobalObject());
    JS::RootedObject jsb(cx);
    get_or_create_js_obj(cx, core->getGlobalObject(), "jsb", &jsb);
    if (!jsb)
        return;
    JS::RootedValueArray<2> args(cx);
    args[0].set(owner);
    args[1].set(target);
    JS::RootedValue jsbVal(cx, JS::ObjectValue(*jsb));
    core->executeFunctionWithOwner(jsbVal, function, args);
}

// jsb._root as a value (null when it cannot be made).
bool specificsRoot(JS::MutableHandleValue root)
{
    ScriptingCore* core = ScriptingCore::getInstance();
    JSContext* cx = core->getGlobalContext();
    if (!cx || !core->getGlobalObject())
        return false;
    JSAutoRealm realm(cx, core->getGlobalObject());
    JS::RootedObject jsb(cx);
    get_or_create_js_obj(cx, core->getGlobalObject(), "jsb", &jsb);
    if (!jsb)
        return false;
    JS::RootedObject made(cx);
    get_or_create_js_obj(cx, jsb, "_root", &made);
    root.set(made ? JS::ObjectValue(*made) : JS::NullValue());
    return true;
}

bool specificsHasProxy(JS::HandleValue value)
{
    return value.isObject() && jsb_get_js_proxy(&value.toObject());
}

} // namespace

void js_add_object_root(JS::HandleValue target)
{
    JSContext* cx = ScriptingCore::getInstance()->getGlobalContext();
    if (!cx || !target.isObject())
        return;
    JS::RootedValue root(cx);
    if (specificsRoot(&root))
        specificsCallJsb("registerNativeRef", root, target);
}

void js_remove_object_root(JS::HandleValue target)
{
    JSContext* cx = ScriptingCore::getInstance()->getGlobalContext();
    if (!cx || !specificsHasProxy(target))
        return;
    JS::RootedValue root(cx);
    if (specificsRoot(&root))
        specificsCallJsb("unregisterNativeRef", root, target);
}

void js_add_object_reference(JS::HandleValue owner, JS::HandleValue target)
{
    if (!target.isObject())
        return;
    specificsCallJsb("registerNativeRef", owner, target);
}

void js_remove_object_reference(JS::HandleValue owner, JS::HandleValue target)
{
    if (!specificsHasProxy(target) || !specificsHasProxy(owner))
        return;
    specificsCallJsb("unregisterNativeRef", owner, target);
}

// ---- [SNIPPETS] ---------------------------------------------------------------------------------

void js_evaluate_snippet(JSContext* cx, JS::HandleObject obj, const char* source, JS::MutableHandleValue out)
{
    out.setUndefined();
    if (!cx || !obj || !source)
        return;
    JSAutoRealm realm(cx, obj);
    JS::CompileOptions options(cx);
    options.setFileAndLine("(string)", 1);
    bool ok = false;
    if (JS_IsGlobalObject(obj)) {
        JS::SourceText<mozilla::Utf8Unit> text;
        ok = text.init(cx, source, std::strlen(source), JS::SourceOwnership::Borrowed) &&
             JS::Evaluate(cx, options, text, out);
    } else {
        // Another object as scope: an environment chain of that one object.
        int units = 0;
        std::unique_ptr<char16_t[]> utf16(engine::UnicodeUtils::utf8ToNewUtf16(source, -1, &units));
        JS::RootedObjectVector chain(cx);
        JS::SourceText<char16_t> text;
        ok = utf16 && chain.append(obj) &&
             text.init(cx, utf16.get(), static_cast<size_t>(units), JS::SourceOwnership::Borrowed) &&
             JS::Evaluate(cx, chain, options, text, out);
    }
    if (!ok) {
        ScriptingCore::reportPendingException(cx);
        out.setUndefined();
    }
}

bool js_forceGC(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    JS_GC(cx);
    args.rval().setUndefined();
    return true;
}

// ---- [CALLBACK WRAPPER] -------------------------------------------------------------------------

JSCallbackWrapper::JSCallbackWrapper()
{
    _owner.set(JS::NullValue());
    if (JSContext* cx = ScriptingCore::getInstance()->getGlobalContext()) {
        JS::RootedObject root(cx);
        get_or_create_js_obj("jsb._root", &root);
        if (root)
            _owner.set(JS::ObjectValue(*root));
    }
    _jsCallback.set(JS::NullValue());
    _jsThisObj.set(JS::NullValue());
    _extraData.set(JS::NullValue());
}

JSCallbackWrapper::JSCallbackWrapper(JS::HandleValue owner)
{
    _owner.set(owner);
    _jsCallback.set(JS::NullValue());
    _jsThisObj.set(JS::NullValue());
    _extraData.set(JS::NullValue());
}

JSCallbackWrapper::~JSCallbackWrapper()
{
    // After a restart every slot is empty, so nothing reaches the new runtime.
    if (_owner.get().isNullOrUndefined())
        return;
    for (JSBRoot<JS::Value>* held : {&_jsCallback, &_jsThisObj, &_extraData})
        if (!held->get().isNullOrUndefined())
            js_remove_object_reference(_owner.handle(), held->handle());
}

void JSCallbackWrapper::replaceHeld(JSBRoot<JS::Value>& slot, JS::HandleValue value)
{
    if (value.isNullOrUndefined())
        return;
    if (!_owner.get().isNullOrUndefined()) {
        if (!slot.get().isNullOrUndefined())
            js_remove_object_reference(_owner.handle(), slot.handle());
        js_add_object_reference(_owner.handle(), value);
    }
    slot.set(value);
}

void JSCallbackWrapper::setJSCallbackFunc(JS::HandleValue callback)
{
    replaceHeld(_jsCallback, callback);
}

void JSCallbackWrapper::setJSCallbackThis(JS::HandleValue jsThisObj)
{
    replaceHeld(_jsThisObj, jsThisObj);
}

void JSCallbackWrapper::setJSExtraData(JS::HandleValue data)
{
    replaceHeld(_extraData, data);
}

// ---- [NODE LIFECYCLE] ---------------------------------------------------------------------------

namespace {

template <void (engine::Node::*Method)()>
bool specificsNodeBase(JSContext* cx, uint32_t argc, JS::Value* vp, const char* nativeName)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    engine::Node* node = jsb_get_native_this<engine::Node>(args);
    if (!node)
        return JSB_FAIL_THIS(cx, nativeName);
    // The node's hook finds the flag, clears it and runs its native body instead of sending the
    // event back into the script override that is calling us.
    ScriptingCore::getInstance()->setCalledFromScript(true);
    (node->*Method)();
    args.rval().setUndefined();
    return true;
}

} // namespace

bool js_engine_Node_onEnter(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    return specificsNodeBase<&engine::Node::onEnter>(cx, argc, vp, "js_engine_Node_onEnter");
}

bool js_engine_Node_onExit(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    return specificsNodeBase<&engine::Node::onExit>(cx, argc, vp, "js_engine_Node_onExit");
}

bool js_engine_Node_onEnterTransitionDidFinish(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    return specificsNodeBase<&engine::Node::onEnterTransitionDidFinish>(
        cx, argc, vp, "js_engine_Node_onEnterTransitionDidFinish");
}

bool js_engine_Node_onExitTransitionDidStart(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    return specificsNodeBase<&engine::Node::onExitTransitionDidStart>(
        cx, argc, vp, "js_engine_Node_onExitTransitionDidStart");
}

bool js_engine_Node_cleanup(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    return specificsNodeBase<&engine::Node::cleanup>(cx, argc, vp, "js_engine_Node_cleanup");
}

// ---- [COMPONENTS] -------------------------------------------------------------------------------

bool js_engine_ComponentJS_create(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (argc != 1)
        return jsb_fail_no_match(cx, "js_engine_ComponentJS_create");
    std::string file;
    if (!jsval_to_std_string(cx, args[0], &file))
        return JSB_FAIL_ARGS(cx, __func__);
    engine::ComponentJS* component = engine::ComponentJS::create(file);
    JSObject* jsobj = component ? component->getScriptObject() : nullptr;
    args.rval().set(jsobj ? JS::ObjectValue(*jsobj) : JS::NullValue());
    return true;
}

bool js_engine_ComponentJS_getScriptObject(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    engine::ComponentJS* component = jsb_get_native_this<engine::ComponentJS>(args);
    if (!component)
        return JSB_FAIL_THIS(cx, __func__);
    if (argc != 0)
        return jsb_fail_count(cx, "js_engine_ComponentJS_getScriptObject", argc, 0);
    JSObject* jsobj = component->getScriptObject();
    args.rval().set(jsobj ? JS::ObjectValue(*jsobj) : JS::NullValue());
    return true;
}

bool js_engine_ComponentJS_ctor(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    std::string file;
    if (!jsval_to_std_string(cx, args.get(0), &file))
        return JSB_FAIL_ARGS(cx, __func__);
    auto* component = new (std::nothrow) engine::ComponentJS(file);
    if (component)
        component->autorelease();
    if (args.thisv().isObject()) {
        JS::RootedObject self(cx, &args.thisv().toObject());
        bool hasCtor = false;
        if (!JS_HasProperty(cx, self, "_ctor", &hasCtor))
            return false;
        if (hasCtor) {
            JS::RootedValue selfVal(cx, args.thisv());
            ScriptingCore::getInstance()->executeFunctionWithOwner(selfVal, "_ctor", args.length(),
                                                                   args.array());
        }
    }
    args.rval().setUndefined();
    return true;
}

// ---- [LISTENERS] --------------------------------------------------------------------------------

namespace {

template <class Listener> bool specificsReturnListener(JSContext* cx, JS::CallArgs& args, Listener* listener)
{
    if (!listener)
        return jsb_fail_out_of_memory(cx);
    JSObject* jsobj = js_get_or_create_jsobject<Listener>(cx, listener);
    args.rval().set(jsobj ? JS::ObjectValue(*jsobj) : JS::NullValue());
    return true;
}

bool specificsNoArguments(JSContext* cx, uint32_t argc)
{
    if (argc == 0)
        return true;
    return jsb_fail_count_unnamed(cx, argc, 0);
}

// The listener methods are looked up on the listener's own script object at every event;
// the callbacks hold the listener by plain pointer (the listener owns them).
void specificsTouch(engine::EventListener* listener, int phase, engine::Touch* touch, engine::Event* event)
{
    ScriptingCore::getInstance()->handleTouchEvent(listener, phase, touch, event);
}

void specificsTouches(engine::EventListener* listener, int phase, const std::vector<engine::Touch*>& touches,
                      engine::Event* event)
{
    ScriptingCore::getInstance()->handleTouchesEvent(listener, phase, touches, event);
}

} // namespace

bool js_EventListenerTouchOneByOne_create(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (!specificsNoArguments(cx, argc))
        return false;
    auto* listener = engine::EventListenerTouchOneByOne::create();
    if (listener) {
        listener->onTouchBegan = [listener](engine::Touch* touch, engine::Event* event) {
            ScriptingCore* core = ScriptingCore::getInstance();
            JSContext* context = core->getGlobalContext();
            if (!context)
                return false;
            JS::RootedValue result(context);
            const bool called = core->handleTouchEvent(listener, 0, touch, event, &result);
            return called && JS::ToBoolean(result);
        };
        listener->onTouchMoved = [listener](engine::Touch* touch, engine::Event* event) {
            specificsTouch(listener, 1, touch, event);
        };
        listener->onTouchEnded = [listener](engine::Touch* touch, engine::Event* event) {
            specificsTouch(listener, 2, touch, event);
        };
        listener->onTouchCancelled = [listener](engine::Touch* touch, engine::Event* event) {
            specificsTouch(listener, 3, touch, event);
        };
    }
    return specificsReturnListener(cx, args, listener);
}

bool js_EventListenerTouchAllAtOnce_create(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (!specificsNoArguments(cx, argc))
        return false;
    auto* listener = engine::EventListenerTouchAllAtOnce::create();
    if (listener) {
        listener->onTouchesBegan = [listener](const std::vector<engine::Touch*>& touches,
                                              engine::Event* event) {
            specificsTouches(listener, 0, touches, event);
        };
        listener->onTouchesMoved = [listener](const std::vector<engine::Touch*>& touches,
                                              engine::Event* event) {
            specificsTouches(listener, 1, touches, event);
        };
        listener->onTouchesEnded = [listener](const std::vector<engine::Touch*>& touches,
                                              engine::Event* event) {
            specificsTouches(listener, 2, touches, event);
        };
        listener->onTouchesCancelled = [listener](const std::vector<engine::Touch*>& touches,
                                                  engine::Event* event) {
            specificsTouches(listener, 3, touches, event);
        };
    }
    return specificsReturnListener(cx, args, listener);
}

bool js_EventListenerMouse_create(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (!specificsNoArguments(cx, argc))
        return false;
    auto* listener = engine::EventListenerMouse::create();
    if (listener) {
        auto forward = [listener](int type) {
            return [listener, type](engine::EventMouse* event) {
                ScriptingCore::getInstance()->handleMouseEvent(listener, type, event);
            };
        };
        listener->onMouseDown = forward(1);
        listener->onMouseUp = forward(2);
        listener->onMouseMove = forward(3);
        listener->onMouseScroll = forward(4);
    }
    return specificsReturnListener(cx, args, listener);
}

bool js_EventListenerKeyboard_create(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (!specificsNoArguments(cx, argc))
        return false;
    auto* listener = engine::EventListenerKeyboard::create();
    if (listener) {
        listener->onKeyPressed = [listener](engine::EventKeyboard::KeyCode code, engine::Event* event) {
            ScriptingCore::getInstance()->handleKeyboardEvent(listener, static_cast<int>(code), true,
                                                              static_cast<engine::EventKeyboard*>(event));
        };
        listener->onKeyReleased = [listener](engine::EventKeyboard::KeyCode code, engine::Event* event) {
            ScriptingCore::getInstance()->handleKeyboardEvent(listener, static_cast<int>(code), false,
                                                              static_cast<engine::EventKeyboard*>(event));
        };
    }
    return specificsReturnListener(cx, args, listener);
}

bool js_EventListenerFocus_create(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (!specificsNoArguments(cx, argc))
        return false;
    auto* listener = engine::EventListenerFocus::create();
    if (listener) {
        listener->onFocusChanged = [listener](engine::ui::Widget* lose, engine::ui::Widget* get) {
            ScriptingCore::getInstance()->handleFocusEvent(listener, lose, get);
        };
    }
    return specificsReturnListener(cx, args, listener);
}
