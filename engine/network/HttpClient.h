// HttpClient: the process-wide HTTP client. `send` queues a request for the one network thread,
// which performs queued requests one at a time in order, keeping connections open between
// them; `sendImmediate` gives a request a thread of its own. Either way the request's callback
// runs on the main thread, through the director's scheduler, once, with the response; right
// after it the client releases both.
#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>

#include "network/HttpRequest.h"
#include "network/HttpResponse.h"

namespace engine {

class Scheduler;

namespace network {

class CookieStore;
class HttpTransferHandle;

class HttpClient {
public:
    // Made on the first call, which must come from the main thread.
    static HttpClient* getInstance();

    // Null is ignored (the network thread is still started).
    void send(HttpRequest* request);
    void sendImmediate(HttpRequest* request);

    // Seconds the whole transfer may last before it fails as timed out; 30 unless changed.
    void setRequestTimeout(int seconds);
    int getRequestTimeout();
    // A transfer slower than `bytesPerSecond` for `seconds` fails as timed out; 64 bytes a second
    // for 10 seconds unless changed, 0 for no limit.
    void setLowSpeedLimit(long bytesPerSecond, int seconds);
    // Bytes the bodies of all transfers and undispatched or retained responses may hold together
    // (HttpAsynConnection::kDefaultMaxBytesInFlight unless changed); a transfer that would pass
    // it fails. Any thread.
    static void setMaxResponseBytesInFlight(size_t bytes);
    static size_t getMaxResponseBytesInFlight();
    static size_t getResponseBytesInFlight();
    // Name of a certificate file among the application's resources that server trust is
    // anchored on (its extension is replaced by ".der"); empty for the standard evaluation.
    // Main thread only: the name is resolved through the file utilities here.
    void setCertificateFileName(const std::string& name);
    std::string getCertificateFileName();

    virtual ~HttpClient();

private:
    // A request on its way through a worker thread, and the response made for it. Reference
    // counts are plain integers, so only the main thread makes an entry (in send) and frees it
    // (after the callback, the response first); worker threads only move it, which leaves the
    // counts alone. The request stays held until its response has been delivered.
    struct Transfer {
        RefPtr<HttpRequest> request;
        RefPtr<HttpResponse> response;

        Transfer() = default;
        Transfer(Transfer&&) = default;
        Transfer& operator=(Transfer&&) = default;
        Transfer(const Transfer&) = delete;
        Transfer& operator=(const Transfer&) = delete;
    };

    HttpClient();

    // The entry for `request`, with a new response; an empty one when memory runs out.
    static Transfer makeTransfer(HttpRequest* request);

    void networkThread();
    void dispatchResponse();
    // `transfers`: the handle of the thread's earlier transfers, or null for a handle of its own.
    void performRequest(HttpResponse* response, char* errorBuffer, HttpTransferHandle* transfers = nullptr);
    // Calls the request's callback as the contract says.
    void callResponseCallback(HttpResponse* response);
    void increaseThreadCount();
    void decreaseThreadCountAndMayDeleteThis();

    bool _isInited = false;

    int _requestTimeout = 30;
    std::mutex _requestTimeoutMutex;
    long _lowSpeedBytesPerSecond = 64;
    int _lowSpeedSeconds = 10;
    int _threadCount = 1;
    std::mutex _threadCountMutex;
    RefPtr<Scheduler> _scheduler;
    std::mutex _schedulerMutex;

    std::deque<Transfer> _requestQueue;
    std::mutex _requestQueueMutex;
    std::deque<Transfer> _responseQueue;
    std::mutex _responseQueueMutex;

    std::string _cookieFilename;
    std::mutex _cookieFileMutex;
    std::string _sslCaFilename;
    std::string _sslCaPath;
    std::mutex _sslCaFileMutex;
    std::unique_ptr<CookieStore> _cookie;

    std::condition_variable _sleepCondition;
    char _responseMessage[256] = {};
};

} // namespace network
} // namespace engine
