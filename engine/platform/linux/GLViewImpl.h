// engine::GLViewImpl: the engine's GL view over a CCEAGLView. The view is not retained: the
// screen holds it, and ending the GL view takes it off the screen.
#pragma once

#include <string>

#include <GLES2/gl2.h>

#include "platform/GLView.h"

namespace engine {

class CCEAGLView;

class GLViewImpl : public GLView {
public:
    // Frame and design size both become the view's pixel size. Autoreleased.
    static GLViewImpl* createWithEAGLView(CCEAGLView* eaglview);
    // Makes a CCEAGLView of `rect` with the formats of the GL context attributes, multiple touch
    // on. The name and zoom factor mean nothing on this platform. Null when the view could not be
    // made (no window or no GL ES 2.0).
    static GLViewImpl* createWithRect(const std::string& viewName, const Rect& rect,
                                      float frameZoomFactor = 1.0f);

    // Class-wide surface formats from getGLContextAttrs: 8/8/8/8 selects RGBA8 and 5/6/5/0
    // RGB565; depth/stencil 24/8 selects GL_DEPTH24_STENCIL8_OES and 0/0 no depth buffer; other
    // combinations leave the format as it was.
    static void convertAttrs();
    static const std::string& getPixelFormat();
    static GLuint getDepthFormat();

    bool initWithRect(const std::string& viewName, const Rect& rect, float frameZoomFactor);

    // Destroys the display-link caller, takes the platform view off the screen and releases
    // this GL view.
    void end() override;
    bool isOpenGLReady() override;
    void swapBuffers() override;
    int getFramesInFlight() const override;
    int getMostFramesInFlight() const override;
    void setIMEKeyboardState(bool open) override;
    bool setContentScaleFactor(float contentScaleFactor) override;
    float getContentScaleFactor() const override;
    // Exactly 2.0 counts.
    bool isRetinaDisplay() const override;
    void* getEAGLView() const override;

protected:
    GLViewImpl() = default;
    ~GLViewImpl() override;

    CCEAGLView* _eaglview = nullptr;
};

} // namespace engine
