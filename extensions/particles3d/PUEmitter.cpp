#include "extensions/particles3d/PUEmitter.h"

#include "extensions/particles3d/PUParticleSystem3D.h"

namespace engine {

PUParticleSystem3D* PUEmitter::getParticleSystem() const
{
    return static_cast<PUParticleSystem3D*>(particleSystem);
}

void PUEmitter::prepare()
{
    PUParticleSystem3D* technique = getParticleSystem();
    if (!technique || emitsName.empty())
        return;
    if (emitsType == PUParticle3D::TECHNIQUE) {
        PUParticleSystem3D* root = technique->getParentParticleSystem();
        if (!root)
            return;
        for (Node* child : root->getChildren()) {
            auto* candidate = dynamic_cast<PUParticleSystem3D*>(child);
            if (candidate && candidate->getName() == emitsName) {
                candidate->setMarkedForEmission(true);
                emitsEntity = candidate;
                return;
            }
        }
    } else if (emitsType == PUParticle3D::EMITTER) {
        for (PUEmitter* emitter : technique->getEmitters()) {
            if (emitter != this && emitter->name == emitsName) {
                emitter->markedForEmission = true;
                emitsEntity = emitter;
                return;
            }
        }
    }
}

void PUEmitter::copyAttributesTo(PUEmitter* emitter)
{
    emitter->particleSystem = particleSystem;
    emitter->enabled = enabled;
    emitter->position = position;
    emitter->emitterScale = emitterScale;
    emitter->emitterType = emitterType;
    emitter->name = name;
    emitter->emitsName = emitsName;
    emitter->emitsType = emitsType;
    emitter->emitsEntity = emitsEntity;
    emitter->markedForEmission = markedForEmission;
}

} // namespace engine
