// The TMX reader: an event delegate of SAXParser that turns a TMX map (and the external tileset
// files it names) into plain data: tilesets, tile layers with their GID arrays, object groups and
// property maps. TMXTiledMap and TMXLayer are built from what it leaves behind.
//
// Maps come from files and from XML text alike and are never trusted: sizes are capped before any
// tile array is allocated, compressed layer data inflates into a buffer of exactly the layer's
// size, external tilesets nest only a few levels deep, and file names taken from the map stay
// under a resource root (FileUtils::resolveNameFromData). A map that breaks these rules is refused (or, for
// one layer's data, that layer is), with one log line naming the file and the reason.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/base/Ref.h"
#include "foundation/base/Value.h"
#include "foundation/base/Vector.h"
#include "foundation/math/Geometry.h"
#include "foundation/math/Vec2.h"
#include "platform/SAXParser.h"
#include "scene/tilemaps/TMXObjectGroup.h"

namespace engine {

// Map orientation codes, shared by maps and layers.
enum {
    TMXOrientationOrtho = 0,
    TMXOrientationHex = 1,
    TMXOrientationIso = 2,
    TMXOrientationStaggered = 3,
};

// The element that owns the next <property>.
enum {
    TMXPropertyNone = 0,
    TMXPropertyMap = 1,
    TMXPropertyLayer = 2,
    TMXPropertyObjectGroup = 3,
    TMXPropertyObject = 4,
    TMXPropertyTile = 5,
};

// How the current layer's data is written (bits).
enum {
    TMXLayerAttribNone = 1 << 0,
    TMXLayerAttribBase64 = 1 << 1,
    TMXLayerAttribGzip = 1 << 2,
    TMXLayerAttribZlib = 1 << 3,
};

// The three flag bits of a tile value; the rest is the global tile id.
enum TMXTileFlags : uint32_t {
    kTMXTileHorizontalFlag = 0x80000000u,
    kTMXTileVerticalFlag = 0x40000000u,
    kTMXTileDiagonalFlag = 0x20000000u,
    kTMXFlipedAll = kTMXTileHorizontalFlag | kTMXTileVerticalFlag | kTMXTileDiagonalFlag,
    kTMXFlippedMask = ~kTMXFlipedAll & 0xFFFFFFFFu,
};

// Caps on what a map may ask for. A layer of kTMXMaxLayerTiles cells holds 4 MiB of GIDs, and its
// atlas starts with room for 35 percent of them: some 35 MiB of quads, as much again in the GL
// buffer. A few bytes of compressed data can ask for that much, so the cap stays well below what
// would hurt; nothing a game ships comes near it.
constexpr int64_t kTMXMaxLayerTiles = 1024 * 1024;
// Map and tileset tile sizes in pixels: the largest texture a GPU here can sample.
constexpr float kTMXMaxTileSize = 16384.0f;
// External tilesets nest no deeper than this (a map names a tileset file, which could name
// another): a file that names itself stops here instead of recursing until the stack runs out.
constexpr int kTMXMaxTilesetDepth = 4;

// How a hexagonal or staggered map shifts every other column or row: TMX's staggeraxis,
// staggerindex and hexsidelength. A staggered map is a hexagonal one whose side length is 0.
struct TMXStagger {
    // staggeraxis="x": columns shift down by half a row; "y": rows shift right by half a column.
    bool alongX = false;
    // staggerindex="even": the even columns (rows) shift; "odd": the odd ones.
    bool evenShifted = false;
    // The length in pixels of the hexagon's flat side along the stagger axis.
    float sideLength = 0.0f;

    // The top-left corner of the cell's box in pixels, from the map's top-left, y down.
    Vec2 cellOrigin(const Vec2& cell, const Size& tileSize) const;
    // The pixels a map of `mapSize` cells covers.
    Size mapPixelSize(const Size& mapSize, const Size& tileSize) const;
};

// One tileset: tiles of one size cut from one image, numbered from firstGid.
class TMXTilesetInfo : public Ref {
public:
    TMXTilesetInfo();
    ~TMXTilesetInfo() override;

