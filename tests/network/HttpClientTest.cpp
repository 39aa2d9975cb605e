// HTTP client against the local HTTP(S) peer: the callback contract, statuses and headers,
// request shaping, redirects, faults, server trust and the body cap.
//
// Sections: [Transfers that never end on their own] [Memory of responses]
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <thread>

#include "NetTestSupport.h"
#include "foundation/base/Ref.h"
#include "foundation/base/Sanitizers.h"
#include "network/HttpAsynConnection.h"
#include "network/HttpClient.h"

using engine::network::HttpClient;
using engine::network::HttpRequest;
using engine::network::HttpResponse;

namespace {

// Sends requests through HttpClient to local peers and checks what the response callback is given.
// One plain and two TLS peers are started once for the suite, and many tests go through perform,
// which sends a request, pumps frames until its callback ran and copies the response into an
// Outcome. The client is a singleton, so its certificate, limits and byte budget would carry over
// from test to test; TearDown puts the usual values back. Tests own the requests they create and
// release them, and those that watch threads, sockets or memory take a baseline first.
struct Outcome {
    int calls = 0;
    bool onMainThread = false;
    bool succeeded = false;
    // The HTTP status, or -1 after a failed transfer; 0 means that no callback has filled it in.
    long code = 0;
    std::string body;
    std::string header;
    std::string error;
    std::string tag;
};

class HttpClientTest : public testing::Test {
protected:
    // The peers live as long as the suite, so their request counts and the connections to them
    // carry over between tests, and a test has to compare with an earlier figure instead of
    // expecting zero. The third peer shows a certificate from the same CA, but for another host
    // name.
    static void SetUpTestSuite()
    {
        s_peer = new nettest::Peer({"http_peer.py"});
        const auto& certs = nettest::certificates();
        s_tlsPeer = new nettest::Peer({"http_peer.py", "--tls", certs.serverCert, certs.serverKey});
        s_wrongHostPeer =
            new nettest::Peer({"http_peer.py", "--tls", certs.wrongHostCert, certs.wrongHostKey});
    }
    static void TearDownTestSuite()
    {
        delete s_peer;
        delete s_tlsPeer;
        delete s_wrongHostPeer;
    }
    // Only the plain peer is needed by every test; the trust test checks the two TLS peers itself.
    void SetUp() override { ASSERT_TRUE(s_peer->ok()) << s_peer->failure(); }
    // Runs after a failed ASSERT as well, so a test that stops halfway does not leave its short
    // timeout or small budget to the next one. The GET test expects 30 seconds, no certificate and
    // the default budget as the client's starting values, so the values here must agree with
    // those.
    void TearDown() override
    {
        HttpClient* client = HttpClient::getInstance();
        client->setCertificateFileName("");
        client->setRequestTimeout(30);
        client->setLowSpeedLimit(64, 10);
        HttpClient::setMaxResponseBytesInFlight(
            engine::network::HttpAsynConnection::kDefaultMaxBytesInFlight);
    }

    static std::string url(const std::string& path) { return "http://" + s_peer->hostPort() + path; }

    // How many requests of `path` the peer has had.
    static int requestsOf(const std::string& path)
    {
        // The answer is read as a bare number, and text that is none counts as 0. The path is
        // given without its query, as in "/drip".
        return std::atoi(nettest::fetch(s_peer->port(), "/control/requests?path=" + path).c_str());
    }

    // Sends the request (queued, or on its own thread) and pumps until its callback ran.
    static Outcome perform(HttpRequest* request, bool immediate = false)
    {
        // Shared with the callback, so a call that comes after the wait below has given up still
        // writes into live memory.
        auto outcome = std::make_shared<Outcome>();
        const std::thread::id mainThread = std::this_thread::get_id();
        request->setResponseCallback([outcome, mainThread](HttpClient*, HttpResponse* response) {
            ++outcome->calls;
            outcome->onMainThread = std::this_thread::get_id() == mainThread;
            outcome->succeeded = response->isSucceed();
            outcome->code = response->getResponseCode();
            // Body and header are copied because nothing here keeps the response beyond the
            // callback; a test that wants to keep one has to retain it, as the budget test does.
            outcome->body.assign(response->getResponseData()->begin(), response->getResponseData()->end());
            outcome->header.assign(response->getResponseHeader()->begin(),
                                   response->getResponseHeader()->end());
            outcome->error = response->getErrorBuffer();
            outcome->tag = response->getHttpRequest()->getTag();
        });
        if (immediate)
            HttpClient::getInstance()->sendImmediate(request);
        else
            HttpClient::getInstance()->send(request);
        // An ASSERT cannot be used in a function that returns a value. After a wait in vain the
        // caller gets an Outcome with zero calls, no success and code 0, and fails by its own
        // checks.
        EXPECT_TRUE(nettest::pumpUntil([&] { return outcome->calls > 0; },
                                       "the response callback of " + request->getUrl()));
        // A second call would be handed over with the first: frames show it.
        nettest::pumpFrames();
        return *outcome;
    }

