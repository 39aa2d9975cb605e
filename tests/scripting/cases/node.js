// cc.Node and cc.NodeRGBA through their natives: argument forms and conversions, the failures a
// script sees (and what reaches the log), callbacks the engine calls back, script subclasses made
// with cc.Node.extend that live in a running scene across compacting collections; the hand-written
// setters that take a value object or numbers, world-space conversion, pause and resume over script
// schedules, script retain and release, and the null renderer visit and draw refuse.

testCase("addChild: the count and the third argument's conversion pick the form", function () {
    var parent = new cc.Node();
    var a = new cc.Node(), b = new cc.Node(), c = new cc.Node(), d = new cc.Node();
    parent.addChild(a);
    parent.addChild(b, 4);
    parent.addChild(c, 0, "12");
    parent.addChild(d, 0, "walker");
    assertEq(parent.getChildrenCount(), 4);
    assertEq(b.getLocalZOrder(), 4);
    assert(parent.getChildByTag(12) === c, "a numeric string is taken as the tag");
    assert(parent.getChildByName("walker") === d, "only a non-numeric string reaches the name form");
    assertEq(d.getName(), "walker");
    assertEq(parent.getChildByTag(999), null);
    assertEq(error(function () { parent.addChild(new cc.Node(), "x"); }), "js_engine_Node_addChild : wrong number of arguments");
    assertEq(error(function () { parent.addChild(a, 1, 2, 3); }), "js_engine_Node_addChild : wrong number of arguments");
    assertEq(error(function () { parent.addChild(5); }), "js_engine_Node_addChild : wrong number of arguments");
    test.captureLog();
    assertEq(error(function () { parent.addChild({}); }), "Invalid Native Object");
    var log = test.takeLog();
    assert(/jsb: ERROR: File [^:]+: Line: \d+, Function: js_engine_Node_addChild\nInvalid Native Object/.test(log),
           "the object failure is logged under the native's name: " + log);
    assertEq(parent.getChildrenCount(), 4);
});

testCase("the invalid-object and count failures: what is raised and what is logged", function () {
    test.captureLog();
    assertEq(error(function () { cc.Node.prototype.getTag(); }), "js_engine_Node_getTag : Invalid Native Object");
    var log = test.takeLog();
    assert(/jsb: ERROR: File [^:]+: Line: \d+, Function: js_engine_Node_getTag\njs_engine_Node_getTag : Invalid Native Object/.test(log),
           "header then message: " + log);
    var node = new cc.Node();
    test.captureLog();
    assertEq(error(function () { node.getTag(1); }), "js_engine_Node_getTag : wrong number of arguments: 1, was expecting 0");
    assertEq(error(function () { node.getChildren(1); }), "js_engine_Node_getChildren : wrong number of arguments");
    assertEq(error(function () { cc.Node.create(1); }), "js_engine_Node_create : wrong number of arguments");
    assertEq(error(function () { node.removeChild(); }), "js_engine_Node_removeChild : wrong number of arguments: 0, was expecting 1");
    assertEq(test.takeLog(), "", "count failures are not logged");
    // A failure inside try/catch leaves the script running and nothing pending.
    var caught = 0;
    for (var i = 0; i < 3; i++) {
        try { node.setTag("abc"); } catch (e) { caught++; }
    }
    assertEq(caught, 3);
    assertEq(node.getTag(), -1);
});

testCase("numbers, strings and booleans convert as scripts expect", function () {
    var node = new cc.Node();
    node.setTag(3.7);
    assertEq(node.getTag(), 3, "truncated toward zero");
    node.setTag(null);
    assertEq(node.getTag(), 0, "null is 0");
    node.setTag("12");
    assertEq(node.getTag(), 12);
    assertEq(error(function () { node.setTag("abc"); }), "js_engine_Node_setTag : Error processing arguments");
    assertEq(error(function () { node.setTag(undefined); }), "js_engine_Node_setTag : Error processing arguments");
    node.setName(5);
    assertEq(node.getName(), "5");
    assertEq(error(function () { node.setName(null); }), "js_engine_Node_setName : Error processing arguments");
    assertEq(error(function () { node.setName({}); }), "js_engine_Node_setName : Error processing arguments");
    node.setVisible("false");
    assertEq(node.isVisible(), true, "a non-empty string is true");
    node.setVisible(0);
    assertEq(node.isVisible(), false);
    node.setOpacity(300);
    assertEq(node.getOpacity(), 44, "the low byte of 300");
    node.setRotation(45);
    assertEq(node.getRotation(), 45);
    assertEq(error(function () { node.setRotation("north"); }), "js_engine_Node_setRotation : Error processing arguments");
    node.setPositionX("7.5");
    assertEq(node.getPositionX(), 7.5);
    node.setScale(2);
    assertEq([node.getScaleX(), node.getScaleY()], [2, 2]);
    node.setScale(2, 3);
    assertEq([node.getScaleX(), node.getScaleY()], [2, 3]);
    assertEq(error(function () { node.setScale("a"); }), "js_engine_Node_setScale : wrong number of arguments");
});

