// Widget touches through the director's event dispatcher: which widget claims a touch (visible
// and enabled up the tree, inside its rectangle and inside every clipping layout above it, under
// the camera that sees it), the order of the phases, the click and the focus request, what the
// ancestors are forwarded, and swallowing.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "WidgetTestSupport.h"
#include "foundation/events/EventListenerFocus.h"
#include "foundation/events/EventListenerTouch.h"
#include "scene/Camera.h"
#include "widgets/CheckBox.h"
#include "widgets/Layout.h"
#include "widgets/RadioButton.h"

namespace {

using engine::Camera;
using engine::EventTouch;
using engine::Node;
using engine::Ref;
using engine::Size;
using engine::Vec2;
using engine::Vec3;
using engine::ui::Layout;
using engine::ui::Widget;
using widgettest::ProbeWidget;

using Log = std::vector<std::string>;
using Code = EventTouch::EventCode;

// Indexed by the numeric value of TouchEventType, so the order has to follow that enum. The last
// name has one L, unlike Code::CANCELLED, and the expected logs below spell it this way.
const char* const kPhaseNames[] = {"BEGAN", "MOVED", "ENDED", "CANCELED"};

std::string phaseName(Widget::TouchEventType type)
{
    return kPhaseNames[static_cast<int>(type)];
}

// A container widget that writes down the phases its descendants forward to it.
class Container : public Widget {
public:
    static Container* create(Log* log)
    {
        // The result is autoreleased, so a container that has no parent goes at the next clear of
        // the pool.
        auto* widget = new Container();
        widget->_log = log;
        return engine::autoreleaseOrDelete(widget, widget->init());
    }

    void interceptTouchEvent(TouchEventType event, Widget* sender, engine::Touch* touch) override
    {
        // Logged before the base class handles the call, so a "parent" line stands ahead of
        // whatever that handling sets off. "parent" is fixed text; the name that follows is the
        // sender's.
        if (_log)
            _log->push_back("parent " + phaseName(event) + " from " + sender->getName());
        Widget::interceptTouchEvent(event, sender, touch);
    }

private:
    // Borrowed from the test, which has to keep it alive as long as the container; null turns the
    // logging off.
    Log* _log = nullptr;
};

class WidgetTouchTest : public widgettest::RunningSceneTest {
protected:
    void SetUp() override
    {
        // The base comes first because it sets `dispatcher` and pushes the scene.
        widgettest::RunningSceneTest::SetUp();
        focusListener = engine::EventListenerFocus::create();
        // A dash stands for no widget, so "focus - > b" means that b gained the focus while
        // nothing held it.
        focusListener->onFocusChanged = [this](Widget* lost, Widget* got) {
            log.push_back("focus " + std::string(lost ? lost->getName() : "-") + " > " +
                          (got ? got->getName() : "-"));
        };
        dispatcher->addEventListenerWithFixedPriority(focusListener, 1);
    }

    void TearDown() override
    {
        // The dispatcher is the director's and outlives the test, while the listener's lambda
        // holds `this`, so the listener has to go before the fixture does.
        dispatcher->removeEventListener(focusListener);
        widgettest::RunningSceneTest::TearDown();
    }

    // A touch-enabled 100 x 60 widget centred at `at`, named, whose callbacks write to the log.
    ProbeWidget* button(const std::string& name, Vec2 at)
    {
        // Created without a log, so the probe's look hooks write nothing and only the callbacks
        // below add lines.
        ProbeWidget* w = ProbeWidget::create();
        w->setName(name);
        // Has to be off for the size set next to hold; otherwise the widget would take the size of
        // its renderer, which the probe leaves unset here.
        w->ignoreContentAdaptWithSize(false);
        w->setContentSize(Size(100, 60));
        w->setPosition(at);
        w->setTouchEnabled(true);
        w->addTouchEventListener([this](Ref* sender, Widget::TouchEventType type) {
            log.push_back(static_cast<Widget*>(sender)->getName() + " " + phaseName(type));
        });
        w->addClickEventListener(
            [this](Ref* sender) { log.push_back(static_cast<Widget*>(sender)->getName() + " click"); });
        // Still autoreleased: the caller has to add it to a parent before the pool is cleared.
        return w;
    }

    // Destroys the widgets taken out of the scene, the focused one among them.
    static void forgetRemovedWidgets() { engine::PoolManager::getInstance()->getCurrentPool()->clear(); }

