// Work held until the outer call returns. A call that may run code reaching back into its own
// object (a dispatch running listeners, a scene switch running a scene's hooks, a physics step
// running scripts) marks the object busy for as long as it runs, with a `Busy` guard; guards nest,
// and the object is busy until the outermost one leaves.
//
// `BusyDepth` is that depth alone, for an owner whose held state is more than a queue (the event
// dispatcher's pending listeners, which later calls look up and edit). `HeldWork<Item>` adds the
// queue: what is asked for while busy is held, in the order asked, and runs later, as the outermost
// guard leaves where the work was made with a runner, or where its owner asks (`runHeld`), for an
// owner that picks the moment itself.
//
// A run takes out the items held when it starts and runs each in turn; an item held while they
// run waits for the next run (a guard leaving, or the owner asking again). An item that throws
// ends the run: the items after it are held again, ahead of any held since. A guard left by an
// exception runs nothing: what it held waits for the next outermost guard to leave.
#pragma once

#include <deque>
#include <exception>
#include <functional>
#include <optional>
#include <utility>

namespace engine {

class BusyDepth {
public:
    class Busy {
    public:
        explicit Busy(BusyDepth& depth) : _depth(depth) { ++_depth._calls; }
        ~Busy() { --_depth._calls; }
        Busy(const Busy&) = delete;
        Busy& operator=(const Busy&) = delete;

    private:
        BusyDepth& _depth;
    };

    BusyDepth() = default;
    BusyDepth(const BusyDepth&) = delete;
    BusyDepth& operator=(const BusyDepth&) = delete;

    bool busy() const { return _calls > 0; }
    int depth() const { return _calls; }

private:
    int _calls = 0;
};

template <typename Item> class HeldWork {
public:
    using Runner = std::function<void(Item&)>;

    // Held items run only when the owner asks.
    HeldWork() = default;
    // Held items run through `whenIdle` as the outermost guard leaves.
    explicit HeldWork(Runner whenIdle) : _whenIdle(std::move(whenIdle)) {}
    HeldWork(const HeldWork&) = delete;
    HeldWork& operator=(const HeldWork&) = delete;

    class Busy {
    public:
        explicit Busy(HeldWork& work)
            : _work(work), _exceptions(std::uncaught_exceptions()), _inside(std::in_place, work._depth)
        {
        }
        // An item that throws as the outermost guard leaves throws out of the guard.
        ~Busy() noexcept(false)
        {
            _inside.reset();
            if (!_work.busy() && _work._whenIdle && std::uncaught_exceptions() == _exceptions)
                _work.runHeld(_work._whenIdle);
        }
        Busy(const Busy&) = delete;
        Busy& operator=(const Busy&) = delete;

    private:
        HeldWork& _work;
        int _exceptions;
        std::optional<BusyDepth::Busy> _inside;
    };

    bool busy() const { return _depth.busy(); }
    int depth() const { return _depth.depth(); }
    bool empty() const { return _held.empty(); }

    void hold(Item item) { _held.push_back(std::move(item)); }

    // Runs the items held now (see above); false when none was held.
    template <typename Run> bool runHeld(Run&& run)
    {
        if (_held.empty())
            return false;
        std::deque<Item> items;
        items.swap(_held);
        while (!items.empty()) {
            Item item = std::move(items.front());
            items.pop_front();
            try {
                run(item);
            } catch (...) {
                _held.insert(_held.begin(), std::make_move_iterator(items.begin()),
                             std::make_move_iterator(items.end()));
                throw;
            }
        }
        return true;
    }

    // Lets go of every held item unrun. They are taken out first: letting one go may hold another,
    // which stays held.
    void drop()
    {
        std::deque<Item> items;
        items.swap(_held);
    }

private:
    std::deque<Item> _held;
    BusyDepth _depth;
    Runner _whenIdle;
};

} // namespace engine
