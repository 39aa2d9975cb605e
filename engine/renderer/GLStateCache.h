// engine::GL: the process-wide cache of the GL bindings the engine changes most often (program,
// blend factors, textures per unit, vertex array object, enabled attribute arrays), plus the
// entry points of GL_OES_vertex_array_object. Every part of the engine changes these bindings
// only through these functions, which skip the GL call when the cached value already matches.
// Whoever changes one of them directly, or loses the GL context, calls invalidateStateCache.
// Main (GL) thread only; valid only while one GL context is current.
#pragma once

#include <GLES2/gl2.h>
#include <cstdint>

namespace engine {

// Bits of GL::enableVertexAttribs for the three arrays 2D drawing uses; bit i is array i.
enum {
    VERTEX_ATTRIB_FLAG_NONE = 0,
    VERTEX_ATTRIB_FLAG_POSITION = 1 << 0,
    VERTEX_ATTRIB_FLAG_COLOR = 1 << 1,
    VERTEX_ATTRIB_FLAG_TEX_COORD = 1 << 2,
    VERTEX_ATTRIB_FLAG_POS_COLOR_TEX =
        (VERTEX_ATTRIB_FLAG_POSITION | VERTEX_ATTRIB_FLAG_COLOR | VERTEX_ATTRIB_FLAG_TEX_COORD),
};

namespace GL {

// Texture units whose bindings are cached; binds on higher units always reach GL.
constexpr int MAX_CACHED_TEXTURE_UNITS = 16;

// Resets the director's matrix stacks and forgets every cached binding, so that the next call of
// each binding function reaches GL.
void invalidateStateCache();
// The same without touching the matrix stacks: for code that changed GL bindings directly in the
// middle of a frame (a script's own GL calls) and has put back what the renderer had.
void forgetCachedBindings();

// GL changed by code outside the engine between two render commands: `restore` runs once,
// before the renderer draws its next queue or command (or at the next runPendingRestore), then is
// dropped.
void setPendingRestore(void (*restore)());
void runPendingRestore();

// The frame's clear left the framebuffer bound then at the far depth (1.0, under the depth range
// 0..1) everywhere. Forgotten by the renderer's first pass, by any other clear of that
// framebuffer and with the cached bindings; while a restore is pending (a script's own GL calls)
// or another framebuffer is bound the depth is not known either. A brush that would write the
// far depth over the bound framebuffer asks first, to leave out a draw that changes nothing.
void noteClearedToFarDepth(GLint framebuffer);
void forgetClearedDepth();
bool boundFramebufferAtFarDepth();

void useProgram(GLuint program);
// Forgets the program when it is the current one, then deletes it.
void deleteProgram(GLuint program);

// GL_ONE, GL_ZERO turns blending off; any other pair turns it on with these factors. Either way
// the render state's default state block is told, so that it keeps shadowing GL.
void blendFunc(GLenum sfactor, GLenum dfactor);

void bindTexture2D(GLuint textureId);
void bindTexture2DN(GLuint textureUnit, GLuint textureId);
void bindTextureN(GLuint textureUnit, GLuint textureId, GLuint textureType = GL_TEXTURE_2D);
// Forgets the texture on every unit that holds it, then deletes it.
void deleteTexture(GLuint textureId);

// Does nothing unless vertex array objects are available (vertexArrayObjectsAvailable).
void bindVAO(GLuint vaoId);
// Binds vertex array 0, then enables exactly the arrays whose bits are set in `flags`.
void enableVertexAttribs(uint32_t flags);

// Called by the director after projection changes; nothing depends on it.
void setProjectionMatrixDirty();

// GL's pixel store alignment (GL_UNPACK_ALIGNMENT or GL_PACK_ALIGNMENT) for the transfers made
// while it lives, GL's default of 4 put back as it ends: what the engine uploads or reads leaves
// no alignment behind for the next transfer, or for a script's draw, to find.
class PixelAlignmentScope {
public:
    static constexpr GLint kDefault = 4;
    PixelAlignmentScope(GLenum which, GLint alignment) : _which(which) { glPixelStorei(which, alignment); }
    ~PixelAlignmentScope() { glPixelStorei(_which, kDefault); }
    PixelAlignmentScope(const PixelAlignmentScope&) = delete;
    PixelAlignmentScope& operator=(const PixelAlignmentScope&) = delete;

private:
    GLenum _which;
};

// ---- [Vertex array objects (GL_OES_vertex_array_object)] ----------------------------------------
// True when the configuration reports the extension, its entry points were found and they are not
// switched off. Code that records vertex arrays asks this, not the configuration, so that the
// path without them can be forced.
bool vertexArrayObjectsAvailable();
// Forces the path without vertex array objects (true) or allows them again (false). Call it
// before objects that record vertex arrays are made.
void setVertexArrayObjectsDisabled(bool disabled);
bool areVertexArrayObjectsDisabled();
// Both do nothing when vertex array objects are not available. Deleting the bound vertex array
// makes the cache forget it, as GL falls back to array 0.
void genVertexArrays(GLsizei count, GLuint* arrays);
void deleteVertexArrays(GLsizei count, const GLuint* arrays);

} // namespace GL
} // namespace engine
