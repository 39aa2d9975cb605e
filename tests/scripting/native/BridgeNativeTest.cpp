// JavaScriptObjCBridge over a registry of test class methods: how script arguments reach a
// method (keys, float narrowing, booleans, skipped values), how each return type and returned
// object comes back, and every error code with its message.
#include <gtest/gtest.h>

#include <stdexcept>

#include "NetScriptSupport.h"
#include "scripting/js-bindings/manual/engine/jsb_native_bridge.h"

namespace {

// Registers small lambdas as the static methods of a class called "BridgeTest", calls them from
// script and compares both directions of the conversion. Each lambda goes through bridgeRecord,
// which stores the arguments it received in this list before the prepared result goes back, so a
// test can check what arrived, what returned and whether the method was reached at all. The
// methods are registered once for the suite, while the list is shared by all tests and emptied
// before each. The script function call() folds a result or an error into one text for the tables.
std::vector<std::vector<JsbBridgeValue>>& bridgeCalls()
{
    static std::vector<std::vector<JsbBridgeValue>> calls;
    return calls;
}

// Recording happens inside the method, so the length of the list counts the calls that got as far
// as native code; a call refused earlier leaves it unchanged.
JsbBridgeValue bridgeRecord(const std::vector<JsbBridgeValue>& arguments, JsbBridgeValue result)
{
    bridgeCalls().push_back(arguments);
    return result;
}

class BridgeNativeTest : public netscript::NetScriptTest {
protected:
    static void SetUpTestSuite()
    {
        NetScriptTest::SetUpTestSuite();
        using V = JsbBridgeValue;
        // The code is the method's declared return type as an Objective-C type letter, such as '@'
        // for an object or 'v' for nothing. It is separate from the value the lambda returns, and
        // the bridge goes by both.
        struct Method {
            const char* name;
            const char* code;
            JsbBridgeMethod method;
        };
        // The boxed rows declare an object, so the number's own type decides what the script sees:
        // 'c' gives a boolean, 'i' and 'd' give numbers. "double" declares a bare 'd' instead,
        // which the bridge does not take, although the same type inside an object passes. "echo:"
        // returns nil unless its first argument is a string.
        const Method methods[] = {
            {"echo:", "@",
             [](const auto& a) {
                 return bridgeRecord(a, !a.empty() && a[0].kind == V::Kind::String ? V::string(a[0].text)
                                                                                   : V::nil());
             }},
            {"dictionary", "@", [](const auto& a) { return bridgeRecord(a, V::dictionary()); }},
            {"array", "@", [](const auto& a) { return bridgeRecord(a, V::other("(\n    1,\n    2\n)")); }},
            {"boxedInt", "@", [](const auto& a) { return bridgeRecord(a, V::numberOf('i', 7)); }},
            {"boxedBool", "@", [](const auto& a) { return bridgeRecord(a, V::numberOf('c', 1)); }},
            {"boxedDouble", "@", [](const auto& a) { return bridgeRecord(a, V::numberOf('d', 1.5)); }},
            {"yes", "c", [](const auto& a) { return bridgeRecord(a, V::numberOf('c', 1)); }},
            {"no", "B", [](const auto& a) { return bridgeRecord(a, V::numberOf('c', 0)); }},
            {"answer", "i", [](const auto& a) { return bridgeRecord(a, V::numberOf('i', 42)); }},
            {"half", "f", [](const auto& a) { return bridgeRecord(a, V::numberOf('f', 0.5)); }},
            {"nothing", "v", [](const auto& a) { return bridgeRecord(a, V::nil()); }},
            {"record:", "v", [](const auto& a) { return bridgeRecord(a, V::nil()); }},
            {"double", "d", [](const auto& a) { return bridgeRecord(a, V::numberOf('d', 2.25)); }},
            {"throws", "@",
             [](const auto& a) -> JsbBridgeValue {
                 // Recorded before the throw, so a call that ends in an exception is still
                 // counted.
                 bridgeRecord(a, V::nil());
                 throw std::runtime_error("the method gave up");
             }},
        };
        for (const Method& m : methods)
            jsb_bridge_register_static_method("BridgeTest", m.name, m.code, m.method);
    }

