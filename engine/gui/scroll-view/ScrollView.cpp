// engine::extension::ScrollView: geometry, offsets and zoom, deceleration and settling, children,
// clipped drawing, and touches.
//
// Sections: [Geometry] [Offsets and zoom] [Deceleration and settling] [Children] [Drawing]
// [Touches]
#include "gui/scroll-view/ScrollView.h"

#include "foundation/events/EventDispatcher.h"
#include "foundation/events/EventListenerTouch.h"
#include "foundation/events/Touch.h"
#include "platform/Device.h"
#include "platform/GLView.h"
#include "renderer/Renderer.h"
#include "scene/SceneHost.h"
#include "scene/actions/ActionInstant.h"
#include "scene/actions/ActionInterval.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace engine {
namespace extension {

namespace {

const Size kDefaultViewSize(200.0f, 200.0f);
const float kAnimationDuration = 0.15f;
// The elastic margin past each edge as a share of the view size: a view 200 points wide lets the
// glide overshoot by 40.
const float kInsetRatio = 0.2f;
// Applied to the glide step once per frame. A release at 10 points a frame takes 45 frames to fall
// to 1 point or less, where stepDeceleration stops.
const float kDecelerationFactor = 0.95f;
// The share of a finger's movement that the container follows once it is outside its limits: 10
// points of drag move it 3.5.
const float kBounceBackFactor = 0.35f;
// A drag starts once the finger has moved this far, in inches.
const float kMoveInch = 7.0f / 160.0f;
const size_t kTouchCapacity = 15;

GLView* openGLView()
{
    SceneHost* host = SceneHost::current();
    return host ? host->getOpenGLView() : nullptr;
}

// Points become pixels through the mean of the view's two scales, and pixels become inches through
// the DPI. At scale 1 and 160 DPI, 7 points give 7/160 inch, exactly kMoveInch; at scale 2 and 320
// DPI the same 7 points do. The sign is kept, so the caller takes the absolute value.
float convertDistanceFromPointToInch(float pointDistance)
{
    GLView* view = openGLView();
    const float scale = view ? (view->getScaleX() + view->getScaleY()) / 2 : 1.0f;
    return pointDistance * scale / static_cast<float>(Device::getDPI());
}

} // namespace

ScrollView::ScrollView() = default;

ScrollView::~ScrollView()
{
    // The offset animation runs on the container, which may outlive the view.
    if (_animatedScroll && _container)
        _container->stopAction(_animatedScroll);
    setTouchEnabled(false);
}

// The delegate is a raw pointer, so it is dropped before the base call replaces the object that
// may have kept it alive. A delegate that is not a Ref casts to null and is left alone.
void ScrollView::setUserObject(Ref* userObject)
{
    if (_userObject && userObject != _userObject && _delegate && dynamic_cast<Ref*>(_delegate) == _userObject)
        _delegate = nullptr;
    Layer::setUserObject(userObject);
}

ScrollView* ScrollView::create()
{
    auto* view = new (std::nothrow) ScrollView();
    return autoreleaseOrDelete(view, view && view->init());
}

ScrollView* ScrollView::create(Size size, Node* container)
{
    auto* view = new (std::nothrow) ScrollView();
    return autoreleaseOrDelete(view, view && view->initWithViewSize(size, container));
}

bool ScrollView::init()
{
    return initWithViewSize(kDefaultViewSize, nullptr);
}

// The container is chosen before setViewSize, because updateInset measures it. Direction, bouncing
// and the delegate are set here too, so a subclass that wants other values has to set them after
// this call.
bool ScrollView::initWithViewSize(Size size, Node* container)
{
    if (!Layer::init())
        return false;
    _container = container;
    if (!_container) {
        _container = Layer::create();
        // With the anchor honoured and at zero, the position is the container's lower left corner
        // and the highest offset is 0 on both axes. A container passed in keeps its own anchor.
        _container->ignoreAnchorPointForPosition(false);
        _container->setAnchorPoint(Vec2(0.0f, 0.0f));
    }
    setViewSize(size);
    setTouchEnabled(true);
    _touches.reserve(kTouchCapacity);
    _delegate = nullptr;
    _bounceable = true;
    _clippingToBounds = true;
    _direction = Direction::BOTH;
    _container->setPosition(Vec2(0.0f, 0.0f));
    _touchLength = 0.0f;
    // Goes to the view itself, not into the container, because addChild compares the child with
    // _container.
    addChild(_container);
    // Equal limits hold the zoom at 1 until setMinScale or setMaxScale widens them.
    _minScale = _maxScale = 1.0f;
    return true;
}

// ---- [Geometry] ---------------------------------------------------------------------------------

void ScrollView::setViewSize(Size size)
{
    _viewSize = size;
    // The base version is named because this class's own setContentSize resizes the container
    // instead.
    Node::setContentSize(size);
    // The elastic limits depend on the view size; a container handed in whole would otherwise
    // keep limits of zero, and deceleration would stop at its first frame.
    updateInset();
}

// Without a container the call does nothing, which covers calls made before initWithViewSize has
// chosen one.
void ScrollView::setContentSize(const Size& size)
{
    if (!_container)
        return;
    _container->setContentSize(size);
    updateInset();
}

const Size& ScrollView::getContentSize() const
{
    static const Size kNone;
    return _container ? _container->getContentSize() : kNone;
}

void ScrollView::setContainer(Node* container)
{
    if (!container)
        return;
    // The new container may be held only by the view's own tree, which is emptied first.
    RefPtr<Node> keep = container;
    removeAllChildrenWithCleanup(true);
    _container = container;
    _container->ignoreAnchorPointForPosition(false);
    _container->setAnchorPoint(Vec2(0.0f, 0.0f));
    addChild(_container);
    // The size is unchanged; the call is for updateInset, which must measure the new container.
    setViewSize(_viewSize);
}

// The lowest offset, at which the content's right and top edges meet the window's. With a
// 200-point view, 500-point content, scale 1 and anchor 0 it is 200 - 500 = -300; at scale 2 it is
// -800. Content smaller than the view puts it above the highest offset: 100 points in 200 give 100
// against 0.
Vec2 ScrollView::minContainerOffset()
{
    if (!_container)
        return Vec2::ZERO;
    const Vec2 anchor =
        _container->isIgnoreAnchorPointForPosition() ? Vec2::ZERO : _container->getAnchorPoint();
    const float width = _container->getContentSize().width * _container->getScaleX();
    const float height = _container->getContentSize().height * _container->getScaleY();
    return Vec2(_viewSize.width - (1 - anchor.x) * width, _viewSize.height - (1 - anchor.y) * height);
}

// The highest offset, at which the content's left and bottom edges meet the window's. With anchor
// 0 it is 0; with anchor 0.5 and 500 points of content it is 250, since the position then marks
// the content's middle.
Vec2 ScrollView::maxContainerOffset()
{
    if (!_container)
        return Vec2::ZERO;
    const Vec2 anchor =
        _container->isIgnoreAnchorPointForPosition() ? Vec2::ZERO : _container->getAnchorPoint();
    const float width = _container->getContentSize().width * _container->getScaleX();
    const float height = _container->getContentSize().height * _container->getScaleY();
    return Vec2(anchor.x * width, anchor.y * height);
}

// For a 200-point view over 500-point content at anchor 0 the limits are 40 and -340, each 40
// points beyond the allowed offsets 0 and -300. stepDeceleration reads them while bouncing is on.
void ScrollView::updateInset()
{
    if (!_container)
        return;
    const Vec2 max = maxContainerOffset();
    const Vec2 min = minContainerOffset();
    _maxInset = Vec2(max.x + _viewSize.width * kInsetRatio, max.y + _viewSize.height * kInsetRatio);
    _minInset = Vec2(min.x - _viewSize.width * kInsetRatio, min.y - _viewSize.height * kInsetRatio);
}

// The window is turned into container coordinates, where the child's bounding box lies. Offset
// -300 at scale 2 with a 200-point view gives 150 to 250.
bool ScrollView::isNodeVisible(Node* node)
{
    const Vec2 offset = getContentOffset();
    const float scale = getZoomScale();
    const Rect window(-offset.x / scale, -offset.y / scale, _viewSize.width / scale,
                      _viewSize.height / scale);
    return window.intersectsRect(node->getBoundingBox());
}

Rect ScrollView::viewRectInWorld()
{
    Vec2 origin = convertToWorldSpace(Vec2::ZERO);
    float scaleX = getScaleX();
    float scaleY = getScaleY();
    for (Node* ancestor = getParent(); ancestor; ancestor = ancestor->getParent()) {
        scaleX *= ancestor->getScaleX();
        scaleY *= ancestor->getScaleY();
    }
    // A mirrored view starts at its other edge.
    if (scaleX < 0) {
        // The scale is negative here, so adding moves the origin back: origin 300, width 200 and
        // scale -1 give origin 100 and width 200.
        origin.x += _viewSize.width * scaleX;
        scaleX = -scaleX;
    }
    if (scaleY < 0) {
        origin.y += _viewSize.height * scaleY;
        scaleY = -scaleY;
    }
    return Rect(origin.x, origin.y, _viewSize.width * scaleX, _viewSize.height * scaleY);
}

bool ScrollView::hasVisibleParents() const
{
    for (const Node* ancestor = getParent(); ancestor; ancestor = ancestor->getParent())
        if (!ancestor->isVisible())
            return false;
    return true;
}

// ---- [Offsets and zoom] -------------------------------------------------------------------------

Vec2 ScrollView::getContentOffset()
{
    return _container ? _container->getPosition() : Vec2::ZERO;
}

void ScrollView::setContentOffset(Vec2 offset, bool animated)
{
    if (animated) {
        setContentOffsetInDuration(offset, kAnimationDuration);
        return;
    }
    if (!_container)
        return;
    // With bouncing off the offset is held between the limits: for -300 and 0, a request for -350
    // becomes -300. With bouncing on it may pass them, and settleContainer can bring the container
    // back later.
    if (!_bounceable) {
        const Vec2 min = minContainerOffset();
        const Vec2 max = maxContainerOffset();
        offset.x = std::max(min.x, std::min(max.x, offset.x));
        offset.y = std::max(min.y, std::min(max.y, offset.y));
    }
    _container->setPosition(offset);
    if (_delegate)
        _delegate->scrollViewDidScroll(this);
}

// MoveTo changes the container's position directly and so bypasses setContentOffset. The scheduled
// stepAnimatedScroll keeps the delegate informed until the finish callback unschedules it.
void ScrollView::setContentOffsetInDuration(Vec2 offset, float seconds)
{
    if (!_container)
        return;
    if (_animatedScroll)
        stopAnimatedContentOffset();
    auto* finish = CallFuncN::create([this](Node* node) { finishAnimatedScroll(node); });
    _animatedScroll =
        _container->runAction(Sequence::create(MoveTo::create(seconds, offset), finish, nullptr));
    schedule(schedule_selector(ScrollView::stepAnimatedScroll));
}

// Also usable with no animation running: the step is unscheduled and the delegate is told once
// more. The container stays where the move had brought it.
void ScrollView::stopAnimatedContentOffset()
{
    if (_animatedScroll && _container)
        _container->stopAction(_animatedScroll);
    _animatedScroll = nullptr;
    finishAnimatedScroll(nullptr);
}

void ScrollView::stepAnimatedScroll(float)
{
    // During a drag, setContentOffset reports the offset from onTouchMoved, so this step ends
    // itself.
    if (_dragging) {
        unschedule(schedule_selector(ScrollView::stepAnimatedScroll));
        return;
    }
    if (_delegate)
        _delegate->scrollViewDidScroll(this);
}

void ScrollView::finishAnimatedScroll(Node*)
{
    unschedule(schedule_selector(ScrollView::stepAnimatedScroll));
    // Cleared before the delegate runs: if the delegate starts another scroll from its callback,
    // the new action's pointer is kept.
    _animatedScroll = nullptr;
    if (_delegate)
        _delegate->scrollViewDidScroll(this);
}

float ScrollView::getZoomScale()
{
    return _container ? _container->getScale() : 1.0f;
}

// Scales about a fixed point: the middle of the window, or the midpoint of the two fingers when
// _touchLength is set.
void ScrollView::setZoomScale(float scale)
{
    if (!_container || _container->getScale() == scale)
        return;
    const Vec2 centre = convertToWorldSpace(
        _touchLength == 0.0f ? Vec2(_viewSize.width * 0.5f, _viewSize.height * 0.5f) : _touchPoint);
    // A container at 0 with scale 1 shows its point 100 at world 100. At scale 2 that point is at
    // 200, so the offset moves by 100 - 200 = -100 and brings it back under the centre.
    const Vec2 before = _container->convertToNodeSpace(centre);
    _container->setScale(std::max(_minScale, std::min(_maxScale, scale)));
    const Vec2 after = _container->convertToWorldSpace(before);
    // The delegate hears of the zoom before the offset is corrected; the setContentOffset below
    // then reports a scroll.
    if (_delegate)
        _delegate->scrollViewDidZoom(this);
    // The point under the centre stays where it was.
    setContentOffset(_container->getPosition() + (centre - after));
}

void ScrollView::setZoomScale(float scale, bool animated)
{
    if (animated)
        setZoomScaleInDuration(scale, kAnimationDuration);
    else
        setZoomScale(scale);
}

// A duration of zero or less applies the scale at once. Otherwise the tween runs on the view and
// feeds its values to updateTweenAction, so they get the same clamping and centring as a direct
// call.
void ScrollView::setZoomScaleInDuration(float scale, float seconds)
{
    if (seconds <= 0) {
        setZoomScale(scale);
        return;
    }
    if (scale != getZoomScale())
        runAction(ActionTween::create(seconds, "zoomScale", getZoomScale(), scale));
}

void ScrollView::updateTweenAction(float value, const std::string&)
{
    setZoomScale(value);
}

void ScrollView::pause(Ref*)
{
    if (!_container)
        return;
    _container->pause();
    for (Node* child : _container->getChildren())
        child->pause();
}

void ScrollView::resume(Ref*)
{
    if (!_container)
        return;
    for (Node* child : _container->getChildren())
        child->resume();
    _container->resume();
}

// ---- [Deceleration and settling] ----------------------------------------------------------------

void ScrollView::settleContainer(bool animated)
{
    if (!_container)
        return;
    // The clamps for x and y nest in opposite order, which matters when the content is smaller
    // than the view and min exceeds max: x ends at max, y at min. For 100-point content at anchor
    // 0 in a 200-point view that is x 0 and y 100, the upper left corner.
    const Vec2 min = minContainerOffset();
    const Vec2 max = maxContainerOffset();
    const Vec2 old = _container->getPosition();
    float x = old.x;
    float y = old.y;
    if (_direction == Direction::BOTH || _direction == Direction::HORIZONTAL)
        x = std::min(std::max(x, min.x), max.x);
    if (_direction == Direction::BOTH || _direction == Direction::VERTICAL)
        y = std::max(std::min(y, max.y), min.y);
    if (x != old.x || y != old.y)
        setContentOffset(Vec2(x, y), animated);
}

void ScrollView::stepDeceleration(float)
{
    // onTouchBegan sets _dragging, so a finger put down during the glide stops it at the next
    // step.
    if (_dragging || !_container) {
        unschedule(schedule_selector(ScrollView::stepDeceleration));
        return;
    }
    // The delegate told of the new offset may take the view out of its parent with the last
    // reference to it.
    RefPtr<ScrollView> keep = this;
    _container->setPosition(_container->getPosition() + _scrollDistance);
    const Vec2 maxLimit = _bounceable ? _maxInset : maxContainerOffset();
    const Vec2 minLimit = _bounceable ? _minInset : minContainerOffset();
    // Read before setContentOffset, which clamps the container when bouncing is off. The limit
    // test below thus sees the unclamped position and ends the glide at an edge.
    const Vec2 position = _container->getPosition();
    _scrollDistance = _scrollDistance * kDecelerationFactor;
    setContentOffset(position);

    const bool vertical = _direction == Direction::BOTH || _direction == Direction::VERTICAL;
    const bool horizontal = _direction == Direction::BOTH || _direction == Direction::HORIZONTAL;
    // The glide ends when both components are at most 1 point or a scrolled axis reaches its
    // limit. settleContainer then moves any overshoot back inside.
    if ((std::fabs(_scrollDistance.x) <= 1 && std::fabs(_scrollDistance.y) <= 1) ||
        (vertical && (position.y >= maxLimit.y || position.y <= minLimit.y)) ||
        (horizontal && (position.x >= maxLimit.x || position.x <= minLimit.x))) {
        unschedule(schedule_selector(ScrollView::stepDeceleration));
        settleContainer(true);
    }
}

// ---- [Children] ---------------------------------------------------------------------------------

void ScrollView::addChild(Node* child, int zOrder, int tag)
{
    // Callers add to the view and the child lands in the container. The container itself, or a
    // child added while there is no container, goes to the view.
    if (_container && child != _container)
        _container->addChild(child, zOrder, tag);
    else
        Layer::addChild(child, zOrder, tag);
}

void ScrollView::addChild(Node* child, int zOrder, const std::string& name)
{
    if (_container && child != _container)
        _container->addChild(child, zOrder, name);
    else
        Layer::addChild(child, zOrder, name);
}

void ScrollView::removeChild(Node* child, bool cleanup)
{
    if (!child)
        return;
    if (_container && child != _container)
        _container->removeChild(child, cleanup);
    else
        Layer::removeChild(child, cleanup);
}

void ScrollView::removeAllChildren()
{
    removeAllChildrenWithCleanup(true);
}

void ScrollView::removeAllChildrenWithCleanup(bool cleanup)
{
    if (_container) {
        _container->removeAllChildrenWithCleanup(cleanup);
        // The container may be held elsewhere and live on; its move would then continue and the
        // finish callback would call into this view.
        if (_animatedScroll)
            _container->stopAction(_animatedScroll);
    }
    _animatedScroll = nullptr;
    // The container goes with the view's own children; until setContainer gives a new one the
    // view has none, rather than a pointer to a node it no longer holds.
    _container = nullptr;
    Layer::removeAllChildrenWithCleanup(cleanup);
}

// ---- [Drawing] ----------------------------------------------------------------------------------

void ScrollView::beginClipping()
{
    if (!_clippingToBounds)
        return;
    GLView* view = openGLView();
    if (!view)
        return;
    _scissorRestored = false;
    const Rect frame = viewRectInWorld();
    // An active scissor belongs to an enclosing clip, which this view may narrow but not widen: a
    // frame from 0 to 200 under a parent's 150 to 400 gives x 150 and width 50. The parent's
    // rectangle is saved for endClipping.
    if (view->isScissorEnabled()) {
        _scissorRestored = true;
        _parentScissorRect = view->getScissorRect();
        if (frame.intersectsRect(_parentScissorRect)) {
            const float x = std::max(frame.getMinX(), _parentScissorRect.getMinX());
            const float y = std::max(frame.getMinY(), _parentScissorRect.getMinY());
            const float right = std::min(frame.getMaxX(), _parentScissorRect.getMaxX());
            const float top = std::min(frame.getMaxY(), _parentScissorRect.getMaxY());
            view->setScissorInPoints(x, y, right - x, top - y);
        }
    } else {
        glEnable(GL_SCISSOR_TEST);
        view->setScissorInPoints(frame.origin.x, frame.origin.y, frame.size.width, frame.size.height);
    }
}

void ScrollView::endClipping()
{
    if (!_clippingToBounds)
        return;
    GLView* view = openGLView();
    if (!view)
        return;
    if (_scissorRestored)
        view->setScissorInPoints(_parentScissorRect.origin.x, _parentScissorRect.origin.y,
                                 _parentScissorRect.size.width, _parentScissorRect.size.height);
    else
        glDisable(GL_SCISSOR_TEST);
}

void ScrollView::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags)
{
    if (!isVisible())
        return;
    const uint32_t flags = processParentFlags(parentTransform, parentFlags);
    if (_director) {
        _director->pushMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW);
        _director->loadMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW, _modelViewTransform);
    }
    // The renderer is given the addresses of the two commands and runs them after this method has
    // queued them, so they are members and not locals. Queued before and after the children, they
    // enclose the children's drawing.
    _beforeDrawCommand.init(_globalZOrder);
    _beforeDrawCommand.func = [this]() { beginClipping(); };
    renderer->addCommand(&_beforeDrawCommand);

    const bool visibleByCamera = isVisitableByVisitingCamera();
    if (!_children.empty()) {
        sortAllChildren();
        // The list is copied: a child's visit may change the view's children.
        const Vector<Node*> children = _children;
        // The index carries on from the first loop to the second: children with a negative z order
        // go under the view's own drawing, the rest over it.
        size_t i = 0;
        for (; i < children.size() && children.at(i)->getLocalZOrder() < 0; ++i)
            children.at(i)->visit(renderer, _modelViewTransform, flags);
        if (visibleByCamera)
            draw(renderer, _modelViewTransform, flags);
        for (; i < children.size(); ++i)
            children.at(i)->visit(renderer, _modelViewTransform, flags);
    } else if (visibleByCamera) {
        draw(renderer, _modelViewTransform, flags);
    }

    _afterDrawCommand.init(_globalZOrder);
    _afterDrawCommand.func = [this]() { endClipping(); };
    renderer->addCommand(&_afterDrawCommand);
    if (_director)
        _director->popMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW);
}

