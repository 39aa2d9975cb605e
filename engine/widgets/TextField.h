// engine::ui::TextField: the widget for typed text. Its one renderer, a UICCTextField, is the
// engine's editable label with a limit on the number of characters, a password display that
// respects the limit, and four one-shot flags recording what the keyboard did; the widget turns
// the flags into events once per frame, opens the keyboard when touched and closes it when a
// touch begins elsewhere. Characters are UTF-8 characters: every byte that is not a continuation
// byte (0x80-0xBF) starts one, as the editable label counts them, so a cut never splits one.
// Main thread only.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "platform/Device.h"
#include "scene/TextFieldTTF.h"
#include "widgets/Widget.h"

namespace engine {
namespace ui {

class UICCTextField : public TextFieldTTF, public TextFieldDelegate {
public:
    // The field, with `placeholder` shown when it is not empty; a font name that is a file is a
    // font file, any other a platform font. Null when it cannot be made.
    static UICCTextField* create(const std::string& placeholder, const std::string& fontName, float fontSize);

    void onEnter() override;
    // Keeps the bytes before the first zero byte (at most `len`); with the limit on, cuts the
    // piece to the characters still allowed.
    void insertText(const char* text, size_t len) override;
    void deleteBackward() override;

    void openIME();
    void closeIME();

    // Plain accessors: what is already entered stays. A negative limit counts as 0.
    void setMaxLengthEnabled(bool enable) { _maxLengthEnabled = enable; }
    bool isMaxLengthEnabled() const { return _maxLengthEnabled; }
    void setMaxLength(int length) { _maxLength = length < 0 ? 0 : length; }
    int getMaxLength() const { return _maxLength; }
    int getCharCount() const { return TextFieldTTF::getCharCount(); }

    void setPasswordEnabled(bool enable) { setSecureTextEntry(enable); }
    bool isPasswordEnabled() const { return isSecureTextEntry(); }
    void setPasswordStyleText(const std::string& styleText) { setPasswordTextStyle(styleText); }
    // Shows one mask per character of `text` (at most the limit while it is on, and within the
    // base field's bound on masks); the input itself stays.
    void setPasswordText(const std::string& text);

    void setAttachWithIME(bool attach) { _attachWithIME = attach; }
    bool getAttachWithIME() const { return _attachWithIME; }
    void setDetachWithIME(bool detach) { _detachWithIME = detach; }
    bool getDetachWithIME() const { return _detachWithIME; }
    void setInsertText(bool insert) { _insertText = insert; }
    bool getInsertText() const { return _insertText; }
    void setDeleteBackward(bool deleteBackward) { _deleteBackward = deleteBackward; }
    bool getDeleteBackward() const { return _deleteBackward; }

    // ---- [Its own delegate] ---------------------------------------------------------------------
    bool onTextFieldAttachWithIME(TextFieldTTF* sender) override;
    bool onTextFieldDetachWithIME(TextFieldTTF* sender) override;
    // True (refused) while the limit is reached; a lone line feed sets no flag.
    bool onTextFieldInsertText(TextFieldTTF* sender, const char* text, size_t nLen) override;
    bool onTextFieldDeleteBackward(TextFieldTTF* sender, const char* delText, size_t nLen) override;

    // The first `count` characters of `text`.
    static std::string firstCharacters(const std::string& text, int count);
    static int countCharacters(const std::string& text);

protected:
    friend struct engine::Creation;
    UICCTextField() = default;
    ~UICCTextField() override = default;

    bool _maxLengthEnabled = false;
    int _maxLength = 0;
    bool _attachWithIME = false;
    bool _detachWithIME = false;
    bool _insertText = false;
    bool _deleteBackward = false;
};

class TextField : public Widget {
public:
    enum class EventType { ATTACH_WITH_IME = 0, DETACH_WITH_IME = 1, INSERT_TEXT = 2, DELETE_BACKWARD = 3 };
    enum class FontType { SYSTEM = 0, TTF = 1 };
    using ccTextFieldCallback = std::function<void(Ref*, EventType)>;

