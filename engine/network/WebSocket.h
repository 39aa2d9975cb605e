// WebSocket: the engine's client for one WebSocket connection over libwebsockets. Each socket
// owns a service thread that connects, services the connection and writes queued messages;
// every event reaches the delegate on the main thread, through the director's scheduler.
// Deliveries still queued when the socket is deleted are skipped, and after the delegate has
// seen onClose it hears nothing more from that socket.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "foundation/base/Ref.h"

struct lws;
struct lws_context;
struct lws_protocols;

namespace engine {

class EventListenerCustom;

namespace network {

class WsServiceThread;

class WebSocket {
public:
    // The numbers are visible to scripts.
    enum class State {
        CONNECTING = 0,
        OPEN = 1,
        CLOSING = 2,
        CLOSED = 3,
    };

    enum class ErrorCode {
        TIME_OUT = 0,
        CONNECT_FAILED = 1,
        UNKNOWN = 2,
    };

    struct Message {
        // For a received text message a zero byte follows the payload.
        char* bytes = nullptr;
        ssize_t len = 0;
        ssize_t issued = 0;
        bool isBinary = false;
        void* ext = nullptr;
    };

    class Delegate {
    public:
        virtual ~Delegate() {}
        virtual void onOpen(WebSocket* ws) = 0;
        // The message's bytes are valid only during the call.
        virtual void onMessage(WebSocket* ws, const Message& data) = 0;
        virtual void onClose(WebSocket* ws) = 0;
        virtual void onError(WebSocket* ws, const ErrorCode& error) = 0;
    };

    // Received messages larger than this close the connection; outgoing frames are at most
    // kFrameBytes long.
    static constexpr size_t kMaxMessageBytes = 16u * 1024u * 1024u;
    static constexpr size_t kFrameBytes = 65536;
    // The most the opening handshake's own texts (the path, the host twice and the protocols)
    // may take: the library builds the handshake in a buffer of 4096 bytes with its fixed
    // headers, and a longer one fails the connection after leaking what it had made. A longer
    // one fails as an unreachable server does, with one log line.
    static constexpr size_t kHandshakeTextBytes = 3584;
    // How long close() lets the queued messages and the peer's answer to the Close frame take.
    static constexpr int kCloseWaitSeconds = 5;

    // Main thread only.
    WebSocket();
    // Stops and joins the service thread when it still runs; queued messages are dropped.
    virtual ~WebSocket();

    // Parses the URL ("ws://" or "wss://"), builds the protocol table and starts the service
    // thread; always true, everything else is reported later. `caFilePath` names a PEM file
    // whose certificates are then the only trust anchors of a "wss://" connection; empty keeps
    // the system's anchors. Certificate and host name are checked either way.
    bool init(Delegate& delegate, const std::string& url, const std::vector<std::string>* protocols = nullptr,
              const std::string& caFilePath = "");

    // Queued only while OPEN; dropped otherwise.
    void send(const std::string& message);
    void send(const unsigned char* binaryMsg, unsigned int len);

    // Ends an open connection cleanly: what was sent before goes out, then a Close frame with the
    // normal code (1000); the connection ends when the peer answers it or kCloseWaitSeconds after
    // the call, whichever comes first, and onClose follows on the main thread. From the call on
    // the socket is CLOSING and drops what is sent; a later call does nothing. Before the
    // connection is open it stops connecting: onError, then onClose.
    void close();
    // Closes now and calls onClose before returning (nothing when already CLOSED).
    void closeAndWait();

    State getReadyState();

    const std::string& getHost() const { return _host; }
    int getPort() const { return _port; }
    const std::string& getPath() const { return _path; }
    bool isSecure() const { return _SSLConnection != 0; }

    // Internal: the service thread and the library callback.
    void onSubThreadStarted();
    bool onSubThreadLoop();
    void onSubThreadEnded();
    int onSocketCallback(struct lws* wsi, int reason, void* user, void* in, ssize_t len);

private:
    // Returns what the library callback returns: -1 once the Close frame is to go out.
    int onClientWritable();
    int onClientReceivedData(void* in, ssize_t len);
    void onConnectionOpened();
    void onConnectionError();
    void onConnectionClosed();
    void wakeService();
    // Queues `call` for the main thread; it runs only while the socket lives and the delegate
    // has not yet seen onClose. Calls run in the order they were queued, all that are waiting in
    // one scheduled call.
    void postToMain(std::function<void(WebSocket*)> call);
    // Main thread: runs the calls waiting in the inbox.
    void deliverInbox();

    std::mutex _readStateMutex;
    State _readyState = State::CONNECTING;
    std::string _host;
    int _port = 80;
    std::string _path;
    std::vector<char> _receivedData;
    std::unique_ptr<WsServiceThread> _wsHelper;
    struct lws* _wsInstance = nullptr;
    struct lws_context* _wsContext = nullptr;
    std::shared_ptr<std::atomic<bool>> _isDestroyed;
    Delegate* _delegate = nullptr;
    int _SSLConnection = 0;
    struct lws_protocols* _wsProtocols = nullptr;
    RefPtr<EventListenerCustom> _resetDirectorListener;

    std::string _caFilePath;
    std::string _joinedProtocols;
    std::string _hostHeader;
    // Guards the context pointer that other threads use to wake the service loop.
    std::mutex _wakeMutex;
    struct lws_context* _wakeContext = nullptr;
    // Calls for the main thread; a scheduled delivery is on its way whenever it is not empty.
    std::mutex _inboxMutex;
    std::vector<std::function<void(WebSocket*)>> _inbox;
    // Main thread only: the delegate has seen onClose.
    bool _closeDelivered = false;
    bool _tooLarge = false;
};

} // namespace network
} // namespace engine
