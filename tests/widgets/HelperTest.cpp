// The widget helper: searches of widget trees in pre-order that skip plain nodes and renderers,
// UTF-8 substrings by character positions (malformed text gives ""), cap insets clamped to a
// texture, the "__ui_layout" pass over direct children, and a node's box in platform-view
// coordinates under a design resolution that is not the surface's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GLTestFixture.h"
#include "WidgetTestSupport.h"
#include "platform/linux/GLViewImpl.h"
#include "scene/Component.h"
#include "widgets/Helper.h"
#include "widgets/LayoutComponent.h"

namespace {

using engine::Component;
using engine::Node;
using engine::Rect;
using engine::Size;
using engine::Vec2;
using engine::ui::Helper;
using engine::ui::LayoutComponent;
using engine::ui::Widget;

class HelperTest : public widgettest::RunningSceneTest {};

Widget* named(const std::string& name, int tag, int actionTag)
{
    Widget* w = Widget::create();
    w->setName(name);
    w->setTag(tag);
    w->setActionTag(actionTag);
    return w;
}

// A renderer inside a widget: a protected child, never searched.
class WithRenderer : public Widget {
public:
    static WithRenderer* create()
    {
        auto* w = new WithRenderer();
        return engine::autoreleaseOrDelete(w, w->init());
    }

protected:
    void initRenderer() override { addProtectedChild(named("renderer", 30, 300)); }
};

TEST_F(HelperTest, SearchesWalkWidgetChildrenInPreOrder)
{
    // root
    //   plain node
    //     hidden (tag 10, "deep", action 100)
    //   first (tag 1, "first")
    //     deep (tag 10, "deep", action 100)
    //       deeper ("twin")
    //   twin (tag 2, "twin", action 200)
    //   with renderer: renderer (tag 30, action 300) as a protected child
    Widget* root = named("root", 0, 0);
    Node* plain = Node::create();
    plain->addChild(named("deep", 10, 100));
    root->addChild(plain);
    Widget* first = named("first", 1, 1);
    Widget* deep = named("deep", 10, 100);
    deep->addChild(named("twin", 3, 3));
    first->addChild(deep);
    root->addChild(first);
    Widget* twin = named("twin", 2, 200);
    root->addChild(twin);
    root->addChild(WithRenderer::create());

    EXPECT_EQ(Helper::seekWidgetByTag(root, 0), root);
    EXPECT_EQ(Helper::seekWidgetByTag(root, 10), deep) << "not the one below the plain node";
    EXPECT_EQ(Helper::seekWidgetByTag(root, 2), twin);
    EXPECT_EQ(Helper::seekWidgetByTag(root, 30), nullptr) << "renderers are not searched";
    EXPECT_EQ(Helper::seekWidgetByName(root, "deep"), deep);
    EXPECT_EQ(Helper::seekWidgetByName(root, "twin")->getTag(), 3)
        << "pre-order: the deeper twin comes first";
    EXPECT_EQ(Helper::seekWidgetByName(root, "Twin"), nullptr);
    EXPECT_EQ(Helper::seekActionWidgetByActionTag(root, 200), twin);
    EXPECT_EQ(Helper::seekActionWidgetByActionTag(root, 300), nullptr);
    EXPECT_EQ(Helper::seekWidgetByTag(nullptr, 0), nullptr);
    EXPECT_EQ(Helper::seekWidgetByName(nullptr, ""), nullptr);
    EXPECT_EQ(Helper::seekActionWidgetByActionTag(nullptr, 0), nullptr);
}

TEST(HelperUtf8Test, SubstringsCountCharactersAndRefuseMalformedText)
{
    const std::string npos = "npos";
    const size_t all = std::string::npos;
    // One byte, two bytes, three bytes, four bytes.
    const std::string text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";
    struct Case {
        std::string str;
        size_t start;
        size_t length;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {text, 0, 1, "a"},
        {text, 1, 1, "\xC3\xA9"},
        {text, 1, 2, "\xC3\xA9\xE2\x82\xAC"},
        {text, 2, 5, "\xE2\x82\xAC\xF0\x9F\x98\x80"},
        {text, 3, 1, "\xF0\x9F\x98\x80"},
        {text, 4, 1, ""},
        {text, 0, all, text},
        {text, 1, all, "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
        {text, 0, 0, ""},
        {text, 1, all - 1, "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"}, // start + length wraps around
        {"", 0, 1, ""},
        {"", 0, all, ""},
        // A last character cut short is taken up to the end of the string.
        {"a\xE2\x82", 1, 1, "\xE2\x82"},
        {"a\xF0", 0, all, "a\xF0"},
        // A byte that cannot lead a character anywhere spoils the whole answer.
        {"a\x80z", 0, 1, ""},
        {"abc\xBF", 0, 1, ""},
        {"ab\xF8xyz", 0, all, ""},
        {"\xFF", 0, 1, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Helper::getSubStringOfUTF8String(c.str, c.start, c.length), c.expected)
            << testing::PrintToString(c.str) << " from " << c.start << " length "
            << (c.length == all ? npos : std::to_string(c.length));
    }
}

TEST(HelperGeometryTest, CapInsetsCollapseToAOnePixelCentreWhenTooLarge)
{
    struct Case {
        Rect insets;
        Size texture;
        Rect expected;
    };
    const std::vector<Case> cases = {
        {Rect(10, 10, 100, 20), Size(50, 50), Rect(25, 10, 1, 20)},
        {Rect(10, 10, 20, 100), Size(50, 50), Rect(10, 25, 20, 1)},
        // One pixel too wide or too high is too large.
        {Rect(10, 10, 51, 20), Size(50, 50), Rect(25, 10, 1, 20)},
        {Rect(10, 10, 20, 51), Size(50, 50), Rect(10, 25, 20, 1)},
        {Rect(10, 10, 30, 30), Size(50, 50), Rect(10, 10, 30, 30)},
        {Rect(0, 0, 50, 50), Size(50, 50), Rect(0, 0, 50, 50)},
        {Rect(1, 1, 5, 5), Size(0, 0), Rect(0, 0, 0, 0)},
        {Rect(1, 1, 5, 5), Size(3, 0), Rect(1.5f, 0, 1, 0)},
    };
    for (const Case& c : cases) {
        const Rect r = Helper::restrictCapInsetRect(c.insets, c.texture);
        EXPECT_TRUE(r.equals(c.expected))
            << r.origin.x << ", " << r.origin.y << ", " << r.size.width << ", " << r.size.height;
    }
}

// A node at (0, 0) under `parent` whose layout component puts it at half the parent's width.
Node* pinnedAtHalfWidth(Node* parent)
{
    Node* node = Node::create();
    parent->addChild(node);
    LayoutComponent* component = LayoutComponent::bindLayoutComponent(node);
    component->setPositionPercentXEnabled(true);
    component->setPositionPercentX(0.5f);
    node->setPosition(Vec2::ZERO);
    return node;
}

TEST_F(HelperTest, DoLayoutRefreshesTheLayoutComponentsOfDirectChildren)
{
    // root 200 wide; `child` has a layout component, `other` only a component of that name, and
    // the grandchild under `other` has one that only its parent's refresh would reach.
    Node* root = Node::create();
    root->setContentSize(Size(200, 100));
    Node* child = pinnedAtHalfWidth(root);
    Node* other = Node::create();
    other->setContentSize(Size(80, 40));
    Component* impostor = Component::create();
    impostor->setName("__ui_layout");
    other->addComponent(impostor);
    root->addChild(other);
    Node* grandchild = pinnedAtHalfWidth(other);
    root->addChild(Node::create());

    Helper::doLayout(root);
    EXPECT_EQ(child->getPosition(), Vec2(100, 0));
    EXPECT_EQ(other->getPosition(), Vec2::ZERO);
    EXPECT_EQ(grandchild->getPosition(), Vec2::ZERO) << "only direct children";

    child->setPosition(Vec2::ZERO);
    Helper::changeLayoutSystemActiveState(false);
    Helper::doLayout(root);
    EXPECT_EQ(child->getPosition(), Vec2::ZERO) << "the layout system is off";
    Helper::changeLayoutSystemActiveState(true);
    Helper::doLayout(nullptr);
}

TEST_F(HelperTest, BoundingBoxInPlatformViewCoordinates)
{
    // A design area of half the surface: one design unit is two pixels.
    test::glView()->setDesignResolutionSize(240, 160, engine::ResolutionPolicy::ExactFit);
    Node* holder = Node::create();
    holder->setPosition(Vec2(10, 10));
    Node* node = Node::create();
    node->setContentSize(Size(50, 25));
    node->setPosition(Vec2(10, 20));
    holder->addChild(node);
    scene->addChild(holder);
    // World box (20, 30)-(70, 55): 40 pixels from the left, its top 110 pixels above the bottom
    // of the 320-pixel surface.
    const Rect r = Helper::convertBoundingBoxToScreen(node);
    EXPECT_TRUE(r.equals(Rect(40, 210, 100, 50)))
        << r.origin.x << ", " << r.origin.y << ", " << r.size.width << ", " << r.size.height;
}

} // namespace