testCase("struct arguments and results travel as plain objects", function () {
    var node = new cc.Node();
    node.setNormalizedPosition({x: 0.25, y: 0.5});
    assertEq(node.getNormalizedPosition(), {x: 0.25, y: 0.5});
    node.setPosition3D({x: 1, y: 2, z: 3});
    assertEq(node.getPosition3D(), {x: 1, y: 2, z: 3});
    assertEq(node.getVertexZ(), 3, "getVertexZ reads the z position");
    node.updateDisplayedColor({r: 10, g: 20, b: 30});
    assertEq(node.getDisplayedColor(), {r: 10, g: 20, b: 30});
    assertEq(error(function () { node.setNormalizedPosition(5); }), "js_engine_Node_setNormalizedPosition : Error processing arguments");
    assertEq(error(function () { node.setNormalizedPosition({x: 1, y: "up"}); }),
             "js_engine_Node_setNormalizedPosition : Error processing arguments");
    var m = node.getNodeToParentTransform3D();
    assertEq(m.length, 16);
    var t = node.getNodeToParentTransform();
    assertEq(Object.keys(t).sort(), ["a", "b", "c", "d", "tx", "ty"]);
    assertEq([t.tx, t.ty], [1, 2], "the translation of the position");
});

testCase("removeChild, removeAllChildren and removeFromParent clean up exactly when asked", function () {
    function withAction() {
        var n = new cc.Node();
        n.runAction(cc.DelayTime.create(10));
        return n;
    }
    var parent = new cc.Node();
    var kept = withAction(), cleaned = withAction();
    parent.addChild(kept);
    parent.addChild(cleaned);
    parent.removeChild(kept, false);
    parent.removeChild(cleaned);
    assertEq(kept.getNumberOfRunningActions(), 1, "no cleanup: the action stays");
    assertEq(cleaned.getNumberOfRunningActions(), 0, "cleanup by default");
    var x = withAction(), y = withAction();
    parent.addChild(x);
    parent.removeAllChildren(false);
    assertEq(x.getNumberOfRunningActions(), 1);
    parent.addChild(y);
    parent.removeAllChildren();
    assertEq(y.getNumberOfRunningActions(), 0);
    var z = withAction();
    parent.addChild(z);
    z.removeFromParent(false);
    assertEq(z.getParent(), null);
    assertEq(z.getNumberOfRunningActions(), 1);
    parent.addChild(z);
    z.removeFromParent();
    assertEq(z.getNumberOfRunningActions(), 0);
    var action = cc.DelayTime.create(1);
    assert(z.runAction(action) === action, "runAction returns the very script object");
    // Actions keep their targets alive: what was not cleaned up is stopped here.
    [kept, x, z].forEach(function (n) { n.stopAllActions(); });
});

testCase("setCameraMask keeps 16 bits and applies to the children unless told not to", function () {
    var parent = new cc.Node(), child = new cc.Node();
    parent.addChild(child);
    parent.setCameraMask(65537);
    assertEq(parent.getCameraMask(), 1);
    assertEq(child.getCameraMask(), 1);
    parent.setCameraMask(4, false);
    assertEq(parent.getCameraMask(), 4);
    assertEq(child.getCameraMask(), 1);
});

testCase("components attach by object and detach by name or object", function () {
    var node = new cc.Node();
    var component = new cc.Component();
    component.setName("brain");
    assertEq(component.getOwner(), null);
    assertEq(node.addComponent(component), true);
    assert(node.getComponent("brain") === component);
    assert(component.getOwner() === node);
    assertEq(node.removeComponent("brain"), true);
    assertEq(node.getComponent("brain"), null);
    assertEq(node.addComponent(component), true);
    assertEq(node.removeComponent(component), true);
    assertEq(node.removeComponent(null), false, "null selects the component form");
    assertEq(error(function () { node.removeComponent({}); }), "Invalid Native Object");
    assertEq(error(function () { new cc.ComponentContainer(); }), "");
    assertEq(error(function () { cc.Component.create(1); }), "js_engine_Component_create : wrong number of arguments");
    component.setEnabled(0);
    assertEq(component.isEnabled(), false);
});

testCase("enter and exit callbacks run when the engine enters and exits the node", function () {
    var scene = runningScene();
    var node = new cc.Node();
    var calls = [];
    node.setOnEnterCallback(function () { calls.push("enter:" + (this === node)); });
    node.setOnExitCallback(function () { calls.push("exit"); });
    assertEq(node.getOnEnterCallback(), null, "a callback has no script form");
    scene.addChild(node);
    assertEq(calls, ["enter:true"]);
    node.removeFromParent(false);
    assertEq(calls, ["enter:true", "exit"]);
    node.setOnEnterCallback(5);
    node.setOnExitCallback(null);
    scene.addChild(node);
    node.removeFromParent();
    assertEq(calls, ["enter:true", "exit"], "a non-function cleared the callbacks");
    node.setOnEnterCallback(function () { throw new Error("from a callback"); });
    test.captureLog();
    scene.addChild(node);
    var log = test.takeLog();
    assert(/from a callback/.test(log), "the exception was reported: " + log);
    assert(node.isRunning(), "the engine went on");
    node.removeFromParent();
});

testCase("enumerateChildren: matches in order, a truthy answer stops, a throwing one counts as false", function () {
    var parent = new cc.Node();
    ["a", "b", "a", "c", "a"].forEach(function (name, i) {
        var n = new cc.Node();
        n.setName(name);
        n.setTag(i);
        parent.addChild(n);
    });
    var seen = [];
    parent.enumerateChildren("a", function (n) { seen.push(n.getTag()); return seen.length === 2 ? "stop" : 0; });
    assertEq(seen, [0, 2]);
    seen = [];
    test.captureLog();
    parent.enumerateChildren("a", function (n) { seen.push(n.getTag()); throw new Error("boom"); });
    test.takeLog();
    assertEq(seen, [0, 2, 4], "an exception is false: the search goes on");
    assertEq(error(function () { parent.enumerateChildren(null, function () {}); }),
             "js_engine_Node_enumerateChildren : Error processing arguments");
    parent.enumerateChildren("a", null);
});

