// The affector registry (script type name to kind translator and factory) and the translator of
// "affector" objects, which builds the affector, attaches it to its technique, applies the
// settings every affector shares and hands the rest to the kind's translator.
#pragma once

#include <string>

#include "extensions/particles3d/PUAppearanceAffectors.h"
#include "extensions/particles3d/PUForceAffectors.h"

namespace engine {

class PUAffectorManager {
public:
    static PUAffectorManager* getInstance();

    PUScriptTranslator* getTranslator(const std::string& type);
    PUAffector* createAffector(const std::string& type);

private:
    PUAffectorManager() = default;

    PUBaseForceAffectorTranslator _baseForceTranslator;
    PUColorAffectorTranslator _colorTranslator;
    PUGravityAffectorTranslator _gravityTranslator;
    PUJetAffectorTranslator _jetTranslator;
    PULinearForceAffectorTranslator _linearForceTranslator;
    PUScaleAffectorTranslator _scaleTranslator;
    PUSineForceAffectorTranslator _sineForceTranslator;
    PUVortexAffectorTranslator _vortexTranslator;
};

class PUAffectorTranslator : public PUScriptTranslator {
public:
    void translate(PUScriptCompiler* compiler, PUAbstractNode* node) override;

    PUAffector* affector = nullptr;

private:
    bool translateCommonProperty(PUScriptCompiler* compiler, PUPropertyAbstractNode* property);
};

} // namespace engine
