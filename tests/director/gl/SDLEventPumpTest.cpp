// SDL mouse and finger events injected into SDL's queue reach the engine as touches: positions
// through the view's points and pixels into design units, ids of their own, multiple touch
// honoured, interruptions cancelling, and the top-most node under the finger getting it.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GLTestFixture.h"
#include "TouchRecorder.h"
#include "foundation/base/AutoreleasePool.h"
#include "platform/linux/CCEAGLView.h"
#include "platform/linux/GLViewImpl.h"
#include "platform/linux/PlatformApplication.h"
#include "platform/linux/SDLEventPump.h"
#include "scene/Node.h"
#include "scene/Scene.h"

namespace {

using Code = engine::EventTouch::EventCode;

// Helpers that build raw SDL events by hand and put them into SDL's queue, so the tests enter the
// engine at the same point as real input. Nothing reaches the engine until the queue is drained,
// either by a frame or by a direct call of pumpEvents().
class SDLEventPumpTest : public test::GLTestFixture {
protected:
    // The pump's touches are reached through static functions and so outlast a test. A finger left
    // down by a failed test would still hold id 0 when the next one expects its first touch to get
    // that id. Multiple touch goes back to off, which the finger test relies on at its start.
    void TearDown() override
    {
        test::eaglView()->setMultipleTouchEnabled(false);
        engine::SDLEventPump::cancelActiveTouches();
        test::GLTestFixture::TearDown();
    }

    static uint32_t window() { return test::eaglView()->getWindowID(); }

    // Positions are window coordinates with y growing downwards. SDL_PushEvent copies the event,
    // so the local may go out of scope at once; zeroing it first keeps unset fields from holding
    // garbage.
    static void pushMouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0)
    {
        SDL_Event event{};
        event.type = type;
        event.button.windowID = window();
        event.button.which = which;
        event.button.button = button;
        event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.button.x = x;
        event.button.y = y;
        SDL_PushEvent(&event);
    }

    static void pushMouseMotion(int x, int y)
    {
        SDL_Event event{};
        event.type = SDL_MOUSEMOTION;
        event.motion.windowID = window();
        // The mask says the left button is held during the motion, making it a drag and not a
        // hover.
        event.motion.state = SDL_BUTTON_LMASK;
        event.motion.x = x;
        event.motion.y = y;
        SDL_PushEvent(&event);
    }

    // Unlike the mouse helpers, x and y are fractions of the window from 0 to 1, as SDL reports
    // fingers.
    static void pushFinger(Uint32 type, SDL_FingerID finger, float x, float y, float pressure = 1.0f)
    {
        SDL_Event event{};
        event.type = type;
        event.tfinger.touchId = 1;
        event.tfinger.fingerId = finger;
        event.tfinger.x = x;
        event.tfinger.y = y;
        event.tfinger.pressure = pressure;
        event.tfinger.windowID = window();
        SDL_PushEvent(&event);
    }

    // The window is a parameter here, so that a test can also name one that is not the view's.
    static void pushWindowEvent(Uint8 what, uint32_t windowID)
    {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.windowID = windowID;
        event.window.event = what;
        SDL_PushEvent(&event);
    }
};

TEST_F(SDLEventPumpTest, TheLeftMouseButtonIsOneTouchInDesignUnits)
{
    // Design area of half the surface: one design unit is two pixels.
    test::glView()->setDesignResolutionSize(240, 160, engine::ResolutionPolicy::ExactFit);
    gltest::TouchRecorder recorder;
    pushMouseButton(SDL_MOUSEBUTTONDOWN, 120, 80);
    pushMouseMotion(130, 90);
    pushMouseButton(SDL_MOUSEBUTTONUP, 140, 100);
    // Neither other buttons nor the mouse copies of touch-screen fingers are touches.
    pushMouseButton(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_BUTTON_RIGHT);
    pushMouseButton(SDL_MOUSEBUTTONDOWN, 2, 2, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID);
    // The frame itself drains the queue here, with no direct pumpEvents() call. Five events went
    // in, but three records are expected.
    EXPECT_EQ(test::stepFrames(1), 1);

    const auto records = recorder.take();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].code, Code::BEGAN);
    // 120 / 2 = 60 and 80 / 2 = 40. The later positions halve likewise: 130 gives 65 and 100 gives
    // 50.
    EXPECT_EQ(records[0].inView.x, 60.0f);
    EXPECT_EQ(records[0].inView.y, 40.0f);
    EXPECT_EQ(records[1].code, Code::MOVED);
    EXPECT_EQ(records[1].inView.x, 65.0f);
    EXPECT_EQ(records[2].code, Code::ENDED);
    EXPECT_EQ(records[2].inView.y, 50.0f);
    EXPECT_EQ(records[2].id, 0);
    EXPECT_EQ(engine::SDLEventPump::getActiveTouchCount(), 0u);
}

