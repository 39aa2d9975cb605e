// The scroll-view, page-view and list-view readers: the editor element written as their option
// tables (the layout's fields first, an inner size of 200 x 300 and the scroll bar when not given,
// the list's direction as text), those tables on the views (auto-hide only with the bar on, the
// list's direction and gravity from the editor's words, the nine-slice size even for a view that
// would ignore its size), and the legacy JSON and old binary walks (inner containers of 200 x 200 and
// 0 x 0, directions cut toward zero, page-view colour defaults).
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include <rapidjson/document.h>

#include "foundation/base/AutoreleasePool.h"
#include "foundation/base/ObjectFactory.h"
#include "studio/StudioTestSupport.h"
#include "studio/readers/ListViewReader.h"
#include "studio/readers/PageViewReader.h"
#include "studio/readers/ScrollViewReader.h"
#include "widgets/ListView.h"
#include "widgets/PageView.h"
#include "widgets/ScrollView.h"

namespace {

using engine::ui::ListView;
using engine::ui::PageView;
using engine::ui::ScrollView;
using studiotest::BuiltOptions;
using studiotest::dims;
using studiotest::parsed;
namespace csb = studio::csb;

// The gravity a list view was given, read through its class's own member.
struct ListGravity : ListView {
    static int of(const ListView* list)
    {
        Gravity ListView::*gravity = &ListGravity::_gravity;
        return static_cast<int>(list->*gravity);
    }
};

class ContainerReadersTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        for (const char* name : {"ScrollViewReader", "PageViewReader", "ListViewReader"})
            engine::ObjectFactory::getInstance()->createObject(name);
        // The scroll bars' and the page indicator's process-wide programs.
        ScrollView::create()->setDirection(ScrollView::Direction::BOTH);
        PageView::create()->setIndicatorEnabled(true);
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
    }
    void TearDown() override { engine::PoolManager::getInstance()->getCurrentPool()->clear(); }
};

TEST_F(ContainerReadersTest, ScrollViewElementsBecomeOptionsAndLandOnTheView)
{
    studio::ScrollViewReader* reader = studio::ScrollViewReader::getInstance();
    struct Case {
        const char* xml;
        engine::Vec2 inner;
        int direction;
        bool bounce, bar, autoHide;
        float hideTime;
    };
    for (const Case& c : std::vector<Case>{
             // Nothing given: 200 x 300, no direction, the bar on and hiding after 0.2 s.
             {"<ObjectData/>", {200, 300}, 0, false, true, true, 0.2f},
             {"<ObjectData ScrollDirectionType='Vertical_Horizontal' IsBounceEnabled='True' "
              "BarAutoHide='False' "
              "BarAutoHideTime='1.5'><InnerNodeSize Width='300' Height='90'/></ObjectData>",
              {300, 90},
              3,
              true,
              true,
              false,
              1.5f},
             {"<ObjectData ScrollDirectionType='Diagonal'/>", {200, 300}, 0, false, true, true, 0.2f},
             // With the bar off, the table's auto-hide settings are not applied.
             {"<ObjectData BarEnabled='true' BarAutoHide='False' BarAutoHideTime='4'/>",
              {200, 300},
              0,
              false,
              false,
              true,
              0.7f}}) {
        SCOPED_TRACE(c.xml);
        BuiltOptions options(reader, c.xml);
        ASSERT_TRUE(options.verified());
        ScrollView* view = ScrollView::create();
        view->setScrollBarAutoHideTime(0.7f);
        reader->applyOptions(view, options.table());
        EXPECT_EQ(dims(view->getInnerContainerSize()), c.inner);
        EXPECT_EQ(static_cast<int>(view->getDirection()), c.direction);
        EXPECT_EQ(view->isBounceEnabled(), c.bounce);
        EXPECT_EQ(view->isScrollBarEnabled(), c.bar);
        if (c.bar) {
            EXPECT_EQ(view->isScrollBarAutoHideEnabled(), c.autoHide);
            EXPECT_FLOAT_EQ(view->getScrollBarAutoHideTime(), c.hideTime);
        }
    }

    // Fields left out and fields stored at their defaults read the same; a table with the bar off
    // keeps the view's own auto-hide time.
    for (const char* name :
         {"options_scroll_bare.bin", "options_scroll_forced.bin", "options_scroll_no_bar.bin"}) {
        SCOPED_TRACE(name);
        studiotest::FixtureTable table(name);
        ASSERT_TRUE(table.verifiedBy(reader));
        auto* view = dynamic_cast<ScrollView*>(reader->createNodeFromOptions(table.table()));
        ASSERT_NE(view, nullptr);
        const bool bar = std::string(name) != "options_scroll_no_bar.bin";
        EXPECT_EQ(view->isScrollBarEnabled(), bar);
        if (bar) {
            EXPECT_FLOAT_EQ(view->getScrollBarAutoHideTime(), 0.2f);
            EXPECT_EQ(view->getBackGroundColorOpacity(), 255);
        }
    }
}

