// Scheduler: the main thread's clock. Once per unpaused frame it runs the per-frame updates in
// priority order, then the timers, then the functions other threads queued for the main thread.
// Registrations may change from inside any of those callbacks: per-frame removals are deferred
// until after the timers, and a timer or target that disappears while it runs is kept alive until
// its pass ends.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/base/Ref.h"

namespace engine {

class Scheduler;

using SchedulerFunc = std::function<void(float)>;

// A repeat count meaning "never stop"; any smaller count fires repeat + 1 times.
constexpr unsigned int kRepeatForever = 0xFFFFFFFEu;

class Timer : public Ref {
public:
    // The most times one update fires a timer, besides the firing that ends its delay: a thousand
    // callbacks stay within a few milliseconds even when each calls into a script, and cover a
    // 1 ms timer after a stall of a second or a 60 Hz one after a pause of sixteen.
    static constexpr unsigned int kMaxFiringsPerUpdate = 1000;

    // Advances the timer by dt and fires it once per whole interval that has passed. The first
    // call after scheduling only starts the clock, so the frame that scheduled a timer does not
    // count towards it. Past kMaxFiringsPerUpdate firings the intervals still owed are dropped
    // (not counted as fired; the part of an interval begun is kept), with one log line the first
    // time it happens to the timer.
    void update(float dt);

    float getInterval() const { return _interval; }
    void setInterval(float interval) { _interval = interval; }

    virtual void fire(float dt) = 0;
    virtual void cancel() = 0;

protected:
    Timer() = default;
    void setupTimerWithInterval(float seconds, unsigned int repeat, float delay);

    Scheduler* _scheduler = nullptr;
    float _elapsed = -1.0f;
    bool _runForever = false;
    bool _useDelay = false;
    unsigned int _timesExecuted = 0;
    unsigned int _repeat = 0;
    float _delay = 0.0f;
    float _interval = 0.0f;

private:
    friend class Scheduler;
    // Set when the scheduler drops the timer; a timer dropped by its own callback must not go on
    // firing for the rest of a long frame.
    bool _removedFromScheduler = false;
    bool _toldOfDroppedFirings = false;
};

// Calls a member function of a Ref target.
class TimerTargetSelector : public Timer {
public:
    TimerTargetSelector() = default;
    bool initWithSelector(Scheduler* scheduler, SEL_SCHEDULE selector, Ref* target, float seconds,
                          unsigned int repeat, float delay);

    SEL_SCHEDULE getSelector() const { return _selector; }

    void fire(float dt) override;
    void cancel() override;

protected:
    Ref* _target = nullptr;
    SEL_SCHEDULE _selector = nullptr;
};

// Calls a function object registered under a key for an untyped target.
class TimerTargetCallback : public Timer {
public:
    TimerTargetCallback() = default;
    bool initWithCallback(Scheduler* scheduler, const SchedulerFunc& callback, void* target,
                          const std::string& key, float seconds, unsigned int repeat, float delay);

    const SchedulerFunc& getCallback() const { return _callback; }
    const std::string& getKey() const { return _key; }

    void fire(float dt) override;
    void cancel() override;

protected:
    void* _target = nullptr;
    SchedulerFunc _callback;
    std::string _key;
};

class Scheduler : public Ref {
public:
    Scheduler();
    ~Scheduler() override;

    // The largest time scale: a frame of 1/60 s then stands for over 16 s, beyond any fast
    // forward that still shows motion.
    static constexpr float kMaxTimeScale = 1000.0f;

    float getTimeScale() const { return _timeScale; }
    // Multiplies the delta of every update. A scale that is NaN, infinite, zero or negative is
    // refused with one log line and the one in force kept (pausing is pauseTarget's, or the
    // director's); one above kMaxTimeScale is held to it with one.
    void setTimeScale(float timeScale);

    // One tick: main thread only. A NaN, infinite or negative delta (after the time scale) counts
    // as 0, so a bad clock reading can neither stall the timers nor spin them forever.
    void update(float dt);

    // Timers. Scheduling a key (or selector) the target already has only changes that timer's
    // interval. Targets are never retained: unschedule before a target dies.
    void schedule(const SchedulerFunc& callback, void* target, float interval, unsigned int repeat,
                  float delay, bool paused, const std::string& key);
    void schedule(const SchedulerFunc& callback, void* target, float interval, bool paused,
                  const std::string& key);
    void schedule(SEL_SCHEDULE selector, Ref* target, float interval, unsigned int repeat, float delay,
                  bool paused);
    void schedule(SEL_SCHEDULE selector, Ref* target, float interval, bool paused);

    void unschedule(const std::string& key, void* target);
    void unschedule(SEL_SCHEDULE selector, Ref* target);
    bool isScheduled(const std::string& key, void* target) const;
    // Every timer and the per-frame update of the target.
    void unscheduleAllForTarget(void* target);

    // Per-frame updates: one per target, lower priorities first, equal priorities in the order
    // they were scheduled.
    template <class T> void scheduleUpdate(T* target, int priority, bool paused)
    {
        schedulePerFrame([target](float dt) { target->update(dt); }, target, priority, paused);
    }
    void schedulePerFrame(const SchedulerFunc& callback, void* target, int priority, bool paused);
    void unscheduleUpdate(void* target);

    void unscheduleAll();
    // Removes every timer (and the per-frame update of each target that had timers), and the
    // per-frame updates of priority >= minPriority.
    void unscheduleAllWithMinPriority(int minPriority);
    // Scripts register no handler timers here, so there is never anything to remove.
    void unscheduleScriptEntry(unsigned int scheduleScriptEntryID);

    void pauseTarget(void* target);
    void resumeTarget(void* target);
    bool isTargetPaused(void* target) const;
    // Whether the target has a timer or a per-frame update that is not being removed.
    bool isTargetScheduled(void* target) const;

    // Callable from any thread. The function runs on the main thread at the end of the next
    // update, after the functions queued before it; an empty function is ignored.
    void performFunctionInMainThread(const std::function<void()>& function);

private:
    struct UpdateEntry;
    struct UpdateList {
        UpdateEntry* head = nullptr;
        UpdateEntry* tail = nullptr;
    };
    struct TimerElement;

    TimerElement* findTimerElement(void* target) const;
    TimerElement* timerElementFor(void* target, bool paused);
    void addTimer(TimerElement* element, Timer* timer);
    void removeTimerAt(TimerElement* element, size_t index);
    void removeTimerElement(TimerElement* element);
    static void releaseSchedulerTimers(std::vector<Timer*>& timers);
    // unscheduleAllForTarget for a target that has timers.
    void unscheduleTimersAndUpdate(TimerElement* element, void* target);
    void removeUpdateFromHash(UpdateEntry* entry);
    void removeMarkedUpdates(UpdateList& list);

    float _timeScale = 1.0f;
    UpdateList _updatesNegList;
    UpdateList _updates0List;
    UpdateList _updatesPosList;
    std::unordered_map<void*, UpdateEntry*> _hashForUpdates;
    // Timer elements form a list in insertion order, which is the order they run in; the map
    // only finds them by target.
    std::unordered_map<void*, TimerElement*> _hashForTimers;
    TimerElement* _timersHead = nullptr;
    TimerElement* _timersTail = nullptr;
    TimerElement* _currentTarget = nullptr;
    bool _currentTargetSalvaged = false;
    bool _updateHashLocked = false;

    std::vector<std::function<void()>> _functionsToPerform;
    std::mutex _performMutex;
    // Set while _functionsToPerform holds something; written under _performMutex.
    std::atomic<bool> _hasFunctionsToPerform{false};
};

} // namespace engine
