// Freed blocks of the sizes objects are made in, kept for the next object of that size.
//
// A node of the common classes is larger than the largest block the allocator keeps in its
// per-thread cache (1,032 bytes in this C library, a limit no tunable raises), so every one made
// and freed goes through the allocator's bins: a few hundred instructions for the pair, paid for
// each sprite a game makes and drops in a frame. Classes whose objects come and go by the
// thousand make them here instead (their own operator new and delete): a freed block goes onto
// its thread's list of blocks of its size, rounded up to kBlockCacheGrain, and the next object of
// that size takes it back. A thread keeps at most kBlockCacheMostBytes so, whatever a burst of
// objects made, no more than that stays behind it; past that a freed block goes back to the
// allocator, and a thread's blocks go back when it ends. Every block comes from the allocator and
// may be freed on any thread. Under AddressSanitizer nothing is kept, so that the sanitizer sees
// each block's use after it was freed.
#pragma once

#include <cstddef>

namespace engine {

// The sizes kept: up to kBlockCacheLargest bytes, in steps of kBlockCacheGrain.
constexpr size_t kBlockCacheGrain = 16;
constexpr size_t kBlockCacheLargest = 4096;
// The most a thread keeps: the blocks of a few thousand sprites.
constexpr size_t kBlockCacheMostBytes = size_t(4) << 20;

// A block of at least `size` bytes, aligned as the allocator aligns, or null when there is no
// memory left.
void* takeCachedBlock(size_t size) noexcept;
// Gives back a block takeCachedBlock returned for `size`.
void keepCachedBlock(void* block, size_t size) noexcept;
// The bytes the calling thread keeps now.
size_t cachedBlockBytes() noexcept;

} // namespace engine
