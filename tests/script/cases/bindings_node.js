// cc.Node and cc.NodeRGBA through the generated natives: argument forms and conversions, the
// failures a script sees (and what reaches the log), callbacks the engine calls back, and script
// subclasses made with cc.Node.extend that live in a running scene across compacting collections.

function error(fn) {
    return String(assertThrows(fn).message);
}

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
