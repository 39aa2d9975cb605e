// Scale, blink, fade, tint, delay and reverse actions with their argument forms and narrowing,
// run on nodes of a running scene and checked after stepping frames.

var scene = runningScene();

// Runs the action on a new node to its end and gives the node back.
function playToEnd(action, prepare) {
    var node = stagedNode(scene);
    if (prepare)
        prepare(node);
    node.runAction(action);
    test.step(1);
    test.step(1, action.getDuration() + 0.01);
    // The node stays in the scene, which keeps it alive for the caller to read.
    return node;
}

function scales(node) {
    return [node.getScaleX(), node.getScaleY(), node.getScaleZ()];
}

testCase("ScaleTo: the count picks the form", function () {
    // Each action is made just before it runs: an action not yet run lives only until the frame ends.
    [
        [[1, 2], [2, 2, 2]],
        [[1, 2, 3], [2, 3, 1]],
        [[1, 2, 3, 4], [2, 3, 4]],
    ].forEach(function (c) {
        var action = cc.ScaleTo.create.apply(cc.ScaleTo, c[0]);
        assert(action instanceof cc.ScaleTo, "create(" + c[0] + ")");
        assertEq(scales(playToEnd(action)), c[1], "create(" + c[0] + ")");
    });
    ["create", "initWithDuration"].forEach(function (name) {
        var fn = name === "create" ? cc.ScaleTo.create : cc.ScaleTo.prototype.initWithDuration;
        var self = name === "create" ? cc.ScaleTo : new cc.ScaleTo();
        var text = "js_engine_ScaleTo_" + name + " : wrong number of arguments";
        assertThrows(function () { fn.call(self, 1); }, text, name + " with one argument");
        assertThrows(function () { fn.call(self, 1, 2, 3, 4, 5); }, text, name + " with five");
        assertThrows(function () { fn.call(self, 1, "x"); }, text, name + " with a NaN scale");
    });
});

testCase("ScaleBy multiplies, and answers initWithDuration through cc.ScaleTo", function () {
    var node = playToEnd(cc.ScaleBy.create(1, 2, 3), function (n) { n.setScaleX(1.5); });
    assertNear(node.getScaleX(), 3, 1e-4);
    assertNear(node.getScaleY(), 3, 1e-4);
    assertNear(node.getScaleZ(), 1, 1e-4);
    var by = new cc.ScaleBy();
    assertEq(by.initWithDuration, cc.ScaleTo.prototype.initWithDuration);
    assertEq(by.initWithDuration(1, 2), true);
    assertNear(by.getDuration(), 1, 1e-6);
    assertThrows(function () { cc.ScaleBy.create(1); },
                 "js_engine_ScaleBy_create : wrong number of arguments");
});

testCase("Blink hides and shows, and gives the starting visibility back", function () {
    var node = stagedNode(scene);
    node.runAction(cc.Blink.create(1, 2));
    test.step(1);
    var seen = {};
    for (var i = 0; i < 10; i++) {
        test.step(1, 0.09);
        seen[node.isVisible()] = true;
    }
    assert(seen[true] && seen[false], "both states shown while blinking");
    test.step(1, 0.2);
    assertEq(node.isVisible(), true, "visible again at the end");
    node.removeFromParent();
    var made = new cc.Blink();
    assertEq(made.initWithDuration(1, -1), false, "a negative count is refused");
    assertEq(made.initWithDuration(1, 3), true);
    assertThrows(function () { made.initWithDuration(1); },
                 "js_engine_Blink_initWithDuration : wrong number of arguments: 1, was expecting 2");
});

testCase("FadeTo: the opacity keeps the low 8 bits", function () {
    [[300, 44], [255, 255], [256, 0], [-5, 0], [128.9, 128]].forEach(function (c) {
        var node = playToEnd(cc.FadeTo.create(0.5, c[0]), function (n) { n.setOpacity(10); });
        assertEq(node.getOpacity(), c[1], "FadeTo " + c[0]);
    });
    assertThrows(function () { cc.FadeTo.create(1, NaN); },
                 "js_engine_FadeTo_create : Error processing arguments");
    assertEq(new cc.FadeTo().initWithDuration(1, 7), true);
});

