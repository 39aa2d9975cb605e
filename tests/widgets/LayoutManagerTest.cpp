// Where the layout managers put widget children: the linear gravities and margins, every relative
// alignment against the area and against a sibling placed after its dependant, and the relative
// cases that can never be placed (cycles, self references, unknown names). Layout passes run only
// when the layout is dirty.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/base/AutoreleasePool.h"
#include "foundation/base/ObjectFactory.h"
#include "widgets/HBox.h"
#include "widgets/Layout.h"
#include "widgets/LayoutParameter.h"
#include "widgets/RelativeBox.h"
#include "widgets/VBox.h"

namespace {

using engine::Size;
using engine::Vec2;
using engine::ui::HBox;
using engine::ui::Layout;
using engine::ui::LayoutParameter;
using engine::ui::LinearLayoutParameter;
using engine::ui::Margin;
using engine::ui::RelativeBox;
using engine::ui::RelativeLayoutParameter;
using engine::ui::VBox;
using engine::ui::Widget;
using LinearGravity = LinearLayoutParameter::LinearGravity;
using Align = RelativeLayoutParameter::RelativeAlign;

class LayoutManagerTest : public testing::Test {
protected:
    void TearDown() override { engine::PoolManager::getInstance()->getCurrentPool()->clear(); }
};

Widget* sizedWidget(const Size& size, const Vec2& anchor)
{
    Widget* w = Widget::create();
    w->ignoreContentAdaptWithSize(false);
    w->setContentSize(size);
    w->setAnchorPoint(anchor);
    return w;
}

LinearLayoutParameter* linear(LinearGravity gravity, const Margin& margin)
{
    LinearLayoutParameter* p = LinearLayoutParameter::create();
    p->setGravity(gravity);
    p->setMargin(margin);
    return p;
}

RelativeLayoutParameter* relative(int align, const std::string& name, const std::string& to,
                                  const Margin& margin = Margin())
{
    RelativeLayoutParameter* p = RelativeLayoutParameter::create();
    p->setAlign(static_cast<Align>(align));
    p->setRelativeName(name);
    p->setRelativeToWidgetName(to);
    p->setMargin(margin);
    return p;
}

void expectAt(const Widget* w, float x, float y, const std::string& what)
{
    EXPECT_FLOAT_EQ(w->getPosition().x, x) << what;
    EXPECT_FLOAT_EQ(w->getPosition().y, y) << what;
}

TEST_F(LayoutManagerTest, LinearLayoutsFollowGravityAndMargins)
{
    struct Case {
        Layout::Type type;
        LinearGravity gravity;
        Size childSize;
        Vec2 anchor;
        Margin margin;
        std::vector<Vec2> expected; // one child per entry, all alike
    };
    const Case cases[] = {
        // A column from the top: each child below the previous one and its bottom margin.
        {Layout::Type::VERTICAL, LinearGravity::NONE, Size(30, 20), Vec2(0, 0), Margin(), {{0, 80}, {0, 60}}},
        {Layout::Type::VERTICAL,
         LinearGravity::NONE,
         Size(30, 20),
         Vec2(0, 0),
         Margin(0, 5, 0, 3),
         {{0, 75}, {0, 47}}},
        // RIGHT: the left margin still moves it further right; the right margin is not used.
        {Layout::Type::VERTICAL,
         LinearGravity::RIGHT,
         Size(30, 20),
         Vec2(0.5f, 0.5f),
         Margin(5, 0, 7, 0),
         {{190, 90}}},
        {Layout::Type::VERTICAL,
         LinearGravity::CENTER_HORIZONTAL,
         Size(30, 20),
         Vec2(0, 0),
         Margin(),
         {{85, 80}}},
        // Gravities of the other axis act as the default edge.
        {Layout::Type::VERTICAL, LinearGravity::BOTTOM, Size(30, 20), Vec2(0, 0), Margin(), {{0, 80}}},
        {Layout::Type::VERTICAL,
         static_cast<LinearGravity>(42),
         Size(30, 20),
         Vec2(0, 0),
         Margin(),
         {{0, 80}}},
        // A row from the left: each child right of the previous one and its right margin.
        {Layout::Type::HORIZONTAL,
         LinearGravity::NONE,
         Size(10, 20),
         Vec2(0, 0),
         Margin(2, 0, 3, 0),
         {{2, 80}, {17, 80}, {32, 80}}},
        {Layout::Type::HORIZONTAL,
         LinearGravity::BOTTOM,
         Size(10, 20),
         Vec2(0, 0),
         Margin(0, 4, 0, 9),
         {{0, -4}}},
        {Layout::Type::HORIZONTAL,
         LinearGravity::CENTER_VERTICAL,
         Size(10, 20),
         Vec2(0.5f, 0.5f),
         Margin(),
         {{5, 50}}},
        {Layout::Type::HORIZONTAL, LinearGravity::RIGHT, Size(10, 20), Vec2(0, 0), Margin(), {{0, 80}}},
    };
    for (const Case& c : cases) {
        Layout* layout = Layout::create();
        layout->setContentSize(Size(200, 100));
        layout->setLayoutType(c.type);
        std::vector<Widget*> children;
        for (size_t i = 0; i < c.expected.size(); ++i) {
            Widget* w = sizedWidget(c.childSize, c.anchor);
            w->setLayoutParameter(linear(c.gravity, c.margin));
            layout->addChild(w);
            children.push_back(w);
        }
        layout->doLayout();
        for (size_t i = 0; i < children.size(); ++i)
            expectAt(children[i], c.expected[i].x, c.expected[i].y,
                     "type " + std::to_string(static_cast<int>(c.type)) + " gravity " +
                         std::to_string(static_cast<int>(c.gravity)) + " child " + std::to_string(i));
    }
}

TEST_F(LayoutManagerTest, LinearLayoutsSkipChildrenWithoutLinearParameters)
{
    Layout* layout = Layout::create();
    layout->setContentSize(Size(200, 100));
    layout->setLayoutType(Layout::Type::VERTICAL);
    Widget* relativeChild = sizedWidget(Size(10, 10), Vec2::ZERO);
    engine::Node* plain = engine::Node::create();
    plain->setContentSize(Size(10, 10));
    Widget* placed = sizedWidget(Size(10, 10), Vec2::ZERO);
    layout->addChild(relativeChild);
    layout->addChild(plain);
    layout->addChild(placed);
    relativeChild->setLayoutParameter(RelativeLayoutParameter::create());
    relativeChild->setPosition(Vec2(7, 7));
    plain->setPosition(Vec2(8, 8));
    layout->forceDoLayout();
    expectAt(relativeChild, 7, 7, "relative parameter");
    EXPECT_EQ(plain->getPosition(), Vec2(8, 8));
    expectAt(placed, 0, 90, "the first linear child takes the top");
}

// Every alignment, for a child that comes before its reference sibling R in child order: R is
// placed in the first sweep and the child in the second. Area 200 x 100; R is 40 x 20 at
// (50, 30) (left 50, right 90, bottom 30, top 50); the child is 10 x 6, anchored at its centre,
// with margins left 1, top 2, right 3, bottom 4.
TEST_F(LayoutManagerTest, RelativeAlignmentsPlaceAgainstTheAreaOrTheSibling)
{
    const Vec2 expected[] = {
        {6, 95},  {6, 95},  {100, 95}, {192, 95}, {6, 50},  {100, 50}, {192, 50}, {6, 7},
        {100, 7}, {192, 7}, {56, 57},  {70, 57},  {82, 57}, {42, 45},  {42, 40},  {42, 37},
        {96, 45}, {96, 40}, {96, 37},  {56, 25},  {70, 25}, {82, 25},  {0, 0},
    };
    for (int align = 0; align <= 22; ++align) {
        RelativeBox* box = RelativeBox::create(Size(200, 100));
        Widget* child = sizedWidget(Size(10, 6), Vec2(0.5f, 0.5f));
        Widget* reference = sizedWidget(Size(40, 20), Vec2::ZERO);
        box->addChild(child);
        box->addChild(reference);
        child->setLayoutParameter(relative(align, "child", "R", Margin(1, 2, 3, 4)));
        reference->setLayoutParameter(relative(7, "R", "", Margin(50, 0, 0, 30)));
        box->doLayout();
        expectAt(reference, 50, 30, "reference, align " + std::to_string(align));
        expectAt(child, expected[align].x, expected[align].y, "align " + std::to_string(align));
    }
}

TEST_F(LayoutManagerTest, RelativeReferencesThatCannotBePlaced)
{
    struct Member {
        std::string name;
        std::string to;
        Vec2 expected;
    };
    struct Case {
        const char* what;
        std::vector<Member> members; // all BELOW_LEFT (19), margins left 1 and bottom 4
    };
    const Vec2 kept(7, 7);
    const Case cases[] = {
        {"two widgets referring to each other keep their positions", {{"a", "b", kept}, {"b", "a", kept}}},
        {"a widget referring to itself keeps its position", {{"a", "a", kept}}},
        {"a widget waiting for a cycle keeps its position",
         {{"c", "a", kept}, {"a", "b", kept}, {"b", "a", kept}}},
        // No sibling carries the name: placed at the origin, then the margin applies.
        {"an unknown name places at the margin", {{"a", "nobody", {1, -2}}}},
        // Two siblings called "r": the first in child order is the reference (at x 20 and 60).
        {"the first of two equal names is the reference",
         {{"x", "r", {20 + 5 + 1, 30 - 3 - 2}}, {"r", "", {20, 30}}, {"r", "", {60, 30}}}},
    };
    for (const Case& c : cases) {
        RelativeBox* box = RelativeBox::create(Size(200, 100));
        std::vector<Widget*> widgets;
        float nextX = 20;
        for (const Member& m : c.members) {
            Widget* w = sizedWidget(Size(10, 6), Vec2(0.5f, 0.5f));
            box->addChild(w);
            if (m.to.empty()) {
                // Anchored at the bottom-left corner of the area, moved right by the margin.
                w->setAnchorPoint(Vec2::ZERO);
                w->setLayoutParameter(relative(7, m.name, "", Margin(nextX, 0, 0, 30)));
                nextX += 40;
            } else {
                w->setLayoutParameter(relative(19, m.name, m.to, Margin(1, 2, 3, 4)));
            }
            w->setPosition(kept);
            widgets.push_back(w);
        }
        box->doLayout();
        for (size_t i = 0; i < widgets.size(); ++i)
            expectAt(widgets[i], c.members[i].expected.x, c.members[i].expected.y,
                     std::string(c.what) + ", member " + std::to_string(i));
    }
}

// Notes the order in which a layout moves its widgets.
class PlacementRecorder : public Widget {
public:
    static PlacementRecorder* create(std::string id, std::string* log)
    {
        auto* w = new PlacementRecorder();
        w->init();
        w->autorelease();
        w->_id = std::move(id);
        w->_log = log;
        return w;
    }
    void setPosition(const Vec2& pos) override
    {
        if (_log)
            *_log += _id;
        Widget::setPosition(pos);
    }

private:
    std::string _id;
    std::string* _log = nullptr;
};

TEST_F(LayoutManagerTest, RelativeSweepsPlaceInChildOrderOncePerSweep)
{
    struct Member {
        std::string name;
        std::string to;
        int shared; // index of an earlier member whose parameter object this one uses, or -1
    };
    struct Case {
        const char* what;
        std::vector<Member> members; // named by one letter each, a, b, c, ... in child order
        std::string order;           // the members moved, in the order they are moved
    };
    const Case cases[] = {
        // Sweep 1 places b, then c; sweep 2 places a, then d.
        {"forward and backward references",
         {{"a", "c", -1}, {"b", "", -1}, {"c", "b", -1}, {"d", "a", -1}},
         "bcad"},
        {"a reversed chain, one widget a sweep",
         {{"a", "b", -1}, {"b", "c", -1}, {"c", "d", -1}, {"d", "", -1}},
         "dcba"},
        {"a cycle and what waits for it stay, the rest is placed",
         {{"a", "b", -1}, {"b", "a", -1}, {"c", "a", -1}, {"d", "e", -1}, {"e", "", -1}},
         "ed"},
        // b and c share one parameter: placing b sets the flag c would be placed by, so c is
        // skipped, and a waits for the first widget called "s" until the next sweep.
        {"one parameter on two widgets", {{"a", "s", -1}, {"s", "", -1}, {"s", "", 1}}, "ba"},
    };
    for (const Case& c : cases) {
        RelativeBox* box = RelativeBox::create(Size(200, 100));
        std::string log;
        std::vector<RelativeLayoutParameter*> parameters;
        char id = 'a';
        for (const Member& m : c.members) {
            PlacementRecorder* w = PlacementRecorder::create(std::string(1, id++), &log);
            box->addChild(w);
            RelativeLayoutParameter* p =
                m.shared >= 0 ? parameters[static_cast<size_t>(m.shared)]
                              : relative(m.to.empty() ? 7 : 19, m.name, m.to, Margin(1, 2, 3, 4));
            w->setLayoutParameter(p);
            parameters.push_back(p);
        }
        log.clear();
        box->doLayout();
        EXPECT_EQ(log, c.order) << c.what;
    }
}

TEST_F(LayoutManagerTest, LongReversedChainsStackEveryWidget)
{
    // Each widget sits below the next one in child order; the last is at the top of the area.
    const int count = 300;
    RelativeBox* box = RelativeBox::create(Size(200, 3000));
    std::vector<Widget*> widgets;
    for (int i = 0; i < count; ++i) {
        Widget* w = sizedWidget(Size(10, 6), Vec2::ZERO);
        box->addChild(w);
        const std::string to = i + 1 < count ? "w" + std::to_string(i + 1) : "";
        w->setLayoutParameter(relative(i + 1 < count ? 19 : 0, "w" + std::to_string(i), to));
        widgets.push_back(w);
    }
    box->doLayout();
    for (int i = 0; i < count; ++i)
        expectAt(widgets[static_cast<size_t>(i)], 0, 3000 - 6.0f * static_cast<float>(count - i),
                 "widget " + std::to_string(i));
}

TEST_F(LayoutManagerTest, PassesRunOnlyWhenDirty)
{
    VBox* box = VBox::create(Size(100, 100));
    Widget* child = sizedWidget(Size(10, 10), Vec2::ZERO);
    box->addChild(child);
    box->doLayout();
    expectAt(child, 0, 90, "first pass");

    // A changed parameter alone does not mark the layout.
    static_cast<LayoutParameter*>(child->getLayoutParameter())->setMargin(Margin(5, 0, 0, 0));
    box->doLayout();
    expectAt(child, 0, 90, "parameter changed, not dirty");

    struct Marker {
        const char* what;
        void (*mark)(VBox* box, Widget* child);
    };
    const Marker markers[] = {
        {"requestDoLayout", [](VBox* b, Widget*) { b->requestDoLayout(); }},
        {"a new size", [](VBox* b, Widget*) { b->setContentSize(Size(100, 120)); }},
        {"setLayoutType", [](VBox* b, Widget*) { b->setLayoutType(Layout::Type::VERTICAL); }},
        {"addChild", [](VBox* b, Widget*) { b->addChild(Widget::create()); }},
        {"removeChild", [](VBox* b, Widget*) { b->removeChild(b->getChildren().back()); }},
    };
    for (const Marker& m : markers) {
        child->setPosition(Vec2(-1, -1));
        box->doLayout();
        expectAt(child, -1, -1, std::string("before ") + m.what);
        m.mark(box, child);
        box->doLayout();
        expectAt(child, 5, box->getContentSize().height - 10, m.what);
    }
}

TEST_F(LayoutManagerTest, ChildrenGetTheParameterTheirLayoutNeeds)
{
    // A linear parameter survives a vertical layout; a relative layout adds its own kind, which
    // becomes current; an absolute layout supplies nothing.
    Widget* child = sizedWidget(Size(10, 10), Vec2::ZERO);
    LinearLayoutParameter* own = linear(LinearGravity::RIGHT, Margin(1, 2, 3, 4));
    child->setLayoutParameter(own);
    VBox* vbox = VBox::create();
    vbox->addChild(child);
    EXPECT_EQ(child->getLayoutParameter(), own);
    vbox->removeChild(child, false);
    RelativeBox* rbox = RelativeBox::create();
    rbox->addChild(child);
    ASSERT_NE(child->getLayoutParameter(), nullptr);
    EXPECT_EQ(child->getLayoutParameter()->getLayoutType(), LayoutParameter::Type::RELATIVE);
    rbox->setLayoutType(Layout::Type::HORIZONTAL);
    EXPECT_EQ(child->getLayoutParameter()->getLayoutType(), LayoutParameter::Type::LINEAR);
    EXPECT_NE(child->getLayoutParameter(), own) << "a stored, not current parameter is replaced";

    Widget* bare = Widget::create();
    Layout* absolute = Layout::create();
    absolute->addChild(bare);
    EXPECT_EQ(bare->getLayoutParameter(), nullptr);
}

TEST_F(LayoutManagerTest, BoxesFixTheirTypeAndCloneAsLayouts)
{
    struct Case {
        Layout* box;
        Layout::Type type;
    };
    const Case cases[] = {
        {HBox::create(), Layout::Type::HORIZONTAL},
        {VBox::create(Size(100, 50)), Layout::Type::VERTICAL},
        {RelativeBox::create(), Layout::Type::RELATIVE},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.box, nullptr);
        EXPECT_EQ(c.box->getLayoutType(), c.type);
        EXPECT_EQ(c.box->getDescription(), "Layout");
        auto* clone = dynamic_cast<Layout*>(c.box->clone());
        ASSERT_NE(clone, nullptr);
        EXPECT_EQ(clone->getLayoutType(), c.type);
        EXPECT_EQ(dynamic_cast<HBox*>(clone), nullptr);
        EXPECT_EQ(dynamic_cast<VBox*>(clone), nullptr);
        EXPECT_TRUE(clone->getContentSize().equals(c.box->getContentSize()));
    }
    EXPECT_TRUE(cases[1].box->getContentSize().equals(Size(100, 50)));
    // Editor-file readers make layouts by class name.
    EXPECT_NE(dynamic_cast<Layout*>(engine::ObjectFactory::getInstance()->createObject("Layout")), nullptr);
}

} // namespace