TEST_F(ContainerReadersTest, ListViewDirectionAndGravityComeFromTheEditorsWords)
{
    studio::ListViewReader* reader = studio::ListViewReader::getInstance();
    struct Case {
        const char* xml;
        int direction, gravity;
    };
    // Gravity 1 and direction 3 stand for what the list had before: words it does not know leave it.
    for (const Case& c : std::vector<Case>{
             {"<ObjectData/>", 2, 3},
             {"<ObjectData VerticalType='Align_Bottom'/>", 2, 4},
             {"<ObjectData VerticalType='Align_VerticalCenter'/>", 2, 5},
             {"<ObjectData VerticalType='Align_Nowhere'/>", 2, 1},
             {"<ObjectData DirectionType='Vertical'/>", 1, 0},
             {"<ObjectData DirectionType='Vertical' HorizontalType='Align_HorizontalCenter'/>", 1, 2},
             {"<ObjectData DirectionType='Vertical' HorizontalType='Align_Right'/>", 1, 1},
             {"<ObjectData DirectionType='Both'/>", 3, 1}}) {
        SCOPED_TRACE(c.xml);
        BuiltOptions options(reader, c.xml);
        ASSERT_TRUE(options.verified());
        EXPECT_FALSE(options.table()->CheckField(csb::ListViewOptions::VT_DIRECTION));
        ListView* list = ListView::create();
        list->setDirection(ScrollView::Direction::BOTH);
        list->setGravity(ListView::Gravity::RIGHT);
        reader->applyOptions(list, options.table());
        EXPECT_EQ(static_cast<int>(list->getDirection()), c.direction);
        EXPECT_EQ(ListGravity::of(list), c.gravity);
    }
}

TEST_F(ContainerReadersTest, ListViewSizesFollowNineSlicingAndTheEditorsDefaults)
{
    studio::ListViewReader* reader = studio::ListViewReader::getInstance();
    // The editor's writer: an inner size of 200 x 300, an opacity stored only when not 255, and a
    // "Size" before the nine-slice switch still counted.
    for (const auto& [xml, opacity, slice] : std::vector<std::tuple<const char*, int, engine::Vec2>>{
             {"<ObjectData><Size X='70' Y='30'/></ObjectData>", 255, {0, 0}},
             {"<ObjectData BackColorAlpha='128'><Size X='70' Y='30'/></ObjectData>", 128, {0, 0}},
             {"<ObjectData Scale9Enable='True'><Size X='70' Y='30'/></ObjectData>", 255, {70, 30}}}) {
        SCOPED_TRACE(xml);
        BuiltOptions options(reader, xml);
        ASSERT_TRUE(options.verified());
        const auto* table = options.as<csb::ListViewOptions>();
        ASSERT_NE(table->innerSize(), nullptr);
        EXPECT_EQ(engine::Vec2(table->innerSize()->width(), table->innerSize()->height()),
                  engine::Vec2(200, 300));
        EXPECT_EQ(engine::Vec2(table->scale9Size()->width(), table->scale9Size()->height()), slice);
        EXPECT_EQ(options.table()->CheckField(csb::ListViewOptions::VT_BGCOLOROPACITY), opacity != 255);
        ListView* list = ListView::create();
        reader->applyOptions(list, options.table());
        EXPECT_EQ(list->getBackGroundColorOpacity(), opacity);
        EXPECT_EQ(dims(list->getContentSize()), engine::Vec2(70, 30));
    }

    // The nine-slice size wins over the options' size, whatever the stored ignore-size flag (the
    // common options leave every widget sized by its options).
    struct Case {
        bool ignoreSize, scale9;
        engine::Vec2 size;
    };
    for (const Case& c :
         std::vector<Case>{{true, true, {40, 20}}, {false, true, {40, 20}}, {true, false, {70, 30}}}) {
        SCOPED_TRACE(testing::Message() << c.ignoreSize << " " << c.scale9);
        flatbuffers::FlatBufferBuilder builder;
        const csb::FlatSize size(70, 30), slice(40, 20);
        const auto widget =
            csb::CreateWidgetOptions(builder, 0, 0, nullptr, 0, true, 255, 0, nullptr, nullptr, nullptr,
                                     nullptr, &size, false, false, c.ignoreSize);
        builder.Finish(csb::CreateListViewOptions(builder, widget, 0, false, nullptr, nullptr, nullptr, 0,
                                                  255, nullptr, nullptr, &slice, c.scale9));
        const auto* table = flatbuffers::GetRoot<flatbuffers::Table>(builder.GetBufferPointer());
        ListView* list = ListView::create();
        list->setContentSize(engine::Size(5, 5));
        reader->applyOptions(list, table);
        EXPECT_FALSE(list->isIgnoreContentAdaptWithSize());
        EXPECT_EQ(dims(list->getContentSize()), c.size);
    }

    studiotest::FixtureTable bare("options_list_bare.bin");
    ASSERT_TRUE(bare.verifiedBy(reader));
    auto* list = dynamic_cast<ListView*>(reader->createNodeFromOptions(bare.table()));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->getDirection(), ScrollView::Direction::HORIZONTAL);
    EXPECT_EQ(list->getBackGroundColorOpacity(), 255);
}

