// Hexagonal and staggered maps against pictures the Tiled editor's own renderer drew of the same
// files: both stagger axes and both stagger indexes. Every cell shows a block of its own colour at
// its centre; the block's centre in the picture, in what the engine draws and where getPositionAt
// puts the cell must agree, and the layer covers exactly the picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "GLReadBack.h"
#include "TilemapsTestSupport.h"
#include "platform/Image.h"
#include "scene/Scene.h"
#include "scene/tilemaps/TMXTiledMap.h"

namespace {

using engine::TMXLayer;
using engine::TMXTiledMap;
using engine::Vec2;

constexpr int kColumns = 5;
constexpr int kRows = 4;
constexpr float kTileWidth = 24.0f;
constexpr float kTileHeight = 16.0f;
constexpr int kMapLeft = 40;
constexpr int kMapBottom = 30;

// The block colour of cell i, as the fixture writer makes it.
std::array<int, 3> cellColour(int i)
{
    return {40 + 10 * i, 200 - 7 * i, (60 + 37 * i) % 256};
}

// The centre of the pixels of `colour` in an RGBA picture whose first row is `topRow` (0 for the
// top, 1 for the bottom), in pixels from the picture's top-left; x < 0 when it holds none.
struct Centre {
    double x = -1.0;
    double y = -1.0;
    int pixels = 0;
};
Centre findBlock(const uint8_t* rgba, int width, int height, bool bottomUp, const std::array<int, 3>& colour)
{
    Centre centre;
    double sumX = 0.0;
    double sumY = 0.0;
    for (int row = 0; row < height; ++row) {
        for (int x = 0; x < width; ++x) {
            const uint8_t* p = rgba + (static_cast<size_t>(row) * width + x) * 4;
            bool same = p[3] > 200;
            for (int c = 0; c < 3 && same; ++c)
                same = std::abs(p[c] - colour[c]) <= 2;
            if (!same)
                continue;
            const int y = bottomUp ? height - 1 - row : row;
            sumX += x + 0.5;
            sumY += y + 0.5;
            ++centre.pixels;
        }
    }
    if (centre.pixels > 0) {
        centre.x = sumX / centre.pixels;
        centre.y = sumY / centre.pixels;
    }
    return centre;
}

class TMXStaggerTest : public tilemaptest::TilemapsGLTest {};

TEST_F(TMXStaggerTest, CellsLieWhereTheEditorDrawsThem)
{
    for (const char* name : {"hex_x_odd", "hex_x_even", "hex_y_odd", "hex_y_even", "staggered_x_odd",
                             "staggered_x_even", "staggered_y_odd", "staggered_y_even"}) {
        SCOPED_TRACE(name);
        const std::string folder = tilemaptest::fixtureDir() + "/stagger/";
        engine::Image* picture = new engine::Image();
        ASSERT_TRUE(picture->initWithImageFile(folder + name + ".png"));
        const int width = picture->getWidth();
        const int height = picture->getHeight();
        ASSERT_EQ(picture->getDataLen(), static_cast<ssize_t>(width) * height * 4);

        test::LogCapture log;
        TMXTiledMap* map = keep(TMXTiledMap::create(folder + name + ".tmx"));
        ASSERT_NE(map, nullptr);
        TMXLayer* layer = map->getLayer("cells");
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->getContentSize().width, static_cast<float>(width));
        EXPECT_EQ(layer->getContentSize().height, static_cast<float>(height));

        std::vector<uint8_t> drawn;
        engine::Scene* scene = engine::Scene::create();
        map->setPosition(static_cast<float>(kMapLeft), static_cast<float>(kMapBottom));
        scene->addChild(map);
        test::showForOneFrame(scene,
                              [&]() { drawn = test::readPixels(kMapLeft, kMapBottom, width, height); });
        ASSERT_EQ(drawn.size(), static_cast<size_t>(width) * height * 4);

        for (int i = 0; i < kColumns * kRows; ++i) {
            const Vec2 cell(static_cast<float>(i % kColumns), static_cast<float>(i / kColumns));
            SCOPED_TRACE(testing::Message() << "cell (" << cell.x << ", " << cell.y << ")");
            const Centre expected = findBlock(picture->getData(), width, height, false, cellColour(i));
            ASSERT_EQ(expected.pixels, 16);
            // The picture's y runs down from the top; the layer's runs up from the bottom.
            const Vec2 position = layer->getPositionAt(cell);
            EXPECT_DOUBLE_EQ(position.x + kTileWidth / 2.0f, expected.x);
            EXPECT_DOUBLE_EQ(height - (position.y + kTileHeight / 2.0f), expected.y);
            const Centre seen = findBlock(drawn.data(), width, height, true, cellColour(i));
            EXPECT_EQ(seen.pixels, 16);
            EXPECT_NEAR(seen.x, expected.x, 0.01);
            EXPECT_NEAR(seen.y, expected.y, 0.01);
        }
        EXPECT_EQ(log.lineCount(), 0) << log.take();
        map->removeFromParent();
        picture->release();
    }
}

} // namespace
