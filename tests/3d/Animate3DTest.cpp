// The 3D animate: the window and speed it plays, the interpolation its quality picks, bone and
// node curves, cross-fades between two animates on one target (across repeats' restarts, and with
// animates kept after their model went), and the key-frame events in playhead order. Actions run
// under a manager of the test's own; the director exists before the first test for its event
// dispatcher.
//
// Sections: [Fixtures] [Windows and curves] [Cross-fades] [Key frames]
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "3d/Animate3D.h"
#include "3d/Animation3D.h"
#include "3d/Bundle3DData.h"
#include "3d/Skeleton3D.h"
#include "3d/Sprite3D.h"
#include "Animation3DSupport.h"
#include "DirectorEnvironment.h"
#include "director/Director.h"
#include "foundation/base/AutoreleasePool.h"
#include "foundation/base/FrameServices.h"
#include "foundation/events/EventCustom.h"
#include "foundation/events/EventDispatcher.h"
#include "foundation/events/EventListenerCustom.h"
#include "scene/Node.h"
#include "scene/actions/ActionInterval.h"
#include "scene/actions/ActionManager.h"

using engine::Animate3D;
using engine::Animate3DQuality;
using engine::Animation3D;
using engine::Animation3DData;
using engine::Bone3D;
using engine::Mat4;
using engine::Node;
using engine::NodeData;
using engine::Quaternion;
using engine::Skeleton3D;
using engine::Vec3;
using test::RecordAnimation;

// ---- [Fixtures] ---------------------------------------------------------------------------------

namespace {

testing::Environment* const directorEnvironment = test::addDirectorEnvironment();

// The dispatcher runs only once a view exists; the key-frame tests switch it on for their run.
class EnabledDispatcher {
public:
    EnabledDispatcher() : dispatcher(engine::FrameServices::getEventDispatcher())
    {
        wasEnabled = dispatcher->isEnabled();
        dispatcher->setEnabled(true);
    }
    ~EnabledDispatcher() { dispatcher->setEnabled(wasEnabled); }
    engine::EventDispatcher* const dispatcher;

private:
    bool wasEnabled = false;
};

// A 3D sprite without meshes whose skeleton holds one root bone per name (none without names),
// so that the animate's bone mapping runs without a model file or GL.
class SkinnedNode : public engine::Sprite3D {
public:
    template <class Kind = SkinnedNode> static Kind* create(const std::vector<std::string>& boneNames)
    {
        auto* node = new Kind();
        node->init();
        if (!boneNames.empty()) {
            std::vector<NodeData*> roots;
            for (const std::string& name : boneNames) {
                roots.push_back(new NodeData());
                roots.back()->id = name;
            }
            node->_skeleton = Skeleton3D::create(roots);
            for (NodeData* root : roots)
                delete root;
        }
        node->autorelease();
        return node;
    }
    Bone3D* bone(const std::string& name) const { return _skeleton->getBoneByName(name); }
};

// A skinned node whose instances all take one block of storage: one made after another is freed
// lies at its address, as a model made after another often does.
class RecycledNode : public SkinnedNode {
public:
    static void* operator new(size_t size)
    {
        if (size > sizeof(storage) || taken)
            throw std::bad_alloc();
        taken = true;
        return storage;
    }
    static void operator delete(void*) { taken = false; }

private:
    alignas(std::max_align_t) static inline unsigned char storage[sizeof(SkinnedNode)];
    static inline bool taken = false;
};

const Quaternion kQuarterZ(Vec3(0, 0, 1), static_cast<float>(M_PI / 2));

// Key times are fractions of the animation's duration. "hip" moves along x with the animation's
// time in seconds; it and "knee" turn a quarter about z over the whole animation; "knee" only
// turns, "tail" only moves; "prop" is a node that rises along y twice as fast.
Animation3D* makeAnimation(float totalTime)
{
    Animation3DData data;
    data.totalTime = totalTime;
    data.translationKeys["hip"] = {{0.0f, Vec3(0, 0, 0)}, {1.0f, Vec3(totalTime, 0, 0)}};
    data.rotationKeys["hip"] = {{0.0f, Quaternion()}, {1.0f, kQuarterZ}};
    data.rotationKeys["knee"] = {{0.0f, Quaternion()}, {1.0f, kQuarterZ}};
    data.translationKeys["tail"] = {{0.0f, Vec3(0, 0, 5)}, {1.0f, Vec3(0, 0, 5)}};
    data.translationKeys["prop"] = {{0.0f, Vec3(0, 0, 0)}, {1.0f, Vec3(0, 2 * totalTime, 0)}};
    Animation3D* animation = new RecordAnimation();
    animation->init(data);
    animation->autorelease();
    return animation;
}

const Bone3D::BoneBlendState* stateOf(Bone3D* bone, const void* tag)
{
    for (const Bone3D::BoneBlendState& state : bone->getBlendStates()) {
        if (state.tag == tag)
            return &state;
    }
    return nullptr;
}

class Animate3DTest : public testing::Test {
protected:
    void SetUp() override
    {
        manager = new engine::ActionManager();
        transitionTime = Animate3D::getTransitionTime();
    }
    void TearDown() override
    {
        manager->removeAllActions();
        manager->release();
        Animate3D::setTransitionTime(transitionTime);
    }

