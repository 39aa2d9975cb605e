// Drags injected through the GL view on a clock the test steps: the container stops at the edge
// without bounce and moves at half speed past it with bounce; SCROLLING comes before the edge
// event; a drag that began on a child is taken over (and the child unhighlighted) only past 7
// points at 160 DPI; the fling's speed comes from the last five samples (1000 points per second
// glide 700 points in about 3.76 s); a finger that rested 0.6 s before lifting does not fling; a
// release out of boundary bounces back instead.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "GLTestFixture.h"
#include "director/Director.h"
#include "foundation/base/AutoreleasePool.h"
#include "platform/Device.h"
#include "platform/linux/GLViewImpl.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "scene/Scene.h"
#include "widgets/Layout.h"
#include "widgets/ListView.h"
#include "widgets/PageView.h"
#include "widgets/ScrollView.h"

namespace {

using engine::Size;
using engine::Vec2;
using engine::ui::ScrollView;
using engine::ui::Widget;
using Event = ScrollView::EventType;

// The view is 100 x 100 with its lower-left corner at (100, 100) of the 480 x 320 design area.
const Vec2 kViewOrigin(100, 100);

class ScrollViewTouchTest : public test::GLTestFixture {
protected:
    // The scroll bars' sprites and the clipping stencil's draw node take the program states that
    // every sprite and draw node share, made by the first one and kept for the program's life:
    // made before the suite's first test, so that its reference balance does not count them when
    // it is the program's first test to draw.
    static void SetUpTestSuite()
    {
        for (const char* program : {engine::GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP,
                                    engine::GLProgram::SHADER_NAME_POSITION_LENGTH_TEXTURE_COLOR})
            engine::GLProgramState::getOrCreateWithGLProgramName(program);
    }

    void SetUp() override
    {
        test::GLTestFixture::SetUp();
        engine::Device::setDPI(160);
        // An orthographic camera maps the touches onto the view without rounding.
        _projection = director()->getProjection();
        director()->setProjection(engine::Director::Projection::_2D);
        ScrollView::setTouchClock([this]() { return _now; });
    }

    void TearDown() override
    {
        if (_scene) {
            director()->popScene();
            test::stepFrames(1);
        }
        ScrollView::setTouchClock(nullptr);
        engine::Device::setDPI(0);
        director()->setProjection(_projection);
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
        test::GLTestFixture::TearDown();
    }

    ScrollView* show(float innerHeight, bool bounce)
    {
        ScrollView* v = ScrollView::create();
        v->setPosition(kViewOrigin);
        v->setContentSize(Size(100, 100));
        v->setInnerContainerSize(Size(100, innerHeight));
        v->setBounceEnabled(bounce);
        v->addEventListener([this](engine::Ref*, Event e) { events.push_back(e); });
        _scene = engine::Scene::create();
        _scene->addChild(v);
        director()->pushScene(_scene);
        test::stepFrames(1);
        events.clear();
        return v;
    }

    // Touch phases at a point of the design area (y up), `ms` milliseconds after the last one.
    void touch(int phase, const Vec2& at, int64_t ms = 10)
    {
        _now += ms;
        const int32_t id = 3;
        float x = at.x;
        float y = test::kGLViewHeight - at.y;
        if (phase == 0)
            test::glView()->handleTouchesBegin(1, &id, &x, &y);
        else if (phase == 1)
            test::glView()->handleTouchesMove(1, &id, &x, &y);
        else
            test::glView()->handleTouchesEnd(1, &id, &x, &y);
    }

    int count(Event e) const { return static_cast<int>(std::count(events.begin(), events.end(), e)); }

