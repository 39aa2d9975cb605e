// PUSlaveEmitter: finding the master technique, emitting with its particles, forgetting it when it
// goes, and its translator.
#include "particles3d/PUSlaveEmitter.h"

#include <unordered_set>

#include "particles3d/PUKindTable.h"
#include "particles3d/PUParticleSystem3D.h"

namespace engine {

PUSlaveEmitter* PUSlaveEmitter::create()
{
    return createAutoreleased<PUSlaveEmitter>();
}

PUSlaveEmitter::~PUSlaveEmitter()
{
    // A master that outlives this emitter must not tell it of further particles.
    if (_listenedTo)
        _listenedTo->removeListener(this);
}

PUSlaveEmitter* PUSlaveEmitter::clone()
{
    return puCloneOf(this);
}

PUParticleSystem3D* PUSlaveEmitter::findMaster() const
{
    PUParticleSystem3D* technique = getParticleSystem();
    PUParticleSystem3D* parent = technique ? technique->getParentParticleSystem() : nullptr;
    if (!parent)
        return nullptr;
    const auto children = parent->getChildren();
    for (Node* child : children)
        if (child->getName() == masterTechniqueName)
            return dynamic_cast<PUParticleSystem3D*>(child);
    return nullptr;
}

void PUSlaveEmitter::prepare()
{
    PUEmitter::prepare();
    PUParticleSystem3D* technique = getParticleSystem();
    if (!technique || !technique->getParentParticleSystem())
        return;
    if (PUParticleSystem3D* master = findMaster()) {
        if (_listenedTo && _listenedTo != master)
            _listenedTo->removeListener(this);
        master->addListener(this);
        _listenedTo = master;
    }
    enabled = false;
}

void PUSlaveEmitter::unPrepare()
{
    PUEmitter::unPrepare();
    if (_listenedTo) {
        _listenedTo->removeListener(this);
        _listenedTo = nullptr;
    }
}

namespace {

// Every record a technique's stores hold, live or retired.
template <typename Visit> void forEachRecord(PUParticleSystem3D* technique, Visit visit)
{
    auto walk = [&visit](const ParticleStore& store) {
        for (Particle3D* record : store.activeList())
            visit(static_cast<PUParticle3D*>(record));
        for (Particle3D* record : store.freeList())
            visit(static_cast<PUParticle3D*>(record));
    };
    walk(technique->getParticlePool());
    for (const auto& entry : technique->getEmittedEmitterParticlePool())
        walk(entry.second);
    for (const auto& entry : technique->getEmittedSystemParticlePool())
        walk(entry.second);
}

} // namespace

void PUSlaveEmitter::listenedSystemDestroyed(PUParticleSystem3D* master)
{
    if (master != _listenedTo)
        return;
    _listenedTo = nullptr;
    // The master's records go with it: nothing may follow them any more.
    std::unordered_set<const PUParticle3D*> gone;
    forEachRecord(master, [&gone](PUParticle3D* record) { gone.insert(record); });
    if (gone.count(masterParticle))
        masterParticle = nullptr;
    if (PUParticleSystem3D* technique = getParticleSystem())
        forEachRecord(technique, [&gone](PUParticle3D* record) {
            for (PUBehaviour* behaviour : record->behaviours)
                if (auto* follower = dynamic_cast<PUSlaveBehaviour*>(behaviour))
                    if (gone.count(follower->masterParticle))
                        follower->masterParticle = nullptr;
        });
}

void PUSlaveEmitter::notifyStart()
{
    PUEmitter::notifyStart();
    setEnabled(false);
}

void PUSlaveEmitter::particleEmitted(PUParticleSystem3D*, PUParticle3D* particle)
{
    if (_emitting || !particle)
        return;
    if (masterEmitterNameSet &&
        (!particle->parentEmitter || particle->parentEmitter->name != masterEmitterName))
        return;
    PUParticleSystem3D* technique = getParticleSystem();
    if (!technique)
        return;
    masterPosition = particle->position;
    masterDirection = particle->direction;
    masterParticle = particle;
    _emitting = true;
    enabled = true;
    technique->emitParticlesNow(this, 1);
    enabled = false;
    _emitting = false;
}

void PUSlaveEmitter::initParticlePosition(PUParticle3D* particle)
{
    particle->position = particle->emissionPosition = masterPosition;
}

void PUSlaveEmitter::initParticleDirection(PUParticle3D* particle)
{
    particle->direction = particle->emissionDirection = masterDirection;
    particle->emissionDirectionLength = masterDirection.length();
    for (PUBehaviour* behaviour : particle->behaviours)
        if (behaviour->behaviourType == "Slave")
            if (auto* follower = dynamic_cast<PUSlaveBehaviour*>(behaviour))
                follower->masterParticle = masterParticle;
}

void PUSlaveEmitter::copyAttributesTo(PUEmitter* emitter)
{
    PUEmitter::copyAttributesTo(emitter);
    auto* slave = static_cast<PUSlaveEmitter*>(emitter);
    slave->masterTechniqueName = masterTechniqueName;
    slave->masterEmitterName = masterEmitterName;
    slave->masterEmitterNameSet = masterEmitterNameSet;
}

bool PUSlaveEmitterTranslator::translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node)
{
    auto* slave = emitterOf<PUSlaveEmitter>(node);
    if (!slave || !node || node->type != ANODE_PROPERTY)
        return false;
    auto* property = static_cast<PUPropertyAbstractNode*>(node);
    const std::string& name = property->name;
    if (property->values.empty() || (name != "master_technique_name" && name != "master_emitter_name"))
        return false;
    std::string value;
    if (!validateProperty(compiler, property, name, VALUE_STRING) ||
        !readString(property->values.front(), &value))
        return false;
    if (name == "master_technique_name")
        slave->setMasterTechniqueName(value);
    else
        slave->setMasterEmitterName(value);
    return true;
}

} // namespace engine
