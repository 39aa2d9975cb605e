// The promise jobs of scripts: the queue SpiderMonkey puts the reactions of promises (`then`
// callbacks, the steps of `async` functions after an `await`) on, and the promises rejected with
// nobody handling them.
//
// Jobs run only when no script is running, at the checkpoints the engine makes after each entry
// into scripts: the main script and every script it loads from native code, each callback the
// engine calls (node events, listeners, actions, requests) and each scheduled call of a frame. An
// entry made from inside a script (a native that calls back into scripts) makes no checkpoint:
// its jobs wait for the outermost one. A checkpoint runs jobs until the queue is empty, jobs the
// jobs queue included, in the order they were queued; an exception a job leaves is reported with
// its file and line, as one from any callback is, and the next job runs. A job the engine ends (a
// quit signal) takes the jobs still queued with it.
//
// After its jobs, a checkpoint reports each promise rejected since the last one and still without
// a handler, one line each: "<file>:<line>:unhandled rejection: <what was thrown>", the place
// being where the error was made, or, for a rejection with another value, where it was rejected.
#pragma once

struct JSContext;

class ScriptJobQueue {
public:
    // Installs the queue and the rejection tracker on a new context; `uninstall()` empties them
    // before the context goes.
    static void install(JSContext* cx);
    static void uninstall(JSContext* cx);

    // A checkpoint (see above): nothing while a script runs, a job runs or an exception is pending.
    static void checkpoint(JSContext* cx);

    // Queued jobs and rejections not yet reported.
    static bool empty();
};
