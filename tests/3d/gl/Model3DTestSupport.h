// Helpers of the 3D sprite tests: a fixture that shows a scene through a perspective camera for
// one frame and reads its pixels, and leaves the model cache, the built-in materials and the
// texture cache as it found them.
#pragma once

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "3d/Sprite3DCache.h"
#include "3d/Sprite3DMaterial.h"
#include "GLReadBack.h"
#include "GLTestFixture.h"
#include "TestSupport.h"
#include "director/Director.h"
#include "foundation/base/AutoreleasePool.h"
#include "foundation/events/EventDispatcher.h"
#include "foundation/events/EventListenerCustom.h"
#include "renderer/GLStateCache.h"
#include "renderer/Renderer.h"
#include "renderer/TextureCache.h"
#include "scene/Camera.h"
#include "scene/Scene.h"

namespace model3dtest {

using test::Pixel;

inline std::string model(const std::string& name)
{
    return test::fixturesDir() + "/models3d/" + name;
}

inline constexpr test::PixelNear pixelNear{3};

// Holds a reference for as long as it lives: a scene shown over several frames is popped and its
// pool drained after each.
class Held {
public:
    explicit Held(engine::Ref* object) : _object(object) { _object->retain(); }
    ~Held() { _object->release(); }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;

private:
    engine::Ref* _object;
};

class Model3DGLTest : public test::GLTestFixture {
protected:
    void SetUp() override
    {
        test::GLTestFixture::SetUp();
        _oldClearColor = director()->getRenderer()->getClearColor();
        director()->setClearColor(engine::Color4F(0.0f, 0.0f, 0.0f, 1.0f));
    }

    void TearDown() override
    {
        director()->setClearColor(_oldClearColor);
        engine::Sprite3DCache::getInstance()->removeAllSprite3DData();
        engine::Sprite3DMaterial::releaseBuiltInMaterial();
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
        if (engine::TextureCache* cache = director()->getTextureCache())
            cache->removeUnusedTextures();
        test::GLTestFixture::TearDown();
    }

    engine::Renderer* renderer() const { return director()->getRenderer(); }

    // A scene with a camera on the +z axis, 10 away from the origin and looking at it; nodes the
    // test adds must carry the camera's flag (USER1) to be seen by it.
    engine::Scene* sceneWithCamera()
    {
        engine::Scene* scene = engine::Scene::create();
        engine::Camera* camera =
            engine::Camera::createPerspective(60.0f, test::kGLViewWidth / test::kGLViewHeight, 1.0f, 100.0f);
        camera->setCameraFlag(engine::CameraFlag::USER1);
        camera->setPosition3D(engine::Vec3(0.0f, 0.0f, 10.0f));
        camera->lookAt(engine::Vec3(0.0f, 0.0f, 0.0f));
        scene->addChild(camera);
        return scene;
    }

    // The pixel at the middle of the view.
    static Pixel centre() { return test::readPixel(240, 160); }

private:
    engine::Color4F _oldClearColor;
};

} // namespace model3dtest
