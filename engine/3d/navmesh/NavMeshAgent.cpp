// engine::NavMeshAgent: joining and leaving the crowd with its owner's scene, its parameters and
// move commands, off-mesh links, and the frame's sync between the node and the crowd agent.
//
// Sections: [Scene membership] [Parameters and commands] [Frame]
#include "3d/navmesh/NavMeshAgent.h"

#include <cmath>
#include <new>

#include <DetourCommon.h>
#include <DetourNavMesh.h>

#include "3d/navmesh/NavMesh.h"
#include "foundation/base/Log.h"
#include "foundation/math/Mat4.h"
#include "foundation/math/Quaternion.h"
#include "scene/Node.h"
#include "scene/Scene.h"

namespace engine {

namespace {

// Detour indexes fixed arrays with these: a type past them falls back to the first entry.
unsigned char avoidanceTypeForDetour(unsigned char type)
{
    return type < DT_CROWD_MAX_OBSTAVOIDANCE_PARAMS ? type : 0;
}

unsigned char filterTypeForDetour(unsigned char type)
{
    return type < DT_CROWD_MAX_QUERY_FILTER_TYPE ? type : 0;
}

// Shared by addTo(), which fills a fresh struct, and syncToAgent(), which overwrites a live
// agent's. The two index types are bounded here and not in the setters, so _param keeps what the
// caller asked for.
void toDetour(const NavMeshAgentParam& param, dtCrowdAgentParams* out)
{
    out->radius = param.radius;
    out->height = param.height;
    out->maxAcceleration = param.maxAcceleration;
    out->maxSpeed = param.maxSpeed;
    out->collisionQueryRange = param.collisionQueryRange;
    out->pathOptimizationRange = param.pathOptimizationRange;
    out->separationWeight = param.separationWeight;
    out->updateFlags = param.updateFlags;
    out->obstacleAvoidanceType = avoidanceTypeForDetour(param.obstacleAvoidanceType);
    out->queryFilterType = filterTypeForDetour(param.queryFilterType);
    out->userData = nullptr;
}

} // namespace

// Gives back an autoreleased agent, or null when the allocation fails. It belongs to no crowd yet:
// param only reaches Detour in addTo().
NavMeshAgent* NavMeshAgent::create(const NavMeshAgentParam& param)
{
    NavMeshAgent* agent = new (std::nothrow) NavMeshAgent();
    if (!agent)
        return nullptr;
    agent->_param = param;
    agent->_name = getNavMeshAgentComponentName();
    agent->autorelease();
    return agent;
}

const std::string& NavMeshAgent::getNavMeshAgentComponentName()
{
    static const std::string name = "___NavMeshAgentComponent___";
    return name;
}

NavMeshAgent::NavMeshAgent() = default;

NavMeshAgent::~NavMeshAgent() = default;

// ---- [Scene membership] --------------------------------------------------------------------------

void NavMeshAgent::onEnter()
{
    // An _agentId of -1 means "not in a crowd". An agent that already has a slot skips the whole
    // entry, so it is never added twice.
    if (_agentId != -1)
        return;
    Component::onEnter();
    if (NavMesh* mesh = _owner ? NavMesh::ofScene(_owner->getScene()) : nullptr)
        mesh->addNavMeshAgent(this);
}

void NavMeshAgent::onExit()
{
    if (_agentId == -1)
        return;
    Component::onExit();
    if (NavMesh* mesh = _owner ? NavMesh::ofScene(_owner->getScene()) : nullptr)
        mesh->removeNavMeshAgent(this);
}

void NavMeshAgent::addTo(dtCrowd* crowd)
{
    // The crowd is remembered even when there is no owner to place. _agentId then stays negative
    // and crowdAgent() answers null.
    _crowd = crowd;
    if (!crowd || !_owner)
        return;
    dtCrowdAgentParams params{};
    toDetour(_param, &params);
    // The crowd works in world space, so the node's world translation goes in, not its local
    // position.
    const Vec3 position = nodeWorldTranslation(_owner);
    const float pos[3] = {position.x, position.y, position.z};
    _agentId = crowd->addAgent(pos, &params);
}

void NavMeshAgent::removeFrom(dtCrowd* crowd)
{
    if (crowd && _agentId >= 0)
        crowd->removeAgent(_agentId);
    detach();
}

// Forgets the crowd without calling it. _param, _destination and _needMove are kept, so a move not
// yet handed over waits until preUpdate() finds a crowd and a query again.
void NavMeshAgent::detach()
{
    _crowd = nullptr;
    _navMeshQuery = nullptr;
    _agentId = -1;
    _offMeshLinkAhead = 0;
    _offMeshLink = 0;
}

// The read-only way to the crowd's record of this agent. Null covers no crowd, an index outside
// the crowd's slots and a slot that is not active, so callers need a single test.
const dtCrowdAgent* NavMeshAgent::crowdAgent() const
{
    if (!_crowd || _agentId < 0 || _agentId >= _crowd->getAgentCount())
        return nullptr;
    const dtCrowdAgent* agent = _crowd->getAgent(_agentId);
    return agent && agent->active ? agent : nullptr;
}

// ---- [Parameters and commands] -------------------------------------------------------------------

void NavMeshAgent::setRadius(float radius)
{
    _param.radius = radius;
    // Setters only mark the agent as changed. syncToAgent() copies the whole of _param in one go,
    // and preUpdate() calls that only when NODE_TO_AGENT is set in _syncFlag.
    _needUpdateAgent = true;
}

void NavMeshAgent::setHeight(float height)
{
    _param.height = height;
    _needUpdateAgent = true;
}

void NavMeshAgent::setMaxAcceleration(float maxAcceleration)
{
    _param.maxAcceleration = maxAcceleration;
    _needUpdateAgent = true;
}

void NavMeshAgent::setMaxSpeed(float maxSpeed)
{
    _param.maxSpeed = maxSpeed;
    _needUpdateAgent = true;
}

void NavMeshAgent::setSeparationWeight(float weight)
{
    _param.separationWeight = weight;
    _needUpdateAgent = true;
}

void NavMeshAgent::setObstacleAvoidanceType(unsigned char type)
{
    _param.obstacleAvoidanceType = type;
    _needUpdateAgent = true;
}

// Only records the request; preUpdate() hands it to the crowd. A second call before then replaces
// both the destination and the callback of the first.
void NavMeshAgent::move(const Vec3& destination, const MoveCallback& callback)
{
    _destination = destination;
    _moveCallback = callback;
    _needMove = true;
    _needUpdateAgent = true;
}

// STATE_INVALID also stops the move timer and the move callback in preUpdate(). The crowd learns
// of it through syncToAgent().
void NavMeshAgent::pause()
{
    if (_state == STATE_INVALID)
        return;
    _state = STATE_INVALID;
    _needUpdateAgent = true;
}

void NavMeshAgent::resume()
{
    if (_state != STATE_INVALID)
        return;
    _state = STATE_WALKING;
    _needUpdateAgent = true;
}

// The same as pause(): no target or destination is cleared here.
void NavMeshAgent::stop()
{
    pause();
}

Vec3 NavMeshAgent::getVelocity() const
{
    const dtCrowdAgent* agent = crowdAgent();
    return agent ? Vec3(agent->vel[0], agent->vel[1], agent->vel[2]) : Vec3();
}

void NavMeshAgent::completeOffMeshLink()
{
    if (!_crowd || _state != STATE_OFFMESH)
        return;
    _state = STATE_WALKING;
    _needUpdateAgent = true;
}

void NavMeshAgent::setAutoTraverseOffMeshLink(bool enabled)
{
    if (!_crowd || _state != STATE_OFFMESH || enabled)
        return;
    // Static, so the message appears once per run for all agents together, not once per agent.
    static bool logged = false;
    if (!logged)
        log("NavMeshAgent: agents cannot be held on an off-mesh link; the crowd carries them across");
    logged = true;
}

// Takes the crowd's world positions into the space that the owner's setPosition3D() expects.
// Without a parent the two spaces are the same, hence the identity.
Mat4 NavMeshAgent::parentWorldToNode() const
{
    const Node* parent = _owner ? _owner->getParent() : nullptr;
    return parent ? parent->getWorldToNodeTransform() : Mat4::IDENTITY;
}

OffMeshLinkData NavMeshAgent::getCurrentOffMeshLinkData() const
{
    OffMeshLinkData data;
    if (!_crowd || _state != STATE_OFFMESH || !_offMeshLink)
        return data;
    const dtNavMeshQuery* query = _crowd->getNavMeshQuery();
    const dtNavMesh* mesh = query ? query->getAttachedNavMesh() : nullptr;
    // A polygon reference that no longer names an off-mesh connection gives null here, and the
    // caller then gets the default data.
    const dtOffMeshConnection* con = mesh ? mesh->getOffMeshConnectionByRef(_offMeshLink) : nullptr;
    if (!con)
        return data;
    Vec3 start(con->pos[0], con->pos[1], con->pos[2]);
    Vec3 end(con->pos[3], con->pos[4], con->pos[5]);
    // A two-way link taken from its far end runs the other way.
    if (const dtCrowdAgent* agent = crowdAgent()) {
        const Vec3 at(agent->npos[0], agent->npos[1], agent->npos[2]);
        if (at.distanceSquared(end) < at.distanceSquared(start) && (con->flags & DT_OFFMESH_CON_BIDIR))
            std::swap(start, end);
    }
    const Mat4 toParent = parentWorldToNode();
    toParent.transformPoint(start, &data.startPosition);
    toParent.transformPoint(end, &data.endPosition);
    return data;
}

// ---- [Frame] -------------------------------------------------------------------------------------

void NavMeshAgent::noteOffMeshLinkAhead()
{
    // Detour keeps the link an agent is crossing to itself; the link is the last corner the
    // agent steered to before it started crossing.
    const dtCrowdAgent* agent = crowdAgent();
    // While the agent is crossing, the link noted earlier must survive, because postUpdate()
    // copies it into _offMeshLink.
    if (!agent || agent->state == DT_CROWDAGENT_STATE_OFFMESH)
        return;
    // Cleared first, so that a path which no longer leads to a link drops the old one. With no
    // corners, last is -1 and the link stays 0.
    _offMeshLinkAhead = 0;
    const int last = agent->ncorners - 1;
    if (last >= 0 && (agent->cornerFlags[last] & DT_STRAIGHTPATH_OFFMESH_CONNECTION))
        _offMeshLinkAhead = agent->cornerPolys[last];
}

void NavMeshAgent::preUpdate(float dt)
{
    if (_state != STATE_INVALID)
        _totalTimeAfterMove += dt;
    if (_moveCallback && _state != STATE_INVALID)
        _moveCallback(this, _totalTimeAfterMove);
    if (_syncFlag & NODE_TO_AGENT)
        syncToAgent();
    // A move asked for while the agent is on a link stays pending, with _needMove still set, until
    // the crossing is over.
    if (_needMove && _crowd && _navMeshQuery && _state != STATE_OFFMESH) {
        _state = STATE_WALKING;
        _totalTimeAfterMove = 0.0f;
        dtPolyRef ref = 0;
        float nearest[3] = {};
        const float target[3] = {_destination.x, _destination.y, _destination.z};
        const dtQueryFilter* filter = _crowd->getFilter(0);
        // Snaps the destination to the closest polygon within the crowd's query extents. If there
        // is none, ref stays 0 and requestMoveTarget() refuses it; the request is not repeated,
        // since _needMove is cleared either way.
        _navMeshQuery->findNearestPoly(target, _crowd->getQueryExtents(), filter, &ref, nearest);
        if (_agentId >= 0)
            _crowd->requestMoveTarget(_agentId, ref, nearest);
        _needMove = false;
    }
    noteOffMeshLinkAhead();
}

void NavMeshAgent::postUpdate(float /*dt*/)
{
    if (const dtCrowdAgent* agent = crowdAgent()) {
        if (agent->state == DT_CROWDAGENT_STATE_OFFMESH) {
            // Taken once, at the first frame seen on the link, and kept for the rest of the
            // crossing. Clearing it on any other state lets the next crossing take its own link.
            if (!_offMeshLink)
                _offMeshLink = _offMeshLinkAhead;
        } else {
            _offMeshLink = 0;
        }
    }
    if (_syncFlag & AGENT_TO_NODE)
        syncToNode();
    noteOffMeshLinkAhead();
}

void NavMeshAgent::syncToAgent()
{
    if (!_crowd || !_owner || _agentId < 0 || _agentId >= _crowd->getAgentCount())
        return;
    dtCrowdAgent* agent = _crowd->getEditableAgent(_agentId);
    if (!agent || !agent->active)
        return;
    const Vec3 position = nodeWorldTranslation(_owner);
    // The node's position is written on every call, so moving the node moves the agent. Parameters
    // and state follow only when something changed.
    agent->npos[0] = position.x;
    agent->npos[1] = position.y;
    agent->npos[2] = position.z;
    if (_needUpdateAgent) {
        toDetour(_param, &agent->params);
        // Copied without conversion, here and back in syncToNode(), so the STATE_ values must keep
        // the numbering of Detour's agent states.
        agent->state = _state;
        _needUpdateAgent = false;
    }
}

void NavMeshAgent::syncToNode()
{
    const dtCrowdAgent* agent = crowdAgent();
    if (!agent || !_owner)
        return;
    const Mat4 toParent = parentWorldToNode();
    Vec3 position;
    toParent.transformPoint(Vec3(agent->npos[0], agent->npos[1], agent->npos[2]), &position);
    _owner->setPosition3D(position);
    // In this code _state comes to hold STATE_OFFMESH only through this copy, and the off-mesh
    // link methods depend on it.
    _state = agent->state;

    const float* vel = agent->vel;
    // Slow agents keep their rotation, as the heading of a tiny velocity jitters. Each component
    // is tested by itself: (0.25, 0, 0.25) does not turn the node although its length is about
    // 0.35, while (0.4, 0, 0) does.
    if (!_autoOrientation ||
        (std::fabs(vel[0]) <= 0.3f && std::fabs(vel[1]) <= 0.3f && std::fabs(vel[2]) <= 0.3f))
        return;
    // The new rotation turns _refAxes onto the velocity's direction in the parent's space,
    // replacing the old rotation. With a reference of (0, 0, 1) and a direction of (1, 0, 0), the
    // dot product is 0 and the cross product (0, 1, 0): a quarter turn about y.
    Vec3 axes = _refAxes;
    axes.normalize();
    Vec3 direction;
    toParent.transformVector(Vec3(vel[0], vel[1], vel[2]), &direction);
    direction.normalize();
    // Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN.
    const float cosine = std::fmax(-1.0f, std::fmin(1.0f, Vec3::dot(axes, direction)));
    const float angle = std::acos(cosine);
    Vec3 axis;
    Vec3::cross(axes, direction, &axis);
    // Facing exactly along or against the reference leaves no axis from the cross product.
    if (axis.lengthSquared() < 1e-12f) {
        if (cosine > 0.0f) {
            _owner->setRotationQuat(Quaternion());
            return;
        }
        // For a half turn any axis perpendicular to the reference will do. The helper is y, or x
        // when the reference lies so close to y that their cross product would nearly vanish.
        Vec3::cross(axes, std::fabs(axes.y) < 0.9f ? Vec3(0.0f, 1.0f, 0.0f) : Vec3(1.0f, 0.0f, 0.0f), &axis);
    }
    axis.normalize();
    _owner->setRotationQuat(Quaternion(axis, angle));
}

} // namespace engine
