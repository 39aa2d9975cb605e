// Block decoders for ETC1, S3TC (DXT1/3/5) and ATITC, plus PKM header reading. PVRTC lives in
// TextureDecodersPVRTC.cpp. Each decoder validates sizes up front so a corrupt header can never make
// it read past the compressed data or write past the pixel buffer.
#include "platform/TextureDecoders.h"

#include "foundation/base/ByteCursor.h"

namespace engine {

namespace {

// Sizes are checked in 64-bit arithmetic; sides are capped so no product can overflow.
bool texdecSideOk(int side)
{
    return side > 0 && side <= kMaxDecodedTextureSide;
}

// Partial blocks at the right and bottom edges count as whole ones: 5x5 pixels need 2 * 2 = 4
// blocks. Call it after texdecSideOk, because a negative side would turn into a huge unsigned
// value in the casts.
uint64_t texdecBlockCount(int width, int height)
{
    return (static_cast<uint64_t>(width) + 3) / 4 * ((static_cast<uint64_t>(height) + 3) / 4);
}

// ---- [ETC1] -------------------------------------------------------------------------------------

const int kEtc1Modifiers[8][2] = {{2, 8},   {5, 17},  {9, 29},   {13, 42},
                                  {18, 60}, {24, 80}, {33, 106}, {47, 183}};

// Base colour plus modifier can leave the byte range in either direction, so it saturates; a plain
// cast would wrap 260 to 4.
uint8_t etc1Clamp(int v)
{
    return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
}

// Paints one half of the 4x4 RGB scratch block and leaves the other half untouched, so
// decodeETC1Block has to call it for subblock 0 and 1 to fill all 48 bytes.
void decodeETC1Subblock(uint8_t* scratch, int r, int g, int b, int table, uint32_t indices, bool flip,
                        int subblock)
{
    const int* mod = kEtc1Modifiers[table];
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            // With flip set the halves are the top and bottom two rows; otherwise they are the
            // left and right two columns.
            const int which = flip ? (y >= 2) : (x >= 2);
            if (which != subblock)
                continue;
            // ETC1 numbers its pixels down the columns, and the two bits of an index sit 16 apart.
            // Pixel x=1, y=2 is number 6, so its bits are 22 and 6.
            const int bit = 4 * x + y;
            const int msb = (indices >> (16 + bit)) & 1;
            const int lsb = (indices >> bit) & 1;
            // The low bit picks the larger of the table's two steps and the high bit negates it.
            // In table 0 the indices 0, 1, 2, 3 give +2, +8, -2, -8.
            int delta = lsb ? mod[1] : mod[0];
            if (msb)
                delta = -delta;
            uint8_t* p = scratch + (y * 4 + x) * 3;
            p[0] = etc1Clamp(r + delta);
            p[1] = etc1Clamp(g + delta);
            p[2] = etc1Clamp(b + delta);
        }
    }
}

// Copies the top three bits into the freed low bits so the full range is reached: 31 becomes 255
// and 0 stays 0.
int etc1Expand5(int c)
{
    return (c << 3) | (c >> 2);
}

// Signed 3-bit difference field.
int etc1Diff3(int v)
{
    // Bits above the low three are ignored, so callers may pass a shifted word unmasked. 3 stays
    // 3, 4 becomes -4 and 7 becomes -1.
    return (v & 4) ? (v & 7) - 8 : (v & 7);
}

// Splits the 8-byte block into two base colours, two modifier tables and the orientation from the
// first big-endian word, and takes the pixel indices from the second.
void decodeETC1Block(const uint8_t* block, uint8_t* scratch)
{
    const uint32_t high = loadBE32(block);
    const uint32_t low = loadBE32(block + 4);
    const bool diff = (high & 2) != 0;
    const bool flip = (high & 1) != 0;
    const int table1 = (high >> 5) & 7;
    const int table2 = (high >> 2) & 7;
    int r1, g1, b1, r2, g2, b2;
    // Differential mode stores a 5-bit base and a signed 3-bit offset per channel; the other mode
    // stores two independent 4-bit values.
    if (diff) {
        const int rb = (high >> 27) & 31, gb = (high >> 19) & 31, bb = (high >> 11) & 31;
        const int rd = etc1Diff3(high >> 24), gd = etc1Diff3(high >> 16), bd = etc1Diff3(high >> 8);
        r1 = etc1Expand5(rb);
        g1 = etc1Expand5(gb);
        b1 = etc1Expand5(bb);
        // The offset is added to the 5-bit value before expansion, and the mask keeps the sum in
        // 0..31: 31 + 1 wraps to 0 and 0 - 1 to 31.
        r2 = etc1Expand5((rb + rd) & 31);
        g2 = etc1Expand5((gb + gd) & 31);
        b2 = etc1Expand5((bb + bd) & 31);
    } else {
        // Multiplying by 17 repeats the four bits in both halves of the byte, so 15 becomes 255.
        r1 = ((high >> 28) & 15) * 17;
        r2 = ((high >> 24) & 15) * 17;
        g1 = ((high >> 20) & 15) * 17;
        g2 = ((high >> 16) & 15) * 17;
        b1 = ((high >> 12) & 15) * 17;
        b2 = ((high >> 8) & 15) * 17;
    }
    decodeETC1Subblock(scratch, r1, g1, b1, table1, low, flip, 0);
    decodeETC1Subblock(scratch, r2, g2, b2, table2, low, flip, 1);
}

