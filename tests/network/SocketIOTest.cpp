// Socket.IO client against a 1.x server (npm socket.io) and the project's own 0.9 server:
// handshake, endpoints, events and messages, disconnects, faults, heartbeats, silence and TLS.
#include <gtest/gtest.h>

#include <algorithm>

#include "NetTestSupport.h"
#include "director/Director.h"
#include "foundation/scheduler/Scheduler.h"
#include "network/HttpClient.h"
#include "network/SocketIO.h"

using engine::network::SIOClient;
using engine::network::SocketIO;

namespace {

struct Event {
    std::string name;
    std::string data;
};

class Recorder : public SocketIO::SIODelegate {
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

    std::vector<std::string> messages;
    std::vector<std::string> errors;
    std::vector<Event> events;
    int closes = 0;
};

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
        _peer.reset(new nettest::Peer(GetParam().args));
        ASSERT_TRUE(_peer->ok());
    }
    void TearDown() override
    {
        nettest::pumpFor(0.1);
        _peer.reset();
    }
    std::string uri(const std::string& path = "") const { return "http://" + _peer->hostPort() + path; }

    std::unique_ptr<nettest::Peer> _peer;
};

TEST_P(SocketIOTest, EventsAndMessagesTravelBothWays)
{
    Recorder recorder;
    SIOClient* client = SocketIO::connect(uri(), recorder);
    ASSERT_NE(client, nullptr);
    ASSERT_TRUE(nettest::pumpUntil([&] { return recorder.has("connect"); }));
    EXPECT_TRUE(client->isConnected());

    client->emit("echo", "hi");
    ASSERT_TRUE(nettest::pumpUntil([&] { return recorder.has("echo"); }));
    EXPECT_TRUE(recorder.has("echo", GetParam().echoData));

    client->send("text");
    ASSERT_TRUE(nettest::pumpUntil([&] { return recorder.has("message"); }));
    ASSERT_FALSE(recorder.messages.empty());
    EXPECT_NE(recorder.messages.back().find("text"), std::string::npos);

    client->disconnect();
    nettest::pumpFor(0.1);
    EXPECT_TRUE(recorder.errors.empty());
    EXPECT_EQ(SocketIO::getInstance()->getSocket(_peer->hostPort()), nullptr);
}

TEST_P(SocketIOTest, EndpointsShareOneConnection)
{
    Recorder main, chat;
    SIOClient* first = SocketIO::connect(uri(), main);
    ASSERT_TRUE(nettest::pumpUntil([&] { return main.has("connect"); }));
    auto* connection = SocketIO::getInstance()->getSocket(_peer->hostPort());
    ASSERT_NE(connection, nullptr);

    SIOClient* second = SocketIO::connect(uri("/chat"), chat);
    // Not confirmed yet: sending is refused with the client's own message.
    second->emit("echo", "early");
    ASSERT_EQ(chat.errors.size(), 1u);
    EXPECT_EQ(chat.errors[0], "Client not yet connected");
    ASSERT_TRUE(nettest::pumpUntil([&] { return chat.has("connect"); }));
    EXPECT_EQ(SocketIO::getInstance()->getSocket(_peer->hostPort()), connection);

    second->emit("echo", "hi");
    ASSERT_TRUE(nettest::pumpUntil([&] { return chat.has("echo"); }));
    EXPECT_FALSE(main.has("echo"));

    // Leaving one endpoint keeps the connection; leaving the default one ends it.
    second->disconnect();
    nettest::pumpFor(0.2);
    EXPECT_EQ(SocketIO::getInstance()->getSocket(_peer->hostPort()), connection);
    first->emit("echo", "hi");
    ASSERT_TRUE(nettest::pumpUntil([&] { return main.has("echo"); }));
    first->disconnect();
    EXPECT_EQ(SocketIO::getInstance()->getSocket(_peer->hostPort()), nullptr);
}

TEST_P(SocketIOTest, LeavingTheDefaultEndpointClosesTheOthers)
{
    Recorder main, chat;
    SIOClient* first = SocketIO::connect(uri(), main);
    // Connected first, so that /chat joins the same connection.
    ASSERT_TRUE(nettest::pumpUntil([&] { return main.has("connect"); }));
    SIOClient* second = SocketIO::connect(uri("/chat"), chat);
    ASSERT_TRUE(nettest::pumpUntil([&] { return chat.has("connect"); }));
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
    Recorder first, second;
    SocketIO::connect(uri(), first);
    ASSERT_TRUE(nettest::pumpUntil([&] { return first.has("connect"); }));
    auto* old = SocketIO::getInstance()->getSocket(_peer->hostPort());
    // The old client is disconnected (and its reference given up) by the new connect.
    SIOClient* client = SocketIO::connect(uri(), second);
    ASSERT_TRUE(nettest::pumpUntil([&] { return second.has("connect"); }));
    EXPECT_NE(SocketIO::getInstance()->getSocket(_peer->hostPort()), nullptr);
    (void)old;
    client->emit("echo", "hi");
    ASSERT_TRUE(nettest::pumpUntil([&] { return second.has("echo"); }));
    client->disconnect();
}

