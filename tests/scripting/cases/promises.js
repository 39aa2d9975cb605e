// Promise jobs: `then` callbacks and the steps of async functions run once no script is running,
// after the engine's entry into scripts that queued them (this file, a scheduled call), in the
// order they were queued; a rejected promise nobody handles is reported with its file and line
// like an uncaught error, one handled before the jobs end is not.

var thisFile = new Error().fileName;
var scene = runningScene();
var order = [];

function logLines(log, text) {
    return log.split("\n").filter(function (line) { return line.indexOf(text) >= 0; });
}

// ---- queued by this file: run after it, before the first frame ----------------------------------

test.captureLog();
Promise.resolve(1).then(function (v) {
    order.push("then " + v);
    return v + 1;
}).then(function (v) {
    order.push("chained " + v);
});
(async function () {
    order.push("async start");
    order.push("await " + (await 2));
    order.push("await " + (await Promise.resolve(3)));
})();

var rejected = {};
rejected.error = new Error().lineNumber + 1;
Promise.reject(new Error("nobody handles this error"));
rejected.value = new Error().lineNumber + 1;
Promise.reject(42);
Promise.resolve().then(function () {
    rejected.job = new Error().lineNumber + 1;
    throw new TypeError("thrown in a job");
});
(async function () {
    await 0;
    rejected.async = new Error().lineNumber + 1;
    throw new RangeError("thrown after an await");
})();
var handledByAJob = Promise.reject(new Error("handled by a job"));
Promise.resolve().then(function () {
    handledByAJob.catch(function (e) { order.push("caught " + e.message); });
});
Promise.reject(new Error("handled at once")).catch(function (e) { order.push("caught " + e.message); });

var nestedCalls = 0;
testCase("no job runs while a script runs, frames stepped from a script included", function () {
    var ticker = stagedNode(scene);
    ticker.schedule(function () {
        nestedCalls++;
        Promise.resolve().then(function () { order.push("job of a nested call"); });
    });
    test.step(3);
    ticker.removeFromParent();
    assert(nestedCalls > 0, "the nested scheduled call ran");
    assertEq(order, ["async start"]);
});

// ---- queued by scheduled calls, checked in the frames after this file ---------------------------

var calls = [];
var callRejectLine = 0;
var checked = false;

function checkFileJobs() {
    var log = test.takeLog();
    testCase("the jobs this file queued ran after it, in the order queued", function () {
        var nested = [];
        for (var i = 0; i < nestedCalls; i++)
            nested.push("job of a nested call");
        assertEq(order, ["async start", "then 1", "await 2", "caught handled at once"].concat(nested, [
            "chained 2", "await 3", "caught handled by a job"]));
    });
    testCase("each rejection nobody handled is reported once with its file and line", function () {
        [[rejected.error, "Error: nobody handles this error"],
         [rejected.value, "uncaught exception: 42"],
         [rejected.job, "TypeError: thrown in a job"],
         [rejected.async, "RangeError: thrown after an await"]].forEach(function (c) {
            var lines = logLines(log, c[1]);
            assertEq(lines.length, 1, "reports of " + c[1] + " in:\n" + log);
            assertEq(lines[0].indexOf(thisFile + ":" + c[0] + ":unhandled rejection: "), 0, "the report of " + c[1]);
        });
        assertEq(logLines(log, "unhandled rejection").length, 4, "rejections reported in:\n" + log);
    });
}

function checkCallJobs() {
    var log = test.takeLog();
    testCase("a job a scheduled call queues runs right after that call", function () {
        // The first node's three calls, and two or three of the second's, as the two fall in a frame.
        assert(calls.length === 10 || calls.length === 12, "calls and jobs: " + JSON.stringify(calls));
        for (var i = 0; i < calls.length; i += 2)
            assertEq(calls[i + 1], calls[i].replace("call", "job"), "after " + calls[i]);
    });
    testCase("a rejection a scheduled call leaves unhandled is reported after it", function () {
        var lines = logLines(log, "rejected by a call");
        assertEq(lines, [thisFile + ":" + callRejectLine + ":unhandled rejection: Error: rejected by a call"]);
    });
}

// Two nodes call every frame; each call queues a job. The first call of the first node checks
// what this file queued; the fourth checks the calls.
var first = stagedNode(scene);
var second = stagedNode(scene);
var firstCalls = 0;
first.schedule(function () {
    firstCalls++;
    if (firstCalls === 1) {
        checkFileJobs();
        test.captureLog();
    }
    if (firstCalls === 4) {
        checkCallJobs();
        first.unscheduleAllCallbacks();
        second.unscheduleAllCallbacks();
        return;
    }
    calls.push("call first " + firstCalls);
    Promise.resolve().then(function () { calls.push("job first " + firstCalls); });
    if (firstCalls === 2) {
        callRejectLine = new Error().lineNumber + 1;
        Promise.reject(new Error("rejected by a call"));
    }
});
var secondCalls = 0;
second.schedule(function () {
    if (firstCalls === 0 || firstCalls >= 4)
        return;
    secondCalls++;
    calls.push("call second " + secondCalls);
    Promise.resolve().then(function () { calls.push("job second " + secondCalls); });
});
test.runFrames(8);
test.expectCases(5);
