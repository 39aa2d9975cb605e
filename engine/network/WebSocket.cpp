// The WebSocket client over libwebsockets: URL parsing, the service thread, the library
// callback, fragmented sending and receiving, and the main-thread deliveries.
//
// Sections: [Service thread and outgoing queue] [Construction, init and teardown] [Sending]
// [Service thread] [Receiving] [Writing]
#include "network/WebSocket.h"

#include <libwebsockets.h>

#include <cstdlib>
#include <cstring>
#include <list>
#include <thread>

#include "foundation/base/FrameServices.h"
#include "foundation/base/Log.h"
#include "foundation/events/EventDispatcher.h"
#include "foundation/events/EventListenerCustom.h"
#include "foundation/scheduler/Scheduler.h"

namespace engine {
namespace network {

// ---- [Service thread and outgoing queue] --------------------------------------------------------

struct WsOutgoingFrame {
    unsigned char* payload = nullptr;
    size_t payloadLength = 0;
    size_t frameLength = 0;
    std::vector<unsigned char> buffer;
};

// The end of close()'s wait: a timer of the library, run on the service thread, that stops the
// service loop.
struct WsCloseWait {
    lws_sorted_usec_list_t timer; // first: the library hands back a pointer to it
    std::atomic<bool>* quit = nullptr;
    struct lws_context* context = nullptr;
};

// Owns its message, the message's bytes and the frame being written from them.
struct WsOutgoingMessage {
    WsOutgoingMessage() = default;
    WsOutgoingMessage(const WsOutgoingMessage&) = delete;
    WsOutgoingMessage& operator=(const WsOutgoingMessage&) = delete;
    ~WsOutgoingMessage()
    {
        if (!obj)
            return;
        std::free(obj->bytes);
        delete static_cast<WsOutgoingFrame*>(obj->ext);
        delete obj;
    }

    unsigned int id = 0;
    unsigned int what = 0; // 0 text, 1 binary
    WebSocket::Message* obj = nullptr;
};

class WsServiceThread {
public:
    explicit WsServiceThread(WebSocket* socket) : _ws(socket) {}
    ~WsServiceThread() { joinThread(); }

    void start()
    {
        _thread = std::thread([this] { run(); });
    }

    void joinThread()
    {
        if (_thread.joinable() && _thread.get_id() != std::this_thread::get_id())
            _thread.join();
    }

    void run()
    {
        _ws->onSubThreadStarted();
        while (!_quit.load()) {
            if (_ws->onSubThreadLoop())
                break;
        }
        _ws->onSubThreadEnded();
    }

