// The transform actions (rotate, move, skew, jump; the Bezier actions, whose points arrive as a
// script array) with their argument forms, run on nodes of a running scene and checked after
// stepping frames.

var scene = runningScene();

// Runs the action on the node to its end and gives the node back.
function playToEnd(action) {
    var node = stagedNode(scene);
    node.runAction(action);
    test.step(1);
    test.step(1, action.getDuration() + 0.01);
    // The node stays in the scene, which keeps it alive for the caller to read.
    return node;
}

testCase("RotateTo: one angle, two angles and a 3D rotation", function () {
    var node = playToEnd(cc.RotateTo.create(1, 90));
    assertNear(node.getRotationX(), 90, 1e-3, "one angle turns X");
    assertNear(node.getRotationY(), 90, 1e-3, "and Y alike");
    node = playToEnd(cc.RotateTo.create(1, 30, 60));
    assertNear(node.getRotationX(), 30, 1e-3);
    assertNear(node.getRotationY(), 60, 1e-3);
    node = playToEnd(cc.RotateTo.create(1, {x: 10, y: 20, z: 30}));
    var r = node.getRotation3D();
    assertNear(r.x, 10, 1e-3, "3D x");
    assertNear(r.y, 20, 1e-3, "3D y");
    assertNear(r.z, 30, 1e-3, "3D z");
    var made = new cc.RotateTo();
    assertEq(made.initWithDuration(1, 45, 45), true);
    assertEq(made.initWithDuration(1, {x: 0, y: 0, z: 45}), true);
    assertThrows(function () { made.initWithDuration(1, 90); },
                 "js_engine_RotateTo_initWithDuration : wrong number of arguments",
                 "no one-angle form there");
    assertThrows(function () { cc.RotateTo.create(1); },
                 "js_engine_RotateTo_create : wrong number of arguments");
    assertThrows(function () { cc.RotateTo.create(1, "x"); },
                 "js_engine_RotateTo_create : wrong number of arguments");
});

testCase("RotateBy: a number takes the one-angle form, an object the 3D form", function () {
    var node = playToEnd(cc.RotateBy.create(1, 30, 45));
    assertNear(node.getRotationX(), 30, 1e-3);
    assertNear(node.getRotationY(), 45, 1e-3);
    node = playToEnd(cc.RotateBy.create(1, 15));
    assertNear(node.getRotationX(), 15, 1e-3);
    assertNear(node.getRotationY(), 15, 1e-3);
    node = playToEnd(cc.RotateBy.create(1, {x: 0, y: 90, z: 0}));
    assertNear(node.getRotation3D().y, 90, 1e-3);
    var made = new cc.RotateBy();
    assertEq(made.initWithDuration(2, 10), true);
    assertNear(made.getDuration(), 2, 1e-6);
    assertThrows(function () { made.initWithDuration(2, {x: 1}); },
                 "js_engine_RotateBy_initWithDuration : wrong number of arguments");
});

testCase("MoveBy: a point without a numeric z takes the 2D form", function () {
    var node = playToEnd(cc.MoveBy.create(2, {x: 100, y: 0}));
    assertNear(node.getPositionX(), 100, 1e-3);
    assertEq(node.getPosition3D().z, 0);
    node = playToEnd(cc.MoveBy.create(2, {x: 1, y: 2, z: 3}));
    var p = node.getPosition3D();
    assertNear(p.x, 1, 1e-4);
    assertNear(p.y, 2, 1e-4);
    assertNear(p.z, 3, 1e-4, "the 3D form moves z");
    assertThrows(function () { cc.MoveBy.create(2, 100, 0); },
                 "js_engine_MoveBy_create : wrong number of arguments");
    assertThrows(function () { cc.MoveBy.create(2, 5); },
                 "js_engine_MoveBy_create : wrong number of arguments");
});

testCase("MoveTo: a NaN z falls through to the 2D form", function () {
    var node = stagedNode(scene);
    node.setVertexZ(7);
    node.runAction(cc.MoveTo.create(1, {x: 1, y: 2, z: NaN}));
    test.step(1);
    test.step(1, 1.01);
    var p = node.getPosition3D();
    assertNear(p.x, 1, 1e-4);
    assertNear(p.y, 2, 1e-4);
    assertNear(p.z, 0, 1e-4, "the 2D form moves z to 0");
    node.removeFromParent();
    var made = new cc.MoveTo();
    assertEq(made.initWithDuration(1, {x: 5, y: 5}), true);
    assert(made instanceof cc.MoveBy, "cc.MoveTo derives from cc.MoveBy");
});

