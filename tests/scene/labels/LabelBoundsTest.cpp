// What keeps a label of any text and any font file within a few hundred milliseconds: glyphs larger
// than a page are left out (their advance kept), a glyph taller than the rest of a page gets the
// next one, glyphs past one page's worth wait for the next layout, glyphs past an atlas's last
// page are left out (their advance kept), and texts past the length bound are refused, each with
// one log line. LargeGlyphs.ttf (make_large_glyphs.py) has glyphs far larger than its em, one unit
// a pixel at 16 pixels.
#include <gtest/gtest.h>

#include <string>

#include "LabelsTestSupport.h"
#include "platform/Device.h"
#include "scene/FontAtlas.h"
#include "scene/FontAtlasCache.h"
#include "scene/FontFreeType.h"
#include "scene/Label.h"

namespace {

using engine::FontAtlas;
using engine::FontAtlasCache;
using engine::FontFreeType;
using engine::GlyphSet;
using engine::Label;
using engine::LetterDefinition;
using engine::Rect;
using engine::TTFConfig;

std::string largeGlyphsPath()
{
    return labelstest::fontsDir() + "/LargeGlyphs.ttf";
}

class LabelBoundsTest : public labelstest::LabelGLTest {};

TEST_F(LabelBoundsTest, GlyphsLargerThanAPageAreLeftOutWithTheirAdvance)
{
    // A page is 512 texels; a plain glyph takes 2 more, a distance field 8, an outline of 2
    // points its stroke on each side as well.
    struct Case {
        const char* name;
        bool distanceField;
        int outline;
        char16_t code;
        long side; // the bitmap's side, 0 when left out
        int advance;
    };
    const Case cases[] = {
        {"plain, 510 wide", false, 0, u'3', 510, 520},
        {"plain, 511 wide", false, 0, u'4', 0, 520},
        {"plain, taller than a page", false, 0, u'|', 0, 10},
        {"plain, wider than a page", false, 0, u'_', 0, 610},
        {"plain, 30000 wide", false, 0, u'#', 0, 16},
        {"distance field, 504 wide", true, 0, u'1', 504, 520},
        {"distance field, 505 wide", true, 0, u'2', 0, 520},
        {"distance field, 30000 wide", true, 0, u'#', 0, 16},
        {"outline, 504 wide and its stroke", false, 2, u'1', 508, 520},
        {"outline, 510 wide and its stroke", false, 2, u'3', 0, 520},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FontFreeType* font = FontFreeType::create(largeGlyphsPath(), 16.0f, GlyphSet::DYNAMIC, nullptr,
                                                  c.distanceField, c.outline);
        ASSERT_NE(font, nullptr);
        test::LogCapture log;
        long width = -1;
        long height = -1;
        Rect rect;
        int advance = -1;
        unsigned char* bitmap = font->getGlyphBitmap(c.code, width, height, rect, advance);
        const std::string text = log.take();
        EXPECT_EQ(advance, c.advance);
        if (c.side > 0) {
            ASSERT_NE(bitmap, nullptr);
            EXPECT_EQ(width, c.side);
            EXPECT_EQ(height, c.side);
            EXPECT_EQ(text, "");
            if (c.outline > 0)
                delete[] bitmap;
        } else {
            EXPECT_EQ(bitmap, nullptr);
            EXPECT_EQ(rect.size.width, 0.0f);
            EXPECT_NE(text.find(largeGlyphsPath() + ": glyphs of more than"), std::string::npos) << text;
            // The first glyph of a font left out is told, the next ones not.
            (void)font->getGlyphBitmap(c.code, width, height, rect, advance);
            EXPECT_EQ(text + log.take(), text);
            EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
        }
        font->release();
    }
}

TEST_F(LabelBoundsTest, ALabelKeepsTheAdvanceOfAGlyphLeftOut)
{
    // "a" is 8 x 8 and advances 10, "A" (600 x 600) is left out and advances 610.
    test::LogCapture log;
    labelstest::LabelProbe* label = labelstest::LabelProbe::make();
    ASSERT_TRUE(label->setTTFConfig(TTFConfig(largeGlyphsPath(), 16.0f)));
    label->setString("aAa");
    EXPECT_EQ(label->placement(2).positionX - label->placement(0).positionX, 620.0f);
    EXPECT_EQ(label->quads().size(), 2u);
    EXPECT_FALSE(label->dirty());
    EXPECT_EQ(log.lineCount(), 1);
}

TEST_F(LabelBoundsTest, AGlyphTallerThanTheRestOfAPageStartsTheNextOne)
{
    // The lowercase glyphs fill a row 10 texels high; "5" (482 with its margin) goes below them,
    // and "6" no longer fits under it, though a row of the line's height would: it starts page 1.
    const TTFConfig config(largeGlyphsPath(), 16.0f);
    FontAtlas* atlas = FontAtlasCache::getFontAtlasTTF(&config);
    ASSERT_NE(atlas, nullptr);
    ASSERT_TRUE(atlas->prepareLetterDefinitions(u"abcdefghijklmnopqrstuvwxyz"));
    // Two page-sized glyphs are more than one call renders: "6" comes at the next.
    ASSERT_TRUE(atlas->prepareLetterDefinitions(u"56"));
    EXPECT_TRUE(atlas->hasGlyphsToCome());
    ASSERT_TRUE(atlas->prepareLetterDefinitions(u"56"));
    EXPECT_FALSE(atlas->hasGlyphsToCome());
    LetterDefinition five;
    LetterDefinition six;
    ASSERT_TRUE(atlas->getLetterDefinitionForChar(u'5', five));
    ASSERT_TRUE(atlas->getLetterDefinitionForChar(u'6', six));
    EXPECT_EQ(five.textureID, 0);
    EXPECT_FLOAT_EQ(five.V, 10.0f);
    EXPECT_EQ(six.textureID, 1);
    EXPECT_FLOAT_EQ(six.U, 0.0f);
    EXPECT_FLOAT_EQ(six.V, 0.0f);
    EXPECT_EQ(atlas->getNumPages(), 2);
    EXPECT_TRUE(FontAtlasCache::releaseFontAtlas(atlas));
}

TEST_F(LabelBoundsTest, GlyphsPastAPageAtOnceWaitForTheNextLayout)
{
    // Each digit is 480 x 480 texels, its distance map 486 x 486, so two do not go together in one
    // page's worth; three small letters (8 x 8, 14 x 14 as maps) go in beside one.
    struct Case {
        const char* text;
        bool distanceField;
        int layouts;
    };
    const Case cases[] = {
        {"5678", true, 4},  {"a5bc", true, 1},  {"abc", true, 1},
        {"5678", false, 4}, {"a5bc", false, 1}, {"abc", false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + (c.distanceField ? ", distance field" : ", plain"));
        test::LogCapture log;
        TTFConfig config(largeGlyphsPath(), 16.0f);
        config.distanceFieldEnabled = c.distanceField;
        labelstest::LabelProbe* label = labelstest::LabelProbe::make();
        ASSERT_TRUE(label->setTTFConfig(config));
        label->setString(c.text);
        int layouts = 0;
        size_t quads = 0;
        do {
            label->updateContent();
            ++layouts;
            // Every layout adds what it rendered; none renders more than one page's worth.
            const size_t now = label->quadCountAsLaidOut();
            EXPECT_GT(now, quads);
            EXPECT_LE(now, quads + (c.layouts > 1 ? 1 : 4));
            quads = now;
        } while (label->dirty() && layouts < 10);
        EXPECT_EQ(layouts, c.layouts);
        EXPECT_EQ(quads, std::string(c.text).size());
        const std::string text = log.take();
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), c.layouts > 1 ? 1 : 0) << text;
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
        FontAtlasCache::purgeCachedData();
    }
}