    std::vector<Event> events;
    int64_t _now = 1000000;
    engine::Scene* _scene = nullptr;
    engine::Director::Projection _projection = engine::Director::Projection::_3D;
};

TEST_F(ScrollViewTouchTest, WithoutBounceTheDragStopsAtTheEdge)
{
    // 40 points below the top limit; the finger travels 90 points down in three moves.
    ScrollView* v = show(300, false);
    v->jumpToPercentVertical(20);
    ASSERT_EQ(v->getInnerContainerPosition(), Vec2(0, -160));
    touch(0, {150, 195});
    struct Step {
        float finger; // along the view's direction
        float container;
        std::vector<Event> events;
    };
    const Step steps[] = {
        {165, -190, {Event::CONTAINER_MOVED, Event::SCROLLING}},
        {135, -200, {Event::CONTAINER_MOVED, Event::SCROLLING, Event::SCROLL_TO_TOP}},
        {105, -200, {}},
    };
    for (const Step& step : steps) {
        events.clear();
        touch(1, {150, step.finger});
        EXPECT_FLOAT_EQ(v->getInnerContainerPosition().y, step.container) << "finger at " << step.finger;
        EXPECT_EQ(events, step.events) << "finger at " << step.finger;
    }
    touch(2, {150, 105}, 600);

    // Across, 40 points right of the left limit; the finger travels 90 points right.
    v->setDirection(ScrollView::Direction::HORIZONTAL);
    v->setInnerContainerSize(Size(300, 100));
    v->jumpToPercentHorizontal(20);
    ASSERT_EQ(v->getInnerContainerPosition(), Vec2(-40, 0));
    touch(0, {105, 150});
    const Step across[] = {
        {135, -10, {Event::CONTAINER_MOVED, Event::SCROLLING}},
        {165, 0, {Event::CONTAINER_MOVED, Event::SCROLLING, Event::SCROLL_TO_LEFT}},
        {195, 0, {}},
    };
    for (const Step& step : across) {
        events.clear();
        touch(1, {step.finger, 150});
        EXPECT_FLOAT_EQ(v->getInnerContainerPosition().x, step.container) << "finger at " << step.finger;
        EXPECT_EQ(events, step.events) << "finger at " << step.finger;
    }
    touch(2, {195, 150}, 600);
}

TEST_F(ScrollViewTouchTest, WithBounceTheRubberBandHalvesMovesAndTheReleaseBouncesBack)
{
    ScrollView* v = show(300, true);
    v->jumpToPercentVertical(-15);
    ASSERT_EQ(v->getInnerContainerPosition(), Vec2(0, -230));
    touch(0, {150, 195});
    touch(1, {150, 155});
    EXPECT_FLOAT_EQ(v->getInnerContainerPosition().y, -250) << "40 points out of boundary move 20";
    // A quick release would fling; out of boundary it bounces back instead.
    touch(2, {150, 155}, 5);
    for (int i = 0; i < 61; ++i)
        v->update(1.0f / 60.0f);
    EXPECT_EQ(v->getInnerContainerPosition(), Vec2(0, -200));
    EXPECT_EQ(count(Event::AUTOSCROLL_ENDED), 1);
}

TEST_F(ScrollViewTouchTest, TheFlingSpeedComesFromTheLastFiveSamples)
{
    ScrollView* v = show(2000, false);
    const float startY = v->getInnerContainerPosition().y;
    touch(0, {150, 105});
    // Two slow moves, then four of 10 points every 10 ms and a release at once: the release's
    // own sample pushes both slow ones out, leaving 40 points in 40 ms.
    touch(1, {150, 135}, 400);
    touch(1, {150, 145}, 100);
    for (int i = 0; i < 4; ++i)
        touch(1, {150, 155.0f + 10 * i}, 10);
    const float releasedY = v->getInnerContainerPosition().y;
    EXPECT_FLOAT_EQ(releasedY, startY + 80);
    touch(2, {150, 185}, 0);

    // 1000 points per second glide 0.7 x 1000 points in (1000 / 5)^(1/4) = 3.76 seconds.
    const float glide = std::sqrt(std::sqrt(1000.0f / 5.0f));
    v->update(glide / 2);
    EXPECT_NEAR(v->getInnerContainerPosition().y, releasedY + 700 * (1 - std::pow(0.5f, 5.0f)), 0.05f);
    v->update(glide * 0.3f);
    EXPECT_NEAR(v->getInnerContainerPosition().y, releasedY + 700 * (1 - std::pow(0.2f, 5.0f)), 0.05f);
    EXPECT_EQ(count(Event::AUTOSCROLL_ENDED), 0);
    v->update(glide * 0.25f);
    EXPECT_EQ(count(Event::AUTOSCROLL_ENDED), 1);
    EXPECT_NEAR(v->getInnerContainerPosition().y, releasedY + 700, 0.05f);
}

TEST_F(ScrollViewTouchTest, AFingerThatRestedDoesNotFling)
{
    ScrollView* v = show(2000, false);
    touch(0, {150, 105});
    for (int i = 1; i <= 4; ++i)
        touch(1, {150, 105.0f + 10 * i}, 10);
    const Vec2 released = v->getInnerContainerPosition();
    touch(2, {150, 145}, 600);
    v->update(1.0f);
    EXPECT_EQ(v->getInnerContainerPosition(), released);
    EXPECT_EQ(count(Event::AUTOSCROLL_ENDED), 0);
}

TEST_F(ScrollViewTouchTest, MovesOutsideTheViewAreNeitherAppliedNorSampled)
{
    ScrollView* v = show(2000, false);
    const float startY = v->getInnerContainerPosition().y;
    touch(0, {150, 110});
    touch(1, {150, 120});
    touch(1, {150, 250}); // out of the view
    touch(1, {150, 260});
    EXPECT_FLOAT_EQ(v->getInnerContainerPosition().y, startY + 10);
    touch(1, {150, 190}); // the previous point is still outside
    EXPECT_FLOAT_EQ(v->getInnerContainerPosition().y, startY + 10);
    touch(1, {150, 195});
    EXPECT_FLOAT_EQ(v->getInnerContainerPosition().y, startY + 15);
    // Released outside: the speed of the two samples taken inside (15 points in 50 ms, the
    // release adding none).
    touch(2, {150, 300}, 0);
    v->update(100.0f);
    const float velocity = 15.0f / 0.05f;
    EXPECT_NEAR(v->getInnerContainerPosition().y, startY + 15 + 0.7f * velocity, 0.05f);
}

TEST_F(ScrollViewTouchTest, ADragBegunOnAChildIsTakenOverPastSevenPoints)
{
    ScrollView* v = show(300, false);
    // A touchable child covering the part of the content the view shows.
    Widget* child = Widget::create();
    child->ignoreContentAdaptWithSize(false);
    child->setContentSize(Size(100, 100));
    child->setAnchorPoint(Vec2::ZERO);
    child->setPosition(Vec2(0, 200));
    child->setTouchEnabled(true);
    std::vector<Widget::TouchEventType> childEvents;
    child->addTouchEventListener(
        [&childEvents](engine::Ref*, Widget::TouchEventType type) { childEvents.push_back(type); });
    v->addChild(child);
    test::stepFrames(1);

    touch(0, {150, 150});
    ASSERT_EQ(childEvents.size(), 1u) << "the child claims the touch";
    touch(1, {150, 156});
    EXPECT_FLOAT_EQ(v->getInnerContainerPosition().y, -200) << "6 points: the child keeps it";
    EXPECT_TRUE(child->isHighlighted());
    touch(1, {150, 158});
    EXPECT_FALSE(child->isHighlighted()) << "8 points: the view takes over";
    EXPECT_FLOAT_EQ(v->getInnerContainerPosition().y, -198);
    touch(1, {150, 170});
    EXPECT_FLOAT_EQ(v->getInnerContainerPosition().y, -186);
    touch(2, {150, 170}, 600);
    EXPECT_EQ(childEvents.back(), Widget::TouchEventType::CANCELED) << "no click for the child";
}

TEST_F(ScrollViewTouchTest, AHorizontalViewCountsOnlyTheTravelAlongItsAxis)
{
    ScrollView* v = show(100, false);
    v->setDirection(ScrollView::Direction::HORIZONTAL);
    v->setInnerContainerSize(Size(300, 100));
    Widget* child = Widget::create();
    child->ignoreContentAdaptWithSize(false);
    child->setContentSize(Size(100, 100));
    child->setAnchorPoint(Vec2::ZERO);
    child->setTouchEnabled(true);
    v->addChild(child);
    test::stepFrames(1);

    touch(0, {150, 150});
    ASSERT_TRUE(child->isHighlighted()) << "the child claims the touch";
    touch(1, {150, 170});
    EXPECT_TRUE(child->isHighlighted()) << "20 points across the axis do not count";
    touch(1, {144, 170});
    EXPECT_TRUE(child->isHighlighted()) << "6 points along it: the child keeps it";
    touch(1, {142, 170});
    EXPECT_FALSE(child->isHighlighted()) << "8 points: the view takes over";
    touch(2, {142, 170});
}

} // namespace

