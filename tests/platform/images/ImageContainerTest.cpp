// The GPU texture containers: PVR (versions 2 and 3), PKM, DDS, KTX and TGA, read both ways: kept
// compressed with one level record per mipmap when the GPU takes the format, and decoded in
// software (compared with another tool's decoding where one exists) when it does not.
#include <gtest/gtest.h>

#include <cstring>

#include "ImageTestSupport.h"
#include "foundation/base/Sanitizers.h"
#include "support/ResidentSize.h"
#include "support/TestSupport.h"

using engine::Image;
using engine::TgaImageInfo;
using engine::TgaStatus;
using PF = engine::PixelFormat;
using namespace imagetest;

namespace {

// One expected mipmap: its size in pixels and the bytes its record must report. expectLevels
// checks only the count and the lengths; width and height serve the tests that rebuild a level's
// pixels with pvrLevelPattern or solid, or compare the picture's own size.
struct Level {
    int width, height, length;
};

// The helper has to return void because ASSERT_EQ leaves by a plain return. That return keeps the
// loop from indexing records the image does not have when the counts differ, but the calling test
// carries on after it.
void expectLevels(const Image& image, const std::vector<Level>& levels)
{
    ASSERT_EQ(image.getNumberOfMipmaps(), int(levels.size()));
    for (size_t i = 0; i < levels.size(); ++i) {
        SCOPED_TRACE("level " + std::to_string(i));
        EXPECT_NE(image.getMipmaps()[i].address, nullptr);
        EXPECT_EQ(image.getMipmaps()[i].len, levels[i].length);
    }
}

// The bytes the fixture writer stores for one level of its uncompressed PVR files.
Bytes pvrLevelPattern(int width, int height, int level, int channels)
{
    // Rows run top to bottom with the channels of a pixel side by side, and the level number is
    // part of the sum so that levels differ even where they overlap. For x 1, y 0, c 2, level 1
    // the sum is 29 + 142 + 97 + 13 = 281, stored as 25. For packed formats the channel count is
    // simply the bytes per pixel, 2 for RGB565.
    Bytes out;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < channels; ++c)
                out.push_back(
                    static_cast<unsigned char>((x * 29 + y * 53 + c * 71 + level * 97 + 13) & 0xFF));
    return out;
}

// Copies a level out through its record, so a comparison covers both the address and the length
// the image reports. The index is not checked here: it must be below the image's mipmap count.
Bytes levelBytes(const Image& image, int level)
{
    const auto& info = image.getMipmaps()[level];
    return Bytes(info.address, info.address + info.len);
}

// Repeats one pixel, in whatever byte layout it is given: solid(4, {0, 0, 255, 255}) is the 16
// bytes of a blue 2 x 2 level.
Bytes solid(int pixels, Bytes rgba)
{
    Bytes out;
    for (int i = 0; i < pixels; ++i)
        out.insert(out.end(), rgba.begin(), rgba.end());
    return out;
}

// The colours the writer gives the levels of its PVRTC and ATC files, at 8 bits.
const Bytes kLevelColours[] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}, {0, 255, 255}};

// The file's bytes are freed on return, so a test that goes on to read pixels also depends on the
// image not pointing into its input. Tests that compare against the file itself keep their own
// copy of it and call initWithImageData directly.
bool load(ImageRef& image, const std::string& fixture)
{
    const Bytes bytes = fixtureBytes(fixture);
    return image->initWithImageData(bytes.data(), ssize_t(bytes.size()));
}

// Takes a pointer to member so that one helper serves every capability: it starts from
// softwareOnly() and turns a single flag on, which ties the outcome of a test to that flag.
Image::TextureSupport withSupport(bool Image::TextureSupport::*flag)
{
    Image::TextureSupport support = softwareOnly();
    support.*flag = true;
    return support;
}

} // namespace

// ---- [DDS] --------------------------------------------------------------------------------------

