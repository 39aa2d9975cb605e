// PUAffector: the shared settings, the strength by particle age, excluded emitters, and the hooks a
// technique calls.
#include "particles3d/PUAffector.h"

#include <algorithm>

#include "particles3d/PUEmitter.h"
#include "particles3d/PUParticleSystem3D.h"

namespace engine {

// Holds what the affector kinds have in common and decides which particles reach a kind's own
// code. For one particle, process runs the first-particle hook, drops the particle if the emitter
// it came from is excluded by name, and otherwise passes it to updatePUAffector. Kinds can call
// getDerivedPosition for their place in the world and calculateAffectSpecialisationFactor for a
// strength that follows the particle's age. An override of copyAttributesTo calls the base version
// first and then adds its own settings.
PUParticleSystem3D* PUAffector::getParticleSystem() const
{
    return static_cast<PUParticleSystem3D*>(particleSystem);
}

void PUAffector::process(PUParticle3D* particle, float deltaTime, bool firstParticle)
{
    // This runs before the exclusion test, so the hook still fires when the first particle comes
    // from an excluded emitter.
    if (firstParticle)
        firstParticleUpdate(particle, deltaTime);
    // A particle without a parent emitter has no name to match and is processed.
    if (!excludedEmitters.empty() && particle->parentEmitter) {
        const std::string& emitterName = particle->parentEmitter->name;
        if (std::find(excludedEmitters.begin(), excludedEmitters.end(), emitterName) !=
            excludedEmitters.end())
            return;
    }
    updatePUAffector(particle, deltaTime);
}

const Vec3& PUAffector::getDerivedPosition()
{
    PUParticleSystem3D* system = getParticleSystem();
    if (!system) {
        derivedPosition = position;
        return derivedPosition;
    }
    // Scaling comes before the rotation, so it acts along the system's own axes: position (1, 0,
    // 0) with affectorScale (2, 1, 1) becomes (2, 0, 0) and is then turned and moved.
    const Vec3 scaled(position.x * affectorScale.x, position.y * affectorScale.y,
                      position.z * affectorScale.z);
    derivedPosition =
        system->getDerivedPosition() + rotateByQuaternion(system->getDerivedOrientation(), scaled);
    // The reference is to a member that the next call overwrites.
    return derivedPosition;
}

// The factor is meant to be multiplied in, so 1 is neutral. At timeFraction 0.25 the increasing
// mode gives 0.25 and the decreasing one 0.75.
float PUAffector::calculateAffectSpecialisationFactor(const PUParticle3D* particle) const
{
    if (!particle)
        return 1.0f;
    switch (affectSpecialisation) {
    case SPECIAL_TTL_INCREASE:
        return particle->timeFraction;
    case SPECIAL_TTL_DECREASE:
        return 1.0f - particle->timeFraction;
    default:
        return 1.0f;
    }
}

void PUAffector::addEmitterToExclude(const std::string& emitterName)
{
    if (std::find(excludedEmitters.begin(), excludedEmitters.end(), emitterName) == excludedEmitters.end())
        excludedEmitters.push_back(emitterName);
}

void PUAffector::copyAttributesTo(PUAffector* affector)
{
    affector->name = name;
    affector->affectorType = affectorType;
    affector->position = position;
    affector->enabled = enabled;
    affector->particleSystem = particleSystem;
    affector->affectorScale = affectorScale;
    affector->affectSpecialisation = affectSpecialisation;
    if (affector != this)
        affector->excludedEmitters = excludedEmitters;
}

} // namespace engine
