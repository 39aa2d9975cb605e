// The tile-map node: building its layers from the reader's data, and its look-ups.
#include "scene/tilemaps/TMXTiledMap.h"

#include <algorithm>
#include <cstdio>
#include <new>

namespace engine {

// Turns the reader's parsed data into a node tree. Both factories lead to an init method that
// makes a TMXMapInfo, from which buildFromMapInfo copies the map-wide data and adds a child for
// each visible layer that can be drawn. The look-ups then read the children and the copied data
// and do not need the reader again.
TMXTiledMap* TMXTiledMap::create(const std::string& tmxFile)
{
    auto* map = new (std::nothrow) TMXTiledMap();
    return autoreleaseOrDelete(map, map && map->initWithTMXFile(tmxFile));
}

TMXTiledMap* TMXTiledMap::createWithXML(const std::string& tmxString, const std::string& resourcePath)
{
    auto* map = new (std::nothrow) TMXTiledMap();
    if (!map)
        return nullptr;
    // Unlike in create, a false result does not delete the node; its content size is then zero and
    // its map data keep their defaults.
    map->initWithXML(tmxString, resourcePath);
    map->autorelease();
    return map;
}

TMXTiledMap::TMXTiledMap() = default;

TMXTiledMap::~TMXTiledMap() = default;

bool TMXTiledMap::initWithTMXFile(const std::string& tmxFile)
{
    _tmxFile = tmxFile;
    // buildFromMapInfo only enlarges the content size, so it has to start from zero.
    setContentSize(Size::ZERO);
    TMXMapInfo* mapInfo = TMXMapInfo::create(tmxFile);
    if (!mapInfo)
        return false;
    buildFromMapInfo(mapInfo);
    return true;
}

bool TMXTiledMap::initWithXML(const std::string& tmxString, const std::string& resourcePath)
{
    _tmxFile = tmxString;
    setContentSize(Size::ZERO);
    TMXMapInfo* mapInfo = TMXMapInfo::createWithXML(tmxString, resourcePath);
    if (!mapInfo)
        return false;
    buildFromMapInfo(mapInfo);
    return true;
}

void TMXTiledMap::buildFromMapInfo(TMXMapInfo* mapInfo)
{
    _mapSize = mapInfo->getMapSize();
    _tileSize = mapInfo->getTileSize();
    _mapOrientation = mapInfo->getOrientation();
    _objectGroups = mapInfo->getObjectGroups();
    _properties = mapInfo->getProperties();
    _tileProperties = mapInfo->getTileProperties();

    int idx = 0;
    for (TMXLayerInfo* layerInfo : mapInfo->getLayers()) {
        // A hidden layer is skipped before idx moves: for visible, hidden, visible, the two
        // children get z order and tag 0 and 1.
        if (!layerInfo->_visible)
            continue;
        if (TMXLayer* child = createLayer(layerInfo, mapInfo)) {
            addChild(child, idx, idx);
            const Size& childSize = child->getContentSize();
            const Size& current = getContentSize();
            setContentSize(
                Size(std::max(current.width, childSize.width), std::max(current.height, childSize.height)));
        }
        ++idx;
    }
    // Counts visible layers, including those that gave no child, so it can exceed the number of
    // layer children.
    _tmxLayerNum = idx;
}

TMXLayer* TMXTiledMap::createLayer(TMXLayerInfo* layerInfo, TMXMapInfo* mapInfo)
{
    TMXTilesetInfo* tileset = findTilesetForLayer(layerInfo, mapInfo);
    if (!tileset)
        return nullptr;
    TMXLayer* layer = TMXLayer::create(tileset, layerInfo, mapInfo);
    if (!layer)
        return nullptr;
    layer->setupTiles();
    return layer;
}

TMXTilesetInfo* TMXTiledMap::findTilesetForLayer(TMXLayerInfo* layerInfo, TMXMapInfo* mapInfo)
{
    if (!layerInfo->_tiles)
        return nullptr;
    const auto width = static_cast<int>(layerInfo->_layerSize.width);
    const auto height = static_cast<int>(layerInfo->_layerSize.height);
    const Vector<TMXTilesetInfo*>& tilesets = mapInfo->getTilesets();
    // One tileset serves the whole layer. The search runs from the last tileset back, which relies
    // on first GIDs rising in list order. With first GIDs 1 and 101, a layer holding tile 150 gets
    // the second tileset, and one whose tiles stop at 100 gets the first.
    for (auto it = tilesets.rbegin(); it != tilesets.rend(); ++it) {
        TMXTilesetInfo* tileset = *it;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const auto z = static_cast<int64_t>(static_cast<float>(x) +
                                                    static_cast<float>(width) * static_cast<float>(y));
                const uint32_t gid = layerInfo->_tiles[z];
                // Without the mask, a flipped tile's high bits would put it above every first GID.
                // GID 0 is an empty cell and says nothing about the tileset.
                if (gid != 0 && (gid & kTMXFlippedMask) >= tileset->_firstGid)
                    return tileset;
            }
        }
    }
    return nullptr;
}

TMXLayer* TMXTiledMap::getLayer(const std::string& layerName) const
{
    for (Node* child : _children) {
        // Children need not be layers, since other nodes can be added to the map; the cast passes
        // over those.
        auto* layer = dynamic_cast<TMXLayer*>(child);
        if (layer && layer->getLayerName() == layerName)
            return layer;
    }
    return nullptr;
}

TMXObjectGroup* TMXTiledMap::getObjectGroup(const std::string& groupName) const
{
    for (TMXObjectGroup* group : _objectGroups)
        if (group->getGroupName() == groupName)
            return group;
    return nullptr;
}

Value TMXTiledMap::getProperty(const std::string& propertyName) const
{
    auto found = _properties.find(propertyName);
    return found == _properties.end() ? Value() : found->second;
}

Value TMXTiledMap::getPropertiesForGID(int gid) const
{
    // Keys are a tileset's first GID plus the tile's id, so the GID is expected without flip bits.
    auto found = _tileProperties.find(gid);
    return found == _tileProperties.end() ? Value() : found->second;
}

bool TMXTiledMap::getPropertiesForGID(int gid, Value** value)
{
    auto found = _tileProperties.find(gid);
    if (found == _tileProperties.end())
        return false;
    // A null pointer is accepted from callers that only ask whether the tile has properties.
    if (value)
        *value = &found->second;
    return true;
}

std::string TMXTiledMap::getDescription() const
{
    char text[96];
    std::snprintf(text, sizeof(text), "<TMXTiledMap | Tag = %d, Layers = %d", _tag,
                  static_cast<int>(_children.size()));
    return text;
}

} // namespace engine
