// The list view: items stacked along either direction with the list's gravity and gap, the
// selected index through inserts and removals, selection events from injected taps and drags
// (also on buttons of a list in a tab's container), jumps and scrolls to an item, and magnetic
// snapping at rest, after a fling and at the ends.
#include <gtest/gtest.h>

#include <functional>

#include <vector>

#include "TestSupport.h"
#include "WidgetTestSupport.h"
#include "foundation/base/ObjectFactory.h"
#include "platform/Device.h"
#include "widgets/Button.h"
#include "widgets/LayoutTestSupport.h"
#include "widgets/ListView.h"
#include "widgets/TabControl.h"

namespace {

using engine::Size;
using engine::Vec2;
using engine::ui::ListView;
using engine::ui::ScrollView;
using engine::ui::Widget;
using layouttest::advance;
using widgettest::sizeIs;
using Code = engine::EventTouch::EventCode;
using Gravity = ListView::Gravity;
using Magnetic = ListView::MagneticType;
using Direction = ScrollView::Direction;

// Exposes the fling so that a test can hand it an exact move.
class FlingList : public ListView {
public:
    static FlingList* create()
    {
        auto* list = new FlingList();
        return engine::autoreleaseOrDelete(list, list->init());
    }
    using ListView::startDecelerationScroll;
};

Widget* makeItem(const Size& size)
{
    Widget* item = Widget::create();
    item->setContentSize(size);
    return item;
}

// A 100 x 100 list of `count` items of `itemSize`, `margin` apart, laid out.
template <typename List = ListView>
List* makeList(Direction direction, int count, const Size& itemSize, float margin)
{
    List* list = List::create();
    list->setContentSize(Size(100, 100));
    list->setDirection(direction);
    list->setItemsMargin(margin);
    for (int i = 0; i < count; ++i)
        list->pushBackCustomItem(makeItem(itemSize));
    list->doLayout();
    return list;
}

using ListViewTest = layouttest::LayoutGLTest;

TEST_F(ListViewTest, ItemsStackAlongTheDirectionWithGravityAndMargins)
{
    // Three items 10 points apart: the first has no margin, the others the gap before them.
    struct Case {
        Direction direction;
        Gravity gravity;
        Size inner;
        Vec2 corners[3]; // left and bottom boundary of each item in the inner container
    };
    const Case cases[] = {
        {Direction::VERTICAL, Gravity::LEFT, Size(100, 170), {{0, 120}, {0, 60}, {0, 0}}},
        {Direction::VERTICAL, Gravity::RIGHT, Size(100, 170), {{60, 120}, {60, 60}, {60, 0}}},
        {Direction::VERTICAL, Gravity::CENTER_HORIZONTAL, Size(100, 170), {{30, 120}, {30, 60}, {30, 0}}},
        {Direction::HORIZONTAL, Gravity::TOP, Size(170, 100), {{0, 60}, {60, 60}, {120, 60}}},
        {Direction::HORIZONTAL, Gravity::BOTTOM, Size(170, 100), {{0, 0}, {60, 0}, {120, 0}}},
        {Direction::HORIZONTAL, Gravity::CENTER_VERTICAL, Size(170, 100), {{0, 30}, {60, 30}, {120, 30}}},
    };
    for (const Case& c : cases) {
        const bool vertical = c.direction == Direction::VERTICAL;
        ListView* list = makeList(c.direction, 3, vertical ? Size(40, 50) : Size(50, 40), 10);
        list->setGravity(c.gravity);
        list->doLayout();
        const int row = static_cast<int>(&c - cases);
        EXPECT_TRUE(sizeIs(list->getInnerContainerSize(), c.inner)) << "row " << row;
        for (int i = 0; i < 3; ++i) {
            Widget* item = list->getItem(i);
            EXPECT_EQ(Vec2(item->getLeftBoundary(), item->getBottomBoundary()), c.corners[i])
                << "row " << row << ", item " << i;
            EXPECT_EQ(item->getLocalZOrder(), i);
        }
    }
}

TEST_F(ListViewTest, LayoutRunsOnlyWhenRequestedAndAnEmptyListFillsTheView)
{
    ListView* empty = makeList(Direction::VERTICAL, 0, Size(), 10);
    EXPECT_TRUE(sizeIs(empty->getInnerContainerSize(), Size(100, 100)));
    EXPECT_EQ(empty->getDescription(), "ListView");
    auto* made = dynamic_cast<ListView*>(engine::ObjectFactory::getInstance()->createObject("ListView"));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getDirection(), Direction::VERTICAL);
    EXPECT_EQ(made->getMagneticType(), ListView::MagneticType::NONE);
    EXPECT_TRUE(made->getMagneticAllowedOutOfBoundary());
    EXPECT_FLOAT_EQ(made->getItemsMargin(), 0);
    EXPECT_EQ(made->getCurSelectedIndex(), -1);

