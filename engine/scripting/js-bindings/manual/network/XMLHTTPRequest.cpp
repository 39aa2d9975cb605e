// XMLHttpRequest: MinXmlHttpRequest and its script class (see XMLHTTPRequest.h).
//
// Sections: [NATIVE] [RESPONSE] [NATIVES] [PROPERTIES] [REGISTRATION]
#include "XMLHTTPRequest.h"

#include <js/JSON.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <new>
#include <sstream>
#include <typeinfo>

#include "director/Director.h"
#include "foundation/base/Log.h"
#include "foundation/base/StringUtils.h"
#include "foundation/scheduler/Scheduler.h"
#include "jsb_engine_auto.h"
#include "network/HttpClient.h"
#include "network/HttpRequest.h"
#include "network/HttpResponse.h"
#include "scripting/js-bindings/manual/ScriptingCore.h"
#include "scripting/js-bindings/manual/js_manual_conversions.h"
#include "scripting/js-bindings/manual/jsb_failures.h"
#include "scripting/js-bindings/manual/jsb_frame.h"
#include "scripting/js-bindings/manual/jsb_job_queue.h"
#include "scripting/js-bindings/manual/jsb_proxy.h"
#include "scripting/js-bindings/manual/jsb_templates.h"

using engine::network::HttpClient;
using engine::network::HttpRequest;
using engine::network::HttpResponse;

// ---- [NATIVE] -----------------------------------------------------------------------------------

