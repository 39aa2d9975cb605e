// What the navigation mesh hands Detour's tile cache: scratch memory for building tiles, the
// codec of the stored layers and the last pass over every built tile, plus the off-mesh
// connections that pass adds to each tile.
#pragma once

#include <cstddef>
#include <cstdint>

#include <DetourTileCache.h>
#include <DetourTileCacheBuilder.h>

#include "foundation/math/Vec3.h"

namespace engine {

class Node;

// Where a node stands in the world: the translation of its node-to-world transform, which the
// crowd and the tile cache take as positions.
Vec3 nodeWorldTranslation(const Node* node);

// The off-mesh connections of a geometry file, in the arrays Detour's builder reads.
struct GeomData {
    static constexpr int kMaxOffMeshConnections = 256;

    float offMeshConVerts[kMaxOffMeshConnections * 6] = {};
    float offMeshConRads[kMaxOffMeshConnections] = {};
    unsigned char offMeshConDirs[kMaxOffMeshConnections] = {};
    unsigned char offMeshConAreas[kMaxOffMeshConnections] = {};
    unsigned short offMeshConFlags[kMaxOffMeshConnections] = {};
    unsigned int offMeshConId[kMaxOffMeshConnections] = {};
    int offMeshConCount = 0;
};

// Hands out memory from one buffer and takes it all back at reset.
class LinearAllocator : public dtTileCacheAlloc {
public:
    // Every block starts on this boundary: the builder keeps pointers and floats in what it
    // gets.
    static constexpr size_t kAlignment = alignof(void*);

    explicit LinearAllocator(int capacity);
    ~LinearAllocator() override;

    void resize(int capacity);
    void reset() override;
    void* alloc(size_t size) override;
    void free(void* ptr) override;

    int getCapacity() const { return _capacity; }
    int getTop() const { return _top; }
    int getHigh() const { return _high; }

private:
    unsigned char* _buffer = nullptr;
    int _capacity = 0;
    int _top = 0;
    int _high = 0;
};

class FastLZCompressor : public dtTileCacheCompressor {
public:
    int maxCompressedSize(int bufferSize) override;
    dtStatus compress(const unsigned char* buffer, int bufferSize, unsigned char* compressed,
                      int maxCompressedSize, int* compressedSize) override;
    dtStatus decompress(const unsigned char* compressed, int compressedSize, unsigned char* buffer,
                        int maxBufferSize, int* bufferSize) override;
};

// Marks every walkable polygon with flag 1 and adds the geometry file's off-mesh connections.
class MeshProcess : public dtTileCacheMeshProcess {
public:
    explicit MeshProcess(GeomData* geom) : _geom(geom) {}
    void process(struct dtNavMeshCreateParams* params, unsigned char* polyAreas,
                 unsigned short* polyFlags) override;

private:
    GeomData* _geom;
};

} // namespace engine