TEST(ImageDDS, SoftwareDecodingMatchesImageMagickOnEveryLevel)
{
    struct Case {
        const char* file;
        int tolerance;
    };
    // The engine's decoder widens 5-bit red and blue by a plain shift where ImageMagick replicates
    // the top bits, and weighs the mixed colours by 21/64: up to 10 levels apart.
    for (const Case c : {Case{"dxt1.dds", 10}, Case{"dxt3.dds", 10}, Case{"dxt5.dds", 10}}) {
        SCOPED_TRACE(c.file);
        ImageRef image;
        ASSERT_TRUE(load(image, c.file));
        EXPECT_EQ(image->getFileType(), Image::Format::S3TC);
        EXPECT_EQ(image->getRenderFormat(), PF::RGBA8888);
        EXPECT_FALSE(image->hasPremultipliedAlpha());
        EXPECT_EQ(image->getWidth(), 16);
        EXPECT_EQ(image->getHeight(), 8);
        // Decoded levels take width x height x 4 bytes, and each side halves but stops at 1: 16 x
        // 8 gives 512, then 128, 32, 2 x 1 gives 8 and 1 x 1 gives 4. The data length checked next
        // is the sum of all five, 684, where decoded PVRTC reports its first level only.
        expectLevels(*image.get(), {{16, 8, 512}, {8, 4, 128}, {4, 2, 32}, {2, 1, 8}, {1, 1, 4}});
        EXPECT_EQ(image->getDataLen(), 512 + 128 + 32 + 8 + 4);
        EXPECT_EQ(image->getMipmaps()[0].address, image->getData());
        EXPECT_LE(
            maxChannelDifference(levelBytes(*image.get(), 0), fixtureBytes(std::string(c.file) + ".rgba")),
            c.tolerance);
        // The reference keeps level 0 in one file and the smaller levels, one after another, in a
        // second. Levels 1 to 4 are therefore joined in the same order, 128 + 32 + 8 + 4 = 172
        // bytes, before comparing.
        Bytes rest;
        for (int i = 1; i < 5; ++i) {
            const Bytes level = levelBytes(*image.get(), i);
            rest.insert(rest.end(), level.begin(), level.end());
        }
        EXPECT_LE(maxChannelDifference(rest, fixtureBytes(std::string(c.file) + ".levels.rgba")),
                  c.tolerance);
    }
}

