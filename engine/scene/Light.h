// Lights: nodes whose colour is the node colour and whose position and direction come from the
// node transform. While a light is inside a scene it is on the scene's light list, where lit
// drawing finds it; a light freed while still listed (entered by hand, outside a running tree)
// leaves the list as it goes.
#pragma once

#include "scene/Node.h"
#include "scene/TransformChain.h"

namespace engine {

enum class LightType {
    DIRECTIONAL = 0,
    POINT = 1,
    SPOT = 2,
    AMBIENT = 3,
};

class BaseLight : public Node {
    friend class Scene;

public:
    virtual LightType getLightType() const = 0;

    void setIntensity(float intensity) { _intensity = intensity; }
    float getIntensity() const { return _intensity; }
    void setLightFlag(int flag) { _lightFlag = flag; }
    int getLightFlag() const { return _lightFlag; }
    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }

    // The light's placement: a number that stays the same while the transforms from the light up
    // to the root are the ones they were when it was given (compared, not multiplied: a
    // TransformChain), and is new, never given before, once any of them has changed. What is made
    // from the light's world place or direction keeps the number beside it: everything lit by the
    // light compares with the light's one note of its transforms, not with a copy of its own.
    uint64_t getPlacement() const;

    void onEnter() override;
    void onExit() override;

protected:
    BaseLight() = default;
    ~BaseLight() override;

    // Turns the light so that its local -Z axis points along `direction`.
    void setRotationFromDirection(const Vec3& direction);

    float _intensity = 1.0f;
    int _lightFlag = 1;
    bool _enabled = true;

private:
    // Puts the light on the list of `scene` (null: on none), off the one it was on.
    void listIn(Scene* scene);

    // The scene whose list holds the light; the scene clears it when it goes first.
    Scene* _listedIn = nullptr;
    mutable TransformChain _placementChain;
    mutable uint64_t _placement = 0;
};

class DirectionLight : public BaseLight {
public:
    static DirectionLight* create(const Vec3& direction, const Color3B& color);

    LightType getLightType() const override { return LightType::DIRECTIONAL; }

    void setDirection(const Vec3& direction) { setRotationFromDirection(direction); }
    // The negated local Z axis in the parent's and in world space (not normalised).
    Vec3 getDirection() const;
    Vec3 getDirectionInWorld() const;

protected:
    DirectionLight() = default;
    ~DirectionLight() override = default;
};

class PointLight : public BaseLight {
public:
    static PointLight* create(const Vec3& position, const Color3B& color, float range);

    LightType getLightType() const override { return LightType::POINT; }

    void setRange(float range) { _range = range; }
    float getRange() const { return _range; }

protected:
    PointLight() = default;
    ~PointLight() override = default;

    float _range = 0.0f;
};

class SpotLight : public BaseLight {
public:
    // Angles in radians.
    static SpotLight* create(const Vec3& direction, const Vec3& position, const Color3B& color,
                             float innerAngle, float outerAngle, float range);

    LightType getLightType() const override { return LightType::SPOT; }

    void setDirection(const Vec3& direction) { setRotationFromDirection(direction); }
    Vec3 getDirection() const;
    Vec3 getDirectionInWorld() const;

    void setRange(float range) { _range = range; }
    float getRange() const { return _range; }
    void setInnerAngle(float angle);
    float getInnerAngle() const { return _innerAngle; }
    float getCosInnerAngle() const { return _cosInnerAngle; }
    void setOuterAngle(float angle);
    float getOuterAngle() const { return _outerAngle; }
    float getCosOuterAngle() const { return _cosOuterAngle; }

protected:
    SpotLight() = default;
    ~SpotLight() override = default;

    float _range = 0.0f;
    float _innerAngle = 0.0f;
    float _cosInnerAngle = 1.0f;
    float _outerAngle = 0.0f;
    float _cosOuterAngle = 1.0f;
};

class AmbientLight : public BaseLight {
public:
    static AmbientLight* create(const Color3B& color);

    LightType getLightType() const override { return LightType::AMBIENT; }

protected:
    AmbientLight() = default;
    ~AmbientLight() override = default;
};

} // namespace engine
