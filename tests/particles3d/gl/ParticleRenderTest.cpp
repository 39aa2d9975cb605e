// The renders on screen: each frame of a 2x2 atlas shows its own quad cell, with 32-bit indices
// and with the split 16-bit draws; more quads, boxes and spheres than 16-bit indices reach in one
// draw all show; a full script draws; hostile atlas values are refused with one line.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "ParticleGLTestSupport.h"
#include "particles3d/PUParticle3DShapeRenders.h"

using namespace engine;
using namespace particletest;
using model3dtest::pixelNear;

namespace {

using QuadRenderTest = ParticleGLTest;

TEST_F(QuadRenderTest, EachFrameShowsItsAtlasCellWithEitherIndexWidthKeepsSingletons)
{
    // Frame 0 is the atlas's top left cell, frames counting along a row, then down.
    const Pixel expected[4] = {kRed, kGreen, kBlue, kWhite};
    for (bool narrow : {false, true}) {
        forceParticleRender16BitIndices(narrow);
        for (int frame = 0; frame < 4; ++frame)
            EXPECT_TRUE(pixelNear(centreOf("frame" + std::to_string(frame) + ".pu"), expected[frame]))
                << "frame " << frame << (narrow ? ", 16-bit" : ", 32-bit");
    }
}

TEST_F(QuadRenderTest, MoreQuadsThanOneNarrowDrawReachAllShow)
{
    // 20,000 quads, the first 16,384 out of view: one draw of 16-bit indices would wrap the
    // rest onto those and leave the middle dark.
    for (bool narrow : {false, true}) {
        forceParticleRender16BitIndices(narrow);
        PUParticleSystem3D* shown = nullptr;
        EXPECT_TRUE(pixelNear(centreOf("many_quads.pu", &shown), kWhite)) << (narrow ? "16-bit" : "32-bit");
    }
}

TEST_F(QuadRenderTest, BoxesAndSpheresDrawOneShapePerParticle)
{
    // Four shapes on a row at x = -6, -2, 2 and 6, 1.5 wide, after thousands out of view: more
    // than one draw of 16-bit indices reaches.
    const int columns[4] = {74, 185, 295, 406};
    for (const char* script : {"boxes.pu", "spheres.pu"}) {
        for (bool narrow : {false, true}) {
            forceParticleRender16BitIndices(narrow);
            Pixel shapes[4]{};
            Pixel gap{};
            show(script, [&]() {
                for (int i = 0; i < 4; ++i)
                    shapes[i] = test::readPixel(columns[i], 160);
                gap = centre();
            });
            for (int i = 0; i < 4; ++i)
                EXPECT_GT(std::max({shapes[i][0], shapes[i][1], shapes[i][2]}), 100)
                    << script << " shape " << i << (narrow ? ", 16-bit" : ", 32-bit");
            EXPECT_TRUE(pixelNear(gap, Pixel{0, 0, 0, 255})) << script;
        }
    }
}

TEST_F(QuadRenderTest, AQuadSpansItsParticlesSize)
{
    // The particles of the frame scripts are 4 on a side.
    float across = 0;
    float high = 0;
    PUParticleSystem3D* shown = nullptr;
    show(
        "frame0.pu",
        [&]() {
            auto* quad = dynamic_cast<PUParticle3DQuadRender*>(techniqueOf(shown)->getRender());
            ASSERT_TRUE(quad && quad->vertices.size() >= 4);
            across = quad->vertices[0].position.distance(quad->vertices[1].position);
            high = quad->vertices[0].position.distance(quad->vertices[2].position);
        },
        &shown);
    EXPECT_FLOAT_EQ(across, 4);
    EXPECT_FLOAT_EQ(high, 4);
}

TEST_F(QuadRenderTest, ASphereTurnsWithItsParticle)
{
    // A quarter turn about z carries each point (x, y, z) of the unit sphere to (-y, x, z); the
    // sphere is 2 wide (radius 1) at (1, 0, 0).
    std::vector<std::pair<Vec3, Vec3>> pairs;
    PUParticleSystem3D* shown = nullptr;
    show(
        "turned_sphere.pu",
        [&]() {
            auto* sphere = dynamic_cast<PUSphereRender*>(techniqueOf(shown)->getRender());
            ASSERT_TRUE(sphere);
            // The first sphere of the template and of the drawn vertices are the one particle's.
            const size_t count = std::min(sphere->vertices.size(), sphere->sphereTemplate.size());
            for (size_t v = 0; v < count; v += 37)
                pairs.emplace_back(sphere->sphereTemplate[v].position, sphere->vertices[v].position);
        },
        &shown);
    ASSERT_GT(pairs.size(), 3u);
    for (const auto& [unit, placed] : pairs) {
        const Vec3 want(1 - unit.y, unit.x, unit.z);
        EXPECT_NEAR(placed.x, want.x, 1e-4f);
        EXPECT_NEAR(placed.y, want.y, 1e-4f);
        EXPECT_NEAR(placed.z, want.z, 1e-4f);
    }
}

TEST_F(QuadRenderTest, HostileAtlasValuesAreRefusedOrWrapped)
{
    test::LogCapture capture;
    // Rows and columns of 0 are refused (the 2x2 atlas stays): frame 1 shows the top right cell.
    EXPECT_TRUE(pixelNear(centreOf("zero_rows.pu"), kGreen));
    EXPECT_EQ(capture.lineCount(), 1);
    // Frame 6 of a 2x2 atlas wraps to cell 2.
    EXPECT_TRUE(pixelNear(centreOf("past_cells.pu"), kBlue));
}

TEST_F(QuadRenderTest, AFullScriptDrawsEndToEnd)
{
    // The white cell, painted red by the colour affector.
    EXPECT_TRUE(pixelNear(centreOf("full.pu"), kRed));
}

TEST_F(QuadRenderTest, TheMaterialGivesTextureDepthAndBlendToTheDraws)
{
    PUParticleSystem3D* system = PUParticleSystem3D::create(out->path() + "/fx/frame0.pu");
    ASSERT_TRUE(system && system->getChildrenCount() == 1);
    Held held(system);
    auto* quad = dynamic_cast<PUParticle3DQuadRender*>(
        static_cast<PUParticleSystem3D*>(system->getChildren().at(0))->getRender());
    ASSERT_TRUE(quad);
    EXPECT_EQ(quad->texFile, out->path() + "/textures/atlas.png");
    EXPECT_TRUE(quad->texture);
    EXPECT_EQ(quad->renderType, "Billboard");
    // "depth_check off" and "depth_write off" reach the state the draws use.
    EXPECT_FALSE(quad->depthTest);
    EXPECT_FALSE(quad->meshStateBlock->isDepthTestEnabled());
    EXPECT_FALSE(quad->meshStateBlock->isDepthWriteEnabled());
}

TEST(QuadRenderCells, CellsOfTheAtlas)
{
    PUParticle3DQuadRender* render = PUParticle3DQuadRender::create();
    ASSERT_TRUE(render);
    render->setTextureCoordsRows(2);
    render->setTextureCoordsColumns(2);
    const struct {
        uint16_t frame;
        Vec2 bottomLeft;
    } cases[] = {{0, Vec2(0, 0.5f)},
                 {1, Vec2(0.5f, 0.5f)},
                 {2, Vec2(0, 0)},
                 {3, Vec2(0.5f, 0)},
                 {5, Vec2(0.5f, 0.5f)}};
    for (const auto& c : cases) {
        PUParticle3D particle;
        particle.textureFrame = c.frame;
        render->determineUVCoords(&particle);
        EXPECT_EQ(particle.uvBottomLeft, c.bottomLeft) << c.frame;
        EXPECT_EQ(particle.uvTopRight, c.bottomLeft + Vec2(0.5f, 0.5f)) << c.frame;
    }
    render->setTextureCoordsRows(0);
    EXPECT_EQ(render->textureCoordsRows, 2);
    EXPECT_FLOAT_EQ(render->textureCoordsRowStep, 0.5f);
    render->setType(PUParticle3DQuadRender::PERPENDICULAR_COMMON);
    EXPECT_FALSE(render->meshStateBlock->isCullFaceEnabled());
    render->setType(PUParticle3DQuadRender::POINT);
    EXPECT_TRUE(render->meshStateBlock->isCullFaceEnabled());
}

} // namespace
