// Touch: one finger on the screen, as the GL view tracks it. Points are kept in view coordinates
// of the design resolution; the location getters convert them to GL coordinates.
#pragma once

#include <cstdint>

#include "foundation/base/Ref.h"
#include "foundation/math/Vec2.h"

namespace engine {

class Touch : public Ref {
public:
    Touch() = default;

    Vec2 getLocation() const;
    Vec2 getPreviousLocation() const;
    Vec2 getStartLocation() const;
    // Current minus previous location, each converted on its own.
    Vec2 getDelta() const;

    Vec2 getLocationInView() const { return _point; }
    Vec2 getPreviousLocationInView() const { return _prevPoint; }
    Vec2 getStartLocationInView() const { return _startPoint; }

    // The first call of a touch also sets its start and previous points, so the first delta is 0.
    void setTouchInfo(int id, float x, float y);
    void setTouchInfo(int id, float x, float y, float force, float maxForce);

    int getID() const { return _id; }
    float getCurrentForce() const { return _curForce; }
    float getMaxForce() const { return _maxForce; }

private:
    int32_t _id = 0;
    bool _startPointCaptured = false;
    Vec2 _startPoint;
    Vec2 _point;
    Vec2 _prevPoint;
    float _curForce = 0.0f;
    float _maxForce = 0.0f;
};

} // namespace engine
