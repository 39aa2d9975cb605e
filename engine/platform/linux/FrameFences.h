// FrameFences: how many presented frames the GL may still be working on. After each swap the
// view marks the end of the frame with a fence and waits until the frame before it is done, so
// that at most two frames are in flight (the one just presented and the one being made) however
// fast the frames are made: without it a rasterizer that is never waited for (the headless
// view's) queues every frame's work until the process ends. A fence sync where the driver has
// one (EGL_KHR_fence_sync with GL_OES_EGL_sync), glFinish otherwise.
//
// A fence seen signalled is kept until a later one is. A driver may answer "signalled" while the
// thread that signalled it is still inside its signal: the software rasterizer counts its threads
// in, then wakes the waiters and unlocks the fence, and answers a status or a wait from the count
// alone. Had the view's fence the last reference to the driver's, deleting it then would free
// the driver's fence under that thread, which then writes into the freed block (heap corruption
// found only later, in an unrelated allocation). A later fence signalled means every thread of
// the rasterizer has gone on to later work, out of the earlier fence's signal.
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
    // Lets go of the fences without waiting for them: after the view's context is gone (which
    // stops the rasterizer's threads) and before the display goes.
    void forget();
    // Whether the frames are fenced (false: each is finished).
    bool fenced() const { return _support == Support::Fences; }

private:
    enum class Support { Unknown, Fences, Finish };
    void findSupport();
    void forgetDone();
    // The oldest fence in flight is done: it takes the place of the one kept before it.
    void oldestDone();

    Support _support = Support::Unknown;
    void* _display = nullptr;
    // In flight: not seen signalled yet, oldest first.
    std::deque<void*> _fences;
    // The newest fence seen signalled, kept until a later one is.
    void* _lastDone = nullptr;
    int _inFlight = 0;
    int _mostInFlight = 0;
};

} // namespace engine
