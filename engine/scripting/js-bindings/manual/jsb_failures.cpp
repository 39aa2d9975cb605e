// The failure texts of the natives (see jsb_failures.h).
#include "jsb_failures.h"

#include "foundation/base/Log.h"

#include <cstdarg>
#include <cstdio>

namespace {

// The text raised only while no exception is pending, without a log line.
bool failuresIfClear(JSContext* cx, const char* format, const char* native)
{
    // This test must come first, because jsb_report_bare would replace the pending exception.
    // Returning false still fails the native, and the script sees the earlier error.
    if (JS_IsExceptionPending(cx))
        return false;
    // `native` is the one value handed to `format`, so each format passed in must hold exactly one
    // %s.
    return jsb_report_bare(cx, format, native);
}

} // namespace

// ---- [The this-object] --------------------------------------------------------------------------

bool jsb_fail_this(JSContext* cx, const char* file, int line, const char* native)
{
    // `native` is used twice: as the function named in the log line and as the start of the text.
    // With "js_engine_ccpAdd" the text reads "js_engine_ccpAdd : Invalid Native Object".
    return jsb_report_logged(cx, file, line, native, "%s : Invalid Native Object", native);
}

// `function` reaches the log line but not the text, so a script catching this cannot tell from the
// message which native refused.
bool jsb_fail_object(JSContext* cx, const char* file, int line, const char* function)
{
    return jsb_report_logged(cx, file, line, function, "Invalid Native Object");
}

// Same text as jsb_fail_object, but it replaces a pending exception and leaves no trace in the
// log.
bool jsb_fail_invalid_object(JSContext* cx)
{
    return jsb_report_bare(cx, "Invalid Native Object");
}

// Worded apart from the "Invalid Native Object" texts so that a script can tell an object awaiting
// its init from one with no usable native object.
bool jsb_fail_uninitialised(JSContext* cx, const char* native)
{
    return jsb_report_bare(cx, "%s : the native object is not initialised", native);
}

// Same text as jsb_fail_this, for callers that want no log line; an exception already pending is
// lost.
bool jsb_fail_this_bare(JSContext* cx, const char* native)
{
    return jsb_report_bare(cx, "%s : Invalid Native Object", native);
}

// The reverse case of the invalid-object texts: here the trouble is that a native object exists.
bool jsb_fail_already_bound(JSContext* cx, const char* native)
{
    return jsb_report_bare(cx, "%s : the object already has a native object", native);
}

// Differs from jsb_fail_this_bare in its lower-case words and final full stop, so the two cannot
// be merged without changing what scripts compare.
bool jsb_fail_no_native(JSContext* cx, const char* native)
{
    return jsb_report_bare(cx, "%s : Invalid native object.", native);
}

// Here the name ends the text instead of opening it as in the native-prefixed failures.
bool jsb_fail_object_call(JSContext* cx, const char* function)
{
    return jsb_report_bare(cx, "Invalid object call for function %s", function);
}

// Takes the property's name, not the native's, so the message speaks of what the script wrote.
bool jsb_fail_getter_call(JSContext* cx, const char* property)
{
    return jsb_report_bare(cx, "Invalid getter call for property %s", property);
}

// Counterpart of jsb_fail_getter_call for assignments; the two texts differ in one word.
bool jsb_fail_setter_call(JSContext* cx, const char* property)
{
    return jsb_report_bare(cx, "Invalid setter call for property %s", property);
}

// ---- [Arguments] --------------------------------------------------------------------------------

bool jsb_fail_args(JSContext* cx, const char* file, int line, const char* native)
{
    // Being logged, this text gives way to an exception that the failed conversion raised itself;
    // the log line is written in either case.
    return jsb_report_logged(cx, file, line, native, "%s : Error processing arguments", native);
}

// The final full stop is the whole difference from the text of jsb_fail_args; dropping it would
// change the script API.
bool jsb_fail_args_stop(JSContext* cx, const char* file, int line, const char* accessor)
{
    return jsb_report_logged(cx, file, line, accessor, "%s : Error processing arguments.", accessor);
}

// The form of jsb_fail_this with a full stop, kept apart for the same reason.
bool jsb_fail_object_stop(JSContext* cx, const char* file, int line, const char* accessor)
{
    return jsb_report_logged(cx, file, line, accessor, "%s : Invalid Native Object.", accessor);
}

