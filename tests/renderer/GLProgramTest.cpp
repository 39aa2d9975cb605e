// Shader programs and the program cache on llvmpipe: compiling with the fixed header and defines,
// reporting compile and link failures, recording attributes and uniforms, the uniform value
// cache, the built-ins fed from the director, every built-in program's interface, light-count
// reloads and rebuilding after the GL context was recreated.
//
// Sections: [HELPERS] [DEFINES AND COMPILING] [LINKING AND UNIFORMS] [RESET AND BUILT-INS]
// [PROGRAM CACHE]
#include <GLES2/gl2.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "ProgramTestSupport.h"
#include "TestSupport.h"
#include "foundation/base/Configuration.h"
#include "foundation/events/EventDispatcher.h"
#include "foundation/events/EventListenerCustom.h"
#include "platform/ConfigurationFile.h"
#include "platform/linux/CCEAGLView.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramState.h"
#include "renderer/GLProgramStateCache.h"

// ---- [HELPERS] ----------------------------------------------------------------------------------

namespace {

using engine::GLProgram;
using engine::GLProgramCache;
using programtest::makeProgram;
using programtest::readPixelAtNdc;

// Declares its own position attribute and reads none of the header's uniforms, so a program built
// from this pair has no active uniforms unless a test adds some.
const char* const kPlainVertex = R"(
attribute vec4 a_position;
void main() { gl_Position = a_position; }
)";

const char* const kPlainFragment = R"(
void main() { gl_FragColor = vec4(1.0); }
)";

// Collects the names the program recorded at link time, as a set so that the order in which GL
// lists uniforms does not matter.
std::set<std::string> userUniformNames(GLProgram* program)
{
    std::set<std::string> names;
    for (const auto& entry : program->getUniforms())
        names.insert(entry.first);
    return names;
}

std::vector<float> uniformFloats(GLuint program, GLint location, int count)
{
    // The filler is a value no test uploads, so a query GL refused cannot look like a right
    // answer. GL writes as many floats as the uniform's type has, so count must be at least that:
    // 4 for a vec4, 9 for a mat3, 16 for a mat4. An array location yields that one element.
    std::vector<float> values(static_cast<size_t>(count), -12345.0f);
    glGetUniformfv(program, location, values.data());
    return values;
}

GLint linkStatus(GLuint program)
{
    // Zero is GL_FALSE, so a query GL refuses, as for a name that is no program, reads as not
    // linked.
    GLint status = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &status);
    return status;
}

// A configuration file that sets nothing: loading it reads the keys already set.
const char* const kEmptyConfigFile = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict>
<key>metadata</key><dict><key>format</key><integer>1</integer></dict>
<key>data</key><dict/>
</dict></plist>
)";

class GLProgramTest : public programtest::ProgramGLTest {};

// ---- [DEFINES AND COMPILING] --------------------------------------------------------------------

