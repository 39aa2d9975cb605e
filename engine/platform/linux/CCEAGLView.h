// CCEAGLView: the platform view that hosts the GL surface: an SDL window with an OpenGL ES 2.0
// context through EGL. It asks for the colour and depth formats through the context attributes,
// takes multisampling from the EGL configuration (falling back to none when no configuration has
// it), presents by swapping buffers and keeps at most two frames in flight, resizes with its
// window, and hands the platform's touches to the director's GL view in pixels. It is also where
// text input starts and stops.
//
// Geometry: the view's frame and bounds are in points; its window is made with
// points x the main screen's scale pixels, and a point times the content scale factor is a
// pixel. The screen keeps every view it shows (retained) until removeFromSuperview.
#pragma once

#include <GLES2/gl2.h>
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/base/Ref.h"
#include "foundation/math/Geometry.h"
#include "foundation/math/Vec2.h"
#include "platform/linux/FrameFences.h"

namespace engine {

class CCESRenderer;

// One platform touch as the event pump delivers it.
struct PlatformTouch {
    // The platform's id of the finger (or the mouse), unique while it is down.
    int32_t id = 0;
    // In the view's points, origin top left.
    Vec2 locationInView;
    float force = 0.0f;
    float maximumPossibleForce = 0.0f;
};

class CCEAGLView : public Ref {
public:
    // The platform's colour-format names.
    static constexpr const char* kEAGLColorFormatRGBA8 = "EAGLColorFormatRGBA8";
    static constexpr const char* kEAGLColorFormatRGB565 = "EAGLColorFormat565";
    // At most this many touches of one platform call reach the engine; the rest are dropped.
    static constexpr int MAX_TOUCHES_PER_CALL = 10;

    // Autoreleased, and on screen. Defaults of the shorter forms: RGB565, no depth buffer, no
    // retained back buffer, no shared context, no multisampling. Null when the window or a GL ES
    // 2.0 context cannot be made.
    static CCEAGLView* viewWithFrame(const Rect& frame);
    static CCEAGLView* viewWithFrame(const Rect& frame, const std::string& format);
    static CCEAGLView* viewWithFrame(const Rect& frame, const std::string& format, GLuint depth);
    static CCEAGLView* viewWithFrame(const Rect& frame, const std::string& format, GLuint depth,
                                     bool retained, SDL_GLContext sharegroup, bool multisampling,
                                     unsigned int samples);

    // The view on screen whose window has this SDL id; null for any other id.
    static CCEAGLView* viewForWindowID(uint32_t windowID);
    static const std::vector<CCEAGLView*>& getViewsOnScreen();

    // The scale of the main screen (pixels per point) new views start with; 1.0 unless set.
    static void setMainScreenScale(float scale);
    static float getMainScreenScale();

    ~CCEAGLView() override;

    bool setupSurfaceWithSharegroup(SDL_GLContext sharegroup);
    // Re-reads the backing size after the window changed size, then draws one frame at once
    // when called on the main thread.
    void layoutSubviews();
    // Presents the frame: discards what need not reach the screen, swaps, and waits until the
    // frame before it is done (FrameFences), so that at most two frames are in flight.
    void swapBuffers();
    // Frames presented and not yet done at the last swap (before its wait), and the most ever.
    int framesInFlight() const { return _frameFences.framesInFlight(); }
    int mostFramesInFlight() const { return _frameFences.mostFramesInFlight(); }
    // Makes this view's context current on its window.
    bool makeCurrent();

    // The view's size in pixels: bounds in whole points times the content scale factor.
    int getWidth() const;
    int getHeight() const;

    // GL_RGB565 for kEAGLColorFormatRGB565, GL_RGBA8_OES for everything else.
    static GLenum convertPixelFormat(const std::string& pixelFormat);
    Vec2 convertPointFromViewToSurface(const Vec2& point) const;
    Rect convertRectFromViewToSurface(const Rect& rect) const;

    const Size& surfaceSize() const { return _size; }
    const std::string& pixelFormat() const { return _pixelformat; }
    GLuint depthFormat() const { return _depthFormat; }
    SDL_GLContext context() const { return _context; }
    bool multiSampling() const { return _multiSampling; }
    void setMultiSampling(bool multiSampling) { _multiSampling = multiSampling; }
    unsigned int requestedSamples() const { return _requestedSamples; }
    CCESRenderer* getRenderer() const { return _renderer.get(); }
    bool isDiscardFramebufferSupported() const { return _discardFramebufferSupported; }

    const Rect& getFrame() const { return _frame; }
    const Rect& getBounds() const { return _bounds; }
    float getContentScaleFactor() const { return _contentScaleFactor; }
    // Non-finite or non-positive factors are refused.
    void setContentScaleFactor(float factor);
    bool isMultipleTouchEnabled() const { return _multipleTouchEnabled; }
    void setMultipleTouchEnabled(bool enabled) { _multipleTouchEnabled = enabled; }

    SDL_Window* getWindow() const { return _window; }
    uint32_t getWindowID() const;
    // Takes the view off the screen, which gives up the screen's reference to it.
    void removeFromSuperview();
    bool isOnScreen() const { return _heldWhileOnScreen != nullptr; }

    // Text input goes to the view while it is first responder.
    bool becomeFirstResponder();
    bool resignFirstResponder();
    bool isFirstResponder() const { return _firstResponder; }

    // The platform's touch calls. Positions are in points; the GL view gets them in pixels.
    void touchesBegan(const std::vector<PlatformTouch>& touches);
    void touchesMoved(const std::vector<PlatformTouch>& touches);
    void touchesEnded(const std::vector<PlatformTouch>& touches);
    void touchesCancelled(const std::vector<PlatformTouch>& touches);
    // Platform ids of the touches the view passed on and has not seen end.
    const std::vector<int32_t>& getTrackedTouchIds() const { return _trackedTouches; }

protected:
    CCEAGLView() = default;

    bool initWithFrame(const Rect& frame, const std::string& format, GLuint depth, bool retained,
                       SDL_GLContext sharegroup, bool multisampling, unsigned int samples);
    bool createWindow();
    void readBackingSize();

    enum class TouchPhase { Began, Moved, Ended, Cancelled };
    void forwardTouches(TouchPhase phase, const std::vector<PlatformTouch>& touches);

    std::unique_ptr<CCESRenderer> _renderer;
    SDL_GLContext _context = nullptr;
    std::string _pixelformat = kEAGLColorFormatRGB565;
    GLuint _depthFormat = 0;
    bool _preserveBackbuffer = false;
    Size _size;
    bool _discardFramebufferSupported = false;
    unsigned int _requestedSamples = 0;
    bool _multiSampling = false;

    Rect _frame;
    Rect _bounds;
    float _contentScaleFactor = 1.0f;
    bool _multipleTouchEnabled = false;
    bool _firstResponder = false;
    // The screen's reference, from a successful init until removeFromSuperview.
    RefPtr<CCEAGLView> _heldWhileOnScreen;
    bool _videoInitialised = false;
    SDL_Window* _window = nullptr;
    std::vector<int32_t> _trackedTouches;
    FrameFences _frameFences;
};

} // namespace engine