    // The tile's rectangle in the image, in pixels; the flag bits of gid are ignored.
    Rect getRectForGID(uint32_t gid) const;

    std::string _name;
    uint32_t _firstGid = 0;
    Size _tileSize;
    int _spacing = 0;
    int _margin = 0;
    // Where the image is loaded from: what the file says, joined to the external tileset's folder
    // or the map's; empty when that name was refused.
    std::string _sourceImage;
    // Filled in by the layer that draws the tileset, from the loaded texture.
    Size _imageSize;
    std::string _originSourceImage;
};

// One tile layer as read: its size, GIDs, visibility, opacity, offset and properties.
class TMXLayerInfo : public Ref {
public:
    TMXLayerInfo();
    ~TMXLayerInfo() override;

    void setProperties(ValueMap properties);
    ValueMap& getProperties();

    ValueMap _properties;
    std::string _name;
    Size _layerSize;
    // Row-major from the top-left tile, _layerSize.width x _layerSize.height entries, malloc-ed;
    // null when the layer's data was missing, unreadable or refused.
    uint32_t* _tiles = nullptr;
    bool _visible = true;
    unsigned char _opacity = 255;
    bool _ownTiles = true;
    Vec2 _offset;
};

class TMXMapInfo : public Ref, public SAXDelegator {
public:
    static TMXMapInfo* create(const std::string& tmxFile);
    static TMXMapInfo* createWithXML(const std::string& tmxString, const std::string& resourcePath);

    TMXMapInfo();
    ~TMXMapInfo() override;

    bool initWithTMXFile(const std::string& tmxFile);
    bool initWithXML(const std::string& tmxString, const std::string& resourcePath);
    // Feed this reader a file (resolved through FileUtils) or XML text. False when the document
    // cannot be read or parsed, or was refused.
    bool parseXMLFile(const std::string& xmlFilename);
    bool parseXMLString(const std::string& xmlString);

    // ---- [SAXDelegator] -------------------------------------------------------------------------
    void startElement(void* ctx, const char* name, const char** atts) override;
    void endElement(void* ctx, const char* name) override;
    void textHandler(void* ctx, const char* ch, int len) override;

    // ---- [Accessors] ----------------------------------------------------------------------------
    int getOrientation() const { return _orientation; }
    void setOrientation(int orientation) { _orientation = orientation; }
    const Size& getMapSize() const { return _mapSize; }
    void setMapSize(const Size& mapSize) { _mapSize = mapSize; }
    const Size& getTileSize() const { return _tileSize; }
    void setTileSize(const Size& tileSize) { _tileSize = tileSize; }
    // Meaningful for hexagonal and staggered maps only.
    const TMXStagger& getStagger() const { return _stagger; }
    void setStagger(const TMXStagger& stagger) { _stagger = stagger; }

    const Vector<TMXLayerInfo*>& getLayers() const { return _layers; }
    Vector<TMXLayerInfo*>& getLayers() { return _layers; }
    void setLayers(const Vector<TMXLayerInfo*>& layers) { _layers = layers; }
    const Vector<TMXTilesetInfo*>& getTilesets() const { return _tilesets; }
    Vector<TMXTilesetInfo*>& getTilesets() { return _tilesets; }
    void setTilesets(const Vector<TMXTilesetInfo*>& tilesets) { _tilesets = tilesets; }
    const Vector<TMXObjectGroup*>& getObjectGroups() const { return _objectGroups; }
    Vector<TMXObjectGroup*>& getObjectGroups() { return _objectGroups; }
    void setObjectGroups(const Vector<TMXObjectGroup*>& groups) { _objectGroups = groups; }

