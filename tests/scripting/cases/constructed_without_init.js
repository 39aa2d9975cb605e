// Objects a script makes with `new` and never initialises: every class the binding tables let a
// script construct (read from the manifest, so that a class added to a table is covered too), and
// a subclass made with extend. Each is used the way a game uses a fresh object: its getters; a node
// gets a position, a child and, when it draws shapes, a few of them, and joins the running scene;
// an action runs on a sprite there; then frames are drawn. Every call either works or throws a
// catchable error; a fault in the engine ends the whole run instead.

require("jsb_engine_auto_manifest.js");
require("jsb_engine_extension_auto_manifest.js");
require("jsb_engine_3d_auto_manifest.js");
require("jsb_engine_navmesh_auto_manifest.js");
var manifest = jsbManifest_engine;

test.openGLView();
var scene = runningScene();
var RED = {r: 255, g: 0, b: 0, a: 255};

// Runs fn; an error it throws is the catchable refusal the case allows, and is returned.
function attempt(fn) {
    try {
        fn();
    } catch (e) {
        if (e instanceof AssertionError)
            throw e;
        return e;
    }
    return null;
}

// The shapes of each buffer of a draw node (lines, points, triangles), and a solid square at
// (200, 100) - (240, 140) to be read back.
function drawShapes(node) {
    node.drawLine({x: 0, y: 0}, {x: 30, y: 30}, RED);
    node.drawRect({x: 5, y: 5}, {x: 25, y: 25}, RED);
    node.drawCircle({x: 15, y: 15}, 10, 0, 12, true, RED);
    node.drawPoint({x: 40, y: 40}, 4, RED);
    node.drawDot({x: 50, y: 50}, 3, RED);
    node.drawSolidRect({x: 200, y: 100}, {x: 240, y: 140}, RED);
}

// What the case does with one fresh object of cc.<className>; the refusals it met are pushed to
// `refused`.
function use(made, className, refused, natives) {
    function call(what, fn) {
        var e = attempt(fn);
        if (e)
            refused.push(what + ": " + e.message);
    }
    (natives || manifest).natives.forEach(function (n) {
        if (n.className === className && !n.isStatic && !n.manual &&
            n.counts.indexOf(0) >= 0 && /^(get|is|has)[A-Z]/.test(n.name))
            call(n.name, function () { made[n.name](); });
    });
    if (made instanceof cc.Node) {
        call("setPosition", function () { made.setPosition(10, 10); });
        call("addChild", function () { made.addChild(new cc.Node()); });
        if (made instanceof cc.DrawNode)
            call("shapes", function () { drawShapes(made); });
        call("scene.addChild", function () { scene.addChild(made); });
    } else if (made instanceof cc.Action) {
        var sprite = new cc.Sprite();
        scene.addChild(sprite);
        call("clone", function () { made.clone(); });
        call("runAction", function () { sprite.runAction(made); });
    }
    test.step(2);
}

testCase("every class a script can construct is usable without init, or refuses catchably", function () {
    // A subclass made with extend first, drawn over whatever the classes below add to the scene:
    // a draw node that was never initialised still draws its shapes.
    var Panel = cc.DrawNode.extend({ctor: function () { this._super(); this.kind = "panel"; }});
    var panel = new Panel();
    panel.setLocalZOrder(1000);
    var refused = [];
    use(panel, "DrawNode", refused);
    assertEq(refused, [], "the extend subclass of the draw node");
    nearPixel(test.readPixel(220, 120), [255, 0, 0], "the solid square of the never initialised draw node");
    assertEq(panel.getLineWidth(), 2);

    var constructed = 0;
    manifest.classes.forEach(function (c) {
        var constructs = c.constructor === "native" || c.constructor === "weak";
        if (!constructs || c.prototype !== "cc." + c.className + ".prototype")
            return;
        var Ctor = cc[c.className];
        var made = null;
        if (attempt(function () { made = new Ctor(); }))
            return;
        assert(made instanceof Ctor, "new cc." + c.className + " makes an instance of the class");
        constructed++;
        use(made, c.className, []);
    });
    assert(constructed > 150, "the walk reached the constructible classes (" + constructed + ")");
});

testCase("every extension class a script can construct is usable without init, or refuses catchably", function () {
    var constructed = 0;
    jsbManifest_engine_extension.classes.forEach(function (c) {
        var constructs = c.constructor === "native" || c.constructor === "weak";
        if (!constructs || c.prototype !== "cc." + c.className + ".prototype")
            return;
        var Ctor = cc[c.className];
        var made = null;
        if (attempt(function () { made = new Ctor(); }))
            return;
        assert(made instanceof Ctor, "new cc." + c.className + " makes an instance of the class");
        constructed++;
        use(made, c.className, [], jsbManifest_engine_extension);
    });
    assert(constructed >= 12, "the walk reached the constructible extension classes (" + constructed + ")");
});

testCase("every 3D and navigation class a script can construct is usable without init, or refuses catchably", function () {
    var constructed = 0;
    jsbManifest_engine_3d.classes.concat(jsbManifest_engine_navmesh.classes).forEach(function (c) {
        var constructs = c.constructor === "native" || c.constructor === "weak";
        if (!constructs || c.prototype !== "jsb." + c.className + ".prototype")
            return;
        var Ctor = jsb[c.className];
        var made = null;
        if (attempt(function () { made = new Ctor(); }))
            return;
        assert(made instanceof Ctor, "new jsb." + c.className + " makes an instance of the class");
        constructed++;
        use(made, c.className, [], {natives: jsbManifest_engine_3d.natives.concat(jsbManifest_engine_navmesh.natives)});
    });
    assert(constructed >= 12, "the walk reached the constructible 3D and navigation classes (" + constructed + ")");
});

