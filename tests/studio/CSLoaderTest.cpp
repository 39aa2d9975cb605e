// The node-file loader: one scene as a .csb file and as the editor's .csd gives one tree (classes,
// names, transforms, colours, options, a dropped class, a nested scene stopped at frame 0); the
// callback order; widget callbacks bound to the nearest handler and the handler stack left as it
// was found; nested files that are missing or nest themselves; and files that are not sound
// scene buffers, refused with one line each.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/base/Vector.h"
#include "studio/StudioTestSupport.h"
#include "studio/components/ComExtensionData.h"
#include "studio/readers/CSLoader.h"
#include "studio/readers/NodeReader.h"
#include "studio/readers/ProjectNodeReader.h"
#include "studio/readers/SceneBuffer.h"
#include "studio/readers/WidgetCallBackHandlerProtocol.h"
#include "studio/timeline/ActionTimeline.h"
#include "widgets/ListView.h"
#include "widgets/PageView.h"
#include "widgets/Widget.h"

namespace {

using engine::CSLoader;
using engine::Node;
using engine::ui::Widget;
using studiotest::BuiltOptions;
namespace csb = studio::csb;

// A node that resolves widget callbacks by name and remembers every name it was asked for.
class HandlerNode : public Node, public studio::WidgetCallBackHandlerProtocol {
public:
    static HandlerNode* create() { return engine::autoreleaseOrDelete(new HandlerNode(), true); }
    Widget::ccWidgetClickCallback findClickCallback(const std::string& name) override
    {
        asked.push_back("click " + name);
        if (name != "onTap" && name != "onB")
            return nullptr;
        return [](engine::Ref*) {};
    }
    Widget::ccWidgetTouchCallback findTouchCallback(const std::string& name) override
    {
        asked.push_back("touch " + name);
        return name == "onTouch" ? Widget::ccWidgetTouchCallback([](engine::Ref*, Widget::TouchEventType) {})
                                 : nullptr;
    }
    Widget::ccWidgetEventCallback findEventCallback(const std::string& name) override
    {
        asked.push_back("event " + name);
        return name == "onDeep" ? Widget::ccWidgetEventCallback([](engine::Ref*, int) {}) : nullptr;
    }
    std::vector<std::string> asked;
};

class HandlerReader : public engine::Ref, public studio::NodeReaderProtocol {
    STUDIO_READER_DECLARE(HandlerReader)

public:
    uint32_t buildOptions(const tinyxml2::XMLElement* element,
                          flatbuffers::FlatBufferBuilder* builder) override
    {
        return studio::NodeReader::getInstance()->buildOptions(element, builder);
    }
    void applyOptions(Node* node, const flatbuffers::Table* options) override
    {
        studio::NodeReader::getInstance()->applyOptions(node, options);
    }
    Node* createNodeFromOptions(const flatbuffers::Table* options) override
    {
        Node* node = HandlerNode::create();
        applyOptions(node, options);
        return node;
    }
    bool verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const override
    {
        return studio::sceneOptionsAre<csb::WidgetOptions>(verifier, options);
    }
};
STUDIO_READER_DEFINE(HandlerReader);

// A tree as text: one line per node, children indented.
void describe(std::ostringstream& out, Node* node, int depth)
{
    out << std::string(depth * 2, ' ') << (dynamic_cast<Widget*>(node) ? "widget " : "node ")
        << node->getName() << " at " << node->getPosition().x << "," << node->getPosition().y << " scale "
        << node->getScaleX() << "," << node->getScaleY() << " skew " << node->getRotationSkewX() << ","
        << node->getRotationSkewY() << " anchor " << node->getAnchorPoint().x << ","
        << node->getAnchorPoint().y << " size " << node->getContentSize().width << "x"
        << node->getContentSize().height << (node->isVisible() ? "" : " hidden") << " opacity "
        << int(node->getOpacity()) << " colour " << int(node->getColor().r) << "," << int(node->getColor().g)
        << "," << int(node->getColor().b) << " tag " << node->getTag() << " z " << node->getLocalZOrder();
    if (auto* extension = dynamic_cast<studio::ComExtensionData*>(
            node->getComponent(studio::ComExtensionData::COMPONENT_NAME)))
        out << " actionTag " << extension->getActionTag() << " data '" << extension->getCustomProperty()
            << "'";
    if (auto* widget = dynamic_cast<Widget*>(node))
        out << " callback " << widget->getCallbackType() << ":" << widget->getCallbackName()
            << (widget->isTouchEnabled() ? " touch" : "");
    out << "\n";
    for (Node* child : node->getChildren())
        describe(out, child, depth + 1);
}

std::string describe(Node* node)
{
    std::ostringstream out;
    describe(out, node, 0);
    return out.str();
}

// The nested timelines run on nodes outside any scene: the action manager keeps those nodes until
// their actions stop.
void stopActions(Node* node)
{
    if (!node)
        return;
    node->stopAllActions();
    for (Node* child : node->getChildren())
        stopActions(child);
}

class CSLoaderTest : public testing::Test {
protected:
    void TearDown() override
    {
        for (Node* node : _loaded)
            stopActions(node);
        CSLoader::destroyInstance();
    }
    // A loaded tree, kept until the test ends.
    Node* keep(Node* node)
    {
        if (node)
            _loaded.pushBack(node);
        return node;
    }

