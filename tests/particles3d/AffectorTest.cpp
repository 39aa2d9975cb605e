// Affectors: the shared settings (exclusion, age-dependent strength, derived position), the
// force kinds' effect on velocities, the affector keywords of a script, unknown kinds and copies.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "MathTestSupport.h"
#include "ParticleTestSupport.h"
#include "TestSupport.h"
#include "director/Director.h"
#include "foundation/base/RandomHelper.h"
#include "particles3d/PUAffectorManager.h"
#include "particles3d/PUParticleSystem3D.h"
#include "particles3d/PUShapeEmitters.h"

using namespace engine;
using test::expectNear;

namespace {

// Gives each test a technique of its own and random generators in a known state. Tests hand their
// affectors to the technique through attach and then mostly drive them by hand with step. No
// technique update runs, so affectors attached earlier in a test do not act on the particles of
// later ones.
class AffectorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both sources of random numbers are reseeded, std::rand and the engine's own generator,
        // so that a test draws the same values whichever tests ran before it.
        std::srand(5);
        RandomHelper::getEngine().seed(5);
        technique = PUParticleSystem3D::create();
        // Paired with the release in TearDown, so the technique and what it holds last for the
        // whole test.
        technique->retain();
    }
    void TearDown() override { technique->release(); }

    // Returns the pointer it was given with its concrete type, so a test can add an affector and
    // go on setting it up in one statement.
    template <typename T> T* attach(T* affector)
    {
        technique->addAffector(affector);
        return affector;
    }
    // One update of `affector` over `particle`.
    static void step(PUAffector* affector, PUParticle3D& particle, float dt)
    {
        // The calls keep the order of a frame: the affector prepares itself for dt, handles the
        // particle, then closes the update. The sine force, for instance, advances its phase in
        // the first of them.
        affector->preUpdateAffector(dt);
        affector->process(&particle, dt, false);
        affector->postUpdateAffector(dt);
    }

    PUParticleSystem3D* technique = nullptr;
    // Scratch folder for the script that the keyword test writes and loads.
    test::TempDir dir;
};

