// Decoding ordinary pictures (PNG, JPEG, TIFF, WebP, TGA) and wrapped data: each fixture written
// by another tool is decoded and compared channel by channel with that tool's own decoding or
// with the source picture, with the tolerance its format needs; plus the magic-byte table, the
// premultiplication rule and raw pixels, given back when the image goes.
#include <gtest/gtest.h>

#include <cstring>

#include "ImageTestSupport.h"
#include "foundation/base/Sanitizers.h"
#include "support/ResidentSize.h"
#include "support/TestSupport.h"

using engine::Image;
using PF = engine::PixelFormat;
using namespace imagetest;

namespace {

constexpr int kW = 16, kH = 12;

enum class Expect {
    AsIs,          // the reference as it is
    Premultiplied, // the reference premultiplied the engine's way
};

struct DecodeCase {
    const char* file;
    Image::Format type;
    PF format;
    bool premultiplied;
    const char* reference; // RGBA bytes, top row first
    Expect expect;
    int tolerance;
};

// Against the source picture wherever the format is lossless; against ImageMagick's decoding of
// the same file where it is not (or where ImageMagick chose the grey levels). ImageMagick's own TGA
// files declare the bottom-left origin over its source's rows, so they show the source upside
// down; ffmpeg, Pillow and ImageMagick's top-left files hold the source itself. Both origins come
// out top row first.
const DecodeCase kDecodeCases[] = {
    {"rgba8.png", Image::Format::PNG, PF::RGBA8888, true, "src.rgba", Expect::Premultiplied, 0},
    {"rgba16.png", Image::Format::PNG, PF::RGBA8888, true, "src.rgba", Expect::Premultiplied, 0},
    {"interlaced.png", Image::Format::PNG, PF::RGBA8888, true, "src.rgba", Expect::Premultiplied, 0},
    {"palette.png", Image::Format::PNG, PF::RGBA8888, true, "src_bin.rgba", Expect::Premultiplied, 0},
    {"rgb8.png", Image::Format::PNG, PF::RGB888, false, "src_rgb.rgba", Expect::AsIs, 0},
    {"grey.png", Image::Format::PNG, PF::I8, false, "grey.png.rgba", Expect::AsIs, 0},
    {"grey4.png", Image::Format::PNG, PF::I8, false, "grey4.png.rgba", Expect::AsIs, 0},
    {"grey_alpha.png", Image::Format::PNG, PF::AI88, false, "grey_alpha.png.rgba", Expect::AsIs, 0},
    {"grey_trns.png", Image::Format::PNG, PF::AI88, false, "grey_trns.png.rgba", Expect::AsIs, 0},
    {"rgba8.png.gz", Image::Format::PNG, PF::RGBA8888, true, "src.rgba", Expect::Premultiplied, 0},
    {"rgba8.png.ccz", Image::Format::PNG, PF::RGBA8888, true, "src.rgba", Expect::Premultiplied, 0},
    {"baseline.jpg", Image::Format::JPG, PF::RGB888, false, "baseline.jpg.rgba", Expect::AsIs, 2},
    {"progressive.jpg", Image::Format::JPG, PF::RGB888, false, "progressive.jpg.rgba", Expect::AsIs, 2},
    {"grey.jpg", Image::Format::JPG, PF::I8, false, "grey.jpg.rgba", Expect::AsIs, 2},
    // Four-channel JPEGs: plain CMYK from Pillow and YCCK from ImageMagick, both Adobe-inverted,
    // and Pillow's file without Adobe's marker, which both tools still read as inverted.
    {"cmyk.jpg", Image::Format::JPG, PF::RGB888, false, "cmyk.jpg.rgba", Expect::AsIs, 2},
    {"cmyk_no_marker.jpg", Image::Format::JPG, PF::RGB888, false, "cmyk_no_marker.jpg.rgba", Expect::AsIs, 2},
    {"ycck.jpg", Image::Format::JPG, PF::RGB888, false, "ycck.jpg.rgba", Expect::AsIs, 2},
    // libtiff and libwebp premultiply with their own rounding.
    {"rgba.tif", Image::Format::TIFF, PF::RGBA8888, true, "src.rgba", Expect::Premultiplied, 1},
    {"rgb_lzw.tif", Image::Format::TIFF, PF::RGBA8888, true, "src_rgb.rgba", Expect::AsIs, 0},
    {"lossless.webp", Image::Format::WEBP, PF::RGBA8888, true, "src.rgba", Expect::Premultiplied, 1},
    {"lossy.webp", Image::Format::WEBP, PF::RGB888, false, "lossy.webp.rgba", Expect::AsIs, 2},
    {"rgb.tga", Image::Format::TGA, PF::RGB888, false, "rgb.tga.rgba", Expect::AsIs, 0},
    {"rgba.tga", Image::Format::TGA, PF::RGBA8888, false, "rgba.tga.rgba", Expect::AsIs, 0},
    {"rgb_rle.tga", Image::Format::TGA, PF::RGB888, false, "rgb_rle.tga.rgba", Expect::AsIs, 0},
    {"rgba_rle.tga", Image::Format::TGA, PF::RGBA8888, false, "rgba_rle.tga.rgba", Expect::AsIs, 0},
    {"grey.tga", Image::Format::TGA, PF::I8, false, "grey.tga.rgba", Expect::AsIs, 0},
    {"magick_top_rgba.tga", Image::Format::TGA, PF::RGBA8888, false, "src.rgba", Expect::AsIs, 0},
    {"ffmpeg_rgb.tga", Image::Format::TGA, PF::RGB888, false, "src_rgb.rgba", Expect::AsIs, 0},
    {"ffmpeg_rgba.tga", Image::Format::TGA, PF::RGBA8888, false, "src.rgba", Expect::AsIs, 0},
    {"pillow_bottom_rgb.tga", Image::Format::TGA, PF::RGB888, false, "src_rgb.rgba", Expect::AsIs, 0},
    {"pillow_bottom_rgba.tga", Image::Format::TGA, PF::RGBA8888, false, "src.rgba", Expect::AsIs, 0},
    {"pillow_top_rgb.tga", Image::Format::TGA, PF::RGB888, false, "src_rgb.rgba", Expect::AsIs, 0},
    {"pillow_rle_bottom_rgba.tga", Image::Format::TGA, PF::RGBA8888, false, "src.rgba", Expect::AsIs, 0},
    {"pillow_rle_top_rgba.tga", Image::Format::TGA, PF::RGBA8888, false, "src.rgba", Expect::AsIs, 0},
};

} // namespace

