// The re-entrancy tier's driver: one case, a kind of callback the engine calls into a script (a
// "source") and a call that changes what is running (an "action"), made from inside the first
// such callback. The process must neither crash nor hang nor draw a sanitizer report; the frames
// after the callback run on as a game's would, and by their end no scene switch is left frozen. run_reentry.py runs a process per case and tells
// those apart, reading the note this file writes before each step.
//
//   test.arguments(): ["list"]                    writes every case to the note, one per line,
//                                                 as "<source>|<action>"
//                     [source, action, peers]     runs that case; peers is JSON of the local
//                                                 peers' ports ({"ws": n, "http": n})
//
// Each case starts from a stack of two scenes (the one below is what a pop returns to); the
// source builds what it needs in the upper one and calls the hook it is given from its callback.
// A source with a service (`service: true`) returns its end and restart, which two more actions
// call.

var reentryArgs = test.arguments();
var reentryPeers = reentryArgs[2] ? JSON.parse(reentryArgs[2]) : {};

var REENTRY_SOUND = fixture("audio/loop880_200ms.ogg");
var REENTRY_IMAGE = fixture("sprites/sheet.png");
var REENTRY_ARMATURE = fixture("armature/walker.json");
var REENTRY_MODEL = fixture("models3d/cube.c3t");
var REENTRY_SKELETON = [fixture("skeleton/hero.json"), fixture("skeleton/hero.atlas")];
var REENTRY_CHARMAP = fixture("fonts/bmfont/charmap.png");
var REENTRY_FONT = fixture("fonts/LabelTest.ttf");
// Frames after the callback: long enough for a transition asked for in it to run to its end.
var REENTRY_FRAMES_AFTER = 40;

// The scene the next frames draw: the running one, or the in scene of a transition under way.
function reentryDrawnScene() {
    var running = cc.director.getRunningScene();
    return running instanceof cc.TransitionScene ? running.getInScene() : running;
}

// Every case's scene holds labels drawn after what the sources draw (a higher global order), whose
// quads the renderer reads when it writes their batch, and for which no script object stands: one
// of a character map, kept in an atlas of its own, and a TrueType one, whose quads are kept by
// its font's pages.
var REENTRY_LABEL = "the stage's label";
function reentryAddLabel(scene) {
    if (scene.getChildByName(REENTRY_LABEL))
        return;
    (function () {
        var label = new cc.LabelAtlas("0123", REENTRY_CHARMAP, 8, 12, 48);
        label.setName(REENTRY_LABEL);
        label.setPosition(20, 20);
        label.setGlobalZOrder(1);
        scene.addChild(label);
        var text = cc.Label.createWithTTF({fontFilePath: REENTRY_FONT, fontSize: 14, glyphs: 0, customGlyphs: "",
                                           distanceFieldEnable: false, outlineSize: 0}, "4567");
        text.setPosition(20, 40);
        text.setGlobalZOrder(1);
        scene.addChild(text);
    })();
}

// ---- The calls that change what is running ------------------------------------------------------

