// Every failure text a native may raise, one named function each. A native refuses with
// `return jsb_fail_...(cx, ...);`: each one leaves an exception pending and returns false (a
// native that returns false without one ends the whole script uncatchably).
//
// Two forms (see jsb_frame.h):
//   logged  a log line names the source file, line and function, then the text; the text is
//           raised unless an exception is pending (a failed conversion keeps its own)
//   bare    the text is raised, replacing an exception already pending, without a log line
// A few functions raise their text only while no exception is pending, without a log line
// (`_if_clear`). The texts are part of the script API: scripts and tests compare them byte for
// byte, so a new text gets a new function here rather than a literal at its site.
#pragma once

#include "jsb_frame.h"

// ---- [The this-object] --------------------------------------------------------------------------

// Logged "<native> : Invalid Native Object"; the log names `native` as the function.
bool jsb_fail_this(JSContext* cx, const char* file, int line, const char* native);
#define JSB_FAIL_THIS(cx, native) jsb_fail_this((cx), __FILE__, __LINE__, (native))
// Logged "Invalid Native Object" (a bound-object argument, or a this-object of a native whose
// text does not name it); the log names `function` (JSB_FAIL_LOGGED(cx, jsb_fail_object) passes
// the caller's).
bool jsb_fail_object(JSContext* cx, const char* file, int line, const char* function);
#define JSB_FAIL_OBJECT(cx, function) jsb_fail_object((cx), __FILE__, __LINE__, (function))
// Bare "Invalid Native Object".
bool jsb_fail_invalid_object(JSContext* cx);
// Bare "<native> : the native object is not initialised": a this-object whose class says it is
// usable only after its init (a widget made by new without its _ctor, before _init).
bool jsb_fail_uninitialised(JSContext* cx, const char* native);
// Bare "<native> : Invalid Native Object".
bool jsb_fail_this_bare(JSContext* cx, const char* native);
// Bare "<native> : the object already has a native object": a ctor native called on an object
// that is bound already.
bool jsb_fail_already_bound(JSContext* cx, const char* native);
// Bare "<native> : Invalid native object." (the polygon classes' own spelling).
bool jsb_fail_no_native(JSContext* cx, const char* native);
// Bare "Invalid object call for function <function>": a function called on another object.
bool jsb_fail_object_call(JSContext* cx, const char* function);
// Bare "Invalid getter call for property <name>" and "Invalid setter call for property <name>".
bool jsb_fail_getter_call(JSContext* cx, const char* property);
bool jsb_fail_setter_call(JSContext* cx, const char* property);

// ---- [Arguments] --------------------------------------------------------------------------------

// Logged "<native> : Error processing arguments"; the log names `native` as the function.
bool jsb_fail_args(JSContext* cx, const char* file, int line, const char* native);
#define JSB_FAIL_ARGS(cx, native) jsb_fail_args((cx), __FILE__, __LINE__, (native))
// Logged "<native> : Invalid Native Object" and "<native> : Error processing arguments" from a
// function of another name; the log names the calling function.
bool jsb_fail_this_of(JSContext* cx, const char* file, int line, const char* function, const char* native);
bool jsb_fail_args_of(JSContext* cx, const char* file, int line, const char* function, const char* native);
#define JSB_FAIL_THIS_OF(cx, native) jsb_fail_this_of((cx), __FILE__, __LINE__, __func__, (native))
#define JSB_FAIL_ARGS_OF(cx, native) jsb_fail_args_of((cx), __FILE__, __LINE__, __func__, (native))
// Logged "<native> : Error processing new value": a property setter whose value does not convert.
bool jsb_fail_new_value(JSContext* cx, const char* file, int line, const char* native);
#define JSB_FAIL_NEW_VALUE(cx, native) jsb_fail_new_value((cx), __FILE__, __LINE__, (native))
// "<native> : Error processing arguments" while no exception is pending.
bool jsb_fail_args_if_clear(JSContext* cx, const char* native);
// Bare "Error in <native>".
bool jsb_fail_error_in(JSContext* cx, const char* native);
// Bare "not supported type in matrix" and "not supported type in array": an element of the wrong
// type in a converted array.
bool jsb_fail_matrix_element(JSContext* cx);
bool jsb_fail_array_element(JSContext* cx);

// Record accessors (the studio records' fields): logged "<accessor> : Error processing
// arguments." and "<accessor> : Invalid Native Object." (with their full stops), and
// "<accessor>: the js value is not an object.".
bool jsb_fail_args_stop(JSContext* cx, const char* file, int line, const char* accessor);
bool jsb_fail_object_stop(JSContext* cx, const char* file, int line, const char* accessor);
bool jsb_fail_value_not_object(JSContext* cx, const char* file, int line, const char* accessor);

// ---- [Argument counts] --------------------------------------------------------------------------
// "wrong number of arguments" is spelt here only; the older texts ("Invalid number of arguments",
// "Wrong number of arguments") keep the functions that raise them.

