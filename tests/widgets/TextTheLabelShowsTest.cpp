// A text widget keeps the text its label shows. A label refuses a text of more than
// Label::MAX_STRING_BYTES (it keeps what it showed, with one line); every widget that keeps a copy
// of its text answers what the label shows afterwards: the text it had, from code or typed, as
// text or placeholder, and in its clones. A password field's masks never come near the bound: its
// text is kept whatever its length.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "LeafWidgetTestSupport.h"
#include "TestSupport.h"
#include "WidgetTestSupport.h"
#include "platform/linux/KeyboardBridge.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "scene/Label.h"
#include "widgets/Button.h"
#include "widgets/EditBox.h"
#include "widgets/EditBoxImplLinux.h"
#include "widgets/TabControl.h"
#include "widgets/Text.h"
#include "widgets/TextAtlas.h"
#include "widgets/TextField.h"

namespace {

using engine::Label;
using engine::Size;
using engine::ui::EditBox;
using engine::ui::EditBoxImplLinux;
using engine::ui::TextField;

class TextTheLabelShowsTest : public leaftest::LeafTouchTest {
protected:
    // The labels, atlases and boxes take the program states that every sprite shares, made
    // by the first one and kept for the program's life: made before the suite's first test, so
    // that its reference balance does not count them when it is the program's first to draw.
    static void SetUpTestSuite()
    {
        for (const char* program : {engine::GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP,
                                    engine::GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR,
                                    engine::GLProgram::SHADER_NAME_POSITION_GRAYSCALE})
            engine::GLProgramState::getOrCreateWithGLProgramName(program);
    }

    void SetUp() override
    {
        leaftest::LeafTouchTest::SetUp();
        engine::KeyboardBridge::getInstance()->setView(test::eaglView());
    }
    void TearDown() override
    {
        test::eaglView()->resignFirstResponder();
        leaftest::LeafTouchTest::TearDown();
    }

    template <typename T> T* running(T* widget)
    {
        scene->addChild(widget);
        return widget;
    }

    EditBox* box()
    {
        EditBox* b = running(EditBox::create(Size(200, 40), leaftest::fixture("nine.png")));
        test::stepFrames(1);
        return b;
    }
};

TEST_F(TextTheLabelShowsTest, ATextTheLabelRefusesIsNotKept)
{
    const std::string tooLong(Label::MAX_STRING_BYTES + 1, 'w');
    struct Case {
        const char* what;
        // Sets (or types) a text, and reads the text back, as the widget's user does.
        std::function<void(const std::string&)> set;
        std::function<std::string()> get;
    };
    TextField* field = running(TextField::create("", "DejaVu Sans", 20));
    TextField* typedInto = running(TextField::create("", "DejaVu Sans", 20));
    auto* typedRenderer = static_cast<engine::TextFieldTTF*>(typedInto->getVirtualRenderer());
    TextField* placeheld = running(TextField::create("", "DejaVu Sans", 20));
    auto* bmfont = running(engine::ui::TextBMFont::create());
    auto* atlas = running(engine::ui::TextAtlas::create("", leaftest::fixture("digits.png"), 10, 16, "0"));
    auto* text = running(engine::ui::Text::create("", "DejaVu Sans", 20));
    auto* button = running(engine::ui::Button::create());
    auto* tab = running(engine::ui::TabHeader::create());
    EditBox* edited = box();
    EditBox* typedBox = box();
    EditBox* placeheldBox = box();
    auto* control = static_cast<EditBoxImplLinux*>(typedBox->getImpl())->getControl();
    control->openKeyboard();
    ASSERT_TRUE(control->isEditState());
    const Case cases[] = {
        {"a text field", [&](const std::string& t) { field->setString(t); },
         [&] { return field->getString(); }},
        {"a text field, typed", [&](const std::string& t) { typedRenderer->insertText(t.c_str(), t.size()); },
         [&] { return typedInto->getString(); }},
        {"a text field's placeholder", [&](const std::string& t) { placeheld->setPlaceHolder(t); },
         [&] { return placeheld->getPlaceHolder(); }},
        {"a bitmap-font text", [&](const std::string& t) { bmfont->setString(t); },
         [&] { return bmfont->getString(); }},
        {"an atlas text's clone", [&](const std::string& t) { atlas->setString(t); },
         [&] { return static_cast<engine::ui::TextAtlas*>(atlas->clone())->getString(); }},
        {"a text", [&](const std::string& t) { text->setString(t); }, [&] { return text->getString(); }},
        {"a button's title", [&](const std::string& t) { button->setTitleText(t); },
         [&] { return button->getTitleText(); }},
        {"a tab's title", [&](const std::string& t) { tab->setTitleText(t); },
         [&] { return tab->getTitleText(); }},
        {"an edit box", [&](const std::string& t) { edited->setText(t.c_str()); },
         [&] { return std::string(edited->getText()); }},
        {"an edit box, typed", [&](const std::string& t) { control->insertText(t.c_str(), t.size()); },
         [&] { return std::string(typedBox->getText()); }},
        {"an edit box's placeholder", [&](const std::string& t) { placeheldBox->setPlaceHolder(t.c_str()); },
         [&] { return std::string(placeheldBox->getPlaceHolder()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.set("2048");
        ASSERT_EQ(c.get(), "2048");
        test::LogCapture log;
        c.set(tooLong);
        EXPECT_EQ(log.lineCount(), 1) << "the refusal is said once";
        const std::string kept = c.get();
        EXPECT_TRUE(kept == "2048") << "kept " << kept.size() << " bytes";
    }
    control->closeKeyboard();
}

// The bound is on what the label shows: a password edit box shows a bullet of three bytes for
// each byte, a password field at most PASSWORD_MASKS_MAX_BYTES of masks (which a text over the
// bound keeps).
TEST_F(TextTheLabelShowsTest, TheBoundIsOnWhatShows)
{
    const std::string third(Label::MAX_STRING_BYTES / 3 + 1, 'p');
    EditBox* edited = box();
    edited->setInputFlag(EditBox::InputFlag::PASSWORD);
    edited->setText("2048");
    test::LogCapture boxLog;
    edited->setText(third.c_str());
    EXPECT_EQ(boxLog.lineCount(), 1);
    EXPECT_TRUE(std::string(edited->getText()) == "2048")
        << "its bullets would pass the bound; kept " << std::strlen(edited->getText()) << " bytes";

    TextField* field = running(TextField::create("", "DejaVu Sans", 20));
    field->setPasswordEnabled(true);
    const std::string tooLong(Label::MAX_STRING_BYTES + 1, 'w');
    field->setString(tooLong);
    EXPECT_TRUE(field->getString() == tooLong) << "its masks are shown; kept " << field->getString().size();
}

} // namespace
