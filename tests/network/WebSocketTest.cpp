// WebSocket client against the local WebSocket peer: URL parsing, text and binary messages,
// fragments, server pings and closes, the closing handshake, faults, TLS trust, lifetime and the
// message cap; the frames of outgoing messages as the peer sees them on the wire.
//
// Sections: [Recorder and fixture] [Messages and URLs] [Frames on the wire] [What the server sends]
// [Closing] [Failures and lifetime] [The message cap]
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <thread>

#include "NetTestSupport.h"
#include "director/Director.h"
#include "foundation/events/EventDispatcher.h"
#include "network/WebSocket.h"

using engine::network::WebSocket;

namespace {

// ---- [Recorder and fixture] ---------------------------------------------------------------------

// Writes down what the socket tells it, and checks that it hears it on the main thread.
class Recorder : public WebSocket::Delegate {
public:
    Recorder() : _main(std::this_thread::get_id()) {}

    void onOpen(WebSocket*) override
    {
        check();
        ++opens;
    }
    void onMessage(WebSocket* ws, const WebSocket::Message& data) override
    {
        check();
        if (!data.isBinary) {
            EXPECT_EQ(data.bytes[data.len], '\0');
        }
        messages.emplace_back(data.bytes, static_cast<size_t>(data.len));
        binary.push_back(data.isBinary);
        if (onMessageHook)
            onMessageHook(ws);
    }
    void onClose(WebSocket* ws) override
    {
        check();
        ++closes;
        if (onCloseHook)
            onCloseHook(ws);
    }
    void onError(WebSocket*, const WebSocket::ErrorCode& error) override
    {
        check();
        ++errors;
        lastError = error;
    }

    int opens = 0, closes = 0, errors = 0;
    WebSocket::ErrorCode lastError = WebSocket::ErrorCode::UNKNOWN;
    std::vector<std::string> messages;
    std::vector<bool> binary;
    bool wrongThread = false;
    std::function<void(WebSocket*)> onMessageHook;
    std::function<void(WebSocket*)> onCloseHook;

    // What the delegate heard, for the message of a wait that failed.
    std::string text() const
    {
        return std::to_string(opens) + " opens, " + std::to_string(errors) + " errors, " +
               std::to_string(closes) + " closes, " + std::to_string(messages.size()) + " messages";
    }

private:
    void check()
    {
        if (std::this_thread::get_id() != _main)
            wrongThread = true;
    }
    std::thread::id _main;
};

class WebSocketTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_peer = new nettest::Peer({"ws_peer.py"});
        const auto& certs = nettest::certificates();
        s_tlsPeer = new nettest::Peer({"ws_peer.py", "--tls", certs.serverCert, certs.serverKey});
        s_wrongHostPeer = new nettest::Peer({"ws_peer.py", "--tls", certs.wrongHostCert, certs.wrongHostKey});
    }
    static void TearDownTestSuite()
    {
        delete s_peer;
        delete s_tlsPeer;
        delete s_wrongHostPeer;
    }
    void SetUp() override { ASSERT_TRUE(s_peer->ok()) << s_peer->failure(); }

    static std::string url(const std::string& path) { return "ws://" + s_peer->hostPort() + path; }

    // How many connections of ?flush have answered the peer's ping after their last echo.
    static int flushed() { return std::atoi(nettest::fetch(s_peer->port(), "/control/flushed").c_str()); }

    // What the peer recorded of connection `id` (/record, /close): its messages and, once the
    // connection has ended, " close=" and the code of the client's Close frame (1006: none came).
    static testing::AssertionResult peerRecorded(const std::string& id, std::string& record)
    {
        const std::string path = "/control/record?id=" + id;
        return test::waitUntil(
            [&] {
                record = nettest::fetch(s_peer->port(), path);
                return record.find(" close=") != std::string::npos;
            },
            "the peer to see the end of connection " + id, {}, [&] { return "it recorded: " + record; });
    }

    // Opens a socket to `target` and waits until it is open (or failed).
    static WebSocket* open(Recorder& recorder, const std::string& target, const std::string& ca = "")
    {
        auto* ws = new WebSocket();
        ws->init(recorder, target, nullptr, ca);
        EXPECT_TRUE(settled(recorder));
        return ws;
    }

    // The open, or the error or close of a socket that failed.
    static testing::AssertionResult settled(const Recorder& recorder)
    {
        return nettest::pumpUntil([&] { return recorder.opens + recorder.errors + recorder.closes > 0; },
                                  "the socket to open or fail", [&] { return recorder.text(); });
    }

    static testing::AssertionResult closed(const Recorder& recorder)
    {
        return nettest::pumpUntil([&] { return recorder.closes > 0; }, "the close",
                                  [&] { return recorder.text(); });
    }

    static testing::AssertionResult messagesCame(const Recorder& recorder, size_t count)
    {
        return nettest::pumpUntil([&] { return recorder.messages.size() >= count; },
                                  std::to_string(count) + " messages", [&] { return recorder.text(); });
    }

    static void closeAndDelete(WebSocket* ws, Recorder& recorder)
    {
        if (recorder.closes == 0) {
            ws->close();
            EXPECT_TRUE(closed(recorder));
        }
        delete ws;
        EXPECT_EQ(recorder.closes, 1);
        EXPECT_FALSE(recorder.wrongThread);
    }

    static nettest::Peer* s_peer;
    static nettest::Peer* s_tlsPeer;
    static nettest::Peer* s_wrongHostPeer;
};

