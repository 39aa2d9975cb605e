// base64 decoding: the decoded length must fit the buffer the decoder promises to allocate.
#include <cstdio>
#include <cstdlib>

#include "FuzzSupport.h"
#include "foundation/base/Base64.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    unsigned char* out = nullptr;
    const int decoded = engine::base64Decode(data, static_cast<unsigned int>(size), &out);
    if (decoded < 0 || (decoded > 0 && !out) || static_cast<size_t>(decoded) > size * 3 / 4 + 1) {
        std::fprintf(stderr, "base64: %d bytes decoded from %zu\n", decoded, size);
        std::abort();
    }
    if (out && decoded > 0) {
        volatile unsigned char sink = out[decoded - 1];
        (void)sink;
    }
    std::free(out);
    return 0;
}
