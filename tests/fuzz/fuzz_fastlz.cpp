// FastLZ streams of either level decoded into a destination whose capacity the first two bytes
// pick (guarded on both sides), and the rest of the input compressed at both levels into the
// bound and decoded back.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "FuzzSupport.h"
#include "navmesh/FastLZ.h"

namespace {

constexpr size_t kGuard = 16;

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "fastlz: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const int capacity = (data[0] | (data[1] << 8)) & 0x3ffff;
    const uint8_t* in = data + 2;
    const int length = static_cast<int>(size - 2);

    std::vector<uint8_t> out(static_cast<size_t>(capacity) + 2 * kGuard, 0xa5);
    const int decoded = engine::fastlz_decompress(in, length, out.data() + kGuard, capacity);
    if (decoded > capacity || decoded < -1)
        fail("decoded size outside the capacity");
    for (size_t i = 0; i < kGuard; ++i)
        if (out[i] != 0xa5 || out[kGuard + static_cast<size_t>(capacity) + i] != 0xa5)
            fail("write outside the destination");

    for (int level : {1, 2}) {
        std::vector<uint8_t> packed(static_cast<size_t>(engine::fastlz_bound(length)) + 1);
        const int n =
            engine::fastlz_compress_level(level, in, length, packed.data(), static_cast<int>(packed.size()));
        if (n < 0 || n > engine::fastlz_bound(length))
            fail("compression past the bound");
        std::vector<uint8_t> back(static_cast<size_t>(length));
        if (engine::fastlz_decompress(packed.data(), n, back.data(), length) != length ||
            (length > 0 && std::memcmp(back.data(), in, static_cast<size_t>(length)) != 0))
            fail("round trip lost bytes");
    }
    return 0;
}
