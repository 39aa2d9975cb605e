// The base of every affector of the script-driven particle system: the hooks a technique calls.
#pragma once

#include <string>

#include "extensions/particles3d/PUParticle3D.h"
#include "extensions/particles3d/ParticleSystem3D.h"

namespace engine {

class PUAffector : public Particle3DAffector {
public:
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
    virtual void initParticleForEmission(PUParticle3D*) {}
    // The per-particle entry a technique calls for every live particle.
    virtual void process(PUParticle3D* particle, float deltaTime, bool)
    {
        updatePUAffector(particle, deltaTime);
    }
    virtual PUAffector* clone() = 0;
    virtual void copyAttributesTo(PUAffector* affector)
    {
        affector->name = name;
        affector->affectorType = affectorType;
        affector->enabled = enabled;
        affector->particleSystem = particleSystem;
        affector->affectorScale = affectorScale;
    }

    std::string name;
    std::string affectorType;
    Vec3 affectorScale{1, 1, 1};
};

} // namespace engine