namespace {

// Shared by the URL scheme test and the response header names, which are stored and looked up in
// lower case.
std::string jsbXhrLower(std::string text)
{
    // The lambda takes an unsigned char because std::tolower is undefined for negative values,
    // which a plain char can hold for bytes above 127.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool jsbXhrIsWebUrl(const std::string& url)
{
    const std::string lower = jsbXhrLower(url.substr(0, 8));
    return lower.compare(0, 7, "http://") == 0 || lower.compare(0, 8, "https://") == 0;
}

// What the log may show of a URL: its query and fragment can carry tokens.
std::string jsbXhrUrlForLog(const std::string& url)
{
    return engine::StringUtils::urlForLog(url);
}

// Knows each method only in all lower or all upper case: "post" and "POST" give POST, while "Post"
// gives UNKNOWN. applyRequestData tests the same spellings, so a change here belongs there too.
HttpRequest::Type jsbXhrRequestType(const std::string& method)
{
    if (method == "get" || method == "GET")
        return HttpRequest::Type::GET;
    if (method == "post" || method == "POST")
        return HttpRequest::Type::POST;
    if (method == "put" || method == "PUT")
        return HttpRequest::Type::PUT;
    if (method == "delete" || method == "DELETE")
        return HttpRequest::Type::DELETE;
    return HttpRequest::Type::UNKNOWN;
}

} // namespace

// Leaves an object that has a request without URL or method; open replaces that request. Either
// allocation or lookup may come back null, which is why the other methods test _httpRequest and
// _scheduler before using them.
MinXmlHttpRequest::MinXmlHttpRequest(JSContext* cx) : _cx(cx)
{
    _httpRequest = engine::RefPtr<HttpRequest>::adopt(new (std::nothrow) HttpRequest());
    if (_httpRequest)
        _httpRequest->setRequestType(HttpRequest::Type::UNKNOWN);
    engine::Director* director = engine::Director::getInstance();
    // Without a director there is no scheduler, and then neither the timeout watch nor the delayed
    // failure of a non-web URL can run.
    _scheduler = director ? director->getScheduler() : nullptr;
}

// Lets go of the script handlers first, then of the scheduler, and last ends a transfer that is
// still running.
MinXmlHttpRequest::~MinXmlHttpRequest()
{
    for (Handler which : {ONREADYSTATECHANGE, ONLOADSTART, ONABORT, ONERROR, ONLOAD, ONLOADEND, ONTIMEOUT})
        _handlers[which].set(nullptr);
    // The scheduler holds this object as an update target, so it has to be told before the pointer
    // to it is dropped.
    if (_scheduler)
        _scheduler->unscheduleAllForTarget(this);
    _scheduler = nullptr;
    _httpRequest = nullptr;
    cancelTransfer();
}

// Cancels at most once per request: _inFlight is null afterwards, so a second call does nothing.
// The ready state is left alone; abort and update set it themselves, and that state is what makes
// a late answer be ignored.
void MinXmlHttpRequest::cancelTransfer()
{
    if (!_inFlight)
        return;
    _inFlight->cancel();
    _inFlight = nullptr;
}

void MinXmlHttpRequest::setHandler(Handler which, JSObject* handler)
{
    _handlers[which].set(handler);
}

// Builds a request from the method and URL that open stored. open calls it, and so does send when
// the previous request has already gone out. Null when memory runs out.
engine::RefPtr<HttpRequest> MinXmlHttpRequest::makeRequest()
{
    auto request = engine::RefPtr<HttpRequest>::adopt(new (std::nothrow) HttpRequest());
    if (request) {
        request->setRequestType(jsbXhrRequestType(_meth));
        request->setUrl(_url);
    }
    return request;
}

// Stores the method and URL for makeRequest and puts the object into OPENED with a cleared status.
// No handler is called and nothing is sent until send.
void MinXmlHttpRequest::open(const std::string& method, const std::string& url, bool async)
{
    _url = url;
    _meth = method;
    _readyState = OPENED;
    _isAsync = async;
    // A URL ending in ".json" selects JSON by itself: "a.json" does, "a.json?x=1" does not, and
    // neither does a bare ".json", which is only five characters long. Other URLs keep the type
    // already set, and a script can still choose another type after open.
    if (url.size() > 5 && url.compare(url.size() - 5, 5, ".json") == 0)
        _responseType = ResponseType::JSON;
    // Every open makes a request of its own: one that went out is the client's until it answers.
    _httpRequest = makeRequest();
    engine::log("[XMLHttpRequest] %s %s", method.c_str(), jsbXhrUrlForLog(url).c_str());
    _isNetwork = true;
    _readyState = OPENED;
    _status = 0;
    // Has to be cleared here, or handleRequestResponse would drop the answer of a request opened
    // after an abort.
    _isAborted = false;
}

// Collects headers on this object rather than on the request, so they survive open replacing the
// request. A repeated name is joined with a comma: "Accept" set to "a" and then "b" is sent as
// "Accept: a,b". Names are compared with their case, so "accept" would be a separate entry.
void MinXmlHttpRequest::addRequestHeader(const std::string& name, const std::string& value)
{
    auto it = _requestHeaders.find(name);
    if (it != _requestHeaders.end())
        it->second += "," + value;
    else
        _requestHeaders.emplace(name, value);
}

// Only post and put requests carry a body; for any other method it is dropped silently. An empty
// body leaves the request's data unset.
void MinXmlHttpRequest::applyRequestData(const std::vector<char>& body)
{
    if (body.empty() || !_httpRequest)
        return;
    if (_meth == "post" || _meth == "POST" || _meth == "put" || _meth == "PUT")
        _httpRequest->setRequestData(body.data(), body.size());
}

// Turns the collected map into "name: value" lines, in the order of the names, and hands them over
// as one list. It runs at send time, when the final request exists.
void MinXmlHttpRequest::applyRequestHeaders()
{
    if (_requestHeaders.empty() || !_httpRequest)
        return;
    std::vector<std::string> lines;
    for (const auto& entry : _requestHeaders)
        lines.push_back(entry.first + ": " + entry.second);
    _httpRequest->setHeaders(lines);
}

// Hands the prepared request over and gives up _httpRequest. Data and headers must be applied
// before this call, because the request is no longer reachable through _httpRequest afterwards.
void MinXmlHttpRequest::sendRequest()
{
    if (!_httpRequest)
        return;
    // The request carries this object as its target; both the client's answer and the local
    // failure below come back to handleRequestResponse.
    _httpRequest->setResponseCallback(this, httpresponse_selector(MinXmlHttpRequest::handleRequestResponse));
    if (jsbXhrIsWebUrl(_httpRequest->getUrl())) {
        // Remembered before sending so that abort and the timeout can cancel it. The non-web
        // branch leaves _inFlight alone, as it has no transfer to cancel.
        _inFlight = _httpRequest;
        HttpClient::getInstance()->sendImmediate(_httpRequest);
    } else if (_scheduler) {
        // Not a web address: the request fails as an unreachable host would, on a later frame,
        // without anything being fetched.
        auto response = engine::RefPtr<HttpResponse>::adopt(new (std::nothrow) HttpResponse(_httpRequest));
        if (response) {
            // No success together with code -1 is the combination handleRequestResponse treats as
            // a failed transfer, so the script gets onerror and then onloadend.
            response->setSucceed(false);
            response->setResponseCode(-1);
            response->setErrorBuffer("only http and https URLs are fetched");
            // The closure holds the response and finds this object again through the request's
            // target instead of capturing `this`. An abort made before it runs still counts, since
            // handleRequestResponse checks for one.
            _scheduler->performFunctionInMainThread([response] {
                if (HttpRequest* request = response->getHttpRequest()) {
                    if (auto* target = dynamic_cast<MinXmlHttpRequest*>(request->getTarget()))
                        target->handleRequestResponse(nullptr, response);
                }
            });
        }
    }
    // The request must not be altered or sent again from here; the next send sees null and makes a
    // new one with the same method and URL.
    _httpRequest = nullptr;
}

// Clears the previous headers and error mark, completes the request with body and headers, sends
// it, calls onloadstart and then starts the timeout watch if a timeout is set. The previous body
// stays readable until a new one replaces it.
void MinXmlHttpRequest::send(const std::vector<char>* body)
{
    _responseHeaders.clear();
    _error = false;
    // The case of a second send without an open in between.
    if (!_httpRequest)
        _httpRequest = makeRequest();
    if (body)
        applyRequestData(*body);
    applyRequestHeaders();
    // The handlers below may drop the script's last hold on this object.
    engine::RefPtr<MinXmlHttpRequest> keep = this;
    sendRequest();
    callScriptFunction(ONLOADSTART);
    // Tested after onloadstart, so a timeout set by that handler still counts for this request.
    // With a timeout of 0 no watch is started.
    if (_timeout != 0 && _scheduler)
        _scheduler->scheduleUpdate(this, 0, false);
}

// Adds up frame times in seconds and compares them with the timeout in milliseconds. With a
// timeout of 100 and frames of 0.04 s the sums are 40, 80 and 120, so the third frame ends the
// request.
void MinXmlHttpRequest::update(float dt)
{
    _elapsedTime += dt;
    if (_elapsedTime * 1000.0f >= static_cast<float>(_timeout)) {
        // Cancelling, the handler or the unscheduling may each drop a reference to this object,
        // and its members are still used after them.
        engine::RefPtr<MinXmlHttpRequest> keep = this;
        cancelTransfer();
        callScriptFunction(ONTIMEOUT);
        _elapsedTime = 0.0f;
        // UNSENT makes handleRequestResponse ignore an answer that arrives after the timeout.
        _readyState = UNSENT;
        if (_scheduler)
            _scheduler->unscheduleAllForTarget(this);
    }
}

// Sets the aborted mark and UNSENT before anything else, so onabort already reads ready state 0
// and a late answer is dropped. onabort is called even when no transfer is running.
void MinXmlHttpRequest::abort()
{
    _isAborted = true;
    _readyState = UNSENT;
    // Holds the object through the cancellation and the handler, either of which may release it.
    engine::RefPtr<MinXmlHttpRequest> keep = this;
    cancelTransfer();
    callScriptFunction(ONABORT);
}

// Calls one handler with no arguments, or does nothing when it is unset or the script object is
// gone. Script can run here and call open, send or abort on this same object, so callers must hold
// a reference and have their state updated first.
void MinXmlHttpRequest::callScriptFunction(Handler which)
{
    JSObject* handler = _handlers[which].get();
    js_proxy_t* proxy = jsb_get_native_proxy(this);
    if (!handler || !proxy || !proxy->obj || !_cx)
        return;
    JS::RootedObject owner(_cx, proxy->obj);
    // The call comes from the engine with no script necessarily running, so the realm of the
    // script object has to be entered before any JS value is used.
    JSAutoRealm realm(_cx, owner);
    JS::RootedValue callee(_cx, JS::ObjectValue(*handler));
    JS::RootedValue ignored(_cx);
    // An exception is reported here and goes no further, so a throwing onload does not keep
    // onloadend from being called.
    if (!JS_CallFunctionValue(_cx, nullptr, callee, JS::HandleValueArray::empty(), &ignored))
        jsb_report_pending_exception(_cx);
    // Runs after each handler, also after one that threw, and so before the next handler of the
    // same response.
    ScriptJobQueue::checkpoint(_cx);
}

// The text view of the body: it ends at the first zero byte or at _dataSize, whichever comes
// first. A body of "ab", a zero and "cd" gives "ab" here, while getData with getDataSize still
// covers all five bytes.
std::string MinXmlHttpRequest::getBody() const
{
    if (_data.empty())
        return std::string();
    return std::string(_data.data(), strnlen(_data.data(), _dataSize));
}

// ---- [RESPONSE] ---------------------------------------------------------------------------------

void MinXmlHttpRequest::parseResponseHeaderLine(const std::string& line)
{
    const size_t colon = line.find(':');
    if (colon != std::string::npos) {
        std::string value = line.substr(colon + 1);
        if (!value.empty() && value.back() == '\n')
            value.pop_back();
        if (!value.empty() && value.front() == ' ')
            value.erase(0, 1);
        _responseHeaders[jsbXhrLower(line.substr(0, colon))] = value;
        return;
    }
    // A line without a colon is searched for the status line. "HTTP/1.1 200 OK" gives the status
    // text "200 OK"; one word is taken for the phrase, and missing words count as empty. A blank
    // line has no tokens and changes nothing.
    std::istringstream words(line);
    std::vector<std::string> tokens;
    for (std::string token; words >> token;)
        tokens.push_back(token);
    for (size_t i = 0; i < tokens.size(); ++i) {
        if (tokens[i].find("HTTP") == std::string::npos)
            continue;
        const std::string code = i + 1 < tokens.size() ? tokens[i + 1] : std::string();
        const std::string phrase = i + 2 < tokens.size() ? tokens[i + 2] : std::string();
        _statusText = code + " " + phrase;
    }
}

// Takes the answer from the client or from the local failure in sendRequest. It ends the timeout
// watch, drops answers nobody waits for, and then either reports an error or stores headers,
// status and body before calling the handlers.
void MinXmlHttpRequest::handleRequestResponse(HttpClient*, HttpResponse* response)
{
    _elapsedTime = 0.0f;
    if (_scheduler)
        _scheduler->unscheduleAllForTarget(this);
    // Only the answer to the current request clears _inFlight; one belonging to another request
    // leaves it cancellable.
    if (_inFlight && response && response->getHttpRequest() == _inFlight)
        _inFlight = nullptr;
    // An abort and a timeout both leave UNSENT behind, so their late answers stop here without any
    // handler being called.
    if (_isAborted || _readyState == UNSENT || !response)
        return;
    engine::RefPtr<MinXmlHttpRequest> keep = this;
    // A body of exactly 16 MiB, 16777216 bytes, is still accepted; one byte more is treated as an
    // error even if the transfer succeeded.
    const bool tooLarge = response->getResponseData()->size() > kMaxResponseBytes;
    const long code = response->getResponseCode();
    // Code 0 or -1 without success means no HTTP answer arrived. An answer with a real code such
    // as 404 goes on below and reaches onload, with the code in `status`.
    if (tooLarge || (!response->isSucceed() && (code == 0 || code == -1))) {
        _error = true;
        _status = 0;
        _statusText.clear();
        callScriptFunction(ONERROR);
        callScriptFunction(ONLOADEND);
        return;
    }
    const std::vector<char>& header = *response->getResponseHeader();
    size_t start = 0;
    // The bound includes the size itself, so a last line without a line break is read too. For
    // "a\nb" the starts are 0 and 2, and then 4 ends the loop; an empty header gives one empty
    // line, which has no effect.
    while (start <= header.size()) {
        size_t end = start;
        while (end < header.size() && header[end] != '\n')
            ++end;
        parseResponseHeaderLine(std::string(header.data() + start, end - start));
        start = end + 1;
    }
    // Status, ready state and body are all in place before the first handler runs, as handlers
    // read them through the getters.
    _status = static_cast<int32_t>(code);
    _readyState = DONE;
    // The body moves here rather than being copied: the response goes right after this call.
    std::vector<char>& body = *response->getResponseData();
    // Taken before the zero byte is appended, so it counts the real body only. The size limit
    // above guarantees that it fits 32 bits.
    _dataSize = static_cast<uint32_t>(body.size());
    _data.swap(body);
    // Keeps _data non-empty even for an empty body, so getBody can tell it from no response and
    // always has a terminator.
    _data.push_back('\0');
    callScriptFunction(ONREADYSTATECHANGE);
    callScriptFunction(ONLOAD);
    callScriptFunction(ONLOADEND);
}

// ---- [NATIVES] ----------------------------------------------------------------------------------

namespace {

// Indexed by Handler, so the order must follow that enum exactly; the names appear in the failures
// of the handler getters and setters.
const char* const kJsbXhrHandlerNames[MinXmlHttpRequest::HANDLER_COUNT] = {
    "onloadstart", "onabort", "onerror", "onload", "onloadend", "ontimeout", "onreadystatechange"};

// Null when `this` has no native request behind it; the macros turn that into a script failure.
MinXmlHttpRequest* jsbXhrThis(const JS::CallArgs& args)
{
    return jsb_get_native_this<MinXmlHttpRequest>(args);
}

// Declares `args` and `xhr` in the calling native and returns from it on failure. It relies on the
// parameters being named cx, argc and vp.
#define JSB_XHR_NATIVE_OR_FAIL(name)                                                                         \
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);                                                        \
    MinXmlHttpRequest* xhr = jsbXhrThis(args);                                                               \
    if (!xhr)                                                                                                \
        return jsb_fail_object_call(cx, name);

// Converts any value the way script does, so 42 becomes "42". An object's toString may run and
// throw, while other failures may leave no exception pending; callers therefore check before
// raising their own.
bool jsbXhrToText(JSContext* cx, JS::HandleValue value, std::string* out)
{
    JS::RootedString str(cx, JS::ToString(cx, value));
    if (!str)
        return false;
    JS::RootedValue strValue(cx, JS::StringValue(str));
    return jsval_to_std_string(cx, strValue, out);
}

bool jsbXhrOpen(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JSB_XHR_NATIVE_OR_FAIL("open");
    if (argc < 2)
        return jsb_fail_invalid_call(cx, "open");
    std::string method, url;
    if (!jsbXhrToText(cx, args[0], &method) || !jsbXhrToText(cx, args[1], &url)) {
        if (!JS_IsExceptionPending(cx))
            return jsb_fail_invalid_call(cx, "open");
        return false;
    }
    // A missing third argument means asynchronous; a given one is converted by truthiness. The
    // flag is only stored.
    const bool async = argc > 2 ? JS::ToBoolean(args[2]) : true;
    xhr->open(method, url, async);
    args.rval().setUndefined();
    return true;
}

bool jsbXhrAbort(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JSB_XHR_NATIVE_OR_FAIL("abort");
    xhr->abort();
    args.rval().setUndefined();
    return true;
}

// Copies the body out of the script value first, so that the native send works on bytes of its own
// while its handlers run script. A string, an ArrayBuffer or a view onto one is accepted.
bool jsbXhrSend(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JSB_XHR_NATIVE_OR_FAIL("send");
    std::vector<char> body;
    bool hasBody = false;
    if (argc == 1) {
        JS::HandleValue data = args[0];
        if (data.isString()) {
            std::string text;
            if (!jsval_to_std_string(cx, data, &text))
                return JS_IsExceptionPending(cx) ? false : jsb_fail_invalid_call(cx, "send");
            body.assign(text.begin(), text.end());
            hasBody = true;
        } else if (data.isObject() && JS::IsArrayBufferObject(&data.toObject())) {
            JS::RootedObject buffer(cx, &data.toObject());
            size_t length = 0;
            bool shared = false;
            uint8_t* bytes = nullptr;
            JS::GetArrayBufferLengthAndData(buffer, &length, &shared, &bytes);
            // An empty buffer leaves `body` empty, and applyRequestData then sets no data.
            if (bytes && length)
                body.assign(reinterpret_cast<char*>(bytes), reinterpret_cast<char*>(bytes) + length);
            hasBody = true;
        } else if (data.isObject() && JS_IsArrayBufferViewObject(&data.toObject())) {
            JS::RootedObject view(cx, &data.toObject());
            // The length is that of the view in bytes, not of its buffer: a Uint16Array of three
            // elements sends 6 bytes.
            const size_t length = JS_GetArrayBufferViewByteLength(view);
            // The data of a small typed array can lie inside the object itself and move during a
            // collection, so the pointer is only used for the copy made under this guard.
            JS::AutoCheckCannotGC nogc;
            bool shared = false;
            const auto* bytes = static_cast<const char*>(JS_GetArrayBufferViewData(view, &shared, nogc));
            if (bytes && length)
                body.assign(bytes, bytes + length);
            hasBody = true;
        } else {
            // Nothing is sent for a body of any other kind.
            return jsb_fail_invalid_call(cx, "send");
        }
    }
    xhr->send(hasBody ? &body : nullptr);
    args.rval().setUndefined();
    return true;
}

// Converts name and value to text. It works before or after open, since the headers reach the
// request only at send.
bool jsbXhrSetRequestHeader(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JSB_XHR_NATIVE_OR_FAIL("setRequestHeader");
    if (argc < 2)
        return jsb_fail_invalid_call(cx, "setRequestHeader");
    std::string name, value;
    if (!jsbXhrToText(cx, args[0], &name) || !jsbXhrToText(cx, args[1], &value))
        return JS_IsExceptionPending(cx) ? false : jsb_fail_invalid_call(cx, "setRequestHeader");
    xhr->addRequestHeader(name, value);
    args.rval().setUndefined();
    return true;
}

// Sets `out` only when the conversion gives a string; otherwise the native fails and its result is
// left alone.
bool jsbXhrSetString(JSContext* cx, JS::MutableHandleValue out, const std::string& text)
{
    JS::Value value = std_string_to_jsval(cx, text);
    if (!value.isString())
        return jsb_fail_string_from_data(cx);
    out.set(value);
    return true;
}

// Lists "name: value" lines sorted by name, with the names in lower case. The status line is not
// among them, and the text is empty before a response.
bool jsbXhrGetAllResponseHeaders(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JSB_XHR_NATIVE_OR_FAIL("getAllResponseHeaders");
    std::string text;
    for (const auto& header : xhr->getResponseHeaders())
        text += header.first + ": " + header.second + "\n";
    return jsbXhrSetString(cx, args.rval(), text);
}

// The name must already be a string; it is not converted as in setRequestHeader. It is lowered to
// match the stored keys, and a header that did not come gives undefined.
bool jsbXhrGetResponseHeader(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JSB_XHR_NATIVE_OR_FAIL("getResponseHeader");
    std::string name;
    if (argc < 1 || !args[0].isString() || !jsval_to_std_string(cx, args[0], &name))
        return JS_IsExceptionPending(cx) ? false : jsb_fail_invalid_call(cx, "getResponseHeader");
    const auto& headers = xhr->getResponseHeaders();
    auto it = headers.find(jsbXhrLower(name));
    if (it == headers.end()) {
        args.rval().setUndefined();
        return true;
    }
    return jsbXhrSetString(cx, args.rval(), it->second);
}

bool jsbXhrOverrideMimeType(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JSB_XHR_NATIVE_OR_FAIL("overrideMimeType");
    (void)xhr;
    args.rval().setUndefined();
    return true;
}

// ---- [PROPERTIES] -------------------------------------------------------------------------------

#define JSB_XHR_GETTER_OR_FAIL(name)                                                                         \
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);                                                        \
    MinXmlHttpRequest* xhr = jsbXhrThis(args);                                                               \
    if (!xhr)                                                                                                \
        return jsb_fail_getter_call(cx, name);

