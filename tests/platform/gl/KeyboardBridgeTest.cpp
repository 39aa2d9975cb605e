// The keyboard and text-input bridge: SDL text, composition and editing keys reach the attached
// text field through the input-method dispatcher; the keyboard's notifications reach every input
// delegate in design units; composition, caret, sliding and the text views that give up the
// keyboard on a touch.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "LabelGLTest.h"
#include "foundation/events/IMEDelegate.h"
#include "foundation/events/IMEDispatcher.h"
#include "platform/GLView.h"
#include "platform/linux/CCEAGLView.h"
#include "platform/linux/KeyboardBridge.h"
#include "platform/linux/SDLEventPump.h"
#include "scene/TextFieldTTF.h"

namespace {

using engine::IMEKeyboardNotificationInfo;
using engine::KeyboardBridge;
using engine::KeyboardNotification;
using engine::KeyboardViewGeometry;
using engine::Rect;

// Records what the dispatcher sends every delegate, and what reaches it when it is attached.
struct RecordingIME : engine::IMEDelegate {
    std::vector<std::string> notices;
    std::vector<Rect> ends;
    std::string typed;
    int deletes = 0;

    bool canAttachWithIME() override { return true; }
    bool canDetachWithIME() override { return true; }
    void insertText(const char* text, size_t len) override { typed.append(text, len); }
    void deleteBackward() override { ++deletes; }
    void keyboardWillShow(IMEKeyboardNotificationInfo& info) override { note("willShow", info); }
    void keyboardDidShow(IMEKeyboardNotificationInfo& info) override { note("didShow", info); }
    void keyboardWillHide(IMEKeyboardNotificationInfo& info) override { note("willHide", info); }
    void keyboardDidHide(IMEKeyboardNotificationInfo& info) override { note("didHide", info); }

    void note(const char* name, const IMEKeyboardNotificationInfo& info)
    {
        notices.push_back(name);
        ends.push_back(info.end);
    }
};

struct FakeTextView : engine::KeyboardTextInputView {
    FakeTextView(const char* kind, bool responder) : className(kind), firstResponder(responder) {}
    std::string className;
    bool firstResponder;
    int resigned = 0;
    std::string getClassName() const override { return className; }
    bool isFirstResponder() const override { return firstResponder; }
    bool resignFirstResponder() override
    {
        ++resigned;
        firstResponder = false;
        return true;
    }
};

class KeyboardBridgeTest : public test::LabelGLTest {
protected:
    void SetUp() override
    {
        test::LabelGLTest::SetUp();
        bridge()->setView(test::eaglView());
    }
    void TearDown() override
    {
        test::eaglView()->resignFirstResponder();
        engine::SDLEventPump::pumpEvents();
        test::LabelGLTest::TearDown();
    }

    static KeyboardBridge* bridge() { return KeyboardBridge::getInstance(); }

