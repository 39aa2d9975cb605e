// A game's frame through the generated bindings: a scene of nodes drawn into the headless GL view
// (its pixels read back), listeners that receive dispatched events and touches, the dispatcher's
// pausing and removal, functions queued on the scheduler, and schedules made and dropped while
// frames run.

var director = cc.Director.getInstance();
var dispatcher = director.getEventDispatcher();

function error(fn) {
    return String(assertThrows(fn).message);
}

function near(pixel, rgb, what) {
    for (var i = 0; i < 3; i++) {
        if (Math.abs(pixel[i] - rgb[i]) > 2)
            fail((what || "pixel") + ": expected " + JSON.stringify(rgb) + ", got " + JSON.stringify(pixel));
    }
}

function newScene() {
    var scene = cc.Scene.create();
    test.runScene(scene);
    test.step(1);
    assert(director.getRunningScene() === scene, "the scene runs after one frame");
    return scene;
}

testCase("the director and its view: one script object each, and the frame's figures", function () {
    assert(test.openGLView(), "the headless view opened");
    assert(cc.Director.getInstance() === director, "getInstance gives the same object");
    assertEq(director._className, "Director");
    var view = director.getOpenGLView();
    assert(view instanceof cc.GLView, "the platform's view comes back as a cc.GLView");
    assert(director.getOpenGLView() === view);
    assertEq(view.getFrameSize(), {width: 480, height: 320});
    assertEq(director.getWinSize(), {width: 480, height: 320});
    assertNear(director.getZEye(), 320 / 1.1566, 0.01);
    var rect = view.getVisibleRect();
    var origin = view.getVisibleOrigin(), size = view.getVisibleSize();
    assertEq(rect, {x: origin.x, y: origin.y, width: size.width, height: size.height});
    assertEq(error(function () { view.setFrameSize(1); }),
             "js_engine_GLView_setFrameSize : wrong number of arguments: 1, was expecting 2");
    assertEq(error(function () { new cc.GLView(); }), "");
    assertEq(error(function () { new cc.Director(); }), "");
    assertEq(error(function () { cc.Director.getInstance(1); }), "js_engine_Director_getInstance : wrong number of arguments");
    assertEq(error(function () { director.loadMatrix(1); }),
             "js_engine_Director_loadMatrix : wrong number of arguments: 1, was expecting 2");
    assertEq(error(function () { director.setAnimationInterval("soon"); }),
             "js_engine_Director_setAnimationInterval : Error processing arguments");
    assertEq(error(function () { director.runWithScene(null); }), "js_engine_Director_runWithScene : Error processing arguments",
             "a null scene never reaches the director's stack");
    var before = director.getMatrix(1);
    director.pushMatrix(1);
    assertEq(director.getMatrix(1), before);
    director.popMatrix(1);
    assertEq(director.getNotificationNode(), null);
    director.setNotificationNode(null);
});

testCase("a scene of nodes draws into the view: clear colour, a layer, a hidden and a moved node", function () {
    test.openGLView();
    var scene = newScene();
    assertEq(scene.getContentSize(), {width: 480, height: 320});
    assert(scene.getDefaultCamera() instanceof cc.Camera, "the scene's default camera");
    director.setClearColor({r: 0, g: 0, b: 255, a: 255});
    var root = new cc.Node();
    scene.addChild(root);
    var red = cc.LayerColor.create({r: 255, g: 0, b: 0, a: 255}, 100, 100);
    root.addChild(red);
    test.step(1);
    near(test.readPixel(50, 50), [255, 0, 0], "inside the layer");
    near(test.readPixel(300, 200), [0, 0, 255], "the clear colour outside it");
    red.setVisible(false);
    test.step(1);
    near(test.readPixel(50, 50), [0, 0, 255], "a hidden layer draws nothing");
    red.setVisible(true);
    root.setPositionX(200);
    test.step(1);
    near(test.readPixel(50, 50), [0, 0, 255], "the layer moved with its parent");
    near(test.readPixel(250, 50), [255, 0, 0], "to where the parent is");
    root.setScale(0.5);
    test.step(1);
    near(test.readPixel(240, 40), [255, 0, 0], "scaled about the parent's origin");
    near(test.readPixel(260, 60), [0, 0, 255]);
    director.setClearColor({r: 0, g: 0, b: 0, a: 255});
});

