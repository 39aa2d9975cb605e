// How the runtime reports: its debug log and the script exceptions nobody caught, a line each
// ("file:line:message") through engine::log. Every layer of the runtime reports through these,
// the job queue and the core included (the core makes reportError the context's warning
// reporter). Main thread only.
#pragma once

#include "foundation/base/Macros.h"
#include "jsb_js_api.h"

// The runtime's debug log (printf rules, cut at 16383 characters), written through engine::log.
void js_log(const char* format, ...) ENGINE_FORMAT_PRINTF(1, 2);

// "file:line:message" for a report of the engine's.
void jsb_report_error(JSContext* cx, const char* message, JSErrorReport* report);
// The same line for a place known otherwise; a null file is reported as having none.
void jsb_report_error(const char* file, unsigned line, const char* message);
// Reports the pending exception (if any) through jsb_report_error and clears it. True when one
// was pending.
bool jsb_report_pending_exception(JSContext* cx);
