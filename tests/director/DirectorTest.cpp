// Director: the frame clock, pause and resume, the scene stack and its switches, teardown,
// the director events, the matrix stacks, the projections and the coordinate conversions.
// The frame loop runs on a manual wall clock; the GL view is a stand-in without GL.
//
// Sections: [Manual wall clock] [A scene that writes down what the director does to it]
// [An action that counts its steps and never ends on its own] [A GL view without GL] [Fixture]
// [Frame clock] [Configuration] [Scene stack] [Requests in any order] [Events and services]
// [Services the lower layers read] [Matrix stacks] [Projection, viewport and conversions]
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "director/Director.h"
#include "foundation/base/AutoreleasePool.h"
#include "foundation/base/Configuration.h"
#include "foundation/base/FrameServices.h"
#include "foundation/base/ScriptSupport.h"
#include "foundation/base/Value.h"
#include "foundation/events/EventSceneGraph.h"
#include "foundation/math/Vec4.h"
#include "foundation/scheduler/Scheduler.h"
#include "platform/FrameLoop.h"
#include "renderer/RenderHost.h"
#include "renderer/Renderer.h"
#include "scene/Label.h"
#include "scene/Scene.h"
#include "scene/SceneHost.h"
#include "scene/actions/Action.h"
#include "scene/actions/ActionInterval.h"
#include "scene/actions/ActionManager.h"
#include "scene/actions/TransitionScene.h"

#include "foundation/events/EventCustom.h"
#include "foundation/events/EventDispatcher.h"
#include "foundation/events/EventListenerCustom.h"
#include "platform/GLView.h"
#include "renderer/Texture2D.h"

using engine::Director;
using engine::Mat4;
using engine::MatrixStackType;
using engine::RefPtr;
using engine::Scene;
using engine::Size;
using engine::TransitionScene;
using engine::Vec2;
using engine::Vec4;

namespace {

// ---- [Manual wall clock] ------------------------------------------------------------------------

struct ManualClock {
    static long seconds;
    static long microseconds;
    static bool failing;

    static bool read(long& s, long& us)
    {
        if (failing)
            return false;
        s = seconds;
        us = microseconds;
        return true;
    }
    static void set(long s, long us)
    {
        seconds = s;
        microseconds = us;
    }
    static void advance(double dt)
    {
        long total = seconds * 1000000L + microseconds + std::lround(dt * 1e6);
        seconds = total / 1000000L;
        microseconds = total % 1000000L;
        if (microseconds < 0) {
            microseconds += 1000000L;
            --seconds;
        }
    }
};
long ManualClock::seconds = 1000;
long ManualClock::microseconds = 0;
bool ManualClock::failing = false;

// ---- [A scene that writes down what the director does to it] ------------------------------------

class JournalScene : public Scene {
public:
    static JournalScene* create(const std::string& name, std::vector<std::string>* journal)
    {
        auto* scene = new (std::nothrow) JournalScene(name, journal);
        if (scene && scene->init()) {
            scene->autorelease();
            return scene;
        }
        delete scene;
        return nullptr;
    }

    void onEnter() override
    {
        note("enter");
        Scene::onEnter();
        runHook("enter");
    }
    void onEnterTransitionDidFinish() override
    {
        note("enterDone");
        Scene::onEnterTransitionDidFinish();
        runHook("enterDone");
    }
    void onExitTransitionDidStart() override
    {
        note("exitStart");
        Scene::onExitTransitionDidStart();
        runHook("exitStart");
    }
    void onExit() override
    {
        note("exit");
        Scene::onExit();
        runHook("exit");
    }
    // `hook` runs once, at the end of the first call of the named hook ("enter", "enterDone",
    // "exitStart" or "exit"), as a game's override runs after calling the base.
    void setHook(std::string when, std::function<void()> hook)
    {
        _hookWhen = std::move(when);
        _hook = std::move(hook);
    }
    void cleanup() override
    {
        note("cleanup");
        Scene::cleanup();
    }

    ~JournalScene() override { note("freed"); }

    const std::string& name() const { return _name; }

private:
    JournalScene(std::string name, std::vector<std::string>* journal)
        : _name(std::move(name)), _journal(journal)
    {
    }
    void note(const char* what) { _journal->push_back(_name + "." + what); }
    void runHook(const char* what)
    {
        if (!_hook || _hookWhen != what)
            return;
        auto hook = std::move(_hook);
        _hook = nullptr;
        hook();
    }

    std::string _name;
    std::vector<std::string>* _journal;
    std::string _hookWhen;
    std::function<void()> _hook;
};

// ---- [An action that counts its steps and never ends on its own] --------------------------------

class CountingAction : public engine::ActionInterval {
public:
    static CountingAction* create(int* steps)
    {
        auto* action = new CountingAction(steps);
        action->initWithDuration(1000.0f);
        action->autorelease();
        return action;
    }
    void update(float) override { ++*_steps; }

private:
    explicit CountingAction(int* steps) : _steps(steps) {}
    int* _steps;
};

// ---- [A GL view without GL] ---------------------------------------------------------------------

class StandInView : public engine::GLView {
public:
    static StandInView* create(float width, float height)
    {
        auto* view = new StandInView();
        view->setFrameSize(width, height);
        view->autorelease();
        return view;
    }

    // The platform view gives up the director's reference when it ends; so does this one.
    void end() override { release(); }
    bool isOpenGLReady() override { return true; }
    void swapBuffers() override { ++swaps; }
    void setIMEKeyboardState(bool) override {}

    int swaps = 0;
};

// ---- [Fixture] ----------------------------------------------------------------------------------

class DirectorTest : public testing::Test {
protected:
    void SetUp() override
    {
        ManualClock::set(1000, 0);
        ManualClock::failing = false;
        Director::setWallClock(&ManualClock::read);
        director = Director::getInstance();
        ASSERT_NE(director, nullptr);
        // Installing a view is what enables the dispatcher; most tests run without one.
        if (director->getEventDispatcher())
            director->getEventDispatcher()->setEnabled(true);
    }

    void TearDown() override
    {
        purge();
        Director::setWallClock(nullptr);
    }

    // Ends the director the way the engine does: the request, then the next display-link tick.
    // The pool is drained first, as the previous tick would have done: a scene freed after the
    // director is gone still reaches back into it.
    void purge()
    {
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
        if (!director)
            return;
        director->end();
        director->mainLoop();
        director = nullptr;
    }

    // Destroys the current director and makes a new one after `configure` has run.
    template <class F> void recreate(F configure)
    {
        purge();
        configure(engine::Configuration::getInstance());
        director = Director::getInstance();
    }

    void frame(double advance = 1.0 / 60.0)
    {
        ManualClock::advance(advance);
        director->mainLoop();
    }

    JournalScene* scene(const std::string& name) { return JournalScene::create(name, &journal); }

    std::vector<std::string> takeJournal()
    {
        std::vector<std::string> taken;
        taken.swap(journal);
        return taken;
    }

    Director* director = nullptr;
    std::vector<std::string> journal;
};

using Lines = std::vector<std::string>;

void expectMatrixNear(const Mat4& actual, const Mat4& expected, float tolerance = 1e-5f)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(actual.m[i], expected.m[i], tolerance) << "element " << i;
}

// ---- [Frame clock] ------------------------------------------------------------------------------

TEST_F(DirectorTest, FirstFrameAfterStartOrResumeHasZeroDelta)
{
    director->runWithScene(scene("a"));
    frame(0.5);
    EXPECT_EQ(director->getDeltaTime(), 0.0f);
    frame(0.25);
    EXPECT_NEAR(director->getDeltaTime(), 0.25f, 1e-6f);

    // Pausing retimes the display link, which restarts the clock; paused frames are timed.
    director->pause();
    frame(1.0);
    EXPECT_EQ(director->getDeltaTime(), 0.0f);
    frame(0.25);
    EXPECT_NEAR(director->getDeltaTime(), 0.25f, 1e-6f);

    director->resume();
    EXPECT_EQ(director->getDeltaTime(), 0.0f);
    frame(2.0);
    EXPECT_EQ(director->getDeltaTime(), 0.0f);
    frame(0.1);
    EXPECT_NEAR(director->getDeltaTime(), 0.1f, 1e-6f);

    director->stopAnimation();
    director->startAnimation();
    frame(3.0);
    EXPECT_EQ(director->getDeltaTime(), 0.0f);
}

TEST_F(DirectorTest, DeltaIsNeverNegativeAndSurvivesClockFailures)
{
    director->runWithScene(scene("a"));
    ManualClock::set(10, 900000);
    director->startAnimation();
    frame(0.0);

    // Microseconds wrap into the next second.
    ManualClock::set(11, 100000);
    director->mainLoop();
    EXPECT_NEAR(director->getDeltaTime(), 0.2f, 1e-6f);

    // Backwards by three seconds: no negative time, and the next frame measures from there.
    frame(-3.0);
    EXPECT_EQ(director->getDeltaTime(), 0.0f);
    frame(0.5);
    EXPECT_NEAR(director->getDeltaTime(), 0.5f, 1e-6f);

    // A failed read gives 0 and keeps the last good time.
    ManualClock::failing = true;
    frame(0.3);
    EXPECT_EQ(director->getDeltaTime(), 0.0f);
    ManualClock::failing = false;
    frame(0.2);
    EXPECT_NEAR(director->getDeltaTime(), 0.5f, 1e-6f);
}

