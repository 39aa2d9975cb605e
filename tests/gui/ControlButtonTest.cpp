// The extension button: the event bits every touch path sends, in order; the per-state titles,
// colours and labels with their fall-back to NORMAL; the background sized from the title and the
// margins or from the preferred size; the zoom while pressed; and what it draws.
#include <gtest/gtest.h>

#include "ControlTestSupport.h"
#include "GLReadBack.h"
#include "TestSupport.h"
#include "gui/controls/ControlButton.h"
#include "scene/Label.h"
#include "scene/SpriteFrame.h"
#include "widgets/LeafWidgetTestSupport.h"
#include "widgets/Scale9Sprite.h"

#include <string>
#include <vector>

using controltest::Code;
using engine::Node;
using engine::Size;
using engine::Vec2;
using engine::extension::Control;
using engine::extension::ControlButton;
using engine::ui::Scale9Sprite;
using State = Control::State;
using controltest::EventLog;
using widgettest::sizeIs;

namespace {

// A title of a fixed 100 x 20 box that draws nothing.
Node* boxTitle(float width = 100, float height = 20)
{
    Node* title = Node::create();
    title->setContentSize(Size(width, height));
    return title;
}

// The button is 116 x 24, centred at (200, 150): x 142 to 258, y 138 to 162.
const Vec2 kCentre(200, 150);
const Vec2 kInside(250, 155);
const Vec2 kOutside(270, 150);

// Labels and pictures leave fonts and textures in the shared caches: the fixture gives them back.
class ControlButtonTest : public leaftest::LeafTouchTest {
protected:
    void SetUp() override
    {
        leaftest::LeafTouchTest::SetUp();
        button = ControlButton::create(boxTitle(), Scale9Sprite::create());
        button->setPosition(kCentre);
        scene->addChild(button);
        log = new EventLog();
        button->addTargetWithActionForControlEvents(log,
                                                    static_cast<Control::ActionHandler>(&EventLog::onEvent),
                                                    static_cast<Control::EventType>(511));
    }
    void TearDown() override
    {
        button->removeTargetWithActionForControlEvents(nullptr, nullptr,
                                                       static_cast<Control::EventType>(511));
        log->release();
        leaftest::LeafTouchTest::TearDown();
    }
    static void SetUpTestSuite()
    {
        leaftest::LeafTouchTest::SetUpTestSuite();
        // The first system-font label drawn makes what every later one shares.
        engine::Director* director = engine::Director::getInstance();
        engine::Scene* warmUp = engine::Scene::create();
        warmUp->addChild(engine::Label::createWithSystemFont("Go", "Arial", 12));
        director->pushScene(warmUp);
        test::stepFrames(1);
        director->popScene();
        test::stepFrames(1);
        leaftest::dropSharedCaches();
    }

