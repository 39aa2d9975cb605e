// Hostile TMX files: layer data shorter or longer than the layer, GIDs past the tileset, an inflate
// bomb, a tileset file that names itself, absurd sizes and file names leaving the map's folder.
// Each is refused or cut down with log lines naming the file and the reason, never a crash, and
// the tiles of a refused layer are given back as those of a read one are.
#include <gtest/gtest.h>
#include <malloc.h>

#include <functional>
#include <string>
#include <vector>

#include "TilemapsTestSupport.h"
#include "foundation/base/AutoreleasePool.h"
#include "renderer/TextureAtlas.h"
#include "scene/tilemaps/TMXTiledMap.h"

namespace {

using engine::TMXLayer;
using engine::TMXMapInfo;
using engine::TMXTiledMap;
using tilemaptest::fixture;
using tilemaptest::groundGids;
using tilemaptest::tilesOf;

class TMXBadInputTest : public tilemaptest::TilemapsGLTest {};

struct BadCase {
    const char* file;
    bool loads;
    int logLines;
    std::vector<const char*> logged;
    // Checks on the map when it loads.
    std::function<void(TMXTiledMap*)> check;
};

std::vector<uint32_t> prefixThenEmpty(size_t keep)
{
    std::vector<uint32_t> gids = groundGids();
    for (size_t i = keep; i < gids.size(); ++i)
        gids[i] = 0;
    return gids;
}

TEST_F(TMXBadInputTest, HostileFilesAreRefusedOrCutWithALogLine)
{
    const std::vector<BadCase> cases = {
        {"bad_short.tmx",
         true,
         1,
         {"bad_short.tmx", "6 of 12 tiles"},
         [](TMXTiledMap* map) {
             TMXLayer* layer = map->getLayer("ground");
             ASSERT_NE(layer, nullptr);
             EXPECT_EQ(tilesOf(layer->getTiles(), 12), prefixThenEmpty(6));
         }},
        {"bad_long.tmx",
         true,
         2,
         {"more than 12 tiles"},
         [](TMXTiledMap* map) {
             for (const char* name : {"ground", "xml"}) {
                 TMXLayer* layer = map->getLayer(name);
                 ASSERT_NE(layer, nullptr) << name;
                 EXPECT_EQ(tilesOf(layer->getTiles(), 12), groundGids()) << name;
             }
         }},
        {"bad_gids.tmx",
         true,
         1,
         {"past the 8 tiles"},
         [](TMXTiledMap* map) {
             TMXLayer* layer = map->getLayer("ground");
             ASSERT_NE(layer, nullptr);
             // GIDs 1, 2 and 8 are drawn; 9, 100 and 0x1FFFFFFF are not.
             EXPECT_EQ(layer->getTextureAtlas()->getTotalQuads(), 3);
             EXPECT_EQ(layer->getTileGIDAt(engine::Vec2(1, 0)), 9u);
             EXPECT_EQ(layer->getTileAt(engine::Vec2(1, 0)), nullptr);
             EXPECT_NE(layer->getTileAt(engine::Vec2(0, 0)), nullptr);
         }},
        // The data inflates to 16 MiB; the layer takes its 48 bytes (all zero: nothing to draw).
        {"bomb.tmx",
         true,
         1,
         {"bomb.tmx", "more than 12 tiles"},
         [](TMXTiledMap* map) {
             EXPECT_EQ(map->getLayer("ground"), nullptr);
             EXPECT_EQ(map->getLayerNum(), 1);
         }},
        {"loop.tmx", false, 1, {"loop.tsx", "nests deeper than"}, nullptr},
        {"huge.tmx", false, 1, {"huge.tmx", "map size 100000x100000 is out of range"}, nullptr},
        {"infinite.tmx",
         false,
         1,
         {"infinite.tmx", "infinite maps (layers in chunks) are not read"},
         nullptr},
        {"huge_layer.tmx", false, 1, {"layer \"ground\" size 65536x65536 is out of range"}, nullptr},
        // Both names leave the map's folder: the first tileset has no image, the second is not
        // read; the layer has no tileset it can draw with.
        {"escape.tmx",
         true,
         2,
         {"\"../images/grey.png\" is refused", "\"/etc/hostname\" is refused"},
         [](TMXTiledMap* map) {
             EXPECT_EQ(map->getLayer("ground"), nullptr);
             EXPECT_EQ(map->getChildrenCount(), 0);
         }},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.file);
        test::LogCapture log;
        TMXTiledMap* map = TMXTiledMap::create(fixture(c.file));
        const std::string text = log.take();
        EXPECT_EQ(map != nullptr, c.loads) << text;
        int lines = 0;
        for (char ch : text)
            lines += ch == '\n';
        EXPECT_EQ(lines, c.logLines) << text;
        for (const char* part : c.logged)
            EXPECT_NE(text.find(part), std::string::npos) << "missing \"" << part << "\" in: " << text;
        if (map && c.check)
            c.check(map);
    }
}

