// Helpers of the shader-program, program-state, state-cache and vertex-data tests: a fixture that
// leaves GL and the director as it found them (and one that also owns the program caches), a
// full-view quad, pixel readback and small programs made from inline sources.
#pragma once

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "GLReadBack.h"
#include "GLTestFixture.h"
#include "director/Director.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramStateCache.h"
#include "renderer/GLStateCache.h"

namespace programtest {

using test::Pixel;

using test::readPixel;

// The viewport's point at normalised device coordinates (ndcX, ndcY).
inline Pixel readPixelAtNdc(float ndcX, float ndcY)
{
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    const int x = viewport[0] + static_cast<int>((ndcX + 1.0f) * 0.5f * static_cast<float>(viewport[2]));
    const int y = viewport[1] + static_cast<int>((ndcY + 1.0f) * 0.5f * static_cast<float>(viewport[3]));
    return readPixel(x, y);
}

inline void clearView()
{
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

// Two triangles covering the view in clip space, as a triangle strip of four 2D points.
inline const GLfloat* fullViewQuad()
{
    static const GLfloat corners[] = {-1.0f, -1.0f, 1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f};
    return corners;
}

// A program from inline sources, retained for the caller (release it); fails the test when it
// does not build.
inline engine::GLProgram* makeProgram(const char* vertexSource, const char* fragmentSource,
                                      const std::string& defines = "")
{
    engine::GLProgram* program =
        engine::GLProgram::createWithByteArrays(vertexSource, fragmentSource, defines);
    EXPECT_NE(program, nullptr);
    if (program)
        program->retain();
    return program;
}

inline GLint currentTextureOnUnit(GLuint unit)
{
    GLint active = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    glActiveTexture(GL_TEXTURE0 + unit);
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glActiveTexture(static_cast<GLenum>(active));
    return bound;
}

// A 1x1 RGBA texture of one colour, nearest filtering, left bound on the active unit through the
// state cache; delete it with engine::GL::deleteTexture.
inline GLuint makeSolidTexture(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    GLuint texture = 0;
    glGenTextures(1, &texture);
    engine::GL::bindTexture2D(texture);
    const uint8_t rgba[4] = {r, g, b, a};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return texture;
}

// Drawing tests: blending and depth off, an identity projection on top of the director's stack,
// and a cache that knows nothing, so that direct GL calls made by the test cannot confuse it.
// Everything is put back afterwards.
class ProgramGLTest : public test::GLTestFixture {
protected:
    void SetUp() override
    {
        test::GLTestFixture::SetUp();
        if (HasFatalFailure())
            return;
        engine::GL::invalidateStateCache();
        restoreProjection();
        _depthWasOn = glIsEnabled(GL_DEPTH_TEST) == GL_TRUE;
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_STENCIL_TEST);
        glDisable(GL_CULL_FACE);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        engine::GL::blendFunc(GL_ONE, GL_ZERO);
        director()->pushMatrix(engine::MatrixStackType::MATRIX_STACK_PROJECTION);
        director()->loadIdentityMatrix(engine::MatrixStackType::MATRIX_STACK_PROJECTION);
    }

    void TearDown() override
    {
        director()->popMatrix(engine::MatrixStackType::MATRIX_STACK_PROJECTION);
        engine::GL::setVertexArrayObjectsDisabled(false);
        engine::GL::enableVertexAttribs(0);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        if (_depthWasOn)
            glEnable(GL_DEPTH_TEST);
        // What the test did directly is unknown to the cache.
        engine::GL::invalidateStateCache();
        restoreProjection();
        test::GLTestFixture::TearDown();
    }

    // invalidateStateCache resets the director's stacks; its projection is set up again.
    void restoreProjection() { director()->setProjection(director()->getProjection()); }

    // Points array 0 at the full-view quad (client memory) and draws it.
    void drawFullViewQuad()
    {
        engine::GL::enableVertexAttribs(engine::VERTEX_ATTRIB_FLAG_POSITION);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, fullViewQuad());
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    }

private:
    bool _depthWasOn = false;
};

// Tests that make the program caches themselves and destroy them after each test. Whatever the
// view's start or an earlier suite left in the caches is destroyed before the first test, so that
// no test's reference balance counts it as freed, whichever suites ran before (or none did).
class ProgramCachesGLTest : public ProgramGLTest {
protected:
    static void SetUpTestSuite() { destroyProgramCaches(); }

    void TearDown() override
    {
        destroyProgramCaches();
        ProgramGLTest::TearDown();
    }

private:
    static void destroyProgramCaches()
    {
        engine::GLProgramStateCache::destroyInstance();
        engine::GLProgramCache::destroyInstance();
    }
};

} // namespace programtest
