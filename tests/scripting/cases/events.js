// Events, listeners and the dispatcher from scripts: the event kinds a script makes (keyboard,
// custom, acceleration, focus, mouse), the listener kinds, listeners that receive dispatched events
// and touches, the dispatcher's pausing and removal, and a dispatcher of its own.

var director = cc.Director.getInstance();
var dispatcher = director.getEventDispatcher();

testCase("cc.EventKeyboard asks the scripts' parseKeyCode for the key code", function () {
    assertEq(typeof cc.EventKeyboard, "function");
    var shipped = parseKeyCode;
    parseKeyCode = undefined;
    assertThrows(function () { new cc.EventKeyboard("a", true); },
                 "js_engine_EventKeyboard_constructor : Error processing arguments", "no parseKeyCode");
    var asked = [];
    parseKeyCode = function (key, pressed) { asked.push([key, pressed]); return 124; };
    var event = new cc.EventKeyboard("a", true);
    assert(event instanceof cc.EventKeyboard, "an EventKeyboard");
    assert(event instanceof cc.Event, "derived from cc.Event");
    assertEq(event.__nativeObj, true);
    assertEq(asked, [["a", true]]);
    parseKeyCode = function () { return "not a number"; };
    assertThrows(function () { new cc.EventKeyboard("b"); }, "js_engine_EventKeyboard_constructor : Error processing arguments");
    parseKeyCode = shipped;
    assertEq(new cc.EventKeyboard("space", true).__nativeObj, true, "the boot script's parseKeyCode");
});

testCase("custom, acceleration and focus events made by scripts", function () {
    var custom = new cc.EventCustom(12);
    assertEq(custom.getEventName(), "12");
    [undefined, null].forEach(function (name) {
        assertEq(error(function () { new cc.EventCustom(name); }),
                 "js_engine_EventCustom_constructor : Error processing arguments");
    });
    new cc.EventAcceleration({x: 1, y: 2, z: 3, timestamp: 4});
    new cc.EventAcceleration({});
    [5, undefined].forEach(function (value) {
        assertEq(error(function () { new cc.EventAcceleration(value); }),
                 "js_engine_EventAcceleration_constructor : Error processing arguments");
    });
    new cc.EventFocus(null, null);
    assertEq(error(function () { new cc.EventFocus(null); }), "js_engine_EventFocus_constructor : Error processing arguments");
    assertEq(error(function () { new cc.EventFocus({}, null); }), "Invalid Native Object");
});

testCase("a mouse event keeps its start, previous and current points", function () {
    var m = new cc.EventMouse(1);
    assertEq([m.getButton(), m.getLocationX(), m.getScrollY()], [-1, 0, 0]);
    assertEq(m.getLocationInView(), {x: 0, y: 0});
    m.setLocation(10, 20);
    m.setLocation(30, 50);
    assertEq(m.getLocationInView(), {x: 30, y: 50});
    assertEq(m.getPreviousLocationInView(), {x: 10, y: 20});
    assertEq(m.getStartLocationInView(), {x: 10, y: 20});
    assertEq([m.getLocationX(), m.getLocationY()], [30, 50]);
    var now = m.getLocation(), before = m.getPreviousLocation(), delta = m.getDelta();
    assertNear(delta.x, now.x - before.x, 1e-4);
    assertNear(delta.y, now.y - before.y, 1e-4);
    m.setButton(2);
    assertEq(m.getButton(), 2);
    assertEq(error(function () { m.setButton("a"); }), "js_engine_EventMouse_setMouseButton : Error processing arguments");
    m.setScrollData(0, -3);
    assertEq([m.getScrollX(), m.getScrollY()], [0, -3]);
    assertEq(error(function () { m.setScrollData(1); }),
             "js_engine_EventMouse_setScrollData : wrong number of arguments: 1, was expecting 2");
    assertEq(error(function () { new cc.EventMouse(); }), "js_engine_EventMouse_constructor : Error processing arguments");
});

