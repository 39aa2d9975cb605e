// PUEventHandlerManager (the registry of handler kinds) and PUEventHandlerTranslator ("handler"
// objects).
#include "extensions/particles3d/PUEventHandlerManager.h"

#include "extensions/particles3d/PUObserver.h"

namespace engine {

PUEventHandlerManager* PUEventHandlerManager::getInstance()
{
    static PUEventHandlerManager instance;
    return &instance;
}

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
    const PUKind<PUEventHandler>* kind = findKind(_kinds, type);
    return kind ? kind->translator : nullptr;
}

PUEventHandler* PUEventHandlerManager::createEventHandler(const std::string& type) const
{
    const PUKind<PUEventHandler>* kind = findKind(_kinds, type);
    return kind && kind->make ? kind->make() : nullptr;
}

void PUEventHandlerTranslator::translate(PUScriptCompiler* compiler, PUAbstractNode* node)
{
    if (!node || node->type != ANODE_OBJECT)
        return;
    auto* object = static_cast<PUObjectAbstractNode*>(node);
    object->context = nullptr;
    const std::string& type = object->name;
    if (type.empty())
        return;
    PUEventHandlerManager* registry = PUEventHandlerManager::getInstance();
    PUScriptTranslator* kindTranslator = registry->getTranslator(type);
    if (!kindTranslator)
        return;
    eventHandler = registry->createEventHandler(type);
    if (!eventHandler)
        return;
    eventHandler->eventHandlerType = type;
    if (void* owner = enclosingContext(object, PU_KW_OBSERVER))
        static_cast<PUObserver*>(owner)->addEventHandler(eventHandler);
    if (!object->values.empty()) {
        std::string name;
        readString(object->values.front(), &name);
        eventHandler->name = name;
    }
    object->context = eventHandler;

    translateComponentChildren(compiler, object, kindTranslator);
}

} // namespace engine