    template <typename T> T* adopt(T* node)
    {
        node->setActionManager(manager);
        return node;
    }
    void run(Animate3D* action, Node* target) { manager->addAction(action, target, false); }
    void step(float dt) { manager->update(dt); }
    // Forgets the recorded states, as a draw does.
    static void consume(SkinnedNode* node) { node->getSkeleton()->updateBoneMatrix(); }

    engine::ActionManager* manager = nullptr;
    float transitionTime = 0.0f;
};

} // namespace

// ---- [Windows and curves] -----------------------------------------------------------------------

TEST_F(Animate3DTest, WindowsFramesAndSpeedsPlayTheRightTimes)
{
    struct Case {
        const char* name;
        float totalTime;
        std::function<Animate3D*(Animation3D*)> make;
        float duration;
        float speed;
        std::vector<float> dts;
        std::vector<float> hipX; // the animation time shown after each step
    } cases[] = {
        {"whole",
         2.0f,
         [](Animation3D* a) { return Animate3D::create(a); },
         2.0f,
         1.0f,
         {0, 0.5f, 1.0f},
         {0, 0.5f, 1.5f}},
        {"window cut at the end",
         2.0f,
         [](Animation3D* a) { return Animate3D::create(a, 1.5f, 10.0f); },
         0.5f,
         1.0f,
         {0, 0.25f, 0.25f},
         {1.5f, 1.75f, 2.0f}},
        {"frames at 30 per second",
         2.0f,
         [](Animation3D* a) { return Animate3D::createWithFrames(a, 15, 45); },
         1.0f,
         1.0f,
         {0, 0.5f},
         {0.5f, 1.0f}},
        {"a clone plays the same window at the same speed",
         2.0f,
         [](Animation3D* a) {
             Animate3D* animate = Animate3D::create(a, 1.0f, 1.0f);
             animate->setSpeed(2.0f);
             return animate->clone();
         },
         0.5f,
         2.0f,
         {0, 0.25f},
         {1.0f, 1.5f}},
        {"speed -2 plays from the end",
         4.0f,
         [](Animation3D* a) {
             Animate3D* animate = Animate3D::create(a);
             animate->setSpeed(-2.0f);
             return animate;
         },
         2.0f,
         -2.0f,
         {0, 1.0f, 0.5f},
         {4.0f, 2.0f, 1.0f}},
    };
    for (const Case& c : cases) {
        SkinnedNode* node = adopt(SkinnedNode::create({"hip"}));
        Animate3D* animate = c.make(makeAnimation(c.totalTime));
        animate->setQuality(Animate3DQuality::QUALITY_HIGH);
        EXPECT_FLOAT_EQ(animate->getDuration(), c.duration) << c.name;
        EXPECT_FLOAT_EQ(animate->getSpeed(), c.speed) << c.name;
        run(animate, node);
        for (size_t i = 0; i < c.dts.size(); ++i) {
            step(c.dts[i]);
            const Bone3D::BoneBlendState* state = stateOf(node->bone("hip"), animate);
            ASSERT_NE(state, nullptr) << c.name;
            EXPECT_NEAR(state->localTranslate.x, c.hipX[i], 1e-4f) << c.name << " step " << i;
            consume(node);
        }
        manager->removeAllActions();
    }
}

