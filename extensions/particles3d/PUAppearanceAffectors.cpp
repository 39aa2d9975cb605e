#include "extensions/particles3d/PUAppearanceAffectors.h"

#include <cmath>
#include <iterator>
#include <new>

#include "extensions/particles3d/PUForceAffectors.h"
#include "extensions/particles3d/PUParticleSystem3D.h"

namespace engine {

// ---- colour

PUColorAffector* PUColorAffector::create()
{
    auto* affector = new (std::nothrow) PUColorAffector();
    if (affector)
        affector->autorelease();
    return affector;
}

PUColorAffector* PUColorAffector::clone()
{
    PUColorAffector* copy = create();
    if (copy)
        copyAttributesTo(copy);
    return copy;
}

void PUColorAffector::addColor(float timeFraction, const Vec4& color)
{
    // A NaN time has no place in an ordered map.
    if (std::isnan(timeFraction))
        return;
    if (colorMap.size() < kMaxColourEntries || colorMap.count(timeFraction))
        colorMap[timeFraction] = color;
}

void PUColorAffector::updatePUAffector(PUParticle3D* particle, float)
{
    if (colorMap.empty())
        return;
    // A particle without a lifetime is at its start, not at a fraction of nothing.
    const float total = particle->totalTimeToLive;
    const float t = total > 0 ? (total - particle->timeToLive) / total : 0.0f;
    auto next = colorMap.upper_bound(t);
    auto chosen = next == colorMap.begin() ? next : std::prev(next);
    if (next == colorMap.begin())
        next = std::next(chosen);
    Vec4 colour;
    if (next == colorMap.end()) {
        colour = chosen->second;
    } else {
        const float f = (t - chosen->first) / (next->first - chosen->first);
        colour = chosen->second + (next->second - chosen->second) * f;
    }
    if (colorOperation == COLOR_OPERATION_SET)
        particle->color = colour;
    else
        particle->color = Vec4(particle->emissionColor.x * colour.x, particle->emissionColor.y * colour.y,
                               particle->emissionColor.z * colour.z, particle->emissionColor.w * colour.w);
}

void PUColorAffector::copyAttributesTo(PUAffector* affector)
{
    PUAffector::copyAttributesTo(affector);
    auto* colour = static_cast<PUColorAffector*>(affector);
    colour->colorMap = colorMap;
    colour->colorOperation = colorOperation;
}

// ---- scale

PUScaleAffector* PUScaleAffector::create()
{
    auto* affector = new (std::nothrow) PUScaleAffector();
    if (affector)
        affector->autorelease();
    return affector;
}

PUScaleAffector::PUScaleAffector()
    : dynScaleX(makeFixedAttribute(1)), dynScaleY(makeFixedAttribute(1)), dynScaleZ(makeFixedAttribute(1)),
      dynScaleXYZ(makeFixedAttribute(1))
{
}

PUScaleAffector::~PUScaleAffector()
{
    delete dynScaleX;
    delete dynScaleY;
    delete dynScaleZ;
    delete dynScaleXYZ;
}

PUScaleAffector* PUScaleAffector::clone()
{
    PUScaleAffector* copy = create();
    if (copy)
        copyAttributesTo(copy);
    return copy;
}

void PUScaleAffector::setDynScaleX(PUDynamicAttribute* attribute)
{
    replaceDynamicAttribute(dynScaleX, attribute);
    dynScaleXSet = true;
}

void PUScaleAffector::setDynScaleY(PUDynamicAttribute* attribute)
{
    replaceDynamicAttribute(dynScaleY, attribute);
    dynScaleYSet = true;
}

void PUScaleAffector::setDynScaleZ(PUDynamicAttribute* attribute)
{
    replaceDynamicAttribute(dynScaleZ, attribute);
    dynScaleZSet = true;
}

void PUScaleAffector::setDynScaleXYZ(PUDynamicAttribute* attribute)
{
    replaceDynamicAttribute(dynScaleXYZ, attribute);
    dynScaleXYZSet = true;
}

float PUScaleAffector::calculateScale(PUDynamicAttribute* attribute, const PUParticle3D* particle) const
{
    if (!particle)
        return 0;
    PUParticleSystem3D* system = getParticleSystem();
    const float x = sinceStartSystem && system ? system->getTimeElapsedSinceStart() : particle->timeFraction;
    return evaluateDynamicAttribute(attribute, x, 0);
}

void PUScaleAffector::updatePUAffector(PUParticle3D* particle, float deltaTime)
{
    float width = 0, height = 0, depth = 0;
    if (dynScaleXYZSet) {
        const float s =
            calculateScale(dynScaleXYZ, particle) * deltaTime * calculateAffectSpecialisationFactor(particle);
        width = particle->width + affectorScale.x * s;
        height = particle->height + affectorScale.y * s;
        depth = particle->depth + affectorScale.z * s;
    } else {
        if (dynScaleXSet)
            width = particle->width + affectorScale.x * (calculateScale(dynScaleX, particle) * deltaTime);
        if (dynScaleYSet)
            height = particle->height + affectorScale.y * (calculateScale(dynScaleY, particle) * deltaTime);
        if (dynScaleZSet)
            depth = particle->depth + affectorScale.z * (calculateScale(dynScaleZ, particle) * deltaTime);
    }
    // Not greater than 0 (NaN included) keeps the dimension as it was.
    auto positive = [](float v) { return v > 0 ? v : 0.0f; };
    particle->setOwnDimensions(positive(width), positive(height), positive(depth));
}

void PUScaleAffector::copyAttributesTo(PUAffector* affector)
{
    PUAffector::copyAttributesTo(affector);
    auto* scale = static_cast<PUScaleAffector*>(affector);
    if (scale == this)
        return;
    replaceDynamicAttribute(scale->dynScaleX, cloneDynamicAttribute(dynScaleX));
    replaceDynamicAttribute(scale->dynScaleY, cloneDynamicAttribute(dynScaleY));
    replaceDynamicAttribute(scale->dynScaleZ, cloneDynamicAttribute(dynScaleZ));
    replaceDynamicAttribute(scale->dynScaleXYZ, cloneDynamicAttribute(dynScaleXYZ));
    scale->dynScaleXSet = dynScaleXSet;
    scale->dynScaleYSet = dynScaleYSet;
    scale->dynScaleZSet = dynScaleZSet;
    scale->dynScaleXYZSet = dynScaleXYZSet;
    scale->sinceStartSystem = sinceStartSystem;
}

// ---- translators

bool PUColorAffectorTranslator::translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node)
{
    auto* colour = affectorOf<PUColorAffector>(node);
    if (!colour || !node || node->type != ANODE_PROPERTY)
        return false;
    auto* property = static_cast<PUPropertyAbstractNode*>(node);
    if (property->name == "time_colour" || property->name == "colour_aff_time_colour") {
        if (!hasValueCountInRange(compiler, property, property->name, 4, 5))
            return false;
        float values[5] = {0, 0, 0, 0, 0};
        size_t i = 0;
        for (const PUAbstractNode* value : property->values)
            readFloat(value, &values[i++]);
        colour->addColor(values[0], Vec4(values[1], values[2], values[3], values[4]));
        return true;
    }
    if (property->name == "colour_operation") {
        std::string word;
        if (!validateProperty(compiler, property, property->name, VALUE_STRING) ||
            !readString(property->values.front(), &word))
            return false;
        if (word == "set")
            colour->setColorOperation(COLOR_OPERATION_SET);
        else if (word == "multiply")
            colour->setColorOperation(COLOR_OPERATION_MULTIPLY);
        else
            return false;
        return true;
    }
    return false;
}

