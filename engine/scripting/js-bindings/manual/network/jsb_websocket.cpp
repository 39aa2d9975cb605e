// WebSocket script class (see jsb_websocket.h).
//
// Sections: [DELEGATE] [NATIVES] [REGISTRATION]
#include "jsb_websocket.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <set>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "scripting/js-bindings/manual/ScriptingCore.h"
#include "scripting/js-bindings/manual/js_manual_conversions.h"
#include "scripting/js-bindings/manual/jsb_bind_frame.h"
#include "scripting/js-bindings/manual/jsb_frame.h"
#include "scripting/js-bindings/manual/jsb_proxy.h"
#include "scripting/js-bindings/manual/jsb_templates.h"

using engine::network::WebSocket;

// ---- [DELEGATE] ---------------------------------------------------------------------------------

namespace {

std::set<JSB_WebSocketDelegate*>& jsbWebSocketLiveDelegates()
{
    static std::set<JSB_WebSocketDelegate*> live;
    return live;
}

// The state events whose handlers are running, innermost last (a handler may close another
// socket synchronously, which runs that socket's onclose inside it).
std::vector<std::pair<WebSocket*, WebSocket::State>>& jsbWebSocketEventsHandled()
{
    static std::vector<std::pair<WebSocket*, WebSocket::State>> handled;
    return handled;
}

} // namespace

JSB_WebSocketDelegate::JSB_WebSocketDelegate()
{
    jsbWebSocketLiveDelegates().insert(this);
}

JSB_WebSocketDelegate::~JSB_WebSocketDelegate()
{
    jsbWebSocketLiveDelegates().erase(this);
}

void JSB_WebSocketDelegate::closeAll()
{
    const std::set<JSB_WebSocketDelegate*> live = jsbWebSocketLiveDelegates();
    for (JSB_WebSocketDelegate* delegate : live) {
        WebSocket* socket = delegate->_socket;
        if (socket) {
            if (js_proxy_t* proxy = jsb_get_native_proxy(socket)) {
                jsb_unroot_proxy(proxy);
                jsb_remove_proxy(proxy);
            }
        }
        // Stops and joins the service thread; nothing it had queued is delivered any more.
        delete socket;
        delete delegate;
    }
}

void JSB_WebSocketDelegate::callHandler(WebSocket* ws, const char* type, const char* handler,
                                        const DataMaker& makeData)
{
    if (!jsb_get_native_proxy(ws))
        return;
    JSBCallbackScope scope;
    if (!scope.live())
        return;
    JSContext* cx = scope.cx();
    JS::RootedValue data(cx);
    if (makeData && !makeData(cx, &data))
        return;
    if (!_JSDelegate.get())
        return;
    JS::RootedObject event(cx, JS_NewPlainObject(cx));
    if (!event) {
        jsb_report_pending_exception(cx);
        return;
    }
    JS::RootedValue typeValue(cx, c_string_to_jsval(cx, type));
    bool built = JS_SetProperty(cx, event, "type", typeValue);
    if (built && makeData)
        built = JS_SetProperty(cx, event, "data", data);
    if (!built) {
        jsb_report_pending_exception(cx);
        return;
    }
    JS::RootedValue owner(cx, JS::ObjectValue(*_JSDelegate.get()));
    JS::RootedValueArray<1> args(cx);
    args[0].setObject(*event);
    ScriptingCore::getInstance()->executeFunctionWithOwner(owner, handler, args);
}

void JSB_WebSocketDelegate::callStateHandler(WebSocket* ws, WebSocket::State state, const char* type,
                                             const char* handler)
{
    auto& handled = jsbWebSocketEventsHandled();
    const size_t depth = handled.size();
    handled.emplace_back(ws, state);
    callHandler(ws, type, handler);
    handled.resize(depth);
}

WebSocket::State JSB_WebSocketDelegate::scriptState(WebSocket* ws)
{
    const auto& handled = jsbWebSocketEventsHandled();
    for (auto it = handled.rbegin(); it != handled.rend(); ++it) {
        if (it->first == ws)
            return it->second;
    }
    return ws->getReadyState();
}

void JSB_WebSocketDelegate::onOpen(WebSocket* ws)
{
    callStateHandler(ws, WebSocket::State::OPEN, "open", "onopen");
}

void JSB_WebSocketDelegate::onMessage(WebSocket* ws, const WebSocket::Message& data)
{
    callHandler(ws, "message", "onmessage", [ws, &data](JSContext* cx, JS::MutableHandleValue payload) {
        const size_t length = data.len > 0 ? static_cast<size_t>(data.len) : 0;
        if (data.isBinary) {
            JS::RootedObject buffer(cx, JS::NewArrayBuffer(cx, length));
            if (!buffer) {
                jsb_report_pending_exception(cx);
                return false;
            }
            if (length > 0 && data.bytes) {
                JS::AutoCheckCannotGC nogc;
                bool shared = false;
                std::memcpy(JS::GetArrayBufferData(buffer, &shared, nogc), data.bytes, length);
            }
            payload.setObject(*buffer);
        } else {
            // The whole text, zero bytes included, decoded as UTF-8.
            payload.set(c_string_to_jsval(cx, data.bytes ? data.bytes : "", data.bytes ? length : 0));
        }
        if (payload.isNullOrUndefined()) {
            // A text that cannot be read as text ends the connection instead of reaching the script.
            ws->close();
            return false;
        }
        return true;
    });
}