TEST_F(Animate3DTest, FramesAtTheEndsOfTheIntRangeMakeAWindowWithoutOverflow)
{
    Animate3D* animate = Animate3D::createWithFrames(makeAnimation(2.0f), -2147483647 - 1, 1, 1.0f);
    ASSERT_NE(animate, nullptr);
    EXPECT_FLOAT_EQ(animate->getDuration(), 2147483649.0f) << "the difference of the frames, unwrapped";
}

TEST_F(Animate3DTest, QualityPicksTheInterpolation)
{
    // At a quarter of the way, nearest keeps the first key; high interpolates; none records nothing.
    struct Case {
        Animate3DQuality quality;
        bool records;
        float hipX;
        float rotationW;
    } cases[] = {
        {Animate3DQuality::QUALITY_LOW, true, 0.0f, 1.0f},
        {Animate3DQuality::QUALITY_HIGH, true, 1.0f,
         Quaternion(Vec3(0, 0, 1), static_cast<float>(M_PI / 8)).w},
        {Animate3DQuality::QUALITY_NONE, false, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SkinnedNode* node = adopt(SkinnedNode::create({"hip"}));
        Animate3D* animate = Animate3D::create(makeAnimation(4.0f));
        animate->setQuality(c.quality);
        run(animate, node);
        step(0);
        consume(node);
        step(1.0f);
        const Bone3D::BoneBlendState* state = stateOf(node->bone("hip"), animate);
        ASSERT_EQ(state != nullptr, c.records) << static_cast<int>(c.quality);
        if (state) {
            EXPECT_NEAR(state->localTranslate.x, c.hipX, 1e-5f) << static_cast<int>(c.quality);
            EXPECT_NEAR(state->localRot.w, c.rotationW, 1e-5f) << static_cast<int>(c.quality);
        }
        manager->removeAllActions();
    }
    // The configured quality is the engine's default, nearest key.
    EXPECT_EQ(Animate3D::create(makeAnimation(1.0f))->getQuality(), Animate3DQuality::QUALITY_LOW);
}

TEST_F(Animate3DTest, EachBoneGetsOnlyItsOwnComponents)
{
    SkinnedNode* node = adopt(SkinnedNode::create({"hip", "knee", "tail"}));
    Animate3D* animate = Animate3D::create(makeAnimation(4.0f));
    animate->setQuality(Animate3DQuality::QUALITY_HIGH);
    run(animate, node);
    step(0);
    step(2.0f);
    const Bone3D::BoneBlendState* knee = stateOf(node->bone("knee"), animate);
    const Bone3D::BoneBlendState* tail = stateOf(node->bone("tail"), animate);
    ASSERT_TRUE(knee && tail);
    EXPECT_EQ(knee->localTranslate, Vec3(0, 0, 0)) << "no translation curve: not another bone's";
    EXPECT_EQ(tail->localRot, Quaternion()) << "no rotation curve: not another bone's";
    EXPECT_EQ(tail->localTranslate, Vec3(0, 0, 5));
    EXPECT_NE(knee->localRot, Quaternion());
}

TEST_F(Animate3DTest, NodeCurvesSetTheAdditionalTransformOfNamedNodes)
{
    struct Case {
        const char* name;
        std::function<Node*()> make;
        bool moves;
    } cases[] = {
        {"a plain node's child", [] { return Node::create(); }, true},
        {"a skeleton holder's child that is no bone", [] { return SkinnedNode::create({"hip"}); }, true},
        {"a holder without a skeleton maps nothing", [] { return SkinnedNode::create({}); }, false},
    };
    for (const Case& c : cases) {
        Node* target = adopt(c.make());
        Node* holder = Node::create();
        Node* prop = Node::create();
        prop->setName("prop");
        holder->addChild(prop);
        target->addChild(holder);
        Animate3D* animate = Animate3D::create(makeAnimation(4.0f));
        animate->setQuality(Animate3DQuality::QUALITY_HIGH);
        run(animate, target);
        step(0);
        step(1.0f);
        const Mat4& transform = prop->getNodeToParentTransform();
        EXPECT_NEAR(transform.m[13], c.moves ? 2.0f : 0.0f, 1e-5f) << c.name;
        manager->removeAllActions();
    }
    EXPECT_EQ(Animate3D::findChildByNameRecursively(nullptr, "prop"), nullptr);
}

// ---- [Cross-fades] ------------------------------------------------------------------------------

TEST_F(Animate3DTest, ASecondAnimateCrossFadesAndTheFirstStopsItself)
{
    SkinnedNode* node = adopt(SkinnedNode::create({"hip"}));
    Animate3D* first = Animate3D::create(makeAnimation(4.0f));
    Animate3D* second = Animate3D::create(makeAnimation(4.0f));
    run(first, node);
    step(0);
    step(0.1f);
    consume(node);
    EXPECT_FLOAT_EQ(first->getWeight(), 1.0f);

    run(second, node);
    EXPECT_FLOAT_EQ(first->getWeight(), 1.0f);
    EXPECT_FLOAT_EQ(second->getWeight(), 0.0f);
    float firstWeight = 1.0f;
    float secondWeight = 0.0f;
    first->retain();
    for (int i = 0; i < 10; ++i) {
        step(0.025f);
        EXPECT_LE(first->getWeight(), firstWeight);
        EXPECT_GE(second->getWeight(), secondWeight);
        firstWeight = first->getWeight();
        secondWeight = second->getWeight();
        consume(node);
    }
    EXPECT_FLOAT_EQ(first->getWeight(), 0.0f);
    EXPECT_FLOAT_EQ(second->getWeight(), 1.0f);
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(node), 1) << "the first stopped itself";

    // The second runs now: a third fades it out.
    Animate3D* third = Animate3D::create(makeAnimation(4.0f));
    run(third, node);
    EXPECT_FLOAT_EQ(third->getWeight(), 0.0f);
    manager->removeAllActions();

    // Started on the same node again long after its fade-out ended, the first is a new start, not
    // a repeat's restart: it fades in over the second, half way after half the transition time.
    run(second, node);
    step(0);
    run(first, node);
    EXPECT_FLOAT_EQ(first->getWeight(), 0.0f);
    step(0.05f);
    EXPECT_NEAR(first->getWeight(), 0.5f, 1e-4f);
    EXPECT_NEAR(second->getWeight(), 0.5f, 1e-4f);
    first->release();
    manager->removeAllActions();
}

