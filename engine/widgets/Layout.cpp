// Layout: children and their layout parameters, layout passes, the background renderers and the
// two clipping passes. Focus navigation among the children is in LayoutFocus.cpp.
//
// Sections: [Children] [Layout passes] [Scene and size] [Background] [Clipping] [Cloning]
#include "widgets/Layout.h"

#include <algorithm>
#include <new>

#include "foundation/base/ObjectFactory.h"
#include "foundation/base/ScriptSupport.h"
#include "platform/GLView.h"
#include "renderer/Renderer.h"
#include "renderer/StencilStateManager.h"
#include "scene/DrawNode.h"
#include "scene/Layer.h"
#include "scene/SceneHost.h"
#include "widgets/LayoutParameter.h"
#include "widgets/Scale9Sprite.h"

namespace engine::ui {

namespace {

// Arranges child widgets by layout type, draws an optional colour and image behind them and can
// clip them to its box. Changes to children, type or size raise _doLayoutDirty, and the next
// visit() fits the renderers, runs the pending pass and then draws plainly, through a stencil or
// between two scissor commands. Background settings are kept in fields, so they hold while no
// renderer exists and are applied when one is made. The scissor rectangle is cached under a dirty
// flag of its own, because it depends on the ancestors as well as on this layout.
constexpr int kLayoutColorZOrder = -2;
constexpr int kLayoutImageZOrder = -1;
constexpr int kLayoutRendererTag = -1;

} // namespace

ObjectFactory::TInfo Layout::__Type("Layout", []() -> Ref* { return Layout::create(); });

Layout::Layout() : _stencilStateManager(std::make_unique<StencilStateManager>()) {}

Layout::~Layout() = default;

Layout* Layout::create()
{
    Layout* layout = new (std::nothrow) Layout();
    return autoreleaseOrDelete(layout, layout && layout->init());
}

bool Layout::init()
{
    if (!Widget::init())
        return false;
    // The layout keeps the size it is given instead of taking one from its content, and starts
    // empty with its anchor at the bottom left.
    ignoreContentAdaptWithSize(false);
    setContentSize(Size::ZERO);
    setAnchorPoint(Vec2::ZERO);
    // The default search answers the nearest child's index. It captures this, so a copy of the
    // function must not outlive the layout.
    childFocusSearch = [this](FocusDirection direction, Widget* base) {
        return findNearestChildIndex(direction, base);
    };
    return true;
}

std::string Layout::getDescription() const
{
    return "Layout";
}

// ---- [Children] ---------------------------------------------------------------------------------

void Layout::supplyMissingLayoutParameter(Widget* widget)
{
    // A missing parameter and one of the wrong kind both fail the casts below, so both are
    // replaced, and the replaced parameter's settings are lost. Switching between VERTICAL and
    // HORIZONTAL keeps the parameters, since both use the linear kind.
    LayoutParameter* current = widget->getLayoutParameter();
    switch (_layoutType) {
    case Type::VERTICAL:
    case Type::HORIZONTAL:
        if (!dynamic_cast<LinearLayoutParameter*>(current))
            widget->setLayoutParameter(LinearLayoutParameter::create());
        break;
    case Type::RELATIVE:
        if (!dynamic_cast<RelativeLayoutParameter*>(current))
            widget->setLayoutParameter(RelativeLayoutParameter::create());
        break;
    default:
        // Other types ask for no parameter, so the child keeps whatever it has.
        break;
    }
}

// The two shorter overloads fill in the child's own z order and tag and end in the tag overload,
// so the parameter and the dirty flag are handled there. They ignore a null child.
void Layout::addChild(Node* child)
{
    if (child)
        addChild(child, child->getLocalZOrder(), child->getTag());
}

void Layout::addChild(Node* child, int localZOrder)
{
    if (child)
        addChild(child, localZOrder, child->getTag());
}

void Layout::addChild(Node* child, int localZOrder, int tag)
{
    // The parameter is supplied before the child is attached, so a widget is in the list only with
    // one that suits the current type. A plain node gets none.
    if (auto* widget = dynamic_cast<Widget*>(child))
        supplyMissingLayoutParameter(widget);
    Widget::addChild(child, localZOrder, tag);
    _doLayoutDirty = true;
}

void Layout::addChild(Node* child, int localZOrder, const std::string& name)
{
    // A child added by name does not pass through the tag overload, so both extra steps are
    // repeated here.
    if (auto* widget = dynamic_cast<Widget*>(child))
        supplyMissingLayoutParameter(widget);
    Widget::addChild(child, localZOrder, name);
    _doLayoutDirty = true;
}

void Layout::removeChild(Node* child, bool cleanup)
{
    Widget::removeChild(child, cleanup);
    _doLayoutDirty = true;
}

void Layout::removeAllChildren()
{
    Widget::removeAllChildren();
    _doLayoutDirty = true;
}

void Layout::removeAllChildrenWithCleanup(bool cleanup)
{
    Widget::removeAllChildrenWithCleanup(cleanup);
    _doLayoutDirty = true;
}

// ---- [Layout passes] ----------------------------------------------------------------------------

void Layout::setLayoutType(Type type)
{
    // The type is stored before the loop because supplyMissingLayoutParameter() reads it. Children
    // already present are converted too: going from RELATIVE to VERTICAL gives each widget child a
    // fresh linear parameter.
    _layoutType = type;
    for (Node* child : _children) {
        if (auto* widget = dynamic_cast<Widget*>(child))
            supplyMissingLayoutParameter(widget);
    }
    _doLayoutDirty = true;
}

void Layout::requestDoLayout()
{
    _doLayoutDirty = true;
}

void Layout::forceDoLayout()
{
    // doLayout() returns at once on a clean flag, so the flag has to be raised first.
    requestDoLayout();
    doLayout();
}

void Layout::doLayout()
{
    if (!_doLayoutDirty)
        return;
    // Sorting comes first so that the manager meets the children in their z order, not in the
    // order they were added.
    sortAllChildren();
    // A type without a manager leaves the children where they are, but the pass still counts as
    // done.
    if (LayoutManager* manager = newLayoutManager())
        manager->doLayout(this);
    // The flag is cleared after the manager has run, so a request raised during the pass, for
    // example by a size change, does not cause another pass on the next visit.
    _doLayoutDirty = false;
}

LayoutManager* Layout::newLayoutManager()
{
    // Each pass asks for a manager afresh and the layout stores none, so a changed type takes
    // effect on the next pass with nothing to reset.
    switch (_layoutType) {
    case Type::VERTICAL:
        return LinearVerticalLayoutManager::create();
    case Type::HORIZONTAL:
        return LinearHorizontalLayoutManager::create();
    case Type::RELATIVE:
        return RelativeLayoutManager::create();
    default:
        return nullptr;
    }
}

Size Layout::getLayoutAreaSize() const
{
    return getContentSize();
}

const Vector<Node*>& Layout::getLayoutChildren() const
{
    return getChildren();
}

// ---- [Scene and size] ---------------------------------------------------------------------------

void Layout::onEnter()
{
    // A script that takes the event over replaces everything below, including the stencil's entry
    // and the two flags.
    if (scriptTakesOverNodeEvent(kNodeOnEnter))
        return;
    Widget::onEnter();
    // The stencil is not added as a child, so entering the children does not reach it; it is
    // entered here and left in onExit() by hand.
    if (_clippingStencil)
        _clippingStencil->onEnter();
    // The layout may have entered under other ancestors, and the clipping rectangle depends on
    // them, so both cached results are renewed.
    _doLayoutDirty = true;
    _clippingRectDirty = true;
}

void Layout::onExit()
{
    if (scriptTakesOverNodeEvent(kNodeOnExit))
        return;
    Widget::onExit();
    if (_clippingStencil)
        _clippingStencil->onExit();
}

void Layout::setCameraMask(unsigned short mask, bool applyChildren)
{
    Widget::setCameraMask(mask, applyChildren);
    // As with entering and leaving, the mask has to be passed to the stencil separately because it
    // is not in the child list.
    if (_clippingStencil)
        _clippingStencil->setCameraMask(mask, applyChildren);
}

void Layout::onSizeChanged()
{
    Widget::onSizeChanged();
    // The stencil's polygon is drawn from the content size, so it has to be redrawn before the
    // next clipped visit.
    updateStencilShape();
    _doLayoutDirty = true;
    _clippingRectDirty = true;
    const Size& size = getContentSize();
    if (_backGroundImage) {
        _backGroundImage->setPosition(Vec2(size.width / 2.0f, size.height / 2.0f));
        // Only a scale-9 image stretches. In a 200 x 100 layout a 64 x 64 image stays 64 x 64,
        // centred at (100, 50), while with scale-9 on it fills 200 x 100.
        _backGroundImage->setPreferredSize(_backGroundScale9Enabled ? size : _backGroundImageTextureSize);
    }
    if (_colorRender)
        _colorRender->setContentSize(size);
    if (_gradientRender)
        _gradientRender->setContentSize(size);
}

// ---- [Background] -------------------------------------------------------------------------------

void Layout::setBackGroundColorType(BackGroundColorType type)
{
    if (_colorType == type)
        return;
    // The switch works in two halves: the old type's renderer is taken out first, then the new
    // type's is built. The pointers are set to null on removal because the setters use them to
    // tell whether a renderer exists.
    switch (_colorType) {
    case BackGroundColorType::NONE:
        if (_colorRender) {
            removeProtectedChild(_colorRender, true);
            _colorRender = nullptr;
        }
        if (_gradientRender) {
            removeProtectedChild(_gradientRender, true);
            _gradientRender = nullptr;
        }
        break;
    case BackGroundColorType::SOLID:
        if (_colorRender) {
            removeProtectedChild(_colorRender, true);
            _colorRender = nullptr;
        }
        break;
    case BackGroundColorType::GRADIENT:
        if (_gradientRender) {
            removeProtectedChild(_gradientRender, true);
            _gradientRender = nullptr;
        }
        break;
    default:
        break;
    }
    _colorType = type;
    switch (_colorType) {
    case BackGroundColorType::SOLID:
        _colorRender = LayerColor::create();
        // If creation fails the new type still stands and the pointer stays null, so later setters
        // only store their values.
        if (!_colorRender)
            break;
        // Size, opacity and colour come from the fields, so values set before this type was chosen
        // show from the start.
        _colorRender->setContentSize(getContentSize());
        _colorRender->setOpacity(_colorOpacity);
        _colorRender->setColor(_color);
        addProtectedChild(_colorRender, kLayoutColorZOrder, kLayoutRendererTag);
        break;
    case BackGroundColorType::GRADIENT:
        _gradientRender = LayerGradient::create();
        if (!_gradientRender)
            break;
        // Both renderers share _colorOpacity, so an opacity set for a solid colour carries over to
        // a gradient.
        _gradientRender->setContentSize(getContentSize());
        _gradientRender->setOpacity(_colorOpacity);
        _gradientRender->setStartColor(_startColor);
        _gradientRender->setEndColor(_endColor);
        _gradientRender->setVector(_alongVector);
        addProtectedChild(_gradientRender, kLayoutColorZOrder, kLayoutRendererTag);
        break;
    default:
        break;
    }
}

void Layout::setBackGroundColor(const Color3B& color)
{
    // The single colour belongs to the solid background; the overload with two colours serves the
    // gradient. Each stores its values whatever the current type is.
    _color = color;
    if (_colorRender)
        _colorRender->setColor(color);
}

void Layout::setBackGroundColor(const Color3B& startColor, const Color3B& endColor)
{
    _startColor = startColor;
    if (_gradientRender)
        _gradientRender->setStartColor(startColor);
    _endColor = endColor;
    if (_gradientRender)
        _gradientRender->setEndColor(endColor);
}

void Layout::setBackGroundColorOpacity(uint8_t opacity)
{
    // One stored value serves both kinds, and only the renderer of the current type is updated. A
    // type chosen later reads the field when its renderer is built.
    _colorOpacity = opacity;
    if (_colorType == BackGroundColorType::SOLID && _colorRender)
        _colorRender->setOpacity(opacity);
    else if (_colorType == BackGroundColorType::GRADIENT && _gradientRender)
        _gradientRender->setOpacity(opacity);
}

void Layout::setBackGroundColorVector(const Vec2& vector)
{
    _alongVector = vector;
    if (_gradientRender)
        _gradientRender->setVector(vector);
}

Scale9Sprite* Layout::makeBackGroundImageRenderer()
{
    // Creates the renderer, attaches it as a protected child and centres it, but loads no picture.
    // Both callers set the rendering type again afterwards from the scale-9 setting. On failure
    // the member stays null and null is returned.
    _backGroundImage = Scale9Sprite::create();
    if (!_backGroundImage)
        return nullptr;
    _backGroundImage->setRenderingType(Scale9Sprite::RenderingType::SIMPLE);
    addProtectedChild(_backGroundImage, kLayoutImageZOrder, kLayoutRendererTag);
    const Size& size = getContentSize();
    _backGroundImage->setPosition(Vec2(size.width / 2.0f, size.height / 2.0f));
    return _backGroundImage;
}

void Layout::setBackGroundImage(const std::string& fileName, TextureResType texType)
{
    // An empty name keeps the current picture; taking it away is the work of
    // removeBackGroundImage().
    if (fileName.empty())
        return;
    if (!_backGroundImage) {
        if (!makeBackGroundImageRenderer())
            return;
        // A new renderer starts as SIMPLE, so a scale-9 setting made earlier is applied here. An
        // existing renderer already follows the setting.
        _backGroundImage->setRenderingType(_backGroundScale9Enabled ? Scale9Sprite::RenderingType::SLICE
                                                                    : Scale9Sprite::RenderingType::SIMPLE);
    }
    _backGroundImageFileName = fileName;
    _bgImageTexType = texType;
    switch (texType) {
    case TextureResType::LOCAL:
        _backGroundImage->initWithFile(fileName);
        break;
    case TextureResType::PLIST:
        _backGroundImage->initWithSpriteFrameName(fileName);
        break;
    default:
        break;
    }
    // The size is read straight after loading, before the preferred size is set below, so it is
    // the picture's own size. Turning scale-9 off later returns to it.
    _backGroundImageTextureSize = _backGroundImage->getContentSize();
    const Size& size = getContentSize();
    _backGroundImage->setPosition(Vec2(size.width / 2.0f, size.height / 2.0f));
    _backGroundImage->setPreferredSize(_backGroundScale9Enabled ? size : _backGroundImageTextureSize);
    // The colour and opacity setters only store their values while there is no renderer, so they
    // are applied here.
    _backGroundImage->setColor(_backGroundImageColor);
    _backGroundImage->setOpacity(_backGroundImageOpacity);
}

void Layout::setBackGroundImageScale9Enabled(bool enabled)
{
    if (_backGroundScale9Enabled == enabled)
        return;
    _backGroundScale9Enabled = enabled;
    // Without a renderer one is made now, even if no picture has been named; the call below then
    // returns at once on the empty name.
    if (!_backGroundImage) {
        if (!makeBackGroundImageRenderer())
            return;
        setBackGroundImage(_backGroundImageFileName, _bgImageTexType);
    }
    _backGroundImage->setRenderingType(enabled ? Scale9Sprite::RenderingType::SLICE
                                               : Scale9Sprite::RenderingType::SIMPLE);
    _backGroundImage->setPreferredSize(enabled ? getContentSize() : _backGroundImageTextureSize);
    // Insets are only stored while scale-9 is off, so turning it on has to send them to the
    // renderer. When it is turned off this just stores the same value again.
    setBackGroundImageCapInsets(_backGroundImageCapInsets);
}

void Layout::setBackGroundImageCapInsets(const Rect& capInsets)
{
    _backGroundImageCapInsets = capInsets;
    if (_backGroundScale9Enabled && _backGroundImage)
        _backGroundImage->setCapInsets(capInsets);
}

void Layout::setBackGroundImageColor(const Color3B& color)
{
    _backGroundImageColor = color;
    if (_backGroundImage)
        _backGroundImage->setColor(color);
}

void Layout::setBackGroundImageOpacity(uint8_t opacity)
{
    _backGroundImageOpacity = opacity;
    if (_backGroundImage)
        _backGroundImage->setOpacity(opacity);
}

void Layout::removeBackGroundImage()
{
    if (!_backGroundImage)
        return;
    // The file name and size go with the renderer, but the scale-9 setting, colour and opacity
    // stay and apply to the next picture.
    removeProtectedChild(_backGroundImage, true);
    _backGroundImage = nullptr;
    _backGroundImageFileName.clear();
    _backGroundImageTextureSize = Size::ZERO;
}

ResourceData Layout::getRenderFile()
{
    ResourceData data;
    data.type = static_cast<int>(_bgImageTexType);
    data.file = _backGroundImageFileName;
    return data;
}

// ---- [Clipping] ---------------------------------------------------------------------------------

void Layout::setClippingEnabled(bool enabled)
{
    if (_clippingEnabled == enabled)
        return;
    _clippingEnabled = enabled;
    // Scissor clipping needs nothing prepared, so for it the flag alone is enough; the stencil
    // type keeps a draw node for as long as clipping is on.
    if (_clippingType != ClippingType::STENCIL)
        return;
    if (enabled) {
        _clippingStencil = DrawNode::create(2);
        if (!_clippingStencil)
            return;
        // On a layout already in a running scene onEnter() has passed, so the new stencil is
        // entered here. Otherwise the layout's own onEnter() will do it.
        if (_running)
            _clippingStencil->onEnter();
        updateStencilShape();
    } else if (_clippingStencil) {
        // A running stencil is left before it is dropped, which balances the entry above or the
        // one in onEnter().
        if (_running)
            _clippingStencil->onExit();
        _clippingStencil = nullptr;
    }
}

void Layout::setClippingType(ClippingType type)
{
    if (_clippingType == type)
        return;
    const bool wasEnabled = _clippingEnabled;
    // Clipping is switched off under the old type and on again under the new one, so the stencil
    // is dropped or built by setClippingEnabled() as the type requires. Changing the type alone
    // would leave a stencil behind or never make one. With clipping off, both calls return at
    // once.
    setClippingEnabled(false);
    _clippingType = type;
    setClippingEnabled(wasEnabled);
}

void Layout::updateStencilShape()
{
    if (!_clippingEnabled || _clippingType != ClippingType::STENCIL || !_clippingStencil)
        return;
    // The previous polygon is cleared first; otherwise, after the layout shrinks, the older and
    // larger shape would still let children show outside the new box.
    _clippingStencil->clear();
    const Size& size = getContentSize();
    const Vec2 rect[4] = {Vec2::ZERO, Vec2(size.width, 0.0f), Vec2(size.width, size.height),
                          Vec2(0.0f, size.height)};
    const Color4F green(0.0f, 1.0f, 0.0f, 1.0f);
    _clippingStencil->drawPolygon(rect, 4, green, 0.0f, green);
}

void Layout::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags)
{
    // A hidden layout returns before the pass, so its dirty flag waits until it is visible again.
    if (!_visible)
        return;
    // Renderers are fitted and children arranged before anything is drawn, so changes made since
    // the last frame already show in this one.
    adaptRenderers();
    doLayout();
    if (!_clippingEnabled) {
        Widget::visit(renderer, parentTransform, parentFlags);
        return;
    }
    switch (_clippingType) {
    case ClippingType::STENCIL:
        visitWithStencilClipping(renderer, parentTransform, parentFlags);
        break;
    case ClippingType::SCISSOR:
        visitWithScissorClipping(renderer, parentTransform, parentFlags);
        break;
    default:
        break;
    }
}

