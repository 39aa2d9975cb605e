// The TMX reader: element handlers, layer data decoding (XML tiles, base64, zlib and gzip),
// external tilesets and the checks that keep a hostile map from costing more than its size.
//
// Sections: [TMXStagger] [TMXTilesetInfo] [TMXLayerInfo] [TMXMapInfo: creation]
// [TMXMapInfo: helpers] [TMXMapInfo: events]
#include "scene/tilemaps/TMXXMLParser.h"

#include <zlib.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "foundation/base/Base64.h"
#include "foundation/base/ByteCursor.h"
#include "foundation/base/FrameServices.h"
#include "foundation/base/Log.h"
#include "platform/FileUtils.h"
#include "scene/tilemaps/TMXObjectGroup.h"

namespace engine {

namespace {

// Reads TMX XML through SAX events and gathers the layers, tilesets, object groups and properties
// of a map. startElement routes tags to handlers that append to lists; child elements then write
// to the last entry, and _parentElement tells which kind of entry owns a property. Layer data
// takes three steps: startData picks the encoding, startTile or textHandler collects, and
// finishLayerData completes the layer. An external tileset is parsed by the same object in a
// nested run, with its first GID and folder handed over in fields. After a refusal the remaining
// events are ignored and the parse reports false.
const Value& tmxParserAttribute(const ValueMap& attributes, const char* key)
{
    auto found = attributes.find(key);
    return found == attributes.end() ? Value::Null : found->second;
}

// A number attribute as a float; text that reads as infinite or NaN counts as 0, so that no size
// or offset derived from it can turn into undefined integer conversions later.
float tmxParserFloat(const ValueMap& attributes, const char* key)
{
    const float value = tmxParserAttribute(attributes, key).asFloat();
    return std::isfinite(value) ? value : 0.0f;
}

int tmxParserInt(const ValueMap& attributes, const char* key)
{
    return tmxParserAttribute(attributes, key).asInt();
}

// A tile value: decimal text that may exceed the int range, since flipped tiles set bit 31. A
// leading minus reads as the two's complement, as C's atoi followed by a cast to unsigned does.
uint32_t tmxParserTileValue(const Value& value)
{
    const std::string text = value.asString();
    const char* first = text.c_str();
    const char* last = first + text.size();
    // std::from_chars skips neither white space nor a plus sign, so both are stepped over here; a
    // minus it reads itself.
    while (first < last && (*first == ' ' || *first == '\t' || *first == '\n' || *first == '\r'))
        ++first;
    if (first < last && *first == '+')
        ++first;
    // 64 bits hold the whole unsigned 32-bit range: "2147483649", which is tile 1 with bit 31 set,
    // parses and survives the cast, and "-1" becomes 4294967295.
    int64_t number = 0;
    auto result = std::from_chars(first, last, number);
    // Text without digits, or a number beyond 64 bits, reads as 0, the empty tile. Text after the
    // digits is ignored, so "12abc" gives 12.
    if (result.ec != std::errc())
        return 0;
    return static_cast<uint32_t>(number);
}

// Infinite maps keep their layers in chunks placed anywhere around the origin, which a layer of
// a fixed size cannot hold.
const char* const kTMXInfiniteRefusal = "infinite maps (layers in chunks) are not read";

float tmxParserContentScale()
{
    // startObject divides by this factor, so zero, a negative value or NaN is replaced by 1.
    const float scale = FrameServices::getContentScaleFactor();
    return scale > 0.0f ? scale : 1.0f;
}

// Whether base64 text ends in a group of a single character, which the decoder reports as an
// error of its own; the reader names the file instead.
bool tmxParserBase64HasLoneCharacter(const std::string& text)
{
    // Four characters carry three bytes, so a last group of two or three still gives one or two
    // bytes, but a single character holds just 6 bits: 5 characters leave 5 % 4 == 1. Line breaks
    // and other characters outside the alphabet are not counted, and the first '=' ends the data.
    size_t count = 0;
    for (char c : text) {
        if (c == '=')
            break;
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
            c == '/')
            ++count;
    }
    return count % 4 == 1;
}

// After TooLong the output is full and the caller keeps it; after Failed the caller throws the
// output away, even if some bytes came out.
enum class TmxInflateResult { Complete, TooLong, Failed };

// Inflates zlib or gzip data (the header tells which) into `out`, which holds `capacity` bytes;
// never writes more, so that data inflating to any size costs no more than the layer it fills.
TmxInflateResult tmxParserInflate(const unsigned char* in, size_t inLength, unsigned char* out,
                                  size_t capacity, size_t* produced, const char** reason)
{
    *produced = 0;
    z_stream stream;
    // Null allocator fields make zlib use its default allocator, and inflateInit2 reads them, so
    // the stream must be cleared first.
    std::memset(&stream, 0, sizeof(stream));
    // 15 is zlib's largest window size in bits, and adding 32 turns on detection of the header, so
    // gzip data labelled as zlib still inflates.
    if (inflateInit2(&stream, 15 + 32) != Z_OK) {
        *reason = "the inflater cannot start";
        return TmxInflateResult::Failed;
    }
    stream.next_in = const_cast<unsigned char*>(in);
    // avail_in is an unsigned int, so a longer input is clamped instead of wrapping to a small
    // number.
    stream.avail_in = static_cast<uInt>(std::min<size_t>(inLength, UINT32_MAX));
    stream.next_out = out;
    stream.avail_out = static_cast<uInt>(capacity);
    // All input and the full output buffer are supplied at once, so a single Z_FINISH call does
    // the work; a status other than Z_STREAM_END means that it stopped early.
    const int status = inflate(&stream, Z_FINISH);
    *produced = capacity - stream.avail_out;
    // Frees the inflater's internal state on both the good and the bad outcome; avail_out keeps
    // its value and is still read below.
    inflateEnd(&stream);
    if (status == Z_STREAM_END)
        return TmxInflateResult::Complete;
    // The stream did not end, but each byte of the layer has been filled, so the tiles count as
    // usable. Data that fills the buffer exactly and then ends has already returned Complete
    // above.
    if (stream.avail_out == 0)
        return TmxInflateResult::TooLong;
    *reason = status == Z_DATA_ERROR  ? "the compressed data is damaged"
              : status == Z_MEM_ERROR ? "out of memory"
                                      : "the compressed data is cut short";
    return TmxInflateResult::Failed;
}

std::string tmxParserSizeText(float width, float height)
{
    // The largest float prints as 39 digits, so two of them with signs, the "x" and the terminator
    // need at most 82 characters.
    char text[96];
    std::snprintf(text, sizeof(text), "%.0fx%.0f", static_cast<double>(width), static_cast<double>(height));
    return text;
}

// Layer and map sizes: whole, non-negative and no more cells than the cap.
bool tmxParserGridSizeAllowed(float width, float height)
{
    if (width < 0.0f || height < 0.0f)
        return false;
    // Each side is also checked alone, because a huge width times a height of 0 makes 0 cells and
    // would pass the product test.
    if (width > static_cast<float>(kTMXMaxLayerTiles) || height > static_cast<float>(kTMXMaxLayerTiles))
        return false;
    // A double holds the product of two floats exactly, so rounding in the multiplication cannot
    // let a grid slip under the cap.
    return static_cast<double>(width) * static_cast<double>(height) <= static_cast<double>(kTMXMaxLayerTiles);
}

// Expects a size that tmxParserGridSizeAllowed has accepted, so the product is neither negative
// nor too large for the cast.
int64_t tmxParserCellCount(const Size& size)
{
    return static_cast<int64_t>(static_cast<double>(size.width) * static_cast<double>(size.height));
}

} // namespace

