// A GL fixture for tests that show labels and text fields: it shows a node for one frame in a 2D
// projection where one point is one pixel, over a black background, and reads the frame back; the
// label programs are made before the first test, and the font caches go with each test.
#pragma once

#include <cstdint>
#include <vector>

#include "GLReadBack.h"
#include "GLTestFixture.h"
#include "director/Director.h"
#include "foundation/base/AutoreleasePool.h"
#include "foundation/events/EventCustom.h"
#include "foundation/events/EventDispatcher.h"
#include "foundation/events/EventListenerCustom.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramState.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"
#include "scene/FontAtlasCache.h"
#include "scene/FontFNT.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"

namespace test {

// A frame read back from the view: width x height RGBA, row 0 at the bottom.
struct Frame {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    Pixel at(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= width || y >= height)
            return {0, 0, 0, 0};
        const size_t i = (static_cast<size_t>(y) * width + x) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
    }
};

// Shows nodes in a scene of their own, drawn in a 2D projection where one point is one pixel,
// over a black background, and reads the frame back before it is presented.
class LabelGLTest : public GLTestFixture {
protected:
    // The program cache and the label programs' shared states outlive single tests: make them
    // before the first test so that each test's reference balance sees only its own objects.
    static void SetUpTestSuite()
    {
        test::makeSharedProgramStates({engine::GLProgram::SHADER_NAME_LABEL_NORMAL,
                                       engine::GLProgram::SHADER_NAME_LABEL_OUTLINE,
                                       engine::GLProgram::SHADER_NAME_LABEL_DISTANCEFIELD_NORMAL,
                                       engine::GLProgram::SHADER_NAME_LABEL_DISTANCEFIELD_GLOW,
                                       engine::GLProgram::SHADER_NAME_LABEL_NORMAL_NO_MVP,
                                       engine::GLProgram::SHADER_NAME_LABEL_DISTANCEFIELD_NORMAL_NO_MVP,
                                       engine::GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR,
                                       engine::GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP,
                                       engine::GLProgram::SHADER_NAME_POSITION_LENGTH_TEXTURE_COLOR,
                                       engine::GLProgram::SHADER_NAME_POSITION_COLOR,
                                       engine::GLProgram::SHADER_NAME_POSITION_COLOR_NO_MVP});
        // Sprites made without a texture share the texture cache's white image; keeping one
        // reference on it keeps it out of removeUnusedTextures, which every test ends with.
        static engine::Texture2D* white = nullptr;
        if (!white) {
            if (engine::Sprite* sprite = engine::Sprite::create()) {
                white = sprite->getTexture();
                if (white)
                    white->retain();
            }
        }
    }

    void SetUp() override
    {
        GLTestFixture::SetUp();
        if (HasFatalFailure())
            return;
        _oldProjection = director()->getProjection();
        _oldClearColor = director()->getRenderer()->getClearColor();
        director()->setProjection(engine::Director::Projection::_2D);
        director()->setClearColor(engine::Color4F(0.0f, 0.0f, 0.0f, 1.0f));
    }

    void TearDown() override
    {
        director()->setClearColor(_oldClearColor);
        director()->setProjection(_oldProjection);
        // Atlases and parsed fonts are shared process-wide; each test starts without them.
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
        engine::FontAtlasCache::purgeCachedData();
        engine::FontFNT::purgeCachedData();
        if (engine::TextureCache* cache = director()->getTextureCache())
            cache->removeUnusedTextures();
        GLTestFixture::TearDown();
    }

    // Shows `node` (added to a new scene) for one frame and returns what was drawn.
    Frame render(engine::Node* node)
    {
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(node);
        const Frame frame = showFrames(scene, 1);
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
        return frame;
    }

    // The frame drawn after stepping `frames` frames of `scene`.
    Frame showFrames(engine::Scene* scene, int frames)
    {
        Frame frame;
        engine::EventDispatcher* dispatcher = director()->getEventDispatcher();
        engine::EventListenerCustom* listener = dispatcher->addCustomEventListener(
            engine::Director::EVENT_AFTER_DRAW, [&frame, this](engine::EventCustom*) {
                frame.width = static_cast<int>(kGLViewWidth);
                frame.height = static_cast<int>(kGLViewHeight);
                frame.rgba = readPixels(0, 0, frame.width, frame.height);
                _lastFrameDraws = static_cast<long>(director()->getRenderer()->getDrawnBatches());
            });
        director()->pushScene(scene);
        stepFrames(frames);
        dispatcher->removeEventListener(listener);
        director()->popScene();
        stepFrames(1);
        return frame;
    }

    // The draw calls of the frame showFrames (or render) read back last.
    long lastFrameDraws() const { return _lastFrameDraws; }

private:
    long _lastFrameDraws = 0;
    engine::Director::Projection _oldProjection = engine::Director::Projection::_3D;
    engine::Color4F _oldClearColor;
};

} // namespace test