void Layout::visitWithStencilClipping(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags)
{
    // The flags are worked out once here and captured by value, because the content is drawn by
    // the callback instead of by the ordinary visit.
    const uint32_t flags = processParentFlags(parentTransform, parentFlags);
    _stencilPass.visit(this, _director, renderer, flags, _stencilStateManager.get(), _clippingStencil,
                       [this, renderer, flags]() { visitChildrenAndDraw(renderer, flags); });
}

void Layout::visitWithScissorClipping(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags)
{
    // An ancestor that moved or scaled changes this layout's world rectangle without changing its
    // size, so onSizeChanged() would not notice; the parent's flags tell.
    if (parentFlags & FLAGS_DIRTY_MASK)
        _clippingRectDirty = true;
    // The scissor has to change when the renderer runs its queue, not during this visit, so both
    // changes are queued as commands around the content. The commands are members because the
    // renderer is given their addresses and uses them after this function has returned.
    _beforeVisitCmdScissor.init(_globalZOrder);
    _beforeVisitCmdScissor.func = [this]() { beginScissorClipping(); };
    renderer->addCommand(&_beforeVisitCmdScissor);

    ProtectedNode::visit(renderer, parentTransform, parentFlags);

    _afterVisitCmdScissor.init(_globalZOrder);
    _afterVisitCmdScissor.func = [this]() { endScissorClipping(); };
    renderer->addCommand(&_afterVisitCmdScissor);
}

