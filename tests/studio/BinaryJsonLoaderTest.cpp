// The old binary JSON tree: node types, names and value texts as the readers walk them (stored
// and compressed bodies alike), loading once, and hostile files, each refused with one log line
// that names its fault, and without disturbing a later load.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "StudioTestSupport.h"
#include "TestSupport.h"
#include "studio/readers/BinaryJsonLoader.h"

using studio::BinaryJsonLoader;
using studio::BinaryJsonNode;
using studiotest::fixtureBytes;

namespace {

bool load(BinaryJsonLoader& loader, const std::string& bytes, const std::string& name)
{
    return loader.readBuffer(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), name);
}

struct Seen {
    int type;
    std::string value;
    int children;
};

// The children of `node` by name.
std::map<std::string, Seen> childrenOf(BinaryJsonLoader& loader, const BinaryJsonNode* node)
{
    std::map<std::string, Seen> seen;
    const BinaryJsonNode* children = node->getChildren(&loader);
    for (int i = 0; i < node->getChildCount(&loader); ++i) {
        const BinaryJsonNode& child = children[i];
        seen[child.getName(&loader)] = {child.getType(&loader), child.getValue(&loader),
                                        child.getChildCount(&loader)};
    }
    return seen;
}

TEST(BinaryJsonLoader, ReadsEveryNodeTypeFromStoredAndCompressedBodies)
{
    const std::map<std::string, Seen> expected = {
        {"name", {studio::kBinaryJsonString, "panel", 0}},
        // The exporter's spelling of an empty string; only a string node reads it as empty.
        {"blank", {studio::kBinaryJsonString, "", 0}},
        {"unset", {studio::kBinaryJsonNumber, "null", 0}},
        {"nothing", {studio::kBinaryJsonNull, "null", 0}},
        {"width", {studio::kBinaryJsonNumber, "320", 0}},
        {"scale", {studio::kBinaryJsonNumber, "1.5", 0}},
        // Booleans are decided by the text: only a leading "0" is false.
        {"visible", {studio::kBinaryJsonTrue, "1", 0}},
        {"hidden", {studio::kBinaryJsonFalse, "0", 0}},
        {"spelled", {studio::kBinaryJsonTrue, "false", 0}},
        {"children", {studio::kBinaryJsonArray, "", 5}},
        {"layout", {studio::kBinaryJsonObject, "", 2}},
    };
    for (const char* file : {"tree.csb", "tree_stored.csb"}) {
        SCOPED_TRACE(file);
        BinaryJsonLoader loader;
        test::LogCapture log;
        ASSERT_TRUE(load(loader, fixtureBytes(file), file));
        EXPECT_EQ(log.take(), "");
        BinaryJsonNode* root = loader.getRootNode();
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->getType(&loader), studio::kBinaryJsonObject);
        EXPECT_STREQ(root->getName(&loader), "root");

        const auto members = childrenOf(loader, root);
        ASSERT_EQ(members.size(), expected.size());
        for (const auto& [name, want] : expected) {
            SCOPED_TRACE(name);
            ASSERT_EQ(members.count(name), 1u);
            EXPECT_EQ(members.at(name).type, want.type);
            EXPECT_EQ(members.at(name).value, want.value);
            EXPECT_EQ(members.at(name).children, want.children);
        }

        const BinaryJsonNode* top = root->getChildren(&loader);
        const BinaryJsonNode* list = nullptr;
        const BinaryJsonNode* layout = nullptr;
        for (int i = 0; i < root->getChildCount(&loader); ++i) {
            const std::string name = top[i].getName(&loader);
            if (name == "children")
                list = &top[i];
            if (name == "layout")
                layout = &top[i];
        }
        ASSERT_TRUE(list && layout);
        const auto xy = childrenOf(loader, layout);
        EXPECT_EQ(xy.at("x").value, "-4");
        EXPECT_EQ(xy.at("y").value, "8");

        // Array elements: an object without a name of its own is named after its description;
        // a value keeps its type where an object keeps its child count, and has no children.
        const BinaryJsonNode* elements = list->getChildren(&loader);
        const struct {
            int type;
            const char* name;
            const char* value;
            int children;
        } rows[] = {
            {studio::kBinaryJsonObject, "children", "", 1}, {studio::kBinaryJsonString, "", "label", 0},
            {studio::kBinaryJsonNumber, "", "2.25", 0},     {studio::kBinaryJsonArray, "", "", 2},
            {studio::kBinaryJsonObject, "children", "", 0},
        };
        for (int i = 0; i < 5; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(elements[i].getType(&loader), rows[i].type);
            EXPECT_STREQ(elements[i].getName(&loader), rows[i].name);
            EXPECT_STREQ(elements[i].getValue(&loader), rows[i].value);
            EXPECT_EQ(elements[i].getChildCount(&loader), rows[i].children);
        }
        EXPECT_EQ(elements[1].getChildren(&loader), nullptr);
        EXPECT_EQ(childrenOf(loader, &elements[0]).at("tag").value, "7");
        const BinaryJsonNode* flags = elements[3].getChildren(&loader);
        EXPECT_EQ(flags[0].getType(&loader), studio::kBinaryJsonTrue);
        EXPECT_EQ(flags[1].getType(&loader), studio::kBinaryJsonFalse);
    }
}

