// The typed JSON getters of the editor-file readers: each member kind read through each getter,
// roots that are not objects, and indices inside and outside arrays; every mismatch gives the
// default the reader passed.
#include <gtest/gtest.h>

#include <string>

#include "foundation/base/ShellJson.h"
#include "studio/readers/JsonValueHelper.h"

using studio::JsonValueHelper;

namespace {

const char* const kDocument = R"({
    "int": 7, "negative": -3, "fraction": 2.75, "huge": 1e20, "unsigned": 4294967295,
    "yes": true, "no": false, "one": 1, "text": "hi", "nothing": null,
    "list": [1.5, "s", null, 4], "object": {"k": 1}
})";

class JsonValueHelperTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(engine::shelljson::parse(kDocument, doc)); }

    rapidjson::Document doc;
    const JsonValueHelper* json = JsonValueHelper::getInstance();
};

TEST_F(JsonValueHelperTest, ScalarGettersGiveTheValueOnlyForTheirOwnType)
{
    const struct {
        const char* key;
        int asInt;
        float asFloat;
        bool asBool;
        const char* asString;
        int count;
    } rows[] = {
        // Defaults below: int 99, float -1, bool true, string "def", count 42.
        {"int", 7, 7.0f, false, "def", 42},
        {"negative", -3, -3.0f, false, "def", 42},
        {"fraction", 2, 2.75f, false, "def", 42},
        {"huge", 99, 1e20f, false, "def", 42},
        {"unsigned", 99, 4294967295.0f, false, "def", 42},
        {"yes", 99, -1.0f, true, "def", 42},
        {"no", 99, -1.0f, false, "def", 42},
        {"one", 1, 1.0f, false, "def", 42},
        {"text", 99, -1.0f, false, "hi", 42},
        {"nothing", 99, -1.0f, true, "def", 42},
        {"missing", 99, -1.0f, true, "def", 42},
        {"list", 99, -1.0f, false, "def", 4},
        {"object", 99, -1.0f, false, "def", 42},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.key);
        EXPECT_EQ(json->getIntValue(doc, row.key, 99), row.asInt);
        EXPECT_FLOAT_EQ(json->getFloatValue(doc, row.key, -1.0f), row.asFloat);
        EXPECT_EQ(json->getBoolValue(doc, row.key, true), row.asBool);
        EXPECT_STREQ(json->getStringValue(doc, row.key, "def"), row.asString);
        EXPECT_EQ(json->getArrayCount(doc, row.key, 42), row.count);
        EXPECT_EQ(json->hasMember(doc, row.key), std::string(row.key) != "missing");
    }
    EXPECT_EQ(json->getStringValue(doc, "nothing", nullptr), nullptr);
}

TEST_F(JsonValueHelperTest, RootsThatAreNotObjectsGiveDefaults)
{
    const rapidjson::Value& list = doc["list"];
    const rapidjson::Value text("hi");
    for (const rapidjson::Value* root : {&json->getSubValue(doc, "missing"), &list, &text}) {
        EXPECT_EQ(json->getIntValue(*root, "int", 5), 5);
        EXPECT_FLOAT_EQ(json->getFloatValue(*root, "int", 0.5f), 0.5f);
        EXPECT_TRUE(json->getBoolValue(*root, "yes", true));
        EXPECT_STREQ(json->getStringValue(*root, "text", "def"), "def");
        EXPECT_EQ(json->getArrayCount(*root, "list", 3), 3);
        EXPECT_FLOAT_EQ(json->getFloatValueAt(*root, "list", 0, 0.5f), 0.5f);
        EXPECT_FALSE(json->hasMember(*root, "int"));
        EXPECT_TRUE(json->getSubValue(*root, "object").IsNull());
    }
    EXPECT_EQ(json->getIntValue(doc, nullptr, 5), 5);
    EXPECT_FALSE(json->hasMember(doc, nullptr));
}

TEST_F(JsonValueHelperTest, IndexedReadsStayInsideTheArray)
{
    const struct {
        int index;
        float asFloat;
        const char* asString;
        bool present;
    } rows[] = {
        {0, 1.5f, "def", true}, {1, -1.0f, "s", true},    {2, -1.0f, "def", true},
        {3, 4.0f, "def", true}, {4, -1.0f, "def", false}, {-1, -1.0f, "def", false},
    };
    const rapidjson::Value& list = json->getSubValue(doc, "list");
    for (const auto& row : rows) {
        SCOPED_TRACE(row.index);
        EXPECT_FLOAT_EQ(json->getFloatValueAt(doc, "list", row.index, -1.0f), row.asFloat);
        EXPECT_STREQ(json->getStringValueAt(doc, "list", row.index, "def"), row.asString);
        EXPECT_EQ(json->hasIndex(list, row.index), row.present);
        EXPECT_EQ(json->isValid(json->getElement(list, row.index)), row.present && row.index != 2);
        EXPECT_EQ(&json->getSubValueAt(doc, "list", row.index), &json->getElement(list, row.index));
        EXPECT_EQ(&json->getObjectFromArray(doc, "list", row.index), &json->getElement(list, row.index));
    }
    EXPECT_EQ(json->getElement(list, 3).GetInt(), 4);
    // Members that are not arrays have no elements.
    EXPECT_FLOAT_EQ(json->getFloatValueAt(doc, "object", 0, -1.0f), -1.0f);
    EXPECT_FLOAT_EQ(json->getFloatValueAt(doc, "int", 0, -1.0f), -1.0f);
    EXPECT_FALSE(json->isValid(json->getSubValueAt(doc, "object", 0)));
    EXPECT_FALSE(json->hasIndex(json->getSubValue(doc, "object"), 0));
    EXPECT_EQ(json->getSubValue(doc, "object")["k"].GetInt(), 1);
}

} // namespace
