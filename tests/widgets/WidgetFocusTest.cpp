// The keyboard focus: who is told of a change and in which order (the widget getting the focus,
// the one losing it, then an EventFocus carrying both through the director's dispatcher), and
// d-pad navigation moving the focus on the release of the arrow keys through the enclosing
// layout's choice of neighbour.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WidgetTestSupport.h"
#include "foundation/events/EventKeyboard.h"
#include "foundation/events/EventListenerFocus.h"
#include "widgets/Layout.h"

namespace {

using engine::EventKeyboard;
using engine::ui::Widget;
using widgettest::ProbeWidget;

using Log = std::vector<std::string>;

std::string nameOf(const Widget* w)
{
    return w ? w->getName() : "-";
}

// A layout whose neighbour choice is a plain row: LEFT and RIGHT move the focus to the neighbour
// in child order, UP and DOWN keep it.
class Row : public engine::ui::Layout {
public:
    static Row* create()
    {
        auto* row = new Row();
        return engine::autoreleaseOrDelete(row, row->init());
    }

    Widget* findNextFocusedWidget(FocusDirection direction, Widget* current) override
    {
        const auto& children = getChildren();
        const ssize_t at = children.getIndex(current);
        ssize_t next = at;
        if (direction == FocusDirection::LEFT && at > 0)
            next = at - 1;
        if (direction == FocusDirection::RIGHT && at + 1 < static_cast<ssize_t>(children.size()))
            next = at + 1;
        auto* chosen = dynamic_cast<Widget*>(children.at(static_cast<size_t>(next)));
        dispatchFocusEvent(current, chosen);
        return chosen;
    }
};

class WidgetFocusTest : public widgettest::RunningSceneTest {
protected:
    void SetUp() override
    {
        widgettest::RunningSceneTest::SetUp();
        focusListener = engine::EventListenerFocus::create();
        focusListener->onFocusChanged = [this](Widget* lost, Widget* got) {
            log.push_back("event " + nameOf(lost) + " > " + nameOf(got));
        };
        dispatcher->addEventListenerWithFixedPriority(focusListener, 1);
    }

    void TearDown() override
    {
        Widget::enableDpadNavigation(false);
        dispatcher->removeEventListener(focusListener);
        widgettest::RunningSceneTest::TearDown();
    }

    // A widget whose focus-change callback is noted before it does its default work.
    ProbeWidget* widget(const std::string& name)
    {
        ProbeWidget* w = ProbeWidget::create();
        w->setName(name);
        w->onFocusChanged = [this, w](Widget* lost, Widget* got) {
            log.push_back(w->getName() + " told " + nameOf(lost) + " > " + nameOf(got));
            w->onFocusChange(lost, got);
        };
        return w;
    }

    void key(EventKeyboard::KeyCode code, bool pressed)
    {
        EventKeyboard event(code, pressed);
        dispatcher->dispatchEvent(&event);
    }

