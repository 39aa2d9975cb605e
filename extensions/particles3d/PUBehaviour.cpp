// PUBehaviour, the slave behaviour, the behaviour registry and the translator of "behaviour"
// objects.
#include "extensions/particles3d/PUBehaviour.h"

#include "extensions/particles3d/PUParticle3D.h"
#include "extensions/particles3d/PUParticleSystem3D.h"

namespace engine {

void PUBehaviour::copyAttributesTo(PUBehaviour* behaviour)
{
    behaviour->particleSystem = particleSystem;
    behaviour->behaviourType = behaviourType;
    behaviour->behaviourScale = behaviourScale;
}

PUSlaveBehaviour* PUSlaveBehaviour::create()
{
    auto* behaviour = new (std::nothrow) PUSlaveBehaviour();
    if (behaviour)
        behaviour->autorelease();
    return behaviour;
}

void PUSlaveBehaviour::updateBehaviour(PUParticle3D* particle, float)
{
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

PUScriptTranslator* PUBehaviourManager::getTranslator(const std::string& type)
{
    return type == "Slave" ? &_slaveTranslator : nullptr;
}

PUBehaviour* PUBehaviourManager::createBehaviour(const std::string& type)
{
    return type == "Slave" ? PUSlaveBehaviour::create() : nullptr;
}

void PUBehaviourTranslator::translate(PUScriptCompiler* compiler, PUAbstractNode* node)
{
    if (!node || node->type != ANODE_OBJECT)
        return;
    auto* object = static_cast<PUObjectAbstractNode*>(node);
    object->context = nullptr;
    const std::string& type = object->name;
    if (type.empty())
        return;
    PUBehaviourManager* registry = PUBehaviourManager::getInstance();
    PUScriptTranslator* typeTranslator = registry->getTranslator(type);
    if (!typeTranslator)
        return;
    _behaviour = registry->createBehaviour(type);
    if (!_behaviour)
        return;
    _behaviour->behaviourType = type;
    if (void* owner = enclosingContext(object, PU_KW_TECHNIQUE))
        static_cast<PUParticleSystem3D*>(owner)->addBehaviourTemplate(_behaviour);
    object->context = _behaviour;
    translateComponentChildren(compiler, object, typeTranslator);
}

} // namespace engine
