// skeleton::PolygonBatch: gathers textured, coloured triangles of one texture and draws them in
// one GL call with 16-bit indices. A run that would overfill the batch flushes it first; one
// mesh larger than the batch grows it, up to the 65,535 vertices that 16-bit indices reach.
#pragma once

#include <GLES2/gl2.h>

#include <cstdint>
#include <vector>

#include "foundation/base/Ref.h"
#include "foundation/base/Types.h"

namespace engine {
class Texture2D;
}

namespace skeleton {

class PolygonBatch : public engine::Ref {
public:
    // Most vertices one batch (and so one mesh) may hold.
    static constexpr int kMaxVertices = 65535;

    static PolygonBatch* createWithCapacity(int capacity);

    // Appends the triangles (indices into the verticesCount / 2 vertices); false, adding nothing,
    // for more than kMaxVertices vertices or an index outside them.
    bool add(engine::Texture2D* texture, const float* vertices, const float* uvs, int verticesCount,
             const int* triangles, int trianglesCount, const engine::Color4B& color);
    void flush();

    int getCapacity() const { return _capacity; }
    int getVerticesCount() const { return static_cast<int>(_vertices.size()); }

    struct Vertex {
        GLfloat x, y;
        GLubyte r, g, b, a;
        GLfloat u, v;
    };

protected:
    PolygonBatch() = default;
    bool initWithCapacity(int capacity);

private:
    int _capacity = 0;
    std::vector<Vertex> _vertices;
    std::vector<GLushort> _triangles;
    engine::Texture2D* _texture = nullptr; // not retained
};

} // namespace skeleton
