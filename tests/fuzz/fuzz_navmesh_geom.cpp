// Geometry files of off-mesh connections as NavMesh reads them beside the fixture's tile cache:
// their rows of link end points, radii, directions, areas and flags become Detour's off-mesh
// connections in every tile built; a mesh that loads steps once with an agent walking.
#include "FuzzSupport.h"
#include "navmesh/NavMesh.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::initGL();
    fuzz::copyFixture("navmesh/floor.bin", "floor.bin");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzz::writeScratchFile("input.geom", data, size);
    if (engine::NavMesh* mesh = engine::NavMesh::create(fuzz::scratchDir() + "floor.bin", path)) {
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
        mesh->getQuery()->findNearestPoly(target, crowd->getQueryExtents(), crowd->getFilter(0), &ref,
                                          nearest);
        if (agent >= 0 && ref)
            crowd->requestMoveTarget(agent, ref, nearest);
        for (int i = 0; i < 3; ++i)
            mesh->update(0.1f);
    }
    fuzz::endInput();
    return 0;
}