    // A listener behind every widget that notes the touches it is offered.
    void listenBehind()
    {
        behind = engine::EventListenerTouchOneByOne::create();
        behind->onTouchBegan = [this](engine::Touch*, engine::Event*) {
            log.push_back("behind");
            // Declining the touch means that the later phases are not sent here, so one touch adds
            // at most one "behind" line.
            return false;
        };
        // A positive fixed priority comes after the listeners of the scene graph, so a widget that
        // claims and swallows the touch keeps it from this listener.
        dispatcher->addEventListenerWithFixedPriority(behind, 10);
    }

    // A test that called listenBehind calls this at its end, since TearDown takes away just the
    // focus listener. Doing it twice is harmless because the pointer is reset.
    void stopListeningBehind()
    {
        if (behind)
            dispatcher->removeEventListener(behind);
        behind = nullptr;
    }

    // Callbacks, focus changes, containers and the listener behind all write here, so comparing
    // the whole log checks their order relative to one another as well.
    Log log;
    engine::EventListenerFocus* focusListener = nullptr;
    engine::EventListenerTouchOneByOne* behind = nullptr;
};

// A button centred here covers x 190 to 290 and y 130 to 190, which puts kOutside 70 points above
// its top edge.
const Vec2 kCentre(240, 160);
const Vec2 kOutside(240, 260);

TEST_F(WidgetTouchTest, PhasesClickAndFocusInOrder)
{
    struct Step {
        Code code;
        Vec2 at;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        Log expected;
    };
    // The ancestor hears BEGAN, MOVED and ENDED ahead of the widget's own callback, but not a
    // cancelled touch. A release outside is still forwarded as ENDED while the widget itself
    // reports CANCELED, with neither focus nor click. A release inside asks for the focus first,
    // then reports ENDED, then the click, even if the finger had left in between. A touch that
    // begins outside is not claimed and leaves the log empty.
    const std::vector<Case> cases = {
        {"tap",
         {{Code::BEGAN, kCentre}, {Code::ENDED, kCentre}},
         {"parent BEGAN from b", "b BEGAN", "parent ENDED from b", "focus - > b", "b ENDED", "b click"}},
        {"out and released outside",
         {{Code::BEGAN, kCentre},
          {Code::MOVED, kOutside},
          {Code::MOVED, kOutside + Vec2(5, 0)},
          {Code::ENDED, kOutside}},
         {"parent BEGAN from b", "b BEGAN", "parent MOVED from b", "b MOVED", "parent MOVED from b",
          "b MOVED", "parent ENDED from b", "b CANCELED"}},
        {"out and back in",
         {{Code::BEGAN, kCentre}, {Code::MOVED, kOutside}, {Code::MOVED, kCentre}, {Code::ENDED, kCentre}},
         {"parent BEGAN from b", "b BEGAN", "parent MOVED from b", "b MOVED", "parent MOVED from b",
          "b MOVED", "parent ENDED from b", "focus - > b", "b ENDED", "b click"}},
        {"cancelled",
         {{Code::BEGAN, kCentre}, {Code::CANCELLED, kCentre}},
         {"parent BEGAN from b", "b BEGAN", "b CANCELED"}},
        {"outside", {{Code::BEGAN, kOutside}, {Code::ENDED, kOutside}}, {}},
    };
    for (const Case& c : cases) {
        log.clear();
        Container* parent = Container::create(&log);
        parent->setName("parent");
        ProbeWidget* b = button("b", kCentre);
        parent->addChild(b);
        scene->addChild(parent);
        for (const Step& step : c.steps)
            touch(step.code, step.at);
        EXPECT_EQ(log, c.expected) << c.name;
        EXPECT_FALSE(b->isHighlighted()) << c.name;
        parent->removeFromParent();
        // Without this the previous case's button would still hold the focus, and the next one
        // would not log "focus - > b".
        forgetRemovedWidgets();
    }
}

TEST_F(WidgetTouchTest, PressedLookFollowsTheFingerAndPropagationCanStop)
{
    Container* parent = Container::create(&log);
    ProbeWidget* b = button("b", kCentre);
    parent->addChild(b);
    scene->addChild(parent);
    touch(Code::BEGAN, kCentre);
    EXPECT_TRUE(b->isHighlighted());
    // Compared with the finger's own location rather than kCentre, because touch() turns the point
    // into window coordinates and both sides then go through the same conversion.
    EXPECT_EQ(b->getTouchBeganPosition(), finger.getLocation());
    touch(Code::MOVED, kOutside);
    EXPECT_FALSE(b->isHighlighted());
    EXPECT_EQ(b->getTouchMovePosition(), finger.getLocation());
    touch(Code::MOVED, kCentre + Vec2(10, 0));
    EXPECT_TRUE(b->isHighlighted());
    touch(Code::ENDED, kCentre);
    EXPECT_EQ(b->getTouchEndPosition(), finger.getLocation());

    // The first tap already gave b the focus, which is why the second one is expected to log no
    // focus line.
    log.clear();
    b->setPropagateTouchEvents(false);
    touch(Code::BEGAN, kCentre);
    touch(Code::MOVED, kCentre);
    touch(Code::ENDED, kCentre);
    EXPECT_EQ(log, (Log{"b BEGAN", "b MOVED", "b ENDED", "b click"})) << "the ancestor sees nothing";
}

TEST_F(WidgetTouchTest, OnlyReachableWidgetsClaimTouches)
{
    struct Case {
        const char* name;
        // Puts `b` into the scene in some way.
        std::function<void(Widget* b)> place;
        bool claimed;
    };
    const std::vector<Case> cases = {
        {"plain", [this](Widget* b) { scene->addChild(b); }, true},
        {"invisible",
         [this](Widget* b) {
             b->setVisible(false);
             scene->addChild(b);
         },
         false},
        {"disabled",
         [this](Widget* b) {
             b->setEnabled(false);
             scene->addChild(b);
         },
         false},
        {"zero size",
         [this](Widget* b) {
             // The touch lands exactly on the widget's position, so it is the empty height alone
             // that rules it out.
             b->setContentSize(Size(100, 0));
             scene->addChild(b);
         },
         false},
        {"under an invisible plain node",
         [this](Widget* b) {
             Node* hidden = Node::create();
             hidden->setVisible(false);
             // This node is visible itself; the hidden one is a level higher, so looking at the
             // direct parent would not be enough.
             Node* between = Node::create();
             hidden->addChild(between);
             between->addChild(b);
             scene->addChild(hidden);
         },
         false},
        {"under a disabled widget, plain nodes between",
         [this](Widget* b) {
             Widget* disabled = Widget::create();
             disabled->setEnabled(false);
             // Two plain nodes lie between the widgets, so the search for a disabled ancestor has
             // to pass through nodes that are not widgets.
             Node* first = Node::create();
             Node* second = Node::create();
             disabled->addChild(first);
             first->addChild(second);
             second->addChild(b);
             scene->addChild(disabled);
         },
         false},
        {"under an enabled widget under a disabled one",
         [this](Widget* b) {
             Widget* disabled = Widget::create();
             disabled->setEnabled(false);
             // The nearest widget above is enabled, so the search must not stop at the first
             // widget it finds.
             Widget* enabled = Widget::create();
             disabled->addChild(enabled);
             enabled->addChild(b);
             scene->addChild(disabled);
         },
         false},
    };
    listenBehind();
    for (const Case& c : cases) {
        log.clear();
        ProbeWidget* b = button("b", kCentre);
        c.place(b);
        touch(Code::BEGAN, kCentre);
        touch(Code::ENDED, kCentre);
        // A claimed touch is swallowed and leaves no "behind"; an unclaimed one reaches the
        // listener behind once, at BEGAN.
        const Log expected = c.claimed ? Log{"b BEGAN", "focus - > b", "b ENDED", "b click"} : Log{"behind"};
        EXPECT_EQ(log, expected) << c.name;
        EXPECT_EQ(b->isHit(), c.claimed) << c.name;
        // The cases nest `b` at different depths. Removing the scene's direct child takes the
        // whole branch away, so no hidden or disabled node is left for the next case.
        Node* top = b;
        while (top->getParent() != scene)
            top = top->getParent();
        top->removeFromParent();
        forgetRemovedWidgets();
    }
    stopListeningBehind();
}

TEST_F(WidgetTouchTest, ClaimedTouchesAreSwallowedUnlessSwitchedOff)
{
    listenBehind();
    ProbeWidget* b = button("b", kCentre);
    // Turning touch off drops the widget's listener and turning it on makes a new one. The swallow
    // setting lives in that listener, so the call between the two is lost.
    b->setTouchEnabled(false);
    b->setSwallowTouches(false); // no listener yet: no effect
    b->setTouchEnabled(true);
    b->setFocusEnabled(false);
    scene->addChild(b);
    auto tap = [this]() {
        log.clear();
        touch(Code::BEGAN, kCentre);
        // Ending with a cancel keeps the click out of the log.
        touch(Code::CANCELLED, kCentre);
        return log;
    };
    EXPECT_TRUE(b->isSwallowTouches());
    EXPECT_EQ(tap(), (Log{"b BEGAN", "b CANCELED"}));
    b->setSwallowTouches(false);
    EXPECT_EQ(tap(), (Log{"b BEGAN", "behind", "b CANCELED"}));
    b->setTouchEnabled(false);
    EXPECT_EQ(tap(), (Log{"behind"}));
    b->setTouchEnabled(true);
    EXPECT_EQ(tap(), (Log{"b BEGAN", "b CANCELED"})) << "a new listener swallows again";
    stopListeningBehind();
}

TEST_F(WidgetTouchTest, EachCameraTestsTheWidgetsItSees)
{
    // A second camera looking 100 points further right: the widget it sees at world x 340 shows
    // at screen x 240, where the default camera's widget is not.
    Camera* shifted = Camera::create();
    shifted->setCameraFlag(engine::CameraFlag::USER1);
    // Moved relative to where the camera already stands, so its height and distance stay those it
    // was created with.
    shifted->setPosition3D(shifted->getPosition3D() + Vec3(100, 0, 0));
    scene->addChild(shifted);

    ProbeWidget* seenByShifted = button("shifted", Vec2(340, 160));
    // The mask leaves this widget to the shifted camera alone; the default camera does not test
    // it.
    seenByShifted->setCameraMask(static_cast<unsigned short>(engine::CameraFlag::USER1));
    ProbeWidget* seenByDefault = button("default", Vec2(140, 160));
    seenByShifted->setFocusEnabled(false);
    seenByDefault->setFocusEnabled(false);
    scene->addChild(seenByShifted);
    scene->addChild(seenByDefault);

    // Through the shifted camera this is world x 340, the widget's centre. Through the default one
    // it is 240, outside the other button, which covers 90 to 190.
    touch(Code::BEGAN, Vec2(240, 160));
    EXPECT_EQ(seenByShifted->getHittingCamera(), shifted);
    // The moves are tested with the camera that hit: 60 points to the right is still inside
    // the widget through the shifted camera (world x 400 is not).
    touch(Code::MOVED, Vec2(280, 160));
    EXPECT_TRUE(seenByShifted->isHighlighted());
    touch(Code::MOVED, Vec2(300, 160));
    EXPECT_FALSE(seenByShifted->isHighlighted());
    touch(Code::ENDED, Vec2(300, 160));
    touch(Code::BEGAN, Vec2(140, 160));
    touch(Code::ENDED, Vec2(140, 160));
    // The shifted widget's world place is seen by no camera that tests it.
    touch(Code::BEGAN, Vec2(340, 160));
    touch(Code::ENDED, Vec2(340, 160));
    // The last touch adds nothing: screen x 340 is world x 440 for the shifted camera, past the
    // widget's right edge at 390.
    EXPECT_EQ(log, (Log{"shifted BEGAN", "shifted MOVED", "shifted MOVED", "shifted CANCELED",
                        "default BEGAN", "default ENDED", "default click"}));
    EXPECT_EQ(seenByDefault->getHittingCamera(), Camera::getDefaultCamera());
}

TEST_F(WidgetTouchTest, ACallbackThatRemovesItsWidgetStillGetsTheClick)
{
    ProbeWidget* b = button("b", kCentre);
    // Replaces the touch callback that button() set, so the phases are logged without a name,
    // while the click callback stays and still logs "b click".
    b->addTouchEventListener([this](Ref* sender, Widget::TouchEventType type) {
        log.push_back(phaseName(type));
        if (type == Widget::TouchEventType::ENDED)
            static_cast<Widget*>(sender)->removeFromParent();
    });
    scene->addChild(b);
    touch(Code::BEGAN, kCentre);
    touch(Code::ENDED, kCentre);
    EXPECT_EQ(log, (Log{"BEGAN", "focus - > b", "ENDED", "b click"}));
    // `b` may still be read here because the pool's reference from its creation has not been
    // dropped yet.
    EXPECT_EQ(b->getParent(), nullptr);
    forgetRemovedWidgets();
    EXPECT_EQ(Widget::getCurrentFocusedWidget(), nullptr) << "the focused widget went with it";
}

TEST_F(WidgetTouchTest, AWidgetTakenAwayByItsTouchCallbackFinishesItsTouch)
{
    // Held by the scene alone, each widget is taken out by its ENDED callback, whose reference
    // goes with it; what the widget's own handler sends after its base's still arrives.
    using engine::ui::CheckBox;
    using engine::ui::RadioButton;
    struct Case {
        const char* name;
        // Takes the log so that the check box and the radio button can note their own selection
        // event, which the plain widget does not have.
        std::function<Widget*(Log*)> make;
        Log heard;
    };
    const Case cases[] = {
        {"plain widget", [](Log*) -> Widget* { return ProbeWidget::create(); }, Log{"ENDED", "click"}},
        {"check box",
         [](Log* log) -> Widget* {
             CheckBox* box = CheckBox::create();
             box->addEventListener([log](Ref*, CheckBox::EventType) { log->push_back("selected"); });
             return box;
         },
         Log{"ENDED", "click", "selected"}},
        {"radio button",
         [](Log* log) -> Widget* {
             RadioButton* button = RadioButton::create();
             button->addEventListener(
                 [log](RadioButton*, RadioButton::EventType) { log->push_back("selected"); });
             return button;
         },
         Log{"ENDED", "click", "selected"}},
    };
    // Compared with the starting count rather than zero, since the scene may have children of its
    // own.
    const ssize_t before = scene->getChildrenCount();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        Widget* w = c.make(&log);
        w->ignoreContentAdaptWithSize(false);
        w->setContentSize(Size(100, 60));
        w->setPosition(kCentre);
        w->setTouchEnabled(true);
        w->setFocusEnabled(false);
        w->addTouchEventListener([this](Ref* sender, Widget::TouchEventType type) {
            // The other phases are left out so that the log holds what happens from ENDED on.
            if (type != Widget::TouchEventType::ENDED)
                return;
            log.push_back(phaseName(type));
            static_cast<Widget*>(sender)->removeFromParent();
        });
        w->addClickEventListener([this](Ref*) { log.push_back("click"); });
        scene->addChild(w);
        // Drops the pool's reference. The assertion after it makes sure that the scene is the sole
        // owner; with another one the removal would not put the widget's life at stake and the
        // case would prove nothing.
        forgetRemovedWidgets();
        ASSERT_EQ(w->getReferenceCount(), 1u);
        touch(Code::BEGAN, kCentre);
        touch(Code::ENDED, kCentre);
        // From here on `w` may be gone, so the checks look at the log and the scene instead.
        EXPECT_EQ(log, c.heard);
        EXPECT_EQ(scene->getChildrenCount(), before);
    }
}

