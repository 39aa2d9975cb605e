// engine::LazyLibrary: the functions of libraries opened on first use land in their slots, from
// whichever of the libraries has them; a missing library or function fails the whole load with a
// reason naming it, and the answer, either way, is given once and kept.
#include <gtest/gtest.h>
#include <zlib.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/linux/LazyLibrary.h"

namespace {

using engine::LazyLibrary;
using engine::LazySymbol;

// zlib is linked to every program of the engine, so its functions are at hand to compare with.
struct ZlibFunctions {
    ENGINE_LAZY_POINTER(zlibVersion)
    ENGINE_LAZY_POINTER(crc32)
};

TEST(LazyLibrary, FillsTheTableWithTheLibrarysFunctions)
{
    ZlibFunctions table;
    const LazySymbol symbols[] = {ENGINE_LAZY_SYMBOL(zlibVersion) ENGINE_LAZY_SYMBOL(crc32)};
    LazyLibrary library({"libz.so.1"});
    ASSERT_TRUE(library.load(symbols)) << library.failure();
    EXPECT_EQ(library.failure(), "");
    ASSERT_NE(table.zlibVersion, nullptr);
    ASSERT_NE(table.crc32, nullptr);
    EXPECT_STREQ(table.zlibVersion(), zlibVersion());
    const Bytef text[] = "start-up";
    EXPECT_EQ(table.crc32(0, text, sizeof text - 1), crc32(0, text, sizeof text - 1));
}

TEST(LazyLibrary, TakesEachFunctionFromTheFirstLibraryThatHasIt)
{
    // deflate is zlib's alone and cbrt libm's alone: one table holds both.
    void* deflateSlot = nullptr;
    void* cbrtSlot = nullptr;
    const LazySymbol symbols[] = {{"deflate", &deflateSlot}, {"cbrt", &cbrtSlot}};
    LazyLibrary library({"libz.so.1", "libm.so.6"});
    ASSERT_TRUE(library.load(symbols)) << library.failure();
    EXPECT_EQ(deflateSlot, reinterpret_cast<void*>(&deflate));
    ASSERT_NE(cbrtSlot, nullptr);
    EXPECT_DOUBLE_EQ(reinterpret_cast<double (*)(double)>(cbrtSlot)(27.0), 3.0);
}

TEST(LazyLibrary, AMissingLibraryOrFunctionFailsTheLoadNamingIt)
{
    struct Case {
        std::vector<std::string> sonames;
        const char* function;
        std::string failure; // the whole reason, or the start of dlerror's
        bool whole;
    };
    const Case cases[] = {
        {{"libengine-no-such-library.so.1"}, "crc32", "libengine-no-such-library.so.1: ", false},
        // A missing second library fails too, though the first has every function.
        {{"libz.so.1", "libengine-no-such-library.so.1"}, "crc32", "libengine-no-such-library.so.1: ", false},
        {{"libz.so.1"}, "engine_no_such_function", "libz.so.1 has no function engine_no_such_function", true},
        {{"libz.so.1", "libm.so.6"},
         "engine_no_such_function",
         "libz.so.1, libm.so.6 have no function engine_no_such_function",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failure);
        void* found = nullptr;
        void* missing = nullptr;
        const LazySymbol symbols[] = {{"zlibVersion", &found}, {c.function, &missing}};
        LazyLibrary library(c.sonames);
        EXPECT_FALSE(library.load(symbols));
        if (c.whole)
            EXPECT_EQ(library.failure(), c.failure);
        else
            EXPECT_EQ(library.failure().compare(0, c.failure.size(), c.failure), 0) << library.failure();
        EXPECT_EQ(missing, nullptr);
    }
}

TEST(LazyLibrary, AnswersOnceAndKeepsTheAnswer)
{
    // A failed load is not tried again: the slot a second try would fill stays empty.
    void* missing = nullptr;
    const LazySymbol failing[] = {{"engine_no_such_function", &missing}};
    LazyLibrary failed({"libz.so.1"});
    ASSERT_FALSE(failed.load(failing));
    void* crc = nullptr;
    const LazySymbol other[] = {{"crc32", &crc}};
    EXPECT_FALSE(failed.load(other));
    EXPECT_EQ(crc, nullptr);
    EXPECT_EQ(failed.failure(), "libz.so.1 has no function engine_no_such_function");

    // Threads that ask at once all get the one load's answer.
    void* version = nullptr;
    const LazySymbol symbols[] = {{"zlibVersion", &version}};
    LazyLibrary library({"libz.so.1"});
    std::atomic<int> loaded{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&] { loaded += library.load(symbols) ? 1 : 0; });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(loaded.load(), 8);
    EXPECT_EQ(version, reinterpret_cast<void*>(&zlibVersion));
}

} // namespace
