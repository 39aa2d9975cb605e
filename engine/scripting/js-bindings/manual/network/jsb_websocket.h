// WebSocket for scripts: a browser-like WebSocket over engine::network::WebSocket. One native
// socket and one JSB_WebSocketDelegate per script object; the delegate turns the socket's events
// (delivered on the main thread) into calls of the script's onopen, onmessage, onclose and
// onerror with an event object. The script object is kept alive from construction until its
// close has been delivered; then the native socket, the delegate and the proxy go. Sockets still
// open when the script runtime is cleaned up are closed without telling the scripts.
#pragma once

#include <functional>

#include "network/WebSocket.h"
#include "scripting/js-bindings/manual/jsb_js_api.h"
#include "scripting/js-bindings/manual/jsb_roots.h"

class JSB_WebSocketDelegate : public engine::network::WebSocket::Delegate {
public:
    JSB_WebSocketDelegate();
    ~JSB_WebSocketDelegate() override;

    void onOpen(engine::network::WebSocket* ws) override;
    void onMessage(engine::network::WebSocket* ws, const engine::network::WebSocket::Message& data) override;
    void onClose(engine::network::WebSocket* ws) override;
    void onError(engine::network::WebSocket* ws, const engine::network::WebSocket::ErrorCode& error) override;

    void setScriptObject(JSObject* object) { _JSDelegate.set(object); }
    // The socket this delegate serves, deleted with it at teardown.
    void setSocket(engine::network::WebSocket* socket) { _socket = socket; }

    // Closes and deletes every socket scripts still hold (the script runtime's cleanup step).
    static void closeAll();

    // The socket's state as its scripts see it: inside onopen, onerror and onclose the state of
    // the event being handled (open, closing, closed), whatever the service thread has set since;
    // elsewhere the socket's own.
    static engine::network::WebSocket::State scriptState(engine::network::WebSocket* ws);

private:
    // Makes the data of an event in the script realm; false drops the event.
    using DataMaker = std::function<bool(JSContext*, JS::MutableHandleValue)>;
    // Calls the named handler with an event of the type; the event has data when `makeData`
    // is given. Nothing is called once the socket has lost its script object.
    void callHandler(engine::network::WebSocket* ws, const char* type, const char* handler,
                     const DataMaker& makeData = nullptr);
    // The same for an event that tells of a state: the handler reads that state.
    void callStateHandler(engine::network::WebSocket* ws, engine::network::WebSocket::State state,
                          const char* type, const char* handler);
    // Drops the root, the proxy, the socket and this delegate.
    void tearDown(engine::network::WebSocket* ws);

    JSBRoot<JSObject*> _JSDelegate;
    engine::network::WebSocket* _socket = nullptr;
};

void js_register_engine_extension_WebSocket(JSContext* cx, JS::HandleObject global);
// The name the application delegate registers it under.
inline void jsb_register_WebSocket(JSContext* cx, JS::HandleObject global)
{
    js_register_engine_extension_WebSocket(cx, global);
}
