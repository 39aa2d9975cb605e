// Tile layers on a real GL surface: tile positions for the four orientations, the pixels of an
// orthogonal and an isometric map saved by a map editor (flipped tiles included), each of the eight
// flip combinations, the tiles a tileset with margin and spacing holds, tiles changed, added and
// removed at run time, tile sprites, vertex z, and the map node's layers and look-ups.
//
// Sections: [Positions] [Pixels] [Run-time changes] [The map node]
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "TilemapsTestSupport.h"
#include "renderer/TextureAtlas.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "scene/tilemaps/TMXTiledMap.h"

namespace {

using engine::Scene;
using engine::Sprite;
using engine::TMXLayer;
using engine::TMXTiledMap;
using engine::Vec2;
using spritetest::kBlack;
using spritetest::kBlue;
using spritetest::kGreen;
using spritetest::kRed;
using spritetest::kYellow;
using spritetest::Pixel;
using namespace test::colours;
using spritetest::pixelNear;
using spritetest::readPixel;
using tilemaptest::fixture;
using tilemaptest::kD;
using tilemaptest::kH;
using tilemaptest::kV;

// Where the maps of the pixel tests are placed in the window.
constexpr float kMapX = 100.0f;
constexpr float kMapY = 100.0f;

class TMXLayerTest : public tilemaptest::TilemapsGLTest {
protected:
    // A map given as text whose tileset is tiles.png (16-pixel tiles unless `tileset` gives the
    // tileset element's attributes) from the fixtures.
    static TMXTiledMap* textMap(const std::string& orientation, int width, int height, int tileWidth,
                                int tileHeight, const std::string& layers,
                                const std::string& tileset = "tilewidth=\"16\" tileheight=\"16\"")
    {
        const std::string text = "<map orientation=\"" + orientation + "\" width=\"" + std::to_string(width) +
                                 "\" height=\"" + std::to_string(height) + "\" tilewidth=\"" +
                                 std::to_string(tileWidth) + "\" tileheight=\"" + std::to_string(tileHeight) +
                                 "\"><tileset firstgid=\"1\" name=\"tiles\" " + tileset +
                                 "><image source=\"tiles.png\"/></tileset>" + layers + "</map>";
        return TMXTiledMap::createWithXML(text, tilemaptest::fixtureDir());
    }

    // `attributes` go into the layer element, `inside` before its data.
    static std::string xmlLayer(const std::string& name, int width, int height, const std::vector<int>& gids,
                                const std::string& attributes = "", const std::string& inside = "")
    {
        std::string text = "<layer name=\"" + name + "\" width=\"" + std::to_string(width) + "\" height=\"" +
                           std::to_string(height) + "\"" + attributes + ">" + inside + "<data>";
        for (int i = 0; i < width * height; ++i)
            text += "<tile gid=\"" + std::to_string(i < static_cast<int>(gids.size()) ? gids[i] : 0) + "\"/>";
        return text + "</data></layer>";
    }

    // The window pixel at (dx, dy) from the centre of orthogonal cell (x, y) of a 3-row map of
    // 16-pixel tiles placed at (kMapX, kMapY).
    static Pixel cellPixel(int x, int y, int dx = 0, int dy = 0)
    {
        return readPixel(static_cast<int>(kMapX) + 16 * x + 8 + dx,
                         static_cast<int>(kMapY) + 16 * (2 - y) + 8 + dy);
    }

    // Shows the map for one frame and checks the four quadrants of each listed cell.
    struct CellColours {
        int x;
        int y;
        Pixel topLeft, topRight, bottomLeft, bottomRight;
    };
    void expectCells(TMXTiledMap* map, const std::vector<CellColours>& cells)
    {
        keep(map);
        Scene* scene = Scene::create();
        map->setPosition(kMapX, kMapY);
        scene->addChild(map);
        test::showForOneFrame(scene, [&]() {
            for (const CellColours& c : cells) {
                SCOPED_TRACE(testing::Message() << "cell (" << c.x << ", " << c.y << ")");
                EXPECT_TRUE(pixelNear(cellPixel(c.x, c.y, -4, 4), c.topLeft, 3));
                EXPECT_TRUE(pixelNear(cellPixel(c.x, c.y, 4, 4), c.topRight, 3));
                EXPECT_TRUE(pixelNear(cellPixel(c.x, c.y, -4, -4), c.bottomLeft, 3));
                EXPECT_TRUE(pixelNear(cellPixel(c.x, c.y, 4, -4), c.bottomRight, 3));
            }
        });
        map->removeFromParent();
    }

