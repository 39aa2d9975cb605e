// Scene transitions from scripts: every transition class run between two scenes to its end, and
// entered by hand outside the director and let go of; the roots' natives and constructors, the
// eased and grid building blocks the transitions expose, and the forms of the flip, fade and
// page-turn transitions.

test.openGLView();

var director = cc.Director.getInstance();
var sceneA = cc.Scene.create();
var sceneB = cc.Scene.create();
test.hold(sceneA);
test.hold(sceneB);
test.runScene(sceneA);
test.step(1);

function running() {
    return director.getRunningScene();
}

// Runs the transition from the running scene to its in-scene and steps past its duration.
function runToEnd(transition, target, label) {
    test.runScene(transition);
    test.step(2);
    assertEq(running(), transition, label + " runs");
    test.step(40);
    assertEq(running(), target, label + " hands over to its in-scene");
}

// Every transition class the tables bind (the manifest's classes below cc.TransitionScene, the
// root included) with the argument kinds of its create's forms.
var TRANSITIONS = manifestClassesBelow("engine::TransitionScene").map(function (c) {
    return {name: c.name, forms: c.creates};
});
var TWO_ARGUMENTS = JSON.stringify([["float", "object engine::Scene"]]);

// The transitions whose create takes a duration and a scene alone, but the root (which plays
// nothing: its own case below).
var TWO_ARGUMENT = TRANSITIONS.filter(function (t) {
    return JSON.stringify(t.forms) === TWO_ARGUMENTS && t.name !== "TransitionScene";
}).map(function (t) { return t.name; });

testCase("the manifest's transitions: every one has a create from a duration and a scene", function () {
    assert(TRANSITIONS.length >= 36, "the manifest's transitions (" + TRANSITIONS.length + ")");
    assert(TWO_ARGUMENT.length >= 26, "the two-argument ones (" + TWO_ARGUMENT.length + ")");
    TRANSITIONS.forEach(function (t) {
        assert(t.forms.length > 0, t.name + " has a create");
        t.forms.forEach(function (form) {
            assertEq(form.slice(0, 2), ["float", "object engine::Scene"], t.name);
        });
    });
});

testCase("every two-argument transition runs from one scene to the other", function () {
    var target = sceneB;
    TWO_ARGUMENT.forEach(function (name) {
        var transition = cc[name].create(0.3, target);
        assertEq(transition._className, name);
        assert(transition instanceof cc.TransitionScene && transition instanceof cc.Scene, name);
        assertEq(transition.getInScene(), target, name + " keeps the script object of its scene");
        assertNear(transition.getDuration(), 0.3, 1e-6, name);
        runToEnd(transition, target, name);
        target = target === sceneB ? sceneA : sceneB;
    });
});

testCase("the oriented, fade and page-turn transitions run to their end", function () {
    var makers = [
        function (s) { return cc.TransitionFlipX.create(0.3, s); },
        function (s) { return cc.TransitionFlipY.create(0.3, s, 1); },
        function (s) { return cc.TransitionFlipAngular.create(0.3, s, 7); },
        function (s) { return cc.TransitionZoomFlipX.create(0.3, s, 0); },
        function (s) { return cc.TransitionZoomFlipY.create(0.3, s); },
        function (s) { return cc.TransitionZoomFlipAngular.create(0.3, s, 1); },
        function (s) { return cc.TransitionFade.create(0.3, s, {r: 255, g: 0, b: 0}); },
        function (s) { return cc.TransitionFade.create(0.3, s); },
        function (s) { return cc.TransitionPageTurn.create(0.3, s, false); },
        function (s) { return cc.TransitionPageTurn.create(0.3, s, "no"); },
    ];
    var target = running() === sceneA ? sceneB : sceneA;
    var ran = new Set();
    makers.forEach(function (make, i) {
        var transition = make(target);
        assert(transition !== null, "maker " + i);
        runToEnd(transition, target, transition._className + " (maker " + i + ")");
        ran.add(transition._className);
        target = target === sceneB ? sceneA : sceneB;
    });
    // With the two-argument ones and the roots, every transition of the manifest.
    assertEq(TRANSITIONS.map(function (t) { return t.name; }).filter(function (name) {
        return TWO_ARGUMENT.indexOf(name) < 0 && !ran.has(name) && name !== "TransitionScene" &&
               name !== "TransitionSceneOriented";
    }), [], "transitions no case runs to their end");
});

