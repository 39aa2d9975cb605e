// Bad input: every fixture cut short at many points, headers whose sizes, level counts or
// lengths pass the data or the image caps (including products beyond 32 bits), damaged PNG
// chunks, wrapped data claiming huge sizes and decompression bombs. Each must fail cleanly with
// one log line naming the file.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <set>

#include "ImageTestSupport.h"
#include "foundation/base/ByteCursor.h"
#include "support/TestSupport.h"

using engine::Image;
using namespace imagetest;

namespace {

// Every picture fixture that loads with the default support.
const char* const kGoodFixtures[] = {
    "rgba8.png",
    "rgba16.png",
    "interlaced.png",
    "palette.png",
    "rgb8.png",
    "grey.png",
    "grey4.png",
    "grey_alpha.png",
    "grey_trns.png",
    "button.9.png",
    "baseline.jpg",
    "progressive.jpg",
    "grey.jpg",
    "rgba.tif",
    "rgb_lzw.tif",
    "lossless.webp",
    "lossy.webp",
    "rgb.tga",
    "rgba.tga",
    "rgb_rle.tga",
    "rgba_rle.tga",
    "grey.tga",
    "top_left.tga",
    "argb1555.tga",
    "dxt1.dds",
    "dxt3.dds",
    "dxt5.dds",
    "etc1.pkm",
    "rgba8888_v2.pvr",
    "rgb565_v2.pvr",
    "npot_v2.pvr",
    "pvrtc4_v2.pvr",
    "rgba8888_v3.pvr",
    "pvrtc2_v3.pvr",
    "pvrtc4_v3.pvr",
    "etc1_v3.pvr",
    "la88_v3.pvr",
    "atc_rgb.ktx",
    "atc_explicit.ktx",
    "atc_interpolated.ktx",
    "rgba8.png.gz",
    "rgba8.png.ccz",
    "rgba8888_v3.pvr.ccz",
    "rgba8888_v3.pvr.gz",
};

bool isWrapped(const std::string& name)
{
    return name.size() > 3 &&
           (name.compare(name.size() - 3, 3, ".gz") == 0 || name.compare(name.size() - 4, 4, ".ccz") == 0);
}

bool isTiff(const std::string& name)
{
    return name.size() > 4 && name.compare(name.size() - 4, 4, ".tif") == 0;
}

// TIFF files end in tag values the decoder does not need (colorimetry, resolution); a file cut
// inside them still holds the whole picture, and may decode, but only to the same pixels.
bool decodesLikeTheWhole(const Bytes& cut, const Bytes& whole)
{
    ImageRef part, full;
    test::LogCapture quiet;
    if (!part->initWithImageData(cut.data(), ssize_t(cut.size())))
        return false;
    EXPECT_TRUE(full->initWithImageData(whole.data(), ssize_t(whole.size())));
    EXPECT_EQ(toRGBA(*part.get()), toRGBA(*full.get()));
    return true;
}

size_t countOf(const std::string& text, const std::string& needle)
{
    size_t count = 0;
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1))
        ++count;
    return count;
}

class ImageBadInput : public testing::Test {
protected:
    // Writes the bytes to a file of that name and loads it: false, nothing left in the image,
    // and exactly one log line naming the file. Wrapped data may add the unpacker's own line.
    void expectRefused(const std::string& name, const Bytes& bytes, bool mayAddUnpackerLine = false)
    {
        SCOPED_TRACE(name + " (" + std::to_string(bytes.size()) + " bytes)");
        const std::string path = _dir.write(name, std::string(bytes.begin(), bytes.end()));
        ImageRef image;
        test::LogCapture logs;
        EXPECT_FALSE(image->initWithFullPathImageFile(path));
        const std::string text = logs.take();
        EXPECT_EQ(countOf(text, path), 1u) << text;
        EXPECT_LE(size_t(std::count(text.begin(), text.end(), '\n')), mayAddUnpackerLine ? 2u : 1u) << text;
        EXPECT_EQ(image->getData(), nullptr);
        EXPECT_EQ(image->getNumberOfMipmaps(), 0);
    }

