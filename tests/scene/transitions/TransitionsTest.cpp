// Scene transitions run through the director: for every family the scene stack, the lifecycle
// calls on both scenes and their order, event dispatch switched off while it runs, the pixels of
// both scenes on the way and the in scene's at the end; a transition installed with pushScene; a
// transition cut short by a replace or a pop; one entered by hand and let go of; bad arguments;
// and what the snapshot and grid families build and free.
//
// Sections: [Families and fixture] [Hand-over between scenes]
// [What the snapshot and grid families build] [What every family shows on its way]
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "TransitionsTestSupport.h"
#include "foundation/events/EventListenerCustom.h"
#include "foundation/scheduler/Scheduler.h"
#include "renderer/Texture2D.h"
#include "scene/NodeGrid.h"
#include "scene/ProgressTimer.h"
#include "scene/RenderTexture.h"
#include "scene/Sprite.h"
#include "scene/actions/Grid.h"
#include "scene/actions/TransitionPageTurn.h"
#include "scene/actions/TransitionProgress.h"
#include "scene/actions/TransitionScene.h"

namespace {

using engine::Scene;
using engine::TransitionScene;
using engine::Vec2;
using transitiontest::CallLog;
using transitiontest::Pixel;
using transitiontest::RecordingScene;

using Factory = std::function<TransitionScene*(float, Scene*)>;

// ---- [Families and fixture] ---------------------------------------------------------------------

struct Family {
    const char* name;
    Factory make;
};

// Every family that finishes by itself.
const std::vector<Family>& allFamilies()
{
    static const std::vector<Family> families = {
        {"RotoZoom", [](float t, Scene* s) { return engine::TransitionRotoZoom::create(t, s); }},
        {"JumpZoom", [](float t, Scene* s) { return engine::TransitionJumpZoom::create(t, s); }},
        {"MoveInL", [](float t, Scene* s) { return engine::TransitionMoveInL::create(t, s); }},
        {"MoveInR", [](float t, Scene* s) { return engine::TransitionMoveInR::create(t, s); }},
        {"MoveInT", [](float t, Scene* s) { return engine::TransitionMoveInT::create(t, s); }},
        {"MoveInB", [](float t, Scene* s) { return engine::TransitionMoveInB::create(t, s); }},
        {"SlideInL", [](float t, Scene* s) { return engine::TransitionSlideInL::create(t, s); }},
        {"SlideInR", [](float t, Scene* s) { return engine::TransitionSlideInR::create(t, s); }},
        {"SlideInT", [](float t, Scene* s) { return engine::TransitionSlideInT::create(t, s); }},
        {"SlideInB", [](float t, Scene* s) { return engine::TransitionSlideInB::create(t, s); }},
        {"ShrinkGrow", [](float t, Scene* s) { return engine::TransitionShrinkGrow::create(t, s); }},
        {"FlipX", [](float t, Scene* s) { return engine::TransitionFlipX::create(t, s); }},
        {"FlipY", [](float t, Scene* s) { return engine::TransitionFlipY::create(t, s, 1); }},
        {"FlipAngular", [](float t, Scene* s) { return engine::TransitionFlipAngular::create(t, s, 0); }},
        {"ZoomFlipX", [](float t, Scene* s) { return engine::TransitionZoomFlipX::create(t, s); }},
        {"ZoomFlipY", [](float t, Scene* s) { return engine::TransitionZoomFlipY::create(t, s); }},
        {"ZoomFlipAngular",
         [](float t, Scene* s) { return engine::TransitionZoomFlipAngular::create(t, s); }},
        {"Fade", [](float t, Scene* s) { return engine::TransitionFade::create(t, s); }},
        {"FadeWhite",
         [](float t, Scene* s) { return engine::TransitionFade::create(t, s, engine::Color3B::WHITE); }},
        {"CrossFade", [](float t, Scene* s) { return engine::TransitionCrossFade::create(t, s); }},
        {"TurnOffTiles", [](float t, Scene* s) { return engine::TransitionTurnOffTiles::create(t, s); }},
        {"SplitCols", [](float t, Scene* s) { return engine::TransitionSplitCols::create(t, s); }},
        {"SplitRows", [](float t, Scene* s) { return engine::TransitionSplitRows::create(t, s); }},
        {"FadeTR", [](float t, Scene* s) { return engine::TransitionFadeTR::create(t, s); }},
        {"FadeBL", [](float t, Scene* s) { return engine::TransitionFadeBL::create(t, s); }},
        {"FadeUp", [](float t, Scene* s) { return engine::TransitionFadeUp::create(t, s); }},
        {"FadeDown", [](float t, Scene* s) { return engine::TransitionFadeDown::create(t, s); }},
        {"PageTurn", [](float t, Scene* s) { return engine::TransitionPageTurn::create(t, s, false); }},
        {"PageTurnBack", [](float t, Scene* s) { return engine::TransitionPageTurn::create(t, s, true); }},
        {"ProgressRadialCCW",
         [](float t, Scene* s) { return engine::TransitionProgressRadialCCW::create(t, s); }},
        {"ProgressRadialCW",
         [](float t, Scene* s) { return engine::TransitionProgressRadialCW::create(t, s); }},
        {"ProgressHorizontal",
         [](float t, Scene* s) { return engine::TransitionProgressHorizontal::create(t, s); }},
        {"ProgressVertical",
         [](float t, Scene* s) { return engine::TransitionProgressVertical::create(t, s); }},
        {"ProgressInOut", [](float t, Scene* s) { return engine::TransitionProgressInOut::create(t, s); }},
        {"ProgressOutIn", [](float t, Scene* s) { return engine::TransitionProgressOutIn::create(t, s); }},
    };
    return families;
}

const std::vector<std::array<int, 2>> kTransitionProbePoints = {{5, 5}, {240, 160}, {475, 315}, {20, 300}};

class TransitionsTest : public transitiontest::TransitionGLTest {
protected:
    void SetUp() override
    {
        transitiontest::TransitionGLTest::SetUp();
        _listener = director()->getEventDispatcher()->addCustomEventListener(
            "transition_probe", [this](engine::EventCustom*) { ++_delivered; });
    }
    void TearDown() override
    {
        director()->getEventDispatcher()->setEnabled(true);
        director()->getEventDispatcher()->removeEventListener(_listener);
        transitiontest::TransitionGLTest::TearDown();
    }

