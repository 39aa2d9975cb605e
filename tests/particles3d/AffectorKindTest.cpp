// The collider, force-field, motion and appearance affector kinds: what each changes in a
// particle, their keywords through scripts, their copies, and the values that would divide by
// zero, wrap or loop without end.
//
// Sections: [Colliders] [Force field] [Motion affectors] [Appearance affectors]
// [Scripts and copies]
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "MathTestSupport.h"
#include "ParticleTestSupport.h"
#include "TestSupport.h"
#include "director/Director.h"
#include "foundation/base/RandomHelper.h"
#include "particles3d/PUAffectorManager.h"
#include "particles3d/PUParticleSystem3D.h"

using namespace engine;
using test::expectNear;

namespace {

// True when no component is NaN or infinite. It serves the cases that could divide by zero, where
// the exact result doesn't matter but one NaN component would spoil a particle's position from
// then on.
bool finite(const Vec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Fixture for driving single affectors by hand. The technique is never updated as a whole: a test
// attaches an affector, sets it up through the returned pointer and passes it its own local
// particles. Affectors attached earlier in a test therefore have no effect on later ones.
class AffectorKinds : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both generators, the C library's and the engine's, start from a fixed seed. Some tests
        // count random outcomes, such as the jumps in 40 passes, and would otherwise vary from run
        // to run.
        std::srand(7);
        RandomHelper::getEngine().seed(7);
        // The reference taken here keeps the technique alive for the whole test; TearDown gives it
        // back.
        technique = PUParticleSystem3D::create();
        technique->retain();
    }
    void TearDown() override { technique->release(); }

    // Adds the affector to the technique and returns the same pointer with its concrete type, so
    // that a test can create, attach and keep it in one line and still reach the setters of its
    // kind.
    template <typename T> T* attach(T* affector)
    {
        technique->addAffector(affector);
        return affector;
    }
    // One whole update for a pass of a single particle, with the calls in the order the affectors
    // rely on: the clock and shared state first, then the particle, then the end of the pass.
    // `first` marks the first particle of a pass and is false by default. Tests that need several
    // particles in one pass, or care which is first, call process() themselves.
    static void step(PUAffector* affector, PUParticle3D& particle, float dt, bool first = false)
    {
        affector->preUpdateAffector(dt);
        affector->process(&particle, dt, first);
        affector->postUpdateAffector(dt);
    }
    // The first technique of the system a script in a scratch file builds.
    PUParticleSystem3D* load(const std::string& text)
    {
        // The counter lives as long as the process, so each load writes a file of its own
        // (fx/k0.pu, then fx/k1.pu) and no script is read under the path of an earlier one.
        static int serial = 0;
        const std::string path = dir.write("fx/k" + std::to_string(serial++) + ".pu", text);
        PUParticleSystem3D* system = PUParticleSystem3D::create(path);
        // Gives null when the system could not be built, has no child, or its first child is of
        // another type. Callers have to assert the pointer before using it.
        return system && system->getChildrenCount() > 0
                   ? dynamic_cast<PUParticleSystem3D*>(system->getChildren().at(0))
                   : nullptr;
    }

    PUParticleSystem3D* technique = nullptr;
    test::TempDir dir;
};

// ---- [Colliders] --------------------------------------------------------------------------------

