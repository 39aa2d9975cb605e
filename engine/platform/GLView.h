// engine::GLView: the engine's abstract window onto the GL surface. It knows the surface size in
// pixels (the frame size), the design resolution the game is authored in and the policy mapping
// one onto the other; from these come the scale factors and the viewport. It converts viewport
// and scissor requests from design units to pixels and turns the platform's touches (in pixels)
// into engine touches and touch events. The platform subclass is GLViewImpl.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/base/Ref.h"
#include "foundation/math/Geometry.h"
#include "foundation/math/Vec2.h"

namespace engine {

enum class ResolutionPolicy : int32_t {
    // Scales x and y independently: the design area fills the surface, possibly stretched.
    ExactFit = 0,
    // One scale, the larger: the surface is filled and parts of the design area may be cut.
    NoBorder = 1,
    // One scale, the smaller: all of the design area shows, with borders where it falls short.
    ShowAll = 2,
    // One scale from the height; the design width is widened or narrowed to the surface.
    FixedHeight = 3,
    // One scale from the width; the design height is adjusted to the surface.
    FixedWidth = 4,
    Unknown = 5,
};

// Bit counts the GL surface is asked for, class-wide; the platform view turns them into surface
// formats.
struct GLContextAttrs {
    int32_t redBits;
    int32_t greenBits;
    int32_t blueBits;
    int32_t alphaBits;
    int32_t depthBits;
    int32_t stencilBits;
};

class GLView : public Ref {
public:
    // The most touches tracked at once; the slot index of a touch is its engine id.
    static constexpr int MAX_TOUCHES = 15;

    ~GLView() override;

    virtual void end() = 0;
    virtual bool isOpenGLReady() = 0;
    // Presents the frame; returns once the frame before it is done, so that at most two frames
    // are in flight (the one presented and the next, being made).
    virtual void swapBuffers() = 0;
    // Frames presented and not yet done at the last swap, and the most there ever were: the
    // platform view's count; 0 on a view without one.
    virtual int getFramesInFlight() const { return 0; }
    virtual int getMostFramesInFlight() const { return 0; }
    virtual void setIMEKeyboardState(bool open) = 0;
    virtual bool windowShouldClose() { return false; }
    virtual void pollInputEvents();
    virtual void pollEvents() {}

    virtual const Size& getFrameSize() const { return _screenSize; }
    // Sets the design resolution to the same size; recomputes nothing.
    virtual void setFrameSize(float width, float height);
    virtual void setFrameZoomFactor(float /*zoomFactor*/) {}
    virtual float getFrameZoomFactor() const { return 1.0f; }
    virtual void setCursorVisible(bool /*isVisible*/) {}
    virtual int getRetinaFactor() const { return 1; }
    virtual bool setContentScaleFactor(float /*scaleFactor*/) { return false; }
    virtual float getContentScaleFactor() const { return 1.0f; }
    virtual bool isRetinaDisplay() const { return false; }
    // The platform view (a CCEAGLView here); null on a view without one.
    virtual void* getEAGLView() const { return nullptr; }

    // What of the design area is on screen, in design units.
    virtual Size getVisibleSize() const;
    virtual Vec2 getVisibleOrigin() const;
    virtual Rect getVisibleRect() const;

    // Ignored when a side is 0. Otherwise stores size and policy, recomputes scales and
    // viewport and gives the design size to the director as its window size.
    virtual void setDesignResolutionSize(float width, float height, ResolutionPolicy resolutionPolicy);
    virtual const Size& getDesignResolutionSize() const { return _designResolutionSize; }

    // Design units to pixels. The viewport goes to the viewport sink (the cameras' default
    // viewport, to be applied when a camera renders to the screen); the scissor box goes to GL at
    // once.
    virtual void setViewPortInPoints(float x, float y, float w, float h);
    // Takes the viewport setViewPortInPoints computes, in pixels. The scene's cameras install it,
    // so that the view needs no scene header.
    using ViewportSink = void (*)(float left, float bottom, float width, float height);
    static void setViewportSink(ViewportSink sink) { s_viewportSink = sink; }
    virtual void setScissorInPoints(float x, float y, float w, float h);
    virtual bool isScissorEnabled();

    // How far, in pixels, the view is slid up out of the on-screen keyboard's way. Drawing, the
    // scissor box and touches all follow it: what was drawn at a point is drawn that much
    // higher, and a touch there still reaches it. Setting it sends the viewport again.
    void setViewRaise(float pixels);
    float getViewRaise() const { return _viewRaise; }
    // The GL scissor box in design units.
    virtual Rect getScissorRect() const;

    virtual void setViewName(const std::string& viewname) { _viewName = viewname; }
    const std::string& getViewName() const { return _viewName; }

    // Platform touches in view pixels (y down). `ids` are the platform's own touch ids; every
    // array holds at least `num` entries; the force arrays may be null.
    virtual void handleTouchesBegin(int num, const int32_t ids[], const float xs[], const float ys[]);
    virtual void handleTouchesMove(int num, const int32_t ids[], const float xs[], const float ys[]);
    virtual void handleTouchesMove(int num, const int32_t ids[], const float xs[], const float ys[],
                                   const float fs[], const float ms[]);
    virtual void handleTouchesEnd(int num, const int32_t ids[], const float xs[], const float ys[]);
    virtual void handleTouchesCancel(int num, const int32_t ids[], const float xs[], const float ys[]);

    // The viewport rectangle in pixels: where the design area lands on the surface. A negative
    // origin means the design area overhangs the surface.
    const Rect& getViewPortRect() const { return _viewPortRect; }
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }
    ResolutionPolicy getResolutionPolicy() const { return _resolutionPolicy; }

    static void setGLContextAttrs(GLContextAttrs& glContextAttrs);
    static GLContextAttrs getGLContextAttrs();

protected:
    GLView();

    void updateDesignResolutionSize();
    // The shared body of handleTouchesEnd and handleTouchesCancel; `eventCode` is the
    // EventTouch::EventCode value.
    void handleTouchesOfEndOrCancel(int eventCode, int num, const int32_t ids[], const float xs[],
                                    const float ys[]);

    Size _screenSize;
    Size _designResolutionSize;
    Rect _viewPortRect;
    // The last viewport asked for, in design units, sent again when the raise changes.
    Rect _viewPortInPoints;
    bool _hasViewPortInPoints = false;
    float _viewRaise = 0.0f;
    std::string _viewName;
    float _scaleX = 1.0f;
    float _scaleY = 1.0f;
    ResolutionPolicy _resolutionPolicy = ResolutionPolicy::Unknown;

    static GLContextAttrs _glContextAttrs;

private:
    static ViewportSink s_viewportSink;
};

} // namespace engine
