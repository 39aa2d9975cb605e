// The view's own arithmetic on a view without a window: how each resolution policy maps the
// design area onto the surface, design sizes with a zero side, the context attributes, the
// viewport handed to the sink, and touches in pixels turned into design units and dispatched.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <vector>

#include "foundation/base/FrameServices.h"
#include "foundation/events/EventDispatcher.h"
#include "foundation/events/EventListenerTouch.h"
#include "foundation/events/EventTouch.h"
#include "foundation/events/Touch.h"
#include "platform/GLView.h"

namespace {

using engine::ResolutionPolicy;
using engine::Size;
using engine::Vec2;

// A view with no platform surface behind it: only the base class's arithmetic.
class BareView : public engine::GLView {
public:
    void end() override {}
    bool isOpenGLReady() override { return false; }
    void swapBuffers() override {}
    void setIMEKeyboardState(bool) override {}
    // Counts its calls, so that a test can tell whether the base class reached this override.
    void pollEvents() override { ++polls; }
    int polls = 0;
};

// A 960 x 640 surface.
BareView* surfaceView(const Size& design, ResolutionPolicy policy)
{
    // The caller owns the returned view and gives it up with release(). The frame size goes in
    // before the design size, so that the surface is known when the policy works out its scales.
    auto* view = new BareView();
    view->setFrameSize(960, 640);
    view->setDesignResolutionSize(design.width, design.height, policy);
    return view;
}

TEST(BareGLViewTest, PoliciesScaleTheDesignAreaOntoTheSurface)
{
    // Design areas whose two scales differ: 480 x 400 (2 and 1.6) and 480 x 200 (2 and 3.2).
    struct Case {
        ResolutionPolicy policy;
        // What the case asks for. The design field below is what the view reports afterwards, and
        // the two differ under FixedHeight and FixedWidth, which recompute one side.
        Size designAsked;
        float scaleX, scaleY;
        Size design;
        // In surface pixels. An origin is negative where the scaled design hangs over the edge of
        // the surface, and positive where a border is left.
        float viewportX, viewportY, viewportW, viewportH;
        // In design units: the part of the design area that the surface shows, and where that part
        // begins.
        Size visible;
        Vec2 visibleOrigin;
    };
    // NoBorder takes the larger scale. For 480 x 400 that is 2, so the design is 800 pixels high,
    // 160 too many, and half of them lie below the surface: viewport y is -80, the visible height
    // 640 / 2 = 320 and its origin 80 / 2 = 40. ShowAll takes the smaller scale, 1.6, so the
    // design is 768 pixels wide and (960 - 768) / 2 = 96 are left at each side.
    const Case cases[] = {
        {ResolutionPolicy::ExactFit, {480, 400}, 2.0f, 1.6f, {480, 400}, 0, 0, 960, 640, {480, 400}, {0, 0}},
        {ResolutionPolicy::NoBorder,
         {480, 400},
         2.0f,
         2.0f,
         {480, 400},
         0,
         -80,
         960,
         800,
         {480, 320},
         {0, 40}},
        {ResolutionPolicy::NoBorder,
         {480, 200},
         3.2f,
         3.2f,
         {480, 200},
         -288,
         0,
         1536,
         640,
         {300, 200},
         {90, 0}},
        {ResolutionPolicy::ShowAll, {480, 400}, 1.6f, 1.6f, {480, 400}, 96, 0, 768, 640, {480, 400}, {0, 0}},
        // The fixed side keeps its scale; the other side of the design is the surface's over it.
        {ResolutionPolicy::FixedHeight,
         {480, 400},
         1.6f,
         1.6f,
         {600, 400},
         0,
         0,
         960,
         640,
         {600, 400},
         {0, 0}},
        {ResolutionPolicy::FixedWidth,
         {480, 400},
         2.0f,
         2.0f,
         {480, 320},
         0,
         0,
         960,
         640,
         {480, 320},
         {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.policy) << " " << c.designAsked.height);
        // A new view for each case, so that no scale or viewport carries over from the policy
        // before.
        BareView* view = surfaceView(c.designAsked, c.policy);
        EXPECT_EQ(view->getResolutionPolicy(), c.policy);
        EXPECT_FLOAT_EQ(view->getScaleX(), c.scaleX);
        EXPECT_FLOAT_EQ(view->getScaleY(), c.scaleY);
        EXPECT_FLOAT_EQ(view->getDesignResolutionSize().width, c.design.width);
        EXPECT_FLOAT_EQ(view->getDesignResolutionSize().height, c.design.height);
        const engine::Rect& viewport = view->getViewPortRect();
        EXPECT_FLOAT_EQ(viewport.origin.x, c.viewportX);
        EXPECT_FLOAT_EQ(viewport.origin.y, c.viewportY);
        EXPECT_FLOAT_EQ(viewport.size.width, c.viewportW);
        EXPECT_FLOAT_EQ(viewport.size.height, c.viewportH);
        EXPECT_FLOAT_EQ(view->getVisibleSize().width, c.visible.width);
        EXPECT_FLOAT_EQ(view->getVisibleSize().height, c.visible.height);
        EXPECT_FLOAT_EQ(view->getVisibleOrigin().x, c.visibleOrigin.x);
        EXPECT_FLOAT_EQ(view->getVisibleOrigin().y, c.visibleOrigin.y);
        // Released after the last use of viewport, which is a reference and may point into the
        // view.
        view->release();
    }
}

TEST(BareGLViewTest, ADesignSizeWithAZeroSideIsNotStored)
{
    // A view that never took a design has no policy and one pixel per unit: its frame shows whole.
    {
        auto* fresh = new BareView();
        fresh->setFrameSize(960, 640);
        // The policy passed here must not be taken either: it stays Unknown, and with both scales
        // at 1 the visible size is the frame's 960 x 640.
        fresh->setDesignResolutionSize(0, 100, ResolutionPolicy::NoBorder);
        EXPECT_EQ(fresh->getResolutionPolicy(), ResolutionPolicy::Unknown);
        EXPECT_FLOAT_EQ(fresh->getScaleX(), 1.0f);
        EXPECT_FLOAT_EQ(fresh->getScaleY(), 1.0f);
        EXPECT_FLOAT_EQ(fresh->getVisibleSize().width, 960.0f);
        EXPECT_FLOAT_EQ(fresh->getVisibleSize().height, 640.0f);
        fresh->release();
    }
    // One zero side at a time, so that a check of just the width or just the height would fail one
    // of the two cases.
    const Size zeroSided[] = {{0, 100}, {100, 0}};
    for (const Size& design : zeroSided) {
        SCOPED_TRACE(design.width);
        BareView* view = surfaceView(Size(480, 400), ResolutionPolicy::ShowAll);
        // The refused call names another policy than the stored one, so a view that kept the old
        // size but took the new policy would be noticed.
        view->setDesignResolutionSize(design.width, design.height, ResolutionPolicy::NoBorder);
        EXPECT_EQ(view->getResolutionPolicy(), ResolutionPolicy::ShowAll);
        EXPECT_FLOAT_EQ(view->getDesignResolutionSize().width, 480.0f);
        EXPECT_FLOAT_EQ(view->getDesignResolutionSize().height, 400.0f);
        view->release();
    }
}

TEST(BareGLViewTest, ContextAttributesStartAsRGB565WithDepthAndAreKept)
{
    // The attributes are static and shared by the whole program. They are copied before the
    // change, both to compare with the defaults and to put them back at the end.
    const engine::GLContextAttrs initial = engine::GLView::getGLContextAttrs();
    // Red, green, blue, alpha, depth and stencil bits, in the order that got lists them.
    // std::equal below takes its length from this array, so both must have the same number of
    // entries.
    const int expected[] = {5, 6, 5, 0, 16, 0};
    const int got[] = {initial.redBits,   initial.greenBits, initial.blueBits,
                       initial.alphaBits, initial.depthBits, initial.stencilBits};
    EXPECT_TRUE(std::equal(std::begin(expected), std::end(expected), std::begin(got)));
    engine::GLContextAttrs asked = {8, 8, 8, 8, 24, 8};
    engine::GLView::setGLContextAttrs(asked);
    // 24 differs from the initial 16, so a setter that stored nothing would show here.
    EXPECT_EQ(engine::GLView::getGLContextAttrs().depthBits, 24);
    engine::GLContextAttrs restore = initial;
    // Without this, tests that run later in the same program would see the changed attributes, and
    // a repeated run of this one would fail its first check.
    engine::GLView::setGLContextAttrs(restore);
}

TEST(BareGLViewTest, PollingInputPollsTheViewsEvents)
{
    auto* view = new BareView();
    view->pollInputEvents();
    EXPECT_EQ(view->polls, 1);
    view->release();
}

// A global, because the sink below captures nothing and needs a place to record what it is given.
std::vector<engine::Rect> g_sunkViewports;

TEST(BareGLViewTest, TheViewportGoesToTheSinkInPixelsAndFollowsTheRaise)
{
    // The sink is set on the class and not on one view, so both views below report to it, in the
    // order of the calls.
    engine::GLView::setViewportSink([](float left, float bottom, float width, float height) {
        g_sunkViewports.emplace_back(left, bottom, width, height);
    });
    // Scale 1.6 and a border of 96 pixels at the left, then a scale of 2 with 80 pixels cut
    // below: each shows on its own axis.
    BareView* showAll = surfaceView(Size(480, 400), ResolutionPolicy::ShowAll);
    // The scale applies to all four values and the border to the origin: 10 * 1.6 + 96 = 112, 20 *
    // 1.6 = 32, 30 * 1.6 = 48 and 40 * 1.6 = 64.
    showAll->setViewPortInPoints(10, 20, 30, 40);
    BareView* noBorder = surfaceView(Size(480, 400), ResolutionPolicy::NoBorder);
    // Here the cut is on the y axis: 20 * 2 - 80 = -40, while x is plainly 10 * 2 = 20.
    noBorder->setViewPortInPoints(10, 20, 30, 40);
    // A raise sends the last viewport again, that much higher; the same raise sends nothing.
    noBorder->setViewRaise(12);
    noBorder->setViewRaise(12);
    // The third entry is the raise: -40 + 12 = -28, with x and the size unchanged. The repeated
    // raise would add a fourth entry if it were sent.
    const std::vector<engine::Rect> expected = {
        {112, 32, 48, 64},
        {20, -40, 60, 80},
        {20, -28, 60, 80},
    };
    // Stops the test on a wrong count, since the loop below indexes both lists by the expected
    // size.
    ASSERT_EQ(g_sunkViewports.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_TRUE(g_sunkViewports[i].equals(expected[i]))
            << i << ": " << g_sunkViewports[i].origin.x << ", " << g_sunkViewports[i].origin.y;
    // The sink outlives the views, so it is taken away before the test ends. Otherwise views of
    // later tests would go on filling the list.
    engine::GLView::setViewportSink(nullptr);
    g_sunkViewports.clear();
    showAll->release();
    noBorder->release();
}

// Touches go to the dispatcher of the frame services this fixture installs.
class BareGLViewTouchTest : public testing::Test {
protected:
    struct Seen {
        engine::EventTouch::EventCode code;
        Vec2 location;
    };

    void SetUp() override
    {
        _dispatcher->setEnabled(true);
        // The services are filled in before they are installed, so that code asking for them finds
        // a dispatcher at once.
        _services.eventDispatcher = _dispatcher;
        engine::FrameServices::install(&_services);
        auto* listener = engine::EventListenerTouchAllAtOnce::create();
        // Builds one handler for each event code, as the listener's callbacks do not say which of
        // the four lists they belong to. The handlers keep a pointer to the fixture, so they must
        // not run after it is gone.
        auto note = [this](engine::EventTouch::EventCode code) {
            return [this, code](const std::vector<engine::Touch*>& touches, engine::Event*) {
                for (engine::Touch* touch : touches)
                    seen.push_back({code, touch->getLocationInView()});
            };
        };
        listener->onTouchesBegan = note(engine::EventTouch::EventCode::BEGAN);
        listener->onTouchesMoved = note(engine::EventTouch::EventCode::MOVED);
        listener->onTouchesEnded = note(engine::EventTouch::EventCode::ENDED);
        listener->onTouchesCancelled = note(engine::EventTouch::EventCode::CANCELLED);
        // A fixed priority ties the listener to no scene node, so the test needs no scene.
        _dispatcher->addEventListenerWithFixedPriority(listener, 1);
    }
    void TearDown() override
    {
        // The services are uninstalled before the dispatcher is released, so that the installed
        // ones do not point to an object that is gone.
        engine::FrameServices::install(nullptr);
        _dispatcher->release();
    }

    std::vector<Seen> seen;

private:
    engine::EventDispatcher* _dispatcher = new engine::EventDispatcher();
    engine::FrameServices _services;
};

TEST_F(BareGLViewTouchTest, TouchesLandInDesignUnitsAndOnlyTheFirstNumAreRead)
{
    using Code = engine::EventTouch::EventCode;
    struct Case {
        ResolutionPolicy policy;
        float originX, originY, scale; // the viewport's
    };
    // The same origins and scales as in the policy test above: a border at the left for ShowAll,
    // 80 pixels cut below for NoBorder.
    const Case cases[] = {{ResolutionPolicy::ShowAll, 96, 0, 1.6f},
                          {ResolutionPolicy::NoBorder, 0, -80, 2.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.policy));
        seen.clear();
        BareView* view = surfaceView(Size(480, 400), c.policy);
        view->setViewRaise(10);
        // The expected place of a pixel, with the raise of 10 added to y before the viewport's
        // origin is taken off. For (300, 200), ShowAll gives (300 - 96) / 1.6 = 127.5 and 210 /
        // 1.6 = 131.25, and NoBorder gives 150 and (210 + 80) / 2 = 145.
        auto design = [&](float x, float y) {
            return Vec2((x - c.originX) / c.scale, (y + 10 - c.originY) / c.scale);
        };

        // The ids need not start at zero or be indexes into the arrays.
        const int32_t ids[] = {7, 8};
        const float xs[] = {300, 500};
        const float ys[] = {200, 100};
        view->handleTouchesBegin(2, ids, xs, ys);
        // Without the ids nothing is read, with fingers down too.
        view->handleTouchesBegin(1, nullptr, xs, ys);
        view->handleTouchesMove(1, nullptr, xs, ys);
        view->handleTouchesEnd(1, nullptr, xs, ys);
        const float movedXs[] = {310, 520};
        const float movedYs[] = {210, 90};
        // The count is 1 although the arrays hold two entries, so finger 8 must not move here.
        view->handleTouchesMove(1, ids, movedXs, movedYs);
        // The second finger first: one of two entries.
        const int32_t reversed[] = {8, 7};
        // The second entry would move finger 7 to (330, 230). No expected event has that place, so
        // reading past the count would show.
        const float reversedXs[] = {520, 330};
        const float reversedYs[] = {90, 230};
        const float forces[] = {0.5f, 0.5f};
        view->handleTouchesMove(1, reversed, reversedXs, reversedYs, forces, forces);
        view->handleTouchesEnd(1, ids, movedXs, movedYs);
        // With finger 7 ended above and finger 8 cancelled here, the next policy starts with no
        // finger down and can use the same ids.
        view->handleTouchesCancel(1, reversed, reversedXs, reversedYs);

        // The three calls without ids leave no entry in this list.
        const std::vector<Seen> expected = {
            {Code::BEGAN, design(300, 200)}, {Code::BEGAN, design(500, 100)},
            {Code::MOVED, design(310, 210)}, {Code::MOVED, design(520, 90)},
            {Code::ENDED, design(310, 210)}, {Code::CANCELLED, design(520, 90)},
        };
        ASSERT_EQ(seen.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(seen[i].code, expected[i].code) << i;
            // Compared with a tolerance, because dividing by 1.6 is not exact in float.
            EXPECT_NEAR(seen[i].location.x, expected[i].location.x, 1e-3f) << i;
            EXPECT_NEAR(seen[i].location.y, expected[i].location.y, 1e-3f) << i;
        }
        view->release();
    }
}

} // namespace
