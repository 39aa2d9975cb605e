// Textures on llvmpipe: the pixel-format table, exact conversions between formats on small
// buffers, uploads of every uncompressed format read back from the drawn texture, unpack
// alignment, mipmap levels, filtering, partial updates, simple drawing and nine-slice insets.
//
// Sections: [Probe, pixels and fixture] [Formats and conversions] [Uploads and levels]
// [Refusals, filtering, regions and accessors] [Drawing and text] [Nine-slice frames]
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "RendererTestSupport.h"
#include "TestSupport.h"
#include "platform/Device.h"
#include "platform/Image.h"
#include "renderer/GLProgram.h"
#include "renderer/GLStateCache.h"
#include "renderer/Texture2D.h"

// ---- [Probe, pixels and fixture] ----------------------------------------------------------------

namespace {

using engine::Texture2D;
using PixelFormat = engine::Texture2D::PixelFormat;
using renderertest::Pixel;
using renderertest::readPixel;
using renderertest::RendererGLTest;

using Bytes = std::vector<uint8_t>;

// GL_TEXTURE_MAX_LEVEL of OpenGL ES 3, which llvmpipe's context offers.
constexpr GLenum kTextureMaxLevel = 0x813D;

// 16-bit pixels as the native words GL reads.
Bytes words(std::initializer_list<uint16_t> values)
{
    Bytes bytes;
    for (uint16_t value : values) {
        // Copying the value's two bytes in memory order keeps the machine's own byte order: on a
        // little-endian CPU 0xF800 is stored as 00 F8. GL reads 16-bit pixel types as native
        // words, so a fixed high-byte-first order would give wrong colours there.
        const auto* p = reinterpret_cast<const uint8_t*>(&value);
        bytes.push_back(p[0]);
        bytes.push_back(p[1]);
    }
    return bytes;
}

constexpr test::PixelNear pixelNear{1, true};

// Reads the protected format so that every name can be asked of getStringForFormat.
class FormatProbe : public Texture2D {
public:
    // Overwrites the format field without uploading anything, so names can be asked for even of
    // formats that have no entry in the info table.
    const char* nameOf(PixelFormat format)
    {
        _pixelFormat = format;
        return getStringForFormat();
    }
};

// Owns the textures that make() creates. A test borrows the pointer and must not release it,
// because TearDown does so. Textures that a test creates itself with new are that test's to
// release.
class Texture2DTest : public RendererGLTest {
protected:
    // A texture of `format` pixels, released at the end of the test; null when it fails.
    Texture2D* make(PixelFormat format, const Bytes& data, int width, int height)
    {
        auto* texture = new Texture2D();
        // Recorded before the upload is tried, so that a texture whose initWithData fails is still
        // released in TearDown although the test gets null.
        _made.push_back(texture);
        if (!texture->initWithData(data.data(), static_cast<ssize_t>(data.size()), format, width, height,
                                   engine::Size(1.0f, 1.0f)))
            return nullptr;
        return texture;
    }

    // The textures go first, while the base fixture is still set up, because giving up a GL
    // texture needs the context it was made in.
    void TearDown() override
    {
        for (Texture2D* texture : _made)
            texture->release();
        _made.clear();
        RendererGLTest::TearDown();
    }

    // Unblended, so that alpha reaches the frame buffer as sampled.
    static void draw(Texture2D* texture, const engine::Rect& rect)
    {
        engine::GL::blendFunc(GL_ONE, GL_ZERO);
        texture->drawInRect(rect);
    }

    // Leaves the texture bound to GL_TEXTURE_2D. Some tests count on a binding like this when they
    // call glTexParameteri directly afterwards, so a version that put the old binding back would
    // send those calls to another texture.
    static GLint parameter(Texture2D* texture, GLenum name)
    {
        engine::GL::bindTexture2D(texture->getName());
        GLint value = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
        return value;
    }

    // Asks GL itself, so the answer is the real state after an upload, including what a direct
    // glPixelStorei in the test has set.
    static GLint unpackAlignment()
    {
        GLint value = 0;
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &value);
        return value;
    }

private:
    std::vector<Texture2D*> _made;
};

// ---- [Formats and conversions] ------------------------------------------------------------------