TEST_F(AffectorKinds, CollidersBounceOrFlowPerTheirKeywordsAndFlagTheHit)
{
    using C = PUBaseCollider;
    // Each row is one collider, one particle and one step. The expected values follow from where
    // the particle would be after direction x dt: the box row that starts at z 60 with speed -20
    // and dt 0.5 would reach 50, the face of the default box, so its z speed turns round while it
    // stays at 60.
    const struct {
        const char* what;
        // A plain function pointer, so the lambdas in the rows can't capture anything; each one
        // builds and configures its collider from scratch when the loop calls it.
        PUAffector* (*make)();
        Vec3 position;
        Vec3 direction;
        float dt;
        Vec3 expectedPosition;
        Vec3 expectedDirection;
        bool collided;
    } cases[] = {
        {"plane bounce: stepped back, reflected",
         []() -> PUAffector* {
             // The step is -2 x 0.5 = -1 in y. Taking it back moves the particle from -0.1 to 0.9,
             // and the speed is mirrored from -2 to 2.
             auto* a = PUPlaneCollider::create();
             a->setNormal(Vec3(0, 1, 0));
             return a;
         },
         Vec3(0, -0.1f, 0), Vec3(0, -2, 0), 0.5f, Vec3(0, 0.9f, 0), Vec3(0, 2, 0), true},
        {"plane flow: stepped back, moved along the normal",
         []() -> PUAffector* {
             // Stepping back gives 0.9 as in the bounce, then the particle moves on by 1, the
             // length of its step, along the normal: 1.9. The heading stays as it was.
             auto* a = PUPlaneCollider::create();
             a->setNormal(Vec3(0, 1, 0));
             a->setCollisionType(C::COLLISION_FLOW);
             return a;
         },
         Vec3(0, -0.1f, 0), Vec3(0, -2, 0), 0.5f, Vec3(0, 1.9f, 0), Vec3(0, -2, 0), true},
        {"plane, box intersection: untouched",
         []() -> PUAffector* {
             // The same particle as in the bounce row, which does hit. The intersection type is
             // the one difference, so the clear flag and the unchanged values come from it.
             auto* a = PUPlaneCollider::create();
             a->setNormal(Vec3(0, 1, 0));
             a->setIntersectionType(C::INTERSECTION_BOX);
             return a;
         },
         Vec3(0, -0.1f, 0), Vec3(0, -2, 0), 0.5f, Vec3(0, -0.1f, 0), Vec3(0, -2, 0), false},
        {"plane above: untouched",
         []() -> PUAffector* {
             auto* a = PUPlaneCollider::create();
             a->setNormal(Vec3(0, 1, 0));
             return a;
         },
         Vec3(0, 5, 0), Vec3(0, -2, 0), 0.5f, Vec3(0, 5, 0), Vec3(0, -2, 0), false},
        {"box from outside: the z-max face", []() -> PUAffector* { return PUBoxCollider::create(); },
         Vec3(0, 0, 60), Vec3(0, 0, -20), 0.5f, Vec3(0, 0, 60), Vec3(0, 0, 20), true},
        {"box from outside: the y-min face", []() -> PUAffector* { return PUBoxCollider::create(); },
         Vec3(0, -60, 0), Vec3(0, 20, 0), 0.5f, Vec3(0, -60, 0), Vec3(0, -20, 0), true},
        {"box keeping inside, still inside",
         []() -> PUAffector* {
             // The next place would be z 10, well within the faces at -50 and 50, so a collider
             // that keeps particles inside has nothing to do.
             auto* a = PUBoxCollider::create();
             a->setInnerCollision(true);
             return a;
         },
         Vec3(0, 0, 0), Vec3(0, 0, 10), 1, Vec3(0, 0, 0), Vec3(0, 0, 10), false},
        {"box keeping inside, leaving",
         []() -> PUAffector* {
             // 45 + 10 = 55 would pass the face at 50. The speed turns round and is scaled by the
             // bouncyness, 10 to -5, and the position stays at 45.
             auto* a = PUBoxCollider::create();
             a->setInnerCollision(true);
             a->setBouncyness(0.5f);
             return a;
         },
         Vec3(0, 0, 45), Vec3(0, 0, 10), 1, Vec3(0, 0, 45), Vec3(0, 0, -5), true},
        {"box flow: the face's component goes, the rest against the friction",
         []() -> PUAffector* {
             // The particle meets a z face, so its z speed of -20 is dropped. What remains is
             // multiplied by minus the friction: x goes from 4 to 4 x -0.5 = -2.
             auto* a = PUBoxCollider::create();
             a->setCollisionType(C::COLLISION_FLOW);
             a->setFriction(0.5f);
             return a;
         },
         Vec3(0, 0, 60), Vec3(4, 0, -20), 0.5f, Vec3(0, 0, 60), Vec3(-2, 0, 0), true},
        {"box on its face counts as inside", []() -> PUAffector* { return PUBoxCollider::create(); },
         Vec3(0, 0, 50), Vec3(), 1, Vec3(0, 0, 50), Vec3(), true},
        {"sphere from outside", []() -> PUAffector* { return PUSphereCollider::create(); }, Vec3(0, 0, 150),
         Vec3(0, 0, -100), 1, Vec3(0, 0, 150), Vec3(0, 0, 100), true},
        {"sphere flow puts it back on the sphere",
         []() -> PUAffector* {
             // At z 50 the particle is inside the sphere. Flow moves it outwards along its own
             // line from the centre until it lies on the surface, and leaves its heading alone.
             auto* a = PUSphereCollider::create();
             a->setCollisionType(C::COLLISION_FLOW);
             return a;
         },
         // R is 100 x (3 x 0.3333).
         Vec3(0, 0, 50), Vec3(0, 0, -10), 1, Vec3(0, 0, 99.99f), Vec3(0, 0, -10), true},
        {"sphere flow at the centre: put on the sphere above",
         []() -> PUAffector* {
             // At the centre there is no line to push along, and normalising a zero vector gives
             // no direction. The expected fallback is straight up, at the radius.
             auto* a = PUSphereCollider::create();
             a->setCollisionType(C::COLLISION_FLOW);
             return a;
         },
         Vec3(), Vec3(), 1, Vec3(0, 99.99f, 0), Vec3(), true},
        {"sphere bounce at the centre keeps the heading",
         []() -> PUAffector* { return PUSphereCollider::create(); }, Vec3(), Vec3(3, 0, 0), 0, Vec3(),
         Vec3(3, 0, 0), true},
        {"sphere, box intersection: untouched",
         []() -> PUAffector* {
             // As with the plane, a box intersection makes this collider do nothing, even for a
             // particle that is plainly inside the sphere.
             auto* a = PUSphereCollider::create();
             a->setIntersectionType(C::INTERSECTION_BOX);
             return a;
         },
         Vec3(0, 0, 50), Vec3(0, 0, -10), 1, Vec3(0, 0, 50), Vec3(0, 0, -10), false},
        {"inter-particle never changes a particle",
         []() -> PUAffector* { return PUParticle3DInterParticleCollider::create(); }, Vec3(1, 2, 3),
         Vec3(1, 0, 0), 1, Vec3(1, 2, 3), Vec3(1, 0, 0), false},
    };
    // A new particle for each row keeps the collision flag of one row out of the next.
    for (const auto& c : cases) {
        PUAffector* collider = attach(c.make());
        PUParticle3D particle;
        particle.position = c.position;
        particle.direction = c.direction;
        step(collider, particle, c.dt);
        expectNear(particle.position, c.expectedPosition, c.what);
        expectNear(particle.direction, c.expectedDirection, c.what);
        // The flag needs its own check: in rows such as the box face or the sphere's centre the
        // particle collides and yet keeps both position and direction, so nothing else would show
        // the hit.
        EXPECT_EQ(particle.hasEventFlags(PUParticle3D::EVENT_COLLIDED), c.collided) << c.what;
    }
}

TEST_F(AffectorKinds, SphereScaleZeroNormalAndRotationAfterAHit)
{
    PUSphereCollider* sphere = attach(PUSphereCollider::create());
    // With inner collision on, the sphere holds particles in, so a hit means that the particle is
    // beyond the radius.
    sphere->setInnerCollision(true);
    sphere->notifyRescaled(Vec3(3, 3, 3));
    // The scaled radius is 299.97, and the particles don't move. 299.98 lies just outside and
    // collides, 299.9 lies inside and doesn't. A radius of a full 300 would let the first one
    // pass, so the pair fixes the factor closely.
    for (const auto& [z, collides] : {std::pair<float, bool>{299.98f, true}, {299.9f, false}}) {
        PUParticle3D particle;
        particle.position = Vec3(0, 0, z);
        step(sphere, particle, 1);
        EXPECT_EQ(particle.hasEventFlags(PUParticle3D::EVENT_COLLIDED), collides)
            << "R is 100 x 2.9997: " << z;
    }

    // Without a normal every particle collides on every update and keeps its heading.
    PUPlaneCollider* flat = attach(PUPlaneCollider::create());
    flat->setBouncyness(0.5f);
    PUParticle3D lost;
    lost.direction = Vec3(0, 4, 0);
    // The step is 4 x 0.25 = 1, so going back leads from y 0 to -1, and the speed becomes 4 x 0.5
    // = 2 with its sign kept, since there is no normal to mirror it on.
    step(flat, lost, 0.25f);
    EXPECT_TRUE(lost.hasEventFlags(PUParticle3D::EVENT_COLLIDED));
    expectNear(lost.direction, Vec3(0, 2, 0), "speed times bouncyness");
    expectNear(lost.position, Vec3(0, -1, 0), "stepped back");

    PUBoxCollider* box = attach(PUBoxCollider::create());
    box->setFriction(0.5f);
    // The direction of the spin after a hit is random. The set holds each result once, so 40 hits
    // have to leave exactly two values; a third value or a sign that never came up fails the
    // comparison.
    std::set<float> speeds;
    for (int i = 0; i < 40; ++i) {
        PUParticle3D visual;
        visual.position = Vec3(0, 0, 60);
        visual.direction = Vec3(0, 0, -20);
        visual.rotationSpeed = visual.zRotationSpeed = 2;
        step(box, visual, 0.5f);
        speeds.insert(visual.rotationSpeed);
        // Both spins start at 2 and must get the same factor and the same sign from one hit.
        EXPECT_EQ(visual.rotationSpeed, visual.zRotationSpeed);
    }
    EXPECT_EQ(speeds, (std::set<float>{-1, 1})) << "friction 0.5 halves the spin, either way round";
    PUParticle3D carrier;
    // A particle that carries a technique instead of being drawn takes the same hit on the same
    // face, but its spin has to stay at 2.
    carrier.particleType = PUParticle3D::TECHNIQUE;
    carrier.position = Vec3(0, 0, 60);
    carrier.direction = Vec3(0, 0, -20);
    carrier.rotationSpeed = 2;
    step(box, carrier, 0.5f);
    EXPECT_EQ(carrier.rotationSpeed, 2);
}