// There is no space before the colon here, unlike the neighbouring texts.
bool jsb_fail_value_not_object(JSContext* cx, const char* file, int line, const char* accessor)
{
    return jsb_report_logged(cx, file, line, accessor, "%s: the js value is not an object.", accessor);
}

// Used with one value to convert, so the text speaks of the new value and not of arguments.
bool jsb_fail_new_value(JSContext* cx, const char* file, int line, const char* native)
{
    return jsb_report_logged(cx, file, line, native, "%s : Error processing new value", native);
}

// Keeps two names apart: the log names `function`, where the failure arose, and the text names
// `native`, which the script knows. jsb_fail_this uses one name for both.
bool jsb_fail_this_of(JSContext* cx, const char* file, int line, const char* function, const char* native)
{
    return jsb_report_logged(cx, file, line, function, "%s : Invalid Native Object", native);
}

// The same split of names as in jsb_fail_this_of, with the text of jsb_fail_args.
bool jsb_fail_args_of(JSContext* cx, const char* file, int line, const char* function, const char* native)
{
    return jsb_report_logged(cx, file, line, function, "%s : Error processing arguments", native);
}

// Unlike jsb_fail_args it writes no log line, and unlike the bare failures it leaves a more exact
// exception in place.
bool jsb_fail_args_if_clear(JSContext* cx, const char* native)
{
    return failuresIfClear(cx, "%s : Error processing arguments", native);
}

// Gives no cause, and being bare it also replaces a pending exception that might have held one.
bool jsb_fail_error_in(JSContext* cx, const char* native)
{
    return jsb_report_bare(cx, "Error in %s", native);
}

// Carries neither index nor native name, so the message alone does not locate the element.
bool jsb_fail_matrix_element(JSContext* cx)
{
    return jsb_report_bare(cx, "not supported type in matrix");
}

// The array counterpart of jsb_fail_matrix_element, equally without an index.
bool jsb_fail_array_element(JSContext* cx)
{
    return jsb_report_bare(cx, "not supported type in array");
}

// ---- [Argument counts] --------------------------------------------------------------------------

bool jsb_fail_count(JSContext* cx, const char* native, unsigned given, unsigned expected)
{
    // The values must follow the order of the format: name, given, expected. One argument where
    // two are needed ends in "1, was expecting 2".
    return jsb_report_bare(cx, "%s : wrong number of arguments: %u, was expecting %u", native, given,
                           expected);
}

// The expectation is a string here, so it can state a range: 3 given with "0 or 1" ends in "3, was
// expecting 0 or 1".
bool jsb_fail_count_expecting(JSContext* cx, const char* native, unsigned given, const char* expecting)
{
    return jsb_report_bare(cx, "%s : wrong number of arguments: %u, was expecting %s", native, given,
                           expecting);
}

// The same wording as geometryWrongCount in jsb_engine_manual_geometry.cpp, so a change to either
// must be matched in the other.
bool jsb_fail_count_unnamed(JSContext* cx, unsigned given, unsigned expected)
{
    return jsb_report_bare(cx, "wrong number of arguments: %u, was expecting %u", given, expected);
}

// Gives no numbers, since a native with several forms has no single expected count.
bool jsb_fail_no_match(JSContext* cx, const char* native)
{
    return jsb_report_bare(cx, "%s : wrong number of arguments", native);
}

// If trying one of the forms left an exception, that one is kept, as it says more than a count
// mismatch.
bool jsb_fail_no_match_if_clear(JSContext* cx, const char* native)
{
    return failuresIfClear(cx, "%s : wrong number of arguments", native);
}

// The text of jsb_fail_no_match without the name; it begins with a small letter, unlike
// jsb_fail_wrong_count.
bool jsb_fail_no_match_unnamed(JSContext* cx)
{
    return jsb_report_bare(cx, "wrong number of arguments");
}

// The first of four bare "Invalid number of arguments" texts; the others add the function after
// it, the function before it, or the two counts.
bool jsb_fail_invalid_count(JSContext* cx)
{
    return jsb_report_bare(cx, "Invalid number of arguments");
}

