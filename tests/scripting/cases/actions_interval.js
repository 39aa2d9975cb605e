// Interval actions and the composites that run other actions (sequence, spawn, repeat, repeat
// forever), run on nodes of a running scene and checked after stepping frames; the composites'
// creators from argument lists or one array, and the chaining forms (repeat, repeatForever, _speed,
// easing) that rebind the script object to the action wrapping it.

var scene = runningScene();

function moveX(seconds, dx) {
    return cc.MoveBy.create(seconds, {x: dx, y: 0});
}

function moveY(seconds, dy) {
    return cc.MoveBy.create(seconds, {x: 0, y: dy});
}

testCase("cc.ActionInterval: duration, elapsed time and the amplitude rate it has not", function () {
    var delay = new cc.DelayTime();
    assertEq(delay.initWithDuration(2), true);
    assertNear(delay.getDuration(), 2, 1e-6);
    assertEq(delay.getElapsed(), 0, "not stepped yet");
    assertEq(delay.initWithDuration(0), true);
    assertNear(delay.getDuration(), 1.1920929e-7, 1e-12, "a zero duration is stored as 2^-23");
    assertEq(delay.getAmplitudeRate(), 0, "an interval action has no amplitude");
    delay.setAmplitudeRate(5);
    assertEq(delay.getAmplitudeRate(), 0, "and setting one changes nothing");
    assertThrows(function () { delay.setAmplitudeRate(NaN); },
                 "js_engine_ActionInterval_setAmplitudeRate : Error processing arguments");
    assertThrows(function () { delay.initWithDuration("x"); },
                 "js_engine_ActionInterval_initWithDuration : Error processing arguments");
    assertThrows(function () { new cc.ActionInterval(); }, "", "the base cannot be constructed");
    assertEq(Object.prototype.hasOwnProperty.call(cc.ActionInterval.prototype, "ctor"), false);
});

testCase("the elapsed time follows the frames", function () {
    var node = stagedNode(scene);
    var delay = cc.DelayTime.create(10);
    play(node, delay, 0.5, 5);
    assertNear(delay.getElapsed(), 0.5, 1e-4);
    node.removeFromParent();
});

testCase("Sequence.init skips what is not a bound action and runs the rest in order", function () {
    var node = stagedNode(scene);
    var sequence = new cc.Sequence();
    assertEq(sequence.init([moveX(0.5, 10), 5, null, "x", {}, moveY(0.5, 20)]), true);
    assertNear(sequence.getDuration(), 1, 1e-6, "the two moves only");
    play(node, sequence, 0.5);
    assertNear(node.getPositionX(), 10, 1e-3, "the first half has run");
    assertNear(node.getPositionY(), 0, 1e-3, "the second not yet");
    advance(0.5);
    assertNear(node.getPositionY(), 20, 1e-3, "then the second");
    node.removeFromParent();
});

testCase("Sequence.init folds three actions; one action alone is padded", function () {
    var node = stagedNode(scene);
    var three = new cc.Sequence();
    three.init([moveX(0.25, 1), moveX(0.25, 2), moveX(0.5, 4)]);
    assertNear(three.getDuration(), 1, 1e-6);
    play(node, three, 1, 4);
    assertNear(node.getPositionX(), 7, 1e-3);
    var one = new cc.Sequence();
    assertEq(one.init([moveY(0.5, 3)]), true);
    assertNear(one.getDuration(), 0.5, 1e-6, "a lone action keeps its duration");
    var none = new cc.Sequence();
    assertEq(none.init([]), true, "an empty list is accepted");
    node.removeFromParent();
});

testCase("Sequence and Spawn: argument and count failures", function () {
    var sequence = new cc.Sequence();
    assertThrows(function () { sequence.init({}); }, "js_engine_Sequence_init : Error processing arguments");
    assertThrows(function () { sequence.init(5); }, "js_engine_Sequence_init : Error processing arguments");
    assertThrows(function () { sequence.init(null); },
                 "js_engine_Sequence_init : Error processing arguments");
    var spawn = new cc.Spawn();
    var a = moveX(1, 1);
    assertThrows(function () { spawn.init(a, a); },
                 "js_engine_Spawn_init : wrong number of arguments: 2, was expecting 1");
    assertThrows(function () { spawn.initWithTwoActions(a, 3); },
                 "js_engine_Spawn_initWithTwoActions : Error processing arguments");
    assertThrows(function () { spawn.initWithTwoActions(a, {}); }, "Invalid Native Object");
    assertEq(spawn.initWithTwoActions(a, null), false, "the engine refuses a missing half");
    assertEq(sequence.initWithTwoActions(null, a), false);
});

testCase("Sequence.initWithTwoActions adds the durations, Spawn takes the longer", function () {
    var node = stagedNode(scene);
    var sequence = new cc.Sequence();
    assertEq(sequence.initWithTwoActions(moveX(0.5, 10), moveY(0.25, 10)), true);
    assertNear(sequence.getDuration(), 0.75, 1e-6);
    var spawn = new cc.Spawn();
    assertEq(spawn.initWithTwoActions(moveX(0.5, 10), moveY(1, 30)), true);
    assertNear(spawn.getDuration(), 1, 1e-6);
    play(node, spawn, 0.5);
    assertNear(node.getPositionX(), 10, 1e-3, "the short half is done");
    assertNear(node.getPositionY(), 15, 1e-3, "the long half is half way");
    advance(0.5);
    assertNear(node.getPositionY(), 30, 1e-3);
    node.removeFromParent();
});

