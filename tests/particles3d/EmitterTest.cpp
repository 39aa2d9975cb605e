// Emitters and dynamic attributes: emission counts (rate, force emission, duration and repeat
// delay), the starting state of new particles, the shapes' placements, emission from a model's
// surface, slave emitters following their master technique, the emitter keywords of a script,
// unknown names, copies, and the values of fixed, random, curved and oscillating attributes.
//
// Sections: [Emission counts] [The particle's starting state] [Shapes] [Scripts] [Mesh surface]
// [Slave] [Dynamic attributes]
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "MathTestSupport.h"
#include "ParticleTestSupport.h"
#include "TestSupport.h"
#include "director/Director.h"
#include "foundation/base/AutoreleasePool.h"
#include "foundation/base/RandomHelper.h"
#include "particles3d/PUEmitterManager.h"
#include "platform/FileUtils.h"

using namespace engine;
using namespace particletest;
using test::expectNear;

namespace {

// Gives each test a retained technique, reseeded random generators and a scratch folder. Emitters
// are attached and then asked directly for counts and starting states, or a whole system is built
// from script text with load and stepped by hand. The direct path goes past quotas and particle
// pools, so tests of those use a loaded system.
class EmitterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Seeds both std::rand and the engine's generator, because many tests below check how
        // random draws spread and need the same sequence on each run.
        std::srand(11);
        RandomHelper::getEngine().seed(11);
        technique = PUParticleSystem3D::create();
        // Balanced by the release in TearDown; until then the attached emitters may be used
        // through plain pointers.
        technique->retain();
    }
    void TearDown() override { technique->release(); }

    template <typename T> T* attach(T* emitter)
    {
        technique->addEmitter(emitter);
        return emitter;
    }

    // Emits `count` particles from `emitter` into fresh records and returns their positions.
    std::vector<Vec3> place(PUEmitter* emitter, int count)
    {
        std::vector<Vec3> positions;
        for (int i = 0; i < count; ++i) {
            PUParticle3D particle;
            // Emitters that walk, such as the circle, the line or an ordered position list, keep
            // their place between calls, so the order of the returned positions matters and a
            // second call goes on where the first stopped.
            emitter->initParticleForEmission(&particle);
            positions.push_back(particle.position);
        }
        return positions;
    }

    // The system a script in a scratch file builds; its first technique in `first`.
    PUParticleSystem3D* load(const std::string& text, PUParticleSystem3D** first)
    {
        // Gives each call a new file name, so a test that loads several scripts does not read an
        // earlier one again.
        static int serial = 0;
        const std::string path = dir.write("fx/s" + std::to_string(serial++) + ".pu", text);
        // Callers check both the returned system and `first`: either may be null, the second also
        // when the script has no technique.
        PUParticleSystem3D* system = PUParticleSystem3D::create(path);
        *first = system && system->getChildrenCount() > 0
                     ? dynamic_cast<PUParticleSystem3D*>(system->getChildren().at(0))
                     : nullptr;
        return system;
    }

    // Half a second of a loaded system, its first technique stepped with it.
    static void playHalfASecond(PUParticleSystem3D* system, PUParticleSystem3D* first)
    {
        // Ten frames of 0.05 s. A system's update does not stand in for that of its technique
        // here, so each frame calls both, the system first.
        system->startParticleSystem();
        for (int frame = 0; frame < 10; ++frame) {
            system->update(0.05f);
            first->update(0.05f);
        }
    }

    PUParticleSystem3D* technique = nullptr;
    test::TempDir dir;
};

// Makes a new attribute on each call. Emitters own the attributes they are given, so one object
// must not be handed to two setters.
PUDynamicAttribute* fixed(float value)
{
    return makeFixedAttribute(value);
}

// ---- [Emission counts] --------------------------------------------------------------------------

TEST_F(EmitterTest, RateAccumulatesFractionsAcrossFrames)
{
    PUPointEmitter* emitter = attach(PUPointEmitter::create());
    // Puts the emitter in its starting state; the counting below begins from a remainder of 0.
    emitter->notifyStart();
    std::vector<unsigned> counts;
    for (int frame = 0; frame < 7; ++frame)
        counts.push_back(emitter->calculateRequestedParticles(0.016f));
    // At the default rate of 10 a frame of 0.016 s is worth 0.16 particles. Six frames add up to
    // 0.96, the seventh reaches 1.12, which releases one particle and carries 0.12 over. Dropping
    // the fraction each frame would mean that short frames emit nothing.
    EXPECT_EQ(counts, (std::vector<unsigned>{0, 0, 0, 0, 0, 0, 1}));
    EXPECT_NEAR(emitter->emissionRemainder, 0.12f, 1e-5);
    unsigned total = 0;
    for (int frame = 0; frame < 1000; ++frame)
        total += emitter->calculateRequestedParticles(0.01f);
    // A thousand frames of 0.1 particles make 100. The carried 0.12 and float rounding may shift
    // the total by one.
    EXPECT_NEAR(total, 100u, 1u);
}

// With force emission the rate is a number of particles and not a number per second, so the time
// step has no influence on it.
TEST_F(EmitterTest, ForceEmissionEmitsTheRateOncePerStart)
{
    PUPointEmitter* emitter = attach(PUPointEmitter::create());
    emitter->setForceEmission(true);
    emitter->notifyStart();
    // The first request after a start gives the whole rate of 10 even for 0.016 s; later ones give
    // 0, even for a full second.
    EXPECT_EQ(emitter->calculateRequestedParticles(0.016f), 10);
    EXPECT_EQ(emitter->calculateRequestedParticles(0.016f), 0);
    EXPECT_EQ(emitter->calculateRequestedParticles(1.0f), 0);
    // The burst has been spent, and unPrepare followed by notifyStart arms it again.
    emitter->unPrepare();
    emitter->notifyStart();
    EXPECT_EQ(emitter->calculateRequestedParticles(0.016f), 10);
}

TEST_F(EmitterTest, DurationAndRepeatDelayCycle)
{
    PUPointEmitter* emitter = attach(PUPointEmitter::create());
    emitter->setDynDuration(fixed(2));
    emitter->setDynRepeatDelay(fixed(3));
    emitter->notifyStart();
    std::vector<bool> enabled;
    unsigned emittedWhileOn = 0;
    for (int second = 0; second < 8; ++second) {
        emittedWhileOn += emitter->calculateRequestedParticles(1.0f);
        // The state is read after the request, so the second entry is already false although that
        // step still emitted.
        enabled.push_back(emitter->isEnabled());
    }
    // On for 2 s (the step crossing zero still emits), off for 3 s, then on again.
    EXPECT_EQ(enabled, (std::vector<bool>{true, false, false, false, true, true, false, false}));
    // Steps 0, 1, 5 and 6 emit, each 10 particles for its second, which makes 40. Step 4 uses up
    // the delay and switches the emitter on, but emission resumes in the step after it.
    EXPECT_EQ(emittedWhileOn, 40u);
    EXPECT_FALSE(emitter->hasFinished()) << "a repeat delay brings it back";
}

TEST_F(EmitterTest, DisabledWithoutRepeatDelayStaysFinishedAndStartsDisabledAgain)
{
    PUPointEmitter* emitter = attach(PUPointEmitter::create());
    // This first call to setEnabled also records the state that each later start returns to. The
    // setEnabled(true) below changes the current state but not the recorded one.
    emitter->setEnabled(false);
    emitter->notifyStart();
    for (int frame = 0; frame < 5; ++frame)
        EXPECT_EQ(emitter->calculateRequestedParticles(1.0f), 0);
    EXPECT_TRUE(emitter->hasFinished());
    emitter->setEnabled(true);
    emitter->notifyStart();
    EXPECT_FALSE(emitter->isEnabled()) << "the first recorded state is the start state";
}

// Feeds rates that have no sensible count through the arithmetic and expects a defined result from
// each.
TEST_F(EmitterTest, HostileRatesRequestNoNonsense)
{
    const struct {
        float rate;
        // Negative, NaN and infinite rates ask for nothing. A rate of 1e9 is held at 65535, the
        // largest value of an unsigned 16-bit count, instead of wrapping round to some smaller
        // number.
        unsigned expected;
    } cases[] = {{-5.0f, 0}, {NAN, 0}, {INFINITY, 0}, {1e9f, 65535}};
    for (const auto& c : cases) {
        PUPointEmitter* emitter = attach(PUPointEmitter::create());
        emitter->setDynEmissionRate(fixed(c.rate));
        emitter->notifyStart();
        EXPECT_EQ(emitter->calculateRequestedParticles(1.0f), c.expected) << c.rate;
        // The remainder is added to the next frame's amount, so a NaN or infinity left in it would
        // spoil every later request.
        EXPECT_TRUE(std::isfinite(emitter->emissionRemainder)) << c.rate;
    }
}