nettest::Peer* WebSocketTest::s_peer = nullptr;
nettest::Peer* WebSocketTest::s_tlsPeer = nullptr;
nettest::Peer* WebSocketTest::s_wrongHostPeer = nullptr;

// ---- [Messages and URLs] ------------------------------------------------------------------------

TEST_F(WebSocketTest, TextMessagesHoldingZeroBytesArriveWhole)
{
    Recorder recorder;
    WebSocket* ws = open(recorder, url("/echo"));
    ASSERT_EQ(recorder.opens, 1);
    const std::string texts[] = {
        std::string("a\0b", 3),
        std::string("\0\0", 2),
        std::string("tail\0", 5),
        std::string("\0\xC3\xA9\0\xE2\x82\xAC", 8),
    };
    for (const auto& text : texts)
        ws->send(text);
    ASSERT_TRUE(messagesCame(recorder, std::size(texts)));
    for (size_t i = 0; i < std::size(texts); ++i) {
        EXPECT_EQ(recorder.messages[i], texts[i]) << i;
        EXPECT_FALSE(recorder.binary[i]) << i;
    }
    closeAndDelete(ws, recorder);
}

TEST_F(WebSocketTest, UrlsGiveHostPortPathAndTls)
{
    struct Case {
        const char* url;
        const char* host;
        int port;
        const char* path;
        bool secure;
    } cases[] = {
        {"ws://127.0.0.1:9/chat?x=1", "127.0.0.1", 9, "/chat?x=1", false},
        {"wss://127.0.0.1/a", "127.0.0.1", 443, "/a", true},
        {"ws://127.0.0.1", "127.0.0.1", 80, "/", false},
        {"127.0.0.1:7", "127.0.0.1", 7, "/", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        Recorder recorder;
        auto* ws = new WebSocket();
        EXPECT_EQ(ws->getReadyState(), WebSocket::State::CONNECTING);
        ws->init(recorder, c.url);
        EXPECT_EQ(ws->getHost(), c.host);
        EXPECT_EQ(ws->getPort(), c.port);
        EXPECT_EQ(ws->getPath(), c.path);
        EXPECT_EQ(ws->isSecure(), c.secure);
        // Nothing listens there: the error comes, then the close, once each. The close is the
        // socket's last delivery (its thread has ended before it); frames would show a later one.
        ASSERT_TRUE(closed(recorder));
        nettest::pumpFrames();
        EXPECT_EQ(recorder.opens, 0);
        EXPECT_EQ(recorder.errors, 1);
        EXPECT_EQ(recorder.lastError, WebSocket::ErrorCode::CONNECT_FAILED);
        EXPECT_EQ(ws->getReadyState(), WebSocket::State::CLOSED);
        closeAndDelete(ws, recorder);
    }
}

TEST_F(WebSocketTest, TextAndBinaryMessagesComeBackWhole)
{
    Recorder recorder;
    WebSocket* ws = open(recorder, url("/echo"));
    ASSERT_EQ(recorder.opens, 1);
    EXPECT_EQ(ws->getReadyState(), WebSocket::State::OPEN);

    std::string large(100000, 'x');
    for (size_t i = 0; i < large.size(); ++i)
        large[i] = static_cast<char>('a' + i % 26);
    std::string exactFrame(WebSocket::kFrameBytes, '\x7f');
    unsigned char bytes[256];
    for (int i = 0; i < 256; ++i)
        bytes[i] = static_cast<unsigned char>(i);

    ws->send(std::string("hello"));
    ws->send(bytes, sizeof(bytes));
    ws->send(bytes, 0);
    ws->send(large);
    ws->send(reinterpret_cast<const unsigned char*>(exactFrame.data()),
             static_cast<unsigned>(exactFrame.size()));
    ASSERT_TRUE(messagesCame(recorder, 5));
    EXPECT_EQ(recorder.messages[0], "hello");
    EXPECT_FALSE(recorder.binary[0]);
    EXPECT_EQ(recorder.messages[1], std::string(reinterpret_cast<char*>(bytes), sizeof(bytes)));
    EXPECT_TRUE(recorder.binary[1]);
    EXPECT_EQ(recorder.messages[2], "");
    EXPECT_TRUE(recorder.binary[2]);
    EXPECT_EQ(recorder.messages[3], large);
    EXPECT_EQ(recorder.messages[4], exactFrame);
    EXPECT_TRUE(recorder.binary[4]);
    closeAndDelete(ws, recorder);
    EXPECT_EQ(recorder.errors, 0);
}

TEST_F(WebSocketTest, NamedProtocolsOfAnyLengthAreOffered)
{
    // The names are copied for the library: one longer than the smallest copy it is given.
    Recorder recorder;
    const std::vector<std::string> protocols = {"p", "a-protocol-whose-name-is-forty-chars-long"};
    auto* ws = new WebSocket();
    ASSERT_TRUE(ws->init(recorder, url("/echo"), &protocols));
    ASSERT_TRUE(settled(recorder));
    ASSERT_EQ(recorder.opens, 1) << recorder.text();
    ws->send(std::string("named"));
    ASSERT_TRUE(messagesCame(recorder, 1));
    EXPECT_EQ(recorder.messages[0], "named");
    closeAndDelete(ws, recorder);
}

// ---- [Frames on the wire] -----------------------------------------------------------------------

TEST(WebSocketFramesTest, OutgoingMessagesLeaveInFramesOfAtMost65536Bytes)
{
    // The peer reads the wire itself and answers each message with the frames that carried it:
    // opcode (1 text, 2 binary, 0 continuation), FIN bit and length, then a digest of the whole.
    nettest::Peer peer({"ws_frames_peer.py"});
    ASSERT_TRUE(peer.ok()) << peer.failure();
    Recorder recorder;
    auto* ws = new WebSocket();
    ASSERT_TRUE(ws->init(recorder, "ws://" + peer.hostPort() + "/", nullptr));
    ASSERT_TRUE(nettest::pumpUntil([&] { return recorder.opens + recorder.errors + recorder.closes > 0; },
                                   "the socket to open or fail", [&] { return recorder.text(); }));
    ASSERT_EQ(recorder.opens, 1);

    const size_t chunk = WebSocket::kFrameBytes;
    EXPECT_EQ(chunk, 65536u);
    struct Case {
        bool binary;
        size_t length;
        const char* frames;
    };
    const Case cases[] = {
        {false, 2, "1:1:2"},
        {false, chunk, "1:1:65536"},
        {false, chunk + 1, "1:0:65536 0:1:1"},
        {false, 3 * chunk + 5, "1:0:65536 0:0:65536 0:0:65536 0:1:5"},
        {true, 0, "2:1:0"},
        {true, 100, "2:1:100"},
        {true, 2 * chunk, "2:0:65536 0:1:65536"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.binary ? "binary " : "text ") + std::to_string(c.length));
        std::string payload(c.length, 'x');
        for (size_t i = 0; i < payload.size(); ++i)
            payload[i] = static_cast<char>(c.binary ? i * 7 % 256 : 'a' + i % 26);
        recorder.messages.clear();
        if (c.binary)
            ws->send(reinterpret_cast<const unsigned char*>(payload.data()),
                     static_cast<unsigned>(payload.size()));
        else
            ws->send(payload);
        ASSERT_TRUE(nettest::pumpUntil([&] { return !recorder.messages.empty(); }, "the peer's report",
                                       [&] { return recorder.text(); }));
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int size = 0;
        EVP_Digest(payload.data(), payload.size(), digest, &size, EVP_sha1(), nullptr);
        std::string hex;
        for (unsigned int i = 0; i < size; ++i) {
            hex += "0123456789abcdef"[digest[i] >> 4];
            hex += "0123456789abcdef"[digest[i] & 15];
        }
        EXPECT_EQ(recorder.messages[0], std::string(c.frames) + " sha1=" + hex);
    }
    ws->close();
    ASSERT_TRUE(nettest::pumpUntil([&] { return recorder.closes > 0; }, "the close",
                                   [&] { return recorder.text(); }));
    delete ws;
    EXPECT_EQ(recorder.errors, 0);
    EXPECT_FALSE(recorder.wrongThread);
}

