// FrameFences: how many presented frames the GL may still be working on. After each swap the
// view marks the end of the frame with a fence and waits until the frame before it is done, so
// that at most two frames are in flight (the one just presented and the one being made) however
// fast the frames are made: without it a rasterizer that is never waited for (the headless
// view's) queues every frame's work until the process ends. A fence sync where the driver has
// one (EGL_KHR_fence_sync with GL_OES_EGL_sync), glFinish otherwise.
#pragma once

#include <deque>

namespace engine {

class FrameFences {
public:
    FrameFences() = default;
    ~FrameFences();
    FrameFences(const FrameFences&) = delete;
    FrameFences& operator=(const FrameFences&) = delete;

    // Right after a swap, with the view's context current: marks the end of the frame just
    // presented, counts the frames not yet done and waits until at most the last one is left.
    void framePresented();
    // Frames presented and not done at the last swap, counted before the wait (the frame just
    // presented among them unless the GL has done it already), and the most there ever were.
    int framesInFlight() const { return _inFlight; }
    int mostFramesInFlight() const { return _mostInFlight; }
    // Lets go of the fences without waiting for them (before the display goes).
    void forget();
    // Whether the frames are fenced (false: each is finished).
    bool fenced() const { return _support == Support::Fences; }

private:
    enum class Support { Unknown, Fences, Finish };
    void findSupport();
    void forgetDone();

    Support _support = Support::Unknown;
    void* _display = nullptr;
    std::deque<void*> _fences;
    int _inFlight = 0;
    int _mostInFlight = 0;
};

} // namespace engine
