// 1,000 HTTP GETs of 10 KiB through the engine's HTTP client (queued, callbacks on the main
// thread) against libcurl's multi interface fetching the same file one transfer at a time over
// a reused connection; and 10,000 WebSocket echo round trips through the engine's WebSocket
// (service thread, main-thread delivery) against a plain libwebsockets client on one thread.
// Both pairs talk to the same local peers from tests/peers, started here on free ports as the
// net tier starts them.
#include <curl/curl.h>
#include <libwebsockets.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "../../tests/network/NetTestSupportPeer.h"
#include "BenchSupport.h"
#include "director/Director.h"
#include "foundation/scheduler/Scheduler.h"
#include "network/HttpClient.h"
#include "network/WebSocket.h"

namespace {

constexpr int kNetBenchRequests = 1000;
constexpr int kNetBenchRoundTrips = 10000;
// Both WebSocket cases send this same 64-byte text, so they differ only in the client code.
const std::string kNetBenchMessage(64, 'm');

// ---- [Peers] ------------------------------------------------------------------------------------

struct NetBenchPeers {
    std::string root;
    nettest::Peer* http = nullptr;
    nettest::Peer* ws = nullptr;

    // Writes the file to be served, then starts both peers. mkdtemp replaces the X's in place, so
    // pattern has to be a writable array; if it fails, /tmp itself becomes the root. The 10,240
    // bytes written here are the size that both HTTP cases expect of each response.
    NetBenchPeers()
    {
        char pattern[] = "/tmp/engine-netbench-XXXXXX";
        root = mkdtemp(pattern) ? pattern : "/tmp";
        FILE* file = std::fopen((root + "/ten.bin").c_str(), "wb");
        std::vector<char> bytes(10240, 'x');
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
        http = new nettest::Peer(ENGINE_NET_BENCH_PEERS, {"http_peer.py", "--root", root});
        ws = new nettest::Peer(ENGINE_NET_BENCH_PEERS, {"ws_peer.py"});
    }
    // The peers go first, so nothing is serving the file when it is removed. The file goes before
    // the directory because rmdir takes only an empty one.
    ~NetBenchPeers()
    {
        delete http;
        delete ws;
        std::remove((root + "/ten.bin").c_str());
        rmdir(root.c_str());
    }
    std::string fileUrl() const { return "http://" + http->hostPort() + "/files/ten.bin"; }
};

// A plain pointer rather than a static object, so that main decides when the peers stop.
NetBenchPeers* s_netBenchPeers = nullptr;

// Starts the peers on first use. main calls it before any benchmark runs, so their start-up time
// is in no measurement.
NetBenchPeers& peers()
{
    if (!s_netBenchPeers)
        s_netBenchPeers = new NetBenchPeers();
    return *s_netBenchPeers;
}

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// ---- [HTTP] -------------------------------------------------------------------------------------

void BM_HttpEngine(benchmark::State& state)
{
    using namespace engine::network;
    // Responses reach the callbacks when this scheduler is updated, on this same thread, which is
    // why done and failures are plain integers.
    engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
    const std::string url = peers().fileUrl();
    int failures = 0;
    for (auto _ : state) {
        int done = 0;
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kNetBenchRequests; ++i) {
            auto* request = new HttpRequest();
            request->setRequestType(HttpRequest::Type::GET);
            request->setUrl(url);
            // done rises for failed responses as well, so the wait below ends even if some
            // requests fail. A response of the wrong size counts as a failure like a request that
            // did not succeed.
            request->setResponseCallback([&](HttpClient*, HttpResponse* response) {
                ++done;
                if (!response->isSucceed() || response->getResponseData()->size() != 10240)
                    ++failures;
            });
            HttpClient::getInstance()->send(request);
            // Gives up the reference from new as soon as the request is queued; from here on the
            // client has to keep it alive.
            request->release();
        }
        // Updates with a time step of zero just to run what is waiting for the main thread. The
        // 50-second limit stops a lost response from hanging the run.
        while (done < kNetBenchRequests && secondsSince(start) < 50)
            scheduler->update(0.0f);
        // Uses done rather than the planned number, so a run that hit the limit still gives the
        // rate it really reached.
        state.counters["req/s"] = done / secondsSince(start);
    }
    if (failures)
        state.SkipWithError("failed requests");
}

// libcurl ends a transfer with an error if a write callback returns less than it was given, so the
// full size is returned. The bytes are only counted, through the pointer set as CURLOPT_WRITEDATA.
size_t netBenchDiscard(char*, size_t size, size_t count, void* user)
{
    *static_cast<size_t*>(user) += size * count;
    return size * count;
}

