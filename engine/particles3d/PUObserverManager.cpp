// PUObserverManager (the registry of observer kinds) and PUObserverTranslator ("observer" objects
// and the settings every observer shares).
#include "particles3d/PUObserverManager.h"

#include "particles3d/PUParticleSystem3D.h"

namespace engine {

// Maps an observer type name to its kind's translator and factory, and turns a script node into a
// configured observer. The manager is a single object built on first use. PUObserverTranslator
// passes its factory, and the call that attaches the result to a technique, to
// translateComponentObject, with translateCommonProperty as the callback for shared settings.
PUObserverManager* PUObserverManager::getInstance()
{
    static PUObserverManager instance;
    return &instance;
}

// The rows point at this object's own translator members, so they stay valid as long as the table
// does. There are eleven rows for an array of eleven; another kind needs the size in the header
// raised too.
PUObserverManager::PUObserverManager()
    : _kinds{
          {"OnClear", &_clearTranslator, &puMakeKind<PUObserver, PUOnClearObserver>},
          {"OnCollision", &_collisionTranslator, &puMakeKind<PUObserver, PUOnCollisionObserver>},
          {"OnCount", &_countTranslator, &puMakeKind<PUObserver, PUOnCountObserver>},
          {"OnEmission", &_emissionTranslator, &puMakeKind<PUObserver, PUOnEmissionObserver>},
          {"OnEventFlag", &_eventFlagTranslator, &puMakeKind<PUObserver, PUOnEventFlagObserver>},
          {"OnExpire", &_expireTranslator, &puMakeKind<PUObserver, PUOnExpireObserver>},
          {"OnPosition", &_positionTranslator, &puMakeKind<PUObserver, PUOnPositionObserver>},
          {"OnQuota", &_quotaTranslator, &puMakeKind<PUObserver, PUOnQuotaObserver>},
          {"OnRandom", &_randomTranslator, &puMakeKind<PUObserver, PUOnRandomObserver>},
          {"OnTime", &_timeTranslator, &puMakeKind<PUObserver, PUOnTimeObserver>},
          {"OnVelocity", &_velocityTranslator, &puMakeKind<PUObserver, PUOnVelocityObserver>},
      }
{
}

PUScriptTranslator* PUObserverManager::getTranslator(const std::string& type) const
{
    return kindTranslator(_kinds, type);
}

PUObserver* PUObserverManager::createObserver(const std::string& type) const
{
    return makeKind(_kinds, type);
}

bool PUObserverTranslator::translateCommonProperty(PUScriptCompiler* compiler,
                                                   PUPropertyAbstractNode* property)
{
    const PropertyReading read(this, compiler, property);
    if (read.name == "enabled") {
        bool flag = false;
        if (read.readFlag(&flag))
            observer->setEnabled(flag);
        // True means the name was recognised, not that the value was good: an unreadable value
        // leaves the observer as it was, and the property still counts as handled.
        return true;
    }
    if (read.name == "observe_particle_type") {
        std::string word;
        if (read.valid(VALUE_STRING) && readString(read.first, &word)) {
            // A word outside these five leaves the filter untouched; if none was set, particles of
            // every type are observed.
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
    if (read.name == "observe_interval") {
        float interval = 0;
        // Setting the interval also switches the interval gate on. Without this keyword the
        // default of 0.05 is not applied and the gate stays open.
        if (read.valid(VALUE_REAL) && readFloat(read.first, &interval))
            observer->setObserverInterval(interval);
        return true;
    }
    if (read.name == "observe_until_event") {
        bool flag = false;
        if (read.readFlag(&flag))
            observer->setObserveUntilEvent(flag);
        return true;
    }
    return false;
}

void PUObserverTranslator::translate(PUScriptCompiler* compiler, PUAbstractNode* node)
{
    static const ComponentFamily<PUObserverManager, PUObserver, PUParticleSystem3D> observers{
        &PUObserverManager::createObserver, &PUObserver::observerType, &PUObserver::name, PU_KW_TECHNIQUE,
        [](PUParticleSystem3D* technique, PUObserver* made) { technique->addObserver(made); }};
    // The callback dereferences the observer member unchecked, so it must be set before the first
    // property is passed in.
    translateComponentObject(compiler, node, observers, observer, [&](PUPropertyAbstractNode* property) {
        return translateCommonProperty(compiler, property);
    });
}

} // namespace engine
