// WalkGuard: ends a walk of the node graph that comes back round to a node it is already under way
// at. A node's children form a tree (an add that would close a cycle is refused), but some nodes
// also visit or enter nodes that are not their children: a clipping node its stencil, a grid node
// its target, a transition its two scenes. Such a node refuses a reference to itself or to one of
// its ancestors (`assignWalkedReference`), yet a loop can still be closed later, by moving nodes
// around it; so it holds a guard for each walk while the walk goes on below it, and a walk that
// comes back to it finds the guard held and stops there, having gone round the loop once.
//
// The guards held form one stack, a few entries deep (one per such node on the way). Main thread
// only.
#pragma once

#include "foundation/base/Macros.h"
#include "foundation/base/Ref.h"
#include "scene/Node.h"

namespace engine {

class WalkGuard {
public:
    enum class Walk {
        Visit,
        Enter,
        EnterTransitionDidFinish,
        ExitTransitionDidStart,
        Exit,
        CameraMask,
    };

    WalkGuard(const Node* node, Walk walk);
    ~WalkGuard();

    // False when a guard for the same node and walk was held already: the walk came back round a
    // loop, and the holder returns at once.
    bool isFirst() const { return _first; }

    // Whether a guard for `node` and `walk` is held now.
    static bool isUnderWay(const Node* node, Walk walk);

private:
    const Node* _node;
    Walk _walk;
    bool _first;

    ENGINE_DISALLOW_COPY_AND_ASSIGN(WalkGuard);
};

// Whether `value` is `owner` itself or one of its ancestors, so that a reference from `owner` to it
// would close a loop; `refusal` is logged when it is.
bool refusesWalkedReference(const Node* owner, const Node* value, const char* refusal);

// Sets `slot`, a reference that `owner` visits, enters or draws from besides its children, to
// `value`. Refused when `value` is `owner` itself or one of its ancestors, which would close a loop
// (of walks, and of held references that are never freed): `refusal` is logged, the old value kept,
// and the result is false. The owner is held while the slot changes: the old value may be all that
// still holds it, through a loop closed by moving nodes.
template <class T> bool assignWalkedReference(Node* owner, RefPtr<T>& slot, T* value, const char* refusal)
{
    if (refusesWalkedReference(owner, value, refusal))
        return false;
    RefPtr<Node> keep = owner;
    slot = value;
    return true;
}

} // namespace engine
