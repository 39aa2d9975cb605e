// Script schedules through cc.Node and cc.Scheduler: timers, one-shot timers and per-frame
// updates keyed by (target, function), paused while a node is off the stage, and safe against
// functions and objects that change or go away while they run. A timer's first frame only
// starts its clock, so n frames give n - 1 firings of a timer that fires every frame.

var scene = runningScene();

function compact() {
    forceGC();
    test.compactGC();
}

testCase("the same function scheduled twice on a node makes one timer", function () {
    var node = stagedNode(scene);
    var calls = 0;
    var tick = function () { calls++; };
    node.schedule(tick);
    node.schedule(tick);
    test.step(4);
    assertEq(calls, 3);
    node.removeFromParent();
});

testCase("scheduleOnce after schedule only changes the interval of the repeating timer", function () {
    var node = stagedNode(scene);
    var calls = 0;
    var tick = function () { calls++; };
    node.schedule(tick, 1);
    node.scheduleOnce(tick, 2);
    test.step(4);
    assertEq(calls, 3, "every frame now");
    test.step(4);
    assertEq(calls, 7, "still repeating");
    node.removeFromParent();
});

testCase("one function on two nodes: unschedule on one node leaves the other", function () {
    var a = stagedNode(scene);
    var b = stagedNode(scene);
    var seen = [];
    var tick = function () { seen.push(this === a ? "a" : this === b ? "b" : "?"); };
    a.schedule(tick);
    b.schedule(tick);
    test.step(2);
    assertEq(seen, ["a", "b"]);
    a.unschedule(tick);
    seen = [];
    test.step(2);
    assertEq(seen, ["b", "b"]);
    // Scheduled again and unscheduled again: the second unschedule finds the second timer.
    a.schedule(tick);
    a.unschedule(tick);
    seen = [];
    test.step(2);
    assertEq(seen, ["b", "b"], "again");
    a.removeFromParent();
    b.removeFromParent();
});

testCase("a node off the stage schedules paused; entering the stage resumes", function () {
    var node = new cc.Node();
    node.retain();
    var calls = 0;
    node.schedule(function () { calls++; });
    test.step(3);
    assertEq(calls, 0, "paused while not running");
    scene.addChild(node);
    test.step(3);
    assertEq(calls, 2, "running after onEnter");
    node.removeFromParent();
    node.release();
});

testCase("repeat counts: negative and NaN fire once, huge counts keep going", function () {
    var node = stagedNode(scene);
    var counts = {neg: 0, nan: 0, huge: 0, two: 0};
    node.schedule(function () { counts.neg++; }, 0, -1);
    node.schedule(function () { counts.nan++; }, 0, NaN);
    node.schedule(function () { counts.huge++; }, 0, 1e10);
    node.schedule(function () { counts.two++; }, 0, 2);
    test.step(6);
    assertEq(counts, {neg: 1, nan: 1, huge: 5, two: 3});
    node.removeFromParent();
});

testCase("unschedule with no argument or two does nothing", function () {
    var node = stagedNode(scene);
    var calls = 0;
    var tick = function () { calls++; };
    node.schedule(tick);
    assertEq(node.unschedule(), undefined);
    assertEq(node.unschedule(tick, tick), undefined);
    test.step(3);
    assertEq(calls, 2);
    node.unschedule(tick);
    test.step(3);
    assertEq(calls, 2);
    node.removeFromParent();
});

testCase("scheduleUpdate calls the update defined or replaced after registration", function () {
    var node = stagedNode(scene);
    node.scheduleUpdate();
    node.scheduleUpdate();
    test.step(2);
    var got = [];
    node.update = function (dt) { got.push(["first", Math.round(dt * 600)]); };
    test.step(1);
    node.update = function () { got.push(["second"]); };
    test.step(1);
    assertEq(got, [["first", 10], ["second"]], "once per frame, looked up by name");
    node.unscheduleUpdate();
    test.step(2);
    assertEq(got.length, 2, "unscheduled");
    node.removeFromParent();
});

