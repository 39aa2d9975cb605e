// engine::TextFieldTTF: a label that edits its own text through the platform keyboard. As an
// input-method receiver it gets typed text and backspaces while it is attached; it shows a
// placeholder in its own colour while empty, can mask the text with a password character and,
// on TrueType labels, shows a blinking cursor moved by control keys or by touching a letter.
// A delegate may veto attaching, detaching, inserting and deleting, and may take over drawing.
// Main thread only.
//
// Characters are counted as UTF-8 code points: every byte that is not a continuation byte
// (0x80-0xBF) starts one.
#pragma once

#include <cstddef>
#include <string>

#include "foundation/events/IMEDelegate.h"
#include "scene/Label.h"

namespace engine {

class Camera;
class TextFieldTTF;

class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;
    // Each returns true to stop the field's own behaviour (for the visit: not to draw).
    virtual bool onTextFieldAttachWithIME(TextFieldTTF* /*sender*/) { return false; }
    virtual bool onTextFieldDetachWithIME(TextFieldTTF* /*sender*/) { return false; }
    virtual bool onTextFieldInsertText(TextFieldTTF* /*sender*/, const char* /*text*/, size_t /*nLen*/)
    {
        return false;
    }
    virtual bool onTextFieldDeleteBackward(TextFieldTTF* /*sender*/, const char* /*delText*/, size_t /*nLen*/)
    {
        return false;
    }
    virtual bool onTextFieldVisit(TextFieldTTF* /*sender*/, Renderer* /*renderer*/, const Mat4& /*transform*/,
                                  uint32_t /*flags*/)
    {
        return false;
    }
};

class TextFieldTTF : public Label, public IMEDelegate {
public:
    // The password mask of one character: U+25CF.
    static const char* const PASSWORD_STYLE_TEXT_DEFAULT;
    // The masked display holds at most this many bytes: the style text once per character while
    // whole copies fit. A longer style text keeps its first characters within it.
    static constexpr size_t PASSWORD_MASKS_MAX_BYTES = 4096;

    static TextFieldTTF* textFieldWithPlaceHolder(const std::string& placeholder, const Size& dimensions,
                                                  TextHAlignment alignment, const std::string& fontName,
                                                  float fontSize);
    static TextFieldTTF* textFieldWithPlaceHolder(const std::string& placeholder, const std::string& fontName,
                                                  float fontSize);

    bool initWithPlaceHolder(const std::string& placeholder, const Size& dimensions, TextHAlignment alignment,
                             const std::string& fontName, float fontSize);
    // A font name that is a file gives a TrueType label; anything else a system-font label.
    bool initWithPlaceHolder(const std::string& placeholder, const std::string& fontName, float fontSize);

    TextFieldDelegate* getDelegate() const { return _delegate; }
    void setDelegate(TextFieldDelegate* delegate) { _delegate = delegate; }
    int getCharCount() const { return _charCount; }

    // Makes this field the keyboard's receiver (and shows the keyboard) or lets it go.
    bool attachWithIME() override;
    bool detachWithIME() override;

    virtual const Color4B& getColorSpaceHolder() const { return _colorSpaceHolder; }
    virtual void setColorSpaceHolder(const Color3B& color);
    virtual void setColorSpaceHolder(const Color4B& color);
    // The text's colour, shown while there is text.
    void setTextColor(const Color4B& textColor) override;
    virtual void appendString(const std::string& text);
    virtual void setPlaceHolder(const std::string& text);
    virtual const std::string& getPlaceHolder() const { return _placeHolder; }
    virtual void setSecureTextEntry(bool value);
    virtual void setPasswordTextStyle(const std::string& text);
    const std::string& getPasswordTextStyle() const { return _passwordStyleText; }
    virtual bool isSecureTextEntry() const { return _secureTextEntry; }

    // The edited text (not what is shown). A text whose display the label would refuse (over
    // MAX_STRING_BYTES with the cursor; the masks of a password never are) is refused with one
    // line, and the field keeps the text it shows; so are such an insertion and such a placeholder.
    void setString(const std::string& text) override;
    const std::string& getString() const override { return _inputText; }

    // The cursor works on TrueType labels only.
    void setCursorEnabled(bool enabled);
    bool isCursorEnabled() const { return _cursorEnabled; }
    void setCursorPosition(size_t cursorPosition);
    size_t getCursorPosition() const { return _cursorPosition; }
    void setCursorChar(char cursor);
    // Puts the cursor on the letter under a touch seen through `camera`.
    void setCursorFromPoint(const Vec2& point, const Camera* camera);
    bool isAttachedWithIME() const { return _isAttachWithIME; }

    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    void update(float delta) override;

    // ---- [The input method's side] --------------------------------------------------------------
    bool canAttachWithIME() override;
    bool canDetachWithIME() override;
    void didAttachWithIME() override;
    void didDetachWithIME() override;
    void insertText(const char* text, size_t len) override;
    void deleteBackward() override;
    const std::string& getContentText() override { return _inputText; }
    void controlKey(EventKeyboard::KeyCode keyCode) override;

protected:
    TextFieldTTF();
    ~TextFieldTTF() override = default;

    // Whether the label takes a display of `shownBytes` (one line when not); the same for the
    // display of `input` as the edited text.
    bool labelTakes(size_t shownBytes) const;
    bool labelTakesInput(const std::string& input) const;
    // Puts the cursor into the shown text while the field is attached.
    void makeStringSupportCursor(std::string& displayText);
    // The masked display of `charCount` characters (see PASSWORD_MASKS_MAX_BYTES).
    std::string passwordMasks(int charCount) const;
    // Characters of the shown text per character of the input: those of the style text in
    // password mode (at least 1), else 1.
    size_t shownCharsPerChar() const;

    TextFieldDelegate* _delegate = nullptr;
    int _charCount = 0;
    std::string _inputText;
    std::string _placeHolder;
    Color4B _colorSpaceHolder{127, 127, 127, 255};
    Color4B _colorText = Color4B::WHITE;
    bool _secureTextEntry = false;
    std::string _passwordStyleText;
    bool _cursorEnabled = false;
    size_t _cursorPosition = 0;
    char _cursorChar = '|';
    // Where the cursor stands in the shown text (after the masks of the characters before it).
    size_t _cursorShownIndex = 0;
    float _cursorShowingTime = 0.0f;
    bool _isAttachWithIME = false;
};

} // namespace engine
