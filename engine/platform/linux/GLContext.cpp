#include "platform/GLContext.h"

#include <EGL/egl.h>

namespace engine {

bool isGLContextCurrent()
{
    return eglGetCurrentContext() != EGL_NO_CONTEXT;
}

} // namespace engine
