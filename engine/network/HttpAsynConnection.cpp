// The HTTP client's platform URL connection over libcurl (see HttpAsynConnection.h). An easy
// handle per transfer, or the one a transfer handle keeps (reset after each transfer, which
// keeps its connection cache); cookies that servers set live in one process-wide libcurl share,
// which stands in for the platform's shared cookie storage.
#include "network/HttpAsynConnection.h"

#include <curl/curl.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <strings.h>

namespace engine {
namespace network {

namespace {

// ---- [Shared cookie storage] --------------------------------------------------------------------

std::mutex s_httpConnShareMutexes[CURL_LOCK_DATA_LAST];

void httpConnShareLock(CURL*, curl_lock_data data, curl_lock_access, void*)
{
    s_httpConnShareMutexes[data].lock();
}

void httpConnShareUnlock(CURL*, curl_lock_data data, void*)
{
    s_httpConnShareMutexes[data].unlock();
}

CURLSH* httpConnCookieShare()
{
    static CURLSH* share = [] {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        CURLSH* created = curl_share_init();
        if (created) {
            curl_share_setopt(created, CURLSHOPT_LOCKFUNC, httpConnShareLock);
            curl_share_setopt(created, CURLSHOPT_UNLOCKFUNC, httpConnShareUnlock);
            curl_share_setopt(created, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
        }
        return created;
    }();
    return share;
}

// ---- [libcurl callbacks] ------------------------------------------------------------------------

size_t httpConnWriteBody(char* data, size_t size, size_t count, void* user)
{
    auto* connection = static_cast<HttpAsynConnection*>(user);
    const size_t length = size * count;
    return connection->didReceiveData(data, length) ? length : 0;
}

// Called about once a second even while no byte moves, so a cancel ends a stalled transfer too.
int httpConnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<HttpAsynConnection*>(user)->isCancelled() ? 1 : 0;
}

std::atomic<size_t> s_httpConnMaxBytesInFlight{HttpAsynConnection::kDefaultMaxBytesInFlight};
std::atomic<size_t> s_httpConnBytesInFlight{0};

size_t httpConnWriteHeader(char* data, size_t size, size_t count, void* user)
{
    auto* connection = static_cast<HttpAsynConnection*>(user);
    const size_t length = size * count;
    connection->didReceiveHeaderLine(data, length);
    return length;
}

// Makes the one certificate the only trust anchor of the handshake. An anchor that cannot be
// loaded leaves an empty store, so the evaluation fails and the transfer ends with an error.
CURLcode httpConnAnchorTrust(CURL*, void* sslContext, void* user)
{
    const auto* path = static_cast<const std::string*>(user);
    X509_STORE* store = X509_STORE_new();
    if (!store)
        return CURLE_OUT_OF_MEMORY;
    FILE* file = path->empty() ? nullptr : std::fopen(path->c_str(), "rb");
    if (file) {
        X509* certificate = d2i_X509_fp(file, nullptr);
        std::fclose(file);
        if (certificate) {
            X509_STORE_add_cert(store, certificate);
            X509_free(certificate);
        }
    }
    // The anchor may be an intermediate or the server's own certificate, as with the platform's
    // anchor certificates; the chain ends wherever it meets it.
    X509_STORE_set_flags(store, X509_V_FLAG_PARTIAL_CHAIN);
    SSL_CTX_set_cert_store(static_cast<SSL_CTX*>(sslContext), store);
    return CURLE_OK;
}

std::string httpConnErrorText(CURLcode code)
{
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return "A server with the specified hostname could not be found.";
    case CURLE_COULDNT_CONNECT:
        return "Could not connect to the server.";
    case CURLE_OPERATION_TIMEDOUT:
        return "The request timed out.";
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
        return "unsupported URL";
    case CURLE_TOO_MANY_REDIRECTS:
        return "too many HTTP redirects";
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
        return "An SSL error has occurred and a secure connection to the server cannot be made.";
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
        return "The network connection was lost.";
    case CURLE_WRITE_ERROR:
        return "The response is too large.";
    case CURLE_OUT_OF_MEMORY:
        return "Out of memory.";
    case CURLE_ABORTED_BY_CALLBACK:
        return "cancelled";
    default:
        return curl_easy_strerror(code);
    }
}

bool httpConnHasNewline(const std::string& text)
{
    return text.find_first_of("\r\n") != std::string::npos;
}

} // namespace

// ---- [Budget of bytes in flight] ----------------------------------------------------------------

void HttpAsynConnection::setMaxBytesInFlight(size_t bytes)
{
    s_httpConnMaxBytesInFlight.store(bytes);
}

size_t HttpAsynConnection::getMaxBytesInFlight()
{
    return s_httpConnMaxBytesInFlight.load();
}

size_t HttpAsynConnection::getBytesInFlight()
{
    return s_httpConnBytesInFlight.load();
}

void HttpAsynConnection::returnBytesInFlight(size_t bytes)
{
    if (bytes)
        s_httpConnBytesInFlight.fetch_sub(bytes);
}

HttpAsynConnection::~HttpAsynConnection()
{
    returnBytesInFlight(_budgetBytes);
}

HttpTransferHandle::~HttpTransferHandle()
{
    if (_curl)
        curl_easy_cleanup(static_cast<CURL*>(_curl));
}

// ---- [The connection] ---------------------------------------------------------------------------

void HttpURLRequest::setValueForHTTPHeaderField(const std::string& value, const std::string& name)
{
    for (auto& field : headers) {
        if (strcasecmp(field.first.c_str(), name.c_str()) == 0) {
            field.second = value;
            return;
        }
    }
    headers.emplace_back(name, value);
}

std::string HttpAsynConnection::localizedStringForStatusCode(int code)
{
    struct Phrase {
        int code;
        const char* text;
    };
    static const Phrase phrases[] = {
        {100, "continue"},
        {101, "switching protocols"},
        {200, "OK"},
        {201, "created"},
        {202, "accepted"},
        {203, "non-authoritative information"},
        {204, "no content"},
        {205, "reset content"},
        {206, "partial content"},
        {300, "multiple choices"},
        {301, "moved permanently"},
        {302, "found"},
        {303, "see other"},
        {304, "not modified"},
        {305, "needs proxy"},
        {307, "temporarily redirected"},
        {308, "permanent redirect"},
        {400, "bad request"},
        {401, "unauthorized"},
        {402, "payment required"},
        {403, "forbidden"},
        {404, "not found"},
        {405, "method not allowed"},
        {406, "unacceptable"},
        {407, "proxy authentication required"},
        {408, "request timed out"},
        {409, "conflict"},
        {410, "no longer exists"},
        {411, "length required"},
        {412, "precondition failed"},
        {413, "request too large"},
        {414, "requested URL too long"},
        {415, "unsupported media type"},
        {416, "requested range not satisfiable"},
        {417, "expectation failed"},
        {429, "too many requests"},
        {500, "internal server error"},
        {501, "unimplemented"},
        {502, "bad gateway"},
        {503, "service unavailable"},
        {504, "gateway timed out"},
        {505, "unsupported version"},
    };
    for (const auto& phrase : phrases) {
        if (phrase.code == code)
            return phrase.text;
    }
    if (code >= 100 && code < 200)
        return "informational";
    if (code >= 200 && code < 300)
        return "success";
    if (code >= 300 && code < 400)
        return "redirected";
    if (code >= 400 && code < 500)
        return "client error";
    return "server error";
}

void HttpAsynConnection::didReceiveHeaderLine(const char* data, size_t length)
{
    _headerBytes += length;
    if (_headerBytes > kMaxHeaderBytes)
        return;
    std::string line(data, length);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    if (line.compare(0, 5, "HTTP/") == 0) {
        // A new response (after a redirect or an interim 1xx) starts over.
        _pendingHeader.clear();
        _pendingCode = 0;
        const size_t space = line.find(' ');
        if (space != std::string::npos)
            _pendingCode = std::atoi(line.c_str() + space + 1);
        return;
    }
    if (line.empty()) {
        if (_pendingCode >= 200)
            didReceiveResponse(_pendingCode);
        return;
    }
    if (line[0] == ' ' || line[0] == '\t') {
        // An obsolete folded continuation belongs to the field before it; one of blanks only
        // adds nothing.
        const size_t text = line.find_first_not_of(" \t");
        if (!_pendingHeader.empty() && text != std::string::npos)
            _pendingHeader.back().second += " " + line.substr(text);
        return;
    }
    const size_t colon = line.find(':');
    if (colon == std::string::npos)
        return;
    std::string name = line.substr(0, colon);
    size_t start = line.find_first_not_of(" \t", colon + 1);
    std::string value = start == std::string::npos ? std::string() : line.substr(start);
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t'))
        value.pop_back();
    for (auto& field : _pendingHeader) {
        if (strcasecmp(field.first.c_str(), name.c_str()) == 0) {
            field.second += ", " + value;
            return;
        }
    }
    _pendingHeader.emplace_back(std::move(name), std::move(value));
}

void HttpAsynConnection::didReceiveResponse(int code)
{
    _responseHeader = _pendingHeader;
    _responseCode = code;
    _statusString = localizedStringForStatusCode(code);
    _responseError = HttpConnectionError();
    if (code < 200 || code >= 300) {
        _responseError.set = true;
        _responseError.domain = "CCBackendDomain";
        _responseError.code = code;
        _responseError.localizedDescription = "Bad HTTP Response Code";
    }
    _responseData.clear();
    returnBytesInFlight(takeBudgetBytes());
}

bool HttpAsynConnection::didReceiveData(const char* data, size_t length)
{
    if (_responseData.size() + length > kMaxResponseBytes) {
        _tooLarge = true;
        return false;
    }
    const size_t before = s_httpConnBytesInFlight.fetch_add(length);
    if (before + length > s_httpConnMaxBytesInFlight.load()) {
        s_httpConnBytesInFlight.fetch_sub(length);
        _overBudget = true;
        return false;
    }
    if (!_responseData.append(data, length)) {
        s_httpConnBytesInFlight.fetch_sub(length);
        _tooLarge = true;
        return false;
    }
    _budgetBytes += length;
    ++_getDataTime;
    return true;
}

void HttpAsynConnection::didFailWithError(long code, const std::string& description)
{
    _connError.set = true;
    _connError.domain = "NSURLErrorDomain";
    _connError.code = code;
    _connError.localizedDescription = description;
    _finish = true;
}

void HttpAsynConnection::startRequest(const HttpURLRequest& request, HttpTransferHandle* kept)
{
    _finish = false;
    _responseData.clear();
    returnBytesInFlight(takeBudgetBytes());
    _getDataTime = 0;
    _responseError = HttpConnectionError();
    _connError = HttpConnectionError();
    _responseHeader.clear();
    _pendingHeader.clear();
    _pendingCode = 0;
    _headerBytes = 0;
    _tooLarge = false;
    _overBudget = false;
    _cancelled = request.cancelled;

    CURL* handle = kept && kept->_curl ? static_cast<CURL*>(kept->_curl) : curl_easy_init();
    if (kept)
        kept->_curl = handle;
    CURLSH* share = httpConnCookieShare();
    if (!handle) {
        didFailWithError(CURLE_FAILED_INIT, httpConnErrorText(CURLE_OUT_OF_MEMORY));
        return;
    }
    curl_easy_setopt(handle, CURLOPT_URL, request.url.c_str());
    // Only web transfers, also after redirects: a URL from outside must not reach files or
    // other protocols.
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(handle, CURLOPT_MAXREDIRS, 16L);
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(handle, CURLOPT_ACCEPT_ENCODING, "");
    if (share) {
        curl_easy_setopt(handle, CURLOPT_SHARE, share);
        curl_easy_setopt(handle, CURLOPT_COOKIEFILE, "");
    }
    // The time-out interval bounds the whole transfer, and a peer that sends a byte now and then
    // is ended by the low-speed limit well before that.
    const long timeout = std::max(1, request.timeoutInterval);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, timeout);
    curl_easy_setopt(handle, CURLOPT_TIMEOUT, timeout);
    if (request.lowSpeedBytesPerSecond > 0 && request.lowSpeedSeconds > 0) {
        curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, request.lowSpeedBytesPerSecond);
        curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, static_cast<long>(request.lowSpeedSeconds));
    }
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, httpConnProgress);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, this);

    if (request.method == "POST") {
        curl_easy_setopt(handle, CURLOPT_POST, 1L);
    } else if (request.method == "PUT" || request.method == "DELETE") {
        curl_easy_setopt(handle, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    }
    if (request.hasBody) {
        curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
        curl_easy_setopt(handle, CURLOPT_POSTFIELDS, request.body.data());
    } else if (request.method == "POST") {
        curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(0));
        curl_easy_setopt(handle, CURLOPT_POSTFIELDS, "");
    }

    curl_slist* headerList = nullptr;
    for (const auto& field : request.headers) {
        // A line break would start a header of the caller's making in the request.
        if (httpConnHasNewline(field.first) || httpConnHasNewline(field.second) || field.first.empty())
            continue;
        // libcurl drops a header written as "Name:" and sends "Name;" as one without a value.
        std::string line = field.second.empty() ? field.first + ";" : field.first + ":" + field.second;
        headerList = curl_slist_append(headerList, line.c_str());
    }
    if (headerList)
        curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headerList);

    std::string anchorPath;
    if (!_sslFile.empty()) {
        anchorPath = _sslAnchorPath;
        curl_easy_setopt(handle, CURLOPT_CA_CACHE_TIMEOUT, 0L);
        curl_easy_setopt(handle, CURLOPT_SSL_CTX_FUNCTION, httpConnAnchorTrust);
        curl_easy_setopt(handle, CURLOPT_SSL_CTX_DATA, &anchorPath);
        // libcurl does not tell connections or TLS sessions apart by the trust callback, and a
        // resumed session skips the evaluation: this transfer neither takes nor leaves an open
        // connection or a session that a transfer with other trust could pick up.
        curl_easy_setopt(handle, CURLOPT_FRESH_CONNECT, 1L);
        curl_easy_setopt(handle, CURLOPT_FORBID_REUSE, 1L);
        curl_easy_setopt(handle, CURLOPT_SSL_SESSIONID_CACHE, 0L);
    }

    curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, httpConnWriteHeader);
    curl_easy_setopt(handle, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, httpConnWriteBody);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, this);

    const CURLcode result = curl_easy_perform(handle);
    if (result != CURLE_OK) {
        std::string text = httpConnErrorText(result);
        if (_tooLarge)
            text = httpConnErrorText(CURLE_WRITE_ERROR);
        else if (_overBudget)
            text = "Too many response bytes are in flight.";
        didFailWithError(result, text);
        // A failed transfer keeps no body, so its budget goes back at once.
        _responseData.clear();
        returnBytesInFlight(takeBudgetBytes());
    } else {
        if (_responseCode == 0) {
            // A response without a final header block (HTTP/0.9 style) still has a status.
            long code = 0;
            curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &code);
            MappedBytes body;
            body.swap(_responseData);
            const size_t budget = takeBudgetBytes();
            didReceiveResponse(static_cast<int>(code));
            _responseData.swap(body);
            _budgetBytes = budget;
        }
        _finish = true;
    }
    curl_slist_free_all(headerList);
    if (kept) {
        // Every option goes back to its default, so the handle points at nothing of this
        // transfer (header list, body, callbacks' data); open connections stay in its cache.
        // The reset would drop the queued cookie file's name without freeing it: it goes first.
        curl_easy_setopt(handle, CURLOPT_COOKIEFILE, static_cast<char*>(nullptr));
        curl_easy_reset(handle);
    } else {
        curl_easy_cleanup(handle);
    }
}

} // namespace network
} // namespace engine
