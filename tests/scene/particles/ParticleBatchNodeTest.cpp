// The particle batch node: one draw call for all its systems, contiguous quad runs in the atlas
// through adds, removals, reorders and capacity changes, and systems that leave it or outlive it.
#include <vector>

#include "ParticlesTestSupport.h"
#include "renderer/TextureAtlas.h"
#include "scene/Node.h"
#include "scene/particles/ParticleBatchNode.h"

namespace particletest {
namespace {

using engine::ParticleBatchNode;
using engine::ParticleSystem;
using engine::Vec2;

class ParticleBatchNodeTest : public ParticlesGLTest {
protected:
    void SetUp() override
    {
        ParticlesGLTest::SetUp();
        _texture = makeSolidTexture(4, 4, kWhite);
    }
    void TearDown() override
    {
        _texture->release();
        ParticlesGLTest::TearDown();
    }

    ProbeSystem* plainSystem(int count, const engine::Color4F& colour = engine::Color4F(1, 1, 1, 1))
    {
        ProbeSystem* system = ProbeSystem::createWithTotalParticles(count);
        system->makePlain(8.0f, colour);
        system->setTexture(_texture);
        return system;
    }

    // Atlas index and capacity of every child, in child order.
    static std::vector<std::pair<int, int>> runs(ParticleBatchNode* batch)
    {
        std::vector<std::pair<int, int>> out;
        for (engine::Node* child : batch->getChildren()) {
            auto* system = static_cast<ParticleSystem*>(child);
            out.emplace_back(system->getAtlasIndex(), system->getTotalParticles());
        }
        return out;
    }

    engine::Texture2D* _texture = nullptr;
};

using Runs = std::vector<std::pair<int, int>>;

TEST_F(ParticleBatchNodeTest, AllChildrenDrawInOneCall)
{
    engine::Scene* scene = engine::Scene::create();
    ParticleBatchNode* batch = ParticleBatchNode::createWithTexture(_texture, 10);
    scene->addChild(batch);
    const engine::Color4F colours[] = {engine::Color4F(1, 0, 0, 1), engine::Color4F(0, 1, 0, 1),
                                       engine::Color4F(0, 0, 1, 1)};
    for (int i = 0; i < 3; ++i) {
        ProbeSystem* system = plainSystem(4, colours[i]);
        system->setPosition(100.0f + 100.0f * i, 150.0f);
        batch->addChild(system);
        system->addParticles(1);
        system->updateWithNoTime();
    }
    ssize_t draws = -1;
    test::showForOneFrame(scene, [&] {
        draws = renderer()->getDrawnBatches();
        EXPECT_TRUE(pixelNear(readPixel(100, 150), kRed));
        EXPECT_TRUE(pixelNear(readPixel(200, 150), kGreen));
        EXPECT_TRUE(pixelNear(readPixel(300, 150), kBlue));
        // Slots without a live particle are collapsed, not drawn at the origin's corner.
        EXPECT_TRUE(pixelNear(readPixel(2, 2), kBlack));
    });
    EXPECT_EQ(draws, 1);
}

TEST_F(ParticleBatchNodeTest, RunsStayContiguousThroughAddsRemovalsAndReorders)
{
    ParticleBatchNode* batch = ParticleBatchNode::createWithTexture(_texture, 4);
    ProbeSystem* a = plainSystem(10);
    ProbeSystem* b = plainSystem(20);
    ProbeSystem* c = plainSystem(5);
    ProbeSystem* d = plainSystem(3);
    batch->addChild(a, 0);
    batch->addChild(b, 0);
    batch->addChild(c, -1);
    EXPECT_EQ(runs(batch), (Runs{{0, 5}, {5, 10}, {15, 20}}));
    // Equal z goes after the children already there; the atlas grew as needed.
    batch->addChild(d, 0);
    EXPECT_EQ(runs(batch), (Runs{{0, 5}, {5, 10}, {15, 20}, {35, 3}}));
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 38);
    EXPECT_GE(batch->getTextureAtlas()->getCapacity(), 38);
    EXPECT_EQ(a->getBatchNode(), batch);
    EXPECT_EQ(a->quads(), nullptr);

