// Program states on llvmpipe: uniform values seen in drawn pixels, sampler units, attributes,
// clones, replacing the program, sharing through the caches and auto-binding resolvers.
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ProgramTestSupport.h"
#include "TestSupport.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramState.h"
#include "renderer/GLProgramStateCache.h"
#include "renderer/Texture2D.h"
#include "scene/Node.h"
#include "scene/Sprite.h"

namespace {

using engine::GLProgram;
using engine::GLProgramState;
using programtest::makeProgram;
using programtest::Pixel;
using programtest::readPixelAtNdc;

// drawState supplies two floats per vertex for this vec4. GL fills the missing components with z =
// 0 and w = 1, so the pairs are used as clip-space positions directly.
const char* const kPositionVertex = R"(
attribute vec4 a_position;
void main() { gl_Position = a_position; }
)";

// Every kind of value a state stores, summed into the colour.
const char* const kValueFragment = R"(
uniform vec4 u_color;
uniform float u_red;
uniform vec2 u_greenBlue;
uniform vec3 u_rgb;
uniform mat4 u_matrix;
uniform int u_flag;
uniform float u_weights[3];
void main()
{
    vec4 c = u_color + vec4(u_red, u_greenBlue, 0.0) + vec4(u_rgb, 0.0) + u_matrix[3]
           + vec4(u_weights[0] + u_weights[1] + u_weights[2], 0.0, 0.0, 0.0);
    if (u_flag == 1)
        c.b = 1.0;
    gl_FragColor = c;
}
)";

// Each sampler contributes one channel, so the pixel tells which texture each one read: red on A
// and green on B give yellow, and the reverse gives black.
const char* const kTwoSamplerFragment = R"(
uniform sampler2D u_texA;
uniform sampler2D u_texB;
void main()
{
    gl_FragColor = vec4(texture2D(u_texA, vec2(0.5)).r, texture2D(u_texB, vec2(0.5)).g, 0.0, 1.0);
}
)";

class ProgramStateTest : public programtest::ProgramCachesGLTest {
protected:
    // Applies the state with a full-view quad on "a_position" and returns the middle pixel.
    Pixel drawState(GLProgramState* state)
    {
        // Starts from a cleared view, so that a draw that fails cannot pass by leaving the
        // previous pixel in place.
        programtest::clearView();
        state->setVertexAttribPointer("a_position", 2, GL_FLOAT, GL_FALSE, 0,
                                      const_cast<GLfloat*>(programtest::fullViewQuad()));
        // With a buffer bound, glVertexAttribPointer would read the array's address as an offset
        // into that buffer. The unbind must come before apply(), which passes the stored pointers
        // on to GL.
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        // The setters only record values; apply() hands the attributes and uniforms to GL, so it
        // has to come after every setter and directly before the draw.
        state->apply(engine::Mat4::IDENTITY);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        return readPixelAtNdc(0.0f, 0.0f);
    }
};

