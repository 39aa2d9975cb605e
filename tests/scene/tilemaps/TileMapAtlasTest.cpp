// Tile map atlases: a 24-bit TGA map written by ImageMagick over a tile image of 8 items a row,
// its quads in column order, tiles changed at run time, and maps that cannot be used.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "TilemapsTestSupport.h"
#include "platform/Image.h"
#include "renderer/TextureAtlas.h"
#include "scene/Scene.h"
#include "scene/tilemaps/TileMapAtlas.h"

namespace {

using engine::Color3B;
using engine::Scene;
using engine::TileMapAtlas;
using engine::Vec2;
using spritetest::Pixel;
using spritetest::pixelNear;
using spritetest::readPixel;
using tilemaptest::fixture;

class TileMapAtlasTest : public tilemaptest::TilemapsGLTest {
protected:
    static TileMapAtlas* makeAtlas()
    {
        return TileMapAtlas::create(fixture("atlas.png"), fixture("atlas_map.tga"), 8, 8);
    }

    // Item n of atlas.png is (n * 16, 255 - n * 16, 0).
    static Pixel item(int n) { return {n * 16, 255 - n * 16, 0, 255}; }
};

bool sameColour(const Color3B& a, const Color3B& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

TEST_F(TileMapAtlasTest, OneQuadPerTileInColumnOrder)
{
    TileMapAtlas* atlas = makeAtlas();
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(atlas->getTileCount(), 2);
    EXPECT_EQ(atlas->getTextureAtlas()->getTotalQuads(), 2);
    EXPECT_TRUE(atlas->getContentSize().equals(engine::Size(32, 32)));
    const engine::ValueMap& index = atlas->getQuadIndexByPosition();
    ASSERT_EQ(index.size(), 2u);
    EXPECT_EQ(index.at("1,2").asInt(), 0);
    EXPECT_EQ(index.at("3,0").asInt(), 1);

    const engine::VertexQuad& first = atlas->getTextureAtlas()->getQuads()[0];
    EXPECT_EQ(first.bl.vertices, engine::Vec3(8, 16, 0));
    EXPECT_EQ(first.tr.vertices, engine::Vec3(16, 24, 0));
    EXPECT_FLOAT_EQ(first.tl.texCoords.u, 5 * 8 / 64.0f);
    EXPECT_FLOAT_EQ(first.tl.texCoords.v, 0.0f);
    EXPECT_FLOAT_EQ(atlas->getTextureAtlas()->getQuads()[1].tl.texCoords.u, 2 * 8 / 64.0f);

    // Green and blue are kept though they do not draw.
    EXPECT_TRUE(sameColour(atlas->getTileAt(Vec2(3, 0)), Color3B(2, 30, 200)));
    EXPECT_TRUE(sameColour(atlas->getTileAt(Vec2(0, 0)), Color3B(0, 0, 200)));
    EXPECT_TRUE(sameColour(atlas->getTileAt(Vec2(2, 3)), Color3B(0, 23, 200)));

    // Items wider than they are high: the map's cells take their shape.
    TileMapAtlas* flat = TileMapAtlas::create(fixture("atlas.png"), fixture("atlas_map.tga"), 8, 4);
    ASSERT_NE(flat, nullptr);
    EXPECT_TRUE(flat->getContentSize().equals(engine::Size(32, 16)));
    const engine::VertexQuad& flatFirst = flat->getTextureAtlas()->getQuads()[0];
    EXPECT_EQ(flatFirst.bl.vertices, engine::Vec3(8, 8, 0));
    EXPECT_EQ(flatFirst.tr.vertices, engine::Vec3(16, 12, 0));

    // A tile image one pixel wide: one item a row, the first quad's item 5 on the sixth row.
    test::TempDir dir;
    const std::vector<unsigned char> pixels(1 * 8 * 4, 255);
    auto* image = new engine::Image();
    ASSERT_TRUE(image->initWithRawData(pixels.data(), static_cast<ssize_t>(pixels.size()), 1, 8, 8));
    const std::string column = dir.file("column.png");
    EXPECT_TRUE(image->saveToPath(column, false));
    image->release();
    TileMapAtlas* thin = TileMapAtlas::create(column, fixture("atlas_map.tga"), 1, 1);
    ASSERT_NE(thin, nullptr);
    const engine::VertexQuad& thinFirst = thin->getTextureAtlas()->getQuads()[0];
    EXPECT_FLOAT_EQ(thinFirst.tl.texCoords.u, 0.0f);
    EXPECT_FLOAT_EQ(thinFirst.br.texCoords.u, 1.0f);
    EXPECT_FLOAT_EQ(thinFirst.tl.texCoords.v, 5.0f / 8.0f);
    EXPECT_FLOAT_EQ(thinFirst.br.texCoords.v, 6.0f / 8.0f);
}

TEST_F(TileMapAtlasTest, ChangedTilesShowTheirItem)
{
    TileMapAtlas* atlas = keep(makeAtlas());
    ASSERT_NE(atlas, nullptr);
    atlas->setPosition(200, 100);
    Scene* scene = keep(Scene::create());
    scene->addChild(atlas);
    test::showForOneFrame(scene, [&]() {
        EXPECT_TRUE(pixelNear(readPixel(212, 120), item(5)));
        EXPECT_TRUE(pixelNear(readPixel(228, 104), item(2)));
        EXPECT_TRUE(pixelNear(readPixel(204, 104), spritetest::kBlack));
    });

    // Tile 10 is the item in column 2 of row 1.
    atlas->setTile(Color3B(10, 1, 2), Vec2(1, 2));
    const engine::VertexQuad& first = atlas->getTextureAtlas()->getQuads()[0];
    EXPECT_FLOAT_EQ(first.tl.texCoords.u, 0.25f);
    EXPECT_FLOAT_EQ(first.tl.texCoords.v, 0.5f);
    EXPECT_FLOAT_EQ(first.br.texCoords.u, 0.375f);
    EXPECT_FLOAT_EQ(first.br.texCoords.v, 1.0f);
    EXPECT_TRUE(sameColour(atlas->getTileAt(Vec2(1, 2)), Color3B(10, 1, 2)));

    // A position without a tile cannot get one; a tile set to 0 draws item 0 and then counts as
    // empty.
    atlas->setTile(Color3B(7, 7, 7), Vec2(0, 0));
    EXPECT_TRUE(sameColour(atlas->getTileAt(Vec2(0, 0)), Color3B(0, 0, 200)));
    atlas->setTile(Color3B(0, 9, 9), Vec2(3, 0));
    atlas->setTile(Color3B(6, 6, 6), Vec2(3, 0));
    EXPECT_TRUE(sameColour(atlas->getTileAt(Vec2(3, 0)), Color3B(0, 9, 9)));
    EXPECT_EQ(atlas->getTextureAtlas()->getTotalQuads(), 2);

    test::showForOneFrame(scene, [&]() {
        EXPECT_TRUE(pixelNear(readPixel(212, 120), item(10)));
        EXPECT_TRUE(pixelNear(readPixel(228, 104), item(0)));
    });
    atlas->removeFromParent();

    // The map's first pixel holds a tile like any other: a 2 x 1 map of items 3 and 4.
    test::TempDir dir;
    std::string pair(18, '\0');
    pair[2] = 2;
    pair[12] = 2;
    pair[14] = 1;
    pair[16] = 24;
    pair += std::string("\x03\x03\x03\x04\x04\x04", 6);
    TileMapAtlas* two = TileMapAtlas::create(fixture("atlas.png"), dir.write("pair.tga", pair), 8, 8);
    ASSERT_NE(two, nullptr);
    ASSERT_TRUE(sameColour(two->getTileAt(Vec2(0, 0)), Color3B(3, 3, 3)));
    two->setTile(Color3B(9, 1, 2), Vec2(0, 0));
    EXPECT_TRUE(sameColour(two->getTileAt(Vec2(0, 0)), Color3B(9, 1, 2)));
    EXPECT_FLOAT_EQ(two->getTextureAtlas()->getQuads()[0].tl.texCoords.u, 1 * 8 / 64.0f);
}

TEST_F(TileMapAtlasTest, PositionsOutsideTheMapAndAReleasedMapAreIgnored)
{
    TileMapAtlas* atlas = makeAtlas();
    ASSERT_NE(atlas, nullptr);
    for (const Vec2& outside : {Vec2(4, 0), Vec2(0, 4), Vec2(-1, 2), Vec2(NAN, 1)}) {
        EXPECT_TRUE(sameColour(atlas->getTileAt(outside), Color3B(0, 0, 0)));
        atlas->setTile(Color3B(1, 1, 1), outside);
    }
    atlas->releaseMap();
    EXPECT_EQ(atlas->getTGAInfo(), nullptr);
    EXPECT_TRUE(sameColour(atlas->getTileAt(Vec2(1, 2)), Color3B(0, 0, 0)));
    atlas->setTile(Color3B(3, 3, 3), Vec2(1, 2));
    EXPECT_FLOAT_EQ(atlas->getTextureAtlas()->getQuads()[0].tl.texCoords.u, 5 * 8 / 64.0f);

    // A map handed over is read from; handing the same one over again keeps it.
    engine::TgaImageInfo* map = engine::tgaLoad(fixture("atlas_map.tga").c_str());
    ASSERT_NE(map, nullptr);
    atlas->setTGAInfo(map);
    EXPECT_EQ(atlas->getTGAInfo(), map);
    atlas->setTGAInfo(map);
    EXPECT_EQ(atlas->getTGAInfo(), map);
    EXPECT_TRUE(sameColour(atlas->getTileAt(Vec2(3, 0)), Color3B(2, 30, 200)));
}

TEST_F(TileMapAtlasTest, MapsThatCannotBeUsedGiveNoNode)
{
    test::TempDir dir;
    // A 2 x 2 map of 32-bit pixels: the tiles are read three bytes a pixel.
    std::string wide(18, '\0');
    wide[2] = 2;
    wide[12] = 2;
    wide[14] = 2;
    wide[16] = 32;
    wide += std::string(16, '\x05');
    const std::string widePath = dir.write("wide.tga", wide);
    const std::string truncatedPath = dir.write("cut.tga", wide.substr(0, 24));

    const struct {
        std::string tiles;
        std::string map;
        const char* logged;
    } cases[] = {
        {fixture("atlas.png"), fixture("none.tga"), "none.tga"},
        {fixture("atlas.png"), widePath, "32-bit map"},
        {fixture("atlas.png"), truncatedPath, "cut.tga"},
        {fixture("none.png"), fixture("atlas_map.tga"), nullptr},
    };
    for (const auto& c : cases) {
        test::LogCapture log;
        EXPECT_EQ(TileMapAtlas::create(c.tiles, c.map, 8, 8), nullptr) << c.map;
        const std::string text = log.take();
        if (c.logged) {
            EXPECT_NE(text.find(c.logged), std::string::npos) << text;
        }
    }
}

} // namespace
