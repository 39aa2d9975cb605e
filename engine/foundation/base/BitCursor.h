// engine::BitCursor: a ByteCursor that can also take single bits, for formats that pack coded
// integers into the bits of a byte. Bits are taken from the least significant end of the current
// byte; once its eight bits are used the cursor moves to the next byte. Byte reads (through
// bytes()) start at the current byte, so a reader aligns first when it has used part of one.
// Failure is the byte cursor's: sticky, nothing ever read past the range.
#pragma once

#include "foundation/base/ByteCursor.h"

#include <cstdint>

namespace engine {

class BitCursor {
public:
    BitCursor() = default;
    BitCursor(const void* data, size_t size) : _bytes(data, size) {}

    ByteCursor& bytes() { return _bytes; }
    const ByteCursor& bytes() const { return _bytes; }
    bool failed() const { return _bytes.failed(); }
    // The number of the next bit within the current byte, 0 to 7.
    unsigned bitIndex() const { return _bit; }
    size_t remainingBits() const { return _bytes.remaining() * 8 - _bit; }

    // The next bit; false and failed at the end of the range.
    bool readBit()
    {
        if (_bytes.failed() || _bytes.remaining() == 0) {
            _bytes.skip(1); // marks the cursor failed
            return false;
        }
        const bool bit = (_bytes.current()[0] >> _bit) & 1u;
        if (++_bit == 8) {
            _bit = 0;
            _bytes.skip(1);
        }
        return bit;
    }

    // Moves to the start of the next byte unless the cursor is at the start of one.
    void align()
    {
        if (_bit != 0) {
            _bit = 0;
            _bytes.skip(1);
        }
    }

    // An Elias-gamma code: n zero bits, a one bit, then n bits most significant first; the value
    // is 1 << n with those bits below it (so at least 1). More than `maxZeros` leading zeros, or
    // the end of the range, fails the cursor and gives 0. The cursor is aligned afterwards.
    uint64_t readGamma(unsigned maxZeros = 32)
    {
        unsigned zeros = 0;
        while (!readBit()) {
            if (failed() || ++zeros > maxZeros) {
                failAll();
                return 0;
            }
        }
        uint64_t value = 1;
        for (unsigned i = 0; i < zeros; ++i)
            value = (value << 1) | (readBit() ? 1u : 0u);
        align();
        if (failed())
            return 0;
        return value;
    }

private:
    void failAll()
    {
        _bit = 0;
        _bytes.skip(_bytes.remaining() + 1);
    }

    ByteCursor _bytes;
    unsigned _bit = 0;
};

} // namespace engine
