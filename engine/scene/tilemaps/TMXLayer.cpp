// TMX layers: building the quads of a layer, tile positions for the four orientations, vertex z,
// and keeping the tile array, quadZOrder and the atlas in step as tiles are set and removed.
//
// Sections: [Scale and the tile sprite] [Creation and map data] [Building] [Positions]
// [Tile sprites] [Children] [Drawing what the view shows]
#include "scene/tilemaps/TMXLayer.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "foundation/base/FrameServices.h"
#include "foundation/base/Log.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureAtlas.h"
#include "renderer/TextureCache.h"
#include "scene/SceneHost.h"
#include "scene/Sprite.h"
#include "scene/tilemaps/TMXXMLParser.h"

namespace engine {

// ---- [Scale and the tile sprite] ----------------------------------------------------------------

namespace {

float tmxLayerContentScale()
{
    const float scale = FrameServices::getContentScaleFactor();
    return scale > 0.0f ? scale : 1.0f;
}

// Whether the coordinate, truncated to an integer, is odd (remainder 1); false for NaN.
bool tmxLayerIsOdd(float value)
{
    return std::fmod(std::trunc(value), 2.0f) == 1.0f;
}

// The sprite of a tile. Its texture coordinates stop at the centres of the tile's outer texels
// rather than at the tile's edges: a sample at the edge, smoothed or rounded, would otherwise
// take in the next tile of the tileset whenever the layer is scaled or placed between pixels.
class TMXTileSprite : public Sprite {
public:
    static Sprite* create(Texture2D* texture, const Rect& rect)
    {
        auto* sprite = new (std::nothrow) TMXTileSprite();
        return autoreleaseOrDelete(sprite, sprite && sprite->initWithTexture(texture, rect, false));
    }

