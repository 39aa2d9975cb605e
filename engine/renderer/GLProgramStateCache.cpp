// GLProgramStateCache: the shared program state of each program.
#include "renderer/GLProgramStateCache.h"

#include <new>

#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"

namespace engine {

GLProgramStateCache* GLProgramStateCache::s_instance = nullptr;

GLProgramStateCache* GLProgramStateCache::getInstance()
{
    if (!s_instance)
        s_instance = new GLProgramStateCache();
    return s_instance;
}

void GLProgramStateCache::destroyInstance()
{
    delete s_instance;
    s_instance = nullptr;
}

GLProgramStateCache::~GLProgramStateCache()
{
    for (auto& entry : _glProgramStates)
        entry.second->release();
    _glProgramStates.clear();
}

GLProgramState* GLProgramStateCache::getGLProgramState(GLProgram* program)
{
    if (!program)
        return nullptr;
    auto it = _glProgramStates.find(program);
    if (it != _glProgramStates.end())
        return it->second;

    GLProgramState* state = new (std::nothrow) GLProgramState();
    if (!state)
        return nullptr;
    if (!state->init(program)) {
        delete state;
        return nullptr;
    }
    _glProgramStates[program] = state;
    return state;
}

} // namespace engine
