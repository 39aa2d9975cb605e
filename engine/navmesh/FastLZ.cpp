// The FastLZ block codec: the bounded encoder (hash table of three-byte runs, literals and matches)
// and the bounded decoder of both levels.
#include "navmesh/FastLZ.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace engine {

namespace {

// Packs bytes into a stream of literal runs and back-references, and unpacks such a stream again.
// The encoder finds repeats through a hash table and emits through a Writer that refuses to pass
// its capacity; the decoder reads control bytes one by one and checks each copy against both
// buffers. The two sides share only the byte layout, so a change to putLiterals, putMatch or the
// level mark needs its counterpart in fastlz_decompress. No state outlives a call.
constexpr int kMaxLiteralRun = 32;
// Level 1 reaches 8192 bytes back and copies at most 264 bytes per match; level 2 reaches 8191
// bytes back with two bytes of offset and 65535 bytes further with two more.
constexpr int kLevel1MaxDistance = 8192;
constexpr int kLevel1MaxMatch = 264;
constexpr int kLevel2NearDistance = 8191;
constexpr int kLevel2MaxDistance = 8191 + 65535 + 1;
constexpr int kHashLog = 13;

// Appends to a buffer it does not own. A refused put leaves the size unchanged, but earlier puts
// of the same instruction stay, so after a failure the stream is incomplete and must be dropped or
// restarted.
class Writer {
public:
    Writer(uint8_t* out, int capacity) : _out(out), _capacity(capacity) {}

    bool put(uint8_t byte)
    {
        if (_size >= _capacity)
            return false;
        _out[_size++] = byte;
        return true;
    }
    bool put(const uint8_t* bytes, int count)
    {
        // Compares with the room left instead of adding count to the size, which keeps the sum
        // from overflowing.
        if (count > _capacity - _size)
            return false;
        std::memcpy(_out + _size, bytes, static_cast<size_t>(count));
        _size += count;
        return true;
    }
    int size() const { return _size; }
    uint8_t* data() { return _out; }

private:
    uint8_t* _out;
    int _capacity;
    int _size = 0;
};

bool putLiterals(Writer& w, const uint8_t* p, int count)
{
    while (count > 0) {
        const int run = count < kMaxLiteralRun ? count : kMaxLiteralRun;
        // The control byte holds run - 1, so 0 to 31 with the top three bits clear; that is what
        // tells a run from a match. 70 bytes become runs of 32, 32 and 6, with controls 31, 31 and
        // 5.
        if (!w.put(static_cast<uint8_t>(run - 1)) || !w.put(p, run))
            return false;
        p += run;
        count -= run;
    }
    return true;
}

// `distance` is at least 1; the stored offset is distance - 1.
bool putMatch(Writer& w, int level, int length, int distance)
{
    const int offset = distance - 1;
    // At least 1, since matches have three bytes or more, so a match control is never below 32. At
    // level 1, the longest match of 264 gives 262, and 262 - 7 = 255 just fills the one extra
    // length byte.
    const int code = length - 2;
    if (level == 1) {
        const uint8_t high = static_cast<uint8_t>(offset >> 8);
        if (code < 7)
            return w.put(static_cast<uint8_t>((code << 5) | high)) &&
                   w.put(static_cast<uint8_t>(offset & 255));
        return w.put(static_cast<uint8_t>((7 << 5) | high)) && w.put(static_cast<uint8_t>(code - 7)) &&
               w.put(static_cast<uint8_t>(offset & 255));
    }
    // Offset 8191 would be stored as high 31 and low 255, the pair that announces two more offset
    // bytes. Near matches therefore stop at offset 8190, and a distance of 8192 is written as the
    // pair followed by 0, 0.
    const bool far = offset >= kLevel2NearDistance;
    const uint8_t high = far ? 31 : static_cast<uint8_t>(offset >> 8);
    if (code < 7) {
        if (!w.put(static_cast<uint8_t>((code << 5) | high)))
            return false;
    } else {
        if (!w.put(static_cast<uint8_t>((7 << 5) | high)))
            return false;
        int rest = code - 7;
        for (; rest >= 255; rest -= 255)
            if (!w.put(255))
                return false;
        // Written even when it is 0, because the decoder reads on after every 255: a length of 264
        // leaves 255 here and is stored as 255, 0.
        if (!w.put(static_cast<uint8_t>(rest)))
            return false;
    }
    if (!far)
        return w.put(static_cast<uint8_t>(offset & 255));
    const int beyond = offset - kLevel2NearDistance;
    return w.put(255) && w.put(static_cast<uint8_t>(beyond >> 8)) &&
           w.put(static_cast<uint8_t>(beyond & 255));
}

uint32_t hashAt(const uint8_t* p)
{
    const uint32_t v = uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16);
    // Keeps the top 13 bits, an index below the table's 8192 entries. Different runs may share an
    // entry, so the encoder compares the bytes before using a hit.
    return (v * 2654435761u) >> (32 - kHashLog);
}

