// Widget: creation, the look state, the size and position rules, flips, layout parameters,
// cloning, touches and the keyboard focus.
//
// Sections: [Class-wide state] [Creation] [Look state] [Size and position] [Lifecycle and drawing]
// [Flip and scale] [Layout parameters] [Cloning] [Editor data] [Touch] [Focus]
// [FocusNavigationController]
#include "widgets/Widget.h"

#include <new>

#include "foundation/base/FrameServices.h"
#include "foundation/base/ScriptSupport.h"
#include "foundation/events/EventDispatcher.h"
#include "foundation/events/EventFocus.h"
#include "foundation/events/EventListenerKeyboard.h"
#include "foundation/events/EventListenerTouch.h"
#include "foundation/events/Touch.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "scene/Camera.h"
#include "scene/Component.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrameCache.h"
#include "widgets/Layout.h"
#include "widgets/LayoutComponent.h"
#include "widgets/Scale9Sprite.h"

namespace engine {
namespace ui {

namespace {

// A fraction of `whole`, 0 when `whole` is not positive.
float fractionOf(float part, float whole)
{
    // For example, 50 of 200 gives 0.25. The test keeps a parent without a size from causing a
    // division by zero.
    return whole > 0.0f ? part / whole : 0.0f;
}

// Every widget above `widget` (skipping plain nodes between them) is enabled.
bool widgetAncestorsEnabled(const Node* widget)
{
    // The search starts at the parent, so the widget's own flag is not covered; onTouchBegan tests
    // that separately.
    for (const Node* node = widget->getParent(); node; node = node->getParent()) {
        auto* ancestor = dynamic_cast<const Widget*>(node);
        if (ancestor && !ancestor->isEnabled())
            return false;
    }
    return true;
}

// Every node above `node`, up to the root, is visible.
bool ancestorsVisible(const Node* node)
{
    for (const Node* parent = node->getParent(); parent; parent = parent->getParent()) {
        if (!parent->isVisible())
            return false;
    }
    return true;
}

} // namespace

// ---- [Class-wide state] -------------------------------------------------------------------------

Widget* Widget::_focusedWidget = nullptr;
std::unique_ptr<Widget::FocusNavigationController> Widget::_focusNavigationController;

ObjectFactory::TInfo Widget::__Type("Widget", []() -> Ref* { return Widget::create(); });

// ---- [Creation] ---------------------------------------------------------------------------------

Widget::Widget() = default;

Widget::~Widget()
{
    cleanupWidget();
}

Widget* Widget::create()
{
    auto* widget = new (std::nothrow) Widget();
    return autoreleaseOrDelete(widget, widget && widget->init());
}

bool Widget::init()
{
    if (!ProtectedNode::init())
        return false;
    // Comes before the calls below: setBright runs the look hooks, and ignoreContentAdaptWithSize
    // may ask for the renderer's size, so a subclass's renderers have to exist by then.
    initRenderer();
    setBright(true);
    // This default handler is what updates the focus flags. A replacement has to call
    // onFocusChange itself if they are to stay current.
    onFocusChanged = [this](Widget* lost, Widget* got) { onFocusChange(lost, got); };
    setAnchorPoint(Vec2(0.5f, 0.5f));
    ignoreContentAdaptWithSize(true);
    _initialised = true;
    return true;
}

void Widget::cleanupWidget()
{
    // The listener's handlers refer to this widget, so it must not stay registered once the widget
    // is gone.
    if (_touchListener) {
        if (_eventDispatcher)
            _eventDispatcher->removeEventListener(_touchListener);
        _touchListener = nullptr;
    }
    // The static pointer holds no reference, so it has to be cleared before the widget's memory
    // goes. Dropping the controller also ends D-pad navigation until enableDpadNavigation(true)
    // builds another.
    if (_focusedWidget == this) {
        _focusNavigationController.reset();
        _focusedWidget = nullptr;
    }
}

std::string Widget::getDescription() const
{
    return "Widget";
}

// ---- [Look state] -------------------------------------------------------------------------------

void Widget::setEnabled(bool enabled)
{
    _enabled = enabled;
    // Brightness follows the enabled flag: a widget dimmed by setBright(false) turns bright again
    // on setEnabled(true). Callers wanting an enabled but dim widget must call setBright
    // afterwards.
    setBright(enabled);
}

void Widget::setBright(bool bright)
{
    _bright = bright;
    if (_bright) {
        // Clearing the style gets past the equal-style return in setBrightStyle. Without it, a
        // widget that was NORMAL before it was dimmed would keep its disabled look when made
        // bright again.
        _brightStyle = BrightStyle::NONE;
        setBrightStyle(BrightStyle::NORMAL);
    } else {
        onPressStateChangedToDisabled();
    }
}

void Widget::setBrightStyle(BrightStyle style)
{
    if (_brightStyle == style)
        return;
    _brightStyle = style;
    switch (_brightStyle) {
    case BrightStyle::NORMAL:
        onPressStateChangedToNormal();
        break;
    case BrightStyle::HIGHLIGHT:
        onPressStateChangedToPressed();
        break;
    default:
        break;
    }
}

void Widget::setHighlighted(bool highlight)
{
    if (highlight == _highlight)
        return;
    // The flag is more than a look: onTouchEnded reads it to choose between a click and a cancel.
    // It is therefore recorded even for a widget that is not bright, which just shows its disabled
    // look again.
    _highlight = highlight;
    if (_bright)
        setBrightStyle(_highlight ? BrightStyle::HIGHLIGHT : BrightStyle::NORMAL);
    else
        onPressStateChangedToDisabled();
}

// These hooks are empty because a plain widget has no renderer of its own. The base calls them at
// fixed moments: during init, on look changes and before each visible draw.
void Widget::initRenderer() {}
void Widget::onPressStateChangedToNormal() {}
void Widget::onPressStateChangedToPressed() {}
void Widget::onPressStateChangedToDisabled() {}
void Widget::adaptRenderers() {}

// ---- [Size and position] ------------------------------------------------------------------------

Widget* Widget::getWidgetParent()
{
    // Looks at the direct parent and nowhere higher; a plain node in between gives null, and the
    // position percent rules then do not apply.
    return dynamic_cast<Widget*>(_parent);
}

Size Widget::parentSizeForPercents() const
{
    // A widget parent and a plain parent node both measure by their content size.
    return _parent ? _parent->getContentSize() : Size::ZERO;
}

void Widget::setContentSize(const Size& contentSize)
{
    // An equal size returns before _customSize, the percent or the children are touched. Methods
    // that need an exact _customSize therefore assign it themselves after calling this.
    if (contentSize.equals(_contentSize))
        return;
    ProtectedNode::setContentSize(contentSize);
    _customSize = contentSize;
    // The request survives in _customSize while the node takes the renderer's size. With a 64x32
    // renderer, asking for 100x50 leaves the node at 64x32, and ignoreContentAdaptWithSize(false)
    // later applies the 100x50.
    if (!_unifySize && _ignoreSize)
        ProtectedNode::setContentSize(getVirtualRendererSize());
    // Outside a running scene the stored percent is left alone; onEnter settles size and percent
    // against the parent through updateSizeAndPosition. The percent comes from the requested size,
    // not the renderer's: 100 wide in a parent of 400 gives 0.25.
    if (!_usingLayoutComponent && _running) {
        const Size parentSize = parentSizeForPercents();
        _sizePercent = Vec2(fractionOf(_customSize.width, parentSize.width),
                            fractionOf(_customSize.height, parentSize.height));
    }
    onSizeChanged();
}

void Widget::setSize(const Size& size)
{
    setContentSize(size);
}

void Widget::onSizeChanged()
{
    if (_usingLayoutComponent)
        return;
    // Direct children that are widgets are measured again from the new size. A child whose own
    // size changes as a result comes back through setContentSize to this hook, so the change
    // travels down until sizes stop changing. Plain nodes are passed over.
    for (Node* child : getChildren()) {
        if (auto* widget = dynamic_cast<Widget*>(child))
            widget->updateSizeAndPosition(_contentSize);
    }
}

void Widget::ignoreContentAdaptWithSize(bool ignore)
{
    // With unified sizing the argument is not stored; the custom size is simply applied again.
    if (_unifySize) {
        setContentSize(_customSize);
        return;
    }
    if (_ignoreSize == ignore)
        return;
    _ignoreSize = ignore;
    // setContentSize also writes _customSize, so when this changes the size, the renderer's size
    // replaces the earlier request.
    if (_ignoreSize)
        setContentSize(getVirtualRendererSize());
    else
        setContentSize(_customSize);
}

Node* Widget::getVirtualRenderer()
{
    return this;
}

Size Widget::getVirtualRendererSize() const
{
    // A plain widget reports its current size, so giving this to setContentSize changes nothing. A
    // subclass with a picture answers with the picture's size instead.
    return _contentSize;
}

void Widget::updateContentSizeWithTextureSize(const Size& size)
{
    // A new picture resizes the widget under unified or ignored sizing; otherwise the requested
    // size is put back and the picture's size has no effect.
    if (_unifySize || _ignoreSize)
        setContentSize(size);
    else
        setContentSize(_customSize);
}

void Widget::setSizeType(SizeType type)
{
    // Without a layout component this records the type and nothing else; the size changes at the
    // next updateSizeAndPosition.
    _sizeType = type;
    if (_usingLayoutComponent) {
        if (LayoutComponent* component = getOrCreateLayoutComponent())
            component->setUsingPercentContentSize(type == SizeType::PERCENT);
    }
}

void Widget::setSizePercent(const Vec2& percent)
{
    // The layout component holds the percent in this mode. The widget's own field is not written
    // here; getSizePercent refreshes it when asked.
    if (_usingLayoutComponent) {
        if (LayoutComponent* component = getOrCreateLayoutComponent()) {
            component->setUsingPercentContentSize(true);
            component->setPercentContentSize(percent);
            component->refreshLayout();
        }
        return;
    }
    // The size type is not changed by this call. Under ABSOLUTE, the next updateSizeAndPosition
    // works the percent out again from the size and replaces this value.
    _sizePercent = percent;
    Size size = _customSize;
    if (_running) {
        const Size parentSize = parentSizeForPercents();
        // A percent of (0.5, 0.25) in a 400x300 parent gives 200x75. When not running, the
        // previous custom size stands in until the widget enters a scene.
        size = Size(parentSize.width * percent.x, parentSize.height * percent.y);
    }
    if (_ignoreSize)
        setContentSize(getVirtualRendererSize());
    else
        setContentSize(size);
    // Needed after the calls above: setContentSize may have stored the renderer's size in
    // _customSize, or returned early without storing anything.
    _customSize = size;
}

const Vec2& Widget::getSizePercent()
{
    if (_usingLayoutComponent) {
        // The getter returns a reference, so the component's value is copied into the member
        // first. If no component can be had, the last stored value is returned.
        if (LayoutComponent* component = getOrCreateLayoutComponent())
            _sizePercent = component->getPercentContentSize();
    }
    return _sizePercent;
}

void Widget::setPositionType(PositionType type)
{
    _positionType = type;
    if (_usingLayoutComponent) {
        if (LayoutComponent* component = getOrCreateLayoutComponent()) {
            // Both axes switch together; the widget has no setting for a percent on one axis
            // alone.
            const bool percent = type != PositionType::ABSOLUTE;
            component->setPositionPercentXEnabled(percent);
            component->setPositionPercentYEnabled(percent);
        }
    }
}

void Widget::setPositionPercent(const Vec2& percent)
{
    if (_usingLayoutComponent) {
        if (LayoutComponent* component = getOrCreateLayoutComponent()) {
            component->setPositionPercentX(percent.x);
            component->setPositionPercentY(percent.y);
            component->refreshLayout();
        }
        return;
    }
    // Stored even when it cannot be applied yet. Under PositionType::PERCENT,
    // updateSizeAndPosition turns it into a position when the widget enters.
    _positionPercent = percent;
    if (_running) {
        if (Widget* parent = getWidgetParent()) {
            const Size& parentSize = parent->getContentSize();
            setPosition(Vec2(parentSize.width * percent.x, parentSize.height * percent.y));
        }
    }
}

const Vec2& Widget::getPositionPercent()
{
    if (_usingLayoutComponent) {
        if (LayoutComponent* component = getOrCreateLayoutComponent())
            _positionPercent = Vec2(component->getPositionPercentX(), component->getPositionPercentY());
    }
    return _positionPercent;
}

void Widget::setPosition(const Vec2& pos)
{
    // Keeps the percent in step with a position set directly: (100, 30) in a 400x300 parent stores
    // (0.25, 0.1). A parent lacking width or height gives zero, which avoids dividing by it.
    if (!_usingLayoutComponent && _running) {
        if (Widget* parent = getWidgetParent()) {
            const Size& parentSize = parent->getContentSize();
            if (parentSize.width > 0.0f && parentSize.height > 0.0f)
                _positionPercent = Vec2(pos.x / parentSize.width, pos.y / parentSize.height);
            else
                _positionPercent = Vec2::ZERO;
        }
    }
    ProtectedNode::setPosition(pos);
}

void Widget::updateSizeAndPosition()
{
    updateSizeAndPosition(parentSizeForPercents());
}

void Widget::updateSizeAndPosition(const Size& parentSize)
{
    // The size type decides which value is the source. ABSOLUTE keeps the custom size and derives
    // the percent; PERCENT keeps the percent and derives the size.
    switch (_sizeType) {
    case SizeType::ABSOLUTE:
        if (_ignoreSize)
            setContentSize(getVirtualRendererSize());
        else
            setContentSize(_customSize);
        // Derived here as well because setContentSize does it only while running and for a changed
        // size, whereas onEnter calls this ahead of the base's onEnter.
        _sizePercent = Vec2(fractionOf(_customSize.width, parentSize.width),
                            fractionOf(_customSize.height, parentSize.height));
        break;
    case SizeType::PERCENT: {
        // For example, (0.5, 1) in a 300x200 parent gives 150x200.
        const Size size(parentSize.width * _sizePercent.x, parentSize.height * _sizePercent.y);
        if (_ignoreSize)
            setContentSize(getVirtualRendererSize());
        else
            setContentSize(size);
        // Records the size the percent asked for, even where the renderer's size was applied to
        // the node instead.
        _customSize = size;
        break;
    }
    }

    Vec2 position = getPosition();
    // Position follows the same pattern as size: ABSOLUTE refreshes the percent from the position,
    // while PERCENT moves the widget. With a percent of (0.25, 0.5), a parent growing from 400x200
    // to 800x200 moves it from (100, 100) to (200, 100).
    switch (_positionType) {
    case PositionType::ABSOLUTE:
        if (parentSize.width > 0.0f && parentSize.height > 0.0f)
            _positionPercent = Vec2(position.x / parentSize.width, position.y / parentSize.height);
        else
            _positionPercent = Vec2::ZERO;
        break;
    case PositionType::PERCENT:
        position = Vec2(parentSize.width * _positionPercent.x, parentSize.height * _positionPercent.y);
        break;
    }
    setPosition(position);
}

float Widget::getLeftBoundary() const
{
    // The edges are in the parent's space and leave out the widget's own scale. Position 100,
    // anchor 0.5 and width 40 give a left edge of 80 and a right edge of 120.
    return getPosition().x - getAnchorPoint().x * _contentSize.width;
}

float Widget::getBottomBoundary() const
{
    return getPosition().y - getAnchorPoint().y * _contentSize.height;
}

float Widget::getRightBoundary() const
{
    return getLeftBoundary() + _contentSize.width;
}

float Widget::getTopBoundary() const
{
    return getBottomBoundary() + _contentSize.height;
}

Vec2 Widget::getWorldPosition() const
{
    // Converts the anchor point, not the lower-left corner: a 100x40 widget anchored at its middle
    // converts (50, 20).
    return convertToWorldSpace(
        Vec2(_anchorPoint.x * _contentSize.width, _anchorPoint.y * _contentSize.height));
}

LayoutComponent* Widget::getOrCreateLayoutComponent()
{
    // Created on first use and found by name afterwards. The result is null when the component
    // cannot be made or added, or when that name belongs to another class, so callers check it.
    Component* component = getComponent(LayoutComponent::kName);
    if (!component) {
        component = LayoutComponent::create();
        if (!component || !addComponent(component))
            return nullptr;
    }
    return dynamic_cast<LayoutComponent*>(component);
}

// ---- [Lifecycle and drawing] --------------------------------------------------------------------

void Widget::onEnter()
{
    // A script may take the call over; it calls back into this one for the native work.
    if (scriptTakesOverNodeEvent(kNodeOnEnter))
        return;
    // Children measure themselves from this widget's size, so it is settled before the base goes
    // on with entering.
    if (!_usingLayoutComponent)
        updateSizeAndPosition();
    ProtectedNode::onEnter();
}

void Widget::onExit()
{
    if (scriptTakesOverNodeEvent(kNodeOnExit))
        return;
    // The per-frame update stops on leaving, and this class's onEnter does not schedule it again;
    // a subclass that depends on it has to do so on entering.
    unscheduleUpdate();
    ProtectedNode::onExit();
}

void Widget::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags)
{
    // An invisible widget skips its whole subtree as well as the renderer adjustment.
    if (!_visible)
        return;
    // Runs before the base visit so that a size changed since the last frame reaches the renderers
    // before they are drawn.
    adaptRenderers();
    ProtectedNode::visit(renderer, parentTransform, parentFlags);
}

GLProgramState* Widget::getNormalGLProgramState() const
{
    return GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP);
}

