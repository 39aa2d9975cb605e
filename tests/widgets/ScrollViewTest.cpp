// The scroll view's motion without touches: a view sized over taller content shows its top,
// jumps and scrolls to percents and edges raise one CONTAINER_MOVED per move, auto-scrolls ease
// out (96.9 % after half their time), stop at the edge without bounce, bounce back exactly to the
// limit in one second with bounce, and brake from where they start when they start out of
// boundary; and the scroll bar's length, place and fade.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "foundation/base/AutoreleasePool.h"
#include "foundation/base/ObjectFactory.h"
#include "scene/Sprite.h"
#include "widgets/LayoutTestSupport.h"
#include "widgets/ScrollView.h"
#include "widgets/ScrollViewBar.h"

namespace {

using engine::Size;
using engine::Vec2;
using engine::ui::ScrollView;
using engine::ui::ScrollViewBar;
using Event = ScrollView::EventType;
using Direction = ScrollView::Direction;

// Builds scroll views with no parent scene and moves them by direct calls, so time passes only
// when a test calls update() with a chosen step. Each view made by makeView() reports its events
// to one vector in the fixture, and the tests read the container's position and that vector after
// each step. Container positions run from view size minus content size up to 0 on both axes, and
// the expected numbers follow from that range. The bar tests create a ScrollViewBar of their own
// over such a view and call its scroll, touch and update methods by hand.
class ScrollViewTest : public layouttest::LayoutGLTest {
protected:
    // A view of `view` over content of `inner`, recording its events.
    ScrollView* makeView(const Size& view, const Size& inner, Direction direction = Direction::VERTICAL)
    {
        ScrollView* v = ScrollView::create();
        v->setDirection(direction);
        v->setContentSize(view);
        v->setInnerContainerSize(inner);
        // The listener goes on last, so moves made while the view is being sized are not recorded.
        // The clear that follows drops what an earlier view of the same test left in the shared
        // vector, which lets a test index events from 0 for its newest view.
        v->addEventListener([this](engine::Ref*, Event e) { events.push_back(e); });
        events.clear();
        return v;
    }

    int count(Event e) const { return static_cast<int>(std::count(events.begin(), events.end(), e)); }

