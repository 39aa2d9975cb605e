// engine::FontFreeType: TrueType (and other outline) fonts rendered with FreeType. A face is
// opened from the font file's bytes, which a process-wide cache keeps loaded (counted per file
// name) while any face of that file exists. The font hands the atlas glyph coverage bitmaps,
// optionally with a stroked outline in a second channel, or as 8-bit signed distance fields, and
// serves kerning and metrics to the label layout. One font exists per atlas. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/math/Geometry.h"
#include "scene/Font.h"

// FreeType's handles, so that users of this header need no FreeType headers.
struct FT_FaceRec_;
struct FT_StrokerRec_;

namespace engine {

// Which glyphs an atlas renders when it is made (the rest come when a text needs them).
enum class GlyphSet : int {
    DYNAMIC = 0,
    PRINTABLE_ASCII = 1,
    ASCII_LATIN1 = 2,
    CUSTOM = 3,
};

class FontFreeType : public Font {
public:
    // Distance-field glyphs get this many texels of margin on each side.
    static constexpr int DistanceMapSpread = 3;

    // Null when the file is missing or empty, FreeType cannot open it, it has no usable charmap or
    // the size is refused. The result is not autoreleased: createFontAtlas hands its creation
    // reference to the atlas.
    static FontFreeType* create(const std::string& fontName, float fontSize, GlyphSet glyphs,
                                const char* customGlyphs, bool distanceFieldEnabled, int outline);

    // Ends FreeType for the process and forgets the cached font files; nothing when it was not
    // started.
    static void shutdownLibrary();
    // Faces (of any size) currently sharing the cached bytes of `fontName`; 0 when not cached.
    static int getFontDataUseCount(const std::string& fontName);

    // The signed distance field of a coverage bitmap: (width + 6) x (height + 6) bytes, 128 at
    // the edge and 16 per texel of distance, inside above. Delete with delete[].
    static unsigned char* makeDistanceMap(const unsigned char* img, long width, long height);

    bool isDistanceFieldEnabled() const { return _distanceFieldEnabled; }
    // In pixels (the requested outline times the content scale factor); 0 without outline.
    float getOutlineSize() const { return _outlineSize; }
    // The FreeType encoding (an FT_Encoding value) of the selected character map.
    int getEncoding() const { return _encoding; }
    const std::string& getFontName() const { return _fontName; }
    GlyphSet getUsedGlyphs() const { return _usedGlyphs; }
    // The stroker's radius in 26.6 fixed point (0 without outline).
    long getStrokerRadius() const { return _strokerRadius; }

    // The glyph of a character code for the atlas: its coverage bitmap (one byte per texel, or
    // two, outline then glyph, when an outline is set), the bitmap's size, the glyph rectangle
    // (x, y from the pen and the baseline, y downward) and the advance, all in pixels. Without
    // outline the bitmap stays the font's until the next call; with outline the caller owns it
    // and renderCharAt deletes it. Null when the face cannot load the character, and for a glyph
    // larger than getLargestGlyphSide (the advance kept; found before it is rendered where the
    // outline shows it, the first one of a font told in one log line).
    unsigned char* getGlyphBitmap(uint64_t theChar, long& outWidth, long& outHeight, Rect& outRect,
                                  int& xAdvance);
    // The largest glyph bitmap side a page holds with the atlas's margins.
    long getLargestGlyphSide() const;
    // Writes a glyph bitmap into a page buffer (rows CacheTextureWidth texels wide) at (posX, posY),
    // clipped to the page; deletes an outline bitmap.
    void renderCharAt(unsigned char* dest, int posX, int posY, unsigned char* bitmap, long bitmapWidth,
                      long bitmapHeight);

    FontAtlas* createFontAtlas() override;
    bool getHorizontalKerningForTextUTF16(const std::u16string& text, std::vector<int>& kernings,
                                          size_t fromUnit = 0) const override;
    int getFontMaxHeight() const override { return _lineHeight; }
    int getFontAscender() const;
    // Kerning of two characters in whole pixels; 0 when either has no glyph or the face has no
    // kerning. Each pair is read from the face once and kept for the font's life.
    int getHorizontalKerningForChars(uint64_t firstChar, uint64_t secondChar) const;

protected:
    FontFreeType(bool distanceFieldEnabled, int outline);
    ~FontFreeType() override;

    bool createFontObject(const std::string& fontName, float fontSize);
    // The stroked outline's coverage and its grid-fitted box in 26.6 units.
    unsigned char* getGlyphBitmapWithOutline(uint64_t code, long& xMin, long& yMin, long& xMax, long& yMax);
    // Logs the first glyph of this font left out for its size.
    void noteGlyphLeftOut(long width, long height);
    // The characters prepared when the atlas is made, in UTF-8.
    std::string getGlyphCollection() const;

    FT_FaceRec_* _fontRef = nullptr;
    FT_StrokerRec_* _stroker = nullptr;
    int _encoding = 0; // FT_ENCODING_UNICODE, set when the face is made
    std::string _fontName;
    bool _distanceFieldEnabled = false;
    float _outlineSize = 0.0f;
    long _strokerRadius = 0;
    int _lineHeight = 0;
    FontAtlas* _fontAtlas = nullptr;
    GlyphSet _usedGlyphs = GlyphSet::ASCII_LATIN1;
    std::string _customGlyphs;
    bool _holdsFontData = false;
    bool _glyphLeftOutLogged = false;
    // A packed copy of the last glyph bitmap when FreeType's rows are padded.
    std::vector<unsigned char> _packedBitmap;
    // The kerning of every pair read so far, so that a layout looks a pair up instead of asking
    // the face. Pairs of two codes below AsciiKerningCodes sit in a table of that many squared,
    // made with the first such pair (UnreadKerning where not read yet); the others in a map keyed
    // by the first character's code in the high 32 bits and the second's in the low.
    static constexpr uint64_t AsciiKerningCodes = 128;
    static constexpr int16_t UnreadKerning = INT16_MIN;
    mutable std::vector<int16_t> _asciiKerning;
    mutable std::unordered_map<uint64_t, int> _kerningByPair;
};

} // namespace engine
