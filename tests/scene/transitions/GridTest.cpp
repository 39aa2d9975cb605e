// Grids: the mesh layout of both grid classes, the capture texture, the sizes a grid refuses,
// and the picture drawn through a grid compared with the same scene drawn without one.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "TestSupport.h"
#include "TransitionsTestSupport.h"
#include "renderer/Texture2D.h"
#include "scene/NodeGrid.h"
#include "scene/actions/ActionGrid.h"
#include "scene/actions/ActionGrid3D.h"
#include "scene/actions/ActionInterval.h"
#include "scene/actions/Grid.h"

namespace {

using engine::Grid3D;
using engine::GridBase;
using engine::NodeGrid;
using engine::Rect;
using engine::Size;
using engine::TiledGrid3D;
using engine::Vec2;
using engine::Vec3;
using transitiontest::Pixel;

// Adds nothing to the shared fixture; the empty subclass gives these tests a suite name of their
// own.
class GridTest : public transitiontest::TransitionGLTest {};

TEST_F(GridTest, CaptureTextureIsThePowerOfTwoAboveTheWindowHoldingTheWindow)
{
    Grid3D* grid = Grid3D::create(Size(4, 3));
    ASSERT_NE(grid, nullptr);
    engine::Texture2D* texture = grid->getTexture();
    ASSERT_NE(texture, nullptr);
    // The window is 480 x 320. Both sides are above 256, so both round up to 512 and the texture
    // is square though the window is not.
    EXPECT_EQ(texture->getPixelsWide(), 512);
    EXPECT_EQ(texture->getPixelsHigh(), 512);
    EXPECT_EQ(texture->getPixelFormat(), engine::Texture2D::PixelFormat::RGBA8888);
    EXPECT_TRUE(texture->getContentSizeInPixels().equals(Size(transitiontest::kW, transitiontest::kH)));
    EXPECT_TRUE(grid->getGridRect().equals(Rect(0, 0, transitiontest::kW, transitiontest::kH)));
    // 480 / 4 columns and 320 / 3 rows: the step keeps its fraction instead of being rounded to
    // whole pixels.
    EXPECT_TRUE(grid->getStep().equals(Vec2(120, 320.0f / 3.0f)));
    EXPECT_FALSE(grid->isActive());
    EXPECT_EQ(grid->getReuseGrid(), 0);

    // Any other rectangle is used as given.
    Grid3D* part = Grid3D::create(Size(2, 2), Rect(10, 20, 100, 50));
    ASSERT_NE(part, nullptr);
    // 100 / 2 by 50 / 2. A vertex is the rectangle's origin plus its index times the step, so (1,
    // 2) lies at (10 + 1 * 50, 20 + 2 * 25).
    EXPECT_TRUE(part->getStep().equals(Vec2(50, 25)));
    EXPECT_TRUE(part->getVertex(Vec2(1, 2)) == Vec3(60, 70, 0));
}

TEST_F(GridTest, OneCellGridAndTileNumbering)
{
    Grid3D* grid = Grid3D::create(Size(1, 1));
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->getVertexCount(), 4u);
    const GLushort* indices = grid->getIndices();
    // Vertices run up each column: 0 and 1 are the left edge, 2 and 3 the right one. Triangles
    // 0-2-1 and 2-3-1 share the diagonal from 2 to 1 and both wind counter-clockwise.
    const GLushort expected[6] = {0, 2, 1, 2, 3, 1};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(indices[i], expected[i]) << i;
    // Vertex (i, j) is number i * (rows + 1) + j: (1, 0) is vertex 2.
    EXPECT_EQ(grid->getVertices()[2 * 3], transitiontest::kW);
    // A vertex takes three floats, so vertex 2 has its x at float 6 and its y at float 7.
    EXPECT_EQ(grid->getVertices()[2 * 3 + 1], 0.0f);

    // Tiles do not share corners: each has four vertices of its own, 12 floats, so the data of
    // tile n starts at float 12 * n.
    TiledGrid3D* tiles = TiledGrid3D::create(Size(2, 2));
    ASSERT_NE(tiles, nullptr);
    // Tile (1, 0) is tile number 2, tile (0, 1) number 1.
    EXPECT_EQ(tiles->getVertices()[2 * 12], 240.0f);
    EXPECT_EQ(tiles->getVertices()[2 * 12 + 1], 0.0f);
    EXPECT_EQ(tiles->getVertices()[1 * 12], 0.0f);
    EXPECT_EQ(tiles->getVertices()[1 * 12 + 1], 160.0f);
    // With four vertices to a tile, tile 2 owns 8 to 11. It also has six indices, which is why
    // they are read from 2 * 6 onwards.
    const GLushort tileIndices[6] = {8, 9, 10, 9, 10, 11};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(tiles->getIndices()[2 * 6 + i], tileIndices[i]);
    const engine::Quad3 q = tiles->getBaseTile(Vec2(1, 1));
    EXPECT_TRUE(q.bl == Vec3(240, 160, 0));
    EXPECT_TRUE(q.tr == Vec3(480, 320, 0));
}

