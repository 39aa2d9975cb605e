// The program's allocator settings, set as main sets them: a picture-sized block has a mapping of
// its own, which goes back when it is freed; blocks a frame frees at the heap's top stay for the
// next frame instead of being given back and faulted in again; and the tunable the program starts
// again with joins those the user gave, never replacing one.
#include <gtest/gtest.h>
#include <malloc.h>
#include <sys/resource.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Allocator.h"
#include "foundation/base/Sanitizers.h"

namespace {

long allocatorTestFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// Blocks of `bytes`, each written through so that its pages are resident.
std::vector<char*> allocatorTestTouched(int count, size_t bytes)
{
    std::vector<char*> blocks;
    for (int i = 0; i < count; ++i) {
        char* block = static_cast<char*>(std::malloc(bytes));
        std::memset(block, i + 1, bytes);
        blocks.push_back(block);
    }
    return blocks;
}

void allocatorTestFree(std::vector<char*>& blocks)
{
    // Last first, so that each joins the free top of the heap.
    for (auto it = blocks.rbegin(); it != blocks.rend(); ++it)
        std::free(*it);
    blocks.clear();
}

#ifdef ENGINE_UNDER_ASAN
#define ALLOCATOR_TEST_NEEDS_SYSTEM_ALLOCATOR() GTEST_SKIP() << "the sanitizer's allocator takes no settings"
#else
#define ALLOCATOR_TEST_NEEDS_SYSTEM_ALLOCATOR() (void)0
#endif

TEST(AllocatorSettings, PictureBlocksAreMappedAndGoBackWhenFreed)
{
    ALLOCATOR_TEST_NEEDS_SYSTEM_ALLOCATOR();
    engine::setAllocatorSettings();
    // A 2048 x 2048 RGBA picture, freed and made again: a mapping each time, none left after.
    constexpr size_t kPicture = size_t(2048) * 2048 * 4;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        const size_t mappedBefore = mallinfo2().hblkhd;
        std::vector<char*> picture = allocatorTestTouched(1, kPicture);
        EXPECT_GE(mallinfo2().hblkhd, mappedBefore + kPicture);
        allocatorTestFree(picture);
        EXPECT_EQ(mallinfo2().hblkhd, mappedBefore);
    }
}

TEST(AllocatorSettings, BlocksFreedAtTheHeapTopAreNotFaultedInAgain)
{
    ALLOCATOR_TEST_NEEDS_SYSTEM_ALLOCATOR();
    engine::setAllocatorSettings();
    // A frame's worth of blocks below the mapping size (8 MiB of them), made, freed at the top and
    // made again, as the next frame would: their pages are still there, so writing them faults
    // hardly any (given back, they would fault 2,048 pages in again).
    constexpr int kBlocks = 8;
    constexpr size_t kBlock = size_t(1) << 20;
    std::vector<char*> frame = allocatorTestTouched(kBlocks, kBlock);
    allocatorTestFree(frame);
    const long before = allocatorTestFaults();
    frame = allocatorTestTouched(kBlocks, kBlock);
    const long faults = allocatorTestFaults() - before;
    allocatorTestFree(frame);
    EXPECT_LT(faults, 64) << "pages faulted in again for the second frame";
}

TEST(AllocatorSettings, TheTunableJoinsTheUsersOwn)
{
    const struct {
        const char* given;
        const char* started;
    } cases[] = {
        {nullptr, "glibc.malloc.hugetlb=1"},
        {"", "glibc.malloc.hugetlb=1"},
        {"glibc.malloc.arena_max=2", "glibc.malloc.arena_max=2:glibc.malloc.hugetlb=1"},
        // Named already, by the user or by the program's first start: no second start.
        {"glibc.malloc.hugetlb=0", ""},
        {"glibc.malloc.arena_max=2:glibc.malloc.hugetlb=1", ""},
        // A longer name that begins like it is another tunable.
        {"glibc.malloc.hugetlbx=0", "glibc.malloc.hugetlbx=0:glibc.malloc.hugetlb=1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(engine::allocatorTunables(c.given), c.started) << (c.given ? c.given : "(none)");
}

#undef ALLOCATOR_TEST_NEEDS_SYSTEM_ALLOCATOR

} // namespace
