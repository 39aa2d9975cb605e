// The bound on the work of one step of an action tree. The step of an action that the action
// manager (or a script) makes, with everything the actions inside it do in that step, runs at most
// kMaxRepetitions repetitions of Repeats, wherever they sit in the tree (inside sequences, spawns,
// eases, other repeats, speeds, reversed or targeted actions). A Repeat that would begin one more
// stops where it is and the tree is held: every composite on the way back returns at once, keeping
// its place, and no action of the tree counts as done, so the next step goes on from there with
// its own bound and the tree ends as an unbounded step would have left it. Steps of actions that
// hold no Repeat never meet the bound.
//
// The steps that open a bound are those of ActionInterval, RepeatForever and Speed; a composite
// that steps its inner action (a speed, an endless repeat) does so through `stepInner`, so that the
// inner step shares the bound of the step under way, while a step made from a callback inside it
// (a script stepping another action) opens a bound of its own. A Repeat updated outside any step
// (a direct `update` call) runs everything asked of it. Main thread only.
#pragma once

namespace engine {

class Action;

class ActionStepBound {
    struct State {
        unsigned int left;
        bool open;
        bool held;
        // Set while a composite steps its inner action: the next Scope belongs to the step under way.
        bool inner;
    };

public:
    // A thousand repetitions of a small action take well under a millisecond, of a script
    // callback a few; far more than a frame of any action short enough to matter runs.
    static constexpr unsigned int kMaxRepetitions = 1000;

    // Held for the whole of a step. The outermost one opens the bound and, when the tree was held,
    // logs one line the first time for the action whose `told` flag it is given.
    class Scope {
    public:
        explicit Scope(bool& told) : _told(told), _opens(!state.inner)
        {
            if (_opens) {
                _saved = state;
                state = State{kMaxRepetitions, true, false, false};
            } else {
                state.inner = false;
            }
        }
        ~Scope()
        {
            if (!_opens)
                return;
            if (state.held && !_told) {
                _told = true;
                tellHeld();
            }
            state = _saved;
        }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        bool& _told;
        bool _opens;
        State _saved{};
    };

    // Whether a Repeat may begin another repetition in the step under way; false holds the tree.
    static bool mayRepeat()
    {
        if (!state.open || state.left > 0)
            return true;
        state.held = true;
        return false;
    }
    // A repetition ran whole.
    static void repeated()
    {
        if (state.left > 0)
            --state.left;
    }
    // Whether the step under way stopped at the bound: a composite then returns at once.
    static bool held() { return state.held; }

    // Steps `inner` as part of the step under way.
    template <class A> static void stepInner(A* inner, float dt)
    {
        state.inner = true;
        inner->step(dt);
        state.inner = false;
    }

private:
    static void tellHeld();

    static inline State state{0, false, false, false};
};

} // namespace engine