namespace {

using ScaleSetter = void (PUScaleAffector::*)(PUDynamicAttribute*);

ScaleSetter scaleSetter(const std::string& keyword)
{
    if (keyword == "xyz_scale")
        return &PUScaleAffector::setDynScaleXYZ;
    if (keyword == "x_scale")
        return &PUScaleAffector::setDynScaleX;
    if (keyword == "y_scale")
        return &PUScaleAffector::setDynScaleY;
    if (keyword == "z_scale")
        return &PUScaleAffector::setDynScaleZ;
    return nullptr;
}

} // namespace

bool PUScaleAffectorTranslator::translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node)
{
    auto* scale = affectorOf<PUScaleAffector>(node);
    if (!scale || !node || node->type != ANODE_PROPERTY)
        return false;
    auto* property = static_cast<PUPropertyAbstractNode*>(node);
    if (property->values.empty())
        return false;
    if (ScaleSetter setter = scaleSetter(property->name)) {
        float value = 0;
        if (!validateProperty(compiler, property, property->name, VALUE_REAL) ||
            !readFloat(property->values.front(), &value))
            return false;
        (scale->*setter)(makeFixedAttribute(value));
        return true;
    }
    if (property->name == "since_start_system") {
        bool flag = false;
        if (!validateProperty(compiler, property, property->name, VALUE_BOOL) ||
            !readBool(property->values.front(), &flag))
            return false;
        scale->sinceStartSystem = flag;
        return true;
    }
    return false;
}

bool PUScaleAffectorTranslator::translateChildObject(PUScriptCompiler* compiler, PUAbstractNode* node)
{
    auto* scale = affectorOf<PUScaleAffector>(node);
    if (!scale || !node || node->type != ANODE_OBJECT)
        return false;
    ScaleSetter setter = scaleSetter(static_cast<PUObjectAbstractNode*>(node)->cls);
    if (!setter)
        return false;
    if (PUDynamicAttribute* attribute = translateDynamicAttribute(compiler, node))
        (scale->*setter)(attribute);
    return true;
}

} // namespace engine
