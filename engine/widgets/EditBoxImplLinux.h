// engine::ui::EditBoxImplLinux: the edit box's platform layer on this machine. Its text control is
// the engine's own: labels inside the box's rectangle draw the text (bullets for secure entry),
// the placeholder and a caret while editing. The control holds the keyboard through the
// input-method dispatcher, so SDL text input runs exactly while it edits; the keyboard bridge
// hands over committed text only (a composition counts once committed) and deletions. A
// single-line control ends editing on the return key; a multi-line one takes it as a new line.
// The maximum length counts UTF-16 units: an insertion that would pass it is refused whole,
// deletions always pass. The keyboard's frame is the bridge's virtual one; raising the view goes
// to the bridge. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "foundation/events/IMEDelegate.h"
#include "platform/linux/KeyboardBridge.h"
#include "widgets/EditBoxImpl.h"

namespace engine {

class Label;

namespace ui {

class EditBoxImplLinux;

// The text control: single-line ("UITextField") or multi-line ("UITextView").
class EditBoxTextControl : public IMEDelegate, public KeyboardTextInputView {
public:
    // The platform's keyboard types, return keys and text traits the control was given.
    enum class Capitalization { NONE = 0, WORDS = 1, SENTENCES = 2, ALL_CHARACTERS = 3 };

    EditBoxTextControl(EditBoxImplLinux* owner, const Rect& frame);
    ~EditBoxTextControl() override;

    // ---- [State] --------------------------------------------------------------------------------
    bool isMultiLine() const { return _multiLine; }
    void setMultiLine(bool multiLine) { _multiLine = multiLine; }
    bool isEditState() const { return _editState; }
    bool isHidden() const { return _hidden; }
    void setHidden(bool hidden);
    const std::string& getText() const { return _text; }
    void setText(const std::string& text);
    const std::string& getPlaceholder() const { return _placeholder; }
    void setPlaceholder(const std::string& text);
    void setFont(const std::string& name, float size);
    const std::string& getFontName() const { return _fontName; }
    float getFontSize() const { return _fontSize; }
    void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const { return _textColor; }
    const Rect& getFrame() const { return _frame; }
    void setFrame(const Rect& frame) { _frame = frame; }

    int keyboardType = 0;
    int returnKeyType = 0;
    bool secureTextEntry = false;
    bool autocorrectionOff = false;
    Capitalization autocapitalization = Capitalization::NONE;

    // ---- [Editing] ------------------------------------------------------------------------------
    // Takes the keyboard: SDL text input starts and the owner hears that editing began.
    void openKeyboard();
    // Gives the keyboard back: editing ends (the owner hears it) and text input stops.
    void closeKeyboard();
    // The owner goes: the keyboard is given back without a word to anyone.
    void abandon();
    // What a caret drawn now would follow: the shown text's label, the caret, the placeholder.
    Label* getTextLabel() const { return _textLabel; }
    Label* getCaretLabel() const { return _caretLabel; }
    Label* getPlaceholderLabel() const { return _placeholderLabel; }

    // ---- [Keyboard] -----------------------------------------------------------------------------
    bool canAttachWithIME() override { return true; }
    bool canDetachWithIME() override { return true; }
    void didAttachWithIME() override;
    void didDetachWithIME() override;
    void insertText(const char* text, size_t len) override;
    void deleteBackward() override;
    const std::string& getContentText() override { return _text; }

    std::string getClassName() const override { return _multiLine ? "UITextView" : "UITextField"; }
    bool isFirstResponder() const override { return _editState; }
    bool resignFirstResponder() override;

private:
    // The change of the last `rangeUnits` UTF-16 units into `replacement`, when the limit allows.
    bool shouldChange(size_t rangeUnits, const std::string& replacement) const;
    void textChanged();
    void refreshLabels();
    Label* makeLabel(int zOrder);

    EditBoxImplLinux* _owner; // not owned
    Rect _frame;
    bool _multiLine = true;
    bool _editState = false;
    bool _hidden = true;
    bool _inView = false;
    std::string _text;
    std::string _placeholder;
    std::string _fontName;
    float _fontSize = 0.0f;
    Color4B _textColor{255, 255, 255, 255};
    Label* _textLabel = nullptr;        // child of the edit box
    Label* _caretLabel = nullptr;       // child of the edit box
    Label* _placeholderLabel = nullptr; // child of the edit box
};

class EditBoxImplLinux : public EditBoxImplCommon {
public:
    explicit EditBoxImplLinux(EditBox* editBox);
    ~EditBoxImplLinux() override;

    bool isEditing() override;
    void doAnimationWhenKeyboardMove(float duration, float distance) override;
    // The control's text without U+FFFC (object replacement characters).
    const char* getText() override;

    void createPlatformControl(const Rect& frame) override;
    void setPlatformFont(const char* fontName, int fontSize) override;
    void setPlatformFontColor(const Color4B& color) override;
    void setPlatformPlaceholderFont(const char* /*fontName*/, int /*fontSize*/) override {}
    void setPlatformPlaceholderFontColor(const Color4B& /*color*/) override {}
    void setPlatformInputMode(EditBox::InputMode inputMode) override;
    void setPlatformInputFlag(EditBox::InputFlag inputFlag) override;
    void setPlatformReturnType(EditBox::KeyboardReturnType returnType) override;
    void setPlatformText(const char* text) override;
    void setPlatformPlaceHolder(const char* text) override;
    void setPlatformVisible(bool visible) override;
    void updatePlatformFrame(const Rect& frame) override;
    std::string getPlatformDefaultFontName() override;
    void openPlatformKeyboard() override;
    void closePlatformKeyboard() override;
    void setPlatformMaxLength(int /*maxLength*/) override {}

    EditBoxTextControl* getControl() const { return _control.get(); }

private:
    std::unique_ptr<EditBoxTextControl> _control;
    std::string _filteredText;
};

} // namespace ui
} // namespace engine
