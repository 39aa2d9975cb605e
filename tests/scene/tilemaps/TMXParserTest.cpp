// The TMX reader against maps saved by the Tiled editor (zlib, gzip, plain base64 and CSV layer
// data, an external tileset) and maps written by an independent writer (XML tile data, mixed
// encodings, a tileset file that claims its own first GID), then the attribute rules on small maps
// given as text.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "TilemapsTestSupport.h"
#include "platform/FileUtils.h"
#include "scene/tilemaps/TMXTiledMap.h"
#include "scene/tilemaps/TMXXMLParser.h"

namespace {

using engine::TMXLayerInfo;
using engine::TMXMapInfo;
using engine::TMXObjectGroup;
using engine::TMXTilesetInfo;
using engine::Value;
using engine::ValueMap;
using engine::ValueVector;
using tilemaptest::fixture;
using tilemaptest::groundGids;
using tilemaptest::tilesOf;

class TMXParserTest : public tilemaptest::TilemapsGLTest {};

std::vector<uint32_t> layerGids(const TMXLayerInfo* layer)
{
    return tilesOf(layer->_tiles, static_cast<size_t>(layer->_layerSize.width * layer->_layerSize.height));
}

ValueMap point(int x, int y)
{
    return ValueMap{{"x", Value(x)}, {"y", Value(y)}};
}

bool samePoints(const Value& value, const std::vector<ValueMap>& expected)
{
    if (value.getType() != Value::Type::VECTOR || value.asValueVector().size() != expected.size())
        return false;
    for (size_t i = 0; i < expected.size(); ++i) {
        const ValueMap& actual = value.asValueVector()[i].asValueMap();
        if (actual.size() != expected[i].size())
            return false;
        for (const auto& entry : expected[i]) {
            auto found = actual.find(entry.first);
            if (found == actual.end() || found->second.asInt() != entry.second.asInt())
                return false;
        }
    }
    return true;
}

// Everything the editor wrote into the orthogonal fixtures, whatever the layer encoding.
TEST_F(TMXParserTest, MapsSavedByTheEditorReadBackInEveryEncoding)
{
    for (const char* name : {"ortho_zlib.tmx", "ortho_gzip.tmx", "ortho_base64.tmx"}) {
        SCOPED_TRACE(name);
        test::LogCapture log;
        TMXMapInfo* info = TMXMapInfo::create(fixture(name));
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(log.lineCount(), 0);

        EXPECT_EQ(info->getOrientation(), engine::TMXOrientationOrtho);
        EXPECT_TRUE(info->getMapSize().equals(engine::Size(4, 3)));
        EXPECT_TRUE(info->getTileSize().equals(engine::Size(16, 16)));
        EXPECT_EQ(info->getProperties().at("title").asString(), "fixture");

        ASSERT_EQ(info->getTilesets().size(), 1u);
        const TMXTilesetInfo* tileset = info->getTilesets().at(0);
        EXPECT_EQ(tileset->_name, "tiles");
        EXPECT_EQ(tileset->_firstGid, 1u);
        EXPECT_TRUE(tileset->_tileSize.equals(engine::Size(16, 16)));
        EXPECT_EQ(tileset->_originSourceImage, "tiles.png");
        EXPECT_EQ(tileset->_sourceImage, fixture("tiles.png"));

        ASSERT_EQ(info->getTileProperties().count(4), 1u);
        EXPECT_EQ(info->getTileProperties().at(4).asValueMap().at("kind").asString(), "water");

        ASSERT_EQ(info->getLayers().size(), 3u);
        const TMXLayerInfo* ground = info->getLayers().at(0);
        EXPECT_EQ(ground->_name, "ground");
        EXPECT_TRUE(ground->_layerSize.equals(engine::Size(4, 3)));
        EXPECT_EQ(layerGids(ground), groundGids());
        EXPECT_TRUE(ground->_visible);
        EXPECT_EQ(ground->_opacity, 255);
        EXPECT_FALSE(info->getLayers().at(1)->_visible);
        EXPECT_EQ(info->getLayers().at(2)->_opacity, 127);

        ASSERT_EQ(info->getObjectGroups().size(), 1u);
        TMXObjectGroup* group = info->getObjectGroups().at(0);
        EXPECT_EQ(group->getGroupName(), "objects");
        EXPECT_EQ(group->getProperty("team").asString(), "red");
        ASSERT_EQ(group->getObjects().size(), 3u);

        const ValueMap spawn = group->getObject("spawn");
        EXPECT_EQ(spawn.at("type").asString(), "point");
        EXPECT_FLOAT_EQ(spawn.at("x").asFloat(), 32.0f);
        // 3 rows of 16 pixels, less y 16, less the height 16: the bottom edge measured upwards.
        EXPECT_FLOAT_EQ(spawn.at("y").asFloat(), 16.0f);
        EXPECT_FLOAT_EQ(spawn.at("width").asFloat(), 16.0f);
        EXPECT_FLOAT_EQ(spawn.at("height").asFloat(), 16.0f);
        EXPECT_EQ(spawn.at("gid").getType(), Value::Type::NONE);
        EXPECT_EQ(spawn.at("hp").asString(), "3");

        const ValueMap fence = group->getObject("fence");
        EXPECT_TRUE(samePoints(fence.at("polylinePoints"), {point(0, 0), point(16, 0), point(16, 16)}));
        const ValueMap pond = group->getObject("pond");
        EXPECT_TRUE(samePoints(pond.at("points"), {point(0, 0), point(32, 0), point(32, 32)}));
        EXPECT_FLOAT_EQ(pond.at("y").asFloat(), 16.0f);
        EXPECT_TRUE(group->getObject("nobody").empty());
    }
}

// Maps that carry the same ground layer in other ways: XML tile data (flipped GIDs above the int
// range), layers of four encodings in one map, and tilesets kept in external files.
TEST_F(TMXParserTest, OtherLayoutsGiveTheSameTiles)
{
    struct Case {
        const char* file;
        size_t layers;
        uint32_t firstGid;
        uint32_t gidOffset;
    };
    const Case cases[] = {
        {"ortho_xml.tmx", 1, 1, 0},
        {"mixed.tmx", 4, 1, 0},
        {"ortho_external.tmx", 1, 1, 0},
        {"external_gid5.tmx", 1, 5, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        test::LogCapture log;
        TMXMapInfo* info = TMXMapInfo::create(fixture(c.file));
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(log.lineCount(), 0);
        std::vector<uint32_t> expected = groundGids();
        for (uint32_t& gid : expected)
            if (gid & engine::kTMXFlippedMask)
                gid += c.gidOffset;
        ASSERT_EQ(info->getLayers().size(), c.layers);
        for (TMXLayerInfo* layer : info->getLayers())
            EXPECT_EQ(layerGids(layer), expected) << layer->_name;
        ASSERT_EQ(info->getTilesets().size(), 1u);
        EXPECT_EQ(info->getTilesets().at(0)->_firstGid, c.firstGid);
        // Images named in a tileset file are found in the map's folder.
        EXPECT_EQ(info->getTilesets().at(0)->_sourceImage, fixture("tiles.png"));
    }

    TMXMapInfo* external = TMXMapInfo::create(fixture("external_gid5.tmx"));
    ASSERT_NE(external, nullptr);
    EXPECT_EQ(external->getExternalTilesetFileName(), "tiles_firstgid.tsx");
    EXPECT_EQ(external->getTileProperties().at(8).asValueMap().at("kind").asString(), "sand");
}

TEST_F(TMXParserTest, CsvLayersAreReadWithoutTilesAndSaySo)
{
    test::LogCapture log;
    TMXMapInfo* info = TMXMapInfo::create(fixture("ortho_csv.tmx"));
    ASSERT_NE(info, nullptr);
    const std::string text = log.take();
    ASSERT_EQ(info->getLayers().size(), 3u);
    for (TMXLayerInfo* layer : info->getLayers())
        EXPECT_EQ(layer->_tiles, nullptr) << layer->_name;
    EXPECT_NE(text.find("ortho_csv.tmx"), std::string::npos) << text;
    EXPECT_NE(text.find("\"csv\" is not supported"), std::string::npos) << text;
    // The rest of the map is read as usual.
    EXPECT_EQ(info->getObjectGroups().size(), 1u);
    EXPECT_EQ(info->getTileProperties().count(4), 1u);
}

// ---- [Attribute rules on maps given as text] ----------------------------------------------------

std::string mapText(const std::string& inside, const std::string& mapAttributes = "")
{
    return "<map orientation=\"orthogonal\" width=\"10\" height=\"10\" tilewidth=\"32\" tileheight=\"32\"" +
           mapAttributes + ">" + inside + "</map>";
}

TMXMapInfo* fromText(const std::string& text)
{
    return TMXMapInfo::createWithXML(text, tilemaptest::fixtureDir());
}

TEST_F(TMXParserTest, AttributesFollowTheFormatRules)
{
    // First GIDs below zero count as zero; tileset tiles get their properties under first GID + id.
    TMXMapInfo* info = fromText(mapText(
        "<properties><property name=\"k\" value=\"first\"/><property name=\"k\" "
        "value=\"second\"/></properties>"
        "<tileset firstgid=\"-3\" name=\"a\" tilewidth=\"32\" tileheight=\"32\"/>"
        "<tileset firstgid=\"10\" name=\"b\" tilewidth=\"32\" tileheight=\"32\">"
        "<tile id=\"3\"><properties><property name=\"p\" value=\"1\"/><property name=\"p\" value=\"2\"/>"
        "</properties></tile></tileset>"
        "<layer name=\"half\" width=\"1\" height=\"1\" opacity=\"0.5\" visible=\"0\"><data/></layer>"
        "<layer name=\"plain\" width=\"1\" height=\"1\"><properties><property name=\"z\" value=\"1\"/>"
        "<property name=\"z\" value=\"2\"/></properties><data/></layer>"
        "<objectgroup name=\"g\"><object name=\"o\" x=\"32\" y=\"64\" width=\"16\" height=\"32\">"
        "<properties><property name=\"q\" value=\"1\"/><property name=\"q\" value=\"2\"/></properties>"
        "<polygon points=\"0,0 32,0 32,32\"/></object>"
        "<object name=\"lone\"><polyline points=\"5\"/></object></objectgroup>"));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->getTMXFileName(), "");

    ASSERT_EQ(info->getTilesets().size(), 2u);
    EXPECT_EQ(info->getTilesets().at(0)->_firstGid, 0u);
    EXPECT_EQ(info->getTilesets().at(1)->_firstGid, 10u);
    ASSERT_EQ(info->getTileProperties().count(13), 1u);
    EXPECT_EQ(info->getTileProperties().at(13).asValueMap().at("p").asString(), "2");
    EXPECT_EQ(info->getProperties().at("k").asString(), "first");

    ASSERT_EQ(info->getLayers().size(), 2u);
    EXPECT_EQ(info->getLayers().at(0)->_opacity, 127);
    EXPECT_FALSE(info->getLayers().at(0)->_visible);
    EXPECT_EQ(info->getLayers().at(1)->_opacity, 255);
    EXPECT_TRUE(info->getLayers().at(1)->_visible);
    EXPECT_EQ(info->getLayers().at(1)->getProperties().at("z").asString(), "1");

    TMXObjectGroup* group = info->getObjectGroups().at(0);
    const ValueMap object = group->getObject("o");
    EXPECT_FLOAT_EQ(object.at("x").asFloat(), 32.0f);
    EXPECT_FLOAT_EQ(object.at("y").asFloat(), 320.0f - 64.0f - 32.0f);
    EXPECT_EQ(object.at("q").asString(), "2");
    EXPECT_TRUE(samePoints(object.at("points"), {point(0, 0), point(32, 0), point(32, 32)}));
    // A pair without a comma gives only x.
    const ValueMap loneObject = group->getObject("lone");
    const Value& lone = loneObject.at("polylinePoints");
    ASSERT_EQ(lone.asValueVector().size(), 1u);
    EXPECT_EQ(lone.asValueVector()[0].asValueMap().size(), 1u);
    EXPECT_EQ(lone.asValueVector()[0].asValueMap().at("x").asInt(), 5);

    // A group's x and y count in tiles of 16 x 8: an offset of (33.6, 24), added to its objects'
    // corners as it is and to their points cut to whole pixels.
    TMXMapInfo* offset = fromText("<map width=\"10\" height=\"10\" tilewidth=\"16\" tileheight=\"8\">"
                                  "<objectgroup name=\"g\" x=\"2.1\" y=\"3\"><object name=\"o\" x=\"4\" "
                                  "y=\"5\" width=\"6\" height=\"2\"><polygon points=\"1,2 3,4\"/></object>"
                                  "</objectgroup></map>");
    ASSERT_NE(offset, nullptr);
    TMXObjectGroup* shifted = offset->getObjectGroups().at(0);
    EXPECT_FLOAT_EQ(shifted->getPositionOffset().x, 2.1f * 16.0f);
    EXPECT_FLOAT_EQ(shifted->getPositionOffset().y, 24.0f);
    const ValueMap moved = shifted->getObject("o");
    EXPECT_FLOAT_EQ(moved.at("x").asFloat(), 4.0f + 2.1f * 16.0f);
    EXPECT_FLOAT_EQ(moved.at("y").asFloat(), 10.0f * 8.0f - 5.0f - 24.0f - 2.0f);
    EXPECT_TRUE(samePoints(moved.at("points"), {point(34, 26), point(36, 28)}));
}

TEST_F(TMXParserTest, OrientationTextsAndTheirDefault)
{
    const std::pair<const char*, int> cases[] = {
        {"orthogonal", engine::TMXOrientationOrtho}, {"hexagonal", engine::TMXOrientationHex},
        {"isometric", engine::TMXOrientationIso},    {"staggered", engine::TMXOrientationStaggered},
        {"sideways", engine::TMXOrientationOrtho},
    };
    for (const auto& c : cases) {
        TMXMapInfo* info =
            fromText(std::string("<map orientation=\"") + c.first + "\" width=\"1\" height=\"1\"/>");
        ASSERT_NE(info, nullptr) << c.first;
        EXPECT_EQ(info->getOrientation(), c.second) << c.first;
    }

    // Without stagger attributes a hexagonal map of 24 x 16 tiles shifts its odd columns, and
    // the flat side of its hexagons is half a tile across the shifted axis.
    struct Stagger {
        const char* attributes;
        bool alongX;
        bool evenShifted;
        float sideLength;
    };
    const Stagger staggers[] = {
        {"orientation=\"hexagonal\"", true, false, 12.0f},
        {"orientation=\"hexagonal\" staggeraxis=\"y\" staggerindex=\"even\"", false, true, 8.0f},
        {"orientation=\"hexagonal\" hexsidelength=\"5\"", true, false, 5.0f},
        {"orientation=\"staggered\"", false, false, 0.0f},
    };
    for (const Stagger& c : staggers) {
        SCOPED_TRACE(c.attributes);
        TMXMapInfo* info = fromText(std::string("<map ") + c.attributes +
                                    " width=\"1\" height=\"1\" tilewidth=\"24\" tileheight=\"16\"/>");
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->getStagger().alongX, c.alongX);
        EXPECT_EQ(info->getStagger().evenShifted, c.evenShifted);
        EXPECT_FLOAT_EQ(info->getStagger().sideLength, c.sideLength);
    }
}

