// The extension scroll view: its offset limits and insets, the drag threshold at a set screen
// density, the damped drag past an edge, deceleration and the settling animation, clamping
// without bounce, zoom about the centre and the pinch point, the touches it tracks, the
// container dropped by removeAllChildren, and the scissor that clips what it draws.
#include <gtest/gtest.h>

#include "GLReadBack.h"
#include "gui/scroll-view/ScrollView.h"
#include "platform/Device.h"
#include "scene/Layer.h"
#include "scene/actions/ActionInterval.h"
#include "scene/sprites/SpritesTestSupport.h"
#include "widgets/WidgetTestSupport.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

using engine::Node;
using engine::Size;
using engine::Vec2;
using engine::extension::ScrollView;
using Code = engine::EventTouch::EventCode;
using Direction = ScrollView::Direction;

namespace {

// Counts the delegate's calls.
class DelegateLog : public engine::extension::ScrollViewDelegate {
public:
    void scrollViewDidScroll(ScrollView* view) override
    {
        ++scrolls;
        lastOffset = view->getContentOffset();
    }
    void scrollViewDidZoom(ScrollView*) override { ++zooms; }
    int scrolls = 0;
    int zooms = 0;
    Vec2 lastOffset; // as the last scroll call saw it
};

Node* sizedNode(float width, float height)
{
    Node* node = Node::create();
    node->setContentSize(Size(width, height));
    return node;
}

// A view of 300 x 200 at the scene's origin over a container of 300 x 600, its start (the top of
// the content) in the window at the start: offsets from (0, -400) to (0, 0).
class ScrollViewTest : public widgettest::RunningSceneTest {
protected:
    void SetUp() override
    {
        widgettest::RunningSceneTest::SetUp();
        engine::Device::setDPI(160);
        view = ScrollView::create(Size(300, 200), sizedNode(300, 600));
        ASSERT_NE(view, nullptr);
        view->setDelegate(&log);
        scene->addChild(view);
    }
    void TearDown() override
    {
        for (engine::Touch* extra : extraFingers)
            delete extra;
        engine::Device::setDPI(0);
        widgettest::RunningSceneTest::TearDown();
    }

    // One phase of several fingers at once, points in the drawing space.
    void touches(Code code, const std::vector<Vec2>& points)
    {
        while (extraFingers.size() < points.size())
            extraFingers.push_back(new engine::Touch());
        std::vector<engine::Touch*> list;
        const Size win = director()->getWinSize();
        for (size_t i = 0; i < points.size(); ++i) {
            extraFingers[i]->setTouchInfo(static_cast<int>(10 + i), points[i].x, win.height - points[i].y);
            list.push_back(extraFingers[i]);
        }
        engine::EventTouch event;
        event.setEventCode(code);
        event.setTouches(list);
        dispatcher->dispatchEvent(&event);
    }

