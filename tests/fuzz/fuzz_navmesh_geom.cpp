// Geometry files of off-mesh connections as NavMesh reads them beside the fixture's tile cache:
// their rows of link end points, radii, directions, areas and flags become Detour's off-mesh
// connections in every tile built; a mesh that loads steps once with an agent walking.
#include "FuzzSupport.h"
#include "NavMeshDriver.h"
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
        fuzz::sendAgentAcross(mesh);
        for (int i = 0; i < 3; ++i)
            mesh->update(0.1f);
    }
    fuzz::endInput();
    return 0;
}