testCase("the roots play nothing themselves: finish hands over to the in-scene", function () {
    [function (s) { return cc.TransitionScene.create(0.3, s); },
     function (s) { return cc.TransitionSceneOriented.create(0.3, s, 1); }].forEach(function (make) {
        var target = running() === sceneA ? sceneB : sceneA;
        var transition = make(target);
        test.runScene(transition);
        test.step(40);
        assertEq(running(), transition, transition._className + " waits for finish");
        transition.finish();
        test.step(2);
        assertEq(running(), target, "finish hands over");
    });
});

// Every transition class, entered by hand outside the director and let go of while it animates:
// each made by its shortest create, an orientation 1 where it takes one, and a page turn both ways.
var ENTERED_BY_HAND = [];
TRANSITIONS.forEach(function (t) {
    var form = t.forms.reduce(function (a, b) { return b.length < a.length ? b : a; });
    var extra = form.slice(2);
    var ways = extra.length === 1 && extra[0] === "bool" ? [[false, " forward"], [true, " backward"]] : [[1, ""]];
    assert(extra.length === 0 || (extra.length === 1 && (extra[0] === "int" || extra[0] === "bool")),
           t.name + ": a create of duration, scene and " + JSON.stringify(extra));
    ways.forEach(function (way) {
        ENTERED_BY_HAND.push([t.name + way[1], function (s) {
            return cc[t.name].create.apply(cc[t.name], [0.3, s].concat(extra.length ? [way[0]] : []));
        }]);
    });
});

testCase("a transition entered by hand and let go of animates to its end and hands nothing over", function () {
    var before = running();
    var target = before === sceneA ? sceneB : sceneA;
    ENTERED_BY_HAND.forEach(function (row) {
        (function () {
            row[1](target).onEnter();
        })();
        assertEq(cc.eventManager.isEnabled(), false, row[0] + " turns event dispatch off");
        test.step(1);
        test.compactGC();
        test.step(40);
        assertEq(running(), before, row[0] + " hands nothing over");
        assertEq(cc.eventManager.isEnabled(), true, row[0] + " gives event dispatch back as it goes");
    });
});

testCase("cc.TransitionScene: creation, its failures and an uninitialised transition", function () {
    test.captureLog();
    assertThrows(function () { cc.TransitionScene.create(1); }, "js_engine_TransitionScene_create : wrong number of arguments");
    assertEq(test.takeLog(), "", "a count report is not logged");
    assertThrows(function () { cc.TransitionScene.create(NaN, sceneB); },
                 "js_engine_TransitionScene_create : Error processing arguments");
    assertThrows(function () { cc.TransitionScene.create(1, 5); },
                 "js_engine_TransitionScene_create : Error processing arguments");
    test.captureLog();
    assertThrows(function () { cc.TransitionScene.create(1, {}); }, "Invalid Native Object");
    assert(test.takeLog().indexOf("js_engine_TransitionScene_create") >= 0, "the log names the native");
    assertThrows(function () { cc.TransitionScene.create(NaN, {}); }, "Invalid Native Object");
    assertEq(cc.TransitionScene.create("2", sceneB).getDuration(), 2);

    var fresh = new cc.TransitionScene();
    assertEq(fresh.getInScene(), null);
    assertEq(fresh.getDuration(), 0);
    assertEq(fresh.initWithDuration(0.5, sceneB), true);
    assertEq(fresh.getInScene(), sceneB);
    assertEq(fresh.getDuration(), 0.5);
    var jump = new cc.TransitionJumpZoom();
    assertEq(jump.getInScene(), null);
    assertEq(jump.getDuration(), 0);
    var before = running();
    jump.hideOutShowIn();
    jump.finish();
    test.step(2);
    assertEq(running(), before, "a transition without scenes hands nothing over");
});