// ---- [Force field] ------------------------------------------------------------------------------

TEST_F(AffectorKinds, ForceFieldNoiseIsTheReferenceLatticeNoise)
{
    // The first argument of initialise() is the number of octaves, which the cases with 0 and
    // 60000 further down rely on.
    PUNoise3D noise;
    noise.initialise(1, 1, 1, 1);
    // 256 different integers whose smallest is 0 and largest is 255 must be each of 0..255 once,
    // so the size and the two ends together prove a permutation.
    std::set<int> entries(noise.p, noise.p + 256);
    EXPECT_EQ(entries.size(), 256u) << "a permutation of 0..255";
    EXPECT_EQ(*entries.begin(), 0);
    EXPECT_EQ(*entries.rbegin(), 255);
    EXPECT_EQ(noise.p[0], 151);
    // The reference algorithm keeps its table twice in a row, so that an index that adds up past
    // 255 needs no wrapping. This reads entry 5 of the second copy.
    EXPECT_EQ(noise.p[256 + 5], 15);
    // -3 and 300 lie outside the table's range, so these points also check that a cell's number is
    // wrapped into 0..255 before it is used as an index.
    for (double x : {0.0, 1.0, 7.0, -3.0, 300.0})
        EXPECT_EQ(noise.noise3(x, x + 1, -x), 0) << "zero at every lattice point";
    // Signed gradient noise drops below zero in places, and noise3() is expected not to. The sum
    // guards against a function that passes by returning 0 everywhere. The factors 0.7 and 1.3
    // keep the samples off the diagonal of the cells.
    double sum = 0;
    for (double t = 0.05; t < 3; t += 0.1) {
        const double value = noise.noise3(t, t * 0.7, t * 1.3);
        EXPECT_GE(value, 0);
        sum += value;
    }
    EXPECT_GT(sum, 0);
    // The size of the published algorithm's values: its well-known one at (3.14, 42, 7), and one
    // inside a cell off every axis.
    EXPECT_NEAR(noise.noise3(3.14, 42, 7), 0.136919958784, 1e-12);
    EXPECT_NEAR(noise.noise3(1.5, 2.25, 3.75), 0.235344886780, 1e-12);
    // Converting NaN to an integer is undefined in C++, so it has to be caught before the cell
    // numbers are worked out.
    EXPECT_EQ(noise.noise3(NAN, 0, 0), 0);
    noise.initialise(0, 1, 1, 1);
    EXPECT_EQ(noise.noise(0.3, 0.4, 0.5), 0) << "no octave, no noise";
    // The cap applies in the noise itself, not just in the affector's setter, so a caller that
    // goes straight to initialise() can't ask for 60000 rounds per sample.
    noise.initialise(60000, 1, 1, 1);
    EXPECT_EQ(noise.octaves, kMaxForceFieldOctaves);
}

TEST_F(AffectorKinds, ForceFieldPushesTheSameWayEveryTimeAndOnlyInsideItsBox)
{
    // Each call uses a new particle with a zero direction, so the returned direction is the push
    // of this one step and results can be compared directly.
    auto forceAt = [](PUForceFieldAffector* field, const Vec3& position) {
        PUParticle3D particle;
        particle.position = position;
        step(field, particle, 0.01f);
        return particle.direction;
    };
    PUForceFieldAffector* field = attach(PUForceFieldAffector::create());
    field->prepare();
    PUForceFieldAffector* twin = attach(PUForceFieldAffector::create());
    // The twin gets its delta before prepare() and the first field gets it after. That their
    // pushes are equal shows that the setter also works on a field that is already prepared.
    twin->setDelta(0.1f);
    field->setDelta(0.1f);
    twin->prepare();
    const Vec3 probe(37, -61, 12);
    const Vec3 pushed = forceAt(field, probe);
    EXPECT_NE(pushed, Vec3());
    EXPECT_EQ(forceAt(field, probe), pushed) << "nothing random in a field";
    EXPECT_EQ(forceAt(twin, probe), pushed) << "two fields built alike push alike";
    // Reads what the last push on `field` left behind, so it must come straight after a call with
    // the probe. The box runs from -250 to 250 round the affector, which maps x 37 to 287 / 500 =
    // 0.574.
    EXPECT_EQ(field->forceField.forceFieldCalculationFactory->mappedPosition.x, (37.0f + 250) / 500);
    EXPECT_EQ(forceAt(field, Vec3(-300, 0, 0)), Vec3()) << "outside the box";

    // The switch may change the y part alone. x is compared exactly, because the noise behind it
    // has to be the same as before.
    field->setIgnoreNegativeY(true);
    const Vec3 flat = forceAt(field, probe);
    EXPECT_EQ(flat.y, 0);
    EXPECT_EQ(flat.x, pushed.x);

    // A setting changed on a prepared field reaches its calculation.
    PUForceFieldAffector* damped = attach(PUForceFieldAffector::create());
    damped->setDelta(0.1f);
    damped->prepare();
    // Set after prepare() here and before it on the twin below. Equal pushes show that the late
    // change arrives; the comparison with `pushed` then shows that the persistence matters at all,
    // without which the equality would prove nothing.
    damped->setPersistence(0.25);
    PUForceFieldAffector* dampedTwin = attach(PUForceFieldAffector::create());
    dampedTwin->setDelta(0.1f);
    dampedTwin->setPersistence(0.25);
    dampedTwin->prepare();
    EXPECT_EQ(forceAt(damped, probe), forceAt(dampedTwin, probe));
    EXPECT_NE(forceAt(damped, probe), pushed);

    PUForceFieldAffector* matrix = attach(PUForceFieldAffector::create());
    matrix->setForceFieldType(FORCEFIELD_MATRIX);
    matrix->prepare();
    EXPECT_EQ(forceAt(matrix, probe), Vec3()) << "the matrix kind has no calculation";
    PUForceFieldAffector* shapeless = attach(PUForceFieldAffector::create());
    // Mapping a position divides by the world size, as in 287 / 500 above, so a size of zero must
    // be handled apart. The noise at the lattice origin is 0, and so is the push.
    shapeless->setWorldSize(Vec3());
    shapeless->prepare();
    EXPECT_EQ(forceAt(shapeless, probe), Vec3()) << "every position maps to the lattice origin";
    PUForceFieldAffector* silent = attach(PUForceFieldAffector::create());
    silent->setOctaves(0);
    silent->prepare();
    EXPECT_EQ(forceAt(silent, probe), Vec3());

    // Capturing starts here so that the count below covers the one oversized setting and nothing
    // logged earlier in the test.
    test::LogCapture capture;
    PUForceFieldAffector* greedy = attach(PUForceFieldAffector::create());
    greedy->setOctaves(60000);
    EXPECT_EQ(greedy->octaves, kMaxForceFieldOctaves);
    EXPECT_EQ(capture.lineCount(), 1);
}

