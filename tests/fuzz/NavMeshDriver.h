// What the navigation fuzz targets do with a mesh that loaded: add an agent on the fixture's floor
// and send it across, to the nearest polygon of the far side.
#pragma once

#include "navmesh/NavMesh.h"

namespace fuzz {

inline void sendAgentAcross(engine::NavMesh* mesh)
{
    dtCrowd* crowd = mesh->getCrowd();
    const float at[3] = {1, 0, 5};
    dtCrowdAgentParams params{};
    params.radius = 0.6f;
    params.height = 2.0f;
    params.maxSpeed = 3.5f;
    params.maxAcceleration = 8.0f;
    params.collisionQueryRange = 7.2f;
    params.pathOptimizationRange = 18.0f;
    const int agent = crowd->addAgent(at, &params);
    dtPolyRef ref = 0;
    float nearest[3];
    const float target[3] = {8, 0, 5};
    mesh->getQuery()->findNearestPoly(target, crowd->getQueryExtents(), crowd->getFilter(0), &ref, nearest);
    if (agent >= 0 && ref)
        crowd->requestMoveTarget(agent, ref, nearest);
}

} // namespace fuzz
