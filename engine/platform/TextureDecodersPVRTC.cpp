// Software PVRTC (2 and 4 bits per pixel) decoder. Every pixel blends the colours of the four blocks
// around it, so the unpacked contents of the last four blocks are kept while neighbouring pixels share
// them.
#include "platform/TextureDecoders.h"

#include "foundation/base/ByteCursor.h"

namespace engine {

namespace {

// Turns PVRTC blocks into 8-bit RGBA rows. For each pixel decompressPVRTC picks the four blocks
// whose centres surround it, wrapping at the texture edges, and finds their data through
// mortonIndex. When that set of blocks changes, it unpacks their colours and modulation into local
// tables. It then interpolates one A and one B colour and mixes them by the pixel's modulation
// weight. No state outlives a call.
bool pvrtcIsPowerOfTwo(int v)
{
    return v > 0 && (v & (v - 1)) == 0;
}

// Rounds down, so 6 gives 2; zero also gives 0.
int pvrtcLog2(int v)
{
    int n = 0;
    while ((1 << (n + 1)) <= v)
        ++n;
    return n;
}

// Twiddled block order: low bits of the two coordinates interleaved, the rest of the longer side above.
uint32_t mortonIndex(int blocksY, int blocksX, int y, int x)
{
    // With 8 x 2 blocks, y = 1 and x = 5: minBits is 1, the interleaved low bits give 3, and the
    // rest of x (5 >> 1 = 2) lands at bit 2, adding 8 for index 11.
    const int minBits = pvrtcLog2(blocksX < blocksY ? blocksX : blocksY);
    uint32_t index = 0;
    for (int b = 0; b < minBits; ++b) {
        index |= uint32_t((y >> b) & 1) << (2 * b);
        index |= uint32_t((x >> b) & 1) << (2 * b + 1);
    }
    const int longer = blocksX > blocksY ? x : y;
    index |= uint32_t(longer >> minBits) << (2 * minBits);
    return index;
}

struct PvrtcBlockColours {
    int a[4]; // red, green, blue (5 bits), alpha (4 bits)
    int b[4];
};

void pvrtcUnpackColour(uint32_t half, bool isA, int* c)
{
    // The top bit selects an opaque colour; otherwise three bits go to alpha and the colour
    // channels get narrower.
    if (half & 0x8000u) {
        c[0] = int((half >> 10) & 31);
        c[1] = int((half >> 5) & 31);
        c[2] = int(half & 31);
        // A's lowest blue bit is taken by the modulation flag and arrives cleared, so the top blue
        // bit is copied into it: 18 becomes 19.
        if (isA)
            c[2] |= (c[2] >> 4) & 1;
        c[3] = 15;
    } else {
        const int r4 = int((half >> 8) & 15), g4 = int((half >> 4) & 15);
        c[0] = (r4 << 1) | (r4 >> 3);
        c[1] = (g4 << 1) | (g4 >> 3);
        const int b = int(half & 15) << 1;
        // A has three blue bits here and B four, hence the different shifts when widening to five:
        // a field of 10 gives 22 for A and 21 for B.
        c[2] = isA ? (b | (b >> 3)) : (b | (b >> 4));
        c[3] = int((half >> 12) & 7) << 1;
    }
}

// Colour of one kind (A or B) at a pixel, from the four surrounding blocks' colours of that kind.
void interpolateBlockColour(const int* p, const int* q, const int* r, const int* s, int blockWidth, int u,
                            int v, bool twoBit, int* out)
{
    for (int ch = 0; ch < 4; ++ch) {
        // The divisions are postponed: c ends up scaled by blockWidth * 4, which is 16 in 4-bit
        // mode and 32 in 2-bit mode. The shifts below remove just enough to leave 8-bit range, so
        // a red of 31 in 4-bit mode goes 496, 248, then 248 + 7 = 255.
        const int t1 = p[ch] * blockWidth + u * (q[ch] - p[ch]);
        const int t2 = r[ch] * blockWidth + u * (s[ch] - r[ch]);
        int c = t1 * 4 + v * (t2 - t1);
        if (twoBit)
            c >>= (ch < 3 ? 2 : 1);
        else if (ch < 3)
            c >>= 1;
        out[ch] = ch < 3 ? c + (c >> 5) : c + (c >> 4);
    }
}

// Weights are eighths of colour B, so 0 is pure A and 8 pure B.
const int kPvrtcWeightsStandard[4] = {0, 3, 5, 8};
const int kPvrtcWeightsPunchThrough[4] = {0, 4, 4, 8};
constexpr int kPvrtcNoValue = -1;

struct PvrtcModulation {
    int value[8][16]; // rows, columns over the 2 x 2 blocks; kPvrtcNoValue where nothing is stored
    int flag[8][16];
};

void pvrtcUnpackModulation(uint32_t word, int flag, bool twoBit, int originX, int originY, PvrtcModulation& m)
{
    const int blockWidth = twoBit ? 8 : 4;
    // Every layout consumes exactly 32 bits, so the shifts stay inside the word.
    int bit = 0;
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < blockWidth; ++x) {
            int value;
            if (!twoBit) {
                value = int((word >> bit) & 3);
                bit += 2;
            } else if (flag == 0) {
                // One bit per texel picks only the end weights, 0 or 8.
                value = (word >> bit) & 1 ? 3 : 0;
                bit += 1;
            } else if (((x ^ y) & 1) == 0) {
                // Only texels on the even squares of a checkerboard are stored, two bits each; the
                // others are filled in from their neighbours later.
                value = int((word >> bit) & 3);
                bit += 2;
            } else {
                value = kPvrtcNoValue;
            }
            m.value[originY + y][originX + x] = value;
            m.flag[originY + y][originX + x] = flag;
        }
    }
}

