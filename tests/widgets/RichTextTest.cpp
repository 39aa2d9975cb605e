// Rich text: the rows and positions of its labels, sprites and nodes in both wrap modes and
// unwrapped; splits that must always make progress; image sizing; what marks the rows for a
// rebuild; links opened by touches; and the markup: styles, failures, the size clamp, the length
// cap and the nesting limit, on the fixtures of tests/fixtures/widgets/richtext.
//
// Sections: [Fixtures and layout probes] [Rows] [Links] [Markup]
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "LeafWidgetTestSupport.h"
#include "TestSupport.h"
#include "WidgetTestSupport.h"
#include "platform/Application.h"
#include "platform/FileUtils.h"
#include "scene/Label.h"
#include "scene/Sprite.h"
#include "widgets/RichText.h"

namespace {

using engine::Color3B;
using engine::Label;
using engine::Node;
using engine::Size;
using engine::Vec2;
using engine::ui::RichElement;
using engine::ui::RichElementCustomNode;
using engine::ui::RichElementImage;
using engine::ui::RichElementNewLine;
using engine::ui::RichElementText;
using engine::ui::RichText;
using leaftest::ttf;
using widgettest::sizeIs;

// ---- [Fixtures and layout probes] ---------------------------------------------------------------

std::string readFixture(const std::string& name)
{
    // Binary mode keeps the fixture's bytes and line ends as stored. A file that can't be opened
    // gives an empty string and no failure here, so a wrong name shows up in the checks of the
    // caller.
    std::ifstream in(test::fixturesDir() + "/widgets/richtext/" + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Tag 0, white and opacity 255 are fixed. The font and the 20 points must stay the same as in
// rowHeight, widthOf and advanceOf below, because expected positions are built from their
// measurements.
RichElementText* run(const std::string& text, uint32_t flags = 0, const std::string& url = "")
{
    return RichElementText::create(0, Color3B::WHITE, 255, text, ttf(), 20, flags, url);
}

// One node as laid out: a label's text (or "#" for any other node) and its position.
struct Placed {
    // An empty string is a real value here: it stands for a label without text, which the layout
    // can leave as the rest of a run.
    std::string text;
    float x, y;
    // Positions are compared exactly, without a tolerance, so expected values have to be summed
    // from the same float advances in the same order as the pen moves.
    bool operator==(const Placed& o) const { return text == o.text && x == o.x && y == o.y; }
};
// Lets gtest print a failed comparison of two layouts as readable rows instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Placed& p)
{
    return out << "{\"" << p.text << "\", " << p.x << ", " << p.y << "}";
}

// Formats first, so the result reflects the current elements if they are marked as changed. Nodes
// come in the order of the protected children. A line break makes no node and so leaves no entry,
// only a change in the y of what follows.
std::vector<Placed> layout(RichText* rich)
{
    rich->formatText();
    std::vector<Placed> placed;
    for (Node* node : rich->getProtectedChildren()) {
        auto* label = dynamic_cast<Label*>(node);
        placed.push_back({label ? label->getString() : "#", node->getPositionX(), node->getPositionY()});
    }
    return placed;
}

// The height of one row of LabelTest.ttf at 20 points, the width of a text in it, and how far the
// text moves the pen (the width ends at the last glyph's edge).
float rowHeight()
{
    return Label::createWithTTF("a", ttf(), 20)->getContentSize().height;
}
// For "x " this is at most 12, while advanceOf gives 18. Use this one to ask whether ink stays
// within a row, and advanceOf to find where the next piece starts.
float widthOf(const std::string& text)
{
    return Label::createWithTTF(text, ttf(), 20)->getContentSize().width;
}
float advanceOf(const std::string& text)
{
    return Label::createWithTTF(text, ttf(), 20)->getTextAdvance();
}

class RichTextTest : public leaftest::LeafGLTest {
protected:
    // The first underlined label makes the line program that every later one shares.
    static void SetUpTestSuite()
    {
        // This static function hides the one of the base class, and gtest calls only the hiding
        // one, so the base set-up has to be called by hand, before the first label is made.
        leaftest::LeafGLTest::SetUpTestSuite();
        Label::createWithTTF("a", ttf(), 20)->enableUnderline();
        leaftest::dropSharedCaches();
    }

    // Makes a widget that breaks its rows at a fixed size. It is static, so lambdas that capture
    // nothing can call it too, as the one in the node cap test does.
    static RichText* wrapping(float width, float height, int mode = RichText::WRAP_BY_WORD)
    {
        RichText* rich = RichText::create();
        // False selects the wrapped layout at the size set below; true would put rows on one line
        // until an explicit break and let the content decide the size.
        rich->ignoreContentAdaptWithSize(false);
        rich->setContentSize(Size(width, height));
        rich->setWrapMode(mode);
        return rich;
    }
};

// ---- [Rows] -------------------------------------------------------------------------------------

TEST_F(RichTextTest, WrapsRunsIntoRowsByWordAndByCharacter)
{
    const float h = rowHeight();
    // With a height of zero, all rows would share one y and the position checks below would prove
    // nothing, so the test stops here.
    ASSERT_GT(h, 0.0f);
    // The widget's height. Rows hang from its top edge, so the first row of text lies at 200 - h
    // and the second at 200 - 2h.
    const float top = 200.0f;
    struct Case {
        const char* name;
        float width;
        int mode;
        std::vector<std::string> runs;
        // The pieces of each row, top row first; a piece starts where the one before it ends.
        std::vector<std::vector<std::string>> rows;
    };
    const int word = RichText::WRAP_BY_WORD;
    const int character = RichText::WRAP_BY_CHARACTER;
    // A letter advances 12 and a space 6. "hello world" needs 126, so it breaks at width 100. By
    // character at width 50, four letters take 48 and a fifth would reach 60; after "ab" the pen
    // is at 24, which leaves room for "cd" and no more. "defghijkl" needs 108 and overflows even
    // on its own row. Where the last piece overflows like this, an empty rest follows it. In
    // "-abcdef" the break before the hyphen would split off nothing, so one character is taken to
    // make progress.
    const Case cases[] = {
        {"fits", 300, word, {"hello world"}, {{"hello world"}}},
        {"runs side by side", 300, word, {"ab", "cd"}, {{"ab", "cd"}}},
        {"space dropped at the break", 100, word, {"hello world"}, {{"hello"}, {"world"}}},
        {"break before a hyphen", 100, word, {"well-known"}, {{"well"}, {"-known"}}},
        {"no custom width: a word per row", 0, word, {"hello world"}, {{"hello"}, {"world"}, {""}}},
        {"unbreakable run moves whole", 100, word, {"abc", "defghijkl"}, {{"abc"}, {"defghijkl"}, {""}}},
        {"zero-width split takes one character", 0, word, {"-abcdef"}, {{"-"}, {"abcdef"}, {""}}},
        {"by character", 50, character, {"abcdefghij"}, {{"abcd"}, {"efgh"}, {"ij"}}},
        {"by character after a run", 50, character, {"ab", "cdefg"}, {{"ab", "cd"}, {"efg"}}},
        {"by character with no width", 0, character, {"abc"}, {{"a"}, {"b"}, {"c"}, {""}}},
        {"any other mode is by character", 50, 7, {"abcdefghij"}, {{"abcd"}, {"efgh"}, {"ij"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RichText* rich = wrapping(c.width, top, c.mode);
        for (const std::string& text : c.runs)
            rich->pushBackElement(run(text));
        // Rebuilds the expected nodes from the table: y drops by one row height a row, and x
        // restarts at 0 and grows by the advance of each piece.
        std::vector<Placed> expected;
        float y = top;
        for (const auto& row : c.rows) {
            // A row holding only the empty rest of a run has no height.
            y -= row == std::vector<std::string>{""} ? 0 : h;
            float x = 0;
            for (const std::string& piece : row) {
                // The piece is recorded before x moves on, because a node's position is its left
                // edge. For {"ab", "cd"} this gives x = 0 and then x = 24.
                expected.push_back({piece, x, y});
                x += advanceOf(piece);
            }
        }
        EXPECT_EQ(layout(rich), expected);
        // Wrapped layout leaves the given size alone, even in the cases where a word is wider than
        // the widget or the width is 0.
        EXPECT_TRUE(sizeIs(rich->getContentSize(), Size(c.width, top)));
    }
}

TEST_F(RichTextTest, VerticalSpaceLiesAboveEveryRowAndEmptyRowsHaveNoHeight)
{
    const float h = rowHeight();
    RichText* rich = wrapping(300, 100);
    rich->setVerticalSpace(5);
    rich->pushBackElement(run("one"));
    // This break ends the row of "one"; the next one ends a row that holds nothing.
    rich->pushBackElement(RichElementNewLine::create(0, Color3B::WHITE, 255));
    rich->pushBackElement(RichElementNewLine::create(0, Color3B::WHITE, 255));
    rich->pushBackElement(run("two"));
    // Three rows are counted. The space of 5 is added for each of them, the empty one included,
    // which gives 15 above "two", but only the two rows with text add their height.
    EXPECT_EQ(layout(rich), (std::vector<Placed>{{"one", 0, 100 - 5 - h}, {"two", 0, 100 - 3 * 5 - 2 * h}}));
}

TEST_F(RichTextTest, UnwrappedRowsSizeTheWidgetBySumOfAllWidths)
{
    const float h = rowHeight();
    RichText* rich = RichText::create();
    rich->ignoreContentAdaptWithSize(true);
    rich->pushBackElement(run("ab"));
    rich->pushBackElement(RichElementNewLine::create(0, Color3B::WHITE, 255));
    rich->pushBackElement(run("cde"));
    rich->pushBackElement(run("f"));
    // Without wrapping, the first row sits at y = 0 and later rows go below it into negative y.
    // "f" continues the second row where "cde" ends, at 36.
    EXPECT_EQ(layout(rich), (std::vector<Placed>{{"ab", 0, 0}, {"cde", 0, -h}, {"f", advanceOf("cde"), -h}}));
    // The width is the sum over both rows, 24 + 36 + 12 = 72, and not the 48 of the wider row; the
    // height is that of two rows.
    EXPECT_TRUE(
        sizeIs(rich->getContentSize(), Size(advanceOf("ab") + advanceOf("cde") + advanceOf("f"), 2 * h)));
}

TEST_F(RichTextTest, RunsAdvanceByTheirWholeTextTrailingSpacesIncluded)
{
    // LabelTest.ttf at 20 points: a letter advances 12 (13 in bold, which adds a point between
    // letters); a space advances 6 and has no box. Runs of every kind keep their spaces.
    const Label* lone = Label::createWithTTF("x ", ttf(), 20);
    // 12 for the letter and 6 for the space. The expected x values further down rest on these
    // advances, so they are checked first.
    EXPECT_EQ(lone->getTextAdvance(), 18.0f);
    EXPECT_LE(lone->getContentSize().width, 12.0f) << "a lone label's size leaves out the space's advance";

    const float h = rowHeight();
    // Both layouts must place the runs at the same x. The wrapping width of 600 is more than the
    // 437 that all runs take together, so no row breaks here.
    const struct {
        const char* what;
        bool unwrapped;
        float width; // of the widget; 0 when unwrapped
    } modes[] = {{"wrapping", false, 600.0f}, {"unwrapped", true, 0.0f}};
    for (const auto& mode : modes) {
        SCOPED_TRACE(mode.what);
        RichText* rich = mode.unwrapped ? RichText::create() : wrapping(mode.width, 100);
        rich->ignoreContentAdaptWithSize(mode.unwrapped);
        rich->pushBackElement(run("plain "));
        rich->pushBackElement(run("bold ", RichElementText::FLAG_BOLD));
        rich->pushBackElement(run("italic ", RichElementText::FLAG_ITALICS));
        rich->pushBackElement(run("under ", RichElementText::FLAG_UNDERLINE));
        rich->pushBackElement(run("strike ", RichElementText::FLAG_STRIKETHROUGH));
        rich->pushBackElement(run("link ", RichElementText::FLAG_URL, "https://example.com/"));
        rich->pushBackElement(run("end"));
        // The single row lies at the origin when unwrapped, and one row height below the top edge
        // of 100 when wrapping.
        const float y = mode.unwrapped ? 0.0f : 100.0f - h;
        // Each x is the sum of the advances before it: "plain " is 5 x 12 + 6 = 66; "bold " is 4 x
        // 13 + 7 = 59, giving 125; "italic " adds 78 for 203; "under " 66 for 269; "strike " 78
        // for 347; "link " 54 for 401.
        EXPECT_EQ(layout(rich), (std::vector<Placed>{{"plain ", 0, y},
                                                     {"bold ", 66, y},
                                                     {"italic ", 125, y},
                                                     {"under ", 203, y},
                                                     {"strike ", 269, y},
                                                     {"link ", 347, y},
                                                     {"end", 401, y}}));
        if (mode.unwrapped) {
            // 401 is where "end" starts and 36 is its three letters.
            EXPECT_TRUE(sizeIs(rich->getContentSize(), Size(401 + 36, h))) << rich->getContentSize().width;
        }
    }

    // Markup: the spaces between its tags are runs of their own.
    engine::FileUtils* files = engine::FileUtils::getInstance();
    // The search paths are shared by the whole process, so they are saved here and put back before
    // the checks.
    const std::vector<std::string> searchPaths = files->getSearchPaths();
    files->addSearchPath(test::fixturesDir());
    // The face is named relative to the fixtures folder just added, since markup refuses absolute
    // file names.
    RichText* markup = RichText::createWithXML("<font face=\"fonts/LabelTest.ttf\" size=\"20\"><i>italic</i> "
                                               "<u>under</u> <del>strike</del></font>");
    std::vector<Placed> fromMarkup;
    // A plain if, because an ASSERT would leave the test before the search paths are restored.
    // Refused markup leaves the list empty, and the comparison below then fails.
    if (markup) {
        markup->ignoreContentAdaptWithSize(true);
        fromMarkup = layout(markup);
    }
    files->setSearchPaths(searchPaths);
    // "italic" takes 72 and the space 6, so "under" starts at 78; its 60 lead to 138, and one more
    // space to 144. The spaces are labels of their own, not part of a neighbour.
    EXPECT_EQ(fromMarkup,
              (std::vector<Placed>{
                  {"italic", 0, 0}, {" ", 72, 0}, {"under", 78, 0}, {" ", 138, 0}, {"strike", 144, 0}}));

    // A system-font run's width already holds its spaces: it advances by that width alone.
    RichText* rich = RichText::create();
    rich->ignoreContentAdaptWithSize(true);
    rich->pushBackElement(RichElementText::create(0, Color3B::WHITE, 255, "plain ", "sans", 20));
    rich->pushBackElement(run("next"));
    const std::vector<Placed> placed = layout(rich);
    // Stops before placed[1] is read from a list that may be shorter.
    ASSERT_EQ(placed.size(), 2u);
    const float systemWidth = Label::createWithSystemFont("plain ", "sans", 20)->getContentSize().width;
    // Shows that this font's width does include the trailing space. If it did not, the next check
    // could pass without saying anything about spaces.
    EXPECT_GT(systemWidth, Label::createWithSystemFont("plain", "sans", 20)->getContentSize().width);
    EXPECT_EQ(placed[1].x, systemWidth);
}

TEST_F(RichTextTest, ColourAndOpacityReachTextAlwaysAndOtherNodesOnlyUnwrapped)
{
    for (bool unwrapped : {false, true}) {
        SCOPED_TRACE(unwrapped ? "unwrapped" : "wrapping");
        // A width of 10 is less than one letter, so "abc def" is split, and the colour and opacity
        // have to reach each of its pieces and not just the first.
        RichText* rich = unwrapped ? RichText::create() : wrapping(10, 100);
        rich->ignoreContentAdaptWithSize(unwrapped);
        Node* custom = Node::create();
        custom->setContentSize(Size(30, 8));
        rich->pushBackElement(RichElementText::create(0, Color3B(255, 0, 0), 128, "abc def", ttf(), 20));
        rich->pushBackElement(RichElementCustomNode::create(0, Color3B(0, 255, 0), 64, custom));
        rich->formatText();
        for (Node* node : rich->getProtectedChildren()) {
            const bool isLabel = dynamic_cast<Label*>(node) != nullptr;
            // A custom node keeps its own white and 255 when the text wraps; it takes the
            // element's colour and opacity in the unwrapped layout alone.
            const Color3B expected =
                isLabel ? Color3B(255, 0, 0) : (unwrapped ? Color3B(0, 255, 0) : Color3B::WHITE);
            EXPECT_EQ(node->getColor(), expected);
            EXPECT_EQ(node->getOpacity(), isLabel ? 128 : (unwrapped ? 64 : 255));
            EXPECT_EQ(node->getLocalZOrder(), 1);
        }
        // The node itself is placed in the widget, not a copy of it.
        EXPECT_EQ(custom->getParent(), rich);
    }
}

TEST_F(RichTextTest, ImagesTakeTheWantedSizeOnEachAxisGiven)
{
    struct Case {
        int width, height;
        Size shown;
        float scaleX, scaleY;
    };
    // The picture is 30 x 30 and -1 leaves an axis as it is. A width of 60 gives a scale of 60 /
    // 30 = 2, and a height of 15 gives 0.5, each without touching the other axis. Zero is a real
    // size and not "unset": it scales the sprite to nothing.
    const Case cases[] = {
        {-1, -1, Size(30, 30), 1, 1},
        {60, -1, Size(60, 30), 2, 1},
        {-1, 15, Size(30, 15), 1, 0.5f},
        {0, 0, Size(0, 0), 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        RichText* rich = wrapping(300, 100);
        RichElementImage* image =
            RichElementImage::create(0, Color3B::WHITE, 255, leaftest::fixture("nine.png"));
        image->setWidth(c.width);
        image->setHeight(c.height);
        rich->pushBackElement(image);
        // An image that can't be loaded must add no node and not stop the layout, hence the count
        // of one below.
        rich->pushBackElement(RichElementImage::create(0, Color3B::WHITE, 255, "no/such/image.png"));
        rich->formatText();
        // The widget must hold exactly one node before at(0) is read.
        ASSERT_EQ(rich->getProtectedChildren().size(), 1u);
        auto* sprite = dynamic_cast<engine::Sprite*>(rich->getProtectedChildren().at(0));
        ASSERT_NE(sprite, nullptr);
        EXPECT_TRUE(sizeIs(sprite->getContentSize(), c.shown));
        EXPECT_EQ(sprite->getScaleX(), c.scaleX);
        EXPECT_EQ(sprite->getScaleY(), c.scaleY);
        // The shown height, not the picture's own, sets the row: 15 high puts the sprite at 85,
        // and height 0 leaves it at the top edge of 100.
        EXPECT_EQ(sprite->getPositionY(), 100 - c.shown.height);
    }
}

TEST_F(RichTextTest, ANodeWiderThanTheRowGoesToARowOfItsOwnUncut)
{
    RichText* rich = wrapping(50, 100);
    Node* wide = Node::create();
    wide->setContentSize(Size(80, 10));
    rich->pushBackElement(run("ab"));
    rich->pushBackElement(RichElementCustomNode::create(0, Color3B::WHITE, 255, wide));
    rich->pushBackElement(run("c"));
    const float h = rowHeight();
    // The node leaves the row overfull: the next run starts a row of its own.
    EXPECT_EQ(layout(rich),
              (std::vector<Placed>{{"ab", 0, 100 - h}, {"#", 0, 100 - h - 10}, {"c", 0, 100 - 2 * h - 10}}));
    // The node keeps its 80 points in a row of 50; text can be split to fit but a node can't.
    EXPECT_TRUE(sizeIs(wide->getContentSize(), Size(80, 10)));
}

TEST_F(RichTextTest, ShowsACustomNodeOnceAndNeverItselfOrAnAncestor)
{
    for (bool unwrapped : {false, true}) {
        SCOPED_TRACE(unwrapped ? "unwrapped" : "wrapping");
        Node* holder = Node::create();
        RichText* rich = wrapping(300, 100);
        rich->ignoreContentAdaptWithSize(unwrapped);
        // The widget needs a parent, so that one of the elements below can name an ancestor.
        holder->addChild(rich);
        Node* node = Node::create();
        node->setContentSize(Size(10, 10));
        // Placing either of these would make the widget its own descendant, so the layout has to
        // skip them.
        RichElement* loops[] = {RichElementCustomNode::create(0, Color3B::WHITE, 255, rich),
                                RichElementCustomNode::create(0, Color3B::WHITE, 255, holder)};
        for (RichElement* loop : loops)
            rich->pushBackElement(loop);
        rich->pushBackElement(RichElementCustomNode::create(0, Color3B::WHITE, 255, node));
        rich->pushBackElement(RichElementCustomNode::create(0, Color3B::WHITE, 255, node));
        rich->formatText();
        // Four elements give one node: the two loops are skipped, and so is the second mention of
        // the same node, which can have only one parent.
        EXPECT_EQ(rich->getProtectedChildren().size(), 1u);
        EXPECT_EQ(node->getParent(), rich);
        // The elements hold what holds them: let go of them before the widget goes.
        for (RichElement* loop : loops)
            rich->removeElement(loop);
        // The removals marked the rows, so this call rebuilds them from the elements that are
        // left.
        rich->formatText();
    }
}

TEST_F(RichTextTest, RebuildsOnlyAfterWhatMarksTheRows)
{
    struct Case {
        // `change` is a plain function pointer, so the lambdas in the table can't capture; they
        // get the widget and its first element as arguments instead.
        const char* name;
        void (*change)(RichText*, RichElement*);
        bool dirty;
    };
    // Changing the element list marks the rows, even when the element to remove isn't held.
    // Setting the mode or the ignore flag marks them only if the value differs. Vertical space,
    // size and the fields of an element don't mark anything, so such a change stays unseen until
    // something else marks the rows.
    const Case cases[] = {
        {"push", [](RichText* r, RichElement*) { r->pushBackElement(run("x")); }, true},
        {"insert", [](RichText* r, RichElement*) { r->insertElement(run("x"), 0); }, true},
        {"remove by index", [](RichText* r, RichElement*) { r->removeElement(0); }, true},
        {"remove one not held", [](RichText* r, RichElement*) { r->removeElement(run("x")); }, true},
        {"other wrap mode", [](RichText* r, RichElement*) { r->setWrapMode(RichText::WRAP_BY_CHARACTER); },
         true},
        {"same wrap mode", [](RichText* r, RichElement*) { r->setWrapMode(RichText::WRAP_BY_WORD); }, false},
        {"ignore size", [](RichText* r, RichElement*) { r->ignoreContentAdaptWithSize(true); }, true},
        {"same ignore size", [](RichText* r, RichElement*) { r->ignoreContentAdaptWithSize(false); }, false},
        {"vertical space", [](RichText* r, RichElement*) { r->setVerticalSpace(9); }, false},
        {"size", [](RichText* r, RichElement*) { r->setContentSize(Size(10, 10)); }, false},
        {"element field", [](RichText*, RichElement* e) { static_cast<RichElementImage*>(e)->setWidth(5); },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RichText* rich = wrapping(300, 100);
        RichElementImage* image =
            RichElementImage::create(0, Color3B::WHITE, 255, leaftest::fixture("nine.png"));
        rich->pushBackElement(image);
        EXPECT_TRUE(rich->isFormatTextDirty());
        rich->formatText();
        // Without a settled state first, the dirty flag after the change would say nothing about
        // the change.
        ASSERT_FALSE(rich->isFormatTextDirty());
        // Used from here on as an address to look for, never to reach the sprite, which a rebuild
        // may have released.
        Node* before = rich->getProtectedChildren().at(0);
        c.change(rich, image);
        // Checked before the next formatText, which clears the flag.
        EXPECT_EQ(rich->isFormatTextDirty(), c.dirty);
        rich->formatText();
        EXPECT_FALSE(rich->isFormatTextDirty());
        // A rebuild makes every sprite anew; none keeps the old one.
        const bool kept =
            !rich->getProtectedChildren().empty() && rich->getProtectedChildren().contains(before);
        // Ties the flag to its effect: unmarked rows keep the same sprite object through
        // formatText, and marked ones don't. After "remove by index" the list is empty, which
        // counts as not kept.
        EXPECT_EQ(kept, !c.dirty);
    }
}

// ---- [Links] ------------------------------------------------------------------------------------

// Keeps the URLs it is asked to open instead of opening them.
class UrlRecorder : public engine::Application {
public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
    // Answers true, as if the link had been opened, and appends, so the list shows the count and
    // the order of the calls.
    bool openURL(const std::string& url) override
    {
        opened.push_back(url);
        return true;
    }
    std::vector<std::string> opened;
};

class RichTextLinkTest : public leaftest::LeafTouchTest {};

TEST_F(RichTextLinkTest, EveryTouchEndingInsideALinkPieceOpensItsUrl)
{
    // The widget is never handed this object: making it is enough for opened links to arrive here,
    // so it has to exist before the touches are sent.
    UrlRecorder app;
    RichText* rich = RichText::create();
    rich->ignoreContentAdaptWithSize(false);
    rich->setContentSize(Size(100, 100));
    // With the anchor at the corner, the widget covers x and y from 50 to 150, which the touch
    // points below rely on.
    rich->setAnchorPoint(Vec2::ZERO);
    rich->setPosition(Vec2(50, 50));
    rich->pushBackElement(run("hello world", RichElementText::FLAG_URL, "https://example.org/a"));
    scene->addChild(rich);
    // One frame lays out the rows; there are no pieces to touch before that. "hello world" needs
    // 126 of the 100 points, so it becomes two pieces.
    test::stepFrames(1);
    ASSERT_EQ(rich->getProtectedChildren().size(), 2u);
    const float h = rowHeight();
    // "hello" on the top row and "world" below it both carry the link.
    const Vec2 insideHello(55, 50 + 100 - h / 2), insideWorld(55, 50 + 100 - 1.5f * h);
    // On the row of "hello" at x = 140, past the end of the word at 50 + 60 = 110. It is inside
    // the widget but not on the link.
    const Vec2 outside(50 + 90, 50 + 100 - h / 2);

    engine::Touch second;
    // Sends one ENDED event that carries two touches with ids 0 and 1, without a BEGAN before it.
    // Touch positions count y from the top of the window and the scene counts it from the bottom,
    // so y is flipped.
    auto endTogether = [&](Vec2 a, Vec2 b) {
        const Size win = director()->getWinSize();
        finger.setTouchInfo(0, a.x, win.height - a.y);
        second.setTouchInfo(1, b.x, win.height - b.y);
        engine::EventTouch event;
        event.setEventCode(engine::EventTouch::EventCode::ENDED);
        event.setTouches({&finger, &second});
        dispatcher->dispatchEvent(&event);
    };
    endTogether(insideHello, insideHello);
    // Both fingers end on the same word and each opens the link; touches of one event are not
    // merged.
    EXPECT_EQ(app.opened.size(), 2u);
    // Only the first touch is on a link, so the total goes from two to three, and "world" opens
    // the same URL as "hello".
    endTogether(insideWorld, outside);
    EXPECT_EQ(app.opened, std::vector<std::string>(3, "https://example.org/a"));
    // The widget leaves the scene while the recorder, a local of this test, still exists.
    scene->removeChild(rich);
}

// ---- [Markup] -----------------------------------------------------------------------------------

// One element as read from markup.
struct Read {
    // Taken from the element's own getKind, while the fields below depend on its class, so a kind
    // that disagrees with the class shows up as a difference.
    int kind;
    std::string text; // the text, or an image's file
    Color3B color;
    float size = 0;
    // As the cases below show: 1 italic, 2 bold, 4 underlined, 8 struck through. A link with a
    // target has 16 + 4 = 20, and one without a target just the 4.
    uint32_t flags = 0;
    std::string url;
    std::string face;
    // -1 means the markup gave no size on that axis, which differs from a given 0.
    int width = -1, height = -1;
    bool operator==(const Read& o) const
    {
        return kind == o.kind && text == o.text && color == o.color && size == o.size && flags == o.flags &&
               url == o.url && face == o.face && width == o.width && height == o.height;
    }
};
std::ostream& operator<<(std::ostream& out, const Read& r)
{
    // The colour parts are single bytes and would print as characters without the casts.
    return out << "{" << r.kind << " \"" << r.text << "\" (" << int(r.color.r) << "," << int(r.color.g) << ","
               << int(r.color.b) << ") " << r.size << " " << r.flags << " \"" << r.url << "\" \"" << r.face
               << "\" " << r.width << "x" << r.height << "}";
}

// The defaults are what unstyled markup gives: white, 12 points, Verdana. A case therefore names
// just what its tags change.
Read text(const std::string& s, Color3B color = Color3B::WHITE, float size = 12, uint32_t flags = 0,
          const std::string& url = "", const std::string& face = "Verdana")
{
    return {RichElement::KIND_TEXT, s, color, size, flags, url, face, -1, -1};
}
Read image(const std::string& file, int width, int height)
{
    return {RichElement::KIND_IMAGE, file, Color3B::WHITE, 0, 0, "", "", width, height};
}
Read newLine(Color3B color)
{
    return {RichElement::KIND_NEW_LINE, "", color, 0, 0, "", "", -1, -1};
}

std::vector<Read> elementsOf(const RichText* rich)
{
    std::vector<Read> read;
    for (RichElement* e : rich->getElements()) {
        // Checked here for each element, because Read carries neither tag nor opacity.
        EXPECT_EQ(e->getTag(), 0);
        EXPECT_EQ(e->getOpacity(), 255);
        // Starts from a blank entry with the element's colour. Whatever the two casts below don't
        // fill stays empty, zero or -1, as a line break expects.
        Read r = newLine(e->getColor());
        r.kind = e->getKind();
        if (auto* t = dynamic_cast<RichElementText*>(e)) {
            r.text = t->getText();
            r.size = t->getFontSize();
            r.flags = t->getFlags();
            r.url = t->getUrl();
            r.face = t->getFontName();
        } else if (auto* i = dynamic_cast<RichElementImage*>(e)) {
            r.text = i->getFilePath();
            r.width = i->getWidth();
            r.height = i->getHeight();
        }
        read.push_back(r);
    }
    return read;
}

// Reading markup lays nothing out, so these tests need no GL fixture.
TEST(RichTextMarkup, ReadsStylesTextsImagesAndBreaks)
{
    const Color3B red(255, 0, 0), blue(0, 0, 255), white = Color3B::WHITE;
    const Read br = newLine(white);
    struct Case {
        const char* markup;
        std::vector<Read> elements;
    };
    // Styles nest: in a link, an inner font turns the blue red but keeps flags 20. A colour
    // without '#' is ignored, while bad digits after it count as 0, so "#ffzz00" is (255, 0, 0).
    // Numbers are read up to the first other character: "7px" is 7 and "x" is 0. <small>
    // multiplies by 0.8, rounded to float at each step, 12 to 9.6 to 7.68; <big> turns 12 into 15.
    // An image without src adds nothing, but text inside an img is kept.
    const Case cases[] = {
        {"plain", {text("plain")}},
        {"<b>A</b>B", {text("A", white, 12, 2), text("B")}},
        {"<font color=\"#ff0000\" size=\"20\">R<i>x</i></font>", {text("R", red, 20), text("x", red, 20, 1)}},
        {"<a href=\"u\">link</a>", {text("link", blue, 12, 20, "u")}},
        {"<a href=\"u\"><font color=\"#ff0000\">in</font></a>", {text("in", red, 12, 20, "u")}},
        {"<a>nowhere</a>", {text("nowhere", blue, 12, 4)}},
        {"<font color=\"red\">w</font>", {text("w")}},
        {"<font color=\"#ff8000\">o</font>", {text("o", Color3B(255, 128, 0))}},
        {"<font color=\"#ffzz00\">z</font>", {text("z", Color3B(255, 0, 0))}},
        {"line<br/>next", {text("line"), br, text("next")}},
        {"<font color=\"#ff0000\"><br/></font>", {newLine(red)}},
        {"<img src=\"a.png\" width=\"40\"/>", {image("a.png", 40, -1)}},
        {"<img src=\"a.png\" height=\"7px\" width=\"x\">inside</img>",
         {image("a.png", 0, 7), text("inside")}},
        {"<img width=\"40\"/>", {}},
        {"<span>in</span>", {text("in")}},
        {"<small><small>s</small></small>", {text("s", white, float(float(12 * 0.8) * 0.8))}},
        {"<big>g</big>", {text("g", white, 15)}},
        // Past the end of the starting font nothing sets a size or face: the fallbacks hold.
        {"</font><big>g</big><font>", {text("g", white, 15, 0, "", "fonts/Marker Felt.ttf")}},
        {"<font size=\"3.5pt\" face=\"f.ttf\">f</font>", {text("f", white, 3.5f, 0, "", "f.ttf")}},
        {"<font size=\"px\">p</font>", {text("p", white, 0)}},
        {"<u><del>x</del></u><![CDATA[<c>]]>&lt;&amp;", {text("x", white, 12, 12), text("<c>"), text("<&")}},
        {"<!-- note --><b>a</b>", {text("a", white, 12, 2)}},
        // Spaces and tabs between tags are texts of their own, and white space breaking the
        // markup's lines is not; comments, CDATA and quoted values are not searched for them.
        {"<i>italic</i> <u>under</u>\t<del>strike</del>\n  <b>b</b>",
         {text("italic", white, 12, 1), text(" "), text("under", white, 12, 4), text("\t"),
          text("strike", white, 12, 8), text("b", white, 12, 2)}},
        {" <!-- > < --> <font color=\"> <\">w</font><![CDATA[ ]]> <br/>",
         {text(" "), text(" "), text("w"), text(" "), text(" "), br}},
        // A declaration ends at its first '>', quotes or not, as the parser reads it.
        {"<!x \"> <i>\">a</i>", {text(" "), text("\">a", white, 12, 1)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.markup);
        RichText* rich = RichText::createWithXML(c.markup);
        ASSERT_NE(rich, nullptr);
        EXPECT_EQ(elementsOf(rich), c.elements);
        // The new widget still has its rows to build; they are made on the first formatText.
        EXPECT_TRUE(rich->isFormatTextDirty());
    }
}

TEST(RichTextMarkup, RefusesWhatIsNotWellFormedOrTooBigWithoutAddingAnything)
{
    struct Case {
        const char* name;
        std::string markup;
        // Lines for one attempt. Each case is tried twice, so twice as many are expected.
        int logLines;
    };
    const Case cases[] = {
        {"unclosed tag", "<b>open", 1},
        {"mismatched tags", "<b><i>x</b></i>", 1},
        {"bare less-than", "a < b", 1},
        {"a close without its open", "x</b>", 1},
        {"an attribute without quotes", "<font size=3>x</font>", 1},
        {"an attribute without its value", "<font size>x</font>", 1},
        {"an unclosed attribute quote", "<img src=\"a.png/>", 1},
        {"an unclosed comment", "<!-- never closed", 1},
        {"nested past the limit", readFixture("deep_over.xml"), 1},
        {"over 1 MiB", std::string(RichText::kMaxMarkupBytes + 1, 'a'), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::LogCapture log;
        EXPECT_EQ(RichText::createWithXML(c.markup), nullptr);
        // The second attempt runs on a widget that already holds an element, to show that a
        // refusal neither adds to it nor clears it. "<b>open" has a text before its error, and
        // even that must not be kept.
        RichText* rich = RichText::create();
        rich->pushBackElement(run("kept"));
        EXPECT_FALSE(rich->initWithXML(c.markup));
        const std::string said = log.take();
        int lines = 0;
        // Counts the message prefix; searching on from at + 1 moves past the match just found.
        for (size_t at = said.find("RichText: "); at != std::string::npos;
             at = said.find("RichText: ", at + 1))
            ++lines;
        EXPECT_EQ(lines, 2 * c.logLines) << said;
        EXPECT_EQ(rich->getElements().size(), 1u);
    }
    // At the limits themselves the markup is read.
    RichText* deep = RichText::createWithXML(readFixture("deep_ok.xml"));
    ASSERT_NE(deep, nullptr);
    EXPECT_EQ(elementsOf(deep), std::vector<Read>{text("deep")});
    // Exactly the limit is still accepted; the case above fails with a single byte more.
    RichText* longest = RichText::createWithXML(std::string(RichText::kMaxMarkupBytes, 'a'));
    ASSERT_NE(longest, nullptr);
    EXPECT_EQ(longest->getElements().size(), 1u);
}

TEST(RichTextMarkup, FileNamesResolveUnderTheSearchPathsOnly)
{
    struct Case {
        const char* markup;
        std::vector<Read> elements;
        int refusals;
    };
    // Absolute names, names that climb out and an empty src are refused. A refused face falls back
    // to the enclosing font, Verdana or "f.ttf", and the text stays; a refused image disappears.
    // Dots that stay inside are resolved, so "images/../a.png" is read as "a.png". The markup
    // itself is never refused for a bad name.
    const Case cases[] = {
        {"<font face=\"/etc/passwd\">a</font>", {text("a")}, 1},
        {"<font face=\"../../etc/passwd\">b</font>", {text("b")}, 1},
        {"<font face=\"f.ttf\"><font face=\"../f.ttf\">c</font></font>",
         {text("c", Color3B::WHITE, 12, 0, "", "f.ttf")},
         1},
        {"<img src=\"../../etc/hostname\"/>", {}, 1},
        {"<img src=\"/etc/hostname\"/>", {}, 1},
        {"<img src=\"\"/>", {}, 1},
        {"<img src=\"images/../a.png\"/>", {image("a.png", -1, -1)}, 0},
        {"<font face=\"fonts/./f.ttf\">d</font>", {text("d", Color3B::WHITE, 12, 0, "", "fonts/f.ttf")}, 0},
        {"<font face=\"Arial\">e</font>", {text("e", Color3B::WHITE, 12, 0, "", "Arial")}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.markup);
        test::LogCapture log;
        RichText* rich = RichText::createWithXML(c.markup);
        ASSERT_NE(rich, nullptr);
        EXPECT_EQ(elementsOf(rich), c.elements);
        const std::string said = log.take();
        int lines = 0;
        for (size_t at = said.find("is refused"); at != std::string::npos;
             at = said.find("is refused", at + 1))
            ++lines;
        EXPECT_EQ(lines, c.refusals) << said;
        // The number of line ends equals the number of refusals, so nothing else was logged.
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), c.refusals) << said;
    }
}

TEST(RichTextMarkup, SizesStayWithinTheLimitHoweverTheyCompound)
{
    RichText* rich = RichText::createWithXML(readFixture("huge_sizes.xml"));
    ASSERT_NE(rich, nullptr);
    const float max = RichText::kMaxMarkupFontSize;
    // Sizes are held between 0 and the maximum and compared exactly: "c" ends at 0 and the others
    // right at the maximum.
    EXPECT_EQ(elementsOf(rich),
              (std::vector<Read>{text("a", Color3B::WHITE, max), text("b", Color3B::WHITE, max),
                                 text("c", Color3B::WHITE, 0), text("d", Color3B::WHITE, max)}));
    // Appended after what the widget already holds.
    ASSERT_TRUE(rich->initWithXML("<font size=\"-5\">n</font>"));
    // -5 is raised to 0. The new element is last because a second initWithXML adds to the list
    // instead of replacing it.
    EXPECT_EQ(elementsOf(rich).back(), text("n", Color3B::WHITE, 0));
}

TEST_F(RichTextTest, ARebuildLaysOutNoMoreThanTheCapAndSaysOnceWhatItLeftOut)
{
    constexpr int cap = RichText::kMaxLayoutNodes;
    std::string markup;
    for (int i = 0; i < 100000; ++i)
        markup += "<b>x</b>";
    // A width of 0 asks for the unwrapped layout; any larger one wraps at that width.
    const auto runs = [](int count, float width) {
        RichText* rich = width > 0 ? wrapping(width, 100) : RichText::create();
        for (int i = 0; i < count; ++i)
            rich->pushBackElement(run("ab"));
        return rich;
    };
    struct Case {
        const char* what;
        RichText* rich;
        int lines;
    };
    // The limit is inclusive: as many runs as the cap are all shown and nothing is logged, while
    // one more leaves a run out and logs one line. A width of 1 is less than a letter, so each run
    // in the last case has to start a row.
    const Case cases[] = {
        {"100,000 bold runs of markup", RichText::createWithXML(markup), 1},
        {"as many runs as the cap, unwrapped", runs(cap, 0), 0},
        {"one run more, unwrapped", runs(cap + 1, 0), 1},
        {"twice the cap, one run a row", runs(2 * cap, 1), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(c.rich, nullptr);
        // The widgets were built with the table above, so the count covers formatText alone and
        // not the reading of the markup.
        test::LogCapture log;
        c.rich->formatText();
        EXPECT_EQ(log.lineCount(), c.lines);
        EXPECT_EQ(c.rich->getProtectedChildren().size(), static_cast<size_t>(cap));
    }
}

TEST_F(RichTextTest, ALongRunWrapsWithinTheRowInEitherMode)
{
    // Each row searches the rest's breaks (or characters) by doubling steps and halves: a few
    // measurements a row, not one for each word of the rest.
    constexpr int words = 1000;
    // Each "ab " advances 30. In a row of 60, "ab ab" takes 54 and a third word would reach 84, so
    // the run has to break hundreds of times.
    std::string text;
    for (int i = 0; i < words; ++i)
        text += "ab ";
    for (int mode : {RichText::WRAP_BY_WORD, RichText::WRAP_BY_CHARACTER}) {
        SCOPED_TRACE(mode);
        RichText* rich = wrapping(60, 100, mode);
        rich->pushBackElement(run(text));
        // Letters are counted instead of whole strings because a space may be dropped at a break.
        int letters = 0;
        for (const Placed& piece : layout(rich)) {
            letters += static_cast<int>(std::count(piece.text.begin(), piece.text.end(), 'a')) +
                       static_cast<int>(std::count(piece.text.begin(), piece.text.end(), 'b'));
            // The width is used and not the advance: a space at the end of a row has no box and
            // may reach past the edge.
            EXPECT_LE(piece.x + widthOf(piece.text), 60.0f) << piece.text;
        }
        EXPECT_EQ(letters, 2 * words) << "every letter is on some row";
        // 2000 letters at no more than five to a row need at least 400 pieces, so 100 is a loose
        // lower bound that still shows the run was split.
        EXPECT_GT(rich->getProtectedChildren().size(), 100u);
    }
}

TEST_F(RichTextTest, LaysOutTheArticleFixtureWithinItsWidth)
{
    RichText* rich = RichText::createWithXML(readFixture("article.xml"));
    ASSERT_NE(rich, nullptr);
    // Switches to the wrapped layout, which the width of 300 below needs to take effect.
    rich->ignoreContentAdaptWithSize(false);
    rich->setContentSize(Size(300, 600));
    rich->formatText();
    // Guards the loop below, which would pass without checking anything if the widget were empty.
    ASSERT_GT(rich->getProtectedChildren().size(), 18u);
    for (Node* node : rich->getProtectedChildren()) {
        // A piece may overflow only when it is a single unbreakable word on a row of its own.
        if (node->getPositionX() + node->getContentSize().width > 300) {
            auto* label = dynamic_cast<Label*>(node);
            // Text alone may be too wide here; a sprite or other node past the edge fails the
            // test.
            ASSERT_NE(label, nullptr);
            // An overflowing word must start at the left edge. At any other x it should have moved
            // to the next row first.
            EXPECT_EQ(node->getPositionX(), 0) << label->getString();
        }
    }
}

} // namespace