TEST_F(WidgetTouchTest, EveryClippingLayoutAboveMustContainThePoint)
{
    // outer 200 x 200 at the centre, inner 100 x 100 in its lower-left quarter, and a button
    // larger than both sticking out of them.
    Layout* outer = Layout::create();
    outer->setAnchorPoint(Vec2(0.5f, 0.5f));
    outer->setContentSize(Size(200, 200));
    outer->setPosition(kCentre);
    Layout* inner = Layout::create();
    inner->setAnchorPoint(Vec2::ZERO);
    inner->setContentSize(Size(100, 100));
    ProbeWidget* b = button("b", Vec2(50, 50));
    b->setFocusEnabled(false);
    // In the scene the outer layout covers x 140 to 340 and y 60 to 260, the inner one x 140 to
    // 240 and y 60 to 160. The button is centred at (190, 110) and covers x -10 to 390 and y -90
    // to 310, so all three points below lie on it and clipping alone decides.
    b->setContentSize(Size(400, 400));
    inner->addChild(b);
    outer->addChild(inner);
    scene->addChild(outer);

    struct Case {
        const char* name;
        bool outerClips;
        bool innerClips;
        Vec2 at;
        bool claimed;
        // Whether a layout above clips at all, which does not depend on whether the point is
        // inside it.
        bool affected;
    };
    const Vec2 insideBoth = kCentre + Vec2(-50, -50);
    const Vec2 insideOuterOnly = kCentre + Vec2(50, 50);
    // This is (360, 280): beyond the outer layout's corner at (340, 260), yet still on the button.
    const Vec2 outsideBoth = kCentre + Vec2(120, 120);
    const std::vector<Case> cases = {
        {"no clipping", false, false, outsideBoth, true, false},
        {"inside both", true, true, insideBoth, true, true},
        {"outside the inner one", true, true, insideOuterOnly, false, true},
        {"inner only, outside it", false, true, insideOuterOnly, false, true},
        {"outer only, inside it", true, false, insideOuterOnly, true, true},
        {"outer only, outside it", true, false, outsideBoth, false, true},
    };
    for (const Case& c : cases) {
        log.clear();
        // The same nodes serve all the cases, so each touch has to take the clipping as it is set
        // now, not as an earlier touch found it.
        outer->setClippingEnabled(c.outerClips);
        inner->setClippingEnabled(c.innerClips);
        touch(Code::BEGAN, c.at);
        touch(Code::CANCELLED, c.at);
        EXPECT_EQ(log, (c.claimed ? Log{"b BEGAN", "b CANCELED"} : Log{})) << c.name;
        EXPECT_EQ(b->isAffectedByClipping(), c.affected) << c.name;
    }
}

} // namespace