void JSB_WebSocketDelegate::onError(WebSocket* ws, const WebSocket::ErrorCode&)
{
    callStateHandler(ws, WebSocket::State::CLOSING, "error", "onerror");
}

void JSB_WebSocketDelegate::onClose(WebSocket* ws)
{
    callStateHandler(ws, WebSocket::State::CLOSED, "close", "onclose");
    tearDown(ws);
}

void JSB_WebSocketDelegate::tearDown(WebSocket* ws)
{
    if (js_proxy_t* proxy = jsb_get_native_proxy(ws)) {
        jsb_unroot_proxy(proxy);
        jsb_remove_proxy(proxy);
    }
    // The service thread has ended before the close is delivered, so this does not wait.
    delete ws;
    delete this;
}

// ---- [NATIVES] ----------------------------------------------------------------------------------

namespace {

WebSocket* jsbWebSocketThis(const JS::CallArgs& args)
{
    return jsb_get_native_this<WebSocket>(args);
}

} // namespace

bool js_engine_extension_WebSocket_send(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    WebSocket* socket = jsbWebSocketThis(args);
    if (!socket)
        return JSB_FAIL_LOGGED(cx, jsb_fail_object);
    if (argc != 1)
        return jsb_fail_count_unnamed(cx, argc, 1);
    JS::HandleValue data = args[0];
    if (data.isObject()) {
        JS::RootedObject obj(cx, &data.toObject());
        std::vector<unsigned char> bytes;
        if (JS::IsArrayBufferObject(obj)) {
            size_t length = 0;
            bool shared = false;
            uint8_t* raw = nullptr;
            JS::GetArrayBufferLengthAndData(obj, &length, &shared, &raw);
            if (raw && length)
                bytes.assign(raw, raw + length);
        } else if (JS_IsArrayBufferViewObject(obj)) {
            const size_t length = JS_GetArrayBufferViewByteLength(obj);
            JS::AutoCheckCannotGC nogc;
            bool shared = false;
            const auto* raw =
                static_cast<const unsigned char*>(JS_GetArrayBufferViewData(obj, &shared, nogc));
            if (raw && length)
                bytes.assign(raw, raw + length);
        }
        // Any other object goes out as an empty binary message.
        socket->send(bytes.data(), static_cast<unsigned int>(bytes.size()));
    } else if (data.isString()) {
        std::string text;
        if (!jsval_to_std_string(cx, data, &text))
            return JSB_FAIL_LOGGED(cx, jsb_fail_processing);
        socket->send(text);
    } else {
        return jsb_fail_send_type(cx);
    }
    args.rval().setUndefined();
    return true;
}

bool js_engine_extension_WebSocket_close(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    WebSocket* socket = jsbWebSocketThis(args);
    if (!socket)
        return JSB_FAIL_LOGGED(cx, jsb_fail_object);
    if (argc != 0)
        return jsb_fail_count_unnamed(cx, argc, 0);
    socket->close();
    args.rval().setUndefined();
    return true;
}

bool js_engine_extension_WebSocket_get_readyState(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    WebSocket* socket = jsbWebSocketThis(args);
    if (!socket)
        return JSB_FAIL_LOGGED(cx, jsb_fail_object);
    args.rval().setInt32(static_cast<int32_t>(JSB_WebSocketDelegate::scriptState(socket)));
    return true;
}