// Like the getter macro, and also provides `value`, which is undefined when no argument came. The
// result has its own slot, so setting it does not overwrite `value`.
#define JSB_XHR_SETTER_OR_FAIL(name)                                                                         \
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);                                                        \
    MinXmlHttpRequest* xhr = jsbXhrThis(args);                                                               \
    if (!xhr)                                                                                                \
        return jsb_fail_setter_call(cx, name);                                                               \
    JS::HandleValue value = args.get(0);                                                                     \
    args.rval().setUndefined();

// A JSNative has no room for extra data, so the handler's index is a template argument and each
// property gets a function of its own.
template <int Which> bool jsbXhrGetHandler(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JSB_XHR_GETTER_OR_FAIL(kJsbXhrHandlerNames[Which]);
    JSObject* handler = xhr->getHandler(static_cast<MinXmlHttpRequest::Handler>(Which));
    if (handler)
        args.rval().setObject(*handler);
    else
        args.rval().setNull();
    return true;
}

// Whether the object can be called is not checked here; one that cannot fails in
// callScriptFunction, which reports the exception.
template <int Which> bool jsbXhrSetHandler(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JSB_XHR_SETTER_OR_FAIL(kJsbXhrHandlerNames[Which]);
    // Null and undefined keep the handler; other values that are not objects are ignored.
    if (value.isObject())
        xhr->setHandler(static_cast<MinXmlHttpRequest::Handler>(Which), &value.toObject());
    return true;
}