TEST_F(AffectorKinds, ForceFieldSwingsAlongItsMovement)
{
    PUForceFieldAffector* field = attach(PUForceFieldAffector::create());
    field->setMovement(Vec3(100, 0, 0));
    // This value acts as the period in seconds: the swing is a sine over elapsed time / 4, and the
    // movement vector is its full reach.
    field->setMovementFrequency(4);
    field->prepare();
    // Taken right after prepare(), before the field has moved. With the default world size of 500,
    // the corner lies 250 below the affector on each axis.
    const Vec3 base = field->basePosition;
    expectNear(base, Vec3(-250, -250, -250), "centred on the affector");
    // Ten steps of 0.1 s make 1 s, a quarter of the period, where the sine is 1 and the field is
    // displaced by the whole movement. Another second brings it to sin(pi) = 0, back at the base.
    // The wider tolerance allows for adding 0.1 in floats.
    for (int i = 0; i < 10; ++i)
        field->preUpdateAffector(0.1f);
    expectNear(field->forceField.getForceFieldPositionBase(), base + Vec3(100, 0, 0), "a quarter period",
               1e-2f);
    for (int i = 0; i < 10; ++i)
        field->preUpdateAffector(0.1f);
    expectNear(field->forceField.getForceFieldPositionBase(), base, "half a period", 1e-2f);
    const Vec3 before = field->forceField.getForceFieldPositionBase();
    // 5 s exceeds the period of 4. The expected result is that the field stays where it was for
    // this step.
    field->preUpdateAffector(5);
    EXPECT_EQ(field->forceField.getForceFieldPositionBase(), before) << "a step longer than the period";
    // Elapsed time is divided by this value, so 0 can't be used as a period and switches the
    // movement off instead.
    field->setMovementFrequency(0);
    EXPECT_FALSE(field->movementSet);
    // A restart sets the elapsed time back to 0, so the swing begins anew from the base.
    field->notifyStart();
    EXPECT_EQ(field->movementFrequencyCount, 0);
}

// ---- [Motion affectors] -------------------------------------------------------------------------

TEST_F(AffectorKinds, MotionAffectorsMoveWhatTheyName)
{
    PUAlignAffector* align = attach(PUAlignAffector::create());
    align->setResize(true);
    PUParticle3D a, b;
    a.height = b.height = 7;
    b.position = Vec3(0, 3, 0);
    // The first particle of a pass is the reference, and the next one is aligned to it. `b` is 3
    // above `a`, so its height becomes 3 and (0, -3, 0) / 3 = (0, -1, 0) goes into x, y and z of
    // its orientation. `a` is at distance 0 from itself and must keep its height.
    align->process(&a, 0.1f, true);
    align->process(&b, 0.1f, false);
    EXPECT_EQ(a.height, 7) << "the first is compared with itself";
    EXPECT_FLOAT_EQ(b.height, 3);
    expectNear(Vec3(b.orientation.x, b.orientation.y, b.orientation.z), Vec3(0, -1, 0), "towards the first");

    PUFlockCenteringAffector* flock = attach(PUFlockCenteringAffector::create());
    flock->position = Vec3(10, 0, 0);
    PUParticle3D bird;
    // With no mean from an earlier pass the affector's own position is the goal: (10 - 0) x 0.5 =
    // 5 is added to the direction. The bird itself doesn't move.
    step(flock, bird, 0.5f);
    expectNear(bird.direction, Vec3(5, 0, 0), "no pass before: towards the affector");
    PUParticle3D other;
    other.position = Vec3(0, 4, 0);
    // The mean is worked out at the start of a pass from the pass before, which held just the bird
    // at the origin. `other`, at y 4, belongs to the running pass, so it mustn't show in the mean
    // yet.
    flock->preUpdateAffector(1);
    flock->process(&other, 1, true);
    expectNear(flock->average, Vec3(), "the mean of the last pass");

    PUParticleFollower* follower = attach(PUParticleFollower::create());
    PUParticle3D lead, far, near, same;
    far.position = Vec3(20, 0, 0);
    near.position = Vec3(14, 0, 0);
    // Each particle is compared with the one processed before it, so the order of these calls
    // matters. `far` is 20 from `lead` and is pulled in to 9.999. `near` is then 14 - 9.999 =
    // 4.001 away from `far`, closer than the minimum, and stays.
    follower->process(&lead, 0.1f, true);
    follower->process(&far, 0.1f, false);
    follower->process(&near, 0.1f, false);
    expectNear(far.position, Vec3(9.999f, 0, 0), "pulled to the minimum distance", 1e-3f);
    EXPECT_EQ(near.position, Vec3(14, 0, 0)) << "within the minimum of the one before: left";
    follower->setMinDistance(-1);
    same.position = Vec3(25, 0, 0);
    follower->process(&same, 0.1f, false);
    EXPECT_TRUE(finite(same.position)) << "a particle on the one before";

    PUPathFollower* path = attach(PUPathFollower::create());
    PUParticle3D walker;
    // The place on the path comes from the age: 5 of 10 s left means half way. step() doesn't age
    // a particle, so the test sets timeToLive itself.
    walker.totalTimeToLive = 10;
    walker.timeToLive = 5;
    step(path, walker, 1);
    EXPECT_EQ(walker.position, Vec3()) << "no points, no path";
    path->addPoint(Vec3());
    path->addPoint(Vec3(10, 0, 0));
    // The particle is moved by the difference between two points of the spline, from its present
    // age 0.5 to 0.6 after 1 s of its 10, and isn't placed on the path.
    step(path, walker, 1);
    EXPECT_NEAR(walker.position.x, path->spline.interpolate(0.6f).x - path->spline.interpolate(0.5f).x, 1e-5);
    // 0.5 s left of 10 is an age of 0.95. A step of 2 s would lead to 1.15, which is held at 1,
    // the last point at x 10.
    walker.timeToLive = 0.5f;
    const float before = walker.position.x;
    step(path, walker, 2);
    EXPECT_NEAR(walker.position.x - before, 10 - path->spline.interpolate(0.95f).x, 1e-4)
        << "held at the end";
    PUParticle3D ageless;
    // The age is a share of the total lifetime, so a total of 0 would divide by zero.
    ageless.totalTimeToLive = ageless.timeToLive = 0;
    step(path, ageless, 1);
    EXPECT_TRUE(finite(ageless.position));

    // These two kinds can be created and attached, but a step with either has to leave a
    // particle's position and direction exactly as they were.
    for (PUAffector* inert : std::vector<PUAffector*>{attach(PUCollisionAvoidanceAffector::create()),
                                                      attach(PUVelocityMatchingAffector::create())}) {
        PUParticle3D untouched;
        untouched.position = Vec3(1, 2, 3);
        untouched.direction = Vec3(4, 5, 6);
        step(inert, untouched, 1);
        EXPECT_EQ(untouched.position, Vec3(1, 2, 3));
        EXPECT_EQ(untouched.direction, Vec3(4, 5, 6));
    }
}

