// The .jsc container header: every check made before a compiled script reaches SpiderMonkey's
// decoder. An accepted image must point at a payload inside itself.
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
