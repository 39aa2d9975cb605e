// The bounded JSON reader: what it refuses before parsing (too large, too deep), what the parser
// refuses, and the reason each refusal gives.
#include <gtest/gtest.h>

#include <string>

#include "foundation/base/ShellJson.h"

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

} // namespace
