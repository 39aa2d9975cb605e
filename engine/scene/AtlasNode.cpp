// Atlas nodes: the tile grid of the texture, colour with opacity premultiplied, and the one quad
// command.
#include "scene/AtlasNode.h"

#include <algorithm>
#include <new>
#include <utility>

#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureAtlas.h"
#include "renderer/TextureCache.h"
#include "scene/SceneHost.h"

namespace engine {

// Builds a node that draws the first _quadsToDraw quads of a texture atlas. The create and init
// calls all end in initWithTexture, which sets up the atlas, blend function, opacity mode, tile
// grid and quad count. Changes of colour and opacity mode meet in setColor, which remembers the
// requested colour in _colorUnmodified and hands Node a scaled one while _isOpacityModifyRGB is
// on. draw then refills a single command from this state.
AtlasNode* AtlasNode::create(const std::string& filename, int tileWidth, int tileHeight, int itemsToRender)
{
    auto* node = new (std::nothrow) AtlasNode();
    return autoreleaseOrDelete(
        node, node && node->initWithTileFile(filename, tileWidth, tileHeight, itemsToRender));
}

AtlasNode::AtlasNode() = default;

AtlasNode::~AtlasNode() = default;

bool AtlasNode::initWithTileFile(const std::string& tile, int tileWidth, int tileHeight, int itemsToRender)
{
    // With no current host or no cache, a null texture is passed on and initWithTexture returns
    // false, so create fails cleanly.
    SceneHost* host = SceneHost::current();
    TextureCache* cache = host ? host->getTextureCache() : nullptr;
    return initWithTexture(cache ? cache->addImage(tile) : nullptr, tileWidth, tileHeight, itemsToRender);
}

bool AtlasNode::initWithTexture(Texture2D* texture, int tileWidth, int tileHeight, int itemsToRender)
{
    // The blend choice and the grid both need the texture; zero tiles would divide by zero.
    if (!texture || tileWidth <= 0 || tileHeight <= 0 || itemsToRender < 0)
        return false;
    _itemWidth = tileWidth;
    _itemHeight = tileHeight;
    _colorUnmodified = Color3B::WHITE;
    _isOpacityModifyRGB = true;
    _blendFunc = {GL_ONE, GL_ONE_MINUS_SRC_ALPHA};

    auto atlas = RefPtr<TextureAtlas>::adopt(new (std::nothrow) TextureAtlas());
    if (!atlas || !atlas->initWithTexture(texture, itemsToRender))
        return false;
    // Stored before the calls below because refreshBlendFunc and calculateMaxItems reach the
    // texture through _textureAtlas.
    _textureAtlas = std::move(atlas);

    refreshBlendFunc();
    _isOpacityModifyRGB = texture->hasPremultipliedAlpha();
    calculateMaxItems();
    _quadsToDraw = itemsToRender;
    setGLProgramState(
        GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP));
    return true;
}

void AtlasNode::calculateMaxItems()
{
    Texture2D* texture = getTexture();
    if (!texture || _itemWidth <= 0 || _itemHeight <= 0)
        return;
    const Size size = _ignoreContentScale ? texture->getContentSizeInPixels() : texture->getContentSize();
    // The cast drops a partial tile: a texture 100 high with tiles 32 high gives 3.125, so 3 per
    // column.
    _itemsPerColumn = static_cast<int>(size.height / static_cast<float>(_itemHeight));
    _itemsPerRow = static_cast<int>(size.width / static_cast<float>(_itemWidth));
}

void AtlasNode::refreshBlendFunc()
{
    Texture2D* texture = getTexture();
    const bool premultiplied = texture && texture->hasPremultipliedAlpha();
    _blendFunc = BlendFunc::forAlpha(premultiplied);
    // Blending and colour must agree: premultiplied texels need a vertex colour already scaled by
    // opacity.
    setOpacityModifyRGB(premultiplied);
}

Texture2D* AtlasNode::getTexture() const
{
    return _textureAtlas ? _textureAtlas->getTexture() : nullptr;
}

void AtlasNode::setTexture(Texture2D* texture)
{
    if (!_textureAtlas)
        return;
    _textureAtlas->setTexture(texture);
    refreshBlendFunc();
    _isOpacityModifyRGB = texture && texture->hasPremultipliedAlpha();
}

void AtlasNode::setTextureAtlas(TextureAtlas* textureAtlas)
{
    _textureAtlas = textureAtlas;
}

const Color3B& AtlasNode::getColor() const
{
    // While the mode is on, Node holds the scaled colour, so the unscaled one is returned and
    // callers read back what they set.
    return _isOpacityModifyRGB ? _colorUnmodified : Node::getColor();
}

void AtlasNode::setColor(const Color3B& color)
{
    Color3B tmp = color;
    _colorUnmodified = color;
    if (_isOpacityModifyRGB) {
        // Integer arithmetic that rounds down: 200 at opacity 128 becomes 25600 / 255, so 100.
        // Scaling starts from the requested colour, so repeated opacity changes do not darken it
        // step by step.
        tmp.r = static_cast<uint8_t>(tmp.r * _displayedOpacity / 255);
        tmp.g = static_cast<uint8_t>(tmp.g * _displayedOpacity / 255);
        tmp.b = static_cast<uint8_t>(tmp.b * _displayedOpacity / 255);
    }
    Node::setColor(tmp);
}

void AtlasNode::setOpacity(uint8_t opacity)
{
    // Goes first, since setColor multiplies by _displayedOpacity.
    Node::setOpacity(opacity);
    if (_isOpacityModifyRGB)
        setColor(_colorUnmodified);
}

void AtlasNode::setOpacityModifyRGB(bool isOpacityModifyRGB)
{
    // Copied before the flag flips, because getColor picks its source by that flag.
    const Color3B oldColor = getColor();
    _isOpacityModifyRGB = isOpacityModifyRGB;
    setColor(oldColor);
}

void AtlasNode::draw(Renderer* renderer, const Mat4& transform, uint32_t flags)
{
    if (!_textureAtlas)
        return;
    Texture2D* texture = _textureAtlas->getTexture();
    // The command reads the quads as they are: never more of them than the atlas holds.
    const ssize_t count = std::max<ssize_t>(0, std::min(_quadsToDraw, _textureAtlas->getCapacity()));
    // Nothing to draw: an empty command would only have the renderer upload an empty buffer.
    if (count == 0)
        return;
    _quadCommand.init(_globalZOrder, texture ? texture->getName() : 0, getGLProgramState(), _blendFunc,
                      _textureAtlas->getQuads(), count, transform, flags);
    // The renderer is given the command's address, which is why it is a member and not a local of
    // draw.
    renderer->addCommand(&_quadCommand);
}

} // namespace engine
