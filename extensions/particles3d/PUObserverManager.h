// The observer registry (script type name to kind maker and kind translator) and the translator
// of "observer" objects, which builds the observer, attaches it to its technique, applies the
// settings every observer shares and hands the rest, nested handlers included, on.
#pragma once

#include <string>
#include <vector>

#include "extensions/particles3d/PUObservers.h"

namespace engine {

class PUObserverManager {
public:
    struct Kind {
        const char* type;
        PUObserver* (*make)();
        PUScriptTranslator* translator;
    };

    static PUObserverManager* getInstance();

    PUScriptTranslator* getTranslator(const std::string& type) const;
    PUObserver* createObserver(const std::string& type) const;

private:
    PUObserverManager();
    const Kind* find(const std::string& type) const;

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
    std::vector<Kind> _kinds;
};

class PUObserverTranslator : public PUScriptTranslator {
public:
    void translate(PUScriptCompiler* compiler, PUAbstractNode* node) override;

    PUObserver* observer = nullptr;

private:
    bool translateCommonProperty(PUScriptCompiler* compiler, PUPropertyAbstractNode* property);
};

} // namespace engine