    ScrollView* view = nullptr;
    DelegateLog log;
    std::vector<engine::Touch*> extraFingers;
};

TEST_F(ScrollViewTest, OffsetLimitsAndInsetsFollowTheContainer)
{
    EXPECT_EQ(view->minContainerOffset(), Vec2(0, -400));
    EXPECT_EQ(view->maxContainerOffset(), Vec2(0, 0));
    view->setContentOffset(Vec2(0, -1000));
    view->setBounceable(false);
    // Deceleration may run up to the insets: (-60, -440) to (60, 40).
    view->setContentOffset(Vec2(100, 100));
    EXPECT_EQ(view->getContentOffset(), Vec2(0, 0));
    view->setContentOffset(Vec2(-100, -1000));
    EXPECT_EQ(view->getContentOffset(), Vec2(0, -400));
    // The view's node has the view size; its content size is the container's.
    EXPECT_TRUE(widgettest::sizeIs(view->Node::getContentSize(), Size(300, 200)));
    EXPECT_TRUE(widgettest::sizeIs(view->getContentSize(), Size(300, 600)));

    // A container given at some place is put at the view's origin.
    Node* placed = sizedNode(300, 600);
    placed->setPosition(5, 7);
    EXPECT_EQ(ScrollView::create(Size(300, 200), placed)->getContentOffset(), Vec2(0, 0));
}

TEST_F(ScrollViewTest, NodeVisibilityTestsTheWindowInContainerSpace)
{
    ScrollView* tall = ScrollView::create(Size(320, 480), sizedNode(320, 2000));
    scene->addChild(tall);
    tall->setContentOffset(Vec2(0, -100));
    // The window is (0, 100, 320, 480) in the container.
    struct Case {
        Vec2 origin;
        bool visible;
    } cases[] = {
        {{0, 0}, false}, {{0, 60}, true}, {{100, 300}, true}, {{0, 581}, false}, {{330, 200}, false}};
    for (const Case& c : cases) {
        Node* node = sizedNode(10, 41);
        node->setPosition(c.origin);
        tall->addChild(node);
        EXPECT_EQ(tall->isNodeVisible(node), c.visible) << c.origin.x << ", " << c.origin.y;
    }
    // Zoomed out to a half, the window is twice as tall in the container: 100 to 1060.
    tall->setMinScale(0.5f);
    tall->setZoomScale(0.5f);
    tall->setContentOffset(Vec2(0, -50));
    Node* low = sizedNode(10, 41);
    low->setPosition(0, 1000);
    tall->addChild(low);
    EXPECT_TRUE(tall->isNodeVisible(low));
}

TEST_F(ScrollViewTest, DragStartsPastSevenHundredSixtiethsOfAnInch)
{
    view->setDirection(Direction::VERTICAL);
    view->setContentOffset(Vec2(0, -200));
    struct Case {
        int dpi;
        float firstMove;
        bool starts;
    } cases[] = {{160, 6.5f, false}, {160, 7.5f, true}, {320, 13.5f, false}, {320, 14.5f, true}};
    for (const Case& c : cases) {
        engine::Device::setDPI(c.dpi);
        view->setContentOffset(Vec2(0, -200));
        touch(Code::BEGAN, Vec2(150, 50));
        touch(Code::MOVED, Vec2(150, 50 + c.firstMove));
        EXPECT_EQ(view->isTouchMoved(), c.starts) << c.dpi << " dpi, " << c.firstMove;
        // The move that starts the drag does not move the content; the ones after it do.
        EXPECT_EQ(view->getContentOffset(), Vec2(0, -200)) << c.dpi << " dpi";
        touch(Code::MOVED, Vec2(150, 50 + c.firstMove + 10));
        EXPECT_NEAR(view->getContentOffset().y, c.starts ? -190.0f : -200.0f, 0.1f) << c.dpi << " dpi";
        touch(Code::CANCELLED, Vec2(150, 60 + c.firstMove));
    }
}

TEST_F(ScrollViewTest, TheDragThresholdCountsTheMovementAlongTheDirection)
{
    // 160 dpi: a drag starts past 7 points along the direction, or in any way for both.
    struct Case {
        Direction direction;
        Vec2 move;
        bool starts;
    } cases[] = {
        {Direction::VERTICAL, Vec2(0, 10), true},   {Direction::VERTICAL, Vec2(10, 0), false},
        {Direction::HORIZONTAL, Vec2(10, 0), true}, {Direction::HORIZONTAL, Vec2(0, 10), false},
        {Direction::BOTH, Vec2(6, 6), true},        {Direction::BOTH, Vec2(0, 6.5f), false},
    };
    for (const Case& c : cases) {
        view->setDirection(c.direction);
        view->setContentOffset(Vec2(0, -200));
        touch(Code::BEGAN, Vec2(150, 50));
        touch(Code::MOVED, Vec2(150, 50) + c.move);
        EXPECT_EQ(view->isTouchMoved(), c.starts)
            << static_cast<int>(c.direction) << ": " << c.move.x << ", " << c.move.y;
        touch(Code::CANCELLED, Vec2(150, 50) + c.move);
    }
}

TEST_F(ScrollViewTest, VerticalDragIgnoresSidewaysMovement)
{
    view->setDirection(Direction::VERTICAL);
    view->setContentOffset(Vec2(0, -200));
    touch(Code::BEGAN, Vec2(100, 50));
    touch(Code::MOVED, Vec2(100, 60));
    touch(Code::MOVED, Vec2(140, 80));
    EXPECT_EQ(view->getContentOffset().x, 0.0f);
    EXPECT_NEAR(view->getContentOffset().y, -180.0f, 0.1f);
    touch(Code::CANCELLED, Vec2(140, 80));
}

// The content offset after each of `frames` frames.
std::vector<float> offsetsOverFrames(ScrollView* view, int frames)
{
    std::vector<float> seen;
    for (int i = 0; i < frames; ++i) {
        test::stepFrames(1);
        seen.push_back(view->getContentOffset().y);
    }
    return seen;
}

TEST_F(ScrollViewTest, DragPastTheEndIsDampedThenDeceleratesAndSettles)
{
    view->setDirection(Direction::VERTICAL);
    touch(Code::BEGAN, Vec2(100, 20));
    touch(Code::MOVED, Vec2(100, 30)); // starts the drag
    touch(Code::MOVED, Vec2(100, 50)); // from the end (inside): the whole move
    EXPECT_NEAR(view->getContentOffset().y, 20.0f, 0.1f);
    touch(Code::MOVED, Vec2(100, 70)); // from past the end: 0.35 of it
    EXPECT_NEAR(view->getContentOffset().y, 27.0f, 0.1f);
    touch(Code::MOVED, Vec2(100, 90));
    const float released = view->getContentOffset().y;
    EXPECT_NEAR(released, 34.0f, 0.1f);
    const int scrollsBefore = log.scrolls;
    touch(Code::ENDED, Vec2(100, 90));

    // The last move (7) carries it past the inset (40), where deceleration stops and the
    // content animates back to the end in 0.15 s.
    const std::vector<float> seen = offsetsOverFrames(view, 20);
    const auto peak = std::max_element(seen.begin(), seen.end());
    EXPECT_NEAR(*peak, released + (released - 27.0f), 0.2f);
    EXPECT_GT(log.scrolls, scrollsBefore);
    const auto backAt = std::find(peak, seen.end(), 0.0f);
    ASSERT_NE(backAt, seen.end());
    // 0.15 s is 9 frames, and one more for the action's first tick.
    EXPECT_GE(backAt - peak, 9);
    EXPECT_LE(backAt - peak, 10);
    for (auto it = peak + 1; it <= backAt; ++it)
        EXPECT_LE(*it, *(it - 1));
    EXPECT_FALSE(view->isDragging());
}

TEST_F(ScrollViewTest, DecelerationSlowsByFivePercentAFrameInsideTheRange)
{
    view->setDirection(Direction::VERTICAL);
    view->setContentOffset(Vec2(0, -350));
    touch(Code::BEGAN, Vec2(100, 20));
    touch(Code::MOVED, Vec2(100, 30));
    touch(Code::MOVED, Vec2(100, 40));
    touch(Code::ENDED, Vec2(100, 40));
    const float released = view->getContentOffset().y;
    std::vector<float> seen = offsetsOverFrames(view, 150);
    seen.insert(seen.begin(), released);
    std::vector<float> steps;
    for (size_t i = 1; i < seen.size(); ++i)
        if (seen[i] != seen[i - 1])
            steps.push_back(seen[i] - seen[i - 1]);
    ASSERT_GE(steps.size(), 10u);
    EXPECT_NEAR(steps[0], 10.0f, 0.1f);
    for (size_t i = 1; i < steps.size(); ++i)
        EXPECT_NEAR(steps[i] / steps[i - 1], 0.95f, 1e-3) << "step " << i;
    // A container handed to create decelerates too (its limits come with the view size). It
    // stops once a frame moves no more than a point, inside the range, with no settling.
    EXPECT_LE(steps.back(), 1.0f / 0.95f + 1e-3);
    EXPECT_GT(steps.back(), 0.95f);
    EXPECT_LT(seen.back(), 0.0f);
}

TEST_F(ScrollViewTest, WithoutBounceDecelerationStopsAtTheLimit)
{
    view->setDirection(Direction::VERTICAL);
    view->setBounceable(false);
    view->setContentOffset(Vec2(0, -30));
    touch(Code::BEGAN, Vec2(100, 20));
    touch(Code::MOVED, Vec2(100, 30));
    touch(Code::MOVED, Vec2(100, 55));
    touch(Code::ENDED, Vec2(100, 55));
    test::stepFrames(20);
    EXPECT_FLOAT_EQ(view->getContentOffset().y, 0.0f);
}

TEST_F(ScrollViewTest, PinchZoomsAboutThePinchPointWithinTheScaleLimits)
{
    Node* container = view->getContainer();
    // Scale limits of 1 from the initialiser: nothing changes.
    touches(Code::BEGAN, {{100, 100}, {200, 100}});
    touches(Code::MOVED, {{75, 100}, {225, 100}});
    EXPECT_FLOAT_EQ(view->getZoomScale(), 1.0f);
    touches(Code::ENDED, {{75, 100}, {225, 100}});

    view->setMaxScale(2);
    view->setContentOffset(Vec2(0, -200));
    touches(Code::BEGAN, {{100, 100}, {200, 100}});
    const Vec2 underPinch = container->convertToNodeSpace(Vec2(150, 100));
    touches(Code::MOVED, {{75, 100}, {225, 100}});
    EXPECT_FLOAT_EQ(view->getZoomScale(), 1.5f);
    EXPECT_GE(log.zooms, 1);
    const Vec2 nowAt = container->convertToWorldSpace(underPinch);
    EXPECT_NEAR(nowAt.x, 150, 0.2);
    EXPECT_NEAR(nowAt.y, 100, 0.2);
    touches(Code::ENDED, {{75, 100}, {225, 100}});

    // Without a pinch the point under the view's centre stays.
    const Vec2 underCentre = container->convertToNodeSpace(Vec2(150, 100));
    view->setZoomScale(2.0f);
    const Vec2 centreNow = container->convertToWorldSpace(underCentre);
    EXPECT_NEAR(centreNow.x, 150, 0.2);
    EXPECT_NEAR(centreNow.y, 100, 0.2);
    view->setZoomScale(5.0f);
    EXPECT_FLOAT_EQ(view->getZoomScale(), 2.0f);

    // Animated, the zoom passes through the scales between and ends at the new one in 0.15 s.
    view->setZoomScale(1.0f, true);
    test::stepFrames(4);
    EXPECT_LT(view->getZoomScale(), 2.0f);
    EXPECT_GT(view->getZoomScale(), 1.0f);
    test::stepFrames(8);
    EXPECT_FLOAT_EQ(view->getZoomScale(), 1.0f);
}

TEST_F(ScrollViewTest, FingersDownAtOnePointZoomOnlyOnceTheyPart)
{
    view->setMaxScale(4);
    touches(Code::BEGAN, {{150, 100}, {150, 100}});
    touches(Code::MOVED, {{150, 100}, {150, 100}});
    EXPECT_FLOAT_EQ(view->getZoomScale(), 1.0f);
    // Parting gives the length to compare with; moving on from there zooms.
    touches(Code::MOVED, {{130, 100}, {170, 100}});
    EXPECT_FLOAT_EQ(view->getZoomScale(), 1.0f);
    touches(Code::MOVED, {{110, 100}, {190, 100}});
    EXPECT_FLOAT_EQ(view->getZoomScale(), 2.0f);
    EXPECT_FALSE(std::isnan(view->getContentOffset().x) || std::isnan(view->getContentOffset().y));
    touches(Code::ENDED, {{110, 100}, {190, 100}});
}

TEST_F(ScrollViewTest, TracksAtMostThreeTouchesAndOnlyInsideTheWindow)
{
    engine::Touch fingers[5];
    const Size win = director()->getWinSize();
    const float points[][2] = {{10, 10}, {20, 10}, {30, 10}, {40, 10}, {400, 10}};
    for (int i = 0; i < 5; ++i)
        fingers[i].setTouchInfo(i, points[i][0], win.height - points[i][1]);
    EXPECT_FALSE(view->onTouchBegan(&fingers[4], nullptr)); // outside the 300 x 200 window
    EXPECT_TRUE(view->onTouchBegan(&fingers[0], nullptr));
    EXPECT_TRUE(view->isDragging());
    EXPECT_TRUE(view->onTouchBegan(&fingers[1], nullptr));
    EXPECT_FALSE(view->isDragging()); // pinching
    EXPECT_TRUE(view->onTouchBegan(&fingers[2], nullptr));
    EXPECT_FALSE(view->onTouchBegan(&fingers[3], nullptr));
    const Vec2 before = view->getContentOffset();
    view->onTouchMoved(&fingers[2], nullptr);
    EXPECT_EQ(view->getContentOffset(), before);
    EXPECT_FLOAT_EQ(view->getZoomScale(), 1.0f);
    for (int i = 0; i < 3; ++i)
        view->onTouchEnded(&fingers[i], nullptr);
    EXPECT_FALSE(view->isDragging());
    EXPECT_TRUE(view->onTouchBegan(&fingers[0], nullptr));
    view->onTouchCancelled(&fingers[0], nullptr);
    // Touch off: nothing is claimed, nothing tracked.
    view->setTouchEnabled(false);
    EXPECT_FALSE(view->isTouchEnabled());
}

// A delegate that is also the view's user object.
struct OwningDelegate : engine::Ref, engine::extension::ScrollViewDelegate {};

TEST_F(ScrollViewTest, AUserObjectThatIsTheDelegateTakesTheDelegateWithItOnlyWhenReplaced)
{
    auto* owner = new OwningDelegate();
    view->setDelegate(owner);
    view->setUserObject(owner);
    view->setUserObject(owner);
    EXPECT_EQ(view->getDelegate(), owner) << "set again, it stays";
    view->setUserObject(nullptr);
    EXPECT_EQ(view->getDelegate(), nullptr);
    owner->release();
}

TEST_F(ScrollViewTest, PausingTheViewPausesWhatItsContainerRuns)
{
    Node* child = sizedNode(10, 10);
    view->addChild(child);
    child->runAction(engine::MoveBy::create(1, Vec2(100, 0)));
    view->pause(nullptr);
    test::stepFrames(5);
    EXPECT_EQ(child->getPositionX(), 0.0f);
    view->resume(nullptr);
    test::stepFrames(5);
    EXPECT_GT(child->getPositionX(), 0.0f);
}

TEST_F(ScrollViewTest, ANewContainerBringsTheElasticLimitsOfItsSize)
{
    // 300 x 900: offsets down to -700, where the old container stopped at -400.
    view->setContainer(sizedNode(300, 900));
    view->setDirection(Direction::VERTICAL);
    view->setContentOffset(Vec2(0, -600));
    touch(Code::BEGAN, Vec2(150, 50));
    for (float y : {60.0f, 70.0f, 80.0f})
        touch(Code::MOVED, Vec2(150, y));
    touch(Code::ENDED, Vec2(150, 80));
    test::stepFrames(2);
    const float early = view->getContentOffset().y;
    test::stepFrames(3);
    EXPECT_GT(view->getContentOffset().y, early) << "the fling decelerates on past -440";
}

TEST_F(ScrollViewTest, RemovingAllChildrenDropsTheContainerUntilANewOne)
{
    Node* child = sizedNode(10, 10);
    view->addChild(child);
    EXPECT_EQ(child->getParent(), view->getContainer());
    view->removeAllChildren();
    EXPECT_EQ(view->getContainer(), nullptr);
    EXPECT_TRUE(view->getChildren().empty());

    // Used without a container: nothing moves, nothing is read from a freed node.
    view->setContentOffset(Vec2(0, -10));
    view->setContentOffset(Vec2(0, -20), true);
    view->setZoomScale(2.0f);
    view->setContentSize(Size(50, 50));
    EXPECT_EQ(view->getContentOffset(), Vec2::ZERO);
    EXPECT_TRUE(widgettest::sizeIs(view->getContentSize(), Size(0, 0)));
    touch(Code::BEGAN, Vec2(100, 100));
    touch(Code::MOVED, Vec2(100, 140));
    touch(Code::MOVED, Vec2(100, 160));
    touch(Code::ENDED, Vec2(100, 160));
    test::stepFrames(2);

    Node* next = sizedNode(300, 900);
    view->setContainer(next);
    EXPECT_EQ(view->getContainer(), next);
    EXPECT_EQ(next->getParent(), view);
    EXPECT_EQ(view->minContainerOffset(), Vec2(0, -700));
    view->setContainer(nullptr);
    EXPECT_EQ(view->getContainer(), next);
}

TEST_F(ScrollViewTest, AnimatedOffsetReachesItsTargetAndReportsEveryFrame)
{
    view->setContentOffset(Vec2(0, -300), true);
    const int before = log.scrolls;
    test::stepFrames(3);
    EXPECT_GT(log.scrolls, before);
    EXPECT_GT(view->getContentOffset().y, -300.0f);
    test::stepFrames(8);
    EXPECT_FLOAT_EQ(view->getContentOffset().y, -300.0f);
    EXPECT_FLOAT_EQ(log.lastOffset.y, -300.0f) << "the end of the animation is reported too";
    // Stopping an animation leaves the container where it was.
    view->setContentOffsetInDuration(Vec2(0, 0), 1.0f);
    test::stepFrames(6);
    view->stopAnimatedContentOffset();
    const float stoppedAt = view->getContentOffset().y;
    test::stepFrames(6);
    EXPECT_FLOAT_EQ(view->getContentOffset().y, stoppedAt);
}

// ---- [Pixels] -----------------------------------------------------------------------------------

class ScrollViewPixels : public ScrollViewTest {
protected:
    static void SetUpTestSuite()
    {
        // The first colour layer drawn makes the program state every later one shares.
        engine::Director* director = engine::Director::getInstance();
        engine::Scene* warmUp = engine::Scene::create();
        warmUp->addChild(engine::LayerColor::create(engine::Color4B(0, 0, 0, 255), 10, 10));
        director->pushScene(warmUp);
        test::stepFrames(1);
        director->popScene();
        test::stepFrames(1);
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
    }
};

TEST_F(ScrollViewPixels, DrawingIsClippedToTheWindow)
{
    scene->removeChild(view);
    // A 100 x 80 window at (60, 40) over a red container twice its size, inside a green field.
    engine::LayerColor* field = engine::LayerColor::create(engine::Color4B(0, 255, 0, 255), 480, 320);
    scene->addChild(field);
    engine::LayerColor* content = engine::LayerColor::create(engine::Color4B(255, 0, 0, 255), 400, 300);
    ScrollView* clipped = ScrollView::create(Size(100, 80), content);
    clipped->setPosition(Vec2(60, 40));
    clipped->setContentOffset(Vec2(-50, -50));
    scene->addChild(clipped);

    struct Case {
        int x, y;
        bool red;
    } cases[] = {{62, 42, true},   {157, 117, true}, {110, 80, true},   {57, 80, false},
                 {163, 80, false}, {110, 37, false}, {110, 123, false}, {300, 200, false}};
    std::vector<test::Pixel> seen;
    engine::EventListenerCustom* listener =
        dispatcher->addCustomEventListener(engine::Director::EVENT_AFTER_DRAW, [&](engine::EventCustom*) {
            seen.clear();
            for (const Case& c : cases)
                seen.push_back(test::readPixel(c.x, c.y));
        });
    test::stepFrames(1);
    dispatcher->removeEventListener(listener);
    ASSERT_EQ(seen.size(), std::size(cases));
    for (size_t i = 0; i < seen.size(); ++i) {
        const test::Pixel expected = cases[i].red ? test::Pixel{255, 0, 0, 255} : test::Pixel{0, 255, 0, 255};
        EXPECT_TRUE(spritetest::pixelNear(seen[i], expected)) << cases[i].x << ", " << cases[i].y;
    }

    // Without clipping the container shows past the window.
    clipped->setClippingToBounds(false);
    test::Pixel outside{};
    listener =
        dispatcher->addCustomEventListener(engine::Director::EVENT_AFTER_DRAW, [&](engine::EventCustom*) {
            outside = test::readPixel(300, 200);
        });
    test::stepFrames(1);
    dispatcher->removeEventListener(listener);
    EXPECT_TRUE(spritetest::pixelNear(outside, test::Pixel{255, 0, 0, 255}));
}

} // namespace