TEST_F(ProgramStateTest, UniformValuesShowInDrawnPixels)
{
    // The test holds a reference to the program it gets from makeProgram and releases it at the
    // end. The state comes from create() and is not released by the test.
    GLProgram* program = makeProgram(kPositionVertex, kValueFragment);
    ASSERT_NE(program, nullptr);
    GLProgramState* state = GLProgramState::create(program);
    ASSERT_NE(state, nullptr);
    // The count goes by uniform, not by element: u_weights[3] counts once, next to the six other
    // uniforms.
    EXPECT_EQ(state->getUniformCount(), 7);

    EXPECT_EQ(drawState(state), (Pixel{0, 0, 0, 0})) << "values start at zero";

    state->setUniformVec4("u_color", engine::Vec4(0.0f, 0.0f, 0.0f, 1.0f));
    state->setUniformFloat("u_red", 1.0f);
    EXPECT_EQ(drawState(state), (Pixel{255, 0, 0, 255}));

    // Every step first sets the previous value back to zero, because the shader sums them all and
    // a leftover would hide which uniform lit the pixel. Here u_greenBlue = (1, 0) lands in the
    // green and blue channels and gives pure green.
    state->setUniformFloat("u_red", 0.0f);
    state->setUniformVec2("u_greenBlue", engine::Vec2(1.0f, 0.0f));
    EXPECT_EQ(drawState(state), (Pixel{0, 255, 0, 255}));

    state->setUniformVec2("u_greenBlue", engine::Vec2(0.0f, 0.0f));
    // The shader compares u_flag with 1 exactly and then forces blue to 1, so the blue pixel shows
    // that the value arrived through the integer path.
    state->setUniformInt("u_flag", 1);
    EXPECT_EQ(drawState(state), (Pixel{0, 0, 255, 255}));

    state->setUniformInt("u_flag", 0);
    engine::Mat4 matrix;
    // The elements are stored column by column, so index 12 is the first one of column 3, which
    // the shader adds to red.
    matrix.m[12] = 1.0f; // column 3 is (1, 0, 0, 0)
    state->setUniformMat4("u_matrix", matrix);
    EXPECT_EQ(drawState(state), (Pixel{255, 0, 0, 255}));

    // By location, and pointer values read at apply time.
    engine::Mat4 zero;
    // Column 3 feeds the colour, so every element is written as zero to take the matrix out of the
    // sum before the next value is judged.
    for (float& element : zero.m)
        element = 0.0f;
    // The setters also take a location in place of a name. Both forms reach the same stored value:
    // u_rgb is set by location here and set back to zero by name after the draw.
    state->setUniformMat4(program->getUniformLocation("u_matrix"), zero);
    state->setUniformVec3(program->getUniformLocation("u_rgb"), engine::Vec3(0.0f, 1.0f, 1.0f));
    EXPECT_EQ(drawState(state), (Pixel{0, 255, 255, 255}));
    state->setUniformVec3("u_rgb", engine::Vec3(0.0f, 0.0f, 0.0f));
    float weights[3] = {0.0f, 0.0f, 0.0f};
    // The state keeps the pointer and not the three floats. weights[1] is changed after this call
    // and still shows in the next pixel, so the caller's array must stay alive and hold the wanted
    // values at each apply.
    state->setUniformFloatv("u_weights", 3, weights);
    weights[1] = 1.0f;
    EXPECT_EQ(drawState(state), (Pixel{255, 0, 0, 255}));

    // A callback decides at apply time.
    int calls = 0;
    // The callback takes the place of a stored value for u_red and has to upload to u->location
    // itself. It runs inside apply(), so the "calls" counter it captures by reference must still
    // exist then.
    state->setUniformCallback("u_red", [&calls](GLProgram* p, engine::Uniform* u) {
        ++calls;
        p->setUniformLocationWith1f(u->location, 0.0f);
    });
    // Writing to the array is enough to change the uniform, without another set call, since the
    // state still holds the pointer. With red at zero from both the array and the callback, the
    // blue half of u_greenBlue is left alone.
    weights[1] = 0.0f;
    state->setUniformVec2("u_greenBlue", engine::Vec2(0.0f, 1.0f));
    EXPECT_EQ(drawState(state), (Pixel{0, 0, 255, 255}));
    // The state was applied once since the callback was set, and the callback ran once; setting it
    // does not call it.
    EXPECT_EQ(calls, 1);
    program->release();
}

