// MpegFrames: frame lengths from the MPEG audio header's version, layer, bit rate, sample rate
// and padding bit.
#include "audio/linux/MpegFrames.h"

#include "foundation/base/ByteCursor.h"

namespace engine {

namespace {

// Bit rates in kbit/s by [MPEG 1 or not][layer I, II, III][index]; index 0 is free format and
// 15 is not allowed.
constexpr int kMpegBitRates[2][3][16] = {
    {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0},
     {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},
     {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0}},
    {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0}},
};
// Sample rates by [version bits: 2.5, reserved, 2, 1][index].
constexpr int kMpegSampleRates[4][3] = {
    {11025, 12000, 8000}, {0, 0, 0}, {22050, 24000, 16000}, {44100, 48000, 32000}};

struct MpegHeader {
    uint32_t stream = 0; // version, layer and sample rate bits, the same in every frame
    size_t length = 0;
};

// False for anything that is not a walkable frame header.
bool mpegReadHeader(uint32_t bits, MpegHeader* header)
{
    if ((bits & 0xFFE00000u) != 0xFFE00000u)
        return false;
    const unsigned version = (bits >> 19) & 3;
    const unsigned layerBits = (bits >> 17) & 3;
    const unsigned bitRateIndex = (bits >> 12) & 15;
    const unsigned rateIndex = (bits >> 10) & 3;
    const unsigned padding = (bits >> 9) & 1;
    if (version == 1 || layerBits == 0 || rateIndex == 3)
        return false;
    const int layer = 4 - static_cast<int>(layerBits); // 1, 2 or 3
    const int kbits = kMpegBitRates[version == 3 ? 0 : 1][layer - 1][bitRateIndex];
    const int rate = kMpegSampleRates[version][rateIndex];
    if (kbits == 0)
        return false;
    const long bitRate = kbits * 1000L;
    if (layer == 1)
        header->length = static_cast<size_t>((12 * bitRate / rate + padding) * 4);
    else if (layer == 3 && version != 3)
        header->length = static_cast<size_t>(72 * bitRate / rate + padding);
    else
        header->length = static_cast<size_t>(144 * bitRate / rate + padding);
    header->stream = bits & 0xFFFE0C00u;
    return header->length >= 4;
}

bool mpegIsTrailingTag(ByteCursor cursor)
{
    const size_t left = cursor.remaining();
    if (left == 128 && ByteCursor(cursor).readTag("TAG"))
        return true;
    return left >= 32 && cursor.readTag("APETAGEX");
}

} // namespace

bool mpegFramesRunToTheEnd(const uint8_t* data, size_t size)
{
    ByteCursor cursor(data, size);
    if (ByteCursor(cursor).readTag("ID3")) {
        cursor.skip(5);
        const uint8_t flags = cursor.readU8();
        uint32_t tagSize = 0;
        for (int i = 0; i < 4; ++i) {
            const uint8_t part = cursor.readU8();
            if (part & 0x80)
                return false;
            tagSize = (tagSize << 7) | part;
        }
        cursor.skip(tagSize + ((flags & 0x10) ? 10u : 0u));
        if (cursor.failed())
            return false;
        // Some taggers pad past the size they write.
        while (cursor.remaining() > 0 && ByteCursor(cursor).readU8() == 0)
            cursor.skip(1);
    }
    uint32_t stream = 0;
    size_t frames = 0;
    for (;;) {
        if (cursor.remaining() < 4)
            return frames > 0;
        if (frames > 0 && mpegIsTrailingTag(cursor))
            return true;
        MpegHeader header;
        ByteCursor peek = cursor;
        if (!mpegReadHeader(peek.readU32BE(), &header) || (frames > 0 && header.stream != stream))
            return false;
        stream = header.stream;
        ++frames;
        if (header.length >= cursor.remaining())
            return true;
        cursor.skip(header.length);
    }
}

} // namespace engine
