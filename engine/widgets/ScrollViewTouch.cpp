// ScrollView under the finger: dragging the inner container with a rubber band past the edges,
// the edge and scrolling events of a drag, taking over a drag that began on a child once it has
// travelled a small physical distance, and the fling on release, whose speed comes from the last
// few moves and whose slow-down is the eased auto-scroll.
#include <cmath>

#include "foundation/base/Utils.h"
#include "foundation/events/Touch.h"
#include "platform/Device.h"
#include "platform/GLView.h"
#include "scene/SceneHost.h"
#include "widgets/ScrollView.h"
#include "widgets/ScrollViewBar.h"

namespace engine::ui {

namespace {

constexpr size_t kScrollViewKeptSamples = 5;

std::function<int64_t()>& scrollViewTouchClock()
{
    static std::function<int64_t()> clock;
    return clock;
}

int64_t scrollViewNow()
{
    const std::function<int64_t()>& clock = scrollViewTouchClock();
    return clock ? clock() : utils::getTimeInMilliseconds();
}

// A point of the touch on the screen, in drawing coordinates with y up. The hit test takes it
// through the camera onto the view's plane; the touch's location is already on the plane of the
// director's projection, and taken through the camera a second time a drag would travel short (a
// 100-point drag by 0.33 points on the default camera).
Vec2 screenPointOf(const Vec2& inView)
{
    SceneHost* host = SceneHost::current();
    return Vec2(inView.x, host ? host->getWinSize().height - inView.y : inView.y);
}

} // namespace

void ScrollView::setTouchClock(const std::function<int64_t()>& clock)
{
    scrollViewTouchClock() = clock;
}

// ---- [The view's own touches] -------------------------------------------------------------------

bool ScrollView::onTouchBegan(Touch* touch, Event* event)
{
    const bool claimed = Layout::onTouchBegan(touch, event);
    if (!_intercepting && _hit)
        onScrollPress(touch);
    return claimed;
}

// A callback raised on the way may remove the view from its parent: each phase keeps it alive
// until the phase is done.

void ScrollView::onTouchMoved(Touch* touch, Event* event)
{
    RefPtr<ScrollView> keep = this;
    Layout::onTouchMoved(touch, event);
    if (!_intercepting)
        onScrollMove(touch);
}

void ScrollView::onTouchEnded(Touch* touch, Event* event)
{
    RefPtr<ScrollView> keep = this;
    Layout::onTouchEnded(touch, event);
    if (!_intercepting)
        onScrollRelease(touch);
    _intercepting = false;
}

void ScrollView::onTouchCancelled(Touch* touch, Event* event)
{
    RefPtr<ScrollView> keep = this;
    Layout::onTouchCancelled(touch, event);
    if (!_intercepting)
        onScrollRelease(touch);
    _intercepting = false;
}

// ---- [Touches of children] ----------------------------------------------------------------------

float ScrollView::pointsToInches(const Vec2& distance)
{
    SceneHost* host = SceneHost::current();
    GLView* view = host ? host->getOpenGLView() : nullptr;
    const float sx = view ? view->getScaleX() : 1.0f;
    const float sy = view ? view->getScaleY() : 1.0f;
    const float dpi = static_cast<float>(Device::getDPI());
    return Vec2(distance.x * sx / dpi, distance.y * sy / dpi).length();
}

void ScrollView::interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch)
{
    if (!_touchEnabled) {
        Layout::interceptTouchEvent(event, sender, touch);
        return;
    }
    if (_direction == Direction::NONE)
        return;
    const Vec2 location = touch->getLocation();
    switch (event) {
    case TouchEventType::BEGAN:
        _intercepting = true;
        _touchBeganPosition = location;
        onScrollPress(touch);
        break;
    case TouchEventType::MOVED: {
        _touchMovePosition = location;
        const Vec2 began = sender->getTouchBeganPosition();
        Vec2 travelled;
        if (_direction == Direction::HORIZONTAL)
            travelled = Vec2(std::fabs(began.x - location.x), 0.0f);
        else if (_direction == Direction::VERTICAL)
            travelled = Vec2(0.0f, std::fabs(began.y - location.y));
        else
            travelled = began - location;
        if (pointsToInches(travelled) > _childFocusCancelOffsetInInch) {
            sender->setHighlighted(false);
            onScrollMove(touch);
        }
        break;
    }
    case TouchEventType::ENDED:
    case TouchEventType::CANCELED:
        _touchEndPosition = location;
        onScrollRelease(touch);
        if (sender->isSwallowTouches())
            _intercepting = false;
        break;
    }
}

// ---- [Drag steps and samples] -------------------------------------------------------------------

