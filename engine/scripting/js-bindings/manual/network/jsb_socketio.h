// SocketIO for scripts: the Socket.IO client (engine::network::SocketIO) as the class SocketIO,
// whose class function "connect" gives an object for one endpoint of a server. On it scripts
// register handlers by event name with "on", send with "send", emit named events with "emit"
// and leave with "disconnect". One JSB_SocketIODelegate per client turns the client's calls into
// calls of the handlers, which the object itself holds. Main thread only.
//
// Lifetime: while its connection can raise events on the client (connecting or connected) the
// object is rooted, so the events reach the script whether or not it keeps the object. Once the
// client is out of service (the script's disconnect, the server's, the connection's close or a
// failed handshake) the object lives as long as the script holds it; its collection lets go the
// reference connect gave, unless the script's disconnect did. The delegate goes with the client.
// After the client has gone every call on the object reports "Invalid Native Object".
#pragma once

#include <string>

#include "network/SocketIO.h"
#include "scripting/js-bindings/manual/jsb_js_api.h"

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

    // The client is going: nothing calls this delegate again, and it frees itself.
    void onClientDestroyed(engine::network::SIOClient* client) override;

    // How many delegates are alive (each belongs to a live client, or is about to be freed with
    // one): for tests.
    static int liveCount();
};

void js_register_engine_SocketIO(JSContext* cx, JS::HandleObject global);
// The name the application delegate registers it under.
inline void jsb_register_SocketIO(JSContext* cx, JS::HandleObject global)
{
    js_register_engine_SocketIO(cx, global);
}