// Shown with the statistics: the time each frame itself takes, from its start to its end,
// smoothed over the frames, and the draw counts of that frame alone.
TEST_F(DirectorTest, StatisticsMeasureEachFrameByItself)
{
    director->setDisplayStats(true);
    int target = 0;
    // Every update takes 20 ms of the clock.
    director->getScheduler()->schedule([](float) { ManualClock::advance(0.02); }, &target, 0.0f, false,
                                       "busy");
    director->runWithScene(scene("a"));
    ManualClock::set(10, 900000);
    frame();
    frame();
    const float earlier = director->getSecondsPerFrame();
    EXPECT_GT(earlier, 0.0f);
    frame();
    EXPECT_NEAR(director->getSecondsPerFrame(), 0.02 * 0.1 + earlier * 0.9, 1e-6);

    director->getRenderer()->addDrawnBatches(5);
    director->getRenderer()->addDrawnVertices(7);
    frame();
    EXPECT_EQ(director->getRenderer()->getDrawnBatches(), 0);
    EXPECT_EQ(director->getRenderer()->getDrawnVertices(), 0);
    director->getScheduler()->unscheduleAllForTarget(&target);
    director->setDisplayStats(false);
}

TEST_F(DirectorTest, PauseHoldsUpdatesWhileFramesAndDrawEventsGoOn)
{
    engine::Scheduler* scheduler = director->getScheduler();
    engine::EventDispatcher* dispatcher = director->getEventDispatcher();
    ASSERT_NE(scheduler, nullptr);
    ASSERT_NE(dispatcher, nullptr);

    int perFrame = 0;
    int timer = 0;
    int queued = 0;
    int target = 0;
    scheduler->schedulePerFrame([&](float) { ++perFrame; }, &target, 0, false);
    scheduler->schedule([&](float) { ++timer; }, &target, 0.0f, false, "tick");

    int beforeUpdate = 0, afterUpdate = 0, afterVisit = 0, afterDraw = 0;
    dispatcher->addCustomEventListener(Director::EVENT_BEFORE_UPDATE,
                                       [&](engine::EventCustom*) { ++beforeUpdate; });
    dispatcher->addCustomEventListener(Director::EVENT_AFTER_UPDATE,
                                       [&](engine::EventCustom*) { ++afterUpdate; });
    dispatcher->addCustomEventListener(Director::EVENT_AFTER_VISIT,
                                       [&](engine::EventCustom*) { ++afterVisit; });
    dispatcher->addCustomEventListener(Director::EVENT_AFTER_DRAW,
                                       [&](engine::EventCustom*) { ++afterDraw; });

    director->startAnimation();
    frame();
    // No running scene yet: no after-visit.
    EXPECT_EQ(afterVisit, 0);
    EXPECT_EQ(afterDraw, 1);

    JournalScene* running = scene("a");
    int actionSteps = 0;
    running->runAction(CountingAction::create(&actionSteps));
    director->runWithScene(running);
    // The scene enters after this frame's update, so its action steps from the next one on.
    frame();
    frame();
    EXPECT_EQ(afterVisit, 2);
    EXPECT_GT(actionSteps, 0);
    const int updatesBefore = perFrame;
    const int actionStepsBefore = actionSteps;
    const int timersBefore = timer;
    EXPECT_EQ(beforeUpdate, 3);
    EXPECT_EQ(afterUpdate, 3);

    director->pause();
    scheduler->performFunctionInMainThread([&] { ++queued; });
    for (int i = 0; i < 3; ++i)
        frame(0.25);
    EXPECT_EQ(perFrame, updatesBefore);
    EXPECT_EQ(actionSteps, actionStepsBefore);
    EXPECT_EQ(timer, timersBefore);
    EXPECT_EQ(queued, 0);
    EXPECT_EQ(beforeUpdate, 3);
    EXPECT_EQ(afterUpdate, 3);
    EXPECT_EQ(afterVisit, 5);
    EXPECT_EQ(afterDraw, 6);

    director->resume();
    frame();
    EXPECT_EQ(perFrame, updatesBefore + 1);
    EXPECT_EQ(actionSteps, actionStepsBefore + 1);
    EXPECT_EQ(queued, 1);
    EXPECT_EQ(beforeUpdate, 4);

    scheduler->unscheduleAllForTarget(&target);
}

TEST_F(DirectorTest, AnimationIntervalAcrossPauseAndStop)
{
    director->setAnimationInterval(1.0f / 30.0f);
    director->pause();
    EXPECT_FLOAT_EQ(director->getAnimationInterval(), 0.25f);
    director->pause();
    director->resume();
    EXPECT_FLOAT_EQ(director->getAnimationInterval(), 1.0f / 30.0f);
    EXPECT_FALSE(director->isPaused());

    // Stopped: the interval is only stored, and nothing is drawn until the next start.
    director->stopAnimation();
    director->setAnimationInterval(0.5f);
    EXPECT_FLOAT_EQ(director->getAnimationInterval(), 0.5f);
    const unsigned frames = director->getTotalFrames();
    frame();
    EXPECT_EQ(director->getTotalFrames(), frames);
    director->startAnimation();
    frame();
    EXPECT_EQ(director->getTotalFrames(), frames + 1);

    // Intervals that mean nothing to the display link are refused.
    for (float bad : {std::nanf(""), -1.0f, std::numeric_limits<float>::infinity()}) {
        director->setAnimationInterval(bad);
        EXPECT_FLOAT_EQ(director->getAnimationInterval(), 0.5f);
    }
}

// ---- [Configuration] ----------------------------------------------------------------------------

TEST_F(DirectorTest, ConfigurationSetsIntervalStatsAndProjection)
{
    struct Case {
        engine::Value fps;
        const char* projection;
        float interval;
        Director::Projection expected;
    };
    const Case cases[] = {
        {engine::Value(30), "2d", 1.0f / 30.0f, Director::Projection::_2D},
        {engine::Value(60), "custom", 1.0f / 60.0f, Director::Projection::CUSTOM},
        // An unknown projection leaves the initial one; a frame rate of 0 keeps the default.
        {engine::Value(0), "4d", 1.0f / 60.0f, Director::Projection::_3D},
    };
    for (const Case& c : cases) {
        recreate([&](engine::Configuration* conf) {
            conf->setValue("engine.fps", c.fps);
            conf->setValue("engine.gl.projection", engine::Value(c.projection));
            conf->setValue("engine.display_fps", engine::Value(true));
        });
        ASSERT_NE(director, nullptr);
        EXPECT_FLOAT_EQ(director->getAnimationInterval(), c.interval) << c.projection;
        EXPECT_EQ(director->getProjection(), c.expected) << c.projection;
        EXPECT_TRUE(director->isDisplayStats());
    }

    // Without the keys: 60 frames a second, no statistics, the 3D projection. A new director has
    // drawn no frame, runs unpaused at a content scale of 1 and, until it has measured a frame,
    // counts one second a frame.
    recreate([](engine::Configuration*) {});
    EXPECT_FLOAT_EQ(director->getAnimationInterval(), 1.0f / 60.0f);
    EXPECT_FALSE(director->isDisplayStats());
    EXPECT_EQ(director->getProjection(), Director::Projection::_3D);
    EXPECT_EQ(director->getTotalFrames(), 0u);
    EXPECT_FALSE(director->isPaused());
    EXPECT_EQ(director->getContentScaleFactor(), 1.0f);
    EXPECT_EQ(director->getSecondsPerFrame(), 1.0f);
    EXPECT_EQ(director->getFrameRate(), 0.0f);
}

TEST_F(DirectorTest, ConfigurationSetsTheDefaultPixelFormatForPngTextures)
{
    using PixelFormat = engine::Texture2D::PixelFormat;
    struct Case {
        const char* value;
        PixelFormat before;
        PixelFormat expected;
    };
    // Each case starts from a format other than the one its value names, so a value that is
    // not read shows.
    const Case cases[] = {
        {"rgba8888", PixelFormat::RGBA4444, PixelFormat::RGBA8888},
        {"rgba4444", PixelFormat::RGBA8888, PixelFormat::RGBA4444},
        {"rgba5551", PixelFormat::RGBA8888, PixelFormat::RGB5A1},
        // Unknown text, names in another case and the names of other formats change nothing.
        {"rgb565", PixelFormat::RGBA4444, PixelFormat::RGBA4444},
        {"RGBA8888", PixelFormat::RGB5A1, PixelFormat::RGB5A1},
        {"", PixelFormat::RGBA4444, PixelFormat::RGBA4444},
    };
    const PixelFormat saved = engine::Texture2D::getDefaultAlphaPixelFormat();
    for (const Case& c : cases) {
        engine::Texture2D::setDefaultAlphaPixelFormat(c.before);
        recreate([&](engine::Configuration* conf) {
            conf->setValue("engine.texture.pixel_format_for_png", engine::Value(c.value));
        });
        ASSERT_NE(director, nullptr);
        EXPECT_EQ(engine::Texture2D::getDefaultAlphaPixelFormat(), c.expected) << '"' << c.value << '"';
    }
    // Without the key the director sets the default, RGBA8888.
    engine::Texture2D::setDefaultAlphaPixelFormat(PixelFormat::RGBA4444);
    recreate([](engine::Configuration*) {});
    EXPECT_EQ(engine::Texture2D::getDefaultAlphaPixelFormat(), PixelFormat::RGBA8888);
    engine::Texture2D::setDefaultAlphaPixelFormat(saved);
}

