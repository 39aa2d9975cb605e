// The text field fed through the platform keyboard: SDL text and keys pushed into the event pump
// reach the attached field through the keyboard bridge and the input-method dispatcher. The
// limit counts UTF-8 characters and never splits one, nor loses what was typed before a zero byte
// or a malformed byte; password masks respect the limit; the keyboard's doings arrive as events
// once per frame in their fixed order; touches open and close the keyboard, inside a touch area
// of its own; fonts, placeholder and clones.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LeafWidgetTestSupport.h"
#include "WidgetTestSupport.h"
#include "foundation/events/IMEDispatcher.h"
#include "platform/linux/CCEAGLView.h"
#include "platform/linux/KeyboardBridge.h"
#include "platform/linux/SDLEventPump.h"
#include "scene/Label.h"
#include "widgets/TextField.h"

namespace {

using engine::Color4B;
using engine::EventTouch;
using engine::Size;
using engine::Vec2;
using engine::ui::TextField;
using engine::ui::UICCTextField;

using Events = std::vector<int>;

const char* const kMask = engine::TextFieldTTF::PASSWORD_STYLE_TEXT_DEFAULT;

std::string repeat(const std::string& piece, int times)
{
    std::string all;
    for (int i = 0; i < times; ++i)
        all += piece;
    return all;
}

class TextFieldTest : public leaftest::LeafTouchTest {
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

    // A running field of 200 x 50 centred at (240, 160) that writes down its events.
    TextField* makeField()
    {
        TextField* field = TextField::create("type here", "DejaVu Sans", 20);
        field->ignoreContentAdaptWithSize(false);
        field->setContentSize(Size(200, 50));
        field->setPosition(Vec2(240, 160));
        field->addEventListener(
            [this](engine::Ref*, TextField::EventType e) { events.push_back(static_cast<int>(e)); });
        scene->addChild(field);
        test::stepFrames(1);
        return field;
    }

    // Opens the keyboard with a touch on the field and forgets the attach event.
    void attach(TextField* field)
    {
        tap(field->getPosition());
        test::stepFrames(1);
        ASSERT_EQ(events, Events{0});
        events.clear();
    }

    void tap(Vec2 point)
    {
        touch(EventTouch::EventCode::BEGAN, point);
        touch(EventTouch::EventCode::ENDED, point);
    }

    static UICCTextField* rendererOf(TextField* field)
    {
        return static_cast<UICCTextField*>(field->getVirtualRenderer());
    }
    // What the label shows, as opposed to the input text.
    static std::string shown(TextField* field) { return rendererOf(field)->engine::Label::getString(); }

