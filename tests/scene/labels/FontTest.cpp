// The TrueType back end and the glyph atlas: glyph metrics, kerning, the shared font files,
// outlines, distance fields, the page layout of rendered glyphs (and a new page when one is
// full), and the atlas cache's keys, sharing and freeing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "LabelsTestSupport.h"
#include "director/Director.h"
#include "scene/FontAtlas.h"
#include "scene/FontAtlasCache.h"
#include "scene/FontFreeType.h"

namespace {

using engine::FontAtlas;
using engine::FontAtlasCache;
using engine::FontFreeType;
using engine::GlyphSet;
using engine::LetterDefinition;
using engine::Rect;
using engine::TTFConfig;
using labelstest::ttfPath;

class FontTest : public labelstest::LabelGLTest {};

// A font that frees itself: create() hands over its creation reference.
struct OwnedFont {
    explicit OwnedFont(FontFreeType* f) : font(f) {}
    ~OwnedFont()
    {
        if (font)
            font->release();
    }
    FontFreeType* font;
};

TEST_F(FontTest, GlyphBitmapsHaveTheFontsGeometry)
{
    OwnedFont owned(FontFreeType::create(ttfPath(), 20.0f, GlyphSet::DYNAMIC, nullptr, false, 0));
    FontFreeType* font = owned.font;
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->getFontMaxHeight(), 20);
    EXPECT_EQ(font->getFontAscender(), 16);

    struct Case {
        char16_t code;
        Rect rect;
        long bitmapW, bitmapH;
        int advance;
        bool hasBitmap;
    };
    const Case cases[] = {
        {u'H', Rect(2, -14, 10, 14), 10, 14, 14, true}, {u'I', Rect(2, -14, 4, 14), 4, 14, 8, true},
        {u'g', Rect(2, -10, 8, 14), 8, 14, 12, true},   {u'\u4E00', Rect(2, -16, 16, 16), 16, 16, 20, true},
        {u' ', Rect(0, 0, 0, 0), 0, 0, 6, false},
    };
    for (const Case& c : cases) {
        long w = -1;
        long h = -1;
        Rect rect;
        int advance = -1;
        unsigned char* bitmap = font->getGlyphBitmap(c.code, w, h, rect, advance);
        EXPECT_EQ(bitmap != nullptr && w > 0, c.hasBitmap) << static_cast<int>(c.code);
        EXPECT_EQ(w, c.bitmapW) << static_cast<int>(c.code);
        EXPECT_EQ(h, c.bitmapH) << static_cast<int>(c.code);
        EXPECT_TRUE(rect.equals(c.rect))
            << static_cast<int>(c.code) << ": " << rect.origin.x << "," << rect.origin.y << " "
            << rect.size.width << "x" << rect.size.height;
        EXPECT_EQ(advance, c.advance) << static_cast<int>(c.code);
    }
}

