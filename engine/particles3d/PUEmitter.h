// The base of every emitter of the script-driven particle system: how many particles a technique
// makes each frame (rate, force emission, duration and repeat delay) and the starting state of
// each new particle. Most settings are dynamic attributes evaluated at the technique's running
// time. Concrete kinds place particles on their shapes.
#pragma once

#include <memory>
#include <string>

#include "particles3d/PUDynamicAttribute.h"
#include "particles3d/PUParticle3D.h"
#include "particles3d/ParticleSystem3D.h"

namespace engine {

class PUParticleSystem3D;

// `v` turned by `rotation`.
Vec3 rotateByQuaternion(const Quaternion& rotation, const Vec3& v);
// A unit vector at right angles to `v`.
Vec3 perpendicularOf(const Vec3& v);
// `direction` turned by `angle` radians away from itself, around it by a random amount; the axis
// of the turn is `up`, or a perpendicular of `direction` when `up` is zero. Keeps the length.
Vec3 deviateDirection(const Vec3& direction, float angle, const Vec3& up);

class PUEmitter : public Particle3DEmitter {
public:
    PUEmitter();

    virtual void notifyStart();
    virtual void notifyStop() {}
    virtual void notifyPause() {}
    virtual void notifyResume() {}
    virtual void notifyRescaled(const Vec3& scale) { emitterScale = scale; }
    // Finds what `emitsName` names: for technique particles a technique of the root system, for
    // emitter particles an emitter of this technique; either is marked for emission.
    virtual void prepare();
    virtual void unPrepare();
    virtual void preUpdateEmitter(float) {}
    virtual void postUpdateEmitter(float deltaTime);
    // How many particles to emit in a frame of `deltaTime`.
    virtual unsigned short calculateRequestedParticles(float deltaTime);
    virtual PUEmitter* clone() = 0;
    virtual void copyAttributesTo(PUEmitter* emitter);

    virtual void initParticlePosition(PUParticle3D* particle);
    virtual void initParticleDirection(PUParticle3D* particle);
    virtual void initParticleOrientation(PUParticle3D* particle);
    virtual void initParticleVelocity(PUParticle3D* particle);
    virtual void initParticleMass(PUParticle3D* particle);
    virtual void initParticleColor(PUParticle3D* particle);
    virtual void initParticleTextureCoords(PUParticle3D* particle);
    virtual float calculateTotalTimeToLive(PUParticle3D* particle);
    virtual void initParticleDimensions(PUParticle3D* particle);
    virtual void initParticleForEmission(PUParticle3D* particle);

    PUParticleSystem3D* getParticleSystem() const;
    const Vec3& getDerivedPosition();
    bool isEnabled() const { return enabled; }
    virtual void setEnabled(bool isEnabled);
    // Disabled with no repeat delay to enable it again.
    bool hasFinished() const { return !enabled && !dynRepeatDelaySet; }
    // Every particle's motion asks its emitter first, hence inline.
    bool makeParticleLocal(PUParticle3D* particle)
    {
        if (!particle)
            return true;
        if (!keepLocal)
            return false;
        particle->position += latestPositionDiff;
        return true;
    }
    float computeDeviationAngle();

