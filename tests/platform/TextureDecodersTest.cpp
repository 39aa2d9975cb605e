// Software texture decoders: hand-built blocks decode to the colours their block formats define,
// partial edge blocks write only pixels inside the image, and short or absurd inputs are refused
// without touching the output.
#include "platform/TextureDecoders.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace engine;

namespace {

using Bytes = std::vector<uint8_t>;

// RGB565 endpoints.
constexpr uint16_t kRed565 = 0xF800;
constexpr uint16_t kBlue565 = 0x001F;

void put16(Bytes& b, uint16_t v)
{
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}

void put32(Bytes& b, uint32_t v)
{
    put16(b, uint16_t(v));
    put16(b, uint16_t(v >> 16));
}

// Colour block with every pixel using the same 2-bit index.
Bytes colourBlock(uint16_t c0, uint16_t c1, int index)
{
    Bytes b;
    put16(b, c0);
    put16(b, c1);
    uint32_t idx = 0;
    for (int i = 0; i < 16; ++i)
        idx |= uint32_t(index) << (2 * i);
    put32(b, idx);
    return b;
}

struct Rgba {
    int r, g, b, a;
};

Rgba pixelAt(const Bytes& out, int width, int x, int y)
{
    const uint8_t* p = &out[(size_t(y) * width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

void expectAll(const Bytes& out, int width, int height, Rgba want)
{
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const Rgba p = pixelAt(out, width, x, y);
            ASSERT_EQ(p.r, want.r) << x << "," << y;
            ASSERT_EQ(p.g, want.g) << x << "," << y;
            ASSERT_EQ(p.b, want.b) << x << "," << y;
            ASSERT_EQ(p.a, want.a) << x << "," << y;
        }
}

Bytes decodeS3TC(const Bytes& data, int w, int h, int kind)
{
    Bytes out(size_t(w) * h * 4, 0xCD);
    EXPECT_TRUE(decodeS3TCImage(data.data(), data.size(), out.data(), out.size(), w, h, kind));
    return out;
}

} // namespace

TEST(S3TCDecoder, Dxt1PaletteEntries)
{
    struct Case {
        uint16_t c0, c1;
        int index;
        Rgba want;
    } cases[] = {
        {kRed565, kBlue565, 0, {248, 0, 0, 255}},
        {kRed565, kBlue565, 1, {0, 0, 248, 255}},
        // Two thirds red, one third blue: (2 * 248) * 21 >> 6 = 162, 248 * 21 >> 6 = 81.
        {kRed565, kBlue565, 2, {162, 0, 81, 255}},
        {kRed565, kBlue565, 3, {81, 0, 162, 255}},
        // c0 <= c1: index 2 is the plain average, index 3 transparent black.
        {kBlue565, kRed565, 2, {124, 0, 124, 255}},
        {kBlue565, kRed565, 3, {0, 0, 0, 0}},
        {kRed565, kRed565, 3, {0, 0, 0, 0}},
        // Green is bit-replicated from 6 bits, red and blue are not.
        {0xFFFF, 0x0000, 0, {248, 255, 248, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        expectAll(decodeS3TC(colourBlock(c.c0, c.c1, c.index), 4, 4, 1), 4, 4, c.want);
    }
}

TEST(S3TCDecoder, Dxt3ExplicitAlphaAndFourColourPalette)
{
    // Nibbles alternate 15 and 8; DXT3 always uses the four-colour palette, even with c0 <= c1.
    Bytes data;
    for (int i = 0; i < 8; ++i)
        data.push_back(0x8F);
    const Bytes colour = colourBlock(kBlue565, kRed565, 3);
    data.insert(data.end(), colour.begin(), colour.end());
    const Bytes out = decodeS3TC(data, 4, 4, 3);
    for (int i = 0; i < 16; ++i) {
        const Rgba p = pixelAt(out, 4, i % 4, i / 4);
        EXPECT_EQ(p.a, i % 2 == 0 ? 255 : 136) << i;
        EXPECT_EQ(p.r, 162) << i;
        EXPECT_EQ(p.b, 81) << i;
    }
}

TEST(S3TCDecoder, Dxt5InterpolatedAlpha)
{
    struct Case {
        uint8_t a0, a1;
        int index;
        int want;
    } cases[] = {
        {0, 255, 0, 0},  {0, 255, 1, 255}, {0, 255, 6, 0},   {0, 255, 7, 255},
        {0, 255, 2, 51}, {255, 0, 7, 36},  {255, 0, 2, 218}, {200, 100, 4, 157},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.a0) << " " << int(c.a1) << " " << c.index);
        Bytes data = {c.a0, c.a1};
        uint64_t bits = 0;
        for (int i = 0; i < 16; ++i)
            bits |= uint64_t(c.index) << (3 * i);
        for (int i = 0; i < 6; ++i)
            data.push_back(uint8_t(bits >> (8 * i)));
        const Bytes colour = colourBlock(kRed565, kBlue565, 0);
        data.insert(data.end(), colour.begin(), colour.end());
        expectAll(decodeS3TC(data, 4, 4, 5), 4, 4, {248, 0, 0, c.want});
    }
}

TEST(S3TCDecoder, PartialBlocksWriteOnlyInsidePixels)
{
    // 2 x 2 image: one block, only its top-left 2 x 2 pixels land in the buffer.
    {
        Bytes data = colourBlock(kRed565, kBlue565, 0);
        Bytes out(2 * 2 * 4 + 8, 0xCD);
        ASSERT_TRUE(decodeS3TCImage(data.data(), data.size(), out.data(), 16, 2, 2, 1));
        expectAll(out, 2, 2, {248, 0, 0, 255});
        for (size_t i = 16; i < out.size(); ++i)
            EXPECT_EQ(out[i], 0xCD);
    }
    // 6 x 5 image: 2 x 2 blocks, each a different colour, laid out left to right, top to bottom.
    {
        Bytes data;
        const int index[4] = {0, 1, 2, 3};
        for (int i : index) {
            const Bytes b = colourBlock(kRed565, kBlue565, i);
            data.insert(data.end(), b.begin(), b.end());
        }
        const Bytes out = decodeS3TC(data, 6, 5, 1);
        EXPECT_EQ(pixelAt(out, 6, 3, 3).r, 248);
        EXPECT_EQ(pixelAt(out, 6, 5, 0).b, 248);
        EXPECT_EQ(pixelAt(out, 6, 0, 4).r, 162);
        EXPECT_EQ(pixelAt(out, 6, 5, 4).r, 81);
    }
}

TEST(ATITCDecoder, ColourBlockModes)
{
    // Bit 15 of c0 clear: c0 bits 0-4 land in byte 0, c1 bits 11-15 in byte 2. Green of c0 is taken
    // from bits 4-9, so c0's bit 4 also shows up as the lowest green bit (byte 1 = 4).
    struct Case {
        uint16_t c0, c1;
        int index;
        int kind;
        Rgba want;
    } cases[] = {
        {0x001F, 0xF800, 0, 1, {248, 4, 0, 255}},
        {0x001F, 0xF800, 3, 1, {0, 0, 248, 255}},
        // (2 * 248) * 21 >> 6 = 162 and (2 * 4) * 21 >> 6 = 2.
        {0x001F, 0xF800, 1, 1, {162, 2, 81, 255}},
        {0x001F, 0xF800, 2, 1, {81, 1, 162, 255}},
        {0x000F, 0x0000, 0, 1, {120, 0, 0, 255}},
        // c0 green bits 4-9 all set: top six bits of byte 1 plus bits 8-9 copied below.
        {0x03E0, 0x0000, 0, 1, {0, 0xF8 | 3, 0, 255}},
        {0x03F0, 0x0000, 0, 1, {128, 255, 0, 255}},
        // c1 green bits 5-10, top two copied below.
        {0x0000, 0x07E0, 3, 1, {0, 255, 0, 255}},
        {0x0000, 0x0600, 3, 1, {0, 0xC3, 0, 255}},
        // Bit 15 of c0 set: colour 0 is zero, colour 1 is c0 minus a quarter of c1.
        {0x800F, 0x000F, 0, 1, {0, 0, 0, 0}},
        {0x800F, 0x0008, 1, 1, {120 - (64 >> 2), 0, 0, 255}},
        {0x800F, 0x001F, 2, 1, {120, 0, 0, 255}},
        {0x800F, 0x001F, 3, 1, {248, 0, 0, 255}},
        // Explicit-alpha kind: endpoint alpha 0 plus the alpha block (all zero here).
        {0x000F, 0xF800, 0, 3, {120, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.c0 << " " << c.c1 << " " << c.index);
        Bytes data;
        if (c.kind != 1)
            data.assign(8, 0);
        const Bytes colour = colourBlock(c.c0, c.c1, c.index);
        data.insert(data.end(), colour.begin(), colour.end());
        Bytes out(64, 0xCD);
        ASSERT_TRUE(decodeATITCImage(data.data(), data.size(), out.data(), out.size(), 4, 4, c.kind));
        expectAll(out, 4, 4, c.want);
    }
}

TEST(ATITCDecoder, InterpolatedAlphaKind)
{
    Bytes data = {255, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}; // index 7 everywhere
    const Bytes colour = colourBlock(0x000F, 0xF800, 0);
    data.insert(data.end(), colour.begin(), colour.end());
    Bytes out(64);
    ASSERT_TRUE(decodeATITCImage(data.data(), data.size(), out.data(), out.size(), 4, 4, 5));
    expectAll(out, 4, 4, {120, 0, 0, 36});
}

namespace {

// ETC1 block from its big-endian words.
Bytes etc1Block(uint32_t high, uint32_t low)
{
    return {uint8_t(high >> 24), uint8_t(high >> 16), uint8_t(high >> 8), uint8_t(high),
            uint8_t(low >> 24),  uint8_t(low >> 16),  uint8_t(low >> 8),  uint8_t(low)};
}

Bytes decodeETC1(const Bytes& data, int w, int h)
{
    Bytes out(size_t(w) * h * 3, 0xCD);
    EXPECT_EQ(decodeETC1Image(data.data(), data.size(), out.data(), out.size(), w, h, 3, w * 3), 0);
    return out;
}

std::vector<int> rgbAt(const Bytes& out, int width, int x, int y)
{
    const uint8_t* p = &out[(size_t(y) * width + x) * 3];
    return {p[0], p[1], p[2]};
}

} // namespace

TEST(ETC1Decoder, IndividualModeSubblocksAndModifiers)
{
    // Individual, no flip: left half colour (8,4,2)*17, right half (1,2,3)*17; table 1 {5,17} on the
    // left, table 7 {47,183} on the right. Pixel (0,0) index 0 (+a); (1,0) lsb only (+b);
    // (0,1) msb only (-a); (3,3) both (-b).
    const uint32_t high = (0x81u << 24) | (0x42u << 16) | (0x23u << 8) | (1u << 5) | (7u << 2);
    const uint32_t lsb = (1u << 4) | (1u << 15);
    const uint32_t msb = (1u << 1) | (1u << 15);
    const Bytes out = decodeETC1(etc1Block(high, (msb << 16) | lsb), 4, 4);
    EXPECT_EQ(rgbAt(out, 4, 0, 0), (std::vector<int>{136 + 5, 68 + 5, 34 + 5}));
    EXPECT_EQ(rgbAt(out, 4, 1, 0), (std::vector<int>{136 + 17, 68 + 17, 34 + 17}));
    EXPECT_EQ(rgbAt(out, 4, 0, 1), (std::vector<int>{136 - 5, 68 - 5, 34 - 5}));
    EXPECT_EQ(rgbAt(out, 4, 2, 0), (std::vector<int>{17 + 47, 34 + 47, 51 + 47}));
    // -183 clamps to 0.
    EXPECT_EQ(rgbAt(out, 4, 3, 3), (std::vector<int>{0, 0, 0}));

    // Every table's two steps, each index on one pixel of the top row: left half grey 4*17 with
    // +a and +b, right half grey 11*17 with -a and -b, so that none of them clamps.
    const int steps[8][2] = {{2, 8}, {5, 17}, {9, 29}, {13, 42}, {18, 60}, {24, 80}, {33, 106}, {47, 183}};
    const uint32_t index1 = (1u << 4) | (1u << 12); // pixels (1,0) and (3,0)
    const uint32_t index2 = (1u << 8) | (1u << 12); // pixels (2,0) and (3,0)
    for (uint32_t table = 0; table < 8; ++table) {
        SCOPED_TRACE(table);
        const uint32_t greys = (0x4Bu << 24) | (0x4Bu << 16) | (0x4Bu << 8) | (table << 5) | (table << 2);
        const Bytes row = decodeETC1(etc1Block(greys, (index2 << 16) | index1), 4, 4);
        const int a = steps[table][0], b = steps[table][1];
        EXPECT_EQ(rgbAt(row, 4, 0, 0), (std::vector<int>(3, 68 + a)));
        EXPECT_EQ(rgbAt(row, 4, 1, 0), (std::vector<int>(3, 68 + b)));
        EXPECT_EQ(rgbAt(row, 4, 2, 0), (std::vector<int>(3, 187 - a)));
        EXPECT_EQ(rgbAt(row, 4, 3, 0), (std::vector<int>(3, 187 - b)));
    }
}

TEST(ETC1Decoder, DifferentialModeFlipAndWrap)
{
    // Differential, flipped (top/bottom halves), table 0 {2,8} everywhere, all indices +a.
    // Base red 31 + diff +1 wraps to 0; base green 10 + diff -4 = 6; blue 0 + diff -1 wraps to 31.
    const uint32_t high = ((31u << 3 | 1u) << 24) | ((10u << 3 | 4u) << 16) | ((0u << 3 | 7u) << 8) | 3u;
    const Bytes out = decodeETC1(etc1Block(high, 0), 4, 4);
    const int g1 = (10 << 3) | (10 >> 2), g2 = (6 << 3) | (6 >> 2);
    EXPECT_EQ(rgbAt(out, 4, 3, 1), (std::vector<int>{255, g1 + 2, 0 + 2}));
    EXPECT_EQ(rgbAt(out, 4, 0, 2), (std::vector<int>{0 + 2, g2 + 2, 255}));
}

TEST(ETC1Decoder, PartialBlocksRgb565AndStride)
{
    // 5 x 3 image: two blocks across, one down; a 12-byte stride leaves two padding bytes untouched.
    const uint32_t white = (0xFFu << 24) | (0xFFu << 16) | (0xFFu << 8); // individual, all 15*17
    const uint32_t black = 0;
    Bytes data = etc1Block(white, 0);
    const Bytes second = etc1Block(black, 0x0000FFFFu); // +b of table 0 = 8
    data.insert(data.end(), second.begin(), second.end());
    const int stride = 12;
    Bytes out(size_t(stride) * 3, 0xCD);
    ASSERT_EQ(decodeETC1Image(data.data(), data.size(), out.data(), out.size(), 5, 3, 2, stride), 0);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x) {
            const int v = out[y * stride + x * 2] | (out[y * stride + x * 2 + 1] << 8);
            EXPECT_EQ(v, x < 4 ? 0xFFFF : ((8 >> 3) << 11 | (8 >> 2) << 5 | (8 >> 3))) << x << "," << y;
        }
        EXPECT_EQ(out[y * stride + 10], 0xCD);
        EXPECT_EQ(out[y * stride + 11], 0xCD);
    }
    Bytes untouched(out.size(), 0xCD);
    Bytes copy = untouched;
    EXPECT_EQ(decodeETC1Image(data.data(), data.size(), copy.data(), copy.size(), 5, 3, 4, 20), -1);
    EXPECT_EQ(copy, untouched);
}

TEST(PKMHeader, ValidityAndSize)
{
    auto header = [](uint16_t format, uint16_t ew, uint16_t eh, uint16_t w, uint16_t h) {
        Bytes b = {'P', 'K', 'M', ' ', '1', '0'};
        for (uint16_t v : {format, ew, eh, w, h}) {
            b.push_back(uint8_t(v >> 8));
            b.push_back(uint8_t(v));
        }
        return b;
    };
    const Bytes good = header(0, 260, 8, 257, 5);
    EXPECT_TRUE(isValidPKMHeader(good.data(), good.size()));
    EXPECT_EQ(getPKMWidth(good.data()), 257);
    EXPECT_EQ(getPKMHeight(good.data()), 5);
    EXPECT_FALSE(isValidPKMHeader(good.data(), 15));
    for (const Bytes& bad :
         {header(1, 8, 8, 8, 8), header(0, 12, 8, 8, 8), header(0, 4, 8, 8, 8), header(0, 8, 12, 8, 8)})
        EXPECT_FALSE(isValidPKMHeader(bad.data(), bad.size()));
    Bytes wrongMagic = good;
    wrongMagic[5] = '1';
    EXPECT_FALSE(isValidPKMHeader(wrongMagic.data(), wrongMagic.size()));
}

namespace {

// PVRTC block: modulation word, then colour word (colour A low half with mode flag in bit 0).
void putPvrtcBlock(Bytes& b, uint32_t modulation, uint16_t colourA, uint16_t colourB, bool flag)
{
    put32(b, modulation);
    put16(b, uint16_t((colourA & 0xFFFE) | (flag ? 1 : 0)));
    put16(b, colourB);
}

Bytes decodePVRTC(const Bytes& data, int w, int h, bool twoBit)
{
    Bytes out(size_t(w) * h * 4, 0xCD);
    EXPECT_TRUE(decompressPVRTC(data.data(), data.size(), w, h, out.data(), out.size(), twoBit));
    return out;
}

// Opaque colours: top bit set, 5-bit red/green/blue.
constexpr uint16_t kPvrRed = 0x8000 | (31 << 10);
constexpr uint16_t kPvrBlue = 0x8000 | 31;

} // namespace

TEST(PVRTCDecoder, UniformBlocksFourBit)
{
    struct Case {
        uint32_t modulation;
        bool flag;
        Rgba want;
    } cases[] = {
        {0x00000000u, false, {255, 0, 0, 255}},
        {0xFFFFFFFFu, false, {0, 0, 255, 255}},
        // Value 1 weights 3/8 toward B.
        {0x55555555u, false, {(255 * 8 - 3 * 255) >> 3, 0, (3 * 255) >> 3, 255}},
        // Punch-through: value 2 is half-way and fully transparent.
        {0xAAAAAAAAu, true, {127, 0, 127, 0}},
        {0x55555555u, true, {127, 0, 127, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.modulation << " " << c.flag);
        Bytes data;
        for (int i = 0; i < 4; ++i)
            putPvrtcBlock(data, c.modulation, kPvrRed, kPvrBlue, c.flag);
        expectAll(decodePVRTC(data, 8, 8, false), 8, 8, c.want);
    }
}

TEST(PVRTCDecoder, TranslucentColourExpansion)
{
    // A: alpha 3 -> 6, red 4-bit 15 -> 31; B: alpha 7 -> 14, blue 4-bit 15 -> 31.
    Bytes data;
    for (int i = 0; i < 4; ++i)
        putPvrtcBlock(data, 0, uint16_t(3 << 12 | 15 << 8), uint16_t(7 << 12 | 15), false);
    // 5-bit 31 at scale 8 is 248 + 7; 4-bit alpha 6 at scale 16 is 96 + 6.
    expectAll(decodePVRTC(data, 8, 8, false), 8, 8, {255, 0, 0, 102});
}

TEST(PVRTCDecoder, BlockOrderIsTwiddled)
{
    // Pixels at a block centre take that block's colour alone. Stored order of a 2 x 2 grid is
    // (0,0), (0,1), (1,0), (1,1) as (column,row) with rows in the low bit; in a 4 x 2 grid the third
    // column starts at index 4.
    const uint16_t colours[8] = {0x8000 | 31 << 10, 0x8000 | 31 << 5, 0x8000 | 31, 0x8000 | 16 << 10,
                                 0x8000 | 16 << 5,  0x8000 | 16,      0x8000 | 8,  0x8000 | 8 << 10};
    Bytes data;
    for (uint16_t c : colours)
        putPvrtcBlock(data, 0, c, 0x8000, false);
    const Bytes square = decodePVRTC(Bytes(data.begin(), data.begin() + 32), 8, 8, false);
    EXPECT_EQ(pixelAt(square, 8, 2, 2).r, 255); // index 0
    EXPECT_EQ(pixelAt(square, 8, 2, 6).g, 255); // column 0, row 1: index 1
    EXPECT_EQ(pixelAt(square, 8, 6, 2).b, 255); // column 1, row 0: index 2
    EXPECT_EQ(pixelAt(square, 8, 6, 6).r, 132); // index 3: 16 * 8 + 4
    const Bytes wide = decodePVRTC(data, 16, 8, false);
    EXPECT_EQ(pixelAt(wide, 16, 10, 2).g, 132); // column 2, row 0: index 4
    EXPECT_EQ(pixelAt(wide, 16, 14, 6).r, 66);  // column 3, row 1: index 7
}

TEST(PVRTCDecoder, ColoursBlendBetweenBlockCentres)
{
    // Red 16 in the left block column, green 16 in the top block row; the grid wraps around, so
    // pixel 0 lies half-way between the right column's centre and the left one's.
    const uint16_t colours[4] = {0x8000 | 16 << 10 | 16 << 5, 0x8000 | 16 << 10, 0x8000 | 16 << 5, 0x8000};
    Bytes data;
    for (uint16_t c : colours)
        putPvrtcBlock(data, 0, c, 0x8000, false);
    const Bytes out = decodePVRTC(data, 8, 8, false);
    const int ramp[8] = {66, 99, 132, 99, 66, 33, 0, 33};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(pixelAt(out, 8, i, 2).r, ramp[i]) << i;
        EXPECT_EQ(pixelAt(out, 8, 2, i).g, ramp[i]) << i;
    }
}

TEST(PVRTCDecoder, TwoBitModes)
{
    // Flag 0: one bit per pixel, set means B.
    {
        Bytes data;
        for (int i = 0; i < 4; ++i)
            putPvrtcBlock(data, 0xFFFFFFFFu, kPvrRed, kPvrBlue, false);
        expectAll(decodePVRTC(data, 16, 8, true), 16, 8, {0, 0, 255, 255});
    }
    // Flag 1: stored pixels value 3; the others average their neighbours' weights, (4 * 8 + 2) / 4.
    {
        Bytes data;
        for (int i = 0; i < 4; ++i)
            putPvrtcBlock(data, 0xFFFFFFFFu, kPvrRed, kPvrBlue, true);
        expectAll(decodePVRTC(data, 16, 8, true), 16, 8, {0, 0, 255, 255});
    }
    // Flag 1 with stored values 1 (weight 3): unstored pixels get (4 * 3 + 2) / 4 = 3 too.
    {
        Bytes data;
        for (int i = 0; i < 4; ++i)
            putPvrtcBlock(data, 0x55555555u, kPvrRed, kPvrBlue, true);
        expectAll(decodePVRTC(data, 16, 8, true), 16, 8, {(255 * 5) >> 3, 0, (255 * 3) >> 3, 255});
    }
    // Flag 1 with stored values 2 (weight 5): unstored pixels get (4 * 5 + 2) / 4 = 5.
    {
        Bytes data;
        for (int i = 0; i < 4; ++i)
            putPvrtcBlock(data, 0xAAAAAAAAu, kPvrRed, kPvrBlue, true);
        expectAll(decodePVRTC(data, 16, 8, true), 16, 8, {(255 * 3) >> 3, 0, (255 * 5) >> 3, 255});
    }
    // Flag 1, stored values 2 (weight 5) on even rows and 0 on odd rows: every unstored pixel has two
    // neighbours of weight 5 and two of 0, so (10 + 2) / 4 = 3.
    {
        Bytes data;
        for (int i = 0; i < 4; ++i)
            putPvrtcBlock(data, 0x00AA00AAu, kPvrRed, kPvrBlue, true);
        const Bytes out = decodePVRTC(data, 16, 8, true);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 16; ++x) {
                const int weight = ((x ^ y) & 1) ? 3 : (y % 2 == 0 ? 5 : 0);
                EXPECT_EQ(pixelAt(out, 16, x, y).b, (255 * weight) >> 3) << x << "," << y;
                EXPECT_EQ(pixelAt(out, 16, x, y).r, (255 * (8 - weight)) >> 3) << x << "," << y;
            }
    }
}

