// engine::TrianglesCommand: indexed triangles of PosColorTexVertex with one texture, blend
// function and program state. The renderer merges consecutive commands of the same material id
// into one draw call, transforming each command's vertices by its model-view matrix on the CPU.
// The command does not own its vertex and index arrays: they must stay valid until the frame has
// been drawn.
#pragma once

#include <GLES2/gl2.h>

#include <cstdint>

#include "renderer/RenderCommand.h"
#include "renderer/RenderTypes.h"

namespace engine {

class GLProgram;
class GLProgramState;

class TrianglesCommand : public RenderCommand {
public:
    struct Triangles {
        PosColorTexVertex* verts = nullptr;
        // Relative to verts.
        unsigned short* indices = nullptr;
        int vertCount = 0;
        int indexCount = 0;
    };

    TrianglesCommand();
    ~TrianglesCommand() override;

    // An index count that is not a multiple of 3 is rounded down to one. The material id is only
    // recomputed when texture, blend, program state or the state's program changed.
    void init(float globalOrder, GLuint textureID, GLProgramState* glProgramState, BlendFunc blendType,
              const Triangles& triangles, const Mat4& mv, uint32_t flags);

    // Binds texture, blend factors and program state for the draw of a merged batch.
    void useMaterial() const;

    // Becomes a copy of `other` (material, order, placement, matrix and batching) that draws
    // `triangles` in place of `other`'s arrays and writes no vertices of its own: the renderer's
    // copy of a command whose arrays it sets aside.
    void copyDrawing(const TrianglesCommand& other, const Triangles& triangles)
    {
        *this = other;
        _triangles = triangles;
        _writesOwnVertices = false;
    }

    uint32_t getMaterialID() const { return _materialID; }
    GLuint getTextureID() const { return _textureID; }
    const Triangles& getTriangles() const { return _triangles; }
    ssize_t getVertexCount() const { return _triangles.vertCount; }
    ssize_t getIndexCount() const { return _triangles.indexCount; }
    const PosColorTexVertex* getVertices() const { return _triangles.verts; }
    const unsigned short* getIndices() const { return _triangles.indices; }
    GLProgramState* getGLProgramState() const { return _glProgramState; }
    BlendFunc getBlendType() const { return _blendType; }
    const Mat4& getModelView() const { return _mv; }
    // Whether the command writes its vertices into the batch itself (a QuadWriterCommand).
    bool writesOwnVertices() const { return _writesOwnVertices; }

protected:
    void generateMaterialID();

    uint32_t _materialID = 0;
    GLuint _textureID = 0;
    GLProgramState* _glProgramState = nullptr;
    GLProgram* _glProgram = nullptr;
    BlendFunc _blendType = BlendFunc::DISABLE;
    bool _writesOwnVertices = false;
    Triangles _triangles;
    Mat4 _mv;
};

} // namespace engine