    // Growing an item is seen only after a request; the current gravity is no request.
    ListView* list = makeList(Direction::VERTICAL, 3, Size(40, 50), 10);
    list->setGravity(Gravity::LEFT);
    list->doLayout();
    list->getItem(0)->setContentSize(Size(40, 80));
    list->setGravity(Gravity::LEFT);
    list->setItemsMargin(10);
    list->doLayout();
    EXPECT_TRUE(sizeIs(list->getInnerContainerSize(), Size(100, 170)));
    list->requestDoLayout();
    list->doLayout();
    EXPECT_TRUE(sizeIs(list->getInnerContainerSize(), Size(100, 200)));

    // The edge queries answer only for their own direction.
    EXPECT_EQ(list->getLeftmostItemInCurrentView(), nullptr);
    EXPECT_EQ(list->getRightmostItemInCurrentView(), nullptr);
    EXPECT_EQ(list->getTopmostItemInCurrentView(), list->getItem(0));
    ListView* row = makeList(Direction::HORIZONTAL, 3, Size(50, 40), 10);
    EXPECT_EQ(row->getTopmostItemInCurrentView(), nullptr);
    EXPECT_EQ(row->getLeftmostItemInCurrentView(), row->getItem(0));
    EXPECT_EQ(row->getRightmostItemInCurrentView(), row->getItem(1));

    // The edge item is the one whose centre is nearest the middle of the edge: at the bottom of
    // a 40-point high list, the wide item above (centre 15 to the side, 35 up) beats the narrow
    // one in the corner (40 to the side, 10 up).
    ListView* low = ListView::create();
    low->setContentSize(Size(100, 40));
    low->setGravity(Gravity::RIGHT);
    low->pushBackCustomItem(makeItem(Size(100, 30)));
    low->pushBackCustomItem(makeItem(Size(20, 20)));
    low->jumpToBottom();
    ASSERT_FLOAT_EQ(low->getInnerContainerPosition().y, 0.0f);
    EXPECT_EQ(low->getBottommostItemInCurrentView(), low->getItem(0));
}

TEST_F(ListViewTest, BadInsertsAreRefusedAndTheListKept)
{
    ListView* list = makeList(Direction::VERTICAL, 3, Size(40, 50), 0);
    Widget* kept[] = {list->getItem(0), list->getItem(1), list->getItem(2)};
    struct Case {
        const char* what;
        Widget* item;
        ssize_t index; // -2 pushes back
    };
    const Case cases[] = {
        {"beyond the count", makeItem(Size(40, 50)), 4},
        {"before the start", makeItem(Size(40, 50)), -1},
        {"null insert", nullptr, 0},
        {"null push back", nullptr, -2},
    };
    for (const Case& c : cases) {
        test::LogCapture log;
        if (c.index == -2)
            list->pushBackCustomItem(c.item);
        else
            list->insertCustomItem(c.item, c.index);
        EXPECT_EQ(log.lineCount(), 1) << c.what;
        ASSERT_EQ(list->getItems().size(), 3u) << c.what;
        EXPECT_EQ(list->getChildrenCount(), 3) << c.what;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(list->getItem(i), kept[i]) << c.what;
    }
    EXPECT_EQ(list->getItem(3), nullptr);
    EXPECT_EQ(list->getItem(-1), nullptr);
    list->removeItem(3);
    EXPECT_EQ(list->getItems().size(), 3u);

    // The end itself is a valid place, and the model's clones are items too.
    list->insertCustomItem(makeItem(Size(40, 50)), 3);
    list->setItemModel(makeItem(Size(40, 20)));
    list->setItemModel(nullptr);
    list->insertDefaultItem(0);
    list->pushBackDefaultItem();
    ASSERT_EQ(list->getItems().size(), 6u);
    EXPECT_EQ(list->getIndex(kept[0]), 1);
    EXPECT_EQ(list->getItem(5)->getContentSize().height, 20.0f);
    EXPECT_EQ(list->getIndex(nullptr), -1);
    list->removeLastItem();
    list->removeAllItems();
    EXPECT_EQ(list->getItems().size(), 0u);
    EXPECT_EQ(list->getChildrenCount(), 0);
}

