// Helpers of the extension-control tests: a target that writes down every event bit a control
// sends, touch paths played through the director's dispatcher, and pixels read after a frame.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "GLReadBack.h"
#include "gui/controls/Control.h"
#include "scene/ClippingNode.h"
#include "scene/Label.h"
#include "scene/ProgressTimer.h"
#include "scene/Sprite.h"
#include "widgets/LeafWidgetTestSupport.h"

namespace controltest {

using engine::Vec2;
using engine::extension::Control;
using Code = engine::EventTouch::EventCode;

// The value-changed bit of the events a control sends.
constexpr int kValueChanged = 256;
// Touches reach the controls through the camera's unprojection, a few hundredths of a point off.
constexpr float kTouchSlack = 0.2f;
// The tint a control gives the sprite under a held touch.
const engine::Color3B kPressedTint(166, 166, 166);

// Writes down the bit of every event the control sends; `during` runs inside each call, while
// the control is still sending.
class EventLog : public engine::Ref {
public:
    void onEvent(engine::Ref*, Control::EventType event)
    {
        events.push_back(static_cast<int>(event));
        if (during)
            during();
    }
    // Listens to all nine bits of the control.
    void listenTo(Control* control)
    {
        control->addTargetWithActionForControlEvents(this,
                                                     static_cast<Control::ActionHandler>(&EventLog::onEvent),
                                                     static_cast<Control::EventType>(511));
    }
    std::vector<int> events;
    std::function<void()> during;
};

// One touch phase at a point of the drawing space.
struct Step {
    Code code;
    Vec2 at;
};

// The pixels at `points` (window pixels) once the next frame is drawn.
inline std::vector<test::Pixel> readAfterNextDraw(engine::EventDispatcher* dispatcher,
                                                  const std::vector<Vec2>& points)
{
    std::vector<test::Pixel> seen;
    engine::EventListenerCustom* listener =
        dispatcher->addCustomEventListener(engine::Director::EVENT_AFTER_DRAW, [&](engine::EventCustom*) {
            seen.clear();
            for (const Vec2& p : points)
                seen.push_back(test::readPixel(static_cast<int>(p.x), static_cast<int>(p.y)));
        });
    test::stepFrames(1);
    dispatcher->removeEventListener(listener);
    return seen;
}

// Controls in a running scene with touches through the director's dispatcher.
class ControlTouchTest : public leaftest::LeafTouchTest {
protected:
    void SetUp() override
    {
        leaftest::LeafTouchTest::SetUp();
        log = new EventLog();
    }
    // The first clipping stencil with an alpha threshold, the first progress timer and the first
    // system-font label make what every later one shares: one frame of them before the suite's
    // tests count.
    static void SetUpTestSuite()
    {
        leaftest::LeafTouchTest::SetUpTestSuite();
        engine::Director* director = engine::Director::getInstance();
        engine::Scene* warmUp = engine::Scene::create();
        engine::ClippingNode* clipper = engine::ClippingNode::create(
            engine::Sprite::create(test::fixturesDir() + "/widgets/pressed.png"));
        clipper->setAlphaThreshold(0.1f);
        clipper->addChild(engine::Sprite::create(test::fixturesDir() + "/widgets/disabled.png"));
        warmUp->addChild(clipper);
        warmUp->addChild(engine::Label::createWithSystemFont("+", "CourierNewPSMT", 40));
        warmUp->addChild(engine::ProgressTimer::create(
            engine::Sprite::create(test::fixturesDir() + "/widgets/pressed.png")));
        director->pushScene(warmUp);
        test::stepFrames(1);
        director->popScene();
        test::stepFrames(1);
        leaftest::dropSharedCaches();
    }

    void TearDown() override
    {
        // The log is a target of controls that may outlive this test in the autorelease pool.
        for (Control* control : listened)
            control->removeTargetWithActionForControlEvents(log, nullptr,
                                                            static_cast<Control::EventType>(511));
        log->release();
        leaftest::LeafTouchTest::TearDown();
    }

    // Adds the control to the scene and writes down what it sends.
    template <typename T> T* show(T* control, Vec2 at)
    {
        control->setPosition(at);
        scene->addChild(control);
        log->listenTo(control);
        listened.push_back(control);
        return control;
    }

    void play(const std::vector<Step>& steps)
    {
        for (const Step& step : steps)
            touch(step.code, step.at);
    }

    std::vector<test::Pixel> drawAndRead(const std::vector<Vec2>& points)
    {
        return readAfterNextDraw(dispatcher, points);
    }

    EventLog* log = nullptr;
    std::vector<Control*> listened;
};

inline std::string controlFixture(const std::string& name)
{
    return test::fixturesDir() + "/gui/extensions/" + name;
}

} // namespace controltest