// On the default camera a drag moves the container by the finger's travel on the view's plane:
// the camera's scale once. Its eye stands H / 1.1566 above the plane with a field of view of 60
// degrees, so 100 points of the screen are 100 x 2 tan 30 / 1.1566 = 99.836 points of the plane;
// taken through the camera twice they were 99.672, never 100. Each kind of scroll view, a view
// scaled by 2 (half the travel in its own space), and a drag begun on a child of the view.
TEST_F(ScrollViewTouchTest, ADragOnTheDefaultCameraMovesByTheTravelOnTheViewsPlane)
{
    director()->setProjection(engine::Director::Projection::_3D);
    const float onThePlane = 100.0f * 2.0f * std::tan(static_cast<float>(M_PI) / 6.0f) / 1.1566f;
    auto items = [](ScrollView* v, int count, const Size& size) {
        for (int i = 0; i < count; ++i) {
            engine::ui::Layout* item = engine::ui::Layout::create();
            item->setContentSize(size);
            if (auto* list = dynamic_cast<engine::ui::ListView*>(v))
                list->pushBackCustomItem(item);
            else
                static_cast<engine::ui::PageView*>(v)->addPage(item);
        }
    };
    struct Case {
        const char* what;
        engine::RefPtr<ScrollView> view; // kept across the frames of the cases before it
        float scale;
        Vec2 position;
        bool onChild;
    };
    engine::ui::ListView* list = engine::ui::ListView::create();
    list->setDirection(ScrollView::Direction::VERTICAL);
    items(list, 10, Size(480, 200));
    engine::ui::PageView* pages = engine::ui::PageView::create();
    const Case cases[] = {
        {"a full-window scroll view", ScrollView::create(), 1.0f, Vec2::ZERO, false},
        {"a list view", list, 1.0f, Vec2::ZERO, false},
        {"a page view, across", pages, 1.0f, Vec2::ZERO, false},
        {"a scroll view scaled by 2", ScrollView::create(), 2.0f, Vec2(40, 30), false},
        {"a drag begun on a child", ScrollView::create(), 1.0f, Vec2::ZERO, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScrollView* v = c.view.get();
        v->setBounceEnabled(false);
        v->setContentSize(Size(480, 320) / c.scale);
        v->setScale(c.scale);
        v->setAnchorPoint(Vec2::ZERO);
        v->setPosition(c.position);
        const bool across = v == pages;
        if (across)
            items(v, 3, v->getContentSize());
        else if (v != list)
            v->setInnerContainerSize(Size(480 / c.scale, 2000));
        if (c.onChild) {
            Widget* child = Widget::create();
            child->setContentSize(v->getInnerContainerSize());
            child->setAnchorPoint(Vec2::ZERO);
            child->setTouchEnabled(true);
            v->addChild(child);
        }
        _scene = engine::Scene::create();
        _scene->addChild(v);
        director()->pushScene(_scene);
        test::stepFrames(1);

        const Vec2 before = v->getInnerContainerPosition();
        // 100 points of the screen in two moves: up, or leftwards across the pages.
        const Vec2 way = across ? Vec2(-1, 0) : Vec2(0, 1);
        const Vec2 start(290, 90);
        touch(0, start);
        touch(1, start + way * 50);
        touch(1, start + way * 100);
        const Vec2 moved = v->getInnerContainerPosition() - before;
        EXPECT_NEAR(across ? -moved.x : moved.y, onThePlane / c.scale, 0.01f)
            << "twice through the camera: " << onThePlane * onThePlane / 100.0f / c.scale;
        EXPECT_EQ(across ? moved.y : moved.x, 0.0f);
        touch(2, start + way * 100, 600);
        director()->popScene();
        test::stepFrames(1);
        _scene = nullptr;
    }
}
