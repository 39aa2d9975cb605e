// engine::ui::EditBoxImplLinux and its text control: typing through the input-method
// dispatcher, the limit in UTF-16 units, labels for text, placeholder and caret.
#include "widgets/EditBoxImplLinux.h"

#include <new>

#include "foundation/base/Utils.h"
#include "foundation/events/IMEDispatcher.h"
#include "platform/GLView.h"
#include "scene/Label.h"
#include "scene/SceneHost.h"
#include "widgets/EditBox.h"

namespace engine {
namespace ui {

namespace {

// Plays the part of a platform text field, drawing text, placeholder and caret with three labels
// in the edit box and taking keys from the input-method dispatcher. openKeyboard registers the
// control and attaches it; didAttachWithIME then starts the editing state. Typed and deleted
// characters pass the length check, change the control's text and are reported to the owner, and
// detaching reports the end. EditBoxImplLinux turns the platform hooks into calls on this control,
// which createPlatformControl must have made first. The labels sit one level above the idle ones.
constexpr int kControlZOrder = 10000;
// Equal to the idle labels' inset, so the text does not shift sideways when editing starts.
constexpr float kControlInset = 5.0f;
const char* const kSecureBullet = "\xE2\x97\x8F"; // U+25CF
const char* const kCaret = "|";
const std::string kObjectReplacement = "\xEF\xBF\xBC"; // U+FFFC

// The length in bytes of the UTF-8 sequence that starts with `lead`; a byte that starts none
// counts as one character of its own.
size_t utf8SequenceLength(unsigned char lead)
{
    if (lead >= 0xF0 && lead < 0xF8)
        return 4;
    // Bytes from 0xF8 up also reach this branch; they start no sequence and count as 1.
    if (lead >= 0xE0)
        return lead < 0xF0 ? 3 : 1;
    // What falls through is below 0xC0: ASCII, or a continuation byte with no lead before it.
    if (lead >= 0xC0)
        return 2;
    return 1;
}

// Calls `visit(offset, bytes, utf16Units)` for every character of `text`.
template <typename Visit> void forEachCharacter(const std::string& text, Visit visit)
{
    size_t i = 0;
    while (i < text.size()) {
        size_t bytes = utf8SequenceLength(static_cast<unsigned char>(text[i]));
        // A sequence cut off by the end of the text is taken byte by byte, which also keeps the
        // check below inside the string.
        if (i + bytes > text.size())
            bytes = 1;
        // Continuation bytes have the form 10xxxxxx. If one does not, only the lead is consumed,
        // so the next valid character is not swallowed.
        for (size_t k = 1; k < bytes; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
                bytes = 1;
                break;
            }
        // Four-byte sequences encode characters above U+FFFF, which need a surrogate pair in
        // UTF-16.
        visit(i, bytes, bytes == 4 ? size_t{2} : size_t{1});
        i += bytes;
    }
}

size_t utf16Length(const std::string& text)
{
    // An "a" followed by an emoji of four bytes gives 1 + 2 = 3 units, though it holds 5 bytes.
    size_t units = 0;
    forEachCharacter(text, [&units](size_t, size_t, size_t n) { units += n; });
    return units;
}

// The first `units` UTF-16 units of `text`; a character that does not fit whole is dropped.
std::string firstUtf16Units(const std::string& text, size_t units)
{
    size_t end = 0;
    size_t taken = 0;
    bool full = false;
    forEachCharacter(text, [&](size_t offset, size_t bytes, size_t n) {
        // Once a character does not fit, full stops all later ones. With 2 units, "a", a two-unit
        // emoji and "b" give just "a"; without the flag "b" would still fit the count and pull end
        // past the emoji.
        if (full || taken + n > units) {
            full = true;
            return;
        }
        taken += n;
        end = offset + bytes;
    });
    return text.substr(0, end);
}

GLView* currentGLView()
{
    // Null when there is no current host, so callers test the result before using it.
    SceneHost* host = SceneHost::current();
    return host ? host->getOpenGLView() : nullptr;
}

} // namespace

// ---- [Text control] -----------------------------------------------------------------------------

EditBoxTextControl::EditBoxTextControl(EditBoxImplLinux* owner, const Rect& frame)
    : _owner(owner), _frame(frame)
{
    // Set before the labels are made, because makeLabel reads it. A frame 30 high gives 20.
    _fontSize = frame.size.height * 2.0f / 3.0f;
    _placeholderLabel = makeLabel(kControlZOrder);
    _placeholderLabel->setTextColor(Color4B(166, 166, 166, 255));
    _textLabel = makeLabel(kControlZOrder);
    _caretLabel = makeLabel(kControlZOrder);
    _caretLabel->setString(kCaret);
    // Needs all three labels, so it runs last.
    refreshLabels();
}

EditBoxTextControl::~EditBoxTextControl()
{
    // Takes the control off the bridge's list, so that no pointer to it stays there after it is
    // gone.
    KeyboardBridge::getInstance()->removeTextInputView(this);
    // The labels belong to the edit box's children, which go with it.
}

Label* EditBoxTextControl::makeLabel(int zOrder)
{
    Label* label = Label::create();
    label->setAnchorPoint(Vec2(0.0f, 0.5f));
    // Starts hidden; refreshLabels decides when it shows.
    label->setVisible(false);
    if (_fontSize > 0.0f)
        label->setSystemFontSize(_fontSize);
    _owner->getEditBox()->addChild(label, zOrder);
    return label;
}

void EditBoxTextControl::setHidden(bool hidden)
{
    _hidden = hidden;
    refreshLabels();
}

void EditBoxTextControl::setText(const std::string& text)
{
    // Neither the length limit nor the delegate is involved here: both belong to typed changes,
    // which go through shouldChange and textChanged.
    _text = text;
    refreshLabels();
}

void EditBoxTextControl::setPlaceholder(const std::string& text)
{
    _placeholder = text;
    refreshLabels();
}

void EditBoxTextControl::setFont(const std::string& name, float size)
{
    _fontName = name;
    _fontSize = size;
    // The caret takes the same font so that it matches the text. An empty name or a size of 0 or
    // less leaves the labels as they are, and the refresh afterwards places the caret by the new
    // width.
    for (Label* label : {_textLabel, _caretLabel, _placeholderLabel}) {
        if (!name.empty())
            label->setSystemFontName(name);
        if (size > 0.0f)
            label->setSystemFontSize(size);
    }
    refreshLabels();
}

void EditBoxTextControl::setTextColor(const Color4B& color)
{
    _textColor = color;
    _textLabel->setTextColor(color);
    _caretLabel->setTextColor(color);
}

void EditBoxTextControl::refreshLabels()
{
    // Everything shown is derived here from the control's state, so each change of state ends with
    // this call. The box's own size is used, not the screen frame, because the labels are its
    // children and take local coordinates.
    const Size box = _owner->getEditBox()->getContentSize();
    std::string shown;
    // One bullet per character, unlike the idle label's one per byte.
    if (secureTextEntry)
        forEachCharacter(_text, [&shown](size_t, size_t, size_t) { shown += kSecureBullet; });
    else
        shown = _text;
    // The string must be in place before the text's width is read for the caret.
    _textLabel->setString(shown);
    _placeholderLabel->setString(_placeholder);

    const Vec2 at(kControlInset, box.height / 2.0f);
    _textLabel->setPosition(at);
    _placeholderLabel->setPosition(at);
    // The caret follows the text's end, inside the box.
    float caretX = kControlInset + _textLabel->getContentSize().width;
    // In a box 100 wide with a caret 4 wide the limit is 96: text 80 wide puts the caret at 85,
    // and text 120 wide holds it at 96. In a box too narrow for that, it stays at the inset.
    const float caretLimit = box.width - _caretLabel->getContentSize().width;
    if (caretX > caretLimit)
        caretX = caretLimit > kControlInset ? caretLimit : kControlInset;
    _caretLabel->setPosition(Vec2(caretX, box.height / 2.0f));

    // Like a platform view, the control shows only while it is in the view and not hidden.
    const bool shownNow = !_hidden && _inView;
    // Text and placeholder exclude each other; the caret depends on editing alone, so it also
    // stands beside the placeholder.
    _textLabel->setVisible(shownNow && !_text.empty());
    _placeholderLabel->setVisible(shownNow && _text.empty() && !_placeholder.empty());
    _caretLabel->setVisible(shownNow && _editState);
}

// ---- [Editing] ----------------------------------------------------------------------------------

void EditBoxTextControl::openKeyboard()
{
    KeyboardBridge* bridge = KeyboardBridge::getInstance();
    bridge->addTextInputView(this);
    _inView = true;
    refreshLabels();
    // A second call during editing only makes sure the control is in the view.
    if (_editState)
        return;
    // Another box's keyboard is up: the boxes work their keyboard adjustment out again.
    const bool keyboardWasShown = bridge->isKeyboardShown();
    // The keyboard's state is read before attaching, since attaching may itself change it. If
    // attaching is refused, the control stays in the view without editing.
    if (!attachWithIME())
        return;
    if (GLView* view = currentGLView())
        view->setIMEKeyboardState(true);
    if (keyboardWasShown)
        bridge->doAnimationWhenAnotherEditBeClicked();
}

void EditBoxTextControl::closeKeyboard()
{
    resignFirstResponder();
    KeyboardBridge::getInstance()->removeTextInputView(this);
    // With this false, refreshLabels hides all three labels, whatever the hidden flag says.
    _inView = false;
    refreshLabels();
}

void EditBoxTextControl::abandon()
{
    if (_editState) {
        // Cleared before detaching, so didDetachWithIME returns at once: no label is refreshed and
        // no delegate is told while the implementation is being destroyed.
        _editState = false;
        detachWithIME();
        if (GLView* view = currentGLView())
            view->setIMEKeyboardState(false);
    }
    KeyboardBridge::getInstance()->removeTextInputView(this);
}

bool EditBoxTextControl::resignFirstResponder()
{
    // Nothing to end counts as success, so callers need not ask first.
    if (!_editState)
        return true;
    // If the detach is refused, the on-screen keyboard is left up. The editing state is cleared in
    // didDetachWithIME, not here.
    if (!detachWithIME())
        return false;
    if (GLView* view = currentGLView())
        view->setIMEKeyboardState(false);
    return true;
}

void EditBoxTextControl::didAttachWithIME()
{
    // Set before the owner is told, so isEditing already answers true inside the delegate's call.
    _editState = true;
    refreshLabels();
    _owner->notifyEditingDidBegin();
}

void EditBoxTextControl::didDetachWithIME()
{
    if (!_editState)
        return;
    // Cleared before the end is reported, so a delegate that closes the keyboard in its callback
    // does not cause a second end.
    _editState = false;
    refreshLabels();
    _owner->notifyEditingDidEnd(_text);
}

void EditBoxTextControl::insertText(const char* text, size_t len)
{
    if (!_editState || !text || len == 0)
        return;
    // Built from the given length, so the input need not end in a null byte.
    const std::string typed(text, len);
    // In a multi-line control the newline goes on below and is added as text.
    if (typed == "\n" && !_multiLine) {
        // The return key of a single-line control ends editing.
        resignFirstResponder();
        return;
    }
    // The input is taken whole or not at all: with limit 5 and "abc" in the box, "def" would make
    // 6 and nothing is added. The range is 0 because typing appends at the end and replaces
    // nothing.
    if (!shouldChange(0, typed) || !_owner->labelsTake(_text + typed, false))
        return;
    _text += typed;
    textChanged();
}

void EditBoxTextControl::deleteBackward()
{
    if (!_editState || _text.empty())
        return;
    // UTF-8 cannot be cut at an arbitrary byte, so the walk from the start finds where the last
    // character begins. An emoji of four bytes goes whole and counts as 2 units.
    size_t lastOffset = 0;
    size_t lastUnits = 0;
    forEachCharacter(_text, [&](size_t offset, size_t, size_t n) {
        lastOffset = offset;
        lastUnits = n;
    });
    if (!shouldChange(lastUnits, std::string()))
        return;
    _text.erase(lastOffset);
    textChanged();
}

bool EditBoxTextControl::shouldChange(size_t rangeUnits, const std::string& replacement) const
{
    const int limit = _owner->getMaxLength();
    // A negative limit means none.
    if (limit < 0)
        return true;
    const size_t current = utf16Length(_text);
    // Also keeps the unsigned subtraction below from wrapping.
    if (rangeUnits > current)
        return false;
    // Taking away is always allowed, even past the limit.
    if (replacement.empty())
        return true;
    // Reaching the limit exactly is allowed. A limit of 0 refuses every insertion.
    return current + utf16Length(replacement) - rangeUnits <= static_cast<size_t>(limit);
}

void EditBoxTextControl::textChanged()
{
    // A limit lowered below what the text holds cuts it; a negative limit never does, nor does 0,
    // which only refuses input (the text set from code stays until it is deleted).
    const int limit = _owner->getMaxLength();
    // With "abcde" and a limit lowered to 3, a deletion leaves "abcd", which is then cut to "abc".
    if (limit > 0 && static_cast<size_t>(limit) < utf16Length(_text))
        _text = firstUtf16Units(_text, static_cast<size_t>(limit));
    refreshLabels();
    // Comes last, after the text and labels are settled, because the delegate may set another text
    // from here.
    _owner->notifyTextChanged(_text);
}

// ---- [Implementation] ---------------------------------------------------------------------------

EditBoxImpl* createPlatformEditBoxImpl(EditBox* editBox)
{
    // Null when the object cannot be allocated. The caller owns the result.
    return new (std::nothrow) EditBoxImplLinux(editBox);
}

EditBoxImplLinux::EditBoxImplLinux(EditBox* editBox) : EditBoxImplCommon(editBox) {}

EditBoxImplLinux::~EditBoxImplLinux()
{
    // Runs while the control still exists; its own destructor follows when the members are
    // destroyed.
    if (_control)
        _control->abandon();
}

bool EditBoxImplLinux::isEditing()
{
    return _control && _control->isEditState();
}

void EditBoxImplLinux::doAnimationWhenKeyboardMove(float duration, float distance)
{
    // Only the box being edited passes on a distance of 0 or more. A negative one passes from any
    // box, even when its editing has already ended.
    if (isEditing() || distance < 0.0f)
        KeyboardBridge::getInstance()->doAnimationWhenKeyboardMoveWithDuration(duration, distance);
}

const char* EditBoxImplLinux::getText()
{
    // Works on a copy, so the control's text keeps its U+FFFC characters. The returned pointer
    // holds only until the next call or the end of this object.
    _filteredText = _control ? _control->getText() : std::string();
    // The search resumes at the same offset, because erasing moves the following bytes there; two
    // in a row are both removed.
    for (size_t at = _filteredText.find(kObjectReplacement); at != std::string::npos;
         at = _filteredText.find(kObjectReplacement, at))
        _filteredText.erase(at, kObjectReplacement.size());
    return _filteredText.c_str();
}

void EditBoxImplLinux::createPlatformControl(const Rect& frame)
{
    _control = std::make_unique<EditBoxTextControl>(this, frame);
}

void EditBoxImplLinux::setPlatformFont(const char* fontName, int fontSize)
{
    if (!_control)
        return;
    float size = static_cast<float>(fontSize);
    // A size of -1 asks for one derived from the control's frame, two thirds of its height, as in
    // the control's constructor.
    if (fontSize == -1)
        size = _control->getFrame().size.height * 2.0f / 3.0f;
    const std::string name = fontName ? fontName : "";
    _control->setFont(name, static_cast<float>(utils::clampToInt(size)));
}

void EditBoxImplLinux::setPlatformFontColor(const Color4B& color)
{
    if (_control)
        _control->setTextColor(color);
}

void EditBoxImplLinux::setPlatformInputMode(EditBox::InputMode inputMode)
{
    if (!_control)
        return;
    // ANY is the one multi-line mode; in the others a return key ends editing.
    const bool multiLine = inputMode == EditBox::InputMode::ANY;
    if (multiLine != _control->isMultiLine()) {
        // The control is replaced by one of the other kind: what it holds carries over, editing
        // ends.
        _control->resignFirstResponder();
        _control->setMultiLine(multiLine);
    }
    switch (inputMode) {
    case EditBox::InputMode::EMAIL_ADDRESS:
        _control->keyboardType = 7;
        break;
    case EditBox::InputMode::NUMERIC:
    case EditBox::InputMode::DECIMAL:
        _control->keyboardType = 8;
        break;
    case EditBox::InputMode::PHONE_NUMBER:
        _control->keyboardType = 5;
        break;
    case EditBox::InputMode::URL:
        _control->keyboardType = 3;
        break;
    // ANY and SINGLE_LINE both land here and differ only in the multi-line setting above.
    default:
        _control->keyboardType = 0;
        break;
    }
    // The box's transform becomes dirty, so that the next draw places the control again.
    const Vec2 position = _editBox->getPosition();
    _editBox->setPosition(position + Vec2(10.0f, 10.0f));
    // Puts the box back where it was, so the detour leaves just the dirty transform that makes
    // draw pass on a new frame.
    _editBox->setPosition(position);
}

void EditBoxImplLinux::setPlatformInputFlag(EditBox::InputFlag inputFlag)
{
    if (!_control)
        return;
    // Each flag adds its trait; nothing is reset.
    switch (inputFlag) {
    case EditBox::InputFlag::PASSWORD:
        _control->secureTextEntry = true;
        // Setting the same text again makes refreshLabels replace what is shown with bullets.
        _control->setText(_control->getText());
        break;
    case EditBox::InputFlag::SENSITIVE:
        _control->autocorrectionOff = true;
        break;
    case EditBox::InputFlag::INITIAL_CAPS_WORD:
        _control->autocapitalization = EditBoxTextControl::Capitalization::WORDS;
        break;
    case EditBox::InputFlag::INITIAL_CAPS_SENTENCE:
        _control->autocapitalization = EditBoxTextControl::Capitalization::SENTENCES;
        break;
    case EditBox::InputFlag::INITIAL_CAPS_ALL_CHARACTERS:
        _control->autocapitalization = EditBoxTextControl::Capitalization::ALL_CHARACTERS;
        break;
    // LOWERCASE_ALL_CHARACTERS ends here and changes no trait.
    default:
        break;
    }
}

void EditBoxImplLinux::setPlatformReturnType(EditBox::KeyboardReturnType returnType)
{
    if (!_control)
        return;
    switch (returnType) {
    case EditBox::KeyboardReturnType::DONE:
        _control->returnKeyType = 9;
        break;
    case EditBox::KeyboardReturnType::SEND:
        _control->returnKeyType = 7;
        break;
    case EditBox::KeyboardReturnType::SEARCH:
        _control->returnKeyType = 6;
        break;
    case EditBox::KeyboardReturnType::GO:
        _control->returnKeyType = 1;
        break;
    default:
        _control->returnKeyType = 0;
        break;
    }
}

void EditBoxImplLinux::setPlatformText(const char* text)
{
    // An unchanged text is skipped, which saves a refresh of the labels.
    if (_control && text && _control->getText() != text)
        _control->setText(text);
}

void EditBoxImplLinux::setPlatformPlaceHolder(const char* text)
{
    if (_control && text)
        _control->setPlaceholder(text);
}

void EditBoxImplLinux::setPlatformVisible(bool visible)
{
    // Being visible is not enough to show: the control must also have been put in the view by
    // openKeyboard.
    if (_control)
        _control->setHidden(!visible);
}

void EditBoxImplLinux::updatePlatformFrame(const Rect& frame)
{
    // The frame only serves size calculations such as the one in setPlatformFont; the labels are
    // laid out from the box's content size.
    if (_control)
        _control->setFrame(frame);
}

std::string EditBoxImplLinux::getPlatformDefaultFontName()
{
    // An empty name is acceptable to createInactiveLabels, as setFont then leaves the label's font
    // alone.
    return _control ? _control->getFontName() : std::string();
}

void EditBoxImplLinux::openPlatformKeyboard()
{
    if (!_control)
        return;
    // The end of the previous editing left the control hidden, so it must be shown again before
    // opening.
    _control->setHidden(false);
    _control->openKeyboard();
}

void EditBoxImplLinux::closePlatformKeyboard()
{
    // If editing is under way, closing reports its end to the delegate by way of didDetachWithIME.
    if (_control)
        _control->closeKeyboard();
}

} // namespace ui
} // namespace engine