TEST_F(Animate3DTest, CrossFadeWeightsSumToOneAcrossTheOldOnesRestart)
{
    // Frames of 1/60 s against the 0.1 s transition: after frame n the new one weighs n / 6 (the
    // first frame counts), the old one the rest, also when the old one's repeat restarts inside
    // the fade, 0.2 s after the old one started: in frame 3 for a 0.245 s animation, in the first
    // for a 0.21 s one, each with some overshoot carried into the next cycle; and when it restarted
    // in a Repeat before the fade began (a 0.13 s one, in frame 8, and again in the fade's frame 4).
    enum Run { ALONE, FOREVER, REPEAT }; // a Repeat stops its animate between cycles
    const struct {
        const char* what;
        float oldSeconds;
        Run run;
        int framesBefore;
    } cases[] = {
        {"a plain old animate", 4.0f, ALONE, 30},
        {"an old animate restarting in a RepeatForever", 0.245f, FOREVER, 12},
        {"an old animate restarting in a RepeatForever on the fade's first frame", 0.21f, FOREVER, 12},
        {"an old animate that restarted in a Repeat before the fade", 0.13f, REPEAT, 12},
    };
    const float dt = 1.0f / 60.0f;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SkinnedNode* node = adopt(SkinnedNode::create({"hip"}));
        Animate3D* first = Animate3D::create(makeAnimation(c.oldSeconds));
        first->retain();
        if (c.run == FOREVER)
            manager->addAction(engine::RepeatForever::create(first), node, false);
        else if (c.run == REPEAT)
            manager->addAction(engine::Repeat::create(first, 10), node, false);
        else
            run(first, node);
        step(0);
        for (int i = 0; i < c.framesBefore; ++i) {
            step(dt);
            consume(node);
        }
        Animate3D* second = Animate3D::create(makeAnimation(4.0f));
        run(second, node);
        for (int frame = 1; frame <= 8; ++frame) {
            SCOPED_TRACE(frame);
            step(dt);
            const float expected = std::min(1.0f, frame * dt / Animate3D::getTransitionTime());
            EXPECT_NEAR(second->getWeight(), expected, 1e-4f);
            EXPECT_GE(first->getWeight(), 0.0f);
            EXPECT_LE(first->getWeight(), 1.0f);
            EXPECT_NEAR(first->getWeight() + second->getWeight(), 1.0f, 1e-5f);
            const Bone3D::BoneBlendState* oldState = stateOf(node->bone("hip"), first);
            if (frame < 6) {
                ASSERT_NE(oldState, nullptr) << "the old one still drives the bone";
                EXPECT_NEAR(oldState->weight, first->getWeight(), 1e-6f);
            }
            consume(node);
        }
        EXPECT_FLOAT_EQ(second->getWeight(), 1.0f);
        manager->removeAllActions();
        first->release();
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
    }
}

