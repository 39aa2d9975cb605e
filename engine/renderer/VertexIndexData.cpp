// VertexData and Primitive: binding vertex streams to attribute arrays and drawing ranges.
#include "renderer/VertexIndexData.h"

#include <cstdint>
#include <new>

#include "renderer/GLStateCache.h"
#include "renderer/VertexIndexBuffer.h"

namespace engine {

// ---- [VERTEX DATA] ------------------------------------------------------------------------------

VertexData* VertexData::create()
{
    VertexData* data = new (std::nothrow) VertexData();
    if (data)
        data->autorelease();
    return data;
}

VertexData::~VertexData() = default;

bool VertexData::setStream(VertexBuffer* buffer, const VertexStreamAttribute& stream)
{
    if (!buffer)
        return false;
    // Finds or creates the entry, so a repeated semantic overwrites both halves. The map key and
    // the stored _semantic stay equal, which use relies on: it builds the flags from the key and
    // the array index from the attribute.
    auto& entry = _vertexStreams[stream._semantic];
    entry.first = buffer;
    entry.second = stream;
    return true;
}

const VertexStreamAttribute* VertexData::getStreamAttribute(int semantic) const
{
    auto it = _vertexStreams.find(semantic);
    // Points into the map entry. Adding other semantics does not move it, but setting this
    // semantic again changes what it points to.
    return it != _vertexStreams.end() ? &it->second.second : nullptr;
}

VertexBuffer* VertexData::getStreamBuffer(int semantic) const
{
    auto it = _vertexStreams.find(semantic);
    return it != _vertexStreams.end() ? it->second.first.get() : nullptr;
}

void VertexData::use()
{
    uint32_t flags = 0;
    for (const auto& stream : _vertexStreams) {
        // Shifting a 32-bit value by a negative amount or by 32 and more is undefined, so such
        // semantics get no flag. Semantics 0 and 2 give flags 5.
        if (stream.first >= 0 && stream.first < 32)
            flags |= 1u << stream.first;
    }
    GL::enableVertexAttribs(flags);

    const VertexBuffer* lastBuffer = nullptr;
    for (const auto& stream : _vertexStreams) {
        const VertexBuffer* buffer = stream.second.first;
        const VertexStreamAttribute& attribute = stream.second.second;
        // glVertexAttribPointer records the buffer bound at the time of the call, so the bind must
        // come first. Only neighbouring semantics share a bind: buffers A, A, B take two binds, A,
        // B, A take three.
        if (buffer != lastBuffer) {
            glBindBuffer(GL_ARRAY_BUFFER, buffer->getVBO());
            lastBuffer = buffer;
        }
        // With a buffer bound, the last argument is a byte offset and not an address. The stride
        // is the whole vertex, so interleaved attributes step together.
        glVertexAttribPointer(static_cast<GLuint>(attribute._semantic), attribute._size, attribute._type,
                              attribute._normalize ? GL_TRUE : GL_FALSE, buffer->getSizePerVertex(),
                              reinterpret_cast<GLvoid*>(static_cast<intptr_t>(attribute._offset)));
    }
}

// ---- [PRIMITIVE] --------------------------------------------------------------------------------

Primitive* Primitive::create(VertexData* verts, IndexBuffer* indices, GLenum type)
{
    Primitive* primitive = new (std::nothrow) Primitive();
    return autoreleaseOrDelete(primitive, primitive && primitive->init(verts, indices, type));
}

bool Primitive::init(VertexData* verts, IndexBuffer* indices, GLenum type)
{
    _verts = verts;
    _indices = indices;
    _type = type;
    return true;
}

Primitive::~Primitive() = default;

void Primitive::draw()
{
    if (!_verts)
        return;
    _verts->use();
    if (_indices) {
        // OpenGL ES 2.0 draws GL_UNSIGNED_INT indices only with the OES_element_index_uint
        // extension.
        const GLenum indexType = _indices->getType() == IndexBuffer::IndexType::INDEX_TYPE_SHORT_16
                                     ? GL_UNSIGNED_SHORT
                                     : GL_UNSIGNED_INT;
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indices->getVBO());
        // _start counts indices while GL wants bytes: start 6 is byte 12 with 16-bit indices and
        // byte 24 with 32-bit ones.
        glDrawElements(
            _type, _count, indexType,
            reinterpret_cast<GLvoid*>(static_cast<intptr_t>(_start) * _indices->getSizePerIndex()));
    } else {
        glDrawArrays(_type, _start, _count);
    }
    // A buffer left bound would make later client-memory pointers be read as offsets. The
    // attribute arrays keep the buffers they recorded.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

} // namespace engine
