// DrawNode: the vertices each shape adds to its buffer, and the pixels the three buffers draw
// (discs cut from squares, rounded segment caps, polygon fills with mitred borders, lines, points
// and curves).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "DrawTestSupport.h"
#include "foundation/base/AutoreleasePool.h"
#include "scene/DrawNode.h"
#include "scene/actions/ActionCatmullRom.h"

namespace {

using drawtest::colourAround;
using drawtest::kBlack;
using drawtest::Pixel;
using drawtest::pixelNear;
using drawtest::readPixel;
using engine::Color4F;
using engine::DrawNode;
using engine::Vec2;

// Compares the position and the texture coordinates channel by channel, to 1e-4. The checks are
// EXPECTs, so one bad vertex reports each channel that is off and the test runs on. A caller has
// to ASSERT the vertex count first, since nothing here guards the index it used to reach `vertex`.
void expectVertex(const engine::Vertex2D& vertex, const Vec2& position, const Vec2& tex, const char* what)
{
    EXPECT_NEAR(vertex.vertices.x, position.x, 1e-4f) << what;
    EXPECT_NEAR(vertex.vertices.y, position.y, 1e-4f) << what;
    EXPECT_NEAR(vertex.texCoords.u, tex.x, 1e-4f) << what;
    EXPECT_NEAR(vertex.texCoords.v, tex.y, 1e-4f) << what;
}

class DrawNodeTest : public drawtest::DrawGLTest {};

TEST_F(DrawNodeTest, LineShapesAddTheirVertices)
{
    DrawNode* node = DrawNode::create();
    ASSERT_NE(node, nullptr);

    // Four segments give rim points at 0, 90, 180, 270 and 360 degrees, the fifth landing on the
    // first. A closed polyline of five points has five lines, and each line stores both its ends,
    // hence 10 vertices.
    node->drawCircle(Vec2(0, 0), 10.0f, 0.0f, 4, false, Color4F::RED);
    ASSERT_EQ(node->getLineVertexCount(), 10) << "five rim points, closed";
    // This pointer is kept for the whole test and read again after each clear(). That holds only
    // while the line buffer stays where it is, which the small counts here (18 at most) rely on. A
    // larger shape added to this test would need the pointer fetched anew, as the triangle test
    // does.
    const engine::Vertex2D* lines = node->getLineVertices();
    expectVertex(lines[0], Vec2(10, 0), Vec2(0, 0), "rim starts at angle 0");
    expectVertex(lines[2], Vec2(0, 10), Vec2(0, 0), "a quarter turn later");
    // Vertices 8 and 9 are the ends of the fifth line, from the rim point at 360 degrees back to
    // the one at 0. They are compared by distance because the sine and cosine of a full turn need
    // not round to exactly the starting point.
    EXPECT_NEAR(lines[8].vertices.distance(lines[9].vertices), 0.0f, 1e-4f)
        << "the closing line has no length";

    node->clear();
    node->drawCircle(Vec2(0, 0), 10.0f, 0.0f, 4, true, 2.0f, 1.0f, Color4F::RED);
    ASSERT_EQ(node->getLineVertexCount(), 12);
    expectVertex(lines[0], Vec2(20, 0), Vec2(0, 0), "scaled along x");
    expectVertex(lines[9], Vec2(0, 0), Vec2(0, 0), "rim to centre");
    expectVertex(lines[11], Vec2(20, 0), Vec2(0, 0), "centre back to the first rim point");

    node->clear();
    node->drawQuadBezier(Vec2(0, 0), Vec2(5, 10), Vec2(10, 0), 4, Color4F::RED);
    ASSERT_EQ(node->getLineVertexCount(), 8);
    // The curve sampled at t = 0, 1/4, 1/2, 3/4 and 1. At 1/4, x = 2 * 0.75 * 0.25 * 5 + 0.0625 *
    // 10 = 2.5 and y = 2 * 0.75 * 0.25 * 10 = 3.75.
    const Vec2 curve[] = {{0, 0}, {2.5f, 3.75f}, {5, 5}, {7.5f, 3.75f}, {10, 0}};
    // Line i uses vertices 2i and 2i + 1, so an inner curve point is stored twice, as the end of
    // one line and the start of the next.
    for (int i = 0; i < 4; ++i) {
        expectVertex(lines[2 * i], curve[i], Vec2(0, 0), "segment start");
        expectVertex(lines[2 * i + 1], curve[i + 1], Vec2(0, 0), "segment end");
    }

    node->clear();
    node->drawCubicBezier(Vec2(0, 0), Vec2(0, 10), Vec2(10, 10), Vec2(10, 0), 2, Color4F::RED);
    ASSERT_EQ(node->getLineVertexCount(), 4);
    // Vertex 1 ends the first of two segments, so it is the sample at t = 1/2. Both control points
    // weigh 3/8 there: y = 0.375 * 10 + 0.375 * 10 = 7.5.
    expectVertex(lines[1], Vec2(5, 7.5f), Vec2(0, 0), "the middle of a symmetric arch");
    expectVertex(lines[3], Vec2(10, 0), Vec2(0, 0), "ends on the destination");

    node->clear();
    const Vec2 poly[] = {{0, 0}, {1, 0}, {1, 1}};
    // From here the shapes pile up without a clear(), so each count includes the ones before: two
    // open sides make 4 vertices, three closed sides add 6 to reach 10, and the four sides of the
    // rectangle add 8 to reach 18. The rectangle starts at vertex 10, which makes vertex 13 the
    // end of its second side.
    node->drawPoly(poly, 3, false, Color4F::RED);
    EXPECT_EQ(node->getLineVertexCount(), 4);
    node->drawPoly(poly, 3, true, Color4F::RED);
    EXPECT_EQ(node->getLineVertexCount(), 10);
    node->drawRect(Vec2(0, 0), Vec2(4, 3), Color4F::RED);
    ASSERT_EQ(node->getLineVertexCount(), 18);
    expectVertex(lines[13], Vec2(4, 3), Vec2(0, 0), "second side ends at the far corner");
}

TEST_F(DrawNodeTest, CardinalSplineSamplesEachPieceInTurn)
{
    DrawNode* node = DrawNode::create();
    const std::vector<Vec2> controls = {{0, 0}, {10, 20}, {30, 10}, {40, 40}};
    engine::PointArray* points = engine::PointArray::create(4);
    for (const Vec2& point : controls)
        points->addControlPoint(point);
    // Six segments need seven samples, and the open polyline through them has 12 vertices. The
    // expected values put sample i at 4 * i / 6, the whole part being the piece and the rest the
    // place within it. Sample 2 gives 1.33, a third into piece 1; sample 3 gives 2.0, exactly on
    // control point 2.
    node->drawCatmullRom(points, 6, Color4F::RED);
    ASSERT_EQ(node->getLineVertexCount(), 12);
    const engine::Vertex2D* lines = node->getLineVertices();
    // Sample i is the start of line i (and the end of line i - 1).
    expectVertex(lines[0], controls[0], Vec2(0, 0), "piece 0 at 0");
    expectVertex(lines[6], controls[2], Vec2(0, 0), "piece 2 at 0");
    expectVertex(lines[11], controls[3], Vec2(0, 0), "the last piece runs to the last point");
    for (int i = 1; i < 6; ++i)
        EXPECT_EQ(lines[2 * i - 1].vertices, lines[2 * i].vertices) << "an open polyline";
    // Piece 1 at a third, with tension 0.5: between the second and third control points.
    const Vec2 expected =
        engine::cardinalSplineAt(controls[0], controls[1], controls[2], controls[3], 0.5f, 1.0f / 3.0f);
    // The expected point comes from the same spline function the actions use, so this pins down
    // which piece, fraction and tension the node picks and not the spline formula itself. The
    // tolerance is wider than elsewhere because the fraction is the result of several float
    // divisions.
    EXPECT_NEAR(lines[4].vertices.x, expected.x, 1e-3f);
    EXPECT_NEAR(lines[4].vertices.y, expected.y, 1e-3f);

    node->clear();
    node->drawCardinalSpline(points, 1.0f, 4, Color4F::RED);
    EXPECT_EQ(node->getLineVertexCount(), 8);
    // Without a point array the call adds nothing and the eight vertices already there stay.
    node->drawCardinalSpline(nullptr, 1.0f, 4, Color4F::RED);
    EXPECT_EQ(node->getLineVertexCount(), 8);
}

// A segment count whose vertices the buffers could never hold (the 2^32 - 1 a script's 2^53
// becomes) draws nothing: no count wraps to a small allocation written past, none asks for
// memory that is never there.
TEST_F(DrawNodeTest, CurvesOfMoreSegmentsThanTheBuffersHoldDrawNothing)
{
    DrawNode* node = DrawNode::create();
    engine::PointArray* points = engine::PointArray::create(2);
    points->addControlPoint(Vec2(0, 0));
    points->addControlPoint(Vec2(10, 10));
    // The two counts overflow 32-bit arithmetic at different steps. 4294967295 + 1 wraps to 0 as
    // soon as the closing point is added, while 2147483648 survives that and wraps when doubled
    // for two vertices a line. A limit tested after either step would miss one of them.
    for (unsigned int segments : {4294967295u, 2147483648u}) {
        node->drawCircle(Vec2(0, 0), 10.0f, 0.0f, segments, true, Color4F::RED);
        node->drawSolidCircle(Vec2(0, 0), 10.0f, 0.0f, segments, Color4F::RED);
        node->drawQuadBezier(Vec2(0, 0), Vec2(5, 10), Vec2(10, 0), segments, Color4F::RED);
        node->drawCubicBezier(Vec2(0, 0), Vec2(0, 10), Vec2(10, 10), Vec2(10, 0), segments, Color4F::RED);
        node->drawCardinalSpline(points, 0.5f, segments, Color4F::RED);
        node->drawCatmullRom(points, segments, Color4F::RED);
    }
    // Both buffers are checked because the solid circle fills the triangle buffer and the other
    // shapes the line buffer.
    EXPECT_EQ(node->getLineVertexCount(), 0);
    EXPECT_EQ(node->getTriangleVertexCount(), 0);
    node->drawQuadBezier(Vec2(0, 0), Vec2(5, 10), Vec2(10, 0), 4, Color4F::RED);
    EXPECT_EQ(node->getLineVertexCount(), 8) << "a curve of a few segments still draws";
}

TEST_F(DrawNodeTest, TriangleShapesAddTheirVertices)
{
    DrawNode* node = DrawNode::create();
    ASSERT_NE(node, nullptr);
    const engine::Vertex2D* tris = nullptr;

    // The direction is (6, 8) / 10 = (0.6, 0.8), and half the width is 0.5. The first cap corner
    // lies 0.5 further along it and 0.5 to its right: (7, 10) + (0.3, 0.4) + (0.4, -0.3) = (7.7,
    // 10.1). Its texture coordinate is the same offset in units of the half width, (1.4, 0.2).
    // That is longer than 1, so the corner falls outside the rounded cap, while the body corner
    // (0.8, -0.6) has length 1 and sits on the edge.
    node->drawSegment(Vec2(1, 2), Vec2(7, 10), 0.5f, Color4F::RED);
    ASSERT_EQ(node->getTriangleVertexCount(), 18);
    // Fetched again after each shape, so the checks do not depend on the buffer staying in place.
    tris = node->getTriangleVertices();
    expectVertex(tris[0], Vec2(7.7f, 10.1f), Vec2(1.4f, 0.2f), "the first cap corner");
    expectVertex(tris[7], Vec2(1.4f, 1.7f), Vec2(0.8f, -0.6f), "a body corner at the start");

    node->clear();
    node->drawDot(Vec2(5, 5), 2.0f, Color4F::RED);
    // A dot is a square of two triangles reaching one radius from the centre each way: (5, 5) and
    // 2 give corners at 3 and 7. The texture coordinates run from -1 to 1 across it, so a length
    // above 1 marks what lies outside the disc.
    ASSERT_EQ(node->getTriangleVertexCount(), 6);
    tris = node->getTriangleVertices();
    expectVertex(tris[1], Vec2(3, 7), Vec2(-1, 1), "top-left corner of the square");
    expectVertex(tris[5], Vec2(7, 3), Vec2(1, -1), "bottom-right corner of the square");

    node->clear();
    const Vec2 square[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    // The fill is a fan of 4 - 2 = 2 triangles, 6 vertices, and each of the four sides adds an
    // outline strip of two triangles, 24 more. The border width is laid off on both sides of the
    // edge, so a width of 1 moves the corner (0, 0) to (-1, -1) outside and (1, 1) inside.
    node->drawPolygon(square, 4, Color4F::BLUE, 1.0f, Color4F::WHITE);
    ASSERT_EQ(node->getTriangleVertexCount(), 30);
    tris = node->getTriangleVertices();
    expectVertex(tris[0], Vec2(0, 0), Vec2(0, 0), "fan from the first point");
    expectVertex(tris[6], Vec2(-1, -1), Vec2(0, -1), "outline outside the first point");
    expectVertex(tris[10], Vec2(1, 1), Vec2(0, 1), "outline inside the first point");
    expectVertex(tris[7], Vec2(11, -1), Vec2(0, -1), "outline outside the second point");
    EXPECT_EQ(tris[0].colors, engine::Color4B(0, 0, 255, 255));
    EXPECT_EQ(tris[6].colors, engine::Color4B(255, 255, 255, 255));

    node->clear();
    // The border's alpha alone decides whether there is an outline: its width is still 1 and its
    // colour white. The fill is kept although its own alpha is 0.
    node->drawPolygon(square, 4, Color4F(0, 0, 0, 0), 1.0f, Color4F(1, 1, 1, 0));
    EXPECT_EQ(node->getTriangleVertexCount(), 6) << "a transparent border adds no outline; the fill stays";

    node->clear();
    node->drawPolygon(square, 2, Color4F::BLUE, 1.0f, Color4F::WHITE);
    node->drawSolidCircle(Vec2(0, 0), 5.0f, 0.0f, 2, Color4F::BLUE);
    EXPECT_EQ(node->getTriangleVertexCount(), 0) << "fewer than three points add nothing";

    // An eight-sided fan has 8 - 2 = 6 triangles, 18 vertices. The rectangle then adds 6 and the
    // triangle 3, which makes 27.
    node->drawSolidCircle(Vec2(0, 0), 5.0f, 0.0f, 8, Color4F::BLUE);
    EXPECT_EQ(node->getTriangleVertexCount(), 18);
    node->drawSolidRect(Vec2(0, 0), Vec2(2, 2), Color4F::BLUE);
    node->drawTriangle(Vec2(0, 0), Vec2(1, 0), Vec2(0, 1), Color4F::BLUE);
    EXPECT_EQ(node->getTriangleVertexCount(), 27);
}

TEST_F(DrawNodeTest, PointsColoursAndLineWidth)
{
    // The width given here is the node's default. clear() goes back to it, which is why the 5 set
    // further down reads as 2 afterwards.
    DrawNode* node = DrawNode::create(2);
    ASSERT_NE(node, nullptr);
    node->drawPoint(Vec2(3, 4), 6.0f, Color4F(0.3f, 1.0f, 0.0f, 0.5f));
    const Vec2 points[] = {{1, 1}, {2, 2}};
    node->drawPoints(points, 2, Color4F::RED);
    ASSERT_EQ(node->getPointVertexCount(), 3);
    const engine::Vertex2D* p = node->getPointVertices();
    expectVertex(p[0], Vec2(3, 4), Vec2(6, 0), "the point size rides in the first coordinate");
    expectVertex(p[2], Vec2(2, 2), Vec2(1, 0), "size 1 by default");
    // 0.3 * 255 = 76.5 and 0.5 * 255 = 127.5, both cut down, not rounded up to 77 and 128.
    EXPECT_EQ(p[0].colors, engine::Color4B(76, 255, 0, 127)) << "channels are truncated";

    node->setLineWidth(5);
    EXPECT_EQ(node->getLineWidth(), 5.0f);
    node->clear();
    EXPECT_EQ(node->getLineWidth(), 2.0f);
    EXPECT_EQ(node->getPointVertexCount(), 0);

    // Far past the first reservation: the buffer grows and keeps what it had.
    node->drawDot(Vec2(1, 1), 1.0f, Color4F::RED);
    for (int i = 0; i < 200; ++i)
        node->drawDot(Vec2(static_cast<float>(i), 0), 1.0f, Color4F::BLUE);
    // 201 dots of 6 vertices each. The pointer is fetched only after the last dot, since growth
    // may move the buffer.
    ASSERT_EQ(node->getTriangleVertexCount(), 1206);
    expectVertex(node->getTriangleVertices()[0], Vec2(0, 0), Vec2(-1, -1), "the first dot survives growth");
}

TEST_F(DrawNodeTest, FilledShapesLandOnTheirPixels)
{
    DrawNode* node = DrawNode::create();
    ASSERT_NE(node, nullptr);
    node->drawDot(Vec2(100, 100), 20.0f, Color4F::RED);
    node->drawSegment(Vec2(200, 50), Vec2(300, 50), 5.0f, Color4F::GREEN);
    const Vec2 square[] = {{50, 200}, {100, 200}, {100, 250}, {50, 250}};
    node->drawPolygon(square, 4, Color4F::BLUE, 2.0f, Color4F::WHITE);
    node->drawSolidCircle(Vec2(400, 100), 30.0f, 0.0f, 32, Color4F(1, 1, 0, 1));
    node->drawTriangle(Vec2(300, 200), Vec2(360, 200), Vec2(300, 260), Color4F(0, 1, 1, 1));

    // The counters are reset right before the draw so that only this node's batches are counted.
    // The five shapes share the triangle buffer.
    renderer()->clearDrawStats();
    drawTree(node);
    EXPECT_EQ(renderer()->getDrawnBatches(), 1) << "all triangles in one call";

    struct Probe {
        const char* what;
        int x, y;
        Pixel expected;
    };
    const Pixel yellow{255, 255, 0, 255};
    const Pixel cyan{0, 255, 255, 255};
    // Probes sit on both sides of each edge, judged at pixel centres. For the dot, (117, 117) is
    // 17.5 * 1.41 = 24.7 from the centre, past the radius of 20 but inside the square. The border
    // of width 2 around x = 50 covers 48 to 52, so 48 and 51 are white and 46 is black. Past the
    // hypotenuse, 40.5 + 40.5 exceeds 60.
    const Probe probes[] = {
        {"dot centre", 100, 100, drawtest::kRed},
        {"dot, inside the disc", 117, 100, drawtest::kRed},
        {"dot, square corner outside the disc", 117, 117, kBlack},
        {"segment body", 250, 50, drawtest::kGreen},
        {"segment, beyond half its width", 250, 57, kBlack},
        {"segment cap past the end", 303, 50, drawtest::kGreen},
        {"segment cap, rounded corner", 304, 54, kBlack},
        {"polygon fill", 75, 225, drawtest::kBlue},
        {"polygon border, inner half", 51, 225, drawtest::kWhite},
        {"polygon border, outer half", 48, 225, drawtest::kWhite},
        {"outside the border", 46, 225, kBlack},
        {"mitred border corner", 48, 198, drawtest::kWhite},
        {"solid circle", 400, 125, yellow},
        {"outside the solid circle", 400, 133, kBlack},
        {"triangle", 310, 210, cyan},
        {"beyond the hypotenuse", 340, 240, kBlack},
    };
    for (const Probe& probe : probes)
        EXPECT_TRUE(pixelNear(readPixel(probe.x, probe.y), probe.expected)) << probe.what;
}

TEST_F(DrawNodeTest, LinesPointsAndCurvesLandOnTheirPixels)
{
    DrawNode* node = DrawNode::create(1);
    ASSERT_NE(node, nullptr);
    // Horizontal and vertical lines are given at half coordinates, which are pixel centres, so
    // they do not straddle two rows or columns. The node's position moves the shapes 5 to the
    // right when it is drawn, and the probes below allow for that: the rectangle's right side goes
    // from 60.5 to 65.5.
    node->drawLine(Vec2(10, 300.5f), Vec2(200, 300.5f), Color4F::RED);
    node->drawRect(Vec2(20.5f, 20.5f), Vec2(60.5f, 40.5f), Color4F::GREEN);
    node->drawQuadBezier(Vec2(300, 200), Vec2(350, 260), Vec2(400, 200), 20, Color4F::BLUE);
    node->drawPoint(Vec2(420.5f, 290.5f), 5.0f, Color4F::WHITE);
    node->setPosition(Vec2(5, 0));

    renderer()->clearDrawStats();
    drawTree(node);
    // The line, the rectangle and the curve share the line buffer and go out together.
    EXPECT_EQ(renderer()->getDrawnBatches(), 2) << "one call for the points, one for the lines";

    EXPECT_TRUE(colourAround(100, 300, drawtest::kRed));
    EXPECT_TRUE(pixelNear(readPixel(100, 305), kBlack));
    EXPECT_TRUE(colourAround(25 + 20, 20, drawtest::kGreen)) << "bottom side, moved with the node";
    EXPECT_TRUE(colourAround(65, 30, drawtest::kGreen)) << "right side";
    EXPECT_TRUE(pixelNear(readPixel(45, 30), kBlack)) << "a rectangle outline is not filled";
    // The curve's apex: half-way between the ends, half-way up to the control point.
    EXPECT_TRUE(colourAround(355, 230, drawtest::kBlue));
    EXPECT_TRUE(pixelNear(readPixel(355, 240), kBlack));
    // Moved by 5, the point is centred on (425.5, 290.5) and covers x from 423 to 428.
    EXPECT_TRUE(pixelNear(readPixel(426, 291), drawtest::kWhite)) << "a 5-pixel point";
    EXPECT_TRUE(pixelNear(readPixel(430, 291), kBlack));
}

TEST_F(DrawNodeTest, DrawsTheSameWithAndWithoutVertexArrays)
{
    for (bool arrays : {false, true}) {
        SCOPED_TRACE(arrays ? "vertex array objects" : "plain buffers");
        // Set before the node is made, so its buffers are created, filled and drawn in one mode
        // throughout.
        engine::GL::setVertexArrayObjectsDisabled(!arrays);
        DrawNode* node = DrawNode::create();
        ASSERT_NE(node, nullptr);
        node->drawDot(Vec2(60, 60), 10.0f, Color4F::GREEN);
        // The target still holds what the previous pass drew, and without this clear a node that
        // draws nothing could pass on the old pixels.
        renderertest::clearTo(0, 0, 0, 1);
        drawTree(node);
        EXPECT_TRUE(pixelNear(readPixel(60, 60), drawtest::kGreen));
        // Shapes added after a draw reach the GL buffer at the next one.
        node->drawDot(Vec2(120, 60), 10.0f, Color4F::RED);
        drawTree(node);
        EXPECT_TRUE(pixelNear(readPixel(120, 60), drawtest::kRed));
        node->clear();
        renderertest::clearTo(0, 0, 0, 1);
        renderer()->clearDrawStats();
        drawTree(node);
        EXPECT_EQ(renderer()->getDrawnBatches(), 0) << "empty buffers queue nothing";
        EXPECT_TRUE(pixelNear(readPixel(60, 60), kBlack));
        // Nothing but the autorelease pool holds the node, so draining it here destroys the node
        // while the mode it was built under is still set.
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
    }
    // The switch is global and outlives the test, so it is left with vertex arrays enabled for the
    // tests that follow.
    engine::GL::setVertexArrayObjectsDisabled(false);
}

} // namespace
