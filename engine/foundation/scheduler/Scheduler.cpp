// Scheduler and timers: per-frame updates in three priority lists, timers grouped per target,
// and the queue of functions that other threads hand to the main thread.
//
// Sections: [Timer] [Scheduler]
#include "foundation/scheduler/Scheduler.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <new>

#include "foundation/base/Log.h"

namespace engine {

namespace {

// Clock readings that are not a finite, non-negative time span count as no time at all: a NaN
// would stick in every timer's elapsed time and an infinity would make a timer fire forever.
inline float schedulerSanitizedDelta(float dt)
{
    return (dt >= 0.0f && dt <= FLT_MAX) ? dt : 0.0f;
}

} // namespace

struct Scheduler::UpdateEntry {
    UpdateEntry* prev = nullptr;
    UpdateEntry* next = nullptr;
    SchedulerFunc callback;
    void* target = nullptr;
    int priority = 0;
    bool paused = false;
    bool markedForDeletion = false;
    UpdateList* list = nullptr;
};

struct Scheduler::TimerElement {
    std::vector<Timer*> timers; // each holds one reference
    void* target = nullptr;
    long timerIndex = 0;
    Timer* currentTimer = nullptr;
    bool currentTimerSalvaged = false;
    bool paused = false;
    TimerElement* prev = nullptr;
    TimerElement* next = nullptr;
};

// ---- [Timer] ------------------------------------------------------------------------------------

void Timer::setupTimerWithInterval(float seconds, unsigned int repeat, float delay)
{
    _elapsed = -1.0f;
    _interval = seconds;
    _delay = delay;
    _useDelay = delay > 0.0f;
    _repeat = repeat;
    _runForever = repeat == kRepeatForever;
    _timesExecuted = 0;
}

void Timer::update(float dt)
{
    if (_elapsed == -1.0f) {
        _elapsed = 0.0f;
        _timesExecuted = 0;
        return;
    }

    _elapsed += schedulerSanitizedDelta(dt);
    if (_elapsed > FLT_MAX)
        _elapsed = FLT_MAX;

    if (_useDelay) {
        if (_elapsed < _delay)
            return;
        fire(_delay);
        if (_removedFromScheduler)
            return;
        _elapsed -= _delay;
        _timesExecuted += 1;
        _useDelay = false;
        if (!_runForever && _timesExecuted > _repeat) {
            cancel();
            return;
        }
    }

    // A zero interval fires once per frame with all the time that has passed.
    const float interval = _interval > 0.0f ? _interval : _elapsed;
    unsigned int fired = 0;
    while (_elapsed >= interval) {
        if (fired == kMaxFiringsPerUpdate) {
            // Too far behind to catch up in one frame: what is owed is dropped, so that the next
            // frame comes at its usual pace; the interval begun goes on.
            if (!_toldOfDroppedFirings) {
                _toldOfDroppedFirings = true;
                log("Scheduler: a timer of interval %g s fell more than %u firings behind in one frame; the "
                    "firings past those are dropped",
                    static_cast<double>(interval), kMaxFiringsPerUpdate);
            }
            _elapsed = std::fmod(_elapsed, interval);
            break;
        }
        ++fired;
        fire(interval);
        if (_removedFromScheduler)
            return;
        const float before = _elapsed;
        _elapsed -= interval;
        _timesExecuted += 1;
        if (!_runForever && _timesExecuted > _repeat) {
            cancel();
            return;
        }
        if (_elapsed <= 0.0f)
            break;
        // Far beyond float precision the subtraction stops making progress; what remains cannot
        // be counted in intervals any more, so drop it rather than loop forever.
        if (!(_elapsed < before)) {
            _elapsed = 0.0f;
            break;
        }
    }
}

bool TimerTargetSelector::initWithSelector(Scheduler* scheduler, SEL_SCHEDULE selector, Ref* target,
                                           float seconds, unsigned int repeat, float delay)
{
    _scheduler = scheduler;
    _target = target;
    _selector = selector;
    setupTimerWithInterval(seconds, repeat, delay);
    return true;
}

void TimerTargetSelector::fire(float dt)
{
    if (_target && _selector)
        (_target->*_selector)(dt);
}

void TimerTargetSelector::cancel()
{
    _scheduler->unschedule(_selector, _target);
}

bool TimerTargetCallback::initWithCallback(Scheduler* scheduler, const SchedulerFunc& callback, void* target,
                                           const std::string& key, float seconds, unsigned int repeat,
                                           float delay)
{
    _scheduler = scheduler;
    _target = target;
    _callback = callback;
    _key = key;
    setupTimerWithInterval(seconds, repeat, delay);
    return true;
}

void TimerTargetCallback::fire(float dt)
{
    if (_callback)
        _callback(dt);
}

void TimerTargetCallback::cancel()
{
    _scheduler->unschedule(_key, _target);
}

// ---- [Scheduler] --------------------------------------------------------------------------------

// A call that lets go of timers or updates, or runs them, holds the scheduler: what a callback owns
// may hold its last reference (a node given this scheduler), and the call goes on inside it.

// Drops the scheduler's references, last timer first.
void Scheduler::releaseSchedulerTimers(std::vector<Timer*>& timers)
{
    for (auto it = timers.rbegin(); it != timers.rend(); ++it) {
        (*it)->_removedFromScheduler = true;
        (*it)->release();
    }
    timers.clear();
}

Scheduler::Scheduler()
{
    _functionsToPerform.reserve(30);
}

Scheduler::~Scheduler()
{
    unscheduleAll();
}

Scheduler::TimerElement* Scheduler::findTimerElement(void* target) const
{
    // Most frames have no timers at all: every node's enter, exit and cleanup asks.
    if (_hashForTimers.empty())
        return nullptr;
    auto it = _hashForTimers.find(target);
    return it == _hashForTimers.end() ? nullptr : it->second;
}

Scheduler::TimerElement* Scheduler::timerElementFor(void* target, bool paused)
{
    if (TimerElement* element = findTimerElement(target))
        return element; // keeps the paused state it has
    auto* element = new (std::nothrow) TimerElement();
    if (!element)
        return nullptr;
    element->target = target;
    element->paused = paused;
    element->timers.reserve(10);
    element->prev = _timersTail;
    if (_timersTail)
        _timersTail->next = element;
    else
        _timersHead = element;
    _timersTail = element;
    _hashForTimers.emplace(target, element);
    return element;
}

void Scheduler::addTimer(TimerElement* element, Timer* timer)
{
    if (!timer) {
        // Nothing to add; do not leave an empty element behind unless it is running.
        if (element->timers.empty() && element != _currentTarget)
            removeTimerElement(element);
        return;
    }
    element->timers.push_back(timer); // takes over the creation reference
}

void Scheduler::schedule(const SchedulerFunc& callback, void* target, float interval, unsigned int repeat,
                         float delay, bool paused, const std::string& key)
{
    TimerElement* element = timerElementFor(target, paused);
    if (!element)
        return;
    for (Timer* timer : element->timers) {
        auto* existing = dynamic_cast<TimerTargetCallback*>(timer);
        if (existing && existing->getKey() == key) {
            existing->setInterval(interval);
            return;
        }
    }
    auto* timer = new (std::nothrow) TimerTargetCallback();
    if (timer)
        timer->initWithCallback(this, callback, target, key, interval, repeat, delay);
    addTimer(element, timer);
}

void Scheduler::schedule(const SchedulerFunc& callback, void* target, float interval, bool paused,
                         const std::string& key)
{
    schedule(callback, target, interval, kRepeatForever, 0.0f, paused, key);
}

void Scheduler::schedule(SEL_SCHEDULE selector, Ref* target, float interval, unsigned int repeat, float delay,
                         bool paused)
{
    TimerElement* element = timerElementFor(target, paused);
    if (!element)
        return;
    for (Timer* timer : element->timers) {
        auto* existing = dynamic_cast<TimerTargetSelector*>(timer);
        if (existing && existing->getSelector() == selector) {
            existing->setInterval(interval);
            return;
        }
    }
    auto* timer = new (std::nothrow) TimerTargetSelector();
    if (timer)
        timer->initWithSelector(this, selector, target, interval, repeat, delay);
    addTimer(element, timer);
}

void Scheduler::schedule(SEL_SCHEDULE selector, Ref* target, float interval, bool paused)
{
    schedule(selector, target, interval, kRepeatForever, 0.0f, paused);
}

void Scheduler::removeTimerAt(TimerElement* element, size_t index)
{
    Timer* timer = element->timers[index];
    // The running timer outlives its removal until its update returns.
    if (timer == element->currentTimer && !element->currentTimerSalvaged) {
        timer->retain();
        element->currentTimerSalvaged = true;
    }
    timer->_removedFromScheduler = true;
    element->timers.erase(element->timers.begin() + static_cast<std::ptrdiff_t>(index));

    // Keep the running loop from skipping the timer that moved into the gap.
    if (static_cast<long>(index) <= element->timerIndex)
        element->timerIndex--;

    if (element->timers.empty()) {
        if (_currentTarget == element)
            _currentTargetSalvaged = true;
        else
            removeTimerElement(element);
    }
    // Last, once the element is consistent: the timer's destruction may call back in here.
    timer->release();
}

void Scheduler::removeTimerElement(TimerElement* element)
{
    if (element->prev)
        element->prev->next = element->next;
    else
        _timersHead = element->next;
    if (element->next)
        element->next->prev = element->prev;
    else
        _timersTail = element->prev;
    _hashForTimers.erase(element->target);
    // Released last: a timer's callback may own objects whose destructors schedule again.
    std::vector<Timer*> timers;
    timers.swap(element->timers);
    delete element;
    releaseSchedulerTimers(timers);
}

void Scheduler::unschedule(const std::string& key, void* target)
{
    if (!target || key.empty())
        return;
    const RefPtr<Scheduler> hold = holdDuringCall(this);
    TimerElement* element = findTimerElement(target);
    if (!element)
        return;
    for (size_t i = 0; i < element->timers.size(); ++i) {
        auto* timer = dynamic_cast<TimerTargetCallback*>(element->timers[i]);
        if (timer && timer->getKey() == key) {
            // `key` may belong to the timer, which the removal can free: it is not used after.
            removeTimerAt(element, i);
            return;
        }
    }
}

void Scheduler::unschedule(SEL_SCHEDULE selector, Ref* target)
{
    if (!selector || !target)
        return;
    const RefPtr<Scheduler> hold = holdDuringCall(this);
    TimerElement* element = findTimerElement(target);
    if (!element)
        return;
    for (size_t i = 0; i < element->timers.size(); ++i) {
        auto* timer = dynamic_cast<TimerTargetSelector*>(element->timers[i]);
        if (timer && timer->getSelector() == selector) {
            removeTimerAt(element, i);
            return;
        }
    }
}

bool Scheduler::isScheduled(const std::string& key, void* target) const
{
    TimerElement* element = findTimerElement(target);
    if (!element)
        return false;
    for (Timer* timer : element->timers) {
        auto* callbackTimer = dynamic_cast<TimerTargetCallback*>(timer);
        if (callbackTimer && callbackTimer->getKey() == key)
            return true;
    }
    return false;
}

void Scheduler::unscheduleAllForTarget(void* target)
{
    if (!target)
        return;
    if (TimerElement* element = findTimerElement(target)) {
        unscheduleTimersAndUpdate(element, target);
        return;
    }
    unscheduleUpdate(target);
}

// Out of line, so that a target without timers (most nodes, at each cleanup and destruction)
// does not pay for the hold and the swap set up here.
[[gnu::noinline]] void Scheduler::unscheduleTimersAndUpdate(TimerElement* element, void* target)
{
    const RefPtr<Scheduler> hold = holdDuringCall(this);
    Timer* current = element->currentTimer;
    if (current && !element->currentTimerSalvaged) {
        for (Timer* timer : element->timers) {
            if (timer == current) {
                current->retain();
                element->currentTimerSalvaged = true;
                break;
            }
        }
    }
    std::vector<Timer*> timers;
    timers.swap(element->timers);
    if (_currentTarget == element)
        _currentTargetSalvaged = true;
    else
        removeTimerElement(element);
    releaseSchedulerTimers(timers);
    unscheduleUpdate(target);
}

void Scheduler::schedulePerFrame(const SchedulerFunc& callback, void* target, int priority, bool paused)
{
    const RefPtr<Scheduler> hold = holdDuringCall(this);
    auto found = _hashForUpdates.find(target);
    if (found != _hashForUpdates.end()) {
        UpdateEntry* entry = found->second;
        // While the lists are being walked the entry cannot move, so it is only revived; otherwise
        // a new priority re-files it.
        if (entry->priority == priority || _updateHashLocked) {
            entry->markedForDeletion = false;
            entry->paused = paused;
            return;
        }
        unscheduleUpdate(target);
    }

    if (!callback)
        return; // an entry that cannot be called would end the program at the next update
    auto* entry = new (std::nothrow) UpdateEntry();
    if (!entry)
        return;
    entry->callback = callback;
    entry->target = target;
    entry->priority = priority;
    entry->paused = paused;

    UpdateList& list = priority == 0 ? _updates0List : (priority < 0 ? _updatesNegList : _updatesPosList);
    entry->list = &list;
    UpdateEntry* before = nullptr;
    if (priority != 0) {
        for (UpdateEntry* e = list.head; e; e = e->next) {
            if (e->priority > priority) {
                before = e;
                break;
            }
        }
    }
    if (before) {
        entry->next = before;
        entry->prev = before->prev;
        if (before->prev)
            before->prev->next = entry;
        else
            list.head = entry;
        before->prev = entry;
    } else {
        entry->prev = list.tail;
        if (list.tail)
            list.tail->next = entry;
        else
            list.head = entry;
        list.tail = entry;
    }
    _hashForUpdates.emplace(target, entry);
}

void Scheduler::removeUpdateFromHash(UpdateEntry* entry)
{
    UpdateList& list = *entry->list;
    if (entry->prev)
        entry->prev->next = entry->next;
    else
        list.head = entry->next;
    if (entry->next)
        entry->next->prev = entry->prev;
    else
        list.tail = entry->prev;
    _hashForUpdates.erase(entry->target);
    delete entry;
}

void Scheduler::unscheduleUpdate(void* target)
{
    if (!target)
        return;
    auto found = _hashForUpdates.find(target);
    if (found == _hashForUpdates.end())
        return;
    const RefPtr<Scheduler> hold = holdDuringCall(this);
    if (_updateHashLocked)
        found->second->markedForDeletion = true;
    else
        removeUpdateFromHash(found->second);
}

void Scheduler::unscheduleAll()
{
    unscheduleAllWithMinPriority(INT_MIN);
}

void Scheduler::unscheduleAllWithMinPriority(int minPriority)
{
    const RefPtr<Scheduler> hold = holdDuringCall(this);
    for (TimerElement* element = _timersHead; element;) {
        TimerElement* next = element->next;
        unscheduleAllForTarget(element->target);
        element = next;
    }

    auto unscheduleFrom = [this, minPriority](UpdateList& list) {
        for (UpdateEntry* entry = list.head; entry;) {
            UpdateEntry* next = entry->next;
            if (entry->priority >= minPriority)
                unscheduleUpdate(entry->target);
            entry = next;
        }
    };
    if (minPriority < 0)
        unscheduleFrom(_updatesNegList);
    if (minPriority <= 0)
        unscheduleFrom(_updates0List);
    unscheduleFrom(_updatesPosList);
}

void Scheduler::unscheduleScriptEntry(unsigned int /*scheduleScriptEntryID*/) {}

void Scheduler::pauseTarget(void* target)
{
    if (TimerElement* element = findTimerElement(target))
        element->paused = true;
    auto found = _hashForUpdates.find(target);
    if (found != _hashForUpdates.end())
        found->second->paused = true;
}

void Scheduler::resumeTarget(void* target)
{
    if (TimerElement* element = findTimerElement(target))
        element->paused = false;
    auto found = _hashForUpdates.find(target);
    if (found != _hashForUpdates.end())
        found->second->paused = false;
}

bool Scheduler::isTargetPaused(void* target) const
{
    if (TimerElement* element = findTimerElement(target))
        return element->paused;
    auto found = _hashForUpdates.find(target);
    if (found != _hashForUpdates.end())
        return found->second->paused;
    return false;
}

bool Scheduler::isTargetScheduled(void* target) const
{
    if (TimerElement* element = findTimerElement(target))
        if (!element->timers.empty())
            return true;
    auto found = _hashForUpdates.find(target);
    return found != _hashForUpdates.end() && !found->second->markedForDeletion;
}

void Scheduler::performFunctionInMainThread(const std::function<void()>& function)
{
    if (!function)
        return;
    std::lock_guard<std::mutex> lock(_performMutex);
    _functionsToPerform.push_back(function);
    _hasFunctionsToPerform.store(true, std::memory_order_release);
}

void Scheduler::removeMarkedUpdates(UpdateList& list)
{
    for (UpdateEntry* entry = list.head; entry;) {
        UpdateEntry* next = entry->next;
        if (entry->markedForDeletion)
            removeUpdateFromHash(entry);
        entry = next;
    }
}

void Scheduler::setTimeScale(float timeScale)
{
    ENGINE_FAIL_IF(!std::isfinite(timeScale) || timeScale <= 0.0f, ,
                   "Scheduler: time scale %g refused, %g kept", static_cast<double>(timeScale),
                   static_cast<double>(_timeScale));
    if (timeScale > kMaxTimeScale) {
        log("Scheduler: time scale %g held to %g", static_cast<double>(timeScale),
            static_cast<double>(kMaxTimeScale));
        timeScale = kMaxTimeScale;
    }
    _timeScale = timeScale;
}

void Scheduler::update(float dt)
{
    const RefPtr<Scheduler> hold = holdDuringCall(this);
    _updateHashLocked = true;

    if (_timeScale != 1.0f)
        dt *= _timeScale;
    dt = schedulerSanitizedDelta(dt);

    // Entries are only marked, never freed, while the lists are walked, so reading the next one
    // before the call is safe whatever the callback changes.
    for (UpdateList* list : {&_updatesNegList, &_updates0List, &_updatesPosList}) {
        for (UpdateEntry* entry = list->head; entry;) {
            UpdateEntry* next = entry->next;
            if (!entry->paused && !entry->markedForDeletion)
                entry->callback(dt);
            entry = next;
        }
    }

    for (TimerElement* element = _timersHead; element;) {
        _currentTarget = element;
        _currentTargetSalvaged = false;
        if (!element->paused) {
            // The count is re-read every step: timers added by a callback run in this pass too.
            for (element->timerIndex = 0; element->timerIndex < static_cast<long>(element->timers.size());
                 ++element->timerIndex) {
                element->currentTimer = element->timers[static_cast<size_t>(element->timerIndex)];
                element->currentTimerSalvaged = false;
                element->currentTimer->update(dt);
                if (element->currentTimerSalvaged)
                    element->currentTimer->release();
                element->currentTimer = nullptr;
            }
        }
        element = element->next;
        if (_currentTargetSalvaged && _currentTarget->timers.empty())
            removeTimerElement(_currentTarget);
    }

    removeMarkedUpdates(_updatesNegList);
    removeMarkedUpdates(_updates0List);
    removeMarkedUpdates(_updatesPosList);

    _updateHashLocked = false;
    _currentTarget = nullptr;

    // The lock is never held while queued functions run: they, and other threads, may queue
    // more, which wait for the next update.
    // An update with nothing queued does not take the lock, so a main loop that spins does not
    // make the threads that post wait for it.
    if (!_hasFunctionsToPerform.load(std::memory_order_acquire))
        return;
    std::vector<std::function<void()>> functions;
    {
        std::lock_guard<std::mutex> lock(_performMutex);
        functions.swap(_functionsToPerform);
        _hasFunctionsToPerform.store(false, std::memory_order_relaxed);
    }
    for (const auto& function : functions)
        function();
}

} // namespace engine