    engine::Vector<Node*> _loaded;

    studiotest::SearchPaths _paths{{test::fixturesDir() + "/studio"}};
};

TEST_F(CSLoaderTest, OneSceneAsCsbAndAsTheEditorsXmlGivesOneTree)
{
    Node* fromCsb = keep(CSLoader::createNode("scene.csb"));
    ASSERT_NE(fromCsb, nullptr);
    Node* fromCsd = keep(CSLoader::getInstance()->createNodeWithFlatBuffersForSimulator("scene.csd"));
    ASSERT_NE(fromCsd, nullptr);
    EXPECT_EQ(describe(fromCsd), describe(fromCsb));

    // The class without a reader is gone with its child; the nested scene is the last child.
    EXPECT_EQ(
        describe(fromCsb),
        "node root at 0,0 scale 1,1 skew 0,0 anchor 0,0 size 0x0 opacity 255 colour 255,255,255 tag 1 z 0"
        " actionTag 0 data ''\n"
        "  node A at 10,20 scale 2,1 skew 30,30 anchor 0.5,0.25 size 64x32 opacity 128 colour 10,20,30 tag 5"
        " z 3 actionTag 7 data 'ud'\n"
        "    widget B at 1,2 scale 1,1 skew 0,0 anchor 0.5,0.5 size 30x40 hidden opacity 255 colour"
        " 255,255,255 tag 0 z 0 actionTag 0 data '' callback Click:onB touch\n"
        "    node C at -3,4.5 scale 1,1 skew 0,0 anchor 0,0 size 0x0 opacity 255 colour 255,255,255 tag 0 z 0"
        " actionTag 0 data ''\n"
        // The nested root carries the project node's options; its timeline shows frame 0.
        "  node inner at 5,6 scale 1,1 skew 0,0 anchor 0,0 size 0x0 opacity 255 colour 255,255,255 tag 0 z 0"
        " actionTag 11 data ''\n"
        "    node leaf at 0,0 scale 1,1 skew 0,0 anchor 0,0 size 0x0 opacity 255 colour 255,255,255 tag 0"
        " z 0 actionTag 9 data ''\n");
    for (Node* root : {fromCsb, fromCsd}) {
        Node* inner = root->getChildByName("inner");
        ASSERT_NE(inner, nullptr);
        ASSERT_EQ(inner->getNumberOfRunningActions(), 1);
    }
}

TEST_F(CSLoaderTest, TheCallbackSeesEveryNodeBelowTheRootChildrenFirst)
{
    std::vector<std::string> seen;
    Node* root = keep(CSLoader::createNode(
        "scene.csb", [&](engine::Ref* object) { seen.push_back(static_cast<Node*>(object)->getName()); }));
    ASSERT_NE(root, nullptr);
    // The nested file's nodes are seen too; its root under the name its project node gave it.
    EXPECT_EQ(seen, (std::vector<std::string>{"B", "C", "A", "leaf", "inner"}));

    // Only .csb files take a callback; suffixes compare exactly.
    EXPECT_EQ(CSLoader::createNode("scene.csd", [](engine::Ref*) {}), nullptr);
    EXPECT_EQ(CSLoader::createNode("scene.CSB"), nullptr);
    EXPECT_EQ(CSLoader::createNode("missing.csb"), nullptr);
}

TEST_F(CSLoaderTest, PagesAndItemsAreAttachedByTheirRulesAndTheCallbackSeesTheRest)
{
    std::vector<std::string> seen;
    Node* root = keep(CSLoader::createNode(
        "widgets.csb", [&](engine::Ref* object) { seen.push_back(static_cast<Node*>(object)->getName()); }));
    ASSERT_NE(root, nullptr);
    // A list view's child that is no widget, and a page view's that is no layout, are built and
    // passed on but not attached; a tab's page is built without the callback.
    for (const char* name : {"first", "notItem", "page0", "notPage", "tabs"})
        EXPECT_NE(std::find(seen.begin(), seen.end(), name), seen.end()) << name;
    for (const char* name : {"one", "own", "moved"})
        EXPECT_EQ(std::find(seen.begin(), seen.end(), name), seen.end()) << name;
    auto* pages = dynamic_cast<engine::ui::PageView*>(root->getChildByName("pages"));
    ASSERT_NE(pages, nullptr);
    ASSERT_EQ(pages->getItems().size(), 2u);
    EXPECT_EQ(pages->getItem(1)->getName(), "page1");
    auto* list = dynamic_cast<engine::ui::ListView*>(root->getChildByName("list"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->getItems().size(), 2u);
    EXPECT_EQ(list->getItem(1)->getName(), "second");
    EXPECT_EQ(CSLoader::getInstance()->getCallbackHandlerCount(), 0u);
}

TEST_F(CSLoaderTest, WidgetsBindToTheNearestHandlerAndEveryLoadLeavesTheStackAsItFoundIt)
{
    Node* root = CSLoader::createNode("handlers.csb");
    ASSERT_NE(root, nullptr);
    auto* handler = dynamic_cast<HandlerNode*>(root);
    ASSERT_NE(handler, nullptr);
    auto* inner = dynamic_cast<HandlerNode*>(root->getChildByName("inner"));
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(handler->asked, (std::vector<std::string>{"click onTap", "touch onTouch", "click nobody"}));
    // A handler below the root serves the rest of its file.
    EXPECT_EQ(inner->asked, (std::vector<std::string>{"event onDeep", "click onTap"}));
    // A custom class name picks the reader; one nobody registered drops the node and its subtree.
    EXPECT_NE(dynamic_cast<Widget*>(root->getChildByName("renamed")), nullptr);
    EXPECT_EQ(root->getChildByName("unregistered"), nullptr);

    EXPECT_EQ(CSLoader::getInstance()->getCallbackHandlerCount(), 0u);
    EXPECT_EQ(CSLoader::getInstance()->getCallbackHandler(), nullptr);
    // A later file binds to no handler of the first.
    ASSERT_NE(keep(CSLoader::createNode("scene.csb")), nullptr);
    EXPECT_EQ(handler->asked.size(), 3u);
    EXPECT_EQ(inner->asked.size(), 2u);

    EXPECT_FALSE(CSLoader::getInstance()->bindCallback("onTap", "Unknown", Widget::create(), handler));
    EXPECT_FALSE(CSLoader::getInstance()->bindCallback("", "Click", Widget::create(), handler));
    EXPECT_FALSE(CSLoader::getInstance()->bindCallback("onTap", "Click", Widget::create(), Node::create()));
    EXPECT_TRUE(CSLoader::getInstance()->bindCallback("onTap", "Click", Widget::create(), handler));
}

// A scene of one project node naming `file`, built in memory.
engine::Data projectScene(const std::string& file)
{
    flatbuffers::FlatBufferBuilder builder;
    tinyxml2::XMLDocument document;
    document.Parse("<ObjectData Name='p' Tag='4'><Position X='7' Y='8'/></ObjectData>");
    const flatbuffers::Offset<csb::WidgetOptions> nodeOptions(
        studio::NodeReader::getInstance()->buildOptions(document.RootElement(), &builder));
    auto options = csb::CreateProjectNodeOptions(builder, nodeOptions, builder.CreateString(file), 2.0f);
    auto tree =
        csb::CreateNodeTree(builder, builder.CreateString("ProjectNode"), 0,
                            csb::CreateOptions(builder, flatbuffers::Offset<csb::OptionsData>(options.o)));
    builder.Finish(csb::CreateCsbRoot(builder, 0, 0, 0, tree));
    engine::Data data;
    data.copy(builder.GetBufferPointer(), static_cast<int>(builder.GetSize()));
    return data;
}

TEST_F(CSLoaderTest, NestedFilesThatAreMissingRefusedOrNestingThemselvesLeaveABareNode)
{
    struct Case {
        std::string file;
        int lines;
    };
    for (const Case& c :
         std::vector<Case>{{"missing.csb", 0}, {"", 0}, {"../scene.csb", 1}, {"/etc/passwd", 1}}) {
        test::LogCapture log;
        Node* node = CSLoader::createNode(projectScene(c.file));
        ASSERT_NE(node, nullptr) << c.file;
        EXPECT_EQ(node->getName(), "p");
        EXPECT_EQ(node->getPosition(), engine::Vec2(7, 8));
        EXPECT_EQ(node->getTag(), 4);
        EXPECT_EQ(node->getChildrenCount(), 0) << c.file;
        EXPECT_EQ(node->getNumberOfRunningActions(), 0);
        EXPECT_EQ(log.lineCount(), c.lines) << c.file;
    }
    // A nested file found: its tree, its action at the project node's speed, stopped at frame 0.
    Node* node = keep(CSLoader::createNode(projectScene("nested.csb")));
    ASSERT_NE(node, nullptr);
    ASSERT_EQ(node->getChildrenCount(), 1);
    EXPECT_EQ(node->getChildren().at(0)->getPosition(), engine::Vec2(0, 0));
    // A timeline takes its node's tag.
    auto* action = dynamic_cast<studio::timeline::ActionTimeline*>(node->getActionByTag(node->getTag()));
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->getTimeSpeed(), 2.0f);
    EXPECT_EQ(action->getCurrentFrame(), 0);
    EXPECT_FALSE(action->isPlaying());

    // A file that names itself: the inner reference stays bare, one line.
    test::LogCapture log;
    Node* self = CSLoader::createNode("hostile_scene_self.csb");
    ASSERT_NE(self, nullptr);
    ASSERT_EQ(self->getChildrenCount(), 1);
    EXPECT_EQ(self->getChildren().at(0)->getChildrenCount(), 0);
    EXPECT_EQ(log.lineCount(), 1);
}

TEST_F(CSLoaderTest, ANestedFileTheRootsLackIsFoundBesideItsScene)
{
    // Only the fixture folder's parent is a root: "nested.csb" is not under it, but beside the scene.
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::vector<std::string> old = files->getSearchPaths();
    files->setSearchPaths({test::fixturesDir()});
    for (const std::string& scene :
         {std::string("studio/scene.csb"), test::fixturesDir() + "/studio/scene.csb"}) {
        Node* root = keep(CSLoader::createNode(scene));
        ASSERT_NE(root, nullptr) << scene;
        Node* inner = root->getChildByName("inner");
        ASSERT_NE(inner, nullptr) << scene;
        EXPECT_NE(inner->getChildByName("leaf"), nullptr) << scene;
        EXPECT_EQ(inner->getPosition(), engine::Vec2(5, 6)) << scene;
    }
    files->setSearchPaths(old);
    files->purgeCachedEntries();
}

TEST_F(CSLoaderTest, FilesThatAreNotSoundSceneBuffersGiveNullWithOneLine)
{
    for (const char* name : {"hostile_scene_cut.csb", "hostile_scene_wrong_options.csb", "hostile_cut.csb",
                             "hostile_vtable_outside.csb", "hostile_deep_tree.csb", "timelines.json"}) {
        test::LogCapture log;
        const std::string bytes = studiotest::fixtureBytes(name);
        engine::Data data;
        data.copy(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
        EXPECT_EQ(CSLoader::createNode(data), nullptr) << name;
        EXPECT_EQ(log.lineCount(), 1) << name;
    }

    // Every cut of the scene, and bit flips all through it: a sound tree or null with one line.
    const std::string scene = studiotest::fixtureBytes("scene.csb");
    for (size_t cut = 1; cut < scene.size(); cut += 7) {
        test::LogCapture log;
        engine::Data data;
        data.copy(reinterpret_cast<const unsigned char*>(scene.data()), static_cast<int>(cut));
        EXPECT_EQ(CSLoader::createNode(data), nullptr) << cut;
        EXPECT_EQ(log.lineCount(), 1) << cut;
    }
    for (size_t at = 0; at < scene.size(); at += 3) {
        std::string flipped = scene;
        flipped[at] = static_cast<char>(flipped[at] ^ (1 << (at % 8)));
        test::LogCapture log;
        engine::Data data;
        data.copy(reinterpret_cast<const unsigned char*>(flipped.data()), static_cast<int>(flipped.size()));
        const bool built = keep(CSLoader::createNode(data)) != nullptr;
        const int lines = log.lineCount();
        if (!built) {
            EXPECT_EQ(lines, 1) << at;
        }
    }
}

TEST(ProjectNodeReader, TheNestedFileIsTheCsbOfTheEditorPathAndTheSpeedDefaultsToOne)
{
    for (const auto& names : std::vector<std::pair<std::string, std::string>>{
             {"scene.csd", "scene.csb"}, {"a.b/c", "a.csb"}, {"ui/hero", "ui/hero.csb"}, {"", ".csb"}})
        EXPECT_EQ(studio::ProjectNodeReader::csbNameOf(names.first), names.second) << names.first;

    struct Case {
        const char* xml;
        std::string file;
        float speed;
    };
    for (const Case& c : std::vector<Case>{
             {"<ObjectData InnerActionSpeed='0.5'><FileData Path='ui/a.csd'/></ObjectData>", "ui/a.csb",
              0.5f},
             {"<ObjectData><FileData Path='a.csd'/><FileData Path='b.csd'/></ObjectData>", "b.csb", 1.0f},
             {"<ObjectData><FileData Type='Normal'/></ObjectData>", "", 1.0f}}) {
        BuiltOptions options(studio::ProjectNodeReader::getInstance(), c.xml);
        ASSERT_TRUE(options.verified()) << c.xml;
        const auto* table = options.as<csb::ProjectNodeOptions>();
        EXPECT_EQ(table->fileName()->str(), c.file) << c.xml;
        EXPECT_FLOAT_EQ(table->innerActionSpeed(), c.speed) << c.xml;
        ASSERT_NE(table->nodeOptions(), nullptr);
    }
    EXPECT_EQ(studio::ProjectNodeReader::getInstance()->createNodeFromOptions(nullptr), nullptr);
}

} // namespace