testCase("FadeIn and FadeOut fade to 255 and 0 and keep a reverse action", function () {
    assertEq(playToEnd(cc.FadeIn.create(0.5), function (n) { n.setOpacity(0); }).getOpacity(), 255);
    assertEq(playToEnd(cc.FadeOut.create(0.5)).getOpacity(), 0);
    var fadeIn = cc.FadeIn.create(1);
    var fadeOut = cc.FadeOut.create(1);
    assertEq(fadeIn.setReverseAction(fadeOut), undefined);
    assertEq(fadeIn.setReverseAction(null), undefined, "null clears it");
    assertEq(fadeOut.setReverseAction(fadeIn), undefined);
    assertThrows(function () { fadeIn.setReverseAction(undefined); },
                 "js_engine_FadeIn_setReverseAction : Error processing arguments");
    assertThrows(function () { fadeOut.setReverseAction(new cc.Node()); }, "Invalid Native Object");
    assertEq(fadeIn.initWithDuration, cc.FadeTo.prototype.initWithDuration, "no initialiser of their own");
});

testCase("TintTo: three bytes or a colour", function () {
    var a = playToEnd(cc.TintTo.create(0.5, 255, 0, 0)).getColor();
    var b = playToEnd(cc.TintTo.create(0.5, {r: 255, g: 0, b: 0})).getColor();
    assertEq(a, {r: 255, g: 0, b: 0});
    assertEq(b, a, "the same tint");
    assertEq(playToEnd(cc.TintTo.create(0.5, 256, 300, 64)).getColor(), {r: 0, g: 44, b: 64}, "low 8 bits");
    assertThrows(function () { cc.TintTo.create(2, 255, 0); },
                 "js_engine_TintTo_create : wrong number of arguments");
    assertThrows(function () { cc.TintTo.create(2, 5); },
                 "js_engine_TintTo_create : wrong number of arguments");
    var made = new cc.TintTo();
    assertThrows(function () { made.initWithDuration(1); },
                 "js_engine_TintTo_initWithDuration : wrong number of arguments: 1, was expecting 4");
    assertEq(made.initWithDuration(1, 1, 2, 3), true);
});

testCase("TintBy: the deltas are the low 16 bits read as signed", function () {
    var node = playToEnd(cc.TintBy.create(0.5, -255, 0, 65536));
    assertEq(node.getColor(), {r: 0, g: 255, b: 255}, "-255 stays -255, 65536 acts as 0");
    node = playToEnd(cc.TintBy.create(0.5, 65536 - 100, -65536, -30));
    assertEq(node.getColor(), {r: 155, g: 255, b: 225});
    var made = new cc.TintBy();
    assertEq(made.initWithDuration(1, -1, -1, -1), true);
    assertThrows(function () { made.initWithDuration(1, 1, 1); },
                 "js_engine_TintBy_initWithDuration : wrong number of arguments: 3, was expecting 4");
    assertThrows(function () { cc.TintBy.create(1, 1, "g", 1); },
                 "js_engine_TintBy_create : Error processing arguments");
});

testCase("DelayTime waits; ReverseTime plays an action backwards", function () {
    var node = stagedNode(scene);
    var sequence = new cc.Sequence();
    sequence.init([cc.DelayTime.create(0.5), cc.MoveBy.create(0.5, {x: 10, y: 0})]);
    node.runAction(sequence);
    test.step(1);
    test.step(1, 0.4);
    assertEq(node.getPositionX(), 0, "still waiting");
    test.step(1, 0.61);
    assertNear(node.getPositionX(), 10, 1e-3);
    node.removeFromParent();

    node = stagedNode(scene);
    node.runAction(cc.ReverseTime.create(cc.MoveBy.create(1, {x: 100, y: 0})));
    test.step(1);
    assertNear(node.getPositionX(), 100, 1e-3, "it starts where the move ends");
    test.step(1, 0.25);
    assertNear(node.getPositionX(), 75, 1e-3);
    test.step(1, 0.76);
    assertNear(node.getPositionX(), 0, 1e-3, "and ends where the move starts");
    node.removeFromParent();
    assertThrows(function () { cc.DelayTime.create(); },
                 "js_engine_DelayTime_create : wrong number of arguments");
});

testCase("ReverseTime: initialiser, duration and refusals", function () {
    var reverse = new cc.ReverseTime();
    assertEq(reverse.initWithAction(cc.MoveBy.create(2, {x: 1, y: 1})), true);
    assertNear(reverse.getDuration(), 2, 1e-6);
    assertEq(reverse.initWithAction(null), false);
    assertEq(cc.ReverseTime.create(null), null);
    assertThrows(function () { reverse.initWithAction({}); }, "Invalid Native Object");
    assertThrows(function () { reverse.initWithAction(); },
                 "js_engine_ReverseTime_initWithAction : wrong number of arguments: 0, was expecting 1");
    assertThrows(function () { cc.ReverseTime.create(3); },
                 "js_engine_ReverseTime_create : Error processing arguments");
});
