// Tab controls: headers and containers placed by the dock side, selection through the explicit
// operations and through injected taps with the tab-changed reports in order, the selected
// header drawn over the others and zoomed, removal, header titles and fonts, and on read-back
// pixels only the selected tab's container showing.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "LeafWidgetTestSupport.h"
#include "WidgetTestSupport.h"
#include "platform/FileUtils.h"
#include "scene/Label.h"
#include "widgets/Layout.h"
#include "widgets/TabControl.h"

namespace {

using engine::Color3B;
using engine::EventTouch;
using engine::Size;
using engine::Vec2;
using engine::ui::Layout;
using engine::ui::TabControl;
using engine::ui::TabHeader;
using Dock = engine::ui::TabControl::HeaderDockPlace;
using Changes = std::vector<int>;

// Compares exactly, with no tolerance. That holds here because the expected coordinates are whole
// or half numbers, which a float stores without rounding. The message prints both points, since a
// bare boolean check would not show them.
testing::AssertionResult vecIs(const Vec2& actual, const Vec2& expected)
{
    if (actual.x == expected.x && actual.y == expected.y)
        return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << "(" << actual.x << ", " << actual.y << ") is not (" << expected.x << ", " << expected.y << ")";
}

// A 200 x 200 control with `tabs` tabs whose changes are written into `changes`.
TabControl* makeControl(int tabs, Changes* changes, Dock dock = Dock::DOCK_TOP)
{
    TabControl* control = TabControl::create();
    control->setHeaderDockPlace(dock);
    // The listener goes in before the first tab does, because that insertion already selects and
    // reports: makeControl(1, &changes) returns with changes equal to {0}. The lambda keeps the
    // raw pointer, so the vector has to live as long as the control can still report.
    if (changes)
        control->setTabChangedEventListener([changes](int index, TabControl::EventType e) {
            EXPECT_EQ(e, TabControl::EventType::TAB_CHANGED);
            changes->push_back(index);
        });
    for (int i = 0; i < tabs; ++i)
        control->insertTab(i, TabHeader::create(), Layout::create());
    // The control is returned autoreleased. A caller that needs it past the next clearing of the
    // pool has to retain it or add it to a parent.
    return control;
}

// The first layout, its first solid background and the first title in each kind of font make what
// every later one shares.
void makeSharedResources()
{
    Layout* layout = Layout::create();
    layout->setBackGroundColorType(Layout::BackGroundColorType::SOLID);
    // One header passes through three kinds of font in turn: a font file, a bitmap font, and a
    // name that matches no file and so becomes a platform font.
    TabHeader* header = TabHeader::create("H", leaftest::fixture("nine.png"), "");
    header->setTitleFontName(test::fixturesDir() + "/fonts/LabelTest.ttf");
    header->setTitleFontName(test::fixturesDir() + "/fonts/bmfont/test.fnt");
    header->setTitleFontName("NoSuchFontFile");
    leaftest::dropSharedCaches();
}

// Fixture for the tests that check state and inject touches without reading pixels back.
class TabControlTest : public leaftest::LeafTouchTest {
protected:
    // A static SetUpTestSuite hides the one in the base class, and gtest calls only the most
    // derived, so the base version has to be called by hand. It goes first, before any widget is
    // made.
    static void SetUpTestSuite()
    {
        leaftest::LeafTouchTest::SetUpTestSuite();
        makeSharedResources();
    }
};

// ---- [Placement] --------------------------------------------------------------------------------

TEST_F(TabControlTest, HeadersAndContainersFollowTheDock)
{
    // Headers are 50 x 20 in a 200 x 200 control, and each is anchored on the edge that touches
    // the containers. On top, header i sits at x = 50 * i + 25, y = 200 - 20 = 180, which leaves
    // containers of 200 x 180. On the left, the anchor is the right edge at x = 50 and headers run
    // downwards from the top: 200 - 10 = 190, then 170. Only the bottom and left docks shift the
    // containers' origin, by the header's height or width.
    const struct {
        Dock dock;
        Vec2 header0, header1, anchor;
        Vec2 containerPos;
        Size containerSize;
    } cases[] = {
        {Dock::DOCK_TOP, {25, 180}, {75, 180}, {0.5f, 0}, {0, 0}, {200, 180}},
        {Dock::DOCK_LEFT, {50, 190}, {50, 170}, {1, 0.5f}, {50, 0}, {150, 200}},
        {Dock::DOCK_BOTTOM, {25, 20}, {75, 20}, {0.5f, 1}, {0, 20}, {200, 180}},
        {Dock::DOCK_RIGHT, {150, 190}, {150, 170}, {0, 0.5f}, {0, 0}, {150, 200}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.dock));
        TabControl* control = makeControl(2, nullptr, c.dock);
        EXPECT_TRUE(widgettest::sizeIs(control->getContentSize(), Size(200, 200)));
        EXPECT_TRUE(vecIs(control->getAnchorPoint(), Vec2::ZERO));
        EXPECT_TRUE(vecIs(control->getTabHeader(0)->getPosition(), c.header0));
        EXPECT_TRUE(vecIs(control->getTabHeader(1)->getPosition(), c.header1));
        EXPECT_TRUE(vecIs(control->getTabHeader(1)->getAnchorPoint(), c.anchor));
        EXPECT_TRUE(widgettest::sizeIs(control->getTabHeader(1)->getContentSize(), Size(50, 20)));
        // Both containers share one place and size, whether their tab is selected or not.
        for (int i = 0; i < 2; ++i) {
            EXPECT_TRUE(vecIs(control->getTabContainer(i)->getPosition(), c.containerPos));
            EXPECT_TRUE(widgettest::sizeIs(control->getTabContainer(i)->getContentSize(), c.containerSize));
        }
    }
}