    void computeTextureCoords(const Rect& rect) override
    {
        Sprite::computeTextureCoords(rect);
        Texture2D* texture =
            _batchNode ? (_textureAtlas ? _textureAtlas->getTexture() : nullptr) : _texture.get();
        if (!texture || texture->getPixelsWide() <= 0 || texture->getPixelsHigh() <= 0)
            return;
        // Whatever the flips and the rotation, each corner moves half a texel towards the
        // middle of the tile; a tile one texel wide or less keeps its middle.
        const float halfU = 0.5f / static_cast<float>(texture->getPixelsWide());
        const float halfV = 0.5f / static_cast<float>(texture->getPixelsHigh());
        PosColorTexVertex* corners[] = {&_quad.bl, &_quad.br, &_quad.tl, &_quad.tr};
        float middleU = 0.0f;
        float middleV = 0.0f;
        for (const PosColorTexVertex* corner : corners) {
            middleU += corner->texCoords.u / 4.0f;
            middleV += corner->texCoords.v / 4.0f;
        }
        auto towards = [](float value, float middle, float step) {
            if (value < middle)
                return std::min(value + step, middle);
            if (value > middle)
                return std::max(value - step, middle);
            return value;
        };
        for (PosColorTexVertex* corner : corners) {
            corner->texCoords.u = towards(corner->texCoords.u, middleU, halfU);
            corner->texCoords.v = towards(corner->texCoords.v, middleV, halfV);
        }
    }
};

} // namespace

// ---- [Creation and map data] --------------------------------------------------------------------

TMXLayer* TMXLayer::create(TMXTilesetInfo* tilesetInfo, TMXLayerInfo* layerInfo, TMXMapInfo* mapInfo)
{
    auto* layer = new (std::nothrow) TMXLayer();
    return autoreleaseOrDelete(layer, layer && layer->initWithTilesetInfo(tilesetInfo, layerInfo, mapInfo));
}

TMXLayer::TMXLayer() = default;

TMXLayer::~TMXLayer()
{
    std::free(_tiles);
    _tiles = nullptr;
}

bool TMXLayer::initWithTilesetInfo(TMXTilesetInfo* tilesetInfo, TMXLayerInfo* layerInfo, TMXMapInfo* mapInfo)
{
    if (!tilesetInfo || !layerInfo || !mapInfo || !layerInfo->_tiles)
        return false;
    const Size size = layerInfo->_layerSize;

    SceneHost* host = SceneHost::current();
    TextureCache* cache = host ? host->getTextureCache() : nullptr;
    Texture2D* texture = nullptr;
    if (cache && !tilesetInfo->_sourceImage.empty())
        texture = cache->addImage(tilesetInfo->_sourceImage);
    // A refused image name was reported when the map was read.
    ENGINE_FAIL_IF(!texture && !tilesetInfo->_sourceImage.empty(), false,
                   "TMX: layer \"%s\": the image \"%s\" of tileset \"%s\" cannot be loaded",
                   layerInfo->_name.c_str(), tilesetInfo->_originSourceImage.c_str(),
                   tilesetInfo->_name.c_str());
    if (!texture)
        return false;

    const auto capacity = static_cast<ssize_t>(size.width * size.height * 0.35f + 1.0f);
    if (!SpriteBatchNode::initWithTexture(texture, capacity))
        return false;

    std::unique_ptr<std::vector<int>> order(new (std::nothrow) std::vector<int>());
    if (!order)
        return false;
    // The layer's size was capped by the reader, so this reservation is bounded.
    order->reserve(static_cast<size_t>(size.width * size.height));

    // Nothing fails from here on: the layer takes the tile array over, and the layer info lets go
    // of it, so that it is freed once, and a second layer made from the same info cannot share it.
    _quadZOrder = std::move(order);
    _layerName = layerInfo->_name;
    _layerSize = size;
    std::free(_tiles);
    _tiles = layerInfo->_tiles;
    layerInfo->_tiles = nullptr;
    layerInfo->_ownTiles = true;
    _opacity = layerInfo->_opacity;
    setProperties(layerInfo->getProperties());
    _contentScaleFactor = tmxLayerContentScale();
    setTileSet(tilesetInfo);
    _mapTileSize = mapInfo->getTileSize();
    _layerOrientation = mapInfo->getOrientation();
    _stagger = mapInfo->getStagger();

    const Vec2 offset = layerOffsetFor(layerInfo->_offset);
    setPosition(Vec2(offset.x / _contentScaleFactor, offset.y / _contentScaleFactor));
    Size pixels(_layerSize.width * _mapTileSize.width, _layerSize.height * _mapTileSize.height);
    if (_layerOrientation == TMXOrientationHex || _layerOrientation == TMXOrientationStaggered)
        pixels = _stagger.mapPixelSize(_layerSize, _mapTileSize);
    setContentSize(Size(pixels.width / _contentScaleFactor, pixels.height / _contentScaleFactor));
    _automaticVertexZ = false;
    _fixedVertexZ = 0;
    return true;
}

void TMXLayer::setTiles(uint32_t* tiles)
{
    if (tiles != _tiles)
        std::free(_tiles);
    _tiles = tiles;
}

void TMXLayer::setTileSet(TMXTilesetInfo* info)
{
    if (info == _tileSet)
        return;
    _tileSet = info;
}

void TMXLayer::releaseMap()
{
    // quadZOrder stays: without it every frame would draw the whole atlas. Tile sprites still
    // removed keep it in step (removeChild).
    std::free(_tiles);
    _tiles = nullptr;
}

std::string TMXLayer::getDescription() const
{
    char text[96];
    std::snprintf(text, sizeof(text), "<TMXLayer | tag = %d, size = %d,%d>", _tag,
                  static_cast<int>(_mapTileSize.width), static_cast<int>(_mapTileSize.height));
    return text;
}

Value TMXLayer::getProperty(const std::string& propertyName) const
{
    auto found = _properties.find(propertyName);
    return found == _properties.end() ? Value() : found->second;
}

// ---- [Building] ---------------------------------------------------------------------------------

void TMXLayer::setupTiles()
{
    if (!_tiles || !_tileSet || !_quadZOrder)
        return;
    Texture2D* texture = getTexture();
    if (!texture)
        return;
    _tileSet->_imageSize = texture->getContentSizeInPixels();
    texture->setAliasTexParameters();

    // The tiles the image holds: a GID past them would sample outside the picture.
    _tilesetTileCount = 0;
    const float stepX = _tileSet->_tileSize.width + static_cast<float>(_tileSet->_spacing);
    const float stepY = _tileSet->_tileSize.height + static_cast<float>(_tileSet->_spacing);
    if (_tileSet->_tileSize.width > 0.0f && _tileSet->_tileSize.height > 0.0f && stepX > 0.0f &&
        stepY > 0.0f) {
        const float extra = static_cast<float>(_tileSet->_spacing - _tileSet->_margin);
        const double columns = std::floor((_tileSet->_imageSize.width + extra) / stepX);
        const double rows = std::floor((_tileSet->_imageSize.height + extra) / stepY);
        if (columns >= 1.0 && rows >= 1.0)
            _tilesetTileCount = static_cast<uint32_t>(std::min(columns * rows, 4294967295.0));
    }

    readVertexZProperties();

    const auto width = static_cast<int>(_layerSize.width);
    const auto height = static_cast<int>(_layerSize.height);
    int64_t pastTileset = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const auto z =
                static_cast<int64_t>(static_cast<float>(x) + static_cast<float>(y) * _layerSize.width);
            const uint32_t gid = _tiles[z];
            if (gid == 0)
                continue;
            const uint32_t id = gid & kTMXFlippedMask;
            if (id >= _tileSet->_firstGid && !tilesetHasGID(id))
                ++pastTileset;
            appendTileSprite(gid, Vec2(static_cast<float>(x), static_cast<float>(y)));
        }
    }
    if (pastTileset > 0)
        log("TMX: layer \"%s\": %lld tiles name GIDs past the %u tiles of tileset \"%s\"; they are not drawn",
            _layerName.c_str(), static_cast<long long>(pastTileset), _tilesetTileCount,
            _tileSet->_name.c_str());
}

void TMXLayer::readVertexZProperties()
{
    auto found = _properties.find("cc_vertexz");
    if (found == _properties.end())
        return;
    const std::string text = found->second.asString();
    if (text == "automatic") {
        _automaticVertexZ = true;
        const float alphaFuncValue = getProperty("cc_alpha_func").asFloat();
        GLProgramState* state =
            GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST);
        if (!state)
            return;
        setGLProgramState(state);
        GLProgram* program = state->getGLProgram();
        if (!program)
            return;
        const GLint location =
            glGetUniformLocation(program->getProgram(), GLProgram::UNIFORM_NAME_ALPHA_TEST_VALUE);
        program->use();
        program->setUniformLocationWith1f(location, alphaFuncValue);
    } else {
        _fixedVertexZ = found->second.asInt();
    }
}

