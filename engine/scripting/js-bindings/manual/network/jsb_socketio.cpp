// SocketIO script class (see jsb_socketio.h).
//
// Sections: [DELEGATE] [NATIVES] [REGISTRATION]
#include "jsb_socketio.h"

#include <cstdlib>
#include <new>
#include <typeinfo>

#include "scripting/js-bindings/manual/ScriptingCore.h"
#include "scripting/js-bindings/manual/js_manual_conversions.h"
#include "scripting/js-bindings/manual/jsb_bind_frame.h"
#include "scripting/js-bindings/manual/jsb_frame.h"
#include "scripting/js-bindings/manual/jsb_proxy.h"
#include "scripting/js-bindings/manual/jsb_templates.h"

using engine::network::SIOClient;
using engine::network::SocketIO;

namespace {

// The reserved slots of a client's object: 0 caches the proxy; 1 holds its handlers (an object
// without a prototype, from event name to function), so the object keeps them and nothing else
// does; 2 holds the finalize hook that owns the script's reference to the client.
constexpr uint32_t kJsbSocketIOHandlersSlot = 1;
constexpr uint32_t kJsbSocketIOHookSlot = 2;
constexpr uint32_t kJsbSocketIOSlots = 3;

int& jsbSocketIOLiveDelegates()
{
    static int live = 0;
    return live;
}

// The object is rooted while the connection can still raise events on its client (the events
// reach the script whether or not the script holds the object); from then on it lives as long as
// the script holds it. A client never comes back into service.
void jsbSocketIOFollowService(SIOClient* client)
{
    if (js_proxy_t* proxy = jsb_get_native_proxy(client))
        proxy->rooted = client->isInService();
}

// The handler table's key for an event name.
bool jsbSocketIOEventId(JSContext* cx, const std::string& name, JS::MutableHandleId id)
{
    JS::RootedValue key(cx, std_string_to_jsval(cx, name));
    return JS_ValueToId(cx, key, id);
}

} // namespace

// ---- [DELEGATE] ---------------------------------------------------------------------------------

JSB_SocketIODelegate::JSB_SocketIODelegate()
{
    ++jsbSocketIOLiveDelegates();
}

JSB_SocketIODelegate::~JSB_SocketIODelegate()
{
    --jsbSocketIOLiveDelegates();
}

int JSB_SocketIODelegate::liveCount()
{
    return jsbSocketIOLiveDelegates();
}

void JSB_SocketIODelegate::onConnect(SIOClient* client)
{
    onEvent(client, "connect", std::string());
}

void JSB_SocketIODelegate::onMessage(SIOClient* client, const std::string& data)
{
    onEvent(client, "message", data);
}

void JSB_SocketIODelegate::onClose(SIOClient* client)
{
    onEvent(client, "disconnect", std::string());
}

void JSB_SocketIODelegate::onError(SIOClient* client, const std::string& data)
{
    onEvent(client, "error", data);
}

void JSB_SocketIODelegate::onEvent(SIOClient* client, const std::string& eventName, const std::string& data)
{
    if (!jsb_get_native_proxy(client))
        return;
    {
        JSBCallbackScope scope;
        js_proxy_t* proxy = scope.live() ? jsb_get_native_proxy(client) : nullptr;
        if (!proxy)
            return;
        JSContext* cx = scope.cx();
        JS::RootedObject self(cx, proxy->obj);
        JS::RootedValue handlers(cx, JS::GetReservedSlot(self, kJsbSocketIOHandlersSlot));
        JS::RootedId id(cx);
        JS::RootedValue function(cx);
        if (handlers.isObject() && jsbSocketIOEventId(cx, eventName, &id)) {
            JS::RootedObject table(cx, &handlers.toObject());
            if (!JS_GetPropertyById(cx, table, id, &function))
                function.setUndefined();
        }
        if (!function.isNullOrUndefined()) {
            // Held for the call: the handler may replace itself.
            JSFunctionWrapper handler(cx, self, function, JS::NullHandleValue);
            JS::RootedValueArray<1> args(cx);
            if (!data.empty())
                args[0].set(std_string_to_jsval(cx, data));
            else
                args[0].setNull();
            JS::RootedValue ignored(cx);
            scope.invoke(handler, args, &ignored);
        }
    }
    // Whoever raised the event holds the client until this returns.
    jsbSocketIOFollowService(client);
}

