// The base of every render of the script-driven particle system: the hooks a technique calls.
#pragma once

#include <string>

#include "particles3d/PUParticle3D.h"
#include "particles3d/ParticleSystem3D.h"

namespace engine {

class PURender : public Particle3DRender {
public:
    ~PURender() override = default;

    virtual void prepare() {}
    virtual void unPrepare() {}
    virtual void updateRender(PUParticle3D*, float, bool) {}
    virtual PURender* clone() = 0;
    void copyAttributesTo(PURender* render) const
    {
        Particle3DRender::copyAttributesTo(render);
        render->renderType = renderType;
    }

    std::string renderType;
    // Renders that place their particles themselves keep the parent's rotation offset away.
    bool skipRotationOffset = false;
};

} // namespace engine