TEST_F(SDLEventPumpTest, FingersAreTouchesAndMultipleTouchDecidesHowMany)
{
    gltest::TouchRecorder recorder;
    // The launch set-up turns multiple touch off: a second finger is never seen.
    pushFinger(SDL_FINGERDOWN, 10, 0.25f, 0.5f);
    // Finger 10 is still down at this point, which is what makes finger 11 a second touch.
    pushFinger(SDL_FINGERDOWN, 11, 0.75f, 0.5f);
    pushFinger(SDL_FINGERUP, 11, 0.75f, 0.5f);
    pushFinger(SDL_FINGERMOTION, 10, 0.5f, 0.25f, 0.5f);
    pushFinger(SDL_FINGERUP, 10, 0.5f, 0.25f);
    engine::SDLEventPump::pumpEvents();
    auto records = recorder.take();
    ASSERT_EQ(records.size(), 3u);
    // With the design area as large as the 480 x 320 view, 0.25 * 480 = 120 and 0.5 * 320 = 160.
    EXPECT_EQ(records[0].inView.x, 120.0f);
    EXPECT_EQ(records[0].inView.y, 160.0f);
    EXPECT_EQ(records[1].code, Code::MOVED);
    EXPECT_EQ(records[1].inView.x, 240.0f);
    // The finger's pressure arrives as the touch's force, on a scale that ends at 1.
    EXPECT_EQ(records[1].force, 0.5f);
    EXPECT_EQ(records[1].maxForce, 1.0f);
    EXPECT_EQ(records[2].code, Code::ENDED);

    test::eaglView()->setMultipleTouchEnabled(true);
    pushFinger(SDL_FINGERDOWN, 20, 0.1f, 0.1f);
    pushFinger(SDL_FINGERDOWN, 21, 0.9f, 0.9f);
    pushFinger(SDL_FINGERUP, 20, 0.1f, 0.1f);
    pushFinger(SDL_FINGERUP, 21, 0.9f, 0.9f);
    engine::SDLEventPump::pumpEvents();
    // take() also empties the recorder, so the three earlier records are not counted again.
    records = recorder.take();
    ASSERT_EQ(records.size(), 4u);
    // Touch ids count from 0 whatever SDL's finger ids are: 20 becomes 0 and 21 becomes 1.
    EXPECT_EQ(records[0].id, 0);
    EXPECT_EQ(records[1].id, 1);
    EXPECT_EQ(records[1].inView.x, 432.0f);
    EXPECT_EQ(records[3].code, Code::ENDED);
    // Finger 21 keeps id 1 until it lifts, although id 0 was freed just before.
    EXPECT_EQ(records[3].id, 1);
}

TEST_F(SDLEventPumpTest, AnInterruptionCancelsTheTouchesThatAreDown)
{
    gltest::TouchRecorder recorder;
    pushFinger(SDL_FINGERDOWN, 30, 0.5f, 0.5f);
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST, window());
    // The finger lifting later belongs to no touch any more.
    pushFinger(SDL_FINGERUP, 30, 0.5f, 0.5f);
    engine::SDLEventPump::pumpEvents();
    const auto records = recorder.take();
    // The began and the cancelled; the late lift adds no third record.
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1].code, Code::CANCELLED);
    EXPECT_EQ(engine::PlatformApplication::sharedApplication()->getApplicationState(),
              engine::ApplicationState::Inactive);

    // The slot is free again.
    pushFinger(SDL_FINGERDOWN, 31, 0.5f, 0.5f);
    pushFinger(SDL_FINGERUP, 31, 0.5f, 0.5f);
    engine::SDLEventPump::pumpEvents();
    EXPECT_EQ(recorder.take().front().id, 0);
}