    static CellColours solid(int x, int y, const Pixel& colour)
    {
        return {x, y, colour, colour, colour, colour};
    }
};

// ---- [Positions] --------------------------------------------------------------------------------

TEST_F(TMXLayerTest, TilePositionsForEachOrientation)
{
    struct Case {
        const char* file;
        int orientation;
        std::vector<std::pair<Vec2, Vec2>> positions;
    };
    const Case cases[] = {
        {"ortho_zlib.tmx",
         engine::TMXOrientationOrtho,
         {{Vec2(0, 0), Vec2(0, 32)}, {Vec2(3, 2), Vec2(48, 0)}, {Vec2(1, 1), Vec2(16, 16)}}},
        {"hex_zlib.tmx",
         engine::TMXOrientationHex,
         {{Vec2(0, 0), Vec2(0, 40)},
          {Vec2(1, 0), Vec2(12, 32)},
          {Vec2(2, 1), Vec2(24, 24)},
          {Vec2(3, 2), Vec2(36, 0)}}},
        {"staggered_zlib.tmx",
         engine::TMXOrientationStaggered,
         {{Vec2(0, 0), Vec2(0, 16)},
          {Vec2(1, 0), Vec2(16, 16)},
          {Vec2(1, 1), Vec2(24, 8)},
          {Vec2(0, 2), Vec2(0, 0)}}},
        {"iso_zlib.tmx",
         engine::TMXOrientationIso,
         {{Vec2(0, 0), Vec2(32, 32)},
          {Vec2(2, 0), Vec2(64, 16)},
          {Vec2(0, 2), Vec2(0, 16)},
          {Vec2(2, 2), Vec2(32, 0)}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        TMXTiledMap* map = TMXTiledMap::create(fixture(c.file));
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(map->getMapOrientation(), c.orientation);
        TMXLayer* layer = map->getLayer("ground");
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->getLayerOrientation(), c.orientation);
        for (const auto& p : c.positions)
            EXPECT_EQ(layer->getPositionAt(p.first), p.second) << p.first.x << "," << p.first.y;
    }
}

TEST_F(TMXLayerTest, PositionsOfLargeMapsAndLayerOffsets)
{
    const std::vector<int> one = {1};
    TMXTiledMap* ortho = textMap("orthogonal", 10, 10, 32, 32, xmlLayer("l", 10, 10, one));
    ASSERT_NE(ortho->getLayer("l"), nullptr);
    EXPECT_EQ(ortho->getLayer("l")->getPositionAt(Vec2(0, 0)), Vec2(0, 288));
    EXPECT_EQ(ortho->getLayer("l")->getPositionAt(Vec2(9, 9)), Vec2(288, 0));
    TMXTiledMap* iso = textMap("isometric", 10, 10, 64, 32, xmlLayer("l", 10, 10, one));
    EXPECT_EQ(iso->getLayer("l")->getPositionAt(Vec2(0, 0)), Vec2(288, 288));

    // Layer x and y are in tiles; odd rows of staggered maps shift half a tile.
    const struct {
        const char* orientation;
        const char* offset;
        Vec2 position;
    } offsets[] = {
        {"orthogonal", " x=\"2\" y=\"1\"", Vec2(64, -32)}, {"isometric", " x=\"2\" y=\"1\"", Vec2(16, -48)},
        {"staggered", " x=\"2\" y=\"1\"", Vec2(80, -16)},  {"staggered", " x=\"2\" y=\"-2\"", Vec2(64, 32)},
        {"hexagonal", " x=\"2\" y=\"1\"", Vec2(0, 0)},
    };
    for (const auto& o : offsets) {
        TMXTiledMap* map = textMap(o.orientation, 2, 2, 32, 32, xmlLayer("l", 2, 2, one, o.offset));
        ASSERT_NE(map->getLayer("l"), nullptr) << o.orientation;
        EXPECT_EQ(map->getLayer("l")->getPosition(), o.position) << o.orientation << o.offset;
    }
}

// ---- [Pixels] -----------------------------------------------------------------------------------

TEST_F(TMXLayerTest, OrthogonalMapDrawsItsTilesWithTheirFlips)
{
    TMXTiledMap* map = TMXTiledMap::create(fixture("ortho_zlib.tmx"));
    ASSERT_NE(map, nullptr);
    // The hidden layer has no node; the half-transparent overlay puts blue over the red tile at
    // (3, 2).
    ASSERT_EQ(map->getChildrenCount(), 2);
    EXPECT_TRUE(map->getContentSize().equals(engine::Size(64, 48)));
    const Pixel purple{128, 0, 127, 255};
    expectCells(map, {
                         solid(0, 0, kRed),
                         solid(1, 0, kGreen),
                         solid(2, 0, kBlue),
                         solid(3, 0, kYellow),
                         // Tile 5 in quadrants: mirrored left to right, top to bottom, and turned a
                         // quarter clockwise (diagonal and horizontal flags).
                         {0, 1, kGreen, kRed, kYellow, kBlue},
                         {1, 1, kBlue, kYellow, kRed, kGreen},
                         {2, 1, kBlue, kRed, kYellow, kGreen},
                         solid(3, 1, kMagenta),
                         solid(0, 2, kBlack),
                         solid(1, 2, kCyan),
                         solid(2, 2, kWhite),
                         solid(3, 2, purple),
                     });
}

TEST_F(TMXLayerTest, EachFlipCombinationTurnsAndMirrorsItsTile)
{
    // Tile 5 of tiles.png is red, green, blue and yellow quadrants (top left, top right, bottom
    // left, bottom right). The diagonal flag swaps its axes before the horizontal and vertical
    // flags mirror it; the layer draws that as a quarter turn with a mirror in x for two cases.
    const struct {
        uint32_t flags;
        Pixel topLeft, topRight, bottomLeft, bottomRight;
    } flips[] = {
        {0, kRed, kGreen, kBlue, kYellow},       {kH, kGreen, kRed, kYellow, kBlue},
        {kV, kBlue, kYellow, kRed, kGreen},      {kH | kV, kYellow, kBlue, kGreen, kRed},
        {kD, kRed, kBlue, kGreen, kYellow},      {kD | kH, kBlue, kRed, kYellow, kGreen},
        {kD | kV, kGreen, kYellow, kRed, kBlue}, {kD | kH | kV, kYellow, kGreen, kBlue, kRed},
    };
    // Built with the layer, then set at run time over a layer of plain tiles; a cell of the first
    // two rows each.
    for (const bool atRunTime : {false, true}) {
        SCOPED_TRACE(atRunTime ? "set at run time" : "built");
        std::vector<int> gids(12, atRunTime ? 1 : 0);
        for (size_t i = 0; i < std::size(flips); ++i)
            gids[i] = static_cast<int>(atRunTime ? 1u : 5u | flips[i].flags);
        TMXTiledMap* map = keep(textMap("orthogonal", 4, 3, 16, 16, xmlLayer("ground", 4, 3, gids)));
        ASSERT_NE(map, nullptr);
        std::vector<CellColours> cells;
        for (size_t i = 0; i < std::size(flips); ++i) {
            const int x = static_cast<int>(i % 4);
            const int y = static_cast<int>(i / 4);
            if (atRunTime)
                map->getLayer("ground")->setTileGID(5, Vec2(static_cast<float>(x), static_cast<float>(y)),
                                                    flips[i].flags);
            cells.push_back(
                {x, y, flips[i].topLeft, flips[i].topRight, flips[i].bottomLeft, flips[i].bottomRight});
        }
        expectCells(map, cells);

        // Turned or not, each tile handed out as a sprite covers exactly its cell.
        TMXLayer* layer = map->getLayer("ground");
        for (size_t i = 0; i < std::size(flips); ++i) {
            SCOPED_TRACE(testing::Message() << "flags " << std::hex << flips[i].flags);
            const Vec2 cell(static_cast<float>(i % 4), static_cast<float>(i / 4));
            Sprite* tile = layer->getTileAt(cell);
            ASSERT_NE(tile, nullptr);
            const engine::Rect box = tile->getBoundingBox();
            const Vec2 corner = layer->getPositionAt(cell);
            EXPECT_NEAR(box.getMinX(), corner.x, 1e-3f);
            EXPECT_NEAR(box.getMaxX(), corner.x + 16.0f, 1e-3f);
            EXPECT_NEAR(box.getMinY(), corner.y, 1e-3f);
            EXPECT_NEAR(box.getMaxY(), corner.y + 16.0f, 1e-3f);
        }
    }
}

TEST_F(TMXLayerTest, ATilesetHoldsTheTilesItsMarginAndSpacingLeaveRoomFor)
{
    // tiles.png is 64 x 32 pixels. The last GID a tileset holds is set; the next is refused.
    const struct {
        int tileWidth, tileHeight, margin, spacing;
        uint32_t tiles;
    } tilesets[] = {
        // Rows fit exactly with their spacing and margins, (32 - 1 + 2) / 8 = 4, as do columns,
        // (64 - 1 + 2) / 32 = 2: 8 tiles, the last column and row counted.
        {30, 6, 1, 2, 8},
        // A pixel short of a third column and its right margin, (64 - 3 + 1) / 21 = 2.95, and
        // (32 - 3 + 1) / 9 = 3.3 rows: 6 tiles.
        {20, 8, 3, 1, 6},
        {16, 16, 0, 0, 8},
    };
    for (const auto& t : tilesets) {
        SCOPED_TRACE(testing::Message() << t.tileWidth << " x " << t.tileHeight << ", margin " << t.margin
                                        << ", spacing " << t.spacing);
        const std::string tileset = "tilewidth=\"" + std::to_string(t.tileWidth) + "\" tileheight=\"" +
                                    std::to_string(t.tileHeight) + "\" margin=\"" + std::to_string(t.margin) +
                                    "\" spacing=\"" + std::to_string(t.spacing) + "\"";
        TMXTiledMap* map = textMap("orthogonal", 1, 1, 16, 16, xmlLayer("l", 1, 1, {1}), tileset);
        ASSERT_NE(map, nullptr);
        TMXLayer* layer = map->getLayer("l");
        ASSERT_NE(layer, nullptr);
        for (const uint32_t gid : {t.tiles, t.tiles + 1}) {
            test::LogCapture log;
            layer->setTileGID(gid, Vec2(0, 0));
            EXPECT_EQ(log.lineCount(), gid == t.tiles ? 0 : 1) << "GID " << gid;
            EXPECT_EQ(layer->getTileGIDAt(Vec2(0, 0)), t.tiles);
        }
    }
}

TEST_F(TMXLayerTest, TilesSampleOnlyTheirOwnTexels)
{
    // The green tile of tiles.png has red on its left, blue on its right and cyan below it in
    // the image. Placed between pixels, scaled or turned, every pixel it covers is still green:
    // no sample reaches into a neighbouring tile, also when the tileset texture is smoothed (it
    // is shared through the texture cache with whatever else draws that image).
    const struct {
        float x;
        float y;
        float scale;
        uint32_t flags;
    } placements[] = {
        {100.0f, 100.0f, 1.0f, 0},  {100.5f, 100.5f, 1.0f, 0},       {100.25f, 99.75f, 1.0f, 0},
        {100.5f, 100.5f, 2.0f, 0},  {100.0f, 100.0f, 1.5f, 0},       {100.3f, 100.7f, 2.5f, 0},
        {100.5f, 100.5f, 0.75f, 0}, {100.5f, 100.5f, 2.0f, kH | kV}, {100.5f, 100.5f, 1.5f, kD | kH},
    };
    for (const bool smooth : {false, true}) {
        for (const auto& p : placements) {
            SCOPED_TRACE(testing::Message()
                         << (smooth ? "smooth" : "nearest") << " at (" << p.x << ", " << p.y << ") scale "
                         << p.scale << " flags " << std::hex << p.flags);
            TMXTiledMap* map = keep(
                textMap("orthogonal", 1, 1, 16, 16, xmlLayer("l", 1, 1, {static_cast<int>(2u | p.flags)})));
            ASSERT_NE(map, nullptr);
            engine::Texture2D* tileset = map->getLayer("l")->getTexture();
            if (smooth)
                tileset->setAntiAliasTexParameters();
            Scene* scene = Scene::create();
            map->setPosition(p.x, p.y);
            map->setScale(p.scale);
            scene->addChild(map);
            const float size = 16.0f * p.scale;
            test::showForOneFrame(scene, [&]() {
                // Around the tile only its green or the cleared background may show, and well
                // inside it only green.
                int wrong = 0;
                int green = 0;
                std::string first;
                const int left = static_cast<int>(std::floor(p.x)) - 2;
                const int bottom = static_cast<int>(std::floor(p.y)) - 2;
                const int span = static_cast<int>(std::ceil(size)) + 4;
                for (int py = bottom; py < bottom + span; ++py) {
                    for (int px = left; px < left + span; ++px) {
                        const Pixel pixel = readPixel(px, py);
                        if (pixelNear(pixel, kGreen, 3)) {
                            ++green;
                            continue;
                        }
                        const bool inside = px >= p.x + 1.0f && px + 2.0f <= p.x + size && py >= p.y + 1.0f &&
                                            py + 2.0f <= p.y + size;
                        if (!inside && pixelNear(pixel, kBlack, 3))
                            continue;
                        if (wrong++ == 0)
                            first = (testing::Message() << "(" << px << ", " << py << ") is " << pixel[0]
                                                        << "," << pixel[1] << "," << pixel[2])
                                        .GetString();
                    }
                }
                EXPECT_EQ(wrong, 0) << "first: " << first;
                EXPECT_GT(green, 0);
            });
            map->removeFromParent();
            tileset->setAliasTexParameters();
        }
    }
}

TEST_F(TMXLayerTest, IsometricMapPutsEachDiamondWhereItBelongs)
{
    TMXTiledMap* map = keep(TMXTiledMap::create(fixture("iso_zlib.tmx")));
    ASSERT_NE(map, nullptr);
    TMXLayer* layer = map->getLayer("ground");
    ASSERT_NE(layer, nullptr);
    Scene* scene = Scene::create();
    map->setPosition(kMapX, kMapY);
    scene->addChild(map);
    test::showForOneFrame(scene, [&]() {
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 3; ++x) {
                const Vec2 corner = layer->getPositionAt(Vec2(static_cast<float>(x), static_cast<float>(y)));
                const int px = static_cast<int>(kMapX + corner.x) + 16;
                const int py = static_cast<int>(kMapY + corner.y) + 8;
                EXPECT_TRUE(pixelNear(readPixel(px, py), (x + 3 * y) % 2 == 0 ? kRed : kGreen, 3))
                    << "tile (" << x << ", " << y << ")";
            }
        }
        // The corners of the map's box lie outside every diamond.
        EXPECT_TRUE(pixelNear(readPixel(static_cast<int>(kMapX) + 2, static_cast<int>(kMapY) + 2), kBlack));
        EXPECT_TRUE(pixelNear(readPixel(static_cast<int>(kMapX) + 93, static_cast<int>(kMapY) + 45), kBlack));
    });
}