    std::list<std::unique_ptr<WsOutgoingMessage>> _queue;
    std::mutex _queueMutex;
    std::thread _thread;
    WebSocket* _ws;
    std::atomic<bool> _quit{false};
    // close() asked for the closing handshake; set together with the CLOSING state.
    std::atomic<bool> _closing{false};
    // Service thread only: the close wait's timer runs, the Close frame is with the library.
    bool _closeWaitStarted = false;
    bool _closeFrameGiven = false;
    WsCloseWait _closeWait{};
};

namespace {

std::atomic<unsigned int> s_wsMessageIds{1};

int wsLibraryCallback(struct lws* wsi, enum lws_callback_reasons reason, void* user, void* in, size_t len)
{
    if (!wsi)
        return 0;
    struct lws_context* context = lws_get_context(wsi);
    auto* socket = context ? static_cast<WebSocket*>(lws_context_user(context)) : nullptr;
    if (!socket)
        return 0;
    return socket->onSocketCallback(wsi, static_cast<int>(reason), user, in, static_cast<ssize_t>(len));
}

void wsDiscardLogLine(int, const char*) {}

void wsCloseWaitOver(lws_sorted_usec_list_t* timer)
{
    auto* wait = reinterpret_cast<WsCloseWait*>(timer);
    wait->quit->store(true);
    // Timers run before the service call's wait, which would not end before the next event.
    lws_cancel_service(wait->context);
}

} // namespace

// ---- [Construction, init and teardown] ----------------------------------------------------------

WebSocket::WebSocket() : _isDestroyed(std::make_shared<std::atomic<bool>>(false))
{
    _receivedData.reserve(4096);
    if (EventDispatcher* dispatcher = FrameServices::getEventDispatcher()) {
        std::shared_ptr<std::atomic<bool>> destroyed = _isDestroyed;
        _resetDirectorListener =
            dispatcher->addCustomEventListener(FrameServices::EVENT_RESET, [this, destroyed](EventCustom*) {
                if (!destroyed->load())
                    closeAndWait();
            });
    }
}

WebSocket::~WebSocket()
{
    if (_wsHelper) {
        // An owner may drop a socket whose thread still runs: stop it first, so nothing it does
        // can reach freed memory.
        _wsHelper->_quit.store(true);
        wakeService();
        // Joined while the helper is still reachable: the thread's last steps go through it.
        _wsHelper->joinThread();
        _wsHelper.reset();
    }
    if (_wsProtocols) {
        for (int i = 0; _wsProtocols[i].callback != nullptr; ++i)
            delete[] _wsProtocols[i].name;
        delete[] _wsProtocols;
    }
    if (_resetDirectorListener) {
        if (EventDispatcher* dispatcher = FrameServices::getEventDispatcher())
            dispatcher->removeEventListener(_resetDirectorListener);
    }
    _isDestroyed->store(true);
}

bool WebSocket::init(Delegate& delegate, const std::string& url, const std::vector<std::string>* protocols,
                     const std::string& caFilePath)
{
    _delegate = &delegate;
    _caFilePath = caFilePath;

    std::string rest = url;
    if (rest.compare(0, 5, "ws://") == 0) {
        rest.erase(0, 5);
    } else if (rest.compare(0, 6, "wss://") == 0) {
        rest.erase(0, 6);
        _SSLConnection = 1;
    }
    const size_t colon = rest.find(':');
    const size_t slash = rest.find('/');
    if (colon != std::string::npos)
        _port = std::atoi(rest.c_str() + colon + 1);
    else
        _port = _SSLConnection ? 443 : 80;
    _path = slash != std::string::npos ? "/" + rest.substr(slash + 1) : "/";
    _host = rest.substr(0, colon != std::string::npos ? colon : slash);

    const size_t count = (protocols && !protocols->empty()) ? protocols->size() : 1;
    _wsProtocols = new lws_protocols[count + 1];
    std::memset(_wsProtocols, 0, sizeof(lws_protocols) * (count + 1));
    for (size_t i = 0; i < count; ++i) {
        const std::string name = (protocols && !protocols->empty()) ? (*protocols)[i] : "default-protocol";
        char* copy = new char[std::max<size_t>(name.size() + 1, 20)];
        std::memcpy(copy, name.c_str(), name.size() + 1);
        _wsProtocols[i].name = copy;
        _wsProtocols[i].callback = wsLibraryCallback;
        _wsProtocols[i].per_session_data_size = 0;
        _wsProtocols[i].rx_buffer_size = kFrameBytes;
    }

    _wsHelper = std::make_unique<WsServiceThread>(this);
    _wsHelper->start();
    return true;
}

// ---- [Sending] ----------------------------------------------------------------------------------

void WebSocket::send(const std::string& message)
{
    if (getReadyState() != State::OPEN || !_wsHelper)
        return;
    auto outgoing = std::make_unique<WsOutgoingMessage>();
    Message* data = outgoing->obj = new Message();
    data->bytes = static_cast<char*>(std::malloc(message.size() + 1));
    if (!data->bytes)
        return;
    std::memcpy(data->bytes, message.data(), message.size());
    data->bytes[message.size()] = '\0';
    data->len = static_cast<ssize_t>(message.size());
    outgoing->id = s_wsMessageIds.fetch_add(1);
    outgoing->what = 0;
    {
        std::lock_guard<std::mutex> lock(_wsHelper->_queueMutex);
        _wsHelper->_queue.push_back(std::move(outgoing));
    }
    wakeService();
}

void WebSocket::send(const unsigned char* binaryMsg, unsigned int len)
{
    if (getReadyState() != State::OPEN || !_wsHelper)
        return;
    auto outgoing = std::make_unique<WsOutgoingMessage>();
    Message* data = outgoing->obj = new Message();
    data->bytes = static_cast<char*>(std::malloc(len == 0 ? 1 : len));
    if (!data->bytes)
        return;
    if (len == 0)
        data->bytes[0] = '\0';
    else
        std::memcpy(data->bytes, binaryMsg, len);
    data->len = static_cast<ssize_t>(len);
    outgoing->id = s_wsMessageIds.fetch_add(1);
    outgoing->what = 1;
    {
        std::lock_guard<std::mutex> lock(_wsHelper->_queueMutex);
        _wsHelper->_queue.push_back(std::move(outgoing));
    }
    wakeService();
}

void WebSocket::close()
{
    if (!_wsHelper)
        return;
    {
        std::lock_guard<std::mutex> lock(_readStateMutex);
        switch (_readyState) {
        case State::OPEN:
            // The service thread sends the queue, then the Close frame, and waits for the answer.
            _wsHelper->_closing.store(true);
            _readyState = State::CLOSING;
            break;
        case State::CONNECTING:
            // Nothing to say goodbye on yet: the loop stops, and the library reports the
            // connection it gives up as failed.
            _wsHelper->_quit.store(true);
            break;
        case State::CLOSING:
        case State::CLOSED:
            // Closing already, by an earlier call or after a failed connection.
            return;
        }
    }
    wakeService();
}

void WebSocket::closeAndWait()
{
    {
        std::lock_guard<std::mutex> lock(_readStateMutex);
        if (_readyState == State::CLOSED)
            return;
        _readyState = State::CLOSED;
    }
    if (_wsHelper) {
        _wsHelper->_quit.store(true);
        wakeService();
        _wsHelper->joinThread();
    }
    _closeDelivered = true;
    if (_delegate)
        _delegate->onClose(this);
}

WebSocket::State WebSocket::getReadyState()
{
    std::lock_guard<std::mutex> lock(_readStateMutex);
    return _readyState;
}

void WebSocket::wakeService()
{
    std::lock_guard<std::mutex> lock(_wakeMutex);
    if (_wakeContext)
        lws_cancel_service(_wakeContext);
}

void WebSocket::postToMain(std::function<void(WebSocket*)> call)
{
    Scheduler* scheduler = FrameServices::getScheduler();
    if (!scheduler)
        return;
    bool schedule = false;
    {
        std::lock_guard<std::mutex> lock(_inboxMutex);
        schedule = _inbox.empty();
        _inbox.push_back(std::move(call));
    }
    // One scheduled call per batch: messages that arrive while the main thread is busy go out
    // together in the next update instead of one scheduler entry each.
    if (schedule) {
        std::shared_ptr<std::atomic<bool>> destroyed = _isDestroyed;
        scheduler->performFunctionInMainThread([this, destroyed] {
            if (!destroyed->load())
                deliverInbox();
        });
    }
}

void WebSocket::deliverInbox()
{
    std::vector<std::function<void(WebSocket*)>> calls;
    {
        std::lock_guard<std::mutex> lock(_inboxMutex);
        calls.swap(_inbox);
    }
    // A delegate may delete the socket from any of the calls: the flag, shared with the calls'
    // owner, tells; nothing of the socket is touched after that.
    std::shared_ptr<std::atomic<bool>> destroyed = _isDestroyed;
    for (auto& call : calls) {
        if (destroyed->load() || _closeDelivered)
            return;
        call(this);
    }
}

// ---- [Service thread] ---------------------------------------------------------------------------

void WebSocket::onSubThreadStarted()
{
    struct lws_context_creation_info info;
    std::memset(&info, 0, sizeof(info));
    info.port = CONTEXT_PORT_NO_LISTEN;
    info.protocols = _wsProtocols;
    // No extension is offered: the library's permessage-deflate support aborts the process on
    // ordinary sequences of messages and corrupts traffic with some servers.
    info.extensions = nullptr;
    info.gid = -1;
    info.uid = -1;
    // The client TLS context is made only for connections that need it.
    info.options = _SSLConnection ? LWS_SERVER_OPTION_DO_SSL_GLOBAL_INIT : 0;
    info.user = this;
    if (_SSLConnection && !_caFilePath.empty()) {
        info.client_ssl_ca_filepath = _caFilePath.c_str();
        info.options |= LWS_SERVER_OPTION_DISABLE_OS_CA_CERTS;
    }
    lws_set_log_level(967, wsDiscardLogLine);

    _wsContext = lws_create_context(&info);
    if (!_wsContext)
        return;
    {
        std::lock_guard<std::mutex> lock(_wakeMutex);
        _wakeContext = _wsContext;
    }
    {
        std::lock_guard<std::mutex> lock(_readStateMutex);
        _readyState = State::CONNECTING;
    }
    _joinedProtocols.clear();
    for (int i = 0; _wsProtocols[i].callback != nullptr; ++i) {
        if (!_joinedProtocols.empty())
            _joinedProtocols += ", ";
        _joinedProtocols += _wsProtocols[i].name;
    }
    _hostHeader = _host + ":" + std::to_string(_port);
    if (_path.size() + 2 * _hostHeader.size() + _joinedProtocols.size() > kHandshakeTextBytes) {
        log("WebSocket: the opening handshake would be longer than the %zu bytes of its texts; not "
            "connecting",
            kHandshakeTextBytes);
        onConnectionError();
        return;
    }

    struct lws_client_connect_info connect;
    std::memset(&connect, 0, sizeof(connect));
    connect.context = _wsContext;
    connect.address = _host.c_str();
    connect.port = _port;
    connect.ssl_connection = _SSLConnection ? LCCSCF_USE_SSL : 0;
    connect.path = _path.c_str();
    connect.host = _hostHeader.c_str();
    connect.origin = _hostHeader.c_str();
    connect.protocol = _joinedProtocols.c_str();
    connect.ietf_version_or_minus_one = -1;
    connect.pwsi = &_wsInstance;
    struct lws* wsi = lws_client_connect_via_info(&connect);
    if (!wsi) {
        _wsInstance = nullptr;
        onConnectionError();
    }
}

bool WebSocket::onSubThreadLoop()
{
    bool closing = false;
    {
        std::lock_guard<std::mutex> lock(_readStateMutex);
        // close() sets the flag with the state, under this lock. CLOSING without it: the
        // connection failed.
        closing = _wsHelper->_closing.load();
        if (!_wsContext || _readyState == State::CLOSED || (_readyState == State::CLOSING && !closing)) {
            _wsHelper->_quit.store(true);
            return true;
        }
    }
    if (closing && !_wsHelper->_closeWaitStarted) {
        _wsHelper->_closeWaitStarted = true;
        _wsHelper->_closeWait.quit = &_wsHelper->_quit;
        _wsHelper->_closeWait.context = _wsContext;
        lws_sul_schedule(_wsContext, 0, &_wsHelper->_closeWait.timer, wsCloseWaitOver,
                         static_cast<lws_usec_t>(kCloseWaitSeconds) * LWS_US_PER_SEC);
    }
    bool pending = false;
    {
        std::lock_guard<std::mutex> lock(_wsHelper->_queueMutex);
        pending = !_wsHelper->_queue.empty();
    }
    // The Close frame goes out from a writable callback too, once the queue is empty; after it
    // the loop only waits for the answer.
    if ((pending || (closing && !_wsHelper->_closeFrameGiven)) && _wsInstance)
        lws_callback_on_writable(_wsInstance);
    // The library waits until something happens; other threads wake it with
    // lws_cancel_service when they queue a message or ask the loop to stop.
    lws_service(_wsContext, 50);
    return false;
}

void WebSocket::onSubThreadEnded()
{
    if (_wsContext) {
        {
            std::lock_guard<std::mutex> lock(_wakeMutex);
            _wakeContext = nullptr;
        }
        lws_sul_cancel(&_wsHelper->_closeWait.timer);
        lws_context_destroy(_wsContext);
        // However the library reported (or did not report) the end, the owner hears of it once.
        onConnectionClosed();
    }
}

int WebSocket::onSocketCallback(struct lws* wsi, int reason, void*, void* in, ssize_t len)
{
    switch (reason) {
    case LWS_CALLBACK_CLIENT_CONNECTION_ERROR:
        onConnectionError();
        break;
    case LWS_CALLBACK_CLIENT_ESTABLISHED:
        onConnectionOpened();
        break;
    case LWS_CALLBACK_CLOSED:
    case LWS_CALLBACK_CLIENT_CLOSED:
    case LWS_CALLBACK_WSI_DESTROY:
        if (wsi == _wsInstance)
            onConnectionClosed();
        break;
    case LWS_CALLBACK_CLIENT_RECEIVE:
        return onClientReceivedData(in, len);
    case LWS_CALLBACK_CLIENT_WRITEABLE:
        return onClientWritable();
    default:
        break;
    }
    return 0;
}

void WebSocket::onConnectionOpened()
{
    if (_wsInstance)
        lws_callback_on_writable(_wsInstance);
    {
        std::lock_guard<std::mutex> lock(_readStateMutex);
        // A closeAndWait on the main thread may have got in first.
        if (_readyState != State::CONNECTING)
            return;
        _readyState = State::OPEN;
    }
    postToMain([](WebSocket* socket) {
        if (socket->_delegate)
            socket->_delegate->onOpen(socket);
    });
}

void WebSocket::onConnectionError()
{
    {
        std::lock_guard<std::mutex> lock(_readStateMutex);
        // A connect call that fails after the library reported the error must not tell twice.
        if (_readyState == State::CLOSING || _readyState == State::CLOSED)
            return;
        _readyState = State::CLOSING;
    }
    postToMain([](WebSocket* socket) {
        if (socket->_delegate)
            socket->_delegate->onError(socket, ErrorCode::CONNECT_FAILED);
    });
}

void WebSocket::onConnectionClosed()
{
    // A connection that ends before it opened, without the library having said it failed (close()
    // while connecting stops the loop, and the library may then give the attempt up without a
    // word, depending on how far it got), failed all the same.
    bool neverOpened = false;
    {
        std::lock_guard<std::mutex> lock(_readStateMutex);
        if (_readyState == State::CLOSED)
            return;
        neverOpened = _readyState == State::CONNECTING;
        _readyState = State::CLOSED;
    }
    _wsHelper->_quit.store(true);
    // The library also ends connections from its timers, which run before the service call's
    // wait: without a wake the loop would not see the flag before the next event.
    wakeService();
    if (neverOpened) {
        postToMain([](WebSocket* socket) {
            if (socket->_delegate)
                socket->_delegate->onError(socket, ErrorCode::CONNECT_FAILED);
        });
    }
    postToMain([](WebSocket* socket) {
        if (socket->_wsHelper)
            socket->_wsHelper->joinThread();
        socket->_closeDelivered = true;
        if (socket->_delegate)
            socket->_delegate->onClose(socket);
    });
}

// ---- [Receiving] --------------------------------------------------------------------------------

int WebSocket::onClientReceivedData(void* in, ssize_t len)
{
    if (_tooLarge)
        return -1;
    if (in && len >= 1) {
        if (_receivedData.size() + static_cast<size_t>(len) > kMaxMessageBytes) {
            // Closing is the only answer that bounds memory: the rest of the message would keep
            // coming.
            _tooLarge = true;
            _receivedData.clear();
            _receivedData.shrink_to_fit();
            engine::log("WebSocket: a received message is larger than %zu bytes; closing the connection",
                        kMaxMessageBytes);
            return -1;
        }
        _receivedData.insert(_receivedData.end(), static_cast<char*>(in), static_cast<char*>(in) + len);
    }
    struct lws* wsi = _wsInstance;
    if (!wsi || lws_remaining_packet_payload(wsi) != 0 || !lws_is_final_fragment(wsi))
        return 0;

    std::vector<char> message = std::move(_receivedData);
    _receivedData = std::vector<char>();
    _receivedData.reserve(4096);
    const ssize_t size = static_cast<ssize_t>(message.size());
    const bool binary = lws_frame_is_binary(wsi) != 0;
    if (!binary)
        message.push_back('\0');
    postToMain([message = std::move(message), size, binary](WebSocket* socket) mutable {
        Message data;
        data.bytes = message.data();
        data.len = size;
        data.issued = 0;
        data.isBinary = binary;
        data.ext = nullptr;
        if (socket->_delegate)
            socket->_delegate->onMessage(socket, data);
    });
    return 0;
}

// ---- [Writing] ----------------------------------------------------------------------------------

int WebSocket::onClientWritable()
{
    // Read before the queue: everything sent before close() is in it by then.
    const bool closing = _wsHelper->_closing.load();
    std::lock_guard<std::mutex> lock(_wsHelper->_queueMutex);
    std::list<std::unique_ptr<WsOutgoingMessage>>& queue = _wsHelper->_queue;
    if (queue.empty()) {
        if (!closing || _wsHelper->_closeFrameGiven)
            return 0;
        // Asking the library to close with a reason makes it send the Close frame and wait for
        // the peer's answer before it ends the connection.
        _wsHelper->_closeFrameGiven = true;
        lws_close_reason(_wsInstance, LWS_CLOSE_STATUS_NORMAL, nullptr, 0);
        return -1;
    }
    WsOutgoingMessage* outgoing = queue.front().get();
    Message* data = outgoing->obj;
    const size_t remaining = static_cast<size_t>(data->len - data->issued);
    const size_t n = std::min(remaining, kFrameBytes);

    auto dropFront = [&]() { queue.pop_front(); };

    auto* frame = static_cast<WsOutgoingFrame*>(data->ext);
    if (!frame) {
        frame = new (std::nothrow) WsOutgoingFrame();
        if (!frame) {
            dropFront();
            return 0;
        }
        frame->buffer.assign(LWS_PRE + n, 0);
        if (n > 0)
            std::memcpy(frame->buffer.data() + LWS_PRE, data->bytes + data->issued, n);
        frame->payload = frame->buffer.data() + LWS_PRE;
        frame->payloadLength = n;
        frame->frameLength = n;
        data->ext = frame;
    }

    int flags;
    if (data->issued == 0) {
        flags = outgoing->what == 0 ? LWS_WRITE_TEXT : LWS_WRITE_BINARY;
        if (static_cast<size_t>(data->len) > kFrameBytes)
            flags |= LWS_WRITE_NO_FIN;
    } else {
        flags = LWS_WRITE_CONTINUATION;
        if (remaining != n)
            flags |= LWS_WRITE_NO_FIN;
    }

    const int written = lws_write(_wsInstance, frame->payload, frame->payloadLength,
                                  static_cast<enum lws_write_protocol>(flags));
    if (written < 0) {
        dropFront();
        _wsHelper->_quit.store(true);
        return 0;
    }
    if (static_cast<size_t>(written) < frame->payloadLength) {
        frame->payload += written;
        frame->payloadLength -= static_cast<size_t>(written);
        return 0;
    }
    if (remaining > frame->frameLength) {
        data->issued += static_cast<ssize_t>(frame->frameLength);
        delete frame;
        data->ext = nullptr;
        return 0;
    }
    dropFront();
    return 0;
}

} // namespace network
} // namespace engine