GLProgramState* Widget::getGrayGLProgramState() const
{
    return GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_GRAYSCALE);
}

void Widget::updateChildrenDisplayedRGBA()
{
    setColor(getColor());
    setOpacity(getOpacity());
}

void Widget::loadRendererImage(Scale9Sprite* renderer, const std::string& name, TextureResType type)
{
    switch (type) {
    case TextureResType::LOCAL:
        renderer->initWithFile(name);
        break;
    case TextureResType::PLIST:
        renderer->initWithSpriteFrameName(name);
        break;
    }
}

void Widget::loadRendererImage(Sprite* sprite, const std::string& name, TextureResType type)
{
    switch (type) {
    case TextureResType::LOCAL:
        sprite->setTexture(name);
        break;
    case TextureResType::PLIST:
        // An unknown frame name leaves the sprite with the picture it has.
        if (SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name))
            sprite->setSpriteFrame(frame);
        break;
    }
}

// ---- [Flip and scale] ---------------------------------------------------------------------------

void Widget::setFlippedX(bool flippedX)
{
    // Read before the flag changes: the getter removes the old flip and the setter applies the new
    // one. Flipping a widget of scale 2 stores -2 in the node, while getScaleX still returns 2.
    const float scale = getScaleX();
    _flippedX = flippedX;
    setScaleX(scale);
}