bool jsbXhrGetResponseType(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JSB_XHR_GETTER_OR_FAIL("responseType");
    (void)xhr;
    args.rval().set(JS_GetEmptyStringValue(cx));
    return true;
}

// "text", "arraybuffer" and "json" select a type. Another string keeps the present one without an
// error, while a value that is not a string fails.
bool jsbXhrSetResponseType(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JSB_XHR_SETTER_OR_FAIL("responseType");
    std::string type;
    if (!value.isString() || !jsval_to_std_string(cx, value, &type))
        return JS_IsExceptionPending(cx) ? false : jsb_fail_response_type(cx);
    if (type == "text")
        xhr->setResponseType(MinXmlHttpRequest::ResponseType::STRING);
    else if (type == "arraybuffer")
        xhr->setResponseType(MinXmlHttpRequest::ResponseType::ARRAY_BUFFER);
    else if (type == "json")
        xhr->setResponseType(MinXmlHttpRequest::ResponseType::JSON);
    return true;
}

bool jsbXhrGetWithCredentials(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JSB_XHR_GETTER_OR_FAIL("withCredentials");
    args.rval().setBoolean(xhr->getWithCredentials());
    return true;
}

bool jsbXhrSetWithCredentials(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JSB_XHR_SETTER_OR_FAIL("withCredentials");
    // Only booleans change the flag.
    if (value.isBoolean())
        xhr->setWithCredentials(value.toBoolean());
    return true;
}

