// StringUtils::format: printf-style formatting into a std::string.
#pragma once

#include <string>

#include "foundation/base/Macros.h"

namespace engine {
namespace StringUtils {

// Output longer than 102,399 bytes is cut there; an empty string comes back when the working
// buffer cannot be allocated.
std::string format(const char* format, ...) ENGINE_FORMAT_PRINTF(1, 2);

} // namespace StringUtils
} // namespace engine
