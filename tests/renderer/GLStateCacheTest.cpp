// The GL state cache against a real context. A skipped call is seen by changing GL directly
// behind the cache's back first: when the cache skips, GL keeps the direct change.
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
#include <gtest/gtest.h>

#include "GLReadBack.h"
#include "ProgramTestSupport.h"
#include "foundation/base/Configuration.h"
#include "renderer/GLStateCache.h"

namespace {

using programtest::currentTextureOnUnit;
namespace GL = engine::GL;
using test::glInteger;

bool arrayEnabled(GLuint index)
{
    GLint enabled = 0;
    glGetVertexAttribiv(index, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
    return enabled != 0;
}

// A linked program made without the engine (GL refuses to make an unlinked one current).
GLuint linkedProgram()
{
    const char* vertex = "attribute vec4 p; void main() { gl_Position = p; }";
    const char* fragment = "precision mediump float; void main() { gl_FragColor = vec4(1.0); }";
    const GLuint program = glCreateProgram();
    const GLuint shaders[2] = {glCreateShader(GL_VERTEX_SHADER), glCreateShader(GL_FRAGMENT_SHADER)};
    glShaderSource(shaders[0], 1, &vertex, nullptr);
    glShaderSource(shaders[1], 1, &fragment, nullptr);
    for (GLuint shader : shaders) {
        glCompileShader(shader);
        glAttachShader(program, shader);
    }
    glLinkProgram(program);
    for (GLuint shader : shaders)
        glDeleteShader(shader);
    return program;
}

class GLStateCacheTest : public programtest::ProgramGLTest {};

TEST_F(GLStateCacheTest, ProgramBindsReachGLOnlyOnChange)
{
    const GLuint program = linkedProgram();
    GL::useProgram(program);
    EXPECT_EQ(glInteger(GL_CURRENT_PROGRAM), static_cast<GLint>(program));

    glUseProgram(0);
    GL::useProgram(program);
    EXPECT_EQ(glInteger(GL_CURRENT_PROGRAM), 0) << "the same program again must be skipped";

    // Deleting the current program makes the cache forget it, so a program that reuses the name
    // is bound for real.
    GL::deleteProgram(program);
    const GLuint next = linkedProgram();
    GL::useProgram(next);
    EXPECT_EQ(glInteger(GL_CURRENT_PROGRAM), static_cast<GLint>(next));
    GL::deleteProgram(next);
}

TEST_F(GLStateCacheTest, BlendFactorsReachGLOnceAndOneZeroTurnsBlendingOff)
{
    GL::blendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(glInteger(GL_BLEND_SRC_RGB), GL_SRC_ALPHA);
    EXPECT_EQ(glInteger(GL_BLEND_DST_RGB), GL_ONE_MINUS_SRC_ALPHA);

    glBlendFunc(GL_ONE, GL_ONE);
    GL::blendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_EQ(glInteger(GL_BLEND_SRC_RGB), GL_ONE) << "the same factors again must be skipped";

    GL::blendFunc(GL_ONE, GL_ZERO);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));

    // Changing only one factor reaches GL.
    GL::blendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(glInteger(GL_BLEND_SRC_RGB), GL_ONE);
    EXPECT_EQ(glInteger(GL_BLEND_DST_RGB), GL_ONE_MINUS_SRC_ALPHA);
}

TEST_F(GLStateCacheTest, TextureBindsActivateTheirUnitOnlyWhenTheyReachGL)
{
    GLuint texture = 0;
    glGenTextures(1, &texture);

    GL::bindTexture2DN(1, texture);
    EXPECT_EQ(glInteger(GL_ACTIVE_TEXTURE), GL_TEXTURE1);
    EXPECT_EQ(currentTextureOnUnit(1), static_cast<GLint>(texture));

    // Same texture on the same unit: neither the unit nor the texture is touched.
    glActiveTexture(GL_TEXTURE3);
    GL::bindTexture2DN(1, texture);
    EXPECT_EQ(glInteger(GL_ACTIVE_TEXTURE), GL_TEXTURE3);

    // Another unit: both calls again.
    GL::bindTexture2DN(0, texture);
    EXPECT_EQ(glInteger(GL_ACTIVE_TEXTURE), GL_TEXTURE0);
    EXPECT_EQ(currentTextureOnUnit(0), static_cast<GLint>(texture));

    // bindTexture2D is unit 0, so it is cached already.
    glBindTexture(GL_TEXTURE_2D, 0);
    GL::bindTexture2D(texture);
    EXPECT_EQ(currentTextureOnUnit(0), 0);

    GL::deleteTexture(texture);
}