TEST_F(ListViewTest, ClonesCopyItemsMarginAndGravity)
{
    ListView* list = makeList(Direction::HORIZONTAL, 2, Size(50, 40), 10);
    list->setGravity(Gravity::TOP);
    auto* copy = dynamic_cast<ListView*>(list->clone());
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->getItems().size(), 2u);
    EXPECT_NE(copy->getItem(0), list->getItem(0));
    EXPECT_EQ(copy->getItemsMargin(), 10.0f);
    copy->doLayout();
    EXPECT_TRUE(sizeIs(copy->getInnerContainerSize(), Size(110, 100)));
    EXPECT_EQ(copy->getItem(1)->getLeftBoundary(), 60.0f);
    EXPECT_EQ(copy->getItem(1)->getBottomBoundary(), 60.0f);
}

TEST_F(ListViewTest, JumpsAndScrollsPutTheItemOnTheViewPoint)
{
    // Six items 50 high, 10 apart: 350 points in a 100 point view, container from -250 to 0.
    ListView* list = makeList(Direction::VERTICAL, 6, Size(100, 50), 10);
    const Vec2 centre(0.5f, 0.5f);
    struct Case {
        ssize_t index;
        Vec2 ratio;
        Vec2 anchor;
        float y;
    };
    const Case cases[] = {
        {2, centre, centre, -155},         // item 2's centre (205) on the view's centre
        {1, Vec2(0, 1), Vec2(0, 1), -190}, // item 1's top (290) on the view's top
        {0, centre, centre, -250},         // would be -275: clamped at the top limit
        {5, Vec2(0, 1), Vec2(0, 0), 0},    // would be 100: clamped at the bottom limit
        {6, centre, centre, 0},            // no such item: the container stays
    };
    for (const Case& c : cases) {
        list->jumpToItem(c.index, c.ratio, c.anchor);
        EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y, c.y) << "jump to " << c.index;
    }

    list->jumpToTop();
    list->scrollToItem(3, centre, centre);
    advance(list, 0.5f);
    const float halfway = list->getInnerContainerPosition().y;
    EXPECT_GT(halfway, -250.0f);
    EXPECT_LT(halfway, -95.0f);
    advance(list, 0.6f);
    EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y, -95.0f);
    EXPECT_EQ(list->getCenterItemInCurrentView(), list->getItem(3));
}