    std::vector<Event> events;
};

TEST_F(ScrollViewTest, JumpsMoveTheContainerOnceEach)
{
    ScrollView* v = makeView(Size(100, 100), Size(100, 300));
    // With 300 points of content in a 100 point view, y runs from 100 - 300 = -200 (top) to 0
    // (bottom).
    EXPECT_EQ(v->getInnerContainerPosition(), Vec2(0, -200)) << "the top of the content shows";

    struct Case {
        const char* what;
        void (*jump)(ScrollView*);
        Vec2 expected;
    };
    // Vertical percents count down from the top: y = -200 + 200 * percent / 100, so 50 gives -100.
    // The order matters: each jump has to leave the place the one before it reached, since a jump
    // that moves nothing raises no event and would fail the check for exactly one.
    const Case cases[] = {
        {"percent 100 shows the bottom", [](ScrollView* s) { s->jumpToPercentVertical(100); }, {0, 0}},
        {"percent 0 shows the top", [](ScrollView* s) { s->jumpToPercentVertical(0); }, {0, -200}},
        {"bottom", [](ScrollView* s) { s->jumpToBottom(); }, {0, 0}},
        {"top", [](ScrollView* s) { s->jumpToTop(); }, {0, -200}},
        {"percent 50", [](ScrollView* s) { s->jumpToPercentVertical(50); }, {0, -100}},
    };
    for (const Case& c : cases) {
        events.clear();
        c.jump(v);
        EXPECT_EQ(v->getInnerContainerPosition(), c.expected) << c.what;
        EXPECT_EQ(events, std::vector<Event>{Event::CONTAINER_MOVED}) << c.what;
    }

    events.clear();
    // Sets the position the container already has, which must stay silent.
    v->setInnerContainerPosition(v->getInnerContainerPosition());
    EXPECT_TRUE(events.empty()) << "no move, no event";
    // Corner and both-direction jumps need BOTH.
    v->jumpToTopLeft();
    v->jumpToPercentBothDirection(Vec2(0, 0));
    EXPECT_TRUE(events.empty());
    // Asks for 50 x 50 inside a 100 x 100 view; the size is raised to the view's on both axes.
    v->setInnerContainerSize(Size(50, 50));
    EXPECT_TRUE(v->getInnerContainerSize().equals(Size(100, 100))) << "never smaller than the view";
}

TEST_F(ScrollViewTest, HorizontalAndCornerJumpsAndScrolls)
{
    // Here x runs from -200 (right) to 0 (left) and y from -100 (top) to 0 (bottom). Horizontal
    // percents count from the left, so 25 gives x = -50.
    ScrollView* v = makeView(Size(100, 100), Size(300, 200), Direction::BOTH);
    const struct {
        void (*jump)(ScrollView*);
        Vec2 expected;
    } cases[] = {
        {[](ScrollView* s) { s->jumpToRight(); }, {-200, -100}},
        {[](ScrollView* s) { s->jumpToBottomLeft(); }, {0, 0}},
        {[](ScrollView* s) { s->jumpToTopRight(); }, {-200, -100}},
        {[](ScrollView* s) { s->jumpToBottomRight(); }, {-200, 0}},
        {[](ScrollView* s) { s->jumpToTopLeft(); }, {0, -100}},
        {[](ScrollView* s) { s->jumpToPercentHorizontal(25); }, {-50, -100}},
        {[](ScrollView* s) { s->jumpToPercentBothDirection(Vec2(100, 100)); }, {-200, 0}},
    };
    // The cases run on one view without a reset. Those that move a single axis rely on the place
    // before them: jumpToRight() keeps the starting y of -100, and the 25 percent jump keeps the y
    // that jumpToTopLeft() set.
    for (const auto& c : cases) {
        c.jump(v);
        EXPECT_EQ(v->getInnerContainerPosition(), c.expected);
    }

    // Timed scrolls from the middle, (-100, -50), end on their edge or corner.
    const struct {
        const char* name;
        void (*scroll)(ScrollView*);
        Vec2 expected;
    } scrolls[] = {
        {"left", [](ScrollView* s) { s->scrollToLeft(0.5f, false); }, {0, -50}},
        {"right", [](ScrollView* s) { s->scrollToRight(0.5f, false); }, {-200, -50}},
        {"top", [](ScrollView* s) { s->scrollToTop(0.5f, false); }, {-100, -100}},
        {"bottom", [](ScrollView* s) { s->scrollToBottom(0.5f, false); }, {-100, 0}},
        {"top left", [](ScrollView* s) { s->scrollToTopLeft(0.5f, false); }, {0, -100}},
        {"top right", [](ScrollView* s) { s->scrollToTopRight(0.5f, false); }, {-200, -100}},
        {"bottom left", [](ScrollView* s) { s->scrollToBottomLeft(0.5f, false); }, {0, 0}},
        {"bottom right", [](ScrollView* s) { s->scrollToBottomRight(0.5f, false); }, {-200, 0}},
    };
    for (const auto& c : scrolls) {
        // Goes back to the middle before each scroll, so that an edge scroll shows it leaves the
        // other axis at its middle value and no scroll starts at its own goal.
        v->jumpToPercentBothDirection(Vec2(50, 50));
        ASSERT_EQ(v->getInnerContainerPosition(), Vec2(-100, -50));
        c.scroll(v);
        // One step as long as the whole scroll has to land on the goal exactly, with no further
        // frame.
        v->update(0.5f);
        EXPECT_EQ(v->getInnerContainerPosition(), c.expected) << c.name;
    }
}

TEST_F(ScrollViewTest, AutoScrollsEaseOutAndStopAtTheEdge)
{
    ScrollView* v = makeView(Size(100, 100), Size(100, 300));
    v->scrollToPercentVertical(100, 1.0f, true);
    v->update(0.5f);
    // The curve is 1 - (1 - t)^5. At t = 0.5 that is 1 - 0.03125 = 0.96875, so 193.75 of the 200
    // points are done and y is -6.25.
    EXPECT_NEAR(v->getInnerContainerPosition().y, -200 + 200 * (1 - std::pow(0.5f, 5.0f)), 1e-3) << "96.9 %";
    v->update(0.5f);
    EXPECT_EQ(v->getInnerContainerPosition(), Vec2(0, 0));
    EXPECT_EQ(count(Event::AUTOSCROLL_ENDED), 1);

    // Without bounce a scroll past the edge stops there, on the frame that would pass it.
    v->jumpToTop();
    events.clear();
    // 150 percent aims at y = -200 + 300 = 100, which is 100 points past the bottom limit. The
    // limit lies at two thirds of the motion, and the curve gets there after about a fifth of the
    // second, near frame 12.
    v->scrollToPercentVertical(150, 1.0f, true);
    int frames = 0;
    // The cap of 120 frames ends the loop if the event never comes, so a failure shows up as a
    // failed check instead of a hang.
    while (count(Event::AUTOSCROLL_ENDED) == 0 && frames < 120) {
        v->update(1.0f / 60.0f);
        ++frames;
        EXPECT_LE(v->getInnerContainerPosition().y, 0.0f);
    }
    // Fewer than 60 frames proves the scroll was cut short at the edge; one that ran its full
    // second would need about 60.
    EXPECT_LT(frames, 60);
    EXPECT_EQ(v->getInnerContainerPosition(), Vec2(0, 0));

    // A timed scroll to the top, from the bottom, ends there.
    v->jumpToBottom();
    events.clear();
    v->scrollToTop(0.5f, false);
    v->update(0.5f);
    EXPECT_EQ(v->getInnerContainerPosition(), Vec2(0, -200));
    v->jumpToBottom();

    // A scroll across the direction runs for its time without moving.
    events.clear();
    v->scrollToTopLeft(1.0f, false);
    v->update(1.0f);
    EXPECT_TRUE(events.empty()) << "corners need BOTH";
    v->scrollToLeft(0.5f, false);
    v->update(0.25f);
    EXPECT_EQ(count(Event::AUTOSCROLL_ENDED), 0);
    v->update(0.25f);
    EXPECT_EQ(count(Event::AUTOSCROLL_ENDED), 1);
    EXPECT_EQ(v->getInnerContainerPosition(), Vec2(0, 0));
}

TEST_F(ScrollViewTest, BounceBackEndsExactlyAtTheLimit)
{
    ScrollView* v = makeView(Size(100, 100), Size(100, 300));
    v->setBounceEnabled(true);
    // With bounce enabled the jump may leave the range: -15 percent is 30 points beyond the top, y
    // = -230.
    v->jumpToPercentVertical(-15);
    EXPECT_EQ(v->getInnerContainerPosition(), Vec2(0, -230));
    EXPECT_EQ(events, (std::vector<Event>{Event::BOUNCE_TOP, Event::CONTAINER_MOVED}));
    float elapsed = 0;
    while (elapsed < 1.0f) {
        v->update(1.0f / 60.0f);
        elapsed += 1.0f / 60.0f;
    }
    // Adding 1/60 in floats may bring the sum to 1 a frame early or late, so one more step makes
    // sure the full second of the bounce has passed.
    v->update(1.0f / 60.0f);
    EXPECT_EQ(v->getInnerContainerPosition(), Vec2(0, -200));
    EXPECT_EQ(count(Event::AUTOSCROLL_ENDED), 1);
    // The jump raised one of these; the others come from frames of the way back that are still out
    // of boundary.
    EXPECT_GT(count(Event::BOUNCE_TOP), 2);
    // The end of the auto-scroll is therefore reported before the last move, not after it.
    EXPECT_EQ(events.back(), Event::CONTAINER_MOVED);

    // Out on the right: the bounce event comes before the move.
    ScrollView* h = makeView(Size(100, 100), Size(300, 100), Direction::HORIZONTAL);
    h->setBounceEnabled(true);
    h->jumpToPercentHorizontal(115);
    // Stops the test here if events are missing, because the next lines index the vector.
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[0], Event::BOUNCE_RIGHT);
    EXPECT_EQ(events[1], Event::CONTAINER_MOVED);
}

