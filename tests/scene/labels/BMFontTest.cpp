// The .fnt reader and FontFNT: text and binary files written by the fixture writer and a
// generator's two-page font, the cache of parsed files, the rejection of broken files (one log
// line each, nothing kept), page images resolved under the .fnt's own folder, and the atlas a
// bitmap font makes, one texture per page.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "LabelsTestSupport.h"
#include "director/Director.h"
#include "platform/FileUtils.h"
#include "scene/FontAtlas.h"
#include "scene/FontAtlasCache.h"
#include "scene/FontFNT.h"

namespace {

using engine::BMFontConfiguration;
using engine::FNTConfigLoadFile;
using engine::FontAtlas;
using engine::FontAtlasCache;
using engine::FontFNT;
using engine::LetterDefinition;
using labelstest::bmfontDir;

class BMFontTest : public labelstest::LabelGLTest {};

std::string bmReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST_F(BMFontTest, TextAndBinaryFormsReadTheSameFont)
{
    for (const char* name : {"test.fnt", "test_bin.fnt"}) {
        BMFontConfiguration* config = FNTConfigLoadFile(bmfontDir() + "/" + name);
        ASSERT_NE(config, nullptr) << name;
        EXPECT_EQ(config->getCommonHeight(), 16) << name;
        EXPECT_EQ(config->getFontSize(), 16) << name;
        EXPECT_EQ(config->getPadding().top, 1) << name;
        EXPECT_EQ(config->getPadding().right, 2) << name;
        EXPECT_EQ(config->getPadding().bottom, 3) << name;
        EXPECT_EQ(config->getPadding().left, 4) << name;
        EXPECT_EQ(config->getAtlasName(), bmfontDir() + "/page.png") << name;
        ASSERT_NE(config->getCharacterSet(), nullptr);
        EXPECT_EQ(*config->getCharacterSet(), (std::set<unsigned int>{32, 65, 66, 67})) << name;

        const auto& defs = config->getFontDefDictionary();
        ASSERT_EQ(defs.count(65), 1u) << name;
        const engine::BMFontCharDef& a = defs.at(65);
        EXPECT_EQ(a.charID, 65u);
        EXPECT_TRUE(a.rect.equals(engine::Rect(2, 3, 10, 12))) << name;
        EXPECT_EQ(a.xOffset, -1) << name;
        EXPECT_EQ(a.yOffset, 4) << name;
        EXPECT_EQ(a.xAdvance, 11) << name;
        EXPECT_EQ(config->getKerningAmount(65, 66), -2) << name;
        EXPECT_EQ(config->getKerningAmount(66, 65), 0) << name;
    }
    // The binary file's kerning block is 30 bytes: three pairs.
    BMFontConfiguration* binary = FNTConfigLoadFile(bmfontDir() + "/test_bin.fnt");
    ASSERT_NE(binary, nullptr);
    EXPECT_EQ(binary->getKerningDictionary().size(), 3u);
    EXPECT_EQ(binary->getKerningAmount(67, 65), 3);
}

TEST_F(BMFontTest, AFileIsParsedOncePerPath)
{
    const std::string path = bmfontDir() + "/test.fnt";
    BMFontConfiguration* first = FNTConfigLoadFile(path);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(FNTConfigLoadFile(path), first);
    EXPECT_EQ(FontFNT::getCachedConfigurationCount(), 1u);
    FontFNT::purgeCachedData();
    EXPECT_EQ(FontFNT::getCachedConfigurationCount(), 0u);
}

// A font in a folder of fonts naming its page in a folder of pictures: found while the game
// folder holding both is a search path, refused (one line) while it is not.
TEST_F(BMFontTest, PagesMayLieAnywhereUnderASearchPath)
{
    test::TempDir game;
    const std::string path = game.write(
        "fonts/f.fnt", "info face=\"f\" size=16\ncommon lineHeight=16 base=13 scaleW=64 scaleH=64 pages=1\n"
                       "page id=0 file=\"../art/f.png\"\nchars count=1\n"
                       "char id=65 x=0 y=0 width=8 height=8 xoffset=0 yoffset=0 xadvance=8 page=0 chnl=15\n");
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::vector<std::string> searchPaths = files->getSearchPaths();
    for (bool rooted : {false, true}) {
        SCOPED_TRACE(rooted ? "under a search path" : "under no search path");
        if (rooted)
            files->addSearchPath(game.path());
        test::LogCapture log;
        BMFontConfiguration* font = BMFontConfiguration::create(path);
        const std::string text = log.take();
        EXPECT_EQ(font != nullptr, rooted) << text;
        if (font) {
            EXPECT_EQ(font->getAtlasName(), game.file("art/f.png"));
        }
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), rooted ? 0 : 1) << text;
    }
    files->setSearchPaths(searchPaths);
}