    test::TempDir _dir;
};

} // namespace

TEST_F(ImageBadInput, EveryFixtureCutShortFails)
{
    for (const char* name : kGoodFixtures) {
        const Bytes whole = fixtureBytes(name);
        ASSERT_FALSE(whole.empty()) << name;
        std::set<size_t> cuts = {1,  2,  3,  4,  5,  8,  9,  12, 13, 16,  17,  18,  19,
                                 33, 51, 52, 53, 63, 64, 65, 67, 68, 100, 127, 128, 129};
        for (size_t part = 1; part < 8; ++part)
            cuts.insert(whole.size() * part / 8);
        for (size_t back : {1, 2, 3, 4, 5, 8, 12, 16})
            if (whole.size() > back)
                cuts.insert(whole.size() - back);
        for (size_t cut : cuts) {
            if (cut == 0 || cut >= whole.size())
                continue;
            if (isTiff(name) && decodesLikeTheWhole(Bytes(whole.begin(), whole.begin() + cut), whole))
                continue;
            expectRefused(std::string("cut") + std::to_string(cut) + "-" + name,
                          Bytes(whole.begin(), whole.begin() + cut), isWrapped(name));
        }
    }
}

TEST_F(ImageBadInput, HeadersBeyondTheDataOrTheCapsFail)
{
    using Patch = std::function<void(Bytes&)>;
    struct Case {
        const char* what;
        const char* fixture;
        Patch patch;
    };
    auto le32 = [](size_t offset, uint32_t value) {
        return Patch([=](Bytes& b) { putLE32(b, offset, value); });
    };
    auto be16 = [](size_t offset, uint16_t value) {
        return Patch([=](Bytes& b) {
            b[offset] = static_cast<unsigned char>(value >> 8);
            b[offset + 1] = static_cast<unsigned char>(value);
        });
    };
    auto le16 = [](size_t offset, uint16_t value) {
        return Patch([=](Bytes& b) {
            b[offset] = static_cast<unsigned char>(value);
            b[offset + 1] = static_cast<unsigned char>(value >> 8);
        });
    };
    auto both = [](Patch a, Patch b) { return Patch([=](Bytes& bytes) { a(bytes), b(bytes); }); };
    // JPEG: the frame header's height and width, wherever the SOF marker is.
    auto jpegSize = [](uint16_t height, uint16_t width) {
        return Patch([=](Bytes& b) {
            for (size_t i = 2; i + 9 < b.size(); ++i) {
                if (b[i] == 0xFF && (b[i + 1] == 0xC0 || b[i + 1] == 0xC2)) {
                    b[i + 5] = static_cast<unsigned char>(height >> 8),
                          b[i + 6] = static_cast<unsigned char>(height);
                    b[i + 7] = static_cast<unsigned char>(width >> 8),
                          b[i + 8] = static_cast<unsigned char>(width);
                    return;
                }
            }
        });
    };
    // TIFF (little-endian): the value of the first IFD's tag 256 (width) or 257 (height).
    auto tiffTag = [](uint16_t tag, uint32_t value) {
        return Patch([=](Bytes& b) {
            const uint32_t ifd = engine::loadLE32(b.data() + 4);
            const unsigned count = engine::loadLE16(b.data() + ifd);
            for (unsigned i = 0; i < count; ++i) {
                const size_t entry = ifd + 2 + i * 12;
                if (engine::loadLE16(b.data() + entry) == tag) {
                    b[entry + 2] = 4, b[entry + 3] = 0; // LONG
                    putLE32(b, entry + 8, value);
                }
            }
        });
    };
    const Case cases[] = {
        // Sizes past the side cap, and products beyond 32 bits.
        {"pvr2 width 65536", "rgba8888_v2.pvr", le32(8, 65536)},
        {"pvr2 16384 square", "rgba8888_v2.pvr", both(le32(4, 16384), le32(8, 16384))},
        {"pvr2 width 0", "rgba8888_v2.pvr", le32(8, 0)},
        {"pvr2 data length past the end", "rgba8888_v2.pvr", le32(20, 1000)},
        {"pvr2 data length 2^32-1", "rgba8888_v2.pvr", le32(20, 0xFFFFFFFF)},
        {"pvr2 format 0x14", "rgba8888_v2.pvr", le32(16, 0x14)},
        {"pvr3 height 2^31", "rgba8888_v3.pvr", le32(24, 0x80000000)},
        {"pvr3 65535 square", "rgba8888_v3.pvr", both(le32(24, 65535), le32(28, 65535))},
        {"pvr3 one level too many", "rgba8888_v3.pvr", le32(44, 5)},
        {"pvr3 17 levels", "pvrtc4_v3.pvr", le32(44, 17)},
        {"pvr3 2^32-1 levels", "rgba8888_v3.pvr", le32(44, 0xFFFFFFFF)},
        {"pvr3 no levels", "rgba8888_v3.pvr", le32(44, 0)},
        {"pvr3 metadata past the end", "rgba8888_v3.pvr", le32(48, 400)},
        {"pvr3 metadata 2^32-1", "rgba8888_v3.pvr", le32(48, 0xFFFFFFFF)},
        {"pvr3 pvrtc level past the end", "pvrtc4_v3.pvr", le32(28, 32)},
        {"dds 16384 square", "dxt1.dds", both(le32(12, 16384), le32(16, 16384))},
        {"dds width 2^32-1", "dxt1.dds", le32(16, 0xFFFFFFFF)},
        {"dds 17 levels", "dxt1.dds", le32(28, 17)},
        {"dds unknown code", "dxt1.dds", le32(84, 0x31545844 + 0x01000000)},
        {"ktx 16384 square", "atc_rgb.ktx", both(le32(36, 16384), le32(40, 16384))},
        {"ktx width 2^32-1", "atc_rgb.ktx", le32(36, 0xFFFFFFFF)},
        {"ktx 17 levels", "atc_rgb.ktx", le32(56, 17)},
        {"ktx key/value past the end", "atc_rgb.ktx", le32(60, 0xFFFFFFF0)},
        {"ktx unknown internal format", "atc_rgb.ktx", le32(28, 0x8D64)},
        {"pkm 65535 square", "etc1.pkm",
         both(both(be16(8, 65535), be16(10, 65535)), both(be16(12, 65535), be16(14, 65535)))},
        {"pkm width 0", "etc1.pkm", both(be16(8, 0), be16(12, 0))},
        {"tga 16384 x 16384 x 32", "rgba.tga", both(le16(12, 16384), le16(14, 16384))},
        {"tga width 65535", "rgb.tga", le16(12, 65535)},
        {"tga depth 40", "rgb.tga", [](Bytes& b) { b[16] = 40; }},
        {"tga run-length 16384 square", "rgba_rle.tga", both(le16(12, 16384), le16(14, 16384))},
        {"jpeg 65535 square", "baseline.jpg", jpegSize(65535, 65535)},
        {"jpeg height 0", "baseline.jpg", jpegSize(0, 16)},
        {"progressive jpeg 16384 square", "progressive.jpg", jpegSize(16384, 16384)},
        {"tiff width 2^31", "rgba.tif", tiffTag(256, 0x80000000)},
        {"tiff 65536 square", "rgba.tif", both(tiffTag(256, 65536), tiffTag(257, 65536))},
        {"ccz claims 4 GiB", "rgba8.png.ccz", [](Bytes& b) { putBE32(b, 12, 0xFFFFFFFF); }},
        {"ccz claims too little", "rgba8.png.ccz", [](Bytes& b) { putBE32(b, 12, 10); }},
        {"gzip claims 4 GiB", "rgba8.png.gz", [](Bytes& b) { putLE32(b, b.size() - 4, 0xFFFFFFFF); }},
    };
    for (const Case& c : cases) {
        Bytes bytes = fixtureBytes(c.fixture);
        c.patch(bytes);
        std::string name = c.what;
        std::replace(name.begin(), name.end(), ' ', '_');
        std::replace(name.begin(), name.end(), '/', '_');
        expectRefused(name + "-" + c.fixture, bytes, c.what == std::string("ccz claims too little"));
    }
}