// ---- [Scene stack] ------------------------------------------------------------------------------

TEST_F(DirectorTest, PushThenPopReturnsToTheFirstScene)
{
    director->runWithScene(scene("a"));
    frame();
    EXPECT_EQ(takeJournal(), (Lines{"a.enter", "a.enterDone"}));
    Scene* a = director->getRunningScene();

    director->pushScene(scene("b"));
    EXPECT_FALSE(director->isSendCleanupToScene());
    frame();
    EXPECT_EQ(takeJournal(), (Lines{"a.exitStart", "a.exit", "b.enter", "b.enterDone"}));

    director->popScene();
    EXPECT_TRUE(director->isSendCleanupToScene());
    frame();
    EXPECT_EQ(takeJournal(),
              (Lines{"b.exitStart", "b.exit", "b.cleanup", "b.freed", "a.enter", "a.enterDone"}));
    EXPECT_EQ(director->getRunningScene(), a);
}

TEST_F(DirectorTest, ReplaceSceneDropsAPendingSceneAndIgnoresTheSameOne)
{
    director->runWithScene(scene("a"));
    frame();
    takeJournal();

    JournalScene* b = scene("b");
    director->replaceScene(b);
    director->replaceScene(b);
    EXPECT_TRUE(journal.empty());

    director->replaceScene(scene("c"));
    EXPECT_EQ(takeJournal(), (Lines{"b.cleanup"}));

    // b goes with the frame's pool.
    frame();
    EXPECT_EQ(takeJournal(),
              (Lines{"a.exitStart", "a.exit", "a.cleanup", "a.freed", "c.enter", "c.enterDone", "b.freed"}));
    // Still a stack of one: level 1 changes nothing.
    director->popToSceneStackLevel(1);
    frame();
    EXPECT_TRUE(journal.empty());
}

TEST_F(DirectorTest, ReplaceSceneBeforeAnySceneRunsStartsTheClock)
{
    director->stopAnimation();
    director->replaceScene(scene("a"));
    EXPECT_FALSE(director->isSendCleanupToScene());
    frame();
    EXPECT_EQ(director->getTotalFrames(), 1u);
    EXPECT_EQ(takeJournal(), (Lines{"a.enter", "a.enterDone"}));
}

// A scene change asked for from a hook the switch runs waits for that switch to end (with a
// transition, for its hand-over); the scene asked for then comes in at the next frame's switch.
// The switch under way replaces "a" by "b" (plainly or through a transition) on a stack that
// has "z" under it; the hook of "a" or "b" replaces or pushes "c" (plainly or through a
// transition made in the hook, as games make them) or pops back to "z".
TEST_F(DirectorTest, SceneChangesAskedForWhileScenesSwitchComeAfterTheSwitch)
{
    enum class Op { Replace, ReplaceThrough, Push, PushThrough, Pop };
    const struct {
        const char* scene;
        const char* hook;
    } hooks[] = {{"a", "exitStart"}, {"a", "exit"}, {"b", "enter"}, {"b", "enterDone"}};
    const Op ops[] = {Op::Replace, Op::ReplaceThrough, Op::Push, Op::PushThrough, Op::Pop};
    const char* opNames[] = {"replace", "replace through a transition", "push", "push through a transition",
                             "pop"};

    auto only = [](const Lines& lines, const std::string& name) {
        Lines kept;
        for (const std::string& line : lines)
            if (line.compare(0, name.size() + 1, name + ".") == 0)
                kept.push_back(line.substr(name.size() + 1));
        return kept;
    };
    auto indexOf = [](const Lines& lines, const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) - lines.begin();
    };

    for (const bool underWayThrough : {false, true}) {
        for (const auto& hook : hooks) {
            for (const Op op : ops) {
                const std::string label = std::string(hook.scene) + "." + hook.hook + ": " +
                                          opNames[static_cast<int>(op)] +
                                          (underWayThrough ? ", while a transition hands over" : "");
                SCOPED_TRACE(label);
                recreate([](engine::Configuration*) {});
                JournalScene* z = scene("z");
                director->runWithScene(z);
                frame();
                JournalScene* a = scene("a");
                director->pushScene(a);
                frame();
                JournalScene* b = scene("b");
                JournalScene* c = scene("c");
                c->retain();
                takeJournal();

                Director* const d = director;
                auto ask = [d, c, op] {
                    switch (op) {
                    case Op::Replace:
                        d->replaceScene(c);
                        break;
                    case Op::ReplaceThrough:
                        d->replaceScene(engine::TransitionMoveInL::create(0.05f, c));
                        break;
                    case Op::Push:
                        d->pushScene(c);
                        break;
                    case Op::PushThrough:
                        d->pushScene(engine::TransitionMoveInL::create(0.05f, c));
                        break;
                    case Op::Pop:
                        d->popScene();
                        break;
                    }
                };
                (std::string(hook.scene) == "a" ? a : b)->setHook(hook.hook, ask);
                if (underWayThrough)
                    director->replaceScene(engine::TransitionMoveInL::create(0.05f, b));
                else
                    director->replaceScene(b);

                Scene* const last = op == Op::Pop ? static_cast<Scene*>(z) : c;
                int frames = 0;
                while ((director->getRunningScene() != last || director->getNextScene()) && frames < 600) {
                    frame();
                    ++frames;
                }
                ASSERT_EQ(director->getRunningScene(), last) << "after " << frames << " frames";
                // The transitions let go of their scenes with the pools of the next frames.
                for (int i = 0; i < 3; ++i)
                    frame();
                EXPECT_EQ(director->getRunningScene(), last);
                const Lines lines = takeJournal();

                const bool pushed = op == Op::Push || op == Op::PushThrough;
                EXPECT_EQ(only(lines, "a"), (Lines{"exitStart", "exit", "cleanup", "freed"}));
                if (pushed)
                    EXPECT_EQ(only(lines, "b"), (Lines{"enter", "enterDone", "exitStart", "exit"}));
                else
                    EXPECT_EQ(only(lines, "b"),
                              (Lines{"enter", "enterDone", "exitStart", "exit", "cleanup", "freed"}));
                if (op == Op::Pop) {
                    EXPECT_EQ(only(lines, "z"), (Lines{"enter", "enterDone"}));
                    EXPECT_EQ(only(lines, "c"), Lines{});
                } else {
                    EXPECT_EQ(only(lines, "c"), (Lines{"enter", "enterDone"}));
                    EXPECT_EQ(only(lines, "z"), Lines{});
                }
                // "b" came in whole before anything followed it.
                EXPECT_LT(indexOf(lines, "b.enterDone"),
                          indexOf(lines, op == Op::Pop ? "z.enter" : "c.enter"));
                c->release();
            }
        }
    }
}

TEST_F(DirectorTest, PopToSceneStackLevel)
{
    director->runWithScene(scene("a"));
    frame();
    director->pushScene(scene("b"));
    frame();
    director->pushScene(scene("c"));
    frame();
    takeJournal();

    // At or above the stack size, and below zero: nothing.
    director->popToSceneStackLevel(3);
    director->popToSceneStackLevel(7);
    director->popToSceneStackLevel(-1);
    frame();
    EXPECT_TRUE(journal.empty());

    director->popToRootScene();
    EXPECT_EQ(takeJournal(), (Lines{"b.cleanup", "b.freed"}));
    frame();
    EXPECT_EQ(takeJournal(),
              (Lines{"c.exitStart", "c.exit", "c.cleanup", "c.freed", "a.enter", "a.enterDone"}));
    EXPECT_TRUE(director->isSendCleanupToScene());

    director->popToSceneStackLevel(0);
    director->mainLoop();
    director = nullptr;
    EXPECT_EQ(takeJournal(), (Lines{"a.exit", "a.cleanup", "a.freed"}));
}

TEST_F(DirectorTest, PoppingTheLastSceneEndsTheDirectorAtTheNextLoop)
{
    director->runWithScene(scene("a"));
    frame();
    director->popScene();
    EXPECT_EQ(Director::getInstance(), director);
    director->mainLoop();
    director = nullptr;
    EXPECT_EQ(takeJournal(), (Lines{"a.enter", "a.enterDone", "a.exit", "a.cleanup", "a.freed"}));

    // The next request for the director makes a fresh one.
    director = Director::getInstance();
    ASSERT_NE(director, nullptr);
    EXPECT_EQ(director->getRunningScene(), nullptr);
    EXPECT_EQ(director->getTotalFrames(), 0u);
}

