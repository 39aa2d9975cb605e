// engine::TextFieldTTF: placeholder and password display, typing and deleting by whole UTF-8
// characters, the cursor (insertion, blinking, control keys, touch), and attaching to the
// input-method dispatcher.
//
// Sections: [UTF-8] [CREATION] [DISPLAY] [CURSOR] [INPUT METHOD]
#include "scene/TextFieldTTF.h"

#include <algorithm>
#include <new>

#include "foundation/base/Log.h"
#include "platform/FileUtils.h"
#include "platform/GLView.h"
#include "scene/Camera.h"
#include "scene/SceneHost.h"

namespace engine {

// Three bytes, but one character to the counting below, since the last two are continuation bytes.
// With this style one mask stands for one input character, so positions in the input and in the
// masks agree.
const char* const TextFieldTTF::PASSWORD_STYLE_TEXT_DEFAULT = "\xE2\x97\x8F";

// ---- [UTF-8] ------------------------------------------------------------------------------------

namespace {

// How long the cursor is shown and then hidden in the steady blink, in the units of the delta
// given to update.
constexpr float kTextFieldCursorShowHide = 0.5f;

bool textFieldIsContinuation(char c)
{
    // Continuation bytes have 10 as their top two bits: 0x97 & 0xC0 is 0x80, so it continues a
    // character, while 0xE2 & 0xC0 is 0xC0, so it starts one.
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Stray continuation bytes add nothing, so a text can have bytes and still count 0 characters.
int textFieldCountChars(const std::string& text)
{
    int count = 0;
    for (char c : text)
        if (!textFieldIsContinuation(c))
            ++count;
    return count;
}

// Byte offset of character `index` (the end of the text when it has fewer characters).
size_t textFieldByteOffset(const std::string& text, size_t index)
{
    size_t chars = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (textFieldIsContinuation(text[i]))
            continue;
        // Compared before counting, so the offset is that of the character's first byte. In the
        // bytes 61 C3 A9 62, index 2 passes 61 and C3, skips A9 and returns offset 3.
        if (chars == index)
            return i;
        ++chars;
    }
    return text.size();
}

void textFieldEraseChar(std::string& text, size_t index)
{
    const size_t begin = textFieldByteOffset(text, index);
    if (begin >= text.size())
        return;
    size_t end = begin + 1;
    // Takes the character's remaining bytes too, so that no half character is left behind. Index 1
    // of 61 C3 A9 62 erases offsets 1 and 2.
    while (end < text.size() && textFieldIsContinuation(text[end]))
        ++end;
    text.erase(begin, end - begin);
}

} // namespace

// ---- [CREATION] ---------------------------------------------------------------------------------

TextFieldTTF::TextFieldTTF() : _passwordStyleText(PASSWORD_STYLE_TEXT_DEFAULT) {}

TextFieldTTF* TextFieldTTF::textFieldWithPlaceHolder(const std::string& placeholder, const Size& dimensions,
                                                     TextHAlignment alignment, const std::string& fontName,
                                                     float fontSize)
{
    auto* field = new (std::nothrow) TextFieldTTF();
    // The && keeps the initialisation from running on a failed allocation.
    field = autoreleaseOrDelete(
        field, field && field->initWithPlaceHolder("", dimensions, alignment, fontName, fontSize));
    // The field was initialised with an empty placeholder. One too long for the label is refused
    // here, and the field is still returned without it.
    if (field && !placeholder.empty())
        field->setPlaceHolder(placeholder);
    return field;
}

TextFieldTTF* TextFieldTTF::textFieldWithPlaceHolder(const std::string& placeholder,
                                                     const std::string& fontName, float fontSize)
{
    auto* field = new (std::nothrow) TextFieldTTF();
    field = autoreleaseOrDelete(field, field && field->initWithPlaceHolder("", fontName, fontSize));
    if (field && !placeholder.empty())
        field->setPlaceHolder(placeholder);
    return field;
}

// Size and alignment are set before the shared initialisation gives the label its first string.
bool TextFieldTTF::initWithPlaceHolder(const std::string& placeholder, const Size& dimensions,
                                       TextHAlignment alignment, const std::string& fontName, float fontSize)
{
    setDimensions(dimensions.width, dimensions.height);
    setAlignment(alignment, TextVAlignment::CENTER);
    return initWithPlaceHolder(placeholder, fontName, fontSize);
}

// Returns true in every case: a refused placeholder leaves `_placeHolder` as it was, and a font
// that cannot be used as TrueType falls back to a system font.
bool TextFieldTTF::initWithPlaceHolder(const std::string& placeholder, const std::string& fontName,
                                       float fontSize)
{
    if (labelTakes(placeholder.size()))
        _placeHolder = placeholder;
    FileUtils* fileUtils = FileUtils::getInstance();
    bool trueType = false;
    if (fileUtils && fileUtils->isFileExist(fontName))
        trueType = setTTFConfig(TTFConfig(fontName, fontSize, GlyphSet::DYNAMIC));
    // Reached both when the name is no existing file and when setTTFConfig reports failure.
    if (!trueType) {
        setSystemFontName(fontName);
        setSystemFontSize(fontSize);
    }
    // The Label versions are called by name because this class's overrides would store the colour
    // as the text's colour and the placeholder as edited text.
    Label::setTextColor(_colorSpaceHolder);
    Label::setString(_placeHolder);
    return true;
}

// ---- [DISPLAY] ----------------------------------------------------------------------------------

bool TextFieldTTF::labelTakes(size_t shownBytes) const
{
    ENGINE_FAIL_IF(shownBytes > MAX_STRING_BYTES, false,
                   "TextFieldTTF: a text shown in %zu bytes is refused (at most %zu)", shownBytes,
                   MAX_STRING_BYTES);
    return true;
}

bool TextFieldTTF::labelTakesInput(const std::string& input) const
{
    // What counts is the size of the display, not of the input: three characters under the default
    // password style take 9 bytes, or 11 with the cursor shown.
    size_t shown = _secureTextEntry ? passwordMasks(textFieldCountChars(input)).size() : input.size();
    if (_cursorEnabled && _isAttachWithIME)
        shown += 2; // the backspace and the cursor's character
    return labelTakes(shown);
}

// The edit, cursor and attach methods finish by calling this to rebuild the display, often with
// `_inputText` itself, for which the assignment below changes nothing.
void TextFieldTTF::setString(const std::string& text)
{
    // What the label would refuse to show is not kept either: the field keeps its text.
    if (!text.empty() && !labelTakesInput(text))
        return;
    std::string displayText;
    int charCount = 0;
    if (!text.empty()) {
        _inputText = text;
        charCount = textFieldCountChars(_inputText);
        if (_secureTextEntry) {
            displayText = passwordMasks(charCount);
        } else {
            displayText = _inputText;
        }
    } else {
        _inputText.clear();
    }

    // `_charCount` still holds the count from before, unless an editing method has already updated
    // it to keep its own cursor position. Typing one character into the middle of two sets the
    // count to 3 and the cursor to 2 first; the counts then agree and the cursor stays at 2
    // instead of jumping to 3.
    if (_cursorEnabled) {
        // A change from outside puts the cursor at the end.
        if (charCount != _charCount)
            _cursorPosition = static_cast<size_t>(charCount);
        // The letter sprites are rebuilt for the new text.
        Label::removeAllChildrenWithCleanup(false);
    }

    // An attached field with a cursor shows the cursor even when its text is empty; otherwise an
    // empty field shows the placeholder.
    if (!_inputText.empty() || (_cursorEnabled && _isAttachWithIME)) {
        makeStringSupportCursor(displayText);
        Label::setTextColor(_colorText);
        Label::setString(displayText);
    } else {
        Label::setTextColor(_colorSpaceHolder);
        Label::setString(_placeHolder);
    }
    // Stored last, because the cursor check above compares the new count with the old one.
    _charCount = charCount;
}

void TextFieldTTF::setTextColor(const Color4B& textColor)
{
    _colorText = textColor;
    // While the field is empty the colour is only remembered; setString applies it once there is
    // text.
    if (!_inputText.empty())
        Label::setTextColor(_colorText);
}

void TextFieldTTF::setColorSpaceHolder(const Color3B& color)
{
    setColorSpaceHolder(Color4B(color));
}

void TextFieldTTF::setColorSpaceHolder(const Color4B& color)
{
    _colorSpaceHolder = color;
    if (_inputText.empty())
        Label::setTextColor(_colorSpaceHolder);
}

void TextFieldTTF::setPlaceHolder(const std::string& text)
{
    if (!labelTakes(text.size()))
        return;
    _placeHolder = text;
    // While text or the cursor is shown the new placeholder is only stored, and setString shows it
    // when the field next falls back to it.
    if (_inputText.empty() && !(_cursorEnabled && _isAttachWithIME)) {
        Label::setTextColor(_colorSpaceHolder);
        Label::setString(_placeHolder);
    }
}

void TextFieldTTF::setSecureTextEntry(bool value)
{
    if (_secureTextEntry != value) {
        _secureTextEntry = value;
        // Setting the same text again rebuilds the display from `_inputText`, which holds the real
        // characters in either mode.
        setString(_inputText);
    }
}

void TextFieldTTF::setPasswordTextStyle(const std::string& text)
{
    // A style text of any length once per character of an input of any length would have no
    // bound: the masks stop where the next copy would not fit, and a style longer than the bound
    // ends before it, at a character's start (bytes that start none are cut at the bound).
    size_t end = text.size();
    if (end > PASSWORD_MASKS_MAX_BYTES) {
        end = PASSWORD_MASKS_MAX_BYTES;
        // `text[end]` is the first byte left out; if it continues a character, that character
        // straddles the bound. With 1366 three-byte characters (4098 bytes), byte 4096 is a
        // continuation, so the end moves to 4095 and 1365 whole characters stay.
        while (end > 0 && textFieldIsContinuation(text[end]))
            --end;
        if (end == 0)
            end = PASSWORD_MASKS_MAX_BYTES;
    }
    const std::string mask = text.substr(0, end);
    // An empty style is ignored, which keeps `_passwordStyleText` non-empty: passwordMasks divides
    // by its size.
    if (mask.empty() || mask == _passwordStyleText)
        return;
    _passwordStyleText = mask;
    setString(_inputText);
}

std::string TextFieldTTF::passwordMasks(int charCount) const
{
    // At least 1, as a style is never longer than the bound. The 3-byte default gives 4096 / 3 =
    // 1365, so an input of 2000 characters shows 1365 masks.
    const size_t fitting = PASSWORD_MASKS_MAX_BYTES / _passwordStyleText.size();
    const size_t copies = std::min(static_cast<size_t>(std::max(charCount, 0)), fitting);
    std::string masks;
    masks.reserve(copies * _passwordStyleText.size());
    for (size_t i = 0; i < copies; ++i)
        masks += _passwordStyleText;
    return masks;
}

// Behaves like typing: the text goes in at the cursor when that is enabled, the delegate may veto
// it, and a line feed ends the text and detaches the field.
void TextFieldTTF::appendString(const std::string& text)
{
    insertText(text.c_str(), text.length());
}

void TextFieldTTF::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags)
{
    if (_delegate && _delegate->onTextFieldVisit(this, renderer, parentTransform, parentFlags))
        return;
    Label::visit(renderer, parentTransform, parentFlags);
}