    // The caller owns the reference that `new` gives and has to release it. It may do so right
    // after sending, since the client holds its own reference while the request is under way.
    static HttpRequest* makeRequest(HttpRequest::Type type, const std::string& target)
    {
        auto* request = new HttpRequest();
        request->setRequestType(type);
        request->setUrl(target);
        return request;
    }

    static nettest::Peer* s_peer;
    static nettest::Peer* s_tlsPeer;
    static nettest::Peer* s_wrongHostPeer;
};

nettest::Peer* HttpClientTest::s_peer = nullptr;
nettest::Peer* HttpClientTest::s_tlsPeer = nullptr;
nettest::Peer* HttpClientTest::s_wrongHostPeer = nullptr;

TEST_F(HttpClientTest, GetRunsTheCallbackOnceOnTheMainThreadWithBodyAndHeader)
{
    // The client starts with a 30-second transfer limit, no certificate and the default budget.
    HttpClient* client = HttpClient::getInstance();
    EXPECT_EQ(client->getRequestTimeout(), 30);
    EXPECT_EQ(client->getCertificateFileName(), "");
    EXPECT_EQ(HttpClient::getMaxResponseBytesInFlight(),
              engine::network::HttpAsynConnection::kDefaultMaxBytesInFlight);
    // The queue and the request's own thread must give the same result, so both go through the
    // same checks.
    for (bool immediate : {false, true}) {
        HttpRequest* request = makeRequest(HttpRequest::Type::GET, url("/bytes/10240"));
        request->setTag("t1");
        const Outcome outcome = perform(request, immediate);
        request->release();
        EXPECT_EQ(outcome.calls, 1);
        EXPECT_TRUE(outcome.onMainThread);
        EXPECT_TRUE(outcome.succeeded);
        EXPECT_EQ(outcome.code, 200);
        EXPECT_EQ(outcome.body.size(), 10240u);
        EXPECT_EQ(outcome.tag, "t1");
        // Searching backwards from position 0 tests for a beginning. The header text has plain
        // line feeds where HTTP sends a carriage return too, and none after its last line.
        EXPECT_EQ(outcome.header.rfind("HTTP/1.1 200 OK\n", 0), 0u) << outcome.header;
        EXPECT_NE(outcome.header.find("Content-Length: 10240"), std::string::npos);
        EXPECT_NE(outcome.header.back(), '\n');
        EXPECT_TRUE(outcome.error.empty());
    }
}

TEST_F(HttpClientTest, StatusesOutsideTwoHundredStillSucceedWithTheirBody)
{
    // Success means that an answer came back, whatever its status: 404 and 500 arrive as successes
    // with an empty error text, and judging the code is left to the caller.
    struct Case {
        int code;
        const char* firstLine;
    } cases[] = {
        {404, "HTTP/1.1 404 "}, {500, "HTTP/1.1 500 "}, {201, "HTTP/1.1 201 "}, {204, "HTTP/1.1 204 "}};
    for (const auto& c : cases) {
        HttpRequest* request = makeRequest(HttpRequest::Type::GET, url("/status/" + std::to_string(c.code)));
        const Outcome outcome = perform(request);
        request->release();
        SCOPED_TRACE(c.code);
        EXPECT_TRUE(outcome.succeeded);
        EXPECT_EQ(outcome.code, c.code);
        EXPECT_EQ(outcome.header.rfind(c.firstLine, 0), 0u) << outcome.header;
        EXPECT_TRUE(outcome.error.empty());
        // HTTP allows a 204 answer no body, so there is no text to compare.
        if (c.code != 204) {
            EXPECT_EQ(outcome.body, "status " + std::to_string(c.code));
        }
    }
}

TEST_F(HttpClientTest, ConnectionReportsBadStatusAsResponseErrorAndKeepsTheBody)
{
    // Works on the connection itself, without the client's queue or callbacks. The call that
    // starts the request returns when the transfer is over, so the results can be read on the next
    // line without pumping.
    engine::network::HttpAsynConnection connection;
    engine::network::HttpURLRequest request;
    request.url = url("/status/500");
    connection.startRequest(request);
    EXPECT_TRUE(connection.isFinished());
    // There are two separate errors: one for a transfer that failed and one for an answer with a
    // bad status. A 500 that arrives whole sets only the second.
    EXPECT_FALSE(connection.getConnError().set);
    EXPECT_EQ(connection.getResponseCode(), 500);
    ASSERT_TRUE(connection.getResponseError().set);
    EXPECT_EQ(connection.getResponseError().code, 500);
    EXPECT_EQ(connection.getResponseError().domain, "CCBackendDomain");
    EXPECT_EQ(connection.getResponseError().localizedDescription, "Bad HTTP Response Code");
    EXPECT_EQ(std::string(connection.getResponseData().begin(), connection.getResponseData().end()),
              "status 500");

    request.url = url("/status/201");
    // The same connection object is used again, so the response error left by the 500 has to be
    // cleared for the 201.
    connection.startRequest(request);
    EXPECT_FALSE(connection.getResponseError().set);
    EXPECT_EQ(connection.getStatusString(),
              engine::network::HttpAsynConnection::localizedStringForStatusCode(201));
    EXPECT_NE(connection.getStatusString(), "OK");
}

TEST(HttpStatusTextTest, KnownCodesHaveTheirPhraseAndOthersTheirClass)
{
    // Codes next to each other in the table, and unlisted ones just inside each class's bounds.
    const std::pair<int, const char*> cases[] = {
        {304, "not modified"}, {305, "needs proxy"},   {306, "redirected"}, {405, "method not allowed"},
        {406, "unacceptable"}, {199, "informational"}, {299, "success"},    {399, "redirected"},
        {499, "client error"}, {599, "server error"},
    };
    for (const auto& [code, text] : cases)
        EXPECT_EQ(engine::network::HttpAsynConnection::localizedStringForStatusCode(code), text) << code;
}

TEST_F(HttpClientTest, QueuedRequestsAnswerInOrderOnePerDispatch)
{
    std::vector<int> order;
    std::vector<HttpRequest*> requests;
    for (int i = 0; i < 3; ++i) {
        // The first answer is held back by 0.3 seconds; if a later request could overtake it, the
        // order would not begin with 0.
        HttpRequest* request = makeRequest(HttpRequest::Type::GET, url(i == 0 ? "/slow?delay=0.3" : "/echo"));
        request->setResponseCallback([&order, i](HttpClient*, HttpResponse*) { order.push_back(i); });
        HttpClient::getInstance()->send(request);
        requests.push_back(request);
    }
    // The test gives up its references while the requests may still be waiting in the queue; those
    // of the client have to carry them to their callbacks.
    for (HttpRequest* request : requests)
        request->release();
    ASSERT_TRUE(nettest::pumpUntil([&] { return order.size() == 3; }, "three callbacks",
                                   [&] { return std::to_string(order.size()) + " came"; }));
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
}

TEST_F(HttpClientTest, QueuedRequestsKeepTheirConnectionUntilThePeerEndsIt)
{
    // Each answer names the client port of the connection that carried it.
    auto portOf = [](const std::string& path, bool immediate = false) {
        HttpRequest* request = makeRequest(HttpRequest::Type::GET, url(path));
        const Outcome outcome = perform(request, immediate);
        request->release();
        EXPECT_TRUE(outcome.succeeded) << path << ": " << outcome.error;
        EXPECT_EQ(outcome.code, 200) << path;
        return outcome.body;
    };
    const std::string first = portOf("/control/connection");
    ASSERT_FALSE(first.empty());
    // Its port is not looked at: the request only puts other work on the queue between two
    // readings of the port.
    portOf("/echo");
    EXPECT_EQ(portOf("/control/connection"), first) << "a queued request to the same host connected again";
    // A request on its own thread never takes the queue's connection.
    EXPECT_NE(portOf("/control/connection", true), first);
    // The request on its own thread must not have closed or replaced the queue's connection
    // either.
    EXPECT_EQ(portOf("/control/connection"), first);

    // The peer closes the connection after answering, without saying so: the next request finds
    // it gone and connects again rather than failing.
    EXPECT_EQ(portOf("/control/connection?close=1"), first);
    const std::string second = portOf("/control/connection");
    // A different port shows that the client connected again, and the same port once more in the
    // next line shows that the new connection is kept like the first.
    EXPECT_NE(second, first);
    EXPECT_EQ(portOf("/control/connection"), second);
}

TEST_F(HttpClientTest, RequestsAreShapedAsTheCallerSays)
{
    // The rows also fix how header entries are read. The blank after the colon may be missing, and
    // an entry without a colon serves as name and value alike, so "Flag" arrives as "Flag: Flag".
    // A line break inside an entry must not start a header of its own. PUT replaces the content
    // type that the caller gave. The forbidden length of 7 in the GET row is that of its data,
    // "ignored".
    struct Case {
        const char* name;
        HttpRequest::Type type;
        std::vector<std::string> headers;
        std::string data;
        std::string expectMethod;
        std::string expectBody;
        std::vector<std::string> expectLines;
        // Looked for without quotes, so they are also found inside a longer line; the expected
        // lines are looked for with a quote on either side and must match a whole entry.
        std::vector<std::string> forbidLines;
    } cases[] = {
        {"put forces the form type",
         HttpRequest::Type::PUT,
         {"Content-Type: text/plain"},
         "a=1",
         "PUT",
         "a=1",
         {"Content-Type: application/x-www-form-urlencoded"},
         {"Content-Type: text/plain"}},
        {"get sends no body", HttpRequest::Type::GET, {}, "ignored", "GET", "", {}, {"Content-Length: 7"}},
        {"post without data sends none", HttpRequest::Type::POST, {}, "", "POST", "", {}, {}},
        {"post sends its data",
         HttpRequest::Type::POST,
         {},
         "hello",
         "POST",
         "hello",
         {"Content-Length: 5"},
         {}},
        {"delete", HttpRequest::Type::DELETE, {}, "x", "DELETE", "", {}, {}},
        {"header forms",
         HttpRequest::Type::GET,
         {"X-Mode:fast", "X-Other: slow", "Flag", "X-Bad: a\r\nX-Injected: 1"},
         "",
         "GET",
         "",
         {"X-Mode: fast", "X-Other: slow", "Flag: Flag"},
         {"X-Injected: 1"}},
        {"later entry of a name wins",
         HttpRequest::Type::GET,
         {"X-Twice: one", "X-Twice: two"},
         "",
         "GET",
         "",
         {"X-Twice: two"},
         {"X-Twice: one"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HttpRequest* request = makeRequest(c.type, url("/echo"));
        request->setHeaders(c.headers);
        // Data is set whatever the method is; the GET and DELETE rows pass some and expect the
        // peer to see an empty body.
        request->setRequestData(c.data.data(), c.data.size());
        const Outcome outcome = perform(request);
        request->release();
        ASSERT_TRUE(outcome.succeeded);
        EXPECT_NE(outcome.body.find("\"method\": \"" + c.expectMethod + "\""), std::string::npos)
            << outcome.body;
        EXPECT_NE(outcome.body.find("\"body\": \"" + c.expectBody + "\""), std::string::npos) << outcome.body;
        for (const auto& line : c.expectLines)
            EXPECT_NE(outcome.body.find("\"" + line + "\""), std::string::npos)
                << line << " in " << outcome.body;
        for (const auto& line : c.forbidLines)
            EXPECT_EQ(outcome.body.find(line), std::string::npos) << line << " in " << outcome.body;
    }
}

TEST_F(HttpClientTest, RedirectsAreFollowedOnlyToWebUrls)
{
    HttpRequest* request = makeRequest(HttpRequest::Type::GET, url("/redirect?to=/status/201"));
    Outcome outcome = perform(request);
    request->release();
    EXPECT_TRUE(outcome.succeeded);
    EXPECT_EQ(outcome.code, 201);
    EXPECT_EQ(outcome.body, "status 201");
    // The header text has to begin with the status line of the final answer, not with that of the
    // redirect before it.
    EXPECT_EQ(outcome.header.rfind("HTTP/1.1 201 ", 0), 0u);

    // The scheme is checked in both places, on the URL of the request and on the one a redirect
    // leads to: the first target starts out as a plain web URL and only then turns to a file.
    for (const std::string& target : {url("/redirect?to=file:///etc/passwd"),
                                      std::string("file:///etc/passwd"), std::string("ftp://127.0.0.1/x")}) {
        request = makeRequest(HttpRequest::Type::GET, target);
        outcome = perform(request);
        request->release();
        EXPECT_FALSE(outcome.succeeded) << target;
        EXPECT_EQ(outcome.code, -1);
        // Entries of a Unix password file begin with the user's name and a colon, so this text in
        // the body would mean that the file had been read after all.
        EXPECT_EQ(outcome.body.find("root:"), std::string::npos);
    }
}

TEST_F(HttpClientTest, FaultsAreReportedAsFailures)
{
    // A port on which a peer has just stopped listening: the connection is refused at once instead
    // of running into the timeout.
    const std::string refused = [] {
        nettest::Peer gone({"http_peer.py"});
        EXPECT_TRUE(gone.ok()) << gone.failure();
        const int port = gone.port();
        gone.kill();
        return "http://127.0.0.1:" + std::to_string(port) + "/echo";
    }();
    // The peer keeps a stalled body and a missing answer for ten minutes: the client's limit on
    // the whole transfer, made short for them, is what ends them.
    struct Case {
        const char* name;
        // The last row asks for one byte more than kMaxResponseBytes, the smallest body that the
        // cap has to refuse.
        std::string target;
        int timeout;
    } cases[] = {
        {"closed mid-body", url("/reset"), 30},
        {"stalled body", url("/stall?delay=600"), 3},
        {"no answer", url("/hang?delay=600"), 3},
        {"unknown host", "http://no-such-host.invalid/echo", 30},
        {"refused port", refused, 30},
        {"too large",
         url("/bytes/" + std::to_string(engine::network::HttpAsynConnection::kMaxResponseBytes + 1)), 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HttpClient::getInstance()->setRequestTimeout(c.timeout);
        HttpRequest* request = makeRequest(HttpRequest::Type::GET, c.target);
        const Outcome outcome = perform(request);
        request->release();
        EXPECT_EQ(outcome.calls, 1);
        EXPECT_FALSE(outcome.succeeded);
        // A failed transfer passes on no status, even where an answer had begun: the body that is
        // too large belongs to a path that otherwise answers 200, and the code is still -1.
        EXPECT_EQ(outcome.code, -1);
        EXPECT_FALSE(outcome.error.empty());
        // 256 is the size of libcurl's error buffer with its closing null, which leaves at most
        // 255 characters of text.
        EXPECT_LT(outcome.error.size(), 256u);
    }
}

TEST_F(HttpClientTest, ServerTrustIsAnchoredOnTheCertificateFileWithTheHostNameChecked)
{
    const auto& certs = nettest::certificates();
    ASSERT_TRUE(certs.ok);
    ASSERT_TRUE(s_tlsPeer->ok() && s_wrongHostPeer->ok())
        << s_tlsPeer->failure() << s_wrongHostPeer->failure();
    // The order of the rows matters, because they run one after the other on the same client. The
    // last row follows a trusted transfer to the same peer: if a connection or TLS session of that
    // one were used again, the request would succeed without the system's anchors being asked.
    struct Case {
        const char* name;
        // Path of a DER file that holds the only accepted CA; with an empty path the system's own
        // anchors decide.
        std::string anchor;
        nettest::Peer* peer;
        bool trusted;
    } cases[] = {
        {"system anchors do not know the test CA", "", s_tlsPeer, false},
        {"anchored on the test CA", certs.caDer, s_tlsPeer, true},
        {"anchored on an unrelated CA", certs.otherCaDer, s_tlsPeer, false},
        {"right CA, wrong host name", certs.caDer, s_wrongHostPeer, false},
        {"missing anchor file", certs.dir + "/missing.der", s_tlsPeer, false},
        // Connections and TLS sessions of anchored transfers are not kept for later ones.
        {"anchored on the test CA again", certs.caDer, s_tlsPeer, true},
        {"system anchors right after an anchored transfer", "", s_tlsPeer, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HttpClient::getInstance()->setCertificateFileName(c.anchor);
        HttpRequest* request =
            makeRequest(HttpRequest::Type::GET, "https://" + c.peer->hostPort() + "/status/200");
        const Outcome outcome = perform(request);
        request->release();
        EXPECT_EQ(outcome.succeeded, c.trusted) << outcome.error;
        // Without trust the handshake fails before any HTTP is spoken, so there is no status to
        // report.
        EXPECT_EQ(outcome.code, c.trusted ? 200 : -1);
    }
}

TEST_F(HttpClientTest, CookiesThatServersSetGoBackWithLaterRequests)
{
    HttpRequest* request = makeRequest(HttpRequest::Type::GET, url("/cookie/set?v=abc"));
    // Only the cookie in the answer matters here. The second request is a new object, so a cookie
    // that comes back must have been kept by the client and not by the request.
    perform(request);
    request->release();
    request = makeRequest(HttpRequest::Type::GET, url("/cookie/get"));
    const Outcome outcome = perform(request);
    request->release();
    // The value is the one given in the query of the first request.
    EXPECT_EQ(outcome.body, "k=abc");
}

// Receiver for the callback form that takes an object and a member function. It is a Ref, so the
// test can read from its count who still holds it.
class SelectorTarget : public engine::Ref {
public:
    void onResponse(HttpClient*, HttpResponse* response)
    {
        ++calls;
        code = response->getResponseCode();
    }
    int calls = 0;
    long code = 0;
};

TEST_F(HttpClientTest, TargetFormAndBareRequestsKeepTheirReferencesRight)
{
    auto* target = new SelectorTarget();
    HttpRequest* request = makeRequest(HttpRequest::Type::GET, url("/status/202"));
    request->setResponseCallback(target, httpresponse_selector(SelectorTarget::onResponse));
    // One reference belongs to the test and one to the request, which has to keep its target alive
    // until the callback.
    EXPECT_EQ(target->getReferenceCount(), 2u);
    HttpClient::getInstance()->send(request);
    // The owner lets go while the request is in flight: the client's reference carries it.
    request->release();
    ASSERT_TRUE(nettest::pumpUntil([&] { return target->calls > 0; }, "the target's callback"));
    nettest::pumpFrames();
    EXPECT_EQ(target->calls, 1);
    EXPECT_EQ(target->code, 202);
    // The request is gone by now and has given its reference back. A count of 2 would mean a leak,
    // while a reference dropped twice would have destroyed the target before this line.
    EXPECT_EQ(target->getReferenceCount(), 1u);
    target->release();

    // Neither callback nor target: performed, then released without a call.
    HttpRequest* bare = makeRequest(HttpRequest::Type::GET, url("/echo"));
    HttpClient::getInstance()->send(bare);
    // Sending null has to pass without effect on the request queued before it.
    HttpClient::getInstance()->send(nullptr);
    bare->release();
    // With no callback to wait for, the test watches the number of live objects: it falls by one
    // when the client gives up the last reference to the bare request.
    const long before = engine::Ref::liveObjectCount();
    ASSERT_TRUE(nettest::pumpUntil([&] { return engine::Ref::liveObjectCount() <= before - 1; },
                                   "the bare request to be released"));
}

// ---- [Transfers that never end on their own] ----------------------------------------------------

TEST_F(HttpClientTest, DripsEndByTheLowSpeedLimitTheWholeTransferTimeoutOrACancel)
{
    HttpClient* client = HttpClient::getInstance();
    // Warm up: the queue's network thread and the client exist before the counts are taken.
    HttpRequest* warm = makeRequest(HttpRequest::Type::GET, url("/echo"));
    perform(warm);
    warm->release();
    // Taken after the warm-up, so the queue's lasting thread is already included and a transfer
    // that cleans up after itself brings the counts back to these figures or below.
    const int threadsBefore = nettest::threadCount();
    const int socketsBefore = nettest::socketCount();

    struct Case {
        const char* name;
        // The peer sends a byte every `every` seconds for ten minutes: above the low-speed limit
        // of the "timeout" case, so only the limit on the whole transfer ends that one, and a
        // limit that did not work would leave the wait below to its safety net.
        const char* every;
        // Seconds for the whole transfer. The cases that should end in another way have 30, far
        // more than they need, so this limit does not step in first.
        int timeout;
        // A transfer slower than this many bytes a second for lowSpeedSeconds is ended. One byte
        // every 0.5 seconds makes 2 a second, well under 64, so the first case ends after about
        // two seconds. With 0 and 0 the limit is off and cannot be what ends the other two.
        long lowSpeedBytes;
        int lowSpeedSeconds;
        bool cancel;
        // Both time limits give the same text, so it is the settings of a case, not its message,
        // that tell which of them ended the transfer.
        const char* error;
    } cases[] = {
        {"low-speed limit", "0.5", 30, 64, 2, false, "The request timed out."},
        {"whole-transfer timeout", "0.05", 3, 0, 0, false, "The request timed out."},
        {"cancel", "0.5", 30, 0, 0, true, "cancelled"},
    };
    for (const auto& c : cases) {
        for (const bool immediate : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (immediate ? " (own thread)" : " (queued)"));
            client->setRequestTimeout(c.timeout);
            client->setLowSpeedLimit(c.lowSpeedBytes, c.lowSpeedSeconds);
            HttpRequest* request =
                makeRequest(HttpRequest::Type::GET, url(std::string("/drip?for=600&every=") + c.every));
            // perform is not used here because it returns only after the callback, and the cancel
            // case has to act while the transfer is running.
            auto outcome = std::make_shared<Outcome>();
            request->setResponseCallback([outcome](HttpClient*, HttpResponse* response) {
                ++outcome->calls;
                outcome->succeeded = response->isSucceed();
                outcome->code = response->getResponseCode();
                outcome->error = response->getErrorBuffer();
            });
            // The peer counts over the whole suite, earlier cases included, so the start of this
            // drip shows as a rise above this figure.
            const int dripsBefore = requestsOf("/drip");
            if (immediate)
                client->sendImmediate(request);
            else
                client->send(request);
            if (c.cancel) {
                // Cancelled once the transfer is under way: the peer has the request.
                ASSERT_TRUE(nettest::pumpUntil([&] { return requestsOf("/drip") > dripsBefore; },
                                               "the drip to start"));
                request->cancel();
            }
            ASSERT_TRUE(nettest::pumpUntil([&] { return outcome->calls > 0; }, "the transfer's end"));
            request->release();
            EXPECT_FALSE(outcome->succeeded);
            EXPECT_EQ(outcome->code, -1);
            EXPECT_EQ(outcome->error, c.error);
            // The transfer's thread and its socket go with it.
            EXPECT_TRUE(nettest::pumpUntil([&] { return nettest::threadCount() <= threadsBefore; },
                                           "the transfer's thread to end",
                                           [&] {
                                               return std::to_string(nettest::threadCount()) + " threads, " +
                                                      std::to_string(threadsBefore) + " before";
                                           }));
            // At most the earlier number, not exactly: a kept connection that was counted before
            // may have closed in the meantime.
            EXPECT_TRUE(nettest::pumpUntil([&] { return nettest::socketCount() <= socketsBefore; },
                                           "the transfer's socket to close",
                                           [&] {
                                               return std::to_string(nettest::socketCount()) + " sockets, " +
                                                      std::to_string(socketsBefore) + " before";
                                           }));
        }
    }
}

// ---- [Memory of responses] ----------------------------------------------------------------------

TEST_F(HttpClientTest, ResponsesInFlightShareOneBudgetAndGiveItBackWhenTheyGo)
{
    // 1048576 bytes have room for one body of 600000 but not for two, which would need 1200000.
    HttpClient::setMaxResponseBytesInFlight(1024 * 1024);
    // The budget belongs to the process, not to a test, so a response still held by an earlier
    // test would upset the figures below.
    ASSERT_EQ(HttpClient::getResponseBytesInFlight(), 0u);
    std::vector<HttpResponse*> kept;
    auto fetchAndKeep = [&](Outcome* outcome) {
        HttpRequest* request = makeRequest(HttpRequest::Type::GET, url("/bytes/600000"));
        request->setResponseCallback([&kept, outcome](HttpClient*, HttpResponse* response) {
            ++outcome->calls;
            outcome->succeeded = response->isSucceed();
            outcome->body.assign(response->getResponseData()->begin(), response->getResponseData()->end());
            outcome->error = response->getErrorBuffer();
            // Keeps the response, and with it its share of the budget, beyond the callback. The
            // failed one is kept too, and the loops below have to release each of them once.
            response->retain();
            kept.push_back(response);
        });
        HttpClient::getInstance()->send(request);
        request->release();
        ASSERT_TRUE(nettest::pumpUntil([&] { return outcome->calls > 0; }, "the response callback"));
    };

    // A response that is kept holds its bytes; a second one does not fit beside it.
    Outcome first, second, third;
    fetchAndKeep(&first);
    EXPECT_TRUE(first.succeeded);
    EXPECT_EQ(first.body.size(), 600000u);
    EXPECT_EQ(HttpClient::getResponseBytesInFlight(), 600000u);
    fetchAndKeep(&second);
    EXPECT_FALSE(second.succeeded);
    EXPECT_EQ(second.error, "Too many response bytes are in flight.");
    EXPECT_EQ(HttpClient::getResponseBytesInFlight(), 600000u) << "a failed transfer keeps nothing";

    // Released, the first gives its bytes back and the next one fits.
    for (HttpResponse* response : kept)
        response->release();
    // Emptied so that the last loop releases only the third response and not the first two again.
    kept.clear();
    EXPECT_EQ(HttpClient::getResponseBytesInFlight(), 0u);
    fetchAndKeep(&third);
    EXPECT_TRUE(third.succeeded);
    EXPECT_EQ(third.body.size(), 600000u);
    for (HttpResponse* response : kept)
        response->release();
    EXPECT_EQ(HttpClient::getResponseBytesInFlight(), 0u);
}

// What the process holds: its resident size, or under AddressSanitizer (whose quarantine keeps
// freed blocks resident) what its allocator has handed out and not had back.
long residentKilobytes()
{
#ifdef ENGINE_UNDER_ASAN
    // Divided down to kilobytes, the unit in which the system reports VmRSS.
    return static_cast<long>(__sanitizer_get_current_allocated_bytes() / 1024);
#else
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        // The line reads like "VmRSS:    1234 kB". The 6 steps over the label, and atol skips the
        // blanks and stops at the unit.
        if (line.compare(0, 6, "VmRSS:") == 0)
            return std::atol(line.c_str() + 6);
    }
    return -1;
#endif
}

TEST_F(HttpClientTest, ConcurrentLargeResponsesLeaveNoMemoryBehindOnceTheyEnd)
{
    // Twenty bodies of 6 MB at once on their own threads; each round is answered, dispatched and
    // released. What the process keeps afterwards must be far below what the bodies took.
    constexpr int kRequests = 20;
    // Twenty bodies of this size make 120000000 bytes per round.
    constexpr size_t kBytes = 6000000;
    // Measured once before the first round, so what the rounds leave behind adds up: 15 MB lost in
    // each would stay under the slack of 40 MB twice and exceed it in the third, at 45 MB.
    const long baseline = residentKilobytes();
    const int threads = nettest::threadCount();
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        int answered = 0;
        size_t received = 0;
        for (int i = 0; i < kRequests; ++i) {
            HttpRequest* request =
                makeRequest(HttpRequest::Type::GET, url("/bytes/" + std::to_string(kBytes)));
            // The counters are locals of the round, taken by reference. They need no lock, because
            // callbacks run on the main thread while it pumps, and the wait below does not pass
            // until all twenty have run.
            request->setResponseCallback([&](HttpClient*, HttpResponse* response) {
                ++answered;
                received += response->getResponseData()->size();
            });
            HttpClient::getInstance()->sendImmediate(request);
            request->release();
        }
        ASSERT_TRUE(nettest::pumpUntil([&] { return answered == kRequests; }, "every answer",
                                       [&] { return std::to_string(answered) + " answered"; }));
        EXPECT_EQ(received, kRequests * kBytes);
        // No callback retained its response, so each has given its bytes back by the time the last
        // one was answered.
        EXPECT_EQ(HttpClient::getResponseBytesInFlight(), 0u);
        // The requests' threads hand over their answer just before they end.
        ASSERT_TRUE(nettest::pumpUntilThreadsEnd(threads));
        // 40 MB of slack against 120 MB of bodies per round.
        EXPECT_LT(residentKilobytes() - baseline, 40 * 1024) << residentKilobytes() << " kB now";
    }
}

} // namespace