TEST_F(TMXParserTest, Base64DataMayBeWrappedAndIndented)
{
    // GIDs 1 and 0x80000002 in 8 little-endian bytes, wrapped and indented as editors do.
    TMXMapInfo* info =
        fromText(mapText("<layer name=\"l\" width=\"2\" height=\"1\"><data encoding=\"base64\">\n"
                         "      AQAA\n   AAIA\n\tAIA=\n   </data></layer>"));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(layerGids(info->getLayers().at(0)), (std::vector<uint32_t>{1, 0x80000002u}));
}

TEST_F(TMXParserTest, TileRectanglesFollowMarginAndSpacing)
{
    // Tiles wider than tall, so that a row's step cannot stand for a column's; each case asks for
    // a tile of the first row's last column and tiles of the second and third rows.
    struct Case {
        int margin, spacing;
        float imageWidth;
        std::vector<std::pair<uint32_t, engine::Rect>> rects; // GID, its rectangle
    };
    const std::vector<Case> cases = {
        // 2 + 3 x 16 + 2 x 3 + 2 = 58 pixels hold exactly three columns: (58 - 2 + 3) / 19.
        {2, 3, 58, {{1, {2, 2, 16, 10}}, {3, {40, 2, 16, 10}}, {4, {2, 15, 16, 10}}, {8, {21, 28, 16, 10}}}},
        // (64 - 3 + 1) / 17 = 3.6 is 3 columns; the margin added in place of taken away would
        // make 68 / 17 = 4.
        {3, 1, 64, {{3, {37, 3, 16, 10}}, {6, {37, 14, 16, 10}}, {8, {20, 25, 16, 10}}}},
        // A pixel short of a third column and its right margin: (52 - 3 + 1) / 17 = 2.9 is 2.
        {3, 1, 52, {{2, {20, 3, 16, 10}}, {3, {3, 14, 16, 10}}, {6, {20, 25, 16, 10}}}},
    };
    for (const Case& c : cases) {
        TMXMapInfo* info =
            fromText(mapText("<tileset firstgid=\"1\" name=\"t\" tilewidth=\"16\" tileheight=\"10\" "
                             "margin=\"" +
                             std::to_string(c.margin) + "\" spacing=\"" + std::to_string(c.spacing) +
                             "\"><image source=\"tiles.png\"/></tileset>"));
        ASSERT_NE(info, nullptr);
        TMXTilesetInfo* tileset = info->getTilesets().at(0);
        tileset->_imageSize = engine::Size(c.imageWidth, 64);
        for (const auto& [gid, rect] : c.rects) {
            const engine::Rect found = tileset->getRectForGID(gid);
            EXPECT_TRUE(found.equals(rect)) << "margin " << c.margin << ", image " << c.imageWidth << ", GID "
                                            << gid << ": " << found.origin.x << ", " << found.origin.y;
        }
    }
    TMXMapInfo* info =
        fromText(mapText("<tileset firstgid=\"1\" name=\"t\" tilewidth=\"16\" tileheight=\"16\" "
                         "margin=\"2\" spacing=\"1\"><image source=\"tiles.png\"/></tileset>"));
    ASSERT_NE(info, nullptr);
    TMXTilesetInfo* tileset = info->getTilesets().at(0);
    tileset->_imageSize = engine::Size(64, 64);
    for (uint32_t flags :
         {tilemaptest::kH, tilemaptest::kV, tilemaptest::kD, tilemaptest::kH | tilemaptest::kD,
          tilemaptest::kH | tilemaptest::kV | tilemaptest::kD})
        EXPECT_TRUE(tileset->getRectForGID(5 | flags).equals(tileset->getRectForGID(5)));
    // A map given as text names its files under the resource path.
    EXPECT_EQ(tileset->_sourceImage, fixture("tiles.png"));
}