// The function follows the text here, while jsb_fail_invalid_count_of puts it in front.
bool jsb_fail_invalid_count_in(JSContext* cx, const char* function)
{
    return jsb_report_bare(cx, "Invalid number of arguments in %s", function);
}

bool jsb_fail_invalid_count_of(JSContext* cx, const char* function)
{
    return jsb_report_bare(cx, "%s: Invalid number of arguments", function);
}

// Separates the counts with a full stop: 1 given and 2 expected reads "Invalid number of
// arguments: 1. Expecting: 2".
bool jsb_fail_invalid_count_expecting(JSContext* cx, unsigned given, unsigned expected)
{
    return jsb_report_bare(cx, "Invalid number of arguments: %u. Expecting: %u", given, expected);
}

// The capital W sets this apart from jsb_fail_no_match_unnamed, and a byte-for-byte comparison
// sees the difference.
bool jsb_fail_wrong_count(JSContext* cx)
{
    return jsb_report_bare(cx, "Wrong number of arguments");
}

// `function` is the bare method name, as "JSB SocketIO." is already in the format: "connect" gives
// "JSB SocketIO.connect: Wrong number of arguments".
bool jsb_fail_socketio_count(JSContext* cx, const char* function)
{
    return jsb_report_bare(cx, "JSB SocketIO.%s: Wrong number of arguments", function);
}

// ---- [Logged texts] -----------------------------------------------------------------------------

bool jsb_fail_processing(JSContext* cx, const char* file, int line, const char* function)
{
    // The same text and form as geometryBadArguments raises, but here file and line come from the
    // caller, so the log points at the failing site.
    return jsb_report_logged(cx, file, line, function, "Error processing arguments");
}

// Names the argument itself, which the general text of jsb_fail_processing cannot do.
bool jsb_fail_processing_key(JSContext* cx, const char* file, int line, const char* function)
{
    return jsb_report_logged(cx, file, line, function, "Error processing argument: key");
}

bool jsb_fail_control_event(JSContext* cx, const char* file, int line, const char* function)
{
    return jsb_report_logged(cx, file, line, function, "Error processing control event");
}

// The text of jsb_fail_invalid_count in the logged form, so a pending exception survives this one
// and not the other.
bool jsb_fail_invalid_count_logged(JSContext* cx, const char* file, int line, const char* function)
{
    return jsb_report_logged(cx, file, line, function, "Invalid number of arguments");
}

// The this-object text of the `cp` natives; it differs from "Invalid Native Object", so the two
// families stay distinct for scripts.
bool jsb_fail_cp_this(JSContext* cx, const char* file, int line, const char* function)
{
    return jsb_report_logged(cx, file, line, function, "Invalid jsthis object");
}

bool jsb_fail_cp_no_constructor(JSContext* cx, const char* file, int line, const char* function)
{
    return jsb_report_logged(cx, file, line, function, "No constructor");
}

bool jsb_fail_cp_odd_vertices(JSContext* cx, const char* file, int line, const char* function)
{
    return jsb_report_logged(cx, file, line, function, "Array lenght should be even");
}

bool jsb_fail_cp_vertex(JSContext* cx, const char* file, int line, const char* function)
{
    return jsb_report_logged(cx, file, line, function, "Error converting value to nsobject");
}

// The expected count is a fixed part of the text, so this fits callers that take exactly one
// argument.
bool jsb_fail_cp_base_count(JSContext* cx, const char* file, int line, const char* function)
{
    return jsb_report_logged(cx, file, line, function, "Invalid arguments. Expecting 1");
}

// The constructor's name is part of the literal and does not follow `function`, which goes to the
// log line alone.
bool jsb_fail_cp_base_args(JSContext* cx, const char* file, int line, const char* function)
{
    return jsb_report_logged(cx, file, line, function,
                             "Error converting arguments for JSB_cpBase_constructor");
}

// One of four similar parsing texts, with jsb_fail_cp_parse_arguments, jsb_fail_cp_parse_array and
// jsb_fail_cp_parse_args; each keeps its own wording, so they are not interchangeable.
bool jsb_fail_cp_parsing(JSContext* cx, const char* file, int line, const char* function)
{
    return jsb_report_logged(cx, file, line, function, "Invalid parsing arguments");
}

bool jsb_fail_cp_parse_arguments(JSContext* cx, const char* file, int line, const char* function)
{
    return jsb_report_logged(cx, file, line, function, "Error parsing arguments");
}

