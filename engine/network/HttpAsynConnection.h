// HttpAsynConnection: one HTTP transfer for the HTTP client, performed over libcurl on the
// thread that calls startRequest, with what the transfer produced kept for the client to read
// afterwards: status code and reason text, header fields, body bytes, and the two kinds of
// error (a bad status, or a failed connection). Server trust is either libcurl's standard
// verification (system anchors and host name) or, when a certificate file is named, OpenSSL
// verification of the server's chain against that one certificate, host name included.
// Transfers made one after another on one thread can share an HttpTransferHandle, which keeps
// connections to the same host open between them.
#pragma once

#include <atomic>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "foundation/base/FreedMemory.h"

namespace engine {
namespace network {

// The request handed to a connection, in place of the platform's URL request object.
struct HttpURLRequest {
    std::string url;
    // Empty: no method is set and the transfer is a GET.
    std::string method;
    // Header fields in the order first set; setting a name again replaces its value.
    std::vector<std::pair<std::string, std::string>> headers;
    std::vector<char> body;
    bool hasBody = false;
    // Seconds the whole transfer, connection included, may last.
    int timeoutInterval = 30;
    // A transfer slower than this many bytes a second for lowSpeedSeconds fails as timed out.
    long lowSpeedBytesPerSecond = 64;
    int lowSpeedSeconds = 10;
    // Set from any thread, it ends the transfer within about a second.
    const std::atomic<bool>* cancelled = nullptr;

    void setValueForHTTPHeaderField(const std::string& value, const std::string& name);
};

struct HttpConnectionError {
    bool set = false;
    std::string domain;
    long code = 0;
    std::string localizedDescription;
};

// A libcurl handle kept for the transfers one thread makes one after another: its connection
// cache keeps a connection open after a transfer, and the next transfer to the same host and
// port goes over it instead of connecting again. Connections whose trust was anchored on a
// certificate file are never kept. Used by one thread at a time.
class HttpTransferHandle {
public:
    HttpTransferHandle() = default;
    ~HttpTransferHandle();
    HttpTransferHandle(const HttpTransferHandle&) = delete;
    HttpTransferHandle& operator=(const HttpTransferHandle&) = delete;

private:
    friend class HttpAsynConnection;
    // The libcurl easy handle, made by the first transfer.
    void* _curl = nullptr;
};

class HttpAsynConnection {
public:
    // Bodies larger than this end the transfer as a failed connection, so a peer cannot make the
    // client hold an unbounded amount of memory.
    static constexpr size_t kMaxResponseBytes = 16u * 1024u * 1024u;
    static constexpr size_t kMaxHeaderBytes = 256u * 1024u;
    // What the bodies of all transfers and of the responses that hold them may take together;
    // a transfer that would pass it fails as a failed connection.
    static constexpr size_t kDefaultMaxBytesInFlight = 256u * 1024u * 1024u;

    static void setMaxBytesInFlight(size_t bytes);
    static size_t getMaxBytesInFlight();
    static size_t getBytesInFlight();
    // Gives back bytes a response held (see HttpResponse::holdBudgetBytes).
    static void returnBytesInFlight(size_t bytes);

    HttpAsynConnection() = default;
    // Gives back the budget of a body nobody took over.
    ~HttpAsynConnection();
    HttpAsynConnection(const HttpAsynConnection&) = delete;
    HttpAsynConnection& operator=(const HttpAsynConnection&) = delete;

    void setSrcURL(const std::string& url) { _srcURL = url; }
    const std::string& getSrcURL() const { return _srcURL; }
    // Name (without extension) of a DER certificate resource that server trust is anchored on;
    // empty for the standard evaluation.
    void setSslFile(const std::string& name) { _sslFile = name; }
    const std::string& getSslFile() const { return _sslFile; }
    // Where that resource was found (resolved on the main thread, since the file utilities are
    // not for worker threads); empty when it was not, which makes every evaluation fail.
    void setSslAnchorPath(const std::string& path) { _sslAnchorPath = path; }

    // Performs the whole transfer before returning; finished is true afterwards. With a handle,
    // the transfer goes over it (and may reuse a connection an earlier transfer left open);
    // without one it has a handle and a connection of its own.
    void startRequest(const HttpURLRequest& request, HttpTransferHandle* handle = nullptr);

    bool isFinished() const { return _finish; }
    int getResponseCode() const { return _responseCode; }
    const std::string& getStatusString() const { return _statusString; }
    // Header fields of the last response, in the order they arrived; repeated names are joined
    // with ", " into the first field of that name.
    const std::vector<std::pair<std::string, std::string>>& getResponseHeader() const
    {
        return _responseHeader;
    }
    // The body, in a mapping of its own: gathered on a worker thread, it would stay in the
    // thread's arena once freed (foundation/base/FreedMemory.h).
    const MappedBytes& getResponseData() const { return _responseData; }
    MappedBytes& responseData() { return _responseData; }
    // Hands the budget the body holds to whoever takes the body; returns its size in bytes.
    size_t takeBudgetBytes()
    {
        const size_t bytes = _budgetBytes;
        _budgetBytes = 0;
        return bytes;
    }
    int getDataTime() const { return _getDataTime; }
    const HttpConnectionError& getResponseError() const { return _responseError; }
    const HttpConnectionError& getConnError() const { return _connError; }

    // The reason phrase this layer reports for a status code ("OK" for 200).
    static std::string localizedStringForStatusCode(int code);

    // Internal: libcurl callbacks.
    void didReceiveHeaderLine(const char* data, size_t length);
    bool didReceiveData(const char* data, size_t length);
    bool isCancelled() const { return _cancelled && _cancelled->load(); }

private:
    void didReceiveResponse(int code);
    void didFailWithError(long code, const std::string& description);

    std::string _srcURL;
    std::string _sslFile;
    std::string _sslAnchorPath;
    std::vector<std::pair<std::string, std::string>> _responseHeader;
    MappedBytes _responseData;
    int _getDataTime = 0;
    int _responseCode = 0;
    std::string _statusString;
    HttpConnectionError _responseError;
    HttpConnectionError _connError;
    bool _finish = false;
    bool _tooLarge = false;
    bool _overBudget = false;
    size_t _budgetBytes = 0;
    const std::atomic<bool>* _cancelled = nullptr;
    size_t _headerBytes = 0;
    // Header fields as they arrive, before the status line of a later response resets them.
    std::vector<std::pair<std::string, std::string>> _pendingHeader;
    int _pendingCode = 0;
};

} // namespace network
} // namespace engine
