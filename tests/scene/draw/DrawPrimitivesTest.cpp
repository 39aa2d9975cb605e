// DrawPrimitives: immediate points, lines and polylines in the current colour, point sizes in
// points, and the program fetched again after it was let go.
#include <gtest/gtest.h>

#include "DrawTestSupport.h"
#include "renderer/GLStateCache.h"
#include "scene/DrawPrimitives.h"

namespace {

namespace primitives = engine::DrawPrimitives;
using drawtest::colourAround;
using drawtest::kBlack;
using drawtest::Pixel;
using drawtest::pixelNear;
using drawtest::readPixel;
using engine::Vec2;

// The colour, point size and program that DrawPrimitives draws with are shared by all callers, not
// held by an object. The fixture therefore puts them back after each test, or one test's colour
// would show in the next.
class DrawPrimitivesTest : public drawtest::DrawGLTest {
protected:
    void SetUp() override
    {
        drawtest::DrawGLTest::SetUp();
        // The source replaces the target outright, so a pixel reads back with the very alpha that
        // was drawn and not a blend with the black clear.
        engine::GL::blendFunc(GL_ONE, GL_ZERO);
    }
    void TearDown() override
    {
        primitives::setDrawColor(255, 255, 255, 255);
        primitives::setPointSize(1.0f);
        // The program is the suite's cache's; let go of it before that cache goes.
        primitives::free();
        drawtest::DrawGLTest::TearDown();
    }
};

TEST_F(DrawPrimitivesTest, LinesAndPolylinesInTheCurrentColour)
{
    primitives::setDrawColor(255, 0, 0, 128);
    renderer()->clearDrawStats();
    primitives::drawLine(Vec2(10, 50.5f), Vec2(200, 50.5f));
    EXPECT_TRUE(pixelNear(readPixel(100, 50), Pixel{255, 0, 0, 128})) << "alpha 128 / 255 written as is";
    EXPECT_TRUE(pixelNear(readPixel(100, 53), kBlack));
    EXPECT_EQ(renderer()->getDrawnBatches(), 1);
    EXPECT_EQ(renderer()->getDrawnVertices(), 2);

    primitives::setDrawColor(0, 255, 0, 255);
    // The closing side runs from (300.5, 260.5) back to (200.5, 200.5) and passes through (250.5,
    // 230.5). The pixel (250, 230) therefore tells an open polyline from a closed one.
    const Vec2 triangle[] = {{200.5f, 200.5f}, {300.5f, 200.5f}, {300.5f, 260.5f}};
    primitives::drawPoly(triangle, 3, false);
    EXPECT_TRUE(colourAround(250, 200, drawtest::kGreen)) << "first side";
    EXPECT_TRUE(colourAround(300, 230, drawtest::kGreen)) << "second side";
    EXPECT_FALSE(colourAround(250, 230, drawtest::kGreen)) << "open: no closing side";
    primitives::drawPoly(triangle, 3, true);
    EXPECT_TRUE(colourAround(250, 230, drawtest::kGreen)) << "closed: back to the first point";
    // The counters add up since the one reset above. Closing the outline takes no extra vertex, so
    // both polylines count 3.
    EXPECT_EQ(renderer()->getDrawnVertices(), 2 + 3 + 3);
}

TEST_F(DrawPrimitivesTest, PointSizeIsInPoints)
{
    primitives::setDrawColor(255, 255, 255, 255);
    const float scale = director()->getContentScaleFactor();
    director()->setContentScaleFactor(2.0f);
    // The content scale is read when the size is set, giving 2 points * 2 = 4 pixels. It is put
    // back before anything is drawn, so the size must already have been converted by then.
    primitives::setPointSize(2.0f);
    director()->setContentScaleFactor(scale);
    director()->setProjection(director()->getProjection());
    // The fixture's projection is window pixels again.
    engine::Mat4 ortho;
    // One unit is one pixel of the 480 x 320 window, which lets the probes use the drawing
    // coordinates directly.
    engine::Mat4::createOrthographicOffCenter(0, 480, 0, 320, -1024, 1024, &ortho);
    director()->loadMatrix(engine::MatrixStackType::MATRIX_STACK_PROJECTION, ortho);
    glViewport(0, 0, 480, 320);

    primitives::drawPoint(Vec2(100, 100));
    // Four pixels centred on 100 cover 98 to 101, so both ends of that range are probed, and 103
    // lies outside.
    EXPECT_TRUE(pixelNear(readPixel(98, 98), drawtest::kWhite)) << "4 pixels wide";
    EXPECT_TRUE(pixelNear(readPixel(101, 101), drawtest::kWhite));
    EXPECT_TRUE(pixelNear(readPixel(103, 100), kBlack));

    // Let go of the program: the next call fetches it again.
    primitives::free();
    primitives::setPointSize(1.0f);
    primitives::drawPoint(Vec2(300.5f, 100.5f));
    EXPECT_TRUE(pixelNear(readPixel(300, 100), drawtest::kWhite));
    EXPECT_TRUE(pixelNear(readPixel(302, 100), kBlack));
}

} // namespace
