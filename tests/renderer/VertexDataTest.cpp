// Vertex and index buffers, vertex streams, primitives and mesh attribute bindings on llvmpipe,
// with and without vertex array objects. Buffer contents are read back through the ES 3 mapping
// that llvmpipe's context offers (test-only; the engine itself needs ES 2.0).
#include <GLES2/gl2.h>
#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "GLReadBack.h"
#include "ProgramTestSupport.h"
#include "foundation/base/AutoreleasePool.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "renderer/Pass.h"
#include "renderer/VertexAttribBinding.h"
#include "renderer/VertexIndexBuffer.h"
#include "renderer/VertexIndexData.h"

namespace {

using engine::GLProgram;
using engine::IndexBuffer;
using engine::VertexBuffer;
using programtest::Pixel;
using programtest::readPixelAtNdc;
using test::glInteger;

// Copies the buffer's bytes into floats without converting them, so integer data can be copied
// back out bit for bit, as the index check does. If the mapping fails the zeros stay in place. The
// target is left with nothing bound, so a caller that needs its own binding has to bind again.
std::vector<float> readFloats(GLenum target, GLuint buffer, int count)
{
    std::vector<float> values(static_cast<size_t>(count), 0.0f);
    glBindBuffer(target, buffer);
    const void* mapped =
        glMapBufferRange(target, 0, static_cast<GLsizeiptr>(count * sizeof(float)), GL_MAP_READ_BIT);
    if (mapped)
        std::memcpy(values.data(), mapped, values.size() * sizeof(float));
    glUnmapBuffer(target);
    glBindBuffer(target, 0);
    return values;
}

// Positions are taken as clip coordinates, so corners at -1 and 1 reach the edges of the view with
// no matrix involved.
const char* const kColorVertex = R"(
attribute vec4 a_position;
attribute vec4 a_color;
varying vec4 v_color;
void main() { v_color = a_color; gl_Position = a_position; }
)";

const char* const kColorFragment = "varying vec4 v_color; void main() { gl_FragColor = v_color; }";

// Adds nothing to the base fixture; it names the suite and is the base of the parameterised
// fixture further down.
class VertexDataTest : public programtest::ProgramGLTest {};

// A size or count that is zero or negative makes create return null instead of an object with an
// empty buffer. Creation must also leave nothing bound, which is checked for both kinds of buffer.
TEST_F(VertexDataTest, CreationRefusesEmptyBuffers)
{
    EXPECT_EQ(VertexBuffer::create(12, 0), nullptr);
    EXPECT_EQ(VertexBuffer::create(0, 10), nullptr);
    EXPECT_EQ(VertexBuffer::create(-4, 10), nullptr);
    EXPECT_EQ(IndexBuffer::create(IndexBuffer::IndexType::INDEX_TYPE_SHORT_16, -1), nullptr);
    EXPECT_EQ(IndexBuffer::create(IndexBuffer::IndexType::INDEX_TYPE_UINT_32, 0), nullptr);

    VertexBuffer* vertices = VertexBuffer::create(12, 10, GL_DYNAMIC_DRAW);
    ASSERT_NE(vertices, nullptr);
    EXPECT_EQ(vertices->getSizePerVertex(), 12);
    EXPECT_TRUE(glIsBuffer(vertices->getVBO()));
    EXPECT_EQ(glInteger(GL_ARRAY_BUFFER_BINDING), 0);
    GLint size = 0;
    glBindBuffer(GL_ARRAY_BUFFER, vertices->getVBO());
    glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
    // 12 bytes per vertex times 10 vertices; the storage is allocated at creation, before any
    // update.
    EXPECT_EQ(size, 120);
    glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_USAGE, &size);
    EXPECT_EQ(size, GL_DYNAMIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);

    IndexBuffer* indices = IndexBuffer::create(IndexBuffer::IndexType::INDEX_TYPE_UINT_32, 6);
    ASSERT_NE(indices, nullptr);
    EXPECT_EQ(indices->getSizePerIndex(), 4);
    EXPECT_EQ(indices->getIndexNumber(), 6);
    EXPECT_EQ(glInteger(GL_ELEMENT_ARRAY_BUFFER_BINDING), 0);
    EXPECT_EQ(IndexBuffer::create(IndexBuffer::IndexType::INDEX_TYPE_SHORT_16, 6)->getSizePerIndex(), 2);
}

