// Affectors that change how particles look: colour over a particle's life, size growth, speed
// scaling, 3D spin, texture-atlas animation and 2D texture rotation; each with the translator of
// its keywords.
#pragma once

#include <algorithm>
#include <map>
#include <memory>

#include "particles3d/PUAffectorKinds.h"
#include "particles3d/PUDynamicAttribute.h"
#include "particles3d/PUScriptTranslator.h"

namespace engine {

// Colour entries one colour affector keeps; further times are dropped.
constexpr size_t kMaxColourEntries = 1024;

enum PUColorOperation { COLOR_OPERATION_SET = 0, COLOR_OPERATION_MULTIPLY = 1 };

// The operation is one setting of the whole affector, not of each colour entry, so a single table
// cannot set at one time and multiply at another.
class PUColorAffector : public PUAffector {
public:
    static PUColorAffector* create();
    void updatePUAffector(PUParticle3D* particle, float deltaTime) override;
    // The return type narrows the base's, so code that clones through this class gets a
    // PUColorAffector without a cast.
    PUColorAffector* clone() override;
    void copyAttributesTo(PUAffector* affector) override;
    // The time is a fraction of the particle's life and not seconds: 0.25 means a quarter of the
    // way through, however long the particle lives.
    void addColor(float timeFraction, const Vec4& color);
    void setColorOperation(PUColorOperation operation) { colorOperation = operation; }

    // The map keeps entries sorted by time, so the two colours around a moment are neighbours in
    // it; one exact time can hold only one colour.
    std::map<float, Vec4> colorMap;
    PUColorOperation colorOperation = COLOR_OPERATION_SET;
};

// Each axis has its own attribute, and a fourth serves all axes together. The four are stored
// independently, so setting one leaves the pointers of the others in place.
class PUScaleAffector : public PUAffector {
public:
    static PUScaleAffector* create();
    PUScaleAffector();
    void updatePUAffector(PUParticle3D* particle, float deltaTime) override;
    PUScaleAffector* clone() override;
    void copyAttributesTo(PUAffector* affector) override;
    void setDynScaleX(PUDynamicAttribute* attribute);
    void setDynScaleY(PUDynamicAttribute* attribute);
    void setDynScaleZ(PUDynamicAttribute* attribute);
    void setDynScaleXYZ(PUDynamicAttribute* attribute);
    // Being const and taking a const particle, this only yields a number; the caller has to apply
    // it to the particle.
    float calculateScale(PUDynamicAttribute* attribute, const PUParticle3D* particle) const;

    // The affector owns its attributes and frees them with itself. Because unique_ptr cannot be
    // copied, the class has no implicit copy either, and a duplicate has to be built through
    // clone() and copyAttributesTo(), where a newly added field must be handled by hand.
    std::unique_ptr<PUDynamicAttribute> dynScaleX;
    std::unique_ptr<PUDynamicAttribute> dynScaleY;
    std::unique_ptr<PUDynamicAttribute> dynScaleZ;
    std::unique_ptr<PUDynamicAttribute> dynScaleXYZ;
    // These flags sit apart from the pointers above, so code that writes a pointer directly has to
    // keep its flag in step.
    bool dynScaleXSet = false;
    bool dynScaleYSet = false;
    bool dynScaleZSet = false;
    bool dynScaleXYZSet = false;
    bool sinceStartSystem = false;
};

class PUScaleVelocityAffector : public PUAffector {
public:
    static PUScaleVelocityAffector* create();
    PUScaleVelocityAffector();
    void updatePUAffector(PUParticle3D* particle, float deltaTime) override;
    PUScaleVelocityAffector* clone() override;
    void copyAttributesTo(PUAffector* affector) override;
    void setDynScaleVelocity(PUDynamicAttribute* attribute)
    {
        replaceDynamicAttribute(dynScaleVelocity, attribute);
    }

    std::unique_ptr<PUDynamicAttribute> dynScaleVelocity;
    bool sinceStartSystem = false;
    bool stopAtFlip = false;
};

// Overrides the emission hook as well as the update, so a particle can be given starting values
// before its first update.
class PUGeometryRotator : public PUAffector {
public:
    static PUGeometryRotator* create();
    PUGeometryRotator();
    void initParticleForEmission(PUParticle3D* particle) override;
    void updatePUAffector(PUParticle3D* particle, float deltaTime) override;
    PUGeometryRotator* clone() override;
    void copyAttributesTo(PUAffector* affector) override;
    // The axis is stored as given, without normalising it. Writing rotationAxis directly would
    // leave rotationAxisSet false, and the axis would then look as if nobody had chosen it.
    void setRotationAxis(const Vec3& axis)
    {
        rotationAxis = axis;
        rotationAxisSet = true;
    }
    void setRotationSpeed(PUDynamicAttribute* attribute)
    {
        replaceDynamicAttribute(dynRotationSpeed, attribute);
    }
    void setUseOwnRotationSpeed(bool value) { useOwnRotationSpeed = value; }