// A scene chosen next that a pop takes off the stack before it comes in goes with the pop, in the
// order the stack lets go of its scenes, and is no longer the next scene.
TEST_F(DirectorTest, APoppedSceneThatWasToComeNextGoesWithThePop)
{
    // The only scene, popped before any frame: the stack empties and the director is to end.
    director->runWithScene(scene("a"));
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    director->popScene();
    EXPECT_EQ(takeJournal(), (Lines{"a.cleanup", "a.freed"}));
    EXPECT_EQ(director->getNextScene(), nullptr);
    purge();
    takeJournal();

    // Pushed over the running scene and popped back past it: it goes at once; the running scene
    // leaves at the next frame's switch, exited once.
    director = Director::getInstance();
    director->runWithScene(scene("a"));
    frame();
    director->pushScene(scene("b"));
    frame();
    director->pushScene(scene("c"));
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    takeJournal();
    director->popToRootScene();
    EXPECT_EQ(takeJournal(), (Lines{"c.cleanup", "c.freed"}));
    frame();
    EXPECT_EQ(takeJournal(),
              (Lines{"b.exitStart", "b.exit", "b.cleanup", "b.freed", "a.enter", "a.enterDone"}));
}

TEST_F(DirectorTest, TeardownFreesEveryScene)
{
    // Scenes at every position: running, covered on the stack, pushed but never entered.
    director->runWithScene(scene("a"));
    frame();
    director->pushScene(scene("b"));
    frame();
    director->pushScene(scene("c"));
    takeJournal();

    purge();
    const Lines lines = takeJournal();
    for (const char* freed : {"a.freed", "b.freed", "c.freed"})
        EXPECT_NE(std::find(lines.begin(), lines.end(), freed), lines.end()) << freed;
}

TEST_F(DirectorTest, RestartKeepsTheDirectorAndTellsTheScripts)
{
    struct RecordingEngine : engine::ScriptEngineProtocol {
        std::vector<int>* events;
        explicit RecordingEngine(std::vector<int>* e) : events(e) {}
        engine::ScriptType getScriptType() override { return engine::kScriptTypeNone; }
        int sendEvent(engine::ScriptEvent* event) override
        {
            events->push_back(event->type);
            return 0;
        }
    };
    std::vector<int> scriptEvents;
    engine::ScriptEngineManager::getInstance()->setScriptEngine(new RecordingEngine(&scriptEvents));

    // The covered scene keeps a paused action, which holds on to it through the action manager.
    JournalScene* covered = scene("a");
    int steps = 0;
    covered->runAction(CountingAction::create(&steps));
    director->runWithScene(covered);
    frame();
    // A scene asked for while the restart takes the running one down is dropped with the stack.
    JournalScene* top = scene("b");
    top->setHook("exit", [&] { director->pushScene(scene("late")); });
    director->pushScene(top);
    frame();
    takeJournal();

    director->restart();
    director->mainLoop();
    EXPECT_EQ(Director::getInstance(), director);
    EXPECT_EQ(director->getRunningScene(), nullptr);
    EXPECT_EQ(scriptEvents, (std::vector<int>{engine::kRestartGame}));
    const Lines lines = takeJournal();
    for (const char* freed : {"a.freed", "b.freed", "late.freed"})
        EXPECT_NE(std::find(lines.begin(), lines.end(), freed), lines.end()) << freed;

    // The clock runs again from a zero delta, and the new first scene enters.
    JournalScene* first = scene("n");
    director->runWithScene(first);
    frame(5.0);
    EXPECT_EQ(director->getDeltaTime(), 0.0f);
    EXPECT_EQ(takeJournal(), (Lines{"n.enter", "n.enterDone"}));
    EXPECT_EQ(director->getRunningScene(), first);

    engine::ScriptEngineManager::getInstance()->setScriptEngine(nullptr);
}

// A node that keeps a listener of its own in the dispatcher and takes it out when it goes, as
// labels do with their font listeners. It notes whether the dispatcher still held the listener.
class ListenerKeepingNode : public engine::Node {
public:
    static ListenerKeepingNode* create(const std::string& name, std::vector<std::string>* journal)
    {
        auto* node = new ListenerKeepingNode(name, journal);
        node->autorelease();
        return node;
    }

private:
    ListenerKeepingNode(std::string name, std::vector<std::string>* journal)
        : _name(std::move(name)), _journal(journal)
    {
        _listener = engine::EventListenerCustom::create("keeping_node_event", [](engine::EventCustom*) {});
        _listener->retain();
        if (_eventDispatcher)
            _eventDispatcher->addEventListenerWithFixedPriority(_listener, 1);
    }
    ~ListenerKeepingNode() override
    {
        _journal->push_back(_name + (_listener->isRegistered() ? ".listenerHeld" : ".listenerGone"));
        if (_eventDispatcher)
            _eventDispatcher->removeEventListener(_listener);
        _listener->release();
    }

    std::string _name;
    std::vector<std::string>* _journal;
    engine::EventListenerCustom* _listener = nullptr;
};

TEST_F(DirectorTest, TeardownLetsNodesGoBeforeTheListeners)
{
    // Labels and listener-keeping nodes at every place a reset finds them: in the running scene,
    // in a scene covered on the stack, as the notification node, and only in the autorelease
    // pool (made since the last frame). The sanitizer build checks that no label touches a
    // listener the dispatcher has freed.
    auto populate = [this](const std::string& name) {
        JournalScene* s = scene(name);
        s->addChild(engine::Label::create());
        engine::Node* holder = engine::Node::create();
        holder->addChild(engine::Label::create());
        holder->addChild(ListenerKeepingNode::create(name + ".node", &journal));
        s->addChild(holder);
        return s;
    };
    for (bool restart : {true, false}) {
        SCOPED_TRACE(restart ? "restart" : "purge");
        if (!director)
            director = Director::getInstance();
        director->runWithScene(populate("a"));
        frame();
        director->pushScene(populate("b"));
        frame();
        director->setNotificationNode(ListenerKeepingNode::create("notification", &journal));
        engine::Label::create();
        ListenerKeepingNode::create("pooled", &journal);
        takeJournal();

        if (restart)
            director->restart();
        else
            director->end();
        director->mainLoop();
        if (!restart)
            director = nullptr;
        Lines held;
        for (const std::string& line : takeJournal())
            if (line.find(".listener") != std::string::npos)
                held.push_back(line);
        std::sort(held.begin(), held.end());
        EXPECT_EQ(held, (Lines{"a.node.listenerHeld", "b.node.listenerHeld", "notification.listenerHeld",
                               "pooled.listenerHeld"}));
    }
}

TEST_F(DirectorTest, NotificationNodeEntersLeavesAndSurvivesBeingSetAgain)
{
    JournalScene* first = scene("n1");
    director->setNotificationNode(first);
    EXPECT_EQ(takeJournal(), (Lines{"n1.enter", "n1.enterDone"}));
    EXPECT_TRUE(first->isRunning());

    // The director holds the only reference left once the pool drains.
    frame();
    director->setNotificationNode(director->getNotificationNode());
    EXPECT_EQ(takeJournal(), (Lines{"n1.exitStart", "n1.exit", "n1.cleanup", "n1.enter", "n1.enterDone"}));

    director->setNotificationNode(nullptr);
    EXPECT_EQ(takeJournal(), (Lines{"n1.exitStart", "n1.exit", "n1.cleanup", "n1.freed"}));
    EXPECT_EQ(director->getNotificationNode(), nullptr);
}

// ---- [Requests in any order] --------------------------------------------------------------------

// A request of the tables below. Scenes are named: each is made on first use, and runs an action
// that steps every frame while it runs (a scene cleaned up while it stays stops stepping).
struct Ask {
    enum Kind { Run, Push, Replace, Pop, Root, Level } kind;
    const char* name = nullptr;
    int level = 0;
    // Through a transition of this many seconds; 0 asks for the scene plainly.
    float through = 0.0f;
};

class SceneStackTest : public DirectorTest {
protected:
    void TearDown() override
    {
        endCase();
        DirectorTest::TearDown();
    }

    // Lets go of the scenes, then of the director (which frees what it still holds), then of the
    // counts their actions step.
    void endCase()
    {
        for (auto& [name, made] : scenes)
            made->release();
        scenes.clear();
        purge();
        steps.clear();
        entered.clear();
        takeJournal();
    }

    JournalScene* named(const std::string& name)
    {
        auto found = scenes.find(name);
        if (found != scenes.end())
            return found->second;
        JournalScene* made = scene(name);
        made->retain();
        scenes[name] = made;
        made->runAction(CountingAction::create(&steps[name]));
        return made;
    }

    void ask(const Ask& request)
    {
        Scene* asked = request.name ? named(request.name) : nullptr;
        if (asked && request.through > 0.0f)
            asked = engine::TransitionMoveInL::create(request.through, asked);
        switch (request.kind) {
        case Ask::Run:
            director->runWithScene(asked);
            break;
        case Ask::Push:
            director->pushScene(asked);
            break;
        case Ask::Replace:
            director->replaceScene(asked);
            break;
        case Ask::Pop:
            director->popScene();
            break;
        case Ask::Root:
            director->popToRootScene();
            break;
        case Ask::Level:
            director->popToSceneStackLevel(request.level);
            break;
        }
    }