TEST_F(LabelBoundsTest, AnAtlasPastItsLastPageLeavesGlyphsOutWithTheirAdvance)
{
    // U+E000 on are page-sized (480 x 480, advancing 490): one page and one layout each. "a" goes
    // in first, beside the first of them, and ends the text to show the advances kept.
    ASSERT_EQ(FontAtlas::MaxPages, 64);
    struct Case {
        int glyphs;
        int pages;
        bool leftOut;
    };
    const Case cases[] = {{63, 63, false}, {64, 64, false}, {65, 64, true}, {80, 64, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.glyphs);
        std::string utf8;
        for (int i = 0; i < c.glyphs; ++i) {
            const unsigned code = 0xE000u + static_cast<unsigned>(i);
            utf8 += static_cast<char>(0xE0 | (code >> 12));
            utf8 += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            utf8 += static_cast<char>(0x80 | (code & 0x3F));
        }
        utf8 += 'a';
        test::LogCapture log;
        labelstest::LabelProbe* label = labelstest::LabelProbe::make();
        ASSERT_TRUE(label->setTTFConfig(TTFConfig(largeGlyphsPath(), 16.0f)));
        label->setString(utf8);
        int layouts = 0;
        do {
            label->updateContent();
            ++layouts;
        } while (label->dirty() && layouts < 200);
        // Glyphs left out cost their rendering: they still come one page's worth a layout.
        EXPECT_EQ(layouts, c.glyphs);
        EXPECT_EQ(label->getFontAtlas()->getNumPages(), c.pages);
        EXPECT_EQ(label->quadCountAsLaidOut(), static_cast<size_t>(c.pages + 1));
        const std::string lines = log.take();
        // "a" starts a pixel into its advance.
        EXPECT_EQ(label->placement(c.glyphs).positionX - label->placement(0).positionX,
                  490.0f * c.glyphs + 1.0f);
        EXPECT_EQ(lines.find("holds at most 64 pages") != std::string::npos, c.leftOut) << lines;
        EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), c.leftOut ? 2 : 1) << lines;
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
        FontAtlasCache::purgeCachedData();
    }
}

