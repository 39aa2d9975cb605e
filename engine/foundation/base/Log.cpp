// engine::log: one formatted line to standard output, mirrored to the registered console.
#include "foundation/base/Log.h"

#include "foundation/base/Console.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace engine {

namespace {

constexpr size_t kLogInitialBufferSize = 16384;
// The formatted text with its terminator; the buffer keeps room after it for the newline.
constexpr size_t kLogFormatLimit = kMaxLogLength + 1;
static_assert(kLogFormatLimit + 1 < kLogInitialBufferSize, "no room for the newline");
// A formatting error is retried with a doubled buffer, but an error that is not about space
// would fail forever; stop after this many attempts and drop the message.
constexpr int kLogMaxFormatAttempts = 3;

} // namespace

void log(const char* format, ...)
{
    if (format == nullptr)
        return;

    size_t bufferSize = kLogInitialBufferSize;
    char* buffer = nullptr;
    int length = -1;
    for (int attempt = 0; attempt < kLogMaxFormatAttempts; ++attempt) {
        buffer = static_cast<char*>(malloc(bufferSize));
        if (buffer == nullptr)
            return;
        va_list args;
        va_start(args, format);
        length = vsnprintf(buffer, kLogFormatLimit, format, args);
        va_end(args);
        if (length >= 0)
            break;
        free(buffer);
        buffer = nullptr;
        bufferSize *= 2;
    }
    if (buffer == nullptr)
        return;

    size_t textLength = static_cast<size_t>(length);
    if (textLength > static_cast<size_t>(kMaxLogLength))
        textLength = static_cast<size_t>(kMaxLogLength);
    buffer[textLength++] = '\n';
    buffer[textLength] = '\0';

    // One fwrite holds the stream lock for the whole line, so lines from different threads
    // never interleave.
    fwrite(buffer, 1, textLength, stdout);
    fflush(stdout);

    Console::logToCurrent(buffer);
    free(buffer);
}

} // namespace engine
