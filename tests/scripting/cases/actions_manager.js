// The action manager through scripts: a manager of the script's own stepped with update, and the
// director's manager that nodes use, with the counts, lookups, pauses and removals it offers.

var scene = runningScene();

function moveX(seconds, dx, tag) {
    var move = cc.MoveBy.create(seconds, {x: dx, y: 0});
    if (tag !== undefined)
        move.setTag(tag);
    return move;
}

testCase("a manager of its own moves its targets only when updated", function () {
    var manager = new cc.ActionManager();
    assert(manager instanceof cc.ActionManager);
    var node = new cc.Node();
    var move = moveX(1, 100, 3);
    manager.addAction(move, node, false);
    assertEq(manager.getNumberOfRunningActionsInTarget(node), 1);
    assert(manager.getActionByTag(3, node) === move, "the action's own script object");
    manager.update(0);
    manager.update(0.5);
    assertNear(node.getPositionX(), 50, 1e-3);
    manager.update("0.25");
    assertNear(node.getPositionX(), 75, 1e-3, "a numeric string is a time delta");
    assertThrows(function () { manager.update(NaN); },
                 "js_engine_ActionManager_update : Error processing arguments");
    manager.update(1);
    assertNear(node.getPositionX(), 100, 1e-3);
    assertEq(manager.getNumberOfRunningActionsInTarget(node), 0, "the finished action is dropped");
    assertEq(new cc.ActionManager().getNumberOfRunningActionsInTarget(node), 0,
             "a new manager knows no target");
});

testCase("lookups by tag, and their failures", function () {
    var manager = new cc.ActionManager();
    var node = new cc.Node();
    assertEq(manager.getActionByTag(5, node), null, "no entry");
    manager.addAction(moveX(1, 1, 4), node, false);
    assertEq(manager.getActionByTag(5, node), null, "no action with the tag");
    assertEq(manager.getActionByTag(5, null), null);
    assertThrows(function () { manager.getActionByTag(5, {}); }, "Invalid Native Object");
    assertThrows(function () { manager.getActionByTag(5, undefined); },
                 "js_engine_ActionManager_getActionByTag : Error processing arguments");
    assertThrows(function () { manager.getActionByTag(5); },
                 "js_engine_ActionManager_getActionByTag : wrong number of arguments: 1, was expecting 2");
    assertThrows(function () { manager.getActionByTag(5, moveX(1, 1)); }, "Invalid Native Object",
                 "an action is no node");
});

testCase("counts and removals by action, tag, flags and target", function () {
    var manager = new cc.ActionManager();
    var node = new cc.Node();
    var a = moveX(1, 1, 1);
    var b = moveX(1, 1, 2);
    var c = moveX(1, 1, 2);
    c.setFlags(4);
    [a, b, c].forEach(function (action) { manager.addAction(action, node, false); });
    assertEq(manager.getNumberOfRunningActionsInTarget(node), 3);
    assertEq(manager.getNumberOfRunningActionsInTarget(null), 0);
    manager.removeActionsByFlags(0, node);
    manager.removeActionsByFlags(-1, node);
    assertEq(manager.getNumberOfRunningActionsInTarget(node), 3,
             "flags 0 (and -1, converted to 0) remove nothing");
    manager.removeActionsByFlags(6, node);
    assertEq(manager.getNumberOfRunningActionsInTarget(node), 2, "a shared bit removes c");
    manager.removeAction(null);
    manager.removeAllActionsFromTarget(null);
    manager.pauseTarget(null);
    manager.resumeTarget(null);
    assertEq(manager.removeActionByTag(9, null), undefined);
    assertEq(manager.getNumberOfRunningActionsInTarget(node), 2, "null changes nothing");
    manager.removeActionByTag(1, node);
    assert(manager.getActionByTag(2, node) === b);
    manager.addAction(moveX(1, 1, 2), node, false);
    manager.removeAllActionsByTag(2, node);
    assertEq(manager.getNumberOfRunningActionsInTarget(node), 0, "both actions tagged 2");
    manager.addAction(a, node, false);
    manager.removeAction(a);
    assertEq(manager.getNumberOfRunningActionsInTarget(node), 0);
    manager.addAction(a, node, false);
    manager.addAction(b, new cc.Node(), false);
    manager.removeAllActions();
    assertEq(manager.getNumberOfRunningActionsInTarget(node), 0, "removeAllActions");
    manager.addAction(a, node, false);
    manager.removeAllActionsFromTarget(node);
    assertEq(manager.getNumberOfRunningActionsInTarget(node), 0, "removeAllActionsFromTarget");
});

