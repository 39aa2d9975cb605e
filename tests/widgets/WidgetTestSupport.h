// Helpers of the widget tests: a widget that writes down its hooks and pretends to a renderer of a
// given size, and a fixture that runs a scene of the director's so that widgets are running,
// see touches through the real event dispatcher and its cameras, and leave no scene behind.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GLTestFixture.h"
#include "director/Director.h"
#include "foundation/base/AutoreleasePool.h"
#include "foundation/events/EventDispatcher.h"
#include "foundation/events/EventTouch.h"
#include "foundation/events/Touch.h"
#include "platform/linux/FileUtilsLinux.h"
#include "scene/Scene.h"
#include "widgets/Widget.h"

namespace widgettest {

using engine::Size;
using engine::Vec2;
using engine::ui::Widget;

// Sizes compare exactly: every size in these tests is a sum or product of small binary fractions.
inline testing::AssertionResult sizeIs(const Size& actual, const Size& expected)
{
    if (actual.width == expected.width && actual.height == expected.height)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << actual.width << " x " << actual.height << " is not "
                                       << expected.width << " x " << expected.height;
}

// A widget whose look hooks and size changes are logged, whose renderer has `rendererSize`, and
// whose protected state the tests read.
class ProbeWidget : public Widget {
public:
    static ProbeWidget* create(std::vector<std::string>* log = nullptr)
    {
        auto* widget = new ProbeWidget();
        widget->_log = log;
        return engine::autoreleaseOrDelete(widget, widget->init());
    }

    Size rendererSize;
    int sizeChanges = 0;

    Size getVirtualRendererSize() const override { return rendererSize; }
    using Widget::updateContentSizeWithTextureSize;
    BrightStyle brightStyle() const { return _brightStyle; }
    engine::ui::LayoutParameter::Type currentParameterType() const { return _layoutParameterType; }
    // The node's own scale, which a flip makes negative.
    float nodeScaleX() const { return _scaleX; }
    float nodeScaleY() const { return _scaleY; }
    bool hasEditorCallback() const { return static_cast<bool>(_ccEventCallback); }
    void raiseEditorEvent(int code)
    {
        if (_ccEventCallback)
            _ccEventCallback(this, code);
    }

protected:
    void onSizeChanged() override
    {
        ++sizeChanges;
        Widget::onSizeChanged();
    }
    void onPressStateChangedToNormal() override { note("normal"); }
    void onPressStateChangedToPressed() override { note("pressed"); }
    void onPressStateChangedToDisabled() override { note("disabled"); }
    Widget* createCloneInstance() override { return ProbeWidget::create(_log); }
    void copySpecialProperties(Widget* model) override
    {
        if (auto* probe = dynamic_cast<ProbeWidget*>(model))
            rendererSize = probe->rendererSize;
    }

private:
    void note(const char* hook)
    {
        if (_log)
            _log->push_back(hook);
    }

    std::vector<std::string>* _log = nullptr;
};

// Makes `folder` the game's folder, the bundle relative search paths and names resolve in, for
// its lifetime; the test programs have none.
class ScopedGameFolder {
public:
    explicit ScopedGameFolder(const std::string& folder) { engine::FileUtilsLinux::setGame("", folder); }
    ~ScopedGameFolder() { engine::FileUtilsLinux::setGame("", ""); }
    ScopedGameFolder(const ScopedGameFolder&) = delete;
    ScopedGameFolder& operator=(const ScopedGameFolder&) = delete;
};

// Runs a fresh scene of the director's for each test: what the test adds to `scene` is running,
// and touches injected with `touch` go through the director's dispatcher and the scene's cameras.
class RunningSceneTest : public test::GLTestFixture {
protected:
    void SetUp() override
    {
        test::GLTestFixture::SetUp();
        dispatcher = director()->getEventDispatcher();
        wasEnabled = dispatcher->isEnabled();
        dispatcher->setEnabled(true);
        scene = engine::Scene::create();
        director()->pushScene(scene);
        test::stepFrames(1);
        ASSERT_EQ(director()->getRunningScene(), scene);
    }

    void TearDown() override
    {
        director()->popScene();
        test::stepFrames(1);
        dispatcher->setEnabled(wasEnabled);
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
        test::GLTestFixture::TearDown();
    }

    // A touch phase at a point of the drawing space (y up), in the window's coordinates.
    void touch(engine::EventTouch::EventCode code, Vec2 glPoint)
    {
        const Size win = director()->getWinSize();
        finger.setTouchInfo(0, glPoint.x, win.height - glPoint.y);
        engine::EventTouch event;
        event.setEventCode(code);
        event.setTouches({&finger});
        dispatcher->dispatchEvent(&event);
    }

    engine::EventDispatcher* dispatcher = nullptr;
    engine::Scene* scene = nullptr;
    bool wasEnabled = false;
    engine::Touch finger;
};

} // namespace widgettest
