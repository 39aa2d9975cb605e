// Quad commands and the shared quad index array.
#include "renderer/QuadCommand.h"

#include <new>

namespace engine {

namespace {

constexpr ssize_t kQuadCommandMaxQuads = 65536 / 4;

// Made once at the size of the largest command 16-bit indices can describe (192 KB) and kept for
// the process: commands queued earlier in a frame point into it, so it can never be replaced by
// a larger one under them.
unsigned short* s_quadCommandIndices = nullptr;
int s_quadCommandIndexCapacity = -1;

} // namespace

QuadCommand::QuadCommand() = default;

QuadCommand::~QuadCommand() = default;

int QuadCommand::getSharedIndexCapacity()
{
    return s_quadCommandIndexCapacity;
}

const unsigned short* QuadCommand::getSharedIndices()
{
    return s_quadCommandIndices;
}

void QuadCommand::reIndex(int indexCount)
{
    if (!s_quadCommandIndices) {
        const int capacity = static_cast<int>(kQuadCommandMaxQuads) * 6;
        s_quadCommandIndices = new (std::nothrow) unsigned short[static_cast<size_t>(capacity)];
        if (!s_quadCommandIndices)
            return; // tried again by the next command
        for (int q = 0; q < static_cast<int>(kQuadCommandMaxQuads); ++q) {
            unsigned short* entry = s_quadCommandIndices + q * 6;
            const auto base = static_cast<unsigned short>(q * 4);
            entry[0] = base;
            entry[1] = static_cast<unsigned short>(base + 1);
            entry[2] = static_cast<unsigned short>(base + 2);
            entry[3] = static_cast<unsigned short>(base + 3);
            entry[4] = static_cast<unsigned short>(base + 2);
            entry[5] = static_cast<unsigned short>(base + 1);
        }
        s_quadCommandIndexCapacity = capacity;
    }
    if (indexCount <= s_quadCommandIndexCapacity)
        _indexSize = indexCount;
}

void QuadCommand::init(float globalOrder, GLuint textureID, GLProgramState* glProgramState,
                       const BlendFunc& blendType, VertexQuad* quads, ssize_t quadCount, const Mat4& mv,
                       uint32_t flags)
{
    // Past 16,384 quads the 16-bit indices cannot reach the vertices: such a command (or a
    // negative count) describes nothing that can be drawn, and must not grow the shared array.
    if (quadCount < 0 || quadCount > kQuadCommandMaxQuads)
        quadCount = 0;
    const int indexCount = static_cast<int>(quadCount) * 6;
    if (_indexSize < indexCount)
        reIndex(indexCount);

    Triangles triangles;
    triangles.verts = reinterpret_cast<PosColorTexVertex*>(quads);
    triangles.vertCount = static_cast<int>(quadCount) * 4;
    triangles.indices = s_quadCommandIndices;
    // Should growing the shared array have failed, draw nothing rather than read past it.
    triangles.indexCount = _indexSize >= indexCount ? indexCount : 0;
    TrianglesCommand::init(globalOrder, textureID, glProgramState, blendType, triangles, mv, flags);
}

} // namespace engine