void Widget::setFlippedY(bool flippedY)
{
    const float scale = getScaleY();
    _flippedY = flippedY;
    setScaleY(scale);
}

void Widget::setScaleX(float scaleX)
{
    ProtectedNode::setScaleX(_flippedX ? -scaleX : scaleX);
}

void Widget::setScaleY(float scaleY)
{
    ProtectedNode::setScaleY(_flippedY ? -scaleY : scaleY);
}

float Widget::getScaleX() const
{
    // The node holds the signed value. Undoing the flip here lets callers read back the scale they
    // set.
    const float scale = ProtectedNode::getScaleX();
    return _flippedX ? -scale : scale;
}

float Widget::getScaleY() const
{
    const float scale = ProtectedNode::getScaleY();
    return _flippedY ? -scale : scale;
}

void Widget::setScale(float scale)
{
    // Goes through the widget's own axis setters so that a flip survives; z has no flip.
    setScaleX(scale);
    setScaleY(scale);
    setScaleZ(scale);
}

void Widget::setScale(float scaleX, float scaleY)
{
    setScaleX(scaleX);
    setScaleY(scaleY);
}

float Widget::getScale() const
{
    // Answers for x alone, even where y was given another scale.
    return getScaleX();
}

// ---- [Layout parameters] ------------------------------------------------------------------------

