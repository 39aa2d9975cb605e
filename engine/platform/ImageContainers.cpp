// GPU-oriented texture containers: PVR (versions 2 and 3), PKM (ETC1), DDS (S3TC), KTX (ATITC)
// and TGA. Each reader checks the header against the bytes present and the image caps, then
// either keeps the compressed levels for upload (when the GPU samples the format) or decodes them
// with the software decoders of TextureDecoders.h.
//
// Sections: [Pixel formats of the containers] [Block levels] [TGA run lengths and colour order]
// [Support] [PVR] [PKM (ETC1)] [DDS (S3TC)] [KTX (ATITC)] [TGA files]
#include "platform/Image.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "foundation/base/ByteCursor.h"
#include "foundation/base/Log.h"
#include "foundation/base/Utils.h"
#include "platform/FileUtils.h"
#include "platform/TextureDecoders.h"

namespace engine {

// Defined in Image.cpp with the setter of the class-wide flag.
bool imagePVRv2HasPremultipliedAlpha();

// ---- [Pixel formats of the containers] ----------------------------------------------------------

namespace {

using ContainerFormat = PixelFormat;

// Header lengths in bytes. Each reader refuses shorter input first, so a cursor laid over exactly
// this many bytes can read all the header fields without a failure check after each one.
constexpr ssize_t kContainerPVRHeaderSize = 52;
constexpr ssize_t kContainerDDSHeaderSize = 128;
constexpr ssize_t kContainerKTXHeaderSize = 64;
constexpr ssize_t kContainerTGAHeaderSize = 18;

// Tests the raw unsigned value before anything narrows it to int: a side of 0xFFFFFFFF fails here,
// where a cast first would have made it -1. A side of zero is refused too.
bool containerSideOk(uint32_t side)
{
    return side > 0 && side <= uint32_t(Image::kMaxImageSide);
}

// The PVR version 2 format codes that have a texture format (0x14 has none).
bool containerPVRv2Format(uint32_t code, ContainerFormat* format)
{
    // `format` is written only when the result is true, so callers must not read it after a false.
    // The code has to be masked to its low byte beforehand, because any higher bit set would miss
    // all the cases.
    switch (code) {
    case 0x10:
        *format = ContainerFormat::RGBA4444;
        return true;
    case 0x11:
        *format = ContainerFormat::RGB5A1;
        return true;
    case 0x12:
        *format = ContainerFormat::RGBA8888;
        return true;
    case 0x13:
        *format = ContainerFormat::RGB565;
        return true;
    case 0x15:
        *format = ContainerFormat::RGB888;
        return true;
    case 0x16:
        *format = ContainerFormat::I8;
        return true;
    case 0x17:
        *format = ContainerFormat::AI88;
        return true;
    case 0x18:
        *format = ContainerFormat::PVRTC2A;
        return true;
    case 0x19:
        *format = ContainerFormat::PVRTC4A;
        return true;
    case 0x1A:
        *format = ContainerFormat::BGRA8888;
        return true;
    case 0x1B:
        *format = ContainerFormat::A8;
        return true;
    default:
        return false;
    }
}

// An uncompressed PVR version 3 code: up to four channel letters in the low bytes, their bit
// counts in the high bytes, first channel lowest.
constexpr uint64_t containerPVRv3Code(char c0, char c1, char c2, char c3, int b0, int b1, int b2, int b3)
{
    // The casts through uint8_t keep a signed char from smearing its sign over the upper bytes.
    // RGB565, given as 'r', 'g', 'b', 0 with 5, 6, 5, 0, packs to 0x0005060500626772: letters in
    // the low half, bit counts in the high half.
    return uint64_t(uint8_t(c0)) | (uint64_t(uint8_t(c1)) << 8) | (uint64_t(uint8_t(c2)) << 16) |
           (uint64_t(uint8_t(c3)) << 24) | (uint64_t(b0) << 32) | (uint64_t(b1) << 40) |
           (uint64_t(b2) << 48) | (uint64_t(b3) << 56);
}

// Named because two places must agree on it: the format switch below, and the check in
// initWithPVRv3Data that refuses BGRA data on a GPU without support for it.
constexpr uint64_t kContainerPVRv3BGRA8888 = containerPVRv3Code('b', 'g', 'r', 'a', 8, 8, 8, 8);

// Compressed formats are small plain numbers with an empty high half, while a channel code has at
// least one bit count there, so the two kinds cannot collide. The packed codes serve as case
// labels only because containerPVRv3Code is constexpr. As in the version 2 table, `format` stays
// unset on false.
bool containerPVRv3Format(uint64_t code, ContainerFormat* format)
{
    switch (code) {
    case 0:
        *format = ContainerFormat::PVRTC2;
        return true;
    case 1:
        *format = ContainerFormat::PVRTC2A;
        return true;
    case 2:
        *format = ContainerFormat::PVRTC4;
        return true;
    case 3:
        *format = ContainerFormat::PVRTC4A;
        return true;
    case 6:
        *format = ContainerFormat::ETC;
        return true;
    case kContainerPVRv3BGRA8888:
        *format = ContainerFormat::BGRA8888;
        return true;
    case containerPVRv3Code('r', 'g', 'b', 'a', 8, 8, 8, 8):
        *format = ContainerFormat::RGBA8888;
        return true;
    case containerPVRv3Code('r', 'g', 'b', 'a', 4, 4, 4, 4):
        *format = ContainerFormat::RGBA4444;
        return true;
    case containerPVRv3Code('r', 'g', 'b', 'a', 5, 5, 5, 1):
        *format = ContainerFormat::RGB5A1;
        return true;
    case containerPVRv3Code('r', 'g', 'b', 0, 5, 6, 5, 0):
        *format = ContainerFormat::RGB565;
        return true;
    case containerPVRv3Code('r', 'g', 'b', 0, 8, 8, 8, 0):
        *format = ContainerFormat::RGB888;
        return true;
    case containerPVRv3Code('a', 0, 0, 0, 8, 0, 0, 0):
        *format = ContainerFormat::A8;
        return true;
    case containerPVRv3Code('l', 0, 0, 0, 8, 0, 0, 0):
        *format = ContainerFormat::I8;
        return true;
    case containerPVRv3Code('l', 'a', 0, 0, 8, 8, 0, 0):
        *format = ContainerFormat::AI88;
        return true;
    default:
        return false;
    }
}

// ---- [Block levels] -----------------------------------------------------------------------------

// Bits per pixel from the texture table, or 0 when the format has no entry there.
int containerTableBpp(ContainerFormat format)
{
    // Both PVR readers treat the 0 as a refusal. They must do so before fillPVRLevels, where a
    // plain level at 0 bits per pixel would have size 0 and the walk would not advance through the
    // data.
    const auto& table = getPixelFormatInfoMap();
    auto it = table.find(format);
    return it == table.end() ? 0 : it->second.bpp;
}

// Width and height of a block-compressed level, in 4 x 4 blocks, times the block size.
uint64_t containerBlockLevelSize(uint32_t width, uint32_t height, uint32_t blockBytes)
{
    // Rounds each side up to whole blocks, so a partly covered block counts in full: 5 x 3 pixels
    // with 8-byte blocks give 2 * 1 * 8 = 16 bytes, and a 1 x 1 level still takes one block.
    return uint64_t((width + 3) / 4) * uint64_t((height + 3) / 4) * blockBytes;
}

using ContainerBlockDecoder = bool (*)(const uint8_t* data, size_t dataLength, uint8_t* out, size_t outLength,
                                       int width, int height, int kind);

// A block-compressed picture as a container holds it: levels from width x height down to 1 x 1
// (`levels` of them at the most) in the `available` bytes at `levelData`, each `gapBytes` after
// the end of the one before; and the failures, in the container's own words.
struct ContainerBlockPicture {
    // Borrowed from the caller's file buffer, which has to stay alive until
    // containerReadBlockLevels returns; nothing keeps this pointer afterwards.
    const unsigned char* levelData;
    // Counts everything from levelData to the end of the file, gaps and trailing bytes included.
    // It bounds the level walk and is also the size of the copy when the data stays compressed.
    uint64_t available;
    // The caller checks these first: sides within the image cap, and `levels` from 1 to
    // kMaxMipmaps, since the reader's local arrays have that many entries and its loop is bounded
    // by `levels` alone.
    uint32_t width, height, levels, blockBytes;
    uint64_t gapBytes;
    ContainerBlockDecoder decode;
    // Handed to `decode` untouched. Both containers use 1, 3 and 5, where 1 goes with 8-byte
    // blocks and the other two with 16-byte blocks.
    int kind;
    // These three messages are returned as bare pointers, so they must be string literals or
    // otherwise outlive the picture.
    const char* levelPastEnd;
    const char* sizeOutOfRange;
    const char* levelUndecodable;
};

// Reads the levels into a new buffer given through `data` and `dataLength`, kept compressed (a
// copy of every available byte) or decoded by the picture's decoder to RGBA8888, with one entry
// of `mipmaps` a level and their number in `count`. Every level is checked against the data
// before any room is made. Returns null, or the reason it failed.
const char* containerReadBlockLevels(const ContainerBlockPicture& picture, bool keepCompressed,
                                     unsigned char*& data, int& dataLength, Image::MipmapInfo* mipmaps,
                                     int& count)
{
    // The walk stops after the 1 x 1 level even if the header counts more.
    uint64_t compressedOffsets[Image::kMaxMipmaps], compressedSizes[Image::kMaxMipmaps], decodedTotal = 0;
    // The decoder needs the clamped sides of each level again in the second pass, so they are
    // recorded next to the offsets and sizes.
    uint32_t levelWidths[Image::kMaxMipmaps], levelHeights[Image::kMaxMipmaps];
    int levelCount = 0;
    ByteCursor levels(picture.levelData, size_t(picture.available));
    // First pass: measures and checks the levels without allocating, so a header that claims more
    // than the file holds costs no memory.
    for (uint32_t w = picture.width, h = picture.height; levelCount < int(picture.levels);) {
        // Halving a side of 1 gives 0, which is lifted back to 1 while the other side goes on
        // shrinking: 8 x 2 is followed by 4 x 1, 2 x 1 and 1 x 1.
        const uint32_t lw = w < 1 ? 1 : w, lh = h < 1 ? 1 : h;
        const uint64_t size = containerBlockLevelSize(lw, lh, picture.blockBytes);
        // Taken before bytes() moves the cursor on, so it is the start of this level relative to
        // levelData.
        compressedOffsets[levelCount] = levels.position();
        if (!levels.bytes(size_t(size)))
            return picture.levelPastEnd;
        compressedSizes[levelCount] = size;
        levelWidths[levelCount] = lw;
        levelHeights[levelCount] = lh;
        // Four bytes a pixel for RGBA8888. The sum is 64-bit so that the cap can be tested before
        // it is narrowed to size_t or int.
        decodedTotal += uint64_t(lw) * lh * 4;
        ++levelCount;
        // The outcome of the skip is not looked at here, so a file that ends right after its last
        // level, without another gap, is still accepted.
        levels.skip(size_t(picture.gapBytes));
        if (lw == 1 && lh == 1)
            break;
        w = lw / 2, h = lh / 2;
    }

    // The whole range is copied, gaps included, so the offsets measured against levelData hold
    // unchanged in the copy.
    if (keepCompressed) {
        data = static_cast<unsigned char*>(std::malloc(size_t(picture.available)));
        if (!data)
            return "out of memory";
        std::memcpy(data, picture.levelData, size_t(picture.available));
        dataLength = static_cast<int>(picture.available);
        // The entries point into the one buffer behind `data`. They own nothing, and they dangle
        // as soon as that buffer is freed.
        for (int i = 0; i < levelCount; ++i)
            mipmaps[i] = {data + compressedOffsets[i], static_cast<int>(compressedSizes[i])};
    } else {
        // The cap applies to the sum of all the levels, not to the first one alone. The narrowing
        // to int below relies on this test coming first.
        if (decodedTotal > uint64_t(Image::kMaxImageBytes))
            return picture.sizeOutOfRange;
        data = static_cast<unsigned char*>(std::malloc(size_t(decodedTotal)));
        if (!data)
            return "out of memory";
        dataLength = static_cast<int>(decodedTotal);
        uint64_t decodedOffset = 0;
        // Second pass: levels are decoded back to back into one buffer. For a 4 x 4 picture with
        // three levels they take 64, 16 and 4 bytes, at offsets 0, 64 and 80, in a buffer of 84.
        for (int i = 0; i < levelCount; ++i) {
            const uint64_t bytes = uint64_t(levelWidths[i]) * levelHeights[i] * 4;
            // A failure here does not free the buffer. It is already in `data`, which both callers
            // bind to the image's _data, so it stays with the image.
            if (!picture.decode(picture.levelData + compressedOffsets[i], size_t(compressedSizes[i]),
                                data + decodedOffset, size_t(bytes), int(levelWidths[i]),
                                int(levelHeights[i]), picture.kind))
                return picture.levelUndecodable;
            mipmaps[i] = {data + decodedOffset, static_cast<int>(bytes)};
            decodedOffset += bytes;
        }
    }
    // Set on success alone; after a failure the caller's count is unchanged and the mipmap entries
    // may be partly written.
    count = levelCount;
    return nullptr;
}

// ---- [TGA run lengths and colour order] ---------------------------------------------------------

void containerTgaSwapRedBlue(unsigned char* pixels, size_t count, int bytesPerPixel)
{
    // Swaps bytes 0 and 2 in place and leaves a fourth byte, the alpha, where it is. The stride
    // must be at least 3, since with 1 or 2 bytes a pixel byte 2 belongs to another pixel; callers
    // test for that.
    for (size_t i = 0; i < count; ++i, pixels += bytesPerPixel) {
        const unsigned char t = pixels[0];
        pixels[0] = pixels[2];
        pixels[2] = t;
    }
}

// Run-length data (type 10). False when the data ends before every pixel was read.
bool containerTgaLoadRunLength(const unsigned char* buffer, ssize_t bufSize, TgaImageInfo* info)
{
    // Relies on tgaLoadBuffer having limited the depth to 8, 16, 24 or 32 bits, so that a pixel
    // fits the four bytes of `held`, and having allocated imageData for width * height pixels.
    const int bytesPerPixel = info->pixelDepth / 8;
    const size_t total = size_t(info->width) * size_t(info->height);
    ByteCursor packets(buffer, static_cast<size_t>(bufSize));
    packets.seek(kContainerTGAHeaderSize);
    // Keeps the last pixel read across iterations, because a repeat packet stores its pixel once
    // and the following rounds write it again from here.
    unsigned char held[4] = {0, 0, 0, 0};
    // Pixels the current packet still owes after the present one. Header 0x83 is a repeat of four:
    // one pixel is read at once and runLeft becomes 3. Header 0x02 is three stored pixels, with
    // runLeft 2.
    int runLeft = 0;
    bool repeat = false;
    unsigned char* out = info->imageData;
    // Counts pixels rather than packets, so a last packet longer than the picture is cut off at
    // `total` and nothing is written past imageData. Packets may also run across the end of a row.
    for (size_t i = 0; i < total; ++i) {
        bool readPixel;
        if (runLeft > 0) {
            --runLeft;
            readPixel = !repeat;
        } else {
            // The value means nothing until failed() has been asked, so the check comes before any
            // bit of it is used.
            const unsigned char header = packets.readU8();
            if (packets.failed())
                return false;
            repeat = (header & 0x80) != 0;
            // The low seven bits hold the length less one, which is exactly what remains once this
            // round has written its pixel. A packet therefore covers 1 to 128 pixels.
            runLeft = header & 0x7F;
            readPixel = true;
        }
        if (readPixel) {
            const uint8_t* pixel = packets.bytes(size_t(bytesPerPixel));
            if (!pixel)
                return false;
            // The colour swap is done on this copy, as the file buffer is const. It happens once
            // for each pixel read, so the repeats come out already swapped; swapping at every
            // write would turn each second repeat back.
            std::memcpy(held, pixel, size_t(bytesPerPixel));
            if (bytesPerPixel >= 3)
                containerTgaSwapRedBlue(held, 1, bytesPerPixel);
        }
        std::memcpy(out, held, size_t(bytesPerPixel));
        out += bytesPerPixel;
    }
    return true;
}

} // namespace

// ---- [Support] ----------------------------------------------------------------------------------

bool Image::fillPVRLevels(bool pvrtc2Bit, bool pvrtc4Bit, bool etc1, ssize_t levelDataLen, int levelCount,
                          int bpp, const TextureSupport& support)
{
    // Levels are cut from _data (the copy of the bytes after the header); software-decoded levels
    // get their own buffers instead, and the copy is dropped at the end.
    unsigned char* levelData = _data;
    // PVRTC is decoded only when the GPU cannot sample it, ETC1 in every case. Plain formats are
    // never decoded and stay as slices of the copy.
    const bool pvrtc = pvrtc2Bit || pvrtc4Bit;
    const bool decode = (pvrtc && !support.pvrtc) || etc1;
    // The caller has to set _width, _height and _data before the call, and _unpack must be false
    // on entry, since it tells the code below whether the compressed copy still belongs to the
    // image.
    uint32_t width = uint32_t(_width), height = uint32_t(_height);
    ByteCursor levels(levelData, size_t(levelDataLen));
    int level = 0;
    // Until the first level is decoded the copy is _data and goes with the image; after that it
    // is only held here.
    auto fail = [&](const char* reason) {
        // Frees the copy only once _data has let go of it. Before that the image still holds the
        // same pointer, and freeing it here would leave _data dangling.
        if (_unpack)
            std::free(levelData);
        logFailure(reason);
        return false;
    };
    // A negative count, passed for version 2, means going on until the level bytes are used up.
    // Version 3 passes the header's count, and bytes left over after the last level are ignored.
    while (levelCount < 0 ? levels.remaining() > 0 : level < levelCount) {
        // Guards the fixed _mipmaps array. Version 2 needs it most, because there the number of
        // levels follows from the data length alone.
        if (level >= kMaxMipmaps) {
            return fail("PVR data holds more than 16 levels");
        }
        uint64_t widthBlocks, heightBlocks, blockPixels, levelBpp;
        // Sizes are reckoned in blocks of 64 bits: 8 x 4 pixels at 2 bits, or 4 x 4 pixels at 4
        // bits. A plain format is treated as blocks of one pixel.
        if (pvrtc2Bit) {
            widthBlocks = width / 8, heightBlocks = height / 4, blockPixels = 32, levelBpp = 2;
        } else if (pvrtc4Bit || etc1) {
            widthBlocks = width / 4, heightBlocks = height / 4, blockPixels = 16, levelBpp = 4;
        } else {
            widthBlocks = width, heightBlocks = height, blockPixels = 1, levelBpp = uint64_t(bpp);
        }
        // PVRTC and ETC levels are at least two blocks each way; plain levels are stored at their
        // own size (with the two-block minimum, a level below 2 pixels would swallow the start
        // of the next one).
        if (pvrtc || etc1) {
            widthBlocks = widthBlocks < 2 ? 2 : widthBlocks;
            heightBlocks = heightBlocks < 2 ? 2 : heightBlocks;
        }
        // Adds up bits and rounds up to whole bytes. An 8 x 8 level of 4-bit PVRTC is 2 * 2 * 16 *
        // 4 = 256 bits, or 32 bytes; the 4 x 4 level after it is raised to the two-block minimum
        // and takes 32 bytes as well.
        const uint64_t levelSize = (widthBlocks * heightBlocks * blockPixels * levelBpp + 7) / 8;
        // Must be read before bytes() advances the cursor, or the address stored below would point
        // at the following level.
        const size_t at = levels.position();
        const uint8_t* packet = levels.bytes(size_t(levelSize));
        if (!packet) {
            return fail("a PVR level runs past the end of the data");
        }
        if (decode) {
            // ETC1 decodes to three bytes a pixel and PVRTC to four.
            const size_t outBytes = size_t(width) * size_t(height) * (etc1 ? 3 : 4);
            // Decoded levels come from new[], while the compressed copy comes from malloc. The two
            // must not be mixed up when releasing, which is why delete[] is used for `out` and
            // free for levelData.
            auto* out = new (std::nothrow) unsigned char[outBytes];
            if (!out) {
                return fail("out of memory");
            }
            // The two decoders report differently: decodeETC1Image returns 0 for success,
            // decompressPVRTC returns true.
            bool decoded;
            if (etc1)
                decoded = decodeETC1Image(packet, size_t(levelSize), out, outBytes, int(width), int(height),
                                          3, int(width) * 3) == 0;
            else
                decoded = decompressPVRTC(packet, size_t(levelSize), int(width), int(height), out, outBytes,
                                          pvrtc2Bit);
            if (!decoded) {
                delete[] out;
                return fail("a PVR level cannot be decoded");
            }
            if (!_unpack) {
                // From here on every level owns its buffer; the compressed copy leaves _data.
                _unpack = true;
                // Cleared so that the copy has a single owner: from now on levelData is freed
                // either by fail() or at the end of this method.
                _data = nullptr;
                _dataLen = 0;
            }
            _mipmaps[level].address = out;
            _mipmaps[level].len = static_cast<int>(outBytes);
        } else {
            // Points into the copy, so these levels last as long as _data does and must not be
            // freed one by one.
            _mipmaps[level].address = levelData + at;
            _mipmaps[level].len = static_cast<int>(levelSize);
        }
        // Raised with each finished level, so that when a later one fails the count still covers
        // exactly the entries that were filled.
        _numberOfMipmaps = ++level;
        width = width / 2 < 1 ? 1 : width / 2;
        height = height / 2 < 1 ? 1 : height / 2;
    }
    // Reached by a version 2 header that gives 0 as its level data length; version 3 has already
    // refused a count of 0.
    if (level == 0) {
        return fail("PVR data holds no level");
    }
    // The compressed copy can go only now, because each `packet` pointed into it. Afterwards _data
    // and _mipmaps[0].address are the same new[] buffer, so releasing code has to free it once,
    // and not with free().
    if (_unpack) {
        std::free(levelData);
        _data = _mipmaps[0].address;
        _dataLen = _mipmaps[0].len;
    }
    return true;
}

// ---- [PVR] --------------------------------------------------------------------------------------

bool Image::initWithPVRData(const unsigned char* data, ssize_t dataLen)
{
    // The version 3 reader runs whenever the first one returns false, be it for a missing tag or
    // for a version 2 file it refused. In the latter case both readers may log a reason.
    return initWithPVRv2Data(data, dataLen) || initWithPVRv3Data(data, dataLen);
}

// Reads height at offset 4, width at 8, the format word at 16 and the level data length at 20. The
// "PVR!" tag sits at 44, inside the header, so the length test has to come before the comparison.
bool Image::initWithPVRv2Data(const unsigned char* data, ssize_t dataLen)
{
    // Not a version 2 file: silently left to the version 3 reader.
    if (!data || dataLen < kContainerPVRHeaderSize || std::memcmp(data + 44, "PVR!", 4) != 0)
        return false;
    // Comes after the tag test, so data that is not version 2 leaves the image as it was. Past
    // this point a refusal leaves the old picture released.
    releaseData();
    const TextureSupport support = currentTextureSupport();
    _hasPremultipliedAlpha = imagePVRv2HasPremultipliedAlpha();
    ByteCursor header(data, size_t(kContainerPVRHeaderSize));
    header.seek(4);
    // Height is stored before width. The declarators are evaluated from left to right, so their
    // order here is the order in the file.
    const uint32_t height = header.readU32LE(), width = header.readU32LE();
    header.seek(16);
    // Only the low byte holds the format code; without the mask, bits set above it would make a
    // known format look unsupported.
    const uint32_t code = header.readU32LE() & 0xFF;
    const uint32_t levelDataLength = header.readU32LE();
    if (!containerSideOk(width) || !containerSideOk(height)) {
        logFailure("PVR size is out of range");
        return false;
    }
    // nextPowerOfTwo gives back its argument only for a power of two, so 256 passes and 300 does
    // not. The side check above has already ruled out zero and values that do not fit an int.
    if (!support.npot &&
        (int(width) != nextPowerOfTwo(int(width)) || int(height) != nextPowerOfTwo(int(height)))) {
        logFailure("PVR size is not a power of two and the GPU needs one");
        return false;
    }
    ContainerFormat format;
    if (!containerPVRv2Format(code, &format)) {
        logFailure("PVR pixel format is not supported");
        return false;
    }
    if (code == 0x1A && !support.bgra8888) {
        logFailure("PVR data is BGRA8888, which the GPU does not take");
        return false;
    }
    _renderFormat = chooseDevicePixelFormat(format);
    const int bpp = containerTableBpp(_renderFormat);
    if (bpp == 0) {
        logFailure("PVR pixel format has no texture format");
        return false;
    }
    const ssize_t payload = dataLen - kContainerPVRHeaderSize;
    // Compared as a signed 64-bit value, so that a claimed length of 2 GB or more stays positive
    // and is refused.
    if (int64_t(levelDataLength) > payload) {
        logFailure("PVR levels run past the end of the data");
        return false;
    }
    if (payload <= 0 || payload > kMaxImageBytes) {
        logFailure("PVR level data is empty or too large");
        return false;
    }
    // The payload is copied because the caller keeps its buffer, while undecoded levels point into
    // _data for as long as the image lives.
    _data = static_cast<unsigned char*>(std::malloc(size_t(payload)));
    if (!_data) {
        logFailure("out of memory");
        return false;
    }
    std::memcpy(_data, data + kContainerPVRHeaderSize, size_t(payload));
    _dataLen = static_cast<int>(payload);
    _width = int(width);
    _height = int(height);
    // Passes the header's length rather than the payload size, so trailing bytes of the file are
    // copied but not taken for levels. The -1 has the levels counted from the data.
    return fillPVRLevels(code == 0x18, code == 0x19, false, ssize_t(levelDataLength), -1, bpp, support);
}

// Reads flags at offset 4, the 64-bit format at 8, height at 24, width at 28, the level count at
// 44 and the metadata size at 48. Unlike the version 2 reader it logs a wrong signature, because
// no other PVR reader is tried after it.
bool Image::initWithPVRv3Data(const unsigned char* data, ssize_t dataLen)
{
    if (!data || dataLen < kContainerPVRHeaderSize || std::memcmp(data, "PVR\x03", 4) != 0) {
        logFailure("not PVR data");
        return false;
    }
    releaseData();
    const TextureSupport support = currentTextureSupport();
    ByteCursor header(data, size_t(kContainerPVRHeaderSize));
    header.seek(4);
    const uint32_t flags = header.readU32LE();
    const uint64_t code = header.readU64LE();
    header.seek(24);
    const uint32_t height = header.readU32LE(), width = header.readU32LE();
    header.seek(44);
    const uint32_t levels = header.readU32LE(), metadata = header.readU32LE();
    // The format table would refuse these codes too; testing them first only gives the log a more
    // exact reason.
    if (code == 7 || code == 9 || code == 11) {
        logFailure("S3TC data in a PVR file is not supported");
        return false;
    }
    ContainerFormat format;
    if (!containerPVRv3Format(code, &format)) {
        logFailure("PVR pixel format is not supported");
        return false;
    }
    if (code == kContainerPVRv3BGRA8888 && !support.bgra8888) {
        logFailure("PVR data is BGRA8888, which the GPU does not take");
        return false;
    }
    _renderFormat = chooseDevicePixelFormat(format);
    const int bpp = containerTableBpp(_renderFormat);
    if (bpp == 0) {
        logFailure("PVR pixel format has no texture format");
        return false;
    }
    // Here the file itself says whether its alpha is premultiplied, in bit 1 of the flags. Version
    // 2 takes the class-wide setting instead.
    _hasPremultipliedAlpha = (flags & 2) != 0;
    if (!containerSideOk(width) || !containerSideOk(height)) {
        logFailure("PVR size is out of range");
        return false;
    }
    if (levels == 0 || levels > uint32_t(kMaxMipmaps)) {
        logFailure("PVR level count is out of range");
        return false;
    }
    // Signed 64-bit arithmetic lets oversized metadata show up as a negative payload: 100 bytes of
    // file with 60 of metadata give 100 - 52 - 60 = -12, which the next test refuses.
    const int64_t payload = int64_t(dataLen) - kContainerPVRHeaderSize - int64_t(metadata);
    if (payload <= 0 || payload > kMaxImageBytes) {
        logFailure("PVR metadata runs past the end of the data");
        return false;
    }
    _data = static_cast<unsigned char*>(std::malloc(size_t(payload)));
    if (!_data) {
        logFailure("out of memory");
        return false;
    }
    // The metadata lies between the header and the first level and is stepped over, so _data
    // starts at level 0.
    std::memcpy(_data, data + kContainerPVRHeaderSize + metadata, size_t(payload));
    _dataLen = static_cast<int>(payload);
    _width = int(width);
    _height = int(height);
    return fillPVRLevels(code == 0 || code == 1, code == 2 || code == 3, code == 6, ssize_t(payload),
                         int(levels), bpp, support);
}

// ---- [PKM (ETC1)] -------------------------------------------------------------------------------

bool Image::initWithETCData(const unsigned char* data, ssize_t dataLen)
{
    // The length is tested before the header is looked at, and it also keeps the later subtraction
    // of kPKMHeaderSize from going below zero.
    if (!data || dataLen < ssize_t(kPKMHeaderSize) || !isValidPKMHeader(data, size_t(dataLen))) {
        logFailure("not a valid PKM header");
        return false;
    }
    const int width = getPKMWidth(data), height = getPKMHeight(data);
    if (width <= 0 || height <= 0 || width > kMaxImageSide || height > kMaxImageSide) {
        logFailure("PKM size is out of range");
        return false;
    }
    if (currentTextureSupport().etc) {
        logFailure("ETC1 data cannot be kept compressed");
        return false;
    }
    // Three bytes a pixel with no padding between rows, which matches the row length of width * 3
    // given to the decoder.
    const size_t bytes = size_t(width) * size_t(height) * 3;
    if (bytes > size_t(kMaxImageBytes)) {
        logFailure("PKM size is out of range");
        return false;
    }
    // Every block must be there before room is made for the pixels they decode to.
    const uint64_t blocks = uint64_t((width + 3) / 4) * uint64_t((height + 3) / 4);
    // Each 4 x 4 block takes 8 bytes. A 10 x 6 picture needs 3 * 2 = 6 blocks, so at least 48
    // bytes must follow the header.
    if (uint64_t(dataLen) - kPKMHeaderSize < blocks * 8) {
        logFailure("ETC1 data is cut short");
        return false;
    }
    // Left until all the header and length checks have passed, so a file refused above does not
    // cost the image its present pixels.
    releaseData();
    _data = static_cast<unsigned char*>(std::malloc(bytes));
    if (!_data) {
        logFailure("out of memory");
        return false;
    }
    if (decodeETC1Image(data + kPKMHeaderSize, size_t(dataLen) - kPKMHeaderSize, _data, bytes, width, height,
                        3, width * 3) != 0) {
        // Freed and cleared together, so the image is not left pointing at released memory.
        std::free(_data);
        _data = nullptr;
        logFailure("ETC1 data is cut short");
        return false;
    }
    _renderFormat = PixelFormat::RGB888;
    _dataLen = static_cast<int>(bytes);
    _width = width;
    _height = height;
    return true;
}

// ---- [DDS (S3TC)] -------------------------------------------------------------------------------

bool Image::initWithS3TCData(const unsigned char* data, ssize_t dataLen)
{
    // This one condition covers both a short buffer and a wrong signature, so the message below is
    // logged for either.
    if (!data || dataLen < kContainerDDSHeaderSize || std::memcmp(data, "DDS", 3) != 0) {
        logFailure("DDS header is cut short");
        return false;
    }
    releaseData();
    const TextureSupport support = currentTextureSupport();
    _hasPremultipliedAlpha = false;
    ByteCursor header(data, size_t(kContainerDDSHeaderSize));
    // The offsets count from the start of the file, with the four signature bytes included: height
    // at 12, width at 16, level count at 28 and the four-character code at 84.
    header.seek(12);
    const uint32_t height = header.readU32LE(), width = header.readU32LE();
    header.seek(28);
    uint32_t levels = header.readU32LE();
    // A count of 0 is taken as the main picture alone. Left at 0, the level walk would read
    // nothing.
    levels = levels < 1 ? 1 : levels;
    // Cannot come back null: the cursor covers 128 bytes and this read ends at 88.
    const unsigned char* fourCC = header.seek(84).bytes(4);
    int kind;
    ContainerFormat compressedFormat;
    if (std::memcmp(fourCC, "DXT1", 4) == 0) {
        kind = 1, compressedFormat = ContainerFormat::S3TC_DXT1;
    } else if (std::memcmp(fourCC, "DXT3", 4) == 0) {
        kind = 3, compressedFormat = ContainerFormat::S3TC_DXT3;
    } else if (std::memcmp(fourCC, "DXT5", 4) == 0) {
        kind = 5, compressedFormat = ContainerFormat::S3TC_DXT5;
    } else {
        logFailure("DDS pixel format is not DXT1, DXT3 or DXT5");
        return false;
    }
    // Both this check and the level limit must come before containerReadBlockLevels, which trusts
    // the sides and the count it is given.
    if (!containerSideOk(width) || !containerSideOk(height)) {
        logFailure("DDS size is out of range");
        return false;
    }
    if (levels > uint32_t(kMaxMipmaps)) {
        logFailure("DDS level count is out of range");
        return false;
    }
    // The gap is 0, as DDS levels follow one another directly. DXT1 has 8-byte blocks, DXT3 and
    // DXT5 have 16-byte ones.
    const ContainerBlockPicture picture{data + kContainerDDSHeaderSize,
                                        uint64_t(dataLen - kContainerDDSHeaderSize),
                                        width,
                                        height,
                                        levels,
                                        kind == 1 ? 8u : 16u,
                                        0,
                                        decodeS3TCImage,
                                        kind,
                                        "a DDS level runs past the end of the data",
                                        "DDS size is out of range",
                                        "a DDS level cannot be decoded"};
    int count = 0;
    // The results go straight into the image's own members, which is why releaseData has to run
    // earlier: _data is overwritten here without being freed.
    if (const char* failure =
            containerReadBlockLevels(picture, support.s3tc, _data, _dataLen, _mipmaps, count)) {
        logFailure(failure);
        return false;
    }
    // Has to follow the same flag that was passed as keepCompressed, or the format would not
    // describe the bytes now in _data.
    _renderFormat = support.s3tc ? compressedFormat : ContainerFormat::RGBA8888;
    _width = int(width);
    _height = int(height);
    _numberOfMipmaps = count;
    return true;
}

// ---- [KTX (ATITC)] ------------------------------------------------------------------------------

bool Image::initWithATITCData(const unsigned char* data, ssize_t dataLen)
{
    // The comparison starts at the second byte, since the KTX identifier opens with a byte that is
    // not a letter.
    if (!data || dataLen < kContainerKTXHeaderSize || std::memcmp(data + 1, "KTX", 3) != 0) {
        logFailure("KTX header is cut short");
        return false;
    }
    releaseData();
    const TextureSupport support = currentTextureSupport();
    ByteCursor header(data, size_t(kContainerKTXHeaderSize));
    // Internal format at offset 28, width at 36, height at 40, level count at 56 and key/value
    // size at 60. Width comes before height here, the reverse of PVR and DDS.
    header.seek(28);
    const uint32_t internalFormat = header.readU32LE();
    header.seek(36);
    const uint32_t width = header.readU32LE(), height = header.readU32LE();
    header.seek(56);
    const uint32_t levels = header.readU32LE(), keyValueBytes = header.readU32LE();
    // Added up in 64 bits, so that a key/value size close to 4 GB cannot wrap round to a small sum
    // and pass.
    if (uint64_t(kContainerKTXHeaderSize) + keyValueBytes > uint64_t(dataLen)) {
        logFailure("KTX key/value data runs past the end of the data");
        return false;
    }
    // A file without levels holds no picture but is not broken; it gives an empty image.
    if (levels == 0 || (width == 0 && height == 0))
        return true;
    // The extra 4 bytes are the size field of the first level. With no key/value data the blocks
    // begin at 64 + 4 = 68.
    const uint64_t start = uint64_t(kContainerKTXHeaderSize) + keyValueBytes + 4;
    // The earlier test did not count those 4 bytes. Without this one, `dataLen - start` below
    // could wrap to a huge available size.
    if (start > uint64_t(dataLen)) {
        logFailure("a KTX level runs past the end of the data");
        return false;
    }

    uint32_t blockBytes;
    int kind;
    ContainerFormat compressedFormat;
    // The code settles the block size, the decoder's kind and the format reported when the data
    // stays compressed; the three must be changed together.
    switch (internalFormat) {
    case 0x8C92:
        blockBytes = 8, kind = 1, compressedFormat = ContainerFormat::ATC_RGB;
        break;
    case 0x8C93:
        blockBytes = 16, kind = 3, compressedFormat = ContainerFormat::ATC_EXPLICIT_ALPHA;
        break;
    case 0x87EE:
        blockBytes = 16, kind = 5, compressedFormat = ContainerFormat::ATC_INTERPOLATED_ALPHA;
        break;
    default:
        logFailure("KTX internal format is not an ATC format");
        return false;
    }
    // Still catches a picture with just one side of 0, as the early return above needs both to be
    // 0.
    if (!containerSideOk(width) || !containerSideOk(height)) {
        logFailure("KTX size is out of range");
        return false;
    }
    if (levels > uint32_t(kMaxMipmaps)) {
        logFailure("KTX level count is out of range");
        return false;
    }
    // The 32-bit size field in front of each level after the first is stepped over.
    const ContainerBlockPicture picture{data + start,
                                        uint64_t(dataLen) - start,
                                        width,
                                        height,
                                        levels,
                                        blockBytes,
                                        4,
                                        decodeATITCImage,
                                        kind,
                                        "a KTX level runs past the end of the data",
                                        "KTX size is out of range",
                                        "a KTX level cannot be decoded"};
    int count = 0;
    if (const char* failure =
            containerReadBlockLevels(picture, support.atitc, _data, _dataLen, _mipmaps, count)) {
        logFailure(failure);
        return false;
    }
    // The same flag chose between copying and decoding above, so the format and the bytes agree.
    _renderFormat = support.atitc ? compressedFormat : ContainerFormat::RGBA8888;
    _width = int(width);
    _height = int(height);
    _numberOfMipmaps = count;
    return true;
}

// ---- [TGA files] --------------------------------------------------------------------------------

bool tgaLoadHeader(const unsigned char* buffer, ssize_t bufSize, TgaImageInfo* info)
{
    // The size is compared as a signed number, so a negative one is refused as well. tgaLoadBuffer
    // counts on that when it later casts the size to unsigned.
    if (!buffer || !info || bufSize < kContainerTGAHeaderSize)
        return false;
    ByteCursor header(buffer, size_t(kContainerTGAHeaderSize));
    // Type at offset 2, width at 12, height at 14, depth at 16 and the descriptor at 17. Type and
    // depth are only recorded here; tgaLoadBuffer decides which of them it accepts.
    info->type = header.seek(2).readU8();
    header.seek(12);
    const uint16_t width = header.readU16LE(), height = header.readU16LE();
    info->pixelDepth = header.readU8();
    // Bit 5 of the descriptor is set when the file stores its top row first.
    info->flipped = (header.readU8() & 0x20) ? 1 : 0;
    // Sizes above the cap (or above the signed 16-bit range of the record) are not believed.
    if (width == 0 || height == 0 || width > Image::kMaxImageSide || height > Image::kMaxImageSide)
        return false;
    info->width = static_cast<int16_t>(width);
    info->height = static_cast<int16_t>(height);
    return true;
}

// Fills a buffer that the caller has already allocated in info->imageData, with room for width *
// height * (depth / 8) bytes. It leaves the status alone and reports through its result.
bool tgaLoadImageData(const unsigned char* buffer, ssize_t bufSize, TgaImageInfo* info)
{
    if (!buffer || !info || !info->imageData || info->width <= 0 || info->height <= 0)
        return false;
    const int bytesPerPixel = info->pixelDepth / 8;
    const size_t pixels = size_t(info->width) * size_t(info->height);
    const uint64_t bytes = uint64_t(pixels) * uint64_t(bytesPerPixel);
    if (bufSize < 0)
        return false;
    // The cursor is a temporary that is gone after this statement; `stored` points into `buffer`
    // itself and is null when fewer than `bytes` bytes follow the header.
    const uint8_t* stored =
        ByteCursor(buffer, size_t(bufSize)).seek(kContainerTGAHeaderSize).bytes(size_t(bytes));
    if (!stored)
        return false;
    std::memcpy(info->imageData, stored, size_t(bytes));
    // Pixels of 24 and 32 bits are stored blue first and are turned to red first. Those of 8 and
    // 16 bits keep their stored bytes.
    if (bytesPerPixel >= 3)
        containerTgaSwapRedBlue(info->imageData, pixels, bytesPerPixel);
    return true;
}

// Reverses the row order in place. Success shows only in `flipped` going to 0: when the spare row
// cannot be allocated, both the pixels and the flag stay as they were.
void tgaFlipImage(TgaImageInfo* info)
{
    if (!info || !info->imageData)
        return;
    const size_t rowBytes = size_t(info->width) * size_t(info->pixelDepth / 8);
    // Asks for at least one byte, because malloc(0) may return null, which would be mistaken for a
    // lack of memory.
    auto* row = static_cast<unsigned char*>(std::malloc(rowBytes ? rowBytes : 1));
    if (!row)
        return;
    // Stops at half the height, as going further would swap the rows back. With 5 rows, 0 and 4
    // then 1 and 3 change places, and row 2 stays.
    for (int y = 0; y < info->height / 2; ++y) {
        unsigned char* top = info->imageData + size_t(y) * rowBytes;
        unsigned char* bottom = info->imageData + size_t(info->height - 1 - y) * rowBytes;
        std::memcpy(row, top, rowBytes);
        std::memcpy(top, bottom, rowBytes);
        std::memcpy(bottom, row, rowBytes);
    }
    std::free(row);
    info->flipped = 0;
}

// Null is returned only for a null buffer or when the record itself cannot be allocated. Other
// failures give a record whose status tells the reason, so callers must check the status and
// release the record with tgaDestroy either way.
TgaImageInfo* tgaLoadBuffer(const unsigned char* buffer, ssize_t size)
{
    if (!buffer)
        return nullptr;
    auto* info = new (std::nothrow) TgaImageInfo();
    if (!info)
        return nullptr;
    if (!tgaLoadHeader(buffer, size, info)) {
        info->status = TgaStatus::MemoryError;
        return info;
    }
    if (info->type == 1) {
        info->status = TgaStatus::IndexedColour;
        return info;
    }
    // Accepted are raw colour (2), raw greyscale (3) and run-length colour (10).
    if (info->type != 2 && info->type != 3 && info->type != 10) {
        info->status = TgaStatus::UnsupportedType;
        return info;
    }
    // The run-length reader holds one pixel of at most 4 bytes.
    if (info->pixelDepth != 8 && info->pixelDepth != 16 && info->pixelDepth != 24 && info->pixelDepth != 32) {
        info->status = TgaStatus::UnsupportedType;
        return info;
    }
    const size_t bytes = size_t(info->width) * size_t(info->height) * size_t(info->pixelDepth / 8);
    if (bytes > size_t(Image::kMaxImageBytes)) {
        info->status = TgaStatus::MemoryError;
        return info;
    }
    // Data too short for the size its header claims is refused before the pixels are allocated:
    // raw data holds every pixel, run-length data at least one packet per 128 pixels.
    const uint64_t pixels = uint64_t(info->width) * uint64_t(info->height);
    // For 300 pixels of 24 bits, run-length data needs (300 + 127) / 128 = 3 packets of 1 + 3
    // bytes, so 12 bytes, against 900 for raw data. This is only a lower bound; the run-length
    // reader still checks each read.
    const uint64_t least =
        info->type == 10 ? (pixels + 127) / 128 * (1 + uint64_t(info->pixelDepth / 8)) : bytes;
    if (uint64_t(size) < least + kContainerTGAHeaderSize) {
        info->status = TgaStatus::ReadError;
        return info;
    }
    // Comes from calloc, so tgaDestroy has to use free(). When reading fails part way the buffer
    // stays in the record until then, with the unread pixels zero.
    info->imageData = static_cast<unsigned char*>(std::calloc(bytes, 1));
    if (!info->imageData) {
        info->status = TgaStatus::MemoryError;
        return info;
    }
    const bool read = info->type == 10 ? containerTgaLoadRunLength(buffer, size, info)
                                       : tgaLoadImageData(buffer, size, info);
    if (!read) {
        info->status = TgaStatus::ReadError;
        return info;
    }
    info->status = TgaStatus::Ok;
    if (info->flipped) {
        tgaFlipImage(info);
        // A flag still set after the call means that the spare row could not be allocated, so the
        // picture is not passed off as good.
        if (info->flipped)
            info->status = TgaStatus::MemoryError;
    }
    return info;
}

// Null means that there was no name or no file data; otherwise the record is returned even when
// decoding failed, and the caller owns it. The pixels are a copy, so they outlive the file data
// released on return.
TgaImageInfo* tgaLoad(const char* filename)
{
    FileUtils* files = FileUtils::getInstance();
    if (!filename || !files)
        return nullptr;
    Data data = files->getDataFromFile(filename);
    ENGINE_FAIL_IF(data.isNull(), nullptr, "TGA: %s: cannot be read or is empty", filename);
    TgaImageInfo* info = tgaLoadBuffer(data.getBytes(), data.getSize());
    if (info && info->status != TgaStatus::Ok)
        log("TGA: %s: cannot be decoded (status %d)", filename, static_cast<int>(info->status));
    return info;
}

// Takes null, and also a record whose pixels initWithTGAData has taken over, since imageData is
// null then and free() ignores that.
void tgaDestroy(TgaImageInfo* info)
{
    if (!info)
        return;
    std::free(info->imageData);
    delete info;
}

// Takes over the pixels but not the record, which the caller still has to destroy. An unsupported
// depth also uses up the pixels, while a record refused by the first check is left untouched.
bool Image::initWithTGAData(TgaImageInfo* tgaData)
{
    if (!tgaData || tgaData->status != TgaStatus::Ok || !tgaData->imageData) {
        logFailure("TGA data cannot be read");
        return false;
    }
    ContainerFormat format;
    const int depth = tgaData->pixelDepth;
    // Raw and run-length colour look the same once decoded, so only the depth matters. Colour with
    // 8 bits and greyscale with anything but 8 end up as NONE.
    if (tgaData->type == 2 || tgaData->type == 10) {
        if (depth == 32)
            format = ContainerFormat::RGBA8888;
        else if (depth == 24)
            format = ContainerFormat::RGB888;
        else if (depth == 16)
            format = ContainerFormat::RGB5A1;
        else
            format = ContainerFormat::NONE;
    } else if (tgaData->type == 3 && depth == 8) {
        format = ContainerFormat::I8;
    } else {
        format = ContainerFormat::NONE;
    }
    if (format == ContainerFormat::NONE) {
        // Cleared after being freed, or the caller's tgaDestroy would free the same block again.
        std::free(tgaData->imageData);
        tgaData->imageData = nullptr;
        logFailure("TGA pixel depth is not supported");
        return false;
    }
    const size_t pixels = size_t(tgaData->width) * size_t(tgaData->height);
    // The record holds the bottom row first whichever origin the file declares (tgaLoadBuffer
    // turns top-left files round, as the tile-map atlas wants them); an image holds the top row
    // first, as every other decoder gives it.
    const size_t rowBytes = size_t(tgaData->width) * size_t(depth / 8);
    // Swaps rows within the buffer and needs no spare row, so unlike tgaFlipImage this step cannot
    // run out of memory. The record's pixels are changed themselves, not a copy.
    for (int y = 0; y < tgaData->height / 2; ++y) {
        unsigned char* top = tgaData->imageData + size_t(y) * rowBytes;
        std::swap_ranges(top, top + rowBytes,
                         tgaData->imageData + size_t(tgaData->height - 1 - y) * rowBytes);
    }
    if (format == ContainerFormat::RGB5A1) {
        // TGA stores 16-bit pixels as A1 R5 G5 B5 from the top bit down; the texture format wants
        // R5 G5 B5 A1, so the fields move to where the upload reads them.
        unsigned char* p = tgaData->imageData;
        for (size_t i = 0; i < pixels; ++i, p += 2) {
            // Read as little-endian whatever the host, then written back in the host's own byte
            // order. Opaque red, 0xFC00, has 31 in its red field and 1 in its top bit, and becomes
            // 31 << 11 | 1 = 0xF801.
            const uint16_t v = loadLE16(p);
            const uint16_t converted = uint16_t((((v >> 10) & 0x1F) << 11) | (((v >> 5) & 0x1F) << 6) |
                                                ((v & 0x1F) << 1) | (v >> 15));
            std::memcpy(p, &converted, 2);
        }
    }
    // Waits until the new pixels are ready, so the refusals above leave the present picture in
    // place.
    releaseData();
    _renderFormat = format;
    _width = tgaData->width;
    _height = tgaData->height;
    _data = tgaData->imageData;
    // Hands the buffer to the image. Left in the record, it would be freed by tgaDestroy while
    // _data still pointed to it.
    tgaData->imageData = nullptr;
    _dataLen = static_cast<int>(pixels * size_t(depth / 8));
    _fileType = Format::TGA;
    _hasPremultipliedAlpha = false;
    return true;
}

} // namespace engine