    void setDynEmissionRate(PUDynamicAttribute* attribute)
    {
        replaceDynamicAttribute(dynEmissionRate, attribute);
    }
    void setDynTotalTimeToLive(PUDynamicAttribute* attribute)
    {
        replaceDynamicAttribute(dynTotalTimeToLive, attribute);
    }
    void setDynParticleMass(PUDynamicAttribute* attribute)
    {
        replaceDynamicAttribute(dynParticleMass, attribute);
    }
    void setDynVelocity(PUDynamicAttribute* attribute) { replaceDynamicAttribute(dynVelocity, attribute); }
    void setDynAngle(PUDynamicAttribute* attribute) { replaceDynamicAttribute(dynAngle, attribute); }
    void setDynDuration(PUDynamicAttribute* attribute);
    void setDynRepeatDelay(PUDynamicAttribute* attribute);
    void setDynParticleAllDimensions(PUDynamicAttribute* attribute);
    void setDynParticleWidth(PUDynamicAttribute* attribute);
    void setDynParticleHeight(PUDynamicAttribute* attribute);
    void setDynParticleDepth(PUDynamicAttribute* attribute);
    void setParticleDirection(const Vec3& direction);
    void setParticleOrientation(const Quaternion& orientation) { particleOrientation = orientation; }
    void setParticleOrientationRangeStart(const Quaternion& orientation);
    void setParticleOrientationRangeEnd(const Quaternion& orientation);
    void setParticleColor(const Vec4& color) { particleColor = color; }
    void setParticleColorRangeStart(const Vec4& color);
    void setParticleColorRangeEnd(const Vec4& color);
    void setParticleTextureCoords(unsigned short frame) { particleTextureCoords = frame; }
    void setParticleTextureCoordsRangeStart(unsigned short frame);
    void setParticleTextureCoordsRangeEnd(unsigned short frame);
    void setEmitsName(const std::string& emitted);
    Ref* getEmitsEntity() const { return emitsEntity; }
    void setForceEmission(bool force);
    void setKeepLocal(bool keep) { keepLocal = keep; }
    void setAutoDirection(bool automatic) { autoDirection = automatic; }

    Vec3 position;
    Vec3 latestPosition;
    Vec3 latestPositionDiff;
    Vec3 derivedPosition;
    Vec3 emitterScale{1, 1, 1};
    std::string emitterType;
    std::string name;
    Vec3 particleDirection{0, 1, 0};
    Vec3 rawParticleDirection{0, 1, 0};
    Quaternion particleOrientation;
    Quaternion particleOrientationRangeStart;
    Quaternion particleOrientationRangeEnd;
    bool particleOrientationRangeSet = false;
    std::unique_ptr<PUDynamicAttribute> dynAngle;
    std::unique_ptr<PUDynamicAttribute> dynEmissionRate;
    std::string emitsName;
    std::unique_ptr<PUDynamicAttribute> dynTotalTimeToLive;
    std::unique_ptr<PUDynamicAttribute> dynParticleMass;
    std::unique_ptr<PUDynamicAttribute> dynVelocity;
    std::unique_ptr<PUDynamicAttribute> dynDuration;
    std::unique_ptr<PUDynamicAttribute> dynRepeatDelay;
    std::unique_ptr<PUDynamicAttribute> dynParticleAllDimensions;
    bool dynParticleAllDimensionsSet = false;
    std::unique_ptr<PUDynamicAttribute> dynParticleWidth;
    bool dynParticleWidthSet = false;
    std::unique_ptr<PUDynamicAttribute> dynParticleHeight;
    bool dynParticleHeightSet = false;
    std::unique_ptr<PUDynamicAttribute> dynParticleDepth;
    bool dynParticleDepthSet = false;
    Vec3 upVector;
    float emissionRemainder = 0.0f;
    float durationRemain = 0.0f;
    bool dynDurationSet = false;
    float repeatDelayRemain = 0.0f;
    bool dynRepeatDelaySet = false;
    bool autoDirection = false;
    bool forceEmission = false;
    bool startForceEmission = false;
    bool forceEmissionExecuted = false;
    bool startForceEmissionExecuted = false;
    Vec4 particleColor{1, 1, 1, 1};
    Vec4 particleColorRangeStart{0, 0, 0, 1};
    Vec4 particleColorRangeEnd{1, 1, 1, 1};
    bool particleColorRangeSet = false;
    bool keepLocal = false;
    unsigned short particleTextureCoords = 0;
    unsigned short particleTextureCoordsRangeStart = 0;
    unsigned short particleTextureCoordsRangeEnd = 0;
    bool particleTextureCoordsRangeSet = false;
    bool startEnabled = true;
    bool startEnabledSet = false;
    PUParticle3D::ParticleType emitsType = PUParticle3D::VISUAL;
    Ref* emitsEntity = nullptr;
    bool markedForEmission = false;

protected:
    float elapsedSinceStart() const;

private:
    void resetTimers();
};

} // namespace engine