TEST_F(FontTest, KerningArrayHasOneEntryPerUnit)
{
    OwnedFont owned(FontFreeType::create(ttfPath(), 20.0f, GlyphSet::DYNAMIC, nullptr, false, 0));
    ASSERT_NE(owned.font, nullptr);
    // Entry k is the pair (k - 1, k): only A then V is kerned. A surrogate pair is one letter:
    // the pair after it sits at the unit after its two, and its second unit's entry is 0. The
    // vector is the caller's: a longer one left from another text is cut to this text's units.
    const struct {
        std::u16string text;
        std::vector<int> kernings;
    } cases[] = {
        {u"AVAH", {0, -2, 0, 0}},
        {u"\U0001F600AV", {0, 0, 0, -2}},
        {u"AV\U0001F600V", {0, -2, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        std::vector<int> kernings(9, 5);
        ASSERT_TRUE(owned.font->getHorizontalKerningForTextUTF16(c.text, kernings));
        EXPECT_EQ(kernings, c.kernings) << c.text.size();
    }
    // From a unit on, the entries before it stay as given (9 here, which no pair gives) and the
    // first one written is the pair of the letter before it, a surrogate pair's first unit when
    // it is one. A start past what the vector holds starts from the first unit.
    labelstest::expectResumedKernings(owned.font, {
                                                      {u"AVAV", {9, 9, 5, 5}, 2, {9, 9, 0, -2}},
                                                      {u"AVAV", {9, 9, 9, 5}, 3, {9, 9, 9, -2}},
                                                      {u"AVAVA", {9, 9, 9}, 3, {9, 9, 9, -2, 0}},
                                                      {u"\U0001F600AV", {9, 9, 9, 5}, 3, {9, 9, 9, -2}},
                                                      {u"\U0001F600AV", {9, 9, 5, 5}, 2, {9, 9, 0, -2}},
                                                      {u"AVAV", {9}, 3, {0, -2, 0, -2}},
                                                  });
    std::vector<int> kernings(9, 5);

    EXPECT_FALSE(owned.font->getHorizontalKerningForTextUTF16(u"", kernings));
    EXPECT_TRUE(kernings.empty());
}

// Each font keeps the pairs it has read: two sizes of one face, alive together and asked in
// turn, give their own size's amounts on every reading, and a pair's order counts.
TEST_F(FontTest, KerningIsKeptPerFontAndSize)
{
    OwnedFont small(FontFreeType::create(ttfPath(), 20.0f, GlyphSet::DYNAMIC, nullptr, false, 0));
    OwnedFont large(FontFreeType::create(ttfPath(), 40.0f, GlyphSet::DYNAMIC, nullptr, false, 0));
    ASSERT_NE(small.font, nullptr);
    ASSERT_NE(large.font, nullptr);
    // A then V is -100 units of a 1000-unit em: -2 pixels at 20, -4 at 40. U+0416 has no glyph.
    const struct {
        FontFreeType* font;
        char32_t first, second;
        int amount;
    } cases[] = {
        {small.font, U'A', U'V', -2}, {large.font, U'A', U'V', -4}, {large.font, U'V', U'A', 0},
        {small.font, U'V', U'A', 0},  {small.font, U'A', U'H', 0},  {large.font, U'A', U'\u0416', 0},
    };
    for (int round = 0; round < 2; ++round)
        for (const auto& c : cases)
            EXPECT_EQ(c.font->getHorizontalKerningForChars(c.first, c.second), c.amount)
                << "round " << round << ": " << static_cast<int>(c.first) << "," << static_cast<int>(c.second)
                << " at " << c.font->getFontMaxHeight();

    std::vector<int> kernings;
    ASSERT_TRUE(large.font->getHorizontalKerningForTextUTF16(u"VAVA", kernings));
    EXPECT_EQ(kernings, (std::vector<int>{0, 0, -4, 0}));
}

TEST_F(FontTest, FontFileIsLoadedOnceForAllSizes)
{
    EXPECT_EQ(FontFreeType::getFontDataUseCount(ttfPath()), 0);
    FontFreeType* small = FontFreeType::create(ttfPath(), 12.0f, GlyphSet::DYNAMIC, nullptr, false, 0);
    FontFreeType* large = FontFreeType::create(ttfPath(), 40.0f, GlyphSet::DYNAMIC, nullptr, false, 0);
    ASSERT_NE(small, nullptr);
    ASSERT_NE(large, nullptr);
    EXPECT_EQ(FontFreeType::getFontDataUseCount(ttfPath()), 2);
    EXPECT_EQ(large->getFontMaxHeight(), 40);
    small->release();
    EXPECT_EQ(FontFreeType::getFontDataUseCount(ttfPath()), 1);
    large->release();
    EXPECT_EQ(FontFreeType::getFontDataUseCount(ttfPath()), 0);
}

TEST_F(FontTest, FilesThatAreNoFontsAreRefusedWithOneLogLine)
{
    const test::TempDir dir;
    const std::string notAFont = dir.write("notafont.ttf", "this is plain text, not a font");
    for (const std::string& path : {notAFont, dir.file("missing.ttf")}) {
        test::LogCapture log;
        EXPECT_EQ(FontFreeType::create(path, 20.0f, GlyphSet::DYNAMIC, nullptr, false, 0), nullptr) << path;
        EXPECT_GE(log.lineCount(), 1) << path;
        EXPECT_EQ(FontFreeType::getFontDataUseCount(path), 0) << path;
    }
    const TTFConfig config(notAFont, 20.0f);
    EXPECT_EQ(FontAtlasCache::getFontAtlasTTF(&config), nullptr);
    EXPECT_FALSE(FontAtlasCache::isCached(FontAtlasCache::keyForTTF(config)));
}

TEST_F(FontTest, OutlinedGlyphsCarryTheOutlineInTheFirstChannel)
{
    OwnedFont owned(FontFreeType::create(ttfPath(), 20.0f, GlyphSet::DYNAMIC, nullptr, false, 2));
    ASSERT_NE(owned.font, nullptr);
    EXPECT_EQ(owned.font->getStrokerRadius(), 2 * 64);
    EXPECT_FLOAT_EQ(owned.font->getOutlineSize(), 2.0f);

    long w = 0;
    long h = 0;
    Rect rect;
    int advance = 0;
    unsigned char* image = owned.font->getGlyphBitmap(u'H', w, h, rect, advance);
    ASSERT_NE(image, nullptr);
    // The 10 x 14 box grows by the 2-pixel stroke on every side.
    EXPECT_EQ(w, 14);
    EXPECT_EQ(h, 18);
    EXPECT_EQ(advance, 14);
    auto texel = [&](long x, long y, int channel) { return image[(y * w + x) * 2 + channel]; };
    // Inside the glyph: glyph coverage; in the ring around it: outline only.
    EXPECT_EQ(texel(7, 9, 1), 255);
    EXPECT_EQ(texel(0, 9, 1), 0);
    EXPECT_GT(texel(0, 9, 0), 128);
    EXPECT_GT(texel(7, 0, 0), 128);
    EXPECT_EQ(texel(7, 0, 1), 0);
    // The caller owns an outlined bitmap; rendering it into a page frees it.
    std::vector<unsigned char> page(FontAtlas::CacheTextureWidth * FontAtlas::CacheTextureHeight * 2, 0);
    owned.font->renderCharAt(page.data(), 1, 1, image, w, h);
    EXPECT_EQ(page[((1 + 9) * FontAtlas::CacheTextureWidth + 1 + 7) * 2 + 1], 255);

    // A stroke wider than the glyph's left bearing reaches left of the pen: the box still grows
    // by the stroke on every side.
    OwnedFont wide(FontFreeType::create(ttfPath(), 20.0f, GlyphSet::DYNAMIC, nullptr, false, 5));
    ASSERT_NE(wide.font, nullptr);
    unsigned char* wideImage = wide.font->getGlyphBitmap(u'H', w, h, rect, advance);
    ASSERT_NE(wideImage, nullptr);
    EXPECT_EQ(w, 20);
    EXPECT_EQ(h, 24);
    EXPECT_LT(rect.origin.x, 0.0f);
    delete[] wideImage;

    // The stroke is given in points: at a content scale of 2 it is 4 pixels (256 in 26.6).
    engine::Director* director = engine::Director::getInstance();
    const float oldScale = director->getContentScaleFactor();
    director->setContentScaleFactor(2.0f);
    OwnedFont scaled(FontFreeType::create(ttfPath(), 20.0f, GlyphSet::DYNAMIC, nullptr, false, 2));
    director->setContentScaleFactor(oldScale);
    ASSERT_NE(scaled.font, nullptr);
    EXPECT_EQ(scaled.font->getStrokerRadius(), 256);

    // An outlined font's atlas is the stroke taller on each side and keeps two bytes a texel;
    // a plain one keeps one.
    TTFConfig outlined(ttfPath(), 20.0f);
    outlined.outlineSize = 2;
    TTFConfig plain(ttfPath(), 20.0f);
    for (const TTFConfig* config : {&outlined, &plain}) {
        SCOPED_TRACE(config->outlineSize);
        FontAtlas* atlas = FontAtlasCache::getFontAtlasTTF(config);
        ASSERT_NE(atlas, nullptr);
        EXPECT_FLOAT_EQ(atlas->getLineHeight(), 20.0f + 2.0f * config->outlineSize);
        ASSERT_NE(atlas->getTexture(0), nullptr);
        EXPECT_EQ(atlas->getTexture(0)->getPixelFormat(), config->outlineSize > 0
                                                              ? engine::Texture2D::PixelFormat::AI88
                                                              : engine::Texture2D::PixelFormat::A8);
        FontAtlasCache::releaseFontAtlas(atlas);
    }
}

TEST_F(FontTest, DistanceMapOfASolidBlock)
{
    // A 10 x 12 block of full coverage gets a 3-texel margin on each side: 16 x 18.
    const std::vector<unsigned char> block(10 * 12, 255);
    unsigned char* map = FontFreeType::makeDistanceMap(block.data(), 10, 12);
    ASSERT_NE(map, nullptr);
    const int w = 16;
    auto at = [&](int x, int y) { return static_cast<int>(map[y * w + x]); };
    // Half a texel from the edge on either side: 128 -+ 8.
    EXPECT_NEAR(at(2, 9), 120, 1);
    EXPECT_NEAR(at(3, 9), 136, 1);
    // Deep inside and far outside the edge the field keeps growing apart.
    EXPECT_GT(at(8, 9), at(4, 9));
    EXPECT_LT(at(0, 9), at(1, 9));
    EXPECT_NEAR(at(0, 9), 128 - 16 * 2.5, 1);
    // Diagonally the covered corner texel's edge lies sqrt(0.5) from its centre.
    EXPECT_NEAR(at(0, 0), 128 - 16 * (std::sqrt(18.0) - std::sqrt(0.5)), 1);
    delete[] map;
}

// A disc whose coverage falls off over two texels is the same seen from every side: its field is
// exactly the same mirrored left to right, top to bottom and across the diagonal. Partly covered texels
// take their edge from the local gradient, so a neighbour read from the wrong place in it breaks
// the symmetry.
TEST_F(FontTest, DistanceMapOfASoftDiscKeepsItsSymmetry)
{
    const int side = 10;
    std::vector<unsigned char> disc(side * side);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const double r = std::hypot(x - 4.5, y - 4.5);
            disc[y * side + x] =
                static_cast<unsigned char>(std::lround(255 * std::clamp((4.5 - r) / 2, 0.0, 1.0)));
        }
    }
    unsigned char* map = FontFreeType::makeDistanceMap(disc.data(), side, side);
    ASSERT_NE(map, nullptr);
    const int w = side + 6;
    auto at = [&](int x, int y) { return static_cast<int>(map[y * w + x]); };
    for (int y = 0; y < w; ++y) {
        for (int x = 0; x < w; ++x) {
            SCOPED_TRACE(testing::Message() << "(" << x << ", " << y << ")");
            EXPECT_EQ(at(w - 1 - x, y), at(x, y));
            EXPECT_EQ(at(x, w - 1 - y), at(x, y));
            EXPECT_EQ(at(y, x), at(x, y));
        }
    }
    delete[] map;
}