testCase("cc.NodeRGBA: its own _className, and every node native on its prototype chain", function () {
    var n = new cc.NodeRGBA();
    assertEq(n._className, "__NodeRGBA");
    assertEq(cc.NodeRGBA.prototype.__is_ref, true);
    n.setOpacity(128);
    assertEq(n.getOpacity(), 128);
    n.setTag(9);
    assertEq(n.getTag(), 9);
    assert(n instanceof cc.Node);
});

testCase("new passes its arguments to _ctor; what a _ctor throws reaches the caller of new", function () {
    var got = null;
    cc.Node.prototype._ctor = function (a, b) { got = [a, b, this instanceof cc.Node]; };
    try {
        var n = new cc.Node(1, 2);
        assertEq(got, [1, 2, true]);
        assertEq(n.getTag(), -1);
        cc.Node.prototype._ctor = undefined;
        assertEq(new cc.Node().getTag(), -1, "an undefined _ctor is not called and fails nothing");

        var Sub = cc.Node.extend({ctor: function () { this._super(); this.made = true; }});
        cc.Node.prototype._ctor = function () { throw new Error("ctor trouble"); };
        var forms = [
            ["new", function () { return new cc.Node(); }],
            ["a subclass's ctor", function () { return new Sub(); }],
        ];
        forms.forEach(function (form) {
            test.captureLog();
            var thrown = assertThrows(form[1], "ctor trouble", form[0]);
            assertEq(test.takeLog(), "", form[0] + ": nothing is reported, the caller has the error");
            assert(thrown instanceof Error, form[0]);
            // Nothing is left pending either: the next failing native raises its own error.
            assertEq(error(function () { n.setTag(); }), "js_engine_Node_setTag : wrong number of arguments: 0, was expecting 1",
                     form[0]);
        });
        delete cc.Node.prototype._ctor;
        assert(new Sub().made, "with the hook gone the subclass is made");
    } finally {
        delete cc.Node.prototype._ctor;
    }
});

testCase("a script subclass: ctor binds a node, onEnter overrides, and it survives collections in the scene", function () {
    var Walker = cc.Node.extend({
        ctor: function (speed) {
            this._super();
            this.speed = speed;
            this.entered = 0;
        },
        onEnter: function () {
            this._super();
            this.entered++;
        },
    });
    assert(cc.Node.extend === cc.Class.extend, "the extend snippet copied cc.Class.extend");
    var scene = runningScene();
    (function () {
        var w = new Walker(3);
        w.setTag(77);
        scene.addChild(w);
    })();
    for (var i = 0; i < 3; i++) {
        test.compactGC();
        test.step(1);
    }
    var w = scene.getChildByTag(77);
    assert(w instanceof Walker, "the scene gives back the script object itself");
    assertEq(w.speed, 3, "with its own properties");
    assertEq(w.entered, 1, "onEnter ran once, through the engine");
    assert(w.isRunning(), "and the native side calls back into it");
    w.retain();
    w.removeFromParent(false);
    scene.addChild(w);
    w.release();
    assertEq(w.entered, 2);
    w.removeFromParent();
});

testCase("extendable classes of this file have extend; the others do not", function () {
    [cc.Node, cc.NodeRGBA, cc.Scene, cc.Component].forEach(function (C) {
        assert(C.extend === cc.Class.extend, C.prototype._className + ".extend");
    });
    [cc.Texture2D, cc.Touch, cc.Director, cc.Image, cc.EventDispatcher].forEach(function (C) {
        assertEq(C.extend, undefined, C.prototype._className + " has no extend");
    });
    var Brain = cc.Component.extend({ctor: function () { this._super(); this.thinking = true; }});
    var b = new Brain();
    b.setName("brain");
    assertEq([b.getName(), b.thinking, b._className], ["brain", true, "Component"]);
});

testCase("setPosition, setAnchorPoint and setContentSize take an object or two numbers", function () {
    var node = new cc.Node();
    node.setPosition(3, 4);
    assertEq(node.getPosition(), {x: 3, y: 4});
    node.setPosition({x: 5.5, y: -1});
    assertEq(node.getPosition(), {x: 5.5, y: -1});
    node.setPosition("7", "8");
    assertEq(node.getPosition(), {x: 7, y: 8}, "numbers through ToNumber");
    node.setAnchorPoint(0.25, 0.75);
    assertEq(node.getAnchorPoint(), {x: 0.25, y: 0.75});
    node.setAnchorPoint({x: 1, y: 0});
    assertEq(node.getAnchorPoint(), {x: 1, y: 0});
    node.setContentSize(30, 40);
    assertEq(node.getContentSize(), {width: 30, height: 40});
    node.setContentSize({width: 2, height: 3});
    assertEq(node.getContentSize(), {width: 2, height: 3});
    node.setColor({r: 10, g: 20, b: 30});
    assertEq(node.getColor(), {r: 10, g: 20, b: 30});
});

testCase("setter refusals leave the node as it was", function () {
    var node = new cc.Node();
    node.setPosition(1, 2);
    var table = [
        [function () { node.setPosition(5); }, "Error processing arguments"],
        [function () { node.setPosition(); }, "wrong number of arguments: 0, was expecting 1"],
        [function () { node.setPosition(1, 2, 3); }, "wrong number of arguments: 3, was expecting 1"],
        [function () { node.setPosition(Symbol(), 1); }, "can't convert symbol to number"],
        [function () { node.setContentSize("wide"); }, "Error processing arguments"],
        [function () { node.setAnchorPoint(); }, "wrong number of arguments: 0, was expecting 1"],
        [function () { node.setColor(); }, "js_engine_Node_setColor : wrong number of arguments: 0, was expecting 1"],
        [function () { node.setColor(7); }, "js_engine_Node_setColor : Error processing arguments"],
        [function () { node.setPosition.call({}, 1, 2); }, "Invalid Native Object"],
        [function () { node.setColor.call({}, {r: 1, g: 1, b: 1}); }, "js_engine_Node_setColor : Invalid Native Object"],
    ];
    table.forEach(function (row) { assertThrows(row[0], row[1]); });
    assertEq(node.getPosition(), {x: 1, y: 2});
});

