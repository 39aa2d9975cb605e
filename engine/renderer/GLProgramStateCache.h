// engine::GLProgramStateCache: one shared program state per program, handed to every user that is
// simply given a program (nodes, mostly). A plain singleton that holds one reference to each state.
// Main (GL) thread only.
#pragma once

#include <cstdint>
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

    // Changes whenever the cache is destroyed, so that a shared state remembered elsewhere is known
    // to be stale. Zero never occurs.
    static uint64_t stamp() { return s_stamp; }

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
    static uint64_t s_stamp;
};

} // namespace engine