// ---- [The particle's starting state] ------------------------------------------------------------

TEST_F(EmitterTest, NewParticlesTakeTheEmitterSettings)
{
    technique->setDefaultWidth(50);
    technique->setDefaultHeight(50);
    technique->setDefaultDepth(50);
    PUPointEmitter* emitter = attach(PUPointEmitter::create());
    emitter->position = Vec3(1, 2, 3);
    // No spread, so that the direction can be compared exactly.
    emitter->setDynAngle(fixed(0));
    emitter->setDynVelocity(fixed(4));
    emitter->setParticleDirection(Vec3(0, 2, 0));
    emitter->setParticleColor(Vec4(1, 0, 0, 1));
    emitter->setDynTotalTimeToLive(fixed(5));
    // The scale reaches more than the position: the x factor of 2 also doubles the width of new
    // particles.
    emitter->notifyRescaled(Vec3(2, 1, 1));
    PUParticle3D particle;
    emitter->initParticleForEmission(&particle);
    EXPECT_EQ(particle.parentEmitter, emitter);
    // The emitter's position times its scale: (1 * 2, 2 * 1, 3 * 1).
    EXPECT_EQ(particle.position, Vec3(2, 2, 3));
    // The direction (0, 2, 0) is brought to length 1 and then multiplied by the velocity 4. Its
    // own length adds no speed.
    EXPECT_EQ(particle.direction, Vec3(0, 4, 0));
    EXPECT_FLOAT_EQ(particle.emissionVelocity, 4);
    EXPECT_EQ(particle.color, Vec4(1, 0, 0, 1));
    EXPECT_FLOAT_EQ(particle.timeToLive, 5);
    // Default width 50 times the x scale 2; the height uses the y scale of 1 and stays 50.
    EXPECT_FLOAT_EQ(particle.width, 100);
    EXPECT_FLOAT_EQ(particle.height, 50);
    // The up vector is a perpendicular of the particle direction and is worked out again whenever
    // the direction is set, as the change after the next call shows.
    EXPECT_EQ(emitter->upVector, Vec3(0, 0, -1));
    emitter->setParticleDirection(Vec3(1, 0, 0));
    EXPECT_EQ(emitter->upVector, Vec3(0, 0, 1));
}

// The perpendicular is the cross product of the direction with x, brought to length 1: (0, 0, 3) x
// (1, 0, 0) = (0, 3, 0) becomes (0, 1, 0). Along x that product is zero and has no direction, so y
// takes the place of x, and (2, 0, 0) gives (0, 0, 1).
TEST(EmitterDirections, APerpendicularCrossesXUnlessTheDirectionLiesAlongIt)
{
    const struct {
        Vec3 direction, perpendicular;
    } cases[] = {
        {Vec3(0, 1, 0), Vec3(0, 0, -1)},
        {Vec3(0, 0, 3), Vec3(0, 1, 0)},
        {Vec3(2, 0, 0), Vec3(0, 0, 1)},
        // The smallest cross with x that still counts: its squared length is 1e-12 exactly.
        {Vec3(1, 1e-6f, 0), Vec3(0, 0, -1)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(perpendicularOf(c.direction), c.perpendicular)
            << c.direction.x << " " << c.direction.y << " " << c.direction.z;
}

TEST_F(EmitterTest, SpreadAnglesStayWithinTheirBounds)
{
    PUPointEmitter* emitter = attach(PUPointEmitter::create());
    // The spread is set in degrees while computeDeviationAngle answers in radians: 30 degrees are
    // 0.5236.
    emitter->setDynAngle(fixed(30));
    float largest = 0;
    for (int i = 0; i < 500; ++i) {
        const float angle = emitter->computeDeviationAngle();
        EXPECT_GE(angle, 0);
        EXPECT_LE(angle, 0.5236f);
        largest = std::max(largest, angle);
    }
    // Besides staying in bounds, 500 draws must come near the upper one; an angle stuck at a small
    // value would pass the checks in the loop.
    EXPECT_GT(largest, 0.45f);
    // A deviated direction keeps its length and makes exactly the angle asked.
    const Vec3 turned = deviateDirection(Vec3(0, 3, 0), 0.5f, Vec3(0, 0, -1));
    EXPECT_NEAR(turned.length(), 3, 1e-4);
    // The vector has length 3 and started along y, so y / 3 is the cosine of the angle it was
    // turned by.
    EXPECT_NEAR(std::acos(turned.y / 3), 0.5f, 1e-4);
}

TEST_F(EmitterTest, ColourAndFrameRangesCoverTheirSpans)
{
    PUPointEmitter* emitter = attach(PUPointEmitter::create());
    emitter->setParticleColorRangeStart(Vec4(1, 0, 0, 1));
    emitter->setParticleColorRangeEnd(Vec4(0, 0, 1, 1));
    emitter->setParticleTextureCoordsRangeStart(2);
    emitter->setParticleTextureCoordsRangeEnd(5);
    std::vector<int> frames(8, 0);
    for (int i = 0; i < 400; ++i) {
        PUParticle3D particle;
        emitter->initParticleForEmission(&particle);
        EXPECT_GE(particle.color.x, 0);
        EXPECT_LE(particle.color.x, 1);
        // Green is 0 and alpha is 1 at both ends of the range, so these two channels can be
        // compared exactly while red varies.
        EXPECT_EQ(particle.color.y, 0);
        EXPECT_EQ(particle.color.w, 1);
        // Has to stop the test before the next line, which uses the frame as an index into the
        // counters.
        ASSERT_LT(particle.textureFrame, frames.size());
        ++frames[particle.textureFrame];
    }
    // Both ends of the range belong to it: 400 draws over frames 2, 3, 4 and 5 give about 100
    // each, and the loop below asks for more than 50.
    EXPECT_EQ(frames[0] + frames[1] + frames[6] + frames[7], 0);
    for (int frame = 2; frame <= 5; ++frame)
        EXPECT_GT(frames[frame], 50) << frame;

    // A start above the end walks back; never a frame outside the two.
    emitter->setParticleTextureCoordsRangeStart(5);
    emitter->setParticleTextureCoordsRangeEnd(2);
    for (int i = 0; i < 100; ++i) {
        PUParticle3D particle;
        emitter->initParticleTextureCoords(&particle);
        EXPECT_LE(particle.textureFrame, 5);
        EXPECT_GE(particle.textureFrame, 2);
    }
}

// ---- [Shapes] -----------------------------------------------------------------------------------

TEST_F(EmitterTest, BoxFillsItsScaledVolume)
{
    CCPUBoxEmitter* box = attach(CCPUBoxEmitter::create());
    box->setWidth(10);
    box->setHeight(20);
    box->setDepth(30);
    // The width of 10 becomes 20 with this scale, so x runs from -10 to 10. Height 20 and depth 30
    // keep their size and give -10 to 10 and -15 to 15.
    box->notifyRescaled(Vec3(2, 1, 1));
    Vec3 low(1e9f, 1e9f, 1e9f), high(-1e9f, -1e9f, -1e9f);
    for (const Vec3& p : place(box, 600)) {
        low = Vec3(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z));
        high = Vec3(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z));
    }
    EXPECT_GE(low.x, -10);
    EXPECT_LE(high.x, 10);
    EXPECT_GE(low.y, -10);
    EXPECT_LE(high.y, 10);
    EXPECT_GE(low.z, -15);
    EXPECT_LE(high.z, 15);
    // The bounds above would also hold for a box that is too small. With 600 points some must come
    // close to the faces, and x below -9 shows that the scale was used, since the unscaled box
    // ends at -5.
    EXPECT_LT(low.x, -9);
    EXPECT_GT(high.z, 14);
}