TEST_F(LabelBoundsTest, TextsPastTheBoundAreRefusedAndTheLabelKeepsItsText)
{
    ASSERT_EQ(Label::MAX_STRING_BYTES, 65536u);
    Label* kinds[] = {
        Label::createWithTTF(TTFConfig(labelstest::ttfPath(), 20.0f), "before"),
        Label::createWithSystemFont("before", "DejaVu Sans", 20.0f),
        Label::createWithBMFont(labelstest::bmfontDir() + "/test.fnt", "before"),
    };
    for (Label* label : kinds) {
        ASSERT_NE(label, nullptr);
        SCOPED_TRACE(static_cast<int>(label->getLabelType()));
        test::LogCapture log;
        // Three bytes a character: the bound counts bytes, not characters.
        std::string longest;
        while (longest.size() + 3 <= Label::MAX_STRING_BYTES)
            longest += "\xE4\xB8\x80";
        longest += std::string(Label::MAX_STRING_BYTES - longest.size(), 'a');
        label->setString(longest + "a");
        EXPECT_EQ(label->getString(), "before");
        const std::string text = log.take();
        EXPECT_NE(text.find("Label: a text of 65537 bytes is refused (at most 65536)"), std::string::npos)
            << text;
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
        label->setString(longest);
        EXPECT_EQ(label->getString(), longest);
        EXPECT_EQ(log.take(), "");
    }
}

TEST_F(LabelBoundsTest, TheSystemFontRendererRefusesTextsPastItsBoundBeforeLayingThemOut)
{
    ASSERT_EQ(engine::Device::MAX_TEXT_BYTES, 65536u);
    engine::FontDefinition definition;
    definition._fontName = "DejaVu Sans";
    definition._fontSize = 1;
    // One letter and zero-width spaces: as long as the bound and a pixel or two wide.
    std::string longest = "a";
    while (longest.size() + 3 <= engine::Device::MAX_TEXT_BYTES)
        longest += "\xE2\x80\x8B";
    ASSERT_EQ(longest.size(), engine::Device::MAX_TEXT_BYTES);
    struct Case {
        std::string text;
        bool drawn;
    };
    const Case cases[] = {{longest + "a", false}, {longest, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.size());
        test::LogCapture log;
        int width = 0;
        int height = 0;
        bool premultiplied = false;
        const engine::Data data = engine::Device::getTextureDataForText(
            c.text.c_str(), definition, engine::Device::TextAlign::TOP_LEFT, width, height, premultiplied);
        const engine::Size measured =
            engine::Device::measureText(c.text.c_str(), "DejaVu Sans", 1.0f, engine::Size());
        const std::string text = log.take();
        EXPECT_EQ(!data.isNull(), c.drawn) << text;
        EXPECT_EQ(measured.width > 0.0f, c.drawn) << text;
        if (!c.drawn) {
            EXPECT_NE(text.find("Device: a text of 65537 bytes is not drawn (at most 65536)"),
                      std::string::npos)
                << text;
            EXPECT_NE(text.find("Device: a text of 65537 bytes is not measured (at most 65536)"),
                      std::string::npos)
                << text;
            EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2) << text;
        } else {
            EXPECT_EQ(text, "");
        }
    }
}

} // namespace
