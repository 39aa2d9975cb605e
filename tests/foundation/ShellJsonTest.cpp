// The bounded JSON reader: what it refuses before parsing (too large, too deep), what the parser
// refuses, and the reason each refusal gives; whole files read in pieces; the platform's text and
// integer readings of a value.
#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>

#include "foundation/base/ShellJson.h"
#include "support/TestSupport.h"

namespace {

using namespace engine::shelljson;

std::string nested(int depth, const std::string& inside = "")
{
    return std::string(depth, '[') + inside + std::string(depth, ']');
}

TEST(ShellJsonTest, ParseRefusesWithTheReasonAndLeavesNull)
{
    struct Case {
        const char* name;
        std::string text;
        bool parsed;
        std::string reason; // the start of the reason; unchanged when parsed
    };
    const std::string padded = "\"" + std::string(kMaxJsonBytes - 2, 'a') + "\"";
    const Case cases[] = {
        {"an object", R"({"a": [1, 2]})", true, "untouched"},
        {"exactly the largest text", padded, true, "untouched"},
        {"one byte larger", padded + " ", false, "larger than 1048576 bytes"},
        {"exactly the deepest nesting", nested(kMaxJsonDepth), true, "untouched"},
        {"one level deeper", nested(kMaxJsonDepth + 1), false, "nested deeper than 64 levels"},
        // Brackets inside strings, after an escaped quote too, are not nesting.
        {"brackets in a string", nested(kMaxJsonDepth, R"("\"[[{{")"), true, "untouched"},
        {"not JSON", "{\"a\": }", false, "not JSON: "},
        {"trailing text", "[1] [2]", false, "not JSON: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rapidjson::Document doc;
        doc.SetObject();
        std::string reason = "untouched";
        EXPECT_EQ(parse(c.text, doc, &reason), c.parsed);
        EXPECT_EQ(reason.compare(0, c.reason.size(), c.reason), 0) << reason;
        EXPECT_EQ(doc.IsNull(), !c.parsed);
    }
    // The reason is optional.
    rapidjson::Document doc;
    EXPECT_FALSE(parse(nested(kMaxJsonDepth + 1), doc));
}

TEST(ShellJsonTest, ReadFileTakesTheWholeFileUpToTheBound)
{
    // The reader takes 8 KiB at a time: the large cases cross many of its pieces, and a value
    // cut at any piece's end would not parse.
    test::TempDir dir;
    const std::string large = "[\"" + std::string(20000, 'a') + "\", 7]";
    const std::string padded = "\"" + std::string(kMaxJsonBytes - 2, 'b') + "\"";
    struct Case {
        const char* name;
        std::string content;
        bool parsed;
        std::string reason; // the start of the reason; unchanged when parsed
    };
    const Case cases[] = {
        {"small.json", R"({"k": [1, 2]})", true, "untouched"},
        {"large.json", large, true, "untouched"},
        {"exactly_the_largest.json", padded, true, "untouched"},
        {"one_byte_larger.json", padded + " ", false, "larger than 1048576 bytes"},
        {"empty.json", "", false, "not JSON: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rapidjson::Document doc;
        std::string reason = "untouched";
        EXPECT_EQ(readFile(dir.write(c.name, c.content), doc, &reason), c.parsed);
        EXPECT_EQ(reason.compare(0, c.reason.size(), c.reason), 0) << reason;
        rapidjson::Document expected;
        parse(c.content, expected);
        EXPECT_TRUE(doc == expected) << "the document of the whole text (null when refused)";
    }

    rapidjson::Document doc;
    std::string reason;
    EXPECT_FALSE(readFile(dir.file("absent.json"), doc, &reason));
    EXPECT_EQ(reason, "missing");
}

TEST(ShellJsonTest, IntValueReadsNumbersStringsAndBooleansTheWayThePlatformDoes)
{
    struct Case {
        const char* json;
        int value;
    };
    const Case cases[] = {
        {"true", 1},
        {"false", 0},
        {"null", 0},
        {"42", 42},
        {"-7.9", -7},
        {"7.9", 7},
        {"1e20", INT_MAX},
        {"-1e20", INT_MIN},
        {R"("  -12abc")", -12},
        {R"("+8")", 8},
        {R"("abc")", 0},
        {R"("99999999999")", INT_MAX},
        {R"("-99999999999")", INT_MIN},
        {"[3]", 0},
        {R"({"a": 3})", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        rapidjson::Document doc;
        ASSERT_TRUE(parse(c.json, doc));
        EXPECT_EQ(intValue(&doc), c.value);
    }
    EXPECT_EQ(intValue(nullptr), 0);
}

TEST(ShellJsonTest, TextGivesEachKindItsPlatformFormAndNothingForAMissingValue)
{
    struct Case {
        const char* json;
        const char* text;
    };
    const Case cases[] = {
        {R"("a b")", "a b"},
        {R"("")", ""},
        {"true", "1"},
        {"false", "0"},
        {"null", "<null>"},
        {"-42", "-42"},
        {"18446744073709551615", "18446744073709551615"},
        {"2.5", "2.5"},
        {"0.1", "0.1"},
        {"1e300", "1e+300"},
        {R"([1, "x"])", R"([1,"x"])"},
        {R"({"k": {"n": null}})", R"({"k":{"n":null}})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        rapidjson::Document doc;
        ASSERT_TRUE(parse(c.json, doc));
        const std::optional<std::string> got = text(&doc);
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(*got, c.text);
    }
    EXPECT_FALSE(text(nullptr).has_value());
}

} // namespace