TEST_F(TabControlTest, HeaderSizesAreTruncatedAndPlaceTheHeadersAgain)
{
    TabControl* control = makeControl(2, nullptr);
    // The fraction is cut off, not rounded: 50.9 becomes 50, and 30.7 below becomes 30.
    control->setHeaderWidth(50.9f);
    EXPECT_EQ(control->getHeaderWidth(), 50);
    control->setHeaderWidth(60.0f);
    control->setHeaderHeight(30.7f);
    EXPECT_EQ(control->getHeaderHeight(), 30);
    // The x follows the new width, 60 + 60 / 2 = 90, while y is still the 180 of the first
    // placement. The new height shows in the containers, 200 - 30 = 170 high.
    EXPECT_TRUE(vecIs(control->getTabHeader(1)->getPosition(), Vec2(90, 180)));
    EXPECT_TRUE(widgettest::sizeIs(control->getTabContainer(0)->getContentSize(), Size(200, 170)));
    // The headers already there keep their own size; a new one takes the new size.
    EXPECT_TRUE(widgettest::sizeIs(control->getTabHeader(1)->getContentSize(), Size(50, 20)));
    control->insertTab(2, TabHeader::create(), Layout::create());
    EXPECT_TRUE(widgettest::sizeIs(control->getTabHeader(2)->getContentSize(), Size(60, 30)));
    // A new size of the control places everything again.
    control->setContentSize(Size(300, 100));
    // Now both new header sizes count: x = 60 / 2 = 30 and y = 100 - 30 = 70, with containers of
    // 300 x 70.
    EXPECT_TRUE(vecIs(control->getTabHeader(0)->getPosition(), Vec2(30, 70)));
    EXPECT_TRUE(widgettest::sizeIs(control->getTabContainer(2)->getContentSize(), Size(300, 70)));
}

// ---- [Selection] --------------------------------------------------------------------------------

