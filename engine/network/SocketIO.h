// Socket.IO client for servers of the 0.9 and the 1.x generation. One connection
// (SIOClientImpl) per server host and port carries any number of endpoint clients (SIOClient);
// SocketIO is the registry of open connections and the entry point `connect`. A connection
// starts with an HTTP handshake, then talks over a WebSocket: an "https://" URI handshakes over
// HTTPS and connects over "wss://". Everything here runs on the main thread.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "foundation/base/Map.h"
#include "foundation/base/Ref.h"
#include "network/WebSocket.h"

namespace engine {
namespace network {

class HttpClient;
class HttpResponse;
class SIOClient;
class SIOClientImpl;

// ---- [Packets] ----------------------------------------------------------------------------------

class SocketIOPacket {
public:
    enum class ProtocolVersion {
        V09x = 0,
        V10x = 1,
    };

    // What an incoming text decodes to.
    struct Decoded {
        // 0.9: the packet type; 1.x: the engine.io type.
        int type = 0;
        // 1.x message packets only: the socket.io type.
        int socketIOType = 0;
        std::string endpoint;
        std::string eventName;
        std::string data;
        // Everything after the first character.
        std::string rest;
    };

    SocketIOPacket();
    virtual ~SocketIOPacket();

    // The caller owns the packet; null when memory runs out.
    static SocketIOPacket* createPacket(const std::string& type, ProtocolVersion version);
    // Never fails: pieces beyond the end of the text are empty.
    static Decoded decode(const std::string& text, ProtocolVersion version);

    void setType(const std::string& type) { _type = type; }
    const std::string& getType() const { return _type; }
    void setEndpoint(const std::string& endpoint) { _endpoint = endpoint; }
    const std::string& getEndpoint() const { return _endpoint; }
    void setEventName(const std::string& name) { _name = name; }
    void addArgument(const std::string& argument) { _args.push_back(argument); }

    virtual int typeNumber() const;
    virtual std::string encodeData() const;
    std::string encode() const;

protected:
    std::string _id;
    std::string _ack;
    std::string _name;
    std::vector<std::string> _args;
    std::string _endpoint;
    std::string _endpointseperator;
    std::string _type;
    std::string _separator;
    std::vector<std::string> _types;
};

class SocketIOPacketV10x : public SocketIOPacket {
public:
    SocketIOPacketV10x();
    ~SocketIOPacketV10x() override;

    int typeNumber() const override;
    std::string encodeData() const override;

private:
    std::vector<std::string> _typesMessage;
};

// ---- [Registry and delegate] --------------------------------------------------------------------

class SocketIO {
public:
    class SIODelegate {
    public:
        virtual ~SIODelegate() {}
        virtual void onConnect(SIOClient* client) { (void)client; }
        virtual void onMessage(SIOClient* client, const std::string& data) = 0;
        virtual void onClose(SIOClient* client) = 0;
        virtual void onError(SIOClient* client, const std::string& data) = 0;
        virtual void onEvent(SIOClient* client, const std::string& eventName, const std::string& data) = 0;
        // The client's destructor calls it last: nothing calls the delegate for that client
        // afterwards, so a delegate made for one client may free itself here.
        virtual void onClientDestroyed(SIOClient* client) { (void)client; }
    };

    static SocketIO* getInstance();

    // The client for the URI's endpoint, holding one reference for the caller (released by its
    // disconnect). `caFilePath` names a PEM file that a "wss://" transport anchors trust on; the
    // handshake trusts what the HTTP client is set to trust.
    static SIOClient* connect(const std::string& uri, SIODelegate& delegate,
                              const std::string& caFilePath = "");

    SIOClientImpl* getSocket(const std::string& uri);
    void addSocket(const std::string& uri, SIOClientImpl* socket);
    // Removes the entry only when it is this connection.
    void removeSocket(const std::string& uri, SIOClientImpl* socket);

    virtual ~SocketIO();

private:
    SocketIO() = default;
    Map<std::string, SIOClientImpl*> _sockets;
};

// ---- [Endpoint client] --------------------------------------------------------------------------

class SIOClient : public Ref {
public:
    SIOClient(const std::string& host, int port, const std::string& path, SIOClientImpl* impl,
              SocketIO::SIODelegate& delegate);
    ~SIOClient() override;

