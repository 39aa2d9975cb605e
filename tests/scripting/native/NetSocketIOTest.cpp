// SocketIO against the local Socket.IO peers of both protocol generations (the project's 0.9
// server and npm socket.io 1.7.4): connecting, emitting and the server's answering event,
// messages, namespaces, the tag, disconnecting from either side and what the server sees of the
// script's disconnect, handshake failures, the argument errors of the natives, and clients the
// script lets go.
#include <gtest/gtest.h>

#include "NetScriptSupport.h"
#include "foundation/base/AutoreleasePool.h"
#include "foundation/base/Ref.h"
#include "scripting/js-bindings/manual/network/jsb_socketio.h"

namespace {

struct SocketIOServer {
    const char* name;
    std::vector<std::string> args;
    // What the server saw of the end of a connection the script left (/control/ends).
    const char* sawDisconnect;
};

class NetSocketIOTest : public netscript::NetScriptTest, public testing::WithParamInterface<SocketIOServer> {
protected:
    void SetUp() override
    {
        NetScriptTest::SetUp();
        _refsBefore = refsNow();
        _peer = std::make_unique<nettest::Peer>(netscript::peersDir(), GetParam().args);
        ASSERT_TRUE(_peer->ok()) << _peer->failure();
        run("var base = 'http://" + _peer->hostPort() + "';");
        run(R"(
            function record(socket, prefix, names) {
                names.forEach(function (name) {
                    socket.on(name, function (data) { netlog.note(prefix + name + ":" + data); });
                });
                return socket;
            }
        )");
    }
    void TearDown() override
    {
        // Clients the test let go are freed once their connection's close has come back.
        EXPECT_TRUE(pumpUntilNative([&] { return refsNow() <= _refsBefore; },
                                    "the clients the test let go to be freed"))
            << refsNow() - _refsBefore << " objects still live";
        _peer.reset();
        NetScriptTest::TearDown();
    }

    static long refsNow()
    {
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
        return engine::Ref::liveObjectCount();
    }

