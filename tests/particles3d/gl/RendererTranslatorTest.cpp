// The renderer objects of a script: the billboard keywords, the texture path beside the script's
// folder, the material's depth and blend reaching the draw state, unknown render names, copies.
#include <gtest/gtest.h>

#include <string>

#include "3d/gl/Model3DTestSupport.h"
#include "particles3d/PUChainRenders.h"
#include "particles3d/PUParticle3DModelRender.h"
#include "particles3d/PUParticle3DQuadRender.h"
#include "particles3d/PUParticleSystem3D.h"
#include "particles3d/PURendererTranslator.h"

using namespace engine;

namespace {

// Wraps a renderer block in a script of one system and one technique, loads it and holds the
// result until the next script replaces it or the test ends.
class RendererTranslatorTest : public model3dtest::Model3DGLTest {
protected:
    // The body goes between the technique's braces as it is, so it must bring its own indentation
    // and closing newline. The pointer returned is the system's first child, and null means the
    // script gave no system or no technique. A second call replaces the held system, so pointers
    // taken from the first should not be used after it.
    PUParticleSystem3D* techniqueOf(const std::string& body)
    {
        // Static, so the count runs on across tests and calls: fx/r0.pu, then fx/r1.pu. Two
        // scripts loaded in one test therefore never share a file.
        static int serial = 0;
        const std::string path = dir.write("fx/r" + std::to_string(serial++) + ".pu",
                                           "system s\n{\n    technique t\n    {\n" + body + "    }\n}\n");
        system = PUParticleSystem3D::create(path);
        if (!system || system->getChildrenCount() == 0)
            return nullptr;
        // Reached once the new system is known to have a child. Assigning here drops the hold on
        // the script loaded before.
        held = std::make_unique<model3dtest::Held>(system);
        return dynamic_cast<PUParticleSystem3D*>(system->getChildren().at(0));
    }
    void TearDown() override
    {
        // Members of a fixture are destroyed after TearDown returns. Without this reset the system
        // would still be held while the base class tears down what it set up.
        held.reset();
        model3dtest::Model3DGLTest::TearDown();
    }

