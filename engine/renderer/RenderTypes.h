// The small value types that render commands, atlases and the renderer share: blend factors, the
// one vertex layout 2D drawing uses (position, colour, texture coordinates; 24 bytes, the layout
// the GPU reads) and the four-corner quad made of it.
#pragma once

#include <GLES2/gl2.h>

#include <type_traits>

#include "foundation/base/Types.h"
#include "foundation/math/Vec3.h"

namespace engine {

struct BlendFunc {
    GLenum src;
    GLenum dst;

    // Blending off: GL_ONE, GL_ZERO.
    static const BlendFunc DISABLE;

    bool operator==(const BlendFunc& other) const { return src == other.src && dst == other.dst; }
    bool operator!=(const BlendFunc& other) const { return !(*this == other); }
};

inline constexpr BlendFunc BlendFunc::DISABLE{GL_ONE, GL_ZERO};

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
// Quads are copied with memcpy into the staging arrays. (They are not trivial types, as their
// members construct to zero: clear them by assignment, not memset.)
static_assert(std::is_trivially_copyable<VertexQuad>::value, "quads are copied bytewise");

} // namespace engine