    // Only while connected; otherwise the delegate hears "Client not yet connected".
    void send(const std::string& s);
    void emit(const std::string& eventname, const std::string& args);
    // Leaves the endpoint and releases the caller's reference.
    void disconnect();

    void setTag(const char* tag) { _tag = tag ? tag : ""; }
    const char* getTag() const { return _tag.c_str(); }
    SocketIO::SIODelegate* getDelegate() const { return _delegate; }
    bool isConnected() const { return _connected; }
    // Whether the client is in its connection's table (connecting or connected): only then can
    // the connection raise events on it.
    bool isInService() const;
    const std::string& getPath() const { return _path; }
    const std::string& getHost() const { return _host; }
    int getPort() const { return _port; }

    void raiseEvent(const std::string& eventName, const std::string& data);
    void markConnected() { _connected = true; }
    void markDisconnected() { _connected = false; }

private:
    int _port;
    std::string _host;
    std::string _path;
    std::string _tag;
    bool _connected = false;
    // Held, so that a client kept after its connection closed never points at freed memory.
    RefPtr<SIOClientImpl> _socket;
    SocketIO::SIODelegate* _delegate;
};

// ---- [Connection] -------------------------------------------------------------------------------

class SIOClientImpl : public Ref, public WebSocket::Delegate {
public:
    // Incoming texts longer than this are dropped.
    static constexpr size_t kMaxPacketBytes = 4u * 1024u * 1024u;

    // The caller owns the new connection's one reference.
    static SIOClientImpl* create(const std::string& host, int port, bool secure = false,
                                 const std::string& caFilePath = "");
    ~SIOClientImpl() override;

    // Starts the handshake.
    void connect();
    // Sends the disconnect packet, then closes the transport with its closing handshake, and
    // returns at once: the connection leaves the registry and the clients still in its table hear
    // onClose now. The transport's onClose ends the connection (its creator's reference).
    void disconnect();
    bool isConnected() const { return _connected; }

    SIOClient* getClient(const std::string& endpoint);
    void addClient(const std::string& endpoint, SIOClient* client);

    void connectToEndpoint(const std::string& endpoint);
    void disconnectFromEndpoint(const std::string& endpoint);

    void send(const std::string& endpoint, const std::string& s);
    void send(SocketIOPacket* packet);
    void emit(const std::string& endpoint, const std::string& eventname, const std::string& args);

    void heartbeat(float dt);

    void onHandshakeResponse(HttpClient* sender, HttpResponse* response);
    // What the body of a successful handshake response gives: the protocol generation (1.x when
    // it ends in "}"), the session id and the heartbeat interval in seconds.
    struct Handshake {
        SocketIOPacket::ProtocolVersion version = SocketIOPacket::ProtocolVersion::V09x;
        std::string sid;
        int heartbeat = 0;
    };
    static Handshake parseHandshake(const std::string& body);

    // WebSocket::Delegate
    void onOpen(WebSocket* ws) override;
    void onMessage(WebSocket* ws, const WebSocket::Message& data) override;
    void onClose(WebSocket* ws) override;
    void onError(WebSocket* ws, const WebSocket::ErrorCode& error) override;

    const std::string& getUri() const { return _uri; }
    int getHeartbeat() const { return _heartbeat; }
    const std::string& getSessionId() const { return _sid; }
    SocketIOPacket::ProtocolVersion getVersion() const { return _version; }

private:
    SIOClientImpl(const std::string& host, int port, bool secure, const std::string& caFilePath);
    void openSocket();
    void handleMessage(const std::string& text);
    // Empties the table, handing back its clients held (for calls that may make them leave it).
    std::vector<RefPtr<SIOClient>> takeClients();
    // Tells every client of the table that the connection is gone and empties the table.
    void closeAllClients();

    int _heartbeat = 0;
    std::string _host;
    std::string _sid;
    std::string _uri;
    bool _connected = false;
    SocketIOPacket::ProtocolVersion _version = SocketIOPacket::ProtocolVersion::V09x;
    std::unique_ptr<WebSocket> _ws;
    Map<std::string, SIOClient*> _clients;

    bool _secure;
    std::string _caFilePath;
    // The connection's hold on itself (its creator's reference), from connect until the handshake
    // fails or the transport closes.
    RefPtr<SIOClientImpl> _creatorReference;
    bool _heartbeatScheduled = false;
    bool _destroying = false;
    std::chrono::steady_clock::time_point _lastReceived;
};

} // namespace network
} // namespace engine
