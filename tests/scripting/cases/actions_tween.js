// The tween action, which animates a named property of a tween delegate: creation, keys,
// re-initialisation and failures, run and checked after stepping frames.

var scene = runningScene();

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
