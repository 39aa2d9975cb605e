// Helpers of the action tests, and the environment that makes the director (and with it the
// action manager it schedules) before the first test, so that its services are not counted
// against any test's reference balance.
#include "ActionsTestSupport.h"

#include <gtest/gtest.h>

#include <new>

#include "foundation/base/AutoreleasePool.h"
#include "foundation/director/Director.h"

namespace actionstest {

namespace {
class ActionsDirectorEnvironment : public testing::Environment {
public:
    void SetUp() override
    {
        engine::Director::getInstance();
        // Clearing the pool drops the references that making the director left in it, so they are
        // not released in the middle of a test.
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
    }
};

// The initialiser runs before main, so the environment is registered by the time the tests start.
// Googletest owns the object from then on and deletes it; nothing here may.
testing::Environment* const actionsDirectorEnvironment =
    testing::AddGlobalTestEnvironment(new ActionsDirectorEnvironment);

void note(const std::string& name, const char* event)
{
    // An entry is the name, a dot and the event: note("a", "step") adds "a.step".
    journal().push_back(name + "." + event);
}
} // namespace

std::vector<std::string>& journal()
{
    // Built on the first call, so it is ready whoever writes first, and returned by reference so
    // that note and takeJournal work on the same entries.
    static std::vector<std::string> entries;
    return entries;
}

std::vector<std::string> takeJournal()
{
    std::vector<std::string> taken;
    // Swapping with an empty vector leaves the journal empty, so the next take holds only later
    // events.
    taken.swap(journal());
    return taken;
}

// --- StepAction ---

StepAction* StepAction::create(const std::string& name, int steps)
{
    auto* action = new (std::nothrow) StepAction(name, steps);
    // The pool holds the only reference: a caller that keeps the action past the pool's next clear
    // must retain it.
    action->autorelease();
    return action;
}

StepAction::~StepAction()
{
    note(_name, "freed");
}

void StepAction::startWithTarget(engine::Node* target)
{
    note(_name, "start");
    Action::startWithTarget(target);
}

void StepAction::stop()
{
    note(_name, "stop");
    ++stopCount;
    // The base stops before onStop runs, so the callback finds the count raised and the action
    // already stopped.
    Action::stop();
    if (onStop)
        onStop(this);
}

void StepAction::step(float dt)
{
    note(_name, "step");
    ++stepCount;
    lastDt = dt;
    if (onStep)
        onStep(this);
}

// --- ProbeInterval ---

ProbeInterval* ProbeInterval::create(const std::string& name, float duration)
{
    auto* action = new (std::nothrow) ProbeInterval(name);
    action->initWithDuration(duration);
    action->autorelease();
    return action;
}

ProbeInterval::~ProbeInterval()
{
    note(_name, "freed");
}

void ProbeInterval::startWithTarget(engine::Node* target)
{
    note(_name, "start");
    ActionInterval::startWithTarget(target);
}

void ProbeInterval::stop()
{
    note(_name, "stop");
    ++stopCount;
    ActionInterval::stop();
}

void ProbeInterval::update(float time)
{
    note(_name, "update");
    progress.push_back(time);
    if (onUpdate)
        onUpdate(this, time);
}

// --- ProbeInstant ---

ProbeInstant* ProbeInstant::create(const std::string& name)
{
    auto* action = new (std::nothrow) ProbeInstant(name);
    action->autorelease();
    return action;
}

ProbeInstant::~ProbeInstant()
{
    note(_name, "freed");
}

void ProbeInstant::update(float time)
{
    note(_name, "update");
    progress.push_back(time);
}

// --- script engine ---

int ActionScriptEngine::sendEvent(engine::ScriptEvent* event)
{
    // Other kinds of event are answered 0 and not recorded, whatever consume says.
    if (event->type != engine::kScriptActionEvent)
        return 0;
    auto* data = static_cast<engine::ActionObjectScriptData*>(event->data);
    received.push_back({data->nativeObject, *data->eventType, *static_cast<float*>(data->param)});
    return consume ? 1 : 0;
}

ScopedActionScriptEngine::ScopedActionScriptEngine() : _engine(new ActionScriptEngine())
{
    engine::ScriptEngineManager::getInstance()->setScriptEngine(_engine);
}

ScopedActionScriptEngine::~ScopedActionScriptEngine()
{
    // Leaves the manager with no script engine instead of putting an earlier one back, so these
    // scopes do not nest.
    engine::ScriptEngineManager::getInstance()->setScriptEngine(nullptr);
}

} // namespace actionstest
