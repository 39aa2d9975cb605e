// The hand-written action natives: sequences and spawns from lists or one array, the chaining
// forms that rebind the script object to a wrapping action, the callback action, and the Bezier,
// cardinal-spline and Catmull-Rom actions whose points arrive as script arrays.

var scene = runningScene();

function delay(t) { return cc.DelayTime.create(t); }

function duration(action) { return cc.FiniteTimeAction.prototype.getDuration.call(action); }

testCase("Sequence.create and Spawn.create from arguments or one array", function () {
    assertNear(duration(cc.Sequence.create(delay(1), delay(2), delay(0.5))), 3.5, 1e-6, "arguments");
    assertNear(duration(cc.Sequence.create([delay(1), delay(2), delay(0.5)])), 3.5, 1e-6, "array");
    assertNear(duration(cc.Sequence.create(delay(1.5))), 1.5, 1e-6, "one action and the empty filler");
    assertNear(duration(cc.Spawn.create(delay(1), delay(2))), 2, 1e-6, "spawn");
    assertNear(duration(cc.Spawn.create([delay(3), "skipped", delay(1)])), 3, 1e-6, "non-actions in an array");
    assert(cc.Sequence.create(delay(1), delay(1)) instanceof cc.Sequence);
    assert(cc.Spawn.create(delay(1)) instanceof cc.Spawn);
    assertThrows(function () { cc.Sequence.create(); }, "wrong number of arguments");
    assertThrows(function () { cc.Spawn.create(); }, "wrong number of arguments");
    assertThrows(function () { cc.Sequence.create(delay(1), {}); }, "Invalid Native Object");
    assertThrows(function () { cc.Spawn.create(delay(1), new cc.Node()); }, "Invalid Native Object");
});

testCase("a sequence runs its actions in order on a node", function () {
    var node = stagedNode(scene);
    var seen = [];
    node.runAction(cc.Sequence.create(cc.MoveBy.create(0.1, {x: 10, y: 0}),
                                      cc.CallFunc.create(function () { seen.push(node.getPosition().x); }),
                                      cc.MoveBy.create(0.1, {x: 0, y: 5})));
    test.step(30);
    assertEq(seen.length, 1);
    assertNear(seen[0], 10, 1e-4, "the first move had finished");
    assertEq(node.getPosition(), {x: 10, y: 5});
    assertEq(node.getNumberOfRunningActions(), 0);
    node.removeFromParent();
});

testCase("repeat rebinds the object to a Repeat; a count below 1 leaves it alone", function () {
    var action = cc.MoveBy.create(0.5, {x: 1, y: 0});
    assert(action.repeat(2.9) === action, "chains on the same object");
    assertNear(duration(action), 1.0, 1e-6, "2.9 repeats twice");
    var inner = cc.Repeat.prototype.getInnerAction.call(action);
    assertNear(duration(inner), 0.5, 1e-6, "the Repeat wraps the move");
    var other = cc.MoveBy.create(0.5, {x: 1, y: 0});
    assertThrows(function () { other.repeat(0); }, "js_engine_ActionInterval_repeat : Repeat times must be greater than 0");
    assertThrows(function () { other.repeat(-1); }, "js_engine_ActionInterval_repeat : Repeat times must be greater than 0");
    assertNear(duration(other), 0.5, 1e-6, "still the move");
    assertThrows(function () { other.repeat(); },
                 "js_engine_ActionInterval_repeat : wrong number of arguments: 0, was expecting 1");
    assertThrows(function () { other.repeat(Symbol()); }, "can't convert symbol to number");
});

testCase("repeatForever and _speed", function () {
    var node = stagedNode(scene);
    var forever = cc.MoveBy.create(0.1, {x: 1, y: 0}).repeatForever();
    node.runAction(forever);
    test.step(60);
    assertEq(node.getNumberOfRunningActions(), 1, "never done");
    assert(node.getPosition().x > 5, "it kept moving");
    node.stopAllActions();
    assertThrows(function () { delay(1).repeatForever(1); },
                 "js_engine_ActionInterval_repeatForever : wrong number of arguments: 1, was expecting 0");

    var fast = cc.MoveBy.create(1, {x: 0, y: 60})._speed(2);
    assertEq(cc.Speed.prototype._getSpeed.call(fast), 2);
    node.setPosition(0, 0);
    node.runAction(fast);
    test.step(40);
    assertEq(node.getPosition().y, 60, "twice as fast: done in half a second");
    var still = cc.MoveBy.create(1, {x: 0, y: 1})._speed(0);
    assertEq(cc.Speed.prototype._getSpeed.call(still), 0, "0 is accepted");
    assert(isNaN(cc.Speed.prototype._getSpeed.call(cc.DelayTime.create(1)._speed(NaN))), "NaN is not negative");
    assertThrows(function () { cc.DelayTime.create(1)._speed(-0.5); },
                 "js_engine_ActionInterval_speed : Speed must not be negative");
    assertThrows(function () { cc.DelayTime.create(1)._speed(); },
                 "js_engine_ActionInterval_speed : wrong number of arguments: 0, was expecting 1");
    node.removeFromParent();
});

