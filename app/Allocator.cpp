// The allocator's settings. The reason for them, the one the README states: a large picture's
// pixels (the decoded image, the driver's copy) pass through blocks of its size, and the program
// must neither keep them once the picture is gone nor pay for them again in every frame. So:
//
// - Blocks of 4 MiB and more have a mapping of their own, which goes back when the block is freed.
//   Served from the heap instead, they stay there, small blocks made later land between them, and
//   a game loading and dropping large pictures in turn holds more and more of them (four pictures
//   of 2048 x 2048, a few hundred loads: over 200 MiB more).
// - Those mappings are asked for in huge pages (the allocator's `hugetlb` tunable, which it reads
//   only at start: hence the one restart), so that a mapping costs a few faults, not one a page,
//   and a picture loads in about the time it takes from blocks the heap has kept.
// - Fixing the mapping threshold fixes the trim threshold too, at its 128 KiB default, and a
//   block a frame frees at the heap's top would go back to the system and be faulted in again
//   the next frame: the heap keeps up to 32 MiB free at its top.
#include "Allocator.h"

#include <malloc.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "foundation/base/Sanitizers.h"

namespace engine {

namespace {

constexpr const char* kAllocatorHugePages = "glibc.malloc.hugetlb";

} // namespace

std::string allocatorTunables(const char* current)
{
    if (!current || !*current)
        return std::string(kAllocatorHugePages) + "=1";
    // Tunables are name=value pairs separated by colons.
    const std::string tunables = current;
    const std::string named = std::string(kAllocatorHugePages) + "=";
    for (size_t start = 0; start < tunables.size();) {
        if (tunables.compare(start, named.size(), named) == 0)
            return std::string();
        const size_t colon = tunables.find(':', start);
        start = colon == std::string::npos ? tunables.size() : colon + 1;
    }
    return tunables + ":" + kAllocatorHugePages + "=1";
}

void setAllocatorSettings()
{
    mallopt(M_MMAP_THRESHOLD, kAllocatorMappedBytes);
    mallopt(M_TRIM_THRESHOLD, kAllocatorKeptTopBytes);
}

void setUpAllocator(char** argv)
{
#ifndef ENGINE_UNDER_ASAN
    // The sanitizer's allocator replaces the system's and reads none of its tunables.
    const char* given = std::getenv("GLIBC_TUNABLES");
    const std::string before = given ? given : "";
    const std::string tunables = allocatorTunables(given);
    if (argv && argv[0] && !tunables.empty() && setenv("GLIBC_TUNABLES", tunables.c_str(), 1) == 0) {
        execv("/proc/self/exe", argv);
        // Not started again: on with the settings alone, and the environment as it was.
        if (given)
            setenv("GLIBC_TUNABLES", before.c_str(), 1);
        else
            unsetenv("GLIBC_TUNABLES");
    }
#else
    (void)argv;
#endif
    setAllocatorSettings();
}

} // namespace engine
