// HTTP responses as the client takes them from libcurl: every header line (status lines of
// interim, redirected and final responses, folded continuations, repeated fields) through the
// connection's header callback, then the body through its data callback in pieces, then the
// header text the client hands to the game, built as the client builds it.
#include <cstring>
#include <string>

#include "FuzzSupport.h"
#include "network/HttpAsynConnection.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using engine::network::HttpAsynConnection;
    HttpAsynConnection connection;
    const char* text = reinterpret_cast<const char*>(data);
    size_t pos = 0;
    bool inBody = false;
    // libcurl hands over one header line at a time, its line break included; a blank line ends
    // a header block, and the body follows the block of a final response.
    while (pos < size && !inBody) {
        const void* newline = std::memchr(text + pos, '\n', size - pos);
        const size_t end = newline ? static_cast<size_t>(static_cast<const char*>(newline) - text) + 1 : size;
        connection.didReceiveHeaderLine(text + pos, end - pos);
        const bool blank = end - pos <= 2 && (text[pos] == '\n' || text[pos] == '\r');
        pos = end;
        if (blank && connection.getResponseCode() >= 200)
            inBody = true;
    }
    size_t piece = 1;
    while (pos < size) {
        const size_t n = piece < size - pos ? piece : size - pos;
        if (!connection.didReceiveData(text + pos, n))
            break;
        pos += n;
        piece = piece * 2 + 1;
    }
    std::string headerText = "HTTP/1.1 " + std::to_string(connection.getResponseCode()) + " " +
                             connection.getStatusString() + "\n";
    for (const auto& field : connection.getResponseHeader())
        headerText += field.first + ": " + field.second + "\n";
    (void)connection.getResponseData().size();
    (void)HttpAsynConnection::localizedStringForStatusCode(connection.getResponseCode());
    return 0;
}