TEST_F(GridTest, FlippedTextureCoordinatesMirrorTheContentHeight)
{
    Grid3D* grid = Grid3D::create(Size(2, 2));
    ASSERT_NE(grid, nullptr);
    // Vertex (0, 1) sits at y = 160; texture heights are 512 with 320 of content.
    const int vertex = 1;
    EXPECT_FLOAT_EQ(grid->getTexCoordinates()[vertex * 2 + 1], 160.0f / 512.0f);
    grid->setTextureFlipped(true);
    const GLfloat* flipped = grid->getTexCoordinates();
    // The middle row mirrors onto itself, 320 - 160 = 160, so this value is the same with and
    // without the flip. Vertex 0, on the bottom row, is the one that shows it: its coordinate
    // becomes the full content height.
    EXPECT_FLOAT_EQ(flipped[vertex * 2 + 1], (320.0f - 160.0f) / 512.0f);
    EXPECT_FLOAT_EQ(flipped[0 * 2 + 1], 320.0f / 512.0f);
    // The same flag again does not rebuild the mesh.
    grid->setTextureFlipped(true);
    // This compares the addresses of the arrays, not their contents.
    EXPECT_EQ(grid->getTexCoordinates(), flipped);
}

TEST_F(GridTest, ReuseCopiesTheCurrentMeshOnlyWhilePending)
{
    Grid3D* grid = Grid3D::create(Size(2, 2));
    ASSERT_NE(grid, nullptr);
    grid->setVertex(Vec2(1, 1), Vec3(1, 2, 3));
    grid->reuse();
    // setVertex() changed the current mesh only, and with a reuse count of 0 reuse() copies
    // nothing, so the base vertex still has its place from the layout.
    EXPECT_TRUE(grid->getBaseVertex(Vec2(1, 1)) == Vec3(240, 160, 0));
    grid->setReuseGrid(1);
    grid->reuse();
    EXPECT_TRUE(grid->getBaseVertex(Vec2(1, 1)) == Vec3(1, 2, 3));
    // The copy used up the one pending reuse.
    EXPECT_EQ(grid->getReuseGrid(), 0);
}

// Sizes a grid refuses, each with one log line; the bounds are those of 16-bit indices.
TEST_F(GridTest, RefusesUnusableAndOversizedGrids)
{
    // Every ordered comparison with NaN is false, so a check such as "less than 1" alone would let
    // it pass.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Covers zero, negative, fractional and non-finite sides. The last two entries are there for
    // the product: 65536 x 65536 is 2^32, which wraps to 0 in 32 bits.
    const Size bad[] = {Size(0, 0),   Size(0, 5),   Size(-1, 3),      Size(3, -2),       Size(2.5f, 2),
                        Size(nan, 2), Size(2, inf), Size(1e9f, 1e9f), Size(65536, 65536)};
    for (const Size& size : bad) {
        // A new capture for each size, so the count of 2 below is one line from each class.
        test::LogCapture capture;
        EXPECT_EQ(Grid3D::create(size), nullptr) << size.width << " x " << size.height;
        EXPECT_EQ(TiledGrid3D::create(size), nullptr) << size.width << " x " << size.height;
        EXPECT_EQ(capture.lineCount(), 2) << size.width << " x " << size.height;
    }

    // (columns + 1) x (rows + 1) vertices up to 65,536; columns x rows tiles up to 16,384.
    EXPECT_NE(Grid3D::create(Size(255, 255)), nullptr);
    // 128 x 128 tiles of four vertices are 65,536, which makes the last index 65,535, the largest
    // that 16 bits hold.
    EXPECT_NE(TiledGrid3D::create(Size(128, 128)), nullptr);
    test::LogCapture capture;
    // One column more passes the bound: 257 x 256 = 65,792 vertices, and 129 x 128 = 16,512 tiles.
    EXPECT_EQ(Grid3D::create(Size(256, 255)), nullptr);
    EXPECT_EQ(TiledGrid3D::create(Size(129, 128)), nullptr);
    EXPECT_EQ(capture.lineCount(), 2);
}

TEST_F(GridTest, AfterDrawPutsBackTheFrameBufferAndClearColour)
{
    Grid3D* grid = Grid3D::create(Size(2, 2));
    ASSERT_NE(grid, nullptr);
    glClearColor(0.25f, 0.5f, 0.75f, 1.0f);
    GLint before = -1;
    // The binding is read, not taken to be 0, because the window's frame buffer has another number
    // on some platforms.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &before);
    grid->beforeDraw();
    GLint during = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &during);
    EXPECT_NE(during, before);
    grid->afterDraw(nullptr);
    GLint after = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &after);
    EXPECT_EQ(after, before);
    GLfloat clear[4] = {0, 0, 0, 0};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    EXPECT_FLOAT_EQ(clear[0], 0.25f);
    EXPECT_FLOAT_EQ(clear[2], 0.75f);
    // The pair of calls ran outside a normal frame, so the cached GL state is dropped and the
    // current projection set again before anything else draws.
    engine::GL::invalidateStateCache();
    director()->setProjection(director()->getProjection());
}

// ---- [The picture through a grid] ---------------------------------------------------------------