TEST(GLProgramDefinesTest, DefinesListBecomesDefineLines)
{
    // Semicolons part the list and each item becomes one line. What follows the name after a space
    // stays with it as the value, so "B 2" gives "#define B 2".
    const struct {
        const char* list;
        const char* text;
    } cases[] = {
        {"", ""},
        {"A", "#define A\n"},
        {"A;B 2", "#define A\n#define B 2\n"},
        {"A;", "#define A\n#define \n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GLProgram::makeDefinesText(c.list), c.text) << "list \"" << c.list << "\"";
}

TEST_F(GLProgramTest, DefinesReachTheShaderAfterTheHeader)
{
    // Compiles only when RED is defined and the header's CC_Texture0 is declared before it.
    const char* fragment = R"(
#ifndef RED
#error RED is not defined
#endif
void main() { gl_FragColor = vec4(RED, GREEN, 0.0, 1.0) + 0.0 * texture2D(CC_Texture0, vec2(0.0)); }
)";
    // The list turns into RED as 1.0 and GREEN as 0.0, so the shader gives vec4(1, 0, 0, 1), read
    // back as 255, 0, 0, 255. The texture term is multiplied by 0.0 and is there so that the
    // header's sampler has to be declared.
    GLProgram* program = makeProgram(kPlainVertex, fragment, "RED 1.0;GREEN 0.0");
    ASSERT_NE(program, nullptr);
    programtest::clearView();
    program->use();
    drawFullViewQuad();
    EXPECT_EQ(readPixelAtNdc(0.0f, 0.0f), (programtest::Pixel{255, 0, 0, 255}));
    program->release();
}

TEST_F(GLProgramTest, CompileFailureLogsTheGLLogOnceAndGivesNull)
{
    // Each case breaks one stage and leaves the other valid, so the stage named in the log must be
    // the one that really failed.
    const struct {
        const char* vertex;
        const char* fragment;
        const char* stage;
    } cases[] = {
        {"void main() { gl_Position = undeclared_thing; }", kPlainFragment, "vertex shader"},
        {kPlainVertex, "void main() { gl_FragColor = vec3(1.0); }", "fragment shader"},
    };
    for (const auto& c : cases) {
        test::LogCapture capture;
        // Counted inside the loop, just before the attempt, so each case answers for its own
        // objects.
        const long before = engine::Ref::liveObjectCount();
        EXPECT_EQ(GLProgram::createWithByteArrays(c.vertex, c.fragment), nullptr) << c.stage;
        EXPECT_EQ(engine::Ref::liveObjectCount(), before) << "the half-built program is freed";
        const std::string text = capture.take();
        EXPECT_NE(text.find(c.stage), std::string::npos) << text;
        EXPECT_NE(text.find("failed to compile: "), std::string::npos) << text;
        // One line, and it carries the compiler's words, not just our own.
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
        // Measures from the marker to the end of the log. The result must be longer than the
        // marker and its newline, so at least one character of GL's own message stands between
        // them.
        EXPECT_GT(text.size() - text.find("failed to compile: "),
                  std::string("failed to compile: \n").size());
    }

    // Shaders that compile but do not link give a program that says so, with the linker's words.
    {
        // Each capture sits in its own scope, so this one ends before the next begins and neither
        // takes the other's lines.
        test::LogCapture capture;
        // Both stages compile on their own. The fragment shader reads a varying the vertex shader
        // does not declare, which GL can find out only when it links them.
        GLProgram* unlinked = GLProgram::createWithByteArrays(
            kPlainVertex, "varying vec4 v_unwritten;\nvoid main() { gl_FragColor = v_unwritten; }");
        // Unlike a compile failure, a link failure still gives an object, so a caller has to look
        // at the link status and not just for null.
        ASSERT_NE(unlinked, nullptr);
        EXPECT_EQ(linkStatus(unlinked->getProgram()), GL_FALSE);
        const std::string text = capture.take();
        const size_t at = text.find("failed to link: ");
        ASSERT_NE(at, std::string::npos) << text;
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
        EXPECT_GT(text.size() - at, std::string("failed to link: \n").size()) << text;
    }

    // A caller that keeps the object can read the log itself.
    test::LogCapture capture;
    // Made with new, the object belongs to the test and survives the failed initialisation, so its
    // logs can still be read. The release below ends it.
    GLProgram* program = new GLProgram();
    EXPECT_FALSE(program->initWithByteArrays("void main() { broken }", kPlainFragment));
    EXPECT_FALSE(program->getVertexShaderLog().empty());
    // The fragment source is valid, so its log stays empty. The failure is told apart by stage and
    // not copied into both logs.
    EXPECT_TRUE(program->getFragmentShaderLog().empty());
    program->release();
}

TEST_F(GLProgramTest, ShaderFilesAreReadThroughTheFileUtilities)
{
    test::TempDir dir;
    const std::string vertexPath = dir.write("plain.vsh", kPlainVertex);
    const std::string fragmentPath = dir.write("plain.fsh", kPlainFragment);
    GLProgram* program = GLProgram::createWithFilenames(vertexPath, fragmentPath);
    ASSERT_NE(program, nullptr);
    EXPECT_NE(program->getVertexAttrib("a_position"), nullptr);

    // A shader file that is missing or empty gives no program (it could never link), with one
    // line naming the file, and both creation paths agree.
    const std::string emptyPath = dir.write("empty.fsh", "");
    // One file of each pair is bad and the other is the good one written above. The third member
    // is the name the single log line must contain.
    const struct {
        std::string vertex;
        std::string fragment;
        std::string named;
    } unreadable[] = {
        {dir.file("missing.vsh"), fragmentPath, "missing.vsh"},
        {vertexPath, dir.file("missing.fsh"), "missing.fsh"},
        {vertexPath, emptyPath, "empty.fsh"},
    };
    for (const auto& c : unreadable) {
        SCOPED_TRACE(c.named);
        test::LogCapture capture;
        EXPECT_EQ(GLProgram::createWithFilenames(c.vertex, c.fragment), nullptr);
        const std::string logged = capture.take();
        EXPECT_EQ(std::count(logged.begin(), logged.end(), '\n'), 1) << logged;
        EXPECT_NE(logged.find(c.named), std::string::npos) << logged;

        // The second path: the caller owns the object, so it outlives the failure and can be asked
        // for its program name, which must still be 0.
        GLProgram* kept = new GLProgram();
        EXPECT_FALSE(kept->initWithFilenames(c.vertex, c.fragment));
        EXPECT_EQ(kept->getProgram(), 0u) << "no GL program is made for it";
        kept->release();
    }
}

// ---- [LINKING AND UNIFORMS] ---------------------------------------------------------------------

TEST_F(GLProgramTest, LinkRecordsAttributesAtFixedLocationsAndUserUniforms)
{
    // The attributes are declared in an order unlike their fixed locations: a_normal comes first
    // yet has to end up at 6. Reading u_lights[3], the last element, keeps the array at its full
    // size of 4, and each declared name is used so that the linker drops none.
    const char* vertex = R"(
attribute vec3 a_normal;
attribute vec4 a_color;
attribute vec4 a_position;
attribute float a_blendWeight;
uniform vec4 u_lights[4];
uniform float u_scale;
varying vec4 v_color;
void main()
{
    v_color = a_color * u_lights[3] * u_scale + vec4(a_normal, a_blendWeight) * CC_SinTime;
    gl_Position = CC_MVPMatrix * a_position;
}
)";
    const char* fragment = R"(
uniform vec4 CC_AmbientColor;
varying vec4 v_color;
void main() { gl_FragColor = v_color + CC_AmbientColor; }
)";
    GLProgram* program = makeProgram(vertex, fragment);
    ASSERT_NE(program, nullptr);

    ASSERT_NE(program->getVertexAttrib("a_position"), nullptr);
    // These numbers are the ones client code passes straight to glVertexAttribPointer, so they
    // must not depend on the shader. The blend weight below is checked only against what GL itself
    // reports.
    EXPECT_EQ(program->getVertexAttrib("a_position")->index, 0u);
    ASSERT_NE(program->getVertexAttrib("a_color"), nullptr);
    EXPECT_EQ(program->getVertexAttrib("a_color")->index, 1u);
    EXPECT_EQ(program->getVertexAttrib("a_color")->type, static_cast<GLenum>(GL_FLOAT_VEC4));
    ASSERT_NE(program->getVertexAttrib("a_normal"), nullptr);
    EXPECT_EQ(program->getVertexAttrib("a_normal")->index, 6u);
    ASSERT_NE(program->getVertexAttrib("a_blendWeight"), nullptr);
    EXPECT_EQ(program->getVertexAttrib("a_blendWeight")->index,
              static_cast<GLuint>(program->getAttribLocation("a_blendWeight")));

    // The array is stored under its bare name; no "CC_" name is stored at all.
    EXPECT_EQ(userUniformNames(program), (std::set<std::string>{"u_lights", "u_scale"}));
    ASSERT_NE(program->getUniform("u_lights"), nullptr);
    EXPECT_EQ(program->getUniform("u_lights")->size, 4);
    // The record's location is that of the array's first element, which is what GL gives for the
    // bare name.
    EXPECT_EQ(program->getUniform("u_lights")->location, program->getUniformLocation("u_lights"));

    const GLProgram::UniformFlags& flags = program->getUniformFlags();
    // The vertex shader reads CC_MVPMatrix and CC_SinTime and no other matrix, time or random
    // value, so two flags are set and the rest stay clear. A flag that followed the header's
    // declarations instead would be set here too.
    EXPECT_TRUE(flags.usesModelViewProjection);
    EXPECT_TRUE(flags.usesTime) << "CC_SinTime alone sets the time flag";
    EXPECT_FALSE(flags.usesProjection);
    EXPECT_FALSE(flags.usesModelView);
    EXPECT_FALSE(flags.usesNormalMatrix);
    EXPECT_FALSE(flags.usesRandom);
    // Declared by the shader itself, the ambient colour is found by name.
    EXPECT_NE(program->getUniformLocationForName("CC_AmbientColor"), -1);
    program->release();
}

TEST_F(GLProgramTest, TheHeaderCostsNothingAShaderDoesNotRead)
{
    GLProgram* program = makeProgram(kPlainVertex, kPlainFragment);
    ASSERT_NE(program, nullptr);
    const GLProgram::UniformFlags& flags = program->getUniformFlags();
    // The header declares the built-ins in front of the source, but the linker keeps a uniform
    // active only if the shader reads it. Clear flags and locations of -1 show that nothing would
    // be uploaded for this program.
    EXPECT_FALSE(flags.usesTime || flags.usesProjection || flags.usesModelView ||
                 flags.usesModelViewProjection || flags.usesNormalMatrix || flags.usesRandom);
    EXPECT_EQ(program->getUniformLocationForName("CC_Time"), -1);
    EXPECT_EQ(program->getUniformLocationForName("CC_AmbientColor"), -1);
    EXPECT_TRUE(program->getUniforms().empty());

    const std::string description = program->getDescription();
    char expected[160];
    // The address is printed in upper-case hexadecimal padded to eight digits. Both shader names
    // are expected as 0 because a linked program no longer holds on to its shaders.
    snprintf(expected, sizeof(expected),
             "<GLProgram = %08zX | Program = %i, VertexShader = 0, FragmentShader = 0>",
             reinterpret_cast<size_t>(program), static_cast<int>(program->getProgram()));
    EXPECT_EQ(description, expected);
    program->release();
}