bool jsb_fail_cp_parse_array(JSContext* cx, const char* file, int line, const char* function)
{
    return jsb_report_logged(cx, file, line, function, "Error parsing array");
}

bool jsb_fail_cp_parse_args(JSContext* cx, const char* file, int line, const char* function)
{
    return jsb_report_logged(cx, file, line, function, "Error parsing args");
}

// %u must stay paired with the unsigned `given` and %zu with the size_t `most`. 20 vertices
// against a limit of 16 read "Too many vertices: 20, at most 16".
bool jsb_fail_cp_too_many_vertices(JSContext* cx, const char* file, int line, const char* function,
                                   unsigned given, size_t most)
{
    return jsb_report_logged(cx, file, line, function, "Too many vertices: %u, at most %zu", given, most);
}

bool jsb_fail_cp_callback(JSContext* cx, const char* file, int line, const char* function, int phase)
{
    // Indexed by phase, so the order is fixed, and the mixed capitals are part of the raised text.
    static const char* const kPhases[] = {"begin", "pre", "Post", "Separate"};
    // The range is tested before the table is read: phase 2 gives "Post", while -1 or 4 gives no
    // name and the text ends after the colon. A new phase needs both a name above and a higher
    // bound here.
    const char* name = phase >= 0 && phase < 4 ? kPhases[phase] : "";
    return jsb_report_logged(cx, file, line, function, "Error calling collision callback: %s", name);
}

bool jsb_fail_creating_object(JSContext* cx, const char* file, int line, const char* function)
{
    return jsb_report_logged(cx, file, line, function, "Error creating JS Object");
}

// The JSB_ name in this and the following gl texts is a literal; a caller of another name shows in
// the log line only.
bool jsb_fail_gl_uniform_type(JSContext* cx, const char* file, int line, const char* function)
{
    return jsb_report_logged(cx, file, line, function, "JSB_glGetUniformfv: Uniform Type not supported");
}

// The texture-parameter reader has its own count and argument texts, so a failure there is not
// mistaken for one of the uniform reader.
bool jsb_fail_gl_tex_parameter_count(JSContext* cx, const char* file, int line, const char* function)
{
    return jsb_report_logged(cx, file, line, function,
                             "JSB_glGetTexParameterfv: Invalid number of arguments");
}

bool jsb_fail_gl_tex_parameter_args(JSContext* cx, const char* file, int line, const char* function)
{
    return jsb_report_logged(cx, file, line, function, "JSB_glGetTexParameterfv: Error processing arguments");
}

bool jsb_fail_gl_uniform_count(JSContext* cx, const char* file, int line, const char* function)
{
    return jsb_report_logged(cx, file, line, function, "JSB_glGetUniformfv: Invalid number of arguments");
}

bool jsb_fail_gl_uniform_args(JSContext* cx, const char* file, int line, const char* function)
{
    return jsb_report_logged(cx, file, line, function, "JSB_glGetUniformfv: Error processing arguments");
}

bool jsb_fail_clean_script(JSContext* cx, const char* file, int line, const char* function)
{
    return jsb_report_logged(cx, file, line, function, "Error js file in clean script");
}

// For a value that is no usable string, while jsb_fail_string_from_utf8 covers the other
// direction, making a script string out of bytes.
bool jsb_fail_invalid_string(JSContext* cx, const char* file, int line, const char* function)
{
    return jsb_report_logged(cx, file, line, function, "invalid string");
}

bool jsb_fail_string_from_utf8(JSContext* cx, const char* file, int line, const char* function)
{
    return jsb_report_logged(cx, file, line, function, "Error creating string from UTF8");
}

// Differs from jsb_fail_jsval_to_object in a single word, "value" against "jsval"; call sites must
// keep the one they use.
bool jsb_fail_value_to_object(JSContext* cx, const char* file, int line, const char* function)
{
    return jsb_report_logged(cx, file, line, function, "Error converting value to object");
}

bool jsb_fail_jsval_to_object(JSContext* cx, const char* file, int line, const char* function)
{
    return jsb_report_logged(cx, file, line, function, "Error converting jsval to object");
}

bool jsb_fail_not_object(JSContext* cx, const char* file, int line, const char* function)
{
    return jsb_report_logged(cx, file, line, function, "Not a valid JS object");
}