    Log log;
    engine::EventListenerFocus* focusListener = nullptr;
};

TEST_F(WidgetFocusTest, ChangesAreAnnouncedInOrder)
{
    ProbeWidget* a = widget("a");
    ProbeWidget* b = widget("b");
    ProbeWidget* c = widget("c");

    a->requestFocus();
    EXPECT_EQ(log, (Log{"a told - > a", "event - > a"}));
    EXPECT_TRUE(a->isFocused());
    EXPECT_EQ(Widget::getCurrentFocusedWidget(), a);

    log.clear();
    a->requestFocus();
    a->dispatchFocusEvent(a, a);
    a->dispatchFocusEvent(nullptr, nullptr);
    EXPECT_EQ(log, Log{}) << "no change, no announcement";

    b->requestFocus();
    EXPECT_EQ(log, (Log{"b told a > b", "a told a > b", "event a > b"}));
    EXPECT_FALSE(a->isFocused());
    EXPECT_TRUE(b->isFocused());

    // A losing widget that is not focused stands for the focused one.
    log.clear();
    c->dispatchFocusEvent(a, c);
    EXPECT_EQ(log, (Log{"c told b > c", "b told b > c", "event b > c"}));
    EXPECT_FALSE(b->isFocused());
    EXPECT_EQ(Widget::getCurrentFocusedWidget(), c);

    // Clearing the flag leaves the class-wide focused widget alone.
    c->setFocused(false);
    EXPECT_FALSE(c->isFocused());
    EXPECT_EQ(Widget::getCurrentFocusedWidget(), c);
}

TEST_F(WidgetFocusTest, DpadKeysMoveTheFocusThroughTheLayout)
{
    Row* row = Row::create();
    ProbeWidget* left = widget("left");
    ProbeWidget* middle = widget("middle");
    ProbeWidget* right = widget("right");
    row->addChild(left);
    row->addChild(middle);
    row->addChild(right);
    scene->addChild(row);

    // Keys before anything was focused do nothing.
    Widget::enableDpadNavigation(true);
    Widget::FocusNavigationController* controller = Widget::getFocusNavigationController();
    ASSERT_NE(controller, nullptr);
    engine::EventListenerKeyboard* listener = controller->getKeyboardListener();
    ASSERT_NE(listener, nullptr);
    Widget::enableDpadNavigation(true);
    EXPECT_EQ(Widget::getFocusNavigationController(), controller);
    EXPECT_EQ(controller->getKeyboardListener(), listener) << "one controller, one listener";
    key(EventKeyboard::KeyCode::KEY_DPAD_RIGHT, false);
    EXPECT_EQ(log, Log{});

    middle->setFocused(true);
    EXPECT_EQ(controller->getFirstFocusedWidget(), middle);
    struct Step {
        EventKeyboard::KeyCode code;
        bool pressed;
        const char* focused;
    };
    const std::vector<Step> steps = {
        {EventKeyboard::KeyCode::KEY_DPAD_RIGHT, true, "middle"}, // a press moves nothing
        {EventKeyboard::KeyCode::KEY_DPAD_RIGHT, false, "right"},
        {EventKeyboard::KeyCode::KEY_DPAD_RIGHT, false, "right"}, // the row ends here
        {EventKeyboard::KeyCode::KEY_DPAD_LEFT, false, "middle"},
        {EventKeyboard::KeyCode::KEY_DPAD_UP, false, "middle"},
        {EventKeyboard::KeyCode::KEY_DPAD_DOWN, false, "middle"},
        {EventKeyboard::KeyCode::KEY_DPAD_LEFT, false, "left"},
        {static_cast<EventKeyboard::KeyCode>(158), false, "left"},
        {static_cast<EventKeyboard::KeyCode>(163), false, "left"},
    };
    for (const Step& s : steps) {
        key(s.code, s.pressed);
        EXPECT_EQ(nameOf(Widget::getCurrentFocusedWidget()), s.focused) << static_cast<int>(s.code);
        EXPECT_EQ(nameOf(controller->getFirstFocusedWidget()), s.focused) << static_cast<int>(s.code);
    }
    EXPECT_EQ(log, (Log{"right told middle > right", "middle told middle > right", "event middle > right",
                        "middle told right > middle", "right told right > middle", "event right > middle",
                        "left told middle > left", "middle told middle > left", "event middle > left"}));

    // A focused widget outside any layout answers itself in every direction.
    Widget* alone = widget("alone");
    scene->addChild(alone);
    alone->requestFocus();
    for (auto direction : {Widget::FocusDirection::LEFT, Widget::FocusDirection::RIGHT,
                           Widget::FocusDirection::UP, Widget::FocusDirection::DOWN})
        EXPECT_EQ(alone->findNextFocusedWidget(direction, alone), alone);

    // Destroying the focused widget switches d-pad navigation off; switched on again it waits for
    // a focused widget.
    alone->removeFromParent();
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_EQ(Widget::getCurrentFocusedWidget(), nullptr);
    EXPECT_EQ(Widget::getFocusNavigationController(), nullptr);
    Widget::enableDpadNavigation(true);
    EXPECT_EQ(Widget::getFocusNavigationController()->getFirstFocusedWidget(), nullptr);
    log.clear();
    key(EventKeyboard::KeyCode::KEY_DPAD_LEFT, false);
    EXPECT_EQ(log, Log{});
}

} // namespace