TEST_F(BMFontTest, BrokenFilesAreRefusedWithOneLogLine)
{
    const test::TempDir dir;
    const struct {
        std::string path;
        const char* reason;
    } cases[] = {
        {bmfontDir() + "/bad_nopage.fnt", "no page"},
        {bmfontDir() + "/bad_negative.fnt", "negative"},
        {bmfontDir() + "/bad_escape.fnt", "refused"},
        {bmfontDir() + "/bad_bin_truncated.fnt", "past the end"},
        {bmfontDir() + "/bad_pagegap.fnt", "page ids leave a gap (3 pages)"},
        {bmfontDir() + "/bad_charpage.fnt", "a glyph lies on a page the file does not name (2 pages)"},
        {dir.write("page256.fnt", "info face=\"x\" size=16\npage id=256 file=\"page.png\"\n"), "page id 256"},
        {dir.write("nul.fnt", std::string("\0info face", 10)), "NUL"},
        {dir.write("empty.fnt", ""), "no data"},
        // 512 bytes before the newline: one past the longest line read.
        {dir.write("long.fnt", "info face=\"x\" size=16 " + std::string(512 - 22, 'x') + "\n"), "longer"},
        {dir.file("missing.fnt"), "no data"},
    };
    for (const auto& c : cases) {
        test::LogCapture log;
        EXPECT_EQ(BMFontConfiguration::create(c.path), nullptr) << c.path;
        const std::string text = log.take();
        EXPECT_NE(text.find(c.path), std::string::npos) << text;
        EXPECT_NE(text.find(c.reason), std::string::npos) << text;
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
        EXPECT_EQ(FNTConfigLoadFile(c.path), nullptr);
    }
    EXPECT_EQ(FontFNT::getCachedConfigurationCount(), 0u);
    EXPECT_EQ(FontFNT::create(bmfontDir() + "/bad_negative.fnt"), nullptr);
}

