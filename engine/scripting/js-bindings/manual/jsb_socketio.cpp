// SocketIO script class (see jsb_socketio.h).
//
// Sections: [DELEGATE] [NATIVES] [REGISTRATION]
#include "jsb_socketio.h"

#include <cstdlib>
#include <new>
#include <typeinfo>

#include "ScriptingCore.h"
#include "jsb_bind_frame.h"
#include "jsb_frame.h"
#include "jsb_proxy.h"
#include "jsb_templates.h"

using engine::network::SIOClient;
using engine::network::SocketIO;

namespace {

// Reserved slot 0 of bound classes caches the proxy; the last function given to "on" is kept
// in the next one.
constexpr uint32_t kJsbSocketIOFunctionSlot = 1;

} // namespace

// ---- [DELEGATE] ---------------------------------------------------------------------------------

JSB_SocketIODelegate::JSB_SocketIODelegate()
{
    _eventRegistry.emplace("default", std::shared_ptr<JSFunctionWrapper>());
}

JSB_SocketIODelegate::~JSB_SocketIODelegate() = default;

// An event name has one handler at most: registering "a" twice leaves the second function, and the
// first wrapper goes once no running call shares it.
void JSB_SocketIODelegate::setHandler(const std::string& eventName,
                                      std::shared_ptr<JSFunctionWrapper> handler)
{
    _eventRegistry[eventName] = std::move(handler);
}

// The four fixed callbacks funnel into onEvent under the names scripts pass to "on". This one
// carries no data, so its handler receives null.
void JSB_SocketIODelegate::onConnect(SIOClient* client)
{
    onEvent(client, "connect", std::string());
}

void JSB_SocketIODelegate::onMessage(SIOClient* client, const std::string& data)
{
    onEvent(client, "message", data);
}

// Scripts see the closing of a connection as the event "disconnect", not "close".
void JSB_SocketIODelegate::onClose(SIOClient* client)
{
    onEvent(client, "disconnect", std::string());
}

void JSB_SocketIODelegate::onError(SIOClient* client, const std::string& data)
{
    onEvent(client, "error", data);
}

// Looks up the handler by exact event name and calls it with one argument. An event without a
// handler is dropped silently; it is not queued for a handler registered later.
void JSB_SocketIODelegate::onEvent(SIOClient* client, const std::string& eventName, const std::string& data)
{
    // A client without a proxy has no script object. This drops events that arrive before connect
    // has bound the client, as well as those that come after its proxy is gone.
    if (!jsb_get_native_proxy(client))
        return;
    auto it = _eventRegistry.find(eventName);
    // An entry may exist with a null wrapper, as "default" does from the constructor on, and
    // counts as no handler.
    if (it == _eventRegistry.end() || !it->second)
        return;
    // The handler may replace itself; the call keeps it alive to the end.
    std::shared_ptr<JSFunctionWrapper> handler = it->second;
    JSBCallbackScope scope;
    if (!scope.live())
        return;
    // The argument array is rooted because converting the data allocates and may trigger a
    // collection. Empty data becomes null, so a handler cannot tell an empty message from an event
    // without data.
    JS::RootedValueArray<1> args(scope.cx());
    if (!data.empty())
        args[0].set(std_string_to_jsval(scope.cx(), data));
    else
        args[0].setNull();
    JS::RootedValue ignored(scope.cx());
    scope.invoke(*handler, args, &ignored);
}

// ---- [NATIVES] ----------------------------------------------------------------------------------

namespace {

SIOClient* jsbSocketIOThis(const JS::CallArgs& args)
{
    return jsb_get_native_this<SIOClient>(args);
}

} // namespace

// Scripts cannot make a client with "new SocketIO()": the constructor only fails, and objects come
// from the class function "connect".
bool js_engine_SocketIO_constructor(JSContext* cx, unsigned, JS::Value*)
{
    return jsb_fail_socketio_constructor(cx);
}