    ControlButton* button = nullptr;
    EventLog* log = nullptr;
};

TEST_F(ControlButtonTest, EveryTouchPathSendsItsBitsInOrder)
{
    struct Step {
        Code code;
        Vec2 at;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        std::vector<int> events;
        bool enabled = true;
        bool selected = false;
    };
    const Case cases[] = {
        {"tap", {{Code::BEGAN, kInside}, {Code::ENDED, kInside}}, {1, 32}},
        {"tap on the corner", {{Code::BEGAN, {142, 138}}, {Code::ENDED, {258, 162}}}, {1, 32}},
        {"began outside", {{Code::BEGAN, kOutside}, {Code::MOVED, kInside}, {Code::ENDED, kInside}}, {}},
        {"out and back",
         {{Code::BEGAN, kInside},
          {Code::MOVED, kCentre},
          {Code::MOVED, kOutside},
          {Code::MOVED, kOutside},
          {Code::MOVED, {100, 100}},
          {Code::MOVED, kInside},
          {Code::MOVED, kCentre},
          {Code::ENDED, kCentre}},
         {1, 2, 16, 4, 4, 8, 2, 32}},
        {"up outside",
         {{Code::BEGAN, kInside}, {Code::MOVED, kOutside}, {Code::ENDED, kOutside}},
         {1, 16, 64}},
        {"up outside without a move", {{Code::BEGAN, kInside}, {Code::ENDED, kOutside}}, {1, 64}},
        {"cancelled",
         {{Code::BEGAN, kInside}, {Code::MOVED, kOutside}, {Code::CANCELLED, kOutside}},
         {1, 16, 128}},
        {"disabled", {{Code::BEGAN, kInside}, {Code::ENDED, kInside}}, {}, false},
        // A selected button sends no drags and drops its highlight on the first move.
        {"selected",
         {{Code::BEGAN, kInside}, {Code::MOVED, kOutside}, {Code::MOVED, kInside}, {Code::ENDED, kInside}},
         {1, 32},
         true,
         true},
    };
    button->setZoomOnTouchDown(false);
    for (const Case& c : cases) {
        button->setEnabled(c.enabled);
        button->setSelected(c.selected);
        log->events.clear();
        for (size_t i = 0; i < c.steps.size(); ++i) {
            touch(c.steps[i].code, c.steps[i].at);
            if (i + 1 < c.steps.size() && !log->events.empty()) {
                EXPECT_TRUE(button->isPushed()) << c.what << " step " << i;
                // Highlighted exactly while the finger is inside, unless selected.
                const bool inside = button->getBoundingBox().containsPoint(c.steps[i].at);
                EXPECT_EQ(button->isHighlighted(), inside && !(c.selected && i > 0))
                    << c.what << " step " << i;
            }
        }
        EXPECT_EQ(log->events, c.events) << c.what;
        EXPECT_FALSE(button->isPushed()) << c.what;
        EXPECT_FALSE(button->isHighlighted()) << c.what;
    }
}

TEST_F(ControlButtonTest, HiddenParentsKeepTouchesAway)
{
    Node* parent = Node::create();
    scene->addChild(parent);
    button->retain();
    button->removeFromParent();
    parent->addChild(button);
    button->release();
    parent->setVisible(false);
    touch(Code::BEGAN, kInside);
    touch(Code::ENDED, kInside);
    EXPECT_TRUE(log->events.empty());
}

TEST_F(ControlButtonTest, BackgroundFollowsTitleMarginsOrPreferredSize)
{
    EXPECT_TRUE(button->doesAdjustBackgroundImage());
    EXPECT_EQ(button->getHorizontalOrigin(), 8);
    EXPECT_EQ(button->getVerticalMargin(), 2);
    EXPECT_TRUE(sizeIs(button->getContentSize(), Size(116, 24)));
    EXPECT_TRUE(sizeIs(button->getBackgroundSprite()->getContentSize(), Size(116, 24)));

    struct Case {
        const char* what;
        Size preferred;
        int marginH, marginV;
        bool adjust;
        Size background, button;
    };
    const Case cases[] = {
        {"margins", Size::ZERO, 10, 5, true, Size(120, 30), Size(120, 30)},
        {"a preferred size switches adjusting off", Size(60, 50), 8, 2, false, Size(60, 50), Size(100, 50)},
        {"a larger preferred size", Size(140, 10), 8, 2, false, Size(140, 10), Size(140, 20)},
        {"no preferred width takes the title's", Size(0, 40), 8, 2, false, Size(100, 40), Size(100, 40)},
        {"0 x 0 switches it back on", Size::ZERO, 8, 2, true, Size(116, 24), Size(116, 24)},
    };
    for (const Case& c : cases) {
        button->setMargins(c.marginH, c.marginV);
        button->setPreferredSize(c.preferred);
        EXPECT_EQ(button->doesAdjustBackgroundImage(), c.adjust) << c.what;
        EXPECT_TRUE(sizeIs(button->getBackgroundSprite()->getContentSize(), c.background)) << c.what;
        EXPECT_TRUE(sizeIs(button->getContentSize(), c.button)) << c.what;
        // Both stay centred on the button.
        EXPECT_EQ(button->getTitleLabel()->getPosition(), Vec2(c.button.width / 2, c.button.height / 2))
            << c.what;
        EXPECT_EQ(button->getBackgroundSprite()->getPosition(), Vec2(c.button.width / 2, c.button.height / 2))
            << c.what;
    }

    // A background given later for another state takes the preferred size too.
    button->setPreferredSize(Size(30, 30));
    Scale9Sprite* pressed = Scale9Sprite::create();
    button->setBackgroundSpriteForState(pressed, State::HIGHLIGHTED);
    EXPECT_TRUE(sizeIs(pressed->getContentSize(), Size(30, 30)));
    EXPECT_FALSE(pressed->isVisible());
    button->setHighlighted(true);
    EXPECT_EQ(button->getBackgroundSprite(), pressed);
    EXPECT_TRUE(pressed->isVisible());
}

TEST_F(ControlButtonTest, StatesWithoutEntriesShowTheNormalOnes)
{
    // What each maker starts with: its title's font and size and whether the background follows
    // the title; none has a preferred size or a touch in progress, each centres its label.
    const struct {
        const char* what;
        ControlButton* button;
        const char* font;
        float size;
        bool adjust;
    } made[] = {
        {"no arguments", ControlButton::create(), "Helvetica", 12, true},
        {"a background", ControlButton::create(Scale9Sprite::create()), "Arial", 30, false},
        {"a title", ControlButton::create("Go", "Courier", 14), "Courier", 14, true},
    };
    for (const auto& m : made) {
        ASSERT_NE(m.button, nullptr) << m.what;
        EXPECT_EQ(m.button->getTitleTTFForState(State::NORMAL), m.font) << m.what;
        EXPECT_FLOAT_EQ(m.button->getTitleTTFSizeForState(State::NORMAL), m.size) << m.what;
        EXPECT_EQ(m.button->doesAdjustBackgroundImage(), m.adjust) << m.what;
        EXPECT_TRUE(sizeIs(m.button->getPreferredSize(), Size::ZERO)) << m.what;
        EXPECT_EQ(m.button->getLabelAnchorPoint(), Vec2(0.5f, 0.5f)) << m.what;
        EXPECT_TRUE(m.button->isOpacityModifyRGB()) << m.what;
        EXPECT_FALSE(m.button->isPushed()) << m.what;
    }

    ControlButton* titled = ControlButton::create("Go", "Arial", 12);
    scene->addChild(titled);
    auto* label = dynamic_cast<engine::Label*>(titled->getTitleLabel());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(titled->getTitleForState(State::NORMAL), "Go");
    EXPECT_EQ(titled->getTitleForState(State::DISABLED), "Go");
    EXPECT_EQ(titled->getTitleTTFForState(State::HIGHLIGHTED), "Arial");
    EXPECT_EQ(titled->getTitleTTFSizeForState(State::HIGHLIGHTED), 12);
    EXPECT_EQ(titled->getTitleColorForState(State::HIGHLIGHTED), engine::Color3B::WHITE);

    titled->setTitleForState("Hold", State::HIGHLIGHTED);
    titled->setTitleColorForState(engine::Color3B::RED, State::HIGHLIGHTED);
    EXPECT_EQ(label->getString(), "Go"); // not the current state: no layout
    titled->setHighlighted(true);
    EXPECT_EQ(titled->getState(), State::HIGHLIGHTED);
    EXPECT_EQ(titled->getCurrentTitle(), "Hold");
    EXPECT_EQ(label->getString(), "Hold");
    EXPECT_EQ(label->getColor(), engine::Color3B::RED);
    // Removing the highlighted title shows the NORMAL one again at once.
    titled->setTitleForState("", State::HIGHLIGHTED);
    EXPECT_EQ(titled->getCurrentTitle(), "Go");
    EXPECT_EQ(label->getString(), "Go");
    titled->setHighlighted(false);
    EXPECT_EQ(label->getColor(), engine::Color3B::WHITE);

    // A label of its own for one state: only the current state's label shows.
    Node* other = boxTitle(40, 10);
    titled->setTitleLabelForState(other, State::HIGHLIGHTED);
    EXPECT_EQ(other->getParent(), titled);
    EXPECT_EQ(other->getLocalZOrder(), 1);
    EXPECT_EQ(titled->getTitleTTFForState(State::HIGHLIGHTED), "");
    EXPECT_EQ(titled->getTitleTTFSizeForState(State::HIGHLIGHTED), 0);
    titled->setHighlighted(true);
    EXPECT_EQ(titled->getTitleLabel(), other);
    EXPECT_TRUE(other->isVisible());
    EXPECT_FALSE(label->isVisible());
    EXPECT_TRUE(sizeIs(titled->getContentSize(), Size(56, 14)));
    // Replacing it takes the old one off the button.
    titled->setTitleLabelForState(boxTitle(), State::HIGHLIGHTED);
    EXPECT_EQ(other->getParent(), nullptr);
    titled->setHighlighted(false);
    EXPECT_EQ(titled->getTitleLabel(), label);
    EXPECT_TRUE(label->isVisible());

    // Colour and opacity reach the labels and backgrounds of every state.
    titled->setOpacity(100);
    EXPECT_EQ(label->getOpacity(), 100);
    EXPECT_EQ(titled->getBackgroundSprite()->getOpacity(), 100);

    // The label anchor reaches the label of the state the button turns to.
    titled->setLabelAnchorPoint(Vec2(0, 1));
    Node* held = boxTitle(40, 10);
    titled->setTitleLabelForState(held, State::HIGHLIGHTED);
    titled->setHighlighted(true);
    EXPECT_EQ(titled->getTitleLabel(), held);
    EXPECT_EQ(held->getAnchorPoint(), Vec2(0, 1));
    titled->setHighlighted(false);
    EXPECT_EQ(label->getAnchorPoint(), Vec2(0, 1));

    // A font name for one state makes that state a label of the state's title at size 12.
    titled->setTitleTTFForState("Courier", State::DISABLED);
    EXPECT_EQ(titled->getTitleTTFForState(State::DISABLED), "Courier");
    EXPECT_EQ(titled->getTitleTTFSizeForState(State::DISABLED), 12);
}

// A look the button cannot make (a font file that does not load, a frame without a texture)
// leaves the state's title and background as they were; the font's reader says why in one line.
TEST_F(ControlButtonTest, LooksThatCannotBeMadeLeaveTheStateAsItWas)
{
    Node* title = button->getTitleLabelForState(State::HIGHLIGHTED);
    Scale9Sprite* background = button->getBackgroundSpriteForState(State::HIGHLIGHTED);
    ASSERT_NE(title, nullptr);
    {
        test::LogCapture capture;
        button->setTitleBMFontForState("no-such-font.fnt", State::HIGHLIGHTED);
        EXPECT_EQ(capture.lineCount(), 1);
    }
    struct BlankFrame : engine::SpriteFrame {};
    auto* blank = new BlankFrame();
    button->setBackgroundSpriteFrameForState(blank, State::HIGHLIGHTED);
    blank->release();
    EXPECT_EQ(button->getTitleLabelForState(State::HIGHLIGHTED), title);
    EXPECT_EQ(button->getTitleBMFontForState(State::HIGHLIGHTED), "");
    EXPECT_EQ(button->getBackgroundSpriteForState(State::HIGHLIGHTED), background);
    button->setHighlighted(true);
    EXPECT_EQ(button->getTitleLabel(), title);
    EXPECT_EQ(button->getBackgroundSprite(), background);
}

TEST_F(ControlButtonTest, PressingZoomsUnlessDisabledOrSelected)
{
    EXPECT_TRUE(button->getZoomOnTouchDown());
    EXPECT_FLOAT_EQ(button->getScaleRatio(), 1.1f);
    struct Case {
        const char* what;
        bool enabled, selected;
        float pressedScale;
    };
    const Case cases[] = {
        {"enabled", true, false, 1.1f},
        {"selected", true, true, 1.0f},
        {"disabled", false, false, 1.0f},
    };
    for (const Case& c : cases) {
        button->setEnabled(c.enabled);
        button->setSelected(c.selected);
        // A disabled button takes no touch; its highlight is set directly.
        button->setHighlighted(true);
        EXPECT_EQ(button->getState(), State::HIGHLIGHTED) << c.what;
        test::stepFrames(6); // past the 0.05 s
        EXPECT_FLOAT_EQ(button->getScale(), c.pressedScale) << c.what;
        button->setHighlighted(false);
        test::stepFrames(6);
        EXPECT_FLOAT_EQ(button->getScale(), 1.0f) << c.what;
    }

    button->setEnabled(true);
    button->setSelected(false);
    touch(Code::BEGAN, kInside);
    test::stepFrames(6);
    EXPECT_FLOAT_EQ(button->getScale(), 1.1f);
    touch(Code::ENDED, kInside);
    test::stepFrames(6);
    EXPECT_FLOAT_EQ(button->getScale(), 1.0f);

    // A release before the zoom in has run its course stops it: only the zoom back runs.
    EXPECT_EQ(button->getNumberOfRunningActions(), 0u);
    button->setHighlighted(true);
    button->setHighlighted(false);
    EXPECT_EQ(button->getNumberOfRunningActions(), 1u);
    test::stepFrames(6);
    EXPECT_FLOAT_EQ(button->getScale(), 1.0f);
}

// ---- [Pixels] -----------------------------------------------------------------------------------

using leaftest::fixture;
using leaftest::kDisabled;
using leaftest::kPressed;
using spritetest::pixelNear;

class ControlButtonPixels : public ControlButtonTest {
protected:
    std::vector<test::Pixel> drawAndRead(const std::vector<Vec2>& points)
    {
        return controltest::readAfterNextDraw(dispatcher, points);
    }
};

TEST_F(ControlButtonPixels, BackgroundOfTheStateCoversTheButton)
{
    scene->removeChild(button);
    button = ControlButton::create(boxTitle(), Scale9Sprite::create(fixture("pressed.png")));
    button->setBackgroundSpriteForState(Scale9Sprite::create(fixture("disabled.png")), State::HIGHLIGHTED);
    button->setPosition(kCentre);
    scene->addChild(button);
    ASSERT_TRUE(sizeIs(button->getContentSize(), Size(116, 24)));

    // Just inside the corners, just outside the edges, and past the edges by less than the zoom.
    const std::vector<Vec2> points = {{144, 140}, {256, 160}, {139, 150},
                                      {200, 165}, {262, 150}, {200, 163.5f}};
    std::vector<test::Pixel> seen = drawAndRead(points);
    ASSERT_EQ(seen.size(), points.size());
    EXPECT_TRUE(pixelNear(seen[0], kPressed));
    EXPECT_TRUE(pixelNear(seen[1], kPressed));
    for (size_t i = 2; i < seen.size(); ++i)
        EXPECT_FALSE(pixelNear(seen[i], kPressed) || pixelNear(seen[i], kDisabled)) << "point " << i;

    // Pressed: the highlighted background, zoomed by 1.1 about the centre (127.6 x 26.4).
    touch(Code::BEGAN, kCentre);
    test::stepFrames(6);
    seen = drawAndRead(points);
    // x 136.2 to 263.8, y 136.8 to 163.2: the points past the left and right edges are covered now.
    const bool covered[] = {true, true, true, false, true, false};
    ASSERT_EQ(seen.size(), points.size());
    for (size_t i = 0; i < seen.size(); ++i)
        EXPECT_EQ(static_cast<bool>(pixelNear(seen[i], kDisabled)), covered[i]) << "point " << i;
    touch(Code::ENDED, kCentre);
}

} // namespace