TEST(BinaryJsonLoader, LoadsOnceAndAnswersOnlyForItsOwnNodes)
{
    BinaryJsonLoader first;
    BinaryJsonLoader other;
    EXPECT_EQ(first.getRootNode(), nullptr);
    ASSERT_TRUE(load(first, fixtureBytes("tree.csb"), "tree.csb"));
    ASSERT_TRUE(load(other, fixtureBytes("deep_ok.csb"), "deep_ok.csb"));
    BinaryJsonNode* root = first.getRootNode();

    // A loaded loader keeps its tree whatever it is given next, even bytes it would refuse.
    EXPECT_TRUE(load(first, fixtureBytes("deep_ok.csb"), "deep_ok.csb"));
    EXPECT_TRUE(load(first, fixtureBytes("hostile/cycle.csb"), "cycle.csb"));
    EXPECT_EQ(first.getRootNode(), root);
    EXPECT_EQ(root->getChildCount(&first), 11);

    // A record asked through a loader it does not belong to reads as an empty node.
    EXPECT_EQ(root->getType(&other), studio::kBinaryJsonNull);
    EXPECT_STREQ(root->getName(&other), "");
    EXPECT_STREQ(root->getValue(&other), "");
    EXPECT_EQ(root->getChildCount(&other), 0);
    EXPECT_EQ(root->getChildren(&other), nullptr);
    EXPECT_EQ(root->getChildCount(nullptr), 0);
}

TEST(BinaryJsonLoader, FollowsChildLinksToTheDepthLimit)
{
    BinaryJsonLoader loader;
    ASSERT_TRUE(load(loader, fixtureBytes("deep_ok.csb"), "deep_ok.csb"));
    const BinaryJsonNode* node = loader.getRootNode();
    int depth = 0;
    while (node->getChildCount(&loader) > 0) {
        node = node->getChildren(&loader);
        ++depth;
    }
    EXPECT_EQ(depth, BinaryJsonLoader::kMaxDepth);
    EXPECT_STREQ(node->getValue(&loader), "1");
}

TEST(BinaryJsonLoader, RefusesHostileFilesWithOneLineAndKeepsNothing)
{
    // Each file with what its line names as the fault.
    struct Case {
        const char* name;
        const char* fault;
    };
    const Case files[] = {
        {"empty", "the header is cut short"},
        {"cut_header", "the header is cut short"},
        {"cut_stored_body", "the body passes the end of the file"},
        {"cut_compressed_body", "the body passes the end of the file"},
        {"huge_body", "is above the limit"},
        {"huge_compressed_size", "the body passes the end of the file"},
        {"body_beyond_stream", "cannot hold a body"},
        {"inflates_short", "does not inflate"},
        {"inflates_long", "does not inflate"},
        // The most the compressed size may hold is left to the inflation; a byte more is not.
        {"at_the_inflate_ratio", "does not inflate"},
        {"past_the_inflate_ratio", "cannot hold a body"},
        {"no_body", "the root node lies outside"},
        {"area_outside", "an area starts outside"},
        {"root_outside", "the root node lies outside"},
        {"value_outside", "a value text lies outside"},
        {"name_outside", "name lies outside"},
        {"object_index_outside", "an object index lies outside"},
        {"attributes_outside", "an attribute description lies outside"},
        {"children_outside", "child records lie outside"},
        {"children_count_past_end", "child records lie outside"},
        {"cycle", "child links visit more nodes"},
        {"too_deep", "child links nest too deep"},
    };
    const std::string good = fixtureBytes("tree.csb");
    for (const Case& c : files) {
        SCOPED_TRACE(c.name);
        const std::string file = std::string(c.name) + ".csb";
        BinaryJsonLoader loader;
        test::LogCapture log;
        EXPECT_FALSE(load(loader, fixtureBytes("hostile/" + file), file));
        const std::string text = log.take();
        EXPECT_EQ(text.find("BinaryJsonLoader: " + file + ": "), 0u) << text;
        EXPECT_NE(text.find(c.fault), std::string::npos) << text;
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
        EXPECT_FALSE(loader.isLoaded());
        EXPECT_EQ(loader.getRootNode(), nullptr);
        // Nothing of the refused file stays in the way of the next one.
        EXPECT_TRUE(load(loader, good, "tree.csb"));
        EXPECT_EQ(loader.getRootNode()->getChildCount(&loader), 11);
    }
}

} // namespace