// Opens a client for the URL and returns its script object, or null when the client cannot be
// made. A second argument is accepted but not read.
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
    // The delegate is handed over by reference and must outlive the client's use of it. It is
    // therefore on the heap, and is deleted here only when no client came back.
    SIOClient* client = SocketIO::connect(url, *delegate);
    if (!client) {
        // Nothing will ever call this delegate.
        delete delegate;
        args.rval().setNull();
        return true;
    }
    // The client may already be bound to a script object. That one is returned, so a client keeps
    // a single script identity.
    if (js_proxy_t* proxy = jsb_get_native_proxy(client)) {
        args.rval().setObject(*proxy->obj);
        return true;
    }
    js_type_class_t* typeClass = jsb_find_type_class(typeid(SIOClient).name());
    if (!typeClass)
        return jsb_fail_not_registered(cx, "SocketIO");
    // The prototype is rooted before the object is made, since that allocation can trigger a
    // collection that moves it.
    JS::RootedObject proto(cx, typeClass->proto);
    JS::RootedObject jsobj(cx, JS_NewObjectWithGivenProto(cx, typeClass->jsclass, proto));
    if (!jsobj)
        return false;
    // The proxy lets natives find the client from the object and onEvent find the object from the
    // client. The delegate's root then keeps the object alive even when the script drops its own
    // reference.
    jsb_new_proxy(client, jsobj);
    delegate->setScriptObject(jsobj);
    args.rval().setObject(*jsobj);
    return true;
}

// Checks the argument count and returns undefined; no connection is touched. A single client is
// left through "disconnect" on its object.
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
    // The client is looked up before the arguments are counted, so a call on an object without one
    // reports the object error whatever was passed.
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
    // The second conversion runs only after the first succeeded, so no further script code runs
    // once a conversion has failed.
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
    client->disconnect();
    args.rval().setUndefined();
    return true;
}

// Wraps the function with this object as its "this", stores it under the event name and returns
// the object, so calls can be chained: s.on("a", f).on("b", g).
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
    // toObject needs an object value; the client found above through the same "this" vouches for
    // that.
    JS::RootedObject self(cx, &args.thisv().toObject());
    JS::RootedValue owner(cx, args.thisv());
    auto handler = std::make_shared<JSFunctionWrapper>(cx, self, args[1], owner);
    // The client holds its delegate by the base type. The cast yields null for another kind of
    // delegate, and the handler is then not registered.
    if (auto* delegate = dynamic_cast<JSB_SocketIODelegate*>(client->getDelegate()))
        delegate->setHandler(name, handler);
    js_type_class_t* typeClass = jsb_find_type_class(typeid(SIOClient).name());
    // The slot is written only on an object of exactly the registered class, because an object of
    // another class need not have a slot 1. After on("a", f) and on("b", g) the slot holds g,
    // while the delegate still holds both handlers.
    if (typeClass && JS::GetClass(self) == typeClass->jsclass)
        JS::SetReservedSlot(self, kJsbSocketIOFunctionSlot, args[1]);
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
    // args.get(0) yields undefined when no argument was passed, where args[0] would need one. A
    // failed conversion sets an empty tag instead of reporting an error.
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

// These sit on the constructor, so scripts call SocketIO.connect(url). The number in each entry
// only sets the function's "length"; the natives check the real count, which is why "connect" can
// list 1 and accept 2.
const JSFunctionSpec kJsbSocketIOStatics[] = {
    JS_FN("connect", js_engine_SocketIO_connect, 1, JSPROP_ENUMERATE | JSPROP_PERMANENT),
    JS_FN("close", js_engine_SocketIO_close, 0, JSPROP_ENUMERATE | JSPROP_PERMANENT), JS_FS_END};

} // namespace

void js_register_engine_SocketIO(JSContext* cx, JS::HandleObject global)
{
    // A repeated call ends here, so the class is neither defined nor registered twice.
    if (jsb_find_type_class(typeid(SIOClient).name()))
        return;
    JSClass* jsclass = jsb_bind_class("SocketIO");
    if (!jsclass)
        return;
    JS::RootedObject proto(cx, JS_InitClass(cx, global, nullptr, jsclass, js_engine_SocketIO_constructor, 0,
                                            kJsbSocketIOProperties, kJsbSocketIOFunctions, nullptr,
                                            kJsbSocketIOStatics));
    if (!proto) {
        ScriptingCore::reportPendingException(cx);
        // The registry has not taken the class record yet, so a failed initialisation must free it
        // here.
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
