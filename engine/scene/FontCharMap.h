// engine::FontCharMap: a character map read as a font. One image is cut into a grid of equally
// sized cells holding consecutive characters in reading order from a start character; the font
// turns the grid into an atlas of one page so that a character-map label lays it out like any
// other font. No kerning. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "foundation/base/Value.h"
#include "scene/Font.h"

namespace engine {

class Texture2D;

class FontCharMap : public Font {
public:
    // From a property list ("textureFilename", "itemWidth", "itemHeight", "firstChar"), the image
    // relative to the list's folder; null when the image does not load. Autoreleased.
    static FontCharMap* create(const std::string& plistFile);
    // Null when the image does not load. Autoreleased.
    static FontCharMap* create(const std::string& charMapFile, int itemWidth, int itemHeight,
                               int startCharMap);
    // Always a font (the texture is not retained by the font; the atlas retains it). Autoreleased.
    static FontCharMap* create(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap);

    // The image a character-map property list names: the list's folder (up to its last '/')
    // followed by "textureFilename".
    static std::string getImagePathForPlist(const std::string& plistFile, const ValueMap& dict);

    bool getHorizontalKerningForTextUTF16(const std::u16string& text, std::vector<int>& kernings,
                                          size_t fromUnit = 0) const override;
    FontAtlas* createFontAtlas() override;

    int getItemWidth() const { return _itemWidth; }
    int getItemHeight() const { return _itemHeight; }
    int getStartChar() const { return _mapStartChar; }

protected:
    FontCharMap(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap)
        : _texture(texture), _mapStartChar(startCharMap), _itemWidth(itemWidth), _itemHeight(itemHeight)
    {
    }
    ~FontCharMap() override = default;

    Texture2D* _texture;
    int _mapStartChar;
    int _itemWidth;
    int _itemHeight;
};

} // namespace engine
