// engine::FontCharMap: creation from a property list, an image file or a texture, and the grid
// atlas.
#include "scene/FontCharMap.h"

#include <new>

#include "foundation/base/FrameServices.h"
#include "foundation/base/Log.h"
#include "foundation/base/Value.h"
#include "platform/FileUtils.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"
#include "scene/FontAtlas.h"
#include "scene/SceneHost.h"

namespace engine {

namespace {

// Null also covers a missing scene host or texture cache, so callers check one result for the
// three cases.
Texture2D* fontCharMapLoadImage(const std::string& file)
{
    SceneHost* host = SceneHost::current();
    TextureCache* cache = host ? host->getTextureCache() : nullptr;
    return cache ? cache->addImage(file) : nullptr;
}

float fontCharMapContentScale()
{
    return FrameServices::getContentScaleFactor();
}

} // namespace

// An empty string stands for a missing file service, a list without a usable name and a refused
// name; only the refusal is logged here.
std::string FontCharMap::getImagePathForPlist(const std::string& plistFile, const ValueMap& dict)
{
    FileUtils* fileUtils = FileUtils::getInstance();
    if (!fileUtils)
        return std::string();
    const std::string fullPath = fileUtils->fullPathForFilename(plistFile);
    const size_t slash = fullPath.rfind('/');
    // The slash is kept: "maps/digits.plist" gives the folder "maps/".
    const std::string folder = slash == std::string::npos ? fullPath + "/" : fullPath.substr(0, slash + 1);
    auto found = dict.find("textureFilename");
    const std::string name = found == dict.end() ? std::string() : found->second.asString();
    // A list that could not be read has been reported already.
    if (name.empty())
        return std::string();
    // The name comes from the file: it is resolved from the list's folder.
    std::string why;
    std::string path = fileUtils->resolveNameFromData(folder, name, &why);
    if (path.empty())
        engine::log("FontCharMap: %s: image \"%s\" refused: %s", plistFile.c_str(), name.c_str(),
                    why.c_str());
    return path;
}

FontCharMap* FontCharMap::create(const std::string& plistFile)
{
    FileUtils* fileUtils = FileUtils::getInstance();
    if (!fileUtils)
        return nullptr;
    const ValueMap dict = fileUtils->getValueMapFromFile(plistFile);
    // A missing key counts as 0. Without "itemWidth" or "itemHeight" the font is still created,
    // but its atlas gets no letters; without "firstChar" the grid starts at character 0.
    auto intValue = [&dict](const char* key) {
        auto found = dict.find(key);
        return found == dict.end() ? 0 : found->second.asInt();
    };
    Texture2D* texture = fontCharMapLoadImage(getImagePathForPlist(plistFile, dict));
    if (!texture)
        return nullptr;
    auto* font = new (std::nothrow)
        FontCharMap(texture, intValue("itemWidth"), intValue("itemHeight"), intValue("firstChar"));
    if (!font)
        return nullptr;
    font->autorelease();
    return font;
}

FontCharMap* FontCharMap::create(const std::string& charMapFile, int itemWidth, int itemHeight,
                                 int startCharMap)
{
    Texture2D* texture = fontCharMapLoadImage(charMapFile);
    if (!texture)
        return nullptr;
    return create(texture, itemWidth, itemHeight, startCharMap);
}

// Only the bare pointer is stored, so the texture must stay alive until createFontAtlas() has
// handed it to the atlas.
FontCharMap* FontCharMap::create(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap)
{
    auto* font = new (std::nothrow) FontCharMap(texture, itemWidth, itemHeight, startCharMap);
    if (!font)
        return nullptr;
    font->autorelease();
    return font;
}

// The vector is emptied as well, so a caller that reuses it does not keep amounts from an earlier
// text.
bool FontCharMap::getHorizontalKerningForTextUTF16(const std::u16string& /*text*/, std::vector<int>& kernings,
                                                   size_t /*fromUnit*/) const
{
    kernings.clear();
    return false;
}

// The caller receives the atlas with the reference it was created with; it is not autoreleased,
// unlike the font itself.
FontAtlas* FontCharMap::createFontAtlas()
{
    auto* atlas = new (std::nothrow) FontAtlas(*this);
    if (!atlas)
        return nullptr;
    atlas->setLineHeight(static_cast<float>(_itemHeight));

    // The grid is counted in image pixels, the unit of the cell sizes, so the content scale must
    // not enter here. Without a texture the size is zero and no cell is defined.
    const Size size = _texture ? _texture->getContentSizeInPixels() : Size::ZERO;
    // Cells of no size hold no characters.
    const int rows = _itemHeight > 0 ? static_cast<int>(size.height / static_cast<float>(_itemHeight)) : 0;
    // The cast drops a partial cell at the edge: an image 100 pixels wide with cells of 32 has 3
    // columns, and the last 4 pixels go unused. The test also keeps a zero width from being a
    // divisor.
    const int columns = _itemWidth > 0 ? static_cast<int>(size.width / static_cast<float>(_itemWidth)) : 0;

    const float scale = fontCharMapContentScale();
    LetterDefinition definition;
    definition.offsetX = 0.0f;
    definition.offsetY = 0.0f;
    definition.textureID = 0;
    definition.validDefinition = true;
    // Width, height, U and V are divided by the content scale, while the advance and the line
    // height stay in pixels. At scale 2 a cell of 32 by 32 is 16 by 16 with an advance of 32.
    definition.width = static_cast<float>(_itemWidth) / scale;
    definition.height = static_cast<float>(_itemHeight) / scale;
    definition.xAdvance = _itemWidth;

    // The code follows the cells and not the image's contents: starting at 32 with 16 columns, the
    // first cell of the second row is character 48. Blank cells use up a code too.
    int charId = _mapStartChar;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            definition.U = static_cast<float>(column * _itemWidth) / scale;
            definition.V = static_cast<float>(row * _itemHeight) / scale;
            // Letters are keyed by one UTF-16 unit, so a grid running past 65535 continues at 0.
            atlas->addLetterDefinition(static_cast<char16_t>(charId & 0xFFFF), definition);
            charId += 1;
        }
    }
    // Slot 0 must match the textureID given to the letters above.
    atlas->addTexture(_texture, 0);
    return atlas;
}

} // namespace engine
