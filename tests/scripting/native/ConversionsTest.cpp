// Conversions between script values and native values, as tables of script values per
// conversion: numbers at the 32- and 64-bit edges, NaN, strings with surrogate pairs and NULs,
// objects missing fields, wrong types and values whose getters throw. Each is converted as the
// conversion promises or refused (with its message where it has one); none crashes.
//
// Sections: [Fixture] [Numbers] [Strings] [Typed arrays and sequences] [Engine structures]
// [Engine values] [Cycles, shared graphs and huge lengths] [Standard library and font definitions]
#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <vector>

#include "3d/Bundle3DData.h"
#include "ScriptNativeFixture.h"
#include "TestSupport.h"
#include "foundation/base/AutoreleasePool.h"
#include "foundation/events/Acceleration.h"
#include "platform/Device.h"
#include "renderer/GLProgram.h"
#include "renderer/RenderTypes.h"
#include "scene/AABB.h"
#include "scene/Node.h"
#include "scene/Ray.h"
#include "scripting/js-bindings/manual/js_manual_conversions.h"
#include "scripting/js-bindings/manual/jsb_bind_frame.h"
#include "widgets/ResourceData.h"

namespace {

using scriptnative::ScriptRuntimeTest;

// ---- [Fixture] ----------------------------------------------------------------------------------

class ConversionsTest : public ScriptRuntimeTest {
protected:
    // Runs one conversion on the value of `source`; an exception it leaves is cleared and
    // returned in `error`.
    template <class T, class Convert>
    bool convert(const char* source, Convert conversion, T* out, std::string* error)
    {
        // The value is rooted for the whole conversion, which may run getters or `valueOf` and so
        // collect. If the source itself doesn't evaluate, the helper returns false before the
        // conversion runs and leaves `error` as it was.
        JS::RootedValue value(cx());
        if (!eval(source, &value))
            return false;
        // The result is saved before the exception is taken, so callers can check the two apart:
        // some conversions fail with no exception at all.
        const bool ok = conversion(cx(), value, out);
        *error = takeException();
        return ok;
    }
};

// ---- [Numbers] ----------------------------------------------------------------------------------

struct IntCase {
    const char* source;
    bool ok;
    // Wide enough for the signed and the unsigned 32-bit edges in one table. A refused case
    // carries 0 here, a filler that the loops don't compare.
    int64_t expected;
};

TEST_F(ConversionsTest, IntegersAtTheirEdges)
{
    // Fractions are cut toward zero, so -3.9 gives -3, and numbers out of range stop at the edge:
    // 2147483648 gives 2147483647. Other types go through script's number conversion first, which
    // is why true gives 1 and null gives 0, while undefined and 'abc' become NaN and are refused.
    // Infinity isn't NaN and stops at the upper edge.
    const IntCase int32Cases[] = {
        {"3.9", true, 3},
        {"-3.9", true, -3},
        {"1e10", true, 2147483647},
        {"-1e10", true, -2147483648LL},
        {"2147483648", true, 2147483647},
        {"-2147483649", true, -2147483648LL},
        {"'12'", true, 12},
        {"true", true, 1},
        {"null", true, 0},
        {"undefined", false, 0},
        {"NaN", false, 0},
        {"'abc'", false, 0},
        {"({valueOf() { return 7; }})", true, 7},
        {"({valueOf() { throw new Error('no'); }})", false, 0},
        {"Infinity", true, 2147483647},
        {"-0", true, 0},
    };
    for (const IntCase& c : int32Cases) {
        // No case expects -99, so a value written by a failing conversion can't go unseen.
        int32_t out = -99;
        std::string error;
        EXPECT_EQ(convert(c.source, jsval_to_int32, &out, &error), c.ok) << c.source;
        if (c.ok) {
            EXPECT_EQ(out, c.expected) << c.source;
        } else {
            EXPECT_EQ(out, -99) << c.source << ": written on failure";
        }
    }

    // The same rules with other edges: a negative number stops at 0 and doesn't wrap, and
    // 4294967296 stops at 4294967295.
    const IntCase uint32Cases[] = {
        {"-5", true, 0},
        {"4294967295", true, 4294967295LL},
        {"4294967296", true, 4294967295LL},
        {"1.9", true, 1},
        {"NaN", false, 0},
        {"1e300", true, 4294967295LL},
    };
    for (const IntCase& c : uint32Cases) {
        uint32_t out = 0;
        std::string error;
        EXPECT_EQ(convert(c.source, jsval_to_uint32, &out, &error), c.ok) << c.source;
        if (c.ok) {
            EXPECT_EQ(out, c.expected) << c.source;
        }
    }

    // The upper end wraps here instead of stopping: 70000 - 65536 = 4464. The lower end still
    // stops, so -1 gives 0 and not 65535.
    const IntCase uint16Cases[] = {
        {"70000", true, 4464}, {"65535", true, 65535}, {"-1", true, 0}, {"NaN", false, 0}};
    for (const IntCase& c : uint16Cases) {
        uint16_t out = 0;
        std::string error;
        EXPECT_EQ(convert(c.source, jsval_to_uint16, &out, &error), c.ok) << c.source;
        if (c.ok) {
            EXPECT_EQ(out, c.expected) << c.source;
        }
    }

    // Starts at 5 so that the 0 written on failure can be told from an untouched variable;
    // `jsval_to_int32` above behaves the other way round.
    ssize_t size = 5;
    std::string error;
    EXPECT_FALSE(convert("undefined", jsval_to_ssize, &size, &error));
    EXPECT_EQ(size, 0) << "jsval_to_ssize writes 0 when it fails";

    // Stricter and narrower than its name suggests: the string '5' is refused although
    // `jsval_to_int32` takes '12', and 1e12 stops at the 32-bit edge even where long has 64 bits.
    const IntCase longCases[] = {
        {"5", true, 5}, {"-3.7", true, -3}, {"1e12", true, 2147483647}, {"'5'", false, 0}, {"NaN", false, 0}};
    for (const IntCase& c : longCases) {
        long out = 0;
        EXPECT_EQ(convert(c.source, jsval_to_long, &out, &error), c.ok) << c.source;
        if (c.ok) {
            EXPECT_EQ(out, c.expected) << c.source;
        }
    }
    // A negative number wraps here, -1 giving 4294967295, where `jsval_to_uint32` gives 0.
    const IntCase ulongCases[] = {{"7.5", true, 7}, {"-1", true, 4294967295LL}, {"'5'", false, 0}};
    for (const IntCase& c : ulongCases) {
        unsigned long out = 99;
        EXPECT_EQ(convert(c.source, jsval_to_ulong, &out, &error), c.ok) << c.source;
        // One line covers both outcomes: the converted number on success, the untouched 99 on
        // refusal.
        EXPECT_EQ(out, c.ok ? static_cast<unsigned long>(c.expected) : 99ul) << c.source;
    }
}

TEST_F(ConversionsTest, SixtyFourBitIntegersTravelAsDecimalText)
{
    // The value is turned into text and read as decimal: leading spaces and a sign are accepted,
    // reading stops at the first other character, so '123abc' gives 123, and text without digits
    // gives 0. Too large a number stops at the 64-bit edge. The number 9007199254740993 is 2^53 +
    // 1, which a double can't hold, so it arrives as ...992, while the same digits in quotes
    // arrive intact. Just the throwing `toString` fails.
    const IntCase cases[] = {
        {"'123abc'", true, 123},
        {"42", true, 42},
        {"'  -77'", true, -77},
        {"'+5'", true, 5},
        {"'abc'", true, 0},
        {"''", true, 0},
        {"'9223372036854775807'", true, std::numeric_limits<int64_t>::max()},
        {"'9223372036854775808'", true, std::numeric_limits<int64_t>::max()},
        {"'-9223372036854775808'", true, std::numeric_limits<int64_t>::min()},
        {"'-99999999999999999999'", true, std::numeric_limits<int64_t>::min()},
        {"9007199254740993", true, 9007199254740992LL},
        {"'9007199254740993'", true, 9007199254740993LL},
        {"({toString() { throw new Error('no'); }})", false, 0},
    };
    for (const IntCase& c : cases) {
        long long out = -1;
        std::string error;
        EXPECT_EQ(convert(c.source, jsval_to_long_long, &out, &error), c.ok) << c.source;
        if (c.ok) {
            EXPECT_EQ(out, c.expected) << c.source;
        }
    }
    // The way out gives text as well, so both ends of the range survive a round trip that a script
    // number would round.
    for (long long n :
         {std::numeric_limits<long long>::min(), std::numeric_limits<long long>::max(), 0LL, -1LL}) {
        JS::RootedValue text(cx(), long_long_to_jsval(cx(), n));
        std::string back;
        ASSERT_TRUE(jsval_to_std_string(cx(), text, &back));
        EXPECT_EQ(back, std::to_string(n));
        long long again = 0;
        EXPECT_TRUE(jsval_to_long_long(cx(), text, &again));
        EXPECT_EQ(again, n);
    }
}

TEST_F(ConversionsTest, UnsignedNumbersAboveInt32BecomeDoubles)
{
    // 2147483648 is one past the largest int32, so it has to become a double; the value one below
    // it is still stored as an int32.
    JS::RootedValue v(cx(), uint32_to_jsval(cx(), 2147483648u));
    EXPECT_TRUE(v.isDouble());
    EXPECT_EQ(v.toDouble(), 2147483648.0);
    v = uint32_to_jsval(cx(), 2147483647u);
    EXPECT_TRUE(v.isInt32());
    v = uint32_to_jsval(cx(), 4294967295u);
    EXPECT_EQ(v.toNumber(), 4294967295.0);
    v = ushort_to_jsval(cx(), 65535);
    EXPECT_EQ(v.toInt32(), 65535);
    // 2^40 needs a long of 64 bits on the build platform. The double holds it exactly, so the
    // comparison needs no tolerance.
    v = long_to_jsval(cx(), 1L << 40);
    EXPECT_EQ(v.toNumber(), static_cast<double>(1L << 40)) << "no cut to 32 bits";
    int dummy = 0;
    // The script value only carries the address; `dummy` stays a local of this test and isn't read
    // through the handle.
    v = opaque_to_jsval(cx(), &dummy);
    void* back = nullptr;
    EXPECT_TRUE(jsval_to_opaque(cx(), v, &back));
    EXPECT_EQ(back, &dummy) << "a 64-bit handle survives the round trip";
}

// ---- [Strings] ----------------------------------------------------------------------------------

struct StringCase {
    const char* source;
    bool ok;
    // A `std::string` and not a C string, because some expected texts contain a NUL and have to be
    // built with an explicit length.
    std::string expected;
};

TEST_F(ConversionsTest, StringsKeepNulsAndSurrogatePairs)
{
    const StringCase cases[] = {
        {"'plain'", true, "plain"},
        {"1.5", true, "1.5"},
        {"-0", true, "0"},
        {"'a\\0b'", true, std::string("a\0b", 3)},
        {"'\\uD83D\\uDE00'", true, "\xF0\x9F\x98\x80"},
        {"'\\u00e9\\u20ac'", true, "\xC3\xA9\xE2\x82\xAC"},
        {"'x\\uD800y'", true, "x\xEF\xBF\xBDy"},
        // Latin-1 text past ASCII: the edges of the one- and two-byte forms, a NUL among them, and
        // a joined text longer than a short string's own buffer.
        {"'\\u007f\\u0080\\u00bf\\u00c0\\u00ff'", true, "\x7F\xC2\x80\xC2\xBF\xC3\x80\xC3\xBF"},
        {"'\\u00e9\\0z'", true, std::string("\xC3\xA9\0z", 4)},
        {"'caf\\u00e9 '.repeat(6) + 42", true,
         "caf\xC3\xA9 caf\xC3\xA9 caf\xC3\xA9 caf\xC3\xA9 caf\xC3\xA9 caf\xC3\xA9 42"},
        {"true", false, ""},
        {"undefined", false, ""},
        {"null", false, ""},
        {"({})", false, ""},
    };
    for (const StringCase& c : cases) {
        std::string out = "unchanged";
        std::string error;
        EXPECT_EQ(convert(c.source, jsval_to_std_string, &out, &error), c.ok) << c.source;
        EXPECT_EQ(out, c.ok ? c.expected : std::string("unchanged")) << c.source;
        EXPECT_EQ(error, "") << c.source << ": fails without a message";
    }

    const char* text = nullptr;
    std::string error;
    // This conversion is the wide one: undefined gives the text `undefined`, where
    // `jsval_to_std_string` above refuses the same value.
    ASSERT_TRUE(convert("undefined", jsval_to_charptr, &text, &error));
    EXPECT_STREQ(text, "undefined") << "any value through ToString";
    // The capture has to be open before the failing call, since the conversion writes its own
    // message to the log in addition to the script's exception.
    test::LogCapture log;
    EXPECT_FALSE(convert("({toString() { throw new Error('refused'); }})", jsval_to_charptr, &text, &error));
    EXPECT_EQ(error, "refused") << "the conversion's own exception stays the one the script sees";
    EXPECT_NE(log.take().find("invalid string"), std::string::npos);

    // A null pointer and an empty text stay different: the first gives null, the second a string
    // of length 0.
    JS::RootedValue v(cx(), c_string_to_jsval(cx(), nullptr));
    EXPECT_TRUE(v.isNull());
    v = c_string_to_jsval(cx(), "");
    ASSERT_TRUE(v.isString());
    EXPECT_EQ(JS_GetStringLength(v.toString()), 0u);
    v = c_string_to_jsval(cx(), "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
    ASSERT_TRUE(v.isString());
    // Nine bytes become four units: one each for é and €, two for the emoji's surrogate pair.
    EXPECT_EQ(JS_GetStringLength(v.toString()), 4u) << "UTF-16 units";
    // With a length given, the NUL counts as a character and the string has 3 units; the call
    // without one, below, stops at the NUL.
    v = c_string_to_jsval(cx(), "a\0b", 3);
    EXPECT_EQ(JS_GetStringLength(v.toString()), 3u);
    v = c_string_to_jsval(cx(), "a\0b");
    EXPECT_EQ(JS_GetStringLength(v.toString()), 1u) << "up to the NUL";
    // Three ways of being ill-formed: bytes that start no character, a surrogate encoded in three
    // bytes, and a sequence cut before its last byte.
    for (const char* bad : {"\xFF\xFE", "\xED\xA0\x80", "\xE2\x82"}) {
        v = c_string_to_jsval(cx(), bad);
        EXPECT_TRUE(v.isNull()) << "ill-formed UTF-8 gives null";
    }

    JS::RootedValue number(cx(), JS::Int32Value(5));
    // The wrapper takes strings only and does no conversion, but `get` still returns a readable
    // empty text for a number, not a null pointer.
    JSStringWrapper fromNumber(number);
    EXPECT_STREQ(fromNumber.get(), "") << "a number makes an empty wrapper";
    JS::RootedValue str(cx());
    ASSERT_TRUE(eval("'h\\u00e9llo'", &str));
    JSStringWrapper fromString(str);
    EXPECT_STREQ(fromString.get(), "h\xC3\xA9llo");
}

// Each string at the edges of the UTF-8 forms (one byte below 0x80, two below 0x800, three below
// 0x10000, four up to 0x10FFFF) and the lone surrogates, which keep their three-byte form; the way
// back gives exactly the string written.
TEST_F(ConversionsTest, Wtf8KeepsLoneSurrogatesBothWays)
{
    const StringCase cases[] = {
        {"'A\\u007f'", true, "A\x7F"},
        {"'\\u0080'", true, "\xC2\x80"},
        {"'\\u07ff'", true, "\xDF\xBF"},
        {"'\\u0800'", true, "\xE0\xA0\x80"},
        {"'\\uffff'", true, "\xEF\xBF\xBF"},
        {"'\\uD800\\uDC00'", true, "\xF0\x90\x80\x80"},
        {"'\\uD83D\\uDE00!'", true, "\xF0\x9F\x98\x80!"},
        {"'\\uE000\\uD83D\\uDE00\\uE000'", true, "\xEE\x80\x80\xF0\x9F\x98\x80\xEE\x80\x80"},
        {"'\\uDBFF\\uDFFF'", true, "\xF4\x8F\xBF\xBF"},
        {"'\\uD800'", true, "\xED\xA0\x80"},
        {"'x\\uD800y'", true, "x\xED\xA0\x80y"},
        {"'\\uDC00\\uD800'", true, "\xED\xB0\x80\xED\xA0\x80"},
        {"'a\\0b'", true, std::string("a\0b", 3)},
        {"''", true, ""},
        {"2.5", true, "2.5"},
        {"true", false, ""},
        {"({})", false, ""},
    };
    for (const StringCase& c : cases) {
        std::string out = "unchanged";
        std::string error;
        EXPECT_EQ(convert(c.source, jsval_to_wtf8, &out, &error), c.ok) << c.source;
        EXPECT_EQ(out, c.ok ? c.expected : std::string("unchanged")) << c.source;
        // Only string literals go the way back. The number 2.5 is written as the text `2.5`, and
        // comparing that with the number by === would be false.
        if (!c.ok || c.source[0] != '\'')
            continue;
        JS::RootedValue back(cx(), wtf8_to_jsval(cx(), c.expected));
        ASSERT_TRUE(back.isString()) << c.source;
        // The string is handed over through a global so that script's own === can compare it unit
        // by unit with the literal.
        ASSERT_TRUE(JS_SetProperty(cx(), global(), "wtf8Back", back));
        JS::RootedValue same(cx());
        ASSERT_TRUE(eval(("wtf8Back === " + std::string(c.source)).c_str(), &same));
        EXPECT_TRUE(same.toBoolean()) << c.source << ": the way back";
    }

    // Bytes that no string writes: overlong forms, past U+10FFFF, leads that start nothing, cut
    // sequences and continuation bytes that are not.
    const char* const bad[] = {"\xC1\xBF",         "\xE0\x9F\xBF",     "\xF0\x8F\xBF\xBF",
                               "\xF4\x90\x80\x80", "\xF5\x80\x80\x80", "\x80",
                               "ab\xE2\x82",       "\xC3\x28",         "\xF0\x9F\x98"};
    for (size_t i = 0; i < std::size(bad); ++i) {
        JS::RootedValue v(cx(), wtf8_to_jsval(cx(), bad[i]));
        // The message gives the index into the table, because the bytes themselves wouldn't print
        // as readable text.
        EXPECT_TRUE(v.isNull()) << "not WTF-8: bytes " << i;
    }
}

// ---- [Typed arrays and sequences] ---------------------------------------------------------------

TEST_F(ConversionsTest, TypedArraysAndSequences)
{
    struct Case {
        const char* source;
        JS::Scalar::Type expected;
        bool ok;
        const char* message;
        int32_t count;
    };
    // The type asked for decides as much as the value. A typed array of another type is refused
    // after its length was stored, so the count reads 2, while a refused plain value leaves -1.
    // The number 5 fails later than null does: it can be turned into an object, which then proves
    // to be no array, hence the other message.
    const Case cases[] = {
        {"new Int32Array([1, 2, 3])", JS::Scalar::Int32, true, "", 3},
        {"new Uint8Array(5)", JS::Scalar::Uint8, true, "", 5},
        {"new Float32Array(2)", JS::Scalar::Int32, false, "TypedArray type different than expected type", 2},
        {"new Float64Array(2)", JS::Scalar::Float64, false, "Unsupported typedarray type", 2},
        {"[1, 2.5, '3']", JS::Scalar::Float32, true, "", 3},
        {"[1, 2]", JS::Scalar::Uint8, false, "Unsupported typedarray type", -1},
        {"5", JS::Scalar::Int32, false, "Object shall be a TypedArray or Sequence", -1},
        {"({length: 2})", JS::Scalar::Int32, false, "Object shall be a TypedArray or Sequence", -1},
        {"null", JS::Scalar::Int32, false, "Error converting value to object", -1},
        {"undefined", JS::Scalar::Int32, false, "Error converting value to object", -1},
    };
    for (const Case& c : cases) {
        JS::RootedValue value(cx());
        ASSERT_TRUE(eval(c.source, &value));
        // Set to -1 so the table can tell a count that was written before the refusal from one
        // never touched.
        int32_t count = -1;
        void* data = nullptr;
        test::LogCapture log;
        const bool ok = JSB_jsval_typedarray_to_dataptr(cx(), value, &count, &data, c.expected);
        const std::string logged = log.take();
        EXPECT_EQ(ok, c.ok) << c.source;
        EXPECT_EQ(takeException(), c.message) << c.source;
        EXPECT_EQ(count, c.count) << c.source;
        if (!c.ok) {
            EXPECT_NE(logged.find("Function: JSB_jsval_typedarray_to_dataptr"), std::string::npos)
                << c.source;
        }
    }

    JS::RootedValue sequence(cx());
    ASSERT_TRUE(eval("[1, 2.5, '3']", &sequence));
    int32_t count = 0;
    void* data = nullptr;
    // The table checks only counts; these calls check the data. The string '3' is converted like a
    // number, and all three values are exact in a float, so they compare without tolerance.
    ASSERT_TRUE(JSB_jsval_typedarray_to_dataptr(cx(), sequence, &count, &data, JS::Scalar::Float32));
    const float* floats = static_cast<const float*>(data);
    EXPECT_EQ(floats[0], 1.0f);
    EXPECT_EQ(floats[1], 2.5f);
    EXPECT_EQ(floats[2], 3.0f);
    ASSERT_TRUE(eval("[-1, 3000000000, 7.9]", &sequence));
    // Elements follow the rules of `jsval_to_uint32`: -1 stops at 0, 3000000000 fits, 7.9 is cut
    // to 7.
    ASSERT_TRUE(JSB_jsval_typedarray_to_dataptr(cx(), sequence, &count, &data, JS::Scalar::Uint32));
    const uint32_t* words = static_cast<const uint32_t*>(data);
    EXPECT_EQ(std::vector<uint32_t>(words, words + count), (std::vector<uint32_t>{0, 3000000000u, 7}));
    ASSERT_TRUE(eval("[-1, 2.9, 3e9, NaN, -3e9]", &sequence));
    // Out-of-range elements stop at the int32 edges, but NaN becomes 0 here, where
    // `jsval_to_int32` on its own refuses it.
    ASSERT_TRUE(JSB_jsval_typedarray_to_dataptr(cx(), sequence, &count, &data, JS::Scalar::Int32));
    const int32_t* ints = static_cast<const int32_t*>(data);
    EXPECT_EQ(std::vector<int32_t>(ints, ints + count),
              (std::vector<int32_t>{-1, 2, 2147483647, 0, std::numeric_limits<int32_t>::min()}));

    JS::RootedValue view(cx());
    ASSERT_TRUE(eval("new DataView(new ArrayBuffer(12), 4)", &view));
    ASSERT_TRUE(JSB_get_arraybufferview_dataptr(cx(), view, &count, &data));
    // The count is in bytes and belongs to the view, not its buffer: 12 bytes less the offset of
    // 4.
    EXPECT_EQ(count, 8);
    ASSERT_TRUE(eval("({})", &view));
    test::LogCapture log;
    EXPECT_FALSE(JSB_get_arraybufferview_dataptr(cx(), view, &count, &data));
    EXPECT_EQ(takeException(), "Not an ArrayBufferView object");
}

// ---- [Engine structures] ------------------------------------------------------------------------

TEST_F(ConversionsTest, PointsSizesAndColours)
{
    // The same point is reused by the calls below, so a check on it is only meaningful right after
    // a conversion that succeeded.
    engine::Vec2 point;
    std::string error;
    EXPECT_FALSE(convert("({x: 1})", jsval_to_Vec2, &point, &error)) << "y is NaN";
    // `jsval_to_point` takes the object that `jsval_to_Vec2` has just refused: it passes the NaN
    // of the absent field on to its caller.
    EXPECT_TRUE(convert("({x: 1})", jsval_to_point, &point, &error));
    EXPECT_EQ(point.x, 1.0f);
    EXPECT_TRUE(std::isnan(point.y));
    for (const char* wrong : {"5", "'xy'", "null", "undefined", "[1, 2]"})
        EXPECT_FALSE(convert(wrong, jsval_to_Vec2, &point, &error)) << wrong;
    EXPECT_FALSE(convert("({get x() { throw new Error('getter'); }, y: 1})", jsval_to_Vec2, &point, &error));
    EXPECT_EQ(error, "getter") << "a throwing getter fails the conversion with its own error";
    // Field values go through number conversion, so '2' counts as 2, and the additional `z` is
    // ignored.
    EXPECT_TRUE(convert("({x: '2', y: 3.5, z: 9})", jsval_to_Vec2, &point, &error));
    EXPECT_EQ(point, engine::Vec2(2.0f, 3.5f));

    engine::Size size;
    EXPECT_TRUE(convert("({width: '3', height: 4})", jsval_to_Size, &size, &error));
    EXPECT_EQ(size.width, 3.0f);
    EXPECT_EQ(size.height, 4.0f);
    engine::Rect rect;
    EXPECT_TRUE(convert("({x: 1, y: 2, width: 3, height: 4})", jsval_to_Rect, &rect, &error));
    EXPECT_TRUE(rect.equals(engine::Rect(1, 2, 3, 4)));
    engine::Vec3 v3;
    // A vector with an absent component is refused, as the two-component one is; z would be NaN.
    EXPECT_FALSE(convert("({x: 1, y: 2})", jsval_to_Vec3, &v3, &error));
    EXPECT_TRUE(convert("({x: 1, y: 2, z: 3})", jsval_to_Vec3, &v3, &error));
    EXPECT_EQ(v3, engine::Vec3(1, 2, 3));
    // Every named vector lands in its own field; a missing z fails the whole box.
    const char* const kBox =
        "({center: {x: 1, y: 2, z: 3}, xAxis: {x: 4, y: 0, z: 0}, yAxis: {x: 0, y: 5, z: 0},"
        " zAxis: {x: 0, y: 0, z: 6}, extents: {x: 7, y: 8, z: 9}, extentX: {x: 10, y: 0, z: 0},"
        " extentY: {x: 0, y: 11, z: 0}, extentZ: {x: 0, y: 0, z: 12}})";
    engine::OBB box;
    ASSERT_TRUE(convert(kBox, jsval_to_OBB, &box, &error));
    // The fields are compared as one list with a different vector in each place, so two swapped
    // fields would show as a mismatch.
    EXPECT_EQ(
        std::vector<engine::Vec3>({box.center, box.xAxis, box.yAxis, box.zAxis, box.extents, box.extentX,
                                   box.extentY, box.extentZ}),
        std::vector<engine::Vec3>(
            {{1, 2, 3}, {4, 0, 0}, {0, 5, 0}, {0, 0, 6}, {7, 8, 9}, {10, 0, 0}, {0, 11, 0}, {0, 0, 12}}));
    // `xAxis` has no z, so its vector is refused and the box with it.
    EXPECT_FALSE(convert("({center: {x: 1, y: 2, z: 3}, xAxis: {x: 4, y: 0}})", jsval_to_OBB, &box, &error));
    engine::Ray ray;
    ASSERT_TRUE(
        convert("({origin: {x: 1, y: 2, z: 3}, direction: {x: 0, y: 4, z: 0}})", jsval_to_Ray, &ray, &error));
    EXPECT_EQ(ray.origin, engine::Vec3(1, 2, 3));
    // The direction (0, 4, 0) has length 4 and comes back with length 1, so a ray doesn't keep the
    // length a script gave it.
    EXPECT_EQ(ray.direction, engine::Vec3(0, 1, 0)) << "normalized";
    engine::Vec4 v4;
    EXPECT_TRUE(convert("({x: 1, y: 2, z: 3, w: 4})", jsval_to_Vec4, &v4, &error));
    EXPECT_EQ(v4, engine::Vec4(1, 2, 3, 4));
    EXPECT_FALSE(convert("({x: 1, y: 2, z: 3})", jsval_to_Vec4, &v4, &error)) << "w is NaN";
    engine::Quaternion q;
    EXPECT_TRUE(convert("({x: 0.5, y: -1, z: 2, w: 3})", jsval_to_Quaternion, &q, &error));
    EXPECT_EQ(q, engine::Quaternion(0.5f, -1, 2, 3));
    EXPECT_FALSE(convert("({x: 0, y: 0, z: 0})", jsval_to_Quaternion, &q, &error)) << "w is NaN";

    engine::Color3B c3;
    EXPECT_TRUE(convert("({r: 256, g: -1, b: 300.7})", jsval_to_Color3B, &c3, &error));
    // Channels are cut to a whole number, stop at 0 below and keep the low 8 bits above: 256 gives
    // 0, -1 gives 0, and 300.7 gives 300 - 256 = 44.
    EXPECT_EQ(c3, engine::Color3B(0, 0, 44));
    EXPECT_TRUE(convert("({})", jsval_to_Color3B, &c3, &error));
    EXPECT_EQ(c3, engine::Color3B(0, 0, 0)) << "missing fields are NaN, which gives 0";
    engine::Color4B c4b;
    EXPECT_TRUE(convert("({r: 1, g: 2, b: 3, a: 300})", jsval_to_Color4B, &c4b, &error));
    EXPECT_EQ(c4b, engine::Color4B(1, 2, 3, 44));
    // The opaque variant differs only when alpha is absent: it fills in 255. An alpha that is
    // given is used as it is, 7 in the next call.
    EXPECT_TRUE(convert("({r: 4, g: 5, b: 6})", jsval_to_Color4B_opaque, &c4b, &error));
    EXPECT_EQ(c4b, engine::Color4B(4, 5, 6, 255)) << "no alpha: opaque";
    EXPECT_TRUE(convert("({r: 4, g: 5, b: 6, a: 7})", jsval_to_Color4B_opaque, &c4b, &error));
    EXPECT_EQ(c4b, engine::Color4B(4, 5, 6, 7));
    EXPECT_FALSE(convert("5", jsval_to_Color4B_opaque, &c4b, &error));
    engine::Color4F c4f;
    EXPECT_TRUE(convert("({r: 255, g: 51, b: 102, a: 127.5})", jsval_to_Color4F, &c4f, &error));
    // Script colours run from 0 to 255 and the float colour from 0 to 1: 51 / 255 = 0.2 and 127.5
    // / 255 = 0.5.
    EXPECT_EQ(c4f, engine::Color4F(1.0f, 0.2f, 0.4f, 0.5f));
    JS::RootedValue back(cx(), Color4F_to_jsval(cx(), c4f));
    JS::RootedValue expected(cx());
    // The way back isn't exact: 0.5 * 255 = 127.5 is cut to 127, so a colour can lose a fraction
    // on a round trip.
    ASSERT_TRUE(eval("JSON.stringify({r: 255, g: 51, b: 102, a: 127})", &expected));
    JS::RootedObject backObj(cx(), &back.toObject());
    JS::RootedValue json(cx());
    ASSERT_TRUE(JS_GetProperty(cx(), global(), "JSON", &json));
    JS::RootedObject jsonObj(cx(), &json.toObject());
    JS::RootedValue text(cx());
    ASSERT_TRUE(JS_CallFunctionName(cx(), jsonObj, "stringify", JS::HandleValueArray(back), &text));
    std::string a, b;
    jsval_to_std_string(cx(), text, &a);
    jsval_to_std_string(cx(), expected, &b);
    EXPECT_EQ(a, b);

    engine::BlendFunc blend{};
    // Blend factors follow the uint32 rules, so a negative `dst` becomes 0.
    EXPECT_TRUE(convert("({src: 770, dst: -1})", jsval_to_BlendFunc, &blend, &error));
    EXPECT_EQ(blend.src, 770u);
    EXPECT_EQ(blend.dst, 0u);
    engine::AffineTransform t;
    EXPECT_TRUE(convert("({a: 1, b: 2, c: 3, d: 4, tx: 5, ty: 6})", jsval_to_AffineTransform, &t, &error));
    EXPECT_EQ(std::vector<float>({t.a, t.b, t.c, t.d, t.tx, t.ty}), std::vector<float>({1, 2, 3, 4, 5, 6}));
    // The 5 becomes a Number object with none of the six fields, so the call succeeds and each
    // field reads as NaN. Null can't become an object and is refused.
    EXPECT_TRUE(convert("5", jsval_to_AffineTransform, &t, &error)) << "a number converts to an object";
    EXPECT_TRUE(std::isnan(t.a));
    EXPECT_FALSE(convert("null", jsval_to_AffineTransform, &t, &error));
    engine::Acceleration acceleration;
    // The timestamp is compared as a double; 1e12 wouldn't survive a float exactly.
    EXPECT_TRUE(
        convert("({x: 1, y: 2, z: 3, timestamp: 1e12})", jsval_to_Acceleration, &acceleration, &error));
    EXPECT_EQ(std::vector<double>({acceleration.x, acceleration.y, acceleration.z, acceleration.timestamp}),
              std::vector<double>({1, 2, 3, 1e12}));
}

// The fields of an object made by a *_to_jsval, as JSON, in their definition order.
std::string conversionJson(JSContext* cx, JS::HandleObject global, JS::HandleValue value)
{
    // Calls the global JSON.stringify on the value. The field order of the text is the order in
    // which the converter defined the fields, which is what the callers compare. An undefined
    // value has no JSON text, so it gives an empty string.
    JS::RootedValue json(cx);
    JS_GetProperty(cx, global, "JSON", &json);
    JS::RootedObject jsonObj(cx, &json.toObject());
    JS::RootedValue text(cx);
    JS_CallFunctionName(cx, jsonObj, "stringify", JS::HandleValueArray(value), &text);
    std::string out;
    jsval_to_std_string(cx, text, &out);
    return out;
}

TEST_F(ConversionsTest, NativeValuesBecomeObjectsWithFieldsInOrder)
{
    JS::RootedValue v(cx(), Vec4_to_jsval(cx(), engine::Vec4(1, 2, 3, 4)));
    EXPECT_EQ(conversionJson(cx(), global(), v), "{\"x\":1,\"y\":2,\"z\":3,\"w\":4}");
    v = Rect_to_jsval(cx(), engine::Rect(1, 2, 3, 4.5f));
    EXPECT_EQ(conversionJson(cx(), global(), v), "{\"x\":1,\"y\":2,\"width\":3,\"height\":4.5}");
    v = Color4B_to_jsval(cx(), engine::Color4B(1, 2, 3, 255));
    EXPECT_EQ(conversionJson(cx(), global(), v), "{\"r\":1,\"g\":2,\"b\":3,\"a\":255}");
    engine::Mat4 m;
    for (int i = 0; i < 16; ++i)
        m.m[i] = static_cast<float>(i);
    v = Mat4_to_jsval(cx(), m);
    // The sixteen numbers come out as a flat array in the matrix's own storage order, with no rows
    // or columns.
    EXPECT_EQ(conversionJson(cx(), global(), v), "[0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15]");
    engine::Uniform uniform;
    uniform.location = 3;
    uniform.size = 2;
    uniform.type = 0x8B5C;
    uniform.name = "u_matrix";
    v = Uniform_to_jsval(cx(), &uniform);
    // The type is passed through as a plain number: 0x8B5C reads 35676 in decimal.
    EXPECT_EQ(conversionJson(cx(), global(), v),
              "{\"location\":3,\"size\":2,\"type\":35676,\"name\":\"u_matrix\"}");
    // The uniform is passed by pointer, so null is a possible input, and it gives a null value
    // instead of an empty object.
    v = Uniform_to_jsval(cx(), nullptr);
    EXPECT_TRUE(v.isNull());
    engine::MeshVertexAttrib attrib;
    attrib.size = 3;
    attrib.type = 0x1406;
    attrib.vertexAttrib = 6;
    attrib.attribSizeBytes = 12;
    v = MeshVertexAttrib_to_jsval(cx(), attrib);
    EXPECT_EQ(conversionJson(cx(), global(), v),
              "{\"size\":3,\"type\":5126,\"vertexAttrib\":6,\"attribSizeBytes\":12}");
    engine::ResourceData resource;
    resource.type = 1;
    resource.file = "frame.png";
    resource.plist = "sheet.plist";
    v = ResourceData_to_jsval(cx(), resource);
    EXPECT_EQ(conversionJson(cx(), global(), v),
              "{\"type\":1,\"file\":\"frame.png\",\"plist\":\"sheet.plist\"}");
    JS::RootedObject obj(cx(), &Vec2_to_jsval(cx(), engine::Vec2(1, 2)).toObject());
    JS::RootedValue field(cx());
    EXPECT_TRUE(JS_GetProperty(cx(), obj, "x", &field));
    JS::ObjectOpResult result;
    // The call reports two things: its return value says that no error occurred, `result` whether
    // the property was really deleted. For a permanent field the first is true and the second
    // false.
    EXPECT_TRUE(JS_DeleteProperty(cx(), obj, "x", result));
    EXPECT_FALSE(result.ok()) << "fields are permanent";
}

// What a script can tell about an object: prototype, extensibility and each own property's
// descriptor in order. The structure results must look exactly like objects whose fields were
// defined one by one, enumerable, writable and permanent, however they are built.
const char* const kDescribeSource = R"(
    function describeObject(o) {
        var fields = Object.getOwnPropertyNames(o).map(function (name) {
            var d = Object.getOwnPropertyDescriptor(o, name);
            return [name, d.value, d.writable, d.enumerable, d.configurable, 'get' in d];
        });
        return JSON.stringify([Object.getPrototypeOf(o) === Object.prototype, Object.isExtensible(o),
                               Object.prototype.toString.call(o), fields]);
    }
    function definedOneByOne(names, values) {
        var o = {};
        names.forEach(function (name, i) {
            Object.defineProperty(o, name, {value: values[i], writable: true, enumerable: true});
        });
        return o;
    }
    0)";

TEST_F(ConversionsTest, StructureResultsLookLikeFieldsDefinedOneByOne)
{
    JS::RootedValue ignored(cx());
    // Leaves `describeObject` and `definedOneByOne` on the global, where the evals in the loop
    // below call them.
    ASSERT_TRUE(eval(kDescribeSource, &ignored));
    struct Case {
        // Two script array literals, names and then values, pasted unchanged between the
        // parentheses of a call.
        const char* expected; // definedOneByOne arguments
        JS::Value (*make)(JSContext*);
    };
    // The order of the names is part of the check, since the description lists properties in
    // definition order. The Color4F case shows the cut: 0.996 * 255 = 253.98 gives 253 and 0.792 *
    // 255 = 201.96 gives 201, where rounding would give 254 and 202.
    const Case cases[] = {
        {"['x', 'y'], [1.5, -2]", [](JSContext* cx) { return Vec2_to_jsval(cx, engine::Vec2(1.5f, -2)); }},
        {"['x', 'y'], [3, 4]", [](JSContext* cx) { return point_to_jsval(cx, engine::Vec2(3, 4)); }},
        {"['x', 'y', 'z'], [1, 2, 3]",
         [](JSContext* cx) { return Vec3_to_jsval(cx, engine::Vec3(1, 2, 3)); }},
        {"['x', 'y', 'z', 'w'], [1, 2, 3, 4]",
         [](JSContext* cx) { return Vec4_to_jsval(cx, engine::Vec4(1, 2, 3, 4)); }},
        {"['x', 'y', 'z', 'w'], [0, 0, 0, 1]",
         [](JSContext* cx) { return Quaternion_to_jsval(cx, engine::Quaternion(0, 0, 0, 1)); }},
        {"['width', 'height'], [0.25, 1e6]",
         [](JSContext* cx) { return Size_to_jsval(cx, engine::Size(0.25f, 1e6f)); }},
        {"['x', 'y', 'width', 'height'], [1, 2, 3, 4]",
         [](JSContext* cx) { return Rect_to_jsval(cx, engine::Rect(1, 2, 3, 4)); }},
        {"['r', 'g', 'b'], [255, 0, 7]",
         [](JSContext* cx) { return Color3B_to_jsval(cx, engine::Color3B(255, 0, 7)); }},
        {"['r', 'g', 'b', 'a'], [1, 2, 3, 4]",
         [](JSContext* cx) { return Color4B_to_jsval(cx, engine::Color4B(1, 2, 3, 4)); }},
        // Each channel just below a whole number of 255ths: truncated, not rounded.
        {"['r', 'g', 'b', 'a'], [253, 151, 100, 201]",
         [](JSContext* cx) { return Color4F_to_jsval(cx, engine::Color4F(0.996f, 0.596f, 0.396f, 0.792f)); }},
        {"['src', 'dst'], [1, 771]",
         [](JSContext* cx) {
             return BlendFunc_to_jsval(cx, engine::BlendFunc{1, 771});
         }},
        {"['a', 'b', 'c', 'd', 'tx', 'ty'], [1, 0, 0, 1, 5, 6]",
         [](JSContext* cx) {
             return AffineTransform_to_jsval(cx, engine::AffineTransformMake(1, 0, 0, 1, 5, 6));
         }},
        {"['x', 'y', 'z', 'timestamp'], [1, 2, 3, 1e12]",
         [](JSContext* cx) {
             engine::Acceleration a;
             a.x = 1;
             a.y = 2;
             a.z = 3;
             a.timestamp = 1e12;
             return Acceleration_to_jsval(cx, &a);
         }},
    };
    for (const Case& c : cases) {
        // Twice: the first call of a structure may take another way than the ones after it.
        for (int round = 0; round < 2; ++round) {
            // Rooted at once and then stored as a global, because the evals that describe it
            // allocate and could otherwise collect it.
            JS::RootedValue result(cx(), c.make(cx()));
            ASSERT_TRUE(result.isObject()) << c.expected;
            ASSERT_TRUE(JS_SetProperty(cx(), global(), "structureResult", result));
            JS::RootedValue seen(cx());
            JS::RootedValue wanted(cx());
            ASSERT_TRUE(eval("describeObject(structureResult)", &seen));
            // The model object is built with defineProperty and no `configurable`, which defaults
            // to false; that is what makes its fields permanent like those of the results.
            ASSERT_TRUE(
                eval(("describeObject(definedOneByOne(" + std::string(c.expected) + "))").c_str(), &wanted));
            std::string a, b;
            jsval_to_std_string(cx(), seen, &a);
            jsval_to_std_string(cx(), wanted, &b);
            EXPECT_EQ(a, b) << c.expected << " round " << round;
        }
    }
    // A result is an ordinary object afterwards: fields change, others are added, and a
    // reader sees the change.
    JS::RootedValue point(cx(), Vec2_to_jsval(cx(), engine::Vec2(1, 2)));
    ASSERT_TRUE(JS_SetProperty(cx(), global(), "structureResult", point));
    JS::RootedValue changed(cx());
    // The script changes the very object that `point` still roots: 7 + 2 + 1 = 10. The native read
    // afterwards has to see x = 7 and ignore the added z.
    ASSERT_TRUE(eval("structureResult.x = 7; structureResult.z = 1; structureResult.x + structureResult.y + "
                     "structureResult.z",
                     &changed));
    EXPECT_EQ(changed.toNumber(), 10.0);
    engine::Vec2 read;
    ASSERT_TRUE(jsval_to_Vec2(cx(), point, &read));
    EXPECT_EQ(read, engine::Vec2(7, 2));
}

TEST_F(ConversionsTest, StructureArgumentsReadLikeProperties)
{
    struct Case {
        const char* source;
        bool ok;
        engine::Vec2 expected;
    };
    // The plain literal comes first; the others keep the values but change how they are held: keys
    // in reverse order, a frozen object, fields inherited from a prototype, a `valueOf`, a field
    // overwritten, deleted or replaced by a getter after creation. A reader that relied on a fixed
    // field layout would return wrong numbers for some of these. The last case reads the final
    // object of a loop, so i is 19999.
    const Case cases[] = {
        {"({x: 1.5, y: -2})", true, {1.5f, -2}},
        {"JSON.parse('{\"x\": 3, \"y\": 4}')", true, {3, 4}},
        {"({y: 2, x: 1})", true, {1, 2}},
        {"Object.freeze({x: 6, y: 7})", true, {6, 7}},
        {"Object.create({x: 9, y: 8})", true, {9, 8}},
        {"({x: {valueOf: function () { return 5; }}, y: 1})", true, {5, 1}},
        {"({x: '12', y: 1})", true, {12, 1}},
        {"(function () { var p = {x: 1, y: 2}; p.x = 'abc'; return p; })()", false, {}},
        {"(function () { var p = {x: 1, y: 2}; delete p.y; return p; })()", false, {}},
        {"(function () { var p = {x: 1, y: 2}; Object.defineProperty(p, 'y', {get: function () { return 4; "
         "}}); "
         "return p; })()",
         true,
         {1, 4}},
        {"(function () { for (var i = 0, p; i < 20000; i++) p = {x: i, y: -i}; return p; })()",
         true,
         {19999, -19999}},
    };
    for (const Case& c : cases) {
        // Starts at a point that no case expects, so a conversion that returned true without
        // writing would fail the comparison.
        engine::Vec2 point(-100, -100);
        std::string error;
        EXPECT_EQ(convert(c.source, jsval_to_Vec2, &point, &error), c.ok) << c.source;
        if (c.ok) {
            EXPECT_EQ(point, c.expected) << c.source;
        }
    }
}

TEST_F(ConversionsTest, StructureResultsKeepTheirFieldsThroughCollections)
{
    JS::RootedValue ignored(cx());
    // The kept results hang on a global array, which is what keeps them alive through the
    // collections.
    ASSERT_TRUE(eval("var keptResults = [];", &ignored));
    JS::RootedValue kept(cx());
    ASSERT_TRUE(JS_GetProperty(cx(), global(), "keptResults", &kept));
    JS::RootedObject array(cx(), &kept.toObject());
    // Enough to fill the nursery several times over, so that kept results are tenured and the
    // compaction moves them and their shapes.
    constexpr int kMade = 300000;
    for (int i = 0; i < kMade; ++i) {
        // Two structures alternate, so points are made between rectangles. Kept indexes are
        // multiples of 1000 and thus even: all 300 kept results are points, and the rectangles
        // become garbage.
        JS::RootedValue v(cx(), i % 2 ? Rect_to_jsval(cx(), engine::Rect(i, 1, 2, 3))
                                      : Vec2_to_jsval(cx(), engine::Vec2(i, -i)));
        if (i % 1000 == 0) {
            ASSERT_TRUE(JS_SetElement(cx(), array, i / 1000, v));
        }
    }
    forceCompaction();
    JS::RootedValue bad(cx());
    // Element k was made at i = k * 1000, so it must hold (k * 1000, -k * 1000) and have just the
    // keys x and y. At k = 0 the script computes -0, which !== treats as equal to 0. The filter
    // counts the elements that differ.
    ASSERT_TRUE(eval("keptResults.filter(function (p, k) { return p.x !== k * 1000 || p.y !== -k * 1000 || "
                     "Object.keys(p).join() !== 'x,y'; }).length",
                     &bad));
    EXPECT_EQ(bad.toNumber(), 0.0);
    // A sample, every 37th element, is also read by the native conversion, which has to cope with
    // objects that the compaction moved.
    for (int k = 0; k < kMade / 1000; k += 37) {
        JS::RootedValue element(cx());
        ASSERT_TRUE(JS_GetElement(cx(), array, k, &element));
        engine::Vec2 point;
        ASSERT_TRUE(jsval_to_Vec2(cx(), element, &point));
        EXPECT_EQ(point, engine::Vec2(k * 1000, -k * 1000));
    }
}

TEST_F(ConversionsTest, MatricesWarnOnLengthAndFailOnTypes)
{
    struct Case {
        const char* source;
        bool ok;
        bool warned;
        const char* error;
        // How many of the sixteen slots hold their own index plus one after the call, whether it
        // succeeded or not.
        int filled;
    };
    // A wrong length only warns: 15 numbers leave the last slot alone, a 17th is dropped. A wrong
    // element type fails, but after the elements before it were written, so `[1, 'x']` has filled
    // one slot and has warned about its length as well. A value that is no array fails silently
    // and writes nothing.
    const Case cases[] = {
        {"Array.from({length: 16}, (_, i) => i + 1)", true, false, "", 16},
        {"Array.from({length: 15}, (_, i) => i + 1)", true, true, "", 15},
        {"Array.from({length: 17}, (_, i) => i + 1)", true, true, "", 16},
        {"[]", true, true, "", 0},
        {"[1, 'x']", false, true, "not supported type in matrix", 1},
        {"({length: 16})", false, false, "", 0},
        {"5", false, false, "", 0},
    };
    for (const Case& c : cases) {
        engine::Mat4 m;
        // Fills the matrix with -1, which matches no expected slot value (1 to 16), so slots the
        // conversion leaves alone aren't counted.
        for (int i = 0; i < 16; ++i)
            m.m[i] = -1.0f;
        std::string error;
        test::LogCapture log;
        EXPECT_EQ(convert(c.source, jsval_to_Mat4, &m, &error), c.ok) << c.source;
        const std::string logged = log.take();
        EXPECT_EQ(logged.find("was expecting 16") != std::string::npos, c.warned)
            << c.source << ": " << logged;
        EXPECT_EQ(error, c.error) << c.source;
        int filled = 0;
        for (int i = 0; i < 16; ++i)
            filled += m.m[i] == static_cast<float>(i + 1) ? 1 : 0;
        EXPECT_EQ(filled, c.filled) << c.source;
    }
}

// ---- [Engine values] ----------------------------------------------------------------------------

TEST_F(ConversionsTest, EngineValuesBothWays)
{
    // A none value has two script forms: null when it is converted by itself, undefined as an
    // element of a vector. JSON shows both as null inside an array, so the element is also read
    // directly below.
    JS::RootedValue v(cx(), Value_to_jsval(cx(), engine::Value()));
    EXPECT_TRUE(v.isNull()) << "a none value alone gives null";
    engine::ValueVector vector{engine::Value(), engine::Value(2), engine::Value(2.5f), engine::Value("s"),
                               engine::Value(true)};
    v = ValueVector_to_jsval(cx(), vector);
    EXPECT_EQ(conversionJson(cx(), global(), v), "[null,2,2.5,\"s\",true]")
        << "undefined shows as null in JSON";
    JS::RootedObject array(cx(), &v.toObject());
    JS::RootedValue first(cx());
    ASSERT_TRUE(JS_GetElement(cx(), array, 0, &first));
    EXPECT_TRUE(first.isUndefined()) << "a none value inside a vector gives undefined";

    engine::ValueMap map{{"a", engine::Value(1)}, {"", engine::Value(2)}};
    // The map becomes an array object with named properties, not a plain object. Names don't count
    // toward an array's length, so it stays 0 and a script can't walk the map by index.
    v = ValueMap_to_jsval(cx(), map);
    JS::RootedObject mapObj(cx(), &v.toObject());
    bool isArray = false;
    ASSERT_TRUE(JS::IsArrayObject(cx(), mapObj, &isArray));
    EXPECT_TRUE(isArray);
    uint32_t length = 7;
    ASSERT_TRUE(JS::GetArrayLength(cx(), mapObj, &length));
    EXPECT_EQ(length, 0u);
    JS::RootedValue a(cx());
    ASSERT_TRUE(JS_GetProperty(cx(), mapObj, "a", &a));
    EXPECT_EQ(a.toInt32(), 1);
    // Starts as true, so the expected false must have been written by the lookup.
    bool hasEmpty = true;
    ASSERT_TRUE(JS_HasProperty(cx(), mapObj, "", &hasEmpty));
    EXPECT_FALSE(hasEmpty) << "an empty key is left out";

    std::string error;
    engine::ValueMap back;
    // Integer-named keys and null values leave no entry. Numbers are stored as doubles even when
    // they are whole, so 1 has the type DOUBLE, and nested objects and arrays are converted along
    // with the rest.
    ASSERT_TRUE(convert("({a: 1, 2: 'x', s: 'text', n: null, f: function () {}, nested: {b: [1, 'two']}})",
                        jsval_to_ValueMap, &back, &error));
    EXPECT_EQ(back.count("a"), 1u);
    EXPECT_EQ(back.count("2"), 0u) << "integer-named properties are skipped";
    EXPECT_EQ(back.count("n"), 0u);
    EXPECT_EQ(back["a"].getType(), engine::Value::Type::DOUBLE);
    EXPECT_EQ(back["nested"].asValueMap().at("b").asValueVector().at(1).asString(), "two");
    engine::ValueMapIntKey intKeys;
    // The counterpart of the map above: the integer-named key is kept and the named one skipped.
    ASSERT_TRUE(convert("({a: 1, 2: 'x'})", jsval_to_ValueMapIntKey, &intKeys, &error));
    ASSERT_EQ(intKeys.size(), 1u);
    EXPECT_EQ(intKeys.at(2).asString(), "x");
    EXPECT_FALSE(convert("5", jsval_to_ValueMap, &back, &error));
    engine::ValueMap none;
    // Null counts as an empty map and succeeds, while the number 5 is refused.
    EXPECT_TRUE(convert("null", jsval_to_ValueMap, &none, &error));
    EXPECT_TRUE(none.empty());

    engine::Value value;
    ASSERT_TRUE(convert("3", jsval_to_Value, &value, &error));
    EXPECT_EQ(value.getType(), engine::Value::Type::DOUBLE);
    engine::Value untouched(5);
    // The call succeeds without writing, so a caller has to give the output a sensible value
    // beforehand.
    ASSERT_TRUE(convert("undefined", jsval_to_Value, &untouched, &error));
    EXPECT_EQ(untouched.asInt(), 5) << "undefined leaves the value as it was";
    engine::ValueVector fromArray;
    ASSERT_TRUE(
        convert("[1, undefined, 'a', [true], {k: 1}, null]", jsval_to_ValueVector, &fromArray, &error));
    // Six elements give four: undefined and null are dropped, not stored as none values. What
    // follows a dropped element moves up, so 'a' ends at index 1, not 2.
    EXPECT_EQ(fromArray.size(), 4u);
    EXPECT_FALSE(convert("({})", jsval_to_ValueVector, &fromArray, &error));
}

// ---- [Cycles, shared graphs and huge lengths] ---------------------------------------------------

TEST_F(ConversionsTest, CyclesAndHugeLengthsEndCleanly)
{
    std::string error;
    engine::ValueMap cyclic;
    // Inside `a`, the property `self` leads back to the object being walked. Only that entry is
    // dropped; `n` beside it is kept and the call succeeds.
    ASSERT_TRUE(convert("(function () { var a = {n: 1}; a.self = a; return a; })()", jsval_to_ValueMap,
                        &cyclic, &error));
    EXPECT_EQ(cyclic.count("n"), 1u);
    EXPECT_EQ(cyclic.count("self"), 0u) << "a cycle is cut where it comes back";

    engine::ValueVector vector;
    // 4294967295 is the greatest length a script array can have, and setting it allocates no
    // elements. The conversion must refuse by length before it reserves or walks anything.
    EXPECT_FALSE(convert("(function () { var a = []; a.length = 4294967295; return a; })()",
                         jsval_to_ValueVector, &vector, &error));
    std::vector<std::string> strings;
    EXPECT_FALSE(convert("(function () { var a = []; a.length = 4294967295; return a; })()",
                         jsval_to_std_vector_string, &strings, &error));
    engine::Vec2* points = nullptr;
    int numPoints = 0;
    JS::RootedValue sparse(cx());
    ASSERT_TRUE(eval("(function () { var a = []; a.length = 1000000; return a; })()", &sparse));
    // Reading a hole gives undefined, which isn't a point, so the call fails, and it does so with
    // no exception pending.
    EXPECT_FALSE(jsval_to_Vec2_array(cx(), sparse, &points, &numPoints)) << "holes are not points";
    EXPECT_EQ(takeException(), "");

    // The length limit itself: an array as long as the limit is read, one element more is refused.
    struct LengthCase {
        uint32_t length;
        bool ok;
    };
    // Takes the lengths from the constant itself, so the test follows the limit if that is
    // changed: zero and the limit pass, one more doesn't.
    for (const LengthCase& c : {LengthCase{0, true}, LengthCase{kJsbConversionMaxLength, true},
                                LengthCase{kJsbConversionMaxLength + 1, false}}) {
        JS::RootedValue array(cx());
        ASSERT_TRUE(
            eval(("(function () { var a = []; a.length = " + std::to_string(c.length) + "; return a; })()")
                     .c_str(),
                 &array));
        JS::RootedObject arrayObj(cx(), &array.toObject());
        uint32_t length = 7;
        EXPECT_EQ(jsb_array_length(cx(), arrayObj, &length), c.ok) << c.length;
        // The length is written even when it is refused, so a caller can still report it; the
        // return value alone tells whether it may be used.
        EXPECT_EQ(length, c.length);
    }

    // Lists of engine objects and of points are held to the same length: none walks 2^32 - 1
    // holes or reserves room for them.
    JS::RootedValue huge(cx());
    ASSERT_TRUE(eval("(function () { var a = []; a.length = 4294967295; return a; })()", &huge));
    engine::Vector<engine::Node*> nodes;
    EXPECT_FALSE(jsval_to_ccvector(cx(), huge, &nodes));
    EXPECT_FALSE(jsb_ccvector_from_jsval(cx(), huge, "huge", &nodes));
    // Clears whatever the two refusals left pending, so that the next conversion starts without an
    // exception.
    takeException();
    std::vector<engine::Vec2> walked;
    EXPECT_FALSE(jsb_points_from_jsval(cx(), huge, &walked));
    EXPECT_TRUE(nodes.empty());
}

// The containers below a level, each holding the next as "n" (a map) or as its one element.
int nestedLevels(const engine::Value& value)
{
    // Follows the single chain under `n` and counts the containers on it: an empty map is 1, a map
    // holding an empty map is 2, and anything that is no container is 0.
    if (value.getType() == engine::Value::Type::MAP) {
        const engine::ValueMap& map = value.asValueMap();
        return 1 + (map.count("n") ? nestedLevels(map.at("n")) : 0);
    }
    if (value.getType() == engine::Value::Type::VECTOR) {
        const engine::ValueVector& vector = value.asValueVector();
        return 1 + (vector.empty() ? 0 : nestedLevels(vector[0]));
    }
    return 0;
}

// A value converts down to the depth cap counted from itself, a map's or a vector's elements down
// to the cap counted from them, and what lies deeper is dropped; the whole conversions refuse a
// value that nests deeper than that instead, leaving the output as it was.
TEST_F(ConversionsTest, NestingStopsAtTheDepthCap)
{
    JS::RootedValue unused(cx());
    // Makes n containers in all: the innermost empty one, then n - 1 wrapped around it. `nest(1)`
    // is a single empty object.
    ASSERT_TRUE(eval("function nest(n, array) { var o = array ? [] : {};"
                     " for (var i = 1; i < n; ++i) o = array ? [o] : {n: o}; return o; }",
                     &unused));
    // The numbers in the tables below are written for a cap of 64; if the constant changes, the
    // test stops here and the tables need new numbers.
    ASSERT_EQ(kJsbConversionMaxDepth, 64);
    struct Case {
        const char* source;
        int levels;
    };
    // Here the value itself is the first of the 64 levels, so of 70 nested objects the innermost 6
    // are dropped, and the call still succeeds.
    const Case valueCases[] = {{"nest(63)", 63}, {"nest(64)", 64}, {"nest(70)", 64}};
    for (const Case& c : valueCases) {
        engine::Value value;
        std::string error;
        ASSERT_TRUE(convert(c.source, jsval_to_Value, &value, &error)) << c.source;
        EXPECT_EQ(nestedLevels(value), c.levels) << c.source;
    }
    // One level more than above: the outer map isn't counted, and its elements may go 64 levels
    // down, 1 + 64 = 65.
    const Case mapCases[] = {{"nest(65)", 65}, {"nest(70)", 65}};
    for (const Case& c : mapCases) {
        engine::ValueMap map;
        std::string error;
        ASSERT_TRUE(convert(c.source, jsval_to_ValueMap, &map, &error)) << c.source;
        // The map is wrapped in a value only so that `nestedLevels` can take it; the outer map
        // counts as the first level.
        EXPECT_EQ(nestedLevels(engine::Value(map)), c.levels) << c.source;
    }
    const Case vectorCases[] = {{"nest(65, true)", 65}, {"nest(70, true)", 65}};
    for (const Case& c : vectorCases) {
        engine::ValueVector vector;
        std::string error;
        ASSERT_TRUE(convert(c.source, jsval_to_ValueVector, &vector, &error)) << c.source;
        EXPECT_EQ(nestedLevels(engine::Value(vector)), c.levels) << c.source;
    }

    struct WholeCase {
        const char* map;
        const char* vector;
        bool ok;
    };
    // 65 levels are the most that convert without loss, so 66 is the first refusal. The cyclic
    // pair is refused as well, since dropping the reference back would also lose part of the
    // value.
    const WholeCase wholeCases[] = {
        {"nest(65)", "nest(65, true)", true},
        {"nest(66)", "nest(66, true)", false},
        {"(function () { var a = {k: 1}; a.n = {back: a}; return a; })()",
         "(function () { var a = [1]; a.push([a]); return a; })()", false},
    };
    for (const WholeCase& c : wholeCases) {
        JS::RootedValue map(cx()), vector(cx());
        ASSERT_TRUE(eval(c.map, &map));
        ASSERT_TRUE(eval(c.vector, &vector));
        test::LogCapture log;
        engine::ValueMap mapOut{{"kept", engine::Value(1)}};
        // Set to the opposite of what is expected, so the flag has to be written on success and on
        // refusal alike.
        bool refused = c.ok;
        EXPECT_EQ(jsval_to_ValueMap_whole(cx(), map, &mapOut, "mapWhole", &refused), c.ok) << c.map;
        EXPECT_EQ(refused, !c.ok) << c.map;
        // On success the new key `n` joins the entry already there, which makes 2: the output
        // isn't emptied first. On refusal `kept` stays alone.
        EXPECT_EQ(mapOut.size(), c.ok ? 2u : 1u) << c.map;
        engine::ValueVector vectorOut;
        refused = c.ok;
        EXPECT_EQ(jsval_to_ValueVector_whole(cx(), vector, &vectorOut, "vectorWhole", &refused), c.ok)
            << c.vector;
        EXPECT_EQ(refused, !c.ok) << c.vector;
        EXPECT_EQ(vectorOut.size(), c.ok ? 1u : 0u) << c.vector;
        const std::string logged = log.take();
        // A refusal is told through the log and the flag, under the name the caller passed, and
        // leaves no exception pending.
        EXPECT_EQ(logged.find("mapWhole: the value nests deeper") != std::string::npos, !c.ok) << logged;
        EXPECT_EQ(takeException(), "") << c.map;
    }
}

// The walk meets each object once per path to it: a reference back into the path is dropped
// like a container past the depth cap, a shared sub-object off the path converts at each place,
// and a graph whose sharing multiplies the paths (each object naming the next twice) fails once
// its budget of values is spent, with one log line, leaving the output as it was.
TEST_F(ConversionsTest, SharedAndCyclicGraphs)
{
    // One graph with four kinds of sharing: `self` points straight back, `list` points back from
    // inside an array, `pair` holds one object twice side by side, and `mutual` is a cycle of two
    // objects that doesn't pass through the root.
    const char* const kShared =
        "(function () { var o = {n: 1}; o.self = o; o.list = [o, 2]; var s = {k: 'v'};"
        " o.pair = [s, s]; var a = {}; var b = {a: a}; a.b = b; o.mutual = a; return o; })()";
    std::string error;
    engine::ValueMap map;
    ASSERT_TRUE(convert(kShared, jsval_to_ValueMap, &map, &error));
    EXPECT_EQ(error, "");
    EXPECT_EQ(map.count("self"), 0u);
    ASSERT_EQ(map.count("list"), 1u);
    const engine::ValueVector& list = map.at("list").asValueVector();
    ASSERT_EQ(list.size(), 1u) << "the reference back inside the array is dropped";
    // The dropped reference leaves no gap: 2 stood at index 1 in the script and is at index 0
    // here.
    EXPECT_EQ(list[0].asInt(), 2);
    const engine::ValueVector& pair = map.at("pair").asValueVector();
    ASSERT_EQ(pair.size(), 2u) << "a shared object off the path converts at each place";
    EXPECT_EQ(pair[1].asValueMap().at("k").asString(), "v");
    const engine::ValueMap& mutual = map.at("mutual").asValueMap();
    ASSERT_EQ(mutual.count("b"), 1u);
    EXPECT_TRUE(mutual.at("b").asValueMap().empty()) << "b's way back to a is dropped";

    engine::Value value;
    ASSERT_TRUE(convert(kShared, jsval_to_Value, &value, &error));
    EXPECT_EQ(value.asValueMap().at("pair").asValueVector().size(), 2u);
    engine::ValueVector vector;
    ASSERT_TRUE(convert("(function () { var a = [1]; a.push(a, [a]); return a; })()", jsval_to_ValueVector,
                        &vector, &error));
    ASSERT_EQ(vector.size(), 2u);
    // The script array is [1, itself, [itself]]. The direct reference disappears, the inner array
    // is kept, and its only element is dropped, which leaves 1 and an empty vector.
    EXPECT_TRUE(vector[1].asValueVector().empty());

    // chain(n): n objects, each naming the next twice; 2^n paths to the last one.
    const char* const kChain = "function chain(n) { var o = {end: true}; for (var i = 0; i < n; ++i)"
                               " o = {left: o, right: o}; return o; }";
    JS::RootedValue unused(cx());
    ASSERT_TRUE(eval(kChain, &unused));
    engine::ValueMap small;
    // Ten doublings make 2^10 = 1024 paths to the innermost object and 2047 maps in all, which the
    // budget has to allow.
    ASSERT_TRUE(convert("chain(10)", jsval_to_ValueMap, &small, &error));
    const engine::ValueMap* level = &small;
    int depth = 0;
    while (level->count("left") && level->count("right")) {
        // Goes down one side only. The pointer refers into `small`, which isn't changed while the
        // loop runs.
        level = &level->at("right").asValueMap();
        ++depth;
    }
    EXPECT_EQ(depth, 10) << "a small shared graph converts whole";
    EXPECT_EQ(level->count("end"), 1u);

    struct BudgetCase {
        const char* name;
        // A plain function pointer, so the lambdas capture nothing. Each creates its own output
        // and checks that it is untouched, because the output types differ.
        bool (*run)(JSContext*, JS::HandleValue);
    };
    const BudgetCase budgetCases[] = {
        {"jsval_to_Value",
         [](JSContext* cx, JS::HandleValue v) {
             engine::Value out(7);
             const bool ok = jsval_to_Value(cx, v, &out);
             EXPECT_EQ(out.asInt(), 7) << "written on failure";
             return ok;
         }},
        {"jsval_to_ValueMap",
         [](JSContext* cx, JS::HandleValue v) {
             engine::ValueMap out{{"kept", engine::Value(1)}};
             const bool ok = jsval_to_ValueMap(cx, v, &out);
             EXPECT_EQ(out.size(), 1u) << "written on failure";
             return ok;
         }},
        {"jsval_to_ValueMapIntKey",
         [](JSContext* cx, JS::HandleValue v) {
             engine::ValueMapIntKey out;
             const bool ok = jsval_to_ValueMapIntKey(cx, v, &out);
             EXPECT_TRUE(out.empty()) << "written on failure";
             return ok;
         }},
        {"jsval_to_ValueVector",
         [](JSContext* cx, JS::HandleValue v) {
             engine::ValueVector out;
             const bool ok = jsval_to_ValueVector(cx, v, &out);
             EXPECT_TRUE(out.empty()) << "written on failure";
             return ok;
         }},
        {"jsvals_variadic_to_ValueVector",
         [](JSContext* cx, JS::HandleValue v) {
             // The first argument converts without trouble and the second spends the budget, so
             // the test also shows that the elements converted before the failure aren't handed
             // out.
             JS::RootedValueArray<2> args(cx);
             args[0].setInt32(1);
             args[1].set(v);
             engine::ValueVector out;
             const bool ok = jsvals_variadic_to_ValueVector(cx, args.begin(), 2, &out);
             EXPECT_TRUE(out.empty()) << "written on failure";
             return ok;
         }},
    };
    JS::RootedValue big(cx());
    // One chain is element 0 and the other a named property, so conversions that read only indexes
    // and those that read only names both meet one. The nesting, 42 containers, stays below the
    // depth cap, so that cap doesn't end the walk; with 2^40 paths, only the budget does.
    ASSERT_TRUE(eval("(function () { var a = [chain(40)]; a.deep = chain(40); return a; })()", &big));
    for (const BudgetCase& c : budgetCases) {
        test::LogCapture capture;
        EXPECT_FALSE(c.run(cx(), big)) << c.name;
        const std::string logged = capture.take();
        // Counts line ends: one failure may write one line, not one for each level the error
        // passes on its way up.
        EXPECT_EQ(std::count(logged.begin(), logged.end(), '\n'), 1) << c.name << ": " << logged;
        EXPECT_NE(logged.find(c.name), std::string::npos) << logged;
        EXPECT_EQ(takeException(), "") << c.name;
    }
}

// ---- [Standard library and font definitions] ----------------------------------------------------

TEST_F(ConversionsTest, StandardLibraryContainers)
{
    std::string error;
    std::vector<std::string> strings;
    // Elements aren't converted between types here: the number 1 isn't taken as text, and the
    // whole list fails.
    EXPECT_FALSE(convert("['a', 1]", jsval_to_std_vector_string, &strings, &error));
    EXPECT_EQ(error, "not supported type in array");
    std::vector<int> ints;
    ASSERT_TRUE(convert("[1.9, -1.9, 1e10]", jsval_to_std_vector_int, &ints, &error));
    // Numbers follow the int32 rules: cut toward zero, stopped at the edge.
    EXPECT_EQ(ints, (std::vector<int>{1, -1, 2147483647}));
    std::vector<float> floats;
    // Refuses the string '2', although the typed sequence conversion above takes '3' as a float.
    EXPECT_FALSE(convert("[1, '2']", jsval_to_std_vector_float, &floats, &error));
    EXPECT_EQ(error, "not supported type in array");
    std::vector<engine::Vec2> points;
    EXPECT_FALSE(convert("[{x: 1, y: 2}, 5]", jsval_to_std_vector_Vec2, &points, &error));
    // After this failure the vector isn't empty: it has its full size of 2, with the point that
    // was read and a zero point in the place of the 5. A caller must go by the return value, not
    // by the size.
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0], engine::Vec2(1, 2));
    EXPECT_EQ(points[1], engine::Vec2(0, 0));
    std::vector<engine::Vec2> none;
    EXPECT_TRUE(convert("[]", jsval_to_std_vector_Vec2, &none, &error));

    struct Vec3Case {
        // The most elements the caller accepts. A list of exactly that length passes, and a longer
        // one is refused as a whole, not shortened.
        uint32_t limit;
        bool ok;
        std::vector<engine::Vec3> expected;
    };
    // The list has four elements. At a limit of 4 the two unreadable ones become the origin and
    // keep their places, so the last point stays at index 3. At a limit of 3 nothing is read.
    const Vec3Case vec3Cases[] = {
        {4,
         true,
         {engine::Vec3(1, 2, 3), engine::Vec3(0, 0, 0), engine::Vec3(0, 0, 0), engine::Vec3(4, 5, 6)}},
        {3, false, {}},
    };
    for (const Vec3Case& c : vec3Cases) {
        JS::RootedValue list(cx());
        ASSERT_TRUE(eval(
            "[{x: 1, y: 2, z: 3}, {x: 9, y: 9}, {get x() { throw new Error('x'); }}, {x: 4, y: 5, z: 6}]",
            &list));
        std::vector<engine::Vec3> read;
        EXPECT_EQ(jsval_to_std_vector_Vec3(cx(), list, &read, c.limit), c.ok) << c.limit;
        EXPECT_EQ(read, c.expected) << "an element without z, or whose getter throws, is the origin; limit "
                                    << c.limit;
        // The getter's exception must not stay pending: the conversion counts that element as the
        // origin and goes on.
        EXPECT_EQ(takeException(), "") << c.limit;
    }
    std::vector<engine::Vec3> notList;
    JS::RootedValue object(cx());
    ASSERT_TRUE(eval("({length: 1, 0: {x: 1, y: 2, z: 3}})", &object));
    // Has a length and an element 0 but is no real array, so it is refused.
    EXPECT_FALSE(jsval_to_std_vector_Vec3(cx(), object, &notList, 10));

    JS::RootedValue array(cx());
    ASSERT_TRUE(eval("[{x: 1, y: 2}, {x: 3, y: NaN}]", &array));
    engine::Vec2* raw = nullptr;
    int count = 0;
    // A NaN coordinate is accepted in this array form, though `jsval_to_Vec2` refuses it for a
    // single point.
    ASSERT_TRUE(jsval_to_Vec2_array(cx(), array, &raw, &count));
    EXPECT_EQ(count, 2);
    EXPECT_EQ(raw[1].x, 3.0f);
    // The conversion allocates the points with new[] and passes ownership to the caller, who frees
    // them with delete[].
    delete[] raw;

    std::map<std::string, std::string> texts;
    ASSERT_TRUE(convert("({a: 'x', b: 2, 3: 'y'})", jsval_to_std_map_string_string, &texts, &error));
    // Only entries with a string value and a name that isn't an integer are kept; the number under
    // `b` isn't turned into text, and the call still succeeds.
    EXPECT_EQ(texts, (std::map<std::string, std::string>{{"a", "x"}}));

    JS::RootedValue out(cx(), std_vector_string_to_jsval(cx(), {"a", "\xC3\xA9"}));
    EXPECT_EQ(conversionJson(cx(), global(), out), "[\"a\",\"\xC3\xA9\"]");
    out = std_vector_float_to_jsval(cx(), {0.5f, 2.0f});
    EXPECT_EQ(conversionJson(cx(), global(), out), "[0.5,2]");
}

