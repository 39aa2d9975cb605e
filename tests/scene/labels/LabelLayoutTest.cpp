// The label's text formatter, checked by glyph positions: pen advance with kerning and letter
// spacing, line breaking at the width by word and by character (CJK text between any two
// characters), characters outside the basic plane, newlines, backspaces and missing glyphs,
// alignment in both axes, line height and spacing, the overflow modes (clamp, shrink, resize
// height), and a changed text laid out from where it first differs as a fresh label lays it out.
//
// Bitmap-font metrics (tests/fixtures/fonts/bmfont/test.fnt, content scale 1):
//   A: 10 x 12, xoffset -1, yoffset 4, advance 11;  B: 8 x 12, 0, 4, advance 9;
//   C: 6 x 6, 1, 10, advance 8;  space: advance 6;  kerning A then B: -2;  line height 16.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "LabelsTestSupport.h"
#include "renderer/TextureAtlas.h"
#include "scene/FontAtlasCache.h"
#include "scene/Label.h"

namespace {

using engine::Label;
using engine::Size;
using engine::Vec2;
using HAlign = engine::HorizontalAlignment;
using VAlign = engine::VerticalAlignment;
using labelstest::bmfontDir;
using labelstest::LabelProbe;

class LabelLayoutTest : public labelstest::LabelGLTest {
protected:
    LabelProbe* bmLabel(const std::string& text)
    {
        LabelProbe* label = LabelProbe::make();
        EXPECT_TRUE(label->setBMFontFilePath(bmfontDir() + "/test.fnt"));
        label->setString(text);
        return label;
    }