testCase("cc.TransitionSceneOriented and the flips take an orientation", function () {
    assertThrows(function () { cc.TransitionSceneOriented.create(1, sceneB, "left"); },
                 "js_engine_TransitionSceneOriented_create : Error processing arguments");
    assertThrows(function () { cc.TransitionSceneOriented.create(1, sceneB); },
                 "js_engine_TransitionSceneOriented_create : wrong number of arguments");
    var oriented = cc.TransitionSceneOriented.create(1, sceneB, 1.9);
    assertEq(oriented._className, "TransitionSceneOriented");
    assertEq(oriented.getInScene, cc.TransitionScene.prototype.getInScene);
    assertThrows(function () { oriented.initWithDuration(1, sceneB); },
                 "js_engine_TransitionSceneOriented_initWithDuration : wrong number of arguments: 2, was expecting 3");
    var flip = cc.TransitionFlipX.create(1, sceneB);
    assertThrows(function () { flip.initWithDuration(1, sceneB, 0, 1); },
                 "js_engine_TransitionSceneOriented_initWithDuration : wrong number of arguments: 4, was expecting 3");
    [[1, sceneB, "left"], [NaN, sceneB], [1, 5], [1]].forEach(function (args) {
        assertThrows(function () { cc.TransitionFlipX.create.apply(null, args); },
                     "js_engine_TransitionFlipX_create : wrong number of arguments", JSON.stringify(args.length));
    });
    assertThrows(function () { cc.TransitionFlipX.create(1, {}); }, "Invalid Native Object");
    assertEq(Object.getPrototypeOf(cc.TransitionZoomFlipAngular.prototype), cc.TransitionSceneOriented.prototype);
});

testCase("cc.TransitionFade and cc.TransitionPageTurn forms", function () {
    assertThrows(function () { cc.TransitionFade.create(2, sceneB, 7); },
                 "js_engine_TransitionFade_create : wrong number of arguments");
    var fade = new cc.TransitionFade();
    assertEq(fade.initWithDuration(1, sceneB), true);
    assertEq(fade.initWithDuration(1, sceneB, {r: 0, g: 0, b: 255}), true);
    assertThrows(function () { fade.initWithDuration(1, sceneB, {r: 0, g: 0, b: 255}, 1); },
                 "js_engine_TransitionFade_initWithDuration : wrong number of arguments");
    assertThrows(function () { cc.TransitionPageTurn.create(1, sceneB); },
                 "js_engine_TransitionPageTurn_create : wrong number of arguments");
    var forward = cc.TransitionPageTurn.create(1, sceneB, 0);
    var backward = cc.TransitionPageTurn.create(1, sceneB, "no");
    assertEq(forward.actionWithSize({width: 10, height: 8})._className, "PageTurn3D");
    assertEq(backward.actionWithSize({width: 10, height: 8})._className, "ReverseTime");
    assertThrows(function () { forward.actionWithSize(5); },
                 "js_engine_TransitionPageTurn_actionWithSize : Error processing arguments");
});

testCase("the eased and grid building blocks of the transitions", function () {
    var action = cc.MoveBy.create(1, {x: 5, y: 5});
    ["TransitionTurnOffTiles", "TransitionFadeTR", "TransitionFadeUp"].forEach(function (name) {
        assertEq(cc[name].create(1, sceneB).easeActionWithAction(action), action, name + " returns the action");
    });
    ["TransitionMoveInL", "TransitionMoveInB", "TransitionSlideInL", "TransitionShrinkGrow", "TransitionSplitCols",
     "TransitionSplitRows"].forEach(function (name) {
        var eased = cc[name].create(1, sceneB).easeActionWithAction(action);
        assert(eased !== null && eased !== action, name + " wraps the action");
    });
    assertEq(cc.TransitionTurnOffTiles.create(1, sceneB).easeActionWithAction(null), null);
    assertEq(cc.TransitionMoveInL.create(1, sceneB).easeActionWithAction(action)._className, "EaseOut");
    assertEq(cc.TransitionMoveInL.create(1, sceneB).action()._className, "MoveTo");
    assertEq(cc.TransitionMoveInT.create(1, sceneB).action()._className, "MoveTo");
    assertEq(cc.TransitionSlideInL.create(1, sceneB).action()._className, "MoveBy");
    assertEq(cc.TransitionSlideInR.create(1, sceneB).action, cc.TransitionSlideInL.prototype.action);
    assertEq(cc.TransitionFadeDown.create(1, sceneB).actionWithSize({width: 12, height: 16})._className,
             "FadeOutDownTiles");
    assertEq(cc.TransitionFadeTR.create(1, sceneB).actionWithSize({width: 12, height: 16})._className,
             "FadeOutTRTiles");
    assertThrows(function () { cc.TransitionFadeTR.create(1, sceneB).actionWithSize(5); },
                 "js_engine_TransitionFadeTR_actionWithSize : Error processing arguments");
    assertThrows(function () { cc.TransitionSplitCols.create(1, sceneB).easeActionWithAction(5); },
                 "js_engine_TransitionSplitCols_easeActionWithAction : Error processing arguments");
    ["TransitionRotoZoom", "TransitionCrossFade", "TransitionProgressRadialCW"].forEach(function (name) {
        var t = cc[name].create(1, sceneB);
        assertEq([t.action, t.easeActionWithAction, t.actionWithSize], [undefined, undefined, undefined], name);
    });
    var radial = cc.TransitionProgressRadialCW.create(0.8, sceneB);
    assert(radial instanceof cc.TransitionProgress && radial instanceof cc.TransitionScene && radial instanceof cc.Scene);
    assertThrows(function () { cc.TransitionCrossFade.create(1, sceneB, 2); },
                 "js_engine_TransitionCrossFade_create : wrong number of arguments");
    assertThrows(function () { cc.TransitionCrossFade.create(undefined, sceneB); },
                 "js_engine_TransitionCrossFade_create : Error processing arguments");
});

