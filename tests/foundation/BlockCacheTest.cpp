// Kept blocks: a freed block serves the next block of its size step and no other, whatever size
// in the step first made it; a thread keeps no more than the bound, and gives what it keeps back
// when it ends.
#include <gtest/gtest.h>
#include <malloc.h>

#include <cstring>
#include <thread>
#include <vector>

#include "foundation/base/BlockCache.h"
#include "foundation/base/Sanitizers.h"

namespace {

TEST(BlockCache, AFreedBlockServesItsSizeStepOnly)
{
#ifdef ENGINE_UNDER_ASAN
    GTEST_SKIP() << "nothing is kept under the sanitizer";
#endif
    // 1,489 and 1,504 share a step; the allocator's own block for 1,489 has 1,496 bytes, so a
    // block made at the size asked for would be too small for the 1,504 that takes it later.
    const struct {
        size_t freed;
        size_t taken;
        bool same;
    } cases[] = {
        {1489, 1504, true},  {1504, 1489, true},
        {1500, 1505, false}, {1505, 1500, false},
        {16, 1, true},       {engine::kBlockCacheLargest, engine::kBlockCacheLargest - 15, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.freed << " then " << c.taken);
        void* freed = engine::takeCachedBlock(c.freed);
        ASSERT_NE(freed, nullptr);
        engine::keepCachedBlock(freed, c.freed);
        void* taken = engine::takeCachedBlock(c.taken);
        ASSERT_NE(taken, nullptr);
        EXPECT_EQ(taken == freed, c.same);
        EXPECT_GE(malloc_usable_size(taken), c.taken);
        std::memset(taken, 0x5a, c.taken);
        engine::keepCachedBlock(taken, c.taken);
        if (!c.same) {
            // The first block is still kept; taken for its own size it comes back.
            void* again = engine::takeCachedBlock(c.freed);
            EXPECT_EQ(again, freed);
            engine::keepCachedBlock(again, c.freed);
        }
    }
}

TEST(BlockCache, LargerBlocksAreNotKept)
{
    const size_t before = engine::cachedBlockBytes();
    void* block = engine::takeCachedBlock(engine::kBlockCacheLargest + 1);
    ASSERT_NE(block, nullptr);
    engine::keepCachedBlock(block, engine::kBlockCacheLargest + 1);
    EXPECT_EQ(engine::cachedBlockBytes(), before);
}

// A burst of many more blocks than the bound holds leaves at most the bound kept.
TEST(BlockCache, AThreadKeepsAtMostTheBound)
{
    std::thread burst([] {
        constexpr size_t kBlock = 1536;
        constexpr size_t kBlocks = 2 * engine::kBlockCacheMostBytes / kBlock;
        std::vector<void*> blocks;
        for (size_t i = 0; i < kBlocks; ++i)
            blocks.push_back(engine::takeCachedBlock(kBlock));
        for (void* block : blocks)
            engine::keepCachedBlock(block, kBlock);
        EXPECT_LE(engine::cachedBlockBytes(), engine::kBlockCacheMostBytes);
#ifndef ENGINE_UNDER_ASAN
        EXPECT_GT(engine::cachedBlockBytes(), engine::kBlockCacheMostBytes - kBlock);
#endif
    });
    burst.join();
}

TEST(BlockCache, AThreadGivesItsBlocksBackWhenItEnds)
{
#ifdef ENGINE_UNDER_ASAN
    GTEST_SKIP() << "nothing is kept under the sanitizer";
#endif
    constexpr size_t kBlock = 2048;
    constexpr size_t kBlocks = 1000;
    const size_t inUseBefore = mallinfo2().uordblks;
    std::thread worker([] {
        std::vector<void*> blocks;
        for (size_t i = 0; i < kBlocks; ++i)
            blocks.push_back(engine::takeCachedBlock(kBlock));
        for (void* block : blocks)
            engine::keepCachedBlock(block, kBlock);
        EXPECT_EQ(engine::cachedBlockBytes(), kBlock * kBlocks);
    });
    worker.join();
    // The thread's own storage aside, nothing of its blocks is still in use.
    EXPECT_LT(mallinfo2().uordblks, inUseBefore + kBlock * kBlocks / 4);
}

} // namespace