testCase("easing keeps the last descriptor's ease, built around the original action", function () {
    var action = delay(2);
    action.easing({tag: 3}, {tag: 0, param: 3});
    assertEq(cc.EaseRateAction.prototype.getRate.call(action), 3);
    assertNear(duration(cc.ActionEase.prototype.getInnerAction.call(action)), 2, 1e-6, "wraps the delay");
    var elastic = delay(1).easing({tag: 9});
    assertNear(cc.EaseElastic.prototype.getPeriod.call(elastic), 0.3, 1e-6, "default period");
    var bezier = delay(1).easing({tag: 18, param: 0, param2: 0.5, param3: 0.5, param4: 1});
    assertNear(duration(bezier), 1, 1e-6);
    assertThrows(function () { delay(1).easing({tag: 0}); },
                 "js_engine_ActionInterval_easing : Invalid action: At least one action was expecting parameter");
    var untouched = delay(4);
    untouched.easing({tag: 34}, {tag: 2.5}, 7, {});
    assertThrows(function () { cc.ActionEase.prototype.getInnerAction.call(untouched); });
    assertNear(duration(untouched), 4, 1e-6, "no ease: the delay itself");
});

testCase("repeat on the eased object wraps the ease that wraps the action", function () {
    var action = delay(0.5).easing({tag: 6}).repeat(3);
    assertNear(duration(action), 1.5, 1e-6);
    var ease = cc.Repeat.prototype.getInnerAction.call(action);
    assertNear(duration(cc.ActionEase.prototype.getInnerAction.call(ease)), 0.5, 1e-6);
});

testCase("CallFunc.create calls with (node, data) on the target it was given", function () {
    var node = stagedNode(scene);
    var calls = [];
    var target = {name: "target"};
    node.runAction(cc.CallFunc.create(function (sender, data) { calls.push([this, sender, data]); }, target, 42));
    node.runAction(cc.CallFunc.create(function (sender, data) { calls.push(["bare", sender, data]); }));
    test.step(2);
    assertEq(calls.length, 2);
    assert(calls[0][0] === target && calls[0][1] === node && calls[0][2] === 42, "this, sender and data");
    assert(calls[1][1] === node && calls[1][2] === null, "no data gives null");
    assertThrows(function () { cc.CallFunc.create(); }, "js_callFunc: Invalid number of arguments");
    assertThrows(function () { cc.CallFunc.create(1, 2, 3, 4); }, "js_callFunc: Invalid number of arguments");
    assertEq(cc.CallFunc.create.length, 1);
    node.removeFromParent();
});

testCase("initWithFunction on a constructed CallFunc; a null callback does nothing", function () {
    var node = stagedNode(scene);
    var calls = [];
    var action = new cc.CallFunc();
    action.initWithFunction(function (sender, data) { calls.push([sender, data]); }, null, "d");
    node.runAction(action);
    node.runAction(cc.CallFunc.create(null));
    test.step(2);
    assertEq(calls.length, 1);
    assert(calls[0][0] === node && calls[0][1] === "d");
    assertThrows(function () { action.initWithFunction(); }, "Invalid number of arguments");
    assertThrows(function () { cc.CallFunc.prototype.initWithFunction.call({}, function () {}); },
                 "Invalid Native Object");
    node.removeFromParent();
});

testCase("a callback that throws is reported and the frame goes on", function () {
    var node = stagedNode(scene);
    var after = 0;
    node.runAction(cc.Sequence.create(cc.CallFunc.create(function () { throw new Error("boom in callback"); }),
                                      cc.CallFunc.create(function () { after++; })));
    test.captureLog();
    test.step(3);
    var log = test.takeLog();
    assert(/boom in callback/.test(log), "reported");
    assertEq(after, 1, "the next action still ran");
    node.removeFromParent();
});

