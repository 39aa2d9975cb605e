// The HTTP client: request queue, network thread, immediate threads, main-thread dispatch, and
// the translation of a request into a platform URL request and of the connection's results into
// the response.
#include "network/HttpClient.h"

#include <cstdio>
#include <cstring>
#include <thread>

#include "foundation/base/FrameServices.h"
#include "foundation/base/FreedMemory.h"
#include "foundation/scheduler/Scheduler.h"
#include "network/HttpAsynConnection.h"
#include "network/HttpCookie.h"
#include "platform/FileUtils.h"

namespace engine {
namespace network {

namespace {

HttpClient* s_httpClient = nullptr;

// Copies as much of the text as fits with its terminating zero, never cutting a UTF-8
// character in two.
void httpClientCopyError(char* buffer, const std::string& text)
{
    size_t length = std::min(text.size(), static_cast<size_t>(255));
    if (length < text.size()) {
        while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
            --length;
    }
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
}

} // namespace

// ---- [Requests and responses] -------------------------------------------------------------------

void HttpRequest::setRequestData(const char* buffer, size_t length)
{
    _requestData.assign(buffer, buffer + (buffer ? length : 0));
}

void HttpRequest::setResponseCallback(Ref* target, SEL_HttpResponse selector)
{
    _target = target;
    _selector = selector;
}

HttpResponse::HttpResponse(HttpRequest* request) : _httpRequest(request) {}

HttpResponse::~HttpResponse()
{
    HttpAsynConnection::returnBytesInFlight(_budgetBytes);
    // A large body is freed here, watched, so that it goes back whatever the allocator's settings.
    FreedMemoryWatch watch(_responseData.capacity() + _responseDataString.capacity());
    std::vector<char>().swap(_responseData);
    std::string().swap(_responseDataString);
}

void HttpResponse::takeGatheredBody()
{
    if (_gatheredBody.empty())
        return;
    _responseData.insert(_responseData.end(), _gatheredBody.begin(), _gatheredBody.end());
    _gatheredBody.clear();
}

// ---- [The client] -------------------------------------------------------------------------------

HttpClient* HttpClient::getInstance()
{
    if (!s_httpClient)
        s_httpClient = new HttpClient();
    return s_httpClient;
}

HttpClient::HttpClient()
{
    // Held: the network thread posts its results to it for as long as the client lives, which
    // can be after the director that made it is gone.
    _scheduler = FrameServices::getScheduler();
}

HttpClient::~HttpClient()
{
    if (_cookie)
        _cookie->writeFile();
    if (s_httpClient == this)
        s_httpClient = nullptr;
}

void HttpClient::setRequestTimeout(int seconds)
{
    std::lock_guard<std::mutex> lock(_requestTimeoutMutex);
    _requestTimeout = seconds;
}

int HttpClient::getRequestTimeout()
{
    std::lock_guard<std::mutex> lock(_requestTimeoutMutex);
    return _requestTimeout;
}

void HttpClient::setLowSpeedLimit(long bytesPerSecond, int seconds)
{
    std::lock_guard<std::mutex> lock(_requestTimeoutMutex);
    _lowSpeedBytesPerSecond = bytesPerSecond;
    _lowSpeedSeconds = seconds;
}

void HttpClient::setMaxResponseBytesInFlight(size_t bytes)
{
    HttpAsynConnection::setMaxBytesInFlight(bytes);
}

size_t HttpClient::getMaxResponseBytesInFlight()
{
    return HttpAsynConnection::getMaxBytesInFlight();
}

size_t HttpClient::getResponseBytesInFlight()
{
    return HttpAsynConnection::getBytesInFlight();
}

void HttpClient::setCertificateFileName(const std::string& name)
{
    std::string path;
    if (!name.empty()) {
        const size_t dot = name.rfind('.');
        path = FileUtils::getInstance()->fullPathForFilename(
            (dot == std::string::npos ? name : name.substr(0, dot)) + ".der");
    }
    std::lock_guard<std::mutex> lock(_sslCaFileMutex);
    _sslCaFilename = name;
    _sslCaPath = path;
}

std::string HttpClient::getCertificateFileName()
{
    std::lock_guard<std::mutex> lock(_sslCaFileMutex);
    return _sslCaFilename;
}

void HttpClient::increaseThreadCount()
{
    std::lock_guard<std::mutex> lock(_threadCountMutex);
    ++_threadCount;
}

void HttpClient::decreaseThreadCountAndMayDeleteThis()
{
    bool last = false;
    {
        std::lock_guard<std::mutex> lock(_threadCountMutex);
        last = --_threadCount == 0;
    }
    if (last)
        delete this;
}

HttpClient::Transfer HttpClient::makeTransfer(HttpRequest* request)
{
    Transfer transfer;
    transfer.response = RefPtr<HttpResponse>::adopt(new (std::nothrow) HttpResponse(request));
    if (transfer.response)
        transfer.request = request;
    return transfer;
}

void HttpClient::send(HttpRequest* request)
{
    if (!_isInited) {
        std::thread thread(&HttpClient::networkThread, this);
        thread.detach();
        _isInited = true;
    }
    if (!request)
        return;
    Transfer transfer = makeTransfer(request);
    if (!transfer.response)
        return;
    {
        std::lock_guard<std::mutex> lock(_requestQueueMutex);
        _requestQueue.push_back(std::move(transfer));
    }
    _sleepCondition.notify_one();
}

void HttpClient::networkThread()
{
    increaseThreadCount();
    // Queued requests are performed one after another, so they share one handle and a request
    // to a host an earlier one reached goes over the connection that one left open.
    HttpTransferHandle transfers;
    for (;;) {
        Transfer transfer;
        {
            std::unique_lock<std::mutex> lock(_requestQueueMutex);
            _sleepCondition.wait(lock, [this] { return !_requestQueue.empty(); });
            transfer = std::move(_requestQueue.front());
            _requestQueue.pop_front();
        }
        performRequest(transfer.response, _responseMessage, &transfers);
        {
            std::lock_guard<std::mutex> lock(_responseQueueMutex);
            _responseQueue.push_back(std::move(transfer));
        }
        std::lock_guard<std::mutex> lock(_schedulerMutex);
        if (_scheduler)
            _scheduler->performFunctionInMainThread([this] { dispatchResponse(); });
    }
}

void HttpClient::callResponseCallback(HttpResponse* response)
{
    response->takeGatheredBody();
    HttpRequest* request = response->getHttpRequest();
    if (request->getCallback()) {
        request->getCallback()(this, response);
    } else if (request->getTarget() && request->getSelector()) {
        (request->getTarget()->*request->getSelector())(this, response);
    }
}

void HttpClient::dispatchResponse()
{
    Transfer transfer;
    {
        std::lock_guard<std::mutex> lock(_responseQueueMutex);
        if (_responseQueue.empty())
            return;
        transfer = std::move(_responseQueue.front());
        _responseQueue.pop_front();
    }
    callResponseCallback(transfer.response);
}

void HttpClient::sendImmediate(HttpRequest* request)
{
    if (!request)
        return;
    Transfer made = makeTransfer(request);
    if (!made.response)
        return;
    // On the heap, so that the thread can hand it to the main thread by pointer: the function
    // posted there is copied, and a copy of the entry would count on the worker thread. Without
    // a scheduler nothing delivers it, and it stays.
    auto* transfer = new (std::nothrow) Transfer(std::move(made));
    if (!transfer)
        return;
    // The thread count is raised before the thread runs, so the client cannot go while the
    // thread is on its way.
    increaseThreadCount();
    std::thread thread([this, transfer] {
        char errorBuffer[256] = {};
        performRequest(transfer->response, errorBuffer);
        {
            std::lock_guard<std::mutex> lock(_schedulerMutex);
            if (_scheduler) {
                _scheduler->performFunctionInMainThread([this, transfer] {
                    std::unique_ptr<Transfer> delivered(transfer);
                    callResponseCallback(delivered->response);
                });
            }
        }
        decreaseThreadCountAndMayDeleteThis();
    });
    thread.detach();
}

void HttpClient::performRequest(HttpResponse* response, char* errorBuffer, HttpTransferHandle* transfers)
{
    HttpRequest* request = response->getHttpRequest();
    HttpURLRequest platformRequest;
    switch (request->getRequestType()) {
    case HttpRequest::Type::GET:
        platformRequest.method = "GET";
        break;
    case HttpRequest::Type::POST:
        platformRequest.method = "POST";
        break;
    case HttpRequest::Type::PUT:
        platformRequest.method = "PUT";
        break;
    case HttpRequest::Type::DELETE:
        platformRequest.method = "DELETE";
        break;
    case HttpRequest::Type::UNKNOWN:
        break;
    }
    platformRequest.url = request->getUrl();
    {
        std::lock_guard<std::mutex> lock(_requestTimeoutMutex);
        platformRequest.timeoutInterval = _requestTimeout;
        platformRequest.lowSpeedBytesPerSecond = _lowSpeedBytesPerSecond;
        platformRequest.lowSpeedSeconds = _lowSpeedSeconds;
    }
    platformRequest.cancelled = request->cancelFlag();

    for (const std::string& entry : request->getHeaders()) {
        const size_t colon = entry.find(':');
        if (colon == std::string::npos)
            platformRequest.setValueForHTTPHeaderField(entry, entry);
        else
            platformRequest.setValueForHTTPHeaderField(entry.substr(colon + 1), entry.substr(0, colon));
    }

    if (platformRequest.method == "POST" || platformRequest.method == "PUT") {
        if (platformRequest.method == "PUT")
            platformRequest.setValueForHTTPHeaderField("application/x-www-form-urlencoded", "Content-Type");
        if (!request->getRequestData().empty()) {
            platformRequest.body = request->getRequestData();
            platformRequest.hasBody = true;
        }
    }

    HttpAsynConnection connection;
    connection.setSrcURL(platformRequest.url);
    std::string certificate, anchorPath;
    {
        std::lock_guard<std::mutex> lock(_sslCaFileMutex);
        certificate = _sslCaFilename;
        anchorPath = _sslCaPath;
    }
    if (!certificate.empty()) {
        const size_t dot = certificate.rfind('.');
        connection.setSslFile(dot == std::string::npos ? certificate : certificate.substr(0, dot));
        connection.setSslAnchorPath(anchorPath);
    }
    connection.startRequest(platformRequest, transfers);

    if (connection.getConnError().set) {
        httpClientCopyError(errorBuffer, connection.getConnError().localizedDescription);
        response->setResponseCode(-1);
        response->setSucceed(false);
        response->setErrorBuffer(errorBuffer);
        return;
    }
    if (connection.getResponseError().set)
        httpClientCopyError(errorBuffer, connection.getResponseError().localizedDescription);
    response->setResponseCode(connection.getResponseCode());

    std::string headerText = "HTTP/1.1 " + std::to_string(connection.getResponseCode()) + " " +
                             connection.getStatusString() + "\n";
    for (const auto& field : connection.getResponseHeader())
        headerText += field.first + ": " + field.second + "\n";
    if (!headerText.empty())
        headerText.pop_back();
    response->getResponseHeader()->insert(response->getResponseHeader()->end(), headerText.begin(),
                                          headerText.end());
    // Moved into the response's data on the main thread (takeGatheredBody).
    response->holdGatheredBody(std::move(connection.responseData()));
    response->holdBudgetBytes(connection.takeBudgetBytes());
    response->setSucceed(true);
}

} // namespace network
} // namespace engine
