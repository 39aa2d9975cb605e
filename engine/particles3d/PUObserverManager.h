// The observer registry (script type name to kind translator and factory) and the translator
// of "observer" objects, which builds the observer, attaches it to its technique, applies the
// settings every observer shares and hands the rest, nested handlers included, on.
#pragma once

#include <string>

#include "particles3d/PUKindTable.h"
#include "particles3d/PUObservers.h"

namespace engine {

class PUObserverManager {
public:
    static PUObserverManager* getInstance();

    PUScriptTranslator* getTranslator(const std::string& type) const;
    PUObserver* createObserver(const std::string& type) const;

private:
    PUObserverManager();

    PUOnClearObserverTranslator _clearTranslator;
    PUOnCollisionObserverTranslator _collisionTranslator;
    PUOnCountObserverTranslator _countTranslator;
    PUOnEmissionObserverTranslator _emissionTranslator;
    PUOnEventFlagObserverTranslator _eventFlagTranslator;
    PUOnExpireObserverTranslator _expireTranslator;
    PUOnPositionObserverTranslator _positionTranslator;
    PUOnQuotaObserverTranslator _quotaTranslator;
    PUOnRandomObserverTranslator _randomTranslator;
    PUOnTimeObserverTranslator _timeTranslator;
    PUOnVelocityObserverTranslator _velocityTranslator;
    const PUKind<PUObserver> _kinds[11];
};

class PUObserverTranslator : public PUScriptTranslator {
public:
    void translate(PUScriptCompiler* compiler, PUAbstractNode* node) override;

    PUObserver* observer = nullptr;

private:
    bool translateCommonProperty(PUScriptCompiler* compiler, PUPropertyAbstractNode* property);
};

} // namespace engine