TEST_F(ScrollViewTest, AScrollStartingOutOfBoundaryBrakesWhereItStarts)
{
    ScrollView* v = makeView(Size(100, 100), Size(100, 300));
    v->setBounceEnabled(true);
    v->jumpToPercentVertical(-15);
    // Further out at the top: braking from the start, at the container's place.
    v->scrollToPercentVertical(-30, 1.0f, false);
    // The goal is -30 percent, y = -260, so the whole motion is 30 points from -230. The first
    // frame is expected to make 30 / 3 * 0.05 = 0.5 of them, giving -230.5.
    v->update(1.0f / 60.0f);
    // A third of the time passes at once while braking; a twentieth of that motion is made.
    EXPECT_NEAR(v->getInnerContainerPosition().y, -230 - 30.0f / 3 * 0.05f, 1e-3);
    // 300 frames are 5 seconds, ample for the braked scroll and the one second bounce back that
    // follows it.
    for (int i = 0; i < 300; ++i)
        v->update(1.0f / 60.0f);
    EXPECT_EQ(v->getInnerContainerPosition(), Vec2(0, -200)) << "and comes back";
}

TEST_F(ScrollViewTest, ScrollBarsFollowTheDirectionAndAnswerDefaultsWithoutOne)
{
    ScrollView* v = makeView(Size(100, 100), Size(100, 300));
    // A new bar has the default slate colour.
    EXPECT_EQ(v->getScrollBarColor(), engine::Color3B(52, 65, 87));
    v->setDirection(Direction::NONE);
    v->setScrollBarWidth(6);
    EXPECT_FLOAT_EQ(v->getScrollBarWidth(), 6);
    EXPECT_EQ(v->getScrollBarPositionFromCornerForHorizontal(), Vec2(20, 20)) << "NONE has both bars";
    // The setter without an axis in its name reaches both bars, as the two getters show.
    v->setScrollBarPositionFromCorner(Vec2(5, 7));
    EXPECT_EQ(v->getScrollBarPositionFromCornerForVertical(), Vec2(5, 7));
    EXPECT_EQ(v->getScrollBarPositionFromCornerForHorizontal(), Vec2(5, 7));

    v->setDirection(Direction::VERTICAL);
    // The call is accepted without a horizontal bar and has no effect; the getter then answers
    // zero.
    v->setScrollBarPositionFromCornerForHorizontal(Vec2(9, 9));
    EXPECT_EQ(v->getScrollBarPositionFromCornerForHorizontal(), Vec2::ZERO) << "no horizontal bar";

    v->setScrollBarEnabled(false);
    v->setScrollBarPositionFromCornerForVertical(Vec2(1, 1));
    // Setting red and reading white back shows that without bars the setters keep nothing and the
    // getters answer fixed values.
    v->setScrollBarColor(engine::Color3B::RED);
    EXPECT_FLOAT_EQ(v->getScrollBarWidth(), 0);
    EXPECT_EQ(v->getScrollBarColor(), engine::Color3B::WHITE);
    EXPECT_EQ(v->getScrollBarOpacity(), 255);
    EXPECT_FALSE(v->isScrollBarAutoHideEnabled());
    EXPECT_FLOAT_EQ(v->getScrollBarAutoHideTime(), 0);
    EXPECT_EQ(v->getScrollBarPositionFromCornerForVertical(), Vec2::ZERO);

    // The defaults are checked on a fresh view made by name, since the one above has been changed
    // by now.
    auto* made = dynamic_cast<ScrollView*>(engine::ObjectFactory::getInstance()->createObject("ScrollView"));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getDescription(), "ScrollView");
    // A new view scrolls vertically with inertia and without bounce; its bar shows at 0.4 of full
    // opacity, a body's width wide, and fades out over 0.2 s.
    EXPECT_EQ(made->getDirection(), Direction::VERTICAL);
    EXPECT_TRUE(made->isInertiaScrollEnabled());
    EXPECT_FALSE(made->isBounceEnabled());
    EXPECT_TRUE(made->isScrollBarEnabled());
    // 0.4 * 255 = 102.
    EXPECT_EQ(made->getScrollBarOpacity(), 102);
    EXPECT_FLOAT_EQ(made->getScrollBarWidth(), 12);
    EXPECT_TRUE(made->isScrollBarAutoHideEnabled());
    EXPECT_FLOAT_EQ(made->getScrollBarAutoHideTime(), 0.2f);
    EXPECT_EQ(made->getScrollBarPositionFromCornerForVertical(), Vec2(20, 20));
}