TEST_F(AffectorKinds, LineAndRandomiserJumpOncePerStepAndNeverHang)
{
    // They step only while the technique has particles.
    technique->getParticlePool().addFree(new PUParticle3D());
    // Taking the particle from the free ones makes it count as alive. It serves just to bring the
    // count to 1; the particles processed below are separate locals.
    technique->getParticlePool().takeFree();
    ASSERT_EQ(technique->getAliveParticleCount(), 1);

    PULineAffector* line = attach(PULineAffector::create());
    line->setEnd(Vec3(0, 10, 0));
    line->setMaxDeviation(2);
    // With a drift of 1 nothing of the old place remains: a jump lands next to the emission
    // position (1, 0, 0). That is at most 2 x 1.732 = 3.46 away, while (5, 5, 5) is about 8.1
    // away, so the two outcomes can't be confused.
    line->setDrift(1);
    int moved = 0;
    for (int i = 0; i < 40; ++i) {
        // A pass needs two particles here, because its first one is never moved. `first` takes
        // that place so that `particle` has a chance to jump.
        PUParticle3D first, particle;
        particle.emissionPosition = Vec3(1, 0, 0);
        particle.position = Vec3(5, 5, 5);
        line->preUpdateAffector(1);
        line->process(&first, 1, true);
        line->process(&particle, 1, false);
        line->postUpdateAffector(1);
        EXPECT_EQ(first.position, Vec3()) << "the first of a pass never jumps";
        if (particle.position != Vec3(5, 5, 5)) {
            ++moved;
            EXPECT_NEAR(particle.position.y, 0, 1e-5) << "across the line";
            // The deviation scales with the length of the affector's scale, (1, 1, 1) here.
            EXPECT_LE(particle.position.distance(Vec3(1, 0, 0)), 2 * std::sqrt(3.0f) + 1e-4f);
        }
    }
    // Whether a particle jumps is left to chance, so the count is held to a wide band, 11 to 29 of
    // 40 passes.
    EXPECT_GT(moved, 10);
    EXPECT_LT(moved, 30);
    // Taking the time step off the elapsed time until little remains would never end with these
    // values: 0 takes nothing, -1 adds, and 1e6 - 1e-30 is still 1e6 in a float. The call has to
    // return, with an update due and a finite clock.
    for (float stepLength : {0.0f, -1.0f, 1e-30f}) {
        line->setTimeStep(stepLength);
        line->preUpdateAffector(1e6f);
        EXPECT_TRUE(line->update) << stepLength;
        EXPECT_TRUE(std::isfinite(line->timeSinceLastUpdate));
    }

    PURandomiser* randomiser = attach(PURandomiser::create());
    randomiser->setMaxDeviationX(1);
    randomiser->setMaxDeviationZ(2);
    // Off, the deviation goes into the position; on, as set further down, into the direction. No
    // deviation was set for y, which is why y has to stay 0.
    randomiser->setRandomDirection(false);
    PUParticle3D loose, frozen;
    frozen.frozen = true;
    // Written out instead of using step() so that both particles share one pass: the update that
    // moves the loose one must leave the frozen one alone.
    randomiser->preUpdateAffector(0.1f);
    randomiser->process(&loose, 0.1f, true);
    randomiser->process(&frozen, 0.1f, false);
    randomiser->postUpdateAffector(0.1f);
    EXPECT_NE(loose.position, Vec3());
    EXPECT_EQ(loose.position.y, 0);
    EXPECT_LE(std::fabs(loose.position.x), 1);
    EXPECT_EQ(frozen.position, Vec3());
    randomiser->setRandomDirection(true);
    randomiser->setTimeStep(0.5f);
    int updates = 0;
    for (int i = 0; i < 20; ++i) {
        // A new particle starts with a zero direction, so any other direction marks a step in
        // which an update took place. Reusing one particle would count each update again in later
        // steps.
        PUParticle3D particle;
        step(randomiser, particle, 0.1f);
        updates += particle.direction != Vec3();
    }
    EXPECT_EQ(updates, 4) << "at once, then each time more than 0.5 s has passed";
}

// ---- [Appearance affectors] ---------------------------------------------------------------------

