// Menus over a running scene: touches injected through the director's event dispatcher select,
// track and activate items; disabled items and toggles; the layout operations.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "DirectorEnvironment.h"
#include "GLTestFixture.h"
#include "director/Director.h"
#include "foundation/base/AutoreleasePool.h"
#include "foundation/events/EventDispatcher.h"
#include "foundation/events/EventListenerTouch.h"
#include "foundation/events/EventTouch.h"
#include "foundation/events/Touch.h"
#include "renderer/GLProgram.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"
#include "scene/Menu.h"
#include "scene/MenuItem.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrame.h"

using namespace engine;

namespace {

class MenuTest : public test::GLTestFixture {
protected:
    // The program state image items' sprites draw with.
    static void SetUpTestSuite()
    {
        test::makeSharedProgramStates({engine::GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP});
    }
    void SetUp() override
    {
        test::GLTestFixture::SetUp();
        dispatcher = director()->getEventDispatcher();
        wasEnabled = dispatcher->isEnabled();
        dispatcher->setEnabled(true);
        scene = Scene::create();
        scene->retain();
        previous = test::runningSceneSlot(director());
        test::runningSceneSlot(director()) = scene;
    }
    void TearDown() override
    {
        test::runningSceneSlot(director()) = std::move(previous);
        if (scene->isRunning())
            scene->onExit();
        scene->release();
        dispatcher->setEnabled(wasEnabled);
        test::GLTestFixture::TearDown();
    }

    // An item of the given size whose selection changes and activations are written down.
    MenuItem* item(const std::string& name, float w, float h)
    {
        MenuItem* it = MenuItem::create([this, name](Ref*) { calls.push_back(name + " activated"); });
        it->setContentSize(Size(w, h));
        return it;
    }

    // Touch at a point of the drawing space (y up), in the window's own coordinates.
    void touch(EventTouch::EventCode code, Vec2 glPoint)
    {
        const Size win = director()->getWinSize();
        finger.setTouchInfo(0, glPoint.x, win.height - glPoint.y);
        EventTouch event;
        event.setEventCode(code);
        event.setTouches({&finger});
        dispatcher->dispatchEvent(&event);
    }

    Menu* runMenu(const Vector<MenuItem*>& items)
    {
        Menu* menu = Menu::createWithArray(items);
        scene->addChild(menu);
        scene->onEnter();
        return menu;
    }