// A circle that does not emit at random moves on by a fixed angle for each particle. The test
// follows that walk past a full turn, then tilts the circle.
TEST_F(EmitterTest, CircleStepsWrapAndTurnWithTheNormal)
{
    PUCircleEmitter* circle = attach(PUCircleEmitter::create());
    circle->setRadius(1);
    circle->setEmitRandom(false);
    circle->setCircleAngle(0);
    circle->setStep(0.5f);
    circle->notifyStart();
    const std::vector<Vec3> points = place(circle, 13);
    for (int i = 0; i < 12; ++i) {
        // The angle moves on before a point is placed, so point i lies at (i + 1) * 0.5 radians.
        // std::remainder folds this into -pi to pi, the range atan2 answers in: point 6 at 3.5
        // compares as 3.5 - 2 pi = -2.78.
        EXPECT_NEAR(std::atan2(points[i].z, points[i].x), std::remainder((i + 1) * 0.5, 2 * M_PI), 1e-4) << i;
        EXPECT_FLOAT_EQ(points[i].y, 0);
    }
    // Thirteen steps make 6.5 radians, just past a full turn, and the stored angle is brought back
    // to about 0.217 instead of growing without end.
    EXPECT_NEAR(circle->circleAngle, 6.5 - 2 * M_PI, 1e-5);

    // The points above had y = 0, so the circle lies across the y axis until a normal is set. The
    // normal (0, -1, 0) is the special case: it is opposite to y, and the cross product of the two
    // gives no axis to turn about.
    const struct {
        Vec3 normal;
        Vec3 flatAxis; // the axis every point of the turned circle has 0 on
    } normals[] = {
        {Vec3(0, 0, 1), Vec3(0, 0, 1)}, {Vec3(0, -1, 0), Vec3(0, 1, 0)}, {Vec3(1, 0, 0), Vec3(1, 0, 0)}};
    for (const auto& c : normals) {
        circle->setNormal(c.normal);
        for (const Vec3& p : place(circle, 20)) {
            EXPECT_NEAR(p.dot(c.flatAxis), 0, 1e-5);
            // Turning must not stretch the circle: each point keeps the radius of 1.
            EXPECT_NEAR(p.length(), 1, 1e-5);
        }
    }
}

TEST_F(EmitterTest, SphereSurfaceIsExactlyItsRadiusAway)
{
    PUSphereSurfaceEmitter* sphere = attach(PUSphereSurfaceEmitter::create());
    sphere->position = Vec3(5, 0, 0);
    sphere->setAutoDirection(true);
    sphere->setDynAngle(fixed(0));
    // No spread and a speed of 1 leave the direction as the bare outward unit vector. The offset
    // from the centre has the default radius 10 as its length, so times 0.1 it is a unit vector
    // too, and the dot product of the two is 1 only if they agree.
    sphere->setDynVelocity(fixed(1));
    for (int i = 0; i < 100; ++i) {
        PUParticle3D particle;
        sphere->initParticleForEmission(&particle);
        EXPECT_NEAR((particle.position - Vec3(5, 0, 0)).length(), 10, 1e-4);
        // Outward, from the centre.
        EXPECT_NEAR(particle.direction.dot((particle.position - Vec3(5, 0, 0)) * 0.1f), 1, 1e-4);
    }
}

// With increments set, a line emitter does not scatter its particles but walks from its start to
// its end in random steps and then falls silent.
TEST_F(EmitterTest, LineWalksItsIncrementsThenStops)
{
    PULineEmitter* line = attach(PULineEmitter::create());
    line->setEnd(Vec3(10, 0, 0));
    line->setMinIncrement(1);
    line->setMaxIncrement(3);
    line->notifyRescaled(Vec3(1, 1, 1));
    // Asks for about 10 particles in each frame of 0.01 s, far more over 20 frames than the line
    // has room for, so it is the walk that ends the emission and not the rate.
    line->setDynEmissionRate(fixed(1000));
    line->notifyStart();
    std::vector<float> xs;
    for (int frame = 0; frame < 20; ++frame) {
        const unsigned n = line->calculateRequestedParticles(0.01f);
        for (unsigned i = 0; i < n; ++i) {
            PUParticle3D particle;
            line->initParticleForEmission(&particle);
            xs.push_back(particle.position.x);
        }
    }
    ASSERT_GE(xs.size(), 4u);
    // The walk begins on the emitter itself, before any step is taken.
    EXPECT_FLOAT_EQ(xs.front(), 0);
    // Steps are scaled by the length of the emitter scale, sqrt(3) for (1, 1, 1).
    const float k = std::sqrt(3.0f);
    for (size_t i = 1; i < xs.size(); ++i) {
        // With increments from 1 to 3 the gaps lie between about 1.73 and 5.20. The small margin
        // allows for float rounding in the sums.
        EXPECT_GE(xs[i] - xs[i - 1], k - 1e-4) << i;
        EXPECT_LE(xs[i] - xs[i - 1], 3 * k + 1e-4) << i;
    }
    // The walk goes on until a particle reaches or passes the end at x = 10; it does not stop
    // short of it.
    EXPECT_GE(xs.back(), 10);
    EXPECT_EQ(line->calculateRequestedParticles(1.0f), 0) << "the walk has ended until the next start";
    // A new start puts the walk back at the beginning, so particles are requested again.
    line->notifyStart();
    EXPECT_GT(line->calculateRequestedParticles(1.0f), 0);

    // An end set after a rescale is scaled as well: particles spread over the stretched line.
    PULineEmitter* stretched = attach(PULineEmitter::create());
    stretched->notifyRescaled(Vec3(2, 1, 1));
    stretched->setEnd(Vec3(10, 0, 0));
    float farthest = 0;
    for (int i = 0; i < 200; ++i) {
        PUParticle3D particle;
        stretched->initParticleForEmission(&particle);
        farthest = std::max(farthest, particle.position.x);
    }
    // The end of 10 times the x scale 2 is 20. Reaching beyond 15 shows the stretched length in
    // use, since an unscaled line would stop at 10.
    EXPECT_GT(farthest, 15);
    EXPECT_LE(farthest, 20);
}

// No end is set, so the line has length 0 and no direction to step along or to deviate from.
// Dividing by that length would give NaN; the particles must stay at the origin instead, in spite
// of the increments and the deviation.
TEST_F(EmitterTest, ZeroLengthLineWithIncrementsStaysAtTheEmitter)
{
    PULineEmitter* line = attach(PULineEmitter::create());
    line->setMinIncrement(1);
    line->setMaxIncrement(3);
    line->setMaxDeviation(2);
    line->notifyRescaled(Vec3(1, 1, 1));
    line->notifyStart();
    for (const Vec3& p : place(line, 5)) {
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
        EXPECT_EQ(p, Vec3());
    }
}

// Each particle has two positions here: emissionPosition is the point on the line, and position is
// that point moved off it by the random deviation.
TEST_F(EmitterTest, LineDeviationKeepsEmissionPositionsOnTheSegment)
{
    PULineEmitter* line = attach(PULineEmitter::create());
    line->setEnd(Vec3(10, 0, 0));
    line->setMaxDeviation(2);
    line->notifyRescaled(Vec3(1, 1, 1));
    line->notifyStart();
    for (int i = 0; i < 50; ++i) {
        PUParticle3D particle;
        line->initParticleForEmission(&particle);
        const Vec3 off = particle.position - particle.emissionPosition;
        // The deviation is scaled like the increments, by the length of the scale vector: at most
        // 2 * sqrt(3), about 3.46.
        EXPECT_LE(off.length(), 2 * std::sqrt(3.0f) + 1e-4);
        EXPECT_NEAR(particle.emissionPosition.y, 0, 1e-5);
        EXPECT_NEAR(particle.emissionPosition.z, 0, 1e-5);
    }
}

TEST_F(EmitterTest, PositionListInOrderEmitsEachOncePerStart)
{
    PUPositionEmitter* positions = attach(PUPositionEmitter::create());
    positions->setRandomized(false);
    positions->addPosition(Vec3(1, 0, 0));
    positions->addPosition(Vec3(2, 0, 0));
    positions->addPosition(Vec3(3, 0, 0));
    positions->setDynEmissionRate(fixed(100));
    positions->notifyStart();
    // The rate would ask for 100 particles in this second, but a list walked in order has three
    // places to give, so the request is cut to 3.
    EXPECT_EQ(positions->calculateRequestedParticles(1.0f), 3);
    EXPECT_EQ(place(positions, 3), (std::vector<Vec3>{Vec3(1, 0, 0), Vec3(2, 0, 0), Vec3(3, 0, 0)}));
    // The list is used up, and further requests bring nothing until the emitter is started again.
    EXPECT_EQ(positions->calculateRequestedParticles(1.0f), 0);

    PUPositionEmitter* single = attach(PUPositionEmitter::create());
    // Picks at random by default; with one entry each pick must be that entry.
    single->addPosition(Vec3(4, 5, 6));
    for (const Vec3& p : place(single, 10))
        EXPECT_EQ(p, Vec3(4, 5, 6));
    PUPositionEmitter* empty = attach(PUPositionEmitter::create());
    // An empty list has no place for a particle, so none may be requested.
    EXPECT_EQ(empty->calculateRequestedParticles(1.0f), 0);
}