// ---- [TMXStagger] -------------------------------------------------------------------------------

namespace {

bool tmxStaggerIsOdd(float cell)
{
    // The fraction is dropped first, so 2.5 counts as cell 2. fmod keeps the sign, giving -1 for
    // -3, and comparing with zero makes negative odd cells odd as well.
    return std::fmod(std::trunc(cell), 2.0f) != 0.0f;
}

} // namespace

// Along the stagger axis the cells step by the hexagon's side plus one slanted part; across it by
// the whole tile. The shifted columns (rows) move by half of that step's other dimension.
Vec2 TMXStagger::cellOrigin(const Vec2& cell, const Size& tileSize) const
{
    // The side counts only along the stagger axis. For 40x30 tiles, a side of 20 and alongX,
    // columnWidth is (40 - 20) / 2 + 20 = 30 and rowHeight is 30 / 2 = 15. Cell (1, 2) then starts
    // at x 30 and y 60, and with odd columns shifted its y becomes 75.
    const float sideX = alongX ? sideLength : 0.0f;
    const float sideY = alongX ? 0.0f : sideLength;
    const float columnWidth = (tileSize.width - sideX) / 2.0f + sideX;
    const float rowHeight = (tileSize.height - sideY) / 2.0f + sideY;
    Vec2 origin;
    if (alongX) {
        origin.x = cell.x * columnWidth;
        origin.y = cell.y * tileSize.height;
        // One comparison serves both settings: it holds for odd cells when evenShifted is false
        // and for even cells when it is true.
        if (tmxStaggerIsOdd(cell.x) != evenShifted)
            origin.y += rowHeight;
    } else {
        origin.x = cell.x * tileSize.width;
        origin.y = cell.y * rowHeight;
        if (tmxStaggerIsOdd(cell.y) != evenShifted)
            origin.x += columnWidth;
    }
    return origin;
}

Size TMXStagger::mapPixelSize(const Size& mapSize, const Size& tileSize) const
{
    // Uses the same steps as cellOrigin, plus the part of the last cell that sticks out beyond its
    // step. For 3x2 cells of 40x30 with a side of 20 along x, the width is 3 * 30 + 10 = 100,
    // which matches a last column starting at 60 and being 40 wide; the height is 2 * 30 + 15 =
    // 75.
    const float sideX = alongX ? sideLength : 0.0f;
    const float sideY = alongX ? 0.0f : sideLength;
    const float sideOffsetX = (tileSize.width - sideX) / 2.0f;
    const float sideOffsetY = (tileSize.height - sideY) / 2.0f;
    if (alongX) {
        // A single column has no shifted neighbour, so the extra half tile of height is left out.
        return Size(mapSize.width * (sideOffsetX + sideX) + sideOffsetX,
                    mapSize.height * tileSize.height + (mapSize.width > 1.0f ? sideOffsetY : 0.0f));
    }
    return Size(mapSize.width * tileSize.width + (mapSize.height > 1.0f ? sideOffsetX : 0.0f),
                mapSize.height * (sideOffsetY + sideY) + sideOffsetY);
}

// ---- [TMXTilesetInfo] ---------------------------------------------------------------------------

TMXTilesetInfo::TMXTilesetInfo() = default;

TMXTilesetInfo::~TMXTilesetInfo() = default;