// Bare "<native> : wrong number of arguments: <given>, was expecting <expected>".
bool jsb_fail_count(JSContext* cx, const char* native, unsigned given, unsigned expected);
// Bare "<native> : wrong number of arguments: <given>, was expecting <expecting>" ("0 or 1",
// "at least 2").
bool jsb_fail_count_expecting(JSContext* cx, const char* native, unsigned given, const char* expecting);
// Bare "wrong number of arguments: <given>, was expecting <expected>".
bool jsb_fail_count_unnamed(JSContext* cx, unsigned given, unsigned expected);
// Bare "<native> : wrong number of arguments": no form takes the arguments given.
bool jsb_fail_no_match(JSContext* cx, const char* native);
// "<native> : wrong number of arguments" while no exception is pending.
bool jsb_fail_no_match_if_clear(JSContext* cx, const char* native);
// Bare "wrong number of arguments".
bool jsb_fail_no_match_unnamed(JSContext* cx);
// Bare "Invalid number of arguments", "Invalid number of arguments in <function>",
// "<function>: Invalid number of arguments" and "Invalid number of arguments: <given>. Expecting:
// <expected>".
bool jsb_fail_invalid_count(JSContext* cx);
bool jsb_fail_invalid_count_in(JSContext* cx, const char* function);
bool jsb_fail_invalid_count_of(JSContext* cx, const char* function);
bool jsb_fail_invalid_count_expecting(JSContext* cx, unsigned given, unsigned expected);
// Bare "Wrong number of arguments" and "JSB SocketIO.<function>: Wrong number of arguments".
bool jsb_fail_wrong_count(JSContext* cx);
bool jsb_fail_socketio_count(JSContext* cx, const char* function);

// ---- [Logged texts] -----------------------------------------------------------------------------
// Each logs its line naming the calling function, then raises its text unless an exception is
// pending: `return JSB_FAIL_LOGGED(cx, jsb_fail_processing);`.
#define JSB_FAIL_LOGGED(cx, failure) failure((cx), __FILE__, __LINE__, __func__)
using JsbLoggedFailure = bool(JSContext* cx, const char* file, int line, const char* function);

// "Error processing arguments" and "Error processing argument: key".
JsbLoggedFailure jsb_fail_processing, jsb_fail_processing_key;
// "Error processing control event": a control-event mask that is no number.
JsbLoggedFailure jsb_fail_control_event;
// "Invalid number of arguments".
JsbLoggedFailure jsb_fail_invalid_count_logged;
// "js_engine_release : release without a matching retain".
JsbLoggedFailure jsb_fail_unmatched_release;
// "Error js file in clean script".
JsbLoggedFailure jsb_fail_clean_script;
// The conversions: "invalid string", "Error creating string from UTF8", "Error converting value to
// object", "Error converting jsval to object", "Not a valid JS object", "Object must be an array",
// "Object shall be a TypedArray or Sequence", "TypedArray is too large", "TypedArray type different
// than expected type", "Unsupported typedarray type" and "Not an ArrayBufferView object".
JsbLoggedFailure jsb_fail_invalid_string, jsb_fail_string_from_utf8, jsb_fail_value_to_object,
    jsb_fail_jsval_to_object, jsb_fail_not_object, jsb_fail_not_array, jsb_fail_not_typed_array,
    jsb_fail_typed_array_size, jsb_fail_typed_array_type, jsb_fail_typed_array_kind, jsb_fail_not_buffer_view;
// The gl functions: "Error creating JS Object", "JSB_glGetUniformfv: Uniform Type not supported",
// and the texture-parameter and uniform readers' own count and argument texts
// ("JSB_glGetTexParameterfv: Invalid number of arguments", "JSB_glGetTexParameterfv: Error
// processing arguments", "JSB_glGetUniformfv: Invalid number of arguments", "JSB_glGetUniformfv:
// Error processing arguments").
JsbLoggedFailure jsb_fail_creating_object, jsb_fail_gl_uniform_type, jsb_fail_gl_tex_parameter_count,
    jsb_fail_gl_tex_parameter_args, jsb_fail_gl_uniform_count, jsb_fail_gl_uniform_args;
// The physics library (`cp`): "Invalid jsthis object", "No constructor", "Array lenght should be
// even" (its own spelling), "Error converting value to nsobject", "Invalid arguments. Expecting 1",
// "Error converting arguments for JSB_cpBase_constructor", "Invalid parsing arguments", "Error
// parsing arguments", "Error parsing array" and "Error parsing args".
JsbLoggedFailure jsb_fail_cp_this, jsb_fail_cp_no_constructor, jsb_fail_cp_odd_vertices, jsb_fail_cp_vertex,
    jsb_fail_cp_base_count, jsb_fail_cp_base_args, jsb_fail_cp_parsing, jsb_fail_cp_parse_arguments,
    jsb_fail_cp_parse_array, jsb_fail_cp_parse_args;
// Logged "Too many vertices: <given>, at most <most>".
bool jsb_fail_cp_too_many_vertices(JSContext* cx, const char* file, int line, const char* function,
                                   unsigned given, size_t most);