    int getParentElement() const { return _parentElement; }
    void setParentElement(int element) { _parentElement = element; }
    int getParentGID() const { return _parentGID; }
    void setParentGID(int gid) { _parentGID = gid; }
    int getLayerAttribs() const { return _layerAttribs; }
    void setLayerAttribs(int attribs) { _layerAttribs = attribs; }
    bool isStoringCharacters() const { return _storingCharacters; }
    void setStoringCharacters(bool storing) { _storingCharacters = storing; }

    const ValueMap& getProperties() const { return _properties; }
    ValueMap& getProperties() { return _properties; }
    void setProperties(const ValueMap& properties) { _properties = properties; }

    const std::string& getTMXFileName() const { return _TMXFileName; }
    void setTMXFileName(const std::string& fileName) { _TMXFileName = fileName; }
    const std::string& getCurrentString() const { return _currentString; }
    void setCurrentString(const std::string& text) { _currentString = text; }
    const ValueMapIntKey& getTileProperties() const { return _tileProperties; }
    ValueMapIntKey& getTileProperties() { return _tileProperties; }
    void setTileProperties(const ValueMapIntKey& properties) { _tileProperties = properties; }
    const std::string& getExternalTilesetFileName() const { return _externalTilesetFileName; }

protected:
    void resetParseState(const std::string& tmxFileName, const std::string& resourcePath);

    // The folder the map names files from: its own, or the resource path of XML text.
    std::string mapFolder() const;
    // Joins a file name taken from the map with mapFolder() under FileUtils' rule for names from
    // data; "" with the reason when the name is refused.
    std::string resolveMapRelative(const std::string& name, std::string* why) const;
    // A tileset's image: beside the external tileset file being read, else beside the map.
    std::string resolveTilesetImage(const std::string& name, std::string* why) const;
    // The end of a layer's <data>: decodes what was collected into the layer's tile array.
    void finishLayerData();
    // Reads one document fully, by full path; false when it cannot be read or parsed.
    bool parseDocumentFile(const std::string& fullPath);
    // Refuses the whole map: one log line, and every later event is ignored.
    void refuse(const std::string& reason);
    // One log line about a part of the map that is dropped or cut while the map still loads.
    void warn(const std::string& message) const;
    // The file a log line names: the map file, or "XML text" for a map given as text.
    std::string sourceName() const;

    void startMap(const ValueMap& attributes);
    void readStagger(const ValueMap& attributes);
    void startTileset(const ValueMap& attributes);
    void startLayer(const ValueMap& attributes);
    void startObjectGroup(const ValueMap& attributes);
    void startData(const ValueMap& attributes);
    void startTile(const ValueMap& attributes);
    void startObject(const ValueMap& attributes);
    void startProperty(const ValueMap& attributes);
    void startPoints(const ValueMap& attributes, const char* key);

    int _orientation = TMXOrientationOrtho;
    Size _mapSize;
    Size _tileSize;
    TMXStagger _stagger;
    Vector<TMXLayerInfo*> _layers;
    Vector<TMXTilesetInfo*> _tilesets;
    Vector<TMXObjectGroup*> _objectGroups;
    int _parentElement = TMXPropertyNone;
    int _parentGID = 0;
    int _layerAttribs = 0;
    bool _storingCharacters = false;
    ValueMap _properties;
    int64_t _nextXmlTile = 0;
    std::string _TMXFileName;
    std::string _resourcePath;
    std::string _currentString;
    ValueMapIntKey _tileProperties;
    int _pendingFirstGid = -1;
    bool _readFirstGidAttribute = true;
    std::string _externalTilesetFileName;

    // Nesting of external tileset files being read (0 while reading the map itself).
    int _tilesetDepth = 0;
    // The folder of the external tileset file being read ("" while reading the map itself).
    std::string _tilesetFolder;
    // Set once the map is refused; the reader then ignores everything.
    bool _refused = false;
    // Inside an <imagelayer>, whose <image> belongs to no tileset.
    bool _inImageLayer = false;
    // XML <tile> elements past the end of the current layer.
    int64_t _xmlTilesDropped = 0;
};

} // namespace engine