TEST_F(FontTest, AtlasPlacesGlyphsInRowsWithTheirMargins)
{
    const TTFConfig config(ttfPath(), 20.0f);
    FontAtlas* atlas = FontAtlasCache::getFontAtlasTTF(&config);
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(atlas->getNumPages(), 1);
    EXPECT_FLOAT_EQ(atlas->getLineHeight(), 20.0f);
    ASSERT_TRUE(atlas->prepareLetterDefinitions(u"HI \u200B"));

    // Definitions are made in character order: space, H, I, U+200B.
    LetterDefinition h;
    ASSERT_TRUE(atlas->getLetterDefinitionForChar(u'H', h));
    EXPECT_FLOAT_EQ(h.width, 12.0f); // 10 + the 2-texel edge
    EXPECT_FLOAT_EQ(h.height, 16.0f);
    EXPECT_FLOAT_EQ(h.offsetX, 1.0f); // bearing 2 less the 1-texel edge
    EXPECT_FLOAT_EQ(h.offsetY, 1.0f); // ascender 16 - 14 - 1
    EXPECT_EQ(h.xAdvance, 14);
    EXPECT_EQ(h.textureID, 0);
    // The space was first and took one texel of the row.
    EXPECT_FLOAT_EQ(h.U, 1.0f);
    EXPECT_FLOAT_EQ(h.V, 0.0f);

    LetterDefinition i;
    ASSERT_TRUE(atlas->getLetterDefinitionForChar(u'I', i));
    EXPECT_FLOAT_EQ(i.U, h.U + h.width + 1.0f);
    EXPECT_FLOAT_EQ(i.width, 6.0f);

    LetterDefinition space;
    EXPECT_TRUE(atlas->getLetterDefinitionForChar(u' ', space));
    EXPECT_FLOAT_EQ(space.width, 0.0f);
    EXPECT_EQ(space.xAdvance, 6);

    LetterDefinition nothing;
    EXPECT_FALSE(atlas->getLetterDefinitionForChar(u'\u200B', nothing));
    EXPECT_FALSE(atlas->getLetterDefinitionForChar(u'x', nothing)); // not prepared

    // From a unit on, the characters before it are not looked at.
    ASSERT_TRUE(atlas->prepareLetterDefinitions(u"xAB", 1));
    EXPECT_FALSE(atlas->getLetterDefinitionForChar(u'x', nothing));
    EXPECT_TRUE(atlas->getLetterDefinitionForChar(u'A', nothing));
    EXPECT_TRUE(atlas->getLetterDefinitionForChar(u'B', nothing));

    EXPECT_TRUE(FontAtlasCache::releaseFontAtlas(atlas));
}

