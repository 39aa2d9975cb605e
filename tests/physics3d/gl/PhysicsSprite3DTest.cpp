// The 3D sprite that makes its own rigid body: what create answers for a missing model, a
// descriptor without a shape and a box, the body reaching the scene's world when the sprite
// enters it, and the node and body staying in step (node world = body world x the offset) as the
// sync flag asks.
#include <gtest/gtest.h>

#include <string>

#include "3d/Sprite3DCache.h"
#include "3d/Sprite3DMaterial.h"
#include "GLTestFixture.h"
#include "TestSupport.h"
#include "director/Director.h"
#include "foundation/base/AutoreleasePool.h"
#include "physics3d/Physics3DShape.h"
#include "physics3d/Physics3DWorld.h"
#include "physics3d/PhysicsSprite3D.h"
#include "renderer/TextureCache.h"
#include "scene/Scene.h"

using namespace engine;

namespace {

std::string cube()
{
    return test::fixturesDir() + "/models3d/cube.c3b";
}

// Compares straight-line distance, not each axis by itself. The result carries a message for
// EXPECT_TRUE and also converts to bool, so the sync cases below can compare it with an expected
// true or false.
testing::AssertionResult near(const Vec3& actual, const Vec3& expected, float tolerance = 1e-3f)
{
    if (actual.distance(expected) <= tolerance)
        return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not (" << expected.x << ", "
           << expected.y << ", " << expected.z << ")";
}

// Reads the translation out of the column-major world matrix, elements 12 to 14, so a parent's
// transform counts too, unlike with getPosition3D.
Vec3 worldOrigin(const Node* node)
{
    const Mat4 m = node->getNodeToWorldTransform();
    return Vec3(m.m[12], m.m[13], m.m[14]);
}

Vec3 bodyOrigin(Physics3DObject* object)
{
    const Mat4 m = object->getWorldTransform();
    return Vec3(m.m[12], m.m[13], m.m[14]);
}

class PhysicsSprite3DTest : public test::GLTestFixture {
protected:
    // The pool is cleared before the unused textures are removed: a texture still held by an
    // autoreleased sprite would count as used and stay in the cache for the next test.
    void TearDown() override
    {
        Sprite3DCache::getInstance()->removeAllSprite3DData();
        Sprite3DMaterial::releaseBuiltInMaterial();
        PoolManager::getInstance()->getCurrentPool()->clear();
        if (TextureCache* cache = Director::getInstance()->getTextureCache())
            cache->removeUnusedTextures();
        test::GLTestFixture::TearDown();
    }

    Physics3DRigidBodyDescriptor box(float mass)
    {
        Physics3DRigidBodyDescriptor descriptor;
        descriptor.mass = mass;
        descriptor.shape = Physics3DShape::createBox(Vec3(2, 2, 2));
        return descriptor;
    }
};

TEST_F(PhysicsSprite3DTest, CreateMakesTheBodyOnlyForAModelAndAShape)
{
    if (!test::glView())
        GTEST_SKIP() << "no headless view";
    Physics3DRigidBodyDescriptor shaped = box(1.0f);
    Physics3DRigidBodyDescriptor shapeless;
    shapeless.mass = 1.0f;

    // Counted after both descriptors exist, so the shape made by box() is already in the number
    // and only what the failed create leaves behind could change it.
    const long before = Ref::liveObjectCount();
    EXPECT_EQ(PhysicsSprite3D::create(test::fixturesDir() + "/models3d/missing.c3b", &shaped), nullptr);
    EXPECT_EQ(Ref::liveObjectCount(), before) << "a missing model makes no body";

    // A descriptor with a mass but no shape still gives a sprite with its component; just the body
    // is absent.
    PhysicsSprite3D* bare = PhysicsSprite3D::create(cube(), &shapeless);
    ASSERT_NE(bare, nullptr);
    ASSERT_NE(bare->getPhysics3DComponent(), nullptr);
    EXPECT_EQ(bare->getPhysicsObj(), nullptr);
    EXPECT_EQ(bare->getComponent(Physics3DComponent::getPhysics3DComponentName()),
              bare->getPhysics3DComponent());
    bare->syncNodeToPhysics(); // a component without a body does nothing
    bare->syncPhysicsToNode();

    PhysicsSprite3D* sprite = PhysicsSprite3D::create(cube(), &shaped);
    ASSERT_NE(sprite, nullptr);
    ASSERT_NE(sprite->getPhysicsObj(), nullptr);
    EXPECT_EQ(sprite->getPhysicsObj()->getObjType(), Physics3DObjectType::RIGID_BODY);
    EXPECT_FLOAT_EQ(sprite->getContentSize().width, 2.0f) << "the model's box";
}

TEST_F(PhysicsSprite3DTest, TheBodyJoinsTheScenesWorldAndSyncsWithTheSprite)
{
    if (!test::glView())
        GTEST_SKIP() << "no headless view";
    Scene* scene = Scene::create();
    ASSERT_TRUE(scene->initWithPhysics());
    Physics3DWorld* world = Physics3DWorld::ofScene(scene);
    ASSERT_NE(world, nullptr);

    const Vec3 offset(0, 0.5f, 0);
    Physics3DRigidBodyDescriptor falling = box(1.0f);
    PhysicsSprite3D* sprite = PhysicsSprite3D::create(cube(), &falling, offset);
    ASSERT_NE(sprite, nullptr);
    Physics3DObject* body = sprite->getPhysicsObj();
    sprite->setPosition3D(Vec3(3, 10, 0));
    scene->addChild(sprite);
    // The scene is entered by hand rather than run by the director, so the world moves only
    // through the stepSimulate calls below.
    scene->onEnter();
    ASSERT_EQ(body->getPhysicsWorld(), world);
    ASSERT_EQ(world->getPhysicsObjects().size(), 1u);

    // The node is at y = 10 and the offset is 0.5, so the body starts at 10 - 0.5 = 9.5; the
    // tolerance of 0.01 leaves room for one step of falling.
    world->stepSimulate(1.0f / 60.0f);
    EXPECT_TRUE(near(bodyOrigin(body), Vec3(3, 9.5f, 0), 0.01f)) << "placed from the node before the step";
    for (int i = 0; i < 30; ++i)
        world->stepSimulate(1.0f / 60.0f);
    EXPECT_LT(worldOrigin(sprite).y, 9.0f) << "the sprite falls with its body";
    // Adding the offset equals the matrix product only while the body has no rotation, which holds
    // here because it falls alone and hits nothing.
    EXPECT_TRUE(near(worldOrigin(sprite), bodyOrigin(body) + offset)) << "node world = body world x offset";

    struct Case {
        Physics3DSyncFlag flag;
        float x; // where the node is put before the step, far from where any earlier case left it
        bool nodeMovesBody;
        bool bodyMovesNode;
    };
    // The order matters. The first case takes the body to x = -4, and it stays near there; the
    // next two put the node at 8 and 16, which is 12 and 20 away, so a body that wrongly followed
    // would show.
    for (const Case& c : {Case{Physics3DSyncFlag::NODE_TO_PHYSICS, -4, true, false},
                          Case{Physics3DSyncFlag::PHYSICS_TO_NODE, 8, false, true},
                          Case{Physics3DSyncFlag::NONE, 16, false, false}}) {
        SCOPED_TRACE(static_cast<int>(c.flag));
        sprite->setSyncFlag(c.flag);
        sprite->setPosition3D(Vec3(c.x, 20, 1));
        world->stepSimulate(1.0f / 60.0f);
        // The body is expected at 20 - 0.5 = 19.5. The wider tolerance allows for the speed it has
        // gained from falling in the earlier steps.
        EXPECT_EQ(near(bodyOrigin(body), Vec3(c.x, 19.5f, 1), 0.3f), c.nodeMovesBody);
        // An exact comparison: a node that the step must not move keeps the very position it was
        // given.
        EXPECT_EQ(sprite->getPosition3D() != Vec3(c.x, 20, 1), c.bodyMovesNode);
    }
    // With no flag the sprite still follows its body when asked to.
    sprite->syncPhysicsToNode();
    EXPECT_TRUE(near(worldOrigin(sprite), bodyOrigin(body) + offset));
    // The node was left at x = 16 by the last case, so this shows that the explicit sync moved it
    // and that the check above did not hold already.
    EXPECT_FALSE(near(worldOrigin(sprite), Vec3(16, 20, 1), 0.3f));

    scene->onExit();
    EXPECT_TRUE(world->getPhysicsObjects().empty()) << "leaving the scene takes the body out of the world";
}

} // namespace
