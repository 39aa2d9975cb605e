// Whether this thread has a GL context current: code that may be called before any view exists
// (the script GL functions) asks before it calls the GL.
#pragma once

namespace engine {

bool isGLContextCurrent();

} // namespace engine