bool encode(Writer& w, int level, const uint8_t* in, int length)
{
    const int maxDistance = level == 1 ? kLevel1MaxDistance : kLevel2MaxDistance;
    const int maxMatch = level == 1 ? kLevel1MaxMatch : 1 << 30;
    std::vector<int> table(size_t(1) << kHashLog, -1);
    // Start of the bytes not yet written; misses only advance ip, and the gap goes out as literals
    // before the next match or at the end.
    int anchor = 0;
    int ip = 1; // the stream opens with a literal: nothing lies behind the first byte
    while (ip + 3 <= length) {
        const uint32_t h = hashAt(in + ip);
        const int ref = table[h];
        table[h] = ip;
        const int distance = ip - ref;
        if (ref < 0 || distance > maxDistance || std::memcmp(in + ref, in + ip, 3) != 0) {
            ++ip;
            continue;
        }
        int len = 3;
        // The match may run past ip into the bytes it is itself producing, so its length can
        // exceed its distance; the decoder handles such overlaps.
        while (ip + len < length && len < maxMatch && in[ref + len] == in[ip + len])
            ++len;
        // A far match costs four bytes or more: below five bytes it saves nothing.
        if (level == 2 && distance > kLevel2NearDistance && len < 5) {
            ++ip;
            continue;
        }
        if (!putLiterals(w, in + anchor, ip - anchor) || !putMatch(w, level, len, distance))
            return false;
        ip += len;
        anchor = ip;
        if (ip + 3 <= length)
            table[hashAt(in + ip - 1)] = ip - 1;
    }
    return putLiterals(w, in + anchor, length - anchor);
}

} // namespace

int fastlz_bound(int length)
{
    // 33 bytes need two run headers, so the bound is 35.
    return length <= 0 ? 0 : length + (length + kMaxLiteralRun - 1) / kMaxLiteralRun;
}

int fastlz_compress_level(int level, const void* input, int length, void* output, int capacity)
{
    if ((level != 1 && level != 2) || length < 0 || capacity < 0 || (length > 0 && (!input || !output)))
        return -1;
    if (length == 0)
        return 0;
    const uint8_t* in = static_cast<const uint8_t*>(input);
    Writer w(static_cast<uint8_t*>(output), capacity);
    if (!encode(w, level, in, length)) {
        // Matches never cost more than the literals they replace by more than a run header, but
        // the literal-only stream is the one whose size the bound promises.
        w = Writer(static_cast<uint8_t*>(output), capacity);
        if (!putLiterals(w, in, length))
            return -1;
    }
    // The first control always belongs to a literal run and is at most 31, so its upper bits are
    // free to carry the level. This has to follow the encoding, which writes that byte.
    if (level == 2)
        w.data()[0] |= 1 << 5;
    return w.size();
}

int fastlz_compress(const void* input, int length, void* output, int capacity)
{
    return fastlz_compress_level(length < 65536 ? 1 : 2, input, length, output, capacity);
}

int fastlz_decompress(const void* input, int length, void* output, int capacity)
{
    if (length < 0 || capacity < 0 || (length > 0 && !input))
        return -1;
    if (length == 0)
        return 0;
    const uint8_t* ip = static_cast<const uint8_t*>(input);
    const uint8_t* const ipEnd = ip + length;
    uint8_t* const out = static_cast<uint8_t*>(output);
    int op = 0;
    const int level = (*ip >> 5) + 1;
    if (level != 1 && level != 2)
        return -1;
    // Masking off the level leaves a value below 32, so decoding starts with a literal run.
    uint32_t ctrl = *ip++ & 31;
    for (;;) {
        if (ctrl >= 32) {
            int len = static_cast<int>(ctrl >> 5) - 1;
            int offset = static_cast<int>(ctrl & 31) << 8;
            if (len == 6) {
                if (level == 1) {
                    if (ip >= ipEnd)
                        return -1;
                    len += *ip++;
                } else {
                    uint8_t code;
                    do {
                        // Checking len on every round stops a long chain of 255s before the sum
                        // can overflow.
                        if (ip >= ipEnd || len > capacity)
                            return -1;
                        code = *ip++;
                        len += code;
                    } while (code == 255);
                }
            }
            if (ip >= ipEnd)
                return -1;
            const uint8_t low = *ip++;
            int distance = offset + low + 1;
            // Only level 2 reads this pair as an escape; at level 1 it is the plain distance 8192.
            if (level == 2 && low == 255 && offset == (31 << 8)) {
                if (ipEnd - ip < 2)
                    return -1;
                distance = ((ip[0] << 8) | ip[1]) + kLevel2NearDistance + 1;
                ip += 2;
            }
            len += 3;
            if (distance > op || len > capacity - op)
                return -1;
            uint8_t* dst = out + op;
            const uint8_t* src = dst - distance;
            // When the source overlaps the destination, the bytes must be copied in ascending
            // order so that each can be read again: distance 1 with length 5 repeats the last byte
            // five times.
            if (distance >= len)
                std::memcpy(dst, src, static_cast<size_t>(len));
            else
                for (int i = 0; i < len; ++i)
                    dst[i] = src[i];
            op += len;
        } else {
            const int run = static_cast<int>(ctrl) + 1;
            if (ipEnd - ip < run || run > capacity - op)
                return -1;
            std::memcpy(out + op, ip, static_cast<size_t>(run));
            ip += run;
            op += run;
        }
        // Input may end only here, between instructions; running out inside one returns -1 above.
        if (ip >= ipEnd)
            break;
        ctrl = *ip++;
    }
    return op;
}

} // namespace engine