TEST_F(TMXBadInputTest, ChunksAreRefusedEvenWhenTheMapDoesNotSayItIsInfinite)
{
    test::LogCapture log;
    EXPECT_EQ(TMXMapInfo::createWithXML("<map width=\"2\" height=\"1\"><layer name=\"l\" width=\"2\" "
                                        "height=\"1\"><data><chunk x=\"0\" y=\"0\" width=\"2\" height=\"1\">"
                                        "<tile gid=\"1\"/><tile gid=\"1\"/></chunk></data></layer></map>",
                                        ""),
              nullptr);
    const std::string text = log.take();
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
    EXPECT_NE(text.find("infinite maps"), std::string::npos) << text;
}

TEST_F(TMXBadInputTest, LayerSizesAreCheckedBeforeAnythingIsAllocated)
{
    // Negative sizes (whose product is positive), sizes whose product does not fit an int, and
    // one row past the cap.
    for (const char* size : {"width=\"-100\" height=\"-100\"", "width=\"4294967296\" height=\"4294967296\"",
                             "width=\"1024\" height=\"1025\""}) {
        test::LogCapture log;
        TMXMapInfo* info = TMXMapInfo::createWithXML(
            std::string("<map width=\"1\" height=\"1\"><layer name=\"l\" ") + size + "><data/></layer></map>",
            "");
        EXPECT_EQ(info, nullptr) << size;
        const std::string text = log.take();
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << size << text;
    }
    // The largest layer allowed is read.
    TMXMapInfo* info = TMXMapInfo::createWithXML("<map width=\"1\" height=\"1\"><layer name=\"l\" "
                                                 "width=\"1024\" height=\"1024\"><data/></layer></map>",
                                                 "");
    ASSERT_NE(info, nullptr);
    EXPECT_NE(info->getLayers().at(0)->_tiles, nullptr);
}

TEST_F(TMXBadInputTest, DamagedCompressedDataLeavesTheLayerWithoutTiles)
{
    const struct {
        const char* data;
        const char* logged;
    } cases[] = {
        // zlib header, then a stream that is cut short.
        {"eJxjZGBgYAJi", "cut short"},
        // Not compressed data at all.
        {"AAAAAAAAAAAAAAAA", "damaged"},
        // Seven characters: bytes, but no zlib stream.
        {"AQAAAAE", "damaged"},
        // A final group of one character cannot be decoded: the reader says so itself.
        {"AQAAAAEAA", "the base64 data is damaged"},
    };
    for (const auto& c : cases) {
        test::LogCapture log;
        TMXMapInfo* info = TMXMapInfo::createWithXML(
            std::string("<map width=\"4\" height=\"3\"><layer name=\"l\" width=\"4\" height=\"3\">"
                        "<data encoding=\"base64\" compression=\"zlib\">") +
                c.data + "</data></layer></map>",
            "");
        const std::string text = log.take();
        ASSERT_NE(info, nullptr) << c.data;
        EXPECT_EQ(info->getLayers().at(0)->_tiles, nullptr) << c.data;
        EXPECT_NE(text.find(c.logged), std::string::npos) << text;
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
    }
}

// The bytes the allocator has handed out and not had back.
size_t bytesInUse()
{
    return mallinfo2().uordblks;
}

TEST_F(TMXBadInputTest, MapsGiveTheirTilesBackWhetherTheirDataIsReadOrRefused)
{
    // Layers of 64 x 64 cells, 16 KiB of tiles each: empty data, and data that cannot be inflated.
    const char* datas[] = {"<data/>", "<data encoding=\"base64\" compression=\"zlib\">eJxjZGBgYAJi</data>"};
    for (const char* data : datas) {
        SCOPED_TRACE(data);
        const std::string text =
            std::string("<map width=\"1\" height=\"1\"><layer name=\"l\" width=\"64\" height=\"64\">") +
            data + "</layer></map>";
        auto readAndDrop = [&text]() {
            test::LogCapture log;
            engine::AutoreleasePool pool("maps");
            EXPECT_NE(TMXMapInfo::createWithXML(text, ""), nullptr);
        };
        // Once first, for whatever is made on first use and kept.
        readAndDrop();
        const size_t before = bytesInUse();
        for (int i = 0; i < 8; ++i)
            readAndDrop();
        EXPECT_LT(bytesInUse(), before + 16 * 1024);
    }
}

TEST_F(TMXBadInputTest, NamesInTextMapsStayUnderTheSearchPaths)
{
    // The resource path "maps" is a name under the search paths: a name may leave it for a
    // neighbour but not climb above the search paths.
    const struct {
        const char* source;
        const char* resolved; // "" for a refusal
    } cases[] = {
        {"sub/tiles.png", "maps/sub/tiles.png"},
        {"../tiles.png", "tiles.png"},
        {"a/../../shared/tiles.png", "shared/tiles.png"},
        {"../../tiles.png", ""},
        {"a/../../../tiles.png", ""},
        {"/etc/hostname", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        test::LogCapture log;
        TMXMapInfo* info = TMXMapInfo::createWithXML(
            std::string("<map width=\"1\" height=\"1\"><tileset firstgid=\"1\" name=\"t\" tilewidth=\"16\" "
                        "tileheight=\"16\"><image source=\"") +
                c.source + "\"/></tileset></map>",
            "maps");
        const std::string text = log.take();
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->getTilesets().at(0)->_sourceImage, c.resolved);
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), *c.resolved ? 0 : 1) << text;
    }
}

} // namespace