testCase("the natives refuse this objects of another class", function () {
    var action = cc.DelayTime.create(1);
    assertThrows(function () { cc.Node.prototype.setPosition.call(action, 1, 2); }, "Invalid Native Object");
    assertThrows(function () { cc.Node.prototype.pause.call(action); }, "js_engine_Node_pause : Invalid Native Object");
});

testCase("a base class's natives take objects of every class below it in any order; a class's own take only its", function () {
    var Walker = cc.Sprite.extend({ctor: function () { this._super(); }});
    // What each kind of object is: [name, make, a sprite, a coloured layer].
    var kinds = [
        ["node", function () { return new cc.Node(); }, false, false],
        ["sprite", function () { return new cc.Sprite(); }, true, false],
        ["sprite of a script class", function () { return new Walker(); }, true, false],
        ["layer", function () { return new cc.Layer(); }, false, false],
        ["coloured layer", function () { return new cc.LayerColor(cc.color(1, 2, 3, 255), 10, 10); }, false, true],
        ["scene", function () { return new cc.Scene(); }, false, false],
    ];
    var refusedFlip = "js_engine_Sprite_setFlippedX : Invalid Native Object";
    var refusedWidth = "js_engine_LayerColor_changeWidth : Invalid Native Object";
    // Each operation on one object, checked against what the object is: a class learns what its
    // objects are from the first native that asks, so the orders of first asks are drawn.
    var operations = [
        function (o, kind, n) {
            cc.Node.prototype.setTag.call(o, n);
            assertEq(cc.Node.prototype.getTag.call(o), n, kind[0] + ": the tag of the object itself");
        },
        function (o, kind, n, parent) {
            parent.addChild(o, n);
            assert(o.getParent() === parent && parent.getChildByTag(o.getTag()) === o, kind[0] + " added");
            assertEq(o.getLocalZOrder(), n);
            parent.removeChild(o, false);
            assertEq(o.getParent(), null, kind[0] + " removed");
        },
        function (o, kind) {
            if (kind[2]) {
                cc.Sprite.prototype.setFlippedX.call(o, true);
                assertEq(o.isFlippedX(), true, kind[0] + " flipped");
                o.setFlippedX(false);
            } else {
                assertThrows(function () { cc.Sprite.prototype.setFlippedX.call(o, true); }, refusedFlip,
                             kind[0] + " is no sprite");
            }
        },
        function (o, kind, n) {
            if (kind[3]) {
                cc.LayerColor.prototype.changeWidth.call(o, n);
                assertEq(o.getContentSize().width, n, kind[0] + " widened");
            } else {
                assertThrows(function () { cc.LayerColor.prototype.changeWidth.call(o, n); }, refusedWidth,
                             kind[0] + " is no coloured layer");
            }
        },
    ];
    [1, 7, 42, 1234, 99991].forEach(function (seed) {
        // A 32-bit generator whose high bits are drawn from: its low bits repeat in short cycles
        // (taken modulo 6 and then 4, they picked setTag on two kinds nearly every step).
        var state = seed;
        function draw(n) {
            state = (Math.imul(state, 1103515245) + 12345) >>> 0;
            return (state >>> 16) % n;
        }
        var parent = new cc.Node();
        test.hold(parent);
        var objects = kinds.map(function (kind) {
            var o = kind[1]();
            test.hold(o);
            return [kind, o];
        });
        for (var step = 0; step < 60; step++) {
            var picked = objects[draw(objects.length)];
            operations[draw(operations.length)](picked[1], picked[0], 20 + step, parent);
        }
    });
    // An object without a native object, a plain one and one of an unrelated class stay refused
    // by natives that have seen many classes.
    var dead = new cc.Sprite();
    test.step(1);
    assertEq(__isObjectValid(dead), false);
    var action = cc.DelayTime.create(1);
    [dead, {}, action].forEach(function (o) {
        assertThrows(function () { cc.Node.prototype.getTag.call(o); }, "js_engine_Node_getTag : Invalid Native Object");
        assertThrows(function () { cc.Sprite.prototype.setFlippedX.call(o, true); }, refusedFlip);
    });
    var parent = new cc.Node();
    assertThrows(function () { parent.addChild(dead); }, "Invalid Native Object");
    assertThrows(function () { parent.addChild({}); }, "Invalid Native Object");
    assertThrows(function () { parent.addChild(action); }, "js_engine_Node_addChild : wrong number of arguments");
    assertEq(parent.getChildrenCount(), 0);
});

testCase("convertToWorldSpace with and without a point", function () {
    var scene = runningScene();
    var parent = stagedNode(scene);
    parent.setPosition(100, 50);
    var child = new cc.Node();
    child.setPosition(10, 20);
    child.setContentSize(40, 60);
    child.setAnchorPoint(0.5, 0.5);
    parent.addChild(child);
    // The child's origin is its lower-left corner: position minus the anchor offset.
    assertEq(child.convertToWorldSpace(), {x: 90, y: 40});
    assertEq(child.convertToWorldSpace({x: 1, y: 2}), {x: 91, y: 42});
    assertEq(child.convertToWorldSpaceAR(), {x: 110, y: 70});
    assertThrows(function () { child.convertToWorldSpace({x: 1}); },
                 "js_engine_CCNode_convertToWorldSpace : Error processing arguments");
    assertThrows(function () { child.convertToWorldSpaceAR(1, 2); },
                 "js_engine_CCNode_convertToWorldSpaceAR : wrong number of arguments: 2, was expecting 0 or 1");
    parent.removeFromParent();
});