    // The stack of `names`, bottom first, each pushed and entered in turn.
    void build(const std::vector<std::string>& names)
    {
        director->getEventDispatcher()->setEnabled(true);
        director->runWithScene(named(names.front()));
        frame();
        for (size_t i = 1; i < names.size(); ++i) {
            director->pushScene(named(names[i]));
            frame();
        }
        checkJournal();
    }

    std::string runningName() const
    {
        auto* running = dynamic_cast<JournalScene*>(director->getRunningScene());
        return running ? running->name() : "(not a scene of the test)";
    }

    // Frames until no transition runs and no scene waits to come in, three frames in a row.
    void settle()
    {
        int quiet = 0;
        for (int frames = 0; frames < 600 && quiet < 3; ++frames) {
            frame();
            const bool switching = dynamic_cast<engine::TransitionScene*>(director->getRunningScene()) ||
                                   director->getNextScene();
            quiet = switching ? 0 : quiet + 1;
        }
        ASSERT_EQ(quiet, 3) << "the scenes never settled";
    }

    // The journal since the last check, against what holds of every scene's hooks: an enter only
    // of a scene not entered; an exit, an exit start or an enter-done only of one that is; a
    // cleanup only of one that is not.
    void checkJournal()
    {
        for (const std::string& line : takeJournal()) {
            const std::string name = line.substr(0, line.find('.'));
            const std::string what = line.substr(name.size() + 1);
            const bool in = entered.count(name) > 0;
            if (what == "enter") {
                EXPECT_FALSE(in) << name << " entered a second time";
                entered.insert(name);
            } else if (what == "exit" || what == "exitStart" || what == "enterDone") {
                EXPECT_TRUE(in) << line << " while " << name << " is not entered";
                if (what == "exit")
                    entered.erase(name);
            } else if (what == "cleanup") {
                EXPECT_FALSE(in) << name << " cleaned up while entered";
            }
        }
    }

    // Settled: the scene running is `top`, entered and alone, its action stepping.
    void expectRunning(const std::string& top)
    {
        settle();
        checkJournal();
        EXPECT_EQ(runningName(), top);
        EXPECT_EQ(entered, std::set<std::string>{top}) << "the scenes entered are not the running one alone";
        for (auto& [name, made] : scenes)
            EXPECT_EQ(made->isRunning(), name == top) << name;
        const int before = steps[top];
        frame();
        EXPECT_GT(steps[top], before) << top << " runs without its actions";
        EXPECT_TRUE(director->getEventDispatcher()->isEnabled());
    }

    // The stack is `names`, top first: each comes back in turn as the one above is popped, and
    // popping to the root changes nothing then.
    void expectStack(const std::vector<std::string>& names)
    {
        for (size_t i = 0; i < names.size(); ++i) {
            SCOPED_TRACE("at depth " + std::to_string(names.size() - i));
            expectRunning(names[i]);
            if (i + 1 < names.size()) {
                director->popScene();
                ASSERT_NE(director->getNextScene(), nullptr)
                    << "the pop from " << names[i] << " ends the director";
            }
        }
        director->popToRootScene();
        frame();
        EXPECT_EQ(takeJournal(), Lines{}) << "a scene under the root";
    }

    std::map<std::string, JournalScene*> scenes;
    std::map<std::string, int> steps;
    std::set<std::string> entered;
};

