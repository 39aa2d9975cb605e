// engine::FontAtlas: letter definitions, glyph pages and the on-demand rendering of TrueType
// glyphs into them.
#include "scene/FontAtlas.h"

#include <ft2build.h>
#include <malloc.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "foundation/base/FrameServices.h"
#include "foundation/base/Log.h"
#include "foundation/base/StringUtils.h"
#include "foundation/events/EventDispatcher.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "scene/Font.h"
#include "scene/FontFreeType.h"

namespace engine {

// Tracks the letter definitions and glyph pages of one font, and for TrueType fonts renders
// missing glyphs on demand. prepareLetterDefinitions drives this: it collects characters without a
// definition, maps them to the font's codes, draws them into a temporary page buffer, uploads the
// touched rows and records a definition for each glyph placed. A cursor (page, X, Y, row height)
// persists between calls, so each call goes on where the last one stopped. File-wide counters add
// up page bytes per font file and CPU buffer bytes; whatever makes or drops a page or buffer must
// update them in step.
const char* const FontAtlas::CMD_PURGE_FONTATLAS = "__cc_PURGE_FONTATLAS";
const char* const FontAtlas::CMD_RESET_FONTATLAS = "__cc_RESET_FONTATLAS";

// prepareLetterDefinitions shifts a quad by half the padding, which must equal one spread: with a
// margin of 6 that is 3 texels on each side.
static_assert(FontAtlas::DistanceFieldMargin == 2 * FontFreeType::DistanceMapSpread,
              "a distance map's margin is its spread on each side");

namespace {

float fontAtlasContentScale()
{
    return FrameServices::getContentScaleFactor();
}

// The page bytes of the TrueType atlases of each font file, and the CPU buffers of them all. Never
// destroyed: atlases may go during the process's exit.
std::unordered_map<std::string, size_t>& fontAtlasPageBytes = *new std::unordered_map<std::string, size_t>();
// Counts the full page buffer while a call runs and the kept row band between calls, so every
// reset of either is paired with a change here.
size_t fontAtlasBufferBytes = 0;

// The freed pages of many atlases lie scattered through the heap between blocks still in use, where
// the allocator keeps them resident: once this much has gone since the last time (and when the
// last page of all goes), the heap's free pages are given back to the system, at once and again
// once the renders that drew the pages are done (the driver frees their storage then).
constexpr size_t kFontAtlasTrimBytes = 4u << 20;
size_t fontAtlasFreedBytes = 0;

void fontAtlasTakePage(const std::string& font, size_t bytes)
{
    fontAtlasPageBytes[font] += bytes;
}

// Entries are erased when they reach zero, because the trim test below reads an empty map as "no
// TrueType page is left in any atlas". Giving back zero bytes returns early, so an atlas that
// never got a page triggers no trim.
void fontAtlasGiveBackPages(const std::string& font, size_t bytes)
{
    auto found = fontAtlasPageBytes.find(font);
    if (found == fontAtlasPageBytes.end() || bytes == 0)
        return;
    // Capped at what is recorded, since the count is unsigned and would wrap to a huge value,
    // which would then block every new page of this font.
    found->second -= std::min(bytes, found->second);
    if (found->second == 0)
        fontAtlasPageBytes.erase(found);
    fontAtlasFreedBytes += bytes;
    // 4 MiB is 16 plain pages of 262144 bytes, or 8 outlined ones.
    if (fontAtlasFreedBytes >= kFontAtlasTrimBytes || fontAtlasPageBytes.empty()) {
        fontAtlasFreedBytes = 0;
        malloc_trim(0);
        Renderer::requestHeapTrim();
    }
}

} // namespace

// The cast decides the kind of atlas. For a font that is not FontFreeType, _currentPageDataSize
// stays 0 and the rendering and purging methods return at once. The line height must be set before
// reinit, which adds the outline to it.
FontAtlas::FontAtlas(Font& theFont) : _font(&theFont)
{
    // A plain pointer into the object _font keeps alive, so it must never outlast _font.
    _fontFreeType = dynamic_cast<FontFreeType*>(_font.get());
    if (_fontFreeType) {
        _lineHeight = static_cast<float>(_font->getFontMaxHeight());
        _fontAscender = _fontFreeType->getFontAscender();
        if (_fontFreeType->isDistanceFieldEnabled())
            _letterPadding += DistanceFieldMargin;
        reinit();
    }
}

FontAtlas::~FontAtlas()
{
    if (_iconvTried && _iconv != reinterpret_cast<iconv_t>(-1))
        iconv_close(_iconv);
    if (_fontFreeType) {
        // Taken before the textures are cleared, as the page count is the only record of how much
        // this atlas added to its font's total.
        const size_t bytes = _atlasTextures.size() * pageBytes();
        // A copy, not a reference: the font may be destroyed when _font is reset below, and the
        // name is still needed after that.
        const std::string font = _fontFreeType->getFontName();
        // Everything the atlas holds goes first (the font and its face too), so that what is
        // given back to the system is free.
        _atlasTextures.clear();
        clearLetterDefinitions();
        _rowBand.reset();
        fontAtlasBufferBytes -= _rowBandBytes;
        _fontFreeType = nullptr;
        _font = nullptr;
        fontAtlasGiveBackPages(font, bytes);
    }
}

size_t FontAtlas::getPageBytesOfFont(const std::string& fontName)
{
    auto found = fontAtlasPageBytes.find(fontName);
    return found == fontAtlasPageBytes.end() ? 0 : found->second;
}

size_t FontAtlas::getLiveBufferBytes()
{
    return fontAtlasBufferBytes;
}

size_t FontAtlas::pageBytes() const
{
    return static_cast<size_t>(_currentPageDataSize);
}

// Chooses one byte a texel (A8) or, with an outline, two (AI88), which fixes pageBytes for the
// atlas's life. The outline adds to both the top and the bottom of the line: a height of 40 with
// an outline of 2 becomes 44. Since it adds to _lineHeight, a second run would widen the line
// again. The result of making the first page is dropped, because prepareLetterDefinitions tries
// again when the page is missing.
void FontAtlas::reinit()
{
    const float outline = _fontFreeType->getOutlineSize();
    if (outline > 0.0f) {
        _lineHeight += 2.0f * outline;
        _currentPageDataSize = CacheTextureWidth * CacheTextureHeight * 2;
        _pixelFormatCode = static_cast<int>(Texture2D::PixelFormat::AI88);
    } else {
        _currentPageDataSize = CacheTextureWidth * CacheTextureHeight;
        _pixelFormatCode = static_cast<int>(Texture2D::PixelFormat::A8);
    }
    makeCurrentPageTexture();
}

// The page is stored and counted only after the texture is initialised, so a failure on the way
// leaves both the page map and the font's byte total as they were.
bool FontAtlas::makeCurrentPageTexture()
{
    const std::string& font = _fontFreeType->getFontName();
    // The page that brings the total to exactly the bound is still allowed; only one that would
    // pass it is refused.
    if (getPageBytesOfFont(font) + pageBytes() > MaxFontPageBytes) {
        if (!_pagesFullLogged) {
            _pagesFullLogged = true;
            engine::log("FontAtlas: %s: the atlases of this font hold at most %zu MiB of pages; further "
                        "glyphs are left out",
                        font.c_str(), MaxFontPageBytes >> 20);
        }
        return false;
    }
    auto texture = RefPtr<Texture2D>::adopt(new (std::nothrow) Texture2D());
    if (!texture)
        return false;
    if (_antialiasEnabled)
        texture->setAntiAliasTexParameters();
    else
        texture->setAliasTexParameters();
    // Outside a call there is no page buffer: the texture starts from zeros of its own.
    std::unique_ptr<unsigned char[]> zeros;
    // During a call this is the live buffer, which the caller must already have cleared for the
    // new page.
    const unsigned char* data = _currentPageData.get();
    if (!data) {
        zeros.reset(new (std::nothrow) unsigned char[pageBytes()]());
        if (!zeros)
            return false;
        data = zeros.get();
    }
    if (!texture->initWithData(data, _currentPageDataSize,
                               static_cast<Texture2D::PixelFormat>(_pixelFormatCode), CacheTextureWidth,
                               CacheTextureHeight, Size(CacheTextureWidth, CacheTextureHeight)))
        return false;
    addTexture(texture, _currentPage);
    fontAtlasTakePage(font, pageBytes());
    return true;
}

// Without the kept row put back, the upload at the end of the call, which sends whole rows from
// the row being filled, would overwrite that row's earlier glyphs with zeros.
bool FontAtlas::openPageBuffer()
{
    _currentPageData.reset(new (std::nothrow) unsigned char[pageBytes()]());
    if (!_currentPageData)
        return false;
    fontAtlasBufferBytes += pageBytes();
    if (_rowBand) {
        // 512 bytes a row for a plain page, 1024 with an outline. A plain row starting at Y 42 is
        // therefore copied back to offset 21504.
        const size_t rowBytes = pageBytes() / CacheTextureHeight;
        std::memcpy(_currentPageData.get() + static_cast<size_t>(_currentPageOrigY) * rowBytes,
                    _rowBand.get(), _rowBandBytes);
        _rowBand.reset();
        fontAtlasBufferBytes -= _rowBandBytes;
        _rowBandBytes = 0;
    }
    return true;
}

// Runs on every way out of prepareLetterDefinitions once the buffer is open. It keeps just the
// rows from _currentPageOrigY on, _currLineHeight of them, as finished rows above are already in
// the texture and are not written again.
void FontAtlas::closePageBuffer()
{
    if (!_currentPageData)
        return;
    const size_t rowBytes = pageBytes() / CacheTextureHeight;
    const int fromY = std::clamp(static_cast<int>(_currentPageOrigY), 0, CacheTextureHeight);
    // Zero right after a new page has been started, in which case no band is kept and the next
    // call begins from a blank buffer.
    const int rows = std::clamp(_currLineHeight, 0, CacheTextureHeight - fromY);
    if (rows > 0) {
        _rowBandBytes = static_cast<size_t>(rows) * rowBytes;
        _rowBand.reset(new (std::nothrow) unsigned char[_rowBandBytes]);
        if (_rowBand) {
            std::memcpy(_rowBand.get(), _currentPageData.get() + static_cast<size_t>(fromY) * rowBytes,
                        _rowBandBytes);
            fontAtlasBufferBytes += _rowBandBytes;
        } else {
            // The byte count must go back to zero with the missing band, as the destructor and
            // purgeTexturesAtlas subtract it without looking at the pointer.
            _rowBandBytes = 0;
        }
    }
    _currentPageData.reset();
    fontAtlasBufferBytes -= pageBytes();
}

// Clamps the range to the page, so a caller may ask for more rows than remain. It writes to the
// texture at _currentPage and so has to run before that number moves on.
void FontAtlas::uploadPageRows(int fromY, int rows)
{
    fromY = std::clamp(fromY, 0, CacheTextureHeight);
    rows = std::min(rows, CacheTextureHeight - fromY);
    if (rows <= 0 || !_currentPageData)
        return;
    Texture2D* page = getTexture(_currentPage);
    if (!page)
        return;
    const int bytesPerTexel = _currentPageDataSize / (CacheTextureWidth * CacheTextureHeight);
    page->updateWithData(_currentPageData.get() +
                             static_cast<size_t>(fromY) * CacheTextureWidth * bytesPerTexel,
                         0, fromY, CacheTextureWidth, rows);
}

void FontAtlas::addLetterDefinition(char32_t code, const LetterDefinition& letterDefinition)
{
    defineLetter(code) = letterDefinition;
}

// The direct table holds pointers into the map, so entries must be added through here for codes
// below DirectCodes to be found: findLetterDefinition does not fall back to the map for them.
LetterDefinition& FontAtlas::defineLetter(char32_t code)
{
    LetterDefinition& definition = _letterDefinitions[code];
    if (code < DirectCodes)
        _directDefinitions[code] = &definition;
    return definition;
}

// Both containers are emptied together, or the direct table would point at destroyed entries.
void FontAtlas::clearLetterDefinitions()
{
    _letterDefinitions.clear();
    _directDefinitions.fill(nullptr);
}

void FontAtlas::swapLetterDefinitions(LetterDefinitionMap& other)
{
    _letterDefinitions.swap(other);
    // Swapping maps moves no entries, so the old pointers would now lead into `other`; each direct
    // code is looked up again.
    for (char32_t code = 0; code < DirectCodes; ++code) {
        const auto found = _letterDefinitions.find(code);
        _directDefinitions[code] = found == _letterDefinitions.end() ? nullptr : &found->second;
    }
}

// A false result has two cases: without a definition the output is left untouched, while an
// invalid definition is still copied out.
bool FontAtlas::getLetterDefinitionForChar(char32_t code, LetterDefinition& letterDefinition) const
{
    const LetterDefinition* found = findLetterDefinition(code);
    if (!found)
        return false;
    letterDefinition = *found;
    return letterDefinition.validDefinition;
}

// Replaces a page already in the slot and ignores null. It does not touch the font's byte total;
// makeCurrentPageTexture counts its own page.
void FontAtlas::addTexture(Texture2D* texture, int slot)
{
    if (texture)
        _atlasTextures[slot] = texture;
}

Texture2D* FontAtlas::getTexture(int slot)
{
    auto found = _atlasTextures.find(slot);
    return found == _atlasTextures.end() ? nullptr : found->second.get();
}

// The result is keyed and sorted by character, so repeated characters collapse into one entry and
// are rendered once.
void FontAtlas::conversionMap(const std::u32string& newChars, std::map<char32_t, unsigned int>& out)
{
    switch (static_cast<FT_Encoding>(_fontFreeType->getEncoding())) {
    case FT_ENCODING_UNICODE:
        for (char32_t code : newChars)
            out[code] = code;
        break;
    case FT_ENCODING_GB2312: {
        // Zero-filled, with two bytes to spare: where the conversion stops early, the characters
        // from 256 up that follow read zeros and map to code 0.
        std::vector<char> gb(newChars.size() * 2 + 2, 0);
        if (!_iconvTried) {
            _iconvTried = true;
            _iconv = iconv_open("gb2312", "utf-16le");
        }
        if (_iconv != reinterpret_cast<iconv_t>(-1)) {
            // The input is the text's little-endian units, whatever the host byte order.
            std::vector<char> input;
            input.reserve(newChars.size() * 4);
            const auto putUnit = [&input](char32_t unit) {
                input.push_back(static_cast<char>(unit & 0xFF));
                input.push_back(static_cast<char>((unit >> 8) & 0xFF));
            };
            for (char32_t code : newChars) {
                if (code >= 0x10000) {
                    // U+1F600 gives 0xD83D here and 0xDE00 on the next line.
                    putUnit(0xD800 + ((code - 0x10000) >> 10));
                    putUnit(0xDC00 + ((code - 0x10000) & 0x3FF));
                } else {
                    putUnit(code);
                }
            }
            char* inBuffer = input.data();
            size_t inLeft = input.size();
            char* outBuffer = gb.data();
            size_t outLeft = newChars.size() * 2;
            // The descriptor is reused across calls; this form of the call returns it to its
            // initial state before new input.
            iconv(_iconv, nullptr, nullptr, nullptr, nullptr);
            iconv(_iconv, &inBuffer, &inLeft, &outBuffer, &outLeft);
        }
        // Walks the output in step with the text, one byte for a character below 256 and two for
        // the others. For "A" followed by U+4E2D the bytes are 41 D6 D0: "A" moves the index to 1,
        // then the next character gets 0xD6D0.
        size_t index = 0;
        for (char32_t code : newChars) {
            if (code >= 0x10000) {
                // Outside the character set: the conversion stops there.
                out[code] = 0;
            } else if (code >= 256) {
                const auto high = static_cast<unsigned char>(gb[index]);
                const auto low = static_cast<unsigned char>(gb[index + 1]);
                out[code] = (static_cast<unsigned int>(high) << 8) | low;
                index += 2;
            } else {
                out[code] = code;
                index += 1;
            }
        }
        break;
    }
    default:
        break;
    }
}

// Returns false both on failure and when nothing new was found, and true even if some glyphs were
// put off, which hasGlyphsToCome reports. Glyphs drawn before a failure keep their definitions and
// pages.
bool FontAtlas::prepareLetterDefinitions(const std::u16string& utf16String, size_t fromUnit)
{
    if (!_fontFreeType || pageBytes() == 0)
        return false;

    std::u32string newChars;
    for (size_t index = fromUnit; index < utf16String.size();) {
        // A unit that is no high surrogate is a character of its own.
        const char16_t unit = utf16String[index];
        const bool highSurrogate = unit >= 0xD800 && unit <= 0xDBFF;
        const char32_t code = highSurrogate ? UnicodeUtils::codePointAt(utf16String, index) : unit;
        index +=
            highSurrogate ? static_cast<size_t>(UnicodeUtils::unitsOfCharacterAt(utf16String, index)) : 1;
        if (!findLetterDefinition(code))
            newChars.push_back(code);
    }
    if (newChars.empty())
        return false;
    std::map<char32_t, unsigned int> codes;
    conversionMap(newChars, codes);
    if (codes.empty())
        return false;

    _glyphsToCome = false;
    // A purged atlas starts again with an empty first page, and so does one made while its font's
    // pages were at their bound.
    if (!getTexture(_currentPage) && !makeCurrentPageTexture())
        return false;
    if (!openPageBuffer())
        return false;
    // Declared only after the buffer opened, so that every later return frees it and saves the
    // unfinished row.
    struct PageBufferCloser {
        FontAtlas* atlas;
        ~PageBufferCloser() { atlas->closePageBuffer(); }
    } closer{this};

    const long texelCost = _fontFreeType->isDistanceFieldEnabled() ? DistanceMapTexelCost : 1;
    long workDone = 0;
    const int marginHalf = _letterPadding / 2;
    const int adjustForExtend = _letterEdgeExtend / 2;
    const float scaleFactor = fontAtlasContentScale();
    const bool outlined = _fontFreeType->getOutlineSize() > 0.0f;
    // First row this call may change; everything above it on the page was uploaded earlier.
    float startY = _currentPageOrigY;

    for (const auto& entry : codes) {
        long bitmapWidth = 0;
        long bitmapHeight = 0;
        Rect rect;
        int xAdvance = 0;
        unsigned char* bitmap =
            _fontFreeType->getGlyphBitmap(entry.second, bitmapWidth, bitmapHeight, rect, xAdvance);

        if (bitmap && bitmapWidth > 0 && bitmapHeight > 0) {
            // A glyph costs in proportion to its texels (its distance map, its share of a page):
            // past the call's work it waits, undefined, for the next call (the first one always
            // goes in). Glyphs the font's bound leaves out count too: they were rendered.
            const long work = (bitmapWidth + _letterPadding) * (bitmapHeight + _letterPadding) * texelCost;
            // Per call the limit is 8388608. A 40 x 40 distance map costs 46 * 46 * 32 = 67712, so
            // 123 of them go in and the 124th waits. The loop continues instead of ending, so a
            // cheaper glyph further on can still fit.
            if (workDone > 0 && workDone + work > GlyphWorkPerCall) {
                // An outlined bitmap is freed here by hand on each path that does not reach
                // renderCharAt.
                if (outlined)
                    delete[] bitmap;
                if (!_glyphsToComeLogged) {
                    _glyphsToComeLogged = true;
                    engine::log(
                        "FontAtlas: %s: glyphs past %ld texels of work at once wait for the next layout",
                        _fontFreeType->getFontName().c_str(), GlyphWorkPerCall);
                }
                _glyphsToCome = true;
                continue;
            }
            workDone += work;
        }

        LetterDefinition definition;
        if (bitmap && bitmapWidth > 0 && bitmapHeight > 0) {
            definition.validDefinition = true;
            // A 20-texel-wide glyph with a distance map takes 20 + 6 + 2 = 28 texels, and its
            // offsets move back by 3 + 1 = 4.
            definition.width = rect.size.width + static_cast<float>(_letterPadding + _letterEdgeExtend);
            definition.height = rect.size.height + static_cast<float>(_letterPadding + _letterEdgeExtend);
            // The quad starts its margins before the glyph's own left edge, as it starts them
            // above its top.
            definition.offsetX = rect.origin.x - static_cast<float>(marginHalf + adjustForExtend);
            definition.offsetY = static_cast<float>(_fontAscender) + rect.origin.y -
                                 static_cast<float>(marginHalf + adjustForExtend);

            const int glyphHeight =
                static_cast<int>(std::max(static_cast<float>(bitmapHeight), rect.size.height)) +
                _letterPadding + _letterEdgeExtend;
            // Starts the next row below the tallest glyph of this one.
            if (_currentPageOrigX + definition.width > CacheTextureWidth) {
                _currentPageOrigY += static_cast<float>(_currLineHeight);
                _currLineHeight = 0;
                _currentPageOrigX = 0.0f;
            }
            // A new page once a row of the line's height would not fit, or this glyph would not.
            const bool newPage =
                _currentPageOrigY > 0.0f &&
                (_currentPageOrigY + _lineHeight + static_cast<float>(_letterPadding + _letterEdgeExtend) >=
                     CacheTextureHeight ||
                 _currentPageOrigY + static_cast<float>(glyphHeight) > CacheTextureHeight);
            // Tested before the page is uploaded and cleared, so a refusal leaves the current page
            // in use. newPage needs a Y above zero, so an empty page is never skipped. With a line
            // height of 50 and no padding, a row at Y 460 already calls for a new page, as 460 +
            // 50 + 2 reaches 512.
            if (newPage &&
                getPageBytesOfFont(_fontFreeType->getFontName()) + pageBytes() > MaxFontPageBytes) {
                // No page left for it: its advance and no quad, as a glyph larger than a page.
                if (!_pagesFullLogged) {
                    _pagesFullLogged = true;
                    engine::log("FontAtlas: %s: the atlases of this font hold at most %zu MiB of pages; "
                                "further glyphs are left out",
                                _fontFreeType->getFontName().c_str(), MaxFontPageBytes >> 20);
                }
                if (outlined)
                    delete[] bitmap;
                LetterDefinition leftOut;
                leftOut.validDefinition = xAdvance != 0;
                leftOut.xAdvance = xAdvance;
                // Having a definition, the glyph is not looked up as new and rendered again by
                // later calls, unlike one that was put off.
                defineLetter(entry.first) = leftOut;
                continue;
            }
            // The order matters: the finished rows go to the old page first, then the buffer is
            // zeroed, and only then does the page number move on, because makeCurrentPageTexture
            // fills the new texture from this buffer and stores it under _currentPage.
            if (newPage) {
                const int fromY = static_cast<int>(startY);
                uploadPageRows(fromY, CacheTextureHeight - fromY);
                startY = 0.0f;
                _currentPageOrigX = 0.0f;
                _currentPageOrigY = 0.0f;
                _currLineHeight = 0;
                std::memset(_currentPageData.get(), 0, static_cast<size_t>(_currentPageDataSize));
                _currentPage += 1;
                if (!makeCurrentPageTexture()) {
                    if (outlined)
                        delete[] bitmap;
                    return false;
                }
            }
            _currLineHeight = std::max(_currLineHeight, glyphHeight);

            // Drawn one texel in from the corner of its cell, while U and V below name the corner
            // itself; the offsets computed above make up for the difference.
            _fontFreeType->renderCharAt(
                _currentPageData.get(), static_cast<int>(_currentPageOrigX) + adjustForExtend,
                static_cast<int>(_currentPageOrigY) + adjustForExtend, bitmap, bitmapWidth, bitmapHeight);

            definition.U = _currentPageOrigX;
            definition.V = _currentPageOrigY;
            definition.textureID = _currentPage;
            // Must use the width while it is still in texels; the division below turns it into
            // points. At a scale of 2, a cell 42 wide at X 100 is stored as width 21 and U 50,
            // while the cursor moves to 143.
            _currentPageOrigX += definition.width + 1.0f;
            definition.width /= scaleFactor;
            definition.height /= scaleFactor;
            definition.U /= scaleFactor;
            definition.V /= scaleFactor;
        } else {
            if (outlined)
                delete[] bitmap;
            // A glyph without a bitmap, such as a space, counts as valid if it advances the pen;
            // it has no quad.
            definition.validDefinition = xAdvance != 0;
            _currentPageOrigX += 1.0f;
        }
        definition.xAdvance = xAdvance;
        defineLetter(entry.first) = definition;
    }

    const int fromY = static_cast<int>(startY);
    // Covers every row touched since startY, the unfinished one included: from Y 80 to a row at
    // 120 that is 40 high, 80 rows are sent.
    uploadPageRows(fromY, static_cast<int>(_currentPageOrigY) - fromY + _currLineHeight);
    return true;
}

// The cursor, pages, kept row and definitions are all reset before the events go out, so a
// listener that asks for letters starts on an empty atlas. The textures are released before their
// bytes are given back, as that step may trim the heap. With no dispatcher the atlas is still
// emptied, but no event is sent.
void FontAtlas::purgeTexturesAtlas()
{
    if (!_fontFreeType)
        return;
    const size_t bytes = _atlasTextures.size() * pageBytes();
    _atlasTextures.clear();
    fontAtlasGiveBackPages(_fontFreeType->getFontName(), bytes);
    _rowBand.reset();
    fontAtlasBufferBytes -= _rowBandBytes;
    _rowBandBytes = 0;
    _currLineHeight = 0;
    _currentPage = 0;
    _currentPageOrigX = 0.0f;
    _currentPageOrigY = 0.0f;
    clearLetterDefinitions();

    if (EventDispatcher* dispatcher = FrameServices::getEventDispatcher()) {
        // The labels give this atlas back on the first event; it must live through the second.
        RefPtr<FontAtlas> self(this);
        dispatcher->dispatchCustomEvent(CMD_PURGE_FONTATLAS, this);
        dispatcher->dispatchCustomEvent(CMD_RESET_FONTATLAS, this);
    }
}

void FontAtlas::setAntiAliasTexParameters()
{
    _antialiasEnabled = true;
    for (auto& entry : _atlasTextures)
        entry.second->setAntiAliasTexParameters();
}

void FontAtlas::setAliasTexParameters()
{
    _antialiasEnabled = false;
    for (auto& entry : _atlasTextures)
        entry.second->setAliasTexParameters();
}

void FontAtlas::scaleLetterDefinition(float scale)
{
    for (auto& entry : _letterDefinitions) {
        LetterDefinition& definition = entry.second;
        definition.width *= scale;
        definition.height *= scale;
        definition.offsetX *= scale;
        definition.offsetY *= scale;
        // The fraction is cut off: an advance of 11 scaled by 0.5 becomes 5, and scaling that by 2
        // gives 10, so scaling back does not restore the original.
        definition.xAdvance = static_cast<int>(static_cast<float>(definition.xAdvance) * scale);
    }
}

} // namespace engine
