// The edit box fed through the platform keyboard: SDL touches open it, SDL text, composition and
// keys pushed into the event pump edit it, and the delegate hears began, one change per commit,
// then ended and return back to back. The limit counts UTF-16 units and refuses a whole insertion
// that would pass it, never a deletion; secure entry shows bullets; U+FFFC never leaves the box;
// input modes, flags and return types choose the control and its traits; the keyboard's frame
// moves the view only for the box it covers.
//
// Sections: [Editing round trip] [Maximum length] [What the box shows]
// [Modes, flags and return types] [Settings] [Keyboard avoidance]
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "LeafWidgetTestSupport.h"
#include "WidgetTestSupport.h"
#include "foundation/events/EventCustom.h"
#include "foundation/events/EventListenerCustom.h"
#include "foundation/events/IMEDispatcher.h"
#include "platform/GLView.h"
#include "platform/linux/CCEAGLView.h"
#include "platform/linux/KeyboardBridge.h"
#include "platform/linux/SDLEventPump.h"
#include "scene/Label.h"
#include "widgets/EditBox.h"
#include "widgets/EditBoxImplLinux.h"
#include "widgets/Scale9Sprite.h"

namespace {

using engine::EventTouch;
using engine::Size;
using engine::Vec2;
using engine::ui::EditBox;
using engine::ui::EditBoxImplLinux;
using engine::ui::EditBoxTextControl;
using widgettest::sizeIs;

using Log = std::vector<std::string>;

const std::string kEmoji = "\xF0\x9F\x98\x80";   // U+1F600, two UTF-16 units
const std::string kBullet = "\xE2\x97\x8F";      // U+25CF
const std::string kReplacement = "\xEF\xBF\xBC"; // U+FFFC
const std::string kZhong = "\xE4\xB8\xAD";       // one unit, three bytes

// Writes down what the box tells it, with the box's text at that moment.
class RecordingDelegate : public engine::ui::EditBoxDelegate {
public:
    void editBoxEditingDidBegin(EditBox*) override { log.push_back("began"); }
    void editBoxEditingDidEnd(EditBox* box) override
    {
        auto* impl = static_cast<EditBoxImplLinux*>(box->getImpl());
        // Labels are refreshed before the delegate hears the end, the control hidden after.
        endedWithControlShown = !impl->getControl()->isHidden();
        endedWithLabelShown = impl->getLabel()->isVisible();
        log.push_back(std::string("ended:") + box->getText());
    }
    void editBoxTextChanged(EditBox*, const std::string& text) override { log.push_back("changed:" + text); }
    void editBoxReturn(EditBox*) override { log.push_back("return"); }

    Log log;
    bool endedWithControlShown = false;
    bool endedWithLabelShown = false;
};

class EditBoxTest : public leaftest::LeafTouchTest {
protected:
    void SetUp() override
    {
        leaftest::LeafTouchTest::SetUp();
        engine::KeyboardBridge::getInstance()->setView(test::eaglView());
    }
    void TearDown() override
    {
        test::eaglView()->resignFirstResponder();
        engine::SDLEventPump::pumpEvents();
        leaftest::LeafTouchTest::TearDown();
    }

    // A running box of 200 x 40 centred at (240, 160) that reports to `delegate`.
    EditBox* makeBox(EditBox::InputMode mode = EditBox::InputMode::SINGLE_LINE)
    {
        EditBox* box = EditBox::create(Size(200, 40), leaftest::fixture("nine.png"));
        box->setAnchorPoint(Vec2(0.5f, 0.5f));
        box->setPosition(Vec2(240, 160));
        box->setInputMode(mode);
        box->setDelegate(&delegate);
        scene->addChild(box);
        test::stepFrames(1);
        return box;
    }

    // The column of pixels at x as the next frame draws it, from the bottom row up.
    std::vector<uint8_t> drawnColumn(int x)
    {
        std::vector<uint8_t> column;
        auto* listener = director()->getEventDispatcher()->addCustomEventListener(
            engine::Director::EVENT_AFTER_DRAW,
            [&](engine::EventCustom*) { column = test::readPixels(x, 0, 1, int(test::kGLViewHeight)); });
        test::stepFrames(1);
        director()->getEventDispatcher()->removeEventListener(listener);
        return column;
    }

