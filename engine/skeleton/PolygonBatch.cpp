// skeleton::PolygonBatch: creation with a capacity, adding triangles (growing for one large mesh)
// and the flush that draws them.
#include "skeleton/PolygonBatch.h"

#include <new>

#include "renderer/GLProgram.h"
#include "renderer/GLStateCache.h"
#include "renderer/RenderHost.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"

namespace skeleton {

// Collects triangles that share a texture and draws them together. Each add checks its input,
// flushes first if the texture differs or room runs out, then appends with the indices shifted
// past the vertices already held. Triangles stay undrawn until a flush, so the caller must flush
// after the last add, and the texture, which is not retained, must live until then.
PolygonBatch* PolygonBatch::createWithCapacity(int capacity)
{
    auto* batch = new (std::nothrow) PolygonBatch();
    return engine::autoreleaseOrDelete(batch, batch && batch->initWithCapacity(capacity));
}

bool PolygonBatch::initWithCapacity(int capacity)
{
    if (capacity <= 0 || capacity > kMaxVertices)
        return false;
    _capacity = capacity;
    _vertices.reserve(static_cast<size_t>(capacity));
    // Room for three indices per vertex, the same limit add uses.
    _triangles.reserve(static_cast<size_t>(capacity) * 3);
    return true;
}

bool PolygonBatch::add(engine::Texture2D* texture, const float* vertices, const float* uvs, int verticesCount,
                       const int* triangles, int trianglesCount, const engine::Color4B& color)
{
    // verticesCount counts floats, two to a vertex; trianglesCount counts indices.
    const int count = verticesCount / 2;
    if (count > kMaxVertices || count < 0 || trianglesCount < 0)
        return false;
    // All indices are checked before anything changes, so a refused mesh leaves the batch as it
    // was.
    for (int i = 0; i < trianglesCount; ++i)
        if (triangles[i] < 0 || triangles[i] >= count)
            return false;
    const int held = static_cast<int>(_vertices.size());
    if (texture != _texture || held + count > _capacity ||
        static_cast<long>(_triangles.size()) + trianglesCount > 3L * _capacity) {
        // With capacity 100 and 90 vertices held, 20 more flush first. The old texture must still
        // be set here, as flush draws with it.
        flush();
        _texture = texture;
    }
    // One mesh larger than the batch: the batch grows to hold it whole.
    if (count > _capacity)
        _capacity = count;
    // Taken after the flush, so it is 0 then; held + count stays within 65535, so the shifted
    // index fits GLushort.
    const int base = static_cast<int>(_vertices.size());
    for (int i = 0; i < trianglesCount; ++i)
        _triangles.push_back(static_cast<GLushort>(triangles[i] + base));
    for (int i = 0; i < count; ++i)
        _vertices.push_back({vertices[i * 2], vertices[i * 2 + 1], color.r, color.g, color.b, color.a,
                             uvs[i * 2], uvs[i * 2 + 1]});
    return true;
}

void PolygonBatch::flush()
{
    if (_vertices.empty())
        return;
    engine::GL::bindTexture2D(_texture ? _texture->getName() : 0);
    engine::GL::bindVAO(0);
    // Vertices and indices are read from client memory; with a buffer bound, the pointers would be
    // taken as offsets into it.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    engine::GL::enableVertexAttribs(engine::VERTEX_ATTRIB_FLAG_POS_COLOR_TEX);
    const Vertex* first = _vertices.data();
    glVertexAttribPointer(engine::GLProgram::VERTEX_ATTRIB_POSITION, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          &first->x);
    glVertexAttribPointer(engine::GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE,
                          sizeof(Vertex), &first->r);
    glVertexAttribPointer(engine::GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          &first->u);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(_triangles.size()), GL_UNSIGNED_SHORT,
                   _triangles.data());
    if (engine::RenderHost* host = engine::RenderHost::installed()) {
        if (engine::Renderer* renderer = host->getRenderer()) {
            renderer->addDrawnBatches(1);
            renderer->addDrawnVertices(static_cast<ssize_t>(_vertices.size()));
        }
    }
    _vertices.clear();
    _triangles.clear();
}

} // namespace skeleton