void ScrollView::onScrollPress(Touch*)
{
    _pressed = true;
    _autoScrolling = false;
    _touchMovePreviousTimestamp = scrollViewNow();
    _touchMoveDisplacements.clear();
    _touchMoveTimeDeltas.clear();
    for (ScrollViewBar* bar : {_verticalScrollBar, _horizontalScrollBar})
        if (bar)
            bar->onTouchBegan();
}

bool ScrollView::getTouchPointsInView(Touch* touch, Vec2* current, Vec2* previous) const
{
    if (!_hittedByCamera)
        return false;
    Vec3 now, before;
    if (!hitTest(screenPointOf(touch->getLocationInView()), _hittedByCamera, &now) ||
        !hitTest(screenPointOf(touch->getPreviousLocationInView()), _hittedByCamera, &before))
        return false;
    *current = Vec2(now.x, now.y);
    *previous = Vec2(before.x, before.y);
    return true;
}

void ScrollView::onScrollMove(Touch* touch)
{
    Vec2 current, previous;
    if (!getTouchPointsInView(touch, &current, &previous))
        return;
    const Vec2 delta = current - previous;
    scrollByTouchDelta(delta);
    recordTouchMove(delta);
}

bool ScrollView::scrollByTouchDelta(const Vec2& delta)
{
    Vec2 d = delta;
    if (_bounceEnabled) {
        const Vec2 out = getOutOfBoundaryAmount(Vec2::ZERO);
        if (out.x != 0.0f)
            d.x /= 2.0f;
        if (out.y != 0.0f)
            d.y /= 2.0f;
    } else {
        d += getOutOfBoundaryAmount(d);
    }

    bool reachedTop = false, reachedBottom = false, reachedLeft = false, reachedRight = false;
    if (d.y > 0.0f)
        reachedBottom = _innerContainer->getBottomBoundary() + d.y >= _bottomBoundary;
    else if (d.y < 0.0f)
        reachedTop = _innerContainer->getTopBoundary() + d.y <= _topBoundary;
    if (d.x < 0.0f)
        reachedRight = _innerContainer->getRightBoundary() + d.x <= _rightBoundary;
    else if (d.x > 0.0f)
        reachedLeft = _innerContainer->getLeftBoundary() + d.x >= _leftBoundary;

    moveInnerContainerBy(d, false);

    if (d.x != 0.0f || d.y != 0.0f)
        dispatchScrollEvent(EventType::SCROLLING);
    if (reachedBottom)
        dispatchScrollEvent(EventType::SCROLL_TO_BOTTOM);
    if (reachedTop)
        dispatchScrollEvent(EventType::SCROLL_TO_TOP);
    if (reachedLeft)
        dispatchScrollEvent(EventType::SCROLL_TO_LEFT);
    if (reachedRight)
        dispatchScrollEvent(EventType::SCROLL_TO_RIGHT);
    return true;
}

void ScrollView::recordTouchMove(const Vec2& delta)
{
    while (_touchMoveDisplacements.size() >= kScrollViewKeptSamples) {
        _touchMoveDisplacements.pop_front();
        _touchMoveTimeDeltas.pop_front();
    }
    _touchMoveDisplacements.push_back(delta);
    const int64_t now = scrollViewNow();
    _touchMoveTimeDeltas.push_back(static_cast<float>(now - _touchMovePreviousTimestamp) / 1000.0f);
    _touchMovePreviousTimestamp = now;
}

Vec2 ScrollView::computeTouchVelocity() const
{
    float totalTime = 0.0f;
    for (float t : _touchMoveTimeDeltas)
        totalTime += t;
    if (totalTime == 0.0f || totalTime >= _touchTotalTimeThreshold)
        return Vec2::ZERO;
    Vec2 totalMove;
    for (const Vec2& d : _touchMoveDisplacements)
        totalMove += d;
    return totalMove / totalTime;
}

// ---- [Release and fling] ------------------------------------------------------------------------

void ScrollView::onScrollRelease(Touch* touch)
{
    Vec2 current, previous;
    if (getTouchPointsInView(touch, &current, &previous))
        recordTouchMove(current - previous);
    _pressed = false;
    if (!startBounceBack() && _inertiaScrollEnabled) {
        const Vec2 velocity = computeTouchVelocity();
        if (velocity.x != 0.0f || velocity.y != 0.0f)
            startDecelerationScroll(velocity * 0.7f, velocity);
    }
    for (ScrollViewBar* bar : {_verticalScrollBar, _horizontalScrollBar})
        if (bar)
            bar->onTouchEnded();
}

void ScrollView::startDecelerationScroll(const Vec2& deltaMove, const Vec2& initialVelocity)
{
    const float duration = std::sqrt(std::sqrt(initialVelocity.length() / 5.0f));
    startAutoScroll(deltaMove, duration, true);
}

} // namespace engine::ui