// Codes below 128 are found without hashing: every way the definitions change (a glyph made, the
// whole set swapped for a scaled copy and back, a purge) must reach those lookups as it reaches
// the map's.
TEST_F(FontTest, LetterLookupsFollowEveryChangeOfTheDefinitions)
{
    const TTFConfig config(ttfPath(), 23.0f);
    FontAtlas* atlas = FontAtlasCache::getFontAtlasTTF(&config);
    ASSERT_NE(atlas, nullptr);
    ASSERT_TRUE(atlas->prepareLetterDefinitions(u"H\u00E9\u4E00"));
    EXPECT_EQ(atlas->findLetterDefinition(u'x'), nullptr); // not prepared
    const char32_t codes[] = {U'H', U'\u00E9', U'\u4E00'};
    for (char32_t code : codes) {
        EXPECT_EQ(atlas->findLetterDefinition(code), &atlas->getLetterDefinitions().at(code))
            << static_cast<unsigned>(code);
    }
    // Made after the first ones: found as well.
    ASSERT_TRUE(atlas->prepareLetterDefinitions(u"x"));
    EXPECT_EQ(atlas->findLetterDefinition(u'x'), &atlas->getLetterDefinitions().at(U'x'));

    // Swapped for a copy with other widths, each code finds the copy's, then the first again.
    FontAtlas::LetterDefinitionMap original = atlas->getLetterDefinitions();
    FontAtlas::LetterDefinitionMap copy = original;
    for (auto& entry : copy)
        entry.second.width += 100.0f;
    atlas->swapLetterDefinitions(copy);
    for (char32_t code : codes) {
        const LetterDefinition* found = atlas->findLetterDefinition(code);
        ASSERT_NE(found, nullptr) << static_cast<unsigned>(code);
        EXPECT_FLOAT_EQ(found->width, original.at(code).width + 100.0f) << static_cast<unsigned>(code);
    }
    atlas->swapLetterDefinitions(copy);
    for (char32_t code : codes) {
        const LetterDefinition* found = atlas->findLetterDefinition(code);
        ASSERT_NE(found, nullptr) << static_cast<unsigned>(code);
        EXPECT_FLOAT_EQ(found->width, original.at(code).width) << static_cast<unsigned>(code);
    }

    // A purge leaves nothing to find; the holder then lets the atlas go itself.
    FontAtlasCache::purgeCachedData();
    for (char32_t code : codes)
        EXPECT_EQ(atlas->findLetterDefinition(code), nullptr) << static_cast<unsigned>(code);
    EXPECT_EQ(atlas->findLetterDefinition(u'x'), nullptr);
    atlas->release();
}