TEST_F(TabControlTest, SelectionReportsEveryChange)
{
    Changes changes;
    TabControl* control = makeControl(1, &changes);
    // Only the first insertion selects.
    EXPECT_EQ(changes, Changes{0});
    control->insertTab(1, TabHeader::create(), Layout::create());
    control->insertTab(2, TabHeader::create(), Layout::create());
    // Index 9 lies past the end of three tabs, so the insertion is dropped: the count stays 3 and
    // nothing is reported.
    control->insertTab(9, TabHeader::create(), Layout::create());
    EXPECT_EQ(control->getTabCount(), 3u);
    EXPECT_EQ(changes, Changes{0});

    // The index form reports even when the tab is already selected, so these two calls add two
    // entries of 1.
    control->setSelectTab(1);
    control->setSelectTab(1);
    EXPECT_EQ(control->getSelectedTabIndex(), 1);
    // The header form does nothing for the selected header; a stranger deselects.
    control->setSelectTab(control->getTabHeader(1));
    control->setSelectTab(control->getTabHeader(2));
    TabHeader* stranger = TabHeader::create();
    control->setSelectTab(stranger);
    EXPECT_EQ(control->getSelectedTabIndex(), -1);
    // An index out of range also deselects, and it reports -1 again although nothing was selected
    // before.
    control->setSelectTab(7);
    // In order: 0 from the first insertion, 1 and 1 from the index form, nothing for header 1, 2
    // from its header, -1 for the stranger and -1 for index 7.
    EXPECT_EQ(changes, (Changes{0, 1, 1, 2, -1, -1}));

    // Removing the selected tab selects nothing and reports nothing.
    control->setSelectTab(2);
    // Cleared after the selection, so whatever is found below can only come from the removals.
    changes.clear();
    TabHeader* removed = control->getTabHeader(2);
    // The control may hold the last reference, so the test takes its own before the removal in
    // order to read the header's index afterwards.
    removed->retain();
    control->removeTab(2);
    // Neither 5 nor -1 names a tab. Both calls leave the count at 2.
    control->removeTab(5);
    control->removeTab(-1);
    EXPECT_EQ(control->getSelectedTabIndex(), -1);
    EXPECT_EQ(control->getTabCount(), 2u);
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(removed->getIndexInTabControl(), -1);
    EXPECT_EQ(stranger->getIndexInTabControl(), -1);
    removed->release();
    // Lookups outside the range answer null, and the search for a null header answers -1, so
    // callers can probe without checking the count first.
    EXPECT_EQ(control->getTabHeader(2), nullptr);
    EXPECT_EQ(control->getTabContainer(-1), nullptr);
    EXPECT_EQ(control->indexOfTabHeader(nullptr), -1);
}

TEST_F(TabControlTest, TheSelectedHeaderIsZoomedAndDrawnOverTheOthers)
{
    TabControl* control = makeControl(3, nullptr);
    control->setSelectTab(1);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const bool selected = i == 1;
        // The selected scale is 1 plus the zoom: 1.1 with the default zoom, and 1.25 once it is
        // set to 0.25 below.
        EXPECT_FLOAT_EQ(control->getTabHeader(i)->getScale(), selected ? 1.1f : 1.0f);
        // Both orders are negative, so headers stay under siblings of order 0, while -1 still puts
        // the selected header over its neighbours at -2.
        EXPECT_EQ(control->getTabHeader(i)->getLocalZOrder(), selected ? -1 : -2);
        EXPECT_EQ(control->getTabHeader(i)->isSelected(), selected);
        EXPECT_EQ(control->getTabContainer(i)->isVisible(), selected);
        EXPECT_EQ(control->getTabHeader(i)->getIndexInTabControl(), i);
    }
    // A new zoom reaches the selected header at once, without selecting it again, and leaves the
    // others at 1.
    control->setHeaderSelectedZoom(0.25f);
    EXPECT_FLOAT_EQ(control->getTabHeader(1)->getScale(), 1.25f);
    EXPECT_FLOAT_EQ(control->getTabHeader(0)->getScale(), 1.0f);
}

