// The 2D physics world: bodies fall, collide and rest where Chipmunk on its own puts them; contact
// events in their order; the collision filter (bitmasks, groups, joints); fixed and variable rate
// stepping; the queues of bodies and joints; node and body synchronisation; debug drawing.
//
// Sections: [Simulation] [Contacts] [Stepping] [Queues] [Node synchronisation] [Debug drawing]
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "PhysicsTestSupport.h"
#include "director/Director.h"
#include "foundation/events/EventDispatcher.h"
#include "foundation/events/EventListenerCustom.h"
#include "scene/DrawNode.h"

namespace {

using engine::Node;
using engine::PhysicsBody;
using engine::PhysicsContact;
using engine::PhysicsJointPin;
using engine::PhysicsShape;
using engine::PhysicsWorld;
using engine::Scene;
using engine::Size;
using engine::Vec2;
using physicstest::bodyOf;
using physicstest::boxNode;
using physicstest::ReferenceSpace;
using physicstest::TunableWorld;

// Drives physics worlds by hand-made frames and checks them against a bare Chipmunk space, against
// recorded contact events and against the contents of the cpSpace itself. A typical test takes a
// scene from physicsScene(), hangs box nodes in it, sets the shapes' filters, hands the bodies to
// the world and then steps it with run() or update(). Shape filters go in before the first step,
// and listenForContacts() is called before the contact to be observed, since events are recorded
// as they are dispatched. What the space holds is checked after an update wherever an addition has
// to pass through the world's queue first.
constexpr float kFrame = 1.0f / 60.0f;

// The fixture is made anew for each test, so the records start empty. Tests that loop over cases
// keep one listener for the whole loop and clear the records themselves between cases.
class PhysicsWorldTest : public physicstest::PhysicsGLTest {
protected:
    // Records the contact events the world dispatches while the test runs.
    void listenForContacts()
    {
        // The lambda holds `this`, so the listener has to be gone before the fixture is;
        // TearDown() sees to that through _listener. Call this once per test: a second call would
        // overwrite _listener and leave the first listener registered, recording events twice.
        _listener = director()->getEventDispatcher()->addCustomEventListener(
            PhysicsContact::PHYSICSCONTACT_EVENT_NAME, [this](engine::EventCustom* event) {
                // The contact is itself the custom event, so the pointer is cast down instead of
                // being read from user data. That holds as long as nothing but a PhysicsContact is
                // dispatched under this name.
                auto* contact = static_cast<PhysicsContact*>(event);
                _codes.push_back(contact->getEventCode());
                _contacts.push_back(contact);
                // The code is stored before the hook runs, so a hook that calls count() finds the
                // current event included. An empty std::function throws when called, hence the
                // test.
                if (_onContact)
                    _onContact(contact);
            });
    }

    // Hooks capture locals of the test body by reference, and those are gone once TearDown() runs.
    // Taking the listener away before the base class releases the scenes keeps a late event from
    // reaching them.
    void TearDown() override
    {
        if (_listener)
            director()->getEventDispatcher()->removeEventListener(_listener);
        physicstest::PhysicsGLTest::TearDown();
    }

    int count(PhysicsContact::EventCode code) const
    {
        return static_cast<int>(std::count(_codes.begin(), _codes.end(), code));
    }

    // Steps the world without the director, so the frame length is the same on every machine: 90
    // frames are 1.5 simulated seconds.
    static void run(PhysicsWorld* world, int frames)
    {
        for (int i = 0; i < frames; ++i)
            world->update(kFrame);
    }

