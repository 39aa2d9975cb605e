// PUBehaviour, the slave behaviour, the behaviour registry and the translator of "behaviour"
// objects.
#include "particles3d/PUBehaviour.h"

#include "particles3d/PUParticle3D.h"
#include "particles3d/PUParticleSystem3D.h"

namespace engine {

// Copies and creates behaviours, and makes a slave particle take over its master's position and
// direction. The manager's table ties a behaviour name to its translator and its factory, and the
// script translator passes that factory on together with the call that adds the result to a
// technique. A clone is a fresh object filled by copyAttributesTo, so a field not copied there
// keeps its default in the clone.
void PUBehaviour::copyAttributesTo(PUBehaviour* behaviour)
{
    behaviour->particleSystem = particleSystem;
    behaviour->behaviourType = behaviourType;
    behaviour->behaviourScale = behaviourScale;
}

PUSlaveBehaviour* PUSlaveBehaviour::create()
{
    return createAutoreleased<PUSlaveBehaviour>();
}

void PUSlaveBehaviour::updateBehaviour(PUParticle3D* particle, float)
{
    // Without a master, or once the master has expired, the particle keeps its own position and
    // direction.
    if (!masterParticle || masterParticle->hasEventFlags(PUParticle3D::EVENT_EXPIRED))
        return;
    particle->position = masterParticle->position;
    particle->direction = masterParticle->direction;
}

PUSlaveBehaviour* PUSlaveBehaviour::clone()
{
    PUSlaveBehaviour* copy = create();
    if (copy)
        copyAttributesTo(copy);
    return copy;
}

PUBehaviourManager* PUBehaviourManager::getInstance()
{
    static PUBehaviourManager instance;
    return &instance;
}

// The table points at a translator held as a member. A further kind needs a member, a row here and
// a larger array size in the class.
PUBehaviourManager::PUBehaviourManager()
    : _kinds{
          {"Slave", &_slaveTranslator, &puMakeKind<PUBehaviour, PUSlaveBehaviour>},
      }
{
}

PUScriptTranslator* PUBehaviourManager::getTranslator(const std::string& type) const
{
    return kindTranslator(_kinds, type);
}

PUBehaviour* PUBehaviourManager::createBehaviour(const std::string& type) const
{
    return makeKind(_kinds, type);
}

void PUBehaviourTranslator::translate(PUScriptCompiler* compiler, PUAbstractNode* node)
{
    // A behaviour's object names no behaviour: its first value is not read.
    static const ComponentFamily<PUBehaviourManager, PUBehaviour, PUParticleSystem3D> behaviours{
        &PUBehaviourManager::createBehaviour, &PUBehaviour::behaviourType, nullptr, PU_KW_TECHNIQUE,
        [](PUParticleSystem3D* technique, PUBehaviour* made) { technique->addBehaviourTemplate(made); }};
    translateComponentObject(compiler, node, behaviours, _behaviour);
}

} // namespace engine
