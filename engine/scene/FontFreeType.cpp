// engine::FontFreeType: faces, glyph bitmaps (plain, outlined, distance field), kerning and the
// process-wide FreeType library and font-file cache.
//
// Sections: [LIBRARY] [FACE] [GLYPHS] [DISTANCE FIELD] [ATLAS]
#include "scene/FontFreeType.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_OUTLINE_H
#include FT_STROKER_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <unordered_map>
#include <vector>

#include "foundation/base/Data.h"
#include "foundation/base/FrameServices.h"
#include "foundation/base/Log.h"
#include "foundation/base/StringUtils.h"
#include "foundation/base/Utils.h"
#include "platform/FileUtils.h"
#include "scene/FontAtlas.h"

namespace engine {

// ---- [LIBRARY] ----------------------------------------------------------------------------------

namespace {

// Shared by all fonts in the process. The flag tells both whether the library must still be
// started and whether FreeType handles held by fonts may still be released.
FT_Library freeTypeLibrary = nullptr;
bool freeTypeInitialized = false;

// One font file's bytes, shared by the fonts opened under the same name. FreeType does not copy
// memory handed to FT_New_Memory_Face, so an entry has to outlive the faces opened on it.
struct FreeTypeFontData {
    Data bytes;
    // Number of FontFreeType objects holding the entry; the destructor that brings it to 0 erases
    // the entry.
    int referenceCount = 0;
};
// Keyed by the font name exactly as passed. Nodes of an unordered_map stay where they are, so
// faces may read the bytes in place.
std::unordered_map<std::string, FreeTypeFontData> freeTypeFontData;

// Starts FreeType on first use. A failed start leaves the flag false, so the next call tries
// again; callers have to handle nullptr.
FT_Library freeTypeGetLibrary()
{
    if (!freeTypeInitialized) {
        if (FT_Init_FreeType(&freeTypeLibrary) != 0)
            return nullptr;
        freeTypeInitialized = true;
    }
    return freeTypeLibrary;
}

float freeTypeContentScale()
{
    return FrameServices::getContentScaleFactor();
}

} // namespace

// Ends the library for the whole process. FT_Done_FreeType also destroys faces that are still
// open, so the font bytes are cleared after it, and the flag goes false so that later destructors
// do not release those faces a second time.
void FontFreeType::shutdownLibrary()
{
    if (freeTypeInitialized) {
        FT_Done_FreeType(freeTypeLibrary);
        freeTypeLibrary = nullptr;
        freeTypeFontData.clear();
        freeTypeInitialized = false;
    }
}

// Counts the fonts now sharing the cached file, or gives 0 for a name that is not cached. It uses
// find, so asking does not create an entry.
int FontFreeType::getFontDataUseCount(const std::string& fontName)
{
    auto found = freeTypeFontData.find(fontName);
    return found == freeTypeFontData.end() ? 0 : found->second.referenceCount;
}

// ---- [FACE] -------------------------------------------------------------------------------------

FontFreeType* FontFreeType::create(const std::string& fontName, float fontSize, GlyphSet glyphs,
                                   const char* customGlyphs, bool distanceFieldEnabled, int outline)
{
    // The new font's first reference is held by the RefPtr, so the early returns below destroy it
    // and the destructor undoes whatever had been set up by then.
    auto font = RefPtr<FontFreeType>::adopt(new (std::nothrow) FontFreeType(distanceFieldEnabled, outline));
    // A font asked for with an outline but left without a stroker is refused rather than drawn
    // plain.
    if (!font || (outline > 0 && !font->_stroker))
        return nullptr;
    font->_usedGlyphs = glyphs;
    if (glyphs == GlyphSet::CUSTOM && customGlyphs)
        font->_customGlyphs = customGlyphs;
    if (!font->createFontObject(fontName, fontSize))
        return nullptr;
    // The caller receives the creation reference. createFontAtlas() later gives that same
    // reference up.
    return font.detach();
}

// Sets up the stroker alone; the face comes later in createFontObject(). Whether _stroker is set
// decides from then on if glyph bitmaps have one channel or two, and who frees them.
FontFreeType::FontFreeType(bool distanceFieldEnabled, int outline)
    : _distanceFieldEnabled(distanceFieldEnabled)
{
    if (outline > 0) {
        _outlineSize = static_cast<float>(outline) * freeTypeContentScale();
        FT_Library library = freeTypeGetLibrary();
        if (library && FT_Stroker_New(library, &_stroker) == 0) {
            // The stroker takes its radius in 26.6 fixed point, 64 units to a pixel. An outline of
            // 2 at content scale 2 gives _outlineSize 4 and a radius of 256.
            _strokerRadius = static_cast<long>(_outlineSize * 64.0f);
            FT_Stroker_Set(_stroker, _strokerRadius, FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND, 0);
        } else {
            _stroker = nullptr;
        }
    }
}

FontFreeType::~FontFreeType()
{
    // After shutdownLibrary() the face is already gone with its library, so the handles are left
    // alone.
    if (freeTypeInitialized) {
        if (_stroker)
            FT_Stroker_Done(_stroker);
        if (_fontRef)
            FT_Done_Face(_fontRef);
    }
    // Comes after FT_Done_Face, because the face reads the cached bytes until it is closed. The
    // flag keeps a font that never took a count from lowering someone else's.
    if (_holdsFontData) {
        auto found = freeTypeFontData.find(_fontName);
        if (found != freeTypeFontData.end() && --found->second.referenceCount <= 0)
            freeTypeFontData.erase(found);
    }
}

// Takes a share of the file bytes, opens a face on them, then picks a character map and a size.
// The members that describe the face are filled in at the end, so a false return leaves _fontRef
// unset and the font unusable.
bool FontFreeType::createFontObject(const std::string& fontName, float fontSize)
{
    // Stored before the cache is touched, since the destructor finds the entry to release by this
    // name.
    _fontName = fontName;
    auto found = freeTypeFontData.find(fontName);
    if (found != freeTypeFontData.end()) {
        found->second.referenceCount += 1;
    } else {
        // Without a FileUtils instance, the entry keeps its empty Data and is refused by the size
        // check below.
        FreeTypeFontData entry;
        entry.referenceCount = 1;
        if (FileUtils* fileUtils = FileUtils::getInstance())
            entry.bytes = fileUtils->getDataFromFile(fontName);
        found = freeTypeFontData.emplace(fontName, std::move(entry)).first;
    }
    // Set before the checks, so that a failure further down still returns the count taken above. A
    // file that could not be read thus leaves the cache again with its last holder, and a later
    // attempt reads it afresh.
    _holdsFontData = true;
    const Data& bytes = found->second.bytes;
    ENGINE_FAIL_IF(bytes.isNull() || bytes.getSize() <= 0, false, "FontFreeType: %s: no font data",
                   fontName.c_str());

    FT_Library library = freeTypeGetLibrary();
    FT_Face face = nullptr;
    ENGINE_FAIL_IF(!library || FT_New_Memory_Face(library, bytes.getBytes(), bytes.getSize(), 0, &face) != 0,
                   false, "FontFreeType: %s: not a font FreeType can open", fontName.c_str());
    // Glyphs are drawn from outlines; a face of bitmap strikes alone (colour emoji) has none.
    if (!FT_IS_SCALABLE(face)) {
        engine::log("FontFreeType: %s: holds only %s bitmaps and no outlines; labels draw in the system font "
                    "instead",
                    fontName.c_str(), FT_HAS_COLOR(face) ? "colour" : "fixed-size");
        // _fontRef is not set yet, so the destructor would not close this face; each refusal from
        // here on closes it itself.
        FT_Done_Face(face);
        return false;
    }

    // Prefers Unicode, so that character codes can be looked up directly. A font without such a
    // map, as some symbol fonts are, gets the first map that carries an encoding tag, and
    // _encoding records which one is in use.
    if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0) {
        FT_Encoding usable = FT_ENCODING_NONE;
        for (int i = 0; i < face->num_charmaps; ++i) {
            if (face->charmaps[i]->encoding != FT_ENCODING_NONE) {
                usable = face->charmaps[i]->encoding;
                break;
            }
        }
        if (usable == FT_ENCODING_NONE || FT_Select_Charmap(face, usable) != 0) {
            engine::log("FontFreeType: %s: no usable character map", fontName.c_str());
            FT_Done_Face(face);
            return false;
        }
        _encoding = static_cast<int>(usable);
    } else {
        _encoding = static_cast<int>(FT_ENCODING_UNICODE);
    }