void Layout::beginScissorClipping()
{
    SceneHost* host = SceneHost::current();
    GLView* view = host ? host->getOpenGLView() : nullptr;
    if (!view)
        return;
    // The state found here is kept for endScissorClipping(). In a nested layout the outer one has
    // the test on already, so the inner one must put back the outer rectangle and not switch the
    // test off.
    _scissorOldState = view->isScissorEnabled();
    if (!_scissorOldState)
        glEnable(GL_SCISSOR_TEST);
    // The rectangle is already cut to the clipping ancestor's, so it can simply replace the outer
    // one.
    const Rect clippingRect = getClippingRect();
    _clippingOldRect = view->getScissorRect();
    if (!_clippingOldRect.equals(clippingRect))
        view->setScissorInPoints(clippingRect.origin.x, clippingRect.origin.y, clippingRect.size.width,
                                 clippingRect.size.height);
}

void Layout::endScissorClipping()
{
    SceneHost* host = SceneHost::current();
    GLView* view = host ? host->getOpenGLView() : nullptr;
    // If the test was on before, the earlier rectangle is put back, unless it equals the one used
    // here and was never changed. If it was off, switching it off is enough.
    if (_scissorOldState) {
        if (view && !_clippingOldRect.equals(_clippingRect))
            view->setScissorInPoints(_clippingOldRect.origin.x, _clippingOldRect.origin.y,
                                     _clippingOldRect.size.width, _clippingOldRect.size.height);
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
}

const Rect& Layout::getClippingRect()
{
    if (!_clippingRectDirty)
        return _clippingRect;
    const Vec2 origin = convertToWorldSpace(Vec2::ZERO);
    // The a and d entries serve as the x and y scale: a content width of 100 under a total scale
    // of 2 gives 200.
    const AffineTransform t = getNodeToWorldAffineTransform();
    const float width = _contentSize.width * t.a;
    const float height = _contentSize.height * t.d;

    _clippingParent = nullptr;
    // The climb ends at the nearest clipping layout, or at the first ancestor that is not a
    // Layout, because the cast in the condition then gives null.
    for (Node* parent = getParent(); auto* layout = dynamic_cast<Layout*>(parent);
         parent = parent->getParent()) {
        if (layout->isClippingEnabled()) {
            _clippingParent = layout;
            break;
        }
    }

    Rect rect(origin.x - width * _anchorPoint.x, origin.y - height * _anchorPoint.y, width, height);
    if (_clippingParent) {
        // The ancestor's rectangle is already cut by its own clipping ancestor through the same
        // function, so one intersection covers the whole chain.
        const Rect parentRect = _clippingParent->getClippingRect();
        // With an ancestor spanning x 100 to 300 and this layout at 50 with width 300, leftOffset
        // is -50, so x becomes 100 and the width 250. The right edge at 350 passes 300 by 50,
        // which leaves a width of 200.
        const float leftOffset = origin.x - parentRect.origin.x;
        if (leftOffset < 0.0f) {
            rect.origin.x = parentRect.origin.x;
            rect.size.width += leftOffset;
        }
        const float rightOffset = (origin.x + width) - (parentRect.origin.x + parentRect.size.width);
        if (rightOffset > 0.0f)
            rect.size.width -= rightOffset;
        const float topOffset = (origin.y + height) - (parentRect.origin.y + parentRect.size.height);
        if (topOffset > 0.0f)
            rect.size.height -= topOffset;
        const float bottomOffset = origin.y - parentRect.origin.y;
        if (bottomOffset < 0.0f) {
            rect.origin.y = parentRect.origin.y;
            rect.size.height += bottomOffset;
        }
        // A layout wholly outside its ancestor would get a negative size: at x 150 with width 50
        // against a right edge of 100, the width becomes 50 - 100 = -50. OpenGL rejects negative
        // scissor sizes, so it is raised to 0 and nothing shows.
        rect.size.width = std::max(rect.size.width, 0.0f);
        rect.size.height = std::max(rect.size.height, 0.0f);
    }
    _clippingRect = rect;
    // The result stays valid until a size change, an entry into the scene or a scissor visit with
    // dirty parent flags raises the flag again.
    _clippingRectDirty = false;
    return _clippingRect;
}

// ---- [Cloning] ----------------------------------------------------------------------------------

Widget* Layout::createCloneInstance()
{
    return Layout::create();
}

void Layout::copyClonedWidgetChildren(Widget* model)
{
    Widget::copyClonedWidgetChildren(model);
}

void Layout::copySpecialProperties(Widget* model)
{
    // A model of another class leaves the clone with its own defaults.
    auto* layout = dynamic_cast<Layout*>(model);
    if (!layout)
        return;
    // Scale-9 is set before the picture, so the picture is sized for the right mode when it loads.
    // The insets follow and reach the renderer only if scale-9 is on.
    setBackGroundImageScale9Enabled(layout->_backGroundScale9Enabled);
    setBackGroundImage(layout->_backGroundImageFileName, layout->_bgImageTexType);
    setBackGroundImageCapInsets(layout->_backGroundImageCapInsets);
    // The type comes first and builds the renderer; the setters after it then update both the
    // fields and that renderer.
    setBackGroundColorType(layout->_colorType);
    setBackGroundColor(layout->_color);
    setBackGroundColor(layout->_startColor, layout->_endColor);
    setBackGroundColorOpacity(layout->_colorOpacity);
    setBackGroundColorVector(layout->_alongVector);
    setLayoutType(layout->_layoutType);
    // The enabled flag may be copied before the type, since setClippingType() switches clipping
    // off and on again and so leaves a stencil only where the copied type needs one.
    setClippingEnabled(layout->_clippingEnabled);
    setClippingType(layout->_clippingType);
    _loopFocus = layout->_loopFocus;
    _passFocusToChild = layout->_passFocusToChild;
    _isInterceptTouch = layout->_isInterceptTouch;
}

} // namespace engine::ui