// ---- [CURSOR] -----------------------------------------------------------------------------------

void TextFieldTTF::makeStringSupportCursor(std::string& displayText)
{
    if (!_cursorEnabled || !_isAttachWithIME)
        return;
    // The backspace makes the cursor glyph share the pen position of the letter before it.
    const std::string cursor{'\b', _cursorChar};
    // The shown text is then the backspace at index 0 and the cursor's character at index 1, the
    // same layout as in a longer text.
    if (displayText.empty()) {
        displayText = cursor;
        _cursorShownIndex = 0;
        return;
    }
    const auto length = static_cast<size_t>(textFieldCountChars(displayText));
    // With a style of two characters, input position 3 stands after six shown characters, so the
    // cursor goes to shown index 6.
    if (_secureTextEntry) {
        // The masks may stop before the input does: the cursor stays where it is in the input.
        _cursorShownIndex = std::min(_cursorPosition * shownCharsPerChar(), length);
    } else {
        if (_cursorPosition > length)
            _cursorPosition = length;
        _cursorShownIndex = _cursorPosition;
    }
    // For "abc" with the cursor at 1, the backspace becomes shown character 1 and the cursor's
    // character shown character 2; update relies on this order.
    displayText.insert(textFieldByteOffset(displayText, _cursorShownIndex), cursor);
}

