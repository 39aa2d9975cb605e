// SocketIO for scripts: the Socket.IO client (engine::network::SocketIO) as the class SocketIO,
// whose class function "connect" gives an object for one endpoint of a server. On it scripts
// register handlers by event name with "on", send with "send", emit named events with "emit"
// and leave with "disconnect". One JSB_SocketIODelegate per connect turns the client's calls
// into calls of the registered handlers. The object of a client lives as long as the program
// (its delegate holds it); after "disconnect" it has no client any more, and every call on it
// reports "Invalid Native Object". Main thread only.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "js_manual_conversions.h"
#include "jsb_js_api.h"
#include "jsb_roots.h"
#include "network/SocketIO.h"

class JSB_SocketIODelegate : public engine::network::SocketIO::SIODelegate {
public:
    JSB_SocketIODelegate();
    ~JSB_SocketIODelegate() override;

    void onConnect(engine::network::SIOClient* client) override;
    void onMessage(engine::network::SIOClient* client, const std::string& data) override;
    void onClose(engine::network::SIOClient* client) override;
    void onError(engine::network::SIOClient* client, const std::string& data) override;
    void onEvent(engine::network::SIOClient* client, const std::string& eventName,
                 const std::string& data) override;

    void setScriptObject(JSObject* object) { _JSDelegate.set(object); }
    // Replaces any earlier handler of the name.
    void setHandler(const std::string& eventName, std::shared_ptr<JSFunctionWrapper> handler);

private:
    JSBRoot<JSObject*> _JSDelegate;
    std::unordered_map<std::string, std::shared_ptr<JSFunctionWrapper>> _eventRegistry;
};

void js_register_engine_SocketIO(JSContext* cx, JS::HandleObject global);
// The name the application delegate registers it under.
inline void jsb_register_SocketIO(JSContext* cx, JS::HandleObject global)
{
    js_register_engine_SocketIO(cx, global);
}
