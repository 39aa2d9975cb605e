// Particle and material scripts: the lexer, the parser (with the nesting cap the compiler uses),
// the abstract tree, and the translators that build a particle system or materials from it; the
// technique built is prepared and run for a frame.
#include "FuzzSupport.h"
#include "particles3d/PUMaterialCache.h"
#include "particles3d/PUParticleSystem3D.h"
#include "particles3d/PUScriptCompiler.h"
#include "particles3d/PUTranslateManager.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::initFiles();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace engine;
    if (size == 0 || size > static_cast<size_t>(kMaxScriptBytes))
        return 0;
    const bool asMaterial = data[0] & 1;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    PUScriptTokenList tokens;
    PUScriptLexer().tokenize(text, "input", tokens, kMaxScriptTokens);
    PUConcreteNodeList concrete;
    const bool parsed =
        tokens.size() <= kMaxScriptTokens && PUScriptParser().parse(concrete, tokens, kMaxScriptDepth);
    deleteScriptTokens(tokens);
    PUScriptCompiler* compiler = PUScriptCompiler::getInstance();
    if (parsed && compiler->convertConcreteNodes(concrete, "input")) {
        PUAbstractNodeList& nodes = compiler->getCompiledNodes("input");
        if (asMaterial) {
            PUTranslateManager::getInstance()->translateMaterialSystem(PUMaterialCache::getInstance(),
                                                                       &nodes);
        } else if (PUParticleSystem3D* system = PUParticleSystem3D::create()) {
            PUTranslateManager::getInstance()->translateParticleSystem(system, &nodes);
            system->startParticleSystem();
            for (Node* child : system->getChildren())
                child->update(0.1f);
            system->stopParticleSystem();
        }
        // The harness takes its tree back out of the cache, so each input compiles afresh.
        for (PUAbstractNode* node : nodes)
            delete node;
        nodes.clear();
    }
    deleteConcreteNodes(concrete);
    fuzz::endInput();
    return 0;
}
