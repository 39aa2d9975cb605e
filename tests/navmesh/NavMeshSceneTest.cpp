// Agents and obstacles in a running scene over the fixture floor (a gap at x 9..11 with a
// two-way link over it at z 5, pillars at x 3 and 6): agents reach their targets, go round an
// obstacle added while they walk, cross the link, pause and resume; the crowd holds 128; the
// components let go of Detour when the mesh goes first; the debug view draws.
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

    // The frame's pixel left of the middle, and the batches the renderer counted in it.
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

    // The link from (8, 0, 5) to (12, 0, 5), of radius 0.5: lines of width 2 in translucent black,
    // a tick up from each end, then a circle 0.1 up around each end, the start's first.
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
    const float* tint = vertices[link->start].color;
    EXPECT_EQ(Vec3(tint[0], tint[1], tint[2]), Vec3(0, 0, 0));
    EXPECT_FLOAT_EQ(tint[3], 64.0f / 255.0f);
    auto onCircle = [&](int index, float x, float z) {
        const float* p = vertices[static_cast<size_t>(index)].position;
        return std::fabs(p[1] - 0.1f) < 1e-5f && std::fabs(std::hypot(p[0] - x, p[2] - z) - 0.5f) < 1e-4f;
    };
    const int first = link->start + 4;
    int around = 0;
    while (first + around < link->end && onCircle(first + around, 8, 5))
        ++around;
    EXPECT_GE(around, 16);
    for (int k = 0; k < around; ++k)
        ASSERT_TRUE(onCircle(first + around + k, 12, 5)) << "vertex " << k << " of the end's circle";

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
    _scene->setNavMeshDebugCamera(nullptr);
    camera->removeFromParent();
}

} // namespace
