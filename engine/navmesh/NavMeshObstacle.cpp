// engine::NavMeshObstacle: joining and leaving the tile cache with its owner's scene, and the sync
// between the node and the obstacle before and after the mesh's update.
#include "navmesh/NavMeshObstacle.h"

#include <new>

#include "foundation/math/Mat4.h"
#include "navmesh/NavMesh.h"
#include "scene/Node.h"
#include "scene/Scene.h"

namespace engine {

namespace {

// Keeps a cylinder in the navigation mesh's tile cache in step with a scene node. Entering a scene
// registers the component with that scene's mesh, which calls addTo, then preUpdate and postUpdate
// around its own update, and removeFrom or detach at the end. A reference with all bits set stands
// for no obstacle, and the code tests it separately from the tile cache pointer, since a component
// can be registered without holding an obstacle.
constexpr dtObstacleRef kNoObstacle = static_cast<dtObstacleRef>(-1);

} // namespace

NavMeshObstacle* NavMeshObstacle::create(float radius, float height)
{
    NavMeshObstacle* obstacle = new (std::nothrow) NavMeshObstacle();
    if (!obstacle)
        return nullptr;
    obstacle->_radius = radius;
    obstacle->_height = height;
    obstacle->_name = getNavMeshObstacleComponentName();
    // The result belongs to the autorelease pool, so a caller that keeps it has to retain it or
    // add it to a node.
    obstacle->autorelease();
    return obstacle;
}

const std::string& NavMeshObstacle::getNavMeshObstacleComponentName()
{
    static const std::string name = "___NavMeshObstacleComponent___";
    return name;
}

NavMeshObstacle::NavMeshObstacle() = default;

NavMeshObstacle::~NavMeshObstacle() = default;

bool NavMeshObstacle::initWith(float radius, float height)
{
    _radius = radius;
    _height = height;
    setName(getNavMeshObstacleComponentName());
    return true;
}

void NavMeshObstacle::onEnter()
{
    // Registered is having a tile cache: a re-add the tile cache refused (its request queue was
    // full) leaves no obstacle id but the registration, which exit must still undo.
    if (_tileCache || _obstacleId != kNoObstacle)
        return;
    Component::onEnter();
    if (NavMesh* mesh = _owner ? NavMesh::ofScene(_owner->getScene()) : nullptr)
        mesh->addNavMeshObstacle(this);
}

void NavMeshObstacle::onExit()
{
    if (!_tileCache && _obstacleId == kNoObstacle)
        return;
    Component::onExit();
    if (NavMesh* mesh = _owner ? NavMesh::ofScene(_owner->getScene()) : nullptr)
        mesh->removeNavMeshObstacle(this);
}

void NavMeshObstacle::addTo(dtTileCache* tileCache)
{
    // Stored before the early return and before the add can fail, because the pointer alone marks
    // the component as registered.
    _tileCache = tileCache;
    if (!tileCache || !_owner)
        return;
    const Vec3 position = nodeWorldTranslation(_owner);
    const float pos[3] = {position.x, position.y, position.z};
    dtObstacleRef ref = 0;
    _obstacleId = dtStatusSucceed(tileCache->addObstacle(pos, _radius, _height, &ref)) ? ref : kNoObstacle;
}

void NavMeshObstacle::removeFrom(dtTileCache* tileCache)
{
    if (tileCache && _obstacleId != kNoObstacle)
        tileCache->removeObstacle(_obstacleId);
    // Runs also when there was no obstacle to remove, so a registration whose add was refused ends
    // too.
    detach();
}

void NavMeshObstacle::detach()
{
    _tileCache = nullptr;
    _obstacleId = kNoObstacle;
}

const dtTileCacheObstacle* NavMeshObstacle::obstacle() const
{
    if (!_tileCache || _obstacleId == kNoObstacle)
        return nullptr;
    return _tileCache->getObstacleByRef(_obstacleId);
}

void NavMeshObstacle::preUpdate(float /*dt*/)
{
    if (_syncFlag & NODE_TO_OBSTACLE)
        syncToObstacle();
}

void NavMeshObstacle::postUpdate(float /*dt*/)
{
    if (_syncFlag & OBSTACLE_TO_NODE)
        syncToNode();
}

void NavMeshObstacle::syncToObstacle()
{
    const dtTileCacheObstacle* ob = obstacle();
    if (!ob || !_owner)
        return;
    const Vec3 position = nodeWorldTranslation(_owner);
    // The tile cache stores the position and size it was given unchanged, so exact float
    // comparison finds a node at rest equal and queues nothing.
    const float* at = ob->cylinder.pos;
    // Any coordinate that changed moves the obstacle, as does a new size.
    const bool moved = position.x != at[0] || position.y != at[1] || position.z != at[2];
    if (!moved && ob->cylinder.radius == _radius && ob->cylinder.height == _height)
        return;
    // The tile cache offers no call to move an obstacle, so the old one is removed and a new one
    // added. Both are requests that its next update carries out, and the new reference replaces
    // the old.
    _tileCache->removeObstacle(_obstacleId);
    const float pos[3] = {position.x, position.y, position.z};
    dtObstacleRef ref = 0;
    _obstacleId = dtStatusSucceed(_tileCache->addObstacle(pos, _radius, _height, &ref)) ? ref : kNoObstacle;
}

void NavMeshObstacle::syncToNode()
{
    const dtTileCacheObstacle* ob = obstacle();
    if (!ob || !_owner)
        return;
    Vec3 position(ob->cylinder.pos[0], ob->cylinder.pos[1], ob->cylinder.pos[2]);
    // The obstacle's position is in world space and the node's is relative to its parent. With an
    // unrotated, unscaled parent at x = 10, an obstacle at x = 12 puts the node at x = 2.
    if (const Node* parent = _owner->getParent())
        parent->getWorldToNodeTransform().transformPoint(&position);
    _owner->setPosition3D(position);
    // Taking the size back as well keeps the next syncToObstacle from seeing a difference and
    // adding the obstacle again.
    _radius = ob->cylinder.radius;
    _height = ob->cylinder.height;
}

} // namespace engine