// ---- [What the server sends] --------------------------------------------------------------------

TEST_F(WebSocketTest, ServerFragmentsPingsAndBinaryArriveAsWholeMessages)
{
    {
        Recorder recorder;
        WebSocket* ws = open(recorder, url("/fragments"));
        ASSERT_TRUE(messagesCame(recorder, 1));
        EXPECT_EQ(recorder.messages[0], "frag-one frag-two frag-three");
        closeAndDelete(ws, recorder);
    }
    {
        Recorder recorder;
        WebSocket* ws = open(recorder, url("/binary"));
        ASSERT_TRUE(messagesCame(recorder, 1));
        EXPECT_TRUE(recorder.binary[0]);
        EXPECT_EQ(recorder.messages[0].size(), 256u);
        closeAndDelete(ws, recorder);
    }
    {
        Recorder recorder;
        // The peer says so once three of its pings have been answered.
        WebSocket* ws = open(recorder, url("/ping"));
        ASSERT_TRUE(messagesCame(recorder, 1));
        EXPECT_EQ(recorder.messages[0], "ponged 3");
        ws->send(std::string("still here"));
        ASSERT_TRUE(messagesCame(recorder, 2));
        EXPECT_EQ(recorder.messages[1], "still here");
        closeAndDelete(ws, recorder);
    }
}

