// The script memory limit against the collected heap's own cap (jsb_memory_limit.h).
#include <cstdint>

#include "ScriptNativeFixture.h"
#include "scripting/js-bindings/manual/jsb_memory_limit.h"

namespace {

using scriptnative::ScriptRuntimeTest;

class MemoryLimitTest : public ScriptRuntimeTest {};

constexpr size_t kMiB = size_t(1) << 20;

// Near its cap the collector runs at almost every allocation: a script filling the collected heap
// with small objects would crawl there for minutes and never reach a limit at or past the cap. The
// cap cannot pass 4 GiB, so larger limits are held to the largest one, 3 GiB, which leaves it room.
TEST_F(MemoryLimitTest, TheCollectedHeapsCapLiesWellPastEveryLimit)
{
    const size_t before = core()->getMemoryLimit();
    const size_t largest = ScriptMemoryLimit::largestLimit();
    const struct {
        size_t asked;
        size_t held;
    } cases[] = {
        {128 * kMiB, 128 * kMiB},
        {3072 * kMiB, 3072 * kMiB},
        {3072 * kMiB + 1, 3072 * kMiB},
        {4096 * kMiB, largest},
        {65536 * kMiB, largest},
        {ScriptMemoryLimit::defaultLimit(), ScriptMemoryLimit::defaultLimit()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "asked for " << c.asked / kMiB << " MiB");
        core()->setMemoryLimit(c.asked);
        EXPECT_EQ(core()->getMemoryLimit(), c.held);
        const uint64_t heapCap = JS_GetGCParameter(cx(), JSGC_MAX_BYTES);
        EXPECT_GT(heapCap, uint64_t(c.held) + c.held / 4) << "the collected heap's cap, in bytes";
    }
    core()->setMemoryLimit(before);
}

// Starting the watcher again, as a restart does, replaces the running one with the new limit.
TEST_F(MemoryLimitTest, StartingAgainReplacesTheRunningWatcher)
{
    const size_t before = core()->getMemoryLimit();
    ScriptMemoryLimit::start(cx(), 200 * kMiB);
    EXPECT_EQ(JS_GetGCParameter(cx(), JSGC_MAX_BYTES), uint64_t(800 * kMiB)) << "four times the limit";
    ScriptMemoryLimit::setLimit(300 * kMiB);
    EXPECT_EQ(JS_GetGCParameter(cx(), JSGC_MAX_BYTES), uint64_t(1200 * kMiB))
        << "the running watcher's context";
    ScriptMemoryLimit::start(cx(), before);
    EXPECT_GT(JS_GetGCParameter(cx(), JSGC_MAX_BYTES), uint64_t(before) + before / 4);
}

} // namespace
