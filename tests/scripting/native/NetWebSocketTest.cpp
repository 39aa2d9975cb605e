// WebSocket against the local WebSocket peer: ready states through a connection's life, text and
// binary messages both ways, a text that starts with a zero byte, the script's close and server
// closes, failed connections, sub-protocol arguments and the argument errors of the natives.
#include <gtest/gtest.h>

#include "NetScriptSupport.h"
#include "scripting/js-bindings/manual/network/jsb_websocket.h"

namespace {

// Runs script-side WebSocket code against a real peer process and checks what the handlers saw.
// The fixture starts the peer, publishes its address as the script global `base` and defines
// watchSocket; a test then runs a script, steps frames until the script log `netlog` holds the
// awaited entry, and compares the log as exact text, so an extra or misplaced event fails too.
// Connections progress on service threads, but their handlers run when frames are stepped. A test
// can therefore read state or force a collection before the first event is delivered.
class NetWebSocketTest : public netscript::NetScriptTest {
protected:
    void SetUp() override
    {
        // Has to come first: run() below needs the runtime and the fresh `netlog` that the base
        // set-up prepares.
        NetScriptTest::SetUp();
        _peer =
            std::make_unique<nettest::Peer>(netscript::peersDir(), std::vector<std::string>{"ws_peer.py"});
        // A failure here leaves SetUp at once and gtest skips the test body, so no script runs
        // without `base`. TearDown is still called.
        ASSERT_TRUE(_peer->ok()) << _peer->failure();
        run("var base = 'ws://" + _peer->hostPort() + "';");
        // An entry reads event:readyState:type, so a normal opening logs "open:1:open". The
        // function assigns onopen, onerror and onclose, replacing handlers set before it, but
        // leaves onmessage to the caller.
        run(R"(
            function watchSocket(ws, onopen) {
                ws.onopen = function (e) { netlog.note("open:" + ws.readyState + ":" + e.type); if (onopen) onopen(); };
                ws.onerror = function (e) { netlog.note("error:" + ws.readyState + ":" + e.type); };
                ws.onclose = function (e) { netlog.note("close:" + ws.readyState + ":" + e.type); };
            }
        )");
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse order, stopping the peer while the runtime still exists. If
        // SetUp failed before creating the peer, the reset does nothing.
        _peer.reset();
        NetScriptTest::TearDown();
    }

