// The GL state cache: unsynchronised file-level statics, main (GL) thread only.
#include "renderer/GLStateCache.h"

#include <EGL/egl.h>
#include <GLES2/gl2ext.h>

#include "foundation/base/Configuration.h"
#include "renderer/RenderHost.h"

// The render state's default block shadows GL's blend state.
#include "renderer/RenderState.h"

namespace engine {
namespace GL {

namespace {

// -1 (all bits set) means "unknown", so the first call of each binding always reaches GL.
constexpr GLuint kGLCacheUnknown = static_cast<GLuint>(-1);

GLuint s_glCacheProgram = kGLCacheUnknown;
GLuint s_glCacheTextures[MAX_CACHED_TEXTURE_UNITS] = {
    kGLCacheUnknown, kGLCacheUnknown, kGLCacheUnknown, kGLCacheUnknown, kGLCacheUnknown, kGLCacheUnknown,
    kGLCacheUnknown, kGLCacheUnknown, kGLCacheUnknown, kGLCacheUnknown, kGLCacheUnknown, kGLCacheUnknown,
    kGLCacheUnknown, kGLCacheUnknown, kGLCacheUnknown, kGLCacheUnknown,
};
GLenum s_glCacheBlendSource = kGLCacheUnknown;
GLenum s_glCacheBlendDestination = kGLCacheUnknown;
GLenum s_glCacheActiveUnit = kGLCacheUnknown;
GLuint s_glCacheVertexArray = 0;
uint32_t s_glCacheAttribArrays = 0;
// False after an invalidation: the next enableVertexAttribs then sets every array.
bool s_glCacheAttribArraysKnown = true;

bool s_glCacheVertexArraysDisabled = false;
bool s_glCacheVertexArrayLookupDone = false;
PFNGLGENVERTEXARRAYSOESPROC s_glCacheGenVertexArrays = nullptr;
PFNGLBINDVERTEXARRAYOESPROC s_glCacheBindVertexArray = nullptr;
PFNGLDELETEVERTEXARRAYSOESPROC s_glCacheDeleteVertexArrays = nullptr;

bool glCacheConfigurationHasVertexArrays()
{
    Configuration* configuration = Configuration::getInstance();
    return configuration && configuration->supportsShareableVAO();
}

// The lookup only happens once the extension string has named the extension: EGL hands out a
// dispatch stub for any name, supported or not.
bool glCacheLoadVertexArrayEntryPoints()
{
    if (!s_glCacheVertexArrayLookupDone) {
        s_glCacheVertexArrayLookupDone = true;
        s_glCacheGenVertexArrays =
            reinterpret_cast<PFNGLGENVERTEXARRAYSOESPROC>(eglGetProcAddress("glGenVertexArraysOES"));
        s_glCacheBindVertexArray =
            reinterpret_cast<PFNGLBINDVERTEXARRAYOESPROC>(eglGetProcAddress("glBindVertexArrayOES"));
        s_glCacheDeleteVertexArrays =
            reinterpret_cast<PFNGLDELETEVERTEXARRAYSOESPROC>(eglGetProcAddress("glDeleteVertexArraysOES"));
    }
    return s_glCacheGenVertexArrays && s_glCacheBindVertexArray && s_glCacheDeleteVertexArrays;
}

void glCacheActivateUnit(GLuint textureUnit)
{
    const GLenum unit = GL_TEXTURE0 + textureUnit;
    if (unit != s_glCacheActiveUnit) {
        s_glCacheActiveUnit = unit;
        glActiveTexture(unit);
    }
}

void glCacheMirrorBlending(bool enabled, GLenum sfactor, GLenum dfactor)
{
    using Block = RenderState::StateBlock;
    Block* block = Block::_defaultState;
    if (!block)
        return;
    block->setBlend(enabled);
    if (enabled) {
        block->setBlendSrc(static_cast<RenderState::Blend>(sfactor));
        block->setBlendDst(static_cast<RenderState::Blend>(dfactor));
    }
}

void glCacheSetBlending(GLenum sfactor, GLenum dfactor)
{
    if (sfactor == GL_ONE && dfactor == GL_ZERO) {
        glDisable(GL_BLEND);
        glCacheMirrorBlending(false, sfactor, dfactor);
    } else {
        glEnable(GL_BLEND);
        glBlendFunc(sfactor, dfactor);
        glCacheMirrorBlending(true, sfactor, dfactor);
    }
}

} // namespace

void invalidateStateCache()
{
    if (RenderHost* host = RenderHost::current())
        host->resetMatrixStack();
    forgetCachedBindings();
}

namespace {
void (*s_pendingRestore)() = nullptr;
}

void setPendingRestore(void (*restore)())
{
    s_pendingRestore = restore;
}

namespace {
// The framebuffer the frame's clear left at the far depth, or -1.
GLint s_farDepthFramebuffer = -1;
} // namespace

void noteClearedToFarDepth(GLint framebuffer)
{
    s_farDepthFramebuffer = framebuffer;
}

void forgetClearedDepth()
{
    s_farDepthFramebuffer = -1;
}

bool boundFramebufferAtFarDepth()
{
    if (s_farDepthFramebuffer < 0 || s_pendingRestore)
        return false;
    GLint framebuffer = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
    return framebuffer == s_farDepthFramebuffer;
}

void runPendingRestore()
{
    if (void (*restore)() = s_pendingRestore) {
        s_pendingRestore = nullptr;
        restore();
    }
}

void forgetCachedBindings()
{
    forgetClearedDepth();
    s_glCacheProgram = kGLCacheUnknown;
    for (GLuint& texture : s_glCacheTextures)
        texture = kGLCacheUnknown;
    s_glCacheBlendSource = kGLCacheUnknown;
    s_glCacheBlendDestination = kGLCacheUnknown;
    // A new context starts on unit 0 and a direct glActiveTexture leaves the cache wrong as well;
    // keeping the old unit would make the next bind on that unit land on another one.
    s_glCacheActiveUnit = kGLCacheUnknown;
    // Whoever changed GL directly may have left a vertex array bound or arrays enabled: both are
    // unknown rather than "0", so that the next calls put GL right. A stray enabled array would
    // make draws read through a stale pointer.
    s_glCacheVertexArray = kGLCacheUnknown;
    s_glCacheAttribArrays = 0;
    s_glCacheAttribArraysKnown = false;
}

void useProgram(GLuint program)
{
    if (program != s_glCacheProgram) {
        s_glCacheProgram = program;
        glUseProgram(program);
    }
}

void deleteProgram(GLuint program)
{
    if (program == s_glCacheProgram)
        s_glCacheProgram = kGLCacheUnknown;
    glDeleteProgram(program);
}

void blendFunc(GLenum sfactor, GLenum dfactor)
{
    if (sfactor != s_glCacheBlendSource || dfactor != s_glCacheBlendDestination) {
        s_glCacheBlendSource = sfactor;
        s_glCacheBlendDestination = dfactor;
        glCacheSetBlending(sfactor, dfactor);
    }
}

void bindTexture2D(GLuint textureId)
{
    bindTexture2DN(0, textureId);
}

void bindTexture2DN(GLuint textureUnit, GLuint textureId)
{
    bindTextureN(textureUnit, textureId, GL_TEXTURE_2D);
}

void bindTextureN(GLuint textureUnit, GLuint textureId, GLuint textureType)
{
    // Units past the cached ones (program states hand out sampler units without a limit) are
    // never cached: they always reach GL.
    if (textureUnit >= static_cast<GLuint>(MAX_CACHED_TEXTURE_UNITS)) {
        glCacheActivateUnit(textureUnit);
        glBindTexture(textureType, textureId);
        return;
    }
    if (s_glCacheTextures[textureUnit] != textureId) {
        s_glCacheTextures[textureUnit] = textureId;
        glCacheActivateUnit(textureUnit);
        glBindTexture(textureType, textureId);
    }
}

void deleteTexture(GLuint textureId)
{
    for (GLuint& texture : s_glCacheTextures) {
        if (texture == textureId)
            texture = kGLCacheUnknown;
    }
    glDeleteTextures(1, &textureId);
}

void bindVAO(GLuint vaoId)
{
    if (!vertexArrayObjectsAvailable())
        return;
    if (s_glCacheVertexArray != vaoId) {
        s_glCacheVertexArray = vaoId;
        s_glCacheBindVertexArray(vaoId);
    }
}

void enableVertexAttribs(uint32_t flags)
{
    bindVAO(0);
    const uint32_t changed = s_glCacheAttribArraysKnown ? (flags ^ s_glCacheAttribArrays) : 0xFFFFu;
    s_glCacheAttribArraysKnown = true;
    for (GLuint index = 0; index < 16; ++index) {
        const uint32_t bit = 1u << index;
        if (changed & bit) {
            if (flags & bit)
                glEnableVertexAttribArray(index);
            else
                glDisableVertexAttribArray(index);
        }
    }
    s_glCacheAttribArrays = flags;
}

void setProjectionMatrixDirty() {}

bool vertexArrayObjectsAvailable()
{
    return !s_glCacheVertexArraysDisabled && glCacheConfigurationHasVertexArrays() &&
           glCacheLoadVertexArrayEntryPoints();
}

void setVertexArrayObjectsDisabled(bool disabled)
{
    if (disabled && !s_glCacheVertexArraysDisabled && s_glCacheVertexArray != 0 && s_glCacheBindVertexArray &&
        glCacheConfigurationHasVertexArrays()) {
        // Leave array 0 bound, or the direct buffer and attribute calls of the path without
        // vertex arrays would write into the last one bound.
        s_glCacheBindVertexArray(0);
        s_glCacheVertexArray = 0;
    }
    s_glCacheVertexArraysDisabled = disabled;
}

bool areVertexArrayObjectsDisabled()
{
    return s_glCacheVertexArraysDisabled;
}

void genVertexArrays(GLsizei count, GLuint* arrays)
{
    if (count > 0 && arrays && vertexArrayObjectsAvailable())
        s_glCacheGenVertexArrays(count, arrays);
}

void deleteVertexArrays(GLsizei count, const GLuint* arrays)
{
    if (count <= 0 || !arrays || !glCacheConfigurationHasVertexArrays() ||
        !glCacheLoadVertexArrayEntryPoints())
        return;
    for (GLsizei i = 0; i < count; ++i) {
        if (arrays[i] == s_glCacheVertexArray)
            s_glCacheVertexArray = 0;
    }
    s_glCacheDeleteVertexArrays(count, arrays);
}

} // namespace GL
} // namespace engine

#undef ENGINE_GL_CACHE_MIRRORS_RENDER_STATE