    // Whether the probe event reaches its listener now.
    bool eventsFlow()
    {
        const int before = _delivered;
        director()->getEventDispatcher()->dispatchCustomEvent("transition_probe");
        return _delivered > before;
    }

    // Shows `scene` over the base scene and forgets its entry calls.
    void show(Scene* scene)
    {
        director()->pushScene(scene);
        test::stepFrames(1);
        ASSERT_EQ(director()->getRunningScene(), scene);
        _log.clear();
    }

    // Runs frames until `scene` is the running scene and no transition is left; notes whether
    // events were blocked on every frame in between.
    bool runUntilShown(Scene* scene, bool* blockedThroughout = nullptr, int maxFrames = 400)
    {
        bool blocked = true;
        int frames = 0;
        for (; frames < maxFrames && director()->getRunningScene() != scene; ++frames) {
            test::stepFrames(1);
            if (director()->getRunningScene() != scene && eventsFlow())
                blocked = false;
        }
        if (blockedThroughout)
            *blockedThroughout = blocked && frames > 1;
        return director()->getRunningScene() == scene;
    }

    CallLog _log;
    int _delivered = 0;
    engine::EventListenerCustom* _listener = nullptr;
};

// ---- [Hand-over between scenes] -----------------------------------------------------------------

TEST_F(TransitionsTest, EveryFamilyHandsOverWithTheLifecycleInOrder)
{
    for (const Family& family : allFamilies()) {
        SCOPED_TRACE(family.name);
        RecordingScene* out = RecordingScene::create("out", &_log, engine::Color4B(255, 0, 0, 255));
        out->retain();
        show(out);
        RecordingScene* in = RecordingScene::create("in", &_log, engine::Color4B(0, 0, 255, 255));
        TransitionScene* transition = family.make(0.3f, in);
        ASSERT_NE(transition, nullptr);
        EXPECT_EQ(transition->getInScene(), in);
        director()->replaceScene(transition);

        bool blocked = false;
        ASSERT_TRUE(runUntilShown(in, &blocked));
        EXPECT_TRUE(blocked) << "events reached a listener during the transition";
        EXPECT_TRUE(eventsFlow()) << "events stay blocked after the transition";

        const CallLog expected = {"out.onExitTransitionDidStart", "in.onEnter", "out.onExit",
                                  "in.onEnterTransitionDidFinish", "out.cleanup"};
        EXPECT_EQ(_log, expected);
        EXPECT_TRUE(in->isRunning());
        EXPECT_FALSE(out->isRunning());
        EXPECT_TRUE(in->isVisible());
        EXPECT_TRUE(in->getPosition().equals(Vec2(0, 0)));
        EXPECT_FLOAT_EQ(in->getScale(), 1.0f);
        EXPECT_FLOAT_EQ(in->getRotation(), 0.0f);
        EXPECT_EQ(in->getChildrenCount(), 2) << "default camera and the colour layer";

        for (const Pixel& pixel : pixelsOfNextFrame(kTransitionProbePoints))
            EXPECT_TRUE(transitiontest::pixelNear(pixel, transitiontest::kBlue));

        // The replace took the out scene's place on the stack: popping goes to the base scene.
        director()->popScene();
        test::stepFrames(1);
        EXPECT_EQ(director()->getRunningScene(), _baseScene);
        out->release();
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
    }
}

TEST_F(TransitionsTest, PushedTransitionLeavesTheOutSceneIntactBelow)
{
    for (const Family& family : {allFamilies()[6], allFamilies()[17], allFamilies()[27]}) {
        SCOPED_TRACE(family.name);
        RecordingScene* out = RecordingScene::create("out", &_log, engine::Color4B(255, 0, 0, 255));
        show(out);
        RecordingScene* in = RecordingScene::create("in", &_log, engine::Color4B(0, 255, 0, 255));
        director()->pushScene(family.make(0.2f, in));
        ASSERT_TRUE(runUntilShown(in));
        const CallLog expected = {"out.onExitTransitionDidStart", "in.onEnter", "out.onExit",
                                  "in.onEnterTransitionDidFinish"};
        EXPECT_EQ(_log, expected);

        _log.clear();
        director()->popScene();
        test::stepFrames(1);
        EXPECT_EQ(director()->getRunningScene(), out);
        EXPECT_TRUE(out->isRunning());
        EXPECT_EQ(out->getChildrenCount(), 2);
        EXPECT_TRUE(out->isVisible());
        for (const Pixel& pixel : pixelsOfNextFrame(kTransitionProbePoints))
            EXPECT_TRUE(transitiontest::pixelNear(pixel, transitiontest::kRed));
        const CallLog back = {"in.onExitTransitionDidStart", "in.onExit", "in.cleanup", "out.onEnter",
                              "out.onEnterTransitionDidFinish"};
        EXPECT_EQ(_log, back);
        director()->popScene();
        test::stepFrames(1);
    }
}

TEST_F(TransitionsTest, ZeroDurationFinishesWithinAFewFrames)
{
    for (const Family& family : allFamilies()) {
        SCOPED_TRACE(family.name);
        show(RecordingScene::create("out", &_log));
        RecordingScene* in = RecordingScene::create("in", &_log, engine::Color4B(0, 255, 0, 255));
        director()->replaceScene(family.make(0.0f, in));
        EXPECT_TRUE(runUntilShown(in, nullptr, 10));
        EXPECT_TRUE(eventsFlow());
        director()->popScene();
        test::stepFrames(1);
    }
}

TEST_F(TransitionsTest, NullAndRunningScenesAreRefused)
{
    for (const Family& family : allFamilies()) {
        SCOPED_TRACE(family.name);
        test::LogCapture capture;
        EXPECT_EQ(family.make(1.0f, nullptr), nullptr);
        // Entering the running scene a second time would unbalance its lifecycle.
        EXPECT_EQ(family.make(1.0f, director()->getRunningScene()), nullptr);
        EXPECT_EQ(capture.lineCount(), 2);
    }
    EXPECT_EQ(TransitionScene::create(1.0f, nullptr), nullptr);
}

// The orientation an oriented transition keeps, read through a pointer to the protected member.
struct OrientationPeek : engine::TransitionSceneOriented {
    static int of(const engine::TransitionSceneOriented* transition)
    {
        return transition->*(&OrientationPeek::_orientation);
    }
};

TEST_F(TransitionsTest, TwoArgumentFlipsTakeTheirFamilysDefaultOrientation)
{
    const std::pair<const char*, std::function<engine::TransitionSceneOriented*(Scene*)>> flips[] = {
        {"FlipX", [](Scene* s) { return engine::TransitionFlipX::create(1.0f, s); }},
        {"FlipY", [](Scene* s) { return engine::TransitionFlipY::create(1.0f, s); }},
        {"FlipAngular", [](Scene* s) { return engine::TransitionFlipAngular::create(1.0f, s); }},
        {"ZoomFlipX", [](Scene* s) { return engine::TransitionZoomFlipX::create(1.0f, s); }},
        {"ZoomFlipY", [](Scene* s) { return engine::TransitionZoomFlipY::create(1.0f, s); }},
        {"ZoomFlipAngular", [](Scene* s) { return engine::TransitionZoomFlipAngular::create(1.0f, s); }},
    };
    const int expected[] = {1, 0, 1, 1, 0, 1};
    for (size_t i = 0; i < std::size(flips); ++i) {
        SCOPED_TRACE(flips[i].first);
        engine::TransitionSceneOriented* transition = flips[i].second(Scene::create());
        ASSERT_NE(transition, nullptr);
        EXPECT_EQ(OrientationPeek::of(transition), expected[i]);
    }
}

// A transition as scripts can make one: by its constructor, with no scene until initWithDuration.
class BareTransition : public TransitionScene {
public:
    static BareTransition* create()
    {
        auto* transition = new BareTransition();
        transition->autorelease();
        return transition;
    }
};

TEST_F(TransitionsTest, ATransitionWithoutScenesDoesNothingOfItsOwn)
{
    BareTransition* bare = BareTransition::create();
    ASSERT_EQ(bare->getInScene(), nullptr);
    bare->hideOutShowIn();
    bare->finish();

    // Shown by the director it is a plain scene: the scene under it leaves; it draws nothing,
    // hands nothing over and lets events flow again when it leaves.
    Scene* base = director()->getRunningScene();
    director()->pushScene(bare);
    test::stepFrames(3);
    EXPECT_EQ(director()->getRunningScene(), bare);
    EXPECT_FALSE(base->isRunning()) << "the scene it covers was never exited";
    bare->finish();
    test::stepFrames(2);
    EXPECT_EQ(director()->getRunningScene(), bare) << "no scene to hand over";
    director()->popScene();
    test::stepFrames(1);
    EXPECT_EQ(director()->getRunningScene(), base);
    EXPECT_TRUE(base->isRunning());
    EXPECT_TRUE(eventsFlow());
}

// A transition entered by hand, outside the director, and let go of while it animates: what its
// animation calls holds it until the animation ends (the sanitizer build checks that nothing
// reaches a freed transition), it hands nothing over, and events flow again once it is gone.
TEST_F(TransitionsTest, EnteredByHandAndLetGoOfItAnimatesToItsEndAndGoes)
{
    std::vector<Family> families = allFamilies();
    families.push_back({"Base", [](float t, Scene* s) { return TransitionScene::create(t, s); }});
    for (const Family& family : families) {
        SCOPED_TRACE(family.name);
        RecordingScene* out = RecordingScene::create("out", &_log, engine::Color4B(255, 0, 0, 255));
        show(out);
        RecordingScene* in = RecordingScene::create("in", &_log, engine::Color4B(0, 255, 0, 255));
        TransitionScene* transition = family.make(0.2f, in);
        ASSERT_NE(transition, nullptr);
        transition->onEnter();
        EXPECT_FALSE(eventsFlow());

        // The first frame's end lets go of it.
        EXPECT_TRUE(stepUntil([this] { return eventsFlow(); }));
        EXPECT_EQ(director()->getRunningScene(), out);
        director()->popScene();
        test::stepFrames(1);
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
    }
}

// A transition cut short: the director is told to show another scene (or to pop back) before
// the hand-over. The scene it moves to is entered, events flow again, and every scene and
// transition is freed (the test main checks the balance of objects; the sanitizer build checks
// that no callback reaches a freed transition).
TEST_F(TransitionsTest, ReplacedOrPoppedMidwayEntersTheNextSceneAndFreesTheRest)
{
    for (const Family& family : allFamilies()) {
        SCOPED_TRACE(family.name);
        RecordingScene* out = RecordingScene::create("out", &_log, engine::Color4B(255, 0, 0, 255));
        show(out);
        RecordingScene* in = RecordingScene::create("in", &_log, engine::Color4B(0, 255, 0, 255));
        director()->replaceScene(family.make(1.0f, in));
        test::stepFrames(20);
        ASSERT_NE(director()->getRunningScene(), in);

        RecordingScene* other = RecordingScene::create("other", &_log, engine::Color4B(0, 0, 255, 255));
        _log.clear();
        director()->replaceScene(other);
        test::stepFrames(1);
        EXPECT_EQ(director()->getRunningScene(), other);
        EXPECT_TRUE(other->isRunning());
        EXPECT_NE(std::find(_log.begin(), _log.end(), "other.onEnter"), _log.end());
        EXPECT_NE(std::find(_log.begin(), _log.end(), "other.onEnterTransitionDidFinish"), _log.end());
        EXPECT_TRUE(eventsFlow());
        // Whatever the abandoned animation had left to do never shows.
        test::stepFrames(70);
        EXPECT_EQ(director()->getRunningScene(), other);
        for (const Pixel& pixel : pixelsOfNextFrame(kTransitionProbePoints))
            EXPECT_TRUE(transitiontest::pixelNear(pixel, transitiontest::kBlue));
        director()->popScene();
        test::stepFrames(1);
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
    }

    for (const Family& family : allFamilies()) {
        SCOPED_TRACE(std::string("pop ") + family.name);
        RecordingScene* out = RecordingScene::create("out", &_log, engine::Color4B(255, 0, 0, 255));
        show(out);
        RecordingScene* in = RecordingScene::create("in", &_log, engine::Color4B(0, 255, 0, 255));
        director()->pushScene(family.make(1.0f, in));
        test::stepFrames(20);
        director()->popScene();
        test::stepFrames(1);
        EXPECT_EQ(director()->getRunningScene(), out);
        EXPECT_TRUE(out->isRunning());
        EXPECT_TRUE(out->isVisible());
        EXPECT_TRUE(out->getPosition().equals(Vec2(0, 0)));
        EXPECT_FLOAT_EQ(out->getScale(), 1.0f);
        test::stepFrames(70);
        EXPECT_EQ(director()->getRunningScene(), out);
        for (const Pixel& pixel : pixelsOfNextFrame(kTransitionProbePoints))
            EXPECT_TRUE(transitiontest::pixelNear(pixel, transitiontest::kRed));
        director()->popScene();
        test::stepFrames(1);
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
    }
}

// A scene change asked while a transition runs: mid-way, or on the frame the transition hands
// over, before its hand-over runs (from a per-frame update, as scripts ask) and after it (from a
// function queued for that frame). Whether asked plainly or through a second transition of the
// same family, the scene asked for last is the one that runs, and stays; every scene is entered
// and exited once.
TEST_F(TransitionsTest, ASceneAskedWhileATransitionRunsIsTheOneThatRuns)
{
    enum class When { Midway, HandOverFrameBefore, HandOverFrameAfter };
    struct Case {
        const char* name;
        When when;
        bool throughTransition;
    };
    const Case cases[] = {
        {"mid-way", When::Midway, false},
        {"mid-way through a transition", When::Midway, true},
        {"hand-over frame, before the hand-over", When::HandOverFrameBefore, false},
        {"hand-over frame, before the hand-over, through a transition", When::HandOverFrameBefore, true},
        {"hand-over frame, after the hand-over", When::HandOverFrameAfter, false},
        {"hand-over frame, after the hand-over, through a transition", When::HandOverFrameAfter, true},
    };
    engine::Scheduler* scheduler = director()->getScheduler();
    const float duration = 0.3f;
    auto count = [this](const std::string& call) { return std::count(_log.begin(), _log.end(), call); };

    for (const Family& family : allFamilies()) {
        // The frame on which this family hands over when left alone.
        int handOverFrame = 0;
        {
            show(RecordingScene::create("lone-out", nullptr));
            RecordingScene* in = RecordingScene::create("lone-in", nullptr);
            director()->replaceScene(family.make(duration, in));
            while (director()->getRunningScene() != in && handOverFrame < 400) {
                test::stepFrames(1);
                ++handOverFrame;
            }
            ASSERT_EQ(director()->getRunningScene(), in) << family.name;
            director()->popScene();
            test::stepFrames(1);
            engine::PoolManager::getInstance()->getCurrentPool()->clear();
        }

        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(family.name) + ", " + c.name);
            show(RecordingScene::create("A", &_log, engine::Color4B(255, 0, 0, 255)));
            RecordingScene* first = RecordingScene::create("B", &_log, engine::Color4B(0, 255, 0, 255));
            RecordingScene* last = RecordingScene::create("C", &_log, engine::Color4B(0, 0, 255, 255));
            first->retain();
            last->retain();
            director()->replaceScene(family.make(duration, first));
            // Made when asked for: a transition takes the scene running then as its out scene.
            auto ask = [&]() {
                director()->replaceScene(
                    c.throughTransition ? static_cast<Scene*>(family.make(duration, last)) : last);
            };

            const int askFrame = c.when == When::Midway ? handOverFrame / 2 : handOverFrame;
            test::stepFrames(askFrame - 1);
            ASSERT_NE(director()->getRunningScene(), first);
            int key = 0;
            switch (c.when) {
            case When::Midway:
                ask();
                break;
            case When::HandOverFrameBefore:
                scheduler->schedulePerFrame(
                    [&](float) {
                        ask();
                        scheduler->unscheduleUpdate(&key);
                    },
                    &key, 0, false);
                break;
            case When::HandOverFrameAfter:
                scheduler->performFunctionInMainThread(ask);
                break;
            }
            test::stepFrames(1);

            EXPECT_TRUE(runUntilShown(last));
            test::stepFrames(2 * handOverFrame);
            EXPECT_EQ(director()->getRunningScene(), last) << "an older scene change came back";
            for (const Pixel& pixel : pixelsOfNextFrame(kTransitionProbePoints))
                EXPECT_TRUE(transitiontest::pixelNear(pixel, transitiontest::kBlue));
            EXPECT_FALSE(first->isRunning());
            EXPECT_TRUE(eventsFlow());

            director()->popScene();
            test::stepFrames(1);
            engine::PoolManager::getInstance()->getCurrentPool()->clear();
            first->release();
            last->release();

            EXPECT_EQ(count("A.onEnter"), 0) << "entered before the log started";
            EXPECT_EQ(count("A.onExit"), 1);
            for (const char* name : {"B", "C"}) {
                EXPECT_EQ(count(std::string(name) + ".onEnter"), 1) << name;
                EXPECT_EQ(count(std::string(name) + ".onExit"), 1) << name;
            }
        }
    }
}