    // Started anew for each test; null until SetUp has created it.
    std::unique_ptr<nettest::Peer> _peer;
};

TEST_F(NetWebSocketTest, TextAndBinaryMessagesTravelBothWays)
{
    // Five sends must bring five echoes, and the fifth closes the socket; a lost message would
    // leave the test waiting for its close. The subarray covers elements 1 and 2 of 9 8 7 6 5, so
    // 8 7 must travel rather than the whole underlying buffer. The plain object is accepted and
    // goes out as an empty binary message.
    run(R"(
        var received = [];
        var ws = new WebSocket(base + "/echo");
        var initialState = ws.readyState;
        watchSocket(ws, function () {
            ws.send("hello");
            ws.send(new Uint8Array([1, 2, 3, 4]));
            ws.send(new Uint8Array([9, 8, 7, 6, 5]).subarray(1, 3));
            ws.send({not: "bytes"});
            ws.send("\u0000zero first");
        });
        ws.onmessage = function (e) {
            if (typeof e.data === "string")
                received.push(e.type + ":text:" + e.data.length + ":" + JSON.stringify(e.data));
            else
                received.push(e.type + ":binary:" + (e.data instanceof ArrayBuffer) + ":" +
                              Array.from(new Uint8Array(e.data)).join(" "));
            if (received.length === 5)
                ws.close();
        };
    )");
    // The script stored this right after the constructor, before any frame: 0 is CONNECTING.
    EXPECT_EQ(value("initialState"), "0");
    ASSERT_TRUE(pumpUntil("netlog.has('close:3:close')"));
    EXPECT_EQ(value("netlog.text()"), "open:1:open,close:3:close");
    // The fourth entry ends right after "true:" because its buffer is empty. The last text counts
    // 11 characters: the zero plus the ten of "zero first".
    EXPECT_EQ(value("received.join('|')"),
              "message:text:5:\"hello\"|message:binary:true:1 2 3 4|message:binary:true:8 7|"
              "message:binary:true:|message:text:11:\"\\u0000zero first\"");
    // Torn down: the natives refuse, what was defined on the object stays.
    EXPECT_EQ(value("ws.send('late')"), "<threw: Invalid Native Object>");
    EXPECT_EQ(value("ws.readyState"), "<threw: Invalid Native Object>");
    EXPECT_EQ(value("ws.URL === base + '/echo' && ws.protocol === ''"), "true");
}

TEST_F(NetWebSocketTest, TextsHoldingZeroBytesReachTheScriptWhole)
{
    // Zeros stand in the middle, alone, at the end and between multi-byte characters, so a length
    // taken up to the first zero would cut every one of these texts. The fourth has 4 characters
    // but 7 bytes in UTF-8, which also tells character counts from byte counts.
    run(R"(
        var texts = ["a\u0000b", "\u0000\u0000", "tail\u0000", "\u0000\u00e9\u0000\u20ac", "\u0000"];
        var received = [];
        var ws = new WebSocket(base + "/echo");
        watchSocket(ws, function () { texts.forEach(function (t) { ws.send(t); }); });
        ws.onmessage = function (e) {
            received.push(e.data);
            if (received.length === texts.length)
                ws.close();
        };
    )");
    ASSERT_TRUE(pumpUntil("netlog.has('close:3:close')"));
    EXPECT_EQ(value("received.length"), "5");
    EXPECT_EQ(value("JSON.stringify(received) === JSON.stringify(texts)"), "true")
        << value("JSON.stringify(received)");
}

TEST_F(NetWebSocketTest, ABinaryMessageFromTheServerArrivesAsAnArrayBuffer)
{
    // Setting onmessage before watchSocket is fine, since watchSocket does not touch it.
    run(R"(
        var ws = new WebSocket(base + "/binary");
        var bytes;
        ws.onmessage = function (e) { bytes = new Uint8Array(e.data); ws.close(); };
        watchSocket(ws);
    )");
    ASSERT_TRUE(pumpUntil("netlog.has('close:3:close')"));
    // The length with the first and last byte shows that a message beginning with a zero byte is
    // not cut short.
    EXPECT_EQ(value("bytes.length + ':' + bytes[0] + ':' + bytes[255]"), "256:0:255");
}

TEST_F(NetWebSocketTest, CloseSendsWhatCameBeforeItAndTheServerSeesANormalClose)
{
    run(R"(
        var ws = new WebSocket(base + "/record?id=script");
        watchSocket(ws, function () {
            ws.send("one");
            ws.send(new Uint8Array([1, 2, 3]));
            ws.send("two");
            ws.close();
            // Still the open event's state: the close is told by onclose.
            netlog.note("closing:" + ws.readyState);
            ws.close();
            ws.send("late");
        });
        // Closed before its server answers the opening handshake (it never does): a failed
        // connection.
        var early = new WebSocket(base + "/hang");
        early.onopen = function () { netlog.note("early.open"); };
        early.onerror = function () { netlog.note("early.error"); };
        early.onclose = function () { netlog.note("early.close:" + early.readyState); };
        early.close();
    )");
    ASSERT_TRUE(pumpUntil("netlog.has('close:3:close') && netlog.has('early.close:3')"));
    // Each close is the last its socket tells: frames would show another.
    pumpFrames(netscript::kQueuedFrames);
    // The two sockets' events may interleave in any order, so each socket's entries are compared
    // separately.
    EXPECT_EQ(value("netlog.events.filter(function (e) { return !/^early/.test(e); }).join(',')"),
              "open:1:open,closing:1,close:3:close");
    EXPECT_EQ(value("netlog.events.filter(function (e) { return /^early/.test(e); }).join(',')"),
              "early.error,early.close:3");
    std::string record;
    // The peer records the end in its own process, perhaps after the script's onclose. Polling
    // needs no frames, and the record is complete once it contains " close=".
    EXPECT_TRUE(test::waitUntil(
        [&] {
            record = nettest::fetch(_peer->port(), "/control/record?id=script");
            return record.find(" close=") != std::string::npos;
        },
        "the peer to see the end of the connection", {}, [&] { return "it recorded: " + record; }));
    // The three messages sent before close() are there in order, the binary one as its length;
    // "late", sent after it, is not. 1000 is the protocol's normal closure code.
    EXPECT_EQ(record, "one|binary:3|two close=1000");
}

TEST_F(NetWebSocketTest, TheServerClosingAndAFailedConnectionReachTheHandlers)
{
    run("var refused = 'ws://127.0.0.1:" + std::to_string(netscript::closedPort()) + "/';");
    run(R"(
        var fromServer = new WebSocket(base + "/close?code=4001");
        fromServer.onopen = function () { netlog.note("server.open:" + fromServer.readyState); };
        fromServer.onclose = function (e) { netlog.note("server.close:" + fromServer.readyState); };
        var failed = new WebSocket(refused);
        watchSocket(failed);
    )");
    // No frame runs until both service threads have seen their connection end, so every event
    // is delivered after the state it tells of has been left behind.
    ASSERT_TRUE(
        test::waitUntil([&] { return value("fromServer.readyState + ':' + failed.readyState") == "3:3"; },
                        "both connections to end"));
    // Only now do frames run the handlers. Both closes are awaited because either connection may
    // be reported first.
    ASSERT_TRUE(pumpUntil("netlog.has('server.close:3') && netlog.has('close:3:close')"));
    // Each handler reads the state of its own event: open inside onopen though the server closed
    // at once, closing inside the onerror of a connection that never opened.
    EXPECT_EQ(value("netlog.events.filter(function (e) { return /^server/.test(e); }).join(',')"),
              "server.open:1,server.close:3");
    EXPECT_EQ(value("netlog.events.filter(function (e) { return !/^server/.test(e); }).join(',')"),
              "error:2:error,close:3:close");
}

TEST_F(NetWebSocketTest, SubProtocolArgumentsOfEveryKindConnect)
{
    // The inner lists are argument lists: extra[0] is a string, an array or a number, and the
    // empty list calls the constructor with the URL alone.
    run(R"(
        var opened = 0;
        [["chat"], [["a", "b"]], [5], []].forEach(function (extra) {
            var ws = extra.length ? new WebSocket(base + "/echo", extra[0]) : new WebSocket(base + "/echo");
            ws.onopen = function () { opened++; ws.close(); };
            ws.onclose = function () { netlog.note("closed"); };
        });
    )");
    ASSERT_TRUE(pumpUntil("netlog.events.length === 4"));
    // Counted apart from the closes, because a connection that failed would also raise onclose.
    EXPECT_EQ(value("opened"), "4");
}

TEST_F(NetWebSocketTest, ArgumentsAreCheckedBeforeAnythingConnects)
{
    // error() returns "no error" when nothing is thrown, so a missing check shows up as a
    // mismatch. No frame runs during this script, so the bad send and close calls reach `open`
    // before its onopen, and the final valid close() still works after them.
    run(R"(
        function error(f) { try { f(); return "no error"; } catch (e) { return e.message; } }
        var open = new WebSocket(base + "/echo");
        open.onclose = function () { netlog.note("closed"); };
        var results = {
            none: error(function () { new WebSocket(); }),
            three: error(function () { new WebSocket(base, "a", "b"); }),
            plainObject: error(function () { new WebSocket(base, {a: 1}); }),
            badElement: error(function () { new WebSocket(base, ["a", {}]); }),
            sendNumber: error(function () { open.send(42); }),
            sendNothing: error(function () { open.send(); }),
            closeWithArgument: error(function () { open.close(1000); }),
            constants: [WebSocket.CONNECTING, WebSocket.OPEN, WebSocket.CLOSING, WebSocket.CLOSED].join(" ")
        };
        open.close();
    )");
    const struct {
        const char* name;
        const char* expected;
    } cases[] = {
        {"none", "wrong number of arguments: 0, was expecting 1"},
        {"three", "wrong number of arguments: 3, was expecting 1"},
        {"plainObject", "Object must be an array"},
        {"badElement", "Error processing arguments"},
        {"sendNumber", "data type to be sent is unsupported."},
        {"sendNothing", "wrong number of arguments: 0, was expecting 1"},
        {"closeWithArgument", "wrong number of arguments: 1, was expecting 0"},
        {"constants", "0 1 2 3"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(value(std::string("results.") + c.name), c.expected) << c.name;
    // Lets the one real connection finish before the peer is stopped.
    ASSERT_TRUE(pumpUntil("netlog.has('closed')"));
}

TEST_F(NetWebSocketTest, AnOpenSocketKeepsItsObjectWithoutScriptReferences)
{
    // Once the function returns, the script reaches `ws` only through the closures of its own
    // handlers, a cycle that does not by itself keep it from being collected.
    run(R"(
        (function () {
            var ws = new WebSocket(base + "/echo");
            ws.onopen = function () { ws.send("kept"); };
            ws.onmessage = function (e) { netlog.note("message:" + e.data); ws.close(); };
            ws.onclose = function () { netlog.note("closed"); };
        })();
    )");
    // Collects before any frame has delivered an event, so the handlers must survive for the whole
    // exchange.
    forceCompaction();
    ASSERT_TRUE(pumpUntil("netlog.has('closed')"));
    EXPECT_EQ(value("netlog.text()"), "message:kept,closed");
}

TEST_F(NetWebSocketTest, TheRuntimesCleanupClosesOpenSocketsWithoutCallingScripts)
{
    run(R"(
        var ws = new WebSocket(base + "/echo");
        watchSocket(ws);
    )");
    // Waits for the opening so that closeAll() meets an established connection.
    ASSERT_TRUE(pumpUntil("netlog.has('open:1:open')"));
    // Closed and their threads joined there: frames would show anything they left.
    JSB_WebSocketDelegate::closeAll();
    pumpFrames(netscript::kQueuedFrames);
    // onerror and onclose are both set, so any call into the script would have added an entry.
    EXPECT_EQ(value("netlog.text()"), "open:1:open");
    EXPECT_EQ(value("ws.readyState"), "<threw: Invalid Native Object>");
}

} // namespace