TEST(Texture2DFormats, InfoTableHoldsTheThirteenUploadableFormats)
{
    // The underscore in format_ keeps the GL format apart from the engine's own format in the same
    // struct. The fields from internalFormat on mirror those of a table entry.
    struct Row {
        PixelFormat format;
        GLenum internalFormat, format_, type;
        int bpp;
        bool compressed, alpha;
    };
    // Compressed uploads go through a GL call that takes no pixel format or type, so the table
    // holds all ones in those two fields for the PVRTC rows.
    const GLenum none = 0xFFFFFFFF;
    const Row rows[] = {
        {PixelFormat::BGRA8888, GL_BGRA_EXT, GL_BGRA_EXT, GL_UNSIGNED_BYTE, 32, false, true},
        {PixelFormat::RGBA8888, GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE, 32, false, true},
        {PixelFormat::RGBA4444, GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, 16, false, true},
        {PixelFormat::RGB5A1, GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, 16, false, true},
        {PixelFormat::RGB565, GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 16, false, false},
        {PixelFormat::RGB888, GL_RGB, GL_RGB, GL_UNSIGNED_BYTE, 24, false, false},
        {PixelFormat::A8, GL_ALPHA, GL_ALPHA, GL_UNSIGNED_BYTE, 8, false, false},
        {PixelFormat::I8, GL_LUMINANCE, GL_LUMINANCE, GL_UNSIGNED_BYTE, 8, false, false},
        {PixelFormat::AI88, GL_LUMINANCE_ALPHA, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, 16, false, true},
        {PixelFormat::PVRTC2, GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG, none, none, 2, true, false},
        {PixelFormat::PVRTC2A, GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG, none, none, 2, true, true},
        {PixelFormat::PVRTC4, GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG, none, none, 4, true, false},
        {PixelFormat::PVRTC4A, GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG, none, none, 4, true, true},
    };
    const auto& map = Texture2D::getPixelFormatInfoMap();
    // The size check closes the gap the row loop leaves: thirteen distinct formats are looked up
    // below, so a fourteenth entry would otherwise go unnoticed.
    EXPECT_EQ(map.size(), 13u);
    Texture2D texture;
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.format));
        auto it = map.find(row.format);
        // Fatal, because the iterator is dereferenced right after this and the end iterator must
        // not be.
        ASSERT_NE(it, map.end());
        EXPECT_EQ(it->second.internalFormat, row.internalFormat);
        EXPECT_EQ(it->second.format, row.format_);
        EXPECT_EQ(it->second.type, row.type);
        EXPECT_EQ(it->second.bpp, row.bpp);
        EXPECT_EQ(it->second.compressed, row.compressed);
        EXPECT_EQ(it->second.alpha, row.alpha);
        EXPECT_EQ(texture.getBitsPerPixelForFormat(row.format), static_cast<unsigned>(row.bpp));
    }
    // A format without an entry reports 0 bits per pixel instead of failing, so a caller that
    // sizes a buffer from the result has to handle zero.
    for (PixelFormat missing : {PixelFormat::NONE, PixelFormat::AUTO, PixelFormat::ETC,
                                PixelFormat::S3TC_DXT1, PixelFormat::ATC_INTERPOLATED_ALPHA}) {
        EXPECT_EQ(map.count(missing), 0u);
        EXPECT_EQ(texture.getBitsPerPixelForFormat(missing), 0u);
    }

    FormatProbe probe;
    // These three have no name and give a null pointer. BGRA8888 is among them although it has an
    // entry in the info table, so having an entry does not imply having a name.
    EXPECT_EQ(probe.nameOf(PixelFormat::NONE), nullptr);
    EXPECT_EQ(probe.nameOf(PixelFormat::AUTO), nullptr);
    EXPECT_EQ(probe.nameOf(PixelFormat::BGRA8888), nullptr);
    const std::pair<PixelFormat, const char*> names[] = {
        {PixelFormat::RGBA8888, "RGBA8888"},
        {PixelFormat::RGB888, "RGB888"},
        {PixelFormat::RGB565, "RGB565"},
        {PixelFormat::A8, "A8"},
        {PixelFormat::I8, "I8"},
        {PixelFormat::AI88, "AI88"},
        {PixelFormat::RGBA4444, "RGBA4444"},
        {PixelFormat::RGB5A1, "RGB5A1"},
        {PixelFormat::PVRTC4, "PVRTC4"},
        {PixelFormat::PVRTC4A, "PVRTC4A"},
        {PixelFormat::PVRTC2, "PVRTC2"},
        {PixelFormat::PVRTC2A, "PVRTC2A"},
        {PixelFormat::ETC, "ETC"},
        {PixelFormat::S3TC_DXT1, "S3TC_DXT1"},
        {PixelFormat::S3TC_DXT3, "S3TC_DXT3"},
        {PixelFormat::S3TC_DXT5, "S3TC_DXT5"},
        {PixelFormat::ATC_RGB, "ATC_RGB"},
        {PixelFormat::ATC_EXPLICIT_ALPHA, "ATC_EXPLICIT_ALPHA"},
        {PixelFormat::ATC_INTERPOLATED_ALPHA, "ATC_INTERPOLATED_ALPHA"},
    };
    for (const auto& name : names)
        EXPECT_STREQ(probe.nameOf(name.first), name.second);
    // The two enumerators share one value, so a switch cannot have a case for both, and code that
    // is given DEFAULT cannot tell it from AUTO.
    EXPECT_EQ(static_cast<int>(PixelFormat::DEFAULT), static_cast<int>(PixelFormat::AUTO));
}

