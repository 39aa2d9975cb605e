// Chains, trails and beams: the ring of a chain and its checked indices, a trail laying elements
// behind a node that moves, a beam joining the technique to its particle on screen, a trail
// following a moving particle on screen, and counts past what a chain or a beam holds.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ParticleGLTestSupport.h"
#include "particles3d/PUBillboardChain.h"
#include "particles3d/PUChainRenders.h"
#include "scene/Node.h"

using namespace engine;
using namespace particletest;
using model3dtest::pixelNear;

namespace {

using ChainRenderTest = ParticleGLTest;
using Element = PUBillboardChain::ChainElement;

Element at(float x)
{
    return Element(Vec3(x, 0, 0), 1.0f, 0.0f, Vec4(1, 1, 1, 1), Quaternion());
}

TEST_F(ChainRenderTest, ChainsAreRingsAndRefuseIndicesPastThem)
{
    PUBillboardChain chain("", 3, 2);
    for (float x : {1.0f, 2.0f, 3.0f, 4.0f})
        chain.addChainElement(0, at(x));
    // The oldest dropped: newest first.
    ASSERT_EQ(chain.getNumChainElements(0), 3u);
    EXPECT_EQ(chain.getChainElement(0, 0).position.x, 4.0f);
    EXPECT_EQ(chain.getChainElement(0, 1).position.x, 3.0f);
    EXPECT_EQ(chain.getChainElement(0, 2).position.x, 2.0f);
    EXPECT_EQ(chain.getChainElement(0, 5).position.x, 2.0f);
    chain.removeChainElement(0);
    EXPECT_EQ(chain.getNumChainElements(0), 2u);
    EXPECT_EQ(chain.getNumChainElements(1), 0u);
    chain.addChainElement(1, at(7));
    chain.removeChainElement(1);
    EXPECT_EQ(chain.getNumChainElements(1), 0u);

    // Chains past the count are left alone; reading one gives a default element.
    chain.addChainElement(2, at(9));
    chain.updateChainElement(1000, 0, at(9));
    chain.removeChainElement(2);
    chain.clearChain(99);
    EXPECT_EQ(chain.getNumChainElements(2), 0u);
    EXPECT_EQ(chain.getChainElement(2, 0).position, Vec3(0, 0, 0));
    EXPECT_EQ(chain.getNumChainElements(0), 2u);

    // Counts are held before anything is made.
    chain.setMaxChainElements(4000000000u);
    EXPECT_EQ(chain.getMaxChainElements(), PUBillboardChain::kMaxElementsPerChain);
    chain.setNumberOfChains(4000000000u);
    EXPECT_EQ(size_t(chain.getNumberOfChains()) * chain.getMaxChainElements(),
              PUBillboardChain::kMaxElementSlots);
    chain.setMaxChainElements(0);
    EXPECT_EQ(chain.getMaxChainElements(), 1u);
}

TEST_F(ChainRenderTest, ATrailLaysElementsBehindItsNode)
{
    Node* node = Node::create();
    Held held(node);
    // Length 100 over 20 elements: one every 5 units.
    PURibbonTrail trail("", 20, 1);
    trail.addNode(node);
    EXPECT_EQ(trail.getChainIndexForNode(node), 0u);
    EXPECT_EQ(trail.getNumChainElements(0), 2u);
    node->setPosition3D(Vec3(12, 0, 0));
    trail.update(0.1f);
    ASSERT_EQ(trail.getNumChainElements(0), 4u);
    const float expected[4] = {12, 10, 5, 0};
    for (size_t k = 0; k < 4; ++k)
        EXPECT_NEAR(trail.getChainElement(0, k).position.x, expected[k], 1e-4) << k;
    // A node that stays where it is leaves the trail as it is.
    trail.update(0.1f);
    EXPECT_EQ(trail.getNumChainElements(0), 4u);

    // A node far past the whole ring lays no more than the ring holds, and ends at the node.
    node->setPosition3D(Vec3(1e9f, 0, 0));
    trail.update(0.1f);
    EXPECT_EQ(trail.getNumChainElements(0), 20u);
    EXPECT_EQ(trail.getChainElement(0, 0).position.x, 1e9f);

    // Nodes never added, added twice or beyond the chains change nothing.
    Node* other = Node::create();
    Held heldOther(other);
    EXPECT_EQ(trail.getChainIndexForNode(other), PURibbonTrail::NO_CHAIN);
    trail.addNode(node);
    trail.addNode(other);
    EXPECT_EQ(trail.getChainIndexForNode(other), PURibbonTrail::NO_CHAIN);
    trail.removeNode(other);
    trail.removeNode(node);
    EXPECT_EQ(trail.getNumChainElements(0), 0u);
    trail.addNode(other);
    EXPECT_EQ(trail.getChainIndexForNode(other), 0u);

    // More chains: the lowest new one is handed out first.
    trail.setNumberOfChains(3);
    EXPECT_EQ(trail.getFreeChains(), (std::vector<unsigned>{2, 1}));
    trail.addNode(node);
    EXPECT_EQ(trail.getChainIndexForNode(node), 1u);
}

TEST_F(ChainRenderTest, TrailsFadeFromBehindTheirHead)
{
    Node* node = Node::create();
    Held held(node);
    PURibbonTrail trail("", 20, 1);
    trail.setInitialWidth(0, 1.0f);
    trail.setWidthChange(0, 2.0f);
    trail.setInitialColour(0, Vec4(1, 0.5f, 0.25f, 1));
    trail.addNode(node);
    node->setPosition3D(Vec3(6, 0, 0));
    // Fading waits for more than half a second, shared by all trails.
    for (int i = 0; i < 8; ++i)
        trail.update(0.1f);
    EXPECT_FLOAT_EQ(trail.getChainElement(0, 0).width, 1.0f);
    EXPECT_NEAR(trail.getChainElement(0, 1).width, 0.8f, 1e-5);
    EXPECT_EQ(trail.getChainElement(0, 0).color, Vec4(1, 0.5f, 0.25f, 1))
        << "the head keeps the initial colour";
    for (int i = 0; i < 40; ++i)
        trail.update(0.1f);
    EXPECT_FLOAT_EQ(trail.getChainElement(0, 1).width, 0.0f);
}

TEST_F(ChainRenderTest, ABeamJoinsTheTechniqueToItsParticle_KeepsSingletons)
{
    for (bool narrow : {false, true}) {
        forceParticleRender16BitIndices(narrow);
        Pixel along[4]{}, above{}, past{};
        PUParticleSystem3D* shown = load("beam.pu");
        ASSERT_TRUE(shown);
        Held held(shown);
        showSystem(shown, [&]() {
            const float xs[4] = {0.5f, 2, 3.5f, 5};
            for (int i = 0; i < 4; ++i)
                along[i] = test::readPixel(columnOf(xs[i]), 160);
            above = test::readPixel(columnOf(3), 190);
            past = test::readPixel(columnOf(7), 160);
        });
        for (const Pixel& pixel : along)
            EXPECT_TRUE(pixelNear(pixel, kWhite)) << (narrow ? "16-bit" : "32-bit");
        EXPECT_TRUE(pixelNear(above, kBlack));
        EXPECT_TRUE(pixelNear(past, kBlack));
        auto* beam = dynamic_cast<PUBeamRender*>(techniqueOf(shown)->getRender());
        ASSERT_TRUE(beam);
        EXPECT_EQ(beam->numberOfSegments, 0u);
        ASSERT_TRUE(beam->billboardChain);
        // Vertex colours on: texture coordinates off. No material: depth test on, no depth write.
        EXPECT_TRUE(beam->billboardChain->getUseVertexColours());
        EXPECT_FALSE(beam->billboardChain->getUseTextureCoords());
        EXPECT_TRUE(beam->billboardChain->isDepthTestEnabled());
        EXPECT_FALSE(beam->billboardChain->isDepthWriteEnabled());
    }
    // The material's "depth_check off" reaches the chain's draws.
    PUParticleSystem3D* shown = load("material_beam.pu");
    ASSERT_TRUE(shown);
    Held held(shown);
    showSystem(shown, [] {});
    auto* beam = dynamic_cast<PUBeamRender*>(techniqueOf(shown)->getRender());
    ASSERT_TRUE(beam && beam->billboardChain);
    EXPECT_EQ(beam->renderType, "Beam");
    EXPECT_FALSE(beam->billboardChain->isDepthTestEnabled());
    EXPECT_NE(beam->billboardChain->getTextureName(), 0u);
}

TEST_F(ChainRenderTest, BeamCountsPastWhatABeamHoldsAreHeld)
{
    test::LogCapture capture;
    PUParticleSystem3D* shown = load("hostile_beam.pu");
    ASSERT_TRUE(shown);
    Held held(shown);
    Pixel end{};
    showSystem(shown, [&]() { end = test::readPixel(columnOf(5), 160); });
    auto* beam = dynamic_cast<PUBeamRender*>(techniqueOf(shown)->getRender());
    ASSERT_TRUE(beam);
    EXPECT_EQ(beam->numberOfSegments, MAX_BEAM_SEGMENTS);
    ASSERT_TRUE(beam->billboardChain);
    EXPECT_EQ(beam->billboardChain->getMaxChainElements(), PUBillboardChain::kMaxElementsPerChain);
    // One line for the script, whatever it refused.
    EXPECT_EQ(capture.lineCount(), 1);
    beam->setNumberOfSegments(1000);
    EXPECT_EQ(beam->numberOfSegments, MAX_BEAM_SEGMENTS);
    // Deviated half a unit at most, the beam still reaches its particle.
    EXPECT_TRUE(lit(end));
}

TEST_F(ChainRenderTest, ATrailFollowsAMovingParticle)
{
    PUParticleSystem3D* system = PUParticleSystem3D::create(script("ribbon.pu"));
    ASSERT_TRUE(system);
    Held held(system);
    system->setCameraMask(static_cast<unsigned short>(CameraFlag::USER1));
    system->startParticleSystem();
    Scene* scene = sceneWithCamera();
    scene->addChild(system);
    Pixel behind[3]{}, ahead{}, above{};
    // One second at 4 units a second: from x = -4 to the middle.
    runFrames(scene, 30, 1.0f / 30.0f, [&]() {
        const float xs[3] = {-3, -2, -1};
        for (int i = 0; i < 3; ++i)
            behind[i] = test::readPixel(columnOf(xs[i]), 160);
        ahead = test::readPixel(columnOf(2), 160);
        above = test::readPixel(columnOf(-2), 180);
    });
    for (const Pixel& pixel : behind)
        EXPECT_TRUE(pixelNear(pixel, kWhite));
    EXPECT_TRUE(pixelNear(ahead, kBlack));
    EXPECT_TRUE(pixelNear(above, kBlack));
    auto* ribbon = dynamic_cast<PURibbonTrailRender*>(techniqueOf(system)->getRender());
    ASSERT_TRUE(ribbon);
    EXPECT_TRUE(ribbon->lengthSet);
    EXPECT_FALSE(ribbon->randomInitialColour);
    PURibbonTrailRender* copy = ribbon->clone();
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->maxChainElements, 20u);
    EXPECT_FLOAT_EQ(copy->trailWidth, 0.5f);
    EXPECT_FALSE(copy->trail);

    // Started again, the technique lets go of its data while its records are still bound to it:
    // the records start over with the new data and trail.
    system->removeFromParent();
    system->startParticleSystem();
    scene = sceneWithCamera();
    scene->addChild(system);
    runFrames(scene, 30, 1.0f / 30.0f, [&]() { behind[0] = test::readPixel(columnOf(-2), 160); });
    EXPECT_TRUE(pixelNear(behind[0], kWhite));
}

TEST_F(ChainRenderTest, ABeamStartedAgainBindsItsParticlesAfresh)
{
    PUParticleSystem3D* system = load("beam.pu");
    ASSERT_TRUE(system);
    Held held(system);
    for (int round = 0; round < 2; ++round) {
        Pixel middle{};
        showSystem(system, [&]() { middle = test::readPixel(columnOf(3), 160); });
        EXPECT_TRUE(pixelNear(middle, kWhite)) << round;
    }
}

} // namespace