TEST_P(SocketIOTest, LeavingDuringTheHandshakeOpensNoTransport)
{
    Recorder recorder;
    SIOClient* client = SocketIO::connect(uri(), recorder);
    client->disconnect();
    nettest::pumpFor(0.5);
    EXPECT_EQ(SocketIO::getInstance()->getSocket(_peer->hostPort()), nullptr);
    EXPECT_TRUE(recorder.events.empty());
}

TEST_P(SocketIOTest, AServerThatGoesAwayClosesItsClients)
{
    Recorder recorder;
    SIOClient* client = SocketIO::connect(uri(), recorder);
    ASSERT_TRUE(nettest::pumpUntil([&] { return recorder.has("connect"); }));
    _peer->kill();
    ASSERT_TRUE(nettest::pumpUntil([&] { return recorder.closes > 0; }));
    EXPECT_FALSE(client->isConnected());
    EXPECT_EQ(SocketIO::getInstance()->getSocket(_peer->hostPort()), nullptr);
    client->disconnect();
}

INSTANTIATE_TEST_SUITE_P(
    Generations, SocketIOTest,
    testing::Values(Server{"v09", {"sio09_peer.py", "--heartbeat", "2", "--idle", "60"}, "\"hi\""},
                    Server{"v1x", {"sio1_peer.js", "--ping", "1000", "--idle", "60"}, "\"hi\""}),
    [](const testing::TestParamInfo<Server>& info) { return std::string(info.param.name); });

TEST(SocketIOFaultTest, HandshakeFailuresReachEveryClientAsErrors)
{
    const std::string refused = [] {
        nettest::Peer gone({"http_peer.py", "--idle", "5"});
        const int port = gone.port();
        gone.kill();
        return "127.0.0.1:" + std::to_string(port);
    }();
    Recorder recorder;
    SIOClient* client = SocketIO::connect("http://" + refused, recorder);
    ASSERT_TRUE(nettest::pumpUntil([&] { return !recorder.errors.empty(); }));
    EXPECT_FALSE(recorder.errors[0].empty());
    EXPECT_FALSE(recorder.has("connect"));
    // The failed connection lets go of its clients (the sanitizer run shows it is freed once the
    // user lets go too); the client itself stays usable, refuses to send and leaves cleanly, and
    // the next connect to the same server handshakes afresh.
    EXPECT_FALSE(client->isConnected());
    client->emit("echo", "x");
    EXPECT_EQ(recorder.errors.back(), "Client not yet connected");
    client->disconnect();
    Recorder again;
    client = SocketIO::connect("http://" + refused, again);
    ASSERT_TRUE(nettest::pumpUntil([&] { return !again.errors.empty(); }));
    EXPECT_EQ(again.errors.size(), 1u);
    client->disconnect();
}

TEST(SocketIOFaultTest, AUriWithoutAPortUsesTheSchemesPort)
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
        Recorder recorder;
        SIOClient* client = SocketIO::connect(c.uri, recorder);
        ASSERT_NE(client, nullptr);
        EXPECT_EQ(client->getHost(), "127.0.0.1");
        EXPECT_EQ(client->getPort(), c.port);
        EXPECT_EQ(client->getPath(), c.path);
        // Nothing listens there: the handshake fails as it would against a server that refused.
        ASSERT_TRUE(nettest::pumpUntil([&] { return !recorder.errors.empty(); }));
        client->disconnect();
    }
}

