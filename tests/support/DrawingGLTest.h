// A GL fixture for tests that draw textured quads and read the pixels back: the built-in programs
// they draw with are made before the first test, each test clears to opaque black, and what a test
// autoreleased and the textures only the cache holds go with it.
#pragma once

#include "GLTestFixture.h"
#include "director/Director.h"
#include "foundation/base/AutoreleasePool.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramState.h"
#include "renderer/Renderer.h"
#include "renderer/TextureCache.h"

namespace test {

class DrawingGLTest : public GLTestFixture {
protected:
    // Built-in programs and their shared states outlive single tests: made before the first.
    static void SetUpTestSuite()
    {
        makeSharedProgramStates({engine::GLProgram::SHADER_CAMERA_CLEAR,
                                 engine::GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP,
                                 engine::GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR});
    }

    void SetUp() override
    {
        GLTestFixture::SetUp();
        _oldClearColor = director()->getRenderer()->getClearColor();
        director()->setClearColor(engine::Color4F(0.0f, 0.0f, 0.0f, 1.0f));
    }

    void TearDown() override
    {
        director()->setClearColor(_oldClearColor);
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
        if (engine::TextureCache* cache = director()->getTextureCache())
            cache->removeUnusedTextures();
        GLTestFixture::TearDown();
    }

    engine::Renderer* renderer() const { return director()->getRenderer(); }

private:
    engine::Color4F _oldClearColor;
};

} // namespace test
