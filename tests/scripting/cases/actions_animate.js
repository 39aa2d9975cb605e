// The actions that carry an object or a callback: cc.Animate on a sprite, cc.TargetedAction on a
// forced target and cc.ActionFloat calling a script function, run in a scene and checked after
// stepping frames.

// Sprites and grids need a GL context: the headless view gives one.
test.openGLView();
var scene = runningScene();

testCase("Animate shows the frames of its animation on a sprite", function () {
    var sprite = uninitialisedSprite();
    scene.addChild(sprite);
    var first = blankFrame(0);
    var second = blankFrame(8);
    var animation = cc.Animation.createWithSpriteFrames([first, second], 0.5);
    var animate = cc.Animate.create(animation);
    test.hold(animate);
    assert(animate instanceof cc.Animate);
    assert(animate.getAnimation() === animation);
    assertNear(animate.getDuration(), 1, 1e-6);
    sprite.runAction(animate);
    test.step(1);
    assertEq(animate.getCurrentFrameIndex(), 0);
    assert(sprite.isFrameDisplayed(first), "the first frame at the start");
    test.step(1, 0.6);
    assertEq(animate.getCurrentFrameIndex(), 1);
    assert(sprite.isFrameDisplayed(second), "the second after its start time");
    sprite.removeFromParent();
    test.releaseHeld();
});

testCase("Animate: the held animation and refusals", function () {
    var animate = new cc.Animate();
    assertEq(animate.getAnimation(), null);
    assertEq(animate.getCurrentFrameIndex(), 0);
    var animation = cc.Animation.createWithSpriteFrames([blankFrame(0)], 0.1);
    animate.setAnimation(animation);
    assert(animate.getAnimation() === animation);
    animate.setAnimation(null);
    assertEq(animate.getAnimation(), null);
    assertEq(animate.initWithAnimation(animation), true);
    assertEq(animate.initWithAnimation(null), false);
    assertEq(cc.Animate.create(null), null);
    assertThrows(function () { animate.getAnimation(1); },
                 "js_engine_Animate_getAnimation : wrong number of arguments");
    assertThrows(function () { cc.Animate.create(); },
                 "js_engine_Animate_create : wrong number of arguments");
    assertThrows(function () { animate.setAnimation(blankFrame(0)); }, "Invalid Native Object");
});

testCase("TargetedAction runs its action on the forced target", function () {
    var runner = stagedNode(scene);
    var target = stagedNode(scene);
    var targeted = cc.TargetedAction.create(target, cc.MoveBy.create(0.5, {x: 40, y: 0}));
    assert(targeted.getForcedTarget() === target);
    runner.runAction(targeted);
    test.step(1);
    test.step(1, 0.51);
    assertNear(target.getPositionX(), 40, 1e-3, "the forced target moved");
    assertEq(runner.getPositionX(), 0, "the runner did not");
    var sprite = new cc.Sprite();
    var other = new cc.TargetedAction();
    assertEq(other.getForcedTarget(), null);
    other.setForcedTarget(sprite);
    assert(other.getForcedTarget() instanceof cc.Sprite, "comes back as a sprite");
    other.setForcedTarget(null);
    assertEq(other.getForcedTarget(), null);
    assertEq(other.initWithTarget(null, cc.DelayTime.create(1)), true, "no forced target is allowed");
    assertEq(other.initWithTarget(target, null), false, "no action is not");
    assertEq(cc.TargetedAction.create(null, cc.DelayTime.create(1)).getForcedTarget(), null);
    assertEq(cc.TargetedAction.create(target, null), null);
    assertThrows(function () { other.initWithTarget(5, {}); }, "Invalid Native Object");
    assertThrows(function () { other.initWithTarget(5, cc.DelayTime.create(1)); },
                 "js_engine_TargetedAction_initWithTarget : Error processing arguments");
    assertThrows(function () { other.getForcedTarget(1); },
                 "js_engine_TargetedAction_getForcedTarget : wrong number of arguments");
    runner.removeFromParent();
    target.removeFromParent();
});

testCase("ActionFloat hands rising values to the script function, this being the class", function () {
    var node = stagedNode(scene);
    var values = [];
    var self = null;
    var action = cc.ActionFloat.create(1, 0, 100, function (v) {
        values.push(v);
        self = this;
    });
    node.runAction(action);
    test.step(1);
    test.step(4, 0.25);
    assertEq(values[0], 0, "the first update");
    assertNear(values[2], 50, 1e-3);
    assertNear(values[values.length - 1], 100, 1e-3, "the last");
    for (var i = 1; i < values.length; i++)
        assert(values[i] >= values[i - 1], "rising");
    assert(self === cc.ActionFloat, "the this of the create call");
    node.removeFromParent();
});

testCase("ActionFloat: initWithDuration calls back with the action as this", function () {
    var node = stagedNode(scene);
    var action = new cc.ActionFloat();
    var self = null;
    var last;
    assertEq(action.initWithDuration(0.5, 10, -10, function (v) { self = this; last = v; }), true);
    node.runAction(action);
    test.step(1);
    assert(self === action, "the action's own script object");
    test.step(1, 0.25);
    assertNear(last, 0, 1e-3, "half way from 10 to -10");
    node.removeFromParent();
});

testCase("ActionFloat: a missing callback is no error; a throwing one does not stop the action", function () {
    var node = stagedNode(scene);
    var quiet = cc.ActionFloat.create(0.1, 0, 1, null);
    assert(quiet instanceof cc.ActionFloat);
    assert(cc.ActionFloat.create(0.1, 0, 1, 5) instanceof cc.ActionFloat);
    var calls = 0;
    test.captureLog();
    node.runAction(cc.ActionFloat.create(0.2, 0, 1, function () {
        calls++;
        throw new Error("float callback failed");
    }));
    test.step(1);
    test.step(3, 0.1);
    var log = test.takeLog();
    assert(calls >= 3, "called on every update, " + calls);
    assert(log.indexOf("float callback failed") >= 0, "reported");
    assertEq(node.getNumberOfRunningActions(), 0, "the action finished");
    assertThrows(function () { cc.ActionFloat.create(1, "a", 100, function () {}); },
                 "js_engine_ActionFloat_create : Error processing arguments");
    assertThrows(function () { cc.ActionFloat.create(1, 0, 100); },
                 "js_engine_ActionFloat_create : wrong number of arguments");
    assertThrows(function () { new cc.ActionFloat().initWithDuration(1, 0, 1); },
                 "js_engine_ActionFloat_initWithDuration : wrong number of arguments: 3, was expecting 4");
    node.removeFromParent();
});