// ---- [S3TC / ATITC shared pieces] ---------------------------------------------------------------

// Fills alpha[16] from an 8-byte DXT3 (kind 3) or DXT5 (kind 5) alpha block.
void decodeAlphaBlock(const uint8_t* block, int kind, uint8_t* alpha)
{
    // Explicit alpha: four bits per pixel in row order, starting from the lowest bits, widened to
    // a byte by the factor 17.
    if (kind == 3) {
        const uint64_t bits = loadLE64(block);
        for (int i = 0; i < 16; ++i)
            alpha[i] = static_cast<uint8_t>(((bits >> (4 * i)) & 15) * 17);
        return;
    }
    const int a0 = block[0], a1 = block[1];
    int values[8] = {a0, a1, 0, 0, 0, 0, 0, 0};
    // The order of the end values selects the mode. When the first is larger, six steps lie
    // between them: 70 and 0 give 60, 50, 40, 30, 20, 10 in entries 2 to 7.
    if (a0 > a1) {
        for (int k = 6, i = 2; k >= 1; --k, ++i)
            values[i] = (k * a0 + (7 - k) * a1) / 7;
    } else {
        // Otherwise four steps lie between the ends, and the last two entries are fixed at
        // transparent and opaque. Ends 0 and 50 give 10, 20, 30, 40, then 0 and 255. Equal ends
        // also come here.
        for (int k = 4, i = 2; k >= 1; --k, ++i)
            values[i] = (k * a0 + (5 - k) * a1) / 5;
        values[6] = 0;
        values[7] = 255;
    }
    // The 48 index bits follow the two end values.
    const uint64_t bits = loadLE64(block) >> 16;
    for (int i = 0; i < 16; ++i)
        alpha[i] = static_cast<uint8_t>(values[(bits >> (3 * i)) & 7]);
}

// The four palette entries of a block, each as bytes R, G, B, A.
void decodeS3TCBlock(const uint8_t* block, int kind, uint8_t palette[4][4])
{
    const uint32_t c0 = loadLE16(block), c1 = loadLE16(block + 2);
    // For kinds 3 and 5 the palette alpha is zero because decodeBlockImage adds the separately
    // decoded alpha to it; a non-zero value here would overflow that sum.
    const int alpha = kind == 1 ? 255 : 0;
    int e[2][3];
    const uint32_t ends[2] = {c0, c1};
    for (int i = 0; i < 2; ++i) {
        const uint32_t c = ends[i];
        e[i][0] = int((c >> 11) & 31) << 3;
        const int g6 = int((c >> 5) & 63);
        e[i][1] = (g6 << 2) | (g6 >> 4);
        e[i][2] = int(c & 31) << 3;
    }
    // Kind 1 uses the order of the packed end colours as a mode flag: c0 <= c1 means three colours
    // plus a transparent black fourth entry. Kinds 3 and 5 ignore the order. The comparison needs
    // the raw 16-bit values, not the expanded channels.
    const bool fourColour = c0 > c1 || kind != 1;
    for (int ch = 0; ch < 3; ++ch) {
        palette[0][ch] = static_cast<uint8_t>(e[0][ch]);
        palette[1][ch] = static_cast<uint8_t>(e[1][ch]);
        if (fourColour) {
            // 21/64 stands in for one third and rounds down: channel ends 248 and 0 give (496 *
            // 21) >> 6 = 162.
            palette[2][ch] = static_cast<uint8_t>(((2 * e[0][ch] + e[1][ch]) * 21) >> 6);
            palette[3][ch] = static_cast<uint8_t>(((e[0][ch] + 2 * e[1][ch]) * 21) >> 6);
        } else {
            palette[2][ch] = static_cast<uint8_t>((e[0][ch] + e[1][ch]) >> 1);
            palette[3][ch] = 0;
        }
    }
    palette[0][3] = palette[1][3] = palette[2][3] = static_cast<uint8_t>(alpha);
    palette[3][3] = fourColour ? static_cast<uint8_t>(alpha) : 0;
}