TEST_F(FontTest, AFullPageStartsTheNextOne)
{
    // At 160 pixels the lowercase boxes are 64 x 80 texels: four rows of seven fill a page.
    const TTFConfig config(ttfPath(), 160.0f);
    FontAtlas* atlas = FontAtlasCache::getFontAtlasTTF(&config);
    ASSERT_NE(atlas, nullptr);
    ASSERT_TRUE(atlas->prepareLetterDefinitions(u"abcdefghijklmnopqrstuvwxyz0123456789"));
    EXPECT_EQ(atlas->getNumPages(), 2);
    ASSERT_NE(atlas->getTexture(1), nullptr);

    LetterDefinition first;
    LetterDefinition last;
    ASSERT_TRUE(atlas->getLetterDefinitionForChar(u'0', first));
    ASSERT_TRUE(atlas->getLetterDefinitionForChar(u'z', last));
    EXPECT_EQ(first.textureID, 0);
    EXPECT_FLOAT_EQ(first.U, 0.0f);
    EXPECT_FLOAT_EQ(first.V, 0.0f);
    EXPECT_EQ(last.textureID, 1);
    // Page 1 starts again at its top-left corner.
    LetterDefinition definition;
    bool sawOrigin = false;
    for (char16_t c = u'a'; c <= u'z'; ++c)
        if (atlas->getLetterDefinitionForChar(c, definition) && definition.textureID == 1)
            sawOrigin = sawOrigin || (definition.U == 0.0f && definition.V == 0.0f);
    EXPECT_TRUE(sawOrigin);
    EXPECT_TRUE(FontAtlasCache::releaseFontAtlas(atlas));
}

