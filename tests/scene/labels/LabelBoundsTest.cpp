// What keeps a label of any text and any font file within a few hundred milliseconds: glyphs larger
// than a page are left out (their advance kept), a glyph taller than the rest of a page gets the
// next one, glyphs past a layout's work wait for the next layout, glyphs past the page bound of
// their font file's atlases are left out (their advance kept), and texts past the length bound are
// refused, each with one log line. LargeGlyphs.ttf (make_large_glyphs.py) has glyphs far larger
// than its em, one unit a pixel at 16 pixels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LabelsTestSupport.h"
#include "platform/Device.h"
#include "renderer/GLObjectCensus.h"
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

// U+E000 on: the fixture's distinct page-sized glyphs (480 x 480 at 16 pixels, advancing 490).
std::string pageGlyphs(int count)
{
    std::string utf8;
    for (int i = 0; i < count; ++i) {
        const unsigned code = 0xE000u + static_cast<unsigned>(i);
        utf8 += static_cast<char>(0xE0 | (code >> 12));
        utf8 += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        utf8 += static_cast<char>(0x80 | (code & 0x3F));
    }
    return utf8;
}

TEST_F(LabelBoundsTest, GlyphsPastALayoutsWorkWaitForTheNextLayout)
{
    // A layout does 32 pages' worth of plain texels, a distance map costing 32 a texel. Each digit
    // is 480 x 480 texels: 482 x 482 plain (36 to a layout), 486 x 486 as a map (one to a layout);
    // small letters (8 x 8, 14 x 14 as maps) go in beside one.
    ASSERT_EQ(FontAtlas::GlyphWorkPerCall, 32L * 512 * 512);
    ASSERT_EQ(FontAtlas::DistanceMapTexelCost, 32);
    struct Case {
        std::string text;
        size_t letters;
        bool distanceField;
        int layouts;
        size_t mostALayout;
    };
    const Case cases[] = {
        {"5678", 4, true, 4, 1},  {"a5bc", 4, true, 1, 4},
        {"abc", 3, true, 1, 3},   {pageGlyphs(80), 80, false, 3, 36},
        {"5678", 4, false, 1, 4}, {"abc", 3, false, 1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.letters) +
                     (c.distanceField ? " letters, distance field" : " letters, plain"));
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
            // Every layout adds what it rendered, and no more than its work allows.
            const size_t now = label->quadCountAsLaidOut();
            EXPECT_GT(now, quads);
            EXPECT_LE(now, quads + c.mostALayout);
            quads = now;
        } while (label->dirty() && layouts < 10);
        EXPECT_EQ(layouts, c.layouts);
        EXPECT_EQ(quads, c.letters);
        const std::string text = log.take();
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), c.layouts > 1 ? 1 : 0) << text;
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
        FontAtlasCache::purgeCachedData();
    }
}

TEST_F(LabelBoundsTest, TheAtlasesOfAFontShareOnePageBound)
{
    // 32 MiB of pages for one font file: 128 pages of one byte a texel, 64 with an outline (two
    // bytes). The page-sized glyphs take a page each at 15, 16 and 17 pixels, with or without an
    // outline of 2; "a" ends each text to show the advances kept. It goes in first, beside the first
    // of them, except at 17 pixels, where they fill their pages' width.
    ASSERT_EQ(FontAtlas::MaxFontPageBytes, 32u << 20);
    struct Label {
        float size;
        int outline;
        int pages;
        int quads;
        bool leftOut;
    };
    struct Case {
        const char* name;
        std::vector<Label> labels;
    };
    const Case cases[] = {
        {"one plain atlas", {{16.0f, 0, 80, 81, false}}},
        {"one outlined atlas", {{16.0f, 2, 64, 65, true}}},
        {"two plain sizes", {{16.0f, 0, 80, 81, false}, {17.0f, 0, 48, 48, true}}},
        {"plain and outlined", {{16.0f, 0, 80, 81, false}, {16.0f, 2, 24, 25, true}}},
        {"three plain sizes", {{15.0f, 0, 80, 81, false}, {16.0f, 0, 48, 49, true}, {17.0f, 0, 0, 0, true}}},
    };
    const std::string font = largeGlyphsPath();
    const std::string text = pageGlyphs(80) + "a";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<labelstest::LabelProbe*> shown;
        size_t bytes = 0;
        for (const Label& l : c.labels) {
            SCOPED_TRACE(l.size);
            test::LogCapture log;
            labelstest::LabelProbe* label = labelstest::LabelProbe::make();
            shown.push_back(label);
            TTFConfig config(font, l.size);
            config.outlineSize = l.outline;
            ASSERT_TRUE(label->setTTFConfig(config));
            label->setString(text);
            int layouts = 0;
            do {
                label->updateContent();
                ++layouts;
            } while (label->dirty() && layouts < 10);
            EXPECT_FALSE(label->dirty());
            EXPECT_EQ(label->getFontAtlas()->getNumPages(), l.pages);
            bytes += static_cast<size_t>(l.pages) * 512 * 512 * (l.outline > 0 ? 2 : 1);
            EXPECT_EQ(FontAtlas::getPageBytesOfFont(font), bytes);
            if (l.pages > 0) {
                EXPECT_EQ(label->quadCountAsLaidOut(), static_cast<size_t>(l.quads));
                // "a" comes after the advances of all 80, those left out too.
                EXPECT_GE(label->placement(80).positionX - label->placement(0).positionX,
                          79.0f * l.size * 30.0f);
            }
            const std::string lines = log.take();
            EXPECT_EQ(lines.find("the atlases of this font hold at most 32 MiB of pages") !=
                          std::string::npos,
                      l.leftOut)
                << lines;
        }
        // What the first label's atlas held goes back with it, and a new one has room again.
        const size_t firstBytes =
            static_cast<size_t>(c.labels[0].pages) * 512 * 512 * (c.labels[0].outline > 0 ? 2 : 1);
        engine::Scene* holder = engine::Scene::create();
        for (size_t i = 1; i < shown.size(); ++i)
            holder->addChild(shown[i]);
        holder->retain();
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
        EXPECT_EQ(FontAtlas::getPageBytesOfFont(font), bytes - firstBytes);
        holder->release();
        EXPECT_EQ(FontAtlas::getPageBytesOfFont(font), 0u);
        FontAtlasCache::purgeCachedData();
    }
}