#define JSB_FAIL_CP_TOO_MANY_VERTICES(cx, given, most)                                                       \
    jsb_fail_cp_too_many_vertices((cx), __FILE__, __LINE__, __func__, (given), (most))
// Logged "Error calling collision callback: begin", "... pre", "... Post" or "... Separate" for
// collision phase 0 to 3, the log naming `function` (the phase's trampoline).
bool jsb_fail_cp_callback(JSContext* cx, const char* file, int line, const char* function, int phase);
// Logged "wrong number of arguments: <given>, was expecting <expected>".
bool jsb_fail_count_logged(JSContext* cx, const char* file, int line, const char* function, unsigned given,
                           unsigned expected);
#define JSB_FAIL_COUNT_LOGGED(cx, given, expected)                                                           \
    jsb_fail_count_logged((cx), __FILE__, __LINE__, __func__, (given), (expected))

// ---- [Allocation] -------------------------------------------------------------------------------

// Bare "<name> : out of memory": the native object (or its record) could not be allocated.
bool jsb_fail_alloc(JSContext* cx, const char* name);
// Bare "Can't allocate enough memory.".
bool jsb_fail_alloc_unnamed(JSContext* cx);
// The runtime's own out-of-memory error (it carries no text and cannot be caught).
bool jsb_fail_out_of_memory(JSContext* cx);

// ---- [Classes and the runtime] ------------------------------------------------------------------

// Bare "Constructor for the requested class is not available, please refer to the API reference.".
bool jsb_fail_unavailable(JSContext* cx);
// Bare "" (empty): the constructor of the classes that scripts may not construct and that do not
// say why.
bool jsb_fail_silent(JSContext* cx);
// Bare "<class> is not registered": a class's constructor called before its registration.
bool jsb_fail_not_registered(JSContext* cx, const char* className);
// Logs "new <class>(<arguments>): its create made nothing of these arguments, the object stays
// empty" and raises nothing: the create function that new stands for refused them without an
// argument failure (a file it could not read, say), and new gives its object as the engine's
// constructor made it. `arguments` is their short form (jsb_bind_frame.cpp).
void jsb_log_nothing_created(const char* className, const char* arguments);
// Bare "Invalid global object: <name>" and "Error running script: <path>".
bool jsb_fail_global_object(JSContext* cx, const char* name);
bool jsb_fail_run_script(JSContext* cx, const char* path);

// ---- [Texts of single areas] --------------------------------------------------------------------

// Files: bare "get file(<file>) data fails".
bool jsb_fail_file_data(JSContext* cx, const char* file);
// Actions: bare "js_engine_ActionInterval_repeat : Repeat times must be greater than 0",
// "js_engine_ActionInterval_speed : Speed must not be negative" and "js_engine_ActionInterval_easing
// : Invalid action: At least one action was expecting parameter".
bool jsb_fail_repeat_times(JSContext* cx);
bool jsb_fail_negative_speed(JSContext* cx);
bool jsb_fail_ease_parameter(JSContext* cx);
// The command bridge: bare "js_engine_JSObjCBridge : call result code: <code>".
bool jsb_fail_bridge_result(JSContext* cx, int code);
// Web requests: bare "invalid call: <function>", "Error trying to create JSString from data" and
// "Invalid response type".
bool jsb_fail_invalid_call(JSContext* cx, const char* function);
bool jsb_fail_string_from_data(JSContext* cx);
bool jsb_fail_response_type(JSContext* cx);
// Web sockets: bare "data type to be sent is unsupported.".
bool jsb_fail_send_type(JSContext* cx);
// Compiled scripts: "the compiled script could not be encoded" while no exception is pending.
bool jsb_fail_encode_script_if_clear(JSContext* cx);
// Socket.IO: bare "SocketIO isn't meant to be instantiated, use SocketIO.connect() instead".
bool jsb_fail_socketio_constructor(JSContext* cx);
// Memory: an InternalError "out of memory (scripts may use <N> MiB)", replacing an exception
// already pending, without a log line; `limitBytes` is the limit passed.
bool jsb_fail_memory_limit(JSContext* cx, size_t limitBytes);

// ---- [Physics refusals] -------------------------------------------------------------------------
// What a `cp` native refused, and why: logged "Error processing arguments: <function>: <reason>"
// (the reason a printf format), raised unless an exception is pending. `function` is the script's
// name of what refused ("cp.spaceRemoveBody", "space.addCollisionHandler"); the reason names the
// argument or the objects by their ids ("body 2097153 still has shapes or joints in the space").
bool jsb_fail_cp_refused(JSContext* cx, const char* file, int line, const char* native, const char* function,
                         const char* format, ...) ENGINE_FORMAT_PRINTF(6, 7);
#define JSB_FAIL_CP_REFUSED(cx, function, ...)                                                               \
    jsb_fail_cp_refused((cx), __FILE__, __LINE__, __func__, (function), __VA_ARGS__)