    // b's quads move with it when it goes to the front.
    b->addParticles(1);
    b->data().posX[0] = 7.0f;
    b->updateWithNoTime();
    EXPECT_FLOAT_EQ(quadCentre(batch->getTextureAtlas()->getQuads()[15]).x, 7.0f);
    batch->reorderChild(b, -5);
    EXPECT_EQ(runs(batch), (Runs{{0, 20}, {20, 5}, {25, 10}, {35, 3}}));
    EXPECT_EQ(b->getLocalZOrder(), -5);
    EXPECT_FLOAT_EQ(quadCentre(batch->getTextureAtlas()->getQuads()[0]).x, 7.0f);
    // Same z: nothing; a z that keeps the place: only the z changes.
    batch->reorderChild(b, -5);
    batch->reorderChild(b, -3);
    EXPECT_EQ(runs(batch), (Runs{{0, 20}, {20, 5}, {25, 10}, {35, 3}}));
    EXPECT_EQ(b->getLocalZOrder(), -3);

    // A removed child takes back quads and a texture of its own; the others close up.
    a->retain();
    batch->removeChild(a, true);
    EXPECT_EQ(runs(batch), (Runs{{0, 20}, {20, 5}, {25, 3}}));
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 28);
    EXPECT_EQ(a->getBatchNode(), nullptr);
    EXPECT_NE(a->quads(), nullptr);
    EXPECT_NE(a->vertexBuffer(), 0u);
    EXPECT_EQ(a->getTexture(), _texture);
    a->release();

    batch->removeAllChildrenWithCleanup(true);
    EXPECT_EQ(batch->getChildrenCount(), 0);
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 0);
}

TEST_F(ParticleBatchNodeTest, AChildsNewCapacityMovesTheRunsAfterIt)
{
    ParticleBatchNode* batch = ParticleBatchNode::createWithTexture(_texture, 16);
    ProbeSystem* a = plainSystem(10);
    ProbeSystem* b = plainSystem(5);
    batch->addChild(a);
    batch->addChild(b);
    b->addParticles(1);
    b->data().posX[0] = 3.0f;
    b->updateWithNoTime();

    a->setTotalParticles(20);
    EXPECT_EQ(runs(batch), (Runs{{0, 20}, {20, 5}}));
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 25);
    EXPECT_FLOAT_EQ(quadCentre(batch->getTextureAtlas()->getQuads()[20]).x, 3.0f);
    a->setTotalParticles(4);
    EXPECT_EQ(runs(batch), (Runs{{0, 4}, {4, 5}}));
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 9);
    EXPECT_FLOAT_EQ(quadCentre(batch->getTextureAtlas()->getQuads()[4]).x, 3.0f);

    // Filling the grown run writes only inside it.
    a->setTotalParticles(30);
    a->setEmissionRate(1e6f);
    a->update(1.0f);
    EXPECT_EQ(a->getParticleCount(), 30);
    EXPECT_FLOAT_EQ(quadCentre(batch->getTextureAtlas()->getQuads()[30]).x, 3.0f);
}

TEST_F(ParticleBatchNodeTest, TheFirstChildGivesTheBlendFunction)
{
    ParticleBatchNode* batch = ParticleBatchNode::createWithTexture(_texture, 8);
    EXPECT_EQ(batch->getBlendFunc(), (engine::BlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA}));
    ProbeSystem* additive = plainSystem(2);
    additive->setBlendAdditive(true);
    ProbeSystem* normal = plainSystem(2);
    batch->addChild(additive);
    batch->addChild(normal);
    EXPECT_EQ(batch->getBlendFunc().src, static_cast<GLenum>(GL_SRC_ALPHA));
    EXPECT_EQ(batch->getBlendFunc().dst, static_cast<GLenum>(GL_ONE));

    // Only particle systems are children.
    test::LogCapture capture;
    batch->addChild(engine::Node::create());
    EXPECT_EQ(batch->getChildrenCount(), 2);
    EXPECT_EQ(capture.lineCount(), 1);
}