TEST_F(VertexDataTest, UpdatesAreClampedToTheBuffer)
{
    // One float per vertex, 100 vertices, filled with -1 first.
    VertexBuffer* buffer = VertexBuffer::create(4, 100);
    ASSERT_NE(buffer, nullptr);
    // -1 does not occur among the values 0 to 9 written later, so a vertex still holding it was
    // not touched.
    const std::vector<float> minusOnes(100, -1.0f);
    ASSERT_TRUE(buffer->updateVertices(minusOnes.data(), 100, 0));

    std::vector<float> ten(10);
    for (int i = 0; i < 10; ++i)
        ten[static_cast<size_t>(i)] = static_cast<float>(i);

    // result is what updateVertices returns; firstWritten and written give the range of vertices
    // that should then hold 0, 1, 2 and so on.
    struct Case {
        int count;
        int begin;
        bool result;
        int firstWritten; // -1: nothing written
        int written;
    };
    // A range past the end is shortened: 10 from 95 would end at 105, so 5 vertices are written,
    // values 0 to 4 in places 95 to 99. A negative begin moves to 0 and keeps the full count: 10
    // are written, not 7.
    const Case cases[] = {
        {10, 95, true, 95, 5},   // cut at the end
        {10, -3, true, 0, 10},   // starts at 0
        {10, 100, false, -1, 0}, // starts past the end
        {0, 10, false, -1, 0},   {-2, 10, false, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "count " << c.count << " begin " << c.begin);
        buffer->updateVertices(minusOnes.data(), 100, 0);
        EXPECT_EQ(buffer->updateVertices(ten.data(), c.count, c.begin), c.result);
        const std::vector<float> contents = readFloats(GL_ARRAY_BUFFER, buffer->getVBO(), 100);
        for (int i = 0; i < 100; ++i) {
            const bool inRange = c.firstWritten >= 0 && i >= c.firstWritten && i < c.firstWritten + c.written;
            // The source is read from its start wherever the write lands: for begin 95, vertex 97
            // holds 97 - 95 = 2.
            const float expected = inRange ? static_cast<float>(i - c.firstWritten) : -1.0f;
            ASSERT_EQ(contents[static_cast<size_t>(i)], expected) << "vertex " << i;
        }
    }
    EXPECT_FALSE(buffer->updateVertices(nullptr, 1, 0));

    IndexBuffer* indices = IndexBuffer::create(IndexBuffer::IndexType::INDEX_TYPE_UINT_32, 4);
    const uint32_t values[4] = {7, 8, 9, 10};
    // Only two of the four values fit from index 2 in a buffer of 4, so 7 and 8 end up in the last
    // two places.
    EXPECT_TRUE(indices->updateIndices(values, 4, 2));
    const std::vector<float> raw = readFloats(GL_ELEMENT_ARRAY_BUFFER, indices->getVBO(), 4);
    uint32_t stored[4];
    std::memcpy(stored, raw.data(), sizeof(stored));
    EXPECT_EQ(stored[2], 7u);
    EXPECT_EQ(stored[3], 8u);
    EXPECT_FALSE(indices->updateIndices(values, 1, 4));
}

// A quad over the view: corners (-1,-1), (1,-1), (-1,1), (1,1).
const float kQuadCorners[] = {-1, -1, 1, -1, -1, 1, 1, 1};

