// Labels drawn on the headless view and read back: glyphs land in the boxes the font's geometry
// gives, in the text colour; bitmap-font and character-map glyphs keep their page colours, each
// bitmap-font glyph drawn from its own page; outline, shadow and glow widen the inked area as they
// should; a distance-field label scaled four times keeps a narrow edge; a system-font label shows
// its text sprite; pages past the first get their own batch and are drawn.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "LabelsTestSupport.h"
#include "scene/FontAtlas.h"
#include "scene/Label.h"

namespace {

using engine::Color4B;
using engine::Label;
using engine::Size;
using engine::TTFConfig;
using engine::Vec2;
using labelstest::Box;
using labelstest::Frame;
using labelstest::Pixel;
using labelstest::pixelNear;

class LabelRenderTest : public labelstest::LabelGLTest {
protected:
    // A label with its bottom-left corner at (x, y).
    static Label* placed(Label* label, float x, float y)
    {
        label->setAnchorPoint(Vec2::ZERO);
        label->setPosition(Vec2(x, y));
        return label;
    }

    static Label* ttf(const std::string& text, float size = 20.0f)
    {
        Label* label = Label::createWithTTF(TTFConfig(labelstest::ttfPath(), size), text);
        EXPECT_NE(label, nullptr);
        return label;
    }

    static bool isRed(const Pixel& p) { return p[0] > 200 && p[1] < 60 && p[2] < 60; }
    static bool isBlue(const Pixel& p) { return p[2] > 200 && p[0] < 60 && p[1] < 60; }
    static bool isGreen(const Pixel& p) { return p[1] > 200 && p[0] < 60 && p[2] < 60; }