void Widget::setLayoutParameter(LayoutParameter* parameter)
{
    if (!parameter)
        return;
    // Parameters are filed by layout type, and the type set last is the one getLayoutParameter
    // looks up.
    _layoutParameterDictionary.insert(static_cast<int>(parameter->getLayoutType()), parameter);
    _layoutParameterType = parameter->getLayoutType();
}

LayoutParameter* Widget::getLayoutParameter() const
{
    return _layoutParameterDictionary.at(static_cast<int>(_layoutParameterType));
}

// ---- [Cloning] ----------------------------------------------------------------------------------

Widget* Widget::clone()
{
    // The virtual call makes an object of the model's own class. Properties come before children,
    // so the children are added to a copy that already has its size and position.
    Widget* copy = createCloneInstance();
    if (!copy)
        return nullptr;
    copy->copyProperties(this);
    copy->copyClonedWidgetChildren(this);
    return copy;
}

Widget* Widget::createCloneInstance()
{
    return Widget::create();
}

void Widget::copySpecialProperties(Widget* /*model*/) {}

void Widget::copyClonedWidgetChildren(Widget* model)
{
    for (Node* child : model->getChildren()) {
        // Plain node children are left out, together with anything below them. A child that cannot
        // be cloned is skipped and the rest still follow.
        if (auto* widget = dynamic_cast<Widget*>(child)) {
            if (Widget* copy = widget->clone())
                addChild(copy);
        }
    }
}