// ---- [Touches] ----------------------------------------------------------------------------------

void ScrollView::setTouchEnabled(bool enabled)
{
    // An earlier listener is removed in either case, so enabling twice leaves one listener.
    if (_scrollTouchListener) {
        if (_eventDispatcher)
            _eventDispatcher->removeEventListener(_scrollTouchListener);
        _scrollTouchListener = nullptr;
    }
    if (enabled) {
        auto* listener = EventListenerTouchOneByOne::create();
        if (!listener || !_eventDispatcher)
            return;
        listener->setSwallowTouches(true);
        // The handlers hold the view: a delegate they call may take it out of its parent with
        // the last reference to it, and the table view's handlers go on after their delegate's.
        handleTouchesHeld(listener, this);
        _eventDispatcher->addEventListenerWithSceneGraphPriority(listener, this);
        _scrollTouchListener = listener;
    } else {
        // With the listener gone, no end or cancel event will arrive for the tracked fingers, so
        // they are forgotten here.
        _dragging = false;
        _touchMoved = false;
        _touches.clear();
    }
}

bool ScrollView::isTracked(Touch* touch) const
{
    return std::find(_touches.begin(), _touches.end(), touch) != _touches.end();
}

// When one of two fingers lifts, _dragging stays false from the pinch, so the finger left behind
// does not drag the container. The state is reset once the last finger is gone.
void ScrollView::untrack(Touch* touch)
{
    _touches.erase(std::remove(_touches.begin(), _touches.end(), touch), _touches.end());
    if (_touches.empty()) {
        _dragging = false;
        _touchMoved = false;
    }
}

