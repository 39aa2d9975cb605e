// TextFieldTTF: typing and deleting (whole UTF-8 characters), the line feed that closes the
// keyboard, placeholder and password display, the delegate's vetoes, attaching and detaching
// with the input-method dispatcher (and the keyboard shown for it), and the cursor.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "LabelsTestSupport.h"
#include "foundation/events/IMEDispatcher.h"
#include "platform/linux/CCEAGLView.h"
#include "scene/TextFieldTTF.h"

namespace {

using engine::Color4B;
using engine::IMEDispatcher;
using engine::TextFieldDelegate;
using engine::TextFieldTTF;

class TextFieldTest : public labelstest::LabelGLTest {
protected:
    void TearDown() override
    {
        // Whatever a test left attached lets go of the keyboard.
        if (test::eaglView())
            test::eaglView()->resignFirstResponder();
        labelstest::LabelGLTest::TearDown();
    }

    static TextFieldTTF* systemField(const std::string& placeholder = "name")
    {
        return TextFieldTTF::textFieldWithPlaceHolder(placeholder, "DejaVu Sans", 20.0f);
    }

    static TextFieldTTF* ttfField(const std::string& placeholder = "name")
    {
        TextFieldTTF* field =
            TextFieldTTF::textFieldWithPlaceHolder(placeholder, labelstest::ttfPath(), 20.0f);
        EXPECT_EQ(field->getLabelType(), engine::Label::LabelKind::TTF);
        return field;
    }

    // What the label shows (the field's own getString is the edited text).
    static const std::string& shown(TextFieldTTF* field) { return field->Label::getString(); }
};

struct RecordingDelegate : TextFieldDelegate {
    bool vetoAttach = false;
    bool vetoInsert = false;
    bool vetoDelete = false;
    std::string inserted;
    std::string deleted;