testCase("pause and resume cover the node's script schedules and its actions", function () {
    var scene = runningScene();
    var node = stagedNode(scene);
    var ticks = 0;
    node.schedule(function () { ticks++; });
    node.runAction(cc.MoveBy.create(1, {x: 60, y: 0}));
    test.step(3);
    var movedBefore = node.getPosition().x;
    assert(ticks > 0 && movedBefore > 0, "running");
    node.pause();
    var ticksPaused = ticks;
    test.step(5);
    assertEq(ticks, ticksPaused, "script timer paused");
    assertEq(node.getPosition().x, movedBefore, "action paused");
    node.resume();
    test.step(3);
    assert(ticks > ticksPaused, "script timer resumed");
    assert(node.getPosition().x > movedBefore, "action resumed");
    assertThrows(function () { node.pause(1); }, "js_engine_Node_pause : wrong number of arguments: 1, was expecting 0");
    assertThrows(function () { node.resume(1); }, "js_engine_Node_resume : wrong number of arguments: 1, was expecting 0");
    node.removeFromParent();
});

testCase("a script override of onEnter that calls the base runs the native body once", function () {
    var scene = runningScene();
    var entered = [];
    var parent = new cc.Node();
    var child = new cc.Node();
    parent.onEnter = function () { entered.push("parent"); cc.Node.prototype.onEnter.call(this); };
    child.onEnter = function () { entered.push("child"); cc.Node.prototype.onEnter.call(this); };
    parent.addChild(child);
    scene.addChild(parent);
    assertEq(entered, ["parent", "child"]);
    assert(parent.isRunning() && child.isRunning(), "both native bodies ran");
    parent.removeFromParent();
    assertThrows(function () { cc.Node.prototype.onEnter.call({}); }, "js_engine_Node_onEnter : Invalid Native Object");
});

// A maker of nodes that are retained and listed in kept, for the case to release at its end.
function keeping(kept) {
    return function (make) {
        var n = make();
        n.retain();
        kept.push(n);
        return n;
    };
}

testCase("an override of onEnter is seen however it comes and goes: own, on a prototype, replaced, by a getter", function () {
    var scene = runningScene();
    var native = cc.Node.prototype.onEnter;
    var calls = 0;
    var override = function () { calls++; };
    // [override calls, native body ran] as the node enters the scene.
    function enter(node) {
        var before = calls;
        scene.addChild(node);
        var seen = [calls - before, node.isRunning()];
        node.removeFromParent();
        return seen;
    }
    var byGetter = false;
    var Plain = cc.Node.extend({});
    var Sparse = cc.Node.extend({a: 1, b: 2});
    delete Sparse.prototype.a;
    var Got = cc.Node.extend({});
    Object.defineProperty(Got.prototype, "onEnter", {
        get: function () { return byGetter ? override : native; },
        configurable: true,
    });
    var elsewhere = Object.create(cc.Node.prototype, {onEnter: {value: override, configurable: true}});
    // The native under a second name before its own: the prototype holds it twice.
    var Aliased = cc.Node.extend({});
    Aliased.prototype.onEnterOnce = native;
    Aliased.prototype.onEnter = native;
    // Each case: what makes its nodes, the change and its undoing, and whether a node made after
    // the change sees it too (a change to a prototype) or only the changed node does.
    var cases = [
        ["an own function added and deleted", function () { return new cc.Node(); },
         function (n) { n.onEnter = override; }, function (n) { delete n.onEnter; }, false],
        ["an own native replaced by a function and back", function () { var n = new cc.Node(); n.onEnter = native; return n; },
         function (n) { n.onEnter = override; }, function (n) { n.onEnter = native; }, false],
        ["a bound prototype that had none", function () { return new cc.Sprite(); },
         function () { cc.Sprite.prototype.onEnter = override; }, function () { delete cc.Sprite.prototype.onEnter; }, true],
        ["the native replaced where it is held", function () { return new cc.Sprite(); },
         function () { cc.Node.prototype.onEnter = override; }, function () { cc.Node.prototype.onEnter = native; }, true],
        ["a class's prototype given a function, then the native", function () { return new Plain(); },
         function () { Plain.prototype.onEnter = override; }, function () { Plain.prototype.onEnter = native; }, true],
        ["a prototype that had a property deleted", function () { return new Sparse(); },
         function () { Sparse.prototype.onEnter = override; }, function () { delete Sparse.prototype.onEnter; }, true],
        ["a getter that answers either", function () { return new Got(); },
         function () { byGetter = true; }, function () { byGetter = false; }, true],
        ["the node's prototype switched", function () { return new cc.Node(); },
         function (n) { Object.setPrototypeOf(n, elsewhere); }, function (n) { Object.setPrototypeOf(n, cc.Node.prototype); }, false],
        ["a prototype that holds the native twice given a function", function () { return new Aliased(); },
         function () { Aliased.prototype.onEnter = override; }, function () { Aliased.prototype.onEnter = native; }, true],
    ];
    var kept = [];
    var made = keeping(kept);
    cases.forEach(function (c, i) {
        var name = c[0], make = c[1], change = c[2], undo = c[3], reachesNew = c[4];
        var node = made(make);
        assertEq(enter(node), [0, true], name + ": before");
        assertEq(enter(made(make)), [0, true], name + ": another before");
        if (i % 2)
            test.compactGC();
        change(node);
        assertEq(enter(node), [1, false], name + ": changed");
        assertEq(enter(made(make)), reachesNew ? [1, false] : [0, true], name + ": one made after");
        undo(node);
        assertEq(enter(node), [0, true], name + ": undone");
        assertEq(enter(made(make)), [0, true], name + ": one made after the undoing");
    });
    assertEq(cc.Node.prototype.onEnter, native);
    kept.forEach(function (n) { n.release(); });
});