// A face with glyphs for every printable ASCII character and Latin-1's capitals.
constexpr const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The 94 printable ASCII characters and six accented capitals: 100 glyphs, in four lines.
std::string hundredGlyphTitle()
{
    std::string text;
    for (char c = 33; c < 127; ++c) {
        text += c;
        if ((c - 32) % 25 == 0)
            text += '\n';
    }
    return text + "\xC3\x80\xC3\x81\xC3\x82\xC3\x83\xC3\x84\xC3\x85";
}

TEST_F(LabelBoundsTest, ATitleOfNewGlyphsAtOrdinarySizesIsWholeOnItsFirstFrame)
{
    // Each label's atlas is new: the first frame renders all 100 glyphs or shows fewer pixels than
    // the frames after it. Drawn scaled down to fit the view.
    struct Case {
        const char* name;
        float size;
        int outline;
        bool distanceField;
        float scale;
    };
    const Case cases[] = {
        {"plain, 200 px", 200.0f, 0, false, 0.15f},
        {"outlined, 200 px", 200.0f, 3, false, 0.15f},
        {"plain, 120 px", 120.0f, 0, false, 0.25f},
        {"distance field, 48 px", 48.0f, 0, true, 0.6f},
    };
    const std::string title = hundredGlyphTitle();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TTFConfig config(kDejaVuSans, c.size);
        config.outlineSize = c.outline;
        config.distanceFieldEnabled = c.distanceField;
        Label* label = Label::createWithTTF(config, title);
        ASSERT_NE(label, nullptr);
        label->setScale(c.scale);
        label->setPosition(engine::Vec2(240.0f, 160.0f));
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(label);
        scene->retain();
        const int first = labelstest::countWhere(showFrames(scene, 1), [](const labelstest::Pixel& p) {
            return std::max({p[0], p[1], p[2]}) > 24;
        });
        const int later = labelstest::countWhere(showFrames(scene, 2), [](const labelstest::Pixel& p) {
            return std::max({p[0], p[1], p[2]}) > 24;
        });
        EXPECT_GT(later, 2000);
        EXPECT_EQ(first, later);
        scene->release();
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
        FontAtlasCache::purgeCachedData();
    }
}

TEST_F(LabelBoundsTest, SixtySizesOfAFontStayInItsBoundAndGoBackWithTheirLabels)
{
    // Sixty labels of one font at sixty large sizes: their pages together stay within the font's
    // bound (without it they take some 900), the CPU buffers between frames are a row each, and
    // the textures and buffers go with the labels.
    const std::string text = hundredGlyphTitle();
    const size_t texturesBefore = engine::liveGLObjects().textures;
    const size_t buffersBefore = FontAtlas::getLiveBufferBytes();
    engine::Scene* scene = engine::Scene::create();
    std::vector<Label*> labels;
    for (int i = 0; i < 60; ++i) {
        Label* label =
            Label::createWithTTF(TTFConfig(kDejaVuSans, 100.0f + 4.0f * static_cast<float>(i)), text);
        ASSERT_NE(label, nullptr);
        label->setScale(0.05f);
        label->setPosition(engine::Vec2(240.0f, 160.0f));
        scene->addChild(label);
        labels.push_back(label);
    }
    scene->retain();
    {
        test::LogCapture log;
        showFrames(scene, 2);
    }
    const size_t pageBytes = 512u * 512u;
    int pages = 0;
    for (Label* label : labels)
        pages += label->getFontAtlas()->getNumPages();
    EXPECT_EQ(FontAtlas::getPageBytesOfFont(kDejaVuSans), static_cast<size_t>(pages) * pageBytes);
    EXPECT_LE(FontAtlas::getPageBytesOfFont(kDejaVuSans), FontAtlas::MaxFontPageBytes);
    EXPECT_GE(FontAtlas::getPageBytesOfFont(kDejaVuSans), FontAtlas::MaxFontPageBytes - pageBytes);
    EXPECT_EQ(engine::liveGLObjects().textures, texturesBefore + static_cast<size_t>(pages));
    // A row of the largest size is some 400 texels high: less than a page an atlas.
    EXPECT_LT(FontAtlas::getLiveBufferBytes() - buffersBefore, 60u * pageBytes);
    labels.clear();
    scene->release();
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_EQ(FontAtlas::getPageBytesOfFont(kDejaVuSans), 0u);
    EXPECT_EQ(FontAtlas::getLiveBufferBytes(), buffersBefore);
    EXPECT_EQ(engine::liveGLObjects().textures, texturesBefore);
    EXPECT_EQ(FontAtlasCache::getCachedCount(), 0u);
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