int TMXLayer::vertexZAt(const Vec2& pos)
{
    if (!_automaticVertexZ)
        return _fixedVertexZ;
    float z = 0.0f;
    switch (_layerOrientation) {
    case TMXOrientationIso: {
        const auto maxVal = static_cast<int>(_layerSize.width + _layerSize.height);
        z = -(static_cast<float>(maxVal) - (pos.x + pos.y));
        break;
    }
    case TMXOrientationOrtho:
    case TMXOrientationStaggered:
        z = -(_layerSize.height - pos.y);
        break;
    default:
        z = 0.0f;
        break;
    }
    return std::isfinite(z) ? static_cast<int>(z) : 0;
}

// ---- [Positions] --------------------------------------------------------------------------------

Vec2 TMXLayer::layerOffsetFor(const Vec2& pos)
{
    const float tw = _mapTileSize.width;
    const float th = _mapTileSize.height;
    switch (_layerOrientation) {
    case TMXOrientationOrtho:
        return Vec2(pos.x * tw, -pos.y * th);
    case TMXOrientationIso:
        return Vec2(tw / 2.0f * (pos.x - pos.y), th / 2.0f * (-pos.x - pos.y));
    case TMXOrientationStaggered: {
        float x = pos.x * tw;
        if (tmxLayerIsOdd(std::fabs(pos.y)))
            x += tw / 2.0f;
        return Vec2(x, pos.y * th * -0.5f);
    }
    default:
        return Vec2::ZERO;
    }
}

Vec2 TMXLayer::getPositionAt(const Vec2& pos)
{
    Vec2 ret;
    switch (_layerOrientation) {
    case TMXOrientationOrtho:
        ret = getPositionForOrthoAt(pos);
        break;
    case TMXOrientationIso:
        ret = getPositionForIsoAt(pos);
        break;
    case TMXOrientationHex:
        ret = getPositionForHexAt(pos);
        break;
    case TMXOrientationStaggered:
        ret = getPositionForStaggeredAt(pos);
        break;
    default:
        break;
    }
    const float scale = tmxLayerContentScale();
    return Vec2(ret.x / scale, ret.y / scale);
}

Vec2 TMXLayer::getPositionForOrthoAt(const Vec2& pos)
{
    return Vec2(pos.x * _mapTileSize.width, _mapTileSize.height * (_layerSize.height - pos.y - 1.0f));
}

Vec2 TMXLayer::getPositionForIsoAt(const Vec2& pos)
{
    return Vec2(_mapTileSize.width / 2.0f * (_layerSize.width + pos.x - pos.y - 1.0f),
                _mapTileSize.height / 2.0f * ((_layerSize.height * 2.0f - pos.x - pos.y) - 2.0f));
}

Vec2 TMXLayer::getPositionForHexAt(const Vec2& pos)
{
    return getPositionForStaggerAt(pos);
}

Vec2 TMXLayer::getPositionForStaggeredAt(const Vec2& pos)
{
    return getPositionForStaggerAt(pos);
}

Vec2 TMXLayer::getPositionForStaggerAt(const Vec2& pos)
{
    const Vec2 origin = _stagger.cellOrigin(pos, _mapTileSize);
    const float mapHeight = _stagger.mapPixelSize(_layerSize, _mapTileSize).height;
    return Vec2(origin.x, mapHeight - _mapTileSize.height - origin.y);
}

// ---- [Tile sprites] -----------------------------------------------------------------------------

int64_t TMXLayer::tileIndexAt(const Vec2& pos) const
{
    if (!_tiles)
        return -1;
    if (!(pos.x >= 0.0f && pos.y >= 0.0f && pos.x < _layerSize.width && pos.y < _layerSize.height))
        return -1;
    const float x = std::trunc(pos.x);
    const float y = std::trunc(pos.y);
    const auto z = static_cast<int64_t>(x + y * _layerSize.width);
    const auto cells = static_cast<int64_t>(static_cast<double>(_layerSize.width) * _layerSize.height);
    return z < cells ? z : -1;
}

ssize_t TMXLayer::quadIndexForZ(int z) const
{
    if (!_quadZOrder)
        return -1;
    auto found = std::lower_bound(_quadZOrder->begin(), _quadZOrder->end(), z);
    if (found == _quadZOrder->end() || *found != z)
        return -1;
    return found - _quadZOrder->begin();
}

bool TMXLayer::tilesetHasGID(uint32_t gid) const
{
    if (!_tileSet || gid < _tileSet->_firstGid)
        return false;
    return gid - _tileSet->_firstGid < _tilesetTileCount;
}

Rect TMXLayer::rectForGID(uint32_t gid, float contentScale) const
{
    Rect rect = _tileSet->getRectForGID(gid);
    rect.origin.x /= contentScale;
    rect.origin.y /= contentScale;
    rect.size.width /= contentScale;
    rect.size.height /= contentScale;
    return rect;
}

Sprite* TMXLayer::reuseTileSprite(const Rect& rect)
{
    if (!_spareTileSprite) {
        _spareTileSprite = TMXTileSprite::create(getTexture(), rect);
        if (!_spareTileSprite)
            return nullptr;
        _spareTileSprite->setBatchNode(this);
    } else {
        // Detached first: a sprite in a batch only marks itself dirty when its rectangle
        // changes, and the spare sprite must compute its new quad at once.
        _spareTileSprite->setBatchNode(nullptr);
        _spareTileSprite->setTextureRect(rect, false, rect.size);
        _spareTileSprite->setBatchNode(this);
    }
    return _spareTileSprite;
}

