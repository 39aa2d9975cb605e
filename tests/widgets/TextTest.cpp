// The text widget on read-back pixels: alignment inside a text area, outline, shadow and glow
// around glyphs of the TrueType fixture; the font kind chosen by whether the name is a file; the
// label stretched to the widget's own size or left at its natural one; press scaling through
// injected touches; clones and the factory name.
#include <gtest/gtest.h>

#include <algorithm>

#include "LeafWidgetTestSupport.h"
#include "WidgetTestSupport.h"
#include "foundation/base/ObjectFactory.h"
#include "scene/Label.h"
#include "widgets/Text.h"

namespace {

using engine::Color4B;
using engine::EventTouch;
using engine::Rect;
using engine::Size;
using engine::TextHAlignment;
using engine::TextVAlignment;
using engine::Vec2;
using engine::ui::Text;
using engine::ui::Widget;
using leaftest::Block;
using leaftest::ttf;
using test::Pixel;
using widgettest::sizeIs;

// The lit box of a block: the first and last lit columns and rows.
struct Lit {
    // Starts inside out, so that the first lit pixel sets all four edges through min and max. A
    // right edge still at -1 means that no pixel was lit.
    int left = 1 << 20, right = -1, bottom = 1 << 20, top = -1;
};
Lit litBox(const Block& b)
{
    Lit lit;
    // Rows count upwards, so the smallest lit y is the bottom edge and the largest the top. The
    // tolerance of 30 leaves almost black pixels out of the box.
    for (int y = 0; y < b.height; ++y)
        for (int x = 0; x < b.width; ++x)
            if (!spritetest::pixelNear(b.at(x, y), spritetest::kBlack, 30)) {
                lit.left = std::min(lit.left, x);
                lit.right = std::max(lit.right, x);
                lit.bottom = std::min(lit.bottom, y);
                lit.top = std::max(lit.top, y);
            }
    return lit;
}

// How many pixels of the block are mostly of one channel (0 red, 1 green, 2 blue).
int countTinted(const Block& b, int channel)
{
    int n = 0;
    for (int y = 0; y < b.height; ++y)
        for (int x = 0; x < b.width; ++x) {
            const Pixel p = b.at(x, y);
            // The channel must be above 60 and the other two at most half of it. For red, (200,
            // 90, 0) counts and (200, 110, 0) does not; white and grey never count, as their
            // channels are equal.
            bool tinted = p[static_cast<size_t>(channel)] > 60;
            for (int other = 0; other < 3; ++other)
                if (other != channel && p[static_cast<size_t>(other)] > p[static_cast<size_t>(channel)] / 2)
                    tinted = false;
            n += tinted ? 1 : 0;
        }
    return n;
}

class TextLookTest : public leaftest::LeafGLTest {
protected:
    // A TrueType text of size 20 with its lower-left corner at (40, 40).
    static Text* ttfText(const std::string& s)
    {
        Text* text = Text::create(s, ttf(), 20);
        text->setAnchorPoint(Vec2::ZERO);
        text->setPosition(Vec2(40, 40));
        return text;
    }
};

TEST_F(TextLookTest, AlignmentPlacesTheGlyphInsideTheTextArea)
{
    struct Case {
        const char* name;
        TextHAlignment h;
        TextVAlignment v;
        // Two false values on one axis mean that the glyph touches neither edge there, as in the
        // centred case.
        bool left, right, top, bottom; // which edges of the area the glyph hugs
    };
    const Case cases[] = {
        {"left top", TextHAlignment::LEFT, TextVAlignment::TOP, true, false, true, false},
        {"right bottom", TextHAlignment::RIGHT, TextVAlignment::BOTTOM, false, true, false, true},
        {"centre", TextHAlignment::CENTER, TextVAlignment::CENTER, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Text* text = ttfText("I");
        // With a text area set, the content size is that of the area and not of the glyph, which
        // leaves the glyph room to move.
        text->setTextAreaSize(Size(80, 60));
        text->setTextHorizontalAlignment(c.h);
        text->setTextVerticalAlignment(c.v);
        EXPECT_TRUE(sizeIs(text->getContentSize(), Size(80, 60)));
        const Lit lit = litBox(drawAndRead({text}, {Rect(40, 40, 80, 60)})[0]);
        // An empty box has to stop the case here: its starting values would pass all four edge
        // checks of the centred case.
        ASSERT_GE(lit.right, 0) << "nothing drawn";
        // The glyph is 4 x 14 pixels in an 80 x 60 area.
        EXPECT_EQ(lit.left < 8, c.left);
        // Touching an edge means ending within about 8 pixels of it across and 10 pixels up or
        // down. Columns run from 0 to 79 and rows from 0 to 59.
        EXPECT_EQ(lit.right > 72, c.right);
        EXPECT_EQ(lit.top > 50, c.top);
        EXPECT_EQ(lit.bottom < 10, c.bottom);
        // Only a case that touches neither side is checked for its middle, which must lie within 4
        // pixels of column 40, half the width of the area.
        if (!c.left && !c.right) {
            EXPECT_NEAR((lit.left + lit.right) / 2.0, 40, 4);
        }
    }
}

TEST_F(TextLookTest, OutlineShadowAndGlowTintPixelsAroundTheGlyphs)
{
    struct Case {
        const char* name;
        // A plain function pointer is enough, as the lambdas below capture nothing.
        void (*apply)(Text*);
        int channel;
    };
    const Case cases[] = {
        {"outline", [](Text* t) { t->enableOutline(Color4B(255, 0, 0, 255), 2); }, 0},
        {"shadow", [](Text* t) { t->enableShadow(Color4B(0, 0, 255, 255), Size(4, -4), 0); }, 2},
        {"glow", [](Text* t) { t->enableGlow(Color4B(0, 255, 0, 255)); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The unstyled text is the control: its glyphs must give no tinted pixel, so whatever is
        // counted beside it comes from the effect.
        Text* plain = ttfText("HI");
        Text* styled = ttfText("HI");
        styled->setPosition(Vec2(140, 40));
        c.apply(styled);
        // Both rectangles begin 10 pixels left of and below their text's corner, so they take in
        // what an effect draws outside the glyphs, such as a shadow moved 4 right and 4 down.
        const std::vector<Block> seen =
            drawAndRead({plain, styled}, {Rect(30, 30, 60, 40), Rect(130, 30, 60, 40)});
        EXPECT_EQ(countTinted(seen[0], c.channel), 0);
        EXPECT_GT(countTinted(seen[1], c.channel), 10);
    }
}

TEST_F(TextLookTest, TheLabelStretchesToTheWidgetsOwnSizeOrKeepsItsNaturalOne)
{
    Text* natural = ttfText("HI");
    natural->setContentSize(Size(100, 100)); // ignored: the label's size wins
    Text* stretched = ttfText("HI");
    stretched->ignoreContentAdaptWithSize(false);
    stretched->setContentSize(Size(100, 50));
    // Kept past the frame that lays them out.
    natural->retain();
    stretched->retain();
    // No rectangles are asked for: the call is here for the frame it runs, after which the labels
    // have their scale and position.
    drawAndRead({natural, stretched}, {});
    auto* label = static_cast<engine::Label*>(natural->getVirtualRenderer());
    EXPECT_FLOAT_EQ(label->getScaleX(), 1.f);
    EXPECT_TRUE(natural->getContentSize().equals(label->getContentSize()));
    EXPECT_EQ(label->getPosition(),
              Vec2(label->getContentSize().width / 2, label->getContentSize().height / 2));
    auto* stretchedLabel = static_cast<engine::Label*>(stretched->getVirtualRenderer());
    // The label sits in the middle of the widget's 100 x 50, whatever its natural size.
    EXPECT_EQ(stretchedLabel->getPosition(), Vec2(50, 25));
    EXPECT_TRUE(sizeIs(stretched->getTextAreaSize(), Size(100, 50)));
    // Each release pairs with a retain above and comes after the last look at the labels, which
    // belong to the widgets.
    natural->release();
    stretched->release();

    // Nothing to show at no size: scale 1 and the label stays where it was.
    Text* empty = Text::create();
    empty->ignoreContentAdaptWithSize(false);
    auto* emptyLabel = static_cast<engine::Label*>(empty->getVirtualRenderer());
    // A place that no centring would give: the middle of a widget without size is (0, 0), so a
    // label that was moved would show.
    emptyLabel->setPosition(Vec2(7, 7));
    empty->retain();
    drawAndRead({empty}, {});
    EXPECT_FLOAT_EQ(emptyLabel->getScaleX(), 1.f);
    EXPECT_EQ(emptyLabel->getPosition(), Vec2(7, 7));
    empty->release();
}

TEST_F(TextLookTest, FontKindsDefaultsEffectsAndClones)
{
    Text* text = Text::create();
    // The description differs from the factory name, which is "Text" at the end of this test.
    EXPECT_EQ(text->getDescription(), "Label");
    EXPECT_EQ(text->getFontName(), "Thonburi");
    EXPECT_FLOAT_EQ(text->getFontSize(), 10.f);
    EXPECT_EQ(text->getType(), Text::Type::SYSTEM);

    // Made with a font and a size, of either kind: the label is set at that size.
    for (const std::string& font : {ttf(), std::string("Thonburi")}) {
        Text* sized = Text::create("HI", font, 14);
        auto* label = static_cast<engine::Label*>(sized->getVirtualRenderer());
        EXPECT_FLOAT_EQ(sized->getFontSize(), 14.f) << font;
        // The label keeps its size in a different place for each kind of font, so the kind decides
        // which getter is asked.
        if (sized->getType() == Text::Type::TTF)
            EXPECT_FLOAT_EQ(label->getTTFConfig().fontSize, 14.f) << font;
        else
            EXPECT_FLOAT_EQ(label->getSystemFontSize(), 14.f) << font;
    }

    // Glow needs a font file.
    text->setString("HI");
    text->enableGlow(Color4B::GREEN);
    // With a system font the call leaves no effect behind, so the kind is still 0.
    EXPECT_EQ(text->getLabelEffectType(), 0);
    text->setFontName(ttf());
    EXPECT_EQ(text->getType(), Text::Type::TTF);
    text->setFontName("Thonburi");
    EXPECT_EQ(text->getType(), Text::Type::SYSTEM);
    // Ends on the font file, as the clone further down is expected to be of the TTF kind.
    text->setFontName(ttf());

    // The shadow kind leaves the size alone; the outline kind gives it back.
    text->enableOutline(Color4B::RED, 3);
    // Measured with the outline on and before the shadow, to be compared once the shadow is gone.
    const Size outlined = text->getContentSize();
    text->enableShadow();
    EXPECT_TRUE(text->getShadowColor() == Color4B::BLACK);
    EXPECT_TRUE(text->getShadowOffset().equals(Size(2, -2)));
    // Takes away only the shadow. The outline set before it is again the reported effect, with its
    // kind 1, size 3 and red colour.
    text->disableEffect(engine::LabelEffectType::SHADOW);
    EXPECT_TRUE(sizeIs(text->getContentSize(), outlined));
    EXPECT_EQ(text->getLabelEffectType(), 1);
    EXPECT_EQ(text->getOutlineSize(), 3);
    EXPECT_TRUE(text->getEffectColor() == Color4B::RED);

    // Set before cloning, so that the copy has a colour and a press flag to carry over along with
    // the outline.
    text->setTextColor(Color4B(10, 20, 30, 255));
    text->setTouchScaleChangeEnabled(true);
    auto* copy = dynamic_cast<Text*>(text->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getString(), "HI");
    EXPECT_EQ(copy->getType(), Text::Type::TTF);
    EXPECT_EQ(copy->getLabelEffectType(), 1);
    EXPECT_EQ(copy->getOutlineSize(), 3);
    EXPECT_TRUE(copy->getTextColor() == Color4B(10, 20, 30, 255));
    EXPECT_TRUE(copy->isTouchScaleChangeEnabled());

    engine::Ref* made = engine::ObjectFactory::getInstance()->createObject("Text");
    EXPECT_NE(dynamic_cast<Text*>(made), nullptr);
}

TEST_F(TextLookTest, AFontOfColourBitmapsOnlyIsNamedOnceAndTheTextKeepsItsSize)
{
    const std::string emoji = test::colourEmojiFontPath();
    // Must exist before the text is made, since the font is first loaded during creation.
    test::LogCapture log;
    Text* text = Text::create("ab", emoji, 24.0f);
    ASSERT_NE(text, nullptr);
    text->setFontSize(28.0f);
    // The whole captured log is compared, so a second notice from the change to 28 would fail
    // here. Creation and resizing together may name the font just once.
    EXPECT_EQ(log.take(),
              "FontFreeType: " + emoji +
                  ": holds only colour bitmaps and no outlines; labels draw in the system font instead\n");
    auto* label = dynamic_cast<engine::Label*>(text->getVirtualRenderer());
    ASSERT_NE(label, nullptr);
    // The fallback is seen on the label itself: it is of the system font kind, yet keeps the
    // string and takes the later size of 28, not the 24 it was made with.
    EXPECT_EQ(label->getLabelType(), engine::Label::LabelKind::SYSTEM_FONT);
    EXPECT_EQ(label->getSystemFontSize(), 28.0f);
    EXPECT_EQ(label->getString(), "ab");
    EXPECT_GE(text->getContentSize().height, 28.0f) << "the size asked, not half of it";
}

class TextTouchTest : public leaftest::LeafTouchTest {};

TEST_F(TextTouchTest, APressGrowsTheLabelOnlyWithTouchScaleChange)
{
    for (bool scaling : {true, false}) {
        SCOPED_TRACE(scaling ? "scaling" : "not scaling");
        Text* text = Text::create("HI", ttf(), 20);
        text->setAnchorPoint(Vec2::ZERO);
        text->setPosition(Vec2(40, 40));
        text->setTouchEnabled(true);
        text->setTouchScaleChangeEnabled(scaling);
        scene->addChild(text);
        test::stepFrames(1);
        auto* label = static_cast<engine::Label*>(text->getVirtualRenderer());
        // Five pixels in from the text's lower-left corner at (40, 40), so the press lands on the
        // widget.
        touch(EventTouch::EventCode::BEGAN, Vec2(45, 45));
        // While pressed, the label grows from scale 1 to 1.5 on both axes, and only if the flag is
        // set. The widget's label is read here, not the widget.
        EXPECT_FLOAT_EQ(label->getScaleX(), scaling ? 1.5f : 1.f);
        EXPECT_FLOAT_EQ(label->getScaleY(), scaling ? 1.5f : 1.f);
        touch(EventTouch::EventCode::ENDED, Vec2(45, 45));
        // Letting go brings the scale back to 1; without the flag it never left it.
        EXPECT_FLOAT_EQ(label->getScaleX(), 1.f);
        // The next pass puts its text at the same place, so this one has to go first or both would
        // lie under the touch.
        text->removeFromParent();
    }
}

} // namespace
