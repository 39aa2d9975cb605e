#include "extensions/particles3d/PUEventHandlerManager.h"

#include "extensions/particles3d/PUComponentFactory.h"
#include "extensions/particles3d/PUObserver.h"

namespace engine {

PUEventHandlerManager* PUEventHandlerManager::getInstance()
{
    static PUEventHandlerManager instance;
    return &instance;
}

PUEventHandlerManager::PUEventHandlerManager()
    : _kinds{
          {"DoAffector", puMakeKind<PUEventHandler, PUDoAffectorEventHandler>, &_affectorTranslator},
          {"DoEnableComponent", puMakeKind<PUEventHandler, PUDoEnableComponentEventHandler>,
           &_enableComponentTranslator},
          {"DoExpire", puMakeKind<PUEventHandler, PUDoExpireEventHandler>, &_expireTranslator},
          {"DoFreeze", puMakeKind<PUEventHandler, PUDoFreezeEventHandler>, &_freezeTranslator},
          {"DoPlacementParticle", puMakeKind<PUEventHandler, PUDoPlacementParticleEventHandler>,
           &_placementParticleTranslator},
          {"DoScale", puMakeKind<PUEventHandler, PUDoScaleEventHandler>, &_scaleTranslator},
          {"DoStopSystem", puMakeKind<PUEventHandler, PUDoStopSystemEventHandler>, &_stopSystemTranslator},
      }
{
}

const PUEventHandlerManager::Kind* PUEventHandlerManager::find(const std::string& type) const
{
    for (const Kind& kind : _kinds)
        if (type == kind.type)
            return &kind;
    return nullptr;
}

PUScriptTranslator* PUEventHandlerManager::getTranslator(const std::string& type) const
{
    const Kind* kind = find(type);
    return kind ? kind->translator : nullptr;
}

PUEventHandler* PUEventHandlerManager::createEventHandler(const std::string& type) const
{
    const Kind* kind = find(type);
    return kind ? kind->make() : nullptr;
}

void PUEventHandlerTranslator::translate(PUScriptCompiler* compiler, PUAbstractNode* node)
{
    if (!node || node->type != ANODE_OBJECT)
        return;
    auto* object = static_cast<PUObjectAbstractNode*>(node);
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
    if (object->parent && object->parent->context)
        static_cast<PUObserver*>(object->parent->context)->addEventHandler(eventHandler);
    if (!object->values.empty()) {
        std::string name;
        readString(object->values.front(), &name);
        eventHandler->name = name;
    }
    object->context = eventHandler;

    for (PUAbstractNode* child : object->children) {
        if (child->type == ANODE_OBJECT) {
            if (!kindTranslator->translateChildObject(compiler, child))
                processNode(compiler, child);
        } else if (child->type == ANODE_PROPERTY) {
            if (!kindTranslator->translateChildProperty(compiler, child))
                reportUnexpectedProperty(compiler, child);
        } else {
            reportUnexpectedToken(compiler, child);
        }
    }
}

} // namespace engine