testCase("Bezier actions from an array of points", function () {
    var node = stagedNode(scene);
    node.setPosition(10, 10);
    var by = cc.BezierBy.create(0.2, [{x: 0, y: 50}, {x: 50, y: 50}, {x: 50, y: 0}, {x: 999, y: 999}]);
    assert(by instanceof cc.BezierBy);
    node.runAction(by);
    test.step(20);
    assertEq(node.getPosition(), {x: 60, y: 10}, "relative end; a fourth point is ignored");
    node.runAction(cc.BezierTo.create(0.2, [{x: 0, y: 50}, {x: 50, y: 50}, {x: 5, y: 6}]));
    test.step(20);
    assertEq(node.getPosition(), {x: 5, y: 6}, "absolute end");
    var table = [
        [function () { cc.BezierBy.create(1); }, "wrong number of arguments: 1, was expecting 2"],
        [function () { cc.BezierTo.create(1, [{x: 0, y: 0}, {x: 1, y: 1}]); }, "Error processing arguments"],
        [function () { cc.BezierTo.create(1, 5); }, "Error processing arguments"],
    ];
    table.forEach(function (row) { assertThrows(row[0], row[1]); });
    var made = new cc.BezierTo();
    assertEq(made.initWithDuration(1, [{x: 0, y: 0}, {x: 1, y: 1}, {x: 2, y: 2}]), true);
    assertNear(duration(made), 1, 1e-6);
    assertThrows(function () { made.initWithDuration(1); },
                 "js_engine_BezierTo_initWithDuration : wrong number of arguments: 1, was expecting 2");
    assertThrows(function () { made.initWithDuration(1, [{x: 0, y: 0}]); },
                 "js_engine_Bezier_initWithDuration : Error processing arguments");
    assertThrows(function () { cc.BezierBy.prototype.initWithDuration.call(delay(1), 1, []); },
                 "js_engine_Bezier_initWithDuration : Invalid Native Object");
    node.removeFromParent();
});

testCase("cardinal-spline and Catmull-Rom actions", function () {
    var node = stagedNode(scene);
    var points = [{x: 0, y: 0}, {x: 30, y: 10}, {x: 40, y: 40}];
    var to = cc.CardinalSplineTo.create(0.2, points, 0);
    assert(to instanceof cc.CardinalSplineTo);
    node.runAction(to);
    test.step(20);
    assertEq(node.getPosition(), {x: 40, y: 40}, "the last point");
    node.setPosition(1, 1);
    node.runAction(cc.CatmullRomBy.create(0.2, points));
    test.step(20);
    assertEq(node.getPosition(), {x: 41, y: 41}, "relative to the start");
    assert(cc.CatmullRomTo.create(1, points) instanceof cc.CatmullRomTo);
    assert(cc.CardinalSplineBy.create(1, points, 0.5) instanceof cc.CardinalSplineBy);
    assertThrows(function () { cc.CardinalSplineTo.create(1, points); }, "wrong number of arguments: 2, was expecting 3");
    assertThrows(function () { cc.CatmullRomTo.create(1); }, "wrong number of arguments: 1, was expecting 2");
    assertThrows(function () { cc.CatmullRomBy.create(1, "x"); }, "Error processing arguments");
    var spline = cc.CardinalSplineTo.create(5, points, 0);
    assertEq(spline.initWithDuration(1, points, 0.2), true);
    assertEq(spline.initWithDuration(1, [points[0]], 0.2), false, "one point is no path");
    assertThrows(function () { spline.initWithDuration(1, points); },
                 "js_engine_CardinalSplineTo_initWithDuration : wrong number of arguments: 2, was expecting 3");
    assertThrows(function () { spline.initWithDuration(1, 2, 3); },
                 "js_engine_CardinalSplineTo_initWithDuration : Error processing arguments");
    [cc.CatmullRomTo.create(5, points), cc.CatmullRomBy.create(5, points)].forEach(function (c) {
        assertEq(c.initWithDuration(2, points), true);
        assertNear(duration(c), 2, 1e-6);
    });
    assertThrows(function () { cc.CatmullRomTo.create(1, points).initWithDuration(1); },
                 "js_engine_CatmullRom_initWithDuration : wrong number of arguments: 1, was expecting 2");
    node.removeFromParent();
});

testCase("chained and created actions are freed once they are done", function () {
    test.step(2);
    var before = test.liveRefs();
    var node = stagedNode(scene);
    node.runAction(cc.Sequence.create(delay(0.05).easing({tag: 1, param: 2}).repeat(2),
                                      cc.CallFunc.create(function () {}), cc.Spawn.create(delay(0.05))));
    test.step(30);
    node.removeFromParent();
    test.step(2);
    assertEq(test.liveRefs(), before);
});
