// The emitter registry (script type name to kind translator and factory) and the translator of
// "emitter" objects, which builds the emitter, attaches it to its technique, applies the settings
// every emitter shares and hands the rest to the kind's translator.
#pragma once

#include <string>

#include "particles3d/PUKindTable.h"
#include "particles3d/PUMeshSurfaceEmitter.h"
#include "particles3d/PUShapeEmitters.h"
#include "particles3d/PUSlaveEmitter.h"

namespace engine {

class PUEmitterManager {
public:
    static PUEmitterManager* getInstance();

    PUScriptTranslator* getTranslator(const std::string& type) const;
    PUEmitter* createEmitter(const std::string& type) const;

private:
    PUEmitterManager();

    CCPUBoxEmitterTranslator _boxTranslator;
    PUCircleEmitterTranslator _circleTranslator;
    PULineEmitterTranslator _lineTranslator;
    PUMeshSurfaceEmitterTranslator _meshSurfaceTranslator;
    PUPointEmitterTranslator _pointTranslator;
    PUPositionEmitterTranslator _positionTranslator;
    PUSlaveEmitterTranslator _slaveTranslator;
    PUSphereSurfaceEmitterTranslator _sphereSurfaceTranslator;
    const PUKind<PUEmitter> _kinds[9];
};

class PUEmitterTranslator : public PUScriptTranslator {
public:
    void translate(PUScriptCompiler* compiler, PUAbstractNode* node) override;

    PUEmitter* emitter = nullptr;

private:
    bool translateCommonProperty(PUScriptCompiler* compiler, PUPropertyAbstractNode* property);
    bool translateDynamicChild(PUScriptCompiler* compiler, PUObjectAbstractNode* child);
};

} // namespace engine