Rect TMXTilesetInfo::getRectForGID(uint32_t gid) const
{
    // The flip bits are removed before the subtraction. The GID must not be below _firstGid,
    // because the unsigned result would wrap to a huge id.
    const uint32_t id = (gid & kTMXFlippedMask) - _firstGid;
    const float stepX = _tileSize.width + static_cast<float>(_spacing);
    const float stepY = _tileSize.height + static_cast<float>(_spacing);
    // A tileset whose tiles have no width would divide by zero: it is taken as one column.
    double columns = 1.0;
    if (stepX > 0.0f) {
        // The last tile of a row has no gap after it, so one spacing is added back. For an image
        // 137 wide, margin 1, spacing 2 and 32x32 tiles, (137 - 1 + 2) / 34 gives 4 columns. With
        // first GID 1, GID 6 has id 5, which is column 1 of row 1, at (35, 35).
        columns = std::floor((_imageSize.width - static_cast<float>(_margin) + static_cast<float>(_spacing)) /
                             stepX);
        // Written as a negation so that NaN, which fails every comparison, also ends up as one
        // column.
        if (!(columns >= 1.0))
            columns = 1.0;
        // 4294967295 is the largest uint32_t; converting a larger double would be undefined.
        columns = std::min(columns, 4294967295.0);
    }
    const auto perRow = static_cast<uint32_t>(columns);
    Rect rect;
    rect.size = _tileSize;
    rect.origin.x = static_cast<float>(_margin) + stepX * static_cast<float>(id % perRow);
    rect.origin.y = static_cast<float>(_margin) + stepY * static_cast<float>(id / perRow);
    return rect;
}

// ---- [TMXLayerInfo] -----------------------------------------------------------------------------

TMXLayerInfo::TMXLayerInfo() = default;

TMXLayerInfo::~TMXLayerInfo()
{
    // The reader allocates the array with calloc, so free is its match. Code that takes the array
    // over must clear _ownTiles, or the tiles disappear together with this object.
    if (_ownTiles)
        std::free(_tiles);
    _tiles = nullptr;
}

void TMXLayerInfo::setProperties(ValueMap properties)
{
    _properties = std::move(properties);
}

ValueMap& TMXLayerInfo::getProperties()
{
    return _properties;
}

// ---- [TMXMapInfo: creation] ---------------------------------------------------------------------

TMXMapInfo* TMXMapInfo::create(const std::string& tmxFile)
{
    auto* info = new (std::nothrow) TMXMapInfo();
    return autoreleaseOrDelete(info, info && info->initWithTMXFile(tmxFile));
}

TMXMapInfo* TMXMapInfo::createWithXML(const std::string& tmxString, const std::string& resourcePath)
{
    auto* info = new (std::nothrow) TMXMapInfo();
    return autoreleaseOrDelete(info, info && info->initWithXML(tmxString, resourcePath));
}

TMXMapInfo::TMXMapInfo() = default;

TMXMapInfo::~TMXMapInfo() = default;

// Sets the state of one parse and has to run before it: a leftover _refused would make the
// handlers drop each event, and a leftover _tilesetFolder would send image look-ups to the wrong
// place. An empty argument leaves the stored name or path as it was.
void TMXMapInfo::resetParseState(const std::string& tmxFileName, const std::string& resourcePath)
{
    if (!tmxFileName.empty()) {
        FileUtils* files = FileUtils::getInstance();
        _TMXFileName = files ? files->fullPathForFilename(tmxFileName) : std::string();
    }
    if (!resourcePath.empty())
        _resourcePath = resourcePath;
    _objectGroups.reserve(4);
    _currentString.clear();
    _storingCharacters = false;
    _layerAttribs = TMXLayerAttribNone;
    _parentElement = TMXPropertyNone;
    _pendingFirstGid = -1;
    _refused = false;
    _tilesetDepth = 0;
    _tilesetFolder.clear();
}

bool TMXMapInfo::initWithTMXFile(const std::string& tmxFile)
{
    resetParseState(tmxFile, "");
    ENGINE_FAIL_IF(_TMXFileName.empty(), false, "TMX: %s: cannot be found", tmxFile.c_str());
    return parseXMLFile(_TMXFileName);
}

bool TMXMapInfo::initWithXML(const std::string& tmxString, const std::string& resourcePath)
{
    resetParseState("", resourcePath);
    return parseXMLString(tmxString);
}

bool TMXMapInfo::parseXMLFile(const std::string& xmlFilename)
{
    FileUtils* files = FileUtils::getInstance();
    const std::string fullPath = files ? files->fullPathForFilename(xmlFilename) : std::string();
    ENGINE_FAIL_IF(fullPath.empty(), false, "TMX: %s: cannot be found", xmlFilename.c_str());
    // A refusal does not stop the SAX parser, which can still report a well-formed document, so
    // the flag is tested separately.
    return parseDocumentFile(fullPath) && !_refused;
}

// Serves both the map file and, nested inside it, external tilesets. It reports only whether the
// document was read, and leaves the refusal flag to its callers.
bool TMXMapInfo::parseDocumentFile(const std::string& fullPath)
{
    FileUtils* files = FileUtils::getInstance();
    // Fetching the data first lets the log tell a missing or empty file from a malformed one; the
    // parser is given the path, not this data.
    ENGINE_FAIL_IF(!files || files->getDataFromFile(fullPath).isNull(), false,
                   "TMX: %s: cannot be read or is empty", fullPath.c_str());
    // The parser logs a document that is not well-formed, naming the file.
    SAXParser parser;
    parser.setDelegator(this);
    return parser.parse(fullPath);
}

bool TMXMapInfo::parseXMLString(const std::string& xmlString)
{
    if (xmlString.empty())
        return false;
    SAXParser parser;
    parser.setDelegator(this);
    return parser.parse(xmlString.data(), xmlString.size()) && !_refused;
}