void atitcWordToBytes(uint32_t w, uint8_t* p)
{
    p[0] = static_cast<uint8_t>(w);
    p[1] = static_cast<uint8_t>(w >> 8);
    p[2] = static_cast<uint8_t>(w >> 16);
    p[3] = static_cast<uint8_t>(w >> 24);
}

// Builds the same kind of palette as decodeS3TCBlock, but works on packed 32-bit words: two
// channels share one word in bytes 0 and 2, the third sits in byte 1 of another, and alpha is in
// byte 3.
void decodeATITCBlock(const uint8_t* block, int kind, uint8_t palette[4][4])
{
    const uint32_t c0 = loadLE16(block), c1 = loadLE16(block + 2);
    const uint32_t a = (kind == 1 ? 255u : 0u) << 24;
    const uint32_t rbMask = 0x00F800F8u;
    const uint32_t rb0 = ((c0 << 3) | (c0 << 9)) & rbMask;
    const uint32_t g0 = ((c0 & 0x3F0u) << 6) | (c0 & 0x300u);
    const uint32_t rb1 = ((c1 << 3) | (c1 << 8)) & rbMask;
    const uint32_t g1 = ((c1 & 0x7E0u) << 5) | ((c1 & 0x600u) >> 1);
    uint32_t colours[4];
    // The top bit of the first end colour is a mode flag here, not colour data. When it is clear
    // the end colours are entries 0 and 3 with the blends between them, unlike S3TC, where the
    // ends are entries 0 and 1.
    if ((c0 & 0x8000u) == 0) {
        colours[0] = rb0 + g0 + a;
        colours[3] = rb1 + g1 + a;
        // Both channels in a word are blended by one multiplication. A channel sum is at most 3 *
        // 248, and 744 * 21 = 15624 fits in 16 bits, so the lower lane cannot carry into the
        // upper. The shift does push upper-lane bits down, and the masks remove them.
        colours[1] =
            ((((2 * rb0 + rb1) * 21) >> 6) & 0x00FF00FFu) + ((((2 * g0 + g1) * 21) >> 6) & 0xFF00u) + a;
        colours[2] =
            ((((rb0 + 2 * rb1) * 21) >> 6) & 0x00FF00FFu) + ((((g0 + 2 * g1) * 21) >> 6) & 0xFF00u) + a;
    } else {
        colours[0] = 0;
        colours[1] = ((rb0 - (rb1 >> 2)) & 0x00FF00FFu) + ((g0 - (g1 >> 2)) & 0xFF00u) + a;
        colours[2] = rb0 + g0 + a;
        colours[3] = rb1 + g1 + a;
    }
    for (int i = 0; i < 4; ++i)
        atitcWordToBytes(colours[i], palette[i]);
}

using PaletteDecoder = void (*)(const uint8_t*, int, uint8_t[4][4]);

// Shared loop for S3TC and ATITC, which differ just in how the palette is built; paletteOf
// supplies that step. Checks come before any write, so a false return leaves the output untouched.
bool decodeBlockImage(const uint8_t* data, size_t dataLength, uint8_t* out, size_t outLength, int width,
                      int height, int kind, PaletteDecoder paletteOf)
{
    if (!data || !out || !texdecSideOk(width) || !texdecSideOk(height))
        return false;
    if (kind != 1 && kind != 3 && kind != 5)
        return false;
    // Kinds 3 and 5 put 8 bytes of alpha in front of the 8-byte colour block. A 5x5 image
    // therefore needs 32 bytes for kind 1 and 64 for the others.
    const uint64_t blockBytes = kind == 1 ? 8 : 16;
    if (dataLength < texdecBlockCount(width, height) * blockBytes)
        return false;
    if (outLength < uint64_t(width) * uint64_t(height) * 4)
        return false;
    const int blocksX = (width + 3) / 4, blocksY = (height + 3) / 4;
    const uint8_t* src = data;
    for (int by = 0; by < blocksY; ++by) {
        for (int bx = 0; bx < blocksX; ++bx, src += blockBytes) {
            // Stays zero for kind 1, where the palette already carries the final alpha.
            uint8_t alpha[16] = {};
            if (kind != 1)
                decodeAlphaBlock(src, kind, alpha);
            const uint8_t* colourBlock = src + (kind == 1 ? 0 : 8);
            uint8_t palette[4][4];
            paletteOf(colourBlock, kind, palette);
            const uint32_t indices = loadLE32(colourBlock + 4);
            for (int y = 0; y < 4; ++y) {
                const int py = by * 4 + y;
                // Blocks hanging over the bottom or right edge are decoded whole, but their
                // outside pixels are dropped; without these breaks the writes would run into the
                // next row or past the buffer.
                if (py >= height)
                    break;
                for (int x = 0; x < 4; ++x) {
                    const int px = bx * 4 + x;
                    if (px >= width)
                        break;
                    const int i = y * 4 + x;
                    // Colour indices are two bits per pixel in row order from the lowest bits, so
                    // pixel x=1, y=2 is number 9 and uses bits 18 and 19.
                    const uint8_t* colour = palette[(indices >> (2 * i)) & 3];
                    uint8_t* dst = out + (size_t(py) * size_t(width) + size_t(px)) * 4;
                    dst[0] = colour[0];
                    dst[1] = colour[1];
                    dst[2] = colour[2];
                    // One of the two terms is zero for every kind, so the sum stays within a byte.
                    dst[3] = static_cast<uint8_t>(colour[3] + alpha[i]);
                }
            }
        }
    }
    return true;
}

} // namespace