    test::TempDir dir;
    PUParticleSystem3D* system = nullptr;
    std::unique_ptr<model3dtest::Held> held;
};

TEST(RendererTexturePath, TexturesBesideTheScriptsFolder)
{
    // The script's file name and its own folder give way to "textures": /a/b/c/fire.pu loses
    // c/fire.pu and keeps /a/b. With nothing above the folder, or no folder at all, the result is
    // a relative textures/flare.png.
    const struct {
        const char* script;
        const char* expected;
    } cases[] = {
        {"media/scripts/fire.pu", "media/textures/flare.png"},
        {"fire.pu", "textures/flare.png"},
        {"scripts/fire.pu", "textures/flare.png"},
        {"/a/b/c/fire.pu", "/a/b/textures/flare.png"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PURendererTranslator::texturePathFor(c.script, "flare.png"), c.expected) << c.script;
}

TEST_F(RendererTranslatorTest, BillboardKeywordsTranslate)
{
    // Two keywords come twice on purpose: billboard_origin with two good values, and
    // billboard_type with a good value followed by an unknown one.
    PUParticleSystem3D* t = techniqueOf(R"(        renderer Billboard
        {
            billboard_type oriented_self
            billboard_origin middle
            billboard_origin bottom_right
            billboard_rotation_type vertex
            common_direction 1 0 0
            common_up_vector 0 0 1
            texture_coords_rows 4
            texture_coords_columns 2
            billboard_type sideways
        }
)");
    ASSERT_TRUE(t);
    auto* quad = dynamic_cast<PUParticle3DQuadRender*>(t->getRender());
    ASSERT_TRUE(quad);
    // The later "sideways" is no known type and must leave the earlier value standing.
    EXPECT_EQ(quad->type, PUParticle3DQuadRender::ORIENTED_SELF);
    // Of two valid values the last one wins.
    EXPECT_EQ(quad->origin, PUParticle3DQuadRender::BOTTOM_RIGHT);
    EXPECT_EQ(quad->rotateType, PUParticle3DQuadRender::VERTEX);
    EXPECT_EQ(quad->commonDirection, Vec3(1, 0, 0));
    EXPECT_EQ(quad->commonUpVector, Vec3(0, 0, 1));
    EXPECT_EQ(quad->textureCoordsRows, 4);
    // The step is derived from the count: 2 columns give 1 / 2 = 0.5 of the texture's width.
    EXPECT_FLOAT_EQ(quad->textureCoordsColStep, 0.5f);
    // No material: no texture, no render type, the default depth settings.
    EXPECT_EQ(quad->texFile, "");
    EXPECT_EQ(quad->renderType, "");
    EXPECT_TRUE(quad->depthTest);
    EXPECT_FALSE(quad->depthWrite);

    PUParticle3DQuadRender* copy = quad->clone();
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->type, quad->type);
    EXPECT_EQ(copy->origin, quad->origin);
    EXPECT_EQ(copy->rotateType, quad->rotateType);
    EXPECT_EQ(copy->commonUpVector, quad->commonUpVector);
    EXPECT_EQ(copy->textureCoordsRows, 4);
    // The derived step must come along with the count: 4 rows give 0.25. A copy with the count
    // alone would cut the wrong cells.
    EXPECT_FLOAT_EQ(copy->textureCoordsRowStep, 0.25f);
}

TEST_F(RendererTranslatorTest, BeamRibbonTrailAndEntityKeywordsTranslate)
{
    PUParticleSystem3D* t = techniqueOf(R"(        renderer Beam
        {
            update_interval 0.25
            beam_deviation 7
            number_of_segments 3
            beam_jump_segments true
            beam_texcoord_direction tcd_u
            beam_texcoord_direction sideways
            use_vertex_colours true
            beam_max_elements 12
        }
)");
    ASSERT_TRUE(t);
    auto* beam = dynamic_cast<PUBeamRender*>(t->getRender());
    ASSERT_TRUE(beam);
    EXPECT_FLOAT_EQ(beam->updateInterval, 0.25f);
    EXPECT_FLOAT_EQ(beam->deviation, 7.0f);
    EXPECT_EQ(beam->numberOfSegments, 3u);
    EXPECT_TRUE(beam->jump);
    // As with the billboard type, the unknown word after tcd_u changes nothing.
    EXPECT_EQ(beam->texCoordDirection, PUBillboardChain::TCD_U);
    EXPECT_TRUE(beam->useVertexColours);
    EXPECT_EQ(beam->maxChainElements, 12u);
    PUBeamRender* beamCopy = beam->clone();
    ASSERT_TRUE(beamCopy);
    EXPECT_EQ(beamCopy->numberOfSegments, 3u);
    EXPECT_EQ(beamCopy->texCoordDirection, PUBillboardChain::TCD_U);

    t = techniqueOf(R"(        renderer RibbonTrail
        {
            ribbontrail_vertex_colours false
            ribbontrail_max_elements 7
            ribbontrail_length 30
            ribbontrail_width 2
            ribbontrail_random_initial_colour false
            ribbontrail_initial_colour 1 0 0
            ribbontrail_colour_change 0.1 0.2 0.3 0.4
        }
)");
    ASSERT_TRUE(t);
    auto* ribbon = dynamic_cast<PURibbonTrailRender*>(t->getRender());
    ASSERT_TRUE(ribbon);
    EXPECT_FALSE(ribbon->useVertexColours);
    EXPECT_EQ(ribbon->maxChainElements, 7u);
    // Apart from the value, a flag tells that the script gave a length; the width has one too.
    EXPECT_TRUE(ribbon->lengthSet);
    EXPECT_FLOAT_EQ(ribbon->trailLength, 30.0f);
    EXPECT_TRUE(ribbon->widthSet);
    EXPECT_FLOAT_EQ(ribbon->trailWidth, 2.0f);
    EXPECT_FALSE(ribbon->randomInitialColour);
    // Three numbers: alpha 0.
    EXPECT_EQ(ribbon->initialColour, Vec4(1, 0, 0, 0));
    EXPECT_EQ(ribbon->colourChange, Vec4(0.1f, 0.2f, 0.3f, 0.4f));

    t = techniqueOf("        renderer Entity\n        {\n            mesh_name a.b.mesh\n        }\n");
    ASSERT_TRUE(t);
    auto* model = dynamic_cast<PUParticle3DModelRender*>(t->getRender());
    ASSERT_TRUE(model);
    // Just the last suffix is swapped for c3b, so the dot inside the name survives.
    EXPECT_EQ(model->modelFile, "a.b.c3b");
    // Without a model name there is nothing to draw.
    t = techniqueOf("        renderer Entity\n        {\n        }\n");
    // The technique itself still loads; it is merely left without a render.
    ASSERT_TRUE(t);
    EXPECT_EQ(t->getRender(), nullptr);
}

TEST_F(RendererTranslatorTest, UnknownRenderNamesInstallNothing)
{
    // The block is well formed and just its name is unknown, so the technique must survive while
    // no render is installed.
    PUParticleSystem3D* t = techniqueOf("        renderer Light\n        {\n        }\n");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->getRender(), nullptr);
}

} // namespace