TEST_F(ProgramStateTest, TwoStatesOfOneProgramEachDrawTheirOwnArraysDownToTheLastByte)
{
    // Each array's last float alone lights the pixel: an upload the program is taken to hold
    // already must be skipped only when every byte of the array matches, and states taking turns
    // on one program each see their own bytes.
    GLProgram* program = makeProgram(kPositionVertex, R"(
uniform float u_weights[3];
uniform vec2 u_pairs[2];
uniform vec3 u_triples[2];
uniform vec4 u_quads[2];
void main()
{
    gl_FragColor = vec4(u_weights[2] + u_pairs[1].y, u_triples[1].z, u_quads[1].w, 1.0);
}
)");
    ASSERT_NE(program, nullptr);
    // Two states share one GL program, which can hold a single value per uniform at a time.
    // Whatever one state uploads is what the other finds there on its next turn.
    GLProgramState* a = GLProgramState::create(program);
    GLProgramState* b = GLProgramState::create(program);
    ASSERT_TRUE(a && b);
    // "floats" is the length of the whole array in floats, so floats - 1 is its last element, and
    // "lit" is the pixel when that element alone is 1. "set" is a plain function pointer, which
    // works because the lambdas below capture nothing.
    struct Case {
        const char* name;
        int floats;
        void (*set)(GLProgramState*, float*);
        Pixel lit;
    };
    // In each row the last float is the one the shader reads. For u_triples, two vec3 make 6
    // floats, and index 5 is u_triples[1].z, which goes to green; for u_pairs, index 3 is
    // u_pairs[1].y, which goes to red.
    const Case cases[] = {
        {"u_weights", 3, [](GLProgramState* s, float* f) { s->setUniformFloatv("u_weights", 3, f); },
         Pixel{255, 0, 0, 255}},
        {"u_pairs", 4,
         [](GLProgramState* s, float* f) {
             // Viewing floats as vectors relies on Vec2 being two floats with nothing between
             // them, and the same goes for Vec3 and Vec4 in the rows below.
             s->setUniformVec2v("u_pairs", 2, reinterpret_cast<engine::Vec2*>(f));
         },
         Pixel{255, 0, 0, 255}},
        {"u_triples", 6,
         [](GLProgramState* s, float* f) {
             s->setUniformVec3v("u_triples", 2, reinterpret_cast<engine::Vec3*>(f));
         },
         Pixel{0, 255, 0, 255}},
        {"u_quads", 8,
         [](GLProgramState* s, float* f) {
             s->setUniformVec4v("u_quads", 2, reinterpret_cast<engine::Vec4*>(f));
         },
         Pixel{0, 0, 255, 255}},
    };
    const Pixel dark{0, 0, 0, 255};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Eight floats are enough for the longest row, u_quads. The shorter rows use the front
        // part, and the zeros make both states dark at first.
        float ofA[8] = {};
        float ofB[8] = {};
        c.set(a, ofA);
        c.set(b, ofB);
        EXPECT_EQ(drawState(a), dark);
        EXPECT_EQ(drawState(b), dark);
        // Changes one float in the array behind b's pointer and makes no set call. For u_weights
        // this is ofB[2], so a comparison that stopped one element early would see equal arrays
        // and skip the upload.
        ofB[c.floats - 1] = 1.0f;
        EXPECT_EQ(drawState(a), dark);
        EXPECT_EQ(drawState(b), c.lit) << "the last byte changed behind the pointer";
        // The program now holds b's lit array, while a's own array has not changed since its last
        // draw. Skipping on the grounds that "this state has nothing new" would leave the pixel
        // lit, so the comparison has to be with what the program holds.
        EXPECT_EQ(drawState(a), dark) << "the other state's bytes again";
        ofB[c.floats - 1] = 0.0f;
        EXPECT_EQ(drawState(b), dark);
    }
    program->release();
}