// Each gets the case's context: the scene and node of the callback's caller, and the service's
// own end and restart where the source has a service.
var reentryActions = {
    "remove the caller's node": function (c) { c.node.removeFromParent(); },
    "replace the scene": function () { cc.director.replaceScene(new cc.Scene()); },
    "replace the scene with a transition": function () {
        cc.director.replaceScene(cc.TransitionFade.create(0.2, new cc.Scene()));
    },
    "pop the scene": function () { cc.director.popScene(); },
    "clear every schedule and action": function () {
        cc.director.getScheduler().unscheduleAllCallbacks();
        cc.director.getActionManager().removeAllActions();
    },
    "remove every listener": function () { cc.eventManager.removeAllListeners(); },
    "force a collection": function () { test.compactGC(); },
    // The references that loop through nodes drawn or entered without being children: each is
    // made in the scene being drawn once the callback has returned.
    "add a transition to the running scene": function () {
        var running = cc.director.getRunningScene();
        if (running instanceof cc.TransitionScene)
            running.getInScene().addChild(running);
        else
            // A new transition's out scene is the running one.
            running.addChild(cc.TransitionFade.create(0.2, new cc.Scene()));
    },
    "make a clipping node its own stencil": function () {
        var clip = new cc.ClippingNode();
        reentryDrawnScene().addChild(clip);
        clip.setStencil(clip);
    },
    "give a clipping node an ancestor as its stencil": function () {
        var clip = new cc.ClippingNode();
        var scene = reentryDrawnScene();
        scene.addChild(clip);
        clip.setStencil(scene);
    },
    "give a grid node an ancestor as its target": function () {
        var grid = new cc.NodeGrid();
        var scene = reentryDrawnScene();
        scene.addChild(grid);
        grid.setTarget(scene);
    },
    "show an armature through a bone of its own": function () {
        ccs.ArmatureDataManager.getInstance().addArmatureFileInfo(REENTRY_ARMATURE);
        var armature = ccs.Armature.create("walker");
        reentryDrawnScene().addChild(armature);
        armature.getBone("bone00").addDisplay(armature, 0);
        armature.getBone("bone01").setChildArmature(armature);
    },
    "give a progress timer its parent as its sprite": function () {
        var parent = new cc.Sprite(REENTRY_IMAGE);
        reentryDrawnScene().addChild(parent);
        var timer = cc.ProgressTimer.create(new cc.Sprite(REENTRY_IMAGE));
        parent.addChild(timer);
        timer.setSprite(parent);
    },
    // What the frame being drawn still has to read, from a callback inside the render.
    "remove every child of the drawn scene, their script objects collected": function () {
        reentryDrawnScene().removeAllChildren();
        test.compactGC();
    },
    // The caches' purge drops what labels drawn later keep of their fonts' pages.
    "purge the cached data": function () { cc.director.purgeCachedData(); },
    "give the stage's label, drawn later, a longer text": function (c) {
        var label = reentryDrawnScene().getChildByName(REENTRY_LABEL) || c.scene.getChildByName(REENTRY_LABEL);
        if (label)
            label.setString("0123456789012345678901234567890123456789");
    },
    "end the service": function (c) { c.end(); },
    "restart the service": function (c) { c.restart(); },
};

// ---- The callbacks ------------------------------------------------------------------------------

// A touch through the director's dispatcher, down and up, at the middle of the view.
function reentryTap() {
    var size = cc.director.getWinSize();
    test.touch(cc.EventTouch.EventCode.BEGAN, 7, size.width / 2, size.height / 2);
    test.touch(cc.EventTouch.EventCode.ENDED, 7, size.width / 2, size.height / 2);
}

// Steps a physics world from a schedule of the node, as a game does.
function reentryStepEachFrame(node, step) {
    node.schedule(step, 0);
}

// A cp space with a ball falling on a floor, stepped each frame; `begin` is the contact handler.
function reentryCpSpace(node, begin) {
    var space = new cp.Space();
    space.setGravity({x: 0, y: -400});
    var floor = new cp.SegmentShape(space.getStaticBody(), {x: -100, y: 0}, {x: 100, y: 0}, 0);
    floor.setCollisionType(1);
    space.addShape(floor);
    var body = new cp.Body(1, cp.momentForCircle(1, 0, 5, {x: 0, y: 0}));
    space.addBody(body);
    body.setPosition({x: 0, y: 8});
    var ball = new cp.CircleShape(body, 5, {x: 0, y: 0});
    ball.setCollisionType(2);
    space.addShape(ball);
    space.addCollisionHandler(1, 2, function () { begin(); return true; }, null, null, null);
    return space;
}

// A 3D world in a physics scene, with a ball over a floor, stepped each frame.
function reentryWorld3D(scene, node, hook) {
    var world = scene.getPhysics3DWorld();
    function transform(y) { return [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, y, 0, 1]; }
    var floor = jsb.Physics3DRigidBody.create({shape: jsb.Physics3DShape.createBox({x: 20, y: 2, z: 20}), mass: 0,
                                               originalTransform: transform(-1)});
    var ball = jsb.Physics3DRigidBody.create({shape: jsb.Physics3DShape.createSphere(0.5), mass: 1,
                                              originalTransform: transform(0.45)});
    world.addPhysics3DObject(floor);
    world.addPhysics3DObject(ball);
    floor.setCollisionCallback(function () { hook(); }, null);
    reentryStepEachFrame(node, function () { world.stepSimulate(1 / 60); });
    return {world: world, floor: floor, ball: ball};
}

// A scene whose switch hook `hook` calls back, pushed on the stack (through a transition when
// `transition`); for the exit hooks it is entered first, and the callback comes as it is replaced.
function reentrySwitchSource(name, transition) {
    var entering = name === "onEnter" || name === "onEnterTransitionDidFinish";
    return {
        setup: function (stage, hook) {
            var methods = {};
            methods[name] = function () {
                this._super();
                hook();
            };
            var scene = new (cc.Scene.extend(methods))();
            var node = new cc.Node();
            scene.addChild(node);
            function show(next) {
                cc.director.replaceScene(transition ? cc.TransitionFade.create(0.1, next) : next);
            }
            if (entering) {
                show(scene);
            } else {
                cc.director.replaceScene(scene);
                test.step(3);
                show(new cc.Scene());
            }
            return {scene: scene, node: node};
        },
    };
}

