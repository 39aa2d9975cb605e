// The page view: pages the size of the view, the indicator's dots and marker and where they sit,
// jumps and scrolls to a page and the PAGE_TURNING they report; page turns from drags injected
// on a clock the test steps (a flick of 600 points per second turns, a release at 400 snaps to
// the nearest page, the ends stay put, a flick before the first movement turns from the centre
// page); and the indicator drawn over the pages.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "TestSupport.h"
#include "WidgetTestSupport.h"
#include "foundation/base/ObjectFactory.h"
#include "platform/Device.h"
#include "platform/linux/GLViewImpl.h"
#include "scene/Sprite.h"
#include "widgets/Layout.h"
#include "widgets/LayoutTestSupport.h"
#include "widgets/PageView.h"
#include "widgets/PageViewIndicator.h"

namespace {

using engine::Color3B;
using engine::Size;
using engine::Vec2;
using engine::ui::Layout;
using engine::ui::PageView;
using engine::ui::PageViewIndicator;
using engine::ui::ScrollView;
using engine::ui::Widget;
using layouttest::advance;
using widgettest::sizeIs;
using Direction = ScrollView::Direction;

Widget* makePage()
{
    Widget* page = Widget::create();
    page->setContentSize(Size(10, 10));
    return page;
}

// A page view of `size` holding `count` pages, laid out.
PageView* makePages(int count, const Size& size = Size(100, 100))
{
    PageView* view = PageView::create();
    view->setContentSize(size);
    for (int i = 0; i < count; ++i)
        view->addPage(makePage());
    view->doLayout();
    return view;
}

std::vector<Vec2> dotPositions(const PageView* view)
{
    std::vector<Vec2> positions;
    for (engine::Sprite* dot : view->getIndicator()->getIndexNodes())
        positions.push_back(dot->getPosition());
    return positions;
}

// A page view's auto-scroll ends once its eased progress is within 0.001 of the end: a page
// 100 points away is then within 0.1 point of its place.
constexpr float kEndTolerance = 0.1f;

using PageViewTest = layouttest::LayoutGLTest;

TEST_F(PageViewTest, ANewViewTurnsHorizontallyAndTheIndicatorStartsWithItsDefaults)
{
    PageView* view = makePages(0);
    EXPECT_EQ(view->getDescription(), "PageView");
    EXPECT_EQ(view->getDirection(), Direction::HORIZONTAL);
    EXPECT_EQ(view->getMagneticType(), PageView::MagneticType::CENTER);
    EXPECT_FALSE(view->isScrollBarEnabled());
    EXPECT_EQ(view->getCurrentPageIndex(), -1);

    // Without an indicator the setters change nothing, not even the stored fraction.
    EXPECT_FALSE(view->getIndicatorEnabled());
    view->setIndicatorPosition(Vec2(30, 40));
    view->setIndicatorSpaceBetweenIndexNodes(5);
    view->setIndicatorSelectedIndexColor(Color3B::RED);
    EXPECT_EQ(view->getIndicatorPositionAsAnchorPoint(), Vec2(0.5f, 0.1f));
    EXPECT_EQ(view->getIndicatorPosition(), Vec2(50, 10));
    EXPECT_EQ(view->getIndicatorSpaceBetweenIndexNodes(), 23.0f);
    EXPECT_EQ(view->getIndicatorSelectedIndexColor(), Color3B(100, 100, 255));

    const ssize_t children = view->getProtectedChildren().size();
    view->setIndicatorEnabled(true);
    view->setIndicatorEnabled(true);
    ASSERT_TRUE(view->getIndicatorEnabled());
    EXPECT_EQ(static_cast<ssize_t>(view->getProtectedChildren().size()), children + 1) << "one indicator";
    EXPECT_EQ(view->getIndicator()->getLocalZOrder(), 10000);
    EXPECT_EQ(view->getIndicatorPosition(), Vec2(50, 10));
    EXPECT_EQ(view->getIndicatorSpaceBetweenIndexNodes(), 23.0f);
    EXPECT_EQ(view->getIndicatorSelectedIndexColor(), Color3B(100, 100, 255));
    EXPECT_FALSE(view->getIndicator()->getCurrentIndexNode()->isVisible()) << "no pages, no marker";

    // Pages added later: once laid out, the marker sits on the dot of the page in the centre.
    for (int i = 0; i < 3; ++i)
        view->addPage(makePage());
    view->doLayout();
    ASSERT_EQ(view->getIndicator()->getIndexNodes().size(), 3u);
    EXPECT_EQ(view->getIndicator()->getCurrentIndexNode()->getPosition(),
              view->getIndicator()->getIndexNodes().at(0)->getPosition());
    view->removeAllPages();
    view->doLayout();

    view->setIndicatorEnabled(false);
    view->setIndicatorEnabled(false);
    EXPECT_FALSE(view->getIndicatorEnabled());
    EXPECT_EQ(static_cast<ssize_t>(view->getProtectedChildren().size()), children);
}

TEST_F(PageViewTest, DotsAreCentredOnTheIndicatorAndFollowThePages)
{
    PageView* view = makePages(3);
    view->setIndicatorEnabled(true);
    PageViewIndicator* indicator = view->getIndicator();
    EXPECT_EQ(dotPositions(view).size(), 3u) << "the pages there when it is enabled";

    // Laid out again for the direction: 32-point dots 23 apart, top to bottom when vertical.
    struct Case {
        Direction direction;
        Vec2 fraction;
        std::vector<Vec2> dots;
    };
    const Case cases[] = {
        {Direction::VERTICAL, Vec2(0.1f, 0.5f), {{16, 55}, {16, 0}, {16, -55}}},
        {Direction::HORIZONTAL, Vec2(0.5f, 0.1f), {{-55, 16}, {0, 16}, {55, 16}}},
    };
    for (const Case& c : cases) {
        view->setDirection(c.direction);
        EXPECT_EQ(view->getIndicatorPositionAsAnchorPoint(), c.fraction);
        EXPECT_EQ(indicator->getPosition(), Vec2(100 * c.fraction.x, 100 * c.fraction.y));
        EXPECT_EQ(dotPositions(view), c.dots) << static_cast<int>(c.direction);
    }
    EXPECT_TRUE(sizeIs(indicator->getIndexNodes().front()->getContentSize(), Size(32, 32)));

    view->setIndicatorSpaceBetweenIndexNodes(8);
    EXPECT_EQ(dotPositions(view), (std::vector<Vec2>{{-40, 16}, {0, 16}, {40, 16}}));
    view->setIndicatorSpaceBetweenIndexNodes(23);

    // The marker follows every movement, not only the end of a turn.
    view->setCurrentPageIndex(2);
    EXPECT_EQ(view->getCurrentPageIndex(), 2);
    EXPECT_EQ(indicator->getCurrentIndexNode()->getPosition(), Vec2(55, 16));
    indicator->indicate(7);
    EXPECT_EQ(indicator->getCurrentIndexNode()->getPosition(), Vec2(55, 16)) << "outside the dots";

    view->addPage(makePage());
    EXPECT_EQ(indicator->getPageCount(), 4) << "at once, before the layout";
    view->addChild(makePage(), 0, 7);
    EXPECT_EQ(indicator->getPageCount(), 5) << "a child added with a tag is a page too";
    view->removePageAtIndex(0);
    view->removePage(view->getItem(0));
    view->removePage(view->getItem(0));
    EXPECT_EQ(dotPositions(view), (std::vector<Vec2>{{-27.5f, 16}, {27.5f, 16}}));
    EXPECT_TRUE(indicator->getCurrentIndexNode()->isVisible());
    view->removeAllPages();
    EXPECT_EQ(indicator->getPageCount(), 0);
    EXPECT_FALSE(indicator->getCurrentIndexNode()->isVisible());
}

TEST_F(PageViewTest, IndicatorPlacesFollowTheSizeAndStayFinite)
{
    PageView* view = makePages(1, Size(200, 100));
    view->setIndicatorEnabled(true);
    view->setIndicatorPosition(Vec2(50, 20));
    EXPECT_EQ(view->getIndicatorPositionAsAnchorPoint(), Vec2(0.25f, 0.2f));
    view->setContentSize(Size(400, 50));
    EXPECT_EQ(view->getIndicatorPosition(), Vec2(100, 10)) << "the fraction of the new size";
    view->setIndicatorPositionAsAnchorPoint(Vec2(1, 1));
    EXPECT_EQ(view->getIndicatorPosition(), Vec2(400, 50));

    // A view without a size keeps the fraction it had instead of dividing by zero.
    view->setContentSize(Size(0, 50));
    view->setIndicatorPosition(Vec2(30, 25));
    const Vec2 fraction = view->getIndicatorPositionAsAnchorPoint();
    EXPECT_TRUE(std::isfinite(fraction.x) && std::isfinite(fraction.y));
    EXPECT_EQ(fraction, Vec2(1, 0.5f));
    EXPECT_EQ(view->getIndicatorPosition(), Vec2(30, 25));
}

TEST_F(PageViewTest, PagesTakeTheViewsSizeAndReportEveryEndOfAnAutoScroll)
{
    PageView* view = makePages(3);
    for (Widget* page : view->getItems())
        EXPECT_TRUE(sizeIs(page->getContentSize(), Size(100, 100)));
    EXPECT_TRUE(sizeIs(view->getInnerContainerSize(), Size(300, 100)));
    EXPECT_EQ(view->getCurrentPageIndex(), -1) << "no movement yet";

    int turning = 0;
    std::vector<ScrollView::EventType> scrollEvents;
    view->ScrollView::addEventListener(
        [&scrollEvents](engine::Ref*, ScrollView::EventType e) { scrollEvents.push_back(e); });
    view->addEventListener([&turning, view](engine::Ref* sender, PageView::EventType e) {
        EXPECT_EQ(sender, view);
        EXPECT_EQ(e, PageView::EventType::PAGE_TURNING);
        ++turning;
    });

    view->setCurrentPageIndex(1);
    EXPECT_EQ(view->getInnerContainerPosition(), Vec2(-100, 0));
    EXPECT_EQ(view->getCurrentPageIndex(), 1);
    EXPECT_EQ(turning, 0) << "a jump is no turn";

    view->scrollToPage(2);
    advance(view, 0.5f);
    EXPECT_EQ(view->getCurrentPageIndex(), 2) << "past the middle already";
    EXPECT_EQ(turning, 0);
    advance(view, 0.51f);
    EXPECT_NEAR(view->getInnerContainerPosition().x, -200.0f, kEndTolerance);
    EXPECT_EQ(turning, 1);

    // Scrolling to the page already shown ends at once, and still reports.
    view->scrollToItem(2);
    advance(view, 1.01f);
    EXPECT_EQ(turning, 2);
    EXPECT_TRUE(scrollEvents.empty()) << "the page callback replaced the scroll callback";

    // Vertical pages stack top to bottom.
    view->setDirection(Direction::VERTICAL);
    view->requestDoLayout();
    view->doLayout();
    view->setCurrentPageIndex(0);
    EXPECT_TRUE(sizeIs(view->getInnerContainerSize(), Size(100, 300)));
    EXPECT_EQ(view->getInnerContainerPosition(), Vec2(0, -200));
}

TEST_F(PageViewTest, ClonesKeepTheCallbackButNotTheIndicator)
{
    PageView* view = makePages(2);
    int turning = 0;
    view->addEventListener([&turning](engine::Ref*, PageView::EventType) { ++turning; });
    view->setIndicatorEnabled(true);
    auto* copy = dynamic_cast<PageView*>(view->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getItems().size(), 2u);
    EXPECT_FALSE(copy->getIndicatorEnabled());
    copy->doLayout();
    copy->scrollToPage(1);
    advance(copy, 1.01f);
    EXPECT_EQ(turning, 1);

    auto* made = dynamic_cast<PageView*>(engine::ObjectFactory::getInstance()->createObject("PageView"));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getDirection(), Direction::HORIZONTAL);
}

