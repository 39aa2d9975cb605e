// engine::ui::EditBox: settings stored and forwarded, background, touch, keyboard avoidance.
#include "widgets/EditBox.h"

#include <algorithm>
#include <new>

#include "foundation/base/Ref.h"
#include "foundation/base/ScriptSupport.h"
#include "widgets/EditBoxImpl.h"
#include "widgets/Scale9Sprite.h"

namespace engine {
namespace ui {

namespace {

// Between the keyboard's top edge and the box's bottom edge.
constexpr float kKeyboardMargin = 4.0f;
// In seconds: a box on stage has its position tracked about ten times a second.
constexpr float kTrackPositionInterval = 0.1f;

// The result is upright in world space: for a rotated box it is the rectangle enclosing the
// rotated corners, larger than the box itself.
Rect worldBoundingBox(Node* node)
{
    const Size& size = node->getContentSize();
    return RectApplyAffineTransform(Rect(0.0f, 0.0f, size.width, size.height),
                                    node->getNodeToWorldAffineTransform());
}

// Whether the implementation's labels take `text` (a box without them keeps any text): what
// they refuse the box does not keep either.
bool labelsTake(EditBoxImpl* impl, const char* text, bool placeholder)
{
    // The cast also gives null for a null impl, so before the implementation exists any text is
    // accepted.
    auto* common = dynamic_cast<EditBoxImplCommon*>(impl);
    return !common || common->labelsTake(text, placeholder);
}

} // namespace

// ---- [Creation] ---------------------------------------------------------------------------------

EditBox::EditBox() = default;

EditBox::~EditBox()
{
    // The platform side goes first, while the box it reports to is whole.
    _editBoxImpl.reset();
}

EditBox* EditBox::create(const Size& size, const std::string& file, TextureResType texType)
{
    auto* box = new (std::nothrow) EditBox();
    return autoreleaseOrDelete(box, box && box->initWithSizeAndBackgroundSprite(size, file, texType));
}

EditBox* EditBox::create(const Size& size, Scale9Sprite* normalSprite)
{
    auto* box = new (std::nothrow) EditBox();
    return autoreleaseOrDelete(box, box && box->initWithSizeAndBackgroundSprite(size, normalSprite));
}

bool EditBox::initWithSizeAndBackgroundSprite(const Size& size, const std::string& file,
                                              TextureResType texType)
{
    if (!Widget::init())
        return false;
    Scale9Sprite* background = nullptr;
    // An empty name means a box without a background. A sprite that could not be made has the same
    // effect, since a null background does not fail the init.
    if (!file.empty())
        background = texType == TextureResType::PLIST ? Scale9Sprite::createWithSpriteFrameName(file)
                                                      : Scale9Sprite::create(file);
    return initImplAndBackground(size, background);
}

bool EditBox::initWithSizeAndBackgroundSprite(const Size& size, Scale9Sprite* normalSprite)
{
    if (!Widget::init())
        return false;
    return initImplAndBackground(size, normalSprite);
}

bool EditBox::initImplAndBackground(const Size& size, Scale9Sprite* background)
{
    // The implementation is made once; a repeated init keeps it and only exchanges the background,
    // size and position. Without an implementation the init fails, and create with it.
    if (!_editBoxImpl) {
        _editBoxImpl.reset(createPlatformEditBoxImpl(this));
        if (!_editBoxImpl)
            return false;
        _editBoxImpl->setDelegate(_delegate);
        _editBoxImpl->initWithSize(size);
        // The box's own stored mode stays SINGLE_LINE.
        _editBoxImpl->setInputMode(InputMode::ANY);
    }

    // Passing the present background again keeps it; a different one, or null, first removes the
    // old sprite from the box.
    if (background != _backgroundSprite) {
        if (_backgroundSprite)
            removeProtectedChild(_backgroundSprite, true);
        _backgroundSprite = background;
    }
    setContentSize(size);
    setPosition(Vec2::ZERO);
    // A background kept from an earlier init already has a parent and must not be added twice; its
    // resizing is left to adaptRenderers.
    if (_backgroundSprite && !_backgroundSprite->getParent()) {
        _backgroundSprite->setContentSize(size);
        _backgroundSprite->setPosition(Vec2(_contentSize.width * 0.5f, _contentSize.height * 0.5f));
        addProtectedChild(_backgroundSprite);
    }

    setTouchEnabled(true);
    // The lambda holds a plain pointer, not a reference, so the box does not keep itself alive
    // through its own listener.
    addTouchEventListener([this](Ref* sender, TouchEventType type) { touchDownAction(sender, type); });
    return true;
}

void EditBox::touchDownAction(Ref* /*sender*/, TouchEventType controlEvent)
{
    // The keyboard opens when the touch ends on the box, not when it begins; a cancelled touch
    // opens nothing.
    if (controlEvent == TouchEventType::ENDED && _editBoxImpl)
        _editBoxImpl->openKeyboard();
}

// ---- [Settings] ---------------------------------------------------------------------------------

void EditBox::setDelegate(EditBoxDelegate* delegate)
{
    // Stored even without an implementation, because initImplAndBackground hands it over once
    // there is one.
    _delegate = delegate;
    if (_editBoxImpl)
        _editBoxImpl->setDelegate(delegate);
}

void EditBox::setText(const char* text)
{
    if (!text)
        return;
    // Checked before anything is stored, so refused text leaves both _text and the implementation
    // with the previous one.
    if (!labelsTake(_editBoxImpl.get(), text, false))
        return;
    _text = text;
    if (_editBoxImpl)
        _editBoxImpl->setText(text);
}

// Asks the implementation rather than _text, which holds only what setText last stored. The result
// is never null.
const char* EditBox::getText() const
{
    if (_editBoxImpl)
        if (const char* text = _editBoxImpl->getText())
            return text;
    return "";
}

void EditBox::setPlaceHolder(const char* text)
{
    if (!text || !labelsTake(_editBoxImpl.get(), text, true))
        return;
    _placeHolder = text;
    if (_editBoxImpl)
        _editBoxImpl->setPlaceHolder(text);
}

void EditBox::setFont(const char* fontName, int fontSize)
{
    // The size is kept even when the name is null: after setFont(nullptr, 30), setFontName passes
    // the new name on with size 30.
    _fontSize = fontSize;
    if (!fontName)
        return;
    _fontName = fontName;
    if (_editBoxImpl)
        _editBoxImpl->setFont(fontName, fontSize);
}

void EditBox::setFontName(const char* fontName)
{
    setFont(fontName, _fontSize);
}

void EditBox::setFontSize(int fontSize)
{
    // c_str() is never null, so a new size always gets past the check in setFont and reaches the
    // implementation, even while the name is empty.
    setFont(_fontName.c_str(), fontSize);
}

void EditBox::setFontColor(const Color3B& color)
{
    setFontColor(Color4B(color.r, color.g, color.b, 255));
}

void EditBox::setFontColor(const Color4B& color)
{
    _colText = color;
    if (_editBoxImpl)
        _editBoxImpl->setFontColor(color);
}

void EditBox::setPlaceholderFont(const char* fontName, int fontSize)
{
    _placeholderFontSize = fontSize;
    if (!fontName)
        return;
    _placeholderFontName = fontName;
    if (_editBoxImpl)
        _editBoxImpl->setPlaceholderFont(fontName, fontSize);
}

void EditBox::setPlaceholderFontName(const char* fontName)
{
    setPlaceholderFont(fontName, _placeholderFontSize);
}

void EditBox::setPlaceholderFontSize(int fontSize)
{
    setPlaceholderFont(_placeholderFontName.c_str(), fontSize);
}

void EditBox::setPlaceholderFontColor(const Color3B& color)
{
    setPlaceholderFontColor(Color4B(color.r, color.g, color.b, 255));
}

void EditBox::setPlaceholderFontColor(const Color4B& color)
{
    _colPlaceHolder = color;
    if (_editBoxImpl)
        _editBoxImpl->setPlaceholderFontColor(color);
}

void EditBox::setInputMode(InputMode inputMode)
{
    _editBoxInputMode = inputMode;
    if (_editBoxImpl)
        _editBoxImpl->setInputMode(inputMode);
}

void EditBox::setInputFlag(InputFlag inputFlag)
{
    _editBoxInputFlag = inputFlag;
    if (_editBoxImpl)
        _editBoxImpl->setInputFlag(inputFlag);
}

void EditBox::setMaxLength(int maxLength)
{
    _maxLength = maxLength;
    if (_editBoxImpl)
        _editBoxImpl->setMaxLength(maxLength);
}

// Unlike the other settings, this one is not stored in the box; only the implementation has it.
void EditBox::setReturnType(KeyboardReturnType returnType)
{
    if (_editBoxImpl)
        _editBoxImpl->setReturnType(returnType);
}

// ---- [Node overrides] ---------------------------------------------------------------------------

std::string EditBox::getDescription() const
{
    return "EditBox";
}

// As in the overrides below, the widget changes first and the implementation follows. The check
// allows calls that come before the implementation is made.
void EditBox::setPosition(const Vec2& pos)
{
    Widget::setPosition(pos);
    if (_editBoxImpl)
        _editBoxImpl->setPosition(pos);
}

void EditBox::setAnchorPoint(const Vec2& anchorPoint)
{
    Widget::setAnchorPoint(anchorPoint);
    if (_editBoxImpl)
        _editBoxImpl->setAnchorPoint(anchorPoint);
}

void EditBox::setContentSize(const Size& size)
{
    Widget::setContentSize(size);
    if (_editBoxImpl)
        _editBoxImpl->setContentSize(size);
}

void EditBox::setVisible(bool visible)
{
    Widget::setVisible(visible);
    if (_editBoxImpl)
        _editBoxImpl->setVisible(visible);
}

void EditBox::setUserObject(Ref* userObject)
{
    // A delegate that is also the user object may lose its last reference when replaced, so it is
    // dropped before the base call. The final test matters because a delegate that is no Ref casts
    // to null and would otherwise match an empty user object.
    if (_delegate && userObject != _userObject && dynamic_cast<Ref*>(_delegate) == _userObject && _userObject)
        setDelegate(nullptr);
    Widget::setUserObject(userObject);
}

void EditBox::adaptRenderers()
{
    if (_contentSizeDirty && _backgroundSprite) {
        _backgroundSprite->setContentSize(_contentSize);
        _backgroundSprite->setPosition(Vec2(_contentSize.width * 0.5f, _contentSize.height * 0.5f));
    }
}

void EditBox::draw(Renderer* renderer, const Mat4& transform, uint32_t flags)
{
    Widget::draw(renderer, transform, flags);
    // Of the flags, only the transform-dirty bit is passed on.
    if (_editBoxImpl)
        _editBoxImpl->draw(renderer, transform, flags & FLAGS_TRANSFORM_DIRTY);
}

void EditBox::onEnter()
{
    // When this returns true, nothing below runs: neither the implementation's onEnter nor the
    // start of the position tracking.
    if (scriptTakesOverNodeEvent(kNodeOnEnter))
        return;
    Widget::onEnter();
    if (_editBoxImpl)
        _editBoxImpl->onEnter();
    schedule(schedule_selector(EditBox::updatePosition), kTrackPositionInterval);
}

void EditBox::onExit()
{
    if (scriptTakesOverNodeEvent(kNodeOnExit))
        return;
    Widget::onExit();
    // Otherwise the keyboard could stay open for a box that has left the stage.
    if (_editBoxImpl)
        _editBoxImpl->closeKeyboard();
}

void EditBox::updatePosition(float dt)
{
    if (_editBoxImpl)
        _editBoxImpl->trackPosition(dt);
}

// ---- [Keyboard notifications] -------------------------------------------------------------------

void EditBox::keyboardWillShow(IMEKeyboardNotificationInfo& info)
{
    Rect rect = worldBoundingBox(this);
    // Lowering the edge puts the margin into both the test and the distance, so a box less than 4
    // units above the keyboard moves too.
    rect.origin.y -= kKeyboardMargin;
    if (!rect.intersectsRect(info.end))
        return;
    // The distance from the lowered edge to the keyboard's top. With the box's bottom at 100 and a
    // keyboard from 0 to 300 it is 300 - 96 = 204, which raises the bottom to 304, 4 above the
    // keyboard.
    _adjustHeight = (info.end.origin.y + info.end.size.height) - rect.origin.y;
    if (_editBoxImpl)
        _editBoxImpl->doAnimationWhenKeyboardMove(info.duration, _adjustHeight);
}

void EditBox::keyboardDidShow(IMEKeyboardNotificationInfo& /*info*/) {}

void EditBox::keyboardWillHide(IMEKeyboardNotificationInfo& info)
{
    // The opposite of the move made on showing: after 204 there, -204 here.
    if (_editBoxImpl)
        _editBoxImpl->doAnimationWhenKeyboardMove(info.duration, -_adjustHeight);
}

void EditBox::keyboardDidHide(IMEKeyboardNotificationInfo& /*info*/) {}

} // namespace ui
} // namespace engine
