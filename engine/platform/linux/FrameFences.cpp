// FrameFences over EGL fence syncs, with glFinish where the display or the context has none.
#include "platform/linux/FrameFences.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>

#include "platform/GLContext.h"

namespace engine {

namespace {

struct FenceFunctions {
    PFNEGLCREATESYNCKHRPROC create = nullptr;
    PFNEGLDESTROYSYNCKHRPROC destroy = nullptr;
    PFNEGLCLIENTWAITSYNCKHRPROC clientWait = nullptr;
    PFNEGLGETSYNCATTRIBKHRPROC attribute = nullptr;
};

const FenceFunctions& fenceFunctions()
{
    static const FenceFunctions functions = [] {
        FenceFunctions found;
        found.create = reinterpret_cast<PFNEGLCREATESYNCKHRPROC>(eglGetProcAddress("eglCreateSyncKHR"));
        found.destroy = reinterpret_cast<PFNEGLDESTROYSYNCKHRPROC>(eglGetProcAddress("eglDestroySyncKHR"));
        found.clientWait =
            reinterpret_cast<PFNEGLCLIENTWAITSYNCKHRPROC>(eglGetProcAddress("eglClientWaitSyncKHR"));
        found.attribute =
            reinterpret_cast<PFNEGLGETSYNCATTRIBKHRPROC>(eglGetProcAddress("eglGetSyncAttribKHR"));
        return found;
    }();
    return functions;
}

// Whether the GL has done the work before the fence; asked without flushing, so that a fence the
// GL has not been handed yet counts as not done.
bool fenceDone(EGLDisplay display, void* fence)
{
    EGLint status = EGL_UNSIGNALED_KHR;
    return fenceFunctions().attribute(display, static_cast<EGLSyncKHR>(fence), EGL_SYNC_STATUS_KHR,
                                      &status) == EGL_TRUE &&
           status == EGL_SIGNALED_KHR;
}

} // namespace

FrameFences::~FrameFences()
{
    forget();
}

void FrameFences::findSupport()
{
    // Both halves are needed: the display's fences, and the context's knowledge of them (without
    // GL_OES_EGL_sync a GL ES context need not signal an EGL fence at all).
    const EGLDisplay display = eglGetCurrentDisplay();
    const FenceFunctions& functions = fenceFunctions();
    const bool fences =
        display != EGL_NO_DISPLAY && functions.create && functions.destroy && functions.clientWait &&
        functions.attribute &&
        extensionListHas(eglQueryString(display, EGL_EXTENSIONS), "EGL_KHR_fence_sync") &&
        extensionListHas(reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)), "GL_OES_EGL_sync");
    _support = fences ? Support::Fences : Support::Finish;
    _display = fences ? display : nullptr;
}

void FrameFences::oldestDone()
{
    if (_lastDone)
        fenceFunctions().destroy(static_cast<EGLDisplay>(_display), static_cast<EGLSyncKHR>(_lastDone));
    _lastDone = _fences.front();
    _fences.pop_front();
}

void FrameFences::forgetDone()
{
    while (!_fences.empty() && fenceDone(_display, _fences.front()))
        oldestDone();
}

void FrameFences::framePresented()
{
    if (eglGetCurrentContext() == EGL_NO_CONTEXT)
        return;
    if (_support == Support::Unknown)
        findSupport();

    EGLSyncKHR fence = EGL_NO_SYNC_KHR;
    if (_support == Support::Fences)
        fence = fenceFunctions().create(static_cast<EGLDisplay>(_display), EGL_SYNC_FENCE_KHR, nullptr);
    if (fence == EGL_NO_SYNC_KHR) {
        // No fence to be had: the frame is finished before the next one starts.
        _inFlight = 1;
        _mostInFlight = _mostInFlight > 1 ? _mostInFlight : 1;
        glFinish();
        return;
    }
    _fences.push_back(fence);
    forgetDone();
    _inFlight = static_cast<int>(_fences.size());
    _mostInFlight = _mostInFlight > _inFlight ? _mostInFlight : _inFlight;

    // The frame before last must be done before the next one is made; the wait hands the GL what
    // it has queued, the frame just presented with it, so that the GL draws that one while the
    // next is made.
    while (_fences.size() > 1) {
        fenceFunctions().clientWait(static_cast<EGLDisplay>(_display),
                                    static_cast<EGLSyncKHR>(_fences.front()), EGL_SYNC_FLUSH_COMMANDS_BIT_KHR,
                                    EGL_FOREVER_KHR);
        oldestDone();
    }
}

void FrameFences::forget()
{
    // A fence deleted before it is signalled goes once it is.
    if (_lastDone)
        _fences.push_front(_lastDone);
    _lastDone = nullptr;
    for (void* fence : _fences)
        fenceFunctions().destroy(static_cast<EGLDisplay>(_display), static_cast<EGLSyncKHR>(fence));
    _fences.clear();
}

} // namespace engine
