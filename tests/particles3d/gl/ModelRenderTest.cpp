// The model render on screen: one model per particle, placed and sized by its particle, tinted by
// its colour held to 0..1; a model of no extent along an axis draws at its own size there; a
// missing model hides the render after one try; and the editor's "Particle3D" node shows its
// system.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "3d/Sprite3D.h"
#include "ParticleGLTestSupport.h"
#include "particles3d/PUParticle3DModelRender.h"
#include "particles3d/PURendererTranslator.h"
#include "studio/readers/CSLoader.h"

using namespace engine;
using namespace particletest;
using model3dtest::pixelNear;

namespace {

using ModelRenderTest = ParticleGLTest;

PUParticle3DModelRender* modelRenderOf(PUParticleSystem3D* technique)
{
    return technique ? dynamic_cast<PUParticle3DModelRender*>(technique->getRender()) : nullptr;
}

TEST(ModelRenderNames, MeshNamesSelectTheirBinaryModel)
{
    const struct {
        const char* mesh;
        const char* model;
    } cases[] = {
        {"ship.mesh", "ship.c3b"}, {"a.b.mesh", "a.b.c3b"}, {"plain", "c3b"}, {"dir/x.mesh", "dir/x.c3b"}};
    for (const auto& c : cases)
        EXPECT_EQ(PURendererTranslator::modelPathFor(c.mesh), c.model) << c.mesh;
}

TEST(ModelRenderScale, AnAxisWithoutExtentKeepsTheModelsSize)
{
    EXPECT_FLOAT_EQ(PUParticle3DModelRender::axisScale(4, 2), 2.0f);
    EXPECT_FLOAT_EQ(PUParticle3DModelRender::axisScale(2, 2), 1.0f);
    // Flat, empty (its box inside out) or unmeasurable: no infinity, no NaN.
    for (float extent : {0.0f, -199998.0f, NAN, INFINITY})
        EXPECT_FLOAT_EQ(PUParticle3DModelRender::axisScale(3, extent), 1.0f) << extent;
}

TEST_F(ModelRenderTest, EachParticleShowsOneModelPlacedAndSized)
{
    PUParticleSystem3D* shown = load("models.pu");
    ASSERT_TRUE(shown);
    Held held(shown);
    Pixel small{}, smallSide{}, large{}, largeSide{}, middle{};
    showSystem(shown, [&]() {
        small = test::readPixel(columnOf(-4), 160);
        // One unit beside each centre: outside the cube 1 wide, inside the one 4 wide.
        smallSide = test::readPixel(columnOf(-3), 160);
        large = test::readPixel(columnOf(4), 160);
        largeSide = test::readPixel(columnOf(5), 160);
        middle = centre();
    });
    // The cube's own red texture: no material names another.
    EXPECT_TRUE(pixelNear(small, kRed));
    EXPECT_TRUE(pixelNear(smallSide, kBlack));
    EXPECT_TRUE(pixelNear(large, kRed));
    EXPECT_TRUE(pixelNear(largeSide, kRed));
    EXPECT_TRUE(pixelNear(middle, kBlack));

    PUParticle3DModelRender* render = modelRenderOf(techniqueOf(shown));
    ASSERT_TRUE(render);
    EXPECT_EQ(render->renderType, "");
    EXPECT_TRUE(render->skipRotationOffset);
    EXPECT_EQ(render->models.size(), 10u);
    EXPECT_EQ(render->modelSize, Vec3(2, 2, 2));
    EXPECT_EQ(render->models.front()->getCameraMask(), static_cast<unsigned short>(CameraFlag::USER1));

    PUParticle3DModelRender* copy = render->clone();
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->modelFile, render->modelFile);
    EXPECT_TRUE(copy->models.empty());
    render->reset();
    EXPECT_TRUE(render->models.empty());
}

TEST_F(ModelRenderTest, ColoursPastWhiteAreHeldToTheirRange)
{
    PUParticleSystem3D* shown = nullptr;
    Color3B colour;
    show(
        "tinted_model.pu", [&]() { colour = modelRenderOf(techniqueOf(shown))->models.front()->getColor(); },
        &shown);
    // 1.5 would wrap to a dark 126, -1 has no unsigned value.
    EXPECT_EQ(colour.r, 255);
    EXPECT_EQ(colour.g, 127);
    EXPECT_EQ(colour.b, 0);
}

TEST_F(ModelRenderTest, AFlatModelDrawsAtItsOwnSizeAlongItsFlatAxis)
{
    PUParticleSystem3D* system = load("frame3.pu");
    ASSERT_TRUE(system);
    Held held(system);
    PUParticleSystem3D* technique = techniqueOf(system);
    ASSERT_TRUE(technique);
    technique->setRender(PUParticle3DModelRender::create(out->path() + "/models/flat.obj",
                                                         out->path() + "/textures/white.png"));
    Pixel pixel{};
    showSystem(system, [&pixel]() { pixel = centre(); });
    auto* render = modelRenderOf(technique);
    ASSERT_TRUE(render);
    EXPECT_FLOAT_EQ(render->modelSize.z, 0.0f);
    EXPECT_TRUE(pixelNear(pixel, kWhite));
}

TEST_F(ModelRenderTest, AMissingModelIsTriedOnceAndHidesTheRender)
{
    test::LogCapture capture;
    PUParticleSystem3D* shown = load("missing_model.pu");
    ASSERT_TRUE(shown);
    Held held(shown);
    Pixel pixel{};
    showSystem(shown, [&pixel]() { pixel = centre(); });
    EXPECT_TRUE(pixelNear(pixel, kBlack));
    PUParticle3DModelRender* render = modelRenderOf(techniqueOf(shown));
    ASSERT_TRUE(render);
    EXPECT_FALSE(render->visible);
    EXPECT_TRUE(render->models.empty());
    EXPECT_LE(capture.lineCount(), 1);
}

TEST_F(ModelRenderTest, AnEditorSceneShowsItsParticleSystem_KeepsSingletons)
{
    Node* root = engine::CSLoader::createNode(out->path() + "/scene/particles.csb");
    ASSERT_TRUE(root);
    Held held(root);
    auto* system = dynamic_cast<PUParticleSystem3D*>(root->getChildByName("spark"));
    ASSERT_TRUE(system);
    EXPECT_EQ(system->getState(), ParticleSystem3D::State::RUNNING);
    EXPECT_EQ(system->getCameraMask(), static_cast<unsigned short>(CameraFlag::USER1));
    ASSERT_EQ(system->getChildrenCount(), 1);
    Scene* scene = sceneWithCamera();
    scene->addChild(root);
    Pixel pixel{};
    // The first frame draws before the system's first update has emitted.
    runFrames(scene, 2, 0.01f, [&pixel]() { pixel = centre(); });
    EXPECT_TRUE(pixelNear(pixel, kWhite));
}

} // namespace