TEST_F(FontTest, PreparedGlyphSetsAreRenderedWhenTheAtlasIsMade)
{
    struct Case {
        GlyphSet set;
        const char* custom;
        size_t count;
    };
    const Case cases[] = {
        {GlyphSet::DYNAMIC, nullptr, 0},
        {GlyphSet::PRINTABLE_ASCII, nullptr, 95},
        {GlyphSet::ASCII_LATIN1, nullptr, 189},
        {GlyphSet::CUSTOM, "HI\u4E00", 3},
    };
    for (const Case& c : cases) {
        TTFConfig config(ttfPath(), 18.0f, c.set, c.custom);
        FontAtlas* atlas = FontAtlasCache::getFontAtlasTTF(&config);
        ASSERT_NE(atlas, nullptr);
        EXPECT_EQ(atlas->getLetterDefinitions().size(), c.count) << static_cast<int>(c.set);
        FontAtlasCache::releaseFontAtlas(atlas);
        FontAtlasCache::purgeCachedData();
    }
}

TEST_F(FontTest, DistanceFieldAtlasesKeepAMarginAroundEachGlyph)
{
    TTFConfig config(ttfPath(), 20.0f);
    config.distanceFieldEnabled = true;
    FontAtlas* atlas = FontAtlasCache::getFontAtlasTTF(&config);
    ASSERT_NE(atlas, nullptr);
    ASSERT_TRUE(atlas->prepareLetterDefinitions(u"H"));
    LetterDefinition h;
    ASSERT_TRUE(atlas->getLetterDefinitionForChar(u'H', h));
    EXPECT_FLOAT_EQ(h.width, 10.0f + 6.0f + 2.0f);
    EXPECT_FLOAT_EQ(h.offsetX, 2.0f - 3.0f - 1.0f);
    FontAtlasCache::releaseFontAtlas(atlas);
}

