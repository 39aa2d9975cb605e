// CCES2Renderer: the OpenGL ES 2.0 context of the platform view and the frame buffer it draws
// into. Here the drawable is the SDL window's EGL surface: its colour, depth and stencil buffers
// and its multisample resolve belong to the EGL configuration, so the frame buffer is GL's
// default one (name 0) and no render buffers of the renderer's own are made. The renderer reads
// the backing size from the surface and keeps the formats and sample count it was made with.
// CCESRenderer is the interface the view talks to its renderer through.
#pragma once

#include <GLES2/gl2.h>
#include <SDL.h>

#include <string>

#include "foundation/math/Geometry.h"

namespace engine {

class CCESRenderer {
public:
    virtual ~CCESRenderer() = default;

    // Re-reads the backing size of `window`'s surface; true when the bound frame buffer is
    // complete. The renderer's context must be current on `window`.
    virtual bool resizeFromLayer(SDL_Window* window) = 0;
    virtual SDL_GLContext context() const = 0;
    virtual Size backingSize() const = 0;
    virtual GLuint colorRenderBuffer() const = 0;
    virtual GLuint defaultFrameBuffer() const = 0;
    virtual GLuint msaaFrameBuffer() const = 0;
    virtual GLuint msaaColorBuffer() const = 0;
};

class CCES2Renderer : public CCESRenderer {
public:
    // Creates the context on `window` (whose GL attributes were set before it was made), shared
    // with `sharegroup` when one is given, and makes it current. Null, with one log line, when no
    // OpenGL ES 2.0 (or later) context can be had.
    static CCES2Renderer* initWithDepthFormat(GLuint depthFormat, GLuint pixelFormat,
                                              SDL_GLContext sharegroup, bool multiSampling,
                                              unsigned int requestedSamples, SDL_Window* window);
    // Clears the current context when it is this one, then deletes it.
    ~CCES2Renderer() override;

    bool resizeFromLayer(SDL_Window* window) override;
    SDL_GLContext context() const override { return _context; }
    Size backingSize() const override;

    GLuint colorRenderBuffer() const override { return _colorRenderbuffer; }
    GLuint defaultFrameBuffer() const override { return _defaultFramebuffer; }
    GLuint msaaFrameBuffer() const override { return _msaaFramebuffer; }
    GLuint msaaColorBuffer() const override { return _msaaColorbuffer; }
    GLuint colorRenderbuffer() const { return _colorRenderbuffer; }
    GLuint defaultFramebuffer() const { return _defaultFramebuffer; }
    GLuint msaaFramebuffer() const { return _msaaFramebuffer; }
    GLuint msaaColorbuffer() const { return _msaaColorbuffer; }

    // "<CCES2Renderer = 0000ABCD | size = 640x960>"
    std::string description() const;

    int getBackingWidth() const { return _backingWidth; }
    int getBackingHeight() const { return _backingHeight; }
    // The samples the surface really has: no more than were asked for, and what the EGL
    // configuration granted (llvmpipe grants 4 for any request of 2 or 4).
    unsigned int getSamplesToUse() const { return _samplesToUse; }
    bool isMultiSampling() const { return _multiSampling; }
    GLuint getDepthFormat() const { return _depthFormat; }
    GLuint getPixelFormat() const { return _pixelFormat; }

private:
    CCES2Renderer() = default;
    CCES2Renderer(const CCES2Renderer&) = delete;
    CCES2Renderer& operator=(const CCES2Renderer&) = delete;

    int _backingWidth = 0;
    int _backingHeight = 0;
    unsigned int _samplesToUse = 0;
    bool _multiSampling = false;
    GLuint _depthFormat = 0;
    GLuint _pixelFormat = 0;
    GLuint _defaultFramebuffer = 0;
    GLuint _colorRenderbuffer = 0;
    GLuint _msaaFramebuffer = 0;
    GLuint _msaaColorbuffer = 0;
    SDL_GLContext _context = nullptr;
    SDL_Window* _window = nullptr;
};

// Logs "OpenGL error 0x%04X in <where> <line>" when GL has an error pending; GL errors after
// set-up and resizing are reported and otherwise ignored.
void eaglCheckGLError(const char* where, int line);

} // namespace engine
