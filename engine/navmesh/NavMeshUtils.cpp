// The tile cache's helpers: the linear scratch allocator, the FastLZ compressor of stored layers
// and the mesh process that flags polygons and adds off-mesh connections.
//
// Sections: [LinearAllocator] [FastLZCompressor] [MeshProcess]
#include "navmesh/NavMeshUtils.h"

#include <algorithm>

#include <DetourAlloc.h>
#include <DetourNavMeshBuilder.h>

#include "foundation/math/Mat4.h"
#include "navmesh/FastLZ.h"
#include "scene/Node.h"

namespace engine {

Vec3 nodeWorldTranslation(const Node* node)
{
    const Mat4 world = node->getNodeToWorldTransform();
    return Vec3(world.m[12], world.m[13], world.m[14]);
}

// ---- [LinearAllocator] --------------------------------------------------------------------------

LinearAllocator::LinearAllocator(int capacity)
{
    resize(capacity);
}

LinearAllocator::~LinearAllocator()
{
    dtFree(_buffer);
}

void LinearAllocator::resize(int capacity)
{
    dtFree(_buffer);
    _buffer = nullptr;
    _capacity = 0;
    if (capacity > 0) {
        _buffer = static_cast<unsigned char*>(dtAlloc(static_cast<size_t>(capacity), DT_ALLOC_PERM));
        if (_buffer)
            _capacity = capacity;
    }
}

void LinearAllocator::reset()
{
    _high = std::max(_high, _top);
    _top = 0;
}

void* LinearAllocator::alloc(size_t size)
{
    if (!_buffer)
        return nullptr;
    const size_t start = (static_cast<size_t>(_top) + kAlignment - 1) & ~(kAlignment - 1);
    const size_t capacity = static_cast<size_t>(_capacity);
    // Compared as room left, so that a huge size cannot wrap the sum round.
    if (start > capacity || size > capacity - start)
        return nullptr;
    _top = static_cast<int>(start + size);
    return _buffer + start;
}

void LinearAllocator::free(void* /*ptr*/)
{
    // Memory comes back all at once with reset.
}

// ---- [FastLZCompressor] -------------------------------------------------------------------------

int FastLZCompressor::maxCompressedSize(int bufferSize)
{
    // The 5% margin of the format's documentation, but never below what a stream of literals
    // takes, which small buffers exceed.
    const int margin = static_cast<int>(static_cast<float>(bufferSize) * 1.05f);
    return std::max(margin, fastlz_bound(bufferSize));
}

dtStatus FastLZCompressor::compress(const unsigned char* buffer, int bufferSize, unsigned char* compressed,
                                    int maxCompressedSize, int* compressedSize)
{
    const int size = fastlz_compress(buffer, bufferSize, compressed, maxCompressedSize);
    if (size < 0)
        return DT_FAILURE | DT_BUFFER_TOO_SMALL;
    *compressedSize = size;
    return DT_SUCCESS;
}

dtStatus FastLZCompressor::decompress(const unsigned char* compressed, int compressedSize,
                                      unsigned char* buffer, int maxBufferSize, int* bufferSize)
{
    const int size = fastlz_decompress(compressed, compressedSize, buffer, maxBufferSize);
    // A layer is never empty: nothing decoded is as much a failure as a broken stream.
    if (size <= 0)
        return DT_FAILURE;
    *bufferSize = size;
    return DT_SUCCESS;
}

// ---- [MeshProcess] ------------------------------------------------------------------------------

void MeshProcess::process(struct dtNavMeshCreateParams* params, unsigned char* polyAreas,
                          unsigned short* polyFlags)
{
    constexpr unsigned char kGenericWalkableArea = 63;
    for (int i = 0; i < params->polyCount; ++i) {
        if (polyAreas[i] == kGenericWalkableArea)
            polyAreas[i] = 0;
        if (polyAreas[i] == 0)
            polyFlags[i] = 1;
    }
    if (!_geom)
        return;
    params->offMeshConVerts = _geom->offMeshConVerts;
    params->offMeshConRad = _geom->offMeshConRads;
    params->offMeshConAreas = _geom->offMeshConAreas;
    params->offMeshConFlags = _geom->offMeshConFlags;
    params->offMeshConUserID = _geom->offMeshConId;
    params->offMeshConDir = _geom->offMeshConDirs;
    params->offMeshConCount = _geom->offMeshConCount;
}

} // namespace engine
