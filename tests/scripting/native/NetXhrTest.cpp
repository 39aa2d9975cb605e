// XMLHttpRequest against the local HTTP peer: ready states and the order of the handlers,
// status, status text and headers, text, JSON and array-buffer responses, request headers and
// bodies, timeouts, abort, failures, and what a script object can do once its native request
// is gone.
#include <gtest/gtest.h>

#include <cstdlib>

#include "NetScriptSupport.h"

namespace {

class NetXhrTest : public netscript::NetScriptTest {
protected:
    void SetUp() override
    {
        NetScriptTest::SetUp();
        _peer =
            std::make_unique<nettest::Peer>(netscript::peersDir(), std::vector<std::string>{"http_peer.py"});
        ASSERT_TRUE(_peer->ok()) << _peer->failure();
        run("var base = 'http://" + _peer->hostPort() + "';");
        _threadsAtStart = nettest::threadCount();
    }
    void TearDown() override
    {
        // A case ends once its handlers have run, while a transfer's thread may still be on its
        // way out, or, cut short, still on its way to hand over: the next case would count that
        // thread among its own, and what it hands over would be freed there.
        if (_threadsAtStart > 0) {
            EXPECT_TRUE(transfersEnded(_threadsAtStart));
        }
        _peer.reset();
        NetScriptTest::TearDown();
    }

    // How many requests of `path` the peer has had.
    int requestsOf(const std::string& path) const
    {
        return std::atoi(nettest::fetch(_peer->port(), "/control/requests?path=" + path).c_str());
    }

    // A request's transfer runs on a thread of its own, which hands over what it has to the main
    // thread before it ends: once the process is back to `threads`, frames deliver the rest.
    testing::AssertionResult transfersEnded(int threads)
    {
        testing::AssertionResult ended = pumpUntilNative([&] { return nettest::threadCount() <= threads; },
                                                         "the transfers' threads to end");
        if (!ended)
            ended << "; " << nettest::threadCount() << " threads, " << threads << " before";
        pumpFrames(netscript::kQueuedFrames);
        return ended;
    }