TEST_F(FontTest, CacheKeysShareAtlasesAndTheLastHolderErasesTheEntry)
{
    const std::string path = ttfPath();
    TTFConfig plain(path, 24.0f);
    EXPECT_EQ(FontAtlasCache::keyForTTF(plain), "24.00 0 " + path);
    TTFConfig field = plain;
    field.distanceFieldEnabled = true;
    EXPECT_EQ(FontAtlasCache::keyForTTF(field), "df 24.00 0 " + path);
    // An outline rules the distance field out, key and font alike.
    TTFConfig both = field;
    both.outlineSize = 2;
    EXPECT_EQ(FontAtlasCache::keyForTTF(both), "24.00 2 " + path);
    EXPECT_EQ(FontAtlasCache::keyForFNT("a.fnt", engine::Vec2(1.5f, -2.0f)), "1.50 -2.00 a.fnt");
    // Keys hold at most 254 characters: a name past that shares the key of its first ones.
    const engine::Vec2 offset(1.5f, -2.0f);
    const std::string name(243, 'f');
    EXPECT_EQ(FontAtlasCache::keyForFNT(name, offset), "1.50 -2.00 " + name);
    EXPECT_EQ(FontAtlasCache::keyForFNT(name + "g", offset), "1.50 -2.00 " + name);
    EXPECT_EQ(FontAtlasCache::keyForTTF(TTFConfig(name + "ghi", 24.0f)), "24.00 0 " + name + "ghi");
    EXPECT_EQ(FontAtlasCache::keyForTTF(TTFConfig(name + "ghij", 24.0f)), "24.00 0 " + name + "ghi");

    FontAtlas* first = FontAtlasCache::getFontAtlasTTF(&plain);
    FontAtlas* second = FontAtlasCache::getFontAtlasTTF(&plain);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->getReferenceCount(), 2u);

    FontAtlas* outlined = FontAtlasCache::getFontAtlasTTF(&both);
    ASSERT_NE(outlined, nullptr);
    auto* outlineFont = dynamic_cast<const FontFreeType*>(outlined->getFont());
    ASSERT_NE(outlineFont, nullptr);
    EXPECT_FALSE(outlineFont->isDistanceFieldEnabled());
    FontAtlasCache::releaseFontAtlas(outlined);

    const std::string key = FontAtlasCache::keyForTTF(plain);
    EXPECT_TRUE(FontAtlasCache::releaseFontAtlas(second));
    EXPECT_TRUE(FontAtlasCache::isCached(key));
    EXPECT_TRUE(FontAtlasCache::releaseFontAtlas(first));
    EXPECT_FALSE(FontAtlasCache::isCached(key));
    EXPECT_FALSE(FontAtlasCache::releaseFontAtlas(nullptr));
    EXPECT_EQ(FontAtlasCache::getCachedCount(), 0u);
}

TEST_F(FontTest, PurgingTheCacheMakesTheNextLookupBuildANewAtlas)
{
    const TTFConfig config(ttfPath(), 22.0f);
    FontAtlas* before = FontAtlasCache::getFontAtlasTTF(&config);
    ASSERT_NE(before, nullptr);
    before->prepareLetterDefinitions(u"HI");
    FontAtlasCache::purgeCachedData();
    EXPECT_FALSE(FontAtlasCache::isCached(FontAtlasCache::keyForTTF(config)));
    // The purged atlas lost its pages and glyphs; its holder still has it...
    EXPECT_EQ(before->getNumPages(), 0);
    EXPECT_TRUE(before->getLetterDefinitions().empty());
    // ...and can no longer give it back through the cache.
    EXPECT_FALSE(FontAtlasCache::releaseFontAtlas(before));

    FontAtlas* after = FontAtlasCache::getFontAtlasTTF(&config);
    ASSERT_NE(after, nullptr);
    EXPECT_NE(after, before);
    EXPECT_EQ(after->getNumPages(), 1);
    // A purged atlas used again starts a fresh first page.
    EXPECT_TRUE(before->prepareLetterDefinitions(u"H"));
    EXPECT_EQ(before->getNumPages(), 1);
    before->release();
    FontAtlasCache::releaseFontAtlas(after);
}

} // namespace