// ---- [Closing] ----------------------------------------------------------------------------------

TEST_F(WebSocketTest, ClosesFromTheServerOrItsDisappearanceReachTheDelegateOnce)
{
    {
        Recorder recorder;
        WebSocket* ws = open(recorder, url("/close?code=4001"));
        ASSERT_TRUE(closed(recorder));
        nettest::pumpFrames();
        EXPECT_EQ(recorder.errors, 0);
        EXPECT_EQ(ws->getReadyState(), WebSocket::State::CLOSED);
        // Sending on a closed socket is dropped.
        ws->send(std::string("late"));
        closeAndDelete(ws, recorder);
    }
    {
        nettest::Peer vanishing({"ws_peer.py"});
        ASSERT_TRUE(vanishing.ok()) << vanishing.failure();
        Recorder recorder;
        WebSocket* ws = open(recorder, "ws://" + vanishing.hostPort() + "/echo");
        ASSERT_EQ(recorder.opens, 1);
        vanishing.kill();
        ASSERT_TRUE(closed(recorder));
        closeAndDelete(ws, recorder);
    }
}

TEST_F(WebSocketTest, CloseEndsWithTheClosingHandshakeAndOneOnClose)
{
    // Either side may start the handshake; the socket waits a bounded time for a peer that never
    // answers, and may be deleted while it waits.
    const std::string large(100000, 'q');
    struct Case {
        const char* name;
        const char* path;
        // close() once the socket is open, or right after init (the peer never answers the
        // opening handshake).
        bool awaitOpen;
        // Several messages, one of several frames, right before close().
        bool sends;
        int closeCalls;
        bool deleteWhileClosing;
        int expectOpens;
        int expectErrors;
        int expectCloses;
        // What the peer recorded under the path's id, when it has one.
        const char* peerSaw;
    } cases[] = {
        {"messages right before close, called twice", "/record?id=sent", true, true, 2, false, 1, 0, 1,
         "one|binary:3|text:100000|two close=1000"},
        // A connection given up before it opened has failed.
        {"close before the socket is open", "/hang", false, false, 1, false, 0, 1, 1, nullptr},
        {"the peer never answers the close", "/deaf", true, true, 1, false, 1, 0, 1, nullptr},
        {"deleted while the close waits", "/deaf", true, false, 1, true, 1, 0, 0, nullptr},
        {"the peer closes first", "/close?code=4001&id=answered", true, false, 0, false, 1, 0, 1,
         " close=4001"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Recorder recorder;
        auto* ws = new WebSocket();
        ws->init(recorder, url(c.path));
        if (c.awaitOpen) {
            ASSERT_TRUE(settled(recorder));
            ASSERT_EQ(recorder.opens, 1);
        }
        if (c.sends) {
            const unsigned char bytes[] = {1, 2, 3};
            ws->send(std::string("one"));
            ws->send(bytes, sizeof(bytes));
            ws->send(large);
            ws->send(std::string("two"));
        }
        for (int i = 0; i < c.closeCalls; ++i) {
            ws->close();
            // CLOSING, or CLOSED already when the peer's answer was quick.
            if (c.awaitOpen) {
                EXPECT_NE(ws->getReadyState(), WebSocket::State::OPEN);
            }
            // Sent after close(): dropped.
            ws->send(std::string("late"));
        }
        if (c.deleteWhileClosing) {
            delete ws;
            nettest::pumpFrames();
            EXPECT_EQ(recorder.closes, 0);
            continue;
        }
        ASSERT_TRUE(closed(recorder));
        // The close is the socket's last delivery: frames would show another.
        nettest::pumpFrames();
        EXPECT_EQ(recorder.opens, c.expectOpens);
        EXPECT_EQ(recorder.closes, c.expectCloses);
        EXPECT_EQ(recorder.errors, c.expectErrors);
        EXPECT_EQ(ws->getReadyState(), WebSocket::State::CLOSED);
        closeAndDelete(ws, recorder);
        if (c.peerSaw) {
            const std::string path = c.path;
            std::string record;
            ASSERT_TRUE(peerRecorded(path.substr(path.find("id=") + 3), record));
            EXPECT_EQ(record, c.peerSaw);
        }
    }
}

// ---- [Failures and lifetime] --------------------------------------------------------------------

TEST_F(WebSocketTest, UnknownHostsAndTlsTrustFailuresAreConnectErrors)
{
    const auto& certs = nettest::certificates();
    ASSERT_TRUE(certs.ok);
    ASSERT_TRUE(s_tlsPeer->ok() && s_wrongHostPeer->ok())
        << s_tlsPeer->failure() << s_wrongHostPeer->failure();
    struct Case {
        const char* name;
        std::string url;
        std::string ca;
        bool opens;
    } cases[] = {
        {"unknown host", "ws://no-such-host.invalid:80/", "", false},
        {"anchored on the test CA", "wss://" + s_tlsPeer->hostPort() + "/echo", certs.caPem, true},
        {"system anchors", "wss://" + s_tlsPeer->hostPort() + "/echo", "", false},
        {"unrelated CA", "wss://" + s_tlsPeer->hostPort() + "/echo", certs.otherCaPem, false},
        {"wrong host name", "wss://" + s_wrongHostPeer->hostPort() + "/echo", certs.caPem, false},
        // The handshake's texts within their room, and past it (refused before the library,
        // which would leak what it made).
        {"a long path", url("/echo?pad=" + std::string(1500, 'p')), "", true},
        {"a path past the handshake's room", url("/echo?pad=" + std::string(5000, 'p')), "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Recorder recorder;
        WebSocket* ws = open(recorder, c.url, c.ca);
        if (c.opens) {
            ASSERT_EQ(recorder.opens, 1);
            ws->send(std::string("secure"));
            ASSERT_TRUE(messagesCame(recorder, 1));
            EXPECT_EQ(recorder.messages[0], "secure");
        } else {
            ASSERT_TRUE(closed(recorder));
            EXPECT_EQ(recorder.opens, 0);
            EXPECT_EQ(recorder.errors, 1);
        }
        closeAndDelete(ws, recorder);
    }
}

TEST_F(WebSocketTest, DeletingTheSocketFromItsOwnCallbacksIsSafe)
{
    // Deleted inside onClose; a message posted just before is skipped and still freed.
    {
        Recorder recorder;
        WebSocket* ws = open(recorder, url("/echo"));
        ASSERT_EQ(recorder.opens, 1);
        bool deleted = false;
        recorder.onCloseHook = [&](WebSocket* socket) {
            delete socket;
            deleted = true;
        };
        ws->send(std::string("one"));
        ws->close();
        ASSERT_TRUE(nettest::pumpUntil([&] { return deleted; }, "the delete inside onClose",
                                       [&] { return recorder.text(); }));
        nettest::pumpFrames();
        EXPECT_EQ(recorder.closes, 1);
    }
    // closeAndWait and delete inside onMessage: later deliveries of that socket are skipped.
    {
        Recorder recorder;
        WebSocket* ws = open(recorder, url("/echo"));
        ASSERT_EQ(recorder.opens, 1);
        recorder.onMessageHook = [&](WebSocket* socket) {
            socket->closeAndWait();
            delete socket;
        };
        ws->send(std::string("a"));
        ws->send(std::string("b"));
        ws->send(std::string("c"));
        ASSERT_TRUE(closed(recorder));
        // closeAndWait joined the socket's thread: anything of it left is already queued.
        nettest::pumpFrames();
        EXPECT_EQ(recorder.messages.size(), 1u);
        EXPECT_EQ(recorder.closes, 1);
    }
    // Deleted while its thread still runs: nothing reaches the delegate afterwards (the delete
    // joins the thread, so whatever it handed over is queued by then).
    {
        Recorder recorder;
        WebSocket* ws = open(recorder, url("/echo"));
        ws->send(std::string("x"));
        delete ws;
        nettest::pumpFrames();
        EXPECT_EQ(recorder.closes, 0);
        EXPECT_TRUE(recorder.messages.empty());
    }
}

TEST_F(WebSocketTest, ABurstOfMessagesArrivesInOrderAndStopsWhereTheDelegateLetsGo)
{
    // The main thread runs no frame until the socket's thread has read every echo (the peer's
    // ping after the last one has been answered), so they wait for it together.
    constexpr int kBurst = 200;
    struct Case {
        const char* name;
        // After this many messages the delegate closes, deletes, or (0) keeps the socket.
        int stopAfter;
        bool closeFirst;
        int expectMessages;
        int expectCloses;
    } cases[] = {
        {"kept", 0, false, kBurst, 1},
        {"closed and deleted from a message", 20, true, 20, 1},
        {"deleted from a message", 20, false, 20, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Recorder recorder;
        WebSocket* ws = open(recorder, url("/echo?flush=" + std::to_string(kBurst)));
        ASSERT_EQ(recorder.opens, 1);
        bool deleted = false;
        recorder.onMessageHook = [&](WebSocket* socket) {
            if (c.stopAfter == 0 || static_cast<int>(recorder.messages.size()) != c.stopAfter)
                return;
            if (c.closeFirst)
                socket->closeAndWait();
            delete socket;
            deleted = true;
        };
        const int flushedBefore = flushed();
        for (int i = 0; i < kBurst; ++i)
            ws->send("m" + std::to_string(i));
        ASSERT_TRUE(test::waitUntil([&] { return flushed() > flushedBefore; },
                                    "the peer's ping after the last echo to be answered"));
        ASSERT_TRUE(nettest::pumpUntil(
            [&] { return deleted || static_cast<int>(recorder.messages.size()) == kBurst; },
            "the delegate to let go or every echo", [&] { return recorder.text(); }));
        nettest::pumpFrames();
        ASSERT_EQ(static_cast<int>(recorder.messages.size()), c.expectMessages);
        for (int i = 0; i < c.expectMessages; ++i)
            ASSERT_EQ(recorder.messages[static_cast<size_t>(i)], "m" + std::to_string(i));
        if (deleted) {
            EXPECT_EQ(recorder.closes, c.expectCloses);
            EXPECT_FALSE(recorder.wrongThread);
        } else {
            closeAndDelete(ws, recorder);
        }
    }
}

TEST_F(WebSocketTest, DirectorResetClosesEveryLiveSocketSynchronously)
{
    Recorder first, second;
    WebSocket* a = open(first, url("/echo"));
    WebSocket* b = open(second, url("/echo"));
    ASSERT_EQ(first.opens + second.opens, 2);
    engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(engine::Director::EVENT_RESET);
    EXPECT_EQ(first.closes, 1);
    EXPECT_EQ(second.closes, 1);
    nettest::pumpFrames();
    closeAndDelete(a, first);
    closeAndDelete(b, second);
}

// ---- [The message cap] --------------------------------------------------------------------------

TEST_F(WebSocketTest, AMessageAboveTheCapClosesTheConnection)
{
    Recorder recorder;
    WebSocket* ws = open(recorder, url("/big?n=" + std::to_string(WebSocket::kMaxMessageBytes + 1)));
    ASSERT_TRUE(closed(recorder));
    EXPECT_TRUE(recorder.messages.empty());
    closeAndDelete(ws, recorder);
}

} // namespace
