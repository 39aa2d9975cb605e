// HttpResponse: what came back for one HttpRequest. Valid during the request's callback; the
// client releases it right after, so a callback that keeps it must retain it.
#pragma once

#include <string>
#include <vector>

#include "foundation/base/FreedMemory.h"
#include "foundation/base/Ref.h"
#include "network/HttpRequest.h"

namespace engine {
namespace network {

class HttpResponse : public Ref {
public:
    // Retains the request (which may be null) until the response dies.
    explicit HttpResponse(HttpRequest* request);
    ~HttpResponse() override;

    HttpRequest* getHttpRequest() const { return _httpRequest; }

    // True when the transfer completed, whatever the HTTP status.
    bool isSucceed() const { return _succeed; }
    std::vector<char>* getResponseData() { return &_responseData; }
    std::vector<char>* getResponseHeader() { return &_responseHeader; }
    // The HTTP status, or -1 when the transfer failed.
    long getResponseCode() const { return _responseCode; }
    const char* getErrorBuffer() const { return _errorBuffer.c_str(); }
    const std::string& getResponseDataString() const { return _responseDataString; }

    void setSucceed(bool value) { _succeed = value; }
    void setResponseData(const std::vector<char>& data) { _responseData = data; }
    void setResponseHeader(const std::vector<char>& header) { _responseHeader = header; }
    void setResponseCode(long code) { _responseCode = code; }
    void setErrorBuffer(const char* text) { _errorBuffer = text ? text : ""; }
    // Takes over `bytes` of the client's budget for responses in flight; the destructor gives
    // them back.
    void holdBudgetBytes(size_t bytes) { _budgetBytes += bytes; }
    // The body as a worker thread gathered it, in a mapping of its own, and its move into the
    // response's data on the main thread, before the callback: made there, it goes back to the
    // system when the response goes (foundation/base/FreedMemory.h).
    void holdGatheredBody(MappedBytes&& body) { _gatheredBody = std::move(body); }
    void takeGatheredBody();

protected:
    RefPtr<HttpRequest> _httpRequest;
    bool _succeed = false;
    std::vector<char> _responseData;
    std::vector<char> _responseHeader;
    long _responseCode = 0;
    std::string _errorBuffer;
    std::string _responseDataString;
    size_t _budgetBytes = 0;
    MappedBytes _gatheredBody;
};

} // namespace network
} // namespace engine
