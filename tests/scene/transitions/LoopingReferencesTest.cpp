// References that would loop through nodes that are drawn or entered without being children (a
// clipping node's stencil, a grid node's target, a transition's scenes): each call that would close
// a loop is refused with one log line and the old value kept; a transition whose in or out scene
// reaches it refuses to start and hands over; a loop closed by moving nodes afterwards is walked
// once round by visit, enter, exit and the camera mask.
//
// Sections: [Fixture] [Refused calls] [A transition inside its own scenes] [Loops closed later]
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "TransitionsTestSupport.h"
#include "scene/ClippingNode.h"
#include "scene/NodeGrid.h"
#include "scene/ProtectedNode.h"
#include "scene/actions/TransitionScene.h"

namespace {

using engine::ClippingNode;
using engine::Node;
using engine::NodeGrid;
using engine::Scene;
using engine::TransitionScene;
using transitiontest::CallLog;
using transitiontest::RecordingScene;

// ---- [Fixture] ----------------------------------------------------------------------------------

// A node that counts how often each walk reaches it.
class CountingNode : public Node {
public:
    static CountingNode* create()
    {
        auto* node = new CountingNode();
        node->init();
        node->autorelease();
        return node;
    }
    void visit(engine::Renderer* renderer, const engine::Mat4& transform, uint32_t flags) override
    {
        ++visits;
        Node::visit(renderer, transform, flags);
    }
    void onEnter() override
    {
        ++enters;
        Node::onEnter();
    }
    void onExit() override
    {
        ++exits;
        Node::onExit();
    }
    int visits = 0;
    int enters = 0;
    int exits = 0;
};

class ProtectedHolder : public engine::ProtectedNode {
public:
    static ProtectedHolder* create()
    {
        auto* node = new ProtectedHolder();
        node->init();
        node->autorelease();
        return node;
    }
};

class LoopingReferencesTest : public transitiontest::TransitionGLTest {
protected:
    // Shows `scene` over the base scene and forgets its entry calls.
    void show(Scene* scene)
    {
        director()->pushScene(scene);
        test::stepFrames(1);
        ASSERT_EQ(director()->getRunningScene(), scene);
        _log.clear();
    }

    long count(const std::string& call) const { return std::count(_log.begin(), _log.end(), call); }

