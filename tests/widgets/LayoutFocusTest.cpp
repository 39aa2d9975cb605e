// Focus moving through layouts: along a linear layout's axis, wrapping when it loops, skipping
// children that take no focus, handed up to the enclosing layout across the axis, entering a
// layout at the child nearest to (or, wrapping, farthest from) the widget it comes from, and the
// walks that could go round for ever: an empty layout entered with the focus, and a backward walk
// that meets the same widget twice.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "GLTestFixture.h"
#include "foundation/base/AutoreleasePool.h"
#include "widgets/Layout.h"
#include "widgets/LayoutParameter.h"

namespace {

using engine::Size;
using engine::Vec2;
using engine::ui::Layout;
using engine::ui::LinearLayoutParameter;
using engine::ui::Widget;
using FocusDirection = Widget::FocusDirection;

class LayoutFocusTest : public test::GLTestFixture {
protected:
    void SetUp() override
    {
        test::GLTestFixture::SetUp();
        // A plain node: the outermost layouts have no layout above them.
        _root = engine::Node::create();
        _root->retain();
    }

    void TearDown() override
    {
        // The focused widget goes with the tree, and with it the class-wide focus.
        _root->release();
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
        test::GLTestFixture::TearDown();
    }

    engine::Node* _root = nullptr;
};

Widget* square(const char* name)
{
    Widget* w = Widget::create();
    w->ignoreContentAdaptWithSize(false);
    w->setContentSize(Size(20, 20));
    w->setAnchorPoint(Vec2::ZERO);
    w->setName(name);
    return w;
}

Layout* linearLayout(Layout::Type type, const std::vector<engine::Node*>& children)
{
    Layout* layout = Layout::create();
    layout->setLayoutType(type);
    float width = 0, height = 0;
    for (engine::Node* child : children) {
        layout->addChild(child);
        const Size s = child->getContentSize();
        width = type == Layout::Type::HORIZONTAL ? width + s.width : std::max(width, s.width);
        height = type == Layout::Type::VERTICAL ? height + s.height : std::max(height, s.height);
    }
    layout->setContentSize(Size(width, height));
    layout->forceDoLayout();
    return layout;
}

std::string nameOrNull(Widget* w)
{
    return w ? w->getName() : std::string("(null)");
}

TEST_F(LayoutFocusTest, FocusMovesAlongTheAxisOfALinearLayout)
{
    struct Case {
        const char* what;
        bool loop;
        const char* disabled; // a child that takes no focus, or ""
        const char* from;
        FocusDirection direction;
        const char* expected;
    };
    const Case cases[] = {
        {"past the end without looping stays", false, "", "c", FocusDirection::RIGHT, "c"},
        {"past the end when looping wraps", true, "", "c", FocusDirection::RIGHT, "a"},
        {"before the start when looping wraps", true, "", "a", FocusDirection::LEFT, "c"},
        {"a child without focus is skipped", false, "b", "a", FocusDirection::RIGHT, "c"},
        {"backwards too", false, "b", "c", FocusDirection::LEFT, "a"},
        {"across the axis there is nowhere to go", false, "", "b", FocusDirection::UP, "b"},
    };
    for (const Case& c : cases) {
        Layout* row = linearLayout(Layout::Type::HORIZONTAL, {square("a"), square("b"), square("c")});
        _root->removeAllChildren();
        _root->addChild(row);
        row->setLoopFocus(c.loop);
        if (*c.disabled)
            static_cast<Widget*>(row->getChildByName(c.disabled))->setFocusEnabled(false);
        auto* from = static_cast<Widget*>(row->getChildByName(c.from));
        from->setFocused(true);
        Widget* next = from->findNextFocusedWidget(c.direction, from);
        EXPECT_EQ(nameOrNull(next), c.expected) << c.what;
        EXPECT_EQ(nameOrNull(Widget::getCurrentFocusedWidget()), c.expected) << c.what;
    }
}

TEST_F(LayoutFocusTest, AcrossTheAxisTheEnclosingLayoutMoves)
{
    // A column [p, q] between x and y in a row: RIGHT from p leaves the column for y.
    Widget* p = square("p");
    Layout* column = linearLayout(Layout::Type::VERTICAL, {p, square("q")});
    Layout* row = linearLayout(Layout::Type::HORIZONTAL, {square("x"), column, square("y")});
    _root->addChild(row);
    p->setFocused(true);
    EXPECT_EQ(nameOrNull(p->findNextFocusedWidget(FocusDirection::RIGHT, p)), "y");
    EXPECT_FALSE(p->isFocused());
    EXPECT_EQ(nameOrNull(Widget::getCurrentFocusedWidget()), "y");
}

TEST_F(LayoutFocusTest, EnteringALayoutPicksTheChildByDistance)
{
    struct Case {
        const char* what;
        bool loop;
        FocusDirection direction;
        const char* expected;
    };
    // A row [[a, b, c], d]: d is right of the inner row.
    const Case cases[] = {
        {"moving left into it takes the nearest child", false, FocusDirection::LEFT, "c"},
        {"wrapping right into it takes the farthest child", true, FocusDirection::RIGHT, "a"},
    };
    for (const Case& c : cases) {
        Layout* inner = linearLayout(Layout::Type::HORIZONTAL, {square("a"), square("b"), square("c")});
        Widget* d = square("d");
        Layout* row = linearLayout(Layout::Type::HORIZONTAL, {inner, d});
        row->setLoopFocus(c.loop);
        _root->removeAllChildren();
        _root->addChild(row);
        d->setFocused(true);
        EXPECT_EQ(nameOrNull(d->findNextFocusedWidget(c.direction, d)), c.expected) << c.what;
        EXPECT_EQ(nameOrNull(Widget::getCurrentFocusedWidget()), c.expected) << c.what;
    }

    // A column [a, b] left of d, which sits level with the line between them: a tie, and the
    // earlier child wins.
    Layout* column = linearLayout(Layout::Type::VERTICAL, {square("a"), square("b")});
    Widget* d = square("d");
    auto* centred = LinearLayoutParameter::create();
    centred->setGravity(LinearLayoutParameter::LinearGravity::CENTER_VERTICAL);
    d->setLayoutParameter(centred);
    Layout* row = linearLayout(Layout::Type::HORIZONTAL, {column, d});
    _root->removeAllChildren();
    _root->addChild(row);
    ASSERT_FLOAT_EQ(d->getPosition().y, 10);
    d->setFocused(true);
    EXPECT_EQ(nameOrNull(d->findNextFocusedWidget(FocusDirection::LEFT, d)), "a");

    // The focus may sit on a layout that keeps it from its children: an empty row right of
    // [a, b, c] measures from its own place, and moving left enters at the nearest child.
    Layout* holder = Layout::create();
    holder->setLayoutType(Layout::Type::HORIZONTAL);
    holder->setPassFocusToChild(false);
    Layout* inner = linearLayout(Layout::Type::HORIZONTAL, {square("a"), square("b"), square("c")});
    row = linearLayout(Layout::Type::HORIZONTAL, {inner, holder});
    _root->removeAllChildren();
    _root->addChild(row);
    ASSERT_FLOAT_EQ(holder->getPosition().x, 60);
    holder->setFocused(true);
    EXPECT_EQ(nameOrNull(holder->findNextFocusedWidget(FocusDirection::LEFT, holder)), "c");
}

TEST_F(LayoutFocusTest, WalksThatCouldGoRoundEndAtOnce)
{
    // An empty layout that has the focus keeps it: entering it again would only come back.
    Layout* empty = Layout::create();
    empty->setLayoutType(Layout::Type::HORIZONTAL);
    Layout* row = linearLayout(Layout::Type::HORIZONTAL, {empty});
    _root->addChild(row);
    empty->setFocused(true);
    for (FocusDirection direction :
         {FocusDirection::LEFT, FocusDirection::RIGHT, FocusDirection::UP, FocusDirection::DOWN})
        EXPECT_EQ(empty->findNextFocusedWidget(direction, empty), empty);

    // [a, plain node, n (no focus), c]: backwards from c the walk meets n, and the widget at or
    // after the plain node is n again. It stops there; the focus stays on c.
    for (bool loop : {false, true}) {
        Widget* n = square("n");
        n->setFocusEnabled(false);
        Widget* c = square("c");
        Layout* line = linearLayout(Layout::Type::HORIZONTAL, {square("a"), engine::Node::create(), n, c});
        line->setLoopFocus(loop);
        _root->removeAllChildren();
        _root->addChild(line);
        c->setFocused(true);
        Widget* next = c->findNextFocusedWidget(FocusDirection::LEFT, c);
        EXPECT_EQ(next, c) << "loop " << loop;
        EXPECT_EQ(Widget::getCurrentFocusedWidget(), c) << "loop " << loop;
    }
}

} // namespace
