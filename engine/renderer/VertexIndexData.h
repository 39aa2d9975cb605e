// engine::VertexStreamAttribute, engine::VertexData and engine::Primitive: which streams of which
// vertex buffers feed which attribute arrays, and a drawable range of such data with an optional
// index buffer. GL thread only.
#pragma once

#include <GLES2/gl2.h>

#include <map>
#include <utility>

#include "foundation/base/Ref.h"

namespace engine {

class IndexBuffer;
class VertexBuffer;

// One stream within a vertex buffer.
struct VertexStreamAttribute {
    VertexStreamAttribute() = default;
    VertexStreamAttribute(int offset, int semantic, GLenum type, int size)
        : _offset(offset), _semantic(semantic), _type(type), _size(size)
    {
    }
    VertexStreamAttribute(int offset, int semantic, GLenum type, int size, bool normalize)
        : _normalize(normalize), _offset(offset), _semantic(semantic), _type(type), _size(size)
    {
    }

    bool _normalize = false;
    int _offset = 0;   // bytes into the vertex
    int _semantic = 0; // the attribute array it feeds
    GLenum _type = GL_FLOAT;
    int _size = 0; // components
};

class VertexData : public Ref {
public:
    static VertexData* create();

    ~VertexData() override;

    // Retains the buffer; a stream of a semantic that already has one replaces it. False for a
    // null buffer.
    bool setStream(VertexBuffer* buffer, const VertexStreamAttribute& stream);
    // Null when no stream feeds the semantic.
    const VertexStreamAttribute* getStreamAttribute(int semantic) const;
    VertexBuffer* getStreamBuffer(int semantic) const;
    int getVertexStreamCount() const { return static_cast<int>(_vertexStreams.size()); }

    // Enables exactly the arrays of the streams' semantics and points each at its buffer.
    void use();

protected:
    VertexData() = default;

    // Ordered by semantic, the order `use` binds them in.
    std::map<int, std::pair<RefPtr<VertexBuffer>, VertexStreamAttribute>> _vertexStreams;
};

class Primitive : public Ref {
public:
    // Autoreleased; retains both (either may be null; without vertex data nothing is drawn).
    static Primitive* create(VertexData* verts, IndexBuffer* indices, GLenum type);

    ~Primitive() override;

    // Draws [start, start + count) of the vertices, or of the indices when there is an index
    // buffer. The caller has applied program, textures and blending.
    void draw();

    VertexData* getVertexData() const { return _verts; }
    IndexBuffer* getIndexData() const { return _indices; }
    GLenum getPrimitiveType() const { return _type; }
    void setStart(int start) { _start = start; }
    int getStart() const { return _start; }
    void setCount(int count) { _count = count; }
    int getCount() const { return _count; }

protected:
    Primitive() = default;
    bool init(VertexData* verts, IndexBuffer* indices, GLenum type);

    RefPtr<VertexData> _verts;
    RefPtr<IndexBuffer> _indices;
    int _start = 0;
    int _count = 0;
    GLenum _type = GL_TRIANGLES;
};

} // namespace engine
