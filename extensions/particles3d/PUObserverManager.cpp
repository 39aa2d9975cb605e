#include "extensions/particles3d/PUObserverManager.h"

#include "extensions/particles3d/PUComponentFactory.h"
#include "extensions/particles3d/PUParticleSystem3D.h"

namespace engine {

PUObserverManager* PUObserverManager::getInstance()
{
    static PUObserverManager instance;
    return &instance;
}

PUObserverManager::PUObserverManager()
    : _kinds{
          {"OnClear", puMakeKind<PUObserver, PUOnClearObserver>, &_clearTranslator},
          {"OnCollision", puMakeKind<PUObserver, PUOnCollisionObserver>, &_collisionTranslator},
          {"OnCount", puMakeKind<PUObserver, PUOnCountObserver>, &_countTranslator},
          {"OnEmission", puMakeKind<PUObserver, PUOnEmissionObserver>, &_emissionTranslator},
          {"OnEventFlag", puMakeKind<PUObserver, PUOnEventFlagObserver>, &_eventFlagTranslator},
          {"OnExpire", puMakeKind<PUObserver, PUOnExpireObserver>, &_expireTranslator},
          {"OnPosition", puMakeKind<PUObserver, PUOnPositionObserver>, &_positionTranslator},
          {"OnQuota", puMakeKind<PUObserver, PUOnQuotaObserver>, &_quotaTranslator},
          {"OnRandom", puMakeKind<PUObserver, PUOnRandomObserver>, &_randomTranslator},
          {"OnTime", puMakeKind<PUObserver, PUOnTimeObserver>, &_timeTranslator},
          {"OnVelocity", puMakeKind<PUObserver, PUOnVelocityObserver>, &_velocityTranslator},
      }
{
}

const PUObserverManager::Kind* PUObserverManager::find(const std::string& type) const
{
    for (const Kind& kind : _kinds)
        if (type == kind.type)
            return &kind;
    return nullptr;
}

PUScriptTranslator* PUObserverManager::getTranslator(const std::string& type) const
{
    const Kind* kind = find(type);
    return kind ? kind->translator : nullptr;
}

PUObserver* PUObserverManager::createObserver(const std::string& type) const
{
    const Kind* kind = find(type);
    return kind ? kind->make() : nullptr;
}

bool PUObserverTranslator::translateCommonProperty(PUScriptCompiler* compiler,
                                                   PUPropertyAbstractNode* property)
{
    const std::string& name = property->name;
    const PUAbstractNode* first = property->values.empty() ? nullptr : property->values.front();
    auto valid = [&](PUValueType type) { return validateProperty(compiler, property, name, type); };
    if (name == "enabled") {
        bool flag = false;
        if (valid(VALUE_BOOL) && readBool(first, &flag))
            observer->setEnabled(flag);
        return true;
    }
    if (name == "observe_particle_type") {
        std::string word;
        if (valid(VALUE_STRING) && readString(first, &word)) {
            if (word == "visual_particle")
                observer->setParticleTypeToObserve(PUParticle3D::VISUAL);
            else if (word == "technique_particle")
                observer->setParticleTypeToObserve(PUParticle3D::TECHNIQUE);
            else if (word == "emitter_particle")
                observer->setParticleTypeToObserve(PUParticle3D::EMITTER);
            else if (word == "affector_particle")
                observer->setParticleTypeToObserve(PUParticle3D::AFFECTOR);
            else if (word == "system_particle")
                observer->setParticleTypeToObserve(PUParticle3D::SYSTEM);
        }
        return true;
    }
    if (name == "observe_interval") {
        float interval = 0;
        if (valid(VALUE_REAL) && readFloat(first, &interval))
            observer->setObserverInterval(interval);
        return true;
    }
    if (name == "observe_until_event") {
        bool flag = false;
        if (valid(VALUE_BOOL) && readBool(first, &flag))
            observer->setObserveUntilEvent(flag);
        return true;
    }
    return false;
}

void PUObserverTranslator::translate(PUScriptCompiler* compiler, PUAbstractNode* node)
{
    if (!node || node->type != ANODE_OBJECT)
        return;
    auto* object = static_cast<PUObjectAbstractNode*>(node);
    const std::string& type = object->name;
    if (type.empty())
        return;
    PUObserverManager* registry = PUObserverManager::getInstance();
    PUScriptTranslator* kindTranslator = registry->getTranslator(type);
    if (!kindTranslator)
        return;
    observer = registry->createObserver(type);
    if (!observer)
        return;
    observer->observerType = type;
    if (object->parent && object->parent->context)
        static_cast<PUParticleSystem3D*>(object->parent->context)->addObserver(observer);
    if (!object->values.empty()) {
        std::string name;
        readString(object->values.front(), &name);
        observer->name = name;
    }
    object->context = observer;

    for (PUAbstractNode* child : object->children) {
        if (child->type == ANODE_OBJECT) {
            if (!kindTranslator->translateChildObject(compiler, child))
                processNode(compiler, child);
        } else if (child->type == ANODE_PROPERTY) {
            auto* property = static_cast<PUPropertyAbstractNode*>(child);
            if (!translateCommonProperty(compiler, property) &&
                !kindTranslator->translateChildProperty(compiler, child))
                reportUnexpectedProperty(compiler, child);
        } else {
            reportUnexpectedToken(compiler, child);
        }
    }
}

} // namespace engine