TEST(ImageDDS, KeptCompressedWhenTheGpuTakesS3TC)
{
    // Declared outside the loop so that it covers every load in the test; without the flag the
    // same files would be decoded to RGBA8888, as in the test above.
    ScopedSupport support(withSupport(&Image::TextureSupport::s3tc));
    struct Case {
        const char* file;
        PF format;
        std::vector<Level> levels;
    };
    // Lengths count whole 4 x 4 blocks, 8 bytes each for DXT1 and 16 for DXT5. 16 x 8 pixels are 4
    // x 2 blocks, so 64 or 128 bytes; 2 x 1 and 1 x 1 still fill one block, which is why the last
    // lengths stop shrinking.
    const Case cases[] = {
        {"dxt1.dds", PF::S3TC_DXT1, {{16, 8, 64}, {8, 4, 16}, {4, 2, 8}, {2, 1, 8}, {1, 1, 8}}},
        {"dxt5.dds", PF::S3TC_DXT5, {{16, 8, 128}, {8, 4, 32}, {4, 2, 16}, {2, 1, 16}, {1, 1, 16}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const Bytes file = fixtureBytes(c.file);
        ImageRef image;
        ASSERT_TRUE(image->initWithImageData(file.data(), ssize_t(file.size())));
        EXPECT_EQ(image->getRenderFormat(), c.format);
        EXPECT_TRUE(image->isCompressed());
        // A DDS file opens with a 4-byte magic and a 124-byte header. Kept compressed, the image's
        // data is everything after those 128 bytes.
        EXPECT_EQ(image->getDataLen(), ssize_t(file.size() - 128));
        expectLevels(*image.get(), c.levels);
        // Each level record points at that level's bytes of the file.
        size_t offset = 128;
        for (size_t i = 0; i < c.levels.size(); ++i) {
            EXPECT_EQ(levelBytes(*image.get(), int(i)),
                      Bytes(file.begin() + offset, file.begin() + offset + c.levels[i].length));
            // Levels follow each other with no padding or size field, so the next one starts where
            // this one's length ends. A wrong length in the table would shift every later
            // comparison.
            offset += c.levels[i].length;
        }
    }
}

TEST(ImageDDS, LevelCountIsAtLeastOneAndStopsAfterOnePixel)
{
    struct Case {
        uint32_t headerCount;
        int levels;
    };
    // The fixture is 16 x 8, so its chain is 16, 8, 4, 2, 1 pixels wide: a header claiming 9
    // levels yields 5. A count of 0 means just the main picture, and 3 is taken as it stands.
    for (const Case c : {Case{0, 1}, Case{1, 1}, Case{3, 3}, Case{9, 5}}) {
        SCOPED_TRACE(c.headerCount);
        Bytes file = fixtureBytes("dxt1.dds");
        // The mipmap count sits at byte 28, after the magic and six 4-byte header fields. The file
        // is read anew for each case, so no patch carries over to the next.
        putLE32(file, 28, c.headerCount);
        ImageRef image;
        ASSERT_TRUE(image->initWithImageData(file.data(), ssize_t(file.size())));
        EXPECT_EQ(image->getNumberOfMipmaps(), c.levels);
    }
}

// ---- [PKM (ETC1)] -------------------------------------------------------------------------------

TEST(ImagePKM, Etc1ToolFileDecodesLikeEtc1Tool)
{
    ImageRef image;
    ASSERT_TRUE(load(image, "etc1.pkm"));
    EXPECT_EQ(image->getFileType(), Image::Format::ETC);
    EXPECT_EQ(image->getRenderFormat(), PF::RGB888);
    EXPECT_EQ(image->getWidth(), 16);
    EXPECT_EQ(image->getHeight(), 12);
    EXPECT_EQ(image->getDataLen(), 16 * 12 * 3);
    // True is also what a new image reports before anything is loaded. The same codec inside a
    // version 3 PVR is expected to give false further down, as that container carries its own
    // flag.
    EXPECT_TRUE(image->hasPremultipliedAlpha());
    EXPECT_EQ(maxChannelDifference(toRGBA(*image.get()), fixtureBytes("etc1.pkm.rgba")), 0);
}

TEST(ImagePKM, RefusedWhenEtcIsReportedOrTheHeaderIsInvalid)
{
    {
        // The flag turns the file that decodes in the test above into a refusal with one log line.
        // The inner scope ends the override before the header checks below.
        ScopedSupport support(withSupport(&Image::TextureSupport::etc));
        ImageRef image;
        test::LogCapture logs;
        EXPECT_FALSE(load(image, "etc1.pkm"));
        EXPECT_EQ(logs.lineCount(), 1);
    }
    // An encoded width 4 more than the width is not a PKM header at all.
    Bytes file = fixtureBytes("etc1.pkm");
    // Bytes 8 to 9 hold the encoded width and 12 to 13 the real one, both with the high byte
    // first. The encoded width is the real one rounded up to a multiple of 4, so it can exceed it
    // by 3 at most; here 16 is paired with 20. Detection and the direct ETC entry point must each
    // turn it down.
    file[9] = static_cast<unsigned char>(file[13] + 4);
    EXPECT_EQ(Image::detectFormat(file.data(), ssize_t(file.size())), Image::Format::UNKNOWN);
    ImageRef image;
    EXPECT_FALSE(image->initWithETCData(file.data(), ssize_t(file.size())));

    // A good file given with a length short of its header, or a negative one, is refused there.
    const Bytes good = fixtureBytes("etc1.pkm");
    // 15 is one byte short of the 16-byte header. The negative lengths need a signed comparison:
    // converted to an unsigned size, -1 would pass as an enormous buffer.
    for (ssize_t length : {ssize_t(15), ssize_t(-1), -ssize_t(good.size())}) {
        SCOPED_TRACE(length);
        ImageRef refused;
        test::LogCapture logs;
        const bool loaded = refused->initWithETCData(good.data(), length);
        EXPECT_EQ(logs.take(), "Image: (data in memory): not a valid PKM header\n");
        EXPECT_FALSE(loaded);
        EXPECT_EQ(refused->getData(), nullptr);
    }
}

// ---- [PVR] --------------------------------------------------------------------------------------

TEST(ImagePVR, UncompressedLevelsKeepTheirBytes)
{
    struct Case {
        const char* file;
        PF format;
        int channels;
        std::vector<Level> levels;
    };
    // Uncompressed levels take their own size: the two-block minimum belongs to PVRTC only.
    const Case cases[] = {
        {"rgba8888_v2.pvr", PF::RGBA8888, 4, {{8, 4, 128}, {4, 2, 32}, {2, 1, 8}, {1, 1, 4}}},
        {"rgba8888_v3.pvr", PF::RGBA8888, 4, {{8, 4, 128}, {4, 2, 32}, {2, 1, 8}, {1, 1, 4}}},
        {"rgb565_v2.pvr", PF::RGB565, 2, {{4, 4, 32}}},
        {"la88_v3.pvr", PF::AI88, 2, {{4, 2, 16}}},
        {"rgba8888_v3.pvr.ccz", PF::RGBA8888, 4, {{8, 4, 128}, {4, 2, 32}, {2, 1, 8}, {1, 1, 4}}},
        {"rgba8888_v3.pvr.gz", PF::RGBA8888, 4, {{8, 4, 128}, {4, 2, 32}, {2, 1, 8}, {1, 1, 4}}},
    };
    // Versions 2 and 3 and the two wrapped files share one expectation, so a level must come out
    // with the same bytes whatever the header version or the outer compression.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ImageRef image;
        ASSERT_TRUE(load(image, c.file));
        EXPECT_EQ(image->getFileType(), Image::Format::PVR);
        EXPECT_EQ(image->getRenderFormat(), c.format);
        EXPECT_EQ(image->getWidth(), c.levels[0].width);
        EXPECT_EQ(image->getHeight(), c.levels[0].height);
        EXPECT_EQ(image->getMipmaps()[0].address, image->getData());
        expectLevels(*image.get(), c.levels);
        for (size_t i = 0; i < c.levels.size(); ++i)
            EXPECT_EQ(levelBytes(*image.get(), int(i)),
                      pvrLevelPattern(c.levels[i].width, c.levels[i].height, int(i), c.channels))
                << "level " << i;
    }
}

TEST(ImagePVR, PvrtcIsDecodedPerLevelWithoutGpuSupport)
{
    struct Case {
        const char* file;
        std::vector<Level> levels;
    };
    const Case cases[] = {
        {"pvrtc4_v2.pvr", {{16, 16, 1024}, {8, 8, 256}, {4, 4, 64}}},
        {"pvrtc4_v3.pvr", {{16, 16, 1024}, {8, 8, 256}, {4, 4, 64}, {2, 2, 16}, {1, 1, 4}}},
        {"pvrtc2_v3.pvr", {{32, 16, 2048}, {16, 8, 512}}},
    };
    // Lengths here are those of the decoded RGBA pixels, not of the stored blocks: the 1 x 1 level
    // gives 4 bytes although its PVRTC data takes 32 in the file.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ImageRef image;
        ASSERT_TRUE(load(image, c.file));
        EXPECT_EQ(image->getRenderFormat(), PF::RGBA8888);
        EXPECT_FALSE(image->isCompressed());
        expectLevels(*image.get(), c.levels);
        // Every level has its own buffer; data is the first.
        EXPECT_EQ(image->getData(), image->getMipmaps()[0].address);
        EXPECT_EQ(image->getDataLen(), c.levels[0].length);
        for (size_t i = 0; i < c.levels.size(); ++i) {
            // Each level has a colour of its own, so decoding from the wrong offset shows up as
            // another level's colour. The table holds three channels and opaque alpha is added;
            // its five entries are just enough for the longest chain here.
            Bytes colour = kLevelColours[i];
            colour.push_back(255);
            EXPECT_EQ(levelBytes(*image.get(), int(i)), solid(c.levels[i].width * c.levels[i].height, colour))
                << "level " << i;
        }
    }
}

