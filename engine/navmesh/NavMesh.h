// NavMesh: a navigation mesh loaded from a tile-cache file and a geometry file of off-mesh
// connections, with the tile cache that carves dynamic obstacles into it, the crowd that steers
// its agents and a query object. Agents and obstacles are node components that register here
// when their owner enters a scene holding this mesh.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <DetourTileCache.h>

#include "navmesh/NavMeshDebugDraw.h"
#include "navmesh/NavMeshUtils.h"
#include "scene/SceneNavigation.h"

namespace engine {

class NavMeshAgent;
class NavMeshObstacle;
class Scene;

class NavMesh : public SceneNavigation {
public:
    static constexpr int kMaxAgents = 128;
    static constexpr int kMaxQueryNodes = 2048;
    static constexpr int kAllocatorCapacity = 32000;
    // Detour allocates per tile and per obstacle up front: a file asking for more than these is
    // refused before anything is allocated.
    static constexpr int kMaxTiles = 4096;
    static constexpr int kMaxObstacles = 4096;
    // A polygon reference holds the tile index, the polygon index and a salt of at least this many
    // bits; the tile and polygon limits decide how the rest is split. Detour refuses a split that
    // leaves the salt fewer bits, except where its unsigned count wraps: that is refused here.
    static constexpr int kMinSaltBits = 10;
    // A layer's side is stored in a byte.
    static constexpr int kMaxLayerSide = 255;

    static NavMesh* create(const std::string& navFilePath, const std::string& geomFilePath);
    // The navigation mesh of the scene the node is in, or null.
    static NavMesh* ofScene(Scene* scene);

    bool initWithFiles(const std::string& navFilePath, const std::string& geomFilePath);
    bool loadGeomFile();
    bool loadNavMeshFile();

    void addNavMeshAgent(NavMeshAgent* agent);
    void removeNavMeshAgent(NavMeshAgent* agent);
    void addNavMeshObstacle(NavMeshObstacle* obstacle);
    void removeNavMeshObstacle(NavMeshObstacle* obstacle);

    void update(float dt) override;
    void debugDraw(Renderer* renderer) override;
    void setDebugDrawEnable(bool enable) { _isDebugDrawEnabled = enable; }
    bool isDebugDrawEnabled() const { return _isDebugDrawEnabled; }

    dtNavMesh* getDetourNavMesh() const { return _navMesh; }
    dtNavMeshQuery* getQuery() const { return _navMeshQuery; }
    dtCrowd* getCrowd() const { return _crowd; }
    dtTileCache* getTileCache() const { return _tileCache; }
    const GeomData* getGeomData() const { return _geomData.get(); }
    const std::vector<RefPtr<NavMeshAgent>>& getAgents() const { return _agentList; }
    const std::vector<RefPtr<NavMeshObstacle>>& getObstacles() const { return _obstacleList; }
    NavMeshDebugDraw& getDebugDrawer() { return _debugDraw; }

protected:
    friend struct engine::Creation;
    NavMesh();
    ~NavMesh() override;

private:
    void parseGeomRow(const char* row);
    void drawAll();
    void drawObstacles();
    void drawAgents();
    void drawOffMeshConnections();

    dtNavMesh* _navMesh = nullptr;
    dtNavMeshQuery* _navMeshQuery = nullptr;
    dtCrowd* _crowd = nullptr;
    dtTileCache* _tileCache = nullptr;
    // The tile cache uses these, and the mesh process reads the geometry: the cache is freed first
    // and the geometry last.
    std::unique_ptr<GeomData> _geomData;
    std::unique_ptr<LinearAllocator> _allocator;
    std::unique_ptr<FastLZCompressor> _compressor;
    std::unique_ptr<MeshProcess> _meshProcess;
    std::vector<RefPtr<NavMeshAgent>> _agentList;
    std::vector<RefPtr<NavMeshObstacle>> _obstacleList;
    NavMeshDebugDraw _debugDraw;
    std::string _navFilePath;
    std::string _geomFilePath;
    bool _isDebugDrawEnabled = false;
};

} // namespace engine
