// The object registry: namespace objects, references and the callback wrapper (see
// jsb_object_registry.h).
//
// Sections: [NAMESPACES] [REFERENCES] [CALLBACK WRAPPER]
#include "jsb_object_registry.h"

#include "jsb_context.h"
#include "jsb_proxy.h"
#include "jsb_report.h"

// ---- [NAMESPACES] -------------------------------------------------------------------------------

void get_or_create_js_obj(JSContext* cx, JS::HandleObject parent, const std::string& name,
                          JS::MutableHandleObject jsObj)
{
    // A null parent gives null rather than an error, and the dotted-path overload relies on this
    // when an earlier piece of its path had no object to give.
    if (!cx || !parent) {
        jsObj.set(nullptr);
        return;
    }
    JS::RootedValue value(cx);
    // The read can run a script getter and fail. The failure is reported here, so the caller sees
    // only a null result.
    if (!JS_GetProperty(cx, parent, name.c_str(), &value)) {
        jsb_report_pending_exception(cx);
        jsObj.set(nullptr);
        return;
    }
    // Only undefined leads to a new object, and the lookup includes the prototype chain:
    // "toString" on a plain object hands out the inherited function and stores nothing.
    if (value.isUndefined()) {
        // The object is made in the realm cx is in, so callers enter the realm they want before
        // calling.
        JS::RootedObject made(cx, JS_NewPlainObject(cx));
        JS::RootedValue madeVal(cx, made ? JS::ObjectValue(*made) : JS::UndefinedValue());
        if (!made || !JS_SetProperty(cx, parent, name.c_str(), madeVal)) {
            jsb_report_pending_exception(cx);
            jsObj.set(nullptr);
            return;
        }
        jsObj.set(made);
        return;
    }
    // A number or a string there has no object to give.
    jsObj.set(value.isObject() ? &value.toObject() : nullptr);
}

// Works from the global object inwards, handing each piece to the overload above with the object
// found so far as parent.
void get_or_create_js_obj(const std::string& path, JS::MutableHandleObject jsObj)
{
    JSContext* cx = jsb_context();
    if (!cx || !jsb_global() || path.empty() || path.back() == '.')
        return;
    JSAutoRealm realm(cx, jsb_global());
    JS::RootedObject current(cx, jsb_global());
    size_t start = 0;
    // For "jsb._root" the dot is at 3: "jsb" is resolved, start becomes 4, no further dot is
    // found, and "_root" is left for the call after the loop. For "a..b" the second dot is at 2,
    // equal to start, so that empty piece is skipped.
    for (size_t dot = path.find('.'); dot != std::string::npos; dot = path.find('.', start)) {
        if (dot > start) {
            JS::RootedObject next(cx);
            get_or_create_js_obj(cx, current, path.substr(start, dot - start), &next);
            // This may be null, for instance when the piece names a number. The remaining calls
            // then get a null parent, and the path ends in null.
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

// Calls jsb[function](owner, target); nothing without a runtime or jsb.
void registryCallJsb(const char* function, JS::HandleValue owner, JS::HandleValue target)
{
    JSContext* cx = jsb_context();
    if (!cx || !jsb_global())
        return;
    JSAutoRealm realm(cx, jsb_global());
    JS::RootedObject jsb(cx);
    get_or_create_js_obj(cx, jsb_global(), "jsb", &jsb);
    if (!jsb)
        return;
    // Rooted because the lookup and the call below can collect and move objects.
    JS::RootedValueArray<2> args(cx);
    args[0].set(owner);
    args[1].set(target);
    JS::RootedValue jsbVal(cx, JS::ObjectValue(*jsb));
    JS::RootedValue ignored(cx);
    jsb_execute_function_with_owner(cx, jsbVal, function, args, &ignored);
}

// jsb._root as a value (null when it cannot be made).
bool registryRoot(JS::MutableHandleValue root)
{
    JSContext* cx = jsb_context();
    if (!cx || !jsb_global())
        return false;
    JSAutoRealm realm(cx, jsb_global());
    JS::RootedObject jsb(cx);
    get_or_create_js_obj(cx, jsb_global(), "jsb", &jsb);
    if (!jsb)
        return false;
    JS::RootedObject made(cx);
    get_or_create_js_obj(cx, jsb, "_root", &made);
    // True is returned even when root is null, since it says only that jsb was reached. On false,
    // root keeps the value it came with.
    root.set(made ? JS::ObjectValue(*made) : JS::NullValue());
    return true;
}

bool registryHasProxy(JS::HandleValue value)
{
    // The type test must come first, as toObject() may be used only on an object value.
    return value.isObject() && jsb_get_js_proxy(&value.toObject());
}

} // namespace

void js_add_object_root(JS::HandleValue target)
{
    JSContext* cx = jsb_context();
    if (!cx || !target.isObject())
        return;
    JS::RootedValue root(cx);
    if (registryRoot(&root))
        registryCallJsb("registerNativeRef", root, target);
}

void js_remove_object_root(JS::HandleValue target)
{
    JSContext* cx = jsb_context();
    if (!cx || !registryHasProxy(target))
        return;
    JS::RootedValue root(cx);
    if (registryRoot(&root))
        registryCallJsb("unregisterNativeRef", root, target);
}

// Values that are not objects are ignored, so callers may pass a number or a string without
// checking it first.
void js_add_object_reference(JS::HandleValue owner, JS::HandleValue target)
{
    if (!target.isObject())
        return;
    registryCallJsb("registerNativeRef", owner, target);
}

void js_remove_object_reference(JS::HandleValue owner, JS::HandleValue target)
{
    if (!registryHasProxy(target) || !registryHasProxy(owner))
        return;
    registryCallJsb("unregisterNativeRef", owner, target);
}

// ---- [CALLBACK WRAPPER] -------------------------------------------------------------------------

JSCallbackWrapper::JSCallbackWrapper()
{
    // Null stays in place when there is no context or no root object. The wrapper then makes no
    // script-side references, and its slots alone hold the values.
    _owner.set(JS::NullValue());
    if (JSContext* cx = jsb_context()) {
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
    // The owner is not in this list because the wrapper registers no reference to it, only from
    // it.
    for (JSBRoot<JS::Value>* held : {&_jsCallback, &_jsThisObj, &_extraData})
        if (!held->get().isNullOrUndefined())
            js_remove_object_reference(_owner.handle(), held->handle());
}

// Shared by the three setters, so that a slot and its script-side reference change together.
void JSCallbackWrapper::replaceHeld(JSBRoot<JS::Value>& slot, JS::HandleValue value)
{
    if (value.isNullOrUndefined())
        return;
    if (!_owner.get().isNullOrUndefined()) {
        // This must run while the slot still holds the old value. Were the slot set first, the
        // removal would be asked for the new one.
        if (!slot.get().isNullOrUndefined())
            js_remove_object_reference(_owner.handle(), slot.handle());
        js_add_object_reference(_owner.handle(), value);
    }
    // Reached without an owner too. A primitive such as 7 gets no reference from the call above
    // but is still stored here.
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
