// Helpers of the renderer, frame-buffer and stencil tests: a fixture that draws in window pixels
// (an orthographic projection over the 480 x 320 headless view), solid textures, quads, pixel
// readback, and a built-in program cache that lives for the whole suite.
#pragma once

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "GLReadBack.h"
#include "GLTestFixture.h"
#include "ProgramTestSupport.h"
#include "director/Director.h"
#include "foundation/math/Mat4.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramState.h"
#include "renderer/GLStateCache.h"
#include "renderer/QuadCommand.h"
#include "renderer/RenderState.h"
#include "renderer/RenderTypes.h"
#include "renderer/Renderer.h"

namespace renderertest {

using test::Pixel;

constexpr int kViewW = static_cast<int>(test::kGLViewWidth);
constexpr int kViewH = static_cast<int>(test::kGLViewHeight);

using test::readPixel;

// Clears colour, depth (to 1) and stencil (to 0) whatever the write masks are, and leaves the
// masks as they were.
inline void clearTo(float r, float g, float b, float a)
{
    GLboolean depthMask = GL_FALSE;
    GLint stencilMask = 0;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
    glGetIntegerv(GL_STENCIL_WRITEMASK, &stencilMask);
    glDepthMask(GL_TRUE);
    glStencilMask(0xFF);
    glClearColor(r, g, b, a);
    glClearDepthf(1.0f);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glDepthMask(depthMask);
    glStencilMask(static_cast<GLuint>(stencilMask));
}

// A w x h quad with its bottom-left corner at (x, y), z 0, in one vertex colour.
inline engine::VertexQuad makeQuad(float x, float y, float w, float h,
                                   engine::Color4B color = engine::Color4B(255, 255, 255, 255))
{
    engine::VertexQuad quad;
    quad.tl = {engine::Vec3(x, y + h, 0.0f), color, {0.0f, 0.0f}};
    quad.bl = {engine::Vec3(x, y, 0.0f), color, {0.0f, 1.0f}};
    quad.tr = {engine::Vec3(x + w, y + h, 0.0f), color, {1.0f, 0.0f}};
    quad.br = {engine::Vec3(x + w, y, 0.0f), color, {1.0f, 1.0f}};
    return quad;
}

inline engine::Mat4 translation(float x, float y, float z = 0.0f)
{
    engine::Mat4 m;
    engine::Mat4::createTranslation(x, y, z, &m);
    return m;
}

// The director's renderer, drawing in window pixels: an orthographic projection on top of the
// director's stack, depth, stencil, scissor and culling off, and a state cache that knows
// nothing of what earlier tests did directly. Built-in programs come from a cache made for the
// suite; program states are private (GLProgramState::create), so each test frees what it makes.
class RendererGLTest : public test::GLTestFixture {
protected:
    // The caches outlive single tests: make them, and the camera brushes' shared clear state,
    // before the first test so that the reference balance of each test sees only its own objects.
    static void SetUpTestSuite() { test::makeSharedProgramStates({engine::GLProgram::SHADER_CAMERA_CLEAR}); }
    static void TearDownTestSuite() { engine::GLProgramCache::destroyInstance(); }

    void SetUp() override
    {
        test::GLTestFixture::SetUp();
        if (HasFatalFailure())
            return;
        engine::GL::invalidateStateCache();
        director()->setProjection(director()->getProjection());
        glViewport(0, 0, kViewW, kViewH);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_STENCIL_TEST);
        glDisable(GL_CULL_FACE);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        engine::Mat4 ortho;
        engine::Mat4::createOrthographicOffCenter(0.0f, static_cast<float>(kViewW), 0.0f,
                                                  static_cast<float>(kViewH), -1024.0f, 1024.0f, &ortho);
        director()->pushMatrix(engine::MatrixStackType::MATRIX_STACK_PROJECTION);
        director()->loadMatrix(engine::MatrixStackType::MATRIX_STACK_PROJECTION, ortho);
        renderer()->clearDrawStats();
        clearTo(0.0f, 0.0f, 0.0f, 1.0f);
    }

    void TearDown() override
    {
        for (GLuint texture : _textures)
            engine::GL::deleteTexture(texture);
        director()->popMatrix(engine::MatrixStackType::MATRIX_STACK_PROJECTION);
        engine::GL::setVertexArrayObjectsDisabled(false);
        engine::GL::enableVertexAttribs(0);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glDepthMask(GL_FALSE);
        // The shadow of blend, cull and depth state follows what is left in GL.
        if (engine::RenderState::StateBlock* shadow = engine::RenderState::StateBlock::_defaultState) {
            shadow->setDepthTest(false);
            shadow->setCullFace(false);
            shadow->setDepthWrite(false);
        }
        engine::GL::invalidateStateCache();
        director()->setProjection(director()->getProjection());
        test::GLTestFixture::TearDown();
    }

    engine::Renderer* renderer() const { return director()->getRenderer(); }

    GLuint texture(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255)
    {
        _textures.push_back(programtest::makeSolidTexture(r, g, b, a));
        return _textures.back();
    }

    // A private state of a built-in program, alive until the test ends.
    static engine::GLProgramState* programState(const char* key) { return programStateFor(key); }

public:
    static engine::GLProgramState* programStateFor(const char* key)
    {
        engine::GLProgram* program = engine::GLProgramCache::getInstance()->getGLProgram(key);
        EXPECT_NE(program, nullptr) << key;
        return program ? engine::GLProgramState::create(program) : nullptr;
    }

protected:
    static engine::GLProgramState* spriteState()
    {
        return programState(engine::GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP);
    }

    // Renders what was queued and returns the draw calls it took.
    ssize_t renderAndCountBatches()
    {
        renderer()->clearDrawStats();
        renderer()->render();
        return renderer()->getDrawnBatches();
    }

private:
    std::vector<GLuint> _textures;
};

// Writes `count` of `quads` moved by the model view's translation (all the writer tests' matrices
// carry): a quad writer command's writer over an owner's quads.
inline void writeTranslatedQuads(const engine::VertexQuad* quads, ssize_t count,
                                 const engine::Mat4& modelView, engine::VertexQuad* out)
{
    for (ssize_t i = 0; i < count; ++i) {
        engine::VertexQuad quad = quads[i];
        for (engine::PosColorTexVertex* v : {&quad.tl, &quad.bl, &quad.tr, &quad.br}) {
            v->vertices.x += modelView.m[12];
            v->vertices.y += modelView.m[13];
        }
        out[i] = quad;
    }
}

// A quad and the command that draws it, as a sprite holds them.
struct QuadSprite {
    engine::VertexQuad quad;
    engine::QuadCommand command;

    void queue(engine::Renderer* renderer, GLuint textureID, engine::GLProgramState* state,
               engine::BlendFunc blend = engine::BlendFunc::DISABLE, const engine::Mat4& mv = engine::Mat4(),
               float globalOrder = 0.0f)
    {
        command.init(globalOrder, textureID, state, blend, &quad, 1, mv, 0);
        renderer->addCommand(&command);
    }
};

} // namespace renderertest