bool jsbXhrGetTimeout(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JSB_XHR_GETTER_OR_FAIL("timeout");
    args.rval().set(long_long_to_jsval(cx, static_cast<long long>(xhr->getTimeout())));
    return true;
}

// Counts in milliseconds. A running watch compares with the new value on its next frame, but only
// send starts a watch.
bool jsbXhrSetTimeout(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JSB_XHR_SETTER_OR_FAIL("timeout");
    long long milliseconds = 0;
    // A value without a string form keeps the timeout there was.
    if (jsval_to_long_long(cx, value, &milliseconds))
        xhr->setTimeout(static_cast<uint64_t>(milliseconds));
    else
        JS_ClearPendingException(cx);
    return true;
}

bool jsbXhrGetReadyState(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JSB_XHR_GETTER_OR_FAIL("readyState");
    args.rval().setInt32(xhr->getReadyState());
    return true;
}

bool jsbXhrGetStatus(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JSB_XHR_GETTER_OR_FAIL("status");
    args.rval().setInt32(xhr->getStatus());
    return true;
}

bool jsbXhrGetStatusText(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JSB_XHR_GETTER_OR_FAIL("statusText");
    return jsbXhrSetString(cx, args.rval(), xhr->getStatusText());
}

// Always yields a string: text that cannot be converted becomes the empty one. jsbXhrGetResponse
// depends on this when it calls toString on the value.
void jsbXhrResponseText(JSContext* cx, MinXmlHttpRequest* xhr, JS::MutableHandleValue out)
{
    JS::Value text = std_string_to_jsval(cx, xhr->getBody());
    out.set(text.isString() ? text : JS_GetEmptyStringValue(cx));
}