TEST_F(AffectorKinds, SpeedAndSpinAffectorsChangeWhatTheyName)
{
    // The change is 10 x 0.5 = 5 along the heading. (0, 3, 4) has length 5, so it grows to 10 and
    // becomes (0, 6, 8).
    PUScaleVelocityAffector* faster = attach(PUScaleVelocityAffector::create());
    faster->setDynScaleVelocity(makeFixedAttribute(10));
    PUParticle3D moving, resting;
    moving.direction = Vec3(0, 3, 4);
    step(faster, moving, 0.5f);
    EXPECT_FLOAT_EQ(moving.direction.length(), 10);
    expectNear(moving.direction, Vec3(0, 6, 8), "along the same heading");
    step(faster, resting, 0.5f);
    EXPECT_EQ(resting.direction, Vec3()) << "a particle at rest has no heading to speed up";

    PUScaleVelocityAffector* brake = attach(PUScaleVelocityAffector::create());
    brake->setDynScaleVelocity(makeFixedAttribute(-10));
    // Each step takes off 10 x 0.5 = 5. The first goes from 6 to 1; the second would give -4 and
    // reverse the particle, so with this flag set the speed stays at 1.
    brake->stopAtFlip = true;
    PUParticle3D slowing;
    slowing.direction = Vec3(0, 0, 6);
    step(brake, slowing, 0.5f);
    expectNear(slowing.direction, Vec3(0, 0, 1), "slowed");
    step(brake, slowing, 0.5f);
    expectNear(slowing.direction, Vec3(0, 0, 1), "not reversed");

    PUGeometryRotator* spinner = attach(PUGeometryRotator::create());
    spinner->setRotationAxis(Vec3(0, 0, 1));
    // pi per second for 0.5 s is a quarter turn. A quaternion holds half the angle, hence sin and
    // cos of pi / 4 in z and w.
    spinner->setRotationSpeed(makeFixedAttribute(static_cast<float>(M_PI)));
    PUParticle3D top;
    spinner->initParticleForEmission(&top);
    EXPECT_EQ(top.orientation.w, 1) << "an axis of its own keeps the emission orientation";
    step(spinner, top, 0.5f);
    EXPECT_NEAR(top.orientation.z, std::sin(M_PI / 4), 1e-5);
    EXPECT_NEAR(top.orientation.w, std::cos(M_PI / 4), 1e-5);

    // With no axis set, emission gives the particle a random orientation and axis. Both must have
    // length 1, or later turns would scale the orientation as well as rotate it.
    PUGeometryRotator* tumbler = attach(PUGeometryRotator::create());
    PUParticle3D tumbling;
    tumbler->initParticleForEmission(&tumbling);
    const Quaternion& q = tumbling.orientation;
    EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1, 1e-5);
    EXPECT_NEAR(tumbling.rotationAxis.length(), 1, 1e-5);
    PUParticle3D axisless;
    // A turn about a zero axis would leave just the cosine in w, which isn't a unit quaternion,
    // and multiplying by it would shrink the orientation. This particle skips the emission call,
    // which would give it an axis.
    axisless.rotationAxis = Vec3();
    axisless.orientation = Quaternion(0, 0.6f, 0, 0.8f);
    step(tumbler, axisless, 1);
    EXPECT_FLOAT_EQ(axisless.orientation.y, 0.6f) << "no axis, no turn, no shrinking";
    EXPECT_FLOAT_EQ(axisless.orientation.w, 0.8f);
    PUGeometryRotator* still = attach(PUGeometryRotator::create());
    still->setRotationAxis(Vec3(0, 0, 1));
    // Without a speed attribute both the emission call and the step have to manage with a null
    // pointer.
    still->setRotationSpeed(nullptr);
    PUParticle3D unturned;
    still->initParticleForEmission(&unturned);
    step(still, unturned, 0.5f);
    EXPECT_EQ(unturned.orientation.w, 1) << "no speed, no turn";

    PUTextureRotator* turner = attach(PUTextureRotator::create());
    turner->setRotation(makeFixedAttribute(6));
    turner->setRotationSpeed(makeFixedAttribute(1));
    PUParticle3D disc;
    turner->initParticleForEmission(&disc);
    EXPECT_EQ(disc.zRotation, 6);
    EXPECT_EQ(disc.zRotationSpeed, 1);
    // 6 + 1 x 0.5 = 6.5 is more than 2 pi, so one full turn is taken off and about 0.217 remains.
    step(turner, disc, 0.5f);
    EXPECT_NEAR(disc.zRotation, 6.5f - 6.2831855f, 1e-5) << "past 2 pi: reduced once";
    // The particle still carries the speed of 1 it got at emission, but the new one has to count:
    // 0.217 - 10 = -9.78, where the old speed would have raised the angle.
    turner->setRotationSpeed(makeFixedAttribute(-1));
    step(turner, disc, 10);
    EXPECT_LT(disc.zRotation, -9) << "a negative angle is not wrapped";
}

TEST_F(AffectorKinds, TextureAnimatorWalksItsCellsWhicheverWayTheRangeIsGiven)
{
    const struct {
        const char* what;
        PUTextureAnimationType type;
        unsigned short start;
        unsigned short end;
        std::vector<int> cells;
        // Seconds per cell: the lifetime of 4 s divided by the cells of one run. The loop over
        // 0..3 has 4 of them, so 1 s. Up and down over 0..2 visits 0, 1, 2, 1, 0, which makes 5
        // and 0.8 s. A single cell lasts the whole 4 s.
        float step;
    } cases[] = {
        {"loop", TEXTURE_ANIMATION_LOOP, 0, 3, {0, 1, 2, 3, 0, 1}, 1},
        {"up and down", TEXTURE_ANIMATION_UP_DOWN, 0, 2, {0, 1, 2, 1, 0, 1, 2}, 0.8f},
        {"one cell", TEXTURE_ANIMATION_UP_DOWN, 4, 4, {4, 4, 4}, 4},
        // A start above the end runs over the same cells as the other way round.
        {"start above the end", TEXTURE_ANIMATION_LOOP, 5, 2, {5, 2, 3, 4, 5, 2}, 1},
    };
    for (const auto& c : cases) {
        PUTextureAnimator* animator = attach(PUTextureAnimator::create());
        animator->setTextureAnimationType(c.type);
        animator->setTextureCoordsStart(c.start);
        animator->setTextureCoordsEnd(c.end);
        // Without this the first cell would be drawn at random and the expected lists, which begin
        // at the start cell, would not hold.
        animator->setStartRandom(false);
        PUParticle3D particle;
        particle.timeToLive = particle.totalTimeToLive = 4;
        animator->initParticleForEmission(&particle);
        EXPECT_FLOAT_EQ(particle.textureAnimationTimeStep, c.step) << c.what;
        std::vector<int> seen{particle.textureFrame};
        while (seen.size() < c.cells.size()) {
            // One percent more than the step, so that rounding can't leave the clock just short of
            // it. Over the longest list the surplus stays far below one more step.
            step(animator, particle, c.step * 1.01f);
            seen.push_back(particle.textureFrame);
        }
        EXPECT_EQ(seen, c.cells) << c.what;
    }

    // The range is again given backwards, 9 to 6. A random choice has to cover the cells between
    // them, both ends included.
    PUTextureAnimator* random = attach(PUTextureAnimator::create());
    random->setTextureCoordsStart(9);
    random->setTextureCoordsEnd(6);
    random->setTextureAnimationType(TEXTURE_ANIMATION_RANDOM);
    std::set<int> cells;
    for (int i = 0; i < 200; ++i) {
        PUParticle3D particle;
        particle.timeToLive = 2;
        random->initParticleForEmission(&particle);
        // A random animation keeps one cell for the whole lifetime, so its step equals the 2 s the
        // particle has. The step of 3 s below goes past that and forces a second draw.
        EXPECT_FLOAT_EQ(particle.textureAnimationTimeStep, 2);
        cells.insert(particle.textureFrame);
        step(random, particle, 3);
        cells.insert(particle.textureFrame);
    }
    EXPECT_EQ(cells, (std::set<int>{6, 7, 8, 9}));

    // A shared clock: every particle moves on together when the step has passed.
    PUTextureAnimator* clocked = attach(PUTextureAnimator::create());
    clocked->setTextureCoordsEnd(3);
    clocked->setStartRandom(false);
    clocked->setAnimationTimeStep(0.25f);
    PUParticle3D one, two;
    clocked->initParticleForEmission(&one);
    clocked->initParticleForEmission(&two);
    // The clock passes 0.25 s in the third round, at 0.3 s, and both particles move from cell 0 to
    // 1 once. If the first particle used up the elapsed time, the second would stay at 0.
    for (int i = 0; i < 3; ++i) {
        clocked->preUpdateAffector(0.1f);
        clocked->process(&one, 0.1f, true);
        clocked->process(&two, 0.1f, false);
    }
    EXPECT_EQ(one.textureFrame, 1);
    EXPECT_EQ(two.textureFrame, 1);
}