    CallLog _log;
};

// ---- [Refused calls] ----------------------------------------------------------------------------

// The tree every refused call is tried on: the running scene, a layer in it, and below the layer a
// clipping node (with content and a stencil) and a grid node (with a target).
struct Stage {
    Scene* scene;
    Node* layer;
    ClippingNode* clipping;
    Node* stencil;
    NodeGrid* grid;
    Node* target;
    Scene* in;
    TransitionScene* transition;
    // The children of the two scenes before the call (a scene holds its default camera).
    ssize_t sceneChildren;
    ssize_t inChildren;
};

TEST_F(LoopingReferencesTest, CallsThatWouldCloseALoopAreRefusedAndKeepTheOldValue)
{
    struct Case {
        const char* name;
        const char* logged;
        // Makes the call; then checks what it should have left unchanged.
        std::function<void(Stage&)> call;
        std::function<void(const Stage&)> unchanged;
    };
    const auto stencilKept = [](const Stage& s) { EXPECT_EQ(s.clipping->getStencil(), s.stencil); };
    const auto targetKept = [](const Stage& s) { EXPECT_EQ(s.grid->getTarget(), s.target); };
    const auto transitionLoose = [](const Stage& s) {
        EXPECT_EQ(s.transition->getParent(), nullptr);
        EXPECT_EQ(s.scene->getChildrenCount(), s.sceneChildren);
        EXPECT_EQ(s.in->getChildrenCount(), s.inChildren);
        EXPECT_FALSE(s.transition->isRunning());
    };
    const Case cases[] = {
        {"a stencil that is the clipping node", "ClippingNode: the stencil cannot be",
         [](Stage& s) { s.clipping->setStencil(s.clipping); }, stencilKept},
        {"a stencil that is its parent", "ClippingNode: the stencil cannot be",
         [](Stage& s) { s.clipping->setStencil(s.layer); }, stencilKept},
        {"a stencil that is the running scene", "ClippingNode: the stencil cannot be",
         [](Stage& s) { s.clipping->setStencil(s.scene); }, stencilKept},
        {"a grid target that is the grid node", "NodeGrid: the target cannot be",
         [](Stage& s) { s.grid->setTarget(s.grid); }, targetKept},
        {"a grid target that is its parent", "NodeGrid: the target cannot be",
         [](Stage& s) { s.grid->setTarget(s.layer); }, targetKept},
        {"a grid target that is the running scene", "NodeGrid: the target cannot be",
         [](Stage& s) { s.grid->setTarget(s.scene); }, targetKept},
        {"a transition added to the running scene, its out scene", "a scene transition cannot be a child",
         [](Stage& s) { s.scene->addChild(s.transition); }, transitionLoose},
        {"a transition added to its in scene", "a scene transition cannot be a child",
         [](Stage& s) { s.in->addChild(s.transition); }, transitionLoose},
        {"a transition added as a protected child", "a scene transition cannot be a child",
         [](Stage& s) {
             auto* holder = ProtectedHolder::create();
             s.layer->addChild(holder);
             holder->addProtectedChild(s.transition);
             EXPECT_TRUE(holder->getProtectedChildren().empty());
         },
         transitionLoose},
        {"a transition made its own in scene", "the incoming scene holds the transition itself",
         [](Stage& s) { EXPECT_FALSE(s.transition->initWithDuration(0.5f, s.transition)); },
         [](const Stage& s) { EXPECT_EQ(s.transition->getInScene(), s.in); }},
        {"two transitions made each other's in scene", "the incoming scene holds the transition itself",
         [](Stage& s) {
             TransitionScene* outer = engine::TransitionFade::create(0.5f, s.transition);
             ASSERT_NE(outer, nullptr);
             EXPECT_FALSE(s.transition->initWithDuration(0.5f, outer));
         },
         [](const Stage& s) { EXPECT_EQ(s.transition->getInScene(), s.in); }},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stage s{};
        s.scene = RecordingScene::create("stage", &_log, engine::Color4B(255, 0, 0, 255));
        s.layer = Node::create();
        s.scene->addChild(s.layer);
        s.stencil = Node::create();
        s.clipping = ClippingNode::create(s.stencil);
        s.clipping->addChild(Node::create());
        s.layer->addChild(s.clipping);
        s.target = Node::create();
        s.grid = NodeGrid::create();
        s.grid->setTarget(s.target);
        s.layer->addChild(s.grid);
        show(s.scene);
        s.in = RecordingScene::create("in", &_log);
        s.transition = engine::TransitionSplitCols::create(0.5f, s.in);
        ASSERT_NE(s.transition, nullptr);
        ASSERT_EQ(s.transition->getInScene(), s.in);

        s.sceneChildren = s.scene->getChildrenCount();
        s.inChildren = s.in->getChildrenCount();
        test::LogCapture capture;
        c.call(s);
        const std::string logged = capture.take();
        EXPECT_EQ(std::count(logged.begin(), logged.end(), '\n'), 1) << logged;
        EXPECT_NE(logged.find(c.logged), std::string::npos) << logged;
        c.unchanged(s);

        // The frames after it draw as before.
        EXPECT_EQ(test::stepFrames(2), 2);
        EXPECT_EQ(director()->getRunningScene(), s.scene);
        EXPECT_EQ(count("stage.onExit"), 0);
        director()->popScene();
        test::stepFrames(1);
    }
}

// ---- [A transition inside its own scenes] -------------------------------------------------------

TEST_F(LoopingReferencesTest, ATransitionItsOwnScenesReachRefusesToStartAndHandsOver)
{
    enum class Route { Stencil, GridTarget };
    struct Case {
        const char* name;
        Route route;
        bool inTheInScene;
    };
    const Case cases[] = {
        {"a stencil in the in scene", Route::Stencil, true},
        {"a grid target in the in scene", Route::GridTarget, true},
        {"a stencil in the out scene", Route::Stencil, false},
        {"a grid target in the out scene", Route::GridTarget, false},
    };
    // A family that moves its in scene and one that draws it through a grid.
    const std::function<TransitionScene*(float, Scene*)> families[] = {
        [](float t, Scene* s) { return engine::TransitionMoveInL::create(t, s); },
        [](float t, Scene* s) { return engine::TransitionSplitCols::create(t, s); },
    };

    for (const auto& make : families) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            RecordingScene* out = RecordingScene::create("out", &_log, engine::Color4B(255, 0, 0, 255));
            show(out);
            RecordingScene* in = RecordingScene::create("in", &_log, engine::Color4B(0, 0, 255, 255));
            in->retain();
            TransitionScene* transition = make(1.0f, in);
            ASSERT_NE(transition, nullptr);
            Scene* holder = c.inTheInScene ? static_cast<Scene*>(in) : out;
            ClippingNode* clipping = nullptr;
            NodeGrid* grid = nullptr;
            if (c.route == Route::Stencil) {
                clipping = ClippingNode::create(transition);
                clipping->addChild(Node::create());
                holder->addChild(clipping);
                ASSERT_EQ(clipping->getStencil(), transition);
            } else {
                grid = NodeGrid::create();
                grid->setTarget(transition);
                holder->addChild(grid);
                ASSERT_EQ(grid->getTarget(), transition);
            }
            _log.clear();

            test::LogCapture capture;
            director()->replaceScene(transition);
            test::stepFrames(1);
            // Not played: the in scene is where it stands, and the hand-over comes at the next
            // scheduler update.
            EXPECT_EQ(in->getPosition(), engine::Vec2::ZERO);
            test::stepFrames(2);
            const std::string logged = capture.take();
            EXPECT_EQ(std::count(logged.begin(), logged.end(), '\n'), 1) << logged;
            EXPECT_NE(logged.find("holds the transition itself"), std::string::npos) << logged;
            EXPECT_EQ(director()->getRunningScene(), in);
            EXPECT_EQ(_log, (CallLog{"out.onExitTransitionDidStart", "in.onEnter", "out.onExit",
                                     "in.onEnterTransitionDidFinish", "out.cleanup"}));

            // The reference goes, and with it the loop of holders.
            if (clipping)
                clipping->setStencil(nullptr);
            if (grid)
                grid->setTarget(nullptr);
            test::stepFrames(1);
            director()->popScene();
            test::stepFrames(1);
            engine::PoolManager::getInstance()->getCurrentPool()->clear();
            in->release();
        }
    }
}

