// engine::TransformChain: noting and comparing the transforms from a node up to its root.
#include "scene/TransformChain.h"

#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "scene/Node.h"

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

bool TransformChain::holds(const Node* node) const
{
    if (!_noted)
        return false;
    size_t at = 0;
    for (; node; node = node->getParent(), ++at) {
        if (at == _transforms.size())
            return false;
        if (!sameBytes(node->getNodeToParentTransform(), _transforms[at]))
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
