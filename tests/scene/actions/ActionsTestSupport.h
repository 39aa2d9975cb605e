// Helpers shared by the action tests: actions that write down what happens to them and can run
// a hook inside their step, a shared journal, a stand-in JavaScript engine, and a fixture that
// steps actions on a node through a manager of its own.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "foundation/base/ScriptSupport.h"
#include "scene/actions/Action.h"
#include "scene/actions/ActionManager.h"

namespace engine {
class Node;
class ProgressTimer;
class Sprite;
} // namespace engine

namespace actionstest {

// Every probe action appends "<name>.<event>" here ("start", "step", "update", "stop", "freed").
std::vector<std::string>& journal();
std::vector<std::string> takeJournal();

// A plain action that is done after `steps` steps; `onStep` runs inside each step, after the
// count went up.
class StepAction : public engine::Action {
public:
    static StepAction* create(const std::string& name, int steps);
    ~StepAction() override;

    bool isDone() const override { return stepCount >= _steps; }
    void startWithTarget(engine::Node* target) override;
    void stop() override;
    void step(float dt) override;

    std::function<void(StepAction*)> onStep;
    std::function<void(StepAction*)> onStop;
    int stepCount = 0;
    int stopCount = 0;
    float lastDt = 0.0f;

private:
    StepAction(const std::string& name, int steps) : _name(name), _steps(steps) {}
    std::string _name;
    int _steps;
};

// An interval action that records every progress value it receives.
class ProbeInterval : public engine::ActionInterval {
public:
    static ProbeInterval* create(const std::string& name, float duration);
    ~ProbeInterval() override;

    void startWithTarget(engine::Node* target) override;
    void stop() override;
    void update(float time) override;

    // Lets a test offer a value through the script hook on behalf of another action.
    bool offerToScript(float progress, engine::Action* action)
    {
        return notifyScriptUpdate(progress, action);
    }

    std::function<void(ProbeInterval*, float)> onUpdate;
    std::vector<float> progress;
    int stopCount = 0;

private:
    explicit ProbeInterval(const std::string& name) : _name(name) {}
    std::string _name;
};

class ProbeInstant : public engine::ActionInstant {
public:
    static ProbeInstant* create(const std::string& name);
    ~ProbeInstant() override;

    void update(float time) override;

    std::vector<float> progress;

private:
    explicit ProbeInstant(const std::string& name) : _name(name) {}
    std::string _name;
};

// A JavaScript-kind engine that records the action events it receives and answers "handled"
// when `consume` is set.
class ActionScriptEngine : public engine::ScriptEngineProtocol {
public:
    engine::ScriptType getScriptType() override { return engine::kScriptTypeJavascript; }
    int sendEvent(engine::ScriptEvent* event) override;

    struct Received {
        void* action;
        int eventType;
        float progress;
    };
    std::vector<Received> received;
    bool consume = false;
};

// Installs an ActionScriptEngine for the scope; actions made inside the scope take its kind.
class ScopedActionScriptEngine {
public:
    ScopedActionScriptEngine();
    ~ScopedActionScriptEngine();
    ActionScriptEngine* get() const { return _engine; }

private:
    ActionScriptEngine* _engine;
};

// The progress values an interval action of `duration` receives over steps of `dts` under the
// stepping contract (the first delta is dropped, progress is clamped to [0, 1]), worked out
// here in double so that the tests do not take them from the code under test.
std::vector<double> expectedProgress(float duration, const std::vector<float>& dts);

// A Sprite and a ProgressTimer initialised as plain nodes, without the GL programs the unit tier
// cannot build: enough for the actions that set frames, flips and percentages. Autoreleased.
engine::Sprite* bareSprite();
engine::ProgressTimer* bareProgressTimer();

// A manager of its own and one running-free node to run actions on. The node lives as long as
// the fixture; the manager is released (with whatever still runs) at the end of the test.
class SteppedActionsTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts `action` on `target` (the fixture's node by default).
    void run(engine::Action* action, engine::Node* target = nullptr);
    void step(float dt) { manager->update(dt); }
    // Number of actions still running on the fixture's node.
    long running() const;

    engine::ActionManager* manager = nullptr;
    engine::Node* node = nullptr;
};

} // namespace actionstest