// ---- [TMXMapInfo: helpers] ----------------------------------------------------------------------

std::string TMXMapInfo::sourceName() const
{
    return _TMXFileName.empty() ? std::string("XML text") : _TMXFileName;
}

void TMXMapInfo::refuse(const std::string& reason)
{
    // The first reason is the one that gets logged; a second call changes nothing.
    if (_refused)
        return;
    _refused = true;
    // finishLayerData will not run after a refusal, so text gathered for it is dropped here.
    _storingCharacters = false;
    _currentString.clear();
    log("TMX: %s: %s; the map is refused", sourceName().c_str(), reason.c_str());
}

void TMXMapInfo::warn(const std::string& message) const
{
    log("TMX: %s: %s", sourceName().c_str(), message.c_str());
}

std::string TMXMapInfo::mapFolder() const
{
    // The trailing slash is kept: "maps/a/level.tmx" gives "maps/a/". A name without a slash, or
    // no name at all for a map given as text, falls back on the resource path.
    const size_t slash = _TMXFileName.rfind('/');
    return slash == std::string::npos ? _resourcePath : _TMXFileName.substr(0, slash + 1);
}

std::string TMXMapInfo::resolveMapRelative(const std::string& name, std::string* why) const
{
    FileUtils* files = FileUtils::getInstance();
    if (!files) {
        *why = "no file system";
        return std::string();
    }
    // A map given as text names its files under its resource path, which may be a folder on disk
    // or a name under the search paths.
    return files->resolveNameFromData(mapFolder(), name, why);
}

std::string TMXMapInfo::resolveTilesetImage(const std::string& name, std::string* why) const
{
    FileUtils* files = FileUtils::getInstance();
    if (!files) {
        *why = "no file system";
        return std::string();
    }
    // An external tileset names its image relative to itself. Files made for readers that join
    // it to the map's folder instead keep working: that folder is tried when the first has no
    // such file.
    std::vector<std::string> folders;
    // Empty while the map's own elements are read, so an inline tileset tries just the map's
    // folder.
    if (!_tilesetFolder.empty())
        folders.push_back(_tilesetFolder);
    folders.push_back(mapFolder());
    std::string first;
    for (const std::string& folder : folders) {
        std::string reason;
        std::string path = files->resolveNameFromData(folder, name, &reason);
        if (path.empty()) {
            // The reason from the first folder that refuses the name is the one reported.
            if (why->empty())
                *why = reason;
            continue;
        }
        if (files->isFileExist(path))
            return path;
        // Remembers the first path that resolved although no file is there, so the caller still
        // gets a name when no folder has the image.
        if (first.empty())
            first = path;
    }
    // A path is returned after all, so a reason left by another folder must not accompany it.
    if (!first.empty())
        why->clear();
    return first;
}

// ---- [TMXMapInfo: events] -----------------------------------------------------------------------

void TMXMapInfo::startElement(void* /*ctx*/, const char* name, const char** atts)
{
    if (_refused || !name)
        return;
    ValueMap attributes;
    if (atts) {
        // The array alternates names and values and ends with a null pointer; a name without a
        // value ends the loop as well.
        for (int i = 0; atts[i] && atts[i + 1]; i += 2)
            attributes.emplace(atts[i], Value(atts[i + 1])); // the first of two equal names wins
    }
    const std::string element = name;

    if (element == "map")
        startMap(attributes);
    else if (element == "tileset")
        startTileset(attributes);
    else if (element == "image") {
        if (_inImageLayer || _tilesets.empty())
            return; // an image layer's picture is not a tileset's
        TMXTilesetInfo* tileset = _tilesets.back();
        const std::string source = tmxParserAttribute(attributes, "source").asString();
        // The text as written is kept too, because the resolved path stays empty when the name is
        // refused.
        tileset->_originSourceImage = source;
        std::string why;
        tileset->_sourceImage = resolveTilesetImage(source, &why);
        // Only a warning: the tileset stays in the list, so its first GID still takes part in
        // matching layers to tilesets.
        if (tileset->_sourceImage.empty())
            warn("tileset \"" + tileset->_name + "\": image \"" + source + "\" is refused (" + why + ")");
    } else if (element == "imagelayer")
        _inImageLayer = true;
    else if (element == "layer")
        startLayer(attributes);
    else if (element == "objectgroup")
        startObjectGroup(attributes);
    else if (element == "data")
        startData(attributes);
    else if (element == "chunk")
        refuse(kTMXInfiniteRefusal); // chunks only make sense in an infinite map
    else if (element == "tile")
        startTile(attributes);
    else if (element == "object")
        startObject(attributes);
    else if (element == "property")
        startProperty(attributes);
    else if (element == "polygon")
        startPoints(attributes, "points");
    else if (element == "polyline")
        startPoints(attributes, "polylinePoints");
}