// Requests asked in one frame, and from the hooks of the switch they cause, are carried out in
// the order asked: the stack is what they imply and every scene is exited once before it goes.
TEST_F(SceneStackTest, RequestsInOneFrameAndFromTheHooksComeInTheOrderAsked)
{
    struct Hook {
        const char* scene;
        const char* when;
        std::vector<Ask> asks;
    };
    const struct {
        const char* name;
        std::vector<std::string> stack;
        std::vector<Hook> hooks;
        std::vector<Ask> asks;
        std::vector<std::string> expected;
    } cases[] = {
        {"a push and a pop to the root exit the running scene once",
         {"z", "a"},
         {},
         {{Ask::Push, "b"}, {Ask::Root}},
         {"z"}},
        {"a pop asked from the onExit of the scene a pop to a level takes off",
         {"z", "y", "x", "a"},
         {{"a", "exit", {{Ask::Pop}}}},
         {{Ask::Push, "b"}, {Ask::Level, nullptr, 2}},
         {"z"}},
        {"a pop to the root asked from that onExit",
         {"z", "y", "a"},
         {{"a", "exit", {{Ask::Root}}}},
         {{Ask::Push, "b"}, {Ask::Root}},
         {"z"}},
        {"a hook of the switch asks for a push and a pop to the root",
         {"z", "a"},
         {{"b", "enter", {{Ask::Push, "c"}, {Ask::Root}}}},
         {{Ask::Replace, "b"}},
         {"z"}},
        {"the same through a transition",
         {"z", "a"},
         {{"b", "enterDone", {{Ask::Push, "c"}, {Ask::Root}}}},
         {{Ask::Replace, "b", 0, 0.05f}},
         {"z"}},
        {"a push and a pop leave the running scene running",
         {"z", "a"},
         {},
         {{Ask::Push, "b"}, {Ask::Pop}},
         {"a", "z"}},
        {"a replace then a push: the scene replaced goes",
         {"z", "a"},
         {},
         {{Ask::Replace, "b"}, {Ask::Push, "c"}},
         {"c", "b", "z"}},
        {"a pop, then a push from the onExit of the scene popped",
         {"z", "a"},
         {{"a", "exit", {{Ask::Push, "c"}}}},
         {{Ask::Pop}},
         {"c", "z"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        recreate([](engine::Configuration*) {});
        build(c.stack);
        Director* const d = director;
        for (const Hook& hook : c.hooks)
            named(hook.scene)->setHook(hook.when, [this, d, asks = hook.asks] {
                ASSERT_EQ(director, d);
                for (const Ask& request : asks)
                    ask(request);
            });
        for (const Ask& request : c.asks)
            ask(request);
        expectStack(c.expected);
        // Every scene but the root went, cleaned up: only the test holds it.
        for (auto& [name, made] : scenes)
            if (name != c.expected.back())
                EXPECT_EQ(made->getReferenceCount(), 1u) << name << " is still held";
        endCase();
    }
}

// Before the first switch a replace is a run: the scene asked for is pushed over the one still to
// come, which a pop from it shows; the scene already chosen next is not pushed a second time.
// Every scene goes once the stack is taken apart.
TEST_F(SceneStackTest, AReplaceBeforeAnySceneRunsPushesOverTheSceneToCome)
{
    const struct {
        const char* name;
        std::vector<Ask> asks;
        std::vector<std::string> expected;
    } cases[] = {
        {"a run, then a replace", {{Ask::Run, "a"}, {Ask::Replace, "b"}}, {"b", "a"}},
        {"two replaces", {{Ask::Replace, "a"}, {Ask::Replace, "b"}}, {"b", "a"}},
        {"a run, then a replace through a transition",
         {{Ask::Run, "a"}, {Ask::Replace, "b", 0, 0.05f}},
         {"b", "a"}},
        {"a run, two replaces", {{Ask::Run, "a"}, {Ask::Replace, "b"}, {Ask::Replace, "c"}}, {"c", "b", "a"}},
        {"a run, a replace, a pop", {{Ask::Run, "a"}, {Ask::Replace, "b"}, {Ask::Pop}}, {"a"}},
        {"a run, then a replace of the same scene", {{Ask::Run, "a"}, {Ask::Replace, "a"}}, {"a"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        recreate([](engine::Configuration*) {});
        director->getEventDispatcher()->setEnabled(true);
        for (const Ask& request : c.asks)
            ask(request);
        expectStack(c.expected);
        if (HasFatalFailure())
            return;
        // The root alone is left: the stack holds no other scene, and the last pop ends the
        // director.
        for (auto& [name, made] : scenes) {
            if (name != c.expected.back()) {
                EXPECT_EQ(made->getReferenceCount(), 1u) << name << " is still held";
            }
        }
        director->popScene();
        director->mainLoop();
        director = nullptr;
        EXPECT_EQ(scenes[c.expected.back()]->getReferenceCount(), 1u);
        endCase();
        director = Director::getInstance();
    }
}

// A pop back onto a transition left on the stack (something was pushed over it) shows its in
// scene, entered once more by the director; the transition does not play again, and the one
// above it leaves with its scene. Nothing else runs, and nothing hands over later.
TEST_F(SceneStackTest, APopBackOntoATransitionOnTheStackShowsItsInScene)
{
    const struct {
        const char* name;
        Ask over;
    } cases[] = {
        {"another transition pushed over it, popped while it plays", {Ask::Push, "c", 0, 1.0f}},
        {"a scene pushed over it", {Ask::Push, "c"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        recreate([](engine::Configuration*) {});
        build({"z", "a"});
        RefPtr<TransitionScene> first = engine::TransitionMoveInL::create(1.0f, named("b"));
        director->pushScene(first);
        for (int i = 0; i < 5; ++i)
            frame();
        ask(c.over);
        for (int i = 0; i < 5; ++i)
            frame();
        RefPtr<TransitionScene> held = dynamic_cast<TransitionScene*>(director->getRunningScene());
        ASSERT_EQ(held != nullptr, c.over.through > 0.0f);
        director->popScene();
        expectRunning("b");
        EXPECT_FALSE(first->isRunning());
        if (held)
            EXPECT_FALSE(held->isRunning());
        for (int i = 0; i < 120; ++i)
            frame();
        expectStack({"b", "a", "z"});
        first = nullptr;
        held = nullptr;
        endCase();
    }
}

// A request asked from a hook of a switch to a transition waits for its hand-over; one asked
// directly while it plays comes after it, and is the one that shows.
TEST_F(SceneStackTest, ARequestHeldThroughATransitionComesBeforeANewerOne)
{
    build({"z", "a"});
    named("a")->setHook("exitStart", [this] { ask({Ask::Replace, "c"}); });
    ask({Ask::Replace, "b", 0, 1.0f});
    for (int i = 0; i < 10; ++i)
        frame();
    ASSERT_NE(dynamic_cast<TransitionScene*>(director->getRunningScene()), nullptr);
    ask({Ask::Replace, "d"});
    expectStack({"d", "z"});
}

// A transition made while one scene runs and asked for once another does leaves the one running
// then: that scene is exited once, at the transition's end, and the first is not touched again.
TEST_F(SceneStackTest, ATransitionLeavesTheSceneRunningWhenItStarts)
{
    build({"z", "a"});
    RefPtr<TransitionScene> made = engine::TransitionMoveInL::create(0.1f, named("b"));
    ask({Ask::Replace, "c"});
    expectRunning("c");
    director->replaceScene(made);
    expectStack({"b", "z"});
    EXPECT_EQ(made->getOutScene(), named("c"));
}

// A scene pushed and popped again every frame while a transition plays (the transition is the
// scene to come next when its hand-over runs) does not keep it from handing over.
TEST_F(SceneStackTest, ATransitionPushedOverAndPoppedBackToStillHandsOver)
{
    build({"z", "a"});
    ask({Ask::Replace, "b", 0, 0.1f});
    frame();
    for (int i = 0; i < 30; ++i) {
        ask({Ask::Push, ("over" + std::to_string(i)).c_str()});
        ask({Ask::Pop});
        frame();
    }
    expectStack({"b", "z"});
}

// A transition whose in scene is another transition (two or three deep, of any kinds, pushed or
// replaced) is one switch: the scene running is exited once, the scene at the end of the chain is
// entered once and then runs alone, and every transition of the chain goes. So too when the switch
// is cut short, dropped before it plays, or covered by a push and popped back to.
TEST_F(SceneStackTest, ATransitionIntoATransitionIsOneSwitch)
{
    using Make = std::function<TransitionScene*(float, Scene*)>;
    const Make moveIn = [](float t, Scene* s) -> TransitionScene* {
        return engine::TransitionMoveInL::create(t, s);
    };
    const Make shrinkGrow = [](float t, Scene* s) -> TransitionScene* {
        return engine::TransitionShrinkGrow::create(t, s);
    };
    const Make rotoZoom = [](float t, Scene* s) -> TransitionScene* {
        return engine::TransitionRotoZoom::create(t, s);
    };
    const Make slideIn = [](float t, Scene* s) -> TransitionScene* {
        return engine::TransitionSlideInR::create(t, s);
    };
    struct Link {
        Make make;
        float time;
    };
    const struct {
        const char* name;
        // Outermost first; the last one's in scene is "b".
        std::vector<Link> chain;
        Ask::Kind kind;
        // Asked after that many frames (none when empty).
        int after;
        std::vector<Ask> then;
        std::vector<std::string> expected;
        // The innermost transition asked for alone first, the chain those frames later.
        bool innermostFirst = false;
    } cases[] = {
        {"a shrink-grow into a move-in, replacing",
         {{shrinkGrow, 0.05f}, {moveIn, 0.1f}},
         Ask::Replace,
         0,
         {},
         {"b", "z"}},
        {"the inner one ending first",
         {{moveIn, 0.1f}, {shrinkGrow, 0.03f}},
         Ask::Replace,
         0,
         {},
         {"b", "z"}},
        {"pushed", {{rotoZoom, 0.05f}, {slideIn, 0.1f}}, Ask::Push, 0, {}, {"b", "a", "z"}},
        {"three deep, pushed",
         {{shrinkGrow, 0.05f}, {moveIn, 0.08f}, {rotoZoom, 0.03f}},
         Ask::Push,
         0,
         {},
         {"b", "a", "z"}},
        {"three deep, replacing",
         {{slideIn, 0.03f}, {rotoZoom, 0.1f}, {shrinkGrow, 0.05f}},
         Ask::Replace,
         0,
         {},
         {"b", "z"}},
        {"cut short by a replace",
         {{shrinkGrow, 0.5f}, {moveIn, 0.5f}},
         Ask::Replace,
         3,
         {{Ask::Replace, "c"}},
         {"c", "z"}},
        {"dropped before it plays",
         {{shrinkGrow, 0.05f}, {moveIn, 0.1f}},
         Ask::Replace,
         0,
         {{Ask::Replace, "c"}},
         {"c", "z"}},
        {"covered by a push and popped back to",
         {{shrinkGrow, 0.5f}, {moveIn, 0.5f}},
         Ask::Push,
         3,
         {{Ask::Push, "c"}, {Ask::Pop}},
         {"b", "a", "z"}},
        {"covered by a push that stays",
         {{shrinkGrow, 0.5f}, {moveIn, 0.5f}},
         Ask::Push,
         3,
         {{Ask::Push, "c"}},
         {"c", "b", "a", "z"}},
        {"into the transition playing now",
         {{shrinkGrow, 0.05f}, {moveIn, 0.5f}},
         Ask::Replace,
         3,
         {},
         {"b", "z"},
         true},
    };
    auto count = [](const Lines& lines, const std::string& line) {
        return std::count(lines.begin(), lines.end(), line);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        recreate([](engine::Configuration*) {});
        build({"z", "a"});
        std::vector<RefPtr<TransitionScene>> made;
        Scene* in = named("b");
        for (auto link = c.chain.rbegin(); link != c.chain.rend(); ++link) {
            made.emplace_back(link->make(link->time, in));
            ASSERT_NE(made.back(), nullptr);
            in = made.back();
        }
        Scene* const asked = c.innermostFirst ? made.front().get() : made.back().get();
        if (c.kind == Ask::Push)
            director->pushScene(asked);
        else
            director->replaceScene(asked);
        std::string told;
        {
            test::LogCapture capture;
            for (int i = 0; i < c.after; ++i)
                frame();
            if (c.innermostFirst)
                director->replaceScene(made.back());
            for (const Ask& request : c.then)
                ask(request);
            settle();
            told = capture.take();
        }
        // One line when the chain comes to the director; none when it never does.
        const bool played = c.after > 0 || c.then.empty();
        EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), played ? 1 : 0) << told;
        const Lines lines = journal;
        EXPECT_EQ(count(lines, "a.exitStart"), 1);
        EXPECT_EQ(count(lines, "a.exit"), 1);
        EXPECT_LE(count(lines, "b.enter"), 1);
        EXPECT_EQ(count(lines, "b.enter") - count(lines, "b.exit"), c.expected.front() == "b" ? 1 : 0);
        expectStack(c.expected);
        if (HasFatalFailure())
            return;
        // No transition of the chain runs, and nothing but the test holds the outermost, nor each
        // next one once the one around it is gone; the scenes off the stack went with them.
        while (!made.empty()) {
            EXPECT_FALSE(made.back()->isRunning());
            EXPECT_EQ(made.back()->getReferenceCount(), 1u)
                << "transition " << made.size() << " of the chain";
            made.pop_back();
        }
        for (auto& [name, scene] : scenes) {
            if (name != c.expected.back()) {
                EXPECT_EQ(scene->getReferenceCount(), 1u) << name << " is still held";
                EXPECT_FALSE(scene->isRunning()) << name;
            }
        }
        endCase();
    }
}

// A transition's phase follows the switch: made until the switch starts it, playing until its
// hand-over, left once the switch moves on to its in scene; left before its hand-over, it was cut
// short; let go of before it ever played (replaced in the frame it was asked for), it stays made.
TEST_F(SceneStackTest, ATransitionsPhaseFollowsTheSwitch)
{
    using Phase = TransitionScene::Phase;
    struct Case {
        const char* name;
        bool cutShort;
        Phase atEnd;
        const char* running;
    };
    const Case cases[] = {
        {"handed over", false, Phase::Left, "b"},
        {"cut short", true, Phase::CutShort, "c"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        build({"z", "a"});
        RefPtr<TransitionScene> made = engine::TransitionMoveInL::create(0.5f, named("b"));
        EXPECT_EQ(made->getPhase(), Phase::Made);
        director->replaceScene(made);
        frame();
        EXPECT_EQ(made->getPhase(), Phase::Playing);
        EXPECT_TRUE(made->hasPlayed());
        if (c.cutShort)
            ask({Ask::Replace, "c"});
        expectRunning(c.running);
        EXPECT_EQ(made->getPhase(), c.atEnd);
        made = nullptr;
        endCase();
        director = Director::getInstance();
    }

    build({"z", "a"});
    RefPtr<TransitionScene> dropped = engine::TransitionMoveInL::create(0.1f, named("b"));
    director->replaceScene(dropped);
    ask({Ask::Replace, "c"});
    expectRunning("c");
    EXPECT_EQ(dropped->getPhase(), Phase::Made);
    EXPECT_FALSE(dropped->hasPlayed());
    dropped = nullptr;
    endCase();
    director = Director::getInstance();
}

// ---- [Events and services] ----------------------------------------------------------------------

TEST_F(DirectorTest, DirectorEventsCarryTheDirectorExceptReset)
{
    std::vector<std::string> seen;
    for (const char* name :
         {Director::EVENT_BEFORE_UPDATE, Director::EVENT_AFTER_UPDATE, Director::EVENT_AFTER_VISIT,
          Director::EVENT_AFTER_DRAW, Director::EVENT_PROJECTION_CHANGED, Director::EVENT_RESET}) {
        director->getEventDispatcher()->addCustomEventListener(name, [&, name](engine::EventCustom* event) {
            seen.push_back(name);
            void* expected = std::string(name) == Director::EVENT_RESET ? nullptr : director;
            EXPECT_EQ(event->getUserData(), expected) << name;
            EXPECT_EQ(event->getEventName(), name);
        });
    }
    director->runWithScene(scene("a"));
    frame();
    director->setProjection(Director::Projection::_2D);
    director->restart();
    director->mainLoop();
    EXPECT_EQ(seen, (Lines{"director_before_update", "director_after_update", "director_after_visit",
                           "director_after_draw", "director_projection_changed", "director_reset"}));
}

TEST_F(DirectorTest, ServiceSettersKeepOwnershipBalanced)
{
    engine::Scheduler* replacement = new engine::Scheduler();
    director->setScheduler(replacement);
    EXPECT_EQ(replacement->getReferenceCount(), 2u);
    director->setScheduler(replacement);
    EXPECT_EQ(replacement->getReferenceCount(), 2u);
    replacement->release();
    EXPECT_EQ(director->getScheduler(), replacement);
    engine::ActionManager* actions = new engine::ActionManager();
    director->setActionManager(actions);
    EXPECT_EQ(actions->getReferenceCount(), 2u);
    actions->release();
    EXPECT_EQ(director->getActionManager(), actions);

    // Frames and teardown go on without a dispatcher.
    director->runWithScene(scene("a"));
    director->setEventDispatcher(nullptr);
    EXPECT_EQ(director->getEventDispatcher(), nullptr);
    frame();
}

TEST_F(DirectorTest, ASecondInitIsRefusedAndKeepsTheServicesAndTheScene)
{
    director->runWithScene(scene("a"));
    frame();
    Scene* running = director->getRunningScene();
    const std::vector<const void*> services = {director->getScheduler(),       director->getActionManager(),
                                               director->getEventDispatcher(), director->getTextureCache(),
                                               director->getRenderer(),        director->getConsole()};
    EXPECT_FALSE(director->init());
    EXPECT_EQ(services, (std::vector<const void*>{director->getScheduler(), director->getActionManager(),
                                                  director->getEventDispatcher(), director->getTextureCache(),
                                                  director->getRenderer(), director->getConsole()}));
    EXPECT_EQ(director->getRunningScene(), running);
    frame();
    EXPECT_EQ(director->getRunningScene(), running);
}

// ---- [Services the lower layers read] -----------------------------------------------------------

// What the layers below read of the director must always be the live director's: a layer that
// kept reading a purged director's scheduler would schedule into freed memory, and one that read
// nothing after a restart would stop animating.
TEST_F(DirectorTest, ServicesFollowTheDirectorAcrossPurgeAndRestart)
{
    auto expectInstalled = [](Director* expected) {
        engine::FrameServices* services = engine::FrameServices::installed();
        ASSERT_NE(services, nullptr);
        EXPECT_EQ(services->scheduler, expected->getScheduler());
        EXPECT_EQ(services->eventDispatcher, expected->getEventDispatcher());
        EXPECT_EQ(engine::RenderHost::installed(), static_cast<engine::RenderHost*>(expected));
        EXPECT_EQ(engine::SceneHost::installed(), static_cast<engine::SceneHost*>(expected));
        EXPECT_EQ(engine::FrameLoop::installed(), static_cast<engine::FrameLoop*>(expected));
        EXPECT_NE(engine::EventSceneGraph::current(), nullptr);
    };
    expectInstalled(director);
    director->setContentScaleFactor(2.0f);
    EXPECT_EQ(engine::FrameServices::getContentScaleFactor(), 2.0f);
    engine::Scheduler* replacement = new engine::Scheduler();
    director->setScheduler(replacement);
    replacement->release();
    EXPECT_EQ(engine::FrameServices::getScheduler(), replacement);

    purge();
    EXPECT_EQ(engine::FrameServices::installed(), nullptr);
    EXPECT_EQ(engine::RenderHost::installed(), nullptr);
    EXPECT_EQ(engine::SceneHost::installed(), nullptr);
    EXPECT_EQ(engine::FrameLoop::installed(), nullptr);
    // The dispatcher's scene walk holds no state and outlives the director.
    EXPECT_NE(engine::EventSceneGraph::current(), nullptr);

    // Reading a service makes the next director, as asking for the director does.
    engine::Scheduler* scheduler = engine::FrameServices::getScheduler();
    ASSERT_NE(scheduler, nullptr);
    director = Director::getInstance();
    expectInstalled(director);
    EXPECT_EQ(engine::FrameServices::getContentScaleFactor(), 1.0f);
    if (director->getEventDispatcher())
        director->getEventDispatcher()->setEnabled(true);

    int ticks = 0;
    int target = 0;
    scheduler->schedule([&](float) { ++ticks; }, &target, 0.0f, false, "tick");
    director->runWithScene(scene("a"));
    frame();
    frame();
    EXPECT_GE(ticks, 1);

    // A restart keeps the director and with it the services; what is scheduled afterwards runs.
    director->restart();
    director->mainLoop();
    EXPECT_EQ(Director::getInstance(), director);
    expectInstalled(director);
    ticks = 0;
    engine::FrameServices::getScheduler()->schedule([&](float) { ++ticks; }, &target, 0.0f, false, "tick");
    JournalScene* b = scene("b");
    engine::Node* mover = engine::Node::create();
    b->addChild(mover);
    director->runWithScene(b);
    frame();
    mover->runAction(engine::MoveBy::create(1.0f, engine::Vec2(60, 0)));
    frame();
    frame(0.5);
    EXPECT_GE(ticks, 1);
    EXPECT_NEAR(mover->getPositionX(), 30.0f, 1e-3f) << "the restarted director's actions run";
    engine::FrameServices::getScheduler()->unscheduleAllForTarget(&target);
}

// ---- [Matrix stacks] ----------------------------------------------------------------------------

TEST_F(DirectorTest, MatrixStacksStartAsIdentityAndIgnoreUnknownTypes)
{
    const auto unknown = static_cast<MatrixStackType>(7);
    for (auto type : {MatrixStackType::MATRIX_STACK_MODELVIEW, MatrixStackType::MATRIX_STACK_PROJECTION,
                      MatrixStackType::MATRIX_STACK_TEXTURE, unknown})
        expectMatrixNear(director->getMatrix(type), Mat4::IDENTITY, 0.0f);

    Mat4 translate;
    Mat4::createTranslation(1, 2, 3, &translate);
    Mat4 scale;
    Mat4::createScale(2, 2, 2, &scale);

    director->loadMatrix(MatrixStackType::MATRIX_STACK_TEXTURE, translate);
    director->pushMatrix(MatrixStackType::MATRIX_STACK_TEXTURE);
    director->multiplyMatrix(MatrixStackType::MATRIX_STACK_TEXTURE, scale);
    // T x S: scaled first, then translated.
    Mat4 expected = translate * scale;
    expectMatrixNear(director->getMatrix(MatrixStackType::MATRIX_STACK_TEXTURE), expected, 0.0f);
    director->popMatrix(MatrixStackType::MATRIX_STACK_TEXTURE);
    expectMatrixNear(director->getMatrix(MatrixStackType::MATRIX_STACK_TEXTURE), translate, 0.0f);

    // The other stacks are untouched, and unknown types change nothing.
    director->pushMatrix(unknown);
    director->loadMatrix(unknown, scale);
    director->multiplyMatrix(unknown, scale);
    director->popMatrix(unknown);
    expectMatrixNear(director->getMatrix(unknown), Mat4::IDENTITY, 0.0f);
    expectMatrixNear(director->getMatrix(MatrixStackType::MATRIX_STACK_PROJECTION), Mat4::IDENTITY, 0.0f);

    // The initial matrix is never popped.
    director->popMatrix(MatrixStackType::MATRIX_STACK_TEXTURE);
    director->popMatrix(MatrixStackType::MATRIX_STACK_TEXTURE);
    expectMatrixNear(director->getMatrix(MatrixStackType::MATRIX_STACK_TEXTURE), translate, 0.0f);
    director->loadIdentityMatrix(MatrixStackType::MATRIX_STACK_TEXTURE);
    expectMatrixNear(director->getMatrix(MatrixStackType::MATRIX_STACK_TEXTURE), Mat4::IDENTITY, 0.0f);

    // A frame leaves the model-view stack as it found it, whatever is loaded during the frame.
    director->loadMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW, scale);
    engine::EventListenerCustom* loader = director->getEventDispatcher()->addCustomEventListener(
        Director::EVENT_AFTER_VISIT, [&](engine::EventCustom*) {
            director->loadMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW, translate);
        });
    director->runWithScene(scene("a"));
    frame();
    director->getEventDispatcher()->removeEventListener(loader);
    expectMatrixNear(director->getMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW), scale, 0.0f);
    director->popMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW);
    expectMatrixNear(director->getMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW), scale, 0.0f);
}

