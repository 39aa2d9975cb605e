// Camera actions: ActionCamera gives its target a look-at view (eye, centre, up) as the node's
// additional transform, centred on the node's anchor point; OrbitCamera moves that eye over a
// sphere around the centre (the flip transitions use it). Radii are counted in units of
// FLT_EPSILON, so a radius of 1 keeps the eye right next to the centre.
#pragma once

#include "foundation/math/Vec3.h"
#include "scene/actions/ActionInterval.h"

namespace engine {

class ActionCamera : public ActionInterval {
public:
    // Centre (0, 0, 0), eye (0, 0, FLT_EPSILON), up (0, 1, 0), duration 0.
    ActionCamera();

    // Each setter stores the value and, once the action has a target, applies the view to it.
    void setEye(const Vec3& eye);
    void setEye(float x, float y, float z);
    const Vec3& getEye() const { return _eye; }
    void setCenter(const Vec3& center);
    const Vec3& getCenter() const { return _center; }
    void setUp(const Vec3& up);
    const Vec3& getUp() const { return _up; }

    void startWithTarget(Node* target) override;
    // A new default camera action: nothing is copied.
    ActionCamera* clone() const override;
    // Plays this action backwards (a ReverseTime of a clone).
    ActionInterval* reverse() const override;
    void update(float time) override;

protected:
    void updateTransform();

    Vec3 _center;
    Vec3 _eye;
    Vec3 _up;
};

// Orbits the eye: radius, zenith (angle Z) and azimuth (angle X) each run from their start
// value by their delta over the duration. A NaN start value is taken from the current eye.
class OrbitCamera : public ActionCamera {
public:
    static OrbitCamera* create(float t, float radius, float deltaRadius, float angleZ, float deltaAngleZ,
                               float angleX, float deltaAngleX);

    OrbitCamera() = default;

    bool initWithDuration(float t, float radius, float deltaRadius, float angleZ, float deltaAngleZ,
                          float angleX, float deltaAngleX);

    // The current eye in spherical coordinates around the centre: radius (in FLT_EPSILON
    // units), zenith and azimuth in radians.
    void sphericalRadius(float* newRadius, float* zenith, float* azimuth);

    OrbitCamera* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;

protected:
    float _radius = 0.0f;
    float _deltaRadius = 0.0f;
    float _angleZ = 0.0f;
    float _deltaAngleZ = 0.0f;
    float _angleX = 0.0f;
    float _deltaAngleX = 0.0f;
    float _radZ = 0.0f;
    float _radDeltaZ = 0.0f;
    float _radX = 0.0f;
    float _radDeltaX = 0.0f;
};

} // namespace engine
