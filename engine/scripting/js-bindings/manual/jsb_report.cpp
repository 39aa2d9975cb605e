// The runtime's log and error lines (see jsb_report.h).
#include "jsb_report.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "foundation/base/Log.h"

namespace {

// Turns printf-style text and uncaught script exceptions into log lines. A pending exception is
// taken off the context, described by a report builder, shaped as file, line and message, and
// handed to js_log. That formats into one static buffer, which the next call overwrites, and
// passes the text to engine::log.
constexpr size_t kReportLogBufferSize = 16384;
char s_reportLogBuffer[kReportLogBufferSize + 1];

} // namespace

void js_log(const char* format, ...)
{
    if (!format)
        return;
    va_list args;
    va_start(args, format);
    const int length = std::vsnprintf(s_reportLogBuffer, kReportLogBufferSize, format, args);
    va_end(args);
    if (length < 0)
        return;
    // engine::log ends the line itself.
    size_t end = std::strlen(s_reportLogBuffer);
    // One newline at most is removed, so "a\n\n" keeps its first; the test of end keeps an empty
    // text from indexing before the buffer.
    if (end > 0 && s_reportLogBuffer[end - 1] == '\n')
        s_reportLogBuffer[end - 1] = '\0';
    engine::log("%s", s_reportLogBuffer);
}

void jsb_report_error(JSContext*, const char* message, JSErrorReport* report)
{
    jsb_report_error(report ? report->filename : nullptr, report ? report->lineno : 0u, message);
}

void jsb_report_error(const char* file, unsigned line, const char* message)
{
    js_log("%s:%u:%s\n", file ? file : "<no filename=\"filename\">", line, message ? message : "");
}

bool jsb_report_pending_exception(JSContext* cx)
{
    if (!cx || !JS_IsExceptionPending(cx))
        return false;
    JS::ExceptionStack stack(cx);
    // Stealing takes the exception and its stack off the context, so the builder below starts with
    // nothing pending.
    if (!JS::StealPendingExceptionStack(cx, &stack)) {
        JS_ClearPendingException(cx);
        return true;
    }
    JS::ErrorReportBuilder builder(cx);
    if (!builder.init(cx, stack, JS::ErrorReportBuilder::WithSideEffects)) {
        JS_ClearPendingException(cx);
        js_log("uncaught exception (it could not be described)");
        return true;
    }
    // Describing the exception can run script code (a toString) that throws in turn.
    JS_ClearPendingException(cx);
    // The message and the report belong to the builder, which therefore has to live through this
    // call.
    jsb_report_error(cx, builder.toStringResult().c_str(), builder.report());
    return true;
}
