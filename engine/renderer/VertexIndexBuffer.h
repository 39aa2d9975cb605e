// engine::VertexBuffer and engine::IndexBuffer: the small GPU buffers of the 3D side, each owning
// one GL buffer object whose storage is allocated at creation and filled by range. GL thread only.
#pragma once

#include <GLES2/gl2.h>

#include "foundation/base/Ref.h"

namespace engine {

class VertexBuffer : public Ref {
public:
    // Autoreleased; null when either count is not positive. The storage holds
    // sizePerVertex x vertexNumber bytes with no data yet.
    static VertexBuffer* create(int sizePerVertex, int vertexNumber, GLenum usage = GL_STATIC_DRAW);

    ~VertexBuffer() override;

    // Writes `count` vertices starting at vertex `begin`: a negative begin becomes 0 and the count
    // is cut at the end of the buffer. False for null data, a count below 1 or a range that starts
    // at or past the end (nothing is written then).
    bool updateVertices(const void* verts, int count, int begin);

    int getSizePerVertex() const { return _sizePerVertex; }
    int getVertexNumber() const { return _vertexNumber; }
    GLuint getVBO() const { return _vbo; }

protected:
    VertexBuffer() = default;
    bool init(int sizePerVertex, int vertexNumber, GLenum usage);

    GLuint _vbo = 0;
    int _sizePerVertex = 0;
    int _vertexNumber = 0;
    GLenum _usage = GL_STATIC_DRAW;
};

class IndexBuffer : public Ref {
public:
    enum class IndexType {
        INDEX_TYPE_SHORT_16 = 0,
        INDEX_TYPE_UINT_32 = 1,
    };

    // Autoreleased; null when the number of indices is not positive.
    static IndexBuffer* create(IndexType type, int number, GLenum usage = GL_STATIC_DRAW);

    ~IndexBuffer() override;

    // The same clamping as VertexBuffer::updateVertices, per index.
    bool updateIndices(const void* indices, int count, int begin);

    IndexType getType() const { return _type; }
    int getSizePerIndex() const { return _type == IndexType::INDEX_TYPE_SHORT_16 ? 2 : 4; }
    int getIndexNumber() const { return _indexNumber; }
    GLuint getVBO() const { return _vbo; }

protected:
    IndexBuffer() = default;
    bool init(IndexType type, int number, GLenum usage);

    GLuint _vbo = 0;
    IndexType _type = IndexType::INDEX_TYPE_SHORT_16;
    int _indexNumber = 0;
    GLenum _usage = GL_STATIC_DRAW;
};

} // namespace engine