testCase("each node event calls an override put after its nodes went through it, on one node or a prototype", function () {
    var scene = runningScene();
    var events = ["onEnter", "onEnterTransitionDidFinish", "onExitTransitionDidStart", "onExit", "cleanup"];
    var natives = {};
    events.forEach(function (e) { natives[e] = cc.Node.prototype[e]; });
    var seen = [];
    function overrideOf(e) {
        return function () {
            seen.push(e);
            natives[e].call(this);
        };
    }
    // The overrides called as the node is added and removed again with its cleanup, in order.
    function cycle(node) {
        seen = [];
        scene.addChild(node);
        node.removeFromParent();
        return seen;
    }
    var kept = [];
    var made = keeping(kept);
    var Walker = cc.Sprite.extend({});
    function sprite() { return new cc.Sprite(); }
    // Each placement: what makes its nodes, how an override of event e goes on the node n and
    // comes off again, and whether it reaches the other nodes too.
    var placements = [
        ["one node", sprite, function (e, n) { n[e] = overrideOf(e); }, function (e, n) { delete n[e]; }, false],
        ["a bound prototype that had none", sprite, function (e) { cc.Sprite.prototype[e] = overrideOf(e); },
         function (e) { delete cc.Sprite.prototype[e]; }, true],
        ["where the native is held", sprite, function (e) { cc.Node.prototype[e] = overrideOf(e); },
         function (e) { cc.Node.prototype[e] = natives[e]; }, true],
        ["a script class's prototype", function () { return new Walker(); },
         function (e) { Walker.prototype[e] = overrideOf(e); }, function (e) { delete Walker.prototype[e]; }, true],
    ];
    var round = 0;
    placements.forEach(function (p) {
        var name = p[0], make = p[1], put = p[2], take = p[3], reachesOthers = p[4];
        events.forEach(function (e) {
            var what = name + ", " + e;
            var node = made(make), other = made(make);
            assertEq([cycle(node), cycle(other), cycle(node)], [[], [], []], what + ": before");
            if (round++ % 2)
                test.compactGC();
            put(e, node);
            assertEq(cycle(node), [e], what + ": the node changed");
            assertEq(cycle(other), reachesOthers ? [e] : [], what + ": one made before");
            assertEq(cycle(made(make)), reachesOthers ? [e] : [], what + ": one made after");
            take(e, node);
            assertEq([cycle(node), cycle(other)], [[], []], what + ": taken off");
        });
    });
    var all = made(sprite);
    cycle(all);
    events.forEach(function (e) { all[e] = overrideOf(e); });
    assertEq(cycle(all), events, "all five on one node, in the order of their events");
    events.forEach(function (e) { assertEq(cc.Node.prototype[e], natives[e], e + " is the native again"); });
    kept.forEach(function (n) { n.release(); });
});

testCase("an override put on by another override or a callback is called at the node's next event", function () {
    var scene = runningScene();
    var events = ["onEnter", "onEnterTransitionDidFinish", "onExitTransitionDidStart", "onExit", "cleanup"];
    var natives = {};
    events.forEach(function (e) { natives[e] = cc.Node.prototype[e]; });
    var Walker = cc.Sprite.extend({});
    // The target t sits under a parent with an earlier sibling s, and holds a child c:
    // parent [s, t [c]]. Only t's overrides are counted.
    var parent = new cc.Node(), s = new cc.Node(), t = new Walker(), c = new cc.Node();
    parent.retain();
    parent.addChild(s);
    parent.addChild(t);
    t.addChild(c);
    var seen = [];
    function overrideOf(e) {
        return function () {
            if (this === t)
                seen.push(e);
            natives[e].call(this);
        };
    }
    // The events t's overrides were called at as the parent is added and removed with its cleanup.
    function cycle() {
        seen = [];
        scene.addChild(parent);
        parent.removeFromParent();
        return seen;
    }
    // Where t's override of e goes, and how it comes off again.
    var places = [
        ["on the node", function (e) { t[e] = overrideOf(e); }, function (e) { delete t[e]; }],
        ["on its script class", function (e) { Walker.prototype[e] = overrideOf(e); },
         function (e) { delete Walker.prototype[e]; }],
        ["on a bound prototype that had none", function (e) { cc.Sprite.prototype[e] = overrideOf(e); },
         function (e) { delete cc.Sprite.prototype[e]; }],
        ["where the native is held", function (e) { cc.Node.prototype[e] = overrideOf(e); },
         function (e) { cc.Node.prototype[e] = natives[e]; }],
    ];
    // The event of another node that runs between t's events and puts the override on during the
    // same add or remove: the sibling's same event just before t's, or the child's event inside
    // t's event before (none for the first of an add or of a remove).
    var before = {onEnterTransitionDidFinish: "onEnter", onExit: "onExitTransitionDidStart", cleanup: "onExit"};
    var triggers = [
        ["the sibling's override of the same event", function (e) { return [s, e]; }],
        ["the child's override of the event inside t's last", function (e) { return before[e] ? [c, before[e]] : null; }],
    ];
    var tried = 0;
    triggers.forEach(function (trigger) {
        places.forEach(function (place) {
            events.forEach(function (e) {
                var at = trigger[1](e);
                if (!at)
                    return;
                var what = trigger[0] + ", " + e + " " + place[0];
                assertEq([cycle(), cycle()], [[], []], what + ": before");
                var node = at[0], event = at[1], put = false;
                node[event] = function () {
                    if (!put) {
                        put = true;
                        place[1](e);
                    }
                    natives[event].call(this);
                };
                assertEq(cycle(), [e], what + ": called in the add or remove that put it on");
                assertEq(cycle(), [e], what + ": and at the next");
                place[2](e);
                delete node[event];
                assertEq(cycle(), [], what + ": taken off");
                tried++;
            });
        });
    });
    assertEq(tried, 32);

    // Put on from a callback of the running scene while t is out of it (after its events were
    // known to have no override), or while t is in it, before its exit and cleanup.
    var callbacks = [
        ["a schedule", function (run) { scene.scheduleOnce(run); }],
        ["an action", function (run) { scene.runAction(cc.CallFunc.create(run)); }],
    ];
    callbacks.forEach(function (callback) {
        places.forEach(function (place) {
            events.forEach(function (e, i) {
                var what = callback[0] + ", " + e + " " + place[0];
                var staged = i >= 2;
                assertEq([cycle(), cycle()], [[], []], what + ": before");
                if (staged)
                    scene.addChild(parent);
                var ran = false;
                callback[1](function () {
                    ran = true;
                    place[1](e);
                });
                for (var frames = 0; !ran && frames < 10; frames++)
                    test.step(1);
                assertEq(ran, true, what + ": the callback ran");
                seen = [];
                if (staged)
                    parent.removeFromParent();
                else
                    cycle();
                assertEq(seen, [e], what + ": called at the next " + e);
                place[2](e);
                assertEq(cycle(), [], what + ": taken off");
            });
        });
    });
    events.forEach(function (e) { assertEq(cc.Node.prototype[e], natives[e], e + " is the native again"); });
    parent.release();
});