// Four coloured quadrants and a white square off-centre, so that a shifted or mirrored picture
// reads differently at the probe points.
engine::Scene* quadrantScene(NodeGrid** gridNode)
{
    engine::Scene* scene = engine::Scene::create();
    NodeGrid* node = NodeGrid::create();
    const float w = transitiontest::kW / 2, h = transitiontest::kH / 2;
    const engine::Color4B colours[4] = {
        {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 0, 255}};
    for (int k = 0; k < 4; ++k) {
        auto* layer = engine::LayerColor::create(colours[k], w, h);
        // k % 2 is the column and k / 2 the row: red bottom left, green bottom right, blue top
        // left, yellow top right.
        layer->setPosition(Vec2((k % 2) * w, (k / 2) * h));
        node->addChild(layer);
    }
    auto* square = engine::LayerColor::create(engine::Color4B(255, 255, 255, 255), 40, 40);
    // Covers (60, 50) to (100, 90), inside the red quadrant. It is added last so that it draws
    // over the red.
    square->setPosition(Vec2(60, 50));
    node->addChild(square);
    scene->addChild(node);
    *gridNode = node;
    return scene;
}

// (70, 60) is the one point on the white square. (235, 155) and (245, 165) sit 5 to either side of
// the centre, so a small diagonal shift already carries one of them into another quadrant.
const std::vector<std::array<int, 2>> kGridProbePoints = {{5, 5},     {70, 60},   {120, 80},  {235, 155},
                                                          {245, 165}, {300, 100}, {100, 250}, {470, 310},
                                                          {400, 200}, {240, 300}};

TEST_F(GridTest, PictureThroughAnActiveGridEqualsTheSceneWithoutIt)
{
    NodeGrid* node = nullptr;
    engine::Scene* scene = quadrantScene(&node);
    director()->pushScene(scene);
    test::stepFrames(1);
    const std::vector<Pixel> plain = pixelsOfNextFrame(kGridProbePoints);
    ASSERT_EQ(plain.size(), kGridProbePoints.size());
    // Fixes the reference picture itself; otherwise two equally blank pictures would compare as
    // equal.
    EXPECT_TRUE(transitiontest::pixelNear(plain[1], transitiontest::kWhite));
    EXPECT_TRUE(transitiontest::pixelNear(plain[0], transitiontest::kRed));
    EXPECT_TRUE(transitiontest::pixelNear(plain[7], transitiontest::kYellow));

    // An effect that displaces nothing: the capture and the blit alone must give the same picture.
    node->runAction(engine::Waves3D::create(10.0f, Size(16, 12), 2, 0.0f));
    test::stepFrames(1);
    ASSERT_NE(node->getGrid(), nullptr);
    EXPECT_TRUE(node->getGrid()->isActive());
    // Read while the ten-second action still runs. The picture now comes by way of the capture
    // texture, hence the tolerance of 4 below.
    const std::vector<Pixel> still = pixelsOfNextFrame(kGridProbePoints);
    for (size_t i = 0; i < plain.size(); ++i)
        EXPECT_TRUE(transitiontest::pixelNear(still[i], plain[i], 4)) << "point " << i;

    node->stopAllActions();
    director()->popScene();
    test::stepFrames(1);
}

TEST_F(GridTest, EffectDistortsThePictureAndStopGridRestoresIt)
{
    NodeGrid* node = nullptr;
    engine::Scene* scene = quadrantScene(&node);
    director()->pushScene(scene);
    test::stepFrames(1);
    const std::vector<Pixel> plain = pixelsOfNextFrame(kGridProbePoints);

    auto* waves = engine::Waves::create(0.5f, Size(16, 12), 1, 40.0f, true, true);
    // StopGrid comes after the waves in the sequence, so the grid is switched off only once the
    // effect has ended.
    node->runAction(engine::Sequence::create(waves, engine::StopGrid::create(), nullptr));
    // The picture has to be read while the half-second effect is still under way.
    test::stepFrames(10);
    const std::vector<Pixel> bent = pixelsOfNextFrame(kGridProbePoints);
    int differing = 0;
    for (size_t i = 0; i < plain.size(); ++i)
        differing += transitiontest::pixelNear(bent[i], plain[i], 4) ? 0 : 1;
    // One point is enough: a displacement that stays within a single flat colour leaves a probe
    // unchanged.
    EXPECT_GE(differing, 1) << "the waves moved nothing under the probe points";

    ASSERT_TRUE(stepUntil([&]() { return node->getNumberOfRunningActions() == 0; }, 120));
    // The node keeps its grid object after StopGrid; only the active flag goes.
    EXPECT_FALSE(node->getGrid()->isActive());
    // Drawn without the grid again, so the pixels must match with a tolerance of 0.
    const std::vector<Pixel> after = pixelsOfNextFrame(kGridProbePoints);
    for (size_t i = 0; i < plain.size(); ++i)
        EXPECT_TRUE(transitiontest::pixelNear(after[i], plain[i], 0)) << "point " << i;

    director()->popScene();
    test::stepFrames(1);
}

} // namespace
