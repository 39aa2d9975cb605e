// Socket.IO packets as the client decodes them off the WebSocket (0.9 and 1.x framing), the
// packets the client sends back built from what was decoded, and the same bytes as the body of
// the handshake response that opens a connection.
#include <string>

#include "FuzzSupport.h"
#include "network/SocketIO.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using engine::network::SocketIOPacket;
    std::string text(reinterpret_cast<const char*>(data), size);
    const engine::network::SIOClientImpl::Handshake handshake =
        engine::network::SIOClientImpl::parseHandshake(text);
    (void)handshake;
    // What onMessage hands on: the text up to its first NUL.
    text = text.substr(0, text.find('\0'));
    for (SocketIOPacket::ProtocolVersion version :
         {SocketIOPacket::ProtocolVersion::V09x, SocketIOPacket::ProtocolVersion::V10x}) {
        const SocketIOPacket::Decoded decoded = SocketIOPacket::decode(text, version);
        SocketIOPacket* reply = SocketIOPacket::createPacket("event", version);
        if (reply) {
            reply->setEndpoint(decoded.endpoint);
            reply->setEventName(decoded.eventName);
            reply->addArgument(decoded.data);
            (void)reply->encode();
            delete reply;
        }
    }
    return 0;
}