void Widget::copyProperties(Widget* model)
{
    setEnabled(model->isEnabled());
    setVisible(model->isVisible());
    // Has to follow setEnabled, which sets brightness too; otherwise an enabled but dim model
    // would give a bright copy.
    setBright(model->isBright());
    setTouchEnabled(model->isTouchEnabled());
    setLocalZOrder(model->getLocalZOrder());
    setTag(model->getTag());
    setName(model->getName());
    _actionTag = model->_actionTag;
    // Written directly because ignoreContentAdaptWithSize would resize the copy at once, before
    // the model's size is known to it.
    _ignoreSize = model->_ignoreSize;
    setContentSize(model->_contentSize);
    // setContentSize has just stored the model's actual size as the request; this restores the
    // size the model was asked for, which differs when it follows its renderer.
    _customSize = model->_customSize;
    _sizeType = model->_sizeType;
    _sizePercent = model->_sizePercent;
    _positionType = model->_positionType;
    _positionPercent = model->_positionPercent;
    // A fresh clone is not running, so setPosition leaves the percent copied above as it is.
    setPosition(model->getPosition());
    setAnchorPoint(model->getAnchorPoint());
    // getScaleX gives the scale without its flip, and the copy is not flipped yet. For a flipped
    // model of scale 2, the copy's node holds 2 here and -2 after setFlippedX below.
    setScaleX(model->getScaleX());
    setScaleY(model->getScaleY());
    setRotation(model->getRotation());
    setRotationSkewX(model->getRotationSkewX());
    setRotationSkewY(model->getRotationSkewY());
    setFlippedX(model->isFlippedX());
    setFlippedY(model->isFlippedY());
    setColor(model->getColor());
    setOpacity(model->getOpacity());
    _touchEventCallback = model->_touchEventCallback;
    _clickEventListener = model->_clickEventListener;
    _focused = model->_focused;
    _focusEnabled = model->_focusEnabled;
    _propagateTouchEvents = model->_propagateTouchEvents;
    // Runs after the common properties, so a subclass's override finds them in place.
    copySpecialProperties(model);
    for (const auto& entry : model->_layoutParameterDictionary) {
        // Each parameter is cloned so that later changes to the copy's parameters do not reach the
        // model.
        if (LayoutParameter* parameter = entry.second->clone())
            setLayoutParameter(parameter);
    }
}