TEST_F(ListViewTest, JumpsLayOutPendingItemsFirst)
{
    auto pending = []() {
        ListView* list = ListView::create();
        list->setContentSize(Size(100, 100));
        for (int i = 0; i < 4; ++i)
            list->pushBackCustomItem(makeItem(Size(100, 50)));
        return list;
    };
    ListView* list = pending();
    list->jumpToBottom();
    EXPECT_TRUE(sizeIs(list->getInnerContainerSize(), Size(100, 200)));
    EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y, 0.0f);
    EXPECT_EQ(list->getBottommostItemInCurrentView(), list->getItem(3));

    // Every jump lays out first, those across the list's direction too.
    const std::pair<const char*, std::function<void(ListView*)>> jumps[] = {
        {"top", [](ListView* l) { l->jumpToTop(); }},
        {"left", [](ListView* l) { l->jumpToLeft(); }},
        {"right", [](ListView* l) { l->jumpToRight(); }},
        {"top left", [](ListView* l) { l->jumpToTopLeft(); }},
        {"top right", [](ListView* l) { l->jumpToTopRight(); }},
        {"bottom left", [](ListView* l) { l->jumpToBottomLeft(); }},
        {"bottom right", [](ListView* l) { l->jumpToBottomRight(); }},
        {"percent vertical", [](ListView* l) { l->jumpToPercentVertical(50.0f); }},
        {"percent horizontal", [](ListView* l) { l->jumpToPercentHorizontal(50.0f); }},
        {"percent both", [](ListView* l) { l->jumpToPercentBothDirection(Vec2(50.0f, 50.0f)); }},
    };
    for (const auto& [name, jump] : jumps) {
        ListView* fresh = pending();
        jump(fresh);
        EXPECT_TRUE(sizeIs(fresh->getInnerContainerSize(), Size(100, 200))) << name;
    }
}

TEST_F(ListViewTest, MagneticCentreMayTakeTheEndItemsToTheCentre)
{
    // At the top the view's centre (300) is nearest item 0's centre (325): the snap needs the
    // container at -275, 25 points past the top limit, which only the widened boundary allows.
    struct Case {
        bool allowedOut;
        bool bounce;
        float y;
    };
    const Case cases[] = {{true, false, -275}, {true, true, -275}, {false, false, -250}};
    for (const Case& c : cases) {
        ListView* list = makeList(Direction::VERTICAL, 6, Size(100, 50), 10);
        list->setBounceEnabled(c.bounce);
        list->setMagneticAllowedOutOfBoundary(c.allowedOut);
        list->jumpToTop();
        list->setMagneticType(Magnetic::CENTER);
        advance(list, 3.0f);
        EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y, c.y)
            << "allowed " << c.allowedOut << ", bounce " << c.bounce;
    }
}

TEST_F(ListViewTest, JumpsStopWhereTheMagneticAnchorLetsTheEndItemsRest)
{
    // Six items 10 apart, the last 30 high and the others 50: item 0 spans 280 to 330 and item 5
    // 0 to 30 in the inner container, which rests between -230 and 0 without snapping. Each jump
    // asks for more than any limit: item 0's centre (305) on the view's bottom, -305, or item
    // 5's centre (15) on the view's top, 85.
    struct Case {
        Magnetic type;
        ssize_t index;
        float y;
    };
    const Case cases[] = {
        {Magnetic::CENTER, 0, -255},                         // item 0's centre on the view's centre
        {Magnetic::CENTER, 5, 35},                           // item 5's centre on the view's centre
        {Magnetic::TOP, 0, -230},    {Magnetic::TOP, 5, 70}, // item 5's top on the view's top
        {Magnetic::BOTTOM, 0, -280},                         // item 0's bottom on the view's bottom
        {Magnetic::BOTTOM, 5, 0},    {Magnetic::BOTH_END, 0, -230}, {Magnetic::NONE, 5, 0},
    };
    const Vec2 centre(0.5f, 0.5f);
    for (const Case& c : cases) {
        ListView* list = makeList(Direction::VERTICAL, 6, Size(100, 50), 10);
        list->getItem(5)->setContentSize(Size(100, 30));
        list->requestDoLayout();
        list->setMagneticAllowedOutOfBoundary(true);
        list->setMagneticType(c.type);
        list->jumpToItem(c.index, c.index == 0 ? Vec2(0.5f, 0) : Vec2(0.5f, 1), centre);
        EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y, c.y)
            << "type " << static_cast<int>(c.type) << ", item " << c.index;
    }
}

