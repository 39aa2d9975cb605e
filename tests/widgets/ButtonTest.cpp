// The button: its normal, pressed and disabled looks on read-back pixels (the pressed or disabled
// image when there is one, else the normal image zoomed or drawn grey); press feedback through
// injected touches, at once without a pressed image and through 0.05-second scale actions with
// the pressed action on; titles in a TrueType file, a bitmap font and a platform font; the size
// rules of titles, scale-9 and loads; clones and the factory name.
#include <gtest/gtest.h>

#include <cmath>

#include "LeafWidgetTestSupport.h"
#include "WidgetTestSupport.h"
#include "foundation/base/ObjectFactory.h"
#include "renderer/Texture2D.h"
#include "scene/Label.h"
#include "scene/Sprite.h"
#include "widgets/Button.h"
#include "widgets/Scale9Sprite.h"

namespace {

using namespace leaftest;
using engine::EventTouch;
using engine::ui::Button;
using engine::ui::Scale9Sprite;

std::string fontFixture(const std::string& name)
{
    return test::fixturesDir() + "/fonts/" + name;
}

// A button of nine.png (and the pressed and disabled pictures when asked), lower-left corner at
// `at`, every image filtered to the nearest texel.
Button* nineButton(bool pressedImage, bool disabledImage, const Vec2& at = Vec2(40, 40))
{
    Button* button = Button::create(fixture("nine.png"), pressedImage ? fixture("pressed.png") : "",
                                    disabledImage ? fixture("disabled.png") : "");
    for (Scale9Sprite* r :
         {button->getRendererNormal(), button->getRendererClicked(), button->getRendererDisabled()})
        if (r->getSprite() && r->getSprite()->getTexture())
            r->getSprite()->getTexture()->setAliasTexParameters();
    button->setAnchorPoint(Vec2::ZERO);
    button->setPosition(at);
    return button;
}

class ButtonLookTest : public leaftest::LeafGLTest {};

TEST_F(ButtonLookTest, EachStateShowsItsImageOrTheNormalOneZoomedOrGrey)
{
    enum class State { NORMAL, PRESSED, DISABLED };
    struct Case {
        const char* name;
        bool pressedImage;
        bool disabledImage;
        State state;
        Pixel centre; // {-1, ...}: grey
        bool grown;
    };
    const Pixel grey{-1, -1, -1, -1};
    const Case cases[] = {
        {"normal", true, true, State::NORMAL, kCells[1][1], false},
        {"pressed image", true, true, State::PRESSED, kPressed, false},
        {"no pressed image: zoomed", false, true, State::PRESSED, kCells[1][1], true},
        {"disabled image", true, true, State::DISABLED, kDisabled, false},
        {"no disabled image: grey", true, false, State::DISABLED, grey, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Button* button = nineButton(c.pressedImage, c.disabledImage);
        if (c.state == State::PRESSED)
            button->setHighlighted(true);
        if (c.state == State::DISABLED)
            button->setEnabled(false);
        // The centre, and the column just right of the unzoomed 30-pixel image.
        const std::vector<Block> seen = drawAndRead({button}, {Rect(55, 55, 1, 1), Rect(70, 55, 1, 1)});
        const Pixel centre = seen[0].at(0, 0);
        if (c.centre == grey) {
            EXPECT_NEAR(centre[0], centre[1], 2);
            EXPECT_NEAR(centre[1], centre[2], 2);
            EXPECT_GT(centre[0], 40);
        } else {
            EXPECT_TRUE(spritetest::pixelNear(centre, c.centre));
        }
        EXPECT_EQ(!spritetest::pixelNear(seen[1].at(0, 0), spritetest::kBlack), c.grown);
    }
}

TEST_F(ButtonLookTest, NineSlicedImagesKeepTheirCornersWhenTheButtonGrows)
{
    Button* button = nineButton(false, false);
    button->setScale9Enabled(true);
    button->setCapInsets(Rect(10, 10, 10, 10));
    button->setContentSize(Size(90, 60));
    const Block b = drawAndRead({button}, {Rect(40, 40, 90, 60)})[0];
    // Bottom-left corner cell, bottom edge, centre, top-right corner.
    EXPECT_TRUE(spritetest::pixelNear(b.at(5, 5), kCells[2][0]));
    EXPECT_TRUE(spritetest::pixelNear(b.at(45, 5), kCells[2][1]));
    EXPECT_TRUE(spritetest::pixelNear(b.at(45, 30), kCells[1][1]));
    EXPECT_TRUE(spritetest::pixelNear(b.at(85, 55), kCells[0][2]));
}

TEST_F(ButtonLookTest, TitlesDrawInAFontFileABitmapFontAndAPlatformFont)
{
    struct Case {
        std::string font;
        const char* text;
    };
    const Case cases[] = {
        {fontFixture("LabelTest.ttf"), "HI"},
        {fontFixture("bmfont/test.fnt"), "AB"},
        {"Thonburi", "HI"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.font);
        Button* button = Button::create();
        button->setTitleFontSize(20);
        button->setTitleFontName(c.font);
        button->setTitleText(c.text);
        EXPECT_EQ(button->getTitleFontName(), c.font);
        // A title-only button takes the title's size.
        const Size size = button->getContentSize();
        ASSERT_GT(size.width, 0.f);
        EXPECT_TRUE(sizeIs(size, button->getTitleRenderer()->getContentSize()));
        button->setAnchorPoint(Vec2::ZERO);
        button->setPosition(Vec2(40, 40));
        const Block b = drawAndRead({button}, {Rect(40, 40, size.width, size.height)})[0];
        const int lit = b.width * b.height - b.count(spritetest::kBlack);
        EXPECT_GT(lit, 20);
    }
}

class ButtonTouchTest : public leaftest::LeafTouchTest {};

TEST_F(ButtonTouchTest, APressZoomsAtOnceWithoutAPressedImageAndThroughActionsWithOne)
{
    struct Case {
        const char* name;
        bool pressedImage;
        bool pressedAction;
        bool animated; // the zoom runs over 0.05 s instead of at once
    };
    const Case cases[] = {
        {"no pressed image", false, true, false},
        {"pressed image, action on", true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Button* button = nineButton(c.pressedImage, false);
        button->setPressedActionEnabled(c.pressedAction);
        button->setTitleText("HI");
        scene->addChild(button);
        Scale9Sprite* zooming = c.pressedImage ? button->getRendererClicked() : button->getRendererNormal();
        engine::Label* title = button->getTitleRenderer();

        touch(EventTouch::EventCode::BEGAN, Vec2(55, 55));
        ASSERT_TRUE(button->isHighlighted());
        if (c.animated) {
            EXPECT_FLOAT_EQ(zooming->getScaleX(), 1.f);
            test::stepFrames(10, 0.025f);
        }
        EXPECT_NEAR(zooming->getScaleX(), 1.1f, 1e-5);
        EXPECT_NEAR(zooming->getScaleY(), 1.1f, 1e-5);
        EXPECT_NEAR(title->getScaleX(), 1.1f, 1e-5);

        touch(EventTouch::EventCode::ENDED, Vec2(55, 55));
        EXPECT_FLOAT_EQ(button->getRendererNormal()->getScaleX(), 1.f);
        EXPECT_FLOAT_EQ(button->getRendererClicked()->getScaleX(), 1.f);
        EXPECT_FLOAT_EQ(title->getScaleX(), 1.f);
        button->removeFromParent();
    }
}

TEST_F(ButtonTouchTest, WithoutThePressedActionOnlyTheImageSwitches)
{
    Button* button = nineButton(true, false);
    scene->addChild(button);
    touch(EventTouch::EventCode::BEGAN, Vec2(55, 55));
    test::stepFrames(4, 0.025f);
    EXPECT_TRUE(button->getRendererClicked()->isVisible());
    EXPECT_FALSE(button->getRendererNormal()->isVisible());
    EXPECT_FLOAT_EQ(button->getRendererClicked()->getScaleX(), 1.f);
    touch(EventTouch::EventCode::ENDED, Vec2(55, 55));
    EXPECT_TRUE(button->getRendererNormal()->isVisible());
    EXPECT_FALSE(button->getRendererClicked()->isVisible());
}

TEST_F(ButtonLookTest, TitleScale9AndLoadRules)
{
    // A new button: defaults, and an empty title makes no label.
    Button* button = Button::create();
    EXPECT_FLOAT_EQ(button->getZoomScale(), 0.1f);
    EXPECT_FLOAT_EQ(button->getTitleFontSize(), 10.f);
    EXPECT_TRUE(button->isTouchEnabled());
    EXPECT_FALSE(button->isScale9Enabled());
    for (const Rect& insets : {button->getCapInsetsNormalRenderer(), button->getCapInsetsPressedRenderer(),
                               button->getCapInsetsDisabledRenderer()})
        EXPECT_TRUE(insets.equals(Rect::ZERO));
    button->setTitleText("");
    EXPECT_EQ(button->getTitleRenderer(), nullptr);
    EXPECT_TRUE(button->getTitleColor() == engine::Color3B::WHITE);

    // Sizes are kept as integers; the platform font name stays the label's own until set.
    button->setTitleText("HI");
    ASSERT_NE(button->getTitleRenderer(), nullptr);
    EXPECT_FLOAT_EQ(button->getTitleRenderer()->getSystemFontSize(), 10.f);
    button->setTitleFontSize(15.7f);
    EXPECT_FLOAT_EQ(button->getTitleFontSize(), 15.f);

    // A colour given without alpha is drawn opaque.
    button->setTitleColor(engine::Color3B(10, 20, 30));
    EXPECT_EQ(button->getTitleRenderer()->getTextColor().a, 255);
    EXPECT_TRUE(button->getTitleColor() == engine::Color3B(10, 20, 30));
    // The horizontal alignment alone keeps the vertical one.
    button->setTitleAlignment(engine::TextHAlignment::LEFT, engine::TextVAlignment::BOTTOM);
    button->setTitleAlignment(engine::TextHAlignment::RIGHT);
    EXPECT_EQ(button->getTitleRenderer()->getHorizontalAlignment(), engine::TextHAlignment::RIGHT);
    EXPECT_EQ(button->getTitleRenderer()->getVerticalAlignment(), engine::TextVAlignment::BOTTOM);

    // Scale-9 stops ignoring the size and gives the flag back; the virtual renderer follows the look.
    Button* framed = nineButton(true, true);
    ASSERT_TRUE(framed->isIgnoreContentAdaptWithSize());
    framed->setScale9Enabled(true);
    EXPECT_FALSE(framed->isIgnoreContentAdaptWithSize());
    framed->setScale9Enabled(false);
    EXPECT_TRUE(framed->isIgnoreContentAdaptWithSize());
    EXPECT_EQ(framed->getVirtualRenderer(), framed->getRendererNormal());
    framed->setBrightStyle(Widget::BrightStyle::NONE);
    EXPECT_EQ(framed->getVirtualRenderer(), nullptr);
    framed->setEnabled(false);
    EXPECT_EQ(framed->getVirtualRenderer(), framed->getRendererDisabled());

    // Cap insets are restricted to each image; an empty name clears an image.
    framed->setCapInsets(Rect(5, 5, 100, 100));
    const Rect stored = framed->getCapInsetsPressedRenderer();
    EXPECT_LE(stored.origin.x + stored.size.width, 30.f);
    framed->loadTextureDisabled("");
    EXPECT_EQ(framed->getDisabledFile().file, "");
    EXPECT_EQ(framed->getNormalFile().file, fixture("nine.png"));
    EXPECT_EQ(framed->getNormalFile().type, 0);

    // A button that does not follow its image keeps a size of its own when an image loads, and
    // without one takes the image's 30 x 30.
    for (bool sized : {true, false}) {
        Button* b = Button::create();
        b->ignoreContentAdaptWithSize(false);
        if (sized)
            b->setContentSize(Size(60, 40));
        b->loadTextureNormal(fixture("nine.png"));
        EXPECT_TRUE(sizeIs(b->getContentSize(), sized ? Size(60, 40) : Size(30, 30))) << sized;
    }
}

TEST_F(ButtonLookTest, ClonesAndTheFactoryNameMakeButtons)
{
    Button* model = nineButton(true, false);
    model->setPressedActionEnabled(true);
    model->setZoomScale(0.25f);
    model->setTitleText("HI");
    model->setTitleColor(engine::Color3B(0, 0, 255));
    auto* copy = dynamic_cast<Button*>(model->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getTitleText(), "HI");
    EXPECT_TRUE(copy->getTitleColor() == engine::Color3B(0, 0, 255));
    EXPECT_FLOAT_EQ(copy->getZoomScale(), 0.25f);
    EXPECT_TRUE(sizeIs(copy->getNormalTextureSize(), Size(30, 30)));
    EXPECT_EQ(copy->getNormalFile().file, "");

    engine::Ref* made = engine::ObjectFactory::getInstance()->createObject("Button");
    ASSERT_NE(dynamic_cast<Button*>(made), nullptr);
    EXPECT_EQ(dynamic_cast<Widget*>(made)->getDescription(), "Button");
}

} // namespace
