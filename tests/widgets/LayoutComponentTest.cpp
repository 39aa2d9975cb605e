// The layout component keeps its owner pinned, at a fraction of the parent's
// size or stretched between its edges, and follows the parent when the parent's
// size changes; the switches that exclude each other, the zero-sized parent,
// and the widget's percent rules handed over to it.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "foundation/base/AutoreleasePool.h"
#include "scene/Node.h"
#include "widgets/Helper.h"
#include "widgets/LayoutComponent.h"
#include "widgets/Widget.h"

namespace {

using engine::Node;
using engine::Size;
using engine::Vec2;
using engine::ui::Helper;
using engine::ui::LayoutComponent;
using HEdge = LayoutComponent::HorizontalEdge;
using VEdge = LayoutComponent::VerticalEdge;

// Checks how a LayoutComponent positions and sizes its owner, using a small tree that SetUp
// builds: a parent, an owner under it and the component bound to that owner. Tests set rules on
// the component, let refreshLayout, Helper::doLayout on the parent or an immediate setter apply
// them, and compare the resulting box. Several table loops call SetUp themselves, so a case starts
// without the margins and switches of the one before. The widget tests use only the parent and
// hang a widget under it.
class LayoutComponentTest : public testing::Test {
protected:
    // The nodes are autoreleased and the fixture does not retain them, so the current pool keeps
    // them alive during a test. Clearing it here also releases the extra trees left by repeated
    // SetUp calls.
    void TearDown() override { engine::PoolManager::getInstance()->getCurrentPool()->clear(); }

    // A 50 x 20 owner anchored at its centre, at (0, 0) under a 200 x 100 parent.
    void SetUp() override
    {
        _parent = Node::create();
        _parent->setContentSize(Size(200, 100));
        _owner = Node::create();
        _owner->setContentSize(Size(50, 20));
        _owner->setAnchorPoint(Vec2(0.5f, 0.5f));
        _parent->addChild(_owner);
        _component = LayoutComponent::bindLayoutComponent(_owner);
        ASSERT_NE(_component, nullptr);
    }