TEST(TextureDecoders, RefuseShortInputAndBadSizes)
{
    const Bytes big(4096, 0);
    Bytes out(4096, 0xCD);
    const Bytes untouched = out;
    struct Case {
        const char* name;
        size_t dataLength;
        size_t outLength;
        int width, height;
        int kind; // S3TC/ATITC kind, ETC1 bytes per pixel, PVRTC 2 for 2-bit
    };
    const Case s3tc[] = {
        {"dxt1 one block short", 8 * 4 - 1, 4096, 8, 8, 1},
        {"dxt5 partial block counts", 16 * 4 - 1, 4096, 5, 5, 5},
        {"dxt3 short output", 4096, 8 * 8 * 4 - 1, 8, 8, 3},
        {"zero width", 4096, 4096, 0, 4, 1},
        {"negative height", 4096, 4096, 4, -4, 1},
        {"absurd size", 4096, 4096, 1 << 30, 1 << 30, 1},
        {"unknown kind", 4096, 4096, 4, 4, 2},
    };
    for (const Case& c : s3tc) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(
            decodeS3TCImage(big.data(), c.dataLength, out.data(), c.outLength, c.width, c.height, c.kind));
        EXPECT_FALSE(
            decodeATITCImage(big.data(), c.dataLength, out.data(), c.outLength, c.width, c.height, c.kind));
    }
    const Case etc1[] = {
        {"short data", 15, 4096, 5, 3, 3},
        {"short output", 4096, 5 * 3 * 3 - 1, 5, 3, 3},
        {"absurd size", 4096, 4096, 70000, 70000, 3},
        {"pixel size 4", 4096, 4096, 4, 4, 4},
    };
    for (const Case& c : etc1) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decodeETC1Image(big.data(), c.dataLength, out.data(), c.outLength, c.width, c.height,
                                  c.kind, c.width * c.kind),
                  -1);
    }
    EXPECT_EQ(decodeETC1Image(big.data(), 4096, out.data(), 4096, 4, 4, 3, 11), -1); // stride < row
    const Case pvrtc[] = {
        {"4bpp short", 4 * 8 - 1, 4096, 8, 8, 0},
        {"4bpp tiny image still needs 2 x 2 blocks", 8, 4096, 4, 4, 0},
        {"2bpp short", 4 * 8 - 1, 4096, 16, 8, 2},
        {"short output", 4096, 8 * 8 * 4 - 1, 8, 8, 0},
        {"not a power of two", 4096, 4096, 12, 8, 0},
        {"zero", 4096, 4096, 0, 8, 0},
        {"absurd", 4096, 4096, 1 << 30, 1 << 30, 0},
    };
    for (const Case& c : pvrtc) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(decompressPVRTC(big.data(), c.dataLength, c.width, c.height, out.data(), c.outLength,
                                     c.kind == 2));
    }
    EXPECT_FALSE(decodeS3TCImage(nullptr, 0, out.data(), out.size(), 4, 4, 1));
    EXPECT_EQ(out, untouched);
}