var reentrySources = {
    // The two callbacks a render runs: a script-drawn node's draw, at its place in the queue, and a
    // render texture's save callback, once the queue has been drawn.
    "a GLNode's draw": {
        setup: function (stage, hook) {
            var node = new cc.GLNode();
            node.setGlobalZOrder(-1);
            node.draw = function () { hook(); };
            stage.scene.addChild(node);
            return {node: node};
        },
    },
    "a render texture's save callback": {
        setup: function (stage, hook) {
            var rt = cc.RenderTexture.create(16, 16);
            stage.scene.addChild(rt);
            rt.saveToFile("reentry_save.png", 1, true, function () { hook(); });
            return {node: rt};
        },
    },
    "touch": {
        setup: function (stage, hook) {
            var listener = cc.EventListener.create({event: cc.EventListener.TOUCH_ONE_BY_ONE,
                                                    onTouchBegan: function () { hook(); return true; }});
            cc.eventManager.addListener(listener, stage.node);
            return {trigger: reentryTap};
        },
    },
    "keyboard": {
        setup: function (stage, hook) {
            cc.eventManager.addListener(cc.EventListener.create({event: cc.EventListener.KEYBOARD,
                                                                 onKeyPressed: function () { hook(); }}), stage.node);
            return {trigger: function () { test.key(cc.KEY.left, true); test.key(cc.KEY.left, false); }};
        },
    },
    "a schedule": {
        setup: function (stage, hook) { stage.node.schedule(function () { hook(); }, 0); },
    },
    "the update": {
        setup: function (stage, hook) {
            var node = new (cc.Node.extend({update: function () { hook(); }}))();
            stage.scene.addChild(node);
            node.scheduleUpdate();
            return {node: node};
        },
    },
    "a CallFunc in a sequence": {
        setup: function (stage, hook) {
            stage.node.runAction(cc.sequence(cc.delayTime(0.02), cc.callFunc(function () { hook(); })));
        },
    },
    "a CallFunc in a repeat": {
        setup: function (stage, hook) {
            stage.node.runAction(cc.repeatForever(cc.sequence(cc.moveBy(0.02, cc.p(1, 0)),
                                                              cc.callFunc(function () { hook(); }))));
        },
    },
    "a cp contact": {
        service: true,
        setup: function (stage, hook) {
            var c = {space: reentryCpSpace(stage.node, hook)};
            reentryStepEachFrame(stage.node, function () { if (c.space) c.space.step(1 / 60); });
            c.end = function () { c.space.destroy(); c.space = null; };
            c.restart = function () { c.end(); c.space = reentryCpSpace(stage.node, hook); };
            return c;
        },
    },
    "a 3D contact": {
        service: true,
        scene: function () {
            var scene = new cc.Scene();
            scene.initWithPhysics();
            return scene;
        },
        setup: function (stage, hook) {
            var w = reentryWorld3D(stage.scene, stage.node, hook);
            return {
                end: function () { w.world.removeAllPhysics3DObjects(); },
                restart: function () {
                    w.world.removeAllPhysics3DObjects();
                    w.world.addPhysics3DObject(w.floor);
                    w.world.addPhysics3DObject(w.ball);
                },
            };
        },
    },
    "a widget's touch event": {
        setup: function (stage, hook) {
            var layout = new ccui.Layout();
            layout.setContentSize(cc.director.getWinSize());
            layout.setTouchEnabled(true);
            layout.addTouchEventListener(function () { hook(); });
            stage.scene.addChild(layout);
            return {node: layout, trigger: reentryTap};
        },
    },
    // The service's end and restart are on the stage before the callback is asked for: a file
    // already decoded or loaded calls back inside the call that asks.
    "an audio finish": {
        service: true,
        setup: function (stage, hook) {
            function play() {
                var id = jsb.AudioEngine.play2d(REENTRY_SOUND);
                jsb.AudioEngine.setFinishCallback(id, function () { hook(); });
            }
            stage.end = function () { jsb.AudioEngine.end(); };
            stage.restart = function () { jsb.AudioEngine.end(); play(); };
            play();
        },
    },
    "an audio preload": {
        service: true,
        setup: function (stage, hook) {
            stage.end = function () { jsb.AudioEngine.uncacheAll(); jsb.AudioEngine.end(); };
            stage.restart = function () { jsb.AudioEngine.end(); jsb.AudioEngine.play2d(REENTRY_SOUND); };
            jsb.AudioEngine.preload(REENTRY_SOUND, function () { hook(); });
        },
    },
    "an async texture": {
        service: true,
        setup: function (stage, hook) {
            stage.end = function () { cc.textureCache.removeAllTextures(); };
            stage.restart = function () {
                cc.textureCache.removeAllTextures();
                cc.textureCache.addImageAsync(REENTRY_IMAGE, function () {});
            };
            cc.textureCache.addImageAsync(REENTRY_IMAGE, function () { hook(); });
        },
    },
    "an async armature load": {
        service: true,
        setup: function (stage, hook) {
            stage.end = function () { ccs.ArmatureDataManager.destroyInstance(); };
            stage.restart = function () {
                ccs.ArmatureDataManager.destroyInstance();
                ccs.ArmatureDataManager.getInstance().addArmatureFileInfoAsync(REENTRY_ARMATURE, function () {}, {});
            };
            ccs.ArmatureDataManager.getInstance().addArmatureFileInfoAsync(REENTRY_ARMATURE, function () { hook(); }, {});
        },
    },
    "an async model load": {
        service: true,
        setup: function (stage, hook) {
            stage.end = function () { jsb.Sprite3DCache.getInstance().removeAllSprite3DData(); };
            stage.restart = function () {
                jsb.Sprite3DCache.getInstance().removeAllSprite3DData();
                jsb.Sprite3D.createAsync(REENTRY_MODEL, function () {}, {}, 0);
            };
            jsb.Sprite3D.createAsync(REENTRY_MODEL, function (sprite) {
                if (sprite)
                    stage.scene.addChild(sprite);
                hook();
            }, {}, 0);
        },
    },
    "a WebSocket's open": {
        service: true,
        setup: function (stage, hook) {
            var c = {};
            function open() {
                c.ws = new WebSocket("ws://127.0.0.1:" + reentryPeers.ws + "/echo");
                c.ws.onopen = function () { hook(); };
            }
            open();
            // Closed and dropped: the collection takes the socket inside its own callback.
            c.end = function () { c.ws.close(); c.ws = null; test.compactGC(); };
            c.restart = function () { c.ws.close(); open(); };
            return c;
        },
    },
    "a WebSocket's message": {
        service: true,
        setup: function (stage, hook) {
            var c = {};
            function open() {
                var ws = c.ws = new WebSocket("ws://127.0.0.1:" + reentryPeers.ws + "/echo");
                ws.onopen = function () { ws.send("one"); ws.send("two"); };
                ws.onmessage = function () { hook(); };
            }
            open();
            // Closed and dropped: the collection takes the socket inside its own callback.
            c.end = function () { c.ws.close(); c.ws = null; test.compactGC(); };
            c.restart = function () { c.ws.close(); open(); };
            return c;
        },
    },
    "an XMLHttpRequest's load": {
        service: true,
        setup: function (stage, hook) {
            var c = {};
            function send() {
                var xhr = c.xhr = new XMLHttpRequest();
                xhr.open("GET", "http://127.0.0.1:" + reentryPeers.http + "/bytes/100");
                xhr.onreadystatechange = function () {
                    if (xhr.readyState === 4)
                        hook();
                };
                xhr.send();
            }
            send();
            c.end = function () { c.xhr.abort(); c.xhr = null; test.compactGC(); };
            c.restart = function () { c.xhr.abort(); send(); };
            return c;
        },
    },
    "an asset manager's event": {
        service: true,
        // Its first event comes inside update(), before setup returns: what the actions need is on
        // the stage by then.
        setup: function (stage, hook) {
            var c = stage;
            function make() {
                c.manager = new cc.AssetsManager("reentry_missing.manifest", tempDir() + "reentry_storage");
                c.listener = cc.EventListenerAssetsManager.create(c.manager, function () { hook(); });
                cc.eventManager.addListener(c.listener, 1);
                c.manager.update();
            }
            // Released from its own event: its listener goes, and with its last reference it.
            c.end = function () {
                cc.eventManager.removeListener(c.listener);
                c.manager = c.listener = null;
                test.compactGC();
            };
            c.restart = function () { c.end(); make(); };
            make();
        },
    },
    "an armature's movement event": {
        service: true,
        setup: function (stage, hook) {
            ccs.ArmatureDataManager.getInstance().addArmatureFileInfo(REENTRY_ARMATURE);
            var armature = ccs.Armature.create("walker");
            stage.scene.addChild(armature);
            armature.getAnimation().setMovementEventCallFunc(function () { hook(); }, {});
            armature.getAnimation().play("wave");
            return {node: armature,
                    end: function () { armature.getAnimation().stop(); },
                    restart: function () { armature.getAnimation().stop(); armature.getAnimation().play("wave"); }};
        },
    },
    "a skeleton's event": {
        service: true,
        setup: function (stage, hook) {
            var skeleton = sp.SkeletonAnimation.create(REENTRY_SKELETON[0], REENTRY_SKELETON[1]);
            stage.scene.addChild(skeleton);
            skeleton.setEventListener(function () { hook(); });
            skeleton.setAnimation(0, "walk", true);
            return {node: skeleton,
                    end: function () { skeleton.clearTracks(); },
                    restart: function () { skeleton.clearTracks(); skeleton.setAnimation(0, "walk", true); }};
        },
    },
    "a skeleton's end": {
        service: true,
        setup: function (stage, hook) {
            var skeleton = sp.SkeletonAnimation.create(REENTRY_SKELETON[0], REENTRY_SKELETON[1]);
            stage.scene.addChild(skeleton);
            skeleton.setEndListener(function () { hook(); });
            skeleton.setAnimation(0, "walk", false);
            skeleton.addAnimation(0, "idle", false, 0);
            return {node: skeleton,
                    end: function () { skeleton.clearTracks(); },
                    restart: function () { skeleton.clearTracks(); skeleton.setAnimation(0, "walk", false); }};
        },
    },
};
["onEnter", "onEnterTransitionDidFinish", "onExit", "onExitTransitionDidStart"].forEach(function (name) {
    reentrySources["the scene's " + name] = reentrySwitchSource(name, false);
    reentrySources["the scene's " + name + " in a transition"] = reentrySwitchSource(name, true);
});