    std::unique_ptr<nettest::Peer> _peer;
    // The process's threads once the peer is up; 0 when the set-up stopped before.
    int _threadsAtStart = 0;
};

TEST_F(NetXhrTest, ACompletedRequestRunsItsHandlersInOrderWithStatusAndHeaders)
{
    run(R"(
        var x = new XMLHttpRequest();
        netlog.watchXhr(x);
        var seen = {};
        x.onload = function () {
            netlog.note("load:" + x.readyState + ":" + x.status);
            seen.statusText = x.statusText;
            seen.type = x.getResponseHeader("Content-Type");
            seen.absent = x.getResponseHeader("X-Not-There");
            seen.all = x.getAllResponseHeaders();
            seen.body = JSON.parse(x.responseText);
            seen.thisIsRequest = (this === x);
        };
        x.open("GET", base + "/echo");
        netlog.note("opened:" + x.readyState);
        // Ten seconds of the frames' clock: the answer comes long before. Kept, so that its
        // native outlives the frames after the answer.
        x.timeout = 10000;
        x.retain();
        x.send();
        netlog.note("sent");
    )");
    // onloadstart runs inside send, after the request went out.
    EXPECT_EQ(value("netlog.text()"), "opened:1,loadstart:1:0,sent");
    ASSERT_TRUE(pumpUntil("netlog.has('loadend:4:200')"));
    EXPECT_EQ(value("netlog.text()"),
              "opened:1,loadstart:1:0,sent,readystatechange:4:200,load:4:200,loadend:4:200");
    // The answer stopped the timeout's clock: frames past the ten seconds call nothing more.
    pumpFrames(660);
    EXPECT_EQ(value("netlog.text()"),
              "opened:1,loadstart:1:0,sent,readystatechange:4:200,load:4:200,loadend:4:200");
    EXPECT_EQ(value("seen.statusText"), "200 OK");
    EXPECT_EQ(value("seen.type"), "application/json");
    EXPECT_EQ(value("seen.absent === undefined"), "true");
    EXPECT_EQ(value("seen.all.indexOf('content-type: application/json\\n') >= 0"), "true");
    EXPECT_EQ(value("seen.body.method"), "GET");
    EXPECT_EQ(value("seen.thisIsRequest"), "false");
    run("x.release();");
}

TEST_F(NetXhrTest, AnHttpErrorStatusIsACompletedTransferNotAFailure)
{
    run(R"(
        var x = new XMLHttpRequest();
        netlog.watchXhr(x);
        var text;
        x.onloadend = function () { netlog.note("loadend:" + x.readyState + ":" + x.status); text = x.statusText; };
        x.open("GET", base + "/status/404");
        x.send();
    )");
    ASSERT_TRUE(pumpUntil("netlog.has('loadend:4:404')"));
    EXPECT_EQ(value("netlog.text()"), "loadstart:1:0,readystatechange:4:404,load:4:404,loadend:4:404");
    EXPECT_EQ(value("text.indexOf('404 ')"), "0");
}

TEST_F(NetXhrTest, ResponsesComeAsTextJsonOrArrayBuffer)
{
    run(R"(
        var results = {};
        function fetch(name, path, type, read) {
            var x = new XMLHttpRequest();
            x.open("GET", base + path);
            if (type !== undefined)
                x.responseType = type;
            results[name + ".before"] = x.response === null ? "null" : typeof x.response;
            x.onload = function () { results[name] = read(x); };
            x.send();
        }
        fetch("text", "/echo", undefined, function (x) { return typeof x.response + "|" + JSON.parse(x.response).path; });
        fetch("json", "/echo", "json", function (x) { return x.response.method + "|" + x.responseType; });
        fetch("jsonByName", "/echo?f=data.json", undefined, function (x) { return x.response.path + "|" + x.responseType; });
        fetch("buffer", "/bytes/5", "arraybuffer", function (x) {
            return (x.response instanceof ArrayBuffer) + "|" + Array.from(new Uint8Array(x.response)).join(" ");
        });
        fetch("notJson", "/status/200", "json", function (x) { return typeof x.response + "|" + x.response; });
        fetch("oneByte", "/bytes/1", "arraybuffer", function (x) { return Array.from(new Uint8Array(x.response)).join(" "); });
    )");
    ASSERT_TRUE(pumpUntil("Object.keys(results).length === 12"));
    const struct {
        const char* name;
        const char* expected;
    } cases[] = {
        {"text", "string|/echo"},
        {"text.before", "string"},
        {"json", "GET|"},
        {"json.before", "null"},
        {"jsonByName", "/echo?f=data.json|"},
        {"buffer", "true|3 10 17 24 31"},
        {"buffer.before", "null"},
        {"oneByte", "3"},
        {"notJson", "string|status 200"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(value(std::string("results['") + c.name + "']"), c.expected) << c.name;
}

TEST_F(NetXhrTest, HeadersMergeAndBodiesGoOnlyWithPostAndPut)
{
    run(R"(
        var echoed = {};
        function send(name, method, body, headers) {
            var x = new XMLHttpRequest();
            x.open(method, base + "/echo");
            (headers || []).forEach(function (h) { x.setRequestHeader(h[0], h[1]); });
            x.onload = function () { echoed[name] = JSON.parse(x.responseText); };
            if (body === undefined)
                x.send();
            else
                x.send(body);
        }
        send("post", "POST", "hello", [["X-A", "1"], ["X-A", "2"]]);
        send("put", "PUT", new Uint8Array([104, 105]));
        send("buffer", "POST", new Uint8Array([111, 107]).buffer);
        send("get", "GET", "dropped");
        send("delete", "DELETE", "dropped");
        send("mixedCase", "Post", "dropped");
    )");
    ASSERT_TRUE(pumpUntil("Object.keys(echoed).length === 6"));
    EXPECT_EQ(value("echoed.post.body"), "hello");
    EXPECT_EQ(value("echoed.post.headers.filter(function (h) { return /^X-A:\\s*1,2$/.test(h); }).length"),
              "1");
    EXPECT_EQ(value("echoed.put.body"), "hi");
    EXPECT_EQ(value("echoed.buffer.body"), "ok");
    for (const char* name : {"get", "delete", "mixedCase"})
        EXPECT_EQ(value(std::string("echoed.") + name + ".body"), "") << name;
    EXPECT_EQ(value("echoed.delete.method"), "DELETE");
}

TEST_F(NetXhrTest, SendRefusesAnUnusableBodyAndSendsWithoutOne)
{
    run(R"(
        var x = new XMLHttpRequest();
        netlog.watchXhr(x);
        x.open("GET", base + "/echo");
        var refused = "";
        try { x.send(null); } catch (e) { refused = e.message; }
        netlog.note("refused:" + refused);
        x.retain();
    )");
    EXPECT_EQ(value("netlog.text()"), "refused:invalid call: send");
    run("x.send();");
    ASSERT_TRUE(pumpUntil("netlog.has('loadend:4:200')"));
    EXPECT_EQ(requestsOf("/echo"), 1);
    // Sent again without another open: the request goes out a second time.
    run("x.send();");
    EXPECT_TRUE(pumpUntilNative([&] { return requestsOf("/echo") == 2; }, "the second request"));
    run("x.release();");
}

// A timeout and an abort both end a request early: the handler of each runs once, the state goes
// back to 0, and the response arriving later calls nothing, though the script keeps the object.
TEST_F(NetXhrTest, ARequestEndedEarlyIgnoresItsLateResponse)
{
    const struct {
        const char* name;
        // Runs between open and send, then right after send.
        const char* beforeSend;
        const char* afterSend;
        // The log right after the script, then once the request has ended.
        const char* atOnce;
        const char* ended;
        // An expression read after the script ran, with its value.
        const char* check;
        const char* checked;
    } cases[] = {
        // One frame of 1/60 s is past 1 ms. The handler runs before the state goes back to 0.
        {"timeout", "x.timeout = 1;", "", "loadstart:1:0", "loadstart:1:0,timeout:1:0",
         "typeof x.timeout + ':' + x.timeout", "string:1"},
        // onabort runs inside abort.
        {"abort", "", "x.abort(); netlog.note('after:' + x.readyState);", "loadstart:1:0,abort:0:0,after:0",
         "loadstart:1:0,abort:0:0,after:0", "x.readyState", "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int threads = nettest::threadCount();
        run("netlog.events = [];");
        run(std::string("var x = new XMLHttpRequest(); x.retain(); netlog.watchXhr(x); "
                        "x.open('GET', base + '/slow?delay=0.3'); ") +
            c.beforeSend + " x.send(); " + c.afterSend);
        EXPECT_EQ(value("netlog.text()"), c.atOnce);
        EXPECT_EQ(value(c.check), c.checked);
        ASSERT_TRUE(pumpUntil(std::string("netlog.text() === '") + c.ended + "'"));
        EXPECT_EQ(value("x.readyState"), "0");
        // Ended early, the transfer's thread goes; whatever it still handed over calls nothing.
        ASSERT_TRUE(transfersEnded(threads));
        EXPECT_EQ(value("netlog.text()"), c.ended);
        run("x.release();");
    }
}

TEST_F(NetXhrTest, AbortAndTimeoutEndTheTransferWithItsThreadAndSocket)
{
    // Warm up: what the client keeps for the process exists before the counts are taken.
    const int threadsCold = nettest::threadCount();
    run("var w = new XMLHttpRequest(); w.retain(); var warm = false; w.onloadend = function () { warm = "
        "true; }; "
        "w.open('GET', base + '/echo'); w.send();");
    ASSERT_TRUE(pumpUntil("warm"));
    run("w.release();");
    ASSERT_TRUE(transfersEnded(threadsCold));
    const int threadsBefore = nettest::threadCount();
    const int socketsBefore = nettest::socketCount();
    const struct {
        const char* name;
        const char* beforeSend;
        const char* end;
    } cases[] = {
        {"abort", "", "x.abort();"},
        {"timeout", "x.timeout = 300;", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Ten requests to a peer that sends a byte every half second for ten minutes; ended once
        // the peer has them all.
        const int dripsBefore = requestsOf("/drip");
        run(std::string(
                "var xs = []; for (var i = 0; i < 10; ++i) { var x = new XMLHttpRequest(); x.retain(); "
                "x.open('GET', base + '/drip?for=600'); ") +
            c.beforeSend + " x.send(); xs.push(x); }");
        // The transfers start on threads of their own; no frame runs meanwhile, so the timeout's
        // clock stays where it is until each request has reached the peer.
        EXPECT_TRUE(test::waitUntil([&] { return nettest::threadCount() >= threadsBefore + 10; },
                                    "a thread for each transfer", {},
                                    [&] {
                                        return std::to_string(nettest::threadCount()) + " threads, " +
                                               std::to_string(threadsBefore) + " before";
                                    }));
        EXPECT_TRUE(test::waitUntil(
            [&] { return requestsOf("/drip") >= dripsBefore + 10; }, "the peer to have every request", {},
            [&] { return std::to_string(requestsOf("/drip") - dripsBefore) + " came"; }));
        run(std::string("xs.forEach(function (x) { ") + c.end + " });");
        // The abort ends them at once, the timeout once 300 ms of the frames' clock have passed.
        EXPECT_TRUE(pumpUntil("xs.every(function (x) { return x.readyState === 0; })"));
        EXPECT_TRUE(pumpUntilNative([&] { return nettest::threadCount() <= threadsBefore; },
                                    "the transfers' threads to end"))
            << nettest::threadCount() << " threads, " << threadsBefore << " before";
        EXPECT_TRUE(pumpUntilNative([&] { return nettest::socketCount() <= socketsBefore; },
                                    "the transfers' sockets to close"))
            << nettest::socketCount() << " sockets, " << socketsBefore << " before";
        run("xs.forEach(function (x) { x.release(); });");
    }
}

TEST_F(NetXhrTest, FailedTransfersRunOnerrorThenOnloadend)
{
    run("var closed = 'http://127.0.0.1:" + std::to_string(netscript::closedPort()) + "/';");
    run(R"(
        var texts = {};
        function fail(name, url) {
            var x = new XMLHttpRequest();
            x.onerror = function () { netlog.note(name + ".error:" + x.readyState + ":" + x.status); texts[name] = x.statusText; };
            x.onloadend = function () { netlog.note(name + ".loadend"); };
            x.onload = function () { netlog.note(name + ".load"); };
            x.open("GET", url);
            x.send();
        }
        fail("refused", closed);
        fail("file", "file:///etc/hostname");
        fail("ftp", "ftp://127.0.0.1/x");
        fail("huge", base + "/bytes/17000000");
    )");
    ASSERT_TRUE(pumpUntil("netlog.events.length === 8"));
    for (const char* name : {"refused", "file", "ftp", "huge"}) {
        const std::string n = name;
        EXPECT_EQ(value("netlog.events.indexOf('" + n + ".error:1:0') >= 0 && netlog.events.indexOf('" + n +
                        ".error:1:0') + 0 < netlog.events.indexOf('" + n + ".loadend')"),
                  "true")
            << name << ": " << value("netlog.text()");
        EXPECT_EQ(value("texts['" + n + "']"), "") << name;
    }
    EXPECT_EQ(value("netlog.text().indexOf('.load,')"), "-1");
}

TEST_F(NetXhrTest, SendingWithoutOpenCallsNothingAfterOnloadstart)
{
    run(R"(
        var x = new XMLHttpRequest();
        netlog.watchXhr(x);
        x.send();
    )");
    // Nothing was sent: no thread hands anything over, and frames show nothing more.
    pumpFrames(netscript::kQueuedFrames);
    EXPECT_EQ(value("netlog.text()"), "loadstart:0:0");
}

TEST_F(NetXhrTest, PropertiesKeepTheirOwnRules)
{
    run(R"(
        var x = new XMLHttpRequest();
        var f = function () {};
        x.onload = f;
        x.onload = null;
        x.onload = 5;
        var results = {
            handlerKept: x.onload === f,
            unsetHandler: x.onerror === null,
            readyState: x.readyState,
            status: x.status,
            statusText: JSON.stringify(x.statusText),
            firstTimeout: typeof x.timeout + ":" + x.timeout,
            credentials: x.withCredentials,
            responseXML: x.responseXML === null,
            mime: x.overrideMimeType("text/plain") === undefined
        };
        x.responseType = "json";
        results.typeReads = JSON.stringify(x.responseType);
        x.responseType = "bogus";
        x.withCredentials = false;
        x.withCredentials = null;
        x.withCredentials = "yes";
        results.credentialsAfter = x.withCredentials;
        x.timeout = 5000;
        results.timeout = typeof x.timeout + ":" + x.timeout;
        function error(f) { try { f(); return "no error"; } catch (e) { return e.message; } }
        results.badType = error(function () { x.responseType = 5; });
        results.openOne = error(function () { x.open("GET"); });
        results.headerOne = error(function () { x.setRequestHeader("X-A"); });
        results.getHeaderNumber = error(function () { x.getResponseHeader(5); });
        // Every method declares no arguments.
        results.lengths = ["open", "abort", "send", "setRequestHeader", "getAllResponseHeaders",
                           "getResponseHeader", "overrideMimeType", "retain", "release"]
                              .map(function (name) { return x[name].length; }).join();
    )");
    const struct {
        const char* expression;
        const char* expected;
    } cases[] = {
        {"results.handlerKept", "true"},
        {"results.unsetHandler", "true"},
        {"results.readyState", "0"},
        {"results.status", "0"},
        {"results.statusText", "\"\""},
        {"results.firstTimeout", "string:0"},
        {"results.credentials", "true"},
        {"results.responseXML", "true"},
        {"results.mime", "true"},
        {"results.typeReads", "\"\""},
        {"results.credentialsAfter", "false"},
        {"results.timeout", "string:5000"},
        {"results.badType", "Invalid response type"},
        {"results.openOne", "invalid call: open"},
        {"results.headerOne", "invalid call: setRequestHeader"},
        {"results.getHeaderNumber", "invalid call: getResponseHeader"},
        {"results.lengths", "0,0,0,0,0,0,0,0,0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(value(c.expression), c.expected) << c.expression;
}

TEST_F(NetXhrTest, AnObjectNobodyKeepsLosesItsNativeAtTheEndOfTheFrame)
{
    run(R"(
        var lost = new XMLHttpRequest();
        var kept = new XMLHttpRequest();
        kept.retain();
    )");
    pumpFrames(1);
    const struct {
        const char* expression;
        const char* expected;
    } cases[] = {
        {"lost.open('GET', base)", "<threw: Invalid object call for function open>"},
        {"lost.status", "<threw: Invalid getter call for property status>"},
        {"(lost.onload = function () {})", "<threw: Invalid setter call for property onload>"},
        {"kept.readyState", "0"},
        // The frame's pool still owes a new object its release: one more would free it early.
        {"new XMLHttpRequest().release()", "<threw: js_engine_release : release without a matching retain>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(value(c.expression), c.expected) << c.expression;
    run("kept.release();");
    pumpFrames(1);
    EXPECT_EQ(value("kept.readyState"), "<threw: Invalid getter call for property readyState>");
}

TEST_F(NetXhrTest, HandlersSurviveACompactingCollectionWhileTheRequestIsOut)
{
    run(R"(
        (function () {
            var x = new XMLHttpRequest();
            x.onload = function () { netlog.note("load:" + x.status); };
            x.open("GET", base + "/slow?delay=0.2");
            x.send();
        })();
    )");
    forceCompaction();
    ASSERT_TRUE(pumpUntil("netlog.has('load:200')"));
}

TEST_F(NetXhrTest, TheOpenLogLineLeavesOutTheQuery)
{
    test::LogCapture capture;
    run("var x = new XMLHttpRequest(); x.open('GET', 'http://127.0.0.1:9/p?token=s3cret#part');");
    const std::string log = capture.take();
    EXPECT_NE(log.find("[XMLHttpRequest] GET http://127.0.0.1:9/p?..."), std::string::npos) << log;
    EXPECT_EQ(log.find("s3cret"), std::string::npos) << log;
}

} // namespace
