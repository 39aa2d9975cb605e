// TMXLayer: one tile layer of a TMX map, drawn as a sprite batch over its tileset's texture. Every
// drawn tile is one quad of the batch's atlas, written through a single spare sprite, so a layer of
// thousands of tiles costs no node per tile; a sprite child exists for a tile only once getTileAt
// asked for it, and from then on that sprite writes the tile's quad.
//
// quadZOrder keeps, for each quad in atlas order, the index z = x + y * width of the tile it shows,
// in ascending order, so that a tile's quad is found by bisection. Tiles whose GID lies below the
// tileset's first GID or past its last tile have no quad and are not drawn.
//
// A frame draws only the runs of the atlas whose tiles can reach the camera's view, in atlas order,
// so the picture is that of the whole atlas: the part of the layer's plane the view shows is found
// from the projection and the model-view transform (any 2D transform, 3D cameras included), each
// row's run of tiles in it (widened by the tileset tile's reach past its cell) is found in
// quadZOrder by bisection, and the quads of tile sprites that reach it are added. A layer whose
// tiles have automatic vertex z draws every quad, and so does one whose atlas stopped following
// quadZOrder (a tile sprite given sprite children or put in another order), from then on.
//
// Tile coordinates outside the layer are refused: getters answer as for an empty tile, setters do
// nothing. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/base/Value.h"
#include "renderer/BatchCommand.h"
#include "scene/SpriteBatchNode.h"
#include "scene/tilemaps/TMXXMLParser.h"

namespace engine {

class Sprite;
class TMXLayerInfo;
class TMXMapInfo;
class TMXTilesetInfo;

class TMXLayer : public SpriteBatchNode {
public:
    static TMXLayer* create(TMXTilesetInfo* tilesetInfo, TMXLayerInfo* layerInfo, TMXMapInfo* mapInfo);

    bool initWithTilesetInfo(TMXTilesetInfo* tilesetInfo, TMXLayerInfo* layerInfo, TMXMapInfo* mapInfo);

    // Writes the quads of all tiles; called once by the map after creating the layer.
    void setupTiles();

    // Frees the tile array: tile access ends for good, and getQuadZOrder answers null. The layer
    // keeps quadZOrder for itself: it finds the quads in view.
    void releaseMap();

    // The sprite that controls the tile's quad, made on first request; null for an empty tile or
    // one that has no quad.
    Sprite* getTileAt(const Vec2& tileCoordinate);
    // The GID with the flag bits cleared; the flags (top three bits) through `flags`.
    uint32_t getTileGIDAt(const Vec2& tileCoordinate, uint32_t* flags = nullptr);
    void setTileGID(uint32_t gid, const Vec2& tileCoordinate);
    void setTileGID(uint32_t gid, const Vec2& tileCoordinate, uint32_t flags);
    void removeTileAt(const Vec2& tileCoordinate);

    // Where the tile's bottom-left corner lies in the layer, in points.
    Vec2 getPositionAt(const Vec2& tileCoordinate);

    Value getProperty(const std::string& propertyName) const;

    const std::string& getLayerName() const { return _layerName; }
    void setLayerName(const std::string& layerName) { _layerName = layerName; }
    const Size& getLayerSize() const { return _layerSize; }
    void setLayerSize(const Size& size) { _layerSize = size; }
    const Size& getMapTileSize() const { return _mapTileSize; }
    void setMapTileSize(const Size& size) { _mapTileSize = size; }
    // Row-major from the top-left tile; null after releaseMap. Owned by the layer.
    uint32_t* getTiles() const { return _tiles; }
    // Takes ownership of `tiles` (width x height entries, malloc-ed).
    void setTiles(uint32_t* tiles);
    TMXTilesetInfo* getTileSet() const { return _tileSet; }
    void setTileSet(TMXTilesetInfo* info);
    int getLayerOrientation() const { return _layerOrientation; }
    void setLayerOrientation(int orientation) { _layerOrientation = orientation; }
    const ValueMap& getProperties() const { return _properties; }
    ValueMap& getProperties() { return _properties; }
    void setProperties(const ValueMap& properties) { _properties = properties; }
    // The atlas order of the quads, as tile indices; null after releaseMap.
    const std::vector<int>* getQuadZOrder() const { return _tiles ? _quadZOrder.get() : nullptr; }