    void SetUp() override
    {
        NetScriptTest::SetUp();
        // The list outlives each fixture object; without this the counts would include calls of
        // earlier tests.
        bridgeCalls().clear();
        // apply() passes on exactly the arguments given, so a call with too few of them reaches
        // the bridge that way. typeof null is "object" in script, hence the separate "null"; 7
        // becomes "number:7" and null "null:null".
        run(R"(
            var bridge = new JavaScriptObjCBridge();
            function call() {
                try {
                    var v = bridge.callStaticMethod.apply(bridge, arguments);
                    return (v === null ? "null" : typeof v) + ":" + v;
                } catch (e) { return "error:" + e.message; }
            }
        )");
    }
};

TEST_F(BridgeNativeTest, EveryReturnTypeAndReturnedObjectComesBack)
{
    // An object that is neither string nor number comes back as its description text, as the array
    // row shows, but a dictionary comes back as null. The row with letters beyond ASCII covers the
    // text conversion in both directions.
    const struct {
        const char* call;
        const char* expected;
    } cases[] = {
        {"call('BridgeTest', 'echo:', 'hello')", "string:hello"},
        {"call('BridgeTest', 'echo:', 'ünï €')", "string:ünï €"},
        {"call('BridgeTest', 'echo:')", "null:null"},
        {"call('BridgeTest', 'dictionary')", "null:null"},
        {"call('BridgeTest', 'array')", "string:(\n    1,\n    2\n)"},
        {"call('BridgeTest', 'boxedInt')", "number:7"},
        {"call('BridgeTest', 'boxedBool')", "boolean:true"},
        {"call('BridgeTest', 'boxedDouble')", "number:1.5"},
        {"call('BridgeTest', 'yes')", "boolean:true"},
        {"call('BridgeTest', 'no')", "boolean:false"},
        {"call('BridgeTest', 'answer')", "number:42"},
        {"call('BridgeTest', 'half')", "number:0.5"},
        {"call('BridgeTest', 'nothing')", "null:null"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(value(c.call), c.expected) << c.call;
}

TEST_F(BridgeNativeTest, ArgumentsArriveByPositionAsTheBridgeConvertsThem)
{
    // 16777217 is 2^24 + 1, the first whole number a float cannot hold, so it arrives as 16777216
    // and shows the narrowing.
    EXPECT_EQ(value("call('BridgeTest', 'record:', 16777217, true, 'text')"), "null:null");
    ASSERT_EQ(bridgeCalls().size(), 1u);
    // This refers to an element of the shared list, which the next recorded call may move, so it
    // must not be read after the second call below.
    const auto& first = bridgeCalls()[0];
    ASSERT_EQ(first.size(), 3u);
    // Every number is a float inside a number object, never an integer parameter.
    EXPECT_EQ(first[0].kind, JsbBridgeValue::Kind::Number);
    EXPECT_EQ(first[0].numberType, 'f');
    EXPECT_EQ(first[0].number, 16777216.0);
    // A boolean also arrives as a number object, told apart only by its type 'c'.
    EXPECT_EQ(first[1].numberType, 'c');
    EXPECT_TRUE(first[1].boolValue());
    EXPECT_EQ(first[2].kind, JsbBridgeValue::Kind::String);
    EXPECT_EQ(first[2].text, "text");

    // undefined and null leave their key out: two entries, so the second position is the
    // missing key 1 and the string under key 2 is not passed.
    EXPECT_EQ(value("call('BridgeTest', 'record:', 1.5, undefined, 's')"), "null:null");
    ASSERT_EQ(bridgeCalls().size(), 2u);
    const auto& second = bridgeCalls()[1];
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(second[0].number, 1.5);
    EXPECT_EQ(second[1].kind, JsbBridgeValue::Kind::Nil);
}

TEST_F(BridgeNativeTest, EachFailureHasItsCode)
{
    test::LogCapture capture;
    // callsAfter is the running total of recorded calls, not the count for one row, so the order
    // of the rows matters. -5 stands for an unknown class, -3 for an unknown method, -4 for an
    // exception, and -1 for an argument or a return type the bridge does not take. With a bad
    // argument the method is not run, but "double" does run before its return type is refused,
    // which raises the total to 1.
    const struct {
        const char* call;
        const char* expected;
        size_t callsAfter;
    } cases[] = {
        {"call('NoSuchClass', 'echo:', 'x')", "error:js_engine_JSObjCBridge : call result code: -5", 0},
        {"call(5, 'echo:')", "error:js_engine_JSObjCBridge : call result code: -5", 0},
        // A name with a two-byte character after plain ones is looked up, not refused as text.
        {"call('Caf\u00e9', 'echo:')", "error:js_engine_JSObjCBridge : call result code: -5", 0},
        {"call('BridgeTest', 'caf\u00e9:')", "error:js_engine_JSObjCBridge : call result code: -3", 0},
        {"call('BridgeTest', 'noSuchMethod:')", "error:js_engine_JSObjCBridge : call result code: -3", 0},
        {"call('BridgeTest', '')", "error:js_engine_JSObjCBridge : call result code: -3", 0},
        {"call('BridgeTest', 'echo:', {})", "error:js_engine_JSObjCBridge : call result code: -1", 0},
        {"call('BridgeTest', 'echo:', 'a', [1])", "error:js_engine_JSObjCBridge : call result code: -1", 0},
        {"call('BridgeTest', 'double')", "error:js_engine_JSObjCBridge : call result code: -1", 1},
        {"call('BridgeTest', 'throws')", "error:js_engine_JSObjCBridge : call result code: -4", 2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(value(c.call), c.expected) << c.call;
        EXPECT_EQ(bridgeCalls().size(), c.callsAfter) << c.call;
    }
    const std::string log = capture.take();
    // The error code alone does not name the return type or the exception's message; the log has
    // to carry them.
    EXPECT_NE(log.find("not support return type = d"), std::string::npos) << log;
    EXPECT_NE(log.find("EXCEPTION THROW: the method gave up"), std::string::npos) << log;
}

TEST_F(BridgeNativeTest, OnlyBridgeObjectsCanCall)
{
    // The one-argument row goes through call(), which catches the error and puts "error:" before
    // it. The rows with a wrong "this" call the function directly, so the exception reaches
    // value(), which reports it as "<threw: ...>".
    const struct {
        const char* expression;
        const char* expected;
    } cases[] = {
        {"bridge.__nativeObj", "true"},
        {"call('BridgeTest')",
         "error:js_engine_JSObjCBridge : wrong number of arguments: 1, was expecting at least 2"},
        {"JavaScriptObjCBridge.prototype.callStaticMethod.call({}, 'BridgeTest', 'nothing')",
         "<threw: Invalid object call for function callStaticMethod>"},
        {"JavaScriptObjCBridge.prototype.callStaticMethod('BridgeTest', 'nothing')",
         "<threw: Invalid object call for function callStaticMethod>"},
        {"JavaScriptObjCBridge.prototype.callStaticMethod.length", "0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(value(c.expression), c.expected) << c.expression;
    // "nothing" is a registered method that would have been recorded, so the empty list shows that
    // the calls were refused before any native method ran.
    EXPECT_TRUE(bridgeCalls().empty());
}

TEST_F(BridgeNativeTest, UnreferencedBridgeObjectsAreCollected)
{
    // Each round drops its bridge object right after the call, leaving 2000 for the collector.
    run("for (var i = 0; i < 2000; i++) new JavaScriptObjCBridge().callStaticMethod('BridgeTest', "
        "'nothing');");
    forceCompaction();
    // The object in the global variable bridge is still referenced, so it must work after the
    // collection. Its call makes the total 2000 + 1.
    EXPECT_EQ(value("call('BridgeTest', 'answer')"), "number:42");
    EXPECT_EQ(bridgeCalls().size(), 2001u);
}

} // namespace