TEST_F(BMFontTest, LinesAreReadAsFarAsTheyGo)
{
    // Keys a line leaves out keep their values: the second info line changes neither size nor
    // padding, the cut char line and the kerning line without its second read as zeros.
    BMFontConfiguration* keys = FNTConfigLoadFile(bmfontDir() + "/missing_keys.fnt");
    ASSERT_NE(keys, nullptr);
    EXPECT_EQ(keys->getFontSize(), 16);
    EXPECT_EQ(keys->getCommonHeight(), 16);
    EXPECT_EQ(keys->getPadding().top, 1);
    EXPECT_EQ(keys->getPadding().right, 2);
    EXPECT_EQ(keys->getPadding().bottom, 0);
    EXPECT_EQ(keys->getPadding().left, 0);
    ASSERT_EQ(keys->getFontDefDictionary().count(68), 1u);
    const engine::BMFontCharDef& d = keys->getFontDefDictionary().at(68);
    EXPECT_TRUE(d.rect.equals(engine::Rect(40, 3, 10, 0)));
    EXPECT_EQ(d.xOffset, 0);
    EXPECT_EQ(d.xAdvance, 0);
    EXPECT_EQ(keys->getKerningAmount(65, 66), -2);
    EXPECT_EQ(keys->getKerningAmount(66, 0), 3);

    // A line of 511 bytes, the longest there may be, is read.
    const test::TempDir dir;
    std::string pair = "kerning first=65  second=67  amount=-5";
    pair.resize(511, ' ');
    BMFontConfiguration* longest =
        FNTConfigLoadFile(dir.write("longest.fnt", test::readFile(bmfontDir() + "/test.fnt") + pair + "\n"));
    ASSERT_NE(longest, nullptr);
    EXPECT_EQ(longest->getKerningAmount(65, 67), -5);

    // An id past 16 bits keeps its low ones: 65601 is A, in either form.
    for (const char* name : {"wide_charid.fnt", "wide_charid_bin.fnt"}) {
        SCOPED_TRACE(name);
        BMFontConfiguration* wide = FNTConfigLoadFile(bmfontDir() + "/" + name);
        ASSERT_NE(wide, nullptr);
        EXPECT_EQ(*wide->getCharacterSet(), (std::set<unsigned int>{32, 65, 66, 67}));
        EXPECT_TRUE(wide->getFontDefDictionary().at(65).rect.equals(engine::Rect(2, 3, 10, 12)));
    }

    // The last line naming a page wins; the names before it (a missing file, one outside the
    // folder) are never looked for, and a line without a quoted name names nothing.
    test::LogCapture log;
    BMFontConfiguration* twice = FNTConfigLoadFile(bmfontDir() + "/pages_twice.fnt");
    ASSERT_NE(twice, nullptr);
    EXPECT_EQ(twice->getPageFiles(), std::vector<std::string>{bmfontDir() + "/page.png"});
    EXPECT_EQ(twice->getAtlasName(), bmfontDir() + "/page.png");
    EXPECT_NE(FontFNT::create(bmfontDir() + "/pages_twice.fnt"), nullptr);
    EXPECT_EQ(log.take(), "");
}

TEST_F(BMFontTest, TextAfterTheLastNewlineIsNotRead)
{
    // The last line of this file is its kerning pair, with no newline after it.
    BMFontConfiguration* config = FNTConfigLoadFile(bmfontDir() + "/nonewline.fnt");
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->getKerningAmount(65, 66), 0);
    EXPECT_EQ(config->getFontDefDictionary().size(), 4u);
}

TEST_F(BMFontTest, GlyphsOnLaterPagesUseTheirOwnPageTexture)
{
    for (const char* name : {"pages.fnt", "pages_bin.fnt"}) {
        SCOPED_TRACE(name);
        BMFontConfiguration* config = FNTConfigLoadFile(bmfontDir() + "/" + name);
        ASSERT_NE(config, nullptr);
        EXPECT_EQ(config->getPageFiles(),
                  (std::vector<std::string>{bmfontDir() + "/pages_0.png", bmfontDir() + "/pages_1.png"}));
        EXPECT_EQ(config->getAtlasName(), bmfontDir() + "/pages_0.png");
        EXPECT_EQ(config->getFontDefDictionary().at(65).page, 0);
        EXPECT_EQ(config->getFontDefDictionary().at(66).page, 1);

        FontFNT* font = FontFNT::create(bmfontDir() + "/" + name);
        ASSERT_NE(font, nullptr);
        FontAtlas* atlas = font->createFontAtlas();
        ASSERT_NE(atlas, nullptr);
        EXPECT_EQ(atlas->getNumPages(), 2);
        ASSERT_NE(atlas->getTexture(1), nullptr);
        EXPECT_NE(atlas->getTexture(0), atlas->getTexture(1));
        engine::LetterDefinition b;
        ASSERT_TRUE(atlas->getLetterDefinitionForChar(u'B', b));
        EXPECT_EQ(b.textureID, 1);
        atlas->release();
    }
    // Every page must load: without the second one there is no font.
    const test::TempDir dir;
    const std::string fnt = dir.write("one/pages.fnt", bmReadFile(bmfontDir() + "/pages.fnt"));
    dir.write("one/pages_0.png", bmReadFile(bmfontDir() + "/pages_0.png"));
    test::LogCapture log;
    EXPECT_EQ(FontFNT::create(fnt), nullptr);
    EXPECT_NE(log.take().find(dir.file("one/pages_1.png")), std::string::npos);
}

