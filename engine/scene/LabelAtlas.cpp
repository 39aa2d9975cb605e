// engine::LabelAtlas: creation from an image, a texture or a character-map property list, and the
// quads of its one line of text.
#include "scene/LabelAtlas.h"

#include <algorithm>
#include <new>

#include "foundation/base/FrameServices.h"
#include "foundation/base/StringFormat.h"
#include "foundation/base/Value.h"
#include "platform/FileUtils.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureAtlas.h"
#include "renderer/TextureCache.h"
#include "scene/FontCharMap.h"
#include "scene/SceneHost.h"

namespace engine {

// Turns each byte of a string into one textured quad on a single line, choosing its cell from a
// grid texture. The create overloads that take a string end in the initWithString that takes a
// texture, which sets up the atlas and the start character before calling setString. That makes
// room in the atlas, stores the string and has updateAtlasValues write positions, texture
// coordinates and colours. updateColor later rewrites the colours alone, from the same quadColor.
// Without a texture atlas, setString returns before it stores the string.
LabelAtlas* LabelAtlas::create()
{
    auto* label = new (std::nothrow) LabelAtlas();
    if (!label)
        return nullptr;
    label->autorelease();
    return label;
}

LabelAtlas* LabelAtlas::create(const std::string& string, const std::string& charMapFile, int itemWidth,
                               int itemHeight, int startCharMap)
{
    auto* label = new (std::nothrow) LabelAtlas();
    return autoreleaseOrDelete(
        label, label && label->initWithString(string, charMapFile, itemWidth, itemHeight, startCharMap));
}

LabelAtlas* LabelAtlas::create(const std::string& string, const std::string& fntFile)
{
    auto* label = new (std::nothrow) LabelAtlas();
    return autoreleaseOrDelete(label, label && label->initWithString(string, fntFile));
}

bool LabelAtlas::initWithString(const std::string& string, const std::string& charMapFile, int itemWidth,
                                int itemHeight, int startCharMap)
{
    SceneHost* host = SceneHost::current();
    TextureCache* cache = host ? host->getTextureCache() : nullptr;
    // With no host or no cache the texture is null and is still passed on, so
    // AtlasNode::initWithTexture decides the result.
    Texture2D* texture = cache ? cache->addImage(charMapFile) : nullptr;
    return initWithString(string, texture, itemWidth, itemHeight, startCharMap);
}

bool LabelAtlas::initWithString(const std::string& string, Texture2D* texture, int itemWidth, int itemHeight,
                                int startCharMap)
{
    if (!AtlasNode::initWithTexture(texture, itemWidth, itemHeight, static_cast<int>(string.size())))
        return false;
    // Must be set before setString, because the layout it starts subtracts this character from
    // every byte.
    _mapStartChar = static_cast<char>(startCharMap);
    setString(string);
    return true;
}

bool LabelAtlas::initWithString(const std::string& string, const std::string& fntFile)
{
    FileUtils* fileUtils = FileUtils::getInstance();
    if (!fileUtils)
        return false;
    const ValueMap dict = fileUtils->getValueMapFromFile(fntFile);
    // A key absent from the list reads as 0, so a list without "firstChar" starts its map at code
    // 0.
    auto intValue = [&dict](const char* key) {
        auto found = dict.find(key);
        return found == dict.end() ? 0 : found->second.asInt();
    };
    const std::string texturePath = FontCharMap::getImagePathForPlist(fntFile, dict);
    if (texturePath.empty())
        return false;
    const float scale = FrameServices::getContentScaleFactor();
    // The list's pixels become points here, and the fraction is dropped: 25 pixels at a scale of 2
    // give 12 points.
    const auto width = static_cast<unsigned int>(static_cast<float>(intValue("itemWidth")) / scale);
    const auto height = static_cast<unsigned int>(static_cast<float>(intValue("itemHeight")) / scale);
    return initWithString(string, texturePath, static_cast<int>(width), static_cast<int>(height),
                          intValue("firstChar"));
}

void LabelAtlas::setString(const std::string& label)
{
    const auto len = static_cast<ssize_t>(label.size());
    if (!_textureAtlas)
        return;
    // updateAtlasValues gives up when the string exceeds the atlas's capacity, so room is made
    // first.
    if (len > _textureAtlas->getTotalQuads())
        _textureAtlas->resizeCapacity(len);
    // Stored before the layout, which reads _string rather than the argument.
    _string = label;
    updateAtlasValues();
    setContentSize(Size(static_cast<float>(len * _itemWidth), static_cast<float>(_itemHeight)));
    // A shorter string leaves the old quads in the atlas, and this count keeps them from being
    // drawn: going from "1234" to "12" keeps four quads and draws two.
    _quadsToDraw = len;
}

void LabelAtlas::updateAtlasValues()
{
    // A zero _itemsPerRow would make the division and remainder below undefined.
    if (_itemsPerRow == 0 || !_textureAtlas || !_textureAtlas->getTexture())
        return;
    const auto n = static_cast<ssize_t>(_string.size());
    // The loop writes straight into the atlas's quad array, so it must not run past its capacity.
    if (n > _textureAtlas->getCapacity())
        return;
    Texture2D* texture = _textureAtlas->getTexture();
    const auto textureWide = static_cast<float>(texture->getPixelsWide());
    const auto textureHigh = static_cast<float>(texture->getPixelsHigh());
    const float scale = FrameServices::getContentScaleFactor();
    // Texture coordinates are worked out in pixels, so the cell size in points is scaled back up
    // unless _ignoreContentScale is set.
    const float itemWidthInPixels = static_cast<float>(_itemWidth) * (_ignoreContentScale ? 1.0f : scale);
    const float itemHeightInPixels = static_cast<float>(_itemHeight) * (_ignoreContentScale ? 1.0f : scale);

    VertexQuad* quads = _textureAtlas->getQuads();
    const Color4B color = quadColor();
    for (ssize_t i = 0; i < n; ++i) {
        // Codes below the start character wrap round, as 8-bit arithmetic does.
        const auto a =
            static_cast<unsigned char>(static_cast<unsigned char>(_string[static_cast<size_t>(i)]) -
                                       static_cast<unsigned char>(_mapStartChar));
        // With '0' as start character and 4 items per row, '7' gives a = 7, hence column 3 of row
        // 1. For 16-pixel cells in a 64 by 32 texture, left is 0.75, right 1, top 0.5 and bottom
        // 1.
        const float column = static_cast<float>(a % _itemsPerRow);
        const float row = static_cast<float>(a / _itemsPerRow);

        const float left = column * itemWidthInPixels / textureWide;
        const float right = left + itemWidthInPixels / textureWide;
        const float top = row * itemHeightInPixels / textureHigh;
        const float bottom = top + itemHeightInPixels / textureHigh;

        VertexQuad& quad = quads[i];
        quad.tl.texCoords = {left, top};
        quad.tr.texCoords = {right, top};
        quad.bl.texCoords = {left, bottom};
        quad.br.texCoords = {right, bottom};

        // Vertices stay in points, with y running from 0 up to the item height: at a width of 12,
        // the third letter spans 24 to 36.
        const float x0 = static_cast<float>(i * _itemWidth);
        const float x1 = static_cast<float>((i + 1) * _itemWidth);
        const auto y1 = static_cast<float>(_itemHeight);
        quad.bl.vertices = Vec3(x0, 0.0f, 0.0f);
        quad.br.vertices = Vec3(x1, 0.0f, 0.0f);
        quad.tl.vertices = Vec3(x0, y1, 0.0f);
        quad.tr.vertices = Vec3(x1, y1, 0.0f);
        quad.tl.colors = color;
        quad.tr.colors = color;
        quad.bl.colors = color;
        quad.br.colors = color;
    }
    // Writing through the pointer does not change the atlas's own count, so it is raised here. It
    // is not lowered for a shorter string.
    if (n > 0 && _textureAtlas->getTotalQuads() < n)
        _textureAtlas->increaseTotalQuadsWith(n - _textureAtlas->getTotalQuads());
}

// Alpha is the displayed opacity either way. With _isOpacityModifyRGB set, the colour channels are
// scaled by it too: 200 at opacity 128 becomes 100.
Color4B LabelAtlas::quadColor() const
{
    Color4B color4(_displayedColor.r, _displayedColor.g, _displayedColor.b, _displayedOpacity);
    if (_isOpacityModifyRGB) {
        color4.r = static_cast<uint8_t>(color4.r * _displayedOpacity / 255.0f);
        color4.g = static_cast<uint8_t>(color4.g * _displayedOpacity / 255.0f);
        color4.b = static_cast<uint8_t>(color4.b * _displayedOpacity / 255.0f);
    }
    return color4;
}

const Color3B& LabelAtlas::getColor() const
{
    return Node::getColor();
}

void LabelAtlas::setColor(const Color3B& color)
{
    Node::setColor(color);
}

void LabelAtlas::setOpacity(uint8_t opacity)
{
    Node::setOpacity(opacity);
}

void LabelAtlas::setOpacityModifyRGB(bool isOpacityModifyRGB)
{
    _isOpacityModifyRGB = isOpacityModifyRGB;
    // The flag changes what quadColor returns, so quads already laid out are recoloured at once.
    updateColor();
}

void LabelAtlas::updateColor()
{
    if (!_textureAtlas)
        return;
    const Color4B color4 = quadColor();
    // The string can be longer than the quads laid out when updateAtlasValues returned early,
    // hence the smaller of the two.
    const auto n = std::min(static_cast<ssize_t>(_string.size()), _textureAtlas->getTotalQuads());
    VertexQuad* quads = _textureAtlas->getQuads();
    for (ssize_t index = 0; index < n; ++index) {
        quads[index].bl.colors = color4;
        quads[index].br.colors = color4;
        quads[index].tl.colors = color4;
        quads[index].tr.colors = color4;
    }
}

std::string LabelAtlas::getDescription() const
{
    return StringUtils::format("<LabelAtlas | Tag = %d, Label = '%s'>", _tag, _string.c_str());
}

} // namespace engine