TEST(ImageDecode, FixturesFromOtherToolsMatchTheirPixels)
{
    for (const DecodeCase& c : kDecodeCases) {
        SCOPED_TRACE(c.file);
        ImageRef image;
        const Bytes bytes = fixtureBytes(c.file);
        test::LogCapture logs;
        ASSERT_TRUE(image->initWithImageData(bytes.data(), ssize_t(bytes.size())));
        EXPECT_EQ(logs.lineCount(), 0);
        EXPECT_EQ(image->getFileType(), c.type);
        EXPECT_EQ(image->getRenderFormat(), c.format);
        EXPECT_EQ(image->hasPremultipliedAlpha(), c.premultiplied);
        EXPECT_EQ(image->getWidth(), kW);
        EXPECT_EQ(image->getHeight(), kH);
        EXPECT_EQ(image->getNumberOfMipmaps(), 0);
        EXPECT_EQ(image->getDataLen(), ssize_t(kW * kH * image->getBitPerPixel() / 8));

        Bytes expected = fixtureBytes(c.reference);
        if (c.expect == Expect::Premultiplied)
            expected = premultiplied(expected);
        EXPECT_LE(maxChannelDifference(toRGBA(*image.get()), expected), c.tolerance);
    }
}

TEST(ImageDecode, LossyFormatsStayCloseToTheSource)
{
    // The lossy files against the picture they were made from: a loose bound that still catches
    // swapped channels, wrong strides or a wrong colour space.
    for (const char* file : {"baseline.jpg", "progressive.jpg", "lossy.webp", "cmyk.jpg", "ycck.jpg"}) {
        SCOPED_TRACE(file);
        ImageRef image;
        const Bytes bytes = fixtureBytes(file);
        ASSERT_TRUE(image->initWithImageData(bytes.data(), ssize_t(bytes.size())));
        const Bytes decoded = toRGBA(*image.get());
        const Bytes source = fixtureBytes("src_rgb.rgba");
        ASSERT_EQ(decoded.size(), source.size());
        long total = 0;
        for (size_t i = 0; i < decoded.size(); ++i)
            total += std::abs(int(decoded[i]) - int(source[i]));
        EXPECT_LT(double(total) / double(decoded.size()), 6.0);
    }
}

