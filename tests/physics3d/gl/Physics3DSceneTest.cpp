// 3D physics in a scene the director runs: a scene pushed over a physics scene and popped again
// gives the bodies back to the world, where they fall, are found by ray casts and follow their
// nodes as before.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "GLTestFixture.h"
#include "TestSupport.h"
#include "director/Director.h"
#include "foundation/base/AutoreleasePool.h"
#include "physics3d/Physics3DTestSupport.h"

using namespace engine;
using physics3dtest::Held;
using physics3dtest::makeBox;
using physics3dtest::positionOf;

namespace {

std::string describe(const Vec3& v)
{
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}

// What a ray straight down through (x, z) hits first.
Physics3DObject* hitBelow(Physics3DWorld* world, float x, float z)
{
    Physics3DRayHit hit;
    if (!world->rayCast(Vec3(x, 50, z), Vec3(x, -50, z), &hit))
        return nullptr;
    return hit.hitObj;
}

class Physics3DSceneTest : public test::GLTestFixture {
protected:
    void TearDown() override
    {
        PoolManager::getInstance()->getCurrentPool()->clear();
        test::GLTestFixture::TearDown();
    }
};

TEST_F(Physics3DSceneTest, BodiesComeBackWhenAScenePushedOverThemIsPopped)
{
    if (!test::glView())
        GTEST_SKIP() << "no headless view";
    Scene* scene = Scene::create();
    Held<Scene> keepScene(scene);
    ASSERT_TRUE(scene->initWithPhysics());
    Physics3DWorld* world = Physics3DWorld::ofScene(scene);
    ASSERT_NE(world, nullptr);
    Physics3DRigidBody* ground = makeBox(Vec3(40, 1, 40), 0, Vec3(0, -0.5f, 0));
    world->addPhysics3DObject(ground);

    // A box that falls onto the ground and a kinematic paddle that its node drives.
    Node* falling = Node::create();
    falling->setPosition3D(Vec3(-3, 8, 1));
    Physics3DRigidBody* box = makeBox(Vec3(1, 1, 1), 1, Vec3::ZERO);
    Physics3DComponent* boxComponent = Physics3DComponent::create(box);
    falling->addComponent(boxComponent);
    scene->addChild(falling);
    Node* driver = Node::create();
    driver->setPosition3D(Vec3(5, 2, -2));
    Physics3DRigidBody* paddle = makeBox(Vec3(1, 1, 1), 1, Vec3::ZERO);
    paddle->setKinematic(true);
    Physics3DComponent* paddleComponent = Physics3DComponent::create(paddle);
    paddleComponent->setSyncFlag(Physics3DSyncFlag::NODE_TO_PHYSICS);
    driver->addComponent(paddleComponent);
    scene->addChild(driver);

    director()->pushScene(scene);
    test::stepFrames(10);
    ASSERT_EQ(world->getPhysicsObjects().size(), 3u);
    const float heightWhenPaused = positionOf(box).y;
    EXPECT_LT(heightWhenPaused, 8.0f) << "the box falls before the pause";

    Scene* pause = Scene::create();
    director()->pushScene(pause);
    test::stepFrames(20);
    EXPECT_EQ(director()->getRunningScene(), pause);
    EXPECT_EQ(world->getPhysicsObjects().size(), 1u) << "only the ground stays while the scene is away";
    EXPECT_TRUE(world->getPhysicsComponents().empty());
    director()->popScene();
    test::stepFrames(1);
    ASSERT_EQ(director()->getRunningScene(), scene);

    EXPECT_EQ(world->getPhysicsObjects().size(), 3u);
    EXPECT_EQ(world->getPhysicsComponents().size(), 2u);
    EXPECT_TRUE(boxComponent->isEnabled());
    EXPECT_TRUE(paddleComponent->isEnabled());
    EXPECT_EQ(hitBelow(world, -3, 1), box);
    EXPECT_EQ(hitBelow(world, 5, -2), paddle);
    EXPECT_LT(positionOf(box).y, heightWhenPaused) << "the box falls on after the pause";

    // At rest on the ground, with the node where the body is.
    EXPECT_TRUE(test::frameUntil(
        [&] {
            return std::fabs(positionOf(box).y - 0.5f) < 0.02f &&
                   box->getRigidBody()->getLinearVelocity().length() < 0.01f;
        },
        "the box at rest on the ground", [&] { return describe(positionOf(box)); }));
    EXPECT_NEAR(falling->getPosition3D().y, positionOf(box).y, 1e-4f);
    EXPECT_NEAR(falling->getPosition3D().x, -3.0f, 0.05f);

    // The node drives its body, also after a redundant enable.
    driver->setPosition3D(Vec3(7, 3, 4));
    test::stepFrames(1);
    EXPECT_NEAR(positionOf(paddle).distance(Vec3(7, 3, 4)), 0.0f, 1e-4f) << describe(positionOf(paddle));
    EXPECT_EQ(hitBelow(world, 7, 4), paddle);
    EXPECT_EQ(hitBelow(world, 5, -2), ground) << "the paddle left its old place";
    paddleComponent->setEnabled(true);
    driver->setPosition3D(Vec3(-6, 4, -5));
    test::stepFrames(1);
    EXPECT_NEAR(positionOf(paddle).distance(Vec3(-6, 4, -5)), 0.0f, 1e-4f) << describe(positionOf(paddle));
    EXPECT_EQ(world->getPhysicsObjects().size(), 3u);

    director()->popScene();
    test::stepFrames(1);
}

} // namespace
