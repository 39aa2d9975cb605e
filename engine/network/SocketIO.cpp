// Socket.IO packets (0.9 and 1.x texts), the registry, endpoint clients and connections: the
// HTTP handshake, the WebSocket transport, heartbeats and the dispatch of incoming packets.
//
// Sections: [Packets] [Registry] [Endpoint client] [Connection]
#include "network/SocketIO.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "foundation/base/FrameServices.h"
#include "foundation/base/Log.h"
#include "foundation/scheduler/Scheduler.h"
#include "network/HttpClient.h"

namespace engine {
namespace network {

namespace {

// Created by the first getInstance and cleared again by the destructor, so a call after the
// registry's end builds a fresh one.
SocketIO* s_socketIO = nullptr;

// Reads one decimal digit of a packet. A missing or non-digit character counts as 0, so a caller
// cannot tell it from a real '0'.
int sioDigit(const std::string& text, size_t index)
{
    // isdigit is undefined for negative values, which a plain char above 127 may be; hence the
    // cast.
    if (index >= text.size() || !std::isdigit(static_cast<unsigned char>(text[index])))
        return 0;
    return text[index] - '0';
}

// substr that never throws: a start beyond the end gives an empty text.
std::string sioSub(const std::string& text, size_t start, size_t length = std::string::npos)
{
    if (start >= text.size())
        return std::string();
    return text.substr(start, length);
}

// The index in the table is the number that goes on the wire, so the order of the names in the
// type tables is part of the protocol. An unknown name gives -1.
int sioPosition(const std::vector<std::string>& table, const std::string& name)
{
    auto found = std::find(table.begin(), table.end(), name);
    return found == table.end() ? -1 : static_cast<int>(found - table.begin());
}

} // namespace

// ---- [Packets] ----------------------------------------------------------------------------------

SocketIOPacket::SocketIOPacket()
    : _separator(":"), _types{"disconnect", "connect", "heartbeat", "message", "json",
                              "event",      "ack",     "error",     "noop"}
{
}

SocketIOPacket::~SocketIOPacket() = default;

// The base constructor has already filled in the 0.9 values; these replace them. The empty
// separator makes the separators that encode appends vanish, and the comma ends a namespace, as in
// "40/chat,".
SocketIOPacketV10x::SocketIOPacketV10x()
{
    _separator = "";
    _endpointseperator = ",";
    // The outer number: a position here is the whole type, such as 2 for "heartbeat". The names in
    // _typesMessage travel inside a "message" (4) and form its second digit.
    _types = {"disconnected", "connected", "heartbeat", "pong", "message", "upgrade", "noop"};
    _typesMessage = {"connect", "disconnect", "event", "ack", "error", "binarevent", "binaryack"};
}

SocketIOPacketV10x::~SocketIOPacketV10x() = default;

// The caller owns the packet, which is null when memory runs out. The type is kept as text and
// looked up in the tables when the packet is encoded.
SocketIOPacket* SocketIOPacket::createPacket(const std::string& type, ProtocolVersion version)
{
    SocketIOPacket* packet = nullptr;
    if (version == ProtocolVersion::V10x)
        packet = new (std::nothrow) SocketIOPacketV10x();
    else
        packet = new (std::nothrow) SocketIOPacket();
    if (packet)
        packet->setType(type);
    return packet;
}

int SocketIOPacket::typeNumber() const
{
    return sioPosition(_types, _type);
}

// An inner type is looked up first and gets 40 added: "event" is at 2, so it goes out as 42.
// "heartbeat" is not among them and falls back to the outer table, giving 2.
int SocketIOPacketV10x::typeNumber() const
{
    const int message = sioPosition(_typesMessage, _type);
    if (message >= 0)
        return 40 + message;
    return sioPosition(_types, _type);
}

// A 0.9 "message" carries its first argument raw. Other types become an object such as
// {"name":"hi","args":["x"]}.
std::string SocketIOPacket::encodeData() const
{
    if (_type == "message")
        return _args.empty() ? std::string() : _args.front();
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    writer.Key("name");
    writer.String(_name.c_str(), static_cast<rapidjson::SizeType>(_name.size()));
    writer.Key("args");
    writer.StartArray();
    // Arguments are written as JSON strings, even when they hold JSON themselves: {"a":1} arrives
    // as a quoted and escaped text, not as an object.
    for (const auto& argument : _args)
        writer.String(argument.c_str(), static_cast<rapidjson::SizeType>(argument.size()));
    writer.EndArray();
    writer.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

// The 1.x form is one array with the event name first, such as ["hi","x"]. Here too each argument
// is a JSON string.
std::string SocketIOPacketV10x::encodeData() const
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartArray();
    writer.String(_name.c_str(), static_cast<rapidjson::SizeType>(_name.size()));
    for (const auto& argument : _args)
        writer.String(argument.c_str(), static_cast<rapidjson::SizeType>(argument.size()));
    writer.EndArray();
    return std::string(buffer.GetString(), buffer.GetSize());
}

// Builds type, id, endpoint and data with separators between them. With no id set, a 1.x event
// "hi" with argument "x" for "/chat" becomes 42/chat,["hi","x"], and a 0.9 heartbeat becomes 2:::.
std::string SocketIOPacket::encode() const
{
    std::string text = std::to_string(typeNumber());
    text += _separator;
    if (_type != "ack") {
        text += _id;
        if (_ack == "data")
            text += "+";
    }
    text += _separator;
    // The root endpoint is implied by leaving it out, and the types excluded here go out without a
    // namespace.
    if (_endpoint != "/" && !_endpoint.empty() && _type != "ack" && _type != "heartbeat" &&
        _type != "disconnect")
        text += _endpoint + _endpointseperator;
    text += _separator;
    if (!_args.empty()) {
        // An ack has its id in the data part, which is why the id was left out further up.
        if (_type == "ack") {
            text += _id;
            if (_ack == "data")
                text += "+";
            text += "+";
        }
        text += encodeData();
    }
    return text;
}

// The reverse of encode, by position and without a JSON parser. Both versions give an event's data
// without its enclosing array, so handleMessage can treat them alike: an argument x arrives as
// "x", quotes included.
SocketIOPacket::Decoded SocketIOPacket::decode(const std::string& text, ProtocolVersion version)
{
    Decoded result;
    result.type = sioDigit(text, 0);
    result.rest = sioSub(text, 1);

    // Traced for 5::/chat:{"name":"hi","args":["x"]}: the type 5 is off already, the first two
    // erasures remove the empty id field with its colons, the third colon ends the endpoint
    // "/chat", and the object remains as data.
    if (version == ProtocolVersion::V09x) {
        std::string s = result.rest;
        size_t colon = s.find(':');
        if (colon != std::string::npos)
            s.erase(0, colon + 1);
        colon = s.find(':');
        if (colon != std::string::npos)
            s.erase(0, colon + 1);
        colon = s.find(':');
        if (colon != std::string::npos) {
            result.endpoint = s.substr(0, colon);
            s.erase(0, colon + 1);
        } else {
            // Without a third colon there is no data field, as in "1::/chat", and the endpoint is
            // the whole remainder.
            result.endpoint = s;
        }
        if (result.endpoint.empty())
            result.endpoint = "/";
        result.data = s;
        // Relies on "name" coming first and "args" second. In {"name":"hi","args":["x"]} the colon
        // is at 7 and the comma at 12, so the name is 2 characters from 9. The data starts at 21,
        // past ,"args":[ and is 26 - 12 - 11 = 3 characters long, which leaves off the closing ]}.
        if (result.type == 5) {
            const size_t c = result.data.find(':');
            const size_t k = result.data.find(',');
            if (c != std::string::npos && k != std::string::npos && k > c) {
                const std::string whole = result.data;
                result.eventName = sioSub(whole, c + 2, k >= c + 3 ? k - c - 3 : 0);
                result.data =
                    whole.size() >= k + 11 ? sioSub(whole, k + 9, whole.size() - k - 11) : std::string();
            }
        }
        return result;
    }

    // Only an outer "message" wraps a Socket.IO packet. For the others, such as ping and pong,
    // type and rest are enough.
    if (result.type != 4)
        return result;
    const std::string& rest = result.rest;
    result.socketIOType = sioDigit(rest, 0);
    const size_t s = rest.find('/');
    const size_t b = rest.find('[');
    // A slash after the bracket belongs to the data: 42["a/b"] is for the root. In
    // 2/chat,["hi","x"] the slash is at 1, the comma at 6 and the bracket at 7, so the endpoint is
    // the 5 characters "/chat".
    if (s != std::string::npos && (b == std::string::npos || s < b)) {
        // The namespace ends at its comma, which may stand before an ack id rather than the array.
        const size_t comma = rest.find(',', s);
        if (comma != std::string::npos && (b == std::string::npos || comma < b))
            result.endpoint = rest.substr(s, comma - s);
        else if (b == std::string::npos)
            result.endpoint = rest.substr(s);
        else
            result.endpoint = b >= s + 1 ? rest.substr(s, b - 1 - s) : std::string();
    }
    if (result.endpoint.empty())
        result.endpoint = "/";
    std::string data = sioSub(rest, 1);
    // Removes the namespace and then the comma after it: /chat,["hi","x"] becomes ["hi","x"]. The
    // root has neither in the text.
    if (result.endpoint != "/") {
        data = sioSub(data, result.endpoint.size());
        if (!data.empty())
            data.erase(0, 1);
    }
    result.data = data;
    if (result.socketIOType == 2) {
        const size_t q = data.find('"');
        const size_t next = q == std::string::npos ? std::string::npos : data.find('"', q + 1);
        if (q != std::string::npos && next != std::string::npos) {
            // The array may follow an ack id ("7[\"name\",...]"): the name is what the first
            // pair of quotes holds, the data what follows its comma up to the closing bracket.
            result.eventName = data.substr(q + 1, next - q - 1);
            // Skips the closing quote and the comma. In ["hi","x"] the name's closing quote is at
            // 4, so the data starts at 6 and takes 10 - 6 - 1 = 3 characters. An event without
            // arguments, ["hi"], is too short for that and gets empty data.
            const size_t start = next + 2;
            result.data =
                data.size() >= start + 1 ? sioSub(data, start, data.size() - start - 1) : std::string();
        }
    }
    return result;
}

// ---- [Registry] ---------------------------------------------------------------------------------

SocketIO* SocketIO::getInstance()
{
    if (!s_socketIO)
        s_socketIO = new SocketIO();
    return s_socketIO;
}

SocketIO::~SocketIO()
{
    if (s_socketIO == this)
        s_socketIO = nullptr;
}

// The key is host:port without scheme or path. Null when no open connection is registered for it.
SIOClientImpl* SocketIO::getSocket(const std::string& uri)
{
    return _sockets.at(uri);
}

void SocketIO::addSocket(const std::string& uri, SIOClientImpl* socket)
{
    _sockets.insert(uri, socket);
}

// Connections register only once open, so two to the same host may be under way together. The
// comparison keeps the one that ends from removing the other's entry.
void SocketIO::removeSocket(const std::string& uri, SIOClientImpl* socket)
{
    if (_sockets.at(uri) == socket)
        _sockets.erase(uri);
}

// Endpoints of one host and port share a connection when it is already open. The returned client
// carries a reference that belongs to the caller and that SIOClient::disconnect uses up; it cannot
// send until the server has confirmed its endpoint.
SIOClient* SocketIO::connect(const std::string& uri, SIODelegate& delegate, const std::string& caFilePath)
{
    SocketIO* registry = getInstance();
    if (!registry)
        return nullptr;
    std::string rest = uri;
    // The scheme decides the transport: TLS for the handshake and the WebSocket alike.
    const bool secure = rest.compare(0, 8, "https://") == 0 || rest.compare(0, 6, "wss://") == 0;
    const size_t slashes = rest.find("//");
    if (slashes != std::string::npos)
        rest.erase(0, slashes + 2);

    const size_t colon = rest.find(':');
    const size_t slash = rest.find('/');
    // Without a port the scheme's own applies (port 0 would never connect).
    int port = secure ? 443 : 80;
    // atoi stops at the slash, so "host:3000/chat" gives port 3000, host "host", path "/chat" and
    // the key "host:3000".
    if (colon != std::string::npos)
        port = std::atoi(rest.c_str() + colon + 1);
    const std::string path = slash != std::string::npos ? "/" + rest.substr(slash + 1) : "/";
    const std::string host = rest.substr(0, colon != std::string::npos ? colon : slash);
    // Must be built exactly like SIOClientImpl's _uri, under which onOpen registers the
    // connection; otherwise the lookup below would never find it.
    const std::string key = host + ":" + std::to_string(port);

    SIOClientImpl* socket = registry->getSocket(key);
    if (socket) {
        SIOClient* existing = socket->getClient(path);
        if (!existing) {
            auto* client = new (std::nothrow) SIOClient(host, port, path, socket, delegate);
            if (!client)
                return nullptr;
            // Into the table before the connect packet goes out: the server's answer is routed by
            // looking the endpoint up there.
            socket->addClient(path, client);
            socket->connectToEndpoint(path);
            return client;
        }
        // A second connect to an endpoint in use ends the earlier client and gives up the
        // reference its owner had. The code then goes on to build a new connection.
        existing->disconnect();
    }

    // This local reference lasts until the function returns. After that connect's own reference
    // and the client's keep the connection alive.
    auto made = RefPtr<SIOClientImpl>::adopt(SIOClientImpl::create(host, port, secure, caFilePath));
    if (!made)
        return nullptr;
    auto* client = new (std::nothrow) SIOClient(host, port, path, made, delegate);
    if (!client)
        return nullptr;
    // The client must be in the table before the handshake's answer comes, as onHandshakeResponse
    // gives up a connection that has no clients.
    made->addClient(path, client);
    made->connect();
    return client;
}

// ---- [Endpoint client] --------------------------------------------------------------------------

SIOClient::SIOClient(const std::string& host, int port, const std::string& path, SIOClientImpl* impl,
                     SocketIO::SIODelegate& delegate)
    : _port(port), _host(host), _path(path), _socket(impl), _delegate(&delegate)
{
}

SIOClient::~SIOClient()
{
    // disconnect and closeAllClients have cleared the flag when they ended the client, so the
    // endpoint is not left a second time.
    if (_connected && _socket) {
        _connected = false;
        _socket->disconnectFromEndpoint(_path);
    }
    // The connection may go with this reference, before the delegate hears the client is gone.
    _socket.reset();
    if (_delegate)
        _delegate->onClientDestroyed(this);
}

// Tells whether the connection's table still maps the path to this very client. It is true before
// the server has confirmed the endpoint, and false once another client has taken the path.
bool SIOClient::isInService() const
{
    return _socket && _socket->getClient(_path) == this;
}

// Nothing is queued: text sent before the server's connect packet is reported to the delegate as
// an error and dropped.
void SIOClient::send(const std::string& s)
{
    if (_connected)
        _socket->send(_path, s);
    else
        _delegate->onError(this, "Client not yet connected");
}

void SIOClient::emit(const std::string& eventname, const std::string& args)
{
    if (_connected)
        _socket->emit(_path, eventname, args);
    else
        _delegate->onError(this, "Client not yet connected");
}

void SIOClient::disconnect()
{
    // Takes over the caller's reference, dropped on return.
    auto callersReference = RefPtr<SIOClient>::adopt(this);
    // Cleared first, so that the destructor does not leave the endpoint again. This client is out
    // of the table before a connection ends with it, so its delegate gets no onClose for its own
    // disconnect.
    _connected = false;
    // The connection may go in there; this client's own reference keeps it until then.
    _socket->disconnectFromEndpoint(_path);
}

void SIOClient::raiseEvent(const std::string& eventName, const std::string& data)
{
    if (_delegate)
        _delegate->onEvent(this, eventName, data);
}

// ---- [Connection] -------------------------------------------------------------------------------

SIOClientImpl* SIOClientImpl::create(const std::string& host, int port, bool secure,
                                     const std::string& caFilePath)
{
    return new (std::nothrow) SIOClientImpl(host, port, secure, caFilePath);
}

SIOClientImpl::SIOClientImpl(const std::string& host, int port, bool secure, const std::string& caFilePath)
    : _host(host), _uri(host + ":" + std::to_string(port)), _secure(secure), _caFilePath(caFilePath)
{
}

SIOClientImpl::~SIOClientImpl()
{
    _destroying = true;
    if (_heartbeatScheduled) {
        // The scheduler may already be gone at shutdown, hence the check.
        if (Scheduler* scheduler = FrameServices::getScheduler())
            scheduler->unscheduleAllForTarget(this);
    }
    if (_ws) {
        // Closed already: the creator's reference, which only the transport's onClose releases
        // once there is a transport, kept the connection until then. closeAndWait returns at
        // once; onClose ignores the call while the connection is being destroyed.
        _ws->closeAndWait();
        _ws.reset();
    }
    _clients.clear();
}

// Starts the handshake over HTTP; the WebSocket follows once its answer has given the session id.
// The request is the same for both protocol versions, as the form of the answer tells them apart.
void SIOClientImpl::connect()
{
    // The connection holds itself from here on, since connect's caller drops its reference. The
    // reference is released when the handshake fails, when it finds no clients left, or in
    // onClose.
    _creatorReference = this;
    auto request = RefPtr<HttpRequest>::adopt(new (std::nothrow) HttpRequest());
    HttpClient* http = HttpClient::getInstance();
    if (!request || !http)
        return;
    request->setUrl((_secure ? "https://" : "http://") + _uri +
                    "/socket.io/1/?EIO=2&transport=polling&b64=true");
    request->setRequestType(HttpRequest::Type::GET);
    request->setTag("handshake");
    request->setResponseCallback(this, httpresponse_selector(SIOClientImpl::onHandshakeResponse));
    http->send(request);
}

// Runs on the main thread. The version, session id and heartbeat must be stored before openSocket,
// which builds its URL from them.
void SIOClientImpl::onHandshakeResponse(HttpClient*, HttpResponse* response)
{
    if (!response->isSucceed()) {
        const std::string error = response->getErrorBuffer();
        // Nothing more will happen on this connection: the table lets go of its clients, and
        // whoever still holds one keeps the connection alive through the client's reference.
        for (RefPtr<SIOClient>& client : takeClients()) {
            if (client->getDelegate())
                client->getDelegate()->onError(client, error);
            client.reset();
        }
        // May drop the connection's last reference of its own, so nothing after it touches a
        // member.
        _creatorReference.reset();
        return;
    }
    if (_clients.empty()) {
        // Every client left while the handshake was under way: nobody needs the transport.
        _creatorReference.reset();
        return;
    }
    std::vector<char>* bytes = response->getResponseData();
    const Handshake handshake = parseHandshake(std::string(bytes->begin(), bytes->end()));
    _version = handshake.version;
    _sid = handshake.sid;
    _heartbeat = handshake.heartbeat;
    openSocket();
}

// A body that ends in '}' is a 1.x handshake, anything else a 0.9 one. Either way the heartbeat
// comes out in whole seconds, and is 0 when no number is found.
SIOClientImpl::Handshake SIOClientImpl::parseHandshake(const std::string& body)
{
    Handshake result;
    if (!body.empty() && body.back() == '}') {
        result.version = SocketIOPacket::ProtocolVersion::V10x;
        // Text before the brace is skipped. In
        // {"sid":"abc","upgrades":["websocket"],"pingInterval":25000} the first colon is at 6 and
        // the first comma at 12, so the id is the 3 characters from 8.
        const size_t brace = body.find('{');
        std::string res = brace == std::string::npos ? std::string() : body.substr(brace);
        const size_t colon = res.find(':');
        const size_t comma = res.find(',');
        if (colon != std::string::npos && comma != std::string::npos && comma >= colon + 3)
            result.sid = res.substr(colon + 2, comma - 1 - (colon + 2));
        // Drops two comma-separated fields to reach the interval, which relies on this field order
        // and on at most one entry in the upgrades list. The interval is in milliseconds: 25000
        // gives 25.
        size_t cut = res.find(',');
        res = cut == std::string::npos ? std::string() : res.substr(cut + 1);
        cut = res.find(',');
        res = cut == std::string::npos ? std::string() : res.substr(cut + 1);
        cut = res.find(':');
        const std::string interval = cut == std::string::npos ? std::string() : res.substr(cut + 1);
        result.heartbeat = std::atoi(interval.c_str()) / 1000;
    } else {
        // The 0.9 form is separated by colons: "abc:60:60:websocket" gives the id "abc" and a
        // heartbeat of 60 seconds.
        result.version = SocketIOPacket::ProtocolVersion::V09x;
        const size_t colon = body.find(':');
        result.sid = colon == std::string::npos ? std::string() : body.substr(0, colon);
        const std::string rest = colon == std::string::npos ? body : body.substr(colon + 1);
        result.heartbeat = std::atoi(rest.c_str());
    }
    return result;
}

// 1.x takes the session id as a query parameter, 0.9 as the last part of the path. A transport
// that fails to start is dropped, so that the null checks on _ws hold.
void SIOClientImpl::openSocket()
{
    std::string url = (_secure ? "wss://" : "ws://") + _uri;
    if (_version == SocketIOPacket::ProtocolVersion::V10x)
        url += "/socket.io/1/websocket/?EIO=2&transport=websocket&sid=";
    else
        url += "/socket.io/1/websocket/";
    url += _sid;
    _ws = std::make_unique<WebSocket>();
    if (!_ws->init(*this, url, nullptr, _caFilePath))
        _ws.reset();
}

void SIOClientImpl::onOpen(WebSocket*)
{
    // Set before anything is sent to the endpoints, because send drops packets while the flag is
    // false.
    _connected = true;
    // Starts the silence clock; heartbeat compares against it from its first run.
    _lastReceived = std::chrono::steady_clock::now();
    SocketIO::getInstance()->addSocket(_uri, this);
    // The "upgrade" packet, which tells a 1.x server to move the session from polling to this
    // WebSocket.
    if (_version == SocketIOPacket::ProtocolVersion::V10x)
        _ws->send("5");
    // A server may announce a heartbeat below one second; a timer every frame would flood it.
    const float interval = static_cast<float>(std::max(_heartbeat, 1)) * 0.9f;
    // The factor 0.9 sends each heartbeat ahead of the server's deadline: 25 seconds give a timer
    // of 22.5.
    FrameServices::getScheduler()->schedule(schedule_selector(SIOClientImpl::heartbeat), this, interval,
                                            kRepeatForever, 0.0f, false);
    _heartbeatScheduled = true;
    for (const auto& entry : _clients) {
        if (entry.first != "/")
            connectToEndpoint(entry.first);
    }
}

void SIOClientImpl::heartbeat(float)
{
    // A server that has gone silent (no heartbeat, no answer to ours) for two heartbeat
    // intervals is treated as gone, as a close from the network would be.
    const auto silence = std::chrono::steady_clock::now() - _lastReceived;
    // With a heartbeat of 25 the limit is 50 seconds. The timer runs every 22.5, so silence that
    // starts at one run is noticed at the third after it, 67.5 seconds later.
    if (silence > std::chrono::seconds(2 * std::max(_heartbeat, 1))) {
        engine::log("SocketIO: the server sent nothing for %d seconds; closing the connection",
                    2 * std::max(_heartbeat, 1));
        // Only asks for the close; the timer, the clients and the registry entry are dealt with in
        // onClose.
        if (_ws)
            _ws->close();
        return;
    }
    std::unique_ptr<SocketIOPacket> packet(SocketIOPacket::createPacket("heartbeat", _version));
    if (!packet)
        return;
    send(packet.get());
}

void SIOClientImpl::connectToEndpoint(const std::string& endpoint)
{
    std::unique_ptr<SocketIOPacket> packet(SocketIOPacket::createPacket("connect", _version));
    if (!packet)
        return;
    packet->setEndpoint(endpoint);
    send(packet.get());
}

// Drops the packet silently while the connection is not open.
void SIOClientImpl::send(SocketIOPacket* packet)
{
    const std::string text = packet->encode();
    // The text is cut at its first NUL. JSON data is not shortened by this, as the writer escapes
    // a NUL, but a raw 0.9 message is.
    if (_connected && _ws)
        _ws->send(text.substr(0, text.find('\0')));
}

void SIOClientImpl::send(const std::string& endpoint, const std::string& s)
{
    // A plain text travels in 1.x as an event named "message": "hi" on the root becomes
    // 42["message","hi"].
    if (_version == SocketIOPacket::ProtocolVersion::V10x) {
        emit(endpoint, "message", s);
        return;
    }
    std::unique_ptr<SocketIOPacket> packet(SocketIOPacket::createPacket("message", _version));
    if (!packet)
        return;
    packet->setEndpoint(endpoint);
    packet->addArgument(s);
    send(packet.get());
}

void SIOClientImpl::emit(const std::string& endpoint, const std::string& eventname, const std::string& args)
{
    std::unique_ptr<SocketIOPacket> packet(SocketIOPacket::createPacket("event", _version));
    if (!packet)
        return;
    packet->setEndpoint(endpoint == "/" ? "" : endpoint);
    packet->setEventName(eventname);
    packet->addArgument(args);
    send(packet.get());
}

SIOClient* SIOClientImpl::getClient(const std::string& endpoint)
{
    return _clients.at(endpoint);
}

void SIOClientImpl::addClient(const std::string& endpoint, SIOClient* client)
{
    _clients.insert(endpoint, client);
}

// Used both when a client leaves and when the server ends an endpoint. The connection goes with
// its last client or with the root endpoint; otherwise the others stay and the server is told,
// with 41/chat or 0::/chat.
void SIOClientImpl::disconnectFromEndpoint(const std::string& endpoint)
{
    _clients.erase(endpoint);
    if (!_clients.empty() && endpoint != "/") {
        if (_connected && _ws && _ws->getReadyState() == WebSocket::State::OPEN) {
            const std::string text =
                _version == SocketIOPacket::ProtocolVersion::V09x ? "0::" + endpoint : "41" + endpoint;
            _ws->send(text);
        }
        return;
    }
    // Before the transport is open there is nothing to close. The check also stops a client that
    // disconnects inside its onClose from starting a second disconnect, which clears the flag
    // first.
    if (_connected)
        disconnect();
}

void SIOClientImpl::disconnect()
{
    // Leaving the registry and releasing the clients may drop the other references to this
    // connection while the function is still running.
    RefPtr<SIOClientImpl> keep = this;
    if (_heartbeatScheduled) {
        FrameServices::getScheduler()->unscheduleAllForTarget(this);
        _heartbeatScheduled = false;
    }
    _connected = false;
    // Out of the registry at once: a connect from here on builds a new connection.
    SocketIO::getInstance()->removeSocket(_uri, this);
    if (_ws) {
        // The server hears the client leave, then the closing handshake. The transport's onClose
        // ends the connection once the server has answered (or after the close's bound), without
        // the main thread waiting for it.
        if (_ws->getReadyState() == WebSocket::State::OPEN)
            _ws->send(_version == SocketIOPacket::ProtocolVersion::V09x ? "0::" : "41");
        _ws->close();
    }
    // Nothing more goes out for the endpoints still on the connection: they hear of its end now.
    closeAllClients();
}

// Empties the table before a delegate is called, so callbacks may add or remove clients without
// disturbing the caller's loop.
std::vector<RefPtr<SIOClient>> SIOClientImpl::takeClients()
{
    std::vector<RefPtr<SIOClient>> clients;
    for (const auto& entry : _clients)
        clients.push_back(entry.second);
    _clients.clear();
    return clients;
}

void SIOClientImpl::closeAllClients()
{
    // Each is let go right after its call, as the only holder of one may be this list.
    for (RefPtr<SIOClient>& client : takeClients()) {
        // Marked before the callback: a send from within onClose then reports an error, and the
        // client's destructor does not leave the endpoint again.
        client->markDisconnected();
        if (client->getDelegate())
            client->getDelegate()->onClose(client);
        client.reset();
    }
}

// Handles a close from the network as well as the end of disconnect. In the second case the timer,
// clients and registry entry are already gone, and what remains is to release the connection's own
// reference.
void SIOClientImpl::onClose(WebSocket*)
{
    if (_destroying)
        return;
    RefPtr<SIOClientImpl> keep = this;
    if (_heartbeatScheduled) {
        FrameServices::getScheduler()->unscheduleAllForTarget(this);
        _heartbeatScheduled = false;
    }
    // Remembered because the flag must be false before the delegates run, while the registry step
    // afterwards depends on its old value.
    const bool wasConnected = _connected;
    _connected = false;
    closeAllClients();
    // A closed connection cannot carry another endpoint: the next connect builds a new one.
    if (wasConnected)
        SocketIO::getInstance()->removeSocket(_uri, this);
    _creatorReference.reset();
}

// A transport error changes no state here; the clients and references are released in onClose.
void SIOClientImpl::onError(WebSocket*, const WebSocket::ErrorCode&) {}

void SIOClientImpl::onMessage(WebSocket*, const WebSocket::Message& data)
{
    // Taken before the packet is looked at, so binary and dropped packets also count as a sign of
    // life.
    _lastReceived = std::chrono::steady_clock::now();
    if (data.isBinary)
        return;
    const size_t length = static_cast<size_t>(data.len);
    ENGINE_FAIL_IF(length > kMaxPacketBytes, , "SocketIO: dropped a packet of %zu bytes (more than %zu)",
                   length, kMaxPacketBytes);
    std::string text(data.bytes, length);
    text = text.substr(0, text.find('\0'));
    // A handler may disconnect and so release the last other reference; the connection must
    // outlive handleMessage.
    RefPtr<SIOClientImpl> keep = this;
    handleMessage(text);
}

// Routes a packet to the client of its endpoint. One for an endpoint without a client raises
// nothing, though a disconnect or a ping still takes effect.
void SIOClientImpl::handleMessage(const std::string& text)
{
    const SocketIOPacket::Decoded packet = SocketIOPacket::decode(text, _version);
    // The client may leave the table while its event is raised; hold it for the call.
    RefPtr<SIOClient> client = getClient(packet.endpoint);

    if (_version == SocketIOPacket::ProtocolVersion::V09x) {
        switch (packet.type) {
        case 0:
            // The endpoint is left before the event is raised, so the handler already finds its
            // client out of service. If this ends the connection, the remaining clients get
            // onClose first.
            disconnectFromEndpoint(packet.endpoint);
            if (client)
                client->raiseEvent("disconnect", packet.data);
            break;
        case 1:
            if (client) {
                client->markConnected();
                client->raiseEvent("connect", packet.data);
            }
            break;
        // Both kinds reach the delegate twice, through onMessage and then as an event named
        // "message" or "json".
        case 3:
        case 4:
            if (client) {
                client->getDelegate()->onMessage(client, packet.data);
                client->raiseEvent(packet.type == 3 ? "message" : "json", packet.data);
            }
            break;
        case 5:
            if (client)
                client->raiseEvent(packet.eventName, packet.data);
            break;
        case 7:
            if (client)
                client->raiseEvent("error", packet.data);
            break;
        default:
            break;
        }
    } else {
        switch (packet.type) {
        // A ping is answered with a pong that repeats its payload: "2probe" gets "3probe".
        case 2:
            if (_ws)
                _ws->send("3" + packet.rest);
            break;
        case 3:
            if (packet.rest == "probe" && _ws)
                _ws->send("5");
            break;
        case 4:
            // The inner number is a position in _typesMessage. Acks (3) and the binary kinds are
            // ignored.
            switch (packet.socketIOType) {
            case 0:
                if (client) {
                    client->markConnected();
                    client->raiseEvent("connect", packet.data);
                }
                break;
            case 1:
                disconnectFromEndpoint(packet.endpoint);
                if (client)
                    client->raiseEvent("disconnect", packet.data);
                break;
            case 2:
                // Unlike in 0.9, a named event is also passed to onMessage, after the event
                // itself. The reference held above keeps the client alive if the first handler
                // disconnects it.
                if (client) {
                    client->raiseEvent(packet.eventName, packet.data);
                    client->getDelegate()->onMessage(client, packet.data);
                }
                break;
            case 4:
                if (client)
                    client->raiseEvent("error", packet.data);
                break;
            default:
                break;
            }
            break;
        default:
            break;
        }
    }
}

} // namespace network
} // namespace engine
