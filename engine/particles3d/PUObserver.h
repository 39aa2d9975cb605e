// The base of every observer of the script-driven particle system: the state all kinds share (the
// enabled state restored at each start, the interval gate, the particle-type filter, the
// observe-until-event latch, the handlers) and the protocol a technique drives once per update.
// A kind supplies its condition and, where it observes once per update, one protocol step.
#pragma once

#include <string>
#include <vector>

#include "foundation/base/Ref.h"
#include "particles3d/PUParticle3D.h"

namespace engine {

class PUEventHandler;
class PUParticleSystem3D;

class PUObserver : public Ref {
public:
    ~PUObserver() override;

    virtual bool isEnabled() const { return enabled; }
    // The first call of the observer's life fixes the state every start restores.
    virtual void setEnabled(bool isEnabled);
    virtual void notifyStart();
    virtual void notifyStop() {}
    virtual void notifyRescaled(const Vec3& scale);
    virtual void preUpdateObserver(float deltaTime);
    virtual void updateObserver(PUParticle3D* particle, float deltaTime, bool firstParticle);
    virtual void postUpdateObserver(float) {}
    virtual void firstParticleUpdate(PUParticle3D*, float) {}
    virtual bool observe(PUParticle3D* particle, float timeElapsed) = 0;
    virtual PUObserver* clone() = 0;
    virtual void copyAttributesTo(PUObserver* observer);
    virtual void handleObserve(PUParticle3D* particle, float timeElapsed);
    virtual void handleEvent(PUParticle3D* particle, float timeElapsed);

    // Retains the handler and makes this observer its parent.
    void addEventHandler(PUEventHandler* handler);
    void destroyAllEventHandlers();
    const std::vector<RefPtr<PUEventHandler>>& getEventHandlers() const { return eventHandlers; }

    void setObserverInterval(float interval);
    float getObserverInterval() const { return observerInterval; }
    bool isObserverIntervalSet() const { return observerIntervalSet; }
    void setObserveUntilEvent(bool untilEvent) { observeUntilEvent = untilEvent; }
    bool isObserveUntilEvent() const { return observeUntilEvent; }
    void setParticleTypeToObserve(PUParticle3D::ParticleType type);
    PUParticle3D::ParticleType getParticleTypeToObserve() const { return particleTypeToObserve; }
    bool isParticleTypeToObserveSet() const { return particleTypeToObserveSet; }
    PUParticleSystem3D* getParticleSystem() const { return particleSystem; }

    PUParticleSystem3D* particleSystem = nullptr;
    std::string observerType;
    std::string name;
    bool enabled = true;
    bool enabledAtStart = true;
    bool enabledAtStartSet = false;
    bool observeGate = true;
    bool observeUntilEvent = false;
    bool eventHandlersExecuted = false;
    Vec3 observerScale{1, 1, 1};
    PUParticle3D::ParticleType particleTypeToObserve = PUParticle3D::VISUAL;
    bool particleTypeToObserveSet = false;
    std::vector<RefPtr<PUEventHandler>> eventHandlers;
    float observerInterval = 0.05f;
    float observerIntervalRemainder = 0.0f;
    bool observerIntervalSet = false;
};

} // namespace engine
