// PUTranslateManager: the translators by object kind and the translation of particle and material
// scripts.
#include "particles3d/PUTranslateManager.h"

#include "particles3d/PUScriptKeywords.h"

namespace engine {

PUTranslateManager* PUTranslateManager::getInstance()
{
    static PUTranslateManager instance;
    return &instance;
}

PUScriptTranslator* PUTranslateManager::getTranslator(PUAbstractNode* node)
{
    if (!node || node->type != ANODE_OBJECT)
        return nullptr;
    auto* object = static_cast<PUObjectAbstractNode*>(node);
    const PUObjectAbstractNode* parent = object->parent && object->parent->type == ANODE_OBJECT
                                             ? static_cast<const PUObjectAbstractNode*>(object->parent)
                                             : nullptr;
    auto parentIs = [parent](size_t keyword) {
        return parent && (parent->cls == puKeyword(keyword) || parent->cls == puKeyword(PU_KW_ALIAS));
    };
    const std::string& cls = object->cls;
    if (cls == puKeyword(PU_KW_SYSTEM))
        return &_systemTranslator;
    if (cls == puKeyword(PU_KW_MATERIAL))
        return &_materialTranslator;
    if (cls == puKeyword(PU_KW_TECHNIQUE))
        return parentIs(PU_KW_SYSTEM) ? &_techniqueTranslator : nullptr;
    if (cls == puKeyword(PU_KW_RENDERER))
        return parentIs(PU_KW_TECHNIQUE) ? &_rendererTranslator : nullptr;
    if (cls == puKeyword(PU_KW_EMITTER))
        return parentIs(PU_KW_TECHNIQUE) ? &_emitterTranslator : nullptr;
    if (cls == puKeyword(PU_KW_AFFECTOR))
        return parentIs(PU_KW_TECHNIQUE) ? &_affectorTranslator : nullptr;
    if (cls == puKeyword(PU_KW_BEHAVIOUR))
        return parentIs(PU_KW_TECHNIQUE) ? &_behaviourTranslator : nullptr;
    if (cls == puKeyword(PU_KW_OBSERVER))
        return parentIs(PU_KW_TECHNIQUE) ? &_observerTranslator : nullptr;
    if (cls == puKeyword(PU_KW_HANDLER))
        return parentIs(PU_KW_OBSERVER) ? &_eventHandlerTranslator : nullptr;
    return nullptr;
}

void PUTranslateManager::translateParticleSystem(PUParticleSystem3D* system, const PUAbstractNodeList* nodes)
{
    if (!nodes)
        return;
    PUScriptCompiler* compiler = PUScriptCompiler::getInstance();
    for (PUAbstractNode* node : *nodes) {
        _systemTranslator.setParticleSystem3D(system);
        _systemTranslator.translate(compiler, node);
    }
    _systemTranslator.setParticleSystem3D(nullptr);
}

void PUTranslateManager::translateMaterialSystem(PUMaterialCache* cache, const PUAbstractNodeList* nodes)
{
    if (!nodes)
        return;
    PUScriptCompiler* compiler = PUScriptCompiler::getInstance();
    for (PUAbstractNode* node : *nodes) {
        _materialTranslator.setMaterialCache(cache);
        _materialTranslator.translate(compiler, node);
    }
    // A "material" object met later inside a particle script goes to the cache singleton.
    _materialTranslator.setMaterialCache(nullptr);
}

} // namespace engine
