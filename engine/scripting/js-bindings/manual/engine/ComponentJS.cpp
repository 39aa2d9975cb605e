// engine::ComponentJS (see ComponentJS.h).
#include "ComponentJS.h"

#include <new>

#include "scripting/js-bindings/manual/ScriptingCore.h"
#include "scripting/js-bindings/manual/jsb_proxy.h"
#include "scripting/js-bindings/manual/jsb_roots.h"

namespace engine {

ComponentJS* ComponentJS::create(const std::string& scriptFileName)
{
    auto* component = new (std::nothrow) ComponentJS(scriptFileName);
    if (component)
        component->autorelease();
    return component;
}

ComponentJS::ComponentJS(const std::string& scriptFileName) : _scriptFileName(scriptFileName)
{
    ScriptingCore* core = ScriptingCore::getInstance();
    JSContext* cx = core->getGlobalContext();
    if (!cx || !core->getGlobalObject())
        return;
    JSAutoRealm realm(cx, core->getGlobalObject());
    JS::RootedValue classValue(cx);
    _scriptLoaded = core->requireScript(_scriptFileName.c_str(), &classValue);
    if (!_scriptLoaded)
        return;
    // A file that does not end with its class gives nothing to make the object from.
    if (!classValue.isObject()) {
        _scriptLoaded = false;
        return;
    }
    JS::RootedObject classObj(cx, &classValue.toObject());
    JS::RootedValue protoValue(cx);
    if (!JS_GetProperty(cx, classObj, "prototype", &protoValue)) {
        jsb_report_pending_exception(cx);
        _scriptLoaded = false;
        return;
    }
    JS::RootedObject proto(cx, protoValue.isObject() ? &protoValue.toObject() : nullptr);
    JS::RootedObject jsobj(cx, JS_NewObjectWithGivenProto(cx, nullptr, proto));
    if (!jsobj) {
        jsb_report_pending_exception(cx);
        _scriptLoaded = false;
        return;
    }
    _jsObj = std::make_unique<JSBRoot<JSObject*>>(jsobj.get());
    // A record left for this address by an earlier object that lived here goes first.
    if (js_proxy_t* stale = jsb_get_native_proxy(this)) {
        jsb_unroot_proxy(stale);
        jsb_remove_proxy(stale);
    }
    // The holder keeps the object alive; the record needs no root of its own.
    jsb_new_proxy(this, jsobj);
}

ComponentJS::~ComponentJS()
{
    if (_jsObj && _jsObj->get()) {
        if (js_proxy_t* proxy = jsb_get_js_proxy(_jsObj->get()))
            jsb_remove_proxy(proxy);
    }
    _jsObj.reset();
}

JSObject* ComponentJS::getScriptObject() const
{
    return _jsObj ? _jsObj->get() : nullptr;
}

void ComponentJS::callScript(const char* name, double argument, bool asInteger)
{
    if (!_scriptLoaded || !_jsObj || !_jsObj->get())
        return;
    ScriptingCore* core = ScriptingCore::getInstance();
    JSContext* cx = core->getGlobalContext();
    if (!cx)
        return;
    JS::RootedValue owner(cx, JS::ObjectValue(*_jsObj->get()));
    JS::RootedValueArray<1> args(cx);
    if (asInteger)
        args[0].setInt32(static_cast<int32_t>(argument));
    else
        args[0].set(JS::NumberValue(argument));
    // Kept for the call: the script may remove the component from its node.
    engine::RefPtr<ComponentJS> keep = this;
    core->executeFunctionWithOwner(owner, name, args);
}

void ComponentJS::update(float delta)
{
    callScript("update", static_cast<double>(delta), false);
}

void ComponentJS::onEnter()
{
    callScript("onEnter", 1, true);
}

void ComponentJS::onExit()
{
    callScript("onExit", 1, true);
}

} // namespace engine
