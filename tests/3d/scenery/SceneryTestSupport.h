// Helpers of the scenery tests: a scene seen by one perspective camera of the test's, shown for
// one frame with a look at the pixels before they are presented, and the fixture images.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "GLReadBack.h"
#include "GLTestFixture.h"
#include "TestSupport.h"
#include "director/Director.h"
#include "foundation/base/AutoreleasePool.h"
#include "foundation/events/EventDispatcher.h"
#include "foundation/events/EventListenerCustom.h"
#include "renderer/Renderer.h"
#include "renderer/TextureCache.h"
#include "scene/Camera.h"
#include "scene/Scene.h"

namespace scenery {

inline std::string fixture(const std::string& name)
{
    return test::fixturesDir() + "/3d/scenery/" + name;
}

inline constexpr test::PixelNear pixelNear{8};

class SceneryTest : public test::GLTestFixture {
protected:
    void SetUp() override
    {
        test::GLTestFixture::SetUp();
        _oldClearColor = director()->getRenderer()->getClearColor();
        director()->setClearColor(engine::Color4F(0.0f, 0.0f, 0.0f, 1.0f));
    }
    void TearDown() override
    {
        // Textures the test loaded by name leave the cache with it.
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
        director()->getTextureCache()->removeUnusedTextures();
        director()->setClearColor(_oldClearColor);
        test::GLTestFixture::TearDown();
    }

    // A scene whose default camera is hidden and whose one camera is a perspective one at `eye`
    // looking at `target`, drawing the default camera flag.
    static engine::Scene* sceneWithCamera(const engine::Vec3& eye, const engine::Vec3& target,
                                          engine::Camera** cameraOut = nullptr,
                                          const engine::Vec3& up = engine::Vec3(0.0f, 1.0f, 0.0f))
    {
        engine::Scene* scene = engine::Scene::create();
        scene->getDefaultCamera()->setVisible(false);
        engine::Camera* camera =
            engine::Camera::createPerspective(60.0f, test::kGLViewWidth / test::kGLViewHeight, 1.0f, 1000.0f);
        camera->setPosition3D(eye);
        camera->lookAt(target, up);
        scene->addChild(camera);
        if (cameraOut)
            *cameraOut = camera;
        return scene;
    }

    static test::Pixel centre()
    {
        return test::readPixel(static_cast<int>(test::kGLViewWidth / 2),
                               static_cast<int>(test::kGLViewHeight / 2));
    }

private:
    engine::Color4F _oldClearColor;
};

} // namespace scenery