TEST(Texture2DFormats, ConvertsEachPixelExactly)
{
    struct Case {
        PixelFormat from;
        Bytes in;
        PixelFormat to;
        Bytes out;
    };
    const Bytes rgb = {255, 0, 0, 10, 200, 30};
    // The alphas lie on either side of the one-bit cut: 128 keeps its top bit and becomes 1 in
    // RGB5A1, while 3 becomes 0. In RGBA4444 they become 8 and 0, which gives 0xF008 and 0x00F0.
    const Bytes rgba = {255, 0, 0, 128, 0, 0, 255, 3};
    const Bytes grey = {200, 17};
    const Bytes greyAlpha = {200, 100, 17, 255};
    // Luminance sums just short of a rounding step: one more or less of any weight, of the
    // rounding term or of the divisor moves one of them.
    const Bytes lumaEdges = {56, 255, 255, 129, 1, 3};
    // The 16-bit results drop low bits without rounding. Grey 200 is 25 in five bits and 50 in
    // six, so RGB565 holds 25, 50, 25, which is 0xCE59. The grey results fit weights of 299, 587
    // and 114 thousandths with 500 added before the division: 56, 255, 255 sums to 195499, and
    // 195999 / 1000 gives 195, one short of the next step. 129, 1, 3 sums to 39500, and 40000 /
    // 1000 gives exactly 40, so any less would give 39.
    const Case cases[] = {
        {PixelFormat::RGB888, lumaEdges, PixelFormat::I8, {195, 40}},
        {PixelFormat::RGB888, rgb, PixelFormat::I8, {76, 124}},
        {PixelFormat::RGB888, rgb, PixelFormat::A8, {76, 124}},
        {PixelFormat::RGB888, rgb, PixelFormat::AI88, {76, 255, 124, 255}},
        {PixelFormat::RGB888, rgb, PixelFormat::RGBA8888, {255, 0, 0, 255, 10, 200, 30, 255}},
        {PixelFormat::RGB888, rgb, PixelFormat::RGB565, words({0xF800, 0x0E43})},
        {PixelFormat::RGB888, rgb, PixelFormat::RGBA4444, words({0xF00F, 0x0C1F})},
        {PixelFormat::RGB888, rgb, PixelFormat::RGB5A1, words({0xF801, 0x0E47})},
        {PixelFormat::RGBA8888, rgba, PixelFormat::A8, {128, 3}},
        {PixelFormat::RGBA8888, rgba, PixelFormat::I8, {76, 29}},
        {PixelFormat::RGBA8888, rgba, PixelFormat::AI88, {76, 128, 29, 3}},
        {PixelFormat::RGBA8888, rgba, PixelFormat::RGB888, {255, 0, 0, 0, 0, 255}},
        {PixelFormat::RGBA8888, rgba, PixelFormat::RGB565, words({0xF800, 0x001F})},
        {PixelFormat::RGBA8888, rgba, PixelFormat::RGBA4444, words({0xF008, 0x00F0})},
        {PixelFormat::RGBA8888, rgba, PixelFormat::RGB5A1, words({0xF801, 0x003E})},
        {PixelFormat::I8, grey, PixelFormat::RGBA8888, {200, 200, 200, 255, 17, 17, 17, 255}},
        {PixelFormat::I8, grey, PixelFormat::RGB888, {200, 200, 200, 17, 17, 17}},
        {PixelFormat::I8, grey, PixelFormat::AI88, {200, 255, 17, 255}},
        {PixelFormat::I8, grey, PixelFormat::RGB565, words({0xCE59, 0x1082})},
        {PixelFormat::I8, grey, PixelFormat::RGBA4444, words({0xCCCF, 0x111F})},
        {PixelFormat::I8, grey, PixelFormat::RGB5A1, words({0xCE73, 0x1085})},
        {PixelFormat::AI88, greyAlpha, PixelFormat::I8, {200, 17}},
        {PixelFormat::AI88, greyAlpha, PixelFormat::A8, {100, 255}},
        {PixelFormat::AI88, greyAlpha, PixelFormat::RGBA8888, {200, 200, 200, 100, 17, 17, 17, 255}},
        {PixelFormat::AI88, greyAlpha, PixelFormat::RGB888, {200, 200, 200, 17, 17, 17}},
        {PixelFormat::AI88, greyAlpha, PixelFormat::RGB565, words({0xCE59, 0x1082})},
        {PixelFormat::AI88, greyAlpha, PixelFormat::RGBA4444, words({0xCCC6, 0x111F})},
        {PixelFormat::AI88, greyAlpha, PixelFormat::RGB5A1, words({0xCE72, 0x1085})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.from) << " -> " << static_cast<int>(c.to));
        unsigned char* out = nullptr;
        ssize_t outLen = 0;
        EXPECT_EQ(Texture2D::convertDataToFormat(c.in.data(), static_cast<ssize_t>(c.in.size()), c.from, c.to,
                                                 &out, &outLen),
                  c.to);
        // Fatal, because the comparison below reads through the pointer.
        ASSERT_NE(out, nullptr);
        // A real conversion hands back a new buffer and leaves the input alone. The caller then
        // owns that buffer.
        EXPECT_NE(out, c.in.data());
        EXPECT_EQ(Bytes(out, out + outLen), c.out);
        // The buffer has to go back through free, not delete. The checks since the null test are
        // non-fatal, so this runs even when the bytes differ.
        std::free(out);
    }

    // Pairs the table does not convert hand the input back in its own format.
    const struct {
        // The RGB565 case reuses the two grey bytes as a single 16-bit pixel. Its contents do not
        // matter, since nothing is converted.
        PixelFormat from;
        const Bytes* in;
        PixelFormat to;
    } unchanged[] = {
        {PixelFormat::RGBA8888, &rgba, PixelFormat::BGRA8888},
        {PixelFormat::RGBA8888, &rgba, PixelFormat::PVRTC4},
        {PixelFormat::RGBA8888, &rgba, PixelFormat::RGBA8888},
        {PixelFormat::RGBA8888, &rgba, PixelFormat::AUTO},
        {PixelFormat::I8, &grey, PixelFormat::A8},
        {PixelFormat::RGB565, &grey, PixelFormat::RGBA8888},
    };
    for (const auto& c : unchanged) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.from) << " -> " << static_cast<int>(c.to));
        unsigned char* out = nullptr;
        ssize_t outLen = 0;
        EXPECT_EQ(Texture2D::convertDataToFormat(c.in->data(), static_cast<ssize_t>(c.in->size()), c.from,
                                                 c.to, &out, &outLen),
                  c.from);
        // Here the output is the input buffer itself, so it must not be freed: that memory belongs
        // to the vector. Code that calls convertDataToFormat has to compare the two pointers
        // before it frees the result.
        EXPECT_EQ(out, c.in->data());
        EXPECT_EQ(outLen, static_cast<ssize_t>(c.in->size()));
    }
}

// ---- [Uploads and levels] -----------------------------------------------------------------------

