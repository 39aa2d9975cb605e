// The base of every event handler: the action an observer runs, in list order, each time its
// condition holds, with the observer's technique, the particle that fired (null for observers that
// fire once per update) and the update time.
#pragma once

#include <string>

#include "foundation/base/Ref.h"
#include "particles3d/PUParticle3D.h"

namespace engine {

class PUObserver;
class PUParticleSystem3D;

class PUEventHandler : public Ref {
public:
    ~PUEventHandler() override = default;

    virtual void notifyRescaled(const Vec3& scale) { eventHandlerScale = scale; }
    virtual void handle(PUParticleSystem3D* technique, PUParticle3D* particle, float timeElapsed) = 0;
    virtual PUEventHandler* clone() = 0;
    virtual void copyAttributesTo(PUEventHandler* handler);

    PUObserver* getParentObserver() const { return parentObserver; }
    void setParentObserver(PUObserver* observer) { parentObserver = observer; }
    const std::string& getEventHandlerType() const { return eventHandlerType; }
    void setEventHandlerType(const std::string& type) { eventHandlerType = type; }
    const std::string& getName() const { return name; }
    void setName(const std::string& handlerName) { name = handlerName; }
    const Vec3& getEventHandlerScale() const { return eventHandlerScale; }

    PUObserver* parentObserver = nullptr;
    std::string eventHandlerType;
    std::string name;
    Vec3 eventHandlerScale{1, 1, 1};
};

inline void PUEventHandler::copyAttributesTo(PUEventHandler* handler)
{
    handler->name = name;
    handler->eventHandlerType = eventHandlerType;
    handler->parentObserver = parentObserver;
    handler->eventHandlerScale = eventHandlerScale;
}

} // namespace engine