bool jsbXhrGetResponseText(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JSB_XHR_GETTER_OR_FAIL("responseText");
    jsbXhrResponseText(cx, xhr, args.rval());
    return true;
}

bool jsbXhrGetResponseXML(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JSB_XHR_GETTER_OR_FAIL("responseXML");
    (void)xhr;
    args.rval().setNull();
    return true;
}

// Text is answered in any state, and is empty before the first response. The other types give null
// until the request is DONE without error. Buffers and parsed JSON are made anew on each read, so
// two reads give different objects.
bool jsbXhrGetResponse(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JSB_XHR_GETTER_OR_FAIL("response");
    if (xhr->getResponseType() == MinXmlHttpRequest::ResponseType::STRING) {
        jsbXhrResponseText(cx, xhr, args.rval());
        return true;
    }
    args.rval().setNull();
    if (xhr->getReadyState() != MinXmlHttpRequest::DONE || xhr->isError())
        return true;
    if (xhr->getResponseType() == MinXmlHttpRequest::ResponseType::ARRAY_BUFFER) {
        // Not the size of getData, which includes the trailing zero: for a body of 5 bytes the
        // vector holds 6 and the buffer gets 5.
        const uint32_t size = xhr->getDataSize();
        JS::RootedObject buffer(cx, JS::NewArrayBuffer(cx, size));
        if (!buffer)
            return false;
        if (size > 0) {
            JS::AutoCheckCannotGC nogc;
            bool shared = false;
            uint8_t* bytes = JS::GetArrayBufferData(buffer, &shared, nogc);
            std::memcpy(bytes, xhr->getData().data(), size);
        }
        args.rval().setObject(*buffer);
        return true;
    }
    JS::RootedValue text(cx);
    jsbXhrResponseText(cx, xhr, &text);
    JS::RootedString str(cx, text.toString());
    JS::RootedValue parsed(cx);
    if (JS_ParseJSON(cx, str, &parsed)) {
        args.rval().set(parsed);
    } else {
        // Text that is not valid JSON is answered as it came. The exception from parsing has to
        // go, because this native returns success.
        JS_ClearPendingException(cx);
        args.rval().set(text);
    }
    return true;
}

