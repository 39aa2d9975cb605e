// Bitmap fonts: engine::BMFontConfiguration reads a .fnt description (text lines or binary "BMF"
// blocks) into character rectangles, kerning pairs, a line height, a nominal size, padding and
// the page images' paths; parsed configurations are cached by path. engine::FontFNT turns one into
// a font atlas with one texture per page and serves its kerning to the label layout. Main thread
// only.
//
// A .fnt file is outside input. A key a text line leaves out, or whose value does not read, keeps
// the value it had; a char id keeps its low 16 bits; a later line naming a page replaces an
// earlier one. A file that is cut short or has a line over 511 bytes, names no page, gives a font
// size beyond 16 bits or negative sizes, names a page outside its own folder, leaves a gap in its
// page ids or puts a glyph on a page it does not name is refused with one log line, and nothing of
// it is kept.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/base/Ref.h"
#include "foundation/math/Geometry.h"
#include "foundation/math/Vec2.h"
#include "scene/Font.h"

namespace engine {

// One character of a .fnt file; the rectangle is in texels of the page image.
struct BMFontCharDef {
    unsigned int charID = 0;
    Rect rect;
    short xOffset = 0;
    short yOffset = 0;
    short xAdvance = 0;
    // The page image the glyph lies in.
    int page = 0;
};

struct BMFontPadding {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

class BMFontConfiguration : public Ref {
public:
    // Parses the file; autoreleased, or null (with one log line) when it cannot be used.
    static BMFontConfiguration* create(const std::string& fntFile);

    BMFontConfiguration() = default;
    ~BMFontConfiguration() override;

    bool initWithFNTfile(const std::string& fntFile);

    std::string description() const;

    int getCommonHeight() const { return _commonHeight; }
    const BMFontPadding& getPadding() const { return _padding; }
    // The first page's image path.
    const std::string& getAtlasName() const { return _atlasName; }
    // Every page's image path, by page id.
    const std::vector<std::string>& getPageFiles() const { return _pageFiles; }
    void setAtlasName(const std::string& atlasName) { _atlasName = atlasName; }
    int getFontSize() const { return _fontSize; }
    // The ids of the characters the file defines, in order.
    std::set<unsigned int>* getCharacterSet() const { return _characterSet.get(); }
    const std::unordered_map<unsigned int, BMFontCharDef>& getFontDefDictionary() const
    {
        return _fontDefDictionary;
    }
    const std::unordered_map<unsigned int, int>& getKerningDictionary() const { return _kerningDictionary; }

    // The amount of the pair (first, second); 0 when the file has none.
    int getKerningAmount(unsigned int first, unsigned int second) const;

protected:
    using CharacterSet = std::unique_ptr<std::set<unsigned int>>;

    CharacterSet parseConfigFile(const std::string& controlFile);
    CharacterSet parseTextConfigFile(const unsigned char* data, size_t size, const std::string& controlFile);
    CharacterSet parseBinaryConfigFile(const unsigned char* data, size_t size,
                                       const std::string& controlFile);
    // The page image's path under the .fnt's own folder; false (logged) when it leaves it.
    bool resolveAtlasName(const std::string& pageFile, const std::string& controlFile);
    // Names the image of page `pageId`, in place of any earlier name; false (logged) for an id
    // past the page limit.
    bool addPage(int pageId, const std::string& pageFile, const std::string& controlFile);
    // After parsing: there are pages, numbered from 0 without a gap, every glyph lies on one of
    // them and each page's name resolves (resolveAtlasName); null (logged) otherwise, else the
    // parsed set.
    CharacterSet checkPages(CharacterSet characters, const std::string& controlFile);

    std::unordered_map<unsigned int, BMFontCharDef> _fontDefDictionary;
    int _commonHeight = 0;
    BMFontPadding _padding;
    std::string _atlasName;
    std::vector<std::string> _pageFiles;
    std::unordered_map<unsigned int, int> _kerningDictionary;
    CharacterSet _characterSet;
    int _fontSize = 0;
};

// The cached configuration of a .fnt path (exactly as passed), parsed on first use; null when the
// file cannot be used (nothing is cached then).
BMFontConfiguration* FNTConfigLoadFile(const std::string& fntFile);

class FontFNT : public Font {
public:
    // Null unless the configuration loads and its page image loads through the texture cache.
    // Autoreleased.
    static FontFNT* create(const std::string& fntFilePath, const Vec2& imageOffset = Vec2::ZERO);
    // Releases every cached configuration.
    static void purgeCachedData();
    // Configurations currently cached.
    static size_t getCachedConfigurationCount();

    bool getHorizontalKerningForTextUTF16(const std::u16string& text, std::vector<int>& kernings,
                                          size_t fromUnit = 0) const override;
    FontAtlas* createFontAtlas() override;

    void setFontSize(float fontSize) { _fontSize = fontSize; }
    float getFontSize() const { return _fontSize; }
    // The nominal size of the .fnt file.
    int getOriginalFontSize() const;
    const BMFontConfiguration* getConfiguration() const { return _configuration; }
    const Vec2& getImageOffset() const { return _imageOffset; }

protected:
    FontFNT(BMFontConfiguration* theContfig, const Vec2& imageOffset);
    ~FontFNT() override;

    int getHorizontalKerningForChars(char16_t firstChar, char16_t secondChar) const;

    RefPtr<BMFontConfiguration> _configuration;
    Vec2 _imageOffset;
    float _fontSize = 0.0f;
};

} // namespace engine