testCase("overrides put on cc.Node.prototype reach sprites made between events of many kinds of node", function () {
    // Each node of its own shape and each new sprite keep a look-up of their own; they take each
    // other's places, and a sprite's events must still find the overrides. Which places meet
    // depends on where the shapes were allocated, so thousands are made. The overrides replace
    // the base functions in place, which changes no object's shape.
    var scene = runningScene();
    var proto = cc.Node.prototype;
    var baseExit = proto.onExit, baseFinish = proto.onEnterTransitionDidFinish;
    var exits = 0, finishes = 0;
    proto.onExit = function () {
        exits++;
        baseExit.call(this);
    };
    proto.onEnterTransitionDidFinish = function () {
        finishes++;
        baseFinish.call(this);
    };
    var others = [];
    try {
        for (var k = 0; k < 3000; k++) {
            var other = new cc.Node();
            other["kind" + k] = k;
            others.push(other);
            scene.addChild(other);
            var sprite = new cc.Sprite();
            var before = [exits, finishes];
            scene.addChild(sprite);
            scene.removeChild(sprite);
            assertEq([exits - before[0], finishes - before[1]], [1, 1], "the sprite made after node " + k);
            assertEq(sprite.isRunning(), false, "the base onExit ran");
        }
    } finally {
        others.forEach(function (n) { n.removeFromParent(); });
        proto.onExit = baseExit;
        proto.onEnterTransitionDidFinish = baseFinish;
    }
    assertEq([exits, finishes], [6000, 6000]);
});

testCase("setAdditionalTransform takes a matrix or an affine transform", function () {
    var node = new cc.Node();
    node.setAdditionalTransform([1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 0, 1]);
    node.setAdditionalTransform({a: 1, b: 0, c: 0, d: 1, tx: 3, ty: 4});
    assertThrows(function () { node.setAdditionalTransform(1, 2); },
                 "js_engine_Node_setAdditionalTransform : wrong number of arguments");
    assertThrows(function () { node.setAdditionalTransform(null); },
                 "js_engine_Node_setAdditionalTransform : wrong number of arguments");
});

testCase("retain keeps a node past its frame; release lets it go", function () {
    test.step(1);
    var before = test.liveRefs();
    var node = new cc.Node();
    assertEq(node.retain(), undefined);
    test.step(2);
    assert(__isObjectValid(node), "alive after the pool drained");
    node.setPosition(1, 1);
    node.release();
    assert(!__isObjectValid(node), "released at once");
    assertThrows(function () { node.setPosition(1, 1); }, "Invalid Native Object");
    assertEq(test.liveRefs(), before);
    assertThrows(function () { cc.Node.prototype.retain.call({}); }, "js_engine_retain : Invalid Native Object");
});

testCase("a release the autorelease pool still owes is refused", function () {
    var node = new cc.Node();
    assertThrows(function () { node.release(); }, "js_engine_release : release without a matching retain");
    test.step(1);
    assert(!__isObjectValid(node), "the pool's release still frees it");
});

testCase("a release beyond the script's own retains is refused: the parent keeps its child", function () {
    var scene = runningScene();
    var node = stagedNode(scene);
    test.step(1);
    assertThrows(function () { node.release(); }, "js_engine_release : release without a matching retain");
    node.retain();
    node.retain();
    node.release();
    node.release();
    assertThrows(function () { node.release(); }, "js_engine_release : release without a matching retain");
    test.step(2);
    assert(__isObjectValid(node), "alive while its parent holds it");
    assertEq(node.getParent(), scene);
    node.removeFromParent();
    assert(!__isObjectValid(node), "the parent's reference was the last");
});

testCase("the attributes and declared counts of the hand-written node natives", function () {
    var d = Object.getOwnPropertyDescriptor(cc.Node.prototype, "setPosition");
    assertEq([d.enumerable, d.configurable], [true, false]);
    assertEq(cc.Node.prototype.convertToWorldSpace.length, 0);
});