    static void pushComposition(const char* text)
    {
        SDL_Event event;
        std::memset(&event, 0, sizeof(event));
        event.type = SDL_TEXTEDITING;
        event.edit.windowID = test::eaglView()->getWindowID();
        std::strncpy(event.edit.text, text, sizeof(event.edit.text) - 1);
        engine::SDLEventPump::handleEvent(event);
    }
};

TEST_F(KeyboardBridgeTest, TypedTextAndKeysReachTheAttachedField)
{
    engine::TextFieldTTF* field = engine::TextFieldTTF::textFieldWithPlaceHolder("", "DejaVu Sans", 20.0f);
    // Without the keyboard, typing goes nowhere.
    test::injectText("no");
    EXPECT_EQ(field->getString(), "");

    ASSERT_TRUE(field->attachWithIME());
    test::injectText("h\xC3\xA9");
    test::injectText("llo");
    EXPECT_EQ(field->getString(), "h\xC3\xA9llo");
    test::injectKey(SDLK_BACKSPACE);
    EXPECT_EQ(field->getString(), "h\xC3\xA9ll");
    // While an input method composes, its keys are its own; the committed text is typed.
    pushComposition("ka");
    test::injectKey(SDLK_BACKSPACE);
    EXPECT_EQ(field->getString(), "h\xC3\xA9ll");
    test::injectText("\xE3\x81\x8B");
    EXPECT_FALSE(bridge()->hasMarkedText());
    EXPECT_EQ(field->getString(), "h\xC3\xA9ll\xE3\x81\x8B");
    // Return closes the keyboard.
    test::injectKey(SDLK_RETURN);
    EXPECT_FALSE(field->isAttachedWithIME());
    EXPECT_FALSE(test::eaglView()->isFirstResponder());
    test::injectText("x");
    EXPECT_EQ(field->getString(), "h\xC3\xA9ll\xE3\x81\x8B");
}

TEST_F(KeyboardBridgeTest, TheKeyboardShowsAndHidesWithTextInput)
{
    engine::SDLEventPump::pumpEvents();
    ASSERT_FALSE(bridge()->isKeyboardShown());
    RecordingIME ime;
    test::eaglView()->becomeFirstResponder();
    engine::SDLEventPump::pumpEvents();
    EXPECT_TRUE(bridge()->isKeyboardShown());
    ASSERT_NE(bridge()->getKeyboardShowNotification(), nullptr);
    test::eaglView()->resignFirstResponder();
    engine::SDLEventPump::pumpEvents();
    EXPECT_FALSE(bridge()->isKeyboardShown());
    EXPECT_EQ(ime.notices, (std::vector<std::string>{"willShow", "didShow", "willHide", "didHide"}));
    // A desktop keyboard covers nothing.
    ASSERT_FALSE(ime.ends.empty());
    EXPECT_FLOAT_EQ(ime.ends[0].size.height, 0.0f);
    EXPECT_TRUE(bridge()->caretRectForPosition().equals(Rect::ZERO));
}

TEST_F(KeyboardBridgeTest, KeyboardFramesAreConvertedToDesignUnits)
{
    // A 320 x 480 point portrait view at scale 2, design scale 2, viewport y 0.
    KeyboardViewGeometry geometry;
    geometry.viewSize = engine::Size(320, 480);
    geometry.contentScaleFactor = 2.0f;
    geometry.scaleX = 2.0f;
    geometry.scaleY = 2.0f;
    KeyboardNotification notification;
    notification.beginFrame = Rect(0, 480, 320, 216);
    notification.endFrame = Rect(0, 264, 320, 216);
    notification.duration = 0.25;
    Rect begin;
    Rect end;
    KeyboardBridge::convertKeyboardFrames(notification, geometry, begin, end);
    EXPECT_TRUE(end.equals(Rect(0, 0, 320, 216)));
    EXPECT_TRUE(begin.equals(Rect(0, -216, 320, 216)));

    // A viewport starting below the window adds to the keyboard's height.
    geometry.viewPortY = -20.0f;
    KeyboardBridge::convertKeyboardFrames(notification, geometry, begin, end);
    EXPECT_TRUE(end.equals(Rect(0, 0, 320, 226)));

    // Shown: the caret sits above the keyboard; a second will-show replaces the kept one.
    RecordingIME ime;
    geometry.viewPortY = 0.0f;
    notification.name = KeyboardNotification::Name::WILL_SHOW;
    bridge()->onKeyboardNotification(notification, geometry);
    notification.name = KeyboardNotification::Name::DID_SHOW;
    bridge()->onKeyboardNotification(notification, geometry);
    EXPECT_TRUE(bridge()->isKeyboardShown());
    EXPECT_FLOAT_EQ(bridge()->caretRectForPosition().origin.y, 480.0f - (216.0f + 12.0f));
    EXPECT_FLOAT_EQ(bridge()->caretRectForPosition().size.height, 0.0f);
    notification.name = KeyboardNotification::Name::WILL_SHOW;
    notification.duration = 0.5;
    bridge()->onKeyboardNotification(notification, geometry);
    ASSERT_NE(bridge()->getKeyboardShowNotification(), nullptr);
    EXPECT_DOUBLE_EQ(bridge()->getKeyboardShowNotification()->duration, 0.5);
    ASSERT_EQ(ime.ends.size(), 3u);
    EXPECT_TRUE(ime.ends[0].equals(Rect(0, 0, 320, 216)));

    // Another edit box clicked: the kept notification is posted again.
    bridge()->doAnimationWhenAnotherEditBeClicked();
    EXPECT_EQ(ime.notices.back(), "willShow");
    notification.name = KeyboardNotification::Name::DID_HIDE;
    bridge()->onKeyboardNotification(notification, geometry);
    EXPECT_FALSE(bridge()->isKeyboardShown());
}

TEST_F(KeyboardBridgeTest, CompositionIsCommittedOnceAndEmptyTextIsNotTyped)
{
    RecordingIME ime;
    ASSERT_TRUE(ime.attachWithIME());
    bridge()->insertText("");
    bridge()->unmarkText(); // nothing composed: nothing happens
    EXPECT_EQ(ime.typed, "");
    bridge()->setMarkedText("ni");
    bridge()->setMarkedText("nih");
    EXPECT_EQ(ime.typed, "");
    bridge()->unmarkText();
    bridge()->unmarkText();
    EXPECT_EQ(ime.typed, "nih");
    // Typing or deleting drops a composition in progress.
    bridge()->setMarkedText("x");
    bridge()->deleteBackward();
    EXPECT_FALSE(bridge()->hasMarkedText());
    EXPECT_EQ(ime.deletes, 1);
    EXPECT_TRUE(ime.detachWithIME());
}

// Without a geometry of its own a slide takes the attached view's and the GL view's: design
// units scaled by the GL view's vertical scale.
TEST_F(KeyboardBridgeTest, SlidesMeasureTheAttachedViewsWithoutAGeometry)
{
    engine::GLView* glView = engine::Director::getInstance()->getOpenGLView();
    const engine::Size frame = glView->getFrameSize();
    glView->setDesignResolutionSize(frame.width, frame.height / 2, engine::ResolutionPolicy::ExactFit);
    ASSERT_FLOAT_EQ(glView->getScaleY(), 2.0f);
    const float scale = test::eaglView()->getContentScaleFactor();
    const Rect original = bridge()->getOriginalRect();
    bridge()->doAnimationWhenKeyboardMoveWithDuration(0.0f, 30.0f);
    EXPECT_FLOAT_EQ(original.origin.y - bridge()->getViewFrame().origin.y, 60.0f / scale);
    EXPECT_FLOAT_EQ(glView->getViewRaise(), 60.0f);
    bridge()->doAnimationWhenKeyboardMoveWithDuration(0.0f, -30.0f);
    EXPECT_TRUE(bridge()->getViewFrame().equals(original));
}

TEST_F(KeyboardBridgeTest, SlidingAndTextViewsThatGiveUpTheKeyboard)
{
    KeyboardViewGeometry geometry;
    geometry.viewSize = engine::Size(480, 320);
    geometry.scaleY = 2.0f;
    geometry.contentScaleFactor = 1.0f;
    const Rect original = bridge()->getOriginalRect();
    const auto raisedBy = [&] { return original.origin.y - bridge()->getViewFrame().origin.y; };
    engine::GLView* glView = engine::Director::getInstance()->getOpenGLView();
    // A slide of 0.2 s takes 12 frames of 1/60 s: the view and the GL view's raise move on every
    // one of them, upward all the way, and stop on the target. (One frame first, so that the
    // next one's delta is the stepped one.)
    test::stepFrames(1);
    bridge()->doAnimationWhenKeyboardMoveWithDuration(0.2f, 30.0f, geometry);
    EXPECT_FLOAT_EQ(raisedBy(), 0.0f) << "the slide starts where the view is";
    std::vector<float> raises;
    for (int frame = 0; frame < 12; ++frame) {
        test::stepFrames(1);
        raises.push_back(raisedBy());
        EXPECT_FLOAT_EQ(glView->getViewRaise(), raisedBy()) << "frame " << frame;
    }
    for (size_t i = 1; i < raises.size(); ++i)
        EXPECT_GT(raises[i], raises[i - 1]) << "frame " << i;
    EXPECT_GT(raises[5], 10.0f);
    EXPECT_LT(raises[5], 50.0f);
    EXPECT_FLOAT_EQ(raises.back(), 60.0f);
    EXPECT_FALSE(bridge()->isSliding());

    // A slide back starts from the current state: half way, the next one turns round from there.
    bridge()->doAnimationWhenKeyboardMoveWithDuration(0.2f, -20.0f, geometry);
    test::stepFrames(6);
    const float halfWay = raisedBy();
    EXPECT_GT(halfWay, 0.0f);
    EXPECT_LT(halfWay, 60.0f);
    bridge()->doAnimationWhenKeyboardMoveWithDuration(0.2f, 30.0f, geometry);
    test::stepFrames(1);
    EXPECT_GT(raisedBy(), halfWay);
    EXPECT_LT(raisedBy(), 60.0f);
    // A duration of 0 moves at once.
    bridge()->doAnimationWhenKeyboardMoveWithDuration(0.0f, -20.0f, geometry);
    EXPECT_TRUE(bridge()->getViewFrame().equals(original));
    EXPECT_FLOAT_EQ(glView->getViewRaise(), 0.0f);
    EXPECT_FALSE(bridge()->isSliding());
    test::stepFrames(2);
    EXPECT_TRUE(bridge()->getViewFrame().equals(original)) << "the stopped slide stays stopped";

    FakeTextView first("UITextField", false);
    FakeTextView other("UILabel", true);
    FakeTextView second("UITextView", true);
    bridge()->addTextInputView(&first);
    bridge()->addTextInputView(&other);
    bridge()->addTextInputView(&second);
    bridge()->handleTouchesAfterKeyboardShow();
    EXPECT_EQ(first.resigned, 0);
    EXPECT_EQ(other.resigned, 0);
    EXPECT_EQ(second.resigned, 1);
    bridge()->removeTextInputView(&first);
    bridge()->removeTextInputView(&other);
    bridge()->removeTextInputView(&second);

    // The responder flag: the view declines until the engine asks for the keyboard.
    EXPECT_TRUE(bridge()->becomeFirstResponder());
    EXPECT_FALSE(bridge()->isUseUITextField());
    EXPECT_TRUE(bridge()->resignFirstResponder());
    EXPECT_TRUE(bridge()->isUseUITextField());
    EXPECT_FALSE(bridge()->canBecomeFirstResponder());
}

} // namespace
