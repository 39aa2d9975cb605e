// ActionManager: the per-target tables, adding, removing and pausing actions, and the per-frame
// step, written so that any of these may be called again from inside an action's step.
#include "scene/actions/ActionManager.h"

#include <exception>
#include <new>
#include <utility>

#include "foundation/base/Log.h"
#include "foundation/base/Prefetch.h"
#include "scene/Node.h"
#include "scene/actions/Action.h"

namespace engine {

namespace {
constexpr int kActionManagerInitialCapacity = 4;

Action* actionManagerActionAt(const ActionTargetEntry* entry, int index)
{
    return static_cast<Action*>(entry->actions->items[index]);
}
} // namespace

ActionManager::ActionManager() = default;

ActionManager::~ActionManager()
{
    removeEveryEntry();
}

// ---- [Entries] ----------------------------------------------------------------------------------

ActionTargetEntry* ActionManager::findEntry(const Node* target) const
{
    auto it = _targets.find(target);
    return it == _targets.end() ? nullptr : it->second;
}

void ActionManager::deleteEntry(ActionTargetEntry* entry)
{
    // Unlinked before anything is released: the destructors of the actions and of the target
    // may call back into the manager, and must find neither the entry nor a stale cursor.
    for (EntryCursor* cursor = _cursors; cursor; cursor = cursor->outer) {
        if (cursor->next == entry)
            cursor->next = entry->next;
    }
    if (entry->prev)
        entry->prev->next = entry->next;
    else
        _firstTarget = entry->next;
    if (entry->next)
        entry->next->prev = entry->prev;
    else
        _lastTarget = entry->prev;
    _targets.erase(entry->target);
    if (_currentTarget == entry)
        _currentTarget = nullptr;

    ccRefArray* actions = entry->actions;
    RefPtr<Node> target = std::move(entry->heldTarget);
    delete entry;
    ccRefArrayFree(actions);
    // Last: the target may hold the last reference to this manager.
    target.reset();
}

void ActionManager::removeEveryEntry()
{
    EntryCursor cursor{_firstTarget, _cursors};
    _cursors = &cursor;
    while (ActionTargetEntry* entry = cursor.next) {
        cursor.next = entry->next;
        removeAllActionsFromTarget(entry->target);
    }
    _cursors = cursor.outer;
}

// ---- [Adding] -----------------------------------------------------------------------------------

void ActionManager::addAction(Action* action, Node* target, bool paused)
{
    // Starting the action may run a script, which may let go of this manager's last reference.
    const RefPtr<ActionManager> hold = holdDuringCall(this);
    ActionTargetEntry* entry = findEntry(target);
    if (!entry) {
        ccRefArray* actions = ccRefArrayCreate(kActionManagerInitialCapacity);
        entry = actions ? new (std::nothrow) ActionTargetEntry() : nullptr;
        if (entry) {
            try {
                _targets.emplace(target, entry);
            } catch (const std::exception&) {
                delete entry;
                entry = nullptr;
            }
        }
        if (!entry) {
            ccRefArrayFree(actions);
            log("ActionManager: out of memory, action not run");
            return;
        }
        entry->actions = actions;
        entry->target = target;
        // Only the node's own manager hears of its destruction, and may leave it unheld.
        if (!paused || target->getActionManager() != this)
            entry->heldTarget = target;
        entry->paused = paused;
        entry->prev = _lastTarget;
        if (_lastTarget)
            _lastTarget->next = entry;
        else
            _firstTarget = entry;
        _lastTarget = entry;
    }
    // Only an entry that already holds actions can fail to grow, so none is left empty.
    ENGINE_FAIL_IF(!ccRefArrayEnsureExtraCapacity(entry->actions, 1), ,
                   "ActionManager: out of memory, action not run");
    ccRefArrayAppend(entry->actions, action);
    action->startWithTarget(target);
}

// ---- [Removing] ---------------------------------------------------------------------------------

void ActionManager::removeAllActions()
{
    // Deleting an entry releases its target, which may hold the last reference to this manager.
    const RefPtr<ActionManager> hold = holdDuringCall(this);
    removeEveryEntry();
}

void ActionManager::removeAllActionsFromTarget(Node* target)
{
    if (!target)
        return;
    ActionTargetEntry* entry = findEntry(target);
    if (!entry)
        return;
    // The actions and the target let go here may hold the last reference to this manager.
    const RefPtr<ActionManager> hold = holdDuringCall(this);
    if (entry->currentAction && !entry->salvagedAction &&
        ccRefArrayContains(entry->actions, entry->currentAction))
        entry->salvagedAction = entry->currentAction;
    if (entry == _currentTarget) {
        // The stepping loop still walks this entry; it is deleted when that loop ends unless
        // it gets new actions first. Those land from index 0 on, and the loop must reach them.
        ccRefArrayRemoveAll(entry->actions);
        entry->actionIndex = -1;
        _currentTargetSalvaged = true;
    } else {
        deleteEntry(entry);
    }
}

void ActionManager::removeActionAtIndex(int index, ActionTargetEntry* entry)
{
    Action* action = actionManagerActionAt(entry, index);
    if (action == entry->currentAction && !entry->salvagedAction)
        entry->salvagedAction = action;
    {
        // The released action's destructor may run any code, down to deleting this entry.
        EntryCursor watch{entry, _cursors};
        _cursors = &watch;
        ccRefArrayRemoveAt(entry->actions, index, true);
        _cursors = watch.outer;
        if (watch.next != entry)
            return;
    }
    if (entry->actionIndex >= index)
        --entry->actionIndex;
    if (entry->actions->count == 0) {
        if (entry == _currentTarget)
            _currentTargetSalvaged = true;
        else
            deleteEntry(entry);
    }
}

void ActionManager::removeAction(Action* action)
{
    if (!action)
        return;
    ActionTargetEntry* entry = findEntry(action->getOriginalTarget());
    if (!entry)
        return;
    const RefPtr<ActionManager> hold = holdDuringCall(this);
    int index = ccRefArrayIndexOf(entry->actions, action);
    if (index != -1)
        removeActionAtIndex(index, entry);
}

void ActionManager::removeActionByTag(int tag, Node* target)
{
    ActionTargetEntry* entry = findEntry(target);
    if (!entry)
        return;
    const RefPtr<ActionManager> hold = holdDuringCall(this);
    for (int i = 0; i < entry->actions->count; ++i) {
        Action* action = actionManagerActionAt(entry, i);
        if (action->getTag() == tag && action->getOriginalTarget() == target) {
            removeActionAtIndex(i, entry);
            return;
        }
    }
}

template <class Matches> void ActionManager::removeActionsWhere(Node* target, Matches matches)
{
    ActionTargetEntry* entry = findEntry(target);
    if (!entry)
        return;
    const RefPtr<ActionManager> hold = holdDuringCall(this);
    {
        // Watches the entry: deleteEntry moves the cursor off it when a removal deletes it.
        EntryCursor watch{entry, _cursors};
        _cursors = &watch;
        int i = 0;
        while (watch.next == entry && i < entry->actions->count) {
            Action* action = actionManagerActionAt(entry, i);
            if (action->getOriginalTarget() == target && matches(action))
                removeActionAtIndex(i, entry);
            else
                ++i;
        }
        _cursors = watch.outer;
    }
}

void ActionManager::removeAllActionsByTag(int tag, Node* target)
{
    removeActionsWhere(target, [tag](const Action* action) { return action->getTag() == tag; });
}

void ActionManager::removeActionsByFlags(unsigned int flags, Node* target)
{
    if (flags == 0)
        return;
    removeActionsWhere(target, [flags](const Action* action) { return (action->getFlags() & flags) != 0; });
}

// ---- [Queries] ----------------------------------------------------------------------------------

Action* ActionManager::getActionByTag(int tag, const Node* target) const
{
    ActionTargetEntry* entry = findEntry(target);
    if (!entry)
        return nullptr;
    for (int i = 0; i < entry->actions->count; ++i) {
        Action* action = actionManagerActionAt(entry, i);
        if (action->getTag() == tag)
            return action;
    }
    return nullptr;
}

ssize_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const
{
    ActionTargetEntry* entry = findEntry(target);
    return entry ? entry->actions->count : 0;
}

// ---- [Pausing] ----------------------------------------------------------------------------------

void ActionManager::pauseTarget(Node* target)
{
    if (ActionTargetEntry* entry = findEntry(target))
        entry->paused = true;
}

void ActionManager::resumeTarget(Node* target)
{
    if (ActionTargetEntry* entry = findEntry(target)) {
        entry->paused = false;
        entry->heldTarget = target;
    }
}

Vector<Node*> ActionManager::pauseAllRunningActions()
{
    Vector<Node*> paused;
    for (ActionTargetEntry* entry = _firstTarget; entry; entry = entry->next) {
        if (entry->paused)
            continue;
        try {
            paused.pushBack(entry->target);
        } catch (const std::exception&) {
            // A target that could not be listed stays running, so that resumeTargets on the
            // result still restores the previous state.
            log("ActionManager: out of memory, not every target paused");
            break;
        }
        entry->paused = true;
    }
    return paused;
}

void ActionManager::resumeTargets(const Vector<Node*>& targetsToResume)
{
    for (Node* node : targetsToResume)
        resumeTarget(node);
}

// ---- [Stepping] ---------------------------------------------------------------------------------

void ActionManager::prefetchAhead(const ActionTargetEntry* entry)
{
    // Entries, their arrays, their actions and their nodes lie apart in memory, and stepping a
    // frame mostly waits for them: the loads the next entries begin with are started before this
    // one is stepped. Only live records are read here; what is fetched may be freed by the step,
    // which a fetch never notices.
    const ActionTargetEntry* next = entry->next;
    if (!next)
        return;
    prefetchLine(next->next);
    prefetchLine(next->target);
    const ccRefArray* actions = next->actions;
    if (actions->count > 0)
        prefetchLine(actions->items[0]);
}

void ActionManager::update(float dt)
{
    ++s_updatesBegun;
    // An entry deleted at the end of its loop releases its node, which may hold the last
    // reference to this manager.
    const RefPtr<ActionManager> hold = holdDuringCall(this);
    {
        EntryCursor cursor{_firstTarget, _cursors};
        _cursors = &cursor;
        while (ActionTargetEntry* entry = cursor.next) {
            _currentTarget = entry;
            _currentTargetSalvaged = false;
            prefetchAhead(entry);
            if (!entry->paused) {
                // The count is read again on every pass: actions added during a step run in
                // this frame, and removals move actionIndex back over the gap they close.
                for (entry->actionIndex = 0; entry->actionIndex < entry->actions->count;
                     ++entry->actionIndex) {
                    Action* action = actionManagerActionAt(entry, entry->actionIndex);
                    entry->currentAction = action;
                    if (!action)
                        continue;
                    action->step(dt);
                    if (entry->salvagedAction) {
                        // Removed during its own step: not stopped, and now let go.
                        entry->salvagedAction.reset();
                    } else if (action->isDone()) {
                        action->stop();
                        if (entry->salvagedAction) {
                            // Its stop removed it already.
                            entry->salvagedAction.reset();
                        } else {
                            entry->currentAction = nullptr;
                            removeAction(action);
                        }
                    }
                    entry->currentAction = nullptr;
                }
            }
            // Read only now: entries made while this one was stepped come after it.
            cursor.next = entry->next;
            bool emptied = _currentTargetSalvaged && entry->actions->count == 0;
            _currentTarget = nullptr;
            if (emptied)
                deleteEntry(entry);
        }
        _cursors = cursor.outer;
        _currentTarget = nullptr;
    }
}

} // namespace engine
