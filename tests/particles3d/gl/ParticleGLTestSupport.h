// Helpers of the particle pixel tests: a fixture that writes the particle resource root once per
// suite (atlas, materials, scripts, the flat model and the editor scene), seeds both random
// sources, and shows a script's system, or any scene, through the perspective camera.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "3d/gl/Model3DTestSupport.h"
#include "foundation/base/RandomHelper.h"
#include "particles3d/PUParticle3DQuadRender.h"
#include "particles3d/PUParticleSystem3D.h"
#include "platform/FileUtils.h"

namespace particletest {

using model3dtest::Held;
using test::Pixel;
using namespace test::colours;

// The view column of x on the plane z = 0 seen by the test camera (27.6 pixels a unit).
inline int columnOf(float x)
{
    return static_cast<int>(240.0f + x * 27.6f + 0.5f);
}

// Whether a pixel shows anything brighter than the black ground.
inline bool lit(const Pixel& pixel)
{
    return std::max({pixel[0], pixel[1], pixel[2]}) > 100;
}

class ParticleGLTest : public model3dtest::Model3DGLTest {
protected:
    static void SetUpTestSuite()
    {
        out = new test::TempDir();
        const std::string writer = test::fixturesDir() + "/particles3d/make_quad_fixtures.py";
        oldSearchPaths = new std::vector<std::string>(engine::FileUtils::getInstance()->getSearchPaths());
        ASSERT_EQ(std::system(("python3 '" + writer + "' '" + out->path() + "'").c_str()), 0);
        engine::FileUtils::getInstance()->addSearchPath(out->path() + "/");
        engine::FileUtils::getInstance()->addSearchPath(test::fixturesDir() + "/models3d/");
    }
    static void TearDownTestSuite()
    {
        // The next suite writes its root elsewhere: names must not resolve into this one.
        if (oldSearchPaths)
            engine::FileUtils::getInstance()->setSearchPaths(*oldSearchPaths);
        engine::FileUtils::getInstance()->purgeCachedEntries();
        delete oldSearchPaths;
        oldSearchPaths = nullptr;
        delete out;
        out = nullptr;
    }
    void SetUp() override
    {
        model3dtest::Model3DGLTest::SetUp();
        std::srand(3);
        engine::RandomHelper::getEngine().seed(3);
    }
    void TearDown() override
    {
        engine::forceParticleRender16BitIndices(false);
        model3dtest::Model3DGLTest::TearDown();
    }

    static std::string script(const std::string& name) { return out->path() + "/fx/" + name; }

    // The pixel at the view's centre once the script's system has emitted and drawn one frame.
    Pixel centreOf(const std::string& name, engine::PUParticleSystem3D** shown = nullptr)
    {
        Pixel pixel{};
        show(
            name, [&pixel]() { pixel = centre(); }, shown);
        return pixel;
    }

    // Shows the script's system for one frame, once it has emitted, and runs `inspect` on it.
    // `shown` is valid during `inspect` only: the system goes with the frame.
    void show(const std::string& name, const std::function<void()>& inspect,
              engine::PUParticleSystem3D** shown = nullptr)
    {
        engine::PUParticleSystem3D* system = engine::PUParticleSystem3D::create(script(name));
        EXPECT_TRUE(system) << name;
        if (!system)
            return;
        Held held(system);
        if (shown)
            *shown = system;
        showSystem(system, inspect);
        if (shown)
            *shown = nullptr;
    }

    // Starts `system`, lets it emit, and shows it for one frame; the caller holds it.
    void showSystem(engine::PUParticleSystem3D* system, const std::function<void()>& inspect)
    {
        system->removeFromParent();
        system->setCameraMask(static_cast<unsigned short>(engine::CameraFlag::USER1));
        system->startParticleSystem();
        // The scene's first frame draws before its nodes' updates run: emit before showing.
        system->update(0.01f);
        for (engine::Node* child : system->getChildren())
            child->update(0.01f);
        engine::Scene* scene = sceneWithCamera();
        scene->addChild(system);
        test::showForOneFrame(scene, inspect);
    }

    // The script's system, held by the caller.
    static engine::PUParticleSystem3D* load(const std::string& name)
    {
        engine::PUParticleSystem3D* system = engine::PUParticleSystem3D::create(script(name));
        EXPECT_TRUE(system) << name;
        return system;
    }

    // Runs `scene` for `frames` frames of `delta` seconds each, its nodes updated by the director,
    // and runs `inspect` after the last one is drawn; then goes back to the scene underneath.
    void runFrames(engine::Scene* scene, int frames, float delta, const std::function<void()>& inspect)
    {
        engine::GL::invalidateStateCache();
        director()->pushScene(scene);
        test::stepFrames(frames - 1, delta);
        engine::EventDispatcher* dispatcher = director()->getEventDispatcher();
        engine::EventListenerCustom* listener = dispatcher->addCustomEventListener(
            engine::Director::EVENT_AFTER_DRAW, [&inspect](engine::EventCustom*) { inspect(); });
        test::stepFrames(1, delta);
        dispatcher->removeEventListener(listener);
        EXPECT_EQ(director()->getRunningScene(), scene);
        director()->popScene();
        test::stepFrames(1);
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
    }

    static engine::PUParticleSystem3D* techniqueOf(engine::PUParticleSystem3D* system, size_t index = 0)
    {
        if (!system || static_cast<size_t>(system->getChildrenCount()) <= index)
            return nullptr;
        return dynamic_cast<engine::PUParticleSystem3D*>(
            system->getChildren().at(static_cast<ssize_t>(index)));
    }

    static test::TempDir* out;
    static std::vector<std::string>* oldSearchPaths;
};

inline test::TempDir* ParticleGLTest::out = nullptr;
inline std::vector<std::string>* ParticleGLTest::oldSearchPaths = nullptr;

} // namespace particletest