TEST_F(GLStateCacheTest, DeletedTextureIsForgottenOnEveryUnit)
{
    GLuint texture = 0;
    glGenTextures(1, &texture);
    GL::bindTexture2DN(0, texture);
    GL::bindTexture2DN(3, texture);

    GL::deleteTexture(texture);
    EXPECT_EQ(currentTextureOnUnit(0), 0);
    EXPECT_EQ(currentTextureOnUnit(3), 0);

    // The same name again (GL makes a texture of it on bind) reaches GL on both units.
    GL::bindTexture2DN(3, texture);
    EXPECT_EQ(currentTextureOnUnit(3), static_cast<GLint>(texture));
    GL::bindTexture2DN(0, texture);
    EXPECT_EQ(currentTextureOnUnit(0), static_cast<GLint>(texture));
    GL::deleteTexture(texture);
}

TEST_F(GLStateCacheTest, UnitsPastTheCachedOnesAlwaysReachGL)
{
    const GLint units = glInteger(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS);
    if (units <= GL::MAX_CACHED_TEXTURE_UNITS)
        GTEST_SKIP() << "the driver has only " << units << " texture units";
    const GLuint unit = static_cast<GLuint>(GL::MAX_CACHED_TEXTURE_UNITS);
    GLuint texture = 0;
    glGenTextures(1, &texture);

    GL::bindTexture2DN(unit, texture);
    EXPECT_EQ(currentTextureOnUnit(unit), static_cast<GLint>(texture));
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_2D, 0);
    GL::bindTexture2DN(unit, texture);
    EXPECT_EQ(currentTextureOnUnit(unit), static_cast<GLint>(texture));
    GL::deleteTexture(texture);
}

TEST_F(GLStateCacheTest, EnableVertexAttribsChangesOnlyTheArraysThatDiffer)
{
    GL::enableVertexAttribs(engine::VERTEX_ATTRIB_FLAG_POS_COLOR_TEX);
    EXPECT_TRUE(arrayEnabled(0));
    EXPECT_TRUE(arrayEnabled(1));
    EXPECT_TRUE(arrayEnabled(2));

    // Array 0 is switched off directly: going from 7 to 5 must touch array 1 only, so array 0
    // stays off while the cache believes it on.
    glDisableVertexAttribArray(0);
    GL::enableVertexAttribs(engine::VERTEX_ATTRIB_FLAG_POSITION | engine::VERTEX_ATTRIB_FLAG_TEX_COORD);
    EXPECT_FALSE(arrayEnabled(0));
    EXPECT_FALSE(arrayEnabled(1));
    EXPECT_TRUE(arrayEnabled(2));

    GL::enableVertexAttribs(1u << 9);
    EXPECT_TRUE(arrayEnabled(9));
    EXPECT_FALSE(arrayEnabled(2));
    GL::enableVertexAttribs(0);
    EXPECT_FALSE(arrayEnabled(9));
}