// ---- [Run-time changes] -------------------------------------------------------------------------

TEST_F(TMXLayerTest, TilesChangeAppearAndDisappearAtRunTime)
{
    TMXTiledMap* map = TMXTiledMap::create(fixture("ortho_zlib.tmx"));
    ASSERT_NE(map, nullptr);
    TMXLayer* layer = map->getLayer("ground");
    ASSERT_NE(layer, nullptr);
    engine::TextureAtlas* atlas = layer->getTextureAtlas();
    ASSERT_EQ(atlas->getTotalQuads(), 11);

    uint32_t flags = 0;
    EXPECT_EQ(layer->getTileGIDAt(Vec2(2, 1), &flags), 5u);
    EXPECT_EQ(flags, kD | kH);

    layer->setTileGID(2, Vec2(0, 0));     // red to green, in its quad
    layer->setTileGID(1, Vec2(0, 2));     // an empty cell gets a red tile
    layer->setTileGID(0, Vec2(1, 0));     // green removed
    layer->removeTileAt(Vec2(3, 0));      // yellow removed
    layer->setTileGID(5, Vec2(3, 1), kV); // magenta becomes flipped quadrants
    layer->setTileGID(8, Vec2(2, 2));     // same GID and flags: nothing changes
    EXPECT_EQ(atlas->getTotalQuads(), 10);
    EXPECT_EQ(layer->getTileGIDAt(Vec2(0, 2)), 1u);
    EXPECT_EQ(layer->getTileGIDAt(Vec2(1, 0)), 0u);
    EXPECT_EQ(layer->getTileGIDAt(Vec2(3, 1), &flags), 5u);
    EXPECT_EQ(flags, kV);
    // quadZOrder stays sorted, one entry per quad.
    const std::vector<int>& order = *layer->getQuadZOrder();
    EXPECT_EQ(order.size(), 10u);
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));

    expectCells(map, {
                         solid(0, 0, kGreen),
                         solid(1, 0, kBlack),
                         solid(3, 0, kBlack),
                         solid(0, 2, kRed),
                         {3, 1, kBlue, kYellow, kRed, kGreen},
                         solid(2, 2, kWhite),
                     });
}