TEST_F(ImageBadInput, DamagedOrOversizedPngsFail)
{
    const Bytes good = fixtureBytes("rgba8.png");
    const size_t ihdr = pngChunkOffset(good, "IHDR");
    const size_t idat = pngChunkOffset(good, "IDAT");
    ASSERT_GT(ihdr, 0u);
    ASSERT_GT(idat, 0u);
    struct Case {
        const char* name;
        Bytes bytes;
    };
    Bytes badHeaderCrc = good;
    badHeaderCrc[ihdr + 8 + 13] ^= 0x01;
    Bytes badDataCrc = good;
    badDataCrc[idat + 8] ^= 0x40; // a byte of the zlib stream, so the chunk's CRC no longer matches
    Bytes badSignature = good;
    badSignature[3] = 'X';
    const Case cases[] = {
        {"bad_ihdr_crc.png", badHeaderCrc},
        {"bad_idat_crc.png", badDataCrc},
        {"bad_signature.png", badSignature},
        // 16384 x 16384 RGBA is 1 GiB: refused before the pixels are allocated.
        {"over_byte_cap.png", makePng(16384, 16384, 6, Bytes(16384 * 4, 0))},
        {"over_side_cap.png", makePng(Image::kMaxImageSide + 1, 1, 0, Bytes(Image::kMaxImageSide + 1, 0))},
        {"width_2e31.png", makePng(0x80000000u, 1, 0, Bytes(16, 0))},
        {"height_0.png", makePng(4, 0, 0, Bytes(4, 0))},
        // The header promises 64 rows; the data holds one.
        {"short_rows.png", makePng(64, 64, 6, Bytes(64 * 4, 7))},
    };
    for (const Case& c : cases)
        expectRefused(c.name, c.bytes);
}

