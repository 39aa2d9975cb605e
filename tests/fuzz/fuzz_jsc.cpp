// The .jsc container header: every check made before a compiled script reaches SpiderMonkey's
// decoder. An accepted image must point at a payload inside itself. The payload's length and
// checksum keep byte-level mutations from ever passing the header, so most mutations change the
// payload of a well-formed image (or take the input as a payload) and wrap it again, and some
// then damage one field of the header.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "scripting/js-bindings/manual/jsb_jsc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const uint8_t* payload = nullptr;
    size_t payloadSize = 0;
    std::string reason;
    if (jsb_jsc_unwrap(data, size, &payload, &payloadSize, &reason)) {
        if (!payload || payload < data || payload + payloadSize > data + size) {
            std::fprintf(stderr, "jsc: accepted payload outside the image\n");
            std::abort();
        }
    } else if (reason.empty()) {
        std::fprintf(stderr, "jsc: refused without a reason\n");
        std::abort();
    }
    // Whatever the bytes, wrapping them as a payload gives an image that unwraps to them.
    std::vector<uint8_t> image;
    if (jsb_jsc_wrap(data, size, &image)) {
        if (!jsb_jsc_unwrap(image.data(), image.size(), &payload, &payloadSize, &reason) ||
            payloadSize != size || (size && std::memcmp(payload, data, size) != 0)) {
            std::fprintf(stderr, "jsc: a wrapped payload does not unwrap: %s\n", reason.c_str());
            std::abort();
        }
    }
    return 0;
}

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned seed)
{
    fuzz::Mutation mutation(seed);
    const std::string& id = jsb_jsc_build_id();
    const size_t header = 28 + id.size();
    if (mutation.below(4) == 0 || maxSize <= header)
        return LLVMFuzzerMutate(data, size, maxSize);

    const uint8_t* payload = nullptr;
    size_t payloadSize = 0;
    std::string reason;
    std::vector<uint8_t> body;
    if (jsb_jsc_unwrap(data, size, &payload, &payloadSize, &reason))
        body.assign(payload, payload + payloadSize);
    else
        body.assign(data, data + size);
    if (body.size() > maxSize - header)
        body.resize(maxSize - header);
    fuzz::Mutation::mutatePiece(body, maxSize - header - body.size());

    std::vector<uint8_t> image;
    if (!jsb_jsc_wrap(body.data(), body.size(), &image))
        return LLVMFuzzerMutate(data, size, maxSize);
    // One field of the header wrong now and then: the id's length, a byte of the id, the payload
    // length or the checksum.
    switch (mutation.below(8)) {
    case 0:
        image[8 + mutation.below(4)] ^= static_cast<uint8_t>(1 + mutation.below(255));
        break;
    case 1:
        if (!id.empty())
            image[12 + mutation.below(static_cast<unsigned>(id.size()))] ^= 0x20;
        break;
    case 2:
        image[12 + id.size() + mutation.below(8)] ^= static_cast<uint8_t>(1 + mutation.below(255));
        break;
    case 3:
        image[20 + id.size() + mutation.below(8)] ^= static_cast<uint8_t>(1 + mutation.below(255));
        break;
    default:
        break;
    }
    const size_t written = fuzz::Mutation::emit(image, data, maxSize);
    return written ? written : LLVMFuzzerMutate(data, size, maxSize);
}