TEST_F(TransitionsTest, BaseTransitionShowsBothScenesUntilFinished)
{
    RecordingScene* out = RecordingScene::create("out", &_log, engine::Color4B(255, 0, 0, 255));
    out->retain();
    show(out);
    // The in scene covers the left half only, over the out scene.
    RecordingScene* in = RecordingScene::create("in", &_log);
    in->addChild(engine::LayerColor::create(engine::Color4B(0, 255, 0, 255), transitiontest::kW / 2,
                                            transitiontest::kH));
    TransitionScene* transition = TransitionScene::create(0.1f, in);
    ASSERT_NE(transition, nullptr);
    director()->replaceScene(transition);
    test::stepFrames(30);
    EXPECT_EQ(director()->getRunningScene(), transition) << "the base class never finishes by itself";
    const std::vector<Pixel> both = pixelsOfNextFrame({{100, 100}, {400, 100}});
    EXPECT_TRUE(transitiontest::pixelNear(both[0], transitiontest::kGreen));
    EXPECT_TRUE(transitiontest::pixelNear(both[1], transitiontest::kRed));
    EXPECT_FALSE(eventsFlow());

    transition->finish();
    EXPECT_FALSE(out->isVisible());
    ASSERT_TRUE(runUntilShown(in, nullptr, 3));
    EXPECT_TRUE(out->isVisible()) << "visible again once handed over";
    out->release();
    director()->popScene();
    test::stepFrames(1);
}