    // Not owned: the three pointers refer to the tree of the latest SetUp call, which overwrites
    // them.
    Node* _parent = nullptr;
    Node* _owner = nullptr;
    LayoutComponent* _component = nullptr;
};

// Uses non-fatal checks, so a wrong x does not hide a wrong height, and a table loop goes on to
// its next case. The text in what is the only hint at which case failed.
void expectBox(const Node* node, const Vec2& position, const Size& size, const std::string& what)
{
    EXPECT_FLOAT_EQ(node->getPosition().x, position.x) << what;
    EXPECT_FLOAT_EQ(node->getPosition().y, position.y) << what;
    EXPECT_FLOAT_EQ(node->getContentSize().width, size.width) << what;
    EXPECT_FLOAT_EQ(node->getContentSize().height, size.height) << what;
}

// Each case is refreshed under the 200 x 100 parent, then the parent grows to
// 400 x 300 and the refresh comes from Helper::doLayout on the parent.
TEST_F(LayoutComponentTest, PinsPercentsAndStretchesFollowTheParentsSize)
{
    // One set of rules with two expected boxes: position and size hold under the 200 x 100 parent,
    // grownPosition and grownSize after it has grown to 400 x 300. Positions are those of the
    // anchor point, at the owner's centre, so a pinned edge lies half the owner's size away.
    struct Case {
        const char* what;
        std::function<void(LayoutComponent*)> setup;
        Vec2 position;
        Size size;
        Vec2 grownPosition;
        Size grownSize;
    };
    const Case cases[] = {
        {"pinned right and top",
         [](LayoutComponent* c) {
             // x is 200 - 10 - 25 = 165 and y is 100 - 5 - 10 = 85, where 25 and 10 are half the
             // owner's size. The grown parent moves them to 400 - 35 = 365 and 300 - 15 = 285.
             c->setHorizontalEdge(HEdge::Right);
             c->setRightMargin(10);
             c->setVerticalEdge(VEdge::Top);
             c->setTopMargin(5);
         },
         {165, 85},
         {50, 20},
         {365, 285},
         {50, 20}},
        {"pinned left and bottom",
         [](LayoutComponent* c) {
             // 10 + 25 = 35 and 4 + 10 = 14; neither depends on the parent's size, so the grown
             // box is the same.
             c->setHorizontalEdge(HEdge::Left);
             c->setLeftMargin(10);
             c->setVerticalEdge(VEdge::Bottom);
             c->setBottomMargin(4);
         },
         {35, 14},
         {50, 20},
         {35, 14},
         {50, 20}},
        {"pinned left at half the width",
         [](LayoutComponent* c) {
             c->setHorizontalEdge(HEdge::Left);
             c->setPercentWidthEnabled(true);
             c->setPercentWidth(0.5f); // resizes at once and measures the margins again
             // Has to follow setPercentWidth, whose new measurement would replace a margin set
             // earlier. The owner is now 100 wide, so x is 10 + 50 = 60; at 200 wide it is 10 +
             // 100 = 110.
             c->setLeftMargin(10);
         },
         {60, 0},
         {100, 20},
         {110, 0},
         {200, 20}},
        {"stretched between the margins",
         [](LayoutComponent* c) {
             // With the Center edge, stretching takes what the two margins leave: 200 - 30 - 40 =
             // 130 wide, centred at 30 + 65 = 95, and 100 - 10 - 20 = 70 high, centred at 20 + 35
             // = 55.
             c->setHorizontalEdge(HEdge::Center);
             c->setStretchWidthEnabled(true);
             c->setLeftMargin(30);
             c->setRightMargin(40);
             c->setVerticalEdge(VEdge::Center);
             c->setStretchHeightEnabled(true);
             c->setTopMargin(10);
             c->setBottomMargin(20);
         },
         {95, 55},
         {130, 70},
         {195, 155},
         {330, 270}},
        {"stretched wider than the parent stops at 0",
         [](LayoutComponent* c) {
             c->setHorizontalEdge(HEdge::Center);
             c->setStretchWidthEnabled(true);
             // The margins leave 200 - 130 - 140 = -70, which becomes width 0 at the left margin,
             // x 130. Under the grown parent 400 - 270 = 130 remains, and the centre moves to 130
             // + 65 = 195.
             c->setLeftMargin(130);
             c->setRightMargin(140);
         },
         {130, 0},
         {0, 20},
         {195, 0},
         {130, 20}},
        {"centred at a quarter of the width",
         [](LayoutComponent* c) {
             // Without stretching, the Center edge places the anchor at the percent position, 200
             // * 0.25 = 50, though setPositionPercentXEnabled is never called.
             c->setHorizontalEdge(HEdge::Center);
             c->setPositionPercentX(0.25f);
         },
         {50, 0},
         {50, 20},
         {100, 0},
         {50, 20}},
        {"percent position and width without an edge",
         [](LayoutComponent* c) {
             c->setPositionPercentXEnabled(true);
             c->setPositionPercentX(0.5f);
             c->setPercentWidthEnabled(true);
             c->setPercentWidth(0.1f);
             c->setPositionPercentYEnabled(true);
             c->setPositionPercentY(0.5f);
         },
         {100, 50},
         {20, 20},
         {200, 150},
         {40, 20}},
        {"percent only: a pinned edge does nothing",
         [](LayoutComponent* c) {
             // Shuts out both the pinned edge and the stretching set below, so the owner keeps the
             // box SetUp gave it.
             c->setPercentOnlyEnabled(true);
             c->setHorizontalEdge(HEdge::Right);
             c->setRightMargin(10);
             c->setVerticalEdge(VEdge::Center);
             c->setStretchHeightEnabled(true);
         },
         {0, 0},
         {50, 20},
         {0, 0},
         {50, 20}},
        {"percent only: percentages still apply without an edge",
         [](LayoutComponent* c) {
             c->setPercentOnlyEnabled(true);
             c->setPositionPercentXEnabled(true);
             c->setPositionPercentX(0.5f);
             c->setPercentWidthEnabled(true);
             c->setPercentWidth(0.1f);
         },
         {100, 0},
         {20, 20},
         {200, 0},
         {40, 20}},
        {"inactive components do nothing",
         [](LayoutComponent* c) {
             c->setHorizontalEdge(HEdge::Right);
             c->setRightMargin(10);
             // Comes after the rules, which stay set but are not applied by either refresh.
             c->setActiveEnabled(false);
         },
         {0, 0},
         {50, 20},
         {0, 0},
         {50, 20}},
    };
    for (const Case& c : cases) {
        // Builds a new tree for the case; otherwise the switches and the 400 x 300 parent of the
        // previous case would still be in force.
        SetUp();
        c.setup(_component);
        _component->refreshLayout();
        expectBox(_owner, c.position, c.size, c.what);
        _parent->setContentSize(Size(400, 300));
        Helper::doLayout(_parent);
        expectBox(_owner, c.grownPosition, c.grownSize, std::string(c.what) + ", grown parent");
    }
}

TEST_F(LayoutComponentTest, RefreshRunsDownTheSubtree)
{
    Node* child = Node::create();
    child->setContentSize(Size(10, 10));
    child->setAnchorPoint(Vec2::ZERO);
    _owner->addChild(child);
    LayoutComponent* inner = LayoutComponent::bindLayoutComponent(child);
    // No right margin is set, so it counts as 0: the child, anchored at its left edge, lands at
    // 100 - 10 = 90. That result needs the owner resized before the child is laid out.
    inner->setHorizontalEdge(HEdge::Right);
    inner->setStretchHeightEnabled(true);
    inner->setPercentHeight(0.5f);

    // Stretching without the Center edge does not use the margins; the width follows the
    // percentage instead, 200 * 0.5 = 100.
    _component->setStretchWidthEnabled(true);
    _component->setPercentWidth(0.5f);
    _component->refreshLayout();
    EXPECT_FLOAT_EQ(_owner->getContentSize().width, 100);
    EXPECT_FLOAT_EQ(child->getPosition().x, 90) << "pinned to the right of the resized owner";
    EXPECT_FLOAT_EQ(child->getContentSize().height, 10);

    // The switch belongs to Helper, not to this tree, so it has to be turned on again before the
    // test ends or later tests would run with layout off. Only non-fatal checks stand in between,
    // so a failure cannot skip that.
    Helper::changeLayoutSystemActiveState(false);
    _parent->setContentSize(Size(400, 100));
    Helper::doLayout(_parent);
    EXPECT_FLOAT_EQ(_owner->getContentSize().width, 100) << "the layout system is off";
    Helper::changeLayoutSystemActiveState(true);
    // The resize happened while the system was off, so a further pass is needed to catch up: the
    // owner becomes 400 * 0.5 = 200 wide and the child moves to 200 - 10 = 190.
    Helper::doLayout(_parent);
    EXPECT_FLOAT_EQ(_owner->getContentSize().width, 200);
    EXPECT_FLOAT_EQ(child->getPosition().x, 190);
}

// On an axis, a percent size and stretching clear each other, and so do a percent position and an
// edge: the switch set last wins. The later steps build on the state left by the earlier ones, so
// their order matters.
TEST_F(LayoutComponentTest, SwitchesThatExcludeEachOther)
{
    _component->setPercentWidthEnabled(true);
    _component->setStretchWidthEnabled(true);
    EXPECT_FALSE(_component->isPercentWidthEnabled());
    _component->setPercentWidthEnabled(true);
    EXPECT_FALSE(_component->isStretchWidthEnabled());
    _component->setStretchHeightEnabled(true);
    _component->setPercentHeightEnabled(true);
    EXPECT_FALSE(_component->isStretchHeightEnabled());

    _component->setPositionPercentXEnabled(true);
    _component->setHorizontalEdge(HEdge::Left);
    EXPECT_FALSE(_component->isPositionPercentXEnabled());
    _component->setPositionPercentXEnabled(true);
    EXPECT_EQ(_component->getHorizontalEdge(), HEdge::None);
    _component->setVerticalEdge(VEdge::Top);
    _component->setPositionPercentYEnabled(true);
    EXPECT_EQ(_component->getVerticalEdge(), VEdge::None);

    // The setters move the owner at once and keep the margins in step.
    _component->setUsingPercentContentSize(true);
    _parent->setContentSize(Size(300, 200));
    _component->setPercentContentSize(Vec2(0.5f, 0.5f));
    expectBox(_owner, Vec2::ZERO, Size(150, 100), "percent content size");
    EXPECT_TRUE(_component->getUsingPercentContentSize());
    // The box is 150 x 100 and centred on its anchor, so left is 100 - 75 = 25, right 300 - 25 -
    // 150 = 125, bottom 60 - 50 = 10 and top 200 - 10 - 100 = 90.
    _component->setPosition(Vec2(100, 60));
    EXPECT_FLOAT_EQ(_component->getLeftMargin(), 25);
    EXPECT_FLOAT_EQ(_component->getRightMargin(), 125);
    EXPECT_FLOAT_EQ(_component->getBottomMargin(), 10);
    EXPECT_FLOAT_EQ(_component->getTopMargin(), 90);
    EXPECT_FLOAT_EQ(_component->getPositionPercentX(), 100.0f / 300.0f);
    // A new anchor leaves the box where it was.
    _component->setAnchorPosition(Vec2::ZERO);
    EXPECT_EQ(_owner->getPosition(), Vec2(25, 10));
    EXPECT_FLOAT_EQ(_component->getLeftMargin(), 25);
    // A percent height position in use moves the owner and its two vertical margins.
    _component->setPositionPercentY(0.3f);
    EXPECT_FLOAT_EQ(_owner->getPositionY(), 60);
    EXPECT_FLOAT_EQ(_component->getBottomMargin(), 60);
    EXPECT_FLOAT_EQ(_component->getTopMargin(), 40);

    // A percent position moves the owner at once only while it is in use: enabled, or centred.
    struct Case {
        const char* what;
        HEdge edge;
        bool percent;
        float x;
    };
    const Case cases[] = {
        {"enabled", HEdge::None, true, 75},
        {"centred", HEdge::Center, false, 75},
        {"pinned left", HEdge::Left, false, 25},
    };
    for (const Case& c : cases) {
        // There is no new SetUp here, so switches carry over between cases. The pinned case relies
        // on its edge ruling out the percent position that the first case enabled.
        _component->setHorizontalEdge(c.edge);
        if (c.percent)
            _component->setPositionPercentXEnabled(true);
        // Moves the node directly, past the component, so each case starts at 25 and a move to 300
        // * 0.25 = 75 shows.
        _owner->setPositionX(25);
        _component->setPositionPercentX(0.25f);
        EXPECT_FLOAT_EQ(_owner->getPositionX(), c.x) << c.what;
        EXPECT_FLOAT_EQ(_component->getPositionPercentX(), 0.25f) << c.what;
    }
    // Without a parent it is only kept.
    _component->setPositionPercentXEnabled(true);
    // The owner loses its parent's reference but stays alive, with its component, through the
    // autorelease pool.
    _owner->removeFromParent();
    _component->setPositionPercentX(0.5f);
    EXPECT_FLOAT_EQ(_owner->getPositionX(), 25);
    EXPECT_FLOAT_EQ(_component->getPositionPercentX(), 0.5f);
}

TEST_F(LayoutComponentTest, EachSizeSetterSetsItsAxisAndItsPercentOnly)
{
    struct Case {
        const char* what;
        std::function<void(LayoutComponent*)> apply;
        Size size;
        float percentWidth;
        float percentHeight;
    };
    // The percentage is the new size over the parent's: 70 / 200 = 0.35 and 30 / 100 = 0.3. The
    // other one stays at its initial 0 and is not measured, though the owner's height of 20 would
    // give 0.2.
    const Case cases[] = {
        {"setSizeWidth", [](LayoutComponent* c) { c->setSizeWidth(70); }, Size(70, 20), 0.35f, 0.0f},
        {"setSizeHeight", [](LayoutComponent* c) { c->setSizeHeight(30); }, Size(50, 30), 0.0f, 0.3f},
    };
    for (const Case& c : cases) {
        SetUp();
        c.apply(_component);
        EXPECT_FLOAT_EQ(_owner->getContentSize().width, c.size.width) << c.what;
        EXPECT_FLOAT_EQ(_owner->getContentSize().height, c.size.height) << c.what;
        EXPECT_FLOAT_EQ(_component->getPercentWidth(), c.percentWidth) << c.what;
        EXPECT_FLOAT_EQ(_component->getPercentHeight(), c.percentHeight) << c.what;
    }
}

TEST_F(LayoutComponentTest, AParentOfZeroSizeGivesZeroPercentages)
{
    // The width varies with the rule in force, while the percentage is 0 in all cases, since there
    // is no parent width to divide by. A width taken from that percentage collapses to 0; one set
    // directly survives.
    struct Case {
        const char* what;
        std::function<void(LayoutComponent*)> setup;
        std::function<void(LayoutComponent*)> apply;
        float width;
    };
    const Case cases[] = {
        {"stretched and centred keeps the width",
         [](LayoutComponent* c) {
             c->setStretchWidthEnabled(true);
             c->setHorizontalEdge(HEdge::Center);
         },
         [](LayoutComponent* c) { c->setSize(Size(70, 20)); }, 70},
        {"stretched and pinned left loses the width",
         [](LayoutComponent* c) {
             // Without the Center edge, a stretched width comes from the percentage, here 0 of 0,
             // so setSize ends at 0. The case above has the Center edge and keeps 70.
             c->setStretchWidthEnabled(true);
             c->setHorizontalEdge(HEdge::Left);
         },
         [](LayoutComponent* c) { c->setSize(Size(70, 20)); }, 0},
        {"setSizeWidth keeps it while stretched",
         [](LayoutComponent* c) {
             c->setStretchWidthEnabled(true);
             c->setHorizontalEdge(HEdge::Left);
         },
         [](LayoutComponent* c) { c->setSizeWidth(70); }, 70},
        {"setSizeWidth loses it with a percent width",
         [](LayoutComponent* c) { c->setPercentWidthEnabled(true); },
         [](LayoutComponent* c) { c->setSizeWidth(70); }, 0},
    };
    for (const Case& c : cases) {
        SetUp();
        // Emptied before the rules are set, so the setters already work against a zero-sized
        // parent.
        _parent->setContentSize(Size(0, 0));
        c.setup(_component);
        c.apply(_component);
        EXPECT_FLOAT_EQ(_owner->getContentSize().width, c.width) << c.what;
        EXPECT_FLOAT_EQ(_component->getPercentWidth(), 0.0f) << c.what;
    }
    // Continues on the tree of the last case, whose parent is still 0 x 0. The y percentage is not
    // enabled, so y keeps its 40.
    _component->setPositionPercentXEnabled(true);
    _component->setPosition(Vec2(30, 40));
    EXPECT_EQ(_owner->getPosition(), Vec2(0, 40)) << "only the percent axis goes to 0 under an empty parent";
}

TEST_F(LayoutComponentTest, BindingFindsTheOneComponentOfTheNode)
{
    // Binding again returns the component already attached, so callers may bind repeatedly without
    // stacking components.
    EXPECT_EQ(LayoutComponent::bindLayoutComponent(_owner), _component);
    EXPECT_EQ(_component->getName(), "__ui_layout");
    EXPECT_EQ(LayoutComponent::bindLayoutComponent(nullptr), nullptr);

    // A component of that name that is no layout component is never used as one.
    Node* other = Node::create();
    engine::Component* impostor = engine::Component::create();
    impostor->setName("__ui_layout");
    other->addComponent(impostor);
    // The name is taken by another kind of component, so binding gives null instead of adding a
    // second one under the same name.
    EXPECT_EQ(LayoutComponent::bindLayoutComponent(other), nullptr);
    _parent->addChild(other);
    // Nothing is compared afterwards: the pass only has to get by a child whose component of that
    // name is of another type.
    Helper::doLayout(_parent);
}

TEST_F(LayoutComponentTest, WidgetsHandTheirPercentRulesToTheComponent)
{
    engine::ui::Widget* widget = engine::ui::Widget::create();
    widget->ignoreContentAdaptWithSize(false);
    // Enabled before the percent setters, so that they go to the component. The widget is also
    // under its parent by then, which gives them a size to work with: 200 * 0.5 = 100 and 100 *
    // 0.25 = 25.
    widget->setLayoutComponentEnabled(true);
    _parent->addChild(widget);
    widget->setSizePercent(Vec2(0.5f, 0.25f));
    EXPECT_TRUE(widget->getContentSize().equals(Size(100, 25)));
    widget->setPositionType(engine::ui::Widget::PositionType::PERCENT);
    widget->setPositionPercent(Vec2(0.5f, 0.5f));
    EXPECT_EQ(widget->getPosition(), Vec2(100, 50));
    EXPECT_EQ(widget->getPositionPercent(), Vec2(0.5f, 0.5f));

    _parent->setContentSize(Size(400, 300));
    Helper::doLayout(_parent);
    EXPECT_TRUE(widget->getContentSize().equals(Size(200, 75)));
    EXPECT_EQ(widget->getPosition(), Vec2(200, 150));
}

TEST_F(LayoutComponentTest, WidgetPercentSettersAndGettersGoToTheComponent)
{
    engine::ui::Widget* widget = engine::ui::Widget::create();
    widget->ignoreContentAdaptWithSize(false);
    widget->setContentSize(Size(10, 10));
    _parent->addChild(widget);
    // With the component not enabled, the widget handles this percentage itself and attaches
    // nothing.
    widget->setSizePercent(Vec2(0.5f, 0.5f));
    EXPECT_EQ(widget->getComponent("__ui_layout"), nullptr) << "no component until it is enabled";

    widget->setLayoutComponentEnabled(true);
    using SizeType = engine::ui::Widget::SizeType;
    using PositionType = engine::ui::Widget::PositionType;
    widget->setSizeType(SizeType::PERCENT);
    // Looked up by name, not through bindLayoutComponent, which would attach a component itself
    // and so hide whether the widget had made one.
    auto* component = dynamic_cast<LayoutComponent*>(widget->getComponent("__ui_layout"));
    ASSERT_NE(component, nullptr) << "made on first use";
    EXPECT_TRUE(component->getUsingPercentContentSize());
    widget->setSizeType(SizeType::ABSOLUTE);
    EXPECT_FALSE(component->getUsingPercentContentSize());

    widget->setPositionType(PositionType::PERCENT);
    EXPECT_TRUE(component->isPositionPercentXEnabled());
    EXPECT_TRUE(component->isPositionPercentYEnabled());
    widget->setPositionType(PositionType::ABSOLUTE);
    EXPECT_FALSE(component->isPositionPercentXEnabled());
    EXPECT_FALSE(component->isPositionPercentYEnabled());

    // The getters answer what the component holds, not what the widget kept.
    component->setPercentContentSize(Vec2(0.25f, 0.75f));
    component->setPositionPercentX(0.1f);
    component->setPositionPercentY(0.9f);
    EXPECT_EQ(widget->getSizePercent(), Vec2(0.25f, 0.75f));
    EXPECT_EQ(widget->getPositionPercent(), Vec2(0.1f, 0.9f));

    // The setters switch the component's rule on and refresh at once.
    widget->setSizePercent(Vec2(0.1f, 0.2f));
    EXPECT_TRUE(component->getUsingPercentContentSize());
    EXPECT_TRUE(widget->getContentSize().equals(Size(20, 20)));
    widget->setPositionType(PositionType::PERCENT);
    // Placed at once, without a doLayout call: 200 * 0.25 = 50 and 100 * 0.5 = 50.
    widget->setPositionPercent(Vec2(0.25f, 0.5f));
    EXPECT_FLOAT_EQ(component->getPositionPercentX(), 0.25f);
    EXPECT_FLOAT_EQ(component->getPositionPercentY(), 0.5f);
    EXPECT_EQ(widget->getPosition(), Vec2(50, 50));
    EXPECT_EQ(widget->getComponent("__ui_layout"), component) << "one component per widget";
}

} // namespace
