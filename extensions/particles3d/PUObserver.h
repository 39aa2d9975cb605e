// The base of every observer of the script-driven particle system: the hooks a technique calls.
#pragma once

#include <string>

#include "extensions/particles3d/PUParticle3D.h"
#include "foundation/base/Ref.h"

namespace engine {

class PUParticleSystem3D;

class PUObserver : public Ref {
public:
    ~PUObserver() override = default;

    virtual void notifyStart() {}
    virtual void notifyStop() {}
    virtual void notifyRescaled(const Vec3& scale) { observerScale = scale; }
    virtual void preUpdateObserver(float) {}
    virtual void updateObserver(PUParticle3D*, float, bool) {}
    virtual void postUpdateObserver(float) {}
    virtual bool isEnabled() const { return enabled; }
    virtual void setEnabled(bool isEnabled) { enabled = isEnabled; }
    virtual PUObserver* clone() = 0;
    virtual void copyAttributesTo(PUObserver* observer)
    {
        observer->observerType = observerType;
        observer->name = name;
        observer->particleSystem = particleSystem;
        observer->observerScale = observerScale;
        observer->enabled = enabled;
    }

    std::string observerType;
    std::string name;
    PUParticleSystem3D* particleSystem = nullptr;
    Vec3 observerScale{1, 1, 1};
    bool enabled = true;
};

} // namespace engine