    bool onTextFieldAttachWithIME(TextFieldTTF*) override { return vetoAttach; }
    bool onTextFieldInsertText(TextFieldTTF*, const char* text, size_t len) override
    {
        inserted += std::string(text, len) + "|";
        return vetoInsert;
    }
    bool onTextFieldDeleteBackward(TextFieldTTF*, const char* text, size_t len) override
    {
        deleted += std::string(text, len) + "|";
        return vetoDelete;
    }
};

TEST_F(TextFieldTest, PlaceholderShowsInItsColourWhileEmpty)
{
    TextFieldTTF* field = systemField("your name");
    EXPECT_EQ(field->getString(), "");
    EXPECT_EQ(shown(field), "your name");
    EXPECT_EQ(field->getTextColor(), Color4B(127, 127, 127, 255));

    field->setTextColor(Color4B::RED);
    EXPECT_EQ(field->getTextColor(), Color4B(127, 127, 127, 255)); // still the placeholder's
    field->insertText("Ann", 3);
    EXPECT_EQ(shown(field), "Ann");
    EXPECT_EQ(field->getTextColor(), Color4B::RED);
    EXPECT_EQ(field->getCharCount(), 3);

    field->setColorSpaceHolder(engine::Color3B::BLUE);
    field->setString("");
    EXPECT_EQ(shown(field), "your name");
    EXPECT_EQ(field->getTextColor(), Color4B::BLUE);
}

TEST_F(TextFieldTest, DeletingRemovesWholeCharacters)
{
    TextFieldTTF* field = systemField();
    field->insertText("a\xC3\xA9", 3); // a, e-acute
    EXPECT_EQ(field->getCharCount(), 2);
    field->deleteBackward();
    EXPECT_EQ(field->getString(), "a");
    EXPECT_EQ(field->getCharCount(), 1);
    field->deleteBackward();
    EXPECT_EQ(field->getString(), "");
    EXPECT_EQ(field->getCharCount(), 0);
    EXPECT_EQ(shown(field), "name");
    field->deleteBackward(); // nothing left: nothing happens
    EXPECT_EQ(shown(field), "name");

    // Four-byte characters too.
    field->appendString("x\xF0\x9F\x98\x80");
    EXPECT_EQ(field->getCharCount(), 2);
    field->deleteBackward();
    EXPECT_EQ(field->getString(), "x");
}

TEST_F(TextFieldTest, ALineFeedClosesTheKeyboardAndIsNeverInserted)
{
    TextFieldTTF* field = systemField();
    ASSERT_TRUE(field->attachWithIME());
    EXPECT_TRUE(field->isAttachedWithIME());
    EXPECT_TRUE(test::eaglView()->isFirstResponder());

    field->insertText("ab\ncd", 5);
    EXPECT_EQ(field->getString(), "ab");
    EXPECT_FALSE(field->isAttachedWithIME());
    EXPECT_FALSE(test::eaglView()->isFirstResponder());

    ASSERT_TRUE(field->attachWithIME());
    field->insertText("\n", 1);
    EXPECT_EQ(field->getString(), "ab");
    EXPECT_FALSE(field->isAttachedWithIME());
}

TEST_F(TextFieldTest, TheDispatcherSendsTypingToTheAttachedField)
{
    TextFieldTTF* first = systemField();
    TextFieldTTF* second = systemField();
    IMEDispatcher* dispatcher = IMEDispatcher::sharedDispatcher();
    dispatcher->dispatchInsertText("x", 1); // nobody attached
    EXPECT_EQ(first->getString(), "");

    ASSERT_TRUE(first->attachWithIME());
    dispatcher->dispatchInsertText("hi", 2);
    dispatcher->dispatchDeleteBackward();
    EXPECT_EQ(first->getString(), "h");

    // Attaching another field takes the keyboard from the first.
    ASSERT_TRUE(second->attachWithIME());
    EXPECT_FALSE(first->isAttachedWithIME());
    dispatcher->dispatchInsertText("yo", 2);
    EXPECT_EQ(second->getString(), "yo");
    EXPECT_EQ(first->getString(), "h");

    EXPECT_TRUE(second->detachWithIME());
    EXPECT_FALSE(second->detachWithIME());
    dispatcher->dispatchInsertText("z", 1);
    EXPECT_EQ(second->getString(), "yo");
}

TEST_F(TextFieldTest, PasswordModeMasksEveryCharacter)
{
    TextFieldTTF* field = systemField();
    field->setString("a\xC3\xA9z");
    field->setSecureTextEntry(true);
    EXPECT_EQ(field->getString(), "a\xC3\xA9z");
    EXPECT_EQ(shown(field), "\xE2\x97\x8F\xE2\x97\x8F\xE2\x97\x8F");
    EXPECT_EQ(shown(field).size(), 9u);
    field->setPasswordTextStyle("*");
    EXPECT_EQ(shown(field), "***");
    field->setPasswordTextStyle("");
    EXPECT_EQ(shown(field), "***");
    field->setSecureTextEntry(false);
    EXPECT_EQ(shown(field), "a\xC3\xA9z");
}

// The whole style text shows once per character, as many copies as fit in the masks' bound; a
// style longer than the bound keeps its first characters within it.
TEST_F(TextFieldTest, ThePasswordStyleRepeatsPerCharacterWithinTheBound)
{
    constexpr size_t kBound = TextFieldTTF::PASSWORD_MASKS_MAX_BYTES;
    ASSERT_EQ(kBound, 4096u);
    const std::string threeBytes = "\xE2\x97\x8F";
    const std::string manyThreeBytes = [&] {
        std::string text;
        while (text.size() < kBound + 2)
            text += threeBytes;
        return text;
    }();
    const std::string longInput(3000, 'a');
    struct Case {
        const char* what;
        std::string input, style, kept;
        size_t copies;
    };
    const Case cases[] = {
        {"two marks a character", "abc", "**", "**", 3},
        {"a style of mixed widths", "a\xC3\xA9z", "\xC3\xA9xyz", "\xC3\xA9xyz", 3},
        {"a long input within the bound", std::string(1365, 'a'), threeBytes, threeBytes, 1365},
        {"a long input past the bound", longInput, threeBytes, threeBytes, 1365},
        {"copies stop where the next one would not fit", "abcde", std::string(1000, '#'),
         std::string(1000, '#'), 4},
        {"a style exactly as long as the bound", "abc", std::string(kBound, '#'), std::string(kBound, '#'),
         1},
        {"a longer style ends at a character's start", "ab", manyThreeBytes,
         manyThreeBytes.substr(0, kBound - kBound % 3), 1},
        {"bytes that start no character are cut at the bound", "ab", std::string(1 << 20, '\x80'),
         std::string(kBound, '\x80'), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TextFieldTTF* field = systemField();
        field->setString(c.input);
        field->setSecureTextEntry(true);
        field->setPasswordTextStyle(c.style);
        EXPECT_EQ(field->getPasswordTextStyle(), c.kept);
        std::string expected;
        for (size_t i = 0; i < c.copies; ++i)
            expected += c.kept;
        EXPECT_EQ(shown(field), expected);
        EXPECT_LE(shown(field).size(), kBound);
        EXPECT_EQ(field->getString(), c.input);
    }
}

TEST_F(TextFieldTest, TheDelegateMayVetoEachStep)
{
    TextFieldTTF* field = systemField();
    RecordingDelegate delegate;
    field->setDelegate(&delegate);

    delegate.vetoAttach = true;
    EXPECT_FALSE(field->attachWithIME());
    EXPECT_FALSE(field->isAttachedWithIME());
    delegate.vetoAttach = false;

    field->insertText("ab", 2);
    delegate.vetoInsert = true;
    field->insertText("cd\n", 3);
    EXPECT_EQ(field->getString(), "ab");
    EXPECT_EQ(delegate.inserted, "ab|cd|");

    delegate.vetoDelete = true;
    field->deleteBackward();
    EXPECT_EQ(field->getString(), "ab");
    EXPECT_EQ(delegate.deleted, "b|");
    field->setDelegate(nullptr);
}

TEST_F(TextFieldTest, TheCursorMovesInsertsAndBlinks)
{
    TextFieldTTF* field = ttfField();
    field->setCursorEnabled(true);
    field->setString("HI");
    ASSERT_TRUE(field->attachWithIME());
    // Attached, the cursor sits at the end, drawn over the last letter's pen position.
    EXPECT_EQ(field->getCursorPosition(), 2u);
    EXPECT_EQ(shown(field), "HI\b|");

    field->controlKey(static_cast<engine::EventKeyboard::KeyCode>(26)); // left
    EXPECT_EQ(shown(field), "H\b|I");
    field->insertText("\xC3\xA9", 2);
    EXPECT_EQ(field->getString(), "H\xC3\xA9I");
    EXPECT_EQ(field->getCursorPosition(), 2u);
    field->deleteBackward(); // the character before the cursor
    EXPECT_EQ(field->getString(), "HI");
    EXPECT_EQ(field->getCursorPosition(), 1u);
    field->controlKey(static_cast<engine::EventKeyboard::KeyCode>(23)); // delete at the cursor
    EXPECT_EQ(field->getString(), "H");
    field->controlKey(static_cast<engine::EventKeyboard::KeyCode>(21)); // home
    EXPECT_EQ(field->getCursorPosition(), 0u);
    field->controlKey(static_cast<engine::EventKeyboard::KeyCode>(24)); // end
    EXPECT_EQ(field->getCursorPosition(), 1u);

    // Visible for a second after moving, then half a second off, half a second on.
    engine::Sprite* cursor = field->getLetter(2);
    ASSERT_NE(cursor, nullptr);
    field->update(0.9f);
    EXPECT_EQ(field->getLetter(2)->getOpacity(), 255);
    field->update(0.2f);
    EXPECT_EQ(field->getLetter(2)->getOpacity(), 0);
    field->update(0.45f);
    EXPECT_EQ(field->getLetter(2)->getOpacity(), 255);
    // The timer turns over once it is past half a second below zero, and starts again at half
    // a second: on for 0.5 s, off for 0.5 s.
    const struct {
        float dt;
        int opacity;
    } blinks[] = {{0.45f, 255}, {0.5f, 0}, {0.1f, 255}, {0.45f, 255}, {0.1f, 0}};
    for (const auto& b : blinks) {
        field->update(b.dt);
        EXPECT_EQ(field->getLetter(2)->getOpacity(), b.opacity) << "after " << b.dt;
    }

    field->controlKey(static_cast<engine::EventKeyboard::KeyCode>(6)); // escape
    EXPECT_FALSE(field->isAttachedWithIME());
    EXPECT_EQ(shown(field), "H");
}

TEST_F(TextFieldTest, InPasswordModeTheCursorFollowsTheMasksOfTheCharactersBeforeIt)
{
    TextFieldTTF* field = ttfField();
    field->setCursorEnabled(true);
    field->setSecureTextEntry(true);
    field->setPasswordTextStyle("*+");
    field->setString("abc");
    ASSERT_TRUE(field->attachWithIME());
    EXPECT_EQ(shown(field), "*+*+*+\b|");
    field->controlKey(static_cast<engine::EventKeyboard::KeyCode>(26)); // left
    EXPECT_EQ(shown(field), "*+*+\b|*+");
    // The blinking letter is the cursor's, past the masks of two characters.
    field->update(1.1f);
    EXPECT_EQ(field->getLetter(5)->getOpacity(), 0);
    EXPECT_EQ(field->getLetter(3)->getOpacity(), 255);
    // With nothing typed the cursor alone blinks.
    field->setString("");
    EXPECT_EQ(shown(field), "\b|");
    field->controlKey(static_cast<engine::EventKeyboard::KeyCode>(24)); // end
    field->update(1.1f);
    ASSERT_NE(field->getLetter(1), nullptr);
    EXPECT_EQ(field->getLetter(1)->getOpacity(), 0);

    // Masks that stop before the input does leave the cursor where it is in the input.
    field->setPasswordTextStyle("*");
    const std::string longInput(1500, 'a');
    field->setString(longInput);
    field->setPasswordTextStyle(TextFieldTTF::PASSWORD_STYLE_TEXT_DEFAULT);
    ASSERT_EQ(field->getCursorPosition(), 1500u);
    field->insertText("b", 1);
    EXPECT_EQ(field->getString(), longInput + "b");
    EXPECT_EQ(field->getCursorPosition(), 1501u);
}

TEST_F(TextFieldTest, TouchingALetterPutsTheCursorThere)
{
    TextFieldTTF* field = ttfField();
    field->setCursorEnabled(true);
    field->setString("HHH");
    ASSERT_TRUE(field->attachWithIME());
    field->setAnchorPoint(engine::Vec2::ZERO);
    field->setPosition(engine::Vec2(100.0f, 100.0f));
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(field);
    director()->pushScene(scene);
    test::stepFrames(1);
    // The second H's quad spans x 115-127 and y 103-119 of the window.
    field->setCursorFromPoint(engine::Vec2(120.0f, 110.0f), scene->getDefaultCamera());
    EXPECT_EQ(field->getCursorPosition(), 1u);
    EXPECT_EQ(shown(field), "H\b|HH");
    // Beside the letters but inside the field: the end.
    field->setCursorFromPoint(engine::Vec2(100.5f, 101.0f), scene->getDefaultCamera());
    EXPECT_EQ(field->getCursorPosition(), 3u);
    director()->popScene();
    test::stepFrames(1);
}

} // namespace