TEST_F(SDLEventPumpTest, EventsOfOtherWindowsAreIgnored)
{
    gltest::TouchRecorder recorder;
    // An offset from the view's own window id gives an id that differs from it.
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST, window() + 1000);
    pushWindowEvent(SDL_WINDOWEVENT_HIDDEN, window() + 1000);
    // Built by hand because pushMouseButton stamps the view's window id on each event.
    SDL_Event event{};
    event.type = SDL_MOUSEBUTTONDOWN;
    event.button.windowID = window() + 1000;
    event.button.button = SDL_BUTTON_LEFT;
    SDL_PushEvent(&event);
    engine::SDLEventPump::pumpEvents();
    EXPECT_EQ(recorder.events, 0);
    EXPECT_EQ(engine::PlatformApplication::sharedApplication()->getApplicationState(),
              engine::ApplicationState::Active);
}

// A full-screen node with a small node over it in the bottom-left corner; each claims the
// touches that fall inside it.
TEST_F(SDLEventPumpTest, TheTopMostNodeUnderTheFingerGetsTheTouch)
{
    engine::Scene* scene = engine::Scene::create();
    engine::Node* back = engine::Node::create();
    back->setContentSize(engine::Size(test::kGLViewWidth, test::kGLViewHeight));
    engine::Node* front = engine::Node::create();
    front->setContentSize(engine::Size(100, 100));
    scene->addChild(back, 0);
    scene->addChild(front, 1);

    std::vector<std::string> got;
    // The listeners hold a reference to the local vector, so they must not fire after it is gone.
    auto claimInside = [&got](engine::Node* node, const char* name) {
        auto* listener = engine::EventListenerTouchOneByOne::create();
        // A touch claimed by one listener is then withheld from those behind it; without this,
        // back would claim the first press too.
        listener->setSwallowTouches(true);
        listener->onTouchBegan = [node, name, &got](engine::Touch* touch, engine::Event*) {
            // The box is in the parent's space, which matches the touch's location because the
            // scene sits untransformed at the origin.
            if (!node->getBoundingBox().containsPoint(touch->getLocation()))
                return false;
            got.push_back(std::string(name) + ".began");
            return true;
        };
        listener->onTouchEnded = [name, &got](engine::Touch*, engine::Event*) {
            got.push_back(std::string(name) + ".ended");
        };
        // Scene graph priority asks the node drawn last first, so front, at z-order 1, comes
        // before back.
        node->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, node);
    };
    claimInside(back, "back");
    claimInside(front, "front");

    director()->pushScene(scene);
    // The pushed scene becomes the running one during the next frame, so the presses have to wait
    // for it.
    test::stepFrames(1);
    ASSERT_EQ(director()->getRunningScene(), scene);

    // The view's y grows downwards: pixel row 270 is 50 above the bottom of a 320-row view.
    pushMouseButton(SDL_MOUSEBUTTONDOWN, 50, 270);
    pushMouseButton(SDL_MOUSEBUTTONUP, 50, 270);
    test::stepFrames(1);
    // 320 - 100 = 220 lies above front's 100 units, so front declines and back claims the touch.
    pushMouseButton(SDL_MOUSEBUTTONDOWN, 300, 100);
    pushMouseButton(SDL_MOUSEBUTTONUP, 300, 100);
    test::stepFrames(1);
    EXPECT_EQ(got, (std::vector<std::string>{"front.began", "front.ended", "back.began", "back.ended"}));

    // Popping, one more frame and emptying the pool let go of the scene and its nodes while the
    // vector their listeners refer to still exists.
    director()->popScene();
    test::stepFrames(1);
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
}

} // namespace
