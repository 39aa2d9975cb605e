// MappedBytes: a run of bytes in an anonymous mapping, grown in place or moved by the system.
#include "foundation/base/FreedMemory.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstring>
#include <utility>

namespace engine {

namespace {

// The first mapping: a few pages, enough for most small bodies.
constexpr size_t kFreedMemoryFirstMapping = size_t(64) << 10;

} // namespace

bool MappedBytes::append(const char* data, size_t length)
{
    if (length == 0)
        return true;
    if (length > _capacity - _size) {
        if (length > SIZE_MAX / 2 - _size)
            return false;
        size_t capacity = _capacity ? _capacity : kFreedMemoryFirstMapping;
        while (capacity < _size + length)
            capacity *= 2;
        void* grown =
            _data ? mremap(_data, _capacity, capacity, MREMAP_MAYMOVE)
                  : mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (grown == MAP_FAILED)
            return false;
        _data = static_cast<char*>(grown);
        _capacity = capacity;
    }
    std::memcpy(_data + _size, data, length);
    _size += length;
    return true;
}

void MappedBytes::clear()
{
    if (_data)
        munmap(_data, _capacity);
    _data = nullptr;
    _size = 0;
    _capacity = 0;
}

void MappedBytes::swap(MappedBytes& other) noexcept
{
    std::swap(_data, other._data);
    std::swap(_size, other._size);
    std::swap(_capacity, other._capacity);
}

} // namespace engine
