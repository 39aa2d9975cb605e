// isGLContextCurrent on Linux: whether SDL has a GL context current on this thread.
#include "platform/GLContext.h"

#include <SDL.h>

namespace engine {

// The view makes its contexts current through SDL, which keeps the current one per thread: a
// lookup far cheaper than asking EGL on every call.
bool isGLContextCurrent()
{
    return SDL_GL_GetCurrentContext() != nullptr;
}

} // namespace engine
