// engine::ByteCursor: the one way the binary readers take values out of outside data. It walks a
// byte range it does not own and reads integers in either byte order, floats, byte spans and
// strings from it. A read that would pass the end reads nothing, gives zero (an empty span or
// string), leaves the cursor at the end and marks it failed; the mark stays, so a reader can make
// all the reads of a record and check failed() once. Nothing ever points past the range.
//
// The load functions are for bytes whose length is already known to be enough (a compressed
// block of fixed size, a header copied into a local array); everything else goes through a cursor.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace engine {

inline uint16_t loadLE16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

inline uint32_t loadLE32(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

inline uint64_t loadLE64(const uint8_t* p)
{
    return uint64_t(loadLE32(p)) | (uint64_t(loadLE32(p + 4)) << 32);
}

inline uint16_t loadBE16(const uint8_t* p)
{
    return static_cast<uint16_t>((p[0] << 8) | p[1]);
}

inline uint32_t loadBE32(const uint8_t* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

inline uint64_t loadBE64(const uint8_t* p)
{
    return (uint64_t(loadBE32(p)) << 32) | loadBE32(p + 4);
}

class ByteCursor {
public:
    ByteCursor() = default;
    // A null range with a size is taken as empty.
    ByteCursor(const void* data, size_t size)
        : _data(static_cast<const uint8_t*>(data)), _size(data ? size : 0)
    {
    }

    size_t size() const { return _size; }
    size_t position() const { return _position; }
    size_t remaining() const { return _size - _position; }
    bool failed() const { return _failed; }
    // The start of the range and the byte the next read takes.
    const uint8_t* data() const { return _data; }
    const uint8_t* current() const { return _data + _position; }

    // Moves to an absolute offset; an offset past the end fails.
    ByteCursor& seek(size_t offset)
    {
        if (offset > _size)
            fail();
        else if (!_failed)
            _position = offset;
        return *this;
    }
    ByteCursor& skip(size_t count)
    {
        bytes(count);
        return *this;
    }
    // A copy of this cursor at an absolute offset, for random access into a table.
    ByteCursor at(size_t offset) const
    {
        ByteCursor copy = *this;
        copy.seek(offset);
        return copy;
    }
    // A cursor over the next `count` bytes, which this one steps over: reads in it stop at its
    // own end. Failed (and empty) when fewer bytes are left.
    ByteCursor take(size_t count)
    {
        const uint8_t* start = bytes(count);
        ByteCursor part(start, start ? count : 0);
        part._failed = !start;
        return part;
    }

    // The next `count` bytes, or null when fewer are left.
    const uint8_t* bytes(size_t count)
    {
        if (_failed || count > remaining()) {
            fail();
            return nullptr;
        }
        const uint8_t* start = _data + _position;
        _position += count;
        return start;
    }
    // Whether the next bytes are `tag` (compared without its terminating NUL); they are read
    // either way.
    template <size_t N> bool readTag(const char (&tag)[N])
    {
        const uint8_t* p = bytes(N - 1);
        return p && std::memcmp(p, tag, N - 1) == 0;
    }

    uint8_t readU8()
    {
        const uint8_t* p = bytes(1);
        return p ? p[0] : 0;
    }
    uint16_t readU16LE() { return read<2>(loadLE16); }
    uint32_t readU32LE() { return read<4>(loadLE32); }
    uint64_t readU64LE() { return read<8>(loadLE64); }
    uint16_t readU16BE() { return read<2>(loadBE16); }
    uint32_t readU32BE() { return read<4>(loadBE32); }
    uint64_t readU64BE() { return read<8>(loadBE64); }
    int16_t readI16LE() { return static_cast<int16_t>(readU16LE()); }
    int32_t readI32BE() { return static_cast<int32_t>(readU32BE()); }
    int32_t readI32LE() { return static_cast<int32_t>(readU32LE()); }
    // A big-endian unsigned integer of 1 to 8 bytes; any other width fails.
    uint64_t readUBE(unsigned width)
    {
        if (width < 1 || width > 8) {
            fail();
            return 0;
        }
        const uint8_t* p = bytes(width);
        uint64_t v = 0;
        for (unsigned i = 0; p && i < width; ++i)
            v = (v << 8) | p[i];
        return v;
    }
    float readF32LE()
    {
        const uint32_t bits = readU32LE();
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return f;
    }
    float readF32BE()
    {
        const uint32_t bits = readU32BE();
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return f;
    }
    double readF64BE()
    {
        const uint64_t bits = readU64BE();
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return d;
    }

    std::string readString(size_t count)
    {
        const uint8_t* p = bytes(count);
        return p ? std::string(reinterpret_cast<const char*>(p), count) : std::string();
    }
    // The bytes up to the next NUL, which is stepped over as well; fails when no NUL is left.
    std::string_view readCString()
    {
        const void* nul = _failed || remaining() == 0 ? nullptr : std::memchr(current(), 0, remaining());
        if (!nul) {
            fail();
            return {};
        }
        const size_t length = static_cast<size_t>(static_cast<const uint8_t*>(nul) - current());
        const uint8_t* p = bytes(length + 1);
        return std::string_view(reinterpret_cast<const char*>(p), length);
    }

private:
    template <size_t N, class Load> auto read(Load load) -> decltype(load(nullptr))
    {
        const uint8_t* p = bytes(N);
        return p ? load(p) : 0;
    }
    void fail()
    {
        _failed = true;
        _position = _size;
    }

    const uint8_t* _data = nullptr;
    size_t _size = 0;
    size_t _position = 0;
    bool _failed = false;
};

} // namespace engine