TEST_F(TMXLayerTest, TileSpritesOwnTheirQuads)
{
    TMXTiledMap* map = TMXTiledMap::create(fixture("ortho_zlib.tmx"));
    ASSERT_NE(map, nullptr);
    TMXLayer* layer = map->getLayer("ground");
    ASSERT_NE(layer, nullptr);

    EXPECT_EQ(layer->getTileAt(Vec2(0, 2)), nullptr); // empty
    Sprite* magenta = layer->getTileAt(Vec2(3, 1));
    ASSERT_NE(magenta, nullptr);
    EXPECT_EQ(layer->getTileAt(Vec2(3, 1)), magenta);
    EXPECT_EQ(magenta->getTag(), 7);
    EXPECT_EQ(magenta->getAtlasIndex(), 7);
    // The sprite of a flipped tile keeps the flip; it writes the quad from now on.
    Sprite* flipped = layer->getTileAt(Vec2(0, 1));
    ASSERT_NE(flipped, nullptr);
    EXPECT_TRUE(flipped->isFlippedX());
    magenta->setColor(engine::Color3B(0, 0, 0)); // the sprite writes the tile's quad

    // Removing a tile before it in the atlas moves it down one slot.
    layer->removeTileAt(Vec2(1, 0));
    EXPECT_EQ(magenta->getAtlasIndex(), 6);
    expectCells(map, {solid(3, 1, kBlack), {0, 1, kGreen, kRed, kYellow, kBlue}, solid(1, 0, kBlack)});

    // Removing the tile removes its sprite; removing a sprite removes its tile.
    layer->removeTileAt(Vec2(3, 1));
    EXPECT_EQ(layer->getChildrenCount(), 1);
    layer->removeChild(flipped, true);
    EXPECT_EQ(layer->getChildrenCount(), 0);
    EXPECT_EQ(layer->getTileGIDAt(Vec2(0, 1)), 0u);
    EXPECT_EQ(layer->getTextureAtlas()->getTotalQuads(), 8);

    // Nothing can be added from outside.
    Sprite* stranger = Sprite::createWithTexture(layer->getTexture());
    layer->addChild(stranger);
    layer->addChild(stranger, 0, 99);
    EXPECT_EQ(layer->getChildrenCount(), 0);
}

