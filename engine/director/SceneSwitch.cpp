// SceneSwitch: the requests, the hand-over, the frame's switch and the teardown of the director's
// scenes. The rules are the table in the director's README, the switch's steps numbered as here.
//
// Sections: [REQUESTS] [SWITCH] [TEARDOWN]
#include "director/SceneSwitch.h"

#include <cstdint>
#include <optional>
#include <utility>

#include "foundation/base/Log.h"
#include "scene/Scene.h"
#include "scene/actions/TransitionScene.h"

namespace engine {

namespace {

// A transition the switch plays: one with an in scene (one a script made by `new` and never
// initialised is a plain scene to the switch).
TransitionScene* sceneSwitchTransition(Scene* scene)
{
    auto* transition = dynamic_cast<TransitionScene*>(scene);
    return transition && transition->getInScene() ? transition : nullptr;
}

// One the switch can still start: a transition plays once.
TransitionScene* sceneSwitchUnplayed(Scene* scene)
{
    TransitionScene* transition = sceneSwitchTransition(scene);
    return transition && !transition->hasPlayed() ? transition : nullptr;
}

} // namespace

SceneSwitch::SceneSwitch(Owner owner) : _owner(std::move(owner))
{
    _stack.reserve(15);
}

SceneSwitch::~SceneSwitch()
{
    letGoOfRunning();
}

void SceneSwitch::letGoOfRunning()
{
    dropRequests();
    _playing = nullptr;
    _handedOver = false;
    _running = nullptr;
    _next = nullptr;
}

SceneSwitch::State SceneSwitch::state() const
{
    if (_held.busy())
        return State::Switching;
    if (!_playing)
        return State::Idle;
    return _handedOver ? State::HandingOver : State::TransitionPlaying;
}

bool SceneSwitch::isInUse(Scene* scene) const
{
    if (!scene)
        return false;
    if (scene == _running || scene == _next)
        return true;
    if (_playing && (scene == _playing->getInScene() || scene == _playing->getOutScene()))
        return true;
    return _stack.contains(scene);
}

void SceneSwitch::replaceOnStack(Scene* scene, Scene* by)
{
    for (size_t i = 0; i < _stack.size(); ++i)
        if (_stack.at(i) == scene)
            _stack.replace(i, by);
}

void SceneSwitch::letGo(const std::vector<RefPtr<Scene>>& scenes)
{
    // A scene still running is left to the next switch, which exits it first. A transition that
    // never played takes its in scene with it.
    Hooks hooks(_held);
    for (const RefPtr<Scene>& scene : scenes) {
        if (!scene || isInUse(scene))
            continue;
        if (TransitionScene* transition = sceneSwitchUnplayed(scene))
            transition->leave(false, [this](Scene* held) { return isInUse(held); });
        else
            scene->cleanup();
    }
}

// ---- [REQUESTS] ---------------------------------------------------------------------------------

void SceneSwitch::ask(Request kind, Scene* scene, int level)
{
    // Switching: held until the hooks are done. Otherwise (idle, a transition playing or handing
    // over) carried out now, after what is held: a request asked for directly ends the wait of
    // those held through a transition.
    _held.hold({kind, scene, level});
    if (state() != State::Switching)
        applyHeld();
}

bool SceneSwitch::handOver(TransitionScene* transition)
{
    // Stale: the switch has left the transition, or another scene was chosen since (not the in
    // scene: a request asked for it directly; not the transition: a push and a pop back to it).
    Scene* in = transition ? transition->getInScene() : nullptr;
    if (!in || transition != _playing || (_next && _next != in && _next != transition))
        return false;
    _handedOver = true;
    if (state() != State::Switching && (!_next || _next == transition)) {
        // Ends the switch that the requests held through the transition wait for: it comes first.
        apply({Request::Replace, in, 0});
    } else {
        // Its in scene already next, or hooks running: a replace like any other.
        ask(Request::Replace, in);
    }
    return true;
}

void SceneSwitch::applyHeld()
{
    // Each taken out before it is carried out: the hooks it runs may ask for more, which are held
    // behind and carried out in turn.
    while (state() != State::Switching &&
           _held.runHeld([this](const HeldRequest& request) { apply(request); })) {
    }
}

void SceneSwitch::dropRequests()
{
    _held.drop();
}

void SceneSwitch::apply(const HeldRequest& request)
{
    std::vector<RefPtr<Scene>> removed;
    switch (request.kind) {
    case Request::Push:
        _sendsCleanup = false;
        _stack.pushBack(request.scene);
        _next = request.scene;
        break;
    case Request::Replace:
        // The scene already chosen next, even before any runs: it would be on the stack twice.
        if (request.scene == _next)
            return;
        // Before the first switch it is a run: pushed over the scene still to come, which a pop
        // from it shows.
        if (!_running) {
            apply({Request::Push, request.scene, 0});
            _owner.startClock();
            return;
        }
        _sendsCleanup = true;
        if (_stack.empty()) {
            _stack.pushBack(request.scene);
        } else {
            removed.push_back(_stack.back());
            _stack.replace(_stack.size() - 1, request.scene);
        }
        _next = request.scene;
        break;
    case Request::Pop:
        if (_stack.empty())
            return;
        // A scene chosen next is the top: it goes with the pop.
        _next = nullptr;
        removed.push_back(_stack.back());
        _stack.popBack();
        if (_stack.empty()) {
            _owner.end();
        } else {
            _sendsCleanup = true;
            _next = _stack.back();
        }
        break;
    case Request::PopToLevel:
        if (request.level == 0) {
            _owner.end();
            return;
        }
        if (static_cast<size_t>(request.level) >= _stack.size())
            return;
        _next = nullptr;
        while (_stack.size() > static_cast<size_t>(request.level)) {
            removed.push_back(_stack.back());
            _stack.popBack();
        }
        _next = _stack.back();
        _sendsCleanup = true;
        break;
    }
    letGo(removed);
}

// ---- [SWITCH] -----------------------------------------------------------------------------------

RefPtr<Scene> SceneSwitch::sceneThatComes(RefPtr<Scene> coming, Scene* from, Scene* leaving)
{
    // A transition into the scene running now, or one that has played already, stands for its in
    // scene: that scene comes plainly. So does one into another transition, which would enter and
    // exit the scenes a second time: only the innermost of such a chain plays.
    const char* refused = nullptr;
    while (TransitionScene* transition = sceneSwitchTransition(coming)) {
        Scene* in = transition->getInScene();
        const char* why = nullptr;
        if (transition->hasPlayed() || in == from)
            why = "Director: a transition into the scene running now, or one that has played, plays nothing";
        else if (sceneSwitchTransition(in))
            why = "Director: a transition into another transition plays only the innermost";
        else
            break;
        // One line a switch, however long the chain.
        if (!refused)
            refused = why;
        RefPtr<TransitionScene> dropped = transition;
        RefPtr<Scene> held = in;
        replaceOnStack(transition, held);
        coming = held;
        if (dropped.get() != leaving)
            dropped->leave(true, [this, &held](Scene* scene) { return scene == held || isInUse(scene); });
    }
    if (refused)
        log("%s", refused);
    return coming;
}

void SceneSwitch::switchToNext()
{
    RefPtr<Scene> leaving = _running;
    RefPtr<Scene> coming = _next;
    _next = nullptr;
    // 1. Asked for and taken back before the switch (a push, then a pop): nothing leaves or comes.
    if (coming == leaving) {
        if (!_playing)
            applyHeld();
        return;
    }
    std::optional<Hooks> hooks(std::in_place, _held);

    // 2. A transition goes for good when the switch leaves it; where it is still on the stack
    // (something was pushed over it) its in scene takes its place. The in scene runs on when the
    // switch moves to it, or to another transition, which then starts from it.
    Scene* from = leaving;
    if (TransitionScene* transition = _playing) {
        Scene* in = transition->getInScene();
        const bool goesOn = coming == in || sceneSwitchUnplayed(coming);
        replaceOnStack(transition, in);
        transition->leave(goesOn, [this, &coming](Scene* scene) {
            TransitionScene* next = sceneSwitchTransition(coming);
            return scene == coming || (next && scene == next->getInScene()) || _stack.contains(scene);
        });
        from = goesOn ? in : nullptr;
    }

    // 3. A transition that stands for its in scene gives way to it.
    coming = sceneThatComes(std::move(coming), from, leaving);

    // 4. The scene left goes (when nothing else holds it) before the next one comes in.
    _running = coming;
    _playing = sceneSwitchUnplayed(coming);
    _handedOver = false;
    if (TransitionScene* transition = _playing) {
        // 5a. It leaves the scene running now, whatever ran when it was made, and exits it at its
        // end.
        transition->startFrom(from);
        leaving = nullptr;
        transition->onEnter();
        transition->onEnterTransitionDidFinish();
    } else if (from != coming) {
        // 5b. A plain switch: the scene left exits (and is cleaned up when it has left the stack for
        // good, whatever request was the last), the one that comes enters.
        if (from) {
            from->onExitTransitionDidStart();
            from->onExit();
            if (!isInUse(from))
                from->cleanup();
        }
        leaving = nullptr;
        coming->onEnter();
        coming->onEnterTransitionDidFinish();
    }
    hooks.reset();

    // 6. What the hooks asked for is carried out, unless a transition has just come in: it is still
    // switching, and what its hooks asked for waits for its hand-over.
    if (!_playing)
        applyHeld();
}

// ---- [TEARDOWN] ---------------------------------------------------------------------------------

void SceneSwitch::takeDown(const std::function<void()>& meanwhile)
{
    // Only compared, never followed: the scene may be gone once released.
    const auto formerRunning = reinterpret_cast<std::uintptr_t>(_running.get());
    // What the hooks and listeners ask for from here on is dropped with the stack.
    {
        Hooks hooks(_held);
        if (_running) {
            _running->onExit();
            _running->cleanup();
        }
        _playing = nullptr;
        _handedOver = false;
        _running = nullptr;
        _next = nullptr;
        if (meanwhile)
            meanwhile();
        // The scenes waiting under the running one still have paused actions, and the action
        // manager outlives a restart: without a cleanup their trees would never be freed.
        for (Scene* scene : _stack)
            if (reinterpret_cast<std::uintptr_t>(scene) != formerRunning)
                scene->cleanup();
        _stack.clear();
    }
    dropRequests();
}

} // namespace engine