    Events events;
};

// ---- [The limit] --------------------------------------------------------------------------------

TEST_F(TextFieldTest, TheLimitCountsWholeCharactersOfWhatIsTyped)
{
    const std::string cjk = "\xE4\xB8\xAD\xE6\x96\x87\xE5\xAD\x97"; // three characters, nine bytes
    struct Case {
        const char* name;
        int maxLength;
        std::vector<std::string> pieces;
        std::string expected;
        Events events;
    } cases[] = {
        {"cut to the limit", 5, {"abcdefg"}, "abcde", {2}},
        {"full field takes nothing and asks nothing", 5, {"abcde", "fg"}, "abcde", {2}},
        {"multi-byte piece against two left", 4, {"ab", cjk}, "ab\xE4\xB8\xAD\xE6\x96\x87", {2, 2}},
        {"malformed bytes count one each and keep the text before",
         3,
         {"a", "\xFF\xFE\xFD"},
         "a\xFF\xFE",
         {2, 2}},
        {"negative limit counts as 0", -3, {"abc"}, "", {}},
        {"no limit", 0, {"abc", cjk}, "abc" + cjk, {2, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextField* field = makeField();
        if (c.maxLength != 0) {
            field->setMaxLengthEnabled(true);
            field->setMaxLength(c.maxLength);
        }
        attach(field);
        for (const std::string& piece : c.pieces) {
            test::injectText(piece.c_str());
            test::stepFrames(1);
        }
        EXPECT_EQ(field->getString(), c.expected);
        EXPECT_EQ(events, c.events);
        if (c.maxLength < 0) {
            EXPECT_EQ(field->getMaxLength(), 0);
        }
        field->didNotSelectSelf();
        field->removeFromParent();
        events.clear();
    }
}

TEST_F(TextFieldTest, InsertedBytesEndAtAZeroByte)
{
    TextField* field = makeField();
    field->setMaxLengthEnabled(true);
    field->setMaxLength(8);
    attach(field);
    // The count covers bytes after the zero; only the ones before it are there to insert.
    const char piece[] = {'a', 'b', '\0', 'c', 'd', 'e'};
    engine::IMEDispatcher::sharedDispatcher()->dispatchInsertText(piece, sizeof(piece));
    EXPECT_EQ(field->getString(), "ab");
    engine::IMEDispatcher::sharedDispatcher()->dispatchInsertText("xyz", 2);
    EXPECT_EQ(field->getString(), "abxy");
}

TEST_F(TextFieldTest, SetStringAndTheLimitCutAtOnce)
{
    TextField* field = makeField();
    field->setMaxLengthEnabled(true);
    field->setMaxLength(4);
    field->setString("abcdefghij");
    EXPECT_EQ(field->getString(), "abcd");
    field->setMaxLength(2);
    EXPECT_EQ(field->getString(), "ab");
    // A field that follows its text takes the size of what it shows.
    TextField* loose = TextField::create("", "Thonburi", 20);
    loose->setString("abc");
    ASSERT_TRUE(loose->isIgnoreContentAdaptWithSize());
    EXPECT_TRUE(widgettest::sizeIs(loose->getContentSize(), loose->getVirtualRenderer()->getContentSize()));
    EXPECT_GT(loose->getContentSize().width, 0.0f);
    // In normal mode setting the text raises no event.
    test::stepFrames(1);
    EXPECT_TRUE(events.empty());
}

// ---- [Password and placeholder] -----------------------------------------------------------------

TEST_F(TextFieldTest, PasswordMasksRespectTheLimit)
{
    TextField* field = makeField();
    field->setPasswordEnabled(true);
    field->setMaxLengthEnabled(true);
    field->setMaxLength(3);
    field->setString("abcdef");
    EXPECT_EQ(field->getString(), "abc");
    EXPECT_EQ(shown(field), repeat(kMask, 3));
    EXPECT_EQ(field->getStringLength(), 3);
    // A non-empty text set in password mode is offered as typed: one insert event.
    test::stepFrames(1);
    EXPECT_EQ(events, Events{2});

    // Typing into the full field redraws the masks and inserts nothing.
    events.clear();
    attach(field);
    test::injectText("z");
    EXPECT_EQ(field->getString(), "abc");
    EXPECT_EQ(shown(field), repeat(kMask, 3));

    field->setMaxLengthEnabled(false);
    test::injectText("de");
    EXPECT_EQ(shown(field), repeat(kMask, 5));
    test::injectKey(SDLK_BACKSPACE);
    EXPECT_EQ(field->getString(), "abcd");
    EXPECT_EQ(shown(field), repeat(kMask, 4));

    // An empty style changes nothing; another one redraws.
    field->setPasswordStyleText("");
    EXPECT_STREQ(field->getPasswordStyleText(), kMask);
    field->setPasswordStyleText("*");
    EXPECT_EQ(shown(field), "****");
    // The whole style shows once per character...
    field->setPasswordStyleText("+-");
    EXPECT_STREQ(field->getPasswordStyleText(), "+-");
    EXPECT_EQ(shown(field), repeat("+-", 4));
    // ...while whole copies fit in the masks' bound: past it, typing adds no marks.
    const std::string wide(1000, '#');
    field->setPasswordStyleText(wide.c_str());
    EXPECT_EQ(shown(field), repeat(wide, 4));
    test::injectText("e");
    EXPECT_EQ(field->getString(), "abcde");
    EXPECT_EQ(shown(field), repeat(wide, 4));
    test::injectKey(SDLK_BACKSPACE);
    test::injectKey(SDLK_BACKSPACE);
    EXPECT_EQ(shown(field), repeat(wide, 3));
}

TEST_F(TextFieldTest, AnEmptyFieldShowsItsPlaceholderInItsColour)
{
    TextField* field = makeField();
    field->setPlaceHolderColor(engine::Color3B(10, 20, 30));
    field->setTextColor(Color4B(200, 100, 50, 255));
    EXPECT_EQ(field->getString(), "");
    EXPECT_EQ(field->getPlaceHolder(), "type here");
    EXPECT_EQ(field->getStringLength(), 9);
    EXPECT_EQ(field->getTextColor(), Color4B(10, 20, 30, 255));
    EXPECT_EQ(field->getPlaceHolderColor(), Color4B(10, 20, 30, 255));
    field->setString("hi");
    EXPECT_EQ(field->getStringLength(), 2);
    EXPECT_EQ(field->getTextColor(), Color4B(200, 100, 50, 255));
}

// ---- [Events] -----------------------------------------------------------------------------------

TEST_F(TextFieldTest, KeyboardDoingsArriveOncePerFrameInOrder)
{
    TextField* field = makeField();
    std::vector<int> editor;
    field->addCCSEventListener([&editor](engine::Ref*, int e) { editor.push_back(e); });
    attach(field);

    // Three pieces in one frame: one insert event, on the next frame, never inside the call.
    test::injectText("a");
    test::injectText("b");
    test::injectText("c");
    EXPECT_TRUE(events.empty());
    test::stepFrames(1);
    EXPECT_EQ(events, Events{2});
    test::stepFrames(1);
    EXPECT_EQ(events, Events{2});

    // Backspace deletes; on an empty field it asks nobody.
    events.clear();
    test::injectKey(SDLK_BACKSPACE);
    test::stepFrames(1);
    EXPECT_EQ(events, Events{3});
    field->setString("");
    events.clear();
    test::injectKey(SDLK_BACKSPACE);
    test::stepFrames(1);
    EXPECT_TRUE(events.empty());

    // A lone line feed inserts nothing and closes the keyboard.
    test::injectKey(SDLK_RETURN);
    EXPECT_FALSE(rendererOf(field)->isAttachedWithIME());
    test::stepFrames(1);
    EXPECT_EQ(events, Events{1});
    EXPECT_EQ(field->getString(), "");

    // A detach and an attach in one frame: detach first; delete and insert after them.
    events.clear();
    field->setAttachWithIME(true);
    field->setInsertText(true);
    field->setDetachWithIME(true);
    field->setDeleteBackward(true);
    test::stepFrames(1);
    EXPECT_EQ(events, (Events{1, 0, 3, 2}));
    EXPECT_EQ(editor, (std::vector<int>{0, 2, 3, 1, 1, 0, 3, 2}));
}

TEST_F(TextFieldTest, ACallbackMayTakeTheFieldAwayAndReplaceItself)
{
    // The field is held by the scene alone; the callback of each keyboard doing replaces itself,
    // then takes the field out of the scene. The flag is still cleared, the editor's listener
    // still hears the event, and the callback's own captures outlive its replacement.
    using Raise = void (TextField::*)(bool);
    const struct {
        const char* name;
        Raise raise;
        int event;
    } cases[] = {
        {"attach", &TextField::setAttachWithIME, 0},
        {"detach", &TextField::setDetachWithIME, 1},
        {"insert", &TextField::setInsertText, 2},
        {"delete", &TextField::setDeleteBackward, 3},
    };
    const ssize_t before = scene->getChildrenCount();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TextField* field = makeField();
        ASSERT_EQ(field->getReferenceCount(), 1u);
        std::vector<std::string> heard;
        field->addCCSEventListener(
            [&heard](engine::Ref*, int e) { heard.push_back("editor " + std::to_string(e)); });
        const std::string name = c.name;
        field->addEventListener([field, name, &heard](engine::Ref*, TextField::EventType e) {
            field->addEventListener(nullptr);
            heard.push_back(name + " " + std::to_string(static_cast<int>(e)));
            field->removeFromParent();
        });
        (field->*c.raise)(true);
        test::stepFrames(1);
        const std::string event = std::to_string(c.event);
        EXPECT_EQ(heard, (std::vector<std::string>{name + " " + event, "editor " + event}));
        EXPECT_EQ(scene->getChildrenCount(), before);
        test::stepFrames(1);
    }
}

TEST_F(TextFieldTest, TouchesOpenAndCloseTheKeyboard)
{
    TextField* field = makeField();
    tap(Vec2(240, 160));
    EXPECT_TRUE(rendererOf(field)->isAttachedWithIME());
    EXPECT_TRUE(field->isFocused());
    test::stepFrames(1);
    // A touch that begins elsewhere closes it.
    tap(Vec2(20, 20));
    EXPECT_FALSE(rendererOf(field)->isAttachedWithIME());
    test::stepFrames(1);
    EXPECT_EQ(events, (Events{0, 1}));
    test::injectText("lost");
    EXPECT_EQ(field->getString(), "");
}

TEST_F(TextFieldTest, ATouchAreaKeepsItsPlaceAtTheAnchor)
{
    // 100 x 40 inside 200 x 50, anchor in the middle: local x 50..150, y 5..45; the widget's
    // local origin is at (140, 135).
    TextField* field = makeField();
    field->setTouchSize(Size(100, 40));
    field->setTouchAreaEnabled(true);
    EXPECT_TRUE(widgettest::sizeIs(field->getTouchSize(), Size(100, 40)));
    const struct {
        Vec2 local;
        bool hits;
    } cases[] = {
        {{100, 25}, true},  {{52, 25}, true}, {{48, 25}, false}, {{148, 25}, true},
        {{152, 25}, false}, {{100, 7}, true}, {{100, 3}, false}, {{100, 47}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.local.x << ", " << c.local.y);
        tap(Vec2(140, 135) + c.local);
        EXPECT_EQ(rendererOf(field)->isAttachedWithIME(), c.hits);
    }
}

// ---- [Fonts and clones] -------------------------------------------------------------------------

TEST_F(TextFieldTest, FontNamesThatAreFilesAreFontFiles)
{
    TextField* system = TextField::create("p", "NoSuchFontFile", 30);
    EXPECT_EQ(system->getFontType(), TextField::FontType::SYSTEM);
    EXPECT_EQ(rendererOf(system)->getSystemFontName(), "NoSuchFontFile");
    EXPECT_EQ(system->getFontSize(), 30);
    const std::string ttf = test::fixturesDir() + "/fonts/LabelTest.ttf";
    TextField* file = TextField::create("p", ttf, 24);
    EXPECT_EQ(file->getFontType(), TextField::FontType::TTF);
    EXPECT_EQ(rendererOf(file)->getTTFConfig().fontFilePath, ttf);
    EXPECT_EQ(rendererOf(file)->getTTFConfig().fontSize, 24.0f);
    // The default renderer draws at 20 while the widget's own size starts at 10.
    TextField* plain = TextField::create();
    EXPECT_EQ(plain->getFontSize(), 10);
    EXPECT_EQ(plain->getPlaceHolder(), "input words here");
    EXPECT_EQ(plain->getDescription(), "TextField");
}

TEST_F(TextFieldTest, ClonesKeepTextLimitPasswordAndCallback)
{
    TextField* field = makeField();
    field->setMaxLengthEnabled(true);
    field->setMaxLength(4);
    field->setPasswordEnabled(true);
    field->setPasswordStyleText("#");
    field->setString("secret");
    auto* copy = static_cast<TextField*>(field->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getString(), "secr");
    EXPECT_TRUE(copy->isMaxLengthEnabled());
    EXPECT_EQ(copy->getMaxLength(), 4);
    EXPECT_TRUE(copy->isPasswordEnabled());
    EXPECT_STREQ(copy->getPasswordStyleText(), "#");
    EXPECT_EQ(copy->getPlaceHolder(), "type here");
    scene->addChild(copy);
    events.clear();
    test::stepFrames(1);
    // Both fields had an insert pending; the copy reports through the copied callback.
    EXPECT_EQ(events, (Events{2, 2}));
}

} // namespace