// ---- [Editor data] ------------------------------------------------------------------------------

void Widget::addCCSEventListener(const ccWidgetEventCallback& callback)
{
    _ccEventCallback = callback;
}

// ---- [Touch] ------------------------------------------------------------------------------------

void Widget::setTouchEnabled(bool enabled)
{
    // A repeated call must not add a second listener for the same widget.
    if (enabled == _touchEnabled)
        return;
    _touchEnabled = enabled;
    if (_touchEnabled) {
        _touchListener = EventListenerTouchOneByOne::create();
        if (!_touchListener) {
            // The flag is put back so that it agrees with the missing listener and a later call
            // can try again.
            _touchEnabled = false;
            return;
        }
        // Each enabling makes a new listener that swallows touches, so an earlier
        // setSwallowTouches(false) has to be repeated.
        _touchListener->setSwallowTouches(true);
        // The handlers hold the widget: a callback they call may take it out of its parent with
        // the last reference to it, and a subclass's handler goes on after its base's.
        handleTouchesHeld(_touchListener, this);
        if (_eventDispatcher)
            _eventDispatcher->addEventListenerWithSceneGraphPriority(_touchListener, this);
    } else {
        if (_eventDispatcher)
            _eventDispatcher->removeEventListener(_touchListener);
        _touchListener = nullptr;
    }
}

void Widget::setSwallowTouches(bool swallow)
{
    // The setting lives in the listener; a call made while touch is disabled is dropped.
    if (_touchListener)
        _touchListener->setSwallowTouches(swallow);
}

bool Widget::isSwallowTouches() const
{
    return _touchListener && _touchListener->isSwallowTouches();
}

bool Widget::hitTest(const Vec2& pt, const Camera* camera, Vec3* p) const
{
    // The test is made in the widget's own space, with the world-to-node transform taking care of
    // position, scale and rotation. It covers the content size, not what children draw outside it.
    const Rect rect(0.0f, 0.0f, _contentSize.width, _contentSize.height);
    return isScreenPointInRect(pt, camera, getWorldToNodeTransform(), rect, p);
}

bool Widget::isClippingParentContainsPoint(const Vec2& pt)
{
    _affectByClipping = false;
    Widget* clippingParent = nullptr;
    // Finds the nearest layout above that clips. With none, any point is accepted.
    for (Node* parent = _parent; parent; parent = parent->getParent()) {
        auto* layout = dynamic_cast<Layout*>(parent);
        if (layout && layout->isClippingEnabled()) {
            clippingParent = layout;
            break;
        }
    }
    if (!clippingParent)
        return true;
    _affectByClipping = true;
    const Camera* camera = Camera::getVisitingCamera();
    // Outside a camera's visit, the camera that took the touch is used instead.
    if (!camera)
        camera = _hittedByCamera;
    if (!clippingParent->hitTest(pt, camera, nullptr))
        return false;
    // The layout repeats the question for its own ancestors, so the point has to lie inside each
    // clipping layout up the chain. A button scrolled out of an outer list is refused even if an
    // inner panel still contains the point.
    return clippingParent->isClippingParentContainsPoint(pt);
}

bool Widget::onTouchBegan(Touch* touch, Event* /*unusedEvent*/)
{
    _hit = false;
    // The ancestors count too: a button that is itself enabled and visible takes no touch inside a
    // disabled panel or a hidden node.
    if (isVisible() && isEnabled() && widgetAncestorsEnabled(this) && ancestorsVisible(this)) {
        _touchBeganPosition = touch->getLocation();
        const Camera* camera = Camera::getVisitingCamera();
        if (hitTest(_touchBeganPosition, camera, nullptr) &&
            isClippingParentContainsPoint(_touchBeganPosition)) {
            // Kept for the rest of the touch, since moves are tested against the camera that
            // accepted the start.
            _hittedByCamera = camera;
            _hit = true;
        }
    }
    // Refusing the start means the dispatcher sends this widget no moves or end for the touch.
    if (!_hit)
        return false;
    // The pressed look is set first, so ancestors and listeners already see it. Ancestors then
    // hear of the touch before the widget's own listener.
    setHighlighted(true);
    if (_propagateTouchEvents)
        propagateTouchEvent(TouchEventType::BEGAN, this, touch);
    pushDownEvent();
    return true;
}

