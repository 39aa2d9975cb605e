// The instant actions (show, hide, toggle, remove, flip, place, the callback classes) run on nodes
// of a running scene and checked after stepping frames; the callback action's target and data, and
// a callback that throws.

// Sprites and grids need a GL context: the headless view gives one.
test.openGLView();
var scene = runningScene();

function runNow(node, action) {
    node.runAction(action);
    test.step(2);
}

testCase("Show, Hide and ToggleVisibility set the visibility of their target", function () {
    var node = stagedNode(scene);
    runNow(node, cc.Hide.create());
    assertEq(node.isVisible(), false, "hidden");
    runNow(node, cc.Show.create());
    assertEq(node.isVisible(), true, "shown");
    runNow(node, cc.ToggleVisibility.create());
    assertEq(node.isVisible(), false, "toggled off");
    runNow(node, new cc.ToggleVisibility());
    assertEq(node.isVisible(), true, "a constructed toggle works too");
    assertEq(node.getNumberOfRunningActions(), 0, "instant actions are done at once");
    assertThrows(function () { cc.Show.create(true); }, "js_engine_Show_create : wrong number of arguments");
    assertThrows(function () { cc.Hide.create(1); }, "js_engine_Hide_create : wrong number of arguments");
    assert(cc.Show.create() instanceof cc.ActionInstant);
    node.removeFromParent();
});

testCase("RemoveSelf removes its target, with clean-up unless told otherwise", function () {
    var cleaned = stagedNode(scene);
    test.hold(cleaned);
    cleaned.runAction(cc.RepeatForever.create(cc.MoveBy.create(1, {x: 1, y: 0})));
    runNow(cleaned, cc.RemoveSelf.create());
    assertEq(cleaned.getParent(), null, "removed");
    assertEq(cleaned.getNumberOfRunningActions(), 0, "and cleaned up: its actions are gone");

    var kept = stagedNode(scene);
    test.hold(kept);
    kept.runAction(cc.RepeatForever.create(cc.MoveBy.create(1, {x: 1, y: 0})));
    runNow(kept, cc.RemoveSelf.create(false));
    assertEq(kept.getParent(), null, "removed");
    assertEq(kept.getNumberOfRunningActions(), 1, "without clean-up the other action stays");
    kept.stopAllActions();

    var made = new cc.RemoveSelf();
    assertEq(made.init(0), true);
    assertThrows(function () { cc.RemoveSelf.create(true, 1); },
                 "js_engine_RemoveSelf_create : wrong number of arguments");
    assertThrows(function () { made.init(); },
                 "js_engine_RemoveSelf_init : wrong number of arguments: 0, was expecting 1");
    test.releaseHeld();
});

testCase("FlipX and FlipY set the flips of a sprite by the truth of their argument", function () {
    var sprite = new cc.Sprite();
    scene.addChild(sprite);
    runNow(sprite, cc.FlipX.create("no"));
    assertEq(sprite.isFlippedX(), true, "a non-empty string is true");
    runNow(sprite, cc.FlipX.create(undefined));
    assertEq(sprite.isFlippedX(), false, "undefined is false");
    runNow(sprite, cc.FlipY.create(1));
    assertEq(sprite.isFlippedY(), true);
    var flipY = new cc.FlipY();
    assertThrows(function () { flipY.initWithFlipY(); },
                 "js_engine_FlipY_initWithFlipY : wrong number of arguments: 0, was expecting 1");
    assertEq(flipY.initWithFlipY(0), true);
    runNow(sprite, flipY);
    assertEq(sprite.isFlippedY(), false, "initWithFlipY(0) sets the flag false");
    var flipX = new cc.FlipX();
    assertEq(flipX.initWithFlipX({}), true);
    runNow(sprite, flipX);
    assertEq(sprite.isFlippedX(), true, "an object is true");
    assertThrows(function () { cc.FlipX.create(); }, "js_engine_FlipX_create : wrong number of arguments");
    sprite.removeFromParent();
});

testCase("Place puts its target at a position", function () {
    var node = stagedNode(scene);
    runNow(node, cc.Place.create({x: 10, y: 20}));
    assertEq(node.getPosition(), {x: 10, y: 20});
    var place = new cc.Place();
    assertThrows(function () { place.initWithPosition({x: 1}); },
                 "js_engine_Place_initWithPosition : Error processing arguments");
    assertEq(place.initWithPosition({x: -3, y: 4}), true);
    runNow(node, place);
    assertEq(node.getPosition(), {x: -3, y: 4});
    assertThrows(function () { cc.Place.create(5); }, "js_engine_Place_create : Error processing arguments");
    node.removeFromParent();
});

testCase("the callback classes: names, prototypes and execute", function () {
    assertEq(cc._CallFunc.prototype._className, "CallFunc");
    assertEq(cc.CallFunc.prototype._className, "CallFuncN");
    assertEq(Object.getPrototypeOf(cc.CallFunc.prototype), cc._CallFunc.prototype);
    assertEq(cc.CallFunc.prototype.execute, cc._CallFunc.prototype.execute, "execute is inherited");
    assertEq(cc._CallFunc.create, undefined, "no create for the plain callback class");
    var plain = new cc._CallFunc();
    var withNode = new cc.CallFunc();
    assertEq(plain.execute(), undefined, "no callback: nothing happens");
    assertEq(withNode.execute(), undefined);
    assertThrows(function () { withNode.execute(1); },
                 "js_engine_CallFunc_execute : wrong number of arguments: 1, was expecting 0");
    var copy = withNode.clone();
    assert(copy === null || copy instanceof cc.CallFunc, "a copy of a CallFuncN is a cc.CallFunc");
});

testCase("cc.CallFunc from the hand-written create calls back with its target", function () {
    if (typeof cc.CallFunc.create !== "function")
        return;
    var node = stagedNode(scene);
    var got = [];
    var action = cc.CallFunc.create(function (target) { got.push(target); });
    runNow(node, action);
    assertEq(got.length, 1);
    assert(got[0] === node, "the target node");
    node.removeFromParent();
});

testCase("the base cannot be constructed", function () {
    assertThrows(function () { new cc.ActionInstant(); }, "");
    assertEq(Object.getPrototypeOf(cc.ActionInstant.prototype), cc.FiniteTimeAction.prototype);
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