TEST_F(GLProgramTest, UniformUploadsSkipUnchangedBytes)
{
    // Reading the last elements, u_v[3] and u_w[7], keeps both arrays at full length. A shorter
    // active array would make the locations asked for below come back as -1.
    const char* fragment = R"(
uniform vec4 u_v[4];
uniform vec4 u_w[8];
uniform float u_f;
void main() { gl_FragColor = u_v[0] + u_v[3] + u_w[0] + u_w[7] + vec4(u_f); }
)";
    GLProgram* program = makeProgram(kPlainVertex, fragment);
    ASSERT_NE(program, nullptr);
    // The glUniform calls made directly in this test act on the current program, so this one has
    // to be in use throughout.
    program->use();
    const GLuint name = program->getProgram();
    const GLint f = program->getUniformLocation("u_f");
    const GLint v = program->getUniformLocation("u_v");
    // An element has a location of its own, which lets the test read the end of the array and not
    // just its first vector.
    const GLint v3 = program->getUniformLocation("u_v[3]");
    ASSERT_NE(f, -1);
    ASSERT_NE(v3, -1);

    // The same value twice reaches GL once: a direct upload in between survives the second.
    program->setUniformLocationWith1f(f, 0.5f);
    EXPECT_EQ(uniformFloats(name, f, 1)[0], 0.5f);
    glUniform1f(f, 0.25f);
    program->setUniformLocationWith1f(f, 0.5f);
    // The cache still holds 0.5, so the second call compares equal and stops there. Had it reached
    // GL, this would read 0.5.
    EXPECT_EQ(uniformFloats(name, f, 1)[0], 0.25f);
    // Integer and float forms compare raw bytes: different bytes reach GL.
    program->setUniformLocationWith1f(f, 0.75f);
    EXPECT_EQ(uniformFloats(name, f, 1)[0], 0.75f);

    // 16 bytes cached, then 64: the entry grows and the whole array is uploaded even though its
    // first 16 bytes are unchanged.
    program->setUniformLocationWith4f(v, 1.0f, 2.0f, 3.0f, 4.0f);
    const GLfloat four[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    program->setUniformLocationWith4fv(v, four, 4);
    // Element 3 is floats 12 to 15 of the source, the values 13 to 16. Had only the 16 bytes
    // already cached been compared, the call would have been taken as unchanged and these would
    // still be 0.
    EXPECT_EQ(uniformFloats(name, v3, 4), (std::vector<float>{13, 14, 15, 16}));
    // Then 16 equal bytes: only those are compared, so nothing is sent.
    glUniform4f(v, 0.0f, 0.0f, 0.0f, 0.0f);
    program->setUniformLocationWith4f(v, 1.0f, 2.0f, 3.0f, 4.0f);
    EXPECT_EQ(uniformFloats(name, v, 4), (std::vector<float>{0, 0, 0, 0}));

    // Past a matrix's 64 bytes the cache keeps its copy apart; it compares and grows the same.
    const GLint w = program->getUniformLocation("u_w");
    const GLint w7 = program->getUniformLocation("u_w[7]");
    ASSERT_NE(w7, -1);
    // 32 floats make 128 bytes, twice the size of a matrix. Each value equals its index, so
    // element 7 starts at float 28 and reads 28, 29, 30, 31.
    GLfloat eight[32];
    for (int i = 0; i < 32; ++i)
        eight[i] = static_cast<GLfloat>(i);
    program->setUniformLocationWith4f(w, 0.0f, 1.0f, 2.0f, 3.0f);
    program->setUniformLocationWith4fv(w, eight, 8);
    EXPECT_EQ(uniformFloats(name, w7, 4), (std::vector<float>{28, 29, 30, 31}));
    glUniform4f(w7, 0.0f, 0.0f, 0.0f, 0.0f);
    program->setUniformLocationWith4fv(w, eight, 8);
    EXPECT_EQ(uniformFloats(name, w7, 4), (std::vector<float>{0, 0, 0, 0})) << "128 equal bytes are not sent";
    // Only the last four bytes of the 128 differ now, so the upload happens only if the comparison
    // runs to the very end.
    eight[31] = 99.0f;
    program->setUniformLocationWith4fv(w, eight, 8);
    EXPECT_EQ(uniformFloats(name, w7, 4), (std::vector<float>{28, 29, 30, 99}));

    // Asked without uploading, the cache answers what an upload would do: the bytes last sent are
    // held, other bytes or more of them are not, and -1 holds anything. A location past those GL
    // gives out here (another GL may give it) is kept apart and answered the same way.
    const GLfloat same = 0.75f, other = 0.5f;
    // Eight bytes whose first four match what is held. They still count as not held, because the
    // cache can vouch only for as many bytes as were sent.
    const GLfloat longer[2] = {0.75f, 0.0f};
    EXPECT_TRUE(program->holdsUniformBytes(f, &same, sizeof same));
    EXPECT_FALSE(program->holdsUniformBytes(f, &other, sizeof other));
    EXPECT_FALSE(program->holdsUniformBytes(f, longer, sizeof longer));
    EXPECT_TRUE(program->holdsUniformBytes(-1, &other, sizeof other));
    const GLint far = 1 << 20;
    EXPECT_FALSE(program->holdsUniformBytes(far, &same, sizeof same)) << "nothing sent there yet";
    // The upload leaves an error in GL's queue. That is why the queue is emptied before the check
    // on location -1 further down, which would otherwise report this one.
    program->setUniformLocationWith1f(far, 0.75f); // GL refuses the location; the cache keeps the bytes
    EXPECT_TRUE(program->holdsUniformBytes(far, &same, sizeof same));
    EXPECT_FALSE(program->holdsUniformBytes(far, &other, sizeof other));
    EXPECT_FALSE(program->holdsUniformBytes(far, longer, sizeof longer));

    // Location -1 is never sent and never stored (no GL error either).
    while (glGetError() != GL_NO_ERROR) {
    }
    program->setUniformLocationWith4fv(-1, four, 4);
    // Both an array of vectors and a matrix are tried, since the two setters are separate ways in
    // and each has to stop at -1.
    program->setUniformLocationWithMatrix4fv(-1, four, 1);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    program->release();

    // Matrices compare all of their 16 floats, each of them: a change in the very last one of a
    // second matrix is sent.
    GLProgram* matrices = makeProgram(
        kPlainVertex, "uniform mat4 u_m[2]; void main() { gl_FragColor = u_m[0][3] + u_m[1][3]; }");
    ASSERT_NE(matrices, nullptr);
    matrices->use();
    const GLint m = matrices->getUniformLocation("u_m");
    const GLint m1 = matrices->getUniformLocation("u_m[1]");
    ASSERT_NE(m1, -1);
    // Two matrices in a row, each value equal to its index. Element 1 is floats 16 to 31, so the
    // last of its 16 values reads 31, and changing two[31] alters that one float only.
    GLfloat two[32];
    for (int i = 0; i < 32; ++i)
        two[i] = static_cast<GLfloat>(i);
    matrices->setUniformLocationWithMatrix4fv(m, two, 2);
    EXPECT_EQ(uniformFloats(matrices->getProgram(), m1, 16)[15], 31.0f);
    two[31] = 99.0f;
    matrices->setUniformLocationWithMatrix4fv(m, two, 2);
    EXPECT_EQ(uniformFloats(matrices->getProgram(), m1, 16)[15], 99.0f);
    matrices->release();
}

