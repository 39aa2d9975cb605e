// JSON node files: the common node properties (hidden without "visible", the low 8 bits of the
// opacity and colour), widgets moved into a plain widget parent's anchor frame unless the file is
// of engine version "3.x", audio components, sub-graphs (a .csb file, a missing one left out, a
// file nesting itself, a chain deeper than the loader nests), the folder a file records for the
// names it holds, the reader a custom widget class gets, and files cut or bit-flipped: a tree or
// null with one line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/base/AutoreleasePool.h"
#include "foundation/base/ObjectFactory.h"
#include "studio/StudioTestSupport.h"
#include "studio/components/ComAudio.h"
#include "studio/readers/CSLoader.h"
#include "studio/readers/GUIReader.h"
#include "studio/readers/NodeReader.h"
#include "widgets/Button.h"
#include "widgets/ListView.h"
#include "widgets/PageView.h"
#include "widgets/ScrollView.h"
#include "widgets/Widget.h"

namespace {

using engine::CSLoader;
using engine::Node;

class CSLoaderJsonTest : public testing::Test {
protected:
    void TearDown() override
    {
        CSLoader::destroyInstance();
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
    }
    // The root of a node file's content, read with an empty JSON folder.
    static Node* load(const std::string& content)
    {
        return CSLoader::getInstance()->loadNodeWithContent(content);
    }
    // A file whose node tree is one node of `className` with `options`, under `engineVersion`.
    static std::string file(const std::string& className, const std::string& options,
                            const std::string& children = "", const std::string& engineVersion = "")
    {
        return R"({"engineVersion":")" + engineVersion + R"(","nodeTree":{"classname":")" + className +
               R"(","options":)" + options + R"(,"children":[)" + children + "]}}";
    }

    studiotest::SearchPaths _paths{{test::fixturesDir() + "/studio"}};
};

TEST_F(CSLoaderJsonTest, CommonPropertiesFollowTheFormatsDefaults)
{
    struct Case {
        const char* options;
        bool visible;
        int opacity;
        int r, g, b;
        float x;
        int tag;
    };
    for (const Case& c : std::vector<Case>{
             {R"({})", false, 255, 255, 255, 255, 0, 0},
             {R"({"visible":true,"tag":4,"x":2})", true, 255, 255, 255, 255, 2, 4},
             {R"({"visible":1})", false, 255, 255, 255, 255, 0, 0},
             {R"({"visible":true,"opacity":256})", true, 0, 255, 255, 255, 0, 0},
             {R"({"visible":true,"opacity":511})", true, 255, 255, 255, 255, 0, 0},
             {R"({"visible":true,"opacity":100,"colorR":255,"colorG":255,"colorB":0})", true, 100, 255, 255,
              0, 0, 0},
             {R"({"visible":true,"colorR":511,"colorG":256,"colorB":255})", true, 255, 255, 0, 255, 0, 0},
             {R"({"visible":null,"opacity":null})", false, 255, 255, 255, 255, 0, 0},
         }) {
        Node* node = load(file("Node", c.options));
        ASSERT_NE(node, nullptr) << c.options;
        EXPECT_EQ(node->isVisible(), c.visible) << c.options;
        EXPECT_EQ(node->getOpacity(), c.opacity) << c.options;
        EXPECT_EQ(node->getColor(), engine::Color3B(c.r, c.g, c.b)) << c.options;
        EXPECT_FLOAT_EQ(node->getPositionX(), c.x) << c.options;
        EXPECT_EQ(node->getTag(), c.tag) << c.options;
        EXPECT_NE(node->getUserObject(), nullptr) << c.options;
    }
}

TEST_F(CSLoaderJsonTest, WidgetChildrenMoveIntoAPlainWidgetParentsAnchorFrameUnlessTheFileIs3x)
{
    const std::string parent =
        R"({"classname":"Widget","ignoreSize":false,"width":100,"height":40,"anchorPointX":0.5,"anchorPointY":0.5,)"
        R"("visible":true})";
    const std::string child =
        R"({"classname":"Widget","options":{"classname":"Widget","name":"child","x":10,"y":5,"visible":true}})";
    struct Case {
        std::string parentClass;
        std::string version;
        float x, y;
    };
    for (const Case& c : std::vector<Case>{{"Widget", "", 60, 25},
                                           {"Widget", "3.x", 10, 5},
                                           {"Widget", "3.10.0.0", 60, 25},
                                           {"Layout", "", 10, 5},
                                           {"Node", "", 10, 5}}) {
        std::string options = parent;
        options.replace(options.find("Widget"), 6, c.parentClass);
        Node* root = load(file(c.parentClass, options, child, c.version));
        ASSERT_NE(root, nullptr) << c.parentClass;
        Node* moved = root->getChildByName("child");
        ASSERT_NE(moved, nullptr) << c.parentClass << " " << c.version;
        EXPECT_FLOAT_EQ(moved->getPositionX(), c.x) << c.parentClass << " " << c.version;
        EXPECT_FLOAT_EQ(moved->getPositionY(), c.y) << c.parentClass << " " << c.version;
        EXPECT_EQ(CSLoader::getInstance()->getFileEngineVersion(), c.version);
    }
}

