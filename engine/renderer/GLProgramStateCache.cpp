// GLProgramStateCache: the shared program state of each program.
#include "renderer/GLProgramStateCache.h"

#include <new>
#include <utility>

#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"

namespace engine {

// Hands out one program state per program pointer, made on demand and kept in a map that owns a
// reference, so later requests for that program return the same object.
GLProgramStateCache* GLProgramStateCache::s_instance = nullptr;
uint64_t GLProgramStateCache::s_stamp = 1;

GLProgramStateCache* GLProgramStateCache::getInstance()
{
    if (!s_instance)
        s_instance = new GLProgramStateCache();
    return s_instance;
}

void GLProgramStateCache::destroyInstance()
{
    // Deleting null does nothing, so this also works before first use.
    delete s_instance;
    s_instance = nullptr;
    ++s_stamp;
}

GLProgramStateCache::~GLProgramStateCache() = default;

GLProgramState* GLProgramStateCache::getGLProgramState(GLProgram* program)
{
    if (!program)
        return nullptr;
    auto it = _glProgramStates.find(program);
    if (it != _glProgramStates.end())
        return it->second;

    auto state = RefPtr<GLProgramState>::adopt(new (std::nothrow) GLProgramState());
    // A state that fails to initialise is dropped and not stored, so the next request tries again.
    if (!state || !state->init(program))
        return nullptr;
    return _glProgramStates[program] = std::move(state);
}

} // namespace engine