// ---- [RESET AND BUILT-INS] ----------------------------------------------------------------------

TEST_F(GLProgramTest, ResetForgetsGLObjectsAndCachedValues)
{
    const char* fragment = "uniform float u_f; void main() { gl_FragColor = vec4(u_f); }";
    GLProgram* program = makeProgram(kPlainVertex, fragment);
    ASSERT_NE(program, nullptr);
    program->use();
    program->setUniformLocationWith1f(program->getUniformLocation("u_f"), 0.5f);
    const GLuint oldName = program->getProgram();
    // The address is kept to compare after the rebuild. Code holding a pointer to this record may
    // go on using it if the program updates the record and does not replace it.
    engine::Uniform* record = program->getUniform("u_f");

    program->reset();
    EXPECT_EQ(program->getProgram(), 0u);
    EXPECT_TRUE(glIsProgram(oldName)) << "reset deletes nothing";
    // After the reset the program has forgotten the name, so nothing else would delete the old GL
    // program. The test kept the name for this.
    glDeleteProgram(oldName);

    // Rebuilding by hand takes these three steps in order: compiling gives the program its
    // shaders, linking gives the uniforms their locations, and only then can the records be
    // brought up to date.
    ASSERT_TRUE(program->initWithByteArrays(kPlainVertex, fragment));
    program->link();
    program->updateUniforms();
    EXPECT_EQ(program->getUniform("u_f"), record) << "records are updated in place";
    const GLint location = program->getUniformLocation("u_f");
    // The same 0.5 as before the reset, on purpose. A cache that still remembered it would skip
    // the upload, and the fresh GL program would read 0.
    program->setUniformLocationWith1f(location, 0.5f);
    EXPECT_EQ(uniformFloats(program->getProgram(), location, 1)[0], 0.5f)
        << "the first upload after reset is sent";
    program->release();
}

TEST_F(GLProgramTest, BuiltinsComeFromTheDirector)
{
    // Each built-in checked below is read in some way that reaches an output, since the linker
    // would drop an unread one and its location would be -1.
    const char* vertex = R"(
attribute vec4 a_position;
attribute vec3 a_normal;
varying vec4 v_value;
void main()
{
    v_value = CC_PMatrix[0] + CC_MVMatrix[0] + vec4(CC_NormalMatrix * a_normal, 0.0) + CC_Time + CC_SinTime
            + CC_CosTime + CC_Random01;
    gl_Position = CC_MVPMatrix * a_position;
}
)";
    const char* fragment = "varying vec4 v_value; void main() { gl_FragColor = v_value; }";
    GLProgram* program = makeProgram(vertex, fragment);
    ASSERT_NE(program, nullptr);
    const GLuint name = program->getProgram();

    engine::Mat4 projection;
    engine::Mat4::createPerspective(60.0f, 1.5f, 1.0f, 100.0f, &projection);
    director()->loadMatrix(engine::MatrixStackType::MATRIX_STACK_PROJECTION, projection);
    engine::Mat4 modelView;
    modelView.translate(5.0f, -3.0f, 2.0f);
    // Three different scale factors, all powers of two: a mixed-up axis shows, and the inverses
    // 0.5, 0.25 and 0.125 are exact in floating point.
    modelView.scale(2.0f, 4.0f, 8.0f);

    program->use();
    program->setUniformsForBuiltins(modelView);

    auto matrix = [&](const char* uniform) {
        std::vector<float> m = uniformFloats(name, program->getUniformLocationForName(uniform), 16);
        return m;
    };
    EXPECT_EQ(matrix("CC_PMatrix"), std::vector<float>(projection.m, projection.m + 16));
    EXPECT_EQ(matrix("CC_MVMatrix"), std::vector<float>(modelView.m, modelView.m + 16));
    // The projection stands on the left, so a vertex is moved by the model-view matrix first.
    // Swapping the factors gives another matrix because the model-view one also translates.
    const engine::Mat4 mvp = projection * modelView;
    const std::vector<float> uploadedMvp = matrix("CC_MVPMatrix");
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(uploadedMvp[static_cast<size_t>(i)], mvp.m[i]) << "element " << i;

    // Scale (2, 4, 8) without translation, inverted and transposed: diag(1/2, 1/4, 1/8).
    const std::vector<float> normal =
        uniformFloats(name, program->getUniformLocationForName("CC_NormalMatrix"), 9);
    const float expectedNormal[9] = {0.5f, 0, 0, 0, 0.25f, 0, 0, 0, 0.125f};
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(normal[static_cast<size_t>(i)], expectedNormal[i], 1e-6f) << "element " << i;

    // Time comes from the frame count and the frame interval, not from a clock, so the test can
    // work out the same value. With 120 frames at 1/60 second, t would be 2, the second component
    // 2 and the third 4.
    const float t = static_cast<float>(director()->getTotalFrames()) * director()->getAnimationInterval();
    const std::vector<float> time = uniformFloats(name, program->getUniformLocationForName("CC_Time"), 4);
    EXPECT_FLOAT_EQ(time[1], t);
    EXPECT_FLOAT_EQ(time[2], 2.0f * t);
    const std::vector<float> sinTime =
        uniformFloats(name, program->getUniformLocationForName("CC_SinTime"), 4);
    EXPECT_FLOAT_EQ(sinTime[3], std::sin(t));
    const std::vector<float> cosTime =
        uniformFloats(name, program->getUniformLocationForName("CC_CosTime"), 4);
    EXPECT_FLOAT_EQ(cosTime[3], std::cos(t));
    for (float r : uniformFloats(name, program->getUniformLocationForName("CC_Random01"), 4)) {
        EXPECT_GE(r, 0.0f);
        // The upper bound is exclusive: a shader may rely on 1.0 itself not turning up.
        EXPECT_LT(r, 1.0f);
    }

    // Without an argument the model-view matrix is the top of the director's stack.
    director()->pushMatrix(engine::MatrixStackType::MATRIX_STACK_MODELVIEW);
    // The identity differs from the matrix uploaded above, so finding it proves that the call
    // without an argument read the stack and did not keep the earlier value.
    director()->loadIdentityMatrix(engine::MatrixStackType::MATRIX_STACK_MODELVIEW);
    program->setUniformsForBuiltins();
    EXPECT_EQ(matrix("CC_MVMatrix"),
              std::vector<float>(engine::Mat4::IDENTITY.m, engine::Mat4::IDENTITY.m + 16));
    director()->popMatrix(engine::MatrixStackType::MATRIX_STACK_MODELVIEW);
    program->release();
}

// ---- [PROGRAM CACHE] ----------------------------------------------------------------------------