int pvrtcNeighbourWeight(const PvrtcModulation& m, int tx, int ty)
{
    const int value = m.value[ty][tx];
    return value == kPvrtcNoValue ? 0 : kPvrtcWeightsStandard[value];
}

} // namespace

bool decompressPVRTC(const uint8_t* data, size_t dataLength, int width, int height, uint8_t* out,
                     size_t outLength, bool twoBitMode)
{
    if (!data || !out || !pvrtcIsPowerOfTwo(width) || !pvrtcIsPowerOfTwo(height) ||
        width > kMaxDecodedTextureSide || height > kMaxDecodedTextureSide)
        return false;
    const int blockWidth = twoBitMode ? 8 : 4;
    // At least two blocks per side are required, so even a 4 x 4 image needs 32 bytes of input.
    const int blocksX = width / blockWidth < 2 ? 2 : width / blockWidth;
    const int blocksY = height / 4 < 2 ? 2 : height / 4;
    if (dataLength < uint64_t(blocksX) * uint64_t(blocksY) * 8)
        return false;
    if (outLength < uint64_t(width) * uint64_t(height) * 4)
        return false;

    PvrtcBlockColours colours[4];
    PvrtcModulation modulation;
    uint32_t cached[4] = {0, 0, 0, 0};
    // Needed because 0 is a valid block index, so the zeroed cache alone could pass for a match.
    bool haveCache = false;

    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Shifting by half a block selects the block whose centre is at or left of the pixel.
            // Adding width keeps the remainder positive: with width 16 and 4-wide blocks, x = 0
            // gives -2, then 14, then column 3.
            const int pCol = ((((x - blockWidth / 2) % width) + width) % width) / blockWidth % blocksX;
            const int pRow = ((((y - 2) % height) + height) % height) / 4 % blocksY;
            const int qCol = (pCol + 1) % blocksX;
            const int rRow = (pRow + 1) % blocksY;
            const uint32_t indices[4] = {
                mortonIndex(blocksY, blocksX, pRow, pCol), mortonIndex(blocksY, blocksX, pRow, qCol),
                mortonIndex(blocksY, blocksX, rRow, pCol), mortonIndex(blocksY, blocksX, rRow, qCol)};
            if (!haveCache || indices[0] != cached[0] || indices[1] != cached[1] || indices[2] != cached[2] ||
                indices[3] != cached[3]) {
                for (int i = 0; i < 4; ++i) {
                    // Bit 0 of i is the column and bit 1 the row, matching the p, q, r, s order of
                    // the interpolation.
                    const uint8_t* block = data + size_t(indices[i]) * 8;
                    const uint32_t modWord = loadLE32(block);
                    const uint32_t colourWord = loadLE32(block + 4);
                    const int flag = int(colourWord & 1);
                    pvrtcUnpackColour(colourWord & 0xFFFEu, true, colours[i].a);
                    pvrtcUnpackColour(colourWord >> 16, false, colours[i].b);
                    pvrtcUnpackModulation(modWord, flag, twoBitMode, (i & 1) * blockWidth, (i >> 1) * 4,
                                          modulation);
                    cached[i] = indices[i];
                }
                haveCache = true;
            }

            // Distance from the centre of the left block: with 4-wide blocks, x = 2 gives 0 and x
            // = 0 gives 2.
            const int u = (x % blockWidth + blockWidth / 2) % blockWidth;
            const int v = (y % 4 + 2) % 4;
            int colourA[4], colourB[4];
            interpolateBlockColour(colours[0].a, colours[1].a, colours[2].a, colours[3].a, blockWidth, u, v,
                                   twoBitMode, colourA);
            interpolateBlockColour(colours[0].b, colours[1].b, colours[2].b, colours[3].b, blockWidth, u, v,
                                   twoBitMode, colourB);

            // Where the pixel sits in the modulation table of the four blocks.
            const int tx = x % blockWidth + (x % blockWidth < blockWidth / 2 ? blockWidth : 0);
            const int ty = y % 4 + (y % 4 < 2 ? 4 : 0);
            const int value = modulation.value[ty][tx];
            const int flag = modulation.flag[ty][tx];
            int weight;
            bool punchThrough = false;
            if (flag == 0) {
                weight = kPvrtcWeightsStandard[value];
            } else if (!twoBitMode) {
                weight = kPvrtcWeightsPunchThrough[value];
                // Index 2 blends half and half like index 1, but also makes the pixel transparent.
                punchThrough = value == 2;
            } else if (value != kPvrtcNoValue) {
                weight = kPvrtcWeightsStandard[value];
            } else {
                // Block origins are even, so the checkerboard continues across block edges and all
                // four neighbours hold a value. Weights 8, 8, 3 and 0 sum to 19 and round to 5.
                const int sum = pvrtcNeighbourWeight(modulation, tx - 1, ty) +
                                pvrtcNeighbourWeight(modulation, tx + 1, ty) +
                                pvrtcNeighbourWeight(modulation, tx, ty - 1) +
                                pvrtcNeighbourWeight(modulation, tx, ty + 1);
                weight = (sum + 2) / 4;
            }

            uint8_t* dst = out + (size_t(y) * size_t(width) + size_t(x)) * 4;
            for (int ch = 0; ch < 4; ++ch)
                dst[ch] = static_cast<uint8_t>((colourA[ch] * 8 + weight * (colourB[ch] - colourA[ch])) >> 3);
            if (punchThrough)
                dst[3] = 0;
        }
    }
    return true;
}

} // namespace engine
