// The memory limit of game scripts (see jsb_memory_limit.h).
#include "jsb_memory_limit.h"

#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "foundation/base/Sanitizers.h"
#include "jsb_failures.h"

namespace {

// The collected heap's cap is a 32-bit parameter: 4 GiB less a byte at most.
constexpr size_t kMemoryHeapCapMost = 0xffffffffu;
constexpr size_t kMemoryCap = size_t(3) << 30;
constexpr auto kMemorySamplePeriod = std::chrono::milliseconds(10);

std::atomic<JSContext*> s_memoryContext{nullptr};
std::atomic<size_t> s_memoryLimit{0};
// The collected heap as the last collection (or check) left it: the watcher cannot ask the
// context itself.
std::atomic<size_t> s_memoryCollectedHeap{0};
// A check asked of the context and not yet made.
std::atomic<bool> s_memoryCheckAsked{false};
// The resident size past which the watcher asks for a check: the limit, or after a check that
// found the count under the limit (the pages are the driver's or freed and kept) or raised the
// error, what it was then and an eighth of the limit more; until it is under the limit again.
std::atomic<size_t> s_memoryAskAbove{0};
// The last check collected and left the next check to decide (context thread only).
bool s_memoryCollected = false;
// An error was raised and the engine's note that it ended a script is still to come.
bool s_memoryRaised = false;
// The count at the first error since the count was last under the limit; 0 until then. Errors
// come again only past it and an eighth of the limit more, however often a script catches them.
std::atomic<size_t> s_memoryRaisedAt{0};

std::mutex s_memoryWatcherMutex;
std::condition_variable s_memoryWatcherWake;
bool s_memoryWatcherStop = false;
std::thread s_memoryWatcher;
int s_memoryStatm = -1;

// The bytes the process's allocator has handed out and not had back. Slow outside the sanitizer
// (it walks every arena's free lists under their locks): asked only in a check.
size_t memoryAllocatorBytes()
{
#ifdef ENGINE_UNDER_ASAN
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}

// What the watcher samples: the resident size, which is never less than what the allocator
// handed out and touched. Under the sanitizer the allocator's own count is cheap and the
// resident size is mostly its shadow.
size_t memorySampledBytes()
{
#ifdef ENGINE_UNDER_ASAN
    return __sanitizer_get_current_allocated_bytes() + s_memoryCollectedHeap.load();
#else
    // statm: "size resident shared text lib data dt", in pages.
    char text[128];
    const ssize_t length = s_memoryStatm >= 0 ? pread(s_memoryStatm, text, sizeof text - 1, 0) : -1;
    if (length <= 0)
        return 0;
    text[length] = '\0';
    char* end = nullptr;
    std::strtoull(text, &end, 10);
    const unsigned long long pages = std::strtoull(end, nullptr, 10);
    return size_t(pages) * size_t(sysconf(_SC_PAGESIZE));
#endif
}

size_t memoryCollectedHeap(JSContext* cx)
{
    const size_t bytes = JS_GetGCParameter(cx, JSGC_BYTES);
    s_memoryCollectedHeap.store(bytes);
    return bytes;
}

void memoryAsk(JSContext* cx)
{
    if (!s_memoryCheckAsked.exchange(true))
        JS_RequestInterruptCallback(cx);
}

void memoryAskAgainPast(size_t sampled)
{
    s_memoryAskAbove.store(std::max(s_memoryLimit.load(), sampled) + s_memoryLimit.load() / 8);
}

void memoryWatch()
{
    std::unique_lock<std::mutex> lock(s_memoryWatcherMutex);
    while (!s_memoryWatcherWake.wait_for(lock, kMemorySamplePeriod, [] { return s_memoryWatcherStop; })) {
        JSContext* cx = s_memoryContext.load();
        if (!cx)
            continue;
        const size_t sampled = memorySampledBytes();
        const size_t limit = s_memoryLimit.load();
        if (sampled <= limit) {
            s_memoryAskAbove.store(limit);
            s_memoryRaisedAt.store(0);
        } else if (sampled > s_memoryAskAbove.load())
            memoryAsk(cx);
    }
}

// Collections come often while the collected heap grows, also when the watcher is slow to get
// the processor: each looks at the count as the watcher would.
void memoryOnCollection(JSContext* cx, JSGCStatus status, JS::GCReason, void*)
{
    if (status != JSGC_END)
        return;
    memoryCollectedHeap(cx);
    if (memorySampledBytes() > s_memoryAskAbove.load())
        memoryAsk(cx);
}

// The collected heap's own cap, within what the parameter holds: four times the limit, so that
// the limit is met first. Near its cap the collector runs at almost every allocation.
uint32_t memoryHeapCap(size_t limitBytes)
{
    return uint32_t(limitBytes > kMemoryHeapCapMost / 4 ? kMemoryHeapCapMost : limitBytes * 4);
}

} // namespace

