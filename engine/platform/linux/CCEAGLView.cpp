// CCEAGLView over SDL 2 and EGL: window and context creation with the requested formats and the
// multisampling fallback, layout, presenting, touch forwarding in pixels, and the screen's list
// of views.
//
// Sections: [SCREEN] [CREATION] [SURFACE] [GEOMETRY] [RESPONDER] [TOUCHES]
#include "platform/linux/CCEAGLView.h"

#include <EGL/egl.h>
#include <GLES2/gl2ext.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "foundation/base/Log.h"
#include "platform/FrameLoop.h"
#include "platform/GLContext.h"
#include "platform/GLView.h"
#include "platform/linux/CCES2Renderer.h"

namespace engine {

// ---- [SCREEN] -----------------------------------------------------------------------------------

namespace {

// The views on screen, each retained by the screen.
std::vector<CCEAGLView*> eaglViewsOnScreen;
float eaglMainScreenScale = 1.0f;
// SDL wants its video calls from the thread that started it; that thread is the main thread.
std::thread::id eaglMainThread;
bool eaglMainThreadKnown = false;

bool eaglHasExtension(const char* name)
{
    return extensionListHas(reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)), name);
}

bool eaglInitVideo()
{
    // Without any display the offscreen driver is the one that works; choosing it here also
    // keeps SDL from probing Wayland, which complains on stderr when XDG_RUNTIME_DIR is unset.
    if (!std::getenv("SDL_VIDEODRIVER") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    // On X11 the context must come through EGL: through GLX there is no EGL display to ask for
    // the surface, and no swap interval.
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    // Touches arrive as touches and the mouse as the mouse; no synthesised copies of either.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    ENGINE_FAIL_IF(SDL_InitSubSystem(SDL_INIT_VIDEO) != 0, false, "CCEAGLView: no video: %s", SDL_GetError());
    if (!eaglMainThreadKnown) {
        eaglMainThread = std::this_thread::get_id();
        eaglMainThreadKnown = true;
        // SDL starts with text input on; the keyboard stays down until a view becomes first
        // responder.
        SDL_StopTextInput();
    }
    return true;
}

// Bit counts of the requested formats; unknown depth formats get a 16-bit buffer, the smallest
// a depth format names.
void eaglApplyAttributes(const std::string& pixelFormat, GLuint depthFormat, bool multisampling,
                         unsigned int samples)
{
    SDL_GL_ResetAttributes();
    // Without these three the driver hands out a desktop GL context.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    const bool rgb565 = pixelFormat == CCEAGLView::kEAGLColorFormatRGB565;
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, rgb565 ? 5 : 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, rgb565 ? 6 : 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, rgb565 ? 5 : 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, rgb565 ? 0 : 8);
    int depthBits = 16;
    int stencilBits = 0;
    switch (depthFormat) {
    case 0:
        depthBits = 0;
        break;
    case GL_DEPTH24_STENCIL8_OES:
        depthBits = 24;
        stencilBits = 8;
        break;
    case GL_DEPTH_COMPONENT24_OES:
        depthBits = 24;
        break;
    default:
        break;
    }
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, depthBits);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, stencilBits);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    const bool msaa = multisampling && samples > 0;
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, msaa ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, msaa ? static_cast<int>(samples) : 0);
}

int eaglWindowSide(float points)
{
    const float pixels = points * eaglMainScreenScale;
    if (!std::isfinite(pixels) || pixels < 1.0f)
        return 1;
    // Far beyond any GL surface limit; keeps the conversion defined.
    return pixels > 16384.0f ? 16384 : static_cast<int>(pixels);
}

} // namespace

CCEAGLView* CCEAGLView::viewForWindowID(uint32_t windowID)
{
    for (CCEAGLView* view : eaglViewsOnScreen)
        if (view->getWindowID() == windowID)
            return view;
    return nullptr;
}

const std::vector<CCEAGLView*>& CCEAGLView::getViewsOnScreen()
{
    return eaglViewsOnScreen;
}

