// The event-handler registry (script type name to kind translator and factory) and the
// translator of "handler" objects, which builds the handler, attaches it to its observer and hands
// its properties to the kind's translator.
#pragma once

#include <string>

#include "particles3d/PUEventHandlers.h"
#include "particles3d/PUKindTable.h"

namespace engine {

class PUEventHandlerManager {
public:
    static PUEventHandlerManager* getInstance();

    PUScriptTranslator* getTranslator(const std::string& type) const;
    PUEventHandler* createEventHandler(const std::string& type) const;

private:
    PUEventHandlerManager();

    PUDoAffectorEventHandlerTranslator _affectorTranslator;
    PUDoEnableComponentEventHandlerTranslator _enableComponentTranslator;
    PUDoExpireEventHandlerTranslator _expireTranslator;
    PUDoFreezeEventHandlerTranslator _freezeTranslator;
    PUDoPlacementParticleEventHandlerTranslator _placementParticleTranslator;
    PUDoScaleEventHandlerTranslator _scaleTranslator;
    PUDoStopSystemEventHandlerTranslator _stopSystemTranslator;
    const PUKind<PUEventHandler> _kinds[7];
};

class PUEventHandlerTranslator : public PUScriptTranslator {
public:
    void translate(PUScriptCompiler* compiler, PUAbstractNode* node) override;

    PUEventHandler* eventHandler = nullptr;
};

} // namespace engine
