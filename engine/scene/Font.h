// engine::Font: what a label asks of a font. A font makes the glyph atlas its labels draw from,
// gives the kerning of a text, and tells its tallest line. TrueType (FontFreeType), bitmap
// (FontFNT) and character-map (FontCharMap) fonts implement it.
#pragma once

#include <string>
#include <vector>

#include "foundation/base/Ref.h"

namespace engine {

class FontAtlas;

class Font : public Ref {
public:
    // The atlas of this font, or null; see each font for who owns the result.
    virtual FontAtlas* createFontAtlas() = 0;

    // One kerning amount per UTF-16 unit of `text`, in font pixels, into `kernings`: entry k is
    // added to the pen when it moves from letter k - 1 to letter k (entry 0 is 0; a surrogate pair
    // is one letter, whose second unit's entry is 0). The vector is the caller's, so that a label
    // laid out every frame reuses its storage. From `fromUnit` (a unit that starts a letter) only:
    // the entries before it are kept as `kernings` holds them, those of a text that starts as
    // this one does. False, with `kernings` empty, when the font has no kerning or the text is
    // empty.
    virtual bool getHorizontalKerningForTextUTF16(const std::u16string& text, std::vector<int>& kernings,
                                                  size_t fromUnit = 0) const = 0;

    virtual int getFontMaxHeight() const { return 0; }
};

} // namespace engine