testCase("custom events reach listeners added by name and by object, with their this-objects", function () {
    var calls = [];
    var byName = dispatcher.addCustomListener("game_on_show", function (event) {
        calls.push(["byName", this === dispatcher, event instanceof cc.EventCustom, event.getEventName()]);
    });
    assert(byName instanceof cc.EventListenerCustom, "addCustomListener returns the listener");
    var listener = cc.EventListenerCustom.create("game_on_show", function (event) {
        calls.push(["byObject", this === cc.EventListenerCustom, event.getEventName()]);
    });
    dispatcher.addEventListenerWithFixedPriority(listener, 2);
    dispatcher.dispatchEvent(new cc.EventCustom("game_on_show"));
    assertEq(calls, [["byName", true, true, "game_on_show"], ["byObject", true, "game_on_show"]]);

    calls = [];
    listener.setEnabled(false);
    assertEq(listener.isEnabled(), false);
    dispatcher.dispatchEvent(new cc.EventCustom("game_on_show"));
    assertEq(calls.length, 1, "a disabled listener is skipped");
    listener.setEnabled(true);
    var twin = listener.clone();
    assert(twin instanceof cc.EventListenerCustom && twin !== listener, "clone is a new custom listener");
    dispatcher.addEventListenerWithFixedPriority(twin, 3);
    calls = [];
    dispatcher.dispatchEvent(new cc.EventCustom("game_on_show"));
    assertEq(calls.map(function (c) { return c[0]; }), ["byName", "byObject", "byObject"]);

    calls = [];
    dispatcher.removeCustomListeners("game_on_show");
    dispatcher.dispatchEvent(new cc.EventCustom("game_on_show"));
    assertEq(calls, [], "removeCustomListeners removed all three");

    assertEq(dispatcher.addCustomListener("quiet", null).checkAvailable(), false, "no callback, not registered");
    assertEq(error(function () { dispatcher.addCustomListener(null, function () {}); }),
             "js_engine_EventDispatcher_addCustomEventListener : Error processing arguments");
    var seven = 0;
    dispatcher.addCustomListener(7, function () { seven++; });
    dispatcher.dispatchEvent(new cc.EventCustom("7"));
    assertEq(seven, 1, "a number names the event by its text");
    dispatcher.removeCustomListeners(7);
    assertEq(error(function () { dispatcher.addEventListenerWithFixedPriority(listener, "a"); }),
             "js_engine_EventDispatcher_addEventListenerWithFixedPriority : Error processing arguments");
    assertEq(error(function () { dispatcher.addEventListenerWithFixedPriority(listener, 0); }),
             "js_engine_EventDispatcher_addEventListenerWithFixedPriority : Error processing arguments",
             "priority 0 marks scene-graph listeners");
});

testCase("a listener that throws is reported and the dispatch goes on to the next", function () {
    var reached = [];
    dispatcher.addCustomListener("noisy", function () { reached.push(1); throw new Error("listener trouble"); });
    dispatcher.addCustomListener("noisy", function () { reached.push(2); });
    test.captureLog();
    dispatcher.dispatchEvent(new cc.EventCustom("noisy"));
    var log = test.takeLog();
    assertEq(reached, [1, 2]);
    assert(/listener trouble/.test(log), "reported through the error reporter: " + log);
    dispatcher.removeCustomListeners("noisy");
});

testCase("touches: scene-graph listeners follow their node's pausing and removal", function () {
    var scene = newScene();
    var parent = new cc.Node(), child = new cc.Node();
    scene.addChild(parent);
    parent.addChild(child);
    var began = [];
    function listenOn(node, name) {
        var l = cc.EventListenerTouchOneByOne.create();
        l.onTouchBegan = function (touch, event) {
            began.push([name, touch instanceof cc.Touch, event instanceof cc.EventTouch, touch.getID()]);
            return false;
        };
        dispatcher.addEventListenerWithSceneGraphPriority(l, node);
        return l;
    }
    listenOn(parent, "parent");
    listenOn(child, "child");
    test.touch(0, 5, 20, 30);
    test.touch(2, 5, 20, 30);
    assertEq(began.map(function (b) { return b[0]; }).sort(), ["child", "parent"]);
    assertEq(began[0].slice(1), [true, true, 5]);

    began = [];
    dispatcher.pauseTarget(parent, true);
    test.touch(0, 5, 20, 30);
    test.touch(2, 5, 20, 30);
    assertEq(began, [], "paused with the subtree");
    dispatcher.resumeTarget(parent, true);
    dispatcher.pauseTarget(parent);
    test.touch(0, 5, 20, 30);
    test.touch(2, 5, 20, 30);
    assertEq(began.map(function (b) { return b[0]; }), ["child"], "paused alone");
    dispatcher.resumeTarget(parent);
    assertEq(error(function () { dispatcher.pauseTarget(); }),
             "js_engine_EventDispatcher_pauseEventListenersForTarget : wrong number of arguments: 0, was expecting 1");
    assertEq(error(function () { dispatcher.pauseTarget(5); }),
             "js_engine_EventDispatcher_pauseEventListenersForTarget : Error processing arguments");

    began = [];
    dispatcher.removeListeners(parent);
    test.touch(0, 5, 20, 30);
    test.touch(2, 5, 20, 30);
    assertEq(began.map(function (b) { return b[0]; }), ["child"], "removeListeners(node) leaves the children's");
    dispatcher.removeListeners(6);
    dispatcher.removeListeners(0);
    dispatcher.removeListeners(1);
    began = [];
    test.touch(0, 5, 20, 30);
    test.touch(2, 5, 20, 30);
    assertEq(began, [], "removeListeners(1) removed every single-touch listener");
    ["a", undefined].forEach(function (value) {
        assertEq(error(function () { dispatcher.removeListeners(value); }),
                 "js_engine_EventDispatcher_removeEventListenersForTarget : wrong number of arguments");
    });
    assertEq(error(function () { dispatcher.removeListeners(); }),
             "js_engine_EventDispatcher_removeEventListenersForTarget : wrong number of arguments");
    assertEq(error(function () { dispatcher.removeListeners({}); }), "Invalid Native Object");
});

