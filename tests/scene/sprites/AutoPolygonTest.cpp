// PolygonInfo's ownership and measures, and AutoPolygon's outline, simplification and mesh on
// pictures written by the fixture writer.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "SpritesTestSupport.h"
#include "scene/AutoPolygon.h"

namespace {

using engine::AutoPolygon;
using engine::PolygonInfo;
using engine::PosColorTexVertex;
using engine::Rect;
using engine::Vec2;
using engine::Vec3;

// The protected steps, reachable for their own checks.
class AutoPolygonProbe : public AutoPolygon {
public:
    using AutoPolygon::AutoPolygon;
    using AutoPolygon::rdp;
};

PolygonInfo polyTriangle(const Vec3& a, const Vec3& b, const Vec3& c, int indexCount = 3)
{
    auto* verts = new PosColorTexVertex[3];
    verts[0].vertices = a;
    verts[1].vertices = b;
    verts[2].vertices = c;
    auto* indices = new unsigned short[static_cast<size_t>(indexCount)];
    for (int i = 0; i < indexCount; ++i)
        indices[i] = static_cast<unsigned short>(i % 3);
    engine::TriangleMesh mesh;
    mesh.verts = verts;
    mesh.indices = indices;
    mesh.vertCount = 3;
    mesh.indexCount = indexCount;
    PolygonInfo info;
    info.adoptTriangles(mesh);
    return info;
}

TEST(PolygonInfoTest, AreaIsSignedAndTrianglesCountWholeTriples)
{
    const PolygonInfo ccw = polyTriangle(Vec3(0, 0, 0), Vec3(4, 0, 0), Vec3(0, 3, 0));
    const PolygonInfo cw = polyTriangle(Vec3(0, 0, 0), Vec3(0, 3, 0), Vec3(4, 0, 0));
    EXPECT_FLOAT_EQ(ccw.getArea(), 6.0f);
    EXPECT_FLOAT_EQ(cw.getArea(), -6.0f);
    EXPECT_EQ(polyTriangle(Vec3(0, 0, 0), Vec3(4, 0, 0), Vec3(0, 3, 0), 7).getTrianglesCount(), 2u);
}

TEST(PolygonInfoTest, CopiesOfAQuadViewOwnTheirVertices)
{
    engine::VertexQuad quad;
    quad.tl.vertices = Vec3(0, 10, 0);
    quad.bl.vertices = Vec3(0, 0, 0);
    quad.tr.vertices = Vec3(10, 10, 0);
    quad.br.vertices = Vec3(10, 0, 0);
    PolygonInfo view;
    view.setQuad(&quad);
    EXPECT_FALSE(view.ownsVertices());
    EXPECT_EQ(view.getVertCount(), 4u);
    EXPECT_EQ(view.getTrianglesCount(), 2u);

    PolygonInfo copy;
    copy = view;
    EXPECT_TRUE(copy.ownsVertices());
    quad.bl.vertices = Vec3(-5, -5, 0);
    EXPECT_EQ(copy.triangles.verts[1].vertices, Vec3(0, 0, 0));
    EXPECT_NE(copy.triangles.indices, view.triangles.indices);
    EXPECT_FLOAT_EQ(copy.getArea(), 100.0f);

    const PolygonInfo& same = copy;
    copy = same; // assigning to itself keeps the mesh
    EXPECT_EQ(copy.getVertCount(), 4u);
    EXPECT_FLOAT_EQ(copy.getArea(), 100.0f);
}

TEST(AutoPolygonTest, SimplifyKeepsPointsFartherThanEpsilon)
{
    AutoPolygonProbe probe("");
    const std::vector<Vec2> points = {Vec2(0, 0), Vec2(1, 0.5f), Vec2(2, 0)};
    EXPECT_EQ(probe.rdp(points, 1.0f), (std::vector<Vec2>{Vec2(0, 0), Vec2(2, 0)}));
    EXPECT_EQ(probe.rdp(points, 0.25f), points);
}

TEST(AutoPolygonTest, ReduceHoldsEpsilonBetweenZeroAndHalfTheShorterSide)
{
    // A bump 6 above a straight run; the 16 x 10 rect holds epsilon to at most 5, so even a huge
    // one keeps the bump, and a negative one counts as 0, which drops the points on a straight line.
    AutoPolygon polygon("");
    const std::vector<Vec2> run = {Vec2(0, 0),  Vec2(2, 0),  Vec2(4, 0),  Vec2(6, 0), Vec2(8, 6),
                                   Vec2(10, 0), Vec2(12, 0), Vec2(14, 0), Vec2(16, 0)};
    struct Case {
        float epsilon;
        std::vector<Vec2> kept;
    };
    for (const Case& c : {Case{100.0f, {Vec2(0, 0), Vec2(8, 6), Vec2(16, 0)}},
                          Case{-1.0f, {Vec2(0, 0), Vec2(6, 0), Vec2(8, 6), Vec2(10, 0), Vec2(16, 0)}}}) {
        SCOPED_TRACE(c.epsilon);
        EXPECT_EQ(polygon.reduce(run, Rect(0, 0, 16, 10), c.epsilon), c.kept);
    }
}

TEST(AutoPolygonTest, ShortOutlinesAreReturnedUnreducedWithAMessage)
{
    AutoPolygon polygon("");
    const std::vector<Vec2> five = {Vec2(0, 0), Vec2(4, 0), Vec2(4, 4), Vec2(2, 5), Vec2(0, 4)};
    test::LogCapture log;
    EXPECT_EQ(polygon.reduce(five, Rect(0, 0, 10, 10), 2.0f), five);
    EXPECT_NE(log.take().find("cannot reduce points"), std::string::npos);
}

TEST(AutoPolygonTest, AnOpaqueImageBecomesTwoTrianglesOverItsCorners)
{
    const PolygonInfo info = AutoPolygon::generatePolygon(spritetest::fixture("opaque64.png"));
    ASSERT_EQ(info.getVertCount(), 4u);
    EXPECT_EQ(info.getTrianglesCount(), 2u);
    EXPECT_TRUE(info.rect.equals(Rect(0, 0, 64, 64)));
    EXPECT_FLOAT_EQ(info.getArea(), 64.0f * 64.0f);
    for (unsigned int i = 0; i < info.getVertCount(); ++i) {
        const PosColorTexVertex& v = info.triangles.verts[i];
        SCOPED_TRACE(i);
        EXPECT_TRUE(v.vertices.x == 0.0f || v.vertices.x == 64.0f);
        EXPECT_TRUE(v.vertices.y == 0.0f || v.vertices.y == 64.0f);
        // u to the right, v downward from the top-left corner.
        EXPECT_FLOAT_EQ(v.texCoords.u, v.vertices.x / 64.0f);
        EXPECT_FLOAT_EQ(v.texCoords.v, 1.0f - v.vertices.y / 64.0f);
    }
}

TEST(AutoPolygonTest, ADiscIsCoveredByAMeshInsideTheImage)
{
    const PolygonInfo info = AutoPolygon::generatePolygon(spritetest::fixture("disc64.png"));
    ASSERT_GT(info.getTrianglesCount(), 4u);
    // The outline grown by 2 around a disc of radius 20: between the disc and the grown disc.
    const float pi = 3.14159265f;
    EXPECT_GT(info.getArea(), pi * 20.0f * 20.0f);
    EXPECT_LT(info.getArea(), pi * 23.0f * 23.0f + 40.0f);
    for (unsigned int i = 0; i < info.getVertCount(); ++i) {
        const Vec3& p = info.triangles.verts[i].vertices;
        EXPECT_GE(p.x, 0.0f);
        EXPECT_LE(p.x, 64.0f);
        EXPECT_GE(p.y, 0.0f);
        EXPECT_LE(p.y, 64.0f);
    }
    for (unsigned int t = 0; t < info.getTrianglesCount(); ++t) {
        const unsigned short* idx = info.triangles.indices + t * 3;
        const Vec3& a = info.triangles.verts[idx[0]].vertices;
        const Vec3& b = info.triangles.verts[idx[1]].vertices;
        const Vec3& c = info.triangles.verts[idx[2]].vertices;
        EXPECT_GT((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x), 0.0f) << "triangle " << t;
    }
}

TEST(AutoPolygonTest, AMissingImageGivesAnEmptyMeshAndMessages)
{
    test::LogCapture log;
    const PolygonInfo info = AutoPolygon::generatePolygon(spritetest::fixture("no_such_image.png"));
    EXPECT_EQ(info.getVertCount(), 0u);
    EXPECT_EQ(info.getTrianglesCount(), 0u);
    const std::string text = log.take();
    EXPECT_NE(text.find("cannot reduce points"), std::string::npos);
    EXPECT_NE(text.find("cannot triangulate"), std::string::npos);
    EXPECT_EQ(text.find("RGBA8888"), std::string::npos) << "no image is not an image of another layout";
}

} // namespace
