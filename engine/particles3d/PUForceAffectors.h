// Affectors that change particle velocities: a constant force, a force swinging with a sine,
// gravity towards the affector, a jet along each particle's heading and a vortex about an axis;
// each with the translator of its keywords.
#pragma once

#include <memory>

#include "particles3d/PUAffectorKinds.h"
#include "particles3d/PUDynamicAttribute.h"
#include "particles3d/PUScriptTranslator.h"

namespace engine {

// Gives each force its state and the hooks it works through: preUpdateAffector sees only the time
// step, while updatePUAffector gets a particle as well. The linear and sine forces share the
// vector and the application mode held in the base class; gravity, jet and vortex derive from
// PUAffector directly and keep their own settings. Jet and vortex own a replaceable dynamic
// attribute through a unique_ptr, which rules out member-wise copying, so settings travel through
// copyAttributesTo. The translators are separate classes without state.
class PUBaseForceAffector : public PUAffector {
public:
    enum ForceApplication { FORCE_AVERAGE = 0, FORCE_ADD = 1 };

    void copyAttributesTo(PUAffector* affector) override;
    void setForceVector(const Vec3& value) { forceVector = value; }
    void setForceApplication(ForceApplication value) { forceApplication = value; }

    Vec3 forceVector;
    // Kept apart from forceVector so that the configured force survives any scaling.
    // setForceVector does not refresh it.
    Vec3 scaledVector;
    ForceApplication forceApplication = FORCE_ADD;
};

// Adds no fields, so it gets by with the copyAttributesTo of the base.
class PULinearForceAffector : public PUBaseForceAffector {
public:
    static PULinearForceAffector* create();
    void preUpdateAffector(float deltaTime) override;
    void updatePUAffector(PUParticle3D* particle, float deltaTime) override;
    PULinearForceAffector* clone() override;
};

class PUSineForceAffector : public PUBaseForceAffector {
public:
    static PUSineForceAffector* create();
    void preUpdateAffector(float deltaTime) override;
    void updatePUAffector(PUParticle3D* particle, float deltaTime) override;
    PUSineForceAffector* clone() override;
    void copyAttributesTo(PUAffector* affector) override;
    void setFrequencyMin(float value);
    void setFrequencyMax(float value);

    float angle = 361.0f;
    // Both bounds and the current frequency start at 1, so the range is a single value until a
    // setter is called.
    float frequencyMin = 1.0f;
    float frequencyMax = 1.0f;
    float frequency = 1.0f;
};

class PUGravityAffector : public PUAffector {
public:
    static PUGravityAffector* create();
    void preUpdateAffector(float deltaTime) override;
    void updatePUAffector(PUParticle3D* particle, float deltaTime) override;
    PUGravityAffector* clone() override;
    void copyAttributesTo(PUAffector* affector) override;
    void setGravity(float value) { gravity = value; }

    float gravity = 1.0f;
};

// Has no preUpdateAffector override, so its work with the time step falls to updatePUAffector.
class PUJetAffector : public PUAffector {
public:
    static PUJetAffector* create();
    PUJetAffector();
    void updatePUAffector(PUParticle3D* particle, float deltaTime) override;
    PUJetAffector* clone() override;
    void copyAttributesTo(PUAffector* affector) override;
    void setDynAcceleration(PUDynamicAttribute* attribute)
    {
        replaceDynamicAttribute(dynAcceleration, attribute);
    }

    float scaledAcceleration = 0.0f;
    // Owned here and destroyed with the affector; as a unique_ptr it can be null.
    std::unique_ptr<PUDynamicAttribute> dynAcceleration;
};

class PUVortexAffector : public PUAffector {
public:
    static PUVortexAffector* create();
    PUVortexAffector();
    void preUpdateAffector(float deltaTime) override;
    void updatePUAffector(PUParticle3D* particle, float deltaTime) override;
    PUVortexAffector* clone() override;
    void copyAttributesTo(PUAffector* affector) override;
    void setRotationVector(const Vec3& value) { rotationVector = value; }
    void setRotationSpeed(PUDynamicAttribute* attribute)
    {
        replaceDynamicAttribute(dynRotationSpeed, attribute);
    }

    Vec3 rotationVector;
    // The setters of the axis and of the speed leave this untouched.
    Quaternion rotation;
    std::unique_ptr<PUDynamicAttribute> dynRotationSpeed;
};

class PUBaseForceAffectorTranslator : public PUScriptTranslator {
public:
    bool translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node) override;
};

// Derives from PUScriptTranslator and not from PUBaseForceAffectorTranslator, so the keywords of
// the shared base are not reached by inheritance. The same holds for the sine translator.
class PULinearForceAffectorTranslator : public PUScriptTranslator {
public:
    bool translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node) override;
};

class PUSineForceAffectorTranslator : public PUScriptTranslator {
public:
    bool translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node) override;
};

class PUGravityAffectorTranslator : public PUScriptTranslator {
public:
    bool translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node) override;
};

// Overrides translateChildObject as well, so nested objects reach this class and not only
// properties; the vortex translator does the same.
class PUJetAffectorTranslator : public PUScriptTranslator {
public:
    bool translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node) override;
    bool translateChildObject(PUScriptCompiler* compiler, PUAbstractNode* node) override;
};

class PUVortexAffectorTranslator : public PUScriptTranslator {
public:
    bool translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node) override;
    bool translateChildObject(PUScriptCompiler* compiler, PUAbstractNode* node) override;
};

} // namespace engine