bool js_engine_extension_WebSocket_constructor(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (argc < 1 || argc > 2)
        return jsb_fail_count_unnamed(cx, argc, 1);
    std::string url;
    if (!jsval_to_std_string(cx, args[0], &url))
        return JSB_FAIL_LOGGED(cx, jsb_fail_processing);

    std::vector<std::string> protocols;
    if (argc == 2) {
        JS::HandleValue list = args[1];
        if (list.isObject()) {
            JS::RootedObject array(cx, &list.toObject());
            bool isArray = false;
            if (!(JS::IsArrayObject(cx, array, &isArray) && isArray))
                return JSB_FAIL_LOGGED(cx, jsb_fail_not_array);
            uint32_t length = 0;
            if (!JS::GetArrayLength(cx, array, &length))
                return JSB_FAIL_LOGGED(cx, jsb_fail_processing);
            for (uint32_t i = 0; i < length; ++i) {
                JS::RootedValue element(cx);
                std::string protocol;
                if (!(JS_GetElement(cx, array, i, &element) && jsval_to_std_string(cx, element, &protocol)))
                    return JSB_FAIL_LOGGED(cx, jsb_fail_processing);
                protocols.push_back(protocol);
            }
        } else if (list.isString()) {
            std::string protocol;
            if (!jsval_to_std_string(cx, list, &protocol))
                return JSB_FAIL_LOGGED(cx, jsb_fail_processing);
            protocols.push_back(protocol);
        }
    }

    js_type_class_t* typeClass = jsb_find_type_class(typeid(WebSocket).name());
    if (!typeClass)
        return jsb_fail_not_registered(cx, "WebSocket");
    JS::RootedObject proto(cx, typeClass->proto);
    JS::RootedObject jsobj(cx, JS_NewObjectWithGivenProto(cx, typeClass->jsclass, proto));
    if (!jsobj)
        return false;
    // The socket is declared last so that a failure below frees it first: its thread may still
    // call the delegate until it is joined.
    std::unique_ptr<JSB_WebSocketDelegate> delegate(new (std::nothrow) JSB_WebSocketDelegate());
    std::unique_ptr<WebSocket> socket(new (std::nothrow) WebSocket());
    if (!socket || !delegate)
        return jsb_fail_out_of_memory(cx);
    delegate->setScriptObject(jsobj);
    delegate->setSocket(socket.get());
    if (argc == 2)
        socket->init(*delegate, url, &protocols);
    else
        socket->init(*delegate, url);

    const unsigned fixed = JSPROP_ENUMERATE | JSPROP_READONLY | JSPROP_PERMANENT;
    JS::RootedValue protocolValue(cx, JS_GetEmptyStringValue(cx));
    if (!JS_DefineProperty(cx, jsobj, "URL", args[0], fixed) ||
        !JS_DefineProperty(cx, jsobj, "protocol", protocolValue, fixed))
        return false;
    js_proxy_t* proxy = jsb_new_proxy(socket.get(), jsobj);
    jsb_root_proxy(proxy);
    // The delegate frees itself and the socket when the socket has closed (or closeAll does).
    socket.release();
    delegate.release();
    args.rval().setObject(*jsobj);
    return true;
}

// ---- [REGISTRATION] -----------------------------------------------------------------------------

namespace {

void jsbWebSocketCloseAll()
{
    JSB_WebSocketDelegate::closeAll();
}

const JSPropertySpec kJsbWebSocketProperties[] = {
    JS_PSG("readyState", js_engine_extension_WebSocket_get_readyState, JSPROP_ENUMERATE | JSPROP_PERMANENT),
    JS_PS_END};

const JSFunctionSpec kJsbWebSocketFunctions[] = {
    JS_FN("send", js_engine_extension_WebSocket_send, 1, JSPROP_ENUMERATE | JSPROP_PERMANENT),
    JS_FN("close", js_engine_extension_WebSocket_close, 0, JSPROP_ENUMERATE | JSPROP_PERMANENT), JS_FS_END};

} // namespace

void js_register_engine_extension_WebSocket(JSContext* cx, JS::HandleObject global)
{
    if (jsb_find_type_class(typeid(WebSocket).name()))
        return;
    JSClass* jsclass = jsb_bind_class("WebSocket");
    if (!jsclass)
        return;
    JS::RootedObject proto(
        cx, JS_InitClass(cx, global, nullptr, jsclass, js_engine_extension_WebSocket_constructor, 0,
                         kJsbWebSocketProperties, kJsbWebSocketFunctions, nullptr, nullptr));
    if (!proto) {
        jsb_report_pending_exception(cx);
        std::free(jsclass);
        return;
    }
    // The registry owns the record from here, whatever the answer.
    if (!jsb_register_class<WebSocket>(cx, jsclass, proto, nullptr))
        return;
    static bool closesAtCleanup = false;
    if (!closesAtCleanup) {
        closesAtCleanup = true;
        jsb_add_cleanup_step(jsbWebSocketCloseAll);
    }

    JS::RootedValue constructor(cx);
    ScriptingCore::getInstance()->evalString("(function () { return WebSocket; })()", &constructor, nullptr,
                                             cx, global);
    if (!constructor.isObject())
        return;
    JS::RootedObject ctor(cx, &constructor.toObject());
    const unsigned fixed = JSPROP_ENUMERATE | JSPROP_READONLY | JSPROP_PERMANENT;
    const struct {
        const char* name;
        WebSocket::State state;
    } states[] = {{"CONNECTING", WebSocket::State::CONNECTING},
                  {"OPEN", WebSocket::State::OPEN},
                  {"CLOSING", WebSocket::State::CLOSING},
                  {"CLOSED", WebSocket::State::CLOSED}};
    for (const auto& entry : states) {
        if (!JS_DefineProperty(cx, ctor, entry.name, static_cast<int32_t>(entry.state), fixed))
            jsb_report_pending_exception(cx);
    }
}