    // Pixels of the 10%-90% ramp along row y from x0 to x1 (brightness of the red channel).
    static int rampWidth(const Frame& frame, int y, int x0, int x1)
    {
        int count = 0;
        for (int x = x0; x <= x1; ++x) {
            const int v = frame.at(x, y)[0];
            if (v > 25 && v < 230)
                ++count;
        }
        return count;
    }
};

TEST_F(LabelRenderTest, TrueTypeGlyphsLandInTheirBoxesInTheTextColour)
{
    Label* label = placed(ttf("HI"), 100.0f, 100.0f);
    label->setTextColor(Color4B::RED);
    const Frame frame = render(label);

    // H: a 10 x 14 box standing on the baseline 16 pixels below the line's top (20 high), 2
    // pixels into its advance.
    const Box all = labelstest::inkedBox(frame);
    EXPECT_EQ(all.minX, 102);
    EXPECT_EQ(all.minY, 104);
    EXPECT_EQ(all.maxY, 117);
    // I follows H's 14-pixel advance, 2 pixels in, and is 4 wide.
    EXPECT_EQ(all.maxX, 100 + 14 + 2 + 4 - 1);
    EXPECT_TRUE(pixelNear(frame.at(108, 110), {255, 0, 0, 255}));
    EXPECT_TRUE(pixelNear(frame.at(117, 110), {255, 0, 0, 255}));
    // Between the glyphs, nothing.
    EXPECT_TRUE(pixelNear(frame.at(115, 110), {0, 0, 0, 255}));
    EXPECT_EQ(labelstest::countWhere(frame, isRed), 10 * 14 + 4 * 14);
}

TEST_F(LabelRenderTest, BitmapFontGlyphsKeepTheirPageColours)
{
    Label* label = Label::createWithBMFont(labelstest::bmfontDir() + "/test.fnt", "ABC");
    ASSERT_NE(label, nullptr);
    const Frame frame = render(placed(label, 100.0f, 100.0f));
    const Box red = labelstest::boxWhere(frame, isRed);
    const Box green = labelstest::boxWhere(frame, isGreen);
    const Box blue = labelstest::boxWhere(frame, isBlue);
    // A: 10 x 12 at x offset -1, 4 below the line's top (16 high).
    EXPECT_EQ(red.minX, 99);
    EXPECT_EQ(red.maxX, 108);
    EXPECT_EQ(red.minY, 100);
    EXPECT_EQ(red.maxY, 111);
    // B after A's advance less the kerning pair; C after B.
    EXPECT_EQ(green.minX, 109);
    EXPECT_EQ(green.width(), 8);
    EXPECT_EQ(blue.minX, 119);
    EXPECT_EQ(blue.width(), 6);
    EXPECT_EQ(blue.height(), 6);
    EXPECT_EQ(blue.minY, 100);
}

TEST_F(LabelRenderTest, BitmapFontGlyphsAreDrawnFromTheirOwnPages)
{
    // A is red on page 0 and B green on page 1, at the same place in each: B drawn from page 0
    // would come out red, and drawn not at all would leave only A.
    for (const char* name : {"pages.fnt", "pages_bin.fnt"}) {
        SCOPED_TRACE(name);
        Label* label = Label::createWithBMFont(labelstest::bmfontDir() + "/" + name, "ABA");
        ASSERT_NE(label, nullptr);
        const Frame frame = render(placed(label, 100.0f, 100.0f));
        const Box green = labelstest::boxWhere(frame, isGreen);
        EXPECT_EQ(green.minX, 112);
        EXPECT_EQ(green.width(), 10);
        EXPECT_EQ(green.height(), 12);
        EXPECT_EQ(labelstest::countWhere(frame, isGreen), 10 * 12);
        EXPECT_EQ(labelstest::countWhere(frame, isRed), 2 * 10 * 12);
        EXPECT_TRUE(isRed(frame.at(105, 106)));
        EXPECT_TRUE(isRed(frame.at(129, 106)));
    }
}

TEST_F(LabelRenderTest, CharacterMapLabelsDrawTheirCells)
{
    Label* label = Label::createWithCharMap(labelstest::bmfontDir() + "/charmap.plist");
    ASSERT_NE(label, nullptr);
    label->setString("05");
    const Frame frame = render(placed(label, 50.0f, 50.0f));
    // Cell '0' is the first of the grid, '5' the second of its second row; 16 x 16 each.
    EXPECT_TRUE(pixelNear(frame.at(58, 58), {0, 255, 0, 255}));
    EXPECT_TRUE(pixelNear(frame.at(74, 58), {(5 * 32) % 256, 255 - 5 * 30, (5 * 70) % 256, 255}));
    const Box inked = labelstest::inkedBox(frame);
    EXPECT_EQ(inked.minX, 50);
    EXPECT_EQ(inked.width(), 32);
    EXPECT_EQ(inked.height(), 16);
}

TEST_F(LabelRenderTest, OutlineShadowAndGlowWidenTheInkedArea)
{
    const Box plain = labelstest::inkedBox(render(placed(ttf("H"), 100.0f, 100.0f)));
    ASSERT_EQ(plain.width(), 10);
    ASSERT_EQ(plain.height(), 14);

    // A 2-pixel outline around the glyph, in its own colour, the glyph inside in the text colour.
    Label* outlined = placed(ttf("H"), 100.0f, 100.0f);
    outlined->setTextColor(Color4B::RED);
    outlined->enableOutline(Color4B::BLUE, 2);
    const Frame outlineFrame = render(outlined);
    const Box outline = labelstest::inkedBox(outlineFrame);
    EXPECT_EQ(outline.width(), plain.width() + 4);
    EXPECT_EQ(outline.height(), plain.height() + 4);
    EXPECT_TRUE(isBlue(outlineFrame.at(outline.minX, (outline.minY + outline.maxY) / 2)));
    EXPECT_TRUE(isRed(outlineFrame.at((outline.minX + outline.maxX) / 2, (outline.minY + outline.maxY) / 2)));

    // A shadow 4 right and 4 down adds its copy there.
    Label* shadowed = placed(ttf("H"), 100.0f, 100.0f);
    shadowed->setTextColor(Color4B::RED);
    shadowed->enableShadow(Color4B::GREEN, Size(4.0f, -4.0f));
    const Frame shadowFrame = render(shadowed);
    const Box shadow = labelstest::inkedBox(shadowFrame);
    EXPECT_EQ(shadow.minX, plain.minX);
    EXPECT_EQ(shadow.maxX, plain.maxX + 4);
    EXPECT_EQ(shadow.minY, plain.minY - 4);
    EXPECT_EQ(shadow.maxY, plain.maxY);
    EXPECT_TRUE(isGreen(shadowFrame.at(plain.maxX + 2, plain.minY - 2)));
    EXPECT_TRUE(isRed(shadowFrame.at(plain.minX + 1, plain.maxY - 1)));

    // A glow spreads beyond the glyph's edge on every side.
    Label* glowing = placed(ttf("H"), 100.0f, 100.0f);
    glowing->enableGlow(Color4B::YELLOW);
    const Box glow = labelstest::inkedBox(render(glowing));
    EXPECT_LE(glow.minX, plain.minX - 1);
    EXPECT_GE(glow.maxX, plain.maxX + 1);
    EXPECT_LE(glow.minY, plain.minY - 1);
    EXPECT_GE(glow.maxY, plain.maxY + 1);
}

TEST_F(LabelRenderTest, DistanceFieldTextStaysSharpWhenScaled)
{
    // The same glyph at 4x: as a distance field its edge stays within 3 pixels (less than one
    // enlarged texel); as coverage the ramp of the enlarged texels is what shows.
    TTFConfig config(labelstest::ttfPath(), 20.0f);
    config.distanceFieldEnabled = true;
    Label* field = Label::createWithTTF(config, "H");
    ASSERT_NE(field, nullptr);
    field->setTextColor(Color4B::RED);
    field->setScale(4.0f);
    const Frame frame = render(placed(field, 60.0f, 60.0f));
    const Box inked = labelstest::inkedBox(frame);
    // The glyph is 10 x 14 pixels at 1x.
    EXPECT_NEAR(inked.width(), 40, 4);
    EXPECT_NEAR(inked.height(), 56, 4);
    const int y = (inked.minY + inked.maxY) / 2;
    const int edge = rampWidth(frame, y, inked.minX - 4, inked.minX + 8);
    EXPECT_LE(edge, 3);
    EXPECT_TRUE(isRed(frame.at((inked.minX + inked.maxX) / 2, y)));

    Label* coverage = ttf("H");
    coverage->setTextColor(Color4B::RED);
    coverage->setScale(4.0f);
    const Frame coverageFrame = render(placed(coverage, 60.0f, 60.0f));
    const Box coverageInk = labelstest::inkedBox(coverageFrame);
    const int coverageY = (coverageInk.minY + coverageInk.maxY) / 2;
    const int coverageEdge = rampWidth(coverageFrame, coverageY, coverageInk.minX - 4, coverageInk.minX + 8);
    EXPECT_LT(edge, coverageEdge);
}

TEST_F(LabelRenderTest, GlyphsOnTheSecondPageAreDrawnFromTheirOwnBatch)
{
    // At 160 pixels these glyphs fill more than one 512 x 512 page.
    const std::string text = "0123456789abcdefghijklmnopqrstuvwxyz";
    labelstest::LabelProbe* label = labelstest::LabelProbe::make();
    ASSERT_TRUE(label->setTTFConfig(TTFConfig(labelstest::ttfPath(), 160.0f)));
    label->setString(text);
    label->setTextColor(Color4B::RED);
    label->getContentSize();
    ASSERT_EQ(label->batchCount(), 2u);
    EXPECT_FALSE(label->quads(1).empty());
    EXPECT_EQ(label->quads(0).size() + label->quads(1).size(), text.size());

    // The last glyph (on page 1) shows: "z" placed at x = 400, the glyph before it well left.
    const float zX = label->placement(static_cast<int>(text.size()) - 1).positionX;
    label->setAnchorPoint(Vec2::ZERO);
    label->setPosition(Vec2(400.0f - zX, 50.0f));
    const Frame frame = render(label);
    const Box inked = labelstest::boxWhere(frame, [](const Pixel& p) { return isRed(p); });
    EXPECT_EQ(inked.maxX, 400 + 64);
    Frame right = frame;
    for (int y = 0; y < right.height; ++y)
        for (int x = 0; x < 390; ++x)
            right.rgba[(static_cast<size_t>(y) * right.width + x) * 4] = 0;
    const Box z = labelstest::boxWhere(right, [](const Pixel& p) { return isRed(p); });
    EXPECT_EQ(z.minX, 401);
    EXPECT_EQ(z.width(), 64);
    EXPECT_EQ(z.height(), 80);
}

TEST_F(LabelRenderTest, SystemFontLabelsShowTheirTextSprite)
{
    Label* label = Label::createWithSystemFont("Hello", "DejaVu Sans", 24.0f);
    ASSERT_NE(label, nullptr);
    label->setColor(engine::Color3B::GREEN);
    const Size size = label->getContentSize();
    EXPECT_GT(size.width, 40.0f);
    EXPECT_GT(size.height, 20.0f);
    const Frame frame = render(placed(label, 100.0f, 100.0f));
    const Box inked = labelstest::inkedBox(frame);
    ASSERT_FALSE(inked.empty());
    EXPECT_GE(inked.minX, 100);
    EXPECT_LE(inked.maxX, 100 + static_cast<int>(size.width));
    EXPECT_GE(inked.minY, 100);
    EXPECT_LE(inked.maxY, 100 + static_cast<int>(size.height));
    EXPECT_GT(labelstest::countWhere(frame, isGreen), 50);
    EXPECT_EQ(labelstest::countWhere(frame, isRed), 0);

    // A shadow of another colour is a text sprite of its own, 4 right and 4 down.
    Label* shadowed = Label::createWithSystemFont("Hello", "DejaVu Sans", 24.0f);
    ASSERT_NE(shadowed, nullptr);
    shadowed->setTextColor(Color4B::GREEN);
    shadowed->enableShadow(Color4B::RED, Size(4.0f, -4.0f));
    const Frame shadowFrame = render(placed(shadowed, 100.0f, 100.0f));
    const Box shadow = labelstest::inkedBox(shadowFrame);
    EXPECT_EQ(shadow.minX, inked.minX);
    EXPECT_EQ(shadow.maxX, inked.maxX + 4);
    EXPECT_EQ(shadow.minY, inked.minY - 4);
    EXPECT_GT(labelstest::countWhere(shadowFrame, isRed), 20);

    // Made transparent once its text is made, a label shows nothing, shadow or none.
    for (const bool withShadow : {true, false}) {
        SCOPED_TRACE(withShadow ? "with a shadow" : "without a shadow");
        Label* faded = Label::createWithSystemFont("Hello", "DejaVu Sans", 24.0f);
        ASSERT_NE(faded, nullptr);
        if (withShadow)
            faded->enableShadow(Color4B::RED, Size(4.0f, -4.0f));
        EXPECT_GT(faded->getContentSize().width, 40.0f);
        faded->setOpacity(0);
        EXPECT_TRUE(labelstest::inkedBox(render(placed(faded, 100.0f, 100.0f))).empty());
    }
}

} // namespace