// The methods that reach what only init makes (a control's sprites, labels and strip, a bone's
// tween and displays, a movement player's armature, a render texture's texture): on an object
// made by new each does nothing and gives its empty value; the probe after it reads the state it
// left as it was. A bone never initialised is also refused where an armature or a tween would
// drive it.
// An object of new without what its _ctor does (new makes what create makes): the state a
// script's own _ctor, or a class's init called later, starts from.
function madeWithoutInit(Ctor) {
    var own = Object.getOwnPropertyDescriptor(Ctor.prototype, "_ctor");
    Object.defineProperty(Ctor.prototype, "_ctor", {value: function () {}, writable: true, configurable: true});
    try {
        return new Ctor();
    } finally {
        if (own)
            Object.defineProperty(Ctor.prototype, "_ctor", own);
        else
            delete Ctor.prototype._ctor;
    }
}

testCase("what needs the parts init makes does nothing until init", function () {
    var scene = runningScene();
    var point = {x: 1, y: 1};
    var rows = [
        // [made, method, arguments, result, probe, probed value]
        [cc.ControlPotentiometer, "setValue", [0.5], undefined, "getValue", 0],
        [cc.ControlPotentiometer, "setMinimumValue", [0.2], undefined, "getMinimumValue", 0],
        [cc.ControlPotentiometer, "setMaximumValue", [2], undefined, "getMaximumValue", 0],
        [cc.ControlPotentiometer, "potentiometerBegan", [point], undefined, "isSelected", false],
        [cc.ControlPotentiometer, "potentiometerMoved", [point], undefined, "getValue", 0],
        [cc.ControlPotentiometer, "potentiometerEnded", [point], undefined, "getValue", 0],
        [cc.ControlStepper, "setValue", [3], undefined, "getValue", 0],
        [cc.ControlStepper, "setValueWithSendingEvent", [3, true], undefined, "getValue", 0],
        [cc.ControlStepper, "setWraps", [true], undefined, "getValue", 0],
        [cc.ControlStepper, "setMinimumValue", [-4], undefined, "getValue", 0],
        [cc.ControlStepper, "setMaximumValue", [9], undefined, "getValue", 0],
        [cc.ControlStepper, "updateLayoutUsingTouchLocation", [point], undefined, "getMinusSprite", null],
        [cc.ControlSwitch, "setOn", [true], undefined, "isOn", false],
        [cc.ControlSwitch, "setOn", [true, true], undefined, "isOn", false],
        [ccs.Bone, "updateZOrder", [], undefined, "getLocalZOrder", 0],
        [ccs.Bone, "getDisplayRenderNode", [], null],
        [ccs.Bone, "getDisplayRenderNodeType", [], 3],
        [ccs.Bone, "getColliderDetector", [], null],
        [ccs.Bone, "updateColor", [], undefined],
        [ccs.Bone, "setColor", [{r: 10, g: 20, b: 30}], undefined, "getDisplayRenderNode", null],
        [ccs.Bone, "setOpacity", [100], undefined, "getDisplayRenderNode", null],
        [ccs.Bone, "addDisplay", [new cc.Sprite(), 0], undefined, "getDisplayRenderNode", null],
        [ccs.Bone, "removeDisplay", [0], undefined],
        [ccs.Bone, "changeDisplayWithIndex", [0, true], undefined, "getDisplayRenderNode", null],
        [ccs.Bone, "changeDisplayWithName", ["x", true], undefined, "getDisplayRenderNode", null],
        [ccs.Bone, "setArmature", [ccs.Armature.create()], undefined, "getArmature", null],
        [ccs.Bone, "update", [0.1], undefined, "isTransformDirty", true],
        [ccs.ArmatureAnimation, "setSpeedScale", [2], undefined, "getSpeedScale", 1],
        [ccs.Tween, "init", [madeWithoutInit(ccs.Bone)], false, "getAnimation", null],
        [cc.RenderTexture, "begin", [], undefined],
        [cc.RenderTexture, "end", [], undefined],
        [cc.RenderTexture, "beginWithClear", [1, 0, 0, 1], undefined],
        [cc.RenderTexture, "clearDepth", [1], undefined],
        [cc.RenderTexture, "clear", [1, 0, 0, 1], undefined],
    ];
    var made = [];
    rows.forEach(function (row) {
        var object = madeWithoutInit(row[0]);
        var what = object._className + "." + row[1];
        assertEq(object[row[1]].apply(object, row[2]), row[3], what);
        if (row[4])
            assertEq(object[row[4]](), row[5], what + ", then " + row[4]);
        made.push(object);
    });

    // An initialised armature does not take the bone: its bones stay as they were.
    var armature = ccs.Armature.create();
    var bone = madeWithoutInit(ccs.Bone);
    armature.addBone(bone, "");
    assertEq(armature.getBoneDic(), {}, "the armature's bones after addBone of a bone never initialised");
    assertEq(bone.getArmature(), null);

    // The game goes on: every object joins the scene, and the frames draw nothing the render
    // textures would have cleared the screen to.
    made.forEach(function (object) {
        if (object instanceof cc.Node)
            scene.addChild(object);
    });
    scene.addChild(armature);
    test.step(2);
    nearPixel(test.readPixel(20, 300), [0, 0, 0], "the screen where no render texture was ever drawn");
    // The armatures made without a name left their empty records in the shared store.
    ccs.ArmatureDataManager.destroyInstance();
});