// The counts of 0 are only what each function's `length` shows; the natives check argc themselves.
// JS_FS_END must stay last, as it ends the list.
const JSFunctionSpec kJsbXhrFunctions[] = {
    JS_FN("open", jsbXhrOpen, 0, JSPROP_ENUMERATE | JSPROP_PERMANENT),
    JS_FN("abort", jsbXhrAbort, 0, JSPROP_ENUMERATE | JSPROP_PERMANENT),
    JS_FN("send", jsbXhrSend, 0, JSPROP_ENUMERATE | JSPROP_PERMANENT),
    JS_FN("setRequestHeader", jsbXhrSetRequestHeader, 0, JSPROP_ENUMERATE | JSPROP_PERMANENT),
    JS_FN("getAllResponseHeaders", jsbXhrGetAllResponseHeaders, 0, JSPROP_ENUMERATE | JSPROP_PERMANENT),
    JS_FN("getResponseHeader", jsbXhrGetResponseHeader, 0, JSPROP_ENUMERATE | JSPROP_PERMANENT),
    JS_FN("overrideMimeType", jsbXhrOverrideMimeType, 0, JSPROP_ENUMERATE | JSPROP_PERMANENT),
    // The core natives every bound reference-counted class shares.
    JS_FN("retain", js_engine_retain, 0, JSPROP_ENUMERATE | JSPROP_PERMANENT),
    JS_FN("release", js_engine_release, 0, JSPROP_ENUMERATE | JSPROP_PERMANENT), JS_FS_END};

constexpr unsigned kJsbXhrPropFlags = JSPROP_ENUMERATE | JSPROP_PERMANENT;