size_t TextFieldTTF::shownCharsPerChar() const
{
    if (!_secureTextEntry)
        return 1;
    // A style made only of continuation bytes counts 0 characters; the floor of 1 keeps the
    // division in setCursorFromPoint valid.
    return static_cast<size_t>(std::max(textFieldCountChars(_passwordStyleText), 1));
}

void TextFieldTTF::setCursorEnabled(bool enabled)
{
    // On a label that is not TrueType the call changes nothing.
    if (_currentLabelType != LabelKind::TTF || _cursorEnabled == enabled)
        return;
    _cursorEnabled = enabled;
    if (_cursorEnabled) {
        _cursorPosition = static_cast<size_t>(_charCount);
        scheduleUpdate();
    } else {
        _cursorPosition = 0;
        unscheduleUpdate();
    }
}

void TextFieldTTF::setCursorPosition(size_t cursorPosition)
{
    // A position past the end is ignored, not clamped, so code that adds text must raise
    // `_charCount` first. The position equal to the count is valid and stands after the last
    // character. The display is not rebuilt here; callers do that with setString.
    if (_cursorEnabled && cursorPosition <= static_cast<size_t>(_charCount)) {
        _cursorPosition = cursorPosition;
        _cursorShowingTime = 1.0f;
    }
}

void TextFieldTTF::setCursorChar(char cursor)
{
    if (_cursorChar != cursor) {
        _cursorChar = cursor;
        setString(_inputText);
    }
}

