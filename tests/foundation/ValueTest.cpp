// Tests of engine::Value: conversions between types, ownership of heap payloads through copies,
// moves and assignments (including from the value's own elements), and the debug dump.
#include <gtest/gtest.h>

#include <clocale>
#include <limits>
#include <locale>
#include <string>
#include <utility>

#include "foundation/base/Value.h"

using namespace engine;

namespace {

// One row of the conversion table: a value and what each conversion must give for it. There is no
// column for asFloat, whose expected result is asDouble narrowed to float.
struct ConversionCase {
    const char* label;
    Value value;
    unsigned char asByte;
    int asInt;
    double asDouble;
    bool asBool;
    const char* asString;
};

// Switches the process to a locale whose decimal separator is a comma, for one scope.
class CommaLocale {
public:
    CommaLocale()
    {
        // A null locale name only asks for the current setting. The returned text may be
        // overwritten by the next setlocale call, so it is copied into _previousC before the
        // switch.
        const char* previous = std::setlocale(LC_ALL, nullptr);
        _previousC = previous ? previous : "C";
        // Only the C locale decides _active. If the C++ locale then cannot be built, the exception
        // is swallowed and the scope still counts as active.
        _active = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
        if (_active) {
            try {
                _previousCpp = std::locale::global(std::locale("de_DE.UTF-8"));
            } catch (const std::exception&) {
            }
        }
    }
    ~CommaLocale()
    {
        // This also runs when the switch failed, where it sets the same C locale again and changes
        // nothing.
        std::setlocale(LC_ALL, _previousC.c_str());
        std::locale::global(_previousCpp);
    }
    // Callers must ask before they rely on the comma. Where the locale is not installed, the
    // checks would pass without proving anything.
    bool active() const { return _active; }

private:
    std::string _previousC;
    // Default construction copies the global C++ locale of that moment, so the destructor has a
    // valid locale to restore even if the constructor never replaced it.
    std::locale _previousCpp;
    bool _active = false;
};

} // namespace

TEST(Value, ConvertsEveryScalarTypeAsTabulated)
{
    ValueVector vector{Value(1)};
    // Bytes keep the low eight bits of the integer: 300 - 256 gives 44, and -7 + 256 gives 249.
    // Fractions are cut towards zero first, so -3.9 becomes -3 and then 253. Floats print seven
    // decimals and doubles sixteen, which is why 3.9f shows its rounding error as 3.9000001. Text
    // keeps seven decimals as a double, cut and not rounded: 0.123456789 gives 0.1234567.
    // Containers give zero, false and empty text even when they hold elements.
    const ConversionCase cases[] = {
        {"none", Value(), 0, 0, 0.0, false, ""},
        {"byte 65", Value(static_cast<unsigned char>(65)), 65, 65, 65.0, true, "A"},
        {"int 300", Value(300), 44, 300, 300.0, true, "300"},
        {"int -7", Value(-7), 249, -7, -7.0, true, "-7"},
        {"float 3.9", Value(3.9f), 3, 3, static_cast<double>(3.9f), true, "3.9000001"},
        {"float -3.9", Value(-3.9f), 253, -3, static_cast<double>(-3.9f), true, "-3.9000001"},
        {"float 1.5", Value(1.5f), 1, 1, 1.5, true, "1.5000000"},
        {"double 0.1", Value(0.1), 0, 0, 0.1, true, "0.1000000000000000"},
        {"double 0", Value(0.0), 0, 0, 0.0, false, "0.0000000000000000"},
        {"bool true", Value(true), 1, 1, 1.0, true, "true"},
        {"bool false", Value(false), 0, 0, 0.0, false, "false"},
        {"string 12abc", Value("12abc"), 12, 12, 12.0, true, "12abc"},
        {"string 300", Value("300"), 44, 300, 300.0, true, "300"},
        {"string 0.123456789", Value("0.123456789"), 0, 0, 0.1234567, true, "0.123456789"},
        {"string word", Value("word"), 0, 0, 0.0, true, "word"},
        {"vector", Value(vector), 0, 0, 0.0, false, ""},
        {"map", Value(ValueMap{{"k", Value(1)}}), 0, 0, 0.0, false, ""},
    };
    for (const ConversionCase& c : cases) {
        // The expectations below do not name their row, so the label is attached to each failure
        // here.
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.value.asByte(), c.asByte);
        EXPECT_EQ(c.value.asInt(), c.asInt);
        // This comparison allows a few units in the last place, so the table can state its doubles
        // as plain decimal literals.
        EXPECT_DOUBLE_EQ(c.value.asDouble(), c.asDouble);
        EXPECT_FLOAT_EQ(c.value.asFloat(), static_cast<float>(c.asDouble));
        EXPECT_EQ(c.value.asBool(), c.asBool);
        EXPECT_EQ(c.value.asString(), c.asString);
    }
}