// A level that fails after the first was decoded gives back the copy of the data it was cut
// from: 40 MiB of data (mapped and unmapped by the allocator on its own) after a whole 16 x 16
// level and half of the next.
TEST(ImagePVR, ALevelFailingAfterADecodedOneGivesTheDataBack)
{
#ifdef ENGINE_UNDER_ASAN
    GTEST_SKIP() << "the sanitizer's allocator keeps freed blocks in quarantine";
#endif
    Bytes file = fixtureBytes("pvrtc4_v2.pvr");
    ASSERT_GE(file.size(), 52u + 128u + 32u);
    // The 16 x 16 level takes 128 bytes and the next, 8 x 8, needs 32, so 128 + 16 leaves it half
    // there. The loop below writes this 144 with the low byte first into the header's data length
    // at byte 20. Within this test the name hides the levelBytes helper.
    const uint32_t levelBytes = 128 + 16;
    for (int i = 0; i < 4; ++i)
        file[20 + i] = uint8_t(levelBytes >> (8 * i));
    const size_t payload = 40u << 20;
    // The file really is this large while its header declares only 144 bytes. The failure thus
    // comes from the declared length, and the size makes a copy that is not given back easy to
    // see.
    file.resize(52 + payload, 0);
    // Measured after the file has grown, so that the test's own 40 MiB belongs to the baseline and
    // only what the image leaves behind counts.
    const double before = test::residentBytes();
    test::LogCapture logs;
    {
        ImageRef image;
        EXPECT_FALSE(image->initWithImageData(file.data(), ssize_t(file.size())));
    }
    EXPECT_NE(logs.take().find("a PVR level runs past the end of the data"), std::string::npos);
    // The image is gone by now, so the copy may be released at the failure or by the destructor.
    // The bound of 10 MiB leaves room for unrelated allocations, while a kept copy would add about
    // 40.
    EXPECT_LT(test::residentBytes() - before, 0.25 * static_cast<double>(payload));
}