// Runs each force once over a fresh particle and compares the velocity, held in `direction`, with
// a value worked out by hand. A row makes its affector through a lambda without captures, which
// converts to a plain function pointer.
TEST_F(AffectorTest, ForcesChangeVelocities)
{
    const struct {
        const char* what;
        PUAffector* (*make)();
        Vec3 position;
        Vec3 direction;
        float timeFraction;
        float dt;
        // The gravity rows pull towards the affector at the origin by dt / distance: 0.5 / 2 =
        // 0.25 in the first and 1 / 4 = 0.25 in the second. At distance 0 there is no direction to
        // pull in, so the velocity must come out unchanged rather than as NaN.
        Vec3 expected;
    } cases[] = {
        {"linear add",
         []() -> PUAffector* {
             // Adding scales the force by the time step: (1, 0, 0) + (0, -10, 0) * 0.1 = (1, -1,
             // 0).
             auto* a = PULinearForceAffector::create();
             a->setForceVector(Vec3(0, -10, 0));
             return a;
         },
         Vec3(), Vec3(1, 0, 0), 0, 0.1f, Vec3(1, -1, 0)},
        {"linear, end of life, decreasing",
         []() -> PUAffector* {
             // With timeFraction 1 the particle is at the end of its life, where the decreasing
             // strength has reached 0, so the same force leaves the velocity as it was.
             auto* a = PULinearForceAffector::create();
             a->setForceVector(Vec3(0, -10, 0));
             a->affectSpecialisation = PUAffector::SPECIAL_TTL_DECREASE;
             return a;
         },
         Vec3(), Vec3(1, 0, 0), 1, 0.1f, Vec3(1, 0, 0)},
        {"linear average",
         []() -> PUAffector* {
             // Averaging takes the middle of velocity and force: ((10, 0, 0) + (0, -10, 0)) / 2 =
             // (5, -5, 0). The large dt of 7 shows that time plays no part in this mode.
             auto* a = PULinearForceAffector::create();
             a->setForceVector(Vec3(0, -10, 0));
             a->setForceApplication(PUBaseForceAffector::FORCE_AVERAGE);
             return a;
         },
         Vec3(), Vec3(10, 0, 0), 0, 7, Vec3(5, -5, 0)},
        {"gravity at 2", []() -> PUAffector* { return PUGravityAffector::create(); }, Vec3(2, 0, 0), Vec3(),
         0, 0.5f, Vec3(-0.25f, 0, 0)},
        {"gravity at 4", []() -> PUAffector* { return PUGravityAffector::create(); }, Vec3(0, 4, 0), Vec3(),
         0, 1, Vec3(0, -0.25f, 0)},
        {"gravity on the affector", []() -> PUAffector* { return PUGravityAffector::create(); }, Vec3(),
         Vec3(1, 2, 3), 0, 1, Vec3(1, 2, 3)},
        {"jet doubles",
         []() -> PUAffector* {
             // The jet accelerates along the particle's own velocity: 2 * 0.5 = 1 times (0, 3, 0)
             // is added, which gives (0, 6, 0).
             auto* a = PUJetAffector::create();
             a->setDynAcceleration(makeFixedAttribute(2));
             return a;
         },
         Vec3(), Vec3(0, 3, 0), 0, 0.5f, Vec3(0, 6, 0)},
        {"jet at rest uses the emission direction",
         []() -> PUAffector* {
             // A particle at rest has no velocity to follow, so the same factor of 2 * 0.5 = 1 is
             // applied to the emission direction (0, 0, 1), which the loop below sets.
             auto* a = PUJetAffector::create();
             a->setDynAcceleration(makeFixedAttribute(2));
             return a;
         },
         Vec3(), Vec3(), 0, 0.5f, Vec3(0, 0, 1)},
    };
    for (const auto& c : cases) {
        PUAffector* affector = attach(c.make());
        PUParticle3D particle;
        particle.position = c.position;
        particle.direction = c.direction;
        particle.emissionDirection = Vec3(0, 0, 1);
        particle.timeFraction = c.timeFraction;
        step(affector, particle, c.dt);
        expectNear(particle.direction, c.expected, c.what);
    }
}

// Turns one particle by a quarter circle in ten steps, while a frozen one goes through the same
// frames and must stay put.
TEST_F(AffectorTest, VortexTurnsAboutItsAxisButNotFrozenParticles)
{
    PUVortexAffector* vortex = attach(PUVortexAffector::create());
    vortex->setRotationVector(Vec3(0, 1, 0));
    // The speed is in radians per second. Ten steps of 0.1 s make one second, hence a turn of pi /
    // 2 about y, which carries the x axis onto -z for both position and velocity.
    vortex->setRotationSpeed(makeFixedAttribute(static_cast<float>(M_PI / 2)));
    PUParticle3D moving;
    moving.position = Vec3(1, 0, 0);
    moving.direction = Vec3(1, 0, 0);
    PUParticle3D frozen;
    frozen.position = Vec3(1, 0, 0);
    frozen.frozen = true;
    for (int i = 0; i < 10; ++i) {
        vortex->preUpdateAffector(0.1f);
        vortex->process(&moving, 0.1f, i == 0);
        vortex->process(&frozen, 0.1f, false);
    }
    expectNear(moving.position, Vec3(0, 0, -1), "position");
    expectNear(moving.direction, Vec3(0, 0, -1), "direction");
    // A quarter turn about y is a quaternion with y = sin(pi / 4), the sine of half the angle. The
    // sign is left open because q and -q stand for the same rotation.
    EXPECT_NEAR(std::fabs(moving.orientation.y), std::sin(M_PI / 4), 1e-4);
    EXPECT_EQ(frozen.position, Vec3(1, 0, 0));
}

