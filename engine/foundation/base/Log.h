// engine::log: the engine's one logging function, printf-style, to standard output and the
// director's console. Never log secrets (tokens, role or payment data, URLs with queries).
#pragma once

#include "foundation/base/Macros.h"

namespace engine {

// Longest message text kept; longer messages are cut to this many characters before the newline.
constexpr int kMaxLogLength = 16380;

// Formats one line, writes it to standard output followed by a newline and hands it to the
// registered console (Console::setCurrent). Safe from any thread; a line is never interleaved
// with another on standard output.
void log(const char* format, ...) ENGINE_FORMAT_PRINTF(1, 2);

} // namespace engine

// The one-line refusal: when `condition` holds, logs the printf-style message (by convention
// "<Module>: <file>: <reason>") and returns `result`, which is left empty in a function that
// returns nothing.
#define ENGINE_FAIL_IF(condition, result, ...)                                                               \
    do {                                                                                                     \
        if (condition) {                                                                                     \
            ::engine::log(__VA_ARGS__);                                                                      \
            return result;                                                                                   \
        }                                                                                                    \
    } while (0)
