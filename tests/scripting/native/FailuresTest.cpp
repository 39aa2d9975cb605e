// The failure functions of the natives: each leaves its exact text pending and returns false; the
// logged ones also write the source line naming the function, and keep an exception already
// pending; the bare ones replace it; the "_if_clear" ones raise nothing over a pending one.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ScriptNativeFixture.h"
#include "TestSupport.h"
#include "scripting/js-bindings/manual/jsb_failures.h"

namespace {

// Tells the two tests what to expect of an entry. On a clear context logged stands apart, as it
// has to write the log. Over a pending exception bare stands apart, as its own text must win while
// logged and ifClear leave the earlier one. An entry given the wrong form fails at least one of
// the tests.
enum class Form { bare, logged, ifClear };

// One failure function with its arguments fixed. text is the exact message expected, and for
// logged entries it is also searched for in the log.
struct FailureCase {
    // Not owned: the entry needs characters that outlive the table, such as a literal or a string
    // of static duration.
    const char* text;
    Form form;
    // Holds either a function that needs just the context, such as jsb_fail_silent, or a lambda
    // that adds the remaining arguments.
    std::function<bool(JSContext*)> fail;
};

bool loggedHere(JSContext* cx, JsbLoggedFailure* failure)
{
    return failure(cx, "native/FailuresTest.cpp", 7, "js_probe");
}

// A name long enough that its text passes the formatter's first buffer.
const std::string kLongScript = std::string(600, 'n') + ".js";
// Stands before the table because these objects are initialized in the order they are written, and
// the table takes c_str() from this string. It must not change afterwards, or that pointer may
// dangle. The text is 22 characters of prefix plus 603 of name, 625 in all.
const std::string kLongScriptText = "Error running script: " + kLongScript;

// Both tests run over the whole table, so a new entry is checked on a clear context and over a
// pending exception. In the _of entries the message names js_other while the log names js_probe.
// The last argument of jsb_fail_cp_callback picks a word: 0 gives begin, 3 gives Separate, and 4
// gives none but still fails with the prefix. The memory limit is passed in bytes, 256 << 20 =
// 268435456, and reported as 256 MiB. jsb_fail_silent has an empty message and yet has to leave an
// exception.
const FailureCase kFailureCases[] = {
    {"js_probe : Invalid Native Object", Form::logged,
     [](JSContext* cx) { return jsb_fail_this(cx, "FailuresTest.cpp", 7, "js_probe"); }},
    {"Invalid Native Object", Form::logged, [](JSContext* cx) { return loggedHere(cx, jsb_fail_object); }},
    {"js_other : Invalid Native Object", Form::logged,
     [](JSContext* cx) { return jsb_fail_this_of(cx, "FailuresTest.cpp", 7, "js_probe", "js_other"); }},
    {"js_other : Error processing arguments", Form::logged,
     [](JSContext* cx) { return jsb_fail_args_of(cx, "FailuresTest.cpp", 7, "js_probe", "js_other"); }},
    {"js_probe : Error processing arguments", Form::logged,
     [](JSContext* cx) { return jsb_fail_args(cx, "FailuresTest.cpp", 7, "js_probe"); }},
    {"Error processing arguments", Form::logged,
     [](JSContext* cx) { return loggedHere(cx, jsb_fail_processing); }},
    {"Error processing argument: key", Form::logged,
     [](JSContext* cx) { return loggedHere(cx, jsb_fail_processing_key); }},
    {"Invalid number of arguments", Form::logged,
     [](JSContext* cx) { return loggedHere(cx, jsb_fail_invalid_count_logged); }},
    {"js_engine_release : release without a matching retain", Form::logged,
     [](JSContext* cx) { return loggedHere(cx, jsb_fail_unmatched_release); }},
    {"Error js file in clean script", Form::logged,
     [](JSContext* cx) { return loggedHere(cx, jsb_fail_clean_script); }},
    {"invalid string", Form::logged, [](JSContext* cx) { return loggedHere(cx, jsb_fail_invalid_string); }},
    {"Error creating string from UTF8", Form::logged,
     [](JSContext* cx) { return loggedHere(cx, jsb_fail_string_from_utf8); }},
    {"Error converting value to object", Form::logged,
     [](JSContext* cx) { return loggedHere(cx, jsb_fail_value_to_object); }},
    {"Error converting jsval to object", Form::logged,
     [](JSContext* cx) { return loggedHere(cx, jsb_fail_jsval_to_object); }},
    {"Not a valid JS object", Form::logged,
     [](JSContext* cx) { return loggedHere(cx, jsb_fail_not_object); }},
    {"Object must be an array", Form::logged,
     [](JSContext* cx) { return loggedHere(cx, jsb_fail_not_array); }},
    {"Object shall be a TypedArray or Sequence", Form::logged,
     [](JSContext* cx) { return loggedHere(cx, jsb_fail_not_typed_array); }},
    {"TypedArray is too large", Form::logged,
     [](JSContext* cx) { return loggedHere(cx, jsb_fail_typed_array_size); }},
    {"TypedArray type different than expected type", Form::logged,
     [](JSContext* cx) { return loggedHere(cx, jsb_fail_typed_array_type); }},
    {"Unsupported typedarray type", Form::logged,
     [](JSContext* cx) { return loggedHere(cx, jsb_fail_typed_array_kind); }},
    {"Not an ArrayBufferView object", Form::logged,
     [](JSContext* cx) { return loggedHere(cx, jsb_fail_not_buffer_view); }},
    {"wrong number of arguments: 3, was expecting 1", Form::logged,
     [](JSContext* cx) { return jsb_fail_count_logged(cx, "FailuresTest.cpp", 7, "js_probe", 3, 1); }},
    {"Error calling collision callback: begin", Form::logged,
     [](JSContext* cx) { return jsb_fail_cp_callback(cx, "FailuresTest.cpp", 7, "js_probe", 0); }},
    {"Error calling collision callback: Separate", Form::logged,
     [](JSContext* cx) { return jsb_fail_cp_callback(cx, "FailuresTest.cpp", 7, "js_probe", 3); }},
    {"Error calling collision callback: ", Form::logged,
     [](JSContext* cx) { return jsb_fail_cp_callback(cx, "FailuresTest.cpp", 7, "js_probe", 4); }},

    {"Invalid Native Object", Form::bare, jsb_fail_invalid_object},
    {"js_probe : Invalid Native Object", Form::bare,
     [](JSContext* cx) { return jsb_fail_this_bare(cx, "js_probe"); }},
    {"js_probe : Invalid native object.", Form::bare,
     [](JSContext* cx) { return jsb_fail_no_native(cx, "js_probe"); }},
    {"Invalid object call for function open", Form::bare,
     [](JSContext* cx) { return jsb_fail_object_call(cx, "open"); }},
    {"Invalid getter call for property status", Form::bare,
     [](JSContext* cx) { return jsb_fail_getter_call(cx, "status"); }},
    {"Invalid setter call for property status", Form::bare,
     [](JSContext* cx) { return jsb_fail_setter_call(cx, "status"); }},
    {"Error in js_probe", Form::bare, [](JSContext* cx) { return jsb_fail_error_in(cx, "js_probe"); }},
    {"not supported type in matrix", Form::bare, jsb_fail_matrix_element},
    {"not supported type in array", Form::bare, jsb_fail_array_element},
    {"js_probe : wrong number of arguments: 3, was expecting 1", Form::bare,
     [](JSContext* cx) { return jsb_fail_count(cx, "js_probe", 3, 1); }},
    {"js_probe : wrong number of arguments: 3, was expecting 0 or 1", Form::bare,
     [](JSContext* cx) { return jsb_fail_count_expecting(cx, "js_probe", 3, "0 or 1"); }},
    {"wrong number of arguments: 3, was expecting 1", Form::bare,
     [](JSContext* cx) { return jsb_fail_count_unnamed(cx, 3, 1); }},
    {"js_probe : wrong number of arguments", Form::bare,
     [](JSContext* cx) { return jsb_fail_no_match(cx, "js_probe"); }},
    {"wrong number of arguments", Form::bare, jsb_fail_no_match_unnamed},
    {"Invalid number of arguments", Form::bare, jsb_fail_invalid_count},
    {"Invalid number of arguments in __getOS", Form::bare,
     [](JSContext* cx) { return jsb_fail_invalid_count_in(cx, "__getOS"); }},
    {"js_callFunc: Invalid number of arguments", Form::bare,
     [](JSContext* cx) { return jsb_fail_invalid_count_of(cx, "js_callFunc"); }},
    {"Invalid number of arguments: 3. Expecting: 1", Form::bare,
     [](JSContext* cx) { return jsb_fail_invalid_count_expecting(cx, 3, 1); }},
    {"Wrong number of arguments", Form::bare, jsb_fail_wrong_count},
    {"JSB SocketIO.emit: Wrong number of arguments", Form::bare,
     [](JSContext* cx) { return jsb_fail_socketio_count(cx, "emit"); }},
    {"js_probe : out of memory", Form::bare, [](JSContext* cx) { return jsb_fail_alloc(cx, "js_probe"); }},
    {"Can't allocate enough memory.", Form::bare, jsb_fail_alloc_unnamed},
    {"Constructor for the requested class is not available, please refer to the API reference.", Form::bare,
     jsb_fail_unavailable},
    {"", Form::bare, jsb_fail_silent},
    {"SocketIO is not registered", Form::bare,
     [](JSContext* cx) { return jsb_fail_not_registered(cx, "SocketIO"); }},
    {"Invalid global object: main", Form::bare,
     [](JSContext* cx) { return jsb_fail_global_object(cx, "main"); }},
    {"Error running script: a.js", Form::bare, [](JSContext* cx) { return jsb_fail_run_script(cx, "a.js"); }},
    {kLongScriptText.c_str(), Form::bare,
     [](JSContext* cx) { return jsb_fail_run_script(cx, kLongScript.c_str()); }},
    {"get file(a.txt) data fails", Form::bare, [](JSContext* cx) { return jsb_fail_file_data(cx, "a.txt"); }},
    {"js_engine_ActionInterval_repeat : Repeat times must be greater than 0", Form::bare,
     jsb_fail_repeat_times},
    {"js_engine_ActionInterval_speed : Speed must not be negative", Form::bare, jsb_fail_negative_speed},
    {"js_engine_ActionInterval_easing : Invalid action: At least one action was expecting parameter",
     Form::bare, jsb_fail_ease_parameter},
    {"js_engine_JSObjCBridge : call result code: -4", Form::bare,
     [](JSContext* cx) { return jsb_fail_bridge_result(cx, -4); }},
    {"invalid call: send", Form::bare, [](JSContext* cx) { return jsb_fail_invalid_call(cx, "send"); }},
    {"Error trying to create JSString from data", Form::bare, jsb_fail_string_from_data},
    {"Invalid response type", Form::bare, jsb_fail_response_type},
    {"data type to be sent is unsupported.", Form::bare, jsb_fail_send_type},
    {"SocketIO isn't meant to be instantiated, use SocketIO.connect() instead", Form::bare,
     jsb_fail_socketio_constructor},
    {"out of memory (scripts may use 256 MiB)", Form::bare,
     [](JSContext* cx) { return jsb_fail_memory_limit(cx, size_t(256) << 20); }},

    {"js_probe : Error processing arguments", Form::ifClear,
     [](JSContext* cx) { return jsb_fail_args_if_clear(cx, "js_probe"); }},
    {"js_probe : wrong number of arguments", Form::ifClear,
     [](JSContext* cx) { return jsb_fail_no_match_if_clear(cx, "js_probe"); }},
    {"the compiled script could not be encoded", Form::ifClear, jsb_fail_encode_script_if_clear},
};

class FailuresTest : public scriptnative::ScriptRuntimeTest {
protected:
    // Leaves the message "earlier" as the pending exception, as a failed conversion would.
    void raiseEarlier() { JS_ReportErrorUTF8(cx(), "earlier"); }
};

TEST_F(FailuresTest, EachFailureLeavesItsTextAndOnlyTheLoggedOnesWriteTheLog)
{
    for (const FailureCase& c : kFailureCases) {
        SCOPED_TRACE(c.text);
        // A fresh capture for each entry, so a line logged by one cannot satisfy or spoil the
        // check of the next.
        test::LogCapture capture;
        EXPECT_FALSE(c.fail(cx()));
        // Stops the whole test at the first entry that leaves nothing pending, since there would
        // be no message to take.
        ASSERT_TRUE(JS_IsExceptionPending(cx()));
        // This has to take the exception off the context as well. If it stayed, an ifClear
        // function in the next pass would raise nothing, and the text of the entry before would be
        // compared.
        EXPECT_EQ(takeException(), c.text);
        const std::string log = capture.take();
        if (c.form == Form::logged) {
            // The line and function come from the entry's arguments, not from where the failure
            // function itself is written.
            EXPECT_NE(log.find("jsb: ERROR: File FailuresTest: Line: 7, Function: js_probe"),
                      std::string::npos)
                << log;
            EXPECT_NE(log.find(c.text), std::string::npos) << log;
        } else {
            // The exact comparison with the empty text covers bare and ifClear alike, and it also
            // catches output that has nothing to do with the message.
            EXPECT_EQ(log, "");
        }
    }
}

TEST_F(FailuresTest, OverAPendingExceptionTheBareOnesReplaceItAndTheOthersKeepIt)
{
    for (const FailureCase& c : kFailureCases) {
        SCOPED_TRACE(c.text);
        test::LogCapture capture;
        // Raised anew for each entry, because taking the exception at the end of a pass leaves the
        // context clear.
        raiseEarlier();
        // The return value is false whichever exception survives, so a native can return it
        // directly without looking at what was pending.
        EXPECT_FALSE(c.fail(cx()));
        // For example, jsb_fail_args keeps "earlier", so the message of a failed conversion
        // survives, while jsb_fail_this_bare puts "js_probe : Invalid Native Object" in its place.
        EXPECT_EQ(takeException(), c.form == Form::bare ? c.text : "earlier");
    }
}

} // namespace
