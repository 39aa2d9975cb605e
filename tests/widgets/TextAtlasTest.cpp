// The char-map and bitmap-font text widgets: glyph cells of a character map and bitmap-font
// glyphs on read-back pixels, the label stretched to the widget's own size, loads that keep what
// is there, a renderer reset that keeps the stored text, clones and the factory names.
#include <gtest/gtest.h>

#include "LeafWidgetTestSupport.h"
#include "foundation/base/ObjectFactory.h"
#include "scene/Label.h"
#include "widgets/TextAtlas.h"

namespace {

using engine::Rect;
using engine::Size;
using engine::Vec2;
using engine::ui::TextAtlas;
using engine::ui::TextBMFont;
using engine::ui::Widget;
using leaftest::Block;
using leaftest::fixture;
using test::Pixel;
using widgettest::sizeIs;

// The cells of digits.png for "0" to "3" (tests/fixtures/widgets/make_widget_fixtures.py).
const Pixel kDigits[4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 0, 255}};

std::string fnt()
{
    return test::fixturesDir() + "/fonts/bmfont/test.fnt";
}

class TextAtlasTest : public leaftest::LeafGLTest {};

TEST_F(TextAtlasTest, EachCharacterDrawsItsCellOfTheCharacterMap)
{
    const char* strings[] = {"0123", "31", "2"};
    for (const char* s : strings) {
        SCOPED_TRACE(s);
        TextAtlas* atlas = TextAtlas::create(s, fixture("digits.png"), 10, 16, "0");
        // Each character takes one cell of 10 x 16, so the widget's size follows from the string's
        // length alone: "0123" gives 40 x 16 and "2" gives 10 x 16.
        const int n = static_cast<int>(std::string(s).size());
        ASSERT_TRUE(sizeIs(atlas->getContentSize(), Size(10.f * n, 16)));
        atlas->setAnchorPoint(Vec2::ZERO);
        atlas->setPosition(Vec2(40, 40));
        // With the anchor at zero, the rectangle starts at the widget's own corner, so x and y in
        // the block count from the first cell.
        const Block b = drawAndRead({atlas}, {Rect(40, 40, 10 * n, 16)})[0];
        // Samples the middle of each cell. For "31", x = 5 must show the colour of 3 and x = 15
        // that of 1. The strings may hold only the characters 0 to 3, since others would index
        // past kDigits.
        for (int i = 0; i < n; ++i)
            EXPECT_TRUE(spritetest::pixelNear(b.at(10 * i + 5, 8), kDigits[s[i] - '0'])) << "character " << i;
    }
}

TEST_F(TextAtlasTest, BitmapFontGlyphsDrawAndStretchWithTheWidget)
{
    TextBMFont* natural = TextBMFont::create("AB", fnt());
    const Size size = natural->getContentSize();
    ASSERT_GT(size.width, 0.f);
    natural->setAnchorPoint(Vec2::ZERO);
    natural->setPosition(Vec2(40, 40));
    TextBMFont* stretched = TextBMFont::create("AB", fnt());
    // Has to be off for the size set next to count; while it is on, the widget takes the size of
    // its text.
    stretched->ignoreContentAdaptWithSize(false);
    stretched->setContentSize(Size(size.width * 2, size.height * 2));
    stretched->setAnchorPoint(Vec2::ZERO);
    // Starts 100 pixels to the right of the natural text, so the two areas stay apart only while
    // "AB" is less than 100 wide.
    stretched->setPosition(Vec2(140, 40));
    const std::vector<Block> seen =
        drawAndRead({natural, stretched},
                    {Rect(40, 40, size.width, size.height), Rect(140, 40, size.width * 2, size.height * 2)});
    const int lit = seen[0].width * seen[0].height - seen[0].count(spritetest::kBlack);
    const int litStretched = seen[1].width * seen[1].height - seen[1].count(spritetest::kBlack);
    // Needed for the ratio below to mean something: with nothing drawn, both counts would be 0 and
    // 0 is near 4 * 0. The tolerance there is one whole count, so anything from three to five
    // times passes.
    EXPECT_GT(lit, 20);
    // Twice as wide and twice as high: about four times the pixels.
    EXPECT_NEAR(litStretched, 4 * lit, lit);
}

TEST_F(TextAtlasTest, LoadsKeepWhatIsThereAndResetsKeepTheStoredText)
{
    TextBMFont* text = TextBMFont::create("AB", fnt());
    const Size size = text->getContentSize();
    // An empty file name is no request to unload: both the stored path and the measured size stay
    // as they were.
    text->setFntFile("");
    EXPECT_EQ(text->getRenderFile().file, fnt());
    EXPECT_TRUE(sizeIs(text->getContentSize(), size));
    text->resetRender();
    EXPECT_EQ(text->getString(), "AB");
    // After the reset the label under the widget is empty while the widget still answers "AB", so
    // the two strings have to be read separately.
    EXPECT_EQ(static_cast<engine::Label*>(text->getVirtualRenderer())->getString(), "");

    TextAtlas* atlas = TextAtlas::create("12", fixture("digits.png"), 10, 16, "0");
    EXPECT_EQ(atlas->getRenderFile().file, fixture("digits.png"));
    EXPECT_EQ(atlas->getRenderFile().type, 0);
    // A longer string is measured again without naming the map a second time: three cells of 10
    // make 30.
    atlas->setString("123");
    EXPECT_TRUE(sizeIs(atlas->getContentSize(), Size(30, 16)));
    EXPECT_EQ(atlas->getStringLength(), 3);

    // Clones load the same map and font.
    auto* atlasCopy = dynamic_cast<TextAtlas*>(atlas->clone());
    ASSERT_NE(atlasCopy, nullptr);
    EXPECT_EQ(atlasCopy->getString(), "123");
    EXPECT_TRUE(sizeIs(atlasCopy->getContentSize(), Size(30, 16)));
    // Cloned from a fresh widget because the label of the one above was emptied by the reset; the
    // size to match was taken before that.
    auto* textCopy = dynamic_cast<TextBMFont*>(TextBMFont::create("AB", fnt())->clone());
    ASSERT_NE(textCopy, nullptr);
    EXPECT_TRUE(sizeIs(textCopy->getContentSize(), size));

    for (const char* name : {"TextAtlas", "TextBMFont"}) {
        engine::Ref* made = engine::ObjectFactory::getInstance()->createObject(name);
        // The factory hands back a plain Ref, so the cast also proves that the name makes a
        // widget. Each of these two names is also the description of what it makes.
        ASSERT_NE(dynamic_cast<Widget*>(made), nullptr) << name;
        EXPECT_EQ(dynamic_cast<Widget*>(made)->getDescription(), name);
    }
}

} // namespace