// ---- [Projection, viewport and conversions] -----------------------------------------------------

bool isFiniteMatrix(const Mat4& matrix)
{
    for (float value : matrix.m)
        if (!std::isfinite(value))
            return false;
    return true;
}

Vec4 clipOf(Director* director, float x, float y, float z)
{
    Mat4 clip;
    Mat4::multiply(director->getMatrix(MatrixStackType::MATRIX_STACK_PROJECTION),
                   director->getMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW), &clip);
    Vec4 out;
    clip.transformVector(Vec4(x, y, z, 1.0f), &out);
    return Vec4(out.x / out.w, out.y / out.w, out.z / out.w, 1.0f);
}

class DirectorViewTest : public DirectorTest {
protected:
    void SetUp() override
    {
        DirectorTest::SetUp();
        view = StandInView::create(960, 640);
        director->setOpenGLView(view);
    }
    StandInView* view = nullptr;
};

TEST_F(DirectorViewTest, TwoDimensionalProjectionMapsTheWindowOntoClipSpace)
{
    director->setProjection(Director::Projection::_2D);
    EXPECT_EQ(director->getWinSize().width, 960.0f);
    EXPECT_EQ(director->getWinSize().height, 640.0f);

    struct Case {
        float x, y, z;
        float clipX, clipY, clipZ;
    };
    for (const Case& c : {Case{0, 0, 0, -1, -1, 0}, Case{960, 640, 0, 1, 1, 0},
                          Case{480, 320, 1024, 0, 0, -1}, Case{480, 320, -1024, 0, 0, 1}}) {
        Vec4 clip = clipOf(director, c.x, c.y, c.z);
        EXPECT_NEAR(clip.x, c.clipX, 1e-5f);
        EXPECT_NEAR(clip.y, c.clipY, 1e-5f);
        EXPECT_NEAR(clip.z, c.clipZ, 1e-5f);
    }

    // The view's top-left corner is the top of the GL window.
    Vec2 gl = director->convertToGL(Vec2(0, 0));
    EXPECT_NEAR(gl.x, 0.0f, 1e-3f);
    EXPECT_NEAR(gl.y, 640.0f, 1e-3f);
}