// Returning true claims the touch, so its later events come here. Once a drag has passed its
// threshold and set _touchMoved, further fingers are refused.
bool ScrollView::onTouchBegan(Touch* touch, Event*)
{
    if (!isVisible() || !hasVisibleParents())
        return false;
    if (_touches.size() > 2 || _touchMoved || !viewRectInWorld().containsPoint(touch->getLocation()))
        return false;
    if (!isTracked(touch))
        _touches.push_back(touch);
    // Raising _dragging and clearing _scrollDistance ends a glide still running. A zero
    // _touchLength makes setZoomScale use the window's middle again.
    if (_touches.size() == 1) {
        _touchPoint = convertTouchToNodeSpace(touch);
        _touchMoved = false;
        _dragging = true;
        _scrollDistance = Vec2::ZERO;
        _touchLength = 0.0f;
    } else if (_touches.size() == 2) {
        // The midpoint is kept in view coordinates, from which setZoomScale converts it; the
        // finger distance is in container coordinates, as the zoom in onTouchMoved expects.
        // Clearing _dragging switches from dragging to pinching.
        _touchPoint = (convertTouchToNodeSpace(_touches[0]) + convertTouchToNodeSpace(_touches[1])) * 0.5f;
        _touchLength = _container ? _container->convertTouchToNodeSpace(_touches[0])
                                        .distance(_container->convertTouchToNodeSpace(_touches[1]))
                                  : 0.0f;
        _dragging = false;
    }
    return true;
}