void TMXLayer::configureTileSprite(Sprite* sprite, const Vec2& pos, uint32_t gid)
{
    const Vec2 position = getPositionAt(pos);
    sprite->setPosition(position);
    sprite->setPositionZ(static_cast<float>(vertexZAt(pos)));
    sprite->setAnchorPoint(Vec2::ZERO);
    sprite->setOpacity(_opacity);
    sprite->setFlippedX(false);
    sprite->setFlippedY(false);
    sprite->setRotation(0.0f);

    if (gid & kTMXTileDiagonalFlag) {
        // A diagonal flip is a turn about the tile's centre, with a mirror for two of the cases.
        sprite->setAnchorPoint(Vec2(0.5f, 0.5f));
        const Size& size = sprite->getContentSize();
        sprite->setPosition(Vec2(position.x + size.height / 2.0f, position.y + size.width / 2.0f));
        const uint32_t flag = gid & (kTMXTileHorizontalFlag | kTMXTileVerticalFlag);
        if (flag == kTMXTileHorizontalFlag) {
            sprite->setRotation(90.0f);
        } else if (flag == kTMXTileVerticalFlag) {
            sprite->setRotation(270.0f);
        } else if (flag == (kTMXTileVerticalFlag | kTMXTileHorizontalFlag)) {
            sprite->setRotation(90.0f);
            sprite->setFlippedX(true);
        } else {
            sprite->setRotation(270.0f);
            sprite->setFlippedX(true);
        }
    } else {
        if (gid & kTMXTileHorizontalFlag)
            sprite->setFlippedX(true);
        if (gid & kTMXTileVerticalFlag)
            sprite->setFlippedY(true);
    }
}

Sprite* TMXLayer::appendTileSprite(uint32_t gid, const Vec2& pos)
{
    const uint32_t id = gid & kTMXFlippedMask;
    if (id == 0 || !tilesetHasGID(id))
        return nullptr;
    const auto z = static_cast<int>(pos.x + pos.y * _layerSize.width);
    Sprite* tile = reuseTileSprite(rectForGID(gid, tmxLayerContentScale()));
    if (!tile)
        return nullptr;
    configureTileSprite(tile, pos, gid);

    const auto indexForZ = static_cast<ssize_t>(_quadZOrder->size());
    const ssize_t before = _textureAtlas->getTotalQuads();
    insertQuadFromSprite(tile, indexForZ);
    if (_textureAtlas->getTotalQuads() != before + 1)
        return nullptr; // the atlas could not grow; the tile stays without a quad
    _quadZOrder->push_back(z);
    return tile;
}

Sprite* TMXLayer::insertTileSprite(uint32_t gid, const Vec2& pos)
{
    const uint32_t id = gid & kTMXFlippedMask;
    if (id == 0 || !tilesetHasGID(id) || !_quadZOrder)
        return nullptr;
    const auto z = static_cast<int>(pos.x + pos.y * _layerSize.width);
    Sprite* tile = reuseTileSprite(rectForGID(gid, tmxLayerContentScale()));
    if (!tile)
        return nullptr;
    configureTileSprite(tile, pos, gid);

    auto next = std::find_if(_quadZOrder->begin(), _quadZOrder->end(), [z](int entry) { return entry > z; });
    const auto indexForZ = static_cast<ssize_t>(next - _quadZOrder->begin());
    const ssize_t before = _textureAtlas->getTotalQuads();
    insertQuadFromSprite(tile, indexForZ);
    if (_textureAtlas->getTotalQuads() != before + 1)
        return nullptr;
    _quadZOrder->insert(_quadZOrder->begin() + indexForZ, z);

    for (Node* child : _children) {
        auto* sprite = static_cast<Sprite*>(child);
        if (sprite->getAtlasIndex() >= indexForZ)
            sprite->setAtlasIndex(sprite->getAtlasIndex() + 1);
    }
    _tiles[z] = gid;
    return tile;
}

Sprite* TMXLayer::updateTileSprite(uint32_t gid, const Vec2& pos)
{
    const auto z = static_cast<int>(pos.x + pos.y * _layerSize.width);
    const ssize_t atlasIndex = quadIndexForZ(z);
    if (atlasIndex < 0)
        return nullptr;
    Sprite* tile = reuseTileSprite(rectForGID(gid, _contentScaleFactor));
    if (!tile)
        return nullptr;
    configureTileSprite(tile, pos, gid);
    tile->setAtlasIndex(atlasIndex);
    tile->setDirty(true);
    tile->updateTransform();
    _tiles[z] = gid;
    return tile;
}

