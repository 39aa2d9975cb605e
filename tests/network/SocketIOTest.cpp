// Socket.IO client against a 1.x server (npm socket.io) and the project's own 0.9 server:
// handshake, endpoints, events and messages, disconnects and what the server sees of them, faults,
// heartbeats, silence and TLS.
//
// Sections: [Recorder and waits] [Against both servers] [Faults, heartbeats and TLS]
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "NetTestSupport.h"
#include "director/Director.h"
#include "foundation/base/AutoreleasePool.h"
#include "foundation/base/Ref.h"
#include "foundation/events/EventDispatcher.h"
#include "foundation/scheduler/Scheduler.h"
#include "network/HttpClient.h"
#include "network/HttpRequest.h"
#include "network/HttpResponse.h"
#include "network/SocketIO.h"

using engine::network::SIOClient;
using engine::network::SocketIO;

namespace {

// ---- [Recorder and waits] -----------------------------------------------------------------------

struct Event {
    std::string name;
    std::string data;
};

class SIORecorder : public SocketIO::SIODelegate {
public:
    void onMessage(SIOClient*, const std::string& data) override { messages.push_back(data); }
    void onClose(SIOClient*) override { ++closes; }
    void onError(SIOClient*, const std::string& data) override { errors.push_back(data); }
    void onEvent(SIOClient*, const std::string& name, const std::string& data) override
    {
        events.push_back({name, data});
    }

    bool has(const std::string& name, const std::string& data = "\x01") const
    {
        return std::any_of(events.begin(), events.end(), [&](const Event& e) {
            return e.name == name && (data == "\x01" || e.data == data);
        });
    }

    // What the delegate heard, for the message of a wait that failed.
    std::string text() const
    {
        std::string out = std::to_string(closes) + " closes; events:";
        for (const Event& e : events)
            out += " " + e.name + "(" + e.data + ")";
        out += "; errors:";
        for (const std::string& e : errors)
            out += " \"" + e + "\"";
        return out;
    }

    std::vector<std::string> messages;
    std::vector<std::string> errors;
    std::vector<Event> events;
    int closes = 0;
};

// Pumps until `recorder` heard the event `name` (with `data`, when given).
testing::AssertionResult heard(const SIORecorder& recorder, const std::string& name,
                               const std::string& data = "\x01")
{
    return nettest::pumpUntil([&] { return recorder.has(name, data); },
                              "the event " + name + (data == "\x01" ? "" : " " + data),
                              [&] { return recorder.text(); });
}

testing::AssertionResult closed(const SIORecorder& recorder)
{
    return nettest::pumpUntil([&] { return recorder.closes > 0; }, "the close",
                              [&] { return recorder.text(); });
}

testing::AssertionResult failed(const SIORecorder& recorder)
{
    return nettest::pumpUntil([&] { return !recorder.errors.empty(); }, "an error",
                              [&] { return recorder.text(); });
}

// What a peer saw of the end of its connection `index` (counted in the order they opened): the
// disconnect packets or the reasons its sockets were given, then " close=" and the client's close
// code (/control/ends of sio09_peer.py and sio1_peer.js), once it has ended.
testing::AssertionResult peerSawTheEnd(const nettest::Peer& peer, size_t index, std::string& end)
{
    std::string ends;
    return nettest::pumpUntil(
        [&] {
            ends = nettest::fetch(peer.port(), "/control/ends");
            size_t start = 0;
            for (size_t i = 0; i < index && start != std::string::npos; ++i) {
                start = ends.find('\n', start);
                if (start != std::string::npos)
                    ++start;
            }
            if (start == std::string::npos)
                return false;
            end = ends.substr(start, ends.find('\n', start) - start);
            return end.find(" close=") != std::string::npos;
        },
        "the server to see the end of connection " + std::to_string(index),
        [&] { return "it saw: " + ends; });
}

// ---- [Against both servers] ---------------------------------------------------------------------

struct Server {
    const char* name;
    std::vector<std::string> args;
    // How the server's echo of an event argument "hi" reads.
    const char* echoData;
};

class SocketIOTest : public testing::TestWithParam<Server> {
protected:
    void SetUp() override
    {
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
        _refsBefore = engine::Ref::liveObjectCount();
        _peer.reset(new nettest::Peer(GetParam().args));
        ASSERT_TRUE(_peer->ok()) << _peer->failure();
    }
    void TearDown() override
    {
        // The clients the test let go are freed once their connection's close has come back.
        EXPECT_TRUE(nettest::pumpUntilFreed(_refsBefore));
        _peer.reset();
    }
    std::string uri(const std::string& path = "") const { return "http://" + _peer->hostPort() + path; }