TEST(ImagePVR, PvrtcIsKeptCompressedWithGpuSupport)
{
    ScopedSupport support(withSupport(&Image::TextureSupport::pvrtc));
    struct Case {
        const char* file;
        PF format;
        std::vector<Level> levels;
    };
    // Levels are at least two blocks each way: 32 bytes in both modes.
    const Case cases[] = {
        {"pvrtc4_v2.pvr", PF::PVRTC4A, {{16, 16, 128}, {8, 8, 32}, {4, 4, 32}}},
        {"pvrtc4_v3.pvr", PF::PVRTC4A, {{16, 16, 128}, {8, 8, 32}, {4, 4, 32}, {2, 2, 32}, {1, 1, 32}}},
        {"pvrtc2_v3.pvr", PF::PVRTC2A, {{32, 16, 128}, {16, 8, 32}}},
    };
    // Both modes use 8-byte blocks, 4 x 4 pixels at 4 bits and 8 x 4 at 2 bits. 16 x 16 at 4 bits
    // is 4 x 4 blocks, 128 bytes, as is 32 x 16 at 2 bits. A 4 x 4 level would be a single block
    // and is raised to 2 x 2, 32 bytes.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const Bytes file = fixtureBytes(c.file);
        ImageRef image;
        ASSERT_TRUE(image->initWithImageData(file.data(), ssize_t(file.size())));
        EXPECT_EQ(image->getRenderFormat(), c.format);
        EXPECT_TRUE(image->isCompressed());
        EXPECT_EQ(image->getBitPerPixel(), c.format == PF::PVRTC2A ? 2 : 4);
        expectLevels(*image.get(), c.levels);
        const size_t header = 52;
        // Only the first level's content is compared with the file, right after the 52-byte header
        // that both versions have; the later levels are checked by length alone.
        EXPECT_EQ(levelBytes(*image.get(), 0),
                  Bytes(file.begin() + header, file.begin() + header + c.levels[0].length));
    }
}

TEST(ImagePVR, Version3NamesUncompressedFormatsByChannelLettersAndBitCounts)
{
    // The pixel format field of a version 3 header: four channel letters in its first bytes and
    // their bit counts in the next four, first channel first. The fixture's header is rewritten
    // to each, with one level: 8 x 4 pixels fit in its data in any of them.
    struct Case {
        // One rewritten header and its outcome. Letters and bits are copied byte for byte into the
        // header, so an unused channel must be 0 in both arrays, and bpp is read only for the
        // accepted formats.
        const char* name;
        char letters[4];
        uint8_t bits[4];
        PF format; // NONE: refused
        int bpp;
    };
    const Case cases[] = {
        {"r8g8b8a8", {'r', 'g', 'b', 'a'}, {8, 8, 8, 8}, PF::RGBA8888, 32},
        {"r4g4b4a4", {'r', 'g', 'b', 'a'}, {4, 4, 4, 4}, PF::RGBA4444, 16},
        {"r5g5b5a1", {'r', 'g', 'b', 'a'}, {5, 5, 5, 1}, PF::RGB5A1, 16},
        {"r5g6b5", {'r', 'g', 'b', 0}, {5, 6, 5, 0}, PF::RGB565, 16},
        {"r8g8b8", {'r', 'g', 'b', 0}, {8, 8, 8, 0}, PF::RGB888, 24},
        {"a8", {'a', 0, 0, 0}, {8, 0, 0, 0}, PF::A8, 8},
        {"l8", {'l', 0, 0, 0}, {8, 0, 0, 0}, PF::I8, 8},
        {"l8a8", {'l', 'a', 0, 0}, {8, 8, 0, 0}, PF::AI88, 16},
        // The same channels in another order are another format, which no reader here takes.
        {"a1r5g5b5", {'a', 'r', 'g', 'b'}, {1, 5, 5, 5}, PF::NONE, 0},
        {"b5g6r5", {'b', 'g', 'r', 0}, {5, 6, 5, 0}, PF::NONE, 0},
    };
    const Bytes fixture = fixtureBytes("rgba8888_v3.pvr");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes file = fixture;
        // The 8-byte pixel format field starts at byte 8 and the mipmap count is at byte 44. The
        // count is cut to 1 because the fixture's smaller levels were sized for 4 bytes a pixel.
        std::memcpy(&file[8], c.letters, 4);
        std::memcpy(&file[12], c.bits, 4);
        putLE32(file, 44, 1);
        ImageRef image;
        test::LogCapture logs;
        const bool loaded = image->initWithImageData(file.data(), ssize_t(file.size()));
        // The log is taken before the first check so that an unexpected refusal prints its reason
        // with the failure, and so that a refused format can be held to exactly one message.
        const std::string logged = logs.take();
        EXPECT_EQ(loaded, c.format != PF::NONE) << logged;
        if (c.format == PF::NONE) {
            EXPECT_EQ(logged, "Image: (data in memory): PVR pixel format is not supported\n");
            continue;
        }
        EXPECT_EQ(image->getRenderFormat(), c.format);
        EXPECT_EQ(image->getBitPerPixel(), c.bpp);
        // The level is the first bytes of the fixture's 8 x 4 x 4-byte level, as they are.
        const int length = 8 * 4 * c.bpp / 8;
        expectLevels(*image.get(), {{8, 4, length}});
        const Bytes stored = pvrLevelPattern(8, 4, 0, 4);
        EXPECT_EQ(levelBytes(*image.get(), 0), Bytes(stored.begin(), stored.begin() + length));
    }
}