TEST_F(Animate3DTest, ARepeatedAnimateThatFadedOutStaysOutAndTheOneLeftRunningDrivesTheBones)
{
    // Walk (0.2 s) loops in a repeat; idle fades in over 0.1 s from frame 5, ends its fade in
    // frame 10, and walk restarts in frames 12, 24 and 36, after the fade has ended. Then the game
    // stops one of them: the other is left driving the bone at weight 1.
    const struct {
        const char* what;
        bool forever;   // RepeatForever, else a Repeat, which stops its animate between cycles
        bool stopsWalk; // else idle is stopped (and freed)
    } cases[] = {
        {"RepeatForever, walk stopped", true, true},
        {"Repeat, walk stopped", false, true},
        {"RepeatForever, idle stopped", true, false},
        {"Repeat, idle stopped", false, false},
    };
    const float dt = 1.0f / 60.0f;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SkinnedNode* node = adopt(SkinnedNode::create({"hip"}));
        engine::RefPtr<Animate3D> walk = Animate3D::create(makeAnimation(0.2f));
        engine::ActionInterval* loop =
            c.forever ? static_cast<engine::ActionInterval*>(engine::RepeatForever::create(walk))
                      : engine::Repeat::create(walk, 100);
        manager->addAction(loop, node, false);
        step(0);
        for (int frame = 1; frame <= 4; ++frame) {
            step(dt);
            consume(node);
        }
        Animate3D* idle = Animate3D::create(makeAnimation(4.0f));
        run(idle, node);
        for (int frame = 5; frame <= 40; ++frame) {
            SCOPED_TRACE(frame);
            step(dt);
            EXPECT_NEAR(walk->getWeight() + idle->getWeight(), 1.0f, 1e-5f);
            if (frame >= 10) {
                EXPECT_FLOAT_EQ(idle->getWeight(), 1.0f) << "walk's restart takes no weight back";
                EXPECT_EQ(stateOf(node->bone("hip"), walk), nullptr) << "walk drives nothing";
            }
            consume(node);
        }

        Animate3D* left = c.stopsWalk ? idle : walk.get();
        if (c.stopsWalk)
            node->stopAction(loop);
        else
            node->stopAction(idle);
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
        for (int frame = 41; frame <= 70; ++frame) {
            SCOPED_TRACE(frame);
            step(dt);
            const Bone3D::BoneBlendState* state = stateOf(node->bone("hip"), left);
            ASSERT_NE(state, nullptr) << "the one left drives the bone";
            EXPECT_FLOAT_EQ(state->weight, 1.0f);
            EXPECT_EQ(node->getSkeleton()->getBoneByName("hip")->getBlendStates().size(), 1u);
            consume(node);
        }
        manager->removeAllActions();
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
    }
}

