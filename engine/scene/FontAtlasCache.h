// engine::FontAtlasCache: shares font atlases between labels by a text key made of the font's
// file, size and style, and counts their users through the atlases' reference counts. An atlas
// enters the cache with the one reference it was created with, which belongs to its first user;
// every successful lookup hands the caller one reference to give back with releaseFontAtlas.
// Also TTFConfig, the TrueType configuration record of labels. Main thread only.
#pragma once

#include <string>

#include "foundation/math/Vec2.h"
#include "scene/FontFreeType.h"

namespace engine {

class FontAtlas;
class Texture2D;

struct TTFConfig {
    std::string fontFilePath;
    float fontSize;
    GlyphSet glyphs;
    // Not owned; read when the atlas is made.
    const char* customGlyphs;
    bool distanceFieldEnabled;
    int outlineSize;
    bool italics;
    bool bold;
    bool underline;
    bool strikethrough;

    TTFConfig(const std::string& filePath = "", float size = 12.0f, GlyphSet glyphSet = GlyphSet::DYNAMIC,
              const char* customGlyphCollection = nullptr, bool useDistanceField = false, int outline = 0,
              bool useItalics = false, bool useBold = false, bool useUnderline = false,
              bool useStrikethrough = false)
        : fontFilePath(filePath), fontSize(size), glyphs(glyphSet), customGlyphs(customGlyphCollection),
          distanceFieldEnabled(useDistanceField), outlineSize(outline), italics(useItalics), bold(useBold),
          underline(useUnderline), strikethrough(useStrikethrough)
    {
    }
};

class FontAtlasCache {
public:
    // Each returns the shared atlas (one reference for the caller) or null.
    static FontAtlas* getFontAtlasTTF(const TTFConfig* config);
    static FontAtlas* getFontAtlasFNT(const std::string& fontFileName, const Vec2& imageOffset = Vec2::ZERO);
    static FontAtlas* getFontAtlasCharMap(const std::string& plistFile);
    static FontAtlas* getFontAtlasCharMap(Texture2D* texture, int itemWidth, int itemHeight,
                                          int startCharMap);
    static FontAtlas* getFontAtlasCharMap(const std::string& charMapFile, int itemWidth, int itemHeight,
                                          int startCharMap);

    // Gives one reference back; the last holder's also erases the entry. False for null and for
    // an atlas the cache does not hold (nothing is released then).
    static bool releaseFontAtlas(FontAtlas* atlas);

    // Purges the pages of every cached atlas (their labels take new atlases) and forgets them
    // all; the atlases stay with their users.
    static void purgeCachedData();
    static void purgeAll() { purgeCachedData(); }

    // The key an atlas is cached under (exposed for the tests of the key forms).
    static std::string keyForTTF(const TTFConfig& config);
    static std::string keyForFNT(const std::string& fontFileName, const Vec2& imageOffset);
    // Whether an atlas is cached under the key.
    static bool isCached(const std::string& key);
    static size_t getCachedCount();

private:
    FontAtlasCache() = delete;
};

} // namespace engine
