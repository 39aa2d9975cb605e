// The action protocol through scripts: a bare cc.Action, the duration of cc.FiniteTimeAction,
// cc.Speed playing an inner action at another pace and cc.Follow keeping a node in view, run on
// nodes of a running scene and checked after stepping frames.

var scene = runningScene();

testCase("a bare action has the protocol's defaults", function () {
    var action = new cc.Action();
    assertEq(action.getTag(), -1, "tag");
    assertEq(action.getFlags(), 0, "flags");
    assertEq(action.isDone(), true, "done");
    assertEq(action.clone(), null, "clone");
    assertEq(action.reverse(), null, "reverse");
    assertEq(action.getTarget(), null, "target");
    assertEq(action.getOriginalTarget(), null, "original target");
    assert(action instanceof cc.Action);
});

testCase("startWithTarget sets target and original target; stop clears the target only", function () {
    var action = new cc.Action();
    var node = new cc.Node();
    action.startWithTarget(node);
    assert(action.getTarget() === node, "the node's own script object is the target");
    assert(action.getOriginalTarget() === node, "and the original target");
    action.stop();
    assertEq(action.getTarget(), null, "target after stop");
    assert(action.getOriginalTarget() === node, "the original target stays");
    action.setTarget(node);
    assert(action.getTarget() === node, "setTarget");
    action.setOriginalTarget(null);
    assertEq(action.getOriginalTarget(), null, "null clears the original target");
});

testCase("tags truncate toward zero and flags take the unsigned conversion", function () {
    var action = new cc.Action();
    [[7.9, 7], [-7.9, -7], ["12", 12], [null, 0]].forEach(function (c) {
        action.setTag(c[0]);
        assertEq(action.getTag(), c[1], "setTag(" + c[0] + ")");
    });
    action.setFlags(5.5);
    assertEq(action.getFlags(), 5, "setFlags(5.5)");
    action.setFlags(-1);
    assertEq(action.getFlags(), 0, "a negative flag word is 0");
    action.setFlags(4294967295);
    assertEq(action.getFlags(), 4294967295, "all 32 bits");
    assertThrows(function () { action.setTag(undefined); },
                 "js_engine_Action_setTag : Error processing arguments");
    assertThrows(function () { action.setTag(); },
                 "js_engine_Action_setTag : wrong number of arguments: 0, was expecting 1");
});

testCase("step and update drive an action by hand, without the action manager", function () {
    var node = new cc.Node();
    var move = cc.MoveBy.create(2, {x: 100, y: 40});
    move.startWithTarget(node);
    move.update(0.25);
    assertNear(node.getPositionX(), 25, 1e-3, "x at a quarter");
    assertNear(node.getPositionY(), 10, 1e-3, "y at a quarter");
    move.step(0);
    move.step(1);
    assertNear(node.getPositionX(), 50, 1e-3, "half of the duration stepped");
    assertEq(move.isDone(), false);
    move.step(1);
    assertEq(move.isDone(), true);
    assertNear(node.getPositionX(), 100, 1e-3);
});

testCase("clone and reverse come back as objects of the action's own class", function () {
    var move = cc.MoveBy.create(1, {x: 30, y: 0});
    var copy = move.clone();
    assert(copy instanceof cc.MoveBy, "clone of a cc.MoveBy");
    assert(copy !== move, "a new object");
    assertEq(copy.getDuration(), 1);
    var back = move.reverse();
    assert(back instanceof cc.MoveBy, "reverse of a cc.MoveBy");
    var node = stagedNode(scene);
    node.setPositionX(100);
    play(node, back, 1);
    assertNear(node.getPositionX(), 70, 1e-3, "the reverse moves the other way");
    node.removeFromParent();
});

testCase("the duration of a finite action can be read and changed", function () {
    var delay = cc.DelayTime.create(2);
    assertNear(delay.getDuration(), 2, 1e-6);
    delay.setDuration(0.5);
    assertNear(delay.getDuration(), 0.5, 1e-6);
    assertThrows(function () { delay.setDuration(NaN); },
                 "js_engine_FiniteTimeAction_setDuration : Error processing arguments");
    assertThrows(function () { new cc.FiniteTimeAction(); }, "", "the class cannot be constructed");
});