struct BuiltinExpectation {
    // Position in the cache's numbering of its built-in programs. keyForType must turn it into the
    // key on the next line.
    int type;
    const char* key;
    std::vector<const char*> attributes; // must be active; the seven fixed names at their locations
    std::set<std::string> uniforms;      // exactly the user uniforms
    // Which matrix flags must be set, each compared exactly: the combined matrix, the projection,
    // the model-view and the normal matrix. A flag set without need fails just as a missing one
    // does.
    bool mvp, p, mv, normal;
};

// The user uniforms of a lit program when directional, point and spot lights all have a count
// above zero. With a count of zero that kind's uniforms vanish, so this set must not be compared
// while such counts are loaded.
const std::set<std::string> kLightUniforms = {
    "u_color",
    "u_AmbientLightSourceColor",
    "u_DirLightSourceColor",
    "u_DirLightSourceDirection",
    "u_PointLightSourceColor",
    "u_PointLightSourceRangeInverse",
    "u_PointLightSourcePosition",
    "u_SpotLightSourceColor",
    "u_SpotLightSourceInnerAngleCos",
    "u_SpotLightSourceOuterAngleCos",
    "u_SpotLightSourceRangeInverse",
    "u_SpotLightSourcePosition",
    "u_SpotLightSourceDirection",
};

// Takes its argument by value and adds to that copy, so the shared set is left alone.
// withLights({}) gives just the 13 names above, and withLights({"u_normalTex"}) gives 14.
std::set<std::string> withLights(std::set<std::string> extra)
{
    extra.insert(kLightUniforms.begin(), kLightUniforms.end());
    return extra;
}

std::vector<BuiltinExpectation> builtinExpectations()
{
    const std::vector<const char*> ptc = {"a_position", "a_texCoord", "a_color"};
    const std::vector<const char*> skin = {"a_position", "a_blendWeight", "a_blendIndex", "a_texCoord"};
    // The four flags at the end of each row are mvp, p, mv and normal, in that order. The lit
    // programs, 20 to 24, use the last three in place of the combined matrix; 27 and 29 use none.
    // Names are compared exactly, so a_texcoord in row 11 is not a_texCoord.
    return {
        {0, "ShaderPositionTextureColor", ptc, {}, true, false, false, false},
        {1, "ShaderPositionTextureColor_noMVP", ptc, {}, false, true, false, false},
        {2, "ShaderPositionTextureColorAlphaTest", ptc, {}, true, false, false, false},
        {3, "ShaderPositionTextureColorAlphaTest_NoMV", ptc, {}, false, true, false, false},
        {4, "ShaderPositionColor", {"a_position", "a_color"}, {}, true, false, false, false},
        {5, "ShaderPositionColorTexAsPointsize", ptc, {}, true, false, false, false},
        {6, "ShaderPositionColor_noMVP", {"a_position", "a_color"}, {}, false, true, false, false},
        {7, "ShaderPositionTexture", {"a_position", "a_texCoord"}, {}, true, false, false, false},
        {8,
         "ShaderPositionTexture_uColor",
         {"a_position", "a_texCoord"},
         {"u_color"},
         true,
         false,
         false,
         false},
        {9, "ShaderPositionTextureA8Color", ptc, {}, true, false, false, false},
        {10, "ShaderPosition_uColor", {"a_position"}, {"u_color", "u_pointSize"}, true, false, false, false},
        {11,
         "ShaderPositionLengthTextureColor",
         {"a_position", "a_texcoord", "a_color"},
         {},
         true,
         false,
         false,
         false},
        {12, "ShaderLabelDFNormal", ptc, {"u_textColor"}, true, false, false, false},
        {13, "ShaderLabelDFGlow", ptc, {"u_effectColor", "u_textColor"}, true, false, false, false},
        {14, "ShaderUIGrayScale", ptc, {}, false, true, false, false},
        {15, "ShaderLabelNormal", ptc, {"u_textColor"}, true, false, false, false},
        {16, "ShaderLabelOutline", ptc, {"u_effectColor", "u_textColor"}, true, false, false, false},
        {17, "Shader3DPosition", {"a_position"}, {"u_color"}, true, false, false, false},
        {18, "Shader3DPositionTexture", {"a_position", "a_texCoord"}, {"u_color"}, true, false, false, false},
        {19, "Shader3DSkinPositionTexture", skin, {"u_color", "u_matrixPalette"}, true, false, false, false},
        {20, "Shader3DPositionNormal", {"a_position", "a_normal"}, withLights({}), false, true, true, true},
        {21,
         "Shader3DPositionNormalTexture",
         {"a_position", "a_texCoord", "a_normal"},
         withLights({}),
         false,
         true,
         true,
         true},
        {22,
         "Shader3DSkinPositionNormalTexture",
         {"a_position", "a_blendWeight", "a_blendIndex", "a_texCoord", "a_normal"},
         withLights({"u_matrixPalette"}),
         false,
         true,
         true,
         true},
        {23,
         "Shader3DPositionBumpedNormalTexture",
         {"a_position", "a_texCoord", "a_normal", "a_tangent", "a_binormal"},
         withLights({"u_normalTex"}),
         false,
         true,
         true,
         true},
        {24,
         "Shader3DSkinPositionBumpedNormalTexture",
         {"a_position", "a_blendWeight", "a_blendIndex", "a_texCoord", "a_normal", "a_tangent", "a_binormal"},
         withLights({"u_normalTex", "u_matrixPalette"}),
         false,
         true,
         true,
         true},
        {25, "Shader3DParticleTexture", ptc, {"u_color"}, false, true, false, false},
        {26, "Shader3DParticleColor", {"a_position", "a_color"}, {"u_color"}, false, true, false, false},
        {27,
         "Shader3DSkybox",
         {"a_position"},
         {"u_cameraRot", "u_Env", "u_color"},
         false,
         false,
         false,
         false},
        {28,
         "Shader3DTerrain",
         {"a_position", "a_texCoord", "a_normal"},
         {"u_has_alpha", "u_has_light_map", "u_alphaMap", "u_texture0", "u_texture1", "u_texture2",
          "u_texture3", "u_lightMap", "u_detailSize", "u_lightDir"},
         true,
         false,
         false,
         false},
        {29, "ShaderCameraClear", {"a_position", "a_color"}, {"depth"}, false, false, false, false},
    };
}

// A semantic's number is also its attribute location, so the index at which the name matches is
// the answer. -1 means the name has no fixed place and the linker may put it anywhere.
int fixedLocationOf(const std::string& name)
{
    for (int semantic = 0; semantic < GLProgram::FIXED_ATTRIB_LOCATION_COUNT; ++semantic) {
        if (name == GLProgram::attributeNameForSemantic(semantic))
            return semantic;
    }
    return -1;
}