// Gives each shape a vector or a size of zero where it has to normalise or divide, and checks that
// no NaN or infinity gets into a particle.
TEST_F(EmitterTest, ZeroDirectionsAndNormalsGiveFiniteParticles)
{
    PUPointEmitter* point = attach(PUPointEmitter::create());
    point->setParticleDirection(Vec3());
    PUCircleEmitter* circle = attach(PUCircleEmitter::create());
    circle->setNormal(Vec3());
    circle->setAutoDirection(true);
    PULineEmitter* line = attach(PULineEmitter::create());
    line->setAutoDirection(true);
    line->setMaxDeviation(1);
    PUSphereSurfaceEmitter* sphere = attach(PUSphereSurfaceEmitter::create());
    sphere->setRadius(0);
    sphere->setAutoDirection(true);
    for (PUEmitter* emitter : std::vector<PUEmitter*>{point, circle, line, sphere}) {
        // The zero scale adds a second source of zeros: positions and the sphere's outward
        // directions shrink to nothing as well.
        emitter->notifyRescaled(Vec3());
        for (int i = 0; i < 20; ++i) {
            PUParticle3D particle;
            emitter->initParticleForEmission(&particle);
            // One bad component is enough to lose a particle, so position, direction, a colour
            // channel and the width are looked at one by one.
            for (float v :
                 {particle.position.x, particle.position.y, particle.position.z, particle.direction.x,
                  particle.direction.y, particle.direction.z, particle.color.x, particle.width})
                EXPECT_TRUE(std::isfinite(v)) << emitter->emitterType << " " << typeid(*emitter).name();
        }
    }
}

// ---- [Scripts] ----------------------------------------------------------------------------------

TEST_F(EmitterTest, ScriptKeywordsTranslateAndUnknownsAreSkipped)
{
    // Loads a script in which good keywords stand beside short value lists, wrong words and
    // unknown kinds. Each fault must cost no more than its own setting or block.
    PUParticleSystem3D* first = nullptr;
    PUParticleSystem3D* system = load(R"(system s
{
    technique t
    {
        emitter Box b
        {
            emission_rate 25
            time_to_live 4
            velocity 7
            direction 0 0 2
            colour 1 0 0
            start_colour_range 1 0 0 1
            texture_coords 70000
            emits emitter_particle p
            enabled nope
            box_width 4
            box_em_height 6
            radius 3
            force_emission true
            angle 0
            duration 1.5
        }
        emitter Point p
        {
            emits bogus_kind other
            mass
            {
            }
            velocity dyn_random
            {
                min 10
                control_point 0 1
                max 30
            }
        }
        emitter Circle c
        {
            angle 5
            circle_em_angle 0.25
            normal 0 0 1
            emit_random false
        }
        emitter Position q
        {
            add_position 1 2 3
            add_position 4 5 6
            random_position false
        }
        emitter Vertex v
        {
        }
        emitter NoSuchKind n
        {
        }
        emitter Point
        {
            emits visual_particle
        }
    }
}
)",
                                      &first);
    ASSERT_TRUE(system && first);
    const auto& emitters = first->getEmitters();
    // Seven blocks go in. The indices below count only the emitters made: the unnamed Point, last
    // in the script, is emitters[4].
    ASSERT_EQ(emitters.size(), 5u) << "Vertex and unknown kinds make nothing";

    auto* box = dynamic_cast<CCPUBoxEmitter*>(emitters[0].get());
    ASSERT_TRUE(box);
    EXPECT_EQ(box->name, "b");
    EXPECT_EQ(box->emitterType, "Box");
    EXPECT_FLOAT_EQ(box->dynEmissionRate->getValue(0), 25);
    EXPECT_FLOAT_EQ(box->dynTotalTimeToLive->getValue(0), 4);
    EXPECT_FLOAT_EQ(box->dynVelocity->getValue(0), 7);
    ASSERT_TRUE(box->dynParticleMass);
    EXPECT_FLOAT_EQ(box->dynParticleMass->getValue(0), 1) << "a mass left out is 1";
    // The direction is kept twice: brought to length 1 for emission, and as the script wrote it.
    EXPECT_EQ(box->particleDirection, Vec3(0, 0, 1));
    EXPECT_EQ(box->rawParticleDirection, Vec3(0, 0, 2));
    EXPECT_EQ(box->particleColor, Vec4(1, 1, 1, 1)) << "three colour values are ignored";
    EXPECT_TRUE(box->particleColorRangeSet);
    // The frame number is held in 16 bits, so 70000 wraps to 70000 - 65536 = 4464.
    EXPECT_EQ(box->particleTextureCoords, 4464);
    EXPECT_EQ(box->emitsType, PUParticle3D::EMITTER);
    EXPECT_EQ(box->emitsName, "p");
    // A word that does not mean true switches the emitter off.
    EXPECT_FALSE(box->isEnabled());
    EXPECT_FLOAT_EQ(box->width, 4);
    // The prefixed keyword box_em_height works like the short form, and the half sizes follow from
    // the full ones: 6 / 2 = 3. The depth is not in the script and keeps its default of 100.
    EXPECT_FLOAT_EQ(box->halfHeight, 3);
    EXPECT_FLOAT_EQ(box->depth, 100);
    EXPECT_TRUE(box->forceEmission);
    EXPECT_TRUE(box->dynDurationSet);

    PUEmitter* point = emitters[1];
    // The name after the unknown word is still taken, so type and name are read independently of
    // each other.
    EXPECT_EQ(point->emitsType, PUParticle3D::VISUAL) << "an unknown kind word leaves the type";
    EXPECT_EQ(point->emitsName, "other");
    // An empty mass block differs from no mass line at all: the block gives 0, while leaving the
    // line out gives 1, as checked for the box.
    EXPECT_FLOAT_EQ(point->dynParticleMass->getValue(0), 0) << "an unnamed dynamic object is fixed 0";
    // The control point, which a random attribute has no use for, is skipped.
    ASSERT_EQ(point->dynVelocity->getType(), PUDynamicAttribute::TYPE_RANDOM);
    for (int i = 0; i < 50; ++i) {
        const float v = point->dynVelocity->getValue(0);
        // The bounds around the skipped control point have both been read; with either one missing
        // the values would leave 10 to 30.
        EXPECT_GE(v, 10);
        EXPECT_LE(v, 30);
    }

    auto* circle = dynamic_cast<PUCircleEmitter*>(emitters[2].get());
    ASSERT_TRUE(circle);
    // A circle has two angles with similar keywords: "angle" sets the spread of the directions and
    // circle_em_angle the place on the circle where emission starts.
    EXPECT_FLOAT_EQ(circle->dynAngle->getValue(0), 5) << "\"angle\" is the spread";
    EXPECT_FLOAT_EQ(circle->startCircleAngle, 0.25f);
    EXPECT_EQ(circle->normal, Vec3(0, 0, 1));
    EXPECT_FALSE(circle->random);

    auto* positions = dynamic_cast<PUPositionEmitter*>(emitters[3].get());
    ASSERT_TRUE(positions);
    // The add_position lines keep their script order, which matters because random picking is
    // switched off.
    EXPECT_EQ(positions->positionList, (std::vector<Vec3>{Vec3(1, 2, 3), Vec3(4, 5, 6)}));
    EXPECT_FALSE(positions->randomized);

    // "emits" with a kind word and no name reads no further than its values.
    EXPECT_EQ(emitters[4]->name, "");
    EXPECT_EQ(emitters[4]->emitsName, "");
}

