// NavMeshAgent: the component that walks its owner over the scene's navigation mesh. While the
// owner is in a scene holding a mesh it owns one agent of the mesh's crowd: each frame the node's
// world position goes to the crowd agent, the crowd steers, and the agent's position (and, when
// asked, a heading along its velocity) comes back to the node.
#pragma once

#include <functional>

#include <DetourCrowd.h>
#include <DetourNavMeshQuery.h>

#include "foundation/math/Mat4.h"
#include "foundation/math/Vec3.h"
#include "scene/Component.h"

namespace engine {

struct NavMeshAgentParam {
    float radius = 0.6f;
    float height = 2.0f;
    float maxAcceleration = 8.0f;
    float maxSpeed = 3.5f;
    float collisionQueryRange = 12.0f * 0.6f;
    float pathOptimizationRange = 30.0f * 0.6f;
    float separationWeight = 2.0f;
    unsigned char updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                                DT_CROWD_OBSTACLE_AVOIDANCE;
    unsigned char obstacleAvoidanceType = 3;
    unsigned char queryFilterType = 0;
};

struct OffMeshLinkData {
    Vec3 startPosition;
    Vec3 endPosition;
};

class NavMeshAgent : public Component {
public:
    enum NavMeshAgentSyncFlag { NONE = 0, NODE_TO_AGENT = 1, AGENT_TO_NODE = 2, NODE_AND_NODE = 3 };
    enum State : unsigned char { STATE_INVALID = 0, STATE_WALKING = 1, STATE_OFFMESH = 2 };

    using MoveCallback = std::function<void(NavMeshAgent* agent, float totalTimeAfterMove)>;

    static NavMeshAgent* create(const NavMeshAgentParam& param);
    static const std::string& getNavMeshAgentComponentName();

    NavMeshAgent();
    ~NavMeshAgent() override;

    void onEnter() override;
    void onExit() override;

    void setRadius(float radius);
    float getRadius() const { return _param.radius; }
    void setHeight(float height);
    float getHeight() const { return _param.height; }
    void setMaxAcceleration(float maxAcceleration);
    float getMaxAcceleration() const { return _param.maxAcceleration; }
    void setMaxSpeed(float maxSpeed);
    float getMaxSpeed() const { return _param.maxSpeed; }
    void setSeparationWeight(float weight);
    float getSeparationWeight() const { return _param.separationWeight; }
    void setObstacleAvoidanceType(unsigned char type);
    unsigned char getObstacleAvoidanceType() const { return _param.obstacleAvoidanceType; }
    const NavMeshAgentParam& getParam() const { return _param; }

    void setSyncFlag(unsigned int flag) { _syncFlag = flag; }
    unsigned int getSyncFlag() const { return _syncFlag; }
    void setOrientationRefAxes(const Vec3& axes) { _refAxes = axes; }
    void setAutoOrientation(bool enabled) { _autoOrientation = enabled; }

    void move(const Vec3& destination, const MoveCallback& callback = nullptr);
    void pause();
    void resume();
    void stop();

    Vec3 getVelocity() const;
    Vec3 getCurrentVelocity() const { return getVelocity(); }
    bool isOnOffMeshLink() const { return _state == STATE_OFFMESH; }
    void completeOffMeshLink();
    // While on a link: false holds the agent where it is on the link (until
    // completeOffMeshLink, or true, which lets the crowd carry it on).
    void setAutoTraverseOffMeshLink(bool enabled);
    OffMeshLinkData getCurrentOffMeshLinkData() const;

    unsigned char getState() const { return _state; }
    int getAgentId() const { return _agentId; }
    const Vec3& getDestination() const { return _destination; }

    void syncToAgent();
    void syncToNode();

    // Called by the navigation mesh.
    void addTo(dtCrowd* crowd);
    void removeFrom(dtCrowd* crowd);
    void setNavMeshQuery(dtNavMeshQuery* query) { _navMeshQuery = query; }
    void preUpdate(float dt);
    void postUpdate(float dt);
    // Forgets the crowd and query of a mesh that goes away with this agent still registered.
    void detach();

private:
    // The crowd agent, when this agent is in a crowd that still has it.
    const dtCrowdAgent* crowdAgent() const;
    // The crowd's record of this agent's crossing of an off-mesh link, when it has an agent.
    dtCrowdAgentAnimation* linkAnimation() const;
    Mat4 parentWorldToNode() const;

    MoveCallback _moveCallback;
    NavMeshAgentParam _param;
    unsigned int _syncFlag = NODE_AND_NODE;
    Vec3 _destination;
    Vec3 _refAxes{0.0f, 0.0f, 1.0f};
    unsigned char _state = STATE_WALKING;
    bool _autoOrientation = true;
    int _agentId = -1;
    bool _needUpdateAgent = true;
    bool _needMove = false;
    float _totalTimeAfterMove = 0.0f;
    dtCrowd* _crowd = nullptr;
    dtNavMeshQuery* _navMeshQuery = nullptr;
};

} // namespace engine