TEST_F(TMXLayerTest, CoordinatesOutsideTheLayerAndGidsPastTheTilesetAreRefused)
{
    TMXTiledMap* map = TMXTiledMap::create(fixture("ortho_zlib.tmx"));
    ASSERT_NE(map, nullptr);
    TMXLayer* layer = map->getLayer("ground");
    ASSERT_NE(layer, nullptr);
    test::LogCapture log;
    for (const Vec2& outside : {Vec2(4, 0), Vec2(0, 3), Vec2(-1, 0), Vec2(NAN, 0)}) {
        EXPECT_EQ(layer->getTileAt(outside), nullptr);
        EXPECT_EQ(layer->getTileGIDAt(outside), 0u);
        layer->setTileGID(1, outside);
        layer->removeTileAt(outside);
    }
    EXPECT_EQ(log.lineCount(), 8);
    {
        test::LogCapture pastTileset;
        layer->setTileGID(9, Vec2(0, 0));
        EXPECT_EQ(pastTileset.lineCount(), 1);
    }
    EXPECT_EQ(layer->getTileGIDAt(Vec2(0, 0)), 1u);
    EXPECT_EQ(layer->getTextureAtlas()->getTotalQuads(), 11);

    layer->releaseMap();
    EXPECT_EQ(layer->getTiles(), nullptr);
    EXPECT_EQ(layer->getTileAt(Vec2(0, 0)), nullptr);
    EXPECT_EQ(layer->getTileGIDAt(Vec2(0, 0)), 0u);
}