void Widget::onTouchMoved(Touch* touch, Event* /*unusedEvent*/)
{
    _touchMovePosition = touch->getLocation();
    // The highlight follows the finger: sliding off clears it and sliding back sets it again. Its
    // last state decides the outcome in onTouchEnded.
    setHighlighted(hitTest(_touchMovePosition, _hittedByCamera, nullptr));
    if (_propagateTouchEvents)
        propagateTouchEvent(TouchEventType::MOVED, this, touch);
    moveEvent();
}

void Widget::onTouchEnded(Touch* touch, Event* /*unusedEvent*/)
{
    _touchEndPosition = touch->getLocation();
    if (_propagateTouchEvents)
        propagateTouchEvent(TouchEventType::ENDED, this, touch);
    // Saved before the next line clears it, but read after the propagation, so an intercepting
    // ancestor that removes the highlight turns the click into a cancel. The end point itself is
    // not tested: press, slide off and lift gives CANCELED; slide back first and it gives ENDED
    // and a click.
    const bool inside = _highlight;
    setHighlighted(false);
    if (inside)
        releaseUpEvent();
    else
        cancelUpEvent();
}

void Widget::onTouchCancelled(Touch* /*touch*/, Event* /*unusedEvent*/)
{
    // The highlight is dropped and the widget's own listener is told; unlike the other phases,
    // this one is not propagated to ancestors.
    setHighlighted(false);
    cancelUpEvent();
}

void Widget::pushDownEvent()
{
    deliverEvent(this, _touchEventCallback, this, TouchEventType::BEGAN);
}

void Widget::moveEvent()
{
    deliverEvent(this, _touchEventCallback, this, TouchEventType::MOVED);
}

void Widget::releaseUpEvent()
{
    // The first listener may drop the last reference to the widget while the click is still to be
    // delivered.
    RefPtr<Widget> keep = this;
    // Focus moves before the listeners run, so they see the new focused widget.
    if (_focusEnabled && _focusedWidget != this)
        requestFocus();
    deliverEvent(this, _touchEventCallback, this, TouchEventType::ENDED);
    // The click follows the ENDED touch event, so a widget with both listeners hears them in that
    // order.
    deliverEvent(this, _clickEventListener, this);
}

void Widget::cancelUpEvent()
{
    deliverEvent(this, _touchEventCallback, this, TouchEventType::CANCELED);
}

void Widget::propagateTouchEvent(TouchEventType event, Widget* sender, Touch* touch)
{
    if (Widget* parent = getWidgetParent()) {
        // Held for the call: a listener it reaches may take the parent away with the last
        // reference to it (a list view removing its items and itself). Each level holds its own
        // parent, so the whole chain below the listener outlives the propagation.
        RefPtr<Widget> keep = parent;
        // Lends the parent the touch's camera for this call, so that its own hit tests match those
        // of the widget touched. It is cleared afterwards because the parent did not take the
        // touch itself.
        parent->_hittedByCamera = _hittedByCamera;
        parent->interceptTouchEvent(event, sender, touch);
        parent->_hittedByCamera = nullptr;
    }
}

void Widget::interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch)
{
    // By default the event climbs on, with the first touched widget still as sender, until a
    // parent is not a widget. An override that omits this call stops the climb.
    propagateTouchEvent(event, sender, touch);
}

// ---- [Focus] ------------------------------------------------------------------------------------

void Widget::setFocused(bool focus)
{
    _focused = focus;
    // Losing focus clears the flag but leaves _focusedWidget as it is; the pointer moves when
    // another widget gains focus or the holder is destroyed.
    if (focus) {
        _focusedWidget = this;
        if (_focusNavigationController)
            _focusNavigationController->setFirstFocusedWidget(this);
    }
}

void Widget::onFocusChange(Widget* widgetLostFocus, Widget* widgetGetFocus)
{
    // Either widget may be null, as when the first focus is given and there is nobody to lose it.
    if (widgetLostFocus)
        widgetLostFocus->setFocused(false);
    if (widgetGetFocus)
        widgetGetFocus->setFocused(true);
}

void Widget::requestFocus()
{
    if (this == _focusedWidget)
        return;
    dispatchFocusEvent(_focusedWidget, this);
}

void Widget::dispatchFocusEvent(Widget* widgetLoseFocus, Widget* widgetGetFocus)
{
    // A named loser that does not have focus is replaced by the real holder, so that the holder's
    // flag gets cleared.
    if (widgetLoseFocus && !widgetLoseFocus->isFocused())
        widgetLoseFocus = _focusedWidget;
    // Nothing changes hands, which includes the case where both are null.
    if (widgetGetFocus == widgetLoseFocus)
        return;
    // Both handlers receive the same pair. With the default handlers the flags are set twice to
    // the same values, and if one widget has no handler the other's still updates both.
    if (widgetGetFocus && widgetGetFocus->onFocusChanged)
        widgetGetFocus->onFocusChanged(widgetLoseFocus, widgetGetFocus);
    if (widgetLoseFocus && widgetLoseFocus->onFocusChanged)
        widgetLoseFocus->onFocusChanged(widgetLoseFocus, widgetGetFocus);
    if (EventDispatcher* dispatcher = FrameServices::getEventDispatcher()) {
        // The event lives on the stack, so a listener must not keep a pointer to it. It goes out
        // after the handlers, when the flags have been updated.
        EventFocus event(widgetLoseFocus, widgetGetFocus);
        dispatcher->dispatchEvent(&event);
    }
}