void TMXMapInfo::startMap(const ValueMap& attributes)
{
    // An absent or unknown orientation matches no branch and leaves _orientation at the value it
    // already has.
    const std::string orientation = tmxParserAttribute(attributes, "orientation").asString();
    if (orientation == "orthogonal")
        _orientation = TMXOrientationOrtho;
    else if (orientation == "hexagonal")
        _orientation = TMXOrientationHex;
    else if (orientation == "isometric")
        _orientation = TMXOrientationIso;
    else if (orientation == "staggered")
        _orientation = TMXOrientationStaggered;

    if (tmxParserInt(attributes, "infinite") != 0) {
        refuse(kTMXInfiniteRefusal);
        return;
    }
    _mapSize = Size(tmxParserFloat(attributes, "width"), tmxParserFloat(attributes, "height"));
    _tileSize = Size(tmxParserFloat(attributes, "tilewidth"), tmxParserFloat(attributes, "tileheight"));
    if (!tmxParserGridSizeAllowed(_mapSize.width, _mapSize.height)) {
        refuse("map size " + tmxParserSizeText(_mapSize.width, _mapSize.height) +
               " is out of range (at most " + std::to_string(kTMXMaxLayerTiles) + " tiles)");
        return;
    }
    if (_tileSize.width < 0.0f || _tileSize.height < 0.0f || _tileSize.width > kTMXMaxTileSize ||
        _tileSize.height > kTMXMaxTileSize) {
        refuse("tile size " + tmxParserSizeText(_tileSize.width, _tileSize.height) + " is out of range");
        return;
    }
    // Reads _orientation and _tileSize, so it must come after both have been set.
    readStagger(attributes);
    // Properties go to the map until another element takes over, so the map's own have to come
    // before its layers and object groups.
    _parentElement = TMXPropertyMap;
}

void TMXMapInfo::readStagger(const ValueMap& attributes)
{
    // Without the attributes a hexagonal map shifts its odd columns and a staggered map its odd
    // rows, and a hexagon's side is half the tile, as maps of older editors expect.
    const std::string axis = tmxParserAttribute(attributes, "staggeraxis").asString();
    _stagger.alongX = axis.empty() ? _orientation == TMXOrientationHex : axis == "x";
    _stagger.evenShifted = tmxParserAttribute(attributes, "staggerindex").asString() == "even";
    _stagger.sideLength = 0.0f;
    if (_orientation != TMXOrientationHex)
        return;
    // The side lies along the stagger axis, so the tile's extent on that axis is its upper bound.
    // With an extent of 40, a missing attribute gives 20 and a given 50 is cut to 40.
    const float across = _stagger.alongX ? _tileSize.width : _tileSize.height;
    // The type is tested instead of the number because a written 0 is a real side length, while a
    // missing attribute means half the tile.
    const Value& side = tmxParserAttribute(attributes, "hexsidelength");
    const float length =
        side.getType() == Value::Type::NONE ? across / 2.0f : tmxParserFloat(attributes, "hexsidelength");
    // A side longer than the tile, or negative, would step cells apart or onto each other.
    _stagger.sideLength = std::min(across, std::max(0.0f, length));
}

void TMXMapInfo::startTileset(const ValueMap& attributes)
{
    const std::string externalSource = tmxParserAttribute(attributes, "source").asString();
    if (!externalSource.empty()) {
        // Without a limit, a tileset that names itself as its source would recurse until the stack
        // runs out.
        if (_tilesetDepth >= kTMXMaxTilesetDepth) {
            refuse("external tileset \"" + externalSource + "\" nests deeper than " +
                   std::to_string(kTMXMaxTilesetDepth) + " levels");
            return;
        }
        _externalTilesetFileName = externalSource;
        std::string why;
        std::string path = resolveMapRelative(externalSource, &why);
        if (path.empty()) {
            warn("external tileset \"" + externalSource + "\" is refused (" + why + ")");
            return;
        }
        // The full path is wanted before the folder is cut from it, as that folder is where the
        // tileset's image is looked for first. When there is no full path, the resolved name is
        // kept and the read below decides.
        if (FileUtils* files = FileUtils::getInstance()) {
            const std::string full = files->fullPathForFilename(path);
            if (!full.empty())
                path = full;
        }
        // The first GID is written in the map, not in the external file, so it waits here for the
        // nested startTileset. A negative number counts as 0, since the cast to unsigned would
        // make it huge.
        _pendingFirstGid = std::max(0, tmxParserInt(attributes, "firstgid"));
        // Tells the nested tileset element to take the pending value; endElement sets the flag
        // again when a tileset closes.
        _readFirstGidAttribute = false;
        // Saved because external tilesets can nest: after an inner file ends, the rest of the
        // outer one must see its own folder again.
        const std::string outerFolder = _tilesetFolder;
        const size_t slash = path.rfind('/');
        _tilesetFolder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
        ++_tilesetDepth;
        // The result is not used: an unreadable file costs the map this tileset only, while a
        // refusal inside it still counts through _refused.
        parseDocumentFile(path);
        --_tilesetDepth;
        _tilesetFolder = outerFolder;
        return;
    }

    auto tileset = RefPtr<TMXTilesetInfo>::adopt(new (std::nothrow) TMXTilesetInfo());
    if (!tileset)
        return;
    tileset->_name = tmxParserAttribute(attributes, "name").asString();
    // An inline tileset carries its own first GID. For an external one the map's element says, for
    // instance, firstgid 101, and the tileset read from the nested file gets _firstGid 101,
    // whatever that file says itself.
    if (_readFirstGidAttribute) {
        tileset->_firstGid = static_cast<uint32_t>(std::max(0, tmxParserInt(attributes, "firstgid")));
    } else {
        tileset->_firstGid = static_cast<uint32_t>(std::max(0, _pendingFirstGid));
        _pendingFirstGid = 0;
    }
    tileset->_spacing = tmxParserInt(attributes, "spacing");
    tileset->_margin = tmxParserInt(attributes, "margin");
    tileset->_tileSize =
        Size(tmxParserFloat(attributes, "tilewidth"), tmxParserFloat(attributes, "tileheight"));
    _tilesets.pushBack(tileset);
}