// The interface check is shared because it has to hold at three moments: after the first build,
// after a reload with other light counts, and after a rebuild in a new context. It returns void
// since it uses ASSERT, so a failure there ends the check but not the calling test.
class GLProgramCacheTest : public programtest::ProgramCachesGLTest {
protected:
    // Every built-in program is linked and has exactly the interface it is specified with.
    void expectBuiltinInterfaces(GLProgramCache* cache)
    {
        for (const BuiltinExpectation& e : builtinExpectations()) {
            SCOPED_TRACE(e.key);
            EXPECT_STREQ(GLProgramCache::keyForType(e.type), e.key);
            GLProgram* program = cache->getGLProgram(e.key);
            ASSERT_NE(program, nullptr);
            ASSERT_NE(program->getProgram(), 0u);
            EXPECT_EQ(linkStatus(program->getProgram()), GL_TRUE);
            // Proves that the listed attributes are present. The loop after it goes the other way,
            // through whatever is active, so that an attribute missing from the table is still
            // held to its fixed location.
            for (const char* attribute : e.attributes) {
                const engine::VertexAttrib* record = program->getVertexAttrib(attribute);
                ASSERT_NE(record, nullptr) << attribute;
                EXPECT_EQ(static_cast<GLint>(record->index), program->getAttribLocation(attribute))
                    << attribute;
            }
            // Every active attribute with a fixed name sits at its fixed location.
            for (const auto& attribute : program->getVertexAttribs()) {
                const int fixed = fixedLocationOf(attribute.first);
                if (fixed >= 0) {
                    EXPECT_EQ(static_cast<int>(attribute.second.index), fixed) << attribute.first;
                }
            }
            // Equality, not inclusion: a uniform the table does not list is a failure as well.
            // Built-ins beginning with "CC_" are not recorded among these and are covered by the
            // flags.
            EXPECT_EQ(userUniformNames(program), e.uniforms);
            const GLProgram::UniformFlags& flags = program->getUniformFlags();
            EXPECT_EQ(flags.usesModelViewProjection, e.mvp);
            EXPECT_EQ(flags.usesProjection, e.p);
            EXPECT_EQ(flags.usesModelView, e.mv);
            EXPECT_EQ(flags.usesNormalMatrix, e.normal);
            EXPECT_FALSE(flags.usesTime);
            EXPECT_FALSE(flags.usesRandom);
        }
    }

    // Draws the view with "ShaderPosition_uColor" in `color` and returns the pixel in the middle.
    programtest::Pixel drawWithUniformColor(const engine::Vec4& color)
    {
        engine::GLProgramState* state =
            engine::GLProgramState::getOrCreateWithGLProgramName("ShaderPosition_uColor");
        EXPECT_NE(state, nullptr);
        // ASSERT cannot be used in a function that returns a value, so the null case is reported
        // above and left here with a zeroed pixel.
        if (!state)
            return {};
        programtest::clearView();
        state->setUniformVec4("u_color", color);
        state->setUniformFloat("u_pointSize", 1.0f);
        state->setVertexAttribPointer("a_position", 2, GL_FLOAT, GL_FALSE, 0,
                                      const_cast<GLfloat*>(programtest::fullViewQuad()));
        // The quad's vertices are in client memory, so no buffer may be bound when applying the
        // state hands the pointer to GL.
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        // Comes after the values and the vertex pointer have been set on the state and before the
        // draw, since this is the step that brings them to GL along with the program.
        state->apply(engine::Mat4::IDENTITY);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        return readPixelAtNdc(0.0f, 0.0f);
    }
};

TEST_F(GLProgramCacheTest, EveryBuiltinProgramLinksWithItsInterface)
{
    GLProgramCache* cache = GLProgramCache::getInstance();
    ASSERT_NE(cache, nullptr);
    EXPECT_EQ(GLProgramCache::getInstance(), cache);
    expectBuiltinInterfaces(cache);

    GLProgram* alphaTest = cache->getGLProgram("ShaderPositionTextureColorAlphaTest");
    // The threshold uniform is missing from the table's user uniforms because of its "CC_" prefix,
    // yet it must still be found by name for the caller that sets it.
    EXPECT_NE(alphaTest->getUniformLocationForName("CC_alpha_value"), -1);
    GLProgram* uColor = cache->getGLProgram("ShaderPosition_uColor");
    EXPECT_EQ(uColor->getAttribLocation("a_position"), 0);
    EXPECT_EQ(cache->getGLProgram("NoSuchProgram"), nullptr);
    // Asked twice so that the first miss is shown to leave no entry behind that would change the
    // second answer.
    EXPECT_EQ(cache->getGLProgram("NoSuchProgram"), nullptr);
}

TEST_F(GLProgramCacheTest, BuiltinProgramsDraw)
{
    GLProgramCache::getInstance();
    EXPECT_EQ(drawWithUniformColor(engine::Vec4(1.0f, 0.0f, 0.0f, 1.0f)),
              (programtest::Pixel{255, 0, 0, 255}));
    // A second colour through the same shared state: the new value has to get past the uniform
    // cache, which holds red at this point.
    EXPECT_EQ(drawWithUniformColor(engine::Vec4(0.0f, 1.0f, 0.0f, 1.0f)),
              (programtest::Pixel{0, 255, 0, 255}));

    // The alpha-test program discards at or below its threshold.
    GLProgram* alphaTest =
        GLProgramCache::getInstance()->getGLProgram("ShaderPositionTextureColorAlphaTest_NoMV");
    // An alpha of 128 is 128 / 255 = 0.502, which lies between the two thresholds tried below, so
    // the same draw passes one and fails the other.
    const GLuint halfAlpha = programtest::makeSolidTexture(255, 255, 255, 128);
    const GLfloat texCoords[] = {0, 0, 1, 0, 0, 1, 1, 1};
    // Opaque blue at each corner. Multiplied by the white, half transparent texture it gives blue
    // with an alpha of 128.
    const GLubyte colors[] = {0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255};
    for (float threshold : {0.25f, 0.75f}) {
        programtest::clearView();
        alphaTest->use();
        alphaTest->setUniformsForBuiltins(engine::Mat4::IDENTITY);
        alphaTest->setUniformLocationWith1f(alphaTest->getUniformLocationForName("CC_alpha_value"),
                                            threshold);
        engine::GL::bindTexture2D(halfAlpha);
        engine::GL::enableVertexAttribs(engine::VERTEX_ATTRIB_FLAG_POS_COLOR_TEX);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, programtest::fullViewQuad());
        // The colours are bytes and are normalised, so 255 arrives in the shader as 1.0.
        // Attributes 0, 1 and 2 are the fixed places of position, colour and texture coordinates,
        // so no lookup is needed.
        glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, 0, colors);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 0, texCoords);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        const programtest::Pixel pixel = readPixelAtNdc(0.0f, 0.0f);
        // 0.502 is above 0.25 and the fragment is kept. It is below 0.75, so the second time the
        // cleared pixel remains.
        if (threshold < 0.5f) {
            EXPECT_EQ(pixel, (programtest::Pixel{0, 0, 255, 128}));
        } else {
            EXPECT_EQ(pixel, (programtest::Pixel{0, 0, 0, 0})) << "discarded";
        }
    }
    engine::GL::deleteTexture(halfAlpha);

    // The distance-field glow: the text colour takes over from the effect colour across the edge
    // at distance 0.5 (0.46 to 0.54), and the glow's own alpha grows from there to the middle.
    GLProgram* glow =
        GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_LABEL_DISTANCEFIELD_GLOW);
    ASSERT_NE(glow, nullptr);
    // White at each corner leaves the result to the two colour uniforms and the distance alone.
    const GLubyte white[16] = {255, 255, 255, 255, 255, 255, 255, 255,
                               255, 255, 255, 255, 255, 255, 255, 255};
    struct Case {
        // Stored as the texture's alpha, so the shader sees it divided by 255: 64 is about 0.25,
        // 115 is 0.45 and 128 is 0.502.
        uint8_t distance;
        programtest::Pixel expected; // red effect, blue text
    };
    // In the third row, 0.502 lies 0.52 of the way from 0.46 to 0.54. A smooth step turns that
    // into 0.537, the text's share: 0.537 * 255 = 137 of blue and 255 - 137 = 118 of red. The
    // first two rows lie before the edge and have no blue.
    const Case cases[] = {
        {64, {255, 0, 0, 0}},      // outside the glow
        {115, {255, 0, 0, 69}},    // 0.45: before the edge, the glow's alpha only
        {128, {118, 0, 137, 137}}, // on the edge: mostly text
        {255, {0, 0, 255, 255}},   // inside
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.distance));
        const GLuint field = programtest::makeSolidTexture(255, 255, 255, c.distance);
        programtest::clearView();
        glow->use();
        glow->setUniformsForBuiltins(engine::Mat4::IDENTITY);
        glow->setUniformLocationWith4f(glow->getUniformLocationForName("u_effectColor"), 1.0f, 0.0f, 0.0f,
                                       1.0f);
        glow->setUniformLocationWith4f(glow->getUniformLocationForName("u_textColor"), 0.0f, 0.0f, 1.0f,
                                       1.0f);
        engine::GL::bindTexture2D(field);
        engine::GL::enableVertexAttribs(engine::VERTEX_ATTRIB_FLAG_POS_COLOR_TEX);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, programtest::fullViewQuad());
        glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, 0, white);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 0, texCoords);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        const programtest::Pixel pixel = readPixelAtNdc(0.0f, 0.0f);
        // Two steps either way allow for rounding in the texture, the blend of the two colours and
        // the frame buffer.
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(pixel[i], c.expected[i], 2) << "channel " << i;
        engine::GL::deleteTexture(field);
    }
}