    // A touch on the box, pumped as SDL mouse events.
    void tapWithMouse(Vec2 glPoint)
    {
        const Size win = director()->getWinSize();
        int windowW = 0;
        int windowH = 0;
        SDL_GetWindowSize(test::eaglView()->getWindow(), &windowW, &windowH);
        const int x = static_cast<int>(glPoint.x / win.width * static_cast<float>(windowW));
        const int y = static_cast<int>((win.height - glPoint.y) / win.height * static_cast<float>(windowH));
        for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event event{};
            event.type = type;
            event.button.windowID = test::eaglView()->getWindowID();
            event.button.button = SDL_BUTTON_LEFT;
            event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            event.button.x = x;
            event.button.y = y;
            SDL_PushEvent(&event);
        }
        engine::SDLEventPump::pumpEvents();
    }

    void open(EditBox* box)
    {
        tapWithMouse(box->getPosition());
        ASSERT_EQ(delegate.log, Log{"began"});
        delegate.log.clear();
    }

    static void pushText(const std::string& text, Uint32 type = SDL_TEXTINPUT)
    {
        SDL_Event event{};
        event.type = type;
        if (type == SDL_TEXTINPUT) {
            event.text.windowID = test::eaglView()->getWindowID();
            std::strncpy(event.text.text, text.c_str(), sizeof(event.text.text) - 1);
        } else {
            event.edit.windowID = test::eaglView()->getWindowID();
            std::strncpy(event.edit.text, text.c_str(), sizeof(event.edit.text) - 1);
        }
        SDL_PushEvent(&event);
        engine::SDLEventPump::pumpEvents();
    }

    static void pushKey(SDL_Keycode key)
    {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.windowID = test::eaglView()->getWindowID();
        event.key.keysym.sym = key;
        SDL_PushEvent(&event);
        engine::SDLEventPump::pumpEvents();
    }

    static EditBoxImplLinux* implOf(EditBox* box) { return static_cast<EditBoxImplLinux*>(box->getImpl()); }
    static EditBoxTextControl* controlOf(EditBox* box) { return implOf(box)->getControl(); }

    RecordingDelegate delegate;
};

// ---- [Editing round trip] -----------------------------------------------------------------------

TEST_F(EditBoxTest, ATouchEditsAndReturnEndsWithTheDelegateHearingEachStepInOrder)
{
    EditBox* box = makeBox();
    box->setPlaceHolder("name");
    EXPECT_TRUE(implOf(box)->getPlaceholderLabel()->isVisible());
    EXPECT_FALSE(SDL_IsTextInputActive());

    open(box);
    EXPECT_TRUE(SDL_IsTextInputActive());
    EXPECT_TRUE(box->getImpl()->isEditing());
    // Editing: the idle labels make way for the control's.
    EXPECT_FALSE(implOf(box)->getPlaceholderLabel()->isVisible());
    EXPECT_TRUE(controlOf(box)->getPlaceholderLabel()->isVisible());
    EXPECT_TRUE(controlOf(box)->getCaretLabel()->isVisible());
    // The control goes and comes back with the box.
    box->setVisible(false);
    EXPECT_TRUE(controlOf(box)->isHidden());
    EXPECT_FALSE(controlOf(box)->getCaretLabel()->isVisible());
    box->setVisible(true);
    EXPECT_FALSE(controlOf(box)->isHidden());
    EXPECT_TRUE(controlOf(box)->getCaretLabel()->isVisible());

    pushText("a");
    pushText("b");
    // A composition reaches the box only once committed, as one change.
    pushText("n", SDL_TEXTEDITING);
    pushText("ni", SDL_TEXTEDITING);
    pushKey(SDLK_BACKSPACE); // the input method's own key while it composes
    EXPECT_EQ(delegate.log, (Log{"changed:a", "changed:ab"}));
    pushText(kZhong);
    pushKey(SDLK_BACKSPACE);
    pushText("c");
    EXPECT_EQ(controlOf(box)->getTextLabel()->getString(), "abc");
    pushKey(SDLK_RETURN);

    EXPECT_EQ(delegate.log, (Log{"changed:a", "changed:ab", "changed:ab" + kZhong, "changed:ab",
                                 "changed:abc", "ended:abc", "return"}));
    EXPECT_TRUE(delegate.endedWithControlShown);
    EXPECT_TRUE(delegate.endedWithLabelShown);
    EXPECT_FALSE(box->getImpl()->isEditing());
    EXPECT_TRUE(controlOf(box)->isHidden());
    EXPECT_FALSE(controlOf(box)->getTextLabel()->isVisible());
    EXPECT_STREQ(box->getText(), "abc");
    EXPECT_EQ(implOf(box)->getLabel()->getString(), "abc");
    EXPECT_TRUE(implOf(box)->getLabel()->isVisible());
    EXPECT_FALSE(implOf(box)->getPlaceholderLabel()->isVisible());
    EXPECT_FALSE(SDL_IsTextInputActive());

    // Typing after the end goes nowhere.
    delegate.log.clear();
    pushText("z");
    EXPECT_TRUE(delegate.log.empty());
    EXPECT_STREQ(box->getText(), "abc");
}

