// The tab-control readers: the editor element written as a TabControlOptions table (the start
// values, which a bare table does not have, the place words, the tabs ending at a node of another
// class, a tab's own nodes after its page's, headers with their start values and sheets), the
// headers built from their tables, and the check of the pages' option tables as their readers'.
// Building whole tab controls needs a load in progress: the scene test of the gl tier does it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/base/AutoreleasePool.h"
#include "foundation/base/ObjectFactory.h"
#include "studio/StudioTestSupport.h"
#include "studio/readers/CSLoader.h"
#include "studio/readers/CsdFlatBufferConverter.h"
#include "studio/readers/ReaderRegistry.h"
#include "studio/readers/SceneBuffer.h"
#include "studio/readers/TabControlReader.h"
#include "widgets/TabControl.h"

namespace {

using studiotest::BuiltOptions;
namespace csb = studio::csb;

TabControlReader* tabControlReader()
{
    return TabControlReader::getInstance();
}

std::string childNames(const csb::NodeTree* tree)
{
    std::string names;
    if (tree && tree->children())
        for (const csb::NodeTree* child : *tree->children())
            names += (names.empty() ? "" : " ") + child->classname()->str();
    return names;
}

// One tab element: its header, its container (a panel with `own` children) and the tab's own
// nodes (`moved`).
std::string tab(const std::string& header, const std::string& own, const std::string& moved)
{
    std::string xml = "<AbstractNodeData ctype='TabItemObjectData'>" + header + "<Container Name='page'>";
    if (!own.empty())
        xml += "<Children>" + own + "</Children>";
    xml += "</Container>";
    if (!moved.empty())
        xml += "<Children>" + moved + "</Children>";
    return xml + "</AbstractNodeData>";
}

class TabControlReaderTest : public testing::Test {
protected:
    // The button reader and what a first control makes (its header's label programs) stay.
    static void SetUpTestSuite()
    {
        studio::findNodeReader("Button");
        engine::ui::TabControl::create()->setSelectTab(0);
        engine::ui::TabHeader::create()->setTitleText("x");
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
    }
    void TearDown() override
    {
        engine::CSLoader::destroyInstance();
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
    }
};

TEST_F(TabControlReaderTest, OnlyTheControlsReaderIsFoundByName)
{
    EXPECT_EQ(engine::ObjectFactory::getInstance()->createObject("TabControlReader"), tabControlReader());
    EXPECT_EQ(studio::findNodeReader("TabHeader"), nullptr);
    EXPECT_EQ(studio::findNodeReader("TabItem"), nullptr);
    // A tab entry is no node of its own.
    TabItemReader* items = TabItemReader::getInstance();
    flatbuffers::FlatBufferBuilder builder;
    EXPECT_EQ(items->buildOptions(nullptr, &builder), 0u);
    EXPECT_EQ(items->createNodeFromOptions(nullptr), nullptr);
}

TEST_F(TabControlReaderTest, ControlElementsBecomeTabControlOptions)
{
    struct Case {
        std::string xml;
        int place, width, height, selected;
        bool ignoreTextureSize;
        std::vector<std::string> tabs;
    };
    const std::string button = "<AbstractNodeData ctype='ButtonObjectData'/>";
    const std::string text = "<AbstractNodeData ctype='TextObjectData'/>";
    const std::vector<Case> cases = {
        // Nothing given: the start values and no tabs.
        {"<ObjectData/>", 0, 50, 20, 0, true, {}},
        {"<ObjectData HeaderPlace='RIGHT' HeaderWidth='80' HeaderHeight='30' SelectedTabIndex='1' "
         "IgnoreHeaderTextureSize='False'/>",
         3,
         80,
         30,
         1,
         false,
         {}},
        {"<ObjectData HeaderPlace='Right'/>", 0, 50, 20, 0, true, {}},
        // A node of another class ends the tabs; one without a class is passed over.
        {"<ObjectData><Children>" + tab("<Header/>", text, "") + "<AbstractNodeData/>" +
             tab("<Header/>", "", "") + button + tab("<Header/>", "", "") + "</Children></ObjectData>",
         0,
         50,
         20,
         0,
         true,
         {"Text", ""}},
        // The tab's own nodes follow its page's; a tab without a "Children" keeps its page's.
        {"<ObjectData><Children>" + tab("<Header/>", text, button + button) + "</Children></ObjectData>",
         0,
         50,
         20,
         0,
         true,
         {"Text Button Button"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        BuiltOptions options(tabControlReader(), c.xml);
        ASSERT_TRUE(options.verified());
        const auto* table = options.as<csb::TabControlOptions>();
        EXPECT_EQ(table->headerPlace(), c.place);
        EXPECT_EQ(table->headerWidth(), c.width);
        EXPECT_EQ(table->headerHeight(), c.height);
        EXPECT_EQ(table->selectedTabIndex(), c.selected);
        EXPECT_EQ(table->ignoreHeaderTextureSize(), c.ignoreTextureSize);
        ASSERT_NE(table->tabItems(), nullptr);
        std::vector<std::string> tabs;
        for (const csb::TabItemOptions* item : *table->tabItems()) {
            ASSERT_NE(item->header(), nullptr);
            ASSERT_NE(item->container(), nullptr);
            EXPECT_EQ(item->container()->classname()->str(), "Panel");
            tabs.push_back(childNames(item->container()));
        }
        EXPECT_EQ(tabs, c.tabs);
    }

    // A table without the stored fields reads zeros and no tabs, and makes a control without tabs.
    studiotest::FixtureTable bare("options_tab_bare.bin");
    ASSERT_TRUE(bare.verifiedBy(tabControlReader()));
    EXPECT_EQ(bare.as<csb::TabControlOptions>()->headerWidth(), 0);
    EXPECT_FALSE(bare.as<csb::TabControlOptions>()->ignoreHeaderTextureSize());
    auto* control =
        dynamic_cast<engine::ui::TabControl*>(tabControlReader()->createNodeFromOptions(bare.table()));
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->getTabCount(), 0u);
}

TEST_F(TabControlReaderTest, HeadersStartAtTwelvePointsInWhiteAndRecordTheirSheets)
{
    studio::CsdFlatBufferConverter* converter = studio::CsdFlatBufferConverter::getInstance();
    converter->textures.clear();
    TabHeaderReader* headers = TabHeaderReader::getInstance();
    BuiltOptions bare(headers, "<Header/>");
    ASSERT_TRUE(bare.verified());
    const auto* table = bare.as<csb::TabHeaderOptions>();
    EXPECT_EQ(table->fontSize(), 12);
    EXPECT_EQ(table->titleText()->str(), "");
    ASSERT_NE(table->textColor(), nullptr);
    EXPECT_EQ(table->textColor()->a() + table->textColor()->r() + table->textColor()->g() +
                  table->textColor()->b(),
              4 * 255);

    BuiltOptions framed(headers,
                        "<Header FontSize='18' TitleText='One'><TextColor A='7' R='1' G='2' B='3'/>"
                        "<NormalBackFileData Path='n' Type='PlistSubImage' Plist='a.plist'/>"
                        "<NodeDisableFileData Path='d' Type='PlistSubImage' Plist='b.plist'/>"
                        "<FontResource Path='f.ttf' Type='PlistSubImage' Plist='c.plist'/></Header>");
    ASSERT_TRUE(framed.verified());
    // The two images record their sheets; the font records none, though it keeps its type.
    EXPECT_EQ(converter->textures.size(), 2u);
    EXPECT_EQ(framed.as<csb::TabHeaderOptions>()->fontResource()->resourceType(), 1);
    EXPECT_EQ(framed.as<csb::TabHeaderOptions>()->textColor()->a(), 255);
    converter->textures.clear();
    auto* header = dynamic_cast<engine::ui::TabHeader*>(headers->createNodeFromOptions(framed.table()));
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->getTitleText(), "One");
    EXPECT_FLOAT_EQ(header->getTitleFontSize(), 18);
    EXPECT_EQ(header->getTitleColor(), engine::Color4B(1, 2, 3, 255));
}

TEST_F(TabControlReaderTest, APageWhoseOptionsAreNotItsReadersTableFailsTheControl)
{
    // A tab page holding a "Text" whose option table stores a number where its font resource's
    // offset belongs.
    flatbuffers::FlatBufferBuilder builder;
    const flatbuffers::uoffset_t start = builder.StartTable();
    builder.AddElement<int32_t>(csb::TextOptions::VT_FONTRESOURCE, 0x7fffffff, 0);
    const flatbuffers::Offset<csb::OptionsData> wrong(builder.EndTable(start));
    const auto text =
        csb::CreateNodeTree(builder, builder.CreateString("Text"), 0, csb::CreateOptions(builder, wrong));
    const auto page =
        csb::CreateNodeTree(builder, builder.CreateString("Panel"), builder.CreateVector(&text, 1));
    const auto item = csb::CreateTabItemOptions(builder, csb::CreateTabHeaderOptions(builder), page);
    builder.Finish(
        csb::CreateTabControlOptions(builder, 0, 0, 0, 0, 0, 0, false, builder.CreateVector(&item, 1)));
    const auto* table = flatbuffers::GetRoot<flatbuffers::Table>(builder.GetBufferPointer());
    flatbuffers::Verifier structure(builder.GetBufferPointer(), builder.GetSize());
    // The table itself is sound; its page's option table is not a text's.
    EXPECT_TRUE(studio::sceneOptionsAre<csb::TabControlOptions>(structure, table));
    flatbuffers::Verifier verifier(builder.GetBufferPointer(), builder.GetSize());
    EXPECT_FALSE(tabControlReader()->verifyOptions(verifier, table));
}

TEST_F(TabControlReaderTest, TabControlsNestedInTheirPagesBeyondTheDepthLimitAreRefused)
{
    // Each control's one tab holds a page with the next control in it.
    const auto nested = [](int depth) {
        auto builder = std::make_unique<flatbuffers::FlatBufferBuilder>();
        flatbuffers::Offset<csb::NodeTree> inner;
        for (int level = 0; level < depth; ++level) {
            std::vector<flatbuffers::Offset<csb::NodeTree>> children;
            if (!inner.IsNull())
                children.push_back(inner);
            const auto page = csb::CreateNodeTree(*builder, builder->CreateString("Panel"),
                                                  builder->CreateVector(children));
            const auto item =
                csb::CreateTabItemOptions(*builder, csb::CreateTabHeaderOptions(*builder), page);
            const auto control = csb::CreateTabControlOptions(*builder, 0, 0, 0, 0, 0, 0, false,
                                                              builder->CreateVector(&item, 1));
            const flatbuffers::Offset<csb::OptionsData> data(control.o);
            inner = csb::CreateNodeTree(*builder, builder->CreateString("TabControl"), 0,
                                        csb::CreateOptions(*builder, data));
        }
        builder->Finish(inner);
        return builder;
    };
    for (const auto& [depth, sound] : std::vector<std::pair<int, bool>>{{8, true}, {200, false}}) {
        SCOPED_TRACE(depth);
        const auto builder = nested(depth);
        const auto* tree = flatbuffers::GetRoot<csb::NodeTree>(builder->GetBufferPointer());
        flatbuffers::Verifier verifier(builder->GetBufferPointer(), builder->GetSize(),
                                       studio::kSceneMaxDepth, studio::kSceneMaxTables);
        const auto* options = reinterpret_cast<const flatbuffers::Table*>(tree->options()->data());
        EXPECT_EQ(tabControlReader()->verifyOptions(verifier, options), sound);
    }
}

} // namespace
