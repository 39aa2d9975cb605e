// CCES2Renderer over SDL and EGL: context creation and sharing, the backing size of the EGL
// surface, and teardown.
#include "platform/linux/CCES2Renderer.h"

#include <EGL/egl.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <memory>

#include "foundation/base/Log.h"

namespace engine {

void eaglCheckGLError(const char* where, int line)
{
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR)
        engine::log("OpenGL error 0x%04X in %s %d", static_cast<unsigned int>(error), where, line);
}

namespace {

// A 2.0 request gives a 3.2 context on Mesa: anything from "OpenGL ES 2" up is fine, a desktop
// context (the ES attributes were lost) is not.
bool es2RendererIsES2OrLater()
{
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (!version || std::strncmp(version, "OpenGL ES ", 10) != 0)
        return false;
    return version[10] >= '2' && version[10] <= '9';
}

} // namespace

CCES2Renderer* CCES2Renderer::initWithDepthFormat(GLuint depthFormat, GLuint pixelFormat,
                                                  SDL_GLContext sharegroup, bool multiSampling,
                                                  unsigned int requestedSamples, SDL_Window* window)
{
    if (!window)
        return nullptr;
    std::unique_ptr<CCES2Renderer> renderer(new (std::nothrow) CCES2Renderer());
    if (!renderer)
        return nullptr;
    renderer->_window = window;

    // SDL shares with whatever context is current when the new one is made.
    if (sharegroup && SDL_GL_MakeCurrent(window, sharegroup) == 0)
        SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 1);
    renderer->_context = SDL_GL_CreateContext(window);
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 0);
    ENGINE_FAIL_IF(!renderer->_context, nullptr, "CCES2Renderer: no GL context: %s", SDL_GetError());
    ENGINE_FAIL_IF(SDL_GL_MakeCurrent(window, renderer->_context) != 0 || !es2RendererIsES2OrLater(), nullptr,
                   "CCES2Renderer: the context is not OpenGL ES 2.0 or later");

    renderer->_depthFormat = depthFormat;
    renderer->_pixelFormat = pixelFormat;
    renderer->_multiSampling = multiSampling;

    if (multiSampling) {
        GLint granted = 0;
        glGetIntegerv(GL_SAMPLES, &granted);
        const unsigned int available = granted > 0 ? static_cast<unsigned int>(granted) : 0u;
        renderer->_samplesToUse = available < requestedSamples ? available : requestedSamples;
    }

    eaglCheckGLError("CCES2Renderer::initWithDepthFormat", __LINE__);
    return renderer.release();
}

CCES2Renderer::~CCES2Renderer()
{
    if (_context) {
        if (SDL_GL_GetCurrentContext() == _context)
            SDL_GL_MakeCurrent(_window, nullptr);
        SDL_GL_DeleteContext(_context);
        _context = nullptr;
    }
}

bool CCES2Renderer::resizeFromLayer(SDL_Window* window)
{
    if (!window)
        return false;
    int width = 0;
    int height = 0;
    // The EGL surface is what is drawn into: the offscreen driver keeps its surface at the size
    // the window was made with even when the window is resized, and SDL's drawable size would
    // then be wrong.
    EGLDisplay display = eglGetCurrentDisplay();
    EGLSurface surface = eglGetCurrentSurface(EGL_DRAW);
    EGLint eglWidth = 0;
    EGLint eglHeight = 0;
    if (SDL_GL_GetCurrentContext() == _context && display != EGL_NO_DISPLAY && surface != EGL_NO_SURFACE &&
        eglQuerySurface(display, surface, EGL_WIDTH, &eglWidth) &&
        eglQuerySurface(display, surface, EGL_HEIGHT, &eglHeight)) {
        width = eglWidth;
        height = eglHeight;
    } else {
        SDL_GL_GetDrawableSize(window, &width, &height);
    }
    _backingWidth = width;
    _backingHeight = height;

    eaglCheckGLError("CCES2Renderer::resizeFromLayer", __LINE__);
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

Size CCES2Renderer::backingSize() const
{
    return Size(static_cast<float>(_backingWidth), static_cast<float>(_backingHeight));
}

std::string CCES2Renderer::description() const
{
    char text[96];
    std::snprintf(text, sizeof text, "<CCES2Renderer = %08X | size = %ix%i>",
                  static_cast<unsigned int>(reinterpret_cast<uintptr_t>(this)), _backingWidth,
                  _backingHeight);
    return text;
}

} // namespace engine