    // In 26.6 points, held in the int range while still a float (NaN gives 0, which is refused).
    const auto size = static_cast<FT_F26Dot6>(
        utils::clampToInt(static_cast<double>(fontSize) * 64.0 * freeTypeContentScale()));
    // At 72 dpi a point equals a pixel, so the size is the em in pixels. A fontSize of 24 at
    // content scale 2 gives 24 * 64 * 2 = 3072, which is 48 pixels.
    if (size <= 0 || FT_Set_Char_Size(face, size, size, 72, 72) != 0) {
        engine::log("FontFreeType: %s: size refused", fontName.c_str());
        FT_Done_Face(face);
        return false;
    }
    // From here the font owns the face, and the destructor closes it.
    _fontRef = face;
    // Metrics are in 26.6 fixed point; the shift drops the fraction, so 3000 becomes 46 pixels.
    _lineHeight = static_cast<int>(_fontRef->size->metrics.height >> 6);
    return true;
}

int FontFreeType::getFontAscender() const
{
    return _fontRef ? static_cast<int>(_fontRef->size->metrics.ascender >> 6) : 0;
}

// Gives the kerning in whole pixels, answered from one of two caches where possible: a flat table
// for pairs of low codes and a hash map for the rest. Pairs without kerning are cached as 0 too,
// so FreeType is not asked about them again.
int FontFreeType::getHorizontalKerningForChars(uint64_t firstChar, uint64_t secondChar) const
{
    if (!_fontRef || !FT_HAS_KERNING(_fontRef))
        return 0;
    int16_t* ascii = nullptr;
    if (firstChar < AsciiKerningCodes && secondChar < AsciiKerningCodes) {
        // The table is allocated on the first low-code pair and filled with UnreadKerning, which
        // marks a pair not looked up yet. Fonts without kerning return above and do not pay for
        // it.
        if (_asciiKerning.empty())
            _asciiKerning.assign(AsciiKerningCodes * AsciiKerningCodes, UnreadKerning);
        ascii = &_asciiKerning[firstChar * AsciiKerningCodes + secondChar];
        if (*ascii != UnreadKerning)
            return *ascii;
    }
    // Codes past 32 bits name no character and are not kept.
    const bool keyed = firstChar <= 0xFFFFFFFFu && secondChar <= 0xFFFFFFFFu;
    // First code in the upper 32 bits, second in the lower, so that "AV" and "VA" get different
    // keys.
    const uint64_t key = (firstChar << 32) | secondChar;
    if (keyed) {
        const auto found = _kerningByPair.find(key);
        if (found != _kerningByPair.end())
            return found->second;
    }
    int amount = 0;
    // Index 0 is FreeType's missing glyph. A pair with a character the font lacks keeps an amount
    // of 0.
    const FT_UInt first = FT_Get_Char_Index(_fontRef, static_cast<FT_ULong>(firstChar));
    const FT_UInt second = FT_Get_Char_Index(_fontRef, static_cast<FT_ULong>(secondChar));
    FT_Vector kerning{0, 0};
    if (first != 0 && second != 0 &&
        FT_Get_Kerning(_fontRef, first, second, FT_KERNING_DEFAULT, &kerning) == 0)
        amount = static_cast<int>(kerning.x >> 6);
    // An amount that does not fit int16_t, or that would read as UnreadKerning, goes to the map
    // instead. The table slot then stays unread, and the next call finds the pair through the map
    // lookup above.
    if (ascii && amount > UnreadKerning && amount <= INT16_MAX)
        *ascii = static_cast<int16_t>(amount);
    else if (keyed)
        _kerningByPair.emplace(key, amount);
    return amount;
}

