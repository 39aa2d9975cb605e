// printf-style formatting through one bounded heap buffer.
#include "foundation/base/StringFormat.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace engine {
namespace StringUtils {

namespace {
// The size includes the terminating NUL, which leaves 102,399 bytes for text.
constexpr size_t kStringFormatBufferSize = 100 * 1024;
} // namespace

std::string format(const char* format, ...)
{
    char* buffer = static_cast<char*>(std::malloc(kStringFormatBufferSize));
    if (!buffer)
        return std::string();
    va_list args;
    va_start(args, format);
    int written = std::vsnprintf(buffer, kStringFormatBufferSize, format, args);
    va_end(args);
    // A count beyond the buffer size only means the output was cut; a negative one is an error and
    // gives an empty string. The copy stops at the first NUL.
    std::string result = written < 0 ? std::string() : std::string(buffer);
    std::free(buffer);
    return result;
}

} // namespace StringUtils
} // namespace engine
