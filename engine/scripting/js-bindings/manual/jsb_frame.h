// The frame runtime every native shares: its two ways to fail and the lookup of its native
// object.
//
// A native that returns false must leave an exception pending: SpiderMonkey otherwise ends the
// whole script without running its catch or finally blocks. Both report forms below therefore
// always leave one (the logged form keeps an exception a failed conversion already raised).
//
// - logged form: logs "jsb: ERROR: File %s: Line: %d, Function: %s" with the source file's name
//   (without folder and extension), the line and the native, then the text; raises the text as
//   a script error unless one is pending; fails.
// - bare form: raises the text as a script error and fails, without a log line.
#pragma once

#include "foundation/base/Macros.h"
#include "jsb_js_api.h"
#include "jsb_proxy.h"

// Both return false so that a native can `return jsb_report_...(...)`.
bool jsb_report_logged(JSContext* cx, const char* sourceFile, int line, const char* function,
                       const char* format, ...) ENGINE_FORMAT_PRINTF(5, 6);
bool jsb_report_bare(JSContext* cx, const char* format, ...) ENGINE_FORMAT_PRINTF(2, 3);

// The logged failure from inside a native: JSB_REPORT_LOGGED(cx, "text %d", n).
#define JSB_REPORT_LOGGED(cx, ...) jsb_report_logged((cx), __FILE__, __LINE__, __func__, __VA_ARGS__)

// Fails the native with the logged form when the condition does not hold.
#define JSB_PRECONDITION2(condition, cx, ...)                                                                \
    do {                                                                                                     \
        if (!(condition))                                                                                    \
            return JSB_REPORT_LOGGED((cx), __VA_ARGS__);                                                     \
    } while (0)

// The native object of the call's this value as a T, or null (see jsb_native_cast).
template <class T> T* jsb_get_native_this(const JS::CallArgs& args)
{
    return jsb_get_native<T>(args.thisv());
}