void JSB_SocketIODelegate::onClientDestroyed(SIOClient*)
{
    delete this;
}

// ---- [NATIVES] ----------------------------------------------------------------------------------

namespace {

SIOClient* jsbSocketIOThis(const JS::CallArgs& args)
{
    return jsb_get_native_this<SIOClient>(args);
}

} // namespace

bool js_engine_SocketIO_constructor(JSContext* cx, unsigned, JS::Value*)
{
    return jsb_fail_socketio_constructor(cx);
}

bool js_engine_SocketIO_connect(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (argc < 1 || argc > 2)
        return jsb_fail_socketio_count(cx, "connect");
    std::string url;
    if (!jsval_to_std_string(cx, args[0], &url))
        return JSB_FAIL_LOGGED(cx, jsb_fail_processing);
    auto* delegate = new (std::nothrow) JSB_SocketIODelegate();
    if (!delegate)
        return jsb_fail_out_of_memory(cx);
    SIOClient* client = SocketIO::connect(url, *delegate);
    if (!client) {
        // Nothing will ever call this delegate.
        delete delegate;
        args.rval().setNull();
        return true;
    }
    if (js_proxy_t* proxy = jsb_get_native_proxy(client)) {
        args.rval().setObject(*proxy->obj);
        return true;
    }
    js_type_class_t* typeClass = jsb_find_type_class(typeid(SIOClient).name());
    JS::RootedObject proto(cx, typeClass ? typeClass->proto.get() : nullptr);
    JS::RootedObject jsobj(cx,
                           typeClass ? JS_NewObjectWithGivenProto(cx, typeClass->jsclass, proto) : nullptr);
    JS::RootedObject handlers(cx, jsobj ? JS_NewObjectWithGivenProto(cx, nullptr, nullptr) : nullptr);
    // The hook owns the reference connect gave: the object's collection lets it go, unless the
    // script's disconnect did first.
    JS::RootedObject hook(cx, handlers ? jsb_new_finalize_hook(cx, jsobj) : nullptr);
    if (!hook) {
        // Leaving frees the client, and with it the delegate.
        client->disconnect();
        return typeClass ? false : jsb_fail_not_registered(cx, "SocketIO");
    }
    JS::SetReservedSlot(jsobj, kJsbSocketIOHandlersSlot, JS::ObjectValue(*handlers));
    JS::SetReservedSlot(jsobj, kJsbSocketIOHookSlot, JS::ObjectValue(*hook));
    jsb_new_proxy(client, jsobj);
    jsbSocketIOFollowService(client);
    args.rval().setObject(*jsobj);
    return true;
}

bool js_engine_SocketIO_close(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (argc != 0)
        return jsb_fail_socketio_count(cx, "close");
    args.rval().setUndefined();
    return true;
}

bool js_engine_SocketIO_send(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    SIOClient* client = jsbSocketIOThis(args);
    if (!client)
        return JSB_FAIL_LOGGED(cx, jsb_fail_object);
    if (argc != 1)
        return jsb_fail_wrong_count(cx);
    std::string text;
    if (!jsval_to_std_string(cx, args[0], &text))
        return JSB_FAIL_LOGGED(cx, jsb_fail_processing);
    client->send(text);
    args.rval().setUndefined();
    return true;
}

bool js_engine_SocketIO_emit(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    SIOClient* client = jsbSocketIOThis(args);
    if (!client)
        return JSB_FAIL_LOGGED(cx, jsb_fail_object);
    if (argc != 2)
        return jsb_fail_socketio_count(cx, "emit");
    std::string name, text;
    const bool nameOk = jsval_to_std_string(cx, args[0], &name);
    const bool textOk = nameOk && jsval_to_std_string(cx, args[1], &text);
    if (!textOk)
        return JSB_FAIL_LOGGED(cx, jsb_fail_processing);
    client->emit(name, text);
    args.rval().setUndefined();
    return true;
}

bool js_engine_SocketIO_disconnect(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    SIOClient* client = jsbSocketIOThis(args);
    if (!client)
        return JSB_FAIL_LOGGED(cx, jsb_fail_object);
    if (argc != 0)
        return jsb_fail_socketio_count(cx, "disconnect");
    args.rval().setUndefined();
    // The script's reference goes here rather than at the object's collection, once: a client
    // kept alive by the event under way may be asked again.
    JS::RootedObject self(cx, &args.thisv().toObject());
    const JS::Value hook = JS::GetReservedSlot(self, kJsbSocketIOHookSlot);
    if (!hook.isObject() || !jsb_take_finalize_hook_owner(&hook.toObject()))
        return true;
    client->disconnect();
    return true;
}