void TMXMapInfo::startLayer(const ValueMap& attributes)
{
    auto layer = RefPtr<TMXLayerInfo>::adopt(new (std::nothrow) TMXLayerInfo());
    if (!layer)
        return;
    layer->_name = tmxParserAttribute(attributes, "name").asString();
    // Whole tiles only: every index into the tile array is computed from these.
    layer->_layerSize = Size(std::trunc(tmxParserFloat(attributes, "width")),
                             std::trunc(tmxParserFloat(attributes, "height")));
    // Tested before the layer joins _layers, so the tile arrays allocated later are sized from
    // accepted numbers only.
    if (!tmxParserGridSizeAllowed(layer->_layerSize.width, layer->_layerSize.height)) {
        refuse("layer \"" + layer->_name + "\" size " +
               tmxParserSizeText(layer->_layerSize.width, layer->_layerSize.height) +
               " is out of range (at most " + std::to_string(kTMXMaxLayerTiles) + " tiles)");
        return;
    }
    const Value& visible = tmxParserAttribute(attributes, "visible");
    layer->_visible = visible.getType() == Value::Type::NONE ? true : visible.asBool();
    const Value& opacity = tmxParserAttribute(attributes, "opacity");
    if (opacity.getType() == Value::Type::NONE) {
        layer->_opacity = 255;
    } else {
        float value = opacity.asFloat() * 255.0f;
        // Limited before the cast, because converting a float outside the range of unsigned char
        // is undefined. An opacity of 0.5 gives 127.5 and is stored as 127; an infinite or NaN
        // value counts as opaque.
        value = std::isfinite(value) ? std::min(255.0f, std::max(0.0f, value)) : 255.0f;
        layer->_opacity = static_cast<unsigned char>(value);
    }
    layer->_offset = Vec2(tmxParserFloat(attributes, "x"), tmxParserFloat(attributes, "y"));
    // From here on this layer is _layers.back(), where the data, tile and property events write.
    _layers.pushBack(layer);
    _parentElement = TMXPropertyLayer;
}

void TMXMapInfo::startObjectGroup(const ValueMap& attributes)
{
    auto group = RefPtr<TMXObjectGroup>::adopt(new (std::nothrow) TMXObjectGroup());
    if (!group)
        return;
    group->setGroupName(tmxParserAttribute(attributes, "name").asString());
    // The group's offset is counted in tiles: x = 2 with tiles 32 wide gives 64. This needs the
    // tile size, so the map element has to be read first.
    group->setPositionOffset(Vec2(tmxParserFloat(attributes, "x") * _tileSize.width,
                                  tmxParserFloat(attributes, "y") * _tileSize.height));
    _objectGroups.pushBack(group);
    _parentElement = TMXPropertyObjectGroup;
}

void TMXMapInfo::startData(const ValueMap& attributes)
{
    // Each layer's data is read by what its own <data> says: maps that mix plain, base64 and
    // compressed layers are common.
    _layerAttribs = 0;
    _storingCharacters = false;
    _currentString.clear();
    _nextXmlTile = 0;
    _xmlTilesDropped = 0;
    if (_layers.empty())
        return;
    TMXLayerInfo* layer = _layers.back();
    const std::string encoding = tmxParserAttribute(attributes, "encoding").asString();
    const std::string compression = tmxParserAttribute(attributes, "compression").asString();

    if (encoding.empty()) {
        // This flag marks plain XML tiles; a value of 0 means that the data is not read at all.
        _layerAttribs |= TMXLayerAttribNone;
        // A second data element in the same layer replaces the array of the first, which has to be
        // freed here.
        if (layer->_ownTiles)
            std::free(layer->_tiles);
        layer->_tiles = nullptr;
        layer->_ownTiles = true;
        const int64_t cells = tmxParserCellCount(layer->_layerSize);
        // The zeroed array makes cells without a tile element empty. With no cells, or when calloc
        // fails, _tiles stays null, and startTile checks for that before writing.
        if (cells > 0)
            layer->_tiles = static_cast<uint32_t*>(std::calloc(static_cast<size_t>(cells), sizeof(uint32_t)));
        return;
    }
    if (encoding == "base64") {
        // Returning with _layerAttribs at 0 makes startTile skip the layer's tiles and
        // finishLayerData leave its array alone.
        if (!compression.empty() && compression != "gzip" && compression != "zlib") {
            warn("layer \"" + layer->_name + "\": compression \"" + compression +
                 "\" is not supported; the layer has no tiles");
            return;
        }
        _layerAttribs |= TMXLayerAttribBase64;
        _storingCharacters = true;
        if (compression == "gzip")
            _layerAttribs |= TMXLayerAttribGzip;
        else if (compression == "zlib")
            _layerAttribs |= TMXLayerAttribZlib;
        return;
    }
    warn("layer \"" + layer->_name + "\": data encoding \"" + encoding +
         "\" is not supported; the layer has no tiles");
}

void TMXMapInfo::startTile(const ValueMap& attributes)
{
    // A tile element is either a cell of a layer's data or the description of a tile in a tileset;
    // the parent tells which.
    if (_parentElement == TMXPropertyLayer) {
        if (_layers.empty())
            return;
        TMXLayerInfo* layer = _layers.back();
        if (!layer->_tiles || !(_layerAttribs & TMXLayerAttribNone))
            return;
        // Tiles beyond the end of the array are counted, not written, and finishLayerData reports
        // how many there were.
        if (_nextXmlTile < tmxParserCellCount(layer->_layerSize)) {
            layer->_tiles[_nextXmlTile] = tmxParserTileValue(tmxParserAttribute(attributes, "gid"));
            ++_nextXmlTile;
        } else {
            ++_xmlTilesDropped;
        }
        return;
    }
    if (_tilesets.empty()) {
        _parentElement = TMXPropertyNone;
        return;
    }
    // Added in 64 bits, so a large first GID cannot overflow the sum. First GID 101 and id 4 give
    // GID 105, the key for this tile's properties.
    const int64_t gid = static_cast<int64_t>(_tilesets.back()->_firstGid) + tmxParserInt(attributes, "id");
    _parentGID = static_cast<int>(static_cast<uint32_t>(gid));
    // The entry exists even for a tile without properties, and it replaces an earlier one with the
    // same GID. startProperty looks it up by _parentGID and fills it.
    _tileProperties[_parentGID] = Value(ValueMap());
    _parentElement = TMXPropertyTile;
}

