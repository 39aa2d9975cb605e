// Freed memory given back without any allocator setting: a watched release of large blocks the
// heap kept gives them back, an unwatched or small one leaves them; bytes gathered in a mapping
// keep their content as it grows, and moves hand the mapping over.
#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/base/FreedMemory.h"
#include "foundation/base/Sanitizers.h"
#include "support/ResidentSize.h"

namespace {

TEST(FreedMemory, AWatchedLargeReleaseGivesBackWhatTheHeapKept)
{
#ifdef ENGINE_UNDER_ASAN
    GTEST_SKIP() << "the sanitizer's allocator keeps freed blocks in quarantine";
#endif
    constexpr size_t kBlock = size_t(8) << 20;
    constexpr int kBlocks = 4;
    // One larger block mapped and freed first: the allocator raises its mapping threshold past
    // it, so the blocks below come from its heap, as they do in a process without settings.
    std::free(std::malloc(size_t(24) << 20));
    const struct {
        const char* what;
        bool watched;
        size_t declared;
        bool givenBack;
    } cases[] = {
        {"unwatched", false, 0, false},
        {"declared below a large block", true, engine::FreedMemoryWatch::kLargeBytes - 1, false},
        {"watched", true, kBlock * kBlocks, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<char*> blocks;
        for (int i = 0; i < kBlocks; ++i) {
            blocks.push_back(static_cast<char*>(std::malloc(kBlock)));
            std::memset(blocks.back(), i + 1, kBlock);
        }
        // A small block above them, so that they do not join the heap's top when freed.
        void* pin = std::malloc(64);
        const double held = test::residentBytes();
        {
            engine::FreedMemoryWatch watch(c.watched ? c.declared : 0);
            for (char* block : blocks)
                std::free(block);
        }
        const double given = held - test::residentBytes();
        if (c.givenBack)
            EXPECT_GT(given, 0.75 * double(kBlock * kBlocks));
        else
            EXPECT_LT(given, 0.25 * double(kBlock * kBlocks));
        std::free(pin);
        malloc_trim(0);
    }
}

TEST(FreedMemory, MappedBytesKeepTheirContentAsTheyGrow)
{
    // Appends that stay in the first mapping, fill it exactly, then pass it several times over.
    const size_t appends[] = {0, 10, (size_t(64) << 10) - 10, 1, size_t(3) << 20, 7};
    engine::MappedBytes bytes;
    std::string expected;
    for (size_t length : appends) {
        SCOPED_TRACE(length);
        std::string piece(length, '\0');
        for (size_t i = 0; i < length; ++i)
            piece[i] = char('a' + (expected.size() + i) % 23);
        ASSERT_TRUE(bytes.append(piece.data(), piece.size()));
        expected += piece;
        ASSERT_EQ(bytes.size(), expected.size());
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), expected);
    }

    engine::MappedBytes moved(std::move(bytes));
    EXPECT_TRUE(bytes.empty());
    EXPECT_EQ(bytes.data(), nullptr);
    EXPECT_EQ(std::string(moved.begin(), moved.end()), expected);

    engine::MappedBytes other;
    ASSERT_TRUE(other.append("xyz", 3));
    other = std::move(moved);
    EXPECT_EQ(other.size(), expected.size());
    other.clear();
    EXPECT_TRUE(other.empty());
    ASSERT_TRUE(other.append("again", 5));
    EXPECT_EQ(std::string(other.begin(), other.end()), "again");
}

} // namespace