TEST(ImageDecode, OnePixelPngsArePremultipliedExactly)
{
    struct Case {
        unsigned char alpha;
        unsigned char red;
    };
    for (const Case c : {Case{0xFF, 0xFF}, Case{0x80, 0x80}, Case{0x00, 0x00}}) {
        ImageRef image;
        const Bytes png = makePng(1, 1, 6, {0xFF, 0x00, 0x00, c.alpha});
        ASSERT_TRUE(image->initWithImageData(png.data(), ssize_t(png.size())));
        EXPECT_EQ(image->getRenderFormat(), PF::RGBA8888);
        EXPECT_TRUE(image->hasPremultipliedAlpha());
        EXPECT_EQ(toRGBA(*image.get()), (Bytes{c.red, 0x00, 0x00, c.alpha}));
    }
}

TEST(ImageDecode, ImageFileIsResolvedAndRemembersItsPath)
{
    ImageRef image;
    const std::string path = fixturePath("rgba8.png");
    ASSERT_TRUE(image->initWithImageFile(path));
    EXPECT_EQ(image->getFilePath(), path);
    EXPECT_EQ(image->getWidth(), kW);

    ImageRef byFullPath;
    ASSERT_TRUE(byFullPath->initWithFullPathImageFile(fixturePath("baseline.jpg")));
    EXPECT_EQ(byFullPath->getFilePath(), fixturePath("baseline.jpg"));

    ImageRef missing;
    test::LogCapture logs;
    EXPECT_FALSE(missing->initWithImageFile(fixturePath("no-such-file.png")));
    const std::string text = logs.take();
    EXPECT_NE(text.find("no-such-file.png"), std::string::npos) << text;
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
}