TEST_F(CSLoaderJsonTest, AudioComponentsAreDisabledUnlessTheFileSaysOtherwise)
{
    Node* node = load(file(
        "Node", R"({"visible":true,"components":[)"
                R"({"componentType":"ComAudio","componentName":"quiet","comAudioFilePath":"a.wav"},)"
                R"({"componentType":"ComAudio","componentName":"loud","componentEnabled":true,)"
                R"("comAudioloop":true},)"
                R"({"componentType":"ComAudio","componentName":"far","comAudioFilePath":"/etc/hostname"},)"
                R"({"componentType":"Unknown","componentName":"x"}]})"));
    ASSERT_NE(node, nullptr);
    auto* quiet = dynamic_cast<studio::ComAudio*>(node->getComponent("quiet"));
    ASSERT_NE(quiet, nullptr);
    EXPECT_FALSE(quiet->isEnabled());
    EXPECT_STREQ(quiet->getFile(), "a.wav");
    EXPECT_FALSE(quiet->isLoop());
    auto* loud = dynamic_cast<studio::ComAudio*>(node->getComponent("loud"));
    ASSERT_NE(loud, nullptr);
    EXPECT_TRUE(loud->isEnabled());
    EXPECT_TRUE(loud->isLoop());
    auto* far = dynamic_cast<studio::ComAudio*>(node->getComponent("far"));
    ASSERT_NE(far, nullptr);
    EXPECT_STREQ(far->getFile(), "");
    EXPECT_EQ(node->getComponent("x"), nullptr);
    // Taken off their node, the components stop the sound; the audio engine goes with the test.
    node->removeAllComponents();
    studio::ComAudio::create()->end();
}

TEST_F(CSLoaderJsonTest, SubGraphsLoadBothFormsAndLeaveOutWhatGivesNoNode)
{
    Node* root = CSLoader::createNode("json_subgraphs.json");
    ASSERT_NE(root, nullptr);
    // "flat" (nested.csb), then "blank" (no file: a plain node); the missing file and the
    // particle system that does not load are left out.
    ASSERT_EQ(root->getChildrenCount(), 2);
    Node* flat = root->getChildren().at(0);
    EXPECT_EQ(flat->getName(), "nestedRoot");
    EXPECT_FLOAT_EQ(flat->getPositionX(), 3.0f);
    ASSERT_EQ(flat->getChildrenCount(), 2);
    EXPECT_EQ(flat->getChildren().at(0)->getName(), "leaf");
    Node* blank = root->getChildren().at(1);
    EXPECT_FLOAT_EQ(blank->getPositionX(), 3.0f);
    EXPECT_EQ(blank->getChildrenCount(), 1);
}

TEST_F(CSLoaderJsonTest, AFilesFolderIsRecordedWithItsSlashForTheNamesItHolds)
{
    CSLoader* loader = CSLoader::getInstance();
    struct Case {
        const char* file;
        bool record;
        const char* folder;
    };
    for (const Case& c : std::vector<Case>{{"json_self.json", true, ""},
                                           {"ab/cd.json", true, "ab/"},
                                           {"ab/cd/ef.ExportJson", true, "ab/cd/"},
                                           {"ab/cd.json", false, ""}}) {
        loader->setJsonPath("old/");
        loader->setRecordJsonPath(c.record);
        test::LogCapture log;
        CSLoader::createNode(c.file);
        EXPECT_EQ(loader->getJsonPath(), c.folder) << c.file;
        EXPECT_EQ(studio::GUIReader::getInstance()->getWidgetDirectory(), c.folder) << c.file;
    }
    loader->setRecordJsonPath(true);
}

