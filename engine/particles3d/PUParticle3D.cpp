// PUParticle3D: the particle record's behaviours and per-frame process (its dimensions and
// bounding radius are set inline in the header).
#include "particles3d/PUParticle3D.h"

#include "particles3d/PUBehaviour.h"

namespace engine {

PUParticle3D::PUParticle3D() = default;

PUParticle3D::~PUParticle3D() = default;

void PUParticle3D::copyBehaviours(const std::vector<RefPtr<PUBehaviour>>& templates)
{
    for (PUBehaviour* behaviour : templates)
        if (PUBehaviour* copy = behaviour->clone())
            behaviours.push_back(copy);
}

void PUParticle3D::process(float deltaTime)
{
    timeFraction = (totalTimeToLive - timeToLive) / totalTimeToLive;
    for (PUBehaviour* behaviour : behaviours)
        behaviour->updateBehaviour(this, deltaTime);
}

float PUParticle3D::calculateVelocity() const
{
    const float length = direction.length();
    if (emissionScaledDirectionLength != 0)
        return emissionVelocity * length / emissionScaledDirectionLength;
    return emissionVelocity * length;
}

} // namespace engine
