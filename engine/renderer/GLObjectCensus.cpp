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

extern "C" {

void __real_glGenTextures(GLsizei n, GLuint* textures);
void __real_glDeleteTextures(GLsizei n, const GLuint* textures);
void __real_glGenBuffers(GLsizei n, GLuint* buffers);
void __real_glDeleteBuffers(GLsizei n, const GLuint* buffers);
GLuint __real_glCreateProgram();
void __real_glDeleteProgram(GLuint program);
GLuint __real_glCreateShader(GLenum type);
void __real_glDeleteShader(GLuint shader);
void __real_glGenFramebuffers(GLsizei n, GLuint* framebuffers);
void __real_glDeleteFramebuffers(GLsizei n, const GLuint* framebuffers);
void __real_glGenRenderbuffers(GLsizei n, GLuint* renderbuffers);
void __real_glDeleteRenderbuffers(GLsizei n, const GLuint* renderbuffers);

void __wrap_glGenTextures(GLsizei n, GLuint* textures)
{
    __real_glGenTextures(n, textures);
    engine::noteMade(engine::kTextures, n, textures);
}

void __wrap_glDeleteTextures(GLsizei n, const GLuint* textures)
{
    engine::noteDeleted(engine::kTextures, n, textures);
    __real_glDeleteTextures(n, textures);
}

void __wrap_glGenBuffers(GLsizei n, GLuint* buffers)
{
    __real_glGenBuffers(n, buffers);
    engine::noteMade(engine::kBuffers, n, buffers);
}

void __wrap_glDeleteBuffers(GLsizei n, const GLuint* buffers)
{
    engine::noteDeleted(engine::kBuffers, n, buffers);
    __real_glDeleteBuffers(n, buffers);
}

GLuint __wrap_glCreateProgram()
{
    const GLuint program = __real_glCreateProgram();
    engine::noteMade(engine::kPrograms, 1, &program);
    return program;
}

void __wrap_glDeleteProgram(GLuint program)
{
    engine::noteDeleted(engine::kPrograms, 1, &program);
    __real_glDeleteProgram(program);
}

GLuint __wrap_glCreateShader(GLenum type)
{
    const GLuint shader = __real_glCreateShader(type);
    engine::noteMade(engine::kShaders, 1, &shader);
    return shader;
}

void __wrap_glDeleteShader(GLuint shader)
{
    engine::noteDeleted(engine::kShaders, 1, &shader);
    __real_glDeleteShader(shader);
}

void __wrap_glGenFramebuffers(GLsizei n, GLuint* framebuffers)
{
    __real_glGenFramebuffers(n, framebuffers);
    engine::noteMade(engine::kFramebuffers, n, framebuffers);
}

void __wrap_glDeleteFramebuffers(GLsizei n, const GLuint* framebuffers)
{
    engine::noteDeleted(engine::kFramebuffers, n, framebuffers);
    __real_glDeleteFramebuffers(n, framebuffers);
}

void __wrap_glGenRenderbuffers(GLsizei n, GLuint* renderbuffers)
{
    __real_glGenRenderbuffers(n, renderbuffers);
    engine::noteMade(engine::kRenderbuffers, n, renderbuffers);
}

void __wrap_glDeleteRenderbuffers(GLsizei n, const GLuint* renderbuffers)
{
    engine::noteDeleted(engine::kRenderbuffers, n, renderbuffers);
    __real_glDeleteRenderbuffers(n, renderbuffers);
}

} // extern "C"