    // Draw every quad of the atlas, not only those whose tiles can reach the view (false by
    // default). The picture is the same; what it costs is not.
    void setDrawsEveryQuad(bool every) { _drawsEveryQuad = every; }
    bool getDrawsEveryQuad() const { return _drawsEveryQuad; }

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

    std::string getDescription() const override;

    // Children come only from getTileAt.
    using SpriteBatchNode::addChild;
    void addChild(Node* child, int zOrder, int tag) override;
    void addChild(Node* child, int zOrder, const std::string& name) override;
    // Removing a tile sprite clears its tile, as removeTileAt does.
    void removeChild(Node* child, bool cleanup) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

protected:
    TMXLayer();
    ~TMXLayer() override;

    Vec2 layerOffsetFor(const Vec2& offset);
    Vec2 getPositionForIsoAt(const Vec2& pos);
    Vec2 getPositionForOrthoAt(const Vec2& pos);
    Vec2 getPositionForHexAt(const Vec2& pos);
    Vec2 getPositionForStaggeredAt(const Vec2& pos);
    // Both hexagonal and staggered maps: the cell's box from the map's pixel size, y up.
    Vec2 getPositionForStaggerAt(const Vec2& pos);

    void readVertexZProperties();
    int vertexZAt(const Vec2& pos);

    // The spare sprite with its rectangle set to `rect`, attached to this batch.
    Sprite* reuseTileSprite(const Rect& rect);
    void configureTileSprite(Sprite* sprite, const Vec2& pos, uint32_t gid);
    Sprite* appendTileSprite(uint32_t gid, const Vec2& pos);
    Sprite* insertTileSprite(uint32_t gid, const Vec2& pos);
    Sprite* updateTileSprite(uint32_t gid, const Vec2& pos);

    // The tile's index z, or -1 outside the layer or after releaseMap.
    int64_t tileIndexAt(const Vec2& pos) const;
    // The position of z in quadZOrder, or -1 when the tile has no quad.
    ssize_t quadIndexForZ(int z) const;
    // Whether the tileset can draw the GID (flags cleared): from its first GID up to its last tile.
    bool tilesetHasGID(uint32_t gid) const;
    // The GID's rectangle in points.
    Rect rectForGID(uint32_t gid, float contentScale) const;

    // Whether each quad of the atlas still shows the tile quadZOrder names for it: the atlas holds
    // one quad per entry and every tile sprite is a child of the layer sitting in its own tile's
    // slot. Once it does not, it never will again.
    bool atlasFollowsQuadZOrder();
    // Fills _drawnRuns with the runs of the atlas that can reach the view of the clip transform
    // (projection times model-view); false when they cannot be found and every quad is drawn.
    bool findDrawnRuns(const Mat4& clip);

    std::string _layerName;
    unsigned char _opacity = 255;
    int _fixedVertexZ = 0;
    bool _automaticVertexZ = false;
    RefPtr<Sprite> _spareTileSprite;
    std::unique_ptr<std::vector<int>> _quadZOrder;
    float _contentScaleFactor = 1.0f;
    Size _layerSize;
    Size _mapTileSize;
    uint32_t* _tiles = nullptr;
    RefPtr<TMXTilesetInfo> _tileSet;
    int _layerOrientation = 0;
    TMXStagger _stagger;
    ValueMap _properties;

    // Tiles the tileset image holds (columns x rows), known once the texture is loaded.
    uint32_t _tilesetTileCount = 0;

    bool _drawsEveryQuad = false;
    bool _atlasLostQuadZOrder = false;
    // The runs of the last draw, which its batch command reads until the frame has been drawn.
    std::vector<BatchCommand::QuadRun> _drawnRuns;
};

} // namespace engine