// ---- [What the snapshot and grid families build] ------------------------------------------------

class ProbedCrossFade : public engine::TransitionCrossFade {
public:
    static ProbedCrossFade* create(float t, Scene* scene)
    {
        auto* transition = new ProbedCrossFade();
        transition->initWithDuration(t, scene);
        transition->autorelease();
        return transition;
    }
};

TEST_F(TransitionsTest, CrossFadeBlendsTwoSnapshotsAndFreesThemAtTheEnd)
{
    show(RecordingScene::create("out", &_log, engine::Color4B(255, 0, 0, 255)));
    RecordingScene* in = RecordingScene::create("in", &_log, engine::Color4B(0, 0, 255, 255));
    TransitionScene* transition = ProbedCrossFade::create(1.0f, in);
    transition->retain();
    director()->replaceScene(transition);
    test::stepFrames(1);

    engine::Node* layer = transition->getChildByTag(engine::kTransitionFadeLayerTag);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getLocalZOrder(), 2);
    ASSERT_EQ(layer->getChildrenCount(), 2);
    auto* inTexture = dynamic_cast<engine::RenderTexture*>(layer->getChildren().at(0));
    auto* outTexture = dynamic_cast<engine::RenderTexture*>(layer->getChildren().at(1));
    ASSERT_NE(inTexture, nullptr);
    ASSERT_NE(outTexture, nullptr);
    const GLuint names[2] = {inTexture->getTexture()->getName(), outTexture->getTexture()->getName()};
    EXPECT_EQ(inTexture->getSprite()->getBlendFunc().src, static_cast<GLenum>(GL_ONE));
    EXPECT_EQ(inTexture->getSprite()->getBlendFunc().dst, static_cast<GLenum>(GL_ONE));
    EXPECT_EQ(outTexture->getSprite()->getBlendFunc().src, static_cast<GLenum>(GL_SRC_ALPHA));

    // Half-way the out snapshot is half transparent over the in snapshot, which never fades.
    test::stepFrames(29);
    const int opacity = outTexture->getSprite()->getOpacity();
    EXPECT_GT(opacity, 100);
    EXPECT_LT(opacity, 160);
    EXPECT_EQ(inTexture->getSprite()->getOpacity(), 255);
    const Pixel mixed = pixelsOfNextFrame({{240, 160}})[0];
    EXPECT_GT(mixed[0], 60);
    EXPECT_GT(mixed[2], 60);
    EXPECT_FALSE(transitiontest::pixelNear(mixed, transitiontest::kRed, 30));

    ASSERT_TRUE(runUntilShown(in));
    EXPECT_EQ(transition->getChildByTag(engine::kTransitionFadeLayerTag), nullptr);
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_EQ(glIsTexture(names[0]), GL_FALSE);
    EXPECT_EQ(glIsTexture(names[1]), GL_FALSE);
    transition->release();
    director()->popScene();
    test::stepFrames(1);
}

