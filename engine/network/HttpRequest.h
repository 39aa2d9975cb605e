// HttpRequest: what the HTTP client should fetch and whom to tell. A request is a Ref: the
// client retains it from `send` until its callback has run on the main thread.
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "foundation/base/Ref.h"

namespace engine {
namespace network {

class HttpClient;
class HttpResponse;

using HttpResponseCallback = std::function<void(HttpClient* client, HttpResponse* response)>;
using SEL_HttpResponse = void (Ref::*)(HttpClient* client, HttpResponse* response);
using HttpResponseSelector = SEL_HttpResponse;

#define httpresponse_selector(_SELECTOR) static_cast<engine::network::SEL_HttpResponse>(&_SELECTOR)

class HttpRequest : public Ref {
public:
    enum class Type {
        GET = 0,
        POST = 1,
        PUT = 2,
        DELETE = 3,
        UNKNOWN = 4,
    };

    HttpRequest() = default;

    void setRequestType(Type type) { _requestType = type; }
    Type getRequestType() const { return _requestType; }

    void setUrl(const std::string& url) { _url = url; }
    const std::string& getUrl() const { return _url; }

    // Copies `length` bytes; only POST and PUT send them.
    void setRequestData(const char* buffer, size_t length);
    const std::vector<char>& getRequestData() const { return _requestData; }
    char* getRequestDataPtr() { return _requestData.empty() ? nullptr : _requestData.data(); }
    size_t getRequestDataSize() const { return _requestData.size(); }

    void setTag(const std::string& tag) { _tag = tag; }
    const std::string& getTag() const { return _tag; }

    void setUserData(void* userData) { _userData = userData; }
    void* getUserData() const { return _userData; }

    // One entry per header: the name, a colon and the value.
    void setHeaders(const std::vector<std::string>& headers) { _headers = headers; }
    const std::vector<std::string>& getHeaders() const { return _headers; }

    // The function form wins over the target form when both are set.
    void setResponseCallback(const HttpResponseCallback& callback) { _callback = callback; }
    // Retains the new target and releases the previous one.
    void setResponseCallback(Ref* target, SEL_HttpResponse selector);

    // Ends the transfer of a sent request soon after (from any thread); its callback still runs
    // once, with a failed response.
    void cancel() { _cancelled.store(true); }
    bool isCancelled() const { return _cancelled.load(); }
    const std::atomic<bool>* cancelFlag() const { return &_cancelled; }

    Ref* getTarget() const { return _target; }
    SEL_HttpResponse getSelector() const { return _selector; }
    const HttpResponseCallback& getCallback() const { return _callback; }

protected:
    Type _requestType = Type::UNKNOWN;
    std::string _url;
    std::vector<char> _requestData;
    std::string _tag;
    RefPtr<Ref> _target;
    SEL_HttpResponse _selector = nullptr;
    HttpResponseCallback _callback;
    void* _userData = nullptr;
    std::vector<std::string> _headers;
    std::atomic<bool> _cancelled{false};
};

} // namespace network
} // namespace engine