TEST_F(ContainerReadersTest, LegacyViewsTakeTheirOwnDefaults)
{
    struct Case {
        studio::WidgetReader* reader;
        const char* json;
        engine::ui::Layout* view;
        engine::Vec2 inner;
        int direction;
        engine::Color3B background;
    };
    studio::ScrollViewReader* scroll = studio::ScrollViewReader::getInstance();
    studio::ListViewReader* list = studio::ListViewReader::getInstance();
    for (const Case& c : std::vector<Case>{
             {scroll, "{}", ScrollView::create(), {200, 200}, 1, {255, 150, 100}},
             {scroll,
              R"({"direction":2.7,"innerWidth":300,"innerHeight":90})",
              ScrollView::create(),
              {300, 90},
              2,
              {255, 150, 100}},
             {list, "{}", ListView::create(), {200, 200}, 2, {150, 150, 255}},
             {list, R"({"direction":1.7})", ListView::create(), {200, 200}, 1, {150, 150, 255}},
             {studio::PageViewReader::getInstance(), "{}", PageView::create(), {0, 0}, 2, {150, 150, 100}}}) {
        SCOPED_TRACE(c.json);
        c.reader->readJsonProperties(c.view, parsed(c.json));
        auto* view = static_cast<ScrollView*>(c.view);
        if (c.inner.x > 0) {
            EXPECT_EQ(dims(view->getInnerContainerSize()), c.inner);
        }
        EXPECT_EQ(static_cast<int>(view->getDirection()), c.direction);
        EXPECT_EQ(c.view->getBackGroundColor(), c.background);
    }
    ListView* spaced = ListView::create();
    list->readJsonProperties(spaced, parsed(R"({"gravity":4,"itemMargin":3.5})"));
    EXPECT_EQ(ListGravity::of(spaced), 4);
    EXPECT_FLOAT_EQ(spaced->getItemsMargin(), 3.5f);

    // Old binary: no inner keys give a 0 x 0 inner container; the list's keys come after the
    // scroll view's.
    studiotest::BinaryProperties binary;
    ScrollView* bare = ScrollView::create();
    scroll->readBinaryProperties(bare, binary.loader(), binary.member("scrollView"));
    EXPECT_EQ(dims(bare->getInnerContainerSize()), engine::Vec2(0, 0));
    EXPECT_EQ(bare->getDirection(), ScrollView::Direction::HORIZONTAL);
    EXPECT_TRUE(bare->isBounceEnabled());
    ScrollView* inner = ScrollView::create();
    scroll->readBinaryProperties(inner, binary.loader(), binary.member("scrollViewInner"));
    EXPECT_EQ(dims(inner->getInnerContainerSize()), engine::Vec2(300, 90));
    ListView* items = ListView::create();
    list->readBinaryProperties(items, binary.loader(), binary.member("listView"));
    EXPECT_EQ(items->getDirection(), ScrollView::Direction::VERTICAL);
    EXPECT_EQ(ListGravity::of(items), 2);
    EXPECT_FLOAT_EQ(items->getItemsMargin(), 5.5f);
}

TEST_F(ContainerReadersTest, PageViewsAreLayoutsOfTheirOwnClass)
{
    studio::PageViewReader* reader = studio::PageViewReader::getInstance();
    BuiltOptions options(reader, "<ObjectData ClipAble='True' ComboBoxIndex='1' BackColorAlpha='90'>"
                                 "<SingleColor R='9' G='8' B='7'/><Size X='80' Y='60'/></ObjectData>");
    ASSERT_TRUE(options.verified());
    auto* pages = dynamic_cast<PageView*>(reader->createNodeFromOptions(options.table()));
    ASSERT_NE(pages, nullptr);
    EXPECT_TRUE(pages->isClippingEnabled());
    EXPECT_EQ(pages->getBackGroundColor(), engine::Color3B(9, 8, 7));
    EXPECT_EQ(pages->getBackGroundColorOpacity(), 90);
    EXPECT_EQ(dims(pages->getContentSize()), engine::Vec2(80, 60));
}

} // namespace