void BM_HttpCurlMulti(benchmark::State& state)
{
    const std::string url = peers().fileUrl();
    int failures = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // The handles are made after the clock starts, so their set-up is part of the measured
        // time. The multi handle keeps the connection open from one transfer to the next.
        CURLM* multi = curl_multi_init();
        CURL* easy = curl_easy_init();
        size_t received = 0;
        curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, netBenchDiscard);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &received);
        int done = 0;
        curl_multi_add_handle(multi, easy);
        while (done < kNetBenchRequests) {
            int running = 0;
            curl_multi_perform(multi, &running);
            int left = 0;
            // Finished transfers are reported here, one message each. The result has to be read
            // before the handle is removed, since removal invalidates the message.
            while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
                if (message->msg != CURLMSG_DONE)
                    continue;
                if (message->data.result != CURLE_OK || received != 10240)
                    ++failures;
                ++done;
                // Reset for the next transfer, which counts into the same variable through the
                // pointer set above.
                received = 0;
                // A handle must leave the multi handle before it can be added again for another
                // transfer. After the 1,000th it stays out, ready for the clean-up below.
                curl_multi_remove_handle(multi, easy);
                if (done < kNetBenchRequests)
                    curl_multi_add_handle(multi, easy);
            }
            // Sleeps until a socket is ready or 100 ms have passed, instead of spinning on
            // curl_multi_perform.
            if (done < kNetBenchRequests)
                curl_multi_poll(multi, nullptr, 0, 100, nullptr);
        }
        curl_easy_cleanup(easy);
        curl_multi_cleanup(multi);
        state.counters["req/s"] = done / secondsSince(start);
    }
    if (failures)
        state.SkipWithError("failed requests");
}

// ---- [WebSocket] --------------------------------------------------------------------------------

class NetBenchEcho : public engine::network::WebSocket::Delegate {
public:
    void onOpen(engine::network::WebSocket*) override { open = true; }
    // Each echo triggers the next message, so exactly one is under way at a time and the benchmark
    // sends only the first. The 10,000th echo sends nothing, which ends the exchange.
    void onMessage(engine::network::WebSocket* ws, const engine::network::WebSocket::Message&) override
    {
        if (++received < kNetBenchRoundTrips)
            ws->send(kNetBenchMessage);
    }
    void onClose(engine::network::WebSocket*) override { closed = true; }
    void onError(engine::network::WebSocket*, const engine::network::WebSocket::ErrorCode&) override
    {
        failed = true;
    }
    bool open = false, closed = false, failed = false;
    int received = 0;
};

void BM_WebSocketEngine(benchmark::State& state)
{
    engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
    const std::string url = "ws://" + peers().ws->hostPort() + "/echo";
    for (auto _ : state) {
        // Declared before the socket, which is given a reference to it; the socket is closed and
        // deleted while this object still exists.
        NetBenchEcho echo;
        auto* ws = new engine::network::WebSocket();
        ws->init(echo, url);
        const auto opening = std::chrono::steady_clock::now();
        // Connecting has its own limit of 10 seconds and its own clock, so the handshake does not
        // count towards the message rate.
        while (!echo.open && !echo.failed && secondsSince(opening) < 10)
            scheduler->update(0.0f);
        const auto start = std::chrono::steady_clock::now();
        ws->send(kNetBenchMessage);
        while (echo.received < kNetBenchRoundTrips && !echo.closed && secondsSince(start) < 50)
            scheduler->update(0.0f);
        state.counters["msg/s"] = echo.received / secondsSince(start);
        // Waits for the close to finish before the delete, so the service thread is done with the
        // socket.
        ws->closeAndWait();
        delete ws;
        if (echo.received < kNetBenchRoundTrips)
            state.SkipWithError("echo incomplete");
    }
}

// State of one run, shared between the service loop and the callback through the context's user
// pointer.
struct NetBenchLws {
    int received = 0;
    bool open = false, closed = false;
};

// Plays the part of NetBenchEcho for the plain client. Calls that carry no connection, or come
// from a context without a run, are ignored. Returning 0 keeps the connection open; another value
// would make the library close it.
int netBenchLwsCallback(struct lws* wsi, enum lws_callback_reasons reason, void*, void*, size_t)
{
    auto* run = wsi ? static_cast<NetBenchLws*>(lws_context_user(lws_get_context(wsi))) : nullptr;
    if (!run)
        return 0;
    switch (reason) {
    case LWS_CALLBACK_CLIENT_ESTABLISHED:
        run->open = true;
        // The library expects writes to happen in the writeable callback, so the first message is
        // only requested here and sent when that callback comes.
        lws_callback_on_writable(wsi);
        break;
    case LWS_CALLBACK_CLIENT_RECEIVE:
        // One message can arrive in several pieces. It counts as an echo only when no payload
        // remains and the fragment is the last, which keeps the count equal to round trips.
        if (lws_remaining_packet_payload(wsi) == 0 && lws_is_final_fragment(wsi)) {
            if (++run->received < kNetBenchRoundTrips)
                lws_callback_on_writable(wsi);
        }
        break;
    case LWS_CALLBACK_CLIENT_WRITEABLE: {
        // lws_write puts the frame header in front of the payload, so LWS_PRE free bytes must
        // precede the pointer it gets.
        std::vector<unsigned char> buffer(LWS_PRE + kNetBenchMessage.size());
        std::memcpy(buffer.data() + LWS_PRE, kNetBenchMessage.data(), kNetBenchMessage.size());
        lws_write(wsi, buffer.data() + LWS_PRE, kNetBenchMessage.size(), LWS_WRITE_TEXT);
        break;
    }
    case LWS_CALLBACK_CLIENT_CONNECTION_ERROR:
    // A failed connection sets the same flag as a closed one, so both waiting loops in
    // BM_WebSocketPlainLws stop at once.
    case LWS_CALLBACK_CLIENT_CLOSED:
        run->closed = true;
        break;
    default:
        break;
    }
    return 0;
}

