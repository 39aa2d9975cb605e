// The renderer's probe of the GL driver: its strings, limits and extensions, written into the
// configuration's "gl." keys and typed GPU information once a GL context is current.
#pragma once

#include <string>

namespace engine {

class Configuration;

// Whether a driver of this GL_VERSION and GL_EXTENSIONS takes 32-bit element indices: by
// GL_OES_element_index_uint on GL ES 2, always on GL ES 3 and later and on desktop GL.
bool offersElementIndexUint(const std::string& version, const std::string& extensions);

// Needs a current GL context; the director calls it when a GL view is installed.
void gatherGPUInfo(Configuration& configuration);

} // namespace engine