void CCEAGLView::setMainScreenScale(float scale)
{
    if (std::isfinite(scale) && scale > 0.0f)
        eaglMainScreenScale = scale;
}

float CCEAGLView::getMainScreenScale()
{
    return eaglMainScreenScale;
}

void CCEAGLView::removeFromSuperview()
{
    if (!_heldWhileOnScreen)
        return;
    eaglViewsOnScreen.erase(std::remove(eaglViewsOnScreen.begin(), eaglViewsOnScreen.end(), this),
                            eaglViewsOnScreen.end());
    _heldWhileOnScreen.reset();
}

// ---- [CREATION] ---------------------------------------------------------------------------------

CCEAGLView* CCEAGLView::viewWithFrame(const Rect& frame)
{
    return viewWithFrame(frame, kEAGLColorFormatRGB565, 0, false, nullptr, false, 0);
}

CCEAGLView* CCEAGLView::viewWithFrame(const Rect& frame, const std::string& format)
{
    return viewWithFrame(frame, format, 0, false, nullptr, false, 0);
}

CCEAGLView* CCEAGLView::viewWithFrame(const Rect& frame, const std::string& format, GLuint depth)
{
    return viewWithFrame(frame, format, depth, false, nullptr, false, 0);
}

CCEAGLView* CCEAGLView::viewWithFrame(const Rect& frame, const std::string& format, GLuint depth,
                                      bool retained, SDL_GLContext sharegroup, bool multisampling,
                                      unsigned int samples)
{
    CCEAGLView* view = new (std::nothrow) CCEAGLView();
    return autoreleaseOrRelease(view, view && view->initWithFrame(frame, format, depth, retained, sharegroup,
                                                                  multisampling, samples));
}

bool CCEAGLView::initWithFrame(const Rect& frame, const std::string& format, GLuint depth, bool retained,
                               SDL_GLContext sharegroup, bool multisampling, unsigned int samples)
{
    _frame = frame;
    _bounds = Rect(0.0f, 0.0f, frame.size.width, frame.size.height);
    _pixelformat = format;
    _depthFormat = depth;
    _multiSampling = multisampling;
    _requestedSamples = samples;
    _preserveBackbuffer = retained;
    _contentScaleFactor = eaglMainScreenScale;

    if (!setupSurfaceWithSharegroup(sharegroup))
        return false;

    _heldWhileOnScreen = this;
    eaglViewsOnScreen.push_back(this);
    return true;
}