TEST(ImageDecode, DetectFormatByMagicBytes)
{
    struct Case {
        Bytes bytes;
        Image::Format expected;
    };
    auto padded = [](Bytes head, size_t size) {
        head.resize(size, 0);
        return head;
    };
    Bytes pvr2 = padded({}, 52);
    std::memcpy(pvr2.data() + 44, "PVR!", 4);
    const Case cases[] = {
        {padded({0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}, 9), Image::Format::PNG},
        // The signature alone is not enough: more than 8 bytes are needed.
        {padded({0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}, 8), Image::Format::UNKNOWN},
        {padded({0xFF, 0xD8}, 5), Image::Format::JPG},
        {padded({0xFF, 0xD8}, 4), Image::Format::UNKNOWN},
        {padded({'I', 'I', 0x2A, 0x00}, 5), Image::Format::TIFF},
        {padded({'M', 'M', 0x00, 0x2A}, 5), Image::Format::TIFF},
        {padded({'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'E', 'B', 'P'}, 13), Image::Format::WEBP},
        {padded({'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'E', 'B', 'P'}, 12), Image::Format::UNKNOWN},
        {pvr2, Image::Format::PVR},
        {padded({'P', 'V', 'R', 3}, 52), Image::Format::PVR},
        {padded({'P', 'V', 'R', 3}, 51), Image::Format::UNKNOWN},
        {padded({'P', 'K', 'M', ' ', '1', '0', 0, 0, 0, 4, 0, 4, 0, 4, 0, 4}, 16), Image::Format::ETC},
        {padded({'D', 'D', 'S'}, 3), Image::Format::S3TC},
        {padded({0xAB, 'K', 'T', 'X'}, 4), Image::Format::ATITC},
        {padded({0, 0, 2}, 18), Image::Format::UNKNOWN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes.size()) + " bytes starting " +
                     testing::PrintToString(int(c.bytes[0])));
        EXPECT_EQ(Image::detectFormat(c.bytes.data(), ssize_t(c.bytes.size())), c.expected);
    }
}

TEST(ImageDecode, NewImageIsEmptyAndNullOrEmptyDataFails)
{
    ImageRef image;
    EXPECT_EQ(image->getData(), nullptr);
    EXPECT_EQ(image->getFileType(), Image::Format::UNKNOWN);
    EXPECT_EQ(int(image->getFileType()), 10);
    EXPECT_EQ(image->getRenderFormat(), PF::NONE);
    EXPECT_EQ(image->getNumberOfMipmaps(), 0);
    EXPECT_TRUE(image->hasPremultipliedAlpha());
    EXPECT_EQ(image->getBitPerPixel(), 0);
    EXPECT_FALSE(image->hasAlpha());
    EXPECT_FALSE(image->isCompressed());

    const unsigned char byte = 0x89;
    test::LogCapture logs;
    EXPECT_FALSE(image->initWithImageData(nullptr, 10));
    EXPECT_FALSE(image->initWithImageData(&byte, 0));
    EXPECT_FALSE(image->initWithImageData(&byte, -1));
    EXPECT_EQ(image->getData(), nullptr);
}

TEST(ImageDecode, RawDataIsCopiedOnlyWhenItHoldsEveryPixel)
{
    const Bytes pixels = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    {
        ImageRef image;
        ASSERT_TRUE(image->initWithRawData(pixels.data(), 12, 3, 1, 8, true));
        EXPECT_EQ(image->getRenderFormat(), PF::RGBA8888);
        EXPECT_EQ(image->getDataLen(), 12);
        EXPECT_TRUE(image->hasPremultipliedAlpha());
        EXPECT_NE(image->getData(), pixels.data());
        EXPECT_EQ(Bytes(image->getData(), image->getData() + 12), pixels);
        EXPECT_EQ(image->getBitPerPixel(), 32);
        EXPECT_TRUE(image->hasAlpha());
        EXPECT_FALSE(image->isCompressed());
    }
    struct Case {
        ssize_t length;
        int width, height;
    };
    // Height 0, negative sizes, a buffer shorter than the size needs, and sizes whose product
    // passes 32 bits.
    for (const Case c : {Case{12, 3, 0}, Case{12, 0, 1}, Case{12, -3, -1}, Case{11, 3, 1},
                         Case{12, 65536, 65536}, Case{12, Image::kMaxImageSide + 1, 1}}) {
        ImageRef image;
        test::LogCapture logs;
        EXPECT_FALSE(image->initWithRawData(pixels.data(), c.length, c.width, c.height, 8, false));
        EXPECT_EQ(logs.lineCount(), 1);
        EXPECT_EQ(image->getData(), nullptr);
        EXPECT_EQ(image->getWidth(), 0);
    }
}

// The image's copy of its pixels (64 MiB, which the allocator maps and unmaps on its own rather
// than keeping in its heap) is resident while the image lives and given back when it goes.
TEST(ImageDecode, AnImageGivesBackItsPixelsWhenItGoes)
{
#ifdef ENGINE_UNDER_ASAN
    GTEST_SKIP() << "the sanitizer's allocator keeps freed blocks in quarantine";
#endif
    constexpr int kSide = 4096;
    const Bytes pixels(size_t(kSide) * kSide * 4, 7);
    const double picture = static_cast<double>(pixels.size());
    const double before = test::residentBytes();
    {
        ImageRef image;
        ASSERT_TRUE(image->initWithRawData(pixels.data(), ssize_t(pixels.size()), kSide, kSide, 8, false));
        EXPECT_GT(test::residentBytes() - before, 0.75 * picture);
    }
    EXPECT_LT(test::residentBytes() - before, 0.25 * picture);
}

TEST(ImageDecode, PvrVersion2PremultipliedFlagIsClassWide)
{
    const Bytes bytes = fixtureBytes("rgba8888_v2.pvr");
    for (bool flag : {true, false}) {
        Image::setPVRImagesHavePremultipliedAlpha(flag);
        ImageRef image;
        ASSERT_TRUE(image->initWithImageData(bytes.data(), ssize_t(bytes.size())));
        EXPECT_EQ(image->hasPremultipliedAlpha(), flag);
    }
    // Version 3 files say it themselves (the fixture's flag bit is set).
    Image::setPVRImagesHavePremultipliedAlpha(false);
    const Bytes v3 = fixtureBytes("rgba8888_v3.pvr");
    ImageRef image;
    ASSERT_TRUE(image->initWithImageData(v3.data(), ssize_t(v3.size())));
    EXPECT_TRUE(image->hasPremultipliedAlpha());
}
