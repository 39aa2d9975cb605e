// engine::MeshCommand: draws an indexed 3D mesh from its own vertex and index buffers, either
// through the passes of a material or with a program state, texture and state block. The
// renderer shares one setup (vertex array or attribute pointers) among consecutive meshes of one
// material id. Always 3D.
#pragma once

#include <GLES2/gl2.h>
#include <sys/types.h>

#include <cstdint>

#include "foundation/base/Prefetch.h"
#include "foundation/math/Vec4.h"
#include "renderer/RenderCommand.h"
#include "renderer/RenderTypes.h"

#include "renderer/RenderState.h"

namespace engine {

class GLProgramState;
class Material;

class MeshCommand : public RenderCommand {
public:
    MeshCommand();
    ~MeshCommand() override;
    // The vertex array object belongs to this command alone.
    MeshCommand(const MeshCommand&) = delete;
    MeshCommand& operator=(const MeshCommand&) = delete;

    // Nothing is retained: material, buffers and states must live until the frame has been drawn.
    void init(float globalOrder, Material* material, GLuint vertexBuffer, GLuint indexBuffer,
              GLenum primitive, GLenum indexFormat, ssize_t indexCount, const Mat4& mv, uint32_t flags);
    void init(float globalOrder, GLuint textureID, GLProgramState* glProgramState,
              RenderState::StateBlock* stateBlock, GLuint vertexBuffer, GLuint indexBuffer, GLenum primitive,
              GLenum indexFormat, ssize_t indexCount, const Mat4& mv, uint32_t flags);

    void setDisplayColor(const Vec4& color) { _displayColor = color; }
    const Vec4& getDisplayColor() const { return _displayColor; }

    // The mesh code computes the id before queuing: consecutive meshes with equal ids share a
    // setup.
    void genMaterialID(GLuint texID, void* glProgramState, GLuint vertexBuffer, GLuint indexBuffer,
                       BlendFunc blend);
    uint32_t getMaterialID() const { return _materialID; }
    GLuint getVertexArrayObject() const { return _vao; }

    // Batched drawing: preBatchDraw binds the setup, batchDraw draws with this command's state,
    // postBatchDraw unbinds it and puts blend, cull and depth state back to their defaults.
    void preBatchDraw();
    void batchDraw();
    void postBatchDraw();
    // For the renderer's walk of its queues, which prefetches ahead (Prefetch.h): what the last
    // draw of this command read of its material or program state, noted after it.
    void prefetchDrawnLines() const { _drawnLines.prefetch(); }
    // Drawing alone, for commands that skip batching.
    void execute();

protected:
    void buildVAO();
    void releaseVAO();
    // The program state whose attributes feed the vertex array.
    GLProgramState* attributeProgramState() const;
    void drawElements() const;
    // After a draw: notes anew what it read, when the record is due.
    void noteDrawnLines();

    Vec4 _displayColor{1.0f, 1.0f, 1.0f, 1.0f};
    uint32_t _materialID = 0;
    GLuint _vao = 0;
    GLuint _vertexBuffer = 0;
    GLuint _indexBuffer = 0;
    GLenum _primitive = 0;
    GLenum _indexFormat = 0;
    GLsizei _indexCount = 0;
    Mat4 _mv;
    Material* _material = nullptr;
    GLProgramState* _glProgramState = nullptr;
    RenderState::StateBlock* _stateBlock = nullptr;
    GLuint _textureID = 0;
    LineRecord _drawnLines;
};

} // namespace engine