TEST_F(ScrollViewTest, ClonesKeepContentDirectionAndBars)
{
    ScrollView* v = makeView(Size(100, 100), Size(300, 300), Direction::BOTH);
    engine::ui::Widget* child = engine::ui::Widget::create();
    child->setName("content");
    v->addChild(child);
    v->setBounceEnabled(true);
    // 8 differs from the default width of 12, so the clone can only pass by copying it.
    v->setScrollBarWidth(8);
    v->jumpToPercentBothDirection(Vec2(50, 50));
    auto* clone = dynamic_cast<ScrollView*>(v->clone());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->getDirection(), Direction::BOTH);
    EXPECT_TRUE(clone->isBounceEnabled());
    EXPECT_TRUE(clone->getInnerContainerSize().equals(Size(300, 300)));
    EXPECT_FLOAT_EQ(clone->getScrollBarWidth(), 8);
    EXPECT_NE(clone->getInnerContainer()->getChildByName("content"), nullptr);
    // The inner container and the bars are not counted, and the content is cloned once.
    EXPECT_EQ(clone->getChildrenCount(), 1);
}

// A vertical bar on a 100 x 400 view over 100 x 800 content.
TEST_F(ScrollViewTest, TheBarsLengthAndPlaceFollowTheContent)
{
    struct Case {
        const char* what;
        Size view;
        Size inner;
        Direction direction;
        Vec2 outOfBoundary;
        bool showTop;
        float length;
        Vec2 position;
    };
    // The bar keeps 20 points from the view's edges, so a 400 point side leaves a 360 point track.
    // Its length is 360 * view / content, 360 * 400 / 800 = 180, and the remaining 400 - 180 - 40
    // = 180 points are its travel: y is 20 at the bottom and 200 at the top. Pulled 30 points past
    // the top, the bar shrinks to about 102.9 and its foot stands near 259.2.
    const Case cases[] = {
        {"showing the top", {100, 400}, {100, 800}, Direction::VERTICAL, {0, 0}, true, 180, {80, 200}},
        {"showing the bottom", {100, 400}, {100, 800}, Direction::VERTICAL, {0, 0}, false, 180, {80, 20}},
        {"pulled 30 past the top",
         {100, 400},
         {100, 800},
         Direction::VERTICAL,
         {0, 30},
         true,
         360.0f * 400 / 1400,
         {80, 20 + (400 - 360.0f * 400 / 1400 - 40) * (400.0f / 430)}},
        {"content as long as the view",
         {100, 400},
         {100, 400},
         Direction::VERTICAL,
         {0, 0},
         true,
         360,
         {80, 20}},
        {"horizontal", {400, 100}, {800, 100}, Direction::HORIZONTAL, {0, 0}, true, 180, {20, 20}},
        {"an empty view over empty content", {0, 0}, {0, 0}, Direction::VERTICAL, {0, 0}, true, 0, {-20, 20}},
    };
    for (const Case& c : cases) {
        ScrollView* v = makeView(c.view, c.inner, c.direction);
        if (!c.showTop)
            v->jumpToBottom();
        ScrollViewBar* bar = ScrollViewBar::create(v, c.direction);
        ASSERT_NE(bar, nullptr);
        // The amount out of boundary is handed to the bar directly; the view itself stays within
        // its limits, even in the pulled case.
        bar->onScrolled(c.outOfBoundary);
        // The upper cap sits on the body, whose foot is at the bar's origin.
        const engine::Node* upperCap = bar->getProtectedChildren().at(0);
        // In the empty case both view and content are 0 long, so a plain view / content ratio
        // would be 0 / 0. The length must come out as 0, not as NaN.
        EXPECT_TRUE(std::isfinite(upperCap->getPositionY())) << c.what;
        EXPECT_NEAR(upperCap->getPositionY(), c.length, 1e-3) << c.what;
        EXPECT_NEAR(bar->getPosition().x, c.position.x, 1e-3) << c.what;
        EXPECT_NEAR(bar->getPosition().y, c.position.y, 1e-3) << c.what;
        EXPECT_FLOAT_EQ(bar->getRotation(), c.direction == Direction::HORIZONTAL ? 90.0f : 0.0f) << c.what;
        // The cap is a half circle 12 pixels wide and 6 high, standing on its flat side.
        const auto* cap = dynamic_cast<const engine::Sprite*>(upperCap);
        ASSERT_NE(cap, nullptr);
        ASSERT_NE(cap->getTexture(), nullptr);
        EXPECT_EQ(cap->getTexture()->getPixelsWide(), 12) << c.what;
        EXPECT_EQ(cap->getTexture()->getPixelsHigh(), 6) << c.what;
        EXPECT_EQ(cap->getAnchorPoint(), Vec2(0.5f, 0.0f)) << c.what;
    }
    EXPECT_EQ(ScrollViewBar::create(nullptr, Direction::VERTICAL), nullptr);
}