bool js_engine_SocketIO_on(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    SIOClient* client = jsbSocketIOThis(args);
    if (!client)
        return JSB_FAIL_LOGGED(cx, jsb_fail_object);
    if (argc != 2)
        return jsb_fail_socketio_count(cx, "on");
    std::string name;
    if (!jsval_to_std_string(cx, args[0], &name))
        return JSB_FAIL_LOGGED(cx, jsb_fail_processing);
    JS::RootedObject self(cx, &args.thisv().toObject());
    JS::RootedValue handlers(cx, JS::GetReservedSlot(self, kJsbSocketIOHandlersSlot));
    JS::RootedId id(cx);
    if (handlers.isObject()) {
        JS::RootedObject table(cx, &handlers.toObject());
        if (!jsbSocketIOEventId(cx, name, &id) || !JS_SetPropertyById(cx, table, id, args[1]))
            return false;
    }
    args.rval().set(args.thisv());
    return true;
}

bool _js_get_SIOClient_tag(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    SIOClient* client = jsbSocketIOThis(args);
    if (!client)
        return JSB_FAIL_LOGGED(cx, jsb_fail_object);
    args.rval().set(c_string_to_jsval(cx, client->getTag()));
    return true;
}

bool _js_set_SIOClient_tag(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    SIOClient* client = jsbSocketIOThis(args);
    if (!client)
        return JSB_FAIL_LOGGED(cx, jsb_fail_object);
    std::string tag;
    if (!jsval_to_std_string(cx, args.get(0), &tag))
        tag.clear();
    client->setTag(tag.c_str());
    args.rval().setUndefined();
    return true;
}

// ---- [REGISTRATION] -----------------------------------------------------------------------------

namespace {

const JSPropertySpec kJsbSocketIOProperties[] = {
    JS_PSGS("tag", _js_get_SIOClient_tag, _js_set_SIOClient_tag, JSPROP_ENUMERATE | JSPROP_PERMANENT),
    JS_PS_END};

const JSFunctionSpec kJsbSocketIOFunctions[] = {
    JS_FN("send", js_engine_SocketIO_send, 1, JSPROP_ENUMERATE | JSPROP_PERMANENT),
    JS_FN("emit", js_engine_SocketIO_emit, 2, JSPROP_ENUMERATE | JSPROP_PERMANENT),
    JS_FN("disconnect", js_engine_SocketIO_disconnect, 0, JSPROP_ENUMERATE | JSPROP_PERMANENT),
    JS_FN("on", js_engine_SocketIO_on, 2, JSPROP_ENUMERATE | JSPROP_PERMANENT), JS_FS_END};

const JSFunctionSpec kJsbSocketIOStatics[] = {
    JS_FN("connect", js_engine_SocketIO_connect, 1, JSPROP_ENUMERATE | JSPROP_PERMANENT),
    JS_FN("close", js_engine_SocketIO_close, 0, JSPROP_ENUMERATE | JSPROP_PERMANENT), JS_FS_END};

} // namespace

void js_register_engine_SocketIO(JSContext* cx, JS::HandleObject global)
{
    if (jsb_find_type_class(typeid(SIOClient).name()))
        return;
    JSClass* jsclass = jsb_bind_class("SocketIO");
    if (!jsclass)
        return;
    jsclass->flags = JSCLASS_HAS_RESERVED_SLOTS(kJsbSocketIOSlots);
    JS::RootedObject proto(cx, JS_InitClass(cx, global, nullptr, jsclass, js_engine_SocketIO_constructor, 0,
                                            kJsbSocketIOProperties, kJsbSocketIOFunctions, nullptr,
                                            kJsbSocketIOStatics));
    if (!proto) {
        std::free(jsclass);
        return;
    }
    // The registry owns the record from here, whatever the answer.
    if (!jsb_register_class<SIOClient>(cx, jsclass, proto, nullptr))
        return;
    JS::RootedValue ignored(cx);
    ScriptingCore::getInstance()->evalString("(function () { return SocketIO; })()", &ignored, nullptr, cx,
                                             global);
}