    EventDispatcher* dispatcher = nullptr;
    Scene* scene = nullptr;
    RefPtr<Scene> previous;
    bool wasEnabled = false;
    Touch finger;
    std::vector<std::string> calls;
};

TEST_F(MenuTest, TouchesSelectTrackAndActivateItems)
{
    MenuItem* a = item("a", 40, 40);
    MenuItem* b = item("b", 40, 40);
    Menu* menu = runMenu({a, b});
    const Vec2 centre = menu->getPosition();
    a->setPosition(Vec2(-50, 0));
    b->setPosition(Vec2(50, 0));
    EXPECT_TRUE(menu->getContentSize().equals(director()->getWinSize()));

    struct Step {
        EventTouch::EventCode code;
        Vec2 at;
        MenuItem* selected;
        Menu::TouchState state;
        std::vector<std::string> calls;
    };
    const Step steps[] = {
        {EventTouch::EventCode::BEGAN, centre + Vec2(-50, 0), a, Menu::TouchState::TRACKING, {}},
        {EventTouch::EventCode::MOVED, centre + Vec2(50, 5), b, Menu::TouchState::TRACKING, {}},
        {EventTouch::EventCode::MOVED, centre + Vec2(0, 100), nullptr, Menu::TouchState::TRACKING, {}},
        {EventTouch::EventCode::ENDED, centre + Vec2(0, 100), nullptr, Menu::TouchState::IDLE, {}},
        {EventTouch::EventCode::BEGAN, centre + Vec2(45, -15), b, Menu::TouchState::TRACKING, {}},
        {EventTouch::EventCode::ENDED, centre + Vec2(45, -15), b, Menu::TouchState::IDLE, {"b activated"}},
    };
    for (size_t i = 0; i < sizeof(steps) / sizeof(steps[0]); ++i) {
        const Step& s = steps[i];
        calls.clear();
        touch(s.code, s.at);
        EXPECT_EQ(menu->getSelectedItem(), s.selected) << "step " << i;
        EXPECT_EQ(menu->getTouchState(), s.state) << "step " << i;
        EXPECT_EQ(calls, s.calls) << "step " << i;
        EXPECT_EQ(a->isSelected(), s.selected == a && s.state == Menu::TouchState::TRACKING) << "step " << i;
        EXPECT_EQ(b->isSelected(), s.selected == b && s.state == Menu::TouchState::TRACKING) << "step " << i;
    }
}

TEST_F(MenuTest, TouchesAreClaimedOnlyOnReachableItems)
{
    struct Case {
        const char* name;
        void (*prepare)(Menu*, MenuItem*, Node*);
        bool claimed;
    };
    const Case cases[] = {
        {"plain", [](Menu*, MenuItem*, Node*) {}, true},
        {"disabled item", [](Menu*, MenuItem* it, Node*) { it->setEnabled(false); }, false},
        {"hidden item", [](Menu*, MenuItem* it, Node*) { it->setVisible(false); }, false},
        {"disabled menu", [](Menu* m, MenuItem*, Node*) { m->setEnabled(false); }, false},
        {"hidden menu", [](Menu* m, MenuItem*, Node*) { m->setVisible(false); }, false},
        {"hidden ancestor", [](Menu*, MenuItem*, Node* parent) { parent->setVisible(false); }, false},
    };
    for (const Case& c : cases) {
        Node* parent = Node::create();
        MenuItem* it = item("it", 60, 60);
        Menu* menu = Menu::createWithArray({it});
        parent->addChild(menu);
        scene->addChild(parent);
        scene->onEnter();
        // A listener below the menu sees every touch the menu does not claim.
        bool below = false;
        auto* lower = EventListenerTouchOneByOne::create();
        lower->onTouchBegan = [&below](Touch*, Event*) {
            below = true;
            return false;
        };
        dispatcher->addEventListenerWithFixedPriority(lower, 1);
        c.prepare(menu, it, parent);
        touch(EventTouch::EventCode::BEGAN, menu->getPosition());
        EXPECT_EQ(menu->getTouchState() == Menu::TouchState::TRACKING, c.claimed) << c.name;
        EXPECT_EQ(below, !c.claimed) << c.name;
        touch(EventTouch::EventCode::CANCELLED, menu->getPosition());
        EXPECT_FALSE(it->isSelected()) << c.name;
        dispatcher->removeEventListener(lower);
        scene->onExit();
        scene->removeChild(parent, true);
    }
}

TEST_F(MenuTest, ActivationMayRemoveTheMenuAndExitClearsTracking)
{
    MenuItem* it = item("it", 60, 60);
    Menu* menu = runMenu({it});
    it->setCallback([menu](Ref*) { menu->removeFromParentAndCleanup(true); });
    const size_t before = scene->getChildrenCount();
    const Vec2 at = menu->getPosition();
    touch(EventTouch::EventCode::BEGAN, at);
    touch(EventTouch::EventCode::ENDED, at);
    EXPECT_EQ(scene->getChildrenCount(), before - 1);

    MenuItem* other = item("other", 60, 60);
    Menu* second = Menu::createWithArray({other});
    scene->addChild(second);
    second->onEnter();
    touch(EventTouch::EventCode::BEGAN, second->getPosition());
    ASSERT_TRUE(other->isSelected());
    second->onExit();
    EXPECT_FALSE(other->isSelected());
    EXPECT_EQ(second->getTouchState(), Menu::TouchState::IDLE);
    EXPECT_EQ(second->getSelectedItem(), nullptr);
    second->onEnter();
    second->removeChild(other, true);
    EXPECT_EQ(second->getSelectedItem(), nullptr);
}

TEST_F(MenuTest, TogglesCycleBeforeTheirCallbackRuns)
{
    Vector<MenuItem*> subs{item("x", 10, 10), item("y", 20, 30), item("z", 40, 10)};
    std::vector<unsigned int> seen;
    MenuItemToggle* toggle = MenuItemToggle::createWithCallback(
        [&seen](Ref* sender) { seen.push_back(static_cast<MenuItemToggle*>(sender)->getSelectedIndex()); },
        subs);
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(toggle->getSelectedItem(), subs.at(0));
    for (int i = 0; i < 3; ++i)
        toggle->activate();
    EXPECT_EQ(seen, (std::vector<unsigned int>{1, 2, 0}));
    EXPECT_EQ(toggle->getChildrenCount(), 1u);
    toggle->setSelectedIndex(1);
    EXPECT_TRUE(toggle->getContentSize().equals(Size(20, 30)));
    EXPECT_EQ(subs.at(1)->getPosition(), Vec2(10, 15));
    toggle->setSelectedIndex(7);
    EXPECT_EQ(toggle->getSelectedIndex(), 1u) << "an index past the list changes nothing";
    toggle->selected();
    EXPECT_TRUE(subs.at(1)->isSelected());
    toggle->setEnabled(false);
    toggle->activate();
    EXPECT_EQ(seen.size(), 3u);
    for (MenuItem* sub : subs)
        EXPECT_FALSE(sub->isEnabled());
}

TEST_F(MenuTest, SpriteItemsSwapImagesByState)
{
    struct Case {
        bool withSelected, withDisabled;
        bool enabled, pressed;
        bool normal, selected, disabled; // visibility expected
    };
    const Case cases[] = {
        {true, true, true, false, true, false, false},   {true, true, true, true, false, true, false},
        {false, false, true, true, true, false, false},  {true, true, false, false, false, false, true},
        {true, false, false, false, true, false, false},
    };
    for (const Case& c : cases) {
        Node* normal = Node::create();
        normal->setContentSize(Size(30, 20));
        Node* sel = c.withSelected ? Node::create() : nullptr;
        Node* dis = c.withDisabled ? Node::create() : nullptr;
        MenuItemSprite* it = MenuItemSprite::create(normal, sel, dis);
        EXPECT_TRUE(it->getContentSize().equals(Size(30, 20)));
        it->setEnabled(c.enabled);
        if (c.pressed)
            it->selected();
        EXPECT_EQ(normal->isVisible(), c.normal);
        if (sel) {
            EXPECT_EQ(sel->isVisible(), c.selected);
        }
        if (dis) {
            EXPECT_EQ(dis->isVisible(), c.disabled);
        }
        it->unselected();
        if (c.enabled) {
            EXPECT_TRUE(normal->isVisible());
        }
    }
}

// Each state's image of an image item can be set from a sprite frame: a new sprite showing it.
TEST_F(MenuTest, ImageItemsTakeEachStateImageFromASpriteFrame)
{
    const std::vector<uint8_t> pixels(8 * 4 * 4, 255);
    auto* texture = new Texture2D();
    ASSERT_TRUE(texture->initWithData(pixels.data(), static_cast<ssize_t>(pixels.size()),
                                      Texture2D::PixelFormat::RGBA8888, 8, 4, Size(8, 4)));
    SpriteFrame* normal = SpriteFrame::createWithTexture(texture, Rect(0, 0, 8, 4));
    SpriteFrame* selected = SpriteFrame::createWithTexture(texture, Rect(0, 0, 4, 4));
    SpriteFrame* disabled = SpriteFrame::createWithTexture(texture, Rect(4, 0, 2, 4));
    MenuItemImage* item = MenuItemImage::create();
    item->setNormalSpriteFrame(normal);
    item->setSelectedSpriteFrame(selected);
    item->setDisabledSpriteFrame(disabled);
    const std::pair<Node*, SpriteFrame*> images[] = {{item->getNormalImage(), normal},
                                                     {item->getSelectedImage(), selected},
                                                     {item->getDisabledImage(), disabled}};
    for (const auto& image : images) {
        auto* sprite = dynamic_cast<Sprite*>(image.first);
        ASSERT_NE(sprite, nullptr);
        EXPECT_TRUE(sprite->isFrameDisplayed(image.second));
    }
    EXPECT_TRUE(item->getContentSize().equals(Size(8, 4))) << "sized by the normal image";
    texture->release();
}

TEST_F(MenuTest, LabelItemsDimWhenDisabledAndKeepTheirRestScale)
{
    Node* label = Node::create();
    label->setContentSize(Size(50, 10));
    int activations = 0;
    MenuItemLabel* it = MenuItemLabel::create(label, [&activations](Ref*) { ++activations; });
    EXPECT_TRUE(it->getContentSize().equals(Size(50, 10)));
    it->setColor(Color3B(10, 20, 30));
    it->setEnabled(false);
    EXPECT_EQ(it->getColor(), Color3B(126, 126, 126));
    it->selected();
    it->activate();
    EXPECT_FALSE(it->isSelected());
    EXPECT_EQ(activations, 0);
    it->setEnabled(true);
    EXPECT_EQ(it->getColor(), Color3B(10, 20, 30));

    it->setScale(2.0f);
    it->selected();
    it->setScale(2.2f);
    it->selected(); // a second press while zooming keeps the first rest scale
    EXPECT_TRUE(it->isSelected());
    it->activate();
    EXPECT_FLOAT_EQ(it->getScale(), 2.0f);
    EXPECT_EQ(activations, 1);
}

TEST_F(MenuTest, AtlasFontItemsAreSizedByTheirCharacterCells)
{
    // Cells of 16 x 32 in the 64 x 32 character map: one row of four.
    MenuItemAtlasFont* item =
        MenuItemAtlasFont::create("123", test::fixture("fonts", "bmfont/charmap.png"), 16, 32, '0');
    ASSERT_NE(item, nullptr);
    ASSERT_NE(item->getLabel(), nullptr);
    EXPECT_TRUE(item->getLabel()->getContentSize().equals(Size(48, 32)));
    EXPECT_TRUE(item->getContentSize().equals(Size(48, 32)));
    // The character map stays in the texture cache until nothing uses it.
    PoolManager::getInstance()->getCurrentPool()->clear();
    director()->getTextureCache()->removeUnusedTextures();
}

TEST_F(MenuTest, AlignmentFunctionsPlaceItems)
{
    const Size win = director()->getWinSize();
    struct Case {
        const char* name;
        std::vector<Size> sizes;
        std::vector<float> scales;
        void (*align)(Menu*);
        std::vector<Vec2> expected;
    };
    const float halfW = win.width / 2, halfH = win.height / 2;
    (void)halfW;
    const std::vector<Case> cases = {
        {"vertical",
         {{10, 20}, {10, 30}, {10, 25}},
         {1, 2, 1},
         [](Menu* m) { m->alignItemsVerticallyWithPadding(5); },
         {{0, 47.5f}, {0, 2.5f}, {0, -45}}},
        {"horizontal",
         {{40, 10}, {50, 10}, {60, 10}},
         {1, 2, 1},
         [](Menu* m) { m->alignItemsHorizontally(); },
         {{-85, 0}, {-10, 0}, {75, 0}}},
        {"rows",
         {{40, 20}, {50, 30}, {60, 25}},
         {1, 1, 1},
         [](Menu* m) {
             m->alignItemsInRows({2, 1});
         },
         {{-35, -105 + 160 - halfH}, {-35, -135 + 160 - halfH}, {25, -135 + 160 - halfH}}},
    };
    for (const Case& c : cases) {
        Vector<MenuItem*> items;
        for (size_t i = 0; i < c.sizes.size(); ++i) {
            MenuItem* it = item("i", c.sizes[i].width, c.sizes[i].height);
            if (c.name == std::string("vertical"))
                it->setScaleY(c.scales[i]);
            else
                it->setScaleX(c.scales[i]);
            items.pushBack(it);
        }
        Menu* menu = Menu::createWithArray(items);
        c.align(menu);
        for (size_t i = 0; i < items.size(); ++i) {
            EXPECT_FLOAT_EQ(items.at(i)->getPosition().x, c.expected[i].x) << c.name << " " << i;
            EXPECT_FLOAT_EQ(items.at(i)->getPosition().y, c.expected[i].y) << c.name << " " << i;
        }
    }

    // Columns depend on the window width: three columns of width W / 3 for a row of two.
    Vector<MenuItem*> items{item("a", 10, 20), item("b", 10, 30), item("c", 10, 25)};
    Menu* menu = Menu::createWithArray(items);
    menu->alignItemsInColumns({2, 1});
    const float w = win.width / 3;
    EXPECT_FLOAT_EQ(items.at(0)->getPosition().x, w - win.width / 2);
    EXPECT_FLOAT_EQ(items.at(0)->getPosition().y, 20);
    EXPECT_FLOAT_EQ(items.at(1)->getPosition().x, 2 * w - win.width / 2);
    EXPECT_FLOAT_EQ(items.at(1)->getPosition().y, 15);
    EXPECT_FLOAT_EQ(items.at(2)->getPosition().x, 0);
    EXPECT_FLOAT_EQ(items.at(2)->getPosition().y, -17.5f);

    // Counts that fall short of the items stay within their lists.
    menu->alignItemsInColumns({1});
    menu->alignItemsInRows({1});
    menu->alignItemsInRows({5});
}

TEST_F(MenuTest, AlignmentTakesSizesPastTheIntegers)
{
    // Sizes a script or a sheet may give: each lays out without overflowing, and the items keep
    // finite places where their sizes are finite.
    const float sizes[] = {3e9f, -3e9f, 1e38f, std::numeric_limits<float>::infinity(),
                           std::numeric_limits<float>::quiet_NaN()};
    for (float size : sizes) {
        SCOPED_TRACE(size);
        Vector<MenuItem*> items{item("a", size, size), item("b", size, size), item("c", 10, 10)};
        Menu* menu = Menu::createWithArray(items);
        menu->alignItemsInColumns({2, 1});
        menu->alignItemsInRows({2, 1});
        menu->alignItemsInRows({3});
        if (std::isfinite(size)) {
            EXPECT_TRUE(std::isfinite(items.at(2)->getPosition().x));
        }
    }
}

} // namespace
