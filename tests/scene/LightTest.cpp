// Lights: directions set through rotations and read back from the transform, the spot cone,
// and the scene's light list as lights enter, leave and are freed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "foundation/base/AutoreleasePool.h"
#include "scene/Light.h"
#include "scene/Scene.h"

using engine::AmbientLight;
using engine::BaseLight;
using engine::Color3B;
using engine::DirectionLight;
using engine::LightType;
using engine::Node;
using engine::PointLight;
using engine::Scene;
using engine::SpotLight;
using engine::Vec3;

namespace {

// Compares component by component with a tolerance, because directions and angles pass through
// trigonometry and rarely come back bit for bit.
void expectNear(const Vec3& a, const Vec3& b, float tolerance = 1e-5f)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST(Light, DirectionsRoundTripThroughTheRotation)
{
    struct Case {
        Vec3 direction;
        Vec3 rotation;
    };
    // An unrotated light faces -z and the angles are in degrees: +90 about x turns -z up to +y,
    // and +90 about y turns it to -x.
    const Case cases[] = {
        {{0, 0, -1}, {0, 0, 0}},  {{0, -1, 0}, {-90, 0, 0}}, {{0, 1, 0}, {90, 0, 0}},
        {{-1, 0, 0}, {0, 90, 0}}, {{1, 0, 0}, {0, -90, 0}},
    };
    for (const Case& c : cases) {
        DirectionLight* light = DirectionLight::create(c.direction, Color3B(1, 2, 3));
        // Looser than the default because floats near 90 are about 7.6e-6 apart, so 1e-5 would
        // allow barely one step of rounding.
        expectNear(light->getRotation3D(), c.rotation, 1e-4f);
        expectNear(light->getDirection(), c.direction);
    }
    // Any direction comes back normalised, and in world space through the parents.
    Vec3 skew(1, -2, 3);
    // An unscaled light reports a unit vector, so the expected one needs length 1 too: (1, -2, 3)
    // divided by about 3.742.
    skew.normalize();
    DirectionLight* light = DirectionLight::create(skew, Color3B::WHITE);
    expectNear(light->getDirection(), skew);
    Node* parent = Node::create();
    parent->setRotation3D(Vec3(0, 90, 0));
    parent->addChild(light);
    DirectionLight* forward = DirectionLight::create(Vec3(0, 0, -1), Color3B::WHITE);
    parent->addChild(forward);
    // The parent's quarter turn about y carries the light's own -z to the world's -x, while
    // `getDirection` leaves the parent out.
    expectNear(forward->getDirectionInWorld(), Vec3(-1, 0, 0));
    expectNear(forward->getDirection(), Vec3(0, 0, -1));

    // A scaled light reports a scaled vector.
    forward->setScale(2.0f);
    // Code that needs a unit vector has to normalise the result itself.
    expectNear(forward->getDirection(), Vec3(0, 0, -2));
}

TEST(Light, KindsAndTheirValues)
{
    DirectionLight* direction = DirectionLight::create(Vec3(0, 0, -1), Color3B(10, 20, 30));
    PointLight* point = PointLight::create(Vec3(1, 2, 3), Color3B::RED, 50.0f);
    SpotLight* spot = SpotLight::create(Vec3(0, -1, 0), Vec3(4, 5, 6), Color3B::GREEN, 0.5f, 1.0f, 80.0f);
    AmbientLight* ambient = AmbientLight::create(Color3B::BLUE);
    EXPECT_EQ(direction->getLightType(), LightType::DIRECTIONAL);
    // Compared as integers to pin the numeric values, so that reordering the enumerators fails
    // here.
    EXPECT_EQ(static_cast<int>(point->getLightType()), 1);
    EXPECT_EQ(static_cast<int>(spot->getLightType()), 2);
    EXPECT_EQ(static_cast<int>(ambient->getLightType()), 3);

    EXPECT_EQ(direction->getColor(), Color3B(10, 20, 30));
    EXPECT_EQ(point->getPosition3D(), Vec3(1, 2, 3));
    EXPECT_EQ(point->getRange(), 50.0f);
    EXPECT_EQ(ambient->getColor(), Color3B::BLUE);
    EXPECT_EQ(spot->getPosition3D(), Vec3(4, 5, 6));
    expectNear(spot->getDirection(), Vec3(0, -1, 0));
    EXPECT_FLOAT_EQ(spot->getCosInnerAngle(), std::cos(0.5f));
    EXPECT_FLOAT_EQ(spot->getCosOuterAngle(), std::cos(1.0f));
    // The new outer angle is below the inner 0.5 and is still kept as given; its cosine has to
    // follow the angle and not stay at cos(1.0).
    spot->setOuterAngle(0.25f);
    EXPECT_FLOAT_EQ(spot->getOuterAngle(), 0.25f);
    EXPECT_FLOAT_EQ(spot->getCosOuterAngle(), std::cos(0.25f));

    // None of these is passed to `create`, so they are the defaults.
    EXPECT_EQ(point->getIntensity(), 1.0f);
    EXPECT_EQ(point->getLightFlag(), 1);
    EXPECT_TRUE(point->isEnabled());
}

TEST(Light, SceneListFollowsEnterAndExit)
{
    Scene* scene = Scene::create();
    Node* holder = Node::create();
    PointLight* light = PointLight::create(Vec3(0, 0, 0), Color3B::WHITE, 1.0f);
    holder->addChild(light);
    EXPECT_TRUE(scene->getLights().empty());

    scene->addChild(holder);
    EXPECT_TRUE(scene->getLights().empty()) << "the scene is not running";
    // Entering runs down through the holder to the light, and that is when the light joins the
    // list.
    scene->onEnter();
    EXPECT_EQ(scene->getLights(), (std::vector<BaseLight*>{light}));
    light->onEnter();
    EXPECT_EQ(scene->getLights().size(), 1u) << "entering twice lists it once";

    AmbientLight* ambient = AmbientLight::create(Color3B::GRAY);
    // The holder is already running, so adding the child enters it at once.
    holder->addChild(ambient);
    EXPECT_EQ(scene->getLights().size(), 2u);

    light->removeFromParent();
    EXPECT_EQ(scene->getLights(), (std::vector<BaseLight*>{ambient}));
    // The ambient light is still a child of the holder: leaving the stage is enough to take it off
    // the list.
    scene->onExit();
    EXPECT_TRUE(scene->getLights().empty());
}

// A light entered by hand in a tree that is not running is listed, and stays listed when it
// leaves the tree without an exit: it leaves the list when it is freed, and a scene freed first
// lets go of the lights still on its list.
TEST(Light, ALightFreedWhileListedLeavesTheList)
{
    Scene* scene = Scene::create();
    PointLight* light = PointLight::create(Vec3(0, 0, 0), Color3B::WHITE, 1.0f);
    AmbientLight* ambient = AmbientLight::create(Color3B::GRAY);
    // The test takes its own reference to each object and then empties the pool, so the `release`
    // calls below decide exactly when each one is freed.
    for (engine::Ref* made : {static_cast<engine::Ref*>(scene), static_cast<engine::Ref*>(light),
                              static_cast<engine::Ref*>(ambient)})
        made->retain();
    engine::PoolManager::getInstance()->getCurrentPool()->clear();

    scene->addChild(light);
    // The scene is not running, so `addChild` did not enter the light; this call lists it.
    light->onEnter();
    EXPECT_EQ(scene->getLights(), (std::vector<BaseLight*>{light}));
    scene->removeChild(light);
    EXPECT_EQ(scene->getLights(), (std::vector<BaseLight*>{light})) << "no exit: still listed";
    // The last reference, as the list holds plain pointers and keeps nothing alive. If the
    // destructor did not take the light off, the list would be left with a dangling pointer.
    light->release();
    EXPECT_TRUE(scene->getLights().empty());

    scene->addChild(ambient);
    ambient->onEnter();
    scene->removeChild(ambient);
    // Now the scene goes first, with the ambient light still listed.
    scene->release();
    // The light must have forgotten the scene by now; had it kept the pointer, this exit would
    // reach into freed memory. No expectation follows: getting through the exit and the release is
    // the check.
    ambient->onExit();
    ambient->release();
}

} // namespace