TEST_F(EditBoxTest, ADelegateMayTakeTheBoxAwayWhenEditingEnds)
{
    // Held by the scene alone, the box is taken out by its delegate at the end of editing; the
    // return is still told and the editing finished on the box the end holds.
    struct Removing : RecordingDelegate {
        void editBoxEditingDidEnd(EditBox* box) override
        {
            RecordingDelegate::editBoxEditingDidEnd(box);
            box->removeFromParent();
        }
    } removing;
    EditBox* box = makeBox();
    box->setDelegate(&removing);
    const ssize_t before = scene->getChildrenCount();
    ASSERT_EQ(box->getReferenceCount(), 1u);
    tapWithMouse(box->getPosition());
    pushText("a");
    pushKey(SDLK_RETURN);
    EXPECT_EQ(removing.log, (Log{"began", "changed:a", "ended:a", "return"}));
    EXPECT_EQ(scene->getChildrenCount(), before - 1);
    EXPECT_FALSE(SDL_IsTextInputActive());
}

TEST_F(EditBoxTest, TheReturnKeyEndsSingleLineControlsAndBreaksLinesInMultiLineOnes)
{
    struct Case {
        EditBox::InputMode mode;
        Log expected;
    } cases[] = {
        {EditBox::InputMode::SINGLE_LINE, {"changed:x", "ended:x", "return"}},
        {EditBox::InputMode::EMAIL_ADDRESS, {"changed:x", "ended:x", "return"}},
        {EditBox::InputMode::ANY, {"changed:x", "changed:x\n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        delegate.log.clear();
        EditBox* box = makeBox(c.mode);
        open(box);
        pushText("x");
        pushKey(SDLK_RETURN);
        EXPECT_EQ(delegate.log, c.expected);
        box->removeFromParent();
        test::stepFrames(1);
    }
}

TEST_F(EditBoxTest, EndingWithoutTextShowsThePlaceholderAndLeavingTheSceneEndsEditing)
{
    EditBox* box = makeBox();
    box->setText("old");
    box->setPlaceHolder("hint");
    // A placeholder set while a text is present stays hidden.
    EXPECT_FALSE(implOf(box)->getPlaceholderLabel()->isVisible());
    open(box);
    pushKey(SDLK_BACKSPACE);
    pushKey(SDLK_BACKSPACE);
    pushKey(SDLK_BACKSPACE);
    pushKey(SDLK_BACKSPACE); // nothing left to delete: no change
    EXPECT_EQ(delegate.log, (Log{"changed:ol", "changed:o", "changed:"}));
    delegate.log.clear();

    box->retain();
    box->removeFromParent();
    EXPECT_EQ(delegate.log, (Log{"ended:", "return"}));
    EXPECT_TRUE(implOf(box)->getPlaceholderLabel()->isVisible());
    EXPECT_FALSE(implOf(box)->getLabel()->isVisible());
    EXPECT_FALSE(SDL_IsTextInputActive());
    box->release();
}

TEST_F(EditBoxTest, TouchingAnotherBoxMovesEditingThere)
{
    EditBox* first = makeBox();
    EditBox* second = makeBox();
    second->setPosition(Vec2(240, 60));
    test::stepFrames(1);
    open(first);
    tapWithMouse(second->getPosition());
    EXPECT_EQ(delegate.log, (Log{"ended:", "return", "began"}));
    EXPECT_FALSE(first->getImpl()->isEditing());
    EXPECT_TRUE(second->getImpl()->isEditing());
    delegate.log.clear();
    pushText("q");
    EXPECT_EQ(delegate.log, Log{"changed:q"});
    EXPECT_STREQ(first->getText(), "");
    EXPECT_STREQ(second->getText(), "q");
}

// ---- [Maximum length] ---------------------------------------------------------------------------

TEST_F(EditBoxTest, TheLimitCountsUtf16UnitsAndNeverRefusesADeletion)
{
    struct Case {
        const char* name;
        int maxLength; // -2: never set
        std::string start;
        std::vector<std::string> typed; // "\b" is the backspace key
        std::string expected;
        int changes;
    } cases[] = {
        {"never set: unlimited", -2, "", {"abcdefghij", "klmnop"}, "abcdefghijklmnop", 2},
        {"an emoji is two units: refused whole", 3, "", {"ab", kEmoji, "c"}, "abc", 2},
        {"an emoji fits in two", 4, "", {"ab", kEmoji}, "ab" + kEmoji, 2},
        {"a piece past the limit is refused whole", 4, "", {"ab", "cde"}, "ab", 1},
        {"three bytes count one unit", 2, "", {kZhong, kZhong, "x"}, kZhong + kZhong, 2},
        {"zero refuses input", 0, "", {"a", kZhong}, "", 0},
        {"zero still deletes", 0, "xyz", {"\b", "a", "\b"}, "x", 2},
        {"one cuts a longer text at the next change", 1, "xyz", {"\b"}, "x", 1},
        {"deleting an emoji takes both units", 3, "a" + kEmoji, {"\b", "\b"}, "", 2},
        {"a limit below the text cuts it at the next change", 2, "abcd", {"\b"}, "ab", 1},
        {"negative is no limit", -1, "", {"abcdef"}, "abcdef", 1},
        {"a byte that starts no character is one on its own",
         -2,
         "a\xF8\x80\x80\x80",
         {"\b"},
         "a\xF8\x80\x80",
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditBox* box = makeBox();
        if (c.maxLength != -2)
            box->setMaxLength(c.maxLength);
        else
            EXPECT_EQ(box->getMaxLength(), 0); // stored 0, the implementation's limit is none
        box->setText(c.start.c_str());
        open(box);
        for (const std::string& piece : c.typed) {
            if (piece == "\b")
                pushKey(SDLK_BACKSPACE);
            else
                pushText(piece);
        }
        EXPECT_EQ(box->getText(), c.expected);
        EXPECT_EQ(static_cast<int>(delegate.log.size()), c.changes);
        box->removeFromParent();
        test::stepFrames(1);
        delegate.log.clear();
    }
}

// ---- [What the box shows] -----------------------------------------------------------------------

TEST_F(EditBoxTest, SecureEntryShowsBulletsAndStaysOnWhenOtherFlagsFollow)
{
    EditBox* box = makeBox();
    box->setInputFlag(EditBox::InputFlag::PASSWORD);
    box->setInputFlag(EditBox::InputFlag::SENSITIVE);
    EXPECT_TRUE(controlOf(box)->secureTextEntry);
    EXPECT_TRUE(controlOf(box)->autocorrectionOff);

    // Idle: one bullet per byte of the text, while PASSWORD is the flag last set.
    box->setInputFlag(EditBox::InputFlag::PASSWORD);
    box->setText("ab\xC3\xA9");
    EXPECT_EQ(implOf(box)->getLabel()->getString(), kBullet + kBullet + kBullet + kBullet);

    // Editing: one bullet per character typed.
    open(box);
    pushText("x\xC3\xA9");
    EXPECT_EQ(controlOf(box)->getTextLabel()->getString(), kBullet + kBullet + kBullet + kBullet + kBullet);
    EXPECT_EQ(delegate.log, Log{"changed:ab\xC3\xA9x\xC3\xA9"});
}

TEST_F(EditBoxTest, ObjectReplacementCharactersNeverLeaveTheBox)
{
    EditBox* box = makeBox();
    open(box);
    pushText("a" + kReplacement + "b");
    EXPECT_STREQ(box->getText(), "ab");
    box->setText((kReplacement + "c" + kReplacement).c_str());
    EXPECT_STREQ(box->getText(), "c");
}

TEST_F(EditBoxTest, ATextWiderThanTheBoxWrapsInsideIt)
{
    EditBox* box = makeBox();
    box->setText("a text far too long to fit in a box only two hundred points wide");
    engine::Label* label = implOf(box)->getLabel();
    EXPECT_LE(label->getContentSize().width, 200.0f);
    EXPECT_TRUE(sizeIs(label->getDimensions(), Size(200, 40)));
    // A text that fits keeps its own size.
    EditBox* other = makeBox();
    other->setText("ok");
    EXPECT_TRUE(sizeIs(implOf(other)->getLabel()->getDimensions(), Size(0, 0)));
}

// ---- [Modes, flags and return types] ------------------------------------------------------------

TEST_F(EditBoxTest, InputModesChooseTheControlAndItsKeyboard)
{
    struct Case {
        EditBox::InputMode mode;
        const char* control;
        int keyboard;
    } cases[] = {
        {EditBox::InputMode::ANY, "UITextView", 0},
        {EditBox::InputMode::EMAIL_ADDRESS, "UITextField", 7},
        {EditBox::InputMode::NUMERIC, "UITextField", 8},
        {EditBox::InputMode::PHONE_NUMBER, "UITextField", 5},
        {EditBox::InputMode::URL, "UITextField", 3},
        {EditBox::InputMode::DECIMAL, "UITextField", 8},
        {EditBox::InputMode::SINGLE_LINE, "UITextField", 0},
        {static_cast<EditBox::InputMode>(42), "UITextField", 0},
    };
    EditBox* box = makeBox(EditBox::InputMode::ANY);
    box->setText("kept");
    box->setPlaceHolder("hint");
    box->setFontColor(engine::Color3B(1, 2, 3));
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        box->setInputMode(c.mode);
        EXPECT_EQ(controlOf(box)->getClassName(), c.control);
        EXPECT_EQ(controlOf(box)->keyboardType, c.keyboard);
        // What the control holds survives a change of kind.
        EXPECT_EQ(controlOf(box)->getText(), "kept");
        EXPECT_EQ(controlOf(box)->getPlaceholder(), "hint");
        EXPECT_EQ(controlOf(box)->getTextColor(), engine::Color4B(1, 2, 3, 255));
    }
    EXPECT_EQ(box->getInputMode(), static_cast<EditBox::InputMode>(42));
}

TEST_F(EditBoxTest, FlagsAddTraitsAndReturnTypesPickTheReturnKey)
{
    using Caps = EditBoxTextControl::Capitalization;
    struct FlagCase {
        EditBox::InputFlag flag;
        Caps caps;
    } flags[] = {
        {EditBox::InputFlag::INITIAL_CAPS_WORD, Caps::WORDS},
        {EditBox::InputFlag::INITIAL_CAPS_SENTENCE, Caps::SENTENCES},
        {EditBox::InputFlag::INITIAL_CAPS_ALL_CHARACTERS, Caps::ALL_CHARACTERS},
        {EditBox::InputFlag::LOWERCASE_ALL_CHARACTERS, Caps::ALL_CHARACTERS}, // changes nothing
    };
    EditBox* box = makeBox();
    for (const FlagCase& c : flags) {
        SCOPED_TRACE(static_cast<int>(c.flag));
        box->setInputFlag(c.flag);
        EXPECT_EQ(controlOf(box)->autocapitalization, c.caps);
        EXPECT_FALSE(controlOf(box)->secureTextEntry);
    }

    struct ReturnCase {
        EditBox::KeyboardReturnType type;
        int key;
    } returns[] = {
        {EditBox::KeyboardReturnType::DONE, 9},    {EditBox::KeyboardReturnType::SEND, 7},
        {EditBox::KeyboardReturnType::SEARCH, 6},  {EditBox::KeyboardReturnType::GO, 1},
        {EditBox::KeyboardReturnType::DEFAULT, 0}, {static_cast<EditBox::KeyboardReturnType>(5), 0},
    };
    for (const ReturnCase& c : returns) {
        box->setReturnType(c.type);
        EXPECT_EQ(controlOf(box)->returnKeyType, c.key) << static_cast<int>(c.type);
    }
}

// ---- [Settings] ---------------------------------------------------------------------------------

TEST_F(EditBoxTest, SettingsAreStoredAndNullTextsChangeNothing)
{
    EditBox* box = new EditBox();
    // Before the initialiser: stored only.
    box->setText("early");
    EXPECT_STREQ(box->getText(), "");
    EXPECT_EQ(box->getDescription(), "EditBox");
    delete box;

    box = makeBox();
    box->setText("kept");
    box->setText(nullptr);
    box->setPlaceHolder("hint");
    box->setPlaceHolder(nullptr);
    EXPECT_STREQ(box->getText(), "kept");
    EXPECT_STREQ(box->getPlaceHolder(), "hint");
    EXPECT_EQ(box->getInputMode(), EditBox::InputMode::SINGLE_LINE);
    EXPECT_EQ(box->getFontColor(), engine::Color4B(255, 255, 255, 255));
    EXPECT_EQ(box->getPlaceholderFontColor(), engine::Color4B(166, 166, 166, 255));
    // A new height moves the idle labels to its middle.
    box->setContentSize(Size(200, 64));
    EXPECT_FLOAT_EQ(implOf(box)->getLabel()->getPosition().y, 32);
    EXPECT_FLOAT_EQ(implOf(box)->getPlaceholderLabel()->getPosition().y, 32);

    // A size before any name goes on with the empty name; a null name is stored as size only.
    box->setFontSize(18);
    EXPECT_EQ(controlOf(box)->getFontSize(), 18.0f);
    box->setFont(nullptr, 30);
    EXPECT_EQ(box->getFontSize(), 30);
    EXPECT_EQ(controlOf(box)->getFontSize(), 18.0f);
    box->setPlaceholderFontColor(engine::Color4B(1, 2, 3, 4));
    EXPECT_EQ(implOf(box)->getPlaceholderLabel()->getTextColor(), engine::Color4B(1, 2, 3, 4));

    box->setMaxLength(5);
    EXPECT_EQ(box->getMaxLength(), 5);
    EXPECT_EQ(box->getImpl()->getMaxLength(), 5);
}

TEST_F(EditBoxTest, AMissingBackgroundLeavesABoxThatStillEdits)
{
    EditBox* box = EditBox::create(Size(100, 30), "");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getBackgroundSprite(), nullptr);
    EditBox* fromSprite = EditBox::create(Size(100, 30), static_cast<engine::ui::Scale9Sprite*>(nullptr));
    ASSERT_NE(fromSprite, nullptr);
    box->setPosition(Vec2(240, 160));
    box->setAnchorPoint(Vec2(0.5f, 0.5f));
    box->setDelegate(&delegate);
    scene->addChild(box);
    test::stepFrames(1);
    open(box);
    pushText("ok");
    EXPECT_STREQ(box->getText(), "ok");
}

// ---- [Keyboard avoidance] -----------------------------------------------------------------------

TEST_F(EditBoxTest, AKeyboardWithinFourPointsOfTheBoxRaisesTheViewWhileItEdits)
{
    EditBox* box = makeBox(); // bottom edge at y 140
    struct Case {
        float keyboardTop;
        float adjustment;
    } cases[] = {{135.0f, 0.0f}, {137.0f, 1.0f}, {150.0f, 14.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keyboardTop);
        engine::IMEKeyboardNotificationInfo info;
        info.end = engine::Rect(0, 0, 480, c.keyboardTop);
        engine::IMEDispatcher::sharedDispatcher()->dispatchKeyboardWillShow(info);
        EXPECT_EQ(box->getAdjustHeight(), c.adjustment);
        // Not editing: the view stays where it is.
        EXPECT_EQ(engine::KeyboardBridge::getInstance()->getViewFrame().origin.y,
                  engine::KeyboardBridge::getInstance()->getOriginalRect().origin.y);
    }

    open(box);
    engine::IMEKeyboardNotificationInfo info;
    info.end = engine::Rect(0, 0, 480, 150.0f);
    engine::IMEDispatcher::sharedDispatcher()->dispatchKeyboardWillShow(info);
    auto* bridge = engine::KeyboardBridge::getInstance();
    EXPECT_LT(bridge->getViewFrame().origin.y, bridge->getOriginalRect().origin.y);
    // Hiding lowers it again, editing or not.
    pushKey(SDLK_RETURN);
    engine::IMEDispatcher::sharedDispatcher()->dispatchKeyboardWillHide(info);
    EXPECT_EQ(bridge->getViewFrame().origin.y, bridge->getOriginalRect().origin.y);
}

// A keyboard of a set height that would cover the box raises the GL view: the box is drawn that
// much higher, and a touch where it is now drawn reaches it (one where it was does not).
TEST_F(EditBoxTest, ACoveringKeyboardRaisesWhatIsDrawnAndWhereTouchesLand)
{
    auto* bridge = engine::KeyboardBridge::getInstance();
    struct Case {
        const char* name;
        float keyboardHeight; // view points
        bool tapWhereDrawnNow;
        bool heard;
    } cases[] = {
        {"a tap where the box is drawn now", 150.0f, true, true},
        {"a tap where the box was", 150.0f, false, false},
        {"no keyboard height: nothing moves", 0.0f, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bridge->setKeyboardHeight(c.keyboardHeight);
        EditBox* box = makeBox(); // 140 to 180 high, centred at x 240
        const std::vector<uint8_t> before = drawnColumn(240);
        open(box); // the keyboard shows as the pump sees text input start
        engine::GLView* glView = director()->getOpenGLView();
        // The keyboard's top at 150 reaches 10 above the box's bottom edge, and 4 more of margin.
        const float raise = c.keyboardHeight > 0.0f ? 14.0f * glView->getScaleY() : 0.0f;
        EXPECT_FLOAT_EQ(glView->getViewRaise(), raise);
        EXPECT_FLOAT_EQ(bridge->getOriginalRect().origin.y - bridge->getViewFrame().origin.y,
                        raise / test::eaglView()->getContentScaleFactor());

        // The box's column, drawn again: every row of the box now lies `raise` pixels higher.
        const std::vector<uint8_t> after = drawnColumn(240);
        const int shift = int(raise);
        for (int y = 142; y < 178; ++y) {
            for (int channel = 0; channel < 3; ++channel)
                ASSERT_EQ(after[size_t(y + shift) * 4 + channel], before[size_t(y) * 4 + channel])
                    << "row " << y;
        }

        std::vector<int> began;
        box->addTouchEventListener(
            [&began](engine::Ref*, engine::ui::Widget::TouchEventType type) { began.push_back(int(type)); });
        // Where the box is drawn now, 10 under its top edge (outside it before the raise), or where
        // its bottom edge was (outside it since).
        const float lift = raise / glView->getScaleY();
        tapWithMouse(Vec2(240, c.tapWhereDrawnNow ? 170.0f + lift : 145.0f));
        EXPECT_EQ(!began.empty() && began.front() == int(engine::ui::Widget::TouchEventType::BEGAN), c.heard);

        test::eaglView()->resignFirstResponder();
        engine::SDLEventPump::pumpEvents();
        EXPECT_FLOAT_EQ(glView->getViewRaise(), 0.0f);
        scene->removeChild(box);
        delegate.log.clear();
    }
    bridge->setKeyboardHeight(0.0f);
}

} // namespace
