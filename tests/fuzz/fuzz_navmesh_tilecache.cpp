// Navigation tile-cache files as NavMesh reads them (header, parameters, tile records and the
// compressed layers Detour builds into tiles), over the fixture's geometry file; a mesh that
// loads steps once with an agent walking and an obstacle in the way.
#include "FuzzSupport.h"
#include "NavMeshDriver.h"
#include "navmesh/NavMesh.h"
#include "navmesh/NavMeshAgent.h"
#include "navmesh/NavMeshObstacle.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::initGL();
    fuzz::copyFixture("navmesh/floor.geom", "floor.geom");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzz::writeScratchFile("input.bin", data, size);
    if (engine::NavMesh* mesh = engine::NavMesh::create(path, fuzz::scratchDir() + "floor.geom")) {
        fuzz::sendAgentAcross(mesh);
        dtObstacleRef obstacle = 0;
        const float block[3] = {4, 0, 5};
        mesh->getTileCache()->addObstacle(block, 1.0f, 2.0f, &obstacle);
        for (int i = 0; i < 3; ++i)
            mesh->update(0.1f);
    }
    fuzz::endInput();
    return 0;
}