// Success is 0 here, unlike the bool decoders, so the result must not be tested as a truth value.
int decodeETC1Image(const uint8_t* data, size_t dataLength, uint8_t* out, size_t outLength, int width,
                    int height, int bytesPerPixel, int rowStride)
{
    if (bytesPerPixel != 2 && bytesPerPixel != 3)
        return -1;
    if (!data || !out || !texdecSideOk(width) || !texdecSideOk(height))
        return -1;
    const uint64_t rowBytes = uint64_t(width) * uint64_t(bytesPerPixel);
    // The sign is tested before the cast, since a negative stride would otherwise pass as a very
    // large one.
    if (rowStride < 0 || uint64_t(rowStride) < rowBytes)
        return -1;
    if (dataLength < texdecBlockCount(width, height) * 8)
        return -1;
    // The last row needs its pixels but no padding: width 5, height 2, 3 bytes per pixel and
    // stride 16 need 16 + 15 = 31 bytes. Padding bytes between rows are not written.
    if (outLength < uint64_t(height - 1) * uint64_t(rowStride) + rowBytes)
        return -1;
    const int blocksX = (width + 3) / 4, blocksY = (height + 3) / 4;
    const uint8_t* src = data;
    uint8_t scratch[4 * 4 * 3];
    for (int by = 0; by < blocksY; ++by) {
        for (int bx = 0; bx < blocksX; ++bx, src += 8) {
            decodeETC1Block(src, scratch);
            for (int y = 0; y < 4 && by * 4 + y < height; ++y) {
                const int py = by * 4 + y;
                for (int x = 0; x < 4 && bx * 4 + x < width; ++x) {
                    const int px = bx * 4 + x;
                    const uint8_t* p = scratch + (y * 4 + x) * 3;
                    uint8_t* dst = out + size_t(py) * size_t(rowStride) + size_t(px) * size_t(bytesPerPixel);
                    if (bytesPerPixel == 3) {
                        dst[0] = p[0];
                        dst[1] = p[1];
                        dst[2] = p[2];
                    } else {
                        // Keeps the top 5, 6 and 5 bits and stores the low byte first regardless
                        // of the host's byte order: pure red is 0xF800, written as 00 F8.
                        const uint32_t v =
                            (uint32_t(p[0] >> 3) << 11) | (uint32_t(p[1] >> 2) << 5) | (p[2] >> 3);
                        dst[0] = static_cast<uint8_t>(v);
                        dst[1] = static_cast<uint8_t>(v >> 8);
                    }
                }
            }
        }
    }
    return 0;
}

bool decodeS3TCImage(const uint8_t* data, size_t dataLength, uint8_t* out, size_t outLength, int width,
                     int height, int kind)
{
    return decodeBlockImage(data, dataLength, out, outLength, width, height, kind, decodeS3TCBlock);
}

bool decodeATITCImage(const uint8_t* data, size_t dataLength, uint8_t* out, size_t outLength, int width,
                      int height, int kind)
{
    return decodeBlockImage(data, dataLength, out, outLength, width, height, kind, decodeATITCBlock);
}

bool isValidPKMHeader(const uint8_t* header, size_t length)
{
    ByteCursor fields(header, length);
    if (!header || length < kPKMHeaderSize || !fields.readTag("PKM 10"))
        return false;
    if (fields.readU16BE() != 0)
        return false;
    const uint32_t encodedWidth = fields.readU16BE(), encodedHeight = fields.readU16BE();
    const uint32_t width = fields.readU16BE(), height = fields.readU16BE();
    // The encoded size may exceed the real one by up to 3 pixels of block padding: width 5 accepts
    // 5 to 8. The >= test must come first, because the unsigned subtraction would wrap.
    return encodedWidth >= width && encodedWidth - width < 4 && encodedHeight >= height &&
           encodedHeight - height < 4;
}

// Reads bytes 12 and 13, the real width and not the padded one, without any check; call
// isValidPKMHeader first.
int getPKMWidth(const uint8_t* header)
{
    return int(loadBE16(header + 12));
}

int getPKMHeight(const uint8_t* header)
{
    return int(loadBE16(header + 14));
}

} // namespace engine
