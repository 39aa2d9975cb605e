// The renderer's probe of the GL driver: its strings, limits and extensions, written into the
// configuration's "gl." keys and typed GPU information once a GL context is current.
#pragma once

namespace engine {

class Configuration;

// Needs a current GL context; the director calls it when a GL view is installed.
void gatherGPUInfo(Configuration& configuration);

} // namespace engine
