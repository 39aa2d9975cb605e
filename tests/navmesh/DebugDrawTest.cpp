// The navigation debug drawer's recording: primitives, dropped vertices, colours and the 16-bit
// limit of a frame. Its pixels are checked with the navigation mesh (NavMeshSceneTest).
#include <gtest/gtest.h>

#include "GLTestFixture.h"
#include "TestSupport.h"
#include "navmesh/NavMeshDebugDraw.h"

namespace {

using engine::NavMeshDebugDraw;

class DebugDrawTest : public test::GLTestFixture {};

// A primitive's start and end index the shared vertex list, with end one past its last vertex: the
// two kept vertices of the lines give 0 and 2.
TEST_F(DebugDrawTest, RecordsPrimitivesBetweenBeginAndEnd)
{
    NavMeshDebugDraw dd;
    dd.vertex(0, 0, 0, 0xffffffff); // outside a primitive: dropped
    dd.begin(DU_DRAW_LINES, 3.0f);
    dd.vertex(0, 0, 0, 0xffffffff);
    dd.begin(DU_DRAW_TRIS, 1.0f); // continues the open primitive
    dd.vertex(1, 0, 0, 0xffffffff);
    const float uv[2] = {0, 0};
    const float pos[3] = {2, 0, 0};
    dd.vertex(pos, 0xffffffff, uv); // textured forms record nothing
    dd.end();
    dd.depthMask(false);
    dd.begin(DU_DRAW_QUADS);
    // Turning the mask on before end() tells the two moments apart: the false expected for this
    // primitive can only come from its begin().
    dd.depthMask(true);
    dd.end();
    // Three begin() calls give two primitives, as the nested one opened none. The assertion also
    // guards the indexing below.
    ASSERT_EQ(dd.getPrimitives().size(), 2u);
    EXPECT_EQ(dd.getVertices().size(), 2u);
    const NavMeshDebugDraw::Primitive& lines = *dd.getPrimitives()[0];
    EXPECT_EQ(lines.type, static_cast<GLenum>(GL_LINES));
    EXPECT_FLOAT_EQ(lines.size, 3.0f);
    EXPECT_EQ(lines.start, 0);
    EXPECT_EQ(lines.end, 2);
    EXPECT_TRUE(lines.depthMask) << "depth writing is on until turned off";
    EXPECT_EQ(dd.getPrimitives()[1]->type, 0u) << "quads are recorded with mode 0";
    EXPECT_FALSE(dd.getPrimitives()[1]->depthMask) << "the mask when the primitive began";

    float rgba[4];
    // Red sits in the lowest byte and alpha in the highest, so 0x80ff0000 unpacks to red 0, green
    // 0, blue 255 and alpha 128, each divided by 255.
    NavMeshDebugDraw::getColor(0x80ff0000u, rgba);
    EXPECT_FLOAT_EQ(rgba[0], 0.0f);
    EXPECT_FLOAT_EQ(rgba[1], 0.0f);
    EXPECT_FLOAT_EQ(rgba[2], 1.0f);
    EXPECT_FLOAT_EQ(rgba[3], 128.0f / 255.0f);

    dd.begin(DU_DRAW_POINTS);
    dd.clear();
    EXPECT_TRUE(dd.getVertices().empty());
    EXPECT_TRUE(dd.getPrimitives().empty());
    EXPECT_TRUE(dd.isPrimitiveOpen()) << "an open primitive stays open";
}

TEST_F(DebugDrawTest, AFrameStopsAtTheSixteenBitLimitInsteadOfWrapping)
{
    NavMeshDebugDraw dd;
    test::LogCapture log;
    dd.begin(DU_DRAW_LINES);
    // An index kept in 16 bits would wrap here: vertex 70000 would become 70000 - 65536 = 4464.
    for (int i = 0; i < 70000; ++i)
        dd.vertex(static_cast<float>(i), 0, 0, 0xff0000ff);
    dd.end();
    // A second primitive in the full frame must start and end at the limit, and its dropped vertex
    // must not add a second log line.
    dd.begin(DU_DRAW_LINES);
    dd.vertex(0, 0, 0, 0xff0000ff);
    dd.end();
    EXPECT_EQ(log.lineCount(), 1);
    EXPECT_EQ(dd.getVertices().size(), static_cast<size_t>(NavMeshDebugDraw::kMaxVertices));
    ASSERT_EQ(dd.getPrimitives().size(), 2u);
    EXPECT_EQ(dd.getPrimitives()[0]->end, NavMeshDebugDraw::kMaxVertices);
    EXPECT_EQ(dd.getPrimitives()[1]->start, dd.getPrimitives()[1]->end) << "the later primitive is empty";
}

} // namespace