CCEAGLView::~CCEAGLView()
{
    if (_heldWhileOnScreen)
        eaglViewsOnScreen.erase(std::remove(eaglViewsOnScreen.begin(), eaglViewsOnScreen.end(), this),
                                eaglViewsOnScreen.end());
    _renderer.reset();
    _context = nullptr;
    _frameFences.forget();
    if (_window)
        SDL_DestroyWindow(_window);
    _window = nullptr;
    if (_videoInitialised)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool CCEAGLView::createWindow()
{
    if (!eaglInitVideo())
        return false;
    _videoInitialised = true;

    const int width = eaglWindowSide(_frame.size.width);
    const int height = eaglWindowSide(_frame.size.height);
    const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN;

    eaglApplyAttributes(_pixelformat, _depthFormat, _multiSampling, _requestedSamples);
    _window = SDL_CreateWindow("", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!_window && _multiSampling && _requestedSamples > 0) {
        // No EGL configuration has that many samples (llvmpipe stops at 4): go without.
        engine::log("CCEAGLView: no surface with %u samples (%s); multisampling is off", _requestedSamples,
                    SDL_GetError());
        _multiSampling = false;
        eaglApplyAttributes(_pixelformat, _depthFormat, false, 0);
        _window = SDL_CreateWindow("", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    }
    ENGINE_FAIL_IF(!_window, false, "CCEAGLView: no window: %s", SDL_GetError());
    return true;
}

// ---- [SURFACE] ----------------------------------------------------------------------------------

bool CCEAGLView::setupSurfaceWithSharegroup(SDL_GLContext sharegroup)
{
    if (!_window && !createWindow())
        return false;

    CCES2Renderer* renderer =
        CCES2Renderer::initWithDepthFormat(_depthFormat, convertPixelFormat(_pixelformat), sharegroup,
                                           _multiSampling, _requestedSamples, _window);
    if (!renderer) {
        // Fatal on a phone; here the view fails to build and the caller sees null.
        engine::log("OpenGL ES 2.O is required.");
        return false;
    }
    _renderer.reset(renderer);
    _context = renderer->context();
    if (_multiSampling && renderer->getSamplesToUse() == 0)
        _multiSampling = false;

    // Looked up in the extension string: the entry point exists (as a stub) either way.
    _discardFramebufferSupported = eaglHasExtension("GL_EXT_discard_framebuffer");

    if (_preserveBackbuffer) {
        EGLDisplay display = eglGetCurrentDisplay();
        EGLSurface surface = eglGetCurrentSurface(EGL_DRAW);
        if (display == EGL_NO_DISPLAY || surface == EGL_NO_SURFACE ||
            !eglSurfaceAttrib(display, surface, EGL_SWAP_BEHAVIOR, EGL_BUFFER_PRESERVED))
            engine::log("CCEAGLView: the surface cannot keep its contents after presenting");
    }

    readBackingSize();
    eaglCheckGLError("CCEAGLView::setupSurfaceWithSharegroup", __LINE__);
    return true;
}

void CCEAGLView::readBackingSize()
{
    if (!_renderer)
        return;
    _renderer->resizeFromLayer(_window);
    _size = _renderer->backingSize();
}

bool CCEAGLView::makeCurrent()
{
    return _window && _context && SDL_GL_MakeCurrent(_window, _context) == 0;
}

void CCEAGLView::layoutSubviews()
{
    if (!_renderer)
        return;
    int windowW = 0;
    int windowH = 0;
    SDL_GetWindowSize(_window, &windowW, &windowH);
    // The window was made at points x the screen scale; the same ratio brings it back to points.
    _bounds.size = Size(static_cast<float>(windowW) / eaglMainScreenScale,
                        static_cast<float>(windowH) / eaglMainScreenScale);
    makeCurrent();
    readBackingSize();
    if (eaglMainThreadKnown && std::this_thread::get_id() == eaglMainThread)
        if (FrameLoop* loop = FrameLoop::current())
            loop->drawScene();
}

void CCEAGLView::swapBuffers()
{
    if (!_window)
        return;
    // The surface resolves its own samples when it is swapped, so colour must survive; only the
    // depth (and stencil) contents are of no further use.
    if (_discardFramebufferSupported && _depthFormat != 0) {
        static auto discard = reinterpret_cast<PFNGLDISCARDFRAMEBUFFEREXTPROC>(
            SDL_GL_GetProcAddress("glDiscardFramebufferEXT"));
        if (discard) {
            const GLenum attachments[] = {GL_DEPTH_EXT};
            discard(GL_FRAMEBUFFER, 1, attachments);
        }
    }
    SDL_GL_SwapWindow(_window);
    _frameFences.framePresented();
}

// ---- [GEOMETRY] ---------------------------------------------------------------------------------

int CCEAGLView::getWidth() const
{
    return static_cast<int>(static_cast<float>(static_cast<int>(_bounds.size.width)) * _contentScaleFactor);
}

int CCEAGLView::getHeight() const
{
    return static_cast<int>(static_cast<float>(static_cast<int>(_bounds.size.height)) * _contentScaleFactor);
}

GLenum CCEAGLView::convertPixelFormat(const std::string& pixelFormat)
{
    return pixelFormat == kEAGLColorFormatRGB565 ? GL_RGB565 : GL_RGBA8_OES;
}

Vec2 CCEAGLView::convertPointFromViewToSurface(const Vec2& point) const
{
    return Vec2((point.x - _bounds.origin.x) / _bounds.size.width * _size.width,
                (point.y - _bounds.origin.y) / _bounds.size.height * _size.height);
}

Rect CCEAGLView::convertRectFromViewToSurface(const Rect& rect) const
{
    const Vec2 origin = convertPointFromViewToSurface(rect.origin);
    return Rect(origin, Size(rect.size.width / _bounds.size.width * _size.width,
                             rect.size.height / _bounds.size.height * _size.height));
}

void CCEAGLView::setContentScaleFactor(float factor)
{
    if (std::isfinite(factor) && factor > 0.0f)
        _contentScaleFactor = factor;
}

uint32_t CCEAGLView::getWindowID() const
{
    return _window ? SDL_GetWindowID(_window) : 0;
}

// ---- [RESPONDER] --------------------------------------------------------------------------------

bool CCEAGLView::becomeFirstResponder()
{
    if (!_firstResponder) {
        _firstResponder = true;
        SDL_StartTextInput();
    }
    return true;
}

bool CCEAGLView::resignFirstResponder()
{
    if (_firstResponder) {
        _firstResponder = false;
        SDL_StopTextInput();
    }
    return true;
}

// ---- [TOUCHES] ----------------------------------------------------------------------------------

void CCEAGLView::touchesBegan(const std::vector<PlatformTouch>& touches)
{
    forwardTouches(TouchPhase::Began, touches);
}

void CCEAGLView::touchesMoved(const std::vector<PlatformTouch>& touches)
{
    forwardTouches(TouchPhase::Moved, touches);
}

void CCEAGLView::touchesEnded(const std::vector<PlatformTouch>& touches)
{
    forwardTouches(TouchPhase::Ended, touches);
}

void CCEAGLView::touchesCancelled(const std::vector<PlatformTouch>& touches)
{
    forwardTouches(TouchPhase::Cancelled, touches);
}

void CCEAGLView::forwardTouches(TouchPhase phase, const std::vector<PlatformTouch>& touches)
{
    int32_t ids[MAX_TOUCHES_PER_CALL] = {};
    float xs[MAX_TOUCHES_PER_CALL] = {};
    float ys[MAX_TOUCHES_PER_CALL] = {};
    float forces[MAX_TOUCHES_PER_CALL] = {};
    float maxForces[MAX_TOUCHES_PER_CALL] = {};
    int count = 0;

    for (const PlatformTouch& touch : touches) {
        if (count == MAX_TOUCHES_PER_CALL)
            break;
        auto tracked = std::find(_trackedTouches.begin(), _trackedTouches.end(), touch.id);
        if (phase == TouchPhase::Began) {
            if (tracked != _trackedTouches.end())
                continue;
            // With multiple touch off the first finger down has the view to itself until it
            // lifts; the others are never seen, before or after.
            if (!_multipleTouchEnabled && !_trackedTouches.empty())
                continue;
            _trackedTouches.push_back(touch.id);
        } else {
            if (tracked == _trackedTouches.end())
                continue;
            if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled)
                _trackedTouches.erase(tracked);
        }
        ids[count] = touch.id;
        xs[count] = touch.locationInView.x * _contentScaleFactor;
        ys[count] = touch.locationInView.y * _contentScaleFactor;
        forces[count] = touch.force;
        maxForces[count] = touch.maximumPossibleForce;
        ++count;
    }
    if (count == 0)
        return;

    FrameLoop* loop = FrameLoop::current();
    GLView* glview = loop ? loop->getOpenGLView() : nullptr;
    if (!glview)
        return;
    switch (phase) {
    case TouchPhase::Began:
        glview->handleTouchesBegin(count, ids, xs, ys);
        break;
    case TouchPhase::Moved:
        glview->handleTouchesMove(count, ids, xs, ys, forces, maxForces);
        break;
    case TouchPhase::Ended:
        glview->handleTouchesEnd(count, ids, xs, ys);
        break;
    case TouchPhase::Cancelled:
        glview->handleTouchesCancel(count, ids, xs, ys);
        break;
    }
}

} // namespace engine