Sprite* TMXLayer::getTileAt(const Vec2& pos)
{
    const int64_t z = tileIndexAt(pos);
    if (z < 0 || !_tileSet)
        return nullptr;
    const uint32_t value = _tiles[z];
    const uint32_t gid = value & kTMXFlippedMask;
    if (gid == 0)
        return nullptr;
    const auto tag = static_cast<int>(z);
    if (auto* existing = static_cast<Sprite*>(getChildByTag(tag)))
        return existing;

    // A tile that was never drawn has no quad for a sprite to take over.
    const ssize_t atlasIndex = quadIndexForZ(tag);
    if (atlasIndex < 0)
        return nullptr;
    const Vec2 tilePos(std::trunc(pos.x), std::trunc(pos.y));
    Sprite* tile = TMXTileSprite::create(getTexture(), rectForGID(gid, tmxLayerContentScale()));
    if (!tile)
        return nullptr;
    tile->setBatchNode(this);
    // The sprite rewrites the tile's quad from now on, so it takes the tile's flips too: asking
    // for a tile must not change how it looks.
    configureTileSprite(tile, tilePos, value);
    addSpriteWithoutQuad(tile, static_cast<int>(atlasIndex), tag);
    return tile;
}

uint32_t TMXLayer::getTileGIDAt(const Vec2& pos, uint32_t* flags)
{
    const int64_t z = tileIndexAt(pos);
    const uint32_t tile = z < 0 ? 0 : _tiles[z];
    if (flags)
        *flags = tile & kTMXFlipedAll;
    return tile & kTMXFlippedMask;
}

void TMXLayer::setTileGID(uint32_t gid, const Vec2& pos)
{
    setTileGID(gid, pos, 0);
}

void TMXLayer::setTileGID(uint32_t gid, const Vec2& pos, uint32_t flags)
{
    const int64_t z = tileIndexAt(pos);
    ENGINE_FAIL_IF(z < 0 || !_tileSet, ,
                   "TMX: layer \"%s\": setTileGID at (%g, %g), outside the layer, is ignored",
                   _layerName.c_str(), static_cast<double>(pos.x), static_cast<double>(pos.y));
    const Vec2 tilePos(std::trunc(pos.x), std::trunc(pos.y));
    uint32_t currentFlags = 0;
    const uint32_t currentGID = getTileGIDAt(tilePos, &currentFlags);
    if (currentGID == gid && currentFlags == flags)
        return;

    const uint32_t gidAndFlags = gid | flags;
    const uint32_t id = gidAndFlags & kTMXFlippedMask;
    if (id == 0) {
        removeTileAt(tilePos);
        return;
    }
    ENGINE_FAIL_IF(!tilesetHasGID(id), ,
                   "TMX: layer \"%s\": GID %u is not a tile of tileset \"%s\"; the tile is left as it is",
                   _layerName.c_str(), id, _tileSet->_name.c_str());
    const auto tag = static_cast<int>(z);
    if (currentGID == 0 || quadIndexForZ(tag) < 0) {
        // An empty tile, or one that was never drawn: it gets a quad of its own.
        insertTileSprite(gidAndFlags, tilePos);
        return;
    }
    if (auto* sprite = static_cast<Sprite*>(getChildByTag(tag))) {
        const Rect rect = rectForGID(gid, tmxLayerContentScale());
        sprite->setTextureRect(rect, false, rect.size);
        if (flags)
            configureTileSprite(sprite, tilePos, gidAndFlags);
        _tiles[z] = gidAndFlags;
    } else {
        updateTileSprite(gidAndFlags, tilePos);
    }
}

void TMXLayer::removeTileAt(const Vec2& pos)
{
    const int64_t z = tileIndexAt(pos);
    ENGINE_FAIL_IF(z < 0, , "TMX: layer \"%s\": removeTileAt at (%g, %g), outside the layer, is ignored",
                   _layerName.c_str(), static_cast<double>(pos.x), static_cast<double>(pos.y));
    const uint32_t gid = _tiles[z] & kTMXFlippedMask;
    if (gid == 0)
        return;
    const auto tag = static_cast<int>(z);
    const ssize_t atlasIndex = quadIndexForZ(tag);
    _tiles[z] = 0;
    if (atlasIndex < 0)
        return; // the tile had no quad
    _quadZOrder->erase(_quadZOrder->begin() + atlasIndex);

    if (auto* sprite = static_cast<Sprite*>(getChildByTag(tag))) {
        SpriteBatchNode::removeChild(sprite, true);
        return;
    }
    _textureAtlas->removeQuadAtIndex(atlasIndex);
    for (Node* child : _children) {
        auto* sprite = static_cast<Sprite*>(child);
        if (sprite->getAtlasIndex() >= atlasIndex)
            sprite->setAtlasIndex(sprite->getAtlasIndex() - 1);
    }
}

// ---- [Children] ---------------------------------------------------------------------------------

void TMXLayer::addChild(Node* /*child*/, int /*zOrder*/, int /*tag*/)
{
    log("TMX: layer \"%s\": addChild is not supported; tiles come from getTileAt", _layerName.c_str());
}

void TMXLayer::addChild(Node* /*child*/, int /*zOrder*/, const std::string& /*name*/)
{
    log("TMX: layer \"%s\": addChild is not supported; tiles come from getTileAt", _layerName.c_str());
}

void TMXLayer::removeChild(Node* child, bool cleanup)
{
    if (!child || child->getParent() != this)
        return;
    auto* sprite = static_cast<Sprite*>(child);
    const ssize_t atlasIndex = sprite->getAtlasIndex();
    if (_quadZOrder && atlasIndex >= 0 && static_cast<size_t>(atlasIndex) < _quadZOrder->size()) {
        const int z = (*_quadZOrder)[static_cast<size_t>(atlasIndex)];
        if (_tiles)
            _tiles[z] = 0;
        _quadZOrder->erase(_quadZOrder->begin() + atlasIndex);
    }
    SpriteBatchNode::removeChild(sprite, cleanup);
}

