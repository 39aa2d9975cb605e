// Emitters that place new particles on simple shapes: a box volume, a circle, a line segment, a
// point, a list of positions and a sphere's surface; each with the translator of its keywords.
#pragma once

#include <vector>

#include "particles3d/PUEmitter.h"
#include "particles3d/PUScriptTranslator.h"

namespace engine {

// The positions one position emitter keeps; further ones are dropped.
constexpr size_t kMaxEmitterPositions = 65536;

class CCPUBoxEmitter : public PUEmitter {
public:
    static CCPUBoxEmitter* create();
    void initParticlePosition(PUParticle3D* particle) override;
    CCPUBoxEmitter* clone() override;
    void copyAttributesTo(PUEmitter* emitter) override;
    void setWidth(float value);
    void setHeight(float value);
    void setDepth(float value);

    float height = 100.0f;
    float width = 100.0f;
    float depth = 100.0f;
    float halfWidth = 50.0f;
    float halfHeight = 50.0f;
    float halfDepth = 50.0f;
};

// The turn that takes `from` onto `to`; a half turn about `fallbackAxis` when they are opposite.
Quaternion rotationBetween(const Vec3& from, const Vec3& to, const Vec3& fallbackAxis);

class PUCircleEmitter : public PUEmitter {
public:
    static PUCircleEmitter* create();
    void notifyStart() override;
    void initParticlePosition(PUParticle3D* particle) override;
    void initParticleDirection(PUParticle3D* particle) override;
    PUCircleEmitter* clone() override;
    void copyAttributesTo(PUEmitter* emitter) override;
    void setRadius(float value) { radius = value; }
    void setCircleAngle(float value) { circleAngle = startCircleAngle = value; }
    void setStep(float value) { step = value; }
    void setEmitRandom(bool value) { random = value; }
    void setNormal(const Vec3& value);

    float radius = 100.0f;
    float circleAngle = 0.0f;
    float startCircleAngle = 0.0f;
    float step = 0.1f;
    float circleX = 0.0f;
    float circleZ = 0.0f;
    bool random = true;
    Quaternion orientation;
    Vec3 normal;
};

class PULineEmitter : public PUEmitter {
public:
    static PULineEmitter* create();
    void notifyStart() override;
    void notifyRescaled(const Vec3& scale) override;
    unsigned short calculateRequestedParticles(float deltaTime) override;
    void initParticlePosition(PUParticle3D* particle) override;
    void initParticleDirection(PUParticle3D* particle) override;
    PULineEmitter* clone() override;
    void copyAttributesTo(PUEmitter* emitter) override;
    void setEnd(const Vec3& value);
    void setMaxDeviation(float value);
    void setMinIncrement(float value);
    void setMaxIncrement(float value);

    Vec3 end;
    Vec3 perpendicular;
    float maxDeviation = 0.0f;
    float minIncrement = 0.0f;
    float maxIncrement = 0.0f;
    float increment = 0.0f;
    float length = 0.0f;
    bool incrementsLeft = true;
    bool first = true;
    Vec3 scaledEnd;
    float scaledMaxDeviation = 0.0f;
    float scaledMinIncrement = 0.0f;
    float scaledMaxIncrement = 0.0f;
    float scaledLength = 0.0f;
};

class PUPointEmitter : public PUEmitter {
public:
    static PUPointEmitter* create();
    PUPointEmitter* clone() override;
};

class PUPositionEmitter : public PUEmitter {
public:
    static PUPositionEmitter* create();
    void notifyStart() override;
    unsigned short calculateRequestedParticles(float deltaTime) override;
    void initParticlePosition(PUParticle3D* particle) override;
    PUPositionEmitter* clone() override;
    void copyAttributesTo(PUEmitter* emitter) override;
    void addPosition(const Vec3& value);
    void setRandomized(bool value) { randomized = value; }

    std::vector<Vec3> positionList;
    bool randomized = true;
    uint32_t index = 0;
};

class PUSphereSurfaceEmitter : public PUEmitter {
public:
    static PUSphereSurfaceEmitter* create();
    void initParticlePosition(PUParticle3D* particle) override;
    void initParticleDirection(PUParticle3D* particle) override;
    PUSphereSurfaceEmitter* clone() override;
    void copyAttributesTo(PUEmitter* emitter) override;
    void setRadius(float value) { radius = value; }

    float radius = 10.0f;
    Vec3 randomVector;
};

// The kind translators read the keywords of their kind; no kind takes child objects.
class PUEmitterKindTranslator : public PUScriptTranslator {
public:
    bool translateChildObject(PUScriptCompiler*, PUAbstractNode*) override { return false; }

protected:
    // The emitter the property's object built, when it is of kind `T`.
    template <typename T> static T* emitterOf(PUAbstractNode* node)
    {
        PUAbstractNode* object = node ? node->parent : nullptr;
        return object && object->context ? dynamic_cast<T*>(static_cast<PUEmitter*>(object->context))
                                         : nullptr;
    }
    // One number into `apply`; false when the value is no single number.
    template <typename Apply> bool number(PUScriptCompiler* compiler, PUAbstractNode* node, Apply apply)
    {
        auto* property = static_cast<PUPropertyAbstractNode*>(node);
        float value = 0;
        if (!validateProperty(compiler, property, property->name, VALUE_REAL) ||
            !readFloat(property->values.front(), &value))
            return false;
        apply(value);
        return true;
    }
    template <typename Apply> bool flag(PUScriptCompiler* compiler, PUAbstractNode* node, Apply apply)
    {
        auto* property = static_cast<PUPropertyAbstractNode*>(node);
        bool value = false;
        if (!validateProperty(compiler, property, property->name, VALUE_BOOL) ||
            !readBool(property->values.front(), &value))
            return false;
        apply(value);
        return true;
    }
    template <typename Apply> bool vector(PUScriptCompiler* compiler, PUAbstractNode* node, Apply apply)
    {
        auto* property = static_cast<PUPropertyAbstractNode*>(node);
        Vec3 value;
        if (!validateProperty(compiler, property, property->name, VALUE_VEC3) ||
            !readVec3(property->values.cbegin(), property->values.cend(), &value, 3))
            return false;
        apply(value);
        return true;
    }
};

class CCPUBoxEmitterTranslator : public PUEmitterKindTranslator {
public:
    bool translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node) override;
};

class PUCircleEmitterTranslator : public PUEmitterKindTranslator {
public:
    bool translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node) override;
};

class PULineEmitterTranslator : public PUEmitterKindTranslator {
public:
    bool translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node) override;
};

class PUPointEmitterTranslator : public PUEmitterKindTranslator {
public:
    bool translateChildProperty(PUScriptCompiler*, PUAbstractNode*) override { return false; }
};

class PUPositionEmitterTranslator : public PUEmitterKindTranslator {
public:
    bool translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node) override;
};

class PUSphereSurfaceEmitterTranslator : public PUEmitterKindTranslator {
public:
    bool translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node) override;
};

} // namespace engine