// Fills one kerning per UTF-16 unit and keeps the entries before fromUnit, so text that grew at
// its end need not be measured again from the start. Returns false with an empty vector when there
// is no face, no text or no kerning in the font.
bool FontFreeType::getHorizontalKerningForTextUTF16(const std::u16string& text, std::vector<int>& kernings,
                                                    size_t fromUnit) const
{
    if (!_fontRef || text.empty() || !FT_HAS_KERNING(_fontRef)) {
        kernings.clear();
        return false;
    }
    // A start past the text, or past the results already held, has no valid prefix to build on, so
    // the whole text is measured.
    if (fromUnit >= text.size() || fromUnit > kernings.size())
        fromUnit = 0;
    kernings.resize(text.size());
    std::fill(kernings.begin() + static_cast<std::ptrdiff_t>(fromUnit), kernings.end(), 0);
    // Each character's kerning against the one before it sits at its first unit; the second
    // unit of a surrogate pair has none. A pair of codes below AsciiKerningCodes already read is
    // taken from the table straight away. The letter before fromUnit starts one unit before it,
    // or two for a surrogate pair.
    const auto isHighSurrogate = [](char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; };
    // With fromUnit 0 the first character serves as the previous one and the loop starts after it,
    // which leaves kernings[0] at 0. With "AVA" and fromUnit 2, previous is 1 and the loop
    // computes kernings[2] alone.
    size_t previous = 0;
    if (fromUnit > 0) {
        previous = fromUnit - 1;
        // Steps back onto the first half of a surrogate pair. For "A", a two-unit character and
        // "B", fromUnit 3 gives previous 2, then 1; the loop below starts at 1 + 2 = 3.
        if (previous > 0 && UnicodeUtils::unitsOfCharacterAt(text, previous - 1) == 2)
            --previous;
    }
    char32_t previousCode = UnicodeUtils::codePointAt(text, previous);
    for (size_t i = previous + static_cast<size_t>(UnicodeUtils::unitsOfCharacterAt(text, previous));
         i < text.size();) {
        const char16_t unit = text[i];
        // A high surrogate without its partner is not a pair; it is taken as a code of its own and
        // the loop moves on by one unit.
        const bool pair = isHighSurrogate(unit) && UnicodeUtils::unitsOfCharacterAt(text, i) == 2;
        const char32_t code = pair ? UnicodeUtils::codePointAt(text, i) : unit;
        int16_t known = UnreadKerning;
        // Tested anew for each character, because the first call of getHorizontalKerningForChars()
        // may allocate the table while this loop runs.
        if (previousCode < AsciiKerningCodes && code < AsciiKerningCodes && !_asciiKerning.empty())
            known = _asciiKerning[previousCode * AsciiKerningCodes + code];
        kernings[i] = known != UnreadKerning ? known : getHorizontalKerningForChars(previousCode, code);
        previousCode = code;
        i += pair ? 2 : 1;
    }
    return true;
}

// ---- [GLYPHS] -----------------------------------------------------------------------------------

long FontFreeType::getLargestGlyphSide() const
{
    return FontAtlas::largestGlyphSide(_distanceFieldEnabled);
}

void FontFreeType::noteGlyphLeftOut(long width, long height)
{
    // One message per font, so a long text in an oversized font does not flood the log.
    if (_glyphLeftOutLogged)
        return;
    _glyphLeftOutLogged = true;
    engine::log(
        "FontFreeType: %s: glyphs of more than %ld pixels a side do not fit a glyph page and are left "
        "out (the first: %ld x %ld)",
        _fontName.c_str(), getLargestGlyphSide(), width, height);
}

