// Parallax nodes from scripts: a parallax node placing its children by their ratios and the natives
// whose values have no script form.

test.openGLView();

var scene = runningScene(cc.Scene.create());

testCase("a parallax node moves its children by their ratios", function () {
    var parallax = cc.ParallaxNode.create();
    assertEq(parallax._className, "ParallaxNode");
    var far = new cc.Node(), near = new cc.Node();
    parallax.addChild(far, 1, {x: 0.5, y: 0}, {x: 10, y: 20});
    parallax.addChild(near, 2, {x: 2, y: 1}, {x: 0, y: 0});
    assertEq(parallax.getChildrenCount(), 2);
    scene.addChild(parallax);
    parallax.setPosition(100, 50);
    test.step(1);
    assertEq(far.getPosition(), {x: 10 + 100 * 0.5 - 100, y: 20 - 50});
    assertEq(near.getPosition(), {x: 100, y: 0});
    [[far], [far, 1], [far, 1, {x: 0, y: 0}]].forEach(function (args) {
        assertThrows(function () { parallax.addChild.apply(parallax, args); },
                     "js_engine_ParallaxNode_addChild : wrong number of arguments: " + args.length + ", was expecting 4");
    });
    assertThrows(function () { parallax.addChild(5, 1, {x: 0, y: 0}, {x: 0, y: 0}); },
                 "js_engine_ParallaxNode_addChild : Error processing arguments");
    parallax.addChild(null, 1, {x: 0, y: 0}, {x: 0, y: 0});
    assertEq(parallax.getChildrenCount(), 2, "a null child is not added");
    assertEq(parallax.getParallaxArray(), null);
    assertThrows(function () { parallax.getParallaxArray(1); },
                 "js_engine_ParallaxNode_getParallaxArray : wrong number of arguments");
    assertThrows(function () { parallax.setParallaxArray([]); },
                 "js_engine_ParallaxNode_setParallaxArray : Error processing arguments");
    parallax.removeAllChildrenWithCleanup(true);
    assertEq(parallax.getChildrenCount(), 0);
    parallax.setPosition(0, 0);
    test.step(1);
    parallax.removeFromParent();
});

// Objects made since the last frame go back to the engine in a frame of their own.
test.step(1);
