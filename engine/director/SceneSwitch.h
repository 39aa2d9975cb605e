// SceneSwitch: the director's scenes. It owns the scene running, the one chosen next, the stack
// and the requests held while a switch runs, and carries out the requests (push, replace, pop, pop
// to a level, a transition's hand-over) and the frame's switch to the next scene. The rules, as a
// table of state and request, are in the director's README.
//
// Every request only chooses the next scene; the frame's switch (`switchToNext`) runs the scenes'
// hooks. A request asked for while hooks run is held and carried out, in the order asked, once
// they are done; one asked for from a switch to a transition waits for the transition's hand-over,
// or for the next request asked for directly, which comes after it. Main thread only.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "foundation/base/HeldWork.h"
#include "foundation/base/Ref.h"
#include "foundation/base/Vector.h"

namespace engine {

class Scene;
class TransitionScene;

class SceneSwitch {
public:
    enum class State {
        // No hooks run and no transition plays: a request is carried out at once.
        Idle,
        // The scenes' hooks run (a switch's exits and enters, the cleanup of a scene that leaves
        // the stack, the teardown): requests are held until they are done.
        Switching,
        // A transition runs and has not handed over: the requests held by the switch to it wait
        // for its hand-over, or for the next request asked for directly.
        TransitionPlaying,
        // The running transition handed over: its in scene is next (or a request since chose
        // another), and the next switch leaves the transition.
        HandingOver,
    };
    enum class Request { Push, Replace, Pop, PopToLevel };

    // What the switch asks of the director: its end (the last scene popped, a pop to level 0), and
    // the clock started (a replace before any scene has run is a run).
    struct Owner {
        std::function<void()> end;
        std::function<void()> startClock;
    };

    explicit SceneSwitch(Owner owner);
    ~SceneSwitch();
    SceneSwitch(const SceneSwitch&) = delete;
    SceneSwitch& operator=(const SceneSwitch&) = delete;

    State state() const;
    Scene* running() const { return _running; }
    Scene* next() const { return _next; }
    // Set by a replace or a pop, cleared by a push: whether the scene the request took off the top
    // was to be cleaned up. Read by scripts; the switch cleans up by what is still in use.
    bool sendsCleanup() const { return _sendsCleanup; }
    size_t depth() const { return _stack.size(); }

    // The request, carried out now or held (see State). `level` is a pop to level's.
    void ask(Request kind, Scene* scene, int level = 0);
    // The hand-over of the running transition, as its animation ends: its in scene takes its place
    // on the stack and comes next, ahead of the requests held by the switch to it. False when the
    // hand-over is stale (the switch has left the transition, or was asked for another scene since,
    // not the in scene itself): the transition then changes nothing.
    bool handOver(TransitionScene* transition);
    // The frame's switch, when a scene is next: the running one leaves and the next one comes, a
    // transition starts, and what was held meanwhile is carried out unless a transition now plays.
    void switchToNext();

    // The engine's teardown: the running scene exited and cleaned up, every scene of the stack
    // cleaned up, the stack emptied; `meanwhile` runs after the running scene has gone and before
    // the stack's do. What any of them asks for is dropped.
    void takeDown(const std::function<void()>& meanwhile);
    // The director's destruction, while its services still run: the held requests go unrun, and
    // the running and the next scene are let go of (the stack goes with the switch).
    void letGoOfRunning();

protected:
    struct HeldRequest {
        Request kind;
        RefPtr<Scene> scene; // null for the pops
        int level;
    };

    // The hooks below may ask for scenes: what they ask for is held while a guard is.
    using Hooks = HeldWork<HeldRequest>::Busy;

    void applyHeld();
    void dropRequests();
    void apply(const HeldRequest& request);
    // Whether the switch still holds `scene`: running, next, shown by the running transition or on
    // the stack.
    bool isInUse(Scene* scene) const;
    // Each place of `scene` on the stack is `by`'s.
    void replaceOnStack(Scene* scene, Scene* by);
    // Scenes that left the stack: each one no longer in use is cleaned up (a transition that never
    // played is let go of with its scenes).
    void letGo(const std::vector<RefPtr<Scene>>& scenes);
    // The scene to come when `coming` stands for its in scene (a transition that has played, one
    // into the scene the switch comes from, one into another transition): the chain is walked down
    // to a scene that comes plainly or a transition that plays. One log line a switch.
    RefPtr<Scene> sceneThatComes(RefPtr<Scene> coming, Scene* from, Scene* leaving);

    Owner _owner;
    RefPtr<Scene> _running;
    // The running scene as a transition when one plays (set with `_running`, which holds it, by
    // the switch that starts it): "is a transition running" is this, never a cast.
    TransitionScene* _playing = nullptr;
    // Set by the playing transition's hand-over.
    bool _handedOver = false;
    // The top of the stack while it waits for the next frame's switch.
    RefPtr<Scene> _next;
    bool _sendsCleanup = false;
    Vector<Scene*> _stack;
    HeldWork<HeldRequest> _held;
};

} // namespace engine