    // The handshake goes through the HTTP client's queue, which answers in order: once a request
    // queued behind it has been answered, the handshake's answer has been handled.
    testing::AssertionResult queueAnswered()
    {
        auto* request = new engine::network::HttpRequest();
        request->setUrl(uri("/after-the-handshake"));
        request->setRequestType(engine::network::HttpRequest::Type::GET);
        bool answered = false;
        request->setResponseCallback(
            [&answered](engine::network::HttpClient*, engine::network::HttpResponse*) { answered = true; });
        engine::network::HttpClient::getInstance()->send(request);
        request->release();
        return nettest::pumpUntil([&] { return answered; },
                                  "the answer of a request queued after the handshake");
    }

    long _refsBefore = 0;
    std::unique_ptr<nettest::Peer> _peer;
};

TEST_P(SocketIOTest, EventsAndMessagesTravelBothWays)
{
    SIORecorder recorder;
    SIOClient* client = SocketIO::connect(uri(), recorder);
    ASSERT_NE(client, nullptr);
    // Not connected until the server has confirmed the endpoint.
    EXPECT_FALSE(client->isConnected());
    ASSERT_TRUE(heard(recorder, "connect"));
    EXPECT_TRUE(client->isConnected());

    client->emit("echo", "hi");
    ASSERT_TRUE(heard(recorder, "echo"));
    EXPECT_TRUE(recorder.has("echo", GetParam().echoData));

    client->send("text");
    ASSERT_TRUE(heard(recorder, "message"));
    ASSERT_FALSE(recorder.messages.empty());
    EXPECT_NE(recorder.messages.back().find("text"), std::string::npos);

    // Until the connection is freed, its close is still on its way.
    client->disconnect();
    ASSERT_TRUE(nettest::pumpUntilFreed(_refsBefore));
    nettest::pumpFrames();
    EXPECT_TRUE(recorder.errors.empty());
    EXPECT_EQ(SocketIO::getInstance()->getSocket(_peer->hostPort()), nullptr);
}

TEST_P(SocketIOTest, EndpointsShareOneConnection)
{
    SIORecorder main, chat;
    SIOClient* first = SocketIO::connect(uri(), main);
    ASSERT_TRUE(heard(main, "connect"));
    auto* connection = SocketIO::getInstance()->getSocket(_peer->hostPort());
    ASSERT_NE(connection, nullptr);

    SIOClient* second = SocketIO::connect(uri("/chat"), chat);
    // Not confirmed yet: sending is refused with the client's own message.
    second->emit("echo", "early");
    ASSERT_EQ(chat.errors.size(), 1u);
    EXPECT_EQ(chat.errors[0], "Client not yet connected");
    ASSERT_TRUE(heard(chat, "connect"));
    EXPECT_EQ(SocketIO::getInstance()->getSocket(_peer->hostPort()), connection);

    second->emit("echo", "hi");
    ASSERT_TRUE(heard(chat, "echo"));
    EXPECT_FALSE(main.has("echo"));

    // Leaving one endpoint keeps the connection (an echo still comes back over it after the
    // leave went out); leaving the default one ends it.
    second->disconnect();
    first->emit("echo", "hi");
    ASSERT_TRUE(heard(main, "echo"));
    EXPECT_EQ(SocketIO::getInstance()->getSocket(_peer->hostPort()), connection);
    first->disconnect();
    EXPECT_EQ(SocketIO::getInstance()->getSocket(_peer->hostPort()), nullptr);

    // A connection opened for another endpoint asks for it once open: the server confirms only
    // the default one by itself.
    SIORecorder alone;
    SIOClient* third = SocketIO::connect(uri("/chat"), alone);
    ASSERT_TRUE(heard(alone, "connect"));
    third->emit("echo", "hi");
    ASSERT_TRUE(heard(alone, "echo"));
    third->disconnect();
}

TEST_P(SocketIOTest, LeavingTheDefaultEndpointClosesTheOthers)
{
    SIORecorder main, chat;
    SIOClient* first = SocketIO::connect(uri(), main);
    // Connected first, so that /chat joins the same connection.
    ASSERT_TRUE(heard(main, "connect"));
    SIOClient* second = SocketIO::connect(uri("/chat"), chat);
    ASSERT_TRUE(heard(chat, "connect"));
    first->disconnect();
    EXPECT_EQ(chat.closes, 1);
    EXPECT_FALSE(second->isConnected());
    // A client kept after its connection went is safe to use and to let go.
    second->emit("echo", "late");
    EXPECT_EQ(chat.errors.back(), "Client not yet connected");
    second->disconnect();
}

TEST_P(SocketIOTest, ConnectingAgainToAnEndpointBuildsAFreshConnection)
{
    SIORecorder first, second;
    SocketIO::connect(uri(), first);
    ASSERT_TRUE(heard(first, "connect"));
    auto* old = SocketIO::getInstance()->getSocket(_peer->hostPort());
    // The old client is disconnected (and its reference given up) by the new connect.
    SIOClient* client = SocketIO::connect(uri(), second);
    ASSERT_TRUE(heard(second, "connect"));
    EXPECT_NE(SocketIO::getInstance()->getSocket(_peer->hostPort()), nullptr);
    (void)old;
    client->emit("echo", "hi");
    ASSERT_TRUE(heard(second, "echo"));
    client->disconnect();
}

TEST_P(SocketIOTest, DisconnectTellsTheServerAndEndsWithTheClosingHandshake)
{
    // The server hears the disconnect packet of every endpoint that leaves, then the WebSocket's
    // closing handshake with the normal code, instead of a connection that vanished (1006).
    struct Case {
        const char* name;
        // /chat joins the connection.
        bool chat;
        // It leaves before the default endpoint does.
        bool chatLeavesFirst;
        const char* v09;
        const char* v1x;
    } cases[] = {
        {"the default endpoint alone", false, false, "0:: close=1000",
         "/=client namespace disconnect close=1000"},
        {"another endpoint leaves first", true, true, "0::/chat|0:: close=1000",
         "/=client namespace disconnect|/chat=client namespace disconnect close=1000"},
        {"the default endpoint leaves while another stays", true, false, "0:: close=1000",
         "/=client namespace disconnect|/chat=transport close close=1000"},
    };
    size_t index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SIORecorder main, chat;
        SIOClient* first = SocketIO::connect(uri(), main);
        ASSERT_TRUE(heard(main, "connect"));
        SIOClient* second = nullptr;
        if (c.chat) {
            second = SocketIO::connect(uri("/chat"), chat);
            ASSERT_TRUE(heard(chat, "connect"));
        }
        if (c.chatLeavesFirst)
            second->disconnect();
        first->disconnect();
        // It returns at once: the next connect would build a new connection, and an endpoint
        // still on this one has already heard of its end.
        EXPECT_EQ(SocketIO::getInstance()->getSocket(_peer->hostPort()), nullptr);
        if (c.chat && !c.chatLeavesFirst) {
            EXPECT_EQ(chat.closes, 1);
            EXPECT_FALSE(second->isConnected());
            second->disconnect();
        }
        std::string end;
        ASSERT_TRUE(peerSawTheEnd(*_peer, index++, end));
        EXPECT_EQ(end, std::string(GetParam().name) == "v09" ? c.v09 : c.v1x);
        // The connection is freed once its transport's close has come back, and nobody hears of
        // the end twice.
        ASSERT_TRUE(nettest::pumpUntilFreed(_refsBefore));
        nettest::pumpFrames();
        EXPECT_EQ(main.closes, 0);
        EXPECT_EQ(chat.closes, c.chat && !c.chatLeavesFirst ? 1 : 0);
        EXPECT_TRUE(main.errors.empty() && chat.errors.empty()) << main.text() << chat.text();
    }
}