testCase("scheduler.schedule takes function and target in either order; no key means one timer", function () {
    var scheduler = test.scheduler();
    var target = {};
    var calls = [];
    scheduler.schedule(function () { calls.push(1); }, target, 0);
    scheduler.schedule(target, function () { calls.push(2); }, 1);
    test.step(9, 0.25);
    assertEq(calls, [1, 1], "the first function, at the second call's interval of 1 s");
    scheduler.unschedule(target, function () {});
    test.step(4, 0.25);
    assertEq(calls.length, 3, "unschedule(target, function) leaves the keyed timer");
    scheduler.unschedule("", target);
    test.step(8, 0.25);
    assertEq(calls.length, 3, "unschedule(key, target) removes it");
});

testCase("pauseTarget pauses the target's registered callbacks, not its keyed timers", function () {
    var scheduler = test.scheduler();
    var target = {};
    var registered = 0, keyed = 0;
    assertEq(scheduler.isTargetPaused(target), false, "never scheduled");
    scheduler.scheduleCallbackForTarget(target, function () { registered++; }, 0);
    scheduler.schedule(function () { keyed++; }, target, 0, 4294967294, 0, false, "keyed");
    test.step(2);
    scheduler.pauseTarget(target);
    assertEq(scheduler.isTargetPaused(target), true);
    test.step(3);
    assertEq([registered, keyed], [1, 4]);
    scheduler.resumeTarget(target);
    test.step(2);
    assertEq([registered, keyed], [3, 6]);
    scheduler.unscheduleAllForTarget(target);
    test.step(2);
    assertEq(registered, 3, "unscheduleAllForTarget removed the registered callback");
    assertEq(keyed, 8, "and left the keyed timer");
    scheduler.unschedule("keyed", target);
});

testCase("scheduleUpdateForTarget calls target.update each frame until unscheduled", function () {
    var scheduler = test.scheduler();
    var target = {frames: 0, update: function (dt) { this.frames++; this.dt = dt; }};
    scheduler.scheduleUpdateForTarget(target, 0, false);
    test.step(3);
    assertEq(target.frames, 3);
    assertNear(target.dt, 1 / 60, 1e-6);
    scheduler.unscheduleUpdate(target);
    test.step(2);
    assertEq(target.frames, 3);
});

testCase("scheduled targets and functions survive the collector while scheduled", function () {
    var scheduler = test.scheduler();
    var node = stagedNode(scene);
    var counts = {wrapper: 0, keyed: 0, node: 0};
    (function () {
        var a = {name: "a"};
        var b = {name: "b"};
        scheduler.scheduleCallbackForTarget(a, function () { if (this.name === "a") counts.wrapper++; }, 0);
        scheduler.schedule(function () { if (this.name === "b") counts.keyed++; }, b, 0, 4294967294, 0, false, "k");
        node.schedule(function () { counts.node++; });
    })();
    for (var i = 0; i < 3; i++) {
        for (var j = 0; j < 3000; j++)
            ({j: j});
        compact();
    }
    test.step(3);
    assertEq(counts, {wrapper: 2, keyed: 2, node: 2});
    scheduler.unscheduleAllCallbacksWithMinPriority(0);
    node.removeFromParent();
});

testCase("a callback may unschedule itself, or end its own node", function () {
    var node = stagedNode(scene);
    var calls = 0;
    var once = function () {
        calls++;
        this.unschedule(once);
    };
    node.schedule(once);
    test.step(4);
    assertEq(calls, 1, "unscheduled from inside");

    var doomed = stagedNode(scene);
    var doomedCalls = 0;
    doomed.schedule(function () {
        doomedCalls++;
        this.removeFromParent();
    });
    test.step(4);
    compact();
    test.step(2);
    assertEq(doomedCalls, 1, "the node's end took its schedules");
    assertEq(__isObjectValid(doomed), false, "and its native object");
    node.removeFromParent();
});

