// The check box: its five images on read-back pixels by state; the event order of injected
// touches (touch and click callbacks, then SELECTED or UNSELECTED), a touch dragged off that still
// toggles, setters that raise nothing; sprite-frame names the cache does not hold; fitting to the
// widget's own size; clones and the factory name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LeafWidgetTestSupport.h"
#include "foundation/base/ObjectFactory.h"
#include "scene/Sprite.h"
#include "widgets/CheckBox.h"

namespace {

using namespace leaftest;
using engine::EventTouch;
using engine::ui::CheckBox;

const Pixel kDigitTwo{0, 0, 255, 255};

// Background nine.png, pressed background pressed.png, cross digits.png (40 x 16, so the blue
// "2" cell covers the centre), disabled background disabled.png, disabled cross digits.png;
// empty names leave images out. Lower-left corner at (40, 40).
CheckBox* box(bool backgroundSelected, bool backgroundDisabled, bool crossDisabled)
{
    CheckBox* b = CheckBox::create(fixture("nine.png"), backgroundSelected ? fixture("pressed.png") : "",
                                   fixture("digits.png"), backgroundDisabled ? fixture("disabled.png") : "",
                                   crossDisabled ? fixture("digits.png") : "");
    b->setAnchorPoint(Vec2::ZERO);
    b->setPosition(Vec2(40, 40));
    return b;
}

class CheckBoxLookTest : public leaftest::LeafGLTest {};

TEST_F(CheckBoxLookTest, EachStateShowsItsImages)
{
    enum class State { NORMAL, PRESSED, DISABLED };
    struct Case {
        const char* name;
        bool backgroundSelected, backgroundDisabled, crossDisabled;
        State state;
        bool selected;
        Pixel centre; // {-1, ...}: grey
    };
    const Pixel grey{-1, -1, -1, -1};
    const Case cases[] = {
        {"normal", true, true, true, State::NORMAL, false, kCells[1][1]},
        {"selected: the cross", true, true, true, State::NORMAL, true, kDigitTwo},
        {"pressed background", true, true, true, State::PRESSED, false, kPressed},
        {"disabled images", true, true, true, State::DISABLED, false, kDisabled},
        {"disabled and selected: the disabled cross", true, true, true, State::DISABLED, true, kDigitTwo},
        {"only one disabled image: grey", true, true, false, State::DISABLED, false, grey},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CheckBox* b = box(c.backgroundSelected, c.backgroundDisabled, c.crossDisabled);
        b->setSelected(c.selected);
        if (c.state == State::PRESSED)
            b->setHighlighted(true);
        if (c.state == State::DISABLED)
            b->setEnabled(false);
        EXPECT_EQ(b->getRendererFrontCross()->isVisible(), c.selected && c.state != State::DISABLED);
        EXPECT_EQ(b->getRendererFrontCrossDisabled()->isVisible(), c.selected && c.state == State::DISABLED);
        const Pixel centre = drawAndRead({b}, {Rect(55, 55, 1, 1)})[0].at(0, 0);
        if (c.centre == grey) {
            EXPECT_NEAR(centre[0], centre[1], 2);
            EXPECT_NEAR(centre[1], centre[2], 2);
            EXPECT_GT(centre[0], 40);
        } else {
            EXPECT_TRUE(spritetest::pixelNear(centre, c.centre));
        }
    }
}

TEST_F(CheckBoxLookTest, LoadsFittingClonesAndTheFactoryName)
{
    CheckBox* b = box(false, false, false);
    EXPECT_FALSE(b->isSelected());
    EXPECT_FALSE(b->getRendererFrontCross()->isVisible());
    EXPECT_FLOAT_EQ(b->getZoomScale(), 0.1f);
    EXPECT_TRUE(b->isTouchEnabled());
    EXPECT_TRUE(sizeIs(b->getContentSize(), Size(30, 30)));

    // A sprite-frame name the cache does not hold leaves the image as it was.
    b->loadTextureBackGround("no such frame", Widget::TextureResType::PLIST);
    EXPECT_TRUE(sizeIs(b->getRendererBackground()->getContentSize(), Size(30, 30)));
    EXPECT_EQ(b->getBackNormalFile().file, "no such frame");
    EXPECT_EQ(b->getBackNormalFile().type, 1);

    // Fitted to the widget's own size; a press without a pressed background zooms on top.
    b->ignoreContentAdaptWithSize(false);
    b->setContentSize(Size(60, 15));
    b->retain();
    drawAndRead({b}, {});
    EXPECT_FLOAT_EQ(b->getRendererBackground()->getScaleX(), 2.f);
    EXPECT_FLOAT_EQ(b->getRendererBackground()->getScaleY(), 0.5f);
    b->setHighlighted(true);
    EXPECT_FLOAT_EQ(b->getRendererBackground()->getScaleX(), 2.1f);
    EXPECT_FLOAT_EQ(b->getRendererFrontCross()->getScaleY(), 0.6f);
    b->release();

    CheckBox* model = box(true, false, false);
    model->setSelected(true);
    model->setZoomScale(0.3f);
    auto* copy = dynamic_cast<CheckBox*>(model->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->isSelected());
    EXPECT_FLOAT_EQ(copy->getZoomScale(), 0.3f);
    EXPECT_TRUE(sizeIs(copy->getContentSize(), Size(30, 30)));

    engine::Ref* made = engine::ObjectFactory::getInstance()->createObject("CheckBox");
    ASSERT_NE(dynamic_cast<CheckBox*>(made), nullptr);
    EXPECT_EQ(dynamic_cast<Widget*>(made)->getDescription(), "CheckBox");
}

class CheckBoxTouchTest : public leaftest::LeafTouchTest {};

TEST_F(CheckBoxTouchTest, TouchesToggleAndReportAfterTheTouchCallbacks)
{
    std::vector<std::string> log;
    CheckBox* b = box(false, false, false);
    scene->addChild(b);
    b->addTouchEventListener([&log](engine::Ref*, Widget::TouchEventType t) {
        const char* names[] = {"began", "moved", "ended", "cancelled"};
        log.push_back(names[static_cast<int>(t)]);
    });
    b->addClickEventListener([&log](engine::Ref*) { log.push_back("click"); });
    b->addEventListener([&log](engine::Ref*, CheckBox::EventType e) {
        log.push_back(e == CheckBox::EventType::SELECTED ? "SELECTED" : "UNSELECTED");
    });
    b->addCCSEventListener([&log](engine::Ref*, int e) { log.push_back("editor " + std::to_string(e)); });

    // Setters raise nothing.
    b->setSelected(true);
    b->setSelected(false);
    EXPECT_TRUE(log.empty());

    struct Step {
        Vec2 end;
        bool selected;
        std::vector<std::string> log;
    };
    const Step steps[] = {
        {Vec2(55, 55), true, {"began", "ended", "click", "SELECTED", "editor 0"}},
        {Vec2(55, 55), false, {"began", "ended", "click", "UNSELECTED", "editor 1"}},
        // Dragged off before lifting: cancelled, yet toggled and reported.
        {Vec2(200, 200), true, {"began", "moved", "cancelled", "SELECTED", "editor 0"}},
    };
    for (const Step& s : steps) {
        log.clear();
        touch(EventTouch::EventCode::BEGAN, Vec2(55, 55));
        if (s.end != Vec2(55, 55))
            touch(EventTouch::EventCode::MOVED, s.end);
        touch(EventTouch::EventCode::ENDED, s.end);
        EXPECT_EQ(b->isSelected(), s.selected);
        EXPECT_EQ(b->getRendererFrontCross()->isVisible(), s.selected);
        EXPECT_EQ(log, s.log);
    }
}

} // namespace