// ---- [drags on a running view] ------------------------------------------------------------------

// A 100 x 100 view of three pages at (100, 100); touches go through the GL view on a clock the test
// steps, with an orthographic camera so that points map without rounding.
class PageViewTouchTest : public widgettest::RunningSceneTest {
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
        _projection = engine::Director::getInstance()->getProjection();
        engine::Director::getInstance()->setProjection(engine::Director::Projection::_2D);
        widgettest::RunningSceneTest::SetUp();
        engine::Device::setDPI(160);
        ScrollView::setTouchClock([this]() { return _now; });
        view = makePages(3);
        view->setPosition(Vec2(100, 100));
        view->addEventListener([this](engine::Ref*, PageView::EventType) { ++turning; });
        scene->addChild(view);
        test::stepFrames(1);
    }

    void TearDown() override
    {
        ScrollView::setTouchClock(nullptr);
        engine::Device::setDPI(0);
        widgettest::RunningSceneTest::TearDown();
        director()->setProjection(_projection);
    }

    // A touch phase at a point of the design area (y up), `ms` milliseconds after the last one.
    void touchAt(int phase, const Vec2& at, int64_t ms)
    {
        _now += ms;
        const int32_t id = 5;
        float x = at.x;
        float y = test::kGLViewHeight - at.y;
        if (phase == 0)
            test::glView()->handleTouchesBegin(1, &id, &x, &y);
        else if (phase == 1)
            test::glView()->handleTouchesMove(1, &id, &x, &y);
        else
            test::glView()->handleTouchesEnd(1, &id, &x, &y);
    }

    PageView* view = nullptr;
    int turning = 0;
    int64_t _now = 1000000;
    engine::Director::Projection _projection = engine::Director::Projection::_3D;
};

