// NavMeshObstacle: the component that makes its owner a cylinder obstacle of the scene's
// navigation mesh. While registered it owns one obstacle of the mesh's tile cache, which carves
// the cylinder out of the walkable surface at its next update; it follows the node or moves the
// node to the obstacle, as its sync flag says.
#pragma once

#include <DetourTileCache.h>

#include "scene/Component.h"

namespace engine {

class NavMeshObstacle : public Component {
public:
    enum NavMeshObstacleSyncFlag { NONE = 0, NODE_TO_OBSTACLE = 1, OBSTACLE_TO_NODE = 2, NODE_AND_NODE = 3 };

    static NavMeshObstacle* create(float radius, float height);
    static const std::string& getNavMeshObstacleComponentName();

    NavMeshObstacle();
    ~NavMeshObstacle() override;

    bool initWith(float radius, float height);

    void onEnter() override;
    void onExit() override;

    float getRadius() const { return _radius; }
    float getHeight() const { return _height; }
    void setSyncFlag(unsigned int flag) { _syncFlag = flag; }
    unsigned int getSyncFlag() const { return _syncFlag; }
    dtObstacleRef getObstacleId() const { return _obstacleId; }

    void syncToObstacle();
    void syncToNode();

    // Called by the navigation mesh.
    void addTo(dtTileCache* tileCache);
    void removeFrom(dtTileCache* tileCache);
    void preUpdate(float dt);
    void postUpdate(float dt);
    // Forgets the tile cache of a mesh that goes away with this obstacle still registered.
    void detach();

private:
    const dtTileCacheObstacle* obstacle() const;

    float _radius = 0.0f;
    float _height = 0.0f;
    unsigned int _syncFlag = NODE_AND_NODE;
    dtObstacleRef _obstacleId = static_cast<dtObstacleRef>(-1);
    dtTileCache* _tileCache = nullptr;
};

} // namespace engine
