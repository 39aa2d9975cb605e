// Camera actions: the look-at transform wrapped around the target's anchor point, and the
// orbit of the eye in spherical coordinates.
#include "scene/actions/ActionCamera.h"

#include <cfloat>
#include <cmath>
#include <new>

#include "foundation/math/Mat4.h"
#include "scene/Node.h"

namespace engine {

namespace {
constexpr float kCameraDegreesToRadians = 0.017453292f;
constexpr float kCameraRadiansToDegrees = 57.29578f;
constexpr float kCameraPi = 3.1415927f;
} // namespace

// ---- [ActionCamera] -----------------------------------------------------------------------------

ActionCamera::ActionCamera() : _center(0.0f, 0.0f, 0.0f), _eye(0.0f, 0.0f, FLT_EPSILON), _up(0.0f, 1.0f, 0.0f)
{
}

void ActionCamera::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
}

ActionCamera* ActionCamera::clone() const
{
    auto* ret = new (std::nothrow) ActionCamera();
    if (ret)
        ret->autorelease();
    return ret;
}

ActionInterval* ActionCamera::reverse() const
{
    return ReverseTime::create(const_cast<ActionCamera*>(this));
}

void ActionCamera::update(float /*time*/) {}

void ActionCamera::setEye(const Vec3& eye)
{
    _eye = eye;
    updateTransform();
}

void ActionCamera::setEye(float x, float y, float z)
{
    setEye(Vec3(x, y, z));
}

void ActionCamera::setCenter(const Vec3& center)
{
    _center = center;
    updateTransform();
}

void ActionCamera::setUp(const Vec3& up)
{
    _up = up;
    updateTransform();
}

void ActionCamera::updateTransform()
{
    // Before the action runs there is no node to look through: the values are only stored.
    if (!_target)
        return;
    Mat4 lookAt;
    Mat4::createLookAt(_eye, _center, _up, &lookAt);

    const Vec2& anchor = _target->getAnchorPointInPoints();
    const bool needsTranslation = anchor.x != 0.0f || anchor.y != 0.0f;

    Mat4 mv;
    if (needsTranslation) {
        Mat4 translation;
        Mat4::createTranslation(anchor.x, anchor.y, 0.0f, &translation);
        mv.multiply(translation);
    }
    mv.multiply(lookAt);
    if (needsTranslation) {
        Mat4 translation;
        Mat4::createTranslation(-anchor.x, -anchor.y, 0.0f, &translation);
        mv.multiply(translation);
    }
    _target->setAdditionalTransform(mv);
}

// ---- [OrbitCamera] ------------------------------------------------------------------------------

OrbitCamera* OrbitCamera::create(float t, float radius, float deltaRadius, float angleZ, float deltaAngleZ,
                                 float angleX, float deltaAngleX)
{
    auto* ret = new (std::nothrow) OrbitCamera();
    return autoreleaseOrDelete(
        ret, ret && ret->initWithDuration(t, radius, deltaRadius, angleZ, deltaAngleZ, angleX, deltaAngleX));
}

bool OrbitCamera::initWithDuration(float t, float radius, float deltaRadius, float angleZ, float deltaAngleZ,
                                   float angleX, float deltaAngleX)
{
    ActionInterval::initWithDuration(t);
    _radius = radius;
    _deltaRadius = deltaRadius;
    _angleZ = angleZ;
    _deltaAngleZ = deltaAngleZ;
    _angleX = angleX;
    _deltaAngleX = deltaAngleX;
    _radDeltaZ = deltaAngleZ * kCameraDegreesToRadians;
    _radDeltaX = deltaAngleX * kCameraDegreesToRadians;
    return true;
}

OrbitCamera* OrbitCamera::clone() const
{
    return OrbitCamera::create(_duration, _radius, _deltaRadius, _angleZ, _deltaAngleZ, _angleX,
                               _deltaAngleX);
}

void OrbitCamera::sphericalRadius(float* newRadius, float* zenith, float* azimuth)
{
    const Vec3 d = _eye - _center;
    float r = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    float s = std::sqrt(d.x * d.x + d.y * d.y);
    if (s == 0.0f)
        s = FLT_EPSILON;
    if (r == 0.0f)
        r = FLT_EPSILON;

    *zenith = std::acos(d.z / r);
    *azimuth = d.x < 0.0f ? kCameraPi - std::asin(d.y / s) : std::asin(d.y / s);
    *newRadius = r / FLT_EPSILON;
}

void OrbitCamera::startWithTarget(Node* target)
{
    ActionCamera::startWithTarget(target);

    float r, zenith, azimuth;
    sphericalRadius(&r, &zenith, &azimuth);
    if (std::isnan(_radius))
        _radius = r;
    if (std::isnan(_angleZ))
        _angleZ = zenith * kCameraRadiansToDegrees;
    if (std::isnan(_angleX))
        _angleX = azimuth * kCameraRadiansToDegrees;

    _radZ = _angleZ * kCameraDegreesToRadians;
    _radX = _angleX * kCameraDegreesToRadians;
}

void OrbitCamera::update(float dt)
{
    const float r = (_radius + _deltaRadius * dt) * FLT_EPSILON;
    const float za = _radZ + _radDeltaZ * dt;
    const float xa = _radX + _radDeltaX * dt;

    const float i = std::sin(za) * std::cos(xa) * r + _center.x;
    const float j = std::sin(za) * std::sin(xa) * r + _center.y;
    const float k = std::cos(za) * r + _center.z;
    setEye(i, j, k);
}

} // namespace engine
