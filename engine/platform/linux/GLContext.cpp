// isGLContextCurrent on Linux: whether SDL has a GL context current on this thread; and the
// lookup of a name in an extension list.
#include "platform/GLContext.h"

#include <SDL.h>

#include <cstring>

namespace engine {

// The view makes its contexts current through SDL, which keeps the current one per thread: a
// lookup far cheaper than asking EGL on every call.
bool isGLContextCurrent()
{
    return SDL_GL_GetCurrentContext() != nullptr;
}

bool extensionListHas(const char* list, const char* name)
{
    if (!list || !name || !*name)
        return false;
    const size_t length = std::strlen(name);
    for (const char* at = std::strstr(list, name); at; at = std::strstr(at + length, name))
        if ((at == list || at[-1] == ' ') && (at[length] == ' ' || at[length] == '\0'))
            return true;
    return false;
}

} // namespace engine
