// The base of every affector of the script-driven particle system: the settings all kinds share
// (position, excluded emitters, the age-dependent strength, mass) and the hooks a technique calls.
#pragma once

#include <string>
#include <vector>

#include "particles3d/PUParticle3D.h"
#include "particles3d/ParticleSystem3D.h"

namespace engine {

class PUParticleSystem3D;

class PUAffector : public Particle3DAffector {
public:
    enum AffectSpecialisation { SPECIAL_DEFAULT = 0, SPECIAL_TTL_INCREASE = 1, SPECIAL_TTL_DECREASE = 2 };

    ~PUAffector() override = default;

    virtual void notifyStart() {}
    virtual void notifyStop() {}
    virtual void notifyPause() {}
    virtual void notifyResume() {}
    virtual void notifyRescaled(const Vec3& scale) { affectorScale = scale; }
    virtual void prepare() {}
    virtual void unPrepare() {}
    virtual void preUpdateAffector(float) {}
    virtual void updatePUAffector(PUParticle3D*, float) {}
    virtual void postUpdateAffector(float) {}
    virtual void firstParticleUpdate(PUParticle3D*, float) {}
    virtual void initParticleForEmission(PUParticle3D*) {}
    virtual PUAffector* clone() = 0;
    virtual void copyAttributesTo(PUAffector* affector);

    // The per-particle entry a technique calls for every live particle.
    virtual void process(PUParticle3D* particle, float deltaTime, bool firstParticle);

    PUParticleSystem3D* getParticleSystem() const;
    const Vec3& getDerivedPosition();
    float calculateAffectSpecialisationFactor(const PUParticle3D* particle) const;
    void addEmitterToExclude(const std::string& emitterName);
    void setMass(float value) { mass = value; }

    Vec3 position;
    Vec3 affectorScale{1, 1, 1};
    Vec3 derivedPosition;
    AffectSpecialisation affectSpecialisation = SPECIAL_DEFAULT;
    std::string affectorType;
    std::vector<std::string> excludedEmitters;
    std::string name;
    float mass = 1.0f;
};

} // namespace engine