// Clones are compared field by field, base settings and those of the shape alike. A new setting
// has to be added to the copying code of its class, or clones will lose it without a sign.
TEST_F(EmitterTest, ClonesCarryEverySetting)
{
    PULineEmitter* line = attach(PULineEmitter::create());
    line->name = "l";
    line->emitterType = "Line";
    line->setEnd(Vec3(3, 0, 0));
    line->setMinIncrement(1);
    line->setMaxDeviation(0.5f);
    line->setDynDuration(fixed(2));
    line->setDynParticleWidth(fixed(9));
    line->setParticleTextureCoordsRangeEnd(3);
    line->setKeepLocal(true);
    line->setForceEmission(true);
    auto* circle = attach(PUCircleEmitter::create());
    circle->setNormal(Vec3(1, 0, 0));
    circle->setStep(0.3f);
    auto* box = attach(CCPUBoxEmitter::create());
    box->setDepth(7);
    auto* positions = attach(PUPositionEmitter::create());
    positions->addPosition(Vec3(1, 1, 1));
    positions->setRandomized(false);

    PUEmitter* copy = line->clone();
    auto* lineCopy = dynamic_cast<PULineEmitter*>(copy);
    ASSERT_TRUE(lineCopy);
    EXPECT_EQ(lineCopy->name, "l");
    EXPECT_EQ(lineCopy->end, Vec3(3, 0, 0));
    EXPECT_FLOAT_EQ(lineCopy->minIncrement, 1);
    EXPECT_FLOAT_EQ(lineCopy->maxDeviation, 0.5f);
    EXPECT_TRUE(lineCopy->dynDurationSet);
    // The copy begins with its full duration of 2 s left to run.
    EXPECT_FLOAT_EQ(lineCopy->durationRemain, 2);
    EXPECT_NE(lineCopy->dynDuration, line->dynDuration) << "each holder owns its attribute";
    EXPECT_TRUE(lineCopy->dynParticleWidthSet);
    EXPECT_FLOAT_EQ(lineCopy->dynParticleWidth->getValue(0), 9);
    EXPECT_TRUE(lineCopy->particleTextureCoordsRangeSet);
    EXPECT_TRUE(lineCopy->keepLocal);
    // The recorded starting state is copied too, so the copy's later starts force emission as
    // those of the original do.
    EXPECT_TRUE(lineCopy->startForceEmission);

    auto* circleCopy = dynamic_cast<PUCircleEmitter*>(circle->clone());
    ASSERT_TRUE(circleCopy);
    EXPECT_EQ(circleCopy->normal, Vec3(1, 0, 0));
    EXPECT_FLOAT_EQ(circleCopy->step, 0.3f);
    // The orientation comes from the normal, so the copy must have both in step; a normal copied
    // alone would leave the circle lying flat.
    EXPECT_FLOAT_EQ(circleCopy->orientation.w, circle->orientation.w);
    auto* boxCopy = dynamic_cast<CCPUBoxEmitter*>(box->clone());
    ASSERT_TRUE(boxCopy);
    // The derived half size is checked rather than the depth itself: 7 / 2 = 3.5.
    EXPECT_FLOAT_EQ(boxCopy->halfDepth, 3.5f);
    auto* positionsCopy = dynamic_cast<PUPositionEmitter*>(positions->clone());
    ASSERT_TRUE(positionsCopy);
    EXPECT_EQ(positionsCopy->positionList.size(), 1u);
    EXPECT_FALSE(positionsCopy->randomized);
}

TEST_F(EmitterTest, ScriptedSystemEmitsFromItsEmitters)
{
    PUParticleSystem3D* first = nullptr;
    PUParticleSystem3D* system = load(R"(system s
{
    technique t
    {
        visual_particle_quota 50
        emitter SphereSurface
        {
            emission_rate 100
            sphere_surface_em_radius 3
            time_to_live 100
        }
    }
}
)",
                                      &first);
    ASSERT_TRUE(system && first);
    // The life of 100 s is far longer than the run, so no particle expires and lowers the count.
    playHalfASecond(system, first);
    EXPECT_EQ(first->getAliveParticleCount(), 50) << "the quota holds";
    system->stopParticleSystem();
}

// Here the parent emits other emitters as particles. These have a quota of their own, apart from
// the visual one of 50.
TEST_F(EmitterTest, EmittedEmittersCountAmongTheAliveParticles)
{
    PUParticleSystem3D* first = nullptr;
    PUParticleSystem3D* system = load(R"(system s
{
    technique t
    {
        visual_particle_quota 50
        emitted_emitter_quota 4
        emitter Point parent
        {
            emission_rate 100
            time_to_live 100
            emits emitter_particle child
        }
        emitter Point child
        {
            emission_rate 0
        }
    }
}
)",
                                      &first);
    ASSERT_TRUE(system && first);
    playHalfASecond(system, first);
    // Half a second at a rate of 100 asks for far more than 4. The child emits nothing because its
    // rate is 0, so the emitted emitters are the only particles to count.
    EXPECT_EQ(first->getAliveParticleCount(), 4) << "the emitted emitters, up to their quota";
    system->stopParticleSystem();
}

// ---- [Mesh surface] -----------------------------------------------------------------------------

// The largest distance of `p` from `centre` along any axis: a cube's surface has it at its half size.
float axisDistance(const Vec3& p, const Vec3& centre)
{
    // Around (10, 0, 0) the point (12, 1, 0) gives 2 and lies on a cube of half size 2; a point
    // inside gives less and one outside more.
    return std::max({std::fabs(p.x - centre.x), std::fabs(p.y - centre.y), std::fabs(p.z - centre.z)});
}

// Places 200 particles on each model for each distribution and tests every one against the known
// shape, moved to the technique's place and scaled by 2.
TEST_F(EmitterTest, MeshSurfaceParticlesLandOnTheModel)
{
    // Lets the bare model names in the table be found.
    FileUtils::getInstance()->addSearchPath(test::fixturesDir() + "/models3d/");
    technique->setPosition3D(Vec3(10, 0, 0));
    const struct {
        const char* model;
        MeshSurfaceDistribution distribution;
        // Says whether a world position lies on the model, with 1e-4 allowed for rounding.
        bool (*onModel)(const Vec3& p);
    } cases[] = {
        // The cube spans -1..1 on each axis, scaled by 2 and moved to x = 10.
        {"cube.c3b", DISTRIBUTION_HOMOGENEOUS,
         [](const Vec3& p) { return std::fabs(axisDistance(p, Vec3(10, 0, 0)) - 2) < 1e-4f; }},
        {"cube.c3b", DISTRIBUTION_EDGE,
         [](const Vec3& p) { return std::fabs(axisDistance(p, Vec3(10, 0, 0)) - 2) < 1e-4f; }},
        // The flat strip lies in z = 0 over x -0.25..0.25 and y 0..2.
        {"arm.c3t", DISTRIBUTION_HETEROGENEOUS_2,
         [](const Vec3& p) {
             return p.z == 0 && p.x >= 9.5f - 1e-4f && p.x <= 10.5f + 1e-4f && p.y >= -1e-4f &&
                    p.y <= 4 + 1e-4f;
         }},
        // Corners only: x at the strip's sides, y at 0, 2 or 4.
        {"arm.c3t", DISTRIBUTION_VERTEX,
         [](const Vec3& p) {
             // Rounds y to the nearest multiple of 2, so 3.99999 is compared with 4. A point in
             // the middle of an edge, such as y = 1.3, is too far from any multiple and fails.
             const float y = std::round(p.y / 2) * 2;
             return p.z == 0 && std::fabs(std::fabs(p.x - 10) - 0.5f) < 1e-4f && std::fabs(p.y - y) < 1e-4f &&
                    y >= 0 && y <= 4;
         }},
    };
    for (const auto& c : cases) {
        PUMeshSurfaceEmitter* mesh = attach(PUMeshSurfaceEmitter::create());
        // Comes before the name, because giving the name builds the mesh data with the
        // distribution in force at that moment.
        mesh->setDistribution(c.distribution);
        mesh->setMeshName(c.model);
        mesh->notifyRescaled(Vec3(2, 2, 2));
        ASSERT_TRUE(mesh->meshInfo);
        ASSERT_FALSE(mesh->meshInfo->triangles.empty()) << c.model;
        EXPECT_EQ(mesh->meshInfo->distribution, c.distribution);
        for (const Vec3& p : place(mesh, 200))
            EXPECT_TRUE(c.onModel(p))
                << c.model << " " << c.distribution << " " << p.x << " " << p.y << " " << p.z;
    }

    // Sent off along the surface normal: straight out of the strip's plane at the emitter's speed.
    PUMeshSurfaceEmitter* outward = attach(PUMeshSurfaceEmitter::create());
    outward->setMeshName("arm.c3t");
    outward->setAutoDirection(true);
    outward->setDynAngle(fixed(0));
    outward->setDynVelocity(fixed(3));
    PUParticle3D particle;
    outward->initParticleForEmission(&particle);
    // The strip lies in the plane z = 0, so its normal is the z axis; times the speed of 3 that is
    // (0, 0, 3), with no spread to turn it aside.
    expectNear(particle.direction, Vec3(0, 0, 3), "normal direction");
    EXPECT_EQ(particle.emissionPosition, particle.position);
}