TEST_F(Animate3DTest, AnAnimateTheGameTookOffAndKeptLeavesTheWeightToTheOneLeftRunning)
{
    // Walk loops in a RepeatForever; the game keeps both animates. Either it stops every action
    // and runs idle, or it runs idle and stops it again in the middle of the fade: the one it
    // left running drives the bone at weight 1 within a few frames after the fade's time.
    const struct {
        const char* what;
        bool stopsWalk; // else idle is stopped during its fade
    } cases[] = {
        {"every action stopped, then idle run", true},
        {"idle run, then stopped during its fade", false},
    };
    const float dt = 1.0f / 60.0f;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SkinnedNode* node = adopt(SkinnedNode::create({"hip"}));
        engine::RefPtr<Animate3D> walk = Animate3D::create(makeAnimation(0.2f));
        engine::RefPtr<Animate3D> idle = Animate3D::create(makeAnimation(4.0f));
        manager->addAction(engine::RepeatForever::create(walk), node, false);
        step(0);
        for (int frame = 1; frame <= 4; ++frame) {
            step(dt);
            consume(node);
        }
        if (c.stopsWalk)
            node->stopAllActions();
        run(idle, node);
        step(dt);
        step(dt);
        if (!c.stopsWalk)
            node->stopAction(idle);
        Animate3D* left = c.stopsWalk ? idle.get() : walk.get();
        for (int frame = 7; frame <= 30; ++frame) {
            SCOPED_TRACE(frame);
            step(dt);
            if (frame >= 15) {
                EXPECT_FLOAT_EQ(left->getWeight(), 1.0f);
                const Bone3D::BoneBlendState* state = stateOf(node->bone("hip"), left);
                ASSERT_NE(state, nullptr) << "the one left drives the bone";
                EXPECT_FLOAT_EQ(state->weight, 1.0f);
            }
            consume(node);
        }
        manager->removeAllActions();
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
    }
}

TEST_F(Animate3DTest, AKeptAnimateOfAFreedModelTakesNoPartInTheFadesOfOneMadeAtItsAddress)
{
    const float dt = 1.0f / 60.0f;
    RecycledNode* first = adopt(SkinnedNode::create<RecycledNode>({"hip"}));
    const void* address = first;
    engine::RefPtr<Animate3D> kept = Animate3D::create(makeAnimation(4.0f));
    run(kept, first);
    step(0);
    step(dt);
    // The scene goes, and the model with it; the script still holds the animate.
    manager->removeAllActions();
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_EQ(kept->getTarget(), nullptr);
    EXPECT_EQ(kept->getOriginalTarget(), nullptr);

    RecycledNode* second = adopt(SkinnedNode::create<RecycledNode>({"hip"}));
    ASSERT_EQ(static_cast<const void*>(second), address);
    Animate3D* only = Animate3D::create(makeAnimation(4.0f));
    run(only, second);
    EXPECT_FLOAT_EQ(only->getWeight(), 1.0f) << "nothing runs on the new model to fade from";
    step(0);
    for (int i = 0; i < 3; ++i) {
        step(dt);
        const Bone3D::BoneBlendState* state = stateOf(second->bone("hip"), only);
        ASSERT_NE(state, nullptr);
        EXPECT_FLOAT_EQ(state->weight, 1.0f);
        consume(second);
    }

    // Run again on the new model, the kept one fades in against the one running there.
    run(kept, second);
    for (int frame = 1; frame <= 8; ++frame) {
        SCOPED_TRACE(frame);
        step(dt);
        EXPECT_NEAR(kept->getWeight() + only->getWeight(), 1.0f, 1e-5f);
        consume(second);
    }
    EXPECT_FLOAT_EQ(kept->getWeight(), 1.0f);
}

TEST_F(Animate3DTest, WithoutTransitionTimeTheSecondStartsAtFullWeight)
{
    Animate3D::setTransitionTime(-1.0f);
    EXPECT_FLOAT_EQ(Animate3D::getTransitionTime(), transitionTime) << "negative times are ignored";
    Animate3D::setTransitionTime(0.0f);

    SkinnedNode* node = adopt(SkinnedNode::create({"hip"}));
    Animate3D* first = Animate3D::create(makeAnimation(4.0f));
    Animate3D* second = Animate3D::create(makeAnimation(4.0f));
    second->setWeight(-0.5f);
    EXPECT_FLOAT_EQ(second->getWeight(), 0.5f);
    run(first, node);
    step(0);
    run(second, node);
    EXPECT_FLOAT_EQ(second->getWeight(), 1.0f) << "replaced at start";
    for (int i = 0; i < 10; ++i)
        step(0.05f);
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(node), 2) << "the first keeps running";
    EXPECT_FLOAT_EQ(first->getWeight(), 1.0f);
    manager->removeAllActions();
}

