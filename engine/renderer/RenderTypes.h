// The small value types that render commands, atlases and the renderer share: blend factors, the
// vertex layout 2D drawing uses (position, colour, texture coordinates; 24 bytes, the layout the
// GPU reads), the four-corner quad made of it, and the 20-byte vertex with a 2D position that
// vector shapes and the progress timer draw with.
#pragma once

#include <GLES2/gl2.h>

#include <cstddef>
#include <type_traits>

#include "foundation/base/Types.h"
#include "foundation/math/Vec2.h"
#include "foundation/math/Vec3.h"

namespace engine {

struct BlendFunc {
    GLenum src;
    GLenum dst;

    // Blending off: GL_ONE, GL_ZERO.
    static const BlendFunc DISABLE;

    // A textured node's blending: GL_ONE for premultiplied colours, GL_SRC_ALPHA for straight ones,
    // over GL_ONE_MINUS_SRC_ALPHA.
    static constexpr BlendFunc forAlpha(bool premultiplied);

    bool operator==(const BlendFunc& other) const { return src == other.src && dst == other.dst; }
    bool operator!=(const BlendFunc& other) const { return !(*this == other); }
};

inline constexpr BlendFunc BlendFunc::DISABLE{GL_ONE, GL_ZERO};

constexpr BlendFunc BlendFunc::forAlpha(bool premultiplied)
{
    return {static_cast<GLenum>(premultiplied ? GL_ONE : GL_SRC_ALPHA), GL_ONE_MINUS_SRC_ALPHA};
}

struct Tex2F {
    float u = 0.0f;
    float v = 0.0f;
};

struct PosColorTexVertex {
    Vec3 vertices;   // bytes 0-11
    Color4B colors;  // bytes 12-15, read as normalised bytes
    Tex2F texCoords; // bytes 16-23
};
static_assert(sizeof(PosColorTexVertex) == 24, "the GPU reads 24-byte vertices");

// Corners in this order are drawn as the triangles (0, 1, 2) and (3, 2, 1).
struct VertexQuad {
    PosColorTexVertex tl;
    PosColorTexVertex bl;
    PosColorTexVertex tr;
    PosColorTexVertex br;
};
static_assert(sizeof(VertexQuad) == 96, "a quad is four vertices in a row");
// Quads are copied with memcpy into the frame's vertex buffer. (They are not trivial types, as
// their members construct to zero: clear them by assignment, not memset.)
static_assert(std::is_trivially_copyable<VertexQuad>::value, "quads are copied bytewise");

// Position, colour, texture coordinates; attribute 0 at byte 0, 1 (normalised bytes) at byte 8,
// 2 at byte 12, stride 20.
struct Vertex2D {
    Vec2 vertices;
    Color4B colors;
    Tex2F texCoords;
};
static_assert(sizeof(Vertex2D) == 20, "the GPU reads 20-byte 2D vertices");
static_assert(offsetof(Vertex2D, colors) == 8 && offsetof(Vertex2D, texCoords) == 12,
              "attribute offsets of the 2D vertex");

} // namespace engine
