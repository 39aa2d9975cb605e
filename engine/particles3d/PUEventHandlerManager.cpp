// PUEventHandlerManager (the registry of handler kinds) and PUEventHandlerTranslator ("handler"
// objects).
#include "particles3d/PUEventHandlerManager.h"

#include "particles3d/PUObserver.h"

namespace engine {

// Turns the "handler" objects of a particle script into event handlers. A single shared manager
// maps a type name to a factory and to the translator of that kind's keywords. The object
// translator has the handler made and added to the observer that encloses it. Handlers have no
// shared settings of their own here, so no callbacks are passed, unlike for emitters.
PUEventHandlerManager* PUEventHandlerManager::getInstance()
{
    static PUEventHandlerManager instance;
    return &instance;
}

// Rows point at this object's translator members and live as long as it does. A new kind needs a
// member, a row and a larger bound than the 7 in the header.
PUEventHandlerManager::PUEventHandlerManager()
    : _kinds{
          {"DoAffector", &_affectorTranslator, &puMakeKind<PUEventHandler, PUDoAffectorEventHandler>},
          {"DoEnableComponent", &_enableComponentTranslator,
           &puMakeKind<PUEventHandler, PUDoEnableComponentEventHandler>},
          {"DoExpire", &_expireTranslator, &puMakeKind<PUEventHandler, PUDoExpireEventHandler>},
          {"DoFreeze", &_freezeTranslator, &puMakeKind<PUEventHandler, PUDoFreezeEventHandler>},
          {"DoPlacementParticle", &_placementParticleTranslator,
           &puMakeKind<PUEventHandler, PUDoPlacementParticleEventHandler>},
          {"DoScale", &_scaleTranslator, &puMakeKind<PUEventHandler, PUDoScaleEventHandler>},
          {"DoStopSystem", &_stopSystemTranslator, &puMakeKind<PUEventHandler, PUDoStopSystemEventHandler>},
      }
{
}

PUScriptTranslator* PUEventHandlerManager::getTranslator(const std::string& type) const
{
    return kindTranslator(_kinds, type);
}

PUEventHandler* PUEventHandlerManager::createEventHandler(const std::string& type) const
{
    return makeKind(_kinds, type);
}

void PUEventHandlerTranslator::translate(PUScriptCompiler* compiler, PUAbstractNode* node)
{
    static const ComponentFamily<PUEventHandlerManager, PUEventHandler, PUObserver> handlers{
        &PUEventHandlerManager::createEventHandler, &PUEventHandler::eventHandlerType, &PUEventHandler::name,
        PU_KW_OBSERVER, [](PUObserver* observer, PUEventHandler* made) { observer->addEventHandler(made); }};
    translateComponentObject(compiler, node, handlers, eventHandler);
}

} // namespace engine