TEST_F(AffectorTest, SineForceRedrawsItsFrequencyOnlyBetweenDifferentBounds)
{
    PUSineForceAffector* sine = attach(PUSineForceAffector::create());
    sine->setForceVector(Vec3(0, 1, 0));
    sine->preUpdateAffector(0.1f);
    EXPECT_FLOAT_EQ(sine->angle, 0) << "the first update passes 2 pi and restarts the phase";
    // Both bounds are still 1 here, so the phase restart has nothing to choose between and the
    // frequency stays 1.
    EXPECT_FLOAT_EQ(sine->frequency, 1);
    // Setting the maximum moves the current frequency to it at once. The minimum set next lies
    // below that and leaves it alone, so 3 is in force until the phase next wraps.
    sine->setFrequencyMax(3);
    sine->setFrequencyMin(1);
    EXPECT_FLOAT_EQ(sine->frequency, 3);
    // Four seconds of updates, enough for the phase to wrap and a new frequency to be drawn from 1
    // to 3.
    for (int i = 0; i < 40; ++i)
        sine->preUpdateAffector(0.1f);
    EXPECT_GE(sine->frequency, 1);
    EXPECT_LE(sine->frequency, 3);
    EXPECT_NE(sine->frequency, 3) << "redrawn at the phase wrap";

    PUSineForceAffector* low = attach(PUSineForceAffector::create());
    // A minimum above the maximum pulls the frequency up to 5 but does not move the maximum, which
    // stays at 1.
    low->setFrequencyMin(5);
    EXPECT_FLOAT_EQ(low->frequency, 5);
    EXPECT_FLOAT_EQ(low->frequencyMax, 1);
}

// Checks colour over a lifetime first, then growth of the three sizes. The colour key runs from 0
// at birth to 1 at death: (total - left) / total.
TEST_F(AffectorTest, ColoursFollowTheLifeAndScalesGrow)
{
    PUColorAffector* fade = attach(PUColorAffector::create());
    fade->addColor(0, Vec4(1, 0, 0, 1));
    fade->addColor(1, Vec4(0, 0, 1, 0));
    // NaN compares as unordered with every number, so such an entry would have no place among
    // entries sorted by time.
    fade->addColor(NAN, Vec4(1, 1, 1, 1));
    EXPECT_EQ(fade->colorMap.size(), 2u) << "a NaN time is refused";
    PUColorAffector* multiply = attach(PUColorAffector::create());
    // A single entry applies at any age. With 9 of 10 seconds left the key is 0.1, before the
    // entry's 0.3, and the emission colour (1, 1, 1, 0.5) is still multiplied to (0.5, 0.5, 0.5,
    // 0.5).
    multiply->addColor(0.3f, Vec4(0.5f, 0.5f, 0.5f, 1));
    multiply->setColorOperation(COLOR_OPERATION_MULTIPLY);
    PUColorAffector* steps = attach(PUColorAffector::create());
    // The times are added out of order on purpose; the expected values below hold only if they end
    // up as 0.25, 0.75, 0.875.
    steps->addColor(0.875f, Vec4(1, 0, 0, 0));
    steps->addColor(0.25f, Vec4(0, 0, 0, 0));
    steps->addColor(0.75f, Vec4(1, 1, 1, 1));
    // For `steps`, 7 of 8 left is key 0.125, and (0.125 - 0.25) / 0.5 = -0.25 of the way from 0 to
    // 1. With 3 of 16 left the key is 0.8125, halfway between the last two entries. With 0 left
    // the last colour holds. A total life of 0 counts as the start instead of dividing by zero.
    const struct {
        PUColorAffector* affector;
        float total;
        float left;
        Vec4 expected;
    } colours[] = {
        {fade, 10, 5, Vec4(0.5f, 0, 0.5f, 0.5f)},
        {fade, 10, 0, Vec4(0, 0, 1, 0)},
        {fade, 0, 0, Vec4(1, 0, 0, 1)},
        {multiply, 10, 9, Vec4(0.5f, 0.5f, 0.5f, 0.5f)},
        // Before the first time the first two entries extrapolate; later the pair around t blends.
        {steps, 8, 7, Vec4(-0.25f, -0.25f, -0.25f, -0.25f)},
        {steps, 16, 3, Vec4(1, 0.5f, 0.5f, 0.5f)},
        {steps, 8, 0, Vec4(1, 0, 0, 0)},
    };
    for (const auto& c : colours) {
        PUParticle3D particle;
        particle.totalTimeToLive = c.total;
        particle.timeToLive = c.left;
        particle.emissionColor = Vec4(1, 1, 1, 0.5f);
        step(c.affector, particle, 0.1f);
        EXPECT_EQ(particle.color, c.expected) << c.total << " " << c.left;
    }

    PUScaleAffector* widen = attach(PUScaleAffector::create());
    // Growth is rate times dt: 1 + 2 * 1 = 3 for the width. Height and depth have no rate here and
    // keep their size.
    widen->setDynScaleX(makeFixedAttribute(2));
    PUScaleAffector* shrink = attach(PUScaleAffector::create());
    // The rate for all three axes would take the width to 3 - 100 = -97 and the others to -99, so
    // each size is left as it is.
    shrink->setDynScaleXYZ(makeFixedAttribute(-100));
    PUParticle3D particle;
    particle.width = particle.height = particle.depth = 1;
    step(widen, particle, 1);
    EXPECT_FLOAT_EQ(particle.width, 3);
    EXPECT_FLOAT_EQ(particle.height, 1);
    step(shrink, particle, 1);
    EXPECT_FLOAT_EQ(particle.width, 3) << "a size at or below 0 keeps the old one";
    EXPECT_FLOAT_EQ(particle.depth, 1);

    auto* copy = dynamic_cast<PUScaleAffector*>(widen->clone());
    ASSERT_TRUE(copy);
    // The flags that say which rates were set travel with the copy. Without them the copy would
    // ignore its x rate or apply one that was not given.
    EXPECT_TRUE(copy->dynScaleXSet);
    EXPECT_FALSE(copy->dynScaleXYZSet);
    EXPECT_FLOAT_EQ(copy->dynScaleX->getValue(0), 2);
}