TEST_F(ProgramStateTest, AProgramBuiltAgainInPlaceTakesTheStatesValuesAtItsNewLocations)
{
    // Rebuilt from other sources (as the lit programs are when the light counts change), the
    // program may give a uniform another location: a state applied before must upload to the one
    // the record now holds.
    GLProgram* program = makeProgram(kPositionVertex, R"(
uniform vec4 u_color;
void main() { gl_FragColor = u_color; }
)");
    ASSERT_NE(program, nullptr);
    GLProgramState* state = GLProgramState::create(program);
    state->setUniformVec4("u_color", engine::Vec4(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(drawState(state), (Pixel{255, 0, 0, 255}));
    // Remembers where u_color was before the rebuild; the test is about another uniform taking
    // over that number.
    const GLint before = program->getUniformLocation("u_color");

    // The GL name is read before reset() and deleted by the test afterwards. The GLProgram object
    // itself stays the same, which is what lets the state go on using it.
    const GLuint oldName = program->getProgram();
    program->reset();
    glDeleteProgram(oldName);
    // The rebuild runs in a fixed order: compile, link, then updateUniforms. GL assigns uniform
    // locations at link time, so the uniform records can be refreshed only after it.
    ASSERT_TRUE(program->initWithByteArrays(kPositionVertex, R"(
uniform vec4 u_a;
uniform vec4 u_color;
void main() { gl_FragColor = u_color + vec4(0.0, u_a.x * 0.5, 0.0, 0.0); }
)"));
    program->link();
    program->updateUniforms();
    // The old location now holds the very bytes of the state's colour, for another uniform.
    ASSERT_EQ(program->getUniformLocation("u_a"), before)
        << "the uniforms did not move; the case shows nothing";
    program->use();
    // glUniform calls act on the program in use, hence use() before this. u_a now holds red, the
    // same bytes the state uploaded for u_color at this location before the rebuild.
    program->setUniformLocationWith4f(before, 1.0f, 0.0f, 0.0f, 1.0f);

    // An upload to the old location, or one skipped because the bytes there already match, would
    // leave u_color at zero and the pixel without red. Done right, u_color gives 1 for red and
    // alpha, and u_a.x * 0.5 gives half green.
    const Pixel shown = drawState(state);
    EXPECT_EQ(shown[0], 255) << "the state's colour at its new location";
    // 0.5 * 255 is 127.5, which may be stored as 127 or 128, so one step of difference is allowed.
    EXPECT_NEAR(shown[1], 128, 1);
    EXPECT_EQ(shown[3], 255);
    program->release();
}

TEST_F(ProgramStateTest, UnknownAndBuiltinNamesChangeNothing)
{
    GLProgram* program = makeProgram(kPositionVertex, kValueFragment);
    ASSERT_NE(program, nullptr);
    GLProgramState* state = GLProgramState::create(program);
    state->setUniformVec4("u_color", engine::Vec4(0.0f, 1.0f, 0.0f, 1.0f));
    // Taken after a valid set, so the later comparison shows whether the calls below added a
    // record.
    const ssize_t count = state->getUniformCount();

    state->setUniformFloat("u_missing", 1.0f);
    // The calls cover each way of missing: an unknown name, a location the program does not have,
    // a built-in uniform's name, and a texture for an unknown sampler. Each must leave the stored
    // values alone, so the green set above still comes out.
    state->setUniformVec4(12345, engine::Vec4(1.0f, 1.0f, 1.0f, 1.0f));
    state->setUniformMat4("CC_MVPMatrix", engine::Mat4::IDENTITY);
    state->setUniformTexture("u_noSampler", 7u);
    EXPECT_EQ(state->getUniformCount(), count);
    EXPECT_EQ(drawState(state), (Pixel{0, 255, 0, 255}));

    // A state cannot exist without a program, so create() answers null and a caller has to check
    // for it.
    EXPECT_EQ(GLProgramState::create(nullptr), nullptr);
    program->release();
}

TEST_F(ProgramStateTest, SamplersGetUnitsInTheOrderTheyFirstReceiveTextures)
{
    GLProgram* program = makeProgram(kPositionVertex, kTwoSamplerFragment);
    ASSERT_NE(program, nullptr);
    const GLuint red = programtest::makeSolidTexture(255, 0, 0, 255);
    const GLuint green = programtest::makeSolidTexture(0, 255, 0, 255);
    GLProgramState* state = GLProgramState::create(program);

    // u_texB comes first although the shader declares u_texA first, so the units show that the
    // order of the calls decides. B takes 4, A takes 5, and setting B again must not move it to 6.
    state->setUniformTexture("u_texB", green);
    state->setUniformTexture("u_texA", red);
    state->setUniformTexture("u_texB", green); // keeps its unit
    EXPECT_EQ(drawState(state), (Pixel{255, 255, 0, 255}));

    GLint unit = -1;
    // The units are read from the program object, which has them only once drawState has applied
    // the state.
    glGetUniformiv(program->getProgram(), program->getUniformLocation("u_texB"), &unit);
    EXPECT_EQ(unit, 4);
    glGetUniformiv(program->getProgram(), program->getUniformLocation("u_texA"), &unit);
    EXPECT_EQ(unit, 5);
    EXPECT_EQ(programtest::currentTextureOnUnit(4), static_cast<GLint>(green));
    EXPECT_EQ(programtest::currentTextureOnUnit(5), static_cast<GLint>(red));

    // Swapping the textures by location keeps the units.
    state->setUniformTexture(program->getUniformLocation("u_texA"), green);
    state->setUniformTexture(program->getUniformLocation("u_texB"), red);
    // With the textures swapped, A reads the red channel of green and B the green channel of red.
    // Both are 0, and alpha is fixed at 1, so the pixel is opaque black.
    EXPECT_EQ(drawState(state), (Pixel{0, 0, 0, 255}));
    EXPECT_EQ(programtest::currentTextureOnUnit(5), static_cast<GLint>(green));

    // After the program is replaced, a new sampler name starts at unit 1.
    GLProgram* other = makeProgram(kPositionVertex, R"(
uniform sampler2D u_other;
void main() { gl_FragColor = texture2D(u_other, vec2(0.5)); }
)");
    ASSERT_NE(other, nullptr);
    state->setGLProgram(other);
    EXPECT_EQ(state->getGLProgram(), other);
    // Replacing the program drops the old uniform records, and the state now knows the single
    // sampler of the new one. Values set for the old program are not carried over.
    EXPECT_EQ(state->getUniformCount(), 1);
    state->setUniformTexture("u_other", red);
    EXPECT_EQ(drawState(state), (Pixel{255, 0, 0, 255}));
    glGetUniformiv(other->getProgram(), other->getUniformLocation("u_other"), &unit);
    // The first unit differs from a newly created state's: 4 there, 1 after setGLProgram. Code
    // that binds textures by hand should ask the program for the unit and not assume a number.
    EXPECT_EQ(unit, 1);

    engine::GL::deleteTexture(red);
    engine::GL::deleteTexture(green);
    program->release();
    other->release();
}

TEST_F(ProgramStateTest, AttributesFeedTheirArraysOnlyWhenSet)
{
    GLProgram* program = makeProgram(R"(
attribute vec4 a_position;
attribute vec4 a_color;
varying vec4 v_color;
void main() { v_color = a_color; gl_Position = a_position; }
)",
                                     "varying vec4 v_color; void main() { gl_FragColor = v_color; }");
    ASSERT_NE(program, nullptr);
    GLProgramState* state = GLProgramState::create(program);
    // The count covers the attributes the program has, while the flags cover those that were given
    // a pointer or callback, so a new state has two attributes and no flags.
    EXPECT_EQ(state->getVertexAttribCount(), 2);
    EXPECT_EQ(state->getVertexAttribsFlags(), 0u);

    // With no attribute set, applying them issues no GL call: arrays enabled through the cache
    // stay as they are.
    engine::GL::enableVertexAttribs(1u << 5);
    state->applyAttributes(true);
    GLint enabled = 0;
    glGetVertexAttribiv(5, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
    EXPECT_EQ(enabled, 1);

    // A name the program lacks sets no bit.
    state->setVertexAttribPointer("a_texCoord", 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    EXPECT_EQ(state->getVertexAttribsFlags(), 0u);

    // Four vertices of four bytes each, all magenta. GL_TRUE in the pointer call below scales 255
    // to 1.0, so the interpolated colour is the same across the quad.
    const GLubyte magenta[] = {255, 0, 255, 255, 255, 0, 255, 255, 255, 0, 255, 255, 255, 0, 255, 255};
    int callbackCalls = 0;
    // The callback receives the attribute record and makes the glVertexAttribPointer call itself
    // with its index; enabling the array is left to apply(). "magenta" is client memory, so it
    // must live until the draw.
    state->setVertexAttribCallback("a_color", [&](engine::VertexAttrib* attribute) {
        ++callbackCalls;
        glVertexAttribPointer(attribute->index, 4, GL_UNSIGNED_BYTE, GL_TRUE, 0, magenta);
    });
    EXPECT_EQ(drawState(state), (Pixel{255, 0, 255, 255}));
    EXPECT_EQ(callbackCalls, 1);
    // Each attribute that was set contributes the bit 1 << index. a_position was set inside
    // drawState and a_color by the callback, at indices 0 and 1.
    EXPECT_EQ(state->getVertexAttribsFlags(), (1u << 0) | (1u << 1));
    glGetVertexAttribiv(5, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
    EXPECT_EQ(enabled, 0) << "exactly the state's arrays are enabled";
    program->release();
}

TEST_F(ProgramStateTest, ClonesCopyValuesAndCallbacks)
{
    GLProgram* program = makeProgram(kPositionVertex, kValueFragment);
    ASSERT_NE(program, nullptr);
    GLProgramState* source = GLProgramState::create(program);
    source->setUniformVec4("u_color", engine::Vec4(1.0f, 0.0f, 0.0f, 1.0f));
    std::vector<std::string> calls;
    // This callback uploads nothing, so u_red stays at zero and the pixels show u_color alone. It
    // only notes which callback ran, in order.
    source->setUniformCallback("u_red", [&calls](GLProgram*, engine::Uniform*) { calls.push_back("first"); });
    engine::Node* node = engine::Node::create();
    source->setNodeBinding(node);

    GLProgramState* clone = source->clone();
    ASSERT_NE(clone, nullptr);
    EXPECT_NE(clone, source);
    EXPECT_EQ(clone->getGLProgram(), program);
    // The node binding stays with the source. Whoever clones a state has to bind a node to the
    // clone if its auto-bindings are to be resolved.
    EXPECT_EQ(clone->getNodeBinding(), nullptr);
    EXPECT_EQ(drawState(clone), (Pixel{255, 0, 0, 255}));

    // Changing the clone leaves the source as it was; replacing the source's callback leaves the
    // clone with its own copy of the first one.
    clone->setUniformVec4("u_color", engine::Vec4(0.0f, 1.0f, 0.0f, 1.0f));
    source->setUniformCallback("u_red",
                               [&calls](GLProgram*, engine::Uniform*) { calls.push_back("second"); });
    EXPECT_EQ(drawState(source), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(drawState(clone), (Pixel{0, 255, 0, 255}));
    // Each draw adds one entry. The clone was drawn first and ran the copied callback, "first";
    // the source then ran its replacement, "second"; the clone's last draw ran its own copy again,
    // "first".
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second", "first"}));
    program->release();
}

TEST_F(ProgramStateTest, CachesShareStatesAndProgramsBuiltFromFiles)
{
    // Shared states per program.
    GLProgramState* shared = GLProgramState::getOrCreateWithGLProgramName("ShaderPositionColor");
    ASSERT_NE(shared, nullptr);
    // Asking by name and asking by program lead to the same shared state, so a uniform set on it
    // shows for everyone who uses that state. An unknown name gives null and no state.
    EXPECT_EQ(GLProgramState::getOrCreateWithGLProgramName("ShaderPositionColor"), shared);
    EXPECT_EQ(GLProgramState::getOrCreateWithGLProgram(shared->getGLProgram()), shared);
    EXPECT_EQ(GLProgramState::getOrCreateWithGLProgramName("NoSuchProgram"), nullptr);

    // Programs from files are compiled once and kept under "vertex+fragment+defines"; each call
    // gives a private state.
    test::TempDir dir;
    const std::string vertex = dir.write("color.vsh", kPositionVertex);
    // RED is not defined in the source, so the shader compiles only if the defines string supplies
    // it.
    const std::string fragment = dir.write("color.fsh", R"(
void main() { gl_FragColor = vec4(RED, 0.0, 0.0, 1.0); }
)");
    GLProgramState* first = GLProgramState::getOrCreateWithShaders(vertex, fragment, "RED 1.0");
    ASSERT_NE(first, nullptr);
    GLProgramState* second = GLProgramState::getOrCreateWithShaders(vertex, fragment, "RED 1.0");
    ASSERT_NE(second, nullptr);
    // The states differ while the program is the same, so callers can set their own uniform values
    // without a second compile. This is the opposite of the shared states above.
    EXPECT_NE(first, second);
    EXPECT_EQ(first->getGLProgram(), second->getGLProgram());
    EXPECT_EQ(engine::GLProgramCache::getInstance()->getGLProgram(vertex + "+" + fragment + "+RED 1.0"),
              first->getGLProgram());
    EXPECT_EQ(drawState(second), (Pixel{255, 0, 0, 255}));

    // A program that does not build adds nothing.
    test::LogCapture capture;
    // Without the define, RED is an unknown name and the compile fails. The capture takes up the
    // messages that this is expected to cause.
    EXPECT_EQ(GLProgramState::getOrCreateWithShaders(vertex, fragment, ""), nullptr);
    // With empty defines the key still ends in "+", so this is the key under which a failed
    // program would have been stored.
    EXPECT_EQ(engine::GLProgramCache::getInstance()->getGLProgram(vertex + "+" + fragment + "+"), nullptr);
}

// The shared state of a name is remembered between requests; whatever changes what the name means
// must show in the next request and in the next sprite made.
TEST_F(ProgramStateTest, ANamedStateFollowsEveryChangeOfWhatTheNameMeans)
{
    using engine::GLProgramCache;
    using engine::GLProgramStateCache;
    const std::string spriteName = GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP;
    const std::string otherName = GLProgram::SHADER_NAME_POSITION_COLOR;
    // What the caches say the name gives now.
    auto truth = [](const std::string& name) -> GLProgramState* {
        // Goes to the two caches directly and so bypasses the remembered answer under test. It
        // gives null when the name has no program, which is the expected answer once the name is
        // taken away.
        GLProgram* program = GLProgramCache::getInstance()->getGLProgram(name);
        return program ? GLProgramStateCache::getInstance()->getGLProgramState(program) : nullptr;
    };
    // The test keeps its own reference, so the program outlives the cache purges between the cases
    // and is released at the end.
    GLProgram* mine = makeProgram(kPositionVertex, "void main() { gl_FragColor = vec4(1.0); }");
    ASSERT_NE(mine, nullptr);
    auto* texture = new engine::Texture2D();
    const unsigned char white[4] = {255, 255, 255, 255};
    ASSERT_TRUE(
        texture->initWithData(white, 4, engine::Texture2D::PixelFormat::RGBA8888, 1, 1, engine::Size()));

    // "change" is run between two requests for the same name, and "stateChanges" says whether the
    // second request must give another state than the first.
    struct Case {
        const char* what;
        std::function<void()> change;
        bool stateChanges;
    };
    // What decides is whether the name still leads to the same program object and the same state
    // cache. Rebuilding in place keeps the GLProgram objects, so the state stays; making them
    // anew, replacing or removing the entry, or purging either cache ends the old pairing.
    const Case cases[] = {
        {"nothing", [] {}, false},
        {"a game's own program under the name",
         [&] { GLProgramCache::getInstance()->addGLProgram(mine, spriteName); }, true},
        {"the name taken away", [&] { GLProgramCache::getInstance()->addGLProgram(nullptr, spriteName); },
         true},
        {"every built-in program made anew", [] { GLProgramCache::getInstance()->loadDefaultGLPrograms(); },
         true},
        {"the built-in programs rebuilt in place",
         [] { GLProgramCache::getInstance()->reloadDefaultGLPrograms(); }, false},
        {"the program cache purged", [] { GLProgramCache::destroyInstance(); }, true},
        {"the shared states purged", [] { GLProgramStateCache::destroyInstance(); }, true},
        {"both purged",
         [] {
             GLProgramStateCache::destroyInstance();
             GLProgramCache::destroyInstance();
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from fresh caches, with both names asked for twice.
        GLProgramStateCache::destroyInstance();
        GLProgramCache::destroyInstance();
        // The second round asks again for names already answered, so the remembered path is in use
        // before the change. The other name is there so that one entry's change cannot disturb or
        // stand in for the other's.
        for (int round = 0; round < 2; ++round) {
            GLProgramState::getOrCreateWithGLProgramName(spriteName);
            GLProgramState::getOrCreateWithGLProgramName(otherName);
        }
        GLProgramState* before = GLProgramState::getOrCreateWithGLProgramName(spriteName);
        ASSERT_NE(before, nullptr);
        // Held, so that a state made after a purge cannot reuse its address.
        before->retain();

        c.change();

        GLProgramState* after = GLProgramState::getOrCreateWithGLProgramName(spriteName);
        // The sprite is given no program name, so its state comes from the sprite's own default.
        // It must match what spriteName means now, null included, or new sprites would go on
        // drawing with a state from before the change.
        engine::Sprite* sprite = engine::Sprite::createWithTexture(texture);
        ASSERT_NE(sprite, nullptr);
        GLProgramState* expected = truth(spriteName);
        EXPECT_EQ(after, expected);
        EXPECT_EQ(sprite->getGLProgramState(), expected);
        // When the name was taken away, "after" is null and "before" is not, so that case counts
        // as a change as well.
        EXPECT_EQ(after != before, c.stateChanges);
        EXPECT_EQ(GLProgramState::getOrCreateWithGLProgramName(otherName), truth(otherName));
        if (after) {
            // A matching pointer is not enough: the state could still lead to a GL program deleted
            // by the rebuild or the purge. The driver itself confirms that the program exists.
            EXPECT_EQ(glIsProgram(after->getGLProgram()->getProgram()), GL_TRUE);
        }
        // Gives back the reference taken before the change; until here the old state's address
        // could not be reused, which keeps the comparison of "after" with "before" meaningful.
        before->release();
    }
    EXPECT_EQ(GLProgramState::getOrCreateWithGLProgramName("NoSuchProgram"), nullptr);
    texture->release();
    mine->release();
}

// More names in turn than are remembered: each still gets its own program's state.
TEST_F(ProgramStateTest, ManyNamesInTurnEachGetTheirOwnState)
{
    std::vector<std::string> names;
    // Nine built-in programs, by the keys the cache itself uses for types 0 to 8.
    for (int type = 0; type < 9; ++type)
        names.push_back(engine::GLProgramCache::keyForType(type));
    for (int round = 0; round < 3; ++round) {
        // Each round visits all nine names in a different order, so an entry pushed out of the
        // memory is asked for again at changing distances. In the last round (i * 2) % 9 gives 0,
        // 2, 4, 6, 8, 1, 3, 5, 7: every name once, because 9 is odd.
        for (size_t i = 0; i < names.size(); ++i) {
            // Forward, then backward, then every other one.
            const size_t at = round == 0 ? i : round == 1 ? names.size() - 1 - i : (i * 2) % names.size();
            GLProgramState* state = GLProgramState::getOrCreateWithGLProgramName(names[at]);
            ASSERT_NE(state, nullptr) << names[at];
            // Comparing with the program cache catches a remembered entry returned for the wrong
            // name, which the null check alone would let through.
            EXPECT_EQ(state->getGLProgram(), engine::GLProgramCache::getInstance()->getGLProgram(names[at]))
                << names[at] << " in round " << round;
        }
    }
}

// Unlike a resolver that always accepts, this one can be told to decline, which lets the test see
// whether a request moves on to the next resolver.
class NodeRecordingResolver : public GLProgramState::AutoBindingResolver {
public:
    bool resolveAutoBinding(GLProgramState*, engine::Node* node, const std::string& uniformName,
                            const std::string& autoBinding) override
    {
        // The suffix records whether a node came with the request, so "u_matrix=WORLD_MATRIX@node"
        // checks uniform, binding and node in one string.
        seen.push_back(uniformName + "=" + autoBinding + (node ? "@node" : "@none"));
        // True ends the search at this resolver; false passes the binding on to the next.
        return handles;
    }
    std::vector<std::string> seen;
    bool handles = true;
};

TEST_F(ProgramStateTest, AutoBindingsGoToResolversOnceANodeIsBound)
{
    GLProgram* program = makeProgram(kPositionVertex, kValueFragment);
    ASSERT_NE(program, nullptr);
    GLProgramState* state = GLProgramState::create(program);
    engine::Node* node = engine::Node::create();

    // The order of construction matters: "first" is made before "second" and is asked before it.
    NodeRecordingResolver first;
    NodeRecordingResolver second;
    // Without a node the binding is only stored. It is resolved when setNodeBinding is called, so
    // bindings may be set before the node is known.
    state->setParameterAutoBinding("u_matrix", "WORLD_MATRIX");
    EXPECT_TRUE(first.seen.empty()) << "no node yet";

    state->setNodeBinding(node);
    EXPECT_EQ(state->getNodeBinding(), node);
    EXPECT_EQ(first.seen, (std::vector<std::string>{"u_matrix=WORLD_MATRIX@node"}));
    EXPECT_TRUE(second.seen.empty()) << "the first resolver handled it";

    // With "first" declining, the same kind of request has to reach "second".
    first.handles = false;
    // A node is bound by now, so this binding is resolved within the call itself and needs no new
    // setNodeBinding.
    state->setParameterAutoBinding("u_matrix", "VIEW_MATRIX");
    // "second" holds this one entry. The earlier WORLD_MATRIX request never reached it, and
    // replacing the binding does not ask for the old one again.
    EXPECT_EQ(second.seen, (std::vector<std::string>{"u_matrix=VIEW_MATRIX@node"}));
    program->release();
}

} // namespace
