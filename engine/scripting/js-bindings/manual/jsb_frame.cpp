// The two failure forms of the natives (see jsb_frame.h).
#include "jsb_frame.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "foundation/base/Log.h"

namespace {

std::string jsbFrameFormat(const char* format, va_list args)
{
    // Holds texts of up to 511 bytes plus the terminator; a 512-byte text already takes the second
    // pass.
    char small[512];
    // Formatting uses up the list it reads, so the measuring pass gets a copy and args stays fresh
    // for the second.
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    if (length < 0)
        return std::string();
    if (static_cast<size_t>(length) < sizeof small)
        return std::string(small, static_cast<size_t>(length));
    std::string text(static_cast<size_t>(length), '\0');
    // The extra byte is the string's own terminator, which vsnprintf overwrites with another zero.
    std::vsnprintf(text.data(), text.size() + 1, format, args);
    return text;
}

// "…/manual/engine/engine_specifics.cpp" -> "engine_specifics"
std::string jsbFrameSourceName(const char* path)
{
    const char* base = std::strrchr(path, '/');
    std::string name = base ? base + 1 : path;
    const size_t dot = name.rfind('.');
    // A leading dot is kept, so ".cpp" does not become an empty name.
    if (dot != std::string::npos && dot > 0)
        name.erase(dot);
    return name;
}

} // namespace

bool jsb_report_logged(JSContext* cx, const char* sourceFile, int line, const char* function,
                       const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const std::string text = jsbFrameFormat(format, args);
    va_end(args);
    engine::log("jsb: ERROR: File %s: Line: %d, Function: %s", jsbFrameSourceName(sourceFile).c_str(), line,
                function);
    // Passed as an argument because a percent sign in the finished text would be read as a
    // conversion.
    engine::log("%s", text.c_str());
    if (cx && !JS_IsExceptionPending(cx))
        JS_ReportErrorUTF8(cx, "%s", text.c_str());
    return false;
}

bool jsb_report_bare(JSContext* cx, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const std::string text = jsbFrameFormat(format, args);
    va_end(args);
    // Unlike the logged form, this does not look for a pending exception first.
    if (cx)
        JS_ReportErrorUTF8(cx, "%s", text.c_str());
    return false;
}
