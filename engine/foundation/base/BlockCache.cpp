// The kept blocks: one list a size for each thread, in thread-local storage.
#include "foundation/base/BlockCache.h"

#include <cstdlib>

#include "foundation/base/Sanitizers.h"

namespace engine {

#ifndef ENGINE_UNDER_ASAN
namespace {

constexpr size_t kBlockCacheSizes = kBlockCacheLargest / kBlockCacheGrain;

struct KeptBlock {
    KeptBlock* next;
};

// Plain data, so that reaching it costs no check of whether it was made yet.
struct KeptBlocks {
    KeptBlock* lists[kBlockCacheSizes];
    size_t bytes;
    // The thread's end is set to give the blocks back.
    bool releaseSet;
    // Past the thread's end (the main thread's objects freed after its thread-local storage went):
    // nothing more is kept.
    bool closed;
};

thread_local KeptBlocks t_keptBlocks;

// Gives a thread's kept blocks back when the thread ends. Made (and so set to run) by a thread's
// first kept block, so that the common calls never reach it.
struct KeptBlocksRelease {
    KeptBlocksRelease() = default;
    KeptBlocksRelease(const KeptBlocksRelease&) = delete;
    KeptBlocksRelease& operator=(const KeptBlocksRelease&) = delete;
    ~KeptBlocksRelease()
    {
        KeptBlocks& kept = t_keptBlocks;
        for (KeptBlock*& list : kept.lists) {
            while (KeptBlock* block = list) {
                list = block->next;
                std::free(block);
            }
        }
        kept.bytes = 0;
        kept.closed = true;
    }
};

thread_local KeptBlocksRelease t_keptBlocksRelease;

// The list of blocks of `size`, 0 for a size not kept.
size_t keptSizeIndex(size_t size)
{
    return size - 1 < kBlockCacheLargest ? (size - 1) / kBlockCacheGrain + 1 : 0;
}

} // namespace

void* takeCachedBlock(size_t size) noexcept
{
    const size_t index = keptSizeIndex(size);
    if (index == 0)
        return std::malloc(size);
    KeptBlocks& kept = t_keptBlocks;
    if (KeptBlock* block = kept.lists[index - 1]) {
        kept.lists[index - 1] = block->next;
        kept.bytes -= index * kBlockCacheGrain;
        return block;
    }
    // Made at the size of its list, for any object that list serves later.
    return std::malloc(index * kBlockCacheGrain);
}

void keepCachedBlock(void* block, size_t size) noexcept
{
    const size_t index = keptSizeIndex(size);
    KeptBlocks& kept = t_keptBlocks;
    const size_t bytes = index * kBlockCacheGrain;
    if (!block || index == 0 || kept.closed || kept.bytes + bytes > kBlockCacheMostBytes) {
        std::free(block);
        return;
    }
    if (!kept.releaseSet) {
        kept.releaseSet = true;
        // Its first use makes it, and sets it to run at the thread's end.
        static_cast<void>(&t_keptBlocksRelease);
    }
    auto* freed = static_cast<KeptBlock*>(block);
    freed->next = kept.lists[index - 1];
    kept.lists[index - 1] = freed;
    kept.bytes += bytes;
}

size_t cachedBlockBytes() noexcept
{
    return t_keptBlocks.bytes;
}
#else
void* takeCachedBlock(size_t size) noexcept
{
    return std::malloc(size);
}

void keepCachedBlock(void* block, size_t /*size*/) noexcept
{
    std::free(block);
}

size_t cachedBlockBytes() noexcept
{
    return 0;
}
#endif

} // namespace engine
