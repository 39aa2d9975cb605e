// ScrollView: the inner container and its boundaries, the auto-scroll engine (ease-out, braking
// and bounce back), the jumps and scrolls, the scroll bars and the scroll events. The finger's part
// is in ScrollViewTouch.cpp.
//
// Sections: [Inner container] [Auto-scroll] [Scrolls and jumps] [Events] [Children]
// [Options and scroll bars] [Cloning]
#include "widgets/ScrollView.h"

#include <cfloat>
#include <cmath>
#include <new>

#include "foundation/base/ScriptSupport.h"
#include "widgets/ScrollViewBar.h"

namespace engine::ui {

namespace {

constexpr float kScrollViewTolerance = 0.0001f;
constexpr float kScrollViewBrakingFactor = 0.05f;
constexpr float kScrollViewBounceSeconds = 1.0f;

bool scrollViewIsZero(const Vec2& v)
{
    return std::fabs(v.x) <= kScrollViewTolerance && std::fabs(v.y) <= kScrollViewTolerance;
}

const Color3B kScrollViewNoBarColor = Color3B::WHITE;

} // namespace

ObjectFactory::TInfo ScrollView::__Type("ScrollView", &ScrollView::createInstance);

ScrollView::ScrollView() = default;

ScrollView* ScrollView::create()
{
    ScrollView* view = new (std::nothrow) ScrollView();
    return autoreleaseOrDelete(view, view && view->init());
}

Ref* ScrollView::createInstance()
{
    return create();
}

std::string ScrollView::getDescription() const
{
    return "ScrollView";
}

bool ScrollView::init()
{
    if (!Layout::init())
        return false;
    setTouchEnabled(true);
    setPropagateTouchEvents(false);
    setClippingEnabled(true);
    if (_innerContainer)
        _innerContainer->setTouchEnabled(false);
    if (_scrollBarEnabled)
        createScrollBars();
    return true;
}

void ScrollView::initRenderer()
{
    Layout::initRenderer();
    _innerContainer = Layout::create();
    if (!_innerContainer)
        return;
    _innerContainer->setColor(Color3B::WHITE);
    _innerContainer->setOpacity(255);
    _innerContainer->setCascadeColorEnabled(true);
    _innerContainer->setCascadeOpacityEnabled(true);
    addProtectedChild(_innerContainer, 1, 1);
}

void ScrollView::onEnter()
{
    if (scriptTakesOverNodeEvent(kNodeOnEnter))
        return;
    Layout::onEnter();
    scheduleUpdate();
}

void ScrollView::update(float dt)
{
    if (!_autoScrolling)
        return;
    // A callback of the step may remove the view from its parent: it lives until the step ends.
    RefPtr<ScrollView> keep = this;
    processAutoScrolling(dt);
}

void ScrollView::onSizeChanged()
{
    Layout::onSizeChanged();
    const Size& size = getContentSize();
    _topBoundary = size.height;
    _rightBoundary = size.width;
    if (!_innerContainer)
        return;
    const Size inner = _innerContainer->getContentSize();
    const float innerWidth = std::max(inner.width, size.width);
    const float innerHeight = std::max(inner.height, size.height);
    _innerContainer->setContentSize(Size(innerWidth, innerHeight));
    setInnerContainerPosition(Vec2(0.0f, size.height - innerHeight));
    updateScrollBars(getOutOfBoundaryAmount(Vec2::ZERO));
}

// ---- [Inner container] --------------------------------------------------------------------------

void ScrollView::setInnerContainerSize(const Size& size)
{
    const Size& view = getContentSize();
    const float width = size.width < view.width ? view.width : size.width;
    const float height = size.height < view.height ? view.height : size.height;
    _innerContainer->setContentSize(Size(width, height));

    Vec2 p = _innerContainer->getPosition();
    const Vec2 anchor = _innerContainer->getAnchorPoint();
    if (_innerContainer->getLeftBoundary() != 0.0f)
        p.x = anchor.x * width;
    if (_innerContainer->getTopBoundary() != _topBoundary)
        p.y = _topBoundary - (1.0f - anchor.y) * height;
    setInnerContainerPosition(p);
    updateScrollBars(Vec2::ZERO);
}

const Size& ScrollView::getInnerContainerSize() const
{
    return _innerContainer->getContentSize();
}

void ScrollView::setInnerContainerPosition(const Vec2& position)
{
    if (position == _innerContainer->getPosition())
        return;
    _innerContainer->setPosition(position);
    _outOfBoundaryAmountDirty = true;
    if (_bounceEnabled) {
        for (Side side : {Side::TOP, Side::BOTTOM, Side::LEFT, Side::RIGHT}) {
            if (isOutOfBoundaryAt(side))
                raiseEdgeEvent(side, true);
        }
    }
    dispatchScrollEvent(EventType::CONTAINER_MOVED);
}

const Vec2& ScrollView::getInnerContainerPosition() const
{
    return _innerContainer->getPosition();
}

Vec2 ScrollView::getOutOfBoundaryAmount(const Vec2& addition)
{
    const bool zero = addition.x == 0.0f && addition.y == 0.0f;
    if (zero && !_outOfBoundaryAmountDirty)
        return _outOfBoundaryAmount;
    const float left = _innerContainer->getLeftBoundary() + addition.x;
    const float right = _innerContainer->getRightBoundary() + addition.x;
    const float top = _innerContainer->getTopBoundary() + addition.y;
    const float bottom = _innerContainer->getBottomBoundary() + addition.y;
    Vec2 amount;
    if (left > _leftBoundary)
        amount.x = _leftBoundary - left;
    else if (right < _rightBoundary)
        amount.x = _rightBoundary - right;
    if (top < _topBoundary)
        amount.y = _topBoundary - top;
    else if (bottom > _bottomBoundary)
        amount.y = _bottomBoundary - bottom;
    if (zero) {
        _outOfBoundaryAmount = amount;
        _outOfBoundaryAmountDirty = false;
    }
    return amount;
}

bool ScrollView::isOutOfBoundaryAt(Side side)
{
    const Vec2 amount = getOutOfBoundaryAmount(Vec2::ZERO);
    switch (side) {
    case Side::TOP:
        return amount.y > 0.0f;
    case Side::BOTTOM:
        return amount.y < 0.0f;
    case Side::LEFT:
        return amount.x < 0.0f;
    case Side::RIGHT:
        return amount.x > 0.0f;
    }
    return false;
}

Vec2 ScrollView::constrainToDirection(const Vec2& delta) const
{
    Vec2 d = delta;
    if (_direction == Direction::VERTICAL)
        d.x = 0.0f;
    else if (_direction == Direction::HORIZONTAL)
        d.y = 0.0f;
    return d;
}

void ScrollView::moveInnerContainerBy(const Vec2& delta, bool mayBounceBack)
{
    const Vec2 d = constrainToDirection(delta);
    setInnerContainerPosition(_innerContainer->getPosition() + d);
    updateScrollBars(getOutOfBoundaryAmount(Vec2::ZERO));
    if (_bounceEnabled && mayBounceBack)
        startBounceBack();
}

// ---- [Auto-scroll] ------------------------------------------------------------------------------

float ScrollView::getAutoScrollEndTolerance() const
{
    return FLT_EPSILON;
}

void ScrollView::startAutoScrollTo(const Vec2& destination, float timeInSec, bool attenuated)
{
    startAutoScroll(destination - _innerContainer->getPosition(), timeInSec, attenuated);
}

void ScrollView::startAutoScroll(const Vec2& delta, float timeInSec, bool attenuated)
{
    const Vec2 d = constrainToDirection(delta);
    _autoScrolling = true;
    _autoScrollTargetDelta = d;
    _autoScrollAttenuate = attenuated;
    _autoScrollStartPosition = _innerContainer->getPosition();
    _autoScrollTotalTime = timeInSec;
    _autoScrollAccumulatedTime = 0.0f;
    _autoScrollBraking = false;
    _autoScrollBrakingStartPosition = Vec2::ZERO;

    const Vec2 current = getOutOfBoundaryAmount(Vec2::ZERO);
    if (!scrollViewIsZero(current)) {
        _autoScrollCurrentlyOutOfBoundary = true;
        const Vec2 after = getOutOfBoundaryAmount(d);
        if (current.x * after.x > 0.0f || current.y * after.y > 0.0f) {
            // Already out and heading further out on the same side: brake from where the
            // container is, so that the bounce-enabled steps stay near it.
            _autoScrollBraking = true;
            _autoScrollBrakingStartPosition = _innerContainer->getPosition();
        }
    }
}

void ScrollView::stopAutoScroll()
{
    _autoScrolling = false;
    _autoScrollAttenuate = true;
    _autoScrollTotalTime = 0.0f;
}

bool ScrollView::needsAutoScrollBrake()
{
    if (_autoScrollBraking)
        return true;
    if (scrollViewIsZero(getOutOfBoundaryAmount(Vec2::ZERO))) {
        _autoScrollCurrentlyOutOfBoundary = false;
        return false;
    }
    if (!_autoScrollCurrentlyOutOfBoundary) {
        _autoScrollCurrentlyOutOfBoundary = true;
        _autoScrollBraking = true;
        _autoScrollBrakingStartPosition = _innerContainer->getPosition();
        return true;
    }
    return false;
}

void ScrollView::processAutoScrolling(float dt)
{
    const float factor = needsAutoScrollBrake() ? kScrollViewBrakingFactor : 1.0f;
    _autoScrollAccumulatedTime += dt * (1.0f / factor);

    float progress = _autoScrollTotalTime > 0.0f ? _autoScrollAccumulatedTime / _autoScrollTotalTime : 1.0f;
    if (!(progress < 1.0f))
        progress = 1.0f;
    if (_autoScrollAttenuate)
        progress = std::pow(progress - 1.0f, 5.0f) + 1.0f;

    Vec2 next = _autoScrollStartPosition + _autoScrollTargetDelta * progress;
    bool reachedEnd = std::fabs(progress - 1.0f) <= getAutoScrollEndTolerance();

    if (_bounceEnabled) {
        next = _autoScrollBrakingStartPosition + (next - _autoScrollBrakingStartPosition) * factor;
    } else {
        const Vec2 out = getOutOfBoundaryAmount(next - _innerContainer->getPosition());
        if (!scrollViewIsZero(out)) {
            next += out;
            reachedEnd = true;
        }
    }

    if (reachedEnd) {
        _autoScrolling = false;
        dispatchScrollEvent(EventType::AUTOSCROLL_ENDED);
    }
    moveInnerContainerBy(next - _innerContainer->getPosition(), reachedEnd);
}

bool ScrollView::startBounceBack()
{
    if (!_bounceEnabled)
        return false;
    const Vec2 amount = getOutOfBoundaryAmount(Vec2::ZERO);
    if (scrollViewIsZero(amount))
        return false;
    startAutoScroll(amount, kScrollViewBounceSeconds, true);
    return true;
}

// ---- [Scrolls and jumps] ------------------------------------------------------------------------

void ScrollView::jumpTo(const Vec2& destination)
{
    _autoScrolling = false;
    moveInnerContainerBy(destination - _innerContainer->getPosition(), true);
}

Vec2 ScrollView::edgeDestination(Edge edge) const
{
    const Vec2 p = _innerContainer->getPosition();
    const Size s = _innerContainer->getContentSize();
    const float right = _contentSize.width - s.width;
    const float top = _contentSize.height - s.height;
    switch (edge) {
    case Edge::BOTTOM:
        return Vec2(p.x, 0.0f);
    case Edge::TOP:
        return Vec2(p.x, top);
    case Edge::LEFT:
        return Vec2(0.0f, p.y);
    case Edge::RIGHT:
        return Vec2(right, p.y);
    case Edge::TOP_LEFT:
        return Vec2(0.0f, top);
    case Edge::TOP_RIGHT:
        return Vec2(right, top);
    case Edge::BOTTOM_LEFT:
        return Vec2(0.0f, 0.0f);
    case Edge::BOTTOM_RIGHT:
        return Vec2(right, 0.0f);
    }
    return p;
}

// Corners are only for views that scroll both ways.
bool ScrollView::edgeAllowed(Edge edge) const
{
    const bool corner = edge == Edge::TOP_LEFT || edge == Edge::TOP_RIGHT || edge == Edge::BOTTOM_LEFT ||
                        edge == Edge::BOTTOM_RIGHT;
    return !corner || _direction == Direction::BOTH;
}

void ScrollView::scrollToEdge(Edge edge, float timeInSec, bool attenuated)
{
    if (edgeAllowed(edge))
        startAutoScrollTo(edgeDestination(edge), timeInSec, attenuated);
}

void ScrollView::jumpToEdge(Edge edge)
{
    if (edgeAllowed(edge))
        jumpTo(edgeDestination(edge));
}

void ScrollView::scrollToBottom(float timeInSec, bool attenuated)
{
    scrollToEdge(Edge::BOTTOM, timeInSec, attenuated);
}

void ScrollView::jumpToBottom()
{
    jumpToEdge(Edge::BOTTOM);
}

void ScrollView::scrollToTop(float timeInSec, bool attenuated)
{
    scrollToEdge(Edge::TOP, timeInSec, attenuated);
}

void ScrollView::jumpToTop()
{
    jumpToEdge(Edge::TOP);
}

void ScrollView::scrollToLeft(float timeInSec, bool attenuated)
{
    scrollToEdge(Edge::LEFT, timeInSec, attenuated);
}

void ScrollView::jumpToLeft()
{
    jumpToEdge(Edge::LEFT);
}

void ScrollView::scrollToRight(float timeInSec, bool attenuated)
{
    scrollToEdge(Edge::RIGHT, timeInSec, attenuated);
}

void ScrollView::jumpToRight()
{
    jumpToEdge(Edge::RIGHT);
}

void ScrollView::scrollToTopLeft(float timeInSec, bool attenuated)
{
    scrollToEdge(Edge::TOP_LEFT, timeInSec, attenuated);
}

void ScrollView::jumpToTopLeft()
{
    jumpToEdge(Edge::TOP_LEFT);
}

void ScrollView::scrollToTopRight(float timeInSec, bool attenuated)
{
    scrollToEdge(Edge::TOP_RIGHT, timeInSec, attenuated);
}

void ScrollView::jumpToTopRight()
{
    jumpToEdge(Edge::TOP_RIGHT);
}

void ScrollView::scrollToBottomLeft(float timeInSec, bool attenuated)
{
    scrollToEdge(Edge::BOTTOM_LEFT, timeInSec, attenuated);
}

void ScrollView::jumpToBottomLeft()
{
    jumpToEdge(Edge::BOTTOM_LEFT);
}

void ScrollView::scrollToBottomRight(float timeInSec, bool attenuated)
{
    scrollToEdge(Edge::BOTTOM_RIGHT, timeInSec, attenuated);
}

void ScrollView::jumpToBottomRight()
{
    jumpToEdge(Edge::BOTTOM_RIGHT);
}

namespace {

// Vertical 0 % shows the top of the content, 100 % its bottom.
float scrollViewPercentY(float percent, float viewHeight, float innerHeight)
{
    const float minY = viewHeight - innerHeight;
    return minY - minY * percent / 100.0f;
}

// Horizontal 0 % shows the left of the content, 100 % its right.
float scrollViewPercentX(float percent, float viewWidth, float innerWidth)
{
    return -percent * (innerWidth - viewWidth) / 100.0f;
}

} // namespace

void ScrollView::scrollToPercentVertical(float percent, float timeInSec, bool attenuated)
{
    const Vec2 p = _innerContainer->getPosition();
    startAutoScrollTo(
        Vec2(p.x, scrollViewPercentY(percent, _contentSize.height, getInnerContainerSize().height)),
        timeInSec, attenuated);
}

void ScrollView::scrollToPercentHorizontal(float percent, float timeInSec, bool attenuated)
{
    const Vec2 p = _innerContainer->getPosition();
    startAutoScrollTo(
        Vec2(scrollViewPercentX(percent, _contentSize.width, getInnerContainerSize().width), p.y), timeInSec,
        attenuated);
}

void ScrollView::scrollToPercentBothDirection(const Vec2& percent, float timeInSec, bool attenuated)
{
    if (_direction != Direction::BOTH)
        return;
    const Size s = getInnerContainerSize();
    startAutoScrollTo(Vec2(scrollViewPercentX(percent.x, _contentSize.width, s.width),
                           scrollViewPercentY(percent.y, _contentSize.height, s.height)),
                      timeInSec, attenuated);
}

void ScrollView::jumpToPercentVertical(float percent)
{
    const Vec2 p = _innerContainer->getPosition();
    jumpTo(Vec2(p.x, scrollViewPercentY(percent, _contentSize.height, getInnerContainerSize().height)));
}

void ScrollView::jumpToPercentHorizontal(float percent)
{
    const Vec2 p = _innerContainer->getPosition();
    jumpTo(Vec2(scrollViewPercentX(percent, _contentSize.width, getInnerContainerSize().width), p.y));
}

void ScrollView::jumpToPercentBothDirection(const Vec2& percent)
{
    if (_direction != Direction::BOTH)
        return;
    const Size s = getInnerContainerSize();
    jumpTo(Vec2(scrollViewPercentX(percent.x, _contentSize.width, s.width),
                scrollViewPercentY(percent.y, _contentSize.height, s.height)));
}

// ---- [Events] -----------------------------------------------------------------------------------

void ScrollView::addEventListener(const ccScrollViewCallback& callback)
{
    _eventCallback = callback;
}

void ScrollView::dispatchScrollEvent(EventType event)
{
    RefPtr<ScrollView> keep = this;
    deliverEvent(this, _eventCallback, this, event);
    deliverEvent(this, _ccEventCallback, this, static_cast<int>(event));
}

void ScrollView::raiseEdgeEvent(Side side, bool bounce)
{
    const int base =
        bounce ? static_cast<int>(EventType::BOUNCE_TOP) : static_cast<int>(EventType::SCROLL_TO_TOP);
    dispatchScrollEvent(static_cast<EventType>(base + static_cast<int>(side)));
}

// ---- [Children] ---------------------------------------------------------------------------------

void ScrollView::addChild(Node* child)
{
    if (child)
        addChild(child, child->getLocalZOrder(), child->getTag());
}

void ScrollView::addChild(Node* child, int localZOrder)
{
    if (child)
        addChild(child, localZOrder, child->getTag());
}

void ScrollView::addChild(Node* child, int localZOrder, int tag)
{
    _innerContainer->addChild(child, localZOrder, tag);
}

void ScrollView::addChild(Node* child, int localZOrder, const std::string& name)
{
    _innerContainer->addChild(child, localZOrder, name);
}

void ScrollView::removeAllChildren()
{
    removeAllChildrenWithCleanup(true);
}

void ScrollView::removeAllChildrenWithCleanup(bool cleanup)
{
    _innerContainer->removeAllChildrenWithCleanup(cleanup);
}

void ScrollView::removeChild(Node* child, bool cleanup)
{
    _innerContainer->removeChild(child, cleanup);
}

Vector<Node*>& ScrollView::getChildren()
{
    return _innerContainer->getChildren();
}

const Vector<Node*>& ScrollView::getChildren() const
{
    return _innerContainer->getChildren();
}

ssize_t ScrollView::getChildrenCount() const
{
    return _innerContainer->getChildrenCount();
}

Node* ScrollView::getChildByTag(int tag) const
{
    return _innerContainer->getChildByTag(tag);
}

Node* ScrollView::getChildByName(const std::string& name) const
{
    return _innerContainer->getChildByName(name);
}

void ScrollView::setLayoutType(Type type)
{
    _innerContainer->setLayoutType(type);
}

Layout::Type ScrollView::getLayoutType() const
{
    return _innerContainer->getLayoutType();
}

void ScrollView::doLayout()
{
    _doLayoutDirty = false;
}

Widget* ScrollView::findNextFocusedWidget(FocusDirection direction, Widget* current)
{
    const Type type = getLayoutType();
    if (type == Type::VERTICAL || type == Type::HORIZONTAL)
        return _innerContainer->findNextFocusedWidget(direction, current);
    return Widget::findNextFocusedWidget(direction, current);
}

// ---- [Options and scroll bars] ------------------------------------------------------------------

void ScrollView::setDirection(Direction direction)
{
    _direction = direction;
    if (_scrollBarEnabled) {
        removeScrollBars();
        createScrollBars();
    }
}

void ScrollView::createScrollBars()
{
    if (_direction != Direction::HORIZONTAL && !_verticalScrollBar) {
        _verticalScrollBar = ScrollViewBar::create(this, Direction::VERTICAL);
        if (_verticalScrollBar)
            addProtectedChild(_verticalScrollBar, 2);
    }
    if (_direction != Direction::VERTICAL && !_horizontalScrollBar) {
        _horizontalScrollBar = ScrollViewBar::create(this, Direction::HORIZONTAL);
        if (_horizontalScrollBar)
            addProtectedChild(_horizontalScrollBar, 2);
    }
}

void ScrollView::removeScrollBars()
{
    if (_verticalScrollBar) {
        removeProtectedChild(_verticalScrollBar, true);
        _verticalScrollBar = nullptr;
    }
    if (_horizontalScrollBar) {
        removeProtectedChild(_horizontalScrollBar, true);
        _horizontalScrollBar = nullptr;
    }
}

void ScrollView::updateScrollBars(const Vec2& outOfBoundary)
{
    if (_verticalScrollBar)
        _verticalScrollBar->onScrolled(outOfBoundary);
    if (_horizontalScrollBar)
        _horizontalScrollBar->onScrolled(outOfBoundary);
}

void ScrollView::setScrollBarEnabled(bool enabled)
{
    if (_scrollBarEnabled == enabled)
        return;
    if (_scrollBarEnabled)
        removeScrollBars();
    _scrollBarEnabled = enabled;
    if (_scrollBarEnabled)
        createScrollBars();
}

void ScrollView::setScrollBarPositionFromCorner(const Vec2& positionFromCorner)
{
    if (_direction != Direction::HORIZONTAL)
        setScrollBarPositionFromCornerForVertical(positionFromCorner);
    if (_direction != Direction::VERTICAL)
        setScrollBarPositionFromCornerForHorizontal(positionFromCorner);
}

void ScrollView::setScrollBarPositionFromCornerForVertical(const Vec2& positionFromCorner)
{
    if (_verticalScrollBar)
        _verticalScrollBar->setPositionFromCorner(positionFromCorner);
}

Vec2 ScrollView::getScrollBarPositionFromCornerForVertical() const
{
    return _verticalScrollBar ? _verticalScrollBar->getPositionFromCorner() : Vec2::ZERO;
}

void ScrollView::setScrollBarPositionFromCornerForHorizontal(const Vec2& positionFromCorner)
{
    if (_horizontalScrollBar)
        _horizontalScrollBar->setPositionFromCorner(positionFromCorner);
}

Vec2 ScrollView::getScrollBarPositionFromCornerForHorizontal() const
{
    return _horizontalScrollBar ? _horizontalScrollBar->getPositionFromCorner() : Vec2::ZERO;
}

void ScrollView::setScrollBarWidth(float width)
{
    for (ScrollViewBar* bar : {_verticalScrollBar, _horizontalScrollBar})
        if (bar)
            bar->setWidth(width);
}

float ScrollView::getScrollBarWidth() const
{
    const ScrollViewBar* bar = _verticalScrollBar ? _verticalScrollBar : _horizontalScrollBar;
    return bar ? bar->getWidth() : 0.0f;
}

void ScrollView::setScrollBarColor(const Color3B& color)
{
    for (ScrollViewBar* bar : {_verticalScrollBar, _horizontalScrollBar})
        if (bar)
            bar->setColor(color);
}

const Color3B& ScrollView::getScrollBarColor() const
{
    const ScrollViewBar* bar = _verticalScrollBar ? _verticalScrollBar : _horizontalScrollBar;
    return bar ? bar->getColor() : kScrollViewNoBarColor;
}

void ScrollView::setScrollBarOpacity(uint8_t opacity)
{
    for (ScrollViewBar* bar : {_verticalScrollBar, _horizontalScrollBar})
        if (bar)
            bar->setOpacity(opacity);
}

uint8_t ScrollView::getScrollBarOpacity() const
{
    const ScrollViewBar* bar = _verticalScrollBar ? _verticalScrollBar : _horizontalScrollBar;
    return bar ? bar->getOpacity() : 255;
}

void ScrollView::setScrollBarAutoHideEnabled(bool enabled)
{
    for (ScrollViewBar* bar : {_verticalScrollBar, _horizontalScrollBar})
        if (bar)
            bar->setAutoHideEnabled(enabled);
}

bool ScrollView::isScrollBarAutoHideEnabled() const
{
    const ScrollViewBar* bar = _verticalScrollBar ? _verticalScrollBar : _horizontalScrollBar;
    return bar ? bar->isAutoHideEnabled() : false;
}

void ScrollView::setScrollBarAutoHideTime(float seconds)
{
    for (ScrollViewBar* bar : {_verticalScrollBar, _horizontalScrollBar})
        if (bar)
            bar->setAutoHideTime(seconds);
}

float ScrollView::getScrollBarAutoHideTime() const
{
    const ScrollViewBar* bar = _verticalScrollBar ? _verticalScrollBar : _horizontalScrollBar;
    return bar ? bar->getAutoHideTime() : 0.0f;
}

// ---- [Cloning] ----------------------------------------------------------------------------------

Widget* ScrollView::createCloneInstance()
{
    return create();
}

void ScrollView::copyClonedWidgetChildren(Widget* model)
{
    Layout::copyClonedWidgetChildren(model);
}

void ScrollView::copySpecialProperties(Widget* widget)
{
    auto* model = dynamic_cast<ScrollView*>(widget);
    if (!model)
        return;
    Layout::copySpecialProperties(widget);
    setDirection(model->_direction);
    setInnerContainerPosition(model->getInnerContainerPosition());
    setInnerContainerSize(model->getInnerContainerSize());
    _topBoundary = model->_topBoundary;
    _bottomBoundary = model->_bottomBoundary;
    _leftBoundary = model->_leftBoundary;
    _rightBoundary = model->_rightBoundary;
    _pressed = model->_pressed;
    _childFocusCancelOffsetInInch = model->_childFocusCancelOffsetInInch;
    _touchMoveDisplacements = model->_touchMoveDisplacements;
    _touchMoveTimeDeltas = model->_touchMoveTimeDeltas;
    _touchMovePreviousTimestamp = model->_touchMovePreviousTimestamp;
    _touchTotalTimeThreshold = model->_touchTotalTimeThreshold;
    _autoScrolling = model->_autoScrolling;
    _autoScrollAttenuate = model->_autoScrollAttenuate;
    _autoScrollStartPosition = model->_autoScrollStartPosition;
    _autoScrollTargetDelta = model->_autoScrollTargetDelta;
    _autoScrollTotalTime = model->_autoScrollTotalTime;
    _autoScrollAccumulatedTime = model->_autoScrollAccumulatedTime;
    _autoScrollCurrentlyOutOfBoundary = model->_autoScrollCurrentlyOutOfBoundary;
    _autoScrollBraking = model->_autoScrollBraking;
    _autoScrollBrakingStartPosition = model->_autoScrollBrakingStartPosition;
    _inertiaScrollEnabled = model->_inertiaScrollEnabled;
    _bounceEnabled = model->_bounceEnabled;
    _eventCallback = model->_eventCallback;
    _ccEventCallback = model->_ccEventCallback;
    setScrollBarEnabled(model->_scrollBarEnabled);
    if (_scrollBarEnabled) {
        if (_direction != Direction::HORIZONTAL)
            setScrollBarPositionFromCornerForVertical(model->getScrollBarPositionFromCornerForVertical());
        if (_direction != Direction::VERTICAL)
            setScrollBarPositionFromCornerForHorizontal(model->getScrollBarPositionFromCornerForHorizontal());
        setScrollBarWidth(model->getScrollBarWidth());
        setScrollBarColor(model->getScrollBarColor());
        setScrollBarAutoHideEnabled(model->isScrollBarAutoHideEnabled());
        setScrollBarAutoHideTime(model->getScrollBarAutoHideTime());
    }
}

} // namespace engine::ui
