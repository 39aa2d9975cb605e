#include "foundation/base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace engine {

void log(const char* format, ...)
{
    // Placeholder until the console lands: format, append a newline, one write.
    char buffer[16384];
    va_list args;
    va_start(args, format);
    int n = vsnprintf(buffer, sizeof buffer - 2, format, args);
    va_end(args);
    if (n < 0)
        return;
    size_t len = static_cast<size_t>(n) < sizeof buffer - 3 ? static_cast<size_t>(n) : sizeof buffer - 3;
    buffer[len++] = '\n';
    fwrite(buffer, 1, len, stdout);
    fflush(stdout);
}

} // namespace engine