TEST_P(SocketIOTest, LeavingDuringTheHandshakeOpensNoTransport)
{
    SIORecorder recorder;
    SIOClient* client = SocketIO::connect(uri(), recorder);
    client->disconnect();
    ASSERT_TRUE(queueAnswered());
    nettest::pumpFrames();
    EXPECT_EQ(SocketIO::getInstance()->getSocket(_peer->hostPort()), nullptr);
    EXPECT_TRUE(recorder.events.empty());
}

TEST_P(SocketIOTest, AServerThatGoesAwayClosesItsClients)
{
    SIORecorder recorder;
    SIOClient* client = SocketIO::connect(uri(), recorder);
    ASSERT_TRUE(heard(recorder, "connect"));
    _peer->kill();
    ASSERT_TRUE(closed(recorder));
    EXPECT_FALSE(client->isConnected());
    EXPECT_EQ(SocketIO::getInstance()->getSocket(_peer->hostPort()), nullptr);
    client->disconnect();
}

INSTANTIATE_TEST_SUITE_P(Generations, SocketIOTest,
                         testing::Values(Server{"v09", {"sio09_peer.py", "--heartbeat", "2"}, "\"hi\""},
                                         Server{"v1x", {"sio1_peer.js", "--ping", "1000"}, "\"hi\""}),
                         [](const testing::TestParamInfo<Server>& info) {
                             return std::string(info.param.name);
                         });

