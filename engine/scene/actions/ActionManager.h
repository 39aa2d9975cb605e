// ActionManager: owns the running actions of every node and steps them once per frame (the
// director schedules its update before every other per-frame update). One entry per target
// node keeps its actions alive, and the node too once it has run: an entry made paused (an action
// asked on a node that is not running) holds no reference to its node until it is resumed, so
// that such a node goes with whatever else holds it, and its entry with it. Entries are stepped
// in the order they were made, a target's actions in the order they were added.
//
// Actions, callbacks and destructors may add, remove or pause actions, or remove their own
// node, while the manager is stepping: an action removed during its own step is released only
// after that step returns, and an entry emptied while it is being stepped is deleted only at
// the end of its loop. Main thread only.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <unordered_map>

#include "foundation/base/CArray.h"
#include "foundation/base/Ref.h"
#include "foundation/base/Vector.h"

namespace engine {

class Action;
class Node;

// The per-target record of the manager; zeroed on creation.
struct ActionTargetEntry {
    ccRefArray* actions; // retained actions in the order added; made with the entry
    Node* target;
    // The target, held from the first time the entry is resumed (or made unpaused) on.
    RefPtr<Node> heldTarget;
    int actionIndex;       // index of the action being stepped
    Action* currentAction; // the action being stepped, else null
    // The current action, once removed during its own step: held until the step returns.
    RefPtr<Action> salvagedAction;
    bool paused;
    // Neighbours in creation order.
    ActionTargetEntry* prev;
    ActionTargetEntry* next;
};

class ActionManager : public Ref {
public:
    ActionManager();
    ~ActionManager() override;

    // Starts `action` on `target`. `paused` is used only when the target has no entry yet; an
    // existing entry keeps its own state. Both must be non-null. A new entry made paused on the
    // target's own manager does not hold the target until resumeTarget.
    void addAction(Action* action, Node* target, bool paused);

    void removeAllActions();
    void removeAllActionsFromTarget(Node* target);
    // The action is released without being stopped.
    void removeAction(Action* action);
    // The first action with `tag` started on `target`.
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsByTag(int tag, Node* target);
    // Every action started on `target` whose flags share a bit with `flags`; 0 removes none.
    void removeActionsByFlags(unsigned int flags, Node* target);

    // Not retained for the caller: valid while the action runs.
    Action* getActionByTag(int tag, const Node* target) const;
    ssize_t getNumberOfRunningActionsInTarget(const Node* target) const;

    // Pausing a target without actions does nothing, also for actions added later.
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    // The targets that were running, now paused; resumeTargets on the result restores the
    // previous state exactly.
    Vector<Node*> pauseAllRunningActions();
    void resumeTargets(const Vector<Node*>& targetsToResume);

    void update(float dt);

    // How many updates of any manager have begun: an action that keeps the count of the update
    // it was last stepped in tells another that no manager steps any more (the game removed it,
    // and kept it) by that one's count lagging behind its own.
    static uint64_t updatesBegun() { return s_updatesBegun; }

protected:
    // Lets an iteration over the entries go on when the entry it is about to visit next is
    // deleted underneath it (by an action's step or a destructor).
    struct EntryCursor {
        ActionTargetEntry* next;
        EntryCursor* outer;
    };

    ActionTargetEntry* findEntry(const Node* target) const;
    void removeActionAtIndex(int index, ActionTargetEntry* entry);
    // Removes the actions started on `target` that `matches` accepts, in array order.
    template <class Matches> void removeActionsWhere(Node* target, Matches matches);
    void deleteEntry(ActionTargetEntry* entry);
    void removeEveryEntry();
    // Starts loading what stepping the entries after `entry` reads first.
    void prefetchAhead(const ActionTargetEntry* entry);

    std::unordered_map<const Node*, ActionTargetEntry*> _targets;
    ActionTargetEntry* _firstTarget = nullptr;
    ActionTargetEntry* _lastTarget = nullptr;
    ActionTargetEntry* _currentTarget = nullptr;
    bool _currentTargetSalvaged = false;
    EntryCursor* _cursors = nullptr;

    static inline uint64_t s_updatesBegun = 0;
};

} // namespace engine
