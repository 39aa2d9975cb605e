// Whether this thread has a GL context current: code that may be called before any view exists
// (the script GL functions) asks before it calls the GL. And whether a list of extension names
// (GL's or EGL's, separated by spaces) has a name as a whole word.
#pragma once

namespace engine {

bool isGLContextCurrent();
bool extensionListHas(const char* list, const char* name);

} // namespace engine