TEST_F(TransitionsTest, ProgressNodesFollowTheirShapeAndGoAtTheEnd)
{
    struct ProgressCase {
        Factory make;
        engine::ProgressTimer::Type type;
        bool reverse;
        Vec2 midpoint;
        float start;
    };
    const ProgressCase cases[] = {
        {allFamilies()[29].make, engine::ProgressTimer::Type::RADIAL, false, Vec2(0, 0), 100},
        {allFamilies()[30].make, engine::ProgressTimer::Type::RADIAL, true, Vec2(0, 0), 100},
        {allFamilies()[31].make, engine::ProgressTimer::Type::BAR, false, Vec2(1, 0), 100},
        {allFamilies()[32].make, engine::ProgressTimer::Type::BAR, false, Vec2(0, 0), 100},
        {allFamilies()[33].make, engine::ProgressTimer::Type::BAR, false, Vec2(0.5f, 0.5f), 0},
        {allFamilies()[34].make, engine::ProgressTimer::Type::BAR, false, Vec2(0.5f, 0.5f), 100},
    };
    for (const ProgressCase& c : cases) {
        RecordingScene* out = RecordingScene::create("out", &_log, engine::Color4B(255, 0, 0, 255));
        show(out);
        RecordingScene* in = RecordingScene::create("in", &_log, engine::Color4B(0, 0, 255, 255));
        TransitionScene* transition = c.make(1.0f, in);
        transition->retain();
        director()->replaceScene(transition);
        test::stepFrames(1);
        auto* node =
            dynamic_cast<engine::ProgressTimer*>(transition->getChildByTag(engine::kTransitionProgressTag));
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->getType(), c.type);
        EXPECT_EQ(node->isReverseDirection(), c.reverse);
        if (c.type == engine::ProgressTimer::Type::BAR) {
            EXPECT_TRUE(node->getMidpoint().equals(c.midpoint));
        }
        EXPECT_TRUE(node->getSprite()->isFlippedY());
        // The in-out node grows the in scene's snapshot over both live scenes; the others show
        // the out scene only as its snapshot.
        const bool inOut = c.start == 0;
        EXPECT_EQ(out->isVisible(), inOut);
        const float first = node->getPercentage();
        test::stepFrames(30);
        EXPECT_EQ(node->getPercentage() > first, inOut);
        const GLuint name = node->getSprite()->getTexture()->getName();
        ASSERT_TRUE(runUntilShown(in));
        EXPECT_EQ(transition->getChildByTag(engine::kTransitionProgressTag), nullptr);
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
        EXPECT_EQ(glIsTexture(name), GL_FALSE);
        transition->release();
        director()->popScene();
        test::stepFrames(1);
    }
}