TEST_F(BMFontTest, AGeneratorsTwoPageFontBatchesEachGlyphWithItsPage)
{
    // Written by a BMFont generator that spread eight letters over two 64 x 64 pages: C and A lie
    // on page 0, F and H on page 1, F at the same texels as C.
    labelstest::LabelProbe* label = labelstest::LabelProbe::make();
    ASSERT_TRUE(label->setBMFontFilePath(bmfontDir() + "/sdf_pages.fnt"));
    label->setString("CFAH");
    label->getContentSize();
    ASSERT_EQ(label->batchCount(), 2u);
    const std::vector<engine::VertexQuad> first = label->quads(0), second = label->quads(1);
    ASSERT_EQ(first.size(), 2u);
    ASSERT_EQ(second.size(), 2u);
    struct Corner {
        float u0, v0, u1, v1;
    };
    auto corners = [](const engine::VertexQuad& q) {
        return Corner{q.tl.texCoords.u, q.tl.texCoords.v, q.br.texCoords.u, q.br.texCoords.v};
    };
    const struct {
        const char* glyph;
        engine::VertexQuad quad;
        Corner expected; // the glyph's rect over its page's 64 x 64 texels
    } cases[] = {
        {"C", first[0], {0.0f, 0.0f, 18.0f / 64, 22.0f / 64}},
        {"A", first[1], {19.0f / 64, 0.0f, 39.0f / 64, 21.0f / 64}},
        {"F", second[0], {0.0f, 0.0f, 14.0f / 64, 21.0f / 64}},
        {"H", second[1], {0.0f, 22.0f / 64, 17.0f / 64, 43.0f / 64}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.glyph);
        const Corner got = corners(c.quad);
        EXPECT_NEAR(got.u0, c.expected.u0, 1e-4f);
        EXPECT_NEAR(got.v0, c.expected.v0, 1e-4f);
        EXPECT_NEAR(got.u1, c.expected.u1, 1e-4f);
        EXPECT_NEAR(got.v1, c.expected.v1, 1e-4f);
    }
}

TEST_F(BMFontTest, PageImagesAreFoundBesideTheFntFile)
{
    // The same font in a folder of its own: the page comes from there, not from where the
    // program runs or from the fixtures.
    const test::TempDir dir;
    const std::string fnt = dir.write("deep/fonts/copy.fnt", bmReadFile(bmfontDir() + "/test.fnt"));
    dir.write("deep/fonts/page.png", bmReadFile(bmfontDir() + "/page.png"));
    BMFontConfiguration* config = FNTConfigLoadFile(fnt);
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->getAtlasName(), dir.file("deep/fonts/page.png"));
    FontFNT* font = FontFNT::create(fnt);
    ASSERT_NE(font, nullptr);
    FontAtlas* atlas = font->createFontAtlas();
    ASSERT_NE(atlas, nullptr);
    ASSERT_NE(atlas->getTexture(0), nullptr);
    EXPECT_EQ(atlas->getTexture(0)->getPixelsWide(), 64);
    atlas->release();

    // A page that is not there: no font.
    const std::string lonely = dir.write("lonely/copy.fnt", bmReadFile(bmfontDir() + "/test.fnt"));
    EXPECT_EQ(FontFNT::create(lonely), nullptr);
}