// ---- [Faults, heartbeats and TLS] ---------------------------------------------------------------

// Each test starts its own peers.
class SocketIOFaultTest : public testing::Test {
protected:
    void SetUp() override
    {
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
        _refsBefore = engine::Ref::liveObjectCount();
    }
    // A connection a test left is freed once its transport's close has come back.
    void TearDown() override { EXPECT_TRUE(nettest::pumpUntilFreed(_refsBefore)); }

    long _refsBefore = 0;
};

TEST_F(SocketIOFaultTest, HandshakeFailuresReachEveryClientAsErrors)
{
    const std::string refused = [] {
        nettest::Peer gone({"http_peer.py"});
        const int port = gone.port();
        gone.kill();
        return "127.0.0.1:" + std::to_string(port);
    }();
    SIORecorder recorder;
    SIOClient* client = SocketIO::connect("http://" + refused, recorder);
    ASSERT_TRUE(failed(recorder));
    EXPECT_FALSE(recorder.errors[0].empty());
    EXPECT_FALSE(recorder.has("connect"));
    // The failed connection lets go of its clients (the sanitizer run shows it is freed once the
    // user lets go too); the client itself stays usable, refuses to send and leaves cleanly, and
    // the next connect to the same server handshakes afresh.
    EXPECT_FALSE(client->isConnected());
    client->emit("echo", "x");
    EXPECT_EQ(recorder.errors.back(), "Client not yet connected");
    client->disconnect();
    SIORecorder again;
    client = SocketIO::connect("http://" + refused, again);
    ASSERT_TRUE(failed(again));
    EXPECT_EQ(again.errors.size(), 1u);
    client->disconnect();
}

TEST_F(SocketIOFaultTest, AUriWithoutAPortUsesTheSchemesPort)
{
    // Port 0 cannot be contacted at all: the scheme's port is the one a browser would use.
    struct Case {
        const char* uri;
        int port;
        const char* path;
    };
    for (const Case& c : {Case{"http://127.0.0.1/chat", 80, "/chat"}, Case{"https://127.0.0.1", 443, "/"},
                          Case{"ws://127.0.0.1:8080/a", 8080, "/a"}, Case{"127.0.0.1", 80, "/"}}) {
        SCOPED_TRACE(c.uri);
        SIORecorder recorder;
        SIOClient* client = SocketIO::connect(c.uri, recorder);
        ASSERT_NE(client, nullptr);
        EXPECT_EQ(client->getHost(), "127.0.0.1");
        EXPECT_EQ(client->getPort(), c.port);
        EXPECT_EQ(client->getPath(), c.path);
        // Nothing listens there: the handshake fails as it would against a server that refused.
        ASSERT_TRUE(failed(recorder));
        client->disconnect();
    }
}

TEST_F(SocketIOFaultTest, HeartbeatsRunAtNineTenthsOfTheServersInterval)
{
    nettest::Peer v09({"sio09_peer.py", "--heartbeat", "10"});
    ASSERT_TRUE(v09.ok()) << v09.failure();
    SIORecorder recorder;
    SIOClient* client = SocketIO::connect("http://" + v09.hostPort(), recorder);
    // Frames of made-up length stand for the time: 9 s is 0.9 of the announced 10 s. Every wait
    // here runs frames of no length, so that only the test moves the timer's clock; the frames
    // run first start it.
    ASSERT_TRUE(nettest::pumpUntilHeld([&] { return recorder.has("connect"); }, "the connect",
                                       [&] { return recorder.text(); }));
    auto countIs = [&](const char* count) {
        recorder.events.clear();
        client->emit("beats", "");
        return nettest::pumpUntilHeld([&] { return recorder.has("beats"); }, "the server's count of beats",
                                      [&] { return recorder.text(); }) &&
               recorder.has("beats", count);
    };
    nettest::pumpFrames(2, 0.0f);
    engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
    scheduler->update(8.5f);
    EXPECT_TRUE(countIs("\"0\""));
    scheduler->update(0.6f);
    EXPECT_TRUE(countIs("\"1\""));
    scheduler->update(8.5f);
    EXPECT_TRUE(countIs("\"1\""));
    scheduler->update(0.5f);
    EXPECT_TRUE(countIs("\"2\""));
    client->disconnect();
}