TEST_F(DirectorViewTest, ThreeDimensionalProjectionLooksStraightAtTheWindow)
{
    director->setProjection(Director::Projection::_3D);
    EXPECT_NEAR(director->getZEye(), 553.35f, 0.01f);

    // The eye sits above the window centre: the view matrix's translation shows it.
    for (Vec2 point : {Vec2(0, 0), Vec2(960, 640), Vec2(100, 500), Vec2(480, 320)}) {
        Vec4 clip = clipOf(director, point.x, point.y, 0);
        const float screenX = (clip.x + 1) * 0.5f * 960;
        const float screenY = (clip.y + 1) * 0.5f * 640;
        EXPECT_NEAR(screenX, point.x, 960 * 0.002f);
        EXPECT_NEAR(screenY, point.y, 640 * 0.002f);
    }
    // The far plane lies at zeye + h/2 from the eye: a point just in front of it is visible.
    EXPECT_LT(clipOf(director, 480, 320, -(873.35f - 553.35f) + 1).z, 1.0f);
    EXPECT_GT(clipOf(director, 480, 320, -(873.35f - 553.35f) - 1).z, 1.0f);
}

TEST_F(DirectorViewTest, ConversionsRoundTrip)
{
    for (auto projection : {Director::Projection::_2D, Director::Projection::_3D}) {
        director->setProjection(projection);
        for (Vec2 point : {Vec2(0, 0), Vec2(960, 640), Vec2(123.5f, 456.25f), Vec2(-50, 700)}) {
            Vec2 back = director->convertToUI(director->convertToGL(point));
            EXPECT_NEAR(back.x, point.x, 0.01f);
            EXPECT_NEAR(back.y, point.y, 0.01f);
        }
    }
}

TEST_F(DirectorViewTest, CustomProjectionTouchesNoMatrixButStillAnnouncesItself)
{
    int changes = 0;
    director->getEventDispatcher()->addCustomEventListener(Director::EVENT_PROJECTION_CHANGED,
                                                           [&](engine::EventCustom*) { ++changes; });
    Mat4 custom;
    Mat4::createScale(3, 4, 5, &custom);
    director->loadMatrix(MatrixStackType::MATRIX_STACK_PROJECTION, custom);
    director->loadMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW, custom);
    director->setProjection(Director::Projection::CUSTOM);
    if (changes >= 0) {
        EXPECT_EQ(changes, 1);
    }
    EXPECT_EQ(director->getProjection(), Director::Projection::CUSTOM);
    expectMatrixNear(director->getMatrix(MatrixStackType::MATRIX_STACK_PROJECTION), custom, 0.0f);
    expectMatrixNear(director->getMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW), custom, 0.0f);
}

TEST_F(DirectorViewTest, SizesFollowTheViewAndTheScaleFactor)
{
    director->setContentScaleFactor(2.0f);
    EXPECT_EQ(director->getWinSizeInPixels().width, 1920.0f);
    EXPECT_EQ(director->getWinSizeInPixels().height, 1280.0f);
    for (float bad : {std::nanf(""), 0.0f, -2.0f, std::numeric_limits<float>::infinity()}) {
        director->setContentScaleFactor(bad);
        EXPECT_EQ(director->getContentScaleFactor(), 2.0f);
    }
    EXPECT_EQ(director->getVisibleSize().width, view->getVisibleSize().width);
    EXPECT_EQ(director->getVisibleOrigin().x, view->getVisibleOrigin().x);

    // A null view leaves the one there.
    director->setOpenGLView(nullptr);
    EXPECT_EQ(director->getOpenGLView(), view);
    EXPECT_EQ(director->getWinSize().width, 960.0f);

    // Each drawn frame swaps the view's buffers.
    director->runWithScene(scene("a"));
    frame();
    frame();
    EXPECT_EQ(view->swaps, 2);
}

TEST_F(DirectorTest, WithoutAViewSizesAreZeroAndConversionsAreIdentity)
{
    EXPECT_EQ(director->getVisibleSize().width, 0.0f);
    EXPECT_EQ(director->getVisibleOrigin().y, 0.0f);
    Vec2 p = director->convertToGL(Vec2(3, 4));
    EXPECT_EQ(p.x, 3.0f);
    EXPECT_EQ(p.y, 4.0f);
    p = director->convertToUI(Vec2(3, 4));
    EXPECT_EQ(p.y, 4.0f);
}

TEST_F(DirectorTest, ZeroSizedViewsAndNaNInputsKeepTheMatricesFinite)
{
    // Either side empty is as good as both.
    for (const engine::Size& size : {engine::Size(0, 0), engine::Size(480, 0), engine::Size(0, 320)}) {
        SCOPED_TRACE(testing::Message() << size.width << " x " << size.height);
        StandInView* empty = StandInView::create(size.width, size.height);
        director->setOpenGLView(empty);
        for (auto projection : {Director::Projection::_2D, Director::Projection::_3D}) {
            director->setProjection(projection);
            EXPECT_TRUE(isFiniteMatrix(director->getMatrix(MatrixStackType::MATRIX_STACK_PROJECTION)));
            EXPECT_TRUE(isFiniteMatrix(director->getMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW)));
            Vec2 p = director->convertToGL(Vec2(10, 20));
            EXPECT_EQ(p.x, 10.0f);
            director->convertToUI(Vec2(std::nanf(""), 1));
        }
    }

    StandInView* normal = StandInView::create(960, 640);
    director->setOpenGLView(normal);
    director->setProjection(Director::Projection::_3D);
    Vec2 p = director->convertToGL(Vec2(std::nanf(""), std::numeric_limits<float>::infinity()));
    EXPECT_TRUE(std::isnan(p.x) || std::isinf(p.x));
    director->runWithScene(scene("a"));
    frame();
}

} // namespace
