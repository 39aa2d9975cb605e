// Mesh commands: material ids, the vertex array object of a mesh and its batched and lone draws.
#include "renderer/MeshCommand.h"

#include <xxhash.h>

#include <limits>

#include "foundation/base/Prefetch.h"
#include "renderer/GLProgramState.h"
#include "renderer/GLStateCache.h"
#include "renderer/RenderHost.h"
#include "renderer/Renderer.h"

#include "renderer/Material.h"
#include "renderer/Pass.h"
#include "renderer/Technique.h"

namespace engine {

// Draws indexed geometry along one of two routes, picked by whether the command holds a material:
// through the bound passes of its current technique, or with its own program state, texture and
// state block. The init overloads fill the fields. Batched drawing then runs preBatchDraw,
// batchDraw for each mesh sharing the setup, and postBatchDraw, while execute does its own setup
// and teardown for one mesh. The vertex array is built on the first batched draw without a
// material and kept until releaseVAO.
MeshCommand::MeshCommand()
{
    _type = Type::MESH;
    _is3D = true;
}

MeshCommand::~MeshCommand()
{
    releaseVAO();
}

// Stores the parameters without making a GL call. An index count of 36 is kept, while -1 or
// 3000000000 becomes 0, as GLsizei is a signed 32-bit type.
void MeshCommand::init(float globalOrder, Material* material, GLuint vertexBuffer, GLuint indexBuffer,
                       GLenum primitive, GLenum indexFormat, ssize_t indexCount, const Mat4& mv,
                       uint32_t flags)
{
    RenderCommand::init(globalOrder, mv, flags);
    _material = material;
    _vertexBuffer = vertexBuffer;
    _indexBuffer = indexBuffer;
    _primitive = primitive;
    _indexFormat = indexFormat;
    // A count GL cannot take draws nothing rather than a wrapped number of indices.
    _indexCount = indexCount >= 0 && indexCount <= std::numeric_limits<GLsizei>::max()
                      ? static_cast<GLsizei>(indexCount)
                      : 0;
    _mv = mv;
    _is3D = true;
}

void MeshCommand::init(float globalOrder, GLuint textureID, GLProgramState* glProgramState,
                       RenderState::StateBlock* stateBlock, GLuint vertexBuffer, GLuint indexBuffer,
                       GLenum primitive, GLenum indexFormat, ssize_t indexCount, const Mat4& mv,
                       uint32_t flags)
{
    // The null material also clears one left by an earlier init; the draw methods test _material
    // first, so a stale one would hide the three fields set below.
    init(globalOrder, static_cast<Material*>(nullptr), vertexBuffer, indexBuffer, primitive, indexFormat,
         indexCount, mv, flags);
    _textureID = textureID;
    _glProgramState = glProgramState;
    _stateBlock = stateBlock;
}

void MeshCommand::genMaterialID(GLuint texID, void* glProgramState, GLuint vertexBuffer, GLuint indexBuffer,
                                BlendFunc blend)
{
    // Seven 32-bit words; the state's address is cut to its low 32 bits, which is all the hash
    // ever saw of it.
    const uint32_t words[7] = {
        static_cast<uint32_t>(texID),
        static_cast<uint32_t>(reinterpret_cast<uintptr_t>(glProgramState)),
        0u,
        static_cast<uint32_t>(vertexBuffer),
        static_cast<uint32_t>(indexBuffer),
        static_cast<uint32_t>(blend.src),
        static_cast<uint32_t>(blend.dst),
    };
    // The words fill 28 bytes with no padding, so equal inputs give equal ids. Different inputs
    // can still collide in a 32-bit hash.
    _materialID = XXH32(words, sizeof(words), 0);
}

// With a material, the first pass of the current technique stands for the whole mesh. The result
// is null when there is no technique, no pass or no state, and buildVAO then records no
// attributes.
GLProgramState* MeshCommand::attributeProgramState() const
{
    if (_material) {
        Technique* technique = _material->getTechnique();
        Pass* pass = technique && technique->getPassCount() > 0 ? technique->getPassByIndex(0) : nullptr;
        return pass ? pass->getGLProgramState() : nullptr;
    }
    return _glProgramState;
}

void MeshCommand::buildVAO()
{
    releaseVAO();
    GL::genVertexArrays(1, &_vao);
    GL::bindVAO(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, _vertexBuffer);
    if (GLProgramState* state = attributeProgramState()) {
        // Bit i stands for attribute location i: flags of 5 (binary 101) enable arrays 0 and 2.
        // The enables are recorded in the vertex array bound above.
        const uint32_t flags = state->getVertexAttribsFlags();
        for (GLuint i = 0; i < 32; ++i)
            if (flags & (1u << i))
                glEnableVertexAttribArray(i);
        state->applyAttributes(false);
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indexBuffer);
    // The vertex array must be unbound before the index buffer is: the element buffer binding is
    // part of its state, so clearing it first would leave the array without indices.
    GL::bindVAO(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

void MeshCommand::releaseVAO()
{
    if (_vao) {
        GL::deleteVertexArrays(1, &_vao);
        // Zero marks the array as absent, so a second release does nothing and preBatchDraw knows
        // to build a new one.
        _vao = 0;
        GL::bindVAO(0);
    }
}

// The null pointer is a byte offset of 0 into the bound index buffer, so one must be bound by now.
// The statistics count indices, not distinct vertices: a quad drawn with 6 indices over 4 vertices
// adds 6. Without a current host or renderer only the counting is skipped.
void MeshCommand::drawElements() const
{
    glDrawElements(_primitive, _indexCount, _indexFormat, nullptr);
    RenderHost* host = RenderHost::current();
    if (Renderer* renderer = host ? host->getRenderer() : nullptr) {
        renderer->addDrawnBatches(1);
        renderer->addDrawnVertices(_indexCount);
    }
}

void MeshCommand::preBatchDraw()
{
    if (_material)
        return;
    // An unbinding still owed by an earlier pass has to run before the setup is bound; run
    // afterwards, it could undo that setup.
    Pass::settleUnbind();
    if (GL::vertexArrayObjectsAvailable() && _vao == 0)
        buildVAO();
    if (_vao) {
        GL::bindVAO(_vao);
    } else {
        // Attribute pointers capture the array buffer bound when they are set, so the vertex
        // buffer comes before applyAttributes.
        glBindBuffer(GL_ARRAY_BUFFER, _vertexBuffer);
        if (_glProgramState)
            _glProgramState->applyAttributes(true);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indexBuffer);
    }
}

void MeshCommand::batchDraw()
{
    if (_material) {
        if (Technique* technique = _material->getTechnique()) {
            // Each pass's unbinding is left to the next pass bound, or to the renderer when it
            // moves on to other work (Pass::unbindLater).
            for (Pass* pass : technique->getPasses()) {
                pass->bind(_mv);
                drawElements();
                pass->unbindLater();
            }
        }
        noteDrawnLines();
        return;
    }
    if (_glProgramState)
        _glProgramState->applyGLProgram(_mv);
    GL::bindTexture2D(_textureID);
    if (_stateBlock)
        _stateBlock->bind();
    drawElements();
    noteDrawnLines();
}

void MeshCommand::noteDrawnLines()
{
    if (!_drawnLines.due())
        return;
    // The old record is dropped first, so that it describes this draw alone. When the record is
    // not due, the earlier notes stay in use for prefetching.
    _drawnLines.clear();
    if (_material) {
        _material->noteDrawLines(_drawnLines);
        return;
    }
    if (_glProgramState)
        _glProgramState->noteApplyLines(_drawnLines);
    if (_stateBlock)
        _drawnLines.note(_stateBlock, sizeof(RenderState::StateBlock));
}

void MeshCommand::postBatchDraw()
{
    // Mirrors the early return in preBatchDraw: with a material no shared setup was bound, and
    // each pass has left its own unbinding owed.
    if (_material)
        return;
    if (_vao) {
        GL::bindVAO(0);
    } else {
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
    RenderState::StateBlock::restore(0);
}

void MeshCommand::execute()
{
    Pass::settleUnbind();
    glBindBuffer(GL_ARRAY_BUFFER, _vertexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indexBuffer);
    if (_material) {
        if (Technique* technique = _material->getTechnique()) {
            for (Pass* pass : technique->getPasses()) {
                // Unlike batchDraw, each pass is unbound straight after its draw, so this command
                // leaves no unbinding owed.
                pass->bind(_mv, true);
                drawElements();
                pass->unbind();
            }
        }
    } else {
        if (_glProgramState)
            _glProgramState->apply(_mv);
        GL::bindTexture2D(_textureID);
        if (_stateBlock)
            _stateBlock->bind();
        drawElements();
    }
    noteDrawnLines();
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

} // namespace engine
