// builder::ParticleSystemQuadLoader: the properties of particle systems.
#include "ccb/ParticleSystemQuadLoader.h"

#include "scene/particles/ParticleSystemQuad.h"

namespace builder {

using engine::ParticleSystem;
using engine::ParticleSystemQuad;

namespace {

ParticleSystemQuad* particles(engine::Node* node)
{
    return static_cast<ParticleSystemQuad*>(node);
}

// The setters of each value-and-variance property.
struct FloatVarSetters {
    const char* name;
    void (ParticleSystem::*value)(float);
    void (ParticleSystem::*variance)(float);
};

const FloatVarSetters kFloatVars[] = {
    {"life", &ParticleSystem::setLife, &ParticleSystem::setLifeVar},
    {"startSize", &ParticleSystem::setStartSize, &ParticleSystem::setStartSizeVar},
    {"endSize", &ParticleSystem::setEndSize, &ParticleSystem::setEndSizeVar},
    {"startSpin", &ParticleSystem::setStartSpin, &ParticleSystem::setStartSpinVar},
    {"endSpin", &ParticleSystem::setEndSpin, &ParticleSystem::setEndSpinVar},
    {"angle", &ParticleSystem::setAngle, &ParticleSystem::setAngleVar},
    {"speed", &ParticleSystem::setSpeed, &ParticleSystem::setSpeedVar},
    {"tangentialAccel", &ParticleSystem::setTangentialAccel, &ParticleSystem::setTangentialAccelVar},
    {"radialAccel", &ParticleSystem::setRadialAccel, &ParticleSystem::setRadialAccelVar},
    {"startRadius", &ParticleSystem::setStartRadius, &ParticleSystem::setStartRadiusVar},
    {"endRadius", &ParticleSystem::setEndRadius, &ParticleSystem::setEndRadiusVar},
    {"rotatePerSecond", &ParticleSystem::setRotatePerSecond, &ParticleSystem::setRotatePerSecondVar},
};

} // namespace

engine::Node* ParticleSystemQuadLoader::createNode(engine::Node*, CCBReader*)
{
    return ParticleSystemQuad::create();
}

void ParticleSystemQuadLoader::onHandlePropTypeIntegerLabeled(engine::Node* node, engine::Node* parent,
                                                              const char* name, int value, CCBReader* reader)
{
    if (propertyIs(name, "emitterMode"))
        particles(node)->setEmitterMode(static_cast<ParticleSystem::Mode>(value));
    else
        NodeLoader::onHandlePropTypeIntegerLabeled(node, parent, name, value, reader);
}

void ParticleSystemQuadLoader::onHandlePropTypePoint(engine::Node* node, engine::Node* parent,
                                                     const char* name, const engine::Vec2& value,
                                                     CCBReader* reader)
{
    if (propertyIs(name, "posVar"))
        particles(node)->setPosVar(value);
    else if (propertyIs(name, "gravity"))
        particles(node)->setGravity(value);
    else
        NodeLoader::onHandlePropTypePoint(node, parent, name, value, reader);
}

void ParticleSystemQuadLoader::onHandlePropTypeFloat(engine::Node* node, engine::Node* parent,
                                                     const char* name, float value, CCBReader* reader)
{
    if (propertyIs(name, "emissionRate"))
        particles(node)->setEmissionRate(value);
    else if (propertyIs(name, "duration"))
        particles(node)->setDuration(value);
    else
        NodeLoader::onHandlePropTypeFloat(node, parent, name, value, reader);
}

void ParticleSystemQuadLoader::onHandlePropTypeInteger(engine::Node* node, engine::Node* parent,
                                                       const char* name, int value, CCBReader* reader)
{
    if (propertyIs(name, "totalParticles"))
        particles(node)->setTotalParticles(value);
    else
        NodeLoader::onHandlePropTypeInteger(node, parent, name, value, reader);
}

void ParticleSystemQuadLoader::onHandlePropTypeFloatVar(engine::Node* node, engine::Node* parent,
                                                        const char* name, const engine::Vec2& value,
                                                        CCBReader* reader)
{
    for (const FloatVarSetters& setters : kFloatVars)
        if (propertyIs(name, setters.name)) {
            (particles(node)->*setters.value)(value.x);
            (particles(node)->*setters.variance)(value.y);
            return;
        }
    NodeLoader::onHandlePropTypeFloatVar(node, parent, name, value, reader);
}

void ParticleSystemQuadLoader::onHandlePropTypeColor4FVar(engine::Node* node, engine::Node* parent,
                                                          const char* name,
                                                          const std::vector<engine::Color4F>& value,
                                                          CCBReader* reader)
{
    if (value.size() == 2 && propertyIs(name, "startColor")) {
        particles(node)->setStartColor(value[0]);
        particles(node)->setStartColorVar(value[1]);
    } else if (value.size() == 2 && propertyIs(name, "endColor")) {
        particles(node)->setEndColor(value[0]);
        particles(node)->setEndColorVar(value[1]);
    } else {
        NodeLoader::onHandlePropTypeColor4FVar(node, parent, name, value, reader);
    }
}

void ParticleSystemQuadLoader::onHandlePropTypeBlendFunc(engine::Node* node, engine::Node* parent,
                                                         const char* name, const engine::BlendFunc& value,
                                                         CCBReader* reader)
{
    if (propertyIs(name, "blendFunc"))
        particles(node)->setBlendFunc(value);
    else
        NodeLoader::onHandlePropTypeBlendFunc(node, parent, name, value, reader);
}

void ParticleSystemQuadLoader::onHandlePropTypeTexture(engine::Node* node, engine::Node* parent,
                                                       const char* name, engine::Texture2D* value,
                                                       CCBReader* reader)
{
    if (!propertyIs(name, "texture")) {
        NodeLoader::onHandlePropTypeTexture(node, parent, name, value, reader);
    } else if (value) {
        particles(node)->setTexture(value);
        particles(node)->setBlendAdditive(true);
    }
}

} // namespace builder