TEST_F(ParticleBatchNodeTest, ExpiredParticlesLeaveNoQuadBehind)
{
    ParticleBatchNode* batch = ParticleBatchNode::createWithTexture(_texture, 8);
    ProbeSystem* system = plainSystem(6);
    batch->addChild(system);
    system->addParticles(5);
    // Particles 2, 3 and 4 expire together: the hole at 2 is filled from 1 and the tail goes.
    const float lives[] = {5.0f, 5.0f, 0.5f, 0.5f, 0.5f};
    for (int i = 0; i < 5; ++i) {
        system->data().lifeLeft[i] = lives[i];
        system->data().posX[i] = 10.0f * (i + 1);
    }
    system->updateWithNoTime();
    system->update(1.0f);
    ASSERT_EQ(system->getParticleCount(), 2);
    const engine::VertexQuad* quads = batch->getTextureAtlas()->getQuads();
    for (int slot = 2; slot < 6; ++slot) {
        EXPECT_FLOAT_EQ(quads[slot].bl.vertices.x, 0.0f) << slot;
        EXPECT_FLOAT_EQ(quads[slot].tr.vertices.x, 0.0f) << slot;
        EXPECT_FLOAT_EQ(quads[slot].tr.vertices.y, 0.0f) << slot;
    }

    // Collapsing a quad keeps its colours and texture coordinates.
    engine::VertexQuad& live = batch->getTextureAtlas()->getQuads()[0];
    const engine::Color4B colour = live.tl.colors;
    const float u = live.tr.texCoords.u;
    batch->disableParticle(0);
    EXPECT_FLOAT_EQ(live.tr.vertices.x, 0.0f);
    EXPECT_EQ(live.tl.colors.a, colour.a);
    EXPECT_FLOAT_EQ(live.tr.texCoords.u, u);
    batch->disableParticle(-1);
    batch->disableParticle(1 << 20);
}

TEST_F(ParticleBatchNodeTest, AnEmptyBatchSubmitsNothingAndOneQuadIsDrawn)
{
    // Each frame shown drains the pool, and the scene shown with it.
    const ssize_t empty = drawCallsShowing(engine::Scene::create());
    engine::Scene* withBatch = engine::Scene::create();
    withBatch->addChild(ParticleBatchNode::createWithTexture(_texture, 8));
    EXPECT_EQ(drawCallsShowing(withBatch), empty);
    // One quad is something to draw.
    engine::Scene* withOne = engine::Scene::create();
    ParticleBatchNode* one = ParticleBatchNode::createWithTexture(_texture, 8);
    ProbeSystem* system = plainSystem(1);
    one->addChild(system);
    system->addParticles(1);
    system->updateWithNoTime();
    ASSERT_EQ(one->getTextureAtlas()->getTotalQuads(), 1);
    withOne->addChild(one);
    EXPECT_EQ(drawCallsShowing(withOne), empty + 1);
}

TEST_F(ParticleBatchNodeTest, SystemsOutlivingTheirBatchNodeKeepWorking)
{
    ProbeSystem* system = plainSystem(4);
    system->retain();
    {
        ParticleBatchNode* batch = ParticleBatchNode::createWithTexture(_texture, 8);
        batch->addChild(system);
        system->addParticles(2);
        system->updateWithNoTime();
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
    }
    // The batch node is gone; the system draws by itself again.
    EXPECT_EQ(system->getParent(), nullptr);
    EXPECT_EQ(system->getBatchNode(), nullptr);
    ASSERT_NE(system->quads(), nullptr);
    system->data().lifeLeft[1] = 0.0f;
    system->update(1.0f / 60.0f);
    EXPECT_EQ(system->getParticleCount(), 1);
    EXPECT_EQ(system->getTexture(), _texture);
    system->release();
}

} // namespace
} // namespace particletest
