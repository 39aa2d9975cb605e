// A .csb scene of 3D nodes loaded and shown: the 3D stage node placed, the skinned model a 3D
// sprite playing its animation for ever (its bones move from frame to frame and its pixels
// show it), the lit model switched to the lit materials by the scene's light.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "3d/Animate3D.h"
#include "3d/Skeleton3D.h"
#include "3d/Sprite3D.h"
#include "3d/Sprite3DMaterial.h"
#include "3d/gl/Model3DTestSupport.h"
#include "platform/FileUtils.h"
#include "scene/Light.h"
#include "scene/actions/ActionInterval.h"
#include "studio/readers/CSLoader.h"
#include "studio/readers/ReaderRegistry.h"

namespace {

using model3dtest::Held;
using test::Pixel;
using namespace test::colours;

class Scene3DReaderTest : public model3dtest::Model3DGLTest {
protected:
    static void SetUpTestSuite()
    {
        for (const char* className : {"Node", "Node3D", "Sprite3D", "Light3D"})
            studio::findNodeReader(className);
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
    }
    void SetUp() override
    {
        Model3DGLTest::SetUp();
        _oldPaths = engine::FileUtils::getInstance()->getSearchPaths();
        engine::FileUtils::getInstance()->setSearchPaths(
            {test::fixturesDir() + "/studio", test::fixturesDir()});
    }
    void TearDown() override
    {
        engine::CSLoader::destroyInstance();
        engine::FileUtils::getInstance()->setSearchPaths(_oldPaths);
        engine::FileUtils::getInstance()->purgeCachedEntries();
        Model3DGLTest::TearDown();
    }

    std::vector<std::string> _oldPaths;
};

// The animation cache keeps the model's animation.
TEST_F(Scene3DReaderTest, AStageOfAnAnimatedModelALitModelAndALightLoadsAndDraws_KeepsSingletons)
{
    test::LogCapture log;
    engine::Node* root = engine::CSLoader::createNode("scene3d.csb");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(log.lineCount(), 0) << "every 3D node has its reader";
    const Held holdRoot(root);

    engine::Node* stage = root->getChildByName("stage");
    ASSERT_NE(stage, nullptr);
    EXPECT_EQ(stage->getPosition3D(), engine::Vec3(0, -1, 0));
    auto* arm = dynamic_cast<engine::Sprite3D*>(stage->getChildByName("arm"));
    ASSERT_NE(arm, nullptr);
    ASSERT_EQ(arm->getMeshCount(), 1);
    ASSERT_NE(arm->getSkeleton(), nullptr);
    EXPECT_EQ(arm->getCameraMask(), 2);
    ASSERT_EQ(arm->getNumberOfRunningActions(), 1);
    auto* cube = dynamic_cast<engine::Sprite3D*>(stage->getChildByName("cube"));
    ASSERT_NE(cube, nullptr);
    EXPECT_EQ(cube->getLightMask(), 1u);
    engine::Node* lightNode = root->getChildByName("light");
    ASSERT_NE(lightNode, nullptr);
    ASSERT_EQ(lightNode->getChildrenCount(), 1);
    auto* light = dynamic_cast<engine::AmbientLight*>(lightNode->getChildren().at(0));
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->getLightFlag(), 1);

    // Upright in its bind pose, the arm covers the centre and the point above it (the elbow is
    // at the centre). Turned by angle a at its elbow, the lower half leaves the point above and
    // lies along (-sin a, cos a).
    engine::Bone3D* lower = arm->getSkeleton()->getBoneByName("lower");
    ASSERT_NE(lower, nullptr);
    engine::Scene* scene = sceneWithCamera();
    const Held holdScene(scene);
    scene->addChild(root);
    const float unit = 28.0f; // pixels per world unit at the origin's depth
    float lowerAngle = 0.0f;
    bool sawLit = false;
    // One push for the whole run: popping a scene cleans it up, which would stop the animation.
    engine::EventDispatcher* dispatcher = director()->getEventDispatcher();
    engine::EventListenerCustom* listener =
        dispatcher->addCustomEventListener(engine::Director::EVENT_AFTER_DRAW, [&](engine::EventCustom*) {
            if (director()->getRunningScene() != scene)
                return;
            engine::Quaternion q;
            lower->getLocalMat().getRotation(&q);
            lowerAngle = 2.0f * std::acos(std::min(1.0f, std::abs(q.w)));
            EXPECT_TRUE(model3dtest::pixelNear(test::readPixel(240, 160 - 14), kRed)) << "the upper half";
            const int alongX = 240 - static_cast<int>(0.7f * unit * std::sin(lowerAngle));
            const int alongY = 160 + static_cast<int>(0.7f * unit * std::cos(lowerAngle));
            EXPECT_TRUE(model3dtest::pixelNear(test::readPixel(alongX, alongY), kRed))
                << "the lower half at " << lowerAngle;
            if (lowerAngle >= 1.2f) {
                EXPECT_TRUE(model3dtest::pixelNear(test::readPixel(240, 160 + 19), kBlack))
                    << "the point above, left behind";
            }
            auto* material = dynamic_cast<engine::Sprite3DMaterial*>(cube->getMesh()->getMaterial());
            sawLit =
                material && material->getMaterialType() == engine::Sprite3DMaterial::MaterialType::DIFFUSE;
        });
    engine::GL::invalidateStateCache();
    director()->pushScene(scene);
    for (int frame = 0; frame < 200 && lowerAngle < 1.2f; ++frame)
        test::stepFrames(1);
    dispatcher->removeEventListener(listener);
    director()->popScene();
    test::stepFrames(1);
    EXPECT_GE(lowerAngle, 1.2f) << "the looping animation turns the elbow";
    EXPECT_TRUE(sawLit) << "the scene's light reaches the cube";
}

} // namespace