class ProbedTurnOffTiles : public engine::TransitionTurnOffTiles {
public:
    static ProbedTurnOffTiles* create(float t, Scene* scene)
    {
        auto* transition = new ProbedTurnOffTiles();
        transition->initWithDuration(t, scene);
        transition->autorelease();
        return transition;
    }
    engine::NodeGrid* proxy() const { return _gridProxy; }
};

class ProbedSplitCols : public engine::TransitionSplitCols {
public:
    static ProbedSplitCols* create(float t, Scene* scene)
    {
        auto* transition = new ProbedSplitCols();
        transition->initWithDuration(t, scene);
        transition->autorelease();
        return transition;
    }
    engine::NodeGrid* proxy() const { return _gridProxy; }
};

class ProbedPageTurn : public engine::TransitionPageTurn {
public:
    static ProbedPageTurn* create(float t, Scene* scene, bool backwards)
    {
        auto* transition = new ProbedPageTurn();
        transition->initWithDuration(t, scene, backwards);
        transition->autorelease();
        return transition;
    }
    engine::NodeGrid* inProxy() const { return _inSceneProxy; }
    engine::NodeGrid* outProxy() const { return _outSceneProxy; }
    bool inSceneOnTop() const { return _isInSceneOnTop; }
};

TEST_F(TransitionsTest, GridFamiliesDrawTheirScenesThroughProxies)
{
    RecordingScene* out = RecordingScene::create("out", &_log, engine::Color4B(255, 0, 0, 255));
    show(out);
    RecordingScene* in = RecordingScene::create("in", &_log, engine::Color4B(0, 0, 255, 255));
    ProbedTurnOffTiles* tiles = ProbedTurnOffTiles::create(1.0f, in);
    tiles->retain();
    director()->replaceScene(tiles);
    test::stepFrames(2);
    ASSERT_NE(tiles->proxy()->getGrid(), nullptr);
    // 480 x 320 gives 18 x 12 tiles; the proxy shows the out scene over the live in scene.
    EXPECT_TRUE(tiles->proxy()->getGrid()->getGridSize().equals(engine::Size(18, 12)));
    EXPECT_EQ(tiles->proxy()->getTarget(), out);
    test::stepFrames(30);
    const std::vector<Pixel> half =
        pixelsOfNextFrame({{5, 5}, {100, 100}, {200, 200}, {300, 50}, {400, 250}});
    int red = 0, blue = 0;
    for (const Pixel& p : half) {
        red += transitiontest::pixelNear(p, transitiontest::kRed) ? 1 : 0;
        blue += transitiontest::pixelNear(p, transitiontest::kBlue) ? 1 : 0;
    }
    EXPECT_EQ(red + blue, 5);
    ASSERT_TRUE(runUntilShown(in));
    EXPECT_EQ(tiles->proxy()->getTarget(), nullptr);
    EXPECT_FALSE(tiles->proxy()->getGrid()->isActive());
    tiles->release();
    director()->popScene();
    test::stepFrames(1);

    // The split shows the out scene first and the in scene in the second half.
    out = RecordingScene::create("out", &_log);
    show(out);
    in = RecordingScene::create("in", &_log);
    ProbedSplitCols* split = ProbedSplitCols::create(1.0f, in);
    split->retain();
    director()->replaceScene(split);
    test::stepFrames(10);
    EXPECT_EQ(split->proxy()->getTarget(), out);
    test::stepFrames(40);
    EXPECT_EQ(split->proxy()->getTarget(), in);
    ASSERT_TRUE(runUntilShown(in));
    EXPECT_EQ(split->proxy()->getTarget(), nullptr);
    split->release();
    director()->popScene();
    test::stepFrames(1);

    for (bool backwards : {false, true}) {
        SCOPED_TRACE(backwards ? "backwards" : "forward");
        out = RecordingScene::create("out", &_log);
        show(out);
        in = RecordingScene::create("in", &_log);
        ProbedPageTurn* page = ProbedPageTurn::create(0.5f, in, backwards);
        EXPECT_EQ(page->inSceneOnTop(), backwards);
        page->retain();
        director()->replaceScene(page);
        test::stepFrames(2);
        engine::NodeGrid* turning = backwards ? page->inProxy() : page->outProxy();
        ASSERT_NE(turning->getGrid(), nullptr);
        EXPECT_TRUE(turning->getGrid()->getGridSize().equals(engine::Size(16, 12)));
        EXPECT_TRUE(dynamic_cast<engine::Grid3D*>(turning->getGrid())->getNeedDepthTestForBlit());
        EXPECT_EQ((backwards ? page->outProxy() : page->inProxy())->getGrid(), nullptr);
        ASSERT_TRUE(runUntilShown(in));
        EXPECT_EQ(page->inProxy()->getTarget(), nullptr);
        EXPECT_EQ(page->outProxy()->getTarget(), nullptr);
        page->release();
        director()->popScene();
        test::stepFrames(1);
    }
}