TEST_F(ListViewTest, AFlingEndsWithTheNearestItemOnTheAnchor)
{
    // Item i spans 300 - 60 i to 350 - 60 i in the inner container.
    struct Case {
        const char* what;
        Magnetic type;
        float startY;
        float moveY;
        float endY;
    };
    const Case cases[] = {
        // Up by 120 from the top: the bottom point would be at 130, item 3's bottom (120) lands on
        // the view's bottom.
        {"both ends, upwards", Magnetic::BOTH_END, -250, 120, -120},
        // Down by 120 from the bottom: the top point would be at 220, item 2's top (230) lands
        // on the view's top.
        {"both ends, downwards", Magnetic::BOTH_END, 0, -120, -130},
        // Centre point from 300 moved to 200: item 2's centre (205).
        {"centre", Magnetic::CENTER, -250, 100, -155},
        // No snapping: the move as given.
        {"none", Magnetic::NONE, -250, 100, -150},
    };
    for (const Case& c : cases) {
        FlingList* list = makeList<FlingList>(Direction::VERTICAL, 6, Size(100, 50), 10);
        list->setMagneticType(c.type);
        advance(list, 2.0f); // the snap at rest
        list->setInnerContainerPosition(Vec2(0, c.startY));
        list->startDecelerationScroll(Vec2(0, c.moveY), Vec2(0, 500));
        advance(list, 5.0f);
        EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y, c.endY) << c.what;
    }
}

// ---- [touches on a running list] ----------------------------------------------------------------

class ListViewTouchTest : public widgettest::RunningSceneTest {
protected:
    // The shared program states the layout tests make before their first test outlive single
    // tests here too.
    static void SetUpTestSuite()
    {
        struct SharedStates : layouttest::LayoutGLTest {
            static void make() { LayoutGLTest::SetUpTestSuite(); }
        };
        SharedStates::make();
    }

    void SetUp() override
    {
        widgettest::RunningSceneTest::SetUp();
        engine::Device::setDPI(160);
        // Three items 30 high on a 100 x 100 list at (100, 100); each holds a touchable button
        // filling it. Item i spans 170 - 30 i to 200 - 30 i on the screen.
        list = ListView::create();
        list->setPosition(Vec2(100, 100));
        list->setContentSize(Size(100, 100));
        for (int i = 0; i < 3; ++i) {
            Widget* item = makeItem(Size(100, 30));
            Widget* button = makeItem(Size(100, 30));
            button->setPosition(Vec2(50, 15));
            button->setTouchEnabled(true);
            item->addChild(button);
            list->pushBackCustomItem(item);
        }
        list->addEventListener([this](engine::Ref*, ListView::EventType e) { events.push_back(e); });
        scene->addChild(list);
        test::stepFrames(1);
    }

    void TearDown() override
    {
        engine::Device::setDPI(0);
        widgettest::RunningSceneTest::TearDown();
    }

    void tap(float y)
    {
        touch(Code::BEGAN, Vec2(150, y));
        touch(Code::ENDED, Vec2(150, y));
    }

    ListView* list = nullptr;
    std::vector<ListView::EventType> events;
};

TEST_F(ListViewTouchTest, ATapSelectsTheItemAndTheIndexFollowsInsertsAndRemovals)
{
    ASSERT_EQ(list->getCurSelectedIndex(), -1);
    tap(125);
    EXPECT_EQ(events, (std::vector<ListView::EventType>{ListView::EventType::ON_SELECTED_ITEM_START,
                                                        ListView::EventType::ON_SELECTED_ITEM_END}));
    ASSERT_EQ(list->getCurSelectedIndex(), 2);

    struct Step {
        const char* what;
        bool insert;
        ssize_t index;
        ssize_t selected;
    };
    const Step steps[] = {
        {"insert before", true, 0, 3},
        {"insert at the selection", true, 3, 4},
        {"insert after", true, 5, 4},
        {"remove before", false, 1, 3},
        {"remove after", false, 4, 3},
        {"remove the selection", false, 3, -1},
        {"insert with none selected", true, 0, -1},
    };
    for (const Step& s : steps) {
        if (s.insert)
            list->insertCustomItem(makeItem(Size(100, 30)), s.index);
        else
            list->removeItem(s.index);
        EXPECT_EQ(list->getCurSelectedIndex(), s.selected) << s.what;
    }

    // Items now: the two inserted last, then the first two buttons; the third from the top is
    // on the screen from 110 to 140.
    test::stepFrames(1);
    tap(125);
    EXPECT_EQ(list->getCurSelectedIndex(), 2);
    list->removeAllItems();
    EXPECT_EQ(list->getCurSelectedIndex(), -1);
}

