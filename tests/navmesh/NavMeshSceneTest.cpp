// Agents and obstacles in a running scene over the fixture floor (a gap at x 9..11 with a
// two-way link over it at z 5, pillars at x 3 and 6): agents reach their targets, go round an
// obstacle added while they walk, cross the link, pause and resume; the crowd holds 128; the
// components let go of Detour when the mesh goes first; the debug view draws.
//
// Sections: [agents] [obstacles and the mesh going first] [the debug view]
#include <gtest/gtest.h>

#include <DetourCrowd.h>

#include <cmath>
#include <functional>
#include <vector>

#include "GLReadBack.h"
#include "GLTestFixture.h"
#include "TestSupport.h"
#include "director/Director.h"
#include "foundation/base/AutoreleasePool.h"
#include "foundation/events/EventDispatcher.h"
#include "foundation/events/EventListenerCustom.h"
#include "navmesh/NavMesh.h"
#include "navmesh/NavMeshAgent.h"
#include "navmesh/NavMeshObstacle.h"
#include "renderer/Renderer.h"
#include "scene/Camera.h"
#include "scene/Scene.h"

namespace {

using engine::NavMesh;
using engine::NavMeshAgent;
using engine::NavMeshAgentParam;
using engine::NavMeshObstacle;
using engine::Node;
using engine::Vec3;

constexpr float kDt = 0.05f;

float flatDistance(const Vec3& a, const Vec3& b)
{
    return std::hypot(a.x - b.x, a.z - b.z);
}

// A link end as the crowd crosses it: the given point, raised onto the mesh's surface (which the
// voxels put up to a cell height, 0.2, above the floor).
::testing::AssertionResult atLinkEnd(const Vec3& actual, const Vec3& given)
{
    if (flatDistance(actual, given) < 1e-4f && actual.y >= given.y && actual.y <= given.y + 0.25f)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not the link end (" << given.x
           << ", " << given.y << ", " << given.z << ") on the surface";
}

class NavMeshSceneTest : public test::GLTestFixture {
protected:
    void SetUp() override
    {
        test::GLTestFixture::SetUp();
        _scene = engine::Scene::create();
        _scene->retain();
        _mesh =
            NavMesh::create(test::fixture("navmesh", "floor.bin"), test::fixture("navmesh", "floor.geom"));
        ASSERT_NE(_mesh, nullptr);
        _scene->setNavMesh(_mesh);
        director()->pushScene(_scene);
        test::stepFrames(1, kDt);
    }

    void TearDown() override
    {
        director()->popScene();
        test::stepFrames(1, kDt);
        _scene->release();
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
        test::GLTestFixture::TearDown();
    }

    // A node at `at` in the scene, walking with a fresh agent.
    NavMeshAgent* addAgent(const Vec3& at, Node** node = nullptr, const NavMeshAgentParam& param = {})
    {
        Node* owner = Node::create();
        owner->setPosition3D(at);
        NavMeshAgent* agent = NavMeshAgent::create(param);
        owner->addComponent(agent);
        _scene->addChild(owner);
        if (node)
            *node = owner;
        return agent;
    }

    NavMeshObstacle* addObstacle(const Vec3& at, float radius, Node** node = nullptr)
    {
        Node* owner = Node::create();
        owner->setPosition3D(at);
        NavMeshObstacle* obstacle = NavMeshObstacle::create(radius, 2.0f);
        owner->addComponent(obstacle);
        _scene->addChild(owner);
        if (node)
            *node = owner;
        return obstacle;
    }

    // Steps frames until `done` holds or `frames` have run; true when it held.
    bool stepUntil(const std::function<bool()>& done, int frames, const std::function<void()>& each = nullptr)
    {
        for (int i = 0; i < frames; ++i) {
            test::stepFrames(1, kDt);
            if (each)
                each();
            if (done())
                return true;
        }
        return false;
    }

    const dtCrowdAgent* crowdAgent(const NavMeshAgent* agent) const
    {
        return agent->getAgentId() < 0 ? nullptr : _mesh->getCrowd()->getAgent(agent->getAgentId());
    }

    engine::Scene* _scene = nullptr;
    NavMesh* _mesh = nullptr;
};

// ---- [agents] -----------------------------------------------------------------------------------

TEST_F(NavMeshSceneTest, AgentsReachTheirTargets)
{
    Node* a = nullptr;
    Node* b = nullptr;
    NavMeshAgent* first = addAgent(Vec3(1, 0, 5), &a);
    NavMeshAgent* second = addAgent(Vec3(7.5f, 0, 1.5f), &b);
    ASSERT_GE(first->getAgentId(), 0);
    ASSERT_GE(second->getAgentId(), 0);
    const Vec3 targetA(7.5f, 0, 8.5f), targetB(1.5f, 0, 1.5f);
    int calls = 0;
    first->move(targetA, [&calls](NavMeshAgent*, float) { ++calls; });
    second->move(targetB);
    EXPECT_TRUE(stepUntil(
        [&] {
            return flatDistance(a->getPosition3D(), targetA) < 0.3f &&
                   flatDistance(b->getPosition3D(), targetB) < 0.3f;
        },
        400));
    EXPECT_GT(calls, 10) << "the move callback runs every frame";
    EXPECT_NEAR(a->getPosition3D().y, 0.0f, 0.3f) << "on the floor";
}

TEST_F(NavMeshSceneTest, AgentsGoRoundAnObstacleAddedWhileTheyWalk)
{
    Node* walker = nullptr;
    NavMeshAgent* agent = addAgent(Vec3(0.8f, 0, 5), &walker);
    const Vec3 target(8.2f, 0, 5);
    agent->move(target);
    test::stepFrames(3, kDt);
    const Vec3 block(4.5f, 0, 5);
    NavMeshObstacle* obstacle = addObstacle(block, 1.0f);
    ASSERT_NE(obstacle->getObstacleId(), static_cast<dtObstacleRef>(-1));
    float closest = 100.0f;
    EXPECT_TRUE(
        stepUntil([&] { return flatDistance(walker->getPosition3D(), target) < 0.3f; }, 600,
                  [&] { closest = std::fmin(closest, flatDistance(walker->getPosition3D(), block)); }));
    EXPECT_GT(closest, 1.0f) << "the agent never entered the obstacle";
}

TEST_F(NavMeshSceneTest, AgentsCrossTheLinkWithItsEndPoints)
{
    Node* walker = nullptr;
    NavMeshAgent* agent = addAgent(Vec3(2, 0, 5), &walker);
    const Vec3 target(16, 0, 5);
    agent->move(target);
    engine::OffMeshLinkData link;
    bool seenOnLink = false;
    EXPECT_TRUE(stepUntil([&] { return flatDistance(walker->getPosition3D(), target) < 0.3f; }, 800,
                          [&] {
                              if (agent->isOnOffMeshLink() && !seenOnLink) {
                                  seenOnLink = true;
                                  link = agent->getCurrentOffMeshLinkData();
                              }
                          }));
    ASSERT_TRUE(seenOnLink);
    EXPECT_TRUE(atLinkEnd(link.startPosition, Vec3(8, 0, 5)));
    EXPECT_TRUE(atLinkEnd(link.endPosition, Vec3(12, 0, 5)));
    EXPECT_EQ(agent->getCurrentOffMeshLinkData().startPosition, Vec3()) << "off the link: zero";

    // Back over the two-way link, it runs the other way.
    agent->move(Vec3(2, 0, 5));
    seenOnLink = false;
    stepUntil([&] { return seenOnLink; }, 800,
              [&] {
                  if (agent->isOnOffMeshLink() && !seenOnLink) {
                      seenOnLink = true;
                      link = agent->getCurrentOffMeshLinkData();
                  }
              });
    ASSERT_TRUE(seenOnLink);
    EXPECT_TRUE(atLinkEnd(link.startPosition, Vec3(12, 0, 5)));
    EXPECT_TRUE(atLinkEnd(link.endPosition, Vec3(8, 0, 5)));
}

TEST_F(NavMeshSceneTest, AMoveCallbackMayTakeItsNodeOutOfTheScene)
{
    Node* walker = nullptr;
    NavMeshAgent* agent = addAgent(Vec3(1, 0, 5), &walker);
    int calls = 0;
    agent->move(Vec3(8, 0, 5), [&calls](NavMeshAgent* self, float) {
        ++calls;
        self->getOwner()->removeFromParent(); // the scene held the node's last reference
    });
    test::stepFrames(3, kDt);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(std::count(_mesh->getAgents().begin(), _mesh->getAgents().end(), nullptr), 128);
}

TEST_F(NavMeshSceneTest, APausedAgentStandsAndResumes)
{
    Node* walker = nullptr;
    NavMeshAgent* agent = addAgent(Vec3(1, 0, 5), &walker);
    const Vec3 target(8, 0, 5);
    // The move's callback hears the time since the move, which stands while the agent does.
    std::vector<float> times;
    agent->move(target, [&times](NavMeshAgent*, float seconds) { times.push_back(seconds); });
    test::stepFrames(10, kDt);
    ASSERT_GE(times.size(), 2u);
    EXPECT_NEAR(times.back() - times[times.size() - 2], kDt, 1e-5f);
    agent->pause();
    agent->pause();
    test::stepFrames(2, kDt);
    const Vec3 held = walker->getPosition3D();
    const size_t calls = times.size();
    test::stepFrames(20, kDt);
    EXPECT_EQ(walker->getPosition3D(), held);
    EXPECT_EQ(agent->getState(), NavMeshAgent::STATE_INVALID);
    EXPECT_EQ(times.size(), calls) << "no callback while paused";
    agent->resume();
    EXPECT_EQ(agent->getState(), NavMeshAgent::STATE_WALKING);
    EXPECT_TRUE(stepUntil([&] { return flatDistance(walker->getPosition3D(), target) < 0.3f; }, 400));
    ASSERT_GT(times.size(), calls);
    EXPECT_NEAR(times[calls] - times[calls - 1], kDt, 1e-5f) << "the paused frames do not count";
    // Stopping holds it as pausing does.
    agent->stop();
    EXPECT_EQ(agent->getState(), NavMeshAgent::STATE_INVALID);
}

TEST_F(NavMeshSceneTest, TheNodeTurnsAlongItsVelocityAboveTheThreshold)
{
    struct Case {
        const char* name;
        Vec3 velocity;
        Vec3 facing; // where the node's forward (+z) points afterwards
    };
    const Case cases[] = {
        {"slow: keeps its rotation", Vec3(0.2f, 0, 0.25f), Vec3(0, 0, 1)},
        {"along +x", Vec3(0.31f, 0, 0), Vec3(1, 0, 0)},
        {"along the reference axis", Vec3(0, 0, 2), Vec3(0, 0, 1)},
        {"against the reference axis", Vec3(0, 0, -2), Vec3(0, 0, -1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* node = nullptr;
        NavMeshAgent* agent = addAgent(Vec3(2, 0, 5), &node);
        test::stepFrames(1, kDt);
        dtCrowdAgent* ag = _mesh->getCrowd()->getEditableAgent(agent->getAgentId());
        ag->vel[0] = c.velocity.x;
        ag->vel[1] = c.velocity.y;
        ag->vel[2] = c.velocity.z;
        agent->syncToNode();
        Vec3 forward;
        node->getNodeToParentTransform().transformVector(Vec3(0, 0, 1), &forward);
        EXPECT_NEAR(forward.x, c.facing.x, 1e-4f);
        EXPECT_NEAR(forward.y, c.facing.y, 1e-4f);
        EXPECT_NEAR(forward.z, c.facing.z, 1e-4f);
        node->removeFromParent();
    }
}

TEST_F(NavMeshSceneTest, SyncFlagsChooseWhichWayPositionsFlow)
{
    Node* node = nullptr;
    NavMeshAgent* agent = addAgent(Vec3(2, 0, 5), &node);
    test::stepFrames(2, kDt);
    const dtCrowdAgent* ag = crowdAgent(agent);
    ASSERT_NE(ag, nullptr);

    // Agent to node only: a hand-made move of the node does not reach the crowd, and the node
    // goes back to where the crowd has the agent.
    agent->setSyncFlag(NavMeshAgent::AGENT_TO_NODE);
    const Vec3 crowdAt(ag->npos[0], ag->npos[1], ag->npos[2]);
    node->setPosition3D(Vec3(6, 0, 8));
    test::stepFrames(2, kDt);
    EXPECT_NEAR(ag->npos[0], crowdAt.x, 0.05f);
    EXPECT_NEAR(node->getPosition3D().x, crowdAt.x, 0.05f);

    // Node to agent only: the crowd follows the node, the node never follows the crowd.
    agent->setSyncFlag(NavMeshAgent::NODE_TO_AGENT);
    node->setPosition3D(Vec3(6, 0, 8));
    agent->move(Vec3(1, 0, 1));
    test::stepFrames(10, kDt);
    EXPECT_EQ(node->getPosition3D(), Vec3(6, 0, 8));
}

TEST_F(NavMeshSceneTest, AMoveAskedOnTheLinkWaitsForItsEnd)
{
    Node* walker = nullptr;
    NavMeshAgent* agent = addAgent(Vec3(2, 0, 5), &walker);
    agent->move(Vec3(16, 0, 5));
    ASSERT_TRUE(stepUntil([&] { return agent->isOnOffMeshLink(); }, 400));
    const Vec3 back(13, 0, 2);
    agent->move(back);
    test::stepFrames(1, kDt);
    EXPECT_TRUE(agent->isOnOffMeshLink()) << "still crossing";
    EXPECT_TRUE(stepUntil([&] { return flatDistance(walker->getPosition3D(), back) < 0.3f; }, 400))
        << "the move was carried out after the link";
}

TEST_F(NavMeshSceneTest, AnAgentHeldOnTheLinkStaysThereUntilLetGo)
{
    // Let go by completing the link (the agent walks on from the link's end) or by letting the crowd
    // carry it on; a move asked while held waits for either.
    for (const bool complete : {true, false}) {
        SCOPED_TRACE(complete ? "completeOffMeshLink" : "setAutoTraverseOffMeshLink(true)");
        Node* walker = nullptr;
        NavMeshAgent* agent = addAgent(Vec3(2, 0, 5), &walker);
        agent->move(Vec3(16, 0, 5));
        ASSERT_TRUE(stepUntil([&] { return agent->isOnOffMeshLink(); }, 400));
        agent->setAutoTraverseOffMeshLink(false);
        test::stepFrames(1, kDt);
        const Vec3 held = walker->getPosition3D();
        const Vec3 target(16, 0, 2);
        agent->move(target);
        // The crowd would cross the link's four units in under a second (12 frames).
        test::stepFrames(40, kDt);
        EXPECT_TRUE(agent->isOnOffMeshLink()) << "held on the link";
        EXPECT_EQ(walker->getPosition3D(), held);
        const engine::OffMeshLinkData link = agent->getCurrentOffMeshLinkData();
        EXPECT_TRUE(atLinkEnd(link.startPosition, Vec3(8, 0, 5)));
        EXPECT_TRUE(atLinkEnd(link.endPosition, Vec3(12, 0, 5)));
        if (complete)
            agent->completeOffMeshLink();
        else
            agent->setAutoTraverseOffMeshLink(true);
        EXPECT_TRUE(stepUntil([&] { return flatDistance(walker->getPosition3D(), target) < 0.3f; }, 600))
            << "walks on to the move asked while held, now at " << walker->getPosition3D().x << ", "
            << walker->getPosition3D().z;
        EXPECT_GT(walker->getPosition3D().x, 11.0f) << "on the link's far side";
        walker->removeFromParent();
    }
}

TEST_F(NavMeshSceneTest, TheCrowdRefusesThe129thAgent)
{
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < 129; ++i)
        agents.push_back(addAgent(Vec3(1 + (i % 16) * 0.5f, 0, 1 + (i / 16) * 1.0f)));
    for (int i = 0; i < 128; ++i)
        EXPECT_GE(agents[static_cast<size_t>(i)]->getAgentId(), 0) << i;
    EXPECT_EQ(agents[128]->getAgentId(), -1);
    EXPECT_EQ(std::count(_mesh->getAgents().begin(), _mesh->getAgents().end(), agents[128]), 0);
    test::stepFrames(2, kDt);
    EXPECT_EQ(agents[128]->getVelocity(), Vec3());
}

TEST_F(NavMeshSceneTest, NewAgentsAndObstaclesStartFromTheirDefaults)
{
    // A plain agent and obstacle, as scripts construct them: detached, synced both ways, and the
    // obstacle without a size.
    NavMeshAgent* plain = new NavMeshAgent();
    EXPECT_EQ(plain->getAgentId(), -1);
    EXPECT_FLOAT_EQ(plain->getRadius(), 0.6f);
    EXPECT_EQ(plain->getSyncFlag(), static_cast<unsigned int>(NavMeshAgent::NODE_AND_NODE));
    EXPECT_EQ(plain->getState(), NavMeshAgent::STATE_WALKING);
    plain->release();
    NavMeshObstacle* bare = new NavMeshObstacle();
    EXPECT_EQ(bare->getRadius(), 0.0f);
    EXPECT_EQ(bare->getHeight(), 0.0f);
    EXPECT_EQ(bare->getSyncFlag(), static_cast<unsigned int>(NavMeshObstacle::NODE_AND_NODE));
    EXPECT_EQ(bare->getObstacleId(), static_cast<dtObstacleRef>(-1));
    bare->release();

    // The parameters a new agent hands the crowd, and no move until one is asked: it stands.
    Node* node = nullptr;
    NavMeshAgent* agent = addAgent(Vec3(2, 0, 5), &node);
    test::stepFrames(5, kDt);
    const dtCrowdAgent* ag = crowdAgent(agent);
    ASSERT_NE(ag, nullptr);
    const dtCrowdAgentParams& p = ag->params;
    EXPECT_FLOAT_EQ(p.radius, 0.6f);
    EXPECT_FLOAT_EQ(p.height, 2.0f);
    EXPECT_FLOAT_EQ(p.maxAcceleration, 8.0f);
    EXPECT_FLOAT_EQ(p.maxSpeed, 3.5f);
    EXPECT_FLOAT_EQ(p.collisionQueryRange, 12.0f * 0.6f);
    EXPECT_FLOAT_EQ(p.pathOptimizationRange, 18.0f);
    EXPECT_FLOAT_EQ(p.separationWeight, 2.0f);
    EXPECT_EQ(p.updateFlags, DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_OPTIMIZE_VIS |
                                 DT_CROWD_OPTIMIZE_TOPO);
    EXPECT_EQ(p.obstacleAvoidanceType, 3);
    EXPECT_EQ(p.queryFilterType, 0);
    EXPECT_EQ(ag->targetState, DT_CROWDAGENT_TARGET_NONE);
    EXPECT_LT(flatDistance(node->getPosition3D(), Vec3(2, 0, 5)), 1e-3f);
}

TEST_F(NavMeshSceneTest, TypesPastDetoursTablesFallBackToTheFirst)
{
    struct Case {
        unsigned char avoidance, filter;
        unsigned char expectAvoidance, expectFilter;
    };
    const Case cases[] = {{7, 15, 7, 15}, {8, 16, 0, 0}, {255, 200, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.avoidance));
        NavMeshAgentParam param;
        param.obstacleAvoidanceType = c.avoidance;
        param.queryFilterType = c.filter;
        NavMeshAgent* agent = addAgent(Vec3(1, 0, 5), nullptr, param);
        agent->move(Vec3(8, 0, 5));
        test::stepFrames(3, kDt);
        const dtCrowdAgent* ag = crowdAgent(agent);
        ASSERT_NE(ag, nullptr);
        EXPECT_EQ(ag->params.obstacleAvoidanceType, c.expectAvoidance);
        EXPECT_EQ(ag->params.queryFilterType, c.expectFilter);
        agent->setObstacleAvoidanceType(c.avoidance);
        test::stepFrames(1, kDt);
        EXPECT_EQ(crowdAgent(agent)->params.obstacleAvoidanceType, c.expectAvoidance);
        agent->getOwner()->removeFromParent();
    }
}

// ---- [obstacles and the mesh going first] -------------------------------------------------------

TEST_F(NavMeshSceneTest, AnObstacleFollowsAMoveAlongAnyAxisAndANewSize)
{
    Node* node = nullptr;
    NavMeshObstacle* obstacle = addObstacle(Vec3(4.5f, 0, 5), 0.5f, &node);
    test::stepFrames(2, kDt);
    struct Case {
        const char* name;
        Vec3 to;
    };
    const Case cases[] = {
        {"x only", Vec3(5.5f, 0, 5)},
        {"z only", Vec3(5.5f, 0, 6)},
        {"y only", Vec3(5.5f, 0.1f, 6)},
        {"all three", Vec3(4, 0, 4)},
    };
    dtTileCache* cache = _mesh->getTileCache();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        node->setPosition3D(c.to);
        test::stepFrames(2, kDt);
        const dtTileCacheObstacle* ob = cache->getObstacleByRef(obstacle->getObstacleId());
        ASSERT_NE(ob, nullptr);
        EXPECT_EQ(Vec3(ob->cylinder.pos[0], ob->cylinder.pos[1], ob->cylinder.pos[2]), c.to);
        EXPECT_EQ(node->getPosition3D(), c.to);
    }
    obstacle->initWith(0.8f, 1.5f);
    test::stepFrames(1, kDt);
    const dtTileCacheObstacle* ob = cache->getObstacleByRef(obstacle->getObstacleId());
    ASSERT_NE(ob, nullptr);
    EXPECT_FLOAT_EQ(ob->cylinder.radius, 0.8f);
    EXPECT_FLOAT_EQ(ob->cylinder.height, 1.5f);

    // Sync flag 2: the node snaps back to the obstacle.
    obstacle->setSyncFlag(NavMeshObstacle::OBSTACLE_TO_NODE);
    node->setPosition3D(Vec3(1, 0, 1));
    test::stepFrames(1, kDt);
    EXPECT_EQ(node->getPosition3D(), Vec3(4, 0, 4));

    // The node leaves: its obstacle leaves the tile cache.
    const dtObstacleRef id = obstacle->getObstacleId();
    node->removeFromParent();
    test::stepFrames(2, kDt);
    const dtTileCacheObstacle* gone = cache->getObstacleByRef(id);
    EXPECT_TRUE(!gone || gone->state == DT_OBSTACLE_EMPTY);
}

TEST_F(NavMeshSceneTest, ObstaclesTheTileCacheRefusedStillLeaveTheMesh)
{
    // The tile cache takes 64 requests between updates: the rest are registered without an
    // obstacle of their own.
    std::vector<Node*> nodes;
    int refused = 0;
    for (int i = 0; i < 70; ++i) {
        Node* node = nullptr;
        NavMeshObstacle* obstacle =
            addObstacle(Vec3(1 + (i % 10) * 0.7f, 0, 1 + (i / 10) * 1.2f), 0.2f, &node);
        refused += obstacle->getObstacleId() == static_cast<dtObstacleRef>(-1) ? 1 : 0;
        nodes.push_back(node);
    }
    EXPECT_EQ(refused, 6);
    for (Node* node : nodes)
        node->removeFromParent();
    EXPECT_EQ(std::count(_mesh->getObstacles().begin(), _mesh->getObstacles().end(), nullptr), 128);
}

TEST_F(NavMeshSceneTest, ComponentsForgetAMeshThatGoesFirst)
{
    Node* walker = nullptr;
    NavMeshAgent* agent = addAgent(Vec3(1, 0, 5), &walker);
    Node* blocker = nullptr;
    NavMeshObstacle* obstacle = addObstacle(Vec3(4.5f, 0, 5), 0.5f, &blocker);
    agent->move(Vec3(8, 0, 5));
    test::stepFrames(5, kDt);
    agent->retain();
    obstacle->retain();
    _scene->setNavMesh(nullptr); // the last reference: crowd, query and tile cache go
    _mesh = nullptr;
    EXPECT_EQ(agent->getAgentId(), -1);
    EXPECT_EQ(obstacle->getObstacleId(), static_cast<dtObstacleRef>(-1));
    // None of these may reach into the freed Detour objects.
    EXPECT_EQ(agent->getVelocity(), Vec3());
    agent->syncToAgent();
    agent->syncToNode();
    agent->completeOffMeshLink();
    obstacle->syncToObstacle();
    obstacle->syncToNode();
    test::stepFrames(2, kDt);
    walker->removeFromParent();
    blocker->removeFromParent();
    agent->release();
    obstacle->release();
}

// ---- [the debug view] ---------------------------------------------------------------------------

TEST_F(NavMeshSceneTest, TheDebugViewDrawsInTheDebugCamerasPass)
{
    // Looking straight down at the left half of the floor, which the debug view fills.
    engine::Camera* camera =
        engine::Camera::createPerspective(60, test::kGLViewWidth / test::kGLViewHeight, 0.1f, 100);
    camera->setCameraFlag(engine::CameraFlag::USER1);
    camera->setDepth(1);
    camera->setPosition3D(Vec3(4.5f, 12, 5));
    camera->lookAt(Vec3(4.5f, 0, 5), Vec3(0, 0, -1));
    _scene->addChild(camera);
    _scene->setNavMeshDebugCamera(camera);
    director()->setClearColor(engine::Color4F(0, 0, 0, 1));
    // The floor's two-way link, then a one-way one of another radius.
    test::TempDir dir;
    _mesh =
        NavMesh::create(test::fixture("navmesh", "floor.bin"),
                        dir.write("links.geom", "c 8 0 5  12 0 5 0.5 1 0 1\nc 1.5 0 9  4 0 9.5 0.3 0 0 1\n"));
    ASSERT_NE(_mesh, nullptr);
    _scene->setNavMesh(_mesh);

    // The frame's pixel left of the middle, and the batches the renderer counted in it.
    EXPECT_FALSE(_mesh->isDebugDrawEnabled()) << "off until enabled";
    ssize_t batches = 0;
    auto centre = [this, &batches](bool enabled) {
        _mesh->setDebugDrawEnable(enabled);
        test::Pixel pixel{};
        engine::EventDispatcher* dispatcher = director()->getEventDispatcher();
        engine::Renderer* renderer = director()->getRenderer();
        engine::EventListenerCustom* listener = dispatcher->addCustomEventListener(
            engine::Director::EVENT_AFTER_DRAW, [&pixel, &batches, renderer](engine::EventCustom*) {
                pixel = test::readPixel(static_cast<int>(test::kGLViewWidth / 2) - 40,
                                        static_cast<int>(test::kGLViewHeight / 2));
                batches = renderer->getDrawnBatches();
            });
        test::stepFrames(1, kDt);
        dispatcher->removeEventListener(listener);
        return pixel;
    };
    Node* walker = nullptr;
    NavMeshAgent* agent = addAgent(Vec3(2, 0, 8), &walker);
    const test::Pixel off = centre(false);
    const ssize_t offBatches = batches;
    const test::Pixel on = centre(true);
    EXPECT_GT(batches, offBatches) << "the debug view's draw is counted";
    EXPECT_EQ(off, (test::Pixel{0, 0, 0, 255}));
    EXPECT_NE(on, off) << "the mesh's polygons cover the middle of the view";
    EXPECT_GT(on[2], 20) << "Detour colours walkable polygons blue-ish";
    EXPECT_GT(_mesh->getDebugDrawer().getVertices().size(), 100u);

    // Both links in one batch of lines of width 2, the two-way link's first. Each: in translucent
    // black a tick up from each end and a circle of its radius 0.1 up around each end, the
    // start's first; then in magenta an arc of 8 lines between the ends and its arrow heads of
    // size 0.6, at 5% of the way in from each end it leads to: both ends of a two-way link, the
    // far end only of a one-way link.
    const engine::NavMeshDebugDraw& drawer = _mesh->getDebugDrawer();
    const std::vector<engine::NavMeshDebugDraw::Vertex>& vertices = drawer.getVertices();
    const engine::NavMeshDebugDraw::Primitive* link = nullptr;
    for (const engine::NavMeshDebugDraw::Primitive* primitive : drawer.getPrimitives()) {
        const float* at = vertices[primitive->start].position;
        if (primitive->type == GL_LINES && at[0] == 8.0f && at[1] == 0.0f && at[2] == 5.0f)
            link = primitive;
    }
    ASSERT_NE(link, nullptr);
    EXPECT_FLOAT_EQ(link->size, 2.0f);
    auto tinted = [&](int index, const engine::Color4B& colour) {
        const float* c = vertices[static_cast<size_t>(index)].color;
        return c[0] == colour.r / 255.0f && c[1] == colour.g / 255.0f && c[2] == colour.b / 255.0f &&
               c[3] == colour.a / 255.0f;
    };
    const engine::Color4B black(0, 0, 0, 64), magenta(192, 0, 128, 192);
    struct Link {
        const char* name;
        Vec3 from, to;
        float radius;
        std::vector<float> heads; // where along the arc each head's tip is, in order
    };
    const Link links[] = {
        {"two-way", Vec3(8, 0, 5), Vec3(12, 0, 5), 0.5f, {0.05f, 0.95f}},
        {"one-way", Vec3(1.5f, 0, 9), Vec3(4, 0, 9.5f), 0.3f, {0.95f}},
    };
    int next = link->start;
    for (const Link& l : links) {
        SCOPED_TRACE(l.name);
        auto position = [&](int index) {
            const float* p = vertices[static_cast<size_t>(index)].position;
            return Vec3(p[0], p[1], p[2]);
        };
        ASSERT_LE(next + 4, link->end);
        EXPECT_EQ(position(next), l.from);
        EXPECT_EQ(position(next + 1), l.from + Vec3(0, 0.2f, 0));
        EXPECT_EQ(position(next + 2), l.to);
        EXPECT_EQ(position(next + 3), l.to + Vec3(0, 0.2f, 0));
        for (int k = 0; k < 4; ++k)
            EXPECT_TRUE(tinted(next + k, black)) << "tick vertex " << k;
        next += 4;
        auto onCircle = [&](int index, const Vec3& centre) {
            const Vec3 p = position(index);
            return std::fabs(p.y - 0.1f) < 1e-5f &&
                   std::fabs(std::hypot(p.x - centre.x, p.z - centre.z) - l.radius) < 1e-4f &&
                   tinted(index, black);
        };
        int around = 0;
        while (next + around < link->end && onCircle(next + around, l.from))
            ++around;
        EXPECT_GE(around, 16);
        for (int k = 0; k < around; ++k)
            ASSERT_TRUE(onCircle(next + around + k, l.to)) << "vertex " << k << " of the end's circle";
        next += 2 * around + 16;
        ASSERT_LE(next, link->end);
        for (int k = 1; k <= 16; ++k)
            ASSERT_TRUE(tinted(next - k, magenta)) << "arc vertex " << 16 - k;
        std::vector<float> heads;
        for (; next + 4 <= link->end && tinted(next, magenta); next += 4) {
            const Vec3 tip = position(next);
            const float along = (tip.x - l.from.x) / (l.to.x - l.from.x);
            EXPECT_NEAR(tip.z, l.from.z + along * (l.to.z - l.from.z), 1e-4f);
            EXPECT_EQ(position(next + 2), tip);
            // The barbs: 0.6 back along the arc and at most a third of that to the side.
            for (int barb : {1, 3}) {
                const float length = position(next + barb).distance(tip);
                EXPECT_GE(length, 0.6f - 1e-4f);
                EXPECT_LE(length, 0.6f * std::sqrt(1.0f + 1.0f / 9.0f) + 1e-4f);
            }
            heads.push_back(std::round(along * 100.0f) / 100.0f);
        }
        EXPECT_EQ(heads, l.heads);
    }
    EXPECT_EQ(next, link->end) << "nothing after the last link";

    // The agent, the crowd's first: a circle of its radius on the ground in translucent black,
    // and one at its height.
    ASSERT_EQ(agent->getAgentId(), 0);
    const Vec3 at = walker->getPosition3D();
    auto circleAt = [&](float y) -> const engine::NavMeshDebugDraw::Primitive* {
        for (const engine::NavMeshDebugDraw::Primitive* primitive : drawer.getPrimitives()) {
            bool round = primitive->type == GL_LINES && primitive->end - primitive->start >= 16;
            for (int i = primitive->start; round && i < primitive->end; ++i) {
                const float* p = vertices[static_cast<size_t>(i)].position;
                round = std::fabs(p[1] - y) < 1e-3f &&
                        std::fabs(std::hypot(p[0] - at.x, p[2] - at.z) - agent->getRadius()) < 1e-3f;
            }
            if (round)
                return primitive;
        }
        return nullptr;
    };
    const engine::NavMeshDebugDraw::Primitive* ground = circleAt(at.y);
    ASSERT_NE(ground, nullptr);
    const float* shade = vertices[ground->start].color;
    EXPECT_EQ(Vec3(shade[0], shade[1], shade[2]), Vec3(0, 0, 0));
    EXPECT_FLOAT_EQ(shade[3], 32.0f / 255.0f);
    EXPECT_NE(circleAt(at.y + agent->getHeight()), nullptr);
    // Its solid cylinder, in the colour of an agent without a target, stands from a tenth of its
    // radius above the ground to its height.
    const float r = agent->getRadius(), h = agent->getHeight();
    ASSERT_NE(r * 10.0f, h);
    int cylinders = 0;
    for (const engine::NavMeshDebugDraw::Primitive* primitive : drawer.getPrimitives()) {
        if (primitive->type != GL_TRIANGLES)
            continue;
        Vec3 low(1e9f, 1e9f, 1e9f), high(-1e9f, -1e9f, -1e9f);
        for (int i = primitive->start; i < primitive->end; ++i) {
            const float* p = vertices[static_cast<size_t>(i)].position;
            low = Vec3(std::fmin(low.x, p[0]), std::fmin(low.y, p[1]), std::fmin(low.z, p[2]));
            high = Vec3(std::fmax(high.x, p[0]), std::fmax(high.y, p[1]), std::fmax(high.z, p[2]));
        }
        if (std::fabs(low.x - (at.x - r)) > 1e-3f || std::fabs(high.z - (at.z + r)) > 1e-3f)
            continue; // the mesh's polygons
        ++cylinders;
        EXPECT_NEAR(high.x, at.x + r, 1e-3f);
        EXPECT_NEAR(low.z, at.z - r, 1e-3f);
        EXPECT_NEAR(low.y, at.y + 0.1f * r, 1e-4f);
        EXPECT_NEAR(high.y, at.y + h, 1e-4f);
        EXPECT_TRUE(tinted(primitive->end - 1, engine::Color4B(220, 220, 220, 128)));
    }
    EXPECT_EQ(cylinders, 1);
    _scene->setNavMeshDebugCamera(nullptr);
    camera->removeFromParent();
}

} // namespace