    float scaledRotationSpeed = 0.0f;
    bool useOwnRotationSpeed = false;
    std::unique_ptr<PUDynamicAttribute> dynRotationSpeed;
    Quaternion rotation;
    Vec3 rotationAxis;
    bool rotationAxisSet = false;
};

// The fixed underlying type keeps the enum at 32 bits and makes it well defined to hold any
// int32_t value, even one that matches no enumerator.
enum PUTextureAnimationType : int32_t {
    TEXTURE_ANIMATION_LOOP = 0,
    TEXTURE_ANIMATION_UP_DOWN = 1,
    TEXTURE_ANIMATION_RANDOM = 2,
};

class PUTextureAnimator : public PUAffector {
public:
    static PUTextureAnimator* create();
    void initParticleForEmission(PUParticle3D* particle) override;
    void preUpdateAffector(float deltaTime) override;
    void updatePUAffector(PUParticle3D* particle, float deltaTime) override;
    PUTextureAnimator* clone() override;
    void copyAttributesTo(PUAffector* affector) override;
    // The flag tells a step of 0 that was asked for from the default 0 of a step that was never
    // given.
    void setAnimationTimeStep(float value)
    {
        animationTimeStep = value;
        animationTimeStepSet = true;
    }
    void setTextureAnimationType(PUTextureAnimationType value) { textureAnimationType = value; }
    // Cell numbers are 16 bits wide: a larger integer passed in wraps, so 65537 would arrive as 1.
    void setTextureCoordsStart(unsigned short value) { textureCoordsStart = value; }
    void setTextureCoordsEnd(unsigned short value) { textureCoordsEnd = value; }
    void setStartRandom(bool value) { startRandom = value; }
    void determineNextTextureCoords(PUParticle3D* particle);

    float animationTimeStep = 0.0f;
    // The count and nextIndex belong to the affector, not to a particle, so all particles it
    // handles share one clock.
    float animationTimeStepCount = 0.0f;
    bool startRandom = true;
    bool animationTimeStepSet = false;
    bool nextIndex = false;
    PUTextureAnimationType textureAnimationType = TEXTURE_ANIMATION_LOOP;
    // With both ends left at 0, firstCell() and lastCell() are both 0 and the range is that single
    // cell.
    unsigned short textureCoordsStart = 0;
    unsigned short textureCoordsEnd = 0;

private:
    // The cells run between the lower and the higher of start and end, whichever is given first.
    unsigned short firstCell() const { return std::min(textureCoordsStart, textureCoordsEnd); }
    // A start of 7 and an end of 2 give a first cell of 2 and a last cell of 7. Both ends belong
    // to the range, so it holds six cells.
    unsigned short lastCell() const { return std::max(textureCoordsStart, textureCoordsEnd); }
    unsigned short randomCell() const;
};

class PUTextureRotator : public PUAffector {
public:
    static PUTextureRotator* create();
    PUTextureRotator();
    void initParticleForEmission(PUParticle3D* particle) override;
    void updatePUAffector(PUParticle3D* particle, float deltaTime) override;
    PUTextureRotator* clone() override;
    void copyAttributesTo(PUAffector* affector) override;
    void setUseOwnRotationSpeed(bool value) { useOwnRotationSpeed = value; }
    void setRotation(PUDynamicAttribute* attribute) { replaceDynamicAttribute(dynRotation, attribute); }
    void setRotationSpeed(PUDynamicAttribute* attribute)
    {
        replaceDynamicAttribute(dynRotationSpeed, attribute);
    }

    bool useOwnRotationSpeed = false;
    float scaledRotationSpeed = 0.0f;
    // A full turn in radians, that is 360 degrees.
    float twoPiRad = 6.2831855f;
    std::unique_ptr<PUDynamicAttribute> dynRotation;
    std::unique_ptr<PUDynamicAttribute> dynRotationSpeed;
};

// Overrides the handling of properties only; child objects are left to the base translator, unlike
// in the other translators here.
class PUColorAffectorTranslator : public PUScriptTranslator {
public:
    bool translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node) override;
};

class PUScaleAffectorTranslator : public PUScriptTranslator {
public:
    bool translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node) override;
    bool translateChildObject(PUScriptCompiler* compiler, PUAbstractNode* node) override;
};

class PUScaleVelocityAffectorTranslator : public PUScriptTranslator {
public:
    bool translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node) override;
    bool translateChildObject(PUScriptCompiler* compiler, PUAbstractNode* node) override;
};

class PUGeometryRotatorTranslator : public PUScriptTranslator {
public:
    bool translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node) override;
    bool translateChildObject(PUScriptCompiler* compiler, PUAbstractNode* node) override;
};

class PUTextureAnimatorTranslator : public PUScriptTranslator {
public:
    bool translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node) override;
    // Answers false for every child object without looking at it, so the animator's settings come
    // from plain properties alone.
    bool translateChildObject(PUScriptCompiler*, PUAbstractNode*) override { return false; }
};

class PUTextureRotatorTranslator : public PUScriptTranslator {
public:
    bool translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node) override;
    bool translateChildObject(PUScriptCompiler* compiler, PUAbstractNode* node) override;
};

} // namespace engine
