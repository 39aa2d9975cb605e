// The memory limit of game scripts. SpiderMonkey's own cap counts only its collected heap, while
// the bytes of array buffers, long strings and array elements live in the C heap beside it. The
// limit here counts both: the collected heap plus every byte the process's allocator has handed
// out, so whatever a script makes the engine hold counts as well.
//
// A watcher thread samples the resident size a hundred times a second (cheap, and never less than
// what was allocated and touched), and each collection looks at it too; once it passes the limit,
// the context is asked to check at its next interrupt check. The check counts exactly; when the
// count is over, it collects, and if the count is still over at the check after that, the running
// script gets a catchable InternalError "out of memory (scripts may use <N> MiB)" where it stands.
// It is reported with its file and line when no script catches it, and the frames go on.
// After an error, the next comes only once the count has grown by an eighth of the limit past the
// count at the first error (until the count is under the limit again): a script that catches the
// error and lets go of what it held is not stopped a second time for memory still to be collected,
// and one that catches it and goes on allocating is stopped again.
//
// The collected heap has a cap of its own, which must lie well past the limit: near it the
// collector runs at almost every allocation and the script crawls without ever reaching the
// limit. The cap cannot pass 4 GiB, so the limit is at most 3 GiB (`largestLimit()`).
#pragma once

#include <cstddef>

struct JSContext;

class ScriptMemoryLimit {
public:
    // Half the machine's memory, at most `largestLimit()`.
    static size_t defaultLimit();
    // 3 GiB: the collected heap's cap (at most 4 GiB) still a third past it.
    static size_t largestLimit();

    // Starts watching `cx` against `limitBytes` (at most `largestLimit()`); `stop()` before the
    // context goes.
    static void start(JSContext* cx, size_t limitBytes);
    static void stop();
    // Changes the limit of the context being watched.
    static void setLimit(size_t limitBytes);

    // Called from the context's interrupt callback: false with the error pending when the running
    // script is to stop for memory.
    static bool check(JSContext* cx);

    // Whether the script just ended by `check` is the one the engine's warning that it ended a
    // script names (that warning speaks of a timeout and is not passed on); asks once.
    static bool takeEndedNote();

    // The bytes the limit is measured against.
    static size_t bytesInUse(JSContext* cx);
};
