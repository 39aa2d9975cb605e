// Data: malloc-backed byte buffer with deep copy, move and adopt/lend semantics.
#include "foundation/base/Data.h"

#include <cstdlib>
#include <cstring>

namespace engine {

const Data Data::Null;

Data::Data(const Data& other)
{
    // copy starts by freeing the current buffer, which is harmless here because the members begin
    // as null and 0.
    copy(other._bytes, other._size);
}

Data::Data(Data&& other) noexcept : _bytes(other._bytes), _size(other._size)
{
    other._bytes = nullptr;
    other._size = 0;
}

Data::~Data()
{
    clear();
}

Data& Data::operator=(const Data& other)
{
    // Without this test, self-assignment would free the very bytes it is about to copy.
    if (this != &other)
        copy(other._bytes, other._size);
    return *this;
}

Data& Data::operator=(Data&& other) noexcept
{
    if (this != &other) {
        clear();
        _bytes = other._bytes;
        _size = other._size;
        other._bytes = nullptr;
        other._size = 0;
    }
    return *this;
}

void Data::copy(const unsigned char* bytes, int size)
{
    // The old buffer goes first, so `bytes` must not point into it.
    clear();
    if (size <= 0 || bytes == nullptr)
        return;
    _bytes = static_cast<unsigned char*>(malloc(static_cast<size_t>(size)));
    if (_bytes == nullptr)
        return;
    memcpy(_bytes, bytes, static_cast<size_t>(size));
    // Set only once the allocation has succeeded, so a failed copy leaves the object empty, with
    // pointer and size in agreement.
    _size = size;
}

void Data::fastSet(unsigned char* bytes, int size)
{
    _bytes = bytes;
    _size = size;
}

void Data::clear()
{
    free(_bytes);
    // Resetting the pointer lets clear run again, as the destructor does, without a double free.
    _bytes = nullptr;
    _size = 0;
}

bool Data::isNull() const
{
    return _bytes == nullptr || _size == 0;
}

} // namespace engine