// The cases: every source with every action, the service's own only where it has one.
function reentryCases() {
    var cases = [];
    Object.keys(reentrySources).forEach(function (source) {
        var hasService = reentrySources[source].service === true;
        Object.keys(reentryActions).forEach(function (action) {
            if (/the service$/.test(action) && !hasService)
                return;
            cases.push(source + "|" + action);
        });
    });
    return cases;
}

// ---- A case -------------------------------------------------------------------------------------

function reentryRun(sourceName, actionName) {
    var source = reentrySources[sourceName];
    var action = reentryActions[actionName];
    assert(source, sourceName + " is a source of the tier");
    assert(action, actionName + " is an action of the tier");
    test.note(sourceName + " | " + actionName + ": the stage");
    test.openGLView();
    test.captureLog();
    var root = new cc.Scene();
    runningScene(root);
    var scene = source.scene ? source.scene() : new cc.Scene();
    var node = new cc.Node();
    scene.addChild(node);
    reentryAddLabel(scene);
    cc.director.pushScene(scene);
    test.step(2);

    var acted = false;
    // What the action threw, where the call is not in the script API: such a case tests nothing.
    var refused = null;
    var context = {scene: scene, node: node};
    function hook() {
        if (acted)
            return;
        acted = true;
        test.note(sourceName + " | " + actionName + ": the action, inside the callback");
        try {
            action(context);
        } catch (e) {
            // A native's refusal is an answer; a call the script API lacks is a broken case.
            if (e instanceof TypeError || e instanceof ReferenceError)
                refused = e;
        }
        test.note(sourceName + " | " + actionName + ": the rest of the callback");
    }
    var made = source.setup(context, hook) || {};
    Object.keys(made).forEach(function (key) { context[key] = made[key]; });
    // A source's own scene has the label too.
    reentryAddLabel(context.scene);
    test.note(sourceName + " | " + actionName + ": awaiting the callback");
    stepUntil(function () {
        if (!acted && context.trigger)
            context.trigger();
        return acted;
    }, "the callback");
    assert(refused === null, "the action is a call of the script API: " + refused);
    test.note(sourceName + " | " + actionName + ": the frames after the callback");
    test.step(REENTRY_FRAMES_AFTER);
    test.compactGC();
    test.step(2);
    test.takeLog();
    // A switch under way or asked for has ended by now, unless the action took its timers away.
    if (actionName !== "clear every schedule and action") {
        assert(!(cc.director.getRunningScene() instanceof cc.TransitionScene),
               "the scene switch has ended: the running scene is no transition");
        assert(cc.eventManager.isEnabled(), "event dispatch is on once the switch has ended");
    }
}

if (reentryArgs[0] === "list") {
    test.note(reentryCases().join("\n"));
} else {
    testCase("the re-entrancy of " + reentryArgs[0] + " | " + reentryArgs[1], function () {
        reentryRun(reentryArgs[0], reentryArgs[1]);
        // What run_reentry.py reads once the process has ended: the case ran to its end.
        test.note("done");
    });
}