TEST_F(PageViewTouchTest, FastReleasesTurnAndSlowOnesSnapToTheNearestPage)
{
    struct Move {
        float dx;
        int64_t ms;
    };
    struct Case {
        const char* what;
        ssize_t startPage;
        std::vector<Move> moves; // then a release where the finger is, at once
        ssize_t endPage;
    };
    const std::vector<Move> flickLeft = {{-6, 10}, {-6, 10}, {-6, 10}}; // 600 points per second
    const std::vector<Move> flickRight = {{6, 10}, {6, 10}, {6, 10}};
    const Case cases[] = {
        {"a flick of 600 turns to the next page", 0, flickLeft, 1},
        {"a flick of 600 turns to the previous page", 1, flickRight, 0},
        {"a flick on the last page stays there", 2, flickLeft, 2},
        {"a flick on the first page stays there", 0, flickRight, 0},
        // 72 points, the last 16 in 40 ms: page 1 is nearer.
        {"a slow release past the middle snaps on",
         0,
         {{-56, 400}, {-4, 10}, {-4, 10}, {-4, 10}, {-4, 10}},
         1},
        {"a slow release before the middle snaps back",
         0,
         {{-4, 10}, {-4, 10}, {-4, 10}, {-4, 10}, {-4, 10}},
         0},
        // 88 points: page 1 is already the current one, and the flick heads on to its centre.
        {"a flick towards the current page ends on it", 0, {{-70, 400}, {-6, 10}, {-6, 10}, {-6, 10}}, 1},
    };
    for (const Case& c : cases) {
        view->setCurrentPageIndex(c.startPage);
        turning = 0;
        // The finger stays inside the view, which is 100 to 200 across.
        Vec2 finger(c.moves.front().dx < 0 ? 190 : 110, 150);
        touchAt(0, finger, 1000);
        for (const Move& m : c.moves) {
            finger.x += m.dx;
            touchAt(1, finger, m.ms);
        }
        touchAt(2, finger, 0);
        EXPECT_EQ(view->getCurrentPageIndex(), c.endPage) << c.what << ", on the release";
        advance(view, 1.01f);
        EXPECT_EQ(view->getCurrentPageIndex(), c.endPage) << c.what;
        EXPECT_NEAR(view->getInnerContainerPosition().x, -100.0f * static_cast<float>(c.endPage),
                    kEndTolerance)
            << c.what;
        EXPECT_EQ(turning, 1) << c.what;
    }
}

