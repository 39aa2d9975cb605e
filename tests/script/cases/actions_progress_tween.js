// The progress actions on a progress timer of a running scene, and the tween action: creation,
// re-initialisation, conversions and failures, run and checked after stepping frames.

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

testCase("ActionTween: create, keys and failures", function () {
    var tween = cc.ActionTween.create(1, "width", 0, 200);
    assert(tween instanceof cc.ActionTween && tween instanceof cc.ActionInterval);
    assertEq(tween._className, "ActionTween");
    assert(cc.ActionTween.create(1, 42, 0, 1) instanceof cc.ActionTween, "a number key is its string");
    assertThrows(function () { cc.ActionTween.create(1, "width", 0); },
                 "js_engine_ActionTween_create : wrong number of arguments");
    assertThrows(function () { cc.ActionTween.create(1, null, 0, 1); },
                 "js_engine_ActionTween_create : Error processing arguments");
    assertThrows(function () { cc.ActionTween.create(1, "x", 0, NaN); },
                 "js_engine_ActionTween_create : Error processing arguments");
    assertThrows(function () { cc.ActionTween.create(NaN, "x", 0, 1); },
                 "js_engine_ActionTween_create : Error processing arguments");
    assertThrows(function () { new cc.ActionTween(); },
                 "Constructor for the requested class is not available, please refer to the API reference.");
    assertEq(Object.prototype.hasOwnProperty.call(cc.ActionTween.prototype, "ctor"), false);
});

testCase("ActionTween: initWithDuration replaces duration, key and values", function () {
    var tween = cc.ActionTween.create(1, "width", 0, 200);
    assertNear(tween.getDuration(), 1, 1e-6);
    assertEq(tween.initWithDuration(2, "height", 10, 20), true);
    assertNear(tween.getDuration(), 2, 1e-6);
    var back = tween.reverse();
    assert(back instanceof cc.ActionTween, "the reverse is a tween");
    assertNear(back.getDuration(), 2, 1e-6, "with the same duration");
    assertThrows(function () { tween.initWithDuration(2, "height"); },
                 "js_engine_ActionTween_initWithDuration : wrong number of arguments: 2, was expecting 4");
    assertThrows(function () { tween.initWithDuration(2, {}, 1, 2); },
                 "js_engine_ActionTween_initWithDuration : Error processing arguments");
    var node = new cc.Node();
    scene.addChild(node);
    node.runAction(cc.ActionTween.create(0.2, "width", 0, 1));
    test.step(1);
    test.step(1, 0.21);
    assertEq(node.getNumberOfRunningActions(), 0, "a node that is no tween delegate is left alone");
    node.removeFromParent();
});
