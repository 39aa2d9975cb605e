// Tile map atlases: reading the TGA map, one quad per map pixel with a tile, and changing tiles.
#include "scene/tilemaps/TileMapAtlas.h"

#include <locale>
#include <new>
#include <sstream>

#include "foundation/base/FrameServices.h"
#include "foundation/base/Log.h"
#include "platform/FileUtils.h"
#include "platform/Image.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureAtlas.h"

namespace engine {

namespace {

// A map position as its key: each coordinate written as a float is written to a text stream,
// so whole numbers have no decimals.
std::string tileMapAtlasKey(float x, float y)
{
    std::ostringstream text;
    // The classic locale writes no digit grouping. A global locale that groups thousands could
    // turn x = 1000 into "1,000" and blur the comma between the coordinates. Cell (12, 3) gives
    // "12,3".
    text.imbue(std::locale::classic());
    text << x << ',' << y;
    return text.str();
}

} // namespace

TileMapAtlas* TileMapAtlas::create(const std::string& tile, const std::string& mapFile, int tileWidth,
                                   int tileHeight)
{
    auto* atlas = new (std::nothrow) TileMapAtlas();
    // The && keeps init from running on a null pointer when the nothrow allocation fails.
    return autoreleaseOrDelete(atlas, atlas && atlas->initWithTileFile(tile, mapFile, tileWidth, tileHeight));
}

TileMapAtlas::TileMapAtlas() = default;

TileMapAtlas::~TileMapAtlas()
{
    releaseMap();
}

void TileMapAtlas::releaseMap()
{
    tgaDestroy(_TGAInfo);
    // Cleared so that a later call, or the destructor, cannot destroy the same map twice.
    _TGAInfo = nullptr;
}

// Takes ownership of info: the map held before is destroyed here, and the new one by releaseMap().
// Passing the current map must change nothing, or it would be destroyed while still in use.
void TileMapAtlas::setTGAInfo(TgaImageInfo* info)
{
    if (info == _TGAInfo)
        return;
    tgaDestroy(_TGAInfo);
    _TGAInfo = info;
}

// The order matters. The map is loaded and counted first because the tile count is handed to the
// atlas setup, and quads are written last because writeQuad() needs the atlas and the item sizes.
bool TileMapAtlas::initWithTileFile(const std::string& tile, const std::string& mapFile, int tileWidth,
                                    int tileHeight)
{
    loadTGAfile(mapFile);
    if (!_TGAInfo)
        return false;
    countTiles();
    if (!AtlasNode::initWithTileFile(tile, tileWidth, tileHeight, _tileCount))
        return false;
    updateAtlasValues();
    // A map of 20 x 10 pixels with 16 x 16 items gives a content size of 320 x 160.
    setContentSize(Size(static_cast<float>(_TGAInfo->width * _itemWidth),
                        static_cast<float>(_TGAInfo->height * _itemHeight)));
    return true;
}

// Failure is reported only through _TGAInfo staying null. The old map goes first, so a failed load
// never leaves it in place.
void TileMapAtlas::loadTGAfile(const std::string& file)
{
    releaseMap();
    FileUtils* files = FileUtils::getInstance();
    const std::string fullPath = files ? files->fullPathForFilename(file) : std::string();
    ENGINE_FAIL_IF(fullPath.empty(), , "TileMapAtlas: %s: cannot be found", file.c_str());
    // The reader logs a file it cannot read or decode.
    TgaImageInfo* info = tgaLoad(fullPath.c_str());
    // A failed load can still return an info object, which has to be destroyed here.
    if (!info || info->status != TgaStatus::Ok || !info->imageData) {
        tgaDestroy(info);
        return;
    }
    // Tiles are read three bytes a pixel: any other depth would read the wrong bytes, or past
    // the end of an 8- or 16-bit image.
    if (info->pixelDepth != 24) {
        log("TileMapAtlas: %s: a %d-bit map; the map needs 24-bit pixels", fullPath.c_str(),
            info->pixelDepth);
        tgaDestroy(info);
        return;
    }
    _TGAInfo = info;
}

// A cell holds a tile when its first byte is not zero. updateAtlasValues() must use the same test,
// since this count limits how many quads it writes.
void TileMapAtlas::countTiles()
{
    _tileCount = 0;
    if (!_TGAInfo)
        return;
    const int width = _TGAInfo->width;
    const int height = _TGAInfo->height;
    for (int x = 0; x < width; ++x) {
        for (int y = 0; y < height; ++y) {
            // Rows are stored one after another, three bytes a pixel: with a width of 10, cell (2,
            // 3) starts at byte (2 + 30) * 3 = 96.
            const unsigned char* pixel = _TGAInfo->imageData + (x + y * width) * 3;
            if (pixel[0] != 0)
                ++_tileCount;
        }
    }
}

// Byte offset of the cell's pixel, or -1 without a map or outside it. Fractions are cut off, so x
// = 2.7 reads column 2.
long TileMapAtlas::pixelOffset(const Vec2& position) const
{
    if (!_TGAInfo || !_TGAInfo->imageData)
        return -1;
    // Written as a negated "inside" test so that NaN, which fails every comparison, is rejected
    // before the casts.
    if (!(position.x >= 0.0f && position.y >= 0.0f && position.x < static_cast<float>(_TGAInfo->width) &&
          position.y < static_cast<float>(_TGAInfo->height)))
        return -1;
    const auto x = static_cast<long>(position.x);
    const auto y = static_cast<long>(position.y);
    return (x + y * _TGAInfo->width) * 3;
}

Color3B TileMapAtlas::getTileAt(const Vec2& position) const
{
    const long offset = pixelOffset(position);
    // Outside positions read as black, which a caller cannot tell from a black pixel in the map.
    if (offset < 0)
        return Color3B(0, 0, 0);
    const unsigned char* pixel = _TGAInfo->imageData + offset;
    return Color3B(pixel[0], pixel[1], pixel[2]);
}

// Replaces an existing tile only. A cell whose first byte is zero was given no quad, so it is left
// alone.
void TileMapAtlas::setTile(const Color3B& tile, const Vec2& position)
{
    const long offset = pixelOffset(position);
    if (offset < 0)
        return;
    unsigned char* pixel = _TGAInfo->imageData + offset;
    if (pixel[0] == 0)
        return;
    pixel[0] = tile.r;
    pixel[1] = tile.g;
    pixel[2] = tile.b;

    auto found = _quadIndexByPosition.find(tileMapAtlasKey(position.x, position.y));
    const int index = found == _quadIndexByPosition.end() ? 0 : found->second.asInt();
    writeQuad(position, tile, index);
}

// Only the red component picks the tile image; green and blue stay in the map as data.
void TileMapAtlas::writeQuad(const Vec2& pos, const Color3B& value, int index)
{
    if (!_textureAtlas || index < 0 || index >= _textureAtlas->getCapacity() || _itemsPerRow <= 0)
        return;
    Texture2D* texture = _textureAtlas->getTexture();
    if (!texture || texture->getPixelsWide() <= 0 || texture->getPixelsHigh() <= 0)
        return;
    VertexQuad* quad = &_textureAtlas->getQuads()[index];

    // With 16 items per row, value 35 is column 3, row 2.
    const int column = value.r % _itemsPerRow;
    const int row = value.r / _itemsPerRow;
    const float scale = FrameServices::getContentScaleFactor();
    const float itemWidthInPixels = static_cast<float>(_itemWidth) * scale;
    const float itemHeightInPixels = static_cast<float>(_itemHeight) * scale;
    const auto textureWide = static_cast<float>(texture->getPixelsWide());
    const auto textureHigh = static_cast<float>(texture->getPixelsHigh());

    // Item size times scale is in pixels, like the texture size. Items 16 wide at scale 2 in a
    // 512-pixel texture put column 3 at 96 / 512 = 0.1875 to 0.25.
    const float left = static_cast<float>(column) * itemWidthInPixels / textureWide;
    const float right = left + itemWidthInPixels / textureWide;
    const float top = static_cast<float>(row) * itemHeightInPixels / textureHigh;
    const float bottom = top + itemHeightInPixels / textureHigh;

    quad->tl.texCoords.u = left;
    quad->tl.texCoords.v = top;
    quad->tr.texCoords.u = right;
    quad->tr.texCoords.v = top;
    quad->bl.texCoords.u = left;
    quad->bl.texCoords.v = bottom;
    quad->br.texCoords.u = right;
    quad->br.texCoords.v = bottom;

    const auto x = static_cast<int>(pos.x);
    const auto y = static_cast<int>(pos.y);
    const int w = _itemWidth;
    const int h = _itemHeight;
    // Map row 0 lies at the bottom of the node, and y grows upward. Cell (2, 1) with 16 x 16 items
    // spans x 32 to 48 and y 16 to 32.
    quad->bl.vertices.set(static_cast<float>(x * w), static_cast<float>(y * h), 0.0f);
    quad->br.vertices.set(static_cast<float>(x * w + w), static_cast<float>(y * h), 0.0f);
    quad->tl.vertices.set(static_cast<float>(x * w), static_cast<float>(y * h + h), 0.0f);
    quad->tr.vertices.set(static_cast<float>(x * w + w), static_cast<float>(y * h + h), 0.0f);

    const Color4B color(_displayedColor.r, _displayedColor.g, _displayedColor.b, _displayedOpacity);
    quad->tl.colors = color;
    quad->tr.colors = color;
    quad->bl.colors = color;
    quad->br.colors = color;

    // The total grows only when the index lies past the quads in use, so rewriting an existing
    // quad leaves it unchanged.
    if (index + 1 > _textureAtlas->getTotalQuads())
        _textureAtlas->increaseTotalQuadsWith(index + 1 - _textureAtlas->getTotalQuads());
}

// Numbers the quads column by column, skipping empty cells. Needs countTiles() to have run on the
// same map.
void TileMapAtlas::updateAtlasValues()
{
    if (!_TGAInfo)
        return;
    int total = 0;
    const int width = _TGAInfo->width;
    const int height = _TGAInfo->height;
    for (int x = 0; x < width; ++x) {
        for (int y = 0; y < height; ++y) {
            if (total >= _tileCount)
                return;
            const unsigned char* pixel = _TGAInfo->imageData + (x + y * width) * 3;
            if (pixel[0] == 0)
                continue;
            const Vec2 position(static_cast<float>(x), static_cast<float>(y));
            writeQuad(position, Color3B(pixel[0], pixel[1], pixel[2]), total);
            // Remembers which quad belongs to the cell, so setTile() can rewrite it in place.
            _quadIndexByPosition[tileMapAtlasKey(position.x, position.y)] = Value(total);
            ++total;
        }
    }
}

} // namespace engine
