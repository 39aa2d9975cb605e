// Touch and mouse points: view coordinates kept as given, GL coordinates on request.
#include "foundation/events/Touch.h"

#include "foundation/base/FrameServices.h"
#include "foundation/events/EventMouse.h"

namespace engine {

namespace {
// Without the frame's services (their allocation failed) there is nothing to convert with.
Vec2 touchViewToGL(const Vec2& point)
{
    return FrameServices::toGL(point);
}
} // namespace

Vec2 Touch::getLocation() const
{
    return touchViewToGL(_point);
}

Vec2 Touch::getPreviousLocation() const
{
    return touchViewToGL(_prevPoint);
}

Vec2 Touch::getStartLocation() const
{
    return touchViewToGL(_startPoint);
}

Vec2 Touch::getDelta() const
{
    return getLocation() - getPreviousLocation();
}

void Touch::setTouchInfo(int id, float x, float y)
{
    // Resets both forces to 0, even if an earlier call supplied them.
    setTouchInfo(id, x, y, 0.0f, 0.0f);
}

void Touch::setTouchInfo(int id, float x, float y, float force, float maxForce)
{
    _id = id;
    // Must come before `_point` is overwritten, since it saves the position of the last call.
    _prevPoint = _point;
    _point.x = x;
    _point.y = y;
    _curForce = force;
    _maxForce = maxForce;
    if (!_startPointCaptured) {
        _startPoint = _point;
        _startPointCaptured = true;
        // On the first call the line above saved only the initial `_point`, so it is corrected
        // here. A first call at (10, 20) makes start, previous and current all (10, 20); a second
        // at (13, 24) moves previous to (10, 20) and leaves start alone.
        _prevPoint = _point;
    }
}

EventMouse::EventMouse(MouseEventType mouseEventCode) : Event(Type::MOUSE), _mouseEventType(mouseEventCode) {}

void EventMouse::setCursorPosition(float x, float y)
{
    // The cursor getters return these numbers as given, while getLocation() converts the same
    // position to GL coordinates.
    _cursorX = x;
    _cursorY = y;
    _prevPoint = _point;
    _point.x = x;
    _point.y = y;
    // Later calls leave the start point where the first one put it.
    if (!_startPointCaptured) {
        _startPoint = _point;
        _startPointCaptured = true;
    }
}

Vec2 EventMouse::getLocation() const
{
    return touchViewToGL(_point);
}

Vec2 EventMouse::getPreviousLocation() const
{
    return touchViewToGL(_prevPoint);
}

Vec2 EventMouse::getStartLocation() const
{
    return touchViewToGL(_startPoint);
}

Vec2 EventMouse::getDelta() const
{
    return getLocation() - getPreviousLocation();
}

} // namespace engine