TEST_F(TMXLayerTest, VertexZFromLayerProperties)
{
    const std::vector<int> column = {1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0};
    TMXTiledMap* automatic =
        textMap("orthogonal", 2, 10, 16, 16,
                xmlLayer("l", 2, 10, column, "",
                         "<properties><property name=\"cc_vertexz\" value=\"automatic\"/></properties>"));
    ASSERT_NE(automatic, nullptr);
    TMXLayer* layer = automatic->getLayer("l");
    ASSERT_NE(layer, nullptr);
    for (int y : {0, 3, 9}) {
        Sprite* tile = layer->getTileAt(Vec2(0, static_cast<float>(y)));
        ASSERT_NE(tile, nullptr);
        EXPECT_FLOAT_EQ(tile->getPositionZ(), static_cast<float>(-(10 - y)));
    }
    EXPECT_EQ(layer->getGLProgramState(), engine::GLProgramState::getOrCreateWithGLProgramName(
                                              engine::GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST));

    TMXTiledMap* fixed =
        textMap("orthogonal", 2, 10, 16, 16,
                xmlLayer("l", 2, 10, column, "",
                         "<properties><property name=\"cc_vertexz\" value=\"-5\"/></properties>"));
    ASSERT_NE(fixed, nullptr);
    EXPECT_FLOAT_EQ(fixed->getLayer("l")->getTileAt(Vec2(0, 4))->getPositionZ(), -5.0f);
}