TEST_F(PageViewTouchTest, AFlickBeforeAnyMovementTurnsFromTheCentrePage)
{
    // A touchable child on each page keeps the touch to itself, so nothing has moved the pages
    // when the release's one sample flicks (or not) from the finger's way since it went down;
    // without the scroll view's own fling, only the page view's answer moves them. The points
    // map exactly here: 25 points in 50 ms is 500 points per second to the last bit.
    struct Case {
        const char* what;
        ssize_t current; // the page made current first, or -1
        bool removeLast; // then the last page taken away: the kept index is past the end
        float offset;    // then the pages moved right of their place without a new current page
        float releaseX;  // from 190 on the screen
        int64_t ms;
        ssize_t endPage;
    };
    const Case cases[] = {
        {"600 points per second turns", -1, false, 0, 184, 10, 1},
        {"500 points per second, the turn speed itself, turns", -1, false, 0, 165, 50, 1},
        {"420 points per second snaps back", -1, false, 0, 137.5f, 125, 0},
        {"the current page taken away: the centre page's turn", 2, true, 0, 184, 10, 1},
        {"a hair right of the current page: back to it", 1, false, 0.0001f, 184, 10, 1},
    };
    for (const Case& c : cases) {
        scene->removeChild(view);
        view = makePages(3);
        view->setPosition(Vec2(100, 100));
        view->addEventListener([this](engine::Ref*, PageView::EventType) { ++turning; });
        view->setInertiaScrollEnabled(false);
        for (Widget* page : view->getItems()) {
            Widget* button = Widget::create();
            button->ignoreContentAdaptWithSize(false);
            button->setContentSize(Size(100, 100));
            button->setAnchorPoint(Vec2::ZERO);
            button->setTouchEnabled(true);
            page->addChild(button);
        }
        scene->addChild(view);
        if (c.current >= 0)
            view->setCurrentPageIndex(c.current);
        if (c.removeLast)
            view->removePageAtIndex(2);
        if (c.offset != 0.0f)
            view->setInnerContainerPosition(view->getInnerContainerPosition() + Vec2(c.offset, 0));
        test::stepFrames(1);
        ASSERT_EQ(view->getCurrentPageIndex(), c.current) << c.what;
        turning = 0;

        touchAt(0, {190, 150}, 1000);
        touchAt(2, {c.releaseX, 150}, c.ms);
        advance(view, 1.01f);
        EXPECT_EQ(view->getCurrentPageIndex(), c.endPage) << c.what;
        EXPECT_NEAR(view->getInnerContainerPosition().x, -100.0f * static_cast<float>(c.endPage),
                    kEndTolerance)
            << c.what;
        EXPECT_EQ(turning, 1) << c.what;
    }
}