testCase("listener kinds: init, availability, swallowing, and an acceleration listener's callback", function () {
    var one = new cc.EventListenerTouchOneByOne();
    assertEq(one.init(), true);
    assertEq(one.checkAvailable(), false, "no touch-began handler");
    one.setSwallowTouches(1);
    assertEq(one.isSwallowTouches(), true);
    assertEq(error(function () { one.setSwallowTouches(); }),
             "js_engine_EventListenerTouchOneByOne_setSwallowTouches : wrong number of arguments: 0, was expecting 1");
    var mouse = new cc.EventListenerMouse();
    assertEq(mouse.init(), true);
    assertEq(mouse.checkAvailable(), true);
    assertEq(error(function () { new cc.EventListener(); }), "");
    assertEq(error(function () { cc.EventListenerAcceleration.create(); }),
             "js_engine_EventListenerAcceleration_create : wrong number of arguments");
    assertEq(error(function () { cc.EventListenerCustom.create(undefined, function () {}); }),
             "js_engine_EventListenerCustom_create : Error processing arguments");
    assertEq(cc.EventListenerCustom.create("x", null).checkAvailable(), false);
    var samples = [];
    var acc = new cc.EventListenerAcceleration();
    assertEq(acc.init(function (a, event) { samples.push([a, event instanceof cc.EventAcceleration, this === acc]); }), true);
    cc.Director.getInstance().getEventDispatcher().addEventListenerWithFixedPriority(acc, 1);
    cc.Director.getInstance().getEventDispatcher().dispatchEvent(
        new cc.EventAcceleration({x: 0.5, y: -1, z: 2, timestamp: 7}));
    assertEq(samples, [[{x: 0.5, y: -1, z: 2, timestamp: 7}, true, true]]);
    cc.Director.getInstance().getEventDispatcher().removeListener(acc);
    // A callback that is not a function leaves it empty: the listener is made and available, skips
    // the samples, and takes a callback from a later init.
    var d = cc.Director.getInstance().getEventDispatcher();
    var empty = [cc.EventListenerAcceleration.create(null), cc.EventListenerAcceleration.create(5),
                 new cc.EventListenerAcceleration()];
    assertEq(empty[2].init(undefined), true);
    empty.forEach(function (l, i) {
        assert(l instanceof cc.EventListenerAcceleration, "listener " + i);
        assertEq(l.checkAvailable(), true, "listener " + i);
        d.addEventListenerWithFixedPriority(l, 2 + i);
    });
    var later = cc.EventListenerAcceleration.create(null);
    assertEq(later.init(function (a) { samples.push(a.x); }), true);
    d.addEventListenerWithFixedPriority(later, 9);
    samples = [];
    d.dispatchEvent(new cc.EventAcceleration({x: 5, y: 2, z: 3, timestamp: 4}));
    assertEq(samples, [5], "the empty ones are skipped, the callback given later is called");
    empty.concat([later]).forEach(function (l) { d.removeListener(l); });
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
    var scene = runningScene(cc.Scene.create());
    assert(director.getRunningScene() === scene, "the scene runs after one frame");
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
    test.touch(cc.EventTouch.EventCode.BEGAN, 5, 20, 30);
    test.touch(cc.EventTouch.EventCode.ENDED, 5, 20, 30);
    assertEq(began.map(function (b) { return b[0]; }).sort(), ["child", "parent"]);
    assertEq(began[0].slice(1), [true, true, 5]);

    began = [];
    dispatcher.pauseTarget(parent, true);
    test.touch(cc.EventTouch.EventCode.BEGAN, 5, 20, 30);
    test.touch(cc.EventTouch.EventCode.ENDED, 5, 20, 30);
    assertEq(began, [], "paused with the subtree");
    dispatcher.resumeTarget(parent, true);
    dispatcher.pauseTarget(parent);
    test.touch(cc.EventTouch.EventCode.BEGAN, 5, 20, 30);
    test.touch(cc.EventTouch.EventCode.ENDED, 5, 20, 30);
    assertEq(began.map(function (b) { return b[0]; }), ["child"], "paused alone");
    dispatcher.resumeTarget(parent);
    assertEq(error(function () { dispatcher.pauseTarget(); }),
             "js_engine_EventDispatcher_pauseEventListenersForTarget : wrong number of arguments: 0, was expecting 1");
    assertEq(error(function () { dispatcher.pauseTarget(5); }),
             "js_engine_EventDispatcher_pauseEventListenersForTarget : Error processing arguments");

    began = [];
    dispatcher.removeListeners(parent);
    test.touch(cc.EventTouch.EventCode.BEGAN, 5, 20, 30);
    test.touch(cc.EventTouch.EventCode.ENDED, 5, 20, 30);
    assertEq(began.map(function (b) { return b[0]; }), ["child"], "removeListeners(node) leaves the children's");
    dispatcher.removeListeners(6);
    dispatcher.removeListeners(0);
    dispatcher.removeListeners(1);
    began = [];
    test.touch(cc.EventTouch.EventCode.BEGAN, 5, 20, 30);
    test.touch(cc.EventTouch.EventCode.ENDED, 5, 20, 30);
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

// Engine objects that register listeners of their own: the dispatcher's removeAllListeners lets
// go of those listeners, and the object then removes them again when it turns its input off or
// goes. Each row makes the object (with no script object kept for it), empties the dispatcher and
// ends the object's input; the sanitizers run this case too.
testCase("objects with listeners of their own outlive the dispatcher's removeAllListeners", function () {
    var scene = runningScene();
    var TTF = {fontFilePath: fixture("fonts/LabelTest.ttf"), fontSize: 14, glyphs: 0, customGlyphs: "",
               distanceFieldEnable: false, outlineSize: 0};
    var rows = [
        ["a TrueType label", function () { scene.addChild(cc.Label.createWithTTF(TTF, "abc"), 0, 71); },
         function () { scene.removeChildByTag(71); }],
        ["the widgets' d-pad navigation", function () { ccui.Widget.enableDpadNavigation(true); },
         function () { ccui.Widget.enableDpadNavigation(false); }],
        ["a widget's touch", function () {
            var button = new ccui.Button();
            button.setTouchEnabled(true);
            scene.addChild(button, 0, 72);
        }, function () {
            scene.getChildByTag(72).setTouchEnabled(false);
            scene.removeChildByTag(72);
        }],
    ];
    // The font's atlas and its cache's own listener stay for the fonts used later: made first.
    (function () { scene.addChild(cc.Label.createWithTTF(TTF, "abc"), 0, 70); })();
    test.step(1);
    scene.removeChildByTag(70);
    test.compactGC();
    test.step(1);
    var before = test.census();
    rows.forEach(function (row) {
        (function () { row[1](); })();
        test.step(1);
        cc.eventManager.removeAllListeners();
        (function () { row[2](); })();
        test.compactGC();
        test.step(2);
    });
    test.compactGC();
    test.step(1);
    assertEq(censusChanges(before, test.census()).filter(function (c) { return /Listener/.test(c); }), []);
});
