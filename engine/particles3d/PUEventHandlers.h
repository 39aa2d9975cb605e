// The event handler kinds, each the action an observer runs when it fires, and the translators of
// their keywords.
#pragma once

#include <string>

#include "particles3d/PUBehaviour.h"
#include "particles3d/PUEventHandler.h"
#include "particles3d/PUScriptTranslator.h"

namespace engine {

class PUEmitter;

enum PUComponentType { CT_TECHNIQUE = 2, CT_EMITTER = 3, CT_AFFECTOR = 4, CT_OBSERVER = 5 };
enum PUScaleType { ST_TIME_TO_LIVE = 0, ST_VELOCITY = 1 };

// Runs a named affector, found in the technique or its siblings, on the particle that fired.
class PUDoAffectorEventHandler : public PUEventHandler {
public:
    static PUDoAffectorEventHandler* create();
    void handle(PUParticleSystem3D* technique, PUParticle3D* particle, float timeElapsed) override;
    PUDoAffectorEventHandler* clone() override;
    void copyAttributesTo(PUEventHandler* handler) override;

    std::string affectorName;
    bool prePost = false;
};

// Switches a named technique, emitter, affector or observer on or off.
class PUDoEnableComponentEventHandler : public PUEventHandler {
public:
    static PUDoEnableComponentEventHandler* create();
    void handle(PUParticleSystem3D* technique, PUParticle3D* particle, float timeElapsed) override;
    PUDoEnableComponentEventHandler* clone() override;
    void copyAttributesTo(PUEventHandler* handler) override;

    std::string componentName;
    PUComponentType componentType = CT_EMITTER;
    bool enableComponent = true;
};

class PUDoExpireEventHandler : public PUEventHandler {
public:
    static PUDoExpireEventHandler* create();
    void handle(PUParticleSystem3D* technique, PUParticle3D* particle, float timeElapsed) override;
    PUDoExpireEventHandler* clone() override;
};

class PUDoFreezeEventHandler : public PUEventHandler {
public:
    static PUDoFreezeEventHandler* create();
    void handle(PUParticleSystem3D* technique, PUParticle3D* particle, float timeElapsed) override;
    PUDoFreezeEventHandler* clone() override;
};

// Emits particles from a named emitter at once and gives them what it inherits of the particle
// that fired. It listens to the technique that holds the emitter, and leaves it when it goes.
class PUDoPlacementParticleEventHandler : public PUEventHandler, public PUListener {
public:
    static PUDoPlacementParticleEventHandler* create();
    ~PUDoPlacementParticleEventHandler() override;

    void handle(PUParticleSystem3D* technique, PUParticle3D* particle, float timeElapsed) override;
    PUDoPlacementParticleEventHandler* clone() override;
    void copyAttributesTo(PUEventHandler* handler) override;
    void particleEmitted(PUParticleSystem3D* technique, PUParticle3D* particle) override;
    void particleExpired(PUParticleSystem3D*, PUParticle3D*) override {}
    void listenedSystemDestroyed(PUParticleSystem3D* technique) override;

    // Capped at the records one system may ever make: more could never be emitted at once.
    void setNumberOfParticles(unsigned int number);
    unsigned int getNumberOfParticles() const { return numberOfParticles; }
    PUParticleSystem3D* getSystem() const { return system; }
    PUEmitter* getEmitter() const { return emitter; }
    bool isFound() const { return found; }

    std::string forceEmitterName;
    unsigned int numberOfParticles = 1;
    PUParticleSystem3D* system = nullptr;
    PUEmitter* emitter = nullptr;
    bool found = false;
    PUParticle3D* baseParticle = nullptr;
    bool inheritPosition = true;
    bool inheritDirection = false;
    bool inheritOrientation = false;
    bool inheritTimeToLive = false;
    bool inheritMass = false;
    bool inheritTextureCoordinate = false;
    bool inheritColour = false;
    bool inheritParticleWidth = false;
    bool inheritParticleHeight = false;
    bool inheritParticleDepth = false;

private:
    void forgetEmitter();
};

// Shortens the time to live, or raises the velocity, by a fraction per second.
class PUDoScaleEventHandler : public PUEventHandler {
public:
    static PUDoScaleEventHandler* create();
    void handle(PUParticleSystem3D* technique, PUParticle3D* particle, float timeElapsed) override;
    PUDoScaleEventHandler* clone() override;
    void copyAttributesTo(PUEventHandler* handler) override;

    float scaleFraction = 0.2f;
    PUScaleType scaleType = ST_TIME_TO_LIVE;
};

// Stops the whole system the technique belongs to.
class PUDoStopSystemEventHandler : public PUEventHandler {
public:
    static PUDoStopSystemEventHandler* create();
    void handle(PUParticleSystem3D* technique, PUParticle3D* particle, float timeElapsed) override;
    PUDoStopSystemEventHandler* clone() override;
};

// ---- [Kind translators] -------------------------------------------------------------------------

// The kind translators read the keywords of their kind; no kind takes child objects.
class PUEventHandlerKindTranslator : public PUScriptTranslator {
public:
    bool translateChildObject(PUScriptCompiler*, PUAbstractNode*) override { return false; }
};

class PUDoExpireEventHandlerTranslator : public PUEventHandlerKindTranslator {};
class PUDoFreezeEventHandlerTranslator : public PUEventHandlerKindTranslator {};
class PUDoStopSystemEventHandlerTranslator : public PUEventHandlerKindTranslator {};

class PUDoAffectorEventHandlerTranslator : public PUEventHandlerKindTranslator {
public:
    bool translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node) override;
};

class PUDoEnableComponentEventHandlerTranslator : public PUEventHandlerKindTranslator {
public:
    bool translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node) override;
};

class PUDoPlacementParticleEventHandlerTranslator : public PUEventHandlerKindTranslator {
public:
    bool translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node) override;
};

class PUDoScaleEventHandlerTranslator : public PUEventHandlerKindTranslator {
public:
    bool translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node) override;
};

} // namespace engine