TEST_F(TMXLayerTest, TilesBelowTheChosenTilesetAreNotDrawn)
{
    // Two tilesets; the layer draws with the last one any of its tiles reaches (first GID 9), so
    // its tile 2 has no quad.
    const std::string text =
        "<map orientation=\"orthogonal\" width=\"2\" height=\"1\" tilewidth=\"16\" tileheight=\"16\">"
        "<tileset firstgid=\"1\" name=\"a\" tilewidth=\"16\" tileheight=\"16\"><image "
        "source=\"tiles.png\"/></tileset>"
        "<tileset firstgid=\"9\" name=\"b\" tilewidth=\"16\" tileheight=\"16\"><image "
        "source=\"tiles.png\"/></tileset>"
        "<layer name=\"l\" width=\"2\" height=\"1\"><data><tile gid=\"2\"/><tile "
        "gid=\"10\"/></data></layer></map>";
    TMXTiledMap* map = TMXTiledMap::createWithXML(text, tilemaptest::fixtureDir());
    TMXLayer* layer = map->getLayer("l");
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getTileSet()->_name, "b");
    EXPECT_EQ(layer->getTextureAtlas()->getTotalQuads(), 1);
    EXPECT_EQ(layer->getTileAt(Vec2(0, 0)), nullptr);
    // Such a tile can be given a drawable GID later, and then has a quad.
    layer->setTileGID(11, Vec2(0, 0));
    EXPECT_EQ(layer->getTextureAtlas()->getTotalQuads(), 2);
    EXPECT_EQ(*layer->getQuadZOrder(), (std::vector<int>{0, 1}));
    layer->removeTileAt(Vec2(1, 0));
    EXPECT_EQ(*layer->getQuadZOrder(), (std::vector<int>{0}));
}

TEST_F(TMXLayerTest, ALayerMadeFromALayerInfoTakesItsTilesOnce)
{
    // Layers made straight from the parsed description, as scripts do: the first takes the tile
    // array over, the description lets go of it, and a second layer cannot share it. Each array
    // is freed once, whichever object goes first.
    const std::string text =
        "<map orientation=\"orthogonal\" width=\"2\" height=\"1\" tilewidth=\"16\" tileheight=\"16\">"
        "<tileset firstgid=\"1\" name=\"t\" tilewidth=\"16\" tileheight=\"16\"><image "
        "source=\"tiles.png\"/></tileset>"
        "<layer name=\"l\" width=\"2\" height=\"1\"><data><tile gid=\"2\"/><tile gid=\"3\"/></data>"
        "</layer></map>";
    for (bool layerGoesFirst : {true, false}) {
        SCOPED_TRACE(layerGoesFirst ? "the layer goes first" : "the description goes first");
        engine::TMXMapInfo* info = engine::TMXMapInfo::createWithXML(text, tilemaptest::fixtureDir());
        ASSERT_NE(info, nullptr);
        info->retain();
        engine::TMXLayerInfo* layerInfo = info->getLayers().at(0);
        engine::TMXTilesetInfo* tileset = info->getTilesets().at(0);
        const uint32_t* parsed = layerInfo->_tiles;
        ASSERT_NE(parsed, nullptr);

        TMXLayer* layer = TMXLayer::create(tileset, layerInfo, info);
        ASSERT_NE(layer, nullptr);
        layer->retain();
        EXPECT_EQ(layer->getTiles(), parsed);
        EXPECT_EQ(layerInfo->_tiles, nullptr);
        EXPECT_EQ(TMXLayer::create(tileset, layerInfo, info), nullptr);

        layer->setupTiles();
        EXPECT_EQ(layer->getTileGIDAt(Vec2(1, 0)), 3u);
        if (layerGoesFirst) {
            layer->release();
            info->release();
        } else {
            info->release();
            EXPECT_EQ(layer->getTileGIDAt(Vec2(0, 0)), 2u);
            layer->release();
        }
    }
}

// ---- [The map node] -----------------------------------------------------------------------------

