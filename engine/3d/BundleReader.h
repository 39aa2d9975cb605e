// engine::BundleReader: a read cursor over a byte buffer someone else owns (the whole content of a
// binary model file). It copies raw little-endian bytes, never allocates except for strings, and
// reports short reads by count.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/base/Ref.h"

namespace engine {

class BundleReader : public Ref {
public:
    BundleReader() = default;
    ~BundleReader() override = default;

    // Attaches the buffer (borrowed; kept alive by the caller) and rewinds.
    void init(const char* buffer, int32_t length);

    // Copies up to `count` elements of `size` bytes and answers how many were copied. Only whole
    // elements count: when the buffer ends inside an element, the bytes of that element are not
    // copied, the destination keeps its old value there, and the position moves to the end.
    int32_t read(void* destination, size_t size, int32_t count);
    // A u32 byte count, then that many bytes; the empty string when either is short. The count
    // is checked against the bytes left before anything is reserved.
    std::string readString();
    // Sixteen floats; false unless all sixteen were there.
    bool readMatrix(float* destination);
    // Origin 0 from the start, 1 from the position, 2 from the end. Any other origin, or no
    // buffer, answers false and keeps the position. A position outside the buffer makes every
    // later read answer 0.
    bool seek(int32_t offset, int origin);

    int32_t tell() const { return _position; }
    int32_t length() const { return _length; }
    // Bytes between the position and the end; 0 when the position is outside the buffer.
    size_t remaining() const;

private:
    int32_t _position = 0;
    int32_t _length = 0;
    const char* _buffer = nullptr;
};

} // namespace engine