TEST_F(BMFontTest, AtlasDefinitionsComeFromTheCharacterTable)
{
    FontAtlas* atlas = FontAtlasCache::getFontAtlasFNT(bmfontDir() + "/test.fnt", engine::Vec2(1.0f, 2.0f));
    ASSERT_NE(atlas, nullptr);
    EXPECT_FLOAT_EQ(atlas->getLineHeight(), 16.0f);
    EXPECT_EQ(atlas->getNumPages(), 1);
    LetterDefinition a;
    ASSERT_TRUE(atlas->getLetterDefinitionForChar(u'A', a));
    EXPECT_FLOAT_EQ(a.U, 3.0f);
    EXPECT_FLOAT_EQ(a.V, 5.0f);
    EXPECT_FLOAT_EQ(a.width, 10.0f);
    EXPECT_FLOAT_EQ(a.height, 12.0f);
    EXPECT_FLOAT_EQ(a.offsetX, -1.0f);
    EXPECT_FLOAT_EQ(a.offsetY, 4.0f);
    EXPECT_EQ(a.xAdvance, 11);
    LetterDefinition space;
    EXPECT_TRUE(atlas->getLetterDefinitionForChar(u' ', space));
    EXPECT_EQ(space.xAdvance, 6);

    std::vector<int> kernings;
    ASSERT_TRUE(atlas->getFont()->getHorizontalKerningForTextUTF16(u"ABC", kernings));
    EXPECT_EQ(kernings, (std::vector<int>{0, -2, 0}));
    // From a unit on: the entries before it stay as given (9, which no pair gives), the first
    // written is that unit's pair with the one before it; a start past the vector is from 0.
    labelstest::expectResumedKernings(atlas->getFont(), {
                                                            {u"CAB", {9, 9, 5}, 2, {9, 9, -2}},
                                                            {u"CABA", {9, 9}, 2, {9, 9, -2, 0}},
                                                            {u"ABAB", {9}, 3, {0, -2, 0, -2}},
                                                        });
    FontAtlasCache::releaseFontAtlas(atlas);

    // A font without kerning pairs has none to give.
    FontAtlas* plain = FontAtlasCache::getFontAtlasFNT(bmfontDir() + "/pages.fnt", engine::Vec2::ZERO);
    ASSERT_NE(plain, nullptr);
    std::vector<int> none{7};
    EXPECT_FALSE(plain->getFont()->getHorizontalKerningForTextUTF16(u"ABC", none));
    EXPECT_TRUE(none.empty());
    FontAtlasCache::releaseFontAtlas(plain);
}

TEST_F(BMFontTest, RectanglesAreDividedByTheContentScale)
{
    const test::TempDir dir;
    dir.write("page.png", bmReadFile(bmfontDir() + "/page.png"));
    const std::string fnt = dir.write("scaled.fnt", "info face=\"s\" size=32\n"
                                                    "common lineHeight=32\n"
                                                    "page id=0 file=\"page.png\"\n"
                                                    "char id=65 x=20 y=40 width=10 height=10 xoffset=0 "
                                                    "yoffset=0 xadvance=12 page=0 chnl=15\n");
    engine::Director* director = engine::Director::getInstance();
    const float oldScale = director->getContentScaleFactor();
    director->setContentScaleFactor(2.0f);
    FontAtlas* atlas = FontAtlasCache::getFontAtlasFNT(fnt, engine::Vec2(4.0f, 6.0f));
    director->setContentScaleFactor(oldScale);
    ASSERT_NE(atlas, nullptr);
    LetterDefinition a;
    ASSERT_TRUE(atlas->getLetterDefinitionForChar(u'A', a));
    // The offset is given in pixels too: (4, 6) is (2, 3) points.
    EXPECT_FLOAT_EQ(a.U, 12.0f);
    EXPECT_FLOAT_EQ(a.V, 23.0f);
    EXPECT_FLOAT_EQ(a.width, 5.0f);
    EXPECT_FLOAT_EQ(a.height, 5.0f);
    FontAtlasCache::releaseFontAtlas(atlas);
}

} // namespace