TEST_F(TMXLayerTest, MapMakesOneChildPerDrawableVisibleLayer)
{
    const std::vector<int> one = {1};
    TMXTiledMap* map =
        textMap("orthogonal", 2, 2, 16, 16,
                xmlLayer("A", 2, 2, one) + xmlLayer("B", 2, 2, one, " visible=\"0\"") +
                    xmlLayer("empty", 2, 2, {}) + xmlLayer("C", 3, 1, one) + xmlLayer("C", 1, 1, one));
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->getLayerNum(), 4);
    ASSERT_EQ(map->getChildrenCount(), 3);
    const int expectedTags[] = {0, 2, 3};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(map->getChildren().at(static_cast<size_t>(i))->getTag(), expectedTags[i]);
        EXPECT_EQ(map->getChildren().at(static_cast<size_t>(i))->getLocalZOrder(), expectedTags[i]);
    }
    EXPECT_EQ(map->getLayer("B"), nullptr);
    EXPECT_EQ(map->getLayer("empty"), nullptr);
    EXPECT_TRUE(map->getLayer("C")->getLayerSize().equals(engine::Size(3, 1)));
    // The largest layer in each direction.
    EXPECT_TRUE(map->getContentSize().equals(engine::Size(48, 32)));
    EXPECT_EQ(map->getDescription(), "<TMXTiledMap | Tag = -1, Layers = 3");
    EXPECT_EQ(map->getLayer("A")->getDescription(), "<TMXLayer | tag = 0, size = 16,16>");
}

TEST_F(TMXLayerTest, ALayerWhoseImageFailsStillUsesItsIndex)
{
    const std::string text =
        "<map orientation=\"orthogonal\" width=\"1\" height=\"1\" tilewidth=\"16\" tileheight=\"16\">"
        "<tileset firstgid=\"1\" name=\"gone\" tilewidth=\"16\" tileheight=\"16\"><image "
        "source=\"none.png\"/></tileset>"
        "<tileset firstgid=\"100\" name=\"t\" tilewidth=\"16\" tileheight=\"16\"><image "
        "source=\"tiles.png\"/></tileset>"
        "<layer name=\"a\" width=\"1\" height=\"1\"><data><tile gid=\"1\"/></data></layer>"
        "<layer name=\"b\" width=\"1\" height=\"1\"><data><tile gid=\"100\"/></data></layer></map>";
    test::LogCapture log;
    TMXTiledMap* map = TMXTiledMap::createWithXML(text, tilemaptest::fixtureDir());
    const std::string logged = log.take();
    EXPECT_NE(logged.find("\"none.png\" of tileset \"gone\" cannot be loaded"), std::string::npos) << logged;
    ASSERT_EQ(map->getChildrenCount(), 1);
    EXPECT_EQ(map->getLayer("b")->getTag(), 1);
    EXPECT_EQ(map->getLayerNum(), 2);
    EXPECT_EQ(map->getResourceFile(), text);
}

TEST_F(TMXLayerTest, MapLookUps)
{
    TMXTiledMap* map = TMXTiledMap::create(fixture("ortho_zlib.tmx"));
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->getResourceFile(), fixture("ortho_zlib.tmx"));
    EXPECT_EQ(map->getProperty("title").asString(), "fixture");
    EXPECT_EQ(map->getProperty("nothing").getType(), engine::Value::Type::NONE);
    EXPECT_EQ(map->getPropertiesForGID(4).asValueMap().at("kind").asString(), "water");
    EXPECT_EQ(map->getPropertiesForGID(3).getType(), engine::Value::Type::NONE);
    engine::Value* stored = nullptr;
    EXPECT_TRUE(map->getPropertiesForGID(4, &stored));
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->asValueMap().size(), 1u);
    EXPECT_FALSE(map->getPropertiesForGID(5, &stored));
    ASSERT_NE(map->getObjectGroup("objects"), nullptr);
    EXPECT_EQ(map->getObjectGroup("Objects"), nullptr);
    EXPECT_EQ(map->getLayer("ground")->getProperty("none").getType(), engine::Value::Type::NONE);

    // Maps from text are made even when the text cannot be read; files are not.
    TMXTiledMap* broken = TMXTiledMap::createWithXML("<map", "");
    ASSERT_NE(broken, nullptr);
    EXPECT_EQ(broken->getChildrenCount(), 0);
    EXPECT_TRUE(broken->getContentSize().equals(engine::Size(0, 0)));
    EXPECT_EQ(TMXTiledMap::create(fixture("missing.tmx")), nullptr);
}

} // namespace
