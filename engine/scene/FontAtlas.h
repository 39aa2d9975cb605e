// engine::FontAtlas: the glyph pages of one font at one size and style, and one letter
// definition per UTF-16 unit saying where its glyph lies in which page. Bitmap and character-map
// fonts fill an atlas once from their image; TrueType fonts render new glyphs into 512 x 512
// pages as texts need them, row by row: a call that renders glyphs does so in a CPU-side page
// buffer it sends to the page texture (only the rows it touched) and frees as it returns, the
// atlas keeping between calls only the row still being filled. The pages of every atlas of one
// font file count against one bound (MaxFontPageBytes). Labels reach atlases only through
// FontAtlasCache. Main thread only.
#pragma once

#include <iconv.h>
#include <sys/types.h>

#include <array>
#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include "foundation/base/Ref.h"

namespace engine {

class Font;
class FontFreeType;
class Texture2D;

// Where one letter's glyph is. U, V, width and height are in points of the page; the offsets
// and the advance stay in font pixels (offsetY measured downward from the top of the line).
struct LetterDefinition {
    float U = 0.0f;
    float V = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    int textureID = 0;
    bool validDefinition = false;
    int xAdvance = 0;
};
static_assert(sizeof(LetterDefinition) == 36, "letter definitions are 36 bytes");

class FontAtlas : public Ref {
public:
    // Page size in texels; also the row stride of the page buffer.
    static constexpr int CacheTextureWidth = 512;
    static constexpr int CacheTextureHeight = 512;
    // Texels left free around every glyph in its page, and the distance field's margins on top.
    static constexpr int LetterEdgeExtend = 2;
    static constexpr int DistanceFieldMargin = 6;
    // The largest glyph bitmap side a page holds with its margins: a larger glyph cannot be drawn.
    static constexpr long largestGlyphSide(bool distanceField)
    {
        return CacheTextureWidth - LetterEdgeExtend - (distanceField ? DistanceFieldMargin : 0);
    }
    // The glyph work one prepareLetterDefinitions does, in texels with their margins: a plain or
    // outlined glyph costs its texels (a few nanoseconds each with its share of a page), a
    // distance map DistanceMapTexelCost times as many (about 0.3 microseconds a texel). Thirty-two
    // pages' worth of plain glyphs, some 15 ms at most: a title of a hundred new glyphs at 200
    // pixels is a quarter of it, while a crafted font's page-sized glyphs, or distance maps past
    // one page's worth, wait for the next call (see hasGlyphsToCome).
    static constexpr long GlyphWorkPerCall = 32L * CacheTextureWidth * CacheTextureHeight;
    static constexpr long DistanceMapTexelCost = 32;
    // The page textures of all atlases of one font file together (its sizes and kinds): 128 pages
    // of one byte a texel, 64 with an outline (two bytes a texel). Glyphs that would need a page
    // past it are left out, their advance kept; the bytes come back as atlases go.
    static constexpr size_t MaxFontPageBytes = 32u << 20;
    // Custom events of purgeTexturesAtlas; the atlas is the user data.
    static const char* const CMD_PURGE_FONTATLAS;
    static const char* const CMD_RESET_FONTATLAS;

    // Keyed by code point.
    using LetterDefinitionMap = std::unordered_map<char32_t, LetterDefinition>;

    // Retains the font. A TrueType font gets its first (empty) page at once, when its font file's
    // bound leaves room for it (otherwise at the first call that renders glyphs).
    explicit FontAtlas(Font& theFont);
    ~FontAtlas() override;

    void addLetterDefinition(char32_t code, const LetterDefinition& letterDefinition);
    // False when the character has no definition; otherwise copies it and returns its valid flag.
    bool getLetterDefinitionForChar(char32_t code, LetterDefinition& letterDefinition) const;
    // The character's definition, or null; valid until the definitions are next cleared or
    // swapped. Codes below DirectCodes are found without hashing.
    const LetterDefinition* findLetterDefinition(char32_t code) const
    {
        if (code < DirectCodes)
            return _directDefinitions[code];
        const auto found = _letterDefinitions.find(code);
        return found == _letterDefinitions.end() ? nullptr : &found->second;
    }