void BM_WebSocketPlainLws(benchmark::State& state)
{
    for (auto _ : state) {
        NetBenchLws run;
        // The second entry stays zeroed and marks the end of the list for the library.
        struct lws_protocols protocols[2];
        std::memset(protocols, 0, sizeof(protocols));
        protocols[0].name = "default-protocol";
        protocols[0].callback = netBenchLwsCallback;
        protocols[0].rx_buffer_size = 65536;
        struct lws_context_creation_info info;
        std::memset(&info, 0, sizeof(info));
        // A client needs no listening socket.
        info.port = CONTEXT_PORT_NO_LISTEN;
        info.protocols = protocols;
        info.gid = -1;
        info.uid = -1;
        // The callback gets this back through lws_context_user. run is declared before the context
        // is made and outlives its destruction, during which callbacks can still come.
        info.user = &run;
        lws_set_log_level(0, nullptr);
        struct lws_context* context = lws_create_context(&info);
        struct lws_client_connect_info connect;
        std::memset(&connect, 0, sizeof(connect));
        // The connect structure holds bare character pointers into this string, so it has to stay
        // alive while they are in use.
        const std::string host = peers().ws->hostPort();
        connect.context = context;
        connect.address = "127.0.0.1";
        connect.port = peers().ws->port();
        connect.path = "/echo";
        connect.host = host.c_str();
        connect.origin = host.c_str();
        connect.protocol = protocols[0].name;
        connect.ietf_version_or_minus_one = -1;
        // This only begins the connection; the handshake advances inside the lws_service calls
        // below, all on this thread.
        lws_client_connect_via_info(&connect);
        const auto opening = std::chrono::steady_clock::now();
        while (!run.open && !run.closed && secondsSince(opening) < 10)
            lws_service(context, 0);
        const auto start = std::chrono::steady_clock::now();
        while (run.received < kNetBenchRoundTrips && !run.closed && secondsSince(start) < 50)
            lws_service(context, 0);
        state.counters["msg/s"] = run.received / secondsSince(start);
        // Closes the connection and frees the context, after the rate has been taken.
        lws_context_destroy(context);
        if (run.received < kNetBenchRoundTrips)
            state.SkipWithError("echo incomplete");
    }
}

// One iteration already contains 1,000 requests or 10,000 round trips, so the library must not
// repeat it to fill its time. Real time is used because much of the work is waiting or runs on
// another thread.
BENCHMARK(BM_HttpEngine)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HttpCurlMulti)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WebSocketEngine)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WebSocketPlainLws)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Writing to a socket the peer has closed would otherwise end the process with SIGPIPE;
    // ignored, it comes back as a write error.
    signal(SIGPIPE, SIG_IGN);
    // Global set-up of libcurl belongs before any use of it and before other threads start.
    curl_global_init(CURL_GLOBAL_DEFAULT);
    engine::Director::getInstance();
    // The first peers() call starts both processes. If either is not ready, no benchmark runs and
    // the exit status is 1.
    if (!peers().http->ok() || !peers().ws->ok()) {
        std::fprintf(stderr, "network bench: the local peers did not start\n");
        return 1;
    }
    // The names carry the suffix the benchmark library adds for Iterations(1) and UseRealTime, so
    // they must change along with those settings.
    bench::compare("network", "BM_HttpEngine/iterations:1/real_time",
                   "BM_HttpCurlMulti/iterations:1/real_time", "req/s");
    bench::compare("network", "BM_WebSocketEngine/iterations:1/real_time",
                   "BM_WebSocketPlainLws/iterations:1/real_time", "msg/s");
    const int result = bench::runAndReport(argc, argv);
    // Stops the peers and removes the temporary file and directory, since nothing else destroys
    // the object behind the plain pointer.
    delete s_netBenchPeers;
    return result;
}