testCase("cc.TransitionEaseScene is an interface scripts cannot make", function () {
    assertThrows(function () { new cc.TransitionEaseScene(); });
    assertEq(cc.TransitionEaseScene.create, undefined);
    assertEq(cc.TransitionEaseScene.extend, undefined);
    assertEq(cc.TransitionEaseScene.prototype.__is_ref, false);
    assertEq(cc.TransitionScene.prototype.__is_ref, true);
    var ease = cc.TransitionEaseScene.prototype.easeActionWithAction;
    var action = cc.MoveBy.create(1, {x: 1, y: 1});
    var moveIn = cc.TransitionMoveInL.create(1, sceneB);
    assertEq(ease.call(moveIn, action)._className, moveIn.easeActionWithAction(action)._className);
    assertEq(ease.call(cc.TransitionTurnOffTiles.create(1, sceneB), action), action);
    assertThrows(function () { ease.call(cc.TransitionRotoZoom.create(1, sceneB), action); },
                 "js_engine_TransitionEaseScene_easeActionWithAction : Invalid Native Object");
    assertThrows(function () { ease.call(moveIn); },
                 "js_engine_TransitionEaseScene_easeActionWithAction : wrong number of arguments: 0, was expecting 1");
});

testCase("script subclasses of a transition bind their own native transition", function () {
    if (!cc.Class)
        return;
    var Custom = cc.TransitionFade.extend({
        ctor: function () {
            cc.TransitionFade.prototype.ctor.call(this);
            this.made = true;
        },
    });
    var custom = new Custom();
    assertEq(custom.made, true);
    assertEq(custom.initWithDuration(0.3, running() === sceneA ? sceneB : sceneA), true);
    runToEnd(custom, custom.getInScene(), "a script subclass");
});

// The lines the engine logged while `call` ran.
function loggedBy(call) {
    test.captureLog();
    var log;
    try {
        call();
    } finally {
        log = test.takeLog();
    }
    return log.split("\n").filter(function (line) { return line.length > 0; });
}