TEST_F(ImageBadInput, AChunkPastTheEndOfThePngIsRefusedBeforeLibpngReadsIt)
{
    // The last chunk is where the bound is tight: IEND's checksum ends the file, so a length of
    // even one byte runs past it. libpng would fail too, but only once it came to read there.
    const Bytes good = fixtureBytes("rgba8.png");
    const size_t end = pngChunkOffset(good, "IEND");
    ASSERT_EQ(end + 12, good.size());
    {
        ImageRef image;
        EXPECT_TRUE(image->initWithImageData(good.data(), ssize_t(good.size())));
    }
    for (uint32_t claimed : {1u, 4u, 8u}) {
        SCOPED_TRACE(claimed);
        Bytes bytes = good;
        putBE32(bytes, end, claimed);
        ImageRef image;
        test::LogCapture logs;
        const bool loaded = image->initWithImageData(bytes.data(), ssize_t(bytes.size()));
        EXPECT_EQ(logs.take(), "Image: (data in memory): PNG: a chunk runs past the end of the data\n");
        EXPECT_FALSE(loaded);
        EXPECT_EQ(image->getData(), nullptr);
    }
}

TEST_F(ImageBadInput, RefusalsNameTheRealReason)
{
    // Files other tools wrote that the engine does not take: each one line giving the reason, not
    // the complaint of a reader that was tried on the wrong data.
    struct Case {
        const char* file;
        const char* reason;
    };
    const Case cases[] = {
        {"animated.webp", "animated WebP is not supported"},
        {"refused.gif", "GIF is an image format that is not read"},
        {"refused.bmp", "BMP is an image format that is not read"},
        {"huge.png", "PNG: 20000 x 20000 is larger than the size limit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = fixturePath(c.file);
        ImageRef image;
        test::LogCapture logs;
        EXPECT_FALSE(image->initWithFullPathImageFile(path));
        EXPECT_EQ(logs.take(), "Image: " + path + ": " + c.reason + "\n");
        EXPECT_EQ(image->getData(), nullptr);
    }
    // Within the side cap but past the byte cap: 16384 x 16384 RGBA is 1 GiB.
    ImageRef image;
    test::LogCapture logs;
    const Bytes overBytes = makePng(16384, 16384, 6, Bytes(16384 * 4, 0));
    EXPECT_FALSE(image->initWithImageData(overBytes.data(), ssize_t(overBytes.size())));
    EXPECT_EQ(logs.take(), "Image: (data in memory): PNG: 16384 x 16384 is larger than the size limit\n");
}

TEST_F(ImageBadInput, DecompressionBombsAreRefusedWithoutInflatingThemWhole)
{
    // 300 MiB of zeros in some 300 KiB: one fully flushed deflate segment of 1 MiB of zeros
    // (independent of what came before it) repeated, then the final block.
    Bytes zeros(1 << 20, 0);
    Bytes segment(1 << 16), tail(64);
    z_stream stream{};
    deflateInit2(&stream, 1, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
    stream.next_in = zeros.data();
    stream.avail_in = static_cast<uInt>(zeros.size());
    stream.next_out = segment.data();
    stream.avail_out = static_cast<uInt>(segment.size());
    ASSERT_EQ(deflate(&stream, Z_FULL_FLUSH), Z_OK);
    ASSERT_EQ(stream.avail_in, 0u);
    segment.resize(segment.size() - stream.avail_out);
    stream.next_out = tail.data();
    stream.avail_out = static_cast<uInt>(tail.size());
    ASSERT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    tail.resize(tail.size() - stream.avail_out);
    deflateEnd(&stream);
    Bytes raw;
    for (int i = 0; i < 300; ++i)
        raw.insert(raw.end(), segment.begin(), segment.end());
    raw.insert(raw.end(), tail.begin(), tail.end());

    // As gzip stating its true size, and stating a small forged one (the checksum is never
    // reached: inflation stops at the cap).
    Bytes gzip = {0x1F, 0x8B, 8, 0, 0, 0, 0, 0, 0, 3};
    gzip.insert(gzip.end(), raw.begin(), raw.end());
    gzip.resize(gzip.size() + 8, 0);
    putLE32(gzip, gzip.size() - 4, 300u << 20);
    expectRefused("bomb_true_size.gz", gzip);
    putLE32(gzip, gzip.size() - 4, 1000);
    expectRefused("bomb_forged_size.gz", gzip, true);

    // As CCZ stating a small size.
    Bytes ccz = {'C', 'C', 'Z', '!', 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0x78, 0x01};
    putBE32(ccz, 12, 1000);
    ccz.insert(ccz.end(), raw.begin(), raw.end());
    ccz.resize(ccz.size() + 4, 0);
    expectRefused("bomb.ccz", ccz, true);
}

TEST_F(ImageBadInput, GarbageAndEmptyFilesFail)
{
    Bytes garbage(300);
    for (size_t i = 0; i < garbage.size(); ++i)
        garbage[i] = static_cast<unsigned char>(i * 7 + 3);
    expectRefused("garbage.bin", garbage);
    expectRefused("zeros.bin", Bytes(64, 0));
    // An empty file cannot be read at all.
    const std::string path = _dir.write("empty.png", "");
    ImageRef image;
    test::LogCapture logs;
    EXPECT_FALSE(image->initWithFullPathImageFile(path));
    const std::string text = logs.take();
    EXPECT_EQ(countOf(text, path), 1u) << text;
}
