// engine::TransformChain: the transforms from a node up to its root as they were last noted, so
// that whether the node's world transform can have changed is told by comparing them rather than
// by multiplying them again, and without comparing while no node transform has changed at all.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/math/Mat4.h"
#include "scene/Node.h"

namespace engine {

class TransformChain {
public:
    // Whether `node` and each of its ancestors have, in order, the node-to-parent transforms
    // noted last, byte for byte, and no others. Then the world transform is the one they gave.
    // Told at once, without comparing, for the node the chain last held or was noted for while
    // the node transform change count has not moved since, unless a node of the chain does not
    // report its changes.
    bool holds(const Node* node) const
    {
        if (_trusted && node == _trustedFor && Node::getTransformChangeCount() == _trustedAt)
            return true;
        return compare(node);
    }
    // Whether holds(node) is told at once now, and will be while the count stands.
    bool trusts(const Node* node) const
    {
        return _trusted && node == _trustedFor && Node::getTransformChangeCount() == _trustedAt;
    }
    // Notes the transforms of `node` and its ancestors.
    void note(const Node* node);
    // Forgets them: nothing holds until the next note.
    void clear()
    {
        _transforms.clear();
        _noted = false;
        _trusted = false;
    }

private:
    // holds, the slow way: the comparison of each transform.
    bool compare(const Node* node) const;
    // The comparison can be skipped for `node` while the count is `count`.
    void trust(const Node* node, uint64_t count, bool reported) const
    {
        _trustedFor = node;
        _trustedAt = count;
        _trusted = reported;
    }

    std::vector<Mat4> _transforms;
    bool _noted = false;
    mutable bool _trusted = false;
    mutable const Node* _trustedFor = nullptr;
    mutable uint64_t _trustedAt = 0;
};

} // namespace engine
