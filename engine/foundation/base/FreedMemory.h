// Large blocks a library frees go back to the system, whatever the allocator's settings.
//
// The libraries set none of the allocator's settings: the program owns them (app/README.md), and
// with its settings a large block has a mapping of its own, which goes back when it is freed.
// Without them (a test, a tool, a program of its own) the allocator keeps large freed blocks in its
// heap, where small blocks made later land between them, and a process loading and dropping large
// pictures or bodies would hold more and more of them. A release of large blocks is therefore
// watched: when it leaves the allocator holding much more free memory than before, that memory is
// given back at once. Bytes a worker thread gathers go into a mapping of their own (MappedBytes):
// the arena of a thread keeps up to its trim threshold free at its top, which no trim reaches.
#pragma once

#include <malloc.h>

#include <cstddef>

namespace engine {

// The bytes the allocator holds free in its heaps, mapped blocks aside. It walks every arena's
// free lists: asked around large releases only.
inline size_t freedMemoryHeld()
{
    return mallinfo2().fordblks;
}

// One release of large blocks, `bytes` of them: made before the blocks go, it gives the
// allocator's free memory back (malloc_trim) when it ends and at least half of them stayed in
// the allocator's heap. Releases below kLargeBytes are not watched.
class FreedMemoryWatch {
public:
    // What a large block is: a 1024 x 1024 RGBA picture.
    static constexpr size_t kLargeBytes = size_t(4) << 20;

    explicit FreedMemoryWatch(size_t bytes) : _bytes(bytes >= kLargeBytes ? bytes : 0)
    {
        if (_bytes)
            _heldBefore = freedMemoryHeld();
    }
    ~FreedMemoryWatch()
    {
        if (_bytes && freedMemoryHeld() >= _heldBefore + _bytes / 2)
            malloc_trim(0);
    }
    FreedMemoryWatch(const FreedMemoryWatch&) = delete;
    FreedMemoryWatch& operator=(const FreedMemoryWatch&) = delete;

private:
    size_t _bytes;
    size_t _heldBefore = 0;
};

// A growing run of bytes in a mapping of its own, whatever the allocator's settings: it goes
// back to the system when it is cleared or destroyed. Move-only.
class MappedBytes {
public:
    MappedBytes() = default;
    MappedBytes(MappedBytes&& other) noexcept { swap(other); }
    MappedBytes& operator=(MappedBytes&& other) noexcept
    {
        if (this != &other) {
            clear();
            swap(other);
        }
        return *this;
    }
    MappedBytes(const MappedBytes&) = delete;
    MappedBytes& operator=(const MappedBytes&) = delete;
    ~MappedBytes() { clear(); }

    // Adds `length` bytes at the end; false, with nothing added, when no memory is left.
    bool append(const char* data, size_t length);
    // Empties it and gives its mapping back.
    void clear();
    void swap(MappedBytes& other) noexcept;

    const char* data() const { return _data; }
    size_t size() const { return _size; }
    bool empty() const { return _size == 0; }
    const char* begin() const { return _data; }
    const char* end() const { return _data + _size; }

private:
    char* _data = nullptr;
    size_t _size = 0;
    size_t _capacity = 0;
};

} // namespace engine