bool jsb_fail_not_array(JSContext* cx, const char* file, int line, const char* function)
{
    return jsb_report_logged(cx, file, line, function, "Object must be an array");
}

bool jsb_fail_not_typed_array(JSContext* cx, const char* file, int line, const char* function)
{
    return jsb_report_logged(cx, file, line, function, "Object shall be a TypedArray or Sequence");
}

// Reports the size without numbers, so neither the limit nor the actual length reaches the script.
bool jsb_fail_typed_array_size(JSContext* cx, const char* file, int line, const char* function)
{
    return jsb_report_logged(cx, file, line, function, "TypedArray is too large");
}

// Means a typed array of another element type than asked for; jsb_fail_typed_array_kind is for a
// type that is not supported at all.
bool jsb_fail_typed_array_type(JSContext* cx, const char* file, int line, const char* function)
{
    return jsb_report_logged(cx, file, line, function, "TypedArray type different than expected type");
}

bool jsb_fail_typed_array_kind(JSContext* cx, const char* file, int line, const char* function)
{
    return jsb_report_logged(cx, file, line, function, "Unsupported typedarray type");
}

bool jsb_fail_not_buffer_view(JSContext* cx, const char* file, int line, const char* function)
{
    return jsb_report_logged(cx, file, line, function, "Not an ArrayBufferView object");
}

// The text names js_engine_release itself, whatever `function` the log line shows.
bool jsb_fail_unmatched_release(JSContext* cx, const char* file, int line, const char* function)
{
    return jsb_report_logged(cx, file, line, function,
                             "js_engine_release : release without a matching retain");
}

// The logged form of jsb_fail_count_unnamed: the same text, but an exception already pending is
// kept.
bool jsb_fail_count_logged(JSContext* cx, const char* file, int line, const char* function, unsigned given,
                           unsigned expected)
{
    return jsb_report_logged(cx, file, line, function, "wrong number of arguments: %u, was expecting %u",
                             given, expected);
}

// ---- [Allocation] -------------------------------------------------------------------------------

bool jsb_fail_alloc(JSContext* cx, const char* name)
{
    // Bare, so it replaces a pending exception, and unlike jsb_fail_out_of_memory it gives an
    // ordinary error that a script can catch.
    return jsb_report_bare(cx, "%s : out of memory", name);
}

bool jsb_fail_alloc_unnamed(JSContext* cx)
{
    return jsb_report_bare(cx, "Can't allocate enough memory.");
}

bool jsb_fail_out_of_memory(JSContext* cx)
{
    // The engine call returns nothing, hence the separate return below. It also formats no text of
    // ours, which suits a moment when memory has run out.
    JS_ReportOutOfMemory(cx);
    return false;
}

// ---- [Classes and the runtime] ------------------------------------------------------------------

void jsb_log_nothing_created(const char* className, const char* arguments)
{
    // Returns void because it is no failure: the caller carries on, and this log line is the only
    // sign that the object stayed empty.
    engine::log("new %s(%s): its create made nothing of these arguments, the object stays empty", className,
                arguments);
}

bool jsb_fail_unavailable(JSContext* cx)
{
    // The adjacent literals join into one text, so the space that ends the first piece is needed.
    return jsb_report_bare(cx,
                           "Constructor for the requested class is not available, please refer to the API "
                           "reference.");
}

bool jsb_fail_silent(JSContext* cx)
{
    // The text goes in as a value of %s, as for the other bare failures, and an exception is
    // raised all the same.
    return jsb_report_bare(cx, "%s", "");
}

bool jsb_fail_not_registered(JSContext* cx, const char* className)
{
    return jsb_report_bare(cx, "%s is not registered", className);
}

bool jsb_fail_global_object(JSContext* cx, const char* name)
{
    return jsb_report_bare(cx, "Invalid global object: %s", name);
}

// Bare, so an exception left by the script itself is replaced by this text, which gives the path
// and not the cause.
bool jsb_fail_run_script(JSContext* cx, const char* path)
{
    return jsb_report_bare(cx, "Error running script: %s", path);
}

// ---- [Texts of single areas] --------------------------------------------------------------------

bool jsb_fail_file_data(JSContext* cx, const char* file)
{
    return jsb_report_bare(cx, "get file(%s) data fails", file);
}

