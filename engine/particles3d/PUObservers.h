// The observer kinds, each a condition over the particles of one technique (or, for the kinds
// that observe once per update, over the technique itself), and the translators of their
// keywords.
#pragma once

#include "particles3d/PUObserver.h"
#include "particles3d/PUScriptTranslator.h"

namespace engine {

enum PUComparisonOperator { CO_LESS_THAN = 0, CO_EQUALS = 1, CO_GREATER_THAN = 2 };

// Fires once, after the update in which the technique ran out of particles.
class PUOnClearObserver : public PUObserver {
public:
    static PUOnClearObserver* create();
    void notifyStart() override;
    void updateObserver(PUParticle3D* particle, float deltaTime, bool firstParticle) override;
    void postUpdateObserver(float deltaTime) override;
    bool observe(PUParticle3D*, float) override { return false; }
    PUOnClearObserver* clone() override;

    bool continueObserving = false;
};

class PUOnCollisionObserver : public PUObserver {
public:
    static PUOnCollisionObserver* create();
    bool observe(PUParticle3D* particle, float timeElapsed) override;
    PUOnCollisionObserver* clone() override;
};

// Counts the emitted particles it observes and compares the count with a threshold.
class PUOnCountObserver : public PUObserver {
public:
    static PUOnCountObserver* create();
    void notifyStart() override;
    bool observe(PUParticle3D* particle, float timeElapsed) override;
    PUOnCountObserver* clone() override;
    void copyAttributesTo(PUObserver* observer) override;

    unsigned int count = 1;
    unsigned int threshold = 0;
    PUComparisonOperator compare = CO_LESS_THAN;
};

class PUOnEmissionObserver : public PUObserver {
public:
    static PUOnEmissionObserver* create();
    bool observe(PUParticle3D* particle, float timeElapsed) override;
    PUOnEmissionObserver* clone() override;
};

class PUOnEventFlagObserver : public PUObserver {
public:
    static PUOnEventFlagObserver* create();
    bool observe(PUParticle3D* particle, float timeElapsed) override;
    PUOnEventFlagObserver* clone() override;
    void copyAttributesTo(PUObserver* observer) override;

    unsigned int eventFlag = 0;
};

class PUOnExpireObserver : public PUObserver {
public:
    static PUOnExpireObserver* create();
    bool observe(PUParticle3D* particle, float timeElapsed) override;
    PUOnExpireObserver* clone() override;
};

// Per-axis thresholds on the particle's position, scaled by the observer's scale.
class PUOnPositionObserver : public PUObserver {
public:
    static PUOnPositionObserver* create();
    bool observe(PUParticle3D* particle, float timeElapsed) override;
    PUOnPositionObserver* clone() override;
    void copyAttributesTo(PUObserver* observer) override;

    Vec3 positionThreshold;
    bool positionXThresholdSet = false;
    bool positionYThresholdSet = false;
    bool positionZThresholdSet = false;
    PUComparisonOperator comparePositionX = CO_LESS_THAN;
    PUComparisonOperator comparePositionY = CO_LESS_THAN;
    PUComparisonOperator comparePositionZ = CO_LESS_THAN;
};

// Whether the technique had filled its quota at the end of the last update.
class PUOnQuotaObserver : public PUObserver {
public:
    static PUOnQuotaObserver* create();
    void postUpdateObserver(float deltaTime) override;
    bool observe(PUParticle3D*, float) override { return result; }
    PUOnQuotaObserver* clone() override;

    bool result = false;
};

// A draw of the C library's generator once per update against a threshold.
class PUOnRandomObserver : public PUObserver {
public:
    static PUOnRandomObserver* create();
    void preUpdateObserver(float deltaTime) override;
    void updateObserver(PUParticle3D*, float, bool) override {}
    bool observe(PUParticle3D* particle, float timeElapsed) override;
    PUOnRandomObserver* clone() override;
    void copyAttributesTo(PUObserver* observer) override;

    float threshold = 0.5f;
};

// A particle's age, or the technique's running time, against a threshold.
class PUOnTimeObserver : public PUObserver {
public:
    static PUOnTimeObserver* create();
    void preUpdateObserver(float deltaTime) override;
    bool observe(PUParticle3D* particle, float timeElapsed) override;
    PUOnTimeObserver* clone() override;
    void copyAttributesTo(PUObserver* observer) override;

    float threshold = 0.0f;
    PUComparisonOperator compare = CO_GREATER_THAN;
    bool sinceStartSystem = false;
};

class PUOnVelocityObserver : public PUObserver {
public:
    static PUOnVelocityObserver* create();
    bool observe(PUParticle3D* particle, float timeElapsed) override;
    PUOnVelocityObserver* clone() override;
    void copyAttributesTo(PUObserver* observer) override;

    float threshold = 0.0f;
    PUComparisonOperator compare = CO_LESS_THAN;
};

// ---- [Kind translators] -------------------------------------------------------------------------

// The kind translators read the keywords of their kind; no kind takes child objects.
class PUObserverKindTranslator : public PUScriptTranslator {
public:
    bool translateChildObject(PUScriptCompiler*, PUAbstractNode*) override { return false; }
};

class PUOnClearObserverTranslator : public PUObserverKindTranslator {};
class PUOnCollisionObserverTranslator : public PUObserverKindTranslator {};
class PUOnEmissionObserverTranslator : public PUObserverKindTranslator {};
class PUOnExpireObserverTranslator : public PUObserverKindTranslator {};
class PUOnQuotaObserverTranslator : public PUObserverKindTranslator {};

class PUOnCountObserverTranslator : public PUObserverKindTranslator {
public:
    bool translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node) override;
};

class PUOnEventFlagObserverTranslator : public PUObserverKindTranslator {
public:
    bool translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node) override;
};

class PUOnPositionObserverTranslator : public PUObserverKindTranslator {
public:
    bool translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node) override;
};

class PUOnRandomObserverTranslator : public PUObserverKindTranslator {
public:
    bool translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node) override;
};

class PUOnTimeObserverTranslator : public PUObserverKindTranslator {
public:
    bool translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node) override;
};

class PUOnVelocityObserverTranslator : public PUObserverKindTranslator {
public:
    bool translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node) override;
};

} // namespace engine
