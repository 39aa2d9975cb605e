// VertexBuffer and IndexBuffer: creation, ranged uploads and deletion of their GL buffers.
#include "renderer/VertexIndexBuffer.h"

#include <cstdint>
#include <limits>
#include <new>

#include "renderer/GLStateCache.h"

namespace engine {

namespace {

// Clamps [begin, begin + count) to [0, capacity); false when nothing is left to write.
bool vertexIndexClampRange(int capacity, int& begin, int& count)
{
    // A zero or negative count is refused before begin is moved, so a true result means at least
    // one element is left to write.
    if (count < 1)
        return false;
    if (begin < 0)
        begin = 0;
    if (begin >= capacity)
        return false;
    // Comparing with capacity - begin, not begin + count with capacity, cannot overflow, as begin
    // is in [0, capacity) by now. With capacity 10, begin 7 and count 5 the count becomes 3.
    if (count > capacity - begin)
        count = capacity - begin;
    return true;
}

// Element counts whose byte size GL cannot address are refused rather than wrapped.
bool vertexIndexByteSizeFits(int elementSize, int elementCount)
{
    // The product is taken in 64 bits, because 65536 x 32768 is already one more than a 32-bit int
    // holds. The second limit keeps the cap at 2147483647 bytes where GLsizeiptr is 64 bits wide.
    return static_cast<int64_t>(elementSize) * elementCount <= std::numeric_limits<GLsizeiptr>::max() &&
           static_cast<int64_t>(elementSize) * elementCount <= std::numeric_limits<int32_t>::max();
}

} // namespace

// ---- [VERTEX BUFFER] ----------------------------------------------------------------------------

VertexBuffer* VertexBuffer::create(int sizePerVertex, int vertexNumber, GLenum usage)
{
    VertexBuffer* buffer = new (std::nothrow) VertexBuffer();
    // The && keeps init from being called on the null that a nothrow new gives when memory runs
    // out.
    return autoreleaseOrDelete(buffer, buffer && buffer->init(sizePerVertex, vertexNumber, usage));
}

bool VertexBuffer::init(int sizePerVertex, int vertexNumber, GLenum usage)
{
    // Refused before any GL call, so a failed init leaves _vbo at 0 and the destructor has nothing
    // to delete.
    if (sizePerVertex <= 0 || vertexNumber <= 0 || !vertexIndexByteSizeFits(sizePerVertex, vertexNumber))
        return false;
    _sizePerVertex = sizePerVertex;
    _vertexNumber = vertexNumber;
    _usage = usage;

    glGenBuffers(1, &_vbo);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    // Null data reserves the storage without filling it. updateVertices can only write inside this
    // size, since glBufferSubData never grows a buffer.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizePerVertex) * vertexNumber, nullptr, usage);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return true;
}

VertexBuffer::~VertexBuffer()
{
    if (_vbo && glIsBuffer(_vbo))
        glDeleteBuffers(1, &_vbo);
    _vbo = 0;
}

bool VertexBuffer::updateVertices(const void* verts, int count, int begin)
{
    if (!verts || !vertexIndexClampRange(_vertexNumber, begin, count))
        return false;
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    // begin is widened before the multiplication. Vertex 3 of a 24-byte layout starts at byte 72.
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(begin) * _sizePerVertex,
                    static_cast<GLsizeiptr>(count) * _sizePerVertex, verts);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return true;
}

// ---- [INDEX BUFFER] -----------------------------------------------------------------------------

IndexBuffer* IndexBuffer::create(IndexType type, int number, GLenum usage)
{
    IndexBuffer* buffer = new (std::nothrow) IndexBuffer();
    return autoreleaseOrDelete(buffer, buffer && buffer->init(type, number, usage));
}

bool IndexBuffer::init(IndexType type, int number, GLenum usage)
{
    // Set before the size check, because getSizePerIndex reads _type; otherwise 32-bit indices
    // would be measured at the default 2 bytes each.
    _type = type;
    if (number <= 0 || !vertexIndexByteSizeFits(getSizePerIndex(), number))
        return false;
    _indexNumber = number;
    _usage = usage;

    // The element binding belongs to the bound vertex array; leave other arrays untouched.
    GL::bindVAO(0);
    glGenBuffers(1, &_vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _vbo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(getSizePerIndex()) * number, nullptr,
                 usage);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    return true;
}

IndexBuffer::~IndexBuffer()
{
    if (_vbo && glIsBuffer(_vbo))
        glDeleteBuffers(1, &_vbo);
    _vbo = 0;
}

bool IndexBuffer::updateIndices(const void* indices, int count, int begin)
{
    if (!indices || !vertexIndexClampRange(_indexNumber, begin, count))
        return false;
    // The element binds below would otherwise replace, and then clear, the index buffer recorded
    // in whichever vertex array is bound.
    GL::bindVAO(0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _vbo);
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLintptr>(begin) * getSizePerIndex(),
                    static_cast<GLsizeiptr>(count) * getSizePerIndex(), indices);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    return true;
}

} // namespace engine
