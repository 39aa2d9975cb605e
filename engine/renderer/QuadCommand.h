// engine::QuadCommand: a triangles command over an array of VertexQuad. All quad commands share
// one class-wide array of 16-bit quad indices, grown to the largest quad count seen; vertex
// numbers must stay below 65,536, so one command holds at most 16,384 quads (a larger count
// draws nothing).
#pragma once

#include <sys/types.h>

#include "renderer/TrianglesCommand.h"

namespace engine {

class QuadCommand : public TrianglesCommand {
public:
    QuadCommand();
    ~QuadCommand() override;

    // `quads` must stay valid until the frame has been drawn.
    void init(float globalOrder, GLuint textureID, GLProgramState* glProgramState, const BlendFunc& blendType,
              VertexQuad* quads, ssize_t quadCount, const Mat4& mv, uint32_t flags);

    // Entries in the shared index array (-1 before the first quad command): room for the 16,384
    // quads 16-bit indices can reach. getIndices points at the array itself, which never moves.
    static int getSharedIndexCapacity();
    // The shared index array (null before the first quad command).
    static const unsigned short* getSharedIndices();

protected:
    // Makes the shared array on first use; records indexCount when the array holds that many.
    void reIndex(int indexCount);

    int _indexSize = -1;
};

} // namespace engine
