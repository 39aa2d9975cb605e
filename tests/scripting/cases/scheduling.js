// The scheduler and the task pool from scripts: functions queued on the scheduler, schedules made and
// dropped while frames run, a scheduler of its own, timers that clear schedulers, and the task
// pool's one object.

var director = cc.Director.getInstance();

testCase("functions queued on the scheduler run once, in order, at the next update", function () {
    var scheduler = director.getScheduler();
    assert(scheduler instanceof cc.Scheduler);
    var runs = [];
    scheduler.performFunctionInMainThread(function () { runs.push(["first", this === scheduler]); });
    scheduler.performFunctionInMainThread(function () { throw new Error("queued trouble"); });
    scheduler.performFunctionInMainThread(function () { runs.push(["third"]); });
    assertEq(runs, []);
    test.captureLog();
    test.step(1);
    var log = test.takeLog();
    assertEq(runs, [["first", true], ["third"]]);
    assert(/queued trouble/.test(log), "the throwing one was reported");
    test.step(1);
    assertEq(runs.length, 2, "each ran once");
    assertEq(error(function () { scheduler.performFunctionInMainThread(); }),
             "js_engine_Scheduler_performFunctionInMainThread : wrong number of arguments: 0, was expecting 1");
    assertEq(error(function () { scheduler.performFunctionInMainThread(null); }),
             "js_engine_Scheduler_performFunctionInMainThread : Error processing arguments",
             "an empty function is never queued");
    scheduler.setTimeScale(0.5);
    assertEq(scheduler.getTimeScale(), 0.5);
    scheduler.setTimeScale(1);
});

testCase("schedules made and dropped while frames run; a paused target's timers wait", function () {
    var scene = runningScene(cc.Scene.create());
    assert(director.getRunningScene() === scene, "the scene runs after one frame");
    var node = new cc.Node();
    scene.addChild(node);
    var ticks = 0;
    var tick = function () { ticks++; };
    // A timer starts counting in the frame after the one that made it.
    node.schedule(tick, 0);
    test.step(1);
    var start = ticks;
    test.step(3);
    assertEq(ticks - start, 3, "one tick per frame");
    node.unschedule(tick);
    start = ticks;
    test.step(3);
    assertEq(ticks, start, "unscheduled");
    node.schedule(tick, 0);
    test.step(1);
    node.pause();
    start = ticks;
    test.step(2);
    assertEq(ticks, start, "paused with its node");
    node.resume();
    test.step(2);
    assertEq(ticks - start, 2);
    node.unscheduleAllCallbacks();
    start = ticks;
    test.step(2);
    assertEq(ticks, start);
    var own = new cc.Scheduler();
    own.retain();
    var ownRuns = 0;
    own.performFunctionInMainThread(function () { ownRuns++; });
    test.step(2);
    assertEq(ownRuns, 0, "the director's frames do not run a scheduler of its own");
    own.update(0.1);
    assertEq(ownRuns, 1, "its update does");
    own.release();
});