TEST_F(Texture2DTest, UploadsOfEachFormatDrawBackTheirPixels)
{
    struct Case {
        const char* name;
        PixelFormat format;
        Bytes data; // 3 x 2 pixels, top row first
        Pixel expected[6];
    };
    // The expected values show how GL widens and fills in channels. In RGB565, 0x8410 holds 16,
    // 32, 16, and 16 * 255 / 31 rounds to 132 while 32 * 255 / 63 rounds to 130. In RGBA4444 a
    // digit is multiplied by 17, so 8 gives 136. Formats without alpha read back 255 there, and A8
    // reads back black with its value in alpha. The BGRA8888 row expects the same pixels as
    // RGBA8888 from bytes with red and blue swapped.
    const Case cases[] = {
        {"RGBA8888",
         PixelFormat::RGBA8888,
         {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 10, 20, 30, 40, 255, 255, 255, 255, 0, 0, 0, 255},
         {{255, 0, 0, 255},
          {0, 255, 0, 128},
          {0, 0, 255, 0},
          {10, 20, 30, 40},
          {255, 255, 255, 255},
          {0, 0, 0, 255}}},
        {"BGRA8888",
         PixelFormat::BGRA8888,
         {0, 0, 255, 255, 0, 255, 0, 128, 255, 0, 0, 0, 30, 20, 10, 40, 255, 255, 255, 255, 0, 0, 0, 255},
         {{255, 0, 0, 255},
          {0, 255, 0, 128},
          {0, 0, 255, 0},
          {10, 20, 30, 40},
          {255, 255, 255, 255},
          {0, 0, 0, 255}}},
        // 9-byte rows: nothing but an alignment of 1 reads them right.
        {"RGB888",
         PixelFormat::RGB888,
         {255, 0, 0, 0, 255, 0, 0, 0, 255, 10, 20, 30, 255, 255, 255, 0, 0, 0},
         {{255, 0, 0, 255},
          {0, 255, 0, 255},
          {0, 0, 255, 255},
          {10, 20, 30, 255},
          {255, 255, 255, 255},
          {0, 0, 0, 255}}},
        {"RGB565",
         PixelFormat::RGB565,
         words({0xF800, 0x07E0, 0x001F, 0xFFFF, 0x0000, 0x8410}),
         {{255, 0, 0, 255},
          {0, 255, 0, 255},
          {0, 0, 255, 255},
          {255, 255, 255, 255},
          {0, 0, 0, 255},
          {132, 130, 132, 255}}},
        {"RGBA4444",
         PixelFormat::RGBA4444,
         words({0xF00F, 0x0F0F, 0x00FF, 0x8888, 0xFFF0, 0x123F}),
         {{255, 0, 0, 255},
          {0, 255, 0, 255},
          {0, 0, 255, 255},
          {136, 136, 136, 136},
          {255, 255, 255, 0},
          {17, 34, 51, 255}}},
        {"RGB5A1",
         PixelFormat::RGB5A1,
         words({0xF801, 0x07C1, 0x003F, 0xFFFE, 0x0001, 0x8421}),
         {{255, 0, 0, 255},
          {0, 255, 0, 255},
          {0, 0, 255, 255},
          {255, 255, 255, 0},
          {0, 0, 0, 255},
          {132, 132, 132, 255}}},
        {"A8",
         PixelFormat::A8,
         {0, 64, 128, 192, 255, 7},
         {{0, 0, 0, 0}, {0, 0, 0, 64}, {0, 0, 0, 128}, {0, 0, 0, 192}, {0, 0, 0, 255}, {0, 0, 0, 7}}},
        {"I8",
         PixelFormat::I8,
         {0, 64, 128, 192, 255, 7},
         {{0, 0, 0, 255},
          {64, 64, 64, 255},
          {128, 128, 128, 255},
          {192, 192, 192, 255},
          {255, 255, 255, 255},
          {7, 7, 7, 255}}},
        {"AI88",
         PixelFormat::AI88,
         {255, 0, 0, 255, 128, 64, 64, 128, 255, 255, 1, 2},
         {{255, 255, 255, 0},
          {0, 0, 0, 255},
          {128, 128, 128, 64},
          {64, 64, 64, 128},
          {255, 255, 255, 255},
          {1, 1, 1, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Half grey at half alpha matches none of the expected pixels, so a draw that does nothing
        // fails. It also wipes the pixels of the case before.
        renderertest::clearTo(0.5f, 0.5f, 0.5f, 0.5f);
        Texture2D* texture = make(c.format, c.data, 3, 2);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->getPixelFormat(), c.format);
        // Nearest sampling keeps the neighbours out. The pixel read at offset 10 has its centre at
        // 10.5 of 20, or 0.525 of a texel, and linear filtering would mix in about 2.5 percent of
        // the next texel across and of the next one along the height.
        texture->setAliasTexParameters();
        // Each pixel of the texture covers 20 x 20 pixels of the view.
        draw(texture, engine::Rect(0.0f, 0.0f, 60.0f, 40.0f));
        for (int i = 0; i < 6; ++i) {
            // Index 4 is column 1 of row 1, the lower data row, and is read at (30, 10). Window y
            // counts from the bottom, hence the 1 - row.
            const int column = i % 3;
            const int row = i / 3; // the first row of the data is drawn at the top
            EXPECT_TRUE(pixelNear(readPixel(column * 20 + 10, (1 - row) * 20 + 10), c.expected[i]))
                << "pixel " << i;
        }
    }
}

TEST_F(Texture2DTest, UploadsReadTightRowsWhateverTheAlignmentAndLeaveGLsDefault)
{
    // Rows whose bytes no larger alignment divides: the upload sets one that does (2 for 90-byte
    // rows, 1 for 9-byte ones), whatever was set before it, and puts back GL's default of 4, so
    // that nothing the engine uploads leaves an alignment for the next upload or a script's draw.
    // An upload read with the 8 set before would take each row from a place past the last one's
    // end: the colour of each row's last pixel tells.
    for (const int side : {30, 3}) {
        SCOPED_TRACE(testing::Message() << side << " x " << side << " RGB");
        Bytes data;
        for (int row = 0; row < side; ++row)
            for (int column = 0; column < side; ++column) {
                // The last pixel of a row is red and the others are blue, so a row that starts at
                // the wrong byte moves the red away from the right edge.
                const bool last = column == side - 1;
                data.push_back(static_cast<uint8_t>(last ? 255 : 0));
                // Green rises with the row, which gives each row its own colour and shows rows
                // that are swapped or repeated. With side 3 the integer division gives 0, 127 and
                // 255; with side 30 row 1 gets 8.
                data.push_back(static_cast<uint8_t>(row * 255 / (side - 1)));
                data.push_back(static_cast<uint8_t>(last ? 0 : 255));
            }
        // With 8 in force GL would step 96 bytes for a 90-byte row and 16 for a 9-byte one, so
        // each row would slip by a further 6 or 7 bytes.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 8);
        Texture2D* texture = make(PixelFormat::RGB888, data, side, side);
        ASSERT_NE(texture, nullptr);
        // The upload leaves 4 and not the 8 it found: it sets the default and does not restore the
        // caller's value. Code that needs another alignment has to set it again after an upload.
        EXPECT_EQ(unpackAlignment(), 4);
        renderertest::clearTo(0.0f, 0.0f, 0.0f, 1.0f);
        texture->setAliasTexParameters();
        // Each texel covers 4 x 4 pixels of the view; the data's first row is drawn at the top.
        const float extent = static_cast<float>(side * 4);
        draw(texture, engine::Rect(0.0f, 0.0f, extent, extent));
        for (int row = 0; row < side; ++row) {
            // For side 30, data row 0 is read at y = 29 * 4 + 2 = 118, near the top of the
            // 120-pixel square, and the last row at y = 2.
            const int y = (side - 1 - row) * 4 + 2;
            // Same integer formula as in the data above, so truncation cannot make the two differ.
            const auto green = static_cast<uint8_t>(row * 255 / (side - 1));
            EXPECT_TRUE(pixelNear(readPixel((side - 1) * 4 + 2, y), {255, green, 0, 255})) << "row " << row;
            EXPECT_TRUE(pixelNear(readPixel(2, y), {0, green, 255, 255})) << "row " << row;
        }
    }
    // Puts the default back for whatever runs next, even when one of the checks above found
    // another value.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

TEST_F(Texture2DTest, MipmapLevelsHalveDownToOnePixel)
{
    // One colour per level: a level of the wrong size would leave the texture incomplete, which
    // samples as black.
    auto levels = [](int width, int height, int count) {
        // Works on its own copies of width and height, which the loop halves. The colour table has
        // three rows, so count must not exceed 3.
        std::vector<Bytes> data;
        const uint8_t colours[3][4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}};
        for (int i = 0; i < count; ++i) {
            Bytes level;
            for (int p = 0; p < width * height; ++p)
                level.insert(level.end(), colours[i], colours[i] + 4);
            data.push_back(level);
            // A side stops at 1 instead of reaching 0, as GL's level sizes do: 1 x 4 is followed
            // by 1 x 2 and 1 x 1.
            width = std::max(width / 2, 1);
            height = std::max(height / 2, 1);
        }
        return data;
    };
    // The level records point into data, which therefore has to stay alive and unchanged until
    // initWithMipmaps returns. The texture is not recorded in the fixture, so the caller releases
    // it. It comes back even when the upload failed, which the non-fatal check reports.
    auto upload = [](std::vector<Bytes>& data, int width, int height) {
        std::vector<Texture2D::MipmapInfo> mipmaps(data.size());
        for (size_t i = 0; i < data.size(); ++i) {
            mipmaps[i].address = data[i].data();
            mipmaps[i].len = static_cast<int>(data[i].size());
        }
        auto* texture = new Texture2D();
        const bool ok = texture->initWithMipmaps(mipmaps.data(), static_cast<int>(mipmaps.size()),
                                                 PixelFormat::RGBA8888, width, height);
        EXPECT_TRUE(ok);
        return texture;
    };

    std::vector<Bytes> big = levels(640, 480, 3);
    Texture2D* texture = upload(big, 640, 480);
    EXPECT_TRUE(texture->hasMipmaps());
    EXPECT_EQ(parameter(texture, GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_NEAREST);
    EXPECT_EQ(unpackAlignment(), 4);
    texture->setAliasTexParameters();
    // This filter takes one texel from the single closest level. A blend of two levels would mix
    // their colours, and the checks below could not tell which level was used.
    EXPECT_EQ(parameter(texture, GL_TEXTURE_MIN_FILTER), GL_NEAREST_MIPMAP_NEAREST);
    // Three levels are not a whole chain down to 1 x 1; the ES 3 context samples them once told
    // where the chain ends (an ES 2 one would find the texture incomplete).
    glTexParameteri(GL_TEXTURE_2D, kTextureMaxLevel, 2);
    // Drawing 640 x 480 at 320 x 240 puts two texels on a pixel in each direction, and log2(2) = 1
    // selects the green level.
    draw(texture, engine::Rect(0.0f, 0.0f, 320.0f, 240.0f));
    EXPECT_EQ(readPixel(100, 100), (Pixel{0, 255, 0, 255}));
    renderertest::clearTo(0.0f, 0.0f, 0.0f, 1.0f);
    // Four texels to a pixel in each direction, log2(4) = 2, selects the blue level.
    draw(texture, engine::Rect(0.0f, 0.0f, 160.0f, 120.0f));
    EXPECT_EQ(readPixel(80, 60), (Pixel{0, 0, 255, 255}));
    texture->release();

    // The levels are 1 x 4, 1 x 2 and 1 x 1, at 4 bytes a pixel 16, 8 and 4 bytes. This chain goes
    // down to one pixel, so it is complete without a maximum level being set.
    std::vector<Bytes> thin = levels(1, 4, 3);
    EXPECT_EQ(thin[1].size(), 8u);
    EXPECT_EQ(thin[2].size(), 4u);
    texture = upload(thin, 1, 4);
    texture->setAliasTexParameters();
    // Four texels of height fall on one pixel, which selects level 2, the blue one.
    draw(texture, engine::Rect(200.0f, 200.0f, 1.0f, 1.0f));
    EXPECT_EQ(readPixel(200, 200), (Pixel{0, 0, 255, 255}));
    texture->release();

    // A level shorter than its pixels is refused before GL reads past it.
    big[1].resize(big[1].size() - 1);
    // Level 1 needs 320 * 240 * 4 = 307200 bytes and now has 307199. The records are built anew so
    // that len carries the shorter size.
    std::vector<Texture2D::MipmapInfo> mipmaps(3);
    for (size_t i = 0; i < 3; ++i) {
        mipmaps[i].address = big[i].data();
        mipmaps[i].len = static_cast<int>(big[i].size());
    }
    Texture2D refused;
    EXPECT_FALSE(refused.initWithMipmaps(mipmaps.data(), 3, PixelFormat::RGBA8888, 640, 480));
    // One bad level refuses the whole upload: level 0 is good, yet no GL texture is left behind.
    EXPECT_EQ(refused.getName(), 0u);
}

TEST_F(Texture2DTest, AnImageWithLevelsUploadsEachOfThemInItsPlace)
{
    // 8 x 4 RGBA8888 and its three smaller levels; each byte of a level is
    // (x * 29 + y * 53 + channel * 71 + level * 97 + 13) & 0xFF, with y counting rows from the top.
    auto* image = new engine::Image();
    ASSERT_TRUE(image->initWithImageFile(test::fixture("images", "rgba8888_v3.pvr")));
    // 8 x 4, 4 x 2, 2 x 1 and 1 x 1 make four levels; the count includes the full-size one.
    ASSERT_EQ(image->getNumberOfMipmaps(), 4);
    auto* texture = new Texture2D();
    EXPECT_TRUE(texture->initWithImage(image));
    // The image can go before anything is drawn, because after glTexImage2D GL holds its own copy
    // of the pixels.
    image->release();
    EXPECT_TRUE(texture->hasMipmaps());
    EXPECT_EQ(texture->getPixelsWide(), 8);
    texture->setAliasTexParameters();
    // For the top-left texel of level 1 the channels are 110, 181, 252 and 323 & 0xFF = 67. The
    // level term makes the levels differ at equal coordinates, so an upload into the wrong level
    // shows. Alpha varies too, which the unblended draw leaves intact.
    auto expected = [](int x, int y, int level) {
        auto byte = [&](int channel) { return (x * 29 + y * 53 + channel * 71 + level * 97 + 13) & 0xFF; };
        return Pixel{byte(0), byte(1), byte(2), byte(3)};
    };
    // Level 0 with each texel over 10 x 10 pixels of the view, then level 1 drawn at its own size.
    draw(texture, engine::Rect(0.0f, 0.0f, 80.0f, 40.0f));
    // 8 x 4 texels over 4 x 2 pixels is two to one, so level 1 is chosen and each of its texels
    // lands on exactly one pixel.
    draw(texture, engine::Rect(100.0f, 100.0f, 4.0f, 2.0f));
    for (const auto& at : {std::pair<int, int>{0, 0}, {7, 0}, {3, 2}, {6, 3}}) {
        EXPECT_EQ(readPixel(at.first * 10 + 5, (3 - at.second) * 10 + 5), expected(at.first, at.second, 0))
            << "level 0 at " << at.first << ", " << at.second;
    }
    for (const auto& at : {std::pair<int, int>{0, 0}, {3, 0}, {1, 1}}) {
        // Level 1 is two rows high: its row 0 is read at y = 101 and its row 1 at y = 100.
        EXPECT_EQ(readPixel(100 + at.first, 101 - at.second), expected(at.first, at.second, 1))
            << "level 1 at " << at.first << ", " << at.second;
    }
    texture->release();
}

// ---- [Refusals, filtering, regions and accessors] -----------------------------------------------

TEST_F(Texture2DTest, RefusesWhatCannotBeUploaded)
{
    const Bytes pixel(4, 255);
    Texture2D::MipmapInfo level;
    // The record's address is not const, hence the cast. The vector has to outlive the uploads
    // that read through it.
    level.address = const_cast<uint8_t*>(pixel.data());
    level.len = 4;

    struct Case {
        const char* name;
        Texture2D::MipmapInfo* mipmaps;
        int count;
        PixelFormat format;
        int width, height;
    };
    // The 2 x 1 case needs 8 bytes and offers 4. The empty case needs 0 bytes and offers 4, so
    // comparing lengths alone would let it through: the zero width has to be refused for itself.
    const Case cases[] = {
        {"no levels", &level, 0, PixelFormat::RGBA8888, 1, 1},
        {"no table entry", &level, 1, PixelFormat::ETC, 1, 1},
        {"no format", &level, 1, PixelFormat::AUTO, 1, 1},
        // The GPU takes none of the compressed families the engine knows.
        {"compressed", &level, 1, PixelFormat::PVRTC4, 4, 4},
        {"short data", &level, 1, PixelFormat::RGBA8888, 2, 1},
        {"empty", &level, 1, PixelFormat::RGBA8888, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh texture for each case, so that name 0 means this upload created nothing.
        Texture2D texture;
        EXPECT_FALSE(texture.initWithMipmaps(c.mipmaps, c.count, c.format, c.width, c.height));
        EXPECT_EQ(texture.getName(), 0u);
    }

    // An error GL reported before the upload is logged once; the upload goes on.
    test::LogCapture capture;
    // An invalid capability makes GL record GL_INVALID_ENUM, 0x0500. The error stays pending until
    // someone calls glGetError, so the upload that follows is the one to find it.
    glEnable(0xFFFF);
    Texture2D* texture = make(PixelFormat::RGBA8888, pixel, 1, 1);
    const std::string logged = capture.take();
    EXPECT_NE(texture, nullptr);
    // Counts line ends: exactly one means the old error was reported once and the upload added no
    // message of its own.
    EXPECT_EQ(std::count(logged.begin(), logged.end(), '\n'), 1) << logged;
    EXPECT_NE(logged.find("OpenGL error 0x0500 in Texture2D.cpp initWithMipmaps"), std::string::npos)
        << logged;

    // Uploading again replaces the GL texture.
    const GLuint first = texture->getName();
    ASSERT_TRUE(texture->initWithData(pixel.data(), 4, PixelFormat::RGBA8888, 1, 1, engine::Size()));
    EXPECT_NE(texture->getName(), 0u);
    // GL may hand out a deleted name again. If the new texture has another name, the first must be
    // gone; if it has the same one, glIsTexture is rightly true. Comparing the two conditions
    // covers both outcomes.
    EXPECT_EQ(glIsTexture(first) == GL_TRUE, first == texture->getName());
}

TEST_F(Texture2DTest, FilteringFollowsTheAliasFlagAndChangesOnlyOnAChange)
{
    const Bytes data(4 * 4 * 4, 255);
    Texture2D* texture = make(PixelFormat::RGBA8888, data, 4, 4);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(parameter(texture, GL_TEXTURE_MIN_FILTER), GL_LINEAR);
    EXPECT_EQ(parameter(texture, GL_TEXTURE_MAG_FILTER), GL_LINEAR);
    EXPECT_EQ(parameter(texture, GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
    EXPECT_EQ(parameter(texture, GL_TEXTURE_WRAP_T), GL_CLAMP_TO_EDGE);

    texture->setAliasTexParameters();
    EXPECT_EQ(parameter(texture, GL_TEXTURE_MIN_FILTER), GL_NEAREST);
    EXPECT_EQ(parameter(texture, GL_TEXTURE_MAG_FILTER), GL_NEAREST);
    // A second call sees the flag already off and leaves GL alone.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // GL was changed behind the texture's back just before this, so finding GL_LINEAR afterwards
    // proves that the call sent nothing. Code that alters filters directly therefore cannot count
    // on this method to put them right.
    texture->setAliasTexParameters();
    EXPECT_EQ(parameter(texture, GL_TEXTURE_MAG_FILTER), GL_LINEAR);

    texture->generateMipmap();
    EXPECT_TRUE(texture->hasMipmaps());
    // The flag is off at this point, so this call is a real change and rewrites the filters, now
    // in their mipmap variants. Calling setAliasTexParameters here would have sent nothing.
    texture->setAntiAliasTexParameters();
    EXPECT_EQ(parameter(texture, GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_NEAREST);
    texture->setAliasTexParameters();
    EXPECT_EQ(parameter(texture, GL_TEXTURE_MIN_FILTER), GL_NEAREST_MIPMAP_NEAREST);

    // The order is min, mag, S, T. The two filters differ and so do the two wraps, so a mixed-up
    // pair shows in the checks.
    texture->setTexParameters({GL_LINEAR_MIPMAP_LINEAR, GL_NEAREST, GL_REPEAT, GL_MIRRORED_REPEAT});
    EXPECT_EQ(parameter(texture, GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR);
    EXPECT_EQ(parameter(texture, GL_TEXTURE_MAG_FILTER), GL_NEAREST);
    EXPECT_EQ(parameter(texture, GL_TEXTURE_WRAP_S), GL_REPEAT);
    EXPECT_EQ(parameter(texture, GL_TEXTURE_WRAP_T), GL_MIRRORED_REPEAT);

    // The flag set before the upload decides its filters.
    auto* later = new Texture2D();
    // No GL texture exists yet, so the choice can only be kept in the flag until initWithData
    // applies it.
    later->setAliasTexParameters();
    ASSERT_TRUE(later->initWithData(data.data(), 64, PixelFormat::RGBA8888, 4, 4, engine::Size()));
    EXPECT_EQ(parameter(later, GL_TEXTURE_MIN_FILTER), GL_NEAREST);
    EXPECT_EQ(parameter(later, GL_TEXTURE_MAG_FILTER), GL_NEAREST);
    later->release();
}

TEST_F(Texture2DTest, UpdatesARegionFromTightlyPackedRows)
{
    // The 3-byte rows of the update are read tightly, whatever alignment was set before it.
    Texture2D* texture = make(PixelFormat::A8, Bytes(8 * 2, 0), 8, 2);
    ASSERT_NE(texture, nullptr);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 8);
    const Bytes region = {10, 20, 30, 40, 50, 60};
    // Writes a block 3 wide and 2 high at column 2, row 0. If GL kept the alignment of 8, it would
    // look for the second row at byte 8 of a 6-byte buffer.
    EXPECT_TRUE(texture->updateWithData(region.data(), 2, 0, 3, 2));
    EXPECT_EQ(unpackAlignment(), 4);

    texture->setAliasTexParameters();
    draw(texture, engine::Rect(0.0f, 0.0f, 160.0f, 40.0f));
    const int expected[2][8] = {{0, 0, 10, 20, 30, 0, 0, 0}, {0, 0, 40, 50, 60, 0, 0, 0}};
    for (int row = 0; row < 2; ++row) {
        // An A8 texture samples as black, so the value is looked for in the alpha channel, index
        // 3. The zeros around the block show that the update stayed within its columns.
        for (int column = 0; column < 8; ++column) {
            // Texture row 0 holds the first data row, which draws at the top.
            EXPECT_EQ(readPixel(column * 20 + 10, (1 - row) * 20 + 10)[3], expected[row][column])
                << "row " << row << " column " << column;
        }
    }

    // Gives up the GL texture but keeps the object, which the fixture still releases. Updating it
    // afterwards has to return false, since there is no texture left to write to.
    texture->releaseGLTexture();
    EXPECT_EQ(texture->getName(), 0u);
    EXPECT_FALSE(texture->updateWithData(region.data(), 0, 0, 3, 2));
}

TEST_F(Texture2DTest, AccessorsDescriptionAndRelease)
{
    Texture2D* texture = make(PixelFormat::RGB888, Bytes(3 * 3 * 2, 9), 3, 2);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getPixelsWide(), 3);
    EXPECT_EQ(texture->getPixelsHigh(), 2);
    // The content size argument is not used.
    EXPECT_EQ(texture->getContentSizeInPixels().width, 3.0f);
    EXPECT_EQ(texture->getContentSizeInPixels().height, 2.0f);
    const float scale = director()->getContentScaleFactor();
    EXPECT_FLOAT_EQ(texture->getContentSize().width, 3.0f / scale);
    EXPECT_EQ(texture->getMaxS(), 1.0f);
    EXPECT_EQ(texture->getMaxT(), 1.0f);
    EXPECT_FALSE(texture->hasPremultipliedAlpha());
    EXPECT_FALSE(texture->hasMipmaps());
    EXPECT_TRUE(texture->getPath().empty());
    EXPECT_EQ(texture->getBitsPerPixelForFormat(), 24u);
    ASSERT_NE(texture->getGLProgram(), nullptr);
    // Compares pointers: the texture uses the cache's shared program and not one of its own.
    EXPECT_EQ(texture->getGLProgram(), engine::GLProgramCache::getInstance()->getGLProgram(
                                           engine::GLProgram::SHADER_NAME_POSITION_TEXTURE));

    // Changes the coordinate limit and not the pixel size, so the description still says 3 x 2
    // beside (0.50, 1.00).
    texture->setMaxS(0.5f);
    EXPECT_EQ(texture->getDescription(), "<Texture2D | Name = " + std::to_string(texture->getName()) +
                                             " | Dimensions = 3 x 2 | Coordinates = (0.50, 1.00)>");

    // The name is kept first, because after the release getName gives 0 and GL could no longer be
    // asked about the old texture.
    const GLuint name = texture->getName();
    texture->releaseGLTexture();
    EXPECT_EQ(texture->getName(), 0u);
    EXPECT_EQ(glIsTexture(name), GL_FALSE);
}

// ---- [Drawing and text] -------------------------------------------------------------------------

TEST_F(Texture2DTest, DrawAtPointShowsThePartUpToMaxS)
{
    // 40 x 20: the left half red, the right half green.
    Bytes data;
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 40; ++x) {
            const uint8_t red[4] = {255, 0, 0, 255};
            const uint8_t green[4] = {0, 255, 0, 255};
            const uint8_t* p = x < 20 ? red : green;
            data.insert(data.end(), p, p + 4);
        }
    }
    Texture2D* texture = make(PixelFormat::RGBA8888, data, 40, 20);
    ASSERT_NE(texture, nullptr);
    texture->setAliasTexParameters();

    engine::GL::blendFunc(GL_ONE, GL_ZERO);
    // Starts the counts from zero, so the totals at the end belong to the two drawAtPoint calls:
    // one batch of four vertices each.
    renderer()->clearDrawStats();
    texture->drawAtPoint(engine::Vec2(100.0f, 100.0f));
    // The texture covers x from 100 to 140 and y from 100 to 120. The points lie just inside two
    // opposite corners, and the third lies just past the right edge.
    EXPECT_EQ(readPixel(101, 101), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(readPixel(138, 118), (Pixel{0, 255, 0, 255}));
    EXPECT_EQ(readPixel(141, 110), (Pixel{0, 0, 0, 255}));

    // Without this the green half of the first draw would still be at (121, 110), where background
    // is expected below.
    renderertest::clearTo(0.0f, 0.0f, 0.0f, 1.0f);
    texture->setMaxS(0.5f);
    texture->drawAtPoint(engine::Vec2(100.0f, 100.0f));
    EXPECT_EQ(readPixel(101, 101), (Pixel{255, 0, 0, 255}));
    // With a maximum S of 0.5 the quad is 20 wide and ends at x = 120. It still shows red at its
    // right end, so the quad is cut short and the left half is not stretched over the full 40.
    EXPECT_EQ(readPixel(118, 118), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(readPixel(121, 110), (Pixel{0, 0, 0, 255}));
    EXPECT_EQ(renderer()->getDrawnBatches(), 2);
    EXPECT_EQ(renderer()->getDrawnVertices(), 8);
}

TEST_F(Texture2DTest, TextTexturesFollowAlignmentAndTheDefaultFormat)
{
    using engine::TextHAlignment;
    using engine::TextVAlignment;
    const engine::Size box(200.0f, 40.0f);

    // Drawn unblended at (0, 0): the columns with ink tell where the text went.
    auto inkColumns = [](Texture2D* texture, int& first, int& last) {
        // Clears alpha to 0 as well, because ink is recognised by alpha and not by colour: a pixel
        // counts as soon as its alpha is not 0.
        renderertest::clearTo(0.0f, 0.0f, 0.0f, 0.0f);
        draw(texture, engine::Rect(0.0f, 0.0f, 200.0f, 40.0f));
        // Both stay -1 when there is no ink. One inked pixel settles a column, so the inner loop
        // stops there; first is set once and last moves on with each inked column.
        first = last = -1;
        for (int x = 0; x < 200; ++x) {
            for (int y = 0; y < 40; ++y) {
                if (readPixel(x, y)[3] == 0)
                    continue;
                first = first < 0 ? x : first;
                last = x;
                break;
            }
        }
    };

    Texture2D left, right;
    ASSERT_TRUE(
        left.initWithString("Ab", "DejaVu Sans", 20.0f, box, TextHAlignment::LEFT, TextVAlignment::TOP));
    ASSERT_TRUE(
        right.initWithString("Ab", "DejaVu Sans", 20.0f, box, TextHAlignment::RIGHT, TextVAlignment::TOP));
    EXPECT_EQ(left.getPixelsWide(), 200);
    EXPECT_EQ(left.getPixelsHigh(), 40);
    EXPECT_EQ(left.getPixelFormat(), PixelFormat::RGBA8888);
    // The platform renders premultiplied pixels, and the texture says so.
    EXPECT_TRUE(left.hasPremultipliedAlpha());
    int leftFirst, leftLast, rightFirst, rightLast;
    inkColumns(&left, leftFirst, leftLast);
    inkColumns(&right, rightFirst, rightLast);
    // Fatal, because the -1 of a texture without ink would pass the check for less than 10 below.
    ASSERT_GE(leftFirst, 0);
    EXPECT_LT(leftFirst, 10);
    EXPECT_GT(rightLast, 190);
    // Equal widths of ink mean the alignment moved the text without scaling or cutting it.
    EXPECT_EQ(leftLast - leftFirst, rightLast - rightFirst);

    // The definition form draws the same text the same size.
    engine::FontDefinition definition;
    definition._fontName = "DejaVu Sans";
    definition._fontSize = 20;
    definition._dimensions = box;
    definition._alignment = TextHAlignment::LEFT;
    Texture2D fromDefinition;
    ASSERT_TRUE(fromDefinition.initWithString("Ab", definition));
    int first, last;
    inkColumns(&fromDefinition, first, last);
    EXPECT_EQ(first, leftFirst);
    EXPECT_EQ(last, leftLast);

    // Other default formats convert the text's pixels.
    const PixelFormat saved = Texture2D::getDefaultAlphaPixelFormat();
    Texture2D::setDefaultAlphaPixelFormat(PixelFormat::RGBA4444);
    Texture2D sixteenBit;
    EXPECT_TRUE(sixteenBit.initWithString("Ab", definition));
    EXPECT_EQ(sixteenBit.getPixelFormat(), PixelFormat::RGBA4444);
    Texture2D::setDefaultAlphaPixelFormat(saved);

    // One object takes all the refused calls in turn. Its name is still 0 at the end, so none of
    // them left a GL texture behind.
    Texture2D refused;
    EXPECT_FALSE(refused.initWithString("", definition));
    EXPECT_FALSE(refused.initWithString(nullptr, definition));
    definition._vertAlignment = static_cast<TextVAlignment>(3);
    EXPECT_FALSE(refused.initWithString("Ab", definition));
    EXPECT_EQ(refused.getName(), 0u);
}

// ---- [Nine-slice frames] ------------------------------------------------------------------------

TEST(Texture2DNineSlice, FramesKeepTheirOwnInsetsOverTheTexturesOnes)
{
    Texture2D texture;
    int frameA = 0;
    int frameB = 0;
    // The addresses of two ints serve as distinct, non-null keys. This holds as long as the inset
    // methods compare the pointers and do not follow or retain them, because there is no
    // SpriteFrame behind them.
    auto* a = reinterpret_cast<engine::SpriteFrame*>(&frameA);
    auto* b = reinterpret_cast<engine::SpriteFrame*>(&frameB);

    EXPECT_FALSE(texture.isContain9PatchInfo());
    // With nothing recorded the lookup gives a zero rectangle and does not fail.
    EXPECT_TRUE(texture.getSpriteFrameCapInset(a).equals(engine::Rect::ZERO));

    texture.addSpriteFrameCapInset(a, engine::Rect(1, 2, 3, 4));
    EXPECT_TRUE(texture.isContain9PatchInfo());
    // A null frame sets the texture's own inset. It does not replace what was recorded for a, and
    // b, which has no entry, falls back to it.
    texture.addSpriteFrameCapInset(nullptr, engine::Rect(5, 6, 7, 8));
    EXPECT_TRUE(texture.getSpriteFrameCapInset(a).equals(engine::Rect(1, 2, 3, 4)));
    EXPECT_TRUE(texture.getSpriteFrameCapInset(b).equals(engine::Rect(5, 6, 7, 8)));
    EXPECT_TRUE(texture.getSpriteFrameCapInset(nullptr).equals(engine::Rect(5, 6, 7, 8)));

    // Removes the entry of this frame alone; the texture's own inset stays, so the lookup for a
    // now gives that one.
    texture.removeSpriteFrameCapInset(a);
    EXPECT_TRUE(texture.getSpriteFrameCapInset(a).equals(engine::Rect(5, 6, 7, 8)));
}

} // namespace
