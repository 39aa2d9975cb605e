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

} // namespace engine
