// Storage for the script front end's tokens, concrete nodes and abstract nodes: a script of a
// megabyte makes a few hundred thousand of each in one compile, all of a few sizes, so they are
// carved from large slabs and kept on a free list instead of going through the general allocator
// one by one. A pool gives its slabs back once every block is free again, keeping only the first.
// Main thread only, like the compiler. Under AddressSanitizer every block
// comes from the general allocator, so that the sanitizer still sees each one.
#pragma once

#include <cstddef>
#include <new>
#include <vector>

#include "foundation/base/Sanitizers.h"

namespace engine {

template <size_t BlockSize> class PUScriptPool {
public:
    PUScriptPool() = default;
    PUScriptPool(const PUScriptPool&) = delete;
    PUScriptPool& operator=(const PUScriptPool&) = delete;
    ~PUScriptPool()
    {
        for (void* slab : _slabs)
            ::operator delete(slab);
    }

    void* allocate()
    {
#ifdef ENGINE_UNDER_ASAN
        return ::operator new(BlockSize);
#else
        ++_live;
        if (_free) {
            Free* block = _free;
            _free = block->next;
            return block;
        }
        if (_next == _end)
            grow();
        void* block = _next;
        _next += kBlock;
        return block;
#endif
    }

    void release(void* block)
    {
#ifdef ENGINE_UNDER_ASAN
        ::operator delete(block);
#else
        auto* freed = static_cast<Free*>(block);
        freed->next = _free;
        _free = freed;
        if (--_live == 0)
            shrink();
#endif
    }

private:
    struct Free {
        Free* next;
    };
    static constexpr size_t kAlign = alignof(std::max_align_t);
    static constexpr size_t kBlock = (BlockSize + kAlign - 1) / kAlign * kAlign;
    static constexpr size_t kSlabBlocks = 1024;
    static_assert(BlockSize >= sizeof(Free), "a block must hold the free list's link");

    void grow()
    {
        _slabs.reserve(_slabs.size() + 1);
        auto* slab = static_cast<unsigned char*>(::operator new(kBlock* kSlabBlocks));
        _slabs.push_back(slab);
        _next = slab;
        _end = slab + kBlock * kSlabBlocks;
    }

    // Every block is free: all slabs but the first go back, and the first is carved afresh.
    void shrink()
    {
        for (size_t i = 1; i < _slabs.size(); ++i)
            ::operator delete(_slabs[i]);
        _slabs.resize(1);
        _free = nullptr;
        _next = static_cast<unsigned char*>(_slabs[0]);
        _end = _next + kBlock * kSlabBlocks;
    }

    std::vector<void*> _slabs;
    Free* _free = nullptr;
    unsigned char* _next = nullptr;
    unsigned char* _end = nullptr;
    size_t _live = 0;
};

// The pool of one kind's blocks. Never destroyed, so that no block can outlive its storage at
// exit (the compiler's cache frees its trees at exit as well).
template <typename Kind> PUScriptPool<sizeof(Kind)>& scriptPoolOf()
{
    static auto* pool = new PUScriptPool<sizeof(Kind)>;
    return *pool;
}

// For a class's own operator new and delete: a block of the size of one of `Kinds` comes from
// (and goes back to) the pool of the first kind of that size, any other size from the general
// allocator.
template <typename... Kinds> void* allocateScriptBlock(size_t size)
{
    void* block = nullptr;
    (void)((size == sizeof(Kinds) && (block = scriptPoolOf<Kinds>().allocate()) != nullptr) || ...);
    return block ? block : ::operator new(size);
}

template <typename... Kinds> void releaseScriptBlock(void* block, size_t size)
{
    const bool pooled = ((size == sizeof(Kinds) && (scriptPoolOf<Kinds>().release(block), true)) || ...);
    if (!pooled)
        ::operator delete(block);
}

} // namespace engine
