// engine::ui::EditBox: the text-entry widget over the platform's own text control and keyboard.
// It draws a nine-slice background; while idle two labels inside it show the text (or the
// placeholder); a touch opens the platform control over the box's screen rectangle. The widget
// stores settings, places things and forwards: everything that touches the platform goes
// through its implementation (EditBoxImpl.h). Editing reaches an EditBoxDelegate in the order
// began, changed per change, ended, return. Keyboard notifications ask the platform to raise the
// view out of the keyboard's way. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "foundation/events/IMEDelegate.h"
#include "widgets/Widget.h"

namespace engine {
namespace ui {

class EditBox;
class EditBoxImpl;
class Scale9Sprite;

class EditBoxDelegate {
public:
    virtual ~EditBoxDelegate() = default;
    virtual void editBoxEditingDidBegin(EditBox* /*editBox*/) {}
    virtual void editBoxEditingDidEnd(EditBox* /*editBox*/) {}
    virtual void editBoxTextChanged(EditBox* /*editBox*/, const std::string& /*text*/) {}
    virtual void editBoxReturn(EditBox* editBox) = 0;
};

class EditBox : public Widget, public IMEDelegate {
public:
    enum class KeyboardReturnType { DEFAULT = 0, DONE = 1, SEND = 2, SEARCH = 3, GO = 4 };
    enum class InputMode {
        ANY = 0,
        EMAIL_ADDRESS = 1,
        NUMERIC = 2,
        PHONE_NUMBER = 3,
        URL = 4,
        DECIMAL = 5,
        SINGLE_LINE = 6
    };
    enum class InputFlag {
        PASSWORD = 0,
        SENSITIVE = 1,
        INITIAL_CAPS_WORD = 2,
        INITIAL_CAPS_SENTENCE = 3,
        INITIAL_CAPS_ALL_CHARACTERS = 4,
        LOWERCASE_ALL_CHARACTERS = 5
    };

    // ---- [Creation] -----------------------------------------------------------------------------
    static EditBox* create(const Size& size, const std::string& file,
                           TextureResType texType = TextureResType::LOCAL);
    static EditBox* create(const Size& size, Scale9Sprite* normalSprite);

    EditBox();
    ~EditBox() override;

    // A missing background (no such file, or a null sprite) leaves the box without one.
    bool initWithSizeAndBackgroundSprite(const Size& size, const std::string& file,
                                         TextureResType texType = TextureResType::LOCAL);
    bool initWithSizeAndBackgroundSprite(const Size& size, Scale9Sprite* normalSprite);

    // ---- [Settings] -----------------------------------------------------------------------------
    void setDelegate(EditBoxDelegate* delegate);
    EditBoxDelegate* getDelegate() const { return _delegate; }

    // Null texts change nothing.
    void setText(const char* text);
    // The implementation's text; "" without one.
    const char* getText() const;
    void setPlaceHolder(const char* text);
    const char* getPlaceHolder() const { return _placeHolder.c_str(); }

    // The size is stored always; the font goes on only for a non-null name.
    void setFont(const char* fontName, int fontSize);
    void setFontName(const char* fontName);
    void setFontSize(int fontSize);
    void setFontColor(const Color3B& color);
    void setFontColor(const Color4B& color);
    void setPlaceholderFont(const char* fontName, int fontSize);
    void setPlaceholderFontName(const char* fontName);
    void setPlaceholderFontSize(int fontSize);
    void setPlaceholderFontColor(const Color3B& color);
    void setPlaceholderFontColor(const Color4B& color);

    void setInputMode(InputMode inputMode);
    InputMode getInputMode() const { return _editBoxInputMode; }
    void setInputFlag(InputFlag inputFlag);
    InputFlag getInputFlag() const { return _editBoxInputFlag; }
    // The stored value (0 until set); the limit in force is the implementation's.
    void setMaxLength(int maxLength);
    int getMaxLength() const { return _maxLength; }
    // Passed on only: the box keeps no copy.
    void setReturnType(KeyboardReturnType returnType);

    const std::string& getFontName() const { return _fontName; }
    int getFontSize() const { return _fontSize; }
    const Color4B& getFontColor() const { return _colText; }
    const std::string& getPlaceholderFontName() const { return _placeholderFontName; }
    int getPlaceholderFontSize() const { return _placeholderFontSize; }
    const Color4B& getPlaceholderFontColor() const { return _colPlaceHolder; }
    float getAdjustHeight() const { return _adjustHeight; }

    EditBoxImpl* getImpl() const { return _editBoxImpl.get(); }
    Scale9Sprite* getBackgroundSprite() const { return _backgroundSprite; }

    // ---- [Node overrides] -----------------------------------------------------------------------
    // Answers "EditBox".
    std::string getDescription() const override;
    void setPosition(const Vec2& pos) override;
    void setAnchorPoint(const Vec2& anchorPoint) override;
    void setContentSize(const Size& size) override;
    void setVisible(bool visible) override;
    void onEnter() override;
    void onExit() override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    // A delegate that is the user object stops being the delegate before it is replaced (and
    // possibly freed).
    void setUserObject(Ref* userObject) override;
    using Widget::setPosition;

    // ---- [Keyboard notifications] ---------------------------------------------------------------
    void keyboardWillShow(IMEKeyboardNotificationInfo& info) override;
    void keyboardDidShow(IMEKeyboardNotificationInfo& info) override;
    void keyboardWillHide(IMEKeyboardNotificationInfo& info) override;
    void keyboardDidHide(IMEKeyboardNotificationInfo& info) override;

    // A touch ended on the box opens the keyboard.
    void touchDownAction(Ref* sender, TouchEventType controlEvent);

protected:
    void adaptRenderers() override;
    void updatePosition(float dt);

    std::unique_ptr<EditBoxImpl> _editBoxImpl;
    EditBoxDelegate* _delegate = nullptr; // not owned
    InputMode _editBoxInputMode = InputMode::SINGLE_LINE;
    InputFlag _editBoxInputFlag = InputFlag::INITIAL_CAPS_ALL_CHARACTERS;
    Scale9Sprite* _backgroundSprite = nullptr; // protected child
    std::string _text;
    std::string _placeHolder;
    std::string _fontName;
    std::string _placeholderFontName;
    int _fontSize = -1;
    int _placeholderFontSize = -1;
    Color4B _colText{255, 255, 255, 255};
    Color4B _colPlaceHolder{166, 166, 166, 255};
    int _maxLength = 0;
    float _adjustHeight = 0.0f;

private:
    bool initImplAndBackground(const Size& size, Scale9Sprite* background);
};

} // namespace ui
} // namespace engine
