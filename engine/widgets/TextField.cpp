// engine::ui::TextField and its renderer UICCTextField: text and look, the keyboard's flags turned
// into events, touches, the text area and cursor, layout and cloning.
//
// Sections: [UICCTextField] [TextField] [Text and look] [Keyboard flags and events] [Touch] [Text
// area and cursor] [Layout] [Cloning]
#include "widgets/TextField.h"

#include <cstring>
#include <new>

#include "foundation/base/ScriptSupport.h"
#include "platform/FileUtils.h"

namespace engine {
namespace ui {

namespace {
// Runs an editable label inside a widget: the widget's text, font, alignment and cursor calls pass
// to one label child, which initRenderer creates and which must exist before they are used. On
// entering a scene the label becomes its own delegate, and its keyboard callbacks merely raise
// flags. The widget's update, scheduled in onEnter, turns those flags into events and clears them.
// Changes of text or font report the label's new size through updateSizeFromRenderer and mark the
// layout dirty; adaptRenderers later places the label again.
const int kTextFieldRendererZOrder = -1;
const int kTextFieldRendererTag = -1;

// The top two bits decide: in the pair C3 A9, C3 masks to C0 and starts a character, while A9
// masks to 80 and continues it.
bool isContinuationByte(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// A line feed inside a longer piece, such as "a\n", does not count as one and is treated as
// ordinary text.
bool isLoneLineFeed(const char* text, size_t len)
{
    return len == 1 && text[0] == '\n';
}
} // namespace

// ---- [UICCTextField] ----------------------------------------------------------------------------

UICCTextField* UICCTextField::create(const std::string& placeholder, const std::string& fontName,
                                     float fontSize)
{
    return createInitialised<UICCTextField>([&](UICCTextField* field) {
        if (!field->initWithPlaceHolder("", fontName, fontSize))
            return false;
        if (!placeholder.empty())
            field->setPlaceHolder(placeholder);
        return true;
    });
}

int UICCTextField::countCharacters(const std::string& text)
{
    int count = 0;
    for (char byte : text)
        count += isContinuationByte(byte) ? 0 : 1;
    return count;
}

// Stops at the byte that would start character count + 1, so the last kept character retains its
// continuation bytes. For the bytes 61 C3 A9 62 and a count of 2, the loop breaks at index 3 and
// returns the first three bytes. A text with fewer characters comes back whole.
std::string UICCTextField::firstCharacters(const std::string& text, int count)
{
    size_t end = 0;
    int seen = 0;
    while (end < text.size()) {
        if (!isContinuationByte(text[end])) {
            if (seen == count)
                break;
            ++seen;
        }
        ++end;
    }
    return text.substr(0, end);
}

void UICCTextField::onEnter()
{
    TextFieldTTF::onEnter();
    // The flags are raised by the delegate callbacks below, so the field has to be its own
    // delegate. This is set again on each enter and replaces a delegate set before.
    setDelegate(this);
}

void UICCTextField::insertText(const char* text, size_t len)
{
    if (!text)
        return;
    // Only the bytes before a zero byte are there to insert.
    std::string piece(text, strnlen(text, len));
    // A lone line feed skips the limit, so it still reaches the base class when the field is full.
    if (!isLoneLineFeed(piece.c_str(), piece.size()) && _maxLengthEnabled) {
        const int current = countCharacters(getString());
        // With no room left nothing is inserted; in password mode the masks are drawn again from
        // the unchanged input.
        if (current >= _maxLength) {
            if (isSecureTextEntry())
                setPasswordText(getString());
            return;
        }
        // With a limit of 5, 3 characters present and a piece of 4, the piece is cut to its first
        // 2. The test above guarantees that the remaining room is at least 1 here.
        if (current + countCharacters(piece) > _maxLength)
            piece = firstCharacters(piece, _maxLength - current);
    }
    TextFieldTTF::insertText(piece.c_str(), piece.size());
    // Runs after the base class has stored the text, because the masks are counted from the
    // updated input.
    if (isSecureTextEntry() && getCharCount() > 0)
        setPasswordText(getString());
}

void UICCTextField::deleteBackward()
{
    TextFieldTTF::deleteBackward();
    if (isSecureTextEntry() && getCharCount() > 0)
        setPasswordText(getString());
}

void UICCTextField::openIME()
{
    TextFieldTTF::attachWithIME();
}

void UICCTextField::closeIME()
{
    TextFieldTTF::detachWithIME();
}

void UICCTextField::setPasswordText(const std::string& text)
{
    int count = countCharacters(text);
    if (_maxLengthEnabled && count > _maxLength)
        count = _maxLength;
    // The qualified call goes straight to the label's text and bypasses the field's own setString,
    // which would replace the input with the masks. With a limit of 4 and six characters in the
    // text, four masks are shown.
    Label::setString(passwordMasks(count));
}

bool UICCTextField::onTextFieldAttachWithIME(TextFieldTTF* /*sender*/)
{
    _attachWithIME = true;
    // False means not refused: the callback records what happened and lets the keyboard action go
    // on.
    return false;
}

bool UICCTextField::onTextFieldDetachWithIME(TextFieldTTF* /*sender*/)
{
    _detachWithIME = true;
    return false;
}

bool UICCTextField::onTextFieldInsertText(TextFieldTTF* /*sender*/, const char* text, size_t nLen)
{
    if (isLoneLineFeed(text, nLen))
        return false;
    _insertText = true;
    // The count tested is the one before the insertion. With a limit of 5 and 3 characters
    // present, a piece already cut to 2 by insertText is accepted; at 5 the answer is true and the
    // text is refused.
    return _maxLengthEnabled && getCharCount() >= _maxLength;
}

bool UICCTextField::onTextFieldDeleteBackward(TextFieldTTF* /*sender*/, const char* /*delText*/,
                                              size_t /*nLen*/)
{
    _deleteBackward = true;
    return false;
}

// ---- [TextField] --------------------------------------------------------------------------------

ObjectFactory::TInfo TextField::__Type("TextField", []() -> Ref* { return TextField::create(); });

TextField::TextField() = default;

TextField::~TextField() = default;

TextField* TextField::create()
{
    auto* field = new (std::nothrow) TextField();
    return autoreleaseOrDelete(field, field && field->init());
}

TextField* TextField::create(const std::string& placeholder, const std::string& fontName, int fontSize)
{
    return createInitialised<TextField>([&](TextField* field) {
        if (!field->init())
            return false;
        // The name goes first because it decides between font file and platform font, and
        // setFontSize branches on that choice. The renderer is used from here on, so init must
        // have succeeded.
        field->setFontName(fontName);
        field->setFontSize(fontSize);
        field->_textFieldRenderer->setPlaceHolder(placeholder);
        field->updateSizeFromRenderer();
        return true;
    });
}

bool TextField::init()
{
    if (!Widget::init())
        return false;
    setTouchEnabled(true);
    return true;
}

void TextField::initRenderer()
{
    _textFieldRenderer = UICCTextField::create("input words here", "Thonburi", 20);
    // The widget's child list keeps the label alive; the member is a plain pointer to it.
    addProtectedChild(_textFieldRenderer, kTextFieldRendererZOrder, kTextFieldRendererTag);
}

std::string TextField::getDescription() const
{
    return "TextField";
}

void TextField::updateSizeFromRenderer()
{
    // Set here as well as in onSizeChanged, so that the label is laid out again even if the
    // widget's own size stays as it was.
    _textFieldRendererAdaptDirty = true;
    updateContentSizeWithTextureSize(_textFieldRenderer->getContentSize());
}

// ---- [Text and look] ----------------------------------------------------------------------------

void TextField::setPlaceHolder(const std::string& value)
{
    _textFieldRenderer->setPlaceHolder(value);
    updateSizeFromRenderer();
}

const std::string& TextField::getPlaceHolder() const
{
    return _textFieldRenderer->getPlaceHolder();
}

void TextField::setPlaceHolderColor(const Color3B& color)
{
    _textFieldRenderer->setColorSpaceHolder(color);
}

void TextField::setPlaceHolderColor(const Color4B& color)
{
    _textFieldRenderer->setColorSpaceHolder(color);
}

const Color4B& TextField::getPlaceHolderColor() const
{
    return _textFieldRenderer->getColorSpaceHolder();
}

void TextField::setTextColor(const Color4B& textColor)
{
    _textFieldRenderer->setTextColor(textColor);
}

const Color4B& TextField::getTextColor() const
{
    return _textFieldRenderer->getTextColor();
}

void TextField::setFontName(const std::string& name)
{
    if (FileUtils::getInstance()->isFileExist(name)) {
        // Works on a copy of the current configuration, so settings other than the path and the
        // size carry over.
        TTFConfig config = _textFieldRenderer->getTTFConfig();
        config.fontFilePath = name;
        config.fontSize = static_cast<float>(_fontSize);
        _textFieldRenderer->setTTFConfig(config);
        _fontType = FontType::TTF;
    } else {
        _textFieldRenderer->setSystemFontName(name);
        // Reads the previous font type, so it must come before the assignment below. A label
        // returning from a font file may already hold this same platform font name, and the
        // explicit request makes it refresh anyway.
        if (_fontType == FontType::TTF)
            _textFieldRenderer->requestSystemFontRefresh();
        _fontType = FontType::SYSTEM;
    }
    _fontName = name;
    updateSizeFromRenderer();
}

void TextField::setFontSize(int size)
{
    // The size has to go where the current font kind reads it: the platform font size, or the
    // configuration of the font file.
    if (_fontType == FontType::SYSTEM) {
        _textFieldRenderer->setSystemFontSize(static_cast<float>(size));
    } else {
        TTFConfig config = _textFieldRenderer->getTTFConfig();
        config.fontSize = static_cast<float>(size);
        _textFieldRenderer->setTTFConfig(config);
    }
    _fontSize = size;
    updateSizeFromRenderer();
}

void TextField::setString(const std::string& text)
{
    // A copy is needed because the argument may be the renderer's own string, as when setMaxLength
    // passes getString() back in; clearing the renderer below would then empty the text before it
    // is inserted.
    std::string kept = text;
    if (_textFieldRenderer->isMaxLengthEnabled() &&
        UICCTextField::countCharacters(kept) > _textFieldRenderer->getMaxLength())
        kept = UICCTextField::firstCharacters(kept, _textFieldRenderer->getMaxLength());

    if (isPasswordEnabled()) {
        _textFieldRenderer->setPasswordText(kept);
        // insertText appends and counts what is already there, so the old input is cleared first.
        // With a limit of 4 and "abc" still present, a new "wxyz" would be cut to one character.
        _textFieldRenderer->setString("");
        _textFieldRenderer->insertText(kept.c_str(), kept.size());
    } else {
        _textFieldRenderer->setString(kept);
    }
    updateSizeFromRenderer();
}

const std::string& TextField::getString() const
{
    return _textFieldRenderer->getString();
}

int TextField::getStringLength()
{
    return _textFieldRenderer->getStringLength();
}

void TextField::setMaxLengthEnabled(bool enable)
{
    _textFieldRenderer->setMaxLengthEnabled(enable);
}

bool TextField::isMaxLengthEnabled() const
{
    return _textFieldRenderer->isMaxLengthEnabled();
}

void TextField::setMaxLength(int length)
{
    _textFieldRenderer->setMaxLength(length);
    // Setting the current text again applies the new limit at once. If the limit is 3 and enabled,
    // "abcde" becomes "abc"; while it is disabled the text keeps its length.
    setString(_textFieldRenderer->getString());
}

int TextField::getMaxLength() const
{
    return _textFieldRenderer->getMaxLength();
}

void TextField::setPasswordEnabled(bool enable)
{
    _textFieldRenderer->setPasswordEnabled(enable);
}

bool TextField::isPasswordEnabled() const
{
    return _textFieldRenderer->isPasswordEnabled();
}

void TextField::setPasswordStyleText(const char* styleText)
{
    // A null style is taken as an empty string. The text is then set again so that masks already
    // on screen are drawn in the new style.
    _textFieldRenderer->setPasswordStyleText(styleText ? styleText : "");
    setString(_textFieldRenderer->getString());
}

const char* TextField::getPasswordStyleText() const
{
    return _textFieldRenderer->getPasswordTextStyle().c_str();
}

// ---- [Keyboard flags and events] ----------------------------------------------------------------

void TextField::setAttachWithIME(bool attach)
{
    // Changes just the flag that update reports as an event; opening the keyboard is the work of
    // attachWithIME.
    _textFieldRenderer->setAttachWithIME(attach);
}

bool TextField::getAttachWithIME() const
{
    return _textFieldRenderer->getAttachWithIME();
}

void TextField::setDetachWithIME(bool detach)
{
    _textFieldRenderer->setDetachWithIME(detach);
}

bool TextField::getDetachWithIME() const
{
    return _textFieldRenderer->getDetachWithIME();
}

void TextField::setInsertText(bool insert)
{
    _textFieldRenderer->setInsertText(insert);
}

bool TextField::getInsertText() const
{
    return _textFieldRenderer->getInsertText();
}

void TextField::setDeleteBackward(bool deleteBackward)
{
    _textFieldRenderer->setDeleteBackward(deleteBackward);
}

bool TextField::getDeleteBackward() const
{
    return _textFieldRenderer->getDeleteBackward();
}

void TextField::attachWithIME()
{
    _textFieldRenderer->attachWithIME();
}

void TextField::didNotSelectSelf()
{
    _textFieldRenderer->detachWithIME();
}

void TextField::onEnter()
{
    // When a script handles the event, both the base class's enter and the scheduling below are
    // skipped.
    if (scriptTakesOverNodeEvent(kNodeOnEnter))
        return;
    Widget::onEnter();
    // Gets update called every frame; without it the flags would be raised but no event would be
    // sent.
    scheduleUpdate();
}

void TextField::update(float /*dt*/)
{
    // An event's callback may take the field out of its parent with the last reference to it;
    // the flags are still cleared after the call.
    RefPtr<TextField> keep = this;
    // Detach is reported before attach, so a listener that sees both in one frame ends with the
    // attached state. Each flag is a single bool: three characters typed within a frame give one
    // INSERT_TEXT event.
    if (getDetachWithIME()) {
        dispatchEvent(EventType::DETACH_WITH_IME);
        setDetachWithIME(false);
    }
    if (getAttachWithIME()) {
        dispatchEvent(EventType::ATTACH_WITH_IME);
        setAttachWithIME(false);
    }
    if (getDeleteBackward()) {
        // The size is refreshed before the event, so the callback sees the widget measured with
        // the shortened text.
        updateSizeFromRenderer();
        dispatchEvent(EventType::DELETE_BACKWARD);
        setDeleteBackward(false);
    }
    if (getInsertText()) {
        updateSizeFromRenderer();
        dispatchEvent(EventType::INSERT_TEXT);
        // Cleared after the callback, so text inserted by the callback itself does not raise a
        // second event on the next frame. A callback that sets a password text, which inserts
        // again, therefore does not keep triggering itself.
        setInsertText(false);
    }
}

void TextField::dispatchEvent(EventType event)
{
    // The second delivery still reads members of this object after the first callback has run, so
    // a reference is held across both. The second callback gets the event as an int, for example 3
    // for DELETE_BACKWARD.
    RefPtr<TextField> keep = this;
    deliverEvent(this, _eventCallback, this, event);
    deliverEvent(this, _ccEventCallback, this, static_cast<int>(event));
}

// ---- [Touch] ------------------------------------------------------------------------------------

void TextField::setTouchSize(const Size& size)
{
    _touchWidth = size.width;
    _touchHeight = size.height;
}

Size TextField::getTouchSize() const
{
    return Size(_touchWidth, _touchHeight);
}

bool TextField::hitTest(const Vec2& pt, const Camera* camera, Vec3* p) const
{
    if (!_useTouchArea)
        return Widget::hitTest(pt, camera, p);
    // The spare room is divided according to the anchor. For a 200 by 50 widget, a 100 by 30 touch
    // area and an anchor of (0.5, 0.5), the area starts at (50, 10). A touch area 300 wide would
    // start at -50 and reach past both sides.
    const Rect area((_contentSize.width - _touchWidth) * _anchorPoint.x,
                    (_contentSize.height - _touchHeight) * _anchorPoint.y, _touchWidth, _touchHeight);
    return isScreenPointInRect(pt, camera, getWorldToNodeTransform(), area, p);
}

bool TextField::onTouchBegan(Touch* touch, Event* unusedEvent)
{
    // The base class must run first, because it updates _hit, which the branch below reads. Its
    // answer is returned unchanged, whichever way the keyboard goes.
    const bool claimed = Widget::onTouchBegan(touch, unusedEvent);
    if (_hit) {
        if (_focusEnabled)
            requestFocus();
        _textFieldRenderer->attachWithIME();
    } else {
        didNotSelectSelf();
    }
    return claimed;
}

// ---- [Text area and cursor] ---------------------------------------------------------------------

void TextField::setTextAreaSize(const Size& size)
{
    setContentSize(size);
}

void TextField::setTextHorizontalAlignment(TextHAlignment alignment)
{
    _textFieldRenderer->setHorizontalAlignment(alignment);
}

TextHAlignment TextField::getTextHorizontalAlignment() const
{
    return _textFieldRenderer->getHorizontalAlignment();
}

void TextField::setTextVerticalAlignment(TextVAlignment alignment)
{
    _textFieldRenderer->setVerticalAlignment(alignment);
}

TextVAlignment TextField::getTextVerticalAlignment() const
{
    return _textFieldRenderer->getVerticalAlignment();
}

void TextField::setCursorEnabled(bool enabled)
{
    _textFieldRenderer->setCursorEnabled(enabled);
}

void TextField::setCursorChar(char cursor)
{
    _textFieldRenderer->setCursorChar(cursor);
}

void TextField::setCursorPosition(size_t cursorPosition)
{
    _textFieldRenderer->setCursorPosition(cursorPosition);
}

void TextField::setCursorFromPoint(const Vec2& point, const Camera* camera)
{
    _textFieldRenderer->setCursorFromPoint(point, camera);
}

// ---- [Layout] -----------------------------------------------------------------------------------

void TextField::onSizeChanged()
{
    Widget::onSizeChanged();
    // The label is not touched here; several size changes in a row are settled by one pass of
    // adaptRenderers.
    _textFieldRendererAdaptDirty = true;
}

void TextField::adaptRenderers()
{
    if (!_textFieldRendererAdaptDirty)
        return;
    // A widget that ignores its own size leaves the label at its natural one; otherwise the label
    // is given the widget's box.
    if (!_ignoreSize)
        _textFieldRenderer->setDimensions(_contentSize.width, _contentSize.height);
    // Puts the label at the widget's middle, (100, 25) for a widget of 200 by 50.
    _textFieldRenderer->setPosition(Vec2(_contentSize.width * 0.5f, _contentSize.height * 0.5f));
    _textFieldRendererAdaptDirty = false;
}

Size TextField::getAutoRenderSize()
{
    Size size = _textFieldRenderer->getContentSize();
    if (!_ignoreSize) {
        // Zero dimensions lift the box so that the natural size can be measured. The widget's
        // dimensions are put back straight after, so the call leaves the label in its fitted
        // state.
        _textFieldRenderer->setDimensions(0, 0);
        size = _textFieldRenderer->getContentSize();
        _textFieldRenderer->setDimensions(_contentSize.width, _contentSize.height);
    }
    return size;
}

Node* TextField::getVirtualRenderer()
{
    return _textFieldRenderer;
}

Size TextField::getVirtualRendererSize() const
{
    return _textFieldRenderer->getContentSize();
}

// ---- [Cloning] ----------------------------------------------------------------------------------

Widget* TextField::createCloneInstance()
{
    return TextField::create();
}

void TextField::copySpecialProperties(Widget* model)
{
    auto* source = dynamic_cast<TextField*>(model);
    if (!source)
        return;
    // The text is copied before the limit and the password mode. The later setMaxLength and
    // setPasswordStyleText calls set it again, and by then it is cut and masked under the copied
    // settings.
    setString(source->_textFieldRenderer->getString());
    setPlaceHolder(source->getPlaceHolder());
    // Stores the size before the name is applied, since setFontName writes the stored size into
    // the configuration of a font file.
    setFontSize(source->_fontSize);
    setFontName(source->_fontName);
    setMaxLengthEnabled(source->isMaxLengthEnabled());
    setMaxLength(source->getMaxLength());
    setPasswordEnabled(source->isPasswordEnabled());
    setPasswordStyleText(source->getPasswordStyleText());
    // The flags come after every call that sets text, so they end up equal to the model's whatever
    // those calls raised. A flag still pending in the model makes the clone send its own event
    // too.
    setAttachWithIME(source->getAttachWithIME());
    setDetachWithIME(source->getDetachWithIME());
    setInsertText(source->getInsertText());
    setDeleteBackward(source->getDeleteBackward());
    _eventCallback = source->_eventCallback;
    _ccEventCallback = source->_ccEventCallback;
}

} // namespace ui
} // namespace engine