Widget* Widget::findNextFocusedWidget(FocusDirection direction, Widget* current)
{
    // The enclosing layout chooses the next widget, so the question goes to the parent when that
    // is a layout. At the top, a current layout searches within itself. Anything else returns the
    // current widget, so focus stays put.
    if (_focused || dynamic_cast<Layout*>(current)) {
        if (dynamic_cast<Layout*>(_parent))
            return static_cast<Widget*>(_parent)->findNextFocusedWidget(direction, current);
        if (dynamic_cast<Layout*>(current))
            return current->findNextFocusedWidget(direction, current);
        return current;
    }
    return current;
}

Widget* Widget::getCurrentFocusedWidget()
{
    return _focusedWidget;
}

void Widget::enableDpadNavigation(bool enable)
{
    if (enable) {
        if (!_focusNavigationController) {
            _focusNavigationController = std::make_unique<FocusNavigationController>();
            // Gives the controller its starting point. With nothing focused yet, setFocused
            // supplies it later and keys have no effect until then.
            if (_focusedWidget)
                _focusNavigationController->setFirstFocusedWidget(_focusedWidget);
        }
        _focusNavigationController->enableFocusNavigation(true);
    } else {
        // Destroying the controller also takes its keyboard listener away.
        _focusNavigationController.reset();
    }
}

Widget::FocusNavigationController* Widget::getFocusNavigationController()
{
    return _focusNavigationController.get();
}

// ---- [FocusNavigationController] ----------------------------------------------------------------

Widget::FocusNavigationController::~FocusNavigationController()
{
    // The listener's closure holds this controller by plain pointer, so it must not outlive it.
    removeKeyboardEventListener();
}

void Widget::FocusNavigationController::enableFocusNavigation(bool flag)
{
    // Keeps repeated calls from adding or removing the listener twice.
    if (_enableFocusNavigation == flag)
        return;
    _enableFocusNavigation = flag;
    if (flag)
        addKeyboardEventListener();
    else
        removeKeyboardEventListener();
}

void Widget::FocusNavigationController::addKeyboardEventListener()
{
    if (_keyboardListener)
        return;
    EventDispatcher* dispatcher = FrameServices::getEventDispatcher();
    if (!dispatcher)
        return;
    _keyboardListener = EventListenerKeyboard::create();
    if (!_keyboardListener)
        return;
    _keyboardListener->onKeyReleased = [this](EventKeyboard::KeyCode keyCode, Event* event) {
        onKeypadKeyReleased(keyCode, event);
    };
    // A fixed-priority listener is not tied to a node, so no node's removal takes it away;
    // removeKeyboardEventListener has to do it.
    dispatcher->addEventListenerWithFixedPriority(_keyboardListener, _keyboardEventPriority);
}

void Widget::FocusNavigationController::removeKeyboardEventListener()
{
    if (!_keyboardListener)
        return;
    if (EventDispatcher* dispatcher = FrameServices::getEventDispatcher())
        dispatcher->removeEventListener(_keyboardListener);
    // Cleared so that a later enable passes the check in addKeyboardEventListener and makes a new
    // listener.
    _keyboardListener = nullptr;
}

void Widget::FocusNavigationController::onKeypadKeyReleased(EventKeyboard::KeyCode keyCode, Event* /*event*/)
{
    if (!_enableFocusNavigation || !_firstFocusedWidget)
        return;
    FocusDirection direction;
    switch (keyCode) {
    case EventKeyboard::KeyCode::KEY_DPAD_LEFT:
        direction = FocusDirection::LEFT;
        break;
    case EventKeyboard::KeyCode::KEY_DPAD_RIGHT:
        direction = FocusDirection::RIGHT;
        break;
    case EventKeyboard::KeyCode::KEY_DPAD_UP:
        direction = FocusDirection::UP;
        break;
    case EventKeyboard::KeyCode::KEY_DPAD_DOWN:
        direction = FocusDirection::DOWN;
        break;
    default:
        // Other keys return before the search, so `direction` has a value whenever it is used
        // below.
        return;
    }
    // The widget found becomes the starting point for the next key. When there is nowhere to go
    // the search returns the same widget, and the starting point stays.
    _firstFocusedWidget = _firstFocusedWidget->findNextFocusedWidget(direction, _firstFocusedWidget);
}

} // namespace ui
} // namespace engine