    LabelProbe* ttfLabel(const std::string& text, float size = 20.0f)
    {
        LabelProbe* label = LabelProbe::make();
        EXPECT_TRUE(label->setTTFConfig(engine::TTFConfig(labelstest::ttfPath(), size)));
        label->setString(text);
        return label;
    }
};

TEST_F(LabelLayoutTest, PenAdvancesByAdvanceKerningAndSpacing)
{
    LabelProbe* label = bmLabel("ABC");
    // A's left edge is its x offset; B follows A's advance less the kerning pair.
    EXPECT_FLOAT_EQ(label->placement(0).positionX, -1.0f);
    EXPECT_FLOAT_EQ(label->placement(0).positionY, -4.0f);
    EXPECT_FLOAT_EQ(label->placement(1).positionX, 11.0f - 2.0f);
    EXPECT_FLOAT_EQ(label->placement(2).positionX, 9.0f + 9.0f + 1.0f);
    EXPECT_FLOAT_EQ(label->placement(2).positionY, -10.0f);
    // Width: the right edge of the last glyph; height: one line.
    EXPECT_TRUE(label->getContentSize().equals(Size(19.0f + 6.0f, 16.0f)));

    label->setAdditionalKerning(3.0f);
    EXPECT_FLOAT_EQ(label->placement(1).positionX, 11.0f - 2.0f + 3.0f);
    EXPECT_FLOAT_EQ(label->placement(2).positionX, 12.0f + 9.0f + 3.0f + 1.0f);

    // The quads: top-left corner at the letter's place (below the label's top edge).
    label->setAdditionalKerning(0.0f);
    const auto quads = label->quads();
    ASSERT_EQ(quads.size(), 3u);
    EXPECT_FLOAT_EQ(quads[0].tl.vertices.x, -1.0f);
    EXPECT_FLOAT_EQ(quads[0].tl.vertices.y, 16.0f - 4.0f);
    EXPECT_FLOAT_EQ(quads[0].br.vertices.x, 9.0f);
    EXPECT_FLOAT_EQ(quads[0].br.vertices.y, 0.0f);
    EXPECT_FLOAT_EQ(quads[2].tl.vertices.y, 6.0f);
}

TEST_F(LabelLayoutTest, TrueTypeKerningMovesThePen)
{
    LabelProbe* label = ttfLabel("AVH");
    // Glyph boxes start 2 pixels into their advance; their quads one texel of edge earlier.
    EXPECT_FLOAT_EQ(label->placement(0).positionX, 1.0f);
    EXPECT_FLOAT_EQ(label->placement(1).positionX, 1.0f + 14.0f - 2.0f);
    EXPECT_FLOAT_EQ(label->placement(2).positionX, 1.0f + 14.0f - 2.0f + 14.0f);

    // Laid out again after another text, the pair moves the pen as much; at twice the size, twice.
    label->setString("VA");
    EXPECT_FLOAT_EQ(label->placement(1).positionX - label->placement(0).positionX, 14.0f);
    label->setString("AVH");
    EXPECT_FLOAT_EQ(label->placement(1).positionX, 1.0f + 14.0f - 2.0f);
    LabelProbe* large = ttfLabel("AVH", 40.0f);
    EXPECT_FLOAT_EQ(large->placement(1).positionX - large->placement(0).positionX, 28.0f - 4.0f);
    EXPECT_FLOAT_EQ(large->placement(2).positionX - large->placement(1).positionX, 28.0f);
}

TEST_F(LabelLayoutTest, TheTextAdvanceReachesThePenPastTrailingSpaces)
{
    // LabelTest.ttf at 20 pixels: H and I advance 14 and 8, a space 6; the widest line counts.
    const struct {
        const char* text;
        float advance;
    } cases[] = {
        {"", 0.0f}, {"H", 14.0f}, {"H ", 20.0f}, {"HI  ", 34.0f}, {"H  \nHI", 26.0f}, {"I\nHH ", 34.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        LabelProbe* label = ttfLabel(c.text);
        EXPECT_FLOAT_EQ(label->getTextAdvance(), c.advance);
        EXPECT_GE(label->getTextAdvance(), label->getContentSize().width);
    }
    // The text a system-font label draws keeps its spaces: its width is its advance.
    Label* system = Label::createWithSystemFont("H  ", "sans", 20.0f);
    EXPECT_EQ(system->getTextAdvance(), system->getContentSize().width);
}

TEST_F(LabelLayoutTest, LinesBreakAtTheWidth)
{
    struct Case {
        const char* text;
        float width;
        bool withoutSpaces;
        bool wrap;
        std::vector<int> lines;
    };
    const Case cases[] = {
        // The second word no longer fits: it starts the next line.
        {"AB AB", 20.0f, false, true, {0, 0, 0, 1, 1}},
        // A word that starts a line is never broken, however long.
        {"ABAB", 20.0f, false, true, {0, 0, 0, 0}},
        // Breaking between characters splits it.
        {"ABAB", 20.0f, true, true, {0, 0, 1, 1}},
        // No width, no breaks.
        {"AB AB AB", 0.0f, false, true, {0, 0, 0, 0, 0, 0, 0, 0}},
        // Wrapping switched off.
        {"AB AB", 20.0f, false, false, {0, 0, 0, 0, 0}},
        // A space past the edge does not break; the word after it does.
        {"ABA   B", 29.0f, false, true, {0, 0, 0, 0, 0, 0, 1}},
        // Newlines always break, and count as no letter.
        {"A\nB\n\nC", 0.0f, false, true, {0, -1, 1, -1, -1, 3}},
    };
    for (const Case& c : cases) {
        LabelProbe* label = bmLabel(c.text);
        label->setMaxLineWidth(c.width);
        label->setLineBreakWithoutSpace(c.withoutSpaces);
        label->enableWrap(c.wrap);
        EXPECT_EQ(label->lineIndices(), c.lines) << c.text << " at " << c.width;
        int last = 0;
        for (int line : c.lines)
            last = std::max(last, line);
        EXPECT_EQ(label->getStringNumLines(), last + 1) << c.text;
    }

    // The lines' widths: each line's last right edge; the space before the break counts.
    LabelProbe* label = bmLabel("AB AB");
    label->setMaxLineWidth(20.0f);
    ASSERT_EQ(label->linesWidth().size(), 2u);
    EXPECT_FLOAT_EQ(label->linesWidth()[0], 18.0f);
    EXPECT_FLOAT_EQ(label->linesWidth()[1], 17.0f);
    // Each new line starts at the left with the next line's height below.
    EXPECT_FLOAT_EQ(label->placement(3).positionX, -1.0f);
    EXPECT_FLOAT_EQ(label->placement(3).positionY, -16.0f - 4.0f);
    EXPECT_TRUE(label->getContentSize().equals(Size(18.0f, 32.0f)));
}

TEST_F(LabelLayoutTest, CJKTextBreaksBetweenAnyTwoCharacters)
{
    // Each CJK box is 16 pixels (18 with its edge) on a 20-pixel advance, its quad 1 pixel in.
    LabelProbe* label = ttfLabel("\xE4\xB8\x80\xE4\xBA\x8C\xE4\xB8\x89\xE4\xB8\x80"); // one two three one
    label->setMaxLineWidth(45.0f);
    EXPECT_EQ(label->lineIndices(), (std::vector<int>{0, 0, 1, 1}));
    EXPECT_FLOAT_EQ(label->placement(2).positionX, 1.0f);

    // Latin words stay whole next to CJK text: the word moves as one.
    LabelProbe* mixed = ttfLabel("\xE4\xB8\x80HH");
    mixed->setMaxLineWidth(45.0f);
    EXPECT_EQ(mixed->lineIndices(), (std::vector<int>{0, 1, 1}));
}

TEST_F(LabelLayoutTest, SpecialCharactersTakeNoPlace)
{
    // A backspace keeps the next letter on the same pen position, and that letter does not move
    // the pen either.
    LabelProbe* label = bmLabel("A\bBC");
    EXPECT_FALSE(label->placement(1).valid);
    EXPECT_FLOAT_EQ(label->placement(2).positionX, 11.0f);
    EXPECT_FLOAT_EQ(label->placement(3).positionX, 11.0f + 1.0f);

    // A character the font does not have is an invalid record and takes no space.
    LabelProbe* missing = bmLabel("AZB");
    EXPECT_FALSE(missing->placement(1).valid);
    EXPECT_FLOAT_EQ(missing->placement(2).positionX, 11.0f);
    EXPECT_EQ(missing->quads().size(), 2u);

    // A newline at the end opens one more, empty line.
    LabelProbe* trailing = bmLabel("AB\n");
    EXPECT_EQ(trailing->numberOfLines(), 2);
    ASSERT_EQ(trailing->linesWidth().size(), 2u);
    EXPECT_FLOAT_EQ(trailing->linesWidth()[1], 0.0f);
    EXPECT_FLOAT_EQ(trailing->textDesiredHeight(), 32.0f);
}

TEST_F(LabelLayoutTest, ACharacterOutsideTheBasicPlaneIsOneLetter)
{
    // U+1F600 is a 16 x 14 box on an 18-pixel advance. Its two UTF-16 units are one letter at
    // the first unit; the second is a placeholder, and the letter after it moves by one advance.
    LabelProbe* label = ttfLabel("H\xF0\x9F\x98\x80H");
    ASSERT_EQ(label->getStringLength(), 4);
    EXPECT_TRUE(label->placement(1).valid);
    EXPECT_EQ(label->placement(1).code, U'\U0001F600');
    EXPECT_FALSE(label->placement(2).valid);
    EXPECT_FLOAT_EQ(label->placement(1).positionX, 1.0f + 14.0f);
    EXPECT_FLOAT_EQ(label->placement(3).positionX, 1.0f + 14.0f + 18.0f);
    EXPECT_EQ(label->quads().size(), 3u);
    ASSERT_NE(label->getLetter(1), nullptr);
    EXPECT_FLOAT_EQ(label->getLetter(1)->getContentSize().width, 16.0f + 2.0f);
    EXPECT_EQ(label->getLetter(2), nullptr);

    // One the font lacks takes the room of one missing glyph, as a missing character of the
    // basic plane does.
    LabelProbe* missingWide = ttfLabel("H\xF0\x9F\x98\x81H");
    LabelProbe* missingBasic = ttfLabel("H\xE4\xB8\x81H");
    EXPECT_FLOAT_EQ(missingWide->placement(3).positionX, missingBasic->placement(2).positionX);
    EXPECT_EQ(missingWide->quads().size(), missingBasic->quads().size());

    // Breaking between characters never splits the pair.
    LabelProbe* wrapped = ttfLabel("HH\xF0\x9F\x98\x80");
    wrapped->setMaxLineWidth(30.0f);
    wrapped->setLineBreakWithoutSpace(true);
    EXPECT_EQ(wrapped->lineIndices(), (std::vector<int>{0, 0, 1, -1}));
    EXPECT_FLOAT_EQ(wrapped->placement(2).positionX, 1.0f);
}

TEST_F(LabelLayoutTest, LineHeightAndSpacingSetTheLinesApart)
{
    // A bitmap font drawn at another size than its file's scales the line height set with it
    // and its glyphs' quads; the spacing is added unscaled.
    struct Case {
        float fontSize; // 0: the file's, 16
        float lineHeight;
        float letterTop; // A's y offset of 4, scaled
        float scale;
    };
    const Case cases[] = {{0.0f, 20.0f, 4.0f, 1.0f}, {24.0f, 30.0f, 6.0f, 1.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fontSize);
        LabelProbe* label = bmLabel("A\nA\nA");
        if (c.fontSize > 0.0f)
            label->setBMFontSize(c.fontSize);
        label->setLineHeight(20.0f);
        label->setLineSpacing(5.0f);
        for (int line = 0; line < 3; ++line)
            EXPECT_FLOAT_EQ(label->placement(line * 2).positionY,
                            -(c.lineHeight + 5.0f) * static_cast<float>(line) - c.letterTop)
                << line;
        EXPECT_FLOAT_EQ(label->getLineHeight(), c.lineHeight);
        EXPECT_FLOAT_EQ(label->textDesiredHeight(), 3 * c.lineHeight + 2 * 5.0f);
        EXPECT_FLOAT_EQ(label->getContentSize().height, 3 * c.lineHeight + 2 * 5.0f);
        // A's 10 x 12 rectangle, its top-left corner at its place.
        const auto quads = label->quads();
        ASSERT_EQ(quads.size(), 3u);
        EXPECT_FLOAT_EQ(quads[0].tl.vertices.x, label->placement(0).positionX);
        EXPECT_FLOAT_EQ(quads[0].br.vertices.x - quads[0].tl.vertices.x, 10.0f * c.scale);
        EXPECT_FLOAT_EQ(quads[0].tl.vertices.y - quads[0].br.vertices.y, 12.0f * c.scale);
    }
}

TEST_F(LabelLayoutTest, AlignmentOffsetsLinesAndTheTextBlock)
{
    struct Case {
        HAlign h;
        VAlign v;
        float lineOffset;
        float letterOffsetY;
    };
    // "AB" is 17 wide and 16 high in a 100 x 50 box.
    const Case cases[] = {
        {HAlign::LEFT, VAlign::TOP, 0.0f, 50.0f},
        {HAlign::CENTER, VAlign::CENTER, 41.5f, 33.0f},
        {HAlign::RIGHT, VAlign::BOTTOM, 83.0f, 16.0f},
    };
    for (const Case& c : cases) {
        LabelProbe* label = bmLabel("AB");
        label->setDimensions(100.0f, 50.0f);
        label->setAlignment(c.h, c.v);
        ASSERT_EQ(label->linesOffsetX().size(), 1u);
        EXPECT_FLOAT_EQ(label->linesOffsetX()[0], c.lineOffset);
        EXPECT_FLOAT_EQ(label->letterOffsetY(), c.letterOffsetY);
        EXPECT_TRUE(label->getContentSize().equals(Size(100.0f, 50.0f)));
        const auto quads = label->quads();
        ASSERT_EQ(quads.size(), 2u);
        EXPECT_FLOAT_EQ(quads[0].tl.vertices.x, -1.0f + c.lineOffset);
        EXPECT_FLOAT_EQ(quads[0].tl.vertices.y, c.letterOffsetY - 4.0f);
    }

    // Lines of different widths are centred one by one.
    LabelProbe* label = bmLabel("AB\nC");
    label->setDimensions(100.0f, 0.0f);
    label->setHorizontalAlignment(HAlign::CENTER);
    ASSERT_EQ(label->linesOffsetX().size(), 2u);
    EXPECT_FLOAT_EQ(label->linesOffsetX()[0], (100.0f - 17.0f) / 2.0f);
    EXPECT_FLOAT_EQ(label->linesOffsetX()[1], (100.0f - 7.0f) / 2.0f);
}

TEST_F(LabelLayoutTest, ClampCutsLettersAtTheBox)
{
    // Horizontally: letters whose centre is outside the width lose their quad.
    LabelProbe* wide = bmLabel("ABC");
    wide->setDimensions(12.0f, 20.0f);
    wide->enableWrap(false);
    wide->setOverflow(Label::Overflow::CLAMP);
    EXPECT_EQ(wide->quads().size(), 1u);

    // Vertically: a letter crossing the bottom loses the part below; one wholly below is gone.
    LabelProbe* tall = bmLabel("A\nA");
    tall->setDimensions(40.0f, 10.0f);
    tall->setOverflow(Label::Overflow::CLAMP);
    auto quads = tall->quads();
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_FLOAT_EQ(quads[0].tl.vertices.y, 6.0f);
    EXPECT_FLOAT_EQ(quads[0].bl.vertices.y, 0.0f);

    // A letter crossing the top loses its upper part: its texture rectangle starts lower.
    LabelProbe* top = bmLabel("A");
    top->setDimensions(40.0f, 10.0f);
    top->setVerticalAlignment(VAlign::BOTTOM);
    top->setOverflow(Label::Overflow::CLAMP);
    quads = top->quads();
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_FLOAT_EQ(quads[0].tl.vertices.y, 10.0f);
    EXPECT_FLOAT_EQ(quads[0].bl.vertices.y, 0.0f);
    // 2 of A's 12 texel rows are cut from the top of its rectangle (3 + 2 of the 64-high page).
    EXPECT_NEAR(quads[0].tl.texCoords.v, 5.0f / 64.0f, 1e-5);
}

TEST_F(LabelLayoutTest, ShrinkLowersTheFontSizeUntilTheTextFits)
{
    // Three lines of 20 pixels in a 30-high box: the size goes down one point at a time, to 10.
    LabelProbe* label = ttfLabel("HH\nHH\nHH");
    label->setDimensions(200.0f, 30.0f);
    label->setOverflow(Label::Overflow::SHRINK);
    label->getContentSize();
    EXPECT_FLOAT_EQ(label->getTTFConfig().fontSize, 10.0f);
    EXPECT_FLOAT_EQ(label->getLineHeight(), 10.0f);
    EXPECT_LE(label->textDesiredHeight(), 30.0f);

    // Without wrapping, a line too wide for the box shrinks as well, until every letter's centre
    // is inside it.
    LabelProbe* wide = ttfLabel("HHHHHHHH");
    wide->setDimensions(60.0f, 40.0f);
    wide->enableWrap(false);
    wide->setOverflow(Label::Overflow::SHRINK);
    wide->getContentSize();
    EXPECT_LT(wide->getTTFConfig().fontSize, 20.0f);
    for (const auto& quad : wide->quads())
        EXPECT_LE((quad.tl.vertices.x + quad.tr.vertices.x) / 2.0f, 60.0f);

    // With wrapping, a word wider than the box shrinks as far, and no further: each size tried
    // is judged by its own lines.
    auto widestCentre = [](LabelProbe* label) {
        float widest = 0.0f;
        for (const auto& quad : label->quads())
            widest = std::max(widest, (quad.tl.vertices.x + quad.tr.vertices.x) / 2.0f);
        return widest;
    };
    LabelProbe* word = ttfLabel("HHHHHHHH");
    word->setDimensions(60.0f, 40.0f);
    word->setOverflow(Label::Overflow::SHRINK);
    word->getContentSize();
    const float fitted = word->getTTFConfig().fontSize;
    EXPECT_LE(widestCentre(word), 60.0f) << fitted;
    EXPECT_GT(widestCentre(ttfLabel("HHHHHHHH", fitted + 1.0f)), 60.0f) << fitted;

    // A larger box gives the requested size back.
    label->setDimensions(200.0f, 100.0f);
    label->getContentSize();
    EXPECT_FLOAT_EQ(label->getTTFConfig().fontSize, 20.0f);
}

TEST_F(LabelLayoutTest, ResizeHeightGrowsTheBoxWithTheText)
{
    LabelProbe* label = bmLabel("AB AB AB");
    label->setOverflow(Label::Overflow::RESIZE_HEIGHT);
    label->setDimensions(20.0f, 50.0f);
    // The height given is dropped: the text's own height is used.
    EXPECT_FLOAT_EQ(label->getHeight(), 0.0f);
    EXPECT_EQ(label->numberOfLines(), 3);
    EXPECT_TRUE(label->getContentSize().equals(Size(20.0f, 48.0f)));
    // Wrapping cannot be switched off in this mode.
    label->enableWrap(false);
    EXPECT_TRUE(label->isWrapEnabled());
}

// What a layout leaves, compared field by field and bit for bit: a layout that goes on from an
// earlier one must give what a fresh label gives.
void expectSameLayout(LabelProbe* edited, LabelProbe* fresh, const std::string& what)
{
    SCOPED_TRACE(what);
    EXPECT_TRUE(edited->getContentSize().equals(fresh->getContentSize()));
    EXPECT_EQ(edited->getTextAdvance(), fresh->getTextAdvance());
    EXPECT_EQ(edited->numberOfLines(), fresh->numberOfLines());
    EXPECT_EQ(edited->linesWidth(), fresh->linesWidth());
    EXPECT_EQ(edited->linesOffsetX(), fresh->linesOffsetX());
    EXPECT_EQ(edited->letterOffsetY(), fresh->letterOffsetY());
    const int length = static_cast<int>(fresh->getStringLength());
    ASSERT_EQ(edited->getStringLength(), length);
    for (int i = 0; i < length; ++i) {
        const Label::LetterPlacement& a = edited->placement(i);
        const Label::LetterPlacement& b = fresh->placement(i);
        EXPECT_EQ(a.code, b.code) << "unit " << i;
        EXPECT_EQ(a.valid, b.valid) << "unit " << i;
        if (!a.valid || !b.valid)
            continue;
        EXPECT_EQ(a.positionX, b.positionX) << "unit " << i;
        EXPECT_EQ(a.positionY, b.positionY) << "unit " << i;
        EXPECT_EQ(a.lineIndex, b.lineIndex) << "unit " << i;
    }
    ASSERT_EQ(edited->batchCount(), fresh->batchCount());
    for (size_t page = 0; page < fresh->batchCount(); ++page) {
        const auto a = edited->quads(page);
        const auto b = fresh->quads(page);
        ASSERT_EQ(a.size(), b.size()) << "page " << page;
        for (size_t q = 0; q < a.size(); ++q)
            EXPECT_EQ(std::memcmp(&a[q], &b[q], sizeof(a[q])), 0) << "page " << page << ", quad " << q;
    }
}

TEST_F(LabelLayoutTest, AChangedTextIsLaidOutAsAFreshLabelLaysItOut)
{
    // Each setting is given to the label edited and to a fresh one; the edits are seeded runs of
    // cuts and appends (and changes of one unit), the text laid out after each, or after two.
    // The texts mix kerning pairs (A then B, A then V), spaces, newlines, backspaces and a
    // character outside the basic plane, which no font here has.
    struct Setting {
        const char* name;
        std::function<void(Label*)> apply;
    };
    const Setting settings[] = {
        {"plain", [](Label*) {}},
        {"kerning and spacing",
         [](Label* l) {
             l->setAdditionalKerning(1.5f);
             l->setLineSpacing(3.0f);
         }},
        {"centred", [](Label* l) { l->setAlignment(HAlign::CENTER, VAlign::CENTER); }},
        {"right, bottom", [](Label* l) { l->setAlignment(HAlign::RIGHT, VAlign::BOTTOM); }},
        {"lines of 40 by character",
         [](Label* l) {
             l->setLineBreakWithoutSpace(true);
             l->setMaxLineWidth(40.0f);
         }},
        {"lines of 40 by word", [](Label* l) { l->setMaxLineWidth(40.0f); }},
        {"a box, clamped",
         [](Label* l) {
             l->setDimensions(50.0f, 30.0f);
             l->setOverflow(Label::Overflow::CLAMP);
         }},
    };
    const std::vector<std::string> pieces = {
        "A", "B", "AB", "V", "AV", " ", "C", "\n", "\b", "\xF0\x9F\x98\x80", "H"};
    for (const bool trueType : {false, true}) {
        for (const Setting& setting : settings) {
            for (uint32_t seed = 1; seed <= 12; ++seed) {
                const std::string where = std::string(trueType ? "TrueType, " : "bitmap font, ") +
                                          setting.name + ", seed " + std::to_string(seed);
                auto make = [&](const std::string& text) {
                    LabelProbe* label = trueType ? ttfLabel("") : bmLabel("");
                    setting.apply(label);
                    label->setString(text);
                    return label;
                };
                uint32_t state = seed * 2654435761u;
                auto next = [&state](uint32_t bound) {
                    state = state * 1664525u + 1013904223u;
                    return (state >> 8) % bound;
                };
                LabelProbe* edited = make("");
                std::string text;
                for (int step = 0; step < 12; ++step) {
                    // Cut back to a random length (on a character boundary), then append.
                    size_t cut = next(static_cast<uint32_t>(text.size() + 1));
                    while (cut > 0 && cut < text.size() &&
                           (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
                        --cut;
                    text.resize(cut);
                    const uint32_t appended = 1 + next(4);
                    for (uint32_t i = 0; i < appended; ++i)
                        text += pieces[next(static_cast<uint32_t>(pieces.size()))];
                    edited->setString(text);
                    if (next(3) == 0)
                        continue; // laid out with the next change
                    expectSameLayout(edited, make(text), where + ", step " + std::to_string(step));
                    if (HasFailure())
                        return;
                }
            }
        }
    }
}

TEST_F(LabelLayoutTest, OnlyTheLettersFromTheLastThatStayedAreWrittenAgain)
{
    // A mark on the first quad (a texture coordinate no layout writes) survives a change of the
    // text's end, not one of its start, nor a change of the end where the lines' starts move with
    // it. The mark is taken off again before the layouts are compared.
    constexpr float mark = -7.0f;
    float unmarked = 0.0f;
    auto marked = [&](LabelProbe* label) {
        label->getContentSize();
        ASSERT_NE(label->firstLaidOutQuad(), nullptr);
        unmarked = label->firstLaidOutQuad()->u0;
        label->firstLaidOutQuad()->u0 = mark;
    };
    auto keptMark = [&](LabelProbe* label) {
        label->getContentSize();
        Label::LetterQuad* quad = label->firstLaidOutQuad();
        if (!quad || quad->u0 != mark)
            return false;
        quad->u0 = unmarked;
        return true;
    };
    struct Case {
        const char* to;
        HAlign alignment;
        bool kept;
    };
    const Case cases[] = {
        {"ABCAB", HAlign::LEFT, true},   {"ABC", HAlign::LEFT, true},   {"AB", HAlign::LEFT, true},
        {"A", HAlign::LEFT, false},      {"BBCA", HAlign::LEFT, false}, {"ABCAB", HAlign::CENTER, false},
        {"ABCAB", HAlign::RIGHT, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        LabelProbe* label = bmLabel("ABCA");
        label->setHorizontalAlignment(c.alignment);
        marked(label);
        label->setString(c.to);
        EXPECT_EQ(keptMark(label), c.kept);
        expectSameLayout(
            label,
            [&] {
                LabelProbe* fresh = bmLabel(c.to);
                fresh->setHorizontalAlignment(c.alignment);
                return fresh;
            }(),
            "after the change");
    }
    // Any other change since the last layout, before the text's or after it, lays the whole text
    // out again.
    for (const bool textFirst : {false, true}) {
        SCOPED_TRACE(textFirst ? "the text changed first" : "the kerning changed first");
        LabelProbe* label = bmLabel("ABCA");
        marked(label);
        if (textFirst)
            label->setString("ABCAB");
        label->setAdditionalKerning(1.0f);
        label->setString("ABCAB");
        EXPECT_FALSE(keptMark(label));
        LabelProbe* fresh = bmLabel("ABCAB");
        fresh->setAdditionalKerning(1.0f);
        expectSameLayout(label, fresh, "after the changes");
    }
}

} // namespace