// ---- [Key frames] -------------------------------------------------------------------------------

TEST_F(Animate3DTest, KeyFramesPassedFireInPlayheadOrder)
{
    struct Case {
        const char* name;
        std::vector<int> frames;
        float speed;
        std::vector<float> dts;
        bool cloned;
        Animate3DQuality quality;
        std::vector<int> fired;
    } cases[] = {
        {"forward once",
         {15},
         1.0f,
         {0, 0.125f, 0.125f, 0.125f, 0.125f, 0.125f, 0.125f, 0.5f},
         false,
         Animate3DQuality::QUALITY_HIGH,
         {15}},
        {"reverse once",
         {15},
         -1.0f,
         {0, 0.25f, 0.25f, 0.25f, 0.25f},
         false,
         Animate3DQuality::QUALITY_HIGH,
         {15}},
        {"two in one step, forward",
         {20, 10},
         1.0f,
         {0, 0.8f},
         false,
         Animate3DQuality::QUALITY_HIGH,
         {10, 20}},
        {"two in one step, reverse",
         {10, 20},
         -1.0f,
         {0, 0.8f},
         false,
         Animate3DQuality::QUALITY_HIGH,
         {20, 10}},
        {"a clone carries no user infos", {15}, 1.0f, {0, 0.8f}, true, Animate3DQuality::QUALITY_HIGH, {}},
        {"quality none fires nothing", {15}, 1.0f, {0, 0.8f}, false, Animate3DQuality::QUALITY_NONE, {}},
    };
    EnabledDispatcher enabled;
    engine::EventDispatcher* dispatcher = enabled.dispatcher;
    std::vector<int> fired;
    std::vector<std::string> values;
    Node* expectedTarget = nullptr;
    auto* listener =
        engine::EventListenerCustom::create("CCAnimate3DDisplayedNotification", [&](engine::EventCustom* e) {
            auto* info = static_cast<Animate3D::Animate3DDisplayedEventInfo*>(e->getUserData());
            fired.push_back(info->frame);
            EXPECT_EQ(info->target, expectedTarget);
            values.push_back(info->userInfo->at("name").asString());
        });
    dispatcher->addEventListenerWithFixedPriority(listener, 1);

    for (const Case& c : cases) {
        SkinnedNode* node = adopt(SkinnedNode::create({"hip"}));
        expectedTarget = node;
        Animate3D* animate = Animate3D::create(makeAnimation(1.0f));
        for (int frame : c.frames)
            animate->setKeyFrameUserInfo(frame, {{"name", engine::Value("f" + std::to_string(frame))}});
        if (c.cloned)
            animate = animate->clone();
        animate->setSpeed(c.speed);
        animate->setQuality(c.quality);
        fired.clear();
        values.clear();
        run(animate, node);
        for (float dt : c.dts)
            step(dt);
        EXPECT_EQ(fired, c.fired) << c.name;
        for (size_t i = 0; i < values.size() && i < c.fired.size(); ++i)
            EXPECT_EQ(values[i], "f" + std::to_string(c.fired[i])) << c.name;
        manager->removeAllActions();
    }
    dispatcher->removeEventListener(listener);
}

TEST_F(Animate3DTest, ForwardKeyFrameFiresInTheStepThatPassesIt)
{
    EnabledDispatcher enabled;
    engine::EventDispatcher* dispatcher = enabled.dispatcher;
    SkinnedNode* node = adopt(SkinnedNode::create({"hip"}));
    Animate3D* animate = Animate3D::create(makeAnimation(1.0f));
    animate->setKeyFrameUserInfo(15, {});
    std::vector<float> firedAt;
    auto* listener =
        engine::EventListenerCustom::create("CCAnimate3DDisplayedNotification", [&](engine::EventCustom*) {
            firedAt.push_back(animate->getElapsed());
        });
    dispatcher->addEventListenerWithFixedPriority(listener, 1);
    run(animate, node);
    step(0);
    for (int i = 0; i < 9; ++i)
        step(0.1f);
    dispatcher->removeEventListener(listener);
    ASSERT_EQ(firedAt.size(), 1u);
    EXPECT_GT(firedAt[0], 0.5f);
    EXPECT_LE(firedAt[0] - 0.1f, 0.5f);
    manager->removeAllActions();
}