testCase("Spawn.init runs its actions side by side", function () {
    var node = stagedNode(scene);
    var spawn = new cc.Spawn();
    assertEq(spawn.init([moveX(0.5, 10), undefined, moveY(1, 20), moveX(1, 5)]), true);
    assertNear(spawn.getDuration(), 1, 1e-6);
    play(node, spawn, 1, 4);
    assertNear(node.getPositionX(), 15, 1e-3);
    assertNear(node.getPositionY(), 20, 1e-3);
    node.removeFromParent();
});

testCase("Repeat: the count truncates and saturates", function () {
    var node = stagedNode(scene);
    var repeat = cc.Repeat.create(moveX(0.25, 10), 2.7);
    assert(repeat instanceof cc.Repeat);
    assertNear(repeat.getDuration(), 0.5, 1e-6, "two repetitions");
    play(node, repeat, 1, 8);
    assertNear(node.getPositionX(), 20, 1e-3, "moved twice, not three times");
    assertNear(cc.Repeat.create(moveX(1, 1), 4294967296 * 2).getDuration(), 4294967295, 1e3, "saturated");
    var never = cc.Repeat.create(moveX(1, 1), -3);
    assertNear(never.getDuration(), 1.1920929e-7, 1e-12, "a negative count is 0");
    assertThrows(function () { cc.Repeat.create(moveX(1, 1)); },
                 "js_engine_Repeat_create : wrong number of arguments");
    assertThrows(function () { cc.Repeat.create(moveX(1, 1), NaN); },
                 "js_engine_Repeat_create : Error processing arguments");
    assertThrows(function () { cc.Repeat.create(7, 2); },
                 "js_engine_Repeat_create : Error processing arguments");
    assertEq(cc.Repeat.create(null, 2), null, "nothing to repeat");
    node.removeFromParent();
});

testCase("Repeat and RepeatForever: the inner action can be read and replaced", function () {
    [cc.Repeat, cc.RepeatForever].forEach(function (Class) {
        var outer = new Class();
        assertEq(outer.getInnerAction(), null, "new and not initialised");
        var inner = moveX(1, 1);
        outer.setInnerAction(inner);
        assert(outer.getInnerAction() === inner, "the same script object comes back");
        outer.setInnerAction(outer.getInnerAction());
        assert(outer.getInnerAction() === inner, "setting the held action changes nothing");
        outer.setInnerAction(null);
        assertEq(outer.getInnerAction(), null, "null clears it");
    });
    var repeat = new cc.Repeat();
    assertEq(repeat.initWithAction(moveX(0.5, 1), 3), true);
    assertNear(repeat.getDuration(), 1.5, 1e-6);
    assertEq(repeat.initWithAction(null, 3), false);
    var forever = new cc.RepeatForever();
    assertEq(forever.initWithAction(moveX(0.5, 1)), true);
    assertEq(forever.initWithAction(null), false);
    assertThrows(function () { forever.initWithAction(cc.Show.create()); }, "Invalid Native Object",
                 "an instant action is no interval action");
});

testCase("RepeatForever keeps its inner action going and is never done", function () {
    var node = stagedNode(scene);
    var inner = moveX(0.25, 10);
    var forever = cc.RepeatForever.create(inner);
    assert(forever.getInnerAction() === inner);
    play(node, forever, 1, 8);
    assertNear(node.getPositionX(), 40, 1e-3, "four cycles");
    assertEq(forever.isDone(), false);
    assertEq(node.getNumberOfRunningActions(), 1);
    node.stopAllActions();
    assertThrows(function () { cc.RepeatForever.create(); },
                 "js_engine_RepeatForever_create : wrong number of arguments");
    assertEq(cc.RepeatForever.create(null), null);
    node.removeFromParent();
});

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

testCase("actions nest at most 1024 levels: a deeper one is refused, the deepest runs", function () {
    // Each maker wraps the chain in one level more, as a script nesting them 100000 deep would.
    var makers = [
        ["cc.Sequence.create", function (a) { return cc.Sequence.create(a, delay(0.5)); }, "wrong number of arguments"],
        ["cc.Spawn.create", function (a) { return cc.Spawn.create(a, delay(duration(a))); }, "wrong number of arguments"],
        ["cc.Repeat.create", function (a) { return cc.Repeat.create(a, 1); }, null],
        ["cc.TargetedAction.create", function (a) { return cc.TargetedAction.create(scene, a); }, null],
        ["repeat", function (a) { return a.repeat(1); }, "wrong number of arguments"],
        ["repeatForever", function (a) { return a.repeatForever(); }, "wrong number of arguments"],
        ["easing", function (a) { return a.easing({tag: 6}); },
         "js_engine_ActionInterval_easing : Invalid action: At least one action was expecting parameter"],
    ];
    makers.forEach(function (maker) {
        var chain = delay(1);
        var levels = 1;
        var refusal;
        for (; levels < 100000; levels++) {
            var next;
            try {
                next = maker[1](chain);
            } catch (e) {
                refusal = e.message;
                break;
            }
            if (!next) {
                refusal = null;
                break;
            }
            chain = next;
        }
        assertEq([levels, refusal], [1024, maker[2]], maker[0]);
        // The chaining forms leave the object as it was: still 1024 levels, run for a few frames.
        var node = stagedNode(scene);
        node.runAction(chain);
        test.step(3);
        assert(chain.clone() !== null, maker[0] + ": cloned");
        chain.reverse();
        node.removeFromParent();
    });
});
