// Numeric settings of emitters and affectors that vary with one number (a particle's time
// fraction or a technique's running time): fixed, random, curved and oscillating attributes, the
// cubic Hermite spline the curves use, and the translator that builds an attribute from a script
// object.
#pragma once

#include <cstdlib>
#include <memory>
#include <vector>

#include "foundation/base/Ref.h"
#include "foundation/math/Mat4.h"
#include "foundation/math/Vec2.h"
#include "foundation/math/Vec3.h"
#include "particles3d/PUScriptTranslator.h"

namespace engine {

// Control points a script or a copy may give one curve: every added point recomputes all the
// spline's tangents, so the count is held well below what would make loading crawl.
constexpr size_t kMaxSplinePoints = 1024;

class PUHermiteSpline {
public:
    PUHermiteSpline();

    void addPoint(const Vec3& point);
    const Vec3& getPoint(unsigned short index) const;
    unsigned short getNumPoints() const { return static_cast<unsigned short>(points.size()); }
    void clear();
    void recalcTangents();
    // t runs from 0 to 1 over the whole spline and is held to that range.
    Vec3 interpolate(float t) const;
    Vec3 interpolate(unsigned fromIndex, float t) const;

    bool autoCalculateTangents = true;
    std::vector<Vec3> points;
    std::vector<Vec3> tangents;
    Mat4 coefficients;
};

class PUDynamicAttribute : public Ref {
public:
    enum Type { TYPE_FIXED = 0, TYPE_RANDOM = 1, TYPE_CURVED = 2, TYPE_OSCILLATE = 3 };

    ~PUDynamicAttribute() override = default;
    virtual float getValue(float x) = 0;
    virtual void copyAttributesTo(PUDynamicAttribute* target) = 0;
    virtual PUDynamicAttribute* clone() = 0;
    Type getType() const { return type; }

    Type type = TYPE_FIXED;
};

class PUDynamicAttributeFixed : public PUDynamicAttribute {
public:
    PUDynamicAttributeFixed() { type = TYPE_FIXED; }
    float getValue(float) override { return value; }
    void copyAttributesTo(PUDynamicAttribute* target) override;
    PUDynamicAttributeFixed* clone() override;
    virtual void setValue(float newValue) { value = newValue; }

    float value = 0.0f;
};

class PUDynamicAttributeRandom : public PUDynamicAttribute {
public:
    PUDynamicAttributeRandom() { type = TYPE_RANDOM; }
    float getValue(float) override;
    void copyAttributesTo(PUDynamicAttribute* target) override;
    PUDynamicAttributeRandom* clone() override;
    void setMin(float value) { min = value; }
    void setMax(float value) { max = value; }

    float min = 0.0f;
    float max = 0.0f;
};

enum PUInterpolationType { INTERPOLATION_LINEAR = 0, INTERPOLATION_SPLINE = 1 };
enum PUOscillationType { OSCILLATION_SINE = 0, OSCILLATION_SQUARE = 1 };

class PUDynamicAttributeCurved : public PUDynamicAttribute {
public:
    PUDynamicAttributeCurved() { type = TYPE_CURVED; }
    explicit PUDynamicAttributeCurved(PUInterpolationType interpolation) : interpolationType(interpolation)
    {
        type = TYPE_CURVED;
    }
    float getValue(float x) override;
    void copyAttributesTo(PUDynamicAttribute* target) override;
    PUDynamicAttributeCurved* clone() override;
    // Points past the cap are dropped.
    virtual void addControlPoint(float x, float y);
    void processControlPoints();

    float range = 0.0f;
    PUHermiteSpline spline;
    PUInterpolationType interpolationType = INTERPOLATION_LINEAR;
    std::vector<Vec2> controlPoints;
};

class PUDynamicAttributeOscillate : public PUDynamicAttribute {
public:
    PUDynamicAttributeOscillate() { type = TYPE_OSCILLATE; }
    float getValue(float x) override;
    void copyAttributesTo(PUDynamicAttribute* target) override;
    PUDynamicAttributeOscillate* clone() override;
    void setOscillationType(PUOscillationType value) { oscillationType = value; }
    void setFrequency(float value) { frequency = value; }
    void setPhase(float value) { phase = value; }
    void setBase(float value) { base = value; }
    void setAmplitude(float value) { amplitude = value; }

    PUOscillationType oscillationType = OSCILLATION_SINE;
    float frequency = 1.0f;
    float phase = 0.0f;
    float base = 0.0f;
    float amplitude = 1.0f;
};

float evaluateDynamicAttribute(PUDynamicAttribute* attribute, float x, float defaultValue);

// Makes `slot` the one holder of `attribute`, deleting what it held; handing it what it already
// holds keeps that.
inline void replaceDynamicAttribute(std::unique_ptr<PUDynamicAttribute>& slot, PUDynamicAttribute* attribute)
{
    if (slot.get() != attribute)
        slot.reset(attribute);
}

inline PUDynamicAttribute* cloneDynamicAttribute(PUDynamicAttribute* attribute)
{
    return attribute ? attribute->clone() : nullptr;
}

// Builds the attribute an object node describes and leaves it in the node's context, where the
// parent translator takes it over.
class PUDynamicAttributeTranslator : public PUScriptTranslator {
public:
    void translate(PUScriptCompiler* compiler, PUAbstractNode* node) override;

    PUDynamicAttribute* dynamicAttribute = nullptr;
};

// A new fixed attribute of `value`, owned by the caller.
PUDynamicAttribute* makeFixedAttribute(float value);

// Translates a dynamic-attribute child object and hands the result over; null when the node is
// no object.
PUDynamicAttribute* translateDynamicAttribute(PUScriptCompiler* compiler, PUAbstractNode* node);

// A unit random from the C library's generator, in [0, 1].
inline float puUnitRandom()
{
    return static_cast<float>(std::rand()) * 4.656612873077392578125e-10f;
}

// One draw of the engine's shared generator, in [0, 1].
float puEngineRandom();

} // namespace engine