    long _refsBefore = 0;
    std::unique_ptr<nettest::Peer> _peer;
};

TEST_P(NetSocketIOTest, EmitsAreAnsweredAndMessagesEchoed)
{
    run(R"(
        var s = SocketIO.connect(base);
        var chained = s.on("connect", function (data) {
            netlog.note("connect:" + data);
            s.emit("echo", "hi");
        }) === s;
        s.on("echo", function (data) { netlog.note("echo:" + data); s.send("text"); });
        s.on("message", function (data) { netlog.note("message:" + (typeof data)); });
    )");
    EXPECT_EQ(value("chained"), "true");
    ASSERT_TRUE(pumpUntil("netlog.events.some(function (e) { return /^echo:/.test(e); })"));
    EXPECT_EQ(value("netlog.events[0]"), "connect:null");
    EXPECT_EQ(value("netlog.events.indexOf('echo:\"hi\"') > 0"), "true") << value("netlog.text()");
    ASSERT_TRUE(pumpUntil("netlog.has('message:string')")) << value("netlog.text()");
    run("s.disconnect();");
    EXPECT_EQ(value("s.emit('echo', 'late')"), "<threw: Invalid Native Object>");
}

// The client answers no acknowledgement; an event that asks for one still reaches its handler
// whole, with the id kept out of the name and the data.
TEST_P(NetSocketIOTest, AServerEventAskingForAnAcknowledgementReachesItsHandler)
{
    run(R"(
        var s = record(SocketIO.connect(base), "", ["asked", "error"]);
        s.on("connect", function () { s.emit("ask", "q"); });
    )");
    ASSERT_TRUE(pumpUntil("netlog.events.length > 0")) << value("netlog.text()");
    EXPECT_EQ(value("netlog.events[0]"), "asked:\"q\"");
    run("s.disconnect();");
}

TEST_P(NetSocketIOTest, NamespacesAreSeparateEndpointsOfOneServer)
{
    run(R"(
        var main = record(SocketIO.connect(base), "main.", ["connect", "echo"]);
        var chat;
        main.on("connect", function () {
            chat = record(SocketIO.connect(base + "/chat"), "chat.", ["connect", "echo", "error"]);
            chat.on("connect", function () { netlog.note("chat.connect"); chat.emit("echo", "room"); });
        });
    )");
    ASSERT_TRUE(pumpUntil("netlog.has('chat.echo:\"room\"')")) << value("netlog.text()");
    EXPECT_EQ(value("netlog.has('main.echo:\"room\"')"), "false");
    run("chat.disconnect(); main.disconnect();");
}

TEST_P(NetSocketIOTest, TheServerDisconnectingRaisesDisconnect)
{
    run(R"(
        var s = SocketIO.connect(base);
        s.on("connect", function () { s.emit("kick", ""); });
        s.on("disconnect", function (data) { netlog.note("disconnect"); });
    )");
    ASSERT_TRUE(pumpUntil("netlog.has('disconnect')"));
    // The object keeps its client until the script lets it go.
    run("s.disconnect();");
}

TEST_P(NetSocketIOTest, TheScriptsDisconnectReachesTheServerBeforeTheClosingHandshake)
{
    run(R"(
        var s = SocketIO.connect(base);
        s.on("connect", function () { s.disconnect(); });
    )");
    std::string ends;
    ASSERT_TRUE(pumpUntilNative(
        [&] {
            ends = nettest::fetch(_peer->port(), "/control/ends");
            return ends.find(" close=") != std::string::npos;
        },
        "the server to see the connection end"))
        << "it saw: " << ends;
    EXPECT_EQ(ends, GetParam().sawDisconnect);
}

TEST_P(NetSocketIOTest, SendingBeforeTheEndpointIsConfirmedIsAnError)
{
    run(R"(
        var s = record(SocketIO.connect(base), "", ["error", "connect"]);
        s.emit("echo", "early");
    )");
    EXPECT_EQ(value("netlog.text()"), "error:Client not yet connected");
    ASSERT_TRUE(pumpUntil("netlog.has('connect:null')"));
    run("s.disconnect();");
}

TEST_P(NetSocketIOTest, TheTagAndTheNativesCheckTheirArguments)
{
    run(R"(
        function error(f) { try { f(); return "no error"; } catch (e) { return e.message; } }
        var s = SocketIO.connect(base);
        s.tag = "lobby";
        var results = {tag: s.tag};
        s.tag = {};
        results.objectTag = JSON.stringify(s.tag);
        s.tag = 7;
        results.numberTag = s.tag;
        results.construct = error(function () { new SocketIO(); });
        results.connectNone = error(function () { SocketIO.connect(); });
        results.emitObject = error(function () { s.emit("echo", {a: 1}); });
        results.emitOne = error(function () { s.emit("echo"); });
        results.sendTwo = error(function () { s.send("a", "b"); });
        results.onOne = error(function () { s.on("x"); });
        results.disconnectArg = error(function () { s.disconnect(1); });
        results.close = String(SocketIO.close());
        results.closeArg = error(function () { SocketIO.close(1); });
        s.disconnect();
    )");
    const struct {
        const char* name;
        const char* expected;
    } cases[] = {
        {"tag", "lobby"},
        {"objectTag", "\"\""},
        {"numberTag", "7"},
        {"construct", "SocketIO isn't meant to be instantiated, use SocketIO.connect() instead"},
        {"connectNone", "JSB SocketIO.connect: Wrong number of arguments"},
        {"emitObject", "Error processing arguments"},
        {"emitOne", "JSB SocketIO.emit: Wrong number of arguments"},
        {"sendTwo", "Wrong number of arguments"},
        {"onOne", "JSB SocketIO.on: Wrong number of arguments"},
        {"disconnectArg", "JSB SocketIO.disconnect: Wrong number of arguments"},
        {"close", "undefined"},
        {"closeArg", "JSB SocketIO.close: Wrong number of arguments"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(value(std::string("results.") + c.name), c.expected) << c.name;
}

TEST_P(NetSocketIOTest, ASecondHandlerForANameReplacesTheFirst)
{
    run(R"(
        var s = SocketIO.connect(base);
        s.on("connect", function () { netlog.note("first"); });
        s.on("connect", function () { netlog.note("second"); });
    )");
    forceCompaction();
    ASSERT_TRUE(pumpUntil("netlog.events.length > 0"));
    // The first handler's call would have come with the second's.
    pumpFrames(netscript::kQueuedFrames);
    EXPECT_EQ(value("netlog.text()"), "second");
    run("s.disconnect();");
}

// A client the script lets go without keeping its object is freed with its delegate once its
// connection can raise nothing more on it; until then its events still reach the script, which
// holds it only through its handlers' `this`.
TEST_P(NetSocketIOTest, AClientTheScriptLetsGoIsFreedOnceOutOfService)
{
    run("var refused = 'http://127.0.0.1:" + std::to_string(netscript::closedPort()) + "';");
    const struct {
        const char* state;
        const char* script;
    } cases[] = {
        {"its handshake failed", R"(
            SocketIO.connect(refused).on("error", function () { netlog.note("out"); });
        )"},
        {"it left by itself", R"(
            SocketIO.connect(base).on("connect", function () { this.disconnect(); netlog.note("out"); });
        )"},
        // The event under way holds the client: the second call must not let go of it again.
        {"it left twice inside its own event", R"(
            SocketIO.connect(base).on("connect", function () {
                this.disconnect();
                this.disconnect();
                netlog.note("out");
            });
        )"},
        {"the server made it leave", R"(
            SocketIO.connect(base).on("connect", function () { this.emit("kick", ""); })
                .on("disconnect", function () { netlog.note("out"); });
        )"},
        {"collected while connected, it still hears its events", R"(
            SocketIO.connect(base).on("connect", function () { this.emit("echo", "x"); })
                .on("echo", function () { this.disconnect(); netlog.note("out"); });
        )"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        const int delegates = JSB_SocketIODelegate::liveCount();
        run("netlog.events = [];" + std::string(c.script));
        // A collection between any two frames: the events come a frame or more after the calls
        // that ask for them.
        ASSERT_TRUE(pumpUntilNative(
            [&] {
                forceCompaction();
                return value("netlog.has('out')") == "true";
            },
            "the client to be out of service"))
            << value("netlog.text()");
        EXPECT_TRUE(pumpUntilNative(
            [&] {
                forceCompaction();
                return refsNow() <= _refsBefore && JSB_SocketIODelegate::liveCount() <= delegates;
            },
            "the client and its delegate to be freed"))
            << refsNow() - _refsBefore << " objects and " << JSB_SocketIODelegate::liveCount() - delegates
            << " delegates still live";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Generations, NetSocketIOTest,
    testing::Values(SocketIOServer{"v09", {"sio09_peer.py", "--heartbeat", "2"}, "0:: close=1000"},
                    SocketIOServer{"v1x",
                                   {"sio1_peer.js", "--ping", "1000"},
                                   "/=client namespace disconnect close=1000"}),
    [](const testing::TestParamInfo<SocketIOServer>& info) { return std::string(info.param.name); });

class NetSocketIOFaultTest : public netscript::NetScriptTest {};

TEST_F(NetSocketIOFaultTest, AFailedHandshakeReachesTheErrorHandler)
{
    run("var refused = 'http://127.0.0.1:" + std::to_string(netscript::closedPort()) + "';");
    run(R"(
        var s = SocketIO.connect(refused);
        s.on("error", function (text) { netlog.note("error:" + (typeof text) + ":" + (text.length > 0)); });
        s.on("connect", function () { netlog.note("connect"); });
    )");
    ASSERT_TRUE(pumpUntil("netlog.events.length > 0"));
    EXPECT_EQ(value("netlog.text()"), "error:string:true");
    run("s.disconnect();");
}

} // namespace