testCase("structure results made and read by compiled loops keep their fields through compactions", function () {
    var node = new cc.Node();
    var kept = [];
    // Long enough for the loop to run as compiled code; every hundredth result outlives the
    // nursery and is moved by the compactions below.
    for (var i = 0; i < 20000; i++) {
        node.setPosition(i, 0.5 - i);
        var p = node.getPosition();
        if (p.x !== i || p.y !== 0.5 - i)
            throw new Error("position " + i + " read back as " + JSON.stringify(p));
        node.setPosition(p);
        if (i % 100 == 0)
            kept.push(p);
    }
    for (var round = 0; round < 3; round++) {
        for (var junk = [], j = 0; j < 4000; j++)
            junk.push({j: j, s: "x" + j});
        test.compactGC();
        kept.forEach(function (p, k) {
            assertEq(p, {x: k * 100, y: 0.5 - k * 100});
            node.setPosition(p);
            assertEq(node.getPosition(), p);
        });
    }
});

// Classes whose draw step reaches the renderer it is given, one row each: visit and draw of every
// node are the natives of cc.Node, which refuse a null renderer.
var DRAWN_WITH_A_RENDERER = [
    ["cc.LayerColor", function () { return cc.LayerColor.create(); }],
    ["cc.Sprite", function () { return new cc.Sprite(); }],
    ["cc.NodeGrid", function () { return cc.NodeGrid.create(); }],
    ["cc.Label", function () { return new cc.Label(); }],
    ["cc.DrawNode", function () { return cc.DrawNode.create(); }],
    ["cc.ClippingNode", function () { return cc.ClippingNode.create(); }],
    ["cc.Scene", function () { return cc.Scene.create(); }],
    ["ccui.Widget", function () { return new ccui.Widget(); }],
    ["ccui.Button", function () { return new ccui.Button(); }],
    ["ccui.Layout", function () { return new ccui.Layout(); }],
    ["ccui.ScrollView", function () { return new ccui.ScrollView(); }],
    ["cc.ScrollView", function () { return cc.ScrollView.create(); }],
    ["ccs.Skin", function () { return ccs.Skin.create(); }],
    ["jsb.Skybox", function () { return jsb.Skybox.create(); }],
    ["jsb.BillBoard", function () { return jsb.BillBoard.create(); }],
    ["cc.Node", function () { return new cc.Node(); }],
];

testCase("visit and draw refuse a null renderer", function () {
    var identity = [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1];
    DRAWN_WITH_A_RENDERER.forEach(function (row) {
        var node = row[1]();
        assert(node instanceof cc.Node, row[0] + " is made");
        [["visit", "js_engine_Node_visit : wrong number of arguments"],
         ["draw", "js_engine_Node_draw : wrong number of arguments"]].forEach(function (call) {
            assertEq(error(function () { node[call[0]](null, identity, 0); }), call[1], row[0] + " " + call[0]);
        });
    });
    assertEq(error(function () { cc.Scene.create().render(null); }), "js_engine_Scene_render : Error processing arguments");
});

testCase("a node kept only by its running action, taken out and cleaned up by the script, goes after the call", function () {
    var scene = runningScene();
    var node = new cc.Node();
    node.addChild(new cc.Node());
    scene.addChild(node);
    node.runAction(cc.repeatForever(cc.rotateBy(1, 90)));
    test.step(2);
    node.removeFromParent(false);
    assert(__isObjectValid(node), "its action keeps it");
    node.cleanup();
    assertEq(__isObjectValid(node), false, "the cleanup stopped the action that kept it");
});

testCase("however a node gets its script object, the engine's events, schedules and actions reach it", function () {
    var PNG = fixture("images/rgba8.png");
    var Sub = cc.Node.extend({ctor: function () { this._super(); }});
    var SubSprite = cc.Sprite.extend({ctor: function (file) { this._super(file); }});
    // [how the node is made, the maker]
    var makers = [
        ["new cc.Node()", function () { return new cc.Node(); }],
        ["a subclass's ctor", function () { return new Sub(); }],
        ["new through a create", function () { return new cc.Sprite(PNG); }],
        ["new, then an init native", function () { var s = new cc.Sprite(); s.initWithFile(PNG); return s; }],
        ["a subclass of a class new makes through a create", function () { return new SubSprite(PNG); }],
        ["a create", function () { return cc.Node.create(); }],
    ];
    var scene = runningScene();
    makers.forEach(function (row, i) {
        var name = row[0];
        var node = row[1]();
        var entered = 0, ticks = 0, updates = 0;
        node.onEnter = function () { entered++; cc.Node.prototype.onEnter.call(this); };
        node.retain();
        if (i % 2)
            test.compactGC();
        scene.addChild(node);
        node.schedule(function () { ticks++; });
        var action = cc.DelayTime.create(10);
        action.update = function () { updates++; };
        node.runAction(action);
        test.step(3);
        assertEq(entered, 1, name + ": the override of onEnter");
        assert(ticks > 0 && updates > 0, name + ": schedule and action update run: " + [ticks, updates]);
        node.removeFromParent(false);
        var seen = [ticks, updates];
        test.step(3);
        assertEq([ticks, updates], seen, name + ": paused while out of the scene");
        scene.addChild(node);
        test.step(3);
        assertEq(entered, 2, name + ": entered again");
        assert(ticks > seen[0] && updates > seen[1], name + ": resumed: " + [ticks, updates]);
        node.removeFromParent();
        seen = [ticks, updates];
        scene.addChild(node);
        test.step(3);
        assertEq([ticks, updates], seen, name + ": the cleanup took the schedule and the action");
        node.removeFromParent();
        node.release();
    });
});
