// engine::TransformChain: the transforms from a node up to its root as they were last noted, so
// that whether the node's world transform can have changed is told by comparing them rather than
// by multiplying them again.
#pragma once

#include <vector>

#include "foundation/math/Mat4.h"

namespace engine {

class Node;

class TransformChain {
public:
    // Whether `node` and each of its ancestors have, in order, the node-to-parent transforms
    // noted last, byte for byte, and no others. Then the world transform is the one they gave.
    bool holds(const Node* node) const;
    // Notes the transforms of `node` and its ancestors.
    void note(const Node* node);
    // Forgets them: nothing holds until the next note.
    void clear()
    {
        _transforms.clear();
        _noted = false;
    }

private:
    std::vector<Mat4> _transforms;
    bool _noted = false;
};

} // namespace engine