TEST(Value, StringIsFalseOnlyForZeroAndLowerCaseFalse)
{
    // Only the exact texts "0" and "false" are false. Nothing is trimmed or parsed as a number, so
    // " 0" and "00" are true, and so is empty text, although a value of type NONE is false.
    const std::pair<const char*, bool> cases[] = {
        {"0", false}, {"false", false}, {"FALSE", true}, {"no", true},
        {"", true},   {"00", true},     {" 0", true},    {"true", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Value(c.first).asBool(), c.second) << '"' << c.first << '"';
}

TEST(Value, OutOfRangeAndNonFiniteNumbersConvertWithoutUndefinedBehaviour)
{
    // The exact results are ours to choose; they must be stable and not trap the sanitizer.
    EXPECT_EQ(Value(1e30).asInt(), 2147483647);
    // The lowest int is written as a subtraction because 2147483648 does not fit an int, so a
    // minus sign in front of it would apply to a wider type.
    EXPECT_EQ(Value(-1e30f).asInt(), -2147483647 - 1);
    // NaN has no nearest integer to clamp to, so zero is the fixed answer, for the byte conversion
    // below as well.
    EXPECT_EQ(Value(std::numeric_limits<double>::quiet_NaN()).asInt(), 0);
    EXPECT_EQ(Value(std::numeric_limits<float>::quiet_NaN()).asByte(), 0);
    // Twenty nines exceed even a 64-bit integer, so the text conversion has to clamp and not wrap
    // around.
    EXPECT_EQ(Value("99999999999999999999").asInt(), 2147483647);
    // Large doubles print in fixed notation, here with 301 digits before the point. Scientific
    // notation would begin with "1e+3".
    EXPECT_EQ(Value(1e300).asString().substr(0, 4), "1000");
}

TEST(Value, NumbersIgnoreTheProcessLocale)
{
    // The guard must live until the end of the test. The skip below returns from the function, so
    // its destructor restores the locale on that path too.
    CommaLocale comma;
    if (!comma.active())
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    // A parser that followed the locale would stop at the point and return 1. A printer that
    // followed it would write "1,5000000" below.
    EXPECT_FLOAT_EQ(Value("1.5").asFloat(), 1.5f);
    EXPECT_DOUBLE_EQ(Value("2.25").asDouble(), 2.25);
    EXPECT_EQ(Value(1.5f).asString(), "1.5000000");
    EXPECT_EQ(Value(-0.25).asString(), "-0.2500000000000000");
}

TEST(Value, NullTextGivesAnEmptyStringValue)
{
    // The cast selects the text overload. Null text yields an empty STRING and not NONE, and the
    // assignment further down is checked apart from the constructor.
    Value v(static_cast<const char*>(nullptr));
    EXPECT_EQ(v.getType(), Value::Type::STRING);
    EXPECT_EQ(v.asString(), "");

    v = static_cast<const char*>(nullptr);
    EXPECT_EQ(v.getType(), Value::Type::STRING);
    EXPECT_EQ(v.asString(), "");
}

TEST(Value, TypeCodesAndSharedConstantsAreStable)
{
    // The numeric codes are part of the contract. Renumbering the enumerators, for example by
    // inserting one before STRING, fails here.
    EXPECT_EQ(static_cast<int>(Value::Type::NONE), 0);
    EXPECT_EQ(static_cast<int>(Value::Type::STRING), 6);
    EXPECT_EQ(static_cast<int>(Value::Type::INT_KEY_MAP), 9);
    EXPECT_EQ(Value::Null.getType(), Value::Type::NONE);
    EXPECT_TRUE(ValueVectorNull.empty());
    EXPECT_TRUE(ValueMapNull.empty());
    EXPECT_TRUE(ValueMapIntKeyNull.empty());
}

TEST(Value, CopiesAreDeepAndMovesLeaveTheSourceEmpty)
{
    ValueMap inner{{"n", Value(1)}};
    Value original(ValueVector{Value("text"), Value(inner)});

    Value copy(original);
    // The copy is changed at both levels, in the outer vector and in the map nested inside it. A
    // copy that shared either one would show "changed" or 2 through the original.
    copy.asValueVector()[0] = "changed";
    copy.asValueVector()[1].asValueMap()["n"] = 2;
    EXPECT_EQ(original.asValueVector()[0].asString(), "text");
    EXPECT_EQ(original.asValueVector()[1].asValueMap().at("n").asInt(), 1);

    // The address is taken before the move, so finding it again in the new value proves that the
    // vector was handed over and not copied.
    const ValueVector* held = &original.asValueVector();
    Value moved(std::move(original));
    EXPECT_EQ(original.getType(), Value::Type::NONE);
    EXPECT_EQ(&moved.asValueVector(), held);

    // The target already owns text, so the move assignment has to drop that payload and change
    // type as well.
    Value target("old");
    target = std::move(moved);
    EXPECT_EQ(moved.getType(), Value::Type::NONE);
    EXPECT_EQ(target.getType(), Value::Type::VECTOR);
    EXPECT_EQ(target.asValueVector().size(), 2u);

    // Both assignments through this reference have the same object on each side. An assignment
    // that released its payload first would lose the two elements.
    Value& self = target;
    target = self;
    target = std::move(self);
    EXPECT_EQ(target.asValueVector().size(), 2u);
}

TEST(Value, MapAssignmentReusesTheHeldMapAndCopiesItsLoadFactor)
{
    ValueMap source{{"a", Value(1)}, {"b", Value(2)}};
    // A standard unordered map starts at 1.0, so a different factor shows whether the copy carried
    // it over.
    source.max_load_factor(0.5f);

    Value v(ValueMap{{"old", Value(true)}});
    // Finding this address again after an assignment proves that the map object was kept and only
    // its contents were replaced.
    const ValueMap* held = &v.asValueMap();
    const Value copied(source);
    v = copied;
    EXPECT_EQ(&v.asValueMap(), held);
    EXPECT_EQ(v.asValueMap().size(), 2u);
    EXPECT_EQ(v.asValueMap().count("old"), 0u);
    EXPECT_FLOAT_EQ(v.asValueMap().max_load_factor(), 0.5f);

    v = source; // from a ValueMap directly
    EXPECT_EQ(&v.asValueMap(), held);
    EXPECT_EQ(v.asValueMap().at("b").asInt(), 2);

    Value fromMap(source);
    EXPECT_FLOAT_EQ(fromMap.asValueMap().max_load_factor(), 0.5f);

    // Densely filled buckets, for either kind of map: a held map that took the copy's contents
    // but kept a stale bucket would lose the keys of one of them.
    ValueMap byName;
    ValueMapIntKey byNumber;
    // At up to eight keys a bucket, 4000 keys can sit in about 500 buckets, so most buckets hold
    // several.
    byName.max_load_factor(8.0f);
    byNumber.max_load_factor(8.0f);
    const int count = 4000;
    for (int i = 0; i < count; ++i) {
        byName["k" + std::to_string(i)] = i;
        byNumber[i * 7] = i;
    }
    const Value names(byName);
    const Value numbers(byNumber);
    Value heldNames(ValueMap{{"old", Value(true)}});
    // The copied keys are multiples of 7, so key 1 cannot be among them and must be gone after the
    // assignment.
    Value heldNumbers(ValueMapIntKey{{1, Value(true)}});
    heldNames = names;
    heldNumbers = numbers;
    // Hits are totalled and compared once, so a broken copy gives one failure per map and not
    // thousands.
    int namesFound = 0, numbersFound = 0;
    for (int i = 0; i < count; ++i) {
        namesFound += static_cast<int>(heldNames.asValueMap().count("k" + std::to_string(i)));
        numbersFound += static_cast<int>(heldNumbers.asIntKeyMap().count(i * 7));
    }
    EXPECT_EQ(namesFound, count);
    EXPECT_EQ(numbersFound, count);
    EXPECT_EQ(heldNames.asValueMap().count("old"), 0u);
    EXPECT_EQ(heldNumbers.asIntKeyMap().count(1), 0u);
}

TEST(Value, RvalueMapIsTakenOverAndLeftEmpty)
{
    ValueMap source{{"a", Value(1)}};
    Value v(std::move(source));
    // The standard leaves a moved-from map valid but unspecified. Value promises more, namely that
    // the source is empty.
    EXPECT_TRUE(source.empty());
    EXPECT_EQ(v.asValueMap().at("a").asInt(), 1);
}

TEST(Value, AssigningFromItsOwnElementIsSafe)
{
    // Each of these reads from storage that the assignment frees; ASan checks the order.
    Value v(ValueMap{{"child", Value(ValueVector{Value(7)})}, {"n", Value(3)}});
    v = v.asValueMap()["child"];
    // The next line indexes the vector, so the test must stop here if the type is wrong.
    ASSERT_EQ(v.getType(), Value::Type::VECTOR);
    EXPECT_EQ(v.asValueVector()[0].asInt(), 7);

    v = v.asValueVector()[0]; // scalar out of the vector
    EXPECT_EQ(v.getType(), Value::Type::INTEGER);
    EXPECT_EQ(v.asInt(), 7);

    Value nested(ValueVector{Value(ValueVector{Value("deep")})});
    // The source is an element of the vector that the assignment discards, so its payload must be
    // taken out before that vector is destroyed.
    nested = std::move(nested.asValueVector()[0]);
    ASSERT_EQ(nested.getType(), Value::Type::VECTOR);
    EXPECT_EQ(nested.asValueVector()[0].asString(), "deep");

    Value twice(ValueVector{Value(ValueVector{Value(1), Value(2)})});
    // Here the source is a bare vector inside the one being replaced, and both sides have type
    // VECTOR. Clearing the held vector before reading would destroy the source.
    twice = twice.asValueVector()[0].asValueVector();
    EXPECT_EQ(twice.asValueVector().size(), 2u);

    Value text(ValueVector{Value("word")});
    text = text.asValueVector()[0];
    EXPECT_EQ(text.asString(), "word");

    Value intKeys(ValueMapIntKey{{1, Value(ValueMap{{"k", Value(1)}})}});
    // The source map lies inside a container of another type, so the value changes from
    // INT_KEY_MAP to a map with text keys while the source is still needed.
    intKeys = intKeys.asIntKeyMap()[1].asValueMap();
    EXPECT_EQ(intKeys.asValueMap().at("k").asInt(), 1);
}

TEST(Value, AssigningAValueItsOwnContainerLeavesTheElementsWhereTheyAre)
{
    // A copy put back in place would hold the same contents at new addresses.
    Value list(ValueVector{Value("a"), Value(2)});
    const Value* second = &list.asValueVector()[1];
    list = list.asValueVector();
    EXPECT_EQ(&list.asValueVector()[1], second);
    EXPECT_EQ(list.asValueVector()[1].asInt(), 2);

    Value map(ValueMap{{"a", Value(1)}, {"b", Value("two")}});
    const Value* b = &map.asValueMap().at("b");
    map = map.asValueMap();
    EXPECT_EQ(&map.asValueMap().at("b"), b);
    EXPECT_EQ(map.asValueMap().size(), 2u);

    Value intKeys(ValueMapIntKey{{4, Value(1)}, {-9, Value("x")}});
    const Value* x = &intKeys.asIntKeyMap().at(-9);
    intKeys = intKeys.asIntKeyMap();
    EXPECT_EQ(&intKeys.asIntKeyMap().at(-9), x);
    EXPECT_EQ(intKeys.asIntKeyMap().at(-9).asString(), "x");
}

TEST(Value, ScalarAssignmentReplacesAContainer)
{
    Value v(ValueVector{Value("a"), Value("b")});
    // This step has to release a vector. Those after it go from scalar to scalar, and the last
    // goes back to text.
    v = 5;
    EXPECT_EQ(v.getType(), Value::Type::INTEGER);
    v = 2.5f;
    EXPECT_EQ(v.getType(), Value::Type::FLOAT);
    v = 0.5;
    EXPECT_EQ(v.getType(), Value::Type::DOUBLE);
    v = true;
    EXPECT_EQ(v.getType(), Value::Type::BOOLEAN);
    // Without the cast the literal would be an int and give INTEGER.
    v = static_cast<unsigned char>(9);
    EXPECT_EQ(v.getType(), Value::Type::BYTE);
    v = std::string("s");
    EXPECT_EQ(v.asString(), "s");
}

TEST(Value, DescriptionIndentsContainersWithTabs)
{
    EXPECT_EQ(Value(5).getDescription(), "\n5\n");
    EXPECT_EQ(Value(ValueVector{}).getDescription(), "\n[\n]\n");
    EXPECT_EQ(Value(ValueVector{Value(1), Value("a")}).getDescription(), "\n[\n\t0: 1\n\t1: a\n]\n");
    // A nested container leaves its label line ending in a colon and a space, then opens its
    // bracket on the next line, one tab deeper.
    EXPECT_EQ(Value(ValueVector{Value(ValueVector{Value(1)}), Value(true)}).getDescription(),
              "\n[\n\t0: \n\t[\n\t\t0: 1\n\t]\n\t1: true\n]\n");
    // Maps are shown with a single entry, so the expected text does not depend on iteration order.
    EXPECT_EQ(Value(ValueMap{{"key", Value(ValueMap{})}}).getDescription(), "\n{\n\tkey: \n\t{\n\t}\n}\n");
    EXPECT_EQ(Value(ValueMapIntKey{{-3, Value("x")}}).getDescription(), "\n{\n\t-3: x\n}\n");
}
