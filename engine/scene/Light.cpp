// Lights: the scene's light list, directions from rotations and back, and the spot cone.
#include "scene/Light.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "scene/Scene.h"

namespace engine {

namespace {
// Keeps each light in the list of at most one scene and converts between a direction vector and
// the node's rotation. Entering a scene lists the light; leaving it or being destroyed takes it
// out. A direction is not stored here: it is turned into a rotation and read back from the node's
// transform, so rotating the node turns the light as well.
constexpr float kLightRadiansToDegrees = 57.29578f;

// The third column of the column-major matrix is the node's z axis, and the light shines along its
// negative: an identity transform gives (0, 0, -1). The result is not normalised, so a scale in
// the transform changes its length.
Vec3 lightDirectionOf(const Mat4& transform)
{
    return Vec3(-transform.m[8], -transform.m[9], -transform.m[10]);
}
} // namespace

// Returns the same number while the noted chain still holds and draws a new one once it does not,
// so a caller can compare numbers to notice a change. The counter is shared by the lights and is
// raised before use, so 0 is never handed out.
uint64_t BaseLight::getPlacement() const
{
    static uint64_t s_lastPlacement = 0;
    // Nothing holds before the first note.
    if (!_placementChain.holds(this)) {
        _placementChain.note(this);
        _placement = ++s_lastPlacement;
    }
    return _placement;
}

BaseLight::~BaseLight()
{
    // The scene's list holds plain pointers, so a light destroyed while listed would leave a
    // dangling one behind.
    listIn(nullptr);
}

void BaseLight::listIn(Scene* scene)
{
    // Listing twice in the same scene stops here, which keeps duplicates out of the list.
    if (_listedIn == scene)
        return;
    if (_listedIn) {
        std::vector<BaseLight*>& lights = _listedIn->_lights;
        auto found = std::find(lights.begin(), lights.end(), this);
        // Passing end() to erase would be undefined, hence the test. Erasing keeps the order of
        // the remaining lights.
        if (found != lights.end())
            lights.erase(found);
    }
    _listedIn = scene;
    if (scene)
        scene->_lights.push_back(this);
}

void BaseLight::onEnter()
{
    // With no scene above it, the light enters without being listed.
    if (Scene* scene = getScene())
        listIn(scene);
    Node::onEnter();
}

void BaseLight::onExit()
{
    listIn(nullptr);
    Node::onExit();
}

void BaseLight::setRotationFromDirection(const Vec3& direction)
{
    float projLen = std::sqrt(direction.x * direction.x + direction.z * direction.z);
    // Straight up or down the heading is undefined; it is taken as 0 rather than whichever
    // of +-180 the signs of the zero components would give.
    float rotY = projLen == 0.0f ? 0.0f : std::atan2(-direction.x, -direction.z) * kLightRadiansToDegrees;
    // atan2 uses only the ratio of its arguments, so the direction need not be normalised. (1, 0,
    // 0) gives a pitch of 0 and a heading of -90 degrees; straight down, (0, -1, 0), gives a pitch
    // of -90. Roll is set to 0.
    float rotX = -std::atan2(-direction.y, projLen) * kLightRadiansToDegrees;
    setRotation3D(Vec3(rotX, rotY, 0.0f));
}

DirectionLight* DirectionLight::create(const Vec3& direction, const Color3B& color)
{
    DirectionLight* light = new (std::nothrow) DirectionLight();
    if (!light)
        return nullptr;
    light->setDirection(direction);
    light->setColor(color);
    light->autorelease();
    return light;
}

Vec3 DirectionLight::getDirection() const
{
    // Relative to the parent node; getDirectionInWorld also includes the rotations of the
    // ancestors.
    return lightDirectionOf(getNodeToParentTransform());
}

Vec3 DirectionLight::getDirectionInWorld() const
{
    return lightDirectionOf(getNodeToWorldTransform());
}

PointLight* PointLight::create(const Vec3& position, const Color3B& color, float range)
{
    PointLight* light = new (std::nothrow) PointLight();
    if (!light)
        return nullptr;
    light->setPosition3D(position);
    light->setColor(color);
    light->_range = range;
    light->autorelease();
    return light;
}

SpotLight* SpotLight::create(const Vec3& direction, const Vec3& position, const Color3B& color,
                             float innerAngle, float outerAngle, float range)
{
    SpotLight* light = new (std::nothrow) SpotLight();
    if (!light)
        return nullptr;
    light->setDirection(direction);
    light->setPosition3D(position);
    light->setColor(color);
    // The angles go through their setters so that the cosines are computed too; the range has
    // nothing derived from it and is stored directly.
    light->setInnerAngle(innerAngle);
    light->setOuterAngle(outerAngle);
    light->_range = range;
    light->autorelease();
    return light;
}

Vec3 SpotLight::getDirection() const
{
    return lightDirectionOf(getNodeToParentTransform());
}

Vec3 SpotLight::getDirectionInWorld() const
{
    return lightDirectionOf(getNodeToWorldTransform());
}

// The angle is in radians, as std::cos expects, and its cosine is cached beside it: 0.5 gives
// about 0.878. Writing the field without this setter would leave the old cosine in place. Between
// 0 and pi a wider angle has the smaller cosine, which reverses comparisons.
void SpotLight::setInnerAngle(float angle)
{
    _innerAngle = angle;
    _cosInnerAngle = std::cos(angle);
}

void SpotLight::setOuterAngle(float angle)
{
    _outerAngle = angle;
    _cosOuterAngle = std::cos(angle);
}

AmbientLight* AmbientLight::create(const Color3B& color)
{
    AmbientLight* light = new (std::nothrow) AmbientLight();
    if (!light)
        return nullptr;
    light->setColor(color);
    light->autorelease();
    return light;
}

} // namespace engine