void TMXLayer::removeAllChildrenWithCleanup(bool cleanup)
{
    // The batch's own version empties the whole atlas, and with it the quads of tiles that have
    // no sprite: only the tile sprites go, each with its tile.
    while (!_children.empty())
        removeChild(_children.back(), cleanup);
}

// ---- [Drawing what the view shows] --------------------------------------------------------------

namespace {

// A box in the layer's points, y up.
struct TMXViewBox {
    double left = 0.0;
    double bottom = 0.0;
    double right = 0.0;
    double top = 0.0;

    bool isFinite() const
    {
        return std::isfinite(left) && std::isfinite(bottom) && std::isfinite(right) && std::isfinite(top);
    }
    bool meets(const TMXViewBox& other) const
    {
        return left <= other.right && other.left <= right && bottom <= other.top && other.bottom <= top;
    }
};

// The box around what the clip transform shows of `area` on the plane z = planeZ. Each clip
// coordinate of a point of the plane is a linear function of its x and y, so each of the six clip
// planes (-w <= x, y, z <= w) cuts the plane along a line: the area, cut by the six, is a convex
// polygon of at most ten corners, the part the view shows, whatever the 2D transform or the
// camera. False when nothing is left of it.
bool tmxViewBoxOnPlane(const Mat4& clip, double planeZ, const TMXViewBox& area, TMXViewBox* box)
{
    struct Point {
        double x;
        double y;
    };
    struct Line {
        double a;
        double b;
        double c;
    };
    // Clip coordinate r (x, y, z, w) of the plane's point (x, y) is a x + b y + c.
    auto coordinate = [&clip, planeZ](int r) {
        return Line{clip.m[r], clip.m[4 + r], clip.m[8 + r] * planeZ + clip.m[12 + r]};
    };
    // Each cut adds at most a corner or two (two where a corner lies on the line).
    std::array<Point, 32> corners = {
        {{area.left, area.bottom}, {area.right, area.bottom}, {area.right, area.top}, {area.left, area.top}}};
    size_t count = 4;
    const Line w = coordinate(3);
    for (int axis = 0; axis < 3; ++axis) {
        const Line v = coordinate(axis);
        for (const double sign : {1.0, -1.0}) {
            // Kept: w - sign v >= 0.
            const Line keep{w.a - sign * v.a, w.b - sign * v.b, w.c - sign * v.c};
            std::array<Point, 32> kept;
            size_t keptCount = 0;
            for (size_t i = 0; i < count; ++i) {
                if (keptCount + 2 > kept.size()) {
                    *box = area; // cannot happen for a convex polygon; the whole area is safe
                    return true;
                }
                const Point& p = corners[i];
                const Point& q = corners[(i + 1) % count];
                const double fp = keep.a * p.x + keep.b * p.y + keep.c;
                const double fq = keep.a * q.x + keep.b * q.y + keep.c;
                if (fp >= 0.0)
                    kept[keptCount++] = p;
                if ((fp >= 0.0) != (fq >= 0.0)) {
                    const double t = fp / (fp - fq);
                    kept[keptCount++] = Point{p.x + t * (q.x - p.x), p.y + t * (q.y - p.y)};
                }
            }
            corners = kept;
            count = keptCount;
            if (count == 0)
                return false;
        }
    }
    *box = TMXViewBox{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
    for (size_t i = 1; i < count; ++i) {
        box->left = std::min(box->left, corners[i].x);
        box->right = std::max(box->right, corners[i].x);
        box->bottom = std::min(box->bottom, corners[i].y);
        box->top = std::max(box->top, corners[i].y);
    }
    return true;
}

// A cell index from a coordinate already rounded, held where it fits in any sum of two of them.
int64_t tmxCellIndex(double rounded)
{
    constexpr double kFar = 1e12;
    return static_cast<int64_t>(std::max(-kFar, std::min(kFar, rounded)));
}

// Where the quads of a layer's tiles lie, in the layer's points. On a grid map (orthogonal,
// staggered, hexagonal) the quad of tile (x, y) has its bottom-left corner at
// (x stepX + [0, shiftX], top - y stepY - [0, shiftY]), the shift being that of the staggered
// columns or rows; on an isometric map at (halfW (W - 1 + x - y), halfH (2H - 2 - x - y)). From
// there the quad reaches `reach` right and up: the tileset tile's longer side, since a diagonal
// flip turns the tile about its centre.
struct TMXTileReach {
    bool isometric = false;
    double stepX = 0.0;
    double stepY = 0.0;
    double shiftX = 0.0;
    double shiftY = 0.0;
    double top = 0.0;
    double halfW = 0.0;
    double halfH = 0.0;
    double reach = 0.0;
    int64_t width = 0;
    int64_t height = 0;

    // The box around every quad the layer's cells can hold.
    TMXViewBox bounds() const
    {
        const auto w = static_cast<double>(width);
        const auto h = static_cast<double>(height);
        if (isometric)
            return {halfW * (w - h), halfH * (h - w), halfW * (2.0 * w - 2.0) + reach,
                    halfH * (2.0 * h - 2.0) + reach};
        return {0.0, top - (h - 1.0) * stepY - shiftY, (w - 1.0) * stepX + shiftX + reach, top + reach};
    }

    // The rows whose quads can reach the box; false when none.
    bool rows(const TMXViewBox& box, int64_t* first, int64_t* last) const
    {
        if (isometric) {
            int64_t uLo, uHi, vLo, vHi;
            diagonals(box, &uLo, &uHi, &vLo, &vHi);
            // Row y has columns when uLo + y <= vHi - y and vLo - y <= uHi + y.
            *first = std::max<int64_t>(0, tmxCellIndex(std::ceil(static_cast<double>(vLo - uHi) / 2.0)));
            *last = std::min(height - 1, tmxCellIndex(std::floor(static_cast<double>(vHi - uLo) / 2.0)));
        } else {
            *first = std::max<int64_t>(0, tmxCellIndex(std::ceil((top - shiftY - box.top) / stepY)));
            *last = std::min(height - 1, tmxCellIndex(std::floor((top + reach - box.bottom) / stepY)));
        }
        return *first <= *last;
    }

    // In row y, the columns whose quads can reach the box; false when none.
    bool columns(const TMXViewBox& box, int64_t y, int64_t* first, int64_t* last) const
    {
        if (isometric) {
            int64_t uLo, uHi, vLo, vHi;
            diagonals(box, &uLo, &uHi, &vLo, &vHi);
            *first = std::max({int64_t{0}, uLo + y, vLo - y});
            *last = std::min({width - 1, uHi + y, vHi - y});
        } else {
            *first = std::max<int64_t>(0, tmxCellIndex(std::ceil((box.left - reach - shiftX) / stepX)));
            *last = std::min(width - 1, tmxCellIndex(std::floor(box.right / stepX)));
        }
        return *first <= *last;
    }

    // Isometric: the ranges of u = x - y and v = x + y whose quads can reach the box.
    void diagonals(const TMXViewBox& box, int64_t* uLo, int64_t* uHi, int64_t* vLo, int64_t* vHi) const
    {
        const auto w = static_cast<double>(width);
        const auto h = static_cast<double>(height);
        *uLo = tmxCellIndex(std::ceil((box.left - reach) / halfW - (w - 1.0)));
        *uHi = tmxCellIndex(std::floor(box.right / halfW - (w - 1.0)));
        *vLo = tmxCellIndex(std::ceil((2.0 * h - 2.0) - box.top / halfH));
        *vHi = tmxCellIndex(std::floor((2.0 * h - 2.0) - (box.bottom - reach) / halfH));
    }
};

// Appends the run, joined to the last one when they touch or overlap; runs come in ascending order.
void tmxAddRun(std::vector<BatchCommand::QuadRun>* runs, ssize_t first, ssize_t end)
{
    if (first >= end)
        return;
    if (!runs->empty() && first <= runs->back().first + runs->back().count) {
        BatchCommand::QuadRun& last = runs->back();
        last.count = std::max(last.count, end - last.first);
        return;
    }
    runs->push_back({first, end - first});
}

} // namespace

void TMXLayer::draw(Renderer* renderer, const Mat4& transform, uint32_t flags)
{
    // The base brings the tile sprites' quads up to date and queues the batch command, which is
    // drawn only once the frame is: its runs can be set after it.
    SpriteBatchNode::draw(renderer, transform, flags);
    if (_drawsEveryQuad || !_textureAtlas || _textureAtlas->getTotalQuads() == 0)
        return;
    SceneHost* host = _director ? _director : SceneHost::current();
    if (!host)
        return;
    if (findDrawnRuns(host->getMatrix(MatrixStackType::MATRIX_STACK_PROJECTION) * transform))
        _batchCommand.setQuadRuns(&_drawnRuns);
}

bool TMXLayer::atlasFollowsQuadZOrder()
{
    if (_atlasLostQuadZOrder)
        return false;
    bool follows = _quadZOrder && _textureAtlas &&
                   _textureAtlas->getTotalQuads() == static_cast<ssize_t>(_quadZOrder->size()) &&
                   _descendants.size() == _children.size();
    for (size_t i = 0; follows && i < _descendants.size(); ++i) {
        const Sprite* sprite = _descendants[i];
        const ssize_t index = sprite->getAtlasIndex();
        follows = sprite->getParent() == this && index >= 0 &&
                  static_cast<size_t>(index) < _quadZOrder->size() &&
                  (*_quadZOrder)[static_cast<size_t>(index)] == sprite->getTag();
    }
    if (!follows) {
        _atlasLostQuadZOrder = true;
        log("TMX: layer \"%s\": its atlas no longer follows its tiles (a tile sprite was given sprite "
            "children or another order); it draws every tile from now on",
            _layerName.c_str());
    }
    return follows;
}

bool TMXLayer::findDrawnRuns(const Mat4& clip)
{
    // Tiles at depths of their own do not lie in one plane.
    if (_automaticVertexZ || !_tileSet || !atlasFollowsQuadZOrder())
        return false;
    for (const float entry : clip.m)
        if (!std::isfinite(entry))
            return false;

    const float scale = tmxLayerContentScale();
    TMXTileReach tiles;
    tiles.width = static_cast<int64_t>(_layerSize.width);
    tiles.height = static_cast<int64_t>(_layerSize.height);
    tiles.reach = std::max(_tileSet->_tileSize.width, _tileSet->_tileSize.height) / scale;
    const double tileW = _mapTileSize.width / scale;
    const double tileH = _mapTileSize.height / scale;
    switch (_layerOrientation) {
    case TMXOrientationOrtho:
        tiles.stepX = tileW;
        tiles.stepY = tileH;
        tiles.top = tileH * static_cast<double>(tiles.height - 1);
        break;
    case TMXOrientationIso:
        tiles.isometric = true;
        tiles.halfW = tileW / 2.0;
        tiles.halfH = tileH / 2.0;
        break;
    case TMXOrientationHex:
    case TMXOrientationStaggered: {
        // As TMXStagger::cellOrigin places the cells.
        const double sideX = _stagger.alongX ? _stagger.sideLength / scale : 0.0;
        const double sideY = _stagger.alongX ? 0.0 : _stagger.sideLength / scale;
        const double columnWidth = (tileW - sideX) / 2.0 + sideX;
        const double rowHeight = (tileH - sideY) / 2.0 + sideY;
        tiles.top = _stagger.mapPixelSize(_layerSize, _mapTileSize).height / scale - tileH;
        tiles.stepX = _stagger.alongX ? columnWidth : tileW;
        tiles.stepY = _stagger.alongX ? tileH : rowHeight;
        tiles.shiftX = _stagger.alongX ? 0.0 : columnWidth;
        tiles.shiftY = _stagger.alongX ? rowHeight : 0.0;
        break;
    }
    default:
        return false;
    }
    const bool steps =
        tiles.isometric ? tiles.halfW > 0.0 && tiles.halfH > 0.0 : tiles.stepX > 0.0 && tiles.stepY > 0.0;
    if (!steps || !(tiles.reach >= 0.0) || tiles.width <= 0 || tiles.height <= 0)
        return false;

    _drawnRuns.clear();
    const auto planeZ = static_cast<double>(_fixedVertexZ);
    TMXViewBox view;
    const bool seen = tmxViewBoxOnPlane(clip, planeZ, tiles.bounds(), &view);
    if (seen) {
        if (!view.isFinite())
            return false;
        // Room for the rounding of the quads' corners, which are floats.
        const double pad = 1e-3 * std::max({tileW, tileH, tiles.reach}) +
                           1e-5 * std::max({std::fabs(view.left), std::fabs(view.right),
                                            std::fabs(view.bottom), std::fabs(view.top)});
        view.left -= pad;
        view.bottom -= pad;
        view.right += pad;
        view.top += pad;

        // Rows are laid one after the other in quadZOrder, each in ascending columns: each row's run
        // is found by bisection from where the last one ended.
        const std::vector<int>& order = *_quadZOrder;
        auto from = order.begin();
        int64_t firstRow = 0;
        int64_t lastRow = -1;
        if (tiles.rows(view, &firstRow, &lastRow)) {
            for (int64_t y = firstRow; y <= lastRow; ++y) {
                int64_t firstColumn = 0;
                int64_t lastColumn = 0;
                if (!tiles.columns(view, y, &firstColumn, &lastColumn))
                    continue;
                const auto runFirst =
                    std::lower_bound(from, order.end(), static_cast<int>(y * tiles.width + firstColumn));
                const auto runEnd = std::lower_bound(runFirst, order.end(),
                                                     static_cast<int>(y * tiles.width + lastColumn + 1));
                tmxAddRun(&_drawnRuns, runFirst - order.begin(), runEnd - order.begin());
                from = runEnd;
            }
        }
    }

    // Tile sprites may have been moved, turned or scaled anywhere: each quad that reaches the view
    // is drawn, and each one off the layer's plane.
    bool addedSprites = false;
    const size_t tileRuns = _drawnRuns.size();
    for (const Sprite* sprite : _descendants) {
        const VertexQuad& quad = sprite->getQuad();
        const PosColorTexVertex* corners[] = {&quad.bl, &quad.br, &quad.tl, &quad.tr};
        bool onPlane = true;
        TMXViewBox box{corners[0]->vertices.x, corners[0]->vertices.y, corners[0]->vertices.x,
                       corners[0]->vertices.y};
        for (const PosColorTexVertex* corner : corners) {
            onPlane = onPlane && static_cast<double>(corner->vertices.z) == planeZ;
            box.left = std::min(box.left, static_cast<double>(corner->vertices.x));
            box.right = std::max(box.right, static_cast<double>(corner->vertices.x));
            box.bottom = std::min(box.bottom, static_cast<double>(corner->vertices.y));
            box.top = std::max(box.top, static_cast<double>(corner->vertices.y));
        }
        if (onPlane && !(seen && box.meets(view)))
            continue;
        _drawnRuns.push_back({sprite->getAtlasIndex(), 1});
        addedSprites = true;
    }
    if (addedSprites) {
        std::vector<BatchCommand::QuadRun> runs;
        runs.swap(_drawnRuns);
        auto byFirst = [](const BatchCommand::QuadRun& a, const BatchCommand::QuadRun& b) {
            return a.first < b.first;
        };
        const auto spriteRuns = runs.begin() + static_cast<ptrdiff_t>(tileRuns);
        std::sort(spriteRuns, runs.end(), byFirst);
        std::inplace_merge(runs.begin(), spriteRuns, runs.end(), byFirst);
        for (const BatchCommand::QuadRun& run : runs)
            tmxAddRun(&_drawnRuns, run.first, run.first + run.count);
    }
    return true;
}

} // namespace engine
