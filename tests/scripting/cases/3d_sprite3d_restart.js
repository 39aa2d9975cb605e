// An asynchronous model load whose completion comes after a restart of the script runtime: the
// first run's callback is never called (its function, this object and parameter belong to the
// context that went), nothing is reported, the load still ends (the model is cached) and the
// sprite it made is not left alive, and the new run's loads call back as usual. This file runs
// twice.

test.openGLView();

var ARM = fixture("models3d/arm.c3b");

if (test.startCount() === 1) {
    test.expectStarts(2);
    testCase("a load has run on the worker when the runtime restarts, its completion still to come", function () {
        var holder = {name: "first run"};
        jsb.Sprite3D.createAsync(ARM, function (sprite, p) {
            test.mark("staleCalls", (test.marked("staleCalls") || 0) + 1);
        }, holder, {kept: holder});
        // The completion waits for a scheduler update, and the next one comes after the restart.
        assert(test.waitForIOWorker(), "the worker has read the model");
        assertEq(__restartVM(), undefined);
    });
    test.runFrames(2);
} else {
    testCase("the first run's load ends without calling into either context", function () {
        assertEq(test.startCount(), 2);
        test.captureLog();
        // The first update of this run runs the first run's completion.
        test.step(1);
        var calls = [];
        jsb.Sprite3D.createAsync(ARM, function (sprite, p) {
            calls.push([sprite instanceof jsb.Sprite3D && sprite.getMeshCount() > 0, p]);
        }, null, "second run");
        assertEq(calls, [[true, "second run"]],
                 "the first run's load ended and cached the model: this load calls back at once");
        test.step(2);
        var log = test.takeLog();
        assertEq(calls.length, 1, "once");
        assertEq(test.marked("staleCalls"), undefined, "the first run's callback was not called");
        // Nor anything else of it: a call of what its roots held would have been reported.
        assert(!/error|exception|not a function|dropped/i.test(log), "nothing reported: " + JSON.stringify(log));
    });
}