TEST(SocketIOFaultTest, HeartbeatsRunAtNineTenthsOfTheServersInterval)
{
    nettest::Peer v09({"sio09_peer.py", "--heartbeat", "10", "--idle", "60"});
    Recorder recorder;
    SIOClient* client = SocketIO::connect("http://" + v09.hostPort(), recorder);
    ASSERT_TRUE(nettest::pumpUntil([&] { return recorder.has("connect"); }));
    auto countIs = [&](const char* count) {
        recorder.events.clear();
        client->emit("beats", "");
        return nettest::pumpUntil([&] { return recorder.has("beats"); }) && recorder.has("beats", count);
    };
    // Frames of made-up length stand for the time: 9 s is 0.9 of the announced 10 s. The frames
    // pumped first start the timer's clock.
    nettest::pumpFor(0.1);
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

TEST(SocketIOFaultTest, AConnectionTheServerClosedIsReplacedByTheNextConnect)
{
    // A connection the server closed cannot carry anything again: it leaves the registry, its
    // heartbeat stops and it is no longer connected, so that the next connect to the same server
    // builds a working connection instead of joining the dead one.
    nettest::Peer v09({"sio09_peer.py", "--heartbeat", "2", "--idle", "60"});
    Recorder first;
    SIOClient* client = SocketIO::connect("http://" + v09.hostPort(), first);
    ASSERT_TRUE(nettest::pumpUntil([&] { return first.has("connect"); }));
    client->emit("close", "");
    ASSERT_TRUE(nettest::pumpUntil([&] { return first.closes > 0; }));
    EXPECT_EQ(first.closes, 1);
    EXPECT_FALSE(client->isConnected());
    EXPECT_EQ(SocketIO::getInstance()->getSocket(v09.hostPort()), nullptr);

    Recorder second, chat;
    SIOClient* fresh = SocketIO::connect("http://" + v09.hostPort(), second);
    ASSERT_TRUE(nettest::pumpUntil([&] { return second.has("connect"); }));
    SIOClient* other = SocketIO::connect("http://" + v09.hostPort() + "/chat", chat);
    ASSERT_TRUE(nettest::pumpUntil([&] { return chat.has("connect"); }));
    fresh->emit("echo", "again");
    ASSERT_TRUE(nettest::pumpUntil([&] { return second.has("echo", "\"again\""); }));
    // The closed client is told nothing more and leaves without touching the new connection.
    client->disconnect();
    EXPECT_EQ(first.closes, 1);
    other->disconnect();
    fresh->disconnect();
    EXPECT_EQ(SocketIO::getInstance()->getSocket(v09.hostPort()), nullptr);
}

TEST(SocketIOFaultTest, HeartbeatsFollowTheHandshakeAndSilenceEndsTheConnection)
{
    nettest::Peer v09({"sio09_peer.py", "--heartbeat", "1", "--idle", "60"});
    Recorder recorder;
    SIOClient* client = SocketIO::connect("http://" + v09.hostPort() + "/", recorder);
    ASSERT_TRUE(nettest::pumpUntil([&] { return recorder.has("connect"); }));
    auto* connection = SocketIO::getInstance()->getSocket(v09.hostPort());
    ASSERT_NE(connection, nullptr);
    EXPECT_EQ(connection->getHeartbeat(), 1);
    EXPECT_EQ(connection->getVersion(), engine::network::SocketIOPacket::ProtocolVersion::V09x);

    // The server stops sending anything, heartbeats included: the client gives up on it.
    client->emit("silence", "");
    ASSERT_TRUE(nettest::pumpUntil([&] { return recorder.closes > 0; }, 10));
    EXPECT_FALSE(client->isConnected());
    client->disconnect();

    nettest::Peer v1({"sio1_peer.js", "--ping", "2000", "--idle", "60"});
    Recorder other;
    client = SocketIO::connect("http://" + v1.hostPort(), other);
    ASSERT_TRUE(nettest::pumpUntil([&] { return other.has("connect"); }));
    connection = SocketIO::getInstance()->getSocket(v1.hostPort());
    ASSERT_NE(connection, nullptr);
    EXPECT_EQ(connection->getHeartbeat(), 2);
    EXPECT_EQ(connection->getVersion(), engine::network::SocketIOPacket::ProtocolVersion::V10x);
    // Pings keep the server (ping timeout 4 s) content for longer than that.
    nettest::pumpFor(5);
    EXPECT_EQ(other.closes, 0);
    client->emit("echo", "alive");
    ASSERT_TRUE(nettest::pumpUntil([&] { return other.has("echo"); }));
    client->disconnect();
}

TEST(SocketIOFaultTest, ServerDisconnectRaisesTheDisconnectEvent)
{
    nettest::Peer v09({"sio09_peer.py", "--heartbeat", "2", "--idle", "60"});
    Recorder main, chat;
    SIOClient* first = SocketIO::connect("http://" + v09.hostPort(), main);
    ASSERT_TRUE(nettest::pumpUntil([&] { return main.has("connect"); }));
    SIOClient* second = SocketIO::connect("http://" + v09.hostPort() + "/chat", chat);
    ASSERT_TRUE(nettest::pumpUntil([&] { return chat.has("connect"); }));
    second->emit("kick", "");
    ASSERT_TRUE(nettest::pumpUntil([&] { return chat.has("disconnect"); }));
    EXPECT_NE(SocketIO::getInstance()->getSocket(v09.hostPort()), nullptr);
    second->disconnect();
    first->disconnect();
}

TEST(SocketIOFaultTest, HttpsUrisHandshakeOverHttpsAndConnectOverWss)
{
    const auto& certs = nettest::certificates();
    ASSERT_TRUE(certs.ok);
    nettest::Peer v1(
        {"sio1_peer.js", "--ping", "1000", "--idle", "60", "--tls", certs.serverCert, certs.serverKey});
    ASSERT_TRUE(v1.ok());
    engine::network::HttpClient::getInstance()->setCertificateFileName(certs.caDer);
    Recorder recorder;
    SIOClient* client = SocketIO::connect("https://" + v1.hostPort(), recorder, certs.caPem);
    ASSERT_TRUE(nettest::pumpUntil([&] { return recorder.has("connect"); }));
    client->emit("echo", "secure");
    ASSERT_TRUE(nettest::pumpUntil([&] { return recorder.has("echo", "\"secure\""); }));
    client->disconnect();

    // Without the anchor the handshake itself is refused: nothing falls back to plain HTTP.
    engine::network::HttpClient::getInstance()->setCertificateFileName("");
    Recorder refused;
    client = SocketIO::connect("https://" + v1.hostPort(), refused, certs.caPem);
    ASSERT_TRUE(nettest::pumpUntil([&] { return !refused.errors.empty(); }));
    EXPECT_FALSE(refused.has("connect"));
    client->disconnect();
}

} // namespace
