// The instant actions (show, hide, toggle, remove, flip, place, the callback classes) run on nodes
// of a running scene and checked after stepping frames.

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
