// Socket.IO packet texts of both generations: encoding of the packets the client builds and
// decoding of incoming texts, including escaping and texts shorter than their fields.
#include <gtest/gtest.h>

#include <memory>

#include "network/SocketIO.h"

using engine::network::SocketIOPacket;
using Version = SocketIOPacket::ProtocolVersion;

namespace {

// Every type goes through the same setters, so a connect or heartbeat packet is also handed an
// endpoint and an event name, even an empty one; what appears in the text is decided by encode()
// alone.
std::string encoded(const std::string& type, Version version, const std::string& endpoint,
                    const std::string& name = "", const std::vector<std::string>& args = {})
{
    // createPacket hands back a raw pointer; holding it here frees the packet when the text is
    // returned.
    std::unique_ptr<SocketIOPacket> packet(SocketIOPacket::createPacket(type, version));
    packet->setEndpoint(endpoint);
    packet->setEventName(name);
    // The order of the calls matters: arguments appear in the encoded array in the order they were
    // added.
    for (const auto& arg : args)
        packet->addArgument(arg);
    return packet->encode();
}

// A 0.9 text separates its fields with colons, as in "5::/chat:{...}", while a 1.x event starts
// with "42", followed by the namespace and a comma unless it is the default one. A 0.9 heartbeat
// stays "2:::" even when given "/chat", and "/" encodes like an empty endpoint.
TEST(SocketIOPacketTest, PacketsEncodeAsEachGenerationWritesThem)
{
    // Arguments are raw strings and text is the exact wire form. An argument that looks like JSON
    // is still sent as a quoted string: {"k":1} becomes "{\"k\":1}", not an object.
    struct Case {
        const char* type;
        Version version;
        const char* endpoint;
        const char* name;
        std::vector<std::string> args;
        const char* text;
    } cases[] = {
        {"connect", Version::V09x, "/chat", "", {}, "1::/chat:"},
        {"connect", Version::V10x, "/chat", "", {}, "40/chat,"},
        {"heartbeat", Version::V09x, "", "", {}, "2:::"},
        {"heartbeat", Version::V10x, "", "", {}, "2"},
        {"heartbeat", Version::V09x, "/chat", "", {}, "2:::"},
        {"message", Version::V09x, "/", "", {"hi"}, "3:::hi"},
        {"message", Version::V09x, "", "", {"hi"}, "3:::hi"},
        {"message", Version::V09x, "/chat", "", {"hi"}, "3::/chat:hi"},
        {"event", Version::V09x, "", "chat", {"hi"}, "5:::{\"name\":\"chat\",\"args\":[\"hi\"]}"},
        {"event", Version::V09x, "/chat", "chat", {"hi"}, "5::/chat:{\"name\":\"chat\",\"args\":[\"hi\"]}"},
        {"event", Version::V10x, "", "chat", {"hi"}, "42[\"chat\",\"hi\"]"},
        {"event", Version::V10x, "/chat", "chat", {"hi"}, "42/chat,[\"chat\",\"hi\"]"},
        {"event", Version::V10x, "", "e", {"a\"b\\c\nd"}, "42[\"e\",\"a\\\"b\\\\c\\nd\"]"},
        {"event", Version::V10x, "", "obj", {"{\"k\":1}"}, "42[\"obj\",\"{\\\"k\\\":1}\"]"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(encoded(c.type, c.version, c.endpoint, c.name, c.args), c.text) << c.type;
    }
}

TEST(SocketIOPacketTest, IncomingTextsDecodeIntoTypeEndpointNameAndData)
{
    // socketIOType counts only in 1.x rows of type 4; the 0 elsewhere is a filler that is not
    // compared.
    struct Case {
        const char* text;
        Version version;
        int type;
        int socketIOType;
        const char* endpoint;
        const char* name;
        const char* data;
    } cases[] = {
        {"1::", Version::V09x, 1, 0, "/", "", ""},
        {"1::/chat", Version::V09x, 1, 0, "/chat", "", "/chat"},
        {"2::", Version::V09x, 2, 0, "/", "", ""},
        {"3:::hello:world", Version::V09x, 3, 0, "/", "", "hello:world"},
        {"5:::{\"name\":\"chat\",\"args\":[\"hi\"]}", Version::V09x, 5, 0, "/", "chat", "\"hi\""},
        {"5::/chat:{\"name\":\"chat\",\"args\":[\"hi\"]}", Version::V09x, 5, 0, "/chat", "chat", "\"hi\""},
        {"0::/chat", Version::V09x, 0, 0, "/chat", "", "/chat"},
        {"", Version::V09x, 0, 0, "/", "", ""},
        {"x", Version::V09x, 0, 0, "/", "", ""},
        {"42/chat,[\"chat\",\"hi\"]", Version::V10x, 4, 2, "/chat", "chat", "\"hi\""},
        {"42[\"chat\",\"hi\",\"there\"]", Version::V10x, 4, 2, "/", "chat", "\"hi\",\"there\""},
        // A server event that asks for an ack carries its id ahead of the array.
        {"427[\"asked\",\"hi\"]", Version::V10x, 4, 2, "/", "asked", "\"hi\""},
        {"42/chat,12[\"asked\",\"hi\"]", Version::V10x, 4, 2, "/chat", "asked", "\"hi\""},
        {"42[\"bare\"]", Version::V10x, 4, 2, "/", "bare", ""},
        {"40/chat", Version::V10x, 4, 0, "/chat", "", ""},
        {"40", Version::V10x, 4, 0, "/", "", ""},
        {"41/chat", Version::V10x, 4, 1, "/chat", "", ""},
        {"42[", Version::V10x, 4, 2, "/", "", "["},
        {"4", Version::V10x, 4, 0, "/", "", ""},
        {"3probe", Version::V10x, 3, 0, "", "", ""},
    };
    for (const auto& c : cases) {
        // Several rows share a type, so the text itself identifies the failing one.
        SCOPED_TRACE(c.text);
        const SocketIOPacket::Decoded decoded = SocketIOPacket::decode(c.text, c.version);
        EXPECT_EQ(decoded.type, c.type);
        EXPECT_EQ(decoded.endpoint, c.endpoint);
        EXPECT_EQ(decoded.eventName, c.name);
        // For an event, data is what follows the name inside the array, quotes kept and brackets
        // dropped: 42["chat","hi","there"] leaves "hi","there". The unfinished "42[" has no name
        // to split off and keeps its "[".
        EXPECT_EQ(decoded.data, c.data);
        // The second digit is a type of its own only after a leading 4: "42" gives 4 and 2, and a
        // lone "4" gives 0.
        if (c.version == Version::V10x && c.type == 4) {
            EXPECT_EQ(decoded.socketIOType, c.socketIOType);
        }
    }
    // Outside type 4, what follows the first digit is kept unparsed in rest, which the table has
    // no column for.
    EXPECT_EQ(SocketIOPacket::decode("3probe", Version::V10x).rest, "probe");
    EXPECT_EQ(SocketIOPacket::decode("2ping-data", Version::V10x).rest, "ping-data");
}

TEST(SocketIOPacketTest, TheCharacterBeforeTheArrayEndsTheNamespaceEvenWithoutAComma)
{
    // The namespace stops short of the character ahead of '[', which is taken for the ','.
    const SocketIOPacket::Decoded decoded = SocketIOPacket::decode("42/chat[\"chat\",\"hi\"]", Version::V10x);
    // With a comma, "42/chat,[" gives "/chat"; here the final "t" stands in the comma's place and
    // is lost.
    EXPECT_EQ(decoded.endpoint, "/cha");
    // Only the namespace is shortened; the name and data still come out whole.
    EXPECT_EQ(decoded.eventName, "chat");
    EXPECT_EQ(decoded.data, "\"hi\"");
}

} // namespace