TEST_F(SocketIOFaultTest, AConnectionTheServerClosedIsReplacedByTheNextConnect)
{
    // A connection the server closed cannot carry anything again: it leaves the registry, its
    // heartbeat stops and it is no longer connected, so that the next connect to the same server
    // builds a working connection instead of joining the dead one.
    nettest::Peer v09({"sio09_peer.py", "--heartbeat", "2"});
    ASSERT_TRUE(v09.ok()) << v09.failure();
    SIORecorder first;
    SIOClient* client = SocketIO::connect("http://" + v09.hostPort(), first);
    ASSERT_TRUE(heard(first, "connect"));
    client->emit("close", "");
    ASSERT_TRUE(closed(first));
    EXPECT_EQ(first.closes, 1);
    EXPECT_FALSE(client->isConnected());
    EXPECT_EQ(SocketIO::getInstance()->getSocket(v09.hostPort()), nullptr);

    SIORecorder second, chat;
    SIOClient* fresh = SocketIO::connect("http://" + v09.hostPort(), second);
    ASSERT_TRUE(heard(second, "connect"));
    SIOClient* other = SocketIO::connect("http://" + v09.hostPort() + "/chat", chat);
    ASSERT_TRUE(heard(chat, "connect"));
    fresh->emit("echo", "again");
    ASSERT_TRUE(heard(second, "echo", "\"again\""));
    // The closed client is told nothing more and leaves without touching the new connection.
    client->disconnect();
    EXPECT_EQ(first.closes, 1);
    other->disconnect();
    fresh->disconnect();
    EXPECT_EQ(SocketIO::getInstance()->getSocket(v09.hostPort()), nullptr);
}

TEST_F(SocketIOFaultTest, HeartbeatsFollowTheHandshakeAndSilenceEndsTheConnection)
{
    nettest::Peer v09({"sio09_peer.py", "--heartbeat", "1"});
    ASSERT_TRUE(v09.ok()) << v09.failure();
    SIORecorder recorder;
    SIOClient* client = SocketIO::connect("http://" + v09.hostPort() + "/", recorder);
    ASSERT_TRUE(heard(recorder, "connect"));
    auto* connection = SocketIO::getInstance()->getSocket(v09.hostPort());
    ASSERT_NE(connection, nullptr);
    EXPECT_EQ(connection->getHeartbeat(), 1);
    EXPECT_EQ(connection->getVersion(), engine::network::SocketIOPacket::ProtocolVersion::V09x);

    // The server stops sending anything, heartbeats included: the client gives up on it after
    // two seconds of its own clock.
    client->emit("silence", "");
    ASSERT_TRUE(closed(recorder));
    EXPECT_FALSE(client->isConnected());
    client->disconnect();

    nettest::Peer v1({"sio1_peer.js", "--ping", "2000"});
    ASSERT_TRUE(v1.ok()) << v1.failure();
    SIORecorder other;
    client = SocketIO::connect("http://" + v1.hostPort(), other);
    ASSERT_TRUE(heard(other, "connect"));
    connection = SocketIO::getInstance()->getSocket(v1.hostPort());
    ASSERT_NE(connection, nullptr);
    EXPECT_EQ(connection->getHeartbeat(), 2);
    EXPECT_EQ(connection->getVersion(), engine::network::SocketIOPacket::ProtocolVersion::V10x);
    // Pings keep the server (ping timeout 4 s) content for longer than that: the connection
    // carries the client's third ping (1.8 s apart), which the server counts, 5.4 s after it
    // opened.
    int pings = 0;
    bool asking = false;
    ASSERT_TRUE(nettest::pumpUntil(
        [&] {
            for (auto e = other.events.begin(); e != other.events.end();) {
                if (e->name != "pings") {
                    ++e;
                    continue;
                }
                pings = std::max(pings, std::atoi(e->data.c_str() + 1));
                asking = false;
                e = other.events.erase(e);
            }
            if (pings >= 3 || other.closes > 0)
                return true;
            if (!asking) {
                client->emit("pings", "");
                asking = true;
            }
            return false;
        },
        "the server to count three pings",
        [&] { return std::to_string(pings) + " counted; " + other.text(); }));
    EXPECT_EQ(other.closes, 0);
    client->emit("echo", "alive");
    ASSERT_TRUE(heard(other, "echo"));
    client->disconnect();
}

