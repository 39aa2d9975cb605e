// Prefetching for the walks of a frame over many objects: each item of a long list (a scene's
// children, a render queue) is reached through several levels of pointers, each level a cache
// miss once the scene outgrows the caches. A walk starts those loads a few items ahead, one level
// per stage, so that the item it steps is already near when it gets there.
#pragma once

#include <cstddef>

namespace engine {

// Starts loading the cache line that holds `address`. Never faults, whatever the address: a hint
// about an object that has gone since is only wasted. The empty volatile statement keeps the
// compiler from taking a function that only prefetches for one without effect and dropping its
// calls.
inline void prefetchLine(const void* address)
{
    __builtin_prefetch(address);
    asm volatile("" : : "r"(address));
}

// Every line of the `bytes` bytes from `address`.
inline void prefetchLines(const void* address, size_t bytes)
{
    if (bytes == 0)
        return;
    const char* from = static_cast<const char*>(address);
    const char* last = from + bytes - 1;
    for (; from <= last; from += 64)
        prefetchLine(from);
    // The last line, when the block does not start on a line.
    prefetchLine(last);
}

// Before the step at `index` of a walk over `count` items: item index + stages - s gets stage s,
// for each s below `stages`. Stage s of an item reads only the lines that its stage s - 1 asked
// for one step before, and asks for the next level's; a step of such a walk is long beside the
// time a line takes to arrive.
template <typename Stage> inline void prefetchAhead(size_t index, size_t count, int stages, Stage&& stage)
{
    for (int s = 0; s < stages; ++s) {
        const size_t ahead = index + static_cast<size_t>(stages - s);
        if (ahead < count)
            stage(ahead, s);
    }
}

} // namespace engine
