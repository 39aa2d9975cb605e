// The particle simulation with a fixed seed and stepped frames: the generator, emission rate and
// capacity, lifetimes and duration, both motion models, interpolation, the removal of expired
// particles and removal of the node itself.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <set>

#include "ParticlesTestSupport.h"
#include "scene/Node.h"

namespace particletest {
namespace {

using engine::ParticleSystem;
using engine::Vec2;

class ParticleSystemTest : public ParticlesGLTest {
protected:
    // Runs `frames` updates of `dt` seconds, as the scheduler would.
    static void stepSystem(ParticleSystem* system, int frames, float dt = 1.0f / 60.0f)
    {
        for (int i = 0; i < frames; ++i)
            system->update(dt);
    }
};

// The generator as documented: one rand() per batch, each draw one LCG step whose low 15 bits give
// (bits / 16384) - 1.
float documentedDraw(uint32_t& seed)
{
    seed = seed * 134775813u + 1u;
    return static_cast<float>(seed & 0x7FFFu) / 16384.0f - 1.0f;
}

TEST_F(ParticleSystemTest, EachBatchDrawsFromOneRandSeedAttributeByAttribute)
{
    ProbeSystem* system = ProbeSystem::createWithTotalParticles(4);
    ASSERT_NE(system, nullptr);
    system->makePlain(10.0f, engine::Color4F(1, 1, 1, 1));
    system->setLife(2.0f);
    system->setLifeVar(1.0f);
    system->setPosVar(Vec2(8.0f, 0.0f));
    system->setStartSizeVar(4.0f);

    std::srand(99);
    uint32_t seed = static_cast<uint32_t>(std::rand());
    std::srand(99);
    system->addParticles(2);

    // Lives of both particles first, then their x offsets.
    const float life0 = 2.0f + documentedDraw(seed);
    const float life1 = 2.0f + documentedDraw(seed);
    const float x0 = 8.0f * documentedDraw(seed);
    const float x1 = 8.0f * documentedDraw(seed);
    EXPECT_FLOAT_EQ(system->data().lifeLeft[0], life0);
    EXPECT_FLOAT_EQ(system->data().lifeLeft[1], life1);
    EXPECT_FLOAT_EQ(system->data().posX[0], x0);
    EXPECT_FLOAT_EQ(system->data().posX[1], x1);
    // Then the y offsets, the four start colours and the four end colours, a draw a particle
    // each, and the sizes.
    for (int draw = 0; draw < 2 * (1 + 4 + 4); ++draw)
        documentedDraw(seed);
    const float size0 = 10.0f + 4.0f * documentedDraw(seed);
    const float size1 = 10.0f + 4.0f * documentedDraw(seed);
    EXPECT_FLOAT_EQ(system->data().size[0], size0);
    EXPECT_FLOAT_EQ(system->data().size[1], size1);
    for (int i = 0; i < 2; ++i) {
        EXPECT_GE(system->data().lifeLeft[i], 1.0f);
        EXPECT_LT(system->data().lifeLeft[i], 3.0f);
    }

    // The same seed gives the same particles.
    ProbeSystem* twin = ProbeSystem::createWithTotalParticles(4);
    twin->makePlain(10.0f, engine::Color4F(1, 1, 1, 1));
    twin->setLife(2.0f);
    twin->setLifeVar(1.0f);
    twin->setPosVar(Vec2(8.0f, 0.0f));
    std::srand(99);
    twin->addParticles(2);
    EXPECT_EQ(twin->data().lifeLeft[1], system->data().lifeLeft[1]);
    EXPECT_EQ(twin->data().posX[1], system->data().posX[1]);

    // More than the free slots is clamped to them.
    system->addParticles(10);
    EXPECT_EQ(system->getParticleCount(), 4);
    EXPECT_TRUE(system->isFull());

    // A variance spreads a start value over the whole of value - variance to value + variance,
    // never past it: 200 start spins of 10 +- 5.
    ProbeSystem* spun = ProbeSystem::createWithTotalParticles(200);
    spun->makePlain(10.0f, engine::Color4F(1, 1, 1, 1));
    spun->setStartSpin(10.0f);
    spun->setStartSpinVar(5.0f);
    spun->addParticles(200);
    const float* spins = spun->data().rotation;
    const auto [lowest, highest] = std::minmax_element(spins, spins + 200);
    EXPECT_GE(*lowest, 5.0f);
    EXPECT_LE(*highest, 15.0f);
    EXPECT_LT(*lowest, 6.0f);
    EXPECT_GT(*highest, 14.0f);

    // Where a variance reaches past a bound the value is held to it: lives and sizes to 0 and
    // above, colours to 0..1; the end colour and size the steps lead to are held the same way.
    ProbeSystem* spread = ProbeSystem::createWithTotalParticles(200);
    spread->makePlain(2.0f, engine::Color4F(0.5f, 0.5f, 0.5f, 0.5f));
    spread->setLife(1.0f);
    spread->setLifeVar(3.0f);
    spread->setStartSizeVar(6.0f);
    spread->setEndSize(2.0f);
    spread->setEndSizeVar(6.0f);
    spread->setStartColorVar(engine::Color4F(1, 1, 1, 1));
    spread->setEndColorVar(engine::Color4F(1, 1, 1, 1));
    spread->addParticles(200);
    const auto& d = spread->data();
    EXPECT_EQ(*std::min_element(d.lifeLeft, d.lifeLeft + 200), 0.0f);
    EXPECT_EQ(*std::min_element(d.size, d.size + 200), 0.0f);
    EXPECT_EQ(*std::min_element(d.colorR, d.colorR + 200), 0.0f);
    EXPECT_EQ(*std::max_element(d.colorR, d.colorR + 200), 1.0f);
    int measured = 0;
    for (int i = 0; i < 200; ++i) {
        if (d.lifeLeft[i] < 0.5f)
            continue;
        ++measured;
        const float endRed = d.colorR[i] + d.colorStepR[i] * d.lifeLeft[i];
        EXPECT_GE(endRed, -1e-5f) << i;
        EXPECT_LE(endRed, 1.0f + 1e-5f) << i;
        EXPECT_GE(d.size[i] + d.sizeStep[i] * d.lifeLeft[i], -1e-5f) << i;
    }
    EXPECT_GT(measured, 50);
}

TEST_F(ParticleSystemTest, EmissionFollowsTheRateAndStopsAtTheCapacity)
{
    ProbeSystem* system = ProbeSystem::createWithTotalParticles(100);
    system->makePlain(4.0f, engine::Color4F(1, 1, 1, 1));
    system->setEmissionRate(30.0f);
    stepSystem(system, 60);
    EXPECT_GE(system->getParticleCount(), 29);
    EXPECT_LE(system->getParticleCount(), 30);

    // A rate of 0 emits nothing, while the particles there go on moving and expiring.
    system->setEmissionRate(0.0f);
    system->setGravity(Vec2(0.0f, -10.0f));
    const int before = system->getParticleCount();
    stepSystem(system, 30);
    EXPECT_EQ(system->getParticleCount(), before);
    EXPECT_LT(system->data().posY[0], 0.0f);
    for (int i = 0; i < system->getParticleCount(); ++i)
        system->data().lifeLeft[i] = 0.25f;
    stepSystem(system, 20);
    EXPECT_EQ(system->getParticleCount(), 0);

    // A lifespan of 0 is an infinite rate: every update fills the free slots, and the particles
    // (of life 0) go in the same update.
    ProbeSystem* instant = ProbeSystem::createWithTotalParticles(16);
    instant->makePlain(4.0f, engine::Color4F(1, 1, 1, 1));
    instant->setLife(0.0f);
    instant->setEmissionRate(16.0f / 0.0f);
    instant->update(1.0f / 60.0f);
    EXPECT_EQ(instant->getParticleCount(), 0);
    instant->setLifeVar(0.5f);
    instant->update(1.0f / 60.0f);
    EXPECT_GT(instant->getParticleCount(), 0);
    EXPECT_LE(instant->getParticleCount(), 16);
}

TEST_F(ParticleSystemTest, AFullSystemKeepsNoEmissionTimeBack)
{
    // Full after a tenth of a second, and full until the first particles expire after one second;
    // then slots come back at the normal rate, never all at once.
    ProbeSystem* system = ProbeSystem::createWithTotalParticles(10);
    system->makePlain(4.0f, engine::Color4F(1, 1, 1, 1));
    system->setLife(1.0f);
    system->setEmissionRate(100.0f);
    int previous = 0;
    bool dropped = false;
    for (int frame = 0; frame < 150; ++frame) {
        system->update(1.0f / 60.0f);
        const int count = system->getParticleCount();
        if (dropped) {
            EXPECT_LE(count - previous, 2) << "frame " << frame;
        }
        if (count < previous)
            dropped = true;
        previous = count;
    }
    EXPECT_TRUE(dropped);
}

TEST_F(ParticleSystemTest, DurationStopsTheEmitter)
{
    struct Case {
        float duration;
        float rate;
        int frames;
        bool activeAfter;
        int minCount;
        int maxCount;
    };
    const Case cases[] = {
        {-1.0f, 10.0f, 120, true, 19, 20}, // forever
        {0.5f, 10.0f, 60, false, 4, 5},    // half a second of emission
        {0.0f, 600.0f, 30, false, 10, 10}, // the first update emits, then it stops
    };
    for (const Case& c : cases) {
        ProbeSystem* system = ProbeSystem::createWithTotalParticles(50);
        system->makePlain(4.0f, engine::Color4F(1, 1, 1, 1));
        system->setDuration(c.duration);
        system->setEmissionRate(c.rate);
        stepSystem(system, c.frames);
        EXPECT_EQ(system->isActive(), c.activeAfter) << "duration " << c.duration;
        EXPECT_GE(system->getParticleCount(), c.minCount) << "duration " << c.duration;
        EXPECT_LE(system->getParticleCount(), c.maxCount) << "duration " << c.duration;
    }

    // Stopping lets the live particles finish; resetting expires them at the next update.
    ProbeSystem* system = ProbeSystem::createWithTotalParticles(50);
    system->makePlain(4.0f, engine::Color4F(1, 1, 1, 1));
    system->setEmissionRate(60.0f);
    stepSystem(system, 30);
    const int live = system->getParticleCount();
    system->stopSystem();
    EXPECT_FALSE(system->isActive());
    stepSystem(system, 30);
    EXPECT_EQ(system->getParticleCount(), live);
    system->resetSystem();
    EXPECT_TRUE(system->isActive());
    system->update(0.0f);
    EXPECT_EQ(system->getParticleCount(), 0);

    // A step back in time banks no emission time and winds no clock back: the 0.55 s after it
    // emit 5 particles and end the half second of emission.
    ProbeSystem* back = ProbeSystem::createWithTotalParticles(50);
    back->makePlain(4.0f, engine::Color4F(1, 1, 1, 1));
    back->setDuration(0.5f);
    back->setEmissionRate(10.0f);
    back->update(-1.0f);
    back->update(0.55f);
    EXPECT_EQ(back->getParticleCount(), 5);
    EXPECT_FALSE(back->isActive());
}

TEST_F(ParticleSystemTest, GravityModeMovesBySemiImplicitEulerSteps)
{
    ProbeSystem* system = ProbeSystem::createWithTotalParticles(1);
    system->makePlain(4.0f, engine::Color4F(1, 1, 1, 1));
    system->setSpeed(100.0f);
    system->setAngle(0.0f);
    system->setGravity(Vec2(0.0f, -100.0f));
    system->addParticles(1);
    const float dt = 1.0f / 60.0f;
    stepSystem(system, 60, dt);
    // Velocity changes before position each step: y = -g dt^2 n (n + 1) / 2.
    EXPECT_NEAR(system->data().posX[0], 100.0f, 0.01f);
    EXPECT_NEAR(system->data().posY[0], -100.0f * dt * dt * 60.0f * 61.0f / 2.0f, 0.01f);
    EXPECT_NEAR(system->data().velocityY[0], -100.0f, 0.01f);
}

TEST_F(ParticleSystemTest, YFlipTurnsGravityMotionOverOnBothAxesAndOrbitsOnY)
{
    auto makeList = [](int emitterType) {
        engine::ValueMap list;
        list["maxParticles"] = engine::Value(1);
        list["emitterType"] = engine::Value(emitterType);
        list["particleLifespan"] = engine::Value(100.0f);
        list["speed"] = engine::Value(100.0f);
        list["gravityy"] = engine::Value(-100.0f);
        list["maxRadius"] = engine::Value(50.0f);
        list["minRadius"] = engine::Value(-1.0f);
        list["rotatePerSecond"] = engine::Value(90.0f);
        list["finishParticleSize"] = engine::Value(-1.0f);
        list["yCoordFlipped"] = engine::Value(-1);
        return list;
    };
    engine::ValueMap gravityList = makeList(0);
    ProbeSystem* gravity = ProbeSystem::createFromDictionary(gravityList);
    ASSERT_NE(gravity, nullptr);
    EXPECT_EQ(gravity->yCoordFlipped(), -1);
    gravity->setEmissionRate(0.0f);
    gravity->addParticles(1);
    gravity->update(0.5f);
    // Unflipped the particle would be at (50, -25).
    EXPECT_NEAR(gravity->data().posX[0], -50.0f, 1e-3f);
    EXPECT_NEAR(gravity->data().posY[0], 25.0f, 1e-3f);

    engine::ValueMap radiusList = makeList(1);
    ProbeSystem* radius = ProbeSystem::createFromDictionary(radiusList);
    ASSERT_NE(radius, nullptr);
    radius->setEmissionRate(0.0f);
    radius->addParticles(1);
    radius->update(1.0f);
    // Unflipped the particle would be at (0, -50).
    EXPECT_NEAR(radius->data().posX[0], 0.0f, 1e-3f);
    EXPECT_NEAR(radius->data().posY[0], 50.0f, 1e-3f);
}

TEST_F(ParticleSystemTest, RadialAndTangentialAccelerationsFollowTheOffset)
{
    struct Case {
        Vec2 offset;
        float radial;
        float tangential;
        Vec2 velocity; // after one second
    };
    const Case cases[] = {
        {Vec2(10.0f, 0.0f), 100.0f, 0.0f, Vec2(100.0f, 0.0f)},   // outwards
        {Vec2(0.0f, 10.0f), -100.0f, 0.0f, Vec2(0.0f, -100.0f)}, // inwards
        {Vec2(10.0f, 0.0f), 0.0f, 100.0f, Vec2(0.0f, 100.0f)},   // a quarter turn ahead
        {Vec2(0.0f, 1.0f), 0.0f, 100.0f, Vec2(-100.0f, 0.0f)},   // length exactly 1 still counts
        {Vec2(0.0f, 0.0f), 100.0f, 100.0f, Vec2(0.0f, 0.0f)},    // no direction at the origin
    };
    for (const Case& c : cases) {
        ProbeSystem* system = ProbeSystem::createWithTotalParticles(1);
        system->makePlain(4.0f, engine::Color4F(1, 1, 1, 1));
        system->setSourcePosition(c.offset);
        system->setRadialAccel(c.radial);
        system->setTangentialAccel(c.tangential);
        system->addParticles(1);
        system->update(1.0f);
        EXPECT_NEAR(system->data().velocityX[0], c.velocity.x, 1e-3f) << c.offset.x << "," << c.offset.y;
        EXPECT_NEAR(system->data().velocityY[0], c.velocity.y, 1e-3f) << c.offset.x << "," << c.offset.y;
    }

    // With rotationIsDir the particle turns to face where it flies.
    ProbeSystem* system = ProbeSystem::createWithTotalParticles(1);
    system->makePlain(4.0f, engine::Color4F(1, 1, 1, 1));
    system->setSpeed(50.0f);
    system->setAngle(90.0f);
    system->setRotationIsDir(true);
    system->addParticles(1);
    EXPECT_NEAR(system->data().rotation[0], -90.0f, 1e-3f);
}

TEST_F(ParticleSystemTest, RadiusModeOrbitsOnAChangingRadius)
{
    struct Case {
        float endRadius;
        float expectedRadius; // after one of two seconds of life
    };
    for (const Case& c : {Case{10.0f, 30.0f}, Case{ParticleSystem::kStartRadiusEqualToEndRadius, 50.0f}}) {
        ProbeSystem* system = ProbeSystem::createWithTotalParticles(1);
        system->makePlain(4.0f, engine::Color4F(1, 1, 1, 1));
        system->setEmitterMode(ParticleSystem::Mode::radiusMode);
        system->setLife(2.0f);
        system->setStartRadius(50.0f);
        system->setEndRadius(c.endRadius);
        system->setRotatePerSecond(90.0f);
        system->setAngle(0.0f);
        system->addParticles(1);
        system->update(1.0f);
        EXPECT_NEAR(system->data().orbitRadius[0], c.expectedRadius, 1e-3f);
        // A quarter turn from angle 0: the particle sits on the negative y axis.
        EXPECT_NEAR(system->data().posX[0], 0.0f, 1e-3f);
        EXPECT_NEAR(system->data().posY[0], -c.expectedRadius, 1e-3f);
    }
}

TEST_F(ParticleSystemTest, SizeColourAndSpinMoveTowardsTheirEndValues)
{
    ProbeSystem* system = ProbeSystem::createWithTotalParticles(2);
    system->makePlain(10.0f, engine::Color4F(1.0f, 0.0f, 0.0f, 1.0f));
    system->setLife(2.0f);
    system->setEndSize(30.0f);
    system->setEndColor(engine::Color4F(0.0f, 0.0f, 1.0f, 0.0f));
    system->setStartSpin(0.0f);
    system->setEndSpin(180.0f);
    system->addParticles(1);
    system->update(1.0f);
    const engine::ParticleData& d = system->data();
    EXPECT_NEAR(d.size[0], 20.0f, 1e-4f);
    EXPECT_NEAR(d.colorR[0], 0.5f, 1e-4f);
    EXPECT_NEAR(d.colorB[0], 0.5f, 1e-4f);
    EXPECT_NEAR(d.colorA[0], 0.5f, 1e-4f);
    EXPECT_NEAR(d.rotation[0], 90.0f, 1e-3f);

    // An end size of -1 keeps the start size.
    system->setEndSize(ParticleSystem::kStartSizeEqualToEndSize);
    system->addParticles(1);
    system->update(1.0f);
    EXPECT_FLOAT_EQ(system->data().size[1], 10.0f);

    // Stepped back past its birth, a growing particle's size stops at 0; colours are not held.
    ProbeSystem* back = ProbeSystem::createWithTotalParticles(1);
    back->makePlain(10.0f, engine::Color4F(1.0f, 0.0f, 0.0f, 1.0f));
    back->setLife(2.0f);
    back->setEndSize(30.0f);
    back->setEndColor(engine::Color4F(0.0f, 0.0f, 1.0f, 1.0f));
    back->addParticles(1);
    back->update(-2.0f);
    EXPECT_EQ(back->data().size[0], 0.0f);
    EXPECT_FLOAT_EQ(back->data().colorR[0], 2.0f);
    EXPECT_FLOAT_EQ(back->data().colorB[0], -1.0f);
}

TEST_F(ParticleSystemTest, RemovingExpiredParticlesKeepsEveryLiveOne)
{
    // Lives chosen so that expired particles sit at the end and in between.
    const float lives[] = {0.5f, 2.0f, 0.5f, 0.5f, 2.0f, 0.5f, 0.5f};
    ProbeSystem* system = ProbeSystem::createWithTotalParticles(7);
    system->makePlain(4.0f, engine::Color4F(1, 1, 1, 1));
    system->addParticles(7);
    for (int i = 0; i < 7; ++i) {
        system->data().lifeLeft[i] = lives[i];
        system->data().posX[i] = static_cast<float>(i * 10);
    }
    system->update(1.0f);
    ASSERT_EQ(system->getParticleCount(), 2);
    std::set<float> survivors = {system->data().posX[0], system->data().posX[1]};
    EXPECT_EQ(survivors, (std::set<float>{10.0f, 40.0f}));
    // Every slot keeps its own quad.
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(system->data().quadIndex[i], static_cast<unsigned int>(i));
}

TEST_F(ParticleSystemTest, AutoRemovalLeavesTheParentInTheUpdateOfTheLastExpiry)
{
    engine::Node* parent = engine::Node::create();
    ProbeSystem* system = ProbeSystem::createWithTotalParticles(3);
    system->makePlain(4.0f, engine::Color4F(1, 1, 1, 1));
    system->setLife(0.5f);
    system->setAutoRemoveOnFinish(true);
    parent->addChild(system);
    system->addParticles(3);
    parent->retain();
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    // The parent now holds the only reference to the system: the update that removes it must not
    // touch it afterwards.
    system->update(0.25f);
    EXPECT_EQ(parent->getChildrenCount(), 1);
    system->update(0.5f);
    EXPECT_EQ(parent->getChildrenCount(), 0);
    parent->release();
}

TEST_F(ParticleSystemTest, OnStageTheSchedulerDrivesTheUpdates)
{
    engine::Scene* scene = engine::Scene::create();
    ProbeSystem* system = ProbeSystem::createWithTotalParticles(100);
    system->makePlain(4.0f, engine::Color4F(1, 1, 1, 1));
    system->setEmissionRate(60.0f);
    scene->addChild(system);
    director()->pushScene(scene);
    test::stepFrames(31);
    EXPECT_GE(system->getParticleCount(), 28);
    EXPECT_LE(system->getParticleCount(), 31);
    // Off stage (from the frame after the pop) it neither emits nor ages.
    system->retain();
    director()->popScene();
    test::stepFrames(1);
    const int offStage = system->getParticleCount();
    const float lifeLeft = system->data().lifeLeft[0];
    test::stepFrames(30);
    EXPECT_EQ(system->getParticleCount(), offStage);
    EXPECT_EQ(system->data().lifeLeft[0], lifeLeft);
    system->release();
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
}

TEST_F(ParticleSystemTest, CapacitiesOutsideTheLimitsAreRefused)
{
    test::LogCapture capture;
    EXPECT_EQ(engine::ParticleSystemQuad::createWithTotalParticles(-1), nullptr);
    EXPECT_EQ(engine::ParticleSystemQuad::createWithTotalParticles(ParticleSystem::kMaxTotalParticles + 1),
              nullptr);
    EXPECT_EQ(capture.lineCount(), 2);
    engine::ParticleSystemQuad* empty = engine::ParticleSystemQuad::createWithTotalParticles(0);
    ASSERT_NE(empty, nullptr);
    empty->setEmissionRate(100.0f);
    empty->update(1.0f);
    EXPECT_EQ(empty->getParticleCount(), 0);

    // The store on its own: a new count replaces what it held, and a refused count or a count
    // of none leaves it holding nothing.
    struct Case {
        int count;
        bool accepted;
    };
    const Case cases[] = {{0, true}, {-1, false}, {ParticleSystem::kMaxTotalParticles + 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        engine::ParticleData store;
        ASSERT_TRUE(store.init(40));
        ASSERT_TRUE(store.init(24));
        EXPECT_EQ(store.getMaxCount(), 24u);
        EXPECT_EQ(store.init(c.count), c.accepted);
        EXPECT_EQ(store.getMaxCount(), 0u);
        EXPECT_EQ(store.posX, nullptr);
        EXPECT_EQ(store.orbitRadiusStep, nullptr);
        EXPECT_EQ(store.quadIndex, nullptr);
    }
}

} // namespace
} // namespace particletest