// ---- [Scripts and copies] -----------------------------------------------------------------------

TEST_F(AffectorKinds, KeywordsThroughScriptsAndCopiesCarryThem)
{
    // The script mixes long and short spellings of the same settings and adds some entries that
    // must be refused: an unknown collision type, a friction the inter-particle kind doesn't take,
    // a path point with two numbers. The checks below expect a refused entry to leave the default
    // and the entries round it to be read as usual.
    PUParticleSystem3D* t = load(R"(system s
{
    technique t
    {
        affector PlaneCollider plane
        {
            plane_collider_normal 0 0 1
            collision_friction 0.25
            bouncyness 0.5
            collision_type flow
            intersection box
        }
        affector BoxCollider box
        {
            box_width 2
            box_collider_height 3
            box_depth 4
            inner_collision true
            collision_type sideways
        }
        affector SphereCollider sphere
        {
            sphere_collider_radius 7
            inner_collision true
            friction 0.75
        }
        affector InterParticleCollider ip
        {
            ip_adjustment 2
            collision_response angle_based_velocity
            friction 9
        }
        affector Dummy02 d
        {
        }
        affector ForceField field
        {
            forcefield_type matrix
            delta 0.5
            force 20
            octaves 3
            frequency 2
            amplitude 4
            persistence 0.5
            forcefield_size 8
            worldsize 10 20 30
            ignore_negative_z true
            movement 1 2 3
            movement_frequency 2
        }
        affector Align align
        {
            align_aff_resize true
        }
        affector CollisionAvoidance avoid
        {
            avoidance_radius 5
        }
        affector FlockCentering flock
        {
        }
        affector VelocityMatching match
        {
            velocity_matching_radius 6
        }
        affector ParticleFollower follow
        {
            follower_min_distance 2
            max_distance 30
        }
        affector PathFollower path
        {
            path_follower_point 0 0 0
            path_follower_point 1 0 0
            path_follower_point 1 1
        }
        affector Line line
        {
            line_aff_max_deviation 3
            time_step 0.5
            end 0 5 0
            drift 0.25
        }
        affector Randomiser random
        {
            rand_aff_max_deviation_x 1
            max_deviation_y 2
            max_deviation_z 3
            rand_aff_time_step 0.2
            use_direction false
        }
        affector ScaleVelocity faster
        {
            velocity_scale dyn_random
            {
                min 1
                max 2
            }
            since_start_system true
            stop_at_flip true
        }
        affector GeometryRotator spin
        {
            geom_rot_use_own_rotation true
            rotation_speed 3
            geom_rot_axis 0 1 0
        }
        affector TextureAnimator cells
        {
            time_step_animation 0.5
            texture_coords_start 2
            end_texture_coords_range 70001
            texture_animation_type up_down
            texture_start_random false
        }
        affector TextureRotator turn
        {
            tex_rot_use_own_rotation true
            tex_rot_speed 2
            rotation dyn_oscillate
            {
                oscillate_amplitude 3
            }
        }
    }
}
)");
    ASSERT_TRUE(t);
    const auto& affectors = t->getAffectors();
    // The script has 18 affector blocks; the others must all be there although one in their midst
    // yields nothing.
    ASSERT_EQ(affectors.size(), 17u) << "Dummy02 makes nothing";
    auto of = [&](const std::string& name) { return t->getAffector(name); };

    // Run on the scripted technique and again on its copy, so a setting that a copy forgets fails
    // the same line the second time. A failed ASSERT leaves just this lambda, and the test goes on
    // after the call.
    auto check = [](PUParticleSystem3D* source) {
        auto get = [source](const char* name) { return source->getAffector(name); };
        auto* plane = dynamic_cast<PUPlaneCollider*>(get("plane"));
        ASSERT_TRUE(plane);
        EXPECT_EQ(plane->normal, Vec3(0, 0, 1));
        // The normal is held twice, as the setting and inside the plane. Setting it has to reach
        // both.
        EXPECT_EQ(plane->plane.normal, Vec3(0, 0, 1));
        EXPECT_FLOAT_EQ(plane->friction, 0.25f);
        EXPECT_FLOAT_EQ(plane->bouncyness, 0.5f);
        EXPECT_EQ(plane->collisionType, PUBaseCollider::COLLISION_FLOW);
        EXPECT_EQ(plane->intersectionType, PUBaseCollider::INTERSECTION_BOX);
        auto* box = dynamic_cast<PUBoxCollider*>(get("box"));
        ASSERT_TRUE(box);
        EXPECT_EQ(Vec3(box->width, box->height, box->depth), Vec3(2, 3, 4));
        EXPECT_TRUE(box->innerCollision);
        EXPECT_EQ(box->collisionType, PUBaseCollider::COLLISION_BOUNCE) << "an unknown word is declined";
        auto* sphere = dynamic_cast<PUSphereCollider*>(get("sphere"));
        ASSERT_TRUE(sphere);
        EXPECT_FLOAT_EQ(sphere->radius, 7);
        EXPECT_TRUE(sphere->innerCollision);
        EXPECT_FLOAT_EQ(sphere->friction, 0.75f);
        auto* ip = dynamic_cast<PUParticle3DInterParticleCollider*>(get("ip"));
        ASSERT_TRUE(ip);
        EXPECT_FLOAT_EQ(ip->adjustment, 2);
        EXPECT_EQ(ip->interParticleCollisionResponse,
                  PUParticle3DInterParticleCollider::RESPONSE_ANGLE_BASED_VELOCITY);
        EXPECT_FLOAT_EQ(ip->friction, 0) << "the shared collider keywords are not taken";

        auto* field = dynamic_cast<PUForceFieldAffector*>(get("field"));
        ASSERT_TRUE(field);
        EXPECT_EQ(field->forceFieldType, FORCEFIELD_MATRIX);
        EXPECT_FLOAT_EQ(field->delta, 0.5f);
        EXPECT_FLOAT_EQ(field->scaleForce, 20);
        EXPECT_EQ(field->octaves, 3);
        EXPECT_EQ(field->frequency, 2);
        EXPECT_EQ(field->amplitude, 4);
        EXPECT_EQ(field->persistence, 0.5);
        EXPECT_EQ(field->forceFieldSize, 8u);
        EXPECT_EQ(field->worldSize, Vec3(10, 20, 30));
        EXPECT_TRUE(field->ignoreNegativeZ);
        EXPECT_FALSE(field->ignoreNegativeX);
        EXPECT_EQ(field->movement, Vec3(1, 2, 3));
        EXPECT_FLOAT_EQ(field->movementFrequency, 2);
        EXPECT_TRUE(field->movementSet);
        EXPECT_FALSE(field->suppressGeneration);

        auto* align = dynamic_cast<PUAlignAffector*>(get("align"));
        ASSERT_TRUE(align);
        EXPECT_TRUE(align->resize);
        EXPECT_FLOAT_EQ(dynamic_cast<PUCollisionAvoidanceAffector*>(get("avoid"))->radius, 5);
        EXPECT_TRUE(dynamic_cast<PUFlockCenteringAffector*>(get("flock")));
        EXPECT_FLOAT_EQ(dynamic_cast<PUVelocityMatchingAffector*>(get("match"))->radius, 6);
        auto* follow = dynamic_cast<PUParticleFollower*>(get("follow"));
        ASSERT_TRUE(follow);
        EXPECT_FLOAT_EQ(follow->minDistance, 2);
        EXPECT_FLOAT_EQ(follow->maxDistance, 30);
        auto* path = dynamic_cast<PUPathFollower*>(get("path"));
        ASSERT_TRUE(path);
        EXPECT_EQ(path->spline.points, (std::vector<Vec3>{Vec3(), Vec3(1, 0, 0)}))
            << "two numbers are no point";
        auto* line = dynamic_cast<PULineAffector*>(get("line"));
        ASSERT_TRUE(line);
        EXPECT_FLOAT_EQ(line->maxDeviation, 3);
        EXPECT_FLOAT_EQ(line->timeStep, 0.5f);
        EXPECT_EQ(line->end, Vec3(0, 5, 0));
        EXPECT_FLOAT_EQ(line->drift, 0.25f);
        // Derived from the drift, 1 - 0.25, and has to follow whenever the drift is set.
        EXPECT_FLOAT_EQ(line->oneMinusDrift, 0.75f);
        auto* random = dynamic_cast<PURandomiser*>(get("random"));
        ASSERT_TRUE(random);
        EXPECT_EQ(Vec3(random->maxDeviationX, random->maxDeviationY, random->maxDeviationZ), Vec3(1, 2, 3));
        EXPECT_FLOAT_EQ(random->timeStep, 0.2f);
        // The clock starts at a full time step, so the first update comes with the first step and
        // not after a wait of 0.2 s.
        EXPECT_FLOAT_EQ(random->timeSinceLastUpdate, 0.2f);
        EXPECT_FALSE(random->randomDirection);

        auto* faster = dynamic_cast<PUScaleVelocityAffector*>(get("faster"));
        ASSERT_TRUE(faster && faster->dynScaleVelocity);
        EXPECT_EQ(faster->dynScaleVelocity->getType(), PUDynamicAttribute::TYPE_RANDOM);
        EXPECT_TRUE(faster->sinceStartSystem);
        EXPECT_TRUE(faster->stopAtFlip);
        auto* spin = dynamic_cast<PUGeometryRotator*>(get("spin"));
        ASSERT_TRUE(spin);
        EXPECT_TRUE(spin->useOwnRotationSpeed);
        EXPECT_FLOAT_EQ(spin->dynRotationSpeed->getValue(0), 3);
        EXPECT_EQ(spin->rotationAxis, Vec3(0, 1, 0));
        EXPECT_TRUE(spin->rotationAxisSet);
        auto* cells = dynamic_cast<PUTextureAnimator*>(get("cells"));
        ASSERT_TRUE(cells);
        EXPECT_FLOAT_EQ(cells->animationTimeStep, 0.5f);
        EXPECT_TRUE(cells->animationTimeStepSet);
        EXPECT_EQ(cells->textureCoordsStart, 2);
        // 70001 - 65536 = 4465. Unlike the octaves of the force field, this number wraps and isn't
        // held at a limit.
        EXPECT_EQ(cells->textureCoordsEnd, 4465) << "kept to 16 bits";
        EXPECT_EQ(cells->textureAnimationType, TEXTURE_ANIMATION_UP_DOWN);
        EXPECT_FALSE(cells->startRandom);
        auto* turn = dynamic_cast<PUTextureRotator*>(get("turn"));
        ASSERT_TRUE(turn);
        EXPECT_TRUE(turn->useOwnRotationSpeed);
        EXPECT_FLOAT_EQ(turn->dynRotationSpeed->getValue(0), 2);
        EXPECT_EQ(turn->dynRotation->getType(), PUDynamicAttribute::TYPE_OSCILLATE);
    };
    check(t);
    // A copy of the technique makes each kind anew through the registry and copies its settings.
    PUParticleSystem3D* copy = t->clone();
    ASSERT_TRUE(copy);
    ASSERT_EQ(copy->getAffectors().size(), affectors.size());
    check(copy);
    // If both pointed to one attribute, the technique destroyed first would take it away from the
    // other.
    EXPECT_NE(dynamic_cast<PUTextureRotator*>(copy->getAffector("turn"))->dynRotation,
              dynamic_cast<PUTextureRotator*>(of("turn"))->dynRotation)
        << "each holder owns its attribute";
}