void TMXMapInfo::startObject(const ValueMap& attributes)
{
    if (_objectGroups.empty())
        return; // an object outside any group has nowhere to go
    TMXObjectGroup* group = _objectGroups.back();
    ValueMap object;
    // Copied as read; a missing attribute still makes a key, with a null value. The width and
    // height are replaced by scaled numbers below.
    for (const char* key : {"name", "type", "width", "height", "gid"})
        object[key] = tmxParserAttribute(attributes, key);

    const int x = tmxParserInt(attributes, "x");
    const int y = tmxParserInt(attributes, "y");
    const int width = tmxParserInt(attributes, "width");
    const int height = tmxParserInt(attributes, "height");
    const float scale = tmxParserContentScale();
    const Vec2& offset = group->getPositionOffset();
    object["x"] = Value((static_cast<float>(x) + offset.x) / scale);
    const float mapHeight = _mapSize.height * _tileSize.height;
    // TMX counts y down from the top, while the stored value counts up from the bottom to the
    // object's lower edge. With a map 320 high, y 64, height 32 and no offset, this is 320 - 64 -
    // 32 = 224, or 112 at scale 2.
    object["y"] = Value((mapHeight - static_cast<float>(y) - offset.y - static_cast<float>(height)) / scale);
    object["width"] = Value(static_cast<float>(width) / scale);
    object["height"] = Value(static_cast<float>(height) / scale);
    // Has to be in the group before the object's property, polygon and polyline elements arrive,
    // since their handlers write into the last object.
    group->getObjects().push_back(Value(std::move(object)));
    _parentElement = TMXPropertyObject;
}

void TMXMapInfo::startProperty(const ValueMap& attributes)
{
    const std::string name = tmxParserAttribute(attributes, "name").asString();
    Value value(tmxParserAttribute(attributes, "value").asString());
    switch (_parentElement) {
    case TMXPropertyMap:
        // emplace keeps the first of two equal names here and for layers and groups; objects and
        // tiles assign instead, so there the last one wins.
        _properties.emplace(name, value);
        break;
    case TMXPropertyLayer:
        if (!_layers.empty())
            _layers.back()->getProperties().emplace(name, value);
        break;
    case TMXPropertyObjectGroup:
        if (!_objectGroups.empty())
            _objectGroups.back()->getProperties().emplace(name, value);
        break;
    case TMXPropertyObject:
        if (!_objectGroups.empty() && !_objectGroups.back()->getObjects().empty()) {
            Value& object = _objectGroups.back()->getObjects().back();
            // Custom properties share the map with the object's own keys, so one called "name" or
            // "x" replaces what startObject stored.
            if (object.getType() == Value::Type::MAP)
                object.asValueMap()[name] = value;
        }
        break;
    case TMXPropertyTile: {
        auto found = _tileProperties.find(_parentGID);
        if (found != _tileProperties.end() && found->second.getType() == Value::Type::MAP)
            found->second.asValueMap()[name] = value;
        break;
    }
    // No owner is open, for example after a layer has closed, so the property is dropped.
    default:
        break;
    }
}