    // Null until listenForContacts() is called; TearDown() relies on this for tests that record
    // nothing.
    engine::EventListenerCustom* _listener = nullptr;
    std::vector<PhysicsContact::EventCode> _codes;
    // Kept for comparing addresses, not for reading: a contact object may be gone once its contact
    // has ended.
    std::vector<PhysicsContact*> _contacts;
    // Optional hook, run inside the dispatch and so possibly in the middle of a space step.
    std::function<void(PhysicsContact*)> _onContact;
};

// ---- [Simulation] -------------------------------------------------------------------------------

TEST_F(PhysicsWorldTest, BodiesFallAndRestAsChipmunkComputes)
{
    Scene* scene = physicsScene();
    PhysicsWorld* world = scene->getPhysicsWorld();
    ASSERT_NE(world, nullptr);
    // ReferenceSpace sets the same (0, -98) on its own. If this default changes, the reference has
    // to change with it or the comparison below means nothing.
    EXPECT_EQ(world->getGravity(), Vec2(0, -98));
    // Every frame one step of the whole time, unscaled, stepped by the scene, nothing drawn.
    EXPECT_EQ(world->getSpeed(), 1.0f);
    EXPECT_EQ(world->getUpdateRate(), 1);
    EXPECT_EQ(world->getSubsteps(), 1);
    EXPECT_EQ(world->getFixedUpdateRate(), 0);
    EXPECT_TRUE(world->isAutoStep());
    EXPECT_EQ(world->getDebugDrawMask(), 0);
    Node* ground = boxNode(scene, Vec2(240, 50), Size(400, 20), 0.0f);
    // The box falls 130 points, from 200 to its resting height of 70. At 98 points per second
    // squared that takes about 1.63 seconds, or 98 frames, so the 300 frames below cover the fall,
    // the impact and a long rest.
    Node* box = boxNode(scene, Vec2(100, 200), Size(20, 20), 1.0f);
    world->addBody(bodyOf(ground));
    world->addBody(bodyOf(box));
    // What a query of the space finds leads back to the engine's bodies.
    EXPECT_EQ(cpBodyGetUserData(bodyOf(ground)->getCPBody()), bodyOf(ground));
    EXPECT_EQ(cpBodyGetUserData(bodyOf(box)->getCPBody()), bodyOf(box));

    ReferenceSpace reference;
    reference.box(Vec2(240, 50), Size(400, 20), 0.0f);
    cpBody* expected = reference.box(Vec2(100, 200), Size(20, 20), 1.0f);

    for (int frame = 1; frame <= 300; ++frame) {
        world->update(kFrame);
        // One reference step matches one world update because the update rate and the substeps are
        // both 1 and the speed is 1. With other settings the two would drift apart.
        reference.frame(kFrame);
        const cpVect p = cpBodyGetPosition(expected);
        if (frame % 30 == 0) {
            EXPECT_NEAR(box->getPositionX(), p.x, 1e-3) << "frame " << frame;
            EXPECT_NEAR(box->getPositionY(), p.y, 1e-3) << "frame " << frame;
            // Node rotation is in degrees and clockwise, Chipmunk's angle in radians and
            // counter-clockwise: hence the minus sign and the factor 180 / pi.
            EXPECT_NEAR(box->getRotation(), -cpBodyGetAngle(expected) * 57.29578, 1e-3) << "frame " << frame;
        }
    }
    // At rest on the ground's top (y 60), give or take Chipmunk's collision slop.
    EXPECT_NEAR(box->getPositionY(), 70.0f, 0.2f);
    EXPECT_LT(bodyOf(box)->getVelocity().length(), 0.5f);
    EXPECT_EQ(ground->getPosition(), Vec2(240, 50));
}

TEST_F(PhysicsWorldTest, ADynamicBodyNeedsAPositiveFiniteMassAndAPositiveMoment)
{
    // Mass has to be above 0 and finite. The moment has to be above 0 but may be infinite, which
    // gives a body that contacts cannot turn. NaN has rows of its own because it compares false
    // with everything, so a test such as `mass <= 0` alone would let it through.
    const struct {
        float mass;
        float moment;
        bool made;
    } cases[] = {
        {1.0f, 1.0f, true},   {2.0f, INFINITY, true},  {0.0f, 1.0f, false},
        {-1.0f, 1.0f, false}, {INFINITY, 1.0f, false}, {NAN, 1.0f, false},
        {1.0f, 0.0f, false},  {1.0f, -1.0f, false},    {1.0f, NAN, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mass " << c.mass << ", moment " << c.moment);
        // A capture for each case, so the count below covers this one create(): no line for a body
        // that is made, one line for a refusal.
        test::LogCapture log;
        PhysicsBody* body = PhysicsBody::create(c.mass, c.moment);
        EXPECT_EQ(body != nullptr, c.made);
        EXPECT_EQ(log.lineCount(), c.made ? 0 : 1);
        if (body) {
            EXPECT_FLOAT_EQ(static_cast<float>(cpBodyGetMass(body->getCPBody())), c.mass);
        }
    }
}

TEST_F(PhysicsWorldTest, TheSceneStepsItsWorldEveryFrame)
{
    Scene* scene = physicsScene();
    Node* box = boxNode(scene, Vec2(100, 200), Size(20, 20), 1.0f);
    scene->getPhysicsWorld()->addBody(bodyOf(box));
    // Here the world is not updated by hand: the frames of the director have to reach it through
    // the scene.
    director()->pushScene(scene);
    test::stepFrames(10);
    director()->popScene();
    test::stepFrames(1);
    // The direction of the fall is checked, not its length. Gravity has no x part, so x must stay
    // where it was.
    EXPECT_LT(box->getPositionY(), 200.0f);
    EXPECT_FLOAT_EQ(box->getPositionX(), 100.0f);
}

TEST_F(PhysicsWorldTest, NodesInsideMovedParentsAreSimulatedInWorldSpace)
{
    Scene* scene = physicsScene();
    Node* parent = Node::create();
    parent->setPosition(50, 20);
    scene->addChild(parent);
    Node* box = boxNode(parent, Vec2(100, 200), Size(20, 20), 1.0f);
    PhysicsWorld* world = scene->getPhysicsWorld();
    world->addBody(bodyOf(box));
    // Chipmunk moves a body by the velocity it had before the step: the first step only
    // accelerates it.
    world->update(kFrame);
    // The first step leaves the box in place with a velocity of -98 / 60, about -1.63. This second
    // one moves it by -1.63 / 60, about -0.027, so the node stands near 199.973 and the body near
    // 219.973.
    world->update(kFrame);
    // The body is at the node's centre in the world; the node stays in its parent's space.
    EXPECT_NEAR(bodyOf(box)->getPosition().x, 150.0f, 1e-4);
    EXPECT_NEAR(box->getPositionX(), 100.0f, 1e-4);
    EXPECT_LT(box->getPositionY(), 200.0f);
    EXPECT_NEAR(bodyOf(box)->getPosition().y, box->getPositionY() + 20.0f, 1e-3);
}

// ---- [Contacts] ---------------------------------------------------------------------------------

TEST_F(PhysicsWorldTest, ContactEventsComeBeginSolvesThenSeparate)
{
    Scene* scene = physicsScene();
    PhysicsWorld* world = scene->getPhysicsWorld();
    PhysicsShape* groundShape = nullptr;
    PhysicsShape* boxShape = nullptr;
    Node* ground = boxNode(scene, Vec2(240, 50), Size(400, 20), 0.0f, &groundShape);
    // The box's lower edge is at 70 and the ground's top at 60. Falling 10 points takes about 0.45
    // seconds, some 27 frames, which leaves about half of the 60 frames below for pre-solve and
    // post-solve pairs.
    Node* box = boxNode(scene, Vec2(100, 80), Size(20, 20), 1.0f, &boxShape);
    // Both shapes need a contact test mask that meets the other's category. A mask of 0 on one of
    // them is enough to silence the events, as the second case of the filter test shows.
    groundShape->setContactTestBitmask(0x1);
    boxShape->setContactTestBitmask(0x1);
    world->addBody(bodyOf(ground));
    world->addBody(bodyOf(box));
    listenForContacts();
    int pointsSeen = 0;
    _onContact = [&](PhysicsContact* contact) {
        EXPECT_EQ(contact->getWorld(), world);
        EXPECT_NE(contact->getArbiter(), nullptr);
        // Which of the two shapes comes first is up to the space, so both orders are accepted.
        const bool shapesMatch = (contact->getShapeA() == boxShape && contact->getShapeB() == groundShape) ||
                                 (contact->getShapeA() == groundShape && contact->getShapeB() == boxShape);
        EXPECT_TRUE(shapesMatch);
        if (contact->getEventCode() == PhysicsContact::EventCode::PRESOLVE &&
            contact->getContactData()->count > 0)
            ++pointsSeen;
    };

    run(world, 60);
    ASSERT_FALSE(_codes.empty());
    EXPECT_EQ(_codes.front(), PhysicsContact::EventCode::BEGIN);
    EXPECT_EQ(count(PhysicsContact::EventCode::BEGIN), 1);
    EXPECT_EQ(count(PhysicsContact::EventCode::SEPARATE), 0);
    EXPECT_GT(pointsSeen, 0);
    // Every step the two touch: pre-solve, then post-solve.
    for (size_t i = 1; i < _codes.size(); ++i) {
        // Index 0 is the begin, so odd indices are pre-solves and even ones post-solves: BEGIN,
        // PRE, POST, PRE, POST.
        const auto expected =
            i % 2 == 1 ? PhysicsContact::EventCode::PRESOLVE : PhysicsContact::EventCode::POSTSOLVE;
        EXPECT_EQ(_codes[i], expected) << "event " << i;
    }
    // One begin plus whole pairs gives an odd number, 61 for 30 steps in touch. An even number
    // would mean that a pre-solve was left without its post-solve.
    EXPECT_EQ(_codes.size() % 2, 1u);
    for (PhysicsContact* contact : _contacts)
        EXPECT_EQ(contact, _contacts.front()) << "one contact object from begin to separate";

    // Taking the box out of the world ends the contact.
    world->removeBody(bodyOf(box));
    // No update is needed in between: outside a step the removal takes effect at once, and the
    // separate event arrives before removeBody() returns.
    EXPECT_EQ(_codes.back(), PhysicsContact::EventCode::SEPARATE);
    EXPECT_EQ(count(PhysicsContact::EventCode::SEPARATE), 1);
}

TEST_F(PhysicsWorldTest, CollisionFilterOfBitmasksAndGroups)
{
    // A is the falling box, B the static ground. `collide` says whether the box comes to rest on
    // the ground, `events` whether a begin is reported. The two are independent: shapes that pass
    // through each other may still report contacts, and shapes that collide may stay silent.
    struct Case {
        const char* name;
        uint32_t categoryA, collisionA, testA;
        int groupA;
        uint32_t categoryB, collisionB, testB;
        int groupB;
        bool collide;
        bool events;
    };
    const uint32_t all = 0xFFFFFFFFu;
    // An equal, non-zero group decides before the masks: 3 and 3 collide although both masks are
    // 0, -3 and -3 pass through although both are full. Groups 3 and 4 differ, so the masks
    // decide, and a collision mask of 0 on one side is enough to let the box through. Contact
    // tests are judged apart from all this.
    const Case cases[] = {
        {"masks that meet", 1, all, all, 0, 2, all, all, 0, true, true},
        {"contact tests that do not meet", 1, all, 0, 0, 2, all, all, 0, true, false},
        {"collision masks that exclude", 1, 0, all, 0, 2, all, all, 0, false, true},
        {"a positive group over excluding masks", 1, 0, all, 3, 2, 0, all, 3, true, true},
        {"a negative group over meeting masks", 1, all, all, -3, 2, all, all, -3, false, true},
        {"different groups follow the masks", 1, 0, all, 3, 2, all, all, 4, false, true},
    };
    listenForContacts();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The listener stays registered over all cases, so what the last case recorded would be
        // counted in this one. The earlier scenes live until TearDown(), but nothing steps them
        // any more.
        _codes.clear();
        _contacts.clear();
        Scene* scene = physicsScene();
        PhysicsWorld* world = scene->getPhysicsWorld();
        PhysicsShape* boxShape = nullptr;
        PhysicsShape* groundShape = nullptr;
        Node* box = boxNode(scene, Vec2(100, 90), Size(20, 20), 1.0f, &boxShape);
        Node* ground = boxNode(scene, Vec2(240, 50), Size(400, 20), 0.0f, &groundShape);
        boxShape->setCategoryBitmask(c.categoryA);
        boxShape->setCollisionBitmask(c.collisionA);
        boxShape->setContactTestBitmask(c.testA);
        boxShape->setGroup(c.groupA);
        groundShape->setCategoryBitmask(c.categoryB);
        groundShape->setCollisionBitmask(c.collisionB);
        groundShape->setContactTestBitmask(c.testB);
        groundShape->setGroup(c.groupB);
        world->addBody(bodyOf(box));
        world->addBody(bodyOf(ground));
        // Unhindered, 90 frames drop the box by about 109 points, from 90 to about -19. The limit
        // of 30 below is where its upper edge, at 40, has passed the ground's lower edge, so the
        // box is clear of the ground.
        run(world, 90);
        if (c.collide)
            EXPECT_NEAR(box->getPositionY(), 70.0f, 0.2f);
        else
            EXPECT_LT(box->getPositionY(), 30.0f);
        EXPECT_EQ(count(PhysicsContact::EventCode::BEGIN) > 0, c.events);
    }
}

TEST_F(PhysicsWorldTest, JointsWithCollisionDisabledKeepTheirBodiesApart)
{
    listenForContacts();
    for (bool collisionEnabled : {true, false}) {
        SCOPED_TRACE(collisionEnabled ? "collision enabled" : "collision disabled");
        _codes.clear();
        Scene* scene = physicsScene();
        PhysicsWorld* world = scene->getPhysicsWorld();
        PhysicsShape* a = nullptr;
        PhysicsShape* b = nullptr;
        // Two boxes that overlap, pinned together where they overlap.
        Node* left = boxNode(scene, Vec2(100, 100), Size(20, 20), 1.0f, &a);
        // The boxes share the strip from x 100 to 110, and the pin sits in its middle at 105. They
        // touch from the very first step, and as both fall alike they do not drift apart.
        Node* right = boxNode(scene, Vec2(110, 100), Size(20, 20), 1.0f, &b);
        a->setContactTestBitmask(1);
        b->setContactTestBitmask(1);
        world->addBody(bodyOf(left));
        world->addBody(bodyOf(right));
        PhysicsJointPin* joint = PhysicsJointPin::construct(bodyOf(left), bodyOf(right), Vec2(105, 100));
        ASSERT_NE(joint, nullptr);
        joint->setCollisionEnable(collisionEnabled);
        // No limit at first; a negative or NaN force is ignored.
        EXPECT_EQ(joint->getMaxForce(), INFINITY);
        joint->setMaxForce(2000.0f);
        joint->setMaxForce(-1.0f);
        joint->setMaxForce(NAN);
        EXPECT_EQ(joint->getMaxForce(), 2000.0f);
        world->addJoint(joint);
        run(world, 5);
        // Read after the run because the constraints are built when an update takes the joint from
        // the queue.
        EXPECT_EQ(world->getAllJoints().size(), 1u);
        EXPECT_EQ(joint->getWorld(), world);
        // The pin's constraint joins the bodies in the joint's order.
        ASSERT_EQ(joint->getConstraints().size(), 1u);
        EXPECT_EQ(cpConstraintGetBodyA(joint->getConstraints()[0]), bodyOf(left)->getCPBody());
        EXPECT_EQ(cpConstraintGetBodyB(joint->getConstraints()[0]), bodyOf(right)->getCPBody());
        // It takes the joint's force limit and the world's error bias.
        EXPECT_EQ(cpConstraintGetMaxForce(joint->getConstraints()[0]), 2000.0);
        EXPECT_FLOAT_EQ(static_cast<float>(cpConstraintGetErrorBias(joint->getConstraints()[0])),
                        5.822859e-5f);
        // The joint's flag shuts out the events as well as the collision, unlike collision masks
        // that exclude each other, which still let a begin through.
        EXPECT_EQ(count(PhysicsContact::EventCode::BEGIN) > 0, collisionEnabled);
        // Leaving the world destroys the body's joints.
        world->removeBody(bodyOf(left));
        // The joint is destroyed here, so `joint` must not be used from this point on. Its other
        // body has to have dropped it too, or that body would hold a dead pointer.
        EXPECT_TRUE(world->getAllJoints().empty());
        EXPECT_TRUE(bodyOf(right)->getJoints().empty());
    }
}

TEST_F(PhysicsWorldTest, AnotherWorldRemovesAJointOnlyWithoutDestroy)
{
    // `fromOtherWorld` picks the world that is asked to remove the joint, `leaves` says whether
    // the joint is then out of its own world. A foreign world's request to destroy is ignored,
    // while its request to take the joint out and keep it is carried out.
    struct Case {
        const char* name;
        bool fromOtherWorld;
        bool destroy;
        bool leaves;
        bool all = false; // by removeAllJoints
    };
    const Case cases[] = {
        {"another world, destroy", true, true, false},
        {"another world, keep", true, false, true},
        {"its own world, keep", false, false, true},
        {"all of its own world's, keep", false, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene* scene = physicsScene();
        PhysicsWorld* world = scene->getPhysicsWorld();
        PhysicsWorld* other = physicsScene()->getPhysicsWorld();
        Node* a = boxNode(scene, Vec2(100, 200), Size(20, 20), 1.0f);
        Node* b = boxNode(scene, Vec2(200, 200), Size(20, 20), 1.0f);
        world->addBody(bodyOf(a));
        world->addBody(bodyOf(b));
        PhysicsJointPin* joint = PhysicsJointPin::construct(bodyOf(a), bodyOf(b), Vec2(150, 200));
        ASSERT_NE(joint, nullptr);
        world->addJoint(joint);
        run(world, 2);
        ASSERT_EQ(joint->getConstraints().size(), 1u);
        // Set aside so that the space can be asked about it after the joint has left. The question
        // reads the constraint, which is still alive: no case both takes the joint out and
        // destroys it.
        cpConstraint* constraint = joint->getConstraints()[0];

        if (c.all)
            world->removeAllJoints(c.destroy);
        else
            (c.fromOtherWorld ? other : world)->removeJoint(joint, c.destroy);
        // The checks come after one more update, so the result must also hold once the queues have
        // been worked through.
        run(world, 1);
        EXPECT_EQ(joint->getWorld(), c.leaves ? nullptr : world);
        EXPECT_EQ(world->getAllJoints().size(), c.leaves ? 0u : 1u);
        EXPECT_EQ(bodyOf(a)->getJoints().size(), c.leaves ? 0u : 1u);
        EXPECT_EQ(cpSpaceContainsConstraint(world->getSpace(), constraint), !c.leaves);
        EXPECT_TRUE(other->getAllJoints().empty());
        if (!c.leaves)
            continue;
        // Kept, not deleted: it goes back into its world and holds its bodies again.
        world->addJoint(joint);
        run(world, 1);
        EXPECT_EQ(joint->getWorld(), world);
        EXPECT_EQ(bodyOf(b)->getJoints().size(), 1u);
        // The constraint is taken from the joint again, so the test does not depend on the same
        // one being used twice.
        EXPECT_TRUE(cpSpaceContainsConstraint(world->getSpace(), joint->getConstraints()[0]));
    }
}

TEST_F(PhysicsWorldTest, ListenersMayIgnoreACollision)
{
    Scene* scene = physicsScene();
    PhysicsWorld* world = scene->getPhysicsWorld();
    PhysicsShape* boxShape = nullptr;
    Node* box = boxNode(scene, Vec2(100, 90), Size(20, 20), 1.0f, &boxShape);
    PhysicsShape* groundShape = nullptr;
    Node* ground = boxNode(scene, Vec2(240, 50), Size(400, 20), 0.0f, &groundShape);
    boxShape->setContactTestBitmask(1);
    groundShape->setContactTestBitmask(1);
    world->addBody(bodyOf(box));
    world->addBody(bodyOf(ground));
    listenForContacts();
    _onContact = [](PhysicsContact* contact) {
        // Chipmunk asks once, at the begin, whether a pair may collide. A refusal there holds
        // until the shapes separate, which is why no pre-solve may follow.
        if (contact->getEventCode() == PhysicsContact::EventCode::BEGIN)
            contact->setResult(false);
    };
    run(world, 90);
    // The same fall as in the filter test: about -19 after 90 frames when nothing stops the box.
    EXPECT_LT(box->getPositionY(), 30.0f);
    EXPECT_EQ(count(PhysicsContact::EventCode::PRESOLVE), 0);
}

// ---- [Stepping] ---------------------------------------------------------------------------------

TEST_F(PhysicsWorldTest, FixedRateStepsWholeStepsAndCarriesTheRest)
{
    // Not retained: this test shows no frame, so the autorelease pool is not drained while the
    // worlds use the scene.
    Scene* scene = Scene::create();
    std::unique_ptr<TunableWorld> world = TunableWorld::make(scene);
    ASSERT_NE(world, nullptr);
    world->setFixedRate(10);
    world->setSpeed(2.0f);
    // A rate of 10 makes steps of 0.1 seconds. 0.25 seconds hold two of them and 0.05 stay over.
    // The speed stretches the length of each step to 0.1 * 2 = 0.2 and leaves their number and the
    // rest alone.
    world->update(0.25f);
    EXPECT_EQ(physicstest::stepsOf(*world), 2u);
    EXPECT_NEAR(physicstest::lastStepOf(*world), 0.2, 1e-6);
    EXPECT_NEAR(world->unsimulatedTime(), 0.05f, 1e-6);

    // Exactly one step's length is not more than a step.
    std::unique_ptr<TunableWorld> exact = TunableWorld::make(scene);
    exact->setFixedRate(10);
    exact->update(0.1f);
    // The time that has gathered must exceed a step. 0.1 does not, and it is carried over: with
    // the next 0.01 it makes 0.11, which gives one step.
    EXPECT_EQ(physicstest::stepsOf(*exact), 0u);
    exact->update(0.01f);
    EXPECT_EQ(physicstest::stepsOf(*exact), 1u);
}

TEST_F(PhysicsWorldTest, VariableRateCoarsensAndSplitsFrames)
{
    Scene* scene = Scene::create();
    std::unique_ptr<TunableWorld> world = TunableWorld::make(scene);
    ASSERT_NE(world, nullptr);
    world->setUpdateRate(2);
    world->setSubsteps(2);
    world->setSpeed(0.5f);
    world->update(0.02f);
    EXPECT_EQ(physicstest::stepsOf(*world), 0u);
    // With an update rate of 2, the first call just gathers its time. The second brings the sum to
    // 0.05, which the speed halves to 0.025 and the two substeps split into 0.0125 each. Nothing
    // is carried over.
    world->update(0.03f);
    EXPECT_EQ(physicstest::stepsOf(*world), 2u);
    EXPECT_NEAR(physicstest::lastStepOf(*world), 0.05 * 0.5 / 2, 1e-6);
    EXPECT_FLOAT_EQ(world->unsimulatedTime(), 0.0f);
}

TEST_F(PhysicsWorldTest, ATinyFrameAppliesQueuesAndPushesNodesButDoesNotStep)
{
    Scene* scene = physicsScene();
    PhysicsWorld* world = scene->getPhysicsWorld();
    Node* a = boxNode(scene, Vec2(100, 200), Size(20, 20), 1.0f);
    Node* b = boxNode(scene, Vec2(200, 200), Size(20, 20), 1.0f);
    world->addBody(bodyOf(a));
    world->addBody(bodyOf(b));
    PhysicsJointPin* joint = PhysicsJointPin::construct(bodyOf(a), bodyOf(b), Vec2(150, 200));
    world->addJoint(joint);
    a->setPosition(120, 210);
    // A frame too short to step still takes in the queued bodies and the joint, and hands the
    // node's new position to its body. The step count of 0 below shows that the space itself did
    // not move.
    world->update(1e-8f);
    EXPECT_TRUE(cpSpaceContainsBody(world->getSpace(), bodyOf(a)->getCPBody()));
    ASSERT_EQ(joint->getConstraints().size(), 1u);
    EXPECT_TRUE(cpSpaceContainsConstraint(world->getSpace(), joint->getConstraints()[0]));
    EXPECT_EQ(bodyOf(a)->getPosition(), Vec2(120, 210));
    EXPECT_EQ(physicstest::stepsOf(*world), 0u);
    // Nothing is pulled back either.
    cpBodySetPosition(bodyOf(b)->getCPBody(), cpv(0, 0));
    // Body and node now disagree on purpose. Without a step there is no result to bring back, so
    // the node must keep (200, 200).
    world->update(0.0f);
    EXPECT_EQ(b->getPosition(), Vec2(200, 200));
}

// ---- [Queues] -----------------------------------------------------------------------------------

TEST_F(PhysicsWorldTest, QueuedAdditionsAndRemovalsCancelEachOther)
{
    Scene* scene = physicsScene();
    PhysicsWorld* world = scene->getPhysicsWorld();
    Node* box = boxNode(scene, Vec2(100, 200), Size(20, 20), 1.0f);
    PhysicsBody* body = bodyOf(box);
    world->addBody(body);
    world->removeBody(body);
    // The removal cancelled an addition that had not reached the space yet, so this update must
    // find nothing to add.
    world->update(kFrame);
    EXPECT_FALSE(cpSpaceContainsBody(world->getSpace(), body->getCPBody()));
    EXPECT_TRUE(world->getAllBodies().empty());
    EXPECT_EQ(body->getWorld(), nullptr);

    world->addBody(body);
    // The tag is set after the body was handed over, so the lookup has to go by the tag the body
    // has now.
    body->setTag(7);
    world->update(kFrame);
    EXPECT_EQ(world->getBody(7), body);
    EXPECT_TRUE(cpSpaceContainsBody(world->getSpace(), body->getCPBody()));
    world->removeBodyByTag(7);
    EXPECT_FALSE(cpSpaceContainsBody(world->getSpace(), body->getCPBody()));

    // Another world takes a body from the first.
    Scene* other = physicsScene();
    world->addBody(body);
    other->getPhysicsWorld()->addBody(body);
    // Checked without an update: the change of owner happens in addBody() itself, so a body does
    // not belong to two worlds even for one frame.
    EXPECT_TRUE(world->getAllBodies().empty());
    EXPECT_EQ(body->getWorld(), other->getPhysicsWorld());
    // The first world cannot take it out of the other, and a null body is nothing to remove.
    world->removeBody(body);
    world->removeBody(nullptr);
    EXPECT_EQ(body->getWorld(), other->getPhysicsWorld());
    EXPECT_EQ(other->getPhysicsWorld()->getAllBodies().size(), 1u);
}

TEST_F(PhysicsWorldTest, BodiesRemovedWhileTheSpaceStepsLeaveAtTheNextUpdate)
{
    Scene* scene = physicsScene();
    PhysicsWorld* world = scene->getPhysicsWorld();
    PhysicsShape* boxShape = nullptr;
    PhysicsShape* groundShape = nullptr;
    // The lower edge starts 5 points above the ground, so the begin comes after about 20 frames
    // and the 30 below leave room for the update that carries out the removal.
    Node* box = boxNode(scene, Vec2(100, 75), Size(20, 20), 1.0f, &boxShape);
    Node* ground = boxNode(scene, Vec2(240, 50), Size(400, 20), 0.0f, &groundShape);
    boxShape->setContactTestBitmask(1);
    groundShape->setContactTestBitmask(1);
    world->addBody(bodyOf(box));
    world->addBody(bodyOf(ground));
    listenForContacts();
    bool inSpaceDuringCallback = false;
    bool readd = false;
    _onContact = [&](PhysicsContact* contact) {
        // Taking the body out sends a separate event through this same hook. Returning on
        // everything but a begin keeps the hook from removing the body a second time.
        if (contact->getEventCode() != PhysicsContact::EventCode::BEGIN)
            return;
        // Chipmunk's space is locked while it steps and must not lose a body then. The world has
        // to put the removal off, so the body is still in the space two statements later.
        world->removeBody(bodyOf(box));
        if (readd)
            world->addBody(bodyOf(box));
        inSpaceDuringCallback = cpSpaceContainsBody(world->getSpace(), bodyOf(box)->getCPBody());
    };
    run(world, 30);
    EXPECT_TRUE(inSpaceDuringCallback);
    EXPECT_FALSE(cpSpaceContainsBody(world->getSpace(), bodyOf(box)->getCPBody()));
    EXPECT_EQ(count(PhysicsContact::EventCode::SEPARATE), 1);

    // Removed and added again in the same step: it stays.
    _codes.clear();
    readd = true;
    world->addBody(bodyOf(box));
    // The world takes a body's place from its node at the next update, so moving the node back up
    // is enough to let the box fall onto the ground again.
    box->setPosition(100, 75);
    run(world, 30);
    EXPECT_TRUE(cpSpaceContainsBody(world->getSpace(), bodyOf(box)->getCPBody()));
    EXPECT_EQ(bodyOf(box)->getWorld(), world);
}

TEST_F(PhysicsWorldTest, ABodyTakenFromItsNodeLeavesTheWorld)
{
    Scene* scene = physicsScene();
    PhysicsWorld* world = scene->getPhysicsWorld();
    Node* box = boxNode(scene, Vec2(100, 200), Size(20, 20), 1.0f);
    PhysicsBody* body = bodyOf(box);
    world->addBody(body);
    world->update(kFrame);
    // The node may hold the last reference. Without this one the checks after
    // setPhysicsBody(nullptr) could read a freed body.
    body->retain();
    box->setPhysicsBody(nullptr);
    EXPECT_EQ(body->getWorld(), nullptr);
    EXPECT_FALSE(cpSpaceContainsBody(world->getSpace(), body->getCPBody()));
    body->release();
    // A node freed with its body still attached takes it out too.
    Node* other = boxNode(scene, Vec2(300, 200), Size(20, 20), 1.0f);
    PhysicsBody* otherBody = bodyOf(other);
    world->addBody(otherBody);
    world->update(kFrame);
    EXPECT_EQ(world->getAllBodies().size(), 1u);
    other->removeFromParent();
    // The node came from create(), so the pool still holds it after it has left its parent;
    // clearing the pool frees it. The scene survives because physicsScene() retained it.
    // `otherBody` must not be used afterwards.
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_TRUE(world->getAllBodies().empty());
    // Steps once more without the freed body: a pointer to it left in the space or in a queue
    // would be used here.
    world->update(kFrame);
}

// ---- [Node synchronisation] ---------------------------------------------------------------------

TEST_F(PhysicsWorldTest, RotationAndAnchorsFollowTheBody)
{
    Scene* scene = physicsScene();
    PhysicsWorld* world = scene->getPhysicsWorld();
    Node* box = boxNode(scene, Vec2(100, 300), Size(20, 20), 1.0f);
    box->setRotation(30.0f);
    world->addBody(bodyOf(box));
    world->update(kFrame);
    EXPECT_NEAR(cpBodyGetAngle(bodyOf(box)->getCPBody()), -30.0 * 0.017453292, 1e-6);
    EXPECT_NEAR(box->getRotation(), 30.0f, 1e-4);
    cpBodySetAngularVelocity(bodyOf(box)->getCPBody(), -1.0);
    world->update(kFrame);
    // An angular velocity of -1 is one radian per second clockwise. A step of 1/60 second adds
    // 57.29578 / 60, about 0.955 degrees, so the node shows about 30.955.
    EXPECT_NEAR(box->getRotation(), 30.0f + 57.29578f / 60.0f, 1e-3);

    // With the anchor at the lower-left corner the body still sits at the content's centre, in a
    // parent moved from the world's origin too.
    Node* moved = Node::create();
    moved->setPosition(50, 20);
    scene->addChild(moved);
    Node* corner = boxNode(moved, Vec2(200, 300), Size(20, 20), 1.0f);
    corner->setAnchorPoint(Vec2(0, 0));
    world->addBody(bodyOf(corner));
    world->update(kFrame);
    // 50 for the parent, 200 for the node and 10 from the corner to the middle of the 20-point
    // content give 260. The node's own x is unchanged by the round trip.
    EXPECT_NEAR(bodyOf(corner)->getPosition().x, 260.0f, 1e-4);
    EXPECT_NEAR(corner->getPositionX(), 200.0f, 1e-4);
    // Back to a centred anchor: the offset found before is kept.
    corner->setAnchorPoint(Vec2(0.5f, 0.5f));
    world->update(kFrame);
    // With the centred anchor the body goes to 50 + 200 = 250. On the way back the offset of 10 is
    // still taken off along with the parent's 50, which puts the node at 190.
    EXPECT_NEAR(bodyOf(corner)->getPosition().x, 250.0f, 1e-4);
    EXPECT_NEAR(corner->getPositionX(), 190.0f, 1e-4);
}

TEST_F(PhysicsWorldTest, ScaledNodesScaleTheirShapes)
{
    Scene* scene = physicsScene();
    PhysicsWorld* world = scene->getPhysicsWorld();
    Node* ground = boxNode(scene, Vec2(240, 50), Size(400, 20), 0.0f);
    Node* box = boxNode(scene, Vec2(100, 150), Size(20, 20), 1.0f);
    // Set before the body joins the world. An unscaled box would rest at 70, so the expected 80
    // shows that the collision shape has grown as well. The fall of 70 points takes about 72 of
    // the 180 frames.
    box->setScale(2.0f);
    world->addBody(bodyOf(ground));
    world->addBody(bodyOf(box));
    run(world, 180);
    // A 40-pixel box rests with its centre 20 above the ground's top.
    EXPECT_NEAR(box->getPositionY(), 80.0f, 0.3f);
}

// ---- [Debug drawing] ----------------------------------------------------------------------------

TEST_F(PhysicsWorldTest, DebugDrawShowsShapesAndJoints)
{
    Scene* scene = physicsScene();
    // A second world beside the one the scene already has. The director's frames do not step it,
    // so the test calls update() whenever it wants a step and a fresh drawing.
    std::unique_ptr<TunableWorld> world = TunableWorld::make(scene);
    ASSERT_NE(world, nullptr);
    world->setDebugDrawMask(CP_SPACE_DEBUG_DRAW_SHAPES | CP_SPACE_DEBUG_DRAW_CONSTRAINTS);
    Node* ground = boxNode(scene, Vec2(240, 60), Size(200, 40), 0.0f);
    Node* ball = Node::create();
    ball->setContentSize(Size(40, 40));
    ball->setAnchorPoint(Vec2(0.5f, 0.5f));
    ball->setPosition(100, 220);
    PhysicsBody* ballBody =
        PhysicsBody::create(1.0f, static_cast<float>(cpMomentForCircle(1, 0, 20, cpvzero)));
    ballBody->addShape(PhysicsShape::createCircle(20.0f));
    ball->setPhysicsBody(ballBody);
    scene->addChild(ball);
    world->addBody(bodyOf(ground));
    world->addBody(ballBody);
    world->addJoint(PhysicsJointPin::construct(ballBody, nullptr, Vec2(400, 250)));
    // A segment of radius 0 put into the space by hand is drawn a point to either side.
    cpShape* line =
        cpSegmentShapeNew(cpSpaceGetStaticBody(world->getSpace()), cpv(300, 150), cpv(440, 150), 0);
    cpSpaceAddShape(world->getSpace(), line);

    director()->pushScene(scene);
    test::stepFrames(1);
    world->update(kFrame);
    engine::DrawNode* node = world->getDebugDrawNode();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getParent(), scene);
    EXPECT_GT(node->getTriangleVertexCount(), 0);
    const int vertices = node->getTriangleVertexCount();
    // Contact points are left out of the mask, so two updates of the same shapes and joint give
    // the same number of vertices. A node that was not cleared would show twice as many.
    world->update(kFrame);
    EXPECT_EQ(node->getTriangleVertexCount(), vertices) << "each frame draws the space afresh";
    float lineReach = 0.0f;
    for (int i = 0; i < node->getTriangleVertexCount(); ++i) {
        const Vec2& p = node->getTriangleVertices()[i].vertices;
        // The window extends 10 points past both ends of the line so that its caps are included,
        // and stays clear of the ball and the ground. If nothing fell inside, lineReach would stay
        // 0 and the check would fail.
        if (p.x >= 290 && p.x <= 450 && std::fabs(p.y - 150) < 10)
            lineReach = std::max(lineReach, std::fabs(p.y - 150));
    }
    EXPECT_NEAR(lineReach, 1.0f, 1e-3);

    // The pixels are read once the frame has been drawn; earlier in the frame the debug node's
    // triangles would not be in the buffer yet.
    engine::EventListenerCustom* listener = director()->getEventDispatcher()->addCustomEventListener(
        engine::Director::EVENT_AFTER_DRAW, [](engine::EventCustom*) {
            const spritetest::Pixel ball = spritetest::readPixel(100, 220);
            const spritetest::Pixel ground = spritetest::readPixel(240, 60);
            const spritetest::Pixel pivot = spritetest::readPixel(400, 250);
            // Fills of (0.75, 0, 0) and (0.15, 0, 0) at alpha 0.3, blended over black.
            EXPECT_TRUE(spritetest::pixelNear(ball, {57, 0, 0, 255}, 3)) << "dynamic body";
            // 0.15 * 0.3 * 255 is about 11, and the ball's 0.75 * 0.3 * 255 about 57. The
            // tolerance of 3 covers rounding and blending.
            EXPECT_TRUE(spritetest::pixelNear(ground, {11, 0, 0, 255}, 3)) << "static body";
            EXPECT_GT(pivot[1], 100) << "joints are drawn in green";
            EXPECT_TRUE(spritetest::pixelNear(spritetest::readPixel(460, 20), spritetest::kBlack));
        });
    test::stepFrames(1);
    // Removed before the scene is popped: the next frame draws without these shapes, and the pixel
    // checks would fail on it.
    director()->getEventDispatcher()->removeEventListener(listener);
    director()->popScene();
    test::stepFrames(1);
    // The line belongs to the test, so it leaves the space and is freed while the space still
    // exists. The world goes next, ahead of TearDown(), which releases the scene that holds its
    // debug node.
    cpSpaceRemoveShape(world->getSpace(), line);
    cpShapeFree(line);
    world.reset();
}

TEST_F(PhysicsWorldTest, ShapesPutIntoTheSpaceByHandCollideWithoutEvents)
{
    Scene* scene = physicsScene();
    PhysicsWorld* world = scene->getPhysicsWorld();
    // A floor with no engine shape behind it: the box lands on it, and no contact is reported.
    cpShape* floor = cpSegmentShapeNew(cpSpaceGetStaticBody(world->getSpace()), cpv(0, 40), cpv(480, 40), 0);
    cpSpaceAddShape(world->getSpace(), floor);
    PhysicsShape* boxShape = nullptr;
    Node* box = boxNode(scene, Vec2(100, 80), Size(20, 20), 1.0f, &boxShape);
    // The box is set up to report contacts, so the silence checked below comes from the floor
    // having no engine shape, not from the box's mask.
    boxShape->setContactTestBitmask(0x1);
    world->addBody(bodyOf(box));
    listenForContacts();
    // The box falls 30 points to rest 10 above the line at 40, which takes about 47 of the 120
    // frames.
    run(world, 120);
    EXPECT_NEAR(box->getPositionY(), 50.0f, 0.2f);
    EXPECT_TRUE(_codes.empty());
    // The floor was added by hand and is not the world's to free. It goes before TearDown()
    // releases the scene and its space.
    cpSpaceRemoveShape(world->getSpace(), floor);
    cpShapeFree(floor);
}

} // namespace
