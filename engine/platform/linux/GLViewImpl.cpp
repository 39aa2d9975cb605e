// engine::GLViewImpl: the GL view of this platform, forwarding to its CCEAGLView.
#include "platform/linux/GLViewImpl.h"

#include <GLES2/gl2ext.h>

#include <cmath>
#include <new>

#include "platform/linux/CCDirectorCaller.h"
#include "platform/linux/CCEAGLView.h"

namespace engine {

namespace {
// Gives the engine a GL view whose drawing surface, buffer swaps, keyboard focus and scale are all
// handled by a CCEAGLView held as a plain pointer. The two formats below are shared by the whole
// class: initWithRect refreshes them through convertAttrs just before it makes its platform view,
// so the context attributes must be set by then. While no platform view is attached, calls turn
// into no-ops or fixed answers, and isOpenGLReady reports that state.
std::string glviewImplPixelFormat = CCEAGLView::kEAGLColorFormatRGB565;
GLuint glviewImplDepthFormat = GL_DEPTH_COMPONENT16;
} // namespace

GLViewImpl* GLViewImpl::createWithEAGLView(CCEAGLView* eaglview)
{
    GLViewImpl* view = new (std::nothrow) GLViewImpl();
    if (!view)
        return nullptr;
    view->_eaglview = eaglview;
    // A null platform view still yields a GL view; it has no frame size from here and
    // isOpenGLReady answers false.
    if (eaglview) {
        const Size size(static_cast<float>(eaglview->getWidth()), static_cast<float>(eaglview->getHeight()));
        view->setFrameSize(size.width, size.height);
    }
    view->autorelease();
    return view;
}

GLViewImpl* GLViewImpl::createWithRect(const std::string& viewName, const Rect& rect, float frameZoomFactor)
{
    GLViewImpl* view = new (std::nothrow) GLViewImpl();
    return autoreleaseOrRelease(view, view && view->initWithRect(viewName, rect, frameZoomFactor));
}

void GLViewImpl::convertAttrs()
{
    const GLContextAttrs attrs = GLView::getGLContextAttrs();
    // All four channels must match. With 8/8/8/0 neither branch is taken, so the format from an
    // earlier call, or the RGB565 start value, stays in force.
    if (attrs.redBits == 8 && attrs.greenBits == 8 && attrs.blueBits == 8 && attrs.alphaBits == 8)
        glviewImplPixelFormat = CCEAGLView::kEAGLColorFormatRGBA8;
    else if (attrs.redBits == 5 && attrs.greenBits == 6 && attrs.blueBits == 5 && attrs.alphaBits == 0)
        glviewImplPixelFormat = CCEAGLView::kEAGLColorFormatRGB565;

    // Depth and stencil are also judged as a pair: 24/0 or 16/0 changes nothing, which leaves
    // GL_DEPTH_COMPONENT16 in place on a first call.
    if (attrs.depthBits == 24 && attrs.stencilBits == 8)
        glviewImplDepthFormat = GL_DEPTH24_STENCIL8_OES;
    else if (attrs.depthBits == 0 && attrs.stencilBits == 0)
        glviewImplDepthFormat = 0;
}

const std::string& GLViewImpl::getPixelFormat()
{
    return glviewImplPixelFormat;
}

GLuint GLViewImpl::getDepthFormat()
{
    return glviewImplDepthFormat;
}

bool GLViewImpl::initWithRect(const std::string&, const Rect& rect, float)
{
    convertAttrs();
    CCEAGLView* eaglview = CCEAGLView::viewWithFrame(rect, glviewImplPixelFormat, glviewImplDepthFormat,
                                                     false, nullptr, false, 0);
    // The view cannot be made without a window and a GL ES 2.0 context; a GL view without one
    // would only fail later and further from the cause.
    if (!eaglview)
        return false;
    eaglview->setMultipleTouchEnabled(true);
    // The frame takes the size the platform view reports, which need not be the one asked for in
    // the rectangle.
    setFrameSize(static_cast<float>(eaglview->getWidth()), static_cast<float>(eaglview->getHeight()));
    _eaglview = eaglview;
    return true;
}

GLViewImpl::~GLViewImpl() = default;

void GLViewImpl::end()
{
    CCDirectorCaller::destroy();
    if (_eaglview) {
        // The member is cleared before the view leaves the screen, because the screen holds the
        // view and it may not outlive the removal. Any call that comes back here meanwhile finds
        // null instead of a stale pointer.
        CCEAGLView* eaglview = _eaglview;
        _eaglview = nullptr;
        eaglview->removeFromSuperview();
    }
    // This may drop the last reference and delete the object, so no member can be touched after
    // it.
    release();
}

bool GLViewImpl::isOpenGLReady()
{
    return _eaglview != nullptr;
}

void GLViewImpl::swapBuffers()
{
    if (_eaglview)
        _eaglview->swapBuffers();
}

int GLViewImpl::getFramesInFlight() const
{
    return _eaglview ? _eaglview->framesInFlight() : 0;
}

int GLViewImpl::getMostFramesInFlight() const
{
    return _eaglview ? _eaglview->mostFramesInFlight() : 0;
}

void GLViewImpl::setIMEKeyboardState(bool open)
{
    if (!_eaglview)
        return;
    if (open)
        _eaglview->becomeFirstResponder();
    else
        _eaglview->resignFirstResponder();
}

bool GLViewImpl::setContentScaleFactor(float contentScaleFactor)
{
    // The factor divides every touch position; zero, negative or NaN factors would poison them.
    if (!std::isfinite(contentScaleFactor) || contentScaleFactor <= 0.0f)
        return false;
    // The scale is kept even with no platform view, though getContentScaleFactor then still
    // answers 1.
    _scaleX = _scaleY = contentScaleFactor;
    if (_eaglview) {
        _eaglview->setContentScaleFactor(contentScaleFactor);
        _eaglview->layoutSubviews();
    }
    return true;
}

float GLViewImpl::getContentScaleFactor() const
{
    return _eaglview ? _eaglview->getContentScaleFactor() : 1.0f;
}

bool GLViewImpl::isRetinaDisplay() const
{
    return getContentScaleFactor() == 2.0f;
}

void* GLViewImpl::getEAGLView() const
{
    return _eaglview;
}

} // namespace engine
