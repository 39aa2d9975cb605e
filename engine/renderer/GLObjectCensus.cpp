// The GL object census: wrappers of the GL calls that make and delete objects, each keeping the
// set of names alive of its kind. The linker routes every call of the wrapped functions in the
// programs that link the renderer here (`--wrap`, the renderer's CMakeLists.txt); the real
// function is `__real_<name>`.
#include "renderer/GLObjectCensus.h"

#include <GLES2/gl2.h>

#include <mutex>
#include <unordered_set>

namespace engine {

namespace {

enum GLKind { kTextures, kBuffers, kPrograms, kShaders, kFramebuffers, kRenderbuffers, kGLKinds };

struct GLNames {
    std::mutex lock;
    std::unordered_set<GLuint> names[kGLKinds];
};

GLNames& glNames()
{
    // Never destroyed: GL objects may be deleted while the other statics go.
    static GLNames* names = new GLNames();
    return *names;
}

void noteMade(GLKind kind, GLsizei count, const GLuint* names)
{
    if (count <= 0 || !names)
        return;
    GLNames& all = glNames();
    const std::lock_guard<std::mutex> guard(all.lock);
    for (GLsizei i = 0; i < count; ++i)
        if (names[i] != 0)
            all.names[kind].insert(names[i]);
}

void noteDeleted(GLKind kind, GLsizei count, const GLuint* names)
{
    if (count <= 0 || !names)
        return;
    GLNames& all = glNames();
    const std::lock_guard<std::mutex> guard(all.lock);
    for (GLsizei i = 0; i < count; ++i)
        all.names[kind].erase(names[i]);
}

} // namespace

bool GLObjectCounts::operator==(const GLObjectCounts& other) const
{
    return textures == other.textures && buffers == other.buffers && programs == other.programs &&
           shaders == other.shaders && framebuffers == other.framebuffers &&
           renderbuffers == other.renderbuffers;
}

GLObjectCounts liveGLObjects()
{
    GLNames& all = glNames();
    const std::lock_guard<std::mutex> guard(all.lock);
    GLObjectCounts counts;
    counts.textures = all.names[kTextures].size();
    counts.buffers = all.names[kBuffers].size();
    counts.programs = all.names[kPrograms].size();
    counts.shaders = all.names[kShaders].size();
    counts.framebuffers = all.names[kFramebuffers].size();
    counts.renderbuffers = all.names[kRenderbuffers].size();
    return counts;
}

} // namespace engine

// ---- [Wrappers] ---------------------------------------------------------------------------------

// One macro per shape of GL call, so that every kind is counted the same way: the functions that
// make and delete `n` names at once, and those that make one object and delete it by its name
// (`params` and `args`, in parentheses, are what the make function takes).
#define GL_CENSUS_WRAP_NAMES(kind, Gen, Delete)                                                              \
    void __real_##Gen(GLsizei n, GLuint* names);                                                             \
    void __real_##Delete(GLsizei n, const GLuint* names);                                                    \
    void __wrap_##Gen(GLsizei n, GLuint* names)                                                              \
    {                                                                                                        \
        __real_##Gen(n, names);                                                                              \
        engine::noteMade(engine::kind, n, names);                                                            \
    }                                                                                                        \
    void __wrap_##Delete(GLsizei n, const GLuint* names)                                                     \
    {                                                                                                        \
        engine::noteDeleted(engine::kind, n, names);                                                         \
        __real_##Delete(n, names);                                                                           \
    }

#define GL_CENSUS_WRAP_OBJECT(kind, Create, Delete, params, args)                                            \
    GLuint __real_##Create params;                                                                           \
    void __real_##Delete(GLuint object);                                                                     \
    GLuint __wrap_##Create params                                                                            \
    {                                                                                                        \
        const GLuint object = __real_##Create args;                                                          \
        engine::noteMade(engine::kind, 1, &object);                                                          \
        return object;                                                                                       \
    }                                                                                                        \
    void __wrap_##Delete(GLuint object)                                                                      \
    {                                                                                                        \
        engine::noteDeleted(engine::kind, 1, &object);                                                       \
        __real_##Delete(object);                                                                             \
    }

extern "C" {

GL_CENSUS_WRAP_NAMES(kTextures, glGenTextures, glDeleteTextures)
GL_CENSUS_WRAP_NAMES(kBuffers, glGenBuffers, glDeleteBuffers)
GL_CENSUS_WRAP_OBJECT(kPrograms, glCreateProgram, glDeleteProgram, (), ())
GL_CENSUS_WRAP_OBJECT(kShaders, glCreateShader, glDeleteShader, (GLenum type), (type))
GL_CENSUS_WRAP_NAMES(kFramebuffers, glGenFramebuffers, glDeleteFramebuffers)
GL_CENSUS_WRAP_NAMES(kRenderbuffers, glGenRenderbuffers, glDeleteRenderbuffers)

} // extern "C"
