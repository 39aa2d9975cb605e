// engine::TransformChain: noting and comparing the transforms from a node up to its root.
#include "scene/TransformChain.h"

#include <cstring>

#include "scene/Node.h"

namespace engine {

bool TransformChain::holds(const Node* node) const
{
    if (!_noted)
        return false;
    size_t at = 0;
    for (; node; node = node->getParent(), ++at) {
        if (at == _transforms.size())
            return false;
        const Mat4& transform = node->getNodeToParentTransform();
        if (std::memcmp(transform.m, _transforms[at].m, sizeof transform.m) != 0)
            return false;
    }
    return at == _transforms.size();
}

void TransformChain::note(const Node* node)
{
    _transforms.clear();
    for (; node; node = node->getParent())
        _transforms.push_back(node->getNodeToParentTransform());
    _noted = true;
}

} // namespace engine