testCase("addAction: the paused flag of a new entry, and null action or target", function () {
    var manager = new cc.ActionManager();
    var node = new cc.Node();
    manager.addAction(moveX(1, 100), node, "no");
    manager.update(0);
    manager.update(0.5);
    assertEq(node.getPositionX(), 0, "a non-empty string is true: the entry starts paused");
    manager.resumeTarget(node);
    manager.update(0.5);
    assertEq(node.getPositionX(), 0, "the first update after the pause only starts the clock");
    manager.update(0.5);
    assertNear(node.getPositionX(), 50, 1e-3);
    assertEq(manager.addAction(null, node, false), undefined);
    assertEq(manager.addAction(moveX(1, 1), null, false), undefined);
    assertEq(manager.getNumberOfRunningActionsInTarget(node), 1, "nothing added for a null action");
    assertEq(manager.getNumberOfRunningActionsInTarget(null), 0, "nor for a null target");
    assertThrows(function () { manager.addAction(5, node, false); },
                 "js_engine_ActionManager_addAction : Error processing arguments");
    assertThrows(function () { manager.addAction(moveX(1, 1), node); },
                 "js_engine_ActionManager_addAction : wrong number of arguments: 2, was expecting 3");
});

testCase("pauseAllRunningActions gives back exactly the targets that resumeTargets restarts", function () {
    var manager = new cc.ActionManager();
    var a = new cc.Node();
    var b = new cc.Node();
    var c = new cc.Node();
    manager.addAction(moveX(1, 100), a, false);
    manager.addAction(moveX(1, 100), b, false);
    manager.addAction(moveX(1, 100), c, true);
    manager.update(0);
    var paused = manager.pauseAllRunningActions();
    assertEq(paused.length, 2);
    assert(paused[0] === a && paused[1] === b, "the running targets, in order, as their own objects");
    assertEq(manager.pauseAllRunningActions(), [], "nothing left running");
    manager.update(0.5);
    assertEq(a.getPositionX(), 0);
    manager.resumeTargets(paused);
    manager.update(0.5);
    assertNear(a.getPositionX(), 50, 1e-3);
    assertNear(b.getPositionX(), 50, 1e-3);
    assertEq(c.getPositionX(), 0, "c was paused before and stays paused");
    manager.pauseTarget(a);
    manager.pauseTarget(b);
    manager.resumeTargets([a, 7, {}, null, "x", b]);
    manager.update(0.25);
    assertNear(a.getPositionX(), 75, 1e-3, "what is not a bound node is skipped");
    assertNear(b.getPositionX(), 75, 1e-3);
    manager.resumeTargets([]);
    assertThrows(function () { manager.resumeTargets(a); },
                 "js_engine_ActionManager_resumeTargets : Error processing arguments");
});

testCase("the director's manager steps the actions of nodes in the scene", function () {
    var node = stagedNode(scene);
    var manager = node.getActionManager();
    assert(manager instanceof cc.ActionManager);
    var move = moveX(1, 60, 8);
    node.runAction(move);
    assertEq(manager.getNumberOfRunningActionsInTarget(node), 1);
    assert(manager.getActionByTag(8, node) === move);
    test.step(1);
    test.step(1, 0.5);
    assertNear(node.getPositionX(), 30, 1e-3);
    manager.pauseTarget(node);
    test.step(1, 0.25);
    assertNear(node.getPositionX(), 30, 1e-3, "paused");
    manager.resumeTarget(node);
    manager.update(0.25);
    assertNear(node.getPositionX(), 45, 1e-3, "a script update steps once more in the frame");
    manager.removeAllActionsFromTarget(node);
    assertEq(node.getNumberOfRunningActions(), 0);
    node.removeFromParent();
});

testCase("actions kept after their node went with its scene name no node, and run on again", function () {
    var kept = {move: moveX(5, 10), inner: moveX(5, 10)};
    kept.move.retain();
    kept.inner.retain();
    // The node and its scene are held by nothing of the script's once the scene is replaced.
    (function () {
        var shown = new cc.Scene();
        var node = new cc.Node();
        shown.addChild(node);
        node.runAction(kept.move);
        node.runAction(cc.sequence(kept.inner, cc.delayTime(1)));
        runningScene(shown);
    })();
    test.step(2);
    assert(kept.move.getTarget() instanceof cc.Node && kept.inner.getTarget() instanceof cc.Node,
           "both run on the node");
    scene = runningScene();
    stepUntil(function () {
        test.compactGC();
        return kept.move.getTarget() === null;
    }, "the node to go");
    assertEq([kept.move.getOriginalTarget(), kept.inner.getTarget(), kept.inner.getOriginalTarget()],
             [null, null, null]);

    var node = stagedNode(scene);
    node.runAction(kept.move);
    assert(kept.move.getTarget() === node, "run again, it names its new node");
    test.step(1);
    test.step(1, 2.5);
    assertNear(node.getPositionX(), 5, 1e-3);
    node.removeFromParent();
    kept.move.release();
    kept.inner.release();
});
