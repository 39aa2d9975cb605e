// WalkGuard: the stack of the guards held, and the setting of the references that are walked.
#include "scene/WalkGuard.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "foundation/base/Log.h"
#include "scene/Node.h"

namespace engine {

namespace {

using HeldGuard = std::pair<const Node*, WalkGuard::Walk>;

std::vector<HeldGuard>& heldGuards()
{
    static std::vector<HeldGuard> held;
    return held;
}

} // namespace

WalkGuard::WalkGuard(const Node* node, Walk walk) : _node(node), _walk(walk), _first(!isUnderWay(node, walk))
{
    if (_first)
        heldGuards().emplace_back(node, walk);
}

WalkGuard::~WalkGuard()
{
    if (!_first)
        return;
    // Guards are scoped, so this one is on top; the search only keeps the stack right if it is not.
    std::vector<HeldGuard>& held = heldGuards();
    auto at = std::find(held.rbegin(), held.rend(), HeldGuard(_node, _walk));
    if (at != held.rend())
        held.erase(std::next(at).base());
}

bool WalkGuard::isUnderWay(const Node* node, Walk walk)
{
    const std::vector<HeldGuard>& held = heldGuards();
    return std::find(held.begin(), held.end(), HeldGuard(node, walk)) != held.end();
}

bool refusesWalkedReference(const Node* owner, const Node* value, const char* refusal)
{
    for (const Node* at = owner; value && at; at = at->getParent())
        ENGINE_FAIL_IF(at == value, true, "%s", refusal);
    return false;
}

} // namespace engine
