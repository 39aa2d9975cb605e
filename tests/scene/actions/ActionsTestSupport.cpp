// Helpers of the action tests, and the environment that makes the director (and with it the
// action manager it schedules) before the first test, so that its services are not counted
// against any test's reference balance.
#include "ActionsTestSupport.h"

#include <gtest/gtest.h>

#include <new>

#include "DirectorEnvironment.h"
#include "director/Director.h"
#include "foundation/base/AutoreleasePool.h"
#include "scene/Node.h"
#include "scene/ProgressTimer.h"
#include "scene/Sprite.h"

namespace actionstest {

namespace {
// The probe actions write their start, step, update, stop and destruction into one shared journal,
// keep public counters or progress lists, and then call a hook where they have one, so a test can
// compare order and counts afterwards. The factories hand out autoreleased objects, so a probe
// outlives the current pool only if something retains it. The journal is shared by the whole
// process, which is why the fixture empties it on both sides of a test.
testing::Environment* const actionsDirectorEnvironment = test::addDirectorEnvironment();

void note(const std::string& name, const char* event)
{
    journal().push_back(name + "." + event);
}
} // namespace

std::vector<std::string>& journal()
{
    // Built on first use, so it exists for whichever caller comes first. It is handed out by
    // reference because tests push entries of their own between those of the probes.
    static std::vector<std::string> entries;
    return entries;
}

std::vector<std::string> takeJournal()
{
    std::vector<std::string> taken;
    // The swap leaves the shared list empty, so a second call right after this one returns
    // nothing.
    taken.swap(journal());
    return taken;
}

// ---- [StepAction] -------------------------------------------------------------------------------

StepAction* StepAction::create(const std::string& name, int steps)
{
    auto* action = new StepAction(name, steps);
    action->autorelease();
    return action;
}

StepAction::~StepAction()
{
    // A destructor body runs before the members go, so the name is still readable here.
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
    Action::stop();
    // Runs last, so the hook sees the raised count and the state the base class left behind.
    if (onStop)
        onStop(this);
}

void StepAction::step(float dt)
{
    note(_name, "step");
    // Counted before the hook runs: with steps = 1, isDone() is already true inside the first
    // onStep.
    ++stepCount;
    lastDt = dt;
    if (onStep)
        onStep(this);
}

// ---- [ProbeInterval] ----------------------------------------------------------------------------

ProbeInterval* ProbeInterval::create(const std::string& name, float duration)
{
    auto* action = new ProbeInterval(name);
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

// ---- [ProbeInstant] -----------------------------------------------------------------------------

ProbeInstant* ProbeInstant::create(const std::string& name)
{
    auto* action = new ProbeInstant(name);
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

// ---- [script engine] ----------------------------------------------------------------------------

int ActionScriptEngine::sendEvent(engine::ScriptEvent* event)
{
    // This check must come before the cast below, because only action events carry
    // ActionObjectScriptData.
    if (event->type != engine::kScriptActionEvent)
        return 0;
    auto* data = static_cast<engine::ActionObjectScriptData*>(event->data);
    // Event type and progress are copied out, but the action stays a bare pointer without a
    // reference: compare it, do not follow it once the action may be gone.
    received.push_back({data->nativeObject, *data->eventType, *static_cast<float*>(data->param)});
    return consume ? 1 : 0;
}

ScopedActionScriptEngine::ScopedActionScriptEngine() : _engine(new ActionScriptEngine())
{
    engine::ScriptEngineManager::getInstance()->setScriptEngine(_engine);
}

ScopedActionScriptEngine::~ScopedActionScriptEngine()
{
    // Leaves no engine installed instead of bringing back an earlier one, so these scopes must not
    // be nested.
    engine::ScriptEngineManager::getInstance()->setScriptEngine(nullptr);
}

// ---- [bare sprites and progress timers] ---------------------------------------------------------

namespace {
class BareSprite : public engine::Sprite {
public:
    // The qualified call skips Sprite's own init, and bareSprite() calls no other.
    BareSprite() { Node::init(); }
};
class BareProgressTimer : public engine::ProgressTimer {
public:
    BareProgressTimer() { Node::init(); }
};
} // namespace

engine::Sprite* bareSprite()
{
    auto* sprite = new BareSprite();
    sprite->autorelease();
    return sprite;
}

engine::ProgressTimer* bareProgressTimer()
{
    auto* timer = new BareProgressTimer();
    timer->autorelease();
    return timer;
}

// ---- [stepping] ---------------------------------------------------------------------------------

std::vector<double> expectedProgress(float duration, const std::vector<float>& dts)
{
    // Needs a duration above zero. With duration 1 and steps 0.5, 0.25, 0.5, 0.5 the result is 0,
    // 0.25, 0.75, 1: the first step is dropped and the last sum, 1.25, is clamped.
    std::vector<double> out;
    double elapsed = 0.0;
    bool first = true;
    for (float dt : dts) {
        if (first)
            first = false;
        else
            elapsed += dt;
        const double p = elapsed / duration;
        out.push_back(p <= 0.0 ? 0.0 : (p >= 1.0 ? 1.0 : p));
    }
    return out;
}

void SteppedActionsTest::SetUp()
{
    manager = new engine::ActionManager();
    node = engine::Node::create();
    node->retain();
    takeJournal();
}

void SteppedActionsTest::TearDown()
{
    manager->release();
    node->release();
    // Emptied last, so that entries written while the manager and the node go away do not reach
    // the next test.
    takeJournal();
}

void SteppedActionsTest::run(engine::Action* action, engine::Node* target)
{
    // Added unpaused, so the action is stepped although the node never enters a scene.
    manager->addAction(action, target ? target : node, false);
}

long SteppedActionsTest::running() const
{
    return static_cast<long>(manager->getNumberOfRunningActionsInTarget(node));
}

} // namespace actionstest