TEST_F(GLStateCacheTest, VertexArrayObjectsBindOnlyWhereAvailable)
{
    engine::Configuration* configuration = engine::Configuration::getInstance();
    ASSERT_TRUE(configuration->supportsShareableVAO()) << "llvmpipe reports GL_OES_vertex_array_object";
    ASSERT_TRUE(GL::vertexArrayObjectsAvailable());

    GLuint vao = 0;
    GL::genVertexArrays(1, &vao);
    ASSERT_NE(vao, 0u);
    GL::bindVAO(vao);
    EXPECT_EQ(glInteger(GL_VERTEX_ARRAY_BINDING_OES), static_cast<GLint>(vao));

    // enableVertexAttribs works on array 0's state.
    GL::enableVertexAttribs(engine::VERTEX_ATTRIB_FLAG_POSITION);
    EXPECT_EQ(glInteger(GL_VERTEX_ARRAY_BINDING_OES), 0);

    // Forced off: nothing binds, nothing is made.
    GL::setVertexArrayObjectsDisabled(true);
    EXPECT_FALSE(GL::vertexArrayObjectsAvailable());
    GL::bindVAO(vao);
    EXPECT_EQ(glInteger(GL_VERTEX_ARRAY_BINDING_OES), 0);
    GLuint none = 0;
    GL::genVertexArrays(1, &none);
    EXPECT_EQ(none, 0u);

    // Deleting the bound array makes the cache forget it.
    GL::setVertexArrayObjectsDisabled(false);
    GL::bindVAO(vao);
    GL::deleteVertexArrays(1, &vao);
    GLuint again = 0;
    GL::genVertexArrays(1, &again);
    GL::bindVAO(again);
    EXPECT_EQ(glInteger(GL_VERTEX_ARRAY_BINDING_OES), static_cast<GLint>(again));
    GL::bindVAO(0);
    GL::deleteVertexArrays(1, &again);
}

TEST_F(GLStateCacheTest, InvalidateMakesEveryBindingReachGLAgain)
{
    const GLuint program = linkedProgram();
    GLuint texture = 0;
    glGenTextures(1, &texture);
    GL::useProgram(program);
    GL::blendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    GL::bindTexture2DN(2, texture);
    GL::enableVertexAttribs(engine::VERTEX_ATTRIB_FLAG_POSITION);

    GLuint vao = 0;
    GL::genVertexArrays(1, &vao);

    // Everything changed behind the cache's back, as a lost context or a direct caller would.
    glEnableVertexAttribArray(4);
    glUseProgram(0);
    glBlendFunc(GL_ONE, GL_ONE);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
    glDisableVertexAttribArray(0);
    GL::bindVAO(vao);

    GL::invalidateStateCache();
    restoreProjection();

    GL::useProgram(program);
    EXPECT_EQ(glInteger(GL_CURRENT_PROGRAM), static_cast<GLint>(program));
    GL::blendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_EQ(glInteger(GL_BLEND_SRC_RGB), GL_SRC_ALPHA);
    // The active unit is forgotten too, or this bind would land on unit 0.
    GL::bindTexture2DN(2, texture);
    EXPECT_EQ(glInteger(GL_ACTIVE_TEXTURE), GL_TEXTURE2);
    EXPECT_EQ(currentTextureOnUnit(2), static_cast<GLint>(texture));
    EXPECT_EQ(currentTextureOnUnit(0), 0);
    // The vertex array left bound is unbound, and every array GL has on is set again: array 4,
    // enabled directly, is switched off.
    GL::enableVertexAttribs(engine::VERTEX_ATTRIB_FLAG_POSITION);
    EXPECT_EQ(glInteger(GL_VERTEX_ARRAY_BINDING_OES), 0);
    EXPECT_TRUE(arrayEnabled(0));
    EXPECT_FALSE(arrayEnabled(4));

    GL::deleteVertexArrays(1, &vao);
    GL::deleteTexture(texture);
    GL::deleteProgram(program);
}

TEST_F(GLStateCacheTest, InvalidateResetsTheDirectorMatrixStacks)
{
    engine::Mat4 translated;
    translated.translate(1.0f, 2.0f, 3.0f);
    director()->loadMatrix(engine::MatrixStackType::MATRIX_STACK_MODELVIEW, translated);
    GL::invalidateStateCache();
    EXPECT_EQ(director()->getMatrix(engine::MatrixStackType::MATRIX_STACK_MODELVIEW), engine::Mat4::IDENTITY);
    restoreProjection();
}

} // namespace