// ---- [Loops closed later] -----------------------------------------------------------------------

// A node `loop` that a clipping node or a grid node refers to is made the ancestor of that node
// afterwards: each walk goes round the loop once and stops.
TEST_F(LoopingReferencesTest, ALoopClosedByMovingNodesIsWalkedOnceRound)
{
    struct Case {
        const char* name;
        // Refers to `loop` from a new node and returns that node, ready to be moved below `loop`.
        std::function<Node*(Node* loop)> refer;
        std::function<void(Node* referrer)> letGo;
        int visitsPerFrame;
        int enters;
    };
    const Case cases[] = {
        {"a stencil",
         [](Node* loop) {
             ClippingNode* clipping = ClippingNode::create(loop);
             clipping->addChild(Node::create());
             return clipping;
         },
         [](Node* referrer) { static_cast<ClippingNode*>(referrer)->setStencil(nullptr); }, 2, 2},
        {"a grid target",
         [](Node* loop) {
             NodeGrid* grid = NodeGrid::create();
             grid->setTarget(loop);
             return grid;
         },
         [](Node* referrer) { static_cast<NodeGrid*>(referrer)->setTarget(nullptr); }, 2, 1},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingScene* scene = RecordingScene::create("scene", &_log);
        show(scene);
        CountingNode* loop = CountingNode::create();
        Node* referrer = c.refer(loop);
        loop->addChild(referrer);
        // Entered with the scene: once as a child, and again from the walk below it, for a stencil.
        scene->addChild(loop);
        EXPECT_EQ(loop->enters, c.enters);

        loop->visits = 0;
        EXPECT_EQ(test::stepFrames(3), 3);
        EXPECT_EQ(loop->visits, 3 * c.visitsPerFrame);
        loop->setCameraMask(2);
        EXPECT_EQ(referrer->getCameraMask(), 2);

        loop->removeFromParent();
        EXPECT_EQ(loop->exits, c.enters);
        EXPECT_FALSE(loop->isRunning());
        // What it lets go of is all that holds it now: the loop of holders goes.
        c.letGo(referrer);
        director()->popScene();
        test::stepFrames(1);
    }
}

} // namespace