size_t ScriptMemoryLimit::defaultLimit()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0)
        return kMemoryCap;
    return std::min(kMemoryCap, size_t(pages) * size_t(pageSize) / 2);
}

size_t ScriptMemoryLimit::largestLimit()
{
    return kMemoryCap;
}

void ScriptMemoryLimit::start(JSContext* cx, size_t limitBytes)
{
    stop();
    limitBytes = std::min(limitBytes, kMemoryCap);
    s_memoryLimit.store(limitBytes);
    s_memoryCheckAsked.store(false);
    s_memoryAskAbove.store(limitBytes);
    s_memoryCollected = false;
    s_memoryRaisedAt.store(0);
    JS_SetGCParameter(cx, JSGC_MAX_BYTES, memoryHeapCap(limitBytes));
    JS_SetGCCallback(cx, memoryOnCollection, nullptr);
    memoryCollectedHeap(cx);
    if (s_memoryStatm < 0)
        s_memoryStatm = open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    s_memoryContext.store(cx);
    s_memoryWatcherStop = false;
    s_memoryWatcher = std::thread(memoryWatch);
}

void ScriptMemoryLimit::stop()
{
    JSContext* cx = s_memoryContext.exchange(nullptr);
    if (s_memoryWatcher.joinable()) {
        {
            std::lock_guard<std::mutex> lock(s_memoryWatcherMutex);
            s_memoryWatcherStop = true;
        }
        s_memoryWatcherWake.notify_all();
        s_memoryWatcher.join();
    }
    if (cx)
        JS_SetGCCallback(cx, nullptr, nullptr);
}

void ScriptMemoryLimit::setLimit(size_t limitBytes)
{
    limitBytes = std::min(limitBytes, kMemoryCap);
    s_memoryLimit.store(limitBytes);
    s_memoryAskAbove.store(limitBytes);
    if (JSContext* cx = s_memoryContext.load())
        JS_SetGCParameter(cx, JSGC_MAX_BYTES, memoryHeapCap(limitBytes));
}

size_t ScriptMemoryLimit::bytesInUse(JSContext* cx)
{
    return memoryCollectedHeap(cx) + memoryAllocatorBytes();
}

bool ScriptMemoryLimit::check(JSContext* cx)
{
    if (!s_memoryCheckAsked.exchange(false))
        return true;
    const size_t limit = s_memoryLimit.load();
    const size_t bytes = bytesInUse(cx);
    if (bytes <= limit)
        s_memoryRaisedAt.store(0);
    // Under the limit, or not grown by an eighth of it since the first error: what the script let
    // go of after that error may still wait to be collected.
    const size_t raisedAt = s_memoryRaisedAt.load();
    if (bytes <= limit || (raisedAt != 0 && bytes <= raisedAt + limit / 8)) {
        s_memoryCollected = false;
        memoryAskAgainPast(memorySampledBytes());
        return true;
    }
    // What is over may be garbage. The decision waits for the next check: an error raised in the
    // same callback as a collection is lost to the script under this engine.
    if (!s_memoryCollected) {
        // A collection under way marked what was alive when it began: it ends first, and a whole
        // one follows. A shrinking one frees its memory before it returns.
        if (JS::IsIncrementalGCInProgress(cx))
            JS::FinishIncrementalGC(cx, JS::GCReason::API);
        JS::PrepareForFullGC(cx);
        JS::NonIncrementalGC(cx, JS::GCOptions::Shrink, JS::GCReason::API);
        s_memoryCollected = true;
        memoryAsk(cx);
        return true;
    }
    s_memoryCollected = false;
    memoryAskAgainPast(memorySampledBytes());
    if (s_memoryRaisedAt.load() == 0)
        s_memoryRaisedAt.store(bytesInUse(cx));
    s_memoryRaised = true;
    return jsb_fail_memory_limit(cx, limit);
}

bool ScriptMemoryLimit::takeEndedNote()
{
    const bool raised = s_memoryRaised;
    s_memoryRaised = false;
    return raised;
}