// Tests the choice of triangles without an emitter, on two sets of the same triangles that differ
// in their distribution.
TEST_F(EmitterTest, MeshInfoPicksTrianglesByItsDistribution)
{
    PUMeshInfo spread(DISTRIBUTION_HETEROGENEOUS_2);
    PUMeshInfo halfNormal(DISTRIBUTION_HOMOGENEOUS);
    std::vector<Vec3> corners;
    for (int i = 0; i < 5; ++i)
        corners.insert(corners.end(), {Vec3(i, 0, 0), Vec3(i + 1, 0, 0), Vec3(i, 1, 0)});
    // A triangle without area is no surface.
    corners.insert(corners.end(), {Vec3(), Vec3(), Vec3(1, 1, 1)});
    EXPECT_TRUE(spread.addTriangles(corners));
    halfNormal.addTriangles(corners);
    // Six triangles were given and five kept; the last has two equal corners and so no area.
    ASSERT_EQ(spread.triangles.size(), 5u);
    // Each triangle has sides of length 1 along x and y from its first corner: their cross product
    // is the z axis, and the area is half of 1 * 1.
    expectNear(spread.triangles[0].surfaceNormal, Vec3(0, 0, 1), "normal");
    EXPECT_FLOAT_EQ(spread.triangles[0].area, 0.5f);
    std::vector<int> spreadCounts(5), halfNormalCounts(5);
    for (int i = 0; i < 2000; ++i) {
        ++spreadCounts.at(spread.getRandomTriangleIndex());
        ++halfNormalCounts.at(halfNormal.getRandomTriangleIndex());
    }
    // A random number from 0 to 1 is scaled by the last index, 4, and cut to a whole number.
    // Indices 0 to 3 therefore share the 2000 draws, about 500 each, which is why index 3 can be
    // asked for more than 300.
    EXPECT_EQ(spreadCounts[4], 0) << "the last index needs a random of exactly 1";
    EXPECT_GT(spreadCounts[3], 300);
    EXPECT_GT(halfNormalCounts[0], halfNormalCounts[2]) << "low indices are the likeliest";
    EXPECT_GT(halfNormalCounts[2], halfNormalCounts[3]);
    EXPECT_EQ(spread.getRandomPositionAndNormal(99).normal, Vec3()) << "an index past the list picks nothing";

    PUMeshInfo none(DISTRIBUTION_EDGE);
    // With no triangles the index is still 0, which lies past the end of the empty list. Its user
    // has to cope with that, as the lookup with 99 above does.
    EXPECT_EQ(none.getRandomTriangleIndex(), 0u);
    // Room for the limit and five triangles more, at three corners each. The loop moves two
    // corners and leaves the first at the origin, so each triangle has an area and none is dropped
    // for lack of one.
    std::vector<Vec3> many(3 * (kMaxMeshSurfaceTriangles + 5));
    for (size_t i = 0; i < many.size(); i += 3)
        many[i + 1] = Vec3(1, 0, 0), many[i + 2] = Vec3(0, 1, 0);
    // False tells the caller that the list was cut; the triangles up to the limit are kept.
    EXPECT_FALSE(none.addTriangles(many));
    EXPECT_EQ(none.triangles.size(), kMaxMeshSurfaceTriangles);
}

// Separates two cases: without a name no particles are requested, while a name that leads to no
// model gives an empty surface and requests go on.
TEST_F(EmitterTest, MeshSurfaceWithoutAModelEmitsNothingAndRefusesNamesOutsideTheRoots)
{
    PUMeshSurfaceEmitter* unnamed = attach(PUMeshSurfaceEmitter::create());
    unnamed->setDynEmissionRate(fixed(100));
    unnamed->prepare();
    // The rate of 100 does not matter, since there is no surface to emit from.
    EXPECT_EQ(unnamed->calculateRequestedParticles(1), 0);

    // An absolute path, one that climbs out of the model folder and a file that does not exist are
    // treated alike: a line in the log and mesh data without triangles.
    for (const char* name : {"/etc/passwd", "../../../../../../etc/passwd", "no_such_model.c3b"}) {
        test::LogCapture capture;
        PUMeshSurfaceEmitter* refused = attach(PUMeshSurfaceEmitter::create());
        refused->setMeshFolder(dir.path());
        refused->setMeshName(name);
        refused->prepare();
        refused->prepare();
        EXPECT_GE(capture.lineCount(), 1) << name;
        ASSERT_TRUE(refused->meshInfo);
        EXPECT_TRUE(refused->meshInfo->triangles.empty()) << name;
        // Particles are still requested; the empty surface only places none of them.
        EXPECT_EQ(refused->calculateRequestedParticles(1), 10);
        PUParticle3D particle;
        // A mark to recognise: if it is still there after the call, the emitter has not written a
        // position.
        particle.position = Vec3(7, 7, 7);
        refused->initParticleForEmission(&particle);
        EXPECT_EQ(particle.position, Vec3(7, 7, 7));
    }
    // A fresh capture, so that only the lines of the emitter below are counted.
    test::LogCapture capture;
    PUMeshSurfaceEmitter* twice = attach(PUMeshSurfaceEmitter::create());
    twice->setMeshName("/etc/passwd");
    twice->prepare();
    twice->prepare();
    EXPECT_EQ(capture.lineCount(), 1) << "one line for an emitter however often it prepares";
}

TEST_F(EmitterTest, MeshSurfaceKeywordsFindTheModelBesideTheScript)
{
    // load writes its scripts to fx/ as well, so the model ends up in the folder of the script
    // that names it, which is where a bare name is looked for.
    dir.write("fx/cube.c3b", test::readFile(test::fixturesDir() + "/models3d/cube.c3b"));
    PUParticleSystem3D* first = nullptr;
    PUParticleSystem3D* system = load(R"(system s
{
    technique t
    {
        emitter MeshSurface m
        {
            mesh_name cube.c3b
            mesh_surface_distribution edge
            mesh_surface_scale 1 2 3
        }
        emitter MeshSurface n
        {
            mesh_surface_mesh_name cube.c3b
            mesh_surface_distribution sideways
        }
    }
}
)",
                                      &first);
    ASSERT_TRUE(system && first);
    ASSERT_EQ(first->getEmitters().size(), 2u);
    auto* mesh = dynamic_cast<PUMeshSurfaceEmitter*>(first->getEmitters()[0].get());
    ASSERT_TRUE(mesh && mesh->meshInfo);
    EXPECT_EQ(mesh->meshName, "cube.c3b");
    EXPECT_EQ(mesh->emitterType, "MeshSurface");
    EXPECT_FALSE(mesh->meshInfo->triangles.empty());
    // The script gives mesh_name before the distribution, so the first build still used the
    // default. The emitter already knows the new one, and prepare builds the data again with it.
    EXPECT_EQ(mesh->meshInfo->distribution, DISTRIBUTION_HOMOGENEOUS) << "built when the name came";
    EXPECT_EQ(mesh->distribution, DISTRIBUTION_EDGE);
    EXPECT_EQ(mesh->scale, Vec3(1, 2, 3));
    mesh->prepare();
    EXPECT_EQ(mesh->meshInfo->distribution, DISTRIBUTION_EDGE) << "and again at preparation";
    auto* other = dynamic_cast<PUMeshSurfaceEmitter*>(first->getEmitters()[1].get());
    ASSERT_TRUE(other);
    EXPECT_EQ(other->distribution, DISTRIBUTION_HOMOGENEOUS) << "an unknown word is declined";

    // Set by hand, because the script above gives no orientation, so that the copy has something
    // other than the default to carry.
    mesh->orientation = Quaternion(0, 1, 0, 0);
    auto* copy = dynamic_cast<PUMeshSurfaceEmitter*>(mesh->clone());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->meshName, "cube.c3b");
    EXPECT_EQ(copy->distribution, DISTRIBUTION_EDGE);
    EXPECT_EQ(copy->scale, Vec3(1, 2, 3));
    EXPECT_EQ(copy->orientation.y, 1);
    EXPECT_EQ(copy->meshInfo, nullptr) << "a copy builds its own at its preparation";
    // The copy took over the name but no triangles, so it must be prepared before it can emit from
    // the surface.
    copy->prepare();
    ASSERT_TRUE(copy->meshInfo);
    EXPECT_EQ(copy->meshInfo->triangles.size(), mesh->meshInfo->triangles.size());
}

