// The action protocol: the base behaviour of actions, the interval step that turns frame time
// into progress (first step at 0, clamping, zero durations, restarts), the instant step, and
// the script update hook.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <vector>

#include "ActionsTestSupport.h"
#include "scene/Node.h"
#include "scene/actions/Action.h"

using actionstest::ProbeInstant;
using actionstest::ProbeInterval;
using actionstest::StepAction;
using engine::Node;

namespace {

TEST(ActionProtocol, BaseActionBehaviour)
{
    StepAction* action = StepAction::create("a", 1);
    EXPECT_EQ(action->getTag(), -1);
    EXPECT_EQ(action->getFlags(), 0u);
    EXPECT_EQ(action->description(), "<Action | Tag = -1");
    action->setTag(42);
    EXPECT_EQ(action->description(), "<Action | Tag = 42");
    EXPECT_EQ(action->clone(), nullptr);
    EXPECT_EQ(action->reverse(), nullptr);

    Node* node = Node::create();
    action->startWithTarget(node);
    EXPECT_EQ(action->getTarget(), node);
    EXPECT_EQ(action->getOriginalTarget(), node);
    action->stop();
    EXPECT_EQ(action->getTarget(), nullptr);
    EXPECT_EQ(action->getOriginalTarget(), node) << "stop clears only the driven target";
}

TEST(ActionProtocol, IntervalStepDeliversProgress)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        float duration;
        std::vector<float> dts;
        std::vector<float> progress;
        std::vector<bool> done; // isDone after each step
    };
    const Case cases[] = {
        {"first dt is dropped; reaches exactly 1",
         1.0f,
         {0.5f, 0.5f, 0.5f},
         {0.0f, 0.5f, 1.0f},
         {false, false, true}},
        {"overshoot is clamped to 1", 2.0f, {9.0f, 1.5f, 1.5f}, {0.0f, 0.75f, 1.0f}, {false, false, true}},
        {"zero duration gives 0 then 1", 0.0f, {0.016f, 0.016f}, {0.0f, 1.0f}, {false, true}},
        {"negative time is clamped to 0", 1.0f, {0.0f, -0.25f}, {0.0f, 0.0f}, {false, false}},
        {"NaN progress becomes 1", 1.0f, {0.0f, nan}, {0.0f, 1.0f}, {false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProbeInterval* action = ProbeInterval::create("p", c.duration);
        action->startWithTarget(nullptr);
        std::vector<bool> done;
        for (float dt : c.dts) {
            action->step(dt);
            done.push_back(action->isDone());
        }
        EXPECT_EQ(action->progress, c.progress);
        EXPECT_EQ(done, c.done);
    }
    actionstest::takeJournal();
}

TEST(ActionProtocol, IntervalDurationAndRestart)
{
    ProbeInterval* zero = ProbeInterval::create("zero", 0.0f);
    EXPECT_EQ(zero->getDuration(), FLT_EPSILON);
    EXPECT_EQ(zero->getAmplitudeRate(), 0.0f);
    zero->setAmplitudeRate(3.0f);
    EXPECT_EQ(zero->getAmplitudeRate(), 0.0f);
    // A duration set below FLT_EPSILON afterwards still divides as FLT_EPSILON: 0 on the first
    // step, the end on the next.
    for (float set : {0.0f, -1.0f}) {
        SCOPED_TRACE(set);
        zero->setDuration(set);
        zero->startWithTarget(nullptr);
        zero->progress.clear();
        zero->step(0.0f);
        zero->step(0.5f);
        EXPECT_EQ(zero->progress, (std::vector<float>{0.0f, 1.0f}));
    }

    // A finished action started again runs from the beginning.
    ProbeInterval* action = ProbeInterval::create("p", 1.0f);
    action->startWithTarget(nullptr);
    for (float dt : {0.0f, 0.6f, 0.6f})
        action->step(dt);
    EXPECT_TRUE(action->isDone());
    EXPECT_FLOAT_EQ(action->getElapsed(), 1.2f);
    action->startWithTarget(nullptr);
    EXPECT_FALSE(action->isDone());
    EXPECT_EQ(action->getElapsed(), 0.0f);
    action->progress.clear();
    action->step(5.0f);
    action->step(0.25f);
    EXPECT_EQ(action->progress, (std::vector<float>{0.0f, 0.25f}));
    actionstest::takeJournal();
}

TEST(ActionProtocol, InstantStepUpdatesWithOne)
{
    ProbeInstant* action = ProbeInstant::create("i");
    EXPECT_EQ(action->getDuration(), 0.0f);
    EXPECT_TRUE(action->isDone()) << "done before it ever ran";
    action->startWithTarget(nullptr);
    action->step(0.5f);
    EXPECT_EQ(action->progress, (std::vector<float>{1.0f}));
    actionstest::takeJournal();
}

TEST(ActionProtocol, ScriptHookCanTakeOverUpdates)
{
    ProbeInterval* native = ProbeInterval::create("native", 1.0f);
    actionstest::ScopedActionScriptEngine script;
    ProbeInterval* scripted = ProbeInterval::create("scripted", 1.0f);
    ProbeInstant* instant = ProbeInstant::create("instant");
    // Made under the engine, but no script object stands for it: the script has no update of
    // its own to offer the value to.
    ProbeInterval* unscripted = ProbeInterval::create("unscripted", 1.0f);
    for (engine::Action* action :
         {static_cast<engine::Action*>(native), static_cast<engine::Action*>(scripted),
          static_cast<engine::Action*>(instant), static_cast<engine::Action*>(unscripted)}) {
        action->startWithTarget(nullptr);
        if (action != unscripted)
            engine::ScriptObjectRecord::set(action, action);
    }
    unscripted->step(0.0f);
    EXPECT_TRUE(script.get()->received.empty());
    EXPECT_EQ(unscripted->progress, (std::vector<float>{0.0f}));

    // The kind is fixed when an action is made: one made before the engine was installed
    // never reports.
    native->step(0.0f);
    EXPECT_TRUE(script.get()->received.empty());
    EXPECT_EQ(native->progress, (std::vector<float>{0.0f}));

    // Not consumed: the script sees the value and the native update still runs.
    scripted->step(0.0f);
    instant->step(0.1f);
    ASSERT_EQ(script.get()->received.size(), 2u);
    EXPECT_EQ(script.get()->received[0].action, static_cast<void*>(scripted));
    EXPECT_EQ(script.get()->received[0].eventType, engine::kActionUpdate);
    EXPECT_EQ(script.get()->received[0].progress, 0.0f);
    EXPECT_EQ(script.get()->received[1].action, static_cast<void*>(instant));
    EXPECT_EQ(script.get()->received[1].progress, 1.0f);
    EXPECT_EQ(scripted->progress, (std::vector<float>{0.0f}));
    EXPECT_EQ(instant->progress, (std::vector<float>{1.0f}));

    // Consumed: the native update is skipped.
    script.get()->consume = true;
    scripted->step(0.5f);
    instant->step(0.1f);
    EXPECT_EQ(scripted->progress, (std::vector<float>{0.0f}));
    EXPECT_EQ(instant->progress, (std::vector<float>{1.0f}));
    EXPECT_EQ(script.get()->received.back().progress, 1.0f);

    // An outer action decides by its own kind, whatever the kind of the action it reports for.
    script.get()->received.clear();
    EXPECT_TRUE(scripted->offerToScript(0.25f, native));
    EXPECT_FALSE(native->offerToScript(0.25f, scripted));
    ASSERT_EQ(script.get()->received.size(), 1u);
    EXPECT_EQ(script.get()->received[0].action, static_cast<void*>(native));
    EXPECT_EQ(script.get()->received[0].progress, 0.25f);
    EXPECT_FALSE(scripted->offerToScript(0.25f, unscripted))
        << "the action reported for has no script object";
    EXPECT_EQ(script.get()->received.size(), 1u);
    actionstest::takeJournal();
}

} // namespace
