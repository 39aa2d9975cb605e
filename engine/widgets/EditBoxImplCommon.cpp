// engine::ui::EditBoxImplCommon: idle labels, settings, font sizes, screen rectangle, events.
#include <cstring>
#include <string>

#include "foundation/base/Log.h"
#include "foundation/base/Utils.h"
#include "foundation/math/AffineTransform.h"
#include "scene/Label.h"
#include "widgets/EditBoxImpl.h"
#include "widgets/Helper.h"

namespace engine {
namespace ui {

namespace {

// Shows an edit box's text or placeholder in two child labels while the box is idle, and passes
// settings on to the platform hooks. initWithSize comes first, since it makes the platform control
// and then the labels that the other calls update. Text set from code is checked by labelsTake,
// handed to the platform, stored and shown; typed text comes back through the notify methods,
// which store it before telling the delegate. Opening the keyboard hides the labels, and the end
// of editing brings one of them back and hides the control.
constexpr int kLabelZOrder = 9999;
constexpr float kLabelInset = 5.0f;
const char* const kPasswordBullet = "\xE2\x97\x8F"; // U+25CF

int platformFontSize(Label* label, int size)
{
    // The platform size includes the label's world scale at the moment of the call: size 20 under
    // a scale of 1.5 gives 30. A later change of scale counts only at the next font call.
    const float scale = label ? label->getNodeToWorldAffineTransform().a : 1.0f;
    return utils::clampToInt(static_cast<double>(size) * scale);
}

} // namespace

EditBoxImplCommon::EditBoxImplCommon(EditBox* editBox) : _editBox(editBox) {}

EditBoxImplCommon::~EditBoxImplCommon() = default;

bool EditBoxImplCommon::initWithSize(const Size& size)
{
    // The control must exist before the labels, because createInactiveLabels asks it for the
    // default font name and sends font settings to it. setContentSize comes last because it
    // positions the finished labels.
    createPlatformControl(Rect(0.0f, 0.0f, size.width, size.height));
    createInactiveLabels(size);
    setContentSize(size);
    return true;
}

void EditBoxImplCommon::createInactiveLabels(const Size& size)
{
    const std::string name = getPlatformDefaultFontName();

    _label = Label::create();
    _label->setAnchorPoint(Vec2(0.0f, 0.5f));
    _label->setColor(Color3B::WHITE);
    _label->setVisible(false);
    _editBox->addChild(_label, kLabelZOrder);

    _labelPlaceHolder = Label::create();
    _labelPlaceHolder->setAnchorPoint(Vec2(0.0f, 0.5f));
    _labelPlaceHolder->setColor(Color3B(166, 166, 166));
    _editBox->addChild(_labelPlaceHolder, kLabelZOrder);

    // Two thirds of the height: a box 30 high starts with size 20. Both labels must exist by now,
    // or the font calls would reach the platform alone.
    const int fontSize = utils::clampToInt(size.height * 2.0 / 3.0);
    setFont(name.c_str(), fontSize);
    setPlaceholderFont(name.c_str(), fontSize);
}

// ---- [Settings] ---------------------------------------------------------------------------------

void EditBoxImplCommon::setFont(const char* fontName, int fontSize)
{
    const std::string name = fontName ? fontName : "";
    // The platform gets the scaled size, while the label gets the plain one because its own node
    // transform already scales it. An empty name or a size of 0 or less leaves that label setting
    // as it was.
    setPlatformFont(name.c_str(), platformFontSize(_label, fontSize));
    if (_label) {
        if (!name.empty())
            _label->setSystemFontName(name);
        if (fontSize > 0)
            _label->setSystemFontSize(static_cast<float>(fontSize));
    }
}

void EditBoxImplCommon::setPlaceholderFont(const char* fontName, int fontSize)
{
    const std::string name = fontName ? fontName : "";
    setPlatformPlaceholderFont(name.c_str(), platformFontSize(_labelPlaceHolder, fontSize));
    if (_labelPlaceHolder) {
        if (!name.empty())
            _labelPlaceHolder->setSystemFontName(name);
        if (fontSize > 0)
            _labelPlaceHolder->setSystemFontSize(static_cast<float>(fontSize));
    }
}

void EditBoxImplCommon::setFontColor(const Color4B& color)
{
    setPlatformFontColor(color);
    if (_label)
        _label->setTextColor(color);
}

void EditBoxImplCommon::setPlaceholderFontColor(const Color4B& color)
{
    setPlatformPlaceholderFontColor(color);
    if (_labelPlaceHolder)
        _labelPlaceHolder->setTextColor(color);
}

void EditBoxImplCommon::setInputMode(EditBox::InputMode inputMode)
{
    _editBoxInputMode = inputMode;
    setPlatformInputMode(inputMode);
}

void EditBoxImplCommon::setInputFlag(EditBox::InputFlag inputFlag)
{
    // Kept here as well as in the platform, because labelsTake and setInactiveLabelText choose
    // between plain text and bullets by it.
    _editBoxInputFlag = inputFlag;
    setPlatformInputFlag(inputFlag);
}

void EditBoxImplCommon::setReturnType(EditBox::KeyboardReturnType returnType)
{
    _keyboardReturnType = returnType;
    setPlatformReturnType(returnType);
}

void EditBoxImplCommon::setMaxLength(int maxLength)
{
    _maxLength = maxLength;
    setPlatformMaxLength(maxLength);
}

bool EditBoxImplCommon::labelsTake(const std::string& text, bool placeholder) const
{
    // A bullet takes 3 bytes in UTF-8, so a 4-byte password counts as 12 shown bytes. A text of
    // exactly the maximum is still accepted.
    const size_t bullet = std::strlen(kPasswordBullet);
    const bool bullets = !placeholder && _editBoxInputFlag == EditBox::InputFlag::PASSWORD;
    const size_t shown = bullets ? text.size() * bullet : text.size();
    ENGINE_FAIL_IF(shown > Label::MAX_STRING_BYTES, false,
                   "EditBox: a text shown in %zu bytes is refused (at most %zu)", shown,
                   Label::MAX_STRING_BYTES);
    return true;
}

void EditBoxImplCommon::setText(const char* text)
{
    // A null or refused text returns before anything changes, so the platform, _text and the
    // labels stay in step.
    if (!text || !labelsTake(text, false))
        return;
    setPlatformText(text);
    _text = text;
    refreshInactiveLabels();
}

void EditBoxImplCommon::setPlaceHolder(const char* text)
{
    if (!text || !labelsTake(text, true))
        return;
    _placeHolder = text;
    // The placeholder is turned visible only when there is something to show and no text in its
    // place.
    if (!_placeHolder.empty() && _text.empty() && _labelPlaceHolder)
        _labelPlaceHolder->setVisible(true);
    if (_labelPlaceHolder)
        _labelPlaceHolder->setString(_placeHolder);
    setPlatformPlaceHolder(text);
}

// ---- [Keyboard and placement] -------------------------------------------------------------------

void EditBoxImplCommon::openKeyboard()
{
    if (_label)
        _label->setVisible(false);
    if (_labelPlaceHolder)
        _labelPlaceHolder->setVisible(false);
    openPlatformKeyboard();
}

void EditBoxImplCommon::closeKeyboard()
{
    closePlatformKeyboard();
}

void EditBoxImplCommon::setVisible(bool visible)
{
    setPlatformVisible(visible);
}

void EditBoxImplCommon::setContentSize(const Size& size)
{
    // Kept as the bounds setInactiveLabelText fits the text into. The platform control is not
    // resized here; its rectangle follows in draw.
    _contentSize = size;
    // The labels are anchored at their left edge's middle, so a box 40 high puts them at (5, 20),
    // centred vertically.
    const Vec2 at(kLabelInset, size.height / 2.0f);
    if (_label)
        _label->setPosition(at);
    if (_labelPlaceHolder)
        _labelPlaceHolder->setPosition(at);
}

void EditBoxImplCommon::draw(Renderer* /*renderer*/, const Mat4& /*transform*/, uint32_t flags)
{
    // Flags of 0 mean the transform has not changed, so the screen rectangle is worked out only
    // after a move.
    if (flags != 0)
        updatePlatformFrame(Helper::convertBoundingBoxToScreen(_editBox));
}

void EditBoxImplCommon::onEnter()
{
    // getText is virtual, so a platform's own version supplies the text here. Only the label's
    // string is set; its visibility stays as it was.
    const char* text = getText();
    if (text && *text)
        setInactiveLabelText(text);
}

// ---- [Labels] -----------------------------------------------------------------------------------

void EditBoxImplCommon::refreshInactiveLabels()
{
    // The string is set even when empty, and then exactly one of the two labels is made visible.
    setInactiveLabelText(_text);
    if (_label)
        _label->setVisible(!_text.empty());
    if (_labelPlaceHolder)
        _labelPlaceHolder->setVisible(_text.empty());
}

void EditBoxImplCommon::finishEditing(const std::string& text)
{
    setPlatformVisible(false);
    if (!text.empty()) {
        if (_label)
            _label->setVisible(true);
        if (_labelPlaceHolder)
            _labelPlaceHolder->setVisible(false);
        setInactiveLabelText(text);
    } else {
        if (_label)
            _label->setVisible(false);
        if (_labelPlaceHolder)
            _labelPlaceHolder->setVisible(true);
    }
}

void EditBoxImplCommon::setInactiveLabelText(const std::string& text)
{
    if (!_label)
        return;
    if (_editBoxInputFlag == EditBox::InputFlag::PASSWORD) {
        std::string bullets;
        bullets.reserve(text.size() * 3);
        // One bullet per byte, matching the count in labelsTake: a two-byte character shows as two
        // bullets.
        for (size_t i = 0; i < text.size(); ++i)
            bullets += kPasswordBullet;
        _label->setString(bullets);
    } else {
        _label->setString(text);
    }
    // Measured after the new string is in. A text larger than the box in either direction gets the
    // box's size as its dimensions; one that fits leaves them alone.
    const Size labelSize = _label->getContentSize();
    if (labelSize.width > _contentSize.width || labelSize.height > _contentSize.height)
        _label->setDimensions(_contentSize.width, _contentSize.height);
}

// ---- [Events from the platform] -----------------------------------------------------------------

void EditBoxImplCommon::notifyEditingDidBegin()
{
    // The delegate is read from the box at each event, so a change made there counts at once.
    if (EditBoxDelegate* delegate = _editBox->getDelegate())
        delegate->editBoxEditingDidBegin(_editBox);
}

void EditBoxImplCommon::notifyTextChanged(const std::string& text)
{
    // Stored before the call, so the delegate finds the new text in place. The idle labels wait
    // until editing ends.
    _text = text;
    if (EditBoxDelegate* delegate = _editBox->getDelegate())
        delegate->editBoxTextChanged(_editBox, text);
}

void EditBoxImplCommon::notifyEditingDidEnd(const std::string& text)
{
    _text = text;
    refreshInactiveLabels();
    // A delegate may take the box out of its parent with the last reference to it, and this
    // object with it: the box is held until the editing is finished.
    RefPtr<EditBox> keep = _editBox;
    if (EditBoxDelegate* delegate = _editBox->getDelegate()) {
        delegate->editBoxEditingDidEnd(_editBox);
        // The delegate may have been replaced by the first call.
        if (EditBoxDelegate* now = _editBox->getDelegate())
            now->editBoxReturn(_editBox);
    }
    // Uses the member, not the parameter, so a text the delegate set during the calls above is the
    // one shown.
    finishEditing(_text);
}

} // namespace ui
} // namespace engine
