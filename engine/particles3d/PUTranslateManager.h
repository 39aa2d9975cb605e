// Owns one translator per object kind of a particle or material script and chooses, for each
// object node, the one that translates it by its class word and its parent's.
#pragma once

#include "particles3d/PUAffectorManager.h"
#include "particles3d/PUBehaviour.h"
#include "particles3d/PUEmitterManager.h"
#include "particles3d/PUEventHandlerManager.h"
#include "particles3d/PUMaterialCache.h"
#include "particles3d/PUObserverManager.h"
#include "particles3d/PUParticleSystem3DTranslator.h"
#include "particles3d/PURendererTranslator.h"
#include "particles3d/PUScriptTranslator.h"

namespace engine {

class PUParticleSystem3D;

class PUTranslateManager {
public:
    static PUTranslateManager* getInstance();
    virtual PUScriptTranslator* getTranslator(PUAbstractNode* node);
    virtual ~PUTranslateManager() = default;

    void translateParticleSystem(PUParticleSystem3D* system, const PUAbstractNodeList* nodes);
    void translateMaterialSystem(PUMaterialCache* cache, const PUAbstractNodeList* nodes);

    PUScriptTranslator* getEmitterTranslator() { return &_emitterTranslator; }
    PUScriptTranslator* getAffectorTranslator() { return &_affectorTranslator; }
    PUScriptTranslator* getRendererTranslator() { return &_rendererTranslator; }
    PUScriptTranslator* getEventHandlerTranslator() { return &_eventHandlerTranslator; }
    PUScriptTranslator* getObserverTranslator() { return &_observerTranslator; }

private:
    PUTranslateManager() = default;

    PUParticleSystem3DTranslator _systemTranslator;
    PUTechniqueTranslator _techniqueTranslator;
    PURendererTranslator _rendererTranslator;
    PUEmitterTranslator _emitterTranslator;
    PUAffectorTranslator _affectorTranslator;
    CCPUMaterialTranslator _materialTranslator;
    PUEventHandlerTranslator _eventHandlerTranslator;
    PUObserverTranslator _observerTranslator;
    PUBehaviourTranslator _behaviourTranslator;
};

} // namespace engine
