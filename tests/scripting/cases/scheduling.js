// The scheduler and the task pool from scripts: functions queued on the scheduler, schedules made and
// dropped while frames run, a scheduler of its own, and the task pool's one object.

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
