// What the navigation mesh hands Detour's tile cache: the linear allocator's limits and
// alignment, the codec wrapper's bound and failure statuses, and the mesh process's areas,
// flags and off-mesh connections.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include <DetourNavMeshBuilder.h>

#include "navmesh/FastLZ.h"
#include "navmesh/NavMeshUtils.h"

namespace {

using engine::FastLZCompressor;
using engine::LinearAllocator;

bool aligned(const void* p)
{
    return reinterpret_cast<uintptr_t>(p) % LinearAllocator::kAlignment == 0;
}

TEST(LinearAllocatorTest, HandsOutAlignedBlocksUntilFullAndTakesAllBackAtReset)
{
    LinearAllocator allocator(32000);
    EXPECT_NE(allocator.alloc(32000), nullptr) << "the whole buffer at once";
    EXPECT_EQ(allocator.alloc(1), nullptr) << "nothing left";
    allocator.reset();
    EXPECT_EQ(allocator.getTop(), 0);
    EXPECT_EQ(allocator.getHigh(), 32000);

    // Odd sizes do not leave the next block misaligned for the pointers and floats Detour keeps.
    LinearAllocator odd(32000);
    void* a = odd.alloc(100);
    void* b = odd.alloc(3);
    void* c = odd.alloc(200);
    EXPECT_TRUE(aligned(a) && aligned(b) && aligned(c));
    EXPECT_GE(static_cast<char*>(b) - static_cast<char*>(a), 100);
    EXPECT_GE(static_cast<char*>(c) - static_cast<char*>(b), 3);
    odd.reset();
    EXPECT_EQ(odd.getHigh(), 104 + 8 + 200);
    EXPECT_EQ(odd.getTop(), 0);

    // A size near the top of size_t must not wrap the end of the block round to a small number.
    LinearAllocator huge(32000);
    ASSERT_NE(huge.alloc(16), nullptr);
    EXPECT_EQ(huge.alloc(SIZE_MAX - 8), nullptr);
    EXPECT_EQ(huge.alloc(SIZE_MAX), nullptr);
    EXPECT_EQ(huge.getTop(), 16) << "a refused block takes nothing";

    LinearAllocator none(0);
    EXPECT_EQ(none.alloc(1), nullptr);
}

TEST(FastLZCompressorTest, BoundCoversEveryStreamAndEmptyOrBrokenLayersFail)
{
    FastLZCompressor compressor;
    EXPECT_EQ(compressor.maxCompressedSize(1000), 1050);
    // Small buffers need more than 5%: a single byte takes a header byte too.
    for (int n : {1, 2, 19, 20, 31, 32, 33, 100}) {
        std::vector<unsigned char> input(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            input[static_cast<size_t>(i)] = static_cast<unsigned char>(i * 37 + 11);
        std::vector<unsigned char> out(static_cast<size_t>(compressor.maxCompressedSize(n)));
        int size = -1;
        EXPECT_TRUE(dtStatusSucceed(
            compressor.compress(input.data(), n, out.data(), static_cast<int>(out.size()), &size)))
            << n << " bytes fit the bound";
        std::vector<unsigned char> back(static_cast<size_t>(n));
        int backSize = 0;
        EXPECT_TRUE(dtStatusSucceed(
            compressor.decompress(out.data(), size, back.data(), static_cast<int>(back.size()), &backSize)));
        EXPECT_EQ(back, input);
    }

    unsigned char buffer[16] = {};
    int size = 0;
    EXPECT_TRUE(dtStatusFailed(compressor.decompress(buffer, 0, buffer, 16, &size))) << "nothing decoded";
    const unsigned char broken[] = {0x00, 'a', 0x20, 0x09};
    EXPECT_TRUE(dtStatusFailed(compressor.decompress(broken, 4, buffer, 16, &size)));
    unsigned char small[4];
    const unsigned char input[64] = {1, 2, 3};
    EXPECT_TRUE(dtStatusFailed(compressor.compress(input, 64, small, 4, &size)))
        << "the capacity is honoured";
}

TEST(MeshProcessTest, WalkablePolygonsGetFlagOneAndTilesGetTheConnections)
{
    engine::GeomData geom;
    geom.offMeshConCount = 2;
    engine::MeshProcess process(&geom);
    dtNavMeshCreateParams params{};
    params.polyCount = 3;
    unsigned char areas[] = {63, 5, 0};
    unsigned short flags[] = {0, 7, 0};
    process.process(&params, areas, flags);
    EXPECT_EQ(areas[0], 0);
    EXPECT_EQ(flags[0], 1);
    EXPECT_EQ(areas[1], 5);
    EXPECT_EQ(flags[1], 7) << "another area keeps its flags";
    EXPECT_EQ(flags[2], 1);
    EXPECT_EQ(params.offMeshConCount, 2);
    EXPECT_EQ(params.offMeshConVerts, geom.offMeshConVerts);
    EXPECT_EQ(params.offMeshConDir, geom.offMeshConDirs);
    EXPECT_EQ(params.offMeshConUserID, geom.offMeshConId);
}

} // namespace
