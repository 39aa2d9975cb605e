// The emitter that emits one particle for every particle a master technique (a sibling technique
// of the same system) emits, where and in the direction the master particle starts, and hands the
// master particle to the slave behaviours of its own particles.
#pragma once

#include <string>

#include "particles3d/PUBehaviour.h"
#include "particles3d/PUEmitter.h"
#include "particles3d/PUShapeEmitters.h"

namespace engine {

class PUSlaveEmitter : public PUEmitter, public PUListener {
public:
    static PUSlaveEmitter* create();
    ~PUSlaveEmitter() override;

    void notifyStart() override;
    void prepare() override;
    void unPrepare() override;
    PUSlaveEmitter* clone() override;
    void copyAttributesTo(PUEmitter* emitter) override;
    void initParticlePosition(PUParticle3D* particle) override;
    void initParticleDirection(PUParticle3D* particle) override;

    void particleEmitted(PUParticleSystem3D* technique, PUParticle3D* particle) override;
    void particleExpired(PUParticleSystem3D*, PUParticle3D*) override {}
    void listenedSystemDestroyed(PUParticleSystem3D* technique) override;

    void setMasterTechniqueName(const std::string& value) { masterTechniqueName = value; }
    void setMasterEmitterName(const std::string& value)
    {
        masterEmitterName = value;
        masterEmitterNameSet = true;
    }
    // The sibling technique named as the master, or null.
    PUParticleSystem3D* findMaster() const;

    PUParticle3D* masterParticle = nullptr;
    std::string masterTechniqueName;
    std::string masterEmitterName;
    Vec3 masterPosition;
    Vec3 masterDirection;
    bool masterEmitterNameSet = false;

private:
    // The master this emitter listens to, so that it can take itself off again.
    PUParticleSystem3D* _listenedTo = nullptr;
    // Set while its own emission runs: a master that is, directly or through other slaves, this
    // emitter's own technique would otherwise emit without end.
    bool _emitting = false;
};

class PUSlaveEmitterTranslator : public PUEmitterKindTranslator {
public:
    bool translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node) override;
};

} // namespace engine