testCase("schedule natives refuse bad calls with the documented messages", function () {
    var node = stagedNode(scene);
    var scheduler = test.scheduler();
    var cases = [
        [function () { node.schedule(); }, "wrong number of arguments"],
        [function () { cc.Node.prototype.schedule.call({}, function () {}); }, "Invalid Native Object"],
        [function () { node.scheduleUpdate(1); }, "wrong number of arguments: 1, was expecting 0"],
        [function () { node.scheduleUpdateWithPriority(); }, "wrong number of arguments: 0, was expecting 1"],
        [function () { node.scheduleUpdateWithPriority("high"); }, "Error processing arguments"],
        [function () { node.unscheduleAllCallbacks(3); }, "wrong number of arguments: 1, was expecting 0"],
        [function () { scheduler.scheduleCallbackForTarget({}); }, "wrong number of arguments"],
        [function () { scheduler.schedule(1, 2); }, "Error processing arguments"],
        [function () { scheduler.isTargetPaused(); }, "wrong number of arguments: 0, was expecting 1"],
        [function () { scheduler.unscheduleAllCallbacks(1); }, "wrong number of arguments: 1, was expecting 0"],
        [function () { cc.Scheduler.prototype.pauseTarget.call(node, {}); }, "Invalid Native Object"],
    ];
    cases.forEach(function (c) { assertThrows(c[0], c[1]); });
    node.removeFromParent();
});

testCase("unscheduleAllCallbacks empties the registries", function () {
    var scheduler = test.scheduler();
    var target = {};
    var calls = 0;
    scheduler.scheduleCallbackForTarget(target, function () { calls++; }, 0);
    test.step(2);
    assertEq(scheduler.unscheduleAllCallbacks(), undefined);
    assertEq(scheduler.isTargetPaused(target), false);
    test.step(2);
    assertEq(calls, 1);
});

testCase("scheduleCallbackForTarget reads the interval, the repeat count and the delay in turn", function () {
    var scheduler = test.scheduler();
    // Eight frames of an eighth of a second, the first only starting the clocks; the delay row
    // fires twice on the frame its delay ends (the delay, then the zero interval).
    var rows = [
        [[], 7],
        [[0], 7],
        [[0.25], 3],
        [[0, 2], 3],
        [[0, 4294967294, 0.5], 5],
    ];
    var counts = rows.map(function (row) {
        var seen = {calls: 0};
        var args = [{}, function () { seen.calls++; }].concat(row[0]);
        scheduler.scheduleCallbackForTarget.apply(scheduler, args);
        return seen;
    });
    test.step(8, 0.125);
    assertEq(counts.map(function (s) { return s.calls; }), rows.map(function (row) { return row[1]; }));
    scheduler.unscheduleAllCallbacks();
});

testCase("schedules asked on a node that is not running go with the node", function () {
    var scheduler = test.scheduler();
    var tick = function () {};
    var asks = [
        ["schedule", function (node) { node.schedule(tick, 1); }],
        ["scheduleOnce", function (node) { node.scheduleOnce(tick, 1); }],
        ["scheduleUpdate", function (node) { node.update = tick; node.scheduleUpdate(); }],
        ["scheduleUpdateWithPriority", function (node) { node.update = tick; node.scheduleUpdateWithPriority(3); }],
        ["scheduleCallbackForTarget", function (node) { scheduler.scheduleCallbackForTarget(node, tick, 1); }],
        ["scheduleUpdateForTarget", function (node) { node.update = tick; scheduler.scheduleUpdateForTarget(node, 0, false); }],
    ];
    var nodes = [
        ["a node that never ran", function () { return new cc.Node(); }],
        ["a node that left the stage with its cleanup", function () {
            var node = stagedNode(scene);
            node.removeFromParent();
            return node;
        }],
    ];
    function settle() {
        for (var i = 0; i < 2; i++) {
            test.step(2);
            compact();
        }
    }
    settle();
    var baseline = test.census();
    var leaks = [];
    nodes.forEach(function (made) {
        asks.forEach(function (ask) {
            (function () { ask[1](made[1]()); })();
            settle();
            var changes = censusChanges(baseline, test.census());
            if (changes.length)
                leaks.push(ask[0] + " on " + made[0] + ": " + changes.join(", "));
            baseline = test.census();
        });
    });
    assertEq(leaks, []);
});
