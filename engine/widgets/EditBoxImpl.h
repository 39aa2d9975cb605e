// engine::ui::EditBoxImpl: what an edit box asks of its platform. EditBoxImplCommon implements it
// once: it owns the two labels that show the text and the placeholder while the box is idle, keeps
// the settings, converts font sizes, tracks the box's screen rectangle and reports editing to the
// box's delegate; a platform fills in the platform hooks. Texts are UTF-8. Main thread only.
#pragma once

#include <string>

#include "foundation/base/Types.h"
#include "foundation/math/Geometry.h"
#include "foundation/math/Mat4.h"
#include "widgets/EditBox.h"

namespace engine {

class Label;
class Renderer;

namespace ui {

class EditBoxImpl {
public:
    virtual ~EditBoxImpl() = default;

    virtual bool initWithSize(const Size& size) = 0;
    virtual void setFont(const char* fontName, int fontSize) = 0;
    virtual void setFontColor(const Color4B& color) = 0;
    virtual void setPlaceholderFont(const char* fontName, int fontSize) = 0;
    virtual void setPlaceholderFontColor(const Color4B& color) = 0;
    virtual void setInputMode(EditBox::InputMode inputMode) = 0;
    virtual void setInputFlag(EditBox::InputFlag inputFlag) = 0;
    virtual void setMaxLength(int maxLength) = 0;
    virtual int getMaxLength() = 0;
    virtual void setReturnType(EditBox::KeyboardReturnType returnType) = 0;
    virtual bool isEditing() = 0;
    virtual void setText(const char* text) = 0;
    virtual const char* getText() = 0;
    virtual void setPlaceHolder(const char* text) = 0;
    virtual void doAnimationWhenKeyboardMove(float duration, float distance) = 0;
    virtual void openKeyboard() = 0;
    virtual void closeKeyboard() = 0;
    virtual void setPosition(const Vec2& pos) = 0;
    virtual void setVisible(bool visible) = 0;
    virtual void setContentSize(const Size& size) = 0;
    virtual void setAnchorPoint(const Vec2& anchorPoint) = 0;
    virtual void trackPosition(float dt) = 0;
    virtual void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) = 0;
    virtual void onEnter() = 0;

    void setDelegate(EditBoxDelegate* delegate) { _delegate = delegate; }
    EditBoxDelegate* getDelegate() const { return _delegate; }

protected:
    EditBoxDelegate* _delegate = nullptr; // not owned
};

class EditBoxImplCommon : public EditBoxImpl {
public:
    explicit EditBoxImplCommon(EditBox* editBox);
    ~EditBoxImplCommon() override;

    bool initWithSize(const Size& size) override;
    void setFont(const char* fontName, int fontSize) override;
    void setFontColor(const Color4B& color) override;
    void setPlaceholderFont(const char* fontName, int fontSize) override;
    void setPlaceholderFontColor(const Color4B& color) override;
    void setInputMode(EditBox::InputMode inputMode) override;
    void setInputFlag(EditBox::InputFlag inputFlag) override;
    void setMaxLength(int maxLength) override;
    int getMaxLength() override { return _maxLength; }
    void setReturnType(EditBox::KeyboardReturnType returnType) override;
    void setText(const char* text) override;
    const char* getText() override { return _text.c_str(); }
    void setPlaceHolder(const char* text) override;
    void doAnimationWhenKeyboardMove(float /*duration*/, float /*distance*/) override {}
    void openKeyboard() override;
    void closeKeyboard() override;
    void setPosition(const Vec2& /*pos*/) override {}
    void setVisible(bool visible) override;
    void setContentSize(const Size& size) override;
    void setAnchorPoint(const Vec2& /*anchorPoint*/) override {}
    void trackPosition(float /*dt*/) override {}
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    void onEnter() override;

    // Whether the labels take `text` as the text (a password's idle label shows a bullet for each
    // byte) or as the placeholder; one line when they do not. A text they refuse is not kept:
    // neither from code nor typed, so that the box keeps what it shows.
    bool labelsTake(const std::string& text, bool placeholder) const;

    virtual void refreshInactiveLabels();
    virtual void finishEditing(const std::string& text);

    // ---- [Platform hooks] -----------------------------------------------------------------------
    virtual void createPlatformControl(const Rect& frame) = 0;
    virtual void setPlatformFont(const char* fontName, int fontSize) = 0;
    virtual void setPlatformFontColor(const Color4B& color) = 0;
    virtual void setPlatformPlaceholderFont(const char* fontName, int fontSize) = 0;
    virtual void setPlatformPlaceholderFontColor(const Color4B& color) = 0;
    virtual void setPlatformInputMode(EditBox::InputMode inputMode) = 0;
    virtual void setPlatformInputFlag(EditBox::InputFlag inputFlag) = 0;
    virtual void setPlatformReturnType(EditBox::KeyboardReturnType returnType) = 0;
    virtual void setPlatformText(const char* text) = 0;
    virtual void setPlatformPlaceHolder(const char* text) = 0;
    virtual void setPlatformVisible(bool visible) = 0;
    // The box's rectangle in screen pixels, y down.
    virtual void updatePlatformFrame(const Rect& frame) = 0;
    virtual std::string getPlatformDefaultFontName() = 0;
    virtual void openPlatformKeyboard() = 0;
    virtual void closePlatformKeyboard() = 0;
    virtual void setPlatformMaxLength(int maxLength) = 0;

    // ---- [Events from the platform] -------------------------------------------------------------
    void notifyEditingDidBegin();
    void notifyTextChanged(const std::string& text);
    void notifyEditingDidEnd(const std::string& text);

    EditBox* getEditBox() const { return _editBox; }
    Label* getLabel() const { return _label; }
    Label* getPlaceholderLabel() const { return _labelPlaceHolder; }
    EditBox::InputFlag getInputFlag() const { return _editBoxInputFlag; }
    EditBox::InputMode getInputMode() const { return _editBoxInputMode; }

protected:
    void createInactiveLabels(const Size& size);
    void setInactiveLabelText(const std::string& text);

    EditBox* _editBox;                  // not owned: the owner
    Label* _label = nullptr;            // child of the edit box
    Label* _labelPlaceHolder = nullptr; // child of the edit box
    EditBox::InputMode _editBoxInputMode = EditBox::InputMode::SINGLE_LINE;
    EditBox::InputFlag _editBoxInputFlag = EditBox::InputFlag::INITIAL_CAPS_ALL_CHARACTERS;
    EditBox::KeyboardReturnType _keyboardReturnType = EditBox::KeyboardReturnType::DEFAULT;
    std::string _text;
    std::string _placeHolder;
    int _maxLength = -1;
    Size _contentSize;
};

// Made by the platform layer, bound to `editBox`.
EditBoxImpl* createPlatformEditBoxImpl(EditBox* editBox);

} // namespace ui
} // namespace engine