TEST_F(TabControlTest, TappingAnUnselectedHeaderSelectsItsTab)
{
    Changes changes;
    TabControl* control = makeControl(3, &changes);
    std::vector<int> headerEvents;
    control->getTabHeader(2)->addCCSEventListener(
        [&headerEvents](engine::Ref*, int e) { headerEvents.push_back(e); });
    int clicks = 0;
    control->getTabHeader(2)->addClickEventListener([&clicks](engine::Ref*) { ++clicks; });
    scene->addChild(control);
    test::stepFrames(1);

    // Tab 2's header covers x 100..150, y 180..200 of the control at the origin.
    for (int round = 0; round < 2; ++round) {
        // The point is the middle of the header: 2 * 50 + 25 = 125 and 180 + 10 = 190. It stays
        // inside after the first tap enlarges the header, so the second tap hits it too.
        touch(EventTouch::EventCode::BEGAN, Vec2(125, 190));
        touch(EventTouch::EventCode::ENDED, Vec2(125, 190));
    }
    EXPECT_EQ(control->getSelectedTabIndex(), 2);
    // The second tap on the selected header changes nothing but still clicks.
    EXPECT_EQ(changes, (Changes{0, 2}));
    // The header's own event comes once, for the tap that selected it, whereas the click listener
    // runs for both taps.
    EXPECT_EQ(headerEvents, std::vector<int>{0});
    EXPECT_EQ(clicks, 2);
}

// ---- [Header titles] ----------------------------------------------------------------------------

TEST_F(TabControlTest, HeaderTitlesTakeFontFilesBitmapFontsAndPlatformFonts)
{
    TabHeader* header =
        TabHeader::create("Tab", leaftest::fixture("nine.png"), leaftest::fixture("pressed.png"));
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->getTitleText(), "Tab");
    EXPECT_FALSE(header->getRendererFrontCross()->isVisible());
    EXPECT_TRUE(vecIs(header->getAnchorPoint(), Vec2(0.5f, 0)));
    EXPECT_FLOAT_EQ(header->getTitleFontSize(), 12.0f);

    const std::string ttf = test::fixturesDir() + "/fonts/LabelTest.ttf";
    header->setTitleFontName(ttf);
    EXPECT_EQ(header->getTitleFontName(), ttf);
    header->setTitleFontSize(18);
    EXPECT_FLOAT_EQ(header->getTitleRenderer()->getTTFConfig().fontSize, 18.0f);

    // An upper-case .FNT file is a bitmap font, whose size the label keeps.
    test::TempDir dir;
    const std::string fnt =
        dir.write("TITLE.FNT", test::readFile(test::fixturesDir() + "/fonts/bmfont/test.fnt"));
    // The page image is written next to the font file, under the name it has in the fixtures, and
    // before the font is set, because loading a bitmap font also loads its page.
    dir.write("page.png", test::readFile(test::fixturesDir() + "/fonts/bmfont/page.png"));
    header->setTitleFontName(fnt);
    EXPECT_EQ(header->getTitleFontName(), fnt);
    header->setTitleFontSize(30);
    // The header remembers 30 although the bitmap label does not scale to it. The platform font
    // set next picks that size up.
    EXPECT_FLOAT_EQ(header->getTitleFontSize(), 30.0f);
    EXPECT_EQ(header->getTitleRenderer()->getBMFontFilePath(), fnt);

    // With no such file, the name is kept as given and handed to the platform's fonts.
    header->setTitleFontName("NoSuchFontFile");
    EXPECT_EQ(header->getTitleFontName(), "NoSuchFontFile");
    EXPECT_FLOAT_EQ(header->getTitleRenderer()->getSystemFontSize(), 30.0f);

    header->setTitleColor(engine::Color4B(1, 2, 3, 4));
    EXPECT_EQ(header->getTitleColor(), engine::Color4B(1, 2, 3, 4));
    // The title sits in the middle of the header.
    header->setContentSize(Size(40, 20));
    // The size is read back rather than taken to be 40 x 20, so this check only ties the title to
    // the current middle. After the text changes, the middle must be exactly (20, 10), half of 40
    // x 20.
    const Size now = header->getContentSize();
    EXPECT_TRUE(vecIs(header->getTitleRenderer()->getPosition(), Vec2(now.width / 2, now.height / 2)))
        << "at once, in the middle of the size the header has now";
    header->setTitleText("Other");
    EXPECT_TRUE(vecIs(header->getTitleRenderer()->getPosition(), Vec2(20, 10)));
}