TEST_F(CSLoaderJsonTest, NodeFilesNestingThemselvesOrTooDeepAreRefusedWithOneLine)
{
    {
        test::LogCapture log;
        Node* root = CSLoader::createNode("json_self.json");
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->getChildrenCount(), 0);
        EXPECT_EQ(log.lineCount(), 1);
    }
    test::LogCapture log;
    Node* root = CSLoader::createNode("json_chain_0.json");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(log.lineCount(), 1);
    int depth = 0;
    for (Node* node = root; node->getChildrenCount() > 0; node = node->getChildren().at(0))
        ++depth;
    // The outermost file and the 16 it nests, each sub-graph root holding its own leaf after its file's.
    EXPECT_EQ(depth, CSLoader::kMaxNesting + 1);
    // The loader is ready for the next file.
    EXPECT_NE(CSLoader::createNode("json_self.json"), nullptr);
}

class CustomPages : public engine::ui::PageView {
public:
    static CustomPages* create()
    {
        auto* pages = new CustomPages();
        return engine::autoreleaseOrDelete(pages, pages->init());
    }
    static engine::ObjectFactory::TInfo __Type;
};
engine::ObjectFactory::TInfo CustomPages::__Type("CustomPages",
                                                 []() -> engine::Ref* { return CustomPages::create(); });

TEST_F(CSLoaderJsonTest, CustomWidgetClassesAreFoundByNameAndReadByTheirStandardTypesReader)
{
    CSLoader* loader = CSLoader::getInstance();
    engine::ObjectFactory::getInstance()->registerType(CustomPages::__Type);
    // What the factory made for the question is the pool's to free, however often it is asked.
    for (int round = 0; round < 3; ++round) {
        EXPECT_TRUE(loader->isCustomWidgetClass("CustomPages"));
        EXPECT_TRUE(loader->isCustomWidgetClass("Button"));
        EXPECT_FALSE(loader->isCustomWidgetClass("NodeReader"));
        EXPECT_FALSE(loader->isCustomWidgetClass("NoSuchClass"));
    }
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_TRUE(loader->isBuiltInWidgetClass("Label"));
    EXPECT_FALSE(loader->isBuiltInWidgetClass("TextButton"));
    EXPECT_FALSE(loader->isBuiltInWidgetClass("Node"));

    struct Case {
        engine::ui::Widget* widget;
        const char* reader;
    };
    for (const Case& c : std::vector<Case>{{CustomPages::create(), "PageViewReader"},
                                           {engine::ui::ListView::create(), "ListViewReader"},
                                           {engine::ui::ScrollView::create(), "ScrollViewReader"},
                                           {engine::ui::Button::create(), "ButtonReader"},
                                           {engine::ui::Widget::create(), "WidgetReader"},
                                           {nullptr, ""}})
        EXPECT_EQ(loader->getReaderNameForWidget(c.widget), c.reader);

    // The node's class picks the widget loader; the options' class names the widget.
    Node* pages = load(file("PageView", R"({"classname":"CustomPages","name":"pages","visible":true})",
                            R"({"classname":"Node","options":{"visible":true}},)"
                            R"({"classname":"Layout","options":{"classname":"Layout","name":"page"}})"));
    ASSERT_NE(dynamic_cast<CustomPages*>(pages), nullptr);
    // The page view's reader read the options.
    EXPECT_EQ(pages->getName(), "pages");
    // Only a layout becomes a page.
    EXPECT_EQ(static_cast<CustomPages*>(pages)->getItems().size(), 1u);
}

TEST_F(CSLoaderJsonTest, CutOrFlippedFilesGiveATreeOrNullWithOneLine)
{
    for (const char* bad : {"", "[]", "{}", R"({"nodeTree":{"classname":"Mystery"}})",
                            "{\"nodeTree\":", R"({"nodeTree":[]})"}) {
        test::LogCapture log;
        EXPECT_EQ(load(bad), nullptr) << bad;
        EXPECT_EQ(log.lineCount(), 1) << bad;
    }
    // Deeper than the loader walks.
    std::string deep = R"({"nodeTree":)";
    for (int i = 0; i < 200; ++i)
        deep += R"({"classname":"Node","children":[)";
    {
        test::LogCapture log;
        EXPECT_EQ(load(deep), nullptr);
        EXPECT_EQ(log.lineCount(), 1);
    }

    const std::string content = studiotest::fixtureBytes("json_subgraphs.json");
    for (size_t cut = 1; cut < content.size(); cut += 5) {
        test::LogCapture log;
        EXPECT_EQ(load(content.substr(0, cut)), nullptr) << cut;
        EXPECT_EQ(log.lineCount(), 1) << cut;
    }
    for (size_t at = 0; at < content.size(); at += 3) {
        std::string flipped = content;
        flipped[at] = static_cast<char>(flipped[at] ^ (1 << (at % 8)));
        test::LogCapture log;
        if (!load(flipped)) {
            EXPECT_EQ(log.lineCount(), 1) << at;
        }
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
    }
}

} // namespace