testCase("cc.Speed plays its inner action faster and reports what it holds", function () {
    var node = stagedNode(scene);
    var move = cc.MoveBy.create(1, {x: 100, y: 0});
    var speed = cc.Speed.create(move, 2);
    test.hold(speed);
    assert(speed instanceof cc.Speed);
    assertEq(speed._getSpeed(), 2);
    assert(speed.getInnerAction() === move, "the inner action's own script object");
    assertEq(cc.Speed.prototype.getSpeed, undefined, "no getSpeed under that name");
    assertEq(cc.Speed.prototype.setSpeed, undefined, "no setSpeed under that name");
    play(node, speed, 0.25);
    assertNear(node.getPositionX(), 50, 1e-3, "a quarter second at double speed");
    speed._setSpeed(0.5);
    assertNear(speed._getSpeed(), 0.5, 1e-6);
    advance(0.5);
    assertNear(node.getPositionX(), 75, 1e-3, "half a second at half speed");
    advance(1);
    assertEq(speed.isDone(), true);
    assertEq(node.getNumberOfRunningActions(), 0, "the finished speed action is dropped");
    assertNear(node.getPositionX(), 100, 1e-3);
    node.removeFromParent();
    test.releaseHeld();
});

testCase("cc.Speed: inner action changes and refusals", function () {
    var speed = new cc.Speed();
    assertEq(speed.getInnerAction(), null, "a new speed action holds nothing");
    assertEq(speed._getSpeed(), 0);
    var move = cc.MoveBy.create(1, {x: 1, y: 0});
    assertEq(speed.initWithAction(move, 3), true);
    assert(speed.getInnerAction() === move);
    // Any factor reads back as set: a large one is not held to a ceiling.
    [5000, 1e30, Infinity].forEach(function (factor) {
        speed._setSpeed(factor);
        assertEq(speed._getSpeed(), Math.fround(factor), "the factor " + factor);
        assertEq(cc.Speed.create(move.clone(), factor)._getSpeed(), Math.fround(factor), "made with " + factor);
    });
    speed.setInnerAction(null);
    assertEq(speed.getInnerAction(), null, "setInnerAction(null) clears it");
    assertEq(speed.initWithAction(null, 1), false, "no inner action to play");
    assertEq(cc.Speed.create(null, 2), null, "nothing made around no action");
    assertThrows(function () { cc.Speed.create({}, 2); }, "Invalid Native Object");
    assertThrows(function () { cc.Speed.create(5, 2); },
                 "js_engine_Speed_create : Error processing arguments");
    assertThrows(function () { cc.Speed.create(move); },
                 "js_engine_Speed_create : wrong number of arguments");
    assertThrows(function () { speed.initWithAction(new cc.Node(), 1); }, "Invalid Native Object",
                 "a node is no interval action");
});

testCase("cc.Follow: the boundary is set by a rectangle that is not zero", function () {
    var hero = stagedNode(scene);
    var follow = cc.Follow.create(hero);
    assert(follow instanceof cc.Follow);
    assertEq(follow.isBoundarySet(), false, "no rectangle");
    var bounded = cc.Follow.create(hero, {x: 0, y: 0, width: 400, height: 300});
    assertEq(bounded.isBoundarySet(), true, "a world rectangle");
    bounded.setBoundarySet(false);
    assertEq(bounded.isBoundarySet(), false);
    var made = new cc.Follow();
    assertEq(made.initWithTarget(hero, {x: 0, y: 0, width: 0, height: 0}), true);
    assertEq(made.isBoundarySet(), false, "the zero rectangle is no boundary");
    assertEq(cc.Follow.create(null), null, "nothing to follow");
    assertEq(made.initWithTarget(null), false);
    assertThrows(function () { cc.Follow.create(); }, "js_engine_Follow_create : wrong number of arguments");
    assertThrows(function () { made.initWithTarget(hero, {}, 1); },
                 "js_engine_Follow_initWithTarget : wrong number of arguments: 3, was expecting 1");
    assertThrows(function () { cc.Follow.create(hero, 5); },
                 "js_engine_Follow_create : Error processing arguments");
    hero.removeFromParent();
});

testCase("cc.Follow keeps the followed node at the same place on screen", function () {
    var world = stagedNode(scene);
    var hero = new cc.Node();
    world.addChild(hero);
    hero.setPositionX(10);
    play(world, cc.Follow.create(hero), 0.1);
    var start = world.getPositionX();
    hero.setPositionX(60);
    advance(0.1);
    assertNear(world.getPositionX(), start - 50, 1e-3, "the world moves against the hero");
    world.removeFromParent();
});

testCase("a script subclass made through ctor receives the progress in its own update", function () {
    var node = stagedNode(scene);
    var seen = [];
    var move = Object.create(cc.MoveBy.prototype);
    cc.MoveBy.prototype.ctor.call(move);
    move.update = function (t) {
        seen.push(t);
        cc.MoveBy.prototype.update.call(this, t);
    };
    assertEq(move.initWithDuration(1, {x: 100, y: 0}), true);
    play(node, move, 0.5);
    assertNear(seen[seen.length - 1], 0.5, 1e-6, "the last progress handed to the script");
    assertNear(node.getPositionX(), 50, 1e-3, "the engine's update still ran through the native");
    node.removeFromParent();
});