TEST_F(ConversionsTest, FontDefinitions)
{
    std::string error;
    engine::FontDefinition font;
    // An empty object is a valid definition: the checks below list the default of each field, with
    // shadow and stroke off.
    ASSERT_TRUE(convert("({})", jsval_to_FontDefinition, &font, &error));
    EXPECT_EQ(font._fontName, "Arial");
    EXPECT_EQ(font._fontSize, 32);
    EXPECT_EQ(static_cast<int>(font._alignment), 0);
    EXPECT_EQ(static_cast<int>(font._vertAlignment), 0);
    EXPECT_EQ(font._fontFillColor, engine::Color3B::WHITE);
    EXPECT_FALSE(font._shadow._shadowEnabled);
    EXPECT_FALSE(font._stroke._strokeEnabled);

    engine::FontDefinition shadow;
    // Switching the shadow on is enough; offset, blur and opacity have defaults of their own.
    ASSERT_TRUE(convert("({shadowEnabled: true})", jsval_to_FontDefinition, &shadow, &error));
    EXPECT_TRUE(shadow._shadow._shadowEnabled);
    EXPECT_EQ(shadow._shadow._shadowOffset.width, 5.0f);
    EXPECT_EQ(shadow._shadow._shadowOffset.height, 5.0f);
    EXPECT_EQ(shadow._shadow._shadowBlur, 1.0f);
    EXPECT_EQ(shadow._shadow._shadowOpacity, 1.0f);

    engine::FontDefinition stroke;
    // Stroke works the same way, with blue and a width of 1. The font size is cut to a whole
    // number, 12.9 giving 12, and a width without a height is ignored.
    ASSERT_TRUE(convert("({strokeEnabled: true, fontName: '', fontSize: 12.9, boundingWidth: 10})",
                        jsval_to_FontDefinition, &stroke, &error));
    EXPECT_TRUE(stroke._stroke._strokeEnabled);
    EXPECT_EQ(stroke._stroke._strokeColor, engine::Color3B::BLUE);
    EXPECT_EQ(stroke._stroke._strokeSize, 1.0f);
    EXPECT_EQ(stroke._fontName, "Arial");
    EXPECT_EQ(stroke._fontSize, 12);
    EXPECT_EQ(stroke._dimensions.width, 0.0f) << "only both bounding sizes set the dimensions";

    engine::FontDefinition full;
    const char* const kFull = "({fontName: 'Serif', fontSize: 20, textAlign: 2, verticalAlign: 1, "
                              "fillStyle: {r: 1, g: 2, b: 3}, boundingWidth: 30, boundingHeight: 40, "
                              "shadowEnabled: 'yes', shadowOffsetX: 2, shadowOffsetY: -3, shadowBlur: 6, "
                              "shadowOpacity: 0.5, strokeEnabled: 1, strokeStyle: {r: 9}, lineWidth: 4})";
    // Any truthy value switches shadow and stroke on, here 'yes' and 1. The stroke colour names
    // only r, so g and b are 0.
    ASSERT_TRUE(convert(kFull, jsval_to_FontDefinition, &full, &error));
    EXPECT_EQ(full._fontName, "Serif");
    EXPECT_EQ(static_cast<int>(full._alignment), 2);
    EXPECT_EQ(static_cast<int>(full._vertAlignment), 1);
    EXPECT_EQ(full._fontFillColor, engine::Color3B(1, 2, 3));
    EXPECT_TRUE(full._dimensions.equals(engine::Size(30, 40)));
    EXPECT_TRUE(full._shadow._shadowEnabled);
    EXPECT_TRUE(full._shadow._shadowOffset.equals(engine::Size(2, -3)));
    EXPECT_EQ(full._shadow._shadowBlur, 6.0f);
    EXPECT_EQ(full._shadow._shadowOpacity, 0.5f);
    EXPECT_EQ(full._stroke._strokeColor, engine::Color3B(9, 0, 0));
    EXPECT_EQ(full._stroke._strokeSize, 4.0f);

    // The way out names every field, in this order, and reads back as the same definition.
    JS::RootedValue out(cx(), FontDefinition_to_jsval(cx(), full));
    // The flags come back as true and not as the 'yes' and 1 that were passed in, and the stroke
    // colour has all three channels: the output shows the definition as stored, not as written.
    EXPECT_EQ(conversionJson(cx(), global(), out),
              "{\"fontName\":\"Serif\",\"fontSize\":20,\"textAlign\":2,\"verticalAlign\":1,"
              "\"fillStyle\":{\"r\":1,\"g\":2,\"b\":3},\"boundingWidth\":30,\"boundingHeight\":40,"
              "\"shadowEnabled\":true,\"shadowOffsetX\":2,\"shadowOffsetY\":-3,\"shadowBlur\":6,"
              "\"shadowOpacity\":0.5,\"strokeEnabled\":true,\"strokeStyle\":{\"r\":9,\"g\":0,\"b\":0},"
              "\"lineWidth\":4}");

    test::LogCapture log;
    EXPECT_FALSE(convert("null", jsval_to_FontDefinition, &font, &error));
    EXPECT_EQ(error, "Not a valid JS object");
    // A `fillStyle` that is present but no object fails the whole definition, whereas leaving it
    // out gives white.
    EXPECT_FALSE(convert("({fillStyle: null})", jsval_to_FontDefinition, &font, &error));
}

} // namespace