// setStream accepts such a semantic; what counts is that use leaves attribute 8 off while still
// enabling the valid stream beside it. Nothing is drawn, so the buffer is never filled.
TEST_F(VertexDataTest, StreamsAtSemanticsPastTheAttributeMaskEnableNoArray)
{
    // Semantic 40 (or -24) taken modulo the mask's 32 bits would be attribute 8; 3 is a real one.
    VertexBuffer* positions = VertexBuffer::create(8, 4);
    ASSERT_NE(positions, nullptr);
    for (int semantic : {40, -24}) {
        SCOPED_TRACE(semantic);
        engine::VertexData* data = engine::VertexData::create();
        ASSERT_TRUE(data->setStream(positions, engine::VertexStreamAttribute(0, semantic, GL_FLOAT, 2)));
        ASSERT_TRUE(data->setStream(positions, engine::VertexStreamAttribute(0, 3, GL_FLOAT, 2)));
        data->use();
        glGetError(); // GL refuses the pointer of an index it does not have
        // -1 is neither GL_TRUE nor GL_FALSE, so a query that writes nothing cannot pass for an
        // answer.
        GLint enabled = -1;
        glGetVertexAttribiv(8, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
        EXPECT_EQ(enabled, GL_FALSE);
        glGetVertexAttribiv(3, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
        EXPECT_EQ(enabled, GL_TRUE);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    }
    // Turns the arrays off through the engine's own call, so later tests do not start with
    // attribute 3 enabled.
    engine::GL::enableVertexAttribs(0);
}

TEST_F(VertexDataTest, PrimitivesDrawIndexedRangesWithTheRightIndexType)
{
    GLProgram* program = programtest::makeProgram(kColorVertex, kColorFragment);
    ASSERT_NE(program, nullptr);

    VertexBuffer* positions = VertexBuffer::create(8, 4);
    positions->updateVertices(kQuadCorners, 4, 0);
    VertexBuffer* colors = VertexBuffer::create(4, 4);
    const GLubyte yellow[16] = {255, 255, 0, 255, 255, 255, 0, 255, 255, 255, 0, 255, 255, 255, 0, 255};
    colors->updateVertices(yellow, 4, 0);

    engine::VertexData* data = engine::VertexData::create();
    // Refused without a buffer, and not recorded: the count checked below is 2, from the two
    // streams that follow.
    EXPECT_FALSE(data->setStream(nullptr, engine::VertexStreamAttribute(0, 0, GL_FLOAT, 2)));
    EXPECT_TRUE(data->setStream(
        positions, engine::VertexStreamAttribute(0, GLProgram::VERTEX_ATTRIB_POSITION, GL_FLOAT, 2)));
    // The last argument asks for normalised values, so byte 255 reaches the shader as 1.0.
    EXPECT_TRUE(data->setStream(
        colors, engine::VertexStreamAttribute(0, GLProgram::VERTEX_ATTRIB_COLOR, GL_UNSIGNED_BYTE, 4, true)));
    EXPECT_EQ(data->getVertexStreamCount(), 2);

    // Three degenerate indices first, then the two triangles: drawing from index 3 covers the
    // view only when the offset is counted in the index type's size.
    const uint32_t indices32[9] = {0, 0, 0, 0, 1, 2, 2, 1, 3};
    const uint16_t indices16[9] = {0, 0, 0, 0, 1, 2, 2, 1, 3};
    IndexBuffer* wide = IndexBuffer::create(IndexBuffer::IndexType::INDEX_TYPE_UINT_32, 9);
    wide->updateIndices(indices32, 9, 0);
    IndexBuffer* narrow = IndexBuffer::create(IndexBuffer::IndexType::INDEX_TYPE_SHORT_16, 9);
    narrow->updateIndices(indices16, 9, 0);

    for (IndexBuffer* indices : {wide, narrow, static_cast<IndexBuffer*>(nullptr)}) {
        SCOPED_TRACE(indices ? (indices == wide ? "32-bit" : "16-bit") : "no indices");
        // With no index buffer, the four corners in their stored order form a strip that covers
        // the view, hence a start of 0 and a count of 4.
        engine::Primitive* primitive =
            engine::Primitive::create(data, indices, indices ? GL_TRIANGLES : GL_TRIANGLE_STRIP);
        ASSERT_NE(primitive, nullptr);
        // Index 3 lies 12 bytes into the 32-bit buffer and 6 bytes into the 16-bit one.
        primitive->setStart(indices ? 3 : 0);
        primitive->setCount(indices ? 6 : 4);
        programtest::clearView();
        program->use();
        primitive->draw();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        // The two triangles meet on the line x + y = 0. One point lies on each side of it, so both
        // triangles must have been drawn.
        EXPECT_EQ(readPixelAtNdc(-0.5f, -0.5f), (Pixel{255, 255, 0, 255}));
        EXPECT_EQ(readPixelAtNdc(0.5f, 0.5f), (Pixel{255, 255, 0, 255}));
        // A draw must leave both targets unbound, or later calls that pass client pointers would
        // have them read as buffer offsets.
        EXPECT_EQ(glInteger(GL_ARRAY_BUFFER_BINDING), 0);
        EXPECT_EQ(glInteger(GL_ELEMENT_ARRAY_BUFFER_BINDING), 0);
    }

    // A stream of the same semantic replaces the old one and releases its buffer.
    VertexBuffer* cyanColors = VertexBuffer::create(4, 4);
    const GLubyte cyan[16] = {0, 255, 255, 255, 0, 255, 255, 255, 0, 255, 255, 255, 0, 255, 255, 255};
    cyanColors->updateVertices(cyan, 4, 0);
    // Read just before the swap, so the check concerns only the reference held by the vertex data,
    // whatever else still holds the buffer.
    const unsigned int before = colors->getReferenceCount();
    data->setStream(cyanColors, engine::VertexStreamAttribute(0, GLProgram::VERTEX_ATTRIB_COLOR,
                                                              GL_UNSIGNED_BYTE, 4, true));
    EXPECT_EQ(colors->getReferenceCount(), before - 1);
    EXPECT_EQ(data->getStreamBuffer(GLProgram::VERTEX_ATTRIB_COLOR), cyanColors);
    engine::Primitive* strip = engine::Primitive::create(data, nullptr, GL_TRIANGLE_STRIP);
    strip->setCount(4);
    programtest::clearView();
    strip->draw();
    EXPECT_EQ(readPixelAtNdc(0.0f, 0.0f), (Pixel{0, 255, 255, 255}));

    // Without vertex data nothing is drawn.
    engine::Primitive* empty = engine::Primitive::create(nullptr, nullptr, GL_TRIANGLES);
    // Creation with null vertex data succeeds; it is the draw that has to cope with it.
    ASSERT_NE(empty, nullptr);
    empty->draw();
    program->release();
}

// ---- [MESH ATTRIBUTE BINDINGS] ------------------------------------------------------------------

// What the binding reads of a 3D mesh range, shaped like the 3D module's records.
struct TestMeshVertexAttrib {
    GLint size;
    GLenum type;
    int vertexAttrib;
    // Bytes the attribute takes in a vertex. Added up in order they give the offsets: after a
    // 12-byte position, the texture coordinate starts at 12.
    int attribSizeBytes;
};

struct TestMeshVertexData {
    std::vector<TestMeshVertexAttrib> attribs;
    int getMeshVertexAttribCount() const { return static_cast<int>(attribs.size()); }
    const TestMeshVertexAttrib& getMeshVertexAttrib(int index) const
    {
        return attribs[static_cast<size_t>(index)];
    }
};

// Holds a reference to both buffers from construction to destruction, so they outlive the clearing
// of the autorelease pool. It is made with new, so the test owns one reference and has to release
// it.
class TestMeshIndexData : public engine::Ref {
public:
    TestMeshIndexData(VertexBuffer* vertices, IndexBuffer* indices, TestMeshVertexData layout)
        : _vertices(vertices), _indices(indices), _layout(std::move(layout))
    {
        _vertices->retain();
        _indices->retain();
    }
    ~TestMeshIndexData() override
    {
        _vertices->release();
        _indices->release();
    }
    VertexBuffer* getVertexBuffer() const { return _vertices; }
    IndexBuffer* getIndexBuffer() const { return _indices; }
    const TestMeshVertexData* getMeshVertexData() const { return &_layout; }

private:
    VertexBuffer* _vertices;
    IndexBuffer* _indices;
    TestMeshVertexData _layout;
};

// The texture coordinate becomes the colour, so a pixel shows that the second attribute was
// read at the right offset.
const char* const kTexCoordVertex = R"(
attribute vec3 a_position;
attribute vec2 a_texCoord;
varying vec2 v_texCoord;
void main() { v_texCoord = a_texCoord; gl_Position = vec4(a_position, 1.0); }
)";
const char* const kTexCoordFragment =
    "varying vec2 v_texCoord; void main() { gl_FragColor = vec4(v_texCoord, 0.0, 1.0); }";

class VertexAttribBindingTest : public VertexDataTest, public testing::WithParamInterface<bool> {};

TEST_P(VertexAttribBindingTest, BindsTheMeshLayoutToTheProgramsAttributes)
{
    const bool useVertexArrays = GetParam();
    engine::GL::setVertexArrayObjectsDisabled(!useVertexArrays);
    // Stops the test when the context does not follow the switch, since it would otherwise check
    // the other path under this name.
    ASSERT_EQ(engine::GL::vertexArrayObjectsAvailable(), useVertexArrays);

    GLProgram* program = programtest::makeProgram(kTexCoordVertex, kTexCoordFragment);
    ASSERT_NE(program, nullptr);
    engine::GLProgramState* state = engine::GLProgramState::create(program);

    // Position (3 floats, 12 bytes) then texture coordinates (2 floats, 8 bytes): stride 20.
    const float vertices[] = {
        -1, -1, 0, 1, 0.2f, 1, -1, 0, 1, 0.2f, -1, 1, 0, 1, 0.2f, 1, 1, 0, 1, 0.2f,
    };
    VertexBuffer* vertexBuffer = VertexBuffer::create(20, 4);
    vertexBuffer->updateVertices(vertices, 4, 0);
    IndexBuffer* indexBuffer = IndexBuffer::create(IndexBuffer::IndexType::INDEX_TYPE_SHORT_16, 6);
    const uint16_t indices[6] = {0, 1, 2, 2, 1, 3};
    indexBuffer->updateIndices(indices, 6, 0);
    // The normal is listed although the 20-byte vertex has no room for it. The program lacks the
    // attribute, so the binding must leave it out; the listed sizes add up to 32, yet the stride
    // expected below is the buffer's 20.
    TestMeshVertexData layout{{{3, GL_FLOAT, GLProgram::VERTEX_ATTRIB_POSITION, 12},
                               {2, GL_FLOAT, GLProgram::VERTEX_ATTRIB_TEX_COORD, 8},
                               {3, GL_FLOAT, GLProgram::VERTEX_ATTRIB_NORMAL, 12}}};
    TestMeshIndexData* mesh = new TestMeshIndexData(vertexBuffer, indexBuffer, layout);

    engine::VertexAttribBinding* binding = engine::VertexAttribBinding::create(mesh, state);
    ASSERT_NE(binding, nullptr);
    EXPECT_EQ(engine::VertexAttribBinding::create(mesh, state), binding) << "shared by mesh and state";
    // The handle names a vertex array; without vertex arrays it is 0 and bind has to set the
    // attribute pointers itself.
    EXPECT_EQ(binding->getHandle() != 0, useVertexArrays);
    // The program has no a_normal: only arrays 0 and 2 are fed.
    EXPECT_EQ(binding->getVertexAttribsFlags(), (1u << 0) | (1u << 2));

    programtest::clearView();
    program->use();
    binding->bind();
    GLint stride = 0;
    // Asked while the binding is bound, since with vertex arrays these values belong to the array
    // bound at the time.
    glGetVertexAttribiv(2, GL_VERTEX_ATTRIB_ARRAY_STRIDE, &stride);
    EXPECT_EQ(stride, 20);
    void* offset = nullptr;
    glGetVertexAttribPointerv(2, GL_VERTEX_ATTRIB_ARRAY_POINTER, &offset);
    EXPECT_EQ(reinterpret_cast<intptr_t>(offset), 12);
    glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
    binding->unbind();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // The texture coordinate (1, 0.2) becomes red 255 and green 0.2 * 255 = 51.
    EXPECT_EQ(readPixelAtNdc(0.5f, -0.5f), (Pixel{255, 51, 0, 255}));

    // Bound again after other drawing has changed the arrays: the picture is the same.
    drawFullViewQuad();
    programtest::clearView();
    program->use();
    binding->bind();
    glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
    binding->unbind();
    EXPECT_EQ(readPixelAtNdc(-0.5f, 0.5f), (Pixel{255, 51, 0, 255}));

    // Another state makes another binding.
    engine::GLProgramState* other = engine::GLProgramState::create(program);
    // The mesh and the program are the same, so the state itself must be part of what identifies a
    // binding.
    EXPECT_NE(engine::VertexAttribBinding::create(mesh, other), binding);
    mesh->release();
    program->release();
}

TEST_F(VertexDataTest, BindingsShareOneVertexArrayPerMeshAndProgram)
{
    // The test needs vertex arrays on; without them every handle would be 0 and comparing handles
    // would show nothing.
    engine::GL::setVertexArrayObjectsDisabled(false);
    // Both are built from the same source, so different arrays for them show that the program
    // object decides, not its text.
    GLProgram* program = programtest::makeProgram(kTexCoordVertex, kTexCoordFragment);
    GLProgram* otherProgram = programtest::makeProgram(kTexCoordVertex, kTexCoordFragment);
    ASSERT_TRUE(program && otherProgram);
    const float vertices[] = {
        -1, -1, 0, 1, 0.2f, 1, -1, 0, 1, 0.2f, -1, 1, 0, 1, 0.2f, 1, 1, 0, 1, 0.2f,
    };
    const uint16_t indices[6] = {0, 1, 2, 2, 1, 3};
    auto makeMesh = [&] {
        VertexBuffer* vertexBuffer = VertexBuffer::create(20, 4);
        vertexBuffer->updateVertices(vertices, 4, 0);
        IndexBuffer* indexBuffer = IndexBuffer::create(IndexBuffer::IndexType::INDEX_TYPE_SHORT_16, 6);
        indexBuffer->updateIndices(indices, 6, 0);
        return new TestMeshIndexData(
            vertexBuffer, indexBuffer,
            TestMeshVertexData{{{3, GL_FLOAT, GLProgram::VERTEX_ATTRIB_POSITION, 12},
                                {2, GL_FLOAT, GLProgram::VERTEX_ATTRIB_TEX_COORD, 8}}});
    };
    TestMeshIndexData* mesh = makeMesh();
    TestMeshIndexData* otherMesh = makeMesh();
    // Draws with the first program whatever binding it is given, so only bindings made for that
    // program may be passed in.
    auto drawsTheQuad = [&](engine::VertexAttribBinding* binding) {
        programtest::clearView();
        program->use();
        binding->bind();
        glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
        binding->unbind();
        return readPixelAtNdc(0.5f, 0.5f) == (Pixel{255, 51, 0, 255});
    };

    // Many states of one program, as many sprites of one model have: one binding each, found
    // again by its pair among all the others, and one vertex array for all of them.
    constexpr int kStates = 300;
    std::vector<engine::VertexAttribBinding*> bindings;
    std::vector<engine::GLProgramState*> states;
    for (int i = 0; i < kStates; ++i) {
        engine::GLProgramState* state = engine::GLProgramState::create(program);
        states.push_back(state);
        engine::VertexAttribBinding* binding = engine::VertexAttribBinding::create(mesh, state);
        ASSERT_NE(binding, nullptr);
        // create leaves its reference to the pool; this one keeps the binding once the pool is
        // cleared.
        binding->retain();
        bindings.push_back(binding);
    }
    // A second pass, once all 300 exist: a lookup during the first would not show that early pairs
    // are still found among later ones.
    for (int i = 0; i < kStates; ++i) {
        SCOPED_TRACE(i);
        engine::VertexAttribBinding* binding = bindings[static_cast<size_t>(i)];
        EXPECT_EQ(engine::VertexAttribBinding::create(mesh, states[static_cast<size_t>(i)]), binding);
        EXPECT_EQ(binding->getHandle(), bindings[0]->getHandle());
    }
    const GLuint shared = bindings[0]->getHandle();
    ASSERT_NE(shared, 0u);
    engine::GLProgramState* first = states[0];
    // Another mesh or another program records an array of its own.
    engine::VertexAttribBinding* ofOtherMesh = engine::VertexAttribBinding::create(otherMesh, first);
    engine::VertexAttribBinding* ofOtherProgram =
        engine::VertexAttribBinding::create(mesh, engine::GLProgramState::create(otherProgram));
    ASSERT_TRUE(ofOtherMesh && ofOtherProgram);
    EXPECT_NE(ofOtherMesh->getHandle(), shared);
    EXPECT_NE(ofOtherProgram->getHandle(), shared);
    // Draws through the last state's binding, to show that the shared array serves a state other
    // than the one it was first recorded for.
    EXPECT_TRUE(drawsTheQuad(bindings[kStates - 1]));
    // Drops the references waiting in the pool. From here the test's own retains decide when a
    // binding goes, and ofOtherMesh and ofOtherProgram, which have none, may no longer be used.
    engine::PoolManager::getInstance()->getCurrentPool()->clear();

    // The array lives as long as its last binding; a binding made again after its pair's went
    // is a new one that draws.
    first->retain();
    // Leaves a single binding. The one for states[0] goes too, which is why first was retained
    // beforehand: that binding may hold the last reference to it.
    for (int i = 0; i < kStates - 1; ++i)
        bindings[static_cast<size_t>(i)]->release();
    EXPECT_EQ(glIsVertexArray(shared), GL_TRUE);
    EXPECT_TRUE(drawsTheQuad(bindings[kStates - 1]));
    engine::VertexAttribBinding* again = engine::VertexAttribBinding::create(mesh, first);
    ASSERT_NE(again, nullptr);
    // The new binding joins the array that the last remaining one keeps alive instead of recording
    // another.
    EXPECT_EQ(again->getHandle(), shared);
    again->retain();
    // The pool's reference has to go before the releases, or the new binding would survive them
    // and keep the array alive for the check below.
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    again->release();
    bindings[kStates - 1]->release();
    EXPECT_EQ(glIsVertexArray(shared), GL_FALSE) << "the last binding deletes the shared array";
    first->release();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    mesh->release();
    otherMesh->release();
    program->release();
    otherProgram->release();
}

// A pass binds its attribute binding with its program when asked to, and leaves the arrays alone
// when not.
TEST_P(VertexAttribBindingTest, APassBindsItsAttributeBindingOnlyWhenAsked)
{
    engine::GL::setVertexArrayObjectsDisabled(!GetParam());
    GLProgram* program = programtest::makeProgram(kTexCoordVertex, kTexCoordFragment);
    ASSERT_NE(program, nullptr);
    engine::GLProgramState* state = engine::GLProgramState::create(program);
    VertexBuffer* vertexBuffer = VertexBuffer::create(20, 4);
    IndexBuffer* indexBuffer = IndexBuffer::create(IndexBuffer::IndexType::INDEX_TYPE_SHORT_16, 6);
    TestMeshVertexData layout{{{3, GL_FLOAT, GLProgram::VERTEX_ATTRIB_POSITION, 12},
                               {2, GL_FLOAT, GLProgram::VERTEX_ATTRIB_TEX_COORD, 8}}};
    TestMeshIndexData* mesh = new TestMeshIndexData(vertexBuffer, indexBuffer, layout);
    engine::Pass* pass = engine::Pass::createWithGLProgramState(nullptr, state);
    ASSERT_NE(pass, nullptr);
    pass->setVertexAttribBinding(engine::VertexAttribBinding::create(mesh, state));

    for (const bool bindAttributes : {false, true}) {
        SCOPED_TRACE(bindAttributes);
        // Selects the default array state, so that the pointer set below does not overwrite what
        // the binding recorded in its own vertex array.
        engine::GL::bindVAO(0);
        // With a buffer bound, GL would take the client address below as an offset into it.
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        // Never read by GL, as no draw follows; it only gives the attribute a stride of 8, which
        // differs from the mesh's 20.
        const float elsewhere[4] = {};
        glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, 8, elsewhere);
        pass->bind(engine::Mat4::IDENTITY, bindAttributes);
        GLint stride = 0;
        // Has to come before unbind, while the arrays that the pass set up are still the current
        // ones.
        glGetVertexAttribiv(GLProgram::VERTEX_ATTRIB_TEX_COORD, GL_VERTEX_ATTRIB_ARRAY_STRIDE, &stride);
        EXPECT_EQ(stride, bindAttributes ? 20 : 8);
        pass->unbind();
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    mesh->release();
    program->release();
}

INSTANTIATE_TEST_SUITE_P(VertexArrays, VertexAttribBindingTest, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "WithVertexArrays" : "WithoutVertexArrays";
                         });

} // namespace
