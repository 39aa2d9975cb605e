// The event-handler registry (script type name to kind maker and kind translator) and the
// translator of "handler" objects, which builds the handler, attaches it to its observer and hands
// its properties to the kind's translator.
#pragma once

#include <string>
#include <vector>

#include "extensions/particles3d/PUEventHandlers.h"

namespace engine {

class PUEventHandlerManager {
public:
    struct Kind {
        const char* type;
        PUEventHandler* (*make)();
        PUScriptTranslator* translator;
    };

    static PUEventHandlerManager* getInstance();

    PUScriptTranslator* getTranslator(const std::string& type) const;
    PUEventHandler* createEventHandler(const std::string& type) const;

private:
    PUEventHandlerManager();
    const Kind* find(const std::string& type) const;

    PUDoAffectorEventHandlerTranslator _affectorTranslator;
    PUDoEnableComponentEventHandlerTranslator _enableComponentTranslator;
    PUDoExpireEventHandlerTranslator _expireTranslator;
    PUDoFreezeEventHandlerTranslator _freezeTranslator;
    PUDoPlacementParticleEventHandlerTranslator _placementParticleTranslator;
    PUDoScaleEventHandlerTranslator _scaleTranslator;
    PUDoStopSystemEventHandlerTranslator _stopSystemTranslator;
    std::vector<Kind> _kinds;
};

class PUEventHandlerTranslator : public PUScriptTranslator {
public:
    void translate(PUScriptCompiler* compiler, PUAbstractNode* node) override;

    PUEventHandler* eventHandler = nullptr;
};

} // namespace engine