TEST_F(SocketIOFaultTest, ServerDisconnectRaisesTheDisconnectEvent)
{
    nettest::Peer v09({"sio09_peer.py", "--heartbeat", "2"});
    ASSERT_TRUE(v09.ok()) << v09.failure();
    SIORecorder main, chat;
    SIOClient* first = SocketIO::connect("http://" + v09.hostPort(), main);
    ASSERT_TRUE(heard(main, "connect"));
    SIOClient* second = SocketIO::connect("http://" + v09.hostPort() + "/chat", chat);
    ASSERT_TRUE(heard(chat, "connect"));
    second->emit("kick", "");
    ASSERT_TRUE(heard(chat, "disconnect"));
    EXPECT_NE(SocketIO::getInstance()->getSocket(v09.hostPort()), nullptr);
    second->disconnect();
    first->disconnect();
}

TEST_F(SocketIOFaultTest, ADisconnectTheServerNeverAnswersEndsAtADirectorReset)
{
    nettest::Peer v09({"sio09_peer.py", "--heartbeat", "2"});
    ASSERT_TRUE(v09.ok()) << v09.failure();
    const std::string server = "http://" + v09.hostPort();
    SIORecorder main, chat;
    SIOClient* first = SocketIO::connect(server, main);
    ASSERT_TRUE(heard(main, "connect"));
    SIOClient* second = SocketIO::connect(server + "/chat", chat);
    ASSERT_TRUE(heard(chat, "connect"));
    // From here on the server reads nothing: the disconnect's Close frame is never answered, and
    // the connection waits for the answer (at most WebSocket::kCloseWaitSeconds).
    first->emit("deaf", "");
    ASSERT_TRUE(heard(main, "deaf"));
    first->disconnect();
    EXPECT_EQ(chat.closes, 1);
    second->disconnect();

    // Meanwhile a connect to the same server builds a connection of its own.
    SIORecorder fresh;
    SIOClient* third = SocketIO::connect(server, fresh);
    ASSERT_TRUE(heard(fresh, "connect"));
    third->emit("echo", "again");
    ASSERT_TRUE(heard(fresh, "echo", "\"again\""));

    // A reset ends every transport at once: the waiting connection is freed during it, without
    // waiting for the server, and the live one's client hears of its end, once.
    engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(engine::Director::EVENT_RESET);
    EXPECT_EQ(fresh.closes, 1);
    third->disconnect();
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_EQ(engine::Ref::liveObjectCount(), _refsBefore);
    nettest::pumpFrames();
    EXPECT_EQ(main.closes, 0);
    EXPECT_EQ(chat.closes, 1);
    EXPECT_EQ(fresh.closes, 1);
    EXPECT_EQ(SocketIO::getInstance()->getSocket(v09.hostPort()), nullptr);
}

TEST_F(SocketIOFaultTest, HttpsUrisHandshakeOverHttpsAndConnectOverWss)
{
    const auto& certs = nettest::certificates();
    ASSERT_TRUE(certs.ok);
    nettest::Peer v1({"sio1_peer.js", "--ping", "1000", "--tls", certs.serverCert, certs.serverKey});
    ASSERT_TRUE(v1.ok()) << v1.failure();
    engine::network::HttpClient::getInstance()->setCertificateFileName(certs.caDer);
    SIORecorder recorder;
    SIOClient* client = SocketIO::connect("https://" + v1.hostPort(), recorder, certs.caPem);
    ASSERT_TRUE(heard(recorder, "connect"));
    client->emit("echo", "secure");
    ASSERT_TRUE(heard(recorder, "echo", "\"secure\""));
    client->disconnect();

    // Without the anchor the handshake itself is refused: nothing falls back to plain HTTP.
    engine::network::HttpClient::getInstance()->setCertificateFileName("");
    SIORecorder refused;
    client = SocketIO::connect("https://" + v1.hostPort(), refused, certs.caPem);
    ASSERT_TRUE(failed(refused));
    EXPECT_FALSE(refused.has("connect"));
    client->disconnect();
}

} // namespace
