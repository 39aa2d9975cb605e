// engine::NavMeshAgent: joining and leaving the crowd with its owner's scene, its parameters and
// move commands, off-mesh links, and the frame's sync between the node and the crowd agent.
//
// Sections: [Scene membership] [Parameters and commands] [Frame]
#include "navmesh/NavMeshAgent.h"

#include <cmath>
#include <new>

#include <DetourCommon.h>
#include <DetourNavMesh.h>

#include "foundation/math/Mat4.h"
#include "foundation/math/Quaternion.h"
#include "navmesh/NavMesh.h"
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

// The crowd keeps each agent's crossing of an off-mesh link (its end points, and whether the crowd
// moves the agent along it) in a table it does not expose. An explicit instantiation may name a
// private member, so the one below hands the table's member pointer to crowdAnimationsMember();
// nothing else of the crowd is reached this way.
using CrowdAnimations = dtCrowdAgentAnimation* dtCrowd::*;
CrowdAnimations crowdAnimationsMember();
template <CrowdAnimations Member> struct CrowdAnimationsAccess {
    friend CrowdAnimations crowdAnimationsMember() { return Member; }
};
template struct CrowdAnimationsAccess<&dtCrowd::m_agentAnims>;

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

// ---- [Scene membership] -------------------------------------------------------------------------

void NavMeshAgent::onEnter()
{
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
    _crowd = crowd;
    if (!crowd || !_owner)
        return;
    dtCrowdAgentParams params{};
    toDetour(_param, &params);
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

void NavMeshAgent::detach()
{
    _crowd = nullptr;
    _navMeshQuery = nullptr;
    _agentId = -1;
}

const dtCrowdAgent* NavMeshAgent::crowdAgent() const
{
    if (!_crowd || _agentId < 0 || _agentId >= _crowd->getAgentCount())
        return nullptr;
    const dtCrowdAgent* agent = _crowd->getAgent(_agentId);
    return agent && agent->active ? agent : nullptr;
}

dtCrowdAgentAnimation* NavMeshAgent::linkAnimation() const
{
    // The table has one record per crowd slot, as the crowd's agents do.
    return crowdAgent() ? &(_crowd->*crowdAnimationsMember())[_agentId] : nullptr;
}

// ---- [Parameters and commands] ------------------------------------------------------------------

void NavMeshAgent::setRadius(float radius)
{
    _param.radius = radius;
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

void NavMeshAgent::move(const Vec3& destination, const MoveCallback& callback)
{
    _destination = destination;
    _moveCallback = callback;
    _needMove = true;
    _needUpdateAgent = true;
}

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
    if (!_crowd || _state != STATE_OFFMESH)
        return;
    // The crowd moves an agent along its link only while the record is active; an inactive one
    // keeps the agent on the link, in the link's state, until it is set walking.
    if (dtCrowdAgentAnimation* animation = linkAnimation())
        animation->active = enabled;
}

Mat4 NavMeshAgent::parentWorldToNode() const
{
    const Node* parent = _owner ? _owner->getParent() : nullptr;
    return parent ? parent->getWorldToNodeTransform() : Mat4::IDENTITY;
}

OffMeshLinkData NavMeshAgent::getCurrentOffMeshLinkData() const
{
    OffMeshLinkData data;
    const dtCrowdAgentAnimation* animation = _state == STATE_OFFMESH ? linkAnimation() : nullptr;
    if (!animation)
        return data;
    // The crowd's record runs from the end the agent entered by.
    const Mat4 toParent = parentWorldToNode();
    toParent.transformPoint(Vec3(animation->startPos[0], animation->startPos[1], animation->startPos[2]),
                            &data.startPosition);
    toParent.transformPoint(Vec3(animation->endPos[0], animation->endPos[1], animation->endPos[2]),
                            &data.endPosition);
    return data;
}

// ---- [Frame] ------------------------------------------------------------------------------------

void NavMeshAgent::preUpdate(float dt)
{
    if (_state != STATE_INVALID)
        _totalTimeAfterMove += dt;
    if (_moveCallback && _state != STATE_INVALID)
        _moveCallback(this, _totalTimeAfterMove);
    if (_syncFlag & NODE_TO_AGENT)
        syncToAgent();
    if (_needMove && _crowd && _navMeshQuery && _state != STATE_OFFMESH) {
        _state = STATE_WALKING;
        _totalTimeAfterMove = 0.0f;
        dtPolyRef ref = 0;
        float nearest[3] = {};
        const float target[3] = {_destination.x, _destination.y, _destination.z};
        const dtQueryFilter* filter = _crowd->getFilter(0);
        _navMeshQuery->findNearestPoly(target, _crowd->getQueryExtents(), filter, &ref, nearest);
        if (_agentId >= 0)
            _crowd->requestMoveTarget(_agentId, ref, nearest);
        _needMove = false;
    }
}

void NavMeshAgent::postUpdate(float /*dt*/)
{
    if (_syncFlag & AGENT_TO_NODE)
        syncToNode();
}

void NavMeshAgent::syncToAgent()
{
    if (!_crowd || !_owner || _agentId < 0 || _agentId >= _crowd->getAgentCount())
        return;
    dtCrowdAgent* agent = _crowd->getEditableAgent(_agentId);
    if (!agent || !agent->active)
        return;
    const Vec3 position = nodeWorldTranslation(_owner);
    agent->npos[0] = position.x;
    agent->npos[1] = position.y;
    agent->npos[2] = position.z;
    if (_needUpdateAgent) {
        toDetour(_param, &agent->params);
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
    _state = agent->state;

    const float* vel = agent->vel;
    if (!_autoOrientation ||
        (std::fabs(vel[0]) <= 0.3f && std::fabs(vel[1]) <= 0.3f && std::fabs(vel[2]) <= 0.3f))
        return;
    Vec3 axes = _refAxes;
    axes.normalize();
    Vec3 direction;
    toParent.transformVector(Vec3(vel[0], vel[1], vel[2]), &direction);
    direction.normalize();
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
        Vec3::cross(axes, std::fabs(axes.y) < 0.9f ? Vec3(0.0f, 1.0f, 0.0f) : Vec3(1.0f, 0.0f, 0.0f), &axis);
    }
    axis.normalize();
    _owner->setRotationQuat(Quaternion(axis, angle));
}

} // namespace engine