testCase("a timer that clears a scheduler takes that scheduler's callbacks alone", function () {
    // Two schedulers of the game's own, each with a timer and a per-frame update; the first
    // scheduler's timer makes one clearing call when it first fires, and four rounds of both
    // schedulers' updates follow (the first only starts the timers' clocks).
    [["clears the other scheduler", function (s) { s.b.unscheduleAllCallbacks(); }, [3, 4, 0, 1]],
     ["clears the other scheduler from priority 0", function (s) { s.b.unscheduleAllCallbacksWithMinPriority(0); },
      [3, 4, 0, 1]],
     ["clears its own scheduler", function (s) { s.a.unscheduleAllCallbacks(); }, [1, 2, 3, 4]],
     ["unschedules its own target on the other", function (s) { s.b.unscheduleAllForTarget(s.timerTarget); },
      [3, 4, 3, 4]],
     ["unschedules itself on the other", function (s, tick) { s.b.unscheduleCallbackForTarget(s.timerTarget, tick); },
      [3, 4, 3, 4]],
     ["unschedules its own update on the other", function (s) { s.b.unscheduleUpdate(s.updateTarget); },
      [3, 4, 3, 4]],
    ].forEach(function (c) {
        var s = {a: new cc.Scheduler(), b: new cc.Scheduler(), timerTarget: {}, updateTarget: {}};
        s.a.retain();
        s.b.retain();
        var counts = [0, 0, 0, 0];
        var cleared = false;
        var tick = function () {
            counts[0]++;
            if (!cleared) {
                cleared = true;
                c[1](s, tick);
            }
        };
        s.a.scheduleCallbackForTarget(s.timerTarget, tick, 0);
        s.updateTarget.update = function () { counts[1]++; };
        s.a.scheduleUpdateForTarget(s.updateTarget, 0, false);
        s.b.scheduleCallbackForTarget({}, function () { counts[2]++; }, 0);
        s.b.scheduleUpdateForTarget({update: function () { counts[3]++; }}, 0, false);
        // A frame, so that the registries alone hold the wrappers.
        test.step(1);
        for (var round = 0; round < 4; round++) {
            s.a.update(0.1);
            s.b.update(0.1);
            test.compactGC();
        }
        assertEq(counts, c[2], c[0]);
        s.a.unscheduleAllCallbacks();
        s.b.unscheduleAllCallbacks();
        s.a.release();
        s.b.release();
    });
});

testCase("a priority clear leaves an update the scheduler kept at a lower priority than asked", function () {
    // Asked again for a higher priority while the updates run, the scheduler keeps the update at
    // the priority it had, below the clear's minimum.
    var own = new cc.Scheduler();
    own.retain();
    var frames = 0;
    var target = {update: function () {
        if (frames++ === 0)
            own.scheduleUpdateForTarget(target, 5, false);
    }};
    own.scheduleUpdateForTarget(target, 0, false);
    test.step(1);
    own.update(0.1);
    own.unscheduleAllCallbacksWithMinPriority(1);
    test.compactGC();
    own.update(0.1);
    own.update(0.1);
    assertEq(frames, 3, "the update runs on");
    own.unscheduleAllCallbacks();
    own.release();
});

testCase("the task pool: one object, its queues bounded, gone with destroyInstance", function () {
    var pool = cc.AsyncTaskPool.getInstance();
    assert(cc.AsyncTaskPool.getInstance() === pool);
    assertEq(pool.__is_ref, false);
    pool.stopTasks(0);
    assertEq(error(function () { pool.stopTasks(3); }), "js_engine_AsyncTaskPool_stopTasks : Error processing arguments");
    assertEq(error(function () { pool.stopTasks(-1); }), "js_engine_AsyncTaskPool_stopTasks : Error processing arguments");
    assertEq(error(function () { new cc.AsyncTaskPool(); }), "");
    cc.AsyncTaskPool.destroyInstance();
    assertEq(error(function () { pool.stopTasks(0); }), "js_engine_AsyncTaskPool_stopTasks : Invalid Native Object",
             "the old object never reaches the destroyed pool");
    var again = cc.AsyncTaskPool.getInstance();
    assert(again !== pool, "a new pool has a new object");
    again.stopTasks(1);
});

testCase("destroyInstance without a pool makes none to destroy", function () {
    cc.AsyncTaskPool.destroyInstance();
    var made = test.taskPoolsMade();
    cc.AsyncTaskPool.destroyInstance();
    cc.AsyncTaskPool.destroyInstance();
    assertEq(test.taskPoolsMade(), made, "no pool was started only to be destroyed");
    var pool = cc.AsyncTaskPool.getInstance();
    assertEq(test.taskPoolsMade(), made + 1, "the next getInstance makes the pool");
    pool.stopTasks(2);
    cc.AsyncTaskPool.destroyInstance();
    assertEq(error(function () { pool.stopTasks(0); }), "js_engine_AsyncTaskPool_stopTasks : Invalid Native Object");
});
