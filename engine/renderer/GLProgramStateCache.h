// engine::GLProgramStateCache: one shared program state per program, handed to every user that is
// simply given a program (nodes, mostly). A plain singleton that holds one reference to each state.
// Main (GL) thread only.
#pragma once

#include <unordered_map>

#include "foundation/base/Ref.h"

namespace engine {

class GLProgram;
class GLProgramState;

class GLProgramStateCache {
public:
    // Made on first use; null only when that allocation failed.
    static GLProgramStateCache* getInstance();
    // Releases every shared state and deletes the cache (the director does so when it is purged).
    static void destroyInstance();

    // The program's shared state, made on first request; never autoreleased. Null for a null
    // program.
    GLProgramState* getGLProgramState(GLProgram* program);

private:
    GLProgramStateCache() = default;
    ~GLProgramStateCache();
    GLProgramStateCache(const GLProgramStateCache&) = delete;
    GLProgramStateCache& operator=(const GLProgramStateCache&) = delete;

    std::unordered_map<GLProgram*, RefPtr<GLProgramState>> _glProgramStates;

    static GLProgramStateCache* s_instance;
};

} // namespace engine
