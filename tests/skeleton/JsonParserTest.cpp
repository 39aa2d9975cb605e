// The runtime's own JSON parser: case-blind keys, escapes with surrogate pairs, where a fault
// stops the parse, text after the root, and the nesting limit.
#include <gtest/gtest.h>

#include <string>

#include "skeleton/Json.h"

namespace {

struct ParseCase {
    const char* text;
    bool parses;
    const char* errorAt; // the text from where parsing stopped, for the failing rows
};

TEST(SkeletonJsonParser, AcceptsAndRefusesWhereTheFaultIs)
{
    const ParseCase cases[] = {
        {"{}", true, nullptr},
        {"[]", true, nullptr},
        {"[1, 2 ,3 ]", true, nullptr},
        {"  \n\t{\"a\" : [true, false, null]}", true, nullptr},
        {"{} trailing text", true, nullptr},
        {"[1 2]", false, "2]"},
        {"[1, 2", false, ""},
        {"{\"a\" 1}", false, "1}"},
        {"{a:1}", false, "a:1}"},
        {"{\"a\":1,}", false, "}"},
        {"[tru]", false, "tru]"},
        {"-", false, "-"},
        {"", false, ""},
        {"[\"cut", false, ""},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.text);
        Json* root = Json_create(c.text);
        EXPECT_EQ(root != nullptr, c.parses);
        if (!c.parses) {
            ASSERT_NE(Json_getError(), nullptr);
            EXPECT_STREQ(Json_getError(), c.errorAt);
        }
        Json_dispose(root);
    }
}

TEST(SkeletonJsonParser, BuildsTheTreeWithCaseBlindLookups)
{
    Json* root =
        Json_create("{\"a\":1,\"A\":2,\"n\":2.9,\"m\":-2.9,\"s\":\"text\",\"list\":[1,2,3],\"e\":{}}");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->type, Json_Object);
    EXPECT_EQ(root->size, 7);
    EXPECT_EQ(Json_getItem(root, "a")->valueInt, 1);
    EXPECT_EQ(Json_getItem(root, "A"), Json_getItem(root, "a"));
    EXPECT_EQ(Json_getInt(root, "n", 0), 2);
    EXPECT_FLOAT_EQ(Json_getFloat(root, "n", 0), 2.9f);
    EXPECT_EQ(Json_getInt(root, "m", 0), -2);
    EXPECT_STREQ(Json_getString(root, "S", "none"), "text");
    EXPECT_EQ(Json_getString(root, "n", "none"), nullptr); // a number is no string, and not absent
    EXPECT_STREQ(Json_getString(root, "absent", "none"), "none");
    EXPECT_EQ(Json_getItem(root, "list")->size, 3);
    EXPECT_EQ(Json_getItem(root, "e")->child, nullptr);
    EXPECT_EQ(Json_getItem(root, "e")->type, Json_Object);
    Json_dispose(root);
}

TEST(SkeletonJsonParser, DecodesEscapes)
{
    const struct {
        const char* text;
        std::string value;
    } cases[] = {
        {"\"\\u00e9\"", "\xC3\xA9"},
        {"\"\\ud83d\\ude00\"", "\xF0\x9F\x98\x80"},
        {"\"a\\u0000b\"", "ab"},
        {"\"\\udc00x\"", "x"},
        {"\"\\ud83dx\"", "x"},
        {"\"\\ud83d\\u0041z\"", "z"},
        {"\"\\\"\\\\\\/\\n\\t\"", "\"\\/\n\t"},
        {"\"\\u20ac\"", "\xE2\x82\xAC"},
        {"\"\\u00FF\"", "\xC3\xBF"}, // upper-case digits
        {"\"open", "open"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Json* root = Json_create(c.text);
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(std::string(root->valueString), c.value);
        Json_dispose(root);
    }
}

TEST(SkeletonJsonParser, NestingPastTheLimitFailsAtThatBracket)
{
    const int depth = kJsonMaxDepth;
    const std::string fits =
        std::string(static_cast<size_t>(depth), '[') + std::string(static_cast<size_t>(depth), ']');
    Json* root = Json_create(fits.c_str());
    EXPECT_NE(root, nullptr);
    Json_dispose(root);

    const std::string deep(100000, '[');
    EXPECT_EQ(Json_create(deep.c_str()), nullptr);
    ASSERT_NE(Json_getError(), nullptr);
    EXPECT_EQ(Json_getError() - deep.c_str(), depth);
}

} // namespace
