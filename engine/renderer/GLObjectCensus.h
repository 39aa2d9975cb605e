// The GL objects alive in the process, by kind: textures, buffers, programs, shaders,
// framebuffers and renderbuffers, for the census that tests and benchmarks read. Every library
// and program that links the renderer has its calls that make and delete them counted (the
// renderer's link options route them through this file's wrappers), whoever makes them: the
// engine's classes, a script's gl functions, a test's or a benchmark's own GL.
#pragma once

#include <cstddef>

namespace engine {

struct GLObjectCounts {
    size_t textures = 0;
    size_t buffers = 0;
    size_t programs = 0;
    size_t shaders = 0;
    size_t framebuffers = 0;
    size_t renderbuffers = 0;

    bool operator==(const GLObjectCounts& other) const;
    bool operator!=(const GLObjectCounts& other) const { return !(*this == other); }
};

// Names made and not yet deleted (a name deleted twice, or never made, counts once or not at all).
GLObjectCounts liveGLObjects();

} // namespace engine