TEST_F(ListViewTouchTest, AListenerThatTakesTheItemsAndTheListAwayEndsTheTouchSafely)
{
    // The list is held by the scene alone. Its listener takes the items and the list away while
    // the button's touch is still on its way up through the item and the inner container; the
    // touch ends with nothing more heard and nothing freed in use.
    const ssize_t before = scene->getChildrenCount();
    list->addEventListener([this](engine::Ref* sender, ListView::EventType e) {
        events.push_back(e);
        auto* view = static_cast<ListView*>(sender);
        view->removeAllItems();
        view->removeFromParent();
    });
    list = nullptr;
    tap(185);
    EXPECT_EQ(events, std::vector<ListView::EventType>{ListView::EventType::ON_SELECTED_ITEM_START});
    EXPECT_EQ(scene->getChildrenCount(), before - 1);
    test::stepFrames(1);
}

TEST_F(ListViewTouchTest, ADragThatScrollsEndsWithoutTheEndEvent)
{
    // Longer content, so that the drag moves it.
    for (int i = 0; i < 3; ++i)
        list->pushBackCustomItem(makeItem(Size(100, 30)));
    list->doLayout();
    touch(Code::BEGAN, Vec2(150, 155));
    touch(Code::MOVED, Vec2(150, 175));
    touch(Code::ENDED, Vec2(150, 175));
    EXPECT_EQ(events, std::vector<ListView::EventType>{ListView::EventType::ON_SELECTED_ITEM_START});
    EXPECT_EQ(list->getCurSelectedIndex(), 1);
}

} // namespace

namespace {

// A list of buttons in the container of a tab: the containers and the list's inner container
// are protected children, so the buttons are three levels of them below the scene.
class ListInTabTest : public ListViewTouchTest {
protected:
    static void SetUpTestSuite()
    {
        ListViewTouchTest::SetUpTestSuite();
        // The first tab header makes what every later one shares.
        engine::ui::TabHeader::create();
    }
};

TEST_F(ListInTabTest, ATapOnAButtonInAListInATabClicksItAndSelectsTheItem)
{
    list->removeFromParent();
    engine::ui::TabControl* control = engine::ui::TabControl::create();
    control->setPosition(Vec2(40, 20));
    control->insertTab(0, engine::ui::TabHeader::create(), engine::ui::Layout::create());
    ListView* tabbed = ListView::create();
    tabbed->setContentSize(Size(100, 100));
    std::vector<int> clicks;
    for (int i = 0; i < 3; ++i) {
        Widget* item = makeItem(Size(100, 30));
        auto* button = engine::ui::Button::create();
        button->ignoreContentAdaptWithSize(false);
        button->setContentSize(Size(100, 30));
        button->setPosition(Vec2(50, 15));
        button->addClickEventListener([&clicks, i](engine::Ref*) { clicks.push_back(i); });
        item->addChild(button);
        tabbed->pushBackCustomItem(item);
    }
    tabbed->addEventListener([this](engine::Ref*, ListView::EventType e) { events.push_back(e); });
    control->getTabContainer(0)->addChild(tabbed);
    scene->addChild(control);
    test::stepFrames(1);

    Widget* second = tabbed->getItem(1);
    const Vec2 centre = second->convertToWorldSpace(Vec2(50, 15));
    touch(Code::BEGAN, centre);
    touch(Code::ENDED, centre);
    EXPECT_EQ(clicks, std::vector<int>{1});
    EXPECT_EQ(events, (std::vector<ListView::EventType>{ListView::EventType::ON_SELECTED_ITEM_START,
                                                        ListView::EventType::ON_SELECTED_ITEM_END}));
    EXPECT_EQ(tabbed->getCurSelectedIndex(), 1);
}

} // namespace