    // Renders the glyphs of `utf16String` that the atlas does not have yet (TrueType fonts only;
    // false for the others and when the font cannot map the characters). A surrogate pair is one
    // character; a lone surrogate is a character of its own.
    // Glyphs past GlyphWorkPerCall are left without a definition for a later call (the first
    // time with one log line); glyphs that would need a page past the font's MaxFontPageBytes are
    // defined with their advance and no quad (one log line per atlas). Only the characters from
    // unit `fromUnit` on (one that starts a character) are looked at.
    bool prepareLetterDefinitions(const std::u16string& utf16String, size_t fromUnit = 0);
    // Whether the last prepareLetterDefinitions left glyphs for a later call.
    bool hasGlyphsToCome() const { return _glyphsToCome; }

    const std::unordered_map<ssize_t, RefPtr<Texture2D>>& getTextures() const { return _atlasTextures; }
    // Retains the texture and stores it as page `slot`.
    void addTexture(Texture2D* texture, int slot);
    // Null for a page the atlas does not have.
    Texture2D* getTexture(int slot);
    int getNumPages() const { return static_cast<int>(_atlasTextures.size()); }

    // The bytes of page textures the TrueType atlases of font file `fontName` (as the font was
    // opened) hold together.
    static size_t getPageBytesOfFont(const std::string& fontName);
    // The bytes of CPU-side glyph buffers every TrueType atlas holds (the rows being filled).
    static size_t getLiveBufferBytes();

    float getLineHeight() const { return _lineHeight; }
    void setLineHeight(float newHeight) { _lineHeight = newHeight; }

    const Font* getFont() const { return _font; }
    Font* getFont() { return _font; }

    // TrueType atlases only: drops every page and definition and tells the labels through
    // CMD_PURGE_FONTATLAS, then CMD_RESET_FONTATLAS.
    void purgeTexturesAtlas();

    // Linear or nearest filtering of every page (and of the pages to come).
    void setAntiAliasTexParameters();
    void setAliasTexParameters();

    // Multiplies sizes, offsets and advances of every definition (not U and V).
    void scaleLetterDefinition(float scale);

    const LetterDefinitionMap& getLetterDefinitions() const { return _letterDefinitions; }
    // Exchanges the definitions with `other` (a label shrinking its text lays it out with scaled
    // copies).
    void swapLetterDefinitions(LetterDefinitionMap& other);

protected:
    void reinit();
    // A new page texture, zeroed, stored as textures[currentPage], when the font's bound leaves
    // room for it.
    bool makeCurrentPageTexture();
    // Sends rows [fromY, fromY + rows) of the page buffer to the current page texture.
    void uploadPageRows(int fromY, int rows);
    // The page buffer of one call: made zeroed with the row being filled put back in place, and
    // freed again with that row kept.
    bool openPageBuffer();
    void closePageBuffer();
    // The bytes of one page (texture or buffer).
    size_t pageBytes() const;
    // Character -> code for the font's encoding; empty when the encoding cannot be served.
    void conversionMap(const std::u32string& newChars, std::map<char32_t, unsigned int>& out);
    // The definition of `code`, made (zeroed) if it has none: every definition is made through it.
    LetterDefinition& defineLetter(char32_t code);
    void clearLetterDefinitions();

    std::unordered_map<ssize_t, RefPtr<Texture2D>> _atlasTextures;
    LetterDefinitionMap _letterDefinitions;
    // The codes a layout looks up three times a letter: where each one's entry of the map is
    // (entries stay put as the map grows), or null.
    static constexpr char32_t DirectCodes = 128;
    std::array<const LetterDefinition*, DirectCodes> _directDefinitions{};
    float _lineHeight = 0.0f;
    RefPtr<Font> _font;
    FontFreeType* _fontFreeType = nullptr;
    iconv_t _iconv = reinterpret_cast<iconv_t>(-1);
    bool _iconvTried = false;

    int _currentPage = 0;
    // Live only inside prepareLetterDefinitions; between calls the rows of the current row
    // (from _currentPageOrigY, _currLineHeight of them) wait in _rowBand.
    std::unique_ptr<unsigned char[]> _currentPageData;
    int _currentPageDataSize = 0;
    std::unique_ptr<unsigned char[]> _rowBand;
    size_t _rowBandBytes = 0;
    float _currentPageOrigX = 0.0f;
    float _currentPageOrigY = 0.0f;
    int _letterPadding = 0; // the distance margin
    int _letterEdgeExtend = LetterEdgeExtend;
    bool _glyphsToCome = false;
    bool _glyphsToComeLogged = false;
    bool _pagesFullLogged = false;
    int _fontAscender = 0;
    bool _antialiasEnabled = true;
    int _currLineHeight = 0;
    int _pixelFormatCode = 0; // Texture2D::PixelFormat of the pages
};

} // namespace engine
