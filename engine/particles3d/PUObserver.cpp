// PUObserver: the enabled state, interval gate, type filter and latch, and the observe-and-handle
// protocol a technique drives.
#include "particles3d/PUObserver.h"

#include "particles3d/PUEventHandler.h"

namespace engine {

// Takes an observer through one update: preUpdateObserver sets observeGate, updateObserver filters
// each particle, handleObserve checks gate and latch, and a true observe leads to handleEvent,
// which runs the handlers in list order. Gate and latch belong to the observer, not to a particle,
// so preUpdateObserver has to run before the particles are offered. notifyStart reopens the gate
// and clears the latch.
PUObserver::~PUObserver()
{
    destroyAllEventHandlers();
}

void PUObserver::setEnabled(bool isEnabled)
{
    enabled = isEnabled;
    if (!enabledAtStartSet) {
        enabledAtStart = isEnabled;
        enabledAtStartSet = true;
    }
}

void PUObserver::notifyStart()
{
    eventHandlersExecuted = false;
    observeGate = true;
    // If setEnabled was never called, this passes the default true and fixes it as the start
    // state; a later setEnabled(false) then lasts only until the next start.
    setEnabled(enabledAtStart);
}

void PUObserver::notifyRescaled(const Vec3& scale)
{
    observerScale = scale;
    for (PUEventHandler* handler : eventHandlers)
        handler->notifyRescaled(scale);
}

void PUObserver::preUpdateObserver(float deltaTime)
{
    if (!enabled || !observerIntervalSet)
        return;
    // Decided once per update, and the interval is added back once however long the update was:
    // a gate that opens at most once per update never catches up on updates it missed.
    observerIntervalRemainder -= deltaTime;
    // With interval 0.05 and updates of 0.02, the remainder goes from 0 to -0.02 and becomes 0.03
    // (open), then 0.01 (shut), then -0.01 and becomes 0.04 (open).
    if (observerIntervalRemainder < 0) {
        observerIntervalRemainder += observerInterval;
        observeGate = true;
    } else {
        observeGate = false;
    }
}

void PUObserver::updateObserver(PUParticle3D* particle, float deltaTime, bool firstParticle)
{
    if (!enabled)
        return;
    // Runs ahead of the type filter, so the hook fires even when the first particle is of another
    // type.
    if (firstParticle)
        firstParticleUpdate(particle, deltaTime);
    if (particleTypeToObserveSet && particle->particleType != particleTypeToObserve)
        return;
    handleObserve(particle, deltaTime);
}

void PUObserver::handleObserve(PUParticle3D* particle, float timeElapsed)
{
    if (!enabled || !observeGate)
        return;
    // The latch also acts within an update: after one particle triggers the handlers, the rest are
    // skipped until the next start.
    if (observeUntilEvent && eventHandlersExecuted)
        return;
    if (observe(particle, timeElapsed))
        handleEvent(particle, timeElapsed);
}

void PUObserver::handleEvent(PUParticle3D* particle, float timeElapsed)
{
    for (PUEventHandler* handler : eventHandlers)
        handler->handle(particleSystem, particle, timeElapsed);
    if (!eventHandlers.empty())
        eventHandlersExecuted = true;
}

void PUObserver::addEventHandler(PUEventHandler* handler)
{
    if (!handler)
        return;
    eventHandlers.push_back(handler);
    handler->parentObserver = this;
    handler->notifyRescaled(observerScale);
}

void PUObserver::destroyAllEventHandlers()
{
    // Swapped out first: a handler's destruction must not meet the list half emptied.
    std::vector<RefPtr<PUEventHandler>> handlers;
    handlers.swap(eventHandlers);
    handlers.clear();
}

void PUObserver::setObserverInterval(float interval)
{
    observerInterval = interval;
    observerIntervalSet = true;
}

void PUObserver::setParticleTypeToObserve(PUParticle3D::ParticleType type)
{
    particleTypeToObserve = type;
    particleTypeToObserveSet = true;
}

void PUObserver::copyAttributesTo(PUObserver* observer)
{
    observer->observerType = observerType;
    observer->name = name;
    observer->particleTypeToObserve = particleTypeToObserve;
    observer->particleTypeToObserveSet = particleTypeToObserveSet;
    observer->particleSystem = particleSystem;
    observer->observerScale = observerScale;
    observer->observerInterval = observerInterval;
    observer->observerIntervalRemainder = observerIntervalRemainder;
    observer->observerIntervalSet = observerIntervalSet;
    observer->observeUntilEvent = observeUntilEvent;
    observer->eventHandlersExecuted = eventHandlersExecuted;
    observer->enabled = enabled;
    observer->enabledAtStart = enabledAtStart;
    observer->enabledAtStartSet = enabledAtStartSet;
    observer->observeGate = true;
    // Handlers are cloned because addEventHandler overwrites parentObserver; sharing one would
    // detach it from this observer.
    for (PUEventHandler* handler : eventHandlers)
        observer->addEventHandler(handler->clone());
}

} // namespace engine
