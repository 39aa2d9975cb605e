// EventMouse: a mouse button, move or scroll, sent by scripts. Points follow the same rules as a
// touch's: stored in view coordinates, converted to GL coordinates by the location getters.
#pragma once

#include <cstdint>

#include "foundation/events/Event.h"
#include "foundation/math/Vec2.h"

namespace engine {

class EventMouse : public Event {
public:
    enum class MouseEventType : int32_t {
        NONE = 0,
        DOWN = 1,
        UP = 2,
        MOVE = 3,
        SCROLL = 4,
    };

    explicit EventMouse(MouseEventType mouseEventCode);

    MouseEventType getMouseEventType() const { return _mouseEventType; }

    void setScrollData(float scrollX, float scrollY)
    {
        _scrollX = scrollX;
        _scrollY = scrollY;
    }
    float getScrollX() const { return _scrollX; }
    float getScrollY() const { return _scrollY; }

    void setCursorPosition(float x, float y);
    float getCursorX() const { return _cursorX; }
    float getCursorY() const { return _cursorY; }

    void setMouseButton(int button) { _mouseButton = button; }
    int getMouseButton() const { return _mouseButton; }

    Vec2 getLocation() const;
    Vec2 getPreviousLocation() const;
    Vec2 getStartLocation() const;
    Vec2 getDelta() const;
    Vec2 getLocationInView() const { return _point; }
    Vec2 getPreviousLocationInView() const { return _prevPoint; }
    Vec2 getStartLocationInView() const { return _startPoint; }

private:
    MouseEventType _mouseEventType;
    // -1: no button.
    int32_t _mouseButton = -1;
    float _cursorX = 0.0f;
    float _cursorY = 0.0f;
    float _scrollX = 0.0f;
    float _scrollY = 0.0f;
    bool _startPointCaptured = false;
    Vec2 _startPoint;
    Vec2 _point;
    Vec2 _prevPoint;
};

} // namespace engine