TEST(ImagePVR, Etc1InPvrVersion3DecodesLikeEtc1Tool)
{
    ImageRef image;
    ASSERT_TRUE(load(image, "etc1_v3.pvr"));
    EXPECT_EQ(image->getRenderFormat(), PF::RGB888);
    EXPECT_EQ(image->getNumberOfMipmaps(), 1);
    EXPECT_EQ(image->getDataLen(), 16 * 12 * 3);
    EXPECT_FALSE(image->hasPremultipliedAlpha());
    // The reference is the one used for the PKM file, so the two containers have to lead to
    // identical pixels.
    EXPECT_EQ(maxChannelDifference(toRGBA(*image.get()), fixtureBytes("etc1.pkm.rgba")), 0);
}

TEST(ImagePVR, FormatsTheGpuMustSupport)
{
    struct Case {
        const char* file;
        bool Image::TextureSupport::*flag;
        PF formatWhenSupported;
    };
    // BGRA8888 needs the extension; a size that is not a power of two needs NPOT support; DXT
    // inside a PVR file is refused even when S3TC is supported.
    const Case cases[] = {
        {"bgra8888_v3.pvr", &Image::TextureSupport::bgra8888, PF::BGRA8888},
        {"npot_v2.pvr", &Image::TextureSupport::npot, PF::RGBA8888},
        {"dxt1_v3.pvr", &Image::TextureSupport::s3tc, PF::NONE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Image::TextureSupport without = softwareOnly();
        // Cleared explicitly, so that the refusal does not depend on what softwareOnly() sets for
        // this flag. The expression reads as without.*(c.flag), because the dot binds tighter than
        // the pointer-to-member operator.
        without.*c.flag = false;
        {
            ScopedSupport support(without);
            ImageRef image;
            test::LogCapture logs;
            EXPECT_FALSE(load(image, c.file));
            EXPECT_EQ(logs.lineCount(), 1);
        }
        // The inner scope has already ended the override without the flag. For the DXT1 row the
        // expected format is NONE, so this load must fail as well: the flag makes no difference
        // there.
        ScopedSupport support(withSupport(c.flag));
        ImageRef image;
        EXPECT_EQ(load(image, c.file), c.formatWhenSupported != PF::NONE);
        if (c.formatWhenSupported != PF::NONE) {
            EXPECT_EQ(image->getRenderFormat(), c.formatWhenSupported);
        }
    }
}

TEST(ImagePVR, ChooseDevicePixelFormatFollowsSupport)
{
    // These four calls run under whatever support is in force when the test starts, which must
    // include neither PVRTC nor ETC. Compressed formats then fall back to what their decoders
    // produce, RGB888 for ETC as it has no alpha, and an uncompressed format passes through
    // unchanged.
    EXPECT_EQ(engine::chooseDevicePixelFormat(PF::PVRTC4), PF::RGBA8888);
    EXPECT_EQ(engine::chooseDevicePixelFormat(PF::PVRTC2A), PF::RGBA8888);
    EXPECT_EQ(engine::chooseDevicePixelFormat(PF::ETC), PF::RGB888);
    EXPECT_EQ(engine::chooseDevicePixelFormat(PF::RGBA4444), PF::RGBA4444);
    {
        ScopedSupport support(withSupport(&Image::TextureSupport::pvrtc));
        EXPECT_EQ(engine::chooseDevicePixelFormat(PF::PVRTC4), PF::PVRTC4);
        // Supporting PVRTC must not affect ETC: each compressed format looks at its own flag.
        EXPECT_EQ(engine::chooseDevicePixelFormat(PF::ETC), PF::RGB888);
    }
    ScopedSupport support(withSupport(&Image::TextureSupport::etc));
    EXPECT_EQ(engine::chooseDevicePixelFormat(PF::ETC), PF::ETC);
}

// ---- [KTX (ATITC)] ------------------------------------------------------------------------------

TEST(ImageKTX, AtcIsDecodedPerLevelWithoutGpuSupport)
{
    struct Case {
        const char* file;
        unsigned char alpha;
    };
    for (const Case c :
         {Case{"atc_rgb.ktx", 255}, Case{"atc_explicit.ktx", 0x99}, Case{"atc_interpolated.ktx", 0x90}}) {
        SCOPED_TRACE(c.file);
        ImageRef image;
        ASSERT_TRUE(load(image, c.file));
        EXPECT_EQ(image->getFileType(), Image::Format::ATITC);
        EXPECT_EQ(image->getRenderFormat(), PF::RGBA8888);
        EXPECT_TRUE(image->hasPremultipliedAlpha());
        const std::vector<Level> levels = {{16, 8, 512}, {8, 4, 128}, {4, 2, 32}, {2, 1, 8}, {1, 1, 4}};
        expectLevels(*image.get(), levels);
        EXPECT_EQ(image->getDataLen(), 512 + 128 + 32 + 8 + 4);
        // Each level is one solid colour of its own with the block's alpha. (Which colour the
        // decoder makes of the endpoints is the decoder's own test.)
        Bytes previous;
        // The first pixel of a level serves as the reference for the rest of it, so no colour is
        // written down here. Comparing it with the previous level's catches one level being
        // decoded twice; on the first pass previous is empty and the two always differ.
        for (size_t i = 0; i < levels.size(); ++i) {
            SCOPED_TRACE("level " + std::to_string(i));
            const Bytes level = levelBytes(*image.get(), int(i));
            ASSERT_GE(level.size(), 4u);
            const Bytes first(level.begin(), level.begin() + 4);
            EXPECT_EQ(level, solid(levels[i].width * levels[i].height, first));
            EXPECT_EQ(first[3], c.alpha);
            EXPECT_NE(first, previous);
            previous = first;
        }
    }
}

TEST(ImageKTX, AtcIsKeptCompressedWithGpuSupportSkippingEachSizeField)
{
    ScopedSupport support(withSupport(&Image::TextureSupport::atitc));
    const Bytes file = fixtureBytes("atc_rgb.ktx");
    ImageRef image;
    ASSERT_TRUE(image->initWithImageData(file.data(), ssize_t(file.size())));
    EXPECT_EQ(image->getRenderFormat(), PF::ATC_RGB);
    EXPECT_TRUE(image->isCompressed());
    const std::vector<Level> levels = {{16, 8, 64}, {8, 4, 16}, {4, 2, 8}, {2, 1, 8}, {1, 1, 8}};
    expectLevels(*image.get(), levels);
    // 64-byte header, 16 bytes of key/value data, then each level behind its 4-byte size.
    size_t offset = 64 + 16;
    for (size_t i = 0; i < levels.size(); ++i) {
        // KTX puts a 4-byte size in front of every level. A record must point past it, or the
        // level would begin with its own length instead of its first block.
        offset += 4;
        EXPECT_EQ(levelBytes(*image.get(), int(i)),
                  Bytes(file.begin() + offset, file.begin() + offset + levels[i].length));
        offset += levels[i].length;
    }
    // The data begins after the first size field and runs to the end of the file, so the size
    // fields of levels 1 to 4 lie inside it. It is therefore longer than the five level lengths
    // added up, and levels can only be found through their records.
    EXPECT_EQ(image->getDataLen(), ssize_t(file.size() - 64 - 16 - 4));
}

TEST(ImageKTX, NoLevelsGivesAnImageWithoutRenderFormat)
{
    ImageRef image;
    // Loading succeeds with nothing to draw, so a true result alone does not promise a usable
    // picture: the render format or the mipmap count has to be looked at too.
    EXPECT_TRUE(load(image, "no_levels.ktx"));
    EXPECT_EQ(image->getRenderFormat(), PF::NONE);
    EXPECT_EQ(image->getNumberOfMipmaps(), 0);
}

// ---- [TGA] --------------------------------------------------------------------------------------

TEST(ImageTGA, TopLeftOriginKeepsRowsForTheImageAndReversesThemForTheRecord)
{
    // The image holds the top row first; the record (what the tile-map atlas reads) the bottom row.
    ImageRef image;
    ASSERT_TRUE(load(image, "top_left.tga"));
    EXPECT_EQ(image->getRenderFormat(), PF::RGB888);
    EXPECT_EQ(image->getWidth(), 3);
    EXPECT_EQ(image->getHeight(), 2);
    // The top row is red, green, blue and the bottom row white, black, grey. TGA stores true
    // colour as blue, green, red, so this also pins the swap to RGB.
    const Bytes topFirst = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255, 0, 0, 0, 128, 128, 128};
    EXPECT_EQ(Bytes(image->getData(), image->getData() + image->getDataLen()), topFirst);

    const Bytes file = fixtureBytes("top_left.tga");
    TgaImageInfo* info = engine::tgaLoadBuffer(file.data(), ssize_t(file.size()));
    ASSERT_NE(info, nullptr);
    // A record can come back non-null and still describe a failure, so the status is settled
    // before imageData is read.
    ASSERT_EQ(info->status, TgaStatus::Ok);
    EXPECT_EQ(info->flipped, 0);
    // Whole rows change places while the pixels within a row keep their order: white, black, grey
    // come first, then red, green, blue.
    const Bytes bottomFirst = {255, 255, 255, 0, 0, 0, 128, 128, 128, 255, 0, 0, 0, 255, 0, 0, 0, 255};
    EXPECT_EQ(Bytes(info->imageData, info->imageData + 18), bottomFirst);
    engine::tgaDestroy(info);
}