// Loads, measures and renders one character, and blends in its outline when there is a stroker.
// Without a stroker the result points into FreeType's slot or _packedBitmap and lasts until the
// next glyph is loaded; the caller must not free it. With one, it is a new[] array of two bytes
// per texel that renderCharAt() deletes.
unsigned char* FontFreeType::getGlyphBitmap(uint64_t theChar, long& outWidth, long& outHeight, Rect& outRect,
                                            int& xAdvance)
{
    // Cleared first, so a failed load reports an empty glyph that takes no room.
    outRect.size = Size::ZERO;
    xAdvance = 0;
    if (!_fontRef)
        return nullptr;
    FT_Int32 flags = FT_LOAD_NO_AUTOHINT;
    // Hinting moves the outline onto the pixel grid of this one size, which does not help a
    // distance field meant to be drawn at other sizes.
    if (_distanceFieldEnabled)
        flags |= FT_LOAD_NO_HINTING;
    if (FT_Load_Char(_fontRef, static_cast<FT_ULong>(theChar), flags) != 0)
        return nullptr;

    const FT_GlyphSlot slot = _fontRef->glyph;
    const FT_Glyph_Metrics& metrics = slot->metrics;
    // Set before the size checks, so a glyph left out for being too large still advances the pen
    // and the text keeps its spacing.
    xAdvance = static_cast<int>(slot->metrics.horiAdvance >> 6);
    // The bitmap a render would make covers the outline's box rounded out to whole pixels (a
    // pixel more at most): a glyph no page holds is left out before FreeType renders it.
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
        FT_BBox box{0, 0, 0, 0};
        FT_Outline_Get_CBox(&slot->outline, &box);
        // Minimum rounded down, maximum rounded up. A box from -10 to 650 in 26.6 units gives 11 -
        // (-1) = 12 pixels.
        const long width = ((box.xMax + 63) >> 6) - (box.xMin >> 6);
        const long height = ((box.yMax + 63) >> 6) - (box.yMin >> 6);
        // The extra pixel allows for this being an estimate; the exact limit is applied to the
        // rendered bitmap further down.
        if (width > getLargestGlyphSide() + 1 || height > getLargestGlyphSide() + 1) {
            noteGlyphLeftOut(width, height);
            return nullptr;
        }
    }
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0)
        return nullptr;

    outRect.origin.x = static_cast<float>(metrics.horiBearingX >> 6);
    // FreeType measures the top bearing upward from the baseline, while outRect has y growing
    // downward, hence the sign. A bearing of 19 pixels gives an origin.y of -19.
    outRect.origin.y = static_cast<float>(-(metrics.horiBearingY >> 6));
    outRect.size.width = static_cast<float>(metrics.width >> 6);
    outRect.size.height = static_cast<float>(metrics.height >> 6);
    outWidth = static_cast<long>(slot->bitmap.width);
    outHeight = static_cast<long>(slot->bitmap.rows);
    // The code below reads one coverage byte per pixel, so other pixel modes are dropped along
    // with their advance.
    if (slot->bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) {
        outRect.size = Size::ZERO;
        xAdvance = 0;
        return nullptr;
    }
    const long largest = std::max(
        {outWidth, outHeight, static_cast<long>(metrics.width >> 6), static_cast<long>(metrics.height >> 6)});
    if (largest > getLargestGlyphSide()) {
        noteGlyphLeftOut(outWidth, outHeight);
        outRect.size = Size::ZERO;
        return nullptr;
    }
    unsigned char* ret = slot->bitmap.buffer;
    if (ret && slot->bitmap.pitch != static_cast<int>(slot->bitmap.width)) {
        // Rows padded (or upside down): the atlas copies packed rows.
        _packedBitmap.resize(static_cast<size_t>(outWidth * outHeight));
        // A bitmap 13 pixels wide with a pitch of 16 loses 3 bytes of padding per row. With a
        // negative pitch the source rows are taken last to first.
        for (long row = 0; row < outHeight; ++row) {
            const unsigned char* src =
                slot->bitmap.pitch > 0 ? slot->bitmap.buffer + row * slot->bitmap.pitch
                                       : slot->bitmap.buffer + (outHeight - 1 - row) * -slot->bitmap.pitch;
            std::memcpy(_packedBitmap.data() + row * outWidth, src, static_cast<size_t>(outWidth));
        }
        ret = _packedBitmap.data();
    }

    // An empty glyph such as a space has no buffer and returns here as nullptr, with its advance
    // kept.
    if (!_stroker || !ret)
        return ret;

    // The glyph and its outline in one two-channel image: outline coverage in byte 0, the glyph's
    // in byte 1 of every texel.
    std::vector<unsigned char> glyphCopy(ret, ret + outWidth * outHeight);
    // The call below loads the character into the same face slot and overwrites the first render,
    // which is why that render was copied. The box is filled in even for some null results and is
    // read in the failure branch.
    FT_BBox bbox{0, 0, 0, 0};
    const std::unique_ptr<unsigned char[]> outlineBitmap(
        getGlyphBitmapWithOutline(theChar, bbox.xMin, bbox.yMin, bbox.xMax, bbox.yMax));
    // The box tells the failures apart. One larger than a page means the glyph was left out for
    // its size and keeps its advance; otherwise stroking or rendering failed and the advance is
    // cleared too.
    if (!outlineBitmap) {
        const long strokedWidth = (bbox.xMax - bbox.xMin) >> 6;
        const long strokedHeight = (bbox.yMax - bbox.yMin) >> 6;
        outRect.size = Size::ZERO;
        if (strokedWidth > getLargestGlyphSide() || strokedHeight > getLargestGlyphSide())
            noteGlyphLeftOut(strokedWidth, strokedHeight);
        else
            xAdvance = 0;
        return nullptr;
    }

    // Both images are now placed in one space with y upward from the baseline. An origin.y of -19
    // and a height of 20 give glyphMaxY 19 and glyphMinY -1.
    const long glyphMinX = static_cast<long>(outRect.origin.x);
    const long glyphMaxX = glyphMinX + outWidth;
    const long glyphMaxY = static_cast<long>(-outRect.origin.y);
    const long glyphMinY = -outHeight - static_cast<long>(outRect.origin.y);

    // The box was rounded to whole pixels by FT_GLYPH_BBOX_GRIDFIT, so these shifts lose nothing
    // and match the size of outlineBitmap.
    const long outlineMinX = bbox.xMin >> 6;
    const long outlineMaxX = bbox.xMax >> 6;
    const long outlineMinY = bbox.yMin >> 6;
    const long outlineMaxY = bbox.yMax >> 6;
    const long outlineWidth = outlineMaxX - outlineMinX;
    const long outlineHeight = outlineMaxY - outlineMinY;

    // The blend covers the union of both boxes. A glyph from 1 to 12 and an outline from -1 to 14
    // give blendMinX -1 and blendWidth 15, with the glyph starting at column 2.
    const long blendMinX = std::min(outlineMinX, glyphMinX);
    const long blendMaxY = std::max(outlineMaxY, glyphMaxY);
    const long blendWidth = std::max(outlineMaxX, glyphMaxX) - blendMinX;
    const long blendHeight = blendMaxY - std::min(outlineMinY, glyphMinY);
    if (blendWidth <= 0 || blendHeight <= 0) {
        outRect.size = Size::ZERO;
        xAdvance = 0;
        return nullptr;
    }
    if (blendWidth > getLargestGlyphSide() || blendHeight > getLargestGlyphSide()) {
        noteGlyphLeftOut(blendWidth, blendHeight);
        outRect.size = Size::ZERO;
        return nullptr;
    }

    auto* blendImage = new (std::nothrow) unsigned char[static_cast<size_t>(blendWidth * blendHeight * 2)];
    if (!blendImage)
        return nullptr;
    // Needed because place() writes just the texels its source covers; the rest must read as no
    // coverage in both channels.
    std::memset(blendImage, 0, static_cast<size_t>(blendWidth * blendHeight * 2));

    // Copies a one-channel image into the chosen byte of each texel and leaves the other byte
    // alone, so the two calls do not overwrite each other. What falls outside the blend is cut
    // off.
    auto place = [&](const unsigned char* src, long srcW, long srcH, long px, long py, int channel) {
        for (long y = 0; y < srcH; ++y) {
            const long row = py + y;
            if (row < 0 || row >= blendHeight)
                continue;
            for (long x = 0; x < srcW; ++x) {
                const long column = px + x;
                if (column < 0 || column >= blendWidth)
                    continue;
                blendImage[(row * blendWidth + column) * 2 + channel] = src[y * srcW + x];
            }
        }
    };
    // Image rows run downward from blendMaxY, so an image's first row is its distance below that
    // top edge.
    place(outlineBitmap.get(), outlineWidth, outlineHeight, outlineMinX - blendMinX, blendMaxY - outlineMaxY,
          0);
    place(glyphCopy.data(), outWidth, outHeight, glyphMinX - blendMinX, blendMaxY - glyphMaxY, 1);

    outRect.origin.x = static_cast<float>(blendMinX);
    outRect.origin.y = static_cast<float>(-blendMaxY) + _outlineSize;
    outRect.size.width = static_cast<float>(blendWidth);
    outRect.size.height = static_cast<float>(blendHeight);
    outWidth = blendWidth;
    outHeight = blendHeight;
    return blendImage;
}

