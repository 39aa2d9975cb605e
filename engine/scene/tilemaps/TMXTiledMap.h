// TMXTiledMap: the node that shows a TMX map. It reads the file (or XML text), makes one TMXLayer
// child for every visible tile layer that has a tileset to draw with, and keeps the map-wide data
// (sizes, orientation, object groups, map and tile properties) for look-ups.
//
// Layers are children with local z order and tag equal to their index among the map's visible
// layers; a visible layer that cannot be made still uses up its index.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/base/Value.h"
#include "foundation/base/Vector.h"
#include "scene/Node.h"
#include "scene/tilemaps/TMXLayer.h"
#include "scene/tilemaps/TMXObjectGroup.h"
#include "scene/tilemaps/TMXXMLParser.h"

namespace engine {

class TMXTiledMap : public Node {
public:
    // Null when the file cannot be read or is refused.
    static TMXTiledMap* create(const std::string& tmxFile);
    // Returned even when the text cannot be read; the map then has no layers.
    static TMXTiledMap* createWithXML(const std::string& tmxString, const std::string& resourcePath);

    bool initWithTMXFile(const std::string& tmxFile);
    bool initWithXML(const std::string& tmxString, const std::string& resourcePath);

    // The first child layer of that name, or null.
    TMXLayer* getLayer(const std::string& layerName) const;
    // The first object group of that name, in document order, or null.
    TMXObjectGroup* getObjectGroup(const std::string& groupName) const;
    // A copy of the map property, or a null value.
    Value getProperty(const std::string& propertyName) const;
    // A copy of the tile's property map, or a null value.
    Value getPropertiesForGID(int gid) const;
    // The stored property map of the tile through `value` (valid while the map lives); false when
    // the tile has none.
    bool getPropertiesForGID(int gid, Value** value);

    const Size& getMapSize() const { return _mapSize; }
    void setMapSize(const Size& mapSize) { _mapSize = mapSize; }
    const Size& getTileSize() const { return _tileSize; }
    void setTileSize(const Size& tileSize) { _tileSize = tileSize; }
    int getMapOrientation() const { return _mapOrientation; }
    void setMapOrientation(int orientation) { _mapOrientation = orientation; }
    const Vector<TMXObjectGroup*>& getObjectGroups() const { return _objectGroups; }
    Vector<TMXObjectGroup*>& getObjectGroups() { return _objectGroups; }
    void setObjectGroups(const Vector<TMXObjectGroup*>& groups) { _objectGroups = groups; }
    const ValueMap& getProperties() const { return _properties; }
    ValueMap& getProperties() { return _properties; }
    void setProperties(const ValueMap& properties) { _properties = properties; }
    // The file path as passed in, or the XML text of a map made from text.
    const std::string& getResourceFile() const { return _tmxFile; }
    int getLayerNum() const { return _tmxLayerNum; }

    std::string getDescription() const override;

protected:
    TMXTiledMap();
    ~TMXTiledMap() override;

    TMXLayer* createLayer(TMXLayerInfo* layerInfo, TMXMapInfo* mapInfo);
    TMXTilesetInfo* findTilesetForLayer(TMXLayerInfo* layerInfo, TMXMapInfo* mapInfo);
    void buildFromMapInfo(TMXMapInfo* mapInfo);

    Size _mapSize;
    Size _tileSize;
    int _mapOrientation = TMXOrientationOrtho;
    Vector<TMXObjectGroup*> _objectGroups;
    ValueMap _properties;
    ValueMapIntKey _tileProperties;
    std::string _tmxFile;
    int _tmxLayerNum = 0;

private:
    ENGINE_DISALLOW_COPY_AND_ASSIGN(TMXTiledMap);
};

} // namespace engine