TEST_F(ScrollViewTest, TheBarFadesAfterScrolling)
{
    ScrollView* v = makeView(Size(100, 400), Size(100, 800));
    ScrollViewBar* bar = ScrollViewBar::create(v, Direction::VERTICAL);
    EXPECT_EQ(bar->getDisplayedOpacity(), 0) << "hidden until the first scroll";
    EXPECT_FLOAT_EQ(bar->getWidth(), 12);
    bar->setWidth(6);
    EXPECT_FLOAT_EQ(bar->getWidth(), 6);

    bar->onScrolled(Vec2::ZERO);
    EXPECT_EQ(bar->getDisplayedOpacity(), 102);
    bar->update(0.1f);
    // Half of the 0.2 s fade leaves half of 102; the tolerance of 1 allows for rounding to a whole
    // opacity.
    EXPECT_NEAR(bar->getDisplayedOpacity(), 51, 1);
    bar->update(0.1f);
    EXPECT_EQ(bar->getDisplayedOpacity(), 0);

    // A finger down holds it; the release restarts the fade from full.
    bar->onScrolled(Vec2::ZERO);
    bar->onTouchBegan();
    // 0.5 s is longer than the whole fade, so the bar would be gone if the touch did not hold it.
    bar->update(0.5f);
    EXPECT_EQ(bar->getDisplayedOpacity(), 102);
    bar->onTouchEnded();
    bar->update(0.1f);
    EXPECT_NEAR(bar->getDisplayedOpacity(), 51, 1);

    // Lets the fade finish first, so the 102 below comes from switching auto-hide off and not from
    // a bar still showing.
    bar->update(1.0f);
    bar->setAutoHideEnabled(false);
    EXPECT_EQ(bar->getDisplayedOpacity(), 102) << "shown for good";
    bar->setAutoHideEnabled(true);
    // Switching auto-hide back on hides the bar at once, with no update() in between.
    EXPECT_EQ(bar->getDisplayedOpacity(), 0);
}