    static TextField* create();
    static TextField* create(const std::string& placeholder, const std::string& fontName, int fontSize);

    void setPlaceHolder(const std::string& value);
    const std::string& getPlaceHolder() const;
    void setPlaceHolderColor(const Color3B& color);
    void setPlaceHolderColor(const Color4B& color);
    const Color4B& getPlaceHolderColor() const;
    void setTextColor(const Color4B& textColor);
    // The colour the label draws with now (the placeholder's while the input is empty).
    const Color4B& getTextColor() const;
    void setFontSize(int size);
    int getFontSize() const { return _fontSize; }
    void setFontName(const std::string& name);
    const std::string& getFontName() const { return _fontName; }
    FontType getFontType() const { return _fontType; }

    // Cut to the limit while it is on; in password mode offered to the field as typed text.
    void setString(const std::string& text);
    const std::string& getString() const;
    // The length of what the label shows (the placeholder, the masks or the text).
    int getStringLength();

    void setMaxLengthEnabled(bool enable);
    bool isMaxLengthEnabled() const;
    // Cuts the text at once.
    void setMaxLength(int length);
    int getMaxLength() const;
    void setPasswordEnabled(bool enable);
    bool isPasswordEnabled() const;
    void setPasswordStyleText(const char* styleText);
    const char* getPasswordStyleText() const;

    void setAttachWithIME(bool attach);
    bool getAttachWithIME() const;
    void setDetachWithIME(bool detach);
    bool getDetachWithIME() const;
    void setInsertText(bool insert);
    bool getInsertText() const;
    void setDeleteBackward(bool deleteBackward);
    bool getDeleteBackward() const;

    void addEventListener(const ccTextFieldCallback& callback) { _eventCallback = callback; }

    void attachWithIME();
    // Lets the keyboard go.
    virtual void didNotSelectSelf();

    // A touch area of its own, kept at the anchor's place inside the widget.
    void setTouchSize(const Size& size);
    Size getTouchSize() const;
    void setTouchAreaEnabled(bool enable) { _useTouchArea = enable; }
    void setTextAreaSize(const Size& size);
    void setTextHorizontalAlignment(TextHAlignment alignment);
    TextHAlignment getTextHorizontalAlignment() const;
    void setTextVerticalAlignment(TextVAlignment alignment);
    TextVAlignment getTextVerticalAlignment() const;

    void setCursorEnabled(bool enabled);
    void setCursorChar(char cursor);
    void setCursorPosition(size_t cursorPosition);
    void setCursorFromPoint(const Vec2& point, const Camera* camera);

    // The label's size without the widget's dimensions.
    virtual Size getAutoRenderSize();

    // ---- [Widget overrides] ---------------------------------------------------------------------
    // Answers "TextField".
    std::string getDescription() const override;
    void onEnter() override;
    // Turns the field's flags into events: detach, attach, delete, insert.
    void update(float dt) override;
    bool init() override;
    bool hitTest(const Vec2& pt, const Camera* camera, Vec3* p) const override;
    // A touch on the field opens the keyboard; one that begins elsewhere closes it.
    bool onTouchBegan(Touch* touch, Event* unusedEvent) override;
    Node* getVirtualRenderer() override;
    Size getVirtualRendererSize() const override;

    static ObjectFactory::TInfo __Type;

protected:
    friend struct engine::Creation;
    TextField();
    ~TextField() override;

    void onSizeChanged() override;
    void initRenderer() override;
    void adaptRenderers() override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;

    void updateSizeFromRenderer();
    void dispatchEvent(EventType event);

    UICCTextField* _textFieldRenderer = nullptr; // a protected child
    float _touchWidth = 0.0f;
    float _touchHeight = 0.0f;
    bool _useTouchArea = false;
    ccTextFieldCallback _eventCallback;
    bool _textFieldRendererAdaptDirty = true;
    std::string _fontName = "Thonburi";
    int _fontSize = 10;
    FontType _fontType = FontType::SYSTEM;
};

} // namespace ui
} // namespace engine
