// engine::QuadWriterCommand: a quad command whose owner writes its quads itself, transformed by
// the command's model-view matrix, straight into the frame's vertex data as the renderer fills the
// batch, rather than handing the renderer an array of quads to copy: quads made anew each frame
// (text whose string changes) are then written once. It batches and draws as any quad command
// does (the shared quad indices, merged by material with the commands around it).
//
// The source and what it points to must stay valid and unchanged until the frame has been drawn.
#pragma once

#include <sys/types.h>

#include "foundation/math/Mat4.h"
#include "renderer/QuadCommand.h"

namespace engine {

class QuadWriterCommand : public QuadCommand {
public:
    // Writes the `quadCount` quads `source` describes, transformed by `modelView`, to `out`.
    using WriteQuads = void (*)(const void* source, ssize_t quadCount, const Mat4& modelView,
                                VertexQuad* out);

    QuadWriterCommand();
    ~QuadWriterCommand() override;

    // A quad count past what a quad command holds describes nothing, as for QuadCommand::init.
    void init(float globalOrder, GLuint textureID, GLProgramState* glProgramState, const BlendFunc& blendType,
              WriteQuads write, const void* source, ssize_t quadCount, const Mat4& mv, uint32_t flags);

    // Whether the command can describe `quadCount` quads of its source (the most a quad command
    // holds).
    static bool takesQuads(ssize_t quadCount)
    {
        return quadCount >= 0 && quadCount <= getSharedIndexCapacity() / 6;
    }
    // Describes `quadCount` quads of its source from now on, drawn with `mv`: for an owner that
    // adds quads to a command it queued. Its material stays.
    void takeQuads(ssize_t quadCount, const Mat4& mv)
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

    // Writes the command's quads to `out` (room for getVertexCount() vertices); a command made
    // without a writer or a source has none.
    void writeQuads(PosColorTexVertex* out) const
    {
        if (_write && _source)
            _write(_source, getVertexCount() / 4, getModelView(), reinterpret_cast<VertexQuad*>(out));
    }

    // Whether `write` is the command's writer.
    bool writesWith(WriteQuads write) const { return _write == write; }
    // Becomes a copy of `other` (material, order, placement, matrix, batching and quad count) that
    // writes its quads with `write` from `source`: the renderer's copy of a command whose quads it
    // has written out.
    void copyWriting(const QuadWriterCommand& other, WriteQuads write, const void* source)
    {
        *this = other;
        _write = write;
        _source = source;
        _triangles.verts = static_cast<PosColorTexVertex*>(const_cast<void*>(source));
    }

private:
    WriteQuads _write = nullptr;
    const void* _source = nullptr;
};

} // namespace engine