TEST_F(TransitionsTest, FadeGoesThroughItsColourAndTheLayerGoes)
{
    show(RecordingScene::create("out", &_log, engine::Color4B(255, 0, 0, 255)));
    RecordingScene* in = RecordingScene::create("in", &_log, engine::Color4B(0, 0, 255, 255));
    TransitionScene* fade = engine::TransitionFade::create(1.0f, in, engine::Color3B::WHITE);
    fade->retain();
    director()->replaceScene(fade);
    test::stepFrames(1);
    EXPECT_FALSE(in->isVisible());
    ASSERT_NE(fade->getChildByTag(engine::kTransitionFadeLayerTag), nullptr);
    test::stepFrames(29);
    EXPECT_TRUE(transitiontest::pixelNear(pixelsOfNextFrame({{240, 160}})[0], transitiontest::kWhite, 12));
    ASSERT_TRUE(runUntilShown(in));
    EXPECT_EQ(fade->getChildByTag(engine::kTransitionFadeLayerTag), nullptr);
    fade->release();
    director()->popScene();
    test::stepFrames(1);
}

// ---- [What every family shows on its way] -------------------------------------------------------

// From a red scene to a blue one in one second, each family shows both scenes (and its fade
// colour) where it puts them: at the half-way frame, and for the families that show one scene
// after the other (or neither at the half-way point) a little before and after it.
TEST_F(TransitionsTest, EveryFamilyShowsBothScenesOnItsWay)
{
    // Frames after the one that enters the transition; 30 is half-way.
    constexpr int kEarly = 12;
    constexpr int kHalf = 30;
    constexpr int kLate = 48;
    // A sample with this x looks for its colour anywhere on a grid over the window.
    constexpr int kAnywhere = -1;
    struct Sample {
        int frame;
        int x;
        int y;
        Pixel colour;
        int tolerance;
    };
    struct Case {
        const char* family;
        std::vector<Sample> samples;
    };
    const Pixel red = transitiontest::kRed;
    const Pixel blue = transitiontest::kBlue;
    const Pixel black = transitiontest::kBlack;
    const Pixel white = transitiontest::kWhite;
    const int exact = 2;
    // Fade colours follow the time of the frame, which a frame's step more or less moves.
    const int faded = 24;
    const Case cases[] = {
        // The out scene spins away to nothing by half-way, the in scene spins in from nothing.
        {"RotoZoom",
         {{kEarly, 240, 160, red, exact},
          {kEarly, 5, 5, black, exact},
          {kHalf, 5, 5, black, exact},
          {kLate, 240, 160, blue, exact},
          {kLate, 5, 5, black, exact}}},
        // Shrunk to half size, the out scene jumps off to the left, then the in scene jumps in.
        {"JumpZoom",
         {{kEarly, 240, 160, red, exact},
          {kEarly, 5, 5, black, exact},
          {kHalf, 240, 160, black, exact},
          {kLate, 240, 160, blue, exact},
          {kLate, 5, 5, black, exact}}},
        // The in scene covers the out scene from its side; the slides push it out on the other.
        {"MoveInL", {{kHalf, 100, 160, blue, exact}, {kHalf, 470, 160, red, exact}}},
        {"MoveInR", {{kHalf, 10, 160, red, exact}, {kHalf, 380, 160, blue, exact}}},
        {"MoveInT", {{kHalf, 240, 300, blue, exact}, {kHalf, 240, 20, red, exact}}},
        {"MoveInB", {{kHalf, 240, 20, blue, exact}, {kHalf, 240, 300, red, exact}}},
        {"SlideInL", {{kHalf, 100, 160, blue, exact}, {kHalf, 470, 160, red, exact}}},
        {"SlideInR", {{kHalf, 10, 160, red, exact}, {kHalf, 380, 160, blue, exact}}},
        {"SlideInT", {{kHalf, 240, 300, blue, exact}, {kHalf, 240, 20, red, exact}}},
        {"SlideInB", {{kHalf, 240, 20, blue, exact}, {kHalf, 240, 300, red, exact}}},
        // The out scene shrinks towards the left third behind the in scene, which grows from the
        // right third.
        {"ShrinkGrow",
         {{kEarly, 100, 160, red, exact},
          {kEarly, 300, 160, blue, exact},
          {kHalf, 240, 160, blue, exact},
          {kHalf, 5, 5, black, exact}}},
        // The out scene turns away in the first half, the in scene turns in in the second.
        {"FlipX", {{kEarly, 240, 160, red, exact}, {kLate, 240, 160, blue, exact}}},
        {"FlipY", {{kEarly, 240, 160, red, exact}, {kLate, 240, 160, blue, exact}}},
        {"FlipAngular", {{kEarly, 240, 160, red, exact}, {kLate, 240, 160, blue, exact}}},
        {"ZoomFlipX",
         {{kEarly, 240, 160, red, exact}, {kEarly, 10, 30, black, exact}, {kLate, 240, 160, blue, exact}}},
        {"ZoomFlipY",
         {{kEarly, 240, 160, red, exact}, {kEarly, 10, 30, black, exact}, {kLate, 240, 160, blue, exact}}},
        {"ZoomFlipAngular",
         {{kEarly, 240, 160, red, exact}, {kEarly, 10, 30, black, exact}, {kLate, 240, 160, blue, exact}}},
        // The fade layer covers the out scene, is opaque half-way, and uncovers the in scene.
        {"Fade",
         {{kEarly, 240, 160, {153, 0, 0, 255}, faded},
          {kHalf, 240, 160, black, 12},
          {kLate, 470, 310, {0, 0, 153, 255}, faded}}},
        {"FadeWhite",
         {{kEarly, 240, 160, {255, 102, 102, 255}, faded},
          {kHalf, 240, 160, white, 12},
          {kLate, 10, 10, {102, 102, 255, 255}, faded}}},
        // The out snapshot fades out over the in snapshot.
        {"CrossFade",
         {{kEarly, 240, 160, {204, 0, 51, 255}, faded},
          {kHalf, 240, 160, {128, 0, 128, 255}, faded},
          {kLate, 10, 300, {51, 0, 204, 255}, faded}}},
        // The out scene's tiles go in an order of their own, uncovering the in scene.
        {"TurnOffTiles", {{kHalf, kAnywhere, 0, red, exact}, {kHalf, kAnywhere, 0, blue, exact}}},
        // The out scene splits apart and the in scene closes in.
        {"SplitCols",
         {{kEarly, 240, 160, red, exact},
          {kEarly, 10, 310, black, exact},
          {kHalf, 240, 160, black, exact},
          {kLate, 240, 160, blue, exact}}},
        {"SplitRows",
         {{kEarly, 240, 160, red, exact},
          {kEarly, 10, 160, black, exact},
          {kHalf, 240, 160, black, exact},
          {kLate, 240, 160, blue, exact},
          {kLate, 10, 160, black, exact}}},
        // The out scene's tiles fade out from the side the name points away from.
        {"FadeTR", {{kHalf, 10, 30, blue, exact}, {kHalf, 470, 310, red, exact}}},
        {"FadeBL", {{kHalf, 470, 310, blue, exact}, {kHalf, 10, 30, red, exact}}},
        {"FadeUp", {{kHalf, 240, 30, blue, exact}, {kHalf, 240, 310, red, exact}}},
        {"FadeDown", {{kHalf, 240, 310, blue, exact}, {kHalf, 240, 30, red, exact}}},
        // The out scene's page turns away from the right; turning back, the in scene's page
        // comes back over the out scene from the left.
        {"PageTurn",
         {{kEarly, 10, 160, red, exact},
          {kEarly, 470, 160, blue, exact},
          {kHalf, kAnywhere, 0, blue, exact}}},
        {"PageTurnBack",
         {{kHalf, kAnywhere, 0, red, exact}, {kLate, 10, 160, blue, exact}, {kLate, 470, 160, red, exact}}},
        // The out snapshot is cut away over the live in scene; in-out grows the in snapshot
        // over the live out scene from the centre.
        {"ProgressRadialCCW", {{kHalf, 100, 160, blue, exact}, {kHalf, 380, 160, red, exact}}},
        {"ProgressRadialCW", {{kHalf, 100, 160, red, exact}, {kHalf, 380, 160, blue, exact}}},
        {"ProgressHorizontal", {{kHalf, 100, 160, blue, exact}, {kHalf, 380, 160, red, exact}}},
        {"ProgressVertical", {{kHalf, 240, 300, red, exact}, {kHalf, 240, 20, blue, exact}}},
        {"ProgressInOut", {{kHalf, 240, 160, blue, exact}, {kHalf, 10, 30, red, exact}}},
        {"ProgressOutIn", {{kHalf, 240, 160, red, exact}, {kHalf, 10, 30, blue, exact}}},
    };
    ASSERT_EQ(std::size(cases), allFamilies().size()) << "a family without its row";

    std::vector<std::array<int, 2>> grid;
    for (int y = 10; y < 320; y += 20)
        for (int x = 10; x < 480; x += 20)
            grid.push_back({x, y});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.family);
        auto family = std::find_if(allFamilies().begin(), allFamilies().end(),
                                   [&](const Family& f) { return std::string(f.name) == c.family; });
        ASSERT_NE(family, allFamilies().end());
        show(RecordingScene::create("out", &_log, engine::Color4B(255, 0, 0, 255)));
        RecordingScene* in = RecordingScene::create("in", &_log, engine::Color4B(0, 0, 255, 255));
        director()->replaceScene(family->make(1.0f, in));
        test::stepFrames(1);

        int frame = 0;
        for (int at : {kEarly, kHalf, kLate}) {
            std::vector<Sample> now;
            std::copy_if(c.samples.begin(), c.samples.end(), std::back_inserter(now),
                         [&](const Sample& s) { return s.frame == at; });
            if (now.empty())
                continue;
            test::stepFrames(at - frame - 1);
            frame = at;
            std::vector<std::array<int, 2>> points = grid;
            for (const Sample& s : now)
                if (s.x != kAnywhere)
                    points.push_back({s.x, s.y});
            std::vector<Pixel> seen = pixelsOfNextFrame(points);
            ASSERT_EQ(seen.size(), points.size());
            // What the window shows is the colour: blending a part-way faded layer or snapshot
            // leaves the frame buffer's alpha below 255 there.
            for (Pixel& p : seen)
                p[3] = 255;
            size_t next = grid.size();
            for (const Sample& s : now) {
                SCOPED_TRACE("frame " + std::to_string(at));
                if (s.x == kAnywhere) {
                    EXPECT_TRUE(std::any_of(
                        seen.begin(), seen.begin() + grid.size(),
                        [&](const Pixel& p) { return transitiontest::pixelNear(p, s.colour, s.tolerance); }))
                        << "(" << s.colour[0] << ", " << s.colour[1] << ", " << s.colour[2] << ") nowhere";
                } else {
                    EXPECT_TRUE(transitiontest::pixelNear(seen[next++], s.colour, s.tolerance))
                        << "at " << s.x << ", " << s.y;
                }
            }
        }

        ASSERT_TRUE(runUntilShown(in));
        director()->popScene();
        test::stepFrames(1);
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
    }
}

} // namespace
