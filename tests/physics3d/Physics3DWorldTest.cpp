// The 3D physics world: its object and constraint lists, the simulation it steps (resting,
// joint limits, kinematic pushing), the collision reports, ray casts, the ghost overlaps Bullet
// tracks for colliders, and the order in which worlds and bodies may go.
#include <algorithm>
#include <cmath>
#include <vector>

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>

#include "Physics3DTestSupport.h"
#include "TestSupport.h"

using namespace engine;
using physics3dtest::drainPool;
using physics3dtest::Held;
using physics3dtest::makeBox;
using physics3dtest::makeWorld;
using physics3dtest::Physics3DTest;
using physics3dtest::PlacedObject;
using physics3dtest::positionOf;
using physics3dtest::stepFrames;

namespace {

using Physics3DWorldTest = Physics3DTest;

// A round trip through btTransform can carry only a 3x3 basis and an origin. Mat4 is laid out in
// columns, so elements 12 to 14 are the translation and element 3 belongs to the bottom row, which
// has no place in btTransform.
TEST_F(Physics3DWorldTest, ConversionsKeepBasisAndOriginAndResetTheProjectiveRow)
{
    Mat4 m;
    Mat4::createRotation(Vec3(1, 2, 3), 0.7f, &m);
    m.m[12] = 4;
    m.m[13] = -5;
    m.m[14] = 6;
    m.m[3] = 9; // ignored on the way in, 0 on the way back
    const Mat4 back = bulletTransformToMat4(mat4ToBulletTransform(m));
    // Element 3 is the only one whose expected value differs from the input: the 9 written there
    // must come back as 0, while 4, -5 and 6 must return in elements 12 to 14.
    for (int k = 0; k < 16; ++k) {
        const float expected = k == 3 ? 0.0f : m.m[k];
        EXPECT_NEAR(back.m[k], expected, 1e-6f) << "element " << k;
    }
    // Four different components are used so that a changed order shows: a conversion that put w
    // first would give x the value 0.9.
    const btQuaternion q = quatToBullet(Quaternion(0.1f, 0.2f, 0.3f, 0.9f));
    EXPECT_FLOAT_EQ(q.x(), 0.1f);
    EXPECT_FLOAT_EQ(q.w(), 0.9f);
}

TEST_F(Physics3DWorldTest, ObjectsAreListedOnceAndRetainedOnce)
{
    Held<Physics3DWorld> world(makeWorld());
    Held<Physics3DRigidBody> body(makeBox(Vec3(1, 1, 1), 1, Vec3::ZERO));
    // Draining gives up the pool's reference to the new body, so the count read next stays
    // comparable to the end. With the pool's share still pending, a later drain would shift it.
    drainPool();
    const unsigned before = body->getReferenceCount();
    world->addPhysics3DObject(body.get());
    world->needCollisionChecking(); // clears the recheck
    // The second add must change nothing: one list entry, one extra reference and one Bullet
    // object, as after the first. A second retain would have no matching release when the body is
    // removed.
    world->addPhysics3DObject(body.get());
    EXPECT_EQ(world->getPhysicsObjects().size(), 1u);
    EXPECT_EQ(body->getReferenceCount(), before + 1);
    EXPECT_EQ(world->getBtWorld()->getNumCollisionObjects(), 1);
    EXPECT_EQ(world->getPhysicsObject(body->getRigidBody()), body.get());

    world->removePhysics3DObject(body.get());
    // Removing an object that is no longer listed must do nothing. A second release here would
    // take away the reference that `body` itself holds, and the lines below would read a freed
    // object.
    world->removePhysics3DObject(body.get());
    EXPECT_TRUE(world->getPhysicsObjects().empty());
    EXPECT_EQ(body->getReferenceCount(), before);
    EXPECT_EQ(world->getBtWorld()->getNumCollisionObjects(), 0);
    EXPECT_EQ(world->getPhysicsObject(body->getRigidBody()), nullptr);
}

TEST_F(Physics3DWorldTest, DroppedBoxComesToRestOnThePlane)
{
    Held<Physics3DWorld> world(makeWorld());
    Physics3DRigidBody* ground = makeBox(Vec3(20, 1, 20), 0, Vec3(0, -0.5f, 0));
    Physics3DRigidBody* box = makeBox(Vec3(1, 1, 1), 1, Vec3(0, 5, 0));
    world->addPhysics3DObject(ground);
    world->addPhysics3DObject(box);
    // A long frame runs at most three fixed steps of 1/60 s: the box falls for 0.05 s of its 0.1.
    world->stepSimulate(0.1f);
    // Gravity adds 9.8/60 to the speed in each fixed step, so three steps give -0.49. Had the
    // whole 0.1 s been simulated, six steps would have given -0.98.
    EXPECT_NEAR(box->getLinearVelocity().y, -9.8f * 3.0f / 60.0f, 1e-4f);
    // 240 frames are 4 s. The box's underside starts 4.5 above the ground, a fall of just under 1
    // s, which leaves about 3 s for it to settle.
    stepFrames(world.get(), 240);
    const Vec3 at = positionOf(box);
    // The ground is 1 thick and centred at -0.5, so its top is at y = 0, and a resting unit box
    // has its centre half its height above that. The tolerance leaves room for the small gap or
    // overlap of a resting contact.
    EXPECT_NEAR(at.y, 0.5f, 0.02f);
    EXPECT_NEAR(at.x, 0.0f, 1e-3f);
    EXPECT_NEAR(box->getLinearVelocity().length(), 0.0f, 0.05f);
    EXPECT_EQ(positionOf(ground), Vec3(0, -0.5f, 0));
}

TEST_F(Physics3DWorldTest, HingeAndSliderKeepTheirLimits)
{
    Held<Physics3DWorld> world(makeWorld());
    // A bar hanging from a hinge about z at the origin, pulled round by gravity: its angle stays
    // within the limit.
    Physics3DRigidBody* bar = makeBox(Vec3(2, 0.2f, 0.2f), 1, Vec3(1, 0, 0));
    world->addPhysics3DObject(bar);
    // The pivot is given in the bar's own space: the bar is centred at x = 1, so local -1 is its
    // left end, which lies at the world origin. Gravity acts on the centre, one unit from the
    // axis, and so turns the bar.
    Physics3DHingeConstraint* hinge = Physics3DHingeConstraint::create(bar, Vec3(-1, 0, 0), Vec3(0, 0, 1));
    hinge->setLimit(-0.4f, 0.4f);
    world->addPhysics3DConstraint(hinge);
    bar->setActive(true);

    // A block pushed along its slider's x axis stops at the upper linear limit.
    Physics3DRigidBody* base = makeBox(Vec3(1, 1, 1), 0, Vec3(0, 10, 0));
    Physics3DRigidBody* block = makeBox(Vec3(1, 1, 1), 1, Vec3(0, 10, 0));
    world->addPhysics3DObject(base);
    world->addPhysics3DObject(block);
    Physics3DSliderConstraint* slider =
        Physics3DSliderConstraint::create(base, block, Mat4::IDENTITY, Mat4::IDENTITY, true);
    // Base and block start at the same place with identity frames, so the slide offset is simply
    // the block's world x, and the limits of -1 and 1 can be compared with its position directly.
    slider->setLowerLinLimit(-1.0f);
    slider->setUpperLinLimit(1.0f);
    // Equal lower and upper angles leave no free range, so the block can slide but not turn about
    // the slider's axis.
    slider->setLowerAngLimit(0.0f);
    slider->setUpperAngLimit(0.0f);
    world->addPhysics3DConstraint(slider);

    // The largest values of the whole run are kept, not the last ones, so a limit that is overrun
    // for a moment and then recovered still shows up.
    float widestHinge = 0.0f, farthestSlide = 0.0f;
    for (int frame = 0; frame < 180; ++frame) {
        // Bullet clears applied forces after a step, so the push is repeated each frame. The block
        // is woken first because a body resting against its limit may fall asleep, and a sleeping
        // body is not moved by the force.
        block->setActive(true);
        block->applyCentralForce(Vec3(40, 0, 0));
        world->stepSimulate(1.0f / 60.0f);
        widestHinge = std::max(widestHinge, std::fabs(hinge->getHingeAngle()));
        farthestSlide = std::max(farthestSlide, positionOf(block).x);
    }
    // The lower bounds show that each joint really moved close to its limit; without them a bar or
    // block that never moved would pass. The extra 0.05 in the upper bounds allows for the solver
    // correcting an overrun over several steps.
    EXPECT_GT(widestHinge, 0.3f) << "gravity never swung the bar";
    EXPECT_LT(widestHinge, 0.4f + 0.05f);
    EXPECT_GT(farthestSlide, 0.9f) << "the force never moved the block";
    EXPECT_LT(farthestSlide, 1.0f + 0.05f);
}

TEST_F(Physics3DWorldTest, AConeTwistJointReadsTheTwistOfItsBody)
{
    Held<Physics3DWorld> world(makeWorld());
    Physics3DRigidBody* body = makeBox(Vec3(1, 1, 1), 1, Vec3::ZERO);
    world->addPhysics3DObject(body);
    Physics3DConeTwistConstraint* cone = Physics3DConeTwistConstraint::create(body, Mat4::IDENTITY);
    world->addPhysics3DConstraint(cone);
    body->setActive(true);
    // Turning at 6 per second about the twist axis (x), the body is 0.1 round after one step; the
    // joint reads it as it solves the next.
    body->setAngularVelocity(Vec3(6, 0, 0));
    stepFrames(world.get(), 2);
    // The sign depends on the joint's frame convention, so only the size is compared. The
    // tolerance of 0.03 still tells the expected 0.1 from 0 (never read) and from 0.2 (read after
    // the second step had moved the body).
    EXPECT_NEAR(std::fabs(cone->getTwistAngle()), 0.1f, 0.03f);
}

TEST_F(Physics3DWorldTest, ConstraintsAreHeldByTheirBodiesNotTheWorld)
{
    Held<Physics3DWorld> world(makeWorld());
    Physics3DRigidBody* a = makeBox(Vec3(1, 1, 1), 1, Vec3::ZERO);
    Physics3DRigidBody* b = makeBox(Vec3(1, 1, 1), 1, Vec3(2, 0, 0));
    // The world's own references keep `a` and `b` alive through the drains below, where the pool
    // gives up its share; this is why plain pointers are enough for them, while the joint needs a
    // holder of its own.
    world->addPhysics3DObject(a);
    world->addPhysics3DObject(b);
    Held<Physics3DPointToPointConstraint> joint(
        Physics3DPointToPointConstraint::create(a, b, Vec3(1, 0, 0), Vec3(-1, 0, 0)));
    drainPool();
    const unsigned held = joint->getReferenceCount();
    world->addPhysics3DConstraint(joint.get());
    world->addPhysics3DConstraint(joint.get());
    EXPECT_EQ(a->getConstraintCount(), 1u);
    EXPECT_EQ(b->getConstraintCount(), 1u);
    // Each of the two bodies retains the joint once and the world adds no reference of its own, so
    // the count rises by exactly 2, even though the joint was added twice.
    EXPECT_EQ(joint->getReferenceCount(), held + 2);
    world->removePhysics3DConstraint(joint.get());
    EXPECT_EQ(a->getConstraintCount(), 0u);
    EXPECT_EQ(b->getConstraintCount(), 0u);
    EXPECT_EQ(joint->getReferenceCount(), held);
    EXPECT_EQ(world->getBtWorld()->getNumConstraints(), 0);

    // A one-body six-degree joint is listed by its only body, which is body B.
    Physics3D6DofConstraint* sixDof = Physics3D6DofConstraint::create(a, Mat4::IDENTITY, true);
    EXPECT_EQ(sixDof->getBodyA(), nullptr);
    EXPECT_EQ(sixDof->getBodyB(), a);
    world->addPhysics3DConstraint(sixDof);
    EXPECT_EQ(a->getConstraintCount(), 1u);
    // Clearing the joints through the world must also empty the body's list, not only Bullet's;
    // otherwise `a` would go on holding a joint that no longer takes part in anything.
    world->removeAllPhysics3DConstraints();
    EXPECT_EQ(a->getConstraintCount(), 0u);
    EXPECT_EQ(world->getBtWorld()->getNumConstraints(), 0);

    // A joint between bodies the world never listed leaves Bullet's bodies when the world goes.
    Held<Physics3DWorld> other(makeWorld());
    // `a` and `b` are listed by `world`, not by `other`, so `other` cannot find this joint by
    // walking its own objects when it is destroyed.
    other->addPhysics3DConstraint(
        Physics3DPointToPointConstraint::create(a, b, Vec3(1, 0, 0), Vec3(-1, 0, 0)));
    drainPool();
    // Bullet notes each joint in the rigid bodies it connects as well as in the world. Checking
    // for 1 first makes the zeros after the reset meaningful; a leftover entry would point to a
    // joint of a world that is gone.
    ASSERT_EQ(a->getRigidBody()->getNumConstraintRefs(), 1);
    other.reset();
    EXPECT_EQ(a->getRigidBody()->getNumConstraintRefs(), 0);
    EXPECT_EQ(b->getRigidBody()->getNumConstraintRefs(), 0);
}

TEST_F(Physics3DWorldTest, ABodyTakesPartInOneWorldAtATime)
{
    Held<Physics3DWorld> first(makeWorld());
    Held<Physics3DWorld> second(makeWorld());
    Held<Physics3DRigidBody> body(makeBox(Vec3(1, 1, 1), 1, Vec3::ZERO));
    Held<Physics3DRigidBody> other(makeBox(Vec3(1, 1, 1), 1, Vec3(0, 5, 0)));
    Held<Physics3DComponent> component(Physics3DComponent::create(body.get()));
    drainPool();
    first->addPhysics3DObject(body.get());
    second->addPhysics3DObject(other.get());
    const unsigned held = body->getReferenceCount();
    {
        // Both ways into the second world are tried, the direct add and the add through the
        // component, and each must be refused with its own log line while `first` still lists the
        // body.
        test::LogCapture log;
        second->addPhysics3DObject(body.get());
        component->addToPhysicsWorld(second.get());
        EXPECT_EQ(log.lineCount(), 2) << "each refusal is one line";
    }
    EXPECT_EQ(second->getPhysicsObjects().size(), 1u);
    EXPECT_EQ(second->getBtWorld()->getNumCollisionObjects(), 1);
    EXPECT_TRUE(second->getPhysicsComponents().empty());
    EXPECT_EQ(body->getPhysicsWorld(), nullptr) << "the refused component leaves the world pointer alone";
    // A refused add must leave no reference behind, since no later removal from `second` would
    // release it.
    EXPECT_EQ(body->getReferenceCount(), held);

    // The first world lets go of it; the second steps on, and may take it now.
    first->removeAllPhysics3DObjects();
    stepFrames(second.get(), 2);
    second->addPhysics3DObject(body.get());
    EXPECT_EQ(second->getBtWorld()->getNumCollisionObjects(), 2);
    stepFrames(second.get(), 2);
    // The body starts at y = 0 and `first` was never stepped, so any drop below 0 can only come
    // from the second world's two frames.
    EXPECT_LT(positionOf(body.get()).y, 0.0f) << "it falls in the second world";
    second->removeAllPhysics3DObjects();
}

TEST_F(Physics3DWorldTest, JointsLeaveTheWorldWithTheirBodies)
{
    // Each body that leaves takes the joints registered in the world with it, out of Bullet and
    // out of both bodies' lists; the world steps on and the bodies and joints are free to go.
    struct Case {
        const char* name;
        bool twoBodies;
        bool removeAll;
    };
    const Case cases[] = {
        {"one-body joint, all objects removed", false, true},
        {"two-body joint, all objects removed", true, true},
        {"one-body joint, its body removed", false, false},
        {"two-body joint, one body removed", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Held<Physics3DWorld> world(makeWorld());
        // This body has no joint and stands apart at x = -4. After a single removal it stays
        // listed, so the later frames still have something to simulate.
        Held<Physics3DRigidBody> still(makeBox(Vec3(1, 1, 1), 1, Vec3(-4, 0, 0)));
        Physics3DRigidBody* a = makeBox(Vec3(1, 1, 1), 1, Vec3::ZERO);
        Physics3DRigidBody* b = makeBox(Vec3(1, 1, 1), 1, Vec3(2, 0, 0));
        world->addPhysics3DObject(still.get());
        world->addPhysics3DObject(a);
        world->addPhysics3DObject(b);
        // For two bodies, the anchors at +1 from `a` (x = 0) and -1 from `b` (x = 2) meet at x =
        // 1, so the joint starts without strain and does not pull the bodies together.
        Physics3DPointToPointConstraint* joint =
            c.twoBodies ? Physics3DPointToPointConstraint::create(a, b, Vec3(1, 0, 0), Vec3(-1, 0, 0))
                        : Physics3DPointToPointConstraint::create(a, Vec3(0, 1, 0));
        world->addPhysics3DConstraint(joint);
        // A joint only the body lists stays in its list.
        Physics3DPointToPointConstraint* listedOnly = Physics3DPointToPointConstraint::create(a, Vec3::ZERO);
        a->addConstraint(listedOnly);
        Held<Physics3DRigidBody> heldA(a);
        Held<Physics3DRigidBody> heldB(b);
        Held<Physics3DPointToPointConstraint> heldJoint(joint);
        // From here on, the counts tell who really owns each object: the pool's references are
        // gone, and what remains belongs to the world, the bodies' lists and the Held variables.
        drainPool();
        stepFrames(world.get(), 2);

        if (c.removeAll)
            world->removeAllPhysics3DObjects();
        else
            world->removePhysics3DObject(a);
        EXPECT_EQ(world->getBtWorld()->getNumConstraints(), 0);
        EXPECT_EQ(a->getConstraintCount(), 1u);
        EXPECT_EQ(a->getConstraint(0), listedOnly);
        // `b` must lose the joint even when only `a` was removed. Its list would otherwise keep
        // the joint alive, and the joint still refers to `a`.
        EXPECT_EQ(b->getConstraintCount(), 0u);
        EXPECT_EQ(joint->getReferenceCount(), 1u) << "only the test holds the joint";
        heldJoint.reset();
        // `listedOnly` has no Held of its own, so this pointer must not be used once the body's
        // list has let it go.
        a->removeConstraint(listedOnly);
        EXPECT_EQ(a->getReferenceCount(), 1u) << "nothing but the test holds the body";
        // With all objects removed, only `heldB` is left. When only `a` was removed, the world
        // still lists `b` and holds the second reference.
        EXPECT_EQ(b->getReferenceCount(), c.removeAll ? 1u : 2u);
        heldA.reset();
        heldB.reset();
        // The references to `a` have been given up, so this step would run into freed memory if
        // Bullet still kept the body or its joint.
        stepFrames(world.get(), 2);
        world->removeAllPhysics3DObjects();
    }
}

TEST_F(Physics3DWorldTest, RayCastHitsTheNearestBody)
{
    Held<Physics3DWorld> world(makeWorld());
    world->setGravity(Vec3::ZERO);
    std::vector<Physics3DRigidBody*> boxes;
    // The boxes are added in the order 15, 5, 10, so for a ray from the origin the nearest one is
    // neither the first nor the last added. An answer that followed list order would be wrong.
    for (float x : {15.0f, 5.0f, 10.0f}) {
        boxes.push_back(makeBox(Vec3(1, 1, 1), 0, Vec3(x, 0, 0)));
        world->addPhysics3DObject(boxes.back());
    }
    struct Case {
        Vec3 from, to;
        Physics3DRigidBody* expected;
        float hitX;
    };
    // The boxes reach 0.5 to each side of their centres, so the box at 5 is met at 4.5 from the
    // left and the one at 15 at 15.5 from the right. A ray starting at 7 has already passed the
    // box at 5 and meets the one at 10 at 9.5. At y = 3 the ray runs above all tops.
    const Case cases[] = {
        {Vec3(0, 0, 0), Vec3(20, 0, 0), boxes[1], 4.5f},
        {Vec3(20, 0, 0), Vec3(0, 0, 0), boxes[0], 15.5f},
        {Vec3(7, 0, 0), Vec3(20, 0, 0), boxes[2], 9.5f},
        {Vec3(0, 3, 0), Vec3(20, 3, 0), nullptr, 0.0f},
    };
    for (const Case& c : cases) {
        // The result is filled with recognisable values beforehand to show what a miss writes:
        // `hitObj` must become null, while the position and normal must stay as they were.
        Physics3DRayHit hit;
        hit.hitPosition = Vec3(-1, -1, -1);
        hit.hitNormal = Vec3(-2, -2, -2);
        hit.hitObj = boxes[0];
        const bool found = world->rayCast(c.from, c.to, &hit);
        EXPECT_EQ(found, c.expected != nullptr);
        EXPECT_EQ(hit.hitObj, c.expected);
        if (c.expected) {
            EXPECT_NEAR(hit.hitPosition.x, c.hitX, 1e-3f);
            // The normal faces back along the ray, -x for rays going right and +x for those going
            // left, so only its size along x is compared.
            EXPECT_NEAR(std::fabs(hit.hitNormal.x), 1.0f, 1e-3f);
        } else {
            EXPECT_EQ(hit.hitPosition, Vec3(-1, -1, -1));
            EXPECT_EQ(hit.hitNormal, Vec3(-2, -2, -2));
        }
    }
}

// A world made without init has no Bullet world: a ray finds nothing in it.
TEST_F(Physics3DWorldTest, RayCastInAWorldWithoutInitMisses)
{
    auto* bare = new Physics3DWorld();
    Physics3DRayHit hit;
    // This address is not a physics object and is never dereferenced. It only makes the field
    // non-null, so that the check below proves the miss wrote null to it.
    hit.hitObj = reinterpret_cast<Physics3DObject*>(&hit);
    EXPECT_FALSE(bare->rayCast(Vec3(0, 10, 0), Vec3(0, -10, 0), &hit));
    EXPECT_EQ(hit.hitObj, nullptr);
    // The result pointer is optional: a caller that only wants to know whether something was hit
    // may pass null.
    EXPECT_FALSE(bare->rayCast(Vec3(0, 10, 0), Vec3(0, -10, 0), nullptr));
    bare->release();
}

// ---- [Collision reports] ------------------------------------------------------------------------

// Two boxes resting on the ground: three manifolds with contacts once they have settled.
struct Pile {
    // Members are initialised in the order they are declared, so the world exists before the
    // bodies are made, and the constructor then lists them. Only the world is held; the bodies are
    // plain pointers that rely on the pool and the world's list.
    Held<Physics3DWorld> world{makeWorld()};
    Physics3DRigidBody* ground = makeBox(Vec3(20, 1, 20), 0, Vec3(0, -0.5f, 0));
    // The left box spans x from -0.9 to 0.1 and the right one from 0.11 to 1.11. The gap of 0.01
    // is small enough for Bullet to keep contact points between them without the boxes overlapping
    // and pushing each other apart.
    Physics3DRigidBody* left = makeBox(Vec3(1, 1, 1), 1, Vec3(-0.4f, 0.5f, 0));
    Physics3DRigidBody* right = makeBox(Vec3(1, 1, 1), 1, Vec3(0.61f, 0.5f, 0));
    Pile()
    {
        world->addPhysics3DObject(ground);
        world->addPhysics3DObject(left);
        world->addPhysics3DObject(right);
    }
};

TEST_F(Physics3DWorldTest, ReportsFollowTheManifoldsInOrderAndNeverSwapTheBodies)
{
    Pile pile;
    struct Report {
        Physics3DObject* self;
        Physics3DObject* a;
        Physics3DObject* b;
        std::vector<Vec3> worldOnB;
    };
    std::vector<Report> reports;
    auto listen = [&reports](Physics3DObject* self) {
        self->setCollisionCallback([&reports, self](const Physics3DCollisionInfo& info) {
            Report report{self, info.objA, info.objB, {}};
            for (const auto& point : info.collisionPointList)
                report.worldOnB.push_back(point.worldPositionOnB);
            reports.push_back(report);
        });
    };
    listen(pile.ground);
    listen(pile.right);
    stepFrames(pile.world.get(), 30);
    // The reports of the settling frames are dropped, because Bullet's manifolds show only the
    // state after the latest step and can be compared with that step's reports alone.
    reports.clear();
    pile.world->stepSimulate(1.0f / 60.0f);

    // What Bullet holds after the step, manifold by manifold, is what the callbacks heard.
    btDispatcher* dispatcher = pile.world->getBtWorld()->getDispatcher();
    std::vector<Report> expected;
    for (int i = 0; i < dispatcher->getNumManifolds(); ++i) {
        btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(i);
        // Bullet may keep a manifold for a pair that is merely close, with no points in it. Such a
        // pair produces no report and so must not be expected.
        if (manifold->getNumContacts() == 0)
            continue;
        Physics3DObject* a = pile.world->getPhysicsObject(manifold->getBody0());
        Physics3DObject* b = pile.world->getPhysicsObject(manifold->getBody1());
        std::vector<Vec3> points;
        for (int j = 0; j < manifold->getNumContacts(); ++j)
            points.push_back(bulletToVec3(manifold->getContactPoint(j).getPositionWorldOnB()));
        // Each manifold is told to body 0 and then to body 1, and to a body only if it has a
        // callback. Both hear the same `objA` and `objB`, so the second listener finds itself as
        // `objB`.
        for (Physics3DObject* self : {a, b}) {
            if (self == pile.ground || self == pile.right)
                expected.push_back({self, a, b, points});
        }
    }
    // Ground and left give one report, ground and right two, left and right one: four when all
    // three pairs touch. The check keeps an empty pile from passing as a match.
    ASSERT_GE(expected.size(), 3u) << "the boxes should touch the ground and each other";
    ASSERT_EQ(reports.size(), expected.size());
    for (size_t k = 0; k < reports.size(); ++k) {
        EXPECT_EQ(reports[k].self, expected[k].self) << k;
        EXPECT_EQ(reports[k].a, expected[k].a) << k;
        EXPECT_EQ(reports[k].b, expected[k].b) << k;
        EXPECT_EQ(reports[k].worldOnB.size(), expected[k].worldOnB.size()) << k;
        if (reports[k].worldOnB.size() == expected[k].worldOnB.size()) {
            // The points are compared exactly, since both sides read the same stored contacts and
            // nothing has been stepped in between.
            for (size_t j = 0; j < reports[k].worldOnB.size(); ++j)
                EXPECT_EQ(reports[k].worldOnB[j], expected[k].worldOnB[j]) << k << "/" << j;
        }
    }
    // The left box asked for nothing: a manifold between it and the ground reaches the ground only.
    for (const Report& report : reports)
        EXPECT_NE(report.self, pile.left);
}

TEST_F(Physics3DWorldTest, CallbackSetAfterTheAnswerWasCachedStillRuns)
{
    Pile pile;
    stepFrames(pile.world.get(), 10); // caches "no callbacks"
    int calls = 0;
    // The body is already listed when it gets its callback, so no add or remove tells the world to
    // ask again; setting the callback has to undo the cached answer by itself.
    pile.left->setCollisionCallback([&calls](const Physics3DCollisionInfo&) { ++calls; });
    pile.world->stepSimulate(1.0f / 60.0f);
    EXPECT_GT(calls, 0);

    // And an emptied callback stops the walk again.
    pile.left->setCollisionCallback(nullptr);
    EXPECT_FALSE(pile.left->needCollisionCallback());
    EXPECT_FALSE(pile.world->needCollisionChecking());
}

TEST_F(Physics3DWorldTest, CallbacksMayChangeTheWorldDuringTheWalk)
{
    // Each case changes the world from the first callback it gets; the walk goes on without
    // touching freed manifolds or objects, and removed objects hear nothing more.
    enum class Change { RemoveOther, RemoveSelf, RemoveAll, AddBody, ClearOwnCallback };
    for (Change change : {Change::RemoveOther, Change::RemoveSelf, Change::RemoveAll, Change::AddBody,
                          Change::ClearOwnCallback}) {
        Pile pile;
        stepFrames(pile.world.get(), 30);
        std::vector<Physics3DObject*> heard;
        Physics3DWorld* world = pile.world.get();
        bool changed = false;
        auto callback = [&, world](Physics3DObject* self) {
            // `self` is captured by value because it is a parameter of the outer lambda and ends
            // when that returns. The variables captured by reference belong to the loop body and
            // outlive the steps.
            return [&, world, self](const Physics3DCollisionInfo&) {
                heard.push_back(self);
                // Only the first report makes a change, but every report is recorded, so the list
                // shows who was still called afterwards.
                if (changed)
                    return;
                changed = true;
                switch (change) {
                case Change::RemoveOther:
                    // The target is always another body: the ground removes the right box, and
                    // either box removes the ground, which takes part in manifolds the walk may
                    // not have reached yet.
                    world->removePhysics3DObject(self == pile.ground ? pile.right : pile.ground);
                    break;
                case Change::RemoveSelf:
                    world->removePhysics3DObject(self);
                    break;
                case Change::RemoveAll:
                    world->removeAllPhysics3DObjects();
                    break;
                case Change::AddBody:
                    world->addPhysics3DObject(makeBox(Vec3(1, 1, 1), 1, Vec3(0, 3, 0)));
                    break;
                case Change::ClearOwnCallback:
                    // This replaces the function object that is running at this moment, so nothing
                    // captured is read after the call.
                    self->setCollisionCallback(nullptr);
                    break;
                }
            };
        };
        for (Physics3DRigidBody* body : {pile.ground, pile.left, pile.right})
            body->setCollisionCallback(callback(body));
        // The pile's bodies are autoreleased: keep them until the end of the case.
        Held<Physics3DObject> ground(pile.ground), left(pile.left), right(pile.right);
        world->stepSimulate(1.0f / 60.0f);
        ASSERT_TRUE(changed) << static_cast<int>(change);
        // Entry 0 is the report that made the change and may come from the removed body itself, so
        // checking starts at 1. No case adds a removed body again, so a body listed now was also
        // listed when it was called.
        for (size_t k = 1; k < heard.size(); ++k) {
            const bool listed =
                std::find(world->getPhysicsObjects().begin(), world->getPhysicsObjects().end(), heard[k]) !=
                world->getPhysicsObjects().end();
            EXPECT_TRUE(listed) << "case " << static_cast<int>(change) << ": a removed object heard a report";
        }
        world->stepSimulate(1.0f / 60.0f);
        drainPool();
    }
}

TEST_F(Physics3DWorldTest, WorldWithoutCallbacksNeverReports)
{
    Pile pile;
    stepFrames(pile.world.get(), 20);
    EXPECT_FALSE(pile.world->needCollisionChecking());
}

TEST_F(Physics3DWorldTest, AWorldHoldingAColliderHasBulletTrackTheOverlapsOfItsGhosts)
{
    // A ghost object put straight into the Bullet world over a static box (as a sensor, which
    // static bodies meet): Bullet lists what the ghost overlaps only while the world holds an
    // object of the collider kind.
    for (bool collider : {false, true}) {
        SCOPED_TRACE(collider);
        Held<Physics3DWorld> world(makeWorld());
        world->addPhysics3DObject(makeBox(Vec3(2, 2, 2), 0, Vec3::ZERO));
        if (collider)
            world->addPhysics3DObject(PlacedObject::create(Physics3DObjectType::COLLIDER, Mat4::IDENTITY));
        // Bullet tells a ghost of an overlap when the pair is created, so the collider is put in
        // the world, and a frame run, before the ghost is added.
        world->stepSimulate(1.0f / 60.0f);
        btBoxShape shape(btVector3(0.5f, 0.5f, 0.5f));
        btPairCachingGhostObject ghost;
        ghost.setCollisionShape(&shape);
        ghost.setWorldTransform(btTransform::getIdentity());
        ghost.setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE);
        world->getBtWorld()->addCollisionObject(&ghost, btBroadphaseProxy::SensorTrigger,
                                                btBroadphaseProxy::AllFilter);
        world->stepSimulate(1.0f / 60.0f);
        // The ghost lies wholly inside the static box in both runs, so the count of 0 without a
        // collider comes from the missing tracking and not from a missing overlap.
        EXPECT_EQ(ghost.getNumOverlappingObjects(), collider ? 1 : 0);
        // The ghost and its shape are locals that end before the world does, so Bullet has to let
        // go of the ghost here or it would keep a pointer to a dead object.
        world->getBtWorld()->removeCollisionObject(&ghost);
    }
}

// ---- [Lifetimes] --------------------------------------------------------------------------------

TEST_F(Physics3DWorldTest, WorldsMayGoBeforeOrAfterTheirBodies)
{
    // Both orders run on the same setup: a body added through a component, one added directly, a
    // hinge between them, and a loose body that has a joint but is not listed.
    for (bool worldFirst : {true, false}) {
        Held<Physics3DWorld> world(makeWorld());
        Held<Physics3DRigidBody> a(makeBox(Vec3(1, 1, 1), 1, Vec3::ZERO));
        Held<Physics3DRigidBody> b(makeBox(Vec3(1, 1, 1), 1, Vec3(2, 0, 0)));
        Held<Physics3DRigidBody> loose(makeBox(Vec3(1, 1, 1), 1, Vec3(4, 0, 0)));
        Held<Physics3DComponent> component(Physics3DComponent::create(a.get()));
        Held<Node> node(Node::create());
        node->addComponent(component.get());
        component->addToPhysicsWorld(world.get());
        world->addPhysics3DObject(b.get());
        world->addPhysics3DConstraint(Physics3DHingeConstraint::create(
            a.get(), b.get(), Vec3(1, 0, 0), Vec3(-1, 0, 0), Vec3(0, 0, 1), Vec3(0, 0, 1)));
        // A body placed in the world and taken out again keeps its world pointer.
        loose->setPhysicsWorld(world.get());
        // A joint of a body the world does not list is in Bullet's list only.
        world->addPhysics3DConstraint(Physics3DPointToPointConstraint::create(loose.get(), Vec3::ZERO));
        drainPool();
        world->stepSimulate(1.0f / 60.0f);

        if (worldFirst) {
            // Everything else is still held at this point, so the world has to clear each pointer
            // that leads back to it and empty the bodies' joint lists; the releases that follow
            // would otherwise reach into a destroyed world.
            world.reset();
            EXPECT_EQ(a->getPhysicsWorld(), nullptr);
            EXPECT_EQ(loose->getPhysicsWorld(), nullptr);
            EXPECT_EQ(component->getPhysics3DObject(), nullptr);
            EXPECT_EQ(a->getConstraintCount(), 0u);
            component->setEnabled(false); // no world left to reach
            node->removeComponent(component.get());
            component.reset();
            node.reset();
            a.reset();
            b.reset();
            loose.reset();
        } else {
            node->removeComponent(component.get());
            component.reset();
            node.reset();
            // The loose body is given up while the world lives and its joint is still in Bullet's
            // list, so the joint has to be cleared up without the world listing that body.
            loose.reset();
            world->removeAllPhysics3DConstraints();
            world->removeAllPhysics3DObjects();
            a.reset();
            b.reset();
            // Stepping the emptied world shows that nothing released above is still registered in
            // Bullet.
            world->stepSimulate(1.0f / 60.0f);
            EXPECT_TRUE(world->getPhysicsComponents().empty());
            world.reset();
        }
        drainPool();
    }
}

// The starting state is what counts here: drawing is off, there is no drawer, and a draw call has
// to return without one.
TEST_F(Physics3DWorldTest, DebugDrawingSwitchesWithoutANewDrawer)
{
    Held<Physics3DWorld> world(makeWorld());
    EXPECT_FALSE(world->isDebugDrawEnabled());
    EXPECT_EQ(world->getDebugDrawer(), nullptr);
    world->debugDraw(nullptr); // nothing to draw with
}

} // namespace