void TextFieldTTF::setCursorFromPoint(const Vec2& point, const Camera* camera)
{
    if (!_cursorEnabled)
        return;
    // Laid out without the cursor, so that the letters are the text's own.
    const bool wasAttached = _isAttachWithIME;
    // Only the flag is lowered, so neither the delegate nor the keyboard is involved. With no
    // input the placeholder is laid out instead, and setCursorPosition then drops any position
    // above 0.
    _isAttachWithIME = false;
    setString(_inputText);
    _isAttachWithIME = wasAttached;

    Rect rect;
    rect.size = getContentSize();
    if (isScreenPointInRect(point, camera, getWorldToNodeTransform(), rect, nullptr)) {
        int letterPosition = 0;
        for (; letterPosition < _lengthOfString; ++letterPosition) {
            if (static_cast<size_t>(letterPosition) >= _lettersInfo.size() ||
                !_lettersInfo[static_cast<size_t>(letterPosition)].valid)
                continue;
            Sprite* letter = getLetter(letterPosition);
            if (!letter)
                continue;
            rect.size = letter->getContentSize();
            if (isScreenPointInRect(point, camera, letter->getWorldToNodeTransform(), rect, nullptr)) {
                // Several shown characters can belong to one input character: with a two-character
                // style, letters 6 and 7 both give position 3.
                setCursorPosition(static_cast<size_t>(letterPosition) / shownCharsPerChar());
                break;
            }
        }
        // The loop ran out, so the touch was inside the field but on no letter, and the cursor
        // goes to the end. The password case uses the input's count because the number of masks
        // can differ from it.
        if (letterPosition == _lengthOfString)
            setCursorPosition(_secureTextEntry ? static_cast<size_t>(_charCount)
                                               : static_cast<size_t>(letterPosition));
    }
    // The attach flag is back by now, so this puts the cursor into the display again at its new
    // position.
    setString(_inputText);
}