TEST_F(GLProgramCacheTest, AddGLProgramKeepsOneReferencePerKey)
{
    GLProgramCache* cache = GLProgramCache::getInstance();
    GLProgram* builtin = cache->getGLProgram("ShaderPositionColor");
    // Taken once the cache already holds the program, so storing it again under its own key must
    // leave the count as it is. An extra reference would keep the program alive after the cache
    // let it go.
    const unsigned int builtinCount = builtin->getReferenceCount();
    cache->addGLProgram(builtin, "ShaderPositionColor");
    EXPECT_EQ(builtin->getReferenceCount(), builtinCount);

    GLProgram* mine = makeProgram(kPlainVertex, kPlainFragment);
    ASSERT_NE(mine, nullptr);
    const unsigned int mineCount = mine->getReferenceCount();
    cache->addGLProgram(mine, "mine");
    // The cache takes a reference of its own and leaves the caller's alone, so the caller still
    // has to release what it made.
    EXPECT_EQ(mine->getReferenceCount(), mineCount + 1);
    EXPECT_EQ(cache->getGLProgram("mine"), mine);

    // Another program under the same key releases the first.
    GLProgram* other = makeProgram(kPlainVertex, kPlainFragment);
    ASSERT_NE(other, nullptr);
    cache->addGLProgram(other, "mine");
    // Back to the count before it was stored: the replaced program lost the cache's reference and
    // lives on only through the test's.
    EXPECT_EQ(mine->getReferenceCount(), mineCount);
    EXPECT_EQ(cache->getGLProgram("mine"), other);
    // Drops the test's own references. This ends the first program, while the second stays alive
    // in the cache.
    mine->release();
    other->release();
}

TEST_F(GLProgramCacheTest, LoadedLightCountsRebuildOnlyTheLitProgramsInPlace)
{
    GLProgramCache* cache = GLProgramCache::getInstance();
    engine::Configuration* configuration = engine::Configuration::getInstance();
    // Two things are remembered for each type: the object, which must stay the same throughout,
    // and its GL name, which shows whether it was rebuilt.
    std::vector<GLProgram*> programs;
    std::vector<GLuint> names;
    for (int type = 0; type < GLProgramCache::TYPE_MAX; ++type) {
        // Asking for each program builds it now, with the counts in force at the start. One not
        // asked for until after the load would be built fresh and would say nothing about
        // rebuilding.
        programs.push_back(cache->getGLProgram(GLProgramCache::keyForType(type)));
        names.push_back(programs.back()->getProgram());
    }

    test::TempDir dir;
    const std::string file = dir.write("config.plist", kEmptyConfigFile);
    // Keys already set win over a file's, so the counts are set first and the file load reads
    // them into the configuration and posts "config_file_loaded".
    auto loadLightCounts = [&](int directional, int point, int spot) {
        configuration->setValue("engine.3d.max_dir_light_in_shader", engine::Value(directional));
        configuration->setValue("engine.3d.max_point_light_in_shader", engine::Value(point));
        configuration->setValue("engine.3d.max_spot_light_in_shader", engine::Value(spot));
        engine::loadConfigFile(*configuration, file);
    };
    loadLightCounts(1, 0, 0);
    // Makes sure the load really brought the zero into the configuration. Otherwise the checks
    // below would be comparing programs whose counts had not changed.
    ASSERT_EQ(configuration->getMaxSupportPointLightInShader(), 0);

    for (int type = 0; type < GLProgramCache::TYPE_MAX; ++type) {
        SCOPED_TRACE(GLProgramCache::keyForType(type));
        GLProgram* program = cache->getGLProgram(GLProgramCache::keyForType(type));
        EXPECT_EQ(program, programs[static_cast<size_t>(type)]) << "the same object";
        // A range test, which relies on the lit types standing next to each other in the
        // enumeration. A lit program added outside this range would be expected to stay as it was.
        const bool lit = type >= GLProgramCache::TYPE_3D_POSITION_NORMAL &&
                         type <= GLProgramCache::TYPE_3D_SKINPOSITION_BUMPEDNORMAL_TEXTURE;
        if (!lit) {
            EXPECT_EQ(program->getProgram(), names[static_cast<size_t>(type)]) << "not rebuilt";
            continue;
        }
        EXPECT_EQ(linkStatus(program->getProgram()), GL_TRUE);
        // One directional light is still loaded, so its uniforms remain, while the arrays for zero
        // point and spot lights are gone and their names give -1.
        EXPECT_NE(program->getUniform("u_DirLightSourceColor"), nullptr);
        EXPECT_EQ(program->getUniformLocationForName("u_PointLightSourceColor"), -1);
        EXPECT_EQ(program->getUniformLocationForName("u_SpotLightSourceColor"), -1);
        EXPECT_EQ(program->getUniformLocationForName("u_PointLightSourcePosition"), -1);
    }

    // One light of each kind brings back the whole uniform set that the table expects, which the
    // full interface check at the end depends on.
    loadLightCounts(1, 1, 1);
    EXPECT_NE(
        cache->getGLProgram("Shader3DPositionNormal")->getUniformLocationForName("u_PointLightSourceColor"),
        -1);
    expectBuiltinInterfaces(cache);
}

