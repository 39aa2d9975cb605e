// Quad commands written by their owners into the frame's vertex data.
#include "renderer/QuadWriterCommand.h"

namespace engine {

QuadWriterCommand::QuadWriterCommand()
{
    _writesOwnVertices = true;
}

QuadWriterCommand::~QuadWriterCommand() = default;

void QuadWriterCommand::init(float globalOrder, GLuint textureID, GLProgramState* glProgramState,
                             const BlendFunc& blendType, WriteQuads write, const void* source,
                             ssize_t quadCount, const Mat4& mv, uint32_t flags)
{
    // The source stands where the vertices would: the renderer reads nothing of it but asks for
    // its first lines ahead of the write, and queues no command of quads without that pointer.
    _write = write;
    _source = source;
    QuadCommand::init(globalOrder, textureID, glProgramState, blendType,
                      static_cast<VertexQuad*>(const_cast<void*>(source)), write && source ? quadCount : 0,
                      mv, flags);
}

bool QuadWriterCommand::takesQuads(ssize_t quadCount)
{
    return quadCount >= 0 && quadCount <= getSharedIndexCapacity() / 6;
}

void QuadWriterCommand::takeQuads(ssize_t quadCount, const Mat4& mv)
{
    if (!_write || !_source)
        return;
    const int indexCount = static_cast<int>(quadCount) * 6;
    if (_indexSize < indexCount)
        reIndex(indexCount);
    _triangles.vertCount = static_cast<int>(quadCount) * 4;
    // As in init: should growing the shared array have failed, nothing rather than past it.
    _triangles.indexCount = _indexSize >= indexCount ? indexCount : 0;
    _mv = mv;
}

} // namespace engine