TEST_F(ScrollViewTest, FocusGoesThroughTheInnerContainerOfALinearView)
{
    using engine::ui::Layout;
    using Focus = engine::ui::Widget::FocusDirection;
    struct Case {
        Layout::Type type;
        Focus direction;
    };
    // Each direction runs along its layout's own axis, so the next widget is the sibling added
    // second.
    const Case cases[] = {{Layout::Type::VERTICAL, Focus::DOWN}, {Layout::Type::HORIZONTAL, Focus::RIGHT}};
    for (const Case& c : cases) {
        ScrollView* v = makeView(Size(100, 100), Size(100, 300));
        // The type set on the view is passed on to the inner container, which is where addChild()
        // puts the children.
        v->setLayoutType(c.type);
        EXPECT_EQ(v->getInnerContainer()->getLayoutType(), c.type);
        engine::ui::Widget* a = engine::ui::Widget::create();
        engine::ui::Widget* b = engine::ui::Widget::create();
        v->addChild(a);
        v->addChild(b);
        EXPECT_EQ(a->getParent(), v->getInnerContainer());
        // The focused widget is read through a static getter and is shared by all views, so each
        // case has to set its own starting point.
        a->setFocused(true);
        // The search also moves the focus: it returns b and makes b the current focused widget.
        EXPECT_EQ(v->findNextFocusedWidget(c.direction, a), b) << static_cast<int>(c.type);
        EXPECT_EQ(engine::ui::Widget::getCurrentFocusedWidget(), b) << static_cast<int>(c.type);
        v->removeAllChildren();
    }
}

} // namespace