testCase("calls that would close a loop of references are refused with one line, the old value kept", function () {
    // The running scene holds a layer, and the layer a clipping node (with content and a stencil) and a
    // grid node (with a target).
    var scene = runningScene();
    var layer = new cc.Layer();
    scene.addChild(layer);
    var stencil = new cc.Node();
    var clipping = cc.ClippingNode.create(stencil);
    clipping.addChild(new cc.Node());
    layer.addChild(clipping);
    var target = new cc.Node();
    var grid = cc.NodeGrid.create();
    grid.setTarget(target);
    layer.addChild(grid);
    var next = new cc.Scene();
    test.hold(next);
    var sceneChildren = scene.getChildrenCount();
    var nextChildren = next.getChildrenCount();
    var stencilKept = function () { assertEq(clipping.getStencil(), stencil); };
    // Scripts cannot read a grid node's target back; the scene tier's test checks it is kept.
    var targetKept = function () {};
    [
        ["the clipping node as its own stencil", "ClippingNode: the stencil cannot be",
         function () { clipping.setStencil(clipping); }, stencilKept],
        ["its parent as its stencil", "ClippingNode: the stencil cannot be",
         function () { clipping.setStencil(layer); }, stencilKept],
        ["the running scene as its stencil", "ClippingNode: the stencil cannot be",
         function () { clipping.setStencil(scene); }, stencilKept],
        ["the grid node as its own target", "NodeGrid: the target cannot be",
         function () { grid.setTarget(grid); }, targetKept],
        ["the running scene as the grid's target", "NodeGrid: the target cannot be",
         function () { grid.setTarget(scene); }, targetKept],
    ].concat(["TransitionSplitCols", "TransitionSplitRows", "TransitionFade"].reduce(function (rows, name) {
        var transition = cc[name].create(0.5, next);
        test.hold(transition);
        var loose = function () {
            assertEq(transition.getParent(), null);
            assertEq([scene.getChildrenCount(), next.getChildrenCount()], [sceneChildren, nextChildren]);
            assertEq(transition.isRunning(), false);
            assertEq(running(), scene);
        };
        return rows.concat([
            [name + " added to the running scene, its out scene", "a scene transition cannot be a child",
             function () { scene.addChild(transition); }, loose],
            [name + " added to its in scene", "a scene transition cannot be a child",
             function () { next.addChild(transition); }, loose],
            [name + " made its own in scene", "the incoming scene holds the transition itself",
             function () { assertEq(transition.initWithDuration(0.5, transition), false); },
             function () { assertEq(transition.getInScene(), next); }],
        ]);
    }, [])).forEach(function (row) {
        var lines = loggedBy(row[2]);
        assertEq(lines.length, 1, row[0] + ": " + JSON.stringify(lines));
        assert(lines[0].indexOf(row[1]) >= 0, row[0] + ": " + lines[0]);
        row[3]();
        test.step(2);
        assertEq(running(), scene, row[0] + ": the scene still runs");
    });
});

testCase("a transition its own in scene holds refuses to start and hands over at once", function () {
    runningScene();
    ["TransitionSplitCols", "TransitionPageTurn", "TransitionMoveInL"].forEach(function (name) {
        var next = new cc.Scene();
        var transition = name === "TransitionPageTurn" ? cc[name].create(1, next, false) : cc[name].create(1, next);
        var clipping = cc.ClippingNode.create(transition);
        clipping.addChild(new cc.Node());
        next.addChild(clipping);
        var lines = loggedBy(function () {
            test.runScene(transition);
            test.step(1);
            assertEq(next.getPosition(), {x: 0, y: 0}, name + " plays nothing");
            test.step(2);
        });
        assertEq(lines.length, 1, name + ": " + JSON.stringify(lines));
        assert(lines[0].indexOf("holds the transition itself") >= 0, name + ": " + lines[0]);
        assertEq(running(), next, name + " hands over");
        clipping.setStencil(null);
    });
});

testCase("a loop closed by moving nodes is drawn, entered and left once round, then let go of", function () {
    var scene = runningScene();
    [["a stencil", function (loop) { return cc.ClippingNode.create(loop); },
      function (referrer) { referrer.setStencil(null); }],
     ["a grid target", function (loop) { var grid = cc.NodeGrid.create(); grid.setTarget(loop); return grid; },
      function (referrer) { referrer.setTarget(null); }]].forEach(function (row) {
        (function () {
            var loop = new cc.Node();
            var referrer = row[1](loop);
            referrer.addChild(new cc.Node());
            loop.addChild(referrer);
            scene.addChild(loop);
            assertEq(referrer.isRunning(), true, row[0]);
            test.step(2);
            loop.setCameraMask(2);
            loop.removeFromParent();
            assertEq(referrer.isRunning(), false, row[0]);
            test.step(1);
            // What the referrer lets go of is all that holds the two now.
            row[2](referrer);
        })();
        test.compactGC();
        test.step(2);
        assertEq(running(), scene, row[0]);
    });
});

test.releaseHeld();

// Objects made since the last frame go back to the engine in a frame of their own.
test.step(1);
