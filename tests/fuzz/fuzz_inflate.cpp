// gzip, zlib and CCZ unpacking as the image and tile-map readers call it, with the default
// limits and with small ones (the first byte picks the limit), plain and enciphered CCZ.
#include <cstdio>
#include <cstdlib>

#include "FuzzSupport.h"
#include "foundation/base/ZipUtils.h"

namespace {

void fuzzInflateCheck(ssize_t length, unsigned char* out, ssize_t limit, const char* what)
{
    if (length < 0 && out) {
        std::fprintf(stderr, "%s: failure with a buffer\n", what);
        std::abort();
    }
    if (length > limit) {
        std::fprintf(stderr, "%s: %zd bytes past the limit %zd\n", what, length, limit);
        std::abort();
    }
    if (length > 0) {
        volatile unsigned char sink = out[length - 1];
        (void)sink;
    }
    std::free(out);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using engine::ZipUtils;
    if (size < 1)
        return 0;
    const ssize_t smallLimit = 1 + data[0] * 97;
    const unsigned char* in = data + 1;
    const ssize_t length = static_cast<ssize_t>(size - 1);

    (void)ZipUtils::isGZipBuffer(in, length);
    (void)ZipUtils::isCCZBuffer(in, length);

    unsigned char* out = nullptr;
    ssize_t n = ZipUtils::inflateMemory(in, length, &out);
    fuzzInflateCheck(n, out, ZipUtils::kDefaultInflateLimit, "inflateMemory");

    out = nullptr;
    n = ZipUtils::inflateMemoryWithHint(in, length, &out, 1 + data[0] % 16, smallLimit);
    fuzzInflateCheck(n, out, smallLimit, "inflateMemoryWithHint");

    ZipUtils::setCCZEncryptionKey(0, 0, 0, 0);
    out = nullptr;
    n = ZipUtils::inflateCCZBuffer(in, length, &out);
    fuzzInflateCheck(n, out, ZipUtils::kDefaultInflateLimit, "inflateCCZBuffer");

    // The key of the enciphered seed, so that its stream is reached.
    ZipUtils::setCCZEncryptionKey(0x01234567u, 0x89ABCDEFu, 0xDEADBEEFu, 0x0BADF00Du);
    out = nullptr;
    n = ZipUtils::inflateCCZBuffer(in, length, &out, smallLimit);
    fuzzInflateCheck(n, out, smallLimit, "inflateCCZBuffer (key set)");
    return 0;
}
