// The base of every emitter of the script-driven particle system: the hooks a technique calls and
// the fields its frame update reads. Concrete kinds fill in the emission count and the particle's
// starting state.
#pragma once

#include <string>

#include "extensions/particles3d/PUParticle3D.h"
#include "extensions/particles3d/ParticleSystem3D.h"

namespace engine {

class PUParticleSystem3D;

class PUEmitter : public Particle3DEmitter {
public:
    ~PUEmitter() override = default;

    // Finds what `emitsName` names: for technique particles a technique of the root system, for
    // emitter particles an emitter of this technique; either is marked for emission.
    virtual void prepare();
    virtual void unPrepare() {}
    virtual void notifyStart() {}
    virtual void notifyStop() {}
    virtual void notifyPause() {}
    virtual void notifyResume() {}
    virtual void notifyRescaled(const Vec3& scale) { emitterScale = scale; }
    virtual void preUpdateEmitter(float) {}
    virtual void postUpdateEmitter(float) {}
    virtual void initParticleForEmission(PUParticle3D*) {}
    // How many particles to emit in a frame of `deltaTime`; the base emits none.
    virtual unsigned short calculateRequestedParticles(float) { return 0; }
    // Disabled with no repeat delay running; the base keeps going while enabled.
    virtual bool hasFinished() const { return !enabled; }
    // The emitter's own keep-local rule; false when it does not keep particles local.
    virtual bool makeParticleLocal(PUParticle3D*) { return false; }
    virtual void setEnabled(bool isEnabled) { enabled = isEnabled; }
    bool isEnabled() const { return enabled; }
    virtual PUEmitter* clone() = 0;
    virtual void copyAttributesTo(PUEmitter* emitter);

    PUParticleSystem3D* getParticleSystem() const;

    Vec3 position;
    Vec3 emitterScale{1, 1, 1};
    std::string emitterType;
    std::string name;
    std::string emitsName;
    PUParticle3D::ParticleType emitsType = PUParticle3D::VISUAL;
    Ref* emitsEntity = nullptr;
    bool markedForEmission = false;
};

} // namespace engine
