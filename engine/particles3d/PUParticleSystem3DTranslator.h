// The translators of a particle script's outer objects: the system object fills the root system,
// each technique object makes one technique under it.
#pragma once

#include "particles3d/PUScriptTranslator.h"

namespace engine {

class PUParticleSystem3D;

class PUParticleSystem3DTranslator : public PUScriptTranslator {
public:
    void translate(PUScriptCompiler* compiler, PUAbstractNode* node) override;
    bool isSystemTranslator() const override { return true; }
    void setParticleSystem3D(PUParticleSystem3D* system) { _system = system; }

private:
    PUParticleSystem3D* _system = nullptr;
};

class PUTechniqueTranslator : public PUScriptTranslator {
public:
    void translate(PUScriptCompiler* compiler, PUAbstractNode* node) override;

private:
    PUParticleSystem3D* _system = nullptr;
};

} // namespace engine
