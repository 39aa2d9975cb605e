// engine::TransformChain: noting and comparing the transforms from a node up to its root.
#include "scene/TransformChain.h"

#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {

namespace {

// The 64 bytes of two matrices, compared sixteen at a time where the machine has the vector
// registers for it.
bool sameBytes(const Mat4& a, const Mat4& b)
{
#if defined(__SSE2__)
    const auto* x = reinterpret_cast<const __m128i*>(a.m);
    const auto* y = reinterpret_cast<const __m128i*>(b.m);
    __m128i same = _mm_cmpeq_epi8(_mm_loadu_si128(x), _mm_loadu_si128(y));
    for (int i = 1; i < 4; ++i)
        same = _mm_and_si128(same, _mm_cmpeq_epi8(_mm_loadu_si128(x + i), _mm_loadu_si128(y + i)));
    return _mm_movemask_epi8(same) == 0xFFFF;
#else
    return std::memcmp(a.m, b.m, sizeof a.m) == 0;
#endif
}

} // namespace

bool TransformChain::compare(const Node* node) const
{
    const uint64_t count = Node::getTransformChangeCount();
    if (!_noted)
        return false;
    const Node* const start = node;
    bool reported = true;
    size_t at = 0;
    for (; node; node = node->getParent(), ++at) {
        if (at == _transforms.size())
            return false;
        if (!sameBytes(node->getNodeToParentTransform(), _transforms[at]))
            return false;
        reported = reported && node->reportsTransformChanges();
    }
    if (at != _transforms.size())
        return false;
    trust(start, count, reported);
    return true;
}

void TransformChain::note(const Node* node)
{
    const uint64_t count = Node::getTransformChangeCount();
    const Node* const start = node;
    bool reported = true;
    _transforms.clear();
    for (; node; node = node->getParent()) {
        _transforms.push_back(node->getNodeToParentTransform());
        reported = reported && node->reportsTransformChanges();
    }
    _noted = true;
    trust(start, count, reported);
}

} // namespace engine