// ---- [Slave] ------------------------------------------------------------------------------------

// Runs `frames` updates of a system and each of its techniques, in child order.
void run(PUParticleSystem3D* system, int frames, float dt = 0.1f)
{
    // The order is fixed: the system, then its techniques as the script lists them. The slave
    // tests rely on it, since it decides which technique sees the other's new particles a frame
    // late.
    for (int frame = 0; frame < frames; ++frame) {
        system->update(dt);
        for (Node* child : system->getChildren())
            child->update(dt);
    }
}

// Null when no child has the name, or when the child that has it is not a particle system.
PUParticleSystem3D* techniqueNamed(PUParticleSystem3D* system, const std::string& name)
{
    for (Node* child : system->getChildren())
        if (child->getName() == name)
            return dynamic_cast<PUParticleSystem3D*>(child);
    return nullptr;
}

// Returns a list of its own, so a test can walk it apart from the pool. The static cast rests on
// the techniques here holding PUParticle3D records.
std::vector<PUParticle3D*> particlesOf(PUParticleSystem3D* technique)
{
    std::vector<PUParticle3D*> found;
    for (Particle3D* particle : technique->getParticlePool().activeList())
        found.push_back(static_cast<PUParticle3D*>(particle));
    return found;
}

// The techniques that copy stand ahead of `leader`, so they update before it in each frame.
// `follower` takes all of the leader's particles and has the slave behaviour, `picky` takes those
// of one emitter and has no behaviour, and `orphan` names a master that does not exist.
const char* const kSlaveScript = R"(system s
{
    technique follower
    {
        visual_particle_quota 100
        emitter Slave copy
        {
            master_technique_name leader
            velocity 2
            time_to_live 10
        }
        behaviour Slave
        {
        }
    }
    technique picky
    {
        emitter Slave
        {
            master_technique_name leader
            master_emitter_name right
            time_to_live 10
        }
    }
    technique orphan
    {
        emitter Slave
        {
            master_technique_name nobody
        }
    }
    technique leader
    {
        emitter Point left
        {
            emission_rate 30
            velocity 1
            angle 0
            direction 1 0 0
            time_to_live 10
        }
        emitter Point right
        {
            emission_rate 20
            position 5 0 0
            velocity 1
            angle 0
            direction 0 1 0
            time_to_live 10
        }
    }
}
)";

TEST_F(EmitterTest, SlaveParticlesFollowTheirMasterTechnique)
{
    PUParticleSystem3D* first = nullptr;
    PUParticleSystem3D* system = load(kSlaveScript, &first);
    ASSERT_TRUE(system);
    PUParticleSystem3D* follower = techniqueNamed(system, "follower");
    PUParticleSystem3D* picky = techniqueNamed(system, "picky");
    PUParticleSystem3D* orphan = techniqueNamed(system, "orphan");
    PUParticleSystem3D* leader = techniqueNamed(system, "leader");
    ASSERT_TRUE(follower && picky && orphan && leader);
    auto* slave = dynamic_cast<PUSlaveEmitter*>(follower->getEmitters().at(0).get());
    ASSERT_TRUE(slave);
    EXPECT_EQ(slave->masterTechniqueName, "leader");
    // The emitter name is optional. Left out, as here, it makes the slave copy particles from each
    // emitter of the master technique.
    EXPECT_FALSE(slave->masterEmitterNameSet);

    system->startParticleSystem();
    run(system, 1);
    const size_t led = particlesOf(leader).size();
    // Rates of 30 and 20 over one frame of 0.1 s.
    EXPECT_EQ(led, 5u) << "3 from the left emitter and 2 from the right in 0.1 s";
    EXPECT_EQ(particlesOf(follower).size(), led) << "one slave particle for each";
    EXPECT_EQ(particlesOf(picky).size(), 2u) << "only the right emitter's";
    EXPECT_EQ(particlesOf(orphan).size(), 0u);
    EXPECT_FALSE(slave->isEnabled()) << "enabled only while it copies";

    for (PUParticle3D* copy : particlesOf(follower)) {
        const float speed = copy->direction.length();
        EXPECT_FLOAT_EQ(speed, 2) << "the master's direction times the slave's velocity";
        bool matched = false;
        // Each copy must have a master with the same emission position and, at the slave's
        // velocity of 2, twice its unit emission direction.
        for (PUParticle3D* master : particlesOf(leader))
            if (master->emissionPosition == copy->emissionPosition &&
                master->emissionDirection * 2 == copy->direction)
                matched = true;
        EXPECT_TRUE(matched) << copy->emissionPosition.x;
    }
    // The slave behaviour keeps each particle on its master afterwards (a frame behind, as the
    // follower technique runs first); without one a copy flies off at its own speed.
    run(system, 3);
    int followed = 0;
    for (PUParticle3D* copy : particlesOf(follower)) {
        // The technique's behaviour block is a template; each of its particles gets a behaviour
        // object, which remembers the one master it follows.
        ASSERT_EQ(copy->behaviours.size(), 1u);
        auto* behaviour = dynamic_cast<PUSlaveBehaviour*>(copy->behaviours[0].get());
        ASSERT_TRUE(behaviour && behaviour->masterParticle);
        if (copy->hasEventFlags(PUParticle3D::EVENT_EMITTED))
            continue; // made by this frame's leader, after the follower's own update
        ++followed;
        EXPECT_EQ(copy->direction, behaviour->masterParticle->direction);
        // Masters move at speed 1, so a copy that is one frame behind trails by 1 * 0.1 at most.
        EXPECT_LE(copy->position.distance(behaviour->masterParticle->position), 0.1f + 1e-4f);
    }
    // Four frames make about 20 copies. The 5 of the last frame are skipped above, which leaves
    // about 15 and shows that the checks did run.
    EXPECT_GT(followed, 10);
    float farthest = 0;
    // At the default velocity a copy covers 100 * 0.1 = 10 in a single frame, while its master
    // moves 0.1.
    for (PUParticle3D* loose : particlesOf(picky))
        farthest = std::max(farthest, loose->position.distance(Vec3(5, 0, 0)));
    EXPECT_GT(farthest, 5) << "the default velocity of 100 carries a copy without the behaviour off";

    // A stopped slave technique copies nothing more.
    const size_t before = particlesOf(picky).size();
    picky->stopParticleSystem();
    run(system, 2);
    // The leader emits on through these two frames, so without the stop the count would have
    // grown.
    EXPECT_LE(particlesOf(picky).size(), before);
    EXPECT_FALSE(dynamic_cast<PUSlaveEmitter*>(picky->getEmitters().at(0).get())->isEnabled());
    system->stopParticleSystem();
}

TEST_F(EmitterTest, BehaviourRegistryKnowsOnlySlaveAndScriptsGiveTheType)
{
    PUBehaviourManager* registry = PUBehaviourManager::getInstance();
    EXPECT_TRUE(registry->getTranslator("Slave"));
    PUBehaviour* made = registry->createBehaviour("Slave");
    ASSERT_TRUE(dynamic_cast<PUSlaveBehaviour*>(made));
    EXPECT_TRUE(made->behaviourType.empty()) << "the caller names the type";
    // Names must match exactly: other case or a trailing space finds neither a translator nor a
    // behaviour.
    for (const char* name : {"", "slave", "SLAVE", "Slave ", "DoExpire"}) {
        EXPECT_FALSE(registry->getTranslator(name)) << name;
        EXPECT_FALSE(registry->createBehaviour(name)) << name;
    }

    PUParticleSystem3D* first = nullptr;
    PUParticleSystem3D* system = load(R"(system s
{
    technique t
    {
        behaviour Slave named
        {
        }
        behaviour Mystery
        {
        }
    }
}
)",
                                      &first);
    ASSERT_TRUE(system && first);
    const auto& templates = first->getBehaviourTemplates();
    ASSERT_EQ(templates.size(), 1u) << "an unknown type makes no behaviour";
    EXPECT_TRUE(dynamic_cast<PUSlaveBehaviour*>(templates[0].get()));
    EXPECT_EQ(templates[0]->behaviourType, "Slave");
    // The template is tied to the technique whose block it stands in.
    EXPECT_EQ(templates[0]->particleSystem, first);
}