void TextFieldTTF::update(float delta)
{
    if (!_cursorEnabled || !_isAttachWithIME)
        return;
    // The cursor is visible while this time is not negative. After a move it starts at 1.0, giving
    // a longer first showing; once below -0.5 it returns to 0.5, so showing and hiding then last
    // equally long.
    _cursorShowingTime -= delta;
    if (_cursorShowingTime < -kTextFieldCursorShowHide)
        _cursorShowingTime = kTextFieldCursorShowHide;
    // The + 1 steps over the backspace that stands before the cursor's character.
    if (Sprite* cursor = getLetter(static_cast<int>(_cursorShownIndex) + 1)) {
        cursor->setOpacity(_cursorShowingTime >= 0.0f ? 255 : 0);
        cursor->setDirty(true);
    }
}

// ---- [INPUT METHOD] -----------------------------------------------------------------------------

bool TextFieldTTF::attachWithIME()
{
    // The keyboard is opened only once the base class has accepted the attachment; a missing host
    // or view does not change the result.
    const bool attached = IMEDelegate::attachWithIME();
    if (attached) {
        SceneHost* host = SceneHost::current();
        if (GLView* view = host ? host->getOpenGLView() : nullptr)
            view->setIMEKeyboardState(true);
    }
    return attached;
}

bool TextFieldTTF::detachWithIME()
{
    const bool detached = IMEDelegate::detachWithIME();
    if (detached) {
        SceneHost* host = SceneHost::current();
        if (GLView* view = host ? host->getOpenGLView() : nullptr)
            view->setIMEKeyboardState(false);
    }
    return detached;
}

bool TextFieldTTF::canAttachWithIME()
{
    // The delegate answers true to veto, so its answer is inverted; without a delegate attaching
    // is allowed.
    return _delegate ? !_delegate->onTextFieldAttachWithIME(this) : true;
}

bool TextFieldTTF::canDetachWithIME()
{
    return _delegate ? !_delegate->onTextFieldDetachWithIME(this) : true;
}

void TextFieldTTF::didAttachWithIME()
{
    // A repeated notification must not move the cursor back to the end.
    if (_isAttachWithIME)
        return;
    _isAttachWithIME = true;
    if (_cursorEnabled) {
        _cursorPosition = static_cast<size_t>(_charCount);
        _cursorShowingTime = 1.0f;
    }
    setString(_inputText);
}

void TextFieldTTF::didDetachWithIME()
{
    if (!_isAttachWithIME)
        return;
    // Cleared before the display is rebuilt, so that the cursor leaves the text and an empty field
    // shows its placeholder again.
    _isAttachWithIME = false;
    setString(_inputText);
}