testCase("a move is half way at half its duration", function () {
    var node = stagedNode(scene);
    node.runAction(cc.MoveTo.create(2, {x: 200, y: -100}));
    test.step(1);
    test.step(4, 0.25);
    assertNear(node.getPositionX(), 100, 1e-3);
    assertNear(node.getPositionY(), -50, 1e-3);
    node.removeFromParent();
});

testCase("SkewTo and SkewBy take exactly three numbers", function () {
    var node = stagedNode(scene);
    node.runAction(makeSequence([cc.SkewTo.create(0.5, 10, 20), cc.SkewBy.create(0.5, 5, -5)]));
    test.step(1);
    test.step(1, 0.5);
    assertNear(node.getSkewX(), 10, 1e-3);
    assertNear(node.getSkewY(), 20, 1e-3);
    test.step(1, 0.51);
    assertNear(node.getSkewX(), 15, 1e-3, "then skewed by 5 more");
    assertNear(node.getSkewY(), 15, 1e-3);
    node.removeFromParent();
    assertThrows(function () { cc.SkewTo.create(1, 10); },
                 "js_engine_SkewTo_create : wrong number of arguments");
    var made = new cc.SkewTo();
    assertThrows(function () { made.initWithDuration(1, 10); },
                 "js_engine_SkewTo_initWithDuration : wrong number of arguments: 2, was expecting 3");
    assertThrows(function () { made.initWithDuration(1, 10, "y"); },
                 "js_engine_SkewTo_initWithDuration : Error processing arguments");
    assertEq(new cc.SkewBy().initWithDuration(1, 2, 3), true);
});

function makeSequence(actions) {
    var sequence = new cc.Sequence();
    sequence.init(actions);
    return sequence;
}

testCase("JumpBy: the jump count truncates; a negative count fails only the initialiser", function () {
    var node = stagedNode(scene);
    node.runAction(cc.JumpBy.create(1, {x: 100, y: 0}, 50, 2.9));
    test.step(1);
    test.step(1, 0.25);
    assertNear(node.getPositionY(), 50, 1e-2, "at a quarter, two jumps are at the top of the first");
    test.step(1, 0.76);
    assertNear(node.getPositionX(), 100, 1e-3);
    assertNear(node.getPositionY(), 0, 1e-3);
    node.removeFromParent();

    var made = new cc.JumpBy();
    assertEq(made.initWithDuration(1, {x: 0, y: 0}, 50, -1), false);
    var odd = cc.JumpBy.create(1, {x: 10, y: 10}, 50, -1);
    assert(odd instanceof cc.JumpBy, "create still makes an action");
    assertEq(new cc.JumpTo().initWithDuration(1, {x: 0, y: 0}, 50, -2), false);
    assertThrows(function () { cc.JumpTo.create(1, {x: 0, y: 0}, 50); },
                 "js_engine_JumpTo_create : wrong number of arguments");
    assertThrows(function () { cc.JumpTo.create(1, {x: 0, y: 0}, 50, NaN); },
                 "js_engine_JumpTo_create : Error processing arguments");
});

testCase("JumpTo lands on its end position", function () {
    var node = stagedNode(scene);
    node.setPositionX(30);
    node.runAction(cc.JumpTo.create(0.5, {x: -20, y: 40}, 10, 3));
    test.step(1);
    test.step(1, 0.51);
    assertNear(node.getPositionX(), -20, 1e-3);
    assertNear(node.getPositionY(), 40, 1e-3);
    node.removeFromParent();
});

testCase("the Bezier classes have constructors only; durations of 0 become 2^-23", function () {
    var by = new cc.BezierBy();
    var to = new cc.BezierTo();
    assert(by instanceof cc.ActionInterval);
    assert(to instanceof cc.BezierBy);
    assertEq(Object.getPrototypeOf(cc.BezierTo.prototype), cc.BezierBy.prototype);
    assertEq(typeof cc.BezierBy.prototype.ctor, "function");
    assertNear(cc.SkewTo.create(0, 1, 1).getDuration(), 1.1920929e-7, 1e-12);
    assertNear(cc.RotateTo.create(0, 1).getDuration(), 1.1920929e-7, 1e-12);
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