// Covers two settings shared by the affector kinds: emitters whose particles are left out, and the
// position an affector takes from its technique.
TEST_F(AffectorTest, ExcludedEmittersAndDerivedPosition)
{
    PULinearForceAffector* force = attach(PULinearForceAffector::create());
    force->setForceVector(Vec3(0, 1, 0));
    force->addEmitterToExclude("a");
    force->addEmitterToExclude("b");
    // A name given twice is kept once, at its first place in the list.
    force->addEmitterToExclude("a");
    EXPECT_EQ(force->excludedEmitters, (std::vector<std::string>{"a", "b"}));
    PUPointEmitter* a = PUPointEmitter::create();
    a->name = "a";
    PUParticle3D fromA;
    // Exclusion goes by the name of the particle's parent emitter, which need not belong to the
    // technique. A particle without a parent is not excluded by any name.
    fromA.parentEmitter = a;
    PUParticle3D orphan;
    step(force, fromA, 1);
    step(force, orphan, 1);
    EXPECT_EQ(fromA.direction, Vec3());
    EXPECT_EQ(orphan.direction, Vec3(0, 1, 0));

    // Not attached to a technique, so its derived position is simply its own.
    PUGravityAffector* loose = PUGravityAffector::create();
    loose->position = Vec3(1, 2, 3);
    EXPECT_EQ(loose->getDerivedPosition(), Vec3(1, 2, 3));
    technique->setPosition3D(Vec3(10, 0, 0));
    technique->setRotationQuat(Quaternion(Vec3(0, 1, 0), static_cast<float>(M_PI / 2)));
    PUGravityAffector* placed = attach(PUGravityAffector::create());
    placed->position = Vec3(1, 0, 0);
    placed->notifyRescaled(Vec3(2, 2, 2));
    // The order is scale, rotate, move: (1, 0, 0) * 2 = (2, 0, 0), a quarter turn about y makes it
    // (0, 0, -2), and the technique's place adds (10, 0, 0). Another order would give another
    // point.
    expectNear(placed->getDerivedPosition(), Vec3(10, 0, -2), "derived");
}