void ScrollView::onTouchMoved(Touch* touch, Event*)
{
    if (!isVisible() || !isTracked(touch) || !_container)
        return;
    if (_touches.size() == 1 && _dragging) {
        const Vec2 newPoint = convertTouchToNodeSpace(_touches[0]);
        Vec2 move = newPoint - _touchPoint;
        const Vec2 min = minContainerOffset();
        const Vec2 max = maxContainerOffset();
        const Vec2 position = _container->getPosition();
        // Past a limit the movement is damped, which gives the elastic pull. The threshold
        // distance is taken before the damping and along the allowed axis.
        const bool outsideX = !(min.x <= position.x && position.x <= max.x);
        const bool outsideY = !(min.y <= position.y && position.y <= max.y);
        float distance = 0.0f;
        if (_direction == Direction::VERTICAL) {
            distance = move.y;
            if (outsideY)
                move.y *= kBounceBackFactor;
        } else if (_direction == Direction::HORIZONTAL) {
            distance = move.x;
            if (outsideX)
                move.x *= kBounceBackFactor;
        } else {
            distance = move.length();
            if (outsideX)
                move.x *= kBounceBackFactor;
            if (outsideY)
                move.y *= kBounceBackFactor;
        }
        if (!_touchMoved) {
            // _touchPoint is left alone on this return, so small movements add up from where the
            // finger came down until they reach the threshold.
            if (std::fabs(convertDistanceFromPointToInch(distance)) < kMoveInch)
                return;
            // The step that passes the threshold only starts the drag.
            move = Vec2::ZERO;
        }
        _touchPoint = newPoint;
        _touchMoved = true;
        if (_direction == Direction::VERTICAL)
            move.x = 0.0f;
        else if (_direction == Direction::HORIZONTAL)
            move.y = 0.0f;
        // The last step before release becomes the first step of the glide.
        _scrollDistance = move;
        setContentOffset(_container->getPosition() + move);
    } else if (_touches.size() == 2 && !_dragging) {
        const float length = _container->convertTouchToNodeSpace(_touches[0])
                                 .distance(_container->convertTouchToNodeSpace(_touches[1]));
        // Two fingers that began at one point have no length to compare with until they part.
        if (_touchLength <= 0.0f) {
            _touchLength = length;
            return;
        }
        // Container distances shrink as the scale grows, and the current scale cancels that out.
        // Fingers that spread from 100 to 150 points at a starting scale of 1 aim at 1.5: if the
        // scale is already 1.2 they measure 125 in the container, and 1.2 x 125 / 100 is again
        // 1.5.
        setZoomScale(getZoomScale() * length / _touchLength);
    }
}

void ScrollView::onTouchEnded(Touch* touch, Event*)
{
    if (!isVisible())
        return;
    if (isTracked(touch)) {
        // Tested before untrack, which clears _touchMoved with the last finger. untrack also
        // clears _dragging, without which stepDeceleration would stop at its first call.
        if (_touches.size() == 1 && _touchMoved)
            schedule(schedule_selector(ScrollView::stepDeceleration));
        untrack(touch);
    }
}

void ScrollView::onTouchCancelled(Touch* touch, Event*)
{
    if (!isVisible())
        return;
    untrack(touch);
}

} // namespace extension
} // namespace engine