// Takes away first the technique that copies, then the one that is copied, and keeps the system
// running each time.
TEST_F(EmitterTest, SlaveAndMasterMayGoInEitherOrder)
{
    for (const char* gone : {"follower", "leader"}) {
        PUParticleSystem3D* system = nullptr;
        {
            // Objects handed to the pool during loading are let go when this block ends. Only the
            // retain below keeps the system alive, and only the system keeps its techniques, so
            // the removal further down really destroys one.
            AutoreleasePool pool("slave test");
            PUParticleSystem3D* first = nullptr;
            system = load(kSlaveScript, &first);
            ASSERT_TRUE(system);
            system->retain();
        }
        system->startParticleSystem();
        run(system, 2);
        // The technique leaves its system and, held by nothing else, is destroyed at once.
        system->removeChild(techniqueNamed(system, gone));
        EXPECT_EQ(techniqueNamed(system, gone), nullptr);
        // The technique left behind keeps running. A pointer it still held to the destroyed one
        // would be followed in these frames.
        run(system, 3);
        system->stopParticleSystem();
        system->release();
    }
}

// The slave names its own technique as master, so the particles it makes appear in the very
// technique it watches.
TEST_F(EmitterTest, SlaveOfItsOwnTechniqueEmitsOncePerMasterParticle)
{
    PUParticleSystem3D* first = nullptr;
    PUParticleSystem3D* system = load(R"(system s
{
    technique self
    {
        visual_particle_quota 20000
        emitter Point p
        {
            emission_rate 10
            time_to_live 10
        }
        emitter Slave
        {
            master_technique_name self
            time_to_live 10
        }
    }
}
)",
                                      &first);
    ASSERT_TRUE(system && first);
    system->startParticleSystem();
    // Each frame of 0.1 s at a rate of 10 brings one particle from `p` and one copy of it: 3
    // frames * 2 = 6. The quota of 20000 is far above that, so a chain of copies would show in the
    // count and not be hidden by the limit.
    run(system, 3);
    // Its own copies would make copies of themselves without end.
    EXPECT_EQ(first->getAliveParticleCount(), 6);

    auto* slave = dynamic_cast<PUSlaveEmitter*>(first->getEmitters().at(1).get());
    ASSERT_TRUE(slave);
    // Setting the name also raises the flag that a name was given, and the copy must take over
    // both.
    slave->setMasterEmitterName("p");
    auto* copy = dynamic_cast<PUSlaveEmitter*>(slave->clone());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->masterTechniqueName, "self");
    EXPECT_EQ(copy->masterEmitterName, "p");
    EXPECT_TRUE(copy->masterEmitterNameSet);
    // The master particle belongs to the emission going on at the moment, not to the settings, so
    // a copy starts without one.
    EXPECT_EQ(copy->masterParticle, nullptr);
    system->stopParticleSystem();
}

// ---- [Dynamic attributes] -----------------------------------------------------------------------

TEST(DynamicAttribute, CurvesAndOscillationsEvaluate)
{
    // The points are added last first. processControlPoints has to run before values are read; it
    // puts them in order and prepares the curve.
    PUDynamicAttributeCurved linear(INTERPOLATION_LINEAR);
    linear.addControlPoint(1, 10);
    linear.addControlPoint(0, 0);
    linear.processControlPoints();
    PUDynamicAttributeCurved single(INTERPOLATION_SPLINE);
    single.addControlPoint(0.3f, 7);
    single.processControlPoints();
    PUDynamicAttributeCurved spline(INTERPOLATION_SPLINE);
    spline.addControlPoint(2, 4);
    spline.addControlPoint(0, 0);
    spline.processControlPoints();
    PUDynamicAttributeOscillate sine;
    PUDynamicAttributeOscillate square;
    square.setOscillationType(OSCILLATION_SQUARE);

    // The linear curve goes on below its first point, so -0.5 gives -5, but holds 10 beyond its
    // last. The spline holds its end values on both sides, and a curve of one point is constant.
    // The sine makes one full wave from 0 to 1 and so peaks at 0.25.
    const struct {
        PUDynamicAttribute* attribute;
        float x;
        float expected;
    } cases[] = {
        {&linear, 0.5f, 5},
        {&linear, -0.5f, -5},
        {&linear, 2, 10},
        {&single, -3, 7},
        {&single, 50, 7},
        {&spline, 4, 4},
        {&spline, 1, 2},
        {&spline, -1, 0},
        {&sine, 0, 0},
        {&sine, 0.25f, 1},
        {&sine, 0.5f, 0},
        {&square, 0, -1},
        {&square, 0.125f, 0.70710677f},
        {&square, 0.25f, 1},
        {&square, 0.5f, 1},
    };
    for (const auto& c : cases) {
        const float value = c.attribute->getValue(c.x);
        // Checked apart from the value, so that a NaN or infinity is reported as such.
        EXPECT_TRUE(std::isfinite(value)) << c.x;
        EXPECT_NEAR(value, c.expected, 1e-4) << "type " << c.attribute->getType() << " at " << c.x;
    }

    // A copy into a curve that has points keeps both sets, sorted.
    PUDynamicAttributeCurved target(INTERPOLATION_LINEAR);
    target.addControlPoint(0.5f, 100);
    linear.copyAttributesTo(&target);
    ASSERT_EQ(target.controlPoints.size(), 3u);
    EXPECT_FLOAT_EQ(target.controlPoints[1].x, 0.5f);
    // The merged points are 0 -> 0, 0.5 -> 100 and 1 -> 10; 0.75 lies halfway between the last
    // two: (100 + 10) / 2 = 55.
    EXPECT_FLOAT_EQ(target.getValue(0.75f), 55);
}

TEST(DynamicAttribute, RandomStaysBetweenItsBoundsEitherWay)
{
    // This test has no fixture to seed the generator, so it does so itself.
    RandomHelper::getEngine().seed(3);
    PUDynamicAttributeRandom random;
    // The minimum is above the maximum, and values must still fall between the two.
    random.setMin(30);
    random.setMax(10);
    for (int i = 0; i < 100; ++i) {
        const float v = random.getValue(0);
        EXPECT_GE(v, 10);
        EXPECT_LE(v, 30);
    }
    PUDynamicAttributeRandom* copy = random.clone();
    // The bounds are kept as they were set and not swapped, in the original and so in the copy.
    EXPECT_FLOAT_EQ(copy->min, 30);
    // The clone belongs to the caller, who has to delete it.
    delete copy;
}

TEST(DynamicAttribute, SplineTangentsAndEndsAreExact)
{
    PUHermiteSpline spline;
    spline.addPoint(Vec3(0, 0, 0));
    spline.addPoint(Vec3(1, 2, 0));
    spline.addPoint(Vec3(0, 0, 0));
    // The first and last points are equal, which makes the curve closed. Both ends then share a
    // tangent, so it passes through the joint without a kink.
    EXPECT_EQ(spline.tangents.front(), spline.tangents.back()) << "a closed curve";
    // The arguments are a segment and the fraction along it. Fraction 0 of segment 1 and fraction
    // 1 of segment 0 are the same point and must be met exactly, without rounding.
    EXPECT_EQ(spline.interpolate(1, 0), Vec3(1, 2, 0));
    EXPECT_EQ(spline.interpolate(0, 1), Vec3(1, 2, 0));
    EXPECT_EQ(spline.interpolate(7, 0.5f), Vec3(0, 0, 0)) << "past the last point";
    // The form with one argument also stops at the last point when asked for a place beyond the
    // curve.
    const Vec3 beyond = spline.interpolate(3.0f);
    EXPECT_EQ(beyond, Vec3(0, 0, 0));
}

} // namespace