// Accessors placed on the prototype and shared by all instances. JS_PSG entries have no setter,
// and JS_PS_END must stay last.
const JSPropertySpec kJsbXhrProperties[] = {
    JS_PSGS("onloadstart", jsbXhrGetHandler<MinXmlHttpRequest::ONLOADSTART>,
            jsbXhrSetHandler<MinXmlHttpRequest::ONLOADSTART>, kJsbXhrPropFlags),
    JS_PSGS("onabort", jsbXhrGetHandler<MinXmlHttpRequest::ONABORT>,
            jsbXhrSetHandler<MinXmlHttpRequest::ONABORT>, kJsbXhrPropFlags),
    JS_PSGS("onerror", jsbXhrGetHandler<MinXmlHttpRequest::ONERROR>,
            jsbXhrSetHandler<MinXmlHttpRequest::ONERROR>, kJsbXhrPropFlags),
    JS_PSGS("onload", jsbXhrGetHandler<MinXmlHttpRequest::ONLOAD>,
            jsbXhrSetHandler<MinXmlHttpRequest::ONLOAD>, kJsbXhrPropFlags),
    JS_PSGS("onloadend", jsbXhrGetHandler<MinXmlHttpRequest::ONLOADEND>,
            jsbXhrSetHandler<MinXmlHttpRequest::ONLOADEND>, kJsbXhrPropFlags),
    JS_PSGS("ontimeout", jsbXhrGetHandler<MinXmlHttpRequest::ONTIMEOUT>,
            jsbXhrSetHandler<MinXmlHttpRequest::ONTIMEOUT>, kJsbXhrPropFlags),
    JS_PSGS("onreadystatechange", jsbXhrGetHandler<MinXmlHttpRequest::ONREADYSTATECHANGE>,
            jsbXhrSetHandler<MinXmlHttpRequest::ONREADYSTATECHANGE>, kJsbXhrPropFlags),
    JS_PSGS("responseType", jsbXhrGetResponseType, jsbXhrSetResponseType, kJsbXhrPropFlags),
    JS_PSGS("withCredentials", jsbXhrGetWithCredentials, jsbXhrSetWithCredentials, kJsbXhrPropFlags),
    JS_PSGS("timeout", jsbXhrGetTimeout, jsbXhrSetTimeout, kJsbXhrPropFlags),
    JS_PSG("readyState", jsbXhrGetReadyState, kJsbXhrPropFlags),
    JS_PSG("status", jsbXhrGetStatus, kJsbXhrPropFlags),
    JS_PSG("statusText", jsbXhrGetStatusText, kJsbXhrPropFlags),
    JS_PSG("responseText", jsbXhrGetResponseText, kJsbXhrPropFlags),
    JS_PSG("responseXML", jsbXhrGetResponseXML, kJsbXhrPropFlags),
    JS_PSG("response", jsbXhrGetResponse, kJsbXhrPropFlags),
    JS_PS_END};

} // namespace

// ---- [REGISTRATION] -----------------------------------------------------------------------------

bool js_constructor_MinXmlHttpRequest(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    // The class must have been registered first, since the prototype and JSClass come from that
    // record.
    js_type_class_t* typeClass = jsb_find_type_class(typeid(MinXmlHttpRequest).name());
    if (!typeClass)
        return jsb_fail_not_registered(cx, "XMLHttpRequest");
    JS::RootedObject proto(cx, typeClass->proto);
    JS::RootedObject jsobj(cx, JS_NewObjectWithGivenProto(cx, typeClass->jsclass, proto));
    if (!jsobj)
        return false;
    // The RefPtr owns the native until it is detached below, so a failure to make the proxy
    // destroys it on return.
    auto native = engine::RefPtr<MinXmlHttpRequest>::adopt(new (std::nothrow) MinXmlHttpRequest(cx));
    if (!native)
        return jsb_fail_out_of_memory(cx);
    // callScriptFunction finds the script object through this proxy; without one, no handler would
    // be called.
    js_proxy_t* proxy = jsb_new_proxy(native.get(), jsobj);
    if (!proxy)
        return jsb_fail_out_of_memory(cx);
    // Autoreleased, and the script object rooted for as long as the native object lives.
    jsb_ref_init(cx, proxy, native.detach(), "XMLHttpRequest");
    args.rval().setObject(*jsobj);
    return true;
}

void js_register_MinXmlHttpRequest(JSContext* cx, JS::HandleObject global)
{
    // A second registration stops here and keeps the existing class and prototype.
    if (jsb_find_type_class(typeid(MinXmlHttpRequest).name()))
        return;
    JSClass* jsclass = jsb_alloc_bound_class("XMLHttpRequest");
    if (!jsclass)
        return;
    JS::RootedObject proto(cx, JS_InitClass(cx, global, nullptr, jsclass, js_constructor_MinXmlHttpRequest, 0,
                                            kJsbXhrProperties, kJsbXhrFunctions, nullptr, nullptr));
    if (!proto) {
        jsb_report_pending_exception(cx);
        // Nothing has been registered yet at this point, so the class record still belongs to this
        // function and is freed here.
        std::free(jsclass);
        return;
    }
    // The registry owns the record from here, whatever the answer.
    jsb_register_class<MinXmlHttpRequest>(cx, jsclass, proto, nullptr);
}
