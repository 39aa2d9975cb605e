// XMLHttpRequest for scripts: a browser-like HTTP request object over the engine's HTTP client.
// MinXmlHttpRequest is its native side: `open`, `setRequestHeader` and `send` become one
// engine::network::HttpRequest handed to HttpClient::sendImmediate; the response comes back on
// the main thread and the script's handlers are called. Ready states 0, 1 and 4 only.
//
// Lifetime: the object starts autoreleased (it dies at the end of the frame unless something
// keeps it); a sent request keeps it until its response has been handled; scripts that keep an
// object across frames call `retain` and `release`.
//
// Only http and https URLs are sent; anything else fails as an unreachable host would (onerror,
// onloadend). Responses larger than kMaxResponseBytes fail the same way. The log line `open`
// writes leaves out the URL's query and fragment, which may carry secrets. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "foundation/base/Ref.h"
#include "scripting/js-bindings/manual/jsb_js_api.h"
#include "scripting/js-bindings/manual/jsb_roots.h"

namespace engine {
class Scheduler;
namespace network {
class HttpClient;
class HttpRequest;
class HttpResponse;
} // namespace network
} // namespace engine

class MinXmlHttpRequest : public engine::Ref {
public:
    enum class ResponseType { STRING, ARRAY_BUFFER, JSON };

    static constexpr int UNSENT = 0;
    static constexpr int OPENED = 1;
    static constexpr int DONE = 4;

    static constexpr size_t kMaxResponseBytes = 16u * 1024u * 1024u;

    // The handlers, in the order of their slots.
    enum Handler {
        ONLOADSTART,
        ONABORT,
        ONERROR,
        ONLOAD,
        ONLOADEND,
        ONTIMEOUT,
        ONREADYSTATECHANGE,
        HANDLER_COUNT
    };

    explicit MinXmlHttpRequest(JSContext* cx);
    ~MinXmlHttpRequest() override;

    // ---- [Script operations (the natives call these)] -------------------------------------------
    void open(const std::string& method, const std::string& url, bool async);
    // `body` is null when there is none.
    void send(const std::vector<char>* body);
    void abort();
    void addRequestHeader(const std::string& name, const std::string& value);

    // ---- [Engine callbacks] ---------------------------------------------------------------------
    void handleRequestResponse(engine::network::HttpClient* client, engine::network::HttpResponse* response);
    // The timeout watch, every frame while a timeout runs.
    void update(float dt);

    // ---- [State] --------------------------------------------------------------------------------
    int getReadyState() const { return _readyState; }
    int32_t getStatus() const { return _status; }
    const std::string& getStatusText() const { return _statusText; }
    ResponseType getResponseType() const { return _responseType; }
    void setResponseType(ResponseType type) { _responseType = type; }
    uint64_t getTimeout() const { return _timeout; }
    void setTimeout(uint64_t milliseconds) { _timeout = milliseconds; }
    bool getWithCredentials() const { return _withCredentials; }
    void setWithCredentials(bool value) { _withCredentials = value; }
    bool isError() const { return _error; }
    // The body of the last response (no trailing zero), empty when there is none.
    std::string getBody() const;
    const std::vector<char>& getData() const { return _data; }
    uint32_t getDataSize() const { return _dataSize; }
    const std::map<std::string, std::string>& getResponseHeaders() const { return _responseHeaders; }

    JSObject* getHandler(Handler which) const { return _handlers[which].get(); }
    void setHandler(Handler which, JSObject* handler);

private:
    void parseResponseHeaderLine(const std::string& line);
    void applyRequestData(const std::vector<char>& body);
    void applyRequestHeaders();
    void sendRequest();
    void callScriptFunction(Handler which);
    engine::RefPtr<engine::network::HttpRequest> makeRequest();
    // Ends the transfer still running for this object, if any (abort and timeout).
    void cancelTransfer();

    std::string _url;
    JSContext* _cx;
    std::string _meth;
    std::string _type;
    // The last body followed by one zero byte; empty before the first response.
    std::vector<char> _data;
    uint32_t _dataSize = 0;
    JSBRoot<JSObject*> _handlers[HANDLER_COUNT];
    int _readyState = UNSENT;
    int32_t _status = 0;
    std::string _statusText;
    ResponseType _responseType = ResponseType::STRING;
    uint64_t _timeout = 0;
    float _elapsedTime = 0.0f;
    bool _isAsync = true;
    engine::RefPtr<engine::network::HttpRequest> _httpRequest;
    // The request that went out and has not answered yet.
    engine::RefPtr<engine::network::HttpRequest> _inFlight;
    bool _isNetwork = true;
    bool _withCredentials = true;
    bool _error = false;
    std::map<std::string, std::string> _responseHeaders;
    std::map<std::string, std::string> _requestHeaders;
    bool _isAborted = false;
    engine::RefPtr<engine::Scheduler> _scheduler;
};

// Creates the script class "XMLHttpRequest" on the global object. Registering it again in the
// same runtime does nothing.
void js_register_MinXmlHttpRequest(JSContext* cx, JS::HandleObject global);
// The name the application delegate registers it under.
inline void jsb_register_XMLHttpRequest(JSContext* cx, JS::HandleObject global)
{
    js_register_MinXmlHttpRequest(cx, global);
}
