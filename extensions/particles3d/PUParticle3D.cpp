// PUParticle3D: the particle record's behaviours, dimensions, bounding radius and per-frame
// process.
#include "extensions/particles3d/PUParticle3D.h"

#include <algorithm>

#include "extensions/particles3d/PUBehaviour.h"

namespace engine {

PUParticle3D::~PUParticle3D()
{
    for (PUBehaviour* behaviour : behaviours)
        behaviour->release();
}

void PUParticle3D::copyBehaviours(const std::vector<PUBehaviour*>& templates)
{
    for (PUBehaviour* behaviour : templates) {
        if (PUBehaviour* copy = behaviour->clone()) {
            copy->retain();
            behaviours.push_back(copy);
        }
    }
}

void PUParticle3D::setOwnDimensions(float newWidth, float newHeight, float newDepth)
{
    ownDimensions = true;
    if (newWidth != 0)
        width = newWidth;
    if (newHeight != 0)
        height = newHeight;
    if (newDepth != 0)
        depth = newDepth;
    calculateBoundingSphereRadius();
}

void PUParticle3D::calculateBoundingSphereRadius()
{
    radius = 0.5f * std::max({width, height, depth});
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
