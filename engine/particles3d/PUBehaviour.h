// Per-particle behaviours (templates a technique holds, copied into every particle record), the
// slave behaviour that makes a particle follow a master, their registry and translators, and the
// listener told of every emitted and expired particle.
#pragma once

#include <string>

#include "foundation/base/Ref.h"
#include "foundation/math/Vec3.h"
#include "particles3d/PUKindTable.h"

namespace engine {

class PUParticleSystem3D;
struct PUParticle3D;

class PUBehaviour : public Ref {
public:
    ~PUBehaviour() override = default;

    virtual void notifyRescaled(const Vec3& scale) { behaviourScale = scale; }
    virtual void prepare() {}
    virtual void unPrepare() {}
    virtual void updateBehaviour(PUParticle3D*, float) {}
    virtual void initParticleForEmission(PUParticle3D*) {}
    virtual void initParticleForExpiration(PUParticle3D*, float) {}
    virtual PUBehaviour* clone() = 0;
    virtual void copyAttributesTo(PUBehaviour* behaviour);

    PUParticleSystem3D* particleSystem = nullptr;
    std::string behaviourType;
    Vec3 behaviourScale{1, 1, 1};
};

class PUSlaveBehaviour : public PUBehaviour {
public:
    static PUSlaveBehaviour* create();
    ~PUSlaveBehaviour() override = default;

    void updateBehaviour(PUParticle3D* particle, float deltaTime) override;
    PUSlaveBehaviour* clone() override;
    // The master is not carried over: each copy follows the particle its emitter gives it.
    void copyAttributesTo(PUBehaviour* behaviour) override { PUBehaviour::copyAttributesTo(behaviour); }

    PUParticle3D* masterParticle = nullptr;
};

class PUListener {
public:
    virtual ~PUListener() = default;
    virtual void particleEmitted(PUParticleSystem3D* technique, PUParticle3D* particle) = 0;
    virtual void particleExpired(PUParticleSystem3D* technique, PUParticle3D* particle) = 0;
    // The technique this listener was added to is being destroyed, or drops its listeners and its
    // records (a copy onto it): it tells nothing more, and nothing this listener kept of it or of
    // its records may be used after.
    virtual void listenedSystemDestroyed(PUParticleSystem3D*) {}
};

class PUSlaveBehaviourTranslator : public PUScriptTranslator {
public:
    bool translateChildProperty(PUScriptCompiler*, PUAbstractNode*) override { return false; }
    bool translateChildObject(PUScriptCompiler*, PUAbstractNode*) override { return false; }
};

class PUBehaviourManager {
public:
    static PUBehaviourManager* getInstance();

    PUScriptTranslator* getTranslator(const std::string& type) const;
    PUBehaviour* createBehaviour(const std::string& type) const;

private:
    PUBehaviourManager();

    PUSlaveBehaviourTranslator _slaveTranslator;
    const PUKind<PUBehaviour> _kinds[1];
};

class PUBehaviourTranslator : public PUScriptTranslator {
public:
    void translate(PUScriptCompiler* compiler, PUAbstractNode* node) override;

private:
    PUBehaviour* _behaviour = nullptr;
};

} // namespace engine