TEST(ImageTGA, SixteenBitPixelsAreRepackedForTheTextureFormat)
{
    ImageRef image;
    ASSERT_TRUE(load(image, "argb1555.tga"));
    EXPECT_EQ(image->getRenderFormat(), PF::RGB5A1);
    ASSERT_EQ(image->getDataLen(), 4);
    uint16_t pixels[2];
    std::memcpy(pixels, image->getData(), 4);
    // The file keeps alpha in the top bit and the texture format wants it in the lowest, which
    // amounts to rotating each value left by one. Opaque red 0xFC00 becomes 0xF801, and blue
    // without alpha, 0x001F, becomes 0x003E.
    EXPECT_EQ(pixels[0], 0xF801); // opaque red
    EXPECT_EQ(pixels[1], 0x003E); // transparent blue
}

TEST(ImageTGA, LoadBufferReportsStatus)
{
    // Builds the 18-byte TGA header with sizes stored low byte first. Everything else stays 0: no
    // identifier, no colour map, and an origin at the bottom left.
    auto header = [](unsigned char type, uint16_t width, uint16_t height, unsigned char depth) {
        Bytes b(18, 0);
        b[2] = type;
        b[12] = static_cast<unsigned char>(width), b[13] = static_cast<unsigned char>(width >> 8);
        b[14] = static_cast<unsigned char>(height), b[15] = static_cast<unsigned char>(height >> 8);
        b[16] = depth;
        return b;
    };
    struct Case {
        const char* what;
        Bytes bytes;
        TgaStatus status;
    };
    Bytes shortTrueColour = header(2, 4, 4, 24);
    // 4 x 4 pixels of 3 bytes need 48 bytes; 47 leaves the last pixel one byte short.
    shortTrueColour.resize(18 + 47);
    Bytes shortRunLength = header(10, 4, 4, 24);
    // The high bit of 0x83 marks a run and the low bits hold its length less one, so this packet
    // repeats one colour 4 times and the data then ends.
    shortRunLength.insert(shortRunLength.end(), {0x83, 1, 2, 3}); // 4 of the 16 pixels
    Bytes cutHeader = header(2, 4, 4, 24);
    cutHeader.resize(17);
    Bytes grey = header(3, 2, 1, 8);
    grey.insert(grey.end(), {7, 9});
    // The status depends on where reading stops: missing pixels are ReadError, while a header cut
    // at 17 bytes or a width of 32768, the first above the limit, is MemoryError. Plain indexed
    // files have a status of their own, but their run-length form, type 9, counts as unsupported.
    const Case cases[] = {
        {"indexed", header(1, 4, 4, 8), TgaStatus::IndexedColour},
        {"type 9", header(9, 4, 4, 8), TgaStatus::UnsupportedType},
        {"depth 40", header(2, 4, 4, 40), TgaStatus::UnsupportedType},
        {"short true colour", shortTrueColour, TgaStatus::ReadError},
        {"short run-length", shortRunLength, TgaStatus::ReadError},
        {"header cut", cutHeader, TgaStatus::MemoryError},
        {"width above 32767", header(2, 0x8000, 1, 24), TgaStatus::MemoryError},
        {"grey", grey, TgaStatus::Ok},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TgaImageInfo* info = engine::tgaLoadBuffer(c.bytes.data(), ssize_t(c.bytes.size()));
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->status, c.status);
        // Failed reads hand over a record too, so every case has one to destroy. Only the null
        // buffer below returns no record at all.
        engine::tgaDestroy(info);
    }
    EXPECT_EQ(engine::tgaLoadBuffer(nullptr, 18), nullptr);
}

TEST(ImageTGA, LoadReadsThroughFileUtils)
{
    TgaImageInfo* info = engine::tgaLoad(fixturePath("rgb_rle.tga").c_str());
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->status, TgaStatus::Ok);
    // The record keeps the type from the file, 10 for run-length true colour, even though its
    // pixels have been unpacked.
    EXPECT_EQ(info->type, 10);
    EXPECT_EQ(info->width, 16);
    EXPECT_EQ(info->height, 12);
    EXPECT_EQ(info->pixelDepth, 24);
    engine::tgaDestroy(info);
    // Capturing starts after the good load, so the single line counted belongs to the missing
    // file, which gives null rather than a record with an error status.
    test::LogCapture logs;
    EXPECT_EQ(engine::tgaLoad(fixturePath("missing.tga").c_str()), nullptr);
    EXPECT_EQ(logs.lineCount(), 1);
}