TEST_F(TabControlTest, AHeaderOutlivingItsControlForgetsIt)
{
    TabHeader* header = nullptr;
    {
        TabControl* control = makeControl(1, nullptr);
        header = control->getTabHeader(0);
        header->retain();
        // The control was never added to a parent, so the pool holds its last reference and
        // clearing the pool destroys it. The header survives through the retain above, and its
        // index must fall back to -1.
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
    }
    EXPECT_EQ(header->getIndexInTabControl(), -1);
    header->release();
}

TEST_F(TabControlTest, ClonesKeepTheHeaderSettingsButNotTheTabs)
{
    Changes changes;
    TabControl* control = makeControl(2, &changes, Dock::DOCK_LEFT);
    control->setHeaderWidth(70);
    control->setHeaderSelectedZoom(0.3f);
    auto* copy = static_cast<TabControl*>(control->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getTabCount(), 0u);
    EXPECT_EQ(copy->getHeaderWidth(), 70);
    EXPECT_EQ(copy->getHeaderDockPlace(), Dock::DOCK_LEFT);
    EXPECT_FLOAT_EQ(copy->getHeaderSelectedZoom(), 0.3f);
    // The vector still holds the 0 from building the source. Without this, a clone that had lost
    // the listener would pass the last check; with it, the 0 found there proves that the clone
    // reports to the same listener.
    changes.clear();
    copy->insertTab(0, TabHeader::create(), Layout::create());
    EXPECT_EQ(changes, Changes{0});
}

// ---- [Pixels] -----------------------------------------------------------------------------------

class TabControlGLTest : public leaftest::LeafGLTest {
protected:
    // Hides the base version just as in the touch fixture, so the base is again called first.
    static void SetUpTestSuite()
    {
        leaftest::LeafGLTest::SetUpTestSuite();
        makeSharedResources();
    }
};

TEST_F(TabControlGLTest, OnlyTheSelectedContainerShows)
{
    const Color3B colours[] = {Color3B(255, 0, 0), Color3B(0, 0, 255)};
    TabControl* control = TabControl::create();
    for (int i = 0; i < 2; ++i) {
        Layout* container = Layout::create();
        container->setBackGroundColorType(Layout::BackGroundColorType::SOLID);
        container->setBackGroundColor(colours[i]);
        control->insertTab(i, TabHeader::create("", leaftest::fixture("pressed.png"), ""), container);
    }
    // With a zoom of 0 the selected header keeps scale 1, so both headers stay 50 x 20.
    control->setHeaderSelectedZoom(0.0f);
    control->setSelectTab(1);
    // Shifted by 10, the container covers x 10..210, y 10..190 and tab 0's header x 10..60, y
    // 190..210. The areas read below lie well inside these, so no edge pixels are counted.
    control->setPosition(Vec2(10, 10));
    // Container below the header band, then tab 0's header (pressed.png) in the band.
    const std::vector<leaftest::Block> seen =
        drawAndRead({control}, {engine::Rect(20, 20, 180, 150), engine::Rect(20, 195, 30, 10)});
    // Every pixel of the area has to be tab 1's blue. The unselected tab loses only its container:
    // its header must still be drawn.
    EXPECT_EQ(seen[0].count({0, 0, 255, 255}), 180 * 150);
    EXPECT_EQ(seen[0].count({255, 0, 0, 255}), 0);
    EXPECT_EQ(seen[1].count(leaftest::kPressed), 30 * 10);
}

} // namespace
