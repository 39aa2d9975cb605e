// The preset emitters: their capacities, rates, placement and blending, their motion, lives, sizes
// and colours, the one built-in texture they share, and the explosion that stops by itself.
#include <functional>
#include <iterator>
#include <string>

#include "ParticlesTestSupport.h"
#include "scene/particles/ParticleExamples.h"

namespace particletest {
namespace {

using engine::ParticleSystem;
using engine::ParticleSystemQuad;
using engine::Vec2;

// Compares the preset emitters with tables of expected settings, then runs some of them. In the
// first two tests each table row holds a create function next to the expected values, and one loop
// builds the system and reads its getters back. The remaining tests look up the texture shared
// through the cache, step a small explosion by hand through update() until it turns inactive, and
// read pixels from a sun that was advanced before its one frame is shown. The class keeps no state
// of its own, so each test makes the systems it needs.
class ParticleExamplesTest : public ParticlesGLTest {};

// Covers the settings of the emitter as a whole. The next test covers the values given to the
// particles, in a second table with the same presets, so a new preset needs a row in both.
TEST_F(ParticleExamplesTest, EachPresetHasItsCapacityRatePlaceAndBlending)
{
    // Places are worked out from the view's size. Snow at (w / 2, h + 10) starts ten units above
    // the top edge, and its variance of w / 2 around w / 2 spans x from 0 to w.
    const float w = test::kGLViewWidth;
    const float h = test::kGLViewHeight;
    // The create column takes no arguments and returns the base pointer, so lambdas for different
    // preset classes fit in one table.
    struct Case {
        const char* name;
        std::function<ParticleSystemQuad*()> create;
        int capacity;
        float rate;
        float duration;
        Vec2 position;
        Vec2 posVar;
        bool additive;
    };
    // Several rates are the capacity divided by the particle life in the next test's table, which
    // keeps the system about full: fire has 250 / 3, galaxy 200 / 4 = 50. The explosion divides by
    // its duration instead, 700 / 0.1 = 7000. Snow and rain have plain rates that stay below
    // capacity: 10 per second over a 45 s life is about 450 of 700.
    const Case cases[] = {
        {"fire", [] { return engine::ParticleFire::create(); }, 250, 250.0f / 3.0f, -1.0f, Vec2(w / 2, 60),
         Vec2(40, 20), true},
        {"fireworks", [] { return engine::ParticleFireworks::create(); }, 1500, 1500.0f / 3.5f, -1.0f,
         Vec2(w / 2, h / 2), Vec2::ZERO, false},
        {"sun", [] { return engine::ParticleSun::create(); }, 350, 350.0f, -1.0f, Vec2(w / 2, h / 2),
         Vec2::ZERO, true},
        {"galaxy", [] { return engine::ParticleGalaxy::create(); }, 200, 50.0f, -1.0f, Vec2(w / 2, h / 2),
         Vec2::ZERO, true},
        {"flower", [] { return engine::ParticleFlower::create(); }, 250, 62.5f, -1.0f, Vec2(w / 2, h / 2),
         Vec2::ZERO, true},
        {"meteor", [] { return engine::ParticleMeteor::create(); }, 150, 75.0f, -1.0f, Vec2(w / 2, h / 2),
         Vec2::ZERO, true},
        {"spiral", [] { return engine::ParticleSpiral::create(); }, 500, 500.0f / 12.0f, -1.0f,
         Vec2(w / 2, h / 2), Vec2::ZERO, false},
        {"explosion", [] { return engine::ParticleExplosion::create(); }, 700, 7000.0f, 0.1f,
         Vec2(w / 2, h / 2), Vec2::ZERO, false},
        {"smoke", [] { return engine::ParticleSmoke::create(); }, 200, 50.0f, -1.0f, Vec2(w / 2, 0),
         Vec2(20, 0), false},
        {"snow", [] { return engine::ParticleSnow::create(); }, 700, 10.0f, -1.0f, Vec2(w / 2, h + 10),
         Vec2(w / 2, 0), false},
        {"rain", [] { return engine::ParticleRain::create(); }, 1000, 20.0f, -1.0f, Vec2(w / 2, h),
         Vec2(w / 2, 0), false},
    };
    for (const Case& c : cases) {
        ParticleSystemQuad* system = c.create();
        // A null system ends the whole test, because the lines below dereference it. The other
        // checks let the loop go on, and the streamed name tells which row failed.
        ASSERT_NE(system, nullptr) << c.name;
        EXPECT_EQ(system->getTotalParticles(), c.capacity) << c.name;
        EXPECT_FLOAT_EQ(system->getEmissionRate(), c.rate) << c.name;
        EXPECT_FLOAT_EQ(system->getDuration(), c.duration) << c.name;
        EXPECT_EQ(system->getPosition(), c.position) << c.name;
        EXPECT_EQ(system->getPosVar(), c.posVar) << c.name;
        EXPECT_EQ(system->isBlendAdditive(), c.additive) << c.name;
        // The mode and the end size have no column because they are the same for every row.
        EXPECT_EQ(system->getEmitterMode(), ParticleSystem::Mode::gravityMode) << c.name;
        EXPECT_FLOAT_EQ(system->getEndSize(), ParticleSystem::kStartSizeEqualToEndSize) << c.name;
        EXPECT_NE(system->getTexture(), nullptr) << c.name;
    }
}

TEST_F(ParticleExamplesTest, EachPresetHasItsMotionLifeSizesAndColours)
{
    using engine::Color4F;
    // A plain aggregate, so that {60, 20} in the table and a pair of getter calls in braces both
    // fill it.
    struct Range {
        float value, variance;
    };
    // Rows are filled by position. The six ranges share one type, as do the four colours, so two
    // swapped entries still compile and show up only as failed checks.
    struct Case {
        const char* name;
        std::function<ParticleSystemQuad*()> create;
        Vec2 gravity;
        Range speed, radial, tangential, angle, life, size;
        Color4F start, startVar, end, endVar;
    };
    // The two dark colours are not interchangeable: none has alpha 0 and serves as a zero
    // variance, while black has alpha 1 and serves as an opaque end colour.
    const Color4F half(0.5f, 0.5f, 0.5f, 1), none(0, 0, 0, 0), black(0, 0, 0, 1);
    const Case cases[] = {
        {"fire",
         [] { return engine::ParticleFire::create(); },
         Vec2(0, 0),
         {60, 20},
         {0, 0},
         {0, 0},
         {90, 10},
         {3, 0.25f},
         {54, 10},
         Color4F(0.76f, 0.25f, 0.12f, 1),
         none,
         black,
         none},
        {"fireworks",
         [] { return engine::ParticleFireworks::create(); },
         Vec2(0, -90),
         {180, 50},
         {0, 0},
         {0, 0},
         {90, 20},
         {3.5f, 1},
         {8, 2},
         half,
         Color4F(0.5f, 0.5f, 0.5f, 0.1f),
         Color4F(0.1f, 0.1f, 0.1f, 0.2f),
         Color4F(0.1f, 0.1f, 0.1f, 0.2f)},
        {"sun",
         [] { return engine::ParticleSun::create(); },
         Vec2(0, 0),
         {20, 5},
         {0, 0},
         {0, 0},
         {90, 360},
         {1, 0.5f},
         {30, 10},
         Color4F(0.76f, 0.25f, 0.12f, 1),
         none,
         black,
         none},
        {"galaxy",
         [] { return engine::ParticleGalaxy::create(); },
         Vec2(0, 0),
         {60, 10},
         {-80, 0},
         {80, 0},
         {90, 360},
         {4, 1},
         {37, 10},
         Color4F(0.12f, 0.25f, 0.76f, 1),
         none,
         black,
         none},
        {"flower",
         [] { return engine::ParticleFlower::create(); },
         Vec2(0, 0),
         {80, 10},
         {-60, 0},
         {15, 0},
         {90, 360},
         {4, 1},
         {30, 10},
         half,
         Color4F(0.5f, 0.5f, 0.5f, 0.5f),
         black,
         none},
        {"meteor",
         [] { return engine::ParticleMeteor::create(); },
         Vec2(-200, 200),
         {15, 5},
         {0, 0},
         {0, 0},
         {90, 360},
         {2, 1},
         {60, 10},
         Color4F(0.2f, 0.4f, 0.7f, 1),
         Color4F(0, 0, 0.2f, 0.1f),
         black,
         none},
        {"spiral",
         [] { return engine::ParticleSpiral::create(); },
         Vec2(0, 0),
         {150, 0},
         {-380, 0},
         {45, 0},
         {90, 0},
         {12, 0},
         {20, 0},
         half,
         Color4F(0.5f, 0.5f, 0.5f, 0),
         half,
         Color4F(0.5f, 0.5f, 0.5f, 0)},
        {"explosion",
         [] { return engine::ParticleExplosion::create(); },
         Vec2(0, 0),
         {70, 40},
         {0, 0},
         {0, 0},
         {90, 360},
         {5, 2},
         {15, 10},
         Color4F(0.7f, 0.1f, 0.2f, 1),
         Color4F(0.5f, 0.5f, 0.5f, 0),
         Color4F(0.5f, 0.5f, 0.5f, 0),
         Color4F(0.5f, 0.5f, 0.5f, 0)},
        {"smoke",
         [] { return engine::ParticleSmoke::create(); },
         Vec2(0, 0),
         {25, 10},
         {0, 0},
         {0, 0},
         {90, 5},
         {4, 1},
         {60, 10},
         Color4F(0.8f, 0.8f, 0.8f, 1),
         Color4F(0.02f, 0.02f, 0.02f, 0),
         black,
         none},
        {"snow",
         [] { return engine::ParticleSnow::create(); },
         Vec2(0, -1),
         {5, 1},
         {0, 1},
         {0, 1},
         {-90, 5},
         {45, 15},
         {10, 5},
         Color4F(1, 1, 1, 1),
         none,
         Color4F(1, 1, 1, 0),
         none},
        {"rain",
         [] { return engine::ParticleRain::create(); },
         Vec2(10, -10),
         {130, 30},
         {0, 1},
         {0, 1},
         {-90, 5},
         {4.5f, 0},
         {4, 2},
         Color4F(0.7f, 0.8f, 1, 1),
         none,
         Color4F(0.7f, 0.8f, 1, 0.5f),
         none},
    };
    // Compares channel by channel with float tolerance, so a failure shows the channel in its
    // expression and the colour in the text passed as which.
    auto expectColour = [](const Color4F& actual, const Color4F& expected, const char* which) {
        EXPECT_FLOAT_EQ(actual.r, expected.r) << which;
        EXPECT_FLOAT_EQ(actual.g, expected.g) << which;
        EXPECT_FLOAT_EQ(actual.b, expected.b) << which;
        EXPECT_FLOAT_EQ(actual.a, expected.a) << which;
    };
    for (const Case& c : cases) {
        // Adds the preset's name to each failure until the end of this pass, including those
        // raised inside expectColour, which does not know the preset.
        SCOPED_TRACE(c.name);
        ParticleSystemQuad* system = c.create();
        ASSERT_NE(system, nullptr);
        EXPECT_EQ(system->getGravity(), c.gravity);
        // In each pair the first range is the expected one from the table and the second is read
        // from the system.
        const std::pair<Range, Range> ranges[] = {
            {c.speed, {system->getSpeed(), system->getSpeedVar()}},
            {c.radial, {system->getRadialAccel(), system->getRadialAccelVar()}},
            {c.tangential, {system->getTangentialAccel(), system->getTangentialAccelVar()}},
            {c.angle, {system->getAngle(), system->getAngleVar()}},
            {c.life, {system->getLife(), system->getLifeVar()}},
            {c.size, {system->getStartSize(), system->getStartSizeVar()}},
        };
        // The index in a failure message follows the order of the list above: 0 speed, 1 radial, 2
        // tangential, 3 angle, 4 life, 5 size.
        for (size_t i = 0; i < std::size(ranges); ++i) {
            EXPECT_FLOAT_EQ(ranges[i].second.value, ranges[i].first.value) << "range " << i;
            EXPECT_FLOAT_EQ(ranges[i].second.variance, ranges[i].first.variance) << "range " << i;
        }
        // Spin has no column either: all four values must be exactly zero in every preset.
        for (float spin : {system->getStartSpin(), system->getStartSpinVar(), system->getEndSpin(),
                           system->getEndSpinVar()})
            EXPECT_EQ(spin, 0.0f);
        expectColour(system->getStartColor(), c.start, "start colour");
        expectColour(system->getStartColorVar(), c.startVar, "start colour variance");
        expectColour(system->getEndColor(), c.end, "end colour");
        expectColour(system->getEndColorVar(), c.endVar, "end colour variance");
    }
}

// Equal pointers, not equal contents, are what show that the presets share one texture.
TEST_F(ParticleExamplesTest, PresetsShareOneBuiltInTexture)
{
    ParticleSystemQuad* fire = engine::ParticleFire::create();
    ParticleSystemQuad* sun = engine::ParticleSun::create();
    ASSERT_NE(fire->getTexture(), nullptr);
    EXPECT_EQ(fire->getTexture(), sun->getTexture());
    // The lookup ties the shared texture to its cache key, so a changed key fails here even if the
    // presets still share.
    EXPECT_EQ(textureCache()->getTextureForKey("/__firePngData"), fire->getTexture());
    EXPECT_EQ(fire->getTexture()->getPixelsWide(), 32);
    EXPECT_EQ(fire->getTexture()->getPixelsHigh(), 32);
    // The sun took its texture after turning additive: it stays additive; the fire chose its
    // blending last.
    EXPECT_TRUE(sun->isBlendAdditive());
    EXPECT_TRUE(fire->isBlendAdditive());
    // A preset that is not additive has the pair for premultiplied alpha, so blending differs
    // between systems.
    ParticleSystemQuad* smoke = engine::ParticleSmoke::create();
    EXPECT_EQ(smoke->getBlendFunc().src, static_cast<GLenum>(GL_ONE));
    EXPECT_EQ(smoke->getBlendFunc().dst, static_cast<GLenum>(GL_ONE_MINUS_SRC_ALPHA));
}

TEST_F(ParticleExamplesTest, AScaledExplosionEmitsAtItsRateAndStopsAfterATenth)
{
    // The rate follows the capacity that is passed in: 70 / 0.1 s gives 700 per second, a tenth of
    // the full preset's 7000.
    ParticleSystemQuad* explosion = engine::ParticleExplosion::createWithTotalParticles(70);
    ASSERT_NE(explosion, nullptr);
    EXPECT_FLOAT_EQ(explosion->getEmissionRate(), 700.0f);
    int frames = 0;
    // The limit of 60 frames, one second, turns an emitter that does not stop into a failed check
    // below rather than an endless loop.
    while (explosion->isActive() && frames < 60) {
        explosion->update(1.0f / 60.0f);
        ++frames;
    }
    EXPECT_FALSE(explosion->isActive());
    // The sixth or seventh frame passes 0.1 s, as the frame times add up in floats.
    EXPECT_GE(frames, 6);
    EXPECT_LE(frames, 7);
    // At 700 per second a frame adds about 11.7 particles. Five frames would give about 58, so
    // reaching 60 needs the sixth, and six frames make up the full 70. Lives of 5 s with a
    // variance of 2 are too long for any particle to expire by then.
    EXPECT_GE(explosion->getParticleCount(), 60);
    EXPECT_LE(explosion->getParticleCount(), 70);
    // Once inactive, the system must not emit again. The count may still fall as particles expire,
    // hence the upper bound instead of equality.
    const int count = explosion->getParticleCount();
    explosion->update(1.0f / 60.0f);
    EXPECT_LE(explosion->getParticleCount(), count);
}

TEST_F(ParticleExamplesTest, APresetOnStageDrawsAroundItsPlace)
{
    engine::Scene* scene = engine::Scene::create();
    ParticleSystemQuad* sun = engine::ParticleSun::create();
    scene->addChild(sun);
    // Half a second at 350 per second gives about 175 particles, enough to cover the centre. A
    // single frame's step would give about six.
    for (int i = 0; i < 30; ++i)
        sun->update(1.0f / 60.0f);
    test::showForOneFrame(scene, [] {
        // The literals are w / 2 and h / 2 for a view of 480 by 320, the place where the first
        // test expects the sun.
        const Pixel centre = readPixel(240, 160);
        // Red is the strongest channel of the sun's start colour (0.76, 0.25, 0.12). The random
        // spread of particles rules out an exact value, so a quarter of full brightness is enough.
        EXPECT_GT(centre[0], 64) << centre[0];
        // In half a second a particle travels at most 25 * 0.5 = 12.5 units and has a half size of
        // at most 20, so nothing comes near this corner.
        EXPECT_TRUE(pixelNear(readPixel(5, 5), kBlack));
    });
}

} // namespace
} // namespace particletest