void TextFieldTTF::insertText(const char* text, size_t len)
{
    if (!text)
        return;
    std::string insert(text, len);
    // Only what stands before the first line feed is inserted and the rest is dropped: "ab\ncd"
    // inserts "ab" and then closes the keyboard.
    const size_t newline = insert.find('\n');
    if (newline != std::string::npos) {
        len = newline;
        insert.erase(newline);
    }

    std::string updated = _inputText;
    updated.insert(_cursorEnabled ? textFieldByteOffset(updated, _cursorPosition) : updated.size(), insert);
    // An insertion the label would refuse to show is refused before the delegate hears of it.
    if (len > 0 && labelTakesInput(updated)) {
        // A veto ends the whole call, so a line feed in the same text does not detach the field
        // either.
        if (_delegate && _delegate->onTextFieldInsertText(this, insert.c_str(), len))
            return;
        const int countInsertChar = textFieldCountChars(insert);
        // The count goes up before the cursor moves, because setCursorPosition refuses positions
        // beyond it: adding 2 characters at the end of 3 makes the count 5, and only then is
        // position 5 accepted.
        _charCount += countInsertChar;
        if (_cursorEnabled)
            setCursorPosition(_cursorPosition + static_cast<size_t>(countInsertChar));
        setString(updated);
    }

    if (newline == std::string::npos)
        return;
    // The line feed closes the keyboard and is never inserted.
    if (_delegate && _delegate->onTextFieldInsertText(this, "\n", 1))
        return;
    detachWithIME();
}

void TextFieldTTF::deleteBackward()
{
    const size_t len = _inputText.length();
    if (len == 0)
        return;
    // Finds the byte length of the last character by walking back over continuation bytes: for 61
    // C3 A9 it grows to 2 and stops at C3.
    size_t deleteLen = 1;
    while (deleteLen < len && textFieldIsContinuation(_inputText[len - deleteLen]))
        ++deleteLen;

    if (_delegate &&
        _delegate->onTextFieldDeleteBackward(this, _inputText.c_str() + len - deleteLen, deleteLen))
        return;

    if (len <= deleteLen) {
        _inputText.clear();
        _charCount = 0;
        if (_cursorEnabled) {
            _cursorPosition = 0;
            _cursorShowingTime = 1.0f;
        }
        setString(_inputText);
        return;
    }

    if (_cursorEnabled) {
        if (_cursorPosition > 0) {
            // Moved first, so that the new position is the index of the character to erase. In
            // "abc" with the cursor at 2 it becomes 1, "b" goes, and the count is set to 2 so that
            // setString leaves the cursor at 1.
            setCursorPosition(_cursorPosition - 1);
            std::string updated = _inputText;
            textFieldEraseChar(updated, _cursorPosition);
            _charCount = textFieldCountChars(updated);
            setString(updated);
        }
    } else {
        setString(_inputText.substr(0, len - deleteLen));
    }
}

void TextFieldTTF::controlKey(EventKeyboard::KeyCode keyCode)
{
    if (!_cursorEnabled)
        return;
    switch (static_cast<int>(keyCode)) {
    case 6: // escape / back
        detachWithIME();
        break;
    case 21: // home
    case 36: // keypad home
        setCursorPosition(0);
        // Moving the position alone shows nothing new; setting the text again places the cursor's
        // character at the new spot.
        setString(_inputText);
        break;
    case 24: // end
        setCursorPosition(static_cast<size_t>(_charCount));
        setString(_inputText);
        break;
    case 26: // left
        if (_cursorPosition > 0) {
            setCursorPosition(_cursorPosition - 1);
            setString(_inputText);
        }
        break;
    case 27: // right
        if (_cursorPosition < static_cast<size_t>(_charCount)) {
            setCursorPosition(_cursorPosition + 1);
            setString(_inputText);
        }
        break;
    case 23: // delete
    case 46: // keypad delete
        // Removes the character after the cursor, so the position stays and nothing happens at the
        // end of the text. The count is updated before setString to keep the cursor from jumping
        // to the end.
        if (_cursorPosition < static_cast<size_t>(_charCount)) {
            std::string updated = _inputText;
            textFieldEraseChar(updated, _cursorPosition);
            _charCount = textFieldCountChars(updated);
            _cursorShowingTime = 1.0f;
            setString(updated);
        }
        break;
    default:
        break;
    }
}

} // namespace engine