TEST_F(AffectorKinds, HostileValuesAreClampedWithOneLineEach)
{
    std::string points;
    // 50 points more than a path may hold, each with a different x.
    for (size_t i = 0; i < kMaxSplinePoints + 50; ++i)
        points += "            path_follower_point " + std::to_string(i) + " 0 0\n";
    // Starts before the load, so it catches what is logged while the script is parsed.
    test::LogCapture capture;
    PUParticleSystem3D* t = load(R"(system s
{
    technique t
    {
        affector ForceField field
        {
            octaves 70000
        }
        affector PathFollower path
        {
)" + points + R"(        }
    }
}
)");
    // One line for the octaves and one for the path: the 50 surplus points share a single line and
    // don't log one each.
    EXPECT_EQ(capture.lineCount(), 2);
    ASSERT_TRUE(t);
    auto* field = dynamic_cast<PUForceFieldAffector*>(t->getAffector("field"));
    ASSERT_TRUE(field);
    // The number has to be compared with the cap before it is narrowed to 16 bits; afterwards
    // 70000 would already have become 4464.
    EXPECT_EQ(field->octaves, kMaxForceFieldOctaves) << "held at the cap, not wrapped to 4464";
    auto* path = dynamic_cast<PUPathFollower*>(t->getAffector("path"));
    ASSERT_TRUE(path);
    EXPECT_EQ(path->spline.points.size(), kMaxSplinePoints);
    // Copying a path that is exactly full is the edge case: the cap must not cost the copy its
    // last point.
    auto* copy = dynamic_cast<PUPathFollower*>(path->clone());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->spline.points.size(), kMaxSplinePoints);
}

} // namespace