TEST_F(GLProgramCacheTest, ProgramsNotAskedForYetAreBuiltWithWhatIsCurrentWhenFirstAskedFor)
{
    GLProgramCache* cache = GLProgramCache::getInstance();

    // A program of one's own stored under a built-in key before anyone asked for it is kept as
    // it is, not built over as the built-in.
    GLProgram* mine = makeProgram(kPlainVertex, kPlainFragment);
    ASSERT_NE(mine, nullptr);
    const GLuint mineName = mine->getProgram();
    // Stored before any request for this key in this test. A cache that built on first request
    // without looking for an entry would put the built-in in its place.
    cache->addGLProgram(mine, "ShaderPositionColor");
    EXPECT_EQ(cache->getGLProgram("ShaderPositionColor"), mine);
    // The GL name is checked as well as the pointer, since a built-in compiled into the same
    // object would keep the pointer and change the name.
    EXPECT_EQ(mine->getProgram(), mineName);
    mine->release();

    // A rebuild for a new context, or for loaded light counts, leaves the ones not asked for to
    // be built then, in the context and with the counts that are current.
    cache->reloadDefaultGLPrograms();
    // This program is first asked for after the reload, so a right colour shows that it was built
    // then and was not left empty by it.
    EXPECT_EQ(drawWithUniformColor(engine::Vec4(1.0f, 0.0f, 0.0f, 1.0f)),
              (programtest::Pixel{255, 0, 0, 255}));
    engine::Configuration* configuration = engine::Configuration::getInstance();
    test::TempDir dir;
    const std::string file = dir.write("config.plist", kEmptyConfigFile);
    auto loadPointLights = [&](int point) {
        configuration->setValue("engine.3d.max_point_light_in_shader", engine::Value(point));
        engine::loadConfigFile(*configuration, file);
    };
    // The count is zero before the lit program is first requested, so its very first build has to
    // use the loaded count and not the one the cache was made with.
    loadPointLights(0);
    GLProgram* lit = cache->getGLProgram("Shader3DPositionNormal");
    ASSERT_NE(lit, nullptr);
    EXPECT_EQ(linkStatus(lit->getProgram()), GL_TRUE);
    EXPECT_EQ(lit->getUniformLocationForName("u_PointLightSourceColor"), -1);
    loadPointLights(1);
    // By now the program has been built, so this second load has to rebuild it. The pointer
    // obtained earlier is used without asking the cache again, which works because the rebuild
    // happens in the same object.
    EXPECT_NE(lit->getUniformLocationForName("u_PointLightSourceColor"), -1);
}

TEST_F(GLProgramCacheTest, DestroyedCacheNoLongerListensForConfigurationLoads)
{
    // The cache has to exist once so that there is a listener to take away. Destroying it must
    // remove that listener, since the event dispatcher lives on.
    GLProgramCache::getInstance();
    GLProgramCache::destroyInstance();
    // Reaching a destroyed cache would crash (or trip the address sanitizer).
    director()->getEventDispatcher()->dispatchCustomEvent("config_file_loaded");
    SUCCEED();
}

TEST_F(GLProgramCacheTest, RecreatedContextRebuildsEveryBuiltinProgramInPlace)
{
    GLProgramCache* cache = GLProgramCache::getInstance();
    std::vector<GLProgram*> programs;
    // All of them are built in the old context first, so that each has a GL object to lose and the
    // rebuild has to cover the whole range.
    for (int type = 0; type < GLProgramCache::TYPE_MAX; ++type)
        programs.push_back(cache->getGLProgram(GLProgramCache::keyForType(type)));
    // A value cached before the loss, which the new context does not have.
    ASSERT_EQ(drawWithUniformColor(engine::Vec4(0.0f, 0.0f, 1.0f, 1.0f)),
              (programtest::Pixel{0, 0, 255, 255}));

    // Whoever recreates the context posts "event_renderer_recreated"; its listener rebuilds.
    engine::EventListenerCustom* listener =
        engine::EventListenerCustom::create("event_renderer_recreated", [](engine::EventCustom*) {
            // Has to come before the reload. The state cache still describes the old context, and
            // a program or texture it believes to be bound would not be bound again in the new
            // one.
            engine::GL::invalidateStateCache();
            GLProgramCache::getInstance()->reloadDefaultGLPrograms();
        });
    director()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);

    SDL_Window* window = test::eaglView()->getWindow();
    // Kept so that the test can return to it. The view and the tests that follow rely on the GL
    // objects living there.
    SDL_GLContext lostContext = SDL_GL_GetCurrentContext();
    SDL_GLContext context = SDL_GL_CreateContext(window);
    ASSERT_NE(context, nullptr) << SDL_GetError();
    ASSERT_EQ(SDL_GL_MakeCurrent(window, context), 0);
    // A precondition for the rest: if the two contexts shared objects, the old programs would go
    // on working and a rebuild that did nothing would pass.
    ASSERT_EQ(glIsProgram(programs[0]->getProgram()), GL_FALSE)
        << "a fresh context has none of the old objects";

    director()->getEventDispatcher()->dispatchCustomEvent("event_renderer_recreated");
    restoreProjection();
    director()->pushMatrix(engine::MatrixStackType::MATRIX_STACK_PROJECTION);
    director()->loadIdentityMatrix(engine::MatrixStackType::MATRIX_STACK_PROJECTION);
    // The viewport belongs to the context, so the size set for the old one does not carry over.
    glViewport(0, 0, static_cast<GLsizei>(test::kGLViewWidth), static_cast<GLsizei>(test::kGLViewHeight));

    // Other code may hold these pointers across the loss, so the rebuild must fill the existing
    // objects and not make new ones.
    for (int type = 0; type < GLProgramCache::TYPE_MAX; ++type)
        EXPECT_EQ(cache->getGLProgram(GLProgramCache::keyForType(type)), programs[static_cast<size_t>(type)]);
    expectBuiltinInterfaces(cache);
    // The shared state made before the loss still works, and the colour cached before it is
    // uploaded again (the value cache was emptied).
    EXPECT_EQ(drawWithUniformColor(engine::Vec4(0.0f, 0.0f, 1.0f, 1.0f)),
              (programtest::Pixel{0, 0, 255, 255}));

    // Removed before the cache is destroyed: the callback asks for the cache's instance, so a
    // later event would bring the cache back to life.
    director()->getEventDispatcher()->removeEventListener(listener);
    // The programs' GL objects belong to this context: free them here, then go back.
    engine::GLProgramStateCache::destroyInstance();
    // Done while the new context is still current. GL names mean something only in their own
    // context, so deleting them after the switch could hit unrelated objects of the old one that
    // have the same numbers.
    GLProgramCache::destroyInstance();
    // The old context is made current first, so that the one being deleted is no longer in use.
    SDL_GL_MakeCurrent(window, lostContext);
    SDL_GL_DeleteContext(context);
    test::eaglView()->makeCurrent();
}

} // namespace
