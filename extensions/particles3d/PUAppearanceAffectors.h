// Affectors that change how particles look: colour over a particle's life and size growth; each
// with the translator of its keywords.
#pragma once

#include <map>

#include "extensions/particles3d/PUAffector.h"
#include "extensions/particles3d/PUDynamicAttribute.h"
#include "extensions/particles3d/PUScriptTranslator.h"

namespace engine {

// Colour entries one colour affector keeps; further times are dropped.
constexpr size_t kMaxColourEntries = 1024;

enum PUColorOperation { COLOR_OPERATION_SET = 0, COLOR_OPERATION_MULTIPLY = 1 };

class PUColorAffector : public PUAffector {
public:
    static PUColorAffector* create();
    void updatePUAffector(PUParticle3D* particle, float deltaTime) override;
    PUColorAffector* clone() override;
    void copyAttributesTo(PUAffector* affector) override;
    void addColor(float timeFraction, const Vec4& color);
    void setColorOperation(PUColorOperation operation) { colorOperation = operation; }

    std::map<float, Vec4> colorMap;
    PUColorOperation colorOperation = COLOR_OPERATION_SET;
};

class PUScaleAffector : public PUAffector {
public:
    static PUScaleAffector* create();
    PUScaleAffector();
    ~PUScaleAffector() override;
    void updatePUAffector(PUParticle3D* particle, float deltaTime) override;
    PUScaleAffector* clone() override;
    void copyAttributesTo(PUAffector* affector) override;
    void setDynScaleX(PUDynamicAttribute* attribute);
    void setDynScaleY(PUDynamicAttribute* attribute);
    void setDynScaleZ(PUDynamicAttribute* attribute);
    void setDynScaleXYZ(PUDynamicAttribute* attribute);
    float calculateScale(PUDynamicAttribute* attribute, const PUParticle3D* particle) const;

    PUDynamicAttribute* dynScaleX = nullptr;
    PUDynamicAttribute* dynScaleY = nullptr;
    PUDynamicAttribute* dynScaleZ = nullptr;
    PUDynamicAttribute* dynScaleXYZ = nullptr;
    bool dynScaleXSet = false;
    bool dynScaleYSet = false;
    bool dynScaleZSet = false;
    bool dynScaleXYZSet = false;
    bool sinceStartSystem = false;
};

class PUColorAffectorTranslator : public PUScriptTranslator {
public:
    bool translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node) override;
};

class PUScaleAffectorTranslator : public PUScriptTranslator {
public:
    bool translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node) override;
    bool translateChildObject(PUScriptCompiler* compiler, PUAbstractNode* node) override;
};

} // namespace engine