// Renders the glyph grown by the stroker's radius as a packed one-channel bitmap, which the caller
// must delete[]. The box comes back in 26.6 units and is set as soon as stroking succeeds, even if
// nothing is rendered; before that it is left untouched.
unsigned char* FontFreeType::getGlyphBitmapWithOutline(uint64_t code, long& xMin, long& yMin, long& xMax,
                                                       long& yMax)
{
    if (FT_Load_Char(_fontRef, static_cast<FT_ULong>(code), FT_LOAD_NO_BITMAP) != 0 ||
        _fontRef->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
        return nullptr;
    FT_Glyph glyph = nullptr;
    if (FT_Get_Glyph(_fontRef->glyph, &glyph) != 0)
        return nullptr;
    unsigned char* result = nullptr;
    // The 0 asks for the outer border, which encloses the whole letter, and the 1 has the original
    // glyph destroyed once it is replaced. On failure glyph still holds the original, so the
    // single FT_Done_Glyph below serves both cases.
    if (FT_Glyph_StrokeBorder(&glyph, _stroker, 0, 1) == 0 && glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
        FT_Outline* outline = &reinterpret_cast<FT_OutlineGlyph>(glyph)->outline;
        FT_BBox bbox{0, 0, 0, 0};
        FT_Glyph_Get_CBox(glyph, FT_GLYPH_BBOX_GRIDFIT, &bbox);
        xMin = bbox.xMin;
        yMin = bbox.yMin;
        xMax = bbox.xMax;
        yMax = bbox.yMax;
        const long width = (bbox.xMax - bbox.xMin) >> 6;
        const long rows = (bbox.yMax - bbox.yMin) >> 6;
        // Larger than a page, the blend of both is refused by the caller; not rendered here.
        if (width > 0 && rows > 0 && width <= getLargestGlyphSide() && rows <= getLargestGlyphSide()) {
            result = new (std::nothrow) unsigned char[static_cast<size_t>(width * rows)];
            if (result) {
                std::memset(result, 0, static_cast<size_t>(width * rows));
                FT_Bitmap bitmap;
                std::memset(&bitmap, 0, sizeof(bitmap));
                bitmap.buffer = result;
                bitmap.width = static_cast<unsigned int>(width);
                bitmap.rows = static_cast<unsigned int>(rows);
                // A positive pitch makes FreeType write the top row first, the row order place()
                // expects.
                bitmap.pitch = static_cast<int>(width);
                bitmap.num_grays = 256;
                bitmap.pixel_mode = FT_PIXEL_MODE_GRAY;
                FT_Raster_Params params;
                std::memset(&params, 0, sizeof(params));
                params.source = outline;
                params.target = &bitmap;
                params.flags = FT_RASTER_FLAG_AA;
                // The rasteriser draws relative to the bitmap's lower left corner. Without this
                // shift, the parts left of the origin or below the baseline would be clipped away.
                FT_Outline_Translate(outline, -bbox.xMin, -bbox.yMin);
                if (FT_Outline_Render(freeTypeLibrary, outline, &params) != 0) {
                    delete[] result;
                    result = nullptr;
                }
            }
        }
    }
    FT_Done_Glyph(glyph);
    return result;
}

// Copies one glyph into a page at (posX, posY), cutting off what lies outside it. The pixel loops
// assume the bitmap and the page use the same number of bytes per texel. Since a stroked bitmap is
// freed here, it must not be used again after the call.
void FontFreeType::renderCharAt(unsigned char* dest, int posX, int posY, unsigned char* bitmap,
                                long bitmapWidth, long bitmapHeight)
{
    const int pageWidth = FontAtlas::CacheTextureWidth;
    const int pageHeight = FontAtlas::CacheTextureHeight;
    if (_distanceFieldEnabled) {
        unsigned char* map = makeDistanceMap(bitmap, bitmapWidth, bitmapHeight);
        if (map) {
            // The map is larger than the glyph by DistanceMapSpread on each side, so (posX, posY)
            // is the corner of the padded map, not of the letter itself.
            const long width = bitmapWidth + 2 * DistanceMapSpread;
            const long height = bitmapHeight + 2 * DistanceMapSpread;
            for (long y = 0; y < height; ++y) {
                const long row = posY + y;
                if (row < 0 || row >= pageHeight)
                    continue;
                for (long x = 0; x < width; ++x) {
                    const long column = posX + x;
                    if (column >= 0 && column < pageWidth)
                        dest[row * pageWidth + column] = map[y * width + x];
                }
            }
            delete[] map;
        }
        if (_stroker)
            delete[] bitmap;
        return;
    }
    const int bytesPerTexel = _stroker ? 2 : 1;
    for (long y = 0; y < bitmapHeight; ++y) {
        const long row = posY + y;
        if (row < 0 || row >= pageHeight)
            continue;
        for (long x = 0; x < bitmapWidth; ++x) {
            const long column = posX + x;
            if (column < 0 || column >= pageWidth)
                continue;
            for (int b = 0; b < bytesPerTexel; ++b)
                dest[(row * pageWidth + column) * bytesPerTexel + b] =
                    bitmap[(y * bitmapWidth + x) * bytesPerTexel + b];
        }
    }
    if (_stroker)
        delete[] bitmap;
}

// ---- [DISTANCE FIELD] ---------------------------------------------------------------------------
//
// The anti-aliased Euclidean distance transform (EDTAA3): a sub-pixel estimate of the distance to
// the edge for partly covered texels, from the coverage and the local gradient, propagated over
// the image by repeated 8-neighbour sweeps.

namespace {

constexpr double kEdtSqrt2 = 1.4142136;
// Stands for "no edge known yet". It has to exceed any distance inside an image, so that the first
// real candidate wins.
constexpr double kEdtFar = 1000000.0;
// A candidate must be nearer by more than this to be taken. Rounding noise therefore cannot keep
// the sweeps in edtTransform() changing forever.
constexpr double kEdtEpsilon = 1e-3;

// Writes a unit vector pointing toward higher coverage, for partly covered texels alone. The
// outermost rows and columns are skipped because the 3 x 3 neighbourhood would leave the image;
// texels passed over keep what the caller put there, so the arrays must arrive zeroed.
void edtComputeGradient(const double* img, int w, int h, double* gx, double* gy)
{
    for (int i = 1; i < h - 1; ++i) {
        for (int j = 1; j < w - 1; ++j) {
            const int k = i * w + j;
            if (img[k] > 0.0 && img[k] < 1.0) {
                gx[k] = -img[k - w - 1] - kEdtSqrt2 * img[k - 1] - img[k + w - 1] + img[k - w + 1] +
                        kEdtSqrt2 * img[k + 1] + img[k + w + 1];
                gy[k] = -img[k - w - 1] - kEdtSqrt2 * img[k - w] - img[k - w + 1] + img[k + w - 1] +
                        kEdtSqrt2 * img[k + w] + img[k + w + 1];
                double length = gx[k] * gx[k] + gy[k] * gy[k];
                if (length > 0.0) {
                    length = std::sqrt(length);
                    gx[k] /= length;
                    gy[k] /= length;
                }
            }
        }
    }
}

// Distance from the centre of a texel of coverage a to the edge crossing it, for gradient (gx, gy).
double edtEdgeDistance(double gx, double gy, double a)
{
    // For an edge along an axis, or with no gradient known, coverage is the distance itself: 0.25
    // gives 0.25 outside the edge and 0.75 gives -0.25, inside it.
    if (gx == 0.0 || gy == 0.0)
        return 0.5 - a;
    double length = std::sqrt(gx * gx + gy * gy);
    if (length > 0.0) {
        gx /= length;
        gy /= length;
    }
    // The texel is symmetric, so any direction folds into the octant with gx >= gy >= 0, and one
    // set of formulas does.
    gx = std::fabs(gx);
    gy = std::fabs(gy);
    if (gx < gy)
        std::swap(gx, gy);
    // The coverage at which the edge passes from cutting off a corner triangle to crossing
    // opposite sides. For (0.8, 0.6), a1 is 0.375: coverage 0.1 takes the triangle formula and
    // gives about 0.39, 0.5 the linear one and gives 0, and 0.9 the mirrored triangle and gives
    // about -0.39.
    const double a1 = 0.5 * gy / gx;
    if (a < a1)
        return 0.5 * (gx + gy) - std::sqrt(2.0 * gx * gy * a);
    if (a < 1.0 - a1)
        return (0.5 - a) * gx;
    return -0.5 * (gx + gy) + std::sqrt(2.0 * gx * gy * (1.0 - a));
}

// Distance from a texel to the edge inside the edge texel that neighbour c points to. (xc, yc) is
// the offset from that edge texel to c, and (xi, yi) the offset to the texel being tested.
double edtDistance(const double* img, const double* gximg, const double* gyimg, int w, int c, int xc, int yc,
                   int xi, int yi)
{
    // Steps back from c to its edge texel: with w = 10, c = 34 and offset (1, 2), this is 34 - 1 -
    // 20 = 13.
    const int closest = c - xc - yc * w;
    double a = img[closest];
    const double gx = gximg[closest];
    const double gy = gyimg[closest];
    a = std::clamp(a, 0.0, 1.0);
    // A neighbour no edge has reached yet points at itself with no coverage. kEdtFar makes that
    // candidate lose.
    if (a == 0.0)
        return kEdtFar;
    const double dx = static_cast<double>(xi);
    const double dy = static_cast<double>(yi);
    const double di = std::sqrt(dx * dx + dy * dy);
    // Within the edge texel itself the local gradient gives the edge's direction; from further
    // away the line to that texel is the better estimate.
    const double df = di == 0.0 ? edtEdgeDistance(gx, gy, a) : edtEdgeDistance(dx, dy, a);
    return di + df;
}

// Fills dist with the distance from each texel to the nearest covered shape; distx and disty keep
// the offset to the edge texel it was measured from. Values may be negative on edge texels more
// than half covered, which the caller clamps. The arrays all hold w * h elements.
void edtTransform(const double* img, const double* gx, const double* gy, int w, int h, short* distx,
                  short* disty, double* dist)
{
    const int offsetU = -w;
    const int offsetD = w;
    const int offsetR = 1;
    const int offsetL = -1;
    const int offsetUR = -w + 1;
    const int offsetUL = -w - 1;
    const int offsetDR = w + 1;
    const int offsetDL = w - 1;

    // Resets its working arrays itself, so makeDistanceMap() can pass the same xdist and ydist for
    // both runs.
    for (int i = 0; i < w * h; ++i) {
        distx[i] = 0;
        disty[i] = 0;
        if (img[i] <= 0.0)
            dist[i] = kEdtFar;
        else if (img[i] < 1.0)
            dist[i] = edtEdgeDistance(gx[i], gy[i], img[i]);
        else
            dist[i] = 0.0;
    }

    bool changed = false;
    double olddist = 0.0;
    // One candidate: the neighbour at offset, whose closest edge texel is (cdistx, cdisty) away,
    // seen from here at (cdistx + dx, cdisty + dy).
    auto test = [&](int i, int offset, int dx, int dy) {
        const int c = i + offset;
        const int cdistx = distx[c];
        const int cdisty = disty[c];
        const int newdistx = cdistx + dx;
        const int newdisty = cdisty + dy;
        const double newdist = edtDistance(img, gx, gy, w, c, cdistx, cdisty, newdistx, newdisty);
        // olddist must hold dist[i] before the first test of a texel. It is lowered on success, so
        // the candidates that follow compete with the best one so far.
        if (newdist < olddist - kEdtEpsilon) {
            distx[i] = static_cast<short>(newdistx);
            disty[i] = static_cast<short>(newdisty);
            dist[i] = newdist;
            olddist = newdist;
            changed = true;
        }
    };

    // One pass carries distances down and then up; passes repeat until a whole one changes
    // nothing, since a nearer edge may be reached by a path that turns.
    do {
        changed = false;
        // Downward: rows 1 .. h - 1, propagating from above and from the sides.
        for (int y = 1; y < h; ++y) {
            // The first column has no left neighbour, so it is handled apart from the loop and
            // tests just the row above.
            int i = y * w;
            olddist = dist[i];
            if (olddist > 0.0) {
                test(i, offsetU, 0, 1);
                if (w > 1)
                    test(i, offsetUR, -1, 1);
            }
            ++i;
            for (int x = 1; x < w - 1; ++x, ++i) {
                olddist = dist[i];
                if (olddist <= 0.0)
                    continue;
                test(i, offsetL, 1, 0);
                test(i, offsetUL, 1, 1);
                test(i, offsetU, 0, 1);
                test(i, offsetUR, -1, 1);
            }
            // Here i stands on the last column, which has no right neighbour. In an image one
            // texel wide it has already moved past the row, hence the guard.
            if (w > 1) {
                olddist = dist[i];
                if (olddist > 0.0) {
                    test(i, offsetL, 1, 0);
                    test(i, offsetUL, 1, 1);
                    test(i, offsetU, 0, 1);
                }
            }
            // Goes back along the row from right to left, since the run above took nothing from
            // the texel to the right in the same row.
            i = y * w + w - 2;
            for (int x = w - 2; x >= 0; --x, --i) {
                olddist = dist[i];
                if (olddist <= 0.0)
                    continue;
                test(i, offsetR, -1, 0);
            }
        }
        // Upward: rows h - 2 .. 0, propagating from below and from the sides.
        for (int y = h - 2; y >= 0; --y) {
            // Mirror image of the downward pass: the row starts at its last column, takes
            // distances from the row below, and is then swept again from left to right.
            int i = y * w + w - 1;
            olddist = dist[i];
            if (olddist > 0.0) {
                test(i, offsetD, 0, -1);
                if (w > 1)
                    test(i, offsetDL, 1, -1);
            }
            --i;
            for (int x = w - 2; x > 0; --x, --i) {
                olddist = dist[i];
                if (olddist <= 0.0)
                    continue;
                test(i, offsetR, -1, 0);
                test(i, offsetDR, -1, -1);
                test(i, offsetD, 0, -1);
                test(i, offsetDL, 1, -1);
            }
            if (w > 1) {
                olddist = dist[i];
                if (olddist > 0.0) {
                    test(i, offsetR, -1, 0);
                    test(i, offsetDR, -1, -1);
                    test(i, offsetD, 0, -1);
                }
            }
            i = y * w + 1;
            for (int x = 1; x < w; ++x, ++i) {
                olddist = dist[i];
                if (olddist <= 0.0)
                    continue;
                test(i, offsetL, 1, 0);
            }
        }
    } while (changed);
}

} // namespace

// Turns glyph coverage into a distance field by measuring twice, once to the shape from outside
// and once from inside with the coverage inverted. Returns a new[] array of (width + 2 *
// DistanceMapSpread) by (height + 2 * DistanceMapSpread) bytes that the caller must delete[], or
// nullptr for a size out of range or when that array cannot be allocated.
unsigned char* FontFreeType::makeDistanceMap(const unsigned char* img, long width, long height)
{
    if (width < 0 || height < 0 || width > FontAtlas::CacheTextureWidth ||
        height > FontAtlas::CacheTextureHeight)
        return nullptr;
    const int outWidth = static_cast<int>(width) + 2 * DistanceMapSpread;
    const int outHeight = static_cast<int>(height) + 2 * DistanceMapSpread;
    const size_t pixelAmount = static_cast<size_t>(outWidth) * static_cast<size_t>(outHeight);

    // The empty border gives the field room to fall off outside the letter, and keeps the glyph's
    // own edge away from the image border, where no gradient is computed.
    std::vector<double> data(pixelAmount, 0.0);
    for (long i = 0; i < height; ++i)
        for (long j = 0; j < width; ++j)
            data[static_cast<size_t>((i + DistanceMapSpread) * outWidth + j + DistanceMapSpread)] =
                img[i * width + j] / 255.0;

    std::vector<double> gx(pixelAmount, 0.0);
    std::vector<double> gy(pixelAmount, 0.0);
    std::vector<short> xdist(pixelAmount, 0);
    std::vector<short> ydist(pixelAmount, 0);
    std::vector<double> outside(pixelAmount, 0.0);
    std::vector<double> inside(pixelAmount, 0.0);

    edtComputeGradient(data.data(), outWidth, outHeight, gx.data(), gy.data());
    edtTransform(data.data(), gx.data(), gy.data(), outWidth, outHeight, xdist.data(), ydist.data(),
                 outside.data());
    // Negative values mark edge texels lying mostly inside the shape. Their distance is counted by
    // the second run instead, so it must not be subtracted twice.
    for (double& value : outside)
        value = std::max(value, 0.0);

    std::fill(gx.begin(), gx.end(), 0.0);
    std::fill(gy.begin(), gy.end(), 0.0);
    // Inverting the coverage swaps inside and outside, so the same transform now measures how deep
    // a texel lies in the letter.
    for (double& value : data)
        value = 1.0 - value;
    edtComputeGradient(data.data(), outWidth, outHeight, gx.data(), gy.data());
    edtTransform(data.data(), gx.data(), gy.data(), outWidth, outHeight, xdist.data(), ydist.data(),
                 inside.data());
    for (double& value : inside)
        value = std::max(value, 0.0);

    auto* out = new (std::nothrow) unsigned char[pixelAmount > 0 ? pixelAmount : 1];
    if (!out)
        return nullptr;
    for (size_t i = 0; i < pixelAmount; ++i) {
        // The edge lies at 128 and each pixel of distance is worth 16 levels. Two pixels outside
        // give 96, three inside give 176, and the scale saturates about 8 pixels either way. An
        // edge texel of coverage 0.75 on a straight vertical edge gives 128 + 16 * 0.25 = 132.
        const double value = 128.0 - 16.0 * (outside[i] - inside[i]);
        out[i] = static_cast<unsigned char>(std::clamp(value, 0.0, 255.0));
    }
    return out;
}

// ---- [ATLAS] ------------------------------------------------------------------------------------

std::string FontFreeType::getGlyphCollection() const
{
    // The result is UTF-8. DYNAMIC gives an empty string, and createFontAtlas() does not ask for
    // it in that case.
    switch (_usedGlyphs) {
    case GlyphSet::PRINTABLE_ASCII: {
        std::string glyphs;
        // 94 visible characters, with the space appended after the loop.
        for (int c = 0x21; c <= 0x7E; ++c)
            glyphs += static_cast<char>(c);
        glyphs += ' ';
        return glyphs;
    }
    case GlyphSet::ASCII_LATIN1: {
        std::u16string units;
        units += u'\x22';
        units += u'\x21';
        for (char16_t c = 0x23; c <= 0x7E; ++c)
            units += c;
        // Starts at 0xA1, leaving out the control codes from 0x7F on and the no-break space.
        for (char16_t c = 0xA1; c <= 0xFE; ++c)
            units += c;
        units += u' ';
        std::string glyphs;
        for (char16_t unit : units) {
            if (unit < 0x80) {
                glyphs += static_cast<char>(unit);
            } else {
                // These codes are below 0x800 and take two UTF-8 bytes: 0xE9 becomes 0xC3 and
                // 0xA9.
                glyphs += static_cast<char>(0xC0 | (unit >> 6));
                glyphs += static_cast<char>(0x80 | (unit & 0x3F));
            }
        }
        return glyphs;
    }
    case GlyphSet::CUSTOM:
        return _customGlyphs;
    case GlyphSet::DYNAMIC:
    default:
        return std::string();
    }
}

// Builds the font's atlas and hands ownership over to it. After a successful first call the caller
// keeps the font alive through the atlas and must not release the reference it had from create().
FontAtlas* FontFreeType::createFontAtlas()
{
    // A repeated call returns here, ahead of the release at the end, so the creation reference is
    // given up once.
    if (_fontAtlas)
        return _fontAtlas;
    auto atlas = RefPtr<FontAtlas>::adopt(new (std::nothrow) FontAtlas(*this));
    if (!atlas)
        return nullptr;
    _fontAtlas = atlas;
    // Fixed sets are prepared up front. If the text does not convert to UTF-16, the atlas is still
    // returned, without prepared letters.
    if (_usedGlyphs != GlyphSet::DYNAMIC) {
        std::u16string utf16;
        if (UnicodeUtils::utf8ToUtf16(getGlyphCollection(), utf16))
            atlas->prepareLetterDefinitions(utf16);
    }
    // The atlas holds the font from now on: the creation reference create() handed out goes.
    RefPtr<FontFreeType>::adopt(this);
    return atlas.detach();
}

} // namespace engine