void TMXMapInfo::startPoints(const ValueMap& attributes, const char* key)
{
    if (_objectGroups.empty() || _objectGroups.back()->getObjects().empty())
        return;
    TMXObjectGroup* group = _objectGroups.back();
    Value& object = group->getObjects().back();
    if (object.getType() != Value::Type::MAP)
        return;
    const std::string text = tmxParserAttribute(attributes, "points").asString();
    if (text.empty())
        return;
    // The group's offset is added in whole units: "0,0 32,16" with offset (64, 0) gives (64, 0)
    // and (96, 16). Unlike the position in startObject, points are not turned upside down or
    // divided by the content scale, so their y still counts downwards.
    const Vec2& offset = group->getPositionOffset();
    const int offsetX = static_cast<int>(offset.x);
    const int offsetY = static_cast<int>(offset.y);

    ValueVector points;
    points.reserve(10);
    size_t start = 0;
    // start moves one past each space, so after the last pair it exceeds the text's size and ends
    // the loop. Two spaces in a row give an empty pair, which is skipped.
    while (start <= text.size()) {
        size_t end = text.find(' ', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string pair = text.substr(start, end - start);
        start = end + 1;
        if (pair.empty())
            continue;
        ValueMap point;
        const size_t comma = pair.find(',');
        // Without a comma, substr takes the whole text as x, and the point gets no "y" key.
        point["x"] = Value(Value(pair.substr(0, comma)).asInt() + offsetX);
        if (comma != std::string::npos)
            point["y"] = Value(Value(pair.substr(comma + 1)).asInt() + offsetY);
        points.push_back(Value(std::move(point)));
    }
    object.asValueMap()[key] = Value(points);
}

void TMXMapInfo::endElement(void* /*ctx*/, const char* name)
{
    if (_refused || !name)
        return;
    const std::string element = name;
    if (element == "data") {
        finishLayerData();
    } else if (element == "map" || element == "layer" || element == "objectgroup" || element == "object") {
        // Closing an element does not hand ownership back to the one around it, so a group's
        // properties have to come before its objects.
        _parentElement = TMXPropertyNone;
    } else if (element == "tileset") {
        _readFirstGidAttribute = true;
    } else if (element == "imagelayer") {
        _inImageLayer = false;
    }
}

void TMXMapInfo::textHandler(void* /*ctx*/, const char* ch, int len)
{
    if (_refused || !_storingCharacters || !ch || len <= 0)
        return;
    // A SAX parser may deliver one text in several pieces, so they are joined here and decoded
    // only when the data element closes.
    _currentString.append(ch, static_cast<size_t>(len));
}

void TMXMapInfo::finishLayerData()
{
    // Taken out and reset first, so that no early return below leaves a mode behind for later
    // events.
    const int attribs = _layerAttribs;
    _layerAttribs = 0;
    _storingCharacters = false;
    if (_layers.empty()) {
        _currentString.clear();
        return;
    }
    TMXLayerInfo* layer = _layers.back();
    const int64_t cells = tmxParserCellCount(layer->_layerSize);
    const std::string layerName = "layer \"" + layer->_name + "\"";

    if (attribs & TMXLayerAttribNone) {
        if (_xmlTilesDropped > 0)
            warn(layerName + " holds more than " + std::to_string(cells) + " tiles; " +
                 std::to_string(_xmlTilesDropped) + " are dropped");
        else if (layer->_tiles && _nextXmlTile < cells)
            warn(layerName + " holds " + std::to_string(_nextXmlTile) + " of " + std::to_string(cells) +
                 " tiles; the rest are empty");
        _nextXmlTile = 0;
        _xmlTilesDropped = 0;
        return;
    }
    if (!(attribs & TMXLayerAttribBase64))
        return;

    // Moving avoids a copy of a long text; the clear is needed because a moved-from string may
    // hold anything.
    const std::string text = std::move(_currentString);
    _currentString.clear();
    // calloc with a size of 0 may return null, which would be reported below as lack of memory.
    if (cells <= 0)
        return;
    if (tmxParserBase64HasLoneCharacter(text)) {
        warn(layerName + ": the base64 data is damaged; the layer has no tiles");
        return;
    }
    unsigned char* decoded = nullptr;
    const int decodedLength = base64Decode(reinterpret_cast<const unsigned char*>(text.data()),
                                           static_cast<unsigned int>(text.size()), &decoded);
    // From here the decoded buffer belongs to this function, and each path below frees it once;
    // freeing null does nothing.
    if (!decoded || decodedLength <= 0) {
        std::free(decoded);
        warn(layerName + ": the data decodes to nothing; the layer has no tiles");
        return;
    }

    // The tile array is allocated once at the layer's size and never grows: longer data is cut,
    // shorter data leaves the last tiles empty.
    const size_t expected = static_cast<size_t>(cells) * sizeof(uint32_t);
    auto* bytes = static_cast<unsigned char*>(std::calloc(expected, 1));
    if (!bytes) {
        std::free(decoded);
        warn(layerName + ": out of memory for " + std::to_string(cells) + " tiles");
        return;
    }
    size_t length = 0;
    bool tooLong = false;
    if (attribs & (TMXLayerAttribGzip | TMXLayerAttribZlib)) {
        const char* reason = "";
        // The capacity is the layer's size in bytes, so 100 cells allow 400 bytes, however much
        // the data would inflate to.
        const TmxInflateResult result =
            tmxParserInflate(decoded, static_cast<size_t>(decodedLength), bytes, expected, &length, &reason);
        std::free(decoded);
        if (result == TmxInflateResult::Failed) {
            // Partly inflated output is thrown away rather than shown as half a layer.
            std::free(bytes);
            warn(layerName + ": the data cannot be inflated (" + reason + "); the layer has no tiles");
            return;
        }
        tooLong = result == TmxInflateResult::TooLong;
    } else {
        // For 10 cells, 40 bytes are expected: 48 decoded bytes copy 40 and count as too long,
        // while 20 copy 20 and leave the last five tiles at 0.
        length = std::min(expected, static_cast<size_t>(decodedLength));
        tooLong = static_cast<size_t>(decodedLength) > expected;
        std::memcpy(bytes, decoded, length);
        std::free(decoded);
    }

    // The file stores little-endian GIDs, whatever this machine's order is.
    auto* tiles = reinterpret_cast<uint32_t*>(bytes);
    for (size_t i = 0; i < static_cast<size_t>(cells); ++i) {
        // Converting in place works because each step reads its four bytes before writing the same
        // four. The bytes 01 00 00 80 become 0x80000001, which is tile 1 with bit 31 set.
        const unsigned char* p = bytes + i * 4;
        tiles[i] = loadLE32(p);
    }
    // The old array goes only once the new one is complete, so the failures above leave the
    // layer's tiles as they were.
    if (layer->_ownTiles)
        std::free(layer->_tiles);
    layer->_tiles = tiles;
    layer->_ownTiles = true;

    // Either way the layer keeps its tiles and the map loads. The count in the second message is
    // of whole tiles, so 22 bytes are reported as 5.
    if (tooLong)
        warn(layerName + ": the data holds more than " + std::to_string(cells) +
             " tiles; the rest is dropped");
    else if (length < expected)
        warn(layerName + ": the data holds " + std::to_string(length / 4) + " of " + std::to_string(cells) +
             " tiles; the rest are empty");
}

} // namespace engine
