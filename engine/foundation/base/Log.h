// engine::log: the engine's one logging function, printf-style, to standard output and the
// director's console. Never log secrets (tokens, role or payment data, URLs with queries).
#pragma once

#include "foundation/base/Macros.h"

namespace engine {

void log(const char* format, ...) ENGINE_FORMAT_PRINTF(1, 2);

} // namespace engine
