// The progress actions on a progress timer of a running scene: creation, re-initialisation,
// conversions and failures, run and checked after stepping frames.

var scene = runningScene();

function stagedTimer(percentage) {
    var timer = new cc.ProgressTimer();
    scene.addChild(timer);
    timer.setPercentage(percentage);
    return timer;
}

testCase("ProgressTo runs the timer from where it is to the target percentage", function () {
    var timer = stagedTimer(20);
    timer.runAction(cc.ProgressTo.create(2, 100));
    test.step(1);
    test.step(1, 1);
    assertNear(timer.getPercentage(), 60, 1e-3, "half way from 20 to 100");
    test.step(1, 1.01);
    assertNear(timer.getPercentage(), 100, 1e-3);
    timer.removeFromParent();
});

testCase("ProgressFromTo runs between its two percentages; reversing swaps them", function () {
    var timer = stagedTimer(0);
    var down = cc.ProgressFromTo.create(1, 100, 0);
    timer.runAction(down);
    test.step(1);
    assertNear(timer.getPercentage(), 100, 1e-3, "starts at the start percentage");
    test.step(1, 0.25);
    assertNear(timer.getPercentage(), 75, 1e-3);
    test.step(1, 0.76);
    assertNear(timer.getPercentage(), 0, 1e-3);
    var up = cc.ProgressFromTo.create(1, 10, 30).reverse();
    assert(up instanceof cc.ProgressFromTo, "the reverse is a progress action too");
    timer.runAction(up);
    test.step(1);
    assertNear(timer.getPercentage(), 30, 1e-3, "the reverse starts at the end percentage");
    test.step(1, 1.01);
    assertNear(timer.getPercentage(), 10, 1e-3);
    assertEq(cc.ProgressTo.create(1, 50).reverse(), null, "ProgressTo has no reverse");
    timer.removeFromParent();
});

testCase("percentages outside 0..100 pass the natives; the timer clamps them", function () {
    var timer = stagedTimer(50);
    timer.runAction(cc.ProgressFromTo.create(0.5, -50, 250));
    test.step(1);
    assertEq(timer.getPercentage(), 0);
    test.step(1, 0.51);
    assertEq(timer.getPercentage(), 100);
    timer.removeFromParent();
});

testCase("progress actions: durations, initialisers and failures", function () {
    assertNear(cc.ProgressFromTo.create(0, 0, 100).getDuration(), 1.1920929e-7, 1e-12, "a zero duration");
    assertNear(cc.ProgressTo.create("2", 50).getDuration(), 2, 1e-6, "a numeric string converts");
    assertThrows(function () { cc.ProgressTo.create(2); },
                 "js_engine_ProgressTo_create : wrong number of arguments");
    assertThrows(function () { cc.ProgressTo.create(2, "full"); },
                 "js_engine_ProgressTo_create : Error processing arguments");
    assertThrows(function () { cc.ProgressFromTo.create(1, 2); },
                 "js_engine_ProgressFromTo_create : wrong number of arguments");
    assertThrows(function () { cc.ProgressFromTo.create(1, NaN, 2); },
                 "js_engine_ProgressFromTo_create : Error processing arguments");
    var to = new cc.ProgressTo();
    assertEq(to.initWithDuration(1, 50), true);
    assertEq(to.initWithDuration(3, 10), true, "again on the same action");
    assertNear(to.getDuration(), 3, 1e-6);
    assertThrows(function () { to.initWithDuration(1); },
                 "js_engine_ProgressTo_initWithDuration : wrong number of arguments: 1, was expecting 2");
    assertThrows(function () { to.initWithDuration(1, NaN); },
                 "js_engine_ProgressTo_initWithDuration : Error processing arguments");
    var fromTo = new cc.ProgressFromTo();
    assertEq(fromTo.initWithDuration(1, 0, 100), true);
    assertThrows(function () { fromTo.initWithDuration(1, 0); },
                 "js_engine_ProgressFromTo_initWithDuration : wrong number of arguments: 2, was expecting 3");
    assertEq(typeof cc.ProgressTo.prototype.ctor, "function");
});

testCase("a progress action on a node that is no progress timer leaves it alone", function () {
    var node = new cc.Node();
    scene.addChild(node);
    node.runAction(cc.ProgressTo.create(0.2, 100));
    test.step(1);
    test.step(1, 0.21);
    assertEq(node.getNumberOfRunningActions(), 0, "it still runs to its end");
    node.removeFromParent();
});
