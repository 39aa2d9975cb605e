// The widget base: its state after creation, the look hooks each state change runs, the size and
// position rules against the parent (absolute and percent, ignore size, unify size, no parent at
// all), flips as hidden negative scales, layout parameters per kind and cloning; and the layout
// parameter records themselves.
#include <gtest/gtest.h>

#include <cfloat>
#include <functional>
#include <string>
#include <vector>

#include "WidgetTestSupport.h"
#include "foundation/base/ObjectFactory.h"
#include "scene/Node.h"
#include "widgets/LayoutParameter.h"

namespace {

using engine::Node;
using engine::Ref;
using engine::Size;
using engine::Vec2;
using engine::ui::LayoutParameter;
using engine::ui::LinearLayoutParameter;
using engine::ui::Margin;
using engine::ui::RelativeLayoutParameter;
using engine::ui::Widget;
using widgettest::ProbeWidget;

using Log = std::vector<std::string>;

class WidgetTest : public widgettest::RunningSceneTest {};

TEST_F(WidgetTest, FreshWidgetAndFactoryRecord)
{
    ProbeWidget* w = ProbeWidget::create();
    EXPECT_EQ(w->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_TRUE(w->isIgnoreContentAdaptWithSize());
    EXPECT_EQ(w->brightStyle(), Widget::BrightStyle::NORMAL);
    EXPECT_TRUE(w->isEnabled());
    EXPECT_TRUE(w->isBright());
    EXPECT_FALSE(w->isTouchEnabled());
    EXPECT_FALSE(w->isSwallowTouches());
    EXPECT_TRUE(w->isFocusEnabled());
    EXPECT_TRUE(w->isPropagateTouchEvents());
    EXPECT_TRUE(widgettest::sizeIs(w->getContentSize(), Size::ZERO));
    EXPECT_TRUE(widgettest::sizeIs(w->getCustomSize(), Size::ZERO));
    EXPECT_EQ(w->currentParameterType(), LayoutParameter::Type::NONE);
    EXPECT_EQ(w->getLayoutParameter(), nullptr);
    EXPECT_EQ(w->getDescription(), "Widget");
    // Nothing pressed, flipped, focused or placed by share of the parent.
    EXPECT_FALSE(w->isHighlighted());
    EXPECT_FALSE(w->isUnifySizeEnabled());
    EXPECT_FALSE(w->isLayoutComponentEnabled());
    EXPECT_FALSE(w->isFlippedX());
    EXPECT_FALSE(w->isFlippedY());
    EXPECT_FALSE(w->isFocused());
    EXPECT_EQ(w->getSizeType(), Widget::SizeType::ABSOLUTE);
    EXPECT_EQ(w->getPositionType(), Widget::PositionType::ABSOLUTE);
    EXPECT_EQ(w->getSizePercent(), Vec2::ZERO);
    EXPECT_EQ(w->getPositionPercent(), Vec2::ZERO);
    EXPECT_EQ(w->getActionTag(), 0);
    EXPECT_EQ(w->getCallbackName(), "");
    EXPECT_EQ(w->getCallbackType(), "");

    // Editor files create widgets by class name.
    Ref* made = engine::ObjectFactory::getInstance()->createObject("Widget");
    ASSERT_NE(dynamic_cast<Widget*>(made), nullptr);
}

TEST_F(WidgetTest, StateChangesRunTheLookHooks)
{
    struct Case {
        const char* name;
        std::function<void(ProbeWidget*)> act;
        Log hooks;
        Widget::BrightStyle style;
    };
    const std::vector<Case> cases = {
        {"highlight",
         [](ProbeWidget* w) { w->setHighlighted(true); },
         {"pressed"},
         Widget::BrightStyle::HIGHLIGHT},
        {"highlight twice",
         [](ProbeWidget* w) {
             w->setHighlighted(true);
             w->setHighlighted(true);
             w->setHighlighted(false);
         },
         {"pressed", "normal"},
         Widget::BrightStyle::NORMAL},
        {"disabled then highlighted",
         [](ProbeWidget* w) {
             w->setEnabled(false);
             w->setHighlighted(true);
         },
         {"disabled", "disabled"},
         Widget::BrightStyle::NORMAL},
        {"enabling while highlighted shows normal",
         [](ProbeWidget* w) {
             w->setHighlighted(true);
             w->setEnabled(true);
         },
         {"pressed", "normal"},
         Widget::BrightStyle::NORMAL},
        {"bright again runs normal",
         [](ProbeWidget* w) { w->setBright(true); },
         {"normal"},
         Widget::BrightStyle::NORMAL},
        {"style NONE runs nothing",
         [](ProbeWidget* w) { w->setBrightStyle(Widget::BrightStyle::NONE); },
         {},
         Widget::BrightStyle::NONE},
        {"unchanged style runs nothing",
         [](ProbeWidget* w) { w->setBrightStyle(Widget::BrightStyle::NORMAL); },
         {},
         Widget::BrightStyle::NORMAL},
    };
    for (const Case& c : cases) {
        Log log;
        ProbeWidget* w = ProbeWidget::create(&log);
        EXPECT_EQ(log, Log{"normal"}) << c.name << ": init shows the normal look";
        log.clear();
        c.act(w);
        EXPECT_EQ(log, c.hooks) << c.name;
        EXPECT_EQ(w->brightStyle(), c.style) << c.name;
    }
}

TEST_F(WidgetTest, ContentSizeFollowsRendererOrRequest)
{
    ProbeWidget* w = ProbeWidget::create();
    w->rendererSize = Size(40, 30);
    w->ignoreContentAdaptWithSize(false);
    w->setContentSize(Size(100, 50));
    EXPECT_TRUE(widgettest::sizeIs(w->getContentSize(), Size(100, 50)));
    const int changes = w->sizeChanges;
    w->setContentSize(Size(100 + FLT_EPSILON / 2, 50));
    EXPECT_EQ(w->sizeChanges, changes) << "a size equal within the epsilon changes nothing";

    // Ignoring the size takes the renderer's, which also becomes the size asked for.
    w->ignoreContentAdaptWithSize(true);
    EXPECT_TRUE(widgettest::sizeIs(w->getContentSize(), Size(40, 30)));
    EXPECT_TRUE(widgettest::sizeIs(w->getCustomSize(), Size(40, 30)));
    w->ignoreContentAdaptWithSize(false);
    EXPECT_TRUE(widgettest::sizeIs(w->getContentSize(), Size(40, 30)));

    // While ignoring, a requested size is kept as the custom size but the renderer's wins.
    w->ignoreContentAdaptWithSize(true);
    w->setSize(Size(10, 10));
    EXPECT_TRUE(widgettest::sizeIs(w->getContentSize(), Size(40, 30)));
    EXPECT_TRUE(widgettest::sizeIs(w->getCustomSize(), Size(10, 10)));

    // With unify size on the request always wins and the ignore flag stays as it was.
    w->setUnifySizeEnabled(true);
    w->setContentSize(Size(70, 20));
    EXPECT_TRUE(widgettest::sizeIs(w->getContentSize(), Size(70, 20)));
    w->ignoreContentAdaptWithSize(false);
    EXPECT_TRUE(w->isIgnoreContentAdaptWithSize());
    EXPECT_TRUE(widgettest::sizeIs(w->getContentSize(), Size(70, 20)));
    w->updateContentSizeWithTextureSize(Size(5, 5));
    EXPECT_TRUE(widgettest::sizeIs(w->getContentSize(), Size(5, 5)));
}

// A running widget parent of 200 x 100 with a child widget that asks for its own size.
TEST_F(WidgetTest, PercentRulesFollowTheRunningParent)
{
    Widget* parent = Widget::create();
    parent->ignoreContentAdaptWithSize(false);
    parent->setContentSize(Size(200, 100));
    ProbeWidget* child = ProbeWidget::create();
    child->ignoreContentAdaptWithSize(false);
    child->setContentSize(Size(50, 20));
    child->setPosition(Vec2(20, 10));
    parent->addChild(child);

    // Not running: percents are only stored.
    child->setPositionPercent(Vec2(0.5f, 0.5f));
    EXPECT_EQ(child->getPosition(), Vec2(20, 10));
    child->setPositionType(Widget::PositionType::PERCENT);
    scene->addChild(parent);
    EXPECT_EQ(child->getPosition(), Vec2(100, 50)) << "the percent position takes effect on entering";
    EXPECT_EQ(child->getSizePercent(), Vec2(0.25f, 0.2f));

    // Running: position and size percents follow each change.
    child->setPosition(Vec2(50, 25));
    EXPECT_EQ(child->getPositionPercent(), Vec2(0.25f, 0.25f));
    child->setSizePercent(Vec2(0.5f, 0.5f));
    EXPECT_TRUE(widgettest::sizeIs(child->getContentSize(), Size(100, 50)));
    EXPECT_TRUE(widgettest::sizeIs(child->getCustomSize(), Size(100, 50)));

    // A percent-sized child follows its parent's new size.
    child->setSizeType(Widget::SizeType::PERCENT);
    parent->setContentSize(Size(400, 40));
    EXPECT_TRUE(widgettest::sizeIs(child->getContentSize(), Size(200, 20)));
    EXPECT_EQ(child->getPosition(), Vec2(100, 10)) << "the percent position moves with the parent";
}

TEST_F(WidgetTest, PlainParentsAndNoParent)
{
    // Under a running plain node the size percent measures against it; the position does not.
    Node* plain = Node::create();
    plain->setContentSize(Size(100, 100));
    scene->addChild(plain);
    ProbeWidget* w = ProbeWidget::create();
    w->ignoreContentAdaptWithSize(false);
    plain->addChild(w);
    w->setContentSize(Size(50, 25));
    EXPECT_EQ(w->getSizePercent(), Vec2(0.5f, 0.25f));
    w->setPosition(Vec2(10, 10));
    w->setPositionPercent(Vec2(0.9f, 0.9f));
    EXPECT_EQ(w->getPosition(), Vec2(10, 10));
    EXPECT_EQ(w->getPositionPercent(), Vec2(0.9f, 0.9f)) << "stored all the same";
    w->setSizePercent(Vec2(0.2f, 0.4f));
    EXPECT_TRUE(widgettest::sizeIs(w->getContentSize(), Size(20, 40)));

    // Without a parent the parent size is zero: sizes stay, percents become 0 (never a division
    // by zero).
    ProbeWidget* alone = ProbeWidget::create();
    alone->ignoreContentAdaptWithSize(false);
    alone->setContentSize(Size(30, 30));
    alone->setPosition(Vec2(5, 5));
    alone->updateSizeAndPosition();
    EXPECT_TRUE(widgettest::sizeIs(alone->getContentSize(), Size(30, 30)));
    EXPECT_EQ(alone->getSizePercent(), Vec2::ZERO);
    EXPECT_EQ(alone->getPositionPercent(), Vec2::ZERO);
    alone->setSizeType(Widget::SizeType::PERCENT);
    alone->updateSizeAndPosition();
    EXPECT_TRUE(widgettest::sizeIs(alone->getContentSize(), Size::ZERO));
}

TEST_F(WidgetTest, FlipsAreHiddenNegativeScalesAndBoundariesUseTheUnscaledSize)
{
    ProbeWidget* w = ProbeWidget::create();
    w->setScale(2.0f);
    w->setFlippedX(true);
    EXPECT_EQ(w->nodeScaleX(), -2.0f);
    EXPECT_EQ(w->getScaleX(), 2.0f);
    EXPECT_EQ(w->getScale(), 2.0f);
    w->setScaleX(3.0f);
    EXPECT_EQ(w->nodeScaleX(), -3.0f);
    w->setFlippedY(true);
    w->setScale(1.5f, 4.0f);
    EXPECT_EQ(w->nodeScaleX(), -1.5f);
    EXPECT_EQ(w->nodeScaleY(), -4.0f);
    EXPECT_EQ(w->getScaleY(), 4.0f);
    w->setFlippedX(false);
    EXPECT_EQ(w->nodeScaleX(), 1.5f);
    EXPECT_LT(w->getNodeToParentTransform().m[5], 0.0f) << "the drawn transform mirrors Y";

    w->ignoreContentAdaptWithSize(false);
    w->setContentSize(Size(40, 20));
    w->setAnchorPoint(Vec2(0.25f, 0.5f));
    w->setPosition(Vec2(100, 100));
    EXPECT_EQ(w->getLeftBoundary(), 90.0f);
    EXPECT_EQ(w->getRightBoundary(), 130.0f);
    EXPECT_EQ(w->getBottomBoundary(), 90.0f);
    EXPECT_EQ(w->getTopBoundary(), 110.0f);
    w->setScale(1.0f);
    w->setFlippedY(false);
    scene->addChild(w);
    EXPECT_EQ(w->getWorldPosition(), Vec2(100, 100));
}

TEST_F(WidgetTest, LayoutParametersAreKeptPerKind)
{
    ProbeWidget* w = ProbeWidget::create();
    LinearLayoutParameter* linear = LinearLayoutParameter::create();
    RelativeLayoutParameter* relative = RelativeLayoutParameter::create();
    w->setLayoutParameter(linear);
    w->setLayoutParameter(relative);
    EXPECT_EQ(w->getLayoutParameter(), relative);
    w->setLayoutParameter(nullptr);
    EXPECT_EQ(w->getLayoutParameter(), relative);

    // Another parameter of a kind already held replaces and releases the earlier one.
    linear->retain();
    const unsigned held = linear->getReferenceCount();
    LinearLayoutParameter* second = LinearLayoutParameter::create();
    w->setLayoutParameter(second);
    EXPECT_EQ(linear->getReferenceCount(), held - 1);
    EXPECT_EQ(w->getLayoutParameter(), second);
    linear->release();
}

TEST_F(WidgetTest, CloneCopiesStateCallbacksAndWidgetChildren)
{
    Log log;
    ProbeWidget* model = ProbeWidget::create(&log);
    model->rendererSize = Size(8, 8);
    model->ignoreContentAdaptWithSize(false);
    model->setContentSize(Size(60, 30));
    model->setSizeType(Widget::SizeType::PERCENT);
    model->setSizePercent(Vec2(0.3f, 0.2f));
    model->setPosition(Vec2(7, 9));
    model->setScale(2.0f);
    model->setFlippedX(true);
    model->setTag(12);
    model->setName("model");
    model->setActionTag(99);
    model->setTouchEnabled(true);
    model->setSwallowTouches(false);
    model->setEnabled(false);
    model->setFocusEnabled(false);
    model->setPropagateTouchEvents(false);
    model->setCallbackName("onPress");
    int touches = 0;
    int editorEvents = 0;
    model->addTouchEventListener([&touches](Ref*, Widget::TouchEventType) { ++touches; });
    model->addCCSEventListener([&editorEvents](Ref*, int) { ++editorEvents; });
    auto* margined = LinearLayoutParameter::create();
    margined->setMargin(Margin(1, 2, 3, 4));
    margined->setGravity(LinearLayoutParameter::LinearGravity::RIGHT);
    model->setLayoutParameter(margined);

    model->addChild(ProbeWidget::create(), 0, 5);
    model->addChild(Node::create(), 0, 6);
    Widget* grandchildHolder = ProbeWidget::create();
    grandchildHolder->addChild(Widget::create(), 0, 8);
    model->addChild(grandchildHolder, 0, 7);

    auto* copy = dynamic_cast<ProbeWidget*>(model->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getParent(), nullptr);
    EXPECT_TRUE(widgettest::sizeIs(copy->getContentSize(), Size(60, 30)));
    EXPECT_EQ(copy->getSizeType(), Widget::SizeType::PERCENT);
    EXPECT_EQ(copy->getSizePercent(), Vec2(0.3f, 0.2f));
    EXPECT_EQ(copy->getPosition(), Vec2(7, 9));
    EXPECT_EQ(copy->getScaleX(), 2.0f);
    EXPECT_EQ(copy->nodeScaleX(), -2.0f);
    EXPECT_EQ(copy->getTag(), 12);
    EXPECT_EQ(copy->getName(), "model");
    EXPECT_EQ(copy->getActionTag(), 99);
    EXPECT_FALSE(copy->isEnabled());
    EXPECT_FALSE(copy->isFocusEnabled());
    EXPECT_FALSE(copy->isPropagateTouchEvents());
    EXPECT_TRUE(copy->isTouchEnabled());
    EXPECT_TRUE(copy->isSwallowTouches()) << "a new listener swallows";
    EXPECT_TRUE(widgettest::sizeIs(copy->rendererSize, Size(8, 8))) << "the subclass copied its own state";
    EXPECT_EQ(copy->getCallbackName(), "");
    EXPECT_FALSE(copy->hasEditorCallback());
    copy->raiseEditorEvent(1);
    EXPECT_EQ(editorEvents, 0);

    auto* copiedParameter = dynamic_cast<LinearLayoutParameter*>(copy->getLayoutParameter());
    ASSERT_NE(copiedParameter, nullptr);
    EXPECT_NE(copiedParameter, margined);
    EXPECT_TRUE(copiedParameter->getMargin().equals(Margin(1, 2, 3, 4)));
    EXPECT_EQ(copiedParameter->getGravity(), LinearLayoutParameter::LinearGravity::RIGHT);

    ASSERT_EQ(copy->getChildrenCount(), 2);
    EXPECT_NE(dynamic_cast<ProbeWidget*>(copy->getChildByTag(5)), nullptr);
    EXPECT_EQ(copy->getChildByTag(6), nullptr) << "plain children are not cloned";
    Node* holder = copy->getChildByTag(7);
    ASSERT_NE(holder, nullptr);
    EXPECT_NE(holder->getChildByTag(8), nullptr) << "cloning goes all the way down";

    // The copied touch callback is the model's.
    copy->setEnabled(true);
    scene->addChild(copy);
    copy->setScale(1.0f);
    copy->setFlippedX(false);
    copy->setPosition(Vec2(240, 160));
    touch(engine::EventTouch::EventCode::BEGAN, Vec2(240, 160));
    touch(engine::EventTouch::EventCode::ENDED, Vec2(240, 160));
    EXPECT_EQ(touches, 2);
}

// A widget class that cannot make instances of itself.
class Unclonable : public Widget {
public:
    static Unclonable* create()
    {
        auto* widget = new Unclonable();
        return engine::autoreleaseOrDelete(widget, widget->init());
    }

protected:
    Widget* createCloneInstance() override { return nullptr; }
};

TEST_F(WidgetTest, CloneWithoutAnInstanceIsNull)
{
    Widget* w = Unclonable::create();
    w->addChild(Widget::create());
    EXPECT_EQ(w->clone(), nullptr);

    // A child that cannot be cloned is left out; its siblings are not.
    Widget* holder = Widget::create();
    holder->addChild(Unclonable::create());
    holder->addChild(Widget::create());
    Widget* copy = holder->clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getChildrenCount(), 1);
}

// ---- [Layout parameters] ------------------------------------------------------------------------

TEST(LayoutParameterTest, KindsDefaultsCopiesAndClones)
{
    struct Case {
        LayoutParameter* parameter;
        LayoutParameter::Type type;
    };
    for (const Case& c : {Case{LayoutParameter::create(), LayoutParameter::Type::NONE},
                          Case{LinearLayoutParameter::create(), LayoutParameter::Type::LINEAR},
                          Case{RelativeLayoutParameter::create(), LayoutParameter::Type::RELATIVE}}) {
        ASSERT_NE(c.parameter, nullptr);
        EXPECT_EQ(c.parameter->getLayoutType(), c.type);
        EXPECT_TRUE(c.parameter->getMargin().equals(Margin::ZERO));
        c.parameter->setMargin(Margin(4, 3, 2, 1));
        LayoutParameter* copy = c.parameter->clone();
        ASSERT_NE(copy, nullptr);
        EXPECT_NE(copy, c.parameter);
        EXPECT_EQ(copy->getLayoutType(), c.type) << "a clone is of the model's kind";
        EXPECT_TRUE(copy->getMargin().equals(Margin(4, 3, 2, 1)));
        copy->copyProperties(nullptr);
        EXPECT_TRUE(copy->getMargin().equals(Margin(4, 3, 2, 1)));
    }

    RelativeLayoutParameter* relative = RelativeLayoutParameter::create();
    EXPECT_EQ(relative->getAlign(), RelativeLayoutParameter::RelativeAlign::NONE);
    EXPECT_EQ(relative->getRelativeName(), "");
    EXPECT_EQ(relative->getRelativeToWidgetName(), "");
    relative->setAlign(RelativeLayoutParameter::RelativeAlign::BELOW_CENTER);
    relative->setRelativeName("me");
    EXPECT_EQ(relative->getRelativeToWidgetName(), "") << "the two names are independent";
    relative->setRelativeToWidgetName("other");
    EXPECT_EQ(relative->getRelativeName(), "me");
    relative->setPlaced(true);
    auto* relativeCopy = dynamic_cast<RelativeLayoutParameter*>(relative->clone());
    ASSERT_NE(relativeCopy, nullptr);
    EXPECT_EQ(relativeCopy->getAlign(), RelativeLayoutParameter::RelativeAlign::BELOW_CENTER);
    EXPECT_EQ(relativeCopy->getRelativeName(), "me");
    EXPECT_EQ(relativeCopy->getRelativeToWidgetName(), "other");
    EXPECT_FALSE(relativeCopy->isPlaced()) << "the placed flag belongs to one layout pass";

    // A model of another kind gives only its margin.
    LinearLayoutParameter* linear = LinearLayoutParameter::create();
    EXPECT_EQ(linear->getGravity(), LinearLayoutParameter::LinearGravity::NONE);
    linear->setGravity(LinearLayoutParameter::LinearGravity::CENTER_VERTICAL);
    linear->copyProperties(relative);
    EXPECT_TRUE(linear->getMargin().equals(Margin::ZERO));
    EXPECT_EQ(linear->getGravity(), LinearLayoutParameter::LinearGravity::CENTER_VERTICAL);
    LayoutParameter* plain = LayoutParameter::create();
    plain->setMargin(Margin(9, 9, 9, 9));
    linear->copyProperties(plain);
    EXPECT_TRUE(linear->getMargin().equals(Margin(9, 9, 9, 9)));
    EXPECT_EQ(linear->getGravity(), LinearLayoutParameter::LinearGravity::CENTER_VERTICAL);
    relative->copyProperties(linear);
    EXPECT_EQ(relative->getAlign(), RelativeLayoutParameter::RelativeAlign::BELOW_CENTER);
    EXPECT_TRUE(relative->getMargin().equals(Margin(9, 9, 9, 9)));
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
}

} // namespace