testCase("a dispatcher of its own is off until enabled", function () {
    var own = new cc.EventDispatcher();
    assertEq(own.isEnabled(), false);
    var heard = 0;
    own.addCustomListener("mine", function () { heard++; });
    own.dispatchEvent(new cc.EventCustom("mine"));
    assertEq(heard, 0);
    own.setEnabled(1);
    own.dispatchEvent(new cc.EventCustom("mine"));
    assertEq(heard, 1);
    own.setEnabled("");
    assertEq(own.isEnabled(), false);
    own.removeAllListeners();
});

testCase("functions queued on the scheduler run once, in order, at the next update", function () {
    var scheduler = director.getScheduler();
    assert(scheduler instanceof cc.Scheduler);
    var runs = [];
    scheduler.performFunctionInMainThread(function () { runs.push(["first", this === scheduler]); });
    scheduler.performFunctionInMainThread(function () { throw new Error("queued trouble"); });
    scheduler.performFunctionInMainThread(function () { runs.push(["third"]); });
    assertEq(runs, []);
    test.captureLog();
    test.step(1);
    var log = test.takeLog();
    assertEq(runs, [["first", true], ["third"]]);
    assert(/queued trouble/.test(log), "the throwing one was reported");
    test.step(1);
    assertEq(runs.length, 2, "each ran once");
    assertEq(error(function () { scheduler.performFunctionInMainThread(); }),
             "js_engine_Scheduler_performFunctionInMainThread : wrong number of arguments: 0, was expecting 1");
    assertEq(error(function () { scheduler.performFunctionInMainThread(null); }),
             "js_engine_Scheduler_performFunctionInMainThread : Error processing arguments",
             "an empty function is never queued");
    scheduler.setTimeScale(0.5);
    assertEq(scheduler.getTimeScale(), 0.5);
    scheduler.setTimeScale(1);
});

testCase("schedules made and dropped while frames run; a paused target's timers wait", function () {
    var scene = newScene();
    var node = new cc.Node();
    scene.addChild(node);
    var ticks = 0;
    var tick = function () { ticks++; };
    // A timer starts counting in the frame after the one that made it.
    node.schedule(tick, 0);
    test.step(1);
    var start = ticks;
    test.step(3);
    assertEq(ticks - start, 3, "one tick per frame");
    node.unschedule(tick);
    start = ticks;
    test.step(3);
    assertEq(ticks, start, "unscheduled");
    node.schedule(tick, 0);
    test.step(1);
    node.pause();
    start = ticks;
    test.step(2);
    assertEq(ticks, start, "paused with its node");
    node.resume();
    test.step(2);
    assertEq(ticks - start, 2);
    node.unscheduleAllCallbacks();
    start = ticks;
    test.step(2);
    assertEq(ticks, start);
    var own = new cc.Scheduler();
    own.retain();
    var ownRuns = 0;
    own.performFunctionInMainThread(function () { ownRuns++; });
    test.step(2);
    assertEq(ownRuns, 0, "the director's frames do not run a scheduler of its own");
    own.update(0.1);
    assertEq(ownRuns, 1, "its update does");
    own.release();
});
