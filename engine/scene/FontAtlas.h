// engine::FontAtlas: the glyph pages of one font at one size and style, and one letter
// definition per UTF-16 unit saying where its glyph lies in which page. Bitmap and character-map
// fonts fill an atlas once from their image; TrueType fonts render new glyphs into 512 x 512
// pages as texts need them, row by row in a CPU-side buffer of which only the rows touched since
// the last upload are sent to the page texture. Labels reach atlases only through
// FontAtlasCache. Main thread only.
#pragma once

#include <iconv.h>
#include <sys/types.h>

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
    // The glyph bitmaps one prepareLetterDefinitions renders, plain and distance maps together,
    // in texels with their margins (about 0.4 microseconds a texel for a distance map, a few
    // nanoseconds for a plain glyph and its page): one page's worth. Glyphs past it wait for the
    // next call (see hasGlyphsToCome).
    static constexpr long GlyphTexelsPerCall = static_cast<long>(CacheTextureWidth) * CacheTextureHeight;
    // The pages one atlas holds (16 MiB of textures in one byte a texel, twice that with an
    // outline): glyphs that would need another are left out, their advance kept.
    static constexpr int MaxPages = 64;
    // Custom events of purgeTexturesAtlas; the atlas is the user data.
    static const char* const CMD_PURGE_FONTATLAS;
    static const char* const CMD_RESET_FONTATLAS;

    // Keyed by code point.
    using LetterDefinitionMap = std::unordered_map<char32_t, LetterDefinition>;

    // Retains the font. A TrueType font gets its first (empty) page at once.
    explicit FontAtlas(Font& theFont);
    ~FontAtlas() override;

    void addLetterDefinition(char32_t code, const LetterDefinition& letterDefinition);
    // False when the character has no definition; otherwise copies it and returns its valid flag.
    bool getLetterDefinitionForChar(char32_t code, LetterDefinition& letterDefinition);

    // Renders the glyphs of `utf16String` that the atlas does not have yet (TrueType fonts only;
    // false for the others and when the font cannot map the characters). A surrogate pair is one
    // character; a lone surrogate is a character of its own.
    // Glyphs past GlyphTexelsPerCall are left without a definition for a later call (the first
    // time with one log line); glyphs that would need a page past MaxPages are defined with their
    // advance and no quad (one log line per font).
    bool prepareLetterDefinitions(const std::u16string& utf16String);
    // Whether the last prepareLetterDefinitions left glyphs for a later call.
    bool hasGlyphsToCome() const { return _glyphsToCome; }

    const std::unordered_map<ssize_t, RefPtr<Texture2D>>& getTextures() const { return _atlasTextures; }
    // Retains the texture and stores it as page `slot`.
    void addTexture(Texture2D* texture, int slot);
    // Null for a page the atlas does not have.
    Texture2D* getTexture(int slot);
    int getNumPages() const { return static_cast<int>(_atlasTextures.size()); }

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

    // The definitions themselves, swapped in and out while a label shrinks its text.
    LetterDefinitionMap& getLetterDefinitions() { return _letterDefinitions; }

protected:
    void reinit();
    // A new page texture made from the (zeroed) page buffer, stored as textures[currentPage].
    bool makeCurrentPageTexture();
    // Sends rows [fromY, fromY + rows) of the page buffer to the current page texture.
    void uploadPageRows(int fromY, int rows);
    // Character -> code for the font's encoding; empty when the encoding cannot be served.
    void conversionMap(const std::u32string& newChars, std::map<char32_t, unsigned int>& out);

    std::unordered_map<ssize_t, RefPtr<Texture2D>> _atlasTextures;
    LetterDefinitionMap _letterDefinitions;
    float _lineHeight = 0.0f;
    RefPtr<Font> _font;
    FontFreeType* _fontFreeType = nullptr;
    iconv_t _iconv = reinterpret_cast<iconv_t>(-1);
    bool _iconvTried = false;

    int _currentPage = 0;
    std::unique_ptr<unsigned char[]> _currentPageData;
    int _currentPageDataSize = 0;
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