TEST_F(TMXParserTest, ElementsWithoutTheirOwnerAreIgnored)
{
    test::LogCapture log;
    TMXMapInfo* info =
        fromText(mapText("<image source=\"tiles.png\"/><object name=\"stray\" x=\"1\"/>"
                         "<polygon points=\"1,1\"/><tile id=\"1\"/>"
                         "<property name=\"p\" value=\"v\"/><data encoding=\"base64\">AQAAAA==</data>"
                         "<imagelayer name=\"sky\"><image source=\"sky.png\"/></imagelayer>"));
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->getTilesets().empty());
    EXPECT_TRUE(info->getObjectGroups().empty());
    EXPECT_TRUE(info->getLayers().empty());
    EXPECT_EQ(log.lineCount(), 0);
}

// The layout an editor's project folder has: maps in one folder, tilesets and pictures in others.
// Names may go anywhere under a search path; a tileset's image is found beside the tileset, or
// beside the map for files made by readers that join it to the map's folder.
TEST_F(TMXParserTest, MapsInAProjectFolderNameFilesAboveTheirFolder)
{
    test::TempDir game;
    const std::string picture = test::readFile(fixture("tiles.png"));
    for (const char* image :
         {"tiles.png", "tilesets/art/tiles.png", "maps/legacy.png", "tilesets/both.png", "maps/both.png"})
        game.write(image, picture);
    const std::string tileset = "<tileset name=\"%s\" tilewidth=\"16\" tileheight=\"16\">"
                                "<image source=\"%s\" width=\"64\" height=\"32\"/></tileset>";
    auto tsx = [&](const char* name, const char* image) {
        std::string text = tileset;
        text.replace(text.find("%s"), 2, name);
        text.replace(text.find("%s"), 2, image);
        return text;
    };
    game.write("tilesets/own.tsx", tsx("own", "art/tiles.png"));
    game.write("tilesets/legacy.tsx", tsx("legacy", "legacy.png"));
    game.write("tilesets/both.tsx", tsx("both", "both.png"));
    game.write(
        "maps/a.tmx",
        "<map orientation=\"orthogonal\" width=\"2\" height=\"1\" tilewidth=\"16\" tileheight=\"16\">"
        "<tileset firstgid=\"1\" source=\"../tilesets/own.tsx\"/>"
        "<tileset firstgid=\"9\" source=\"../tilesets/legacy.tsx\"/>"
        "<tileset firstgid=\"17\" source=\"../tilesets/both.tsx\"/>"
        "<tileset firstgid=\"25\" name=\"inline\" tilewidth=\"16\" tileheight=\"16\">"
        "<image source=\"../tiles.png\"/></tileset>"
        "<layer name=\"own\" width=\"2\" height=\"1\"><data><tile gid=\"1\"/><tile gid=\"2\"/></data></layer>"
        "<layer name=\"inline\" width=\"2\" height=\"1\"><data><tile gid=\"25\"/><tile gid=\"0\"/></data>"
        "</layer></map>");

    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::vector<std::string> searchPaths = files->getSearchPaths();
    files->addSearchPath(game.path());
    {
        test::LogCapture log;
        TMXMapInfo* info = TMXMapInfo::create("maps/a.tmx");
        ASSERT_NE(info, nullptr);
        const std::vector<std::string> expected = {game.file("tilesets/art/tiles.png"),
                                                   game.file("maps/legacy.png"),
                                                   game.file("tilesets/both.png"), game.file("tiles.png")};
        ASSERT_EQ(info->getTilesets().size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_EQ(info->getTilesets().at(i)->_sourceImage, expected[i]) << i;
        engine::TMXTiledMap* map = engine::TMXTiledMap::create("maps/a.tmx");
        ASSERT_NE(map, nullptr);
        EXPECT_NE(map->getLayer("own"), nullptr);
        EXPECT_NE(map->getLayer("inline"), nullptr);
        EXPECT_EQ(log.lineCount(), 0) << log.take();
    }
    files->setSearchPaths(searchPaths);

    // Once the project folder is no root, everything above the map's folder is refused: one line
    // for each tileset file and for the inline image.
    test::LogCapture log;
    TMXMapInfo* info = TMXMapInfo::create(game.file("maps/a.tmx"));
    const std::string text = log.take();
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(info->getTilesets().size(), 1u);
    EXPECT_EQ(info->getTilesets().at(0)->_sourceImage, "");
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 4) << text;
    EXPECT_EQ(text.find("../tilesets/own.tsx\" is refused (leaves every resource root)") == std::string::npos,
              false)
        << text;
}

TEST_F(TMXParserTest, UnreadableDocumentsGiveNoMap)
{
    EXPECT_EQ(TMXMapInfo::createWithXML("", ""), nullptr);
    {
        test::LogCapture log;
        EXPECT_EQ(TMXMapInfo::createWithXML("<map><layer></map>", ""), nullptr);
        EXPECT_EQ(log.lineCount(), 1);
    }
    {
        test::LogCapture log;
        EXPECT_EQ(TMXMapInfo::create(fixture("missing.tmx")), nullptr);
        const std::string text = log.take();
        EXPECT_NE(text.find("missing.tmx"), std::string::npos) << text;
    }
}

} // namespace
