// WebSocket frames as the client receives them: a peer inside this program, on the loopback
// address only, accepts the client's connection, completes the opening handshake and then sends
// the input as raw bytes of the frame stream (text, binary, continuation, ping, close, any
// lengths and flags) before closing. The client reads them through libwebsockets into
// WebSocket's message assembly, and the delegate receives what comes out on the main thread.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/sha.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "../support/SafetyNet.h"
#include "FuzzSupport.h"
#include "director/Director.h"
#include "foundation/scheduler/Scheduler.h"
#include "network/WebSocket.h"

namespace {

int wsFuzzListener = -1;
int wsFuzzPort = 0;

class WsFuzzDelegate : public engine::network::WebSocket::Delegate {
public:
    void onOpen(engine::network::WebSocket*) override { opened = true; }
    void onMessage(engine::network::WebSocket*, const engine::network::WebSocket::Message& data) override
    {
        if (data.len < 0 || (data.len > 0 && !data.bytes))
            std::abort();
        if (data.len > 0) {
            volatile char sink = data.bytes[data.len - 1];
            (void)sink;
        }
        // Text arrives NUL-terminated for the readers that take it as a C string.
        if (!data.isBinary && data.bytes[data.len] != '\0') {
            std::fprintf(stderr, "websocket: text message not terminated\n");
            std::abort();
        }
        ++messages;
    }
    void onClose(engine::network::WebSocket*) override { closed = true; }
    void onError(engine::network::WebSocket*, const engine::network::WebSocket::ErrorCode&) override
    {
        failed = true;
    }
    bool opened = false;
    bool closed = false;
    bool failed = false;
    int messages = 0;
};

std::string wsFuzzBase64(const unsigned char* bytes, size_t length)
{
    static const char table[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < length; i += 3) {
        const unsigned v =
            (bytes[i] << 16) | (i + 1 < length ? bytes[i + 1] << 8 : 0) | (i + 2 < length ? bytes[i + 2] : 0);
        out += table[(v >> 18) & 63];
        out += table[(v >> 12) & 63];
        out += i + 1 < length ? table[(v >> 6) & 63] : '=';
        out += i + 2 < length ? table[v & 63] : '=';
    }
    return out;
}

std::string wsFuzzHeader(const std::string& request, const char* name)
{
    const size_t at = request.find(name);
    if (at == std::string::npos)
        return std::string();
    const size_t start = request.find_first_not_of(' ', at + std::strlen(name));
    const size_t end = request.find("\r\n", start);
    return start == std::string::npos || end == std::string::npos ? std::string()
                                                                  : request.substr(start, end - start);
}

bool wsFuzzSendAll(int fd, const void* data, size_t size)
{
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = send(fd, p, size, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// The peer's side of one connection: the handshake, then the input, then the end of the stream.
void wsFuzzServe(const uint8_t* data, size_t size)
{
    pollfd waiting = {wsFuzzListener, POLLIN, 0};
    if (poll(&waiting, 1, 3000) <= 0)
        return;
    const int fd = accept(wsFuzzListener, nullptr, nullptr);
    if (fd < 0)
        return;
    std::string request;
    char buffer[2048];
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 16384) {
        pollfd readable = {fd, POLLIN, 0};
        if (poll(&readable, 1, 3000) <= 0)
            break;
        const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            break;
        request.append(buffer, static_cast<size_t>(n));
    }
    const std::string key = wsFuzzHeader(request, "Sec-WebSocket-Key:");
    const std::string protocol = wsFuzzHeader(request, "Sec-WebSocket-Protocol:");
    const std::string accepted = key + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
    unsigned char digest[SHA_DIGEST_LENGTH];
    SHA1(reinterpret_cast<const unsigned char*>(accepted.data()), accepted.size(), digest);
    std::string response = "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                           "Sec-WebSocket-Accept: " +
                           wsFuzzBase64(digest, sizeof digest) + "\r\n";
    if (!protocol.empty())
        response += "Sec-WebSocket-Protocol: " + protocol.substr(0, protocol.find(',')) + "\r\n";
    response += "\r\n";
    if (wsFuzzSendAll(fd, response.data(), response.size()))
        wsFuzzSendAll(fd, data, size);
    shutdown(fd, SHUT_WR);
    // Whatever the client still sends (pongs, its close frame) is read and dropped until it
    // closes, so that it never sees a reset before it has read everything.
    for (;;) {
        pollfd readable = {fd, POLLIN, 0};
        if (poll(&readable, 1, 2000) <= 0 || recv(fd, buffer, sizeof buffer, 0) <= 0)
            break;
    }
    close(fd);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::initFiles();
    wsFuzzListener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (wsFuzzListener < 0 ||
        bind(wsFuzzListener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(wsFuzzListener, 4) != 0 ||
        getsockname(wsFuzzListener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        std::perror("websocket: loopback listener");
        std::abort();
    }
    wsFuzzPort = ntohs(address.sin_port);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    WsFuzzDelegate delegate;
    auto* socket = new engine::network::WebSocket();
    if (!socket->init(delegate, "ws://127.0.0.1:" + std::to_string(wsFuzzPort) + "/fuzz")) {
        delete socket;
        return 0;
    }
    std::thread peer(wsFuzzServe, data, size);
    engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
    // The close comes within a few updates; the limit is only the safety net.
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(test::kSafetyNetSeconds);
    while (!delegate.closed && std::chrono::steady_clock::now() < deadline) {
        scheduler->update(0.001f);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    peer.join();
    if (!delegate.closed) {
        std::fprintf(stderr, "websocket: awaited the connection's end for %.0f s after the peer closed it\n",
                     test::kSafetyNetSeconds);
        std::abort();
    }
    delete socket;
    scheduler->update(0.001f);
    fuzz::endInput();
    return 0;
}