TEST_F(AffectorTest, ScriptKeywordsTranslateAndUnknownsAreSkipped)
{
    // The script mixes short keywords with prefixed ones such as vortex_aff_speed, and puts faulty
    // values and unknown kinds between good blocks, to show that reading goes on after them.
    const std::string path = dir.write("fx/affectors.pu", R"(system s
{
    technique t
    {
        affector Gravity g1
        {
        }
        affector LinearForce push
        {
            force_vector 0 -5 0
            force_application average
            position 1 2
            enabled yes
            exclude_emitter a b a
            affect_specialisation special_ttl_decrease
            mass_affector 3
        }
        affector LinearForce keep
        {
            force_application sideways
            affect_specialisation nonsense
        }
        affector Dummy01 d
        {
        }
        affector NoSuchAffector n
        {
        }
        affector Jet j
        {
            acceleration dyn_random
            {
                min 1
                max 2
            }
        }
        affector Vortex v
        {
            rotation_axis 0 0 1
            vortex_aff_speed 2
            gravity 4
        }
        affector SineForce s
        {
            sinef_aff_frequency_max 4
            force_aff_vector 1 0 0
        }
        affector Colour c
        {
            time_colour 0 1 0 0
            colour_aff_time_colour 1 0 1 0 1
            colour_operation multiply
        }
        affector Scale sc
        {
            y_scale 3
            xyz_scale dyn_curved_linear
            {
                control_point 0 1
                control_point 1 5
            }
        }
        affector Vortex curl
        {
            rotation_speed dyn_random
            {
                min 1
                max 2
            }
        }
    }
}
)");
    PUParticleSystem3D* system = PUParticleSystem3D::create(path);
    ASSERT_TRUE(system && system->getChildrenCount() == 1);
    auto* t = dynamic_cast<PUParticleSystem3D*>(system->getChildren().at(0));
    ASSERT_TRUE(t);
    const auto& affectors = t->getAffectors();
    // Eleven blocks go in and nine affectors come out. The indices used below count only those
    // made, in script order: Jet, sixth in the script, is therefore affectors[3].
    ASSERT_EQ(affectors.size(), 9u) << "Dummy01 and unknown kinds make nothing";

    auto* gravity = dynamic_cast<PUGravityAffector*>(affectors[0].get());
    ASSERT_TRUE(gravity);
    EXPECT_EQ(gravity->name, "g1");
    EXPECT_EQ(gravity->affectorType, "Gravity");
    EXPECT_TRUE(gravity->enabled);

    auto* push = dynamic_cast<PULinearForceAffector*>(affectors[1].get());
    ASSERT_TRUE(push);
    EXPECT_EQ(push->forceVector, Vec3(0, -5, 0));
    EXPECT_EQ(push->forceApplication, PUBaseForceAffector::FORCE_AVERAGE);
    EXPECT_EQ(push->position, Vec3()) << "two numbers are no position";
    // The word "yes" is not read as true. The Gravity block above has no such line and stays
    // enabled.
    EXPECT_FALSE(push->enabled);
    EXPECT_EQ(push->excludedEmitters, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(push->affectSpecialisation, PUAffector::SPECIAL_TTL_DECREASE);
    EXPECT_FLOAT_EQ(push->mass, 3);

    auto* keep = dynamic_cast<PULinearForceAffector*>(affectors[2].get());
    ASSERT_TRUE(keep);
    // Unknown words leave both settings at their defaults.
    EXPECT_EQ(keep->forceApplication, PUBaseForceAffector::FORCE_ADD);
    EXPECT_EQ(keep->affectSpecialisation, PUAffector::SPECIAL_DEFAULT);

    auto* jet = dynamic_cast<PUJetAffector*>(affectors[3].get());
    ASSERT_TRUE(jet && jet->dynAcceleration);
    EXPECT_EQ(jet->dynAcceleration->getType(), PUDynamicAttribute::TYPE_RANDOM);

    auto* vortex = dynamic_cast<PUVortexAffector*>(affectors[4].get());
    ASSERT_TRUE(vortex);
    EXPECT_EQ(vortex->rotationVector, Vec3(0, 0, 1));
    // A plain number in the script becomes an attribute that gives this value. The gravity line in
    // the same block does not disturb the settings around it.
    EXPECT_FLOAT_EQ(vortex->dynRotationSpeed->getValue(0), 2);
    // The speed may come as a dynamic object too.
    auto* curl = dynamic_cast<PUVortexAffector*>(affectors[8].get());
    ASSERT_TRUE(curl && curl->dynRotationSpeed);
    EXPECT_EQ(curl->dynRotationSpeed->getType(), PUDynamicAttribute::TYPE_RANDOM);

    auto* sine = dynamic_cast<PUSineForceAffector*>(affectors[5].get());
    ASSERT_TRUE(sine);
    EXPECT_FLOAT_EQ(sine->frequencyMax, 4);
    EXPECT_EQ(sine->forceVector, Vec3(1, 0, 0));

    auto* colour = dynamic_cast<PUColorAffector*>(affectors[6].get());
    ASSERT_TRUE(colour);
    ASSERT_EQ(colour->colorMap.size(), 2u);
    // The first number is the time, so "0 1 0 0" carries only red, green and blue. The second
    // entry has five numbers and sets its alpha.
    EXPECT_EQ(colour->colorMap.at(0), Vec4(1, 0, 0, 0)) << "four values leave alpha 0";
    EXPECT_EQ(colour->colorMap.at(1), Vec4(0, 1, 0, 1));
    EXPECT_EQ(colour->colorOperation, COLOR_OPERATION_MULTIPLY);
    auto* scale = dynamic_cast<PUScaleAffector*>(affectors[7].get());
    ASSERT_TRUE(scale);
    EXPECT_TRUE(scale->dynScaleYSet);
    ASSERT_TRUE(scale->dynScaleXYZSet);
    // Halfway along the curve from 1 to 5: 1 + 4 * 0.5 = 3. The y rate and the rate for all axes
    // stand side by side, each with its own flag.
    EXPECT_FLOAT_EQ(scale->dynScaleXYZ->getValue(0.5f), 3);

    // A copy of the technique carries every affector with its settings.
    PUParticleSystem3D* copy = t->clone();
    ASSERT_TRUE(copy);
    ASSERT_EQ(copy->getAffectors().size(), 9u);
    auto* pushCopy = dynamic_cast<PULinearForceAffector*>(copy->getAffectors()[1].get());
    ASSERT_TRUE(pushCopy);
    EXPECT_EQ(pushCopy->forceVector, Vec3(0, -5, 0));
    EXPECT_EQ(pushCopy->excludedEmitters, push->excludedEmitters);
    // The script gave the original a mass of 3, so this is the one setting of `push` checked here
    // that clone does not carry over.
    EXPECT_FLOAT_EQ(pushCopy->mass, 1) << "a copy keeps its own mass";
    auto* jetCopy = dynamic_cast<PUJetAffector*>(copy->getAffectors()[3].get());
    ASSERT_TRUE(jetCopy);
    // The two affectors must not share the attribute object; the copy holds a separate one of the
    // same kind.
    EXPECT_NE(jetCopy->dynAcceleration, jet->dynAcceleration);
    EXPECT_EQ(jetCopy->dynAcceleration->getType(), PUDynamicAttribute::TYPE_RANDOM);
}

} // namespace