// ---- [pixels] -----------------------------------------------------------------------------------

TEST_F(PageViewTest, TheMarkerIsDrawnOverTheDotOfTheCurrentPage)
{
    // Pages 200 x 100 at (100, 100): the indicator's centre is at (200, 110), its dots' centres at
    // x = 145, 200, 255 and y = 126.
    PageView* view = PageView::create();
    view->setPosition(Vec2(100, 100));
    view->setContentSize(Size(200, 100));
    const Color3B colours[] = {Color3B::RED, Color3B::GREEN, Color3B(0, 0, 255)};
    for (const Color3B& colour : colours) {
        Layout* page = Layout::create();
        page->setBackGroundColorType(Layout::BackGroundColorType::SOLID);
        page->setBackGroundColor(colour);
        view->addPage(page);
    }
    view->setIndicatorEnabled(true);
    view->setCurrentPageIndex(1);
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(view);
    std::vector<test::Pixel> seen;
    test::showForOneFrame(scene, [&seen]() {
        for (const Vec2& p : {Vec2(200, 126), Vec2(145, 126), Vec2(255, 126), Vec2(150, 170), Vec2(250, 104)})
            seen.push_back(test::readPixel(static_cast<int>(p.x), static_cast<int>(p.y)));
    });
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_TRUE(spritetest::pixelNear(seen[0], {100, 100, 255, 255})) << "the marker";
    EXPECT_TRUE(spritetest::pixelNear(seen[1], {255, 255, 255, 255})) << "a dot";
    EXPECT_TRUE(spritetest::pixelNear(seen[2], {255, 255, 255, 255})) << "a dot";
    EXPECT_TRUE(spritetest::pixelNear(seen[3], {0, 255, 0, 255})) << "page 1";
    EXPECT_TRUE(spritetest::pixelNear(seen[4], {0, 255, 0, 255})) << "page 1 below the dots";
}

} // namespace
