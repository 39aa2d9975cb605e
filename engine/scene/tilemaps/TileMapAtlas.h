// TileMapAtlas: a simple tile map drawn from a tile image (a grid of equally sized tiles, handled
// by AtlasNode) and a 24-bit TGA map image whose pixels name the tiles: the red byte is the tile
// number (0: no tile), green and blue are kept and returned but not drawn. Map row 0 is the bottom
// row of the node. Every tile is one quad of the atlas.
//
// Positions outside the map image are refused: getTileAt answers black, setTile does nothing.
#pragma once

#include <string>

#include "foundation/base/Value.h"
#include "scene/AtlasNode.h"

namespace engine {

struct TgaImageInfo;

class TileMapAtlas : public AtlasNode {
public:
    // Null when the map cannot be read or the tile image cannot be loaded.
    static TileMapAtlas* create(const std::string& tile, const std::string& mapFile, int tileWidth,
                                int tileHeight);

    bool initWithTileFile(const std::string& tile, const std::string& mapFile, int tileWidth, int tileHeight);

    // The map pixel at the position; black outside the map or after releaseMap.
    Color3B getTileAt(const Vec2& position) const;
    // Changes a tile; a position without a tile cannot be given one.
    void setTile(const Color3B& tile, const Vec2& position);
    // Frees the map image: getTileAt and setTile have nothing to read from then.
    void releaseMap();

    TgaImageInfo* getTGAInfo() const { return _TGAInfo; }
    // Takes ownership of `info` (freed with tgaDestroy).
    void setTGAInfo(TgaImageInfo* info);

    void updateAtlasValues() override;

    int getTileCount() const { return _tileCount; }
    // "x,y" of a map position to the index of its quad.
    const ValueMap& getQuadIndexByPosition() const { return _quadIndexByPosition; }

protected:
    TileMapAtlas();
    ~TileMapAtlas() override;

    void loadTGAfile(const std::string& file);
    void countTiles();
    void writeQuad(const Vec2& pos, const Color3B& value, int index);
    // The byte offset of the position's pixel, or -1 outside the map image.
    long pixelOffset(const Vec2& position) const;

    ValueMap _quadIndexByPosition;
    int _tileCount = 0;
    TgaImageInfo* _TGAInfo = nullptr;
};

} // namespace engine