bool jsb_fail_repeat_times(JSContext* cx)
{
    // The native's name is part of the literal, so this is of use to that one native and takes
    // nothing but the context.
    return jsb_report_bare(cx, "js_engine_ActionInterval_repeat : Repeat times must be greater than 0");
}

bool jsb_fail_negative_speed(JSContext* cx)
{
    // Zero is not covered by this wording, whereas the repeat text above does exclude zero.
    return jsb_report_bare(cx, "js_engine_ActionInterval_speed : Speed must not be negative");
}

bool jsb_fail_ease_parameter(JSContext* cx)
{
    return jsb_report_bare(cx, "js_engine_ActionInterval_easing : Invalid action: At least one action was "
                               "expecting parameter");
}

bool jsb_fail_bridge_result(JSContext* cx, int code)
{
    // %d keeps the sign, so a negative code is shown as it is: -3 ends in "call result code: -3".
    return jsb_report_bare(cx, "js_engine_JSObjCBridge : call result code: %d", code);
}

bool jsb_fail_invalid_call(JSContext* cx, const char* function)
{
    return jsb_report_bare(cx, "invalid call: %s", function);
}

bool jsb_fail_string_from_data(JSContext* cx)
{
    return jsb_report_bare(cx, "Error trying to create JSString from data");
}

bool jsb_fail_response_type(JSContext* cx)
{
    return jsb_report_bare(cx, "Invalid response type");
}

bool jsb_fail_send_type(JSContext* cx)
{
    return jsb_report_bare(cx, "data type to be sent is unsupported.");
}

bool jsb_fail_encode_script_if_clear(JSContext* cx)
{
    // The whole sentence is passed as the value of %s, because failuresIfClear hands exactly one
    // value to its format.
    return failuresIfClear(cx, "%s", "the compiled script could not be encoded");
}

bool jsb_fail_socketio_constructor(JSContext* cx)
{
    return jsb_report_bare(cx, "SocketIO isn't meant to be instantiated, use SocketIO.connect() instead");
}

namespace {

// The 1 is the number of values the text takes; it must agree with {0} and with the single string
// passed by jsb_fail_memory_limit. Static storage keeps the entry valid after the callback has
// returned its address.
const JSErrorFormatString s_failuresMemoryLimit = {
    "JSMSG_SCRIPT_MEMORY_LIMIT", "out of memory (scripts may use {0} MiB)", 1, JSEXN_INTERNALERR};

// Ignores the error number, as there is one entry to give; this is why jsb_fail_memory_limit can
// pass 0.
const JSErrorFormatString* failuresMemoryLimitFormat(void*, unsigned)
{
    return &s_failuresMemoryLimit;
}

} // namespace

bool jsb_fail_memory_limit(JSContext* cx, size_t limitBytes)
{
    // This function does not go through jsb_report_bare, so it drops a pending exception itself
    // before raising the new one.
    JS_ClearPendingException(cx);
    // Shifting by 20 divides by 1048576 and rounds down: 268435456 bytes give "256", and anything
    // under one MiB gives "0". The named string keeps the characters alive for the call below.
    const std::string mebibytes = std::to_string(limitBytes >> 20);
    JS_ReportErrorNumberUTF8(cx, failuresMemoryLimitFormat, nullptr, 0, mebibytes.c_str());
    return false;
}

// ---- [Physics refusals] -------------------------------------------------------------------------

bool jsb_fail_cp_refused(JSContext* cx, const char* file, int line, const char* native, const char* function,
                         const char* format, ...)
{
    // vsnprintf is given the buffer's size, so a longer reason is cut to 511 characters and still
    // ends in a zero.
    char reason[512];
    va_list list;
    // `format` must remain the last named parameter, as va_start finds the further values after
    // it; va_end follows before the return.
    va_start(list, format);
    vsnprintf(reason, sizeof reason, format, list);
    va_end(list);
    // The finished reason goes in as a value of %s, so a percent sign in it is not read as a
    // format again. `native` goes to the log and `function` into the text, as in "Error processing
    // arguments: cp.spaceRemoveBody: " followed by the reason.
    return jsb_report_logged(cx, file, line, native, "Error processing arguments: %s: %s", function, reason);
}
